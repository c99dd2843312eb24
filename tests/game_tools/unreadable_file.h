/*
 * Wraps another tool store and hands each call on to it, except that reading one file name gives
 * nothing. Exists and Files still report that file, and Write, Remove and Copy still reach it, so
 * only its text is out of reach.
 */
#pragma once

// A tool store over the disk, except that files of one name cannot be read: the editors'
// tests of a file that is there but unreadable.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/tools/common/tool_store.h"

namespace tools_test {

class UnreadableFile final : public tools::ToolStore {
public:
    UnreadableFile(tools::ToolStore& disk, std::string name) : _disk(disk), _name(std::move(name)) {}
    bool Exists(const std::filesystem::path& path) const override { return _disk.Exists(path); }
    std::optional<std::string> Read(const std::filesystem::path& path) const override {
        // Compares the last part of the path alone, so the name is unreadable in any folder;
        // nullopt is returned without asking the disk.
        if (path.filename() == _name) return std::nullopt;
        return _disk.Read(path);
    }
    bool Write(const std::filesystem::path& path, std::string_view bytes, std::string* error) override {
        return _disk.Write(path, bytes, error);
    }
    bool Remove(const std::filesystem::path& path, std::string* error) override { return _disk.Remove(path, error); }
    bool Copy(const std::filesystem::path& from, const std::filesystem::path& to, std::string* error) override {
        return _disk.Copy(from, to, error);
    }
    bool MakeFolder(const std::filesystem::path& folder, std::string* error) override {
        return _disk.MakeFolder(folder, error);
    }
    std::vector<std::filesystem::path> Files(const std::filesystem::path& folder) const override {
        return _disk.Files(folder);
    }

private:
    // Held by reference: the wrapped store must outlive this object.
    tools::ToolStore& _disk;
    std::string _name;
};

}  // namespace tools_test

#pragma once
// Where the editors' files are kept. Every file the editors read, write, list or remove goes
// through the store in force (ToolPaths reaches it): the disk in every run of the tools. A
// fuzz target puts a memory store in its place, so that the very code that loads and saves a
// stage list or opens an archive runs on each input without a disk write or a sync.

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace tools {

class ToolStore {
public:
    virtual ~ToolStore() = default;

    // Whether something (a file or a folder) is at `path`.
    virtual bool Exists(const std::filesystem::path& path) const = 0;
    // The whole file; nothing when it cannot be read.
    virtual std::optional<std::string> Read(const std::filesystem::path& path) const = 0;
    // Replaces the file whole, creating its folder; on failure the old file stays as it was
    // and `error` gives the reason.
    virtual bool Write(const std::filesystem::path& path, std::string_view bytes, std::string* error) = 0;
    // Removes a file; a file that is not there is no failure.
    virtual bool Remove(const std::filesystem::path& path, std::string* error) = 0;
    // Copies a file over any file at `to`, creating its folder (a backup copy: not replaced
    // atomically).
    virtual bool Copy(const std::filesystem::path& from, const std::filesystem::path& to, std::string* error) = 0;
    // Makes a folder and its parents.
    virtual bool MakeFolder(const std::filesystem::path& folder, std::string* error) = 0;
    // The regular files directly inside `folder`, in path order; none when it does not exist.
    virtual std::vector<std::filesystem::path> Files(const std::filesystem::path& folder) const = 0;

    // The store in force: the disk unless one was put in its place.
    static ToolStore& Current();
    // Puts `store` in force (nullptr: the disk again). The caller keeps it alive meanwhile.
    static void Use(ToolStore* store);
};

// Files in memory, keyed by their lexically normal path; folders exist once made or once a
// file was written in them.
class MemoryToolStore final : public ToolStore {
public:
    bool Exists(const std::filesystem::path& path) const override;
    std::optional<std::string> Read(const std::filesystem::path& path) const override;
    bool Write(const std::filesystem::path& path, std::string_view bytes, std::string* error) override;
    bool Remove(const std::filesystem::path& path, std::string* error) override;
    bool Copy(const std::filesystem::path& from, const std::filesystem::path& to, std::string* error) override;
    bool MakeFolder(const std::filesystem::path& folder, std::string* error) override;
    std::vector<std::filesystem::path> Files(const std::filesystem::path& folder) const override;

    // Every file and its bytes, in path order.
    const std::map<std::filesystem::path, std::string>& files() const { return _files; }
    void Clear();

private:
    std::map<std::filesystem::path, std::string> _files;
    std::set<std::filesystem::path> _folders;
};

}  // namespace tools

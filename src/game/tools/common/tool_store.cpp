/*
 * Provides the disk store and the memory store behind the editors' file operations, and the switch
 * between them. Current returns the store last given to Use, or a static disk store when that is
 * null. The disk store turns file system errors into false or an empty result, with a path and
 * reason where the caller asks for one. The memory store keeps bytes in a sorted map and folders
 * in a set, both keyed by normalised path. In both, Write and Copy make the target's folder first.
 */
#include "game/tools/common/tool_store.h"

#include <fmt/format.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "engine/content/file_util.h"

namespace fs = std::filesystem;

namespace tools {

namespace {

const char* WriteFaultText(engine::WriteFault fault) {
    switch (fault) {
        case engine::WriteFault::DiskFull: return "the disk is full";
        case engine::WriteFault::NotWritable: return "the folder is not writable";
        default: return "the file could not be written";
    }
}

class DiskToolStore final : public ToolStore {
public:
    // A path that cannot be examined counts as absent, since the error is dropped.
    bool Exists(const fs::path& path) const override {
        std::error_code ec;
        return fs::exists(path, ec);
    }

    std::optional<std::string> Read(const fs::path& path) const override {
        std::ifstream in(path, std::ios::binary);
        if (!in) return std::nullopt;
        std::ostringstream text;
        // For an empty file this sets the fail bit of `text`, not of `in`, so the result is an
        // empty string rather than nothing.
        text << in.rdbuf();
        if (in.bad()) return std::nullopt;
        return text.str();
    }

    bool Write(const fs::path& path, std::string_view bytes, std::string* error) override {
        // A bare file name has no parent path, so there is no folder to make.
        if (path.has_parent_path() && !MakeFolder(path.parent_path(), error)) return false;
        engine::WriteFault fault = engine::WriteFault::None;
        if (engine::WriteFileAtomically(path, bytes, &fault)) return true;
        if (error) *error = fmt::format("{}: {}", path.string(), WriteFaultText(fault));
        return false;
    }

    bool Remove(const fs::path& path, std::string* error) override {
        std::error_code ec;
        // For a missing file fs::remove returns false but leaves the error code clear, so the
        // result below is still true.
        fs::remove(path, ec);
        if (ec && error) *error = fmt::format("{}: {}", path.string(), ec.message());
        return !ec;
    }

    bool Copy(const fs::path& from, const fs::path& to, std::string* error) override {
        if (to.has_parent_path() && !MakeFolder(to.parent_path(), error)) return false;
        std::error_code ec;
        fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
        if (ec && error) *error = fmt::format("{}: {}", from.string(), ec.message());
        return !ec;
    }

    bool MakeFolder(const fs::path& folder, std::string* error) override {
        std::error_code ec;
        // A folder that already exists is no error here, which lets Write and Copy call this each
        // time.
        fs::create_directories(folder, ec);
        if (ec && error) *error = fmt::format("{}: {}", folder.string(), ec.message());
        return !ec;
    }

    std::vector<fs::path> Files(const fs::path& folder) const override {
        std::vector<fs::path> files;
        std::error_code ec;
        // A folder that cannot be opened sets the error code at once, so the loop never starts and
        // the list is empty.
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
            if (it->is_regular_file(ec)) files.push_back(it->path());
        std::sort(files.begin(), files.end());
        return files;
    }
};

// Returns a reference to the pointer itself, so Use can assign through it. The store pointed to is
// not owned here.
ToolStore*& Slot() {
    static ToolStore* store = nullptr;
    return store;
}

}  // namespace

ToolStore& ToolStore::Current() {
    static DiskToolStore disk;
    ToolStore* store = Slot();
    return store ? *store : disk;
}

void ToolStore::Use(ToolStore* store) { Slot() = store; }

bool MemoryToolStore::Exists(const fs::path& path) const {
    // Normalising makes different spellings meet at one key: "a/./b" and "a/x/../b" both become
    // "a/b".
    const fs::path key = path.lexically_normal();
    return _files.contains(key) || _folders.contains(key);
}

std::optional<std::string> MemoryToolStore::Read(const fs::path& path) const {
    auto it = _files.find(path.lexically_normal());
    if (it == _files.end()) return std::nullopt;
    return it->second;
}

bool MemoryToolStore::Write(const fs::path& path, std::string_view bytes, std::string* error) {
    const fs::path key = path.lexically_normal();
    // A path already known as a folder is refused, so that it does not become a file as well.
    if (_folders.contains(key)) {
        if (error) *error = fmt::format("{}: is a folder", key.string());
        return false;
    }
    // The folder comes first: if a file stands in the way, the call fails before any bytes are
    // stored.
    if (key.has_parent_path() && !MakeFolder(key.parent_path(), error)) return false;
    _files[key] = std::string(bytes);
    return true;
}

// Erasing a key that is not there does nothing, so this always succeeds. Folders are left as they
// are.
bool MemoryToolStore::Remove(const fs::path& path, std::string*) {
    _files.erase(path.lexically_normal());
    return true;
}

bool MemoryToolStore::Copy(const fs::path& from, const fs::path& to, std::string* error) {
    // Read hands back its own copy of the bytes, so `from` and `to` may be the same file.
    auto bytes = Read(from);
    if (!bytes) {
        if (error) *error = fmt::format("{}: no such file", from.string());
        return false;
    }
    return Write(to, *bytes, error);
}

bool MemoryToolStore::MakeFolder(const fs::path& folder, std::string* error) {
    // Climbs from the folder to its parents: "a/b/c" records a/b/c, then a/b, then a. A relative
    // path ends when nothing is left, an absolute one at its root, which is not recorded.
    for (fs::path at = folder.lexically_normal(); !at.empty() && at != at.root_path(); at = at.parent_path()) {
        if (_files.contains(at)) {
            if (error) *error = fmt::format("{}: is a file", at.string());
            return false;
        }
        if (!_folders.insert(at).second) break;  // its parents were made with it
    }
    return true;
}

std::vector<fs::path> MemoryToolStore::Files(const fs::path& folder) const {
    const fs::path key = folder.lexically_normal();
    std::vector<fs::path> files;
    for (const auto& [path, bytes] : _files)
        if (path.parent_path() == key) files.push_back(path);
    return files;
}

void MemoryToolStore::Clear() {
    _files.clear();
    _folders.clear();
}

}  // namespace tools

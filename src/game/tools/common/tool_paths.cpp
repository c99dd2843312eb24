/*
 * Holds the one tool root of the run, judges whether paths lie inside it, hands file operations to
 * the store in force, and formats counts and time stamps. SetRoot has to run first: with an empty
 * root, Join and InsideRoot refuse every path. The root is stored resolved and InsideRoot resolves
 * its argument the same way, so both sides can be compared component by component.
 * WriteNumberedSet is built on the single-file operations and depends on their order.
 */
#include "game/tools/common/tool_paths.h"

#include <fmt/format.h>

#include <ctime>

#include "engine/core/time.h"
#include "game/tools/common/tool_store.h"

namespace fs = std::filesystem;

namespace tools {

namespace {
fs::path& RootSlot() {
    static fs::path root;
    return root;
}

// The path with "." and ".." folded and links that exist resolved.
fs::path Resolved(const fs::path& path) {
    // weakly_canonical needs only the leading part of a path to exist, so a file about to be
    // created resolves too. On an error the dots are folded as text and links stay unresolved.
    std::error_code ec;
    fs::path absolute = fs::absolute(path, ec);
    if (ec) return path.lexically_normal();
    fs::path resolved = fs::weakly_canonical(absolute, ec);
    return ec ? absolute.lexically_normal() : resolved;
}

// Compares whole components, not characters: with outer /w/tool, /w/tool/a is within but
// /w/toolbox is not. A path counts as within itself. Both paths must already be resolved, since
// ".." would be compared like any other name.
bool IsWithin(const fs::path& inner, const fs::path& outer) {
    auto i = inner.begin();
    for (auto o = outer.begin(); o != outer.end(); ++o, ++i) {
        if (o->empty()) continue;  // a trailing separator
        if (i == inner.end() || *i != *o) return false;
    }
    return true;
}

}  // namespace

const fs::path& ToolPaths::Root() { return RootSlot(); }

// An empty root is stored as it is, because empty is the mark for "no root set" that InsideRoot
// tests.
void ToolPaths::SetRoot(const fs::path& root) { RootSlot() = root.empty() ? root : Resolved(root); }

bool ToolPaths::IsSafeName(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (char c : name)
        if (c == '/' || c == '\\' || c == '\0') return false;
    return true;
}

std::optional<fs::path> ToolPaths::Join(const fs::path& folder, std::string_view name) {
    if (!IsSafeName(name)) return std::nullopt;
    fs::path joined = folder / fs::path(std::string(name));
    // A plain name can still be a link that leads out of the root, which only the resolved path
    // shows. The caller gets the joined path, not the resolved one.
    if (!InsideRoot(joined)) return std::nullopt;
    return joined;
}

bool ToolPaths::InsideRoot(const fs::path& path) {
    if (Root().empty()) return false;
    return IsWithin(Resolved(path), Root());
}

fs::path ToolPaths::Under(std::string_view relative) { return Root() / fs::path(std::string(relative)); }

bool ToolPaths::Exists(const fs::path& path) { return ToolStore::Current().Exists(path); }

std::optional<std::string> ToolPaths::ReadText(const fs::path& path) { return ToolStore::Current().Read(path); }

bool ToolPaths::WriteAtomically(const fs::path& path, std::string_view bytes, std::string* error) {
    return ToolStore::Current().Write(path, bytes, error);
}

bool ToolPaths::RemoveFile(const fs::path& path, std::string* error) {
    return ToolStore::Current().Remove(path, error);
}

bool ToolPaths::MakeFolder(const fs::path& folder, std::string* error) {
    return ToolStore::Current().MakeFolder(folder, error);
}

bool ToolPaths::CopyFile(const fs::path& from, const fs::path& to, std::string* error) {
    return ToolStore::Current().Copy(from, to, error);
}

std::vector<fs::path> ToolPaths::FilesIn(const fs::path& folder, std::string_view extension) {
    std::vector<fs::path> files = ToolStore::Current().Files(folder);
    // The match is exact and includes the dot: ".txt" keeps a.txt and drops a.TXT and a.txt.bak.
    if (!extension.empty())
        std::erase_if(files, [&](const fs::path& file) { return file.extension().string() != extension; });
    return files;
}

std::string ToolPaths::CountBytes(int32_t count) {
    const auto value = static_cast<uint32_t>(count);
    std::string bytes(4, '\0');
    // Lowest byte first: 258 is 0x102 and gives the bytes 02 01 00 00.
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    return bytes;
}

std::optional<int32_t> ToolPaths::ParseCount(std::string_view bytes) {
    if (bytes.size() < 4) return std::nullopt;
    uint32_t value = 0;
    // Without the unsigned char step a byte of 0x80 or more could sign-extend over the higher
    // bytes. FF FF FF FF reads back as -1; bytes after the fourth are ignored.
    for (int i = 0; i < 4; ++i) value |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[i])) << (8 * i);
    return static_cast<int32_t>(value);
}

bool ToolPaths::WriteNumberedSet(const NumberedSet& set, std::string* error) {
    bool whole = true;
    for (int n = 1; n <= set.count; ++n) {
        std::string message;
        if (!WriteAtomically(set.fileOf(n), set.textOf(n), &message)) {
            whole = false;
            if (set.failed) set.failed(n, message);
            // Keeps the first failure only, and only if the caller passed in an empty string.
            if (error && error->empty()) *error = message;
        }
    }
    // The count and the clean-up come only after every file of the new set is in place, so
    // that the set on disk is always the old one or the new one, whole.
    if (!whole) return false;
    if (!set.countFile.empty() && !WriteAtomically(set.countFile, CountBytes(set.count), error)) return false;
    if (!set.surplusOf) return true;
    // The surplus is asked for only now, after the new files and the count are written. The first
    // removal that fails ends the clean-up.
    for (const fs::path& surplus : set.surplusOf())
        if (!RemoveFile(surplus, error)) return false;
    return true;
}

std::string ToolPaths::LocalStamp() {
    return LocalStamp(engine::Time::WallMillisUtc(), engine::Time::TimeZoneMinutes());
}

std::string ToolPaths::LocalStamp(int64_t wallMillisUtc, int zoneMinutes) {
    // The zone is added before gmtime_r, so its UTC fields read as local time: a zone of 90
    // minutes adds 5400 seconds.
    const std::time_t seconds = static_cast<std::time_t>(wallMillisUtc / 1000) + zoneMinutes * 60;
    std::tm tm{};
    gmtime_r(&seconds, &tm);
    return fmt::format("{:04}{:02}{:02}{:02}{:02}{:02}", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour,
                       tm.tm_min, tm.tm_sec);
}

std::string ToolPaths::PlayRecordStamp(int64_t wallMillisUtc) {
    const std::time_t seconds = static_cast<std::time_t>(wallMillisUtc / 1000);
    std::tm tm{};
    gmtime_r(&seconds, &tm);
    // Hours 0 and 12 both give 12, and 13 gives 1.
    const int hour12 = tm.tm_hour % 12 == 0 ? 12 : tm.tm_hour % 12;
    return fmt::format("{:02} {:02} {:02} {:02} {:02}", tm.tm_year % 100, tm.tm_mon + 1, tm.tm_mday, hour12, tm.tm_min);
}

}  // namespace tools

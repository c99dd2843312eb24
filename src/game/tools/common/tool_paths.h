#pragma once
// The files of the editors. Every editor keeps its work under one tool root, given at launch
// (never the working directory, never assets/): "VXMapData/..." for stages, "WorldData/..."
// for town layouts, "TableExcel/..." for quests. ToolPaths joins names onto that root only
// when they stay inside it, replaces files atomically, and writes numbered file sets so that
// a kill or a failure in the middle of a save never leaves fewer files than before.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tools {

class ToolPaths {
public:
    // The tool root of this run; empty until a tool scene sets it.
    static const std::filesystem::path& Root();
    static void SetRoot(const std::filesystem::path& root);

    // Whether `name` is one path component that cannot leave its folder: not empty, not
    // "." or "..", and free of '/', '\\' and NUL.
    static bool IsSafeName(std::string_view name);
    // `folder` / `name` when `name` is a safe name and the result stays inside the root;
    // nothing otherwise.
    static std::optional<std::filesystem::path> Join(const std::filesystem::path& folder, std::string_view name);
    // Whether `path` lies inside the tool root (after resolving "." and ".." lexically and
    // any links that exist).
    static bool InsideRoot(const std::filesystem::path& path);
    // A path relative to the root ("VXMapData/MapInfo_Normal.bytes") made absolute.
    static std::filesystem::path Under(std::string_view relative);

    // The file operations of the editors, all through the store in force (tool_store.h).
    static bool Exists(const std::filesystem::path& path);
    // Whole-file reads; nothing when the file cannot be read.
    static std::optional<std::string> ReadText(const std::filesystem::path& path);
    // Replaces the file whole (temporary file, flush, rename), creating its folder. False,
    // with the reason in `error`, on any failure; the old file then stays as it was.
    static bool WriteAtomically(const std::filesystem::path& path, std::string_view bytes,
                                std::string* error = nullptr);
    // Removes a file (one that is not there is no failure).
    static bool RemoveFile(const std::filesystem::path& path, std::string* error = nullptr);
    static bool MakeFolder(const std::filesystem::path& folder, std::string* error = nullptr);
    // A backup copy over any file at `to`, its folder made when missing.
    static bool CopyFile(const std::filesystem::path& from, const std::filesystem::path& to,
                         std::string* error = nullptr);
    // The regular files directly inside `folder` in path order, only those ending in
    // `extension` (".txt") unless it is empty.
    static std::vector<std::filesystem::path> FilesIn(const std::filesystem::path& folder,
                                                      std::string_view extension = {});

    // A 4-byte little-endian signed count, as the count files hold it.
    static std::string CountBytes(int32_t count);
    static std::optional<int32_t> ParseCount(std::string_view bytes);

    // Writes a numbered file set "write new, then delete surplus": files 1..N first (each
    // atomically, `fileOf(n)` naming it and `textOf(n)` giving its bytes), then the count
    // file, and only then the numbers above N that `surplusOf` lists. A failed file is
    // reported through `failed(n, message)` and the others are still written; the count and
    // the surplus are left alone when any file failed, so the old set stays loadable.
    struct NumberedSet {
        int count = 0;
        std::function<std::filesystem::path(int)> fileOf;
        std::function<std::string(int)> textOf;
        std::filesystem::path countFile;  // empty: the set has no count file
        std::function<std::vector<std::filesystem::path>()> surplusOf;
        std::function<void(int, const std::string&)> failed;
    };
    // True when every file, the count and the clean-up were written.
    static bool WriteNumberedSet(const NumberedSet& set, std::string* error = nullptr);

    // Stamps from the injected clock: local time "yyyyMMddHHmmss" (backups, logs) and
    // UTC "yy MM dd hh mm" on the twelve-hour clock (play records).
    static std::string LocalStamp();
    static std::string LocalStamp(int64_t wallMillisUtc, int zoneMinutes);
    static std::string PlayRecordStamp(int64_t wallMillisUtc);
};

}  // namespace tools

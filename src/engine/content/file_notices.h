#pragma once
// What happened to the player's files that the player must hear of: a damaged file set
// aside, a file kept with some of its values dropped, a file that could not be written
// for want of room or of the right to write. Whoever finds it posts it, from any thread;
// the game takes the notices and tells the player in words.
//
// A damaged file is never deleted: it is renamed "<name>.damaged-<UTC date>-<time>" beside
// where it was (with "-2", "-3"... when that name is taken), so that it can be looked at,
// and the place is free for a sound file.

#include <filesystem>
#include <optional>
#include <vector>

namespace engine {

enum class FileNoticeKind {
    SetAside,     // the file could not be read and was renamed; its contents start afresh
    Repaired,     // the file was read but some of it was dropped; a copy as it was is kept aside
    DiskFull,     // it could not be written: no room left
    NotWritable,  // it could not be written: the folder refuses it or is missing
};

struct FileNotice {
    FileNoticeKind kind = FileNoticeKind::SetAside;
    std::filesystem::path file;   // where the file is (or was to be) kept
    std::filesystem::path aside;  // SetAside, Repaired: where the damaged copy is now
};

// A write failure is posted once per file and kind while the program runs; a set-aside
// every time it happens.
void PostFileNotice(FileNotice notice);
// The notices posted since the last call, oldest first.
std::vector<FileNotice> TakeFileNotices();

// The free "<name>.damaged-<stamp>" name beside `file`.
std::filesystem::path DamagedName(const std::filesystem::path& file);
// Renames `file` (a file or a folder) to its damaged name and posts a SetAside notice; with
// `copy`, copies it there instead and posts a Repaired notice. Nothing when it fails.
std::optional<std::filesystem::path> SetAsideDamaged(const std::filesystem::path& file, bool copy = false);

// The set-aside copies in `folder` that this process made (their stamp is not earlier
// than its start), as SetAside notices: for those that another part of the program, with
// no way to post, set aside in a folder of its own.
std::vector<FileNotice> FindSetAsideSinceStart(const std::filesystem::path& folder);

}  // namespace engine

/*
 * Collects notices about the player's files on one board for the whole process and gives damaged
 * files a new name. SetAsideDamaged moves or copies a file to the name DamagedName finds and posts
 * a notice; TakeFileNotices empties the board. FindSetAsideSinceStart does not use the board: it
 * reads the stamps in file names and compares them with the start of the program.
 */
#include "engine/content/file_notices.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <mutex>
#include <set>
#include <string_view>
#include <utility>

#include "engine/core/log.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// The mutex guards both collections.
struct Board {
    std::mutex mutex;
    std::vector<FileNotice> pending;
    // Not emptied when notices are taken, so a repeated write failure stays quiet for the rest of
    // the run.
    std::set<std::pair<FileNoticeKind, fs::path>> writeFaultsPosted;
};

constexpr std::string_view kDamaged = ".damaged-";
constexpr size_t kStampLength = 15;  // yyyymmdd-hhmmss

// Every field has a fixed width, largest unit first, so comparing two stamps as text compares
// their times.
std::string StampNow() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
    return stamp;
}

// When the program started, as a stamp: the library loads with it.
const std::string kStartStamp = StampNow();

// Built on first use, so a notice can be posted even while other globals are still being set up.
Board& TheBoard() {
    static Board board;
    return board;
}

}  // namespace

void PostFileNotice(FileNotice notice) {
    Board& board = TheBoard();
    std::lock_guard lock(board.mutex);
    const bool writeFault = notice.kind == FileNoticeKind::DiskFull || notice.kind == FileNoticeKind::NotWritable;
    // A second DiskFull for one file is dropped, but a NotWritable for it still gets through.
    if (writeFault && !board.writeFaultsPosted.emplace(notice.kind, notice.file).second) return;
    board.pending.push_back(std::move(notice));
}

std::vector<FileNotice> TakeFileNotices() {
    Board& board = TheBoard();
    std::lock_guard lock(board.mutex);
    return std::exchange(board.pending, {});
}

fs::path DamagedName(const fs::path& file) {
    const fs::path base = file.string() + std::string(kDamaged) + StampNow();
    fs::path name = base;
    std::error_code ec;
    // Looks at the name itself and does not follow links, so a link to nothing also counts as
    // taken. Two files damaged in one second get "<stamp>" and "<stamp>-2".
    for (int n = 2; fs::exists(fs::symlink_status(name, ec)); ++n) name = base.string() + "-" + std::to_string(n);
    return name;
}

std::optional<fs::path> SetAsideDamaged(const fs::path& file, bool copy) {
    const fs::path aside = DamagedName(file);
    std::error_code ec;
    if (copy)
        fs::copy(file, aside, fs::copy_options::recursive, ec);
    else
        fs::rename(file, aside, ec);
    if (ec) {
        Log::Error("cannot set the damaged {} aside as {}: {}", file.string(), aside.string(), ec.message());
        return std::nullopt;
    }
    Log::Warning("{} is damaged; {} as {}", file.string(), copy ? "copied" : "set aside", aside.string());
    PostFileNotice({copy ? FileNoticeKind::Repaired : FileNoticeKind::SetAside, file, aside});
    return aside;
}

std::vector<FileNotice> FindSetAsideSinceStart(const fs::path& folder) {
    std::vector<FileNotice> found;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        const size_t mark = name.find(kDamaged);
        // A name that begins with the mark has no original file name before it.
        if (mark == std::string::npos || mark == 0) continue;
        const std::string rest = name.substr(mark + kDamaged.size());
        // "<stamp>" or "<stamp>-<n>"; a journal beside a set-aside database is no file of its own.
        if (rest.size() < kStampLength || rest.ends_with("-wal") || rest.ends_with("-shm")) continue;
        // Only the first 15 characters are compared, so a "-2" at the end plays no part, and a
        // copy made in the very second of the start is included.
        if (rest.substr(0, kStampLength) < kStartStamp) continue;
        found.push_back({FileNoticeKind::SetAside, folder / name.substr(0, mark), entry.path()});
    }
    std::sort(found.begin(), found.end(), [](const FileNotice& a, const FileNotice& b) { return a.aside < b.aside; });
    return found;
}

}  // namespace engine

/*
 * Keeps the ordered list of town layouts and moves it between memory and numbered files. An
 * entry's position decides its file: index 0 is number 1, so adding, removing or swapping entries
 * changes which file each layout goes to at the next Save. Load fills the list through ReadFile,
 * records missing files and then backs the folder up; Save turns entries into text through
 * FileText and hands the writing to ToolPaths::WriteNumberedSet. The missing names left by Load
 * block Save until a later Load or Clear resets them.
 */
#include "game/tools/town/world_layout_list.h"

#include <fmt/format.h>

#include <algorithm>
#include <regex>

#include "engine/core/log.h"
#include "game/tools/common/tool_paths.h"
#include "game/world/world_json.h"

namespace fs = std::filesystem;

namespace tools::town {

namespace {

std::string LayoutName(int number) { return fmt::format("world_normal_{}.txt", number); }

// The number of a layout file's name ("world_normal_12.txt" -> 12); none for another name.
std::optional<int> NumberOfFile(const std::string& name) {
    // The whole name must match, so the minute copies with their extra "_" part are not taken for
    // layouts. Nine digits at most keep the value at 999999999 or below, which fits an int, so
    // stoi cannot overflow.
    static const std::regex kLayout(R"(world_normal_(\d{1,9})\.txt)");
    std::smatch match;
    if (!std::regex_match(name, match, kLayout)) return std::nullopt;
    return std::stoi(match[1]);
}

// "yyyyMMddHHmmss" as "yyyyMMdd_HHmm".
std::string MinuteStamp(const std::string& stamp) { return stamp.substr(0, 8) + "_" + stamp.substr(8, 4); }

}  // namespace

std::optional<WorldData> WorldLayoutList::ReadFile(const std::string& text, int number) {
    // A format error anywhere (the text, or a number of "Data" out of range) makes the file
    // unreadable: kept as its text and never rewritten.
    try {
        WorldJson top = world_json::Parse(text);
        if (!top.is_object()) return std::nullopt;
        WorldData layout;
        auto name = top.find("Name");
        // A missing or non-string "Name" does not reject the file; the layout takes its number as
        // its name, so file 12 is called "12".
        layout.set_worldName(name != top.end() && name->is_string() ? name->get<std::string>()
                                                                    : std::to_string(number));
        auto data = top.find("Data");
        if (data != top.end() && data->is_object()) {
            layout.SetData(&*data);
        } else if (data != top.end() && !data->is_null()) {
            return std::nullopt;  // a "Data" that is no object: not ours to rewrite
        } else {
            // Reached when "Data" is absent or null, which counts as a valid layout and gets these
            // starting values.
            layout.set_worldId(1001);
            layout.set_worldWidth(10240);
            layout.set_worldHeight(5120);
        }
        return layout;
    } catch (const std::exception& e) {
        engine::Log::Error("{}: {}", LayoutName(number), e.what());
        return std::nullopt;
    }
}

std::string WorldLayoutList::FileText(const WorldData& layout) {
    WorldJson top = WorldJson::object();
    top["Name"] = layout.worldName();
    // A layout without data writes "Data" as null, which ReadFile accepts.
    top["Data"] = layout.GetData() ? *layout.GetData() : WorldJson();
    return world_json::Write(top);
}

// The serial counter is left running, so a serial held from before a reload matches no new entry.
void WorldLayoutList::Clear() {
    _entries.clear();
    _missing.clear();
}

WorldLayoutList::LoadResult WorldLayoutList::Load() {
    Clear();
    LoadResult result;
    const fs::path index = ToolPaths::Under(kIndexFile);
    if (auto bytes = ToolPaths::ReadText(index)) {
        result.indexFound = true;
        // A count that does not parse is taken as 0, and then no layout is read.
        result.indexCount = ToolPaths::ParseCount(*bytes).value_or(0);
        // Numbers past the highest layout file there is are all missing: they are told once, so
        // an index that claims billions does not stall the editor on them.
        int highest = 0;
        for (const fs::path& file : ToolPaths::FilesIn(ToolPaths::Under(kFolder), ".txt"))
            if (auto n = NumberOfFile(file.filename().string())) highest = std::max(highest, *n);
        // With an index of 5 and files 1 to 3 present, 1 to 3 are read, number 4 is recorded as
        // missing and the log adds that nothing exists up to 5. With file 2 absent as well, the
        // loop records it and goes on.
        const int readUpTo = std::min(result.indexCount, highest);
        for (int n = 1; n <= readUpTo; ++n) {
            const fs::path file = ToolPaths::Under(kFolder) / LayoutName(n);
            auto text = ToolPaths::ReadText(file);
            if (!text) {
                engine::Log::Error("{} does not exist!!", file.string());
                result.missing.push_back(LayoutName(n));
                // No placeholder is added, so later layouts move up: without file 2, file 3 lands
                // at index 1. Saving that list would renumber them, which is why Save refuses
                // while anything is missing.
                continue;
            }
            WorldLayout entry;
            entry.serial = _nextSerial++;
            if (auto layout = ReadFile(*text, n)) {
                entry.data = std::move(*layout);
            } else {
                // The raw text is kept for Save to write back, and the file name stands in for the
                // layout's name.
                entry.unreadable = *text;
                entry.data.set_worldName(LayoutName(n));
                result.unreadable.push_back(LayoutName(n));
            }
            _entries.push_back(std::move(entry));
        }
        if (readUpTo < result.indexCount) {
            const fs::path first = ToolPaths::Under(kFolder) / LayoutName(readUpTo + 1);
            engine::Log::Error("{} does not exist!!", first.string());
            if (readUpTo + 1 < result.indexCount)
                engine::Log::Error("nor does any layout file up to number {}", result.indexCount);
            result.missing.push_back(LayoutName(readUpTo + 1));
        }
    }
    _missing = result.missing;
    // Runs even when no index was found, so the files are copied as they stood at load.
    BackupList();
    return result;
}

void WorldLayoutList::BackupList() const {
    const fs::path backups = ToolPaths::Under("BackupWorldFile");
    std::string error;
    if (!ToolPaths::MakeFolder(backups, &error)) engine::Log::Error("Backup: {}", error);
    const std::vector<fs::path> files = ToolPaths::FilesIn(ToolPaths::Under(kFolder));
    // An empty folder makes no stamped backup folder.
    if (files.empty()) return;
    const fs::path target = backups / ("Backup_" + ToolPaths::LocalStamp());
    ToolPaths::MakeFolder(target);
    // A failed copy is logged and the rest still go on; Load does not learn of it.
    for (const fs::path& file : files)
        if (!ToolPaths::CopyFile(file, target / file.filename(), &error))
            engine::Log::Error("Backup of {}: {}", file.string(), error);
}

WorldLayoutList::SaveResult WorldLayoutList::Save() {
    SaveResult result;
    // Tested before anything is written, so a refused save leaves the disk as it was. The message
    // names only the first missing file.
    if (!_missing.empty()) {
        result.error = fmt::format("{} 파일이 없어 저장할 수 없습니다.", _missing.front());
        return result;
    }
    const fs::path folder = ToolPaths::Under(kFolder);
    // The seconds are dropped, so two saves within one minute use the same copy names.
    const std::string minute = MinuteStamp(ToolPaths::LocalStamp());
    std::vector<std::string> texts;
    texts.reserve(_entries.size());
    // The texts are all made before the first write, so an exception while building one leaves the
    // files untouched. Unreadable entries pass their stored text through unchanged.
    for (const WorldLayout& entry : _entries)
        texts.push_back(entry.unreadable ? *entry.unreadable : FileText(entry.data));

    ToolPaths::NumberedSet set;
    // The callbacks below capture locals by reference, so the set must not outlive this call. They
    // count files from 1, hence texts[n - 1].
    set.count = count();
    set.fileOf = [&](int n) { return folder / LayoutName(n); };
    set.textOf = [&](int n) {
        engine::Log::Error("******************************** worldName : {}", LayoutName(n));
        // The minute's copy of the file, beside the real one.
        std::string ignored;
        ToolPaths::WriteAtomically(folder / "Backup" / fmt::format("world_normal_{}_{}.txt", n, minute), texts[n - 1],
                                   &ignored);
        return texts[n - 1];
    };
    set.countFile = ToolPaths::Under(kIndexFile);
    set.surplusOf = [&] {
        std::vector<fs::path> surplus;
        static const std::regex kLayout(R"(world_normal_(\d+)\.txt)");
        for (const fs::path& file : ToolPaths::FilesIn(folder, ".txt")) {
            std::smatch match;
            const std::string name = file.filename().string();
            // The length test comes first because this pattern allows any number of digits and
            // stoi would throw on a huge one. With a count of 3, file 4 is surplus and file 3
            // stays.
            if (std::regex_match(name, match, kLayout) && (match[1].length() > 6 || std::stoi(match[1]) > set.count))
                surplus.push_back(file);
        }
        return surplus;
    };
    set.failed = [&](int n, const std::string& message) {
        engine::Log::Error("{}", message);
        // File number to list index: a failure on file 3 is reported as position 2.
        result.failedPositions.push_back(n - 1);
    };
    result.saved = ToolPaths::WriteNumberedSet(set, &result.error);
    return result;
}

int WorldLayoutList::Add(const std::string& name) {
    WorldLayout entry;
    entry.serial = _nextSerial++;
    entry.data.set_worldName(name);
    entry.data.set_worldId(101);
    _entries.push_back(std::move(entry));
    return count() - 1;
}

void WorldLayoutList::Remove(int index) {
    // An index out of range is ignored. Later entries move down by one, and so do their file
    // numbers at the next Save.
    if (index >= 0 && index < count()) _entries.erase(_entries.begin() + index);
}

bool WorldLayoutList::Swap(int a, int b) {
    if (a < 0 || b < 0 || a >= count() || b >= count()) return false;
    // The serials travel with the entries, so Find still leads to the same layout after a swap.
    std::swap(_entries[a], _entries[b]);
    return true;
}

int WorldLayoutList::Find(int serial) const {
    for (int i = 0; i < count(); ++i)
        if (_entries[i].serial == serial) return i;
    // Reached for an entry that was removed or belonged to an earlier load, so callers must test
    // for -1 before indexing.
    return -1;
}

}  // namespace tools::town

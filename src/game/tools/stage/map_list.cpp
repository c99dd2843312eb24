/*
 * Loads, edits and saves the numbered stage files of one mode. Load fills the entries from the
 * count file and files 1..N and notes what it missed; the edits work in memory; Save writes the
 * files, the count and the summaries, and refuses while a load problem is noted. The position in
 * the list is the stage's number, so an edit that moves entries clears their sourceText, and Save
 * then writes them anew instead of repeating the bytes that were read. Ids stay with an entry
 * while positions change.
 */
#include "game/tools/stage/map_list.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <set>

#include "engine/core/log.h"
#include "game/core/stable_sort.h"
#include "game/tools/common/compare_n.h"
#include "game/tools/common/tool_paths.h"

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

namespace tools::stage {

namespace {

// `kind`, `count` and `summary` are separate because they can differ: the "end1" row yields
// "mapfile_end1_", "VXMapData/MapInfo_End_1.bytes" and "VXMapData/mapinfo_event.csv".
MapModeFiles Row(const char* name, ZELT_StageType type, const char* kind, const char* count, const char* summary) {
    const std::string folder = std::string(kDataFolder) + "/";
    return {name,
            type,
            std::string("mapfile_") + kind + "_",
            folder + "MapInfo_" + count + ".bytes",
            folder + "mapinfo_" + summary + ".csv",
            folder + "mapinfo_" + summary + "_creator.csv"};
}

// The rows stand in the order of MapMode's values, because FilesOf takes row value - 1: Bingo, 7,
// is the seventh row.
const std::vector<MapModeFiles>& Table() {
    using enum ZELT_StageType;
    // "end1" pairs with the summaries named "event", and "Kobtower" is spelt so: both are
    // the names the game and the stored files know.
    static const std::vector<MapModeFiles> table = {
        Row("Normal", NORMAL_STAGE, "normal", "Normal", "normal"),
        Row("EndContentsEvent", ENDCONTENTS_STAGE, "end1", "End_1", "event"),
        Row("KobTower", KOBTOWER_STAGE, "kobtower", "Kobtower", "kobtower"),
        Row("TilviEvent", TILVI_STAGE, "tilvi", "Tilvi", "tilvi"),
        Row("Cartoon", CARTOON_STAGE, "cartoon", "Cartoon", "cartoon"),
        Row("Concept", CONCEPT_STAGE, "concept", "Concept", "concept"),
        Row("Bingo", BINGO_STAGE, "bingo", "Bingo", "bingo"),
        Row("Dessert", DESSERT_STAGE, "dessert", "Dessert", "dessert"),
        Row("ContinuousClear", CONTINUOUSCLEAR_STAGE, "continuousclear", "ContinuousClear", "continuousclear"),
        Row("SecretTool", FINDSECRETTOOL_STAGE, "findsecrettool", "FindSecretTool", "findsecrettool"),
        Row("Marching", MARCHING_STAGE, "marching", "Marching", "marching"),
        Row("Birthday", BIRTHDAY_STAGE, "birthday", "Birthday", "birthday"),
        Row("RoomDeco", ROOMDECO_STAGE, "roomdeco", "RoomDeco", "roomdeco"),
        Row("Victories", SUCCESSVICTORY_STAGE, "successvictory", "SuccessVictory", "successvictory"),
    };
    return table;
}

// A whole decimal number, locale-free and matching the whole text.
std::optional<int> WholeNumber(std::string_view text) {
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars takes a leading minus but no plus sign or space, and reports overflow as an
    // error. The end test refuses "12a"; "05" passes as 5.
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// The stage number of a file name of the mode ("mapfile_normal_12.txt" -> 12).
std::optional<int> NumberOfFile(const std::string& name, const std::string& prefix) {
    if (!name.starts_with(prefix) || !name.ends_with(".txt")) return std::nullopt;
    // The 21 characters of "mapfile_normal_12.txt" less the prefix's 15 and the 4 of ".txt" leave
    // the 2 of "12". The prefixes end in an underscore, so prefix and ending cannot overlap and
    // the length stays at zero or more.
    return WholeNumber(std::string_view(name).substr(prefix.size(), name.size() - prefix.size() - 4));
}

// The parsed stage file; nothing when it is not a JSON object.
std::optional<Json> ParseObject(const std::string& text) {
    // The last argument turns parse exceptions off: broken text comes back as a discarded value.
    Json json = Json::parse(text, nullptr, false);
    if (json.is_discarded() || !json.is_object()) return std::nullopt;
    return json;
}

}  // namespace

const MapModeFiles& FilesOf(MapMode mode) {
    static const MapModeFiles none;
    const int value = static_cast<int>(mode);
    // Any other value gets the shared empty entry, which Load and Save recognise by its empty
    // prefix.
    return value >= 1 && value <= kMapModeCount ? Table()[value - 1] : none;
}

std::string ValueText(const Json& value) { return value.is_string() ? value.get<std::string>() : value.dump(); }

bool HasSpecialBlockCreator(const Json& stage) {
    // The rule reads the compact text of the stage, as the summary always has.
    const std::string text = stage.dump();
    // Both tests search the whole stage, so the creator and the type need not belong to one block.
    // The type's closing quote is left off, which makes each name a prefix: "Star" also matches a
    // value such as "StarBlue".
    if (text.find(R"("Property":"BlockCreator",)") == std::string::npos) return false;
    for (const char* type :
         {"StripeNS", "StripeEW", "Ribbon", "Special", "Bomb", "Star", "RandomBox", "Feature", "Foot"})
        if (text.find(std::string(R"(Type":")") + type) != std::string::npos) return true;
    return false;
}

GameStageData MapList::Make(std::optional<Json> stage, std::string name) {
    GameStageData entry;
    entry.stageData = std::move(stage);
    entry.mapName = std::move(name);
    // Ids start at 1 and Clear does not set the counter back, so an id held from before a reload
    // matches no entry of the new list.
    entry.id = _nextId++;
    return entry;
}

void MapList::Clear() {
    _entries.clear();
    _loadProblems.clear();
    _totalCount = 0;
}

std::string MapList::StageFileName(MapMode mode, int number) {
    return fmt::format("{}{}.txt", FilesOf(mode).prefix, number);
}

void MapList::Load(MapMode mode) {
    Clear();
    _mode = mode;
    const MapModeFiles& files = FilesOf(mode);
    if (files.prefix.empty()) return;
    auto countBytes = ToolPaths::ReadText(ToolPaths::Under(files.countFile));
    // A mode with no readable count file is an empty list, not a problem.
    if (!countBytes) return;
    auto count = ToolPaths::ParseCount(*countBytes);
    if (!count) {
        _loadProblems.push_back({files.countFile, "the count file is shorter than 4 bytes"});
        return;
    }
    _totalCount = std::max(0, *count);
    // Numbers past the highest stage file there is are all missing: they are told once, so a
    // count file that claims billions does not stall the editor on them.
    int highest = 0;
    for (const fs::path& file : ToolPaths::FilesIn(ToolPaths::Under(kDataFolder), ".txt"))
        if (auto n = NumberOfFile(file.filename().string(), files.prefix)) highest = std::max(highest, *n);
    // With a count of 10 and 7 as the highest file, 1..7 are read and one problem, for number 8,
    // stands for the rest.
    const int readUpTo = std::min(_totalCount, highest);
    if (readUpTo < _totalCount) {
        const std::string first = std::string(kDataFolder) + "/" + StageFileName(mode, readUpTo + 1);
        engine::Log::Error("{} does not exist!!", first);
        if (readUpTo + 1 < _totalCount) engine::Log::Error("nor does any stage file up to number {}", _totalCount);
        _loadProblems.push_back({first, "does not exist"});
    }
    // A number that fails is skipped, so the entries behind it sit one place too early: without
    // file 3, file 4 lands at position 2, which is number 3. This is why Save refuses after a
    // problem.
    for (int n = 1; n <= readUpTo; ++n) {
        const std::string relative = std::string(kDataFolder) + "/" + StageFileName(mode, n);
        auto text = ToolPaths::ReadText(ToolPaths::Under(relative));
        if (!text) {
            engine::Log::Error("{} does not exist!!", relative);
            _loadProblems.push_back({relative, "does not exist"});
            continue;
        }
        auto file = ParseObject(*text);
        if (!file) {
            engine::Log::Error("{} is not a stage file", relative);
            _loadProblems.push_back({relative, "is not a JSON object"});
            continue;
        }
        std::optional<Json> stage;
        // A "Stage" that is missing, null or not an object leaves the entry without one;
        // sourceText still holds the file as it was.
        if (auto it = file->find("Stage"); it != file->end() && it->is_object()) stage = *it;
        std::string name = std::to_string(n);
        if (auto it = file->find("MapName"); it != file->end() && !it->is_null()) name = ValueText(*it);
        GameStageData entry = Make(std::move(stage), std::move(name));
        entry.sourceText = *text;
        _entries.push_back(std::move(entry));
    }
}

std::string MapList::StageFileText(const GameStageData& entry) {
    Json file = Json::object();
    file["MapName"] = entry.mapName;
    // ordered_json keeps the insertion order, so "MapName" comes first. A missing stage is written
    // as null, which Load reads as none again.
    file["Stage"] = entry.stageData ? *entry.stageData : Json(nullptr);
    return file.dump() + "\n";
}

std::string MapList::SummaryText() const {
    std::string text = "MapIndex,TurnCount\n";
    // Each entry gets a row, also without a turn count: the third would then read "3,".
    for (size_t i = 0; i < _entries.size(); ++i) {
        std::string turns;
        if (const auto& stage = _entries[i].stageData)
            if (auto it = stage->find("TurnCount"); it != stage->end()) turns = ValueText(*it);
        text += fmt::format("{},{}\n", i + 1, turns);
    }
    return text + "\n";
}

std::string MapList::CreatorText() const {
    std::string text = "Index,Stage\n";
    int n = 0;
    // Two numbers per row, a running one and the stage's: if stages 2 and 5 qualify, the rows are
    // "1,2" and "2,5".
    for (size_t i = 0; i < _entries.size(); ++i)
        if (_entries[i].stageData && HasSpecialBlockCreator(*_entries[i].stageData))
            text += fmt::format("{},{}\n", ++n, i + 1);
    return text + "\n";
}

MapList::SaveReport MapList::Save() {
    SaveReport report;
    const MapModeFiles& files = FilesOf(_mode);
    if (_entries.empty() || files.prefix.empty()) {
        report.empty = true;
        return report;
    }
    if (!_loadProblems.empty()) {
        // Saving now would renumber every stage after the gap, or overwrite a file that only
        // failed to read.
        report.refused = _loadProblems.front().file;
        return report;
    }
    const fs::path folder = ToolPaths::Under(kDataFolder);
    ToolPaths::NumberedSet set;
    set.count = size();
    set.fileOf = [&](int n) { return folder / StageFileName(_mode, n); };
    // The set counts from 1 and the entries from 0. An unchanged entry gives back the text it was
    // read from; any other is serialised.
    set.textOf = [&](int n) {
        const GameStageData& entry = _entries[n - 1];
        return entry.sourceText.empty() ? StageFileText(entry) : entry.sourceText;
    };
    set.countFile = ToolPaths::Under(files.countFile);
    // Every other file of the mode's name pattern goes once the new set is in place: numbers
    // above the list and names the game never reads ("mapfile_normal_05.txt") alike.
    set.surplusOf = [&] {
        std::vector<fs::path> surplus = ToolPaths::FilesIn(folder, ".txt");
        std::erase_if(surplus, [&](const fs::path& file) {
            const std::string name = file.filename().string();
            if (!name.starts_with(files.prefix)) return true;
            auto n = NumberOfFile(name, files.prefix);
            // True takes the file off the surplus, so it stays on disk. "mapfile_normal_05.txt"
            // parses as 5 but differs from "mapfile_normal_5.txt" and therefore goes.
            return n && *n >= 1 && *n <= size() && name == StageFileName(_mode, *n);
        });
        return surplus;
    };
    set.failed = [&](int n, const std::string& message) {
        engine::Log::Error("{}", message);
        report.failedFiles.push_back(n - 1);
    };
    if (!ToolPaths::WriteNumberedSet(set, &report.error)) {
        // Failures of single files were logged by the callback above; only a failure without one
        // is logged here.
        if (report.failedFiles.empty()) engine::Log::Error("{}", report.error);
        return report;
    }
    // The stage files are already in place here, so a failed summary leaves the new stages on disk
    // with saved still false.
    if (!ToolPaths::WriteAtomically(ToolPaths::Under(files.summaryFile), SummaryText(), &report.error) ||
        !ToolPaths::WriteAtomically(ToolPaths::Under(files.creatorFile), CreatorText(), &report.error)) {
        engine::Log::Error("{}", report.error);
        return report;
    }
    // What is on disk now is this list, at these numbers.
    for (GameStageData& entry : _entries)
        if (entry.sourceText.empty()) entry.sourceText = StageFileText(entry);
    _totalCount = size();
    report.saved = true;
    return report;
}

// The name is the new length. The reference points into the vector and holds only until entries
// are next added, removed or moved.
GameStageData& MapList::Append(std::optional<Json> stage) {
    _entries.push_back(Make(std::move(stage), std::to_string(_entries.size() + 1)));
    ++_totalCount;
    return _entries.back();
}

int MapList::Insert(std::optional<Json> stage, int pos) {
    // The name comes from the length before the insert: in a list of 3 the new entry is "4",
    // whatever `pos` is.
    GameStageData entry = Make(std::move(stage), std::to_string(_entries.size() + 1));
    ++_totalCount;
    if (pos >= 0 && pos < size()) {
        for (int i = pos; i < size(); ++i) _entries[i].sourceText.clear();  // they move one number on
        _entries.insert(_entries.begin() + pos, std::move(entry));
        return pos;
    }
    _entries.push_back(std::move(entry));
    return size() - 1;
}

int MapList::IndexOf(uint64_t id) const {
    for (int i = 0; i < size(); ++i)
        if (_entries[i].id == id) return i;
    return -1;
}

bool MapList::Remove(uint64_t id) {
    const int index = IndexOf(id);
    if (index < 0) return false;
    _entries.erase(_entries.begin() + index);
    // The entries behind the gap each drop one number, so their read text no longer applies.
    for (int i = index; i < size(); ++i) _entries[i].sourceText.clear();
    --_totalCount;
    return true;
}

bool MapList::Swap(int a, int b) {
    if (a < 0 || b < 0 || a >= size() || b >= size()) return false;
    std::swap(_entries[a], _entries[b]);
    _entries[a].sourceText.clear();
    _entries[b].sourceText.clear();
    return true;
}

bool MapList::Move(int from, int to) {
    if (from < 0 || to < 0 || from >= size() || to >= size()) return false;
    if (from == to) return true;
    GameStageData entry = std::move(_entries[from]);
    // `to` is the final position, as the insert follows the erase: A B C D moved from 0 to 2
    // becomes B C A D. The places from one to the other all change their content, hence the
    // clearing of the whole span.
    _entries.erase(_entries.begin() + from);
    _entries.insert(_entries.begin() + to, std::move(entry));
    for (int i = std::min(from, to); i <= std::max(from, to); ++i) _entries[i].sourceText.clear();
    return true;
}

int MapList::Rename(int index, const std::string& name) {
    if (index < 0 || index >= size()) return index;
    GameStageData& entry = _entries[index];
    if (entry.mapName == name) return index;
    entry.mapName = name;
    entry.sourceText.clear();
    // The name "9" in a list of 5 moves the entry to position 4, the last; "0", "-2" or plain text
    // changes the name alone.
    auto number = WholeNumber(name);
    if (!number || *number < 1) return index;
    const int target = std::min(*number, size()) - 1;
    if (target != index) Move(index, target);
    return target;
}

// Gives the entries the names 1..N by position; no entry moves. Names that already fit are passed
// over, which keeps their sourceText.
void MapList::SortNames() {
    for (int i = 0; i < size(); ++i) {
        const std::string name = std::to_string(i + 1);
        if (_entries[i].mapName == name) continue;
        _entries[i].mapName = name;
        _entries[i].sourceText.clear();
    }
}

void MapList::SetStage(int index, Json stage) {
    if (index < 0 || index >= size()) return;
    GameStageData& entry = _entries[index];
    // An equal stage is no change and keeps sourceText, so the next save repeats the file byte for
    // byte.
    if (entry.stageData && *entry.stageData == stage) return;
    entry.stageData = std::move(stage);
    entry.sourceText.clear();
}

bool MapList::ImportFile(const fs::path& file, int pos, std::string* error) {
    auto text = ToolPaths::ReadText(file);
    if (!text) {
        if (error) *error = file.string() + " cannot be read";
        return false;
    }
    return ImportText(*text, file, pos, error);
}

bool MapList::ImportText(const std::string& text, const fs::path& file, int pos, std::string* error) {
    auto json = ParseObject(text);
    if (!json) {
        if (error) *error = file.string() + " is not a stage file";
        return false;
    }
    std::optional<Json> stage;
    if (auto it = json->find("Stage"); it != json->end() && it->is_object()) stage = *it;
    // The file's "MapName" is not taken over; Insert names the entry. It gets no sourceText
    // either, so Save serialises it.
    Insert(std::move(stage), pos);
    return true;
}

int MapList::ImportFolder(const fs::path& folder, int pos, std::string* error) {
    std::vector<fs::path> files = ToolPaths::FilesIn(folder, ".txt");
    StableSortBy(files, [](const fs::path& a, const fs::path& b) {
        return ComparerN::Compare(a.stem().string(), b.stem().string()) < 0;
    });
    int added = 0;
    for (const fs::path& file : files) {
        // A file that cannot be read is told and passed over; one that is no stage file ends
        // the import, keeping what came before it.
        auto text = ToolPaths::ReadText(file);
        if (!text) {
            engine::Log::Error("{} cannot be read", file.string());
            continue;
        }
        // Places the files after `pos`: for 2 they go to 3, 4 and so on, and one passed over uses
        // up no place. A negative `pos` appends each.
        const int at = pos < 0 ? -1 : pos + added + 1;
        if (!ImportText(*text, file, at, error)) break;
        ++added;
    }
    return added;
}

bool MapList::Backup(std::string* error) {
    const std::vector<fs::path> files = ToolPaths::FilesIn(ToolPaths::Under(kDataFolder));
    // With no files to copy this returns false and leaves no error text of its own, which is how
    // LoadMapList tells an empty folder from a failed backup.
    if (!ToolPaths::MakeFolder(ToolPaths::Under(kBackupFolder), error) || files.empty()) return false;
    const fs::path target = ToolPaths::Under(kBackupFolder) / ("Backup_" + ToolPaths::LocalStamp());
    if (!ToolPaths::MakeFolder(target, error)) return false;
    for (const fs::path& file : files)
        if (!ToolPaths::CopyFile(file, target / file.filename(), error)) return false;
    return true;
}

}  // namespace tools::stage

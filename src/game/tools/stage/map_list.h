#pragma once
// The stage editor's list of one stage kind and its files under the tool root:
// "VXMapData/<prefix><n>.txt" (one JSON object {"MapName", "Stage"} per stage), the 4-byte
// little-endian count file, the turn-count and block-creator summaries, time-stamped
// backups and imports. MapList is the data and the file rules only; MapToolListControl
// (map_tool_list_control.h) shows it and asks before it changes anything.
//
// A save never loses stages to a crash: files 1..N are each replaced atomically, then the
// count, and only then are the numbers above N removed. A list whose load missed or could
// not read a file refuses to save (it would renumber every later stage) and names the file.

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "game/core/stage_type.h"

namespace tools::stage {

enum class MapMode : int32_t {
    Normal = 1,
    EndContentsEvent = 2,
    KobTower = 3,
    TilviEvent = 4,
    Cartoon = 5,
    Concept = 6,
    Bingo = 7,
    Dessert = 8,
    ContinuousClear = 9,
    SecretTool = 10,
    Marching = 11,
    Birthday = 12,
    RoomDeco = 13,
    Victories = 14,
};
inline constexpr int kMapModeCount = 14;

// The file names of a mode; every name is empty for a value outside 1..14.
struct MapModeFiles {
    std::string name;  // the enumeration name the mode button shows
    ZELT_StageType stageType = ZELT_StageType::NONE;
    std::string prefix;       // "mapfile_normal_"
    std::string countFile;    // "VXMapData/MapInfo_Normal.bytes"
    std::string summaryFile;  // "VXMapData/mapinfo_normal.csv"
    std::string creatorFile;  // "VXMapData/mapinfo_normal_creator.csv"
};
const MapModeFiles& FilesOf(MapMode mode);
inline constexpr const char* kDataFolder = "VXMapData";
inline constexpr const char* kBackupFolder = "BackupMapFile";

// One entry of the list.
struct GameStageData {
    std::optional<nlohmann::ordered_json> stageData;  // none: imported from a file without "Stage"
    std::string mapName;
    // The file's own text while the entry is as it was read at the same number: a save writes
    // it back byte for byte. Cleared by any change to the entry or its place.
    std::string sourceText;
    uint64_t id = 0;  // identity, for confirmations that act later
};

class MapList {
public:
    struct Problem {
        std::string file;     // relative to the tool root
        std::string message;  // what is wrong with it
    };

    MapMode mode() const { return _mode; }
    const std::vector<GameStageData>& entries() const { return _entries; }
    int size() const { return static_cast<int>(_entries.size()); }
    // The count file's value at the last load, moved by hand with every edit.
    int totalCount() const { return _totalCount; }
    // Files the last load missed or could not read; while any is listed Save refuses.
    const std::vector<Problem>& loadProblems() const { return _loadProblems; }

    // Empties the list (mode kept).
    void Clear();
    // Reads the list of `mode` from the tool root; problems are kept (see loadProblems).
    void Load(MapMode mode);

    struct SaveReport {
        bool saved = false;
        bool empty = false;            // nothing to save
        std::string refused;           // the file that keeps the list from saving, when any
        std::vector<int> failedFiles;  // zero-based positions whose file could not be written
        std::string error;             // the failure that ended the save
    };
    SaveReport Save();

    // Edits; each keeps the total in step. Positions are zero-based.
    GameStageData& Append(std::optional<nlohmann::ordered_json> stage);
    // Inserts at `pos` when 0 <= pos < size, else appends; the name is the new length.
    int Insert(std::optional<nlohmann::ordered_json> stage, int pos);
    bool Remove(uint64_t id);
    bool Swap(int a, int b);
    // Moves the entry at `from` to `to`; false when either is out of range.
    bool Move(int from, int to);
    // Renames: a whole number p moves the entry to min(p, size) (from 1); returns the entry's
    // position afterwards.
    int Rename(int index, const std::string& name);
    void SortNames();
    void SetStage(int index, nlohmann::ordered_json stage);
    int IndexOf(uint64_t id) const;

    // Imports one stage file (its "Stage" only) at `pos`; a file that is not a JSON object
    // adds nothing and answers false with the reason.
    bool ImportFile(const std::filesystem::path& file, int pos, std::string* error = nullptr);
    // Imports every "*.txt" of a folder in natural order, the position moving on before each
    // file (-1 stays -1); a file that cannot be read is passed over, and the import stops at
    // the first file that is not a JSON object. The number of entries added.
    int ImportFolder(const std::filesystem::path& folder, int pos, std::string* error = nullptr);

    // Copies the data folder's files into "BackupMapFile/Backup_<stamp>"; false when there was
    // nothing to copy or a copy failed.
    static bool Backup(std::string* error = nullptr);

    // The two summaries of the current list, as written.
    std::string SummaryText() const;
    std::string CreatorText() const;
    // The stage file of an entry.
    static std::string StageFileText(const GameStageData& entry);
    static std::string StageFileName(MapMode mode, int number);

private:
    bool ImportText(const std::string& text, const std::filesystem::path& file, int pos, std::string* error);
    GameStageData Make(std::optional<nlohmann::ordered_json> stage, std::string name);

    MapMode _mode = MapMode::Normal;
    std::vector<GameStageData> _entries;
    std::vector<Problem> _loadProblems;
    int _totalCount = 0;
    uint64_t _nextId = 1;
};

// Whether a stage's block creators can make special blocks (the creator summary's rule).
bool HasSpecialBlockCreator(const nlohmann::ordered_json& stage);
// The text of a value as the summaries show it: a string's own characters, else its JSON.
std::string ValueText(const nlohmann::ordered_json& value);

}  // namespace tools::stage

// The common root's stage files: per-type stage counts, the stage loaded last and its
// mission summary.
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/core/log.h"
#include "engine/values/format.h"
#include "game/app/vx_common_stages.h"
#include "game/content/entry_int.h"
#include "game/content/resource_manager.h"
#include "game/core/user_data_manager.h"
#include "game/ui/yu_utils.h"

namespace {
// Turns a stage type and number into parsed stage data and a mission summary. FilesOf chooses the
// files, LoadMapCount bounds the stage number, and GetStageData parses the text, keeps its "Stage"
// object in _mapData and has BuildMissionData derive _missionData from it. A request that finds no
// stage leaves both as they were and returns the stage kept from before, so a caller may receive
// another stage than it asked for. The MissionData and MissionInfo methods then only read that
// summary to give counts, icons and the start sentence.
constexpr const char* kFolder = "Assets/AssetBundles/Game_Data/";

// Both pointers are set or both are null. LoadMapCount tests countFile while the path and stage
// functions test prefix, so a half-filled pair would make them disagree.
struct StageFiles {
    const char* countFile;
    const char* prefix;
};

// The count file and stage file prefix of a type; both null for a type without files (the
// space stages among them, which play the stage loaded last).
StageFiles FilesOf(ZELT_StageType mode) {
    using enum ZELT_StageType;
    switch (mode) {
        // Star stages share the normal stages' files, so the same number gives the same stage in
        // both types.
        case NORMAL_STAGE:
        case STAR_STAGE: return {"MapInfo_Normal.bytes", "mapfile_normal_"};
        case KOBTOWER_STAGE: return {"MapInfo_Kobtower.bytes", "mapfile_kobtower_"};
        case ENDCONTENTS_STAGE: return {"MapInfo_End_1.bytes", "mapfile_end1_"};
        case TILVI_STAGE: return {"MapInfo_Tilvi.bytes", "mapfile_tilvi_"};
        case CARTOON_STAGE: return {"MapInfo_Cartoon.bytes", "mapfile_cartoon_"};
        case CONCEPT_STAGE: return {"MapInfo_Concept.bytes", "mapfile_concept_"};
        case BINGO_STAGE: return {"MapInfo_Bingo.bytes", "mapfile_bingo_"};
        case DESSERT_STAGE: return {"MapInfo_Dessert.bytes", "mapfile_dessert_"};
        case CONTINUOUSCLEAR_STAGE: return {"MapInfo_ContinuousClear.bytes", "mapfile_continuousclear_"};
        case FINDSECRETTOOL_STAGE: return {"MapInfo_FindSecretTool.bytes", "mapfile_findsecrettool_"};
        case MARCHING_STAGE: return {"MapInfo_Marching.bytes", "mapfile_marching_"};
        case BIRTHDAY_STAGE: return {"MapInfo_Birthday.bytes", "mapfile_birthday_"};
        case ROOMDECO_STAGE: return {"MapInfo_RoomDeco.bytes", "mapfile_roomdeco_"};
        case SUCCESSVICTORY_STAGE: return {"MapInfo_SuccessVictory.bytes", "mapfile_successvictory_"};
        // A type added to the enum without a case here lands on this line: its count is 0 and it
        // has no stage path.
        default: return {nullptr, nullptr};
    }
}

// The function-local static lives until the program ends, so GetStageData can hand out a reference
// to it before anything is loaded.
const nlohmann::ordered_json& EmptyObject() {
    static const nlohmann::ordered_json empty = nlohmann::ordered_json::object();
    return empty;
}

// substr stops at the end of a shorter text, so "Find" against "FindMole" compares unequal instead
// of throwing.
bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

}  // namespace

// ---- counts and stage files ---------------------------------------------------------------------

int VXCommon::LoadMapCount(ZELT_StageType mode) {
    // Each type reads its count file once; later calls answer from the map. A load that throws
    // stores nothing, so the next call tries the file again.
    if (auto it = dicEventMapCount.find(mode); it != dicEventMapCount.end()) return it->second;
    StageFiles files = FilesOf(mode);
    if (!files.countFile) {
        dicEventMapCount[mode] = 0;
        return 0;
    }
    auto bytes = ResourceManager::Load(std::string(kFolder) + files.countFile);
    if (!bytes || bytes->size() < 4)
        throw std::runtime_error(std::string("stage count file missing: ") + files.countFile);
    const auto* b = bytes->data();
    // The count is a 32-bit integer with its low byte first: bytes 44, 1, 0, 0 give 44 + 1 * 256 =
    // 300. Bytes after the first four are ignored.
    int32_t count = static_cast<int32_t>(static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
                                         static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24);
    dicEventMapCount[mode] = count;
    // Either type may fill this field, since both read the same count file.
    if (mode == ZELT_StageType::NORMAL_STAGE || mode == ZELT_StageType::STAR_STAGE) _normalMapCount = count;
    if (mode == ZELT_StageType::ENDCONTENTS_STAGE) _event1MapCount = count;
    return count;
}

// Normal stage 12 gives "Assets/AssetBundles/Game_Data/mapfile_normal_12.txt". The index is not
// checked against the count here; GetStageData does that before it calls.
std::string StageFilePath(ZELT_StageType mode, int index) {
    StageFiles files = FilesOf(mode);
    return files.prefix ? engine::Format("{0}{1}{2}.txt", kFolder, files.prefix, index) : std::string();
}

// The returned reference points into _mapData, which the next successful load replaces, so use it
// before asking for another stage.
const nlohmann::ordered_json& VXCommon::GetStageData(ZELT_StageType mode, int index) {
    // The explicit reference return type matters: without it the lambda would return a copy, and
    // GetStageData would hand out a reference to a temporary.
    auto kept = [this]() -> const nlohmann::ordered_json& { return _mapData ? *_mapData : EmptyObject(); };
    StageFiles files = FilesOf(mode);
    // Stages are numbered from 1 up to and including the count. LoadMapCount runs first, so a
    // missing count file throws even for index 0.
    if (index > LoadMapCount(mode) || !files.prefix || index <= 0) return kept();
    auto text = ResourceManager::LoadText(StageFilePath(mode, index));
    if (!text) return kept();
    auto json = nlohmann::ordered_json::parse(*text);  // throws on a text that is not JSON
    if (!json.is_object()) throw std::runtime_error("stage file is not a JSON object");
    auto stage = json.find("Stage");
    if (stage == json.end()) return kept();
    if (!stage->is_object()) throw std::runtime_error("stage file's \"Stage\" is not an object");
    // The new stage goes in before the summary is built, because BuildMissionData reads _mapData
    // and not an argument.
    _mapData = std::make_shared<nlohmann::ordered_json>(*stage);
    BuildMissionData();
    return *_mapData;
}

const nlohmann::ordered_json& VXCommon::GetSelectStageData() {
    auto* user = UserDataManager::instance();
    // Without user data the index is 0, which GetStageData answers with the stage already kept.
    return GetStageData(_selectMode, user ? user->GetSelectStage() : 0);
}

const nlohmann::ordered_json& VXCommon::GetPlayStageData(ZELT_StageType mode, int index) {
    const nlohmann::ordered_json& stage = GetStageData(mode, index);
    // A type with files of its own returns here even when the result is empty; only a type without
    // them can go on to the normal stage.
    if (FilesOf(mode).prefix || (stage.is_object() && !stage.empty())) return stage;
    // Nothing read before a stage without a file of its own (a space stage first after the
    // start): it plays the main stage of its number, whose goals the popup shows too.
    return GetStageData(ZELT_StageType::NORMAL_STAGE, index);
}

void VXCommon::BuildMissionData() {
    // Clearing the list before letting go of the pointer empties it for anyone still sharing the
    // old summary. A stage without "MissionType" then leaves _missionData null.
    if (_missionData) _missionData->lstMissionInfo.clear();
    _missionData.reset();
    const auto& map = *_mapData;
    auto type = map.find("MissionType");
    if (type == map.end()) return;
    auto data = std::make_shared<MissionData>();
    _missionData = data;
    std::string text = type->get<std::string>();
    std::string name = text;
    // Variants fold into one kind by prefix: "CollectHappiness" becomes CollectBlock, and
    // "FindMole" with any suffix becomes FindMole. Other texts must match an enum name exactly.
    if (StartsWith(text, "CollectHappiness") || StartsWith(text, "CollectBlock"))
        name = "CollectBlock";
    else
        for (const char* prefix : {"FindFake", "FindMole", "MatchLottery", "RemoveColorStone"})
            if (StartsWith(text, prefix)) name = prefix;
    engine::Log::Info("missionType = {}", name);
    // A name that names no member keeps None and no entries, and reports the error.
    data->missionType = engine::ParseEnum<MissionString>(name);
    auto missions = map.find("MissionData");
    if (missions == map.end() || !missions->is_object()) return;
    // A mission block without a list is a summary with no entries. The counts are read as the
    // board reads them, a count in text among them; a bad one stops the load as it would there.
    auto list = missions->find("MissionList");
    if (list == missions->end()) return;
    for (const auto& entry : *list) {
        // This test comes first, so a FindMole entry with its own "Count" uses that and not its
        // parts. Entries of other kinds lacking either key are skipped.
        if (entry.contains("Category") && entry.contains("Count")) {
            data->lstMissionInfo.push_back({entry["Category"].get<std::string>(), EntryInt(entry, "Count")});
        } else if (data->missionType == MissionString::FindMole) {
            // The three parts add up to one goal: 2, 0 and 3 give a single entry with count 5.
            int count = 0;
            for (const char* part : {"TobboCount", "OxaCount", "PelmyCount"}) count += EntryInt(entry, part);
            data->lstMissionInfo.push_back({entry.at("Category").get<std::string>(), count});
        }
    }
}

// ---- mission summary ------------------------------------------------------------------------------

std::string VXCommon::MissionInfo::GetIcon(MissionString missionType) const {
    switch (missionType) {
        case MissionString::CollectBlock: {
            // Only CollectBlock looks at the category. Text that names no Category is treated as
            // None and, like Max, Random and Popcorn, gives an empty icon name.
            auto c = engine::TryParseEnum<Category>(category);
            switch (c.value_or(Category::None)) {
                case Category::Happiness: return "icon_mission_001";
                case Category::Pink: return "icon_mission_006";
                case Category::Blue: return "icon_mission_007";
                case Category::Brown: return "icon_mission_002";
                case Category::Yellow: return "icon_mission_005";
                case Category::White: return "icon_mission_003";
                case Category::Red: return "icon_mission_004";
                default: return "";
            }
        }
        case MissionString::FindFake: return "icon_mission_012";
        case MissionString::FindMole: return "icon_mission_010";
        case MissionString::MatchLottery: return "icon_mission_011";
        case MissionString::RemoveColorStone: return "icon_mission_013";
        case MissionString::Fishing: return "icon_mission_014";
        case MissionString::MakeSushi: return "icon_mission_009";
        case MissionString::MakeWaffle: return "icon_mission_015";
        case MissionString::RemoveNumber: return "icon_mission_017";
        case MissionString::FindFoot: return "icon_mission_018";
        case MissionString::MakePopcorn: return "icon_mission_020";
        case MissionString::RemoveDice: return "icon_mission_021";
        default: return "";
    }
}

int VXCommon::MissionData::sum() const {
    int total = 0;
    for (const auto& info : lstMissionInfo) total += info.count;
    return total;
}

int VXCommon::MissionData::GetCount(int i) const {
    // The range check precedes the cast, since a negative i would turn into a huge index. Out of
    // range gives 0, so callers may ask for more entries than exist.
    return i >= 0 && i < length() ? lstMissionInfo[static_cast<size_t>(i)].count : 0;
}

std::string VXCommon::MissionData::GetIcon(int i) const {
    return i >= 0 && i < length() ? lstMissionInfo[static_cast<size_t>(i)].GetIcon(missionType) : "";
}

std::string VXCommon::MissionData::GetStartMission() const {
    struct Row {
        MissionString type;
        const char* key;
        bool replace;
    };
    static constexpr Row kRows[] = {
        {MissionString::FindFake, "TEXT_GAME_MISSION_5", true},
        {MissionString::FindMole, "TEXT_GAME_MISSION_7", true},
        {MissionString::MatchLottery, "TEXT_GAME_MISSION_8", true},
        {MissionString::RemoveColorStone, "TEXT_GAME_MISSION_9", true},
        {MissionString::Fishing, "TEXT_GAME_MISSION_11", true},
        {MissionString::MakeSushi, "TEXT_GAME_MISSION_10", true},
        {MissionString::MakeWaffle, "TEXT_GAME_MISSION_12", false},
        {MissionString::RemoveNumber, "TEXT_GAME_MISSION_13", false},
        {MissionString::FindFoot, "TEXT_GAME_MISSION_14", false},
        {MissionString::MakePopcorn, "TEXT_GAME_MISSION_15", false},
        {MissionString::RemoveDice, "TEXT_GAME_MISSION_16", false},
    };
    if (missionType == MissionString::CollectBlock) {
        // One entry other than Happiness takes text 6, everything else text 1, both filled with
        // the total. Pink 20 alone gives text 6 with 20; Pink 20 and Blue 15 give text 1 with 35.
        bool single = length() == 1 && lstMissionInfo[0].category != "Happiness";
        return engine::Format(YUUtils::GetText(single ? "TEXT_GAME_MISSION_6" : "TEXT_GAME_MISSION_1", true), sum());
    }
    // These sentences are returned without a count put in. Kinds with no row, None and
    // ConnectHeartSignal, fall through to the empty string.
    for (const auto& row : kRows)
        if (row.type == missionType) return YUUtils::GetText(row.key, row.replace);
    return "";
}

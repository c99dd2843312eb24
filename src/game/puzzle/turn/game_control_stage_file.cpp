// The stage file: LoadStageData builds the board from a stage object, SaveStageData writes it.
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

#include "engine/core/log.h"
#include "game/puzzle/board/game_ui_control.h"
#include "game/puzzle/cell/cell.h"
#include "game/puzzle/puzzle_hooks.h"
#include "game/puzzle/turn/game_control.h"

namespace game::puzzle {

namespace {

using Json = nlohmann::ordered_json;

// The widest board the editor makes, and a height well past any stage's.
constexpr int kMaxBoardWidth = 11, kMaxBoardHeight = 16;
// The lowest MaxCategory that LoadStageData accepts: 2 throws, 3 passes. ClearRoad later sets the
// colour count without this check.
constexpr int kMinColours = 3;

// Each numeric form ToInt reads ends here as a long double, so the range is checked before the
// cast; converting a floating value that an int cannot hold is undefined behaviour. The key goes
// into the error text so that a bad stage names its field.
int InRange(long double n, const std::string& key) {
    // Written as a negated "inside" test so that NaN, which fails both comparisons, throws as
    // well.
    if (!(n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max()))
        throw std::out_of_range(key + ": out of range");
    return static_cast<int>(n);
}

// Integer keys accept a number or a decimal text, within the range of an int.
int ToInt(const Json& v, const std::string& key) {
    // Must come before the signed test, which is also true for unsigned numbers:
    // 18446744073709551615 read as int64_t would turn into -1 and pass the range check.
    if (v.is_number_unsigned()) return InRange(static_cast<long double>(v.get<uint64_t>()), key);
    if (v.is_number_integer()) return InRange(static_cast<long double>(v.get<int64_t>()), key);
    // The fraction is dropped towards zero before the range check: 7.9 gives 7, -7.9 gives -7, and
    // 2147483647.5 still fits.
    if (v.is_number_float()) return InRange(std::trunc(static_cast<long double>(v.get<double>())), key);
    if (v.is_string()) {
        const std::string s = v.get<std::string>();
        size_t used = 0;
        const long long n = std::stoll(s, &used);
        // stoll stops at the first character that is not part of the number, so the whole text
        // must have been used: "12" uses 2 of 2 and passes, "12px" uses 2 of 4 and throws. A text
        // such as "2.5" is refused too, although the number 2.5 is read as 2. Empty text already
        // throws inside stoll.
        if (used != s.size()) throw std::invalid_argument(key + ": not an integer: " + s);
        return InRange(static_cast<long double>(n), key);
    }
    if (v.is_boolean()) return v.get<bool>() ? 1 : 0;
    // Null, arrays and objects end here, so a key that is present with a null value is an error,
    // not the same as a missing key.
    throw std::invalid_argument(key + ": not an integer");
}

// Numbers count as true when they are not 0. Text is matched against the two spellings of each
// word first and is otherwise read as a number, so "2" is true, "0" is false and "yes" throws from
// stoll.
bool ToBool(const Json& v) {
    if (v.is_boolean()) return v.get<bool>();
    if (v.is_number()) return v.get<double>() != 0;
    if (v.is_string()) {
        const std::string s = v.get<std::string>();
        if (s == "true" || s == "True") return true;
        if (s == "false" || s == "False") return false;
        return std::stoll(s) != 0;
    }
    throw std::invalid_argument("not a boolean");
}

// Calls set with the converted value if the key is present. A missing key leaves the target as it
// stands after the board's Initialize; a present but unreadable value throws.
template <class F>
void IfInt(const Json& d, const char* key, F&& set) {
    if (auto it = d.find(key); it != d.end()) set(ToInt(*it, key));
}

// Takes member names only: get<std::string> throws on a JSON number, unlike MissionType, which
// also accepts numbers.
BombType ReadBombType(const Json& v, const char* key) {
    auto t = ParseBombType(v.get<std::string>());
    if (!t) throw std::invalid_argument(std::string(key) + ": unknown member " + v.get<std::string>());
    return *t;
}

}  // namespace

// Rebuilds the board in a fixed order: old board deleted, size, Initialize, parameters, map, goal
// data, then boundary and goal display. The old board is gone before any value is checked, so a
// caller that catches an exception from here cannot go back to it.
void GameControl::LoadStageData(const Json* dict) {
    auto* b = board();
    // Outside the stage editor the stage's lesson starts (not waited for).
    if (!stageEditorPresent && PuzzleHooks::tutorialEnterGame) PuzzleHooks::tutorialEnterGame();
    // A new play counts its events' blocks from 0; above its first floor a tower run goes on
    // with the floors before (the run reports once, at its end). The board's set-up resets
    // only the count of the one event whose panel it shows.
    if (!(b->stageType == kTowerStage && b->selectedStage > 1)) PuzzleHooks::ResetEventBlockCounts();
    b->DeleteBoard();
    if (!dict) {
        b->Initialize();
    } else if (dict->is_object() && dict->empty()) {
        // An object with no keys is treated as no object: a board of defaults at the current size.
        b->Initialize();
    } else {
        // A value that is not an object also gets here: contains finds nothing in it, so the size
        // becomes 9 x 11, and the at call for MaxCategory then throws.
        const Json& d = *dict;
        // d is const, and operator[] on a const object must not be given a missing key, hence the
        // contains test before each such lookup.
        const int width = d.contains("BoardWidth") ? ToInt(d["BoardWidth"], "BoardWidth") : 9;
        const int height = d.contains("BoardHeight") ? ToInt(d["BoardHeight"], "BoardHeight") : 11;
        // Checked before either size is stored: 11 x 16 passes, 12 x 9 and 0 x 9 throw.
        if (width < 1 || width > kMaxBoardWidth || height < 1 || height > kMaxBoardHeight)
            throw std::out_of_range("a board of " + std::to_string(width) + " x " + std::to_string(height));
        b->BOARD_WIDTH = width;
        b->BOARD_HEIGHT = height;
        // Needs the new size set above, and comes before the optional keys so that the stage's
        // values are written last.
        b->Initialize();
        b->_turnUsedCount = 0;
        // Fewer than three colours fill no board without runs: it would fall and refill forever.
        const int colours = ToInt(d.at("MaxCategory"), "MaxCategory");
        if (colours < kMinColours) throw std::out_of_range("a board of " + std::to_string(colours) + " colours");
        b->SetMaxCategory(colours);
        // Above its first floor the tower takes the moves carried up, also when they are 0.
        const bool carried = b->stageType == kTowerStage && b->selectedStage > 1;
        // The condition groups as (server count > 0 or carried). With a server count of 25 the
        // moves are 25; with 0 on floor 1 they come from the file; with 0 on floor 3 they stay 0.
        // TurnCount is required only when the file is used, since at throws on a missing key.
        const int moves = serverTurnCount > 0 || carried ? serverTurnCount : ToInt(d.at("TurnCount"), "TurnCount");
        b->SetTurnCount(moves);
        // Keeps the starting moves apart from the running count; SaveStageData writes this one.
        b->turnInitCount = moves;
        IfInt(d, "ConLevel1", [&](int v) { b->conLevel1 = v; });
        IfInt(d, "ConLevel2", [&](int v) { b->conLevel2 = v; });
        IfInt(d, "ConLevel3", [&](int v) { b->conLevel3 = v; });
        IfInt(d, "StripeNSRatio", [&](int v) { b->SetStripeNSRatio(v); });
        IfInt(d, "StripeEWRatio", [&](int v) { b->SetStripeEWRatio(v); });
        IfInt(d, "RibbonRatio", [&](int v) { b->SetRibbonRatio(v); });
        IfInt(d, "SpecialRatio", [&](int v) { b->SetSpecialRatio(v); });
        IfInt(d, "SunRatio", [&](int v) { b->sunRatio = v; });
        IfInt(d, "SmallSunRatio", [&](int v) { b->smallSunRatio = v; });
        IfInt(d, "HiddenBlockRatio", [&](int v) { b->hiddenBlockRatio = v; });
        IfInt(d, "FootBlockCount", [&](int v) { b->footBlockCount = v; });
        IfInt(d, "HasFootRatio", [&](int v) { b->hasFootRatio = v; });
        IfInt(d, "DiceBlockCount", [&](int v) { b->diceBlockCount = v; });
        IfInt(d, "DiceRatio", [&](int v) { b->diceRatio = v; });
        IfInt(d, "DiceMax", [&](int v) { b->SetDiceMax(v); });
        IfInt(d, "DiceMin", [&](int v) { b->SetDiceMin(v); });
        IfInt(d, "RandomBoxBlockRatio", [&](int v) { b->randomBoxBlockRatio = v; });
        IfInt(d, "RandomBoxBlockGrade", [&](int v) { b->randomBoxBlockGrade = v; });
        if (auto it = d.find("RandomBoxBlockRatioInfo"); it != d.end()) b->SetRandomBoxBlockData(*it);
        IfInt(d, "BombBlockRatio", [&](int v) { b->SetBombBlockRatio(v); });
        IfInt(d, "BombBlockTimer", [&](int v) { b->bombBlockTimer = v; });
        if (auto it = d.find("BombType"); it != d.end()) b->_bombType = ReadBombType(*it, "BombType");
        // Stays in force when the key is missing, the text is empty or the name is
        // "CollectHappiness".
        MissionType mission = MissionType::CollectBlock;
        if (auto it = d.find("MissionType"); it != d.end()) {
            // A member name, or its number (as text or as a number).
            const std::string name = it->is_number() ? std::to_string(it->get<long long>()) : it->get<std::string>();
            if (!name.empty() && name != "CollectHappiness") {
                auto m = ParseMissionType(name);
                // The name is not empty here, so npos means digits only. "-1" contains another
                // character, leaves m unset and throws below.
                if (!m && name.find_first_not_of("0123456789") == std::string::npos)
                    m = static_cast<MissionType>(std::stoll(name));
                if (!m) throw std::invalid_argument("MissionType: unknown member " + name);
                mission = *m;
            }
        }
        // The board gets the address of this controller's own member, so the controller must
        // outlive the board's use of it.
        b->_missionControl = &missionControl;
        b->SetMissionType(mission);
        if (auto it = d.find("TwoTurnRoller"); it != d.end()) b->twoTurnRoller = ToBool(*it);
        if (auto it = d.find("ThreeTurnRoller"); it != d.end()) b->threeTurnRoller = ToBool(*it);
        IfInt(d, "StarBlockRatio", [&](int v) { b->starBlockRatio = v; });
        if (auto it = d.find("StarType"); it != d.end()) b->starType = ReadBombType(*it, "StarType");
        IfInt(d, "FakeBlockRatio", [&](int v) { b->fakeBlockRatio = v; });
        IfInt(d, "BubbleRatio", [&](int v) { b->bubbleRatio = v; });
        IfInt(d, "MaxMoleCount", [&](int v) { b->SetMaxMoleCount(v); });
        IfInt(d, "MinMoleCount", [&](int v) { b->SetMinMoleCount(v); });
        IfInt(d, "ShowMoleTurn", [&](int v) { b->_showMoleTurn = v; });
        IfInt(d, "HideMoleTurn", [&](int v) { b->_hideMoleTurn = v; });
        IfInt(d, "MatchingCount", [&](int v) { b->_lotteryMatchingCount = v; });
        IfInt(d, "UnmatchingCount", [&](int v) { b->_lotteryUnmatchingCount = v; });
        IfInt(d, "FishCountPerFishHole", [&](int v) { b->fishCount = v; });
        // These three are assigned on each load that reads stage data, falling back to false, 3
        // and 3, while the IfInt keys leave their field alone when missing.
        b->fishSkipWaiting = d.contains("FishSkipWaiting") && ToBool(d["FishSkipWaiting"]);
        b->fishMissMin = d.contains("FishMissMin") ? ToInt(d["FishMissMin"], "FishMissMin") : 3;
        b->fishMissMax = d.contains("FishMissMax") ? ToInt(d["FishMissMax"], "FishMissMax") : 3;
        // The map comes after every parameter its gimmicks read when equipped (fish per hole,
        // skip-waiting) and before the goal data, which may count the board.
        if (auto it = d.find("MapData"); it != d.end()) b->SetMapData(*it);
        // Called even without the key, with an empty object in its place.
        missionControl.SetMissionData(d.contains("MissionData") ? d["MissionData"] : Json::object());
        if (auto it = d.find("BlockCreator"); it != d.end()) b->SetBlockCreatorData(*it);
        // A null pointer stands for a stage without gift boxes. Otherwise the pointer leads into
        // the caller's dict and is valid only as long as that object is.
        b->SetGiftBoxData(d.contains("GiftBox") ? &d["GiftBox"] : nullptr);
        // A server list of one or two values would be read past its end: keep the file's levels.
        if (serverStarLevels.size() >= 3) {
            // Replaces the ConLevel values read from the file; entries after the third are
            // ignored. It has to happen before happiness.Initialize below reads the levels.
            b->conLevel1 = serverStarLevels[0];
            b->conLevel2 = serverStarLevels[1];
            b->conLevel3 = serverStarLevels[2];
        }
    }
    b->UpdateBoundary();
    missionControl.ShowMission();
    happiness.Initialize({b->conLevel1, b->conLevel2, b->conLevel3}, b->stageType);
}

// Writes the keys LoadStageData reads. The JSON type keeps insertion order, so the order of these
// lines is the order of keys in the result; loading looks keys up by name and does not depend on
// it.
Json GameControl::SaveStageData() {
    auto* b = board();
    Json d;
    d["BoardWidth"] = b->BOARD_WIDTH;
    d["BoardHeight"] = b->BOARD_HEIGHT;
    d["MaxCategory"] = b->maxCategory();
    // The starting moves, not those left, so saving in mid-play does not shrink the stage. If the
    // server set the count at loading, that count is written.
    d["TurnCount"] = b->turnInitCount;
    d["ConLevel1"] = b->conLevel1;
    d["ConLevel2"] = b->conLevel2;
    d["ConLevel3"] = b->conLevel3;
    d["StripeNSRatio"] = b->stripeNSRatio;
    d["StripeEWRatio"] = b->stripeEWRatio;
    d["RibbonRatio"] = b->ribbonRatio;
    d["SpecialRatio"] = b->specialRatio;
    d["SunRatio"] = b->sunRatio;
    d["SmallSunRatio"] = b->smallSunRatio;
    d["HiddenBlockRatio"] = b->hiddenBlockRatio;
    d["FootBlockCount"] = b->footBlockCount;
    d["HasFootRatio"] = b->hasFootRatio;
    d["DiceBlockCount"] = b->diceBlockCount;
    d["DiceRatio"] = b->diceRatio;
    d["DiceMax"] = b->diceMax;
    d["DiceMin"] = b->diceMin;
    d["RandomBoxBlockRatio"] = b->randomBoxBlockRatio;
    d["RandomBoxBlockGrade"] = b->randomBoxBlockGrade;
    if (!b->dicRandomBoxInfo.Empty()) d["RandomBoxBlockRatioInfo"] = b->GetRandomBoxBlockData();
    d["BombBlockRatio"] = b->bombBlockRatio;
    d["BombBlockTimer"] = b->bombBlockTimer;
    // Written as a name because ReadBombType accepts nothing else; StarType below follows the same
    // rule.
    d["BombType"] = std::string(Name(b->bombType()));
    engine::Log::Debug("MissionType : {}", Name(b->missionType()));
    d["MissionType"] = std::string(Name(b->missionType()));
    d["MissionData"] = missionControl.GetMissionData();
    d["MapData"] = b->GetMapData();
    d["TwoTurnRoller"] = b->twoTurnRoller;
    d["ThreeTurnRoller"] = b->threeTurnRoller;
    d["StarBlockRatio"] = b->starBlockRatio;
    d["StarType"] = std::string(Name(b->starType));
    d["FakeBlockRatio"] = b->fakeBlockRatio;
    d["BubbleRatio"] = b->bubbleRatio;
    d["MaxMoleCount"] = b->maxMoleCount();
    d["MinMoleCount"] = b->minMoleCount();
    d["ShowMoleTurn"] = b->showMoleTurn();
    d["HideMoleTurn"] = b->hideMoleTurn();
    d["MatchingCount"] = b->lotteryMatchingCount();
    d["UnmatchingCount"] = b->lotteryUnmatchingCount();
    d["FishCountPerFishHole"] = b->fishCount;
    d["FishSkipWaiting"] = b->fishSkipWaiting;
    d["FishMissMin"] = b->fishMissMin;
    d["FishMissMax"] = b->fishMissMax;
    // An empty table is left out, so loading skips SetBlockCreatorData; a missing GiftBox reaches
    // the board as a null pointer.
    if (!b->dicCreatorInfo.Empty()) d["BlockCreator"] = b->GetBlockCreatorData();
    if (!b->dicGiftBoxInfo.Empty()) d["GiftBox"] = b->GetGiftBoxData();
    // LoadStageData does not read this key.
    d["MinVersion"] = b->GetMinVersion();
    // The round trip through text returns what a reader of the written file would get; for
    // example, an int of 9 comes back as an unsigned number. dump throws if a string is not valid
    // UTF-8.
    return Json::parse(d.dump());
}

}  // namespace game::puzzle

/*
 * Checks how gimmick and goal records survive the trip from stage JSON to the board and back. The
 * parameterized test puts one record on a cell, loads the stage, compares what the tile writes
 * out, then saves and loads again. A second group feeds malformed records and expects the load to
 * throw. The goal tests load a whole stage and then question MissionControl::instance, so that is
 * read only after LoadStage. Json is the ordered kind, so the order of keys counts when two
 * objects are compared.
 */
#include "game/puzzle/goals/mission_control.h"
#include "gimmick_fixture.h"

using P = gp::TileProperty;
using Json = nlohmann::ordered_json;

namespace {
struct RecordCase {
    // Also becomes the test's suffix, so it must be unique within the list and hold only letters,
    // digits and underscores.
    const char* name;
    // The state decides which gimmicks the cell accepts: the "Passage" case gives Stone, Dust,
    // Jelly and Wall and gets only the Wall back.
    const char* state;  // of cell (1,0)
    Json read;          // the cell's list in the file
    Json written;       // what the cell writes back
};

Json J(const char* text) { return Json::parse(text); }
}  // namespace

class Records : public GimmickTest, public ::testing::WithParamInterface<RecordCase> {};

TEST_P(Records, ReadThenWritten) {
    const RecordCase& c = GetParam();
    Json stage = Stage({"p b w", "b w p", "w p b"});
    // Cells are stored column by column, x * height + y, so (1,0) is at index 4 here.
    Json& cell = stage["MapData"][1 * 4 + 0];
    cell["State"] = c.state;
    cell.erase("Block");
    cell["TileFeature"] = c.read;
    control->LoadStageData(&stage);
    // Compares the whole list, so a dropped entry, a filled-in default and the order of entries
    // are all checked.
    EXPECT_EQ(TileAt({1, 0})->GetTileData()["TileFeature"], c.written) << c.name;
    // What was written reads back the same.
    Json again = control->SaveStageData();
    // The second load must accept the normalized form as it stands: a bare Wormhole is written
    // with Index -1, and that explicit -1 has to come back as -1, not be refused.
    control->LoadStageData(&again);
    EXPECT_EQ(TileAt({1, 0})->GetTileData()["TileFeature"], c.written) << c.name;
}

// Each case pairs a loose record with its normalized form. Jelly 2.5 becomes 2, the even
// neighbour; Type "1" becomes "Out"; a repeated "North" and a "None" vanish from a wall. Creator
// ratios are lenient: "lots" gives 0, 20000 is held to 10000, and 4294967298, which is 2^32 + 2,
// gives 0 instead of wrapping to 2. When gimmicks exclude each other the kinds matter, not just
// the order: a later Chimney replaces a Jelly, while a later Jelly is refused by a Stone.
INSTANTIATE_TEST_SUITE_P(
    Gimmicks, Records,
    ::testing::Values(
        RecordCase{"SandIsJelly", "Normal", J(R"([{"Property": "Sand", "Durability": 2}])"),
                   J(R"([{"Property": "Jelly", "Durability": 2}])")},
        RecordCase{"StrictNumbersWithAFraction", "Normal",
                   J(R"([{"Property": "Stone", "Durability": 2.0}, {"Property": "Chain"}])"),
                   J(R"([{"Property": "Stone", "Durability": 2}, {"Property": "Chain"}])")},
        RecordCase{"StrictHalvesGoToTheEvenNumber", "Normal", J(R"([{"Property": "Jelly", "Durability": 2.5}])"),
                   J(R"([{"Property": "Jelly", "Durability": 2}])")},
        RecordCase{"StoneAndChain", "Normal", J(R"([{"Property": "Stone", "Durability": 7}, {"Property": "Chain"}])"),
                   J(R"([{"Property": "Stone", "Durability": 7}, {"Property": "Chain"}])")},
        RecordCase{"WormholeDefaults", "Enterance", J(R"([{"Property": "Wormhole"}])"),
                   J(R"([{"Property": "Wormhole", "Type": "In", "Index": -1}])")},
        RecordCase{"NumbersParseToo", "Exit", J(R"([{"Property": "Wormhole", "Type": "1", "Index": "2"}])"),
                   J(R"([{"Property": "Wormhole", "Type": "Out", "Index": 2}])")},
        RecordCase{"WallSides", "Normal",
                   J(R"([{"Property": "Wall", "DirectionList": [{"Direction": "North"}, {"Direction": "None"},
                         {"Direction": "North"}, {"Direction": "West"}]}])"),
                   J(R"([{"Property": "Wall", "DirectionList": [{"Direction": "North"}, {"Direction": "West"}]}])")},
        RecordCase{"EmptyWall", "Normal", J(R"([{"Property": "Wall", "DirectionList": []}])"),
                   J(R"([{"Property": "Wall", "DirectionList": []}])")},
        RecordCase{"CreatorRatios", "Normal",
                   J(R"([{"Property": "BlockCreator", "Type": "StripeNS", "Material": "lots", "Fake": 20000,
                         "Bubble": 4294967298}])"),
                   J(R"([{"Property": "BlockCreator", "Type": "StripeNS", "Material": 0, "Fake": 10000,
                          "Bubble": 0}])")},
        RecordCase{"LotteryDefaults", "Normal", J(R"([{"Property": "Lottery"}])"),
                   J(R"([{"Property": "Lottery", "Group": 0, "BG": "East", "Color": "Yellow"}])")},
        RecordCase{"HeartSignalKeepsThree", "Normal", J(R"([{"Property": "HeartSignal"}])"),
                   J(R"([{"Property": "HeartSignal", "Durability": 3}])")},
        RecordCase{"HeartGimmicks", "Normal",
                   J(R"([{"Property": "LonelyFriends", "Category": "Blue"}, {"Property": "HeartTile"},
                         {"Property": "ConnectHeartTile"}])"),
                   J(R"([{"Property": "LonelyFriends", "Category": "Blue"}, {"Property": "HeartTile"},
                         {"Property": "ConnectHeartTile"}])")},
        RecordCase{"ChimneyTakesTheJellysPlace", "Normal",
                   J(R"([{"Property": "Jelly", "Durability": 1}, {"Property": "Chimney", "Durability": 3}])"),
                   J(R"([{"Property": "Chimney", "Durability": 3}])")},
        RecordCase{"NoJellyOnAStone", "Normal",
                   J(R"([{"Property": "Stone", "Durability": 1}, {"Property": "Jelly", "Durability": 1}])"),
                   J(R"([{"Property": "Stone", "Durability": 1}])")},
        RecordCase{"NamesOfNoGimmickAreIgnored", "Normal", J(R"([{"Property": "Hint"}, {"Property": "Trap"}])"),
                   J("[]")},
        RecordCase{"NotNormalTakesOnlyWallsCreatorsAndHoles", "Passage",
                   J(R"([{"Property": "Stone", "Durability": 2}, {"Property": "Dust"}, {"Property": "Jelly",
                         "Durability": 2}, {"Property": "Wall", "DirectionList": [{"Direction": "West"}]}])"),
                   J(R"([{"Property": "Wall", "DirectionList": [{"Direction": "West"}]}])")}),
    [](const auto& info) { return std::string(info.param.name); });

// Strict fields throw where creator ratios fall back to 0: a missing Property, Durability or
// creator Type, an unknown direction or wormhole type, and numbers too big for 32 bits. The text
// "2.0" fails although the number 2.0 loads, and although a wormhole's Index may be the text "2".
TEST_F(GimmickTest, BadRecordsFailTheLoad) {
    for (const char* bad :
         {R"([{"Durability": 2}])", R"([{"Property": "Stone"}])", R"([{"Property": "Stone", "Durability": "two"}])",
          R"([{"Property": "Stone", "Durability": 4294967298}])", R"([{"Property": "Stone", "Durability": 1e12}])",
          R"([{"Property": "Stone", "Durability": "2.0"}])",
          R"([{"Property": "Wall", "DirectionList": [{"Direction": "Up"}]}])", R"([{"Property": "BlockCreator"}])",
          R"([{"Property": "Wormhole", "Type": "Sideways"}])"}) {
        // Built anew for each record, so a failed load leaves nothing behind in the next one's
        // input.
        Json stage = Stage({"p b w", "b w p", "w p b"});
        stage["MapData"][0]["TileFeature"] = Json::parse(bad);
        // Accepts any exception type; only the failure itself is fixed here.
        EXPECT_ANY_THROW(control->LoadStageData(&stage)) << bad;
    }
}

// A goal written back follows the board it stands on (the stage editor saves edited boards):
// what the board holds, under the goal's own category, whatever the loaded record said.
TEST_F(GimmickTest, GoalRecordsAreWrittenFromTheBoard) {
    struct Case {
        const char* type;
        Features features;
        // Written over the stage after it is built, so a key given here wins over one that is
        // already there.
        Json stageKeys;  // top-level stage values
        Json blocks;     // {"x,y": block record}
        Json written;    // the first entry written
    };
    // The two sides add up: 2 + 1 is the Count of 3 that the RemoveColorStone case expects from
    // this single stone.
    const Json stone = {{"Property", "ColorStone"}, {"CategoryLHS", "Pink"}, {"CategoryRHS", "Blue"},
                        {"DurabilityLHS", 2},       {"DurabilityRHS", 1},    {"Rotation", "Roatation_0"}};
    // The expected counts come from three sources. Some count cells: two friends or two waffles
    // give 2. Some add up what cells hold: "2;4" is two numbers and "1" is one, giving 3. Others
    // use stage values: one hole times 3 fish is 3, while FootBlockCount 4 and DiceBlockCount 5
    // are taken as they are.
    const Case cases[] = {
        {"Fishing",
         {{{2, 0}, {{"Property", "FishingHole"}}}},
         {{"FishCountPerFishHole", 3}},
         Json::object(),
         {{"Category", "FishingHole"}, {"Count", 3}}},
        {"ConnectHeartSignal",
         {{{0, 0}, {{"Property", "LonelyFriends"}, {"Category", "Blue"}}},
          {{4, 0}, {{"Property", "LonelyFriends"}, {"Category", "Pink"}}}},
         Json::object(),
         Json::object(),
         {{"Category", "LonelyFriends"}, {"Count", 2}}},
        {"MakeWaffle",
         {{{0, 1}, {{"Property", "Waffle"}, {"State", "Empty"}}},
          {{2, 1}, {{"Property", "Waffle"}, {"State", "Empty"}}}},
         Json::object(),
         Json::object(),
         {{"Category", "Waffle"}, {"Count", 2}}},
        {"RemoveNumber",
         {},
         Json::object(),
         {{"0,0", {{"Category", "Random"}, {"Feature", "Number"}, {"BlockNumber", "2;4"}}},
          {"4,1", {{"Category", "Random"}, {"Feature", "Number"}, {"BlockNumber", "1"}}}},
         {{"Category", "None"}, {"Count", 3}}},
        {"FindFoot", {}, {{"FootBlockCount", 4}}, Json::object(), {{"Category", "None"}, {"Count", 4}}},
        {"RemoveDice",
         {},
         {{"DiceBlockCount", 5}, {"DiceMin", 1}, {"DiceMax", 6}},
         Json::object(),
         {{"Category", "None"}, {"Count", 5}}},
        {"RemoveColorStone",
         {{{2, 0}, stone}},
         Json::object(),
         Json::object(),
         {{"Category", "ColorStone"}, {"Count", 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        Json stage =
            WithFeatures(Stage({". . . . .", ". . . . .", "n y p y b", "p p y n b", "b n y n p"}, 30, 5), c.features);
        stage["MissionType"] = c.type;
        // Wrong on purpose in both fields: no case expects "None" with 99, so a goal that merely
        // echoed its loaded record would fail.
        stage["MissionData"] = {{"MissionList", {{{"Category", "None"}, {"Count", 99}}}}};
        for (auto& [key, value] : c.stageKeys.items()) stage[key] = value;
        // The key is read by character, x at position 0 and y at position 2, so each coordinate
        // must be a single digit. With a BoardHeight of 5, "4,1" lands at 4 * 5 + 1 = 21.
        for (auto& [at, block] : c.blocks.items())
            stage["MapData"][(at[0] - '0') * stage["BoardHeight"].get<int>() + (at[2] - '0')]["Block"] = block;
        LoadStage(stage);
        const Json written = gp::MissionControl::instance->GetMissionData();
        EXPECT_EQ(written["MissionCount"], 1);
        EXPECT_EQ(written["MissionList"][0], c.written);
    }
}

// The colour-stone goal can be met only while the board holds stone to wear down.
TEST_F(GimmickTest, AColourStoneGoalWithoutStonesOnTheBoardCannotBeMet) {
    Json stage = Stage({". . . . .", "n y p y b", "p p y n b", "b n y n p"}, 30, 5);
    stage["MissionType"] = "RemoveColorStone";
    // The record asks for 3, but no cell is given a ColorStone, so a goal that trusted the record
    // alone would pass the check.
    stage["MissionData"] = {{"MissionList", {{{"Category", "None"}, {"Count", 3}}}}};
    LoadStage(stage);
    EXPECT_FALSE(gp::MissionControl::instance->CheckMissionData());
}

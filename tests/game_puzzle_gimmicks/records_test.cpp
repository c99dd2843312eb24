#include "gimmick_fixture.h"

using P = gp::TileProperty;
using Json = nlohmann::ordered_json;

namespace {
struct RecordCase {
    const char* name;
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
    Json& cell = stage["MapData"][1 * 4 + 0];
    cell["State"] = c.state;
    cell.erase("Block");
    cell["TileFeature"] = c.read;
    control->LoadStageData(&stage);
    EXPECT_EQ(TileAt({1, 0})->GetTileData()["TileFeature"], c.written) << c.name;
    // What was written reads back the same.
    Json again = control->SaveStageData();
    control->LoadStageData(&again);
    EXPECT_EQ(TileAt({1, 0})->GetTileData()["TileFeature"], c.written) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Gimmicks, Records,
    ::testing::Values(
        RecordCase{"SandIsJelly", "Normal", J(R"([{"Property": "Sand", "Durability": 2}])"),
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
                   J(R"([{"Property": "BlockCreator", "Type": "StripeNS", "Material": "lots", "Fake": 20000}])"),
                   J(R"([{"Property": "BlockCreator", "Type": "StripeNS", "Material": 0, "Fake": 10000,
                          "Bubble": 0}])")},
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

TEST_F(GimmickTest, BadRecordsFailTheLoad) {
    for (const char* bad :
         {R"([{"Durability": 2}])", R"([{"Property": "Stone"}])", R"([{"Property": "Stone", "Durability": "two"}])",
          R"([{"Property": "Wall", "DirectionList": [{"Direction": "Up"}]}])", R"([{"Property": "BlockCreator"}])",
          R"([{"Property": "Wormhole", "Type": "Sideways"}])"}) {
        Json stage = Stage({"p b w", "b w p", "w p b"});
        stage["MapData"][0]["TileFeature"] = Json::parse(bad);
        EXPECT_ANY_THROW(control->LoadStageData(&stage)) << bad;
    }
}

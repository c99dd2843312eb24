// The campaign: the hand-made grids and the list that reuses them, expanded as the packer
// expands them; and the changes the list makes, on small drawn grids.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <utility>

#include <nlohmann/json.hpp>

#include "packer/core/steps.h"

namespace {

using Json = nlohmann::ordered_json;
namespace fs = std::filesystem;

std::string Read(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct Assets {
    std::vector<packer::Source> grids;
    packer::Source list;
    std::vector<const packer::Source*> Pointers() const {
        std::vector<const packer::Source*> out;
        for (const auto& g : grids) out.push_back(&g);
        return out;
    }
};

const Assets& Real() {
    static Assets assets = [] {
        Assets a;
        for (const auto& item : fs::directory_iterator(MABREL_STAGES_DIR))
            if (item.path().extension() == ".grid")
                a.grids.push_back({"stages/" + item.path().filename().string(), Read(item.path())});
        a.list = {"stages/campaign.list", Read(fs::path(MABREL_STAGES_DIR) / "campaign.list")};
        return a;
    }();
    return assets;
}

const char* kSmall = R"(MaxCategory 4
TurnCount 20
MissionType CollectBlock
MissionData {"MissionList": [{"Category": "Pink", "Count": 10}]}
key E Enterance
key . Normal Random
key p Normal Pink
key w Normal Random features=[{"Property":"Wall","DirectionList":[{"Direction":"West"}]}]
grid
E E E E E
. w . . .
p . . . .
end
)";

Json Cell(const Json& stage, int x, int y) {
    for (const Json& cell : stage["MapData"])
        if (cell["X"] == x && cell["Y"] == y) return cell;
    return Json();
}

bool HasWestWall(const Json& cell) {
    for (const Json& f : cell["TileFeature"])
        if (f["Property"] == "Wall")
            for (const Json& d : f["DirectionList"])
                if (d["Direction"] == "West") return true;
    return false;
}

packer::Outputs Expand(const std::string& list, const std::string& grid = kSmall) {
    packer::Source layout{"stages/mapfile_normal_1.grid", grid};
    return packer::ExpandCampaign({"stages/campaign.list", list}, {&layout});
}

Json StageOf(const packer::Outputs& out, const std::string& name) {
    const auto& bytes = out.at(name);
    return Json::parse(std::string(bytes.begin(), bytes.end()));
}

}  // namespace

// The lessons of stages 6, 7 and 10 raise the cells they name above the darkening to show
// fake blocks sweating (stage 10's is the block that won't budge, for the hammer), and stage
// 101's lifts out five cells to pop together: on those boards the named cells, and only they,
// carry what the lesson is about (a fake block, or jelly under the block).
TEST(Campaign, TheLessonsThatLiftCellsOutShowTheBoardsMarkedCells) {
    const struct {
        const char* grid;
        const char* mark;
        std::set<std::pair<int, int>> cells;
    } lessons[] = {
        {"mapfile_normal_6", "Fake", {{3, 6}, {6, 6}}},
        {"mapfile_normal_7", "Fake", {{1, 6}, {3, 7}, {3, 4}, {6, 6}}},
        {"mapfile_normal_10", "Fake", {{7, 6}}},
        {"mapfile_normal_101", "Jelly", {{4, 7}, {2, 5}, {4, 5}, {6, 5}, {4, 3}}},
    };
    for (const auto& lesson : lessons) {
        const std::string name = std::string(lesson.grid) + ".grid";
        const Json stage =
            Json::parse(packer::ExpandStageGrid({"stages/" + name, Read(fs::path(MABREL_STAGES_DIR) / name)}))["Stage"];
        std::set<std::pair<int, int>> marked;
        for (const Json& cell : stage["MapData"]) {
            bool mark = false;
            if (const Json block = cell.value("Block", Json()); block.is_object())
                mark = block.value("Feature", "") == lesson.mark;
            for (const Json& f : cell.value("TileFeature", Json::array()))
                mark |= f.value("Property", "") == lesson.mark;
            if (mark) marked.insert({cell["X"].get<int>(), cell["Y"].get<int>()});
        }
        EXPECT_EQ(marked, lesson.cells) << lesson.grid;
    }
}

// Every number of every kind is a stage that loads, of at most 11 rows, whose goal colours
// the board can draw; and the count files say how many there are.
TEST(Campaign, EveryNumberOfEveryKindIsAPlayableStage) {
    const packer::Outputs out = packer::ExpandCampaign(Real().list, Real().Pointers());
    const auto& count = out.at("mapinfo_normal.bytes");
    ASSERT_EQ(count.size(), 4u);
    EXPECT_EQ(count[0] | count[1] << 8 | count[2] << 16 | count[3] << 24, 2650);
    EXPECT_TRUE(out.contains("mapinfo_bingo.bytes"));
    EXPECT_TRUE(out.contains("mapinfo_successvictory.bytes"));
    EXPECT_FALSE(out.contains("mapfile_normal_62.txt"));  // a hand-made stage keeps its own file
    int normal = 0;
    for (const auto& [name, bytes] : out) {
        if (!name.ends_with(".txt")) continue;
        normal += name.starts_with("mapfile_normal_");
        const Json file = Json::parse(std::string(bytes.begin(), bytes.end()));
        const Json& stage = file["Stage"];
        ASSERT_LE(stage["BoardHeight"].get<int>(), 11) << name;
        ASSERT_GE(stage["TurnCount"].get<int>(), 5) << name;
        const int drawn = stage["MaxCategory"];
        static const std::vector<std::string> order = {"Happiness", "Pink", "Blue", "Brown", "Yellow", "White"};
        for (const Json& goal : stage["MissionData"]["MissionList"]) {
            auto at = std::find(order.begin(), order.end(), goal["Category"].get<std::string>());
            ASSERT_LT(at - order.begin(), drawn) << name << " wants " << goal["Category"];
        }
    }
    // Every number the hand-made grids do not take comes from the list.
    int handMade = 0;
    for (const auto& item : fs::directory_iterator(MABREL_STAGES_DIR)) {
        const std::string file = item.path().filename().string();
        handMade += file.starts_with("mapfile_normal_") && file.ends_with(".grid");
    }
    EXPECT_EQ(normal + handMade, 2650);
    // At least 60 layouts drawn by hand, each its own board.
    std::set<std::string> boards;
    for (const auto& g : Real().grids) boards.insert(g.text.substr(g.text.find("\ngrid")));
    EXPECT_GE(boards.size(), 60u);
}

TEST(Campaign, TheListTurnsColoursScalesGoalsAndMirrors) {
    const packer::Outputs out =
        Expand("kind mapfile_normal_ MapInfo_Normal 3\n2-3 1-1 shift=1 moves=-4 goal=+50% mirror\n");
    EXPECT_FALSE(out.contains("mapfile_normal_1.txt"));
    const Json stage = StageOf(out, "mapfile_normal_2.txt")["Stage"];
    EXPECT_EQ(stage["TurnCount"], 16);
    EXPECT_EQ(stage["MissionData"]["MissionList"][0]["Category"], "Blue");
    EXPECT_EQ(stage["MissionData"]["MissionList"][0]["Count"], 15);
    // The pink block at (0, 0) is now a blue one at (4, 0).
    EXPECT_EQ(Cell(stage, 4, 0)["Block"]["Category"], "Blue");
    EXPECT_EQ(Cell(stage, 0, 0)["Block"]["Category"], "Random");
    // The wall between (0, 1) and (1, 1) now parts (3, 1) from (4, 1): the west side of (4, 1).
    EXPECT_TRUE(HasWestWall(Cell(stage, 4, 1)));
    EXPECT_FALSE(HasWestWall(Cell(stage, 3, 1)));
    // Cells stay listed column by column, bottom up.
    EXPECT_EQ(stage["MapData"][0]["X"], 0);
    EXPECT_EQ(stage["MapData"][1]["Y"], 1);
    // Colours turn among the drawn plain colours only: Yellow is past MaxCategory 4.
    const Json turned =
        StageOf(Expand("kind mapfile_normal_ MapInfo_Normal 2\n2-2 1-1 shift=2\n"), "mapfile_normal_2.txt")["Stage"];
    EXPECT_EQ(turned["MissionData"]["MissionList"][0]["Category"], "Brown");
    const Json round =
        StageOf(Expand("kind mapfile_normal_ MapInfo_Normal 2\n2-2 1-1 shift=3\n"), "mapfile_normal_2.txt")["Stage"];
    EXPECT_EQ(round["MissionData"]["MissionList"][0]["Category"], "Pink");
}

TEST(Campaign, BadListsAndImpossibleGoalsAreRefusedWithTheirPlace) {
    struct Case {
        std::string list, says;
    } cases[] = {
        {"2-3 1-1\n", "before any \"kind\""},
        {"kind mapfile_normal_ MapInfo_Normal 3\n2-3 1-5\n", "no layout mapfile_normal_2.grid"},
        {"kind mapfile_normal_ MapInfo_Normal 3\n2-4 1-1\n", "past the kind's count"},
        {"kind mapfile_normal_ MapInfo_Normal 3\n2-2 1-1\n", "mapfile_normal_3 has neither"},
        {"kind mapfile_normal_ MapInfo_Normal 3\n2-3 1-1 spin\n", "unknown change"},
    };
    for (const Case& c : cases) {
        try {
            Expand(c.list);
            ADD_FAILURE() << c.list;
        } catch (const packer::PackError& e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("campaign.list"), std::string::npos) << e.what();
        }
    }
    // A goal colour the board never draws nor places: the stage is named with the reason.
    std::string impossible = kSmall;
    impossible.replace(impossible.find("\"Pink\", \"Count\""), 6, "\"Red\"");
    try {
        packer::ExpandStageGrid({"stages/mapfile_normal_7.grid", impossible});
        ADD_FAILURE() << "accepted";
    } catch (const packer::PackError& e) {
        EXPECT_NE(std::string(e.what()).find("mapfile_normal_7"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("wants Red"), std::string::npos) << e.what();
    }
    // Placed on the board, the same colour is fine.
    std::string placed = impossible;
    placed.replace(placed.find("Normal Pink"), 11, "Normal Red");
    EXPECT_NO_THROW(packer::ExpandStageGrid({"stages/mapfile_normal_7.grid", placed}));
}

namespace {

// The gimmick families a stage holds: the tile gimmicks, the placed blocks' kinds and the
// bubbles. Parts of one gimmick (a strip and its covers, a track and its switches) are one.
std::set<std::string> Families(const Json& stage) {
    static const std::map<std::string, std::string> kFamily = {
        {"LotteryCover", "Lottery"},         {"SquareColorStone", "ColorStone"},
        {"LonelyFriends", "HeartSignal"},    {"HeartTile", "HeartSignal"},
        {"ConnectHeartTile", "HeartSignal"}, {"Switch", "Rail"},
        {"Popcorn", "PopcornPot"},           {"SubPinwheel", "Pinwheel"},
        {"SubJewelBox", "JewelBox"},         {"Sand", "Jelly"}};
    // Specials are the board's own blocks, taught by play, not gimmicks.
    static const std::set<std::string> kNotGimmicks = {"None", "StripeNS", "StripeEW", "Ribbon", "Special"};
    std::set<std::string> out;
    auto add = [&](const std::string& name) {
        if (kNotGimmicks.contains(name)) return;
        auto it = kFamily.find(name);
        out.insert(it == kFamily.end() ? name : it->second);
    };
    for (const Json& cell : stage["MapData"]) {
        for (const Json& f : cell.value("TileFeature", Json::array())) add(f["Property"].get<std::string>());
        const Json block = cell.value("Block", Json());
        if (!block.is_object()) continue;
        if (block.contains("Feature")) add(block["Feature"].get<std::string>());
        if (block.value("Bubbled", false)) add("Bubble");
    }
    if (stage.value("BubbleRatio", 0) > 0) add("Bubble");
    return out;
}

}  // namespace

// Each gimmick of the game is in the campaign: one with a lesson first where its lesson is,
// the others one at a time within the first hundred stages; and every goal is played.
TEST(Campaign, GimmicksComeInOneAtATimeAndLessonsMeetTheirOwn) {
    std::map<int, Json> stages;
    for (const auto& grid : Real().grids) {
        const std::string& name = grid.path;
        if (name.find("mapfile_normal_") == std::string::npos) continue;
        const int n = std::stoi(name.substr(name.rfind('_') + 1));
        Json file = Json::parse(packer::ExpandStageGrid(grid));
        stages[n] = file.contains("Stage") ? file["Stage"] : file;
    }
    const packer::Outputs out = packer::ExpandCampaign(Real().list, Real().Pointers());
    for (const auto& [name, bytes] : out)
        if (name.starts_with("mapfile_normal_") && name.ends_with(".txt"))
            stages[std::stoi(name.substr(15))] = StageOf(out, name)["Stage"];

    std::map<std::string, int> first;
    std::set<std::string> goals;
    for (const auto& [n, stage] : stages) {
        goals.insert(stage["MissionType"].get<std::string>());
        int fresh = 0;
        for (const std::string& family : Families(stage))
            if (first.emplace(family, n).second) ++fresh;
        EXPECT_LE(fresh, 1) << "stage " << n << " brings in more than one gimmick";
    }
    const std::map<std::string, int> kLessons = {
        {"Fake", 6}, {"FishingHole", 151}, {"Foot", 1371}, {"Dice", 2151}, {"JewelBox", 2641}};
    for (const char* family :
         {"Stone",    "Chain",     "Jelly",       "Wall", "Dust",        "Chimney", "Wormhole",   "BlockCreator",
          "Mole",     "Lottery",   "ColorStone",  "Rail", "HeartSignal", "Waffle",  "GiftBox",    "Paper",
          "Pinwheel", "RandomBox", "Star",        "Bomb", "Sushi",       "Number",  "PopcornPot", "Cooler",
          "Bubble",   "Fake",      "FishingHole", "Foot", "Dice",        "JewelBox"}) {
        SCOPED_TRACE(family);
        ASSERT_TRUE(first.contains(family)) << "no stage has it";
        if (auto lesson = kLessons.find(family); lesson != kLessons.end())
            EXPECT_EQ(first[family], lesson->second) << "it must first come at its lesson";
        else
            EXPECT_LE(first[family], 100);
    }
    for (const char* goal :
         {"CollectBlock", "RemoveColorStone", "FindFake", "FindMole", "MatchLottery", "Fishing", "MakeSushi",
          "ConnectHeartSignal", "MakeWaffle", "RemoveNumber", "FindFoot", "MakePopcorn", "RemoveDice"})
        EXPECT_TRUE(goals.contains(goal)) << goal;
}

// The forced swap of a lesson makes the very match its words ask for, whatever the board
// draws around it: a drawn cell of the same colour next to the run would make four where the
// lesson says three (a sweep that can end the stage under the lesson), or five where it says
// four. What the board draws there follows the frames the earlier stages' falls took. The
// chain lesson (stage 21) names no length: its swap has only to reach the chained pair, so a
// drawn cell may lengthen its run.
TEST(Campaign, ALessonsForcedSwapMakesTheMatchItAsksForWhateverTheBoardDraws) {
    struct Lesson {
        int stage, ax, ay, bx, by;
        std::string colour;
        int length;
        bool exact = true;
    };
    const Lesson kLessons[] = {{3, 2, 6, 2, 5, "Happiness", 3},
                               {4, 3, 6, 2, 6, "Pink", 4},
                               {5, 4, 6, 4, 5, "Blue", 5},
                               {21, 7, 6, 6, 6, "Yellow", 3, false}};
    for (const Lesson& l : kLessons) {
        SCOPED_TRACE("stage " + std::to_string(l.stage));
        const std::string path = "stages/mapfile_normal_" + std::to_string(l.stage) + ".grid";
        auto grid = std::find_if(Real().grids.begin(), Real().grids.end(),
                                 [&](const packer::Source& g) { return g.path == path; });
        ASSERT_NE(grid, Real().grids.end());
        // Each cell's colour: a placed one, or "Random" for one the board draws.
        const Json file = Json::parse(packer::ExpandStageGrid(*grid));
        std::map<std::pair<int, int>, std::string> colour;
        for (const Json& cell : file["Stage"]["MapData"])
            if (cell["State"] == "Normal" && cell.contains("Block"))
                colour[{cell["X"].get<int>(), cell["Y"].get<int>()}] = cell["Block"]["Category"].get<std::string>();
        auto at = [&](int cx, int cy) {
            auto it = colour.find({cx, cy});
            return it == colour.end() ? std::string() : it->second;
        };
        std::swap(colour[{l.ax, l.ay}], colour[{l.bx, l.by}]);
        const bool first = at(l.ax, l.ay) == l.colour;
        const int x = first ? l.ax : l.bx, y = first ? l.ay : l.by;
        ASSERT_EQ(at(x, y), l.colour) << "the swap brings the lesson's colour to neither cell";
        // The run through the moved cell along (dx, dy): counting placed cells only, and also
        // counting every drawn cell as the lesson's colour.
        auto run = [&](int dx, int dy, bool drawnToo) {
            int n = 1;
            for (int s : {-1, 1})
                for (int i = 1;; ++i) {
                    const std::string c = at(x + s * i * dx, y + s * i * dy);
                    if (!(c == l.colour || (drawnToo && c == "Random"))) break;
                    ++n;
                }
            return n;
        };
        const bool across = run(1, 0, false) >= run(0, 1, false);
        EXPECT_EQ(run(across ? 1 : 0, across ? 0 : 1, false), l.length) << "placed cells alone";
        if (!l.exact) continue;
        EXPECT_EQ(run(across ? 1 : 0, across ? 0 : 1, true), l.length) << "a drawn cell lengthens the run";
        EXPECT_LT(run(across ? 0 : 1, across ? 1 : 0, true), 3) << "a drawn cell may add a crossing run";
    }
}

// The cells a lesson lifts out onto its overlay are cells of its stage that hold a block: a
// cell off the board, or an entrance, is skipped, and the lesson would show fewer than its
// words name.
TEST(Campaign, TheCellsALessonLiftsOutStandOnItsBoard) {
    struct Lesson {
        int stage;
        std::vector<std::pair<int, int>> cells;
    };
    const Lesson kLessons[] = {{6, {{3, 6}, {6, 6}}},
                               {7, {{1, 6}, {3, 7}, {3, 4}, {6, 6}}},
                               {10, {{7, 6}}},
                               {101, {{4, 7}, {2, 5}, {4, 5}, {6, 5}, {4, 3}}},
                               {151, {{2, 6}, {6, 6}}}};
    const packer::Outputs out = packer::ExpandCampaign(Real().list, Real().Pointers());
    for (const Lesson& l : kLessons) {
        SCOPED_TRACE("stage " + std::to_string(l.stage));
        const std::string path = "stages/mapfile_normal_" + std::to_string(l.stage) + ".grid";
        auto grid = std::find_if(Real().grids.begin(), Real().grids.end(),
                                 [&](const packer::Source& g) { return g.path == path; });
        const Json file = grid != Real().grids.end()
                              ? Json::parse(packer::ExpandStageGrid(*grid))
                              : StageOf(out, "mapfile_normal_" + std::to_string(l.stage) + ".txt");
        const Json& stage = file.contains("Stage") ? file["Stage"] : file;
        for (auto [x, y] : l.cells) {
            const Json cell = Cell(stage, x, y);
            EXPECT_EQ(cell.value("State", std::string()), "Normal") << "(" << x << ", " << y << ")";
        }
    }
}

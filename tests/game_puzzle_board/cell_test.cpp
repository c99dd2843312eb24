// The cell's states as a stage file gives them (which cells show their picture, how a block
// moving through each is clipped, what the cell's record reads and writes back), and two board
// rules that turn on which cells a move takes: the shuffle's planted move beside a fixed block
// and the sweep of a happiness run.
#include "board_fixture.h"
#include "game/puzzle/gimmicks/tile_feature_control.h"

using gp::ClipState;
using gp::TileState;
using gp::TurnState;

namespace {

// A board from cell records alone, each column listed from the bottom up.
nlohmann::ordered_json Cells(const std::vector<std::vector<const char*>>& columns) {
    nlohmann::ordered_json stage;
    stage["BoardWidth"] = static_cast<int>(columns.size());
    stage["BoardHeight"] = static_cast<int>(columns[0].size());
    stage["TurnCount"] = 20;
    stage["MaxCategory"] = 7;
    stage["MissionType"] = "CollectBlock";
    nlohmann::ordered_json map = nlohmann::ordered_json::array();
    for (int x = 0; x < static_cast<int>(columns.size()); ++x)
        for (int y = 0; y < static_cast<int>(columns[x].size()); ++y)
            map.push_back({{"X", x}, {"Y", y}, {"State", columns[x][y]}});
    stage["MapData"] = map;
    return stage;
}

}  // namespace

TEST_F(BoardTest, ACellsClipFollowsItsStateAndTheCellThatFeedsIt) {
    const Json stage = Cells({{"Normal", "Normal", "Enterance"},
                              {"Normal", "Passage", "Enterance"},
                              {"Exit", "Normal", "Normal"},
                              {"Enter_Exit", "Empty", "Normal"}});
    control->LoadStageData(&stage);
    board->UpdateReverseDirection();
    board->SetClipInfo();
    const struct {
        Cell at;
        ClipState clip;
        bool shown, notExist;
    } cases[] = {
        {{0, 0}, ClipState::None, true, false},   // fed by a playable cell
        {{0, 1}, ClipState::Clip, true, false},   // fed by an entrance
        {{0, 2}, ClipState::Hide, false, false},  // the entrance itself
        {{1, 0}, ClipState::Clip, true, false},   // fed through a passage
        {{1, 1}, ClipState::Clip, false, false},  // the passage
        {{2, 0}, ClipState::Clip, false, true},   // an exit
        {{2, 2}, ClipState::None, true, false},   // nothing feeds the top cell
        {{3, 0}, ClipState::Clip, false, false},  // entrance and exit: still a cell
        {{3, 1}, ClipState::Hide, false, true},   // a hole in the board
    };
    for (const auto& c : cases) {
        gp::BoardTile* t = board->GetBoardTile(c.at.x, c.at.y);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->clipState(), c.clip) << c.at.x << "," << c.at.y;
        EXPECT_EQ(t->GetNode()->Find("Sprite")->ActiveSelf(), c.shown) << c.at.x << "," << c.at.y;
        EXPECT_EQ(t->IsNotExist(), c.notExist) << c.at.x << "," << c.at.y;
    }

    // A block on a clipping cell is drawn only while it moves through.
    gp::BoardTile* fed = board->GetBoardTile(0, 1);
    fed->AddBlock(gp::Category::Pink);
    fed->SetBlockClip(true);
    EXPECT_TRUE(fed->block()->IsBlockHidden());
    fed->block()->SetState(gp::BlockState::Move);
    fed->SetBlockClip(true);
    EXPECT_FALSE(fed->block()->IsBlockHidden());

    // Making an exit an entrance keeps what it holds; any other cell is cleared first.
    gp::BoardTile* exit = board->GetBoardTile(2, 0);
    exit->featureControl()->EquipWall(gp::VXDirection::West);
    exit->EquipEntrance();
    EXPECT_EQ(exit->state(), TileState::Enter_Exit);
    EXPECT_TRUE(exit->HasTileFeature(gp::TileProperty::Wall));
    EXPECT_EQ(exit->clipState(), ClipState::Clip);
    gp::BoardTile* plain = board->GetBoardTile(0, 0);
    plain->featureControl()->EquipWall(gp::VXDirection::West);
    plain->EquipEntrance();
    EXPECT_EQ(plain->state(), TileState::Enterance);
    EXPECT_FALSE(plain->HasTileFeature(gp::TileProperty::Wall));
    EXPECT_EQ(plain->clipState(), ClipState::Hide);

    // Neighbours come South, East, North, West; the corner cell has only two.
    const std::vector<gp::BoardTile*> around = board->GetBoardTile(0, 0)->GetAdjacentList();
    ASSERT_EQ(around.size(), 2u);
    EXPECT_EQ(around[0], board->GetBoardTile(1, 0));
    EXPECT_EQ(around[1], board->GetBoardTile(0, 1));
}

TEST_F(BoardTest, ACellsRecordFillsItsDefaultsAndWritesEveryKey) {
    const Json stage = Cells({{"Normal", "Enterance"}});
    control->LoadStageData(&stage);
    gp::BoardTile* t = board->GetBoardTile(0, 0);
    t->SetTileData(Json::parse(R"({"X": 0, "Y": 0, "State": "Normal"})"));
    EXPECT_EQ(t->moveDirection(), gp::VXDirection::South);
    EXPECT_EQ(t->startState(), gp::StartState::None);
    EXPECT_EQ(t->block(), nullptr);
    EXPECT_EQ(t->GetTileData(), Json::parse(R"({"X": 0, "Y": 0, "State": "Normal", "StartState": "None",
                                                "Direction": "South", "TileFeature": []})"));

    t->SetTileData(Json::parse(R"({"X": 0, "Y": 0, "State": "Normal", "StartState": "Empty",
                                   "Direction": "East", "Block": {"Category": "Blue"}})"));
    ASSERT_NE(t->block(), nullptr);
    EXPECT_EQ(t->block()->category(), gp::Category::Blue);
    const Json written = t->GetTileData();
    EXPECT_EQ(written["StartState"], "Empty");
    EXPECT_EQ(written["Direction"], "East");
    EXPECT_EQ(written["Block"]["Category"], "Blue");

    // A name outside its list is the stage's error, and the cell keeps what it had.
    for (const char* bad : {R"({"X": 0, "Y": 0, "State": "Wall"})", R"({"Y": 0, "State": "Normal"})",
                            R"({"X": 0, "Y": 0, "State": "Normal", "Direction": "Up"})"})
        EXPECT_ANY_THROW(t->SetTileData(Json::parse(bad))) << bad;
    EXPECT_EQ(t->state(), TileState::Normal);
}

// A planted move must agree with a block that stays where it is: in a row of four whose first
// block is fixed, every pattern the row allows holds that block, so it needs two more of its
// colour among the blocks that may move.
TEST_F(BoardTest, APlantedMoveBesideAFixedBlockNeedsTwoMoreOfItsColour) {
    for (const bool enough : {false, true}) {
        SCOPED_TRACE(enough ? "two pink to move" : "one pink to move");
        const Json stage = Stage({enough ? "p b p p" : "p b p b"});
        control->StopGame();
        control->LoadStageData(&stage);
        gp::GameUIControl::ArrangeMap arrange;
        gp::GameUIControl::BlockPool pool;
        for (int x = 0; x < 4; ++x) {
            gp::BoardTile* t = board->GetBoardTile(x, 0);
            arrange.Set(gp::GameUIControl::TileRef(t), x != 0);
            if (x == 0) continue;
            auto* list = pool.Find(t->block()->category());
            if (!list) list = &pool.Set(t->block()->category(), {});
            list->push_back(gp::GameUIControl::BlockRef(t->block()));
        }
        arrange = board->SetShuffleMatchable(std::move(arrange), pool);
        if (!enough) {
            EXPECT_EQ(arrange.Count(), 4);
            EXPECT_EQ(Picture().back(), "pbpb");
            continue;
        }
        ASSERT_EQ(arrange.Count(), 1);
        int pink = 0;
        for (int x = 0; x < 4; ++x) pink += BlockAt({x, 0})->category() == gp::Category::Pink ? 1 : 0;
        EXPECT_EQ(pink, 3);
        EXPECT_EQ(BlockAt({0, 0})->category(), gp::Category::Pink);  // the fixed block stayed
        const gp::BoardTile* left = arrange.begin()->first.Get();
        EXPECT_NE(left->x(), 0);
        EXPECT_TRUE(board->CheckMatchable());
    }
}

// A run of four happiness blocks makes no stripe: each of its cells sweeps the line across the
// run at once, so a run in a row empties its columns and a run in a column empties its rows.
TEST_F(BoardTest, AHappinessRunOfFourSweepsAcrossItself) {
    const struct {
        const char* name;
        std::vector<std::string> rows;
        Cell from, to;
    } cases[] = {
        {"in a row", {"p b n y", "n y p b", "h h y h", "b p h n"}, {2, 0}, {2, 1}},
        {"in a column", {"p h n y", "n h p b", "y b h n", "b h y p"}, {2, 1}, {1, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Load(c.rows);
        ASSERT_EQ(control->CurrentState(), TurnState::Waiting_Swap);
        Drag(c.from, c.to);
        // The most cells of the lower three rows standing empty at one time: the top row may
        // take a new block as soon as the falls begin.
        int most = 0;
        RunUntil([&] {
            int empty = 0;
            for (int x = 0; x < 4; ++x)
                for (int y = 0; y < 3; ++y) empty += BlockAt({x, y}) ? 0 : 1;
            most = std::max(most, empty);
            return Settled();
        });
        EXPECT_EQ(most, 12);
    }
}

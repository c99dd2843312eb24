// What the board does around a stage's start and end: the gimmick start-ups of the first
// arrangement, the block creator's weights, the tower's move to its next floor; and the
// specials a match makes.
#include "../game_puzzle_gimmicks/gimmick_fixture.h"

#include <map>
#include <optional>

namespace {

constexpr int kTower = 3;

class BoardStartTest : public BoardTest {
protected:
    void TearDown() override {
        gp::GameUIControl::nextFloorHooks = {};
        BoardTest::TearDown();
    }
    // A stage whose goal one run of blue meets.
    static Json EasyStage(const std::vector<std::string>& rows, int turns) {
        Json stage = Stage(rows, turns);
        stage["MissionData"] = {{"MissionList", {{{"Category", "Blue"}, {"Count", 3}}}}};
        return stage;
    }
};

TEST_F(BoardStartTest, FindFakeBoardsDrawTheirFakesAtTheStart) {
    Json stage = Stage({"p y p", "y p y", "b w b"});
    stage["MissionType"] = "FindFake";
    stage["MissionData"] = {{"MissionList", {{{"Category", "Fake"}, {"Count", 1}}}}};
    stage["FakeBlockRatio"] = 10000;
    LoadStage(stage);
    // Every coloured plain block on the board drew its extra part before the first swap.
    int fakes = 0, coloured = 0;
    for (int x = 0; x < board->BOARD_WIDTH; ++x)
        for (int y = 0; y < board->BOARD_HEIGHT - 1; ++y)
            if (gp::Block* b = BlockAt({x, y}); b && b->category() != gp::Category::Happiness) {
                ++coloured;
                fakes += b->feature() == gp::FeatureCategory::Fake;
            }
    EXPECT_GT(coloured, 0);
    EXPECT_EQ(fakes, coloured);
}

TEST_F(BoardStartTest, CreatorWeightsPickTheFirstRunningTotalThatReachesTheDraw) {
    Load({"p y p", "y p y", "b w b"});
    gp::Block* block = BlockAt({0, 0});
    ASSERT_NE(block, nullptr);

    // Two equal colour weights: every draw (0 or 1) is reached by the first running total.
    board->dicCreatorInfo.Clear();
    board->dicCreatorInfo.Add("Red", 1);
    board->dicCreatorInfo.Add("Blue", 1);
    board->dicCreatorInfo.Add("Ribbon", 10000);  // a kind weight is no colour weight
    for (int i = 0; i < 40; ++i) {
        board->SetCreatorNormalBlockType(block);
        EXPECT_EQ(block->category(), gp::Category::Red);
    }

    // Without colour weights the colour is drawn from 1 .. maxCategory - 1.
    board->dicCreatorInfo.Clear();
    board->dicCreatorInfo.Add("Blue", 0);
    for (int i = 0; i < 60; ++i) {
        board->SetCreatorNormalBlockType(block);
        const int c = static_cast<int>(block->category());
        EXPECT_GE(c, 1);
        EXPECT_LT(c, board->maxCategory());
    }
}

TEST_F(BoardStartTest, CreatorKindWeightsAreOutOfTenThousand) {
    Load({"p y p", "y p y", "b w b"});
    struct Case {
        const char* kind;
        int weight;
        gp::FeatureCategory made;
        bool always;
    };
    const Case cases[] = {
        {"Ribbon", 10000, gp::FeatureCategory::Ribbon, true},
        {"Special", 10000, gp::FeatureCategory::Special, true},
        {"StripeNS", 10000, gp::FeatureCategory::StripeNS, true},
        {"Bomb", 10000, gp::FeatureCategory::None, true},  // picked, but no kind the creator makes
        {"Ribbon", 50, gp::FeatureCategory::Ribbon, false},
    };
    for (const Case& c : cases) {
        board->dicCreatorInfo.Clear();
        board->dicCreatorInfo.Add("Pink", 500);  // colour weights take no part
        board->dicCreatorInfo.Add(c.kind, c.weight);
        int picked = 0;
        for (int i = 0; i < 40; ++i) {
            gp::Block* block = BlockAt({1, 1});
            ASSERT_NE(block, nullptr);
            block->SetFeature(gp::FeatureCategory::None);
            const bool made = board->SetCreatorFeatureBlockType(block);
            picked += made;
            EXPECT_EQ(block->feature(), made ? c.made : gp::FeatureCategory::None) << c.kind;
        }
        if (c.always)
            EXPECT_EQ(picked, 40) << c.kind;
        else
            EXPECT_LT(picked, 10) << "a draw past the weights' sum leaves the block plain";
    }
}

TEST_F(BoardStartTest, AClearedTowerFloorOpensTheNextFloorWithItsCarriedCounts) {
    std::optional<int> failCount, playMoves, selected;
    Json floor2 = EasyStage({"r w r w", "w r w r", "n y n y"}, 40);
    auto& hooks = gp::GameUIControl::nextFloorHooks;
    hooks.towerStageData = [&](int floor) -> const Json* { return floor == 2 ? &floor2 : nullptr; };
    hooks.selectStage = [&](int floor) { selected = floor; };
    hooks.setPlayMoveCount = [&](int moves) { playMoves = moves; };
    hooks.setGameFailCount = [&](int count) { failCount = count; };
    int lobby = 0;
    control->onMoveToLobby = [&] { ++lobby; };

    board->stageType = kTower;
    board->selectedStage = control->stageNo = 1;
    LoadStage(EasyStage({"w y p y", "p p b p", "b b y b"}, 12));
    Swap({2, 1}, {2, 0});  // blue run: the goal is met
    ASSERT_TRUE(RunUntil([&] { return selected.has_value() && Settled(); }));

    EXPECT_EQ(lobby, 0);
    EXPECT_EQ(control->result, gp::StageResult::Playing) << "no clear is reported below the top floor";
    EXPECT_EQ(*selected, 2);
    EXPECT_EQ(board->selectedStage, 2);
    EXPECT_EQ(control->stageNo, 2);
    EXPECT_EQ(failCount, 1);
    // The moves left on floor 1 are floor 2's moves (not the file's 40); the used moves go on.
    EXPECT_EQ(playMoves, 11);
    EXPECT_EQ(board->turnCount(), 11);
    EXPECT_EQ(board->turnUsedCount(), 1);
    EXPECT_EQ(board->BOARD_WIDTH, 4);
    EXPECT_EQ(BlockAt({0, 2})->category(), gp::Category::Red);
    EXPECT_EQ(control->CurrentState(), gp::TurnState::Waiting_Swap);
    // The block counts belong to the floor's board: floor 1's blue run is not in floor 2's
    // report, while the happiness count goes on.
    std::map<std::string, int> report;
    board->SaveBreakBlockInfo(report);
    EXPECT_EQ(report["BLUE"], 0);
    EXPECT_EQ(report["PANKORO"], control->happiness.happiness());
}

TEST_F(BoardStartTest, ATowerFloorWithoutAFileLeavesForTheTown) {
    int lobby = 0;
    control->onMoveToLobby = [&] { ++lobby; };
    gp::GameUIControl::nextFloorHooks.towerStageData = [](int) -> const Json* { return nullptr; };
    board->stageType = kTower;
    board->selectedStage = control->stageNo = 4;
    control->serverTurnCount = 12;  // a floor above the first plays the moves carried up
    LoadStage(EasyStage({"w y p y", "p p b p", "b b y b"}, 12));
    Swap({2, 1}, {2, 0});
    ASSERT_TRUE(RunUntil([&] { return lobby > 0; }));
    EXPECT_EQ(board->selectedStage, 4) << "the floor is not played under the next number";
    Frames(120);
    EXPECT_NE(control->CurrentState(), gp::TurnState::Waiting_Swap);
}

}  // namespace

namespace {

// Four happiness blocks in a row make no stripe block: each of their cells sweeps its column.
TEST_F(GimmickTest, FourHappinessInARowSweepTheirColumns) {
    Load({"p . y . w",  //
          "b n h n b",  //
          "h h y h w"},
         {{{1, 2}, Stone(1)}, {{3, 2}, Stone(1)}});
    ASSERT_TRUE(Has({1, 2}, gp::TileProperty::Stone));
    Swap({2, 0}, {2, 1});
    EXPECT_FALSE(Has({1, 2}, gp::TileProperty::Stone)) << "two rows above the run, in a swept column";
    EXPECT_FALSE(Has({3, 2}, gp::TileProperty::Stone));
    EXPECT_EQ(CountStripes(), 0);
    EXPECT_EQ(control->CurrentState(), gp::TurnState::Waiting_Swap);
}

// The blocks a new special absorbs hit the gimmicks beside their cells.
TEST_F(GimmickTest, BlocksAbsorbedIntoAStripeHitTheirNeighbours) {
    Load({"y n w b y",  //
          "b . p n b",  //
          "p p y p w"},
         {{{1, 1}, Stone(1)}});
    ASSERT_TRUE(Has({1, 1}, gp::TileProperty::Stone));
    Swap({2, 0}, {2, 1});  // p p p p: a stripe on the moved block, the others absorbed
    EXPECT_EQ(CountStripes(), 1);
    EXPECT_FALSE(Has({1, 1}, gp::TileProperty::Stone)) << "beside the absorbed block at (1, 0)";
}

}  // namespace

#include <functional>

#include "game/puzzle/board/board_pool.h"
#include "game/puzzle/gimmicks/tile_art.h"
#include "game/puzzle/gimmicks/tile_mole.h"
#include "game/puzzle/goals/mission_control.h"
#include "game_ui/sound_log.h"
#include "gimmick_fixture.h"

using gp::TileProperty;
using P = gp::TileProperty;

namespace {
// A swap of (2,1) and (2,2) here runs three Pinks in row 1 (over cell (2,0)) and three
// Yellows in row 2.
const std::vector<std::string> kBoard{"w y p y",  //
                                      "p p y w",  //
                                      "b n . n"};
}  // namespace

TEST_F(GimmickTest, AStoneLosesOneLevelToAMatchBesideItAndADoubledHitBreaksIt) {
    Load(kBoard, {{{2, 0}, Stone(2)}});
    ASSERT_EQ(Durability({2, 0}, P::Stone), 2);
    EXPECT_EQ(BlockAt({2, 0}), nullptr);
    EXPECT_FALSE(TileAt({2, 0})->IsMatchable());
    Swap({2, 1}, {2, 2});
    EXPECT_EQ(board->turnCount(), 19);
    ASSERT_TRUE(Has({2, 0}, P::Stone));
    EXPECT_EQ(Durability({2, 0}, P::Stone), 1);
    EXPECT_EQ(Feature<gp::Stone>({2, 0}, "Stone")->sprite(), "block_stone_01");
    EXPECT_EQ(BlockAt({2, 0}), nullptr) << "nothing falls through a stone";
    // Two overlapping bursts on the cell hit for 2, which a stone of 1 does not survive.
    TileAt({2, 0})->burstControl()->overlap = true;
    TileAt({2, 0})->Burst(nullptr, false, false);
    EXPECT_FALSE(Has({2, 0}, P::Stone));
}

// A bursting block collects the gimmick beside it for the turn's next burst step only as its
// kind asks: most need the burst to come from a match, dust takes any burst, a chain over a
// plain block none, and a square colour stone is tested against the burst's colours (all
// seven for a Special that was not just made).
TEST_F(GimmickTest, ABurstCollectsTheGimmicksBesideItByKind) {
    using F = gp::FeatureCategory;
    const Json square = {{"Property", "SquareColorStone"}, {"Category", "Blue"}, {"Durability", 1}};
    struct Case {
        const char* name;
        Json gimmick;  // on (1,0), beside the bursting Pink block on (1,1)
        bool bMatch;
        F feature;
        bool justMade;
        bool collected;
    };
    const Case cases[] = {
        {"jelly, matched", Jelly(1), true, F::None, false, true},
        {"jelly, swept", Jelly(1), false, F::None, false, false},
        {"stone, matched", Stone(1), true, F::None, false, true},
        {"stone, swept", Stone(1), false, F::None, false, false},
        {"dust, matched", Dust(), true, F::None, false, true},
        {"dust, swept", Dust(), false, F::None, false, true},
        {"chain over a plain block", Chain(), true, F::None, false, false},
        {"square stone, other colour", square, true, F::None, false, false},
        {"square stone, a Special", square, true, F::Special, false, true},
        {"square stone, a Special just made", square, true, F::Special, true, false},
        {"square stone, a Special's sweep", square, false, F::Special, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load(kBoard, {{{1, 0}, c.gimmick}});
        board->_hashAdjacentTileFeature.Clear();
        TileAt({1, 1})->burstControl()->CheckAdjacentTileFeature(c.bMatch, TileAt({1, 1}), gp::Category::Pink,
                                                                 c.feature, c.justMade);
        EXPECT_EQ(board->_hashAdjacentTileFeature.Contains(gp::GameUIControl::TileRef(TileAt({1, 0}))), c.collected);
    }
}

// What one hit does to a cell's gimmick: a chain takes a single hit and spares its block, a
// doubled hit goes through to the block; a heart signal of 1 lasts one hit at 0 and turns
// into a heart tile at the next.
TEST_F(GimmickTest, AHitWearsTheCellsGimmickBeforeItReachesTheBlock) {
    Load(kBoard, {{{1, 0}, Chain()}});
    gp::Block* block = BlockAt({1, 0});
    ASSERT_NE(block, nullptr);
    TileAt({1, 0})->Burst(nullptr, false, false);
    EXPECT_FALSE(Has({1, 0}, P::Chain));
    EXPECT_EQ(BlockAt({1, 0}), block);
    EXPECT_FALSE(TileAt({1, 0})->burstControl()->overlap);

    Load(kBoard, {{{1, 0}, Chain()}});
    block = BlockAt({1, 0});
    TileAt({1, 0})->burstControl()->overlap = true;
    TileAt({1, 0})->Burst(nullptr, false, false);
    EXPECT_FALSE(Has({1, 0}, P::Chain));
    EXPECT_EQ(BlockAt({1, 0}), nullptr) << "the doubled hit burst the block";
    EXPECT_FALSE(TileAt({1, 0})->burstControl()->overlap);

    Load(kBoard, {{{1, 0}, {{"Property", "HeartSignal"}, {"Durability", 1}}}});
    TileAt({1, 0})->Burst(nullptr, false, false);
    ASSERT_TRUE(Has({1, 0}, P::HeartSignal));
    EXPECT_EQ(Durability({1, 0}, P::HeartSignal), 0);
    TileAt({1, 0})->Burst(nullptr, false, false);
    EXPECT_FALSE(Has({1, 0}, P::HeartSignal));
    EXPECT_TRUE(Has({1, 0}, P::HeartTile));
}

// A run of four makes its special block on the swapped cell; that cell still bursts with the
// match, so the stone under it is hit like the stones under the other three.
TEST_F(GimmickTest, TheCellWhereASpecialBlockIsMadeStillHitsItsNeighbours) {
    const std::vector<std::string> four{"w y p w y",  //
                                        "p p y p w",  //
                                        "b n . n b"};
    Load(four, {{{2, 0}, Stone(2)}});
    Swap({2, 1}, {2, 2});
    EXPECT_EQ(board->turnCount(), 19);
    ASSERT_NE(BlockAt({2, 1}), nullptr);
    EXPECT_TRUE(BlockAt({2, 1})->IsPopCategory());
    ASSERT_TRUE(Has({2, 0}, P::Stone));
    EXPECT_EQ(Durability({2, 0}, P::Stone), 1);
}

TEST_F(GimmickTest, AChimneyIsHitLikeAStoneAndSmokesDustOntoANeighbour) {
    Load(kBoard, {{{2, 0}, Chimney(2)}});
    EXPECT_EQ(Feature<gp::Chimney>({2, 0}, "Chimney")->sprite(), "block_chimney_02");
    Swap({2, 1}, {2, 2});
    EXPECT_EQ(Durability({2, 0}, P::Chimney), 1);
    EXPECT_EQ(Feature<gp::Chimney>({2, 0}, "Chimney")->sprite(), "block_chimney_01");
    // No dust was on the board, so the chimney sent some to one neighbour, whose block went.
    int dust = 0;
    for (Cell c : {Cell{1, 0}, Cell{3, 0}, Cell{2, 1}})
        if (Has(c, P::Dust)) {
            ++dust;
            EXPECT_EQ(BlockAt(c), nullptr);
        }
    EXPECT_EQ(dust, 1);
}

namespace {
// The dust template, as the game registers it, or one that yields no dust.
void RegisterDust(bool yieldsDust) {
    gp::BoardPool::Register("Dust", [yieldsDust](engine::Node& root) {
        gp::ShowGimmickFrame(gp::AddGimmickSprite(root, "Sprite", engine::Vec3(0, 0, 0)), "block_dust");
        if (yieldsDust) root.AddComponent<gp::Dust>();
    });
}
}  // namespace

// Dust that could not be put on a cell has not spread: the neighbours keep their blocks and
// the turn is not held up for it.
TEST_F(GimmickTest, DustThatFindsNoPlaceHasNotSpread) {
    Load(kBoard, {{{2, 0}, Chimney(2)}});
    const std::vector<Cell> around{{1, 0}, {3, 0}, {2, 1}};
    RegisterDust(false);
    EXPECT_FALSE(board->SpreadDust({TileAt({2, 0})}));
    for (Cell c : around) {
        EXPECT_FALSE(Has(c, P::Dust));
        EXPECT_NE(BlockAt(c), nullptr);
    }
    RegisterDust(true);
    // The copy made before waits in the scene's pool: dropped, the next is made anew.
    std::vector<engine::Node*> waiting;
    for (const auto& child : GamePool::Current()->GetNode()->Children())
        if (child->Name() == "dust") waiting.push_back(child.get());
    for (engine::Node* copy : waiting) engine::Destroy(copy);
    EXPECT_TRUE(board->SpreadDust({TileAt({2, 0})}));
    int dust = 0;
    for (Cell c : around) dust += Has(c, P::Dust);
    EXPECT_EQ(dust, 1);
}

TEST_F(GimmickTest, AThickJellyThinsAndGivesItsCellABlock) {
    Load(kBoard, {{{2, 0}, Jelly(2)}});
    EXPECT_TRUE(TileAt({2, 0})->isFrozen());
    EXPECT_FALSE(TileAt({2, 0})->IsMatchable());
    Swap({2, 1}, {2, 2});
    ASSERT_TRUE(Has({2, 0}, P::Jelly));
    EXPECT_EQ(Durability({2, 0}, P::Jelly), 1);
    EXPECT_FALSE(TileAt({2, 0})->isFrozen());
    ASSERT_NE(BlockAt({2, 0}), nullptr);
    EXPECT_TRUE(TileAt({2, 0})->IsMatchable());
    EXPECT_TRUE(TileAt({2, 0})->IsPrison());
    // A single hit on thin jelly clears it and spares the block; a doubled one goes through.
    EXPECT_FALSE(FC({2, 0})->RemoveJelly(1));
    EXPECT_FALSE(Has({2, 0}, P::Jelly));
    EXPECT_NE(BlockAt({2, 0}), nullptr);
    FC({2, 0})->EquipJelly();
    EXPECT_TRUE(FC({2, 0})->RemoveJelly(2));
}

// A gimmick's picture is named by its level: stones and heart signals draw at their bounds,
// a chimney outside 2..3 as its first, a stone below 1 keeps its last; jelly and wormholes
// name their level or pair as it stands.
TEST_F(GimmickTest, AGimmicksPictureIsNamedByItsLevel) {
    Load(kBoard, {{{0, 0}, Stone(1)},
                  {{1, 0}, Jelly(1)},
                  {{2, 0}, Chimney(1)},
                  {{3, 0}, Json{{"Property", "HeartSignal"}, {"Durability", 3}}}});
    auto* stone = Feature<gp::Stone>({0, 0}, "Stone");
    auto* jelly = Feature<gp::Jelly>({1, 0}, "Jelly");
    auto* chimney = Feature<gp::Chimney>({2, 0}, "Chimney");
    auto* signal = Feature<gp::HeartSignal>({3, 0}, "HeartSignal");
    ASSERT_TRUE(stone && jelly && chimney && signal);
    struct Case {
        gp::TileFeature* feature;
        std::function<void(int)> set;
        int level;
        const char* picture;
    };
    for (const Case& c : {
             Case{stone, [&](int v) { stone->SetDurability(v); }, 7, "block_stone_06"},
             Case{stone, [&](int v) { stone->SetDurability(v); }, 0, "block_stone_06"},
             Case{chimney, [&](int v) { chimney->SetDurability(v); }, 5, "block_chimney_01"},
             Case{chimney, [&](int v) { chimney->SetDurability(v); }, 3, "block_chimney_03"},
             Case{signal, [&](int v) { signal->SetDurability(v); }, 6, "heart_signal_04"},
             Case{signal, [&](int v) { signal->SetDurability(v); }, 0, "heart_signal_00"},
             Case{jelly, [&](int v) { jelly->SetDurability(v); }, 5, "block_jelly_05"},
             Case{jelly, [&](int v) { jelly->SetDurability(v); }, 0, "block_jelly_05"},
         }) {
        c.set(c.level);
        EXPECT_EQ(c.feature->sprite(), c.picture) << c.level;
    }
    gp::Wormhole* hole = FC({0, 1})->EquipWormhole(12, gp::WormholeType::In, gp::TileState::None);
    ASSERT_NE(hole, nullptr);
    EXPECT_EQ(hole->sprite(), "block_wormhole_back_12");
    EXPECT_EQ(hole->front(), "block_wormhole_front_12");
}

// Clearing a cell from its gimmick control takes the gimmicks and the block and leaves the
// cell without state or clipping; the jewel-box burst on a cell is the chain-break show.
TEST_F(GimmickTest, AClearedCellKeepsNeitherGimmicksNorBlockNorState) {
    Load(kBoard, {{{0, 0}, Jelly(1)}, {{0, 0}, Chain()}});
    gp::BoardTileFeatureControl* fc = FC({0, 0});
    ASSERT_NE(BlockAt({0, 0}), nullptr);
    ASSERT_TRUE(fc->HasChildren());
    fc->RemoveAll();
    EXPECT_FALSE(fc->HasChildren());
    EXPECT_EQ(BlockAt({0, 0}), nullptr);
    EXPECT_EQ(TileAt({0, 0})->state(), gp::TileState::None);
    EXPECT_EQ(TileAt({0, 0})->clipState(), gp::ClipState::None);
    SoundLog sounds;
    FC({1, 0})->BurstJewelBox();
    EXPECT_EQ(sounds.played, std::vector<std::string>{"sfx_gimmick_01"});
}

TEST_F(GimmickTest, AThinJellyInTheRunGoesAndItsBlockStays) {
    gp::KRandom::InitState(2);  // refills that make no second run through (0, 1)
    Load(kBoard, {{{0, 1}, Jelly(1)}});
    gp::Block* held = BlockAt({0, 1});
    Swap({2, 1}, {2, 2});
    EXPECT_FALSE(Has({0, 1}, P::Jelly));
    EXPECT_EQ(BlockAt({0, 1}), held);
}

TEST_F(GimmickTest, AChainHoldsItsBlockUntilAMatchFreesIt) {
    gp::KRandom::InitState(2);  // refills that make no second run through (0, 1)
    Load(kBoard, {{{0, 1}, Chain()}});
    gp::Block* held = BlockAt({0, 1});
    EXPECT_TRUE(TileAt({0, 1})->IsPrison());
    // The chained block cannot be swapped away.
    Swap({0, 1}, {0, 2});
    EXPECT_EQ(board->turnCount(), 20);
    EXPECT_EQ(BlockAt({0, 1}), held);
    // It still counts for a run; the single hit takes the chain and spares the block.
    Swap({2, 1}, {2, 2});
    EXPECT_EQ(board->turnCount(), 19);
    EXPECT_FALSE(Has({0, 1}, P::Chain));
    EXPECT_EQ(BlockAt({0, 1}), held);
}

TEST_F(GimmickTest, AWallStopsASwapAcrossItsSide) {
    // The North side of (2,1) closes it from (2,2); a West side of (3,1) is (2,1)'s East.
    Load(kBoard, {{{2, 1}, Wall({"North"})}, {{3, 1}, Wall({"West", "None"})}});
    EXPECT_TRUE(TileAt({2, 1})->HasWall(gp::VXDirection::North));
    EXPECT_TRUE(TileAt({2, 2})->HasWall(gp::VXDirection::South));
    EXPECT_TRUE(TileAt({2, 1})->HasWall(gp::VXDirection::East));
    EXPECT_FALSE(TileAt({2, 1})->HasWall(gp::VXDirection::West));
    EXPECT_EQ(Feature<gp::Wall>({3, 1}, "Wall")->GetWallList().size(), 1u);
    const auto before = Picture();
    Swap({2, 1}, {2, 2});
    EXPECT_EQ(board->turnCount(), 20);
    EXPECT_EQ(Picture(), before);
}

TEST_F(GimmickTest, DustBesideAMatchIsCleanedAndThenNothingSpreads) {
    // One dust cell beside the run, one across a gap of no cells where nothing bursts: the
    // cleaned turn spreads no dust.
    Load({"w y p y # b w", "p p y w # w b", "b n . n # n ."}, {{{2, 0}, Dust()}, {{6, 0}, Dust()}});
    Swap({2, 1}, {2, 2});
    EXPECT_FALSE(Has({2, 0}, P::Dust));
    EXPECT_TRUE(Has({6, 0}, P::Dust));
    EXPECT_FALSE(Has({5, 0}, P::Dust));
    EXPECT_FALSE(Has({6, 1}, P::Dust));
    // The next turn cleans none, so the far dust spreads.
    for (int i = 0; i < 3 && !Has({5, 0}, P::Dust) && !Has({6, 1}, P::Dust); ++i) ASSERT_TRUE(PlayHintedMove());
    EXPECT_TRUE(Has({5, 0}, P::Dust) || Has({6, 1}, P::Dust));
}

TEST_F(GimmickTest, DustNoMatchReachesSpreadsToOneNeighbourAtTheTurnsEnd) {
    Load({"w y p y .", "p p y w .", "b n w n ."}, {{{4, 0}, Dust()}});
    Swap({2, 1}, {2, 2});
    EXPECT_TRUE(Has({4, 0}, P::Dust));
    const bool left = Has({3, 0}, P::Dust), up = Has({4, 1}, P::Dust);
    EXPECT_TRUE(left != up);
}

// The heart path: a broken heart signal becomes a heart tile, reaches the lonely friends
// beside it and makes its free neighbours connectable; a hit on one of those joins it.
TEST_F(GimmickTest, AHeartSignalReachesTheLonelyFriendsBesideItThenThePathGrows) {
    Json stage = WithFeatures(Stage({"w y p y", "p p y w", "b n w n"}),
                              {{{2, 0}, {{"Property", "HeartSignal"}, {"Durability", 0}}},
                               {{3, 0}, {{"Property", "LonelyFriends"}, {"Category", "Brown"}}},
                               {{0, 0}, {{"Property", "LonelyFriends"}, {"Category", "Blue"}}}});
    stage["MissionType"] = "ConnectHeartSignal";
    stage["MissionData"] = {{"MissionList", {{{"Category", "None"}, {"Count", 2}}}}};
    LoadStage(stage);
    EXPECT_EQ(Feature<gp::HeartSignal>({2, 0}, "HeartSignal")->sprite(), "heart_signal_00");
    EXPECT_EQ(Feature<gp::LonelyFriends>({0, 0}, "LonelyFriends")->sprite(), "heart_Mission_11");
    // The signal and the friends stand over their blocks, where a player sees them.
    ASSERT_NE(BlockAt({2, 0}), nullptr);
    ASSERT_NE(BlockAt({0, 0}), nullptr);
    EXPECT_LT(Depth(*Feature<gp::HeartSignal>({2, 0}, "HeartSignal")), BlockDepth({2, 0}));
    EXPECT_LT(Depth(*Feature<gp::LonelyFriends>({0, 0}, "LonelyFriends")), BlockDepth({0, 0}));
    Swap({2, 1}, {2, 2});
    ASSERT_TRUE(Has({2, 0}, P::HeartTile));
    EXPECT_TRUE(Feature<gp::HeartTile>({2, 0}, "HeartTile")->_ignoreRemove);
    EXPECT_FALSE(Has({2, 0}, P::HeartSignal));
    EXPECT_TRUE(Has({3, 0}, P::HeartTile));
    EXPECT_FALSE(Has({3, 0}, P::LonelyFriends));
    EXPECT_TRUE(Has({1, 0}, P::ConnectHeartTile));
    // The path and the cells it may take are drawn on the floor, under the blocks.
    for (Cell c : {Cell{2, 0}, Cell{3, 0}}) {
        auto* path = Feature<gp::HeartTile>(c, "HeartTile");
        EXPECT_EQ(path->sprite(), "heart_path_on");
        if (BlockAt(c)) EXPECT_GT(Depth(*path), BlockDepth(c));
    }
    EXPECT_EQ(Feature<gp::ConnectHeartTile>({1, 0}, "ConnectHeartTile")->sprite(), "heart_path_open");
    // One friend of two: the goal is not met.
    EXPECT_EQ(gp::MissionControl::instance->Counters()[0].left, 1);
    EXPECT_EQ(control->result, gp::StageResult::Playing);
    // A hit on the connectable cell beside the other friend joins it and meets the goal.
    for (int i = 0; i < 30 && control->result == gp::StageResult::Playing; ++i) ASSERT_TRUE(PlayHintedMove());
    RunUntil([&] { return control->result != gp::StageResult::Playing; });
    EXPECT_EQ(control->result, gp::StageResult::Cleared);
    EXPECT_TRUE(Has({0, 0}, P::HeartTile));
}

// The first arrangement plants its move only where one swap makes it: a wall between the odd
// cell and the gap leaves nothing to plant, from the very first stage a board arranges. The
// empty mole hole shows the plant: a hole under the planted move may not open.
TEST_F(GimmickTest, TheFirstArrangementPlantsNoMoveAcrossAWall) {
    for (bool walled : {true, false}) {
        SCOPED_TRACE(walled ? "a wall west of the odd cell" : "no wall");
        Features features{{{3, 0}, Json{{"Property", "Mole"}}}};
        if (walled) features.push_back({{3, 0}, Wall({"West"})});
        const Json stage = WithFeatures(Stage({"p p . p"}), features);
        control->StopGame();
        control->LoadStageData(&stage);
        control->ArrangeBlock();
        EXPECT_EQ(Feature<gp::Mole>({3, 0}, "Mole")->cantMoleOut(), !walled);
        EXPECT_NE(TileAt({2, 0})->block()->category(), gp::Category::Pink);
    }
}

#include "engine/anim/clip_player.h"
#include "game/puzzle/gimmicks/tile_waffle.h"
#include "game/puzzle/goals/mission_control.h"
#include "gimmick_fixture.h"

using P = gp::TileProperty;
using Json = nlohmann::ordered_json;
using WS = gp::Waffle::WaffleState;

namespace {
Json Plate() { return {{"Property", "Waffle"}, {"State", "Empty"}}; }
}  // namespace

// The run of Pinks in row 1 pours on (0,1) and (2,1): the lone plate at (2,1) bakes at the
// turn's end, the pair (0,1)-(0,0) waits for its second plate; baked waffles are collected
// by bursts, and the goal counts every plate.
TEST_F(GimmickTest, WafflesMixUnderARunBakeByGroupAndAreCollectedForTheGoal) {
    Json stage = WithFeatures(Stage({". . . . .", ". . . . .", "n y p y b", "p p y n b", "b n y n p"}, 30, 5),
                              {{{0, 1}, Plate()}, {{0, 0}, Plate()}, {{2, 1}, Plate()}});
    stage["MissionType"] = "MakeWaffle";
    stage["MissionData"] = {{"MissionList", {{{"Category", "None"}, {"Count", 3}}}}};
    LoadStage(stage);
    ASSERT_EQ(board->_lstWaffle.size(), 3u);
    auto plate = [&](Cell c) { return Feature<gp::Waffle>(c, "Waffle"); };
    // The goal's arrangement joins the plates before play.
    EXPECT_EQ(plate({0, 0})->plateCorners()[0], "block_farm_bottom_d_01") << "a plate to the North only";
    Swap({2, 1}, {2, 2});
    EXPECT_EQ(plate({2, 1})->state(), WS::Waffle);
    EXPECT_TRUE(plate({2, 1})->waffleShown());
    // Baked waffles overlap by their diagonal: the larger row - column draws behind.
    auto depth = [&](Cell c) { return plate(c)->node().Find("Baked")->LocalPosition().z; };
    EXPECT_GT(depth({0, 1}), depth({2, 1}));
    EXPECT_FLOAT_EQ(depth({0, 1}) - depth({0, 0}), 0.1f);
    EXPECT_EQ(plate({0, 1})->state(), WS::Mix);
    EXPECT_EQ(plate({0, 1})->mixCorners()[2], "block_farm_base_a_03");
    EXPECT_EQ(plate({0, 0})->state(), WS::Empty);
    EXPECT_EQ(gp::MissionControl::instance->Counters()[0].left, 3);
    // A burst on a mixed plate changes nothing; on the baked one it collects it.
    FC({0, 1})->BurstWaffle();
    EXPECT_EQ(plate({0, 1})->state(), WS::Mix);
    TileAt({2, 1})->Burst(nullptr, false, false);
    EXPECT_FALSE(Has({2, 1}, P::Waffle));
    EXPECT_EQ(board->_lstWaffle.size(), 2u);
    EXPECT_EQ(gp::MissionControl::instance->Counters()[0].left, 2);
    EXPECT_EQ(control->result, gp::StageResult::Playing);
    PlayOut(P::Waffle, 40);
    EXPECT_EQ(control->result, gp::StageResult::Cleared);
    EXPECT_TRUE(board->_lstWaffle.empty());
}

// A spread from a burst's two sources reaches the empty plates of its area ring by ring: a
// plate takes its smallest distance to either source and shows its batter at that frame.
TEST_F(GimmickTest, BatterSpreadsFromBothSourcesRingByRing) {
    Json stage =
        WithFeatures(Stage({". . . . .", ". . . . .", "n y p y b", "p p y n b", "b n y n p"}, 30, 5),
                     {{{0, 0}, Plate()}, {{1, 0}, Plate()}, {{2, 0}, Plate()}, {{3, 0}, Plate()}, {{4, 0}, Plate()}});
    LoadStage(stage);
    std::vector<gp::BoardTile*> row;
    for (int x = 0; x < 5; ++x) row.push_back(TileAt({x, 0}));
    board->CheckWaffle(row, TileAt({0, 0}), TileAt({4, 0}));
    auto plate = [&](int x) { return Feature<gp::Waffle>({x, 0}, "Waffle"); };
    EXPECT_TRUE(plate(0)->mixShown() && plate(4)->mixShown()) << "the sources pour at once";
    EXPECT_TRUE(plate(1)->mixShown() && plate(3)->mixShown()) << "the first ring shows in the same frame";
    EXPECT_EQ(plate(2)->step(), 2) << "two from either source";
    EXPECT_EQ(plate(2)->state(), WS::Mix);
    EXPECT_FALSE(plate(2)->mixShown()) << "not shown until its ring";
    // The batter swells in as it shows: its clip starts with the pour, not with the spread.
    auto swelling = [&](int x) { return plate(x)->node().Find("Mix")->GetComponent<engine::ClipPlayer>() != nullptr; };
    EXPECT_TRUE(swelling(0) && swelling(1));
    EXPECT_FALSE(swelling(2));
    Frames(1);
    EXPECT_TRUE(plate(2)->mixShown());
    EXPECT_TRUE(swelling(2));
    EXPECT_EQ(plate(2)->step(), 0);
}

// Only a plate baked from batter pops up: a waffle the stage starts with lies still.
TEST_F(GimmickTest, OnlyABakedPlatePopsUp) {
    Json baked = Plate(), mixed = Plate();
    baked["State"] = "Waffle";
    mixed["State"] = "Mix";
    LoadStage(WithFeatures(Stage({". . . . .", ". . . . .", "n y p y b", "p p y n b", "b n y n p"}, 30, 5),
                           {{{0, 0}, baked}, {{4, 0}, mixed}}));
    // The pop is the baked picture's clip: its player is made when the clip is first asked for.
    auto popping = [&](Cell c) {
        gp::Waffle* w = Feature<gp::Waffle>(c, "Waffle");
        return w->waffleShown() && w->node().Find("Baked")->GetComponent<engine::ClipPlayer>() != nullptr;
    };
    EXPECT_TRUE(Feature<gp::Waffle>({0, 0}, "Waffle")->waffleShown());
    EXPECT_FALSE(popping({0, 0}));
    Feature<gp::Waffle>({4, 0}, "Waffle")->SetWaffleInfo(WS::Waffle, true);
    EXPECT_TRUE(popping({4, 0}));
}

// A burst pours on the empty plates of its own cells, and of listed cells, but never under a
// bubble, and a plate whose cell holds a fixed gimmick is seen by no lookup at all.
TEST_F(GimmickTest, NoBatterUnderABubbleOrOnAFixedCell) {
    LoadStage(WithFeatures(Stage({". . . . .", ". . . . .", "n y p y b", "p p y n b", "b n y n p"}, 30, 5),
                           {{{0, 0}, Plate()},
                            {{1, 0}, Plate()},
                            {{1, 0}, Chain()},
                            {{2, 0}, Plate()},
                            {{3, 0}, Plate()},
                            {{4, 0}, Plate()}}));
    BlockAt({0, 0})->SetIsBubbled(true);
    BlockAt({3, 0})->SetIsBubbled(true);
    auto plate = [&](int x) { return Feature<gp::Waffle>({x, 0}, "Waffle"); };
    EXPECT_EQ(board->GetWaffle(TileAt({1, 0})), nullptr) << "the chained plate is fixed";
    EXPECT_EQ(board->GetEmptyWaffle({TileAt({0, 0}), TileAt({1, 0}), TileAt({2, 0})}).size(), 2u);
    // The two sources: the bubbled one and the chained one stay empty.
    board->CheckWaffle(TileAt({0, 0}), TileAt({1, 0}));
    EXPECT_EQ(plate(0)->state(), WS::Empty);
    EXPECT_EQ(plate(1)->state(), WS::Empty);
    // A list of cells: the bubbled (3,0) is left out, the others pour.
    board->CheckWaffle(std::vector<gp::BoardTile*>{TileAt({2, 0}), TileAt({3, 0}), TileAt({4, 0})});
    EXPECT_EQ(plate(2)->state(), WS::Mix);
    EXPECT_EQ(plate(3)->state(), WS::Empty);
    EXPECT_EQ(plate(4)->state(), WS::Mix);
    // The bubble gone, its own cell pours as a source.
    BlockAt({0, 0})->SetIsBubbled(false);
    board->CheckWaffle(TileAt({0, 0}), nullptr);
    EXPECT_EQ(plate(0)->state(), WS::Mix);
}

#include "game/puzzle/gimmicks/tile_color_stone.h"
#include "game/puzzle/goals/mission_control.h"
#include "gimmick_fixture.h"

using P = gp::TileProperty;
using Json = nlohmann::ordered_json;
using gp::Category;

// A two-sided stone at (2,0), Pink on both halves, turned so that the right half faces North
// and East; a square Yellow stone at (2,3). The swap runs Pinks north of the first stone and
// Yellows south of the second.
TEST_F(GimmickTest, ColourStonesTakeHitsInTheirColourFromTheSidesTheyFace) {
    Json stage =
        WithFeatures(Stage({"w b . w", "w y p y", "p p y w", "b n . n"}),
                     {{{2, 0},
                       {{"Property", "ColorStone"},
                        {"CategoryLHS", "Pink"},
                        {"CategoryRHS", "Pink"},
                        {"DurabilityLHS", 1},
                        {"DurabilityRHS", 1},
                        {"Rotation", "Roatation_0"}}},
                      {{2, 3}, {{"Property", "SquareColorStone"}, {"Category", "Yellow"}, {"Durability", 1}}}});
    stage["MissionType"] = "RemoveColorStone";
    stage["MissionData"] = {{"MissionList", {{{"Category", "None"}, {"Count", 3}}}}};
    LoadStage(stage);
    auto left = [&] { return gp::MissionControl::instance->Counters()[0].left; };
    gp::ColorStone* stone = Feature<gp::ColorStone>({2, 0}, "ColorStone");
    ASSERT_NE(stone, nullptr);
    EXPECT_EQ(stone->lhsSprite(), "block_colorgem_pink");
    EXPECT_FALSE(TileAt({2, 0})->IsMatchable());
    EXPECT_EQ(left(), 3);
    // A run beside the stone on a side only the right half faces: the right half alone breaks.
    Swap({2, 1}, {2, 2});
    EXPECT_EQ(stone->durabilityRhs(), 0);
    EXPECT_EQ(stone->durabilityLhs(), 1);
    EXPECT_FALSE(Has({2, 3}, P::SquareColorStone));
    EXPECT_EQ(left(), 1);
    EXPECT_FALSE(gp::MissionControl::instance->IsMissionClear());
    // A hit with a colour that fits no half changes nothing; the left half's own colour breaks it.
    FC({2, 0})->AddReserveLhsCategory({Category::Yellow}, false);
    TileAt({2, 0})->Burst(nullptr, false, false);
    EXPECT_EQ(stone->durabilityLhs(), 1);
    EXPECT_EQ(left(), 1);
    FC({2, 0})->AddReserveLhsCategory({Category::Pink}, false);
    TileAt({2, 0})->Burst(nullptr, false, false);
    EXPECT_FALSE(Has({2, 0}, P::ColorStone));
    EXPECT_EQ(left(), 0);
    EXPECT_TRUE(gp::MissionControl::instance->IsMissionClear());
    Frames(3);  // the break show gives the stone back and leaves the running effects
    EXPECT_FALSE(board->hasEffect());
}

TEST_F(GimmickTest, AColourStoneHalfFacingTheRunIsChosenAndADoubledHitTakesTwoFromIt) {
    Json stage = WithFeatures(Stage({"w y p y", "p p y w", "b n . n"}), {{{2, 0},
                                                                          {{"Property", "ColorStone"},
                                                                           {"CategoryLHS", "Random"},
                                                                           {"CategoryRHS", "Blue"},
                                                                           {"DurabilityLHS", 3},
                                                                           {"DurabilityRHS", 2},
                                                                           {"Rotation", "Roatation_180"}}}});
    stage["MissionData"] = {{"MissionList", {{{"Category", "Blue"}, {"Count", 500}}}}};
    LoadStage(stage);
    gp::ColorStone* stone = Feature<gp::ColorStone>({2, 0}, "ColorStone");
    // Turned half round, the left half faces North and East; a Random half takes any colour.
    EXPECT_TRUE(stone->CanDamageLeft(TileAt({2, 1}), {Category::Pink}));
    EXPECT_FALSE(stone->CanDamageRight(TileAt({2, 1}), {Category::Blue}));
    EXPECT_TRUE(stone->CanDamageRight(TileAt({1, 0}), {Category::Blue}));
    EXPECT_FALSE(stone->CanDamageRight(TileAt({1, 0}), {Category::Pink}));
    Swap({2, 1}, {2, 2});
    EXPECT_EQ(stone->durabilityLhs(), 2);
    EXPECT_EQ(stone->durabilityRhs(), 2);
    // A matched reservation on the left goes first; the right's old one waits for the next hit.
    FC({2, 0})->AddReserveRhsCategory({Category::Blue}, false);
    FC({2, 0})->AddReserveLhsCategory({Category::Pink}, true);
    TileAt({2, 0})->burstControl()->overlap = true;
    TileAt({2, 0})->Burst(nullptr, false, false);
    EXPECT_EQ(stone->durabilityLhs(), 0);
    EXPECT_EQ(stone->durabilityRhs(), 2);
    TileAt({2, 0})->Burst(nullptr, false, false);
    EXPECT_EQ(stone->durabilityRhs(), 1);
}

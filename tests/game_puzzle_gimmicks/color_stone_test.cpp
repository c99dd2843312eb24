#include <fstream>
#include <sstream>

#include "engine/anim/library.h"
#include "engine/render/sprite_renderer.h"
#include "game/puzzle/effects/burst_effects.h"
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
    // The broken half flashes in its colour on the cell.
    EXPECT_EQ(TileAt({2, 0})->anchor()->GetComponentsInChildren<gp::BurstColorStone>().size(), 1u);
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

// The break clips fade and swell the picture they play on. A half that lives through a hit
// stands again whole once its clip has played, and a square stone broken and taken again
// from the pool shows whole on its new cell.
TEST_F(GimmickTest, AColourStonePictureComesBackWholeAfterItsBreakClip) {
    std::ifstream in(std::string(MABREL_STAGES_DIR) + "/../art/gimmicks.clips.json");
    std::stringstream clips;
    clips << in.rdbuf();
    engine::AnimationLibrary::LoadClipFile(clips.str());
    struct Forget {
        ~Forget() { engine::AnimationLibrary::Clear(); }
    } forget;
    Load({"w y p y", "p p y w", "b n . n"},
         {{{2, 0},
           {{"Property", "ColorStone"},
            {"CategoryLHS", "Pink"},
            {"CategoryRHS", "Blue"},
            {"DurabilityLHS", 2},
            {"DurabilityRHS", 1},
            {"Rotation", "Roatation_0"}}},
          {{2, 2}, {{"Property", "SquareColorStone"}, {"Category", "Yellow"}, {"Durability", 1}}}});
    auto whole = [](gp::TileFeature* stone, const char* picture) {
        auto* s = stone->GetNode()->Find(picture)->GetComponent<engine::SpriteRenderer>();
        return s->Tint().a == 1 && s->GetNode()->LocalScale().x == 1;
    };
    gp::ColorStone* stone = Feature<gp::ColorStone>({2, 0}, "ColorStone");
    ASSERT_NE(stone, nullptr);
    FC({2, 0})->AddReserveLhsCategory({Category::Pink}, false);
    TileAt({2, 0})->Burst(nullptr, false, false);
    ASSERT_EQ(stone->durabilityLhs(), 1);
    Frames(60);
    EXPECT_TRUE(whole(stone, "Lhs")) << "the half that lives on";
    EXPECT_TRUE(whole(stone, "Rhs"));

    FC({2, 2})->AddReserveCategory({Category::Yellow});
    TileAt({2, 2})->Burst(nullptr, false, false);
    ASSERT_FALSE(Has({2, 2}, P::SquareColorStone));
    Frames(60);
    gp::SquareColorStone* again = FC({0, 0})->EquipSquareColorStone(true);
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(whole(again, "Sprite")) << "the pooled stone on its new cell";
}

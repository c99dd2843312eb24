#include "engine/render/sprite_renderer.h"
#include "game/puzzle/gimmicks/tile_lottery.h"
#include "game/puzzle/goals/mission_control.h"
#include "gimmick_fixture.h"

using P = gp::TileProperty;
using Json = nlohmann::ordered_json;

namespace {
Json Plate(int group, const char* bg) { return {{"Property", "Lottery"}, {"Group", group}, {"BG", bg}}; }
Json Cover(int durability) { return {{"Property", "LotteryCover"}, {"Durability", durability}}; }
}  // namespace

// A strip of three plates under the run that the swap makes in row 1, one cover of two
// levels among them; a strip of two at the foot is too short and leaves at the deal.
TEST_F(GimmickTest, ALotteryGroupCountsOnceEveryCoverOverItIsGone) {
    Json stage = WithFeatures(Stage({". . . . .", ". . . . .", "n y p y b", "p p y n b", "b n w n p"}, 30, 6),
                              {{{0, 1}, Plate(1, "West")},
                               {{0, 1}, Cover(1)},
                               {{1, 1}, Plate(1, "Horizon")},
                               {{1, 1}, Cover(2)},
                               {{2, 1}, Plate(1, "East")},
                               {{2, 1}, Cover(1)},
                               {{3, 0}, Plate(2, "West")},
                               {{4, 0}, Plate(2, "East")}});
    stage["MissionType"] = "MatchLottery";
    stage["MatchingCount"] = 1;
    LoadStage(stage);
    board->SetMissionItem(board->GetNode()->AddChild("MissionItem"));  // where the strips fly
    auto left = [&] { return gp::MissionControl::instance->Counters()[0].left; };
    ASSERT_EQ(board->_lstMatchedLottery.size(), 1u);
    EXPECT_FALSE(Has({3, 0}, P::Lottery)) << "a group of two leaves at the deal";
    auto* plate = Feature<gp::Lottery>({0, 1}, "Lottery");
    EXPECT_EQ(plate->shapeType(), gp::Lottery::LotteryShape::Heart);
    EXPECT_EQ(plate->sprite(), "block_loterry_back_yellow_03");
    EXPECT_EQ(plate->glowTurn(), 180);
    EXPECT_EQ(Feature<gp::LotteryCover>({1, 1}, "LotteryCover")->sprite(), "block_loterry_lv_02");
    EXPECT_EQ(left(), 1);
    Swap({2, 1}, {2, 2});
    // Two covers gone, the double one down to a level: the group still counts as covered.
    EXPECT_FALSE(Has({0, 1}, P::LotteryCover));
    ASSERT_TRUE(Has({1, 1}, P::LotteryCover));
    EXPECT_EQ(Durability({1, 1}, P::LotteryCover), 1);
    EXPECT_EQ(left(), 1);
    EXPECT_EQ(control->result, gp::StageResult::Playing);
    TileAt({1, 1})->Burst(nullptr, false, false);
    EXPECT_EQ(left(), 0);
    EXPECT_TRUE(Has({1, 1}, P::Lottery)) << "the matched strip first flies to the goal";
    EXPECT_TRUE(RunUntil([&] { return !Has({1, 1}, P::Lottery); }, 120)) << "then leaves the board";
    ASSERT_TRUE(PlayHintedMove());
    RunUntil([&] { return control->result != gp::StageResult::Playing; });
    EXPECT_EQ(control->result, gp::StageResult::Cleared);
}

TEST_F(GimmickTest, AnUnmatchedGroupShowsBothSymbolsAndFadesWhenUncovered) {
    Json stage =
        WithFeatures(Stage({"w y p y", "p p y w", "b n w n"}),
                     {{{0, 0}, Plate(4, "South")}, {{1, 0}, Plate(4, "Horizon")}, {{2, 0}, Plate(4, "North")}});
    stage["MissionType"] = "MatchLottery";
    stage["MatchingCount"] = 0;
    stage["UnmatchingCount"] = 1;
    control->LoadStageData(&stage);
    control->ArrangeBlock();
    board->SetMissionItem(board->GetNode()->AddChild("MissionItem"));
    ASSERT_EQ(board->_lstUnmatchedLottery.size(), 1u);
    int hearts = 0, clubs = 0;
    for (auto& p : board->_lstUnmatchedLottery[0]) {
        (p->shapeType() == gp::Lottery::LotteryShape::Heart ? hearts : clubs)++;
        EXPECT_EQ(p->color() == gp::Lottery::LotteryColor::Yellow, p->shapeType() == gp::Lottery::LotteryShape::Heart);
    }
    EXPECT_GE(hearts, 1);
    EXPECT_GE(clubs, 1);
    EXPECT_EQ(board->UpdateLotteryGroup(), 0);
    EXPECT_TRUE(RunUntil([&] { return !Has({0, 0}, P::Lottery); }, 60)) << "the faded strip leaves";
    // A plate taken again from the pool shows unfaded, its glow too.
    gp::Lottery* again = FC({0, 0})->EquipLottery(5, 0, 1);
    ASSERT_NE(again, nullptr);
    for (const char* picture : {"BG", "Eff"})
        EXPECT_EQ(again->GetNode()->Find(picture)->GetComponent<engine::SpriteRenderer>()->Tint().a, 1) << picture;
}

// A matching group takes the shape of its first plate's colour; each plate keeps its own colour.
TEST_F(GimmickTest, AMatchingGroupDealsTheFirstPlatesShapeAndLeavesColoursAlone) {
    Json stage = Stage({"w y p y", "p p y w", "b n w n"});
    stage["MissionType"] = "MatchLottery";
    stage["MatchingCount"] = 1;
    control->LoadStageData(&stage);
    using C = gp::Lottery::LotteryColor;
    const C colours[] = {C::White, C::Yellow, C::White};
    for (int x = 0; x < 3; ++x) ASSERT_NE(FC({x, 0})->EquipLottery(6, 0, static_cast<int>(colours[x])), nullptr);
    board->InitLotteryGroup();
    ASSERT_EQ(board->_lstMatchedLottery.size(), 1u);
    for (int x = 0; x < 3; ++x) {
        auto* plate = Feature<gp::Lottery>({x, 0}, "Lottery");
        EXPECT_EQ(plate->shapeType(), gp::Lottery::LotteryShape::Club) << x;
        EXPECT_EQ(plate->color(), colours[x]) << x;
    }
}

// The board can hide every lottery cover and bring them back; the covers keep their wear.
TEST_F(GimmickTest, LotteryCoversHideAndShowTogether) {
    Json stage = WithFeatures(Stage({"w y p y", "p p y w", "b n w n"}), {{{0, 0}, Plate(4, "South")},
                                                                         {{0, 0}, Cover(2)},
                                                                         {{1, 0}, Plate(4, "Horizon")},
                                                                         {{1, 0}, Cover(1)},
                                                                         {{2, 0}, Plate(4, "North")}});
    stage["MissionType"] = "MatchLottery";
    stage["MatchingCount"] = 1;
    LoadStage(stage);
    auto* left = Feature<gp::LotteryCover>({0, 0}, "LotteryCover");
    auto* right = Feature<gp::LotteryCover>({1, 0}, "LotteryCover");
    ASSERT_TRUE(left && right);
    EXPECT_TRUE(left->GetNode()->ActiveSelf());
    board->ShowLotteryGroup(false);
    EXPECT_FALSE(left->GetNode()->ActiveSelf());
    EXPECT_FALSE(right->GetNode()->ActiveSelf());
    EXPECT_TRUE(Feature<gp::Lottery>({2, 0}, "Lottery")->GetNode()->ActiveSelf()) << "the plates stay";
    board->ShowLotteryGroup(true);
    EXPECT_TRUE(left->GetNode()->ActiveSelf());
    EXPECT_TRUE(right->GetNode()->ActiveSelf());
    EXPECT_EQ(Durability({0, 0}, P::LotteryCover), 2);
}

// Each hit takes a level off the cover while any is left, and the cell's block breaks
// without its own effect only while the scratch plays.
TEST_F(GimmickTest, ACoverTakesItsHitsAndTheCellSkipsBlockEffectsWhileTheScratchPlays) {
    LoadStage(WithFeatures(Stage({"w y p y", "p p y w", "b n w n"}), {{{1, 0}, Cover(2)}}));
    gp::BoardTile* cell = TileAt({1, 0});
    ASSERT_TRUE(Has({1, 0}, P::LotteryCover));
    cell->featureControl()->BurstLotteryCover(3);
    EXPECT_FALSE(Has({1, 0}, P::LotteryCover)) << "removed after the second hit; the third does nothing";
    EXPECT_TRUE(cell->skipBlockEff());
    EXPECT_TRUE(RunUntil([&] { return !cell->skipBlockEff(); }, 60)) << "the scratch's end lets effects show again";
}

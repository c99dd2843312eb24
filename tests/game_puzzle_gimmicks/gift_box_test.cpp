#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/render/sprite_renderer.h"
#include "game/puzzle/effects/trail_effects.h"
#include "game/puzzle/gimmicks/tile_gift_box.h"
#include "gimmick_fixture.h"

using P = gp::TileProperty;
using Json = nlohmann::ordered_json;
using gp::Category;

class GiftBoxTest : public GimmickTest {
protected:
    // The swap breaks three Pinks and three Yellows (and whatever falls in after them).
    static Json StageWith(const Features& features) {
        Json stage =
            WithFeatures(Stage({". . . . .", ". . . . .", "n y p y b", "p p y n b", "b n . n ."}, 30, 5), features);
        stage["MissionData"] = {{"MissionList", {{{"Category", "Blue"}, {"Count", 500}}}}};
        stage["GiftBox"] = {
            {"BlockInfo", {{{"BlockName", "Trap"}, {"Ratio", 0}}, {{"BlockName", "Ribbon"}, {"Ratio", 5}}}}};
        return stage;
    }
    void LoadWith(const Features& features) { LoadStage(StageWith(features)); }
};

TEST_F(GiftBoxTest, AGiftBoxCountsItsColourOpensAtTheTurnsEndAndMakesASpecialBlock) {
    LoadWith({{{2, 0}, {{"Property", "GiftBox"}, {"Category", "Pink"}, {"Count", 3}}}});
    gp::GiftBox* box = Feature<gp::GiftBox>({2, 0}, "GiftBox");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(BlockAt({2, 0}), nullptr);
    EXPECT_EQ(box->sprite(), "icon_gift_block_pink");
    const int ribbonsBefore = CountFeature(gp::FeatureCategory::Ribbon);
    const double start = engine::Time::Now();
    Swap({2, 1}, {2, 2});
    // It opened at the turn's end, which waited for it, and started again.
    EXPECT_GE(engine::Time::Now() - start, 2.0);
    EXPECT_EQ(box->remainBlock(), 3);
    EXPECT_FALSE(box->opening());
    EXPECT_EQ(gp::GiftBox::effCount, 0);
    EXPECT_EQ(CountFeature(gp::FeatureCategory::Ribbon), ribbonsBefore + 1);
    // A burst on the box's own cell changes nothing.
    TileAt({2, 0})->Burst(nullptr, false, false);
    EXPECT_TRUE(Has({2, 0}, P::GiftBox));
}

TEST_F(GiftBoxTest, ARandomBoxDrawsItsColourWhenPlayStartsAndIsNotCountedAgainWhileOpening) {
    const Json stage = StageWith({{{2, 0}, {{"Property", "GiftBox"}, {"Category", "Random"}, {"Count", 1}}}});
    // Over the start show it is still the question mark; play gives it its first colour.
    control->StopGame();
    control->LoadStageData(&stage);
    control->ArrangeBlock();
    gp::GiftBox* box = Feature<gp::GiftBox>({2, 0}, "GiftBox");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->category(), Category::Random);
    EXPECT_EQ(box->sprite(), "icon_gift_block_random");
    LoadStage(stage);
    box = Feature<gp::GiftBox>({2, 0}, "GiftBox");
    const Category first = box->category();
    EXPECT_NE(first, Category::Random);
    box->SetRemainBlock(0);
    box->UpdateGiftBoxCompleteCheck();
    box->UpdateGiftBoxCompleteCheck();
    EXPECT_EQ(gp::GiftBox::effCount, 1);
    RunUntil([&] { return !box->opening(); });
    EXPECT_EQ(gp::GiftBox::effCount, 0);
    EXPECT_NE(box->category(), first) << "a random box never opens twice in a row with one colour";
}

TEST_F(GiftBoxTest, PaperTearsALayerWhenItsCountRunsOutAndLeavesWithTheLast) {
    LoadWith({{{4, 0}, {{"Property", "Paper"}, {"Category", "Yellow"}, {"Count", 3}, {"Durability", 2}}}});
    gp::Paper* paper = Feature<gp::Paper>({4, 0}, "Paper");
    ASSERT_NE(paper, nullptr);
    EXPECT_EQ(paper->sprite(), "block_paper_double_yellow");
    Swap({2, 1}, {2, 2});
    ASSERT_TRUE(Has({4, 0}, P::Paper));
    EXPECT_EQ(paper->remainDurability(), 1);
    EXPECT_EQ(paper->remainBlock(), 3);
    EXPECT_EQ(paper->sprite().rfind("block_paper_", 0), 0u);
    EXPECT_EQ(paper->sprite().find("double"), std::string::npos);
    TileAt({4, 0})->Burst(nullptr, false, false);
    EXPECT_EQ(paper->remainBlock(), 3) << "a burst on the paper does not count";
    const Category colour = paper->category();
    for (int i = 0; i < 2; ++i) board->_paperCountCheck.Invoke(colour);
    EXPECT_TRUE(Has({4, 0}, P::Paper));
    board->_paperCountCheck.Invoke(colour);
    EXPECT_FALSE(Has({4, 0}, P::Paper));
    board->_paperCountCheck.Invoke(colour);  // gone from the notice too
}

// The gift's line holds its target for the whole flight: the cell is locked, the turn waits
// on the trail, and the block changes only when the line lands.
TEST_F(GiftBoxTest, TheGiftTrailChangesItsTargetOnlyWhenItLands) {
    LoadWith({{{2, 0}, {{"Property", "GiftBox"}, {"Category", "Pink"}, {"Count", 3}}}});
    const int ribbonsBefore = CountFeature(gp::FeatureCategory::Ribbon);
    board->ShowGiftBoxEff(TileAt({2, 0}));
    auto lockedCells = [&] {
        int n = 0;
        for (int x = 0; x < board->BOARD_WIDTH; ++x)
            for (int y = 0; y < board->BOARD_HEIGHT; ++y)
                if (gp::BoardTile* t = board->GetBoardTile(x, y); t && t->isLocked()) ++n;
        return n;
    };
    EXPECT_EQ(lockedCells(), 1);
    EXPECT_TRUE(board->hasEffect());
    // In flight the target's block is lifted to -55 and the trail stands in front of it at -60.
    gp::BoardTile* target = nullptr;
    for (int x = 0; x < board->BOARD_WIDTH; ++x)
        for (int y = 0; y < board->BOARD_HEIGHT; ++y)
            if (gp::BoardTile* t = board->GetBoardTile(x, y); t && t->isLocked()) target = t;
    ASSERT_TRUE(target && target->block() && target->anchor());
    EXPECT_FLOAT_EQ(target->block()->GetNode()->LocalPosition().z, -55);
    Frames(1);
    auto* trail = target->anchor()->GetComponentInChildren<gp::GiftBoxTrailEff>();
    ASSERT_NE(trail, nullptr);
    EXPECT_FLOAT_EQ(trail->GetNode()->LocalPosition().z, -60);
    // The line runs out of the box: its head moves on while its tail stays where it started
    // (the picture stands on its head and reaches back along its x axis).
    engine::Node* head = trail->GetNode()->Find("Anchor_Line/Sprite_Line");
    ASSERT_NE(head, nullptr);
    auto* picture = head->GetComponent<engine::SpriteRenderer>();
    const float drawn = picture && picture->LocalSize().x > 0 ? picture->LocalSize().x : 100;
    auto tail = [&] { return head->LocalPosition().x - drawn * head->LocalScale().x; };
    const float headBefore = head->LocalPosition().x, tailBefore = tail();
    EXPECT_LT(headBefore, 0) << "the head starts at the box, behind the target";
    Frames(3);
    EXPECT_GT(head->LocalPosition().x, headBefore);
    EXPECT_NEAR(tail(), tailBefore, 0.5f);
    EXPECT_EQ(CountFeature(gp::FeatureCategory::Ribbon), ribbonsBefore);
    ASSERT_TRUE(RunUntil([&] { return !board->hasEffect(); }));
    EXPECT_EQ(CountFeature(gp::FeatureCategory::Ribbon), ribbonsBefore + 1);
    Frames(2);
    EXPECT_EQ(lockedCells(), 0);
}

// Plain and star blocks take a gift first; a board with only random boxes left gives it to one
// of them, and a board with neither takes none.
TEST_F(GiftBoxTest, AGiftFallsBackOnARandomBoxAndIsLostWithoutOne) {
    struct Case {
        gp::FeatureCategory every;  // the kind every block on the board is given
        bool taken;
    };
    for (Case c : {Case{gp::FeatureCategory::RandomBox, true}, Case{gp::FeatureCategory::Ribbon, false}}) {
        SCOPED_TRACE(static_cast<int>(c.every));
        LoadWith({{{2, 0}, {{"Property", "GiftBox"}, {"Category", "Pink"}, {"Count", 3}}}});
        for (gp::BoardTile* t : board->GetBreakableBoardTiles())
            if (t->block()) t->block()->SetFeature(c.every);
        board->ShowGiftBoxEff(TileAt({2, 0}));
        gp::BoardTile* target = nullptr;
        for (gp::BoardTile* t : board->GetBreakableBoardTiles())
            if (t->isLocked()) target = t;
        EXPECT_EQ(target != nullptr, c.taken);
        if (target) {
            ASSERT_NE(target->block(), nullptr);
            EXPECT_EQ(target->block()->feature(), gp::FeatureCategory::RandomBox);
        }
        ASSERT_TRUE(RunUntil([&] { return !board->hasEffect(); }));
    }
}

TEST(GiftBoxTrail, FliesLongerOverLongerLinesWithinItsBounds) {
    EXPECT_FLOAT_EQ(gp::GiftBoxTrailEff::Duration(0), 0.1f);
    EXPECT_NEAR(gp::GiftBoxTrailEff::Duration(50), 0.265f, 1e-5);
    EXPECT_FLOAT_EQ(gp::GiftBoxTrailEff::Duration(91), 0.4f);
    EXPECT_FLOAT_EQ(gp::GiftBoxTrailEff::Duration(1000), 0.4f);
}

// A random box draws k and takes the k-th colour other than its current one, or the last of
// them when fewer are left; the gift weights walk in stage order, and a zero total picks the
// first special kind.
TEST_F(GiftBoxTest, ARandomBoxSkipsItsColourAndTheWeightsPickInStageOrder) {
    LoadWith({{{2, 0}, {{"Property", "GiftBox"}, {"Category", "Random"}, {"Count", 1}}}});
    board->SetMaxCategory(7);
    gp::GiftBox* box = Feature<gp::GiftBox>({2, 0}, "GiftBox");
    ASSERT_NE(box, nullptr);
    // A seed whose first draw out of 7 is `k`.
    auto seedFor = [](int k) {
        for (uint32_t seed = 1;; ++seed) {
            engine::Random::Seed(seed);
            if (engine::Random::Range(0, 7) == k) return seed;
        }
    };
    struct Case {
        Category current;
        int draw;
        Category next;
    };
    for (const Case& c : {Case{Category::Red, 6, Category::White}, Case{Category::Red, 0, Category::Happiness},
                          Case{Category::Blue, 2, Category::Brown}, Case{Category::Happiness, 0, Category::Pink}}) {
        box->SetCategory(c.current);
        engine::Random::Seed(seedFor(c.draw));
        box->ResetGiftBox();
        EXPECT_EQ(box->category(), c.next) << static_cast<int>(c.current) << " draw " << c.draw;
        EXPECT_EQ(box->remainBlock(), 1);
    }

    board->dicGiftBoxInfo.Clear();
    board->dicGiftBoxInfo.Set("Trap", 0);
    board->dicGiftBoxInfo.Set("StripeEW", 0);
    board->dicGiftBoxInfo.Set("Ribbon", 0);
    gp::Block* block = BlockAt({0, 1});
    ASSERT_NE(block, nullptr);
    ASSERT_TRUE(board->SetGiftBoxType(block));
    EXPECT_EQ(block->feature(), gp::FeatureCategory::StripeEW);
}

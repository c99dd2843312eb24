// The cell's block placement family and its gimmick operations with rules of their own.
#include "board_fixture.h"
#include "game/puzzle/blocks/block.h"
#include "game/puzzle/blocks/block_part.h"
#include "game/puzzle/gimmicks/tile_feature_control.h"
#include "game/puzzle/k_random.h"

namespace {

using F = gp::FeatureCategory;
using gp::Category;

// Fixture for equip calls made on single cells of a loaded board. Each test calls a method on a
// cell, then reads the cell's block or features straight back; the tests run no frames themselves,
// so they check what holds as soon as the call returns.
class CellEquipTest : public BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        // Rows are given top first and y counts up from the bottom, so the h in the fourth of six
        // rows is cell (2, 2). No two neighbours share a colour.
        Load({"b y w r p", "p b y w r", "r p b y w", "w r h b y", "y w r p b", "b y w r p"});
    }
    gp::BoardTile* TileAt(Cell c) const { return board->GetBoardTile(c.x, c.y); }
};

TEST_F(CellEquipTest, StripesAndRibbonsRefuseHappinessReplaceBombsAndRainbows) {
    gp::BoardTile* happy = nullptr;
    for (int x = 0; x < board->BOARD_WIDTH; ++x)
        for (int y = 0; y < board->BOARD_HEIGHT; ++y)
            if (gp::Block* b = BlockAt({x, y}); b && b->category() == Category::Happiness) happy = TileAt({x, y});
    // Only if the scan finds no happiness block is one put on (2, 2), so the refusal below always
    // has a block to act on.
    if (!happy) {
        happy = TileAt({2, 2});
        happy->RemoveBlock();
        happy->AddBlock(Category::Happiness);
    }
    const F happyKind = happy->block()->feature();
    // A null result alone could hide a changed block, so the feature is compared as well.
    EXPECT_EQ(happy->EquipStripeBlock(gp::VXDirection::North, true), nullptr);
    EXPECT_EQ(happy->block()->feature(), happyKind);

    struct Case {
        bool keep;
        bool ribbon;
    } cases[] = {{true, false}, {false, false}, {true, true}, {false, true}};
    // Each case starts from a newly made pink bomb, so nothing carries over from the one before.
    // For example, {true, true} must give a pink Ribbon, and {false, false} a StripeEW of category
    // Random.
    for (const Case& c : cases) {
        gp::BoardTile* t = TileAt({0, 0});
        t->RemoveBlock();
        t->AddBlock(Category::Pink);
        t->block()->MakeFeatureBomb(5, Category::None);
        gp::Block* made = c.ribbon ? t->EquipRibbonBlock(c.keep) : t->EquipStripeBlock(gp::VXDirection::East, c.keep);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made, t->block());
        EXPECT_EQ(made->feature(), c.ribbon ? F::Ribbon : F::StripeEW) << c.keep << c.ribbon;
        // Without the keep flag the new block waits for any colour, as a fresh one does.
        EXPECT_EQ(made->category(), c.keep ? Category::Pink : Category::Random);
    }
    // A rainbow is replaced by a plain block before it turns; a plain one is kept.
    gp::BoardTile* t = TileAt({1, 0});
    gp::Block* before = t->block();
    EXPECT_EQ(t->EquipRibbonBlock(true), before);
    // The kept block is a ribbon by now, so that feature is cleared before it becomes the rainbow.
    t->block()->SetFeature(F::None);
    t->block()->MakeFeatureSpecial(false);
    gp::Block* ribbon = t->EquipRibbonBlock(true);
    ASSERT_NE(ribbon, nullptr);
    EXPECT_EQ(ribbon->feature(), F::Ribbon);
}

TEST_F(CellEquipTest, GimmickBlocksReplaceTheBlockOrNeedTheirCell) {
    gp::BoardTile* t = TileAt({3, 3});
    EXPECT_EQ(t->EquipSwitchBlock(), nullptr) << "no rail, no switch";
    EXPECT_EQ(t->block()->feature(), F::None);
    // The equips run one after another on the same cell, so the pot is checked before the dice
    // takes its place.
    gp::Block* pot = t->EquipPopcornPot(gp::E_POPCORNPOT_STAT::FILLED);
    ASSERT_NE(pot, nullptr);
    EXPECT_EQ(pot->feature(), F::PopcornPot);
    EXPECT_EQ(pot->category(), Category::None);
    ASSERT_NE(pot->GetPopcornPot(), nullptr);
    EXPECT_EQ(pot->GetPopcornPot()->stat(), gp::E_POPCORNPOT_STAT::FILLED);
    gp::Block* dice = t->EquipDice(4, Category::Blue);
    ASSERT_NE(dice, nullptr);
    EXPECT_EQ(dice->feature(), F::Dice);
    EXPECT_EQ(dice->category(), Category::Blue);
    EXPECT_EQ(t->EquipPopcornBlock()->category(), Category::Popcorn);
}

TEST_F(CellEquipTest, ADisturbDrawsOnceFromTheSeededGenerator) {
    gp::BoardTile* t = TileAt({4, 4});
    // The count is compared as a difference, so draws made before this point don't matter.
    const int calls = gp::KRandom::CallCount();
    t->CreateDisturb();
    EXPECT_EQ(gp::KRandom::CallCount(), calls + 1);
    // Either feature is accepted because the draw may give either; the size check then rules out
    // both at once.
    EXPECT_TRUE(t->HasTileFeature(gp::TileProperty::Stone) || t->HasTileFeature(gp::TileProperty::Chain));
    EXPECT_EQ(t->GetTileFeatureCollection().size(), 1u);
}

}  // namespace

// The stripe's beam over the board: it runs along the board's line of cells and its arrows end
// at the line's first and last cells, however far the clip throws them; and a cell's own flashes.
#include "game/puzzle/effects/burst_effects.h"
#include "board_fixture.h"
#include "engine/anim/frame_clip.h"
#include "game/puzzle/board/board_pool.h"
#include "game/puzzle/cell/cell.h"
#include "game_ui/sound_log.h"

namespace {

class StripeBeamTest : public BoardTest {};

TEST_F(StripeBeamTest, TheBeamEndsAtTheEdgesOfItsLine) {
    Load({"b y p y", "p p w p", "y w b w"});
    const float pitch = gp::GameUIControl::kCellSize;
    struct Case {
        Cell at;
        gp::FeatureCategory feature;
        float low, high;  // the line's first and last cell, along the beam
    };
    const Case cases[] = {
        {{0, 1}, gp::FeatureCategory::StripeEW, 0, 3},  // a row of four, from its left end
        {{2, 2}, gp::FeatureCategory::StripeEW, 0, 3},
        {{3, 0}, gp::FeatureCategory::StripeNS, 0, 2},  // a column of three, from its foot
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.at.x << "," << c.at.y);
        engine::Node* effect = gp::BoardPool::Take(gp::BurstStripe::kPool, board->GetNode());
        ASSERT_NE(effect, nullptr);
        auto* stripe = effect->GetComponent<gp::BurstStripe>();
        ASSERT_NE(stripe, nullptr);
        stripe->SetBurstAni(board->GetBoardTile(c.at.x, c.at.y), c.feature, nullptr);
        engine::Node* line = effect->Find("LineEff");
        ASSERT_NE(line, nullptr);
        const bool northSouth = c.feature == gp::FeatureCategory::StripeNS;
        const float from = static_cast<float>(northSouth ? c.at.y : c.at.x);
        const float centre = northSouth ? line->LocalPosition().y : line->LocalPosition().x;
        const float reach = 420 * line->LocalScale().y;  // where the clip's arrows stop
        EXPECT_NEAR(centre - reach, (c.low - from - 0.5f) * pitch, 0.5f);
        EXPECT_NEAR(centre + reach, (c.high - from + 0.5f) * pitch, 0.5f);
        // The arrows keep their own shape on the shortened line.
        EXPECT_NEAR(line->Find("ArrowA")->LocalScale().y * line->LocalScale().y, 1, 1e-4);
    }
}

// A block's break flash hands its completion on when its frames have played, not before;
// a cell with no block to flash hands it on at once. A fake block's bell always rings.
class CellEffectTest : public BoardTest {};

TEST_F(CellEffectTest, TheBreakFlashCompletesWhenItsClipEnds) {
    Load({"b y p y", "p p w p", "y # b w"});
    // The pooled flash gets a clip of half a second for the yellow block's colour.
    engine::Node* flash = gp::BoardPool::Take("BlockBurst", board->GetNode());
    ASSERT_NE(flash, nullptr);
    flash->GetComponent<engine::SpriteAnimator>()->AddClip({"NormalBurst_5", {"a", "b", "c", "d", "e", "f"}, 12});
    gp::BoardPool::Give("BlockBurst", flash);
    int done = 0;
    board->GetBoardTile(0, 0)->ShowBreakEff([&] { ++done; });
    EXPECT_EQ(done, 0);
    Frames(15);
    EXPECT_EQ(done, 0);
    EXPECT_TRUE(RunUntil([&] { return done == 1; }, 40));
    Frames(30);
    EXPECT_EQ(done, 1);

    gp::BoardTile* empty = board->GetBoardTile(1, 0);
    ASSERT_EQ(empty->block(), nullptr);
    empty->ShowBreakEff([&] { ++done; });
    EXPECT_EQ(done, 2);

    SoundLog sounds;
    board->GetBoardTile(2, 0)->ShowBreakFakeEff();
    EXPECT_EQ(std::count(sounds.played.begin(), sounds.played.end(), "sfx_mission_02"), 1);
    Frames(120);
}

}  // namespace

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

// A stripe of another kind (a combination's) leaves the beam turned as it was.
TEST_F(StripeBeamTest, OnlyTheTwoStripeKindsTurnTheBeam) {
    Load({"b y p y", "p p w p", "y w b w"});
    engine::Node* effect = gp::BoardPool::Take(gp::BurstStripe::kPool, board->GetNode());
    ASSERT_NE(effect, nullptr);
    auto* stripe = effect->GetComponent<gp::BurstStripe>();
    engine::Node* line = effect->Find("LineEff");
    gp::BoardTile* at = board->GetBoardTile(1, 1);
    stripe->SetBurstAni(at, gp::FeatureCategory::StripeEW, nullptr);
    EXPECT_FLOAT_EQ(line->LocalRotation(), -90);
    stripe->SetBurstAni(at, gp::FeatureCategory::CombiTT, nullptr);
    EXPECT_FLOAT_EQ(line->LocalRotation(), -90);
    stripe->SetBurstAni(at, gp::FeatureCategory::StripeNS, nullptr);
    EXPECT_FLOAT_EQ(line->LocalRotation(), 0);
    Frames(120);
}

// A Special's line runs from the Special to each target it reaches: once grown, its two ends
// stand on the two cells, however far apart and in whatever direction.
TEST_F(StripeBeamTest, TheSpecialsLineReachesFromTheSpecialToItsTarget) {
    Load({"b y p y", "p p w p", "y w b w"});
    gp::BoardTile* special = board->GetBoardTile(0, 0);
    for (Cell to : {Cell{3, 2}, Cell{0, 2}, Cell{2, 0}, Cell{1, 1}}) {
        SCOPED_TRACE(::testing::Message() << to.x << "," << to.y);
        gp::BoardTile* target = board->GetBoardTile(to.x, to.y);
        board->ShowSpecialAreaEff(special, target, 1);
        Frames(20);  // past the 0.2 s of its growth
        auto* area = target->anchor()->GetComponentInChildren<gp::BurstSpecialArea>();
        ASSERT_NE(area, nullptr);
        // The line's foot and its picture, which stands on the foot: its far end lies as far
        // beyond the picture's centre as the foot lies before it.
        engine::Node* picture = area->node().Find("Anchor/AnchorLine/Line/Picture");
        ASSERT_NE(picture, nullptr);
        const engine::Vec2 foot(picture->Parent()->Position()), centre(picture->Position());
        const engine::Vec2 head = centre * 2.0f - foot;
        const engine::Vec2 a(special->node().Position()), b(target->node().Position());
        EXPECT_NEAR(glm::length(foot - a), 0, 1.0f);
        EXPECT_NEAR(glm::length(head - b), 0, 1.0f);
        Frames(120);  // the line goes back to the pool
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

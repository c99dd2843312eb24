// The stripe's beam over the board: it runs along the board's line of cells and its arrows end
// at the line's first and last cells, however far the clip throws them.
#include "game/puzzle/effects/burst_effects.h"
#include "board_fixture.h"
#include "game/puzzle/board/board_pool.h"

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

}  // namespace

// The happiness counter: pickups that start one after another and land in order, the
// gauge's fill by level and the stars it lights.
#include <gtest/gtest.h>

#include "game/puzzle/happiness_control.h"

namespace {

using game::puzzle::HappinessControl;

void Advance(HappinessControl& h, float seconds) {
    for (float t = 0; t < seconds; t += 1.0f / 60) h.Step(1.0f / 60);
}

TEST(HappinessTest, PickupsStartApartAndTheCounterShowsEachLanding) {
    HappinessControl h;
    h.Initialize({3, 30, 60});
    for (int i = 0; i < 5; ++i) h.AddHappiness({0, 0, 0}, false, 1);
    EXPECT_EQ(h.happiness(), 5);
    EXPECT_EQ(h.labelHappiness(), 0) << "nothing has landed yet";
    EXPECT_EQ(h.effCount(), 5);
    // Starts 0.1, 0.15, 0.12, 0.08 and 0.05 s apart; each flies 0.5 s.
    Advance(h, 0.1f + HappinessControl::kFlightSeconds + 0.02f);
    EXPECT_EQ(h.labelHappiness(), 1);
    Advance(h, 0.15f);
    EXPECT_EQ(h.labelHappiness(), 2);
    EXPECT_EQ(h.litStars(), 0);
    Advance(h, 0.12f);
    EXPECT_EQ(h.labelHappiness(), 3);
    EXPECT_EQ(h.litStars(), 1) << "the first star lights at the first threshold";
    EXPECT_FLOAT_EQ(h.progress(), 0.365f);
    Advance(h, 1);
    EXPECT_EQ(h.labelHappiness(), 5);
    EXPECT_EQ(h.effCount(), 0);
}

TEST(HappinessTest, TheFillFollowsTheLevelAndABigJumpLightsTwoStars) {
    HappinessControl h;
    h.Initialize({3, 30, 60});
    h.UpdateHappiness(16, false);
    EXPECT_FLOAT_EQ(h.progress(), 0.365f + 13.0f / 27.0f * 0.28f);
    EXPECT_EQ(h.curConLevel(), 2);
    h.UpdateHappiness(61, false);  // a bonus past two thresholds at once
    EXPECT_EQ(h.curConLevel(), 4);
    EXPECT_EQ(h.litStars(), 3);
    EXPECT_FLOAT_EQ(h.progress(), 1.0f);
    h.UpdateHappiness(0, false);
    EXPECT_EQ(h.curConLevel(), 4) << "levels never fall";
}

}  // namespace

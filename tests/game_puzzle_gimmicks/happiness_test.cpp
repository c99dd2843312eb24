// The happiness counter: pickups that start one after another and land in order, the
// gauge's fill by level and the stars it lights.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/sprite.h"
#include "game/puzzle/goals/goal_pickups.h"
#include "game/puzzle/stage/happiness_control.h"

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

// The bonus pickups of the moves left wait for no start delay: each starts at once and lands
// after its own flight.
TEST(HappinessTest, BonusPickupsStartAtOnce) {
    HappinessControl h;
    h.Initialize({3, 30, 60});
    h.AddHappiness({0, 0, 0}, true, 3);
    h.AddHappiness({0, 0, 0}, true, 3);
    Advance(h, HappinessControl::kBonusFlightSeconds + 0.02f);
    EXPECT_EQ(h.labelHappiness(), 6) << "both flights started in the first frame";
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

// The counter's widgets as the head-up display builds them: the plate follows the count,
// the stars show as their thresholds are reached, and a depth shift moves every panel.
TEST(HappinessTest, ABoundCounterShowsThePlateTheStarsAndTheDepth) {
    engine::Scenes::Register("Counter", [](engine::Scene&) {});
    engine::Scene& scene = engine::Scenes::LoadNow("Counter");
    engine::Node* counter = scene.CreateRoot("ScoreBoard");
    counter->AddComponent<engine::UIPanel>()->SetSortingOrder(50);
    counter->AddChild("Sprite_TopBG")->AddComponent<engine::UISprite>();
    engine::Node* labelPanel = counter->AddChild("LabelPanel");
    labelPanel->AddComponent<engine::UIPanel>()->SetSortingOrder(51);
    labelPanel->AddChild("Label_Happiness_Gauge")->AddComponent<engine::UILabel>();
    counter->AddChild("Sprite_Happiness")->AddComponent<engine::UISprite>();
    engine::Node* anchor = counter->AddChild("Anchor_Happiness");
    counter->AddChild("Gauge")->AddChild("Sprite_Progress")->AddComponent<engine::UISprite>();
    engine::Node* stars = counter->AddChild("Stars");
    for (int i = 1; i <= 3; ++i) {
        stars->AddChild("Star_" + std::to_string(i))->AddComponent<engine::UISprite>();
        stars->AddChild("Star_" + std::to_string(i) + "_Eff")->AddComponent<engine::UISprite>();
    }
    {
        HappinessControl h;
        h.Bind(counter);
        h.Initialize({3, 30, 60}, 1);
        auto* plate = counter->Find("Sprite_Happiness")->GetComponent<engine::UISprite>();
        auto* label = counter->Find("LabelPanel/Label_Happiness_Gauge")->GetComponent<engine::UILabel>();
        EXPECT_FALSE(plate->Enabled());
        EXPECT_FALSE(stars->Find("Star_1")->ActiveSelf());
        EXPECT_EQ(counter->Find("Sprite_TopBG")->GetComponent<engine::UISprite>()->SpriteName(),
                  "gauge_ingame_starGauge_back");
        // Each pickup's snack is taken and set at its start as it is queued, nearly clear
        // until its turn to fly.
        const auto snacks = [&] {
            int live = 0;
            for (auto* s : anchor->GetComponentsInChildren<game::puzzle::GetHappiness>(true))
                live += s->GetNode()->IsDestroying() ? 0 : 1;
            return live;
        };
        for (int i = 0; i < 3; ++i) h.AddHappiness({30.0f * i, 0, 0}, false, 1);
        ASSERT_EQ(snacks(), 3);
        engine::Node* third = anchor->GetComponentsInChildren<game::puzzle::GetHappiness>(true)[2]->GetNode();
        EXPECT_FLOAT_EQ(third->Find("Block")->Position().x, 60);
        EXPECT_FLOAT_EQ(third->Find("Block")->Position().y, 8);
        Advance(h, 2);
        EXPECT_EQ(label->Text(), "3");
        EXPECT_TRUE(plate->Enabled());
        EXPECT_EQ(plate->SpriteName(), "img_ingamePlatePankoro_03");
        EXPECT_TRUE(stars->Find("Star_1")->ActiveSelf());
        EXPECT_FALSE(stars->Find("Star_2")->ActiveSelf());
        EXPECT_FLOAT_EQ(counter->Find("Gauge/Sprite_Progress")->GetComponent<engine::UISprite>()->FillAmount(), 0.365f);
        h.UpdateHappiness(9, false);
        EXPECT_EQ(plate->SpriteName(), "img_ingamePlatePankoro_06");
        h.SetDepth(2);
        EXPECT_EQ(labelPanel->GetComponent<engine::UIPanel>()->SortingOrder(), 53);
        EXPECT_EQ(h.depthHappiness(), 53);
        h.SetDepth(0);
        EXPECT_EQ(counter->GetComponent<engine::UIPanel>()->SortingOrder(), 50);
        // A new stage gives back the snacks of pickups that never started.
        const int before = snacks();
        h.AddHappiness({0, 0, 0}, false, 1);
        h.AddHappiness({0, 0, 0}, false, 1);
        Advance(h, 0.12f);  // the first has started; the second waits
        // A counter-only mode hides the gauge; successive victories hide the counter.
        h.Initialize({3, 30, 60}, 9);
        EXPECT_EQ(snacks(), before + 1) << "only the flying one stays, until it lands";
        EXPECT_EQ(counter->Find("Sprite_TopBG")->GetComponent<engine::UISprite>()->SpriteName(),
                  "frm_ingameUI_kobCount");
        EXPECT_FALSE(counter->Find("Gauge")->ActiveSelf());
        h.Initialize({3, 30, 60}, 16);
        EXPECT_FALSE(counter->ActiveSelf());
        h.AddHappiness({0, 0, 0}, true, 6);
        EXPECT_EQ(h.labelHappiness(), 6) << "nothing flies in successive victories";
        EXPECT_EQ(h.effCount(), 0);
    }
    engine::Engine::Shutdown();
}

}  // namespace

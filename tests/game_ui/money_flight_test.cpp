// The currency flight: the icon leaves the counter, lands on time at its target, glows
// with the amount, refreshes the counters and is gone before its completion runs.
#include "engine/anim/animator.h"
#include "engine/ui/ui_root.h"
#include "game/core/user_data_manager.h"
#include "screen_fixture.h"

using namespace engine;

namespace {
class MoneyFlightTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        UITemplates::RegisterBuiltIns();
        user = Scenes::Persistent().CreateRoot("Player")->AddComponent<UserDataManager>();
        UIManager::s_onMoneyArrived.Add(Callback<int>(user, [this](int type) { pulsed.push_back(type); }));
        manager->Init();
        ASSERT_NE(manager->MoneyEffectTemplate(), nullptr);
    }
    // The live flying copy under the super panel, or null.
    Node* Flying() {
        Node* super = manager->GetSuperPanel()->GetNode();
        for (auto& c : super->Children())
            if (c->Name().starts_with("MoneyEffectParticle") && !c->IsDestroying()) return c.get();
        return nullptr;
    }
    UserDataManager* user = nullptr;
    std::vector<int> pulsed;
};

TEST_F(MoneyFlightTest, FlightTimeCountsRootUnitsNotPixels) {
    // 0.64 root units at speed 1 take half a second, whatever the pixels.
    EXPECT_NEAR(UIManager::MoneyFlightSeconds(0.64f * UIManager::kPixelsPerRootUnit, 1.0f), 0.5f, 1e-5);
    // Across the screen (900 pixels) at the default speed: under 7 seconds, over 1.
    float across = UIManager::MoneyFlightSeconds(900, 3.0f);
    EXPECT_GT(across, 1.0f);
    EXPECT_LT(across, 7.0f);
}

TEST_F(MoneyFlightTest, IconLandsGlowsAndCompletesOnce) {
    manager->SetPricePos(E_PRICE_TYPE_GEM, Vec3(300, 260, 0));
    manager->SetPricePos(E_PRICE_TYPE_GEM, Vec3(0, 0, 0));  // the first position stays
    EXPECT_EQ(manager->GetPricePos(E_PRICE_TYPE_GEM), Vec3(300, 260, 0));
    EXPECT_EQ(manager->GetPricePos(E_PRICE_TYPE_HEART), Vec3(0, 0, 0));  // no status bar open

    int played = 0, completed = 0;
    bool goneAtCompletion = false;
    const Vec3 dest(-300, -100, 0);
    const float T = UIManager::MoneyFlightSeconds(glm::length(Vec2(dest) - Vec2(300, 260)), 3.0f);
    manager->StartRoutine(
        manager->MoveMoneyEffect(E_PRICE_TYPE_GEM, dest, 25, 3.0f, UIAction([&] { ++played; }), UIAction([&] {
                                     ++completed;
                                     goneAtCompletion = Flying() == nullptr;
                                 })));
    Frames(1);
    Node* icon = Flying();
    ASSERT_NE(icon, nullptr);
    EXPECT_NEAR(YUUtils::FindGameObject(icon, "SpriteMoney")->LocalScale().x, 0.5f, 0.05f);
    Seconds(T * 0.5f);
    Vec3 mid = icon->Position();
    EXPECT_LT(mid.x, 300);
    EXPECT_GT(mid.x, -300);
    Seconds(T * 0.5f + 0.05f);
    ASSERT_NE(Flying(), nullptr);
    EXPECT_NEAR(icon->Position().x, dest.x, 1.0f);
    EXPECT_NEAR(icon->Position().y, dest.y, 1.0f);
    EXPECT_EQ(YUUtils::FindComponent<UILabel>(icon, "Label_Cost")->Text(), "25");
    Seconds(0.35f);
    EXPECT_EQ(played, 1);
    EXPECT_TRUE(user->GetGNBDisplayUpdate());
    EXPECT_TRUE(pulsed.empty());  // no status bar screen to pulse
    Seconds(0.5f);
    EXPECT_EQ(completed, 1);
    EXPECT_TRUE(goneAtCompletion);
    Seconds(1);
    EXPECT_EQ(completed, 1);
}

// Under a UI root the world already counts in root units (two to the visible height): 0.64
// of them at speed 1 take half a second there too, not a 320th of it.
TEST_F(MoneyFlightTest, UnderAUIRootTheFlightTimesItsRootUnits) {
    Node* top = manager->GetSuperPanel()->GetNode();
    while (top->Parent()) top = top->Parent();
    top->AddComponent<UIRoot>();
    Frames(1);
    manager->StartRoutine(
        manager->MoveMoneyEffect(E_PRICE_TYPE_GEM, Vec3(0, 0, 0), Vec3(0.64f, 0, 0), 0, 1.0f, {}, {}));
    Frames(1);
    Node* icon = Flying();
    ASSERT_NE(icon, nullptr);
    Seconds(0.25f);
    EXPECT_GT(icon->Position().x, 0.15f);
    EXPECT_LT(icon->Position().x, 0.5f);
    Seconds(0.3f);
    EXPECT_NEAR(icon->Position().x, 0.64f, 0.01f);
    Seconds(1);
    // The distance counts all three coordinates: 0.48 across and 0.64 in depth are 0.8 units,
    // 0.625 seconds at speed 1, so the icon is still on its way after half a second.
    manager->StartRoutine(
        manager->MoveMoneyEffect(E_PRICE_TYPE_GEM, Vec3(0, 0, 0), Vec3(0.48f, 0, 0.64f), 0, 1.0f, {}, {}));
    Frames(1);
    icon = Flying();
    ASSERT_NE(icon, nullptr);
    Seconds(0.5f);
    EXPECT_LT(icon->Position().x, 0.45f);
    Seconds(0.2f);
    EXPECT_NEAR(icon->Position().x, 0.48f, 0.01f);
    Seconds(1);
}

// The super panel outlives every screen: a flight started by a screen that is left mid-way
// takes its icon with it, and nobody is called back.
TEST_F(MoneyFlightTest, AFlightLeftWithItsScreenTakesItsIcon) {
    Node* screen = scene->CreateRoot("UI_ResultClear");
    int completed = 0;
    screen->AddComponent<UIPanel>()->StartRoutine(manager->MoveMoneyEffect(
        E_PRICE_TYPE_GEM, Vec3(300, 260, 0), Vec3(-300, -100, 0), 25, 3.0f, {}, UIAction([&] { ++completed; })));
    Frames(2);
    ASSERT_NE(Flying(), nullptr);
    DestroyImmediate(screen);
    Frames(2);
    EXPECT_EQ(Flying(), nullptr);
    Seconds(8);
    EXPECT_EQ(Flying(), nullptr);
    EXPECT_EQ(completed, 0);
}

TEST_F(MoneyFlightTest, TheLobbyStatusBarGivesTheCounterAndIsPulsed) {
    RegisterTestScreen("UI_MainStatus");
    UIBase* bar = manager->CreateUINow(E_UI_LAYER_COMMON, "UI_MainStatus", E_UI_CREATE_MODE_SINGLE);
    ASSERT_NE(bar, nullptr);
    Node* heart = bar->node().AddChild("Sprite_Heart");
    heart->SetLocalPosition(Vec3(-420, 290, 0));
    EXPECT_EQ(manager->GetPricePos(E_PRICE_TYPE_HEART), heart->Position());
    EXPECT_EQ(manager->GetPricePos(E_PRICE_TYPE_GEM), Vec3(0, 0, 0));  // the bar has no gem counter

    int completed = 0;
    manager->StartRoutine(
        manager->MoveMoneyEffect(E_PRICE_TYPE_HEART, Vec3(0, 0, 0), 1, 1.0f, {}, UIAction([&] { ++completed; })));
    Seconds(3);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(pulsed, std::vector<int>{E_PRICE_TYPE_HEART});
}

// Landing on the status bar, the icon glows over the counter it lands on: the glow is a real
// picture centred there, seen at its height, drawn above the bar (its panel sorts over the
// bar's) and under the icon, and it still shows after the icon is hidden for a zero amount.
TEST_F(MoneyFlightTest, TheLandingGlowShowsOverTheBarsCounter) {
    RegisterTestScreen("UI_MainStatus");
    UIBase* bar = manager->CreateUINow(E_UI_LAYER_COMMON, "UI_MainStatus", E_UI_CREATE_MODE_SINGLE);
    ASSERT_NE(bar, nullptr);
    Node* bell = bar->node().AddChild("Sprite_Material");
    bell->SetLocalPosition(Vec3(120, 290, 0));
    const Vec3 dest = manager->GetPricePos(E_PRICE_TYPE_MATERIAL);
    manager->StartRoutine(manager->MoveMoneyEffect(E_PRICE_TYPE_MATERIAL, Vec3(0, -100, 0), dest, Vec2(0), Vec2(42), 0,
                                                   0.35f, {}, {}, {}, true));
    Frames(1);
    Node* copy = Flying();
    ASSERT_NE(copy, nullptr);
    auto* glow = YUUtils::FindComponent<UISprite>(copy, "Sprite_Glow");
    auto* icon = YUUtils::FindComponent<UISprite>(copy, "SpriteMoney");
    ASSERT_NE(glow, nullptr);
    ASSERT_NE(icon, nullptr);
    EXPECT_FALSE(glow->SpriteName().empty());
    EXPECT_LT(glow->FinalAlpha(), 0.01f);  // nothing glows on the way
    const float T = UIManager::MoneyFlightSeconds(glm::length(Vec2(dest) - Vec2(0, -100)), 0.35f);
    Seconds(T + 0.2f);
    ASSERT_NE(Flying(), nullptr);
    EXPECT_GT(glow->FinalAlpha(), 0.5f);
    EXPECT_NEAR(glow->node().Position().x, dest.x, 1.0f);
    EXPECT_NEAR(glow->node().Position().y, dest.y, 1.0f);
    EXPECT_GT(glow->Size().x, 60.0f);
    EXPECT_LT(glow->Depth(), icon->Depth());
    UIPanel* barPanel = UIPanel::Find(bar->node());
    UIPanel* glowPanel = UIPanel::Find(glow->node());
    ASSERT_NE(barPanel, nullptr);
    ASSERT_NE(glowPanel, nullptr);
    EXPECT_NE(glowPanel, barPanel);
    EXPECT_GT(std::pair(glowPanel->SortingOrder(), glowPanel->Depth()),
              std::pair(barPanel->SortingOrder(), barPanel->Depth()));
    Seconds(0.2f);  // the icon is hidden for a zero amount; its glow goes on fading out
    EXPECT_FALSE(icon->node().ActiveInHierarchy());
    EXPECT_GT(glow->FinalAlpha(), 0.1f);
    Seconds(1);
    EXPECT_EQ(Flying(), nullptr);
}

// The caller froze the counters for the flight: no glow, or the flight stopped on its way,
// still leaves them released, never frozen for good, and no icon behind.
TEST_F(MoneyFlightTest, EveryEndReleasesTheFrozenCounters) {
    struct Case {
        const char* name;
        bool withoutGlow;
        bool stopMidway;
        int played, completed;
    };
    for (const Case& c : {Case{"stopped on its way", false, true, 0, 0}, Case{"without glow", true, false, 0, 1}}) {
        SCOPED_TRACE(c.name);
        if (c.withoutGlow) {
            Destroy(YUUtils::FindGameObject(manager->MoneyEffectTemplate(), "GlowAnim"));
            Frames(1);
        }
        user->SetGNBDisplayUpdate(false);
        int played = 0, completed = 0;
        RoutineHandle flight = manager->StartRoutine(
            manager->MoveMoneyEffect(E_PRICE_TYPE_HEART, Vec3(0, 0, 0), Vec3(100, 0, 0), 0, 1.0f,
                                     UIAction([&] { ++played; }), UIAction([&] { ++completed; })));
        Frames(2);
        EXPECT_FALSE(user->GetGNBDisplayUpdate());  // frozen while it flies
        if (c.stopMidway) manager->StopRoutine(flight);
        Seconds(1);
        EXPECT_TRUE(user->GetGNBDisplayUpdate());
        EXPECT_EQ(played, c.played);
        EXPECT_EQ(completed, c.completed);
        EXPECT_EQ(Flying(), nullptr);
    }
}
}  // namespace

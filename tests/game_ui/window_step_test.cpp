// A window under the lifted status bar steps back so that its title clears the bar, and comes
// back whole when the bar goes down.
#include "game/ui/window_step.h"
#include "engine/ui/panel.h"
#include "engine/ui/sprite.h"
#include "engine/ui/widget.h"
#include "screen_fixture.h"

using namespace engine;

namespace {

class WindowStepTest : public ScreenTest {
protected:
    // The screens' parent, the bar along its top edge (lower edge at 258) and a popup window of
    // 1060 x 600 whose ribbon stands out over its top (to 332), with its blocker.
    void SetUp() override {
        ScreenTest::SetUp();
        screens = scene->CreateRoot("Screens");
        bar = screens->AddChild("UI_MainStatus");
        barPanel = bar->AddComponent<UIPanel>();
        Node* items = bar->AddChild("Top")->AddChild("Items");
        items->SetLocalPosition(Vec2(0, 284));
        items->AddComponent<UISprite>()->SetSize({780, 52});
        window = Window("UI_Tower", {1060, 600}, 292);
        blocker = window->AddChild("InputBlocker");
        blocker->AddComponent<UISprite>()->SetSize({1136, 800});
    }
    void TearDown() override {
        barPanel->SetSortingOrder(0);
        StepWindowsUnderBar(*screens, bar, popups);
        ScreenTest::TearDown();
    }
    Node* Window(const std::string& name, Vec2 size, float ribbonY) {
        Node* w = screens->AddChild(name);
        w->AddComponent<UIPanel>();
        w->AddChild("Background")->AddComponent<UISprite>()->SetSize(size);
        Node* ribbon = w->AddChild("Ribbon");
        ribbon->SetLocalPosition(Vec2(0, ribbonY));
        ribbon->AddComponent<UISprite>()->SetSize({460, 80});
        // A list's rows stand in a container and reach past the frame: they do not count.
        Node* list = w->AddChild("List");
        list->AddComponent<UIWidgetContainer>()->SetSize({10, 10});
        list->AddChild("Row")->AddComponent<UISprite>()->SetSize({500, 2000});
        popups.emplace_back(w);
        return w;
    }
    Rect Bounds(Node* n) const { return RelativeWidgetBounds(*screens, *n); }

    Node *screens = nullptr, *bar = nullptr, *window = nullptr, *blocker = nullptr;
    UIPanel* barPanel = nullptr;
    std::vector<Ref<Node>> popups;
};

TEST_F(WindowStepTest, TheWindowStepsUnderTheLiftedBarAndComesBackWhole) {
    const Rect frame = Bounds(window->Find("Background")), cover = Bounds(blocker);
    // Under the popups the bar covers nothing: the window stays.
    StepWindowsUnderBar(*screens, bar, popups);
    EXPECT_FLOAT_EQ(window->LocalScale().x, 1);
    barPanel->SetSortingOrder(10);
    StepWindowsUnderBar(*screens, bar, popups);
    const Rect ribbon = Bounds(window->Find("Ribbon")), stepped = Bounds(window->Find("Background"));
    EXPECT_NEAR(ribbon.y + ribbon.height, 258, 0.01);
    EXPECT_NEAR(stepped.y, frame.y, 0.01) << "it stands on its lower edge";
    EXPECT_NEAR(stepped.x + stepped.width / 2, frame.x + frame.width / 2, 0.01);
    EXPECT_GE(window->LocalScale().x, kLeastWindowStep);
    const Rect still = Bounds(blocker);
    EXPECT_NEAR(still.x, cover.x, 0.01);
    EXPECT_NEAR(still.y, cover.y, 0.01);
    EXPECT_NEAR(still.width, cover.width, 0.01);
    // Frame after frame it holds its step, not shrinking again.
    StepWindowsUnderBar(*screens, bar, popups);
    EXPECT_NEAR(Bounds(window->Find("Ribbon")).y + ribbon.height, 258, 0.01);
    barPanel->SetSortingOrder(0);
    StepWindowsUnderBar(*screens, bar, popups);
    EXPECT_EQ(window->LocalScale(), Vec3(1));
    EXPECT_EQ(window->LocalPosition(), Vec3(0));
    EXPECT_EQ(blocker->LocalScale(), Vec3(1));
    EXPECT_EQ(blocker->LocalPosition(), Vec3(0));
}

// A window clear of the bar but for its ribbon's rim, and a whole screen that would have to
// shrink by more than a step, both stay as they are.
TEST_F(WindowStepTest, OnlyAWindowThatAStepClearsSteps) {
    Node* low = Window("UI_GameStart", {640, 470}, 222);  // 4 under the bar: its ribbon's clear rim
    Node* whole = Window("UI_Room", {1136, 640}, 330);
    whole->SetLocalPosition(Vec2(0, 200));
    barPanel->SetSortingOrder(10);
    StepWindowsUnderBar(*screens, bar, popups);
    EXPECT_LT(window->LocalScale().x, 1);
    EXPECT_EQ(low->LocalScale(), Vec3(1));
    EXPECT_EQ(whole->LocalScale(), Vec3(1));
    EXPECT_EQ(whole->LocalPosition(), Vec3(0, 200, 0));
}

}  // namespace

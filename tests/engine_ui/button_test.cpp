#include <gtest/gtest.h>

#include "engine/core/reflect.h"
#include "engine/physics/collider.h"
#include "engine/ui/button.h"
#include "engine_ui/ui_fixture.h"

using namespace engine;

namespace {

// A screen component whose methods templates and buttons call by name.
class ClickScreen : public Component {
public:
    static void Describe(Type<ClickScreen>& type) {
        type.Method("OnPlay", &ClickScreen::OnPlay).Method("OnSlot", &ClickScreen::OnSlot);
    }
    void OnPlay() { calls.push_back("method"); }
    void OnSlot(int slot) { calls.push_back("slot" + std::to_string(slot)); }
    std::vector<std::string> calls;
};
MABREL_COMPONENT(ClickScreen)

struct Button {
    UIButton* button;
    UISprite* sprite;
};

Button MakeButton(Node* parent, const char* name, Vec2 at, int depth) {
    Node* n = parent->AddChild(name);
    n->SetLocalPosition(at);
    auto* s = n->AddComponent<UISprite>();
    s->SetSpriteName("white");
    s->SetSize({200, 100});
    s->SetDepth(depth);
    n->AddComponent<BoxCollider>();
    s->SetAutoResizeCollider(true);
    return {n->AddComponent<UIButton>(), s};
}

}  // namespace

TEST_F(UiTest, ClickRunsTheListThenTheHandlerThenTheBoundMethod) {
    auto* screen = panel->node().AddComponent<ClickScreen>();
    Button b = MakeButton(&panel->node(), "Button_Play", {0, 0}, 1);
    std::vector<std::string>& calls = screen->calls;
    b.button->onClick.Add(Callback<>(screen, [&] {
        calls.push_back("list");
        EXPECT_EQ(UIButton::Current(), b.button);
    }));
    b.button->SetSlot(3);
    b.button->SetHandler(Callback<int>(screen, [&](int slot) { calls.push_back("handler" + std::to_string(slot)); }));
    b.button->BindMethod(screen, "OnSlot");
    Frame();
    Click({10, 10});
    EXPECT_EQ(calls, (std::vector<std::string>{"list", "handler3", "slot3"}));
    EXPECT_EQ(UIButton::Current(), nullptr);

    // The handler is one slot: a second one replaces the first.
    calls.clear();
    b.button->SetHandler(Callback<int>(screen, [&](int) { calls.push_back("second"); }));
    b.button->BindMethod(screen, "OnPlay");
    Click({10, 10});
    EXPECT_EQ(calls, (std::vector<std::string>{"list", "second", "method"}));

    // Disabled: no click from the pointer, but code may still force one.
    calls.clear();
    b.button->SetIsEnabled(false);
    Click({10, 10});
    EXPECT_TRUE(calls.empty());
    b.button->OnClickForce();
    EXPECT_EQ(calls.size(), 3u);
}

TEST_F(UiTest, ADragPastTheThresholdOrAReleaseElsewhereIsNoClick) {
    Button b = MakeButton(&panel->node(), "Button", {0, 0}, 1);
    int clicks = 0;
    b.button->onClick.Add(Callback<>([&] { ++clicks; }));
    Frame();
    Press({0, 0});
    MoveTo({60, 0});  // 30 screen pixels: a drag
    Release({60, 0});
    EXPECT_EQ(clicks, 0);
    Press({0, 0});
    MoveTo({400, 200});  // off the button
    Release({400, 200});
    EXPECT_EQ(clicks, 0);
    // A click shorter than a frame still counts.
    Input::InjectPointerMove(ScreenOf({0, 0}));
    Input::InjectPointerButton(0, true, ScreenOf({0, 0}));
    Input::InjectPointerButton(0, false, ScreenOf({0, 0}));
    Frames(2);
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiTest, CollidersDecideHitsAndTheTopWidgetWins) {
    Button under = MakeButton(&panel->node(), "Under", {0, 0}, 1);
    int underClicks = 0, overClicks = 0;
    under.button->onClick.Add(Callback<>([&] { ++underClicks; }));
    // A nearly invisible widget with a collider still blocks what lies below.
    Button over = MakeButton(&panel->node(), "Blocker", {0, 0}, 2);
    over.sprite->SetAlpha(1.0f / 255);
    over.button->onClick.Add(Callback<>([&] { ++overClicks; }));
    Frame();
    EXPECT_EQ(UICamera::Raycast(ScreenOf({0, 0})), over.button->GetNode());
    EXPECT_TRUE(UICamera::Raycast(ScreenOf({0, 0})) != nullptr);
    Input::InjectPointerMove(ScreenOf({0, 0}));
    Frame();
    EXPECT_TRUE(UICamera::IsOverUI());
    EXPECT_TRUE(Input::IsPointerOverWidget());
    Click({0, 0});
    EXPECT_EQ(overClicks, 1);
    EXPECT_EQ(underClicks, 0);
    // A higher panel depth beats any widget depth of a lower panel.
    Node* top = uiRoot->node().AddChild("Top");
    top->AddComponent<UIPanel>()->SetDepth(5);
    Button topButton = MakeButton(top, "TopButton", {0, 0}, 0);
    Frame();
    EXPECT_EQ(UICamera::Raycast(ScreenOf({0, 0})), topButton.button->GetNode());
    // Nothing under the pointer: not over the UI.
    Input::InjectPointerMove(ScreenOf({500, 280}));
    Frame();
    EXPECT_FALSE(UICamera::IsOverUI());
}

TEST_F(UiTest, SwitchingACameraOffStopsItsEventsButNotItsDrawing) {
    Button b = MakeButton(&panel->node(), "Button", {0, 0}, 1);
    b.sprite->SetColor({0, 1, 0, 1});
    int clicks = 0;
    b.button->onClick.Add(Callback<>([&] { ++clicks; }));
    camera->node().GetComponent<UICamera>()->SetEnabled(false);
    Click({0, 0});
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(UICamera::IsOverUI());
    EXPECT_TRUE(Near(At(0, 0), {0, 255, 0, 255}));
    camera->node().GetComponent<UICamera>()->SetEnabled(true);
    Click({0, 0});
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiTest, ButtonShowsItsStates) {
    Button b = MakeButton(&panel->node(), "Button", {0, 0}, 1);
    b.button->SetStateColors({0.8f, 0.8f, 0.8f, 1}, {0.5f, 0.5f, 0.5f, 1}, {0.2f, 0.2f, 0.2f, 1});
    Frame();
    Input::InjectPointerMove(ScreenOf({0, 0}));
    Frame();
    EXPECT_EQ(b.button->State(), UIButtonState::Hover);
    EXPECT_FLOAT_EQ(b.sprite->GetColor().r, 0.8f);
    Press({0, 0});
    EXPECT_EQ(b.button->State(), UIButtonState::Pressed);
    Release({0, 0});
    EXPECT_EQ(b.button->State(), UIButtonState::Hover);
    b.button->SetIsEnabled(false);
    EXPECT_FLOAT_EQ(b.sprite->GetColor().r, 0.2f);
    MoveTo({500, 280});
    b.button->SetIsEnabled(true);
    EXPECT_FLOAT_EQ(b.sprite->GetColor().r, 1.0f);
}

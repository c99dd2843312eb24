#include <gtest/gtest.h>

#include <array>
#include <set>

#include "engine/core/reflect.h"
#include "engine/physics/collider.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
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

// A button that comes up under a resting pointer, as a popup opened by a tap does, keeps its
// normal face until the pointer moves over it; a button under a moving pointer is hovered.
TEST_F(UiTest, AButtonOpenedUnderARestingPointerIsNotHovered) {
    Button first = MakeButton(&panel->node(), "Opener", {0, 0}, 1);
    first.button->SetStateColors({0.8f, 0.8f, 0.8f, 1}, {0.5f, 0.5f, 0.5f, 1}, {0.2f, 0.2f, 0.2f, 1});
    Button popup{};
    first.button->onClick.Add(Callback<>([&] {
        first.button->GetNode()->SetActive(false);
        popup = MakeButton(&panel->node(), "Popup_Buy", {0, 0}, 2);
        popup.button->SetStateColors({0.8f, 0.8f, 0.8f, 1}, {0.5f, 0.5f, 0.5f, 1}, {0.2f, 0.2f, 0.2f, 1});
    }));
    Click({0, 0});
    ASSERT_NE(popup.button, nullptr);
    Frame();
    Frame();
    EXPECT_EQ(popup.button->State(), UIButtonState::Normal);
    EXPECT_FLOAT_EQ(popup.sprite->GetColor().r, 1.0f);
    MoveTo({4, 0});
    EXPECT_EQ(popup.button->State(), UIButtonState::Hover);
    MoveTo({500, 280});
    EXPECT_EQ(popup.button->State(), UIButtonState::Normal);
}

// A greyed button must still read: its face goes grey and light, and every text on it takes
// the disabled ink with a light rim, whatever ink a screen gives it meanwhile; enabling it
// brings back the face and the texts' own colours.
TEST_F(UiTest, AGreyedButtonShowsAGreyFaceAndReadableText) {
    Node* n = panel->node().AddChild("Button_Claim");
    auto* sprite = n->AddComponent<UISprite>();
    sprite->SetSpriteName("white");
    sprite->SetSize({200, 100});
    sprite->SetColor({0.3f, 0.8f, 0.3f, 1});  // the face's own colour, read by the button
    auto* label = n->AddChild("Label")->AddComponent<UILabel>();
    label->SetSize({180, 60});
    label->SetText("Claim");
    label->SetColor({1, 1, 1, 1});
    label->SetEffect(TextEffect::Outline);
    label->SetEffectColor({0.2f, 0.5f, 0.2f, 1});
    label->SetDepth(2);
    Button b{n->AddComponent<UIButton>(), sprite};
    auto inks = [&] {
        std::vector<Vertex> quads;
        label->Fill(quads);
        std::set<std::array<float, 4>> seen;
        for (const Vertex& v : quads) seen.insert({v.color.r, v.color.g, v.color.b, v.color.a});
        return seen;
    };
    auto ink = [](Color c) { return std::array<float, 4>{c.r, c.g, c.b, c.a}; };
    Frame();
    auto face = At(-80, -40);
    EXPECT_GT(face[1], face[0] + 60);  // green

    b.button->SetIsEnabled(false);
    // A screen tints the text of its greyed button light grey: the disabled look holds.
    label->SetColor({0.67f, 0.67f, 0.67f, 1});
    Frame();
    face = At(-80, -40);
    EXPECT_NEAR(face[0], face[1], 3);
    EXPECT_NEAR(face[1], face[2], 3);
    EXPECT_GT(face[0], 90);  // grey, yet light enough for dark text
    EXPECT_EQ(inks(), (std::set{ink(UILabel::kDisabledRim), ink(UILabel::kDisabledInk)}));

    b.button->SetIsEnabled(true);
    Frame();
    face = At(-80, -40);
    EXPECT_GT(face[1], face[0] + 60);
    EXPECT_EQ(inks(), (std::set{ink({0.2f, 0.5f, 0.2f, 1}), ink({0.67f, 0.67f, 0.67f, 1})}));

    // Greyed while enabled (a button that answers a tap with why it cannot act): the same
    // look through hover and press, and the tap still comes through.
    n->AddComponent<BoxCollider>();
    sprite->SetAutoResizeCollider(true);
    int taps = 0;
    b.button->onClick.Add(Callback<>(b.button, [&] { ++taps; }));
    b.button->SetGreyed(true);
    Click({0, 0});
    EXPECT_EQ(taps, 1);
    Input::InjectPointerMove(ScreenOf({0, 0}));
    Frame();
    face = At(-80, -40);
    EXPECT_NEAR(face[0], face[1], 3);
    EXPECT_EQ(inks(), (std::set{ink(UILabel::kDisabledRim), ink(UILabel::kDisabledInk)}));
    b.button->SetGreyed(false);
    MoveTo({500, 280});
    Frame();
    face = At(-80, -40);
    EXPECT_GT(face[1], face[0] + 60);
}

// A tab is disabled while it is the chosen one: with greying switched off it keeps its face's
// colour and its text's own ink, and greying it on purpose still greys its text.
TEST_F(UiTest, AChosenTabIsDisabledWithoutLookingDisabled) {
    Node* n = panel->node().AddChild("Button_Tab");
    auto* sprite = n->AddComponent<UISprite>();
    sprite->SetSpriteName("white");
    sprite->SetSize({200, 100});
    sprite->SetColor({0.3f, 0.8f, 0.3f, 1});
    auto* label = n->AddChild("Label")->AddComponent<UILabel>();
    label->SetSize({180, 60});
    label->SetText("Gems");
    label->SetColor({1, 1, 1, 1});
    label->SetDepth(2);
    auto* button = n->AddComponent<UIButton>();
    button->SetStateColors({1, 1, 1, 1}, {1, 1, 1, 1}, {0.3f, 0.8f, 0.3f, 1});
    ASSERT_TRUE(TypeRegistry::Of(*button)->FindField("greyWhenDisabled")->setText(*button, "false"));
    auto inks = [&] {
        std::vector<Vertex> quads;
        label->Fill(quads);
        std::set<std::array<float, 4>> seen;
        for (const Vertex& v : quads) seen.insert({v.color.r, v.color.g, v.color.b, v.color.a});
        return seen;
    };
    button->SetIsEnabled(false);
    Frame();
    auto face = At(-80, -40);
    EXPECT_GT(face[1], face[0] + 60);  // still green
    EXPECT_EQ(inks(), (std::set{std::array<float, 4>{1, 1, 1, 1}}));

    button->SetGreyed(true);
    EXPECT_EQ(inks(), (std::set{std::array<float, 4>{UILabel::kDisabledRim.r, UILabel::kDisabledRim.g,
                                                     UILabel::kDisabledRim.b, UILabel::kDisabledRim.a},
                                std::array<float, 4>{UILabel::kDisabledInk.r, UILabel::kDisabledInk.g,
                                                     UILabel::kDisabledInk.b, UILabel::kDisabledInk.a}}));
}

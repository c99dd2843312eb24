/*
 * Builds toggles, a slider, a text input and a popup list in code and drives them with injected
 * input. Each test sets up its nodes under the fixture's panel, adds callbacks that record what
 * they see, and runs a frame before the first click. Click runs its own two frames, but injected
 * text and keys take effect only in a Frame called after them. Inside a callback, the widget
 * class's static Current() tells which widget is reporting.
 */
#include <gtest/gtest.h>

#include "engine/core/reflect.h"
#include "engine/physics/collider.h"
#include "engine/ui/button.h"
#include "engine/ui/input_field.h"
#include "engine/ui/label.h"
#include "engine/ui/progress.h"
#include "engine_ui/ui_fixture.h"

using namespace engine;

namespace {

class ToggleScreen : public Component {
public:
    // BindNotify finds the method by this string, so the name passed there must match it.
    static void Describe(Type<ToggleScreen>& type) { type.Method("OnTab", &ToggleScreen::OnTab); }
    void OnTab(int on) { notified.push_back(on); }
    std::vector<int> notified;
};
MABREL_COMPONENT(ToggleScreen)

UIToggle* MakeToggle(Node* parent, const char* name, Vec2 at, int group) {
    Node* n = parent->AddChild(name);
    n->SetLocalPosition(at);
    auto* s = n->AddComponent<UISprite>();
    s->SetSpriteName("white");
    s->SetSize({80, 80});
    n->AddComponent<BoxCollider>();
    // Makes the collider, which is what the pointer hits, follow the sprite's 80 x 80 size.
    s->SetAutoResizeCollider(true);
    Node* mark = n->AddChild("Checkmark");
    auto* m = mark->AddComponent<UISprite>();
    m->SetSpriteName("white");
    auto* t = n->AddComponent<UIToggle>();
    t->SetGroup(group);
    // The child sprite shows the state through its alpha, 1 when on and 0 when off, while the
    // toggle's own sprite stays as it is.
    t->SetActiveSprite(m);
    return t;
}

}  // namespace

TEST_F(UiTest, ToggleGroupKeepsOneOnAndReportsTheCurrentToggle) {
    auto* screen = panel->node().AddComponent<ToggleScreen>();
    UIToggle* a = MakeToggle(&panel->node(), "A", {-200, 0}, 7);
    UIToggle* b = MakeToggle(&panel->node(), "B", {0, 0}, 7);
    UIToggle* c = MakeToggle(&panel->node(), "C", {200, 0}, 7);
    a->Set(true);  // before start: remembered, nothing fires
    EXPECT_FALSE(a->Started());
    b->BindNotify(screen, "OnTab");
    std::vector<std::pair<std::string, bool>> changes;
    for (UIToggle* t : {a, b, c})
        t->onChange.Add(Callback<>(screen, [&changes, screen] {
            // Current() is read inside the callback because it is null again once the click is
            // over, as checked below.
            changes.emplace_back(UIToggle::Current()->node().Name(), UIToggle::Current()->Value());
            (void)screen;
        }));
    Frame();
    EXPECT_TRUE(a->Started());
    EXPECT_TRUE(a->Value());
    // The state set before the start is applied in this first frame without being reported as a
    // change.
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(UIToggle::GetActiveToggle(7), a);
    EXPECT_FLOAT_EQ(a->ActiveSprite()->Alpha(), 1);
    EXPECT_FLOAT_EQ(b->ActiveSprite()->Alpha(), 0);

    Click({0, 0});
    EXPECT_TRUE(b->Value());
    EXPECT_FALSE(a->Value());
    // The toggle that loses its place reports first, and the new one after it; by then each
    // already shows its new value.
    EXPECT_EQ(changes, (std::vector<std::pair<std::string, bool>>{{"A", false}, {"B", true}}));
    // Only b is bound to OnTab, so the call is its own 1, and a's going off adds nothing.
    EXPECT_EQ(screen->notified, (std::vector<int>{1}));
    EXPECT_EQ(UIToggle::Current(), nullptr);

    // Clicking the one that is on leaves it on: a group is never empty.
    changes.clear();
    Click({0, 0});
    EXPECT_TRUE(b->Value());
    EXPECT_TRUE(changes.empty());

    // Settable without firing.
    c->Set(true, false);
    EXPECT_TRUE(c->Value());
    EXPECT_FALSE(b->Value());
    EXPECT_TRUE(changes.empty());
    // b went off here and is bound to OnTab, so the silence asked for on c also covers the toggle
    // that it displaces.
    EXPECT_EQ(screen->notified, (std::vector<int>{1}));
    EXPECT_EQ(UIToggle::GetActiveToggle(7), c);
}

TEST_F(UiTest, SliderFollowsThePointerAndProgressBarFills) {
    Node* n = panel->node().AddChild("Slider");
    auto* bg = n->AddComponent<UISprite>();
    bg->SetSpriteName("white");
    bg->SetSize({400, 40});
    n->AddComponent<BoxCollider>();
    bg->SetAutoResizeCollider(true);
    Node* fgNode = n->AddChild("Fill");
    auto* fg = fgNode->AddComponent<UISprite>();
    fg->SetSpriteName("white");
    fg->SetType(UISpriteType::Filled);
    fg->SetSize({400, 40});
    auto* slider = n->AddComponent<UISlider>();
    slider->SetBackground(bg);
    slider->SetForeground(fg);
    int changes = 0;
    slider->onChange.Add(Callback<>([&] { ++changes; }));
    Frame();
    // The track runs from -200 to 200, so x = 100 gives (100 + 200) / 400 = 0.75.
    Click({100, 0});  // three quarters along
    EXPECT_NEAR(slider->Value(), 0.75f, 0.01f);
    EXPECT_NEAR(fg->FillAmount(), 0.75f, 0.01f);
    // The press and the release fall on the same point, so together they count as one change.
    EXPECT_EQ(changes, 1);
    slider->SetNumberOfSteps(5);
    slider->SetValue(0.3f);
    // Five steps leave the stops 0, 0.25, 0.5, 0.75 and 1, and 0.3 goes to the nearest of them.
    EXPECT_FLOAT_EQ(slider->Value(), 0.25f);
}

TEST_F(UiTest, TextInputTakesFocusTypesAndSubmits) {
    Node* n = panel->node().AddChild("Input");
    auto* bg = n->AddComponent<UISprite>();
    bg->SetSpriteName("white");
    bg->SetSize({300, 60});
    n->AddComponent<BoxCollider>();
    bg->SetAutoResizeCollider(true);
    auto* input = n->AddComponent<UIInput>();
    auto* label = n->AddChild("Label")->AddComponent<UILabel>();
    input->SetLabel(label);
    input->SetDefaultText("Name");
    // The limit counts characters, not bytes: "ab日本語" fills it exactly with 5, though it takes 11
    // bytes in UTF-8.
    input->SetCharacterLimit(5);
    std::vector<std::string> changes, submits;
    input->onChange.Add(Callback<>([&] { changes.push_back(UIInput::Current()->Value()); }));
    input->onSubmit.Add(Callback<>([&] { submits.push_back(input->Value()); }));
    Frame();
    EXPECT_EQ(label->Text(), "Name");
    EXPECT_LT(label->Alpha(), 1.0f);  // the hint is faint
    Input::InjectText("abc");
    Frame();
    // Text that arrives without focus is dropped, not kept for later: the value starts with "ab"
    // after the click.
    EXPECT_TRUE(input->Value().empty());  // no focus yet
    Click({0, 0});
    EXPECT_TRUE(input->IsSelected());
    Input::InjectText("ab");
    Frame();
    Input::InjectText("日本語");
    Frame();
    EXPECT_EQ(input->Value(), "ab日本語");
    Input::InjectText("xyz");  // over the limit of 5 characters
    Frame();
    EXPECT_EQ(input->Value(), "ab日本語");
    // Backspace must remove a whole character, here the three bytes of the last one, and leave
    // valid text behind.
    Input::InjectKey(Key::Backspace, true);
    Frame();
    Input::InjectKey(Key::Backspace, false);
    Input::InjectKey(Key::Return, true);
    Frame();
    Input::InjectKey(Key::Return, false);
    Frame();
    // The refused "xyz" left no entry, since onChange fires only when the value really changes.
    EXPECT_EQ(changes, (std::vector<std::string>{"ab", "ab日本語", "ab日本"}));
    EXPECT_EQ(submits, (std::vector<std::string>{"ab日本"}));
    EXPECT_EQ(label->Text(), "ab日本");
    EXPECT_FLOAT_EQ(label->Alpha(), 1.0f);  // a value is drawn whole
    // A press elsewhere takes the focus away; emptied, the field shows its faint hint again.
    Click({500, 280});
    // The point (500, 280) is still inside the window, at screen pixel (534, 300), but far outside
    // the 300 x 60 field.
    EXPECT_FALSE(input->IsSelected());
    input->SetValue("");
    // The label follows SetValue at once, with no frame between.
    EXPECT_EQ(label->Text(), "Name");
    EXPECT_LT(label->Alpha(), 1.0f);
    // A copy made while the hint shows (a list's rows are copies of one row) draws its value
    // whole once it is given one.
    Node* copy = Instantiate(*n, &panel->node());
    auto* copyInput = copy->GetComponent<UIInput>();
    auto* copyLabel = copy->GetComponentInChildren<UILabel>(true);
    // The copy starts with the faint alpha of the hint, so it must still know the full alpha to
    // return to.
    EXPECT_LT(copyLabel->Alpha(), 1.0f);
    copyInput->SetValue("b");
    EXPECT_EQ(copyLabel->Text(), "b");
    EXPECT_FLOAT_EQ(copyLabel->Alpha(), 1.0f);
    input->SetValue("a");
    EXPECT_FLOAT_EQ(label->Alpha(), 1.0f);
}

TEST_F(UiTest, PopupListOpensSelectsAndCloses) {
    Node* n = panel->node().AddChild("Language");
    auto* bg = n->AddComponent<UISprite>();
    bg->SetSpriteName("white");
    bg->SetSize({200, 50});
    n->AddComponent<BoxCollider>();
    bg->SetAutoResizeCollider(true);
    auto* list = n->AddComponent<UIPopupList>();
    list->SetItems({"English", "日本語", "한국어"});
    list->SetSprites("white", "white");
    std::string chosen;
    // The callback reads the choice through Current(), so this also checks that the list is
    // already updated when it fires.
    list->onChange.Add(Callback<>([&] { chosen = UIPopupList::Current()->Value(); }));
    Frame();
    Click({0, 0});
    ASSERT_TRUE(list->IsOpen());
    Node* row = list->RowOf("한국어");
    ASSERT_NE(row, nullptr);
    // Rows are placed by the list, so the click point is taken from the row's world position and
    // converted to UI pixels.
    Vec2 at = Vec2(row->Position()) / uiRoot->UnitsPerPixel();
    Click(at);
    EXPECT_EQ(chosen, "한국어");
    EXPECT_FALSE(list->IsOpen());
    Click({0, 0});
    EXPECT_TRUE(list->IsOpen());
    Click({500, 280});
    // A press outside closes the list without a row being chosen.
    EXPECT_FALSE(list->IsOpen());
}

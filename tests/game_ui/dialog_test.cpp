// The dialog window through its real template and real taps: typing, the confirm mark,
// the waiter, markup that never shows half a code, and a close reversed by a new speech.
#include "engine/ui/sprite.h"
#include "game/ui/ui_dialog.h"
#include "game/ui/yu_utils.h"
#include "screen_fixture.h"

using namespace engine;

namespace {
class DialogTest : public ScreenTest {
protected:
    void SetUp() override {
        ScreenTest::SetUp();
        dialog = static_cast<UIDialog*>(
            manager->CreateUINow(E_UI_LAYER_QUEST, "ui_dialog", E_UI_CREATE_MODE_ADDITIVE_TRANSPARENT));
        ASSERT_NE(dialog, nullptr);
        Frames(20);
    }
    void TearDown() override {
        UIHooks::Get() = {};
        ScreenTest::TearDown();
    }
    std::string Shown() { return LabelText(dialog, "Label_Dialog"); }
    bool Mark() { return Find(dialog, "Sprite_Confirm")->ActiveInHierarchy(); }
    void Tap() { ASSERT_TRUE(Click(Find(dialog, "Label_Dialog"))); }
    // A routine host that waits for the confirmation, like a quest step.
    struct Waiter : Component {
        bool done = false;
        Routine Wait(UIDialog* d) {
            co_await d->WaitForConfirmNext();
            done = true;
        }
    };
    UIDialog* dialog = nullptr;
};

TEST_F(DialogTest, ATapCompletesTheTextAndConfirmsItHalfASecondLater) {
    auto* waiter = scene->CreateRoot("Step")->AddComponent<Waiter>();
    // The typing sound starts with the speech, never twice over itself.
    std::vector<bool> typing;
    soundLog.heard = [&](const std::string& name, bool doNotDuplicate) {
        if (name == "sfx_014") typing.push_back(doNotDuplicate);
    };
    dialog->ShowDialog(1, "Hello there, friend of the meadow!");
    waiter->StartRoutine(waiter->Wait(dialog));
    Frames(3);
    EXPECT_EQ(typing, std::vector<bool>{true});
    soundLog.heard = {};
    EXPECT_LT(Shown().size(), std::string("Hello there, friend of the meadow!").size());
    EXPECT_FALSE(Mark());
    Tap();
    Frames(2);
    EXPECT_EQ(Shown(), "Hello there, friend of the meadow!");
    EXPECT_TRUE(Mark());
    EXPECT_FALSE(waiter->done);
    Seconds(0.8f);
    EXPECT_TRUE(waiter->done);
}

TEST_F(DialogTest, WithoutATapTheSpeechEndsTypedAndTheWaiterKeepsWaiting) {
    auto* waiter = scene->CreateRoot("Step")->AddComponent<Waiter>();
    dialog->ShowDialog(1, "Short.", UIDialog::kDefaultLabelWidth, E_DIALOG_TYPE_NORMAL, false, "hide");
    waiter->StartRoutine(waiter->Wait(dialog));
    Seconds(2);
    EXPECT_TRUE(dialog->TextEnded());
    EXPECT_FALSE(Mark()) << "\"hide\" keeps the confirm mark away";
    EXPECT_FALSE(waiter->done);
    Tap();
    Seconds(0.3f);
    EXPECT_TRUE(waiter->done);
}

TEST_F(DialogTest, MarkupAppearsWholeAndBadDelaysFallBackToTheDefault) {
    for (const char* bad : {"fast", "12abc", ""}) {
        UIBase::s_constantSource = [bad](const std::string&) { return std::string(bad); };
        EXPECT_FLOAT_EQ(UIDialog::PrintDelay(), UIDialog::kDefaultPrintDelay) << bad;
    }
    // No delay at all, or one below it, types the whole speech in its first frame and stops.
    for (const char* none : {"0", "-1"}) {
        UIBase::s_constantSource = [none](const std::string&) { return std::string(none); };
        dialog->ShowDialog(1, "All at once!");
        Frames(2);
        EXPECT_EQ(Shown(), "All at once!") << none;
        EXPECT_TRUE(dialog->TextEnded()) << none;
    }
    UIBase::s_constantSource = [](const std::string&) { return std::string("0.05"); };
    EXPECT_FLOAT_EQ(UIDialog::PrintDelay(), 0.05f);
    dialog->ShowDialog(1, "a[FFEB79]bc[-]d");
    for (int i = 0; i < 30; ++i) {
        Frames(1);
        std::string s = Shown();
        size_t open = s.rfind('['), close = s.rfind(']');
        EXPECT_TRUE(open == std::string::npos || (close != std::string::npos && close > open)) << s;
    }
    EXPECT_EQ(Shown(), "a[FFEB79]bc[-]d");
}

// The plate under the portrait names the friend who speaks; a speaker of no name shows no
// blank plate, and a speech with nobody in the portrait's slot no empty frame: narration's box
// reaches across the window, and a speaker's stands beside the portrait again.
TEST_F(DialogTest, ThePlateNamesTheFriendWhoSpeaksAndANarratorShowsNoEmptyFrame) {
    ASSERT_TRUE(UIDialog::Characters().empty());
    auto shown = [&](const char* name) { return Find(dialog, name)->ActiveInHierarchy(); };
    auto box = [&](const char* name) {
        auto c = Find(dialog, name)->GetComponent<UIWidget>()->WorldCorners();
        return Rect{c[0].x, c[0].y, c[2].x - c[0].x, c[2].y - c[0].y};
    };
    auto within = [](const Rect& inner, const Rect& outer) {
        return outer.Contains(inner.Min()) && outer.Contains(inner.Max());
    };
    dialog->ShowDialog(1, "Long ago, the meadow was quiet.");
    Frames(2);
    EXPECT_FALSE(shown("Sprite_Portrait_Back"));
    EXPECT_FALSE(shown("Sprite_Name"));
    const Rect window = box("Button_Dialog"), across = box("Background");
    EXPECT_NEAR(across.x + across.width / 2, window.x + window.width / 2, 1);
    EXPECT_GT(across.width, 0.9f * window.width);
    EXPECT_TRUE(within(box("Label_Dialog"), across));
    // The frame stands behind a drawn speaker only: the portrait picture or the town drawing.
    auto framed = [&] {
        auto* picture = Find(dialog, "Texture_Character")->GetComponent<UITexture>();
        return (picture && picture->GetTexture() != nullptr) || shown("Sprite_Character");
    };
    UIDialog::AddCharacter(1, "wenna_idle", false);
    dialog->ShowDialog(1, "Hello!");
    Frames(2);
    EXPECT_EQ(shown("Sprite_Portrait_Back"), framed());
    ASSERT_TRUE(shown("Sprite_Name"));
    EXPECT_EQ(LabelText(dialog, "Label_Name"), YUUtils::GetText("text_friend_name_wenna"));
    const Rect portrait = box("Sprite_Portrait_Back"), beside = box("Background");
    EXPECT_GE(beside.x, portrait.x + portrait.width);
    EXPECT_NEAR(beside.x + beside.width, across.x + across.width, 1) << "the marks' side stays";
    EXPECT_TRUE(within(box("Label_Dialog"), beside));
    UIDialog::AddCharacter(1, "tobbo_idle", false);
    dialog->ShowDialog(1, "Hm.");
    Frames(2);
    EXPECT_EQ(shown("Sprite_Portrait_Back"), framed());
    EXPECT_FALSE(shown("Sprite_Name"));
    dialog->OnCloseUI();  // the shared slot table is left empty for the next test
    Seconds(1);
}

TEST_F(DialogTest, ASpeechDuringTheCloseRevivesTheWindowWithItsCharacters) {
    UIDialog::AddCharacter(1, "tobbo_idle", false);
    UIDialog::AddCharacter(8, "gorp_idle", true);
    dialog->OnCloseUI();
    EXPECT_TRUE(UIDialog::Characters().empty());
    // Queued as a confirm-button speech, it comes back as one: typed out, it shows no mark.
    dialog->ShowDialog(8, "Wait, one more thing!", UIDialog::kDefaultLabelWidth, E_DIALOG_TYPE_CONFIRM_BUTTON_ONLY);
    Seconds(1);
    Tap();
    Frames(2);
    EXPECT_FALSE(Mark());
    ASSERT_NE(UIDialog::instance(), nullptr);
    EXPECT_FALSE(dialog->IsClosing());
    EXPECT_EQ(UIDialog::Characters().size(), 2u);
    EXPECT_EQ(Shown(), "Wait, one more thing!");
    // The portrait shows slot 1 even for the right speaker.
    EXPECT_EQ(dialog->CurrentTextureName(), "tobbo_idle");
    // A second close saves the slots afresh: one registered after the revival comes back too.
    UIDialog::AddCharacter(5, "pelmie_idle", false);
    dialog->OnCloseUI();
    dialog->ShowDialog(1, "And another.");
    Seconds(1);
    ASSERT_NE(UIDialog::instance(), nullptr);
    EXPECT_EQ(UIDialog::Characters().size(), 3u);
    EXPECT_TRUE(UIDialog::Characters().contains(5));
    // A close with nothing queued removes the window.
    dialog->OnCloseUI();
    Seconds(1);
    EXPECT_EQ(UIDialog::instance(), nullptr);
    EXPECT_EQ(manager->GetUICount(E_UI_LAYER_QUEST), 0);
}

// A slot above 8 has no place on the stage and goes at once; a stage slot keeps its
// registration until a character object stands there to slide out.
TEST_F(DialogTest, RemovingACharacterUnregistersOnlyWhatHasNoPlaceOrHasLeft) {
    UIDialog::AddCharacter(9, "gorp_idle", false);
    UIDialog::AddCharacter(3, "tobbo_idle", false);
    dialog->StartRoutine(dialog->RemoveCharacter(9));
    dialog->StartRoutine(dialog->RemoveCharacter(3));
    Frames(2);
    EXPECT_FALSE(UIDialog::Characters().contains(9));
    ASSERT_TRUE(UIDialog::Characters().contains(3));
    // While the window closes, a removal waits for the revival and is replayed then.
    dialog->OnCloseUI();
    dialog->StartRoutine(dialog->RemoveCharacter(9));
    UIDialog::AddCharacter(9, "pelmie_idle", true);
    Seconds(1);
    ASSERT_NE(UIDialog::instance(), nullptr);
    EXPECT_TRUE(UIDialog::Characters().contains(3)) << "the close's saved slots come back";
    EXPECT_FALSE(UIDialog::Characters().contains(9)) << "registrations replay before removals";
    dialog->OnCloseUI();
    Seconds(1);
}
}  // namespace

namespace {
// Over a stage the window stands on the board, whose cells show around it at every window
// shape: its skip mark stays inside its speech box, under the speech and beside the confirm mark.
TEST_F(DialogTest, TheSkipMarkStaysInsideTheSpeechBoxUnderTheSpeech) {
    dialog->ShowDialog(1, "Hello there, friend of the meadow!");
    Seconds(2);
    auto box = [&](const char* name) {
        auto c = Find(dialog, name)->GetComponent<UIWidget>()->WorldCorners();
        return Rect{c[0].x, c[0].y, c[2].x - c[0].x, c[2].y - c[0].y};
    };
    const Rect speechBox = box("Background"), speech = box("Label_Dialog"), skip = box("Label_Skip");
    const Rect confirm = box("Sprite_Confirm");
    EXPECT_TRUE(speechBox.Contains(skip.Min()) && speechBox.Contains(skip.Max()));
    EXPECT_LE(skip.y + skip.height, speech.y);
    EXPECT_LE(skip.x + skip.width, confirm.x);
}

// The strip under each speech shows that speech's own answer; a speech without one the skip
// hint while it types and the next hint once it stands whole; a speech that hides its confirm
// mark nothing. No speech keeps the strip of the one before.
TEST_F(DialogTest, TheStripUnderTheSpeechShowsItsButtonText) {
    const std::string skip = YUUtils::GetText("ui_dialog_skip"), next = YUUtils::GetText("ui_dialog_next");
    ASSERT_FALSE(skip.empty());
    ASSERT_FALSE(next.empty());
    ASSERT_NE(skip, next);
    struct Case {
        const char* button;
        bool shown;
        std::string typing, typed;
    };
    const Case cases[] = {{"Got it!", true, "Got it!", "Got it!"},
                          {"hide", false, "", ""},
                          {"", true, skip, next},
                          {"Let's go!", true, "Let's go!", "Let's go!"},
                          {"", true, skip, next}};
    for (const Case& c : cases) {
        dialog->ShowDialog(1, "Hello there, friend of the meadow!", UIDialog::kDefaultLabelWidth, E_DIALOG_TYPE_NORMAL,
                           false, c.button);
        Node* strip = Find(dialog, "Label_Skip");
        ASSERT_NE(strip, nullptr);
        auto* label = strip->GetComponent<engine::UILabel>();
        EXPECT_EQ(strip->ActiveSelf(), c.shown) << c.button;
        if (c.shown) EXPECT_EQ(label->Text(), c.typing) << c.button;
        Seconds(2);
        EXPECT_EQ(strip->ActiveSelf(), c.shown) << c.button;
        if (c.shown) EXPECT_EQ(label->Text(), c.typed) << c.button;
    }
    // A tap that completes the speech turns the hint at once.
    dialog->ShowDialog(1, "Hello there, friend of the meadow!");
    Node* strip = Find(dialog, "Label_Skip");
    dialog->OnClicked(Find(dialog, "Button_Dialog"), 0);
    Frames(2);
    EXPECT_EQ(strip->GetComponent<engine::UILabel>()->Text(), next);
}

// A line that leaves the taps to a lesson's focus step switches off every blocker of the
// window, its template's and the one the screen manager gave it: a tap anywhere else then
// reaches what lies under the window.
TEST_F(DialogTest, SwitchingTheBlockerOffLetsTapsThroughTheWholeScreen) {
    auto dialogHit = [this](Vec2 at) {
        for (Node* n = UICamera::Raycast(at); n; n = n->Parent())
            if (n == &dialog->node()) return true;
        return false;
    };
    const Vec2 top(568, 600);
    EXPECT_TRUE(dialogHit(top)) << "the window opened blocking";
    dialog->SetEnableInputBlocker(false);
    dialog->SetColliderEnabled("Button_Dialog", false);
    EXPECT_FALSE(dialogHit(top));
    EXPECT_FALSE(dialogHit(Vec2(568, 100)));
    dialog->SetEnableInputBlocker(true);
    EXPECT_TRUE(dialogHit(top));
}
}  // namespace

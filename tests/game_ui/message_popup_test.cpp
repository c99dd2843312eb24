#include "game/core/tutorial_hooks.h"
#include "screen_fixture.h"

using namespace engine;

namespace {
class MessagePopupTest : public ScreenTest {
protected:
    MessagePopupManager* Service() { return MessagePopupManager::instance(); }
    bool Shown(UIBase* s, const char* name) {
        Node* n = Find(s, name);
        return n && n->ActiveInHierarchy();
    }
    std::vector<std::string> ran;
    UIAction Record(std::string what) {
        return UIAction([this, what] { ran.push_back(what); });
    }
};

TEST_F(MessagePopupTest, ButtonsRunTheirActionOnceThroughRealClicks) {
    Service()->PushMessage("Leave the town?", Record("confirm"), Record("cancel"), "Stay", "Leave");
    Frames(20);
    UIMessagePopup* popup = TopMessage();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(LabelText(popup, "Label_Message"), "Leave the town?");
    EXPECT_EQ(LabelText(popup, "Label_LeftButton"), "Stay");
    EXPECT_EQ(LabelText(popup, "Label_RightButton"), "Leave");
    EXPECT_FALSE(Shown(popup, "Confirm_Button"));
    EXPECT_TRUE(Shown(popup, "Close_Button"));
    EXPECT_TRUE(manager->DimmingSprite()->Enabled());
    Node* rhs = Find(popup, "Rhs");
    Click(rhs);
    Click(rhs);  // a second tap during the close clip does nothing
    EXPECT_EQ(ran, std::vector<std::string>{"confirm"});
    Seconds(0.3f);
    EXPECT_EQ(TopMessage(), nullptr);
    EXPECT_FALSE(manager->DimmingSprite()->Enabled());
}

TEST_F(MessagePopupTest, ButtonLayoutFollowsTheTexts) {
    struct Case {
        std::function<void()> push;
        bool single, close;
        const char* press;
        std::vector<std::string> expect;
    };
    std::vector<Case> cases = {
        {[&] { Service()->MessageBox("Saved.", Record("ok")); }, true, false, "Confirm_Button", {"ok"}},
        {[&] { Service()->PushMessage("Notice", Record("a"), Record("b")); }, true, true, "Close_Button", {"b"}},
        {[&] { Service()->PushMessage("One", Record("a"), Record("b"), "Fine"); }, true, true, "Confirm_Button", {"a"}},
        {[&] { Service()->MessageBox("Buy?", Record("buy"), Record("no")); }, false, false, "Lhs", {"no"}},
    };
    for (auto& c : cases) {
        ran.clear();
        c.push();
        Frames(20);
        UIMessagePopup* popup = TopMessage();
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(Shown(popup, "Confirm_Button"), c.single);
        EXPECT_EQ(Shown(popup, "Close_Button"), c.close);
        if (c.single) EXPECT_NE(LabelText(popup, "Label_Confirm"), "");
        Click(Find(popup, c.press));
        EXPECT_EQ(ran, c.expect);
        Seconds(0.3f);
    }
}

// The ribbon says what a message is: the network's errors, the failures of sign-in and
// download and a warning on the red ribbon with their own title, everything else on the pink.
TEST_F(MessagePopupTest, TheRibbonAndTitleTellAnErrorOrAWarningFromANotice) {
    struct Case {
        std::function<void()> push;
        const char* ribbon;
        const char* titleKey;
    };
    std::vector<Case> cases = {
        {[&] { Service()->PushMessage("Leave the town?", {}, {}, "Stay", "Leave"); }, "gadget_ribbon_pink",
         "ui_popup_notice_title"},
        {[&] { Service()->MessageBox("Saved."); }, "gadget_ribbon_pink", "ui_popup_notice_title"},
        {[&] { Service()->PushErrorMessage("Not enough gems.", {}, {}, "", "", true, E_MSG_POPUP_STATE_OKCANCEL); },
         "gadget_ribbon_red", "ui_popup_error_title"},
        {[&] { Service()->ShowHighPriorityMessage("Lost the connection."); }, "gadget_ribbon_red",
         "ui_popup_error_title"},
        {[&] { Service()->AlertBox("Down for maintenance.", MessageTone::Warning); }, "gadget_ribbon_red",
         "ui_popup_warning_title"},
    };
    for (auto& c : cases) {
        c.push();
        Frames(20);
        UIMessagePopup* popup = TopMessage();
        ASSERT_NE(popup, nullptr);
        auto* ribbon = Find(popup, "Sprite_Ribbon")->GetComponent<UISprite>();
        auto* title = Find(popup, "Label_Title")->GetComponent<UILabel>();
        EXPECT_EQ(ribbon->SpriteName(), c.ribbon) << LabelText(popup, "Label_Message");
        EXPECT_EQ(title->Key(), c.titleKey);
        BackKey();
        Seconds(0.3f);
        ASSERT_EQ(TopMessage(), nullptr);
    }
}

TEST_F(MessagePopupTest, MessagesOfOneFrameStackAndHighPriorityOnesAreDroppedWhileOneIsUp) {
    Service()->PushMessage("first");
    Service()->PushMessage("second");
    Frames(10);
    ASSERT_EQ(manager->GetUICount(E_UI_LAYER_POPUP), 2);
    EXPECT_EQ(LabelText(TopMessage(), "Label_Message"), "second");

    Service()->ShowHighPriorityMessage("lost connection");
    Service()->ShowHighPriorityMessage("lost again");
    Frames(10);
    EXPECT_EQ(manager->GetUICount(E_UI_LAYER_POPUP), 3);
    EXPECT_EQ(LabelText(TopMessage(), "Label_Message"), "lost connection");
    // An error waits for the high-priority popup instead of being lost.
    Service()->PushErrorMessage("timeout", Record("retry"), {}, YUUtils::GetText("err_timeout_retry"), {}, true,
                                E_MSG_POPUP_STATE_OKCANCEL);
    Frames(10);
    EXPECT_EQ(manager->GetUICount(E_UI_LAYER_POPUP), 3);
    Click(Find(TopMessage(), "Confirm_Button"));
    Seconds(0.5f);
    UIMessagePopup* error = TopMessage();
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(LabelText(error, "Label_Message"), "timeout");
    Click(Find(error, "Confirm_Button"));
    EXPECT_EQ(ran, std::vector<std::string>{"retry"});
}

// A sender that goes in the frame its message is being made (a shop closed at once) neither
// loses the message nor leaves the queue shut for every later one.
TEST_F(MessagePopupTest, AMessageOutlivesItsSenderAndTheQueueStaysOpen) {
    Node* sender = scene->CreateRoot("Shop");
    sender->AddComponent<UIPanel>()->StartRoutine(manager->PushPopupMessage("not enough gems"));
    ASSERT_TRUE(manager->IsPopupOpening());
    DestroyImmediate(sender);
    Frames(10);
    EXPECT_FALSE(manager->IsPopupOpening());
    EXPECT_EQ(LabelText(TopMessage(), "Label_Message"), "not enough gems");
    EXPECT_TRUE(UIManager::IsInputEnable());
    Service()->PushMessage("next");
    Frames(10);
    EXPECT_EQ(manager->GetUICount(E_UI_LAYER_POPUP), 2);
    EXPECT_EQ(LabelText(TopMessage(), "Label_Message"), "next");
}

TEST_F(MessagePopupTest, BackKeyAnswersTheTopPopupAndAsksToQuitLast) {
    manager->CreateUINow(E_UI_LAYER_MAIN, "Prefabs_UI/UI_MessagePopup", E_UI_CREATE_MODE_SINGLE);  // no message: closes
    Frames(5);
    Service()->MessageBox("Buy?", Record("buy"), Record("no"));
    Service()->MessageBox("Done.", Record("ok"));
    Frames(20);
    BackKey();  // the single button without a close button: the key is that button
    Seconds(0.3f);
    BackKey();  // two buttons: the key is the cancel button
    Seconds(0.3f);
    EXPECT_EQ(ran, (std::vector<std::string>{"ok", "no"}));
    EXPECT_EQ(TopMessage(), nullptr);

    BackKey();  // nothing left to close: the quit question
    Frames(10);
    UIMessagePopup* quit = TopMessage();
    ASSERT_NE(quit, nullptr);
    EXPECT_EQ(LabelText(quit, "Label_Message"), YUUtils::GetText("TEXT_SYSTEM_QUIT"));
    // One OK button that leaves the game, and the close button that stays in it.
    EXPECT_EQ(LabelText(quit, "Label_Confirm"), YUUtils::GetText("cm_bt_ok"));
    EXPECT_TRUE(Find(quit, "Confirm_Button")->ActiveInHierarchy());
    EXPECT_FALSE(Find(quit, "Lhs")->ActiveInHierarchy());
    EXPECT_TRUE(Find(quit, "Close_Button")->ActiveInHierarchy());
    Click(Find(quit, "Close_Button"));
    Seconds(0.3f);
    EXPECT_EQ(quits, 0);
    EXPECT_EQ(TopMessage(), nullptr);
    BackKey();
    Frames(10);
    quit = TopMessage();
    ASSERT_NE(quit, nullptr);
    Click(Find(quit, "Confirm_Button"));
    EXPECT_EQ(quits, 1);
}

// A lesson leads the screens: the key asks nothing under its blocker. The quest layer's screens
// (a quest scene's dialog or episode banner) are never closed by the key, which asks the quit
// question over them.
TEST_F(MessagePopupTest, LessonsKeepTheQuitQuestionAwayAndQuestScreensStay) {
    bool lesson = false;
    struct Reset {
        ~Reset() { TutorialHooks::Get() = {}; }
    } reset;
    TutorialHooks::Get().isTutorialOnProgress = [&lesson] { return lesson; };
    RegisterTestScreen("UI_Banner");
    UIBase* banner = manager->CreateUINow(E_UI_LAYER_QUEST, "UI_Banner", E_UI_CREATE_MODE_ADDITIVE_TRANSPARENT);
    ASSERT_NE(banner, nullptr);
    Frames(5);
    for (bool inLesson : {true, false}) {
        lesson = inLesson;
        BackKey();
        Frames(10);
        EXPECT_EQ(TopMessage() != nullptr, !inLesson) << inLesson;
        EXPECT_TRUE(banner->GetNode()->ActiveInHierarchy());
        if (UIMessagePopup* quit = TopMessage()) quit->OnBackButtonClicked();
        Seconds(0.3f);
    }
    banner->OnCloseUINow();
    Frames(5);
    UITemplates::Unregister("UI_Banner");

    // In a lesson the key leaves the screen it points at open.
    lesson = true;
    Service()->MessageBox("Buy?", Record("buy"), Record("no"));
    Frames(20);
    BackKey();
    Seconds(0.3f);
    EXPECT_NE(TopMessage(), nullptr);
    EXPECT_TRUE(ran.empty());
    // Closed by its own back answer, which is its cancel.
    TopMessage()->OnBackButtonClicked();
    Seconds(0.3f);
    ran.clear();

    // A question asked just before a lesson begins is taken back as cancelled, quitting nothing;
    // other popups stay.
    lesson = false;
    BackKey();
    Frames(10);
    ASSERT_NE(TopMessage(), nullptr);
    Service()->MessageBox("Later", Record("later"));
    Frames(20);
    lesson = true;
    Seconds(0.5f);
    UIMessagePopup* left = TopMessage();
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(LabelText(left, "Label_Message"), "Later");
    EXPECT_EQ(manager->GetUICount(E_UI_LAYER_POPUP), 1);
    EXPECT_EQ(quits, 0);
    EXPECT_TRUE(ran.empty());
}

TEST_F(MessagePopupTest, AnUnansweredErrorSurvivesASceneMove) {
    Service()->PushErrorMessage("server error", Record("ok"), {}, "OK", {}, true, E_MSG_POPUP_STATE_OKCANCEL);
    Service()->PushMessage("plain");
    Frames(10);
    manager->OnSceneMove();
    Frames(10);
    UIMessagePopup* popup = TopMessage();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(LabelText(popup, "Label_Message"), "server error");
    EXPECT_EQ(manager->GetUICount(E_UI_LAYER_POPUP), 1);
    Click(Find(popup, "Confirm_Button"));
    EXPECT_EQ(ran, std::vector<std::string>{"ok"});
}

// The send loop holds every later request until an error is answered, so the error must stay
// where the player can answer it: over a screen opened after it (the back list's revival of
// the screen under a closed one), and free of a lock a screen took while it was being made.
TEST_F(MessagePopupTest, AnErrorAwaitingItsAnswerStaysOverLaterScreensAndTakesTaps) {
    bool packetLocked = false;
    UIHooks::Get().setPacketInputEnable = [&packetLocked](bool on) { packetLocked = !on; };
    Service()->PushErrorMessage("server error", Record("ok"), {}, "OK", {}, true, E_MSG_POPUP_STATE_OKCANCEL);
    packetLocked = true;  // a screen's own request, tapped before the popup stands
    Frames(10);
    UIMessagePopup* popup = TopMessage();
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(packetLocked);

    RegisterTestScreen("UI_Revived");
    UIBase* later = manager->CreateUINow(E_UI_LAYER_POPUP, "UI_Revived", E_UI_CREATE_MODE_ADDITIVE, false);
    ASSERT_NE(later, nullptr);
    Frames(5);
    auto* errorPanel = popup->GetNode()->GetComponent<UIPanel>();
    auto* laterPanel = later->GetNode()->GetComponent<UIPanel>();
    ASSERT_TRUE(errorPanel && laterPanel);
    EXPECT_GT(errorPanel->Depth(), laterPanel->Depth());
    Click(Find(popup, "Confirm_Button"));
    EXPECT_EQ(ran, std::vector<std::string>{"ok"});
}

TEST_F(MessagePopupTest, NoLoadingOverlayStandsOverAnErrorWaitingForItsAnswer) {
    bool loading = false;
    UIHooks::Get().hideLoading = [&loading] { loading = false; };
    Service()->PushErrorMessage("refused", Record("ok"), {}, "OK", {}, true, E_MSG_POPUP_STATE_OKCANCEL);
    Frames(10);
    UIMessagePopup* popup = TopMessage();
    ASSERT_NE(popup, nullptr);
    // A screen tapped as the message was made opens the overlay for a request of its own.
    loading = true;
    Frames(2);
    EXPECT_FALSE(loading);
    Click(Find(popup, "Confirm_Button"));
    EXPECT_EQ(ran, std::vector<std::string>{"ok"});
    Seconds(0.5f);
    loading = true;  // answered: the overlay may show again
    Frames(2);
    EXPECT_TRUE(loading);
    UIHooks::Get().hideLoading = {};
}

TEST_F(MessagePopupTest, AnErrorWaitingForItsAnswerStaysOverScreensOpenedAfterIt) {
    RegisterTestScreen("UI_TestCollection");
    Service()->PushErrorMessage("server error", Record("retry"), Record("leave"), "Leave", "Retry", true,
                                E_MSG_POPUP_STATE_OKCANCEL);
    Frames(20);
    UIMessagePopup* error = TopMessage();
    ASSERT_NE(error, nullptr);
    // A late answer of an earlier request opens a screen on the same layer.
    manager->CreateUINow(E_UI_LAYER_POPUP, "UI_TestCollection", E_UI_CREATE_MODE_ADDITIVE, false);
    Frames(5);
    Node* screen = manager->GetUIObject(E_UI_LAYER_POPUP, "UI_TestCollection");
    ASSERT_NE(screen, nullptr);
    auto* errorPanel = error->GetNode()->GetComponent<UIPanel>();
    auto* screenPanel = screen->GetComponent<UIPanel>();
    ASSERT_TRUE(errorPanel && screenPanel);
    EXPECT_GT(errorPanel->Depth(), screenPanel->Depth());
    // A tap on its button reaches it, and the back key answers it before the screen closes.
    Node* retry = Find(error, "Rhs");
    ASSERT_NE(retry, nullptr);
    EXPECT_EQ(UICamera::Raycast(Camera::Main()->WorldToScreen(Vec2(retry->Position()))), retry);
    BackKey();
    Seconds(0.3f);
    EXPECT_EQ(ran, std::vector<std::string>{"leave"});
    EXPECT_NE(manager->GetUIObject(E_UI_LAYER_POPUP, "UI_TestCollection"), nullptr);
    UITemplates::Unregister("UI_TestCollection");
}
}  // namespace

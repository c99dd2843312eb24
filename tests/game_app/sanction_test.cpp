// The sanction check of the login with the two abuser pushes cached as the login reply
// leaves them: the warning is lifted by typing "ok" (the server answers), a sanction shows
// the player's number, reason and time left and never lets the login go on.

#include "app_fixture.h"
#include "content/System.pb.h"
#include "engine/ui/input_field.h"
#include "game/app/ui_abuse_popups.h"
#include "game/app/ui_login.h"
#include "game/core/push_cache.h"

namespace app_test {
namespace {

class Sanctions : public AppTest {
protected:
    void StartCheck() {
        Preferences::SetString("Localization", "EN");
        root->StartRoutine(UILogin::CheckAbuse([this] { ++completed; }));
        Seconds(0.5f);
    }
    void Type(UIBase* popup, const std::string& text) {
        ASSERT_TRUE(Tap(popup, "Input_Text"));
        auto* input = popup->GetControl("Input_Text")->GetComponent<engine::UIInput>();
        input->SetValue("");
        engine::Input::InjectText(text);
        Frames(2);
    }
    int completed = 0;
};

TEST_F(Sanctions, AWarningIsLiftedOnlyByOk) {
    PushCache::Set(std::make_shared<Velmor::System::AbuserWarningPush>());
    StartCheck();
    UIBase* popup = Popup("UI_AbusingPopup");
    ASSERT_TRUE(popup);
    EXPECT_EQ(Text(popup, "Label_Message"), "Unusual play was detected on this account. Type ok to play on.");
    auto* input = popup->GetControl("Input_Text")->GetComponent<engine::UIInput>();
    // The empty field reads empty: a word shown there would look typed already.
    EXPECT_EQ(input->Label()->Text(), "");
    for (const char* wrong : {"ok ", "okay", ""}) {
        Type(popup, wrong);
        ASSERT_TRUE(Tap(popup, "Confirm_Button"));
        EXPECT_EQ(input->Value(), "") << wrong;
        EXPECT_FALSE(net->IsSending());
        EXPECT_TRUE(Popup("UI_AbusingPopup"));
    }
    // The back key does not dismiss it.
    BackKey();
    EXPECT_TRUE(Popup("UI_AbusingPopup"));
    EXPECT_EQ(completed, 0);
    // The popup's own completion runs once, when the answer closes it.
    int closed = 0;
    static_cast<UIAbusingPopup*>(popup)->SetCompleteAction([&closed] { ++closed; });
    Type(popup, "oK");
    ASSERT_TRUE(Tap(popup, "Confirm_Button"));
    ASSERT_TRUE(Idle());
    Seconds(0.6f);
    EXPECT_FALSE(Popup("UI_AbusingPopup"));
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(NetworkControl::IsCachedMessage<Velmor::System::AbuserWarningPush>());
}

TEST_F(Sanctions, ASanctionStopsTheLoginAfterTheWarning) {
    PushCache::Set(std::make_shared<Velmor::System::AbuserWarningPush>());
    auto sanction = std::make_shared<Velmor::System::AbuserSanctionPush>();
    sanction->set_reason("Automated play");
    sanction->set_remainmills(90'061'000);  // one day, one hour, one minute and a second
    PushCache::Set(sanction);
    StartCheck();
    UIBase* warning = Popup("UI_AbusingPopup");
    ASSERT_TRUE(warning);
    EXPECT_FALSE(Popup("UI_AbuserSanctionPopup"));
    Type(warning, "ok");
    ASSERT_TRUE(Tap(warning, "Confirm_Button"));
    ASSERT_TRUE(Idle());
    Seconds(0.8f);
    UIBase* popup = Popup("UI_AbuserSanctionPopup");
    ASSERT_TRUE(popup);
    EXPECT_EQ(Text(popup, "Label_UserNo_Desc"), PlatformManager::instance().userKey());
    EXPECT_EQ(Text(popup, "Label_Reason_Desc"), "Automated play");
    EXPECT_EQ(Text(popup, "Label_RemainTime_Desc"), "1 d 1 h 1 min");
    Shot("ui_abuser_sanction_popup.png");
    int quits = 0;
    UIAbuserSanctionPopup::s_quit = [&] { ++quits; };
    ASSERT_TRUE(Tap(popup, "Confirm_Button"));
    UIAbuserSanctionPopup::s_quit = nullptr;
    EXPECT_EQ(quits, 1);
    BackKey();
    EXPECT_TRUE(Popup("UI_AbuserSanctionPopup"));
    EXPECT_EQ(completed, 0);
    EXPECT_TRUE(NetworkControl::IsCachedMessage<Velmor::System::AbuserSanctionPush>());
}

TEST(SanctionTime, RemainingTimeText) {
    InstallTexts();
    YUUtils::s_languageSource = [] { return std::string("EN"); };
    struct Case {
        int64_t mills;
        bool shown;
        const char* text;
    };
    for (const auto& c : {Case{90'061'000, true, "1 d 1 h 1 min"}, Case{-1, true, "No end"}, Case{0, false, ""},
                          Case{59'999, true, "0 h 0 min"}}) {
        bool shown = false;
        EXPECT_EQ(UIAbuserSanctionPopup::RemainText(c.mills, &shown), c.text) << c.mills;
        EXPECT_EQ(shown, c.shown) << c.mills;
    }
    YUUtils::s_languageSource = nullptr;
    MasterSource::Install(nullptr);
}

TEST_F(Sanctions, NoPushGoesStraightOn) {
    StartCheck();
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(Popup("UI_AbusingPopup"));
}

}  // namespace
}  // namespace app_test

// The three error popups of the request client, as the player sees and answers them: the
// retryable one shows the system text in brackets (empty brackets for the server's own
// errors) under its one retry button and answers exactly once; the back key gives up and
// takes the player to the title screen, so that nobody is held by a network that is gone.

#include "app_fixture.h"
#include "game/app/server_address.h"

namespace app_test {
namespace {

class ErrorPopups : public AppTest {};

TEST_F(ErrorPopups, RetryableShowsTheSystemTextAndTheBackKeyLeaves) {
    Preferences::SetString("Localization", "EN");
    std::vector<bool> answers;
    auto* network = NetworkControl::instance();
    network->OnRetryableError(-1, "text_net_err_retryable_error", "curl: timeout (0)",
                              [&answers](bool retry) { answers.push_back(retry); });
    EXPECT_EQ(TopMessageText(), "Could not reach the server. Try again?\n[curl: timeout (0)]");
    EXPECT_EQ(Text(TopMessage(), "Label_Confirm"), "Retry");
    for (const char* name : {"Lhs", "Rhs", "Close_Button"}) {
        auto* button = TopMessage()->GetControl(name);
        EXPECT_TRUE(button == nullptr || !button->ActiveInHierarchy()) << name;
    }
    EXPECT_TRUE(TopMessage()->GetControl("Confirm_Button")->ActiveInHierarchy());
    ASSERT_TRUE(ConfirmMessage());
    Seconds(0.5f);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_TRUE(answers[0]);

    answers.clear();
    network->OnRetryableError(33, "text_net_err_retryable_error", "",
                              [&answers](bool retry) { answers.push_back(retry); });
    EXPECT_EQ(TopMessageText(), "Could not reach the server. Try again?\n[]");
    BackKey();
    Seconds(0.5f);
    ASSERT_EQ(answers.size(), 1u);  // once
    EXPECT_FALSE(answers[0]);       // given up: the queue is cleared and the title screen comes
}

TEST_F(ErrorPopups, PlainErrorShowsOnlyTheKeysText) {
    Preferences::SetString("Localization", "EN");
    int answered = 0;
    NetworkControl::instance()->OnError(42, "err_etc", "ignored system text", [&answered] { ++answered; });
    EXPECT_EQ(TopMessageText(), "Something went wrong.");
    EXPECT_EQ(Text(TopMessage(), "Label_Title"), "Error");
    ASSERT_TRUE(ConfirmMessage());
    Seconds(0.5f);
    EXPECT_EQ(answered, 1);
}

// The server's word that a saved game was put aside is news of the player's save, not a
// refusal: it reads under the notice ribbon, whether it follows a login or leads back to the
// title; every other error keeps the error ribbon.
TEST_F(ErrorPopups, ASetAsideSaveIsToldAsANotice) {
    Preferences::SetString("Localization", "EN");
    struct Case {
        const char* key;
        bool fatal;
        const char* title;
    };
    const Case cases[] = {
        {"text_save_set_aside_new", false, "Notice"},
        {"text_save_set_aside_kept", false, "Notice"},
        {"text_save_set_aside_new", true, "Notice"},
        {"err_etc", true, "Error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + (c.fatal ? " fatal" : " plain"));
        if (c.fatal)
            NetworkControl::instance()->OnFatalError(0x1100001, c.key, "", [] {});
        else
            NetworkControl::instance()->OnError(0x4000000, c.key, "", [] {});
        EXPECT_NE(TopMessageText(), "<none>");
        EXPECT_EQ(Text(TopMessage(), "Label_Title"), c.title);
        ASSERT_TRUE(ConfirmMessage());
        Seconds(0.5f);
    }
}

// The server's address: the protocol version from the application's first two pieces, the
// kit's server for staging and release (asked for nothing else), the development server on
// its port by phase.
TEST_F(ErrorPopups, TheServerAddressFollowsThePhaseAndTheVersion) {
    EXPECT_EQ(server_address::VersionOf("2.10.7"), "v2_10");
    EXPECT_EQ(server_address::VersionOf("1.4.2"), "v1_4");
    EXPECT_EQ(server_address::VersionOf("3"), "v1_0");
    struct Case {
        ApplicationPhase phase;
        const char* url;
        bool asksKit;
    };
    const Case cases[] = {
        {ApplicationPhase::DEV, ":10001/velmor/v2_10", false},
        {ApplicationPhase::INHOUSE, ":10000/velmor/v2_10", false},
        {ApplicationPhase::STAGING, "https://kit.example/game/v2_10", true},
        {ApplicationPhase::RELEASE, "https://kit.example/game/v2_10", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.phase));
        bool asked = false;
        const std::string url = server_address::UrlOf(c.phase, "v2_10", [&asked] {
            asked = true;
            return std::string("https://kit.example/game");
        });
        EXPECT_EQ(asked, c.asksKit);
        if (c.asksKit) {
            EXPECT_EQ(url, c.url);
        } else {
            EXPECT_TRUE(url.starts_with("http://")) << url;
            EXPECT_TRUE(url.ends_with(c.url)) << url;
        }
    }
}

}  // namespace
}  // namespace app_test

// The three error popups of the request client, as the player sees and answers them: the
// retryable one shows the system text in brackets (empty brackets for the server's own
// errors) and answers exactly once, the back key standing for its one button.

#include "app_fixture.h"

namespace app_test {
namespace {

class ErrorPopups : public AppTest {};

TEST_F(ErrorPopups, RetryableShowsTheSystemTextAndTheBackKeyPressesItsOneButton) {
    Preferences::SetString("Localization", "EN");
    std::vector<bool> answers;
    auto* network = NetworkControl::instance();
    network->OnRetryableError(-1, "text_net_err_retryable_error", "curl: timeout (0)",
                              [&answers](bool retry) { answers.push_back(retry); });
    EXPECT_EQ(TopMessageText(), "Could not reach the server. Try again?\n[curl: timeout (0)]");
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
    ASSERT_EQ(answers.size(), 1u);  // the popup's one button, once
    EXPECT_TRUE(answers[0]);
}

TEST_F(ErrorPopups, PlainErrorShowsOnlyTheKeysText) {
    Preferences::SetString("Localization", "EN");
    int answered = 0;
    NetworkControl::instance()->OnError(42, "err_etc", "ignored system text", [&answered] { ++answered; });
    EXPECT_EQ(TopMessageText(), "Something went wrong.");
    ASSERT_TRUE(ConfirmMessage());
    Seconds(0.5f);
    EXPECT_EQ(answered, 1);
}

}  // namespace
}  // namespace app_test

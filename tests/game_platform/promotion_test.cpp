// The promotion service's router and facade over the desktop bridge, the game's promotion glue
// and the launch links it forwards.
#include "game/platform/promotion_glue.h"
#include "game/platform/promotion_service.h"
#include "platform_fixture.h"

namespace {

using platform_test::PlatformTest;
namespace Promo = OvvoCorp::Fenwa::Promotion;
using Promo::CallbackRouter;
using Promo::Json;

// Records every answer it receives, in order.
struct Recorder : Promo::InitializeCallback,
                  Promo::TriggerCallback,
                  Promo::PromotionStatusCallback,
                  Promo::DeeplinkCallback {
    std::vector<std::string> got;
    // Optional so that a test can reset it and tell a new answer from the one before.
    std::optional<Promo::PromotionStatus> status;
    Json deeplink;
    void onInitializeSuccess() override { got.push_back("init"); }
    void onInitializeError(int32_t c, const std::string& m) override { got.push_back(Say("initError", c, m)); }
    void onTriggerMessage(int32_t c, const std::string& m) override { got.push_back(Say("trigger", c, m)); }
    void onTriggerError(int32_t c, const std::string& m) override { got.push_back(Say("triggerError", c, m)); }
    void onSuccess(const Promo::PromotionStatus& s) override {
        got.push_back("status");
        status = s;
    }
    void onError(int32_t c, const std::string& m) override { got.push_back(Say("statusError", c, m)); }
    void onDeeplinkReceived(const Json& result) override {
        got.push_back("deeplink");
        deeplink = result;
    }
    void onDeeplinkError(int32_t c, const std::string& m) override { got.push_back(Say("deeplinkError", c, m)); }
    // The blank after the code is written even when the message is empty, so a bare trigger reads
    // "trigger 0 " with a trailing blank. Expected texts must include it.
    static std::string Say(const char* what, int32_t c, const std::string& m) {
        return std::string(what) + " " + std::to_string(c) + " " + m;
    }
};

// Only a trigger callback: messages of the other kinds are the wrong kind for it.
struct TriggerOnly : Promo::TriggerCallback {
    int messages = 0;
    void onTriggerMessage(int32_t, const std::string&) override { ++messages; }
    void onTriggerError(int32_t, const std::string&) override { ++messages; }
};

class PromotionTest : public PlatformTest {
protected:
    // The base fixture goes first, since the router is placed on top of what it sets up.
    void SetUp() override {
        PlatformTest::SetUp();
        CallbackRouter::Install();
    }
    // Builds the JSON text of a native message. The extra text must be ready-made members without
    // a leading comma: key 5 with "code":-7 gives {"key":5,"code":-7}. The key is written as a
    // number, not as a string.
    static std::string Keyed(int32_t key, const std::string& more = "") {
        return "{\"key\":" + std::to_string(key) + (more.empty() ? "" : "," + more) + "}";
    }
    // The whole recorded line has to match, arguments included, so this also checks what was sent
    // and not just that a call was made.
    bool Called(const std::string& call) const {
        const auto& calls = local::DesktopState().calls;
        return std::find(calls.begin(), calls.end(), call) != calls.end();
    }
};

TEST_F(PromotionTest, AnInitialisationWithoutDeepLinksRegistersOneKeyAndSendsMinusOne) {
    auto recorder = std::make_shared<Recorder>();
    size_t before = CallbackRouter::CallbackCount();
    // A null callback gets -1 and is not stored, so the count may rise by one only through the
    // recorder. The same -1 is what the initialize call sends in place of a deep link key.
    int32_t next = CallbackRouter::registerCallback(nullptr);  // makes the router; no key
    EXPECT_EQ(next, -1);
    Promo::PromotionManager::initialize("QZMVTA", "1.0.0", "user-1", Promo::Phase::STAGING, recorder);
    EXPECT_EQ(CallbackRouter::CallbackCount(), before + 1);
    ASSERT_EQ(Count("promotion:initialize"), 1);
    EXPECT_NE(local::DesktopState().calls.back().find(" STAGING "), std::string::npos);
    EXPECT_NE(local::DesktopState().calls.back().find(" -1"), std::string::npos);
    // The answer comes back through the frame loop, so the recorder has nothing until frames have
    // run.
    Frames(2);
    EXPECT_EQ(recorder->got, std::vector<std::string>{"init"});
    EXPECT_EQ(Promo::PromotionManager::getVersion(), "2.0.1");
}

TEST_F(PromotionTest, StatusAnswersKeepTheirOrderSkipNullsAndTellAMissingList) {
    auto recorder = std::make_shared<Recorder>();
    int32_t key = CallbackRouter::registerCallback(recorder);
    struct Case {
        std::string more;
        std::optional<size_t> count;
    };
    // No value, no list and a null list all leave the list absent, while [] is a list of size 0.
    // Null entries are skipped but other odd ones are kept: [7] counts as one, and the last row's
    // four entries give two.
    for (const Case& c : std::vector<Case>{
             {"", std::nullopt},
             {"\"value\":{}", std::nullopt},
             {"\"value\":{\"newsIndex\":null}", std::nullopt},
             {"\"value\":{\"newsIndex\":[]}", 0},
             {"\"value\":{\"newsIndex\":[7]}", 1},
             {"\"value\":{\"newsIndex\":[null,{\"templateId\":\"t1\",\"name\":\"Spring\",\"contentCountOfTotal\":3,"
              "\"contentCountOfNew\":2,\"contentCountOfUnreadNew\":1},null,{\"name\":\"Two\"}]}",
              2}}) {
        SCOPED_TRACE(c.more);
        // Without the reset, a row whose message was dropped would pass on the answer of the row
        // before.
        recorder->status.reset();
        CallbackRouter::Deliver("sendPromotionStatusSuccessMessage", Keyed(key, c.more));
        ASSERT_TRUE(recorder->status);
        EXPECT_EQ(recorder->status->newsIndex.has_value(), c.count.has_value());
        if (c.count) EXPECT_EQ(recorder->status->newsIndex->size(), *c.count);
    }
    // Reads what the last row left behind, so the row with the two named entries has to stay at
    // the end of the table.
    const auto& news = *recorder->status->newsIndex;
    EXPECT_EQ(news[0].templateId, "t1");
    EXPECT_EQ(news[0].contentCountOfNew, 2);
    EXPECT_EQ(news[1].name, "Two");
    EXPECT_EQ(news[1].contentCountOfTotal, 0);  // missing numbers read 0
}

// Answering does not use a key up: the same one serves several messages and kinds until the
// removal message names it. Messages that name no valid key add nothing to the record, so the
// final list holds only the five that reached the recorder.
TEST_F(PromotionTest, AKeyAnswersUntilItsRemovalAndOnlyToItsKind) {
    auto recorder = std::make_shared<Recorder>();
    int32_t key = CallbackRouter::registerCallback(recorder);
    CallbackRouter::Deliver("sendTriggerErrorMessage", Keyed(key, "\"code\":-7,\"message\":\"no page\""));
    CallbackRouter::Deliver("sendTriggerMessageMessage", Keyed(key));  // missing code and message
    CallbackRouter::Deliver("deeplinkSuccessMessage", Keyed(key, "\"result\":[1,\"two\"]"));
    CallbackRouter::Deliver("sendTriggerMessageMessage", "{\"key\":null}");
    CallbackRouter::Deliver("sendTriggerMessageMessage", "not json");
    // Numbers no int32_t holds name no key and no code; a fraction is dropped.
    CallbackRouter::Deliver("sendTriggerMessageMessage", "{\"key\":1e300}");
    // A removal with a key out of range must remove nothing. The two trigger errors after it still
    // arrive, which proves that the registration survived.
    CallbackRouter::Deliver("sendRemoveCallbackMessage", "{\"key\":-1e300}");
    // Cut to 32 bits, key + 2^32 would be the key itself. No answer may come, so the range is
    // checked before the number is narrowed.
    CallbackRouter::Deliver("sendTriggerMessageMessage", "{\"key\":" + std::to_string(key + (int64_t(1) << 32)) + "}");
    // A code out of range does not drop the message; it arrives with code 0 and an empty message.
    CallbackRouter::Deliver("sendTriggerErrorMessage", Keyed(key, "\"code\":1e300"));
    // Fractions are cut toward zero: the key with .7 still finds its callback, and -2.5 arrives as
    // -2, not -3.
    CallbackRouter::Deliver("sendTriggerErrorMessage", "{\"key\":" + std::to_string(key) + ".7,\"code\":-2.5}");
    CallbackRouter::Deliver("sendRemoveCallbackMessage", Keyed(key));
    CallbackRouter::Deliver("sendTriggerMessageMessage", Keyed(key));
    EXPECT_EQ(recorder->got, (std::vector<std::string>{"triggerError -7 no page", "trigger 0 ", "deeplink",
                                                       "triggerError 0 ", "triggerError -2 "}));
    EXPECT_EQ(recorder->deeplink, Json::parse("[1,\"two\"]"));

    auto trigger = std::make_shared<TriggerOnly>();
    int32_t other = CallbackRouter::registerCallback(trigger);
    // The key exists, but its callback cannot take an initialize answer, and the failed cast
    // leaves Deliver as an exception. Callers of Deliver have to expect that.
    EXPECT_THROW(CallbackRouter::Deliver("sendInitializeSuccessMessage", Keyed(other)), std::bad_cast);
    CallbackRouter::Deliver("sendTriggerMessageMessage", Keyed(other));
    EXPECT_EQ(trigger->messages, 1);  // the registration stayed
}

TEST_F(PromotionTest, TheRouterComesBackAfterASceneChange) {
    auto trigger = std::make_shared<TriggerOnly>();
    int32_t key = CallbackRouter::registerCallback(trigger);
    engine::Node* router = engine::Scenes::FindNode(CallbackRouter::kObjectName);
    ASSERT_NE(router, nullptr);
    engine::Engine::Destroy(router);
    // The node is gone only after a frame has run, so the delivery is tried after it.
    Frames(1);
    EXPECT_FALSE(CallbackRouter::Deliver("sendTriggerMessageMessage", Keyed(key)));  // not received
    int32_t again = CallbackRouter::registerCallback(trigger);
    // The numbering goes on from the last key, and the old key answers again. Keys and
    // registrations therefore live outside the node and outlast it; registering only brings back
    // the receiver.
    EXPECT_EQ(again, key + 1);
    EXPECT_TRUE(CallbackRouter::Deliver("sendTriggerMessageMessage", Keyed(key)));
    EXPECT_EQ(trigger->messages, 1);
}

TEST_F(PromotionTest, TheFacadeAnswersForWhatItDoesNotForward) {
    size_t before = CallbackRouter::CallbackCount();
    // With nobody to answer, the request is dropped before a key is made or a native call goes
    // out.
    Promo::PromotionManager::getPromotionStatus("RELEASE_CP_SHOW", "en", nullptr);
    EXPECT_EQ(Count("promotion:status"), 0);
    EXPECT_EQ(CallbackRouter::CallbackCount(), before);
    auto ios = Promo::PromotionManager::registeriOSWebUIEventHandlerClass("Handler");
    EXPECT_FALSE(ios.success());
    EXPECT_EQ(ios.message(), "Method registeriOSWebUIEventHandlerClass is for iOS env");
    auto file = Promo::PromotionManager::registerUIConfigurationFile("promotion_ui.json");
    ASSERT_TRUE(file);
    EXPECT_TRUE(file->success());
    // A refusal is a result with its own message, not a missing result, so the presence is
    // asserted before the contents are read.
    auto empty = Promo::PromotionManager::registerUIConfiguration("");
    ASSERT_TRUE(empty);
    EXPECT_FALSE(empty->success());
    EXPECT_EQ(empty->message(), "no configuration");
}

TEST_F(PromotionTest, ThePagesOpenOnlyAfterTheKitStarted) {
    holdPanels = true;
    // One failure is queued: the first start uses it up, and later starts succeed.
    local::DesktopState().promotionInitErrors = 1;
    auto* glue = FenwaPromotion::instance();
    glue->ShowPromotionWebview();
    Seconds(0.2f);
    EXPECT_FALSE(glue->initialized());
    EXPECT_EQ(Count("promotion:trigger"), 0);  // a failed start shows nothing

    glue->ShowPromotionWebview();
    // One failed start and two made before an answer come to three. Each of the two pending starts
    // opens its own page when it succeeds, so two triggers follow. Once started, a request goes
    // straight to the page: the starts stay at 3 and the triggers reach 3.
    glue->ShowPromotionWebview();  // before the answer: a start of its own
    EXPECT_EQ(Count("promotion:initialize"), 3);
    Seconds(0.2f);
    EXPECT_TRUE(glue->initialized());
    EXPECT_EQ(Count("promotion:trigger RELEASE_CP_SHOW"), 2);
    glue->ShowPromotionWebview();
    EXPECT_EQ(Count("promotion:initialize"), 3);
    EXPECT_EQ(Count("promotion:trigger RELEASE_CP_SHOW"), 3);
    ASSERT_FALSE(held.empty());
    EXPECT_EQ(held[0].kind, "web");
}

TEST_F(PromotionTest, LaunchLinksGoOutOnceDecodedAfterASuccessfulStart) {
    auto* links = URLScheme::instance();
    // The percent groups are UTF-8 bytes: three per Korean letter, and %20 for the blank. The link
    // must leave decoded, as the expected call below shows.
    local::DesktopState().launchLink = "mvtalink://eventpresent?name=%EC%9D%B4%EB%B2%A4%ED%8A%B8%20A";
    Frames(2);  // the collector starts and takes the link; nobody is signed in
    // The collector already holds this link from the frames above; gathering it again must not add
    // a second entry.
    links->AddURLScheme();
    local::DesktopState().launchLink = "";
    links->AddURLScheme();  // back without a new link: nothing changes
    EXPECT_EQ(links->GetURLSchemes().Size(), 1u);
    EXPECT_EQ(Count("promotion:"), 0);

    // The links may be cleared only after a successful start. This first try fails, so the link
    // has to survive it.
    local::DesktopState().promotionInitErrors = 1;
    FenwaPromotion::instance()->SendTrackingDeeplink();
    Seconds(0.2f);
    EXPECT_EQ(links->GetURLSchemes().Size(), 1u);  // kept for the next try
    FenwaPromotion::instance()->SendTrackingDeeplink();
    Seconds(0.2f);
    EXPECT_TRUE(Called("promotion:deeplink mvtalink://eventpresent?name=이벤트 A"));
    EXPECT_EQ(Count("promotion:deeplink"), 1);
    EXPECT_EQ(links->GetURLSchemes().Size(), 0u);
    // Once a link is gathered and sent, a return to the foreground brings that launch back no
    // more, or each trip to the browser would report it again.
    local::DesktopState().launchLink = "mvtalink://quest";
    links->AddURLScheme();
    links->Clear();
    links->OnApplicationPause(true);
    links->OnApplicationPause(false);
    EXPECT_EQ(links->GetURLSchemes().Size(), 0u);
}

// Both 1 and 3 lead to the release environment, so the number cannot simply be cast to the enum.
// The phase's name matters too: it is the text sent in the initialize call.
TEST_F(PromotionTest, TheKitRunsInTheEnvironmentOfTheBuild) {
    EXPECT_EQ(FenwaPromotion::PhaseOf(0), Promo::Phase::SANDBOX);
    EXPECT_EQ(FenwaPromotion::PhaseOf(1), Promo::Phase::RELEASE);
    EXPECT_EQ(FenwaPromotion::PhaseOf(2), Promo::Phase::STAGING);
    EXPECT_EQ(FenwaPromotion::PhaseOf(3), Promo::Phase::RELEASE);
    EXPECT_STREQ(Promo::PhaseName(Promo::Phase::SANDBOX), "SANDBOX");
}

}  // namespace

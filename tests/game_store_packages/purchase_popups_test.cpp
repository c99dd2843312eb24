// The real-money purchase's popups against the real screen manager: a popup of the purchase
// that a scene move wipes unanswered ends its order, so that the next buy starts; a request
// lock held for the attempt goes at each of its ends, so that the message after it can be answered.

#include <filesystem>
#include <optional>

#include "content/Store.pb.h"
#include "engine/values/format.h"
#include "game/kit/kit_root.h"
#include "game/kit/kit_tables.h"
#include "game/platform/bqn_manager.h"
#include "game/platform/platform_manager.h"
#include "game/store/purchase/real_money_purchase.h"
#include "game/ui/yu_utils.h"
#include "game_stage_screens/stage_screen_fixture.h"

namespace {

class PurchasePopupsTest : public StageScreenTest {
protected:
    PurchaseRow Row() {
        PurchaseRow row;
        row.packageId = "qzmvta_p1_01";
        row.confirmName = "Opening ceremony package";
        row.endOfBillingWarning = false;
        row.onEnd = [this] { ++ends; };
        return row;
    }
    // The purchase's confirmation, shown and settled.
    UIMessagePopup* Confirmation() {
        if (!RunUntil([this] { return TopMessage() != nullptr; })) return nullptr;
        Frames(30);
        return TopMessage();
    }
    int ends = 0;
};

TEST_F(PurchasePopupsTest, AConfirmationWipedByASceneMoveEndsTheOrderAndTheNextBuyAsksAgain) {
    PlatformManager::instance().inappBillingSupported(true);
    RealMoneyPurchase& purchase = RealMoneyPurchase::instance();

    purchase.Buy({}, Row());
    ASSERT_NE(Confirmation(), nullptr);
    EXPECT_TRUE(purchase.Busy());

    UIManager::instance()->OnSceneMove();
    Frames(3);
    EXPECT_FALSE(purchase.Busy());
    EXPECT_EQ(ends, 1);

    // The next buy is not refused: its confirmation shows, and its cancel ends it once.
    purchase.Buy({}, Row());
    UIMessagePopup* again = Confirmation();
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(purchase.Busy());
    ASSERT_TRUE(Tap(again, "Lhs"));
    Frames(30);
    EXPECT_FALSE(purchase.Busy());
    EXPECT_EQ(ends, 2);
    UIManager::instance()->OnSceneMove();
    Frames(3);
    EXPECT_EQ(ends, 2);  // an answered popup ends nothing more when it goes
}

// A notice that leads out of the game's flow never answers the check made before the order
// opens: a forced update keeps the player on its popup, a maintenance notice for a device off
// the whitelist leads back to the title. The order ends with the check, and the next buy is
// not refused.
TEST_F(PurchasePopupsTest, ANoticeThatNeverAnswersEndsTheOrderBeforeItOpens) {
    const auto home = std::filesystem::temp_directory_path() / ("mabrel_notice_kit_" + std::to_string(::getpid()));
    int restarts = 0;
    PlatformHooks::Get().restartToLogin = [&] { ++restarts; };
    PlatformManager::instance().inappBillingSupported(true);
    RealMoneyPurchase& purchase = RealMoneyPurchase::instance();
    for (int type : {0, 1}) {
        SCOPED_TRACE(type);
        ends = 0;
        restarts = 0;
        const Orvane::Json notice = {{"noticeId", 60 + type}, {"revision", 1}, {"type", type},
                                     {"status", 0},           {"link", ""},    {"content", "Closed for now."}};
        PlatformManager::ConfigureKit({home.string(), {{"notices", {notice}}}});
        std::optional<bool> started;
        Orvane::OrvaneSDK::getInstance()->initialize(
            std::make_shared<Orvane::OrvaneConfiguration>(std::string("QZMVTA")),
            [&](bool ok, Orvane::Ptr<Orvane::NotificationPayload>, Orvane::Ptr<Orvane::Error>) { started = ok; });
        ASSERT_TRUE(RunUntil([&] { return started.has_value(); }));

        purchase.Buy({}, Row());
        ASSERT_TRUE(Tap(Confirmation(), "Rhs"));
        if (type == 0) {
            ASSERT_TRUE(RunUntil([] { return UIBqnUpdatePopup::instance != nullptr; }));
        } else {
            ASSERT_TRUE(
                RunUntil([this] { return TopMessage() && Text(TopMessage(), "Label_Message") == "Closed for now."; }));
        }
        Frames(3);
        EXPECT_FALSE(purchase.Busy());
        EXPECT_EQ(ends, 1);
        EXPECT_EQ(restarts, 0);

        if (type == 0) {
            UIBqnUpdatePopup::instance->OnCloseUINow();
        } else {
            ASSERT_TRUE(Tap(TopMessage(), "Confirm_Button"));
            EXPECT_EQ(restarts, 1);
        }
        Frames(30);
        Orvane::OrvanePINVOKE::Desktop_shutdown();

        // Without the kit the check fails at once: the next buy gets as far as its own end.
        purchase.Buy({}, Row());
        UIMessagePopup* again = Confirmation();
        ASSERT_NE(again, nullptr);
        EXPECT_TRUE(purchase.Busy());
        ASSERT_TRUE(Tap(again, "Lhs"));
        Frames(30);
        EXPECT_FALSE(purchase.Busy());
        EXPECT_EQ(ends, 2);
    }
    PlatformHooks::Get().restartToLogin = nullptr;
    std::filesystem::remove_all(home);
}

// A check that fails with no kit error of its own (a kit without the notice service) stops the
// purchase with the general error, not an empty message.
TEST_F(PurchasePopupsTest, ACheckWithoutANoticeServiceStopsWithTheGeneralError) {
    const auto home = std::filesystem::temp_directory_path() / ("mabrel_notice_kit_" + std::to_string(::getpid()));
    PlatformManager::ConfigureKit({home.string(), {{"missingServices", {Orvane::ServiceBQN}}}});
    std::optional<bool> started;
    Orvane::OrvaneSDK::getInstance()->initialize(
        std::make_shared<Orvane::OrvaneConfiguration>(std::string("QZMVTA")),
        [&](bool ok, Orvane::Ptr<Orvane::NotificationPayload>, Orvane::Ptr<Orvane::Error>) { started = ok; });
    ASSERT_TRUE(RunUntil([&] { return started.has_value(); }));
    PlatformExtension::errorMessage.clear();
    PlatformManager::instance().inappBillingSupported(true);
    RealMoneyPurchase& purchase = RealMoneyPurchase::instance();

    purchase.Buy({}, Row());
    ASSERT_TRUE(Tap(Confirmation(), "Rhs"));
    ASSERT_TRUE(RunUntil([this] { return !RealMoneyPurchase::instance().Busy() && TopMessage(); }));
    EXPECT_EQ(Text(TopMessage(), "Label_Message"), YUUtils::GetText("err_etc"));
    EXPECT_EQ(ends, 1);
    Orvane::OrvanePINVOKE::Desktop_shutdown();
    std::filesystem::remove_all(home);
}

// A purchase that holds the common root's request lock (the failure-care package's) holds it
// from the notice check's answer to the end of its attempt. A check that fails sends nothing more, so only the purchase
// can give the lock back; a charge the store refuses or the player cancels ends the attempt too. Each time the message
// that follows takes its tap.
TEST_F(PurchasePopupsTest, ARequestLockHeldForTheAttemptGoesAtEachOfItsEnds) {
    const auto home = std::filesystem::temp_directory_path() / ("mabrel_charge_kit_" + std::to_string(::getpid()));
    PlatformManager::instance().inappBillingSupported(true);
    RealMoneyPurchase& purchase = RealMoneyPurchase::instance();
    VXCommon* common = VXCommon::instance();
    ASSERT_NE(common, nullptr);
    const struct {
        const char* name;
        Orvane::Json kit;
        const char* text;  // the message that ends the attempt
    } kCases[] = {
        {"no notice service", {{"missingServices", {Orvane::ServiceBQN}}}, "err_etc"},
        {"charge refused", {{"purchase", "fail"}}, "text_gem_shop_8"},
        {"charge cancelled", {{"purchase", "cancel"}}, "text_gem_shop_5"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        ends = 0;
        PlatformExtension::errorMessage.clear();
        PlatformManager::ConfigureKit({home.string(), c.kit});
        std::optional<bool> started;
        Orvane::OrvaneSDK::getInstance()->initialize(
            std::make_shared<Orvane::OrvaneConfiguration>(std::string("QZMVTA")),
            [&](bool ok, Orvane::Ptr<Orvane::NotificationPayload>, Orvane::Ptr<Orvane::Error>) { started = ok; });
        ASSERT_TRUE(RunUntil([&] { return started.has_value(); }));

        PurchaseRow row = Row();
        row.holdsRequestLock = true;
        purchase.Buy({}, std::move(row));
        ASSERT_TRUE(Tap(Confirmation(), "Rhs"));
        ASSERT_TRUE(RunUntil([&] { return !purchase.Busy(); }));
        EXPECT_EQ(ends, 1);
        ASSERT_TRUE(RunUntil([this] { return TopMessage() != nullptr; }));
        EXPECT_EQ(Text(TopMessage(), "Label_Message"), YUUtils::GetText(c.text));
        // A refused or cancelled charge still tells the server; its answer may take a while.
        EXPECT_TRUE(RunUntil([&] { return common->IsInputEnable(); }));
        ASSERT_TRUE(Tap(TopMessage(), "Confirm_Button"));
        Frames(30);
        EXPECT_EQ(TopMessage(), nullptr);
        EXPECT_TRUE(RunUntil([&] { return common->IsInputEnable(); }));
        Orvane::OrvanePINVOKE::Desktop_shutdown();
    }
    std::filesystem::remove_all(home);
}

// The purchase's questions ask with two buttons, Cancel on the left and OK on the right, and
// no close button; Cancel leaves the purchase as it stood before the question. The end of
// sales stays announced for the process, so this test comes after the others here that buy.
TEST_F(PurchasePopupsTest, ThePurchaseQuestionsOfferCancelAndOk) {
    PlatformManager& platform = PlatformManager::instance();
    platform.inappBillingSupported(true);
    RealMoneyPurchase& purchase = RealMoneyPurchase::instance();
    std::optional<bool> goOn;
    const struct {
        const char* name;
        std::function<void()> ask;
        std::string message;
        std::function<bool()> cancelled;
    } kQuestions[] = {
        {"buy", [&] { purchase.Buy({}, Row()); },
         engine::Format(YUUtils::GetText("text_gem_shop_3"), "Opening ceremony package",
                        RealMoneyPurchase::PriceText(RealMoneyPurchase::ProductIdOf(Row().packageId))),
         [&] { return !purchase.Busy() && ends == 1; }},
        {"end of sales",
         [&] {
             Velmor::Store::EndOfBillingPush push;
             push.set_endepochmills(1805025600000);  // noon UTC on 14 March: the 14th in every zone
             push.set_remainmills(3'600'000);
             platform.SetEndEpochMills(push);
             platform.CheckEndDate([&](bool go) { goOn = go; });
         },
         engine::Format(YUUtils::GetText("text_fin_pay_popup_1"), 3, 14), [&] { return goOn == false; }},
    };
    for (const auto& q : kQuestions) {
        SCOPED_TRACE(q.name);
        ends = 0;
        q.ask();
        UIMessagePopup* popup = Confirmation();
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(Text(popup, "Label_Message"), q.message);
        EXPECT_FALSE(Shown(popup, "Confirm_Button"));
        EXPECT_FALSE(Shown(popup, "Close_Button"));
        EXPECT_TRUE(Shown(popup, "Lhs"));
        EXPECT_TRUE(Shown(popup, "Rhs"));
        EXPECT_EQ(Text(popup, "Label_LeftButton"), YUUtils::GetText("cm_bt_cancel"));
        EXPECT_EQ(Text(popup, "Label_RightButton"), YUUtils::GetText("cm_bt_ok"));
        ASSERT_TRUE(Tap(popup, "Lhs"));
        EXPECT_TRUE(RunUntil([&] { return q.cancelled() && TopMessage() == nullptr; }));
        Frames(30);
    }
}

}  // namespace

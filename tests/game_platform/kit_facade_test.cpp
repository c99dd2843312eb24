// The facade over the stand-in kit: the catalogue in batches, what a failed or impossible
// purchase shows and reports, and the notice check at login.
#include <optional>

#include "game/platform/bqn_manager.h"
#include "game/platform/platform_manager.h"
#include "platform_fixture.h"

namespace {

using platform_test::PlatformTest;

class KitFacadeTest : public PlatformTest {
protected:
    // The kit started on these settings.
    void StartKit(Orvane::Json settings) {
        PlatformManager::ConfigureKit({(dir / "kit").string(), std::move(settings)});
        auto config = std::make_shared<Orvane::OrvaneConfiguration>(std::string("QZMVTA"));
        std::optional<bool> started;
        Orvane::OrvaneSDK::getInstance()->initialize(config, [&](bool ok, Orvane::Ptr<Orvane::NotificationPayload>,
                                                                 Orvane::Ptr<Orvane::Error>) { started = ok; });
        ASSERT_TRUE(RunUntil([&] { return started.has_value(); }));
        ASSERT_TRUE(*started);
    }
    static std::string Id(int i) { return "pack_" + std::to_string(i); }
};

// 45 ids go out as 20, 20 and 5; an id the store leaves out is dropped with its batch, so the
// walk ends; a second start while one runs is ignored.
TEST_F(KitFacadeTest, TheCatalogueWalksEveryBatchToItsEnd) {
    Orvane::Json products = Orvane::Json::array();
    std::vector<std::string> ids;
    for (int i = 0; i < 45; ++i) {
        ids.push_back(Id(i));
        if (i != 7) products.push_back({{"productId", Id(i)}, {"price", "0.99"}, {"displayPrice", "$0.99"}});
    }
    StartKit({{"products", products}});
    auto& facade = PlatformManager::instance();
    facade.dicProduct({});
    facade.inappBillingSupported(true);
    int done = 0, second = 0;
    facade.RequestProductListAsync(ids, [&] { ++done; });
    facade.RequestProductListAsync(ids, [&] { ++second; });
    ASSERT_TRUE(RunUntil([&] { return done == 1; }));
    Frames(5);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(facade.dicProduct().size(), 44u);
    EXPECT_EQ(facade.dicProduct().at(Id(44)).displayPrice, "$0.99");
    EXPECT_TRUE(facade.readyToPurcase());
}

// A cancel and a refusal each show their own text before the caller hears of it, with the
// return parameter as it was passed; without billing the store still gets its answer.
TEST_F(KitFacadeTest, FailedPurchasesShowTheirTextAndAnswerTheCaller) {
    struct Case {
        Orvane::Json settings;
        const char* text;
        int32_t code;
    };
    const Case cases[] = {
        {{{"purchase", "cancel"}}, "text_gem_shop_5", -62273},
        {{{"missingServices", {4}}}, "text_gem_shop_8", -3841},
    };
    for (const auto& c : cases) {
        StartKit(c.settings);
        std::optional<std::pair<std::string, int32_t>> failed;
        bool completed = false;
        PlatformManager::instance().IABPurchase(
            "gem_1", "MO7", PlatformManager::billingCpId, "mabrel.aos.gem_pack_01",
            [&](const std::string&) { completed = true; },
            [&](const std::string& param, int32_t code) { failed.emplace(param, code); });
        ASSERT_TRUE(RunUntil([&] { return failed.has_value(); })) << c.text;
        EXPECT_FALSE(completed);
        EXPECT_EQ(failed->first, R"({"PackageId":"gem_1","ShopOrderId":"MO7"})");
        EXPECT_EQ(failed->second, c.code);
        EXPECT_EQ(TopMessageText(), YUUtils::GetText(c.text));
        ConfirmMessage();
        Frames(5);
        Orvane::OrvanePINVOKE::Desktop_shutdown();
    }
}

// A maintenance notice lets a whitelisted device go on by its button; for any other device
// the back key leads out as the button does, so the login never waits for ever.
TEST_F(KitFacadeTest, MaintenanceLetsTheWhitelistThroughAndOthersOut) {
    const Orvane::Json notice = {
        {"noticeId", 3}, {"revision", 1}, {"type", 1}, {"status", 0}, {"content", "Closed for now."}, {"link", ""}};
    int restarts = 0;
    PlatformHooks::Get().restartToLogin = [&] { ++restarts; };
    for (bool whitelist : {true, false}) {
        StartKit({{"whitelist", whitelist}, {"notices", {notice}}});
        std::optional<bool> answer;
        BQNManager::UpdateNotice([&](bool ok) { answer = ok; });
        ASSERT_NE(AwaitMessage(), nullptr);
        EXPECT_EQ(TopMessageText(), "Closed for now.");
        if (whitelist) {
            EXPECT_TRUE(Tap(TopMessage(), "Rhs"));
            ASSERT_TRUE(RunUntil([&] { return answer.has_value(); }));
            EXPECT_TRUE(*answer);
            EXPECT_EQ(restarts, 0);
        } else {
            BackKey();
            ASSERT_TRUE(RunUntil([&] { return restarts == 1; }));
            EXPECT_FALSE(answer.has_value());
        }
        Frames(5);
        Orvane::OrvanePINVOKE::Desktop_shutdown();
    }
    PlatformHooks::Get().restartToLogin = nullptr;
}

}  // namespace

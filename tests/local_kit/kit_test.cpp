// The kit's library, loaded as the game loads it through the bindings, answering from
// its own thread.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "content/Store.pb.h"
#include "engine/core/engine.h"
#include "local/kit/kit_token.h"
#include "local/server/database.h"
#include "local/server/game_server.h"
#include "local/server/handler.h"
#include "local/server/handlers/market_orders.h"
#include "local_kit/kit_fixture.h"

namespace {

using mabrel_test::KitTest;
using Orvane::Json;
using Orvane::OrvanePINVOKE;
using Orvane::Ptr;

TEST_F(KitTest, GuestKeepsItsAccountAcrossARestartButNeverStoresTheToken) {
    Configure();
    ASSERT_EQ(Initialize(), 0);
    ASSERT_EQ(SignIn(Orvane::AuthProviderGuest), 0);
    std::string key = UserKey();
    std::string token = Token();
    EXPECT_FALSE(key.empty());
    EXPECT_FALSE(token.empty());
    OrvanePINVOKE::Desktop_shutdown();  // the process ends

    Configure();
    EXPECT_TRUE(Token().empty());  // none before the start-up
    ASSERT_EQ(Initialize(), 0);
    EXPECT_EQ(UserKey(), key);
    EXPECT_EQ(Orvane::AuthManager::getInstance()->getProviderId(), Orvane::AuthProviderGuest);
    EXPECT_FALSE(Token().empty());
    EXPECT_NE(Token(), token);
    std::ifstream stored(home / "accounts.json");
    std::string text((std::istreambuf_iterator<char>(stored)), {});
    EXPECT_NE(text.find(key), std::string::npos);
    EXPECT_EQ(text.find(token), std::string::npos);
}

// The kit signs with the key its settings give, or else with one made for its folder on
// the first start; never with a key built into the library.
TEST_F(KitTest, TokensAreSignedWithTheFoldersOwnKeyOrTheOneSet) {
    Configure();
    ASSERT_EQ(Initialize(), 0);
    ASSERT_EQ(SignIn(Orvane::AuthProviderGuest), 0);
    const std::string key = UserKey();
    std::ifstream stored(home / "token.key");
    const std::string made((std::istreambuf_iterator<char>(stored)), {});
    EXPECT_GE(made.size(), 64u);
    EXPECT_TRUE(kit::CheckToken(made, key, Token()));
    EXPECT_FALSE(kit::CheckToken("mabrel-desktop-kit-v1", key, Token()));
    OrvanePINVOKE::Desktop_shutdown();

    Configure({{"tokenKey", "shared with the server"}});
    ASSERT_EQ(Initialize(), 0);
    EXPECT_TRUE(kit::CheckToken("shared with the server", key, Token()));
    EXPECT_FALSE(kit::CheckToken(made, key, Token()));
}

TEST_F(KitTest, ForcedErrorsAndAMissingLibraryAnswerFailure) {
    Configure({{"errors", {{"initialize", -163}}}});
    EXPECT_EQ(Initialize(), -163);

    Orvane::KitLibrary::SetPath((home / "no-such-kit.so").string());
    EXPECT_FALSE(Orvane::KitLibrary::Available());
    EXPECT_THROW(Orvane::OrvaneSDK::getInstance(), Orvane::KitException);
    try {
        Orvane::AuthManager::getInstance();
    } catch (const Orvane::KitException& e) {
        EXPECT_EQ(e.kind(), Orvane::ErrorKind::LibraryNotFound);
    }
    // The next call loads again once the library is there.
    Orvane::KitLibrary::SetPath(MABREL_KIT_LIBRARY);
    EXPECT_TRUE(Orvane::KitLibrary::Available());
}

TEST_F(KitTest, FriendsOfAMessengerAccount) {
    Configure({{"messenger", {{"userKey", "m_1"}, {"providerKey", "p_1"}, {"name", "Rin"}}},
               {"friends", {{{"userKey", "m_2"}, {"providerKey", "p_2"}, {"name", "Tavi"}}}}});
    ASSERT_EQ(Initialize(), 0);
    ASSERT_EQ(SignIn(Orvane::AuthProviderOVVO), 0);
    auto graph = Orvane::ServiceManager::getInstance()->getService<Orvane::GraphService>();
    ASSERT_TRUE(graph);
    Orvane::Text name;
    bool answered = false;
    graph->getProfileInterface()->getProfile([&](bool ok, bool, Ptr<Orvane::UserProfile> me, Ptr<Orvane::Error>) {
        answered = true;
        if (ok && me) name = me->getDisplayName();
    });
    Wait([&] { return answered; });
    EXPECT_EQ(name, "Rin");

    // Keys and profiles: records reach the main thread as owned copies that outlive the answer.
    Ptr<Orvane::GraphKeyResponse> keys;
    graph->getGameFriendsInterface()->getGameFriendUserKeys(
        [&](bool, bool, Ptr<Orvane::GraphKeyResponse> response, Ptr<Orvane::Error>) { keys = response; });
    Wait([&] { return keys != nullptr; });
    EXPECT_TRUE(keys->ownsNative());
    auto list = keys->userKeys();
    ASSERT_EQ(list->Count(), 1);
    EXPECT_EQ(list->getitem(0), "m_2");
    keys.reset();  // the view keeps its response alive
    EXPECT_EQ(list->getitem(0), "m_2");
}

// A guest linking a messenger account that already has a game is asked which data to keep.
TEST_F(KitTest, MigrationWaitsForTheAnswer) {
    Configure({{"messenger", {{"userKey", "m_1"}, {"providerKey", "p_1"}, {"hasGameData", true}}}});
    ASSERT_EQ(Initialize(), 0);
    ASSERT_EQ(SignIn(Orvane::AuthProviderGuest), 0);
    std::string guest = UserKey();
    auto auth = Orvane::AuthManager::getInstance();
    for (auto option : {Orvane::AuthMigrationUserCancel, Orvane::AuthMigrateCurrentUserData}) {
        Orvane::Text asked;
        auth->setAuthUserDataMigrationOptionHandler(
            [&](Orvane::Text existing, std::function<void(Orvane::AuthUserDataMigrationOption)> answer) {
                asked = existing;
                answer(option);
            });
        int32_t code = SignIn(Orvane::AuthProviderOVVO);
        EXPECT_EQ(asked, "m_1");
        if (option == Orvane::AuthMigrationUserCancel) {
            EXPECT_EQ(code, -62019);
            EXPECT_EQ(UserKey(), guest);
        } else {
            EXPECT_EQ(code, 0);
            EXPECT_EQ(UserKey(), guest);  // the guest's data goes on under the messenger account
            EXPECT_EQ(auth->getProviderId(), Orvane::AuthProviderOVVO);
        }
    }
}

// A purchase pays the order on the server; the server grants only a paid order, once.
TEST_F(KitTest, PurchasePaysTheOrderAndTheServerGrantsItOnce) {
    local::ServerOptions options;
    options.dataDir = home / "server";
    options.contentDir = std::filesystem::path(MABREL_CONTENT) / "cdn";  // the packages the report is checked against
    local::GameServer server(options);
    ASSERT_TRUE(server.Start());
    const local::Handler* ready = local::Handlers::Find(1564677727);
    const local::Handler* finish = local::Handlers::Find(1564677729);
    ASSERT_TRUE(ready && finish);

    for (std::string outcome : {"pay", "cancel", "fail"}) {
        Configure({{"purchase", outcome}, {"tokenKey", server.KitTokenKey()}});
        ASSERT_EQ(Initialize(), 0);
        ASSERT_EQ(SignIn(Orvane::AuthProviderGuest), 0);
        std::string key = UserKey();
        // The player and an open order, as the login and ReadyMarketOrderReq leave them.
        {
            local::Transaction tx(server.GetDatabase());
            local::Statement s(server.GetDatabase(),
                               "INSERT OR REPLACE INTO players (user_key, token, state, created) VALUES (?, '', ?, 0)");
            Json state = {{"purse", {{"gem", 0}}},
                          {"marketOrders", {{"MO1", {{"packageId", "qzmvta_01_s1"}, {"state", "open"}}}}}};
            s.Bind(1, key).Bind(2, state.dump()).Run();
            tx.Commit();
        }
        std::string url = server.BaseUrl() + "/game/v1_0/billing/serviceURL";
        std::string param = R"({"PackageId":"qzmvta_01_s1","ShopOrderId":"MO1"})";
        auto billing = Orvane::ServiceManager::getInstance()->getService<Orvane::BillingService>();
        ASSERT_TRUE(billing);
        std::optional<bool> paid;
        Orvane::Text returned;
        int32_t code = 0;
        billing->doPurchase(
            "mabrel.aos.qzmvta_01_s1", "MVTA_GG", url,
            [&](bool ok, Orvane::Text, Orvane::Text returnParam, Ptr<Orvane::Error> error) {
                paid = ok;
                returned = returnParam;
                code = error ? error->getCode() : 0;
            },
            Orvane::Text(param), Orvane::Text("MO1"), std::nullopt);
        Wait([&] { return paid.has_value(); });
        EXPECT_EQ(returned, param);  // unchanged, also on failure
        EXPECT_EQ(*paid, outcome == "pay") << code;
        if (outcome == "cancel") EXPECT_EQ(code, -62273);

        local::Statement read(server.GetDatabase(), "SELECT state FROM players WHERE user_key = ?");
        read.Bind(1, key);
        ASSERT_TRUE(read.Step());
        Json state = Json::parse(read.Text(0));
        EXPECT_EQ(state["marketOrders"]["MO1"]["state"], outcome == "pay" ? "paid" : "open");

        // Finishing grants a paid order once; a second finish or an unpaid order grants nothing.
        Velmor::Store::FinishMarketOrderReq req;
        req.set_orderid("MO1");
        for (int round = 0; round < 2; ++round) {
            local::HandlerContext ctx{server.GetDatabase(), server.GetScenario(), key, state, 0};
            ctx.contentDir = options.contentDir;
            Velmor::Store::FinishMarketOrderRes res;
            finish->run(ctx, req, res);
            state = ctx.player;
            EXPECT_EQ(res.mustretry(), outcome != "pay");
        }
        EXPECT_EQ(state["purse"]["gem"], outcome == "pay" ? 60 : 0);
        // A second payment report for the same order is refused.
        auto productOf = [](const std::string&) { return std::string("mabrel.aos.qzmvta_01_s1"); };
        if (outcome == "pay")
            EXPECT_EQ(local::MarkOrderPaid(server.GetDatabase(), key,
                                           R"({"orderId":"MO1","productId":"mabrel.aos.qzmvta_01_s1"})", productOf),
                      409);
        OrvanePINVOKE::Desktop_shutdown();
    }
    server.Stop();
}

TEST_F(KitTest, TheStoreAnswersKnownProductsAndFailureCodesHaveTheirNames) {
    using namespace Orvane;
    Configure();
    ASSERT_EQ(Initialize(), 0);
    auto billing = ServiceManager::getInstance()->getService<BillingService>();
    ASSERT_TRUE(billing);
    auto wanted = std::make_shared<StringList>();
    wanted->Add(std::string("mabrel.aos.gem_pack_02"));
    wanted->Add(std::string("nothing.sold"));
    std::vector<std::string> prices;
    bool answered = false;
    billing->getProductInfo(wanted, [&](bool ok, Ptr<BillingProductInfoList> result, Ptr<Error>) {
        answered = true;
        ASSERT_TRUE(ok && result);
        for (const auto& info : result->getProductList()->ToVector())
            prices.push_back(OrEmpty(info->getProductId()) + "=" + OrEmpty(info->getDisplayPrice()));
    });
    Wait([&] { return answered; });
    EXPECT_EQ(prices, std::vector<std::string>{"mabrel.aos.gem_pack_02=$4.99"});  // unknown ids are left out

    // The short form passes no return parameter: none comes back.
    std::optional<Text> returned;
    billing->doPurchase("mabrel.aos.gem_pack_01", "cp", "http://127.0.0.1:9/none",
                        [&](bool, Text, Text returnParam, Ptr<Error>) { returned = returnParam; });
    Wait([&] { return returned.has_value(); });
    EXPECT_EQ(*returned, std::nullopt);

    const std::pair<int32_t, const char*> names[] = {{-62273, "BillingAppStoreCancelError"},
                                                     {-62208, "BillingInitializedError"},
                                                     {-62309, "BillingVerificationUnexpectedResponseError"},
                                                     {-1, "-1"},
                                                     {7, "7"}};
    for (const auto& [code, name] : names) EXPECT_EQ(BillingErrorName(code), name);
}

}  // namespace

namespace {

TEST_F(KitTest, ADamagedAccountsFileIsSetAsideAndTheAccountKeptWhereItReads) {
    struct Case {
        const char* what;
        std::function<std::string(const std::string& stored)> damage;
        bool keyKept;
    };
    const Case cases[] = {
        {"cut short after the guest key", [](const std::string& s) { return s.substr(0, s.find(",\"push\"") + 8); },
         true},
        {"fields of the wrong type", [](const std::string&) { return R"({"guestKey": 5, "current": "x", "push": 1})"; },
         false},
        {"not text at all", [](const std::string&) { return std::string("\x01\xff\x13", 3); }, false},
    };
    for (const Case& c : cases) {
        std::filesystem::remove_all(home);
        Configure();
        ASSERT_EQ(Initialize(), 0) << c.what;
        ASSERT_EQ(SignIn(Orvane::AuthProviderGuest), 0) << c.what;
        const std::string key = UserKey();
        OrvanePINVOKE::Desktop_shutdown();
        std::string stored;
        {
            std::ifstream in(home / "accounts.json");
            stored.assign(std::istreambuf_iterator<char>(in), {});
        }
        const std::string damaged = c.damage(stored);
        std::ofstream(home / "accounts.json", std::ios::binary | std::ios::trunc) << damaged;

        Configure();
        // The game is closed at the message that tells of it, before anything signs in or
        // saves: the next start still finds what read, in a whole file.
        OrvanePINVOKE::Desktop_shutdown();
        Configure();
        // The file as it was is kept under a name that says so, and is not written over.
        std::vector<std::filesystem::path> aside;
        for (auto& entry : std::filesystem::directory_iterator(home))
            if (entry.path().filename().string().rfind("accounts.json.damaged-", 0) == 0) aside.push_back(entry.path());
        ASSERT_EQ(aside.size(), 1u) << c.what;
        std::ifstream in(aside[0], std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), damaged) << c.what;
        ASSERT_EQ(Initialize(), 0) << c.what;
        ASSERT_EQ(SignIn(Orvane::AuthProviderGuest), 0) << c.what;
        EXPECT_EQ(UserKey() == key, c.keyKept) << c.what;
        OrvanePINVOKE::Desktop_shutdown();
    }
}

}  // namespace

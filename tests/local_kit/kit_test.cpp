// The kit's library, loaded as the game loads it, answering from its own thread.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "content/Store.pb.h"
#include "engine/core/engine.h"
#include "game/platform/kit_library.h"
#include "local/server/database.h"
#include "local/server/game_server.h"
#include "local/server/handler.h"
#include "local/server/handlers/market_orders.h"

namespace {

using Orvane::Json;

class KitTest : public ::testing::Test {
protected:
    void SetUp() override {
        home = std::filesystem::temp_directory_path() / ("kit-test-" + std::to_string(::getpid()));
        std::filesystem::remove_all(home);
        Orvane::KitLibrary::SetPath(MABREL_KIT_LIBRARY);
    }
    void TearDown() override {
        Orvane::KitLibrary::Unload();
        engine::Engine::Shutdown();
        std::filesystem::remove_all(home);
    }
    void Configure(Json settings = Json::object()) {
        Orvane::Native::Orvane_configure(home.c_str(), settings.dump().c_str());
    }
    // Runs one asynchronous entry and waits for its answer on the "main thread".
    Orvane::Answer Call(const char* entry, std::function<void(OrvaneCompletion, uint32_t)> start) {
        std::optional<Orvane::Answer> got;
        Orvane::CallAsync(entry, start, [&](const Orvane::Answer& a) { got = a; });
        for (int i = 0; i < 2000 && !got; ++i) {
            engine::Engine::Tick(1.0f / 60);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_TRUE(got.has_value()) << entry;
        return got.value_or(Orvane::Answer{});
    }
    Orvane::Answer Initialize() {
        return Call("Orvane_initialize",
                    [](OrvaneCompletion d, uint32_t c) { Orvane::Native::Orvane_initialize("{}", d, c); });
    }
    Orvane::Answer SignIn(int provider) {
        return Call("Orvane_signIn",
                    [provider](OrvaneCompletion d, uint32_t c) { Orvane::Native::Orvane_signIn(provider, d, c); });
    }
    std::filesystem::path home;
};

TEST_F(KitTest, GuestKeepsItsAccountAcrossARestartButNeverStoresTheToken) {
    Configure();
    ASSERT_TRUE(Initialize().isSuccess);
    ASSERT_TRUE(SignIn(1).isSuccess);
    std::string key = Orvane::Text("userKey");
    std::string token = Orvane::Text("accessToken");
    EXPECT_FALSE(key.empty());
    EXPECT_FALSE(token.empty());
    Orvane::KitLibrary::Unload();  // the process ends

    Configure();
    EXPECT_TRUE(Orvane::Text("accessToken").empty());  // none before the start-up
    ASSERT_TRUE(Initialize().isSuccess);
    EXPECT_EQ(Orvane::Text("userKey"), key);
    EXPECT_EQ(Orvane::Native::Orvane_getInt("providerId"), 1);
    EXPECT_FALSE(Orvane::Text("accessToken").empty());
    EXPECT_NE(Orvane::Text("accessToken"), token);
    std::ifstream stored(home / "accounts.json");
    std::string text((std::istreambuf_iterator<char>(stored)), {});
    EXPECT_NE(text.find(key), std::string::npos);
    EXPECT_EQ(text.find(token), std::string::npos);
}

TEST_F(KitTest, ForcedErrorsAndAMissingLibraryAnswerFailure) {
    Configure({{"errors", {{"initialize", -163}}}});
    Orvane::Answer start = Initialize();
    EXPECT_FALSE(start.isSuccess);
    EXPECT_EQ(start.error.code, -163);

    Orvane::KitLibrary::SetPath((home / "no-such-kit.so").string());
    EXPECT_FALSE(Orvane::KitLibrary::Available());
    Orvane::Answer missing = Initialize();
    EXPECT_FALSE(missing.isSuccess);
    EXPECT_EQ(missing.error.code, Orvane::kEntryMissingError);
    EXPECT_TRUE(Orvane::Text("userKey").empty());
}

TEST_F(KitTest, FriendsOfAMessengerAccount) {
    Configure({{"messenger", {{"userKey", "m_1"}, {"providerKey", "p_1"}, {"name", "Rin"}}},
               {"friends", {{{"userKey", "m_2"}, {"providerKey", "p_2"}, {"name", "Tavi"}}}}});
    ASSERT_TRUE(Initialize().isSuccess);
    ASSERT_TRUE(SignIn(3).isSuccess);
    Orvane::Answer me =
        Call("Orvane_getProfile", [](OrvaneCompletion d, uint32_t c) { Orvane::Native::Orvane_getProfile(d, c); });
    ASSERT_TRUE(me.result);
    EXPECT_EQ(me.result->value("displayName", ""), "Rin");
    Orvane::Answer keys = Call("Orvane_getGameFriendUserKeys", [](OrvaneCompletion d, uint32_t c) {
        Orvane::Native::Orvane_getGameFriendUserKeys(d, c);
    });
    ASSERT_TRUE(keys.result);
    EXPECT_EQ(keys.result->dump(), R"(["m_2"])");
}

// A purchase pays the order on the server; the server grants only a paid order, once.
TEST_F(KitTest, PurchasePaysTheOrderAndTheServerGrantsItOnce) {
    local::ServerOptions options;
    options.dataDir = home / "server";
    local::GameServer server(options);
    ASSERT_TRUE(server.Start());
    const local::Handler* ready = local::Handlers::Find(1564677727);
    const local::Handler* finish = local::Handlers::Find(1564677729);
    ASSERT_TRUE(ready && finish);

    for (std::string outcome : {"pay", "cancel", "fail"}) {
        Configure({{"purchase", outcome}});
        ASSERT_TRUE(Initialize().isSuccess);
        ASSERT_TRUE(SignIn(1).isSuccess);
        std::string key = Orvane::Text("userKey");
        // The player and an open order, as the login and ReadyMarketOrderReq leave them.
        {
            local::Transaction tx(server.GetDatabase());
            local::Statement s(server.GetDatabase(),
                               "INSERT OR REPLACE INTO players (user_key, token, state, created) VALUES (?, '', ?, 0)");
            Json state = {{"purse", {{"gem", 0}}},
                          {"marketOrders", {{"MO1", {{"packageId", "gem_1"}, {"state", "open"}}}}}};
            s.Bind(1, key).Bind(2, state.dump()).Run();
            tx.Commit();
        }
        std::string url = server.BaseUrl() + "/game/v1_0/billing/serviceURL";
        std::string param = R"({"PackageId":"gem_1","ShopOrderId":"MO1"})";
        Orvane::Answer bought = Call("Orvane_doPurchase", [&](OrvaneCompletion d, uint32_t c) {
            Orvane::Native::Orvane_doPurchase("gem_1", "MVTA_GG", url.c_str(), param.c_str(), "MO1", "", d, c);
        });
        ASSERT_TRUE(bought.result);
        EXPECT_EQ(bought.result->value("returnParam", ""), param);  // unchanged, also on failure
        EXPECT_EQ(bought.isSuccess, outcome == "pay");
        if (outcome == "cancel") EXPECT_EQ(bought.error.code, -62273);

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
            Velmor::Store::FinishMarketOrderRes res;
            finish->run(ctx, req, res);
            state = ctx.player;
            EXPECT_EQ(res.mustretry(), outcome != "pay");
        }
        EXPECT_EQ(state["purse"]["gem"], outcome == "pay" ? 100 : 0);
        // A second payment report for the same order is refused.
        if (outcome == "pay") EXPECT_EQ(local::MarkOrderPaid(server.GetDatabase(), key, R"({"orderId":"MO1"})"), 409);
        Orvane::KitLibrary::Unload();
        Orvane::KitLibrary::SetPath(MABREL_KIT_LIBRARY);
    }
    server.Stop();
}

}  // namespace

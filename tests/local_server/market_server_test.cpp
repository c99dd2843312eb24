// Real-money orders played through the real server on the packed tables: an order opens only
// for a package of the market table, the kit's payment report counts only when it is signed
// for the player and names the order's own product, and a paid order grants its package's rows
// once, with their inventory pushes.

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <filesystem>
#include <optional>

#include "content/Auth.pb.h"
#include "content/Event.pb.h"
#include "content/Item.pb.h"
#include "content/Store.pb.h"
#include "content/World.pb.h"
#include "game/wire/frame.h"
#include "game/wire/protocol.h"
#include "local/kit/kit_token.h"
#include "local/server/game_server.h"
#include "local/server/handler.h"
#include "server_fixture.h"

using namespace Velmor;
using local::Json;

namespace {

using mabrel_test::Messages;

class MarketServerTest : public mabrel_test::ServerFixture {
protected:
    MarketServerTest() : ServerFixture(kKey) {}

    void SetUp() override {
        OpenAndLogIn({{"player", {{"purse", {{"gem", 5}}}}}}, {.clocked = false, .listening = true});
    }
    std::string Open(const std::string& packageId) {
        Store::ReadyMarketOrderReq req;
        req.set_packageid(packageId);
        auto res = Response<Store::ReadyMarketOrderRes>(req);
        return res.issuccess() ? res.orderid() : std::string();
    }
    // The kit's report of a charge, as the stand-in kit sends it.
    int Report(const std::string& orderId, const std::string& productId, const std::string& userKey,
               const std::string& signedFor) {
        httplib::Client client("127.0.0.1", server->Port());
        const std::string body = Json{{"orderId", orderId}, {"productId", productId}}.dump();
        httplib::Headers headers{{"UserKey", userKey},
                                 {"Signature", kit::SignReport(server->KitTokenKey(), signedFor, body)}};
        auto res = client.Post("/game/v1_0/billing/serviceURL", headers, body, "application/json");
        return res ? res->status : -1;
    }
    Store::FinishMarketOrderRes Finish(const std::string& orderId, Messages* messages = nullptr) {
        Store::FinishMarketOrderReq req;
        req.set_orderid(orderId);
        return Response<Store::FinishMarketOrderRes>(req, messages);
    }
    static constexpr const char* kKey = "market";
};

// Only packages of the market table open an order.
TEST_F(MarketServerTest, AnOrderOpensOnlyForAPackageOfTheMarketTable) {
    EXPECT_FALSE(Open("qzmvta_02_s1").empty());
    EXPECT_TRUE(Open("no_such_package").empty());
    EXPECT_TRUE(Open("").empty());
}

// A report without the shared key's signature for this player, or for another product than the
// order's package, leaves the order open; the right one pays it once.
TEST_F(MarketServerTest, TheReportMustBeSignedForThePlayerAndNameTheOrdersProduct) {
    const std::string order = Open("qzmvta_02_s1");
    ASSERT_FALSE(order.empty());
    struct Case {
        const char* product;
        const char* userKey;
        const char* signedFor;
        int status;
    };
    const Case cases[] = {
        {"mabrel.aos.qzmvta_02_s1", kKey, "someone", 401},       // signed for another player
        {"mabrel.aos.qzmvta_02_s1", "someone", "someone", 404},  // another player's own report
        {"mabrel.aos.qzmvta_01_s1", kKey, kKey, 403},            // a cheaper product
        {"mabrel.aos.qzmvta_02_s1", kKey, kKey, 200},
        {"mabrel.aos.qzmvta_02_s1", kKey, kKey, 409},  // paid already
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Report(order, c.product, c.userKey, c.signedFor), c.status) << c.product << " " << c.userKey;
        if (c.status != 200) EXPECT_NE(State()["marketOrders"][order]["state"], "granted");
    }
    EXPECT_EQ(State()["marketOrders"][order]["state"], "paid");
}

// The finish of an open order asks to try again; of a paid one grants the package's gems once,
// counted as paid, with the gem push; a second finish grants nothing more.
TEST_F(MarketServerTest, APaidOrderGrantsItsPackageOnce) {
    const std::string order = Open("qzmvta_02_s1");
    ASSERT_FALSE(order.empty());
    EXPECT_TRUE(Finish(order).mustretry());
    ASSERT_EQ(Report(order, "mabrel.aos.qzmvta_02_s1", kKey, kKey), 200);
    Messages messages;
    auto res = Finish(order, &messages);
    EXPECT_FALSE(res.mustretry());
    EXPECT_EQ(res.packageid(), "qzmvta_02_s1");
    EXPECT_EQ(res.orderid(), order);
    int pushes = 0;
    for (auto& [code, bytes] : messages)
        if (code == GetMsgCode<Item::GemInventorySyncPush>()) {
            Item::GemInventorySyncPush push;
            push.ParseFromString(bytes);
            EXPECT_EQ(push.gemqty(), 325);
            EXPECT_EQ(push.paidqty(), 320);
            EXPECT_EQ(push.freeqty(), 5);
            ++pushes;
        }
    EXPECT_EQ(pushes, 1);
    messages.clear();
    auto again = Finish(order, &messages);
    EXPECT_FALSE(again.mustretry());
    EXPECT_EQ(State()["purse"]["gem"], 325);
    EXPECT_EQ(State()["marketLedger"].size(), 1u);
}

// A package's other rows arrive too: a heart pass starts with the hearts' push, and draw tickets
// and characters come as gift-box mails, a ticket each, with the mailbox's count.
TEST_F(MarketServerTest, APackageGrantsItsHeartPassTicketsAndCharacters) {
    auto buy = [&](const std::string& packageId, Messages* messages) {
        const std::string order = Open(packageId);
        ASSERT_FALSE(order.empty()) << packageId;
        ASSERT_EQ(Report(order, "mabrel.aos." + packageId, kKey, kKey), 200);
        ASSERT_FALSE(Finish(order, messages).mustretry());
    };
    Messages messages;
    buy("qzmvta_p1_02", &messages);  // 30 minutes of hearts and 20 gems
    bool pass = false;
    for (auto& [code, bytes] : messages)
        if (code == GetMsgCode<Item::HPInventorySyncPush>()) {
            Item::HPInventorySyncPush push;
            push.ParseFromString(bytes);
            pass = pass || push.istimepass();
        }
    EXPECT_TRUE(pass);
    EXPECT_GT(State().value("hpPassEndMillis", int64_t{0}), 0);
    EXPECT_EQ(State()["purse"]["gem"], 25);

    buy("qzmvta_p1_18", nullptr);  // five draw tickets
    buy("qzmvta_p1_11", nullptr);  // the movie premiere's character
    struct Count {
        int type, sid, mails, qty;
    };
    Count counts[] = {{Enum::CHARACTER_GACHA_TICKET_ITEM, 10002, 0, 0}, {Enum::CHARACTER_ITEM, 2822, 0, 0}};
    const Json player = State();
    for (const Json& mail : player.value("mails", Json::array()))
        for (Count& c : counts)
            if (mail["reward"]["type"] == c.type && mail["reward"]["sid"] == c.sid && mail["box"] == "gift") {
                ++c.mails;
                c.qty += mail["reward"]["qty"].get<int>();
            }
    EXPECT_EQ(counts[0].mails, 5);
    EXPECT_EQ(counts[0].qty, 5);
    EXPECT_EQ(counts[1].mails, 1);
    EXPECT_EQ(counts[1].qty, 1);
}

// The end of billing reaches the town entry with its moment as well as the time left, also
// when the scenario gives only the time left; a moment it gives stands.
TEST_F(MarketServerTest, TheEndOfBillingCarriesItsMomentAndTheTimeLeft) {
    struct Case {
        Json body;
        int64_t endFromNow;  // -1: the scenario's own moment
    };
    const Case cases[] = {{{{"remainMills", 86400000}}, 86400000},
                          {{{"remainMills", 0}}, 0},
                          {{{"remainMills", 5000}, {"endEpochMills", 1798761600000}}, -1}};
    for (const Case& c : cases) {
        server->GetScenario() = local::Scenario::FromJson(
            {{"events",
              {{{"type", "STAGE_CONTINUE_DISCOUNT"},
                {"pushes", {{{"type", "Velmor.Store.EndOfBillingPush"}, {"on", {"enter"}}, {"body", c.body}}}}}}}});
        // This server keeps the wall clock.
        auto wall = [] {
            return std::chrono::duration_cast<std::chrono::milliseconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                .count();
        };
        Messages messages;
        const int64_t before = wall();
        Response<World::EnterWorldRes>(World::EnterWorldReq(), &messages);
        const int64_t after = wall();
        std::optional<Store::EndOfBillingPush> push;
        for (auto& [code, bytes] : messages)
            if (code == GetMsgCode<Store::EndOfBillingPush>()) push.emplace().ParseFromString(bytes);
        ASSERT_TRUE(push) << c.body.dump();
        EXPECT_EQ(push->remainmills(), c.body["remainMills"].get<int64_t>());
        if (c.endFromNow < 0) {
            EXPECT_EQ(push->endepochmills(), 1798761600000);
        } else {
            EXPECT_GE(push->endepochmills(), before + c.endFromNow) << c.body.dump();
            EXPECT_LE(push->endepochmills(), after + c.endFromNow) << c.body.dump();
        }
    }
}

// A one-off package sells once and a step package only its step on offer; the gem packs and
// the packages always on sale sell again and again. A package bought out leaves the lobby's
// bar and sends no more notices.
TEST_F(MarketServerTest, AOneOffPackageSellsOnceAndAStepOnlyItsOwnStep) {
    server->GetScenario() =
        local::Scenario::FromJson({{"events",
                                    {{{"type", "PUZZLE_CHEER_UP_PACKAGE"},
                                      {"pushes",
                                       {{{"type", "Velmor.Event.PuzzleCheerUpPackageEvent_PopupNotiPush"},
                                         {"on", {"enter"}},
                                         {"body", {{"period", Json::object()}}}}}}},
                                     {{"type", "ZAPRON_PACKAGE"}}}}});
    auto buy = [&](const std::string& packageId) {
        const std::string order = Open(packageId);
        if (order.empty()) return false;
        const std::string product = State()["marketOrders"][order].value("packageId", "");
        EXPECT_EQ(Report(order, "mabrel.aos." + product, kKey, kKey), 200);
        return !Finish(order).mustretry();
    };
    // What the town entry tells: the cheer-up button and its notice.
    auto entry = [&] {
        Messages messages;
        Response<World::EnterWorldRes>(World::EnterWorldReq(), &messages);
        bool button = false, notice = false;
        for (auto& [code, bytes] : messages) {
            if (code == GetMsgCode<Event::EventIconSyncPush>()) {
                Event::EventIconSyncPush icons;
                icons.ParseFromString(bytes);
                for (const auto& icon : icons.eventicons())
                    button = button || icon.eventtype() == Enum::PUZZLE_CHEER_UP_PACKAGE;
            }
            notice = notice || code == GetMsgCode<Event::PuzzleCheerUpPackageEvent_PopupNotiPush>();
        }
        return std::make_pair(button, notice);
    };
    EXPECT_EQ(entry(), std::make_pair(true, true));
    // Paid and not finished yet (its finish lost on the way): no second order meanwhile.
    const std::string paid = Open("qzmvta_p1_06");
    ASSERT_EQ(Report(paid, "mabrel.aos.qzmvta_p1_06", kKey, kKey), 200);
    EXPECT_TRUE(Open("qzmvta_p1_06").empty());
    EXPECT_FALSE(Finish(paid).mustretry());
    EXPECT_FALSE(buy("qzmvta_p1_06"));
    EXPECT_EQ(State()["marketLedger"].size(), 1u);
    EXPECT_EQ(entry(), std::make_pair(false, false));
    EXPECT_FALSE(buy("qzmvta_p1_22"));  // the second step before the first
    EXPECT_TRUE(buy("qzmvta_p1_21"));
    EXPECT_FALSE(buy("qzmvta_p1_21"));
    EXPECT_TRUE(buy("qzmvta_p1_22"));
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(buy("qzmvta_01_s1")) << i;
        EXPECT_TRUE(buy("qzmvta_p1_14")) << i;
    }
}

// The starter gems of the store's sixth gem slot sell only while their offer runs, and once:
// after the grant the store's visit no longer brings the offer's notice.
TEST_F(MarketServerTest, TheStarterGemsSellOnceWhileTheirOfferRuns) {
    auto buy = [&] {
        const std::string order = Open("qzmvta_p1_24");
        if (order.empty()) return false;
        EXPECT_EQ(Report(order, "mabrel.aos.qzmvta_p1_24", kKey, kKey), 200);
        return !Finish(order).mustretry();
    };
    auto offered = [&] {
        Messages messages;
        Response<Store::EnterIntegratedStoreRes>(Store::EnterIntegratedStoreReq(), &messages);
        for (auto& [code, bytes] : messages)
            if (code == GetMsgCode<Event::StartGemEvent_NotiPush>()) return true;
        return false;
    };
    EXPECT_FALSE(offered());
    EXPECT_FALSE(buy());  // no offer runs
    server->GetScenario() = local::Scenario::FromJson({{"events",
                                                        {{{"type", "START_GEM"},
                                                          {"pushes",
                                                           {{{"type", "Velmor.Event.StartGemEvent_NotiPush"},
                                                             {"on", {"store"}},
                                                             {"body", {{"period", Json::object()}}}}}}}}}});
    EXPECT_TRUE(offered());
    const int64_t gems = State()["purse"].value("gem", int64_t{0});
    EXPECT_TRUE(buy());
    EXPECT_EQ(State()["purse"].value("gem", int64_t{0}), gems + 500);
    EXPECT_FALSE(buy());
    EXPECT_FALSE(offered());
    EXPECT_EQ(State()["marketLedger"].size(), 1u);
}

}  // namespace

// The heart shop and the medal shop played through the real server: hearts are refilled only
// once none is left and only for the latest visit's id, a heart pass is sold once (the daily
// one once a game day) and starts stages without a heart, as the unlimited-heart event does
// (with nothing sold meanwhile), a heart event begun or ended since the shop's entry asks it to
// enter again, and the medal shop charges its sale price, refuses what is held or already
// bought today, and asks a stale visit to enter again.
// The quest board's advert gives its bells once a game day, for that day's offer only.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "content/Auth.pb.h"
#include "content/Event.pb.h"
#include "content/Game.pb.h"
#include "content/Item.pb.h"
#include "content/Mission.pb.h"
#include "content/Store.pb.h"
#include "content/System.pb.h"
#include "game/wire/frame.h"
#include "game/wire/protocol.h"
#include "local/server/game_server.h"
#include "local/server/handlers/social_rules.h"
#include "server_fixture.h"

using namespace Velmor;
using local::Json;

namespace {

using mabrel_test::Has;
using mabrel_test::Messages;

class ShopServerTest : public mabrel_test::ServerFixture {
protected:
    ShopServerTest() : ServerFixture(kKey) {}

    void Start(const Json& scenario) { OpenAndLogIn(scenario, {.clocked = false, .listening = true}); }
    int Purse(const char* key) { return State()["purse"].value(key, 0); }
    std::string EnterHeartShop(Messages* messages = nullptr) {
        return Response<Store::EnterHPStoreRes>(Store::EnterHPStoreReq(), messages).storeid();
    }
    bool BuyHP(const std::string& storeId) {
        Store::BuyHPReq req;
        req.set_storeid(storeId);
        return Response<Store::BuyHPRes>(req).hpcnt() > 0;
    }
    std::string EnterStore() {
        return Response<Store::EnterIntegratedStoreRes>(Store::EnterIntegratedStoreReq()).storeid();
    }
    // The exchange's answer; false when the server refused it.
    bool Exchange(const std::string& storeId, const std::string& product, int* result = nullptr) {
        Store::ExchangePankoroMedalForItemReq req;
        req.set_storeid(storeId);
        req.set_productid(product);
        Messages messages;
        auto res = Response<Store::ExchangePankoroMedalForItemRes>(req, &messages);
        if (result) *result = res.result();
        return Has<Store::ExchangePankoroMedalForItemRes>(messages);
    }

    static constexpr const char* kKey = "shopper";
};

Json HeartScenario(int hearts, int gems) {
    return {{"player", {{"firstZeroHpGranted", true}, {"purse", {{"gem", gems}, {"hp", hearts}}}}},
            {"events",
             {{{"type", "HP_TIME_PASS_DAILY_SALE"},
               {"pushes",
                {{{"type", "Velmor.Event.HPTimePassDailySaleEvent_NotiPush"},
                  {"on", {"heart_shop"}},
                  {"body",
                   {{"period", Json::object()},
                    {"itemType", "HP_TIME_PASS_ITEM"},
                    {"hpTimePassSId", "PASS_1_HOUR"},
                    {"costGem", 15}}}}}}}}}};
}

// A refill only at 0 hearts, only for the latest visit, charged once.
TEST_F(ShopServerTest, HeartsAreRefilledOnlyWhenNoneIsLeftAndForTheLatestVisit) {
    Start(HeartScenario(0, 25));
    const std::string first = EnterHeartShop();
    const std::string latest = EnterHeartShop();
    EXPECT_FALSE(BuyHP(first));
    EXPECT_EQ(Purse("gem"), 25);
    EXPECT_TRUE(BuyHP(latest));
    EXPECT_EQ(Purse("hp"), 5);
    EXPECT_EQ(Purse("gem"), 15);
    EXPECT_FALSE(BuyHP(EnterHeartShop()));  // hearts left: nothing sold
    EXPECT_EQ(Purse("gem"), 15);
}

// The daily pass: its price once a game day, the heart push says a pass runs, stages start
// without spending a heart, and no refill is sold meanwhile.
TEST_F(ShopServerTest, TheDailyHeartPassSellsOnceAndStagesStartWithoutHearts) {
    Start(HeartScenario(0, 40));
    Messages entry;
    EnterHeartShop(&entry);
    Event::HPTimePassDailySaleEvent_NotiPush sale;
    ASSERT_TRUE(Has(entry, &sale));
    EXPECT_TRUE(sale.isablepurchasetoday());
    EXPECT_TRUE(Has<System::AdHPStoreNotiPush>(entry));

    Messages bought;
    auto res = Response<Event::HPTimePassDailySaleEvent_BuyRes>(Event::HPTimePassDailySaleEvent_BuyReq(), &bought);
    EXPECT_EQ(res.hptimepasssid(), Enum::PASS_1_HOUR);
    Item::HPInventorySyncPush hearts;
    ASSERT_TRUE(Has(bought, &hearts));
    EXPECT_TRUE(hearts.istimepass());
    EXPECT_EQ(hearts.remainmills(), 60LL * 60 * 1000);
    EXPECT_EQ(Purse("gem"), 25);

    Response<Event::HPTimePassDailySaleEvent_BuyRes>(Event::HPTimePassDailySaleEvent_BuyReq());
    EXPECT_EQ(Purse("gem"), 25);  // once a day
    EXPECT_FALSE(BuyHP(EnterHeartShop()));
    EXPECT_EQ(Purse("gem"), 25);

    Game::StartMainStageReq start;
    start.set_stageno(1);
    EXPECT_GT(Response<Game::StartMainStageRes>(start).stageuid(), 0);
    EXPECT_EQ(Purse("hp"), 0);
}

// The unlimited-heart event: the heart push says it runs and counts down to its end, no refill
// or pass is sold meanwhile, and stages start without a heart; once it has ended the bar is the
// hearts' again.
TEST_F(ShopServerTest, TheUnlimitedHeartEventStartsStagesWithoutHeartsAndSellsNone) {
    constexpr int64_t kEventMillis = 2LL * 3600 * 1000;
    Json scenario = HeartScenario(0, 40);
    scenario["events"].push_back({{"type", "UNLIMITED_HP"}, {"endMillis", now + kEventMillis}});
    OpenAndLogIn(scenario);  // on the test's clock
    auto hearts = [&] {
        Messages messages;
        Response<Item::RefreshHPInventoryRes>(Item::RefreshHPInventoryReq(), &messages);
        Item::HPInventorySyncPush push;
        EXPECT_TRUE(Has(messages, &push));
        return push;
    };
    const Item::HPInventorySyncPush during = hearts();
    EXPECT_TRUE(during.unlimitedevent());
    EXPECT_FALSE(during.istimepass());
    EXPECT_GT(during.remainmills(), 0);
    EXPECT_LE(during.remainmills(), kEventMillis);

    EXPECT_FALSE(BuyHP(EnterHeartShop()));
    Messages refused;
    Response<Event::HPTimePassDailySaleEvent_BuyRes>(Event::HPTimePassDailySaleEvent_BuyReq(), &refused);
    EXPECT_FALSE(Has<Event::HPTimePassDailySaleEvent_BuyRes>(refused));
    EXPECT_EQ(Purse("gem"), 40);

    Game::StartMainStageReq start;
    start.set_stageno(1);
    EXPECT_GT(Response<Game::StartMainStageRes>(start).stageuid(), 0);
    EXPECT_EQ(Purse("hp"), 0);

    now += kEventMillis;
    EXPECT_FALSE(hearts().unlimitedevent());
}

// A heart event that begins or ends while the shop is open: the refill answers that the shop
// must enter again and sells nothing; entered again, the shop sells as the event allows.
TEST_F(ShopServerTest, AHeartEventBegunOrEndedSinceTheEntryAsksTheShopToEnterAgain) {
    constexpr int64_t kMinute = 60LL * 1000;  // well within the charge of a heart
    auto refill = [&](const std::string& storeId) {
        Store::BuyHPReq req;
        req.set_storeid(storeId);
        Messages messages;
        auto res = Response<Store::BuyHPRes>(req, &messages);
        return std::pair{Has<Store::BuyHPRes>(messages), res.result()};
    };
    for (const bool begins : {true, false}) {
        SCOPED_TRACE(begins ? "begins" : "ends");
        Json scenario = HeartScenario(0, 40);
        const int64_t at = now + kMinute;
        scenario["events"].push_back(begins ? Json{{"type", "UNLIMITED_HP"}, {"startMillis", at}}
                                            : Json{{"type", "UNLIMITED_HP"}, {"endMillis", at}});
        OpenAndLogIn(scenario);
        const std::string visit = EnterHeartShop();
        now += 2 * kMinute;
        const auto [answered, result] = refill(visit);
        EXPECT_TRUE(answered);
        EXPECT_EQ(result, begins ? Store::BuyHPRes::RELOAD_EVENT_OPEN : Store::BuyHPRes::RELOAD_EVENT_CLOSE);
        EXPECT_EQ(Purse("gem"), 40);
        // Entered again: no refill while hearts are unlimited, the refill once they are not.
        EXPECT_EQ(refill(EnterHeartShop()).first, !begins);
        EXPECT_EQ(Purse("gem"), begins ? 40 : 30);
    }
}

// A stage costs a heart only when it is lost or left: the start spends one, a clear gives it
// back once (a repeated clear of the same play gives nothing), a full bar is not overfilled,
// and a play started on a heart pass spent none and gets none.
TEST_F(ShopServerTest, AClearGivesTheStartsHeartBackOnce) {
    enum class End { Clear, Fail, Exit };
    auto play = [&](End end, bool repeat = false) {
        Game::StartMainStageReq start;
        start.set_stageno(1);
        const int64_t uid = Response<Game::StartMainStageRes>(start).stageuid();
        EXPECT_GT(uid, 0);
        for (int i = 0; i < (repeat ? 2 : 1); ++i) switch (end) {
                case End::Clear: {
                    Game::ClearMainStageReq req;
                    req.set_stageno(1);
                    req.set_stageuid(uid);
                    Response<Game::ClearMainStageRes>(req);
                    break;
                }
                case End::Fail: {
                    Game::FailMainStageReq req;
                    req.set_stageno(1);
                    req.set_stageuid(uid);
                    Response<Game::FailMainStageRes>(req);
                    break;
                }
                case End::Exit: {
                    Game::ExitMainStageReq req;
                    req.set_stageno(1);
                    req.set_stageuid(uid);
                    Response<Game::ExitMainStageRes>(req);
                    break;
                }
            }
    };
    struct Case {
        int hearts;
        End end;
        bool repeat;
        int after;
    } cases[] = {
        {5, End::Clear, false, 5}, {3, End::Clear, true, 3}, {1, End::Clear, false, 1},
        {3, End::Fail, false, 2},  {3, End::Exit, false, 2}, {9, End::Clear, false, 9},
    };
    for (const Case& c : cases) {
        server.reset();
        Start(HeartScenario(c.hearts, 0));
        play(c.end, c.repeat);
        EXPECT_EQ(Purse("hp"), c.after) << c.hearts << " " << static_cast<int>(c.end) << " " << c.repeat;
    }
    // A full bar given its heart back stops charging: the bar shows no countdown.
    server.reset();
    Start(HeartScenario(5, 0));
    play(End::Clear);
    Messages entry;
    Game::ReadyMainStageReq ready;
    ready.set_stageno(1);
    Response<Game::ReadyMainStageRes>(ready, &entry);
    Item::HPInventorySyncPush hearts;
    ASSERT_TRUE(Has(entry, &hearts));
    EXPECT_EQ(hearts.hpqty(), 5);
    EXPECT_EQ(hearts.remainmills(), 0);
    // On a pass the start spent nothing, so the clear gives nothing.
    server.reset();
    Start(HeartScenario(0, 40));
    Response<Event::HPTimePassDailySaleEvent_BuyRes>(Event::HPTimePassDailySaleEvent_BuyReq());
    play(End::Clear);
    EXPECT_EQ(Purse("hp"), 0);
}

// The advert's heart once for each offered id; the offer moves on to the next one.
TEST_F(ShopServerTest, AnAdvertsHeartIsGrantedOncePerOfferedId) {
    Start(HeartScenario(2, 0));
    Messages entry;
    EnterHeartShop(&entry);
    System::AdHPStoreNotiPush offer;
    ASSERT_TRUE(Has(entry, &offer));
    System::AdHPStoreRewardReq req;
    req.set_adid(offer.adid());
    auto first = Response<System::AdHPStoreRewardRes>(req);
    EXPECT_FALSE(first.nextadid().empty());
    EXPECT_NE(first.nextadid(), offer.adid());
    Response<System::AdHPStoreRewardRes>(req);  // the same id again
    EXPECT_EQ(Purse("hp"), 3);
}

TEST_F(ShopServerTest, TheQuestBoardsAdvertGivesItsBellsOnceForTheDaysOffer) {
    Start({{"player", {{"purse", {{"bell", 0}}}}}});
    const int64_t now =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    const std::string today = "quest_ad_" + local::social::DayKey(now);
    struct Case {
        std::string adId;
        int bellsAfter;
        const char* why;
    };
    const Case cases[] = {
        {"", 0, "no offer named"},
        {"quest_ad_2001-01-01", 0, "another day's offer"},
        {today, 10, "the day's offer"},
        {today, 10, "the same offer again"},
    };
    // The board announces the day's offer until it is watched, and never after.
    auto announced = [this] {
        Messages messages;
        Response<Mission::EnterQuestBoardRes>(Mission::EnterQuestBoardReq(), &messages);
        System::AdQuestBoardNotiPush offer;
        return Has(messages, &offer) ? offer.adid() : std::string();
    };
    EXPECT_EQ(announced(), today);
    for (const Case& c : cases) {
        System::AdQuestBoardRewardReq req;
        req.set_adid(c.adId);
        Response<System::AdQuestBoardRewardRes>(req);
        EXPECT_EQ(Purse("bell"), c.bellsAfter) << c.why;
    }
    EXPECT_EQ(announced(), "");
}

Json MedalScenario(int medals) {
    return {{"player", {{"purse", {{"pankoroMedal", medals}, {"hp", 5}}}}},
            {"events",
             {{{"type", "PANKORO_MEDAL_STORE_DISCOUNT"},
               {"pushes",
                {{{"type", "Velmor.Event.PankoroMedalStoreDiscountEvent_NotiPush"},
                  {"on", {"store"}},
                  {"body", {{"codePankoroMedals", {{"medal_hammer_1", 12}}}}}}}}}}}};
}

// The medal shop's rules, in the order a player meets them.
TEST_F(ShopServerTest, TheMedalShopChargesItsSalePriceAndRefusesWhatItMust) {
    Start(MedalScenario(60));
    const std::string visit = EnterStore();
    struct Case {
        const char* product;
        bool sold;
        int medalsAfter;
        const char* why;
    };
    const Case cases[] = {
        {"medal_hammer_1", true, 48, "the sale price"},     {"medal_hammer_1", false, 48, "a hammer held"},
        {"medal_bells_500", true, 33, "bells, once a day"}, {"medal_bells_500", false, 33, "bought today"},
        {"medal_hearts_5", false, 33, "hearts left"},       {"no_such_product", false, 33, "not in the assortment"},
        {"medal_gems_5", false, 33, "too few medals"},
    };
    for (const Case& c : cases) {
        int result = -1;
        EXPECT_EQ(Exchange(visit, c.product, &result), c.sold) << c.why;
        EXPECT_EQ(Purse("pankoroMedal"), c.medalsAfter) << c.why;
    }
    EXPECT_EQ(State()["gameItems"].value("201", 0), 1);
    EXPECT_EQ(Purse("bell"), 500);

    // A visit before the latest one is asked to enter again, and nothing is charged.
    const std::string stale = visit;
    EnterStore();
    int result = -1;
    EXPECT_TRUE(Exchange(stale, "medal_rainbow_1", &result));
    EXPECT_EQ(result, Store::ExchangePankoroMedalForItemRes::RELOAD_EVENT_OPEN);
    EXPECT_EQ(Purse("pankoroMedal"), 33);
}

// A medal discount that begins or ends while the shop stands open: the exchange is told to read
// the shop again and charges nothing; the next visit sells at the price it shows.
TEST_F(ShopServerTest, AMedalDiscountThatBeginsOrEndsAfterTheVisitCallsForANewOne) {
    constexpr int64_t kHour = 3600 * 1000;
    struct Case {
        const char* what;
        int64_t start, end;  // the discount's period, from the visit's moment
        int told;
        int price;  // of the hammer at the next visit
    };
    const Case cases[] = {
        {"the discount ends", -kHour, kHour, Store::ExchangePankoroMedalForItemRes::RELOAD_EVENT_CLOSE, 20},
        {"the discount begins", kHour, 3 * kHour, Store::ExchangePankoroMedalForItemRes::RELOAD_EVENT_OPEN, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int64_t visitAt = now;
        Json scenario = MedalScenario(60);
        scenario["events"][0]["startMillis"] = visitAt + c.start;
        scenario["events"][0]["endMillis"] = visitAt + c.end;
        OpenAndLogIn(scenario, {.listening = true});
        const std::string visit = EnterStore();
        now = visitAt + 2 * kHour;
        int result = -1;
        EXPECT_TRUE(Exchange(visit, "medal_hammer_1", &result));
        EXPECT_EQ(result, c.told);
        EXPECT_EQ(Purse("pankoroMedal"), 60);
        const Json items = State()["gameItems"];
        EXPECT_EQ(items.is_object() ? items.value("201", 0) : 0, 0) << "no hammer given";
        EXPECT_TRUE(Exchange(EnterStore(), "medal_hammer_1", &result));
        EXPECT_EQ(result, Store::ExchangePankoroMedalForItemRes::OK);
        EXPECT_EQ(Purse("pankoroMedal"), 60 - c.price);
        now = visitAt;
    }
}

// The lucky box charges its price for one prize and refuses a purse short of it.
TEST_F(ShopServerTest, TheLuckyBoxChargesItsPriceForOnePrize) {
    Start(MedalScenario(15));
    EnterStore();
    auto res = Response<Store::PlayGachaPankoroMedalRes>(Store::PlayGachaPankoroMedalReq());
    ASSERT_EQ(res.rewards_size(), 1);
    EXPECT_EQ(Purse("pankoroMedal"), 5);
    EXPECT_EQ(Response<Store::PlayGachaPankoroMedalRes>(Store::PlayGachaPankoroMedalReq()).rewards_size(), 0);
    EXPECT_EQ(Purse("pankoroMedal"), 5);
}

// The store's package banners follow the running events: a one-off package leaves once its
// order is granted, a step package offers the step after the granted ones, the time-pass
// package goes too; the day's random time pass sells once for its gems.
TEST_F(ShopServerTest, TheStoreListsTheRunningPackagesAndSellsTheRandomPassOnce) {
    Json scenario = {{"player",
                      {{"purse", {{"gem", 50}, {"hp", 5}}},
                       {"marketOrders",
                        {{"MO1", {{"state", "granted"}, {"packageId", "qzmvta_p1_06"}}},
                         {"MO2", {{"state", "granted"}, {"packageId", "qzmvta_p1_21"}}},
                         {"MO3", {{"state", "paid"}, {"packageId", "qzmvta_p1_07"}}}}}}},
                     {"events",
                      {{{"type", "PUZZLE_CHEER_UP_PACKAGE"}},
                       {{"type", "RAINBOW_PACKAGE"}},
                       {{"type", "ZAPRON_PACKAGE"}},
                       {{"type", "RANDOM_TIME_PASS_PACKAGE"},
                        {"pushes",
                         {{{"type", "Velmor.Event.RandomTimePassPackageEvent_NotiPush"},
                           {"on", {"store"}},
                           {"body",
                            {{"period", Json::object()},
                             {"itemType", "STAGE_BUFF_TIME_PASS_ITEM"},
                             {"StageBuffTimePassItemSId", "RAINBOW_30MIN"},
                             {"costGem", 30}}}}}}}}}};
    Start(scenario);
    Messages messages;
    Response<Store::EnterIntegratedStoreRes>(Store::EnterIntegratedStoreReq(), &messages);
    Store::PackageStorePush packages;
    ASSERT_TRUE(Has(messages, &packages));
    ASSERT_EQ(packages.eventpackagegroups_size(), 2);
    EXPECT_EQ(packages.eventpackagegroups(0).packageid(), "qzmvta_p1_07");  // paid, not yet granted
    EXPECT_EQ(packages.eventpackagegroups(1).eventtype(), Enum::ZAPRON_PACKAGE);
    EXPECT_EQ(packages.eventpackagegroups(1).packageid(), "qzmvta_p1_22");
    EXPECT_EQ(packages.eventpackagegroups(1).packageseq(), 2);
    EXPECT_GT(packages.eventpackagegroups(1).period().remainmills(), 0);
    EXPECT_EQ(packages.alwaysonpackageids_size(), 4);
    EXPECT_TRUE(Has<Event::RandomTimePassPackageEvent_NotiPush>(messages));

    Messages boughtMessages;
    auto bought =
        Response<Event::RandomTimePassPackageEvent_BuyRes>(Event::RandomTimePassPackageEvent_BuyReq(), &boughtMessages);
    EXPECT_EQ(bought.stagebufftimepassitemsid(), Enum::RAINBOW_30MIN);
    EXPECT_EQ(Purse("gem"), 20);
    // The pass runs at once: the reply names the rainbow's half hour.
    Item::StageBuffTimePassNotiPush passes;
    ASSERT_TRUE(Has(boughtMessages, &passes));
    ASSERT_EQ(passes.stagebuffitemsids_size(), 1);
    EXPECT_EQ(passes.stagebuffitemsids(0), Enum::RAINBOW);
    EXPECT_EQ(passes.remainmillis(0), 30LL * 60 * 1000);
    Response<Event::RandomTimePassPackageEvent_BuyRes>(Event::RandomTimePassPackageEvent_BuyReq());
    EXPECT_EQ(Purse("gem"), 20);

    // While it runs a stage starts with the rainbow though none is held, and none is spent;
    // the ready tells the start popup of the pass.
    Game::ReadyMainStageReq ready;
    ready.set_stageno(1);
    Messages readyMessages;
    Response<Game::ReadyMainStageRes>(ready, &readyMessages);
    Item::StageBuffTimePassNotiPush shown;
    ASSERT_TRUE(Has(readyMessages, &shown));
    EXPECT_EQ(shown.stagebuffitemsids_size(), 1);
    Game::StartMainStageReq start;
    start.set_stageno(1);
    start.add_equipstagebuffitemsids(Enum::RAINBOW);
    auto started = Response<Game::StartMainStageRes>(start);
    EXPECT_GT(started.stageuid(), 0);
    ASSERT_EQ(started.usedstagebuffitemsids_size(), 1);
    const Json held = State()["buffItems"];
    EXPECT_TRUE(held.is_null() || held.value(std::to_string(Enum::RAINBOW), 0) == 0) << held;
}

// The item store's sale comes with its offer (the discount keyed by the offer's product, the
// limited sale's time left, the item card's notice), and the buy charges the sale's price;
// a buy quoting the store as it was before the sale is sent back to read the offer again.
TEST_F(ShopServerTest, TheItemStoresSaleComesWithItsOfferAndIsChargedAtItsPrice) {
    const Json discount = {{"discountCost", {{"itemType", "GEM_ITEM"}, {"itemQty", 15}}}, {"dcRate", 0.4}};
    Start({{"player", {{"purse", {{"gem", 40}, {"hp", 5}}}}},
           {"events",
            {{{"type", "STAGE_GAME_ITEM_DISCOUNT"},
              {"pushes",
               {{{"type", "Velmor.Event.StageGameItemDiscount_NotiPush"},
                 {"on", {"item_store"}},
                 {"body", {{"stageGameItemDiscountCostMap", {{"stage_item_201_3", discount}}}}}},
                {{"type", "Velmor.Event.LimitedStageGameItemInfo_NotiPush"}, {"on", {"item_store"}}}}}},
             {{"type", "ITEM_STAMP"}}}}});
    Store::EnterStageGameItemStoreReq enter;
    enter.set_stagegameitemsid(Enum::HAMMER);
    Messages messages;
    auto offer = Response<Store::EnterStageGameItemStoreRes>(enter, &messages);
    Event::StageGameItemDiscount_NotiPush sale;
    ASSERT_TRUE(Has(messages, &sale));
    ASSERT_EQ(sale.stagegameitemdiscountcostmap().count(offer.bundleproduct().productid()), 1U);
    Event::LimitedStageGameItemInfo_NotiPush limited;
    ASSERT_TRUE(Has(messages, &limited));
    EXPECT_GT(limited.remainmillis(), 0);
    EXPECT_TRUE(Has<Event::ItemStampEvent_NotiPush>(messages));
    EXPECT_FALSE(Has<Event::StageBuffItemDiscount_NotiPush>(messages));
    ASSERT_GT(offer.bundleproduct().cost().itemqty(), 15);

    auto buy = [&](const std::string& storeId) {
        Store::BuyStageGameItemReq req;
        req.set_storeid(storeId);
        req.set_productid(offer.bundleproduct().productid());
        return Response<Store::BuyStageGameItemRes>(req);
    };
    EXPECT_EQ(buy("stage_game_items").result(), Store::BuyStageGameItemRes::RELOAD_EVENT_OPEN);
    EXPECT_EQ(Purse("gem"), 40);
    EXPECT_EQ(buy(offer.storeid()).result(), Store::BuyStageGameItemRes::OK);
    EXPECT_EQ(Purse("gem"), 25);
    EXPECT_EQ(State()["gameItems"].value("201", 0), 3);
}

// The dessert event offers its gem package until it is bought.
TEST_F(ShopServerTest, TheDessertEventOffersItsPackageUntilItIsBought) {
    Start({{"player", {{"purse", {{"gem", 100}, {"hp", 5}}}}},
           {"events",
            {{{"type", "COLLECT_MATERIALS_N_CREATE_SET"}}, {{"type", "COLLECT_MATERIALS_N_CREATE_SET_PACKAGE"}}}}});
    auto offered = [&] {
        return Response<Event::CollectMaterialsNCreateSetEvent_EnterRes>(
                   Event::CollectMaterialsNCreateSetEvent_EnterReq())
            .openpackage();
    };
    EXPECT_TRUE(offered());
    auto package = Response<Event::CollectMaterialsNCreateSetPackageEvent_EnterRes>(
        Event::CollectMaterialsNCreateSetPackageEvent_EnterReq());
    ASSERT_GT(package.costgem(), 0);
    Messages messages;
    Response<Event::CollectMaterialsNCreateSetPackageEvent_BuyRes>(
        Event::CollectMaterialsNCreateSetPackageEvent_BuyReq(), &messages);
    EXPECT_TRUE(Has<Event::CollectMaterialsNCreateSetPackageEvent_BuyRes>(messages));
    EXPECT_EQ(Purse("gem"), 100 - package.costgem());
    EXPECT_FALSE(offered());
}

// The failure-care package is offered at the third loss in a row of one stage, once a run, by
// the ready after that loss and never by the loss itself, which the fail screen would keep for
// the start popup after it (offering it twice): a clear or another stage starts the count
// again, and a player who bought it is not asked.
TEST_F(ShopServerTest, TheThirdLossInARowOffersTheFailureCarePackage) {
    Start({{"player", {{"stage", 7}, {"lastStage", 7}, {"purse", {{"gem", 0}, {"hp", 99}}}}}});
    auto play = [&](int stage, bool clear) {
        Game::StartMainStageReq start;
        start.set_stageno(stage);
        const int64_t uid = Response<Game::StartMainStageRes>(start).stageuid();
        Messages messages;
        if (clear) {
            Game::ClearMainStageReq req;
            req.set_stageno(stage);
            req.set_stageuid(uid);
            Response<Game::ClearMainStageRes>(req, &messages);
        } else {
            Game::FailMainStageReq req;
            req.set_stageno(stage);
            req.set_stageuid(uid);
            Response<Game::FailMainStageRes>(req, &messages);
        }
        EXPECT_FALSE(Has<Store::NeverGiveUpComboPackageEvent_NotiPush>(messages)) << stage;
        Game::ReadyMainStageReq ready;
        ready.set_stageno(stage);
        Messages readied;
        Response<Game::ReadyMainStageRes>(ready, &readied);
        return Has<Store::NeverGiveUpComboPackageEvent_NotiPush>(readied);
    };
    // Loss, loss, another stage lost, loss, loss, clear: no run of three on one stage.
    for (auto [stage, clear] : {std::pair{5, false}, {5, false}, {4, false}, {5, false}, {5, false}, {5, true}})
        EXPECT_FALSE(play(stage, clear)) << stage;
    EXPECT_FALSE(play(6, false));
    EXPECT_FALSE(play(6, false));
    EXPECT_TRUE(play(6, false));
    Game::ReadyMainStageReq again;  // a second ready after the same loss asks no more
    again.set_stageno(6);
    Messages readied;
    Response<Game::ReadyMainStageRes>(again, &readied);
    EXPECT_FALSE(Has<Store::NeverGiveUpComboPackageEvent_NotiPush>(readied));
    EXPECT_FALSE(play(6, false));  // nor the fourth loss
    // Bought once: never offered again.
    server.reset();
    Start({{"player",
            {{"stage", 7},
             {"lastStage", 7},
             {"purse", {{"gem", 0}, {"hp", 99}}},
             {"marketOrders", {{"care", {{"state", "granted"}, {"packageId", "qzmvta_g1_01"}}}}}}}});
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(play(6, false)) << i;
}

// The failure care's free boosts: the second loss in a row of one stage frees the move boost,
// the fourth the rainbow. Each ready of that stage names the free boosts, the newly free one on
// the first ready only; a start spends no held copy of a free boost, and a clear ends the care.
TEST_F(ShopServerTest, LossesInARowMakeBoostsFreeForTheRun) {
    Start({{"player", {{"stage", 7}, {"lastStage", 7}, {"purse", {{"gem", 0}, {"hp", 99}}}}}});
    using Velmor::Enum::StageBuffItemSId;
    struct Ready {
        bool pushed;
        std::vector<int> free;
        int fresh;
    };
    auto ready = [&](int stage) {
        Game::ReadyMainStageReq req;
        req.set_stageno(stage);
        Messages messages;
        Response<Game::ReadyMainStageRes>(req, &messages);
        Game::MainStageConsecutiveFailuresCareNotiPush push;
        Ready r{Has(messages, &push), {}, push.newfreestagebuffitemsid()};
        for (int sid : push.freestagebuffitemsids()) r.free.push_back(sid);
        return r;
    };
    auto play = [&](int stage, bool clear, std::vector<StageBuffItemSId> boosts = {}) {
        Game::StartMainStageReq start;
        start.set_stageno(stage);
        for (auto b : boosts) start.add_equipstagebuffitemsids(b);
        auto started = Response<Game::StartMainStageRes>(start);
        EXPECT_EQ(started.usedstagebuffitemsids_size(), static_cast<int>(boosts.size()));
        if (clear) {
            Game::ClearMainStageReq req;
            req.set_stageno(stage);
            req.set_stageuid(started.stageuid());
            Response<Game::ClearMainStageRes>(req);
        } else {
            Game::FailMainStageReq req;
            req.set_stageno(stage);
            req.set_stageuid(started.stageuid());
            Response<Game::FailMainStageRes>(req);
        }
    };
    play(6, false);
    EXPECT_FALSE(ready(6).pushed);
    play(6, false);
    EXPECT_FALSE(ready(5).pushed);  // another stage holds no care
    Ready second = ready(6);
    ASSERT_TRUE(second.pushed);
    EXPECT_EQ(second.free, std::vector<int>{Velmor::Enum::MOVE_3});
    EXPECT_EQ(second.fresh, Velmor::Enum::MOVE_3);
    Ready again = ready(6);
    EXPECT_TRUE(again.pushed);
    EXPECT_EQ(again.fresh, 0);  // the notice is named once
    // Held none, the free boost starts the play all the same and the stock stays empty.
    play(6, false, {Velmor::Enum::MOVE_3});
    const Json held = State()["buffItems"];
    EXPECT_TRUE(held.is_null() || held.value(std::to_string(Velmor::Enum::MOVE_3), 0) == 0) << held;
    play(6, false);
    Ready fourth = ready(6);
    EXPECT_EQ(fourth.free, (std::vector<int>{Velmor::Enum::MOVE_3, Velmor::Enum::RAINBOW}));
    EXPECT_EQ(fourth.fresh, Velmor::Enum::RAINBOW);
    play(6, true, {Velmor::Enum::RAINBOW});
    EXPECT_FALSE(ready(6).pushed);
    // The run is over: a boost held none of no longer starts.
    Game::StartMainStageReq start;
    start.set_stageno(6);
    start.add_equipstagebuffitemsids(Velmor::Enum::MOVE_3);
    EXPECT_EQ(Response<Game::StartMainStageRes>(start).stageuid(), 0);
}

}  // namespace

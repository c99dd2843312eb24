// The events that ride on normal play, through the real server: the block exchange's chain
// taken strictly in order and each product once, its gem boost charged once, the stages'
// credits with their bonuses, the notices in the stage replies, and a relative end after which
// every request of the event is refused.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "common/Error.pb.h"
#include "consts/Enum.pb.h"
#include "content/Auth.pb.h"
#include "content/Event.pb.h"
#include "content/Game.pb.h"
#include "content/Item.pb.h"
#include "content/Mail.pb.h"
#include "content/Store.pb.h"
#include "content/World.pb.h"
#include "local/server/database.h"
#include "local/server/game_server.h"
#include "local/server/handler.h"
#include "local/server/handlers/market_orders.h"
#include "local/server/handlers/stage_rules.h"
#include "server_fixture.h"

using namespace Velmor;
using local::Json;

namespace {

constexpr int64_t kStart = 1'700'000'000'000;
constexpr int64_t kHour = 3600 * 1000;

using mabrel_test::Answer;

Json Product(const std::string& id, int gems, int cost) {
    return {{"productId", id}, {"itemType", 100}, {"itemQty", gems}, {"cost", cost}};
}

class EventServerTest : public mabrel_test::ServerFixture {
protected:
    EventServerTest() : ServerFixture(kKey) {}

    void Start(Json event, const char* type = "EVENT_BLOCK_COLLECT_N_EXCHANGE", const Json& playerExtra = {}) {
        event["type"] = type;
        Json events = Json::array({event});
        for (const Json& e : extraEvents) events.push_back(e);
        Json player = {{"stage", 5}, {"lastStage", 5}, {"purse", {{"gem", 40}, {"hp", 5}}}};
        player.update(extraPlayer);
        if (playerExtra.is_object()) player.update(playerExtra);
        scenario = {{"player", player}, {"events", events}};
        OpenAndLogIn(scenario, {.content = withContent});
    }
    // A new server on the same folder and scenario, as after the game was closed; logged in again.
    void Reopen() {
        OpenServer(Options({.content = withContent}));
        server->GetScenario() = local::Scenario::FromJson(scenario);
        LogIn();
    }

    auto Enter() {
        return Call<Event::EventBlockCollectNExchangeEvent_EnterRes>(Event::EventBlockCollectNExchangeEvent_EnterReq());
    }
    auto Claim(const std::string& id) {
        Event::EventBlockCollectNExchangeEvent_RewardReq req;
        req.set_rewardproductid(id);
        return Call<Event::EventBlockCollectNExchangeEvent_RewardRes>(req);
    }
    auto Boost() {
        return Call<Event::EventBlockCollectNExchangeEvent_BoostRes>(Event::EventBlockCollectNExchangeEvent_BoostReq());
    }
    // Plays `stage` to its clear with `blocks` event blocks burst; the clear's answer.
    Answer<Game::ClearMainStageRes> Clear(int stage, int blocks, const char* key = "EVENT_BLOCK") {
        Game::StartMainStageReq start;
        start.set_stageno(stage);
        auto started = Call<Game::StartMainStageRes>(start);
        Game::ClearMainStageReq clear;
        clear.set_stageno(stage);
        clear.set_stageuid(started.res.stageuid());
        (*clear.mutable_clearblockmap())[key] = blocks;
        return Call<Game::ClearMainStageRes>(clear);
    }

    static constexpr const char* kKey = "events";
    bool withContent = false;           // the master image, for the store's packages
    Json extraPlayer = Json::object();  // merged over the player
    Json extraEvents = Json::array();   // run beside the started one
    Json scenario;                      // the last one started
};

// Strictly in list order, each product once, never beyond the balance; a refusal changes nothing.
TEST_F(EventServerTest, ExchangeTakesTheChainInOrderAndEachProductOnce) {
    Start({{"rewards", {Product("a", 5, 10), Product("b", 6, 10), Product("c", 7, 50)}}, {"state", {{"blocks", 25}}}});
    EXPECT_EQ(Claim("b").error, Error::INVALID_PRODUCT);
    EXPECT_EQ(Claim("nothing").error, Error::INVALID_PRODUCT);

    auto first = Claim("a");
    ASSERT_EQ(first.error, 0);
    EXPECT_EQ(first.res.reward().productid(), "a");
    ASSERT_EQ(first.Pushes<Item::GemInventorySyncPush>().size(), 1u);
    EXPECT_EQ(first.Pushes<Item::GemInventorySyncPush>()[0].gemqty(), 45);
    EXPECT_EQ(Claim("a").error, Error::ALREADY_REWARDED);

    ASSERT_EQ(Claim("b").error, 0);
    auto shortOf = Claim("c");
    EXPECT_EQ(shortOf.error, Error::NOT_ENOUGH_COST_ITEM);
    EXPECT_TRUE(shortOf.Pushes<Item::GemInventorySyncPush>().empty());

    auto state = Enter();
    ASSERT_EQ(state.error, 0);
    EXPECT_EQ(state.res.myblockcnt(), 5);
    ASSERT_EQ(state.res.rewards_size(), 3);
    EXPECT_TRUE(state.res.rewards(0).isrewarded());
    EXPECT_TRUE(state.res.rewards(1).isrewarded());
    EXPECT_FALSE(state.res.rewards(2).isrewarded());
}

// The boost charges its gems once and doubles the credits; the player's current stage adds a
// fifth; the notices stand ahead of the stage replies' responses.
TEST_F(EventServerTest, BoostIsChargedOnceAndStagesCreditWithTheirBonuses) {
    Start({{"boostCostGem", 30}, {"boostMillis", kHour}});
    Game::ReadyMainStageReq ready;
    ready.set_stageno(5);
    auto readied = Call<Game::ReadyMainStageRes>(ready);
    ASSERT_EQ(readied.Pushes<Event::EventBlockCollectNExchangeEvent_NotiPush>().size(), 1u);
    EXPECT_EQ(readied.Codes().back(), GetMsgCode<Game::ReadyMainStageRes>());

    auto plain = Clear(3, 10);  // an earlier stage, no boost: as counted
    ASSERT_EQ(plain.Pushes<Event::EventBlockCollectNExchangeEvent_CollectedCntNotiPush>().size(), 1u);
    EXPECT_EQ(plain.Pushes<Event::EventBlockCollectNExchangeEvent_CollectedCntNotiPush>()[0].blockcnt(), 10);

    auto bought = Boost();
    ASSERT_EQ(bought.error, 0);
    EXPECT_EQ(bought.res.boostremainmillis(), kHour);
    ASSERT_EQ(bought.Pushes<Item::GemInventorySyncPush>().size(), 1u);
    EXPECT_EQ(bought.Pushes<Item::GemInventorySyncPush>()[0].gemqty(), 10);
    EXPECT_NE(Boost().error, 0);

    auto boosted = Clear(5, 10);  // the current stage under the boost: 1.2 x 2
    auto credit = boosted.Pushes<Event::EventBlockCollectNExchangeEvent_CollectedCntNotiPush>();
    ASSERT_EQ(credit.size(), 1u);
    EXPECT_EQ(credit[0].blockcnt(), 24);
    EXPECT_TRUE(credit[0].isboost());
    EXPECT_EQ(Enter().res.myblockcnt(), 34);

    now += 2 * kHour;  // the boost has run out; another costs more gems than are left
    EXPECT_EQ(Enter().res.boostremainmillis(), 0);
    EXPECT_EQ(Boost().error, Error::NOT_ENOUGH_GEM);
}

// A clear's count is believed up to what one play of the stage can give, from the served
// stage file: stage 3 has 12 moves on 8 x 9 cells; with the 30 extra moves a play may have,
// two boards a move, (12 + 30) x 72 x 2 = 6048 blocks. A continue bought adds its 5 moves, an
// item used one more board's turn; the balance itself stops at the largest count a player
// holds, and a boost that doubles a count past it doubles nothing into the negative.
TEST_F(EventServerTest, AClearIsBelievedUpToWhatThePlayOfItsStageCanGive) {
    withContent = true;
    extraPlayer = {{"gameItems", {{"201", 1}}}};
    Start({{"boostCostGem", 0}});
    // Plays stage 3 with continues bought and items used, and clears it reporting `blocks`.
    auto play = [&](int blocks, int continues, int items) {
        Game::StartMainStageReq start;
        start.set_stageno(3);
        const int64_t uid = Call<Game::StartMainStageRes>(start).res.stageuid();
        for (int bought = 0; bought < continues; ++bought) {
            Game::GetStageContinueInfoReq offer;
            offer.set_stageno(3);
            offer.set_stageuid(uid);
            offer.set_stagefailtype(Velmor::Enum::MOVE_STAGE_FAIL);
            Game::ContinueStageReq buy;
            buy.set_stageno(3);
            buy.set_stageuid(uid);
            buy.set_continueid(Call<Game::GetStageContinueInfoRes>(offer).res.continueid());
            buy.set_continuecnt(bought);
            EXPECT_EQ(Call<Game::ContinueStageRes>(buy).error, Error::OK);
        }
        for (int used = 0; used < items; ++used) {
            Game::UseStageGameItemReq use;
            use.set_stageno(3);
            use.set_stageuid(uid);
            use.set_usestagegameitemsid(static_cast<Enum::StageGameItemSId>(201));
            EXPECT_EQ(Call<Game::UseStageGameItemRes>(use).error, Error::OK);
        }
        Game::ClearMainStageReq clear;
        clear.set_stageno(3);
        clear.set_stageuid(uid);
        (*clear.mutable_clearblockmap())["EVENT_BLOCK"] = blocks;
        return Call<Game::ClearMainStageRes>(clear)
            .One<Event::EventBlockCollectNExchangeEvent_CollectedCntNotiPush>()
            .blockcnt();
    };
    struct Case {
        int reported, continues, items, credited;
    };
    const Case cases[] = {
        {6048, 0, 0, 6048},  // the most the play can break is believed whole
        {6049, 0, 0, 6048}, {2'000'000'000, 0, 0, 6048}, {-5, 0, 0, 0}, {7000, 1, 0, 6768},  // (12 + 30 + 5) x 72 x 2
        {7000, 0, 1, 6192},  // one more turn of the board: 43 x 72 x 2
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reported);
        EXPECT_EQ(play(c.reported, c.continues, c.items), c.credited);
    }

    // Near the largest count: the sum stops there, boosted or not.
    Json state = State();
    state["eventState"]["EVENT_BLOCK_COLLECT_N_EXCHANGE"]["blocks"] = 2'147'480'000;
    {
        local::Statement s(server->GetDatabase(), "UPDATE players SET state = ? WHERE user_key = ?");
        s.Bind(1, state.dump()).Bind(2, userKey).Run();
    }
    ASSERT_EQ(Boost().error, Error::OK);
    EXPECT_EQ(play(6048, 0, 0), 2 * 6048);  // told as the play earned it
    EXPECT_EQ(Enter().res.myblockcnt(), 2'147'483'647);
    play(6048, 0, 0);
    EXPECT_EQ(Enter().res.myblockcnt(), 2'147'483'647);
}

// A relative end: the event runs for an hour from the first town entry, then every request of
// it is refused and a stage credits nothing.
TEST_F(EventServerTest, AfterARelativeEndEveryRequestIsRefused) {
    Start({{"endInMillis", kHour}, {"state", {{"blocks", 100}}}});
    auto open = Enter();
    ASSERT_EQ(open.error, 0);
    EXPECT_EQ(open.res.period().remainmills(), kHour);
    now += kHour;
    EXPECT_EQ(Enter().error, Error::EXPIRED_EVENT);
    EXPECT_EQ(Claim("exchange_1").error, Error::EXPIRED_EVENT);
    EXPECT_EQ(Boost().error, Error::EXPIRED_EVENT);
    EXPECT_TRUE(Clear(3, 10).Pushes<Event::EventBlockCollectNExchangeEvent_CollectedCntNotiPush>().empty());
}

// A relative start: the lobby shows no icon before it, and the event's own requests agree; from
// the start on the event answers, its period beginning at the start the icon counted.
TEST_F(EventServerTest, BeforeARelativeStartTheEventIsClosed) {
    Start({{"startInMillis", kHour}, {"endInMillis", 3 * kHour}, {"state", {{"blocks", 100}}}});
    World::EnterWorldReq town;
    town.set_isfirstenterworld(true);
    ASSERT_EQ(Call<World::EnterWorldRes>(town).error, 0);  // the moment relative dates count from
    EXPECT_EQ(Enter().error, Error::EXPIRED_EVENT);
    EXPECT_EQ(Claim("exchange_1").error, Error::EXPIRED_EVENT);
    EXPECT_TRUE(Clear(3, 10).Pushes<Event::EventBlockCollectNExchangeEvent_CollectedCntNotiPush>().empty());
    now += kHour;
    auto open = Enter();
    ASSERT_EQ(open.error, 0);
    EXPECT_EQ(open.res.period().startepochmills(), kStart + kHour);
    EXPECT_EQ(open.res.period().remainmills(), 2 * kHour);
    EXPECT_EQ(open.res.myblockcnt(), 100);
}

// The treasure basket keeps the same relative dates: its ready notice carries the end counted
// from the town entry, and after it no notice comes.
TEST_F(EventServerTest, TheBasketEndsAtItsRelativeEnd) {
    Start({{"endInMillis", kHour}}, "TREASURE_BASKET");
    World::EnterWorldReq town;
    town.set_isfirstenterworld(true);
    ASSERT_EQ(Call<World::EnterWorldRes>(town).error, 0);
    auto ready = [this] {
        Game::ReadyMainStageReq req;
        req.set_stageno(5);
        return Call<Game::ReadyMainStageRes>(req).Pushes<Event::TreasureBasketEvent_ReadyPush>();
    };
    auto running = ready();
    ASSERT_EQ(running.size(), 1u);
    EXPECT_EQ(running[0].period().endepochmills(), kStart + kHour);
    now += kHour;
    EXPECT_TRUE(ready().empty());
}

// The point exchange shares the chain's rules; its points take no bonus for the current stage,
// and its notice tells whether a boost runs.
TEST_F(EventServerTest, PointExchangeCountsPointsAsTheyCame) {
    Start({{"boostCostGem", 10}}, "POINT_BLOCK_COLLECT_N_EXCHANGE");
    auto cleared = Clear(5, 10);
    auto points = cleared.Pushes<Event::PointBlockCollectNExchangeEvent_CollectedCntNotiPush>();
    ASSERT_EQ(points.size(), 1u);
    EXPECT_EQ(points[0].point(), 10);
    EXPECT_TRUE(cleared.Pushes<Event::EventBlockCollectNExchangeEvent_CollectedCntNotiPush>().empty());
    ASSERT_EQ(
        Call<Event::PointBlockCollectNExchangeEvent_BoostRes>(Event::PointBlockCollectNExchangeEvent_BoostReq()).error,
        0);
    Game::ReadyMainStageReq ready;
    ready.set_stageno(6);
    auto notices = Call<Game::ReadyMainStageRes>(ready).Pushes<Event::PointBlockCollectNExchangeEvent_NotiPush>();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_TRUE(notices[0].isboost());
    Event::PointBlockCollectNExchangeEvent_RewardReq claim;
    claim.set_rewardproductid("point_1");
    EXPECT_EQ(Call<Event::PointBlockCollectNExchangeEvent_RewardRes>(claim).error, 0);
}

// The accumulate shop: the balance is checked before the stock, a product's stock runs out, and
// the bonus is granted once, when the total the stages credited reaches its cost.
TEST_F(EventServerTest, AccumulateSellsWithinStockAndGrantsTheBonusOnce) {
    Start({{"rewards", {{{"productId", "a"}, {"itemType", 100}, {"itemQty", 2}, {"cost", 10}, {"max", 1}}}},
           {"bonus", Product("bonus", 9, 30)},
           {"state", {{"blocks", 25}, {"total", 25}}}},
          "EVENT_BLOCK_COLLECT_ACCUMULATE");
    using Req = Event::EventBlockCollectAccumulateEvent_RewardReq;
    using Res = Event::EventBlockCollectAccumulateEvent_RewardRes;
    Req a;
    a.set_rewardproductid("a");
    auto taken = Call<Res>(a);
    ASSERT_EQ(taken.error, 0);
    EXPECT_EQ(taken.res.reward().currewardcnt(), 1);
    EXPECT_TRUE(taken.res.reward().reward().isrewarded());
    EXPECT_EQ(Call<Res>(a).error, Error::ALREADY_REWARDED);

    using BonusRes = Event::EventBlockCollectAccumulateEvent_BonusRewardRes;
    EXPECT_EQ(Call<BonusRes>(Event::EventBlockCollectAccumulateEvent_BonusRewardReq()).error,
              Error::NOT_ENOUGH_COST_ITEM);
    auto cleared = Clear(3, 5, "ACC_EVENT_BLOCK");
    ASSERT_EQ(cleared.Pushes<Event::EventBlockCollectAccumulateEvent_CollectedCntNotiPush>().size(), 1u);
    auto bonus = Call<BonusRes>(Event::EventBlockCollectAccumulateEvent_BonusRewardReq());
    ASSERT_EQ(bonus.error, 0);
    EXPECT_EQ(bonus.res.reward().itemqty(), 9);
    EXPECT_EQ(bonus.Pushes<Item::GemInventorySyncPush>().size(), 1u);
    EXPECT_EQ(Call<BonusRes>(Event::EventBlockCollectAccumulateEvent_BonusRewardReq()).error, Error::ALREADY_REWARDED);

    auto state =
        Call<Event::EventBlockCollectAccumulateEvent_EnterRes>(Event::EventBlockCollectAccumulateEvent_EnterReq());
    EXPECT_EQ(state.res.myblockcnt(), 20);
    EXPECT_EQ(state.res.myaccumulateblockcnt(), 30);
    EXPECT_TRUE(state.res.bonusreward().isrewarded());
}

// Below the event's minimum stage nothing counts and nothing is sold.
TEST_F(EventServerTest, AccumulateKeepsItsMinimumStage) {
    Start({{"moreThanStageNo", 10}, {"state", {{"blocks", 100}}}}, "EVENT_BLOCK_COLLECT_ACCUMULATE");
    Event::EventBlockCollectAccumulateEvent_RewardReq req;
    req.set_rewardproductid("accumulate_1");
    EXPECT_EQ(Call<Event::EventBlockCollectAccumulateEvent_RewardRes>(req).error, Error::INVALID_STAGE_NO);
    Game::ReadyMainStageReq ready;
    ready.set_stageno(5);
    EXPECT_TRUE(
        Call<Game::ReadyMainStageRes>(ready).Pushes<Event::EventBlockCollectAccumulateEvent_NotiPush>().empty());
    EXPECT_TRUE(
        Clear(3, 5, "ACC_EVENT_BLOCK").Pushes<Event::EventBlockCollectAccumulateEvent_CollectedCntNotiPush>().empty());
}

// The gifts of the day come with the first town entry of a login, once a game day; the
// anniversary gift only once.
TEST_F(EventServerTest, TheGiftsOfTheDayComeOnceADay) {
    Start({{"reward", {{"itemType", 100}, {"itemQty", 5}}}}, "ATTENDANCE");
    server->GetScenario() = local::Scenario::FromJson(
        {{"events", Json::array({{{"type", "ATTENDANCE"}, {"reward", {{"itemType", 100}, {"itemQty", 5}}}},
                                 {{"type", "ANNIVERSARY_ATTENDANCE"}}})}});
    auto enter = [this] {
        World::EnterWorldReq req;
        req.set_isfirstenterworld(true);
        return Call<World::EnterWorldRes>(req);
    };
    auto first = enter();
    ASSERT_EQ(first.error, 0);
    ASSERT_EQ(first.Pushes<Event::Attendance_NotiPush>().size(), 1u);
    EXPECT_EQ(first.Pushes<Event::Attendance_NotiPush>()[0].reward().itemqty(), 5);
    EXPECT_EQ(first.Pushes<Event::AnniversaryAttendance_NotiPush>().size(), 1u);
    auto again = enter();
    EXPECT_TRUE(again.Pushes<Event::Attendance_NotiPush>().empty());
    EXPECT_TRUE(again.Pushes<Event::AnniversaryAttendance_NotiPush>().empty());
    now += 24 * kHour;
    auto tomorrow = enter();
    EXPECT_EQ(tomorrow.Pushes<Event::Attendance_NotiPush>().size(), 1u);
    EXPECT_TRUE(tomorrow.Pushes<Event::AnniversaryAttendance_NotiPush>().empty());
}

// A continue discount: its notice goes ahead of the offer's answer, which keeps the regular
// price to strike through, and the continue takes the sale price; so does the next one.
TEST_F(EventServerTest, AContinueDiscountSetsWhatTheContinueTakes) {
    Start({{"pushes",
            {{{"type", "Velmor.Event.StageContinueDiscount_NotiPush"},
              {"on", {"continue"}},
              {"body", {{"costGem", 3}}}}}}},
          "STAGE_CONTINUE_DISCOUNT");
    Game::StartMainStageReq start;
    start.set_stageno(5);
    auto play = Call<Game::StartMainStageRes>(start);
    int gems = 40;
    for (int bought = 0; bought < 2; ++bought) {
        Game::GetStageContinueInfoReq offer;
        offer.set_stageno(5);
        offer.set_stageuid(play.res.stageuid());
        offer.set_stagefailtype(Velmor::Enum::MOVE_STAGE_FAIL);
        auto offered = Call<Game::GetStageContinueInfoRes>(offer);
        auto sale = offered.Pushes<Event::StageContinueDiscount_NotiPush>();
        ASSERT_EQ(sale.size(), 1u) << bought;
        EXPECT_EQ(sale[0].costgem(), 3);
        ASSERT_EQ(offered.messages.size(), 2u);
        EXPECT_EQ(offered.messages.back().first, GetMsgCode<Game::GetStageContinueInfoRes>());
        EXPECT_GT(offered.res.costgem(), 3);
        Game::ContinueStageReq buy;
        buy.set_stageno(5);
        buy.set_stageuid(play.res.stageuid());
        buy.set_continueid(offered.res.continueid());
        buy.set_continuecnt(bought);
        auto paid = Call<Game::ContinueStageRes>(buy);
        ASSERT_EQ(paid.error, Error::OK) << bought;
        gems -= 3;
        ASSERT_EQ(paid.Pushes<Item::GemInventorySyncPush>().size(), 1u);
        EXPECT_EQ(paid.Pushes<Item::GemInventorySyncPush>()[0].gemqty(), gems);
    }
}

// A continue discount that begins or ends between the offer and the purchase: the purchase
// takes nothing and says which, the stale offer is withdrawn, and the fresh offer is bought
// at the price that holds now.
TEST_F(EventServerTest, ASaleThatBeginsOrEndsBeforeThePurchaseCallsForANewOffer) {
    constexpr int64_t kHour = 3600 * 1000;
    struct Case {
        const char* what;
        int64_t start, end;  // the sale's period, from the offer's moment
        Game::ContinueStageRes::Result told;
        bool saleAfter;
    };
    const Case cases[] = {
        {"the sale ends", -kHour, kHour, Game::ContinueStageRes::RELOAD_EVENT_CLOSE, false},
        {"the sale begins", kHour, 3 * kHour, Game::ContinueStageRes::RELOAD_EVENT_OPEN, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int64_t offeredAt = now;
        Start({{"startMillis", offeredAt + c.start},
               {"endMillis", offeredAt + c.end},
               {"pushes",
                {{{"type", "Velmor.Event.StageContinueDiscount_NotiPush"},
                  {"on", {"continue"}},
                  {"body", {{"costGem", 3}}}}}}},
              "STAGE_CONTINUE_DISCOUNT");
        Game::StartMainStageReq start;
        start.set_stageno(5);
        auto play = Call<Game::StartMainStageRes>(start);
        auto offer = [&](Velmor::Enum::StageFailType why) {
            Game::GetStageContinueInfoReq req;
            req.set_stageno(5);
            req.set_stageuid(play.res.stageuid());
            req.set_stagefailtype(why);
            return Call<Game::GetStageContinueInfoRes>(req);
        };
        auto buy = [&](const std::string& id) {
            Game::ContinueStageReq req;
            req.set_stageno(5);
            req.set_stageuid(play.res.stageuid());
            req.set_continueid(id);
            return Call<Game::ContinueStageRes>(req);
        };
        auto stale = offer(Velmor::Enum::BOMB_STAGE_FAIL);
        EXPECT_EQ(stale.res.stagecontinuetype(), Velmor::Enum::BOMB5_CONTINUE);
        now = offeredAt + 2 * kHour;
        auto refused = buy(stale.res.continueid());
        ASSERT_EQ(refused.error, Error::OK);
        EXPECT_EQ(refused.res.result(), c.told);
        EXPECT_TRUE(refused.Pushes<Item::GemInventorySyncPush>().empty());
        EXPECT_EQ(State()["purse"].value("gem", -1), 40);
        EXPECT_EQ(buy(stale.res.continueid()).error, Error::INVALID_STAGE_NO);

        // The refresh names no fail type: the withdrawn offer's type stays.
        auto fresh = offer(Velmor::Enum::STAGE_FAIL_TYPE_UNUSED);
        EXPECT_EQ(fresh.res.stagecontinuetype(), Velmor::Enum::BOMB5_CONTINUE);
        EXPECT_EQ(fresh.Pushes<Event::StageContinueDiscount_NotiPush>().size(), c.saleAfter ? 1u : 0u);
        auto paid = buy(fresh.res.continueid());
        ASSERT_EQ(paid.error, Error::OK);
        EXPECT_EQ(paid.res.result(), Game::ContinueStageRes::OK);
        EXPECT_EQ(State()["purse"].value("gem", -1), 40 - (c.saleAfter ? 3 : fresh.res.costgem()));
        now = offeredAt;
    }
}

// The triple victories: a streak told with every ready and result, a reward for each three
// clears in a row up to the most the event pays, a lost stage starting over, and the first
// continue of a play free on the streak's last win to go.
TEST_F(EventServerTest, TripleVictoriesPayEachTripleOnceUpToTheirMost) {
    Start({{"maxRewards", 2}, {"reward", {{"itemType", "GEM_ITEM"}, {"itemQty", 7}}}, {"state", {{"victories", 1}}}},
          "TRIPLE_VICTORIES");
    using Push = Event::TripleVictoriesEvent_VitoriesNotiPush;
    Game::ReadyMainStageReq ready;
    ready.set_stageno(3);
    auto told = Call<Game::ReadyMainStageRes>(ready).Pushes<Push>();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].curvictories(), 1);
    EXPECT_EQ(told[0].maxrewardcnt(), 2);

    auto second = Clear(3, 0).Pushes<Push>();
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0].curvictories(), 2);
    EXPECT_FALSE(second[0].rewarded());

    // The moves run out on the last win to go: the first continue is free, and said so.
    Game::StartMainStageReq start;
    start.set_stageno(4);
    auto play = Call<Game::StartMainStageRes>(start);
    Game::GetStageContinueInfoReq offer;
    offer.set_stageno(4);
    offer.set_stageuid(play.res.stageuid());
    offer.set_stagefailtype(Velmor::Enum::MOVE_STAGE_FAIL);
    auto offered = Call<Game::GetStageContinueInfoRes>(offer);
    ASSERT_EQ(offered.Pushes<Event::TripleVictoriesEvent_ContinueNotiPush>().size(), 1u);
    EXPECT_TRUE(offered.Pushes<Event::TripleVictoriesEvent_ContinueNotiPush>()[0].isfreecontinue());
    EXPECT_EQ(offered.res.costgem(), 0);
    Game::ClearMainStageReq clear;
    clear.set_stageno(4);
    clear.set_stageuid(play.res.stageuid());
    auto third = Call<Game::ClearMainStageRes>(clear);
    ASSERT_EQ(third.Pushes<Push>().size(), 1u);
    EXPECT_EQ(third.Pushes<Push>()[0].curvictories(), 3);
    EXPECT_TRUE(third.Pushes<Push>()[0].rewarded());
    EXPECT_EQ(third.Pushes<Push>()[0].currewardcnt(), 1);
    ASSERT_EQ(third.Pushes<Item::GemInventorySyncPush>().size(), 1u);

    // A lost stage starts over; the next triple pays the last reward, and then nothing counts.
    Game::StartMainStageReq again;
    again.set_stageno(3);
    Game::FailMainStageReq fail;
    fail.set_stageno(3);
    fail.set_stageuid(Call<Game::StartMainStageRes>(again).res.stageuid());
    auto lost = Call<Game::FailMainStageRes>(fail).Pushes<Push>();
    ASSERT_EQ(lost.size(), 1u);
    EXPECT_EQ(lost[0].curvictories(), 0);
    now += 24 * kHour;  // the hearts come back
    for (int i = 0; i < 2; ++i) EXPECT_FALSE(Clear(3, 0).Pushes<Push>()[0].rewarded());
    auto last = Clear(3, 0).Pushes<Push>();
    ASSERT_EQ(last.size(), 1u);
    EXPECT_TRUE(last[0].rewarded());
    EXPECT_EQ(last[0].currewardcnt(), 2);
    EXPECT_TRUE(Clear(3, 0).Pushes<Push>().empty());
    EXPECT_TRUE(Call<Game::ReadyMainStageRes>(ready).Pushes<Push>().empty());

    auto entered = Call<Event::TripleVictoriesEvent_EnterRes>(Event::TripleVictoriesEvent_EnterReq());
    ASSERT_EQ(entered.error, 0);
    EXPECT_EQ(entered.res.currewardcnt(), 2);
    EXPECT_EQ(entered.res.maxrewardcnt(), 2);
}

// A main stage walked away from is lost to what a run of wins builds, as its fail would have
// been: the triple's streak ends and the basket falls. It is left by its exit, by a start or a
// ready over it, by a stage of an event started over it, or by a game closed in it; a player
// about to lose the streak's last win keeps nothing by leaving instead of failing.
TEST_F(EventServerTest, AMainStageLeftUnfinishedEndsTheStreakAndDropsTheBasket) {
    using Streak = Event::TripleVictoriesEvent_VitoriesNotiPush;
    using Basket = Event::TreasureBasketEvent_ReadyPush;
    enum class Leave { Exit, StartOver, ReadyOver, EventStageOver, Restart };
    for (Leave leave : {Leave::Exit, Leave::StartOver, Leave::ReadyOver, Leave::EventStageOver, Leave::Restart}) {
        SCOPED_TRACE(static_cast<int>(leave));
        extraEvents = Json::array({{{"type", "TREASURE_BASKET"}}, {{"type", "CARTOON_STAGE"}}});
        Start({{"state", {{"victories", 2}}}}, "TRIPLE_VICTORIES", {{"treasureBasket", {{"step", 3}}}});
        Game::StartMainStageReq start;
        start.set_stageno(4);
        auto play = Call<Game::StartMainStageRes>(start);
        ASSERT_EQ(play.error, Error::OK);
        switch (leave) {
            case Leave::Exit: {
                Game::ExitMainStageReq exit;
                exit.set_stageno(4);
                exit.set_stageuid(play.res.stageuid());
                ASSERT_EQ(Call<Game::ExitMainStageRes>(exit).error, Error::OK);
                break;
            }
            case Leave::StartOver: ASSERT_EQ(Call<Game::StartMainStageRes>(start).error, Error::OK); break;
            case Leave::ReadyOver: break;  // the ready below is asked over the open play
            case Leave::EventStageOver: {
                Event::CartoonStageEvent_StartStageReq cartoon;
                cartoon.set_stageno(1);
                ASSERT_EQ(Call<Event::CartoonStageEvent_StartStageRes>(cartoon).error, Error::OK);
                break;
            }
            case Leave::Restart: Reopen(); break;
        }
        Game::ReadyMainStageReq ready;
        ready.set_stageno(3);
        auto told = Call<Game::ReadyMainStageRes>(ready);
        ASSERT_EQ(told.Pushes<Streak>().size(), 1u);
        EXPECT_EQ(told.Pushes<Streak>()[0].curvictories(), 0);
        ASSERT_EQ(told.Pushes<Basket>().size(), 1u);
        EXPECT_EQ(told.Pushes<Basket>()[0].curstep(), 0);
        auto next = Clear(3, 0).Pushes<Streak>();
        ASSERT_EQ(next.size(), 1u);
        EXPECT_EQ(next[0].curvictories(), 1);
        EXPECT_FALSE(next[0].rewarded());
    }
}

// A triple's reward written by its type's number pays that item, not gems.
TEST_F(EventServerTest, TripleVictoriesPayTheRewardWrittenByNumber) {
    Start({{"reward", {{"itemType", static_cast<int>(Enum::BELL_ITEM)}, {"itemQty", 700}}},
           {"state", {{"victories", 2}}}},
          "TRIPLE_VICTORIES");
    auto third = Clear(3, 0);
    ASSERT_EQ(third.Pushes<Event::TripleVictoriesEvent_VitoriesNotiPush>().size(), 1u);
    EXPECT_TRUE(third.Pushes<Event::TripleVictoriesEvent_VitoriesNotiPush>()[0].rewarded());
    EXPECT_TRUE(third.Pushes<Item::GemInventorySyncPush>().empty());
    auto bells = third.Pushes<Item::BellInventorySyncPush>();
    ASSERT_FALSE(bells.empty());
    EXPECT_GE(bells.back().bellqty(), 700);
}

// Outside its period the event refuses its page and tells nothing with the stages.
TEST_F(EventServerTest, TripleVictoriesOutsideTheirPeriodRefuseAndTellNothing) {
    Start({{"endMillis", kStart - 1}}, "TRIPLE_VICTORIES");
    EXPECT_EQ(Call<Event::TripleVictoriesEvent_EnterRes>(Event::TripleVictoriesEvent_EnterReq()).error,
              Error::EXPIRED_EVENT);
    EXPECT_TRUE(Clear(3, 0).Pushes<Event::TripleVictoriesEvent_VitoriesNotiPush>().empty());
}

// The flower growing event: the clears below its stage limit are counted, each tier pays once
// with the clear that reaches it, and the ready tells the count so far.
TEST_F(EventServerTest, FlowerTiersPayOnceWithTheClearThatReachesThem) {
    Json tiers = Json::array(
        {{{"clearCnt", 1}, {"reward", {{{"itemType", "GEM_ITEM"}, {"itemQty", 4}}}}},
         {{"clearCnt", 2},
          {"reward", {{{"itemType", "GEM_ITEM"}, {"itemQty", 6}}, {{"itemType", "GEM_ITEM"}, {"itemQty", 1}}}}}});
    Start({{"tiers", tiers}, {"lessThanStageNo", 5}}, "STAGE_CLEAR_N_GROW_UP");
    using Reward = Event::StageClearNGrowUpEvent_RewardNotiPush;
    auto first = Clear(3, 0);
    ASSERT_EQ(first.Pushes<Reward>().size(), 1u);
    EXPECT_EQ(first.Pushes<Reward>()[0].step(), 1);
    EXPECT_EQ(first.Pushes<Item::GemInventorySyncPush>().size(), 1u);
    auto second = Clear(3, 0).Pushes<Reward>();
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0].step(), 2);
    EXPECT_EQ(second[0].rewards_size(), 2);
    EXPECT_TRUE(Clear(3, 0).Pushes<Reward>().empty());
    EXPECT_TRUE(Clear(5, 0).Pushes<Reward>().empty());  // not counted: at the stage limit

    Game::ReadyMainStageReq ready;
    ready.set_stageno(3);
    auto told = Call<Game::ReadyMainStageRes>(ready).Pushes<Event::StageClearNGrowUpEvent_NotiPush>();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].curclearcnt(), 3);
    EXPECT_EQ(told[0].rewardinfos_size(), 2);
    EXPECT_GT(told[0].period().remainmills(), 0);
}

}  // namespace

// A running heart pass starts an event stage without a heart, as it does a main stage.
TEST_F(EventServerTest, AHeartPassStartsAnEventStageWithoutAHeart) {
    Start({{"moreThanStageNo", 3}}, "PANKORO_TOWER", {{"hpPassEndMillis", kStart + 3600 * 1000}});
    auto hearts = [&] { return State()["purse"].value("hp", -1); };
    const int before = hearts();
    auto started = Call<Event::PankoroTowerEvent_StartStageRes>(Event::PankoroTowerEvent_StartStageReq());
    ASSERT_EQ(started.error, 0);
    EXPECT_GT(started.res.stageuid(), 0);
    EXPECT_EQ(hearts(), before);
}

// An item used on a later floor of a climb (or any stage whose shown number is not the one
// its start asked for) is charged to the play it names; another play's id is refused.
TEST_F(EventServerTest, ItemsUsedOnALaterTowerFloorAreChargedToTheClimb) {
    Start({{"moreThanStageNo", 3}}, "PANKORO_TOWER", {{"gameItems", {{"201", 2}}}});
    auto started = Call<Event::PankoroTowerEvent_StartStageRes>(Event::PankoroTowerEvent_StartStageReq());
    ASSERT_EQ(started.error, 0);
    Game::UseStageGameItemReq use;
    use.set_stageuid(started.res.stageuid());
    use.set_usestagegameitemsid(static_cast<Enum::StageGameItemSId>(201));
    for (int floor : {1, 4}) {
        use.set_stageno(floor);
        auto used = Call<Game::UseStageGameItemRes>(use);
        EXPECT_EQ(used.error, 0) << floor;
        EXPECT_EQ(used.res.stageno(), floor);
    }
    EXPECT_EQ(Call<Game::UseStageGameItemRes>(use).error, Error::NOT_ENOUGH_STAGE_GAME_HAMMER);
    use.set_stageuid(started.res.stageuid() + 1);
    EXPECT_EQ(Call<Game::UseStageGameItemRes>(use).error, Error::INVALID_STAGE_NO);
}

// The tower: a floor's reward is claimed once, and only once some climb has cleared the floor,
// and comes as one mail that the mailbox grants once; a climb's end reports the floors reached,
// capped at the top.
TEST_F(EventServerTest, TowerFloorsAreClaimedOnceAfterAClimbClearsThem) {
    Start({{"moreThanStageNo", 3}}, "PANKORO_TOWER");
    auto claim = [&](int floor) {
        Event::PankoroTowerEvent_RewardReq req;
        req.set_floor(floor);
        return Call<Event::PankoroTowerEvent_RewardRes>(req);
    };
    auto enter = [&] { return Call<Event::PankoroTowerEvent_EnterRes>(Event::PankoroTowerEvent_EnterReq()); };
    auto climb = [&](int reported) {
        auto started = Call<Event::PankoroTowerEvent_StartStageRes>(Event::PankoroTowerEvent_StartStageReq());
        Event::PankoroTowerEvent_ClearStageReq end;
        end.set_stageno(reported);
        end.set_stageuid(started.res.stageuid());
        end.set_usedmovecnt(3 * reported);  // a few moves a floor, as a real climb uses
        return Call<Event::PankoroTowerEvent_ClearStageRes>(end);
    };
    auto first = enter();
    ASSERT_EQ(first.error, 0);
    ASSERT_EQ(first.res.floorinfos_size(), 10);
    EXPECT_EQ(first.res.morethanstageno(), 3);
    EXPECT_FALSE(first.res.floorinfos(0).clear());
    EXPECT_NE(first.res.floorinfos(0).reward().itemtype(), Enum::UNKNOWN_ITEM);
    EXPECT_EQ(claim(1).error, Error::UNABLE_NOT_OPENED_STAGE);  // no climb yet

    EXPECT_EQ(climb(2).res.lastclearfloor(), 2);  // lost on floor 3
    auto after = enter();
    EXPECT_TRUE(after.res.floorinfos(0).clear());
    EXPECT_TRUE(after.res.floorinfos(1).clear());
    EXPECT_FALSE(after.res.floorinfos(2).clear());

    // The claim sends the floor's reward to the gift box as one mail, and the purse is left
    // alone until that mail is taken; asking again sends nothing more.
    auto box = [&] { return Call<Mail::EnterMailBoxRes>(Mail::EnterMailBoxReq()).res; };
    const int mailsBefore = box().giftmails_size();
    const int bellsBefore = local::stage::Int(State()["purse"], "bell");
    auto granted = claim(1);
    ASSERT_EQ(granted.error, 0);
    EXPECT_EQ(granted.res.reward().itemtype(), first.res.floorinfos(0).reward().itemtype());
    EXPECT_TRUE(granted.Pushes<Item::BellInventorySyncPush>().empty());
    auto count = granted.Pushes<Mail::MailCountSyncPush>();
    ASSERT_EQ(count.size(), 1u);
    EXPECT_EQ(count[0].totalmailcnt(), mailsBefore + 1);
    EXPECT_TRUE(count[0].isnew());
    auto again = claim(1);
    EXPECT_EQ(again.error, Error::ALREADY_REWARDED);
    EXPECT_TRUE(again.Pushes<Mail::MailCountSyncPush>().empty());
    EXPECT_EQ(claim(3).error, Error::UNABLE_NOT_OPENED_STAGE);
    EXPECT_TRUE(enter().res.floorinfos(0).rewarded());
    EXPECT_EQ(local::stage::Int(State()["purse"], "bell"), bellsBefore);

    Mail::EnterMailBoxRes mails = box();
    ASSERT_EQ(mails.giftmails_size(), mailsBefore + 1);
    auto sent = std::ranges::find_if(mails.giftmails(),
                                     [](const Struct::Mail& m) { return m.titlekey() == "text_post_tower_floor"; });
    ASSERT_NE(sent, mails.giftmails().end());
    EXPECT_EQ(sent->mailtype(), Enum::COMMON_GIFT);
    EXPECT_EQ(sent->reward().itemtype(), first.res.floorinfos(0).reward().itemtype());
    EXPECT_EQ(sent->reward().itemqty(), first.res.floorinfos(0).reward().itemqty());
    Mail::ReceiveMailReq take;
    take.set_mailid(sent->mailid());
    auto taken = Call<Mail::ReceiveMailRes>(take);
    ASSERT_EQ(taken.error, Error::OK);
    EXPECT_FALSE(taken.Pushes<Item::BellInventorySyncPush>().empty());
    EXPECT_EQ(local::stage::Int(State()["purse"], "bell"), bellsBefore + sent->reward().itemqty());
    EXPECT_EQ(Call<Mail::ReceiveMailRes>(take).error, Error::ALREADY_RECV_MAIL);
    EXPECT_EQ(local::stage::Int(State()["purse"], "bell"), bellsBefore + sent->reward().itemqty());

    EXPECT_EQ(climb(14).res.lastclearfloor(), 10);  // above the top counts as the top
    EXPECT_TRUE(enter().res.floorinfos(9).clear());
}

// The challenge's squad is told at each login while the challenge runs, its owned members in
// position order (the client places them in the order listed); other town entries leave it out.
TEST_F(EventServerTest, TheChallengeSquadIsPushedAtLoginInPositionOrder) {
    Start({}, "CHALLENGE_SUCCESSIVE_VICTORIES",
          {{"characters", {{{"id", 90002842}, {"uuid", 501}}, {{"id", 90002811}, {"uuid", 502}}}},
           {"eventStages", {{"victories", {{"team", {0, 502, 0, 501, 777}}}}}}});
    World::EnterWorldReq login;
    login.set_isfirstenterworld(true);
    auto entered = Call<World::EnterWorldRes>(login);
    ASSERT_EQ(entered.error, 0);
    auto squad = entered.Pushes<Event::ChallengeSuccessiveVictoriesEvent_EquippedCharactersNotiPush>();
    ASSERT_EQ(squad.size(), 1u);
    EXPECT_EQ(std::vector<int64_t>(squad[0].equippedcharitemuuids().begin(), squad[0].equippedcharitemuuids().end()),
              (std::vector<int64_t>{502, 501}));
    EXPECT_GT(squad[0].period().remainmills(), 0);
    EXPECT_TRUE(Call<World::EnterWorldRes>(World::EnterWorldReq())
                    .Pushes<Event::ChallengeSuccessiveVictoriesEvent_EquippedCharactersNotiPush>()
                    .empty());
}

// A challenge has no last round, and the round played is the next one: a number the client
// made up ahead of it would be counted on from, an easier round behind it would add to a streak.
TEST_F(EventServerTest, AChallengeRoundIsPlayedNoFurtherThanTheNextOne) {
    Start({}, "CHALLENGE_SUCCESSIVE_VICTORIES", {{"eventStages", {{"victories", {{"stage", 3}}}}}});
    struct Round {
        int asked;
        int32_t error;
        int played;
    };
    for (const Round& r :
         {Round{INT32_MAX, Error::UNABLE_NOT_OPENED_STAGE, 0}, Round{4, Error::UNABLE_NOT_OPENED_STAGE, 0},
          Round{-1, Error::UNABLE_NOT_OPENED_STAGE, 0}, Round{0, Error::OK, 3}, Round{3, Error::OK, 3},
          Round{1, Error::UNABLE_NOT_OPENED_STAGE, 0}}) {
        Event::ChallengeSuccessiveVictoriesEvent_StartStageReq start;
        start.set_stageno(r.asked);
        auto started = Call<Event::ChallengeSuccessiveVictoriesEvent_StartStageRes>(start);
        EXPECT_EQ(started.error, r.error) << r.asked;
        EXPECT_EQ(started.res.stageno(), r.played) << r.asked;
    }
}

// The challenge's steps: one the best streak has reached is granted once; one above it and an
// unknown count are refused, and the enter shows what was claimed.
TEST_F(EventServerTest, VictoryStepsAreClaimedOnceWhenTheBestStreakReachesThem) {
    Start({{"steps", Json::array({{{"victoriesCnt", 3}, {"itemType", Enum::GEM_ITEM}, {"itemQty", 5}},
                                  {{"victoriesCnt", 5}, {"itemType", Enum::GEM_ITEM}, {"itemQty", 9}}})}},
          "CHALLENGE_SUCCESSIVE_VICTORIES");
    auto win = [&] {
        Event::ChallengeSuccessiveVictoriesEvent_ReadyStageReq ready;  // no stage: the server picks
        ASSERT_EQ(Call<Event::ChallengeSuccessiveVictoriesEvent_ReadyStageRes>(ready).error, 0);
        auto started = Call<Event::ChallengeSuccessiveVictoriesEvent_StartStageRes>(
            Event::ChallengeSuccessiveVictoriesEvent_StartStageReq());
        ASSERT_EQ(started.error, 0);
        Event::ChallengeSuccessiveVictoriesEvent_ClearStageReq clear;
        clear.set_stageno(started.res.stageno());
        clear.set_stageuid(started.res.stageuid());
        ASSERT_EQ(Call<Event::ChallengeSuccessiveVictoriesEvent_ClearStageRes>(clear).error, 0);
    };
    auto claim = [&](int wins) {
        Event::ChallengeSuccessiveVictoriesEvent_RewardReq req;
        req.set_victoriescnt(wins);
        return Call<Event::ChallengeSuccessiveVictoriesEvent_RewardRes>(req);
    };
    auto enter = [&] {
        return Call<Event::ChallengeSuccessiveVictoriesEvent_EnterRes>(
            Event::ChallengeSuccessiveVictoriesEvent_EnterReq());
    };
    for (int i = 0; i < 3; ++i) win();
    auto entered = enter();
    ASSERT_EQ(entered.error, 0);
    EXPECT_EQ(entered.res.mybestsuccessivevictories(), 3);
    EXPECT_EQ(entered.res.nowsuccessivevictories(), 3);
    ASSERT_EQ(entered.res.rewards_size(), 2);
    EXPECT_EQ(claim(5).error, Error::INVALID_ITEM);  // not reached
    EXPECT_EQ(claim(4).error, Error::INVALID_ITEM);  // no such step
    auto granted = claim(3);
    ASSERT_EQ(granted.error, 0);
    EXPECT_EQ(granted.res.reward().itemqty(), 5);
    EXPECT_EQ(claim(3).error, Error::ALREADY_REWARDED);
    EXPECT_TRUE(enter().res.rewards(0).rewarded());
    EXPECT_FALSE(enter().res.rewards(1).rewarded());
}

// ---- the pass tracks and the stamp cards ----------------------------------------------------------------

// A reward of either track once, from its cost on; the royal ones only with the pass, which a
// finished order of the pass package gives, once however often it is finished; the boost once,
// with the pass, from its target; then the stages credit twice.
TEST_F(EventServerTest, PassRewardsAreGrantedOnceAndTheRoyalOnesWithThePassOnly) {
    withContent = true;
    Start({{"normalRewards", {Product("n1", 5, 10), Product("n2", 6, 200)}},
           {"royalPassRewards", {Product("r1", 7, 10)}},
           {"boostTarget", 50},
           {"state", {{"count", 60}}}},
          "EVENT_BLOCK_COLLECT_N_ROYAL_PASS_REWARD");
    using namespace Event;
    auto claim = [this](const std::string& id) {
        EventBlockCollectNRoyalPassRewardEvent_RewardReq req;
        req.set_rewardproductid(id);
        return Call<EventBlockCollectNRoyalPassRewardEvent_RewardRes>(req);
    };
    auto boost = [this] {
        return Call<EventBlockCollectNRoyalPassRewardEvent_BoostRes>(EventBlockCollectNRoyalPassRewardEvent_BoostReq());
    };
    auto enter = [this] {
        return Call<EventBlockCollectNRoyalPassRewardEvent_EnterRes>(EventBlockCollectNRoyalPassRewardEvent_EnterReq());
    };
    auto first = claim("n1");
    ASSERT_EQ(first.error, 0);
    EXPECT_EQ(first.Pushes<Item::GemInventorySyncPush>().size(), 1u);
    EXPECT_EQ(claim("n1").error, Error::ALREADY_REWARDED);
    EXPECT_EQ(claim("n2").error, Error::NOT_ENOUGH_COST_ITEM);
    EXPECT_EQ(claim("r1").error, Error::INVALID_PRODUCT);  // no pass yet
    EXPECT_EQ(boost().error, Error::INVALID_PRODUCT);

    Store::ReadyMarketOrderReq ready;
    ready.set_packageid("qzmvta_i1_02");
    auto order = Call<Store::ReadyMarketOrderRes>(ready);
    ASSERT_TRUE(order.res.issuccess());
    const std::string body = Json{{"orderId", order.res.orderid()}, {"productId", "mabrel.aos.qzmvta_i1"}}.dump();
    ASSERT_EQ(local::MarkOrderPaid(server->GetDatabase(), kKey, body,
                                   [](const std::string&) { return std::string("mabrel.aos.qzmvta_i1"); }),
              200);
    Store::FinishMarketOrderReq finish;
    finish.set_orderid(order.res.orderid());
    ASSERT_EQ(Call<Store::FinishMarketOrderRes>(finish).error, 0);
    ASSERT_EQ(Call<Store::FinishMarketOrderRes>(finish).error, 0);
    EXPECT_TRUE(enter().res.isroyalpass());

    ASSERT_EQ(claim("r1").error, 0);
    EXPECT_EQ(claim("r1").error, Error::ALREADY_REWARDED);
    ASSERT_EQ(boost().error, 0);
    EXPECT_EQ(boost().error, Error::ALREADY_REWARDED);

    auto credit = Clear(3, 10).Pushes<EventBlockCollectNRoyalPassRewardEvent_CollectedCntNotiPush>();
    ASSERT_EQ(credit.size(), 1u);
    EXPECT_EQ(credit[0].blockcnt(), 20);
    EXPECT_TRUE(credit[0].isboost());
    auto state = enter();
    EXPECT_EQ(state.res.myblockcnt(), 80);
    EXPECT_TRUE(state.res.isboost());
    EXPECT_TRUE(state.res.normalrewards(0).isrewarded());
    EXPECT_TRUE(state.res.royalpassrewards(0).isrewarded());
}

// A first clear earns its range's points, a replay the replay's; the notice of what the stage
// will earn stands ahead of the ready reply's response; royal claims wait for their track.
TEST_F(EventServerTest, ClearPointsComeByRangeAndReplayAndRoyalClaimsWaitForTheirTrack) {
    Start({{"newClearPoints", {{{"from", 1}, {"to", 4}, {"point", 30}}, {{"from", 5}, {"to", 99}, {"point", 50}}}},
           {"retryClearPoint", 7},
           {"activeRoyalPassReward", false},
           {"normalRewards", {Product("n1", 5, 40)}},
           {"royalPassRewards", {Product("r1", 5, 10)}},
           {"boostTarget", 0},
           {"state", {{"pass", true}}}},
          "STAGE_CLEAR_POINT_N_ROYAL_PASS_REWARD");
    using namespace Event;
    Game::ReadyMainStageReq ready;
    ready.set_stageno(5);
    auto readied = Call<Game::ReadyMainStageRes>(ready);
    auto notice = readied.Pushes<StageClearPointNRoyalPassRewardEvent_NotiPush>();
    ASSERT_EQ(notice.size(), 1u);
    EXPECT_EQ(notice[0].rewardpoint(), 50);
    EXPECT_EQ(readied.Codes().back(), GetMsgCode<Game::ReadyMainStageRes>());

    auto replay = Clear(3, 0).Pushes<StageClearPointNRoyalPassRewardEvent_ClearNotiPush>();
    ASSERT_EQ(replay.size(), 1u);
    EXPECT_EQ(replay[0].rewardpoint(), 7);
    EXPECT_FALSE(replay[0].isablereward());
    auto first = Clear(5, 0).Pushes<StageClearPointNRoyalPassRewardEvent_ClearNotiPush>();
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].rewardpoint(), 50);
    EXPECT_TRUE(first[0].isablereward());  // 57 points: the normal reward at 40 is in reach

    auto state = Call<StageClearPointNRoyalPassRewardEvent_EnterRes>(StageClearPointNRoyalPassRewardEvent_EnterReq());
    EXPECT_EQ(state.res.mypoint(), 57);
    EXPECT_FALSE(state.res.isactiveroyalpassreward());
    StageClearPointNRoyalPassRewardEvent_RewardReq royal;
    royal.set_rewardproductid("r1");
    EXPECT_EQ(Call<StageClearPointNRoyalPassRewardEvent_RewardRes>(royal).error, Error::INVALID_PRODUCT);
    EXPECT_EQ(
        Call<StageClearPointNRoyalPassRewardEvent_BoostRes>(StageClearPointNRoyalPassRewardEvent_BoostReq()).error,
        Error::INVALID_PRODUCT);
}

// The lobby opens the point pass once a game day, and the game's days turn at midnight UTC+9,
// not at midnight UTC.
TEST_F(EventServerTest, ThePointPassOpensOnceAGameDay) {
    Start({}, "STAGE_CLEAR_POINT_N_ROYAL_PASS_REWARD");
    auto opened = [this] {
        World::EnterWorldReq req;
        req.set_isfirstenterworld(true);
        return Call<World::EnterWorldRes>(req)
            .Pushes<Event::StageClearPointNRoyalPassRewardEvent_PopupNotiPush>()
            .size();
    };
    // 07:13 in the game's zone.
    EXPECT_EQ(opened(), 1u);
    now += 3 * kHour;  // a new day in UTC, the same game day
    EXPECT_EQ(opened(), 0u);
    now += 14 * kHour;  // 00:13 of the next game day, still the same day in UTC
    EXPECT_EQ(opened(), 1u);
    EXPECT_EQ(opened(), 0u);
}

// The stage card names a listed stage at its start and pays it once, with the clear that
// stamps it.
TEST_F(EventServerTest, TheStageCardPaysEachListedStageOnce) {
    Start({{"stages", {{{"stageNo", 3}, {"itemType", 100}, {"itemQty", 4}}, {{"stageNo", 4}}}}},
          "MAIN_STAGE_CLEAR_STAMP");
    using namespace Event;
    Game::StartMainStageReq start;
    start.set_stageno(3);
    auto started = Call<Game::StartMainStageRes>(start);
    ASSERT_EQ(started.Pushes<MainStageClearStampEvent_StagePush>().size(), 1u);
    EXPECT_EQ(started.Codes().back(), GetMsgCode<Game::StartMainStageRes>());
    Game::ClearMainStageReq clear;
    clear.set_stageno(3);
    clear.set_stageuid(started.res.stageuid());
    auto paid = Call<Game::ClearMainStageRes>(clear).Pushes<MainStageClearStampEvent_RewardPush>();
    ASSERT_EQ(paid.size(), 1u);
    EXPECT_EQ(paid[0].reward().itemqty(), 4);
    EXPECT_TRUE(Clear(3, 0).Pushes<MainStageClearStampEvent_RewardPush>().empty());
    auto card = Call<MainStageClearStampEvent_EnterRes>(MainStageClearStampEvent_EnterReq());
    ASSERT_EQ(card.res.stageinfos_size(), 2);
    EXPECT_TRUE(card.res.stageinfos(0).clear());
    EXPECT_FALSE(card.res.stageinfos(1).clear());
}

// The sticker card finishes only when every target is cleared, and once; until then the login
// names its last target for the star map and a target's first clear has the lobby open the card,
// and the finish tells the player that the card is over.
TEST_F(EventServerTest, TheStickerCardFinishesOnceWhenFull) {
    Start({{"targetStageNos", {1, 2, 3, 4, 5}}, {"packageId", "set_01"}}, "OVVO_STICKER_STAGE_STAMP");
    using namespace Event;
    auto login = [this] {
        World::EnterWorldReq req;
        req.set_isfirstenterworld(true);
        return Call<World::EnterWorldRes>(req).Pushes<OvvoStickerStageStampEvent_LastStageNotiPush>();
    };
    auto marked = login();
    ASSERT_EQ(marked.size(), 1u);
    EXPECT_EQ(marked[0].lasttargetstageno(), 5);
    auto card = Call<OvvoStickerStageStampEvent_EnterRes>(OvvoStickerStageStampEvent_EnterReq());
    ASSERT_EQ(card.res.isclearstageno_size(), 5);
    EXPECT_FALSE(card.res.isclearstageno(4));  // the player's stage 5 is not cleared yet
    EXPECT_EQ(Call<OvvoStickerStageStampEvent_FinishRes>(OvvoStickerStageStampEvent_FinishReq()).error,
              Error::NOT_ENOUGH_COST_ITEM);
    // A replay of a stamped target earns nothing new; the first clear of the last one does.
    EXPECT_TRUE(Clear(3, 0).Pushes<OvvoStickerStageStampEvent_PopupNotiPush>().empty());
    auto stamped = Clear(5, 0).Pushes<OvvoStickerStageStampEvent_PopupNotiPush>();
    ASSERT_EQ(stamped.size(), 1u);
    EXPECT_EQ(stamped[0].targetstagenos_size(), 5);
    EXPECT_TRUE(std::ranges::all_of(stamped[0].isclearstageno(), [](bool c) { return c; }));
    auto done = Call<OvvoStickerStageStampEvent_FinishRes>(OvvoStickerStageStampEvent_FinishReq());
    ASSERT_EQ(done.error, 0);
    EXPECT_EQ(done.res.packageid(), "set_01");
    EXPECT_EQ(done.Pushes<OvvoStickerStageStampEvent_FinishPopupNotiPush>().size(), 1u);
    EXPECT_EQ(Call<OvvoStickerStageStampEvent_FinishRes>(OvvoStickerStageStampEvent_FinishReq()).error,
              Error::ALREADY_REWARDED);
    // A finished card marks no stage any more.
    EXPECT_TRUE(login().empty());
}

// The item card stamps each item used in a stage and pays once at three.
TEST_F(EventServerTest, TheItemCardCountsItemsUsedAndPaysOnceAtThree) {
    extraPlayer = {{"gameItems", {{"201", 2}}}};
    Start({{"state", {{"used", 2}}}}, "ITEM_STAMP");
    using namespace Event;
    EXPECT_EQ(Call<ItemStampEvent_RewardRes>(ItemStampEvent_RewardReq()).error, Error::NOT_ENOUGH_COST_ITEM);
    Game::StartMainStageReq start;
    start.set_stageno(5);
    auto started = Call<Game::StartMainStageRes>(start);
    ASSERT_EQ(started.Pushes<ItemStampEvent_NotiPush>().size(), 1u);
    Game::UseStageGameItemReq use;
    use.set_stageno(5);
    use.set_stageuid(started.res.stageuid());
    use.set_usestagegameitemsid(static_cast<Enum::StageGameItemSId>(201));
    ASSERT_EQ(Call<Game::UseStageGameItemRes>(use).error, 0);
    EXPECT_EQ(Call<ItemStampEvent_EnterRes>(ItemStampEvent_EnterReq()).res.useditemcnt(), 3);
    auto paid = Call<ItemStampEvent_RewardRes>(ItemStampEvent_RewardReq());
    ASSERT_EQ(paid.error, 0);
    EXPECT_EQ(paid.Pushes<Item::GemInventorySyncPush>().size(), 1u);
    EXPECT_EQ(Call<ItemStampEvent_RewardRes>(ItemStampEvent_RewardReq()).error, Error::ALREADY_REWARDED);
    EXPECT_TRUE(Call<ItemStampEvent_EnterRes>(ItemStampEvent_EnterReq()).res.isrewarded());
}

// Each stamp board stamps one day at the first town entry of a game day, with that day's goods.
TEST_F(EventServerTest, AStampBoardStampsOneDayADay) {
    Start({{"state", {{"day", 2}}}}, "DAILY_STAMP_ATTENDANCE");
    auto enter = [this] {
        World::EnterWorldReq req;
        req.set_isfirstenterworld(true);
        return Call<World::EnterWorldRes>(req);
    };
    auto first = enter().Pushes<Event::DailyStampAttendance_NotiPush>();
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].curdayseq(), 3);
    EXPECT_EQ(first[0].dailyrewards_size(), 7);
    EXPECT_TRUE(enter().Pushes<Event::DailyStampAttendance_NotiPush>().empty());
    now += 24 * kHour;
    auto next = enter().Pushes<Event::DailyStampAttendance_NotiPush>();
    ASSERT_EQ(next.size(), 1u);
    EXPECT_EQ(next[0].curdayseq(), 4);
}

// The stage-series events through the real server: each family unlocks its stages by its own
// rule, a clear writes the stars and clears the screens read back, a first clear pays its
// reward once, and every bonus is granted once and only when earned.

#include <gtest/gtest.h>

#include "local/kit/kit_token.h"

#include <unistd.h>

#include <filesystem>

#include "common/Error.pb.h"
#include "content/Auth.pb.h"
#include "content/Event.pb.h"
#include "content/Item.pb.h"
#include "content/World.pb.h"
#include "local/server/database.h"
#include "local/server/game_server.h"
#include "local/server/handler.h"
#include "local/server/handlers/event_rules.h"

using namespace Velmor;
using local::Json;

namespace {

constexpr int64_t kStart = 1'700'000'000'000;

template <class Res>
struct Answer {
    int32_t error = 0;
    Res res;
    std::vector<std::pair<int32_t, std::string>> messages;

    template <class P>
    std::vector<P> Pushes() const {
        std::vector<P> out;
        for (auto& [code, bytes] : messages)
            if (code == GetMsgCode<P>()) out.emplace_back().ParseFromString(bytes);
        return out;
    }
};

class EventSeriesServerTest : public ::testing::Test {
protected:
    void Start(Json events, Json extra = Json::object()) {
        dir =
            std::filesystem::temp_directory_path() / ("mabrel_series_" + std::to_string(::getpid()) + "_" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        local::ServerOptions options;
        options.dataDir = dir;
        options.clock = [this] { return now; };
        server = std::make_unique<local::GameServer>(options);
        Json player = {{"stage", 30}, {"lastStage", 30}, {"moveCount", 20}, {"purse", {{"gem", 10}, {"hp", 20}}}};
        player.update(extra);
        server->GetScenario() = local::Scenario::FromJson({{"player", player}, {"events", events}});
        Auth::LoginReq login;
        login.set_ovvousertoken(kit::MintToken(server->KitTokenKey(), kKey));
        token = Call<Auth::LoginRes>(login).res.token();
        ASSERT_FALSE(token.empty());
    }
    void TearDown() override {
        server.reset();
        if (!dir.empty()) std::filesystem::remove_all(dir);
    }

    template <class Res, class Req>
    Answer<Res> Call(const Req& req) {
        std::string body = req.SerializeAsString();
        Bytes frame = BuildRequestFrame(GetMsgCode(req), ++seq, Bytes(body.begin(), body.end()));
        auto reply = server->HandleGame(GetMsgCode(req), kKey, token, frame);
        Answer<Res> out;
        auto read = ReadReplyFrame(GetMsgCode(req), reply.body);
        if (!read) return out;
        Error::ErrorDetail error;
        error.ParseFromArray(read->errorBlock.data(), static_cast<int>(read->errorBlock.size()));
        out.error = error.errcode();
        for (auto& m : read->messages) {
            out.messages.emplace_back(m.code, std::string(m.bytes.begin(), m.bytes.end()));
            if (m.code == GetMsgCode<Res>()) out.res.ParseFromArray(m.bytes.data(), static_cast<int>(m.bytes.size()));
        }
        return out;
    }

    // Readies, starts and clears `stage` of the family whose messages start with `P`; the
    // error of the first refused step, or the clear's answer.
    template <class ReadyReq, class ReadyRes, class StartReq, class StartRes, class ClearReq, class ClearRes>
    Answer<ClearRes> Play(int stage) {
        ReadyReq ready;
        ready.set_stageno(stage);
        auto readied = Call<ReadyRes>(ready);
        if (readied.error) return {readied.error, {}, {}};
        StartReq start;
        start.set_stageno(stage);
        auto started = Call<StartRes>(start);
        if (started.error) return {started.error, {}, {}};
        ClearReq clear;
        clear.set_stageno(stage);
        clear.set_stageuid(started.res.stageuid());
        return Call<ClearRes>(clear);
    }
    Answer<Event::CartoonStageEvent_ClearStageRes> PlayCartoon(int stage) {
        using namespace Velmor::Event;
        return Play<CartoonStageEvent_ReadyStageReq, CartoonStageEvent_ReadyStageRes, CartoonStageEvent_StartStageReq,
                    CartoonStageEvent_StartStageRes, CartoonStageEvent_ClearStageReq, CartoonStageEvent_ClearStageRes>(
            stage);
    }
    Answer<Event::BirthdayStageEvent_ClearStageRes> PlayBirthday(int stage) {
        using namespace Velmor::Event;
        return Play<BirthdayStageEvent_ReadyStageReq, BirthdayStageEvent_ReadyStageRes,
                    BirthdayStageEvent_StartStageReq, BirthdayStageEvent_StartStageRes,
                    BirthdayStageEvent_ClearStageReq, BirthdayStageEvent_ClearStageRes>(stage);
    }
    Answer<Event::UniverseStageEvent_ClearStageRes> PlayUniverse(int stage) {
        using namespace Velmor::Event;
        return Play<UniverseStageEvent_ReadyStageReq, UniverseStageEvent_ReadyStageRes,
                    UniverseStageEvent_StartStageReq, UniverseStageEvent_StartStageRes,
                    UniverseStageEvent_ClearStageReq, UniverseStageEvent_ClearStageRes>(stage);
    }
    auto CartoonEnter() { return Call<Event::CartoonStageEvent_EnterRes>(Event::CartoonStageEvent_EnterReq()); }

    static constexpr const char* kKey = "series";
    std::filesystem::path dir;
    std::unique_ptr<local::GameServer> server;
    std::string token;
    int32_t seq = 0;
    int64_t now = kStart;
};

// Stars and clears come back in the enter answer; a three-star stage and stages past the first
// unstarred one are refused; the first clear pays its reward, a replay does not.
TEST_F(EventSeriesServerTest, CartoonKeepsStarsAndOpensUpToTheFirstUnstarredStage) {
    Start(Json::array({{{"type", "CARTOON_STAGE"}}}));
    EXPECT_EQ(PlayCartoon(2).error, Error::UNABLE_NOT_OPENED_STAGE);
    auto first = PlayCartoon(1);
    ASSERT_EQ(first.error, 0);
    EXPECT_EQ(first.res.rewardstarqty(), 3);
    EXPECT_EQ(first.res.reward().itemtype(), Enum::BELL_ITEM);
    EXPECT_EQ(first.Pushes<Item::BellInventorySyncPush>().size(), 1u);
    // Three stars: stage 1 is done and may not be played again.
    EXPECT_EQ(PlayCartoon(1).error, Error::UNABLE_NOT_OPENED_STAGE);

    auto enter = CartoonEnter();
    ASSERT_EQ(enter.error, 0);
    ASSERT_EQ(enter.res.stageinfos_size(), local::events::series::kCartoonStages);
    EXPECT_EQ(enter.res.stageinfos(0).starcnt(), 3);
    EXPECT_TRUE(enter.res.stageinfos(0).clear());
    EXPECT_EQ(enter.res.stageinfos(1).starcnt(), 0);
    EXPECT_FALSE(enter.res.isrewardedbonus());
    EXPECT_EQ(PlayCartoon(3).error, Error::UNABLE_NOT_OPENED_STAGE);
    EXPECT_EQ(PlayCartoon(2).error, 0);
}

// The bonus asks for three stars everywhere, and is granted once however often it is asked.
TEST_F(EventSeriesServerTest, CartoonBonusIsGrantedOnceAndOnlyWhenEveryStageHasThreeStars) {
    Start(Json::array({{{"type", "CARTOON_STAGE"}, {"bonusReward", {{"itemType", 100}, {"itemQty", 30}}}}}));
    auto early = Call<Event::CartoonStageEvent_BonusRewardRes>(Event::CartoonStageEvent_BonusRewardReq());
    EXPECT_EQ(early.error, Error::NOT_ENOUGH_COST_ITEM);
    for (int stage = 1; stage <= local::events::series::kCartoonStages; ++stage) ASSERT_EQ(PlayCartoon(stage).error, 0);

    auto bonus = Call<Event::CartoonStageEvent_BonusRewardRes>(Event::CartoonStageEvent_BonusRewardReq());
    ASSERT_EQ(bonus.error, 0);
    EXPECT_EQ(bonus.res.reward().itemqty(), 30);
    ASSERT_EQ(bonus.Pushes<Item::GemInventorySyncPush>().size(), 1u);
    const int gems = bonus.Pushes<Item::GemInventorySyncPush>()[0].gemqty();

    auto again = Call<Event::CartoonStageEvent_BonusRewardRes>(Event::CartoonStageEvent_BonusRewardReq());
    EXPECT_EQ(again.error, Error::ALREADY_REWARDED);
    EXPECT_TRUE(again.Pushes<Item::GemInventorySyncPush>().empty());
    EXPECT_TRUE(CartoonEnter().res.isrewardedbonus());
    EXPECT_GT(gems, 10);
}

// Birthday: up to one past the highest cleared, replays allowed; every clear adds its medals,
// and the bonus waits for the target and comes once.
TEST_F(EventSeriesServerTest, BirthdayOpensInOrderCountsMedalsAndPaysTheBonusOnce) {
    Start(Json::array({{{"type", "BIRTHDAY_STAGE"}, {"targetMedals", 6}}}));
    EXPECT_EQ(PlayBirthday(2).error, Error::UNABLE_NOT_OPENED_STAGE);
    ASSERT_EQ(PlayBirthday(1).error, 0);
    auto early = Call<Event::BirthdayStageEvent_BonusRewardRes>(Event::BirthdayStageEvent_BonusRewardReq());
    EXPECT_EQ(early.error, Error::NOT_ENOUGH_COST_ITEM);
    ASSERT_EQ(PlayBirthday(1).error, 0);  // a replay counts too
    EXPECT_EQ(PlayBirthday(3).error, Error::UNABLE_NOT_OPENED_STAGE);

    auto enter = Call<Event::BirthdayStageEvent_EnterRes>(Event::BirthdayStageEvent_EnterReq());
    ASSERT_EQ(enter.error, 0);
    EXPECT_EQ(enter.res.stageinfos_size(), local::events::series::kBirthdayStages);
    EXPECT_EQ(enter.res.pankoromedalqty(), 6);
    EXPECT_EQ(enter.res.targetpankoromedalqty(), 6);
    EXPECT_TRUE(enter.res.stageinfos(0).clear());
    EXPECT_FALSE(enter.res.stageinfos(1).clear());

    EXPECT_EQ(Call<Event::BirthdayStageEvent_BonusRewardRes>(Event::BirthdayStageEvent_BonusRewardReq()).error, 0);
    EXPECT_EQ(Call<Event::BirthdayStageEvent_BonusRewardRes>(Event::BirthdayStageEvent_BonusRewardReq()).error,
              Error::ALREADY_REWARDED);
    EXPECT_EQ(PlayBirthday(2).error, 0);
}

// Space: in order; the clear raises the cleared stage the enter answer reports.
TEST_F(EventSeriesServerTest, UniverseClearRaisesTheClearedStage) {
    Start(Json::array({{{"type", "UNIVERSE_STAGE"}}}));
    auto enter = Call<Event::UniverseStageEvent_EnterRes>(Event::UniverseStageEvent_EnterReq());
    ASSERT_EQ(enter.error, 0);
    EXPECT_EQ(enter.res.clearstageno(), 0);
    EXPECT_EQ(enter.res.laststageno(), 10);
    EXPECT_EQ(enter.res.stagereward_size(), 10);
    EXPECT_EQ(PlayUniverse(2).error, Error::UNABLE_NOT_OPENED_STAGE);
    ASSERT_EQ(PlayUniverse(1).error, 0);
    EXPECT_EQ(Call<Event::UniverseStageEvent_EnterRes>(Event::UniverseStageEvent_EnterReq()).res.clearstageno(), 1);
}

// The hub's reward waits for both events at their maximum counts, and comes once.
TEST_F(EventSeriesServerTest, TheHubRewardWaitsForBothEventsAndComesOnce) {
    Json clears = Json::object();
    for (int s = 1; s <= 9; ++s) clears[std::to_string(s)] = 1;
    Start(Json::array({{{"type", "CARTOON_STAGE_N_STAGE_CONTINUOUS_CLEAR"}},
                       {{"type", "CARTOON_STAGE"}},
                       {{"type", "STAGE_CONTINUOUS_CLEAR"}}}),
          {{"eventStages", {{"cartoon", {{"clears", clears}}}}}, {"continuousClear", {{"cleared", 4}}}});
    using Req = Event::CartoonStageNStageContinuousClearEvent_RewardReq;
    using Res = Event::CartoonStageNStageContinuousClearEvent_RewardRes;
    auto enter = Call<Event::CartoonStageNStageContinuousClearEvent_EnterRes>(
        Event::CartoonStageNStageContinuousClearEvent_EnterReq());
    ASSERT_EQ(enter.error, 0);
    EXPECT_EQ(enter.res.cartooncurstagecnt(), 9);
    EXPECT_EQ(enter.res.stagecontinuouscurstagecnt(), enter.res.stagecontinuousmaxstagecnt());
    EXPECT_GT(enter.res.cartoonperiod().startepochmills(), 0);
    EXPECT_EQ(Call<Res>(Req()).error, Error::NOT_ENOUGH_COST_ITEM);

    for (int stage = 1; stage <= 9; ++stage) ASSERT_EQ(PlayCartoon(stage).error, 0);
    ASSERT_EQ(PlayCartoon(10).error, 0);
    EXPECT_EQ(Call<Res>(Req()).error, 0);
    EXPECT_EQ(Call<Res>(Req()).error, Error::ALREADY_REWARDED);
}

// Tilvi: clears and the day's attendance pay buns; rewards are bought only in order, each once,
// its cost charged once; a short balance changes nothing.
TEST_F(EventSeriesServerTest, TilviSellsItsRewardsInOrderForTheBunsEarned) {
    Start(Json::array({{{"type", "TILVI_STAGE"},
                        {"stageBreads", {7, 9}},
                        {"attendance", {4}},
                        {"products",
                         {{{"productId", "a"}, {"itemType", 100}, {"itemQty", 5}, {"cost", 10}},
                          {{"productId", "b"}, {"itemType", 100}, {"itemQty", 6}, {"cost", 10}}}}}}));
    using namespace Velmor::Event;
    World::EnterWorldReq first;
    first.set_isfirstenterworld(true);
    auto town = Call<World::EnterWorldRes>(first);
    ASSERT_EQ(town.Pushes<TilviStageEvent_DailyStampAttendanceNotiPush>().size(), 1u);
    EXPECT_EQ(town.Pushes<TilviStageEvent_DailyStampAttendanceNotiPush>()[0].curdayseq(), 1);
    auto buy = [this](const char* id) {
        TilviStageEvent_RewardReq req;
        req.set_rewardproductid(id);
        return Call<TilviStageEvent_RewardRes>(req);
    };
    EXPECT_EQ(buy("a").error, Error::NOT_ENOUGH_COST_ITEM);  // 4 buns
    auto clear = Play<TilviStageEvent_ReadyStageReq, TilviStageEvent_ReadyStageRes, TilviStageEvent_StartStageReq,
                      TilviStageEvent_StartStageRes, TilviStageEvent_ClearStageReq, TilviStageEvent_ClearStageRes>(1);
    ASSERT_EQ(clear.error, 0);
    EXPECT_EQ(clear.res.melonbreadcnts(), 7);
    EXPECT_EQ(buy("b").error, Error::INVALID_PRODUCT);  // not the next
    auto bought = buy("a");
    ASSERT_EQ(bought.error, 0);
    EXPECT_EQ(bought.res.reward().itempack().itemqty(), 5);
    EXPECT_EQ(bought.Pushes<Item::GemInventorySyncPush>().size(), 1u);
    EXPECT_EQ(buy("a").error, Error::ALREADY_REWARDED);

    auto enter = Call<TilviStageEvent_EnterRes>(TilviStageEvent_EnterReq());
    ASSERT_EQ(enter.error, 0);
    EXPECT_EQ(enter.res.mymelonbreadcnt(), 1);
    EXPECT_EQ(enter.res.clearstageno(), 1);
    EXPECT_TRUE(enter.res.rewards(0).isrewarded());
    EXPECT_FALSE(enter.res.rewards(1).isrewarded());
    // The same day's second town entry brings no second board.
    EXPECT_TRUE(Call<World::EnterWorldRes>(first).Pushes<TilviStageEvent_DailyStampAttendanceNotiPush>().empty());
}

// Without its event nothing of a series answers.
TEST_F(EventSeriesServerTest, ASeriesWithoutItsEventRefusesEverything) {
    Start(Json::array());
    EXPECT_EQ(CartoonEnter().error, Error::EXPIRED_EVENT);
    EXPECT_EQ(Call<Event::BirthdayStageEvent_EnterRes>(Event::BirthdayStageEvent_EnterReq()).error,
              Error::EXPIRED_EVENT);
    EXPECT_EQ(PlayCartoon(1).error, Error::EXPIRED_EVENT);
    EXPECT_EQ(Call<Event::CartoonStageNStageContinuousClearEvent_RewardRes>(
                  Event::CartoonStageNStageContinuousClearEvent_RewardReq())
                  .error,
              Error::EXPIRED_EVENT);
}

// The unlocking rules on a record one can see.
TEST(EventSeriesRules, EachFamilyOpensItsOwnStages) {
    namespace series = local::events::series;
    using U = series::Unlock;
    Json record = {{"stage", 3},
                   {"stars", {{"1", 3}, {"2", 1}}},
                   {"clears", {{"1", 1}, {"2", 2}}},
                   {"restUntil", {{"4", kStart + 1000}}}};
    struct Case {
        U rule;
        int stage;
        bool playable;
    };
    const Case cases[] = {
        {U::Sequential, 3, true},      {U::Sequential, 4, false},      {U::FirstUnstarred, 1, false},
        {U::FirstUnstarred, 2, true},  {U::FirstUnstarred, 3, true},   {U::FirstUnstarred, 4, false},
        {U::UpToHighestNext, 3, true}, {U::UpToHighestNext, 4, false}, {U::AnyOpen, 10, true},
        {U::AnyOpen, 11, false},       {U::AnyUncleared, 2, false},    {U::AnyUncleared, 7, true},
        {U::AnyAwake, 4, false},       {U::AnyAwake, 5, true},         {U::Unbounded, 99, true},
        {U::Sequential, 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(series::Playable(record, c.rule, c.stage, 10, kStart), c.playable)
            << "rule " << static_cast<int>(c.rule) << " stage " << c.stage;
    // Once the rest is over the stage wakes.
    EXPECT_TRUE(series::Playable(record, U::AnyAwake, 4, 10, kStart + 1000));
    // Stars keep their best; claims are kept once.
    series::RecordStars(record, 2, 0);
    EXPECT_EQ(series::Stars(record, 2), 1);
    series::MarkClaimed(record, "bonus");
    series::MarkClaimed(record, "bonus");
    EXPECT_EQ(record["claimed"].size(), 1u);
    EXPECT_EQ(series::HighestCleared(record), 2);
}

}  // namespace

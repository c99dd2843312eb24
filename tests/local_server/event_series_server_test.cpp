// The stage-series events through the real server: each family unlocks its stages by its own
// rule, a clear writes the stars and clears the screens read back, a first clear pays its
// reward once, and every bonus is granted once and only when earned.

#include <gtest/gtest.h>

#include <filesystem>

#include "common/Error.pb.h"
#include "content/Auth.pb.h"
#include "content/Event.pb.h"
#include "content/Item.pb.h"
#include "content/World.pb.h"
#include "local/server/game_server.h"
#include "local/server/handler.h"
#include "local/server/handlers/event_rules.h"
#include "server_fixture.h"

using namespace Velmor;
using local::Json;

namespace {

constexpr int64_t kStart = 1'700'000'000'000;

using mabrel_test::Answer;

class EventSeriesServerTest : public mabrel_test::ServerFixture {
protected:
    EventSeriesServerTest() : ServerFixture(kKey) {}

    void Start(Json events, Json extra = Json::object()) {
        Json player = {{"stage", 30}, {"lastStage", 30}, {"moveCount", 20}, {"purse", {{"gem", 10}, {"hp", 20}}}};
        player.update(extra);
        OpenAndLogIn({{"player", player}, {"events", events}}, {.content = false});
    }

    // Readies, starts and clears `stage` of the family whose messages start with `P`, the play
    // reporting `happiness` (enough for three stars by default); the error of the first refused
    // step, or the clear's answer.
    static constexpr int kThreeStarHappiness = 500;
    template <class ReadyReq, class ReadyRes, class StartReq, class StartRes, class ClearReq, class ClearRes>
    Answer<ClearRes> Play(int stage, int happiness = kThreeStarHappiness) {
        Answer<ClearRes> refused;
        ReadyReq ready;
        ready.set_stageno(stage);
        auto readied = Call<ReadyRes>(ready);
        if (readied.error) {
            refused.error = readied.error;
            return refused;
        }
        StartReq start;
        start.set_stageno(stage);
        auto started = Call<StartRes>(start);
        if (started.error) {
            refused.error = started.error;
            return refused;
        }
        ClearReq clear;
        clear.set_stageno(stage);
        clear.set_stageuid(started.res.stageuid());
        (*clear.mutable_clearblockmap())["PANKORO"] = happiness;
        return Call<ClearRes>(clear);
    }
    Answer<Event::CartoonStageEvent_ClearStageRes> PlayCartoon(int stage, int happiness = kThreeStarHappiness) {
        using namespace Velmor::Event;
        return Play<CartoonStageEvent_ReadyStageReq, CartoonStageEvent_ReadyStageRes, CartoonStageEvent_StartStageReq,
                    CartoonStageEvent_StartStageRes, CartoonStageEvent_ClearStageReq, CartoonStageEvent_ClearStageRes>(
            stage, happiness);
    }
    Answer<Event::BirthdayStageEvent_ClearStageRes> PlayBirthday(int stage, int happiness = kThreeStarHappiness) {
        using namespace Velmor::Event;
        return Play<BirthdayStageEvent_ReadyStageReq, BirthdayStageEvent_ReadyStageRes,
                    BirthdayStageEvent_StartStageReq, BirthdayStageEvent_StartStageRes,
                    BirthdayStageEvent_ClearStageReq, BirthdayStageEvent_ClearStageRes>(stage, happiness);
    }
    Answer<Event::UniverseStageEvent_ClearStageRes> PlayUniverse(int stage) {
        using namespace Velmor::Event;
        return Play<UniverseStageEvent_ReadyStageReq, UniverseStageEvent_ReadyStageRes,
                    UniverseStageEvent_StartStageReq, UniverseStageEvent_StartStageRes,
                    UniverseStageEvent_ClearStageReq, UniverseStageEvent_ClearStageRes>(stage);
    }
    auto CartoonEnter() { return Call<Event::CartoonStageEvent_EnterRes>(Event::CartoonStageEvent_EnterReq()); }

    static constexpr const char* kKey = "series";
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

// A clear earns the stars its happiness reached against the terms its start answered, at least
// one: a stage short of three stars stays open for a better try, which keeps the best, and the
// bonus waits for three everywhere.
TEST_F(EventSeriesServerTest, CartoonStarsFollowTheHappinessOfThePlay) {
    Start(Json::array({{{"type", "CARTOON_STAGE"}}}));
    struct Case {
        int happiness, stars, kept;
    };
    // Stage 1's terms without content are 4, 28 and 55.
    for (const Case& c : {Case{0, 1, 1}, Case{30, 2, 2}, Case{10, 1, 2}, Case{55, 3, 3}}) {
        auto played = PlayCartoon(1, c.happiness);
        ASSERT_EQ(played.error, 0) << c.happiness;
        EXPECT_EQ(played.res.rewardstarqty(), c.stars) << c.happiness;
        EXPECT_EQ(CartoonEnter().res.stageinfos(0).starcnt(), c.kept) << c.happiness;
    }
    EXPECT_EQ(PlayCartoon(1).error, Error::UNABLE_NOT_OPENED_STAGE);
    // A report past what the play could make earns no more than three.
    EXPECT_EQ(PlayCartoon(2, 1 << 30).res.rewardstarqty(), 3);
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

// Birthday: up to one past the highest cleared, replays allowed; every clear adds its stars to
// the count, and the bonus waits for the target and comes once.
TEST_F(EventSeriesServerTest, BirthdayOpensInOrderCountsStarsAndPaysTheBonusOnce) {
    Start(Json::array({{{"type", "BIRTHDAY_STAGE"}, {"targetMedals", 7}}}));
    EXPECT_EQ(PlayBirthday(2).error, Error::UNABLE_NOT_OPENED_STAGE);
    auto first = PlayBirthday(1);
    ASSERT_EQ(first.error, 0);
    // The clear's medals travel in their own count, not again in the list of event rewards,
    // where the clear screen would show them twice. The first clear pays the event's rewards
    // the event screen shows, and lists them.
    EXPECT_EQ(first.res.rewardpankoromedalqty(), 2);
    ASSERT_EQ(first.res.rewards_size(), 3);
    EXPECT_EQ(first.res.rewards(0).itemtype(), Enum::GEM_ITEM);
    EXPECT_EQ(first.res.rewards(1).itemtype(), Enum::BELL_ITEM);
    EXPECT_EQ(first.res.rewards(2).itemtype(), Enum::HP_ITEM);
    const Json paid = State()["purse"];
    EXPECT_EQ(paid.value("gem", 0), 10 + 10);
    EXPECT_EQ(paid.value("bell", 0), 500);
    auto early = Call<Event::BirthdayStageEvent_BonusRewardRes>(Event::BirthdayStageEvent_BonusRewardReq());
    EXPECT_EQ(early.error, Error::NOT_ENOUGH_COST_ITEM);
    // A replay counts its stars too, but pays nothing again.
    auto replay = PlayBirthday(1);
    ASSERT_EQ(replay.error, 0);
    EXPECT_EQ(replay.res.rewards_size(), 0);
    EXPECT_EQ(State()["purse"].value("gem", 0), paid.value("gem", 0));
    EXPECT_EQ(State()["purse"].value("bell", 0), paid.value("bell", 0));
    ASSERT_EQ(PlayBirthday(1, 0).error, 0);  // a one-star clear adds one
    EXPECT_EQ(PlayBirthday(3).error, Error::UNABLE_NOT_OPENED_STAGE);

    auto enter = Call<Event::BirthdayStageEvent_EnterRes>(Event::BirthdayStageEvent_EnterReq());
    ASSERT_EQ(enter.error, 0);
    EXPECT_EQ(enter.res.stageinfos_size(), local::events::series::kBirthdayStages);
    EXPECT_EQ(enter.res.pankoromedalqty(), 7);
    EXPECT_EQ(enter.res.targetpankoromedalqty(), 7);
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

// Tilvi's attendance card: one board a day stamps the next of its seven days and pays its buns;
// once the seventh is stamped no board comes again, for it would stamp a day that pays nothing.
TEST_F(EventSeriesServerTest, TilviAttendanceStampsSevenDaysThenStops) {
    Start(Json::array({{{"type", "TILVI_STAGE"}, {"attendance", {1, 2, 3, 4, 5, 6, 7}}}}));
    using namespace Velmor::Event;
    World::EnterWorldReq first;
    first.set_isfirstenterworld(true);
    constexpr int64_t kDay = 86'400'000;
    for (int day = 1; day <= 7; ++day) {
        auto boards = Call<World::EnterWorldRes>(first).Pushes<TilviStageEvent_DailyStampAttendanceNotiPush>();
        ASSERT_EQ(boards.size(), 1u) << day;
        EXPECT_EQ(boards[0].curdayseq(), day);
        now += kDay;
    }
    for (int more = 0; more < 2; ++more) {
        EXPECT_TRUE(Call<World::EnterWorldRes>(first).Pushes<TilviStageEvent_DailyStampAttendanceNotiPush>().empty());
        now += kDay;
    }
    auto enter = Call<TilviStageEvent_EnterRes>(TilviStageEvent_EnterReq());
    ASSERT_EQ(enter.error, 0);
    EXPECT_EQ(enter.res.mymelonbreadcnt(), 1 + 2 + 3 + 4 + 5 + 6 + 7);
}

// The cartoon introduction: every town entry while it runs brings its notice, the first and the
// return from a stage alike, and the enter answer names its page.
TEST_F(EventSeriesServerTest, TheCartoonIntroductionIsAnnouncedAtEveryTownEntry) {
    Start(Json::array({{{"type", "INTRODUCE_CARTOON"}, {"url", "https://example.org/intro"}}}));
    using Notice = Event::IntroduceCartoonEvent_NotiPush;
    World::EnterWorldReq first;
    first.set_isfirstenterworld(true);
    EXPECT_EQ(Call<World::EnterWorldRes>(first).Pushes<Notice>().size(), 1u);
    EXPECT_EQ(Call<World::EnterWorldRes>(World::EnterWorldReq()).Pushes<Notice>().size(), 1u);
    auto page = Call<Event::IntroduceCartoonEvent_EnterRes>(Event::IntroduceCartoonEvent_EnterReq());
    ASSERT_EQ(page.error, 0);
    EXPECT_EQ(page.res.imgurl(), "https://example.org/intro");
}

// Without its event nothing of a series answers.
TEST_F(EventSeriesServerTest, ASeriesWithoutItsEventRefusesEverything) {
    Start(Json::array());
    World::EnterWorldReq first;
    first.set_isfirstenterworld(true);
    EXPECT_TRUE(Call<World::EnterWorldRes>(first).Pushes<Event::IntroduceCartoonEvent_NotiPush>().empty());
    EXPECT_EQ(Call<Event::IntroduceCartoonEvent_EnterRes>(Event::IntroduceCartoonEvent_EnterReq()).error,
              Error::EXPIRED_EVENT);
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
        {U::AnyAwake, 4, false},       {U::AnyAwake, 5, true},         {U::Unbounded, 3, true},
        {U::Unbounded, 4, false},      {U::Sequential, 0, false},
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

// ---- the board and collection events -------------------------------------------------------

// Readies, starts and clears a stage of the family whose messages start with P.
#define MABREL_PLAY(P)                                                                        \
    (this->Play<Event::P##_ReadyStageReq, Event::P##_ReadyStageRes, Event::P##_StartStageReq, \
                Event::P##_StartStageRes, Event::P##_ClearStageReq, Event::P##_ClearStageRes>)

// A cleared stage rests and is refused until it wakes; the fifth clear completes a set, which
// opens one step, announced once; each step is paid once and none before its set.
TEST_F(EventSeriesServerTest, GroupStagesRestAndEachSetOpensOneStepPaidOnce) {
    Start(Json::array({{{"type", "GROUP_STAGE_CLEAR"}, {"restMillis", 60'000}}}));
    using namespace Velmor::Event;
    auto reward = [&](int seq) {
        GroupStageClearEvent_RewardReq req;
        req.set_seq(seq);
        return Call<GroupStageClearEvent_RewardRes>(req);
    };
    ASSERT_EQ(MABREL_PLAY(GroupStageClearEvent)(3).error, 0);
    EXPECT_EQ(MABREL_PLAY(GroupStageClearEvent)(3).error, Error::UNABLE_NOT_OPENED_STAGE);
    auto resting = Call<GroupStageClearEvent_EnterRes>(GroupStageClearEvent_EnterReq());
    EXPECT_EQ(resting.res.stageinfos(2).remainmillis(), 60'000);
    EXPECT_EQ(resting.res.stageinfos(0).remainmillis(), 0);
    EXPECT_EQ(reward(1).error, Error::NOT_ENOUGH_COST_ITEM);
    for (int stage : {5, 1, 4, 2}) ASSERT_EQ(MABREL_PLAY(GroupStageClearEvent)(stage).error, 0) << stage;

    auto done = Call<GroupStageClearEvent_EnterRes>(GroupStageClearEvent_EnterReq());
    EXPECT_EQ(done.res.currewardseq(), 2);
    EXPECT_TRUE(done.res.existnewreward());
    EXPECT_FALSE(Call<GroupStageClearEvent_EnterRes>(GroupStageClearEvent_EnterReq()).res.existnewreward());
    EXPECT_EQ(reward(2).error, Error::NOT_ENOUGH_COST_ITEM);
    auto first = reward(1);
    ASSERT_EQ(first.error, 0);
    EXPECT_EQ(first.res.seq(), 1);
    EXPECT_EQ(reward(1).error, Error::ALREADY_REWARDED);
    EXPECT_TRUE(Call<GroupStageClearEvent_EnterRes>(GroupStageClearEvent_EnterReq()).res.rewardinfos(0).isrewarded());
    for (int seq : {0, 8, -1}) EXPECT_EQ(reward(seq).error, Error::NOT_ENOUGH_COST_ITEM) << seq;
    now += 60'000;
    EXPECT_EQ(MABREL_PLAY(GroupStageClearEvent)(3).error, 0);
}

// Any uncleared tile plays by its number; a line's reward is paid once and not before the line;
// the board's last reward moves on to the next board, whose tiles start uncleared.
TEST_F(EventSeriesServerTest, BingoPaysEachLineOnceAndMovesToTheNextBoard) {
    // A heart a play, for a whole board.
    Start(Json::array({{{"type", "BINGO"}, {"moreThanStageNo", 20}}}), {{"purse", {{"gem", 10}, {"hp", 40}}}});
    using namespace Velmor::Event;
    auto claim = [&](int seq) {
        BingoEvent_RewardReq req;
        req.set_seq(seq);
        return Call<BingoEvent_RewardRes>(req);
    };
    EXPECT_EQ(claim(1).error, Error::NOT_ENOUGH_COST_ITEM);
    for (int cell : {11, 12, 14, 15, 13}) ASSERT_EQ(MABREL_PLAY(BingoEvent)(cell).error, 0) << cell;
    EXPECT_EQ(MABREL_PLAY(BingoEvent)(13).error, Error::UNABLE_NOT_OPENED_STAGE);
    EXPECT_EQ(MABREL_PLAY(BingoEvent)(26).error, Error::UNABLE_NOT_OPENED_STAGE);
    auto enter = Call<BingoEvent_EnterRes>(BingoEvent_EnterReq());
    EXPECT_EQ(enter.res.morethanstageno(), 20);
    EXPECT_EQ(enter.res.boardsetno(), 1);
    EXPECT_TRUE(enter.res.board(12).clear());
    EXPECT_EQ(claim(2).error, Error::NOT_ENOUGH_COST_ITEM);
    auto first = claim(1);
    ASSERT_EQ(first.error, 0);
    EXPECT_FALSE(first.res.reset());
    auto again = claim(1);
    EXPECT_EQ(again.error, Error::ALREADY_REWARDED);
    EXPECT_TRUE(again.Pushes<BingoEvent_RewardNotiPush>().empty());
    EXPECT_EQ(Call<BingoEvent_EnterRes>(BingoEvent_EnterReq()).res.rewardedseqs_size(), 1);

    for (int cell = 1; cell <= 25; ++cell)
        if (cell < 11 || cell > 15) ASSERT_EQ(MABREL_PLAY(BingoEvent)(cell).error, 0) << cell;
    for (int seq = 2; seq <= 11; ++seq) ASSERT_FALSE(claim(seq).res.reset()) << seq;
    auto last = claim(12);
    ASSERT_EQ(last.error, 0);
    EXPECT_TRUE(last.res.reset());
    EXPECT_EQ(last.Pushes<BingoEvent_RewardNotiPush>().size(), 1u);
    auto second = Call<BingoEvent_EnterRes>(BingoEvent_EnterReq());
    EXPECT_EQ(second.res.boardsetno(), 2);
    EXPECT_EQ(second.res.rewardedseqs_size(), 0);
    EXPECT_FALSE(second.res.board(0).clear());
    EXPECT_EQ(claim(1).error, Error::NOT_ENOUGH_COST_ITEM);
    EXPECT_EQ(MABREL_PLAY(BingoEvent)(1).error, 0);
}

// A clear gathers its stage's kind; an exchange spends one of each kind asked and stops at the
// event's maximum.
TEST_F(EventSeriesServerTest, SecretToolsAndDessertSetsAreExchangedForWhatWasGathered) {
    Start(Json::array(
        {{{"type", "FIND_SECRET_TOOL"}, {"missions", Json::array({Json::array({2, 5})})}, {"maxRewardCnt", 1}},
         {{"type", "COLLECT_MATERIALS_N_CREATE_SET"}, {"maxRewardCnt", 1}}}));
    using namespace Velmor::Event;
    auto exchange = [&] { return Call<FindSecretToolEvent_RewardRes>(FindSecretToolEvent_RewardReq()); };
    ASSERT_EQ(MABREL_PLAY(FindSecretToolEvent)(5).res.secrettooltype(), FindSecretToolEvent::SECRET_TOOL_5);
    EXPECT_EQ(exchange().error, Error::NOT_ENOUGH_COST_ITEM);
    ASSERT_EQ(MABREL_PLAY(FindSecretToolEvent)(2).error, 0);
    ASSERT_EQ(MABREL_PLAY(FindSecretToolEvent)(2).error, 0);
    FindSecretToolEvent_ReadyStageReq ready;
    ready.set_stageno(7);
    EXPECT_EQ(Call<FindSecretToolEvent_ReadyStageRes>(ready).res.secrettooltype(), FindSecretToolEvent::SECRET_TOOL_7);
    EXPECT_EQ(exchange().error, 0);
    EXPECT_EQ(exchange().error, Error::ALREADY_REWARDED);
    // With every exchange made the hunt is complete: its stages are refused, and nothing is
    // gathered, however the client asks.
    EXPECT_EQ(Call<FindSecretToolEvent_ReadyStageRes>(ready).error, Error::EXPIRED_EVENT);
    FindSecretToolEvent_StartStageReq late;
    late.set_stageno(2);
    auto refused = Call<FindSecretToolEvent_StartStageRes>(late);
    EXPECT_EQ(refused.error, Error::EXPIRED_EVENT);
    EXPECT_EQ(refused.res.stageuid(), 0);
    EXPECT_EQ(MABREL_PLAY(FindSecretToolEvent)(2).error, Error::EXPIRED_EVENT);
    auto tools = Call<FindSecretToolEvent_EnterRes>(FindSecretToolEvent_EnterReq());
    EXPECT_EQ(tools.res.secrettools(1).count(), 1);
    EXPECT_EQ(tools.res.secrettools(4).count(), 0);
    EXPECT_EQ(tools.res.currewardcnt(), 1);

    auto bake = [&] {
        return Call<CollectMaterialsNCreateSetEvent_RewardRes>(CollectMaterialsNCreateSetEvent_RewardReq());
    };
    // The ready, start and clear replies of both name what the stage yields.
    CollectMaterialsNCreateSetEvent_StartStageReq start;
    start.set_stageno(3);
    EXPECT_EQ(Call<CollectMaterialsNCreateSetEvent_StartStageRes>(start).res.materialtype(),
              CollectMaterialsNCreateSetEvent::MATERIAL_3);
    for (int m = 1; m <= 7; ++m) ASSERT_EQ(MABREL_PLAY(CollectMaterialsNCreateSetEvent)(m).res.materialtype(), m) << m;
    EXPECT_EQ(bake().error, Error::NOT_ENOUGH_COST_ITEM);
    ASSERT_EQ(MABREL_PLAY(CollectMaterialsNCreateSetEvent)(8).error, 0);
    EXPECT_EQ(bake().error, 0);
    EXPECT_EQ(bake().error, Error::ALREADY_REWARDED);
    auto dessert = Call<CollectMaterialsNCreateSetEvent_EnterRes>(CollectMaterialsNCreateSetEvent_EnterReq());
    EXPECT_EQ(dessert.res.materials(7).count(), 0);
    EXPECT_EQ(dessert.res.currewardcnt(), 1);
}

// A mission that names one kind twice asks two of it: one held is refused and spends nothing,
// two held are both spent, and no count goes below zero.
TEST_F(EventSeriesServerTest, SecretToolMissionNamingAKindTwiceSpendsTwo) {
    Start(Json::array(
        {{{"type", "FIND_SECRET_TOOL"}, {"missions", Json::array({Json::array({3, 3, 6})})}, {"maxRewardCnt", 2}}}));
    using namespace Velmor::Event;
    auto exchange = [&] { return Call<FindSecretToolEvent_RewardRes>(FindSecretToolEvent_RewardReq()); };
    auto held = [&](int kind) {
        return Call<FindSecretToolEvent_EnterRes>(FindSecretToolEvent_EnterReq()).res.secrettools(kind - 1).count();
    };
    ASSERT_EQ(MABREL_PLAY(FindSecretToolEvent)(3).error, 0);
    ASSERT_EQ(MABREL_PLAY(FindSecretToolEvent)(6).error, 0);
    EXPECT_EQ(exchange().error, Error::NOT_ENOUGH_COST_ITEM);
    EXPECT_EQ(held(3), 1);
    EXPECT_EQ(held(6), 1);
    ASSERT_EQ(MABREL_PLAY(FindSecretToolEvent)(3).error, 0);
    EXPECT_EQ(exchange().error, 0);
    EXPECT_EQ(held(3), 0);
    EXPECT_EQ(held(6), 0);
    EXPECT_EQ(exchange().error, Error::NOT_ENOUGH_COST_ITEM);
    EXPECT_EQ(held(3), 0);
}

// The crown ranks the player among its rivals with a profile for every row, still answers in
// its claim phase, and pays both rewards once, only after the play period.
TEST_F(EventSeriesServerTest, CrownRanksEveryRowAndPaysOnceAfterItsEnd) {
    Start(Json::array({{{"type", "BATTLE_FOR_CLOUD_KINGDOM_CROWN"}, {"endMillis", kStart + 100'000}}}));
    using namespace Velmor::Event;
    // The server picks the crown's stage: only the clear names it back.
    auto play = [&] {
        if (int e = Call<BattleForCloudKingdomCrownEvent_ReadyStageRes>(BattleForCloudKingdomCrownEvent_ReadyStageReq())
                        .error)
            return e;
        auto started =
            Call<BattleForCloudKingdomCrownEvent_StartStageRes>(BattleForCloudKingdomCrownEvent_StartStageReq());
        if (started.error) return started.error;
        BattleForCloudKingdomCrownEvent_ClearStageReq clear;
        clear.set_stageno(started.res.stageno());
        clear.set_stageuid(started.res.stageuid());
        return Call<BattleForCloudKingdomCrownEvent_ClearStageRes>(clear).error;
    };
    for (int i = 0; i < 2; ++i) ASSERT_EQ(play(), 0);
    auto claim = [&] {
        return Call<BattleForCloudKingdomCrownEvent_RewardRes>(BattleForCloudKingdomCrownEvent_RewardReq());
    };
    EXPECT_EQ(claim().error, Error::NOT_ENOUGH_COST_ITEM);
    auto enter = Call<BattleForCloudKingdomCrownEvent_EnterRes>(BattleForCloudKingdomCrownEvent_EnterReq());
    ASSERT_EQ(enter.error, 0);
    EXPECT_EQ(enter.res.leaderboard_size(), enter.res.profiles_size());
    for (const auto& row : enter.res.leaderboard()) {
        bool found = false;
        for (const auto& p : enter.res.profiles()) {
            if (p.userkey() != row.userkey()) continue;
            found = true;
            // A rival's row shows a badge of its own, not the empty one.
            if (row.userkey() != enter.res.myranking().userkey()) EXPECT_GT(p.badgeid(), 0) << row.userkey();
        }
        EXPECT_TRUE(found) << row.userkey();
    }
    EXPECT_EQ(enter.res.myranking().score(), 2);
    EXPECT_EQ(enter.res.myranking().ranking(), 5);  // under the four rivals' 40, 24, 12 and 5

    now = kStart + 200'000;
    auto after = Call<BattleForCloudKingdomCrownEvent_EnterRes>(BattleForCloudKingdomCrownEvent_EnterReq());
    ASSERT_EQ(after.error, 0);
    EXPECT_EQ(after.res.period().remainmills(), 0);
    EXPECT_EQ(play(), Error::EXPIRED_EVENT);
    auto paid = claim();
    ASSERT_EQ(paid.error, 0);
    EXPECT_EQ(paid.res.rankingreward().itemtype(), Enum::GEM_ITEM);
    EXPECT_EQ(claim().error, Error::ALREADY_REWARDED);
    EXPECT_TRUE(
        Call<BattleForCloudKingdomCrownEvent_EnterRes>(BattleForCloudKingdomCrownEvent_EnterReq()).res.rewarded());
    now = kStart + 100'000 + 4LL * 24 * 3600 * 1000;
    EXPECT_EQ(Call<BattleForCloudKingdomCrownEvent_EnterRes>(BattleForCloudKingdomCrownEvent_EnterReq()).error,
              Error::EXPIRED_EVENT);
}

// An event a scenario times from the player's first town entry opens and closes its stages
// with its screens: the cycle of a series, the continuous-clear ladder and the gift boxes
// all refuse before the start and after the end.
TEST_F(EventSeriesServerTest, ARelativeScheduleOpensAndClosesThePlaysWithTheScreens) {
    constexpr int64_t kMinute = 60'000;
    Start(Json::array({{{"type", "CARTOON_STAGE"}, {"endInMillis", kMinute}},
                       {{"type", "CONCEPT_STAGE"}, {"startInMillis", kMinute}},
                       {{"type", "STAGE_CONTINUOUS_CLEAR"}, {"endInMillis", kMinute}},
                       {{"type", "STAGE_GIFT_BOX"}, {"endInMillis", kMinute}},
                       {{"type", "BATTLE_FOR_CLOUD_KINGDOM_CROWN"}, {"startInMillis", kMinute}}}));
    World::EnterWorldReq first;
    first.set_isfirstenterworld(true);
    ASSERT_EQ(Call<World::EnterWorldRes>(first).error, 0);
    auto ladder = [this] {
        return Call<Event::StageContinuousClearEvent_ReadyStageRes>(Event::StageContinuousClearEvent_ReadyStageReq());
    };
    auto boxes = [this] {
        return Call<Event::StageGiftBoxEvent_GetRewardInfosRes>(Event::StageGiftBoxEvent_GetRewardInfosReq()).error;
    };
    EXPECT_EQ(PlayCartoon(1).error, 0);
    EXPECT_EQ(MABREL_PLAY(ConceptStageEvent)(1).error, Error::EXPIRED_EVENT);
    auto running = ladder();
    ASSERT_EQ(running.error, 0);
    EXPECT_EQ(running.res.period().remainmills(), kMinute);
    EXPECT_EQ(boxes(), 0);
    auto crown = [this] {
        return Call<Event::BattleForCloudKingdomCrownEvent_EnterRes>(Event::BattleForCloudKingdomCrownEvent_EnterReq())
            .error;
    };
    EXPECT_EQ(crown(), Error::EXPIRED_EVENT);

    now += 2 * kMinute;
    EXPECT_EQ(crown(), 0);
    EXPECT_EQ(CartoonEnter().error, Error::EXPIRED_EVENT);
    EXPECT_EQ(PlayCartoon(2).error, Error::EXPIRED_EVENT);
    EXPECT_EQ(MABREL_PLAY(ConceptStageEvent)(1).error, 0);
    EXPECT_EQ(ladder().error, Error::EXPIRED_EVENT);
    EXPECT_EQ(boxes(), Error::EXPIRED_EVENT);
}

// The crown's relative start holds back its screen and its stages alike.
TEST_F(EventSeriesServerTest, TheCrownOpensAtItsRelativeStart) {
    Start(Json::array({{{"type", "BATTLE_FOR_CLOUD_KINGDOM_CROWN"}, {"startInMillis", 60'000}}}));
    using namespace Velmor::Event;
    World::EnterWorldReq town;
    town.set_isfirstenterworld(true);
    ASSERT_EQ(Call<World::EnterWorldRes>(town).error, 0);
    auto enter = [&] {
        return Call<BattleForCloudKingdomCrownEvent_EnterRes>(BattleForCloudKingdomCrownEvent_EnterReq()).error;
    };
    auto ready = [&] {
        return Call<BattleForCloudKingdomCrownEvent_ReadyStageRes>(BattleForCloudKingdomCrownEvent_ReadyStageReq())
            .error;
    };
    EXPECT_EQ(enter(), Error::EXPIRED_EVENT);
    EXPECT_EQ(ready(), Error::EXPIRED_EVENT);
    now += 90'000;
    EXPECT_EQ(enter(), 0);
    EXPECT_EQ(ready(), 0);
}

// A Tilvi stage pays its buns at its first clear only: a replay of a cleared stage earns medals
// and no second helping of the currency that buys the rewards.
TEST_F(EventSeriesServerTest, TilviPaysAStagesBunsOnce) {
    Start(Json::array({{{"type", "TILVI_STAGE"}, {"stageBreads", {7, 9}}}}));
    auto first = MABREL_PLAY(TilviStageEvent)(1);
    ASSERT_EQ(first.error, 0);
    EXPECT_EQ(first.res.melonbreadcnts(), 7);
    auto replay = MABREL_PLAY(TilviStageEvent)(1);
    ASSERT_EQ(replay.error, 0);
    EXPECT_EQ(replay.res.melonbreadcnts(), 0);
    EXPECT_GT(replay.res.rewardpankoromedalqty(), 0);
    EXPECT_EQ(MABREL_PLAY(TilviStageEvent)(2).res.melonbreadcnts(), 9);
    EXPECT_EQ(Call<Event::TilviStageEvent_EnterRes>(Event::TilviStageEvent_EnterReq()).res.mymelonbreadcnt(), 16);
}

// The start of a cartoon or concept stage tells which reward the stage pays, while its first
// clear is still to come; the clear then pays that reward.
TEST_F(EventSeriesServerTest, AStartNamesTheRewardItsFirstClearPays) {
    Start(Json::array({{{"type", "CARTOON_STAGE"}}, {{"type", "CONCEPT_STAGE"}}}));
    using namespace Velmor::Event;
    CartoonStageEvent_StartStageReq cartoon;
    cartoon.set_stageno(1);
    auto started = Call<CartoonStageEvent_StartStageRes>(cartoon);
    ASSERT_EQ(started.error, 0);
    auto pushes = started.Pushes<CartoonStageEvent_StageRewardPush>();
    ASSERT_EQ(pushes.size(), 1u);
    ASSERT_TRUE(pushes[0].has_reward());
    CartoonStageEvent_ClearStageReq clear;
    clear.set_stageno(1);
    clear.set_stageuid(started.res.stageuid());
    auto cleared = Call<CartoonStageEvent_ClearStageRes>(clear);
    ASSERT_EQ(cleared.error, 0);
    EXPECT_EQ(cleared.res.reward().SerializeAsString(), pushes[0].reward().SerializeAsString());

    ConceptStageEvent_StartStageReq themedStart;
    themedStart.set_stageno(1);
    auto themed = Call<ConceptStageEvent_StartStageRes>(themedStart);
    ASSERT_EQ(themed.error, 0);
    ASSERT_EQ(themed.Pushes<ConceptStageEvent_StageRewardPush>().size(), 1u);
    EXPECT_EQ(themed.Pushes<ConceptStageEvent_StageRewardPush>()[0].reward().itemtype(), Enum::BELL_ITEM);
}

#undef MABREL_PLAY

}  // namespace

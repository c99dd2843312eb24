// The leaderboard events through the real server: the board's order among the scenario's
// friends with shared ranks, the stage credits and notices, the gift boost charged once, and the
// rank reward granted once only after the end: claimed for the gifts, handed over at login for
// the battle.

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <tuple>

#include "common/Error.pb.h"
#include "content/Auth.pb.h"
#include "content/Event.pb.h"
#include "content/Game.pb.h"
#include "content/Item.pb.h"
#include "content/World.pb.h"
#include "local/server/game_server.h"
#include "local/server/handler.h"
#include "server_fixture.h"

using namespace Velmor;
using local::Json;

namespace {

constexpr int64_t kStart = 1'700'000'000'000;
constexpr int64_t kHour = 3600 * 1000;

using mabrel_test::Reply;

class RankEventServerTest : public mabrel_test::ServerFixture {
protected:
    RankEventServerTest() : ServerFixture("rank") {}

    void Start(Json event, const char* type, Json stars = Json::object()) {
        event["type"] = type;
        Json friends = Json::array({{{"userKey", "f-ann"}, {"name", "Ann"}, {"stage", 30}},
                                    {{"userKey", "f-bo"}, {"name", "Bo"}, {"stage", 20}},
                                    {{"userKey", "f-cy"}, {"name", "Cy"}, {"stage", 10}}});
        Json player = {{"stage", 12}, {"lastStage", 40}, {"stars", stars}, {"purse", {{"gem", 40}, {"hp", 5}}}};
        OpenAndLogIn({{"player", player}, {"friends", friends}, {"events", Json::array({event})}}, {.content = false});
        // The first town entry anchors relative ends.
        firstEntry = EnterTown();
    }

    Reply EnterTown() {
        World::EnterWorldReq req;
        req.set_isfirstenterworld(true);
        return Call(req);
    }
    // Plays `stage` to its clear with these counts in its result.
    Reply Clear(int stage, const std::map<std::string, int>& counts) {
        Game::StartMainStageReq start;
        start.set_stageno(stage);
        auto started = Call(start).One<Game::StartMainStageRes>();
        Game::ClearMainStageReq clear;
        clear.set_stageno(stage);
        clear.set_stageuid(started.stageuid());
        for (auto& [k, v] : counts) (*clear.mutable_clearblockmap())[k] = v;
        return Call(clear);
    }
    // The gems after the reply: its last gem push.
    int Gems(const Reply& r) {
        auto all = r.Pushes<Item::GemInventorySyncPush>();
        return all.empty() ? -1 : all.back().gemqty();
    }

    Reply firstEntry;
};

// Highest first; equal counts share a rank and the next rank skips; the player stands before a
// friend of the same count; a player with no count is not listed, and every listed player has
// a profile.
TEST_F(RankEventServerTest, TheBoardRanksThePlayerAmongTheFriendsWithSharedRanks) {
    Start({{"scores", {{"f-ann", 50}, {"f-bo", 20}, {"f-cy", 0}}}}, "XMAS_GIFT_COLLECT");
    auto absent = Call(Event::XMasGiftCollectEvent_EnterReq()).One<Event::XMasGiftCollectEvent_EnterRes>();
    ASSERT_EQ(absent.leaderboard_size(), 2);
    EXPECT_EQ(absent.leaderboard(0).userkey(), "f-ann");

    auto cleared = Clear(12, {{"XMAS_BALL", 20}});
    ASSERT_EQ(cleared.error, 0);
    EXPECT_EQ(cleared.One<Event::XMasGiftCollectEvent_CollectedGiftNotiPush>().giftcnt(), 20);

    auto res = Call(Event::XMasGiftCollectEvent_EnterReq()).One<Event::XMasGiftCollectEvent_EnterRes>();
    ASSERT_EQ(res.leaderboard_size(), 3);
    std::vector<std::pair<int, int>> ranks;
    for (const auto& row : res.leaderboard()) ranks.emplace_back(row.ranking(), row.score());
    EXPECT_EQ(ranks, (std::vector<std::pair<int, int>>{{1, 50}, {2, 20}, {2, 20}}));
    EXPECT_NE(res.leaderboard(1).userkey(), "f-bo");
    EXPECT_EQ(res.leaderboard(2).userkey(), "f-bo");
    ASSERT_EQ(res.profiles_size(), 3);
    EXPECT_EQ(res.profiles(0).displayname(), "Ann");
    EXPECT_EQ(res.profiles(1).userkey(), res.leaderboard(1).userkey());
    EXPECT_GT(res.rankingrewardsinfo_size(), 0);
}

// The notices ride on the stage replies while the event runs; the boost is charged once and
// doubles the gifts; the rank reward waits for the end, is granted once, and the answer after
// says so.
TEST_F(RankEventServerTest, GiftRewardIsGrantedOnceAfterTheEnd) {
    Start({{"endInMillis", 2 * kHour},
           {"boostCostGem", 30},
           {"boostMillis", kHour},
           {"scores", {{"f-ann", 50}}},
           {"rankingRewards", Json::array({{{"from", 1}, {"to", 1}, {"itemType", 100}, {"itemQty", 9}},
                                           {{"from", 2}, {"to", 2}, {"itemType", 100}, {"itemQty", 5}},
                                           {{"from", 2}, {"to", 3}, {"itemType", 100}, {"itemQty", 1}}})}},
          "XMAS_GIFT_COLLECT");
    Game::ReadyMainStageReq ready;
    ready.set_stageno(12);
    EXPECT_EQ(Call(ready).Pushes<Event::XMasGiftCollectEvent_NotiPush>().size(), 1u);

    auto bought = Call(Event::XMasGiftCollectEvent_BoostReq());
    ASSERT_EQ(bought.error, 0);
    EXPECT_EQ(Gems(bought), 10);
    EXPECT_EQ(Call(Event::XMasGiftCollectEvent_BoostReq()).error, Error::ALREADY_OWNED);
    auto boosted = Clear(12, {{"XMAS_BALL", 4}}).One<Event::XMasGiftCollectEvent_CollectedGiftNotiPush>();
    EXPECT_EQ(boosted.giftcnt(), 8);
    EXPECT_TRUE(boosted.isboost());

    // Still running: the rank is not final.
    EXPECT_EQ(Call(Event::XMasGiftCollectEvent_RewardReq()).error, Error::EXPIRED_EVENT);

    // The lobby keeps the event's button while its reward can be claimed.
    auto listed = [this] {
        const auto icons = EnterTown().One<Event::EventIconSyncPush>();
        for (const auto& icon : icons.eventicons())
            if (icon.eventtype() == Enum::XMAS_GIFT_COLLECT) return true;
        return false;
    };
    now += 2 * kHour;
    EXPECT_TRUE(listed());
    EXPECT_EQ(Call(Event::XMasGiftCollectEvent_BoostReq()).error, Error::EXPIRED_EVENT);
    EXPECT_TRUE(Clear(12, {{"XMAS_BALL", 4}}).Pushes<Event::XMasGiftCollectEvent_CollectedGiftNotiPush>().empty());
    auto over = Call(Event::XMasGiftCollectEvent_EnterReq());
    ASSERT_EQ(over.error, 0);
    EXPECT_EQ(over.One<Event::XMasGiftCollectEvent_EnterRes>().period().remainmills(), 0);

    // Second place: the first range that holds rank 2.
    auto claimed = Call(Event::XMasGiftCollectEvent_RewardReq());
    ASSERT_EQ(claimed.error, 0);
    EXPECT_EQ(claimed.One<Event::XMasGiftCollectEvent_RewardRes>().reward().itemqty(), 5);
    EXPECT_EQ(Gems(claimed), 15);
    auto again = Call(Event::XMasGiftCollectEvent_RewardReq());
    EXPECT_EQ(again.error, Error::ALREADY_REWARDED);
    EXPECT_TRUE(again.Pushes<Item::GemInventorySyncPush>().empty());
    EXPECT_TRUE(Call(Event::XMasGiftCollectEvent_EnterReq()).One<Event::XMasGiftCollectEvent_EnterRes>().isrewarded());

    // A week after the end the event is gone.
    now += 8 * 24 * kHour;
    EXPECT_EQ(Call(Event::XMasGiftCollectEvent_EnterReq()).error, Error::EXPIRED_EVENT);
    EXPECT_FALSE(listed());
}

// The gifts of a failed stage count as those of a cleared one, once; a stage given up from the
// pause screen (its exit) counts none, as the pause note warns.
TEST_F(RankEventServerTest, FailedStagesKeepTheirGiftsAndGivenUpOnesLoseThem) {
    Start({{"endInMillis", kHour}, {"scores", Json::object()}}, "XMAS_GIFT_COLLECT");
    auto score = [this] {
        auto res = Call(Event::XMasGiftCollectEvent_EnterReq()).One<Event::XMasGiftCollectEvent_EnterRes>();
        for (const auto& row : res.leaderboard())
            if (row.userkey() != "f-ann" && row.userkey() != "f-bo" && row.userkey() != "f-cy") return row.score();
        return 0;
    };
    auto play = [this](auto end) {
        Game::StartMainStageReq start;
        start.set_stageno(12);
        end.set_stageno(12);
        end.set_stageuid(Call(start).One<Game::StartMainStageRes>().stageuid());
        (*end.mutable_clearblockmap())["XMAS_BALL"] = 7;
        return std::pair{Call(end), end};
    };

    auto [failed, fail] = play(Game::FailMainStageReq());
    ASSERT_EQ(failed.error, 0);
    EXPECT_EQ(failed.One<Event::XMasGiftCollectEvent_CollectedGiftNotiPush>().giftcnt(), 7);
    EXPECT_EQ(score(), 7);
    // The same report again matches no play and gives nothing.
    EXPECT_TRUE(Call(fail).Pushes<Event::XMasGiftCollectEvent_CollectedGiftNotiPush>().empty());
    EXPECT_EQ(score(), 7);

    auto [left, exit] = play(Game::ExitMainStageReq());
    ASSERT_EQ(left.error, 0);
    EXPECT_TRUE(left.Pushes<Event::XMasGiftCollectEvent_CollectedGiftNotiPush>().empty());
    EXPECT_EQ(score(), 7);
}

// A player who collected nothing earns nothing, however the ranges read.
TEST_F(RankEventServerTest, NoGiftsNoReward) {
    Start({{"endInMillis", kHour}, {"scores", Json::object()}}, "XMAS_GIFT_COLLECT");
    now += kHour;
    auto refused = Call(Event::XMasGiftCollectEvent_RewardReq());
    EXPECT_EQ(refused.error, Error::INVALID_PRODUCT);
    EXPECT_TRUE(refused.Pushes<Item::GemInventorySyncPush>().empty());
}

// The battle counts stripe and ribbon blocks of cleared stages from its first stage on; after
// the end the first login hands the rank reward over, once.
TEST_F(RankEventServerTest, BattleCountsFromItsStageAndHandsTheRewardOverOnce) {
    Start({{"endInMillis", kHour}, {"fromTargetStageNo", 10}, {"scores", {{"f-ann", 3}}}}, "SPECIAL_BLOCK_BATTLE");
    Game::ReadyMainStageReq ready;
    ready.set_stageno(5);
    EXPECT_EQ(Call(ready).One<Event::SpecialBlockBattleEvent_NotiPush>().fromtargetstageno(), 10);

    EXPECT_TRUE(Clear(5, {{"LINE", 9}}).Pushes<Event::SpecialBlockBattleEvent_CollectedCntNotiPush>().empty());
    auto counted = Clear(12, {{"LINE", 2}, {"TWINKLE", 3}, {"RAINBOW", 4}});
    EXPECT_EQ(counted.One<Event::SpecialBlockBattleEvent_CollectedCntNotiPush>().blockcnt(), 5);
    auto board = Call(Event::SpecialBlockBattleEvent_EnterReq()).One<Event::SpecialBlockBattleEvent_EnterRes>();
    ASSERT_GE(board.leaderboard_size(), 1);
    EXPECT_EQ(board.leaderboard(0).score(), 5);
    EXPECT_EQ(board.fromtargetstageno(), 10);

    EXPECT_TRUE(EnterTown().Pushes<Event::SpecialBlockBattleEvent_RewardPush>().empty());
    now += kHour;
    auto login = EnterTown();
    auto pushes = login.Pushes<Event::SpecialBlockBattleEvent_RewardPush>();
    ASSERT_EQ(pushes.size(), 1u);
    EXPECT_EQ(pushes[0].reward().itemqty(), 50);
    EXPECT_EQ(Gems(login), 90);
    EXPECT_TRUE(EnterTown().Pushes<Event::SpecialBlockBattleEvent_RewardPush>().empty());
    EXPECT_TRUE(
        Call(Event::SpecialBlockBattleEvent_EnterReq()).One<Event::SpecialBlockBattleEvent_EnterRes>().isrewarded());
}

// The tournament's board ranks by the stars won in the season; the season's welcome comes once to
// a player below three of them, and the clear that brings the third registers the player, told
// once. Stars from before the season and a replay's stars that beat no best do not count, and a
// new season starts again from none.
TEST_F(RankEventServerTest, TournamentWelcomesOnceAndRegistersWithTheThirdStar) {
    Start({{"scores", {{"f-ann", 2}, {"f-bo", 20}}}}, "STAR_TOURNAMENT", {{"1", 2}});
    EXPECT_EQ(firstEntry.Pushes<Event::StarTournamentEvent_PopupNotiPush>().size(), 1u);
    EXPECT_TRUE(EnterTown().Pushes<Event::StarTournamentEvent_PopupNotiPush>().empty());
    auto board = Call(Event::StarTournamentEvent_EnterReq()).One<Event::StarTournamentEvent_EnterRes>();
    EXPECT_FALSE(board.isregistered());
    ASSERT_EQ(board.leaderboard_size(), 2);  // not yet on the board

    auto third = Clear(2, {{"PANKORO", 1000000}});
    EXPECT_EQ(third.Pushes<Event::StarTournamentEvent_RegisterNotiPush>().size(), 1u);
    ASSERT_FALSE(third.Pushes<Event::StarTournamentEvent_NotiPush>().empty());
    EXPECT_EQ(third.Pushes<Event::StarTournamentEvent_NotiPush>().back().starcnt(), 3);
    EXPECT_TRUE(Clear(3, {{"PANKORO", 1000000}}).Pushes<Event::StarTournamentEvent_RegisterNotiPush>().empty());
    EXPECT_EQ(Clear(2, {{"PANKORO", 1000000}}).Pushes<Event::StarTournamentEvent_NotiPush>().back().starcnt(), 6);
    board = Call(Event::StarTournamentEvent_EnterReq()).One<Event::StarTournamentEvent_EnterRes>();
    EXPECT_TRUE(board.isregistered());
    ASSERT_EQ(board.leaderboard_size(), 3);
    EXPECT_EQ(board.leaderboard(0).userkey(), "f-bo");
    EXPECT_EQ(board.leaderboard(1).score(), 6);
    EXPECT_EQ(board.leaderboard(2).userkey(), "f-ann");

    now += kHour;
    server->GetScenario() =
        local::Scenario::FromJson({{"events", {{{"type", "STAR_TOURNAMENT"}, {"startMillis", now - 1}}}}});
    auto season = EnterTown();
    ASSERT_FALSE(season.Pushes<Event::StarTournamentEvent_NotiPush>().empty());
    EXPECT_EQ(season.Pushes<Event::StarTournamentEvent_NotiPush>().back().starcnt(), 0);
    EXPECT_EQ(season.Pushes<Event::StarTournamentEvent_PopupNotiPush>().size(), 1u);
}

// ---- the group rank match and the new-year lottery ---------------------------------------------

Json Tiers(std::initializer_list<std::array<int, 3>> rows) {
    Json out = Json::array();
    for (const auto& [from, to, qty] : rows)
        out.push_back({{"from", from}, {"to", to}, {"itemType", 100}, {"itemQty", qty}});
    return out;
}

// Places run 1 to n without repeats: the higher stage first, the player before a friend on the
// same stage, and a racer below the entry stage still listed. The reward waits for the end, is
// the last tier holding the place, and is granted once: the claim takes it, and neither a second
// claim nor the next login hands it over again.
TEST_F(RankEventServerTest, RacePlacesAreUniqueAndTheClaimIsGrantedOnce) {
    Start({{"endInMillis", 2 * kHour},
           {"rewardStageNo", 12},
           {"scores", {{"f-ann", 30}, {"f-bo", 12}, {"f-cy", 5}}},
           {"rankingRewards", Tiers({{1, 1, 9}, {1, 3, 4}, {2, 2, 7}})}},
          "STAGE_GROUP_RANK_MATCH");
    auto board = Call(Event::StageGroupRankMatchEvent_EnterReq()).One<Event::StageGroupRankMatchEvent_EnterRes>();
    std::vector<std::tuple<int, std::string, int>> rows;
    for (const auto& row : board.leaderboard()) rows.emplace_back(row.ranking(), row.userkey(), row.score());
    const std::string me = board.leaderboard(1).userkey();
    EXPECT_EQ(rows, (std::vector<std::tuple<int, std::string, int>>{
                        {1, "f-ann", 30}, {2, me, 12}, {3, "f-bo", 12}, {4, "f-cy", 5}}));
    EXPECT_NE(me, "f-bo");
    EXPECT_EQ(board.profiles_size(), 4);
    EXPECT_EQ(board.rewardstageno(), 12);
    EXPECT_EQ(board.rankingrewards_size(), 3);
    EXPECT_FALSE(board.isrewarded());

    // Still running: nothing to claim yet; a clear moves the player on.
    EXPECT_EQ(Call(Event::StageGroupRankMatchEvent_RewardReq()).error, Error::EXPIRED_EVENT);
    ASSERT_EQ(Clear(12, {}).error, 0);
    board = Call(Event::StageGroupRankMatchEvent_EnterReq()).One<Event::StageGroupRankMatchEvent_EnterRes>();
    EXPECT_EQ(board.leaderboard(1).score(), 13);

    now += 2 * kHour;
    auto claimed = Call(Event::StageGroupRankMatchEvent_RewardReq());
    ASSERT_EQ(claimed.error, 0);
    EXPECT_EQ(claimed.One<Event::StageGroupRankMatchEvent_RewardRes>().reward().itemqty(), 7);
    EXPECT_EQ(Gems(claimed), 47);
    auto again = Call(Event::StageGroupRankMatchEvent_RewardReq());
    EXPECT_EQ(again.error, Error::ALREADY_REWARDED);
    EXPECT_TRUE(again.Pushes<Item::GemInventorySyncPush>().empty());
    EXPECT_TRUE(EnterTown().Pushes<Event::StageGroupRankMatchEvent_RankingRewardPush>().empty());
    board = Call(Event::StageGroupRankMatchEvent_EnterReq()).One<Event::StageGroupRankMatchEvent_EnterRes>();
    EXPECT_TRUE(board.isrewarded());
    EXPECT_EQ(board.period().remainmills(), 0);
}

// An unclaimed reward comes with the first login after the end, once, and the claim after it is
// refused.
TEST_F(RankEventServerTest, RaceRewardComesOnceAtLogin) {
    Start({{"endInMillis", kHour}, {"rewardStageNo", 12}, {"rankingRewards", Tiers({{1, 10, 6}})}},
          "STAGE_GROUP_RANK_MATCH");
    EXPECT_TRUE(EnterTown().Pushes<Event::StageGroupRankMatchEvent_RankingRewardPush>().empty());
    now += kHour;
    auto login = EnterTown();
    auto pushes = login.Pushes<Event::StageGroupRankMatchEvent_RankingRewardPush>();
    ASSERT_EQ(pushes.size(), 1u);
    EXPECT_EQ(pushes[0].reward().itemqty(), 6);
    EXPECT_EQ(Gems(login), 46);
    EXPECT_TRUE(EnterTown().Pushes<Event::StageGroupRankMatchEvent_RankingRewardPush>().empty());
    EXPECT_EQ(Call(Event::StageGroupRankMatchEvent_RewardReq()).error, Error::ALREADY_REWARDED);
}

// A racer below the entry stage earns nothing, by login or by claim.
TEST_F(RankEventServerTest, RaceBelowTheEntryStageEarnsNothing) {
    Start({{"endInMillis", kHour}, {"rewardStageNo", 25}, {"rankingRewards", Tiers({{1, 10, 6}})}},
          "STAGE_GROUP_RANK_MATCH");
    now += kHour;
    EXPECT_TRUE(EnterTown().Pushes<Event::StageGroupRankMatchEvent_RankingRewardPush>().empty());
    auto claim = Call(Event::StageGroupRankMatchEvent_RewardReq());
    EXPECT_EQ(claim.error, Error::INVALID_PRODUCT);
    EXPECT_TRUE(claim.Pushes<Item::GemInventorySyncPush>().empty());
}

// A stage pays by its tries as counted at its starts (a stage cleared before pays the re-clear
// amount), up to the most points held. A draw is refused when its lottery is sold out, the
// points are short or the lottery is not offered; a granted draw spends the price once. After
// the period every request is refused as expired.
TEST_F(RankEventServerTest, LotteryPaysByTryAndDrawsWithinPriceAndLimit) {
    Start({{"endInMillis", 2 * kHour},
           {"firstTryClearPoint", 100},
           {"secondTryClearPoint", 60},
           {"after3TriesClearPoint", 30},
           {"reclearPoint", 10},
           {"maxPoint", 250},
           {"lotteries", Json::array({{{"type", "GOLD_LOTTERY"},
                                       {"pointPrice", 150},
                                       {"maxPurchaseCnt", 1},
                                       {"rewards", Json::array({{{"itemType", 100}, {"itemQty", 3}}})}},
                                      {{"type", 10},
                                       {"pointPrice", 50},
                                       {"maxPurchaseCnt", 5},
                                       {"rewards", Json::array({{{"itemType", 100}, {"itemQty", 1}}})}}})}},
          "NEW_YEAR_LOTTERY");
    using L = Event::NewYearLotteryEvent;
    Game::StartMainStageReq start;
    start.set_stageno(12);
    auto started = Call(start);
    EXPECT_EQ(started.One<Event::NewYearLotteryEvent_StartPush>().point(), 100);
    Game::FailMainStageReq fail;
    fail.set_stageno(12);
    fail.set_stageuid(started.One<Game::StartMainStageRes>().stageuid());
    EXPECT_TRUE(Call(fail).Pushes<Event::NewYearLotteryEvent_ClearPush>().empty());
    const struct {
        int stage, paid;
    } clears[] = {{12, 60}, {5, 10}, {13, 100}, {14, 80}};  // the second try, a re-clear, a first try, the cap
    for (const auto& c : clears) {
        auto reply = Clear(c.stage, {});
        EXPECT_EQ(reply.One<Event::NewYearLotteryEvent_ClearPush>().point(), c.paid) << "stage " << c.stage;
    }

    auto lottery = Call(Event::NewYearLotteryEvent_EnterReq()).One<Event::NewYearLotteryEvent_EnterRes>();
    EXPECT_EQ(lottery.curpoint(), 250);
    ASSERT_EQ(lottery.lotterys_size(), 2);
    EXPECT_EQ(lottery.lotterys(0).lotterytype(), L::GOLD_LOTTERY);
    EXPECT_EQ(lottery.lotterys(1).lotterytype(), L::BRONZE_LOTTERY);

    auto draw = [this](L::LotteryType type) {
        Event::NewYearLotteryEvent_ExchangeReq req;
        req.set_lottertype(type);
        return Call(req);
    };
    auto gold = draw(L::GOLD_LOTTERY);
    ASSERT_EQ(gold.error, 0);
    EXPECT_EQ(gold.One<Event::NewYearLotteryEvent_ExchangeRes>().reward().itemqty(), 3);
    EXPECT_EQ(Gems(gold), 43);
    EXPECT_EQ(draw(L::GOLD_LOTTERY).error, Error::ALREADY_REWARDED);
    EXPECT_EQ(draw(L::BRONZE_LOTTERY).error, 0);
    EXPECT_EQ(draw(L::BRONZE_LOTTERY).error, 0);
    auto short_ = draw(L::BRONZE_LOTTERY);
    EXPECT_EQ(short_.error, Error::NOT_ENOUGH_COST_ITEM);
    EXPECT_TRUE(short_.Pushes<Item::GemInventorySyncPush>().empty());
    EXPECT_EQ(draw(L::SILVER_LOTTERY).error, Error::INVALID_PRODUCT);
    lottery = Call(Event::NewYearLotteryEvent_EnterReq()).One<Event::NewYearLotteryEvent_EnterRes>();
    EXPECT_EQ(lottery.curpoint(), 0);
    EXPECT_EQ(lottery.lotterys(0).curpurchasecnt(), 1);
    EXPECT_EQ(lottery.lotterys(1).curpurchasecnt(), 2);

    now += 2 * kHour;
    EXPECT_EQ(Call(Event::NewYearLotteryEvent_EnterReq()).error, Error::EXPIRED_EVENT);
    EXPECT_EQ(draw(L::BRONZE_LOTTERY).error, Error::EXPIRED_EVENT);
    Game::ReadyMainStageReq ready;
    ready.set_stageno(15);
    EXPECT_TRUE(Call(ready).Pushes<Event::NewYearLotteryEvent_NotiPush>().empty());
}

}  // namespace

namespace {

// The sunrise race: finishers first by their finishing places, then by how far each has come
// (the player before a friend as far); each stage of the run pays once, in order; the last one
// finishes with the next free place, whose reward comes once at the first login after the end.
TEST_F(RankEventServerTest, TheRaceRanksFinishersFirstAndPaysEachStageAndPlaceOnce) {
    Start(
        {{"stageCount", 3}, {"endMillis", kStart + 2 * kHour}, {"scores", {{"f-ann", 14}, {"f-bo", 13}, {"f-cy", 0}}}},
        "RAZORIV");
    auto res = Call(Event::RazorivEvent_EnterReq()).One<Event::RazorivEvent_EnterRes>();
    ASSERT_EQ(res.stageinfos_size(), 3);
    EXPECT_EQ(res.stageinfos(0).stageno(), 12);
    EXPECT_EQ(res.stageinfos(2).stageno(), 14);
    EXPECT_FALSE(res.stageinfos(0).clear());
    EXPECT_EQ(res.usercntpergroup(), 4);
    auto order = [](const Event::RazorivEvent_EnterRes& r) {
        std::vector<std::tuple<std::string, int, int>> out;
        for (const auto& row : r.leaderboard()) out.emplace_back(row.userkey(), row.ranking(), row.score());
        return out;
    };
    using Row = std::tuple<std::string, int, int>;
    EXPECT_EQ(order(res), (std::vector<Row>{{"f-ann", 1, 14}, {"f-bo", 2, 13}, {"rank", 3, 0}, {"f-cy", 3, 0}}));
    EXPECT_EQ(res.profiles_size(), 4);

    Game::StartMainStageReq start;
    start.set_stageno(12);
    auto notice = Call(start).One<Event::RazorivEvent_StageRewardNotiPush>();
    EXPECT_EQ(notice.stageno(), 12);
    auto first = Clear(12, {});
    EXPECT_EQ(first.Pushes<Event::RazorivEvent_StageRewardPush>().size(), 1u);
    EXPECT_EQ(first.One<Event::RazorivEvent_NextStageRewardNotiPush>().clearstageno(), 13);
    // A stage of the run played again pays nothing more.
    EXPECT_TRUE(Clear(12, {}).Pushes<Event::RazorivEvent_StageRewardPush>().empty());
    EXPECT_EQ(Clear(13, {}).Pushes<Event::RazorivEvent_StageRewardPush>().size(), 1u);
    EXPECT_EQ(Clear(14, {}).Pushes<Event::RazorivEvent_StageRewardPush>().size(), 1u);

    res = Call(Event::RazorivEvent_EnterReq()).One<Event::RazorivEvent_EnterRes>();
    EXPECT_TRUE(res.stageinfos(2).clear());
    EXPECT_EQ(order(res), (std::vector<Row>{{"f-ann", 1, 14}, {"rank", 2, 14}, {"f-bo", 3, 13}, {"f-cy", 4, 0}}));

    EXPECT_TRUE(EnterTown().Pushes<Event::RazorivEvent_RankingRewardPush>().empty());
    now += 3 * kHour;
    EXPECT_EQ(Call(Event::RazorivEvent_EnterReq()).error, Error::EXPIRED_EVENT);
    auto login = EnterTown();
    auto pushes = login.Pushes<Event::RazorivEvent_RankingRewardPush>();
    ASSERT_EQ(pushes.size(), 1u);
    EXPECT_EQ(pushes[0].reward().itemqty(), 30);  // the default tier of places 2 to 3
    EXPECT_TRUE(EnterTown().Pushes<Event::RazorivEvent_RankingRewardPush>().empty());
}

}  // namespace

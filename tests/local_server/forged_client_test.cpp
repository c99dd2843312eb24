// A client of its own, not the game, speaking to the server over HTTP the way a forged or
// broken one would: star-map windows past the end of the map, stage clears that report
// every count at the edge of its range, while every event that counts a clear runs, and
// continues and in-stage items asked for again, for another play or for none. The server
// grants no more than one play of the stage can give, sells each continue once, keeps every
// balance within its range, and answers no row for a stage that does not exist.

#include <gtest/gtest.h>
#include <httplib.h>

#include <unistd.h>
#include <zip.h>

#include <climits>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "common/Error.pb.h"
#include "content/Auth.pb.h"
#include "content/Event.pb.h"
#include "content/Game.pb.h"
#include "content/Mission.pb.h"
#include "content/System.pb.h"
#include "server_fixture.h"

using namespace Velmor;
using local::Json;

namespace {

using mabrel_test::Reply;

// The keys of a play's report as the board writes them.
constexpr const char* kReportKeys[] = {
    "PANKORO", "PINK",    "BLUE",    "GREEN",     "ORANGE",      "WHITE",           "RED",
    "LINE",    "TWINKLE", "RAINBOW", "XMAS_BALL", "EVENT_BLOCK", "ACC_EVENT_BLOCK", "MINI_TICKET"};

// The scenario's stages grant 20 moves and are served without their files, so a play is one
// on the largest board (9 x 11 cells) with at most 20 + 30 extra moves: two boards a move,
// (20 + 30) x 99 x 2 blocks of a kind.
constexpr int kOnePlay = 9900;
constexpr int kTicketsAPlay = 50;
constexpr int kGems = 100;
constexpr int kHammers = 3;
constexpr int kBoosts = 2;

class ForgedClientTest : public mabrel_test::ServerFixture {
protected:
    ForgedClientTest() : ServerFixture("forger") {}

    void SetUp() override {
        auto product = [](const char* id, int cost) {
            return Json{{"productId", id}, {"itemType", 100}, {"itemQty", 5}, {"cost", cost}};
        };
        const Json events = Json::array({
            {{"type", "EVENT_BLOCK_COLLECT_N_EXCHANGE"},
             {"rewards", {product("x1", 5000), product("x2", 5000), product("x3", 5000)}}},
            {{"type", "EVENT_BLOCK_COLLECT_ACCUMULATE"}},
            {{"type", "XMAS_GIFT_COLLECT"}},
            {{"type", "SPECIAL_BLOCK_BATTLE"}},
            {{"type", "EVENT_BLOCK_COLLECT_N_ROYAL_PASS_REWARD"}},
        });
        const Json player = {{"stage", 5},
                             {"moveCount", 20},
                             {"purse", {{"gem", kGems}, {"hp", 5}}},
                             {"gameItems", {{std::to_string(Enum::HAMMER), kHammers}}},
                             {"buffItems", {{std::to_string(Enum::MOVE_3), kBoosts}}}};
        Open({{"player", player}, {"events", events}});
    }

    // The server on the scenario, serving the bundles under `cdn` where given (else none).
    void Open(const Json& scenario, const std::filesystem::path& cdn = {}) {
        if (cdn.empty()) {
            OpenAndLogIn(scenario, {.content = false, .listening = true});
        } else {
            server.reset();
            std::filesystem::remove_all(dir);
            local::ServerOptions options = Options({.content = false});
            options.contentDir = cdn;
            OpenServer(std::move(options));
            server->GetScenario() = local::Scenario::FromJson(scenario);
            ASSERT_TRUE(server->Start());
            LogIn();
        }
        http = std::make_unique<httplib::Client>("127.0.0.1", server->Port());
    }

    // The request framed and posted as any client may, under the last sequence number again
    // where `repeat` (the frame resent as it was); the reply as read back from the wire.
    template <class Res>
    mabrel_test::Answer<Res> Post(const google::protobuf::Message& req, bool repeat = false) {
        const int32_t code = GetMsgCode(req);
        const Bytes frame = Frame(req, repeat ? seq : ++seq);
        httplib::Headers headers = {{"UserKey", userKey}, {"Authorization", token}};
        auto posted = http->Post(("/game/v1_0/" + std::to_string(code)).c_str(), headers,
                                 std::string(frame.begin(), frame.end()), "application/octet-stream");
        mabrel_test::Answer<Res> out;
        EXPECT_TRUE(posted);
        if (!posted) return out;
        EXPECT_EQ(posted->status, 200);
        static_cast<Reply&>(out) = Read(code, {posted->status, Bytes(posted->body.begin(), posted->body.end())});
        out.res = out.template One<Res>();
        return out;
    }

    // Starts stage 3 and clears it with every count of its report set to `value`.
    mabrel_test::Answer<Game::ClearMainStageRes> ForgedClear(int32_t value) {
        Game::StartMainStageReq start;
        start.set_stageno(3);
        auto started = Post<Game::StartMainStageRes>(start);
        EXPECT_EQ(started.error, Error::OK);
        Game::ClearMainStageReq clear;
        clear.set_stageno(3);
        clear.set_stageuid(started.res.stageuid());
        for (const char* key : kReportKeys) (*clear.mutable_clearblockmap())[key] = value;
        (*clear.mutable_clearblockmap())["GEM"] = value;  // no board counts gems
        return Post<Game::ClearMainStageRes>(clear);
    }

    mabrel_test::Answer<Game::StartMainStageRes> Start(int stage) {
        Game::StartMainStageReq start;
        start.set_stageno(stage);
        return Post<Game::StartMainStageRes>(start);
    }

    mabrel_test::Answer<Game::GetStageContinueInfoRes> Offer(int64_t uid) {
        Game::GetStageContinueInfoReq offer;
        offer.set_stageno(3);
        offer.set_stageuid(uid);
        offer.set_stagefailtype(Enum::MOVE_STAGE_FAIL);
        return Post<Game::GetStageContinueInfoRes>(offer);
    }

    static Game::ContinueStageReq Buy(int64_t uid, const std::string& id, int32_t bought) {
        Game::ContinueStageReq buy;
        buy.set_stageno(3);
        buy.set_stageuid(uid);
        buy.set_continueid(id);
        buy.set_continuecnt(bought);
        return buy;
    }

    mabrel_test::Answer<Game::UseStageGameItemRes> UseHammer(int64_t uid) {
        Game::UseStageGameItemReq use;
        use.set_stageno(3);
        use.set_stageuid(uid);
        use.set_usestagegameitemsid(Enum::HAMMER);
        return Post<Game::UseStageGameItemRes>(use);
    }

    int Gems() const { return State()["purse"].value("gem", -1); }
    int Hammers() const { return State()["gameItems"].value(std::to_string(Enum::HAMMER), -1); }

    int Balance(const char* event, const char* key) const {
        const Json state = State();
        return state["eventState"][event].value(key, -1);
    }

    std::unique_ptr<httplib::Client> http;
};

}  // namespace

TEST_F(ForgedClientTest, ForgedClearsGrantOnePlayAtMostAndNoBalanceGoesNegative) {
    struct Play {
        int32_t reported;
        int credited;  // of each event count
        int tickets;
    };
    const Play plays[] = {
        {INT_MAX, kOnePlay, kTicketsAPlay}, {1'000'000, kOnePlay, kTicketsAPlay},        {INT_MIN, 0, 0},
        {INT_MAX, kOnePlay, kTicketsAPlay}, {kOnePlay - 1, kOnePlay - 1, kTicketsAPlay},  // a play that big is believed
                                                                                          // whole
    };
    int credited = 0, tickets = 0, spent = 0;
    for (const Play& p : plays) {
        SCOPED_TRACE(p.reported);
        auto clear = ForgedClear(p.reported);
        ASSERT_EQ(clear.error, Error::OK);
        credited += p.credited;
        tickets += p.tickets;
        // What the result screen hears is the bounded count, and the play's own rewards.
        EXPECT_LE(clear.res.rewardstarqty(), 3);
        EXPECT_EQ(clear.One<Event::EventBlockCollectNExchangeEvent_CollectedCntNotiPush>().blockcnt(), p.credited);
        EXPECT_EQ(clear.One<Event::EventBlockCollectAccumulateEvent_CollectedCntNotiPush>().blockcnt(), p.credited);
        EXPECT_EQ(clear.One<Event::XMasGiftCollectEvent_CollectedGiftNotiPush>().giftcnt(), p.credited);
        EXPECT_EQ(clear.One<Event::SpecialBlockBattleEvent_CollectedCntNotiPush>().blockcnt(), 2 * p.credited);
        EXPECT_EQ(clear.One<Event::EventBlockCollectNRoyalPassRewardEvent_CollectedCntNotiPush>().blockcnt(),
                  p.credited);

        // The exchange sells what one play's blocks pay for, and no more: after the first play,
        // one product of the chain and not the next.
        if (spent == 0) {
            Event::EventBlockCollectNExchangeEvent_RewardReq claim;
            claim.set_rewardproductid("x1");
            EXPECT_EQ(Post<Event::EventBlockCollectNExchangeEvent_RewardRes>(claim).error, Error::OK);
            claim.set_rewardproductid("x2");
            EXPECT_EQ(Post<Event::EventBlockCollectNExchangeEvent_RewardRes>(claim).error, Error::NOT_ENOUGH_COST_ITEM);
            spent = 5000;
            EXPECT_EQ(Gems(), kGems + 5);
        }

        EXPECT_EQ(Balance("EVENT_BLOCK_COLLECT_N_EXCHANGE", "blocks"), credited - spent);
        EXPECT_EQ(Balance("EVENT_BLOCK_COLLECT_ACCUMULATE", "blocks"), credited);
        EXPECT_EQ(Balance("EVENT_BLOCK_COLLECT_ACCUMULATE", "total"), credited);
        EXPECT_EQ(Balance("XMAS_GIFT_COLLECT", "score"), credited);
        EXPECT_EQ(Balance("SPECIAL_BLOCK_BATTLE", "score"), 2 * credited);
        EXPECT_EQ(Balance("EVENT_BLOCK_COLLECT_N_ROYAL_PASS_REWARD", "count"), credited);
        EXPECT_EQ(State()["purse"].value("miniTicket", 0), tickets);
    }
}

// Windows of the star map: the four stages cleared so far, whatever the window asks. A window
// past the end holds nothing; one that starts inside runs to the last cleared stage.
TEST_F(ForgedClientTest, StarMapWindowsPastTheEndHoldNoStageThatDoesNotExist) {
    struct Window {
        int32_t offset, size;
        int32_t error;
        int first, last;  // the rows answered; none where first > last
    };
    const Window windows[] = {
        {0, 0, Error::OK, 1, 4},
        {1, 100, Error::OK, 1, 4},
        {2, 2, Error::OK, 2, 3},
        {3, INT_MAX, Error::OK, 3, 4},
        {INT_MAX, 1, Error::OK, 1, 0},
        {INT_MAX, INT_MAX, Error::OK, 1, 0},
        {101, 100, Error::OK, 1, 0},
        {-1, 1, Error::INVALID_STAGE_NO, 1, 0},
        {1, INT_MIN, Error::INVALID_STAGE_NO, 1, 0},
    };
    for (const Window& w : windows) {
        SCOPED_TRACE(std::to_string(w.offset) + " " + std::to_string(w.size));
        Game::EnterMainStageStarMapReq req;
        req.set_offset(w.offset);
        req.set_size(w.size);
        auto map = Post<Game::EnterMainStageStarMapRes>(req);
        EXPECT_EQ(map.error, w.error);
        ASSERT_EQ(map.res.mainstages_size(), std::max(0, w.last - w.first + 1));
        for (int i = 0; i < map.res.mainstages_size(); ++i) EXPECT_EQ(map.res.mainstages(i).stageno(), w.first + i);
    }
}

// A continue is sold once, for the latest offer of the open play and the count of continues
// it has had: a stale or made-up offer, a forged count, another play's id, the purchase sent
// again or its frame resent take nothing more. Once the play has ended neither a continue nor
// an in-stage item is had for it.
TEST_F(ForgedClientTest, AContinueIsSoldOnceAndOnlyForTheOpenPlay) {
    const int64_t uid = Start(3).res.stageuid();
    auto offer = Offer(uid);
    ASSERT_EQ(offer.error, Error::OK);
    const int price = offer.res.costgem();
    ASSERT_GT(price, 0);
    ASSERT_LE(price, kGems);

    struct Forged {
        const char* what;
        Game::ContinueStageReq req;
    };
    const Forged forged[] = {
        {"a made-up offer", Buy(uid, "1-0-1x", 0)},
        {"a count of continues not had", Buy(uid, offer.res.continueid(), 1)},
        {"a negative count", Buy(uid, offer.res.continueid(), -1)},
        {"another play's id", Buy(uid + 1, offer.res.continueid(), 0)},
    };
    for (const Forged& f : forged) {
        SCOPED_TRACE(f.what);
        EXPECT_EQ(Post<Game::ContinueStageRes>(f.req).error, Error::INVALID_STAGE_NO);
        EXPECT_EQ(Gems(), kGems);
    }

    const Game::ContinueStageReq buy = Buy(uid, offer.res.continueid(), 0);
    auto bought = Post<Game::ContinueStageRes>(buy);
    ASSERT_EQ(bought.error, Error::OK);
    EXPECT_EQ(bought.res.result(), Game::ContinueStageRes::OK);
    EXPECT_EQ(Gems(), kGems - price);
    // The same frame again is answered as before; the purchase asked anew is refused.
    auto resent = Post<Game::ContinueStageRes>(buy, /*repeat=*/true);
    EXPECT_EQ(resent.error, Error::OK);
    EXPECT_EQ(Post<Game::ContinueStageRes>(buy).error, Error::INVALID_STAGE_NO);
    EXPECT_EQ(Gems(), kGems - price);
    EXPECT_EQ(State()["play"].value("continues", -1), 1);

    ASSERT_EQ(UseHammer(uid).error, Error::OK);
    EXPECT_EQ(Hammers(), kHammers - 1);
    Game::ExitMainStageReq exit;
    exit.set_stageno(3);
    exit.set_stageuid(uid);
    ASSERT_EQ(Post<Game::ExitMainStageRes>(exit).error, Error::OK);
    EXPECT_EQ(Offer(uid).error, Error::INVALID_STAGE_NO);
    EXPECT_EQ(UseHammer(uid).error, Error::INVALID_STAGE_NO);
    EXPECT_EQ(Hammers(), kHammers - 1);
    EXPECT_EQ(Gems(), kGems - price);
}

// After repeated losses of a stage its continue comes with the care offer: a rainbow block as
// well, at the offer's price. Buying it charges that price once and answers the care type; a
// care type never offered (a richer package named by the client, or any care at all without
// the losses) is refused with nothing spent, and a refreshed offer still sells the care.
TEST_F(ForgedClientTest, TheCareContinueSellsOnlyTheTypeOfferedAtTheOfferedPrice) {
    using Care = Game::MainStageConsecutiveFailuresCareContinueNotiPush;
    struct Case {
        const char* what;
        int losses;
        bool offered;
    };
    for (const Case& c : {Case{"first loss", 0, false}, Case{"one loss before", 1, false},
                          Case{"two losses before", 2, true}, Case{"five losses before", 5, true}}) {
        SCOPED_TRACE(c.what);
        Open({{"player",
               {{"stage", 5},
                {"moveCount", 20},
                {"purse", {{"gem", kGems}, {"hp", 5}}},
                {"failureCare", {{"stage", 3}, {"losses", c.losses}}}}}});
        const int64_t uid = Start(3).res.stageuid();
        auto offer = Offer(uid);
        ASSERT_EQ(offer.error, Error::OK);
        const int price = offer.res.costgem();
        Care care;
        ASSERT_EQ(mabrel_test::Has(offer.messages, &care), c.offered);

        Game::ContinueStageReq forged = Buy(uid, offer.res.continueid(), 0);
        forged.set_stagecontinuetype(offer.res.stagecontinuetype());
        forged.set_carestagecontinuetype(Enum::MOVE5_RAINBOW_RANDOM_CONTINUE);
        EXPECT_EQ(Post<Game::ContinueStageRes>(forged).error, Error::INVALID_STAGE_NO);
        EXPECT_EQ(Gems(), kGems);
        if (!c.offered) continue;

        EXPECT_EQ(care.stagecontinuetype(), Enum::MOVE5_RAINBOW_CONTINUE);
        EXPECT_EQ(care.costgem(), price);
        // A refresh, as after a sale's boundary, names no fail type and keeps the care.
        Game::GetStageContinueInfoReq again;
        again.set_stageno(3);
        again.set_stageuid(uid);
        auto refreshed = Post<Game::GetStageContinueInfoRes>(again);
        ASSERT_EQ(refreshed.error, Error::OK);
        Game::ContinueStageReq buy = Buy(uid, refreshed.res.continueid(), 0);
        buy.set_stagecontinuetype(offer.res.stagecontinuetype());
        buy.set_carestagecontinuetype(care.stagecontinuetype());
        auto bought = Post<Game::ContinueStageRes>(buy);
        ASSERT_EQ(bought.error, Error::OK);
        EXPECT_EQ(bought.res.stagecontinuetype(), Enum::MOVE5_RAINBOW_CONTINUE);
        EXPECT_EQ(Gems(), kGems - refreshed.res.costgem());
        EXPECT_EQ(Post<Game::ContinueStageRes>(buy).error, Error::INVALID_STAGE_NO);
        EXPECT_EQ(Gems(), kGems - refreshed.res.costgem());
    }
}

// The 30th main stage's first clear earns the many-stages gift, once: its replay, the stage
// after it and a clear sent again earn nothing more.
TEST_F(ForgedClientTest, TheManyStagesGiftComesWithTheThirtiethStagesFirstClearOnly) {
    Open({{"player", {{"stage", 30}, {"moveCount", 20}, {"purse", {{"gem", kGems}, {"hp", 5}}}}}});
    auto clear = [&](int stage) {
        const int64_t uid = Start(stage).res.stageuid();
        Game::ClearMainStageReq req;
        req.set_stageno(stage);
        req.set_stageuid(uid);
        auto answer = Post<Game::ClearMainStageRes>(req);
        EXPECT_EQ(answer.error, Error::OK);
        return answer;
    };
    auto first = clear(30);
    Game::ClearManyStageCareNotiPush gift;
    ASSERT_TRUE(mabrel_test::Has(first.messages, &gift));
    EXPECT_EQ(gift.reward().itemtype(), Enum::GEM_ITEM);
    EXPECT_GT(gift.reward().itemqty(), 0);
    EXPECT_EQ(Gems(), kGems + gift.reward().itemqty());
    for (int stage : {30, 31}) {
        SCOPED_TRACE(stage);
        EXPECT_FALSE(mabrel_test::Has<Game::ClearManyStageCareNotiPush>(clear(stage).messages));
        EXPECT_EQ(Gems(), kGems + gift.reward().itemqty());
    }
}

// A stored play whose id is no whole number (a damaged record) matches no request: the
// continue and item requests are refused as for any other play, and the player is not sent
// back to the title by an error of the server's own.
TEST_F(ForgedClientTest, APlayWithoutAWholeIdMatchesNoRequest) {
    for (const Json& id : {Json("7"), Json(7.5), Json(nullptr)}) {
        SCOPED_TRACE(id.dump());
        Json play = {{"family", "main"}, {"stage", 3}, {"continues", 0}};
        if (!id.is_null()) play["uid"] = id;
        Open({{"player", {{"stage", 5}, {"purse", {{"gem", kGems}}}, {"play", play}}}});
        for (int64_t uid : {0, 7}) {
            EXPECT_EQ(Offer(uid).error, Error::INVALID_STAGE_NO);
            EXPECT_EQ(Post<Game::ContinueStageRes>(Buy(uid, "7-0-1", 0)).error, Error::INVALID_STAGE_NO);
            EXPECT_EQ(UseHammer(uid).error, Error::INVALID_STAGE_NO);
        }
        EXPECT_EQ(Gems(), kGems);
    }
}

// The boosts a start names are each charged once, however often the list repeats them, and a
// boost that is none (an in-stage item's id, a made-up one) refuses the start with nothing
// spent: neither the heart nor the boosts named before it.
TEST_F(ForgedClientTest, AStartChargesEachBoostOnceAndABoostThatIsNoneSpendsNothing) {
    auto boosts = [this] { return State()["buffItems"].value(std::to_string(Enum::MOVE_3), -1); };
    auto hearts = [this] { return State()["purse"].value("hp", -1); };
    Game::StartMainStageReq repeated;
    repeated.set_stageno(3);
    for (int i = 0; i < 1000; ++i) repeated.add_equipstagebuffitemsids(Enum::MOVE_3);
    auto started = Post<Game::StartMainStageRes>(repeated);
    ASSERT_EQ(started.error, Error::OK);
    ASSERT_EQ(started.res.usedstagebuffitemsids_size(), 1);
    EXPECT_EQ(boosts(), kBoosts - 1);
    const int heartsLeft = hearts();

    for (int none : {static_cast<int>(Enum::HAMMER), 999, -1}) {
        SCOPED_TRACE(none);
        Game::StartMainStageReq forged;
        forged.set_stageno(3);
        forged.add_equipstagebuffitemsids(Enum::MOVE_3);
        forged.add_equipstagebuffitemsids(static_cast<Enum::StageBuffItemSId>(none));
        EXPECT_EQ(Post<Game::StartMainStageRes>(forged).error, Error::INVALID_ITEM);
        EXPECT_EQ(boosts(), kBoosts - 1);
        EXPECT_EQ(hearts(), heartsLeft);
    }
}

// A run that a loss ends, the challenge's streak and the ladder's climb, ends as well when its
// stage is left: by the stage's exit, or unreported, by a ready or a start asked for over the
// open play, or after another play was opened over it. A client that walks away from a stage
// it is losing keeps what its fail would have left: no streak, the ladder from its first
// stage, and no advert continue. The best streak stays.
TEST_F(ForgedClientTest, ALeftStageEndsItsRunAsAFailWould) {
    using Victories = Event::ChallengeSuccessiveVictoriesEvent_StartStageRes;
    using Ladder = Event::StageContinuousClearEvent_StartStageRes;
    enum class Way { Exit, ReadyAgain, MainStarted, DecorationStarted };
    struct Leave {
        const char* what;
        Way way;
    };
    auto leave = [this](Way way, bool ladder, int64_t uid) {
        switch (way) {
            case Way::Exit:
                if (ladder) {
                    Event::StageContinuousClearEvent_ExitStageReq exit;
                    exit.set_stageno(3);
                    exit.set_stageuid(uid);
                    EXPECT_EQ(Post<Event::StageContinuousClearEvent_ExitStageRes>(exit).error, Error::OK);
                } else {
                    Event::ChallengeSuccessiveVictoriesEvent_ExitStageReq exit;
                    exit.set_stageno(3);
                    exit.set_stageuid(uid);
                    EXPECT_EQ(Post<Event::ChallengeSuccessiveVictoriesEvent_ExitStageRes>(exit).error, Error::OK);
                }
                break;
            case Way::ReadyAgain:
                EXPECT_EQ(ladder ? Post<Event::StageContinuousClearEvent_ReadyStageRes>(
                                       Event::StageContinuousClearEvent_ReadyStageReq())
                                       .error
                                 : Post<Event::ChallengeSuccessiveVictoriesEvent_ReadyStageRes>(
                                       Event::ChallengeSuccessiveVictoriesEvent_ReadyStageReq())
                                       .error,
                          Error::OK);
                break;
            case Way::MainStarted: EXPECT_EQ(Start(3).error, Error::OK); break;
            case Way::DecorationStarted: {
                // A start that leaves no run behind, and the ready that follows it.
                Mission::StickerDeco_StartStageReq deco;
                deco.set_stageno(1);
                EXPECT_EQ(Post<Mission::StickerDeco_StartStageRes>(deco).error, Error::OK);
                EXPECT_EQ(Post<Game::ReadyMainStageRes>([] {
                              Game::ReadyMainStageReq ready;
                              ready.set_stageno(3);
                              return ready;
                          }())
                              .error,
                          Error::OK);
                break;
            }
        }
    };
    const Leave leaves[] = {
        {"its exit", Way::Exit},
        {"its ready asked again", Way::ReadyAgain},
        {"a main stage started over it", Way::MainStarted},
        {"a room decoration stage started over it", Way::DecorationStarted},
    };
    for (const Leave& l : leaves) {
        SCOPED_TRACE(l.what);
        Open({{"player",
               {{"stage", 5},
                {"moveCount", 20},
                {"purse", {{"gem", kGems}, {"hp", 5}}},
                {"eventStages", {{"victories", {{"stage", 3}, {"streak", 2}, {"best", 2}}}}},
                {"continuousClear", {{"cleared", 2}, {"bonusCleared", 0}}}}},
              {"events",
               Json::array({{{"type", "CHALLENGE_SUCCESSIVE_VICTORIES"}}, {{"type", "STAGE_CONTINUOUS_CLEAR"}}})}});

        auto victories = Post<Victories>(Event::ChallengeSuccessiveVictoriesEvent_StartStageReq());
        ASSERT_EQ(victories.error, Error::OK);
        ASSERT_EQ(victories.res.stageno(), 3);
        leave(l.way, false, victories.res.stageuid());
        const Json challenge = State()["eventStages"]["victories"];
        EXPECT_EQ(challenge.value("streak", -1), 0);
        EXPECT_EQ(challenge.value("best", -1), 2);
        System::AdEventStageContinueReq advert;
        advert.set_eventtype(Enum::CHALLENGE_SUCCESSIVE_VICTORIES);
        EXPECT_EQ(Post<System::AdEventStageContinueRes>(advert).error, Error::ALREADY_REWARDED);
        EXPECT_EQ(State()["eventStages"]["victories"].value("streak", -1), 0);

        Event::StageContinuousClearEvent_StartStageReq rung;
        rung.set_stageno(3);
        auto ladder = Post<Ladder>(rung);
        ASSERT_EQ(ladder.error, Error::OK);
        leave(l.way, true, ladder.res.stageuid());
        EXPECT_EQ(State()["continuousClear"].value("cleared", -1), 0);
        // The ladder starts again from its first stage, and the play left takes no clear.
        EXPECT_EQ(Post<Ladder>(rung).error, Error::UNABLE_NOT_OPENED_STAGE);
        Event::StageContinuousClearEvent_ClearStageReq clear;
        clear.set_stageno(3);
        clear.set_stageuid(ladder.res.stageuid());
        EXPECT_EQ(Post<Event::StageContinuousClearEvent_ClearStageRes>(clear).error, Error::INVALID_STAGE_NO);
        EXPECT_EQ(State()["continuousClear"].value("cleared", -1), 0);
    }
}

// A tower run climbs no higher than its report can have climbed: every floor's clear takes a
// move or an in-stage item, and the moves used are at most those the run carried (20 at the
// start, 30 extras, 5 more for each floor cleared), and the top's clear counts only with the
// top's blocks. A report beyond that is cut to it, and the medals and the floors' rewards follow
// the floors kept.
// Tower floors of the test's own: each asks two blue blocks, and the top three yellow ones and
// ten happiness beside. The board counts each floor's blocks afresh, so a run's report brings
// the blocks of the floor it ended on alone: {BLUE 2, ORANGE 3, PANKORO 10} for the top's clear.
namespace {

std::filesystem::path WriteTowerFloors(const std::filesystem::path& cdn) {
    const std::filesystem::path bundle = cdn / "1.0" / "AOS" / "game_data";
    std::filesystem::create_directories(bundle.parent_path());
    int error = 0;
    zip_t* archive = zip_open(bundle.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    EXPECT_TRUE(archive);
    if (!archive) return cdn;
    static std::vector<std::string> texts;  // zip_close reads them
    texts.clear();
    texts.reserve(10);
    for (int floor = 1; floor <= 10; ++floor) {
        Json goals = Json::array({{{"Category", "Blue"}, {"Count", 2}}});
        if (floor == 10) {
            goals.push_back({{"Category", "Yellow"}, {"Count", 3}});
            goals.push_back({{"Category", "Happiness"}, {"Count", 10}});
        }
        Json stage = {{"BoardWidth", 9},
                      {"BoardHeight", 9},
                      {"TurnCount", 20},
                      {"MissionType", "CollectBlock"},
                      {"MissionData", {{"MissionList", goals}}}};
        texts.push_back(Json{{"MapName", "floor"}, {"Stage", stage}}.dump());
        zip_source_t* source = zip_source_buffer(archive, texts.back().data(), texts.back().size(), 0);
        const std::string name = "mapfile_kobtower_" + std::to_string(floor) + ".txt";
        EXPECT_GE(zip_file_add(archive, name.c_str(), source, ZIP_FL_OVERWRITE), 0);
    }
    EXPECT_EQ(zip_close(archive), 0);
    return cdn;
}

}  // namespace

TEST_F(ForgedClientTest, ATowerRunClimbsOnlyTheFloorsItsMovesCanHaveCleared) {
    using Blocks = std::map<std::string, int32_t>;
    const Blocks top = {{"BLUE", 2}, {"ORANGE", 3}, {"PANKORO", 10}};
    struct Run {
        const char* what;
        int32_t floor, used;
        int hammers;  // in-stage items used in the run
        Blocks blocks;
        int kept;
    };
    const Run runs[] = {
        {"a real climb of three floors, lost on the fourth", 3, 14, 0, {{"BLUE", 1}, {"PINK", 30}}, 3},
        {"a real climb of three floors, left on the fourth with none of its blocks", 3, 14, 0, {}, 3},
        {"a real climb of the whole tower", 10, 61, 0, top, 10},
        {"the top with no move", 10, 0, 0, top, 0},
        {"the top with two moves", 10, 2, 0, top, 2},
        {"the top with a move and two hammers", 10, 1, 2, top, 3},
        {"the top with negative moves", 10, INT_MIN, 0, top, 0},
        {"above the top with two moves", INT_MAX, 2, 0, top, 2},
        {"the top with no block", 10, 61, 0, {}, 9},
        {"the top without its yellow", 10, 61, 0, {{"BLUE", 2}, {"PANKORO", 10}}, 9},
        {"the top with negative blocks", 10, 61, 0, {{"BLUE", INT_MIN}, {"ORANGE", -3}, {"PANKORO", -10}}, 9},
        {"the top with every count at its largest",
         10,
         61,
         0,
         {{"BLUE", INT_MAX}, {"ORANGE", INT_MAX}, {"PANKORO", INT_MAX}},
         10},
    };
    const std::filesystem::path cdn =
        WriteTowerFloors(std::filesystem::temp_directory_path() / ("forger-tower-" + std::to_string(::getpid())));
    for (const Run& r : runs) {
        SCOPED_TRACE(r.what);
        Open({{"player",
               {{"stage", 5},
                {"moveCount", 20},
                {"purse", {{"gem", kGems}, {"hp", 5}}},
                {"gameItems", {{std::to_string(Enum::HAMMER), kHammers}}}}},
              {"events", Json::array({{{"type", "PANKORO_TOWER"}}})}},
             cdn);
        auto started = Post<Event::PankoroTowerEvent_StartStageRes>(Event::PankoroTowerEvent_StartStageReq());
        ASSERT_EQ(started.error, Error::OK);
        for (int i = 0; i < r.hammers; ++i) ASSERT_EQ(UseHammer(started.res.stageuid()).error, Error::OK);
        Event::PankoroTowerEvent_ClearStageReq end;
        end.set_stageno(r.floor);
        end.set_stageuid(started.res.stageuid());
        end.set_usedmovecnt(r.used);
        for (const auto& [key, count] : r.blocks) (*end.mutable_clearblockmap())[key] = count;
        auto ended = Post<Event::PankoroTowerEvent_ClearStageRes>(end);
        ASSERT_EQ(ended.error, Error::OK);
        EXPECT_EQ(ended.res.lastclearfloor(), r.kept);
        EXPECT_EQ(ended.res.rewardpankoromedalqty(), 3 * r.kept);
        EXPECT_EQ(State()["purse"].value("pankoroMedal", 0), 3 * r.kept);

        auto entered = Post<Event::PankoroTowerEvent_EnterRes>(Event::PankoroTowerEvent_EnterReq());
        ASSERT_EQ(entered.res.floorinfos_size(), 10);
        for (int floor = 1; floor <= 10; ++floor)
            EXPECT_EQ(entered.res.floorinfos(floor - 1).clear(), floor <= r.kept) << floor;
        Event::PankoroTowerEvent_RewardReq claim;
        claim.set_floor(r.kept + 1);
        if (r.kept < 10)
            EXPECT_EQ(Post<Event::PankoroTowerEvent_RewardRes>(claim).error, Error::UNABLE_NOT_OPENED_STAGE);
    }
    std::filesystem::remove_all(cdn);
}

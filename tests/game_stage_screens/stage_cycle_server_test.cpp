// The server side of a stage: ready, start, clear, fail, exit, continues, items, the star map
// and the heart clock, through real frames against the local server on its own SQLite file.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "common/Error.pb.h"
#include "content/Auth.pb.h"
#include "content/Event.pb.h"
#include "content/Game.pb.h"
#include "content/Item.pb.h"
#include "content/Mission.pb.h"
#include "content/Social.pb.h"
#include "content/System.pb.h"
#include "local/server/database.h"
#include "local/server/game_server.h"
#include "local/server/handlers/stage_rules.h"
#include "local_server/server_fixture.h"

using namespace Velmor;

namespace {

using mabrel_test::Has;
using mabrel_test::Reply;

class StageCycleTest : public mabrel_test::ServerFixture {
protected:
    StageCycleTest() : ServerFixture("p1") {}

    void SetUp() override { Open(); }
    // A server on the test's folder as the last one left it: the packed stages the rules read
    // and the starting player.
    void Open() {
        local::ServerOptions options = Options({.content = false, .clocked = false});
        options.contentDir = MABREL_CONTENT_CDN;
        OpenServer(options);
        server->GetScenario() = local::Scenario::FromJson(local::Json::parse(R"({"player": {
            "purse": {"gem": 20, "hp": 5},
            "buffItems": {"101": 1, "102": 0},
            "gameItems": {"201": 1}}})"));
    }
    void Patch(const local::Json& patch) {
        local::Json state = State();
        state.merge_patch(patch);
        local::Statement s(server->GetDatabase(), "UPDATE players SET state = ? WHERE user_key = ?");
        s.Bind(1, state.dump()).Bind(2, userKey).Run();
    }

    Game::StartMainStageRes Start(int stage, std::vector<Enum::StageBuffItemSId> boosts = {},
                                  int32_t* error = nullptr) {
        Game::ReadyMainStageReq ready;
        ready.set_stageno(stage);
        EXPECT_EQ(Call(ready).error, 0);
        Game::StartMainStageReq start;
        start.set_stageno(stage);
        for (auto b : boosts) start.add_equipstagebuffitemsids(b);
        Reply r = Call(start);
        if (error) *error = r.error;
        Game::StartMainStageRes res;
        Has(r.messages, &res);
        return res;
    }
    Reply Clear(int stage, int64_t uid, int happiness) {
        Game::ClearMainStageReq req;
        req.set_stageno(stage);
        req.set_stageuid(uid);
        (*req.mutable_clearblockmap())["PANKORO"] = happiness;
        return Call(req);
    }
};

}  // namespace

TEST_F(StageCycleTest, ClearEarnsStarsBellsAndMedalsMovesToTheNextStageAndSurvivesARestart) {
    LogIn();
    auto play = Start(1, {Enum::MOVE_3});
    EXPECT_GT(play.stageuid(), 0);
    ASSERT_EQ(play.usedstagebuffitemsids_size(), 1);
    ASSERT_EQ(play.starterms_size(), 3);
    EXPECT_EQ(State()["purse"]["hp"], 4);
    EXPECT_EQ(State()["buffItems"]["101"], 0);

    Reply r = Clear(1, play.stageuid(), play.starterms(1));  // two stars
    ASSERT_EQ(r.error, 0);
    Game::ClearMainStageRes res;
    ASSERT_TRUE(Has(r.messages, &res));
    EXPECT_EQ(res.prestarqty(), 0);
    EXPECT_EQ(res.rewardstarqty(), 2);
    EXPECT_EQ(res.rewardbellqty(), local::stage::kClearBells + 2 * local::stage::kBellsPerStar);
    EXPECT_EQ(res.rewardpankoromedalqty(), 2);
    // The stage and purse pushes stand ahead of the response.
    ASSERT_GE(r.messages.size(), 2u);
    EXPECT_EQ(r.messages.front().first, GetMsgCode<Game::MainStageSyncPush>());
    EXPECT_EQ(r.messages.back().first, GetMsgCode<Game::ClearMainStageRes>());
    Game::MainStageSyncPush sync;
    ASSERT_TRUE(Has(r.messages, &sync));
    EXPECT_EQ(sync.stageno(), 2);
    // The last stage that exists (the packed campaign's count), not the one just reached; a
    // clear adds no stage to the game, so it announces none.
    EXPECT_EQ(sync.lasstageno(), local::stage::kMainStageCount);
    EXPECT_FALSE(sync.isnew());

    // The same play cannot be reported twice; a replay with fewer stars keeps the best.
    EXPECT_EQ(Clear(1, play.stageuid(), 99999).error, Error::INVALID_STAGE_NO);
    Open();
    LogIn();
    auto replay = Start(1);
    Reply again = Clear(1, replay.stageuid(), 0);
    ASSERT_TRUE(Has(again.messages, &res));
    EXPECT_EQ(res.prestarqty(), 2);
    EXPECT_EQ(res.rewardpankoromedalqty(), 0);
    EXPECT_EQ(State()["stars"]["1"], 2);
    EXPECT_EQ(State()["stage"], 2);
    EXPECT_EQ(State()["purse"]["hp"], 5);  // each clear gave its start's heart back
}

TEST_F(StageCycleTest, RefusalsChargeNothing) {
    LogIn();
    int32_t error = 0;
    Start(1, {Enum::RAINBOW}, &error);
    EXPECT_EQ(error, Error::NOT_ENOUGH_STAGE_BUFF_RAINBOW);
    EXPECT_EQ(State()["purse"]["hp"], 5);
    // A stage not yet open is refused, from the lobby and from the star map, which shows the
    // current stage and takes it.
    Game::ReadyMainStageReq ready;
    ready.set_stageno(3);
    EXPECT_EQ(Call(ready).error, Error::UNABLE_NOT_OPENED_STAGE);
    ready.set_entryspot(Game::ReadyMainStageReq::STAR_MAP);
    EXPECT_EQ(Call(ready).error, Error::UNABLE_NOT_OPENED_STAGE);
    ready.set_stageno(1);
    EXPECT_EQ(Call(ready).error, 0);
    // Start of stage 1 without a ready (the first-stage tutorial) is accepted.
    Game::StartMainStageReq start;
    start.set_stageno(1);
    EXPECT_EQ(Call(start).error, 0);
}

TEST_F(StageCycleTest, ContinueIsChargedOncePerOfferAndGetsDearer) {
    LogIn();
    auto play = Start(1);
    Game::GetStageContinueInfoReq info;
    info.set_stageno(1);
    info.set_stageuid(play.stageuid());
    info.set_stagefailtype(Enum::MOVE_STAGE_FAIL);
    Game::GetStageContinueInfoRes offer;
    ASSERT_TRUE(Has(Call(info).messages, &offer));
    EXPECT_EQ(offer.costgem(), local::stage::kContinueBaseGems);
    EXPECT_EQ(offer.stagecontinuetype(), Enum::MOVE5_CONTINUE);

    Game::ContinueStageReq buy;
    buy.set_continueid(offer.continueid());
    buy.set_stageno(1);
    buy.set_stageuid(play.stageuid());
    Reply bought = Call(buy);
    ASSERT_EQ(bought.error, 0);
    EXPECT_EQ(bought.Pushes<Item::GemInventorySyncPush>().size(), 1u);
    EXPECT_EQ(State()["purse"]["gem"], 20 - local::stage::kContinueBaseGems);
    // The same offer again (a new frame) is refused and charges nothing.
    EXPECT_EQ(Call(buy).error, Error::INVALID_STAGE_NO);
    EXPECT_EQ(State()["purse"]["gem"], 20 - local::stage::kContinueBaseGems);

    info.set_continuecnt(1);
    ASSERT_TRUE(Has(Call(info).messages, &offer));
    EXPECT_EQ(offer.costgem(), local::stage::kContinueBaseGems + local::stage::kContinueStepGems);
    buy.set_continueid(offer.continueid());
    buy.set_continuecnt(1);
    EXPECT_EQ(Call(buy).error, Error::NOT_ENOUGH_GEM);  // 11 gems left, 14 asked

    // A fail ends the play: no more offers for it.
    Game::FailMainStageReq fail;
    fail.set_stageno(1);
    fail.set_stageuid(play.stageuid());
    Game::FailMainStageRes failed;
    ASSERT_TRUE(Has(Call(fail).messages, &failed));
    EXPECT_EQ(Call(info).error, Error::INVALID_STAGE_NO);
}

TEST_F(StageCycleTest, InStageItemsAreChargedAndPushed) {
    LogIn();
    auto play = Start(1);
    Game::UseStageGameItemReq use;
    use.set_stageno(1);
    use.set_stageuid(play.stageuid());
    use.set_usestagegameitemsid(Enum::HAMMER);
    Reply r = Call(use);
    ASSERT_EQ(r.error, 0);
    Item::StageGameItemInventorySyncPush items;
    ASSERT_TRUE(Has(r.messages, &items));
    EXPECT_EQ(items.stagegameitemqtys(0), 0);
    EXPECT_EQ(Call(use).error, Error::NOT_ENOUGH_STAGE_GAME_HAMMER);
    use.set_stageuid(play.stageuid() + 1);
    EXPECT_EQ(Call(use).error, Error::INVALID_STAGE_NO);
}

TEST_F(StageCycleTest, StarMapListsClearedStagesWithoutTheCurrentOne) {
    LogIn();
    for (int stage = 1; stage <= 3; ++stage) {
        auto play = Start(stage);
        ASSERT_EQ(Clear(stage, play.stageuid(), stage == 2 ? 99999 : 0).error, 0);
    }
    Game::EnterMainStageStarMapReq req;  // offset 0, size 0: everything
    Game::EnterMainStageStarMapRes res;
    ASSERT_TRUE(Has(Call(req).messages, &res));
    ASSERT_EQ(res.mainstages_size(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(res.mainstages(i).stageno(), i + 1);
    EXPECT_EQ(res.mainstages(1).starqty(), 3);
    EXPECT_EQ(res.starqty(), 3);
    req.set_offset(2);
    req.set_size(1);
    ASSERT_TRUE(Has(Call(req).messages, &res));
    ASSERT_EQ(res.mainstages_size(), 1);
    EXPECT_EQ(res.mainstages(0).stageno(), 2);
    // The replay from the map.
    Game::ReadyMainStageReq ready;
    ready.set_stageno(2);
    ready.set_entryspot(Game::ReadyMainStageReq::STAR_MAP);
    EXPECT_EQ(Call(ready).error, 0);
}

TEST_F(StageCycleTest, HeartsRunOutAndComeBackOnTheClock) {
    LogIn();
    for (int i = 0; i < 5; ++i) {
        auto play = Start(1);
        Game::ExitMainStageReq exit;
        exit.set_stageno(1);
        exit.set_stageuid(play.stageuid());
        exit.set_isretry(true);
        ASSERT_EQ(Call(exit).error, 0);
    }
    EXPECT_EQ(State()["purse"]["hp"], 0);
    int32_t error = 0;
    Start(1, {}, &error);
    EXPECT_EQ(error, Error::NOT_ENOUGH_HP);

    Item::HPInventorySyncPush hearts;
    ASSERT_TRUE(Has(Call(Item::RefreshHPInventoryReq()).messages, &hearts));
    EXPECT_EQ(hearts.hpqty(), 0);
    EXPECT_GT(hearts.remainmills(), 0);  // never 0 below the maximum
    EXPECT_LE(hearts.remainmills(), local::stage::kDefaultHeartChargeMillis);

    // One charge period later a heart is back, and the next one is charging.
    int64_t start = State()["hpChargeStartMillis"].get<int64_t>();
    Patch({{"hpChargeStartMillis", start - local::stage::kDefaultHeartChargeMillis - 1000}});
    ASSERT_TRUE(Has(Call(Item::RefreshHPInventoryReq()).messages, &hearts));
    EXPECT_EQ(hearts.hpqty(), 1);
    EXPECT_GT(hearts.remainmills(), 0);
    Start(1, {}, &error);
    EXPECT_EQ(error, 0);
    // Long away: full, never above the maximum.
    Patch({{"hpChargeStartMillis", 0}});
    ASSERT_TRUE(Has(Call(Item::RefreshHPInventoryReq()).messages, &hearts));
    EXPECT_EQ(hearts.hpqty(), local::stage::kDefaultHeartMax);
    EXPECT_EQ(hearts.remainmills(), 0);
}

TEST_F(StageCycleTest, EveryOpenStageClearedAnswersAllClear) {
    LogIn();
    Patch({{"mainStageCount", 2}});
    for (int stage = 1; stage <= 2; ++stage) ASSERT_EQ(Clear(stage, Start(stage).stageuid(), 0).error, 0);
    EXPECT_EQ(State()["stage"], 3);  // one above the last stage that exists
    Game::ReadyMainStageReq ready;
    ready.set_stageno(3);
    Game::ReadyMainStageRes res;
    ASSERT_TRUE(Has(Call(ready).messages, &res));
    EXPECT_EQ(res.result(), Game::ReadyMainStageRes::ALL_MAIN_STAGE_CLEAR);
}

// The stars the server grants are the ones the board shows: every start sends the stage
// file's own thresholds (its "ConLevel" keys), on the scale the board scores on.
TEST_F(StageCycleTest, StarTermsAreTheStageFilesOwn) {
    LogIn();
    Patch({{"stage", 10}, {"lastStage", 10}, {"purse", {{"hp", 10}}}});
    for (int stage = 1; stage <= 10; ++stage) {
        std::ifstream file(std::string(MABREL_ASSETS) + "/stages/mapfile_normal_" + std::to_string(stage) + ".grid");
        ASSERT_TRUE(file) << stage;
        std::vector<int> levels;
        for (std::string key; file >> key;)
            if (key.rfind("ConLevel", 0) == 0) {
                int v = 0;
                file >> v;
                levels.push_back(v);
            }
        auto play = Start(stage);
        std::vector<int> terms(play.starterms().begin(), play.starterms().end());
        EXPECT_EQ(terms, levels) << "stage " << stage;
        // A score between the second and third thresholds rates two stars.
        Game::ClearMainStageRes res;
        ASSERT_TRUE(Has(Clear(stage, play.stageuid(), (levels.at(1) + levels.at(2)) / 2).messages, &res)) << stage;
        EXPECT_EQ(res.rewardstarqty(), 2) << stage;
    }
}

// ---- event stage families ------------------------------------------------------------------------

namespace {

class EventStageCycleTest : public StageCycleTest {
protected:
    void RunEvents(const char* eventsJson) {
        server->GetScenario() = local::Scenario::FromJson(local::Json::parse(
            std::string(R"({"player": {"purse": {"gem": 20, "hp": 5}}, "events": )") + eventsJson + "}"));
        LogIn();
    }
    template <class Res>
    Res Get(const google::protobuf::Message& req, int32_t* error = nullptr) {
        Reply r = Call(req);
        if (error) *error = r.error;
        Res res;
        Has(r.messages, &res);
        return res;
    }
    Event::TilviStageEvent_StartStageRes StartTilvi(int stage, int32_t* error = nullptr) {
        Event::TilviStageEvent_StartStageReq start;
        start.set_stageno(stage);
        return Get<Event::TilviStageEvent_StartStageRes>(start, error);
    }
    Reply ClearTilvi(int stage, int64_t uid) {
        Event::TilviStageEvent_ClearStageReq clear;
        clear.set_stageno(stage);
        clear.set_stageuid(uid);
        return Call(clear);
    }
};

}  // namespace

TEST_F(EventStageCycleTest, AFamilyPlaysOnlyWhileItsEventRuns) {
    RunEvents(R"([{"type": "BINGO"}, {"type": "TILVI_STAGE", "endMillis": 1}])");
    int32_t error = 0;
    Event::TilviStageEvent_ReadyStageReq ready;
    ready.set_stageno(1);
    Get<Event::TilviStageEvent_ReadyStageRes>(ready, &error);
    EXPECT_EQ(error, Error::EXPIRED_EVENT);  // ended
    Event::CartoonStageEvent_ReadyStageReq cartoon;
    cartoon.set_stageno(1);
    Get<Event::CartoonStageEvent_ReadyStageRes>(cartoon, &error);
    EXPECT_EQ(error, Error::EXPIRED_EVENT);  // not in the scenario
    Event::BingoEvent_ReadyStageReq bingo;
    bingo.set_stageno(1);
    auto res = Get<Event::BingoEvent_ReadyStageRes>(bingo, &error);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(res.result(), Event::BingoEvent_ReadyStageRes::OK);
}

// The room's board, its stages and a clear share one record of progress, and the silver
// bells the board promises are the ones a clear credits and reports.
TEST_F(EventStageCycleTest, StickerStagesAdvanceTheRoomAndCreditThePromisedSilverBells) {
    RunEvents("[]");
    auto enter = [&] { return Get<Mission::StickerDeco_EnterRes>(Mission::StickerDeco_EnterReq()); };
    const Mission::StickerDeco_EnterRes before = enter();
    ASSERT_EQ(before.stageno(), 1);
    const int promised = before.rewardsilverbellqty();
    ASSERT_GT(promised, 0);
    const int silver = State()["purse"].value("silverBell", 0);

    int32_t error = 0;
    Mission::StickerDeco_ReadyStageReq ready;
    ready.set_stageno(1);
    EXPECT_EQ(Get<Mission::StickerDeco_ReadyStageRes>(ready, &error).stageno(), 1);
    ASSERT_EQ(error, 0);
    Mission::StickerDeco_StartStageReq start;
    start.set_stageno(1);
    auto play = Get<Mission::StickerDeco_StartStageRes>(start, &error);
    ASSERT_EQ(error, 0);
    Mission::StickerDeco_ClearStageReq clear;  // the theme stays 0
    clear.set_stageno(1);
    clear.set_stageuid(play.stageuid());
    Reply r = Call(clear);
    ASSERT_EQ(r.error, 0);
    Mission::StickerDeco_ClearStageRes res;
    ASSERT_TRUE(Has(r.messages, &res));
    EXPECT_EQ(res.rewardsiverbellqty(), promised);
    EXPECT_EQ(res.rewardpankoromedalqty(), 2);
    Item::SilverBellInventorySyncPush push;
    ASSERT_TRUE(Has(r.messages, &push));
    EXPECT_EQ(push.silverbellqty(), silver + promised);
    EXPECT_EQ(State()["purse"]["silverBell"], silver + promised);
    EXPECT_EQ(Call(clear).error, Error::INVALID_STAGE_NO);  // the play is closed: paid once
    EXPECT_EQ(State()["purse"]["silverBell"], silver + promised);

    // The board reopens on stage 2, and only stage 2 is open.
    EXPECT_EQ(enter().stageno(), 2);
    Get<Mission::StickerDeco_ReadyStageRes>(ready, &error);
    EXPECT_EQ(error, Error::UNABLE_NOT_OPENED_STAGE);
    ready.set_stageno(2);
    EXPECT_EQ(Get<Mission::StickerDeco_ReadyStageRes>(ready, &error).stageno(), 2);
    EXPECT_EQ(error, 0);
}

TEST_F(EventStageCycleTest, AClearPaysOnceOpensTheNextStageAndStopsAtTheLast) {
    RunEvents(R"([{"type": "TILVI_STAGE"}])");
    int32_t error = 0;
    StartTilvi(2, &error);
    EXPECT_EQ(error, Error::UNABLE_NOT_OPENED_STAGE);  // stage 1 first

    auto play = StartTilvi(1, &error);
    ASSERT_EQ(error, 0);
    EXPECT_EQ(State()["purse"]["hp"], 4);
    EXPECT_EQ(ClearTilvi(1, play.stageuid() + 1).error, Error::INVALID_STAGE_NO);  // another play's id
    Reply r = ClearTilvi(1, play.stageuid());
    ASSERT_EQ(r.error, 0);
    Event::TilviStageEvent_ClearStageRes res;
    ASSERT_TRUE(Has(r.messages, &res));
    EXPECT_EQ(res.melonbreadcnts(), 5);  // stage 1's buns
    EXPECT_GT(res.rewardpankoromedalqty(), 0);
    EXPECT_EQ(r.Pushes<Item::PankoroMedalInventorySyncPush>().size(), 1u);
    int medals = State()["purse"]["pankoroMedal"];
    EXPECT_EQ(ClearTilvi(1, play.stageuid()).error, Error::INVALID_STAGE_NO);  // the play is closed
    EXPECT_EQ(State()["purse"]["pankoroMedal"], medals);

    // The series ends at its last stage: clearing it opens nothing further.
    Patch({{"eventStages", {{"tilvi", {{"stage", 10}}}}}});
    auto last = StartTilvi(10, &error);
    ASSERT_EQ(error, 0);
    ASSERT_EQ(ClearTilvi(10, last.stageuid()).error, 0);
    StartTilvi(11, &error);
    EXPECT_EQ(error, Error::UNABLE_NOT_OPENED_STAGE);
    EXPECT_EQ(State()["eventStages"]["tilvi"]["stage"], 10);
}

TEST_F(EventStageCycleTest, FreeStagesNeedNoHeart) {
    RunEvents(R"([{"type": "CARTOON_STAGE"}, {"type": "BINGO"}])");
    Patch({{"purse", {{"hp", 0}}}});
    int32_t error = 0;
    Event::CartoonStageEvent_ReadyStageReq ready;
    ready.set_stageno(1);
    EXPECT_TRUE(Get<Event::CartoonStageEvent_ReadyStageRes>(ready).isfree());
    Event::CartoonStageEvent_StartStageReq cartoon;
    cartoon.set_stageno(1);
    auto play = Get<Event::CartoonStageEvent_StartStageRes>(cartoon, &error);
    EXPECT_EQ(error, 0);
    EXPECT_GT(play.stageuid(), 0);
    EXPECT_EQ(play.starterms_size(), 3);
    Event::BingoEvent_StartStageReq bingo;
    bingo.set_stageno(1);
    Get<Event::BingoEvent_StartStageRes>(bingo, &error);
    EXPECT_EQ(error, Error::NOT_ENOUGH_HP);
}

TEST_F(EventStageCycleTest, AStreakGrowsWithClearsAndALossEndsIt) {
    RunEvents(R"([{"type": "CHALLENGE_SUCCESSIVE_VICTORIES"}])");
    auto play = [this](int stage) {
        Event::ChallengeSuccessiveVictoriesEvent_StartStageReq start;
        start.set_stageno(stage);
        return Get<Event::ChallengeSuccessiveVictoriesEvent_StartStageRes>(start).stageuid();
    };
    for (int stage = 1; stage <= 2; ++stage) {
        Event::ChallengeSuccessiveVictoriesEvent_ClearStageReq clear;
        clear.set_stageno(stage);
        clear.set_stageuid(play(stage));
        EXPECT_EQ(Get<Event::ChallengeSuccessiveVictoriesEvent_ClearStageRes>(clear).nowsuccessivevictories(), stage);
    }
    // A loss ends the streak and offers its advert continue, which gives it back once.
    auto fail = [this, &play] {
        Event::ChallengeSuccessiveVictoriesEvent_FailStageReq req;
        req.set_stageno(3);
        req.set_stageuid(play(3));
        Reply r = Call(req);
        EXPECT_EQ(r.error, 0);
        return Has<System::AdEventStageContinueNotiPush>(r.messages);
    };
    auto streak = [this] {
        Event::ChallengeSuccessiveVictoriesEvent_ReadyStageReq ready;
        ready.set_stageno(3);
        return Get<Event::ChallengeSuccessiveVictoriesEvent_ReadyStageRes>(ready).nowsuccessivevictories();
    };
    auto advert = [this](Enum::EventType type) {
        System::AdEventStageContinueReq req;
        req.set_eventtype(type);
        return Call(req).error;
    };
    EXPECT_TRUE(fail());
    EXPECT_EQ(streak(), 0);
    EXPECT_EQ(advert(Enum::STAGE_CONTINUOUS_CLEAR), Error::EXPIRED_EVENT);  // not the ladder's
    EXPECT_EQ(advert(Enum::CHALLENGE_SUCCESSIVE_VICTORIES), 0);
    EXPECT_EQ(streak(), 2);
    EXPECT_EQ(advert(Enum::CHALLENGE_SUCCESSIVE_VICTORIES), Error::ALREADY_REWARDED);
    EXPECT_EQ(streak(), 2);
    // A loss that takes nothing offers nothing and withdraws the offer before it.
    EXPECT_TRUE(fail());
    EXPECT_FALSE(fail());
    EXPECT_EQ(advert(Enum::CHALLENGE_SUCCESSIVE_VICTORIES), Error::ALREADY_REWARDED);
    EXPECT_EQ(streak(), 0);
}

TEST_F(EventStageCycleTest, ATowerRunIsOnePlayEndedByItsClearMessageWithTheFloorReached) {
    RunEvents(R"([{"type": "PANKORO_TOWER"}])");
    int32_t error = 0;
    auto run = Get<Event::PankoroTowerEvent_StartStageRes>(Event::PankoroTowerEvent_StartStageReq{}, &error);
    ASSERT_EQ(error, 0);
    // Floors 1 to 3 were cleared and the fourth lost: the run reports floor 3, with blocks
    // enough for the goals of every floor it climbed.
    Event::PankoroTowerEvent_ClearStageReq end;
    for (const char* key : {"PANKORO", "PINK", "BLUE", "GREEN", "ORANGE", "WHITE", "RED"})
        (*end.mutable_clearblockmap())[key] = 5000;
    end.set_stageno(3);
    end.set_stageuid(run.stageuid());
    end.set_usedmovecnt(12);
    auto res = Get<Event::PankoroTowerEvent_ClearStageRes>(end, &error);
    ASSERT_EQ(error, 0);
    EXPECT_EQ(res.lastclearfloor(), 3);
    EXPECT_EQ(res.rewardpankoromedalqty(), 9);
    EXPECT_TRUE(State()["play"].is_null());
    // The run is reported once; the next run starts on floor 1 again, and a floor past the
    // tower's top counts as the top.
    Get<Event::PankoroTowerEvent_ClearStageRes>(end, &error);
    EXPECT_EQ(error, Error::INVALID_STAGE_NO);
    auto next = Get<Event::PankoroTowerEvent_StartStageRes>(Event::PankoroTowerEvent_StartStageReq{}, &error);
    ASSERT_EQ(error, 0);
    EXPECT_EQ(State()["play"]["stage"], 1);
    end.set_stageno(11);
    end.set_stageuid(next.stageuid());
    end.set_usedmovecnt(40);
    EXPECT_EQ(Get<Event::PankoroTowerEvent_ClearStageRes>(end, &error).lastclearfloor(), 10);
    EXPECT_EQ(error, 0);
}

TEST_F(EventStageCycleTest, AnOpenGiftBoxPaysOnceAndTheChainMovesOn) {
    RunEvents(R"([{"type": "STAGE_GIFT_BOX"}, {"type": "STAR_GIFT_BOX"}])");
    int32_t error = 0;
    Get<Event::StageGiftBoxEvent_RewardRes>(Event::StageGiftBoxEvent_RewardReq{}, &error);
    EXPECT_EQ(error, Error::INVALID_ITEM);  // stage 3 is not cleared yet
    Patch({{"stage", 4}});
    int gems = State()["purse"]["gem"];
    Reply r = Call(Event::StageGiftBoxEvent_RewardReq{});
    ASSERT_EQ(r.error, 0);
    Event::StageGiftBoxEvent_NotiPush next;
    ASSERT_TRUE(Has(r.messages, &next));  // ahead of the reply: the next box of the chain, closed
    EXPECT_EQ(next.stageno(), 6);
    EXPECT_FALSE(next.isableopen());
    EXPECT_GT(State()["purse"]["gem"].get<int>(), gems);
    Get<Event::StageGiftBoxEvent_RewardRes>(Event::StageGiftBoxEvent_RewardReq{}, &error);
    EXPECT_EQ(error, Error::INVALID_ITEM);

    // The star box of 9 stars, with 10 earned: its answer counts the stars against the box
    // that opened, and the next box asks for 18.
    Patch(local::Json::parse(R"({"stars": {"1": 3, "2": 3, "3": 3, "4": 1}})"));
    r = Call(Event::StarGiftBoxEvent_RewardReq{});
    ASSERT_EQ(r.error, 0);
    Event::StarGiftBoxEvent_RewardRes opened;
    ASSERT_TRUE(Has(r.messages, &opened));
    EXPECT_EQ(opened.reward_size(), 2);
    EXPECT_EQ(opened.starcnt(), 10);
    EXPECT_EQ(opened.targetstarcnt(), 9);
    Event::StarGiftBoxEvent_NotiPush nextStar;
    ASSERT_TRUE(Has(r.messages, &nextStar));
    EXPECT_EQ(nextStar.targetstarcnt(), 18);
    EXPECT_FALSE(nextStar.isableopen());
    Get<Event::StarGiftBoxEvent_RewardRes>(Event::StarGiftBoxEvent_RewardReq{}, &error);
    EXPECT_EQ(error, Error::INVALID_ITEM);
}

TEST_F(EventStageCycleTest, PassingAFriendIsToldOnceAndBraggedAboutOnce) {
    server->GetScenario() = local::Scenario::FromJson(local::Json::parse(
        R"({"player": {"purse": {"hp": 5}}, "friends": [{"userKey": "friend-1", "name": "Pia", "stage": 1}]})"));
    LogIn();
    auto play = Start(1);
    Game::ClearMainStageRes res;
    ASSERT_TRUE(Has(Clear(1, play.stageuid(), 100).messages, &res));
    EXPECT_EQ(res.overtakenuserkey(), "friend-1");
    Social::BoastOverTakeStageReq boast;
    boast.set_stageno(1);
    boast.set_overtakenuserkey("friend-1");
    EXPECT_EQ(Call(boast).error, 0);
    EXPECT_EQ(Call(boast).error, Error::INVALID_STAGE_NO);
    auto again = Start(1);
    ASSERT_TRUE(Has(Clear(1, again.stageuid(), 100).messages, &res));
    EXPECT_EQ(res.overtakenuserkey(), "");
}

TEST_F(EventStageCycleTest, TheLadderOpensItsBonusStagesAfterFourAndALossStartsItAgain) {
    RunEvents(R"([{"type": "STAGE_CONTINUOUS_CLEAR"}])");
    auto ready = [this] {
        return Get<Event::StageContinuousClearEvent_ReadyStageRes>(Event::StageContinuousClearEvent_ReadyStageReq{});
    };
    auto play = [this](int stage) {
        Event::StageContinuousClearEvent_StartStageReq start;
        start.set_stageno(stage);
        return Get<Event::StageContinuousClearEvent_StartStageRes>(start).stageuid();
    };
    auto clear = [this](int stage, int64_t uid) {
        Event::StageContinuousClearEvent_ClearStageReq req;
        req.set_stageno(stage);
        req.set_stageuid(uid);
        return Get<Event::StageContinuousClearEvent_ClearStageRes>(req);
    };
    auto fail = [this, &play](int stage) {
        Event::StageContinuousClearEvent_FailStageReq req;
        req.set_stageno(stage);
        req.set_stageuid(play(stage));
        Reply r = Call(req);
        EXPECT_EQ(r.error, 0);
        return Has<System::AdEventStageContinueNotiPush>(r.messages);
    };
    System::AdEventStageContinueReq advert;
    advert.set_eventtype(Enum::STAGE_CONTINUOUS_CLEAR);
    EXPECT_EQ(ready().stageno(), 1);
    EXPECT_FALSE(fail(1));  // nothing to lose, no advert
    EXPECT_EQ(Call(advert).error, Error::ALREADY_REWARDED);
    clear(1, play(1));
    EXPECT_TRUE(fail(2));
    EXPECT_EQ(ready().stageno(), 1);  // back to the start
    clear(1, play(1));
    EXPECT_EQ(Call(advert).error, Error::ALREADY_REWARDED);  // played on since: the new run stands
    EXPECT_EQ(ready().stageno(), 2);
    EXPECT_TRUE(fail(2));
    EXPECT_EQ(Call(advert).error, 0);  // the advert gives the lost stage back, once
    EXPECT_EQ(Call(advert).error, Error::ALREADY_REWARDED);
    EXPECT_EQ(ready().stageno(), 2);
    for (int stage = 2; stage <= 4; ++stage) EXPECT_EQ(clear(stage, play(stage)).rewards_size(), stage == 4 ? 3 : 0);
    auto bonus = ready();
    EXPECT_EQ(bonus.bonusstageno(), 1);
    auto cleared = clear(1, play(1));
    EXPECT_TRUE(cleared.isbonusstage());
}

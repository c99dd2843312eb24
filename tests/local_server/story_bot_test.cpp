// A bot plays the campaign and the quests together through the real server on the packed
// tables: it clears the main stages in order with two stars, and after each clear starts
// every quest of the story its bells can pay, in the order the quest board offers them, until
// the story's last quest is done. The
// story must be payable to its end within the campaign, every town, the first too, must take
// about as many stages as the next town's opening allows, and a finished town opens the next.
// Every episode after the first town's opening one, which teaches building, lasts about 10 to
// 30 stages. The figures (the stage at which each town opens, the stages played in it, the bells
// spent and left, and the stages of each episode) are printed for the notes.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <tuple>

#include "common/Error.pb.h"
#include "consts/Enum.pb.h"
#include "content/Auth.pb.h"
#include "content/Game.pb.h"
#include "content/Mission.pb.h"
#include "content/World.pb.h"
#include "game/wire/frame.h"
#include "game/wire/protocol.h"
#include "local/server/database.h"
#include "local/server/game_server.h"
#include "local/server/handlers/quest_rules.h"
#include "server_fixture.h"

using namespace Velmor;
using local::Json;

namespace {

constexpr const char* kKey = "story-bot";
// Enough hearts for the whole campaign: the bot never waits for one.
constexpr int kHearts = 5000;
// The stages a town may take: a new town about every 100 to 150 stages, so that a new player
// stays in the first town for a while and the story runs to the campaign's end.
constexpr int kFewestTownStages = 100, kMostTownStages = 150;
// The campaign's stages; the story's last town is finished within its last hundred.
constexpr int kCampaignStages = 2650, kStoryEndsWithin = 100;
// The stages an episode may take, from the end of the one before (or its town's opening).
constexpr int kFewestEpisodeStages = 10, kMostEpisodeStages = 30;

class StoryBot : public mabrel_test::ServerFixture {
protected:
    StoryBot() : ServerFixture(kKey) {}

    void SetUp() override {
        OpenAndLogIn({{"player", {{"stage", 1}, {"lastStage", 1}, {"purse", {{"hp", kHearts}, {"bell", 0}}}}}},
                     {.clocked = false});
    }

    // The response; the reply's error code goes to `error` where given.
    template <class Res, class Req>
    Res Call(const Req& req, int* error = nullptr) {
        auto answer = ServerFixture::Call<Res>(req);
        if (error) *error = answer.error;
        auto syncs = answer.template Pushes<World::WorldSyncPush>();
        lastSync.reset();
        if (!syncs.empty()) lastSync = syncs.back();
        return answer.res;
    }
    // The world sync pushed with the last call's reply, if any.
    std::optional<World::WorldSyncPush> lastSync;
};

struct TownFigures {
    int opensAt = 0, lastStage = 0, spent = 0, left = 0;
    bool finished = false;
    std::vector<int> episodeEnds;  // the stage at which each episode ended, in order
};

TEST_F(StoryBot, PlaysTheCampaignAndTheQuestsToTheStorysEnd) {
    const auto& masters = local::quest::Masters(std::filesystem::path(MABREL_CONTENT) / "cdn");
    ASSERT_FALSE(masters.groups.empty());
    // The quest board's order: town by town, episode by episode, groups as the table lists them.
    std::vector<const local::quest::QuestGroup*> story;
    for (const auto& g : masters.groups) story.push_back(&g);
    auto place = [&](const local::quest::QuestGroup* g) {
        return std::tuple(g->town, g->episode, g - &masters.groups[0]);
    };
    std::sort(story.begin(), story.end(), [&](auto* a, auto* b) { return place(a) < place(b); });
    const int lastTown = story.back()->town;

    std::map<int, TownFigures> towns;
    towns[1].opensAt = 1;
    size_t next = 0, quest = 0;  // the group and the quest within it the bot starts next
    int stage = 1, stageCount = 0, bells = 0;
    // It plays on until the story has no quest left (or the campaign no stage).
    for (; next < story.size(); ++stage) {
        Game::StartMainStageReq start;
        start.set_stageno(stage);
        int error = 0;
        auto started = Call<Game::StartMainStageRes>(start, &error);
        if (error != Error::OK || started.starterms_size() < 2) break;  // past the campaign's last stage
        Game::ClearMainStageReq clear;
        clear.set_stageno(stage);
        clear.set_stageuid(started.stageuid());
        (*clear.mutable_clearblockmap())["PANKORO"] = started.starterms(1);
        auto cleared = Call<Game::ClearMainStageRes>(clear, &error);
        ASSERT_EQ(error, Error::OK) << "stage " << stage;
        ASSERT_EQ(cleared.rewardstarqty(), 2) << "stage " << stage;
        bells += cleared.rewardbellqty();
        stageCount = stage;

        while (next < story.size()) {
            const auto& g = *story[next];
            const int cost = quest < g.costs.size() ? g.costs[quest] : local::quest::kDefaultQuestBells;
            if (bells < cost) break;
            Mission::CompleteQuestReq report;
            report.set_worldtype(static_cast<Enum::WorldType>(g.town > 9 ? 2 : 1));
            report.set_towntype(static_cast<Enum::TownType>(g.town > 9 ? g.town - 9 : g.town));
            report.set_episodeno(g.episode);
            report.set_questid(g.id);
            report.set_questsubid(g.quests[quest]);
            auto done = Call<Mission::CompleteQuestRes>(report, &error);
            ASSERT_EQ(error, Error::OK) << "quest " << g.quests[quest] << " at stage " << stage;
            bells -= cost;
            towns[g.town].spent += cost;
            for (const auto& r : done.rewards())
                if (r.itemtype() == Enum::BELL_ITEM) bells += r.itemqty();
            if (++quest < g.quests.size()) continue;
            quest = 0;
            ++next;
            if (done.questcompletedtype() == Enum::EPISODE_COMPLETED ||
                done.questcompletedtype() == Enum::TOWN_COMPLETED)
                towns[g.town].episodeEnds.push_back(stage);
            if (done.questcompletedtype() == Enum::TOWN_COMPLETED) {
                TownFigures& t = towns[g.town];
                t.finished = true;
                t.lastStage = stage;
                t.left = bells;
                // The server stands the player in the next town from now on; after the story's
                // last town there is none, and the player stays where the story ended.
                const int following = g.town < lastTown ? g.town + 1 : g.town;
                if (following != g.town) towns[following].opensAt = stage;
                const Json place = State()["town"];
                const int opened = place.value("world", 1) == 2 ? place.value("town", 1) + 9 : place.value("town", 1);
                EXPECT_EQ(opened, following) << "after town " << g.town;
                // The reply tells the client at once how far the story goes, so that a finished
                // town leads on, across the seasons too, and the last one to the all-clear.
                ASSERT_TRUE(lastSync) << "after town " << g.town;
                const int told =
                    lastSync->openedworldtype() == 2 ? lastSync->openedtowntype() + 9 : lastSync->openedtowntype();
                EXPECT_GE(told, following) << "after town " << g.town;
            }
        }
    }
    EXPECT_EQ(State()["purse"].value("bell", -1), bells);
    // Every town's secret tools were found on the way, each once, as its episodes ended.
    const Json found = State()["secretTools"];
    int townTools = 0;
    for (const auto& tool : masters.tools) {
        if (tool.toolType != Enum::DECO_TOOL) continue;
        ++townTools;
        EXPECT_EQ(std::count(found.begin(), found.end(), tool.id), 1) << "secret tool " << tool.strId;
    }
    EXPECT_GE(townTools, 2 * lastTown) << "each town has its secret tools";

    std::cout << "stages played to the story's end: " << stageCount << "\n";
    // An episode's stages: from the stage after the one before it ended (its town's opening
    // stage for the first) to the stage that ended it.
    auto episodeStages = [](const TownFigures& t, size_t e) {
        return t.episodeEnds[e] - (e == 0 ? t.opensAt - 1 : t.episodeEnds[e - 1]);
    };
    std::cout << "town | opens at stage | stages in it | bells spent | bells left | stages per episode\n";
    for (const auto& [town, t] : towns) {
        std::cout << town << " | " << t.opensAt << " | " << (t.finished ? t.lastStage - t.opensAt + 1 : 0) << " | "
                  << t.spent << " | " << (t.finished ? std::to_string(t.left) : "-") << " |";
        for (size_t e = 0; e < t.episodeEnds.size(); ++e) std::cout << " " << episodeStages(t, e);
        std::cout << "\n";
    }
    EXPECT_EQ(next, story.size()) << "the story stops at group " << (next < story.size() ? story[next]->id : 0);
    EXPECT_LE(stageCount, kCampaignStages);
    EXPECT_GE(stageCount, kCampaignStages - kStoryEndsWithin) << "the story ends long before the campaign";
    for (int town = 1; town <= lastTown; ++town) {
        const TownFigures& t = towns[town];
        const int played = t.lastStage - t.opensAt + 1;
        EXPECT_TRUE(t.finished) << "town " << town;
        EXPECT_GE(played, kFewestTownStages) << "town " << town;
        EXPECT_LE(played, kMostTownStages) << "town " << town;
        std::set<int> episodes;
        for (const auto& g : masters.groups)
            if (g.town == town) episodes.insert(g.episode);
        ASSERT_EQ(t.episodeEnds.size(), episodes.size()) << "town " << town;
        for (size_t e = town == 1 ? 1 : 0; e < t.episodeEnds.size(); ++e) {
            EXPECT_GE(episodeStages(t, e), kFewestEpisodeStages) << "town " << town << " episode " << e + 1;
            EXPECT_LE(episodeStages(t, e), kMostEpisodeStages) << "town " << town << " episode " << e + 1;
        }
    }
}

}  // namespace

// The world entry opens every town the content has a story for, while the towns reached stay
// the player's own: the client then counts a finished town as leading on to the next.
TEST_F(StoryBot, TheWorldEntryOpensEveryTownWithAStoryAndListsOnlyTheTownsReached) {
    int lastTown = 1;
    for (const auto& g : local::quest::Masters(std::filesystem::path(MABREL_CONTENT) / "cdn").groups)
        if (g.town <= 9) lastTown = std::max(lastTown, g.town);
    ASSERT_GT(lastTown, 1);
    World::EnterWorldReq enter;
    enter.set_worldtype(Enum::WORLD_1);
    std::string body = enter.SerializeAsString();
    Bytes frame = BuildRequestFrame(GetMsgCode(enter), ++seq, Bytes(body.begin(), body.end()));
    auto answer = server->HandleGame(GetMsgCode(enter), kKey, token, frame);
    auto reply = ReadReplyFrame(GetMsgCode(enter), answer.body);
    ASSERT_TRUE(reply);
    World::WorldSyncPush sync;
    for (auto& m : reply->messages)
        if (m.code == GetMsgCode<World::WorldSyncPush>())
            sync.ParseFromArray(m.bytes.data(), static_cast<int>(m.bytes.size()));
    EXPECT_EQ(sync.openedtowntype(), lastTown);
    EXPECT_EQ(sync.world().towns_size(), 1);
}

// A building of the second season stands in its town at the next world entry: the rows
// number the season's towns 10 to 18, the requests 1 to 9 within the world.
TEST_F(StoryBot, ASecondSeasonBuildingStandsAtTheNextWorldEntry) {
    Json state = State();
    state["town"] = {{"world", 2}, {"town", 1}, {"articles", {{"1110006", {{"built", 11100061}}}}}};
    {
        local::Statement s(server->GetDatabase(), "UPDATE players SET state = ? WHERE user_key = ?");
        s.Bind(1, state.dump()).Bind(2, kKey);
        s.Step();
    }
    World::EnterWorldReq enter;
    enter.set_worldtype(Enum::WORLD_2);
    std::string body = enter.SerializeAsString();
    Bytes frame = BuildRequestFrame(GetMsgCode(enter), ++seq, Bytes(body.begin(), body.end()));
    auto answer = server->HandleGame(GetMsgCode(enter), kKey, token, frame);
    auto reply = ReadReplyFrame(GetMsgCode(enter), answer.body);
    ASSERT_TRUE(reply);
    World::WorldSyncPush sync;
    for (auto& m : reply->messages)
        if (m.code == GetMsgCode<World::WorldSyncPush>())
            sync.ParseFromArray(m.bytes.data(), static_cast<int>(m.bytes.size()));
    ASSERT_EQ(sync.world().towns_size(), 1);
    ASSERT_EQ(sync.world().towns(0).articles_size(), 1);
    EXPECT_EQ(sync.world().towns(0).articles(0).articleid(), 1110006);
    EXPECT_EQ(sync.world().towns(0).articles(0).decoid(), 11100061);
}

// The book lists a second-season town's secret tools on its page, and the end of the episode
// a tool belongs to finds it: the page then shows it collected, and a second report of the same
// quest finds nothing twice.
TEST_F(StoryBot, AnEpisodesEndFindsItsTownsSecretToolsInTheBook) {
    constexpr int kTown = 13, kEpisode = 3;
    const auto& masters = local::quest::Masters(std::filesystem::path(MABREL_CONTENT) / "cdn");
    std::vector<const local::quest::QuestGroup*> episode;
    for (const auto& g : masters.groups)
        if (g.town == kTown && g.episode <= kEpisode) episode.push_back(&g);
    ASSERT_FALSE(episode.empty());
    auto page = [&] {
        Mission::EnterSecretToolBookReq req;
        req.set_worldtype(Enum::WORLD_2);
        req.set_pagetype(static_cast<Enum::SecretToolBookPageType>(kTown - 9));
        std::map<int, bool> collected;  // tool number -> collected
        const auto res = Call<Mission::EnterSecretToolBookRes>(req);
        for (const auto& tool : res.page().secrettools()) collected[tool.toolid()] = tool.iscollected();
        return collected;
    };
    EXPECT_EQ(page(), (std::map<int, bool>{{3, false}, {5, false}}));

    // Every quest of the episodes so far is done but the last, and the bells pay for it.
    Json state = State();
    state["quests"] = Json::array();
    const auto& last = *episode.back();
    for (const auto* g : episode)
        for (int q : g->quests)
            if (q != last.quests.back())
                state["quests"].push_back({{"world", 2}, {"town", 4}, {"group", g->id}, {"quest", q}});
    state["purse"]["bell"] = 100000;
    state["town"]["world"] = 2;  // the player has come to the episode's town
    state["town"]["town"] = kTown - 9;
    {
        local::Statement s(server->GetDatabase(), "UPDATE players SET state = ? WHERE user_key = ?");
        s.Bind(1, state.dump()).Bind(2, kKey);
        s.Step();
    }
    Mission::CompleteQuestReq report;
    report.set_worldtype(Enum::WORLD_2);
    report.set_towntype(static_cast<Enum::TownType>(kTown - 9));
    report.set_episodeno(kEpisode);
    report.set_questid(last.id);
    report.set_questsubid(last.quests.back());
    int error = 0;
    EXPECT_EQ(Call<Mission::CompleteQuestRes>(report, &error).questcompletedtype(), Enum::EPISODE_COMPLETED);
    ASSERT_EQ(error, Error::OK);
    EXPECT_EQ(page(), (std::map<int, bool>{{3, true}, {5, false}}));
    Call<Mission::CompleteQuestRes>(report, &error);
    const Json found = State()["secretTools"];
    EXPECT_EQ(found.size(), 1u) << found.dump();
}

// The world entry carries the price list of the world's special decorations; a quest's look
// picker that builds one pays its deco bells once and owns it, one without the deco bells is
// refused, and a reward look is only ever won.
TEST_F(StoryBot, AQuestBuildingASpecialLookPaysItsDecoBellsOnce) {
    constexpr int kFishMarket = 112006, kFestival = 1120064, kIceCream = 112028, kGolden = 1120283;
    constexpr int kBarn = 113006, kBarnFestival = 1130063;
    World::EnterWorldReq enter;
    enter.set_worldtype(Enum::WORLD_1);
    std::string body = enter.SerializeAsString();
    Bytes frame = BuildRequestFrame(GetMsgCode(enter), ++seq, Bytes(body.begin(), body.end()));
    auto answer = server->HandleGame(GetMsgCode(enter), kKey, token, frame);
    auto reply = ReadReplyFrame(GetMsgCode(enter), answer.body);
    ASSERT_TRUE(reply);
    Mission::SpecialDecoCostPush prices;
    for (auto& m : reply->messages)
        if (m.code == GetMsgCode<Mission::SpecialDecoCostPush>())
            prices.ParseFromArray(m.bytes.data(), static_cast<int>(m.bytes.size()));
    ASSERT_TRUE(prices.specialdecocost().contains(kFestival));
    EXPECT_EQ(prices.specialdecocost().at(kFestival).itemtype(), Enum::DECO_BELL_ITEM);
    const int price = prices.specialdecocost().at(kFestival).itemqty();
    EXPECT_GT(price, 0);
    EXPECT_FALSE(prices.specialdecocost().contains(kGolden)) << "a reward look has no price";

    Json state = State();
    state["purse"]["bell"] = 100000;
    state["purse"]["decoBell"] = price;
    state["town"]["town"] = 3;  // the towns of the quests below are open
    {
        local::Statement s(server->GetDatabase(), "UPDATE players SET state = ? WHERE user_key = ?");
        s.Bind(1, state.dump()).Bind(2, kKey);
        s.Step();
    }
    const auto& masters = local::quest::Masters(std::filesystem::path(MABREL_CONTENT) / "cdn");
    auto report = [&](int groupId, int article, int look) {
        Mission::CompleteQuestReq req;
        for (const auto& g : masters.groups)
            if (g.id == groupId) {
                req.set_worldtype(Enum::WORLD_1);
                req.set_towntype(static_cast<Enum::TownType>(g.town));
                req.set_episodeno(g.episode);
                req.set_questid(g.id);
                req.set_questsubid(g.quests.back());
            }
        auto* a = req.add_articles();
        a->set_articleid(article);
        a->set_decoid(look);
        a->set_status(Enum::BUILD_STATUS);
        int error = 0;
        Call<Mission::CompleteQuestRes>(req, &error);
        return error;
    };
    EXPECT_EQ(report(2101, kFishMarket, kFestival), Error::OK);
    EXPECT_EQ(State()["purse"].value("decoBell", -1), 0);
    const Json owned = State()["town"]["articles"][std::to_string(kFishMarket)]["owned"];
    EXPECT_EQ(std::count(owned.begin(), owned.end(), kFestival), 1);
    EXPECT_EQ(report(2101, kFishMarket, kFestival), Error::OK) << "a repeated report pays nothing";
    EXPECT_EQ(report(3101, kBarn, kBarnFestival), Error::NOT_ENOUGH_DECO_BELL);
    EXPECT_EQ(report(2401, kIceCream, kGolden), Error::NOT_ENOUGH_SPECIAL_DECO_COLLECTION);
    EXPECT_EQ(State()["purse"].value("decoBell", -1), 0);
}

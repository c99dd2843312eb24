// Quest pages through the real server on the packed tables: an episode's story photo is dated
// once, when the episode ends, and keeps that date however often the album is opened; the
// lobby hears when a town's special-deco collection waits to be claimed.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "common/Error.pb.h"
#include "content/Auth.pb.h"
#include "content/Mission.pb.h"
#include "content/World.pb.h"
#include "local/server/game_server.h"
#include "local/server/handlers/quest_rules.h"
#include "local/server/handlers/town_rules.h"
#include "server_fixture.h"

using namespace Velmor;
using local::Json;

namespace {

constexpr const char* kKey = "album";
constexpr int64_t kDay = 86'400'000;

using mabrel_test::Answer;

class QuestServerTest : public mabrel_test::ServerFixture {
protected:
    QuestServerTest() : ServerFixture(kKey) {}

    void SetUp() override {
        OpenServer(Options());
        masters = &local::quest::Masters(Options().contentDir);
    }
    void Login(const Json& player) {
        server->GetScenario() = local::Scenario::FromJson({{"player", player}});
        LogIn();
    }

    // Each answer notes the last collection-reward push it brought.
    template <class Res, class Req>
    Answer<Res> Call(const Req& req) {
        auto answer = ServerFixture::Call<Res>(req);
        if (auto pushes = answer.template Pushes<Mission::SpecialDecoCollectionRewardPush>(); !pushes.empty())
            rewardWaits = pushes.back().isexist();
        return answer;
    }
    // The album of town 1: episode to the photo's time.
    std::map<int, int64_t> Album() {
        Mission::GetStoryPhotoBookReq req;
        req.set_worldtype(Enum::WORLD_1);
        req.set_towntype(Enum::TOWN_1);
        auto [error, res] = Call<Mission::GetStoryPhotoBookRes>(req);
        EXPECT_EQ(error, 0);
        return {res.storyphotos().begin(), res.storyphotos().end()};
    }
    // The groups of town 1's first episode, in table order.
    std::vector<const local::quest::QuestGroup*> FirstEpisode() const {
        std::vector<const local::quest::QuestGroup*> out;
        for (const auto& g : masters->groups)
            if (g.town == 1 && g.episode == 1) out.push_back(&g);
        return out;
    }

    const local::quest::QuestMasters* masters = nullptr;
    std::optional<bool> rewardWaits;  // the last collection-reward push, if any
};

// Played to its end through the reports: the photo takes the time of the last report.
TEST_F(QuestServerTest, AnEpisodesPhotoKeepsTheTimeItsLastQuestWasReported) {
    Login({{"stage", 1}, {"purse", {{"bell", 100000}}}});
    auto episode = FirstEpisode();
    ASSERT_FALSE(episode.empty());
    EXPECT_FALSE(Album().contains(1));
    int64_t lastReport = 0;
    for (const auto* group : episode)
        for (int quest : group->quests) {
            now += kDay / 24;
            lastReport = now;
            Mission::CompleteQuestReq req;
            req.set_worldtype(Enum::WORLD_1);
            req.set_towntype(Enum::TOWN_1);
            req.set_episodeno(1);
            req.set_questid(group->id);
            req.set_questsubid(quest);
            ASSERT_EQ((Call<Mission::CompleteQuestRes>(req).error), 0) << quest;
        }
    now += 3 * kDay;
    auto album = Album();
    ASSERT_TRUE(album.contains(1));
    EXPECT_EQ(album[1], lastReport);
    now += kDay;
    EXPECT_EQ(Album()[1], lastReport);
}

// A report names a quest of the tables, in its own town and group, and the town's own objects
// built in looks of their own, or it is refused and nothing of it kept: made-up ids would stay
// in the record for ever, a quest reported for another town would be granted that town's
// episode rewards a second time, and another building's look would stand unbought.
TEST_F(QuestServerTest, AReportOfAQuestOrObjectThatDoesNotExistIsRefused) {
    Login({{"stage", 1}, {"purse", {{"bell", 100000}}}});
    const auto episode = FirstEpisode();
    const auto* group = episode.at(0);
    ASSERT_GE(episode.size(), 2u);
    const int article = masters->objects.at(0).id;
    // A building with looks of its own, and a look of another building.
    Json none = Json::object();
    local::HandlerContext ctx{server->GetDatabase(), server->GetScenario(), "", none, 0, Options().contentDir};
    const auto buildings = local::town::ObjectsOf(ctx, 1, 1);
    ASSERT_GE(buildings.size(), 2u);
    const int building = buildings[0];
    const int ownLook = local::town::VariationsOf(ctx, building).front().id;
    const int otherLook = local::town::VariationsOf(ctx, buildings[1]).front().id;
    struct Case {
        int quest, article;
        bool kept;
        Enum::TownType town = Enum::TOWN_1;
        int group = 0;  // the quest's own group when 0
        int look = 0;   // the look built on the article; none (no build) when 0
    };
    const Case cases[] = {{990000001, 0, false},
                          {group->quests.back(), 0, false, Enum::TOWN_2},
                          {group->quests.back(), 0, false, Enum::TOWN_1, episode[1]->id},
                          {group->quests[0], 990000001, false},
                          {group->quests[0], building, false, Enum::TOWN_1, 0, otherLook},
                          {group->quests[0], article, true},
                          {episode[1]->quests.front(), building, true, Enum::TOWN_1, episode[1]->id, ownLook}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.quest) + " " + std::to_string(c.article) + " town " + std::to_string(c.town));
        Mission::CompleteQuestReq req;
        req.set_worldtype(Enum::WORLD_1);
        req.set_towntype(c.town);
        req.set_episodeno(1);
        req.set_questid(c.group ? c.group : group->id);
        req.set_questsubid(c.quest);
        if (c.article) {
            auto* a = req.add_articles();
            a->set_articleid(c.article);
            if (c.look) {
                a->set_decoid(c.look);
                a->set_status(Enum::BUILD_STATUS);
            }
        }
        EXPECT_EQ(Call<Mission::CompleteQuestRes>(req).error == 0, c.kept);
        const Json state = State();
        EXPECT_EQ(state.contains("quests") && !state["quests"].empty(), c.kept);
        EXPECT_EQ(state.contains("articles") && state["articles"].contains(std::to_string(c.article)), c.kept);
    }
}

// A quest counts only in a town the player has come to: a quest of the next town, reported
// ahead of it, is refused with nothing spent or kept (its episode's rewards come with that
// town); once the town is open the same report is kept, and an earlier town's still is.
TEST_F(QuestServerTest, AQuestOfATownNotReachedYetIsRefused) {
    const local::quest::QuestGroup* second = nullptr;
    for (const auto& g : masters->groups)
        if (!second && g.town == 2) second = &g;
    ASSERT_NE(second, nullptr);
    const auto* first = FirstEpisode().at(0);
    struct Case {
        int openTown;
        const local::quest::QuestGroup* group;
        bool kept;
    };
    for (const Case& c : {Case{1, second, false}, Case{2, second, true}, Case{2, first, true}}) {
        SCOPED_TRACE(std::to_string(c.openTown) + " " + std::to_string(c.group->town));
        OpenAndLogIn({{"player",
                       {{"stage", 1}, {"purse", {{"bell", 100000}}}, {"town", {{"world", 1}, {"town", c.openTown}}}}}});
        Mission::CompleteQuestReq req;
        req.set_worldtype(Enum::WORLD_1);
        req.set_towntype(static_cast<Enum::TownType>(c.group->town));
        req.set_episodeno(c.group->episode);
        req.set_questid(c.group->id);
        req.set_questsubid(c.group->quests.front());
        EXPECT_EQ(Call<Mission::CompleteQuestRes>(req).error == 0, c.kept);
        const Json state = State();
        EXPECT_EQ(state.contains("quests") && !state["quests"].empty(), c.kept);
        if (!c.kept) EXPECT_EQ(state["purse"].value("bell", 0), 100000);
    }
}

// A quest reported again (its first answer lost) is not announced again: the client appends
// each completion push to its record, where the quest would stand twice.
TEST_F(QuestServerTest, AQuestReportedAgainIsAnnouncedOnceAndChargedOnce) {
    Login({{"stage", 1}, {"purse", {{"bell", 100000}}}});
    const auto* group = FirstEpisode().at(0);
    Mission::CompleteQuestReq req;
    req.set_worldtype(Enum::WORLD_1);
    req.set_towntype(Enum::TOWN_1);
    req.set_episodeno(1);
    req.set_questid(group->id);
    req.set_questsubid(group->quests[0]);
    auto first = Call<Mission::CompleteQuestRes>(req);
    ASSERT_EQ(first.error, 0);
    auto announced = first.Pushes<Mission::QuestComplatePush>();
    ASSERT_EQ(announced.size(), 1u);
    ASSERT_EQ(announced[0].completedquests_size(), 1);
    EXPECT_EQ(announced[0].completedquests(0).qstsubid(), group->quests[0]);
    const int64_t bells = State()["purse"]["bell"].get<int64_t>();

    auto again = Call<Mission::CompleteQuestRes>(req);
    ASSERT_EQ(again.error, 0);
    EXPECT_EQ(again.res.questsubid(), group->quests[0]);
    EXPECT_TRUE(again.Pushes<Mission::QuestComplatePush>().empty());
    EXPECT_EQ(State()["purse"]["bell"].get<int64_t>(), bells);
    EXPECT_EQ(State()["quests"].size(), 1u);
}

// Progress kept from before photos were dated: the first look dates it, and later looks keep
// that date.
TEST_F(QuestServerTest, AnEpisodeFinishedBeforeItsPhotoWasKeptIsDatedAtItsFirstLook) {
    Json quests = Json::array();
    for (const auto* group : FirstEpisode())
        for (int quest : group->quests)
            quests.push_back({{"world", 1}, {"town", 1}, {"group", group->id}, {"quest", quest}});
    ASSERT_FALSE(quests.empty());
    Login({{"stage", 1}, {"quests", quests}});
    now += kDay;
    const int64_t firstLook = now;
    EXPECT_EQ(Album()[1], firstLook);
    now += 2 * kDay;
    EXPECT_EQ(Album()[1], firstLook);
}

// A town's collection of special looks: its objects' special looks and the reward look.
struct TownCollection {
    int world = 0, town = 0;
    std::vector<std::pair<int, int>> specials;  // (object, look)
};
TownCollection FirstCollection(local::GameServer& server, const std::filesystem::path& content) {
    Json none = Json::object();
    local::HandlerContext ctx{server.GetDatabase(), server.GetScenario(), "", none, 0, content};
    for (int world = 1; world <= 2; ++world)
        for (int town = 1; town <= 9; ++town) {
            TownCollection c{world, town, {}};
            bool reward = false;
            for (int object : local::town::ObjectsOf(ctx, world, town))
                for (const auto& v : local::town::VariationsOf(ctx, object)) {
                    if (v.variType == 2) c.specials.emplace_back(object, v.id);
                    reward = reward || v.variType == 3;
                }
            if (reward && !c.specials.empty()) return c;
        }
    return {};
}

// Every special look owned: the world entry says a reward waits, the claim grants it once and
// says none waits any more. One look missing: none waits, and the claim is refused.
TEST_F(QuestServerTest, TheLobbyHearsWhenACollectionRewardWaitsAndWhenItIsClaimed) {
    const TownCollection c = FirstCollection(*server, std::filesystem::path(MABREL_CONTENT) / "cdn");
    ASSERT_FALSE(c.specials.empty());
    for (bool complete : {true, false}) {
        SCOPED_TRACE(complete ? "every look owned" : "one look missing");
        TearDown();
        SetUp();
        Json owned = Json::object();
        for (size_t i = complete ? 0 : 1; i < c.specials.size(); ++i)
            owned[std::to_string(c.specials[i].first)]["owned"].push_back(c.specials[i].second);
        Login({{"stage", 1}, {"town", {{"world", c.world}, {"town", c.town}, {"articles", owned}}}});
        World::EnterWorldReq enter;
        enter.set_worldtype(static_cast<Enum::WorldType>(c.world));
        ASSERT_EQ((Call<World::EnterWorldRes>(enter).error), 0);
        ASSERT_TRUE(rewardWaits.has_value());
        EXPECT_EQ(*rewardWaits, complete);
        Mission::GetSpecialDecoCollectionRewardReq claim;
        claim.set_worldtype(static_cast<Enum::WorldType>(c.world));
        claim.set_towntype(static_cast<Enum::TownType>(c.town));
        rewardWaits.reset();
        auto [error, res] = Call<Mission::GetSpecialDecoCollectionRewardRes>(claim);
        if (!complete) {
            EXPECT_NE(error, 0);
            continue;
        }
        ASSERT_EQ(error, 0);
        EXPECT_NE(res.rewarddecoid(), 0);
        ASSERT_TRUE(rewardWaits.has_value());
        EXPECT_FALSE(*rewardWaits);
        EXPECT_NE((Call<Mission::GetSpecialDecoCollectionRewardRes>(claim).error), 0);  // granted once
        ASSERT_EQ((Call<World::EnterWorldRes>(enter).error), 0);
        EXPECT_FALSE(rewardWaits.value_or(true));
    }
}

}  // namespace

// A quest's building and a look chosen in the building settings reach the client as a world
// change of that one object, listed as the next world sync lists it.
TEST_F(QuestServerTest, ABuildingChangedIsPushedAsTheNextWorldSyncListsIt) {
    Login({{"stage", 1}, {"purse", {{"bell", 100000}, {"decoBell", 100000}}}});
    Json none = Json::object();
    local::HandlerContext ctx{server->GetDatabase(), server->GetScenario(), "", none, 0, Options().contentDir};
    int object = 0;
    std::vector<local::town::Variation> looks;
    for (int id : local::town::ObjectsOf(ctx, 1, 1)) {
        looks = local::town::VariationsOf(ctx, id);
        if (looks.size() > 1 && looks[1].variType != 3) {
            object = id;
            break;
        }
    }
    ASSERT_NE(object, 0);
    // The article as the world entry lists it, and the one change of it a reply carried.
    auto synced = [&] {
        auto pushes = Call<World::EnterWorldRes>(World::EnterWorldReq()).Pushes<World::WorldSyncPush>();
        EXPECT_EQ(pushes.size(), 1u);
        for (const auto& t : pushes.at(0).world().towns())
            for (const auto& a : t.articles())
                if (t.towntype() == Enum::TOWN_1 && a.articleid() == object) return a;
        ADD_FAILURE() << "object " << object << " not in the sync";
        return Struct::Article();
    };
    auto changed = [&](const std::vector<World::WorldChangePush>& pushes) {
        EXPECT_EQ(pushes.size(), 1u);
        if (pushes.empty()) return Struct::Article();
        const auto& world = pushes[0].world();
        EXPECT_EQ(world.worldtype(), Enum::WORLD_1);
        EXPECT_EQ(world.towns_size(), 1);
        EXPECT_EQ(world.towns(0).towntype(), Enum::TOWN_1);
        EXPECT_EQ(world.towns(0).articles_size(), 1);
        return world.towns(0).articles_size() ? world.towns(0).articles(0) : Struct::Article();
    };

    const auto* group = FirstEpisode().at(0);
    Mission::CompleteQuestReq quest;
    quest.set_worldtype(Enum::WORLD_1);
    quest.set_towntype(Enum::TOWN_1);
    quest.set_episodeno(1);
    quest.set_questid(group->id);
    quest.set_questsubid(group->quests[0]);
    auto* built = quest.add_articles();
    built->set_articleid(object);
    built->set_decoid(looks[0].id);
    built->set_status(Enum::BUILD_STATUS);
    auto reported = Call<Mission::CompleteQuestRes>(quest);
    ASSERT_EQ(reported.error, 0);
    const Struct::Article afterQuest = changed(reported.Pushes<World::WorldChangePush>());
    EXPECT_EQ(afterQuest.decoid(), looks[0].id);
    EXPECT_EQ(afterQuest.SerializeAsString(), synced().SerializeAsString());

    World::ChangeDecoReq look;
    look.set_worldtype(Enum::WORLD_1);
    look.set_towntype(Enum::TOWN_1);
    look.set_articleid(object);
    look.set_decoid(looks[1].id);
    auto chosen = Call<World::ChangeDecoRes>(look);
    ASSERT_EQ(chosen.error, 0);
    const Struct::Article afterLook = changed(chosen.Pushes<World::WorldChangePush>());
    EXPECT_EQ(afterLook.decoid(), looks[1].id);
    EXPECT_EQ(afterLook.SerializeAsString(), synced().SerializeAsString());

    // A building of a town the player has not come to (the next town, the other world) is not
    // theirs to dress: refused, with nothing spent, owned or pushed.
    const Json before = State();
    for (const auto [world, town] : {std::pair{1, 2}, std::pair{2, 1}}) {
        SCOPED_TRACE(std::to_string(world) + " " + std::to_string(town));
        const auto objects = local::town::ObjectsOf(ctx, world, town);
        ASSERT_FALSE(objects.empty());
        const auto variations = local::town::VariationsOf(ctx, objects.front());
        look.set_worldtype(static_cast<Enum::WorldType>(world));
        look.set_towntype(static_cast<Enum::TownType>(town));
        look.set_articleid(objects.front());
        look.set_decoid(variations.at(1).id);
        auto other = Call<World::ChangeDecoRes>(look);
        EXPECT_EQ(other.error, Error::INVALID_ARTICLE_ID);
        EXPECT_TRUE(other.Pushes<World::WorldChangePush>().empty());
        EXPECT_EQ(State(), before);
    }
}

// The quest rows of the master image the client loads, read once per content folder from the
// served game_data bundle: episode groups with their bell costs, episode clear rewards and the
// secret-tool book.

#include <algorithm>

#include "local/server/handlers/master_image.h"
#include "local/server/handlers/quest_rules.h"

namespace local::quest {

// The lambda fills the QuestMasters from the image's tables, one select after another. The lookups
// further down rely on what it sets up: quest ids in ascending order, and each group's costs
// matched to its quests by position.
const QuestMasters& Masters(const std::filesystem::path& contentDir) {
    return ReadOncePerContent<QuestMasters>(contentDir, [](const MasterImage& db, QuestMasters& m) {
        db.Select("select id, friend_id, episode, quest_ids, cost_values from episode_quest_data",
                  [&](sqlite3_stmt* s) {
                      QuestGroup g;
                      g.id = sqlite3_column_int(s, 0);
                      g.town = sqlite3_column_int(s, 1);
                      g.episode = sqlite3_column_int(s, 2);
                      for (int q : MasterImage::Numbers(MasterImage::Text(s, 3)))
                          if (q != 0) g.quests.push_back(q);
                      g.costs = MasterImage::Numbers(MasterImage::Text(s, 4));
                      m.groups.push_back(std::move(g));
                  });
        db.Select(
            "select friendnum, episodenum, reward_type_1, reward_type_2, reward_type_3, reward_value_1, "
            "reward_value_2, reward_value_3 from clearepisode_data",
            [&](sqlite3_stmt* s) {
                // Indexing creates the key even when all three reward types are 0, so a listed
                // episode without rewards maps to an empty list. Rows sharing a town and episode
                // add to the same list.
                auto& rewards = m.episodeRewards[{sqlite3_column_int(s, 0), sqlite3_column_int(s, 1)}];
                // Types sit in columns 2 to 4 and their values in 5 to 7, so i = 1 pairs
                // reward_type_2 (column 3) with reward_value_2 (column 6).
                for (int i = 0; i < 3; ++i)
                    if (int type = sqlite3_column_int(s, 2 + i); type != 0)
                        rewards.push_back({type, sqlite3_column_int(s, 5 + i)});
            });
        db.Select("select id, world_id, towntype from worldtown_data", [&](sqlite3_stmt* s) {
            // The second season's rows number its towns 10 to 18, the requests 1 to 9.
            const int world = sqlite3_column_int(s, 1) == 1002 ? 2 : 1, town = sqlite3_column_int(s, 2);
            // World id 1002 with town 12 is stored as world 2, town 3. A town of 9 or below keeps
            // its number, and any other world id counts as world 1.
            m.objects.push_back({sqlite3_column_int(s, 0), world, world == 2 && town > 9 ? town - 9 : town});
        });
        // The ordering matters: KnowsQuest runs a binary search over this list.
        db.Select("select id from quest_data order by id",
                  [&](sqlite3_stmt* s) { m.quests.push_back(sqlite3_column_int(s, 0)); });
        db.Select("select id, page_type, tool_type, tool_id, tool_str_id, ribbon_type, url from secret_inventory_data",
                  [&](sqlite3_stmt* s) {
                      // The values are passed by position, so a change to the select's columns
                      // must be matched here.
                      m.tools.push_back({sqlite3_column_int(s, 0), sqlite3_column_int(s, 1), sqlite3_column_int(s, 2),
                                         sqlite3_column_int(s, 3), MasterImage::Text(s, 4), sqlite3_column_int(s, 5),
                                         MasterImage::Text(s, 6)});
                  });
    });
}

namespace {
// Every world entry sends the quests' sync.
[[maybe_unused]] const bool kWarmed = AddTableWarmUp([](const std::filesystem::path& dir) { (void)Masters(dir); });
}  // namespace

// Scans in table order, so the first group wins if two list the same quest. The pointer refers
// into groups and holds only while that vector is unchanged.
const QuestGroup* QuestMasters::GroupOf(int questSubId) const {
    for (const auto& g : groups)
        for (int q : g.quests)
            if (q == questSubId) return &g;
    return nullptr;
}

bool QuestMasters::KnowsQuest(int questSubId) const {
    return quests.empty() || std::ranges::binary_search(quests, questSubId);
}

// Unlike quests, objects are read without an order, hence the linear search.
bool QuestMasters::KnowsObject(int articleId) const {
    return objects.empty() || std::ranges::find(objects, articleId, &Object::id) != objects.end();
}

// With costs {20, 0}, a group's first quest costs 20, while its second (not above 0) and a third
// (no entry) both cost kDefaultQuestBells, 10.
int QuestMasters::CostOf(int questSubId) const {
    const QuestGroup* g = GroupOf(questSubId);
    if (!g) return 0;
    for (size_t i = 0; i < g->quests.size(); ++i)
        if (g->quests[i] == questSubId)
            return i < g->costs.size() && g->costs[i] > 0 ? g->costs[i] : kDefaultQuestBells;
    return kDefaultQuestBells;
}

}  // namespace local::quest

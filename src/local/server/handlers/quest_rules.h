#pragma once
// The quest progress the server keeps in the player's JSON state, shared by the world entry
// and the quest handlers.
//
// Player fields:
//   "quests"   [{"world", "town", "group", "quest"}] every confirmed quest, in order
//   "articles" {"<town object id>": {"world", "town", "decoId", "status"}} the building
//              changes quests made

#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "local/server/handler.h"
#include "local/server/handlers/secret_tools.h"

namespace Velmor::Mission {
class QuestSyncPush;
}
namespace Velmor::Struct {
class World;
}

namespace local::quest {

// A quest costs the bells of its group's "cost_values" at its place, or this when none is set.
constexpr int kDefaultQuestBells = 10;

struct QuestGroup {
    int id = 0, town = 0, episode = 0;
    std::vector<int> quests;  // the group's quests in order ("0" left out)
    std::vector<int> costs;   // bells, one per quest
};
struct QuestReward {
    int itemType = 0, qty = 0;
};
using local::SecretToolRow;
struct QuestMasters {
    std::vector<QuestGroup> groups;                                          // table order
    std::map<std::pair<int, int>, std::vector<QuestReward>> episodeRewards;  // (town, episode)
    std::vector<SecretToolRow> tools;
    struct Object {
        int id = 0, world = 1, town = 0;
    };
    std::vector<Object> objects;  // the town objects, for the special-deco collections
    std::vector<int> quests;      // every quest's id ("quest_data"), sorted
    const QuestGroup* GroupOf(int questSubId) const;
    int CostOf(int questSubId) const;  // 0 for a quest of no group (a pre-quest)
    // Whether a quest or a town object of that id exists; without a master image every id
    // is taken, as the rules then know none.
    bool KnowsQuest(int questSubId) const;
    bool KnowsObject(int articleId) const;
};
// Read once per content folder (empty when the folder holds no master image).
const QuestMasters& Masters(const std::filesystem::path& contentDir);

// The confirmed quests of the push's town.
void FillQuestSync(const HandlerContext& ctx, Velmor::Mission::QuestSyncPush& push);
// The stored building changes of the world's towns, each under its town.
void FillTownArticles(const HandlerContext& ctx, Velmor::Struct::World& world);
// Pushes the world sync of the world `entered` (1 or 2, at most the highest opened).
void PushWorldSync(HandlerContext& ctx, int entered);
// Pushes the change of the given articles of one town, as the next world sync will list them,
// when the player stands in that world and has reached the town.
void PushWorldChange(HandlerContext& ctx, int world, int town, const std::vector<int>& articleIds);

}  // namespace local::quest

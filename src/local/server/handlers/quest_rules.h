#pragma once
// The quest progress the server keeps in the player's JSON state, shared by the world entry
// and the quest handlers.
//
// Player fields:
//   "quests"   [{"world", "town", "group", "quest"}] every confirmed quest, in order
//   "articles" {"<town object id>": {"world", "town", "decoId", "status"}} the building
//              changes quests made

#include "local/server/handler.h"

namespace Velmor::Mission {
class QuestSyncPush;
}
namespace Velmor::Struct {
class World;
}

namespace local::quest {

// The confirmed quests of the push's town.
void FillQuestSync(const HandlerContext& ctx, Velmor::Mission::QuestSyncPush& push);
// The stored building changes of the world's towns, each under its town.
void FillTownArticles(const HandlerContext& ctx, Velmor::Struct::World& world);

}  // namespace local::quest

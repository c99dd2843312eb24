// Entering the world: at login and on every return from a stage the client asks for its
// world, and the reply carries the state the town needs before the response: the world
// with its towns, the quest position, then the stage position.

#include "content/Game.pb.h"
#include "content/Mission.pb.h"
#include "content/World.pb.h"
#include "local/server/handler.h"

namespace {

constexpr int kTownsPerWorld = 9;

void EnterWorld(local::HandlerContext& ctx, const Velmor::World::EnterWorldReq&, Velmor::World::EnterWorldRes&) {
    const auto& town = ctx.player["town"];
    int world = town.value("world", 1);
    int current = town.value("town", 1);
    if (world < 1 || world > 2) world = 1;
    if (current < 1 || current > kTownsPerWorld) current = 1;

    Velmor::World::WorldSyncPush sync;
    sync.mutable_world()->set_worldtype(static_cast<Velmor::Enum::WorldType>(world));
    for (int t = 1; t <= current; ++t)
        sync.mutable_world()->add_towns()->set_towntype(static_cast<Velmor::Enum::TownType>(t));
    sync.set_openedworldtype(static_cast<Velmor::Enum::WorldType>(world));
    sync.set_openedtowntype(static_cast<Velmor::Enum::TownType>(current));
    ctx.AddPush(sync);

    Velmor::Mission::QuestSyncPush quests;
    quests.set_worldtype(static_cast<Velmor::Enum::WorldType>(world));
    quests.set_towntype(static_cast<Velmor::Enum::TownType>(current));
    ctx.AddPush(quests);

    Velmor::Game::MainStageSyncPush stage;
    stage.set_stageno(ctx.player.value("stage", 1));
    stage.set_lasstageno(ctx.player.value("lastStage", 1));
    ctx.AddPush(stage);
}

const bool registered = local::Handlers::Add(&EnterWorld);

}  // namespace

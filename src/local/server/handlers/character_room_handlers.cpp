// The lobby's way into the character room: the room asks how many characters the player may
// own, a number a scenario may set.

#include "content/Character.pb.h"
#include "local/server/handler.h"

namespace {

// Characters a player may own unless the scenario says otherwise.
constexpr int kCharacterMaxInventory = 100;

void EnterCharacterRoom(local::HandlerContext& ctx, const Velmor::Character::EnterCharacterRoomReq&,
                        Velmor::Character::EnterCharacterRoomRes& res) {
    res.set_charactermaxinventory(ctx.player.value("characterMaxInventory", kCharacterMaxInventory));
}

const bool registered = local::Handlers::Add(&EnterCharacterRoom);

}  // namespace

/*
 * Holds one process-wide record of where the player is, read and written through static accessors
 * that share it.
 */
#include "game/core/player_place.h"

namespace {
// The fields are independent: setting a town, for instance, does not set inTown.
struct Place {
    int world = PlayerPlace::kFirstWorld;
    int town = PlayerPlace::kFirstTown;
    bool inTown = false;
    bool visiting = false;
    bool changingWorld = false;
    bool winter = false;
};
Place& Current() {
    // Built on the first call and kept from then on, so it has its defaults whoever asks first.
    static Place place;
    return place;
}
}  // namespace

int PlayerPlace::World() { return Current().world; }
void PlayerPlace::SetWorld(int world) { Current().world = world; }
int PlayerPlace::Town() { return Current().town; }
void PlayerPlace::SetTown(int town) { Current().town = town; }
bool PlayerPlace::InTown() { return Current().inTown; }
void PlayerPlace::SetInTown(bool inTown) { Current().inTown = inTown; }
bool PlayerPlace::Visiting() { return Current().visiting; }
void PlayerPlace::SetVisiting(bool visiting) { Current().visiting = visiting; }
bool PlayerPlace::ChangingWorld() { return Current().changingWorld; }
void PlayerPlace::SetChangingWorld(bool changing) { Current().changingWorld = changing; }
bool PlayerPlace::Winter() { return Current().winter; }
void PlayerPlace::SetWinter(bool winter) { Current().winter = winter; }
// Assigning a fresh Place brings back the first world and town and turns every flag off.
void PlayerPlace::Reset() { Current() = {}; }

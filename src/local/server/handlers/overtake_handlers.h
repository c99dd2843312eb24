#pragma once
// Overtaking a friend on the main stages: the scenario's friends stand at their own stage,
// and a first clear of that stage passes them (once each); the player may then brag once.

#include <string>

#include "local/server/handler.h"

namespace local {

// The friend passed by the first clear of `clearedStage`, or empty; remembers the pass.
std::string OvertakeFriend(HandlerContext& ctx, int clearedStage);
// The friends' public profiles (FriendUserProfileSyncPush), at the town entry.
void PushFriendProfiles(HandlerContext& ctx);

}  // namespace local

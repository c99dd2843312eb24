#pragma once
// Owned characters as the player state keeps them: [{"uuid", "id", "type", "grade", "lv",
// "slot", "mainSkill", "subSkill"}], skills as {"id", "value"}; "slot" is "normal", "active",
// "mini" or absent.

#include <cstdint>

#include "common/Struct.pb.h"
#include "local/server/handler.h"

namespace local::character {

// Fills the message of one owned character; `fallbackUuid` when the entry has no "uuid".
void Fill(const Json& c, int64_t fallbackUuid, Velmor::Struct::Character* out);

// The owned character of that id, or null.
const Json* Owned(const Json& player, int64_t uuid);

}  // namespace local::character

#pragma once
// The mission board of new and returning players on the server: four steps of missions, one
// more step opening each game day from the board's start, each mission claimed once.
//
// The board runs only for a player whose record holds "nruMission" (a scenario sets it):
//   "nruMission": { "startMillis": <first entry, set when absent>, "startDaysAgo": <n, scenario>,
//                   "progress": { "<MissionType name>": n }, "rewarded": [mission ids],
//                   "notified": "<day key of the last NotiPush>" }

#include "local/server/handler.h"

namespace local::nru {

// The board's pushes at town entry: its lobby button state, and once a game day its notice.
void PushAtEntry(HandlerContext& ctx);

}  // namespace local::nru

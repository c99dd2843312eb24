#pragma once
// Pushes a scenario hands out at fixed moments, so that the notices riding on normal play can
// be seen without the events that send them: a scenario event may list
//
//   "pushes": [ { "type": "Velmor.Event.ComebackRewardEvent_BoxNotiPush", "on": ["ready", "start"],
//                 "body": { "maxPlayCnt": 5, "myPlayCnt": 2 } } ]
//
// with the moments "ready", "start", "clear" and "fail" (of a main stage) and "enter" (the town
// entry). A push of an event that is not running is not sent.

#include "local/server/handler.h"

namespace local {

void AddScenarioPushes(HandlerContext& ctx, const char* moment);

}  // namespace local

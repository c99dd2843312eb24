#pragma once
// Pushes a scenario hands out at fixed moments, so that the notices riding on normal play can
// be seen without the events that send them: a scenario event may list
//
//   "pushes": [ { "type": "Velmor.Event.ComebackRewardEvent_BoxNotiPush", "on": ["ready", "start"],
//                 "body": { "maxPlayCnt": 5, "myPlayCnt": 2 } } ]
//
// with the moments "ready", "start", "clear" and "fail" (of a main stage), "enter" (the town
// entry), "store" (the integrated store's entry), "heart_shop" (the heart shop's entry), "gacha" (the gacha store's
// entry), "gacha_draw" (a gacha draw), "mini_shop" (the mini-character shop), "continue" (a stage's continue
// offer, whose price a continue discount sets), "mailbox" (the mailbox's entry) and "invite_list" (the friends
// to invite). A push of an event that is not
// running is not sent. A push with a "period" has its time left counted at the reply, to the end its body gives or else
// the event's; once that end has passed the push is not sent either.

#include <functional>
#include <string>
#include <vector>

#include "local/server/handler.h"

namespace local {

// `adjust` may change a push before it is sent (with the event's place in the scenario's list),
// for a notice whose figures follow the player's own progress.
using AdjustPush = std::function<void(int place, google::protobuf::Message& push)>;
void AddScenarioPushes(HandlerContext& ctx, const char* moment, const AdjustPush& adjust = {});

// The body of the push of that type (full message name) of the first running event that lists
// one, or null; the rules that the notice announces read their figures from it.
// `place` (when given) gets the event's place in the scenario's list.
const Json* RunningPushBody(const HandlerContext& ctx, const std::string& type, int* place = nullptr);
// The places in the scenario's list of the running events that list a push of one of the types.
std::vector<int> RunningEventsWith(const HandlerContext& ctx, const std::vector<std::string>& types);

}  // namespace local

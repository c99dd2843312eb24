#pragma once
// The treasure basket, while the scenario runs the event: a basket that climbs one step with
// every main stage cleared, up to four, and falls back to the bottom when a main stage is
// failed or left unfinished. The step in force when a main stage starts puts
// its bonus on the board, for stages below the event's "lessThanStageNo".
//
// Player field "treasureBasket": { "step": 0..4 }.

#include "local/server/handler.h"

namespace local::basket {

constexpr int kSteps = 4;
// The stages the bonus applies to when the scenario's event gives no bound of its own.
constexpr int kDefaultLessThanStageNo = 200;

// The ready push of the stage-entry popup: the basket's step and close.
void PushReady(HandlerContext& ctx);
// The bonus of the stage being started, when the basket holds a step and the stage counts.
void PushActive(HandlerContext& ctx, int stage);
// A main stage cleared (the basket climbs) or failed or left (it falls back).
void OnCleared(HandlerContext& ctx, int stage);
void OnFailed(HandlerContext& ctx);

}  // namespace local::basket

/*
 * Keeps a win-streak step in the player's record and turns it into pushes while the scenario has a
 * running basket event. OnCleared raises the step and OnFailed clears it, while PushReady and
 * PushActive only report it. Each entry point looks the event up first and does nothing without
 * one.
 */
#include "local/server/handlers/treasure_basket.h"

#include <algorithm>

#include "content/Event.pb.h"
#include "local/server/handlers/event_rules.h"
#include "local/server/handlers/stage_rules.h"

namespace local::basket {

namespace {

namespace ev = Velmor::Event;
constexpr int64_t kWeekMillis = 7LL * 24 * 3600 * 1000;

const Json* RunningBasket(const HandlerContext& ctx) {
    for (const Json& e : ctx.scenario.Events()) {
        if (!e.is_object() || e.value("type", "") != "TREASURE_BASKET") continue;
        const int64_t start = events::StartOf(ctx, e), end = events::EndOf(ctx, e);
        // The start is inclusive and the end exclusive; an end of 0 or less means the event stays
        // open.
        if (start <= ctx.nowMillis && (end <= 0 || end > ctx.nowMillis)) return &e;
    }
    return nullptr;
}

Json& Basket(HandlerContext& ctx) {
    Json& b = ctx.player["treasureBasket"];
    if (!b.is_object()) b = Json{{"step", 0}};
    return b;
}

// Clamping keeps a stored step outside 0 to 4 from reaching the pushes.
int Step(HandlerContext& ctx) { return std::clamp(stage::Int(Basket(ctx), "step", 0), 0, kSteps); }

int LessThan(const Json& e) { return e.value("lessThanStageNo", kDefaultLessThanStageNo); }

}  // namespace

void PushReady(HandlerContext& ctx) {
    const Json* e = RunningBasket(ctx);
    if (!e) return;
    ev::TreasureBasketEvent_ReadyPush push;
    int64_t end = events::EndOf(ctx, *e);
    // An open-ended event is shown as closing a week from now, recomputed with each push.
    if (end <= 0) end = ctx.nowMillis + kWeekMillis;
    push.mutable_period()->set_startepochmills(events::StartOf(ctx, *e));
    push.mutable_period()->set_endepochmills(end);
    push.mutable_period()->set_closeepochmills(end);
    for (int s = 1; s <= kSteps; ++s) push.add_steps(static_cast<ev::TreasureBasketEvent::ActiveSkill>(s));
    push.set_curstep(Step(ctx));
    push.set_lessthanstageno(LessThan(*e));
    ctx.AddPush(push);
}

void PushActive(HandlerContext& ctx, int stage) {
    const Json* e = RunningBasket(ctx);
    // The bound is exclusive: by default stage 199 counts and stage 200 does not.
    if (!e || stage >= LessThan(*e)) return;
    const int step = Step(ctx);
    if (step < 1) return;
    ev::TreasureBasketEvent_ActivePush push;
    push.set_activeskill(static_cast<ev::TreasureBasketEvent::ActiveSkill>(step));
    push.set_curstep(step);
    ctx.AddPush(push);
}

void OnCleared(HandlerContext& ctx, int stage) {
    const Json* e = RunningBasket(ctx);
    if (!e || stage >= LessThan(*e)) return;
    Basket(ctx)["step"] = std::min(Step(ctx) + 1, kSteps);
}

void OnFailed(HandlerContext& ctx) {
    if (RunningBasket(ctx)) Basket(ctx)["step"] = 0;
}

}  // namespace local::basket

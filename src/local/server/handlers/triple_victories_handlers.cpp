// The triple victories: every three main stages cleared in a row pay one reward, up to the
// most the event pays, on stages up to its highest. A lost stage starts the streak over. The
// streak is told with the ready, clear and fail replies; when the moves run out on the
// streak's last win to go, the first continue of the play is free. A stage left unfinished
// counts as lost.
//
// Its scenario entry ("type": "TRIPLE_VICTORIES") may give "maxRewards", "maxStage", the
// "reward" of a triple ("itemType" by name or number, "itemSId", "itemQty"; 5 gems when absent) and a starting
// "state" { "victories": N, "rewards": N } ("rewards" of the entry itself is read as well).

#include <algorithm>
#include <string>

#include "common/Struct.pb.h"
#include "content/Event.pb.h"
#include "local/server/handler.h"
#include "local/server/handlers/event_rules.h"
#include "local/server/handlers/stage_rules.h"

namespace {

using namespace Velmor::Event;
namespace ev = local::events;
namespace st = local::stage;
using local::HandlerContext;
using local::Json;

constexpr Velmor::Enum::EventType kType = Velmor::Enum::TRIPLE_VICTORIES;
constexpr int kWinsPerReward = 3;
constexpr int kDefaultMaxRewards = 5, kDefaultMaxStage = 300, kDefaultRewardGems = 5;

int MaxRewards(const Json& e) { return e.value("maxRewards", kDefaultMaxRewards); }
int MaxStage(const Json& e) { return e.value("maxStage", kDefaultMaxStage); }

Json& StateOf(HandlerContext& ctx, const Json& e) {
    Json& state = ev::State(ctx, kType, e);
    if (!state.contains("rewards")) state["rewards"] = e.value("rewards", 0);
    return state;
}

// The event counts this stage: it runs, the stage is within its range and rewards are left.
Json* Counting(HandlerContext& ctx, int stage, const Json** entry) {
    const Json* e = ev::Running(ctx, kType);
    if (!e || stage > MaxStage(*e)) return nullptr;
    Json& state = StateOf(ctx, *e);
    if (st::Int(state, "rewards") >= MaxRewards(*e)) return nullptr;
    *entry = e;
    return &state;
}

void PushVictories(HandlerContext& ctx, const Json& e, const Json& state, int victories, bool rewarded) {
    TripleVictoriesEvent_VitoriesNotiPush push;
    push.set_curvictories(victories);
    push.set_rewarded(rewarded);
    push.set_currewardcnt(st::Int(state, "rewards"));
    push.set_maxrewardcnt(MaxRewards(e));
    ctx.AddPush(push);
}

Velmor::Struct::ItemPack RewardOf(const Json& e) {
    Velmor::Struct::ItemPack pack;
    const Json reward = e.value("reward", Json::object());
    Velmor::Enum::ItemType type = Velmor::Enum::GEM_ITEM;
    // By name, or by number as the other events' rewards are written.
    if (reward.contains("itemType") && reward["itemType"].is_string())
        Velmor::Enum::ItemType_Parse(reward["itemType"].get<std::string>(), &type);
    else if (reward.contains("itemType") && reward["itemType"].is_number_integer() &&
             Velmor::Enum::ItemType_IsValid(reward["itemType"].get<int>()))
        type = static_cast<Velmor::Enum::ItemType>(reward["itemType"].get<int>());
    pack.set_itemtype(type);
    pack.set_itemsid(reward.value("itemSId", 0));
    pack.set_itemqty(reward.value("itemQty", kDefaultRewardGems));
    return pack;
}

void Enter(HandlerContext& ctx, const TripleVictoriesEvent_EnterReq&, TripleVictoriesEvent_EnterRes& res) {
    const Json* e = ev::Running(ctx, kType);
    if (!e) return ev::FailExpired(ctx);
    ev::FillPeriod(ctx, *e, res.mutable_period());
    res.set_currewardcnt(st::Int(StateOf(ctx, *e), "rewards"));
    res.set_maxrewardcnt(MaxRewards(*e));
    res.set_maxstageno(MaxStage(*e));
}

void OnReady(HandlerContext& ctx, int stage) {
    const Json* e = nullptr;
    if (Json* state = Counting(ctx, stage, &e)) PushVictories(ctx, *e, *state, st::Int(*state, "victories"), false);
}

void OnEnd(HandlerContext& ctx, int stage, bool cleared, bool, const google::protobuf::Map<std::string, int32_t>&) {
    const Json* e = nullptr;
    Json* state = Counting(ctx, stage, &e);
    if (!state) return;
    if (!cleared) {
        (*state)["victories"] = 0;
        return PushVictories(ctx, *e, *state, 0, false);
    }
    const int victories = st::Int(*state, "victories") + 1;
    if (victories < kWinsPerReward) {
        (*state)["victories"] = victories;
        return PushVictories(ctx, *e, *state, victories, false);
    }
    // A triple: paid once under its number, and the next streak starts from nothing.
    const int rewards = st::Int(*state, "rewards");
    const std::string key = "triple-" + std::to_string(rewards + 1);
    bool rewarded = false;
    if (!ev::Taken(*state, key)) {
        ev::MarkTaken(*state, key);
        (*state)["rewards"] = rewards + 1;
        ev::GrantPack(ctx, RewardOf(*e));
        rewarded = true;
    }
    (*state)["victories"] = 0;
    PushVictories(ctx, *e, *state, victories, rewarded);
}

// A stage left unfinished is lost: the player about to lose walks away with no wins kept.
void OnLeft(HandlerContext& ctx, int stage) {
    const Json* e = nullptr;
    if (Json* state = Counting(ctx, stage, &e)) (*state)["victories"] = 0;
}

bool OnContinueOffer(HandlerContext& ctx, int stage) {
    const Json* e = nullptr;
    Json* state = Counting(ctx, stage, &e);
    if (!state) return false;
    const int victories = st::Int(*state, "victories");
    auto play = ctx.player.find("play");
    const bool firstContinue = play != ctx.player.end() && play->is_object() && st::Int(*play, "continues") == 0;
    const bool free = victories == kWinsPerReward - 1 && firstContinue;
    TripleVictoriesEvent_ContinueNotiPush push;
    push.set_curvictories(victories);
    push.set_isfreecontinue(free);
    ctx.AddPush(push);
    return free;
}

const bool registered =
    local::Handlers::Add(&Enter) &&
    ev::AddStageListener({.ready = OnReady, .end = OnEnd, .continueOffer = OnContinueOffer, .left = OnLeft});

}  // namespace

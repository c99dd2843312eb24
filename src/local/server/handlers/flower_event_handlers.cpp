// The flower growing event: the main stages cleared during its period are counted, and each
// reward tier pays once when the count reaches it. The event is told with each ready; a tier
// reached is told with the clear that reached it. It has no request of its own.
//
// Its scenario entry ("type": "STAGE_CLEAR_N_GROW_UP") may give "tiers" (each { "clearCnt": N,
// "reward": [ Reward, ... ] } in the protocol's field names; three tiers of gems when absent),
// "lessThanStageNo" (stages from it on are not counted; 0 counts every stage) and a starting
// "state" { "clears": N }.

#include <string>
#include <vector>

#include <google/protobuf/util/json_util.h>

#include "common/Struct.pb.h"
#include "content/Event.pb.h"
#include "local/server/handler.h"
#include "local/server/handlers/event_rules.h"
#include "local/server/handlers/stage_rules.h"

namespace {

using namespace Velmor::Event;
using Tier = StageClearNGrowUpEvent::RewardInfo;
namespace ev = local::events;
namespace st = local::stage;
using local::HandlerContext;
using local::Json;

constexpr Velmor::Enum::EventType kType = Velmor::Enum::STAGE_CLEAR_N_GROW_UP;

struct DefaultTier {
    int clears, gems;
};
constexpr DefaultTier kDefaultTiers[] = {{3, 5}, {6, 10}, {10, 20}};

std::vector<Tier> TiersOf(const Json& e) {
    std::vector<Tier> tiers;
    if (auto it = e.find("tiers"); it != e.end() && it->is_array()) {
        for (const Json& t : *it) {
            Tier tier;
            if (google::protobuf::util::JsonStringToMessage(t.dump(), &tier).ok()) tiers.push_back(tier);
        }
        return tiers;
    }
    for (const DefaultTier& d : kDefaultTiers) {
        Tier tier;
        tier.set_clearcnt(d.clears);
        Velmor::Struct::Reward* reward = tier.add_reward();
        reward->set_rewardtype(Velmor::Enum::ITEM_REWARD);
        reward->set_itemtype(Velmor::Enum::GEM_ITEM);
        reward->set_itemqty(d.gems);
        tiers.push_back(tier);
    }
    return tiers;
}

void OnReady(HandlerContext& ctx, int) {
    const Json* e = ev::Running(ctx, kType);
    if (!e) return;
    StageClearNGrowUpEvent_NotiPush push;
    ev::FillPeriod(ctx, *e, push.mutable_period());
    for (const Tier& tier : TiersOf(*e)) *push.add_rewardinfos() = tier;
    push.set_curclearcnt(st::Int(ev::State(ctx, kType, *e), "clears"));
    push.set_lessthanstageno(e->value("lessThanStageNo", 0));
    ctx.AddPush(push);
}

void OnEnd(HandlerContext& ctx, int stage, bool cleared, bool, const google::protobuf::Map<std::string, int32_t>&) {
    const Json* e = ev::Running(ctx, kType);
    if (!e || !cleared) return;
    const int below = e->value("lessThanStageNo", 0);
    if (below > 0 && stage >= below) return;
    Json& state = ev::State(ctx, kType, *e);
    const int clears = st::Int(state, "clears") + 1;
    state["clears"] = clears;
    const std::vector<Tier> tiers = TiersOf(*e);
    for (size_t i = 0; i < tiers.size(); ++i) {
        const std::string key = "tier-" + std::to_string(i + 1);
        if (clears < tiers[i].clearcnt() || ev::Taken(state, key)) continue;
        ev::MarkTaken(state, key);
        StageClearNGrowUpEvent_RewardNotiPush push;
        push.set_step(static_cast<int>(i) + 1);
        for (const Velmor::Struct::Reward& reward : tiers[i].reward()) {
            Velmor::Struct::ItemPack pack;
            pack.set_itemtype(reward.itemtype());
            pack.set_itemsid(reward.itemsid());
            pack.set_itemqty(reward.itemqty());
            ev::GrantPack(ctx, pack);
            *push.add_rewards() = reward;
        }
        ctx.AddPush(push);
    }
}

const bool registered = ev::AddStageListener({.ready = OnReady, .end = OnEnd});

}  // namespace

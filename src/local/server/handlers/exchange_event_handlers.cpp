// The two exchanges, of event blocks and of point blocks: what a main stage collects is
// credited after it and spent on a fixed chain of products, one after the other in list order;
// a boost bought with gems doubles what the stages credit while it runs.
//
// Their scenario entries ("type": "EVENT_BLOCK_COLLECT_N_EXCHANGE" or
// "POINT_BLOCK_COLLECT_N_EXCHANGE") may give "rewards" (products:
// "productId", "itemType", "itemSId", "itemQty", "cost"), "boostCostGem", "boostMillis" and
// a starting "state" { "blocks": N, "boostEndMillis": T, "taken": [productIds] }.

#include <cmath>
#include <string>
#include <vector>

#include "common/Error.pb.h"
#include "common/Struct.pb.h"
#include "content/Event.pb.h"
#include "local/server/handler.h"
#include "local/server/handlers/event_rules.h"
#include "local/server/handlers/reported_counts.h"
#include "local/server/handlers/stage_rules.h"

namespace {

using namespace Velmor::Event;
namespace ev = local::events;
namespace st = local::stage;
using local::HandlerContext;
using local::Json;

constexpr int kDefaultBoostGems = 30;
constexpr int64_t kDefaultBoostMillis = 3LL * 3600 * 1000;
// What the stages credit: the count the board sent, a fifth more on the player's current
// stage, twice that under a boost.
constexpr double kCurrentStageBonus = 1.2;
constexpr double kBoostFactor = 2.0;

struct DefaultProduct {
    Velmor::Enum::ItemType type;
    int sid, qty, cost;
};
// The chain when the scenario gives none: three groups of five, dearer as it goes.
constexpr DefaultProduct kDefaultChain[] = {
    {Velmor::Enum::BELL_ITEM, 0, 300, 10},
    {Velmor::Enum::STAGE_GAME_ITEM, 201, 1, 15},
    {Velmor::Enum::GEM_ITEM, 0, 5, 20},
    {Velmor::Enum::HP_ITEM, 0, 2, 25},
    {Velmor::Enum::STAGE_BUFF_ITEM, 101, 1, 30},
    {Velmor::Enum::BELL_ITEM, 0, 600, 35},
    {Velmor::Enum::STAGE_GAME_ITEM, 203, 1, 40},
    {Velmor::Enum::GEM_ITEM, 0, 10, 45},
    {Velmor::Enum::STAGE_BUFF_ITEM, 102, 1, 50},
    {Velmor::Enum::HP_ITEM, 0, 3, 55},
    {Velmor::Enum::BELL_ITEM, 0, 1000, 60},
    {Velmor::Enum::STAGE_GAME_ITEM, 202, 2, 70},
    {Velmor::Enum::STAGE_BUFF_ITEM, 103, 2, 80},
    {Velmor::Enum::GEM_ITEM, 0, 20, 90},
    {Velmor::Enum::PANKORO_MEDAL_ITEM, 0, 5, 100},
};

std::vector<Velmor::Struct::EventProduct> Chain(const Json& event, const std::string& idPrefix) {
    std::vector<Velmor::Struct::EventProduct> chain;
    if (auto rows = event.find("rewards"); rows != event.end() && rows->is_array()) {
        for (const Json& r : *rows) {
            if (!r.is_object()) continue;
            auto& p = chain.emplace_back();
            p.set_productid(r.value("productId", idPrefix + std::to_string(chain.size())));
            p.mutable_itempack()->set_itemtype(static_cast<Velmor::Enum::ItemType>(r.value("itemType", 100)));
            p.mutable_itempack()->set_itemsid(r.value("itemSId", 0));
            p.mutable_itempack()->set_itemqty(r.value("itemQty", 1));
            p.set_cost(r.value("cost", 0));
        }
        return chain;
    }
    for (const DefaultProduct& d : kDefaultChain) {
        auto& p = chain.emplace_back();
        p.set_productid(idPrefix + std::to_string(chain.size()));
        p.mutable_itempack()->set_itemtype(d.type);
        p.mutable_itempack()->set_itemsid(d.sid);
        p.mutable_itempack()->set_itemqty(d.qty);
        p.set_cost(d.cost);
    }
    return chain;
}

// The two exchanges differ in their messages and in whether the player's current stage adds its
// bonus; both count what the board reports under "EVENT_BLOCK".
struct BlockExchange {
    static constexpr Velmor::Enum::EventType kType = Velmor::Enum::EVENT_BLOCK_COLLECT_N_EXCHANGE;
    static constexpr const char* kIdPrefix = "exchange_";
    static constexpr bool kCurrentStageBonus = true;
    using EnterReq = EventBlockCollectNExchangeEvent_EnterReq;
    using EnterRes = EventBlockCollectNExchangeEvent_EnterRes;
    using RewardReq = EventBlockCollectNExchangeEvent_RewardReq;
    using RewardRes = EventBlockCollectNExchangeEvent_RewardRes;
    using BoostReq = EventBlockCollectNExchangeEvent_BoostReq;
    using BoostRes = EventBlockCollectNExchangeEvent_BoostRes;
    static void Notice(HandlerContext& ctx, bool) { ctx.AddPush(EventBlockCollectNExchangeEvent_NotiPush{}); }
    static void Collected(HandlerContext& ctx, int count, bool boosted) {
        EventBlockCollectNExchangeEvent_CollectedCntNotiPush push;
        push.set_blockcnt(count);
        push.set_isboost(boosted);
        ctx.AddPush(push);
    }
};

struct PointExchange {
    static constexpr Velmor::Enum::EventType kType = Velmor::Enum::POINT_BLOCK_COLLECT_N_EXCHANGE;
    static constexpr const char* kIdPrefix = "point_";
    static constexpr bool kCurrentStageBonus = false;
    using EnterReq = PointBlockCollectNExchangeEvent_EnterReq;
    using EnterRes = PointBlockCollectNExchangeEvent_EnterRes;
    using RewardReq = PointBlockCollectNExchangeEvent_RewardReq;
    using RewardRes = PointBlockCollectNExchangeEvent_RewardRes;
    using BoostReq = PointBlockCollectNExchangeEvent_BoostReq;
    using BoostRes = PointBlockCollectNExchangeEvent_BoostRes;
    static void Notice(HandlerContext& ctx, bool boosted) {
        PointBlockCollectNExchangeEvent_NotiPush push;
        push.set_isboost(boosted);
        ctx.AddPush(push);
    }
    static void Collected(HandlerContext& ctx, int count, bool boosted) {
        PointBlockCollectNExchangeEvent_CollectedCntNotiPush push;
        push.set_point(count);
        push.set_isboost(boosted);
        ctx.AddPush(push);
    }
};

template <class F>
void Enter(HandlerContext& ctx, const typename F::EnterReq&, typename F::EnterRes& res) {
    const Json* e = ev::Running(ctx, F::kType);
    if (!e) return ev::FailExpired(ctx);
    Json& state = ev::State(ctx, F::kType, *e);
    ev::FillPeriod(ctx, *e, res.mutable_period());
    for (auto& p : Chain(*e, F::kIdPrefix)) {
        p.set_isrewarded(ev::Taken(state, p.productid()));
        *res.add_rewards() = p;
    }
    res.set_myblockcnt(st::Int(state, "blocks"));
    res.set_boostcostgem(e->value("boostCostGem", kDefaultBoostGems));
    res.set_boostremainmillis(ev::BoostRemain(ctx, state));
}

template <class F>
void Reward(HandlerContext& ctx, const typename F::RewardReq& req, typename F::RewardRes& res) {
    const Json* e = ev::Running(ctx, F::kType);
    if (!e) return ev::FailExpired(ctx);
    Json& state = ev::State(ctx, F::kType, *e);
    // Strictly in list order: only the first product not yet taken may be claimed.
    for (const auto& p : Chain(*e, F::kIdPrefix)) {
        if (ev::Taken(state, p.productid())) {
            if (p.productid() == req.rewardproductid()) return ev::FailTaken(ctx);
            continue;
        }
        if (p.productid() != req.rewardproductid()) return ev::FailProduct(ctx);
        int blocks = st::Int(state, "blocks");
        if (blocks < p.cost()) return ev::FailShort(ctx);
        state["blocks"] = blocks - p.cost();
        ev::MarkTaken(state, p.productid());
        ev::GrantPack(ctx, p.itempack());
        *res.mutable_reward() = p;
        res.mutable_reward()->set_isrewarded(true);
        return;
    }
    ev::FailProduct(ctx);
}

template <class F>
void Boost(HandlerContext& ctx, const typename F::BoostReq&, typename F::BoostRes& res) {
    const Json* e = ev::Running(ctx, F::kType);
    if (!e) return ev::FailExpired(ctx);
    Json& state = ev::State(ctx, F::kType, *e);
    int64_t length = ev::BuyBoost(ctx, state, e->value("boostCostGem", kDefaultBoostGems),
                                  e->value("boostMillis", kDefaultBoostMillis));
    if (ctx.Failed()) return;
    res.set_boostremainmillis(length);
}

// The marker that tells the start popup and the board that the event counts in this stage.
template <class F>
void Notice(HandlerContext& ctx, int) {
    const Json* e = ev::Running(ctx, F::kType);
    if (!e) return;
    F::Notice(ctx, ev::BoostRemain(ctx, ev::State(ctx, F::kType, *e)) > 0);
}

// Cleared or failed, the blocks burst in the play are credited.
template <class F>
void Credit(HandlerContext& ctx, int, bool, bool wasCurrent, const google::protobuf::Map<std::string, int32_t>& map) {
    const Json* e = ev::Running(ctx, F::kType);
    if (!e) return;
    Json& state = ev::State(ctx, F::kType, *e);
    bool boosted = ev::BoostRemain(ctx, state) > 0;
    double factor = (F::kCurrentStageBonus && wasCurrent ? kCurrentStageBonus : 1.0) * (boosted ? kBoostFactor : 1.0);
    const int credited = local::counts::Scaled(ev::ClearCount(map, "EVENT_BLOCK"), factor);
    local::counts::Add(ctx, state, "blocks", credited);
    F::Collected(ctx, credited, boosted);
}

template <class F>
bool Register() {
    return local::Handlers::Add(&Enter<F>) && local::Handlers::Add(&Reward<F>) && local::Handlers::Add(&Boost<F>) &&
           ev::AddStageListener({&Notice<F>, &Notice<F>, &Credit<F>});
}

const bool registered = Register<BlockExchange>() && Register<PointExchange>();

}  // namespace

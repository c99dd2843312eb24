// The block accumulate: the event blocks a main stage collects are both a balance spent in a
// shop whose products each have a stock, and a running total that unlocks one bonus when it
// reaches the bonus's cost; a gem boost doubles what the stages credit while it runs.
//
// Its scenario entry ("type": "EVENT_BLOCK_COLLECT_ACCUMULATE") may give "rewards" (products:
// "productId", "itemType", "itemSId", "itemQty", "cost", "max" with -1 for no limit), "bonus"
// (a product whose cost is the total), "moreThanStageNo", "boostCostGem", "boostMillis" and a
// starting "state" { "blocks": N, "total": N, "counts": { productId: taken } }.

#include <algorithm>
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
using BlockReward = EventBlockCollectAccumulateEvent::BlockReward;
namespace ev = local::events;
namespace st = local::stage;
using local::HandlerContext;
using local::Json;

// Every handler and stage hook below looks up the running event and its state with this one type,
// so shop, bonus, boost and credits all work on the same state object.
constexpr Velmor::Enum::EventType kType = Velmor::Enum::EVENT_BLOCK_COLLECT_ACCUMULATE;
constexpr int kDefaultBoostGems = 30;
// Three hours in milliseconds; the LL suffix makes the multiplication 64-bit.
constexpr int64_t kDefaultBoostMillis = 3LL * 3600 * 1000;
constexpr double kBoostFactor = 2.0;
// Compared by equality only, so it is the one value that lifts the limit: a max of 0 is sold out
// from the start, since 0 taken already meets it.
constexpr int kNoLimit = -1;

// Filled by position in the tables below, so the order of the fields must stay in step with them.
struct DefaultProduct {
    Velmor::Enum::ItemType type;
    int sid, qty, cost, max;
};
// The shop when the scenario gives none: small goods without a limit, dearer ones in stock.
constexpr DefaultProduct kDefaultShop[] = {
    {Velmor::Enum::BELL_ITEM, 0, 200, 10, kNoLimit}, {Velmor::Enum::HP_ITEM, 0, 1, 15, kNoLimit},
    {Velmor::Enum::STAGE_GAME_ITEM, 201, 1, 25, 5},  {Velmor::Enum::STAGE_BUFF_ITEM, 101, 1, 30, 5},
    {Velmor::Enum::STAGE_BUFF_ITEM, 102, 1, 40, 3},  {Velmor::Enum::GEM_ITEM, 0, 5, 50, 3},
    {Velmor::Enum::STAGE_GAME_ITEM, 203, 2, 60, 2},  {Velmor::Enum::PANKORO_MEDAL_ITEM, 0, 3, 80, 1},
};
// The cost is held against the running total, not the balance. The max goes unused: a taken mark,
// not a count, limits the bonus to one claim.
constexpr DefaultProduct kDefaultBonus{Velmor::Enum::GEM_ITEM, 0, 30, 300, 1};

// Each missing field gets its own default, so a scenario row may be partial. The rewarded flag is
// left unset, because it depends on the player's state and the callers fill it in.
Velmor::Struct::EventProduct ProductOf(const Json& r, const std::string& fallbackId) {
    Velmor::Struct::EventProduct p;
    p.set_productid(r.value("productId", fallbackId));
    p.mutable_itempack()->set_itemtype(static_cast<Velmor::Enum::ItemType>(r.value("itemType", 100)));
    p.mutable_itempack()->set_itemsid(r.value("itemSId", 0));
    p.mutable_itempack()->set_itemqty(r.value("itemQty", 1));
    p.set_cost(r.value("cost", 0));
    return p;
}

// The stock limit has no place in the product message, so Shop passes it on separately.
Velmor::Struct::EventProduct ProductOf(const DefaultProduct& d, const std::string& id) {
    Velmor::Struct::EventProduct p;
    p.set_productid(id);
    p.mutable_itempack()->set_itemtype(d.type);
    p.mutable_itempack()->set_itemsid(d.sid);
    p.mutable_itempack()->set_itemqty(d.qty);
    p.set_cost(d.cost);
    return p;
}

// The shop with the player's counts; a product whose stock is used up is rewarded (sold out).
std::vector<BlockReward> Shop(const Json& event, const Json& state) {
    // Built anew on each call, from the event's rows and the stored counts; changing a row does
    // not change the player's state.
    std::vector<BlockReward> shop;
    // Counts are keyed by product id, so two rows with the same id share one count, though each
    // compares it with its own max.
    auto add = [&](Velmor::Struct::EventProduct p, int max) {
        auto& row = shop.emplace_back();
        const Json& counts = state.contains("counts") ? state["counts"] : Json::object();
        int taken = st::Int(counts, p.productid().c_str());
        p.set_isrewarded(max != kNoLimit && taken >= max);
        *row.mutable_reward() = std::move(p);
        row.set_currewardcnt(taken);
        row.set_maxrewardcnt(max);
    };
    // An empty array counts as given and yields an empty shop; the default goods appear only when
    // "rewards" is absent or not an array.
    if (auto rows = event.find("rewards"); rows != event.end() && rows->is_array()) {
        // Rows that are not objects are skipped and use up no number, so the first valid row
        // without an id becomes "accumulate_1". Such ids follow position: inserting a row ahead of
        // them moves the stored counts onto other products.
        for (const Json& r : *rows)
            if (r.is_object())
                add(ProductOf(r, "accumulate_" + std::to_string(shop.size() + 1)), r.value("max", kNoLimit));
        return shop;
    }
    for (const DefaultProduct& d : kDefaultShop)
        add(ProductOf(d, "accumulate_" + std::to_string(shop.size() + 1)), d.max);
    return shop;
}

Velmor::Struct::EventProduct Bonus(const Json& event, const Json& state) {
    auto p = event.contains("bonus") && event["bonus"].is_object() ? ProductOf(event["bonus"], "accumulate_bonus")
                                                                   : ProductOf(kDefaultBonus, "accumulate_bonus");
    // The claim is remembered under the product id, so giving the bonus another id makes it
    // claimable again.
    p.set_isrewarded(ev::Taken(state, p.productid()));
    return p;
}

bool BelowMinimum(const HandlerContext& ctx, const Json& event) {
    // A player exactly at the minimum stage passes, and without the field the minimum is 0.
    return st::CurrentStage(ctx) < event.value("moreThanStageNo", 0);
}

void Enter(HandlerContext& ctx, const EventBlockCollectAccumulateEvent_EnterReq&,
           EventBlockCollectAccumulateEvent_EnterRes& res) {
    const Json* e = ev::Running(ctx, kType);
    if (!e) return ev::FailExpired(ctx);
    Json& state = ev::State(ctx, kType, *e);
    ev::FillPeriod(ctx, *e, res.mutable_period());
    for (auto& row : Shop(*e, state)) *res.add_rewards() = row;
    res.set_myblockcnt(st::Int(state, "blocks"));
    res.set_myaccumulateblockcnt(st::Int(state, "total"));
    res.set_boostcostgem(e->value("boostCostGem", kDefaultBoostGems));
    res.set_boostremainmillis(ev::BoostRemain(ctx, state));
    *res.mutable_bonusreward() = Bonus(*e, state);
    // Entering is not refused below the minimum stage; the reply carries the threshold instead.
    res.set_morethanstageno(e->value("moreThanStageNo", 0));
}

void Reward(HandlerContext& ctx, const EventBlockCollectAccumulateEvent_RewardReq& req,
            EventBlockCollectAccumulateEvent_RewardRes& res) {
    const Json* e = ev::Running(ctx, kType);
    if (!e) return ev::FailExpired(ctx);
    if (BelowMinimum(ctx, *e)) return ctx.Fail(Velmor::Error::INVALID_STAGE_NO);
    Json& state = ev::State(ctx, kType, *e);
    for (auto& row : Shop(*e, state)) {
        if (row.reward().productid() != req.rewardproductid()) continue;
        // The balance first, then the stock.
        int blocks = st::Int(state, "blocks");
        // A product that is both too dear and sold out is therefore reported as short. Both checks
        // come before the first change to the state.
        if (blocks < row.reward().cost()) return ev::FailShort(ctx);
        if (row.reward().isrewarded()) return ev::FailTaken(ctx);
        state["blocks"] = blocks - row.reward().cost();
        // Replaces a missing or malformed "counts", so the write below always has an object to
        // index.
        if (!state.contains("counts") || !state["counts"].is_object()) state["counts"] = Json::object();
        state["counts"][row.reward().productid()] = row.currewardcnt() + 1;
        ev::GrantPack(ctx, row.reward().itempack());
        row.set_currewardcnt(row.currewardcnt() + 1);
        // The flag in the row dates from before this purchase. With a max of 3 and 2 taken, the
        // count is now 3 and the reply must show the product as sold out.
        row.mutable_reward()->set_isrewarded(row.maxrewardcnt() != kNoLimit &&
                                             row.currewardcnt() >= row.maxrewardcnt());
        *res.mutable_reward() = row;
        return;
    }
    // Reached only when no row carries the requested id.
    ev::FailProduct(ctx);
}

void BonusReward(HandlerContext& ctx, const EventBlockCollectAccumulateEvent_BonusRewardReq&,
                 EventBlockCollectAccumulateEvent_BonusRewardRes& res) {
    const Json* e = ev::Running(ctx, kType);
    if (!e) return ev::FailExpired(ctx);
    Json& state = ev::State(ctx, kType, *e);
    auto bonus = Bonus(*e, state);
    if (bonus.isrewarded()) return ev::FailTaken(ctx);
    // Purchases lower "blocks" but never "total", so spending in the shop does not delay the
    // bonus. Nothing is deducted here either.
    if (st::Int(state, "total") < bonus.cost()) return ev::FailShort(ctx);
    ev::MarkTaken(state, bonus.productid());
    ev::GrantPack(ctx, bonus.itempack());
    auto* reward = res.mutable_reward();
    reward->set_rewardtype(Velmor::Enum::ITEM_REWARD);
    reward->set_itemtype(bonus.itempack().itemtype());
    reward->set_itemsid(bonus.itempack().itemsid());
    reward->set_itemqty(bonus.itempack().itemqty());
}

void Boost(HandlerContext& ctx, const EventBlockCollectAccumulateEvent_BoostReq&,
           EventBlockCollectAccumulateEvent_BoostRes& res) {
    const Json* e = ev::Running(ctx, kType);
    if (!e) return ev::FailExpired(ctx);
    Json& state = ev::State(ctx, kType, *e);
    int64_t length = ev::BuyBoost(ctx, state, e->value("boostCostGem", kDefaultBoostGems),
                                  e->value("boostMillis", kDefaultBoostMillis));
    // BuyBoost reports a failure through the context, so its return value goes into the reply only
    // after this check.
    if (ctx.Failed()) return;
    res.set_boostremainmillis(length);
}

// Sends an empty push, and nothing when the event is not running or the player is below the
// minimum stage. It fills the first two listener slots, and the int they pass is ignored.
void Notice(HandlerContext& ctx, int) {
    if (const Json* e = ev::Running(ctx, kType); e && !BelowMinimum(ctx, *e))
        ctx.AddPush(EventBlockCollectAccumulateEvent_NotiPush{});
}

// Cleared or failed, the blocks burst in the play join both the balance and the total.
void Credit(HandlerContext& ctx, int, bool, bool, const google::protobuf::Map<std::string, int32_t>& map) {
    const Json* e = ev::Running(ctx, kType);
    if (!e || BelowMinimum(ctx, *e)) return;
    Json& state = ev::State(ctx, kType, *e);
    bool boosted = ev::BoostRemain(ctx, state) > 0;
    // The boost is judged at the moment of crediting. With it running, 12 collected blocks are
    // scaled by 2.0 to 24, and that same number goes to balance, total and push.
    const int credited = local::counts::Scaled(ev::ClearCount(map, "ACC_EVENT_BLOCK"), boosted ? kBoostFactor : 1.0);
    local::counts::Add(ctx, state, "blocks", credited);
    local::counts::Add(ctx, state, "total", credited);
    EventBlockCollectAccumulateEvent_CollectedCntNotiPush push;
    push.set_blockcnt(credited);
    push.set_isboost(boosted);
    ctx.AddPush(push);
}

// The chain stops at the first registration that returns false, leaving those after it out, the
// stage listener included. All four handlers keep the defaults of Add, so they need a session.
const bool registered = local::Handlers::Add(&Enter) && local::Handlers::Add(&Reward) &&
                        local::Handlers::Add(&BonusReward) && local::Handlers::Add(&Boost) &&
                        ev::AddStageListener({&Notice, &Notice, &Credit});

}  // namespace

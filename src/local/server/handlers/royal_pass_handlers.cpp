// The two pass tracks: the event blocks the stages collect, or the points their clears earn,
// fill a normal track open to everyone and a royal track that the event's pass, bought for
// money through a market order, unlocks; the royal track begins with a boost that doubles the
// stages' count once it is switched on.
//
// Their scenario entries ("type": "EVENT_BLOCK_COLLECT_N_ROYAL_PASS_REWARD" or
// "STAGE_CLEAR_POINT_N_ROYAL_PASS_REWARD") may give "normalRewards" and "royalPassRewards"
// (products: "productId", "itemType", "itemSId", "itemQty", "cost"), "maxCount", "boostTarget",
// "packageId" (the pass's store package), and for the points "newClearPoints" ([{"from", "to",
// "point"}]), "retryClearPoint" and "activeRoyalPassReward" (false: royal claims refused).
// A starting "state" may give { "count": N, "pass": bool, "boost": bool, "taken": [ids] }.

#include "local/server/handlers/royal_pass.h"

#include <optional>
#include <string>
#include <vector>

#include "common/Struct.pb.h"
#include "content/Event.pb.h"
#include "local/server/handler.h"
#include "local/server/handlers/event_rules.h"
#include "local/server/handlers/reported_counts.h"
#include "local/server/handlers/social_rules.h"
#include "local/server/handlers/stage_rules.h"

namespace {

using namespace Velmor::Event;
namespace ev = local::events;
namespace st = local::stage;
using local::HandlerContext;
using local::Json;
using Product = Velmor::Struct::EventProduct;

// Used for the amounts credited and for the points announced before a stage, so the two agree.
constexpr int kBoostFactor = 2;

// `cost` is the count at which the product can be claimed, not a price: Reward compares it with
// the player's count and subtracts nothing.
struct DefaultProduct {
    Velmor::Enum::ItemType type;
    int sid, qty, cost;
};

// Builds a track afresh on each call, from the event's rows under `key` or else from `fallback`.
// An array in the entry replaces the defaults as a whole, even when it is empty; the two are not
// merged.
std::vector<Product> Track(const Json& event, const char* key, const std::string& prefix,
                           std::initializer_list<DefaultProduct> fallback) {
    std::vector<Product> track;
    auto add = [&](Velmor::Enum::ItemType type, int sid, int qty, int cost, std::string id) {
        Product& p = track.emplace_back();
        p.set_productid(std::move(id));
        p.mutable_itempack()->set_itemtype(type);
        p.mutable_itempack()->set_itemsid(sid);
        p.mutable_itempack()->set_itemqty(qty);
        p.set_cost(cost);
    };
    if (auto rows = event.find(key); rows != event.end() && rows->is_array()) {
        // Rows without a "productId" are numbered by the products kept so far, so a skipped row
        // uses no number: object, 5, object gives prefix1 and prefix2. The player's claims are
        // stored by these ids, so inserting or reordering such rows moves old claims onto other
        // products.
        for (const Json& r : *rows)
            if (r.is_object())
                add(static_cast<Velmor::Enum::ItemType>(r.value("itemType", 100)), r.value("itemSId", 0),
                    r.value("itemQty", 1), r.value("cost", 0),
                    r.value("productId", prefix + std::to_string(track.size() + 1)));
        return track;
    }
    // Default ids follow the order of the list, so new defaults belong at its end if stored claims
    // are to keep their meaning.
    for (const DefaultProduct& d : fallback)
        add(d.type, d.sid, d.qty, d.cost, prefix + std::to_string(track.size() + 1));
    return track;
}

using E = Velmor::Enum::ItemType;

// The block track's side of the shared templates: Enter, Reward, Boost and TakePass take this type
// or PointPass as F and reach the limits, tracks and message types through it. A name the
// templates use has to exist in both.
struct BlockPass {
    static constexpr Velmor::Enum::EventType kType = Velmor::Enum::EVENT_BLOCK_COLLECT_N_ROYAL_PASS_REWARD;
    // Used when the event's entry names no "packageId"; TakePass compares finished orders with it.
    static constexpr const char* kPackage = "qzmvta_i1_02";
    // Defaults for "maxCount" and "boostTarget". The maximum is only sent to the client; what is
    // credited is bounded by counts::kMaxCount instead.
    static constexpr int kMax = 500, kBoostTarget = 50;
    // The last default costs 500, the same as kMax, so the default track ends where the default
    // maximum does.
    static std::vector<Product> Normal(const Json& e) {
        return Track(e, "normalRewards", "bread_n",
                     {{E::BELL_ITEM, 0, 300, 30},
                      {E::STAGE_GAME_ITEM, 201, 1, 60},
                      {E::GEM_ITEM, 0, 5, 100},
                      {E::HP_ITEM, 0, 3, 150},
                      {E::STAGE_BUFF_ITEM, 101, 1, 200},
                      {E::BELL_ITEM, 0, 800, 260},
                      {E::STAGE_GAME_ITEM, 203, 1, 330},
                      {E::GEM_ITEM, 0, 10, 400},
                      {E::PANKORO_MEDAL_ITEM, 0, 5, 500}});
    }
    static std::vector<Product> Royal(const Json& e) {
        return Track(e, "royalPassRewards", "bread_r",
                     {{E::GEM_ITEM, 0, 10, 30},
                      {E::STAGE_BUFF_ITEM, 102, 2, 60},
                      {E::BELL_ITEM, 0, 1500, 100},
                      {E::STAGE_GAME_ITEM, 202, 2, 150},
                      {E::GEM_ITEM, 0, 20, 200},
                      {E::HP_ITEM, 0, 5, 260},
                      {E::STAGE_BUFF_ITEM, 103, 2, 330},
                      {E::GEM_ITEM, 0, 30, 400}});
    }
    using EnterReq = EventBlockCollectNRoyalPassRewardEvent_EnterReq;
    using EnterRes = EventBlockCollectNRoyalPassRewardEvent_EnterRes;
    using RewardReq = EventBlockCollectNRoyalPassRewardEvent_RewardReq;
    using RewardRes = EventBlockCollectNRoyalPassRewardEvent_RewardRes;
    using BoostReq = EventBlockCollectNRoyalPassRewardEvent_BoostReq;
    using BoostRes = EventBlockCollectNRoyalPassRewardEvent_BoostRes;
    // Puts the same three numbers into fields that are named differently in each event's reply.
    static void Fill(EnterRes& res, int max, int count, int target) {
        res.set_maxblockcnt(max);
        res.set_myblockcnt(count);
        res.set_boosttargetblock(target);
    }
    // The block event's reply needs nothing more, but the shared Enter calls this for both passes.
    static void Extra(const HandlerContext&, const Json&, EnterRes&) {}
    // The block event has no switch for its royal track, so the pass alone decides there.
    static bool Active(const Json&) { return true; }
};

// The point track's side of the same templates, with the rules for what a clear is worth added to
// it.
struct PointPass {
    static constexpr Velmor::Enum::EventType kType = Velmor::Enum::STAGE_CLEAR_POINT_N_ROYAL_PASS_REWARD;
    static constexpr const char* kPackage = "qzmvta_p1_36";
    // 21 steps of 60 make 1260, the cost of the last product on both default tracks.
    static constexpr int kMax = 1260, kBoostTarget = 120;
    static std::vector<Product> Normal(const Json& e) {
        // Twenty-one steps of sixty points, closing with a badge on each row.
        return Track(e, "normalRewards", "point_n",
                     {{E::BELL_ITEM, 0, 300, 60},
                      {E::STAGE_GAME_ITEM, 201, 1, 120},
                      {E::GEM_ITEM, 0, 5, 180},
                      {E::HP_ITEM, 0, 3, 240},
                      {E::STAGE_BUFF_ITEM, 101, 1, 300},
                      {E::BELL_ITEM, 0, 800, 360},
                      {E::STAGE_GAME_ITEM, 203, 1, 420},
                      {E::BELL_ITEM, 0, 300, 480},
                      {E::STAGE_GAME_ITEM, 201, 1, 540},
                      {E::GEM_ITEM, 0, 5, 600},
                      {E::HP_ITEM, 0, 3, 660},
                      {E::STAGE_BUFF_ITEM, 101, 1, 720},
                      {E::BELL_ITEM, 0, 800, 780},
                      {E::STAGE_GAME_ITEM, 203, 1, 840},
                      {E::BELL_ITEM, 0, 300, 900},
                      {E::STAGE_GAME_ITEM, 201, 1, 960},
                      {E::GEM_ITEM, 0, 5, 1020},
                      {E::HP_ITEM, 0, 3, 1080},
                      {E::STAGE_BUFF_ITEM, 101, 1, 1140},
                      {E::BELL_ITEM, 0, 800, 1200},
                      {E::BADGE_DECO_ITEM, 14, 1, 1260}});
    }
    // Starts at 120, one step after the normal track, so there are twenty products here; 120 is
    // also the default boost target.
    static std::vector<Product> Royal(const Json& e) {
        return Track(e, "royalPassRewards", "point_r",
                     {{E::GEM_ITEM, 0, 10, 120},
                      {E::STAGE_BUFF_ITEM, 102, 2, 180},
                      {E::BELL_ITEM, 0, 1500, 240},
                      {E::STAGE_GAME_ITEM, 202, 2, 300},
                      {E::HP_ITEM, 0, 5, 360},
                      {E::GEM_ITEM, 0, 10, 420},
                      {E::STAGE_BUFF_ITEM, 102, 2, 480},
                      {E::BELL_ITEM, 0, 1500, 540},
                      {E::STAGE_GAME_ITEM, 202, 2, 600},
                      {E::HP_ITEM, 0, 5, 660},
                      {E::GEM_ITEM, 0, 10, 720},
                      {E::STAGE_BUFF_ITEM, 102, 2, 780},
                      {E::BELL_ITEM, 0, 1500, 840},
                      {E::STAGE_GAME_ITEM, 202, 2, 900},
                      {E::HP_ITEM, 0, 5, 960},
                      {E::GEM_ITEM, 0, 10, 1020},
                      {E::STAGE_BUFF_ITEM, 102, 2, 1080},
                      {E::BELL_ITEM, 0, 1500, 1140},
                      {E::STAGE_GAME_ITEM, 202, 2, 1200},
                      {E::BADGE_DECO_ITEM, 29, 1, 1260}});
    }
    using EnterReq = StageClearPointNRoyalPassRewardEvent_EnterReq;
    using EnterRes = StageClearPointNRoyalPassRewardEvent_EnterRes;
    using RewardReq = StageClearPointNRoyalPassRewardEvent_RewardReq;
    using RewardRes = StageClearPointNRoyalPassRewardEvent_RewardRes;
    using BoostReq = StageClearPointNRoyalPassRewardEvent_BoostReq;
    using BoostRes = StageClearPointNRoyalPassRewardEvent_BoostRes;
    static void Fill(EnterRes& res, int max, int count, int target) {
        res.set_maxpoint(max);
        res.set_mypoint(count);
        res.set_boosttargetpoint(target);
    }
    // Sends the client the ranges and the replay value that PointsOf pays by, so what it shows
    // agrees with what is credited.
    static void Extra(const HandlerContext&, const Json& e, EnterRes& res) {
        for (const Json& r : Ranges(e)) {
            auto* range = res.add_newclearpoints();
            range->set_from(r.value("from", 0));
            range->set_to(r.value("to", 0));
            range->set_point(r.value("point", 0));
        }
        // PointsOf falls back to the same 5; the two defaults have to change together.
        res.set_retryclearpoint(e.value("retryClearPoint", 5));
        res.set_isactiveroyalpassreward(Active(e));
    }
    // Gates the royal claims and the boost; normal rewards do not ask it.
    static bool Active(const Json& e) { return e.value("activeRoyalPassReward", true); }
    // The event's own list replaces the default ranges whole. It is returned by value because the
    // defaults are built inside the call.
    static Json Ranges(const Json& e) {
        if (auto r = e.find("newClearPoints"); r != e.end() && r->is_array()) return *r;
        return Json::array({{{"from", 1}, {"to", 100}, {"point", 30}},
                            {{"from", 101}, {"to", 300}, {"point", 50}},
                            {{"from", 301}, {"to", 100000}, {"point", 80}}});
    }
    // The points a clear of `stage` earns: its range's for a first clear, else the replay's.
    static int PointsOf(const Json& e, int stage, bool firstClear) {
        // A replay earns a flat value whatever the stage. For a first clear both ends of a range
        // count and the first match wins: by the defaults stage 100 earns 30 and stage 101 earns
        // 50. A stage outside the ranges earns 0.
        if (!firstClear) return e.value("retryClearPoint", 5);
        for (const Json& r : Ranges(e))
            if (r.is_object() && stage >= r.value("from", 0) && stage <= r.value("to", 0)) return r.value("point", 0);
        return 0;
    }
};

template <class F>
int MaxOf(const Json& e) {
    return e.value("maxCount", F::kMax);
}
template <class F>
int TargetOf(const Json& e) {
    return e.value("boostTarget", F::kBoostTarget);
}

// Sends the whole screen: both tracks, the switches and the count. The tracks come from the
// event's entry each time, while the player's state supplies only what was claimed, counted and
// unlocked, so a changed entry shows at once.
template <class F>
void Enter(HandlerContext& ctx, const typename F::EnterReq&, typename F::EnterRes& res) {
    const Json* e = ev::Running(ctx, F::kType);
    if (!e) return ev::FailExpired(ctx);
    Json& state = ev::State(ctx, F::kType, *e);
    ev::FillPeriod(ctx, *e, res.mutable_period());
    for (Product& p : F::Normal(*e)) {
        // The claimed mark is set on this call's own copy of the product, looked up by its id in
        // the player's state.
        p.set_isrewarded(ev::Taken(state, p.productid()));
        *res.add_normalrewards() = p;
    }
    for (Product& p : F::Royal(*e)) {
        p.set_isrewarded(ev::Taken(state, p.productid()));
        *res.add_royalpassrewards() = p;
    }
    // "pass" is set by TakePass when an order finishes, "boost" by the Boost request; both read as
    // false until then.
    res.set_isroyalpass(state.value("pass", false));
    res.set_isboost(state.value("boost", false));
    F::Fill(res, MaxOf<F>(*e), st::Int(state, "count"), TargetOf<F>(*e));
    F::Extra(ctx, *e, res);
}

// A reward of either track once its cost is reached, each once; the royal ones with the pass
// (and, for the points, while the royal track pays out).
template <class F>
void Reward(HandlerContext& ctx, const typename F::RewardReq& req, typename F::RewardRes& res) {
    const Json* e = ev::Running(ctx, F::kType);
    if (!e) return ev::FailExpired(ctx);
    Json& state = ev::State(ctx, F::kType, *e);
    // Holds a copy, because F::Normal and F::Royal return temporary vectors that are gone once
    // their loop ends; a pointer into them would dangle.
    std::optional<Product> found;
    bool royal = false;
    // The normal track is searched first and both tracks share one record of claims, so an id must
    // not appear in both. The different prefixes, such as bread_n and bread_r, keep the default
    // ids apart.
    for (const Product& p : F::Normal(*e))
        if (p.productid() == req.rewardproductid()) found = p;
    if (!found)
        for (const Product& p : F::Royal(*e))
            if (p.productid() == req.rewardproductid()) found = p, royal = true;
    if (!found) return ev::FailProduct(ctx);
    // A royal product without the pass gets the same answer as an unknown one.
    if (royal && (!state.value("pass", false) || !F::Active(*e))) return ev::FailProduct(ctx);
    if (ev::Taken(state, found->productid())) return ev::FailTaken(ctx);
    // The count is compared, not spent: at 100 on the block track the normal products costing 30,
    // 60 and 100 can all be claimed, and the count stays 100.
    if (st::Int(state, "count") < found->cost()) return ev::FailShort(ctx);
    // Recorded before the grant, so a second request for the same product stops at the Taken
    // check.
    ev::MarkTaken(state, found->productid());
    found->set_isrewarded(true);
    *res.mutable_reward() = *found;
    ev::GrantPack(ctx, found->itempack());
}

// The boost slot: once, with the pass, from its target on.
template <class F>
void Boost(HandlerContext& ctx, const typename F::BoostReq&, typename F::BoostRes&) {
    const Json* e = ev::Running(ctx, F::kType);
    if (!e) return ev::FailExpired(ctx);
    Json& state = ev::State(ctx, F::kType, *e);
    // Asked first, so a player who has the boost on is told it is taken whatever the other
    // conditions are.
    if (state.value("boost", false)) return ev::FailTaken(ctx);
    if (!state.value("pass", false) || !F::Active(*e)) return ev::FailProduct(ctx);
    // The target, 50 blocks or 120 points by default, only has to be reached; nothing is deducted
    // from the count.
    if (st::Int(state, "count") < TargetOf<F>(*e)) return ev::FailShort(ctx);
    // Affects later credits only; what was counted before stays as it was.
    state["boost"] = true;
}

// Whether any reward of the tracks is claimable at `count`.
template <class F>
bool AnyClaimable(const Json& e, const Json& state, int count) {
    // The count is a parameter and not read from `state`, which lets PointCredit ask about the
    // moment before a clear and the moment after it.
    for (const Product& p : F::Normal(e))
        if (count >= p.cost() && !ev::Taken(state, p.productid())) return true;
    // Without the pass the royal track adds nothing to claim, so the normal rewards alone decide.
    if (!state.value("pass", false)) return false;
    for (const Product& p : F::Royal(e))
        if (count >= p.cost() && !ev::Taken(state, p.productid())) return true;
    return false;
}

// ---- the stages -----------------------------------------------------------------------------------

void BlockNotice(HandlerContext& ctx, int) {
    // The push carries no numbers; it is sent whenever the event is running, whatever the stage.
    if (ev::Running(ctx, BlockPass::kType)) ctx.AddPush(EventBlockCollectNRoyalPassRewardEvent_NotiPush{});
}

// Cleared or failed, the event blocks burst are credited, twice under the boost.
void BlockCredit(HandlerContext& ctx, int, bool, bool, const google::protobuf::Map<std::string, int32_t>& map) {
    const Json* e = ev::Running(ctx, BlockPass::kType);
    if (!e) return;
    Json& state = ev::State(ctx, BlockPass::kType, *e);
    const bool boosted = state.value("boost", false);
    // 12 blocks reported count as 24 under the boost, and a negative report counts as 0.
    const int credited = local::counts::Scaled(ev::ClearCount(map, "EVENT_BLOCK"), boosted ? kBoostFactor : 1);
    local::counts::Add(ctx, state, "count", credited);
    EventBlockCollectNRoyalPassRewardEvent_CollectedCntNotiPush push;
    // This play's blocks, not the running total.
    push.set_blockcnt(credited);
    push.set_isboost(boosted);
    ctx.AddPush(push);
}

// What the stage about to be played earns, ahead of the ready and the start replies.
void PointNotice(HandlerContext& ctx, int stage) {
    const Json* e = ev::Running(ctx, PointPass::kType);
    if (!e) return;
    Json& state = ev::State(ctx, PointPass::kType, *e);
    const bool boosted = state.value("boost", false);
    StageClearPointNRoyalPassRewardEvent_NotiPush push;
    // A stage at or past the current one has not been cleared yet, so it is quoted at its
    // first-clear value. With the current stage at 120 and the default ranges, stage 120 shows 50,
    // or 100 boosted, and stage 80 shows 5, or 10 boosted.
    push.set_rewardpoint(PointPass::PointsOf(*e, stage, stage >= st::CurrentStage(ctx)) * (boosted ? kBoostFactor : 1));
    push.set_isboost(boosted);
    ctx.AddPush(push);
}

void PointCredit(HandlerContext& ctx, int stage, bool cleared, bool wasCurrent,
                 const google::protobuf::Map<std::string, int32_t>&) {
    // A failed play earns no points and sends no push, unlike the blocks, which are credited
    // either way.
    if (!cleared) return;
    const Json* e = ev::Running(ctx, PointPass::kType);
    if (!e) return;
    Json& state = ev::State(ctx, PointPass::kType, *e);
    const bool boosted = state.value("boost", false);
    // Has to be read before Add, which overwrites "count" in this same state object.
    const int before = st::Int(state, "count");
    // Add returns what really went in, so near the limit the push reports the smaller number.
    const int points = local::counts::Add(
        ctx, state, "count",
        local::counts::Scaled(PointPass::PointsOf(*e, stage, wasCurrent), boosted ? kBoostFactor : 1));
    StageClearPointNRoyalPassRewardEvent_ClearNotiPush push;
    push.set_rewardpoint(points);
    push.set_isboost(boosted);
    // A reward newly in reach sends the player to the screen from the next town entry.
    push.set_isablereward(AnyClaimable<PointPass>(*e, state, before + points) &&
                          !AnyClaimable<PointPass>(*e, state, before));
    ctx.AddPush(push);
}

// Once a game day while the event runs, the lobby opens its screen.
void PointPopup(HandlerContext& ctx) {
    const Json* e = ev::Running(ctx, PointPass::kType);
    if (!e) return;
    Json& state = ev::State(ctx, PointPass::kType, *e);
    const std::string today = local::social::DayKey(ctx.nowMillis);
    // The day is kept in this event's state, and only equality matters: any other stored day, or
    // none, lets the popup through.
    if (state.value("popupDay", std::string()) == today) return;
    state["popupDay"] = today;
    ctx.AddPush(StageClearPointNRoyalPassRewardEvent_PopupNotiPush{});
}

// Each pass has its own message types, so each needs its own three instances of the handlers.
template <class F>
bool Register() {
    return local::Handlers::Add(&Enter<F>) && local::Handlers::Add(&Reward<F>) && local::Handlers::Add(&Boost<F>);
}

// Runs when the program loads, in order, and stops at the first step that returns false. Each
// notice fills two slots because it is sent both at the ready and at the start of a stage; the
// third slot takes the credit when the play ends.
const bool registered = Register<BlockPass>() && Register<PointPass>() &&
                        ev::AddStageListener({&BlockNotice, &BlockNotice, &BlockCredit}) &&
                        ev::AddStageListener({&PointNotice, &PointNotice, &PointCredit}) &&
                        ev::AddLoginListener(&PointPopup);

// Gives the pass only while its event is running and the package is that event's; otherwise it
// returns false and leaves the state alone. A repeated order for the same package sets the flag to
// true again and changes nothing more.
template <class F>
bool TakePass(HandlerContext& ctx, const std::string& packageId) {
    const Json* e = ev::Running(ctx, F::kType);
    if (!e || e->value("packageId", std::string(F::kPackage)) != packageId) return false;
    ev::State(ctx, F::kType, *e)["pass"] = true;
    return true;
}

}  // namespace

namespace local::passes {

bool OnPackageFinished(HandlerContext& ctx, const std::string& packageId) {
    // One order gives at most one pass: the point event is tried only when the block event did not
    // take the package, so the two events need different package ids.
    return TakePass<BlockPass>(ctx, packageId) || TakePass<PointPass>(ctx, packageId);
}

}  // namespace local::passes

// The continuous-clear event: a ladder of four stages cleared one after the other, then two
// bonus stages. Its ready reply carries the whole ladder; a bonus stage is numbered within the
// bonus list (the client plays it from stage file n + 4).
//
// Player field "continuousClear": { "cleared": regular stages cleared, "bonusCleared": bonus
// stages cleared }. The first stage of the ladder costs no heart.

#include <algorithm>

#include "common/Error.pb.h"
#include "common/Struct.pb.h"
#include "content/Event.pb.h"
#include "local/server/handler.h"
#include "local/server/handlers/event_rules.h"
#include "local/server/handlers/stage_rules.h"

namespace {

using namespace Velmor::Event;
namespace st = local::stage;
using local::HandlerContext;
using local::Json;

constexpr const char* kFamily = "continuous";
constexpr int kLadder = 4, kBonus = 2, kFreeStage = 1;
constexpr int kClearMedals = 2;

// The ladder's event entry while it runs: by type name or number, relative schedule included,
// as every event's screen and lobby button count it.
const Json* Running(const HandlerContext& ctx) {
    return local::events::Running(ctx, Velmor::Enum::STAGE_CONTINUOUS_CLEAR);
}

Json& Progress(HandlerContext& ctx) {
    Json& p = ctx.player["continuousClear"];
    if (!p.is_object()) p = Json{{"cleared", 0}, {"bonusCleared", 0}};
    return p;
}

void AddReward(google::protobuf::RepeatedPtrField<Velmor::Struct::Reward>* out, Velmor::Enum::ItemType type, int qty) {
    auto* r = out->Add();
    r->set_rewardtype(Velmor::Enum::ITEM_REWARD);
    r->set_itemtype(type);
    r->set_itemqty(qty);
}

// What the ladder pays at its end, and each bonus stage.
void LadderRewards(google::protobuf::RepeatedPtrField<Velmor::Struct::Reward>* out) {
    AddReward(out, Velmor::Enum::GEM_ITEM, 10);
    AddReward(out, Velmor::Enum::PANKORO_MEDAL_ITEM, 20);
    AddReward(out, Velmor::Enum::HP_ITEM, 3);
}
void BonusRewards(google::protobuf::RepeatedPtrField<Velmor::Struct::Reward>* out) {
    AddReward(out, Velmor::Enum::GEM_ITEM, 5);
}

// The stage to play: the next regular one, or (every regular stage cleared) the next bonus one.
struct Next {
    int stage;
    bool bonus;
};
Next NextStage(HandlerContext& ctx) {
    Json& p = Progress(ctx);
    int cleared = st::Int(p, "cleared"), bonus = st::Int(p, "bonusCleared");
    if (cleared < kLadder) return {cleared + 1, false};
    return {std::min(bonus + 1, kBonus), true};
}

void Ready(HandlerContext& ctx, const StageContinuousClearEvent_ReadyStageReq&,
           StageContinuousClearEvent_ReadyStageRes& res) {
    const Json* e = Running(ctx);
    if (!e) return ctx.Fail(Velmor::Error::EXPIRED_EVENT);
    local::events::LeaveOpenPlay(ctx);
    Json& p = Progress(ctx);
    int cleared = st::Int(p, "cleared"), bonusCleared = st::Int(p, "bonusCleared");
    local::events::FillPeriod(ctx, *e, res.mutable_period());
    for (int n = 1; n <= kLadder; ++n) {
        auto* info = res.add_stageinfos();
        info->set_stageno(n);
        info->set_iscleared(n <= cleared);
        info->set_isfree(n == kFreeStage);
    }
    for (int n = 1; n <= kBonus; ++n) {
        auto* info = res.add_bonusstageinfos();
        info->set_stageno(n);
        info->set_iscleared(n <= bonusCleared);
    }
    Next next = NextStage(ctx);
    res.set_stageno(std::min(cleared + 1, kLadder));
    res.set_bonusstageno(next.bonus && bonusCleared < kBonus ? next.stage : 0);
    LadderRewards(res.mutable_rewards());
    BonusRewards(res.mutable_bonusrewards());
    st::RefillHearts(ctx);
    st::PushHearts(ctx);
}

void Start(HandlerContext& ctx, const StageContinuousClearEvent_StartStageReq& req,
           StageContinuousClearEvent_StartStageRes& res) {
    if (!Running(ctx)) return ctx.Fail(Velmor::Error::EXPIRED_EVENT);
    local::events::LeaveOpenPlay(ctx);
    Next next = NextStage(ctx);
    if (req.stageno() != next.stage || (next.bonus && st::Int(Progress(ctx), "bonusCleared") >= kBonus))
        return ctx.Fail(Velmor::Error::UNABLE_NOT_OPENED_STAGE);
    st::RefillHearts(ctx);
    Json& purse = ctx.player["purse"];
    if (next.bonus || req.stageno() != kFreeStage) {
        int hp = st::Int(purse, "hp");
        if (hp < 1) return ctx.Fail(Velmor::Error::NOT_ENOUGH_HP);
        if (hp >= st::HeartMax(ctx)) ctx.player["hpChargeStartMillis"] = ctx.nowMillis;
        purse["hp"] = hp - 1;
    }
    res.set_stageno(req.stageno());
    res.set_stageuid(st::OpenPlay(ctx, kFamily, req.stageno()));
    local::events::MarkRunPlay(ctx, kFamily);
    ctx.player["play"]["bonus"] = next.bonus;
    res.set_movecnt(st::Int(ctx.player, "moveCount", 0));
    st::PushHearts(ctx);
}

void Clear(HandlerContext& ctx, const StageContinuousClearEvent_ClearStageReq& req,
           StageContinuousClearEvent_ClearStageRes& res) {
    Json* play = st::MatchPlay(ctx, kFamily, req.stageuid(), req.stageno());
    if (!play) return;
    bool bonus = play->value("bonus", false);
    local::events::EndRunPlay(ctx, kFamily);  // the play is not read past here: the player's keys may move
    Json& p = Progress(ctx);
    Json& purse = ctx.player["purse"];
    if (bonus) {
        p["bonusCleared"] = st::Int(p, "bonusCleared") + 1;
        BonusRewards(res.mutable_rewards());
    } else {
        p["cleared"] = st::Int(p, "cleared") + 1;
        if (st::Int(p, "cleared") == kLadder) LadderRewards(res.mutable_rewards());
    }
    int medals = kClearMedals;
    for (const auto& r : res.rewards()) {
        if (r.itemtype() == Velmor::Enum::GEM_ITEM) purse["gem"] = st::Int(purse, "gem") + r.itemqty();
        if (r.itemtype() == Velmor::Enum::PANKORO_MEDAL_ITEM) medals += r.itemqty();
        if (r.itemtype() == Velmor::Enum::HP_ITEM) purse["hp"] = st::Int(purse, "hp") + r.itemqty();
    }
    purse["pankoroMedal"] = st::Int(purse, "pankoroMedal") + medals;
    const int leaderBonus = st::GrantLeaderMedalBonus(ctx, kClearMedals);
    st::ClosePlay(ctx);
    st::PushGems(ctx);
    st::PushMedals(ctx);
    st::PushHearts(ctx);
    res.set_stageno(req.stageno());
    res.set_rewardpankoromedalqty(kClearMedals);
    res.set_rewardskillbonuspankoromedalqty(leaderBonus);
    res.set_isbonusstage(bonus);
}

// A loss or a left stage ends the run: the ladder starts again from its first stage. Returns
// the stages the run lost.
int ResetLadder(HandlerContext& ctx) {
    Json& p = Progress(ctx);
    const int cleared = st::Int(p, "cleared");
    if (cleared >= kLadder) return 0;
    p["cleared"] = 0;
    return cleared;
}

// The fail and the exit of a play, which end it alike; a fail offers the advert continue of
// the stages it lost.
template <class Req, class Res, bool kFail>
void EndPlay(HandlerContext& ctx, const Req& req, Res& res) {
    if (!st::MatchPlay(ctx, kFamily, req.stageuid(), req.stageno())) return;
    local::events::EndRunPlay(ctx, kFamily);
    const int lost = ResetLadder(ctx);
    local::events::OfferAdContinue(ctx, Velmor::Enum::STAGE_CONTINUOUS_CLEAR, "/continuousClear/cleared",
                                   kFail ? lost : 0);
    st::ClosePlay(ctx);
    st::RefillHearts(ctx);
    st::PushHearts(ctx);
    res.set_stageno(req.stageno());
}

// A play left unreported (another asked for over it) ends the run as its exit would.
void LeftPlay(HandlerContext& ctx, int) {
    ResetLadder(ctx);
    local::events::OfferAdContinue(ctx, Velmor::Enum::STAGE_CONTINUOUS_CLEAR, "/continuousClear/cleared", 0);
}

const bool registered =
    local::events::AddLeaveListener(kFamily, &LeftPlay) && local::Handlers::Add(&Ready) &&
    local::Handlers::Add(&Start) && local::Handlers::Add(&Clear) &&
    local::Handlers::Add(
        &EndPlay<StageContinuousClearEvent_FailStageReq, StageContinuousClearEvent_FailStageRes, true>) &&
    local::Handlers::Add(
        &EndPlay<StageContinuousClearEvent_ExitStageReq, StageContinuousClearEvent_ExitStageRes, false>);

}  // namespace

/*
 * Pays out the stage box, the star box and the star tournament, and reports their state to the
 * client. A claim handler checks that its event runs and that the reward is due, fills the answer,
 * records the claim, pays the purse and then calls PushGiftBoxes, so the pushes show the state
 * after the claim. Box progress sits in the player's "giftBoxes", while the season's stars sit in
 * the tournament event's own state. The info handlers and the box claims share StepRewards, so a
 * listed reward equals the one paid.
 */
#include "local/server/handlers/gift_box_handlers.h"

#include <algorithm>

#include "common/Error.pb.h"
#include "common/Struct.pb.h"
#include "content/Event.pb.h"
#include "local/server/handlers/event_rules.h"
#include "local/server/handlers/stage_rules.h"

namespace local {

namespace {

using namespace Velmor::Event;
namespace st = local::stage;

constexpr int kSteps = 10;
constexpr int kStagesPerStep = 3;  // the stage box of step n opens after stage 3n is cleared
constexpr int kStarsPerStep = 9;   // the star box of step n opens at 9n stars

// Player field "giftBoxes": { "stage": step, "star": step, "tournamentClaimed": bool }.
Json& Boxes(HandlerContext& ctx) {
    // Adding a member to the player can move this record, so callers ask for it afresh instead of
    // holding the reference.
    Json& b = ctx.player["giftBoxes"];
    if (!b.is_object()) b = Json{{"stage", 1}, {"star", 1}};
    return b;
}

// The scenario's entry for an event type while it runs, and its period: the events' own rule
// (by type name or number, relative schedule included), as the lobby's buttons count it.
const Json* RunningEvent(const HandlerContext& ctx, Velmor::Enum::EventType type) {
    return local::events::Running(ctx, type);
}

void FillPeriod(const HandlerContext& ctx, const Json& e, Velmor::Struct::Period* p) {
    local::events::FillPeriod(ctx, e, p);
}

int StageBoxTarget(int step) { return step * kStagesPerStep; }
int StarBoxTarget(int step) { return step * kStarsPerStep; }
// The comparison is strict because the current stage is the one still to be cleared: step 2 has
// target 6 and opens at current stage 7. A stored step of 11 means the chain is finished.
bool StageBoxOpen(HandlerContext& ctx) {
    int step = st::Int(Boxes(ctx), "stage", 1);
    return step <= kSteps && st::CurrentStage(ctx) > StageBoxTarget(step);
}
bool StarBoxOpen(HandlerContext& ctx) {
    int step = st::Int(Boxes(ctx), "star", 1);
    return step <= kSteps && st::StarTotal(ctx) >= StarBoxTarget(step);
}
bool TournamentRewardWaits(HandlerContext& ctx, const Json& e) {
    return e.value("prevSeasonReward", false) && !Boxes(ctx).value("tournamentClaimed", false);
}
// One more than the number of friends with strictly more stars, so a tie goes to the player: 30
// stars against friends at 40, 30 and 10 gives rank 2. A friend without "stars" counts as 0.
int Ranking(const HandlerContext& ctx, int stars) {
    int rank = 1;
    for (const Json& f : ctx.scenario.Friends())
        if (f.is_object() && f.value("stars", 0) > stars) ++rank;
    return rank;
}

// The rewards of a box's step: gems rising with the step, and medals.
void StepRewards(int step, google::protobuf::RepeatedPtrField<Velmor::Struct::Reward>* out) {
    auto* gems = out->Add();
    gems->set_rewardtype(Velmor::Enum::ITEM_REWARD);
    gems->set_itemtype(Velmor::Enum::GEM_ITEM);
    gems->set_itemqty(step);
    auto* medals = out->Add();
    medals->set_rewardtype(Velmor::Enum::ITEM_REWARD);
    medals->set_itemtype(Velmor::Enum::PANKORO_MEDAL_ITEM);
    medals->set_itemqty(2 + step);
}

// Adds gems and medals to what the purse holds; a reward of another item type is passed over, so a
// new kind in StepRewards needs a branch here too.
void Grant(HandlerContext& ctx, const google::protobuf::RepeatedPtrField<Velmor::Struct::Reward>& rewards) {
    Json& purse = ctx.player["purse"];
    for (const auto& r : rewards) {
        if (r.itemtype() == Velmor::Enum::GEM_ITEM) purse["gem"] = st::Int(purse, "gem") + r.itemqty();
        if (r.itemtype() == Velmor::Enum::PANKORO_MEDAL_ITEM)
            purse["pankoroMedal"] = st::Int(purse, "pankoroMedal") + r.itemqty();
    }
    st::PushGems(ctx);
    st::PushMedals(ctx);
}

void StageGiftBoxReward(HandlerContext& ctx, const StageGiftBoxEvent_RewardReq&, StageGiftBoxEvent_RewardRes& res) {
    if (!RunningEvent(ctx, Velmor::Enum::STAGE_GIFT_BOX)) return ctx.Fail(Velmor::Error::EXPIRED_EVENT);
    if (!StageBoxOpen(ctx)) return ctx.Fail(Velmor::Error::INVALID_ITEM);
    // Read before the step advances, since both the reward and the stage number belong to the box
    // being claimed.
    int step = st::Int(Boxes(ctx), "stage", 1);
    StepRewards(step, res.mutable_reward());
    res.set_stageno(StageBoxTarget(step));
    // Claiming step 10 stores 11, which closes the box to further claims and ends its pushes.
    Boxes(ctx)["stage"] = step + 1;
    Grant(ctx, res.reward());
    PushGiftBoxes(ctx);
}

void StarGiftBoxReward(HandlerContext& ctx, const StarGiftBoxEvent_RewardReq&, StarGiftBoxEvent_RewardRes& res) {
    if (!RunningEvent(ctx, Velmor::Enum::STAR_GIFT_BOX)) return ctx.Fail(Velmor::Error::EXPIRED_EVENT);
    if (!StarBoxOpen(ctx)) return ctx.Fail(Velmor::Error::INVALID_ITEM);
    int step = st::Int(Boxes(ctx), "star", 1);
    StepRewards(step, res.mutable_reward());
    res.set_starcnt(st::StarTotal(ctx));
    res.set_targetstarcnt(StarBoxTarget(step));
    Boxes(ctx)["star"] = step + 1;
    Grant(ctx, res.reward());
    PushGiftBoxes(ctx);
}

void StarTournamentReward(HandlerContext& ctx, const StarTournamentEvent_RewardReq&,
                          StarTournamentEvent_RewardRes& res) {
    const Json* e = RunningEvent(ctx, Velmor::Enum::STAR_TOURNAMENT);
    if (!e) return ctx.Fail(Velmor::Error::EXPIRED_EVENT);
    if (!TournamentRewardWaits(ctx, *e)) return ctx.Fail(Velmor::Error::INVALID_ITEM);
    Boxes(ctx)["tournamentClaimed"] = true;
    int rank = e->value("prevSeasonRanking", 1);
    // The answer holds a single reward but Grant takes a list, hence a list of one.
    google::protobuf::RepeatedPtrField<Velmor::Struct::Reward> one;
    auto* gems = one.Add();
    gems->set_rewardtype(Velmor::Enum::ITEM_REWARD);
    gems->set_itemtype(Velmor::Enum::GEM_ITEM);
    // Rank 1 earns 18 gems and rank 9 earns 2; from rank 10 on the formula falls to 0 or below,
    // and the floor keeps it at 1.
    gems->set_itemqty(std::max(1, 20 - rank * 2));
    *res.mutable_reward() = one[0];
    res.set_myranking(rank);
    Grant(ctx, one);
    PushGiftBoxes(ctx);
}

template <class Res>
void FillInfos(Res& res) {
    for (int step = kSteps; step >= 1; --step) {  // out of order on purpose: the client sorts
        auto* info = res.add_rewardinfos();
        info->set_step(step);
        StepRewards(step, info->mutable_reward());
    }
}

void StageGiftBoxInfos(HandlerContext& ctx, const StageGiftBoxEvent_GetRewardInfosReq&,
                       StageGiftBoxEvent_GetRewardInfosRes& res) {
    if (!RunningEvent(ctx, Velmor::Enum::STAGE_GIFT_BOX)) return ctx.Fail(Velmor::Error::EXPIRED_EVENT);
    FillInfos(res);
}

void StarGiftBoxInfos(HandlerContext& ctx, const StarGiftBoxEvent_GetRewardInfosReq&,
                      StarGiftBoxEvent_GetRewardInfosRes& res) {
    if (!RunningEvent(ctx, Velmor::Enum::STAR_GIFT_BOX)) return ctx.Fail(Velmor::Error::EXPIRED_EVENT);
    FillInfos(res);
}

// Initialising this constant performs the registration. The && chain stops at the first Add that
// returns false, leaving the handlers after it unregistered.
const bool registered = Handlers::Add(&StageGiftBoxReward) && Handlers::Add(&StarGiftBoxReward) &&
                        Handlers::Add(&StarTournamentReward) && Handlers::Add(&StageGiftBoxInfos) &&
                        Handlers::Add(&StarGiftBoxInfos);

}  // namespace

Json& TournamentSeason(HandlerContext& ctx, const Json& event) {
    Json& state = local::events::State(ctx, Velmor::Enum::STAR_TOURNAMENT, event);
    const int64_t season = local::events::StartOf(ctx, event);
    // A record with no "season" yet is kept and merely stamped below; a different start is what
    // marks a new season.
    if (auto it = state.find("season"); it != state.end() && *it != season) {
        // Emptied before the seed is merged, because update() alone would leave the old season's
        // other members in place.
        state = Json::object();
        if (auto seed = event.find("state"); seed != event.end() && seed->is_object()) state.update(*seed);
    }
    // Written after the seed, so a "season" inside the seed cannot replace the real start.
    state["season"] = season;
    return state;
}

// Even this read can roll the record over to a new season, as it goes through TournamentSeason. A
// negative count reads as 0.
int TournamentStars(HandlerContext& ctx, const Json& event) {
    return std::max(0, st::Int(TournamentSeason(ctx, event), "stars"));
}

void PushGiftBoxes(HandlerContext& ctx, int starsBefore) {
    int stars = st::StarTotal(ctx);
    if (const Json* e = RunningEvent(ctx, Velmor::Enum::STAR_TOURNAMENT)) {
        StarTournamentEvent_NotiPush push;
        FillPeriod(ctx, *e, push.mutable_period());
        const int seasonStars = TournamentStars(ctx, *e);
        push.set_starcnt(seasonStars);
        // Ranked by the season's stars, not by the total that the star box uses.
        push.set_myranking(Ranking(ctx, seasonStars));
        push.set_prevseasonresult(TournamentRewardWaits(ctx, *e));
        ctx.AddPush(push);
    }
    if (const Json* e = RunningEvent(ctx, Velmor::Enum::STAGE_GIFT_BOX)) {
        int step = st::Int(Boxes(ctx), "stage", 1);
        if (step <= kSteps) {
            StageGiftBoxEvent_NotiPush push;
            FillPeriod(ctx, *e, push.mutable_period());
            push.set_stageno(StageBoxTarget(step));
            push.set_isableopen(StageBoxOpen(ctx));
            ctx.AddPush(push);
        }
    }
    if (const Json* e = RunningEvent(ctx, Velmor::Enum::STAR_GIFT_BOX)) {
        int step = st::Int(Boxes(ctx), "star", 1);
        if (step <= kSteps) {
            StarGiftBoxEvent_NotiPush push;
            FillPeriod(ctx, *e, push.mutable_period());
            push.set_starcnt(stars);
            // With no earlier total given, both counts are equal and no gain shows. Going from 7
            // to 10 stars on step 1 sends 7, 10 and target 9, with the box open.
            push.set_prestarcnt(starsBefore < 0 ? stars : starsBefore);
            push.set_targetstarcnt(StarBoxTarget(step));
            push.set_isableopen(StarBoxOpen(ctx));
            ctx.AddPush(push);
        }
    }
}

}  // namespace local

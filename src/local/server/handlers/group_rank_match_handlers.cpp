// The group rank match: the player races the scenario's friends over the main stages, each
// scored by the main stage reached. A racer below the registration stage has no place yet.
// Places are 1 to n without repeats: the higher stage first, the player before a friend on the
// same stage, then the scenario's order. Once the race is over, a registered player earns the
// reward of the last tier that holds the final place, once: claimed on the screen, or handed
// over by a push at the first login after the end.
//
// The scenario entry ("type": "STAGE_GROUP_RANK_MATCH") may give
//   "rewardStageNo"   the registration stage (10 when absent)
//   "baseStageNo", "userCntPerGroup"   as the answer carries them (1 and 50)
//   "scores"          { "<friend key>": stage } the friends' stages (else each friend's own)
//   "rankingRewards"  [ { "from", "to", "itemType", "itemSId", "itemQty" } ] in list order
//   "state"           { "taken": ["rank"] }
// The entry stays open to its screen for a week after its end (rank_event_handlers.cpp).

#include <algorithm>
#include <string>
#include <vector>

#include "common/Struct.pb.h"
#include "content/Event.pb.h"
#include "local/server/handler.h"
#include "local/server/handlers/event_rules.h"
#include "local/server/handlers/social_rules.h"
#include "local/server/handlers/stage_rules.h"

namespace {

using namespace Velmor::Event;
namespace ev = local::events;
namespace so = local::social;
namespace st = local::stage;
using local::HandlerContext;
using local::Json;

constexpr auto kRace = Velmor::Enum::STAGE_GROUP_RANK_MATCH;
constexpr int kDefaultRewardStage = 10;
constexpr int kDefaultBaseStage = 1;
constexpr int kDefaultGroupSize = 50;
constexpr const char* kRankKey = "rank";

constexpr ev::RankingTier kDefaultTiers[] = {
    {1, 1, Velmor::Enum::GEM_ITEM, 50},
    {2, 3, Velmor::Enum::GEM_ITEM, 30},
    {4, 10, Velmor::Enum::BELL_ITEM, 1000},
    {11, 50, Velmor::Enum::BELL_ITEM, 300},
};

std::vector<Velmor::Struct::RewardRange> Tiers(const Json& event) { return ev::RankingTiers(event, kDefaultTiers); }

// The reward of a place: the last tier that holds it, as the screen reads them.
const Velmor::Struct::Reward* RewardOf(const std::vector<Velmor::Struct::RewardRange>& tiers, int place) {
    const Velmor::Struct::Reward* reward = nullptr;
    for (const auto& t : tiers)
        if (place >= 1 && t.from() <= place && place <= t.to()) reward = &t.reward();
    return reward;
}

int RewardStage(const Json& event) { return event.value("rewardStageNo", kDefaultRewardStage); }

struct Racer {
    std::string key;
    int stage;
    int order;  // the player 0, then the scenario's friends in order
};

// The stage the player races on: followed while the race runs, kept as it was at the end.
int RaceStage(const HandlerContext& ctx, Json& state, bool over) {
    if (!over) state["stage"] = st::CurrentStage(ctx);
    return st::Int(state, "stage", st::CurrentStage(ctx));
}

// The group in place order, the player included, at most the group size.
std::vector<Racer> Group(const HandlerContext& ctx, const Json& event, int ownStage) {
    std::vector<Racer> racers{{ctx.userKey, ownStage, 0}};
    const Json* scores = nullptr;
    if (auto it = event.find("scores"); it != event.end() && it->is_object()) scores = &*it;
    for (const so::Friend& f : so::Friends(ctx)) {
        int stage = f.stage;
        if (scores && scores->contains(f.key) && (*scores)[f.key].is_number_integer())
            stage = (*scores)[f.key].get<int>();
        racers.push_back({f.key, stage, static_cast<int>(racers.size())});
    }
    std::ranges::sort(racers, [](const Racer& a, const Racer& b) {
        return a.stage != b.stage ? a.stage > b.stage : a.order < b.order;
    });
    const size_t size = static_cast<size_t>(std::max(1, event.value("userCntPerGroup", kDefaultGroupSize)));
    if (racers.size() > size) {
        // The player always races: the last place gives way when the player would drop out.
        const bool playerIn = std::any_of(racers.begin(), racers.begin() + static_cast<long>(size),
                                          [&](const Racer& r) { return r.key == ctx.userKey; });
        auto player = std::ranges::find_if(racers, [&](const Racer& r) { return r.key == ctx.userKey; });
        Racer own = *player;
        racers.resize(size);
        if (!playerIn) racers.back() = own;
    }
    return racers;
}

// The player's final place, 0 when unregistered.
int OwnPlace(const HandlerContext& ctx, const Json& event, int ownStage) {
    const std::vector<Racer> group = Group(ctx, event, ownStage);
    for (size_t i = 0; i < group.size(); ++i)
        if (group[i].key == ctx.userKey) return group[i].stage >= RewardStage(event) ? static_cast<int>(i) + 1 : 0;
    return 0;
}

void Enter(HandlerContext& ctx, const StageGroupRankMatchEvent_EnterReq&, StageGroupRankMatchEvent_EnterRes& res) {
    bool over = false;
    const Json* e = ev::RunningOrShown(ctx, kRace, over);
    if (!e) return ev::FailExpired(ctx);
    Json& state = ev::State(ctx, kRace, *e);
    ev::FillPeriod(ctx, *e, res.mutable_period());
    const std::vector<so::Friend> friends = so::Friends(ctx);
    const std::vector<Racer> group = Group(ctx, *e, RaceStage(ctx, state, over));
    for (size_t i = 0; i < group.size(); ++i) {
        auto* row = res.add_leaderboard();
        row->set_ranking(static_cast<int>(i) + 1);
        row->set_userkey(group[i].key);
        row->set_score(group[i].stage);
        if (group[i].key == ctx.userKey) {
            so::FillOwnProfile(ctx, *res.add_profiles());
            continue;
        }
        for (const so::Friend& f : friends)
            if (f.key == group[i].key) so::FillProfile(f, *res.add_profiles());
    }
    for (const auto& tier : Tiers(*e)) *res.add_rankingrewards() = tier;
    res.set_isrewarded(ev::Taken(state, kRankKey));
    res.set_basestageno(e->value("baseStageNo", kDefaultBaseStage));
    res.set_usercntpergroup(e->value("userCntPerGroup", kDefaultGroupSize));
    res.set_rewardstageno(RewardStage(*e));
}

// Grants the final place's reward once; null when there is none to grant.
const Velmor::Struct::Reward* Grant(HandlerContext& ctx, const Json& event, Json& state,
                                    const std::vector<Velmor::Struct::RewardRange>& tiers) {
    if (ev::Taken(state, kRankKey)) return nullptr;
    const Velmor::Struct::Reward* reward = RewardOf(tiers, OwnPlace(ctx, event, RaceStage(ctx, state, true)));
    if (!reward) return nullptr;
    ev::MarkTaken(state, kRankKey);
    Velmor::Struct::ItemPack pack;
    pack.set_itemtype(reward->itemtype());
    pack.set_itemsid(reward->itemsid());
    pack.set_itemqty(reward->itemqty());
    ev::GrantPack(ctx, pack);
    return reward;
}

void Reward(HandlerContext& ctx, const StageGroupRankMatchEvent_RewardReq&, StageGroupRankMatchEvent_RewardRes& res) {
    bool over = false;
    const Json* e = ev::RunningOrShown(ctx, kRace, over);
    // The place is final only once the race is over.
    if (!e || !over) return ev::FailExpired(ctx);
    Json& state = ev::State(ctx, kRace, *e);
    if (ev::Taken(state, kRankKey)) return ev::FailTaken(ctx);
    const auto tiers = Tiers(*e);
    const Velmor::Struct::Reward* reward = Grant(ctx, *e, state, tiers);
    if (!reward) return ev::FailProduct(ctx);
    *res.mutable_reward() = *reward;
}

// After the end, the first login hands an unclaimed reward over, once.
void RankingReward(HandlerContext& ctx) {
    bool over = false;
    const Json* e = ev::RunningOrShown(ctx, kRace, over);
    if (!e || !over) return;
    Json& state = ev::State(ctx, kRace, *e);
    const auto tiers = Tiers(*e);
    const Velmor::Struct::Reward* reward = Grant(ctx, *e, state, tiers);
    if (!reward) return;
    StageGroupRankMatchEvent_RankingRewardPush push;
    *push.mutable_reward() = *reward;
    ctx.AddPush(push);
}

// A clear during the race moves the player on.
void Advance(HandlerContext& ctx, int, bool cleared, bool, const google::protobuf::Map<std::string, int32_t>&) {
    const Json* e = ev::Running(ctx, kRace);
    if (!e || !cleared) return;
    RaceStage(ctx, ev::State(ctx, kRace, *e), false);
}

const bool registered = local::Handlers::Add(&Enter) && local::Handlers::Add(&Reward) &&
                        ev::AddLoginListener(&RankingReward) &&
                        ev::AddStageListener({nullptr, nullptr, &Advance, nullptr});

}  // namespace

// The sunrise race: the player and a group of the scenario's friends climb a run of consecutive
// main stages, from the player's stage when the race is first seen. Clearing the next stage of
// the run pays that stage's reward once and moves the player up; clearing the last one finishes
// the race with the next free finishing place. After the end, the first login hands over the
// reward of the player's finishing place, once.
//
// The scenario entry ("type": "RAZORIV") may give
//   "fromStageNo"     the run's first stage (else the player's stage when the race is first read)
//   "stageCount"      the stages of the run (15)
//   "stageRewards"    [ { "itemType", "itemSId", "itemQty" } ] one per stage of the run, in order,
//                     the last repeated for the rest (else bells, gems every fifth stage)
//   "rankingRewards"  [ { "from", "to", "itemType", "itemSId", "itemQty" } ] in list order
//   "scores"          { "<friend key>": N } the last stage of the run each friend has cleared
//                     (0: none; else from how far the friend has come)
//   "userCntPerGroup" the group's size (else the player and the friends, at most 20)
//   "state"           { "from": N, "score": N, "finishRank": N, "taken": ["stage:<n>", "rank"] }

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

constexpr auto kRace = Velmor::Enum::RAZORIV;
constexpr int kDefaultStages = 15;
constexpr int kMaxGroup = 20;
constexpr int kGemEvery = 5;
constexpr int kDefaultBells = 300, kDefaultGems = 5;
constexpr const char* kRankKey = "rank";

constexpr ev::RankingTier kDefaultTiers[] = {
    {1, 1, Velmor::Enum::GEM_ITEM, 50},
    {2, 3, Velmor::Enum::GEM_ITEM, 30},
    {4, 10, Velmor::Enum::GEM_ITEM, 10},
};

Velmor::Struct::Reward MakeReward(int type, int sid, int qty) {
    Velmor::Struct::Reward r;
    r.set_rewardtype(Velmor::Enum::ITEM_REWARD);
    r.set_itemtype(static_cast<Velmor::Enum::ItemType>(type));
    r.set_itemsid(sid);
    r.set_itemqty(qty);
    return r;
}

Velmor::Struct::ItemPack PackOf(const Velmor::Struct::Reward& r) {
    Velmor::Struct::ItemPack pack;
    pack.set_itemtype(r.itemtype());
    pack.set_itemsid(r.itemsid());
    pack.set_itemqty(r.itemqty());
    return pack;
}

// The race as the player sees it: its run and the player's place on it.
struct Race {
    const Json* event = nullptr;
    Json* state = nullptr;
    int from = 0, to = 0;
    int score() const { return st::Int(*state, "score"); }
    // The run's stage the player plays next; 0 once finished.
    int next() const {
        const int s = score();
        const int n = s == 0 ? from : s + 1;
        return n <= to ? n : 0;
    }
};

Race RaceOf(HandlerContext& ctx, const Json& event) {
    Race race;
    race.event = &event;
    race.state = &ev::State(ctx, kRace, event);
    Json& state = *race.state;
    if (!state.contains("from")) state["from"] = std::max(1, event.value("fromStageNo", st::CurrentStage(ctx)));
    race.from = st::Int(state, "from", 1);
    race.to = race.from + std::max(1, event.value("stageCount", kDefaultStages)) - 1;
    return race;
}

Velmor::Struct::Reward StageReward(const Race& race, int stage) {
    const int i = stage - race.from;
    if (auto rows = race.event->find("stageRewards"); rows != race.event->end() && rows->is_array() && !rows->empty()) {
        const Json& r = (*rows)[static_cast<size_t>(std::min<int>(i, static_cast<int>(rows->size()) - 1))];
        return MakeReward(r.value("itemType", 100), r.value("itemSId", 0), r.value("itemQty", 1));
    }
    return (i + 1) % kGemEvery == 0 ? MakeReward(Velmor::Enum::GEM_ITEM, 0, kDefaultGems)
                                    : MakeReward(Velmor::Enum::BELL_ITEM, 0, kDefaultBells);
}

std::vector<Velmor::Struct::RewardRange> Tiers(const Json& event) { return ev::RankingTiers(event, kDefaultTiers); }

// A friend's last cleared stage of the run: the scenario's, else how far the friend has come.
int FriendScore(const Race& race, const so::Friend& f) {
    if (auto it = race.event->find("scores"); it != race.event->end() && it->is_object())
        return it->contains(f.key) && (*it)[f.key].is_number_integer() ? std::clamp((*it)[f.key].get<int>(), 0, race.to)
                                                                       : 0;
    const int cleared = f.stage - 1;
    return cleared < race.from ? 0 : std::min(cleared, race.to);
}

struct Entry {
    std::string key;
    int score = 0;
    int order = 0;
};

// The group: the player and the first friends up to the group's size.
int GroupSize(const Json& event, size_t friends) {
    return event.value("userCntPerGroup", static_cast<int>(std::min<size_t>(friends + 1, kMaxGroup)));
}

// The group ranked: finishers first, by their finishing places (friends who were at the goal
// before the player finished come first, in the scenario's order), then the others by how far
// they have come, equal scores sharing a rank.
void FillBoard(const HandlerContext& ctx, const Race& race, const std::vector<so::Friend>& friends,
               RazorivEvent_EnterRes& res) {
    std::vector<Entry> finished, running;
    const int size = GroupSize(*race.event, friends.size());
    int playerFinish = st::Int(*race.state, "finishRank");
    for (size_t i = 0; i < friends.size() && static_cast<int>(i) + 1 < size; ++i) {
        const int score = FriendScore(race, friends[i]);
        (score >= race.to ? finished : running).push_back({friends[i].key, score});
    }
    // The player stands before a friend who has come as far.
    Entry self{ctx.userKey, race.score()};
    if (playerFinish > 0) {
        const size_t at = std::min<size_t>(static_cast<size_t>(playerFinish - 1), finished.size());
        finished.insert(finished.begin() + static_cast<std::ptrdiff_t>(at), self);
    } else {
        running.insert(running.begin(), self);
    }
    // Farthest first; the order of arrival between equals (an index, so no sort is unstable).
    for (size_t i = 0; i < running.size(); ++i) running[i].order = static_cast<int>(i);
    std::ranges::sort(running, [](const Entry& a, const Entry& b) {
        return a.score != b.score ? a.score > b.score : a.order < b.order;
    });
    int rank = 0;
    for (const Entry& e : finished) {
        auto* row = res.add_leaderboard();
        row->set_ranking(++rank);
        row->set_userkey(e.key);
        row->set_score(race.to);
    }
    for (size_t i = 0; i < running.size(); ++i) {
        const int place = static_cast<int>(finished.size() + i) + 1;
        const bool tie = i > 0 && running[i].score == running[i - 1].score;
        auto* row = res.add_leaderboard();
        row->set_ranking(tie ? res.leaderboard(res.leaderboard_size() - 2).ranking() : place);
        row->set_userkey(running[i].key);
        row->set_score(running[i].score);
    }
    for (const auto& row : res.leaderboard()) {
        if (row.userkey() == ctx.userKey) {
            so::FillOwnProfile(ctx, *res.add_profiles());
            continue;
        }
        for (const so::Friend& f : friends)
            if (f.key == row.userkey()) so::FillProfile(f, *res.add_profiles());
    }
}

void Enter(HandlerContext& ctx, const RazorivEvent_EnterReq&, RazorivEvent_EnterRes& res) {
    const Json* e = ev::Running(ctx, kRace);
    if (!e) return ev::FailExpired(ctx);
    Race race = RaceOf(ctx, *e);
    ev::FillPeriod(ctx, *e, res.mutable_period());
    for (int stage = race.from; stage <= race.to; ++stage) {
        auto* info = res.add_stageinfos();
        info->set_stageno(stage);
        *info->mutable_reward() = StageReward(race, stage);
        info->set_clear(stage <= race.score());
    }
    const std::vector<so::Friend> friends = so::Friends(ctx);
    FillBoard(ctx, race, friends, res);
    for (const auto& tier : Tiers(*e)) *res.add_rankingrewardsinfo() = tier;
    res.set_usercntpergroup(GroupSize(*e, friends.size()));
    res.set_isrewarded(ev::Taken(*race.state, kRankKey));
}

// The reward the stage about to be played pays, when it is the player's next of the run.
void Notice(HandlerContext& ctx, int stage) {
    const Json* e = ev::Running(ctx, kRace);
    if (!e) return;
    Race race = RaceOf(ctx, *e);
    if (race.next() == 0 || stage != race.next()) return;
    RazorivEvent_StageRewardNotiPush push;
    push.set_stageno(stage);
    *push.mutable_reward() = StageReward(race, stage);
    ctx.AddPush(push);
}

// Clearing the next stage of the run: its reward once, one step up, and the next stage's
// reward for the lobby; the last one finishes the race with the next free place.
void Credit(HandlerContext& ctx, int stage, bool cleared, bool, const google::protobuf::Map<std::string, int32_t>&) {
    const Json* e = ev::Running(ctx, kRace);
    if (!e || !cleared) return;
    Race race = RaceOf(ctx, *e);
    if (race.next() == 0 || stage != race.next()) return;
    Json& state = *race.state;
    state["score"] = stage;
    const std::string key = "stage:" + std::to_string(stage);
    if (!ev::Taken(state, key)) {
        ev::MarkTaken(state, key);
        const Velmor::Struct::Reward reward = StageReward(race, stage);
        ev::GrantPack(ctx, PackOf(reward));
        RazorivEvent_StageRewardPush push;
        *push.mutable_reward() = reward;
        ctx.AddPush(push);
    }
    if (stage == race.to) {
        int ahead = 0;
        const std::vector<so::Friend> friends = so::Friends(ctx);
        const int size = GroupSize(*e, friends.size());
        for (size_t i = 0; i < friends.size() && static_cast<int>(i) + 1 < size; ++i)
            if (FriendScore(race, friends[i]) >= race.to) ++ahead;
        if (st::Int(state, "finishRank") == 0) state["finishRank"] = ahead + 1;
        return;
    }
    RazorivEvent_NextStageRewardNotiPush next;
    next.set_clearstageno(stage + 1);
    *next.mutable_reward() = StageReward(race, stage + 1);
    ctx.AddPush(next);
}

// After the end, the first login hands the finishing place's reward over, once.
void RankingReward(HandlerContext& ctx) {
    const std::string name = Velmor::Enum::EventType_Name(kRace);
    for (const Json& e : ctx.scenario.Events()) {
        if (!e.is_object() || !e.contains("type")) continue;
        const Json& type = e["type"];
        if (!(type.is_string() ? type.get<std::string>() == name
                               : type.is_number_integer() && type.get<int>() == kRace))
            continue;
        const int64_t end = ev::EndOf(ctx, e);
        if (end <= 0 || ctx.nowMillis < end) continue;
        Race race = RaceOf(ctx, e);
        Json& state = *race.state;
        const int place = st::Int(state, "finishRank");
        if (place == 0 || ev::Taken(state, kRankKey)) continue;
        const auto tiers = Tiers(e);
        const auto tier =
            std::ranges::find_if(tiers, [&](const auto& t) { return t.from() <= place && place <= t.to(); });
        if (tier == tiers.end()) continue;
        ev::MarkTaken(state, kRankKey);
        ev::GrantPack(ctx, PackOf(tier->reward()));
        RazorivEvent_RankingRewardPush push;
        *push.mutable_reward() = tier->reward();
        ctx.AddPush(push);
    }
}

const bool registered = local::Handlers::Add(&Enter) && ev::AddStageListener({&Notice, &Notice, &Credit, nullptr}) &&
                        ev::AddLoginListener(&RankingReward);

}  // namespace

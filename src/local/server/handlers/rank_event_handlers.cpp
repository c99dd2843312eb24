// The leaderboard events of the main stages: the gift collection (the gifts burst in a cleared
// stage, doubled under a gem boost), the special-block battle (the stripe and ribbon blocks
// burst from a given stage on) and the star tournament's board (the stars of the main stages).
// Each ranks the player among the scenario's friends. Once the gift collection or the battle is
// over, the final rank earns one reward, claimed on the gift screen and handed over by a push at
// login for the battle, each at most once; the tournament's season reward is the gift box's.
//
// Their scenario entries ("type": "XMAS_GIFT_COLLECT", "SPECIAL_BLOCK_BATTLE" or
// "STAR_TOURNAMENT") may give
//   "scores"          { "<friend key>": N } the friends' counts (else each friend's stage, or
//                     stars for the tournament)
//   "rankingRewards"  [ { "from", "to", "itemType", "itemSId", "itemQty" } ] in list order
//   "boostCostGem", "boostMillis" (gifts), "fromTargetStageNo" (battle)
//   "state"           { "score": N, "boostEndMillis": T, "taken": ["rank"] }; the tournament's
//                     { "stars": N } are the season's stars so far
// An entry stays open to its screen for a week after its end, so that the rank reward can be
// seen and claimed; every other request is refused as expired then.

#include <algorithm>
#include <string>
#include <vector>

#include "common/Error.pb.h"
#include "common/Struct.pb.h"
#include "content/Event.pb.h"
#include "game/core/stable_sort.h"
#include "local/server/handler.h"
#include "local/server/handlers/event_rules.h"
#include "local/server/handlers/gift_box_handlers.h"
#include "local/server/handlers/reported_counts.h"
#include "local/server/handlers/social_rules.h"
#include "local/server/handlers/stage_rules.h"

namespace {

using namespace Velmor::Event;
namespace ev = local::events;
namespace so = local::social;
namespace st = local::stage;
using local::HandlerContext;
using local::Json;

constexpr int64_t kRewardWindowMillis = 7LL * 24 * 3600 * 1000;
constexpr int kDefaultBoostGems = 30;
constexpr int64_t kDefaultBoostMillis = 3LL * 3600 * 1000;
constexpr int kBoostFactor = 2;
constexpr int kDefaultFromStage = 1;
constexpr const char* kRankKey = "rank";

constexpr ev::RankingTier kDefaultRanges[] = {
    {1, 1, Velmor::Enum::GEM_ITEM, 50},
    {2, 3, Velmor::Enum::GEM_ITEM, 30},
    {4, 10, Velmor::Enum::BELL_ITEM, 1000},
};

// The event's entry that has started and whose reward window is still open: running, or over
// for less than the window.
const Json* Open(const HandlerContext& ctx, Velmor::Enum::EventType type, bool& over) {
    if (const Json* e = ev::Running(ctx, type)) {
        over = false;
        return e;
    }
    const std::string name = Velmor::Enum::EventType_Name(type);
    for (const Json& e : ctx.scenario.Events()) {
        if (!e.is_object() || !e.contains("type")) continue;
        const Json& t = e["type"];
        if (!(t.is_string() ? t.get<std::string>() == name : t.is_number_integer() && t.get<int>() == type)) continue;
        const int64_t end = ev::EndOf(ctx, e);
        if (e.value("startMillis", int64_t{0}) <= ctx.nowMillis && end > 0 && end <= ctx.nowMillis &&
            ctx.nowMillis < end + kRewardWindowMillis) {
            over = true;
            return &e;
        }
    }
    return nullptr;
}

std::vector<Velmor::Struct::RewardRange> Ranges(const Json& event) { return ev::RankingTiers(event, kDefaultRanges); }

}  // namespace

bool local::events::ShownAfterEnd(const HandlerContext& ctx, int type, int64_t endMillis) {
    return (type == Velmor::Enum::XMAS_GIFT_COLLECT || type == Velmor::Enum::SPECIAL_BLOCK_BATTLE ||
            type == Velmor::Enum::STAGE_GROUP_RANK_MATCH) &&
           ctx.nowMillis < endMillis + kRewardWindowMillis;
}

const Json* local::events::RunningOrShown(const HandlerContext& ctx, Velmor::Enum::EventType type, bool& over) {
    return Open(ctx, type, over);
}

namespace {

// The reward of a rank: the first range that holds it.
const Velmor::Struct::Reward* RewardOf(const std::vector<Velmor::Struct::RewardRange>& ranges, int rank) {
    if (rank < 1) return nullptr;
    for (const auto& r : ranges)
        if (r.from() <= rank && rank <= r.to()) return &r.reward();
    return nullptr;
}

struct Entry {
    std::string key;
    int score = 0;
};

// The players with a count above 0, highest first (the player before a friend of the same
// count, then the scenario's order), ranked so that equal counts share a rank (1, 2, 2, 4).
// A friend's count when the entry gives none: how far the friend has come.
int FriendStage(const so::Friend& f) { return f.stage; }

template <class Res>
int FillBoard(const HandlerContext& ctx, const Json& event, int ownScore, Res& res,
              int (*friendDefault)(const so::Friend&) = &FriendStage) {
    std::vector<Entry> entries;
    if (ownScore > 0) entries.push_back({ctx.userKey, ownScore});
    const Json* scores = nullptr;
    if (auto it = event.find("scores"); it != event.end() && it->is_object()) scores = &*it;
    const std::vector<so::Friend> friends = so::Friends(ctx);
    for (const so::Friend& f : friends) {
        int score = friendDefault(f);
        if (scores)
            score = scores->contains(f.key) && (*scores)[f.key].is_number_integer() ? (*scores)[f.key].get<int>() : 0;
        if (score > 0) entries.push_back({f.key, score});
    }
    StableSortBy(entries, [](const Entry& a, const Entry& b) { return a.score > b.score; });
    int ownRank = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        int rank = static_cast<int>(i) + 1;
        if (i > 0 && entries[i].score == entries[i - 1].score)
            rank = res.leaderboard(static_cast<int>(i) - 1).ranking();
        auto* row = res.add_leaderboard();
        row->set_ranking(rank);
        row->set_userkey(entries[i].key);
        row->set_score(entries[i].score);
        if (entries[i].key == ctx.userKey) {
            ownRank = rank;
            so::FillOwnProfile(ctx, *res.add_profiles());
        } else {
            for (const so::Friend& f : friends)
                if (f.key == entries[i].key) so::FillProfile(f, *res.add_profiles());
        }
    }
    for (const auto& r : Ranges(event)) *res.add_rankingrewardsinfo() = r;
    return ownRank;
}

// ---- the gift collection -------------------------------------------------------------------

constexpr auto kGift = Velmor::Enum::XMAS_GIFT_COLLECT;

void GiftEnter(HandlerContext& ctx, const XMasGiftCollectEvent_EnterReq&, XMasGiftCollectEvent_EnterRes& res) {
    bool over = false;
    const Json* e = Open(ctx, kGift, over);
    if (!e) return ev::FailExpired(ctx);
    Json& state = ev::State(ctx, kGift, *e);
    ev::FillPeriod(ctx, *e, res.mutable_period());
    FillBoard(ctx, *e, st::Int(state, "score"), res);
    res.set_boostcostgem(e->value("boostCostGem", kDefaultBoostGems));
    res.set_boostremainmillis(ev::BoostRemain(ctx, state));
    res.set_isrewarded(ev::Taken(state, kRankKey));
}

void GiftReward(HandlerContext& ctx, const XMasGiftCollectEvent_RewardReq&, XMasGiftCollectEvent_RewardRes& res) {
    bool over = false;
    const Json* e = Open(ctx, kGift, over);
    // The rank is final only once the period is over.
    if (!e || !over) return ev::FailExpired(ctx);
    Json& state = ev::State(ctx, kGift, *e);
    if (ev::Taken(state, kRankKey)) return ev::FailTaken(ctx);
    XMasGiftCollectEvent_EnterRes board;
    const int rank = FillBoard(ctx, *e, st::Int(state, "score"), board);
    const auto ranges = Ranges(*e);
    const Velmor::Struct::Reward* reward = RewardOf(ranges, rank);
    if (!reward) return ev::FailProduct(ctx);
    ev::MarkTaken(state, kRankKey);
    Velmor::Struct::ItemPack pack;
    pack.set_itemtype(reward->itemtype());
    pack.set_itemsid(reward->itemsid());
    pack.set_itemqty(reward->itemqty());
    ev::GrantPack(ctx, pack);
    *res.mutable_reward() = *reward;
}

void GiftBoost(HandlerContext& ctx, const XMasGiftCollectEvent_BoostReq&, XMasGiftCollectEvent_BoostRes& res) {
    const Json* e = ev::Running(ctx, kGift);
    if (!e) return ev::FailExpired(ctx);
    Json& state = ev::State(ctx, kGift, *e);
    const int64_t length = ev::BuyBoost(ctx, state, e->value("boostCostGem", kDefaultBoostGems),
                                        e->value("boostMillis", kDefaultBoostMillis));
    if (ctx.Failed()) return;
    res.set_boostremainmillis(length);
}

void GiftNotice(HandlerContext& ctx, int) {
    if (ev::Running(ctx, kGift)) ctx.AddPush(XMasGiftCollectEvent_NotiPush{});
}

// The gifts of a stage's end, cleared or failed (the fail result shows them too); a stage given up
// ends with no report here, and its gifts are lost, as the pause note warns.
void GiftCredit(HandlerContext& ctx, int, bool, bool, const google::protobuf::Map<std::string, int32_t>& map) {
    const Json* e = ev::Running(ctx, kGift);
    if (!e) return;
    Json& state = ev::State(ctx, kGift, *e);
    const bool boosted = ev::BoostRemain(ctx, state) > 0;
    const int gifts = local::counts::Scaled(ev::ClearCount(map, "XMAS_BALL"), boosted ? kBoostFactor : 1);
    local::counts::Add(ctx, state, "score", gifts);
    XMasGiftCollectEvent_CollectedGiftNotiPush push;
    push.set_giftcnt(gifts);
    push.set_isboost(boosted);
    ctx.AddPush(push);
}

// ---- the special-block battle ----------------------------------------------------------------

constexpr auto kBattle = Velmor::Enum::SPECIAL_BLOCK_BATTLE;

void BattleEnter(HandlerContext& ctx, const SpecialBlockBattleEvent_EnterReq&, SpecialBlockBattleEvent_EnterRes& res) {
    bool over = false;
    const Json* e = Open(ctx, kBattle, over);
    if (!e) return ev::FailExpired(ctx);
    Json& state = ev::State(ctx, kBattle, *e);
    ev::FillPeriod(ctx, *e, res.mutable_period());
    res.set_fromtargetstageno(e->value("fromTargetStageNo", kDefaultFromStage));
    FillBoard(ctx, *e, st::Int(state, "score"), res);
    res.set_isrewarded(ev::Taken(state, kRankKey));
}

void BattleNotice(HandlerContext& ctx, int) {
    const Json* e = ev::Running(ctx, kBattle);
    if (!e) return;
    SpecialBlockBattleEvent_NotiPush push;
    push.set_fromtargetstageno(e->value("fromTargetStageNo", kDefaultFromStage));
    ctx.AddPush(push);
}

// The stripe and ribbon blocks of a cleared stage from the first stage that counts.
void BattleCredit(HandlerContext& ctx, int stage, bool cleared, bool,
                  const google::protobuf::Map<std::string, int32_t>& map) {
    const Json* e = ev::Running(ctx, kBattle);
    if (!e || !cleared || stage < e->value("fromTargetStageNo", kDefaultFromStage)) return;
    Json& state = ev::State(ctx, kBattle, *e);
    const int blocks = local::counts::Scaled(int64_t{ev::ClearCount(map, "LINE")} + ev::ClearCount(map, "TWINKLE"), 1);
    local::counts::Add(ctx, state, "score", blocks);
    SpecialBlockBattleEvent_CollectedCntNotiPush push;
    push.set_blockcnt(blocks);
    ctx.AddPush(push);
}

// After the end, the first login hands the final rank's reward over, once.
void BattleReward(HandlerContext& ctx) {
    bool over = false;
    const Json* e = Open(ctx, kBattle, over);
    if (!e || !over) return;
    Json& state = ev::State(ctx, kBattle, *e);
    if (ev::Taken(state, kRankKey)) return;
    SpecialBlockBattleEvent_EnterRes board;
    const int rank = FillBoard(ctx, *e, st::Int(state, "score"), board);
    const auto ranges = Ranges(*e);
    const Velmor::Struct::Reward* reward = RewardOf(ranges, rank);
    if (!reward) return;
    ev::MarkTaken(state, kRankKey);
    Velmor::Struct::ItemPack pack;
    pack.set_itemtype(reward->itemtype());
    pack.set_itemsid(reward->itemsid());
    pack.set_itemqty(reward->itemqty());
    ev::GrantPack(ctx, pack);
    SpecialBlockBattleEvent_RewardPush push;
    *push.mutable_reward() = *reward;
    ctx.AddPush(push);
}

// ---- the star tournament ------------------------------------------------------------------------
// The stars the main stages win in the season (gift_box_handlers.h); the player takes part from
// the third on, and is told so once a season, with the clear that brings it.

constexpr auto kTournament = Velmor::Enum::STAR_TOURNAMENT;
constexpr int kTournamentStars = 3;

int FriendStars(const so::Friend& f) { return f.stars; }

void TournamentEnter(HandlerContext& ctx, const StarTournamentEvent_EnterReq&, StarTournamentEvent_EnterRes& res) {
    const Json* e = ev::Running(ctx, kTournament);
    if (!e) return ev::FailExpired(ctx);
    ev::FillPeriod(ctx, *e, res.mutable_period());
    const int stars = local::TournamentStars(ctx, *e);
    const bool registered = stars >= kTournamentStars;
    FillBoard(ctx, *e, registered ? stars : 0, res, &FriendStars);
    res.set_isregistered(registered);
}

// A main stage's play notes the stage's best, so that its end counts only the stars it adds.
void TournamentPlay(HandlerContext& ctx, int stage) {
    const Json* e = ev::Running(ctx, kTournament);
    if (!e) return;
    local::TournamentSeason(ctx, *e)["play"] = {{"stage", stage}, {"stars", st::StarsOf(ctx, stage)}};
}

void TournamentRegister(HandlerContext& ctx, int stage, bool cleared, bool,
                        const google::protobuf::Map<std::string, int32_t>&) {
    const Json* e = ev::Running(ctx, kTournament);
    if (!e) return;
    Json& state = local::TournamentSeason(ctx, *e);
    if (auto play = state.find("play"); play != state.end()) {
        if (cleared && play->is_object() && st::Int(*play, "stage") == stage)
            state["stars"] = st::Int(state, "stars") + std::max(0, st::StarsOf(ctx, stage) - st::Int(*play, "stars"));
        state.erase("play");
    }
    if (!cleared || st::Int(state, "stars") < kTournamentStars) return;
    if (ev::Taken(state, "registered")) return;
    ev::MarkTaken(state, "registered");
    StarTournamentEvent_RegisterNotiPush push;
    ev::FillPeriod(ctx, *e, push.mutable_period());
    ctx.AddPush(push);
}

// A season's welcome, once, at the first login of a player not yet taking part.
void TournamentWelcome(HandlerContext& ctx) {
    const Json* e = ev::Running(ctx, kTournament);
    if (!e || local::TournamentStars(ctx, *e) >= kTournamentStars) return;
    Json& state = local::TournamentSeason(ctx, *e);
    if (ev::Taken(state, "welcome")) return;
    ev::MarkTaken(state, "welcome");
    StarTournamentEvent_PopupNotiPush push;
    ev::FillPeriod(ctx, *e, push.mutable_period());
    ctx.AddPush(push);
}

const bool registered = local::Handlers::Add(&GiftEnter) && local::Handlers::Add(&GiftReward) &&
                        local::Handlers::Add(&GiftBoost) && local::Handlers::Add(&BattleEnter) &&
                        ev::AddStageListener({&GiftNotice, &GiftNotice, &GiftCredit, nullptr}) &&
                        ev::AddStageListener({&BattleNotice, &BattleNotice, &BattleCredit, nullptr}) &&
                        ev::AddLoginListener(&BattleReward) && local::Handlers::Add(&TournamentEnter) &&
                        ev::AddStageListener({nullptr, &TournamentPlay, &TournamentRegister, nullptr}) &&
                        ev::AddLoginListener(&TournamentWelcome);

}  // namespace

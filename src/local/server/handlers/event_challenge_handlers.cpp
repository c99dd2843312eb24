// The challenge events' screens: the tower's floors with their rewards and the end of a climb,
// and the successive-victories challenge's squad, streaks and reward steps. Each floor's reward
// is granted once, and only for a floor some climb has cleared; each step once, and only once
// the best streak has reached it. At each login while the challenge runs the client is told
// the squad.
//
// The tower's record is `eventStages.tower` (event_rules.h): "best" is the highest floor a climb
// reached, and a floor's claim is "floor:<n>". A scenario's tower entry may give
//   "floorRewards"     [ {itemType, itemSId, itemQty}, ... ]  floor 1, 2, ... (itemType 0: none)
//   "moreThanStageNo"  the lowest current main stage at which the tower opens
// The challenge's record is `eventStages.victories`: "streak", "best" and "team" as the stage
// cycle keeps them, and a step's claim "wins:<n>".
// A floor's reward goes to the gift box as one mail, which the mailbox grants once. Its entry may give
//   "steps"  [ {victoriesCnt, itemType, itemSId, itemQty}, ... ]  the reward steps

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "common/Error.pb.h"
#include "common/Struct.pb.h"
#include "content/Event.pb.h"
#include "local/server/handler.h"
#include "local/server/handlers/character_rules.h"
#include "local/server/handlers/event_rules.h"
#include "local/server/handlers/mail_rules.h"
#include "local/server/handlers/reported_counts.h"
#include "local/server/handlers/stage_rules.h"

namespace {

using namespace Velmor::Event;
namespace events = local::events;
namespace series = local::events::series;
namespace st = local::stage;
using local::HandlerContext;
using local::Json;

constexpr const char* kTower = "tower";
// Ten floors; each floor after the first adds moves to those carried up, and a climb pays
// medals per floor reached.
constexpr int kTowerFloors = 10, kTowerClearPlusMoves = 5, kTowerStartMoves = 20, kMedalsPerFloor = 3;
constexpr const char* kFloorMailTitle = "text_post_tower_floor";

std::string FloorClaim(int floor) { return "floor:" + std::to_string(floor); }

// A floor's reward: the scenario's, else bells on most floors, gems on every third and a
// larger gem reward at the top.
Velmor::Struct::Reward FloorReward(const Json& event, int floor) {
    Json item;
    if (auto it = event.find("floorRewards"); it != event.end() && it->is_array()) {
        if (floor >= 1 && static_cast<size_t>(floor) <= it->size()) item = (*it)[static_cast<size_t>(floor - 1)];
    } else if (floor == kTowerFloors) {
        item = {{"itemType", Velmor::Enum::GEM_ITEM}, {"itemQty", 20}};
    } else if (floor % 3 == 0) {
        item = {{"itemType", Velmor::Enum::GEM_ITEM}, {"itemQty", 3}};
    } else {
        item = {{"itemType", Velmor::Enum::BELL_ITEM}, {"itemQty", 50 * floor}};
    }
    Velmor::Struct::Reward reward;
    reward.set_rewardtype(Velmor::Enum::ITEM_REWARD);
    reward.set_itemtype(static_cast<Velmor::Enum::ItemType>(item.is_object() ? item.value("itemType", 0) : 0));
    reward.set_itemsid(item.is_object() ? item.value("itemSId", 0) : 0);
    reward.set_itemqty(item.is_object() ? item.value("itemQty", 0) : 0);
    return reward;
}

void TowerEnter(HandlerContext& ctx, const PankoroTowerEvent_EnterReq&, PankoroTowerEvent_EnterRes& res) {
    const Json* event = events::Running(ctx, Velmor::Enum::PANKORO_TOWER);
    if (!event) return events::FailExpired(ctx);
    events::FillPeriod(ctx, *event, res.mutable_period());
    const Json& record = series::Record(ctx, kTower);
    const int best = st::Int(record, "best");
    for (int floor = 1; floor <= kTowerFloors; ++floor) {
        PankoroTowerEvent::FloorInfo* info = res.add_floorinfos();
        info->set_floor(floor);
        info->set_clear(floor <= best);
        *info->mutable_reward() = FloorReward(*event, floor);
        info->set_rewarded(series::Claimed(record, FloorClaim(floor)));
    }
    res.set_startmovecnt(kTowerStartMoves);
    res.set_clearplusmovecnt(kTowerClearPlusMoves);
    res.set_morethanstageno(event->value("moreThanStageNo", 0));
}

// The floors a run's report can have cleared, the report's last floor cut to it (and logged).
// Every floor's clear takes one move at least, or an in-stage item; and the run cannot have
// used more moves than it carried: the start's, the most extras any play brings, five for each
// continue bought and the moves each floor it cleared adds. The board counts its blocks afresh
// on every floor and the run reports only at its end, so the blocks are those of the floor it
// ended on: the top's clear counts only when they cover the top's goals (a floor whose file the
// server cannot read asks for nothing), and a run lost or left on a floor it did not clear
// brings blocks that tell nothing of the floors below.
int FloorsOfRun(const HandlerContext& ctx, const Json& play, const PankoroTowerEvent_ClearStageReq& req) {
    const int reported = std::min(req.stageno(), kTowerFloors);
    const int64_t carried = kTowerStartMoves + st::kMostExtraMoves +
                            int64_t{st::kContinueMoves} * std::clamp(st::Int(play, "continues"), 0, 1 << 16) +
                            int64_t{kTowerClearPlusMoves} * reported;
    const int used = local::counts::Bound(ctx, "tower run: moves used", req.usedmovecnt(), carried);
    const int64_t turns = int64_t{used} + std::clamp(st::Int(play, "items"), 0, 1 << 16);
    const int moved = local::counts::Bound(ctx, "tower run: last floor", reported, std::min<int64_t>(turns, reported));
    if (moved < kTowerFloors) return moved;
    bool met = true;
    for (const st::Goal& goal : st::TowerFloorGoals(ctx, kTowerFloors).value_or(std::vector<st::Goal>{}))
        met = met && goal.count <= events::ClearCount(req.clearblockmap(), goal.key);
    return local::counts::Bound(ctx, "tower run: the top's blocks", moved, met ? moved : kTowerFloors - 1);
}

// The tower's one end message: a climb's clear, its loss (the floor before the lost one) and
// leaving it all close the climb, which started on floor 1, with the last floor cleared. A
// floor above the top counts as the top.
void TowerEnd(HandlerContext& ctx, const PankoroTowerEvent_ClearStageReq& req, PankoroTowerEvent_ClearStageRes& res) {
    auto it = ctx.player.find("play");
    if (it == ctx.player.end() || !it->is_object()) return ctx.Fail(Velmor::Error::INVALID_STAGE_NO);
    Json* play = st::MatchPlay(ctx, kTower, req.stageuid(), st::Int(*it, "stage"));
    if (!play) return;
    if (req.stageno() < 0) return ctx.Fail(Velmor::Error::INVALID_STAGE_NO);
    const int floors = FloorsOfRun(ctx, *play, req);
    Json& record = series::Record(ctx, kTower);
    record["best"] = std::max(st::Int(record, "best"), floors);
    for (int floor = 1; floor <= floors; ++floor)
        if (series::Clears(record, floor) == 0) series::AddClear(record, floor);
    Json& purse = ctx.player["purse"];
    const int medals = floors * kMedalsPerFloor;
    purse["pankoroMedal"] = st::Int(purse, "pankoroMedal") + medals;
    st::ClosePlay(ctx);
    st::RefillHearts(ctx);
    st::PushMedals(ctx);
    st::PushHearts(ctx);
    res.set_lastclearfloor(floors);
    res.set_rewardpankoromedalqty(medals);
}

// A cleared floor's reward, once, as a mail in the gift box; a floor without one has nothing
// to claim.
void TowerReward(HandlerContext& ctx, const PankoroTowerEvent_RewardReq& req, PankoroTowerEvent_RewardRes& res) {
    const Json* event = events::Running(ctx, Velmor::Enum::PANKORO_TOWER);
    if (!event) return events::FailExpired(ctx);
    if (req.floor() < 1 || req.floor() > kTowerFloors) return ctx.Fail(Velmor::Error::INVALID_STAGE_NO);
    Json& record = series::Record(ctx, kTower);
    if (st::Int(record, "best") < req.floor()) return ctx.Fail(Velmor::Error::UNABLE_NOT_OPENED_STAGE);
    if (series::Claimed(record, FloorClaim(req.floor()))) return events::FailTaken(ctx);
    const Velmor::Struct::Reward reward = FloorReward(*event, req.floor());
    if (reward.itemtype() == Velmor::Enum::UNKNOWN_ITEM) return ctx.Fail(Velmor::Error::INVALID_ITEM);
    series::MarkClaimed(record, FloorClaim(req.floor()));
    local::mail::Send(ctx, kFloorMailTitle, reward.itemtype(), reward.itemsid(), reward.itemqty());
    local::mail::PushMailCount(ctx);
    *res.mutable_reward() = reward;
}

// ---- successive victories ------------------------------------------------------------------------

constexpr const char* kVictories = "victories";
constexpr int kTeamPositions = 5;

std::string StepClaim(int wins) { return "wins:" + std::to_string(wins); }

// The reward steps: the scenario's, else gems and bells at 3, 5, 10, 15 and 20 wins.
Json Steps(const Json& event) {
    if (auto it = event.find("steps"); it != event.end() && it->is_array()) return *it;
    return Json::array({{{"victoriesCnt", 3}, {"itemType", Velmor::Enum::BELL_ITEM}, {"itemQty", 300}},
                        {{"victoriesCnt", 5}, {"itemType", Velmor::Enum::GEM_ITEM}, {"itemQty", 5}},
                        {{"victoriesCnt", 10}, {"itemType", Velmor::Enum::BELL_ITEM}, {"itemQty", 1000}},
                        {{"victoriesCnt", 15}, {"itemType", Velmor::Enum::GEM_ITEM}, {"itemQty", 15}},
                        {{"victoriesCnt", 20}, {"itemType", Velmor::Enum::GEM_ITEM}, {"itemQty", 30}}});
}

Velmor::Struct::Reward StepReward(const Json& step) {
    Velmor::Struct::Reward reward;
    reward.set_rewardtype(Velmor::Enum::ITEM_REWARD);
    reward.set_itemtype(static_cast<Velmor::Enum::ItemType>(step.value("itemType", 0)));
    reward.set_itemsid(step.value("itemSId", 0));
    reward.set_itemqty(step.value("itemQty", 0));
    return reward;
}

void VictoriesEnter(HandlerContext& ctx, const ChallengeSuccessiveVictoriesEvent_EnterReq&,
                    ChallengeSuccessiveVictoriesEvent_EnterRes& res) {
    const Json* event = events::Running(ctx, Velmor::Enum::CHALLENGE_SUCCESSIVE_VICTORIES);
    if (!event) return events::FailExpired(ctx);
    events::FillPeriod(ctx, *event, res.mutable_period());
    const Json& record = series::Record(ctx, kVictories);
    // The squad: each placed position with its owned character.
    if (auto team = record.find("team"); team != record.end() && team->is_array())
        for (size_t i = 0; i < team->size() && i < kTeamPositions; ++i) {
            const int64_t uuid = (*team)[i].is_number_integer() ? (*team)[i].get<int64_t>() : 0;
            const Json* owned = uuid != 0 ? local::character::Owned(ctx.player, uuid) : nullptr;
            if (!owned) continue;
            auto* entry = res.add_equippedcharacters();
            entry->set_position(static_cast<int>(i) + 1);
            local::character::Fill(*owned, uuid, entry->mutable_character());
        }
    res.set_mybestsuccessivevictories(st::Int(record, "best"));
    res.set_nowsuccessivevictories(st::Int(record, "streak"));
    res.set_stageno(1);
    for (const Json& step : Steps(*event)) {
        auto* info = res.add_rewards();
        const int wins = step.value("victoriesCnt", 0);
        info->set_victoriescnt(wins);
        *info->mutable_reward() = StepReward(step);
        info->set_rewarded(series::Claimed(record, StepClaim(wins)));
    }
}

// A step the best streak has reached, once.
void VictoriesReward(HandlerContext& ctx, const ChallengeSuccessiveVictoriesEvent_RewardReq& req,
                     ChallengeSuccessiveVictoriesEvent_RewardRes& res) {
    const Json* event = events::Running(ctx, Velmor::Enum::CHALLENGE_SUCCESSIVE_VICTORIES);
    if (!event) return events::FailExpired(ctx);
    const Json steps = Steps(*event);
    auto step =
        std::ranges::find_if(steps, [&](const Json& s) { return s.value("victoriesCnt", 0) == req.victoriescnt(); });
    if (step == steps.end()) return ctx.Fail(Velmor::Error::INVALID_ITEM);
    Json& record = series::Record(ctx, kVictories);
    if (st::Int(record, "best") < req.victoriescnt()) return ctx.Fail(Velmor::Error::INVALID_ITEM);
    if (series::Claimed(record, StepClaim(req.victoriescnt()))) return events::FailTaken(ctx);
    series::MarkClaimed(record, StepClaim(req.victoriescnt()));
    const Velmor::Struct::Reward reward = StepReward(*step);
    Velmor::Struct::ItemPack pack;
    pack.set_itemtype(reward.itemtype());
    pack.set_itemsid(reward.itemsid());
    pack.set_itemqty(reward.itemqty());
    events::GrantPack(ctx, pack);
    *res.mutable_reward() = reward;
}

// The squad as this server keeps it, at every login while the challenge runs: the client's copy
// starts empty, and the screens that leave squad members out (the character screen's material
// list) read it before the challenge's own screen has been opened. The client places the
// characters in the order listed, so they go in position order.
void PushSquad(HandlerContext& ctx) {
    const Json* event = events::Running(ctx, Velmor::Enum::CHALLENGE_SUCCESSIVE_VICTORIES);
    if (!event) return;
    ChallengeSuccessiveVictoriesEvent_EquippedCharactersNotiPush push;
    events::FillPeriod(ctx, *event, push.mutable_period());
    const Json& record = series::Record(ctx, kVictories);
    if (auto team = record.find("team"); team != record.end() && team->is_array())
        for (size_t i = 0; i < team->size() && i < kTeamPositions; ++i) {
            const int64_t uuid = (*team)[i].is_number_integer() ? (*team)[i].get<int64_t>() : 0;
            if (uuid != 0 && local::character::Owned(ctx.player, uuid)) push.add_equippedcharitemuuids(uuid);
        }
    ctx.AddPush(push);
}

const bool registered = local::Handlers::Add(&TowerEnter) && local::Handlers::Add(&TowerEnd) &&
                        local::Handlers::Add(&TowerReward) && local::Handlers::Add(&VictoriesEnter) &&
                        local::Handlers::Add(&VictoriesReward) && events::AddLoginListener(&PushSquad);

}  // namespace

// The new and returning players' mission board: its entry and its claims.

#include <algorithm>

#include "common/Error.pb.h"
#include "common/Struct.pb.h"
#include "content/Mission.pb.h"
#include "local/server/handlers/event_rules.h"
#include "local/server/handlers/nru_rules.h"
#include "local/server/handlers/social_rules.h"
#include "local/server/handlers/stage_rules.h"

namespace local::nru {
namespace {

using MT = Velmor::Enum::MissionType;
constexpr int64_t kDayMillis = 86'400'000;
// Build indexes Steps() up to this number, so it must match the rows of the table.
constexpr int kSteps = 4;
// Ordinary missions are numbered from step * 100 + 1, so a bonus id cannot meet theirs while a
// step has fewer than 99 missions.
constexpr int kBonusSlot = 99;  // a step's bonus mission id is step * 100 + 99

// The goal is the number of points to reach; item and qty are what the claim pays.
struct MissionRow {
    MT type;
    int goal;
    Velmor::Enum::ItemType item;
    int qty;
};
struct StepRow {
    std::vector<MissionRow> missions;
    Velmor::Enum::ItemType bonusItem;
    int bonusQty;
};

// The board's missions, step by step.
const std::vector<StepRow>& Steps() {
    using namespace Velmor::Enum;
    // Mission ids come from the position in this table and claimed ids are kept in the player's
    // record. Moving a row or a mission would therefore hand an old claim to a different mission.
    static const std::vector<StepRow> steps = {
        {{{TP_MAIN_STAGE_CLEAR_FIRST_3STAR, 3, GEM_ITEM, 5},
          {TP_SOCIAL_GET_HEART_FROM_HEART_TREE, 1, HP_ITEM, 1},
          {TP_ITEM_USE_STAGE_BUFF_ITEM_IN_MAIN_STAGE, 2, BELL_ITEM, 300}},
         GEM_ITEM,
         10},
        {{{TP_MAIN_STAGE_DEL_BLOCK_LINE, 30, BELL_ITEM, 500},
          {TP_CHARACTER_PLAY_NOMRAL_GACHA, 1, GEM_ITEM, 5},
          {TP_WORLD_GET_SECRET_TOOL, 1, PANKORO_MEDAL_ITEM, 3}},
         GEM_ITEM,
         15},
        {{{TP_MAIN_STAGE_DEL_BLOCK_RAINBOW, 5, BELL_ITEM, 800},
          {TP_ITEM_BUY_ANYTHING_IN_PANKRO_MEDAL_STORE, 1, HP_ITEM, 2},
          {TP_WORLD_BUILD_SPEICAL_DECO, 1, GEM_ITEM, 10}},
         GEM_ITEM,
         20},
        {{{TP_MAIN_STAGE_CLEAR_FIRST_3STAR, 15, GEM_ITEM, 10},
          {TP_CHARACTER_UPGRADE, 1, BELL_ITEM, 1000},
          {TP_WORLD_GET_COLLECTION_SPECIAL_DECO, 1, PANKORO_MEDAL_ITEM, 5}},
         GEM_ITEM,
         30},
    };
    return steps;
}

// Every entry point asks this first, because Board below would otherwise create the field for a
// player who has no board.
bool Running(const HandlerContext& ctx) {
    return ctx.player.contains("nruMission") && ctx.player["nruMission"].is_object();
}

Json& Board(HandlerContext& ctx) {
    Json& board = ctx.player["nruMission"];
    // The start is fixed at first use and then kept. With startDaysAgo 2 it lies 48 hours back, so
    // three steps are open at once; a negative value counts as 0.
    if (!board.contains("startMillis")) {
        const int64_t ago = std::max(0, stage::Int(board, "startDaysAgo", 0));
        board["startMillis"] = ctx.nowMillis - ago * kDayMillis;
    }
    return board;
}

// Steps open one a game day from the start: the first at once.
int OpenSteps(HandlerContext& ctx) {
    const int64_t start = Board(ctx).value("startMillis", ctx.nowMillis);
    // Only full 24 hour spans since the start count, not calendar dates. After 50 hours that is 2
    // days and so 3 steps; a start in the future still leaves the first step open.
    const int64_t days = std::max<int64_t>(0, (ctx.nowMillis - start) / kDayMillis);
    return static_cast<int>(std::min<int64_t>(kSteps, days + 1));
}

int64_t NextOpenMillis(HandlerContext& ctx) {
    const int64_t start = Board(ctx).value("startMillis", ctx.nowMillis);
    // Five hours after the start one step is open, which leaves 24 - 5 = 19 hours. Once all steps
    // are open the result can turn negative, so Build asks for it only before that.
    return start + OpenSteps(ctx) * kDayMillis - ctx.nowMillis;
}

// Stages cleared with three stars count themselves; the rest comes from the record.
int Progress(HandlerContext& ctx, MT type) {
    // The two branches give a temporary Json, which this reference keeps alive until the function
    // returns; it is a copy, not the record itself.
    const Json& progress = Board(ctx).contains("progress") ? Board(ctx)["progress"] : Json::object();
    int seeded = stage::Int(progress, Velmor::Enum::MissionType_Name(type).c_str(), 0);
    if (type == Velmor::Enum::TP_MAIN_STAGE_CLEAR_FIRST_3STAR) {
        int three = 0;
        if (ctx.player.contains("stars") && ctx.player["stars"].is_object())
            for (const auto& [stageKey, stars] : ctx.player["stars"].items())
                if (stars.is_number_integer() && stars.get<int>() >= 3) ++three;
        // The larger of the two counts is taken rather than their sum, so a stage present in both
        // the record and the stars is not counted twice.
        seeded = std::max(seeded, three);
    }
    return seeded;
}

bool Rewarded(HandlerContext& ctx, int id) {
    // Reading a missing key this way adds a null to the record, which is why the type is checked
    // before the search.
    const Json& done = Board(ctx)["rewarded"];
    return done.is_array() && std::find(done.begin(), done.end(), Json(id)) != done.end();
}

void FillReward(Velmor::Struct::Reward& reward, Velmor::Enum::ItemType item, int qty) {
    reward.set_rewardtype(Velmor::Enum::ITEM_REWARD);
    reward.set_itemtype(item);
    reward.set_itemqty(qty);
}

// The board as the player sees it now.
Velmor::Mission::NRUMission_EnterRes Build(HandlerContext& ctx) {
    Velmor::Mission::NRUMission_EnterRes res;
    const int open = OpenSteps(ctx);
    // The first flag looks at ordinary missions only, while the second also needs the bonus of
    // every step.
    bool allClear = true, allRewarded = true;
    for (int s = 0; s < kSteps; ++s) {
        const StepRow& row = Steps()[s];
        auto* step = res.add_steps();
        const int stepNo = s + 1;
        step->set_stepno(stepNo);
        step->set_lock(stepNo > open);
        int claimed = 0;
        for (size_t k = 0; k < row.missions.size(); ++k) {
            const MissionRow& m = row.missions[k];
            auto* mission = step->add_missions();
            mission->set_id(stepNo * 100 + static_cast<int>(k) + 1);
            mission->set_type(m.type);
            mission->set_goalpoint(m.goal);
            // Progress is capped at the goal. Seven stages with three stars show as 3 of 3 in the
            // first step and as 7 of 15 in the last, since both missions read the same count.
            mission->set_curpoint(std::min(m.goal, Progress(ctx, m.type)));
            mission->set_lock(step->lock());
            mission->set_rewarded(Rewarded(ctx, mission->id()));
            FillReward(*mission->mutable_reward(), m.item, m.qty);
            if (mission->rewarded()) ++claimed;
            allClear = allClear && mission->curpoint() >= mission->goalpoint();
            allRewarded = allRewarded && mission->rewarded();
        }
        auto* bonus = step->mutable_bonusmission();
        bonus->set_id(stepNo * 100 + kBonusSlot);
        bonus->set_type(Velmor::Enum::TP_MISSION_BONUS_ALL_CLEAR);
        bonus->set_goalpoint(static_cast<int>(row.missions.size()));
        // The bonus counts claimed missions, not finished ones, so it opens only after each
        // mission of its step has been claimed.
        bonus->set_curpoint(claimed);
        bonus->set_lock(step->lock());
        bonus->set_rewarded(Rewarded(ctx, bonus->id()));
        FillReward(*bonus->mutable_reward(), row.bonusItem, row.bonusQty);
        allRewarded = allRewarded && bonus->rewarded();
    }
    res.set_curstepno(open);
    res.set_existnextmission(open < kSteps);
    res.set_nextmissionremainmillis(open < kSteps ? NextOpenMillis(ctx) : 0);
    res.set_allclear(allClear);
    res.set_allrewarded(allRewarded);
    return res;
}

// Uses the same conditions as Reward, so the button promises a reward only when a claim would
// succeed.
bool AnyClaimable(const Velmor::Mission::NRUMission_EnterRes& board) {
    for (const auto& step : board.steps()) {
        if (step.lock()) continue;
        for (const auto& m : step.missions())
            if (!m.rewarded() && m.curpoint() >= m.goalpoint()) return true;
        const auto& b = step.bonusmission();
        if (!b.rewarded() && b.curpoint() == b.goalpoint()) return true;
    }
    return false;
}

void PushState(HandlerContext& ctx) {
    const auto board = Build(ctx);
    Velmor::Mission::NRUMission_Push push;
    // The button stays until every mission and every bonus has been claimed, not merely finished.
    push.set_isvisible(!board.allrewarded());
    push.set_existreward(AnyClaimable(board));
    ctx.AddPush(push);
}

void Enter(HandlerContext& ctx, const Velmor::Mission::NRUMission_EnterReq&,
           Velmor::Mission::NRUMission_EnterRes& res) {
    if (!Running(ctx)) return ctx.Fail(Velmor::Error::UNABLE_NRU_MISSION);
    res = Build(ctx);
}

void Reward(HandlerContext& ctx, const Velmor::Mission::NRUMission_RewardReq& req,
            Velmor::Mission::NRUMission_RewardRes& res) {
    if (!Running(ctx)) return ctx.Fail(Velmor::Error::UNABLE_NRU_MISSION);
    // The claim is judged against a freshly built board. The pointer found below refers to this
    // local copy, so writing to the record later does not disturb it.
    const auto board = Build(ctx);
    for (const auto& step : board.steps()) {
        const Velmor::Mission::NRUMission_Mission* found = nullptr;
        bool done = false;
        if (step.bonusmission().id() == req.missionid()) {
            found = &step.bonusmission();
            done = found->curpoint() == found->goalpoint();
        }
        for (const auto& m : step.missions())
            if (m.id() == req.missionid()) found = &m, done = m.curpoint() >= m.goalpoint();
        if (!found) continue;
        // A repeated claim is answered before the other checks, so it gets its own error code.
        if (found->rewarded()) return ctx.Fail(Velmor::Error::ALREADY_REWARDED);
        // The lock needs its own test because progress also counts in closed steps: fifteen stages
        // with three stars reach the goal of mission 401 even on the first day.
        if (found->lock() || !done) return ctx.Fail(Velmor::Error::UNABLE_NRU_MISSION);
        // The claim is recorded before PushState runs, since that rebuilds the board from the
        // record and must see the mission as taken.
        Json& rewarded = Board(ctx)["rewarded"];
        if (!rewarded.is_array()) rewarded = Json::array();
        rewarded.push_back(req.missionid());
        Velmor::Struct::ItemPack pack;
        pack.set_itemtype(found->reward().itemtype());
        pack.set_itemsid(found->reward().itemsid());
        pack.set_itemqty(found->reward().itemqty());
        events::GrantPack(ctx, pack);
        res.set_missionid(req.missionid());
        *res.mutable_reward() = found->reward();
        PushState(ctx);
        return;
    }
    // Reached only when no mission or bonus carries the requested id.
    ctx.Fail(Velmor::Error::UNABLE_NRU_MISSION);
}

// Initialising this constant is what registers the handlers; the second Add runs only if the first
// returned true.
const bool registered = Handlers::Add(&Enter) && Handlers::Add(&Reward);

}  // namespace

void PushAtEntry(HandlerContext& ctx) {
    if (!Running(ctx)) return;
    PushState(ctx);
    const auto board = Build(ctx);
    const std::string today = social::DayKey(ctx.nowMillis);
    Json& state = Board(ctx);
    // The button state above goes out at each entry, but the notice only when the stored day key
    // differs from today's. A second entry on the same day finds the key and stays quiet, as does
    // a board with everything claimed.
    if (!board.allrewarded() && state.value("notified", std::string()) != today) {
        state["notified"] = today;
        ctx.AddPush(Velmor::Mission::NRUMission_NotiPush());
    }
}

}  // namespace local::nru

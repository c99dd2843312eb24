// The stamp cards: the main-stage card (a reward for each listed stage, paid with the clear that
// first stamps it), the sticker card (eight target stages, finished once for a sticker
// package; the star map marks its last target, and the lobby opens it after a stamp is
// earned), the item card (three stamps for three stage items used, claimed once) and the two
// daily stamp boards (a day stamped at the first login of each game day).
//
// Scenario entries:
//   "MAIN_STAGE_CLEAR_STAMP": "stages" [{"stageNo", "itemType", "itemSId", "itemQty"}],
//                             "lessThanStageNo"
//   "OVVO_STICKER_STAGE_STAMP": "targetStageNos" [8 stages], "packageId"
//   "ITEM_STAMP": "reward" {"itemType", "itemSId", "itemQty"}
//   "DAILY_STAMP_ATTENDANCE", "DAILY_STAMP_ATTENDANCE_THEME": "days" [{"itemType", "itemSId",
//                             "itemQty"}] (7 or 16)
// and a starting "state": "used" (items used), "day" (days stamped), "taken" [keys].

#include "local/server/handlers/stamp_cards.h"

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
namespace st = local::stage;
using local::HandlerContext;
using local::Json;
using E = Velmor::Enum::ItemType;

constexpr int kItemStamps = 3;
constexpr int kStickerStamps = 8;

Velmor::Struct::Reward RewardOf(const Json& r, E type, int sid, int qty) {
    Velmor::Struct::Reward reward;
    reward.set_rewardtype(Velmor::Enum::ITEM_REWARD);
    const Json row = r.is_object() ? r : Json::object();
    reward.set_itemtype(static_cast<E>(row.value("itemType", static_cast<int>(type))));
    reward.set_itemsid(row.value("itemSId", sid));
    reward.set_itemqty(row.value("itemQty", qty));
    return reward;
}

void Grant(HandlerContext& ctx, const Velmor::Struct::Reward& reward) {
    if (reward.itemtype() == 0 || reward.itemqty() <= 0) return;
    Velmor::Struct::ItemPack pack;
    pack.set_itemtype(reward.itemtype());
    pack.set_itemsid(reward.itemsid());
    pack.set_itemqty(reward.itemqty());
    ev::GrantPack(ctx, pack);
}

// ---- the main-stage card ------------------------------------------------------------------------

struct CardStage {
    int stageNo;
    Velmor::Struct::Reward reward;
};

std::vector<CardStage> CardStages(const Json& e) {
    std::vector<CardStage> out;
    if (auto rows = e.find("stages"); rows != e.end() && rows->is_array()) {
        for (const Json& r : *rows)
            if (r.is_object()) out.push_back({r.value("stageNo", 0), RewardOf(r, E::UNKNOWN_ITEM, 0, 0)});
        return out;
    }
    // Every fifth stage from 5 to 40; every other one pays a reward.
    for (int i = 1; i <= 8; ++i) {
        Velmor::Struct::Reward none;
        out.push_back({i * 5, i % 2 ? RewardOf(Json::object(), E::GEM_ITEM, 0, 3 * i) : none});
    }
    return out;
}

std::string StageKey(int stage) { return "stage_" + std::to_string(stage); }

void CardEnter(HandlerContext& ctx, const MainStageClearStampEvent_EnterReq&, MainStageClearStampEvent_EnterRes& res) {
    const Json* e = ev::Running(ctx, Velmor::Enum::MAIN_STAGE_CLEAR_STAMP);
    if (!e) return ev::FailExpired(ctx);
    const Json& state = ev::State(ctx, Velmor::Enum::MAIN_STAGE_CLEAR_STAMP, *e);
    ev::FillPeriod(ctx, *e, res.mutable_period());
    for (const CardStage& s : CardStages(*e)) {
        auto* info = res.add_stageinfos();
        info->set_stageno(s.stageNo);
        *info->mutable_reward() = s.reward;
        info->set_clear(ev::Taken(state, StageKey(s.stageNo)));
    }
    res.set_lessthanstageno(e->value("lessThanStageNo", CardStages(*e).empty() ? 0 : CardStages(*e).back().stageNo));
}

// The listed stage about to be played, ahead of the ready and the start replies.
void CardStageNotice(HandlerContext& ctx, int stage) {
    const Json* e = ev::Running(ctx, Velmor::Enum::MAIN_STAGE_CLEAR_STAMP);
    if (!e) return;
    const Json& state = ev::State(ctx, Velmor::Enum::MAIN_STAGE_CLEAR_STAMP, *e);
    for (const auto& s : CardStages(*e))
        if (s.stageNo == stage && !ev::Taken(state, StageKey(stage)) && s.reward.itemtype() != 0) {
            MainStageClearStampEvent_StagePush push;
            push.set_stageno(stage);
            *push.mutable_reward() = s.reward;
            ctx.AddPush(push);
        }
}

// The clear that first stamps a listed stage pays its reward, once.
void CardClear(HandlerContext& ctx, int stage, bool cleared, bool, const google::protobuf::Map<std::string, int32_t>&) {
    if (!cleared) return;
    const Json* e = ev::Running(ctx, Velmor::Enum::MAIN_STAGE_CLEAR_STAMP);
    if (!e) return;
    Json& state = ev::State(ctx, Velmor::Enum::MAIN_STAGE_CLEAR_STAMP, *e);
    for (const auto& s : CardStages(*e)) {
        if (s.stageNo != stage || ev::Taken(state, StageKey(stage))) continue;
        ev::MarkTaken(state, StageKey(stage));
        if (s.reward.itemtype() == 0) return;
        MainStageClearStampEvent_RewardPush push;
        *push.mutable_reward() = s.reward;
        Grant(ctx, s.reward);
        ctx.AddPush(push);
        return;
    }
}

// The lobby names the next listed stage with a reward.
void CardNotice(HandlerContext& ctx) {
    const Json* e = ev::Running(ctx, Velmor::Enum::MAIN_STAGE_CLEAR_STAMP);
    if (!e) return;
    const Json& state = ev::State(ctx, Velmor::Enum::MAIN_STAGE_CLEAR_STAMP, *e);
    for (const auto& s : CardStages(*e))
        if (!ev::Taken(state, StageKey(s.stageNo)) && s.reward.itemtype() != 0) {
            MainStageClearStampEvent_NotiPush push;
            push.set_clearstageno(s.stageNo);
            *push.mutable_reward() = s.reward;
            ctx.AddPush(push);
            return;
        }
}

// ---- the sticker card -----------------------------------------------------------------------------

std::vector<int> Targets(const Json& e) {
    std::vector<int> out;
    if (auto rows = e.find("targetStageNos"); rows != e.end() && rows->is_array()) {
        for (const Json& r : *rows)
            if (r.is_number_integer()) out.push_back(r.get<int>());
        return out;
    }
    for (int i = 1; i <= kStickerStamps; ++i) out.push_back(i * 3);
    return out;
}

// A target counts once the player's progress has passed it.
bool TargetCleared(const HandlerContext& ctx, int stage) {
    return stage < st::CurrentStage(ctx) || st::StarsOf(ctx, stage) > 0;
}

void StickerEnter(HandlerContext& ctx, const OvvoStickerStageStampEvent_EnterReq&,
                  OvvoStickerStageStampEvent_EnterRes& res) {
    const Json* e = ev::Running(ctx, Velmor::Enum::OVVO_STICKER_STAGE_STAMP);
    if (!e) return ev::FailExpired(ctx);
    ev::FillPeriod(ctx, *e, res.mutable_period());
    for (int stage : Targets(*e)) {
        res.add_targetstagenos(stage);
        res.add_isclearstageno(TargetCleared(ctx, stage));
    }
}

// Finished once, and only with every target cleared; the card then tells the player that it
// is over for them.
void StickerFinish(HandlerContext& ctx, const OvvoStickerStageStampEvent_FinishReq&,
                   OvvoStickerStageStampEvent_FinishRes& res) {
    const Json* e = ev::Running(ctx, Velmor::Enum::OVVO_STICKER_STAGE_STAMP);
    if (!e) return ev::FailExpired(ctx);
    Json& state = ev::State(ctx, Velmor::Enum::OVVO_STICKER_STAGE_STAMP, *e);
    const auto targets = Targets(*e);
    if (!std::ranges::all_of(targets, [&](int s) { return TargetCleared(ctx, s); })) return ev::FailShort(ctx);
    if (ev::Taken(state, "finish")) return ev::FailTaken(ctx);
    ev::MarkTaken(state, "finish");
    res.set_packageid(e->value("packageId", std::string("mabrel_sticker_01")));
    ctx.AddPush(OvvoStickerStageStampEvent_FinishPopupNotiPush{});
}

// The running card that the player has not finished, or null.
const Json* OpenStickerCard(HandlerContext& ctx) {
    const Json* e = ev::Running(ctx, Velmor::Enum::OVVO_STICKER_STAGE_STAMP);
    if (!e || ev::Taken(ev::State(ctx, Velmor::Enum::OVVO_STICKER_STAGE_STAMP, *e), "finish")) return nullptr;
    return e;
}

// At the login's town entry the star map learns the card's last target, which it marks.
void StickerLastStage(HandlerContext& ctx) {
    const Json* e = OpenStickerCard(ctx);
    if (!e) return;
    const auto targets = Targets(*e);
    if (targets.empty()) return;
    OvvoStickerStageStampEvent_LastStageNotiPush push;
    push.set_lasttargetstageno(targets.back());
    ctx.AddPush(push);
}

// The first clear of a target stage earns its stamp: back in the town the lobby opens the card
// to show it.
void StickerStamped(HandlerContext& ctx, int stage, bool cleared, bool wasCurrent,
                    const google::protobuf::Map<std::string, int32_t>&) {
    if (!cleared || !wasCurrent) return;
    const Json* e = OpenStickerCard(ctx);
    if (!e) return;
    const auto targets = Targets(*e);
    if (std::ranges::count(targets, stage) == 0) return;
    OvvoStickerStageStampEvent_PopupNotiPush push;
    ev::FillPeriod(ctx, *e, push.mutable_period());
    for (int target : targets) {
        push.add_targetstagenos(target);
        push.add_isclearstageno(TargetCleared(ctx, target));
    }
    ctx.AddPush(push);
}

// ---- the item card ----------------------------------------------------------------------------------

Velmor::Struct::Reward ItemCardReward(const Json& e) {
    return RewardOf(e.contains("reward") ? e["reward"] : Json::object(), E::GEM_ITEM, 0, 10);
}

void ItemEnter(HandlerContext& ctx, const ItemStampEvent_EnterReq&, ItemStampEvent_EnterRes& res) {
    const Json* e = ev::Running(ctx, Velmor::Enum::ITEM_STAMP);
    if (!e) return ev::FailExpired(ctx);
    const Json& state = ev::State(ctx, Velmor::Enum::ITEM_STAMP, *e);
    ev::FillPeriod(ctx, *e, res.mutable_period());
    res.set_useditemcnt(std::min(kItemStamps, st::Int(state, "used")));
    *res.mutable_reward() = ItemCardReward(*e);
    res.set_isrewarded(ev::Taken(state, "card"));
}

void ItemReward(HandlerContext& ctx, const ItemStampEvent_RewardReq&, ItemStampEvent_RewardRes& res) {
    const Json* e = ev::Running(ctx, Velmor::Enum::ITEM_STAMP);
    if (!e) return ev::FailExpired(ctx);
    Json& state = ev::State(ctx, Velmor::Enum::ITEM_STAMP, *e);
    if (st::Int(state, "used") < kItemStamps) return ev::FailShort(ctx);
    if (ev::Taken(state, "card")) return ev::FailTaken(ctx);
    ev::MarkTaken(state, "card");
    *res.mutable_reward() = ItemCardReward(*e);
    Grant(ctx, res.reward());
}

// The card runs: the puzzle marks its item buttons.
void ItemNotice(HandlerContext& ctx, int) {
    const Json* e = ev::Running(ctx, Velmor::Enum::ITEM_STAMP);
    if (!e || ev::Taken(ev::State(ctx, Velmor::Enum::ITEM_STAMP, *e), "card")) return;
    ctx.AddPush(ItemStampEvent_NotiPush{});
}

// ---- the daily stamp boards -------------------------------------------------------------------------

template <class Push>
void DailyBoard(HandlerContext& ctx, Velmor::Enum::EventType type, int days) {
    const Json* e = ev::Running(ctx, type);
    if (!e) return;
    Json& state = ev::State(ctx, type, *e);
    const std::string today = local::social::DayKey(ctx.nowMillis);
    const int stamped = st::Int(state, "day");
    if (state.value("dayKey", std::string()) == today || stamped >= days) return;
    state["dayKey"] = today;
    state["day"] = stamped + 1;
    Push push;
    ev::FillPeriod(ctx, *e, push.mutable_period());
    const Json rows = e->contains("days") && (*e)["days"].is_array() ? (*e)["days"] : Json::array();
    for (int d = 1; d <= days; ++d) {
        auto* seq = push.add_dailyrewards();
        seq->set_seq(d);
        const Json row = d - 1 < static_cast<int>(rows.size()) ? rows[static_cast<size_t>(d - 1)] : Json::object();
        // Gems on ordinary days, more on every seventh, the most on the last.
        *seq->mutable_reward() = RewardOf(row, E::GEM_ITEM, 0, d == days ? 30 : d % 7 == 0 ? 10 : 3);
    }
    push.set_curdayseq(stamped + 1);
    Grant(ctx, push.dailyrewards(stamped).reward());
    ctx.AddPush(push);
}

void DailyStamp(HandlerContext& ctx) {
    DailyBoard<DailyStampAttendance_NotiPush>(ctx, Velmor::Enum::DAILY_STAMP_ATTENDANCE, 7);
}
void ThemeStamp(HandlerContext& ctx) {
    DailyBoard<DailyStampAttendanceThemeEvent_NotiPush>(ctx, Velmor::Enum::DAILY_STAMP_ATTENDANCE_THEME, 16);
}

const bool registered =
    local::Handlers::Add(&CardEnter) && local::Handlers::Add(&StickerEnter) && local::Handlers::Add(&StickerFinish) &&
    local::Handlers::Add(&ItemEnter) && local::Handlers::Add(&ItemReward) &&
    ev::AddStageListener({&CardStageNotice, &CardStageNotice, &CardClear}) &&
    ev::AddStageListener({&ItemNotice, &ItemNotice}) && ev::AddStageListener({.end = &StickerStamped}) &&
    ev::AddLoginListener(&DailyStamp) && ev::AddLoginListener(&ThemeStamp) && ev::AddLoginListener(&CardNotice) &&
    ev::AddLoginListener(&StickerLastStage);

}  // namespace

namespace local::stamps {

void AddItemNotice(HandlerContext& ctx) { ItemNotice(ctx, 0); }

void OnItemsUsed(HandlerContext& ctx, int count) {
    if (count <= 0) return;
    const Json* e = ev::Running(ctx, Velmor::Enum::ITEM_STAMP);
    if (!e) return;
    Json& state = ev::State(ctx, Velmor::Enum::ITEM_STAMP, *e);
    state["used"] = std::min(kItemStamps, st::Int(state, "used") + count);
}

}  // namespace local::stamps

// The gifts of the day at the first town entry of a login: the fortune cookie's snack medals
// (a player state "todayGiftMedals" above 0 earns them every game day), the attendance event's
// gift (each game day while an "ATTENDANCE" entry runs) and the anniversary gift (once while an
// "ANNIVERSARY_ATTENDANCE" entry runs). The server grants the goods and announces each with its
// push; a second login on the same day finds the day taken and sends none.
//
// The events' entries may give their gift as "reward": { "itemType", "itemSId", "itemQty" }.

#include <string>

#include "common/Struct.pb.h"
#include "content/Event.pb.h"
#include "content/World.pb.h"
#include "local/server/handler.h"
#include "local/server/handlers/event_rules.h"
#include "local/server/handlers/social_rules.h"
#include "local/server/handlers/stage_rules.h"

namespace {

namespace ev = local::events;
namespace st = local::stage;
using local::HandlerContext;
using local::Json;

constexpr const char* kDayKey = "day";

Velmor::Struct::Reward RewardOf(const Json& event, Velmor::Enum::ItemType type, int sid, int qty) {
    Velmor::Struct::Reward reward;
    const Json gift = event.contains("reward") && event["reward"].is_object() ? event["reward"] : Json::object();
    reward.set_rewardtype(Velmor::Enum::ITEM_REWARD);
    reward.set_itemtype(static_cast<Velmor::Enum::ItemType>(gift.value("itemType", static_cast<int>(type))));
    reward.set_itemsid(gift.value("itemSId", sid));
    reward.set_itemqty(gift.value("itemQty", qty));
    return reward;
}

void Grant(HandlerContext& ctx, const Velmor::Struct::Reward& reward) {
    Velmor::Struct::ItemPack pack;
    pack.set_itemtype(reward.itemtype());
    pack.set_itemsid(reward.itemsid());
    pack.set_itemqty(reward.itemqty());
    ev::GrantPack(ctx, pack);
}

// True once a game day for that record: the day is then written into it.
bool TakeToday(HandlerContext& ctx, Json& record) {
    std::string today = local::social::DayKey(ctx.nowMillis);
    if (record.value(kDayKey, std::string()) == today) return false;
    record[kDayKey] = today;
    return true;
}

void Cookie(HandlerContext& ctx) {
    int medals = st::Int(ctx.player, "todayGiftMedals");
    if (medals <= 0) return;
    Json& record = ctx.player["todayGift"];
    if (!record.is_object()) record = Json::object();
    if (!TakeToday(ctx, record)) return;
    Json& purse = ctx.player["purse"];
    purse["pankoroMedal"] = st::Int(purse, "pankoroMedal") + medals;
    st::PushMedals(ctx);
    Velmor::World::TodayKobbleGiftBoxPush push;
    push.set_rewardpankoromedalqty(medals);
    ctx.AddPush(push);
}

void Attendance(HandlerContext& ctx) {
    const Json* e = ev::Running(ctx, Velmor::Enum::ATTENDANCE);
    if (!e) return;
    if (!TakeToday(ctx, ev::State(ctx, Velmor::Enum::ATTENDANCE, *e))) return;
    Velmor::Event::Attendance_NotiPush push;
    *push.mutable_reward() = RewardOf(*e, Velmor::Enum::GEM_ITEM, 0, 5);
    Grant(ctx, push.reward());
    ctx.AddPush(push);
}

void Anniversary(HandlerContext& ctx) {
    const Json* e = ev::Running(ctx, Velmor::Enum::ANNIVERSARY_ATTENDANCE);
    if (!e) return;
    Json& state = ev::State(ctx, Velmor::Enum::ANNIVERSARY_ATTENDANCE, *e);
    if (ev::Taken(state, "gift")) return;
    ev::MarkTaken(state, "gift");
    Velmor::Event::AnniversaryAttendance_NotiPush push;
    *push.mutable_reward() = RewardOf(*e, Velmor::Enum::BADGE_DECO_ITEM, 1, 1);
    Grant(ctx, push.reward());
    ctx.AddPush(push);
}

// In the order the lobby shows their boards.
const bool registered =
    ev::AddLoginListener(&Cookie) && ev::AddLoginListener(&Attendance) && ev::AddLoginListener(&Anniversary);

}  // namespace

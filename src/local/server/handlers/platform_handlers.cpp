// Advert reports and the advert gift box, the town photo sharing reward and the messenger
// sticker stamp.
#include <algorithm>

#include "common/Error.pb.h"
#include "content/Event.pb.h"
#include "content/Item.pb.h"
#include "content/Mission.pb.h"
#include "content/System.pb.h"
#include "local/server/handlers/platform_rules.h"
#include "local/server/handlers/reported_counts.h"
#include "local/server/handlers/stage_rules.h"

namespace local::platform {
namespace {

using Velmor::Enum::EventType;
constexpr int64_t kDayMillis = 24LL * 3600 * 1000;
constexpr int kPhotoRewardGems = 5;
constexpr const char* kStickerPackageId = "17290";

// The gifts of the box in turn: gems, hearts, bells.
struct Gift {
    Velmor::Enum::ItemType type;
    int sid, qty;
};
// The order here is the order in which the box gives them, since AdGiftBoxReward picks by step.
constexpr Gift kGifts[] = {
    {Velmor::Enum::GEM_ITEM, 1, 2}, {Velmor::Enum::HP_ITEM, 1, 1}, {Velmor::Enum::BELL_ITEM, 1, 50}};

// Every access to the box goes through here, so the step count starts again at 0 on the first use
// of a new day. The wait in nextMillis is not reset and carries over the change of day.
Json& Box(HandlerContext& ctx) {
    Json& box = ctx.player["adGiftBox"];
    if (!box.is_object()) box = Json::object();
    int64_t day = ctx.nowMillis / kDayMillis;
    // The default of -1 matches no real day, so a new box is always set up.
    if (box.value("day", int64_t{-1}) != day) {
        box["day"] = day;
        box["step"] = 0;
    }
    return box;
}

int64_t BoxRemainMillis(HandlerContext& ctx) {
    Json& box = Box(ctx);
    // Once the day's steps are used up, the wait runs to the start of the next day instead of to
    // nextMillis. Two hours before the day turns it gives two hours.
    if (box.value("step", 0) >= kAdGiftBoxStepsPerDay)
        return (box.value("day", int64_t{0}) + 1) * kDayMillis - ctx.nowMillis;
    // Never negative: the popup would hide both of its buttons.
    return std::max<int64_t>(0, box.value("nextMillis", int64_t{0}) - ctx.nowMillis);
}

void SetReward(Velmor::Struct::Reward* reward, const Gift& gift) {
    reward->set_rewardtype(Velmor::Enum::ITEM_REWARD);
    reward->set_itemtype(gift.type);
    reward->set_itemsid(gift.sid);
    reward->set_itemqty(gift.qty);
}

// Adds the gift to the purse and then pushes the new amount, so the client sees the balance after
// the gift.
void Grant(HandlerContext& ctx, const Gift& gift) {
    Json& purse = ctx.player["purse"];
    switch (gift.type) {
        case Velmor::Enum::GEM_ITEM:
            purse["gem"] = stage::Int(purse, "gem") + gift.qty;
            stage::PushGems(ctx);
            break;
        case Velmor::Enum::HP_ITEM:
            // This runs before hp is read, so that the gift is added on top of whatever the refill
            // leaves.
            stage::RefillHearts(ctx);
            purse["hp"] = stage::Int(purse, "hp") + gift.qty;
            stage::PushHearts(ctx);
            break;
        // Any type without a case of its own is paid as bells, so a new kind of gift needs its own
        // case above.
        default: purse["bell"] = stage::Int(purse, "bell") + gift.qty; stage::PushBells(ctx);
    }
}

// Gives the first event of the type that has not ended, or null. The start time plays no part
// here; FillPeriod reports how far off it is.
const Json* RunningEvent(const HandlerContext& ctx, EventType type) {
    for (const Json& e : ctx.scenario.Events()) {
        if (!e.is_object()) continue;
        EventType parsed{};
        // The type may be written as an enum name or as a number. An entry with an unknown name is
        // passed over.
        if (e.contains("type") && e["type"].is_string()) {
            if (!Velmor::Enum::EventType_Parse(e["type"].get<std::string>(), &parsed)) continue;
        } else {
            parsed = static_cast<EventType>(e.value("type", 0));
        }
        if (parsed != type) continue;
        int64_t end = e.value("endMillis", int64_t{0});
        // An end of 0 or none means the event has no end, and one ending exactly now is already
        // over.
        if (end > 0 && end <= ctx.nowMillis) continue;
        return &e;
    }
    return nullptr;
}

void FillPeriod(const HandlerContext& ctx, const Json& event, Velmor::Struct::Period* period) {
    int64_t start = event.value("startMillis", ctx.nowMillis);
    int64_t end = event.value("endMillis", int64_t{0});
    // An event without an end is shown as ending seven days from now. This is worked out anew at
    // each call, so the remaining time does not run down.
    if (end <= 0) end = ctx.nowMillis + 7 * kDayMillis;
    period->set_startepochmills(start);
    period->set_endepochmills(end);
    period->set_remainmills(std::max<int64_t>(0, end - ctx.nowMillis));
    period->set_startremainmills(std::max<int64_t>(0, start - ctx.nowMillis));
}

// ---- handlers -------------------------------------------------------------------------------

void AdStatus(HandlerContext& ctx, const Velmor::System::ADStatusReq& req, Velmor::System::ADStatusRes&) {
    // Counted by the places and events an advert has; any other number would add a key.
    if (!Velmor::System::Ad_Place_IsValid(req.place()) || !Velmor::System::Ad_Status_IsValid(req.status()))
        return local::counts::LogRefusal(ctx, "an advert report of place " + std::to_string(req.place()) +
                                                  " and status " + std::to_string(req.status()) +
                                                  ", which no advert has; not counted");
    // Counts are nested by place and then by status, both as text because JSON keys are strings. A
    // report of place 2 and status 1 raises the entry "1" inside "2".
    Json& all = ctx.player["adStatus"];
    if (!all.is_object()) all = Json::object();
    Json& counts = all[std::to_string(req.place())];
    if (!counts.is_object()) counts = Json::object();
    local::counts::Add(ctx, counts, std::to_string(req.status()).c_str(), 1);
}

void AdGiftBoxEnter(HandlerContext& ctx, const Velmor::System::AdGiftBoxEnterReq&,
                    Velmor::System::AdGiftBoxEnterRes& res) {
    res.set_remainmills(BoxRemainMillis(ctx));
    for (const Gift& gift : kGifts) SetReward(res.add_rewards(), gift);
    // The record holds the steps already taken, while the answer gives the one that comes next: 0
    // taken is sent as 1.
    res.set_step(Box(ctx).value("step", 0) + 1);
}

void AdGiftBoxReward(HandlerContext& ctx, const Velmor::System::AdGiftBoxRewardReq&,
                     Velmor::System::AdGiftBoxRewardRes& res) {
    // One check covers both the pause between gifts and the daily limit, since either gives a time
    // above zero.
    if (BoxRemainMillis(ctx) > 0) return ctx.Fail(Velmor::Error::RES_ERROR);
    Json& box = Box(ctx);
    int step = box.value("step", 0);
    // The three gifts repeat in turn: step 0 gives gems, 1 hearts, 2 bells and 3 gems again.
    const Gift& gift = kGifts[step % std::size(kGifts)];
    Grant(ctx, gift);
    // Step and wait are stored before the remaining time is asked for below, so the answer already
    // holds the new wait, or the time to the next day after the last step.
    box["step"] = step + 1;
    box["nextMillis"] = ctx.nowMillis + kAdGiftBoxWaitMillis;
    SetReward(res.mutable_reward(), gift);
    res.set_remainmills(BoxRemainMillis(ctx));
}

void TownPhotoSharingReward(HandlerContext& ctx, const Velmor::Mission::GetTownPhotoSharingRewardReq&,
                            Velmor::Mission::GetTownPhotoSharingRewardRes& res) {
    const Gift gift{Velmor::Enum::GEM_ITEM, 1, kPhotoRewardGems};
    // The reward is filled in before the check, so that a player who already had it still gets an
    // answer naming it.
    SetReward(res.mutable_reward(), gift);
    if (ctx.player.value("townPhotoShared", false)) {
        res.set_isalreadyrewarded(true);
        return;
    }
    // The flag has no day attached, so the gems are given once per player record and not once a
    // day.
    ctx.player["townPhotoShared"] = true;
    Grant(ctx, gift);
    Velmor::Mission::TownPhotoSharingRewardStatusPush status;
    status.set_isexist(false);
    ctx.AddPush(status);
}

void StickerStampEnter(HandlerContext& ctx, const Velmor::Event::OvvoStickerLoginStampEvent_EnterReq&,
                       Velmor::Event::OvvoStickerLoginStampEvent_EnterRes& res) {
    const Json* event = RunningEvent(ctx, Velmor::Enum::OVVO_STICKER_LOGIN_STAMP);
    if (!event) return ctx.Fail(Velmor::Error::EXPIRED_EVENT);
    FillPeriod(ctx, *event, res.mutable_period());
}

void StickerStampFinish(HandlerContext& ctx, const Velmor::Event::OvvoStickerLoginStampEvent_FinishReq&,
                        Velmor::Event::OvvoStickerLoginStampEvent_FinishRes& res) {
    const Json* event = RunningEvent(ctx, Velmor::Enum::OVVO_STICKER_LOGIN_STAMP);
    if (!event) return ctx.Fail(Velmor::Error::EXPIRED_EVENT);
    // This flag stops PushPlatformState from announcing the stamp again. Finishing a second time
    // is still answered with the package id as long as the event runs.
    ctx.player["stickerStampDone"] = true;
    // The event may name its own package; the constant serves those that do not.
    res.set_packageid(event->value("packageId", std::string(kStickerPackageId)));
}

// The handlers register while this constant is initialised, and a false from one Add stops the
// ones after it.
const bool registered = Handlers::Add(&AdStatus) && Handlers::Add(&AdGiftBoxEnter) && Handlers::Add(&AdGiftBoxReward) &&
                        Handlers::Add(&TownPhotoSharingReward) && Handlers::Add(&StickerStampEnter) &&
                        Handlers::Add(&StickerStampFinish);

}  // namespace

// Sends the gift box wait and the photo reward state every time, and the stamp notice only while
// its event runs and the player has not finished it.
void PushPlatformState(HandlerContext& ctx) {
    Velmor::System::AdGiftBoxNotiPush box;
    box.set_remainmills(BoxRemainMillis(ctx));
    ctx.AddPush(box);
    Velmor::Mission::TownPhotoSharingRewardStatusPush photo;
    // The opposite of the stored flag: the reward is there until the photo has been shared, after
    // which TownPhotoSharingReward sends false itself.
    photo.set_isexist(!ctx.player.value("townPhotoShared", false));
    SetReward(photo.mutable_reward(), {Velmor::Enum::GEM_ITEM, 1, kPhotoRewardGems});
    ctx.AddPush(photo);
    if (const Json* event = RunningEvent(ctx, Velmor::Enum::OVVO_STICKER_LOGIN_STAMP);
        event && !ctx.player.value("stickerStampDone", false)) {
        Velmor::Event::OvvoStickerLoginStampEvent_NotiPush stamp;
        FillPeriod(ctx, *event, stamp.mutable_period());
        ctx.AddPush(stamp);
    }
}

}  // namespace local::platform

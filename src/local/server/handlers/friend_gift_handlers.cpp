// What the player sends friends beyond the ranking's hearts: heart requests, the daily popup's
// gift and invites of messenger friends who do not play yet. Each is once per friend per game
// day (the day lists of social_rules.h), and invites stop at the day's limit.
//
// Player fields: "inviteMaxPerDay" (invites allowed a day; default kInvitesPerDay).

#include <algorithm>

#include "common/Error.pb.h"
#include "common/Struct.pb.h"
#include "content/Event.pb.h"
#include "content/Social.pb.h"
#include "local/server/handlers/event_rules.h"
#include "local/server/handlers/master_image.h"
#include "local/server/handlers/scenario_pushes.h"
#include "local/server/handlers/social_rules.h"
#include "local/server/handlers/stage_rules.h"

namespace local::social {
namespace {

constexpr int kInvitesPerDay = 20;
// The daily gifts one player may hold a day, from all senders.
constexpr int kMaxDailyGiftsReceived = 5;
constexpr int kWeekDays = 7;
constexpr int64_t kDayMillis = 86'400'000;
constexpr int64_t kDayShiftMillis = 9LL * 3600 * 1000;  // the game days of social_rules.h

struct DailyGift {
    int day = 0, type = 0, id = 0, qty = 0;
};

const std::vector<DailyGift>& DailyGifts(const std::filesystem::path& contentDir) {
    return ReadOncePerContent<std::vector<DailyGift>>(contentDir, [](const MasterImage& db,
                                                                     std::vector<DailyGift>& out) {
        db.Select(
            "select day, gift_type, gift_type_id, gift_value from daily_popup_data where popup_type = 4 order by day",
            [&](sqlite3_stmt* s) {
                out.push_back({sqlite3_column_int(s, 0), sqlite3_column_int(s, 1), sqlite3_column_int(s, 2),
                               sqlite3_column_int(s, 3)});
            });
    });
}
[[maybe_unused]] const bool kGiftsWarmed =
    AddTableWarmUp([](const std::filesystem::path& dir) { (void)DailyGifts(dir); });

// The gift of the game day: the table's row of that week day, else a heart.
DailyGift GiftOfToday(const HandlerContext& ctx) {
    const int weekDay = static_cast<int>(((ctx.nowMillis + kDayShiftMillis) / kDayMillis) % kWeekDays) + 1;
    for (const DailyGift& g : DailyGifts(ctx.contentDir))
        if (g.day == weekDay) return g;
    return {weekDay, Velmor::Enum::HP_ITEM, 0, 1};
}

// A game friend of the scenario (no non-player town, never the player).
bool GameFriend(const HandlerContext& ctx, const std::string& key, Friend& out) {
    return key != ctx.userKey && FindFriend(ctx, key, out) && !out.npc;
}

// ---- heart requests

void GetUnableRequstHPUsers(HandlerContext& ctx, const Velmor::Social::GetUnableRequstHPUsersReq&,
                            Velmor::Social::GetUnableRequstHPUsersRes& res) {
    for (const Json& key : DayList(ctx, kHeartsAsked)) res.add_unablerequesthpuserkeys(key.get<std::string>());
}

void RequestHPGift(HandlerContext& ctx, const Velmor::Social::RequestHPGiftReq& req,
                   Velmor::Social::RequestHPGiftRes& res) {
    if (req.targetuserkey() == ctx.userKey) return ctx.Fail(Velmor::Error::UNABLE_REQUEST_HP_MYSELF);
    Friend f;
    if (!GameFriend(ctx, req.targetuserkey(), f)) return ctx.Fail(Velmor::Error::INVALID_USER_KEY);
    if (DayListed(ctx, kHeartsAsked, f.key)) return ctx.Fail(Velmor::Error::ALREADY_REQUEST_HP);
    DayAdd(ctx, kHeartsAsked, f.key);
    res.set_targetuserkey(f.key);
}

// ---- the daily popup's gift

void EnterGiveGiftDailyPopup(HandlerContext& ctx, const Velmor::Social::EnterGiveGiftDailyPopupReq&,
                             Velmor::Social::EnterGiveGiftDailyPopupRes& res) {
    for (const Json& key : DayList(ctx, kDailyGifts)) res.add_alreadygiveuserkeys(key.get<std::string>());
    std::vector<std::string> seen;
    for (const Friend& f : Friends(ctx)) {
        // A key the scenario repeats is offered once, as its first entry.
        if (f.key == ctx.userKey || std::find(seen.begin(), seen.end(), f.key) != seen.end()) continue;
        seen.push_back(f.key);
        FillProfile(f, *res.add_userprofiles());
    }
    res.set_maxrecvcount(kMaxDailyGiftsReceived);
    const DailyGift gift = GiftOfToday(ctx);
    res.mutable_reward()->set_itemtype(static_cast<Velmor::Enum::ItemType>(gift.type));
    res.mutable_reward()->set_itemsid(gift.id);
    res.mutable_reward()->set_itemqty(gift.qty);
}

void GiveGiftInDailyPopup(HandlerContext& ctx, const Velmor::Social::GiveGiftInDailyPopupReq& req,
                          Velmor::Social::GiveGiftInDailyPopupRes& res) {
    Friend f;
    if (!GameFriend(ctx, req.targetuserkey(), f)) return ctx.Fail(Velmor::Error::INVALID_USER_KEY);
    if (DayListed(ctx, kDailyGifts, f.key)) return ctx.Fail(Velmor::Error::ALREADY_GIVE_GIFT_IN_DAILY_POPUP);
    res.set_targetuserkey(f.key);
    res.set_maxrecvcount(kMaxDailyGiftsReceived);
    // A friend who holds the day's most gives nothing to record: the player may pick another.
    if (f.giftsReceived >= kMaxDailyGiftsReceived) {
        res.set_isexceedmaxrecvcount(true);
        return;
    }
    DayAdd(ctx, kDailyGifts, f.key);
}

// ---- invites

// The invite campaign's rewards ("friendinvitereward_data"): the invite count that earns each.
struct InviteReward {
    int count = 0, type = 0, id = 0, qty = 0;
};

const std::vector<InviteReward>& InviteRewards(const std::filesystem::path& contentDir) {
    return ReadOncePerContent<std::vector<InviteReward>>(
        contentDir, [](const MasterImage& db, std::vector<InviteReward>& out) {
            db.Select(
                "select friend_count, reward_type, reward_id, reward_count from friendinvitereward_data "
                "order by friend_count",
                [&](sqlite3_stmt* s) {
                    out.push_back({sqlite3_column_int(s, 0), sqlite3_column_int(s, 1), sqlite3_column_int(s, 2),
                                   sqlite3_column_int(s, 3)});
                });
        });
}
[[maybe_unused]] const bool kInvitesWarmed =
    AddTableWarmUp([](const std::filesystem::path& dir) { (void)InviteRewards(dir); });

// While the campaign runs each invite counts; a reward step reached is granted once.
void CountForCampaign(HandlerContext& ctx) {
    const Json* event = events::Running(ctx, Velmor::Enum::FRIEND_INVITE);
    if (!event) return;
    Json& state = events::State(ctx, Velmor::Enum::FRIEND_INVITE, *event);
    const int count = stage::Int(state, "inviteCount", 0) + 1;
    state["inviteCount"] = count;
    Velmor::Event::FriendInvite_CurCountSyncPush sync;
    sync.set_curinvitecount(count);
    ctx.AddPush(sync);
    for (const InviteReward& r : InviteRewards(ctx.contentDir)) {
        const std::string key = "invite_" + std::to_string(r.count);
        if (r.count > count || events::Taken(state, key)) continue;
        events::MarkTaken(state, key);
        Velmor::Struct::ItemPack pack;
        pack.set_itemtype(static_cast<Velmor::Enum::ItemType>(r.type));
        pack.set_itemsid(r.id);
        pack.set_itemqty(r.qty);
        events::GrantPack(ctx, pack);
        Velmor::Event::FriendInvite_RewardNotiPush notice;
        notice.set_invitecount(r.count);
        notice.mutable_reward()->set_rewardtype(Velmor::Enum::ITEM_REWARD);
        notice.mutable_reward()->set_itemtype(pack.itemtype());
        notice.mutable_reward()->set_itemsid(r.id);
        notice.mutable_reward()->set_itemqty(r.qty);
        ctx.AddPush(notice);
    }
}

// The campaign's invites so far; 0 while it does not run.
int CampaignCount(HandlerContext& ctx) {
    const Json* event = events::Running(ctx, Velmor::Enum::FRIEND_INVITE);
    return event ? stage::Int(events::State(ctx, Velmor::Enum::FRIEND_INVITE, *event), "inviteCount", 0) : 0;
}

int InvitesAllowed(const HandlerContext& ctx) {
    return std::max(0, stage::Int(ctx.player, "inviteMaxPerDay", kInvitesPerDay));
}

// A provider key of a game friend names someone who plays already.
bool PlaysAlready(const HandlerContext& ctx, const std::string& providerKey) {
    for (const Friend& f : Friends(ctx))
        if (!f.providerKey.empty() && f.providerKey == providerKey) return true;
    return false;
}

void GetUnableInviteUsers(HandlerContext& ctx, const Velmor::Social::GetUnableInviteUsersReq&,
                          Velmor::Social::GetUnableInviteUsersRes& res) {
    const Json& invited = DayList(ctx, kInvites);
    for (const Json& key : invited) res.add_unableinviteuserproviderkeys(key.get<std::string>());
    res.set_todayinvitecnt(static_cast<int>(invited.size()));
    res.set_todaymaxinvitecnt(InvitesAllowed(ctx));
    res.set_inviteintervaldays(1);
    // The campaign's notice counts the invites made so far, not only the figure it was written with.
    const int made = CampaignCount(ctx);
    local::AddScenarioPushes(ctx, "invite_list", [made](int, google::protobuf::Message& push) {
        if (auto* notice = dynamic_cast<Velmor::Event::FriendInvite_NotiPush*>(&push))
            notice->set_curinvitecount(std::max(notice->curinvitecount(), made));
    });
}

void InviteUser(HandlerContext& ctx, const Velmor::Social::InviteUserReq& req, Velmor::Social::InviteUserRes& res) {
    const std::string& key = req.targetuserproviderkey();
    if (key.empty() || PlaysAlready(ctx, key)) return ctx.Fail(Velmor::Error::INVALID_USER_KEY);
    if (DayListed(ctx, kInvites, key)) return ctx.Fail(Velmor::Error::ALREADY_INVITE);
    const int sent = static_cast<int>(DayList(ctx, kInvites).size());
    if (sent >= InvitesAllowed(ctx))
        return ctx.Fail(Velmor::Error::UNABLE_INVITE_EXCEED_TODAY_COUNT, "text_friends_invite_21");
    DayAdd(ctx, kInvites, key);
    res.set_targetuserproviderkey(key);
    res.set_todayinvitecnt(sent + 1);
    res.set_todaymaxinvitecnt(InvitesAllowed(ctx));
    res.set_inviteintervaldays(1);
    CountForCampaign(ctx);
}

const bool registered = Handlers::Add(&GetUnableRequstHPUsers) && Handlers::Add(&RequestHPGift) &&
                        Handlers::Add(&EnterGiveGiftDailyPopup) && Handlers::Add(&GiveGiftInDailyPopup) &&
                        Handlers::Add(&GetUnableInviteUsers) && Handlers::Add(&InviteUser);

}  // namespace
}  // namespace local::social

/*
 * Opens and runs a heart tree's visitor book: visitor counts, rewards for reaching visitor totals,
 * and a list of recent visitors. RequestEnter asks the server for the book of the visited town, or
 * of the player's own, and creates the popup only once the answer is in. InitUI lays down fixed
 * texts and configures the list, then SetInfo fills everything from the answer. The own-book flag
 * it sets decides whether rewards can be claimed and which empty-list notice appears. Taps come
 * back through OnClicked, which finds the visitor by slot number and the reward by an id stored on
 * the slot.
 */
#include "game/town_ui/ui_heart_tree.h"

#include <algorithm>
#include <chrono>
#include <map>

#include "common/Struct.pb.h"
#include "consts/Enum.pb.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "game/app/network_control.h"
#include "game/app/profile_picture.h"
#include "game/app/vx_common.h"
#include "game/content/item_util.h"
#include "game/core/data_control.h"
#include "game/core/josa.h"
#include "game/core/player_place.h"
#include "game/net/network_manager.h"
#include "game/platform/platform_manager.h"
#include "game/platform/user_profile_manager.h"
#include "game/social/social_look.h"
#include "game/social/ui_popup_user_profile.h"
#include "game/social/ui_ranking_list.h"
#include "game/town_ui/ui_visit_world.h"
#include "game/ui/message_popup_manager.h"
#include "game/ui/ui_manager.h"
#include "game/ui/yu_utils.h"
#include "game/world/world_control.h"
#include "game/world/world_visit_info.h"

using Velmor::Struct::UserProfile;

namespace {

// The slot's icon tint, and the inks of its two lines on the row's cream card: the reward's
// name in dark brown over a lighter brown total, and both in green once received.
constexpr const char* kFaded = "ffffff66";
constexpr const char* kPlain = "ffffff";
constexpr const char* kBrownName = "5c3a1e";
constexpr const char* kBrownCount = "8c542e";
constexpr const char* kGreenName = "1e6a2a";
constexpr const char* kGreenCount = "1e7a2e";

// Takes the state of the lock, so the value is inverted for SetInputEnable. Without a VXCommon
// instance it does nothing.
void Lock(bool locked) {
    if (VXCommon* root = VXCommon::Existing()) root->SetInputEnable(!locked);
}

// A null root gives null, so the helpers built on this skip a missing part quietly.
engine::Node* Part(engine::Node* root, std::string_view name) { return root ? root->FindDeep(name, true) : nullptr; }

void Show(engine::Node* root, std::string_view name, bool on) {
    if (engine::Node* n = Part(root, name)) n->SetActive(on);
}

void Text(engine::Node* root, std::string_view name, const std::string& text) {
    if (engine::Node* n = Part(root, name))
        if (auto* label = n->GetComponent<engine::UILabel>()) label->SetText(text);
}

void Tint(engine::Node* root, const UIHeartTree::SlotLook& look) {
    UIBase::SetSpriteTint(root, "Reward Item", ColorHex::ToColor(look.item));
    UIBase::SetLabelTint(root, "Reward Name", ColorHex::ToColor(look.name));
    UIBase::SetLabelTint(root, "Reward Count", ColorHex::ToColor(look.count));
}

// The count picks the text key as well as being printed, so the unit's wording can follow the
// number.
std::string Unit(int count) {
    return std::to_string(count) + " " + UIBase::GetText(YUUtils::CountKey("text_hearttree_visitor_unit", count));
}

// The device's own date (month, day), not the server's.
std::pair<int, int> LocalMonthDay() {
    // The zone offset is in minutes, 60000 ms each. With an offset of 540, 20:00 UTC on 31 March
    // becomes 05:00 on 1 April, and the result is {4, 1}.
    int64_t local = engine::Time::WallMillisUtc() + static_cast<int64_t>(engine::Time::TimeZoneMinutes()) * 60000;
    auto days = std::chrono::floor<std::chrono::days>(
        std::chrono::sys_time<std::chrono::milliseconds>(std::chrono::milliseconds(local)));
    std::chrono::year_month_day date{days};
    // The chrono month and day convert explicitly to unsigned only, hence the two casts.
    return {static_cast<int>(static_cast<unsigned>(date.month())), static_cast<int>(static_cast<unsigned>(date.day()))};
}

std::string MyUserKey() { return PlatformManager::instance().userKey(); }

}  // namespace

void UIHeartTree::Describe(engine::Type<UIHeartTree>& type) { type.Base<UIBase>(); }
MABREL_COMPONENT(UIHeartTree)

// ---- opening

void UIHeartTree::RequestEnter(std::function<void()> onCompleted) {
    if (!UIManager::Exists()) return;
    const WorldVisitInfo& visit = WorldVisitInfo::instance();
    Velmor::Social::EnterHeartTreeVisitorBookReq req;
    // While visiting, the book belongs to the town's owner; otherwise it is the player's own.
    // SetInfo makes the same choice again when the answer arrives.
    req.set_userkey(PlayerPlace::Visiting() ? visit.targetUserKey : MyUserKey());
    // Input stays locked while the request is out. The answer and the end handler below each
    // release it, so a new way out of this request must do so too.
    Lock(true);
    // The book does not exist yet, so the UI manager stands as the owner of both callbacks.
    UIManager* owner = UIManager::instance();
    Velmor::NetworkManager::Instance().Request<Velmor::Social::EnterHeartTreeVisitorBookRes>(
        req,
        {owner,
         [onCompleted](const Velmor::Social::EnterHeartTreeVisitorBookRes& res) {
             // Released before the early return below, so that no path through the answer leaves
             // input locked.
             Lock(false);
             if (!UIManager::Exists()) return;
             auto* book = dynamic_cast<UIHeartTree*>(
                 UIManager::instance()->CreateUINow(E_UI_LAYER_POPUP, "UI_HeartTree", E_UI_CREATE_MODE_ADDITIVE, true));
             // The cast gives null when no book was created. onCompleted still runs then, but it
             // does not run when the request ends without an answer.
             if (book) book->SetInfo(res);
             if (onCompleted) onCompleted();
         }},
        {owner, [](Velmor::RequestEnd) { Lock(false); }});
}

// ---- fixed texts

void UIHeartTree::InitUI() {
    UIBase::InitUI();
    SetLabelText("Visit Title", GetText("text_hearttree_visitor"));
    SetLabelText("Today", GetText("text_hearttree_today"));
    SetLabelText("Total", GetText("text_hearttree_total"));
    // Zeros stand here until SetInfo writes the real counts.
    SetLabelText("Today Count", "0 " + GetText("text_hearttree_visitor_unit"));
    SetLabelText("Total Count", "0 " + GetText("text_hearttree_visitor_unit"));
    SetLabelText("Desc Reward", GetText("text_hearttree_reward"));
    auto [month, day] = LocalMonthDay();
    SetLabelText("Today GuestBook", YUUtils::GetTextFormat("text_hearttree_visitor_list", month, day));
    SetLabelText("GuestBook Desc", GetText("text_hearttree_visitor_list_desc"));
    SetLabelText("Show Friend Ranking Label", GetText("text_hearttree_show_firends_butto"));
    // Slots are numbered from 1 and start hidden; SetInfo shows only those that have a reward.
    for (int i = 1; i <= kRewardSlots; ++i) SetActive("Reward (" + std::to_string(i) + ")", false);
    SetActive("NoFriend", false);

    // Init receives none of these names nor the row callback, so they are set on the list before
    // it is called.
    _listView->uiRoot = this;
    _listView->ListOriName = "ListViewOri";
    _listView->BtnName = "Button_List";
    _listView->ListGridName = "Grid";
    _listView->ScrollViewName = "ListView";
    _listView->setInfo = [this](engine::Node* row, UIListBaseInfo& info) { UpdateListItem(row, info); };
    _listView->Init(GetControl("ListViewRoot"), 20);
}

// ---- filling

UIHeartTree::SlotLook UIHeartTree::LookOf(bool ownBook, bool rewarded) {
    // Only the owner sees a reward as received. A visitor gets the plain look even when the owner
    // has already claimed it.
    if (ownBook && rewarded) return {kFaded, kGreenName, kGreenCount};
    return {kPlain, kBrownName, kBrownCount};
}

// The threshold itself counts: for a reward at 50 visitors, 49 is not enough and 50 is. In another
// player's book nothing is ever ready.
bool UIHeartTree::IsReady(bool ownBook, const Velmor::Struct::TotalVisitorCountReward& reward, int totalVisitors) {
    return ownBook && !reward.isrewarded() && totalVisitors >= reward.totalvisitorcnt();
}

// Runs once on a freshly opened book, after InitUI: the gift keys are appended and the empty-list
// notice is moved relative to its place, so both build on the initial state.
void UIHeartTree::SetInfo(const Velmor::Social::EnterHeartTreeVisitorBookRes& res) {
    _res = res;
    for (const auto& key : res.nohearttreegiftuserkeys()) _noHeartTreeGiftUserKeys.push_back(key);
    // Without a cached push the gift type keeps the value it had.
    if (auto gift = NetworkControl::GetCachedMessage<Velmor::Social::HeartTreeGiftTypeSyncPush>())
        _giftType = gift->hearttreegifttype();

    const WorldVisitInfo& visit = WorldVisitInfo::instance();
    // Set before the slots and the notice are drawn, since both depend on it.
    _ownBook = !PlayerPlace::Visiting();
    UserProfile owner;
    if (!_ownBook) {
        // The owner is looked for in the visit's profiles first, then in its target profile.
        // Failing both, a profile holding just the user key is used, and the title can fall back
        // to that key.
        auto found = std::find_if(visit.Profiles.begin(), visit.Profiles.end(),
                                  [&](const auto& p) { return p && p->userkey() == visit.targetUserKey; });
        if (found != visit.Profiles.end())
            owner = **found;
        else if (visit.targetProfile)
            owner = *visit.targetProfile;
        else
            owner.set_userkey(visit.targetUserKey);
    } else if (UserProfile* mine = UserProfileManager::instance().GetMyProfile()) {
        owner = *mine;
    }
    std::string name = UserProfileUtility::DisplayName(&owner).value_or(owner.userkey());

    SetLabelText("MyName1", YUUtils::GetTextFormat("text_hearttree_title_1", name));
    SetLabelText("MyName2", GetText("text_hearttree_title_2"));
    SetLabelText("Today Count", Unit(res.todayvisitorcnt()));
    SetLabelText("Total Count", Unit(res.totalvisitorcnt()));

    // Five slots: a reward beyond the fifth has no place and is left out.
    for (int i = 0; i < res.totalvisitorcntrewards_size() && i < kRewardSlots; ++i) {
        const auto& reward = res.totalvisitorcntrewards(i);
        // Reward 0 goes to "Reward (1)", reward 4 to "Reward (5)".
        engine::Node* slot = GetControl("Reward (" + std::to_string(i + 1) + ")");
        if (!slot) continue;
        slot->SetActive(true);
        SetSprite(slot, "Reward Item", ItemUtil::GetSpriteName(&reward.reward()));
        Text(slot, "Reward Name",
             ItemUtil::GetItemName(&reward.reward()) +
                 YUUtils::GetTextFormat("text_hearttree_reward_unit", reward.reward().itemqty()));
        Text(slot, "Reward Count",
             YUUtils::GetTextFormat(YUUtils::CountKey("text_friends_invite_3", reward.totalvisitorcnt()),
                                    reward.totalvisitorcnt()));
        Text(slot, "Reward Get Label", GetText("text_receive"));
        Tint(slot, LookOf(_ownBook, reward.isrewarded()));
        // Ready requires an unclaimed reward and the check mark a claimed one, so the two never
        // show together. A visitor sees neither.
        bool ready = IsReady(_ownBook, reward, res.totalvisitorcnt());
        Show(slot, "Reward Completed", ready);
        Show(slot, "Reward Button", ready);
        Show(slot, "Reward Check", _ownBook && reward.isrewarded());
        // The id travels with the slot; OnClicked reads it back when the reward button is tapped.
        if (auto* data = slot->GetComponentInChildren<DataComponent>(true)) data->intData = reward.rewardid();
    }

    // Indexed by key because the visitor keys, not the profiles, give the list its order. If a key
    // occurs twice among the profiles, the later one wins.
    std::map<std::string, std::shared_ptr<const UserProfile>> profiles;
    for (const auto& p : res.profiles()) profiles[p.userkey()] = std::make_shared<UserProfile>(p);
    for (int k = 0; k < res.visioruserkeys_size(); ++k) {
        auto found = profiles.find(res.visioruserkeys(k));
        // A visitor without a profile is left out and the numbering is not closed up: for keys A,
        // B, C with B unknown, A is added with 0 and C with 2.
        if (found == profiles.end()) continue;
        auto info = std::make_shared<VisitorListInfo>();
        info->userProfile = found->second;
        _listView->AddInfo(k, info);
    }
    _listView->Refresh(false);
    // Comes after the list is filled, because it goes by the number of entries.
    UpdateNoFriends(name);
}

void UIHeartTree::UpdateNoFriends(const std::string& name) {
    if (_listView->GetInfoCount() > 0) return;
    engine::Node* notice = GetControl("NoFriend");
    if (!notice) return;
    notice->SetActive(true);
    if (_ownBook) {
        Text(notice, "NoFriend Desc", YUUtils::GetTextFormat("text_hearttree_visitor_list_nobody_home", name));
        return;
    }
    // In another player's book the ranking button is hidden and the notice sits lower by
    // kNoFriendDrop, measured from its current position.
    notice->SetLocalPosition(notice->LocalPosition() - engine::Vec3(0, kNoFriendDrop, 0));
    SetActive("Show Friend Ranking", false);
    Text(notice, "NoFriend Desc", YUUtils::GetTextFormat("text_hearttree_visitor_list_nobody_friend", name));
}

// Rows are reused for other visitors, so the visit button and the heart are switched both on and
// off here; a part set only in one case would keep its last player's state.
void UIHeartTree::UpdateListItem(engine::Node* row, UIListBaseInfo& base) {
    auto* info = dynamic_cast<VisitorListInfo*>(&base);
    if (!row || !info || !info->userProfile) return;
    UserProfile profile = *info->userProfile;
    // A reused row first stops the picture still coming for its last player.
    if (engine::Node* tex = YUUtils::FindGameObject(row, "Thumbnail Tex"))
        ProfilePicture::Show(tex->GetComponent<engine::UITexture>(), profile);
    // An id that is not a badge is drawn as badge 0.
    const int badge = SocialLook::IsBadge(profile.badgeid()) ? profile.badgeid() : 0;
    SetSprite(row, "Badge", SocialLook::BadgeSprite(badge, profile.badgedecoitemuid()));
    SocialLook::SetName(row, "Friend Name",
                        UserProfileUtility::ToLimitedName(&profile, kNameLimit).value_or(std::string()));
    Text(row, "Friend Stage", YUUtils::GetTextFormat("text_rank_page_05", profile.mainstageno()));
    // The player can appear in the list too, and gets no button to visit their own town.
    Show(row, "Visit Button", profile.userkey() != MyUserKey());
    // The server names the players without a gift, so a key absent from that list counts as having
    // one.
    bool gift = std::find(_noHeartTreeGiftUserKeys.begin(), _noHeartTreeGiftUserKeys.end(), profile.userkey()) ==
                _noHeartTreeGiftUserKeys.end();
    // The heart has a sprite for these two gift types only; with any other type it stays hidden
    // even if a gift is there.
    bool heart = gift && (_giftType == Velmor::Enum::PANKORO_MEDAL || _giftType == Velmor::Enum::HP_GIFT);
    Show(row, "Visit Heart", heart);
    if (heart)
        SetSprite(
            row, "Visit Heart",
            ItemUtil::GetSpriteName(
                _giftType == Velmor::Enum::HP_GIFT ? Velmor::Enum::HP_ITEM : Velmor::Enum::PANKORO_MEDAL_ITEM, 0));
}

// ---- buttons

void UIHeartTree::OnClicked(engine::Node* obj, int SlotNum) {
    if (!obj) return;
    UIBase::OnClicked(obj, SlotNum);
    const std::string& name = obj->Name();
    // Null for buttons outside the visitor rows, so each branch that uses it checks first.
    auto* row = dynamic_cast<VisitorListInfo*>(_listView->GetInfo(SlotNum));
    if (name == "Button_Close") {
        OnCloseUI();
    } else if (name == "Reward Button") {
        auto* data = obj->GetComponent<DataComponent>();
        // The id may sit on the button itself or elsewhere in its slot, so the search widens to
        // the parent.
        if (!data && obj->Parent()) data = obj->Parent()->GetComponentInChildren<DataComponent>(true);
        if (data) RequestGetReward(data->intData, obj);
    } else if (name == "Visit Button") {
        if (!row || !row->userProfile) return;
        // The row is read before the book closes. The book closes even when there is no world to
        // take the request.
        if (WorldControl* world = WorldControl::instance())
            world->RequestVisitWorld(0, row->userProfile->userkey(), nullptr);
        OnCloseUI();
    } else if (name == "Profile Button") {
        if (row && row->userProfile) OpenProfile(row->userProfile->userkey(), row->userProfile);
    } else if (name == "Show Friend Ranking") {
        // For a guest login the click ends here and the ranking does not open.
        if (PlatformManager::instance().IsGuestLogin(true)) return;
        // The tab is a class-wide setting, chosen before the ranking list is created.
        UIRankingList::m_eFriendsListTab = E_FRIENDSLIST_TAB_STAGE;
        if (UIManager::Exists())
            UIManager::instance()->CreateUINow(E_UI_LAYER_POPUP, "UI_RankingList", E_UI_CREATE_MODE_ADDITIVE, true);
    }
}

void UIHeartTree::RequestGetReward(int rewardId, engine::Node* button) {
    Velmor::Social::GetTotalVisitorRewardReq req;
    req.set_rewardid(rewardId);
    // The slot is the button's parent. It is held as a Ref and tested in the answer, because the
    // node may be gone by then.
    engine::Ref<engine::Node> slot(button ? button->Parent() : nullptr);
    // The button takes no second tap while its claim is out; a claim that ends without an
    // answer (refused, timed out, the queue cleared) gives it back.
    engine::Ref<engine::Node> held(button);
    auto takesTaps = [held](bool on) {
        if (held)
            if (auto* collider = held->GetComponent<engine::Collider>()) collider->SetEnabled(on);
    };
    // Switched off before the request goes out, so no tap can slip in between.
    takesTaps(false);
    Velmor::NetworkManager::Instance().Request<Velmor::Social::GetTotalVisitorRewardRes>(
        req,
        {this,
         [this, slot](const Velmor::Social::GetTotalVisitorRewardRes& res) {
             if (slot) ShowReceived(slot.Get());
             // Names the reward the server says it gave, and appears even if the slot itself is
             // gone.
             MessagePopupManager::instance()->MessageBox(YUUtils::GetTextFormat(
                 "text_hearttree_received_a", ItemUtil::GetItemName(&res.reward()), res.reward().itemqty()));
         }},
        {this, [takesTaps](Velmor::RequestEnd) { takesTaps(true); }});
}

// Leaves the slot as SetInfo draws a claimed reward in the own book. Both arguments to LookOf can
// be true because the claim button shows only there.
void UIHeartTree::ShowReceived(engine::Node* slot) {
    Tint(slot, LookOf(true, true));
    Text(slot, "Reward Get Label", GetText("text_receive"));
    Show(slot, "Reward Completed", false);
    Show(slot, "Reward Button", false);
    Show(slot, "Reward Check", true);
}

void UIHeartTree::OpenProfile(const std::string& userKey, std::shared_ptr<const UserProfile> profile) {
    UIPopupUserProfile::OpenArgs args;
    args.userKey = userKey;
    // Without a profile the popup is opened with the user key alone.
    if (profile) args.profile = *profile;
    // The card's gift follows the profile reply, which tells whether this player's tree holds
    // one for the player.
    args.giftFromReply = true;
    UIPopupUserProfile::Open(args);
}

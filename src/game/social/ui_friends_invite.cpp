/*
 * Lists the friends the platform reports as outside the game and invites them one by one; a
 * derived popup adds a campaign's reward row. Opening takes two answers in turn: the server gives
 * today's counts and the keys that cannot be invited, then the platform gives the profiles, and
 * only then are rows built and sorted. A tap is checked against the day's limit, confirmed and
 * sent by slot, and the reply updates the counts and that row. The campaign popup observes server
 * pushes and redraws from their cached messages, so its observers are added before the base
 * opening sends its request.
 */
#include "game/social/ui_friends_invite.h"

#include <algorithm>
#include <cctype>

#include "content/Event.pb.h"
#include "content/Social.pb.h"
#include "engine/anim/tween_component.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/reflect.h"
#include "engine/physics/collider.h"
#include "engine/ui/sprite.h"
#include "engine/values/format.h"
#include "engine/values/text.h"
#include "game/app/network_control.h"
#include "game/app/profile_picture.h"
#include "game/content/item_util.h"
#include "game/core/josa.h"
#include "game/net/network_manager.h"
#include "game/platform/attribution_manager.h"
#include "game/platform/user_profile_manager.h"
#include "game/social/social_look.h"
#include "game/ui/message_popup_manager.h"
#include "game/ui/yu_utils.h"

namespace {

constexpr const char* kInviteOn = "a0471d";
constexpr const char* kInviteOff = "acacac";

// A missing root or part is passed over without effect.
void Show(engine::Node* root, std::string_view name, bool on) {
    if (engine::Node* n = root ? root->FindDeep(name, true) : nullptr) n->SetActive(on);
}

engine::UITexture* TextureOf(engine::Node* root, std::string_view name) {
    engine::Node* n = root ? root->FindDeep(name, true) : nullptr;
    return n ? n->GetComponent<engine::UITexture>() : nullptr;
}

// The base letters of the Latin letters with marks (U+00C0 to U+017F), as a reader who sorts
// names by hand sees them: "Émile" beside "Emile", "Łukasz" beside "Lukasz".
// Runs of code points that share a base, in code point order; an empty base keeps the
// character as it is.
struct LatinRun {
    // A run has no start of its own: it begins where the one before ends. The counts must
    // therefore add up to 64 for U+00C0 to U+00FF and to 128 for U+0100 to U+017F; one wrong count
    // shifts the base of all letters after it.
    int count;
    // Can hold more than one letter, so a folded name may be longer than the name itself: "ß"
    // turns into "ss".
    const char* base;
};
// clang-format off
constexpr LatinRun kLatinBases[] = {
    // U+00C0 to U+00FF
    {6, "a"}, {1, "ae"}, {1, "c"}, {4, "e"}, {4, "i"}, {1, "d"}, {1, "n"}, {5, "o"}, {1, ""}, {1, "o"}, {4, "u"},
    {1, "y"}, {1, "th"}, {1, "ss"},
    {6, "a"}, {1, "ae"}, {1, "c"}, {4, "e"}, {4, "i"}, {1, "d"}, {1, "n"}, {5, "o"}, {1, ""}, {1, "o"}, {4, "u"},
    {1, "y"}, {1, "th"}, {1, "y"},
    // U+0100 to U+017F
    {6, "a"}, {8, "c"}, {4, "d"}, {10, "e"}, {8, "g"}, {4, "h"}, {10, "i"}, {2, "ij"}, {2, "j"}, {3, "k"},
    {10, "l"}, {9, "n"}, {6, "o"}, {2, "oe"}, {6, "r"}, {8, "s"}, {6, "t"}, {12, "u"}, {2, "w"}, {3, "y"},
    {6, "z"}, {1, "s"},
};
// clang-format on
constexpr char32_t kLatinFirst = 0xC0;

// The name's primary key: letters without case and without their marks; every other
// character keeps its code.
std::u32string Folded(const std::string& name) {
    std::u32string out;
    for (char32_t c : engine::ToUtf32(name)) {
        if (c < 0x80) {
            // Only codes below 0x80 reach tolower, which keeps its argument in the range the
            // function accepts.
            out.push_back(static_cast<char32_t>(std::tolower(static_cast<int>(c))));
            continue;
        }
        const char* base = nullptr;
        // Start of the current run, moved on by each run's count. For "É", U+00C9, the runs before
        // it cover C0 to C5, C6 and C7; the next covers C8 to CB, so the base is "e".
        char32_t at = kLatinFirst;
        for (const LatinRun& run : kLatinBases) {
            if (c < at + static_cast<char32_t>(run.count)) {
                // Fails only at the first run, for a code between 0x80 and 0xBF that lies before
                // the table. A code past U+017F passes all runs and leaves the loop; in both cases
                // base stays null.
                if (c >= at) base = run.base;
                break;
            }
            at += static_cast<char32_t>(run.count);
        }
        // Null means outside the table and an empty base means a sign inside it, such as U+00D7.
        // Both keep their own code.
        if (base && *base)
            for (const char* b = base; *b; ++b) out.push_back(static_cast<char32_t>(*b));
        else
            out.push_back(c);
    }
    return out;
}

// The row and the question both take the name from here, so they show it alike. Sorting uses the
// full display name instead, so names that look the same once cut still sort by their endings.
std::string CutName(const std::string& name) {
    return UserProfileUtility::ToLimitedName(UserProfileUtility::ValidateName(name), UIFriendsInvite::kNameLimit);
}

}  // namespace

void UIFriendsInvite::Describe(engine::Type<UIFriendsInvite>& type) { type.Base<UIBase>(); }
MABREL_COMPONENT(UIFriendsInvite)
void UIFriendsInviteEvent::Describe(engine::Type<UIFriendsInviteEvent>& type) { type.Base<UIFriendsInvite>(); }
MABREL_COMPONENT(UIFriendsInviteEvent)

// ---- rows

bool UIFriendsInvite::NameLess(const std::string& a, const std::string& b) {
    // Compares the folded names first, so case and marks matter only between names that are
    // otherwise equal.
    const std::u32string fa = Folded(a), fb = Folded(b);
    if (fa != fb) return fa < fb;
    // Breaks the tie by bytes: "Emile" and "Émile" both fold to "emile", and "Emile" comes first.
    // Without it such names would count as equal, and std::sort does not keep the order of equal
    // elements.
    return a < b;
}

std::vector<UIFriendsInvite::InviteFriendInfo> UIFriendsInvite::BuildRows(
    const std::vector<ClientProfile>& profiles, const std::vector<std::string>& unableProviderKeys) {
    std::vector<InviteFriendInfo> rows;
    rows.reserve(profiles.size());
    for (const ClientProfile& p : profiles) {
        InviteFriendInfo row;
        row.userProfile = p;
        // Friends are matched by the platform's provider key, as the server's list holds these and
        // not game user keys.
        row.isInvited =
            std::find(unableProviderKeys.begin(), unableProviderKeys.end(), p.providerKey) != unableProviderKeys.end();
        rows.push_back(std::move(row));
    }
    std::sort(rows.begin(), rows.end(), [](const InviteFriendInfo& a, const InviteFriendInfo& b) {
        // Friends who can still be invited go first; names decide only within the two groups.
        if (a.isInvited != b.isInvited) return !a.isInvited;
        return NameLess(a.userProfile.displayName, b.userProfile.displayName);
    });
    // The mark goes by position alone, so it has to be set after the sort. With fewer rows than
    // kRecommended, all of them get it.
    for (size_t i = 0; i < rows.size(); ++i) rows[i].isRecommand = static_cast<int>(i) < kRecommended;
    return rows;
}

// Tests for equality because OnInvited calls this after each invite: the fifth gives "invite_5"
// and the sixth an empty string, whereas "at least 5" would report the same step again and again.
std::string UIFriendsInvite::AttributionEventOf(int todayInviteCnt) {
    if (todayInviteCnt == 10) return "invite_10";
    if (todayInviteCnt == 5) return "invite_5";
    return {};
}

// Null for a slot without a row; AskInvite and SendInvite both rely on that test.
const UIFriendsInvite::InviteFriendInfo* UIFriendsInvite::Row(int index) const {
    return dynamic_cast<const InviteFriendInfo*>(_listView.GetInfo(index));
}

// ---- opening

void UIFriendsInvite::InitUI() {
    UIBase::InitUI();
    SetLabelText("Label_Title", GetText("text_friends_invite_1"));
    SetLabelText("Label_Desc", GetText("text_friends_invite_26") + "\n" + GetText("text_friends_invite_27"));
    // Blank until both answers are in, since only OnNonGameFriends knows whether there is anyone
    // to show.
    SetLabelText("Label_NoFriends", std::string());
    _listView.uiRoot = this;
    _listView.ListOriName = "ListViewOri";
    _listView.BtnName = "Button_List";
    _listView.ListGridName = "Grid";
    _listView.ScrollViewName = "ListView";
    _listView.setInfo = [this](engine::Node* row, UIListBaseInfo& info) { UpdateListItem(row, info); };
    if (engine::Node* root = GetControl("ListViewRoot")) _listView.Init(root, kListPool);
    _listView.Clear();

    engine::Ref<UIFriendsInvite> self(this);
    Velmor::NetworkManager::Instance().Request<Velmor::Social::GetUnableInviteUsersRes>(
        Velmor::Social::GetUnableInviteUsersReq(),
        engine::Callback<const Velmor::Social::GetUnableInviteUsersRes&>(
            this, [this](const Velmor::Social::GetUnableInviteUsersRes& res) { OnUnableInviteUsers(res); }));
    // UIFriendsInviteEvent has its own version, which hides the campaign's parts.
    AfterOpening();
}

void UIFriendsInvite::OnDestroy() {
    _listView.Uninit();
    UIBaseOf<UIFriendsInvite>::OnDestroy();
}

void UIFriendsInvite::OnUnableInviteUsers(const Velmor::Social::GetUnableInviteUsersRes& res) {
    _invitedCountToday = res.todayinvitecnt();
    _inviteMaxCountToday = res.todaymaxinvitecnt();
    // Kept in a member because the platform answers through a later callback, when this reply can
    // no longer be read.
    _unableProviderKeys.assign(res.unableinviteuserproviderkeys().begin(), res.unableinviteuserproviderkeys().end());
    // The platform call is not given an owner, so its callback holds a Ref and stops if the popup
    // has gone in the meantime.
    engine::Ref<UIFriendsInvite> self(this);
    PlatformManager::instance().GetNonGameFriends([self](const std::optional<std::vector<ClientProfile>>& profiles) {
        if (!self) return;
        // The kit that cannot list the friends answers with none: the screen shows no one.
        self->OnNonGameFriends(profiles.value_or(std::vector<ClientProfile>{}));
    });
}

void UIFriendsInvite::OnNonGameFriends(const std::vector<ClientProfile>& profiles) {
    std::vector<InviteFriendInfo> rows = BuildRows(profiles, _unableProviderKeys);
    _listView.Clear();
    // The position after sorting becomes the slot, which the tap, the question, the request and
    // the reply all use to find the friend.
    for (size_t i = 0; i < rows.size(); ++i)
        _listView.AddInfo(static_cast<int>(i), std::make_shared<InviteFriendInfo>(std::move(rows[i])));
    _listView.Refresh(true);
    // The rows were moved out one by one, but the vector keeps its size, so empty() still tells
    // whether there were any.
    SetLabelText("Label_NoFriends", rows.empty() ? GetText("text_friends_gift_15") : std::string());
}

void UIFriendsInvite::UpdateListItem(engine::Node* row, UIListBaseInfo& info) {
    auto* data = dynamic_cast<InviteFriendInfo*>(&info);
    if (!row || !data) return;
    SocialLook::SetName(row, "Label_Nickname", CutName(data->userProfile.displayName));
    UIBase::SetLabelText(row, "Label_Invite",
                         GetText(data->isInvited ? "text_friends_invite_11" : "text_friends_invite_5"));
    UIBase::SetLabelTint(row, "Label_Invite", ColorHex::ToColor(data->isInvited ? kInviteOff : kInviteOn));
    UIBase::SetButtonSprite(row, "Button_Invite", data->isInvited ? "btn_dim_small" : "btn_yellow_small");
    UIBase::SetSprite(row, "Button_Invite", data->isInvited ? "btn_dim_small" : "btn_yellow_small");
    Show(row, "Sprite_Recommand", data->isRecommand);
    // The 0 stands for no picture decoration: the platform profile brings only a picture address.
    ProfilePicture::Show(TextureOf(row, "UserThumbnail"), 0,
                         UserProfileUtility::LargeImageUrl(data->userProfile.pictureUrl));
    // Both the row and the button inside it stop taking taps once the friend is invited.
    UIBase::SetEnableCollider(row, "Button_List", !data->isInvited);
    UIBase::SetEnableCollider(row, "Button_Invite", !data->isInvited);
}

// ---- inviting

void UIFriendsInvite::OnClicked(engine::Node* obj, int SlotNum) {
    // This screen's buttons make no click sound of the base.
    if (!obj) return;
    const std::string& name = obj->Name();
    if (name == "Button_Close") return OnCloseUI();
    if (name == "Button_Invite") AskInvite(SlotNum);
}

void UIFriendsInvite::AskInvite(int slot) {
    const InviteFriendInfo* row = Row(slot);
    // Tests isInvited again because an invite may have been accepted after the row was drawn.
    if (!row || row->isInvited || !MessagePopupManager::Exists()) return;
    // The refusal and the question are small popups, as the other friend screens ask theirs:
    // one OK, and the close button, which cancels.
    if (OverTodayLimit(_invitedCountToday, _inviteMaxCountToday)) {
        // Decided from the counts of the last reply, without asking the server again. OnInvited
        // renews both counts after each invite.
        MessagePopupManager::instance()->PushMessage(GetText("text_friends_invite_21"));
        return;
    }
    std::string question = YUUtils::GetTextFormat("text_friends_invite_13", CutName(row->userProfile.displayName));
    // Carries the slot and not the row pointer, as the list may change while the question is open.
    MessagePopupManager::instance()->PushMessage(question, UIAction(this, [this, slot] { SendInvite(slot); }));
}

void UIFriendsInvite::SendInvite(int slot) {
    const InviteFriendInfo* row = Row(slot);
    if (!row) return;
    Velmor::Social::InviteUserReq req;
    req.set_targetuserproviderkey(row->userProfile.providerKey);
    // One invite per row at a time: the row takes no tap until the reply or its failure.
    engine::Ref<engine::Node> shown(_listView.GetObj(slot));
    // Only this button is switched off. The rest of the screen stays usable, so invites to several
    // friends can be out at once.
    if (shown) UIBase::SetEnableCollider(shown.Get(), "Button_Invite", false);
    engine::Ref<UIFriendsInvite> self(this);
    Velmor::NetworkManager::Instance().Request<Velmor::Social::InviteUserRes>(
        req,
        engine::Callback<const Velmor::Social::InviteUserRes&>(
            this, [this, slot](const Velmor::Social::InviteUserRes& res) { OnInvited(slot, res); }),
        Velmor::OnUnanswered([self, slot](Velmor::RequestEnd) {
            if (!self) return;
            // Looks up node and row anew, as the list may have been redrawn since the request went
            // out. The button comes back only if the friend has not become invited in the
            // meantime.
            if (engine::Node* obj = self->_listView.GetObj(slot))
                if (const InviteFriendInfo* again = self->Row(slot); again && !again->isInvited)
                    UIBase::SetEnableCollider(obj, "Button_Invite", true);
        }));
}

void UIFriendsInvite::OnInvited(int slot, const Velmor::Social::InviteUserRes& res) {
    // The server's counts replace the stored ones instead of adding one here, so replies to
    // several invites cannot make the count drift.
    _invitedCountToday = res.todayinvitecnt();
    _inviteMaxCountToday = res.todaymaxinvitecnt();
    // Changes the row in place without sorting again: an invited friend keeps the position until
    // the list is next built.
    if (auto* row = dynamic_cast<InviteFriendInfo*>(_listView.GetInfo(slot))) {
        row->isInvited = true;
        row->isDirty = true;
        if (engine::Node* obj = _listView.GetObj(slot)) {
            // Has to follow isInvited, from which it takes the text, the colours and the
            // colliders.
            UpdateListItem(obj, *row);
            UIBase::SetLabelText(obj, "Label_ReceiveText", GetText("text_friends_invite_24"));
            if (engine::Node* anim = obj->FindDeep("ReceiveTextAnimation", true)) {
                // Off and on, then reset and play, so the note runs from its start even if the
                // node has shown it before.
                anim->SetActive(false);
                anim->SetActive(true);
                if (auto* tween = anim->GetComponent<engine::TweenComponent>()) {
                    tween->ResetToBeginning();
                    tween->PlayForward();
                }
            }
        }
    }
    // Stands outside the row test, so the event is sent even when the slot no longer holds a row.
    if (std::string event = AttributionEventOf(res.todayinvitecnt()); !event.empty())
        AttributionManager::trackEvent(event);
}

// ---- the campaign

void UIFriendsInviteEvent::InitUI() {
    // Each observer added here has its removal in OnDestroy; a new push type needs a line in both.
    NetworkControl::AddMessageObserver<Velmor::Event::FriendInvite_CurCountSyncPush>(
        engine::Callback<>(this, &UIFriendsInviteEvent::OnFriendInviteCurCountSyncPush));
    NetworkControl::AddMessageObserver<Velmor::Event::FriendInvite_RewardNotiPush>(
        engine::Callback<>(this, &UIFriendsInviteEvent::OnFriendInviteRewardNotiPush));
    NetworkControl::AddMessageObserver<Velmor::Event::FriendInvite_NotiPush>(
        engine::Callback<>(this, &UIFriendsInviteEvent::OnFriendInviteNotiPush));
    UIFriendsInvite::InitUI();
}

namespace {
// The campaign's row: its card, its two counts and its rewards, shown together.
constexpr const char* kRewardRow[] = {"Sprite_RewardsBG", "Label_InviteReward", "Label_InviteCount", "Rewards"};
}  // namespace

// The row waits for the campaign's notice: the server sends it with the list's reply, which the
// observers, made before the list was asked, see. Until then no empty card stands in its place.
void UIFriendsInviteEvent::AfterOpening() {
    for (const char* part : kRewardRow) SetActive(part, false);
}

void UIFriendsInviteEvent::OnDestroy() {
    // The callback is built anew from the same object and method as in InitUI, which is what ties
    // the removal to the observer added there. Removal comes before the base teardown, so no push
    // draws on a popup that is being taken down.
    NetworkControl::RemoveMessageObserver<Velmor::Event::FriendInvite_CurCountSyncPush>(
        engine::Callback<>(this, &UIFriendsInviteEvent::OnFriendInviteCurCountSyncPush));
    NetworkControl::RemoveMessageObserver<Velmor::Event::FriendInvite_RewardNotiPush>(
        engine::Callback<>(this, &UIFriendsInviteEvent::OnFriendInviteRewardNotiPush));
    NetworkControl::RemoveMessageObserver<Velmor::Event::FriendInvite_NotiPush>(
        engine::Callback<>(this, &UIFriendsInviteEvent::OnFriendInviteNotiPush));
    UIFriendsInvite::OnDestroy();
}

// Uses the two stored counts, so callers have to update them first.
void UIFriendsInviteEvent::DrawCountLabels() {
    SetLabelText("Label_InviteReward", GetText("text_friends_invite_8"));
    SetLabelText("Label_InviteCount",
                 YUUtils::GetTextFormat("text_friends_invite_9", _currentInviteCount, _maxInviteCount));
}

void UIFriendsInviteEvent::OnFriendInviteNotiPush() {
    for (const char* part : kRewardRow) SetActive(part, true);
    // The observer gets no argument, so the message is read from the cache. That also lets
    // OnFriendInviteCurCountSyncPush call this method to redraw the cells.
    auto push = NetworkControl::GetCachedMessage<Velmor::Event::FriendInvite_NotiPush>();
    if (!push) return;
    // The cached notice may be older than the last count sync. With 4 already known and a notice
    // of 3 the count stays 4, so a finished step does not lose its mark.
    _currentInviteCount = std::max(_currentInviteCount, push->curinvitecount());
    engine::Node* grid = GetControl("Rewards");
    const int cells = grid ? static_cast<int>(grid->ChildCount()) : 0;
    // Cells past the campaign's rewards stay empty.
    for (int i = push->rewards_size(); i < cells; ++i) grid->Child(i)->SetActive(false);
    // Bounded by both sizes: with five rewards and four cells, the fifth reward is not drawn and
    // does not enter _maxInviteCount.
    for (int i = 0; i < push->rewards_size() && i < cells; ++i) {
        const auto& step = push->rewards(i);
        grid->Child(i)->SetActive(true);
        // Overwritten by each step, so the last one drawn gives the maximum: steps of 1, 3 and 5
        // invites end with 5. This relies on the server sending them in rising order.
        _maxInviteCount = step.seq();
        engine::Node* cell = grid->Child(i);
        UIBase::SetSprite(cell, "Sprite_InviteReward", ItemUtil::GetSpriteName(&step.reward()));
        // With 3 invites, the steps for 1 and 3 are marked as completed and the step for 5 is not.
        Show(cell, "Sprite_Completed", _currentInviteCount >= step.seq());
        UIBase::SetLabelText(
            cell, "Label_InviteCount",
            YUUtils::GetTextFormat(YUUtils::CountKey("text_friends_invite_3", step.seq()), step.seq()));
        UIBase::SetLabelText(cell, "Label_InviteRewardCount", std::to_string(step.reward().itemqty()));
    }
    // Comes after the loop, which sets _maxInviteCount.
    DrawCountLabels();
}

void UIFriendsInviteEvent::OnFriendInviteCurCountSyncPush() {
    if (auto push = NetworkControl::GetCachedMessage<Velmor::Event::FriendInvite_CurCountSyncPush>())
        _currentInviteCount = push->curinvitecount();
    // Drawn here too, because OnFriendInviteNotiPush returns before its own call when no notice is
    // cached.
    DrawCountLabels();
    // Redraws the cells with the new count, so the completed marks follow it.
    OnFriendInviteNotiPush();
}

void UIFriendsInviteEvent::OnFriendInviteRewardNotiPush() {
    auto push = NetworkControl::GetCachedMessage<Velmor::Event::FriendInvite_RewardNotiPush>();
    // Only announces the reward. The counts and marks of the row change through the two other
    // pushes.
    if (!push || !MessagePopupManager::Exists()) return;
    MessagePopupManager::instance()->MessageBox(
        YUUtils::GetTextFormat(YUUtils::CountKey("text_friends_invite_14", push->invitecount()), push->invitecount(),
                               ItemUtil::GetItemName(&push->reward()), push->reward().itemqty()));
}

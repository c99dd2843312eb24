/*
 * Drives two list popups that share one pattern: ask the server on opening, build one row object
 * per friend, and let the list hand nodes and rows to a paint method. A tap on a row's button
 * leads to a question, its OK sends a request, and the reply changes the stored state before the
 * drawn row. Steps pass a slot index along and look the row up again. While a request is out input
 * is off, and a flag in the popup records that; reply, failure and OnDestroy test the flag, so the
 * input is given back once.
 */
#include "game/social/ui_friend_gifts.h"

#include <algorithm>

#include "content/Social.pb.h"
#include "engine/anim/tween_component.h"
#include "engine/core/node.h"
#include "engine/core/reflect.h"
#include "engine/physics/collider.h"
#include "engine/ui/sprite.h"
#include "game/app/profile_picture.h"
#include "game/app/vx_common.h"
#include "game/content/item_util.h"
#include "game/core/josa.h"
#include "game/net/network_manager.h"
#include "game/platform/user_profile_manager.h"
#include "game/social/social_look.h"
#include "game/social/ui_ranking_list.h"
#include "game/ui/message_popup_manager.h"
#include "game/ui/yu_utils.h"

namespace {

// The heart-request button's word and heart, asked (off) or not yet.
constexpr const char* kLabelOn = "#A0471DFF";
constexpr const char* kLabelOff = "#ACACACFF";
constexpr const char* kIconOn = "#FFFFFFFF";
// The same white as kIconOn with less alpha: 0x52 is 82 of 255, so the heart fades to about a
// third.
constexpr const char* kIconOff = "#FFFFFF52";
// No "#" and no alpha here: these two go to ColorHex::ToColor, while the four colours above go to
// UIBase::GetColorFromString.
constexpr const char* kGiftOn = "a0471d";
constexpr const char* kGiftOff = "acacac";
constexpr int kRequestNameLimit = 5;
constexpr int kGiftNameLimit = 4;

// Does nothing when no root exists. A call with true needs a later one with false, which is why
// the popups keep a flag beside it.
void Lock(bool locked) {
    if (VXCommon* root = VXCommon::Existing()) root->SetInputEnable(!locked);
}
// A switch apart from Lock: UIRequestHeart uses this one while its list loads and Lock while a
// heart request is out, so each has to be released by its own call.
void PacketLock(bool locked) {
    if (VXCommon* root = VXCommon::Existing()) root->SetPacketInputEnable(!locked);
}

// A missing root or part is passed over, so a row without that part still draws the rest.
void Show(engine::Node* root, std::string_view name, bool on) {
    if (engine::Node* n = root ? root->FindDeep(name, true) : nullptr) n->SetActive(on);
}

engine::UITexture* TextureOf(engine::Node* root, std::string_view name) {
    engine::Node* n = root ? root->FindDeep(name, true) : nullptr;
    return n ? n->GetComponent<engine::UITexture>() : nullptr;
}

bool Contains(const std::vector<std::string>& keys, const std::string& key) {
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

// Shows a hidden part of a row and plays its clip from the start.
void Replay(engine::Node* row, std::string_view name) {
    engine::Node* part = row ? row->FindDeep(name, true) : nullptr;
    if (!part) return;
    // Off first, so that a part still showing from an earlier play is activated anew.
    part->SetActive(false);
    part->SetActive(true);
    if (auto* tween = part->GetComponent<engine::TweenComponent>()) {
        // The reset comes before the play, or a clip that has already run would have nothing left
        // to show.
        tween->ResetToBeginning();
        tween->PlayForward();
    }
}

}  // namespace

void UIRequestHeart::Describe(engine::Type<UIRequestHeart>& type) { type.Base<UIBase>(); }
MABREL_COMPONENT(UIRequestHeart)
void UIFriendsGift::Describe(engine::Type<UIFriendsGift>& type) { type.Base<UIBase>(); }
MABREL_COMPONENT(UIFriendsGift)

// ---- heart requests

std::vector<std::string> UIRequestHeart::SortedKeys(const std::vector<std::string>& friendKeys,
                                                    const std::vector<std::string>& unable) {
    // Splits the keys in one pass and appends the second group, which keeps the order inside both.
    // Friends A, B, C, D with B and D unable give A, C, B, D. A key in `unable` that is no friend
    // never enters the result.
    std::vector<std::string> keys, asked;
    for (const std::string& k : friendKeys) (Contains(unable, k) ? asked : keys).push_back(k);
    keys.insert(keys.end(), asked.begin(), asked.end());
    return keys;
}

std::string UIRequestHeart::ShortName(const std::string& name) {
    return UserProfileUtility::ToLimitedName(name, kRequestNameLimit);
}

// Null when the slot holds no row or one of another type, so callers test the result before using
// it.
const RequestHeartInfoList* UIRequestHeart::Row(int index) const {
    return dynamic_cast<const RequestHeartInfoList*>(m_ReqHeartList.GetInfo(index));
}

// The early return makes repeated calls harmless. InitUI turns loading on, and whichever of
// RefreshFriendsList, the failure handler or OnDestroy comes first turns it off; the later ones
// change nothing.
void UIRequestHeart::Loading(bool on) {
    if (_loading == on) return;
    _loading = on;
    if (VXCommon* root = VXCommon::Existing()) root->ShowLoadingIcon(on);
    PacketLock(on);
}

void UIRequestHeart::InitUI() {
    UIBase::InitUI();
    Loading(true);
    SetLabelText("Label_Title", GetText("TEXT_REQUEST_HEART_1"));
    SetLabelText("Label_Desc", GetText("TEXT_REQUEST_HEART_6"));
    SetLabelText("Label_Request", GetText("TEXT_REQUEST_HEART_2"));
    SetLabelText("Label_RequestAlert", GetText("TEXT_REQUEST_HEART_4"));
    SetLabelText("Label_Empty", GetText("text_heartshop_12"));
    SetActive("Label_Empty", false);
    m_objReqHeartListRoot = engine::Ref<engine::Node>(GetControl("FriendListViewRoot"));
    m_ReqHeartList.uiRoot = this;
    m_ReqHeartList.ListOriName = "FriendGroup";
    m_ReqHeartList.BtnName = "FriendDeck";
    m_ReqHeartList.ListGridName = "FriendGrid";
    m_ReqHeartList.ScrollViewName = "FriendListView";
    m_ReqHeartList.MaxObjectInPage = kListPool;
    // The list calls back with a node and the data to draw on it. With kListPool nodes for any
    // number of friends, a node can serve several rows, so SetReqHeartInfo has to set all that
    // differs between them.
    m_ReqHeartList.setInfo = [this](engine::Node* row, UIListBaseInfo& info) { SetReqHeartInfo(row, info); };
    if (m_objReqHeartListRoot) m_ReqHeartList.Init(m_objReqHeartListRoot.Get(), kListPool);

    // The reply callback is given its owner, but the failure handler is a plain lambda. It
    // therefore carries a Ref and tests it, since the popup may be gone when the request ends.
    engine::Ref<UIRequestHeart> self(this);
    Velmor::NetworkManager::Instance().Request<Velmor::Social::GetUnableRequstHPUsersRes>(
        Velmor::Social::GetUnableRequstHPUsersReq(),
        engine::Callback<const Velmor::Social::GetUnableRequstHPUsersRes&>(
            this,
            [this](const Velmor::Social::GetUnableRequstHPUsersRes& res) {
                // Stored before the refresh, which reads it twice: to sort the friends and to set
                // bSentHeart.
                _lstUnableRequstHPUsers.assign(res.unablerequesthpuserkeys().begin(),
                                               res.unablerequesthpuserkeys().end());
                RefreshFriendsList();
            }),
        Velmor::OnUnanswered([self](Velmor::RequestEnd) {
            // No list came: the loading mark goes and the list stays empty. The request layer
            // has told the player; the empty-list note would claim they have no friends.
            if (!self) return;
            self->Loading(false);
        }));
}

void UIRequestHeart::OnDestroy() {
    // A popup closed in the middle of a request has to give back both kinds of input here, because
    // the handlers that would do it later may no longer find it.
    Loading(false);
    if (_clicksTaken) Lock(false);
    _clicksTaken = false;
    m_ReqHeartList.Uninit();
    UIBaseOf<UIRequestHeart>::OnDestroy();
}

// Rebuilds all rows from the friend keys and the stored list of unable users, without asking the
// server.
void UIRequestHeart::RefreshFriendsList() {
    UserProfileManager& profiles = UserProfileManager::instance();
    m_ReqHeartList.Clear();
    int index = 0;
    for (const std::string& key : SortedKeys(profiles.GetGameFriendsUserKeys(), _lstUnableRequstHPUsers)) {
        auto profile = profiles.GetGameFriendsProfile(key);
        // A friend without a profile is skipped and takes no index, so slots stay without gaps: of
        // A, B, C with no profile for B, A gets 0 and C gets 1.
        if (!profile) continue;
        auto row = std::make_shared<RequestHeartInfoList>();
        row->userIndex = index;
        row->userKey = key;
        // A profile with no display name still gets its row, with an empty name.
        row->userNick = UserProfileUtility::DisplayName(&*profile).value_or(std::string());
        row->strUserPicUrl = UserProfileUtility::LargeImageUrl(&*profile);
        row->profileDecoUId = profile->profilephotodecoid();
        row->bSentHeart = Contains(_lstUnableRequstHPUsers, key);
        m_ReqHeartList.AddInfo(index, row);
        ++index;
    }
    m_ReqHeartList.Refresh(true);
    // Comes after the rows are in place, so the player cannot act on a half-built list. This is
    // also where the loading begun in InitUI ends when the reply came.
    Loading(false);
    // Counts rows, not keys: the note also shows when there are friends but none has a profile.
    SetActive("Label_Empty", index == 0);
}

void UIRequestHeart::SetReqHeartInfo(engine::Node* row, UIListBaseInfo& info) {
    auto* data = dynamic_cast<RequestHeartInfoList*>(&info);
    if (!row || !data) return;
    // Replay may have left this text showing on the node for another row, so a redraw starts with
    // it hidden.
    Show(row, "Request_Text", false);
    SocialLook::SetName(row, "Label_UserName", ShortName(data->userNick));
    ProfilePicture::Show(TextureOf(row, "UserThumbnail"), data->profileDecoUId, data->strUserPicUrl);
    // Two sources switch a row off. bSentHeart follows the server's list and accepted asks;
    // _failedAsks is kept apart because a failed ask says nothing about what the server holds.
    const bool sent = data->bSentHeart || Contains(_failedAsks, data->userKey);
    // The button and the node's sprite both get the name, so the two never disagree. DimRow sets
    // the same pair.
    UIBase::SetButtonSprite(row, "Button_Request", sent ? "btn_dim_small" : "btn_yellow_small");
    UIBase::SetSprite(row, "Button_Request", sent ? "btn_dim_small" : "btn_yellow_small");
    UIBase::SetEnableCollider(row, "Button_Request", !sent);
    UIBase::SetLabelTint(row, "Label_Request", UIBase::GetColorFromString(sent ? kLabelOff : kLabelOn));
    UIBase::SetSpriteTint(row, "Sprite_RequestHeart", UIBase::GetColorFromString(sent ? kIconOff : kIconOn));
    UIBase::SetLabelText(row, "Label_Request", GetText("TEXT_REQUEST_HEART_2"));
    UIBase::SetLabelText(row, "Label_RequestAlert", GetText("TEXT_REQUEST_HEART_4"));
}

// Changes the look only. AskHeart has already switched off the tapped button's collider, and its
// OK path leaves it off.
void UIRequestHeart::DimRow(engine::Node* row) {
    UIBase::SetButtonSprite(row, "Button_Request", "btn_dim_small");
    UIBase::SetSprite(row, "Button_Request", "btn_dim_small");
    UIBase::SetLabelTint(row, "Label_Request", UIBase::GetColorFromString(kLabelOff));
    UIBase::SetSpriteTint(row, "Sprite_RequestHeart", UIBase::GetColorFromString(kIconOff));
}

// Buttons are told apart by node name, and SlotNum is the index of the row that was tapped.
// Renaming a node in the layout breaks its branch here.
void UIRequestHeart::OnClicked(engine::Node* obj, int SlotNum) {
    UIBase::OnClicked(obj, SlotNum);
    if (!obj) return;
    const std::string& name = obj->Name();
    if (name == "Button_Close") return OnCloseUI();
    if (name == "Button_Request") AskHeart(obj, SlotNum);
}

void UIRequestHeart::AskHeart(engine::Node* button, int slot) {
    const RequestHeartInfoList* row = Row(slot);
    // Tests all reasons to refuse before the collider is touched. Without a popup manager, for
    // example, no question would appear and nothing would switch the button on again.
    if (!row || row->bSentHeart || Contains(_failedAsks, row->userKey) || _clicksTaken ||
        !MessagePopupManager::Exists())
        return;
    // The question outlives this call, so the lambda holds a Ref to the node and does nothing if
    // the node has gone by then.
    engine::Ref<engine::Node> clicked(button);
    auto setCollider = [clicked](bool on) {
        if (clicked)
            if (auto* collider = clicked->GetComponent<engine::Collider>()) collider->SetEnabled(on);
    };
    // Off while the question is open, so a second tap cannot push a second question for the same
    // friend.
    setCollider(false);
    std::string question = YUUtils::GetTextFormat("text_request_heart_7", ShortName(row->userNick));
    // A small question: its OK asks, its close button gives the button back.
    MessagePopupManager::instance()->PushMessage(question, UIAction(this, [this, slot] { SendRequest(slot); }),
                                                 UIAction(this, [setCollider] { setCollider(true); }));
}

// Runs when the question is answered, so the row is looked up by slot again instead of trusting a
// pointer from AskHeart.
void UIRequestHeart::SendRequest(int slot) {
    const RequestHeartInfoList* row = Row(slot);
    if (!row) return;
    // The node can be missing while the data row exists; the request goes out either way.
    if (engine::Node* obj = m_ReqHeartList.GetObj(slot)) DimRow(obj);
    Velmor::Social::RequestHPGiftReq req;
    req.set_targetuserkey(row->userKey);
    // The popup takes no click until the request ends, however it ends.
    _clicksTaken = true;
    // Flag and lock go together. Whoever finds _clicksTaken set unlocks and clears it, which keeps
    // reply, failure and OnDestroy from unlocking twice.
    Lock(true);
    engine::Ref<UIRequestHeart> self(this);
    Velmor::NetworkManager::Instance().Request<Velmor::Social::RequestHPGiftRes>(
        req,
        engine::Callback<const Velmor::Social::RequestHPGiftRes&>(
            this, [this, slot](const Velmor::Social::RequestHPGiftRes&) { OnRequested(slot); }),
        Velmor::OnUnanswered([self, key = row->userKey](Velmor::RequestEnd) {
            // The request layer has told the player; the row stays dimmed and untappable until
            // the next opening asks the server again, and the popup takes clicks again, its
            // close included.
            if (!self) return;
            // `key` was copied when the request went out, so the failure is recorded even if the
            // row has left the list. The next redraw then dims the friend through _failedAsks.
            if (!Contains(self->_failedAsks, key)) self->_failedAsks.push_back(key);
            if (!self->_clicksTaken) return;
            self->_clicksTaken = false;
            Lock(false);
        }));
}

void UIRequestHeart::OnRequested(int slot) {
    // Data and node are handled separately. A row without a node still gets bSentHeart, and
    // SetReqHeartInfo shows it when the row is next drawn.
    if (auto* row = dynamic_cast<RequestHeartInfoList*>(m_ReqHeartList.GetInfo(slot))) {
        row->bSentHeart = true;
        // Keeps the stored list in step with the row, so a later RefreshFriendsList sorts this
        // friend among those asked.
        if (!Contains(_lstUnableRequstHPUsers, row->userKey)) _lstUnableRequstHPUsers.push_back(row->userKey);
    }
    if (engine::Node* obj = m_ReqHeartList.GetObj(slot)) {
        UIBase::SetEnableCollider(obj, "Button_Request", false);
        Replay(obj, "Request_Text");
    }
    if (_clicksTaken) Lock(false);
    _clicksTaken = false;
}

// ---- the daily gift

std::string UIFriendsGift::ShortName(const Velmor::Struct::UserProfile& profile) {
    // ToLimitedName gets the address of a local copy, so the caller's profile stays untouched. No
    // result gives an empty name.
    Velmor::Struct::UserProfile shown = profile;
    return UserProfileUtility::ToLimitedName(&shown, kGiftNameLimit).value_or(std::string());
}

bool UIFriendsGift::AlreadyGiven(const std::string& userKey) const { return Contains(_alreadyGiveUserKeys, userKey); }

void UIFriendsGift::InitUI() {
    UIBase::InitUI();
    SetLabelText("Label_Title", GetText("text_friends_gift_1"));
    SetLabelText("Label_Desc (1)", GetText("text_friends_gift_2"));
    SetLabelText("Label_Desc (2)", GetText("text_friends_gift_3"));
    SetLabelText("Label_Desc (3)", std::string());
    _listView.uiRoot = this;
    _listView.ListOriName = "ListViewOri";
    _listView.BtnName = "Button_List";
    _listView.ListGridName = "Grid";
    _listView.ScrollViewName = "ListView";
    _listView.setInfo = [this](engine::Node* row, UIListBaseInfo& info) { UpdateListItem(row, info); };
    if (engine::Node* root = GetControl("ListViewRoot")) _listView.Init(root, kListPool);

    // Taken before the request and given back by SetInfo, the failure handler or OnDestroy,
    // whichever comes first.
    _locked = true;
    Lock(true);
    _listView.Clear();
    // The reward's icon, name and count come with the reply, so its part stays hidden until
    // SetInfo fills it.
    SetActive("Reward", false);
    engine::Ref<UIFriendsGift> self(this);
    Velmor::NetworkManager::Instance().Request<Velmor::Social::EnterGiveGiftDailyPopupRes>(
        Velmor::Social::EnterGiveGiftDailyPopupReq(),
        engine::Callback<const Velmor::Social::EnterGiveGiftDailyPopupRes&>(
            this, [this](const Velmor::Social::EnterGiveGiftDailyPopupRes& res) { SetInfo(res); }),
        Velmor::OnUnanswered([self](Velmor::RequestEnd) {
            // No list came: the request layer has told the player. The note that there is no
            // friend to send to would be a guess, so it stays empty, as the gift does.
            if (!self) return;
            if (self->_locked) Lock(false);
            self->_locked = false;
        }));
}

void UIFriendsGift::OnDestroy() {
    if (_locked) Lock(false);
    _locked = false;
    _listView.Uninit();
    UIBaseOf<UIFriendsGift>::OnDestroy();
}

void UIFriendsGift::SetInfo(const Velmor::Social::EnterGiveGiftDailyPopupRes& res) {
    SetActive("Reward", true);
    _listView.Clear();
    for (int i = 0; i < res.userprofiles_size(); ++i) {
        auto row = std::make_shared<FriendInfo>();
        row->index = i;
        row->profile = res.userprofiles(i);
        _listView.AddInfo(i, row);
    }
    // Has to be stored before Refresh, because UpdateListItem asks AlreadyGiven for the state of
    // its button.
    _alreadyGiveUserKeys.assign(res.alreadygiveuserkeys().begin(), res.alreadygiveuserkeys().end());
    std::string icon = ItemUtil::GetSpriteName(&res.reward());
    // Here the match is "small" without an underscore, five characters long: "icon_small" becomes
    // "icon_big". A name without it is used as it is.
    if (size_t at = icon.find("small"); at != std::string::npos) icon.replace(at, 5, "big");
    SetSpriteName("RewardSprite", icon);
    // Kept in a member because AskSendGift names the reward in its question, after the reply is
    // gone.
    _rewardName = ItemUtil::GetItemName(&res.reward());
    SetLabelText("RewardName", _rewardName);
    SetLabelText("RewardCount", std::to_string(res.reward().itemqty()));
    SetLabelText("Label_Desc (3)", res.userprofiles_size() == 0 ? GetText("text_friends_gift_14") : std::string());
    _listView.Refresh(true);
    if (_locked) Lock(false);
    _locked = false;
}

void UIFriendsGift::UpdateListItem(engine::Node* row, UIListBaseInfo& info) {
    auto* data = dynamic_cast<FriendInfo*>(&info);
    if (!row || !data) return;
    // The state is worked out from the key list at each redraw and not stored in the row, so
    // adding a key and redrawing is enough to switch the button off.
    const bool open = !AlreadyGiven(data->profile.userkey());
    SocialLook::SetName(row, "Label_Nickname", ShortName(data->profile));
    // A decoration that is no row of the table leaves the friend's own picture.
    Velmor::Struct::UserProfile shown = data->profile;
    const int decoId = data->profile.profilephotodecoid();
    ProfilePicture::Show(TextureOf(row, "UserThumbnail"),
                         decoId != 0 && !ProfilePicture::DecoThumbnailPath(decoId).empty() ? decoId : 0,
                         UserProfileUtility::LargeImageUrl(&shown));
    UIBase::SetLabelText(row, "Label_SendGift", GetText("text_friends_gift_4"));
    UIBase::SetLabelTint(row, "Label_SendGift", ColorHex::ToColor(open ? kGiftOn : kGiftOff));
    UIBase::SetButtonSprite(row, "Button_SendGift", open ? "btn_yellow_small" : "btn_dim_small");
    UIBase::SetSprite(row, "Button_SendGift", open ? "btn_yellow_small" : "btn_dim_small");
    UIBase::SetEnableCollider(row, "Button_SendGift", open);
}

void UIFriendsGift::OnClicked(engine::Node* obj, int SlotNum) {
    UIBase::OnClicked(obj, SlotNum);
    if (!obj) return;
    const std::string& name = obj->Name();
    if (name == "Button_Close") return Close();
    if (name == "Button_SendGift") AskSendGift(SlotNum);
}

void UIFriendsGift::OnBackButtonClicked() { Close(); }

// The popup's questions and notes are small ones: one OK and the close button, which cancels.
void UIFriendsGift::Close() {
    // Asks only while no gift has been sent in this opening. After one, or when there is no popup
    // manager to ask with, the popup closes directly, so the player can always leave.
    if (_isSendGift || !MessagePopupManager::Exists()) return OnCloseUI();
    MessagePopupManager::instance()->PushMessage(GetText("text_friends_gift_10"),
                                                 UIAction(this, [this] { OnCloseUI(); }));
}

void UIFriendsGift::AskSendGift(int slot) {
    auto* row = dynamic_cast<FriendInfo*>(_listView.GetInfo(slot));
    // Repeats the test behind the collider, since the key may have been added after the row was
    // drawn.
    if (!row || AlreadyGiven(row->profile.userkey()) || !MessagePopupManager::Exists()) return;
    std::string question = YUUtils::GetTextFormat("text_friends_gift_7", ShortName(row->profile), _rewardName);
    MessagePopupManager::instance()->PushMessage(question, UIAction(this, [this, slot] { SendGift(slot); }));
}

void UIFriendsGift::SendGift(int slot) {
    auto* row = dynamic_cast<FriendInfo*>(_listView.GetInfo(slot));
    // Drops an OK that arrives while another request is out, so there is one gift request at a
    // time.
    if (!row || _locked) return;
    Velmor::Social::GiveGiftInDailyPopupReq req;
    req.set_targetuserkey(row->profile.userkey());
    _locked = true;
    Lock(true);
    engine::Ref<UIFriendsGift> self(this);
    Velmor::NetworkManager::Instance().Request<Velmor::Social::GiveGiftInDailyPopupRes>(
        req,
        engine::Callback<const Velmor::Social::GiveGiftInDailyPopupRes&>(
            this, [this, slot](const Velmor::Social::GiveGiftInDailyPopupRes& res) { OnGiftSent(slot, res); }),
        Velmor::OnUnanswered([self](Velmor::RequestEnd) {
            // Nothing marks the friend as given, so the row stays open and the player can try
            // again. The flag test covers a popup whose OnDestroy has already unlocked.
            if (!self || !self->_locked) return;
            self->_locked = false;
            Lock(false);
        }));
}

void UIFriendsGift::OnGiftSent(int slot, const Velmor::Social::GiveGiftInDailyPopupRes& res) {
    // Unlocks first, because the early returns below would otherwise leave the input off.
    if (_locked) Lock(false);
    _locked = false;
    auto* row = dynamic_cast<FriendInfo*>(_listView.GetInfo(slot));
    if (!row) return;
    // A refused gift is not recorded: the friend's button stays open, and _isSendGift keeps its
    // value, so closing may still ask.
    if (res.isexceedmaxrecvcount()) {
        MessagePopupManager::instance()->PushMessage(
            YUUtils::GetTextFormat("text_friends_gift_9", ShortName(row->profile)));
        return;
    }
    if (!AlreadyGiven(row->profile.userkey())) _alreadyGiveUserKeys.push_back(row->profile.userkey());
    // From here on Close no longer asks.
    _isSendGift = true;
    // Redraws only a row that has a node; the others pick up the new state from AlreadyGiven when
    // they are drawn.
    if (engine::Node* obj = _listView.GetObj(slot)) UpdateListItem(obj, *row);
}

/*
 * Runs the mailbox screen: it loads the gift box and the post box, shows them as two sortable
 * lists and carries out the receipts. A reply goes through SetInfo and Fill, which also turn
 * cached advert and coupon notices into mails made on the client, and BuildLists makes the rows
 * that UpdateListItem draws. A tap on a row goes through ReceiveMail to a popup, another screen or
 * a server request, after which RefreshRemoveMail takes the mail out of the kept reply and fills
 * the screen again. Input is locked while a request runs, and screen references are checked in
 * replies because the box may have closed meanwhile.
 */
#include "game/social/post/ui_post.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "content/Event.pb.h"
#include "content/System.pb.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/ui/label.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/sprite.h"
#include "engine/values/format.h"
#include "game/app/network_control.h"
#include "game/app/profile_picture.h"
#include "game/app/vx_common.h"
#include "game/content/item_util.h"
#include "game/core/push_cache.h"
#include "game/core/time_manager.h"
#include "game/core/tutorial_hooks.h"
#include "game/core/user_data_manager.h"
#include "game/net/network_manager.h"
#include "game/platform/admob_manager.h"
#include "game/platform/platform_manager.h"
#include "game/platform/user_profile_manager.h"
#include "game/social/social_look.h"
#include "game/social/ui_ranking_list.h"
#include "game/ui/message_popup_manager.h"
#include "game/ui/screens.h"
#include "game/ui/ui_manager.h"
#include "game/ui/ui_templates.h"
#include "game/ui/yu_utils.h"

using Velmor::Struct::Mail;

namespace {

constexpr int64_t kMinuteMillis = 60LL * 1000;
constexpr int64_t kHourMillis = 60 * kMinuteMillis;
constexpr int64_t kDayMillis = 24 * kHourMillis;
// Fills the countdown field of the advert's mail. Advert rows leave UpdateListItem before a
// countdown starts, so this time is not drawn.
constexpr int64_t kAdRemainMillis = 1000000000;
// RemainText has no seconds while time is left, so a row is redrawn once a minute.
constexpr double kCountdownStepSeconds = 60;

// The index in these arrays is the tab number and the sort number: tab 0 is the gift box and 1 the
// post box, sort 0 is by mail id and 1 by time left. OnClicked turns a button's name back into
// that index.
constexpr const char* kTabNames[] = {"Button_Tab (1)", "Button_Tab (2)"};
constexpr const char* kSortNames[] = {"Button_Sort (1)", "Button_Sort (2)"};
constexpr float kTabShiftX = 8;
constexpr float kCountBelowIcon = 34;
// The post box's icon stands lower in its row: under it the count would cross the row's
// bottom edge, so it sits at the icon's lower right corner instead.
constexpr engine::Vec2 kPostCountAtCorner{26, -22};

// Folder prefixes: DrawReward appends the reward's sprite name to get the full picture path.
constexpr const char* kCostumePictures = "Assets/AssetBundles/Character_Costume/";
constexpr const char* kTreeDecoPictures = "Assets/AssetBundles/BonusDeco_Thumbnail/";
constexpr const char* kMissingPicture = "Prefabs_UI/Texture/icon_version_error";
constexpr int kFirstBottleSId = 91, kLastBottleSId = 94;

constexpr const char* kCouponTextures[] = {
    "Assets/AssetBundles/Event_Textures/HPTimePassDiscountEvent/icon_110_saleCoupon_heart_bonus",
    "Assets/AssetBundles/Event_Textures/HPTimePassDiscountEvent/icon_110_saleCoupon_bonus"};

// A request here locks before it is sent and has to unlock both on its reply and when it goes
// unanswered, otherwise the player is left without input. Before the root exists this does
// nothing.
void Lock(bool locked) {
    if (VXCommon* root = VXCommon::Existing()) root->SetInputEnable(!locked);
}

// Character mails carry the kind's sub-id; the kinds count from here.
constexpr int kCharacterKindBase = 90000000;
constexpr const char* kCharacterReceived = "UI_CharacterRecvPopup";
constexpr const char* kTicketPopup = "UI_ReceiveGachaTicket";
constexpr int kGachaLesson = 11;  // E_TUTORIAL_INDEX_START_GACHA

bool InPuzzle() {
    VXCommon* root = VXCommon::Existing();
    return root && root->currentScene() == "VXGame";
}

// Coupon rows are made on the client from notices. They open a shop screen instead of sending a
// receipt, and show neither a count nor a description.
bool IsCoupon(Velmor::Enum::MailType type) {
    return type == Velmor::Enum::HP_TIME_PASS_DISCOUNT_COUPON || type == Velmor::Enum::GACHA_TICKET_DISCOUNT_COUPON;
}

// The raw tick count is used as milliseconds throughout, so UtcNow has to return a time with
// millisecond ticks.
int64_t NowMillis() { return TimeManager::UtcNow().time_since_epoch().count(); }

// A missing root or node is passed over, so rows whose layouts lack a part can share the same
// drawing code.
void Show(engine::Node* root, std::string_view name, bool on) {
    if (engine::Node* n = root ? root->FindDeep(name, true) : nullptr) n->SetActive(on);
}

engine::UITexture* TextureOf(engine::Node* root, std::string_view name) {
    engine::Node* n = root ? root->FindDeep(name, true) : nullptr;
    return n ? n->GetComponent<engine::UITexture>() : nullptr;
}

// Opens a screen by name: its registered opener, else its template on the popup layer.
void OpenScreen(const std::string& name) {
    if (Screens::Open(name)) return;
    if (UITemplates::Lookup(name) && UIManager::Exists())
        UIManager::instance()->CreateUINow(E_UI_LAYER_POPUP, name, E_UI_CREATE_MODE_ADDITIVE, true);
    else
        engine::Log::Info("mailbox: no screen \"{}\" in this build", name);
}

// Builds a mail that exists on the client alone. Its id is 0, so it must not reach SendReceive;
// coupons and adverts branch off before that. The player's own key stands as sender, which makes
// the player's own name and picture appear on a coupon row.
Mail ClientMail(Velmor::Enum::MailType type, const std::string& titleKey, int64_t remainMills) {
    Mail mail;
    mail.set_mailid(0);
    mail.set_mailtype(type);
    mail.set_titlekey(titleKey);
    mail.set_remainmills(remainMills);
    mail.set_senderuserkey(PlatformManager::instance().userKey());
    mail.mutable_reward();
    return mail;
}

}  // namespace

// ---- rules ------------------------------------------------------------------------------------

std::string UIPost::CountText(int count, int maxCount) {
    // The number turns red from kRedCount itself upward and is blue below it; the maximum after
    // the slash keeps the label's colour.
    return engine::Format(count >= kRedCount ? "[c][ff4040]{0}[-][/c]/{1}" : "[c][00a8f4]{0}[-][/c]/{1}", count,
                          maxCount);
}

std::string UIPost::CouponTexture(Velmor::Enum::MailType type) {
    if (type == Velmor::Enum::HP_TIME_PASS_DISCOUNT_COUPON) return kCouponTextures[0];
    if (type == Velmor::Enum::GACHA_TICKET_DISCOUNT_COUPON) return kCouponTextures[1];
    return {};
}

// True when at least one mail holds something other than hearts or a gacha ticket. An empty box
// gives false, as does a box with nothing but those two kinds.
bool UIPost::CanReceiveAll(const google::protobuf::RepeatedPtrField<Mail>& mails) {
    return std::any_of(mails.begin(), mails.end(), [](const Mail& m) {
        int type = m.reward().itemtype();
        return type != Velmor::Enum::HP_ITEM && type != Velmor::Enum::CHARACTER_GACHA_TICKET_ITEM;
    });
}

// Sort 0 puts the highest mail id first, so ids 5, 9, 7 become 9, 7, 5. Any other value puts the
// mail with the least time left first. Mails with equal times may land in either order, because
// std::sort does not keep the order of equals.
void UIPost::SortMails(std::vector<Mail>& mails, int sort) {
    if (sort == 0)
        std::sort(mails.begin(), mails.end(), [](const Mail& a, const Mail& b) { return a.mailid() > b.mailid(); });
    else
        std::sort(mails.begin(), mails.end(),
                  [](const Mail& a, const Mail& b) { return a.remainmills() < b.remainmills(); });
}

// Two units are shown, the smaller one rounded down. 5,400,000 ms gives 1 hour and 30 minutes;
// 90,000,000 ms gives 1 day and 1 hour. Exactly 24 hours already takes the day form, with 0 hours,
// and the last minute reads as 0 hours and 0 minutes.
std::string UIPost::RemainText(int64_t remainMillis) {
    if (remainMillis <= 0) return "00:00:00";
    if (remainMillis < kDayMillis)
        return YUUtils::GetTextFormat("text_post_desc_10", remainMillis / kHourMillis,
                                      remainMillis % kHourMillis / kMinuteMillis);
    return YUUtils::GetTextFormat("text_post_desc_9", remainMillis / kDayMillis,
                                  remainMillis % kDayMillis / kHourMillis);
}

// Reads the operators' text from a JSON object such as {"direct": {"en": "Hello"}}, where "en"
// gives Hello and "ja" gives an empty string. Parsing runs with exceptions off, so broken data
// comes back as a discarded value and also ends as an empty string.
std::string UIPost::GetAdminText(const std::string& data, const std::string& languageCode) {
    nlohmann::json json = nlohmann::json::parse(data, nullptr, false);
    if (json.is_discarded() || !json.is_object() || !json.contains("direct") || !json["direct"].is_object()) return {};
    const auto& direct = json["direct"];
    if (languageCode != "en" && languageCode != "ja" && languageCode != "zh") return {};
    auto it = direct.find(languageCode);
    return it != direct.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// ---- the screen -------------------------------------------------------------------------------

void UIPost::Describe(engine::Type<UIPost>& type) { type.Base<UIBase>(); }
MABREL_COMPONENT(UIPost)

void UIPost::InitUI() {
    UIBase::InitUI();
    // OnDestroy makes the matching call with false.
    if (onMailboxOpen) onMailboxOpen(true);
    // A control that is not found still takes its place in the group as an empty reference, so
    // that index and tab number stay equal. Users of the groups therefore test each entry.
    for (const char* name : kTabNames) _tapGroup.emplace_back(GetControl(name));
    for (const char* name : kSortNames) _sortGroup.emplace_back(GetControl(name));
    SetLabelText("Label_Title", GetText("text_post_001"));
    SetLabelText("Label_ReceiveAll", GetText("text_post_012"));
    SetLabelText("Label_Desc (1)", GetText("text_post_004"));
    SetLabelText("Label_PostWarning", GetText("common_mail_text_2"));
    SetLabelText("Label_TabGift", GetText("text_post_002"));
    SetLabelText("Label_TabPost", GetText("text_post_003"));
    SetLabelText("Label_Ranking", GetText("text_post_009"));
    SetLabelText("Label_Invite", GetText("text_rank_page_16"));
    if (_sortGroup[0]) UIBase::SetLabelText(_sortGroup[0].Get(), "Label_SortWay", GetText("text_post_010"));
    if (_sortGroup[1]) UIBase::SetLabelText(_sortGroup[1].Get(), "Label_SortWay", GetText("text_post_011"));

    _golistViewGift = engine::Ref<engine::Node>(GetControl("ListViewRoot_Gift"));
    _golistViewPost = engine::Ref<engine::Node>(GetControl("ListViewRoot_Post"));
    // Both lists get the same settings, and these are in place before Init runs. The row callback
    // holds a plain pointer to this screen, and OnDestroy uninitialises the lists.
    for (auto [list, root] : {std::pair{&_listViewGift, _golistViewGift}, std::pair{&_listViewPost, _golistViewPost}}) {
        list->uiRoot = this;
        list->ListOriName = "ListViewOri";
        list->BtnName = "Button_List";
        list->ListGridName = "Grid";
        list->ScrollViewName = "ListView";
        list->setInfo = [this](engine::Node* row, UIListBaseInfo& info) { UpdateListItem(row, info); };
        if (root) list->Init(root.Get(), kListPool);
    }
    // Tab and sort are set before the request, so the screen shows its empty state with zero
    // counts until the reply comes.
    currentTap(0);
    currentSort(0);
    RequestRefresh();
}

void UIPost::OnDestroy() {
    // A receipt whose animation the screen's end cut short still gives input back.
    if (!_receiving.empty()) Lock(false);
    if (onMailboxOpen) onMailboxOpen(false);
    _listViewGift.Uninit();
    _listViewPost.Uninit();
    UIBaseOf<UIPost>::OnDestroy();
}

// Switches the visible list and the look of the tabs. The chosen tab loses its collider, so it
// cannot be pressed again, and sits at x 0 while the other stands 8 to the right. The count and
// the receive-all button depend on the tab and are renewed at the end.
void UIPost::currentTap(int tab) {
    _currentTap = tab;
    for (int i = 0; i < static_cast<int>(_tapGroup.size()); ++i) {
        engine::Node* button = _tapGroup[i].Get();
        if (!button) continue;
        const bool on = i == tab;
        SetColliderEnabled(kTabNames[i], !on);
        engine::Vec3 at = button->LocalPosition();
        button->SetLocalPosition(engine::Vec3(on ? 0 : kTabShiftX, at.y, at.z));
        UIBase::SetSprite(button, kTabNames[i], on ? "gadget_tab_on" : "gadget_tab_off");
        UIBase::SetButtonSprite(button->Parent(), kTabNames[i], on ? "gadget_tab_on" : "gadget_tab_off");
        UIBase::SetSpriteTint(button, "Sprite_Icon", GetColorFromString(on ? "ffffff" : "ffffff88"));
        // The chosen tab's pale count takes a dark amber rim, so that it reads on the gold tab.
        if (engine::UILabel* count =
                UIBase::SetLabelTint(button, "Label_Count", GetColorFromString(on ? "fffbc1" : "0b73a1")))
            count->SetEffectColor(GetColorFromString(on ? "a86924ff" : "a8692400"));
    }
    if (_golistViewGift) _golistViewGift->SetActive(tab == 0);
    if (_golistViewPost) _golistViewPost->SetActive(tab == 1);
    UpdateReceiveAll();
    UpdateMailCount();
}

// Rebuilds both lists even when the sort is unchanged. Fill relies on this and calls it with the
// current sort to lay out new mails.
void UIPost::currentSort(int sort) {
    _currentSort = sort;
    for (int i = 0; i < static_cast<int>(_sortGroup.size()); ++i) {
        engine::Node* button = _sortGroup[i].Get();
        if (!button) continue;
        SetColliderEnabled(kSortNames[i], i != sort);
        UIBase::SetLabelTint(button, "Label_SortWay", GetColorFromString(i == sort ? "a0471d" : "858585"));
        UIBase::SetSprite(button, "Sprite_Check", i == sort ? "icon_check" : "gadget_slot_plain");
    }
    BuildLists();
}

// The advert goes back into the cache first, because Fill empties the advert list and makes it
// again from the cache alone. Without that step a reload would lose the row.
void UIPost::RequestRefresh() {
    KeepAdvert();
    Lock(true);
    engine::Ref<UIPost> self(this);
    Velmor::NetworkManager::Instance().Request<Velmor::Mail::EnterMailBoxRes>(
        Velmor::Mail::EnterMailBoxReq(),
        engine::Callback<const Velmor::Mail::EnterMailBoxRes&>([self](const Velmor::Mail::EnterMailBoxRes& res) {
            // Unlocked before the screen is tested, so that a box closed during the request does
            // not leave the game without input.
            Lock(false);
            if (self) self->SetInfo(res);
        }),
        Velmor::OnUnanswered([](Velmor::RequestEnd) { Lock(false); }));
}

// The arrival time is taken before Fill, because BuildLists adds it to each mail's remaining time.
void UIPost::SetInfo(const Velmor::Mail::EnterMailBoxRes& res) {
    // The reply's countdowns run from its arrival, however often the lists are built again.
    _replyAtMillis = NowMillis();
    Fill(res, true);
    // The lists start at their top when the box first opens.
    if (!_shownOnce) ResetScrolls();
    _shownOnce = true;
}

// Lays out the whole screen from a box reply. With reply true the data has just come from the
// server; with false it is the kept reply after a mail was taken out, and then the existing
// coupons stay unless new notices are cached.
void UIPost::Fill(const Velmor::Mail::EnterMailBoxRes& res, bool reply) {
    _enterMailBoxRes = res;
    // The tab counts cover the server's mails; coupon and advert rows made on the client are not
    // included.
    if (_tapGroup[0])
        UIBase::SetLabelText(_tapGroup[0].Get(), "Label_Count", engine::FormatValue(res.giftmails_size(), "(0)"));
    if (_tapGroup[1])
        UIBase::SetLabelText(_tapGroup[1].Get(), "Label_Count", engine::FormatValue(res.postmails_size(), "(0)"));
    _giftMails.assign(res.giftmails().begin(), res.giftmails().end());
    _postMails.assign(res.postmails().begin(), res.postmails().end());

    // The advert row lives only while its push is cached; a claimed one must not survive.
    _adMails.clear();
    if (auto ad = NetworkControl::GetCachedMessage<Velmor::System::AdMailBoxNotiPush>()) {
        // The mail's title key carries the advert id. OnClicked and KeepAdvert read it back from
        // there, and the advert row draws its own fixed title instead.
        _adMails.push_back(ClientMail(Velmor::Enum::COMMON_GIFT, ad->adid(), kAdRemainMillis));
        NetworkControl::RemoveCachedMessage<Velmor::System::AdMailBoxNotiPush>();
    }
    // Coupon rows come from the notices that rode on the box's reply: each reply makes them
    // anew, so a coupon the server no longer sends leaves the box. A mail taken out of the
    // kept reply lays the rows out again and keeps them.
    std::vector<Mail> coupons;
    if (auto hp = NetworkControl::GetCachedMessage<Velmor::Event::HPTimePassDiscountCouponEvent_NotiPush>()) {
        coupons.push_back(ClientMail(Velmor::Enum::HP_TIME_PASS_DISCOUNT_COUPON, kCouponTitleKey, hp->remainmillis()));
        NetworkControl::RemoveCachedMessage<Velmor::Event::HPTimePassDiscountCouponEvent_NotiPush>();
    }
    if (auto gacha = NetworkControl::GetCachedMessage<Velmor::Event::GachaTicketDiscountCouponEvent_NotiPush>()) {
        coupons.push_back(
            ClientMail(Velmor::Enum::GACHA_TICKET_DISCOUNT_COUPON, kCouponTitleKey, gacha->remainmillis()));
        NetworkControl::RemoveCachedMessage<Velmor::Event::GachaTicketDiscountCouponEvent_NotiPush>();
    }
    // Coupons keep a clock of their own, because a redraw can leave them untouched or replace them
    // at another time than the reply. An empty set from a fresh reply does replace the old one,
    // which is how withdrawn coupons disappear.
    if (reply || !coupons.empty()) {
        _giftMailsEvent = std::move(coupons);
        _couponsAtMillis = NowMillis();
    }

    UpdateMailCount();
    // Sorts the new mails and rebuilds the rows through BuildLists.
    currentSort(_currentSort);
    UpdateReceiveAll();
    // A box is empty when its list shows no row: the gift box's coupon and advert rows count.
    const bool noGift = _giftMails.empty() && _giftMailsEvent.empty() && _adMails.empty();
    SetLabelText("Label_NoGift", noGift ? GetText("text_post_008") : std::string());
    SetLabelText("Label_NoPost", _postMails.empty() ? GetText("text_post_007") : std::string());
    SetActive("Button_Ranking", _postMails.empty());
    SetActive("Button_Invite", noGift);
}

// Sorts both boxes first and collects the entries afterwards, because the entries point into the
// mail vectors and sorting would put other mails behind those pointers. Coupons and the advert are
// not sorted and keep their place on top.
void UIPost::BuildLists() {
    SortMails(_giftMails, _currentSort);
    SortMails(_postMails, _currentSort);
    struct Entry {
        const Mail* mail;
        bool advert;
        int64_t since;  // when the message that gave its countdown came
    };
    auto fill = [](UIListBase& list, Velmor::Enum::MailBoxType box, const std::vector<Entry>& entries) {
        list.Clear();
        for (size_t i = 0; i < entries.size(); ++i) {
            auto row = std::make_shared<UIListPostData>();
            row->mailBoxType = box;
            // The row gets its own copy of the mail, so it does not depend on the vectors that the
            // next Fill replaces.
            row->mail = *entries[i].mail;
            row->isAdvertisement = entries[i].advert;
            // The countdown counts from the reply, however often the row is drawn again.
            row->expireAtMillis = entries[i].since + entries[i].mail->remainmills();
            // Slots count from 1, and OnClicked looks rows up by the same number.
            list.AddInfo(static_cast<int>(i) + 1, row);
        }
        list.Refresh(true);
    };
    // The gift box: the coupons, the advert, then the mails; the post box: its mails.
    std::vector<Entry> gift, post;
    for (const Mail& m : _giftMailsEvent) gift.push_back({&m, false, _couponsAtMillis});
    for (const Mail& m : _adMails) gift.push_back({&m, true, _replyAtMillis});
    for (const Mail& m : _giftMails) gift.push_back({&m, false, _replyAtMillis});
    for (const Mail& m : _postMails) post.push_back({&m, false, _replyAtMillis});
    fill(_listViewGift, Velmor::Enum::GIFT_BOX, gift);
    fill(_listViewPost, Velmor::Enum::POST_BOX, post);
}

// Only a tab or a sort the player picks starts the lists over; a taken mail or a reload
// leaves them where the player had scrolled.
void UIPost::ResetScrolls() {
    for (UIListBase* list : {&_listViewGift, &_listViewPost})
        if (auto* scroll = list->GetScrollView()) scroll->ResetPosition();
}

// Counts the chosen tab's mails in the kept reply, so the number follows both a change of tab and
// a mail being taken out.
void UIPost::UpdateMailCount() {
    const int count = _currentTap == 1 ? _enterMailBoxRes.postmails_size() : _enterMailBoxRes.giftmails_size();
    SetLabelText("Label_PostCount", CountText(count, _enterMailBoxRes.maxcount()));
    SetActive("PostWarning", ShowsWarning(count));
}

// Judges the server's mails of the chosen tab. Coupon and advert rows do not light the button,
// since they are not part of the reply's boxes.
void UIPost::UpdateReceiveAll() {
    const auto& box = _currentTap == 1 ? _enterMailBoxRes.postmails() : _enterMailBoxRes.giftmails();
    const bool on = CanReceiveAll(box);
    SetColliderEnabled("Button_ReceiveAll", on);
    const char* look = on ? "gadget_button_blue_normal" : "gadget_button_disabled_normal";
    SetSpriteName("Button_ReceiveAll", look);
    UIBase::SetButtonSprite(GetNode(), "Button_ReceiveAll", look);
    // The label stays white; its rim goes from the button's blue to grey.
    UIBase::SetLabelTint(GetNode(), "Label_ReceiveAll", "ffffff", on ? "258ec0" : "acacac");
}

// ---- rows -------------------------------------------------------------------------------------

void UIPost::StopCountdown(engine::Node* row) {
    auto it = _countdowns.find(row);
    if (it == _countdowns.end()) return;
    StopRoutine(it->second);
    _countdowns.erase(it);
}

// Draws a row for whatever entry it now stands for. Everything shown for one kind has to be hidden
// for the other, because the same node may have shown an advert before and a mail now.
void UIPost::UpdateListItem(engine::Node* obj, UIListBaseInfo& info) {
    auto* data = dynamic_cast<UIListPostData*>(&info);
    if (!obj || !data) return;
    // A reused row first lets go of the last mail's countdown and picture.
    StopCountdown(obj);
    ProfilePicture::Cancel(TextureOf(obj, "UserThumbnail"));
    Show(obj, "ReceiveTextAnimRoot", false);
    Show(obj, "Advertisement", data->isAdvertisement);
    Show(obj, "Post", !data->isAdvertisement);
    if (data->isAdvertisement) {
        UIBase::SetLabelText(obj, "Label_AdTitle", GetText("text_ad_mailbox_1"));
        UIBase::SetLabelText(obj, "Label_AdDesc", GetText("text_ad_mailbox_2"));
        UIBase::SetLabelText(obj, "Label_ButtonAd", GetText("text_ad_common_1"));
        return;
    }
    DrawMail(obj, *data);
    // The routine is kept by row node, so that StopCountdown can end it before the row shows
    // another mail. Two countdowns on one row would write different times into the same label.
    if (CanHostRoutines())
        _countdowns[obj] = StartRoutine(UpdateRemainTime(engine::Ref<engine::Node>(obj), data->expireAtMillis));
}

// The player's own key is answered from the local profile, other keys from the profiles sent with
// the box. A pointer into the reply is good until the next Fill replaces it, so callers use it at
// once. An unknown sender gives null.
const Velmor::Struct::UserProfile* UIPost::SenderProfile(const std::string& userKey) const {
    if (userKey == PlatformManager::instance().userKey()) return UserProfileManager::instance().GetMyProfile();
    for (const auto& p : _enterMailBoxRes.profiles())
        if (p.userkey() == userKey) return &p;
    return nullptr;
}

std::string UIPost::SenderName(const std::string& userKey) const {
    const Velmor::Struct::UserProfile* found = SenderProfile(userKey);
    if (!found) return {};
    // The limiting helper gets a copy, so the profile kept in the reply stays as it was. An
    // unknown sender or a missing name ends as an empty string.
    Velmor::Struct::UserProfile copy = *found;
    return UserProfileUtility::ToLimitedName(&copy, kSenderNameLimit).value_or(std::string());
}

// Chooses between two ways of showing the reward: a sprite from the atlas or a texture of its own.
// Coupons, characters and tree decorations use the texture, and the latter two fall back to the
// sprite when no texture was drawn. A request for hearts shows no item at all.
void UIPost::DrawReward(engine::Node* row, const Velmor::Struct::Reward& reward, Velmor::Enum::MailType m, bool gift) {
    const int t = reward.itemtype();
    const bool coupon = IsCoupon(m);
    const std::string icon = ItemUtil::GetSpriteName(&reward);
    const bool question = icon == "icon_question_small";
    const bool picture = coupon || t == Velmor::Enum::CHARACTER_ITEM || t == Velmor::Enum::HEART_TREE_DECO_ITEM;

    const bool showIcon = m != Velmor::Enum::REQUEST_HP && !coupon && t != Velmor::Enum::CHARACTER_ITEM &&
                          t != Velmor::Enum::HEART_TREE_DECO_ITEM;
    auto showSprite = [&] {
        Show(row, "Sprite_ItemIcon", true);
        UIBase::SetSprite(row, "Sprite_ItemIcon", icon);
        // The count is placed relative to the icon. In the gift box an ordinary item stands at
        // (-258, 11) with its count at (-258, -23); in the post box the icon is at (-192, -15) and
        // the count at (-166, -37). Hearts and unknown items are centred in the gift box because
        // they carry no count.
        engine::Vec3 at = !gift                                      ? engine::Vec3(-192, -15, 0)
                          : (t == Velmor::Enum::HP_ITEM || question) ? engine::Vec3(-258, 0, 0)
                                                                     : engine::Vec3(-258, 11, 0);
        if (engine::Node* n = row->FindDeep("Sprite_ItemIcon", true)) n->SetLocalPosition(at);
        if (engine::Node* n = row->FindDeep("Label_ItemCount", true)) {
            const engine::Vec2 count = gift ? engine::Vec2(0, -kCountBelowIcon) : kPostCountAtCorner;
            n->SetLocalPosition(engine::Vec3(at.x + count.x, at.y + count.y, 0));
        }
    };
    // Hidden first, since a reused row may still show the last mail's icon.
    Show(row, "Sprite_ItemIcon", false);
    if (showIcon) showSprite();
    // The reward's own picture: a coupon's texture, a photo decoration's thumbnail, a friend's
    // costume picture, a tree decoration's thumbnail; a character or a tree decoration shows
    // its icon when the bundles hold no picture of it.
    engine::UITexture* texture = TextureOf(row, "Texture_Char");
    // Records whether a texture really loaded. It decides both whether the picture is shown and
    // whether the sprite has to stand in for it.
    bool drawn = false;
    if (coupon) {
        // Shown only with its picture: a coupon whose picture is missing leaves no empty frame.
        // The picture fills the slot, which stands clear of the sender's frame.
        const engine::UITexture* shown = UIBase::SetUITexture(row, "Texture_Char", CouponTexture(m), false, "");
        drawn = shown && shown->GetTexture();
    } else if (t == Velmor::Enum::PROFILE_PHOTO_DECO_ITEM && texture) {
        drawn = ProfilePicture::Show(texture,
                                     ItemUtil::GetItemId(Velmor::Enum::PROFILE_PHOTO_DECO_ITEM, reward.itemsid()), "");
    } else if (picture && texture) {
        // Only the level-up bottles keep their own size; the rest fill the slot.
        const bool character = t == Velmor::Enum::CHARACTER_ITEM;
        const bool ownSize = character && reward.itemsid() >= kFirstBottleSId && reward.itemsid() <= kLastBottleSId;
        UIBase::SetUITexture(row, "Texture_Char", (character ? kCostumePictures : kTreeDecoPictures) + icon, ownSize,
                             kMissingPicture);
        drawn = texture->GetTexture() != nullptr;
    }
    Show(row, "Texture_Char", (picture || t == Velmor::Enum::PROFILE_PHOTO_DECO_ITEM) && drawn);
    if (picture && !drawn && !coupon) showSprite();

    // Hearts, single objects, unknown items, coupons and requests go without a number.
    const bool hideCount = t == Velmor::Enum::HP_ITEM || t == Velmor::Enum::HEART_TREE_DECO_ITEM ||
                           t == Velmor::Enum::CHARACTER_ITEM || question || coupon || m == Velmor::Enum::REQUEST_HP;
    Show(row, "Label_ItemCount", !hideCount);
    if (!hideCount) UIBase::SetLabelText(row, "Label_ItemCount", std::to_string(reward.itemqty()));
}

// Fills the mail part of a row: the reward, the button text, the description, the sender and the
// title. The time label is left to UpdateRemainTime, which UpdateListItem starts afterwards.
void UIPost::DrawMail(engine::Node* row, const UIListPostData& data) {
    const Mail& mail = data.mail;
    const Velmor::Struct::Reward& reward = mail.reward();
    const int t = reward.itemtype();
    const auto m = mail.mailtype();
    const bool coupon = IsCoupon(m);
    DrawReward(row, reward, m, data.mailBoxType == Velmor::Enum::GIFT_BOX);
    UIBase::SetLabelText(row, "Label_Receive",
                         GetText(m == Velmor::Enum::REQUEST_HP ? "text_post_006" : "text_post_005"));
    std::string desc;
    // Requests and coupons clear the description, so a reused row does not keep the text of its
    // last mail.
    if (m != Velmor::Enum::REQUEST_HP && !coupon) {
        std::string name = ItemUtil::GetItemName(&reward);
        // Character names may hold line breaks, which are removed to keep name and quantity on one
        // line.
        if (t == Velmor::Enum::CHARACTER_ITEM) std::erase(name, '\n');
        desc = name + " " + engine::FormatValue(reward.itemqty(), "x#0");
    }
    UIBase::SetLabelText(row, "Label_Desc", desc);

    // The sender's picture.
    engine::UITexture* thumb = TextureOf(row, "UserThumbnail");
    const Velmor::Struct::UserProfile* sender = SenderProfile(mail.senderuserkey());
    if (sender && thumb)
        ProfilePicture::Show(thumb, *sender);
    else
        Show(row, "UserThumbnail", false);
    // A mail from the team (no sender) shows the mailbox's own mark.
    Show(row, "Sprite_ThumbTeam", mail.senderuserkey().empty());

    // The title: outside text (a sender's name) never reads markup.
    std::string title;
    int lines = 1;
    switch (m) {
        case Velmor::Enum::DIRECT: {
            // The operators write in three languages; a Korean player sees no title.
            auto* user = UserDataManager::instance();
            const std::string language = user ? user->GetLocalization() : std::string();
            // The game's language codes differ from the keys in the mail: JP reads the "ja" text
            // and TW the "zh" text. Any other language passes an empty code, for which
            // GetAdminText returns an empty title.
            title = GetAdminText(mail.params(), language == "EN"   ? "en"
                                                : language == "JP" ? "ja"
                                                : language == "TW" ? "zh"
                                                                   : "");
            break;
        }
        case Velmor::Enum::COMMON_GIFT: title = GetText(mail.titlekey()); break;
        case Velmor::Enum::FRIEND_GIFT:
        case Velmor::Enum::FRIEND_GIFT_RES:
            title = YUUtils::GetTextFormat(mail.titlekey(), SenderName(mail.senderuserkey()));
            break;
        case Velmor::Enum::REQUEST_HP:
        case Velmor::Enum::HP_TIME_PASS_DISCOUNT_COUPON:
        case Velmor::Enum::GACHA_TICKET_DISCOUNT_COUPON:
            title = YUUtils::GetTextFormat(mail.titlekey(), SenderName(mail.senderuserkey()));
            // These titles are longer and may wrap. The limit is set on every draw, so a reused
            // row goes back to one line for the other types.
            lines = 2;
            break;
        default: break;
    }
    if (engine::Node* n = row->FindDeep("Label_Title", true))
        if (auto* label = n->GetComponent<engine::UILabel>()) {
            label->SetSupportEncoding(false);
            label->SetMaxLineCount(lines);
            label->SetText(title);
        }
}

// Keeps one row's time label current until the mail expires. The row is held by reference and
// tested again after each wait, because the node may be gone by then.
engine::Routine UIPost::UpdateRemainTime(engine::Ref<engine::Node> row, int64_t expireAtMillis) {
    if (!row) co_return;
    // The colours of a live mail are set first, since the row may have been greyed by an expired
    // one before.
    UIBase::SetLabelTint(row.Get(), "Label_Receive", GetColorFromString("a0471d"));
    UIBase::SetSprite(row.Get(), "Sprite_Receive", "btn_yellow_small");
    while (row) {
        const int64_t left = expireAtMillis - NowMillis();
        // Expiry is noticed at the next wake-up, so up to a minute late: with 90 seconds left the
        // label is drawn at 90 and 30 seconds, and the row turns grey 30 seconds after the end.
        if (left <= 0) break;
        UIBase::SetLabelText(row.Get(), "Label_Time", RemainText(left));
        co_await engine::Seconds(kCountdownStepSeconds);
    }
    if (!row) co_return;
    // Expired: the button stays, and the server decides.
    UIBase::SetLabelText(row.Get(), "Label_Time", RemainText(0));
    UIBase::SetLabelTint(row.Get(), "Label_Receive", GetColorFromString("acacac"));
    UIBase::SetSprite(row.Get(), "Sprite_Receive", "btn_dim_small");
}

// ---- receipts ---------------------------------------------------------------------------------

void UIPost::ReceiveMail(const Mail& mail, engine::Node* rowNode) {
    // A mail whose receipt is still running is ignored.
    if (std::find(_receiving.begin(), _receiving.end(), mail.mailid()) != _receiving.end()) return;
    engine::Ref<engine::Node> row(rowNode);
    auto* popups = MessagePopupManager::instance();
    auto* user = UserDataManager::instance();
    switch (mail.mailtype()) {
        case Velmor::Enum::GACHA_TICKET_DISCOUNT_COUPON: OpenScreen("UI_GachaTicketPackagePopup"); return;
        case Velmor::Enum::HP_TIME_PASS_DISCOUNT_COUPON: OpenScreen("UI_HPTimePassPackage"); return;
        case Velmor::Enum::REQUEST_HP: {
            std::string name;
            if (auto profile = UserProfileManager::instance().GetGameFriendsProfile(mail.senderuserkey()))
                name = UserProfileUtility::DisplayName(&*profile).value_or(std::string());
            // Copied for the popup's callback, which runs later, when the row and its data may
            // have been rebuilt.
            Mail copy = mail;
            popups->PushMessage(YUUtils::GetTextFormat("text_post_pop_7", name),
                                UIAction(this, [this, copy, row] { SendReceive(copy, row, false); }), UIAction(),
                                GetText("text_result_level_up_3"), GetText("text_friends_gift_1"), false,
                                E_MSG_POPUP_STATE_OKCANCEL);
            return;
        }
        default: break;
    }
    const int type = mail.reward().itemtype();
    // Taken at the moment of the press. Without user data both are false, and hearts go straight
    // to the server.
    const bool heartPass = user && user->GetUsingHeartTimeCoupon();
    const bool heartEvent = user && user->GetUnlimitedHeartEvent();
    switch (type) {
        case Velmor::Enum::GEM_ITEM:
        case Velmor::Enum::PANKORO_MEDAL_ITEM:
        case Velmor::Enum::STAGE_BUFF_ITEM:
        case Velmor::Enum::STAGE_BUFF_TIME_PASS_ITEM:
        case Velmor::Enum::STAGE_GAME_ITEM:
        case Velmor::Enum::BELL_ITEM:
        case Velmor::Enum::DECO_BELL_ITEM:
        case Velmor::Enum::SILVER_BELL_ITEM:
        case Velmor::Enum::HEART_TREE_DECO_ITEM:
        case Velmor::Enum::MINI_CHARACTER_TICKET:
        case Velmor::Enum::MINI_CHARACTER_GOLDEN_TICKET: SendReceive(mail, row, true); return;
        case Velmor::Enum::HP_ITEM:
            // A running heart pass is named before a heart event, and both before full hearts, so
            // the player gets a single reason when several hold.
            if (heartPass) return popups->MessageBox(GetText("text_post_pop_3"));
            if (heartEvent) return popups->MessageBox(GetText("text_event_heart_3"));
            if (user && user->GetHeartCount() >= VXCommon::MAX_HEART_COUNT)
                return popups->MessageBox(GetText("text_post_pop_2"));
            SendReceive(mail, row, true);
            return;
        case Velmor::Enum::HP_TIME_PASS_ITEM: {
            if (heartPass) return popups->MessageBox(GetText("text_post_pop_3"));
            if (heartEvent) return popups->MessageBox(GetText("text_event_heart_3"));
            Mail copy = mail;
            popups->PushMessage(GetText("text_post_pop_4"),
                                UIAction(this, [this, copy, row] { SendReceive(copy, row, false); }), UIAction(),
                                GetText("cm_bt_cancel"), GetText("cm_bt_ok"), false, E_MSG_POPUP_STATE_OKCANCEL);
            return;
        }
        case Velmor::Enum::BADGE_DECO_ITEM:
            // The message explains where the new item is found, and the receipt is sent at once
            // without waiting for it to be closed.
            popups->MessageBox(GetText("badge_change_text_1"));
            SendReceive(mail, row, true);
            return;
        case Velmor::Enum::PROFILE_PHOTO_DECO_ITEM:
            popups->MessageBox(GetText("text_get_profile_1"));
            SendReceive(mail, row, true);
            return;
        case Velmor::Enum::CHARACTER_ITEM:
        case Velmor::Enum::CHARACTER_GACHA_TICKET_ITEM: {
            // The order matters: a running puzzle refuses first, then the lesson is checked, and
            // after that tickets and characters part ways.
            if (InPuzzle()) return popups->MessageBox(GetText("TEXT_INGAME_WARNING_1"));
            if (!GachaLessonDone()) return CheckGachaLesson(mail, row);
            if (type == Velmor::Enum::CHARACTER_GACHA_TICKET_ITEM) {
                // The gacha's ticket popup asks, draws and shows; the used mail then leaves.
                Screens::Request use;
                use.subject = mail.mailid();
                use.item = mail.reward().itemsid();
                engine::Ref<UIPost> self(this);
                const int64_t id = mail.mailid();
                // Called when the ticket popup is done. The mail was used there, so it is taken
                // out here without a receipt request, and the box closes. The id is captured on
                // its own because the mail reference does not outlive this call.
                use.onDone = [self, id] {
                    if (!self) return;
                    self->RefreshRemoveMail(id);
                    self->OnCloseUI();
                };
                if (!Screens::Open(kTicketPopup, use)) engine::Log::Info("mailbox: no ticket popup in this build");
                return;
            }
            // A kind this client does not know is for a newer version.
            if (!user || !user->GetTabelCostumeInfo(kCharacterKindBase + mail.reward().itemsid()))
                return popups->MessageBox(GetText("text_oldversion_2"));
            return SendReceive(mail, row, false);
        }
        default: engine::Log::Error("Dont define item type : {}", type); return;
    }
}

// With no hook installed the lesson counts as done, so receipts are not held up.
bool UIPost::GachaLessonDone() {
    const auto& done = TutorialHooks::Get().isLessonComplete;
    return !done || done(kGachaLesson);
}

// Before the first-draw lesson a friend or a ticket waits: the server is asked whether the
// lesson was done elsewhere; if so the receipt starts again, else the player is led to it.
void UIPost::CheckGachaLesson(const Mail& mail, engine::Ref<engine::Node> row) {
    // The continuation runs after the server's answer, or at once when no update hook is set. It
    // returns to ReceiveMail only if the lesson is done by then, so the two methods cannot call
    // each other endlessly.
    const auto& update = TutorialHooks::Get().updateLessonState;
    engine::Ref<UIPost> self(this);
    auto after = [self, mail, row] {
        if (!self) return;
        if (GachaLessonDone()) return self->ReceiveMail(mail, row.Get());
        if (!MessagePopupManager::Exists()) return;
        MessagePopupManager::instance()->PushMessage(GetText("text_tuto_05_11"),
                                                     {self.Get(),
                                                      [self] {
                                                          // The lesson hook runs before the box closes and may
                                                          // itself change screens, so the reference is tested
                                                          // again afterwards.
                                                          if (const auto& go = TutorialHooks::Get().gotoGachaLesson)
                                                              go();
                                                          if (self) self->OnCloseUI();
                                                      }},
                                                     {}, GetText("text_tuto_05_11_btn"), {}, false,
                                                     E_MSG_POPUP_STATE_OKCANCEL);
    };
    if (update)
        update(kGachaLesson, after);
    else
        after();
}

// Sends the receipt of one mail. The mail is taken by value because the reply handler needs it
// after the caller's row data may be gone. On success the lock and the id in _receiving stay until
// RefreshRemoveMail, which covers the receipt animation as well.
void UIPost::SendReceive(Mail mail, engine::Ref<engine::Node> row, bool animate) {
    const int64_t id = mail.mailid();
    // Taken at the first press: the row cannot send a second receipt while this one runs.
    _receiving.push_back(id);
    Lock(true);
    Velmor::Mail::ReceiveMailReq req;
    req.set_mailid(id);
    engine::Ref<UIPost> self(this);
    Velmor::NetworkManager::Instance().Request<Velmor::Mail::ReceiveMailRes>(
        req,
        engine::Callback<const Velmor::Mail::ReceiveMailRes&>(
            [self, mail, row, animate](const Velmor::Mail::ReceiveMailRes& res) {
                // With the screen gone there is no row to update, but input still has to be given
                // back.
                if (!self) return Lock(false);
                self->AfterReceive(mail, res.reward(), row, animate);
            }),
        Velmor::OnUnanswered([self, id](Velmor::RequestEnd) {
            Lock(false);
            // A refused receipt leaves the mail where it was, to be tried again.
            if (self) std::erase(self->_receiving, id);
        }));
}

// The popup for a character depends on what the server gave, while the row's text names the reward
// written in the mail.
void UIPost::AfterReceive(const Mail& mail, const Velmor::Struct::Reward& given, engine::Ref<engine::Node> row,
                          bool animate) {
    // A friend the server gave is announced by the character screens' popup.
    if (given.itemtype() == Velmor::Enum::CHARACTER_ITEM) {
        Screens::Request shown;
        shown.subject = kCharacterKindBase + given.itemsid();
        Screens::Open(kCharacterReceived, shown);
    }
    // Without an animation, or when the row has gone, the mail leaves at once, which also ends the
    // input lock.
    if (!animate || !row) return RefreshRemoveMail(mail.mailid());
    const bool heart = mail.reward().itemtype() == Velmor::Enum::HP_ITEM;
    std::string text = heart ? GetText("text_post_timer_4")
                             : YUUtils::GetTextFormat("text_post_desc_11", ItemUtil::GetItemName(&mail.reward()),
                                                      mail.reward().itemqty());
    UIBase::SetLabelText(row.Get(), "Label_ReceiveText", text);
    Show(row.Get(), "ReceiveTextAnimRoot", true);
    StartRoutine(RemoveAfterAnimation(mail.mailid()));
}

// Waits until the receipt text has played before the row is removed. The id is passed by value, so
// nothing here depends on the row still being there.
engine::Routine UIPost::RemoveAfterAnimation(int64_t mailId) {
    co_await engine::Seconds(kReceiveAnimSeconds);
    RefreshRemoveMail(mailId);
}

// Ends a receipt: input comes back, the id is free, and the mail leaves the kept reply without
// asking the server again. With 4 gift mails and 3 post mails, taking one gift leaves a total of
// 6.
void UIPost::RefreshRemoveMail(int64_t mailId) {
    Lock(false);
    std::erase(_receiving, mailId);
    // Both boxes are searched, since the caller passes the id alone. Going backwards keeps the
    // indices still to be visited valid after a deletion.
    for (auto* list : {_enterMailBoxRes.mutable_giftmails(), _enterMailBoxRes.mutable_postmails()})
        for (int i = list->size() - 1; i >= 0; --i)
            if (list->Get(i).mailid() == mailId) list->DeleteSubrange(i, 1);
    // The cached count is corrected and its observers are told, so that displays of the total
    // follow without a new push. With no cached count this step is skipped.
    if (auto count = NetworkControl::GetCachedMessage<Velmor::Mail::MailCountSyncPush>()) {
        count->set_totalmailcnt(_enterMailBoxRes.giftmails_size() + _enterMailBoxRes.postmails_size());
        NetworkControl::instance()->DispathObserver(Velmor::Mail::MailCountSyncPush::descriptor()->full_name());
    }
    // Has to come before Fill, which clears the advert list and restores it from the cache.
    KeepAdvert();
    // Fill assigns its argument to _enterMailBoxRes, so it is given a copy rather than a reference
    // to the member it overwrites.
    Velmor::Mail::EnterMailBoxRes kept = _enterMailBoxRes;
    Fill(kept, false);
}

// The advert row survives a redraw and a reload: its push goes back into the cache, where
// SetInfo finds it again (a newer push, once cached, is kept).
void UIPost::KeepAdvert() {
    if (_adMails.empty() || NetworkControl::IsCachedMessage<Velmor::System::AdMailBoxNotiPush>()) return;
    Velmor::System::AdMailBoxNotiPush ad;
    ad.set_adid(_adMails.front().titlekey());
    PushCache::Set(ad);
}

// Takes the box of the open tab. Rows are not removed one by one; after the message is confirmed
// the whole box is asked for again, which also shows the mails the server left in place.
void UIPost::ReceiveAll() {
    Velmor::Mail::ReceiveAllMailReq req;
    req.set_mailboxtype(_currentTap == 1 ? Velmor::Enum::POST_BOX : Velmor::Enum::GIFT_BOX);
    Lock(true);
    engine::Ref<UIPost> self(this);
    Velmor::NetworkManager::Instance().Request<Velmor::Mail::ReceiveAllMailRes>(
        req, engine::Callback<const Velmor::Mail::ReceiveAllMailRes&>([self](const Velmor::Mail::ReceiveAllMailRes&) {
            Lock(false);
            // The rewards are in: the status bar shows every count as it now stands.
            if (auto* user = UserDataManager::instance()) user->MoneySync();
            if (!self) return;
            MessagePopupManager::instance()->MessageBox(GetText("text_post_pop_5"), UIAction(self.Get(), [self] {
                                                            if (self) self->RequestRefresh();
                                                        }));
        }),
        Velmor::OnUnanswered([](Velmor::RequestEnd) { Lock(false); }));
}

// Shows the advert and claims its reward in the callback. Input is locked for the claim, not while
// the advert plays.
void UIPost::OnClickedAdvertisement(const std::string& adId) {
    engine::Ref<UIPost> self(this);
    AdmobManager::instance()->Show(AdmobType::PostBox, [self, adId] {
        Velmor::System::AdMailBoxRewardReq req;
        req.set_adid(adId);
        Lock(true);
        Velmor::NetworkManager::Instance().Request<Velmor::System::AdMailBoxRewardRes>(
            req,
            engine::Callback<const Velmor::System::AdMailBoxRewardRes&>(
                [self](const Velmor::System::AdMailBoxRewardRes& res) {
                    Lock(false);
                    // The next offer is cached before the screen is tested, so it is there for the
                    // next opening even if the box has closed.
                    if (!res.nextadid().empty()) {
                        Velmor::System::AdMailBoxNotiPush next;
                        next.set_adid(res.nextadid());
                        PushCache::Set(next);
                    }
                    if (!self) return;
                    // The watched offer is gone; only the next one, if any, shows.
                    self->_adMails.clear();
                    self->RequestRefresh();
                    // The thanks is the small popup, as at every advert place.
                    MessagePopupManager::instance()->PushMessage(GetText("text_ad_common_popup_1"));
                }),
            Velmor::OnUnanswered([](Velmor::RequestEnd) { Lock(false); }));
    });
}

// ---- buttons ----------------------------------------------------------------------------------

void UIPost::OnClicked(engine::Node* obj, int SlotNum) {
    if (!obj) return;
    UIBase::OnClicked(obj, SlotNum);
    const std::string& name = obj->Name();
    for (int i = 0; i < 2; ++i) {
        if (name == kTabNames[i]) {
            if (i != _currentTap) {
                currentTap(i);
                ResetScrolls();
            }
            return;
        }
        if (name == kSortNames[i]) {
            if (i != _currentSort) {
                currentSort(i);
                ResetScrolls();
            }
            return;
        }
    }
    if (name == "Button_Close") {
        OnCloseUI();
    } else if (name == "Button_ReceiveAll") {
        ReceiveAll();
    } else if (name == "Button_Receive" || name == "Button_Ad") {
        // Both lists number their rows from 1, so the slot alone is ambiguous and the open tab
        // decides which list is meant.
        UIListBase& list = _currentTap == 1 ? _listViewPost : _listViewGift;
        auto* data = dynamic_cast<UIListPostData*>(list.GetInfo(SlotNum));
        if (!data) return;
        // Copied because what follows can rebuild the list that owns the row's data.
        Mail mail = data->mail;
        if (data->isAdvertisement)
            OnClickedAdvertisement(mail.titlekey());
        else if (name == "Button_Receive")
            ReceiveMail(mail, list.GetObj(SlotNum));
    } else if (name == "Button_Invite") {
        // Guests are stopped here; ranking makes the same check.
        if (PlatformManager::instance().IsGuestLogin(true)) return;
        OpenScreen("UI_FriendsInvite");
    } else if (name == "Button_Ranking") {
        if (PlatformManager::instance().IsGuestLogin(true)) return;
        if (InPuzzle()) return MessagePopupManager::instance()->MessageBox(GetText("TEXT_INGAME_WARNING_1"));
        // Set before the screen opens, so that the ranking starts on the stage tab.
        UIRankingList::m_eFriendsListTab = E_FRIENDSLIST_TAB_STAGE;
        OpenScreen("UI_RankingList");
    }
}

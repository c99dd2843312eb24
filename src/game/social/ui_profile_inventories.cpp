/*
 * Runs the two inventories in which the player equips a badge decoration or a profile photo
 * decoration. Each is entered through Enter, which asks the server first and creates the screen
 * only on the reply, then hands it over with SetInfo; InitUI must have run by then, because
 * SetInfo needs the scroll view it finds. The kept reply, _res, is the state behind the cells:
 * they are drawn from it, and taps are resolved against it by list index. An equip changes it only
 * when the server answers, and the answer is also passed to the leaderboard and the profile card
 * if they are open.
 */
#include "game/social/ui_profile_inventories.h"

#include <algorithm>

#include "content/System.pb.h"
#include "engine/core/node.h"
#include "engine/core/reflect.h"
#include "engine/ui/sprite.h"
#include "engine/values/format.h"
#include "game/app/profile_picture.h"
#include "game/app/ui_private_setting_popup.h"
#include "game/app/ui_setting.h"
#include "game/app/vx_common.h"
#include "game/content/item_util.h"
#include "game/content/masters.h"
#include "game/core/sound.h"
#include "game/core/user_data_manager.h"
#include "game/net/network_manager.h"
#include "game/platform/platform_manager.h"
#include "game/platform/user_profile_manager.h"
#include "game/social/social_look.h"
#include "game/social/ui_popup_user_profile.h"
#include "game/social/ui_ranking_list.h"
#include "game/ui/screens.h"
#include "game/ui/ui_button_base.h"
#include "game/ui/ui_manager.h"
#include "game/ui/vx_scroll_view.h"

namespace {

constexpr const char* kEquipSound = "sfx_003-01";
constexpr const char* kSelected = "frm_160_rankingBadgeSetting_select_02";
constexpr const char* kNormal = "frm_160_rankingBadgeSetting_normal";
constexpr const char* kEmpty = "frm_160_rankingBadgeSetting_empty";
// Marks the worn decoration in the photo list; the slot of the own picture uses kSelected, as the
// badge cells do.
constexpr const char* kPhotoSelected = "frm_200_rankingProfile_select_yellow_02";
constexpr const char* kFrameTop = "frm_rankingBadgeSetting_select_top";
constexpr const char* kFrameSelected = "frm_rankingBadgeSetting_select_yellow_top";
constexpr const char* kFramePlain = "frm_ranking_pic";
constexpr float kLockedAlpha = 0.3f;
constexpr int kPhotoItemBase = 80000000;

// Takes the request-in-flight lock, not the normal input lock that opening the profile card uses.
void Lock(bool locked) {
    if (VXCommon* root = VXCommon::Existing()) root->SetPacketInputEnable(!locked);
}

void PlayEquip() { Sound::Play(kEquipSound); }

// A missing root or child is skipped, so cells may lack some of the named parts.
void Show(engine::Node* root, std::string_view name, bool on) {
    if (engine::Node* n = root ? root->FindDeep(name, true) : nullptr) n->SetActive(on);
}

void Clickable(engine::Node* cell, bool on) { UIBase::SetEnableCollider(cell, "Button_Equip", on); }

VXUIScrollView* ScrollOf(UIBase& screen, std::string_view name) {
    engine::Node* node = screen.GetControl(name);
    return node ? node->GetComponent<VXUIScrollView>() : nullptr;
}

// Guards against a badge row that names no guide page; nothing opens then.
void OpenGuide(const std::string& page) {
    if (page.empty()) return;
    Screens::Request guide;
    guide.pages = {page};
    Screens::Open("UI_GuideBook", guide);
}

// Res is the reply type, and Screen must offer a SetInfo taking it. templateName is kept as a bare
// pointer until the reply, so callers have to pass a string that lives that long, such as a
// literal.
template <class Res, class Screen>
void Enter(const google::protobuf::Message& req, const char* templateName) {
    Lock(true);
    Velmor::NetworkManager::Instance().Request<Res>(
        req, engine::Callback<const Res&>([templateName](const Res& res) {
            Lock(false);
            if (!UIManager::Exists()) return;
            // The cast gives null when the created screen is of another type or was not created;
            // it then gets no data.
            auto* screen = dynamic_cast<Screen*>(
                UIManager::instance()->CreateUINow(E_UI_LAYER_POPUP, templateName, E_UI_CREATE_MODE_ADDITIVE, true));
            if (screen) screen->SetInfo(res);
        }),
        Velmor::OnUnanswered([](Velmor::RequestEnd) { Lock(false); }));
}

}  // namespace

void BindSlotButtons(UIBase* screen, engine::Node* cell, int slot) {
    if (!screen || !cell) return;
    // A cell made now takes the screen's click relays once; a recycled one keeps them.
    if (cell->GetComponentsInChildren<UIButtonBase>(true).empty()) screen->RegisterChildren(cell);
    // The slot number is written on every update, because a recycled cell keeps its relays but now
    // stands for another index. OnClicked receives this number and looks the item up with it.
    for (auto* relay : cell->GetComponentsInChildren<UIButtonBase>(true)) {
        relay->Manager = engine::Ref<engine::Node>(screen->GetNode());
        relay->SlotNumber = slot;
    }
}

// ---- badges

void UIBadgeInventory::Describe(engine::Type<UIBadgeInventory>& type) { type.Base<UIBase>(); }
MABREL_COMPONENT(UIBadgeInventory)

void UIBadgeInventory::RequestEnter() {
    // The request carries no fields; the reply alone decides what the screen lists.
    Enter<Velmor::Social::GetBadgeDecoInventoryRes, UIBadgeInventory>(Velmor::Social::GetBadgeDecoInventoryReq(),
                                                                      "UI_BadgeInventory");
}

void UIBadgeInventory::InitUI() {
    UIBase::InitUI();
    SetLabelText("Label_Title", GetText("badge_change_title"));
    // Keeps the local rows by id and notes those to be shown even when not owned. This has to
    // precede SetInfo, which works out the locked badges from that list. Without user data both
    // stay empty, and owned badges are drawn without a row.
    if (auto* user = UserDataManager::instance())
        for (const auto& [id, row] : user->GetBadgeDecoList()) {
            dicBadge[id] = row;
            if (row && row->buildtype == kAlwaysShown) lstAlwaysDisplay.push_back(id);
        }
    _scroll = engine::Ref<VXUIScrollView>(ScrollOf(*this, "BadgeList"));
}

void UIBadgeInventory::SetInfo(const Velmor::Social::GetBadgeDecoInventoryRes& res) {
    _res = res;
    lstLockBadge = LockedOf(lstAlwaysDisplay, {res.badgedecoitemuids().begin(), res.badgedecoitemuids().end()});
    // The extra one is slot 0, the badge without decoration. With 3 owned and 2 locked decorations
    // the count is 3 + 1 + 2 = 6.
    inventoryCount = res.badgedecoitemuids_size() + 1 + static_cast<int>(lstLockBadge.size());
    if (!_scroll) return;
    // Cleared before Init, so that calling SetInfo again does not add to the cells of the former
    // reply.
    _scroll->RemoveAll();
    _scroll->Init(SlotCount(), [this](VXUIListItem* item, int index) { UpdateListItem(item, index); });
}

// Short inventories are padded up to kMinSlots; SlotOf reports the surplus indexes as Empty.
int UIBadgeInventory::SlotCount() const { return std::max(kMinSlots, inventoryCount); }

// Keeps the order of alwaysShown: with {5, 7, 9} shown and {7} owned, the result is {5, 9}.
std::vector<int> UIBadgeInventory::LockedOf(const std::vector<int>& alwaysShown, const std::vector<int>& owned) {
    std::vector<int> locked;
    for (int id : alwaysShown)
        if (std::find(owned.begin(), owned.end(), id) == owned.end()) locked.push_back(id);
    return locked;
}

// Maps a list index to its content: the bare badge, then the locked decorations, then the owned
// ones, then padding. With locked {5, 9} and owned {7}, index 0 is Bare, 1 and 2 are 5 and 9, 3 is
// 7, and 4 onward is Empty. A negative index also ends as Empty, so the lists are not read out of
// range.
UIBadgeInventory::Slot UIBadgeInventory::SlotOf(int index, const std::vector<int>& locked,
                                                const std::vector<int>& owned) {
    const int l = static_cast<int>(locked.size());
    const int n = static_cast<int>(owned.size());
    if (index == 0) return {SlotKind::Bare, 0};
    if (index >= 1 && index <= l) return {SlotKind::Locked, locked[index - 1]};
    if (index - l >= 1 && index - l <= n) return {SlotKind::Owned, owned[index - l - 1]};
    return {SlotKind::Empty, 0};
}

UIBadgeInventory::Slot UIBadgeInventory::SlotAt(int index) const {
    // Worked out anew from _res on each call, for drawing and taps alike, so both agree on what an
    // index holds.
    return SlotOf(index, lstLockBadge, {_res.badgedecoitemuids().begin(), _res.badgedecoitemuids().end()});
}

// Fills one cell for its index. Cells are reused for other indexes, so each part that one kind
// switches on must be switched off or reset for the others.
void UIBadgeInventory::UpdateListItem(VXUIListItem* item, int index) {
    engine::Node* cell = item ? item->GetNode() : nullptr;
    if (!cell) return;
    BindSlotButtons(this, cell, index);
    Slot slot = SlotAt(index);
    const int equipped = _res.equippedbadgedecoitemuid();
    auto* own = UserProfileManager::instance().GetMyProfile();
    // Without an own profile the badge id falls back to 0, and the cell is still drawn.
    const int badgeId = own ? own->badgeid() : 0;
    Show(cell, "Sprite_Lock", slot.kind == SlotKind::Locked);
    Show(cell, "Sprite_LimitedTime", false);
    // Hidden for every kind first; only the case for locked and owned decorations may turn this
    // and the time mark on again.
    Show(cell, "Button_Info", false);
    Show(cell, "Sprite_Badge", slot.kind != SlotKind::Empty);
    // The tint is written for unlocked cells too, as a cell that last showed a locked badge would
    // otherwise stay faded at 0.3.
    SetSpriteTint(cell, "Sprite_Badge", engine::Color(1, 1, 1, slot.kind == SlotKind::Locked ? kLockedAlpha : 1));
    switch (slot.kind) {
        case SlotKind::Bare:
            SetSprite(cell, "Sprite_Badge", SocialLook::BadgeSetSprite(badgeId));
            SetSprite(cell, "Sprite_BG", equipped == 0 ? kSelected : kNormal);
            Show(cell, "Sprite_Equipped", equipped == 0);
            // What is already worn cannot be tapped, which spares a request that would change
            // nothing.
            Clickable(cell, equipped != 0);
            break;
        case SlotKind::Locked:
        case SlotKind::Owned: {
            // Looked up with find, since operator[] would add an empty row for an unknown id.
            // Without a row the badge is still drawn, but has neither time mark nor info button.
            auto found = dicBadge.find(slot.decoId);
            auto row = found == dicBadge.end() ? nullptr : found->second;
            SetSprite(cell, "Sprite_Badge", SocialLook::BadgeSprite(badgeId, slot.decoId));
            // Needs the Owned kind as well as the matching id, so a locked badge is not marked as
            // worn.
            bool on = slot.kind == SlotKind::Owned && slot.decoId == equipped;
            SetSprite(cell, "Sprite_BG", on ? kSelected : kNormal);
            Show(cell, "Sprite_Equipped", on);
            Clickable(cell, slot.kind == SlotKind::Owned && !on);
            Show(cell, "Sprite_LimitedTime", row && row->buildtype == kLimitedTime);
            Show(cell, "Button_Info", slot.kind == SlotKind::Locked && row && row->buildtype == kAlwaysShown);
            break;
        }
        case SlotKind::Empty:
            SetSprite(cell, "Sprite_BG", kEmpty);
            Show(cell, "Sprite_Equipped", false);
            Clickable(cell, false);
            break;
    }
}

void UIBadgeInventory::OnClicked(engine::Node* obj, int SlotNum) {
    if (!obj) return;
    const std::string& name = obj->Name();
    if (name == "Button_Close") {
        OnCloseUI();
    } else if (name == "Button_Equip") {
        Slot slot = SlotAt(SlotNum);
        // Only the bare badge and owned decorations can be put on. Bare carries decoration id 0,
        // so equipping it takes the current decoration off.
        if (slot.kind != SlotKind::Bare && slot.kind != SlotKind::Owned) return;
        // Played at the tap, before the server has agreed.
        PlayEquip();
        RequestEquipBadge(slot.decoId);
    } else if (name == "Button_Info") {
        Slot slot = SlotAt(SlotNum);
        auto found = dicBadge.find(slot.decoId);
        // The id of an empty slot or an unknown badge may have no row; the tap is then ignored.
        if (found != dicBadge.end() && found->second) OpenGuide(found->second->guide_name);
    }
}

void UIBadgeInventory::RequestEquipBadge(int badgeDecoItemUId) {
    Velmor::Social::EquipBadgeDecoReq req;
    req.set_badgedecoitemuid(badgeDecoItemUId);
    Lock(true);
    Velmor::NetworkManager::Instance().Request<Velmor::Social::EquipBadgeDecoRes>(
        req,
        engine::Callback<const Velmor::Social::EquipBadgeDecoRes&>(
            [self = engine::Ref<UIBadgeInventory>(this)](const Velmor::Social::EquipBadgeDecoRes& res) {
                // Comes before the test on self, so input returns even if the screen was closed
                // while the request was out.
                Lock(false);
                if (self) {
                    // The id in the reply counts, not the one asked for. Stored before the list is
                    // updated, because the cells read it from _res.
                    self->_res.set_equippedbadgedecoitemuid(res.badgedecoitemuid());
                    if (self->_scroll) self->_scroll->UpdateItem();
                }
                // Outside the test on self: the leaderboard and the card may still be open after
                // this screen has gone, and each is updated only if it exists.
                if (UIRankingList* list = UIRankingList::instance) list->SetChangeBadge(res.badgedecoitemuid());
                if (UIPopupUserProfile* card = UIPopupUserProfile::instance)
                    card->SetChangeBadge(res.badgedecoitemuid());
            }),
        Velmor::OnUnanswered([](Velmor::RequestEnd) { Lock(false); }));
}

// ---- profile photos

void UIProfileInventory::Describe(engine::Type<UIProfileInventory>& type) { type.Base<UIBase>(); }
MABREL_COMPONENT(UIProfileInventory)

void UIProfileInventory::RequestEnter() {
    Enter<Velmor::Social::GetProfilePhotoDecoInventoryRes, UIProfileInventory>(
        Velmor::Social::GetProfilePhotoDecoInventoryReq(), "UI_ProfileInventory");
}

void UIProfileInventory::InitUI() {
    UIBase::InitUI();
    SetLabelText("Label_Title", GetText("text_profile_title"));
    SetLabelText("Label_ChangeProfile", GetText("1.1.0_endcontent_21"));
    SetLabelText("Label_Desc", GetText("text_profile_main_3"));
    ShowPublic(UISetting::isProfilePublic());
    _scroll = engine::Ref<VXUIScrollView>(ScrollOf(*this, "ProfileList"));
    // The local copy may be older than the server's choice (made on another screen or before
    // the settings were ever opened): the server's word is shown and kept.
    Velmor::NetworkManager::Instance().Request<Velmor::System::GetAllOptionRes>(
        Velmor::System::GetAllOptionReq(),
        Velmor::Response<Velmor::System::GetAllOptionRes>::Dispatch(
            this, [self = engine::Ref<UIProfileInventory>(this)](const Velmor::System::GetAllOptionRes& res) {
                // Stored outside the test on self, so keeping the server's choice does not depend
                // on this screen; only redrawing the switch does.
                UISetting::setProfilePublic(res.isprofilepublic());
                if (self) self->ShowPublic(res.isprofilepublic());
            }));
}

// Changes the picture only. The choice itself lives in UISetting, which is what the next tap
// reads.
void UIProfileInventory::ShowPublic(bool isPublic) {
    SetSpriteName("Sprite_OpenProfile", isPublic ? "btn_setting_on" : "btn_setting_off");
}

void UIProfileInventory::SetInfo(const Velmor::Social::GetProfilePhotoDecoInventoryRes& res) {
    _res = res;
    if (!_scroll) return;
    _scroll->RemoveAll();
    _scroll->Init(SlotCount(), [this](VXUIListItem* item, int index) { UpdateListItem(item, index); });
}

// One more than the owned decorations, for the own picture at index 0; this list has no locked
// entries.
int UIProfileInventory::SlotCount() const { return std::max(kMinSlots, _res.profilephotodecoitemuids_size() + 1); }

// Index 0 is the own picture, 1 up to the owned count are the decorations, and the rest is
// padding. With 2 owned, indexes 1 and 2 read entries 0 and 1, and 3 onward is empty. As in the
// badge list, each branch sets the parts another may have left behind.
void UIProfileInventory::UpdateListItem(VXUIListItem* item, int index) {
    engine::Node* cell = item ? item->GetNode() : nullptr;
    if (!cell) return;
    BindSlotButtons(this, cell, index);
    const int owned = _res.profilephotodecoitemuids_size();
    const int equipped = _res.equippedprofilephotodecoitemuid();
    Show(cell, "Sprite_OvvoProfile", false);
    engine::Node* portrait = cell->FindDeep("Texture_Portrait", true);
    auto* texture = portrait ? portrait->GetComponent<engine::UITexture>() : nullptr;
    if (index == 0) {
        auto* own = UserProfileManager::instance().GetMyProfile();
        // Without an own profile an empty one stands in, so the slot is drawn all the same.
        Velmor::Struct::UserProfile mine = own ? *own : Velmor::Struct::UserProfile();
        Show(cell, "Sprite_PortraitFrame", true);
        SetSprite(cell, "Sprite_PortraitFrame", kFrameTop);
        ProfilePicture::Show(texture, 0, UserProfileUtility::LargeImageUrl(&mine));
        // The own picture's slot looks chosen only while no decoration is worn.
        SetSprite(cell, "Sprite_BG", equipped == 0 ? kSelected : kNormal);
        Show(cell, "Sprite_Equipped", equipped == 0);
        Clickable(cell, equipped != 0);
    } else if (index <= owned) {
        int id = _res.profilephotodecoitemuids(index - 1);
        bool on = id == equipped;
        Show(cell, "Sprite_PortraitFrame", true);
        if (texture) {
            // A reused cell may still be waiting for the picture of its former slot; that is
            // called off first, so that it cannot land on top of the decoration.
            ProfilePicture::Cancel(texture);
            // The icon is looked up by the remainder: 80000012 % 80000000 gives 12, while an id
            // below the base passes unchanged.
            std::string icon = ItemUtil::GetSpriteName(Velmor::Enum::PROFILE_PHOTO_DECO_ITEM, id % kPhotoItemBase);
            auto picture = ProfilePicture::FromContent(std::string(ProfilePicture::kDecoThumbnails) + icon + ".png");
            // With no thumbnail the portrait is hidden, rather than left showing the texture of
            // the cell's last use.
            texture->GetNode()->SetActive(picture != nullptr);
            texture->SetTexture(picture);
        }
        SetSprite(cell, "Sprite_BG", on ? kPhotoSelected : kNormal);
        SetSprite(cell, "Sprite_PortraitFrame", on ? kFrameSelected : kFramePlain);
        Show(cell, "Sprite_Equipped", on);
        Clickable(cell, !on);
    } else {
        // Padding shows no portrait, so a picture still under way for the former slot is dropped
        // here too.
        if (texture) ProfilePicture::Cancel(texture);
        SetSprite(cell, "Sprite_BG", kEmpty);
        Show(cell, "Texture_Portrait", false);
        Show(cell, "Sprite_PortraitFrame", false);
        Show(cell, "Sprite_Equipped", false);
        Clickable(cell, false);
    }
}

void UIProfileInventory::OnClicked(engine::Node* obj, int SlotNum) {
    if (!obj) return;
    const std::string& name = obj->Name();
    if (name == "Button_Close") {
        OnCloseUI();
    } else if (name == "Button_Equip") {
        // The upper bound is inclusive because slot 0 is the own picture: with 3 owned, slot 3 is
        // the last decoration, at entry 2, and slot 4 is padding. Decoration id 0 takes the worn
        // one off.
        if (SlotNum < 0 || SlotNum > _res.profilephotodecoitemuids_size()) return;
        PlayEquip();
        RequestEquipProfile(SlotNum == 0 ? 0 : _res.profilephotodecoitemuids(SlotNum - 1));
    } else if (name == "Button_OpenProfile") {
        // Guests leave here, before any request is sent, so their setting stays as it is.
        if (PlatformManager::instance().IsGuestLogin(true)) return;
        // Asks for the opposite of the stored choice. The switch is not redrawn until the reply
        // confirms it, so an unanswered request leaves it unchanged.
        RequestSetProfilePublic(!UISetting::isProfilePublic());
    }
}

void UIProfileInventory::RequestEquipProfile(int profileDecoId) {
    Velmor::Social::EquipProfilePhotoDecoReq req;
    req.set_profilephotodecoitemuid(profileDecoId);
    Lock(true);
    Velmor::NetworkManager::Instance().Request<Velmor::Social::EquipProfilePhotoDecoRes>(
        req,
        engine::Callback<const Velmor::Social::EquipProfilePhotoDecoRes&>(
            [self = engine::Ref<UIProfileInventory>(this)](const Velmor::Social::EquipProfilePhotoDecoRes& res) {
                Lock(false);
                int id = res.profilephotodecoitemuid();
                if (self) {
                    // Must precede UpdateItem, since the cells compare their ids with this value
                    // to find the worn one.
                    self->_res.set_equippedprofilephotodecoitemuid(id);
                    if (self->_scroll) self->_scroll->UpdateItem();
                }
                if (UIRankingList* list = UIRankingList::instance) list->SetChangeProfile(id);
                // The card gets the id directly, as its ProfileInfo still holds the decoration
                // from when it was opened.
                if (UIPopupUserProfile* card = UIPopupUserProfile::instance) card->SetChangeProfile(id);
            }),
        Velmor::OnUnanswered([](Velmor::RequestEnd) { Lock(false); }));
}

void UIProfileInventory::RequestSetProfilePublic(bool enable) {
    Velmor::System::SetProfilePublicOptionReq req;
    req.set_isprofilepublic(enable);
    Lock(true);
    Velmor::NetworkManager::Instance().Request<Velmor::System::SetProfilePublicOptionRes>(
        req,
        engine::Callback<const Velmor::System::SetProfilePublicOptionRes&>(
            [self = engine::Ref<UIProfileInventory>(this)](const Velmor::System::SetProfilePublicOptionRes& res) {
                Lock(false);
                if (self) self->ShowPublic(res.isprofilepublic());
                // The server's answer is stored even when the screen is gone; otherwise the next
                // tap would start from the old choice.
                UISetting::setProfilePublic(res.isprofilepublic());
                // The popup's flag has the opposite sense, private instead of public, and is set
                // before the popup is created so that it can be read while opening.
                UIPrivateSettingPopup::isPrivate = !res.isprofilepublic();
                if (UIManager::Exists())
                    UIManager::instance()->CreateUINow(E_UI_LAYER_POPUP, "UI_PrivateSettingPopup",
                                                       E_UI_CREATE_MODE_ADDITIVE, true);
            }),
        Velmor::OnUnanswered([](Velmor::RequestEnd) { Lock(false); }));
}

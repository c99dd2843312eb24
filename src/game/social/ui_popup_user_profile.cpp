/*
 * Fetches a player's profile, stores it in the class-wide ProfileInfo and draws the card from that
 * store. Open sends the request, and its reply runs Fill before the card is created, because
 * InitUI leads straight to Draw, which reads ProfileInfo and takes no arguments. The inventories
 * later call SetChangeBadge and SetChangeProfile on the open card, which redraw one picture each
 * with the new decoration id. Taps on the equipped characters and the character book leave through
 * two static hooks that another part of the program has to set.
 */
#include "game/social/ui_popup_user_profile.h"

#include "content/Social.pb.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/reflect.h"
#include "engine/ui/button.h"
#include "engine/ui/layout.h"
#include "engine/ui/sprite.h"
#include "engine/values/format.h"
#include "game/app/profile_picture.h"
#include "game/app/vx_common.h"
#include "game/content/masters.h"
#include "game/content/sqlite_data_manager.h"
#include "game/core/user_data_manager.h"
#include "game/net/network_manager.h"
#include "game/platform/platform_manager.h"
#include "game/social/social_look.h"
#include "game/social/ui_profile_inventories.h"
#include "game/ui/ui_button_base.h"
#include "game/ui/ui_manager.h"
#include "game/ui/yu_utils.h"
#include "game/world/world_control.h"

namespace {

constexpr const char* kTemplate = "UI_PopupUserProfile";
// The character table has two places, 14 apart in y (125 and 139), so that it makes room for the
// title tag when one is shown.
const engine::Vec3 kTableWithTitle(-112, 125, 0);
const engine::Vec3 kTableNoTitle(-112, 139, 0);

// The opener holds the normal lock, the character book's request the request-in-flight one.
void Lock(bool locked) {
    // The flag is inverted on the way: locking disables input. Without a VXCommon both the lock
    // and the unlock do nothing.
    if (VXCommon* root = VXCommon::Existing()) root->SetInputEnable(!locked);
}
void PacketLock(bool locked) {
    if (VXCommon* root = VXCommon::Existing()) root->SetPacketInputEnable(!locked);
}

}  // namespace

void UIPopupUserProfile::Describe(engine::Type<UIPopupUserProfile>& type) { type.Base<UIBase>(); }
MABREL_COMPONENT(UIPopupUserProfile)
void UIPopupGuestBook::Describe(engine::Type<UIPopupGuestBook>& type) { type.Base<UIBase>(); }
MABREL_COMPONENT(UIPopupGuestBook)

// ---- opening

void UIPopupUserProfile::Fill(const OpenArgs& args, const Velmor::Social::GetUserProfileRes& res) {
    // Built in a local and moved into ProfileInfo at the end, so that a field not set here falls
    // back to its default instead of keeping the previous player's value.
    UserProfileInfo info;
    if (args.profile) {
        info.profile = *args.profile;
    } else if (args.userKey == PlatformManager::instance().userKey()) {
        // The sources are tried in a fixed order and exclude each other: for the own key the
        // friends are not searched, even when no own profile is loaded.
        if (auto* mine = UserProfileManager::instance().GetMyProfile()) info.profile = *mine;
    } else if (auto friendProfile = UserProfileManager::instance().GetGameFriendsProfile(args.userKey)) {
        info.profile = *friendProfile;
    }
    // The key must be present whatever the source gave: IsOwnCard, the visit and the character
    // book request all read it from here.
    if (info.profile.userkey().empty()) info.profile.set_userkey(args.userKey);
    info.stageNum = res.stageno();
    info.starQty = res.starqty();
    info.decoCount = res.decocount();
    info.lstOpenTowns.assign(res.isopentowns().begin(), res.isopentowns().end());
    info.lstEquippedCharacter.assign(res.equippedcharitemuids().begin(), res.equippedcharitemuids().end());
    auto* user = UserDataManager::instance();
    // The reply or the opener only says whether there is a gift; its kind comes from the local
    // user's data. With giftFromReply set, noHeartTreeGift is ignored.
    const bool noGift = args.giftFromReply ? !res.hearttreegift() : args.noHeartTreeGift;
    info.heartTreeGiftType = noGift || !user ? Velmor::Enum::NONE_GIFT : user->heartTreeGiftType;
    info.badgeId = res.badgeid();
    info.badgeDecoItemUId = res.badgedecoitemuid();
    info.profileDecoItemUId = res.profilephotodecoid();
    info.titleTagId = res.titletagid();
    ProfileInfo = std::move(info);
}

void UIPopupUserProfile::Open(const OpenArgs& args) {
    // Without a key nothing is sent and the input lock is not taken.
    if (args.userKey.empty()) return;
    Velmor::Social::GetUserProfileReq req;
    req.set_userkey(args.userKey);
    Lock(true);
    Velmor::NetworkManager::Instance().Request<Velmor::Social::GetUserProfileRes>(
        req,
        engine::Callback<const Velmor::Social::GetUserProfileRes&>(
            [args](const Velmor::Social::GetUserProfileRes& res) {
                // Released first, so that the early return below cannot leave the input locked.
                Lock(false);
                Fill(args, res);
                if (!UIManager::Exists()) return;
                UIManager* ui = UIManager::instance();
                if (UIBase* card = ui->CreateUINow(E_UI_LAYER_POPUP, kTemplate, E_UI_CREATE_MODE_ADDITIVE, true))
                    ui->MoveToTop(card);
            }),
        Velmor::OnUnanswered([](Velmor::RequestEnd) { Lock(false); }));
}

// ---- filling

bool UIPopupUserProfile::IsOwnCard() const {
    // Compares keys, not profile contents, so it also holds when Fill found no profile and only
    // set the key.
    return ProfileInfo.profile.userkey() == PlatformManager::instance().userKey();
}

std::string UIPopupUserProfile::GetCharacterGrade(int grade) {
    static const char* const kShelves[] = {"img_friendsInfo_shelf_no", "img_friendsInfo_shelf_c",
                                           "img_friendsInfo_shelf_b", "img_friendsInfo_shelf_a",
                                           "img_friendsInfo_shelf_s"};
    // The grade indexes the table directly: 0 gives the "no" shelf, 1 the "c" shelf and 4 the "s"
    // shelf, while -1 or 5 fall outside the table.
    return grade >= 0 && grade <= 4 ? kShelves[grade] : "";
}

void UIPopupUserProfile::InitUI() {
    UIBase::InitUI();
    SetLabelText("Label_VisitTown", GetText("TEXT_USER_PROFILE_001"));
    SetLabelText("Label_Confirm", GetText("cm_bt_ok"));
    SetLabelText("Label_ShowFriends", GetText("TEXT_USER_PROFILE_002"));
    SetLabelText("Label_ChangeProfile", GetText("text_profile_main_1"));
    SetLabelText("Label_ChangeBadge", GetText("text_profile_main_2"));
    Draw();
}

void UIPopupUserProfile::Draw() {
    UserProfileInfo& info = ProfileInfo;
    // The name helper takes a pointer, so it gets a copy and ProfileInfo stays as the opener left
    // it.
    Velmor::Struct::UserProfile shown = info.profile;
    std::string name = UserProfileUtility::DisplayName(&shown).value_or(std::string());
    SocialLook::SetName(GetNode(), "Label_UserName", SocialLook::CutName(name, kNameLimit));

    SetSpriteName("Sprite_BadgeIcon", SocialLook::BadgeSprite(info.badgeId, info.badgeDecoItemUId));

    const bool titled = SocialLook::ShowTitleTag(GetNode(), info.titleTagId);
    // Depends on the title tag having been handled just above, since its result picks the
    // position.
    if (engine::Node* table = GetControl("CharacterInfoTable"))
        table->SetLocalPosition(titled ? kTableWithTitle : kTableNoTitle);

    SetLabelText("Label_Point", engine::Format("{0:N0}", info.decoCount));
    SetLabelText("Label_Star", engine::Format("{0:N0}", info.starQty));
    SetLabelText("Label_UserStage", YUUtils::GetTextFormat("text_rank_score_stage", info.stageNum));

    // The same path as after an equip, here with the decoration id from the reply.
    SetChangeProfile(info.profileDecoItemUId);
    DrawCharacters();

    // Two gift kinds have an icon, the heart for HP_GIFT and the coin for PANKORO_MEDAL; for other
    // kinds the sprite stays hidden.
    bool gift =
        info.heartTreeGiftType == Velmor::Enum::HP_GIFT || info.heartTreeGiftType == Velmor::Enum::PANKORO_MEDAL;
    SetActive("Sprite_GiveHeart", gift);
    if (gift)
        SetSpriteName("Sprite_GiveHeart",
                      info.heartTreeGiftType == Velmor::Enum::HP_GIFT ? "icon_heart_small" : "icon_coin_small");

    bool own = IsOwnCard();
    SetActive("Button_Confirm", own);
    SetActive("Button_ChangeProfile", own);
    SetActive("Button_ChangeBadge", own);
    SetActive("Button_VisitTown", !own);
    SetActive("Button_ShowFriends", !own);
    // Hidden before its first frame, another player's card never asks for the options.
    SetActive("ProfileSetting", own);
}

// Adds copies to the grid and removes none, so it counts on running once per card; Draw, its one
// caller, is reached only from InitUI.
void UIPopupUserProfile::DrawCharacters() {
    engine::Node* original = GetControl("CharacterGroupOri");
    engine::Node* grid = GetControl("Grid_Character");
    if (!original || !grid) return;
    // The original serves as a template only and stays hidden; each copy is switched on once it is
    // filled.
    original->SetActive(false);
    auto* characters = SQLiteDataManager::instance().GetMasterData<CharacterdataMaster>();
    for (int id : ProfileInfo.lstEquippedCharacter) {
        engine::Node* copy = engine::Instantiate(*original, grid, false);
        if (!copy) continue;
        copy->SetLocalScale(engine::Vec3(1, 1, 1));
        // An id the master data lacks still gets a cell, with the error icon and, through grade 0,
        // the "no" shelf.
        auto row = characters ? characters->Find(id) : nullptr;
        std::string icon = row && !row->spinepath.empty() ? row->spinepath + "_icon" : "icon_version_error";
        SetSprite(copy, "Texture_Char", icon);
        SetSprite(copy, "Sprite_Shelf", GetCharacterGrade(row ? row->rarity : 0));
        // The copy's button reports to this card with the kind as slot; what it copied from
        // the hidden original does not carry the card's handler.
        engine::Ref<UIBase> self(this);
        for (engine::UIButton* button : copy->GetComponentsInChildren<engine::UIButton>(true)) {
            engine::Node* node = button->GetNode();
            auto* relay = node->GetComponent<UIButtonBase>();
            if (!relay) relay = node->AddComponent<UIButtonBase>();
            relay->Manager = engine::Ref<engine::Node>(GetNode());
            // The character id travels as the slot number, which is how OnClicked can hand SlotNum
            // to onCharacterTapped unchanged.
            relay->SlotNumber = id;
            relay->onClicked = [self](engine::Node* obj, int slot) {
                if (self) self->OnClicked(obj, slot);
            };
            relay->Listen(*button);
        }
        copy->SetActive(true);
    }
    // Laid out after the loop, when the copies are in place and active.
    if (auto* layout = grid->GetComponent<engine::UIGrid>()) layout->Reposition();
}

void UIPopupUserProfile::SetChangeBadge(int badgeDecoId) {
    // Pairs the new decoration with the badge id from ProfileInfo, whose own decoration id keeps
    // the value of the last reply.
    SetSpriteName("Sprite_BadgeIcon", SocialLook::BadgeSprite(ProfileInfo.badgeId, badgeDecoId));
}

void UIPopupUserProfile::SetChangeProfile(int profileDecoId) {
    engine::Node* node = GetControl("Texture_Portrait");
    auto* texture = node ? node->GetComponent<engine::UITexture>() : nullptr;
    if (!texture) return;
    Velmor::Struct::UserProfile shown = ProfileInfo.profile;
    // Decoration 0 means the player's own picture, so the address is looked up only in that case.
    std::string url = profileDecoId == 0 ? UserProfileUtility::LargeImageUrl(&shown) : std::string();
    ProfilePicture::Show(texture, profileDecoId, url);
}

// ---- buttons

void UIPopupUserProfile::OnClicked(engine::Node* obj, int SlotNum) {
    if (!obj) return;
    UIBase::OnClicked(obj, SlotNum);
    const std::string& name = obj->Name();
    if (name == "Button_Close" || name == "Button_Confirm") {
        OnCloseUI();
    } else if (name == "Button_VisitTown") {
        // Switched off before the request, so that a second tap cannot ask for the visit again
        // while the card closes.
        SetColliderEnabled("Button_VisitTown", false);
        if (WorldControl* world = WorldControl::instance())
            world->RequestVisitWorld(0, ProfileInfo.profile.userkey(), nullptr);
        OnCloseUI();
    } else if (name == "Button_ShowFriends") {
        RequestShowFriends(obj);
    } else if (name == "Button_ChangeProfile") {
        // The card stays open under the inventory, which is why it can be redrawn when an equip is
        // answered.
        UIProfileInventory::RequestEnter();
    } else if (name == "Button_ChangeBadge") {
        UIBadgeInventory::RequestEnter();
    } else if (name == "Button_Character") {
        // Calling an unset std::function throws, hence the test; without a library hooked in, the
        // tap does nothing.
        if (onCharacterTapped) onCharacterTapped(SlotNum);
    }
}

void UIPopupUserProfile::RequestShowFriends(engine::Node*) {
    Velmor::Social::GetUserCharacterCollectionReq req;
    req.set_userkey(ProfileInfo.profile.userkey());
    PacketLock(true);
    Velmor::NetworkManager::Instance().Request<Velmor::Social::GetUserCharacterCollectionRes>(
        req,
        engine::Callback<const Velmor::Social::GetUserCharacterCollectionRes&>(
            [](const Velmor::Social::GetUserCharacterCollectionRes& res) {
                // The callback captures nothing of the card, so the lock is released and the book
                // delivered even if the card was closed meanwhile.
                PacketLock(false);
                engine::Log::Info("character book of {}: {} owned", res.userkey(), res.curownedcharuids_size());
                // Whether it is the own book is judged by the key in the reply, as ProfileInfo may
                // have been overwritten by another opener since the request.
                if (onCharacterBook) onCharacterBook(res, res.userkey() == PlatformManager::instance().userKey());
            }),
        Velmor::OnUnanswered([](Velmor::RequestEnd) { PacketLock(false); }));
}

/*
 * Registers an opener under the popup's template name, loads the friend's name and rig from the
 * costume table before the popup is created, and answers its buttons. InitUI reads the static
 * strings that SetCharacter leaves, so SetCharacter has to succeed first. The right button leads
 * either to the gacha lesson or to a room request, whose reply starts a screen transition that
 * replaces the mailbox and this popup with the collection. Input stays off during that trip.
 */
#include "game/characters/screens/ui_character_recv_popup.h"

#include "content/Character.pb.h"
#include "engine/core/node.h"
#include "engine/ui/ui_resources.h"
#include "game/app/vx_common.h"
#include "game/characters/screens/ui_character_manage.h"
#include "game/core/sound.h"
#include "game/core/tutorial_hooks.h"
#include "game/core/user_data_manager.h"
#include "game/net/network_manager.h"
#include "game/ui/message_popup_manager.h"
#include "game/ui/screens.h"
#include "game/ui/ui_manager.h"
#include "game/ui/yu_utils.h"

void UICharacterRecvPopup::Describe(engine::Type<UICharacterRecvPopup>& type) { type.Base<UIBase>(); }
MABREL_COMPONENT(UICharacterRecvPopup)

namespace {

constexpr int kGachaLesson = 11;  // E_TUTORIAL_INDEX_START_GACHA
constexpr const char* kMailbox = "UI_Post";
constexpr const char* kStandIn = "icon_friends";

// Does nothing when there is no root, so early exits can call it without a check of their own.
void SetInput(bool on) {
    if (VXCommon* root = VXCommon::Existing()) root->SetInputEnable(on);
}

// The mailbox opens the popup by name with the kind it gave.
const bool registered = [] {
    Screens::Register(UICharacterRecvPopup::kTemplate, [](const Screens::Request& request) {
        // The manager is tested first, so the static strings stay untouched when no popup could be
        // created; an unknown kind creates none either.
        if (!UIManager::Exists() || !UICharacterRecvPopup::SetCharacter(static_cast<int>(request.subject))) return;
        UIManager::instance()->CreateUINow(E_UI_LAYER_POPUP, UICharacterRecvPopup::kTemplate, E_UI_CREATE_MODE_ADDITIVE,
                                           true);
    });
    return true;
}();

}  // namespace

// Neither string is written until the record is found, so a failed call keeps the previous
// friend's values.
bool UICharacterRecvPopup::SetCharacter(int costumeID) {
    auto* user = UserDataManager::instance();
    CharacterRef kind = user ? user->GetTabelCostumeInfo(costumeID) : nullptr;
    if (!kind) return false;
    strCharName = kind->charName;
    strResPath = kind->spinePath;
    return true;
}

void UICharacterRecvPopup::InitUI() {
    UIBase::InitUI();
    (void)registered;
    SetLabelText("Label_Message", YUUtils::GetTextFormat("TEXT_POST_POP_1", GetText(strCharName)));
    SetLabelText("Label_Left", GetText("TEXT_POST_BTN_1"));
    SetLabelText("Label_Right", GetText("TEXT_POST_BTN_2"));
    // The friend's costume picture ("Character_Costume/<rig>_icon", or its language's variant);
    // without one in the bundles the icon of the same name stands in its place, and the
    // stand-in for a rig without an icon either.
    const std::string icon = strResPath.empty() ? std::string() : strResPath + "_icon";
    // An empty rig path keeps the icon name empty instead of a bare "_icon", and skips the atlas
    // lookup.
    const bool hasIcon = !icon.empty() && engine::UIResources::AtlasOfSprite(icon);
    SetCostumePicture(&node(), "Texture_Character", "Sprite_Character", icon, false,
                      hasIcon ? icon : std::string(kStandIn));
}

void UICharacterRecvPopup::OnClicked(engine::Node* obj, int SlotNum) {
    UIBase::OnClicked(obj, SlotNum);
    if (!obj) return;
    const std::string& name = obj->Name();
    if (name == "Close_Button" || name == "Lhs") return OnCloseUI();
    if (name != "Rhs") return;
    const auto& done = TutorialHooks::Get().isLessonComplete;
    // An unset hook counts as a finished lesson, so the player goes straight to the collection.
    if (!done || done(kGachaLesson)) return GoToCollection();
    // Before the first draw the friends' room waits for its lesson: the player is led there.
    if (!MessagePopupManager::Exists()) return;
    engine::Ref<UICharacterRecvPopup> self(this);
    MessagePopupManager::instance()->PushMessage(GetText("text_tuto_05_11"),
                                                 {this,
                                                  [self] {
                                                      // The popup closes after the lesson hook runs, and
                                                      // closes even if no hook is set.
                                                      if (const auto& go = TutorialHooks::Get().gotoGachaLesson) go();
                                                      if (self) self->OnCloseUI();
                                                  }},
                                                 {}, GetText("text_tuto_05_11_btn"), {}, false,
                                                 E_MSG_POPUP_STATE_SMALL);
}

void UICharacterRecvPopup::GoToCollection() {
    // Input goes off before the request is sent, so a second tap cannot send another while the
    // reply is pending.
    SetInput(false);
    using Res = Velmor::Character::EnterCharacterRoomRes;
    engine::Object* owner = VXCommon::Existing() ? static_cast<engine::Object*>(VXCommon::Existing()) : this;
    engine::Ref<UICharacterRecvPopup> self(this);
    Velmor::NetworkManager::Instance().Request<Res>(
        Velmor::Character::EnterCharacterRoomReq(),
        {owner,
         [self](const Res& res) {
             VXCommon* root = VXCommon::Existing();
             if (!root) return SetInput(true);
             // Copied out because the transition callback runs later and must not hold a reference
             // to the reply.
             const int capacity = res.charactermaxinventory();
             root->ExecuteCircleSceneChangeEffect_FadeIn([self, capacity] {
                 // Looked up again, since the root may have gone while the screen was closing.
                 VXCommon* common = VXCommon::Existing();
                 if (!UIManager::Exists() || !common) return SetInput(true);
                 UIManager* ui = UIManager::instance();
                 // The mailbox and this popup go before the collection is created, and either may
                 // already be gone.
                 if (engine::Node* mailbox = ui->GetUIObject(E_UI_LAYER_POPUP, kMailbox))
                     ui->RemoveUI(E_UI_LAYER_POPUP, mailbox, false);
                 if (self) self->OnCloseUI();
                 ui->CreateUINow(E_UI_LAYER_POPUP, UICharacterManage::kTemplate, E_UI_CREATE_MODE_ADDITIVE_TRANSPARENT,
                                 false);
                 UICharacterManage::SetInfo(capacity);
                 // On the successful path input returns only in this last callback, once the
                 // collection has been set up.
                 common->ExecuteCircleSceneChangeEffect_FadeOut([] { SetInput(true); });
             });
         }},
        // A refused room leaves the popup open and gives input back.
        {owner, [](Velmor::RequestEnd) { SetInput(true); }});
}

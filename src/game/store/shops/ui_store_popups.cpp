/*
 * Fills four small store popups and handles their buttons. The bell popup closes itself and asks
 * the server for the current stage, whose answer opens the start popup; the material popup opens a
 * start popup directly from its own OnCloseUI. The gem popup reads its counts once, when it is set
 * up, and the gift box passes its purchase on to a callback. Label texts come from the text table
 * by key.
 */
#include "game/store/shops/ui_store_popups.h"

#include "content/Game.pb.h"
#include "engine/core/node.h"
#include "engine/values/format.h"
#include "game/app/vx_common.h"
#include "game/core/player_changes.h"
#include "game/core/sound.h"
#include "game/core/stage_type.h"
#include "game/core/user_data_manager.h"
#include "game/net/network_manager.h"
#include "game/ui/ui_manager.h"
#include "game/ui/yu_utils.h"

MABREL_COMPONENT(UIPopupEmptyBell)
MABREL_COMPONENT(UINotEnoughMaterialPopup)
MABREL_COMPONENT(UIPurchaseInfoPopup)
MABREL_COMPONENT(UIGiftBoxPurchasePopup)

namespace {
constexpr const char* kGameStart = "ui_gamestart";

// Asks Exists first and gives null when there is no manager, so callers need just a null check.
UIManager* Ui() { return UIManager::Exists() ? UIManager::instance() : nullptr; }
}  // namespace

// ---- bells ---------------------------------------------------------------------------------------------

void UIPopupEmptyBell::Describe(engine::Type<UIPopupEmptyBell>& type) { type.Base<UIBase>(); }

void UIPopupEmptyBell::InitUI() {
    UIBase::InitUI();
    SetLabelText("Label_Title", YUUtils::GetText("text_deco_setting_1"));
    SetLabelText("Label_Message", YUUtils::GetText("text_deco_setting_2"));
    SetLabelText("Label_Play", YUUtils::GetText("text_deco_setting_3"));
}

void UIPopupEmptyBell::OnClicked(engine::Node* obj, int SlotNum) {
    UIBase::OnClicked(obj, SlotNum);
    if (obj->Name() == "Confirm_Button") {
        // The popup closes before the request goes out. ShowGameStartPopup is static and its
        // answer callback captures nothing, so neither needs this object afterwards.
        OnCloseUI();
        ShowGameStartPopup();
    } else if (obj->Name() == "Close_Button") {
        OnCloseUI();
    }
}

void UIPopupEmptyBell::ShowGameStartPopup() {
    // The mode is switched before the request is sent and is not put back when the answer brings
    // no start popup.
    if (VXCommon* root = VXCommon::Existing()) root->setSelectMode(ZELT_StageType::NORMAL_STAGE);
    const UserDataManager* user = UserDataManager::instance();
    if (!user) return;
    Velmor::Game::ReadyMainStageReq req;
    req.set_stageno(user->GetCurStage());
    req.set_entryspot(Velmor::Game::ReadyMainStageReq::WORLD);
    Velmor::NetworkManager::Instance().Request<Velmor::Game::ReadyMainStageRes>(
        req,
        Velmor::Response<Velmor::Game::ReadyMainStageRes>::Dispatch([](const Velmor::Game::ReadyMainStageRes& res) {
            // The answer arrives later, so the manager and the player data are looked up again
            // instead of being carried over from the request.
            UIManager* ui = Ui();
            UserDataManager* player = UserDataManager::instance();
            if (!ui || !player) return;
            // With the main stages cleared there is no stage to start, so this result gets its own
            // popup and leaves the selected stage as it was.
            if (res.result() == Velmor::Game::ReadyMainStageRes::ALL_MAIN_STAGE_CLEAR) {
                ui->CreateUINow(E_UI_LAYER_POPUP, "UI_PopupAllStageComplete", E_UI_CREATE_MODE_ADDITIVE, true, false);
                return;
            }
            // Other results than OK end here silently, with no popup and no change of selection.
            if (res.result() != Velmor::Game::ReadyMainStageRes::OK) return;
            // The stage number is taken from the answer, not from the request. Selection and start
            // time are set before the popup is created, so it finds both in place.
            player->SetSelectStage(res.stageno());
            player->SetGameStartTime();
            Sound::Play("sfx_004");
            ui->CreateUINow(E_UI_LAYER_POPUP, kGameStart, E_UI_CREATE_MODE_ADDITIVE, true, false);
            // Raised after the start popup has been created, so listeners run with it already
            // requested.
            PlayerChanges::Get().mainStagePopupOpened();
        }));
}

// ---- materials -----------------------------------------------------------------------------------------

void UINotEnoughMaterialPopup::Describe(engine::Type<UINotEnoughMaterialPopup>& type) { type.Base<UIBase>(); }

void UINotEnoughMaterialPopup::InitUI() {
    UIBase::InitUI();
    SetLabelText("Label_Message", YUUtils::GetText("TEXT_BUILDING_SETTING_1"));
    SetLabelText("Label_sub", YUUtils::GetText("TEXT_BUILDING_SETTING_2"));
}

void UINotEnoughMaterialPopup::OnClicked(engine::Node* obj, int SlotNum) {
    UIBase::OnClicked(obj, SlotNum);
    UIManager* ui = Ui();
    if (obj->Name() == "Confirm_Button") {
        // The standing start popup has to go before OnCloseUI, which creates another under the
        // same name; removing it afterwards would hit the fresh one.
        if (ui && ui->GetUIBase(E_UI_LAYER_POPUP, kGameStart)) ui->RemoveUI(E_UI_LAYER_POPUP, kGameStart);
        OnCloseUI();
    } else if (obj->Name() == "Close_Button") {
        OnCloseUI();
    }
}

// The replacement popup is created here and not in OnClicked, so closing by another route that
// calls this override brings it too. The base close comes last.
void UINotEnoughMaterialPopup::OnCloseUI() {
    // Either way a fresh start popup of the current stage follows.
    if (UserDataManager* user = UserDataManager::instance()) user->SetSelectStage(user->GetCurStage());
    if (UIManager* ui = Ui()) ui->CreateUINow(E_UI_LAYER_POPUP, kGameStart, E_UI_CREATE_MODE_ADDITIVE, false, false);
    UIBase::OnCloseUI();
}

// ---- paid and free gems ----------------------------------------------------------------------------------

void UIPurchaseInfoPopup::Describe(engine::Type<UIPurchaseInfoPopup>& type) { type.Base<UIBase>(); }

void UIPurchaseInfoPopup::InitUI() {
    UIBase::InitUI();
    SetLabelText("Label_Title", YUUtils::GetText("text_setting_43"));
    SetLabelText("Label_Paid_Title", YUUtils::GetText("text_setting_44"));
    SetLabelText("Label_Free_Title", YUUtils::GetText("text_setting_45"));
    SetLabelText("Button_Label_Confirm", YUUtils::GetText("cm_bt_ok"));
    SetLabelText("Label_Gem", YUUtils::GetText("text_item_gem"));
    // Without player data both counts show 0 and the popup still opens.
    const UserDataManager* user = UserDataManager::instance();
    SetLabelText("Label_Paid_Count", engine::Format("{0:n0}", user ? user->GetPaidGemCount() : 0));
    SetLabelText("Label_Free_Count", engine::Format("{0:n0}", user ? user->GetFreeGemCount() : 0));
}

void UIPurchaseInfoPopup::OnClicked(engine::Node* obj, int SlotNum) {
    UIBase::OnClicked(obj, SlotNum);
    if (obj->Name() == "Button_Confirm") OnCloseUI();
}

// ---- gift boxes ------------------------------------------------------------------------------------------

void UIGiftBoxPurchasePopup::Describe(engine::Type<UIGiftBoxPurchasePopup>& type) { type.Base<UIBase>(); }

void UIGiftBoxPurchasePopup::InitUI() {
    UIBase::InitUI();
    SetLabelText("Label_Confirm", YUUtils::GetText("text_chest_popup_reward"));
}

void UIGiftBoxPurchasePopup::SetBoxSpriteName(const std::string& sprite) { SetSpriteName("Sprite_Box", sprite); }
void UIGiftBoxPurchasePopup::SetTitle(const std::string& title) { SetLabelText("Label_Title", title); }
void UIGiftBoxPurchasePopup::SetDesc(const std::string& desc) { SetLabelText("Label_Message", desc); }

void UIGiftBoxPurchasePopup::OnClicked(engine::Node* obj, int SlotNum) {
    UIBase::OnClicked(obj, SlotNum);
    if (obj->Name() == "Close_Button") return OnCloseUI();
    // The callback is optional: calling an empty std::function would throw, so a box without one
    // ignores the button.
    if (obj->Name() == "Confirm_Button" && onClickPurchase) onClickPurchase();
}

#include "game/lobby/ui_main_menu.h"

#include "content/Game.pb.h"
#include "game/core/user_data_manager.h"
#include "game/core/yu_utils.h"
#include "game/net/network_manager.h"
#include "game/screens/stage/stage_types.h"
#include "game/screens/stage/ui_game_start.h"
#include "game/screens/stage/ui_star_map_popup.h"
#include "game/ui/ui_hooks.h"
#include "game/ui/ui_manager.h"

void UIMainMenu::Describe(engine::Type<UIMainMenu>& type) { type.Base<UIBase>(); }

void UIMainMenu::InitUI() {
    UIBase::InitUI();
    RefreshUI();
    SetState(E_MAIN_UI_STATE_IDLE);
}

void UIMainMenu::RefreshUI() {
    auto* user = UserDataManager::instance();
    SetLabelText("Label_Level", std::to_string(user ? user->GetCurStage() : 0));
    SetLabelText("Label_GameStart", YUUtils::GetText("text_lobby_play"));
    SetLabelText("Label_StarMap", YUUtils::GetText("text_lobby_starmap"));
}

void UIMainMenu::SetState(E_MAIN_UI_STATE state) {
    if (state == _uiState) return;
    E_MAIN_UI_STATE old = _uiState;
    _uiState = state;
    // TODO(lobby): the anchor-offset tweens of the groups slide them; until the toolkit's
    // tweens land, the groups show and hide at once.
    bool shown = state == E_MAIN_UI_STATE_SHOW || state == E_MAIN_UI_STATE_IDLE;
    SetActive("Bottom", shown);
    SetActive("Left", shown);
    auto& sound = UIHooks::Get().playEffSound;
    if (sound && old == E_MAIN_UI_STATE_MYTOWN && state == E_MAIN_UI_STATE_SHOW) sound("sfx_010");
    if (sound && state == E_MAIN_UI_STATE_MYTOWN) sound("sfx_011");
}

void UIMainMenu::OnClicked(engine::Node* obj, int SlotNum) {
    UIBase::OnClicked(obj, SlotNum);
    if (_uiState == E_MAIN_UI_STATE_HIDE) return;
    const std::string& name = obj->Name();
    if (name == "Button_GameStart") {
        if (auto& sound = UIHooks::Get().playEffSound) sound("sfx_003");
        OnClickedGameStart();
    } else if (name == "Button_StarMap") {
        OnClickedStarMap();
    }
}

void UIMainMenu::OnClickedGameStart() {
    if (_readyInFlight) return;
    auto* user = UserDataManager::instance();
    if (!user) return;
    StageFlow::SetSelectMode(ZELT_StageType::NORMAL_STAGE);
    _readyInFlight = true;
    StageFlow::RequestReadyMain(user->GetCurStage(), Velmor::Game::ReadyMainStageReq::WORLD,
                                {this, [this](int) { _readyInFlight = false; }});
}

void UIMainMenu::OnClickedStarMap() {
    if (UIStarMapPopup::instance) return;
    UIManager::instance()->CreateUINow(E_UI_LAYER_POPUP, "UI_StarMapPopup", E_UI_CREATE_MODE_ADDITIVE_TRANSPARENT,
                                       false);
}

MABREL_COMPONENT(UIMainMenu)

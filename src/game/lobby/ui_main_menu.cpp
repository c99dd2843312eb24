#include "game/lobby/ui_main_menu.h"

#include "content/Game.pb.h"
#include "game/core/user_data_manager.h"
#include "game/core/yu_utils.h"
#include "game/net/network_manager.h"
#include "game/screens/stage/stage_types.h"
#include "game/screens/stage/ui_game_start.h"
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
    }
}

void UIMainMenu::OnClickedGameStart() {
    if (_readyInFlight) return;
    auto* user = UserDataManager::instance();
    if (!user) return;
    StageSession::selectMode = ZELT_StageType::NORMAL_STAGE;
    if (UIGameStart::instance) UIGameStart::instance->OnCloseUI();
    _readyInFlight = true;
    Velmor::Game::ReadyMainStageReq req;
    req.set_stageno(user->GetCurStage());
    req.set_entryspot(Velmor::Game::ReadyMainStageReq::WORLD);
    Velmor::NetworkManager::Instance().Request<Velmor::Game::ReadyMainStageRes>(
        req, {this, [this](const Velmor::Game::ReadyMainStageRes& res) { OnReady(res); }},
        {this, [this](Velmor::RequestEnd) { _readyInFlight = false; }});
}

void UIMainMenu::OnReady(const Velmor::Game::ReadyMainStageRes& res) {
    _readyInFlight = false;
    auto* manager = UIManager::instance();
    if (res.result() == Velmor::Game::ReadyMainStageRes::ALL_MAIN_STAGE_CLEAR) {
        manager->CreateUINow(E_UI_LAYER_POPUP, "UI_PopupAllStageComplete", E_UI_CREATE_MODE_ADDITIVE);
        return;
    }
    if (res.result() != Velmor::Game::ReadyMainStageRes::OK) return;
    if (auto* user = UserDataManager::instance()) user->SetSelectStage(res.stageno());
    if (auto& sound = UIHooks::Get().playEffSound) sound("sfx_004");
    manager->CreateUINow(E_UI_LAYER_POPUP, "ui_gamestart", E_UI_CREATE_MODE_ADDITIVE);
}

MABREL_COMPONENT(UIMainMenu)

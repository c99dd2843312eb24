#include "game/screens/stage/ui_game_pause.h"

#include "content/Game.pb.h"
#include "engine/ui/button.h"
#include "game/app/vx_common.h"
#include "game/core/game_data_manager.h"
#include "game/core/game_option_manager.h"
#include "game/core/user_data_manager.h"
#include "game/core/yu_utils.h"
#include "game/net/network_manager.h"
#include "game/puzzle/game_control.h"
#include "game/puzzle/game_ui_control.h"
#include "game/screens/stage/stage_types.h"
#include "game/screens/stage/ui_game_start.h"
#include "game/screens/stage/ui_game_start_component.h"
#include "game/screens/stage/ui_happiness_box.h"
#include "game/ui/message_popup_manager.h"

void UIGamePause::Describe(engine::Type<UIGamePause>& type) {
    type.Base<UIBase>()
        .Method("OnContinueButtonClicked", &UIGamePause::OnContinueButtonClicked)
        .Method("OnRestartButtonClicked", &UIGamePause::OnRestartButtonClicked)
        .Method("OnGotoLobbyButtonClicked", &UIGamePause::OnGotoLobbyButtonClicked);
}

void UIGamePause::InitUI() {
    UIBase::InitUI();
    // The pause button locked input to open this screen.
    StageFlow::SetInputEnable(true);
    SetLabelText("Label_Title", YUUtils::GetText("text_pause_title"));
    SetLabelText("Label_Continue", YUUtils::GetText("TEXT_GAME_PAUSE_1"));
    SetLabelText("Label_Restart", YUUtils::GetText("TEXT_GAME_PAUSE_2"));
    SetLabelText("Label_GotoLobby", YUUtils::GetText("TEXT_GAME_PAUSE_3"));
    SetLabelText("Label_BGM", YUUtils::GetText("TEXT_SETTING_1"));
    SetLabelText("Label_EffectSound", YUUtils::GetText("TEXT_SETTING_2"));
    SetLabelText("Label_Caution", YUUtils::GetText("TEXT_POPUP_MOVEADD_3"));
    auto* options = VXCommon::instance()->gameOptionManager.get();
    auto setToggle = [this](const char* name, bool on) {
        if (engine::Node* n = GetControl(name))
            if (auto* t = n->GetComponent<engine::UIToggle>()) t->Set(on, false);
    };
    setToggle("Toggle_BGM", !options || options->GetOption(E_GAMEOPTION_BGM_SOUND) > 0);
    setToggle("Toggle_EffSnd", !options || options->GetOption(E_GAMEOPTION_EFFECT_SOUND) > 0);
    // The tower has no restart: one end message reports the floor reached.
    bool tower = StageFlow::SelectMode() == ZELT_StageType::KOBTOWER_STAGE;
    SetActive("Button_Restart", !tower);
    StageFlow::PlaceEventAlert(GetNode(), engine::Vec3(252, 0, 0), false);
    // The happiness counter stands over the dimming at its place on the board's screen.
    if (game::puzzle::GameControl::instance)
        UIHappinessBox::Create(GetNode(), UIHappinessBox::counterPosition ? UIHappinessBox::counterPosition()
                                                                          : engine::Vec3(-394, -170, 0));
}

void UIGamePause::OnClicked(engine::Node* obj, int SlotNum) {
    UIBase::OnClicked(obj, SlotNum);
    const std::string& name = obj->Name();
    auto* options = VXCommon::instance()->gameOptionManager.get();
    // TODO(game/app): the sound manager's music and effect volumes follow the options.
    if (name == "Toggle_BGM" && options) options->SetOption(E_GAMEOPTION_BGM_SOUND, SlotNum);
    if (name == "Toggle_EffSnd" && options) options->SetOption(E_GAMEOPTION_EFFECT_SOUND, SlotNum);
}

void UIGamePause::OnContinueButtonClicked() {
    if (_ending) return;
    UIHappinessBox::ClearFrom(GetNode());
    OnCloseUI();
}

void UIGamePause::AbortStage(bool retry, std::function<void(bool)> done) {
    auto shared = std::make_shared<std::function<void(bool)>>(std::move(done));
    auto* control = game::puzzle::GameControl::instance;
    if (control && game::puzzle::GameUIControl::instance) {
        control->RequestAbortStage(retry, [shared] { (*shared)(true); });
        // The puzzle's request reports no failure; the queue's error popup answers it, and the
        // screen lets the player choose again once the queue is empty.
        return;
    }
    auto* user = UserDataManager::instance();
    Velmor::Game::ExitMainStageReq req;
    req.set_stageno(user ? user->GetSelectStage() : 0);
    req.set_stageuid(StageFlow::Data().StageUniqueID);
    req.set_isretry(retry);
    Velmor::NetworkManager::Instance().Request<Velmor::Game::ExitMainStageRes>(
        req, {this, [shared](const Velmor::Game::ExitMainStageRes&) { (*shared)(true); }},
        {this, [shared](Velmor::RequestEnd) { (*shared)(false); }});
}

void UIGamePause::OnRestartButtonClicked() {
    if (_ending) return;
    _ending = true;
    StageFlow::SetInputEnable(false);
    AbortStage(true, [this](bool ended) {
        StageFlow::SetInputEnable(true);
        if (!ended) {
            _ending = false;
            return;
        }
        RestartGame();
    });
}

void UIGamePause::RestartGame() {
    auto mode = StageFlow::SelectMode();
    if (StageFlow::IsEventStage(mode)) {
        // The family's own ready; a refused or lost answer offers the town, as below.
        auto* user = UserDataManager::instance();
        int stage = user ? user->GetSelectStage() : 0;
        if (mode == ZELT_StageType::BINGO_STAGE) stage -= (UIGameStartEventBingo::bingoSetNum - 1) * 25;
        StageFlow::RequestReadyEvent(mode, stage, {this, [this](int result) {
                                                       if (result != 0) StageFlow::ShowLeadQuestMessage();
                                                       OnCloseUINow();
                                                   }});
        return;
    }
    if (mode != ZELT_StageType::NORMAL_STAGE && mode != ZELT_StageType::STAR_STAGE) {
        StageFlow::GotoLobby();
        return;
    }
    auto* user = UserDataManager::instance();
    // The attempt has ended on the server: the pause screen closes whatever the answer, and
    // a refused restart offers the town (no play goes on under the ended play id).
    StageFlow::RequestReadyMain(user ? user->GetSelectStage() : 0, Velmor::Game::ReadyMainStageReq::PAUSE_RETRY,
                                {this, [this](int result) {
                                     if (result == StageFlow::kUnanswered) StageFlow::ShowLeadQuestMessage();
                                     OnCloseUINow();
                                 }});
}

void UIGamePause::OnGotoLobbyButtonClicked() {
    if (_ending) return;
    auto* control = game::puzzle::GameControl::instance;
    if (StageFlow::SelectMode() == ZELT_StageType::KOBTOWER_STAGE && control && game::puzzle::GameUIControl::instance) {
        // Leaving the tower ends the run: its one end message reports the floor before this one.
        MessagePopupManager::instance()->MessageBox(YUUtils::GetText("pankoro_tower_text_4"),
                                                    UIAction(this,
                                                             [this] {
                                                                 if (_ending) return;
                                                                 _ending = true;
                                                                 if (auto* c = game::puzzle::GameControl::instance)
                                                                     c->RequestClearPankoroTowerEventStage(true);
                                                                 OnCloseUINow();
                                                             }),
                                                    UIAction([] {}));
        return;
    }
    _ending = true;
    StageFlow::SetInputEnable(false);
    AbortStage(false, [this](bool ended) {
        StageFlow::SetInputEnable(true);
        if (!ended) {
            _ending = false;
            return;
        }
        StageFlow::GotoLobby();
    });
}

MABREL_COMPONENT(UIGamePause)

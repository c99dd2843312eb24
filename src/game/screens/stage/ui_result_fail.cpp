#include "game/screens/stage/ui_result_fail.h"

#include "content/Game.pb.h"
#include "engine/values/format.h"
#include "game/core/user_data_manager.h"
#include "game/core/yu_utils.h"
#include "game/screens/stage/stage_types.h"
#include "game/screens/stage/ui_game_start_component.h"
#include "game/ui/ui_hooks.h"
#include "game/ui/ui_manager.h"

void UIResultFail::Describe(engine::Type<UIResultFail>& type) { type.Base<UIBase>(); }

UIResultFail* UIResultFail::Open(int preStars, int medals) {
    UIBase* ui = UIManager::instance()->CreateUINow(E_UI_LAYER_MAIN, "UI_ResultFail", E_UI_CREATE_MODE_ADDITIVE);
    auto* screen = dynamic_cast<UIResultFail*>(ui);
    if (screen) screen->SetInfo(preStars, medals);
    return screen;
}

void UIResultFail::InitUI() {
    UIBase::InitUI();
    SetLabelText("Label_Title", YUUtils::GetText("text_result_fail_title"));
    SetLabelText("Label_Message", YUUtils::GetText("text_result_fail_message"));
    SetLabelText("Label_Retry", YUUtils::GetText("text_result_retry"));
    SetLabelText("Label_Home", YUUtils::GetText("text_result_home"));
    if (auto& play = UIHooks::Get().playEffSound) play("sfx_fail_01");
}

void UIResultFail::SetInfo(int preStars, int medals) {
    auto* user = UserDataManager::instance();
    int stage = user ? user->GetSelectStage() : 0;
    // A continuous-clear bonus stage is played from file n + 4 and shown as bonus n; the flag
    // outlives its event, so it counts only on that event's stages.
    if (StageFlow::SelectMode() == ZELT_StageType::CONTINUOUSCLEAR_STAGE &&
        UIGameStartStageContinuousClearEvent::bBonusStage)
        SetLabelText("Label_Level",
                     YUUtils::GetTextFormat("common_bonusstage_1",
                                            stage - UIGameStartStageContinuousClearEvent::kBonusFileOffset));
    else
        SetLabelText("Label_Level", YUUtils::GetTextFormat("text_gamestart_stage", stage));
    for (int i = 0; i < 3; ++i)
        if (engine::Node* star = GetControl("Star_0" + std::to_string(i + 1)))
            if (engine::Node* lit = star->FindDeep("Sprite_Star")) lit->SetActive(i < preStars);
    SetActive("Reward_1", medals > 0);
    SetLabelText("Label_Reward1", engine::Format("{0:n0}", medals));
}

void UIResultFail::OnClicked(engine::Node* obj, int SlotNum) {
    UIBase::OnClicked(obj, SlotNum);
    const std::string& name = obj->Name();
    if (name == "Button_Home_Wide" || name == "Button_Close") OnHome();
    if (name == "Button_Retry") OnRetry();
}

void UIResultFail::OnHome() {
    if (_leaving) return;
    _leaving = true;
    StageFlow::GotoLobby();
}

void UIResultFail::OnRetry() {
    if (_leaving || _retrying) return;
    _retrying = true;
    auto* user = UserDataManager::instance();
    auto mode = StageFlow::SelectMode();
    if (mode == ZELT_StageType::CONTINUOUSCLEAR_STAGE) {
        // The ladder's start screen again (its ready names no stage).
        StageFlow::RequestReadyEvent(mode, 0, {this, [this](int result) {
                                                   _retrying = false;
                                                   if (result != StageFlow::kUnanswered) OnCloseUINow();
                                               }});
        return;
    }
    if (StageFlow::IsEventStage(mode)) {
        // The family's own ready; a bingo tile is asked by its number on the board.
        int stage = user ? user->GetSelectStage() : 0;
        if (mode == ZELT_StageType::BINGO_STAGE) stage -= (UIGameStartEventBingo::bingoSetNum - 1) * 25;
        StageFlow::RequestReadyEvent(mode, stage, {this, [this](int result) {
                                                       _retrying = false;
                                                       if (result == 0) OnCloseUINow();
                                                   }});
        return;
    }
    // On OK the start popup stands over the board and this screen gives way to it.
    StageFlow::RequestReadyMain(user ? user->GetSelectStage() : 0, Velmor::Game::ReadyMainStageReq::FAIL_STAGE,
                                {this, [this](int result) {
                                     _retrying = false;
                                     if (result == Velmor::Game::ReadyMainStageRes::OK) OnCloseUINow();
                                 }});
}

MABREL_COMPONENT(UIResultFail)

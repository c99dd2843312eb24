// The stage end's screens: what the turn controller's stage-end hooks open and fill above
// the board (the clear and fail screens of every mode, the common root's locks and flags).

#include <memory>

#include "content/Game.pb.h"
#include "engine/core/log.h"
#include "game/app/vx_common.h"
#include "game/core/game_data_manager.h"
#include "game/core/user_data_manager.h"
#include "game/events/event_stage_state.h"
#include "game/puzzle/board/game_ui_control.h"
#include "game/puzzle/turn/game_control.h"
#include "game/puzzle_scene/puzzle_scene.h"
#include "game/screens/stage/stage_types.h"
#include "game/screens/stage/ui_game_start_component.h"
#include "game/screens/stage/ui_popup_moves_add.h"
#include "game/screens/stage/ui_result_clear.h"
#include "game/screens/stage/ui_result_clear_continuous.h"
#include "game/screens/stage/ui_result_clear_event_stage.h"
#include "game/screens/stage/ui_result_clear_reward_list.h"
#include "game/screens/stage/ui_result_fail.h"
#include "game/ui/message_popup_manager.h"
#include "game/ui/ui_manager.h"
#include "game/ui/yu_utils.h"

namespace game::puzzle_scene {

namespace {

using Fill = puzzle::GameControl::ResultFill;

// Opens the named screen over the board without closing what is already there. The manager is used
// unchecked here, so a caller must first make sure that it exists, as OpenEventClear does at its
// top.
UIBase* OpenResult(const std::string& name) {
    return UIManager::instance()->CreateUINow(E_UI_LAYER_MAIN, name, E_UI_CREATE_MODE_ADDITIVE_TRANSPARENT);
}

// Opens an event clear's screen and fills it as its row says; false when it did not open.
bool OpenEventClear(const puzzle::GameControl::EventClearResult& r) {
    if (!UIManager::instance()) return false;
    // A fill with no case here opens nothing and falls through to the final false.
    switch (r.fill) {
        case Fill::MainClear:
            // The optional reward goes over as a pointer into `r`, or null when the row has none.
            return UIResultClear::OpenEvent(r.stageNo, r.count, r.medals, r.skillBonusMedals,
                                            r.reward ? &*r.reward : nullptr) != nullptr;
        case Fill::ContinuousClear: {
            // The cast gives null both when nothing opened and when the opened screen is of
            // another type, so one test covers both and the result counts as not shown.
            auto* screen = dynamic_cast<UIResultClearStageContinuousClearEvent*>(OpenResult(r.screen));
            if (screen) screen->SetEventRewardInfo(r.stageNo, r.rewards, r.medals, r.skillBonusMedals, r.bonusStage);
            return screen != nullptr;
        }
        case Fill::RewardList: {
            auto* screen = dynamic_cast<UIResultClearRewardList*>(OpenResult(r.screen));
            if (screen)
                screen->SetEventRewardInfo(r.stageNo, r.count, r.rewards, r.medals, r.skillBonusMedals, r.lastStage);
            return screen != nullptr;
        }
        // These three fills share one screen class and differ only in which setter fills it.
        case Fill::EndContents:
        case Fill::EventReward:
        case Fill::EventRewardRecord: {
            auto* screen = dynamic_cast<UIResultClearEventStage*>(OpenResult(r.screen));
            if (!screen) return false;
            // EventRewardRecord passes the reward itself, an empty one when the row has none,
            // while plain EventReward passes the count instead.
            if (r.fill == Fill::EndContents)
                screen->SetEndContentsInfo(r.count, r.medals, r.skillBonusMedals);
            else if (r.fill == Fill::EventRewardRecord)
                screen->SetEventRewardInfo(r.stageNo, r.reward.value_or(Velmor::Struct::Reward{}), r.medals,
                                           r.skillBonusMedals);
            else
                screen->SetEventRewardInfo(r.stageNo, r.count, r.medals, r.skillBonusMedals);
            return true;
        }
    }
    return false;
}

}  // namespace

// Fills the hooks in place on `control.screens`. The lambdas keep no reference to `control`, only
// the shared callback, so what `onResult` captures must stay valid for as long as the hooks can
// run.
void WireStageEndScreens(puzzle::GameControl& control, std::function<void(bool)> onResult) {
    auto& screens = control.screens;
    // The clear, event clear and fail hooks each hold a copy of `report`; the shared pointer lets
    // them all call the same callback object.
    auto shown = std::make_shared<std::function<void(bool)>>(std::move(onResult));
    // An empty `onResult` is allowed. The flag is handed back so that showEventClear can also
    // return it to its caller.
    auto report = [shown](bool open) {
        if (*shown) (*shown)(open);
        return open;
    };
    screens.freezeStatus = [] {
        if (auto* user = UserDataManager::instance()) user->SetGNBDisplayUpdate(false);
    };
    screens.setPacketInputEnable = [](bool on) { StageFlow::SetPacketInputEnable(on); };
    screens.storeOvertakenUserKey = [](const std::string& key) { StageFlow::Data().OvertakenUserKey = key; };
    // This hook returns nothing, so whether the screen opened is known only through `onResult`;
    // the same holds for showFail.
    screens.showClear = [report](const Velmor::Game::ClearMainStageRes& res) {
        report(UIResultClear::Open(res) != nullptr);
    };
    screens.showEventClear = [report](const puzzle::GameControl::EventClearResult& result) {
        return report(OpenEventClear(result));
    };
    screens.showFail = [report](int preStarQty) { report(UIResultFail::Open(preStarQty, 0) != nullptr); };
    // Takes a text key, not finished text; without a popup manager the message is dropped.
    screens.messageBox = [](const std::string& key) {
        if (auto* popups = MessagePopupManager::instance()) popups->MessageBox(YUUtils::GetText(key));
    };
    screens.setSuccessiveVictories = [](int streak) { EventStageState::Victories::MySuccessiveVictories = streak; };
    screens.unlockAchievement = [](const std::string& name) {
        engine::Log::Info("achievement {}", name);
        if (auto* root = VXCommon::Existing()) root->UnlockGoogleGamesAchievement(name);
    };
    // The continue offer is not a result screen, so it does not go through `report`. The number is
    // cast unchecked and must be a StageFailType value.
    screens.offerContinue = [](int failType) {
        UIPopupMovesAdd::RequestEnterContinueItemShop(static_cast<Velmor::Enum::StageFailType>(failType));
    };
}

void PuzzleScene::WireStageEnd() {
    // The hooks may be called after the scene is gone, so they hold a Ref, tested before each use,
    // rather than a bare `this`.
    engine::Ref<PuzzleScene> self(this);
    WireStageEndScreens(*_control, [self](bool shown) {
        // Each report overwrites the last, so a screen that failed to open sets the flag back to
        // false.
        if (self) self->_resultShown = shown;
    });
}

}  // namespace game::puzzle_scene

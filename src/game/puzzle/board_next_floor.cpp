// The tower's next floor: a cleared floor below the tenth sends nothing; its happiness, used
// moves and moves left are carried into the next floor's board, built in place.
#include "engine/core/log.h"
#include "engine/core/routine.h"
#include "game/puzzle/game_control.h"
#include "game/puzzle/game_ui_control.h"
#include "game/puzzle/happiness_control.h"

namespace game::puzzle {

void GameUIControl::NextStageScene() {
    GameControl* control = GameControl::instance;
    if (!control || !CanHostRoutines()) return;
    const HappinessControl* gauge = HappinessControl::Find();
    const int happiness = gauge ? gauge->happiness() : 0;
    // The moves left become the next floor's moves (the loader takes them on floors above 1).
    control->serverTurnCount = turnCount();
    SetHighlight(false, 0);
    StartRoutine("_nextStageScene", _nextStageScene(happiness, turnUsedCount));
}

bool GameUIControl::LoadNextMap() {
    GameControl* control = GameControl::instance;
    if (!control || !control->loadStageFile) return false;
    const int floor = selectedStage + 1;
    std::optional<Json> stage = control->loadStageFile(stageType, floor);
    if (!stage) return false;
    selectedStage = floor;
    control->stageNo = floor;
    control->LoadStageData(&*stage);
    return true;
}

engine::Routine GameUIControl::_nextStageScene(int happiness, int usedMoves) {
    GameControl* control = GameControl::instance;
    if (!control) co_return;
    // The old floor goes behind the curtain and the next one is built there.
    SetHighlight(true, 0, true, kNextFloorCurtain);
    control->StopGame();
    bool loaded = false;
    try {
        loaded = LoadNextMap();
    } catch (const std::exception& e) {
        engine::Log::Error("the tower's floor {} does not load: {}", selectedStage + 1, e.what());
    }
    if (!loaded) {
        // A floor that cannot be read is not played: back to the town.
        engine::Log::Error("the tower's floor {} cannot be read", selectedStage + 1);
        SetHighlight(false, 0);
        control->MoveToLobby();
        co_return;
    }
    control->ArrangeBlock();
    InitTopBoard();
    if (control->resetFailCount) control->resetFailCount();
    if (HappinessControl* gauge = HappinessControl::Find()) {
        gauge->SetHappiness(happiness);
        gauge->UpdateHappiness(happiness, false);
    }
    turnUsedCount = usedMoves;
    co_await engine::Seconds(kNextFloorSlide);
    SetHighlight(false, 0);
    co_await engine::Seconds(kNextFloorEnd - kNextFloorSlide);
    if (GameControl* now = GameControl::instance) now->ReadyForGame();
}

}  // namespace game::puzzle

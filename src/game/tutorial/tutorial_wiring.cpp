// Where the game reaches the manager: the shell's and the lobby's hooks, the puzzle's
// swap gate and stage hooks, and the back key. Filled when the manager comes alive.

#include "engine/core/log.h"
#include "game/core/tutorial_hooks.h"
#include "game/core/user_data_manager.h"
#include "game/puzzle/puzzle_hooks.h"
#include "game/tutorial/tutorial_manager.h"
#include "game/ui/ui_hooks.h"

using engine::Routine;
using game::puzzle::PuzzleHooks;

namespace {
TutorialManager* M() { return TutorialManager::instance(); }

// The first quest of a new player (town 1's pre-quest) hands over to the lobby's first
// lesson; at stage 2 the quest lesson follows.
// TODO(game/quest): the quest step after quest 1010101 starts these once quests play.
Routine StartLobbyLessons() {
    TutorialManager* manager = M();
    UserDataManager* user = UserDataManager::instance();
    if (!manager || !user) co_return;
    const int stage = user->GetCurStage();
    if (manager->IsCompleteTutorial(E_TUTORIAL_LOBBY_START) == 1 && stage == 2)
        co_await manager->StartTutorial(E_TUTORIAL_LOBBY_QUEST);
    else if (stage <= 1)
        co_await manager->StartTutorial(E_TUTORIAL_LOBBY_START);
}

Routine BeforeNotices() {
    if (TutorialManager* manager = M()) {
        manager->StartRoutine(StartLobbyLessons());
        co_await manager->OnBeforeNoticePopup();
    }
}
}  // namespace

void InstallTutorialHooks() {
    auto& t = TutorialHooks::Get();
    t.init = [] {
        if (auto* m = M()) m->Init();
    };
    t.unregisterAll = [] {
        if (auto* m = M()) m->UnRegisterTutoAll();
    };
    t.updateState = []() -> Routine { return M()->UpdateState(); };
    t.onEnterWorld = []() -> Routine { return M()->OnEnterWorld(); };
    t.onBeforeNoticePopup = [] { return BeforeNotices(); };
    t.isTutorialOnProgress = [] { return M() && M()->IsTutorialOnProgress(); };
    t.guideToStageRunning = [] { return M() && M()->IsTutorialOnProgress(E_TUTORIAL_INDEX_GUIDE_TO_STAGE); };

    PuzzleHooks::tutorialEnterGame = [] {
        if (auto* m = M()) m->StartRoutine(m->OnEnterGame());
    };
    PuzzleHooks::inGameTutorialOnProgress = [] { return M() && M()->IsInGameTutorialOnProgress(); };
    PuzzleHooks::tutorialOnProgress = [] { return M() && M()->IsTutorialOnProgress(); };
    PuzzleHooks::canSwapBlockInTutorial = [](const game::puzzle::Block* b) {
        return M() && M()->CanSwapBlockInTutorial(b);
    };
    PuzzleHooks::tutorialBlockMatched = [](const game::puzzle::Block* a, const game::puzzle::Block* b) {
        if (auto* m = M()) m->BlockMatched(a, b);
    };
    PuzzleHooks::tutorialEndGame = [] {
        if (auto* m = M()) m->OnEndGame();
    };
    // A lesson waiting for its dialog or button must not lose it to the back key.
    UIHooks::Get().tutorialBlocksBackKey = [] { return M() && M()->GetTutorialInputLock(); };
}

void RemoveTutorialHooks() {
    TutorialHooks::Get() = {};
    PuzzleHooks::tutorialEnterGame = nullptr;
    PuzzleHooks::inGameTutorialOnProgress = nullptr;
    PuzzleHooks::tutorialOnProgress = nullptr;
    PuzzleHooks::canSwapBlockInTutorial = nullptr;
    PuzzleHooks::tutorialBlockMatched = nullptr;
    PuzzleHooks::tutorialEndGame = nullptr;
    UIHooks::Get().tutorialBlocksBackKey = nullptr;
}

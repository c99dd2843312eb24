// Where the game reaches the manager: the shell's and the lobby's hooks, the puzzle's
// swap gate and stage hooks, and the back key. Filled when the manager comes alive.

#include "engine/core/log.h"
#include "game/app/ui_login.h"
#include "game/core/tutorial_hooks.h"
#include "game/core/user_data_manager.h"
#include "game/puzzle/puzzle_hooks.h"
#include "game/quest/quest_hooks.h"
#include "game/town_ui/town_ui_hooks.h"
#include "game/tutorial/tutorial_manager.h"
#include "game/ui/ui_base.h"

using engine::Routine;
using game::puzzle::PuzzleHooks;

namespace {
TutorialManager* M() { return TutorialManager::instance(); }

Routine BeforeNotices() {
    if (TutorialManager* manager = M()) co_await manager->OnBeforeNoticePopup();
}

Routine ShowQuestDialog(int order, int slot, std::string text) {
    if (TutorialManager* manager = M())
        co_await manager->ShowDialog(order, slot, text, false, 472, {}, E_DIALOG_TYPE_NORMAL, 1000, 1000,
                                     E_UI_CREATE_MODE_ADDITIVE_TRANSPARENT);
}

Routine Nothing() { co_return; }
}  // namespace

void InstallTutorialHooks() {
    auto& t = TutorialHooks::Get();
    t.init = [] {
        if (auto* m = M()) m->Init();
    };
    t.unregisterAll = [] {
        if (auto* m = M()) m->StopAllTutorials();
    };
    t.updateState = []() -> Routine { return M()->UpdateState(); };
    t.onEnterWorld = []() -> Routine { return M()->OnEnterWorld(); };
    t.onBeforeNoticePopup = [] { return BeforeNotices(); };
    t.isTutorialOnProgress = [] { return M() && M()->IsTutorialOnProgress(); };
    t.isTutorialOnProgressIndex = [](int index) {
        return M() && M()->IsTutorialOnProgress(static_cast<E_TUTORIAL_INDEX>(index));
    };
    t.guideToStageRunning = [] { return M() && M()->IsTutorialOnProgress(E_TUTORIAL_INDEX_GUIDE_TO_STAGE); };
    // A lesson waiting for its dialog or button must not lose it to the back key, nor does
    // the quest board open on its own over it. The login scene runs no lesson: the lock a new
    // player's lessons start with holds from the town on, and the back key reaches the first
    // start's popups (the language choice among them).
    t.inputLocked = [] { return M() && M()->GetTutorialInputLock() && !UILogin::instance(); };
    t.startGachaLesson = [](std::function<void(bool)> ready) {
        TutorialManager* m = M();
        if (!m || m->IsCompledted(E_TUTORIAL_INDEX_START_GACHA)) return ready(false);
        // The lesson under way leads the screen itself; starting it again would end it.
        if (m->IsTutorialOnProgress(E_TUTORIAL_INDEX_START_GACHA)) return ready(true);
        m->StartRoutine(m->StartTutorial(E_TUTORIAL_INDEX_START_GACHA, std::move(ready), true));
    };
    t.onInitUI = [](engine::Component* screen) -> Routine {
        if (TutorialManager* m = M()) return m->OnInitUI(dynamic_cast<UIBase*>(screen));
        return Nothing();
    };
    t.startScreenLesson = [](int index) {
        TutorialManager* m = M();
        auto lesson = static_cast<E_TUTORIAL_INDEX>(index);
        if (m && !m->IsCompledted(lesson) && !m->IsTutorialOnProgress(lesson))
            m->StartRoutine(m->StartTutorial(lesson));
    };

    t.isLessonComplete = [](int index) { return M() && M()->IsCompledted(static_cast<E_TUTORIAL_INDEX>(index)); };
    t.updateLessonState = [](int index, std::function<void()> then) {
        TutorialManager* m = M();
        if (!m) {
            if (then) then();
            return;
        }
        m->StartRoutine(m->UpdateState(static_cast<E_TUTORIAL_INDEX>(index), std::move(then)));
    };
    t.gotoGachaLesson = [] {
        if (auto* m = M()) m->GotoCharacterGachaTutorial();
    };
    t.lessonRequestRefused = [](const std::string& what) {
        if (auto* m = M()) m->NoteRefused(what);
    };

    PuzzleHooks::tutorialEnterGame = [] {
        if (auto* m = M()) m->StartRoutine(m->OnEnterGame());
    };
    PuzzleHooks::inGameTutorialOnProgress = [] { return M() && M()->IsInGameTutorialOnProgress(); };
    PuzzleHooks::canSwapBlockInTutorial = [](const game::puzzle::Block* b) {
        return M() && M()->CanSwapBlockInTutorial(b);
    };
    PuzzleHooks::tutorialBlockMatched = [](const game::puzzle::Block* a, const game::puzzle::Block* b) {
        if (auto* m = M()) m->BlockMatched(a, b);
    };
    PuzzleHooks::tutorialEndGame = [] {
        if (auto* m = M()) m->OnEndGame();
    };
    // The quests start the lobby lessons (after quest 1010101, before 1010815) and speak
    // their tutorial lines through the manager.
    auto& q = QuestHooks::Get();
    q.tutorialPresent = [] { return M() != nullptr; };
    q.startTutorial = [](int index) -> Routine {
        return M() ? M()->StartTutorial(static_cast<E_TUTORIAL_INDEX>(index)) : Nothing();
    };
    q.isCompleteTutorial = [](int index) { return M() && M()->IsCompledted(static_cast<E_TUTORIAL_INDEX>(index)); };
    q.isCompleteQuestCondition = [](int episode, int order) {
        return M() && M()->IsCompleteQuestCondition(episode, order);
    };
    q.onCompleteQuest = [](const QuestdataSQLData& quest) -> Routine {
        return M() ? M()->OnCompleteQuest(&quest) : Nothing();
    };
    q.onPreCompleteDialog = [](const QuestdataSQLData& quest) -> Routine {
        return M() ? M()->OnPreCompleteDialog(&quest) : Nothing();
    };
    q.onEnterWorldComplete = []() -> Routine { return M() ? M()->OnEnterWorldComplete() : Nothing(); };
    q.showTutorialDialog = [](int order, int slot, const std::string& text) {
        return ShowQuestDialog(order, slot, text);
    };
    q.setDimming = [](bool on) {
        if (auto* m = M()) m->SetDimming(on);
    };
    q.clearUI = [] {
        if (auto* m = M()) m->ClearUI();
    };
    q.setTutorialInputLock = [](bool lock) {
        if (auto* m = M()) m->SetTutorialInputLock(lock);
    };
    // The room decoration's guide: on the first visit and at every tap of its info button,
    // once at a time, and never over another lesson: its end clears the overlay and gives
    // input back, which would strand a lesson waiting for a tap on its copy of a button (the
    // first draw's friends button, the real one hidden under it). Skipped, it shows at the
    // next visit.
    TownUiHooks::roomDecoTutorial = [] {
        TutorialManager* m = M();
        if (!m || m->IsTutorialOnProgress()) return false;
        m->StartRoutine(m->DoTutorialTask(E_TUTORIAL_LOBBY_ROOMDECO));
        return true;
    };
}

void RemoveTutorialHooks() {
    TutorialHooks::Get() = {};
    PuzzleHooks::tutorialEnterGame = nullptr;
    PuzzleHooks::inGameTutorialOnProgress = nullptr;
    PuzzleHooks::canSwapBlockInTutorial = nullptr;
    PuzzleHooks::tutorialBlockMatched = nullptr;
    PuzzleHooks::tutorialEndGame = nullptr;
    auto& q = QuestHooks::Get();
    q.tutorialPresent = nullptr;
    q.startTutorial = nullptr;
    q.isCompleteTutorial = nullptr;
    q.isCompleteQuestCondition = nullptr;
    q.onCompleteQuest = nullptr;
    q.onPreCompleteDialog = nullptr;
    q.onEnterWorldComplete = nullptr;
    q.showTutorialDialog = nullptr;
    q.setDimming = nullptr;
    TownUiHooks::roomDecoTutorial = nullptr;
    q.clearUI = nullptr;
    q.setTutorialInputLock = nullptr;
}

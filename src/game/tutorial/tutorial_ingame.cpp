#include "game/tutorial/tutorial_ingame.h"

#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/reflect.h"
#include "engine/render/camera.h"
#include "engine/render/layers.h"
#include "engine/values/format.h"
#include "game/core/yu_utils.h"
#include "game/puzzle/block.h"
#include "game/puzzle/cell.h"
#include "game/puzzle/game_control.h"
#include "game/puzzle/game_ui_control.h"
#include "game/puzzle_scene/puzzle_scene.h"
#include "game/tutorial/tutorial_manager.h"
#include "game/tutorial/ui_tutorial.h"
#include "game/ui/ui_dialog.h"

using engine::Node;
using engine::Ref;
using engine::Routine;
using engine::Vec2;
using engine::Vec3;
using game::puzzle::Block;
using game::puzzle::GameControl;
using game::puzzle::GameUIControl;

void TutorialTaskInGame::Describe(engine::Type<TutorialTaskInGame>& type) { type.Base<TutorialTask>(); }

Routine TutorialTaskInGame::DoTutorialTask(E_TUTORIAL_INDEX eTutoIndex) {
    co_await TutorialTask::DoTutorialTask(eTutoIndex);
}
Routine TutorialTaskInGame::OnEnterWorld() { co_await TutorialTask::OnEnterWorld(); }
Routine TutorialTaskInGame::OnEnterWorldComplete() { co_await TutorialTask::OnEnterWorldComplete(); }

Routine TutorialTaskInGame::OnEnterGame() {
    co_await TutorialTask::OnEnterGame();
    // The wait for the board: no limit, as the stage may still be loading.
    while (!GameControl::instance) co_await engine::Seconds(kBoardPoll);
    BoardInput(false);
    co_await Lesson();
}

Routine TutorialTaskInGame::Lesson() { co_await RunSteps(Steps()); }

Routine TutorialTaskInGame::RunSteps(std::vector<LessonStep> steps) {
    for (LessonStep& step : steps) co_await RunStep(std::move(step));
}

Routine TutorialTaskInGame::RunStep(LessonStep s) {
    TutorialManager* manager = TutorialManager::instance();
    if (!manager) co_return;
    switch (s.kind) {
        case LessonStep::Speech: co_await Speech(s.image, s.key, s.portrait, s.dim, s.button, s.depth); break;
        case LessonStep::SpeechNow: SpeechNow(s.image, s.key, s.portrait, s.dim, s.button); break;
        case LessonStep::Hint: BlockHint(s.number); break;
        case LessonStep::ClearUI: manager->ClearUI(); break;
        case LessonStep::CloseDialog: CloseDialog(); break;
        case LessonStep::Guide: co_await ShowTutorialGuide(s.key, s.number, s.pages); break;
        case LessonStep::Hole: manager->ShowPuzzleHole(s.at, s.key, true); break;
        case LessonStep::HideHole: manager->HidePuzzleHole(); break;
        case LessonStep::Swap:
            co_await manager->WaitForPuzzleSwap(static_cast<int>(s.cells[0].x), static_cast<int>(s.cells[0].y),
                                                static_cast<int>(s.cells[1].x), static_cast<int>(s.cells[1].y));
            break;
        case LessonStep::Pause: co_await engine::Seconds(s.seconds); break;
        case LessonStep::Tiles: CreateBoardTile(s.cells, s.sweat); break;
        case LessonStep::Fish:
            // TODO(game/puzzle): GameUIControl.ShowAllJumpFish(count), the fish of every fishing hole jump.
            break;
        case LessonStep::Close: co_await Closing(s.ready, s.hideHole, s.logReady); break;
    }
}

// ---- speeches ------------------------------------------------------------------------------------

void TutorialTaskInGame::Portrait(const std::string& name) {
    // A mascot portrait ("{0}_good") takes the home town's guide name.
    const std::string portrait =
        name.find("{0}") != std::string::npos ? engine::Format(name, GetSelectedCharName(false)) : name;
    UIDialog::AddCharacter(1, portrait, false);
}

Routine TutorialTaskInGame::Speech(int image, std::string key, std::string portrait, bool dim, std::string button,
                                   int depth) {
    Portrait(portrait);
    if (TutorialManager* manager = TutorialManager::instance())
        co_await manager->ShowDialog(image, 1, YUUtils::GetText(key, true, false), dim, kLabelWidth, button,
                                     E_DIALOG_TYPE_NORMAL, depth, depth, E_UI_CREATE_MODE_ADDITIVE_TRANSPARENT);
}

void TutorialTaskInGame::SpeechNow(int image, const std::string& key, const std::string& portrait, bool dim,
                                   const std::string& button) {
    Portrait(portrait);
    if (TutorialManager* manager = TutorialManager::instance())
        manager->ShowDialogNow(image, 1, YUUtils::GetText(key, true, false), dim, kLabelWidth, button);
}

void TutorialTaskInGame::CloseDialog() {
    if (UIDialog* dialog = UIDialog::instance()) dialog->OnCloseUI();
}

void TutorialTaskInGame::BlockHint(int category) {
    GameUIControl* board = GameUIControl::instance;
    if (!board) return;
    for (int x = 0; x < board->BOARD_WIDTH; ++x)
        for (int y = 0; y < board->BOARD_HEIGHT; ++y)
            if (auto* tile = board->GetBoardTile(x, y))
                if (Block* block = tile->block(); block && static_cast<int>(block->category()) == category)
                    block->ShowTutorialHint();
}

// ---- board input and the end --------------------------------------------------------------------

void TutorialTaskInGame::BoardInput(bool on) {
    if (GameControl* control = GameControl::instance) control->InputEnabled = on;
}

void TutorialTaskInGame::UpdateButtonState(bool bDisable) {
    // TODO(game/puzzle): GameUIControl.UpdateButtonState(bDisable), the item buttons beside the board.
    (void)bDisable;
}

Routine TutorialTaskInGame::Closing(bool ready, bool hideHole, bool logReady) {
    TutorialManager* manager = TutorialManager::instance();
    if (!manager) co_return;
    manager->ClearUI();
    if (hideHole) manager->HidePuzzleHole();
    CloseDialog();
    if (ready) {
        while (!manager->IsReadyForNextSceneTutorial()) co_await engine::NextFrame();
        if (logReady) engine::Log::Info("IsReadyForNextSceneTutorial = true");
    }
    BoardInput(true);
    manager->OnCompleteTutorial(m_eTutoIndex, true);
    UpdateButtonState(false);
}

// ---- tile copies --------------------------------------------------------------------------------

Vec3 TutorialTaskInGame::OverlayPosition(Vec3 world) {
    auto* scene = game::puzzle_scene::PuzzleScene::instance;
    engine::Camera* camera = scene ? scene->camera() : nullptr;
    if (!camera) return Vec3(0, 0, 0);
    const Vec2 v = camera->WorldToViewport(Vec2(world.x, world.y));
    const Vec2 screen = TutorialManager::GetCurScreenVec();
    return Vec3(v.x * screen.x - screen.x * 0.5f, v.y * screen.y - screen.y * 0.5f, 0);
}

void TutorialTaskInGame::CreateBoardTile(const std::vector<Vec2>& cells, bool sweat) {
    TutorialManager* manager = TutorialManager::instance();
    GameUIControl* board = GameUIControl::instance;
    Node* root = manager ? manager->GetCreatedObjectRoot() : nullptr;
    if (!board || !root) return;
    const int layer = engine::Layers::NameToLayer("CommonUI");
    const float s = TutorialManager::GetSafeAreaScale();
    for (Vec2 cell : cells) {
        auto* tile = board->GetBoardTile(static_cast<int>(cell.x), static_cast<int>(cell.y));
        if (!tile) continue;
        Node& source = tile->node();
        Node* copy = engine::Instantiate(source, root, false);
        copy->SetName(source.Name());
        copy->SetLocalPosition(OverlayPosition(source.Position()));
        const Vec3 scale = source.LocalScale();
        copy->SetLocalScale(Vec3(scale.x * s, scale.y * s, 1));
        if (sweat)
            if (Node* blockNode = copy->FindDeep("block"))
                if (auto* block = blockNode->GetComponent<Block>()) {
                    block->UpdateBlockSprite();
                    lstBlock.emplace_back(block);
                }
        TutorialManager::ChangeSpriteOrder(copy, kTileOrder, layer);
    }
    if (sweat) StartRoutine(showBlockAni());
}

Routine TutorialTaskInGame::showBlockAni() {
    for (;;) {
        if (!node().ActiveInHierarchy()) {
            co_await engine::NextFrame();
            co_return;
        }
        for (auto& block : lstBlock)
            if (block) block->ShowFakeSweat();
        co_await engine::Seconds(kSweatSeconds);
    }
}

MABREL_COMPONENT(TutorialTaskInGame)

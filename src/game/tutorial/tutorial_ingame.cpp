#include "game/tutorial/tutorial_ingame.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/reflect.h"
#include "engine/render/camera.h"
#include "engine/render/layers.h"
#include "engine/values/format.h"
#include "game/puzzle/blocks/block.h"
#include "game/puzzle/board/game_ui_control.h"
#include "game/puzzle/cell/cell.h"
#include "game/puzzle/turn/game_control.h"
#include "game/puzzle_scene/puzzle_scene.h"
#include "game/tutorial/tutorial_manager.h"
#include "game/tutorial/ui_tutorial.h"
#include "game/ui/ui_dialog.h"
#include "game/ui/yu_utils.h"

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
        case LessonStep::Hole: {
            float scale = 1;
            const Vec2 at = BoardHoleOffset(s.at, scale);
            if (UITutorial* overlay = manager->uiTutorial()) overlay->puzzleHoleScale = scale;
            manager->ShowPuzzleHole(at, s.key, true);
            break;
        }
        case LessonStep::HideHole: manager->HidePuzzleHole(); break;
        case LessonStep::Swap:
            // A stage whose awaited swap makes no match would hold the lesson for good.
            if (!SwapMatches(s.cells[0], s.cells[1])) {
                engine::Log::Error("Tutorial {}: the swap of ({}, {}) and ({}, {}) makes no match on this board",
                                   TutorialName(m_eTutoIndex), s.cells[0].x, s.cells[0].y, s.cells[1].x, s.cells[1].y);
                break;
            }
            co_await manager->WaitForPuzzleSwap(static_cast<int>(s.cells[0].x), static_cast<int>(s.cells[0].y),
                                                static_cast<int>(s.cells[1].x), static_cast<int>(s.cells[1].y));
            break;
        case LessonStep::Pause: co_await engine::Seconds(s.seconds); break;
        case LessonStep::Tiles:
            // A lesson's first step may come before the stage has laid out its cells.
            for (double waited = 0; waited < kCellsWaitSeconds && !CellsLaidOut(s.cells); waited += kBoardPoll)
                co_await engine::Seconds(kBoardPoll);
            CreateBoardTile(s.cells, s.sweat);
            break;
        case LessonStep::Fish:
            if (GameUIControl* board = GameUIControl::instance) board->ShowAllJumpFish(s.number);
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
    // The board's own blink, shown once: it replaces one still running and stops with the game.
    if (GameUIControl* board = GameUIControl::instance)
        board->ShowBlinkBlock(static_cast<game::puzzle::Category>(category), false, 0);
}

// ---- board input and the end --------------------------------------------------------------------

void TutorialTaskInGame::BoardInput(bool on) {
    if (GameControl* control = GameControl::instance) control->InputEnabled = on;
}

void TutorialTaskInGame::UpdateButtonState(bool bDisable) {
    if (GameUIControl* board = GameUIControl::instance) board->UpdateButtonState(bDisable);
}

Routine TutorialTaskInGame::Closing(bool ready, bool hideHole, bool logReady) {
    TutorialManager* manager = TutorialManager::instance();
    if (!manager) co_return;
    manager->ClearUI();
    if (hideHole) manager->HidePuzzleHole();
    CloseDialog();
    if (ready) {
        while (!manager->IsReadyForNextSceneTutorial()) co_await engine::NextFrame();
        if (logReady) engine::Log::Error("IsReadyForNextSceneTutorial = true");
    }
    BoardInput(true);
    manager->OnCompleteTutorial(m_eTutoIndex, true);
    UpdateButtonState(false);
}

bool TutorialTaskInGame::SwapMatches(Vec2 a, Vec2 b) {
    GameUIControl* board = GameUIControl::instance;
    if (!board) return false;
    auto colour = [&](int x, int y) -> int {
        auto* tile = board->GetBoardTile(x, y);
        Block* block = tile ? tile->block() : nullptr;
        return block && block->VaildCategory() ? static_cast<int>(block->category()) : -100 - x * 16 - y;
    };
    const int ax = static_cast<int>(a.x), ay = static_cast<int>(a.y), bx = static_cast<int>(b.x),
              by = static_cast<int>(b.y);
    auto at = [&](int x, int y) {
        if (x == ax && y == ay) return colour(bx, by);
        if (x == bx && y == by) return colour(ax, ay);
        return colour(x, y);
    };
    auto runThrough = [&](int x, int y) {
        const int c = at(x, y);
        if (c < 0) return false;
        int h = 1, v = 1;
        for (int i = x - 1; at(i, y) == c; --i) ++h;
        for (int i = x + 1; at(i, y) == c; ++i) ++h;
        for (int j = y - 1; at(x, j) == c; --j) ++v;
        for (int j = y + 1; at(x, j) == c; ++j) ++v;
        return h >= GameUIControl::MIN_MATCH || v >= GameUIControl::MIN_MATCH;
    };
    return runThrough(ax, ay) || runThrough(bx, by);
}

// The lessons' hole offsets are written for a board of pitch 67 centred on the screen, with
// cell (4, 5) at (10, -6); ours stands right of the head-up display and is scaled to fit, so
// the offset is carried through the board to the overlay, and the hole scaled with it.
Vec2 TutorialTaskInGame::BoardHoleOffset(Vec2 offset, float& scale) {
    scale = 1;
    GameUIControl* board = GameUIControl::instance;
    Node* anchor = board ? board->anchor() : nullptr;
    if (!anchor) return offset;
    constexpr float kPitch = GameUIControl::kCellSize;
    const Vec2 local(4 * kPitch + offset.x - kReferenceCell.x, 5 * kPitch + offset.y - kReferenceCell.y);
    const Vec2 w0 = anchor->LocalToWorld(local), w1 = anchor->LocalToWorld(local + Vec2(kPitch, 0));
    const Vec3 p0 = OverlayPosition(Vec3(w0.x, w0.y, 0)), p1 = OverlayPosition(Vec3(w1.x, w1.y, 0));
    const float dx = p1.x - p0.x, dy = p1.y - p0.y;
    scale = std::sqrt(dx * dx + dy * dy) / kPitch;
    const float s = TutorialManager::GetSafeAreaScale();
    return Vec2(p0.x / s, p0.y / s);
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

bool TutorialTaskInGame::CellsLaidOut(const std::vector<Vec2>& cells) {
    GameUIControl* board = GameUIControl::instance;
    if (!board) return false;
    for (Vec2 cell : cells) {
        auto* tile = board->GetBoardTile(static_cast<int>(cell.x), static_cast<int>(cell.y));
        // A cell whose gimmick stands in the block's place (a fishing hole, a stone) holds
        // no block once the stage is laid out.
        if (!tile || (!tile->block() && !tile->IsFixedProperty())) return false;
    }
    return true;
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
        // Our cell's outline is its piece of the board's border: beside a lone copy it would
        // float as a stray strip of frame, so no copy takes it.
        if (Node* outline = copy->Find("BoardTileOutline")) outline->SetActive(false);
        // The cell's block (its node is named after the pool's key, "block"), its picture
        // drawn again from the colour and kind the copy kept.
        if (sweat)
            if (auto* block = copy->GetComponentInChildren<Block>(true)) {
                block->UpdateBlockSprite();
                lstBlock.emplace_back(block);
            }
        TutorialManager::ChangeSpriteOrder(copy, kTileOrder, layer);
        // Only the overlay's own camera draws over the darkening (the board's camera draws the
        // stage's scene alone), so the copy takes the overlay's layer, its hidden parts too.
        copy->SetLayerRecursive(root->Layer());
    }
    if (sweat) _sweatLoop = StartRoutine(showBlockAni());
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

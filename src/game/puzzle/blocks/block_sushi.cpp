/*
 * Runs a sushi dish that sits on a block and is finished by three hits. BreakSushi() moves the
 * state on, and each state change goes through UpdateSprite(), which sets what is drawn and starts
 * the routine for that state. The last hit moves the dish from its block to the board, and
 * _complete() then runs the block's follow-up action, flies the sushi to the goal panel and gives
 * the node back to the pool. The routines share the Move and Sushi nodes: the hop shifts the outer
 * one while the flight places the inner one.
 */
#include "game/puzzle/blocks/block_sushi.h"

#include "engine/anim/clip_player.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/reflect.h"
#include "engine/core/time.h"
#include "engine/render/sprite_renderer.h"
#include "game/core/extension.h"
#include "game/core/sound.h"
#include "game/puzzle/board/board_draw.h"
#include "game/puzzle/board/board_pool.h"
#include "game/puzzle/board/game_ui_control.h"
#include "game/puzzle/effects/effect_helpers.h"
#include "game/puzzle/gimmicks/tile_art.h"
#include "game/puzzle/goals/goal_pickups.h"
#include "game/puzzle/goals/mission_control.h"
#include "game/puzzle/goals/mission_item.h"
#include "game/puzzle/puzzle_hooks.h"
#include "game/puzzle/turn/game_control.h"

namespace game::puzzle {

namespace {
// The value itself is unused; initialising it runs the lambda, which registers the builder under
// the name that _complete() gives the node back with.
const bool kRegistered = [] {
    BoardPool::Register("SushiBlock", [](engine::Node& root) {
        // The node names must match the paths looked up below. The parts step towards the viewer
        // by z, plate at -0.2, rice at -0.4, shine at -0.6, and the component comes last so that
        // they exist whenever Awake() runs.
        engine::Node* move = root.AddChild("Move");
        engine::Node* sushi = move->AddChild("Sushi");
        AddGimmickSprite(*sushi, "Plate", engine::Vec3(0, 0, -0.2f));
        AddGimmickSprite(*sushi, "Rice", engine::Vec3(0, 4, -0.4f));
        AddGimmickSprite(*sushi, "Shine", engine::Vec3(0, 4, -0.6f));
        root.AddComponent<SushiBlock>();
    });
    return true;
}();

// The colour word used in the frame names, which is not always the category's own name: Brown
// gives "green" and Yellow gives "orange". Other categories give null, which both callers handle.
const char* Word(Category c) {
    switch (c) {
        case Category::Happiness: return "brown";
        case Category::Pink: return "pink";
        case Category::Blue: return "blue";
        case Category::Brown: return "green";
        case Category::Yellow: return "orange";
        case Category::White: return "white";
        case Category::Red: return "red";
        default: return nullptr;
    }
}

// A category without a word gets the plain plate frame, so the result is never empty.
std::string PlateOf(Category c) {
    const char* w = Word(c);
    return w ? std::string("block_breadMaking_plate_") + w : "block_test_breadMaking_plate";
}

// Rice uses the bare name, Sashimi adds "_01" and the remaining states "_02": Blue in Sashimi
// gives "block_breadMaking_blue_01". Without a word the pink frames are used.
std::string RiceOf(Category c, SushiState s) {
    const char* w = Word(c);
    const std::string base = std::string("block_breadMaking_") + (w ? w : "pink");
    return s == SushiState::Rice ? base : s == SushiState::Sashimi ? base + "_01" : base + "_02";
}
}  // namespace

void SushiBlock::SetSushiMakeAni(int v) {
    _sushiMakeAni = v;
    engine::Log::Debug("_sushiMakeAni = {}", v);
}

void SushiBlock::Show(const char* path, const std::string& frame, bool shown) {
    engine::SpriteRenderer* s = GimmickSprite(node(), path);
    if (shown)
        ShowGimmickFrame(s, frame);
    else
        HideGimmickSprite(s);
}

void SushiBlock::Awake() {
    _objSushiMove = engine::Ref<engine::Node>(node().Find("Move"));
    _objSushi = engine::Ref<engine::Node>(node().Find("Move/Sushi"));
    _sushiPlate = engine::Ref<engine::SpriteRenderer>(GimmickSprite(node(), "Move/Sushi/Plate"));
    _sushiRice = engine::Ref<engine::SpriteRenderer>(GimmickSprite(node(), "Move/Sushi/Rice"));
    _sushiBurstEff = engine::Ref<engine::Node>(node().Find("Move/Sushi/Shine"));
}

void SushiBlock::SetDishOrder(int sortingOrder) {
    for (const char* part : {"Move/Sushi/Plate", "Move/Sushi/Rice", "Move/Sushi/Shine"})
        if (engine::SpriteRenderer* s = GimmickSprite(node(), part)) s->SetSortingOrder(sortingOrder);
}

// Makes a pooled dish ready for use again. The sorting order has to be set back because the flight
// to the goal raises it.
void SushiBlock::Init() {
    _isEffShowing = false;
    _state = SushiState::Empty;
    SetDishOrder(kBoardSortingOrder);
    UpdateSprite();
    _sushiCount = 0;
    _createAction = nullptr;
}

// Passes the current _plateShown on, so a colour set while the rice is showing does not bring the
// plate back. The rice keeps its frame until the next UpdateSprite().
void SushiBlock::SetCategory(Category c) {
    _category = c;
    _plateName = PlateOf(c);
    Show("Move/Sushi/Plate", _plateName, _plateShown);
}

void SushiBlock::SetState(SushiState s) {
    _state = s;
    UpdateSprite();
}

// Keeps _sushiMakeAni balanced: a repeated value returns early, so one dish adds and takes away
// one at most. When the count falls back to 0 while the board skips turn processing, the falling
// of blocks is started from here.
void SushiBlock::SetIsEffShowing(bool v) {
    if (v == _isEffShowing) return;
    _isEffShowing = v;
    SetSushiMakeAni(_sushiMakeAni + (v ? 1 : -1));
    auto* board = GameUIControl::instance;
    if (!v && board && board->skipTurnProcess() && _sushiMakeAni == 0 && GameControl::instance)
        GameControl::instance->CheckFallBlock();
}

// Applies the whole look of _state, and also starts its sound and routine, so calling it twice in
// one state plays them twice.
void SushiBlock::UpdateSprite() {
    engine::Node* move = _objSushiMove.Get();
    engine::Node* sushi = _objSushi.Get();
    switch (_state) {
        case SushiState::Empty:
            _riceShown = false, _plateShown = true;
            Show("Move/Sushi/Rice", {}, false);
            Show("Move/Sushi/Shine", {}, false);
            Show("Move/Sushi/Plate", _plateName, true);
            // Both nodes go back to the origin, since a hop or a flight may have left them
            // displaced.
            if (move) move->SetLocalPosition(engine::Vec3(0, 0, 0));
            if (sushi) sushi->SetLocalPosition(engine::Vec3(0, 0, 0));
            ShowSushiPlate();
            break;
        case SushiState::Rice:
        case SushiState::Sashimi:
            _riceShown = true, _plateShown = false;
            _riceName = RiceOf(_category, _state);
            Show("Move/Sushi/Plate", _plateName, false);
            Show("Move/Sushi/Rice", _riceName, true);
            Sound::Play("sfx_mission_16_01");
            ShowSushiMaking();
            break;
        case SushiState::Complete:
            _riceShown = true, _plateShown = false;
            _riceName = RiceOf(_category, _state);
            Show("Move/Sushi/Plate", _plateName, false);
            Show("Move/Sushi/Rice", _riceName, true);
            ShowSushiComplete();
            break;
        case SushiState::Break:
            _riceShown = _plateShown = false;
            Show("Move/Sushi/Rice", {}, false);
            Show("Move/Sushi/Plate", {}, false);
            Show("Move/Sushi/Shine", {}, false);
            if (move) move->SetLocalPosition(engine::Vec3(0, 0, 0));
            if (sushi) sushi->SetLocalPosition(engine::Vec3(0, 0, 0));
            break;
    }
}

// Returns the clip's length, or 0 without a Sushi node; the routines then wait for their own fixed
// time instead, so they still take time when there is no clip.
float SushiBlock::ShowSushiAni(const char* clip) {
    if (!_objSushi) return 0;
    if (!_sushiAni) _sushiAni = engine::Ref<engine::ClipPlayer>(EffectPlayer(_objSushi.Get()));
    return PlayEffectClip(_objSushi.Get(), clip);
}

void SushiBlock::ShowSushiPlate() { ShowSushiAni(kPlateClip); }

// This step does not register as a board effect, unlike the completion.
void SushiBlock::ShowSushiMaking() {
    if (CanHostRoutines()) StartRoutine(_making());
}

void SushiBlock::ShowSushiComplete() {
    if (CanHostRoutines()) StartRoutine(_complete());
}

// "SushiMaking": the dish bounces, then shines.
engine::Routine SushiBlock::_making() {
    const float length = ShowSushiAni(kMakingClip);
    co_await engine::Seconds(length > 0 ? length : kMakingSeconds);
    ShowShinyEff();
}

void SushiBlock::ShowShinyEff() {
    Show("Move/Sushi/Shine", "block_breadMaking_shine", true);
    if (CanHostRoutines()) StartRoutine(_shine());
}

// The shine plays its clip once and hides when it ends.
engine::Routine SushiBlock::_shine() {
    const float length = _sushiBurstEff ? PlayEffectClip(_sushiBurstEff.Get(), kShineClip) : 0.0f;
    co_await engine::Seconds(length > 0 ? length : kShineSeconds);
    Show("Move/Sushi/Shine", {}, false);
}

// Takes one hit and returns true only for the one that finishes the sushi: Empty to Rice, Rice to
// Sashimi, Sashimi to Complete. Hits in Complete or Break change nothing.
bool SushiBlock::BreakSushi() {
    switch (_state) {
        case SushiState::Empty: SetState(SushiState::Rice); return false;
        case SushiState::Rice: SetState(SushiState::Sashimi); return false;
        case SushiState::Sashimi: break;
        default: return false;
    }
    const std::string name(Name(_category));
    if (auto* goal = MissionControl::instance) {
        goal->UpdateMission(name, false);
        if (goal->GetMissionCount() == 0) goal->SetMissionUpdating(true);
    }
    // Decides the block's next step in _complete(): a count of 2 becomes 1 and the block takes a
    // new plate, a count of 1 becomes 0 and the block is removed.
    --_sushiCount;
    // The finished sushi lives on the board: its block may lose it now.
    if (auto* board = GameUIControl::instance; board && board->anchor()) node().SetParent(board->anchor(), true);
    // This starts _complete(), so the count and the new parent must already be set.
    SetState(SushiState::Complete);
    return true;
}

// "SushiComplete", then the block gets its next plate or leaves; the sushi hops and flies to
// the goal panel and counts there.
engine::Routine SushiBlock::_complete() {
    auto* board = GameUIControl::instance;
    // The dish stays in the running-effect list until the sushi lands, or until it turns out that
    // there is no icon to fly to.
    if (board) board->AddEffect(this);
    SetIsEffShowing(true);
    Sound::Play("sfx_mission_16_01");
    const float length = ShowSushiAni(kCompleteClip);
    co_await engine::Seconds(length > 0 ? length : kCompleteSeconds);
    // A block with sushi left takes a new plate; the last one (or one that never had a
    // count) takes the block off the board.
    std::function<void()> action =
        _sushiCount > 0 && _createAction ? std::move(_createAction) : std::move(_removeAction);
    // Both are cleared before the chosen one runs, so neither can run a second time and anything
    // the action sets anew is kept.
    _createAction = nullptr;
    _removeAction = nullptr;
    if (action) action();
    // Comes after the action because it may start the falling of blocks, which should find the new
    // plate or the removed block in place.
    SetIsEffShowing(false);
    const std::string name(Name(_category));
    // The sushi hops and flies to the goal's sushi counter; with none it goes at once.
    MissionControl* goal = MissionControl::instance;
    MissionItem* counter = goal ? goal->GetSushiMissionItem(_category) : nullptr;
    engine::Node* icon = counter ? counter->GetMissionIconTransform() : nullptr;
    if (board && icon && _objSushiMove && _objSushi) {
        // The hop and the flight run together: the sushi rises and falls back on its way, so
        // its path to the panel curves, and it lands as the hop ends.
        engine::Node* move = _objSushiMove.Get();
        engine::Node* sushi = _objSushi.Get();
        const engine::Vec3 rest = move->Position();
        // Moved 20 units towards the viewer; the flight keeps this z all the way.
        const engine::Vec3 from = sushi->Position() + engine::Vec3(0, 0, -20);
        const engine::Vec3 to = icon->Position();
        // On its way the sushi passes over the head-up display's panels, as the other pickups do.
        SetDishOrder(kPickupSortingOrder);
        StartRoutine(ShowCurveAni());
        // The references are checked again each frame because the nodes may go away during a wait.
        // The position is a straight line plus the hop: halfway through, the sushi is at the
        // midpoint, raised by the hop's current height.
        for (float t = 0; t < kFlySeconds && _objSushi && _objSushiMove; t += engine::Time::Delta()) {
            const engine::Vec3 hop = _objSushiMove->Position() - rest;
            const engine::Vec3 at = from + (to - from) * (t / kFlySeconds);
            sushi->SetPosition(engine::Vec3(at.x + hop.x, at.y + hop.y, from.z));
            co_await engine::NextFrame();
        }
        // The outer node is reset first, since moving it afterwards would carry the sushi off its
        // target.
        if (_objSushiMove) _objSushiMove->SetLocalPosition(engine::Vec3(0, 0, 0));
        if (_objSushi) _objSushi->SetPosition(engine::Vec3(to.x, to.y, from.z));
        if (board) board->RemoveEffect(this);
        // The goal is looked up again after the waits. The panel's count changes only now, while
        // UpdateMission() was already called at the hit.
        if (MissionControl* g = MissionControl::instance) g->UpdateMissionCount(name);
    } else if (board) {
        board->RemoveEffect(this);
    }
    // The pool hides the dish on arrival; the next plate taken from it starts empty (Init).
    // Giving back its host ends this routine; the engine lets the running body finish first.
    BoardPool::Give("SushiBlock", GetNode());
    co_await engine::NextFrame();
}

// The finished sushi's hop before its flight.
engine::Routine SushiBlock::ShowCurveAni() {
    Sound::Play("sfx_mission_16_02");
    engine::Node* move = _objSushiMove.Get();
    for (float t = 0; t < kHopUp + kHopDown && move; t += engine::Time::Delta()) {
        // A straight rise to 30 units and a straight fall: 15 at half of kHopUp, 30 at its end, 15
        // again halfway through kHopDown.
        const float y = t < kHopUp ? 30 * t / kHopUp : 30 * (1 - (t - kHopUp) / kHopDown);
        move->SetLocalPosition(engine::Vec3(0, y, 0));
        co_await engine::NextFrame();
    }
    if (move) move->SetLocalPosition(engine::Vec3(0, 0, 0));
}

// The block sprites' own clip against the board's top edge, a little lower for the dish.
void SushiBlock::Clip(bool isShowing, float ypos, float scale) {
    // The shine is not clipped, here or in UnClip().
    for (const char* part : {"Move/Sushi/Plate", "Move/Sushi/Rice"})
        Extension::SetCliping(GimmickSprite(node(), part), isShowing, ypos - 2, scale);
}

void SushiBlock::UnClip() {
    // The full 0 to 1 rectangle shows the whole picture again.
    for (const char* part : {"Move/Sushi/Plate", "Move/Sushi/Rice"})
        if (engine::SpriteRenderer* s = GimmickSprite(node(), part)) s->SetClipRect(engine::Rect{0, 0, 1, 1});
}

MABREL_COMPONENT(SushiBlock)

}  // namespace game::puzzle

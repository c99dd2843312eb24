/*
 * Runs a fishing hole as a small state machine, from ready through a thrown bait to a bite or a
 * miss. SetState is the guarded way in and passes each change to UpdateFishingState, which picks
 * the float's sprite, clip and alert. RefreshMissedFish moves a hole on by its turn counters, and
 * ResetFishingHole starts a new round.
 */
#include "game/puzzle/tile_fishing.h"

#include "engine/core/random.h"
#include "game/puzzle/board_pool.h"
#include "game/puzzle/cell.h"
#include "game/puzzle/game_ui_control.h"
#include "game/puzzle/puzzle_hooks.h"

namespace game::puzzle {

namespace {
const bool kRegistered = [] {
    BoardPool::Register("FishingHole", [](engine::Node& root) { root.AddComponent<FishingHole>(); });
    for (const char* effect : {"CatchFish", "CatchFishEff", "RandomFish"})
        BoardPool::Register(effect, [](engine::Node&) {});
    return true;
}();
using S = FishingHole::FishigState;
}  // namespace

void FishingHole::Initialize() {
    TileFeature::Initialize();
    _tileType = TileType::Breakable;
    _flyType = "FishingHole";
    _catchableFishCount = GameUIControl::instance ? GameUIControl::instance->fishCount : 1;
    ResetFishingHole();
}

void FishingHole::SetFrozen(bool v) {
    _isFrozen = v;
    if (GetNode()) node().SetLocalScale(v ? engine::Vec3(0.01f, 0.01f, 1) : engine::Vec3(1, 1, 1));
}

void FishingHole::SetState(FishigState s) {
    // A frozen hole ignores state changes, and repeating the current state does not replay its
    // sound.
    if (_isFrozen || s == _state) return;
    _state = s;
    UpdateFishingState();
}

void FishingHole::SetRemainTurn(int v) {
    if (_isFrozen) return;
    _remainTurn = v;
    if (v == 1) ShowAlert();
}

void FishingHole::SetBiteTurn(int v) {
    _biteTurn = std::max(v, 0);
    const bool jelly = _tile && _tile->HasTileFeature(TileProperty::Jelly);
    if (!jelly && _state == S::WAITING && _biteTurn == 0) SetState(S::TAKE_BAIT);
}

void FishingHole::ResetFishingHole() {
    // Written directly, not through SetState, so a reset works on a frozen hole too.
    _state = S::FISHING_READY;
    auto* board = GameUIControl::instance;
    const int lo = board ? board->fishMissMin : 1, hi = board ? board->fishMissMax : 1;
    // The inner max keeps the bounds in order when the board's maximum is below its minimum: 4 and
    // 2 give Range(4, 5).
    _remainTurn = engine::Random::Range(lo, std::max(lo, hi) + 1);
    _biteTurn = 1;
    UpdateFishingState();
}

void FishingHole::UpdateFishingState() {
    // Both waiting states keep the float picture set before them.
    if (_state == S::WAITING || _state == S::WAITING_TAKE_BAIT) return;
    _floatSprite.clear();
    _floatClip.clear();
    _turnCountShown = _alert = false;
    _sprite = "block_fishing_back";
    switch (_state) {
        case S::THROW_BAIT:
            // TODO(anim): the float is thrown over "FloatAni_01" and settles into "FloatAni_04";
            // a bait thrown by the hammer or the claw then waits on its own.
            _floatSprite = "block_fishing_point_01";
            _floatClip = "FloatAni_04";
            PuzzleHooks::PlayEffSound("sfx_mission_15_01");
            if (skipWaiting) _state = S::WAITING_TAKE_BAIT;
            break;
        case S::TAKE_BAIT:
            _floatSprite = "block_fishing_point_02";
            _floatClip = "FloatAni_03";
            _turnCountShown = true;
            _alert = _remainTurn == 1;
            PuzzleHooks::PlayEffSound("sfx_mission_15_02", true);
            break;
        case S::MISS:
            // TODO(anim): the escaping fish plays first; the hole resets when it ends.
            ResetFishingHole();
            break;
        default: break;
    }
}

void FishingHole::RefreshMissedFish() {
    if (_remainTurn == 0) {
        SetState(S::MISS);
    } else if (_state == S::WAITING_TAKE_BAIT) {
        // SetBiteTurn only lowers the counter here, since it changes state from WAITING alone; the
        // next line makes the move.
        SetBiteTurn(_biteTurn - 1);
        SetState(S::TAKE_BAIT);
    }
}

}  // namespace game::puzzle

/*
 * Builds and runs the fishing-hole tile as a state machine, along with two pooled fish effects.
 * Build lays out named child nodes, Awake finds them by those names, and Initialize takes the fish
 * count from the board and makes the hole ready. SetState passes an accepted change to
 * UpdateFishingState, which clears the picture and draws the new state, except that the two
 * waiting states keep what the throw left on screen. Routines play the clips and may then move the
 * state on themselves. Both effects hand their node back to BoardPool when they finish.
 */
#include "game/puzzle/gimmicks/tile_fishing.h"

#include "engine/core/node.h"
#include "engine/core/random.h"
#include "engine/core/reflect.h"
#include "engine/core/time.h"
#include "engine/render/sprite_renderer.h"
#include "game/core/sound.h"
#include "game/puzzle/board/board_pool.h"
#include "game/puzzle/board/game_ui_control.h"
#include "game/puzzle/cell/cell.h"
#include "game/puzzle/gimmicks/gimmick_art.h"
#include "game/puzzle/puzzle_hooks.h"
#include "game/puzzle/stage/stage_items.h"

namespace game::puzzle {

namespace {
// The initializer runs for its side effect of registering the builders. The names must match the
// strings given to BoardPool::Give below.
const bool kRegistered = [] {
    BoardPool::Register("FishingHole", &FishingHole::Build);
    BoardPool::Register("RandomFish", &RandomFish::Build);
    BoardPool::Register("CatchFishEff", &CatchFishEff::Build);
    return true;
}();
using S = FishingHole::FishigState;

// Waits used when a clip is not loaded (tests): the throw and the escaping fish.
constexpr float kThrowSeconds = 0.5f;
// Shared by the turn counter and the waiting mark. They never overlap, because UpdateFishingState
// hides both before a bite shows the counter.
constexpr engine::Vec3 kMarkPlace{21, 21, -1.2f};

// The offset goes on the part and its "Sprite" child stays at zero, so a clip or a reset can move
// the part as a whole. The part is returned so that Build can scale it or hang children on it.
engine::Node* Part(engine::Node& root, const char* name, const char* frame, engine::Vec3 at) {
    engine::Node* part = root.AddChild(name);
    part->SetLocalPosition(at);
    ShowGimmickFrame(AddGimmickSprite(*part, "Sprite", engine::Vec3(0, 0, 0)), frame);
    return part;
}
}  // namespace

void FishingHole::Build(engine::Node& root) {
    engine::Node* hole = root.AddChild("Hole");
    AddGimmickSprite(*hole, "Sprite", engine::Vec3(0, 0, 0));
    Part(*hole, "Wave", "fx_fishing_wave", engine::Vec3(0, 0, -0.2f));
    Part(root, "FloatWave", "fx_fishing_wave", engine::Vec3(0, -2, -0.3f))->SetLocalScale(0.6f);
    Part(root, "Float", "block_fishing_point_01", engine::Vec3(0, 4, -0.5f));
    Part(root, "WaterDrop", "fx_fishing_drop", engine::Vec3(0, 4, -0.6f));
    Part(root, "MissFish", "fx_fishing_fish", engine::Vec3(0, 0, -0.7f));
    engine::Node* count = Part(root, "TurnCountBG", "fishing_mark_count", kMarkPlace);
    engine::Node* digits = count->AddChild("Count");
    digits->SetLocalPosition(engine::Vec3(0, 0, -0.1f));
    GimmickDigits::Build(*digits);
    Part(root, "Waiting", "fishing_mark_wait", kMarkPlace);
    Part(root, "Warning", "fishing_mark_warn", engine::Vec3(-21, 21, -1.2f));
    root.AddComponent<FishingHole>();
}

void FishingHole::Awake() {
    _objHole = node().Find("Hole");
    _fishingHole = GimmickSprite(node(), "Hole/Sprite");
    _wave = node().Find("Hole/Wave");
    _floatWave = node().Find("FloatWave");
    _fishingFloat = node().Find("Float");
    _waterDrop = node().Find("WaterDrop");
    _missFish = node().Find("MissFish");
    _turnCountBG = node().Find("TurnCountBG");
    _waitingAni = node().Find("Waiting");
    _warningAni = node().Find("Warning");
    if (engine::Node* digits = node().Find("TurnCountBG/Count")) _turnCount = digits->GetComponent<GimmickDigits>();
    // The clip players are the picture nodes themselves, so moving or hiding a picture also acts
    // on the node its clip plays on.
    _fishingholeAni = _objHole;
    _turnCountAni = _turnCountBG;
    _floatAni = _fishingFloat;
}

// Empties the handles so that later checks such as `if (_shaking)` do not act on routines from
// before the disable.
void FishingHole::OnDisable() { _throw = _takeBait = _shaking = _miss = {}; }

void FishingHole::Show(engine::Node* part, bool shown) {
    if (part) part->SetActive(shown);
}

void FishingHole::Initialize() {
    TileFeature::Initialize();
    _tileType = TileType::Breakable;
    _flyType = "FishingHole";
    _catchableFishCount = GameUIControl::instance ? GameUIControl::instance->fishCount : 1;
    ResetFishingHole();
}

// Only "Hole" and the wave under it shrink; the float and the marks hang from the root and keep
// their scale. Without a "Hole" node the whole tile is scaled instead.
void FishingHole::SetFrozen(bool v) {
    _isFrozen = v;
    engine::Node* hole = _objHole ? _objHole : GetNode();
    if (hole) hole->SetLocalScale(v ? engine::Vec3(0.01f, 0.01f, 1) : engine::Vec3(1, 1, 1));
}

// Setting the current state again does nothing, so clips do not restart. The state read back may
// differ from `s`: with _skipWaiting, THROW_BAIT has already become WAITING_TAKE_BAIT on return.
void FishingHole::SetState(FishigState s) {
    if (_isFrozen || s == _state) return;
    _state = s;
    UpdateFishingState();
}

// Reaching 0 does not make the fish escape here; RefreshMissedFish tests for that later. The alert
// starts at exactly 1, the last turn.
void FishingHole::SetRemainTurn(int v) {
    if (_isFrozen) return;
    _remainTurn = v;
    if (_turnCount) _turnCount->SetNumber(v);
    if (v == 1) ShowAlert();
}

void FishingHole::ShowAlert() {
    _alert = true;
    if (_turnCountAni) PlayGimmickClip(_turnCountAni, "FishingAlert");
}

// The bite is tested only when this setter runs. Under jelly a hole can sit in WAITING at 0; a
// later call with -1 is clamped to 0 and tests again, so the fish bites once the jelly is gone.
void FishingHole::SetBiteTurn(int v) {
    _biteTurn = std::max(v, 0);
    const bool jelly = _tile && _tile->HasTileFeature(TileProperty::Jelly);
    if (!jelly && _state == S::WAITING && _biteTurn == 0) SetState(S::TAKE_BAIT);
}

// Writes the fields directly instead of going through the setters, so it also works on a frozen
// hole and redraws one that is already ready.
void FishingHole::ResetFishingHole() {
    _state = S::FISHING_READY;
    auto* board = GameUIControl::instance;
    const int lo = board ? board->fishMissMin : 1, hi = board ? board->fishMissMax : 1;
    // A maximum below the minimum is raised to it: limits 2 and 4 call Range(2, 5), while 3 and 1
    // call Range(3, 4).
    _remainTurn = engine::Random::Range(lo, std::max(lo, hi) + 1);
    _biteTurn = 1;
    UpdateFishingState();
}

// Leaving early for the waiting states keeps the float, its wave and the running throw alive. For
// the others everything is first stopped and hidden, so each case below only switches on what it
// needs.
void FishingHole::UpdateFishingState() {
    if (_state == S::WAITING || _state == S::WAITING_TAKE_BAIT) return;
    // A throw left running would show the waiting mark over the new picture and, if an item threw
    // it, pull the state back to WAITING. The shake and the escape are not stopped here.
    for (auto* h : {&_throw, &_takeBait}) {
        if (*h) StopRoutine(*h);
        *h = {};
    }
    _floatSprite.clear();
    _floatClip.clear();
    _turnCountShown = _alert = false;
    _sprite = "block_fishing_back";
    ShowGimmickFrame(_fishingHole, _sprite);
    StopGimmickClip(_wave);
    Show(_wave, false);
    if (_fishingFloat) {
        StopGimmickClip(_floatAni);
        // Same place as in Build. The float's clip is stopped first so that it cannot move the
        // node again after the reset.
        _fishingFloat->SetLocalPosition(engine::Vec3(0, 4, -0.5f));
        _fishingFloat->SetLocalRotation(0);
    }
    Show(_fishingFloat, false);
    StopGimmickClip(_floatWave);
    for (engine::Node* part : {_floatWave, _waterDrop, _turnCountBG, _missFish, _waitingAni, _warningAni})
        Show(part, false);
    Show(_objHole, true);
    switch (_state) {
        case S::FISHING_READY:
            Show(_wave, true);
            PlayGimmickClip(_wave, "FishingWave");
            break;
        case S::THROW_BAIT: {
            _floatSprite = "block_fishing_point_01";
            _floatClip = "FloatAni_04";
            Sound::Play("sfx_mission_15_01");
            auto* board = GameUIControl::instance;
            const StageGameItemSId item = board ? board->selectItemType() : StageGameItemSId::Unused;
            const bool byItem = item == StageGameItemSId::Hammer || item == StageGameItemSId::Claw;
            // Assigned directly, since the THROW_BAIT picture is already being drawn here.
            // RefreshMissedFish later turns this state into the bite.
            if (_skipWaiting) _state = S::WAITING_TAKE_BAIT;
            if (CanHostRoutines()) _throw = StartRoutine(_showThrowFloat(byItem));
            break;
        }
        case S::TAKE_BAIT: ShowTakeBait(); break;
        // The state stays MISS while the fish's clip runs, and _showMissFish then resets the hole.
        // Without routines the reset happens at once; it re-enters this method as FISHING_READY,
        // so the nesting ends there.
        case S::MISS:
            if (CanHostRoutines()) {
                _miss = StartRoutine(_showMissFish());
            } else {
                ResetFishingHole();
            }
            break;
        default: break;
    }
}

// The float flies in and settles; a bait thrown by the hammer or the claw then waits on its
// own (an ordinary burst's bait waits for the turn's end).
engine::Routine FishingHole::_showThrowFloat(bool byItem) {
    Show(_waterDrop, true);
    Show(_floatWave, true);
    Show(_fishingFloat, true);
    ShowGimmickFrame(_fishingFloat ? GimmickSprite(*_fishingFloat, "Sprite") : nullptr, "block_fishing_point_01");
    const float throwLength = PlayGimmickClip(_floatAni, "FloatAni_01");
    PlayGimmickClip(_waterDrop, "FishingSplash");
    // The settled clip replaces the throw at once, with no waiting mark. The state is already
    // WAITING_TAKE_BAIT, so there is nothing to move on.
    if (_skipWaiting) {
        PlayGimmickClip(_floatWave, "FishingWave");
        PlayGimmickClip(_floatAni, "FloatAni_04");
        _throw = {};
        co_return;
    }
    co_await engine::Seconds(throwLength > 0 ? throwLength : kThrowSeconds);
    PlayGimmickClip(_floatWave, "FishingWave");
    PlayGimmickClip(_floatAni, "FloatAni_04");
    Show(_waitingAni, true);
    PlayGimmickClip(_waitingAni, "FishingMark");
    // Cleared at the end so that a later UpdateFishingState does not try to stop a finished
    // routine.
    _throw = {};
    if (byItem) SetState(S::WAITING);
}

// Runs after UpdateFishingState has hidden every part, but that step leaves the shake alone, so it
// is stopped here.
void FishingHole::ShowTakeBait() {
    if (_shaking) StopRoutine(_shaking);
    _shaking = {};
    _floatSprite = "block_fishing_point_02";
    _floatClip = "FloatAni_03";
    _turnCountShown = true;
    // A hole that drew a single turn counts as alerted from the moment of the bite.
    _alert = _remainTurn == 1;
    Show(_waterDrop, true);
    Show(_floatWave, true);
    Show(_fishingFloat, true);
    ShowGimmickFrame(_fishingFloat ? GimmickSprite(*_fishingFloat, "Sprite") : nullptr, _floatSprite);
    Show(_turnCountBG, true);
    // An earlier alert clip may have left the counter scaled, so it is stopped before the scale is
    // put back.
    StopGimmickClip(_turnCountAni);
    if (_turnCountAni) _turnCountAni->SetLocalScale(1.0f);
    if (_turnCount) _turnCount->SetNumber(_remainTurn);
    Show(_warningAni, true);
    PlayGimmickClip(_warningAni, "FishingMark");
    PlayGimmickClip(_floatAni, "FloatAni_03");
    PlayGimmickClip(_waterDrop, "FishingSplash");
    PlayGimmickClip(_floatWave, "FishingWave");
    Sound::Play("sfx_mission_15_02", true);
}

// A second shake restarts the first, so only one routine waits to put the settled clip back.
void FishingHole::ShakingFishingFloat() {
    _floatClip = "FloatAni_06";
    if (_shaking) StopRoutine(_shaking);
    _shaking = {};
    if (CanHostRoutines()) _shaking = StartRoutine(_showShakingFloat());
}

engine::Routine FishingHole::_showShakingFloat() {
    StopGimmickClip(_floatAni);
    co_await engine::Seconds(PlayGimmickClip(_floatAni, "FloatAni_06"));
    _shaking = {};
    // A fish may have bitten during the shake. The float then has its biting clip, which must not
    // be replaced by the settled one.
    if (_state == S::WAITING) {
        _floatClip = "FloatAni_04";
        PlayGimmickClip(_floatAni, "FloatAni_04");
    }
}

engine::Routine FishingHole::_showMissFish() {
    Show(_missFish, true);
    co_await engine::Seconds(PlayGimmickClip(_missFish, "FishingMiss"));
    Show(_missFish, false);
    _miss = {};
    ResetFishingHole();
}

// `complete` runs before this returns when routines cannot be hosted, so callers must not count on
// a delay.
void FishingHole::DisappearFishingHole(std::function<void()> complete) {
    Show(_wave, false);
    if (!CanHostRoutines()) {
        if (complete) complete();
        return;
    }
    StartRoutine(_disappear(std::move(complete)));
}

engine::Routine FishingHole::_disappear(std::function<void()> complete) {
    const float length = PlayGimmickClip(_fishingholeAni, "FishingHoleClose");
    co_await engine::Seconds(length);
    co_await engine::NextFrame();
    // Put back before `complete`, so that the callback finds the hole at full size again.
    if (_fishingholeAni) _fishingholeAni->SetLocalScale(1.0f);
    if (complete) complete();
}

// An expired count wins over a pending bite. For the bite, SetBiteTurn takes 1 down to 0 but
// switches state only from WAITING, hence the explicit SetState.
void FishingHole::RefreshMissedFish() {
    if (_remainTurn == 0) {
        SetState(S::MISS);
    } else if (_state == S::WAITING_TAKE_BAIT) {
        SetBiteTurn(_biteTurn - 1);
        SetState(S::TAKE_BAIT);
    }
}

}  // namespace game::puzzle

namespace game::puzzle {

// ---- the jumping fish and the catch's splash ------------------------------------------------------

void RandomFish::Build(engine::Node& root) {
    Part(root, "Fish", "fx_fishing_fish", engine::Vec3(0, 0, 0));
    Part(root, "WaterDrop", "fx_fishing_drop", engine::Vec3(5, -16, -0.1f));
    root.AddComponent<RandomFish>();
}

void RandomFish::Awake() {
    _fish = node().Find("Fish");
    _waterDrop = node().Find("WaterDrop");
}

void RandomFish::ShowRandomFishEff() {
    if (!CanHostRoutines()) {
        BoardPool::Give("RandomFish", GetNode());
        return;
    }
    StartRoutine(_jump());
}

engine::Routine RandomFish::_jump() {
    // The last jump left the fish hidden, so a reused node has to show it again.
    if (_fish) _fish->SetActive(true);
    if (_waterDrop) _waterDrop->SetActive(false);
    const float fish = PlayGimmickClip(_fish, "RandomFishJump");
    co_await engine::Seconds(0.15f);
    if (_waterDrop) _waterDrop->SetActive(true);
    const float drop = PlayGimmickClip(_waterDrop, "FishingSplash");
    // 0.15 s of the jump has already passed. With a 0.8 s jump and a 0.5 s splash this waits 0.65
    // s; a 0.9 s splash would make it wait 0.9 s.
    co_await engine::Seconds(std::max(fish - 0.15f, drop));
    if (_fish) _fish->SetActive(false);
    BoardPool::Give("RandomFish", GetNode());
}

void CatchFishEff::Build(engine::Node& root) {
    Part(root, "Fish", "fx_fishing_fish", engine::Vec3(0, 0, -0.1f));
    Part(root, "Drop", "fx_fishing_drop", engine::Vec3(0, 0, 0));
    root.AddComponent<CatchFishEff>();
}

// `done` runs before the node is given back on both paths, so it may still use the effect.
void CatchFishEff::Play(std::function<void()> done) {
    if (!CanHostRoutines()) {
        if (done) done();
        BoardPool::Give("CatchFishEff", GetNode());
        return;
    }
    StartRoutine(_play(std::move(done)));
}

engine::Routine CatchFishEff::_play(std::function<void()> done) {
    co_await engine::Seconds(PlayGimmickClip(GetNode(), "CatchFishEff"));
    if (done) done();
    BoardPool::Give("CatchFishEff", GetNode());
}

MABREL_COMPONENT(CatchFishEff)
MABREL_COMPONENT(FishingHole)
MABREL_COMPONENT(RandomFish)

}  // namespace game::puzzle

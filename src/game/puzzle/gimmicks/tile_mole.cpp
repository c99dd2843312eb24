/*
 * Keeps the hole on one cell in step with its entry in the board's _lstMole and plays each change
 * as a timed routine. Hit points live in that list, not in the hole: damage runs through
 * BurstMole, SetDurability, UpdateDurability and _hit, while a new index runs through ChangeIndex
 * and UpdateIndexState and makes a mole sink or rise. The tile is locked when a mole starts to
 * move or is beaten, and unlocked once a mole begins to rise or the block is back.
 * _moleActionCount is shared by all holes, so every increment needs its own decrement: the idle
 * wobble runs only at 0.
 */
#include "game/puzzle/gimmicks/tile_mole.h"
#include "game/puzzle/gimmicks/gimmick_art.h"

#include <algorithm>

#include "engine/core/node.h"
#include "engine/core/reflect.h"
#include "engine/core/time.h"
#include "engine/render/sprite_renderer.h"
#include "game/core/sound.h"
#include "game/puzzle/blocks/block.h"
#include "game/puzzle/blocks/block_sprite_control.h"
#include "game/puzzle/board/board_pool.h"
#include "game/puzzle/board/game_ui_control.h"
#include "game/puzzle/cell/cell.h"
#include "game/puzzle/effects/burst_effects.h"
#include "game/puzzle/gimmicks/tile_art.h"
#include "game/puzzle/goals/mission_control.h"
#include "game/puzzle/puzzle_hooks.h"

namespace game::puzzle {

namespace {
// The constant exists to run this lambda during static initialization, which puts the builders in
// the pool's register. The child names matter: "Hole" and "Mole/Sprite" are looked up by path
// later on.
const bool kRegistered = [] {
    BoardPool::Register("Mole", [](engine::Node& root) {
        AddGimmickSprite(root, "Hole", engine::Vec3(0, -14, 14));  // behind the block
        engine::Node* mole = root.AddChild("Mole");
        mole->SetLocalPosition(engine::Vec3(0, -30, 0));  // its foot in the hole
        AddGimmickSprite(*mole, "Sprite", engine::Vec3(0, 0, 0));
        root.AddComponent<Mole>();
    });
    BoardPool::Register(MoleHammerEff::kPool, &MoleHammerEff::Build);
    return true;
}();

// Where the hammer swings from, on the mole: above its head and to the right.
constexpr engine::Vec3 kHammerPlace{18, 30, -50};

// The level in the name runs against the hit points: 1 left gives lv03, 2 gives lv02, and anything
// else, a full 3 included, gives lv01.
const char* SpriteOf(int remain) {
    return remain == 1 ? "block_mission_lv03_01" : remain == 2 ? "block_mission_lv02_01" : "block_mission_lv01_01";
}

std::vector<MoleState>* Moles() { return GameUIControl::instance ? &GameUIControl::instance->_lstMole : nullptr; }
}  // namespace

void Mole::Run(engine::Routine routine) {
    if (CanHostRoutines()) StartRoutine(std::move(routine));
}

void Mole::Initialize() {
    // Three nested nodes carry the clips: the sprite wobbles, its parent "Mole" rises and sinks,
    // and the root flinches. Each motion has its own transform, so one does not overwrite another.
    _animMole = _animMoleRandom = engine::Ref<engine::Node>(node().Find("Mole/Sprite"));
    _animScale = engine::Ref<engine::Node>(node().Find("Mole"));
    _animHammer = engine::Ref<engine::Node>(&node());
    _tileType = TileType::Breakable;
    _flyType = "Mole";
    _index = -1;
    ShowMole(false);
    ShowGimmickFrame(GimmickSprite(node(), "Hole"), "block_mole_hole");
    _cantMoleOut = false;
    _idleClip.clear();
    // With _index at -1 the update takes the empty-hole path. The flag makes DisappearMole finish
    // within the call, without clip or wait, so the action counted there is taken back at once
    // unless a hidden block has to scale up first.
    _settingUp = true;
    UpdateIndexState();
    _settingUp = false;
}

bool Mole::isFixedProperty() const { return _tile && _tile->IsFixedProperty(); }

void Mole::SetIndex(int initIndex) {
    _index = initIndex;
    // Freeing the hole also lifts its cantMoleOut mark; a real index leaves the mark alone.
    // ChangeIndex keeps the same rule.
    if (initIndex == -1) _cantMoleOut = false;
}

void Mole::ChangeIndex(int index) {
    _index = index;
    if (index == -1) _cantMoleOut = false;
    UpdateIndexState();
}

int Mole::GetDurability() const {
    const auto* list = Moles();
    return list && _index >= 0 && _index < static_cast<int>(list->size()) ? (*list)[_index].durability : 0;
}

void Mole::SetDurability(int v) {
    auto* list = Moles();
    if (list && _index >= 0 && _index < static_cast<int>(list->size())) {
        (*list)[_index].durability = v;
        // Runs after the new value is in the list, and before the hammer falls, so the goal does
        // not wait for the animation.
        if (MissionControl::instance) MissionControl::instance->UpdateMission();
    }
    UpdateDurability();
}

void Mole::ShowMole(bool shown) {
    _moleShown = shown;
    if (shown)
        ShowGimmickFrame(GimmickSprite(node(), "Mole/Sprite"), _moleSprite);
    else
        HideGimmickSprite(GimmickSprite(node(), "Mole/Sprite"));
    // The inherited durability mirrors the list only while a mole shows. It is refreshed here and
    // nowhere else in the class, so a hit reaches it when ChangeMoleState shows the mole again,
    // after the hammer.
    durability = shown ? GetDurability() : 0;
}

void Mole::UpdateIndexState() {
    const auto* list = Moles();
    if (!list || _index < 0 || _index >= static_cast<int>(list->size())) {
        // Counted here and taken back at the end of ShowBlock, after the mole has sunk and the
        // block has grown back.
        ++_moleActionCount;
        if (_tile) {
            _tile->SetMoleOut(false);
            _tile->SetLocked(true);
        }
        DisappearMole([this] { ShowBlock(); });
        return;
    }
    const MoleState state = (*list)[_index];
    // An entry without hit points brings nothing out: the tile and the picture stay as they are.
    if (state.durability < 1) return;
    // Has to be read before SetMoleOut(true) below. It tells a change of mole, where the old one
    // sinks before the new one rises, from a first appearance, where the block must shrink away.
    const bool wasOut = _tile && _tile->isMoleOut();
    if (_tile) {
        _tile->SetLocked(true);
        _tile->SetMoleOut(true);
    }
    if (wasOut)
        DisappearMole(
            [this, remain = state.durability, type = static_cast<int>(state.moleType)] { AppearMole(remain, type); });
    else
        Run(_hideBlock());
}

void Mole::DisappearMole(std::function<void()> complete) {
    // During setup, or when no routine can run, the end state is set at once and the completion is
    // called before this returns. Callers therefore cannot count on a delay.
    if (_settingUp || !CanHostRoutines()) {
        ShowMole(false);
        if (complete) complete();
        return;
    }
    StartRoutine(_disappear(std::move(complete)));
}

// "mole_hide": the mole sinks into its hole; then the completion, once. An empty hole takes
// the same time, so a turn's end waits alike whether or not a mole went down.
engine::Routine Mole::_disappear(std::function<void()> complete) {
    const float length = _animScale ? PlayGimmickClip(_animScale.Get(), "mole_hide") : 0.0f;
    co_await engine::Seconds(length > 0 ? length : kHideSeconds);
    // The picture is hidden before the scale goes back to 1, or the sunken mole would be seen at
    // full size. The completion comes last because it may show a new mole on the same nodes.
    ShowMole(false);
    if (_animScale) _animScale->SetLocalScale(1.0f);
    if (complete) complete();
}

engine::Routine Mole::_hideBlock() {
    Block* b = _tile ? _tile->block() : nullptr;
    if (b && !b->IsBlockHidden()) {
        // The shrink reports back later, so the callback holds a checked reference and does
        // nothing if the block is gone by then.
        engine::Ref<Block> ref(b);
        if (BlockSpriteControl* sc = b->spriteControl())
            sc->ShowScaleDownAni([ref] {
                if (ref) ref->SetIsBlockHidden(true);
            });
        else
            b->SetIsBlockHidden(true);
    }
    co_await engine::Seconds(kAppearDelay);
    if (b && !b->IsBlockHidden() && _tile && _tile->block() == b) b->SetIsBlockHidden(true);
    // Hit points are read after the wait, so damage taken during the block's shrink is already in
    // the picture that rises.
    AppearMole(GetDurability(), 0);
}

void Mole::AppearMole(int remain, int) {
    // Passing false for burst makes the mole rise with "mole_show" and unlocks the tile that
    // UpdateIndexState locked.
    ChangeMoleState(remain, false);
    Sound::Play("sfx_mission_06", true);
}

void Mole::ChangeMoleState(int remain, bool burst) {
    // An idle clip may have been stopped halfway, so the picture's scale is put back to 1 before
    // the new sprite shows.
    _idleClip.clear();
    if (_animMoleRandom) {
        StopGimmickClip(_animMoleRandom.Get());
        _animMoleRandom->SetLocalScale(1.0f);
    }
    // Must be set before ShowMole, which draws whatever _moleSprite holds.
    _moleSprite = SpriteOf(remain);
    ShowMole(true);
    if (!burst) ShowAppearEff();
}

void Mole::ShowAppearEff() {
    if (_animScale) _animScale->SetLocalScale(1.0f);
    if (auto* s = GimmickSprite(node(), "Mole/Sprite")) s->SetTint(engine::Color(0.5f, 0.5f, 0.5f, 1));
    if (_animScale) PlayGimmickClip(_animScale.Get(), "mole_show");
    if (_tile) _tile->SetLocked(false);
}

// Brings the block back and closes one counted action. The caller raises _moleActionCount
// beforehand, and done lowers it once: after the scale-up if there is one, else right away, as
// with an empty cell or a block that was never hidden.
void Mole::ShowBlock() {
    auto done = [ref = engine::Ref<Mole>(this)] {
        if (!ref) return;
        ref->ShowMole(false);
        if (ref->_tile) ref->_tile->SetLocked(false);
        --_moleActionCount;
    };
    Block* b = _tile ? _tile->block() : nullptr;
    if (b && b->IsBlockHidden()) {
        // A block still marked Random gets a real colour while it is hidden, so it never shows
        // without one.
        if (b->category() == Category::Random && GameUIControl::instance)
            b->SetCategory(GameUIControl::instance->GetRandomCategory(_tile, Category::None, false));
        b->SetIsBlockHidden(false);
        if (BlockSpriteControl* sc = b->spriteControl()) {
            sc->ShowScaleUpAni(done);
            return;
        }
    }
    done();
}

void Mole::UpdateDurability() {
    const auto* list = Moles();
    if (!list || _index < 0 || _index >= static_cast<int>(list->size())) {
        ShowMole(false);
        return;
    }
    const int remain = (*list)[_index].durability;
    // A beaten mole is counted here for the ShowBlock that follows, apart from the count _hit
    // keeps for itself. With one beaten mole the counter goes 0, 1, 2 and then back to 0; a living
    // one only reaches 1.
    if (remain < 1) {
        ++_moleActionCount;
        if (_tile) {
            _tile->SetMoleOut(false);
            _tile->SetLocked(true);
        }
    }
    if (CanHostRoutines()) {
        StartRoutine(_hit(remain));
    } else if (remain < 1) {
        ShowMole(false);
        ShowBlock();
    } else {
        // Without routines there is no hammer and no flinch; the picture just changes to the one
        // for the hit points left.
        ChangeMoleState(remain, true);
    }
}

// The hammer falls; a beaten mole bursts and its block returns, a living one flinches.
engine::Routine Mole::_hit(int remain) {
    ++_moleActionCount;
    if (engine::Node* obj = BoardPool::Take(MoleHammerEff::kPool, &node())) {
        obj->SetLocalPosition(kHammerPlace);
        obj->SetActive(true);
        if (auto* hammer = obj->GetComponent<MoleHammerEff>())
            hammer->Play();
        else
            BoardPool::Give(MoleHammerEff::kPool, obj);
    }
    // The wait is the same whether or not the pool had a hammer, so the hit lands at the same
    // moment.
    co_await engine::Seconds(kHammerSeconds);
    if (remain < 1) {
        Sound::Play("sfx_mission_09", true);
        ShowMole(false);
        if (_tile)
            if (engine::Node* burst = BoardPool::Take(BurstMole::kPool, _tile->anchor())) {
                burst->SetLocalPosition(engine::Vec3(0, 0, -66));
                if (auto* eff = burst->GetComponent<BurstMole>())
                    eff->Burst();  // gives itself back when its clip ends
                else
                    BoardPool::Give(BurstMole::kPool, burst);
                co_await engine::Seconds(kBeatenDelay);
            }
        // ShowBlock takes back the count from UpdateDurability, and the line after it the one from
        // the top of this routine.
        ShowBlock();
        --_moleActionCount;
        co_return;
    }
    Sound::Play("sfx_mission_08", true);
    ChangeMoleState(remain, true);
    // "mole_mirror": the mole flinches.
    const float length = _animHammer ? PlayGimmickClip(_animHammer.Get(), "mole_mirror") : 0.0f;
    co_await engine::Seconds(length > 0 ? length : kMirrorSeconds);
    --_moleActionCount;
}

void Mole::ShowRandomAni() {
    // The count covers all holes, so one mole being hit keeps every other mole from wobbling too.
    if (_moleActionCount != 0 || !_moleShown) return;
    const int remain = GetDurability();
    _idleClip = remain == 1   ? "block_tobboFake_lv_03_idle"
                : remain == 2 ? "block_tobboFake_lv_02_idle"
                : remain == 3 ? "block_tobboFake_lv_01_idle"
                              : "";
    if (!_idleClip.empty() && _animMoleRandom) PlayGimmickClip(_animMoleRandom.Get(), _idleClip);
}

void MoleHammerEff::Build(engine::Node& root) {
    engine::Node* swing = root.AddChild("Swing");
    ShowGimmickFrame(AddGimmickSprite(*swing, "Sprite", engine::Vec3(0, 0, 0)), "block_mole_hammer");
    root.AddComponent<MoleHammerEff>();
}

void MoleHammerEff::Play() {
    // The hammer gives itself back at the end of its routine. Where none can run it has to go back
    // here, or it would stay out of the pool.
    if (!CanHostRoutines()) {
        BoardPool::Give(kPool, GetNode());
        return;
    }
    StartRoutine(_play());
}

engine::Routine MoleHammerEff::_play() {
    co_await engine::Seconds(PlayGimmickClip(GetNode(), kClip));
    BoardPool::Give(kPool, GetNode());
}

// ---- the cell's mole operations -----------------------------------------------------------------

Mole* BoardTileFeatureControl::EquipMole(bool bRemove) {
    if (!tile() || tile()->state() != TileState::Normal) return nullptr;
    if (bRemove) tile()->RemoveBlock();
    engine::Node* obj = BoardPool::Take("Mole", GetNode());
    Mole* m = obj ? obj->GetComponent<Mole>() : nullptr;
    if (!m) {
        BoardPool::Give("Mole", obj);
        return nullptr;
    }
    obj->SetLocalPosition(engine::Vec3(0, 0, -16));
    // The tile must be set before Initialize, which locks and unlocks it and looks for its block.
    // A mole taken from the pool could otherwise act on the cell it stood on before.
    m->SetBaseTile(tile());
    m->Initialize();
    obj->SetActive(true);
    AddChild("Mole", obj);
    return m;
}

void BoardTileFeatureControl::RemoveMole() {
    if (GetTileFeature<Mole>("Mole")) RemoveChild("Mole", true);
}

bool BoardTileFeatureControl::BurstMole(int damage) {
    // Damage is not clamped: 1 hit point less 2 stores -1, and the tests for less than 1 treat
    // that as beaten. On an empty hole nothing is stored and the mole just stays hidden.
    if (Mole* m = GetTileFeature<Mole>("Mole")) m->SetDurability(m->GetDurability() - damage);
    return false;
}

void BoardTileFeatureControl::ShowRandomMole() {
    if (Mole* m = GetTileFeature<Mole>("Mole")) m->ShowRandomAni();
}

MABREL_COMPONENT(Mole)
MABREL_COMPONENT(MoleHammerEff)

}  // namespace game::puzzle

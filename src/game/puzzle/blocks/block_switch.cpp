/*
 * Builds the pooled switch node and runs its lever. A trigger passes through ToggleState to
 * SetState, which either redraws at once through UpdateSprite or starts a routine that ends there.
 * UpdateSprite is where the lever's place and lean are set, so both paths finish in the same
 * picture. Init has to come before the first SetState of a reused block: it returns the state to
 * NONE and arms doSkipAnim, so the first real state appears without a show.
 */
#include "game/puzzle/blocks/block_switch.h"

#include <algorithm>

#include "engine/core/node.h"
#include "engine/core/reflect.h"
#include "engine/core/time.h"
#include "engine/render/sprite_renderer.h"
#include "game/core/sound.h"
#include "game/puzzle/board/board_pool.h"
#include "game/puzzle/gimmicks/gimmick_art.h"
#include "game/puzzle/gimmicks/tile_art.h"
#include "game/puzzle/puzzle_hooks.h"

namespace game::puzzle {

namespace {
// The switch sits at the block's foot; its lever stands on the block's centre.
constexpr float kCentre = 47;
// Distance over which Clip fades the lever: full strength at 0, half at 16.75, nothing left from
// 33.5 on.
constexpr float kBoardEdge = 33.5f;
constexpr engine::Vec4 kLeverTint{0.5f, 0.5f, 0.5f, 1};

// Runs during static initialisation, so the pool knows the builder without an explicit call. The
// child names must match the "Body/..." paths that Part looks up.
const bool kRegistered = [] {
    BoardPool::Register("SwitchBlock", [](engine::Node& root) {
        engine::Node* body = root.AddChild("Body");
        body->SetLocalPosition(engine::Vec3(0, kCentre, 0));
        AddGimmickSprite(*body, "Lever", engine::Vec3(0, 0, -2));
        AddGimmickSprite(*body, "SwitchOn", engine::Vec3(0, 0, -2.5f));
        AddGimmickSprite(*body, "Changed", engine::Vec3(0, 0, -3));
        root.AddComponent<SwitchBlock>();
    });
    return true;
}();

// Gives nullptr for NONE, which SetState takes as "leave the lever as it is".
const char* LeverOf(SwitchState s) {
    switch (s) {
        case SwitchState::NORMAL: return "block_rail_lever_blue";
        case SwitchState::REVERSED: return "block_rail_lever_red";
        case SwitchState::NEUTRAL:
        case SwitchState::NEUTRAL_REVERSED: return "block_rail_lever_green";
        default: return nullptr;
    }
}
}  // namespace

engine::SpriteRenderer* SwitchBlock::Part(const char* path) const { return GimmickSprite(node(), path); }

void SwitchBlock::ShowLever(const char* frame) {
    _leverName = frame;
    ShowGimmickFrame(Part("Body/Lever"), frame);
}

// The old routine is stopped before the pictures are hidden; left running, it would show them
// again on a reused block.
void SwitchBlock::Init() {
    _state = SwitchState::NONE;
    _isTriggered = false;
    _doNotMakeNeutral = false;
    doSkipAnim = true;
    if (_anim.IsRunning()) StopRoutine(_anim);
    _anim = {};
    _switchOnShown = false;
    HideGimmickSprite(Part("Body/SwitchOn"));
    HideGimmickSprite(Part("Body/Changed"));
}

// Only the lever's frame changes here; its lean follows in UpdateSprite. Going from NORMAL to
// NEUTRAL_REVERSED, the lever turns green at once but keeps its -20 lean until the show ends.
// Setting the same state redraws and leaves doSkipAnim armed.
void SwitchBlock::SetState(SwitchState state) {
    if (const char* lever = LeverOf(state)) ShowLever(lever);
    if (state == _state) {
        UpdateSprite();
        return;
    }
    // Stored before the branch, because UpdateSprite draws from _state.
    _state = state;
    if (doSkipAnim) {
        doSkipAnim = false;
        UpdateSprite();
    } else {
        TurnOnSwitch();
    }
}

// Acts on the change only: a second true does nothing until a false has come between, and the
// false itself turns nothing.
void SwitchBlock::SetIsTriggered(bool triggered) {
    if (triggered == _isTriggered) return;
    _isTriggered = triggered;
    if (triggered) ToggleState();
}

void SwitchBlock::ToggleState() {
    using S = SwitchState;
    // With two states, whatever is not NORMAL goes to NORMAL, so a switch still in a neutral state
    // leaves it on the next toggle.
    if (_doNotMakeNeutral) {
        SetState(_state == S::NORMAL ? S::REVERSED : S::NORMAL);
        return;
    }
    switch (_state) {
        case S::NORMAL: SetState(S::NEUTRAL_REVERSED); break;
        case S::NEUTRAL_REVERSED: SetState(S::REVERSED); break;
        case S::REVERSED: SetState(S::NEUTRAL); break;
        case S::NEUTRAL: SetState(S::NORMAL); break;
        default: break;
    }
}

// Stops a show in progress so that two never drive the same pictures. Where routines can't run,
// the final picture is drawn directly.
void SwitchBlock::TurnOnSwitch() {
    if (_anim.IsRunning()) StopRoutine(_anim);
    _anim = {};
    if (!CanHostRoutines()) {
        UpdateSprite();
        return;
    }
    _anim = StartRoutine(_turnOnSwitch());
}

// "block_switch_on" presses the switch, then "switch_changed" flashes, then the lever shows
// its new side.
engine::Routine SwitchBlock::_turnOnSwitch() {
    _switchOnShown = true;
    ShowGimmickFrame(Part("Body/SwitchOn"), "block_rail_switch_on");
    Sound::Play("sfx_gimmick_17", true);
    const float on = PlayGimmickClip(GetNode(), "block_switch_on");
    // The constant stands in when the clip reports no length, so the picture still stays up for a
    // moment.
    co_await engine::Seconds(on > 0 ? on : kSwitchOnSeconds);
    _switchOnShown = false;
    HideGimmickSprite(Part("Body/SwitchOn"));
    engine::SpriteRenderer* changed = Part("Body/Changed");
    ShowGimmickFrame(changed, "block_rail_switch_changed");
    const float flash = changed ? PlayGimmickClip(changed->GetNode(), "switch_changed") : 0.0f;
    co_await engine::Seconds(flash > 0 ? flash : kChangedSeconds);
    // Returns the node to full size after the flash, ready for the next one.
    if (changed) changed->GetNode()->SetLocalScale(1.0f);
    UpdateSprite();
}

// Resetting the tint also sets alpha back to 1, which undoes a fade made by Clip.
void SwitchBlock::UpdateSprite() {
    _switchOnShown = false;
    HideGimmickSprite(Part("Body/SwitchOn"));
    HideGimmickSprite(Part("Body/Changed"));
    engine::SpriteRenderer* lever = Part("Body/Lever");
    if (lever) lever->SetTint(engine::Color(kLeverTint.x, kLeverTint.y, kLeverTint.z, kLeverTint.w));
    engine::Node* n = lever ? lever->GetNode() : nullptr;
    auto place = [&](const char* frame, engine::Vec3 at, float turn) {
        ShowLever(frame);
        if (!n) return;
        n->SetLocalPosition(at);
        n->SetLocalRotation(turn);
    };
    switch (_state) {
        case SwitchState::NORMAL: place("block_rail_lever_blue", {-15, 2, -2}, -20); break;
        case SwitchState::REVERSED: place("block_rail_lever_red", {15, 2, -2}, 20); break;
        case SwitchState::NEUTRAL:
        case SwitchState::NEUTRAL_REVERSED: place("block_rail_lever_green", {0, 0, -2}, 0); break;
        default: break;
    }
}

// Changes alpha only, keeping the grey tint. At ypos 16.75 it is 0.5 either way; at 0 it is 1 when
// showing and 0 when not.
void SwitchBlock::Clip(bool isShowing, float ypos, float) {
    const float c = std::clamp((kBoardEdge - ypos) / kBoardEdge, 0.0f, 1.0f);
    if (engine::SpriteRenderer* lever = Part("Body/Lever")) {
        engine::Color tint = lever->Tint();
        tint.a = isShowing ? c : 1 - c;
        lever->SetTint(tint);
    }
}

void SwitchBlock::UnClip() {
    if (engine::SpriteRenderer* lever = Part("Body/Lever")) {
        engine::Color tint = lever->Tint();
        tint.a = 1;
        lever->SetTint(tint);
    }
}

MABREL_COMPONENT(SwitchBlock)

}  // namespace game::puzzle

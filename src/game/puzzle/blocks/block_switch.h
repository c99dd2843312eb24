#pragma once
// A switch: the lever of a colourless block that stands on a rail and is never destroyed.
// A hit (a burst on its cell, a match beside it) triggers it once a turn and turns it one
// step on at once; the track follows the first switch on it at the turn's end (Rail,
// RailInfo). Child "SwitchBlock" of its block.
//
// States cycle NORMAL -> NEUTRAL_REVERSED -> REVERSED -> NEUTRAL -> NORMAL, or only
// between NORMAL and REVERSED when doNotMakeNeutral is set. The lever leans left and shows
// blue while the track runs forward, leans right and shows red while it runs back, and
// stands upright and green in the neutral states, where the track stands still.

#include <cstdint>
#include <string>

#include "engine/core/component.h"
#include "engine/core/routine.h"
#include "game/puzzle/blocks/block_part.h"

namespace engine {
class SpriteRenderer;
}

namespace game::puzzle {

class SwitchBlock : public engine::Component {
public:
    // Seconds of the switch-on show and of the changed flash that follows.
    static constexpr float kSwitchOnSeconds = 0.25f, kChangedSeconds = 0.25f;

    void Init();
    SwitchState state() const { return _state; }
    // Picks the lever at once; a change plays the switch-on show unless doSkipAnim.
    void SetState(SwitchState state);
    bool isTriggered() const { return _isTriggered; }
    // A change to true turns the switch one step on.
    void SetIsTriggered(bool triggered);
    bool doNotMakeNeutral() const { return _doNotMakeNeutral; }
    void SetDoNotMakeNeutral(bool v) { _doNotMakeNeutral = v; }
    // The next state change shows no animation.
    bool doSkipAnim = true;

    void ToggleState();
    void TurnOnSwitch();
    void UpdateSprite();
    // While the block crosses the top edge of the board: the lever fades with it.
    void Clip(bool isShowing, float ypos, float scale);
    void UnClip();
    void Remove() { UnClip(); }

    // What shows: the lever's sprite name, and whether the switch-on picture shows.
    const std::string& leverSprite() const { return _leverName; }
    bool animating() const { return _anim.IsRunning(); }

private:
    engine::Routine _turnOnSwitch();
    engine::SpriteRenderer* Part(const char* path) const;
    void ShowLever(const char* frame);

    SwitchState _state = SwitchState::NONE;
    bool _isTriggered = false;
    bool _doNotMakeNeutral = false;
    bool _switchOnShown = false;
    std::string _leverName;
    engine::RoutineHandle _anim;
};

}  // namespace game::puzzle

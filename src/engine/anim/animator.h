#pragma once
// States that play clips, one at a time: play a state from a normalised or a fixed time,
// read the current state's name, length and progress, and a clip's first event time.
// A state may name the state that follows when its clip ends.
//
//   animator->Play("GlowAnim");
//   co_await NextFrame();
//   co_await Seconds(animator->CurrentStateLength());
//
// Events of the clips call methods by name on the node's components, as with ClipPlayer.
// A state without a clip (or with an unknown clip) has length 0 and ends in the next step.

#include <string>
#include <vector>

#include "engine/anim/animation_step.h"
#include "engine/anim/clip.h"
#include "engine/core/callback.h"
#include "engine/core/component.h"
#include "engine/core/reflect.h"

namespace engine {

struct AnimatorState {
    std::string name;
    ClipPtr clip;
    float speed = 1;
    bool loop = false;
    std::string next;  // played when this state's clip ends; empty: stay at its end
};

class Animator : public Component, public Animated {
public:
    static void Describe(Type<Animator>& type);

    // From a template: "state=clip" pairs (clips from the library) and the state to start in.
    std::vector<std::string> stateClips;
    std::string defaultState;
    float speed = 1;

    void AddState(AnimatorState state);
    bool HasState(std::string_view name) const;

    // Plays a state from a fraction of its length (0..1) or from a time in seconds.
    bool Play(std::string_view state, float normalizedTime = 0);
    bool PlayInFixedTime(std::string_view state, float seconds);
    void PlayByName(const std::string& state) { Play(state); }

    const std::string& CurrentStateName() const { return _state; }
    bool IsInState(std::string_view name) const { return _state == name; }
    // The current state's length in seconds at its speed, and its clip's own length.
    float CurrentStateLength() const;
    float CurrentClipLength() const;
    // Progress through the current pass, 0..1 (above 1 once a single play has ended).
    float NormalizedTime() const;
    bool IsPlaying() const { return _cursor.Active() || _pendingEnd; }
    // The time of the first event of a state's clip; -1 when it has none.
    float FirstEventTime(std::string_view state) const;

    // Called with the state's name when its clip ends (single plays).
    CallbackList<const std::string&> onStateFinished;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override { LeaveAnimationStep(); }
    void Advance(float delta, float unscaledDelta) override;

private:
    const AnimatorState* Find(std::string_view name) const;
    bool Enter(const AnimatorState& state, float seconds);

    std::vector<AnimatorState> _states;
    std::string _state;
    ClipCursor _cursor;
    float _played = 0;  // seconds played in this state, for NormalizedTime
    bool _pendingEnd = false;
    bool _ended = false;
};

}  // namespace engine

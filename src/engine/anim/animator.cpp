/*
 * Plays one named state at a time by handing its clip to a cursor, which poses the node. Play and
 * PlayInFixedTime look the state up and go through Enter, which sets the pose at once; Advance
 * then moves the cursor on, reports the end and may start the state named in next. A state with
 * nothing to play sets _pendingEnd instead, so that code waiting for onStateFinished still gets
 * its call, in the next Advance.
 */
#include "engine/anim/animator.h"

#include "engine/anim/library.h"
#include "engine/core/log.h"
#include "engine/core/node.h"

namespace engine {

void Animator::Describe(Type<Animator>& type) {
    type.Field("states", &Animator::stateClips)
        .Field("defaultState", &Animator::defaultState)
        .Field("speed", &Animator::speed)
        .Method("Play", &Animator::PlayByName);
}

void Animator::Awake() {
    for (const std::string& pair : stateClips) {
        auto eq = pair.find('=');
        std::string name = pair.substr(0, eq);
        // "idle=fox_idle" gives the state idle with the clip fox_idle; a plain "idle" serves as
        // both names.
        std::string clip = eq == std::string::npos ? name : pair.substr(eq + 1);
        // A state added before Awake, or by an earlier pair, wins over a later pair of the same
        // name.
        if (HasState(name)) continue;
        ClipPtr data = AnimationLibrary::FindClip(clip);
        AddState({name, data, 1, data && data->wrap == WrapMode::Loop, {}});
    }
}

void Animator::AddState(AnimatorState state) {
    // Replaces a state of the same name. Erasing and adding move entries, so a pointer from Find
    // must not be kept across this call.
    std::erase_if(_states, [&](const AnimatorState& s) { return s.name == state.name; });
    _states.push_back(std::move(state));
}

const AnimatorState* Animator::Find(std::string_view name) const {
    for (auto& s : _states)
        if (s.name == name) return &s;
    return nullptr;
}

bool Animator::HasState(std::string_view name) const { return Find(name) != nullptr; }

bool Animator::Enter(const AnimatorState& state, float seconds) {
    _state = state.name;
    _played = seconds;
    _ended = false;
    if (!state.clip) {
        _cursor.Stop();
        _pendingEnd = true;
        return false;
    }
    _pendingEnd = false;
    auto clip = state.clip;
    // Clips are shared and read-only, so looping one that doesn't loop by itself takes a private
    // copy with its wrap changed.
    if (state.loop && clip->wrap != WrapMode::Loop) {
        auto looped = std::make_shared<Clip>(*clip);
        looped->wrap = WrapMode::Loop;
        clip = looped;
    }
    _cursor.Start(clip, state.speed * speed, std::clamp(seconds, 0.0f, clip->length));
    _cursor.Apply(node(), _cursor.Time());
    return true;
}

bool Animator::Play(std::string_view name, float normalizedTime) {
    const AnimatorState* state = Find(name);
    if (!state) {
        Log::Warning("animator state '{}' not found on {}", name, GetNode() ? GetNode()->Path() : "?");
        _state = std::string(name);
        _cursor.Stop();
        _pendingEnd = true;
        return false;
    }
    float length = state->clip ? state->clip->length : 0.0f;
    return Enter(*state, normalizedTime * length);
}

bool Animator::PlayInFixedTime(std::string_view name, float seconds) {
    const AnimatorState* state = Find(name);
    if (!state) return Play(name);
    return Enter(*state, seconds);
}

float Animator::CurrentClipLength() const {
    const AnimatorState* state = Find(_state);
    return state && state->clip ? state->clip->length : 0.0f;
}

float Animator::CurrentStateLength() const {
    const AnimatorState* state = Find(_state);
    // A 2 s clip at state speed 2 and animator speed 1 lasts 1 s. A rate of 0 gives length 0
    // rather than a division by zero.
    float rate = state ? std::abs(state->speed * speed) : 1.0f;
    return rate > 0 ? CurrentClipLength() / rate : 0.0f;
}

float Animator::NormalizedTime() const {
    float length = CurrentClipLength();
    if (length <= 0) return _ended || _pendingEnd ? 1.0f : 0.0f;
    // _played isn't wrapped: 3 s into a looping 2 s clip at speed 1 gives 1.5.
    return _played / length;
}

float Animator::FirstEventTime(std::string_view name) const {
    const AnimatorState* state = Find(name);
    return state && state->clip ? state->clip->FirstEventTime() : -1.0f;
}

void Animator::OnEnable() {
    JoinAnimationStep();
    // A state already chosen is kept, so enabling again resumes it instead of going back to the
    // default.
    if (_state.empty() && !defaultState.empty()) Play(defaultState);
}

void Animator::Advance(float delta, float) {
    std::string state = _state;
    if (_pendingEnd) {
        _pendingEnd = false;
        _ended = true;
        onStateFinished.Invoke(state);
        return;
    }
    if (!_cursor.Active()) return;
    const AnimatorState* info = Find(state);
    _played += delta * std::abs(info ? info->speed * speed : speed);
    if (!_cursor.Advance(node(), delta)) return;
    _ended = true;
    std::string next = info ? info->next : std::string();
    onStateFinished.Invoke(state);
    // A handler may have switched state, or destroyed or deactivated the node; next is then not
    // played.
    if (!next.empty() && _state == state && !IsDestroyed() && node().ActiveInHierarchy()) Play(next);
}

}  // namespace engine

using engine::Animator;
MABREL_COMPONENT(Animator)

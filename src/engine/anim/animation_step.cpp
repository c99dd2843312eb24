/*
 * Keeps a list of the enabled animated components and advances them in Run, after the tweens. A
 * component holds the index of its entry in _slot, and leaving blanks that entry instead of
 * erasing it, so no other index shifts while a step is walking the list. Run closes the gaps at
 * its end and writes the new indices back.
 */
#include "engine/anim/animation_step.h"

#include <algorithm>
#include <vector>

#include "engine/anim/tween.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/time.h"

namespace engine {

namespace {

struct StepState {
    std::vector<Animated*> members;  // null where one left during a step
    bool installed = false;
    bool running = false;
};

StepState& State() {
    static StepState state;
    return state;
}

}  // namespace

void Animated::JoinAnimationStep() {
    if (_slot < 0) _slot = AnimationStep::Join(this);
}

void Animated::LeaveAnimationStep() {
    if (_slot >= 0) AnimationStep::Leave(_slot);
    _slot = -1;
}

void AnimationStep::Install() {
    auto& state = State();
    if (state.installed) return;
    state.installed = true;
    Engine::AddStage(FrameStage::Animation, [] { Run(Time::Delta(), Time::UnscaledDelta()); });
}

int AnimationStep::Join(Animated* animated) {
    Install();
    auto& state = State();
    state.members.push_back(animated);
    return static_cast<int>(state.members.size()) - 1;
}

void AnimationStep::Leave(int slot) {
    auto& state = State();
    if (slot >= 0 && slot < static_cast<int>(state.members.size())) state.members[slot] = nullptr;
}

int64_t AnimationStep::AnimatedCount() {
    auto& m = State().members;
    return std::count_if(m.begin(), m.end(), [](Animated* a) { return a != nullptr; });
}

void AnimationStep::Run(float delta, float unscaledDelta) {
    auto& state = State();
    Tweens::Step(delta, unscaledDelta);
    // An Advance that calls Run again steps the tweens but not the members, which the outer call
    // is still walking.
    if (state.running) return;
    state.running = true;
    // Members that join during the step start next frame; those that leave are skipped.
    size_t count = state.members.size();
    // Goes by index rather than iterator, as a join inside Advance may reallocate the vector.
    for (size_t i = 0; i < count; ++i) {
        Animated* a = state.members[i];
        if (!a) continue;
        try {
            a->Advance(delta, unscaledDelta);
        } catch (const std::exception& e) {
            Log::Exception("animation", e.what());
        }
    }
    state.running = false;
    // Compact, keeping order; members learn their new slot.
    size_t out = 0;
    // Runs to the current size, so members that joined during the step are kept too. [A, null, B]
    // becomes [A, B], and B's slot goes from 2 to 1.
    for (size_t i = 0; i < state.members.size(); ++i) {
        if (!state.members[i]) continue;
        state.members[out] = state.members[i];
        state.members[out]->_slot = static_cast<int>(out);
        ++out;
    }
    state.members.resize(out);
}

}  // namespace engine

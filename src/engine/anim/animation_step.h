#pragma once
// The engine's animation step (after routines, before late updates): tweens first, then
// every enabled animated component (clip players, animators, skeletons, sprite clips,
// particles, tween components) in the order they were enabled. Nothing here draws, so
// all of it advances with no display.

#include <cstdint>

namespace engine {

// A component that advances once a frame while it is enabled on an active node.
class Animated {
public:
    virtual ~Animated() = default;
    // Scaled and unscaled seconds since the last frame.
    virtual void Advance(float delta, float unscaledDelta) = 0;

protected:
    // Call from OnEnable and OnDisable.
    void JoinAnimationStep();
    void LeaveAnimationStep();

private:
    friend class AnimationStep;
    int _slot = -1;
};

class AnimationStep {
public:
    // Hooks the step into the frame loop; done by the first tween or animated component.
    static void Install();
    // One animation step with these deltas (the frame loop's, or a test's).
    static void Run(float delta, float unscaledDelta);
    static int64_t AnimatedCount();

private:
    friend class Animated;
    static int Join(Animated* animated);
    static void Leave(int slot);
};

}  // namespace engine

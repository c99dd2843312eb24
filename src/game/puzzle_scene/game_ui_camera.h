#pragma once
// Scales the board camera so that the design fits the window by a chosen policy, and keeps
// the bottom edge of the design at the bottom of the view when the view grows or shrinks.
// It sits on the camera's node; the puzzle scene asks it again whenever the window changes.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {
class Camera;
template <class C>
class Type;
}  // namespace engine

namespace game::puzzle_scene {

class GameUICamera : public engine::Component {
public:
    enum class ScalePolicy {
        SHOW_ALL = 0,
        EXACT_FIT = 1,
        FIXED_WIDTH = 2,
        FIXED_HEIGHT = 3,
        NO_BORDER = 4,
        STRETCH = 5
    };

    static void Describe(engine::Type<GameUICamera>& type);

    void Awake() override;
    void OnDestroy() override;

    // Sets the camera's orthographic size and height from the policy and the window's aspect.
    void Rescale();
    // The size a policy gives for a screen aspect (width over height); 0 for an unknown policy.
    static float OrthographicSizeFor(ScalePolicy policy, float desiredWidth, float desiredHeight, float pixelsToUnits,
                                     float screenAspect);

    float desiredWidth = 640;
    float desiredHeight = 1136;
    float pixelsToUnits = 1;
    ScalePolicy scalePolicy = ScalePolicy::FIXED_WIDTH;

    engine::Camera* camera() const { return _camera.Get(); }
    void SetCamera(engine::Camera* camera) { _camera = engine::Ref<engine::Camera>(camera); }

private:
    int _policyValue = static_cast<int>(ScalePolicy::FIXED_WIDTH);  // the template's field
    engine::Ref<engine::Camera> _camera;
};

}  // namespace game::puzzle_scene

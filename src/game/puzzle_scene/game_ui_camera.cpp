/*
 * Sizes an orthographic camera from a design rectangle, a policy and the camera's aspect, then
 * shifts it vertically. Awake settles the policy and the camera before the first Rescale, which
 * leaves the arithmetic to the stateless OrthographicSizeFor and writes the result to the camera
 * and its node.
 */
#include "game/puzzle_scene/game_ui_camera.h"

#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/reflect.h"
#include "engine/render/camera.h"

namespace game::puzzle_scene {

void GameUICamera::Describe(engine::Type<GameUICamera>& type) {
    type.Field("desiredWidth", &GameUICamera::desiredWidth)
        .Field("desiredHeight", &GameUICamera::desiredHeight)
        .Field("pixelsToUnits", &GameUICamera::pixelsToUnits)
        .Field("scalePolicy", &GameUICamera::_policyValue)
        .Field("camera", &GameUICamera::_camera);
}
MABREL_COMPONENT(GameUICamera)

void GameUICamera::Awake() {
    // Replaces whatever scalePolicy held before, and must precede Rescale, which reads it.
    scalePolicy = static_cast<ScalePolicy>(_policyValue);
    if (!_camera) _camera = engine::Ref<engine::Camera>(node().GetComponent<engine::Camera>());
    Rescale();
}

void GameUICamera::OnDestroy() { _camera.Reset(); }

float GameUICamera::OrthographicSizeFor(ScalePolicy policy, float desiredWidth, float desiredHeight,
                                        float pixelsToUnits, float screenAspect) {
    // The size is half the view's height: a 640 by 1136 design at one pixel per unit gives 568,
    // and FIXED_WIDTH on a 0.75 screen gives 320 / 0.75, about 426.7.
    const float desiredAspect = desiredWidth / desiredHeight;
    const float size = desiredHeight * 0.5f / pixelsToUnits;
    switch (policy) {
        case ScalePolicy::EXACT_FIT:  // the aspect is the window's here: as NO_BORDER
        // A wider screen keeps the design's width and loses height; a narrower one keeps the
        // height and loses the sides.
        case ScalePolicy::NO_BORDER: return screenAspect >= desiredAspect ? size * desiredAspect / screenAspect : size;
        case ScalePolicy::FIXED_WIDTH: return size * desiredAspect / screenAspect;
        case ScalePolicy::FIXED_HEIGHT:
        case ScalePolicy::STRETCH: return size;
        default: return 0;
    }
}

void GameUICamera::Rescale() {
    engine::Camera* camera = _camera.Get();
    // SHOW_ALL would get size 0 below, so the camera is left as it stands.
    if (!camera || scalePolicy == ScalePolicy::SHOW_ALL) return;
    // Our renderer keeps pixels square, so the two policies that would set the camera's
    // aspect size the view as their nearest kin do.
    const float size = OrthographicSizeFor(scalePolicy, desiredWidth, desiredHeight, pixelsToUnits, camera->Aspect());
    if (size != camera->OrthographicSize()) engine::Log::Debug("targetOrthographicSize = {}", size);
    camera->SetOrthographicSize(size);
    engine::Node* at = camera->GetNode();
    if (!at) return;
    // A size of 426.7 gives y about -141.3, so the lower edge stays at -568; x and z are kept.
    engine::Vec3 position = at->LocalPosition();
    // The bottom of the view stays on the bottom of the design.
    const float y = desiredHeight * 0.5f != size ? -(desiredHeight - 2 * size) / 2 : 0.0f;
    if (position.y != y) {
        position.y = y;
        at->SetLocalPosition(position);
        engine::Log::Debug("_camera.transform.localPosition = ({}, {}, {})", position.x, position.y, position.z);
    }
}

}  // namespace game::puzzle_scene

/*
 * Carries a one-picture effect from its template to its return to the pool. Enabling the object
 * calls Play, which resets the picture and starts a single routine. That routine follows the named
 * clip if it has a length, and otherwise scales and fades the picture itself. Both ways end by
 * clearing the handle, hiding the sprite and giving the node back.
 */
#include "game/puzzle/effects/gimmick_effect.h"

#include "engine/core/node.h"
#include "engine/core/reflect.h"
#include "engine/core/time.h"
#include "engine/render/sprite_renderer.h"
#include "game/puzzle/board/board_pool.h"
#include "game/puzzle/gimmicks/gimmick_art.h"

namespace game::puzzle {

void GimmickEffect::Build(engine::Node& root, const std::string& poolName, const std::string& frame, float seconds,
                          const std::string& clip) {
    AddGimmickPicture(root, "Picture", engine::Vec3(0, 0, 0));
    auto* e = root.AddComponent<GimmickEffect>();
    e->_poolName = poolName;
    e->_frame = frame;
    e->_clip = clip;
    e->_seconds = seconds;
}

void GimmickEffect::Awake() { _sprite = FindGimmickPicture(node(), "Picture"); }

void GimmickEffect::Register(const std::string& poolName, const std::string& frame, float seconds,
                             const std::string& clip) {
    BoardPool::Register(poolName, [poolName, frame, seconds, clip](engine::Node& root) {
        Build(root, poolName, frame, seconds, clip);
    });
}

void GimmickEffect::OnEnable() { Play(1.0f, 1.3f); }

void GimmickEffect::OnDisable() { _play = {}; }

void GimmickEffect::SetFrame(const std::string& frame) {
    _frame = frame;
    ShowGimmickFrame(_sprite, _frame);
}

void GimmickEffect::Play(float fromScale, float toScale) {
    // A restart ends the running routine first; otherwise two routines would scale the same node
    // and each would give it back.
    if (_play) StopRoutine(_play);
    ShowGimmickFrame(_sprite, _frame);
    SetGimmickAlpha(_sprite, 1);
    // Without a routine nothing would return the object later, so it goes back now.
    if (!CanHostRoutines()) {
        BoardPool::Give(_poolName, GetNode());
        return;
    }
    _play = StartRoutine(_playRoutine(fromScale, toScale));
}

engine::Routine GimmickEffect::_playRoutine(float fromScale, float toScale) {
    if (const float length = _clip.empty() ? 0.0f : PlayGimmickClip(GetNode(), _clip); length > 0) {
        co_await engine::Seconds(length);
        node().SetLocalScale(1.0f);
        _play = {};
        if (_sprite) _sprite->SetEnabled(false);
        BoardPool::Give(_poolName, GetNode());
        co_return;
    }
    // With `_seconds` at 0 the loop is skipped, so the division below never sees zero.
    for (float t = 0; t < _seconds; t += engine::Time::Delta()) {
        const float k = t / _seconds;
        node().SetLocalScale(fromScale + (toScale - fromScale) * k);
        // Opaque up to k = 0.6, then fading: k = 0.8 gives 0.2 / 0.4 = 0.5.
        SetGimmickAlpha(_sprite, k < 0.6f ? 1.0f : (1 - k) / 0.4f);
        co_await engine::NextFrame();
    }
    _play = {};
    if (_sprite) _sprite->SetEnabled(false);
    BoardPool::Give(_poolName, GetNode());
}

MABREL_COMPONENT(GimmickEffect)

}  // namespace game::puzzle

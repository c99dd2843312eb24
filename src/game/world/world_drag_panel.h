#pragma once
// The town camera: one world node that is moved and scaled. For a panel position P and zoom
// s the layout point at the screen centre is -P / s. Drag pans (a flick glides on), a pinch
// zooms (and glides on after the fingers part), the wheel zooms within [min, max], a double tap zooms out or into the
// nearest town, and every move is kept inside the bounds and reported to the town root.

#include <functional>

#include "engine/anim/tween.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/reflect.h"
#include "engine/render/camera.h"
#include "engine/render/rect.h"

class WQWorldDragPanel : public engine::Component {
public:
    static void Describe(engine::Type<WQWorldDragPanel>& type);

    void Init(float worldWidth, float worldHeight, float screenWidth, float screenHeight, engine::Rect bounds);
    void SetPositionAndScale(engine::Vec3 worldPosition, float zoom);
    void SetScale(float zoom, bool noBounds = false);
    engine::Vec2 SetPosition(engine::Vec2 target, bool noBounds = false, int ignoreDistance = 0);
    void GotoPositionAndScale(engine::Vec2 worldPosition, float zoom, float duration, engine::Ease ease,
                              std::function<void()> done);
    engine::Routine GotoPositionAndScaleAsync(engine::Vec2 worldPosition, float zoom, float duration);
    void GotoScale(float zoom, float duration, engine::Ease ease, std::function<void()> done);
    // An eased move at the current zoom.
    void GotoPosition(engine::Vec2 worldPosition, float duration, engine::Ease ease, std::function<void()> done);
    // The pointer in layout units at the current zoom, with the panel's depth.
    engine::Vec3 GetWorldMousePos() const;
    void OnTutorialDoubleClicked();
    // Two fingers: this frame's change of their spread scales the zoom, and when they part the
    // zoom glides on by twice the last step.
    void OnPinch(float ratio);
    void OnPinchEnd();
    void UpdatePosition();
    // The window took another shape: the bounds count on the new view, the camera stays where
    // it looks (pushed back inside the world when the wider view would pass its edge).
    void SetScreenSize(float screenWidth, float screenHeight);
    engine::Vec3 GetLocalMousePos() const;
    engine::Vec3 GetPosition() const;
    engine::Vec2 ResrictPosition(engine::Vec2 p, float s) const;

    float worldScale() const { return _scale; }
    float minScale() const { return _minScale; }
    float maxScale() const { return _maxScale; }
    void set_minScale(float s) { _minScale = s; }
    void set_maxScale(float s) { _maxScale = s; }
    bool isFullyZoomedOut() const { return _scale <= _minScale; }
    engine::Vec2 position() const;
    engine::Rect restrictedRect() const { return _restrictedRect; }
    void set_restrictedRect(engine::Rect r) { _restrictedRect = r; }
    bool InputEnabled() const { return _inputEnabled; }
    void set_InputEnabled(bool enabled) { _inputEnabled = enabled; }
    bool isButtonDown() const { return _isButtonDown; }

    std::function<void(engine::Vec3 position, float scale)> _OnUpdatePosition;
    std::function<void(engine::Vec3)> _OnDown, _OnRelease, _OnMove;
    // (view corner, view size, scaled world size); told once, when set.
    std::function<void(engine::Vec2 corner, engine::Vec2 view, engine::Vec2 world)> _OnUpdateMinimap;
    void SetUpdatePosition(std::function<void(engine::Vec3, float)> listener) {
        _OnUpdatePosition = std::move(listener);
    }
    void SetButtonDown(std::function<void(engine::Vec3)> listener) { _OnDown = std::move(listener); }
    void SetButtonRelease(std::function<void(engine::Vec3)> listener) { _OnRelease = std::move(listener); }
    void SetButtonMove(std::function<void(engine::Vec3)> listener) { _OnMove = std::move(listener); }
    void SetUpdateMinimap(std::function<void(engine::Vec2, engine::Vec2, engine::Vec2)> listener);

    // The wheel zooms only while this is set (the scene template may clear it).
    bool allowScrollWheel = true;
    // Progress (0 to 1) of the running eased move.
    float tweenProcess() const { return _tweenProcess; }

    // The camera that shows the town (the main camera when unset).
    engine::Camera* camera() const;
    void set_camera(engine::Camera* camera) { _camera = camera; }

    void Update() override;
    void OnDestroy() override;

private:
    engine::Vec2 PointerWorld() const;
    void OnPress(engine::Vec2 touch);
    void OnRelease(engine::Vec2 touch);
    void OnDoubleTap(engine::Vec2 touch);
    void OnWheel(float delta);
    void StopTween();
    void PlaySound(const char* name);
    void FitCameraToDesign();

    // The town's camera shows the design's height (in camera units) on a window as wide as
    // the design or wider, and the design's width on a narrower one, as the screens over it do.
    static constexpr float kDesignHalfWidth = 568, kDesignHalfHeight = 320;

    engine::Ref<engine::Camera> _camera;
    engine::Vec2 offset{0}, buttonDownPos{0}, preButtonDownPos{0};
    engine::Rect _restrictedRect{0, 0, 1, 1};
    float _prevClickedTimeStamp = -100;
    float _scale = 1, _minScale = 0.3f, _maxScale = 2.5f;
    float _screenHalfWidth = 320, _screenHalfHeight = 320;
    bool _isButtonDown = false;
    bool _inputEnabled = true;
    engine::Vec2 _viewSize{0}, _bgSize{0};
    engine::Vec2 _posAccelate{0};
    float _scaleAccelate = 0;
    float _tweenProcess = 0;
    engine::TweenPtr _timeTween;
    bool _isForcedTween = false;
};

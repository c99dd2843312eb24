/*
 * Moves and zooms the town by shifting and scaling the panel's own node. Update turns pointer,
 * pinch and wheel input into handler calls, and these end in SetPosition, SetScale or a tween. The
 * position is in the parent's frame, so town point w appears at position + w * scale, and centring
 * it takes a position of -w * scale. One tween at a time is held in _timeTween; while
 * _isForcedTween is set, new presses, pinches and wheel steps do not move the view. Init must come
 * first, as it sets the bounds and screen size that the limits use.
 */
#include "game/world/world_drag_panel.h"

#include <algorithm>

#include "game/world/world_input.h"

#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/reflect.h"
#include "engine/core/time.h"
#include "engine/platform/input.h"
#include "engine/render/camera.h"
#include "game/core/sound.h"
#include "game/ui/ui_manager.h"
#include "game/world/world_control.h"
#include "game/world/world_sound.h"

using namespace engine;

namespace {
constexpr float kDoubleTapSeconds = 0.4f;
// Compared in the parent's frame, not in town units, so the allowed gap between two presses is the
// same at every zoom.
constexpr float kDoubleTapDistance = 30;
constexpr float kGlide = 0.2f;

// The lobby's town view (the row of town buttons): a double tap that zooms out opens it, a
// press or a double tap that zooms into a town closes it.
void ShowTownMove(bool show) {
    if (!UIManager::Exists()) return;
    UIManager* ui = UIManager::instance();
    // A press elsewhere leaves a hidden lobby (a quest script, a photo) as it is.
    if (!show && ui->GetMainUIState() != UIManager::kMainMyTown) return;
    ui->UpdateMoveTownIcon(show);
}
}  // namespace

void WQWorldDragPanel::Describe(Type<WQWorldDragPanel>& type) {
    type.Field("minScale", &WQWorldDragPanel::_minScale)
        .Field("maxScale", &WQWorldDragPanel::_maxScale)
        .Field("allowScrollWheel", &WQWorldDragPanel::allowScrollWheel);
}
MABREL_COMPONENT(WQWorldDragPanel)

Camera* WQWorldDragPanel::camera() const { return _camera ? _camera.Get() : Camera::Main(); }

Vec2 WQWorldDragPanel::position() const { return Vec2(node().LocalPosition()); }

// Resets the view to the origin at scale 1 without clamping the scale or calling the listeners.
// The node's z is kept, as in the later moves.
void WQWorldDragPanel::Init(float worldWidth, float worldHeight, float screenWidth, float screenHeight, Rect bounds) {
    node().SetLocalPosition(Vec3(0, 0, node().LocalPosition().z));
    node().SetLocalScale(1);
    _scale = 1;
    _screenHalfWidth = screenWidth * 0.5f;
    _screenHalfHeight = screenHeight * 0.5f;
    // An all-zero rectangle stands for the whole world centred on the origin: 10240 x 5120 gives x
    // from -5120 to 5120 and y from -2560 to 2560.
    if (bounds.width == 0 && bounds.height == 0 && bounds.x == 0 && bounds.y == 0)
        bounds = Rect{-worldWidth / 2, -worldHeight / 2, worldWidth, worldHeight};
    _restrictedRect = bounds;
    _viewSize = Vec2(screenWidth, screenHeight);
    _bgSize = Vec2(worldWidth, worldHeight);
}

// Keeps the screen inside the scaled bounds. With x bounds of -5120 to 5120, a half width of 640
// and s = 0.5, p.x is held between -1920 and 1920. The scale is a parameter because tweens need
// the limits of the zoom they will end at.
Vec2 WQWorldDragPanel::ResrictPosition(Vec2 p, float s) const {
    float xMin = _restrictedRect.x, xMax = _restrictedRect.x + _restrictedRect.width;
    float yMin = _restrictedRect.y, yMax = _restrictedRect.y + _restrictedRect.height;
    // The lower limit first: when the limits cross, the result is one of them.
    if (p.x < xMin * s + _screenHalfWidth)
        p.x = xMin * s + _screenHalfWidth;
    else if (p.x > xMax * s - _screenHalfWidth)
        p.x = xMax * s - _screenHalfWidth;
    if (p.y < yMin * s + _screenHalfHeight)
        p.y = yMin * s + _screenHalfHeight;
    else if (p.y > yMax * s - _screenHalfHeight)
        p.y = yMax * s - _screenHalfHeight;
    return p;
}

void WQWorldDragPanel::SetScreenSize(float screenWidth, float screenHeight) {
    _screenHalfWidth = screenWidth * 0.5f;
    _screenHalfHeight = screenHeight * 0.5f;
    _viewSize = Vec2(screenWidth, screenHeight);
    // A larger screen narrows the allowed range, so the old position may now lie outside it.
    Vec2 p = ResrictPosition(position(), _scale);
    node().SetLocalPosition(Vec3(p, node().LocalPosition().z));
    UpdatePosition();
}

// The listeners get the position as the node has it, still multiplied by the scale; divide by the
// scale for town units.
void WQWorldDragPanel::UpdatePosition() {
    Vec3 p = node().LocalPosition();
    if (_OnUpdatePosition) _OnUpdatePosition(p, _scale);
    if (_OnMove) _OnMove(p);
}

void WQWorldDragPanel::SetPositionAndScale(Vec3 worldPosition, float zoom) {
    _scale = std::clamp(zoom, _minScale, _maxScale);
    node().SetLocalScale(_scale);
    // The argument is a panel position at scale 1, so it is multiplied by the clamped scale, not
    // by the zoom asked for.
    Vec2 p = ResrictPosition(Vec2(worldPosition) * _scale, _scale);
    node().SetLocalPosition(Vec3(p, node().LocalPosition().z));
    UpdatePosition();
}

// Returns the step reversed: a move from x = 0 to x = 30 gives -30, and OnRelease relies on that
// sign. A move no longer than ignoreDistance is dropped and returns zero.
Vec2 WQWorldDragPanel::SetPosition(Vec2 target, bool noBounds, int ignoreDistance) {
    if (!noBounds) target = ResrictPosition(target, _scale);
    Vec2 old = position();
    if (glm::length(target - old) <= static_cast<float>(ignoreDistance)) return Vec2(0);
    node().SetLocalPosition(Vec3(target, node().LocalPosition().z));
    UpdatePosition();
    return old - target;
}

void WQWorldDragPanel::SetScale(float zoom, bool noBounds) {
    float old = _scale;
    _scale = std::clamp(zoom, _minScale, _maxScale);
    node().SetLocalScale(_scale);
    if (!noBounds) {
        // Scaling the position by the same ratio keeps the same town point in the screen's centre:
        // 400 at scale 0.5 becomes 800 at scale 1, and both centre x = -800. With noBounds the
        // position is left for the caller to set.
        Vec2 p = position() * (_scale / old);
        p = ResrictPosition(p, _scale);
        node().SetLocalPosition(Vec3(p, node().LocalPosition().z));
    }
    UpdatePosition();
}

// A stopped tween does not run its completion, so code that stops a locked glide must also clear
// _isForcedTween.
void WQWorldDragPanel::StopTween() {
    if (_timeTween) _timeTween->Kill(false);
    _timeTween.reset();
}

void WQWorldDragPanel::GotoPositionAndScale(Vec2 worldPosition, float zoom, float duration, Ease ease,
                                            std::function<void()> done) {
    float targetZoom = std::clamp(zoom, _minScale, _maxScale);
    // The limits are applied once, to the end point at the end zoom. The steps then pass noBounds,
    // since the limits of a zoom in between could bend the path.
    Vec2 T = ResrictPosition(worldPosition * targetZoom, targetZoom);
    Vec2 S = position();
    Vec2 D = T - S;
    float startZoom = _scale;
    bool moves = D != Vec2(0);
    bool zooms = targetZoom != _scale;
    if (_timeTween) {
        StopTween();
        _isForcedTween = false;
    }
    _tweenProcess = 0;
    Ref<WQWorldDragPanel> self(this);
    // A duration of zero or less becomes 0.01, so done still arrives through the tween's
    // completion and not inside this call.
    _timeTween = Tweens::Value(
        0, 1, duration > 0 ? duration : 0.01f,
        [self, S, D, moves, zooms, startZoom, targetZoom](float x) {
            if (!self) return;
            self->_tweenProcess = x;
            // SetPosition and SetScale each call the listeners. When both change, the first call
            // of a step still carries the previous step's scale.
            if (moves) self->SetPosition(S + D * x, true, 0);
            if (zooms) self->SetScale(startZoom + (targetZoom - startZoom) * x, true);
        },
        this);
    _timeTween->SetEase(ease)->OnComplete(Callback<>(this, [self, T, moves, zooms, targetZoom, done] {
        if (!self) return;
        // Cleared before done runs, so that done may start another move without losing the new
        // tween.
        self->_timeTween.reset();
        if (moves) self->SetPosition(T, true, 0);
        if (zooms) self->SetScale(targetZoom, true);
        if (done) done();
    }));
}

// Awaitable form of the move that locks touch while it runs. A duration of zero or less jumps
// straight to the end with no tween and no lock.
Routine WQWorldDragPanel::GotoPositionAndScaleAsync(Vec2 worldPosition, float zoom, float duration) {
    if (duration < 0) duration = 0;
    float targetZoom = std::clamp(zoom, _minScale, _maxScale);
    Vec2 T = ResrictPosition(worldPosition * targetZoom, targetZoom);
    Vec2 S = position();
    Vec2 D = T - S;
    float startZoom = _scale;
    bool moves = D != Vec2(0);
    bool zooms = targetZoom != _scale;
    // A glide stopped here never reaches its completion, so its touch lock ends here too.
    if (_timeTween) {
        StopTween();
        _isForcedTween = false;
    }
    _tweenProcess = 0;
    if (duration > 0) {
        _isForcedTween = true;
        Ref<WQWorldDragPanel> self(this);
        _timeTween = Tweens::Value(
            0, 1, duration,
            [self, S, D, moves, zooms, startZoom, targetZoom](float x) {
                if (!self) return;
                self->_tweenProcess = x;
                if (moves) self->SetPosition(S + D * x, true, 0);
                if (zooms) self->SetScale(startZoom + (targetZoom - startZoom) * x, true);
            },
            this);
        _timeTween->SetEase(Ease::InOutSine);
        // The local copy lets the check after the wait see whether _timeTween was replaced or
        // reset in the meantime.
        TweenPtr tween = _timeTween;
        co_await tween->Wait();
        // A later move that stopped this one owns the view, its tween and the touch lock.
        if (!self || _timeTween != tween) co_return;
        _isForcedTween = false;
        _timeTween.reset();
    }
    // Lands exactly on the target, and is the whole move when there was no tween. The comparisons
    // spare the listeners a call when nothing changes.
    if (position() != T) SetPosition(T, true, 0);
    if (_scale != targetZoom) SetScale(targetZoom, true);
}

void WQWorldDragPanel::GotoPosition(Vec2 worldPosition, float duration, Ease ease, std::function<void()> done) {
    GotoPositionAndScale(worldPosition, _scale, duration, ease, std::move(done));
}

void WQWorldDragPanel::SetUpdateMinimap(std::function<void(Vec2, Vec2, Vec2)> listener) {
    _OnUpdateMinimap = std::move(listener);
    // Called at once so the listener starts with current values. All three are at the present
    // scale: at 0.5 a 10240 x 5120 world is reported as 5120 x 2560.
    if (_OnUpdateMinimap) _OnUpdateMinimap(-position(), _viewSize, _bgSize * _scale);
}

Vec3 WQWorldDragPanel::GetWorldMousePos() const { return Vec3(PointerWorld() / _scale, node().LocalPosition().z); }

void WQWorldDragPanel::GotoScale(float zoom, float duration, Ease ease, std::function<void()> done) {
    // Dividing by the scale undoes the multiplication in GotoPositionAndScale, so the view zooms
    // about its centre as far as the limits allow.
    GotoPositionAndScale(position() / _scale, zoom, duration, ease, std::move(done));
}

// In the form GotoPosition takes; the town point at the view's centre is its negative.
Vec3 WQWorldDragPanel::GetPosition() const { return Vec3(position() / _scale, 0); }

Vec2 WQWorldDragPanel::PointerWorld() const {
    Camera* cam = camera();
    Vec2 screen = Input::MousePosition();
    Vec2 world = cam ? cam->ScreenToWorld(screen) : screen;
    // Into the frame of the panel's parent (the town root sits at the origin).
    if (Node* parent = node().Parent()) world = parent->WorldToLocal(world);
    return world;
}

// The town point under the pointer: pointer 300, position 100 and scale 0.5 give 400.
// GetWorldMousePos leaves the position out and gives 600.
Vec3 WQWorldDragPanel::GetLocalMousePos() const { return Vec3((PointerWorld() - position()) / _scale, 0); }

void WQWorldDragPanel::PlaySound(const char* name) { Sound::Play(name); }

void WQWorldDragPanel::OnPress(Vec2 touch) {
    if (_isForcedTween || IsPointerOverScreens(node())) return;
    // A press catches a flick or pinch glide in mid-run; locked moves have already returned above.
    StopTween();
    _isButtonDown = true;
    // Added to the pointer during the drag, which keeps the grabbed point under the finger.
    offset = position() - touch;
    buttonDownPos = touch;
    _posAccelate = Vec2(0);
    float now = static_cast<float>(Time::Now());
    // The second press of a double tap reports no _OnDown, and no _OnRelease follows, because
    // OnDoubleTap clears _isButtonDown and Update needs it set to call OnRelease.
    if (now - _prevClickedTimeStamp < kDoubleTapSeconds && glm::length(touch - preButtonDownPos) < kDoubleTapDistance) {
        OnDoubleTap(touch);
    } else {
        if (_OnDown) _OnDown(Vec3((touch - position()) / _scale, 0));
        ShowTownMove(false);
    }
    _prevClickedTimeStamp = now;
    preButtonDownPos = touch;
}

void WQWorldDragPanel::OnRelease(Vec2 touch) {
    if (!_isForcedTween) {
        if (_OnRelease) _OnRelease(Vec3((touch - position()) / _scale, 0));
        // The glide carries on for four times the last drag step: a last step of 20 to the right
        // is stored as -20, so the view runs 80 further right. A finger held still before lifting
        // leaves zero here and gives no glide.
        if (glm::length(_posAccelate) > 5)
            GotoPositionAndScale((position() - 4.0f * _posAccelate) / _scale, _scale, kGlide, Ease::OutQuad, nullptr);
    }
    _isButtonDown = false;
    _posAccelate = Vec2(0);
}

void WQWorldDragPanel::OnDoubleTap(Vec2 touch) {
    _isButtonDown = false;
    Ref<WQWorldDragPanel> self(this);
    if (_scale > _minScale) {
        // Coming from OnPress, no tween is running any more, so GotoPositionAndScale has none to
        // replace and leaves this lock in place until the callback clears it.
        _isForcedTween = true;
        GotoScale(_minScale, kGlide, Ease::InSine, [self] {
            if (self) self->_isForcedTween = false;
        });
        ShowTownMove(true);
        PlaySound("sfx_010");
        return;
    }
    Vec2 point = (touch - position()) / _scale;
    WorldControl* root = WorldControl::instance();
    if (!root) return;
    Vec2 focus = root->GetAreaFocusPosition(point);
    // At the smallest zoom a tap goes to a town only if its focus is less than 1000 town units
    // from the tapped point.
    if (glm::length(focus - point) >= 1000) return;
    GotoPositionAndScale(-focus, WorldControl::DEFAULT_TOWN_SCALE, kGlide, Ease::InOutSine, [self] {
        if (self) self->_isForcedTween = false;
    });
    ShowTownMove(false);
    PlaySound("sfx_011");
}

void WQWorldDragPanel::OnTutorialDoubleClicked() {
    Log::Info("OnTutorialDoubleClicked");
    _isButtonDown = false;
    Ref<WQWorldDragPanel> self(this);
    auto clear = [self] {
        if (self) self->_isForcedTween = false;
    };
    if (_scale > _minScale) {
        _isForcedTween = true;
        // Zooms out onto the world's origin, where OnDoubleTap keeps the current centre.
        GotoPositionAndScale(Vec2(0), _minScale, kGlide, Ease::InSine, clear);
        PlaySound("sfx_010");
        return;
    }
    WorldControl* root = WorldControl::instance();
    // No touch is passed in, so the pointer's present place picks the town. A record also proves
    // that root is not null for the lines below.
    WorldObjectInfo* record = root ? root->GetAreaInfo(GetLocalMousePos()) : nullptr;
    if (!record) return;
    _isForcedTween = true;
    GotoPositionAndScale(-root->GetAreaFocusPosition(record->townType()), WorldControl::DEFAULT_TOWN_SCALE, kGlide,
                         Ease::InOutSine, clear);
    PlaySound("sfx_011");
}

void WQWorldDragPanel::OnPinch(float ratio) {
    // Ends the drag without calling _OnRelease; the same holds for the wheel.
    _isButtonDown = false;
    if (_isForcedTween) {
        _scaleAccelate = 0;
        return;
    }
    float zoom = std::clamp(_scale * ratio, _minScale, _maxScale);
    // Stores twice the last zoom step as run-on, cut so the end stays within the limits. From 1.0
    // to 1.1 it is 0.2, but only 0.1 if _maxScale is 1.2.
    _scaleAccelate = std::clamp(2 * (zoom - _scale), _minScale - zoom, _maxScale - zoom);
    SetScale(zoom, false);
}

void WQWorldDragPanel::OnPinchEnd() {
    // _scale is already the pinch's last zoom, so the stored run-on is added to the value it was
    // cut for.
    if (!_isForcedTween && _scaleAccelate != 0) GotoScale(_scale + _scaleAccelate, kGlide, Ease::OutQuad, nullptr);
    _posAccelate = Vec2(0);
    _scaleAccelate = 0;
}

void WQWorldDragPanel::OnWheel(float delta) {
    _isButtonDown = false;
    // Half a scale unit per unit of wheel: a delta of 0.2 at scale 1 gives 1.1 before clamping.
    if (!_isForcedTween) SetScale(std::clamp(delta * 0.5f + _scale, _minScale, _maxScale), false);
    _scaleAccelate = 0;
}

// A window narrower than the design (a tablet's 4:3) shows more sky above and below the town
// rather than cutting its sides under the lobby's buttons; the bounds already count on that
// view (the town root's screen size is the design fitted to the window).
void WQWorldDragPanel::FitCameraToDesign() {
    // Reads _camera itself and not camera(), so the main camera used as a fallback is never
    // resized.
    Camera* cam = _camera.Get();
    if (!cam || cam->Aspect() <= 0) return;
    // The visible half width is the half height times the aspect, so taking the larger value shows
    // at least kDesignHalfWidth at any window shape.
    const float halfHeight = std::max(kDesignHalfHeight, kDesignHalfWidth / cam->Aspect());
    if (cam->OrthographicSize() != halfHeight) cam->SetOrthographicSize(halfHeight);
}

void WQWorldDragPanel::Update() {
    FitCameraToDesign();
    if (!_inputEnabled) {
        // With input off, letting go still ends the drag, but without _OnRelease or a glide.
        // Otherwise the panel would jump to the pointer once input is back.
        if (_isButtonDown && !Input::GetMouseButton(0)) _isButtonDown = false;
        return;
    }
    Vec2 touch = PointerWorld();
    if (Input::GetMouseButtonDown(0)) OnPress(touch);
    // The release comes before this frame's drag step, so the flick keeps the last step.
    if (Input::GetMouseButtonUp(0) && _isButtonDown) OnRelease(touch);
    // A pinch takes over from the drag of its first finger.
    if (float ratio = Input::PinchRatio(); ratio != 1) OnPinch(ratio);
    // After OnPinch, so a last ratio arriving in this frame is counted in the run-on.
    if (Input::GetPinchEnded()) OnPinchEnd();
    if (_isButtonDown) {
        Vec2 target = touch + offset;
        // Steps of 10 or less are held back but not lost: the target comes from the grab offset,
        // so slow movement adds up until it passes 10.
        _posAccelate = SetPosition(target, false, 10);
    }
    if (float wheel = Input::WheelDelta(); wheel != 0 && allowScrollWheel && !IsPointerOverScreens(node()))
        OnWheel(wheel);
}

void WQWorldDragPanel::OnDestroy() {
    // Stops the glide before the listeners are dropped, which also releases whatever they
    // captured.
    StopTween();
    _OnUpdatePosition = nullptr;
    _OnDown = _OnRelease = _OnMove = nullptr;
    _OnUpdateMinimap = nullptr;
}

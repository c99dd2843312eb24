/*
 * Shows a value from 0 to 1 through a foreground and a thumb, and turns pointer positions back
 * into such a value. SetValue is the centre: it clamps, snaps, stores, redraws through the virtual
 * ForceUpdate and then tells the listeners. A slider feeds it from ValueAt, also virtual, so the
 * scroll bar changes drawing and picking by overriding these two, which must stay each other's
 * inverse. The static current bar is set only while listeners run.
 */
#include "engine/ui/progress.h"

#include <algorithm>
#include <cmath>

#include "engine/core/node.h"
#include "engine/core/reflect.h"
#include "engine/platform/input.h"
#include "engine/render/camera.h"
#include "engine/ui/sprite.h"

namespace engine {

namespace {
Ref<UIProgressBar> s_current;
}

void UIProgressBar::Describe(Type<UIProgressBar>& type) {
    type.Field("value", &UIProgressBar::_value)
        .Field("steps", &UIProgressBar::_steps)
        .Field("fillSide", &UIProgressBar::_side)
        .Field("foreground", &UIProgressBar::_foreground)
        .Field("background", &UIProgressBar::_background)
        .Field("thumb", &UIProgressBar::_thumb);
}

UIProgressBar* UIProgressBar::Current() { return s_current.Get(); }

void UIProgressBar::SetValue(float value, bool notify) {
    value = std::clamp(value, 0.0f, 1.0f);
    // N steps have N - 1 intervals: with 5 steps, 0.6 becomes 2.4, rounds to 2 and gives 0.5. The
    // test also keeps the divisor from being zero.
    if (_steps > 1) value = std::round(value * (_steps - 1)) / (_steps - 1);
    // Compared after snapping, so a pointer moving within one step notifies nobody. The display is
    // refreshed either way.
    bool changed = value != _value;
    _value = value;
    ForceUpdate();
    if (changed && notify) {
        // A listener may set another bar, which notifies in turn. Restoring the previous bar lets
        // the outer listeners still see their own.
        Ref<UIProgressBar> previous = s_current;
        s_current = Ref<UIProgressBar>(this);
        onChange.Invoke();
        s_current = previous;
    }
}

void UIProgressBar::SetFillSide(UIFillSide side) {
    _side = side;
    ForceUpdate();
}

void UIProgressBar::SetForeground(UIWidget* widget) {
    _foreground = Ref<UIWidget>(widget);
    // The size at this moment is taken as the full one, so the widget should come in unshrunk. It
    // serves when there is no background.
    _fullSize = widget ? widget->Size() : Vec2(0, 0);
    ForceUpdate();
}

void UIProgressBar::SetBackground(UIWidget* widget) { _background = Ref<UIWidget>(widget); }

void UIProgressBar::ForceUpdate() {
    bool horizontal = _side == UIFillSide::LeftToRight || _side == UIFillSide::RightToLeft;
    bool inverted = _side == UIFillSide::RightToLeft || _side == UIFillSide::TopToBottom;
    if (auto* fg = _foreground.Get()) {
        auto* sprite = dynamic_cast<UISprite*>(fg);
        if (sprite && sprite->GetType() == UISpriteType::Filled) {
            sprite->SetFillDirection(horizontal ? UIFillDirection::Horizontal : UIFillDirection::Vertical);
            sprite->SetInvertFill(inverted);
            sprite->SetFillAmount(_value);
        } else {
            // The length is worked out from a full size, not from the current one, which is
            // already scaled: at 0.5, repeated updates would otherwise halve it again and again. A
            // full width of 200 at 0.25 gives 50.
            Vec2 full = _background ? _background->Size() : _fullSize;
            if (full == Vec2(0, 0)) full = _fullSize = fg->Size();
            fg->SetSize(horizontal ? Vec2(full.x * _value, fg->Height()) : Vec2(fg->Width(), full.y * _value));
        }
    }
    if (Node* thumb = _thumb.Get()) {
        UIWidget* bg = _background ? _background.Get() : _foreground.Get();
        if (bg) {
            auto c = bg->WorldCorners();
            float t = inverted ? 1 - _value : _value;
            // `a` and `b` are the middles of the left and right edges, or of the bottom and top
            // ones. Working with world corners keeps the thumb on a background that is turned or
            // scaled.
            Vec2 a = horizontal ? (c[0] + c[3]) * 0.5f : (c[0] + c[1]) * 0.5f;
            Vec2 b = horizontal ? (c[1] + c[2]) * 0.5f : (c[3] + c[2]) * 0.5f;
            Vec2 p = a + (b - a) * t;
            thumb->SetPosition(Vec3(p, thumb->Position().z));
        }
    }
}

float UIProgressBar::ValueAt(Vec2 world) const {
    UIWidget* bg = _background ? _background.Get() : _foreground.Get();
    if (!bg) return _value;
    Rect r = bg->LocalRect();
    Vec2 local = bg->node().WorldToLocal(world);
    bool horizontal = _side == UIFillSide::LeftToRight || _side == UIFillSide::RightToLeft;
    bool inverted = _side == UIFillSide::RightToLeft || _side == UIFillSide::TopToBottom;
    // The result is not clamped, since SetValue does that. With r.x = -100 and a width of 200, a
    // local x of 50 gives 0.75, or 0.25 from right to left. The minimum of 1 avoids dividing by
    // zero.
    float t = horizontal ? (local.x - r.x) / std::max(1.0f, r.width) : (local.y - r.y) / std::max(1.0f, r.height);
    return inverted ? 1 - t : t;
}

void UIProgressBar::Start() {
    // A size already taken by SetForeground or ForceUpdate is kept, as the foreground may have
    // been shrunk since.
    if (_foreground && _fullSize == Vec2(0, 0)) _fullSize = _foreground->Size();
    ForceUpdate();
}

void UISlider::Describe(Type<UISlider>& type) { type.Base<UIProgressBar>(); }

void UISlider::OnPress(bool pressed) {
    if (!pressed) return;
    UICamera* ui = UICamera::Current();
    Camera* camera = ui ? ui->GetCamera() : nullptr;
    if (camera) SetValue(ValueAt(camera->ScreenToWorld(Input::MousePosition())));
}

// The delta is ignored and the pointer's position read afresh, so no error builds up over a long
// drag.
void UISlider::OnDrag(Vec2) { OnPress(true); }

// ---- scroll bar ----------------------------------------------------------------------------------

void UIScrollBar::Describe(Type<UIScrollBar>& type) { type.Base<UISlider>().Field("barSize", &UIScrollBar::_barSize); }

void UIScrollBar::SetBarSize(float size) {
    // Clamping would let a NaN through, so it is caught first and the thumb fills the whole bar.
    if (!std::isfinite(size)) size = 1;
    _barSize = std::clamp(size, 0.0f, 1.0f);
    ForceUpdate();
}

void UIScrollBar::ForceUpdate() {
    UIWidget* bg = _background.Get();
    UIWidget* fg = _foreground.Get();
    if (!bg || !fg || fg == bg) return;
    bool horizontal = _side == UIFillSide::LeftToRight || _side == UIFillSide::RightToLeft;
    bool inverted = _side == UIFillSide::RightToLeft || _side == UIFillSide::TopToBottom;
    float t = inverted ? 1 - _value : _value;
    Rect r = bg->LocalRect();
    Vec2 centre;
    if (horizontal) {
        float length = r.width * _barSize;
        fg->SetSize({length, r.height});
        // The thumb travels only the length it leaves free. A bar from -100 to 100 with size 0.25
        // has a thumb of 50 and 150 of travel; at value 1 the centre is 75 and its end touches
        // 100.
        centre = {r.x + (r.width - length) * t + length * 0.5f, r.y + r.height * 0.5f};
    } else {
        float length = r.height * _barSize;
        fg->SetSize({r.width, length});
        centre = {r.x + r.width * 0.5f, r.y + (r.height - length) * t + length * 0.5f};
    }
    // Place the thumb's node so that its rectangle's centre lies on `centre`.
    Node& thumb = fg->node();
    Vec2 world = bg->node().LocalToWorld(centre);
    Vec2 local = thumb.Parent() ? thumb.Parent()->WorldToLocal(world) : world;
    // Read after SetSize, because the rectangle must be the resized one. The offset allows for a
    // node that is not at its widget's centre.
    Rect own = fg->LocalRect();
    Vec2 offset{own.x + own.width * 0.5f, own.y + own.height * 0.5f};
    thumb.SetLocalPosition(Vec3(local - offset, thumb.LocalPosition().z));
}

float UIScrollBar::ValueAt(Vec2 world) const {
    UIWidget* bg = _background.Get();
    if (!bg) return _value;
    Rect r = bg->LocalRect();
    Vec2 local = bg->node().WorldToLocal(world);
    bool horizontal = _side == UIFillSide::LeftToRight || _side == UIFillSide::RightToLeft;
    bool inverted = _side == UIFillSide::RightToLeft || _side == UIFillSide::TopToBottom;
    float span = (horizontal ? r.width : r.height) * (1 - _barSize);
    // A thumb that fills the bar has nowhere to go, and dividing by so small a span would make the
    // value jump.
    if (span < 1) return _value;
    float start = horizontal ? r.x : r.y;
    float length = (horizontal ? r.width : r.height) * _barSize;
    // Undoes the placement in ForceUpdate: in the same bar of 200 with size 0.25, a point at 75
    // gives (75 + 100 - 25) / 150 = 1.
    float t = ((horizontal ? local.x : local.y) - start - length * 0.5f) / span;
    return inverted ? 1 - t : t;
}

MABREL_COMPONENT(UISlider)
MABREL_COMPONENT(UIScrollBar)

}  // namespace engine

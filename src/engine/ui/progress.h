#pragma once
// Progress bars and sliders.
//
// A progress bar shows a value 0..1 on its foreground widget: a filled sprite gets the fill
// amount, anything else its width (or height) as that part of the background's size. An
// optional thumb node is placed at the value's end. With numberOfSteps > 1 the value snaps
// to steps. A slider is a progress bar the pointer sets: pressing or dragging on its
// collider moves the value to the point under the pointer. A scroll bar is a slider whose
// foreground is a thumb: `barSize` (0..1) of the background long, standing at the value
// along the rest of it.

#include <string>

#include "engine/core/callback.h"
#include "engine/core/component.h"
#include "engine/ui/events.h"
#include "engine/ui/widget.h"

#include "engine/ui/field_forms.h"

namespace engine {

enum class UIFillSide { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class UIProgressBar : public Component {
public:
    static void Describe(Type<UIProgressBar>& type);

    float Value() const { return _value; }
    // Clamped to 0..1 and snapped to steps; the change list fires when it changed.
    void SetValue(float value, bool notify = true);
    void SetNumberOfSteps(int steps) { _steps = steps; }
    void SetFillSide(UIFillSide side);
    UIWidget* Foreground() const { return _foreground.Get(); }
    void SetForeground(UIWidget* widget);
    UIWidget* Background() const { return _background.Get(); }
    void SetBackground(UIWidget* widget);
    Node* Thumb() const { return _thumb.Get(); }

    CallbackList<> onChange;
    static UIProgressBar* Current();

    // Shows the value on the foreground and thumb.
    virtual void ForceUpdate();
    void Start() override;

protected:
    // The value at a world point over the background.
    virtual float ValueAt(Vec2 world) const;

    float _value = 1;
    int _steps = 0;
    UIFillSide _side = UIFillSide::LeftToRight;
    Ref<UIWidget> _foreground;
    Ref<UIWidget> _background;
    Ref<Node> _thumb;
    Vec2 _fullSize{0, 0};
};

class UISlider : public UIProgressBar, public UIEventHandler {
public:
    static void Describe(Type<UISlider>& type);
    void OnPress(bool pressed) override;
    void OnDrag(Vec2 delta) override;
};

class UIScrollBar : public UISlider {
public:
    static void Describe(Type<UIScrollBar>& type);
    float BarSize() const { return _barSize; }
    // Clamped to 0..1; the thumb follows at once.
    void SetBarSize(float size);
    void ForceUpdate() override;

protected:
    // The thumb's centre lands on the point.
    float ValueAt(Vec2 world) const override;

    float _barSize = 1;
};

}  // namespace engine

MABREL_UI_BASE(UIProgressBar)

MABREL_ENUM_TEXT(UIFillSide, {"LeftToRight", UIFillSide::LeftToRight}, {"RightToLeft", UIFillSide::RightToLeft},
                 {"BottomToTop", UIFillSide::BottomToTop}, {"TopToBottom", UIFillSide::TopToBottom})

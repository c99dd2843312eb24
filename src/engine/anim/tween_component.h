#pragma once
// Tweens as components, for screens and templates: added at run time or set in a
// template, they play while enabled and switch themselves off when a single play ends.
//
//   auto* t = TweenAlpha::Begin(popup, 0.25f, 0.0f);
//   t->onFinished.AddOnce(Callback<>(this, &UIPopup::OnFaded));
//
// A component added to an active node starts at once (its first value is applied in
// that call). The finish callbacks run after the component has switched itself off, so
// a handler may play it back (PlayReverse) or remove it. Duration is readable at any time.

#include <functional>

#include "engine/anim/animation_step.h"
#include "engine/anim/ease.h"
#include "engine/anim/property.h"
#include "engine/core/callback.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/reflect.h"

namespace engine {

enum class TweenStyle { Once = 0, Loop = 1, PingPong = 2 };

class TweenComponent : public Component, public Animated {
public:
    static void Describe(Type<TweenComponent>& type);

    float duration = 1;
    float delay = 0;
    int style = static_cast<int>(TweenStyle::Once);
    bool ignoreTimeScale = false;
    Ease ease = Ease::Linear;
    // A screen's own shape of the factor (0..1 in, eased value out), used in place of `ease`.
    std::function<float(float)> curve;
    CallbackList<> onFinished;

    // Plays from where it stands towards the end (forward) or the start.
    void Play(bool forward);
    void PlayForward() { Play(true); }
    void PlayReverse() { Play(false); }
    void Toggle() { Play(!_forward); }
    // Back to the start of the current direction, with the delay to serve again.
    void ResetToBeginning();
    // Applies the value at a factor 0..1 of the way (no callbacks).
    void Sample(float factor);

    float Duration() const { return duration; }
    float Factor() const { return _factor; }
    bool IsForward() const { return _forward; }

    void OnEnable() override;
    void OnDisable() override { LeaveAnimationStep(); }
    void Advance(float delta, float unscaledDelta) override;

protected:
    // Applies the eased factor (0 = from, 1 = to; back and elastic curves overshoot).
    virtual void OnSample(float eased) = 0;

private:
    float _factor = 0;
    float _delayLeft = 0;
    bool _forward = true;
    bool _sampled = false;
};

// A node's local or world position.
class TweenPosition : public TweenComponent {
public:
    static void Describe(Type<TweenPosition>& type);
    static TweenPosition* Begin(Node* node, float duration, Vec3 to, bool worldSpace = false);
    Vec3 from{0}, to{0};
    bool worldSpace = false;

protected:
    void OnSample(float e) override;
};

class TweenScale : public TweenComponent {
public:
    static void Describe(Type<TweenScale>& type);
    static TweenScale* Begin(Node* node, float duration, Vec3 to);
    Vec3 from{1}, to{1};

protected:
    void OnSample(float e) override;
};

// Local rotation in degrees.
class TweenRotation : public TweenComponent {
public:
    static void Describe(Type<TweenRotation>& type);
    static TweenRotation* Begin(Node* node, float duration, float to);
    float from = 0, to = 0;

protected:
    void OnSample(float e) override;
};

// A registered property of the first component of the node that has it ("color",
// "anchorOffset"); the node's own components are searched at every sample, so a widget
// added later is found too.
class TweenPropertyBase : public TweenComponent {
protected:
    void Write(std::string_view property, Vec4 value, bool alphaOnly);
};

class TweenColor : public TweenPropertyBase {
public:
    static void Describe(Type<TweenColor>& type);
    static TweenColor* Begin(Node* node, float duration, Color to);
    Color from{1}, to{1};

protected:
    void OnSample(float e) override;
};

class TweenAlpha : public TweenPropertyBase {
public:
    static void Describe(Type<TweenAlpha>& type);
    static TweenAlpha* Begin(Node* node, float duration, float to);
    float from = 1, to = 1;

protected:
    void OnSample(float e) override;
};

// A widget's anchor offset (x, y in UI units).
class TweenAnchorOffset : public TweenPropertyBase {
public:
    static void Describe(Type<TweenAnchorOffset>& type);
    // From the widget's offset now to `to`; with a duration of 0 or less the offset is `to`
    // at once and the tween is left switched off.
    static TweenAnchorOffset* Begin(Node* node, float duration, Vec2 to);
    Vec2 from{0}, to{0};

    // The offset the widget has now, and copies between it and the ends.
    Vec2 value() const;
    void value(Vec2 offset);
    void SetStartToCurrentValue() { from = value(); }
    void SetEndToCurrentValue() { to = value(); }
    void SetCurrentValueToStart() { value(from); }
    void SetCurrentValueToEnd() { value(to); }

protected:
    void OnSample(float e) override;
};

}  // namespace engine

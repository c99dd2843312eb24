/*
 * Plays tweens as components: each holds a factor from 0 to 1 that Advance moves by time over
 * duration, and Sample clamps, shapes and hands to the concrete class's OnSample. The concrete
 * classes mix from and to by that shaped value and write the result to the node's transform or to
 * a property looked up by name. Their Begin functions find or add the component, take from out of
 * the node's current state, then reset and play. Joining the animation step in OnEnable is what
 * makes Advance run, so switching the component off stops it.
 */
#include "engine/anim/tween_component.h"

#include <algorithm>
#include <cmath>

#include "engine/core/node.h"

namespace engine {

namespace {

template <class T>
T* BeginOn(Node* node, float duration) {
    // An existing tween of this type is reused, so a second Begin takes over the running one and
    // adds no rival. Only the duration is set here; delay, style, ease and onFinished keep what
    // they had.
    T* t = node->GetComponent<T>();
    if (!t) {
        t = node->AddComponent<T>();
        t->duration = duration;
        return t;  // starts at once from OnEnable
    }
    t->duration = duration;
    return t;
}

}  // namespace

void TweenComponent::Describe(Type<TweenComponent>& type) {
    type.Field("duration", &TweenComponent::duration)
        .Field("delay", &TweenComponent::delay)
        .Field("style", &TweenComponent::style)
        .Field("ignoreTimeScale", &TweenComponent::ignoreTimeScale)
        .Method("PlayForward", &TweenComponent::PlayForward)
        .Method("PlayReverse", &TweenComponent::PlayReverse)
        .Method("Toggle", &TweenComponent::Toggle)
        .Method("ResetToBeginning", &TweenComponent::ResetToBeginning);
}

void TweenComponent::OnEnable() {
    // Runs from this frame's animation step; Play and Begin apply the first value at once.
    JoinAnimationStep();
    // The full delay is loaded only while nothing has been sampled yet; later, a tween switched
    // off and on again resumes with whatever delay was left.
    if (!_sampled) _delayLeft = delay;
}

void TweenComponent::Play(bool forward) {
    _forward = forward;
    if (!Enabled()) SetEnabled(true);
    Sample(_factor);
}

void TweenComponent::ResetToBeginning() {
    // Goes by the direction in force at the call, so a tween set to reverse goes back to factor 1.
    _factor = _forward ? 0.0f : 1.0f;
    _delayLeft = delay;
    Sample(_factor);
}

void TweenComponent::Sample(float factor) {
    _sampled = true;
    _factor = std::clamp(factor, 0.0f, 1.0f);
    OnSample(curve ? curve(_factor) : Evaluate(ease, _factor));
}

void TweenComponent::Advance(float delta, float unscaledDelta) {
    float dt = ignoreTimeScale ? unscaledDelta : delta;
    if (_delayLeft > 0) {
        _delayLeft -= dt;
        if (_delayLeft > 0) return;
        dt = -_delayLeft;
        _delayLeft = 0;
    }
    // With duration 0.5 a step of 0.1 s moves the factor by 0.2; a duration of 0 covers the whole
    // way in one step.
    float step = duration > 0 ? dt / duration : 1.0f;
    float f = _factor + (_forward ? step : -step);
    auto kind = static_cast<TweenStyle>(style);
    if (kind == TweenStyle::Once) {
        bool done = _forward ? f >= 1 : f <= 0;
        Sample(f);
        if (!done) return;
        _delayLeft = delay;
        // Off before the callbacks: a handler that calls Play switches it on again, which a later
        // SetEnabled(false) would undo. No member is used after Invoke, since a handler may remove
        // the component.
        SetEnabled(false);
        onFinished.Invoke();
        return;
    }
    if (kind == TweenStyle::PingPong) {
        // There and back, each way one duration: the step is folded at either end, and the
        // direction it has after the fold is the one it plays on.
        float p = std::fmod(f, 2.0f);
        if (p < 0) p += 2;
        const bool rising = p <= 1;
        if (!rising) p = 2 - p;
        // Forward with f = 1.2 gives p = 0.8 and turns to reverse; reverse with f = -0.3 becomes
        // 1.7, then 0.3, and turns to forward.
        _forward = _forward == rising;
        Sample(p);
        return;
    }
    f = f - std::floor(f);  // a loop starts again from its beginning
    // A forward 1.25 arrives here as 0.25, a reverse -0.25 as 0.75.
    Sample(f);
}

// ---- the concrete tweens ------------------------------------------------------------------

void TweenPosition::Describe(Type<TweenPosition>& type) {
    type.Base<TweenComponent>()
        .Field("from", &TweenPosition::from)
        .Field("to", &TweenPosition::to)
        .Field("worldSpace", &TweenPosition::worldSpace);
}
TweenPosition* TweenPosition::Begin(Node* node, float duration, Vec3 to, bool worldSpace) {
    bool fresh = !node->GetComponent<TweenPosition>();
    auto* t = fresh ? node->AddComponent<TweenPosition>() : node->GetComponent<TweenPosition>();
    t->duration = duration;
    t->worldSpace = worldSpace;
    // Read in the same space OnSample writes in. The fields come before ResetToBeginning, which
    // samples at once.
    t->from = worldSpace ? node->Position() : node->LocalPosition();
    t->to = to;
    t->ResetToBeginning();
    t->PlayForward();
    return t;
}
void TweenPosition::OnSample(float e) {
    Vec3 p = from + (to - from) * e;
    worldSpace ? node().SetPosition(p) : node().SetLocalPosition(p);
}

void TweenScale::Describe(Type<TweenScale>& type) {
    type.Base<TweenComponent>().Field("from", &TweenScale::from).Field("to", &TweenScale::to);
}
TweenScale* TweenScale::Begin(Node* node, float duration, Vec3 to) {
    auto* t = BeginOn<TweenScale>(node, duration);
    t->from = node->LocalScale();
    t->to = to;
    t->ResetToBeginning();
    t->PlayForward();
    return t;
}
void TweenScale::OnSample(float e) { node().SetLocalScale(from + (to - from) * e); }

void TweenRotation::Describe(Type<TweenRotation>& type) {
    type.Base<TweenComponent>().Field("from", &TweenRotation::from).Field("to", &TweenRotation::to);
}
TweenRotation* TweenRotation::Begin(Node* node, float duration, float to) {
    auto* t = BeginOn<TweenRotation>(node, duration);
    t->from = node->LocalRotation();
    t->to = to;
    t->ResetToBeginning();
    t->PlayForward();
    return t;
}
// Plain interpolation of degrees, with no search for the shorter way: 350 to 10 turns back through
// 340 degrees.
void TweenRotation::OnSample(float e) { node().SetLocalRotation(from + (to - from) * e); }

void TweenPropertyBase::Write(std::string_view property, Vec4 value, bool alphaOnly) {
    PropertyAccess access = Properties::Find(node(), property);
    // A node without the property is passed over silently; the next sample looks again.
    if (!access) return;
    if (alphaOnly) {
        Vec4 c = access.Get();
        c.a = value.x;
        value = c;
    }
    access.Set(value);
}

void TweenColor::Describe(Type<TweenColor>& type) {
    type.Base<TweenComponent>().Field("from", &TweenColor::from).Field("to", &TweenColor::to);
}
TweenColor* TweenColor::Begin(Node* node, float duration, Color to) {
    auto* t = BeginOn<TweenColor>(node, duration);
    // Without the property, from keeps its earlier value, which is white on a new component.
    if (auto access = Properties::Find(*node, "color")) t->from = access.Get();
    t->to = to;
    t->ResetToBeginning();
    t->PlayForward();
    return t;
}
// Writes all four channels, so a TweenAlpha running on the same node competes with it for the
// alpha.
void TweenColor::OnSample(float e) { Write("color", from + (to - from) * e, false); }

void TweenAlpha::Describe(Type<TweenAlpha>& type) {
    type.Base<TweenComponent>().Field("from", &TweenAlpha::from).Field("to", &TweenAlpha::to);
}
TweenAlpha* TweenAlpha::Begin(Node* node, float duration, float to) {
    auto* t = BeginOn<TweenAlpha>(node, duration);
    if (auto access = Properties::Find(*node, "color")) t->from = access.Get().a;
    t->to = to;
    t->ResetToBeginning();
    t->PlayForward();
    return t;
}
void TweenAlpha::OnSample(float e) { Write("color", Vec4(from + (to - from) * e), true); }

void TweenAnchorOffset::Describe(Type<TweenAnchorOffset>& type) {
    type.Base<TweenComponent>().Field("from", &TweenAnchorOffset::from).Field("to", &TweenAnchorOffset::to);
}
TweenAnchorOffset* TweenAnchorOffset::Begin(Node* node, float duration, Vec2 to) {
    auto* t = BeginOn<TweenAnchorOffset>(node, duration);
    if (auto access = Properties::Find(*node, "anchorOffset")) t->from = Vec2(access.Get());
    t->to = to;
    if (duration <= 0) {
        // No time to run: the offset takes its end at once and the tween stays off.
        t->Sample(1);
        // Written directly because a curve need not give 1 at factor 1. onFinished is not invoked
        // on this path, whereas a zero duration played through Advance does invoke it.
        t->SetCurrentValueToEnd();
        t->SetEnabled(false);
        return t;
    }
    t->ResetToBeginning();
    t->PlayForward();
    return t;
}
Vec2 TweenAnchorOffset::value() const {
    auto access = Properties::Find(node(), "anchorOffset");
    // A node without the property reads as a zero offset.
    return access ? Vec2(access.Get()) : Vec2(0);
}
void TweenAnchorOffset::value(Vec2 offset) { Write("anchorOffset", Vec4(offset, 0, 0), false); }
void TweenAnchorOffset::OnSample(float e) { Write("anchorOffset", Vec4(from + (to - from) * e, 0, 0), false); }

}  // namespace engine

using engine::TweenComponent;
MABREL_COMPONENT(TweenComponent)
using engine::TweenAlpha;
using engine::TweenAnchorOffset;
using engine::TweenColor;
using engine::TweenPosition;
using engine::TweenRotation;
using engine::TweenScale;
// These lines stand outside the namespace, so the using declarations above are what let the plain
// class names resolve.
MABREL_COMPONENT(TweenPosition)
MABREL_COMPONENT(TweenScale)
MABREL_COMPONENT(TweenRotation)
MABREL_COMPONENT(TweenColor)
MABREL_COMPONENT(TweenAlpha)
MABREL_COMPONENT(TweenAnchorOffset)

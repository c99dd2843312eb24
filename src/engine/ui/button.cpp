/*
 * Reacts to pointer events with a changed look, a flipped value and callbacks, for buttons and
 * toggles. Every change of a button's look ends in Apply, which recomputes the target widget's
 * colour, shader and sprite from the stored state, so setters only store and call it. Clicks pass
 * the enabled test and reach Fire, where OnClickForce enters directly. Toggles find the rest of
 * their group through one shared list of enabled toggles, and Set does the exclusive switching.
 * Callbacks may destroy the component that runs them, so both classes hold a Ref to themselves and
 * test it between calls.
 */
#include "engine/ui/button.h"

#include <algorithm>
#include <map>

#include "engine/core/node.h"
#include "engine/core/reflect.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"

namespace engine {

namespace {
Ref<UIButton> s_currentButton;
Ref<UIToggle> s_currentToggle;
// Raw pointers, so OnDisable and the destructor must both take a toggle out before it can dangle.
std::vector<UIToggle*> s_toggles;  // enabled toggles, in the order they were enabled
}  // namespace

// ---- button ------------------------------------------------------------------------------------

void UIButton::Describe(Type<UIButton>& type) {
    type.Field("slot", &UIButton::_slot)
        .Field("isEnabled", &UIButton::_isEnabled)
        .Field("tweenTarget", &UIButton::_tweenTarget)
        .Field("hover", &UIButton::_hover)
        .Field("pressed", &UIButton::_pressed)
        .Field("disabledColor", &UIButton::_disabled)
        .Field("normalSprite", &UIButton::_normalSprite)
        .Field("hoverSprite", &UIButton::_hoverSprite)
        .Field("pressedSprite", &UIButton::_pressedSprite)
        .Field("disabledSprite", &UIButton::_disabledSprite)
        .Field("greyWhenDisabled", &UIButton::_greyWhenDisabled)
        .Field("clickTarget", &UIButton::_target)
        .Field("clickMethod", &UIButton::_method)
        .Method("OnClickForce", &UIButton::OnClickForce);
}

UIButton* UIButton::Current() { return s_currentButton.Get(); }

void UIButton::BindMethod(Component* target, std::string method) {
    _target = Ref<Component>(target);
    _method = std::move(method);
}

// Falls back to a widget on the button's own node; the result can be null, which Apply accepts.
UIWidget* UIButton::TweenTarget() const {
    if (_tweenTarget) return _tweenTarget.Get();
    return node().GetComponent<UIWidget>();
}

void UIButton::SetStateColors(Color hover, Color pressed, Color disabled) {
    _hover = hover, _pressed = pressed, _disabled = disabled;
    Apply();
}

void UIButton::SetStateSprites(std::string normal, std::string hover, std::string pressed, std::string disabled) {
    _normalSprite = std::move(normal), _hoverSprite = std::move(hover);
    _pressedSprite = std::move(pressed), _disabledSprite = std::move(disabled);
    Apply();
}

// A button enabled under the pointer goes straight to its hover look, because OnHover keeps
// _hovered current while the button is disabled.
void UIButton::SetIsEnabled(bool enabled) {
    _isEnabled = enabled;
    SetState(enabled ? (_hovered ? UIButtonState::Hover : UIButtonState::Normal) : UIButtonState::Disabled);
}

void UIButton::SetGreyed(bool greyed) {
    _greyed = greyed;
    Apply();
}

// Changes the look only: clicks are decided by _isEnabled, so passing Disabled here does not stop
// them.
void UIButton::SetState(UIButtonState state) {
    _state = state;
    Apply();
}

void UIButton::Apply() {
    // A greyed button's texts take the readable disabled look; the others their own ink.
    const UIButtonState look = _greyed ? UIButtonState::Disabled : _state;
    // With _greyWhenDisabled false, a Disabled state gives false here, so the labels and shader
    // stay normal; after SetGreyed(true) it gives true whatever that flag says.
    const bool greyed = look == UIButtonState::Disabled && (_greyed || _greyWhenDisabled);
    // Done before the target test, so labels follow the state even on a button that has no target
    // widget.
    for (UILabel* label : node().GetComponentsInChildren<UILabel>(true)) label->SetDisabledLook(greyed);
    UIWidget* w = TweenTarget();
    if (!w) return;
    // The target's own look is read once, before the first write to it. Reading it later would
    // take a hover or pressed tint for the normal colour.
    if (!_normalKnown) {
        _normal = w->GetColor();
        _normalShader = w->Shader();
        _normalKnown = true;
        if (auto* s = dynamic_cast<UISprite*>(w); s && _normalSprite.empty()) _normalSprite = s->SpriteName();
    }
    Color c = _normal;
    // Starts at the normal sprite, so a state without a sprite name of its own falls back to it.
    const std::string* sprite = &_normalSprite;
    switch (look) {
        case UIButtonState::Normal: break;
        case UIButtonState::Hover:
            c = _hover;
            if (!_hoverSprite.empty()) sprite = &_hoverSprite;
            break;
        case UIButtonState::Pressed:
            c = _pressed;
            if (!_pressedSprite.empty()) sprite = &_pressedSprite;
            break;
        case UIButtonState::Disabled:
            c = _disabled;
            if (!_disabledSprite.empty()) sprite = &_disabledSprite;
            break;
    }
    // State colours never change opacity: a target captured at alpha 0.5 stays at 0.5 under a
    // hover colour of alpha 1.
    c.a = _normal.a;
    w->SetColor(c);
    // A greyed face is drawn in grey, whatever colour its drawing has.
    w->SetShader(greyed ? ShaderMode::Grey : _normalShader);
    if (auto* s = dynamic_cast<UISprite*>(w); s && !sprite->empty()) s->SetSpriteName(*sprite);
}

void UIButton::Awake() {
    if (!_isEnabled) _state = UIButtonState::Disabled;
}

// Hover is forgotten because a disabled component gets no events and so may have missed the
// pointer leaving.
void UIButton::OnEnable() {
    _hovered = false;
    SetState(_isEnabled ? UIButtonState::Normal : UIButtonState::Disabled);
}

// Puts the normal look back so a button hidden while pressed does not keep that tint. Without a
// captured look there is nothing to restore.
void UIButton::OnDisable() {
    if (_normalKnown && _isEnabled) SetState(UIButtonState::Normal);
}

void UIButton::OnHover(bool over) {
    _hovered = over;
    if (_isEnabled) SetState(over ? UIButtonState::Hover : UIButtonState::Normal);
}

void UIButton::OnPress(bool pressed) {
    if (_isEnabled)
        SetState(pressed ? UIButtonState::Pressed : (_hovered ? UIButtonState::Hover : UIButtonState::Normal));
}

void UIButton::OnClick() {
    if (_isEnabled) Fire();
}

// The previous current button is put back at the end, so clicks nest: if A's handler forces a
// click on B, Current() is B during B's callbacks and A again afterwards.
void UIButton::Fire() {
    Ref<UIButton> self(this);
    Ref<UIButton> previous = s_currentButton;
    s_currentButton = self;
    onClick.Invoke();
    if (self && _handler) _handler(_slot);
    if (self && _target && !_method.empty()) CallMethod(*_target, _method, CallArg(_slot));
    s_currentButton = previous;
}

// ---- toggle ------------------------------------------------------------------------------------

void UIToggle::Describe(Type<UIToggle>& type) {
    type.Field("group", &UIToggle::_group)
        .Field("startsActive", &UIToggle::_startsActive)
        .Field("value", &UIToggle::_value)
        .Field("optionCanBeNone", &UIToggle::_optionCanBeNone)
        .Field("slot", &UIToggle::_slot)
        .Field("activeSprite", &UIToggle::_activeSprite)
        .Field("notifyTarget", &UIToggle::_notifyTarget)
        .Field("notifyMethod", &UIToggle::_notifyMethod);
}

UIToggle::~UIToggle() { std::erase(s_toggles, this); }

UIToggle* UIToggle::Current() { return s_currentToggle.Get(); }

// Searches enabled toggles only, in the order they were enabled; a disabled toggle that is on is
// not found.
UIToggle* UIToggle::GetActiveToggle(int group) {
    for (auto* t : s_toggles)
        if (t->_group == group && t->_value) return t;
    return nullptr;
}

void UIToggle::BindNotify(Component* target, std::string method) {
    _notifyTarget = Ref<Component>(target);
    _notifyMethod = std::move(method);
}

void UIToggle::SetGroup(int group) { _group = group; }

void UIToggle::SetActiveSprite(UIWidget* widget) {
    _activeSprite = Ref<UIWidget>(widget);
    Apply();
}

void UIToggle::Apply() {
    if (auto* w = _activeSprite.Get()) w->SetAlpha(_value ? 1.0f : 0.0f);
}

// Stores the value, switches off the rest of the group, then reports: the toggles going off fire
// first with 0, this one last with 1. Setting the value it already has fires nothing.
void UIToggle::Set(bool value, bool notify) {
    if (!_started) {
        // Remembered until the toggle starts.
        _startsActive = value;
        // No group check and no callbacks yet; Start settles the group.
        _value = value;
        Apply();
        return;
    }
    if (value == _value) return;
    // The rule binds notifying changes only: Set(false, false) can leave a group with nothing on.
    if (!value && _group != 0 && !_optionCanBeNone && notify) {
        // One of the group must stay on: switching the current one off by click does nothing.
        bool anotherOn = false;
        for (auto* t : s_toggles)
            if (t != this && t->_group == _group && t->_value) anotherOn = true;
        if (!anotherOn) return;
    }
    _value = value;
    Apply();
    Ref<UIToggle> self(this);
    if (value && _group != 0) {
        // Collected first because callbacks may enable, disable or destroy toggles, which would
        // change s_toggles during the walk.
        std::vector<Ref<UIToggle>> others;
        for (auto* t : s_toggles)
            if (t != this && t->_group == _group && t->_value) others.emplace_back(t);
        for (auto& t : others)
            if (t) {
                // Written directly, not through Set, so switching a sibling off does not start
                // another pass over the group.
                t->_value = false;
                t->Apply();
                if (notify) {
                    Ref<UIToggle> previous = s_currentToggle;
                    s_currentToggle = t;
                    t->onChange.Invoke();
                    if (t && t->_handler) t->_handler(0);
                    if (t && t->_notifyTarget && !t->_notifyMethod.empty())
                        CallMethod(*t->_notifyTarget, t->_notifyMethod, CallArg(0));
                    s_currentToggle = previous;
                }
            }
    }
    // A sibling's callback may have destroyed this toggle, so its members are not touched before
    // this test.
    if (!notify || !self) return;
    Ref<UIToggle> previous = s_currentToggle;
    s_currentToggle = self;
    onChange.Invoke();
    if (self && _handler) _handler(value ? 1 : 0);
    if (self && _notifyTarget && !_notifyMethod.empty())
        CallMethod(*_notifyTarget, _notifyMethod, CallArg(value ? 1 : 0));
    s_currentToggle = previous;
}

void UIToggle::Awake() {
    // Shows the starting value at once, ahead of Start.
    if (_startsActive) _value = true;
    Apply();
}

void UIToggle::OnEnable() {
    if (std::find(s_toggles.begin(), s_toggles.end(), this) == s_toggles.end()) s_toggles.push_back(this);
}

void UIToggle::OnDisable() { std::erase(s_toggles, this); }

// Clears the value first, since Set(true) would otherwise return early as unchanged and skip the
// group. If A and B of one group both have _startsActive and A starts first, B's start switches A
// off, silently.
void UIToggle::Start() {
    _started = true;
    bool want = _startsActive || _value;
    _value = false;
    if (want) Set(true, false);
    Apply();
}

void UIToggle::OnClick() {
    if (!_started) return;
    // A click on the group's active toggle stops here, before Set looks for another one that is
    // on.
    if (_group != 0 && _value && !_optionCanBeNone) return;
    Set(!_value, true);
}

MABREL_COMPONENT(UIButton)
MABREL_COMPONENT(UIToggle)

}  // namespace engine

#pragma once
// Buttons and toggles.
//
// A button shows its state (normal, hover, pressed, disabled) on a target widget, by
// colour and optionally by sprite name, and on click runs, in this order: its click list,
// its one replaceable handler (given the button's slot number), and the method bound by
// name (a template's click="OnPlay" calls that method on the screen component, with the
// slot as argument). OnClickForce runs the same click from code, even when disabled.
// UIButton::Current() is the button whose click is running.
//
// A toggle switches on click and shows its state by the alpha of an indicator widget.
// Toggles of one group (non-zero) are exclusive; Current() is the toggle whose change is
// running. Set(value, notify=false) changes it without firing anything. Before its first
// start a toggle only remembers the value (Started() is false); its change list, the
// "notify" method bound by name (given 1 or 0) and its slot handler fire on each change.

#include <any>
#include <string>
#include <vector>

#include "engine/core/callback.h"
#include "engine/core/component.h"
#include "engine/ui/events.h"
#include "engine/ui/widget.h"

namespace engine {

enum class UIButtonState { Normal, Hover, Pressed, Disabled };

class UIButton : public Component, public UIEventHandler {
public:
    static void Describe(Type<UIButton>& type);

    // A disabled face is drawn with the grey shader in this colour, light enough for its text.
    // Widgets that behave as buttons without being one take the same look from here.
    static constexpr Color kDisabledFace{0.85f, 0.85f, 0.85f, 1};

    // ---- clicking ------------------------------------------------------------------------
    CallbackList<> onClick;
    // The one replaceable handler: SetHandler replaces whatever was there.
    void SetHandler(Callback<int> handler) { _handler = std::move(handler); }
    int Slot() const { return _slot; }
    void SetSlot(int slot) { _slot = slot; }
    // A method called by name on a component (template-bound handlers).
    void BindMethod(Component* target, std::string method);
    Component* MethodTarget() const { return _target.Get(); }
    // A record the click carries for its handler (an event's reward, a shop item).
    const std::any& Data() const { return _data; }
    void SetData(std::any data) { _data = std::move(data); }
    // Clicks from code, whatever the state.
    void OnClickForce() { Fire(); }
    static UIButton* Current();

    // ---- state -------------------------------------------------------------------------------
    bool IsEnabled() const { return _isEnabled; }
    // Disabling shows the disabled look (the face drawn grey in the disabled colour or
    // sprite, the texts on it in the labels' disabled look) and stops clicks (the collider
    // stays).
    void SetIsEnabled(bool enabled);
    // Greyed: the same disabled look, yet the button still takes clicks, for one that
    // answers a tap with why it cannot act yet.
    void SetGreyed(bool greyed);
    UIButtonState State() const { return _state; }
    void SetState(UIButtonState state);
    UIWidget* TweenTarget() const;
    void SetTweenTarget(UIWidget* widget) { _tweenTarget = Ref<UIWidget>(widget); }
    // Colours per state; the normal colour is taken from the target on first use.
    void SetStateColors(Color hover, Color pressed, Color disabled);
    // Sprite names per state (empty: keep the normal sprite).
    void SetStateSprites(std::string normal, std::string hover, std::string pressed, std::string disabled);
    const std::string& DisabledSprite() const { return _disabledSprite; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnHover(bool over) override;
    void OnPress(bool pressed) override;
    void OnClick() override;

private:
    void Fire();
    void Apply();

    Callback<int> _handler;
    int _slot = 0;
    std::any _data;
    Ref<Component> _target;
    std::string _method;
    bool _isEnabled = true;
    bool _greyed = false;
    UIButtonState _state = UIButtonState::Normal;
    bool _hovered = false;
    Ref<UIWidget> _tweenTarget;
    Color _normal{1, 1, 1, 1};
    bool _normalKnown = false;
    Color _hover{0.88f, 0.88f, 0.88f, 1};
    Color _pressed{0.72f, 0.72f, 0.72f, 1};
    Color _disabled = kDisabledFace;
    ShaderMode _normalShader = ShaderMode::Normal;
    std::string _normalSprite, _hoverSprite, _pressedSprite, _disabledSprite;
    // False for a button whose disabled state means "chosen" (a tab): its disabled sprite and
    // colour are drawn as they are and its texts keep their own ink. Greying still applies.
    bool _greyWhenDisabled = true;
};

class UIToggle : public Component, public UIEventHandler {
public:
    static void Describe(Type<UIToggle>& type);
    ~UIToggle() override;

    bool Value() const { return _value; }
    // Changes the value; with notify the change list, bound method and handler fire.
    void Set(bool value, bool notify = true);
    void SetValue(bool value) { Set(value, true); }
    int Group() const { return _group; }
    void SetGroup(int group);
    bool Started() const { return _started; }
    UIWidget* ActiveSprite() const { return _activeSprite.Get(); }
    void SetActiveSprite(UIWidget* widget);
    int Slot() const { return _slot; }
    void SetSlot(int slot) { _slot = slot; }

    CallbackList<> onChange;
    // The "notify" target: a method by name, given 1 when on and 0 when off.
    void BindNotify(Component* target, std::string method);
    void SetHandler(Callback<int> handler) { _handler = std::move(handler); }

    static UIToggle* Current();
    // The toggle that is on in a group, or null.
    static UIToggle* GetActiveToggle(int group);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void OnClick() override;

private:
    void Apply();

    bool _value = false;
    bool _startsActive = false;
    int _group = 0;
    bool _optionCanBeNone = false;
    bool _started = false;
    int _slot = 0;
    Ref<UIWidget> _activeSprite;
    Ref<Component> _notifyTarget;
    std::string _notifyMethod;
    Callback<int> _handler;
};

}  // namespace engine

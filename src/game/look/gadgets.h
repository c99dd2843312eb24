#pragma once
// The gadgets, the game's own screen parts: small components that give the gadget templates
// (assets/templates/gadget_*.xml) their behaviour, so that a screen only says what to show.
//
//   <include template="gadget_popup_head" title="ui_popup_title_notice" close="OnCloseButtonClicked"/>
//   <include template="gadget_badge" name="Badge_Mail" pos="40 40"/>
//   ...
//   FindGadget<GadgetBadge>(node, "Badge_Mail")->SetCount(unread);
//
// Each part finds its own widgets by child name when its template gives no reference, so
// a hand-made node tree with the same names works as well.
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace engine {
template <class C>
class Type;
class UIButton;
class UILabel;
class UISprite;
class UIProgressBar;
class ClipPlayer;
}  // namespace engine

namespace look {

// The looks of a gadget button; each is a palette of gadget.art ("gadget_button_<look>_normal").
enum class ButtonLook { Primary, Plain, Price, Blue, Pink, Red };
// The atlas names of a look: normal, pressed.
std::string ButtonSprite(ButtonLook look, bool pressed);

// Gives a button of the gadgets its look in every state, and greys it out (with its own
// disabled sprite, and its label in the disabled ink) when it cannot be pressed.
class GadgetButton : public engine::Component {
public:
    static void Describe(engine::Type<GadgetButton>& type);

    ButtonLook Look() const { return _look; }
    void SetLook(ButtonLook look);
    bool Enabled() const;
    void SetEnabled(bool enabled);
    void SetText(std::string text);

    void Awake() override;

private:
    void Apply();
    engine::Ref<engine::UIButton> _button;
    engine::Ref<engine::UISprite> _sprite;
    engine::Ref<engine::UILabel> _label;
    ButtonLook _look = ButtonLook::Primary;
    bool _enabled = true;
};

// A price button: a currency icon and an amount on a price button, disabled when the
// player cannot pay.
class GadgetPriceButton : public engine::Component {
public:
    static void Describe(engine::Type<GadgetPriceButton>& type);
    // `icon` is a sprite name ("icon_gem_small"); the amount is shown with digit groups.
    void Set(std::string icon, long long price, bool affordable);
    void Awake() override;

private:
    engine::Ref<engine::UISprite> _icon;
    engine::Ref<engine::UILabel> _price;
    engine::Ref<GadgetButton> _button;
};

// A popup frame: plays the gadgets' open clip when shown, and the close clip before it goes.
class GadgetPopup : public engine::Component {
public:
    static void Describe(engine::Type<GadgetPopup>& type);

    // Seconds of the close clip (0 when the clip library lacks it).
    float CloseSeconds() const;
    // Plays the close clip and waits for it; the caller then hides or destroys the popup.
    engine::Routine Close();
    void SetTitle(std::string text);

    void Awake() override;
    void OnEnable() override;

private:
    engine::Ref<engine::ClipPlayer> _player;
    engine::Ref<engine::UILabel> _title;
};

// A red count badge: hidden at 0, "99+" above 99, a pulse when the count rises.
class GadgetBadge : public engine::Component {
public:
    static void Describe(engine::Type<GadgetBadge>& type);
    static constexpr int kMaxShown = 99;

    int Count() const { return _count; }
    void SetCount(int count);
    void Awake() override;

private:
    engine::Ref<engine::UILabel> _label;
    engine::Ref<engine::ClipPlayer> _player;
    int _count = 0;
};

// A bar with its value written on it ("3/10", or a text of the caller's).
class GadgetBar : public engine::Component {
public:
    static void Describe(engine::Type<GadgetBar>& type);
    void SetValue(int current, int maximum);
    void SetValue(float fraction, std::string text);
    float Value() const;
    void Awake() override;

private:
    engine::Ref<engine::UIProgressBar> _bar;
    engine::Ref<engine::UILabel> _label;
};

// A reward slot: an item icon on a slot and its count ("x3"), the count hidden for 1.
class GadgetRewardSlot : public engine::Component {
public:
    static void Describe(engine::Type<GadgetRewardSlot>& type);
    void Set(std::string icon, int count);
    void Awake() override;

private:
    engine::Ref<engine::UISprite> _icon;
    engine::Ref<engine::UILabel> _count;
};

// The number text of the gadgets: digit groups with commas, whatever the locale ("12,500").
std::string GroupDigits(long long value);

// The first component T on `root` or below it on a node named `name`; null when none.
template <class T>
T* FindGadget(engine::Node* root, std::string_view name);

}  // namespace look

#include "game/look/gadget_find.h"

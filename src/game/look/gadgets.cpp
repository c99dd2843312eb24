/*
 * Dresses and drives the shared widgets: buttons, price buttons, popups, badges, bars and reward
 * slots. Awake resolves each gadget's parts, and the setters skip a part that is missing, so a
 * template may leave one out. A button's sprites, ink and outline come from one row of kLooks,
 * which Apply puts on together with the enabled state. A price button leaves its own enabled state
 * to the GadgetButton on the same node.
 */
#include "game/look/gadgets.h"

#include <algorithm>

#include "engine/anim/clip_player.h"
#include "engine/core/reflect.h"
#include "engine/ui/button.h"
#include "engine/ui/field_forms.h"
#include "engine/ui/label.h"
#include "engine/ui/progress.h"
#include "engine/ui/sprite.h"

// A new look needs its name here and a row in kLooks; without the row, RowOf draws it as Primary.
MABREL_ENUM_TEXT(look::ButtonLook, {"Primary", look::ButtonLook::Primary}, {"Plain", look::ButtonLook::Plain},
                 {"Price", look::ButtonLook::Price}, {"Blue", look::ButtonLook::Blue}, {"Pink", look::ButtonLook::Pink},
                 {"Red", look::ButtonLook::Red})

namespace look {

namespace {

// The gadgets' clip names (gadget.clips.json).
constexpr const char* kPopupOpen = "gadget_popup_open";
constexpr const char* kPopupClose = "gadget_popup_close";
constexpr const char* kBadgePulse = "gadget_badge_pulse";

// Label inks: dark ink on the light looks (the yellow price look in its own dark amber, the
// same as the templates' "pill_ink" style), white with an outline of the look's own line colour
// on the strong ones, so text keeps its contrast on every button, small CJK words included.
struct LookRow {
    ButtonLook look;
    const char* palette;
    engine::Color ink;
    engine::Color outline;  // alpha 0: no outline
};
constexpr engine::Color kInk{0x2b / 255.0f, 0x21 / 255.0f, 0x40 / 255.0f, 1};
constexpr engine::Color kWhite{1, 1, 1, 1};
const LookRow kLooks[] = {
    {ButtonLook::Primary, "primary", kWhite, {0x2a / 255.0f, 0x8a / 255.0f, 0x3a / 255.0f, 1}},
    {ButtonLook::Plain, "plain", kInk, {0, 0, 0, 0}},
    {ButtonLook::Price, "price", {0x6b / 255.0f, 0x3a / 255.0f, 0x00, 1}, {0, 0, 0, 0}},
    {ButtonLook::Blue, "blue", kWhite, {0x25 / 255.0f, 0x66 / 255.0f, 0xb8 / 255.0f, 1}},
    {ButtonLook::Pink, "pink", kWhite, {0xc2 / 255.0f, 0x3a / 255.0f, 0x7a / 255.0f, 1}},
    {ButtonLook::Red, "red", kWhite, {0xb3 / 255.0f, 0x24 / 255.0f, 0x1c / 255.0f, 1}},
};
// One ink for every look, because the disabled sprite is shared by all of them too.
constexpr engine::Color kDisabledInk{0x5c / 255.0f, 0x57 / 255.0f, 0x50 / 255.0f, 1};

// A look without a row gets the first one, so Primary has to stay at the top of the table.
const LookRow& RowOf(ButtonLook look) {
    for (const LookRow& row : kLooks)
        if (row.look == look) return row;
    return kLooks[0];
}

// A reference set in the template wins over the child's name, so a template can name its parts
// differently. Gives null when neither leads to a component.
template <class T>
T* Own(engine::Component* self, const engine::Ref<T>& set, std::string_view child) {
    if (set) return set.Get();
    if (engine::Node* node = self->GetNode()->FindDeep(child)) return node->GetComponent<T>();
    return nullptr;
}

}  // namespace

// Blue and pressed give "gadget_button_blue_pressed", so the palette words in kLooks are part of
// the sprite names.
std::string ButtonSprite(ButtonLook look, bool pressed) {
    return std::string("gadget_button_") + RowOf(look).palette + (pressed ? "_pressed" : "_normal");
}

std::string GroupDigits(long long value) {
    // The sign is taken off first, or it would count as a digit and -123 would come out as
    // "-,123".
    std::string digits = std::to_string(value < 0 ? -value : value);
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in wherever the digits still to come form whole groups of three. In 1234567
        // that is before the 2 (six left) and before the 5 (three left), giving 1,234,567. The
        // test on i keeps 123 from starting with a comma.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return value < 0 ? "-" + out : out;
}

// ---- GadgetButton ------------------------------------------------------------------------------

void GadgetButton::Describe(engine::Type<GadgetButton>& type) {
    type.Field("look", &GadgetButton::_look)
        .Field("enabled", &GadgetButton::_enabled)
        .Field("label", &GadgetButton::_label);
}

void GadgetButton::Awake() {
    _button = engine::Ref<engine::UIButton>(GetNode()->GetComponent<engine::UIButton>());
    _sprite = engine::Ref<engine::UISprite>(GetNode()->GetComponent<engine::UISprite>());
    if (!_label) _label = engine::Ref<engine::UILabel>(GetNode()->GetComponentInChildren<engine::UILabel>(true));
    // Comes last, as Apply needs the three references. It also shows a look or enabled state that
    // was set before Awake.
    Apply();
}

void GadgetButton::SetLook(ButtonLook look) {
    _look = look;
    Apply();
}

bool GadgetButton::Enabled() const { return _enabled; }

void GadgetButton::SetEnabled(bool enabled) {
    _enabled = enabled;
    Apply();
}

void GadgetButton::SetText(std::string text) {
    if (_label) _label->SetText(std::move(text));
}

// Rewrites everything from _look and _enabled, so SetLook and SetEnabled can be called in either
// order.
void GadgetButton::Apply() {
    const LookRow& row = RowOf(_look);
    std::string normal = ButtonSprite(_look, false), pressed = ButtonSprite(_look, true);
    // Set here as well as through the button's states, so that a gadget without a UIButton shows
    // the right picture too.
    if (_sprite) _sprite->SetSpriteName(_enabled ? normal : "gadget_button_disabled_normal");
    if (_button) {
        // The sprites carry the states: no extra darkening by colour.
        _button->SetStateColors(kWhite, kWhite, kWhite);
        _button->SetStateSprites(normal, normal, pressed, "gadget_button_disabled_normal");
        _button->SetIsEnabled(_enabled);
    }
    if (_label) {
        _label->SetColor(_enabled ? row.ink : kDisabledInk);
        bool outline = _enabled && row.outline.a > 0;
        // None is set explicitly, since a button changed from Blue to Plain, or disabled, would
        // otherwise keep its old outline.
        _label->SetEffect(outline ? engine::TextEffect::Outline : engine::TextEffect::None);
        if (outline) _label->SetEffectColor(row.outline);
    }
}

// ---- GadgetPriceButton -------------------------------------------------------------------------

void GadgetPriceButton::Describe(engine::Type<GadgetPriceButton>& type) {
    type.Field("icon", &GadgetPriceButton::_icon).Field("price", &GadgetPriceButton::_price);
}

void GadgetPriceButton::Awake() {
    _icon = engine::Ref<engine::UISprite>(Own(this, _icon, "Sprite_Currency"));
    _price = engine::Ref<engine::UILabel>(Own(this, _price, "Label_Price"));
    _button = engine::Ref<GadgetButton>(GetNode()->GetComponent<GadgetButton>());
}

// Call it after Awake: the values aren't stored, so whatever is set while a part is unresolved is
// lost. An unaffordable price disables the whole button, not just the label.
void GadgetPriceButton::Set(std::string icon, long long price, bool affordable) {
    if (_icon) _icon->SetSpriteName(std::move(icon));
    if (_price) _price->SetText(GroupDigits(price));
    if (_button) _button->SetEnabled(affordable);
}

// ---- GadgetPopup -------------------------------------------------------------------------------

void GadgetPopup::Describe(engine::Type<GadgetPopup>& type) { type.Field("title", &GadgetPopup::_title); }

void GadgetPopup::Awake() {
    auto* player = GetNode()->GetComponent<engine::ClipPlayer>();
    if (!player) player = GetNode()->AddComponent<engine::ClipPlayer>();
    _player = engine::Ref<engine::ClipPlayer>(player);
    _title = engine::Ref<engine::UILabel>(Own(this, _title, "Label_Title"));
}

void GadgetPopup::OnEnable() {
    if (_player && _player->HasClip(kPopupOpen)) _player->Play(kPopupOpen);
}

float GadgetPopup::CloseSeconds() const { return _player ? _player->Length(kPopupClose) : 0; }

void GadgetPopup::SetTitle(std::string text) {
    if (_title) _title->SetText(std::move(text));
}

// Ends only when the closing clip has had its time, so a caller can await it before removing the
// popup.
engine::Routine GadgetPopup::Close() {
    float seconds = CloseSeconds();
    // Also covers a missing player, for which CloseSeconds gives 0; the call on _player below
    // relies on this.
    if (seconds <= 0) co_return;
    _player->Play(kPopupClose);
    co_await engine::Seconds(seconds);
}

// ---- GadgetBadge -------------------------------------------------------------------------------

void GadgetBadge::Describe(engine::Type<GadgetBadge>& type) { type.Field("label", &GadgetBadge::_label); }

void GadgetBadge::Awake() {
    _label = engine::Ref<engine::UILabel>(Own(this, _label, "Label_Count"));
    _player = engine::Ref<engine::ClipPlayer>(GetNode()->GetComponent<engine::ClipPlayer>());
    GetNode()->SetActive(_count > 0);
}

void GadgetBadge::SetCount(int count) {
    count = std::max(count, 0);
    // Compared before _count is overwritten. Going from 0 to 3 pulses, going from 3 to 2 doesn't,
    // and a negative count is treated as 0 and hides the badge.
    bool rose = count > _count;
    _count = count;
    if (_label) _label->SetText(count > kMaxShown ? std::to_string(kMaxShown) + "+" : std::to_string(count));
    // Has to come before the pulse: a badge rising from 0 is still hidden, and the check below
    // would skip its clip.
    GetNode()->SetActive(count > 0);
    if (rose && _player && GetNode()->ActiveInHierarchy()) _player->Play(kBadgePulse);
}

// ---- GadgetBar ---------------------------------------------------------------------------------

void GadgetBar::Describe(engine::Type<GadgetBar>& type) { type.Field("label", &GadgetBar::_label); }

void GadgetBar::Awake() {
    _bar = engine::Ref<engine::UIProgressBar>(GetNode()->GetComponent<engine::UIProgressBar>());
    _label = engine::Ref<engine::UILabel>(Own(this, _label, "Label_Value"));
}

void GadgetBar::SetValue(int current, int maximum) {
    // Only the bar is limited, the text shows the real numbers: 3 of 4 fills 0.75, while 5 of 4
    // fills the bar and still reads "5/4". A maximum of 0 or less gives an empty bar instead of a
    // division by zero.
    float fraction = maximum > 0 ? std::clamp(static_cast<float>(current) / maximum, 0.0f, 1.0f) : 0.0f;
    SetValue(fraction, std::to_string(current) + "/" + std::to_string(maximum));
}

void GadgetBar::SetValue(float fraction, std::string text) {
    // Clamped again for callers that pass a fraction of their own.
    if (_bar) _bar->SetValue(std::clamp(fraction, 0.0f, 1.0f), false);
    if (_label) _label->SetText(std::move(text));
}

float GadgetBar::Value() const { return _bar ? _bar->Value() : 0; }

// ---- GadgetRewardSlot --------------------------------------------------------------------------

void GadgetRewardSlot::Describe(engine::Type<GadgetRewardSlot>& type) {
    type.Field("icon", &GadgetRewardSlot::_icon).Field("count", &GadgetRewardSlot::_count);
}

void GadgetRewardSlot::Awake() {
    _icon = engine::Ref<engine::UISprite>(Own(this, _icon, "Sprite_Icon"));
    _count = engine::Ref<engine::UILabel>(Own(this, _count, "Label_Count"));
}

void GadgetRewardSlot::Set(std::string icon, int count) {
    if (_icon) _icon->SetSpriteName(std::move(icon));
    if (_count) {
        _count->SetText("x" + GroupDigits(count));
        // A single item shows no count, while 0 still shows "x0" and 1500 shows "x1,500". Setting
        // it both ways lets a slot be filled again.
        _count->GetNode()->SetActive(count != 1);
    }
}

MABREL_COMPONENT(GadgetButton)
MABREL_COMPONENT(GadgetPriceButton)
MABREL_COMPONENT(GadgetPopup)
MABREL_COMPONENT(GadgetBadge)
MABREL_COMPONENT(GadgetBar)
MABREL_COMPONENT(GadgetRewardSlot)

}  // namespace look

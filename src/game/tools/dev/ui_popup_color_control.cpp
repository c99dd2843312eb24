/*
 * Holds a top and a bottom colour and keeps a sample button, six sliders and two colour codes in
 * step with them. Colours come in either whole, through SetSelectedButton or SetGradient, or one
 * channel at a time, through OnSlider. A whole change redraws the gradient and then writes both
 * colours out to the sliders, while a slider edit goes the other way, from the slider into the
 * stored colour. InitUI has to run first, since it finds the widgets the other methods use; a
 * widget it doesn't find stays null and is skipped.
 */
#include "game/tools/dev/ui_popup_color_control.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>

#include "engine/core/node.h"
#include "engine/render/texture.h"
#include "engine/ui/label.h"
#include "engine/ui/progress.h"
#include "engine/ui/sprite.h"

namespace {
// The order is the channel index used throughout: 0 red, 1 green, 2 blue. Both sides use the same
// names, so a slider must be looked up under its own side's node.
constexpr const char* kChannels[] = {"ProgressRed", "ProgressGreen", "ProgressBlue"};

// A slider's value label: the channel out of 255, truncated, set as every label's text is,
// in the label's own colour.
void ShowValue(engine::UISlider* slider, float value) {
    if (engine::Node* label = slider->GetNode()->FindDeep("Label_Value"))
        UIBase::SetLabelText(label, std::to_string(static_cast<int>(value * 255)));
}
// Returns a reference, so OnSlider can assign through it. Every index other than 0 and 1 gives
// blue.
float& Channel(engine::Color& c, int i) { return i == 0 ? c.r : i == 1 ? c.g : c.b; }
}  // namespace

// InitUI binds the sliders by member pointer and doesn't use these names.
void UIPopupColorControl::Describe(engine::Type<UIPopupColorControl>& type) {
    type.Base<UIBase>()
        .Method("UpperProgressRedChanged", &UIPopupColorControl::UpperProgressRedChanged)
        .Method("UpperProgressGreenChanged", &UIPopupColorControl::UpperProgressGreenChanged)
        .Method("UpperProgressBlueChanged", &UIPopupColorControl::UpperProgressBlueChanged)
        .Method("DownProgressRedChanged", &UIPopupColorControl::DownProgressRedChanged)
        .Method("DownProgressGreenChanged", &UIPopupColorControl::DownProgressGreenChanged)
        .Method("DownProgressBlueChanged", &UIPopupColorControl::DownProgressBlueChanged);
}

// Rounds to the nearest byte, where ShowValue truncates, so the two can differ by one: 0.5 gives
// 128 here, written "80", but 127 beside the slider. Channels outside 0 to 1 are clamped, which
// keeps each at two digits.
std::string UIPopupColorControl::ColorCode(engine::Color c) {
    auto byte = [](float v) { return static_cast<int>(std::clamp(v, 0.0f, 1.0f) * 255 + 0.5f); };
    return fmt::format("{:02X}{:02X}{:02X}{:02X}", byte(c.r), byte(c.g), byte(c.b), byte(c.a));
}

void UIPopupColorControl::InitUI() {
    UIBase::InitUI();
    objSampleButton = GetControl("Sample_Button");
    objUpperSide = GetControl("UpperSide");
    objDownSide = GetControl("DownSide");
    if (objSampleButton) {
        if (engine::Node* bg = objSampleButton->FindDeep("Background"))
            sprSampleButton = bg->GetComponent<engine::UITexture>();
        if (engine::Node* label = objSampleButton->FindDeep("UILabel"))
            labelSampleButton = label->GetComponent<engine::UILabel>();
    }
    auto find = [](engine::Node* side, const char* name) -> engine::UISlider* {
        engine::Node* n = side ? side->FindDeep(name) : nullptr;
        return n ? n->GetComponent<engine::UISlider>() : nullptr;
    };
    upperRedSlider = find(objUpperSide, kChannels[0]);
    upperGreenSlider = find(objUpperSide, kChannels[1]);
    upperBlueSlider = find(objUpperSide, kChannels[2]);
    downRedSlider = find(objDownSide, kChannels[0]);
    downGreenSlider = find(objDownSide, kChannels[1]);
    downBlueSlider = find(objDownSide, kChannels[2]);
    using Handler = void (UIPopupColorControl::*)();
    // Row 0 is the upper side and row 1 the lower, matching the side == 0 passed to Slider below.
    const Handler handlers[2][3] = {
        {&UIPopupColorControl::UpperProgressRedChanged, &UIPopupColorControl::UpperProgressGreenChanged,
         &UIPopupColorControl::UpperProgressBlueChanged},
        {&UIPopupColorControl::DownProgressRedChanged, &UIPopupColorControl::DownProgressGreenChanged,
         &UIPopupColorControl::DownProgressBlueChanged}};
    for (int side = 0; side < 2; ++side)
        for (int channel = 0; channel < 3; ++channel)
            if (engine::UISlider* slider = Slider(side == 0, channel))
                slider->onChange.Add(engine::Callback<>(this, handlers[side][channel]));
    // Comes last because it writes to the sliders, labels and texture found above.
    SetSelectedButton(E_SELECTED_TEST_BUTTON_YELLOW);
}

void UIPopupColorControl::OnClicked(engine::Node* obj, int SlotNum) {
    UIBase::OnClicked(obj, SlotNum);
    if (!obj) return;
    const std::string& name = obj->Name();
    if (name == "Button_Yellow")
        SetSelectedButton(E_SELECTED_TEST_BUTTON_YELLOW);
    else if (name == "Button_Blue")
        SetSelectedButton(E_SELECTED_TEST_BUTTON_BLUE);
    else if (name == "Button_Green")
        SetSelectedButton(E_SELECTED_TEST_BUTTON_GREEN);
    else if (name == "Button_Gray")
        SetSelectedButton(E_SELECTED_TEST_BUTTON_GRAY);
    else if (name == "Close_Button")
        OnCloseUI();
}

// A value outside the enum leaves the selection and colours as they are and only refreshes the
// sliders and codes.
void UIPopupColorControl::SetSelectedButton(E_SELECTED_TEST_BUTTON eBtn) {
    // Indexed by the enum's value, so the order must follow it: E_SELECTED_TEST_BUTTON_GREEN is 2
    // and picks the third entry.
    static constexpr std::array<ButtonColorPreset, 4> kPresets = {ButtonColorPreset::Yellow, ButtonColorPreset::Blue,
                                                                  ButtonColorPreset::Green, ButtonColorPreset::Gray};
    if (eBtn >= E_SELECTED_TEST_BUTTON_YELLOW && eBtn <= E_SELECTED_TEST_BUTTON_GRAY) {
        selectedButton = eBtn;
        ButtonPresetColors colors = GetButtonPresetColors(kPresets[eBtn]);
        _top = colors.top;
        _bottom = colors.bottom;
        ShowGradient();
        if (labelSampleButton) {
            labelSampleButton->SetEffect(engine::TextEffect::Outline);
            labelSampleButton->SetEffectColor(colors.outline);
        }
    }
    UpdateColorSlider();
}

// Leaves selectedButton and the sample label's outline untouched. The given alpha is kept until a
// slider on that side is moved.
void UIPopupColorControl::SetGradient(engine::Color top, engine::Color bottom) {
    _top = top;
    _bottom = bottom;
    ShowGradient();
    UpdateColorSlider();
}

engine::UISlider* UIPopupColorControl::Slider(bool upper, int channel) const {
    engine::UISlider* upperSliders[] = {upperRedSlider, upperGreenSlider, upperBlueSlider};
    engine::UISlider* downSliders[] = {downRedSlider, downGreenSlider, downBlueSlider};
    return upper ? upperSliders[channel] : downSliders[channel];
}

// Alpha has no slider, so it shows only in the colour codes.
void UIPopupColorControl::UpdateColorSlider() {
    for (bool upper : {true, false})
        for (int channel = 0; channel < 3; ++channel) {
            engine::Color color = upper ? _top : _bottom;
            float value = Channel(color, channel);
            engine::UISlider* slider = Slider(upper, channel);
            if (!slider) continue;
            slider->SetValue(value, false);
            ShowValue(slider, value);
        }
    UpdateColorStrings();
}

void UIPopupColorControl::UpdateColorStrings() {
    SetLabelText("Label_UpColor", ColorCode(_top));
    SetLabelText("Label_DownColor", ColorCode(_bottom));
}

// Changes one channel of one side. With a top of 1, 1, 1, 1, moving upper red to 0.5 stores 0.5,
// 1, 1, 1 and the code becomes "80FFFFFF".
void UIPopupColorControl::OnSlider(bool upper, int channel) {
    engine::UISlider* slider = Slider(upper, channel);
    if (!slider) return;
    engine::Color& color = upper ? _top : _bottom;
    Channel(color, channel) = slider->Value();
    color.a = 1;  // an edited colour is opaque
    ShowGradient();
    ShowValue(slider, slider->Value());
    UpdateColorStrings();
}

// The sample's face: a two-pixel texture, top and bottom, stretched with smooth filtering.
void UIPopupColorControl::ShowGradient() {
    if (!sprSampleButton) return;
    // Clamping comes before the cast, as converting a float outside the range of uint8_t is
    // undefined.
    auto byte = [](float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255 + 0.5f); };
    // Four bytes per pixel in red, green, blue, alpha order, the top colour first.
    const uint8_t pixels[8] = {byte(_top.r),    byte(_top.g),    byte(_top.b),    byte(_top.a),
                               byte(_bottom.r), byte(_bottom.g), byte(_bottom.b), byte(_bottom.a)};
    _gradient = engine::Texture::FromPixels(1, 2, pixels, engine::TextureFilter::Linear);
    sprSampleButton->SetTexture(_gradient);
}

MABREL_COMPONENT(UIPopupColorControl)

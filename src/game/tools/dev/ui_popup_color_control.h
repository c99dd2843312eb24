#pragma once
// A tuning screen for the colour presets of the buttons: a sample button whose top and bottom
// gradient colours the six sliders edit, one of four presets to start from, and the colour
// codes that result. Testers open it from the developer menu.

#include <memory>

#include "engine/core/math.h"
#include "game/ui/button_presets.h"
#include "game/ui/ui_base.h"

namespace engine {
class UILabel;
class UISlider;
class UITexture;
class Texture;
}  // namespace engine

enum E_SELECTED_TEST_BUTTON {
    E_SELECTED_TEST_BUTTON_YELLOW = 0,
    E_SELECTED_TEST_BUTTON_BLUE = 1,
    E_SELECTED_TEST_BUTTON_GREEN = 2,
    E_SELECTED_TEST_BUTTON_GRAY = 3,
};

class UIPopupColorControl : public UIBaseOf<UIPopupColorControl> {
public:
    static void Describe(engine::Type<UIPopupColorControl>& type);

    void InitUI() override;
    void OnClicked(engine::Node* obj, int SlotNum) override;
    void SetSelectedButton(E_SELECTED_TEST_BUTTON eBtn);
    void UpdateColorSlider();
    void UpdateColorStrings();
    void UpperProgressRedChanged() { OnSlider(true, 0); }
    void UpperProgressGreenChanged() { OnSlider(true, 1); }
    void UpperProgressBlueChanged() { OnSlider(true, 2); }
    void DownProgressRedChanged() { OnSlider(false, 0); }
    void DownProgressGreenChanged() { OnSlider(false, 1); }
    void DownProgressBlueChanged() { OnSlider(false, 2); }

    E_SELECTED_TEST_BUTTON selectedButton = E_SELECTED_TEST_BUTTON_YELLOW;
    engine::Color Top() const { return _top; }
    engine::Color Bottom() const { return _bottom; }
    // Sets the sample's gradient (a test, or a caller with its own colours).
    void SetGradient(engine::Color top, engine::Color bottom);
    // "RRGGBBAA", as the colour codes are written.
    static std::string ColorCode(engine::Color color);

private:
    void OnSlider(bool upper, int channel);
    void ShowGradient();
    engine::UISlider* Slider(bool upper, int channel) const;

    engine::Node* objSampleButton = nullptr;
    engine::Node* objUpperSide = nullptr;
    engine::Node* objDownSide = nullptr;
    engine::UITexture* sprSampleButton = nullptr;
    engine::UILabel* labelSampleButton = nullptr;
    engine::UISlider* upperRedSlider = nullptr;
    engine::UISlider* upperGreenSlider = nullptr;
    engine::UISlider* upperBlueSlider = nullptr;
    engine::UISlider* downRedSlider = nullptr;
    engine::UISlider* downGreenSlider = nullptr;
    engine::UISlider* downBlueSlider = nullptr;
    engine::Color _top{1, 1, 1, 1}, _bottom{0.8f, 0.8f, 0.8f, 1};
    std::shared_ptr<engine::Texture> _gradient;
};

#pragma once
// Colour-blindness help: a filter that recolours what the game draws by a colour matrix,
// mixing normal vision with the three kinds of colour blindness (protan, deutan, tritan)
// at a level from 0 (off) through 1 (the weak form) to 2 (the full form) each, and the popup
// with three sliders that drives it and stores the choice.
//
// The common root carries one filter that reads the stored choice when it starts and
// applies to every camera, so the town, the board and the screens are all recoloured; a
// filter placed on a camera's own node applies to that camera only, and a filter given a
// texture widget recolours only that widget, each time it is drawn.

#include <array>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/render/camera.h"
#include "engine/ui/sprite.h"
#include "game/ui/vx_common_popup.h"

namespace engine {
class UISlider;
}  // namespace engine

// A 4 x 4 colour transform, column k holding the weights of the input red, green, blue (and
// alpha) that make output channel k.
struct ColorTransform {
    std::array<std::array<float, 4>, 4> m{};  // m[row][column]
    static ColorTransform Identity();
    static ColorTransform Columns(std::array<float, 4> c0, std::array<float, 4> c1, std::array<float, 4> c2);
    bool IsIdentity() const;
    engine::ColorMatrix ToColorMatrix() const;
    bool operator==(const ColorTransform&) const = default;
};

class ColorBlindnessFilter : public engine::Component {
public:
    static void Describe(engine::Type<ColorBlindnessFilter>& type);
    // The filter on the common root.
    static ColorBlindnessFilter* Main() { return s_main.Get(); }

    void Awake() override;
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;

    float filterRed() const { return _filterRed; }
    float filterGreen() const { return _filterGreen; }
    float filterBlue() const { return _filterBlue; }
    // Clamped to 0..2; each write recomputes the transform and applies it.
    void setFilterRed(float value);
    void setFilterGreen(float value);
    void setFilterBlue(float value);

    void Init();
    // Each level = 2 x the stored slider value.
    void UpdatePlayPref();
    void UpdateMatrix();
    void UpdateMaterial();
    // Render callback of the target texture widget: hands it the transform in force.
    void OnRender(engine::UITexture& mat);
    const ColorTransform& ResultMatrix() const { return resultMatrix; }

    // The texture widget the filter applies to instead of cameras; null: cameras.
    engine::UITexture* Texture() const { return _texture.Get(); }
    void SetTexture(engine::UITexture* texture);

    // The filter over every camera is the one the popup drives.
    void SetAllCameras(bool all);
    void SetDoUpdatePlayPref(bool on) { _doUpdatePlayPref = on; }
    // While the colour popup is open, the camera that draws it is left unfiltered so the popup
    // keeps the look of every other popup; its swatches (the preview widgets) carry the
    // transform instead. Clearing the preview puts that camera back under the filter.
    void SetPreview(engine::Camera* exempt, const std::vector<engine::UIWidget*>& swatches);
    void ClearPreview();

    static constexpr float kMaxLevel = 2;
    static constexpr const char* kPrefRed = "ColorBlindnessPopup.sliderRed";
    static constexpr const char* kPrefGreen = "ColorBlindnessPopup.sliderGreen";
    static constexpr const char* kPrefBlue = "ColorBlindnessPopup.sliderBlue";

    ColorTransform normalMatrix = ColorTransform::Identity();
    ColorTransform protanopiaMatrix = ColorTransform::Identity();
    ColorTransform tritanopiaMatrix = ColorTransform::Identity();
    ColorTransform deuteranopiaMatrix = ColorTransform::Identity();
    ColorTransform protanomalyMatrix = ColorTransform::Identity();
    ColorTransform deuteranomalyMatrix = ColorTransform::Identity();
    ColorTransform tritanomalyMatrix = ColorTransform::Identity();

private:
    engine::Routine ReapplyAfterResume();
    static ColorTransform Lerp(const ColorTransform& a, const ColorTransform& b, float t);
    static ColorTransform Average(const ColorTransform& r, const ColorTransform& g, const ColorTransform& b, int d);
    void Apply(engine::Camera& camera) const;

    static inline engine::Ref<ColorBlindnessFilter> s_main;

    engine::Ref<engine::UITexture> _texture;
    engine::Ref<engine::Camera> _previewCamera;
    std::vector<engine::Ref<engine::UIWidget>> _previewWidgets;
    float _filterRed = 0, _filterGreen = 0, _filterBlue = 0;
    bool _doUpdatePlayPref = false;
    bool _allCameras = false;
    bool _initialised = false;
    ColorTransform resultMatrix = ColorTransform::Identity();
};

class ColorBlindnessPopup : public VXCommonPopup {
public:
    static void Describe(engine::Type<ColorBlindnessPopup>& type);
    static ColorBlindnessPopup* instance() { return _instance.Get(); }
    // Opens the popup through the popup factory, or under the common root's popup layer
    // when no factory is up (outside the lobby).
    static ColorBlindnessPopup* Open();

    void Awake() override;
    void OnDestroy() override;
    void ShowPopup(UIAction next = {}) override;
    // However it closes, the filter goes back to the stored levels: a preview left unset
    // does not stay over the game.
    void OnCloseCompleted() override;

    void Init();
    void OnRedSlider();
    void OnGreenSlider();
    void OnBlueSlider();
    void OnInitButton();
    void OnSetButton();

    ColorBlindnessFilter* Filter() const { return _filter.Get(); }

private:
    void SetLabels();
    static inline engine::Ref<ColorBlindnessPopup> _instance;
    engine::Ref<engine::UISlider> _sliderRed, _sliderGreen, _sliderBlue;
    engine::Ref<ColorBlindnessFilter> _filter;
};

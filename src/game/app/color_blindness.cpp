/*
 * Mixes a colour transform from three filter levels and sets it on a texture, on all cameras or on
 * one camera; a popup with three sliders edits the levels. A slider value is doubled into a level,
 * the setter clamps it, UpdateMatrix rebuilds the result and UpdateMaterial hands it to the
 * targets. Preferences hold the undoubled slider values. Slider moves change only the live filter,
 * and closing the popup reloads the levels from Preferences, so just what the set or reset button
 * stored survives. The popup reaches the filter through the shared main instance.
 */
#include "game/app/color_blindness.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/reflect.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/progress.h"
#include "engine/ui/sprite.h"
#include "engine/ui/template.h"
#include "game/app/vx_common.h"
#include "game/core/preferences.h"
#include "game/ui/popup_anchor.h"
#include "game/ui/yu_utils.h"

using engine::Ref;

// ---- ColorTransform ---------------------------------------------------------------------------

ColorTransform ColorTransform::Identity() {
    ColorTransform t;
    for (int i = 0; i < 4; ++i) t.m[i][i] = 1;
    return t;
}

// Each argument lists the input weights of one output channel and is stored as a column. {0.567,
// 0.433, 0, 0} as c0 means output red is 0.567 of red plus 0.433 of green.
ColorTransform ColorTransform::Columns(std::array<float, 4> c0, std::array<float, 4> c1, std::array<float, 4> c2) {
    ColorTransform t;
    const std::array<float, 4>* columns[] = {&c0, &c1, &c2};
    for (int k = 0; k < 3; ++k)
        for (int row = 0; row < 4; ++row) t.m[row][k] = (*columns[k])[row];
    t.m[3][3] = 1;  // column 3 is (0, 0, 0, 1)
    return t;
}

// The comparison has no tolerance. It works as the "no filter" test because UpdateMatrix assigns
// Identity() outright when no level is active.
bool ColorTransform::IsIdentity() const { return *this == Identity(); }

engine::ColorMatrix ColorTransform::ToColorMatrix() const {
    // The engine's rows are output channels: output k takes column k's weights.
    engine::ColorMatrix out;
    out.m.fill(0);
    for (int k = 0; k < 4; ++k)
        for (int i = 0; i < 4; ++i) out.m[k * 5 + i] = m[i][k];
    return out;
}

// ---- ColorBlindnessFilter ----------------------------------------------------------------------

void ColorBlindnessFilter::Describe(engine::Type<ColorBlindnessFilter>& type) {
    type.Field("_texture", &ColorBlindnessFilter::_texture)
        .Field("_filterRed", &ColorBlindnessFilter::_filterRed)
        .Field("_filterGreen", &ColorBlindnessFilter::_filterGreen)
        .Field("_filterBlue", &ColorBlindnessFilter::_filterBlue)
        .Field("_doUpdatePlayPref", &ColorBlindnessFilter::_doUpdatePlayPref)
        .Field("_allCameras", &ColorBlindnessFilter::_allCameras);
}

void ColorBlindnessFilter::Awake() {
    // A filter for all cameras takes over as the main one; a filter without a texture does so only
    // while there is none.
    if (_allCameras || (!s_main && !_texture)) s_main = Ref<ColorBlindnessFilter>(this);
}

void ColorBlindnessFilter::SetTexture(engine::UITexture* texture) {
    // Removing the old callback first also covers being given the same texture again, as Start
    // does: the callback then stays registered once.
    if (_texture) _texture->onRender.RemoveOwner(this);
    _texture = Ref<engine::UITexture>(texture);
    if (_texture) _texture->onRender.Add(engine::Callback<engine::UITexture&>(this, &ColorBlindnessFilter::OnRender));
}

void ColorBlindnessFilter::OnRender(engine::UITexture& mat) {
    // The identity draws the widget unchanged, and keeps it in its batch.
    if (resultMatrix.IsIdentity())
        mat.SetColorMatrix(std::nullopt);
    else
        mat.SetColorMatrix(resultMatrix.ToColorMatrix());
}

// Only the mode and the main instance change here; cameras get the transform at the next
// UpdateMaterial.
void ColorBlindnessFilter::SetAllCameras(bool all) {
    _allCameras = all;
    if (all) s_main = Ref<ColorBlindnessFilter>(this);
}

void ColorBlindnessFilter::Start() {
    Init();
    // A texture that was set through the described field has no render callback yet; passing it
    // through SetTexture adds one.
    if (_texture) SetTexture(_texture.Get());
    if (_doUpdatePlayPref) UpdatePlayPref();
}

void ColorBlindnessFilter::OnDestroy() {
    // Clears the shared reference only if it still points here, since a later filter may have
    // replaced it.
    if (s_main.SameAs(this)) s_main = {};
    // The matrix sits on objects that can outlive this filter, so it has to be taken off them. The
    // branches follow the same precedence as UpdateMaterial: texture, all cameras, own camera.
    if (_texture) {
        _texture->onRender.RemoveOwner(this);
        _texture->SetColorMatrix(std::nullopt);
        _texture->SetTexture(nullptr);
        _texture = {};
    } else if (_allCameras) {
        for (auto* camera : engine::Camera::All()) camera->SetColorMatrix(std::nullopt);
    } else if (auto* camera = GetNode()->GetComponent<engine::Camera>()) {
        camera->SetColorMatrix(std::nullopt);
    }
}

// Runs once, on first need, because setters and UpdateMatrix can be called before Start. The
// weights in every column add up to 1, so greys and white pass through unchanged; blending and
// averaging keep that property, and edited weights should too.
void ColorBlindnessFilter::Init() {
    if (_initialised) return;
    _initialised = true;
    protanopiaMatrix = ColorTransform::Columns({0.567f, 0.433f, 0, 0}, {0.558f, 0.442f, 0, 0}, {0, 0.242f, 0.758f, 0});
    protanomalyMatrix = ColorTransform::Columns({0.817f, 0.183f, 0, 0}, {0.333f, 0.667f, 0, 0}, {0, 0.125f, 0.875f, 0});
    deuteranopiaMatrix = ColorTransform::Columns({0.625f, 0.375f, 0, 0}, {0.7f, 0.3f, 0, 0}, {0, 0.3f, 0.7f, 0});
    deuteranomalyMatrix = ColorTransform::Columns({0.8f, 0.2f, 0, 0}, {0.258f, 0.742f, 0, 0}, {0, 0.142f, 0.858f, 0});
    tritanopiaMatrix = ColorTransform::Columns({0.95f, 0.05f, 0, 0}, {0, 0.433f, 0.567f, 0}, {0, 0.475f, 0.525f, 0});
    tritanomalyMatrix = ColorTransform::Columns({0.967f, 0.033f, 0, 0}, {0, 0.733f, 0.267f, 0}, {0, 0.183f, 0.817f, 0});
}

// Each setter rebuilds and applies at once, so setting three levels in a row passes through two
// intermediate mixes.
void ColorBlindnessFilter::setFilterRed(float value) {
    _filterRed = std::clamp(value, 0.0f, kMaxLevel);
    UpdateMatrix();
    UpdateMaterial();
}
void ColorBlindnessFilter::setFilterGreen(float value) {
    _filterGreen = std::clamp(value, 0.0f, kMaxLevel);
    UpdateMatrix();
    UpdateMaterial();
}
void ColorBlindnessFilter::setFilterBlue(float value) {
    _filterBlue = std::clamp(value, 0.0f, kMaxLevel);
    UpdateMatrix();
    UpdateMaterial();
}

void ColorBlindnessFilter::UpdatePlayPref() {
    Init();
    // A stored slider value of 0.75 becomes level 1.5. The fields are written directly rather than
    // through the setters, so the matrix is built and applied once for all three.
    _filterRed = std::clamp(2 * Preferences::GetFloat(kPrefRed, 0), 0.0f, kMaxLevel);
    _filterGreen = std::clamp(2 * Preferences::GetFloat(kPrefGreen, 0), 0.0f, kMaxLevel);
    _filterBlue = std::clamp(2 * Preferences::GetFloat(kPrefBlue, 0), 0.0f, kMaxLevel);
    UpdateMatrix();
    UpdateMaterial();
}

// Blends only the 3 x 3 colour part; the corner entry is set to 1 and the rest of the fourth row
// and column stays 0.
ColorTransform ColorBlindnessFilter::Lerp(const ColorTransform& a, const ColorTransform& b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    ColorTransform out;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) out.m[r][c] = a.m[r][c] + (b.m[r][c] - a.m[r][c]) * t;
    out.m[3][3] = 1;
    return out;
}

// `d` is the number of transforms that count, not always three: unused ones are passed as zeros
// and add nothing to the sum. It must not be 0, which UpdateMatrix ensures.
ColorTransform ColorBlindnessFilter::Average(const ColorTransform& r, const ColorTransform& g, const ColorTransform& b,
                                             int d) {
    ColorTransform out;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) out.m[i][j] = (r.m[i][j] + g.m[i][j] + b.m[i][j]) / static_cast<float>(d);
    out.m[3][3] = 1;
    return out;
}

void ColorBlindnessFilter::UpdateMatrix() {
    Init();
    // The two references point at the member matrices, so building this table on each call copies
    // no transforms.
    struct Channel {
        float level;
        const ColorTransform& weak;
        const ColorTransform& full;
    };
    const Channel channels[] = {{_filterRed, protanomalyMatrix, protanopiaMatrix},
                                {_filterGreen, deuteranomalyMatrix, deuteranopiaMatrix},
                                {_filterBlue, tritanomalyMatrix, tritanopiaMatrix}};
    ColorTransform parts[3];  // all zeros
    int active = 0;
    for (int i = 0; i < 3; ++i) {
        const Channel& c = channels[i];
        // Levels run in two stretches: up to 1 from normalMatrix to the weak matrix, above 1 from
        // weak to full. Level 0.5 is halfway to weak and 1.5 halfway from weak to full; at exactly
        // 1 the result is the weak matrix.
        if (c.level > 1)
            parts[i] = Lerp(c.weak, c.full, c.level - 1);
        else if (c.level > 0)
            parts[i] = Lerp(normalMatrix, c.weak, c.level);
        else
            continue;
        ++active;
    }
    // With no active level the average would divide by zero. With two active, each weight is half
    // the sum of both, so adding a second filter dilutes the first instead of stacking on it.
    resultMatrix = active == 0 ? ColorTransform::Identity() : Average(parts[0], parts[1], parts[2], active);
}

void ColorBlindnessFilter::Apply(engine::Camera& camera) const {
    // The identity draws the camera's picture unchanged, without the extra pass.
    if (resultMatrix.IsIdentity())
        camera.SetColorMatrix(std::nullopt);
    else
        camera.SetColorMatrix(resultMatrix.ToColorMatrix());
}

void ColorBlindnessFilter::SetPreview(engine::Camera* exempt, const std::vector<engine::UIWidget*>& swatches) {
    // Swatches of an earlier preview must lose their matrix before the list is replaced, or they
    // would keep it with nothing left to clear it.
    ClearPreview();
    _previewCamera = engine::Ref<engine::Camera>(exempt);
    for (auto* widget : swatches)
        if (widget) _previewWidgets.emplace_back(widget);
    UpdateMaterial();
}

void ColorBlindnessFilter::ClearPreview() {
    for (auto& widget : _previewWidgets)
        if (widget) widget->SetColorMatrix(std::nullopt);
    _previewWidgets.clear();
    // The exemption has to be dropped before UpdateMaterial runs, so that the formerly exempt
    // camera takes the filter again.
    _previewCamera = {};
    UpdateMaterial();
}

// Pushes the current result to one kind of target, chosen in order: the texture, all cameras, or
// the camera on this node. The preview has an effect only in the all-cameras case.
void ColorBlindnessFilter::UpdateMaterial() {
    if (_texture) {
        OnRender(*_texture);
    } else if (_allCameras) {
        for (auto* camera : engine::Camera::All())
            if (_previewCamera.Get() == camera)
                camera->SetColorMatrix(std::nullopt);
            else
                Apply(*camera);
        // The swatches get the matrix directly because the exempt camera gets none. With the
        // identity result the optional stays empty, which clears them.
        std::optional<engine::ColorMatrix> matrix;
        if (!resultMatrix.IsIdentity()) matrix = resultMatrix.ToColorMatrix();
        for (auto& widget : _previewWidgets)
            if (widget) widget->SetColorMatrix(matrix);
    } else if (auto* camera = GetNode()->GetComponent<engine::Camera>()) {
        Apply(*camera);
    }
}

void ColorBlindnessFilter::LateUpdate() {
    // Cameras of a newly loaded scene take the transform in force.
    if (_allCameras && (!resultMatrix.IsIdentity() || _previewCamera)) UpdateMaterial();
}

void ColorBlindnessFilter::OnApplicationPause(bool paused) {
    if (!paused) StartRoutine(ReapplyAfterResume());
}

engine::Routine ColorBlindnessFilter::ReapplyAfterResume() {
    // The transform is applied again only once the first frame after resuming has ended.
    co_await engine::EndOfFrame();
    UpdateMaterial();
}

// ---- ColorBlindnessPopup -------------------------------------------------------------------------

void ColorBlindnessPopup::Describe(engine::Type<ColorBlindnessPopup>& type) {
    type.Base<VXCommonPopup>()
        .Field("_sliderRed", &ColorBlindnessPopup::_sliderRed)
        .Field("_sliderGreen", &ColorBlindnessPopup::_sliderGreen)
        .Field("_sliderBlue", &ColorBlindnessPopup::_sliderBlue)
        .Method("OnInitButton", &ColorBlindnessPopup::OnInitButton)
        .Method("OnSetButton", &ColorBlindnessPopup::OnSetButton)
        .Method("OnCloseButtonClicked", &ColorBlindnessPopup::OnCloseButtonClicked);
}

// Tries three sources in turn: the factory, the instance that is already alive, and a fresh copy
// of the template. If none gives a popup it logs an error and returns null, so callers must check
// the result.
ColorBlindnessPopup* ColorBlindnessPopup::Open() {
    ColorBlindnessPopup* popup = nullptr;
    // The settings open it over the popup layer: the common popups' anchor and factory come
    // up under that layer with the first one, the blocker's dim over all below it.
    PopupAnchor::Ensure(VXCommon::instance()->PopupLayer());
    if (auto* factory = PopupFactory::instance())
        popup = dynamic_cast<ColorBlindnessPopup*>(factory->CreatePopup(PopupType::ColorBlindnessPopup));
    if (!popup) {
        if (_instance) {
            popup = _instance.Get();
        } else if (engine::Node* source = engine::Templates::Load("ColorBlindnessPopup")) {
            engine::Node* parent = VXCommon::instance()->PopupLayer();
            engine::Node* obj = engine::Instantiate(*source, parent);
            popup = obj ? obj->GetComponent<ColorBlindnessPopup>() : nullptr;
            // A popup made here has not gone through the factory, so its type is set by hand.
            if (popup) popup->SetPopupType(PopupType::ColorBlindnessPopup);
        }
    }
    if (!popup) {
        engine::Log::Error("{}", "no popup template \"Prefabs/Popup/ColorBlindnessPopup\"");
        return nullptr;
    }
    popup->ShowPopup();
    return popup;
}

void ColorBlindnessPopup::Awake() {
    _instance = Ref<ColorBlindnessPopup>(this);
    _filter = Ref<ColorBlindnessFilter>(ColorBlindnessFilter::Main());
    // Pairs each slider with its handler so that one loop can connect all three; a slider that is
    // not assigned is skipped.
    struct Hook {
        Ref<engine::UISlider>& slider;
        void (ColorBlindnessPopup::*handler)();
    };
    for (auto [slider, handler] :
         {Hook{_sliderRed, &ColorBlindnessPopup::OnRedSlider}, Hook{_sliderGreen, &ColorBlindnessPopup::OnGreenSlider},
          Hook{_sliderBlue, &ColorBlindnessPopup::OnBlueSlider}})
        if (slider) slider->onChange.Add(engine::Callback<>(this, handler));
    SetLabels();
}

void ColorBlindnessPopup::OnDestroy() {
    VXCommonPopup::OnDestroy();
    // The filter can outlive the popup, so the preview is ended here as well, in case the popup is
    // destroyed without OnCloseCompleted having run. It must happen before _filter is cleared
    // below.
    if (ColorBlindnessFilter* filter = _filter.Get()) filter->ClearPreview();
    if (_instance.SameAs(this)) _instance = {};
    _sliderRed = {}, _sliderGreen = {}, _sliderBlue = {}, _filter = {};
}

void ColorBlindnessPopup::SetLabels() {
    // A missing node or label is skipped, so a layout may leave out any of these texts.
    auto key = [this](const char* child, const char* textKey) {
        if (engine::Node* n = GetNode()->FindDeep(child))
            if (auto* label = n->GetComponent<engine::UILabel>()) label->SetKey(textKey);
    };
    key("Label_Title", "text_colorblind_title");
    key("Label_Desc", "text_colorblind_desc");
    key("Label_Red", "text_colorblind_red");
    key("Label_Green", "text_colorblind_green");
    key("Label_Blue", "text_colorblind_blue");
    key("Label_Init", "text_colorblind_reset");
    key("Label_Set", "text_colorblind_set");
}

void ColorBlindnessPopup::ShowPopup(UIAction next) {
    // Loads the stored values into sliders and filter first, so the preview below starts from the
    // saved setting.
    Init();
    // The town and the screens behind show the filter; the popup itself stays as every popup
    // looks, and its swatches show the filter instead.
    if (ColorBlindnessFilter* filter = _filter.Get()) {
        std::vector<engine::UIWidget*> swatches;
        if (engine::Node* row = GetNode()->FindDeep("Row_Swatches"))
            for (const auto& child : row->Children())
                if (auto* widget = child->GetComponent<engine::UIWidget>()) swatches.push_back(widget);
        filter->SetPreview(engine::Camera::ForNode(*GetNode()), swatches);
    }
    VXCommonPopup::ShowPopup(std::move(next));
}

void ColorBlindnessPopup::Init() {
    // The main filter may not have existed when Awake looked for it, so the lookup is repeated
    // while the reference is empty.
    if (!_filter) _filter = Ref<ColorBlindnessFilter>(ColorBlindnessFilter::Main());
    float red = Preferences::GetFloat(ColorBlindnessFilter::kPrefRed, 0);
    float green = Preferences::GetFloat(ColorBlindnessFilter::kPrefGreen, 0);
    float blue = Preferences::GetFloat(ColorBlindnessFilter::kPrefBlue, 0);
    if (_sliderRed) _sliderRed->SetValue(red, false);
    if (_sliderGreen) _sliderGreen->SetValue(green, false);
    if (_sliderBlue) _sliderBlue->SetValue(blue, false);
    if (_filter) {
        // Sliders show the stored value and the filter takes twice that: 0.5 gives level 1, the
        // plain weak matrix.
        _filter->setFilterRed(2 * red);
        _filter->setFilterGreen(2 * green);
        _filter->setFilterBlue(2 * blue);
    }
}

void ColorBlindnessPopup::OnCloseCompleted() {
    if (ColorBlindnessFilter* filter = _filter.Get()) {
        filter->ClearPreview();
        // Reloading the stored levels discards slider moves that were not saved. After OnSetButton
        // the stored values are the new ones, so the same call keeps them.
        filter->UpdatePlayPref();
    }
    VXCommonPopup::OnCloseCompleted();
}

// Changes the live filter only; nothing is stored until the set button is pressed. A missing
// slider reads as 0, which turns this channel off.
void ColorBlindnessPopup::OnRedSlider() {
    float value = _sliderRed ? _sliderRed->Value() : 0;
    engine::Log::Info("OnRedSlider : {}", value);
    if (_filter) _filter->setFilterRed(2 * value);
}

void ColorBlindnessPopup::OnGreenSlider() {
    float value = _sliderGreen ? _sliderGreen->Value() : 0;
    engine::Log::Info("OnGreenSlider : {}", value);
    if (_filter) _filter->setFilterGreen(2 * value);
}

void ColorBlindnessPopup::OnBlueSlider() {
    float value = _sliderBlue ? _sliderBlue->Value() : 0;
    engine::Log::Info("OnBlueSlider : {}", value);
    if (_filter) _filter->setFilterBlue(2 * value);
}

// Unlike a slider move, the reset is saved at once, so closing the popup afterwards does not bring
// the old levels back. The popup stays open.
void ColorBlindnessPopup::OnInitButton() {
    for (auto* slider : {_sliderRed.Get(), _sliderGreen.Get(), _sliderBlue.Get()})
        if (slider) slider->SetValue(0, false);
    if (_filter) {
        _filter->setFilterRed(0);
        _filter->setFilterGreen(0);
        _filter->setFilterBlue(0);
    }
    Preferences::SetFloat(ColorBlindnessFilter::kPrefRed, 0);
    Preferences::SetFloat(ColorBlindnessFilter::kPrefGreen, 0);
    Preferences::SetFloat(ColorBlindnessFilter::kPrefBlue, 0);
    Preferences::Save();
}

void ColorBlindnessPopup::OnSetButton() {
    engine::Log::Info("{}", "OnSetButton");
    // The values must be stored before the popup closes, because OnCloseCompleted reads the levels
    // back from Preferences. They are stored undoubled, and a missing slider stores 0.
    Preferences::SetFloat(ColorBlindnessFilter::kPrefRed, _sliderRed ? _sliderRed->Value() : 0);
    Preferences::SetFloat(ColorBlindnessFilter::kPrefGreen, _sliderGreen ? _sliderGreen->Value() : 0);
    Preferences::SetFloat(ColorBlindnessFilter::kPrefBlue, _sliderBlue ? _sliderBlue->Value() : 0);
    Preferences::Save();
    OnCloseButtonClicked();
}

MABREL_COMPONENT(ColorBlindnessFilter)
MABREL_COMPONENT(ColorBlindnessPopup)

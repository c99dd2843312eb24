/*
 * Covers the screen with a dark square whose round hole shrinks to close and grows to open. The
 * Closing and Opening routines advance the scale each frame, and Apply turns it into sizes and
 * positions for the mask, the four bands around it and the centre box. fadeState decides which
 * request is accepted, so closes and opens alternate. Reset raises the generation number; routines
 * and the delayed second half of a sequence compare it with the one they began with and stop if it
 * has changed.
 */
#include "game/app/circle_scene_change_effect.h"

#include "engine/ui/sprite.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/render/texture.h"

#include "engine/core/node.h"
#include "engine/core/time.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/ui_root.h"
#include "game/app/shell_widgets.h"
#include "game/app/vx_common.h"
#include "game/core/extension.h"

namespace {
constexpr int kMaskOrder = 1400;
constexpr float kMaskUnit = 8;       // the mask's least side in units at scale 1
constexpr int kMaskPixels = 256;     // the drawn mask: dark, with a round hole of half its side
constexpr float kCoverReach = 4000;  // the dark beyond the mask's edges reaches past any screen
const engine::Color kIrisColor(0.08f, 0.05f, 0.12f, 1);

// A dark square with a soft-edged round hole in its middle (made with each effect: a
// texture lives in the GL context of its time).
std::shared_ptr<engine::Texture> IrisTexture() {
    std::vector<uint8_t> rgba(kMaskPixels * kMaskPixels * 4);
    // The centre is 127.5, between the two middle pixels, which keeps the hole symmetrical; the
    // radius is 64 pixels.
    const float centre = (kMaskPixels - 1) * 0.5f, radius = kMaskPixels * 0.25f;
    for (int y = 0; y < kMaskPixels; ++y)
        for (int x = 0; x < kMaskPixels; ++x) {
            float d = std::hypot(x - centre, y - centre);
            // The edge is a ramp one pixel wide: alpha is 0 up to distance 63.5, a half at 64 and
            // 1 from 64.5 on.
            float alpha = std::clamp(d - radius + 0.5f, 0.0f, 1.0f);
            uint8_t* p = &rgba[(y * kMaskPixels + x) * 4];
            // The pixels are white throughout and only alpha shapes the hole; the dark colour
            // comes from the widget's SetColor in Awake.
            p[0] = 255, p[1] = 255, p[2] = 255, p[3] = static_cast<uint8_t>(alpha * 255);
        }
    return engine::Texture::FromPixels(kMaskPixels, kMaskPixels, rgba, engine::TextureFilter::Linear);
}
}  // namespace

// Eases by 3t² - 2t³, slow at both ends. Clamping t makes a step past the end land exactly on
// `to`. At t = 0.25 the weight is 0.15625, so 360 to 1 gives about 303.9.
float CircleSceneChangeEffect::SmoothStep(float from, float to, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return from + (to - from) * (3 * t * t - 2 * t * t * t);
}

void CircleSceneChangeEffect::Awake() {
    shell::AddPanel(GetNode(), kMaskOrder);
    engine::Node* iris = GetNode()->AddChild("Iris");
    _texture = iris->AddComponent<engine::UITexture>();
    _texture->SetTexture(IrisTexture());
    _texture->SetColor(kIrisColor);
    _texture->SetDepth(0);
    // Four bands of the same dark around the mask, so that the whole screen is covered
    // however small the mask is.
    const char* names[] = {"Cover_Top", "Cover_Bottom", "Cover_Left", "Cover_Right"};
    for (int i = 0; i < 4; ++i) _covers[i] = shell::AddBox(iris->AddChild(names[i]), {1, 1}, kIrisColor, 0);
    _center = shell::AddBox(iris->AddChild("Center"), {kMaskUnit, kMaskUnit}, kIrisColor, 1);
    GetNode()->SetActive(true);
    // Every piece hangs under the Iris child, so hiding that one node hides them all while this
    // component's own node stays active.
    iris->SetActive(false);
}

float CircleSceneChangeEffect::MaskUnit() const {
    // Open, the round hole (a quarter of the side, less its soft edge) reaches past the
    // corners of the view: a wide window shows more than the design's width.
    float unit = kMaskUnit;
    if (const engine::UIRoot* root = engine::UIRoot::Find(GetNode())) {
        const engine::Rect view = root->VisibleRect();
        const float reach = std::hypot(view.width, view.height) * 0.5f + kMaskUnit * 2;
        // Solves OpeningRadius for the unit at full scale: the clear radius is (1 - 2/256) / 4 of
        // the side and must equal reach. A 1280 x 720 view has reach 750.3, which gives a unit of
        // about 8.4 in place of 8.
        unit = std::max(unit, reach * 4 / (kOpenScale * (1 - 2.0f / kMaskPixels)));
    }
    return unit;
}

// Half a texture pixel is taken off for the soft edge. With a unit of 8 at scale 360 the side is
// 2880 and the radius 714.375.
float CircleSceneChangeEffect::OpeningRadius() const { return MaskUnit() * _scale * (0.25f - 0.5f / kMaskPixels); }

void CircleSceneChangeEffect::Apply() {
    // Before Awake has built the widgets there is nothing to size; the covers and the centre box
    // are made in the same call as the texture.
    if (!_texture) return;
    float side = MaskUnit() * _scale;
    _texture->SetSize({side, side});
    float band = kCoverReach;
    // The top and bottom bands extend one band length past each side and so fill the corners; the
    // left and right ones need only the mask's height. With a side of 8 a band is centred at 2004
    // and spans 4 to 4004, meeting the mask's edge.
    _covers[0]->SetSize({side + 2 * band, band});
    _covers[0]->GetNode()->SetLocalPosition({0, (side + band) * 0.5f});
    _covers[1]->SetSize({side + 2 * band, band});
    _covers[1]->GetNode()->SetLocalPosition({0, -(side + band) * 0.5f});
    _covers[2]->SetSize({band, side});
    _covers[2]->GetNode()->SetLocalPosition({-(side + band) * 0.5f, 0});
    _covers[3]->SetSize({band, side});
    _covers[3]->GetNode()->SetLocalPosition({(side + band) * 0.5f, 0});
    _center->SetSize({side, side});
    _center->SetAlpha(_centerAlpha);
}

void CircleSceneChangeEffect::ShowMask(bool show) {
    if (_texture) _texture->GetNode()->SetActive(show);
}

// Shows the fully closed picture at once. It leaves fadeState and the input lock alone, so it is
// not a substitute for a close.
void CircleSceneChangeEffect::Init_FadeIn() {
    _scale = kClosedScale;
    _centerAlpha = 1;
    ShowMask(true);
    Apply();
}
void CircleSceneChangeEffect::Init_FadeOut() {
    _scale = 56;
    Apply();
}

void CircleSceneChangeEffect::Excute_FadeIn(float totalFadeTime, std::function<void()> done) {
    // fadeState changes when a movement starts, not when it ends. An ignored call drops `done`
    // without running it.
    if (fadeState != FadeState::FadeOut) return;
    fadeState = FadeState::FadeIn;
    OnCompletedCallback_FadeIn = std::move(done);
    _totalFadeTime = totalFadeTime;
    _accumTime = 0;
    StartRoutine(Closing());
}
void CircleSceneChangeEffect::Excute_FadeOut(float totalFadeTime, std::function<void()> done) {
    if (fadeState != FadeState::FadeIn) return;
    fadeState = FadeState::FadeOut;
    OnCompletedCallback_FadeOut = std::move(done);
    _totalFadeTime = totalFadeTime;
    _accumTime = 0;
    StartRoutine(Opening());
}
void CircleSceneChangeEffect::Excute_FadeInOutSequentially(float waitingTime, std::function<void()> in,
                                                           std::function<void()> out) {
    _waitingFadeInOutSequentialTime = std::max(0.0f, waitingTime);
    OnCompletedCallback_SequentiallyFadeIn = std::move(in);
    OnCompletedCallback_SequentiallyFadeOut = std::move(out);
    // The generation is captured now, so a Reset during the pause turns the delayed second half
    // into a no-op.
    Excute_FadeIn([this, generation = _generation] {
        auto in = std::move(OnCompletedCallback_SequentiallyFadeIn);
        OnCompletedCallback_SequentiallyFadeIn = nullptr;
        if (in) in();
        Extension::DelayInvoke(
            this,
            [this, generation] {
                if (generation == _generation) StartSequentiallyFadeOut();
            },
            _waitingFadeInOutSequentialTime);
    });
}

void CircleSceneChangeEffect::Reset() {
    ++_generation;
    // This must be read before the state is overwritten. Input is given back only if the iris was
    // closed or away from its open scale, so a reset at rest does not touch the input setting.
    const bool moving = fadeState == FadeState::FadeIn || _scale != kOpenScale;
    fadeState = FadeState::FadeOut;
    OnCompletedCallback_FadeIn = OnCompletedCallback_FadeOut = nullptr;
    OnCompletedCallback_SequentiallyFadeIn = OnCompletedCallback_SequentiallyFadeOut = nullptr;
    _scale = kOpenScale;
    _centerAlpha = 0;
    Apply();
    ShowMask(false);
    if (VXCommon* root = VXCommon::Existing(); root && moving) root->SetInputEnable(true);
}

void CircleSceneChangeEffect::StartSequentiallyFadeOut() {
    Excute_FadeOut([this] {
        // The callback is moved out and its member cleared before the call, so `out` can start a
        // new sequence without its fresh callbacks being wiped afterwards.
        auto out = std::move(OnCompletedCallback_SequentiallyFadeOut);
        OnCompletedCallback_SequentiallyFadeOut = nullptr;
        if (out) out();
    });
}

engine::Routine CircleSceneChangeEffect::Closing() {
    const int generation = _generation;
    if (auto* root = VXCommon::Existing()) root->SetInputEnable(false);
    _centerAlpha = 0;
    ShowMask(true);
    // Time is added here and again inside the loop, so with 0.1 s frames and a 0.4 s total the
    // first drawn step is already at 0.2 s, scale 180.5. The last step lies past the total, and
    // the clamp in SmoothStep makes it end exactly closed.
    _accumTime += engine::Time::Delta();
    while (_accumTime <= _totalFadeTime) {
        _accumTime += engine::Time::Delta();
        _scale = SmoothStep(kOpenScale, kClosedScale, _accumTime / _totalFadeTime);
        Apply();
        co_await engine::NextFrame();
        // Reset may have run during the wait; going on would overwrite the open state it has just
        // set.
        if (generation != _generation) co_return;
    }
    // Even at scale 1 the hole keeps a radius of about 2 units, so the centre box covers it. The
    // wait that follows leaves a frame for the fully dark picture before `done` runs.
    _centerAlpha = 1;
    Apply();
    co_await engine::NextFrame();
    if (generation != _generation) co_return;
    auto done = std::move(OnCompletedCallback_FadeIn);
    OnCompletedCallback_FadeIn = nullptr;
    if (done) done();
}

engine::Routine CircleSceneChangeEffect::Opening() {
    const int generation = _generation;
    _centerAlpha = 0;
    ShowMask(true);
    _accumTime += engine::Time::Delta();
    while (_accumTime <= _totalFadeTime) {
        _accumTime += engine::Time::Delta();
        _scale = SmoothStep(kClosedScale, kOpenScale, _accumTime / _totalFadeTime);
        Apply();
        co_await engine::NextFrame();
        if (generation != _generation) co_return;
    }
    co_await engine::NextFrame();
    if (generation != _generation) co_return;
    ShowMask(false);
    // Input returns before `done` runs, so the callback starts with the screen clear and input
    // enabled.
    if (auto* root = VXCommon::Existing()) root->SetInputEnable(true);
    auto done = std::move(OnCompletedCallback_FadeOut);
    OnCompletedCallback_FadeOut = nullptr;
    if (done) done();
}

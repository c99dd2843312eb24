#include "game/app/circle_scene_change_effect.h"

#include "engine/ui/sprite.h"

#include <algorithm>

#include "engine/core/node.h"
#include "engine/core/time.h"
#include "engine/render/sprite_renderer.h"
#include "game/app/shell_widgets.h"
#include "game/app/vx_common.h"
#include "game/core/extension.h"

namespace {
constexpr int kMaskOrder = 1400;
constexpr float kMaskUnit = 4;  // the mask's side in units at scale 1
}  // namespace

float CircleSceneChangeEffect::SmoothStep(float from, float to, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return from + (to - from) * (3 * t * t - 2 * t * t * t);
}

void CircleSceneChangeEffect::Awake() {
    // TODO(engine/ui): a round mask texture; a dark square closes over the screen until then.
    shell::AddPanel(GetNode(), kMaskOrder);
    _mask = shell::AddBox(GetNode(), engine::Vec2(kMaskUnit, kMaskUnit), engine::Color(0.05f, 0.05f, 0.1f, 1), 0);
    GetNode()->SetActive(true);
    _mask->SetEnabled(false);
}

void CircleSceneChangeEffect::Apply() {
    if (!_mask) return;
    // The iris covers more of the screen the smaller its opening: the box grows as it closes.
    float cover = 1136.0f * (kOpenScale - _scale) / (kOpenScale - kClosedScale);
    _mask->SetSize(engine::Vec2(std::max(1.0f, cover * 1.2f), std::max(1.0f, cover)));
}

void CircleSceneChangeEffect::Init_FadeIn() {
    _scale = kClosedScale;
    if (_mask) _mask->SetEnabled(true);
    Apply();
}
void CircleSceneChangeEffect::Init_FadeOut() {
    _scale = 56;
    Apply();
}

void CircleSceneChangeEffect::Excute_FadeIn(float totalFadeTime, std::function<void()> done) {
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
    _waiting = std::max(0.0f, waitingTime);
    Excute_FadeIn([this, in, out] {
        if (in) in();
        Extension::DelayInvoke(this, [this, out] { Excute_FadeOut(out); }, _waiting);
    });
}

engine::Routine CircleSceneChangeEffect::Closing() {
    if (auto* root = VXCommon::Existing()) root->SetInputEnable(false);
    _centerAlpha = 0;
    if (_mask) _mask->SetEnabled(true);
    _accumTime += engine::Time::Delta();
    while (_accumTime <= _totalFadeTime) {
        _accumTime += engine::Time::Delta();
        _scale = SmoothStep(kOpenScale, kClosedScale, _accumTime / _totalFadeTime);
        Apply();
        co_await engine::NextFrame();
    }
    _centerAlpha = 1;
    co_await engine::NextFrame();
    auto done = std::move(OnCompletedCallback_FadeIn);
    OnCompletedCallback_FadeIn = nullptr;
    if (done) done();
}

engine::Routine CircleSceneChangeEffect::Opening() {
    _centerAlpha = 0;
    if (_mask) _mask->SetEnabled(true);
    _accumTime += engine::Time::Delta();
    while (_accumTime <= _totalFadeTime) {
        _accumTime += engine::Time::Delta();
        _scale = SmoothStep(kClosedScale, kOpenScale, _accumTime / _totalFadeTime);
        Apply();
        co_await engine::NextFrame();
    }
    co_await engine::NextFrame();
    if (_mask) _mask->SetEnabled(false);
    if (auto* root = VXCommon::Existing()) root->SetInputEnable(true);
    auto done = std::move(OnCompletedCallback_FadeOut);
    OnCompletedCallback_FadeOut = nullptr;
    if (done) done();
}

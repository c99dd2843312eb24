#pragma once
// The iris transition: a mask that closes over the screen and opens again, with input
// locked from the first frame of closing to the end of opening. A call in the wrong state
// is ignored, so a close must be followed by an open before the next close.

#include <functional>

#include "engine/core/component.h"
#include "engine/core/routine.h"

namespace engine {
class UITexture;
}

enum class FadeState { FadeIn = 0, FadeOut = 1 };

class CircleSceneChangeEffect : public engine::Component {
public:
    static constexpr float DEFAULT_TOTAL_FADE_TIME = 0.4f;
    static constexpr float kOpenScale = 360, kClosedScale = 1;

    void Awake() override;
    void Init_FadeIn();
    void Init_FadeOut();
    void Excute_FadeIn(std::function<void()> done) { Excute_FadeIn(DEFAULT_TOTAL_FADE_TIME, std::move(done)); }
    void Excute_FadeIn(float totalFadeTime, std::function<void()> done);
    void Excute_FadeOut(std::function<void()> done) { Excute_FadeOut(DEFAULT_TOTAL_FADE_TIME, std::move(done)); }
    void Excute_FadeOut(float totalFadeTime, std::function<void()> done);
    void Excute_FadeInOutSequentially(float waitingTime, std::function<void()> in, std::function<void()> out);
    // The second half of a sequence, after its pause.
    void StartSequentiallyFadeOut();
    // Back to open at once, forgetting every waiting continuation (a restart to login: what
    // they would open belongs to the game that has just ended). Input is given back.
    void Reset();

    FadeState fadeState = FadeState::FadeOut;
    // The mask's scale as the routines set it (360 open, 1 closed).
    float MaskScale() const { return _scale; }
    float CenterAlpha() const { return _centerAlpha; }
    // The radius, in UI units, of the clear part of the mask's round opening.
    float OpeningRadius() const;

    static float SmoothStep(float from, float to, float t);

private:
    engine::Routine Closing();
    engine::Routine Opening();
    void Apply();
    void ShowMask(bool show);
    // The mask's side in UI units per step of scale.
    float MaskUnit() const;

    float _totalFadeTime = DEFAULT_TOTAL_FADE_TIME;
    float _accumTime = 0;
    float _scale = kOpenScale;
    float _centerAlpha = 0;
    float _waitingFadeInOutSequentialTime = 0;
    int _generation = 0;  // raised by Reset: a routine of an older generation stops where it is
    std::function<void()> OnCompletedCallback_FadeIn, OnCompletedCallback_FadeOut;
    std::function<void()> OnCompletedCallback_SequentiallyFadeIn, OnCompletedCallback_SequentiallyFadeOut;
    engine::UITexture* _texture = nullptr;  // the dark square with the round opening
    engine::UITexture* _center = nullptr;   // covers the opening once the iris has closed
    engine::UITexture* _covers[4] = {};     // the dark beyond the mask's edges
};

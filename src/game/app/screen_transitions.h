#pragma once
// Two transitions besides the iris: the white fade of scene templates and the puzzle's
// next-stage slide.
//
// `WhiteSceneChangeEffect` fades a full-screen white texture in (covering) and out (open)
// with the iris's state rules: a call in the wrong state is ignored. It leaves the input
// locks alone.
//
// `GameUIRoot` captures the screen, slides the capture away downwards while the board and
// its background slide in from above, then drops the capture.

#include <functional>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/routine.h"
#include "game/app/circle_scene_change_effect.h"
#include "game/core/singleton.h"

namespace engine {
class UITexture;
}

class WhiteSceneChangeEffect : public engine::Component {
public:
    using OnCompleteDelegate = std::function<void()>;
    static constexpr float DEFAULT_TOTAL_FADE_TIME = 0.4f;

    void Awake() override;
    bool ShouldFadeOut() const { return fadeState == FadeState::FadeIn; }
    void Init_FadeIn();
    void Init_FadeOut();
    void Excute_FadeIn(OnCompleteDelegate done) { Excute_FadeIn(DEFAULT_TOTAL_FADE_TIME, std::move(done)); }
    void Excute_FadeIn(float totalFadeTime, OnCompleteDelegate done);
    void Excute_FadeOut(OnCompleteDelegate done) { Excute_FadeOut(DEFAULT_TOTAL_FADE_TIME, std::move(done)); }
    void Excute_FadeOut(float totalFadeTime, OnCompleteDelegate done);
    // In, then out as soon as the fade-in ends, then `done` once; the waiting time is unused.
    void Excute_FadeInOutSequentially(float waitingTime, OnCompleteDelegate done);

    FadeState fadeState = FadeState::FadeOut;
    float Alpha() const { return _alpha; }
    void SetTexture(engine::UITexture* texture) { _texture = texture; }

private:
    engine::Routine FadingIn();
    engine::Routine FadingOut();
    void Apply(bool shown);

    engine::UITexture* _texture = nullptr;
    float _totalFadeTime = DEFAULT_TOTAL_FADE_TIME;
    float _accumTime = 0;
    float _alpha = 0;
    OnCompleteDelegate OnCompletedCallback_FadeIn, OnCompletedCallback_FadeOut;
    OnCompleteDelegate OnCompletedCallback_SequentiallyFadeInOut;
};

class GameUIRoot : public MonoSingleton<GameUIRoot> {
public:
    static constexpr float kSlideDistance = 1040, kSlideSeconds = 1.2f, kCaptureSeconds = 1.7f;
    // The picture of the old floor is drawn over the whole puzzle scene, its board, background
    // and head-up display.
    static constexpr int kCaptureSortingOrder = 500;

    // Runs the slide on this root; either action may be absent.
    void ShowNextStageScene(std::function<void()> onStart, std::function<void()> onFinish);

private:
    // Puts the root at the centre of the view that draws it, with the panel its picture is drawn
    // in; gives the size of that view in its units (the design resolution without a camera).
    engine::Vec2 StandOverView();
    engine::Routine NextStageScene(std::function<void()> onStart, std::function<void()> onFinish);
};

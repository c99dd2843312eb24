#pragma once
// Components that animate widgets of screens and effects on their own: a shared sine
// clock with the sprites that pulse on it, a random fade-in of child sprites, two
// frame-by-frame sprite players, a UV scroller, and followers that copy a value from
// another widget each frame. The anchor-offset tween is the toolkit's TweenAnchorOffset.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/callback.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/reflect.h"
#include "engine/core/routine.h"

namespace engine {
class UISprite;
class UITexture;
class UIPanel;
class Drawable;
}  // namespace engine

// The shared clock of the pulses: runs only while someone listens.
class SinGenerator : public engine::Component {
public:
    static void Describe(engine::Type<SinGenerator>& type) { (void)type; }
    static SinGenerator* instance();
    void AddCheckAction(engine::Callback<float> action);
    void DelCheckAction(const engine::Callback<float>& action);
    void Awake() override;
    void OnDestroy() override;
    void Update() override;
    float Time() const { return _time; }

private:
    static inline SinGenerator* s_instance = nullptr;
    std::vector<engine::Callback<float>> _actions;
    float _time = 0;
};

// A sprite whose alpha follows a sine wave of the shared clock, starting at a rising edge.
class SinAlpha : public engine::Component {
public:
    static void Describe(engine::Type<SinAlpha>& type);
    float _peak = 1, _period = 1, _delay = 0, _height = 0, _defaultAlpha = 0, _defaultColor = 1;
    float _time = 0;
    bool _bWaitingRisingEdge = true;
    bool _isRisingEdge = false;

    void Init();
    void AddAction();
    void DelAction();
    void UpdateTime(float time);
    void OnEnable() override;
    void OnDestroy() override { DelAction(); }

private:
    // The alpha of the sprite on its object; none without one.
    std::optional<float> Alpha() const;
    void SetAlpha(float alpha);
};

// Fades the sprites of its direct children in and out at random.
class ChildAlphaAnimHelper : public engine::Component {
public:
    static void Describe(engine::Type<ChildAlphaAnimHelper>& type) { (void)type; }
    std::vector<engine::Ref<engine::UISprite>> m_ChildSpriteList;
    void Start() override;
};

struct UIFrameInfo {
    std::string strSpriteName;
    float fInterval = 0.03f;
};

// Loops the sprite of its object through frames; after the last it goes back to LoopPoint.
class UIFrameAni : public engine::Component {
public:
    static void Describe(engine::Type<UIFrameAni>& type);
    std::vector<UIFrameInfo> m_FrameInfo;
    int LoopPoint = 0;
    int m_nCurPointer = 0;
    float fCurTimeElpapsed = 0;
    // Template form: sprite names and intervals side by side.
    std::vector<std::string> frameNames;
    std::vector<std::string> frameIntervals;
    void Awake() override;
    void Update() override;
};

// Shows a list of sprites one after another, each for its own time.
class VXUISpritePlayer : public engine::Component {
public:
    static void Describe(engine::Type<VXUISpritePlayer>& type);
    struct SpriteInfo {
        std::string spriteName;
        float delayTime = 0;
    };
    bool isAuto = false;
    bool isLoop = false;
    std::vector<SpriteInfo> _Infos;
    std::vector<std::string> spriteNames;  // template form of _Infos
    float frameDelay = 0.08f;              // the delay of each template-given sprite

    void Awake() override;
    void Start() override;
    void OnDestroy() override { _Infos.clear(); }
    void Reset();
    void Play(engine::Callback<> next = {});
    void Stop();
    bool IsPlaying() const { return _playing.IsRunning(); }

private:
    engine::Routine Playback(engine::Callback<> next);
    engine::RoutineHandle _playing;
};

// Scrolls the two UV rectangles of a texture widget from fFrom to fTo, faster and faster.
// The widget's own texture is its main layer (kMainTex); its effect layer (kEffTex) is the
// texture widget of its child of that name, drawn over it. The UV1 flags move the first
// rectangle, the UV2 flags the second.
class UIUVScroller : public engine::Component {
public:
    static constexpr const char* kMainTex = "_MainTex";
    static constexpr const char* kEffTex = "_EffTex";

    static void Describe(engine::Type<UIUVScroller>& type);
    bool UV1_X = false, UV1_Y = false, UV2_X = false, UV2_Y = false;
    float fFrom = 1, fTo = -1;
    bool bLoop = true;
    float fAccelValue = 1, fSpeedMulti = 1, fTimeDelay = 0.2f;
    float fCurValue = 0, fDelayCount = 0, fDir = 1, fSpeed = 1;
    void OnEnable() override;
    void Update() override;

private:
    engine::Ref<engine::UITexture> _texture, _effect;
};

// Its panel takes the alpha of a target panel.
class UIPanelAlphaFollower : public engine::Component {
public:
    static void Describe(engine::Type<UIPanelAlphaFollower>& type);
    engine::Ref<engine::UIPanel> targetPanel;
    void Update() override;
};

enum class RenderType { FRONT = 0, BACK = 1 };

// Puts the renderers under it in front of (1) or behind (-1) the rest.
class RenderQueueModifier : public engine::Component {
public:
    static void Describe(engine::Type<RenderQueueModifier>& type);
    RenderType m_type = RenderType::FRONT;
    int _lastQueue = 0;
    void Start() override;
    void LateUpdate() override;

private:
    std::vector<engine::Ref<engine::Drawable>> _renderers;
};

// Its sprite takes the fill amount of another.
class FollowFillAmount : public engine::Component {
public:
    static void Describe(engine::Type<FollowFillAmount>& type);
    engine::Ref<engine::UISprite> followWidget;
    void Update() override;
};

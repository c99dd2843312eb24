#pragma once
// Small components that screen, popup and effect templates carry around their animations:
//
//   UIPopupScaleHelper   keeps an element at its distance from the edge when a common popup's
//                        background is resized (or at its relative place)
//   UIAnimHelper         redraws a widget, panel, sprite or texture whose alpha a clip changes;
//                        the screen manager puts it on popups whose closing clip plays
//   UIAnimDelayEnabler   starts the object's animation after a (random) delay
//   UIAnimEventReceiver  turns animation events into clicks of a screen
//   AnimEventReceiver    passes "ChangeSprite" to the building-setting screen
//   AnimSampleTimeHelper starts the object's animation some seconds into its clip
//   PopCreateAni         flashes a block of the board that has just become special
//   VXAnimationEvent     the board's targets of its effect clips' events

#include <string>

#include "engine/core/callback.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/reflect.h"

namespace engine {
class Animator;
class ClipPlayer;
class SpriteAnimator;
class UIPanel;
class UISprite;
class UITexture;
class UIWidget;
}  // namespace engine
class UIBase;
class VXCommonPopup;

class UIPopupScaleHelper : public engine::Component {
public:
    static void Describe(engine::Type<UIPopupScaleHelper>& type);
    void Awake() override;
    // The popup's background changed size.
    void OnChangeBGSize();

    engine::Ref<VXCommonPopup> parentPopupUI;
    engine::Ref<engine::UISprite> scaleSprite;
    bool RelativeOffset = false;
    engine::Vec2 vecInitialSize{0, 0};
    engine::Vec3 vecInitialPos{0, 0, 0};
};

class UIAnimHelper : public engine::Component {
public:
    static void Describe(engine::Type<UIAnimHelper>& type) { (void)type; }
    void Start() override;
    void LateUpdate() override;
    float LastAlpha() const { return mColorA; }

private:
    engine::Ref<engine::UIWidget> widget;
    engine::Ref<engine::UIPanel> panel;
    engine::Ref<engine::UISprite> sprite;
    engine::Ref<engine::UITexture> tex;
    float mColorA = 1;
};

class UIAnimDelayEnabler : public engine::Component {
public:
    static void Describe(engine::Type<UIAnimDelayEnabler>& type);
    void Awake() override;
    void Update() override;

    float DelayTime = 1;
    bool bRandom = false;
    float fCurElapsed = 0;

private:
    void SetWorldRenderer(bool enable);

    engine::Ref<engine::ClipPlayer> anim;
    engine::Ref<engine::Animator> ani;
    // The town object on this object (a WorldSpriteObject, else a WorldSimpleObject), found
    // by kind: its renderer stays off until the animation starts.
    engine::Ref<engine::Component> worldObject;
    engine::Ref<engine::Component> worldSimple;
};

class UIAnimEventReceiver : public engine::Component {
public:
    static void Describe(engine::Type<UIAnimEventReceiver>& type);
    void OnEvent();
    void OnEventWithInt(int i);

    engine::Ref<UIBase> EventListener;
};

class AnimEventReceiver : public engine::Component {
public:
    static void Describe(engine::Type<AnimEventReceiver>& type);
    // "ChangeSprite" asks the building-setting screen for its "OnAnimEvent" a frame later.
    void OnReceiveAnimEvent(const std::string& strEvent);

    // The building-setting screen (the town's); any component that has "OnAnimEvent".
    engine::Ref<engine::Component> uiBuildingSetting;
};

class AnimSampleTimeHelper : public engine::Component {
public:
    static void Describe(engine::Type<AnimSampleTimeHelper>& type);
    void Start() override;

    float StartFrom = 0;
};

// The flash of a block that has just become special: a light for the striped kinds, placed by
// the block's colour, and a star burst for the ribbon.
class PopCreateAni : public engine::Component {
public:
    static void Describe(engine::Type<PopCreateAni>& type);
    void OnDestroy() override;
    // The block's special kind (its FeatureCategory number) and colour (its Category number).
    void SetStripeAni(int featureCategory, int category);

    static constexpr int kStripeBit = 0x100;  // set for every striped kind and combination
    static constexpr int kRibbon = 2;         // the plain ribbon only

    engine::Ref<engine::SpriteAnimator> _light;
    engine::Ref<engine::ClipPlayer> _starEff;
};

// Targets of the board's effect clips' events; keeps no state.
class VXAnimationEvent : public engine::Component {
public:
    // What the clips say, for whoever draws the board: an effect ended (the running-effect
    // count goes one lower), and the stage-clear star 0..4 (A..E) to show. Nobody listening,
    // those events change nothing.
    static inline engine::CallbackList<> effectDone;
    static inline engine::CallbackList<int> starShown;

    static void Describe(engine::Type<VXAnimationEvent>& type);
    void MinusEffCount();
    void ReleaseTobboWayMark();
    void PlayMissionPopupAction() {}
    void ShowStarEffectA() { ShowStar(0); }
    void ShowStarEffectB() { ShowStar(1); }
    void ShowStarEffectC() { ShowStar(2); }
    void ShowStarEffectD() { ShowStar(3); }
    void ShowStarEffectE() { ShowStar(4); }

private:
    static void ShowStar(int star);
};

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

#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/reflect.h"

namespace engine {
class Animator;
class ClipPlayer;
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
    engine::Ref<engine::ClipPlayer> anim;
    engine::Ref<engine::Animator> ani;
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

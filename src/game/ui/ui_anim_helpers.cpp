#include "game/ui/ui_anim_helpers.h"

#include "engine/anim/animator.h"
#include "engine/anim/clip_player.h"
#include "engine/core/node.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/ui/panel.h"
#include "engine/ui/sprite.h"
#include "engine/ui/widget.h"
#include "game/ui/ui_base.h"
#include "game/ui/vx_common_popup.h"

using namespace engine;

// ---- popup scale helper ------------------------------------------------------------------------

void UIPopupScaleHelper::Describe(Type<UIPopupScaleHelper>& type) {
    type.Field("parentPopupUI", &UIPopupScaleHelper::parentPopupUI)
        .Field("scaleSprite", &UIPopupScaleHelper::scaleSprite)
        .Field("RelativeOffset", &UIPopupScaleHelper::RelativeOffset)
        .Field("vecInitialSize", &UIPopupScaleHelper::vecInitialSize)
        .Method("OnChangeBGSize", &UIPopupScaleHelper::OnChangeBGSize);
}

void UIPopupScaleHelper::Awake() {
    vecInitialPos = node().LocalPosition();
    if (auto* popup = parentPopupUI.Get())
        popup->AddBGScaleEventNoti(Callback<>(this, &UIPopupScaleHelper::OnChangeBGSize));
}

void UIPopupScaleHelper::OnChangeBGSize() {
    auto* bg = scaleSprite.Get();
    if (!bg) return;
    Vec2 size = bg->Size();
    Vec2 initial = vecInitialSize;
    if (size == initial) return;
    float x = vecInitialPos.x, y = vecInitialPos.y;
    if (RelativeOffset) {
        x = initial.x != 0 ? vecInitialPos.x * (size.x / initial.x) : x;
        y = initial.y != 0 ? vecInitialPos.y * (size.y / initial.y) : y;
    } else {
        Vec2 d = (initial - size) * 0.5f;
        auto inward = [](float c, float shift) { return c > 0 ? c - shift : c < 0 ? c + shift : 0.0f; };
        x = inward(x, d.x);
        y = inward(y, d.y);
    }
    node().SetLocalPosition(Vec3(x, y, 0));
}

// ---- alpha redraw ------------------------------------------------------------------------------------

void UIAnimHelper::Start() {
    widget = Ref<UIWidget>(node().GetComponent<UIWidget>());
    panel = Ref<UIPanel>(node().GetComponent<UIPanel>());
    sprite = Ref<UISprite>(node().GetComponent<UISprite>());
    tex = Ref<UITexture>(node().GetComponent<UITexture>());
    if (widget)
        mColorA = widget->Alpha();
    else if (panel)
        mColorA = panel->Alpha();
}

void UIAnimHelper::LateUpdate() {
    // Marks a widget and the widgets below it for redrawing.
    auto markTree = [](Node& root) {
        for (UIWidget* w : root.GetComponentsInChildren<UIWidget>(true)) w->MarkChanged();
    };
    if (auto* w = widget.Get()) {
        if (w->Alpha() == mColorA) return;
        mColorA = w->Alpha();
        // A sprite (a widget itself) is redrawn alone; other widgets with their children.
        if (sprite && !tex)
            w->MarkChanged();
        else
            markTree(node());
    } else if (auto* p = panel.Get()) {
        if (p->Alpha() == mColorA) return;
        mColorA = p->Alpha();
        p->Refresh();
    }
}

// ---- delayed start -------------------------------------------------------------------------------------

void UIAnimDelayEnabler::Describe(Type<UIAnimDelayEnabler>& type) {
    type.Field("DelayTime", &UIAnimDelayEnabler::DelayTime).Field("bRandom", &UIAnimDelayEnabler::bRandom);
}

void UIAnimDelayEnabler::Awake() {
    anim = Ref<ClipPlayer>(node().GetComponent<ClipPlayer>());
    ani = Ref<Animator>(node().GetComponent<Animator>());
    if (anim) anim->SetEnabled(false);
    if (ani) ani->SetEnabled(false);
    if (bRandom) DelayTime = Random::Range(0.0f, DelayTime);
    // TODO(game/world): switch the renderer of a WorldSpriteObject or WorldSimpleObject on this
    // object off here and on again at the start, once town objects carry one in screens.
}

void UIAnimDelayEnabler::Update() {
    fCurElapsed += Time::Delta();
    if (fCurElapsed <= DelayTime) return;
    if (auto* a = anim.Get()) {
        a->SetEnabled(true);
        a->Play();
    }
    if (auto* a = ani.Get()) {
        a->SetEnabled(true);
        a->Play(a->CurrentStateName().empty() ? a->defaultState : a->CurrentStateName());
    }
    SetEnabled(false);
}

// ---- animation events ------------------------------------------------------------------------------------

void UIAnimEventReceiver::Describe(Type<UIAnimEventReceiver>& type) {
    type.Field("EventListener", &UIAnimEventReceiver::EventListener)
        .Method("OnEvent", &UIAnimEventReceiver::OnEvent)
        .Method("OnEventWithInt", &UIAnimEventReceiver::OnEventWithInt);
}

void UIAnimEventReceiver::OnEvent() { OnEventWithInt(0); }

void UIAnimEventReceiver::OnEventWithInt(int i) {
    if (auto* screen = EventListener.Get()) screen->OnClicked(GetNode(), i);
}

void AnimEventReceiver::Describe(Type<AnimEventReceiver>& type) {
    type.Field("uiBuildingSetting", &AnimEventReceiver::uiBuildingSetting)
        .Method("OnReceiveAnimEvent", &AnimEventReceiver::OnReceiveAnimEvent);
}

void AnimEventReceiver::OnReceiveAnimEvent(const std::string& strEvent) {
    if (strEvent != "ChangeSprite") return;
    if (auto* screen = uiBuildingSetting.Get()) screen->Invoke("OnAnimEvent", 0);
}

// ---- start time ---------------------------------------------------------------------------------------------

void AnimSampleTimeHelper::Describe(Type<AnimSampleTimeHelper>& type) {
    type.Field("StartFrom", &AnimSampleTimeHelper::StartFrom);
}

void AnimSampleTimeHelper::Start() {
    if (auto* a = node().GetComponent<ClipPlayer>()) a->Play({}, 1, StartFrom);
    if (auto* a = node().GetComponent<Animator>()) {
        std::string state = a->CurrentStateName().empty() ? a->defaultState : a->CurrentStateName();
        if (!state.empty()) a->PlayInFixedTime(state, StartFrom);
    }
}

MABREL_COMPONENT(UIPopupScaleHelper)
MABREL_COMPONENT(UIAnimHelper)
MABREL_COMPONENT(UIAnimDelayEnabler)
MABREL_COMPONENT(UIAnimEventReceiver)
MABREL_COMPONENT(AnimEventReceiver)
MABREL_COMPONENT(AnimSampleTimeHelper)

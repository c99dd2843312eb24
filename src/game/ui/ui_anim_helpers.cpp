/*
 * These components tie an object's animations to the screens, popups and board effects around
 * them. Most look up their siblings or designed values once, in Awake or Start, and then react to
 * a later call: a popup's resize notice, a frame update or an event fired by a clip. References
 * are tested before use, so an object lacking the optional part simply skips that step. The clip
 * events leave here as screen clicks, as a method invoked by name, or through the shared callback
 * lists that the board's drawing code can join.
 */
#include "game/ui/ui_anim_helpers.h"

#include "engine/anim/animator.h"
#include "engine/anim/clip_player.h"
#include "engine/anim/frame_clip.h"
#include "engine/core/node.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/ui/panel.h"
#include "engine/ui/sprite.h"
#include "engine/ui/widget.h"
#include "game/ui/ui_base.h"
#include "game/ui/ui_hooks.h"
#include "game/ui/vx_common_popup.h"

using namespace engine;

namespace {
// The first component of a node whose type is, or derives from, the named one.
Component* ComponentOfKind(Node& node, std::string_view kind) {
    // Each component's type chain is walked from its own type up through the bases, so a derived
    // type matches too. Comparing names means this code needs no header of the type it looks for.
    for (Component* c : node.GetComponents<Component>())
        for (const TypeInfo* t = c->GetTypeInfo(); t; t = t->base)
            if (t->name == kind) return c;
    return nullptr;
}
}  // namespace

// ---- popup scale helper ------------------------------------------------------------------------

void UIPopupScaleHelper::Describe(Type<UIPopupScaleHelper>& type) {
    // vecInitialPos is left out of the fields because Awake reads it from the node; vecInitialSize
    // has to come from the template.
    type.Field("parentPopupUI", &UIPopupScaleHelper::parentPopupUI)
        .Field("scaleSprite", &UIPopupScaleHelper::scaleSprite)
        .Field("RelativeOffset", &UIPopupScaleHelper::RelativeOffset)
        .Field("vecInitialSize", &UIPopupScaleHelper::vecInitialSize)
        .Method("OnChangeBGSize", &UIPopupScaleHelper::OnChangeBGSize);
}

void UIPopupScaleHelper::Awake() {
    // The designed position is stored before the popup learns of the callback, since
    // OnChangeBGSize computes from it.
    vecInitialPos = node().LocalPosition();
    if (auto* popup = parentPopupUI.Get())
        popup->AddBGScaleEventNoti(Callback<>(this, &UIPopupScaleHelper::OnChangeBGSize));
}

// Each call starts from the designed position and size, never from the present ones, so repeated
// resizes don't add up.
void UIPopupScaleHelper::OnChangeBGSize() {
    auto* bg = scaleSprite.Get();
    if (!bg) return;
    Vec2 size = bg->Size();
    Vec2 initial = vecInitialSize;
    // Back at the designed size (a reused popup), the element is back at its designed place.
    if (size == initial) {
        // This path restores the whole stored position, including z; a real resize ends with z at
        // 0.
        node().SetLocalPosition(vecInitialPos);
        return;
    }
    float x = vecInitialPos.x, y = vecInitialPos.y;
    if (RelativeOffset) {
        // The position scales with the background: designed at x 100 on a width of 400, the
        // element goes to 150 at width 600. An axis with a designed size of 0 keeps its
        // coordinate, which avoids dividing by zero.
        x = initial.x != 0 ? vecInitialPos.x * (size.x / initial.x) : x;
        y = initial.y != 0 ? vecInitialPos.y * (size.y / initial.y) : y;
    } else {
        // Half the size difference is how far each edge moved, measured from the centre. Growing
        // from 400 to 600 gives d.x = -100, so an element at 150 goes to 250 and one at -150 to
        // -250, both still 50 from their edge. A coordinate of 0 stays centred.
        Vec2 d = (initial - size) * 0.5f;
        auto inward = [](float c, float shift) { return c > 0 ? c - shift : c < 0 ? c + shift : 0.0f; };
        x = inward(x, d.x);
        y = inward(y, d.y);
    }
    node().SetLocalPosition(Vec3(x, y, 0));
}

// ---- alpha redraw ------------------------------------------------------------------------------------

void UIAnimHelper::Start() {
    // The starting alpha is remembered here so that LateUpdate reacts only to later changes. When
    // the node has both a widget and a panel, the widget's alpha is the one followed.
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
        // An exact comparison is enough, because mColorA is a copy of the last alpha seen; an
        // unchanged alpha costs no redraw.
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

// Both players are disabled here and stay so until Update has counted the delay. With bRandom the
// given DelayTime is only the upper bound: it is overwritten by a random value between 0 and
// itself.
void UIAnimDelayEnabler::Awake() {
    anim = Ref<ClipPlayer>(node().GetComponent<ClipPlayer>());
    ani = Ref<Animator>(node().GetComponent<Animator>());
    if (anim) anim->SetEnabled(false);
    if (ani) ani->SetEnabled(false);
    if (bRandom) DelayTime = Random::Range(0.0f, DelayTime);
    worldObject = Ref<Component>(ComponentOfKind(node(), "WorldSpriteObject"));
    // The simple kind is searched for only when no WorldSpriteObject was found, so at most one of
    // the two references is set.
    if (!worldObject) worldSimple = Ref<Component>(ComponentOfKind(node(), "WorldSimpleObject"));
    SetWorldRenderer(false);
}

void UIAnimDelayEnabler::SetWorldRenderer(bool enable) {
    Component* town = worldObject ? worldObject.Get() : worldSimple.Get();
    // The renderer is reached through a hook, so nothing happens when no hook is installed or the
    // object is of neither kind.
    if (auto& set = UIHooks::Get().setWorldObjectRendererEnable; town && set) set(town, enable);
}

void UIAnimDelayEnabler::Update() {
    fCurElapsed += Time::Delta();
    // The delay must be exceeded, not just reached: with DelayTime 0 the start comes at the first
    // update whose frame time is above zero.
    if (fCurElapsed <= DelayTime) return;
    if (auto* a = anim.Get()) {
        a->SetEnabled(true);
        a->Play();
    }
    if (auto* a = ani.Get()) {
        a->SetEnabled(true);
        // An animator that has not entered a state yet reports an empty name and is started in its
        // default state.
        a->Play(a->CurrentStateName().empty() ? a->defaultState : a->CurrentStateName());
    }
    SetWorldRenderer(true);
    // Disabling itself makes the start happen once. The elapsed time is kept, so enabling the
    // component again starts the animation at the next update without a new delay.
    SetEnabled(false);
}

// ---- animation events ------------------------------------------------------------------------------------

void UIAnimEventReceiver::Describe(Type<UIAnimEventReceiver>& type) {
    type.Field("EventListener", &UIAnimEventReceiver::EventListener)
        .Method("OnEvent", &UIAnimEventReceiver::OnEvent)
        .Method("OnEventWithInt", &UIAnimEventReceiver::OnEventWithInt);
}

// An event without a number reaches the screen as a click with 0.
void UIAnimEventReceiver::OnEvent() { OnEventWithInt(0); }

void UIAnimEventReceiver::OnEventWithInt(int i) {
    // The receiver's own node is passed as the clicked object, so the screen can tell its animated
    // objects apart.
    if (auto* screen = EventListener.Get()) screen->OnClicked(GetNode(), i);
}

void AnimEventReceiver::Describe(Type<AnimEventReceiver>& type) {
    type.Field("uiBuildingSetting", &AnimEventReceiver::uiBuildingSetting)
        .Method("OnReceiveAnimEvent", &AnimEventReceiver::OnReceiveAnimEvent);
}

void AnimEventReceiver::OnReceiveAnimEvent(const std::string& strEvent) {
    if (strEvent != "ChangeSprite") return;
    // The method is called by name, which lets the field hold any component that registers it.
    if (auto* screen = uiBuildingSetting.Get()) screen->Invoke("OnAnimEvent", 0);
}

// ---- start time ---------------------------------------------------------------------------------------------

void AnimSampleTimeHelper::Describe(Type<AnimSampleTimeHelper>& type) {
    type.Field("StartFrom", &AnimSampleTimeHelper::StartFrom);
}

void AnimSampleTimeHelper::Start() {
    if (auto* a = node().GetComponent<ClipPlayer>()) a->Play({}, 1, StartFrom);
    if (auto* a = node().GetComponent<Animator>()) {
        // As in the delayed start, the default state stands in for a missing current one; if that
        // is empty too, the animator is left alone.
        std::string state = a->CurrentStateName().empty() ? a->defaultState : a->CurrentStateName();
        if (!state.empty()) a->PlayInFixedTime(state, StartFrom);
    }
}

// ---- the board's effects ------------------------------------------------------------------------------------

namespace {
// Where the striped flash sits on a block of each colour (Category 0..6); none for the rest.
struct LightPlace {
    int category;
    Vec2 pos;
};
// Each category appears once. A category outside the table matches nothing, and the light then
// keeps its last position.
constexpr LightPlace kLightPlaces[] = {
    {0, {0, -1}}, {5, {0, -1}},  // Happiness, White
    {1, {0, -4}},                // Pink
    {2, {0, -6}}, {6, {0, -6}},  // Blue, Red
    {3, {1, -4}},                // Brown
    {4, {0, -2}},                // Yellow
};
}  // namespace

void PopCreateAni::Describe(Type<PopCreateAni>& type) {
    type.Field("_light", &PopCreateAni::_light).Field("_starEff", &PopCreateAni::_starEff);
}

void PopCreateAni::OnDestroy() {
    _light.Reset();
    _starEff.Reset();
}

// The two effects exclude each other: a striped kind hides the star burst and runs the light, the
// ribbon hides the light and runs the burst. Other kinds change nothing.
void PopCreateAni::SetStripeAni(int featureCategory, int category) {
    // A bit test catches combinations as well: 0x101 & 0x100 is non-zero. The ribbon below is
    // compared for equality, so only the plain one counts.
    if (featureCategory & kStripeBit) {
        if (ClipPlayer* star = _starEff.Get()) star->node().SetActive(false);
        SpriteAnimator* light = _light.Get();
        if (!light) return;
        for (const LightPlace& place : kLightPlaces)
            if (place.category == category) light->node().SetLocalPosition(Vec3(place.pos.x, place.pos.y, 0));
        light->node().SetActive(true);
        // The handler holds a Ref and tests it when the clip ends, instead of trusting a raw
        // pointer. It is set before Play so that the end of this run is reported to it.
        Ref<SpriteAnimator> self(light);
        light->SetCompletionHandler({light, [self](const std::string&) {
                                         if (SpriteAnimator* done = self.Get()) done->node().SetActive(false);
                                     }});
        light->Play(light->clipName);
        return;
    }
    if (featureCategory != kRibbon) return;
    if (SpriteAnimator* light = _light.Get()) light->node().SetActive(false);
    if (ClipPlayer* star = _starEff.Get()) {
        // A burst still running from an earlier call is stopped first, then the node is made
        // active before it plays again.
        star->Stop();
        star->node().SetActive(true);
        star->Play();
    }
}

void VXAnimationEvent::Describe(Type<VXAnimationEvent>& type) {
    // Clips name their event targets by these strings, so a renamed method must keep its
    // registered name.
    type.Method("MinusEffCount", &VXAnimationEvent::MinusEffCount)
        .Method("ReleaseTobboWayMark", &VXAnimationEvent::ReleaseTobboWayMark)
        .Method("PlayMissionPopupAction", &VXAnimationEvent::PlayMissionPopupAction)
        .Method("ShowStarEffectA", &VXAnimationEvent::ShowStarEffectA)
        .Method("ShowStarEffectB", &VXAnimationEvent::ShowStarEffectB)
        .Method("ShowStarEffectC", &VXAnimationEvent::ShowStarEffectC)
        .Method("ShowStarEffectD", &VXAnimationEvent::ShowStarEffectD)
        .Method("ShowStarEffectE", &VXAnimationEvent::ShowStarEffectE);
}

// The callback lists are static: a listener hears the events of every instance, not those of one
// effect.
void VXAnimationEvent::MinusEffCount() { effectDone(); }

// This switches off the whole node, with its children, not just the component.
void VXAnimationEvent::ReleaseTobboWayMark() { node().SetActive(false); }

void VXAnimationEvent::ShowStar(int star) { starShown(star); }

MABREL_COMPONENT(UIPopupScaleHelper)
MABREL_COMPONENT(UIAnimHelper)
MABREL_COMPONENT(UIAnimDelayEnabler)
MABREL_COMPONENT(UIAnimEventReceiver)
MABREL_COMPONENT(AnimEventReceiver)
MABREL_COMPONENT(AnimSampleTimeHelper)
MABREL_COMPONENT(PopCreateAni)
MABREL_COMPONENT(VXAnimationEvent)

/*
 * These components change the look of a sprite, texture or panel frame by frame without a screen
 * driving them. The pulses share one clock: SinAlpha registers its UpdateTime with the
 * SinGenerator, which passes the same running time to each listener, so equal settings pulse in
 * step. The frame players and the UV scroller keep their own progress and write it to the widget
 * on their node. The followers and the sorting modifier hold no animation state; they copy or
 * reapply a value each frame.
 */
#include "game/ui/ui_anim_widgets.h"

#include <cmath>
#include <numbers>

#include "engine/anim/tween_component.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/render/drawable.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/panel.h"
#include "engine/ui/sprite.h"
#include "engine/values/text.h"

using namespace engine;

// ---- sine clock ------------------------------------------------------------------------------------

SinGenerator* SinGenerator::instance() {
    // Callers must expect null, since there is no clock before its Awake or after its OnDestroy.
    if (!s_instance) Log::Info("instance is null");
    return s_instance;
}

// The latest clock to wake becomes the shared one. OnDestroy clears the pointer only if it still
// refers to the clock being destroyed, so the end of an older one doesn't drop its successor.
void SinGenerator::Awake() { s_instance = this; }

void SinGenerator::OnDestroy() {
    if (s_instance == this) s_instance = nullptr;
}

// Duplicates are not filtered: a callback added twice is called twice per update. DelCheckAction
// removes all equal entries at once.
void SinGenerator::AddCheckAction(Callback<float> action) { _actions.push_back(std::move(action)); }

void SinGenerator::DelCheckAction(const Callback<float>& action) {
    std::erase_if(_actions, [&](const Callback<float>& a) { return a == action; });
}

void SinGenerator::Update() {
    // Time stands still while nobody listens, and continues from the same value when the next
    // listener joins.
    if (_actions.empty()) return;
    _time += engine::Time::Delta();
    // Additions and removals made during the loop change _actions, not the copy being walked, and
    // so count from the next update.
    auto snapshot = _actions;  // a pulse may leave from inside its call
    for (auto& action : snapshot)
        if (action) action(_time);
}

// ---- pulse -------------------------------------------------------------------------------------------

void SinAlpha::Describe(Type<SinAlpha>& type) {
    // _defaultColor is an alpha too, despite its name: it is set on enabling and held until the
    // pulse begins, while _defaultAlpha is used by Init and in the pause between waves.
    type.Field("_peak", &SinAlpha::_peak)
        .Field("_period", &SinAlpha::_period)
        .Field("_delay", &SinAlpha::_delay)
        .Field("_height", &SinAlpha::_height)
        .Field("_defaultAlpha", &SinAlpha::_defaultAlpha)
        .Field("_defaultColor", &SinAlpha::_defaultColor);
}

// The pulse drives the board's sprite on its object, or a widget sprite on a screen.
std::optional<float> SinAlpha::Alpha() const {
    // An empty result means there is no sprite to drive, which the callers test before writing. A
    // SpriteRenderer takes precedence over a UISprite, in the same order as in SetAlpha.
    if (!GetNode()) return std::nullopt;
    if (auto* sprite = node().GetComponent<SpriteRenderer>()) return sprite->Tint().a;
    if (auto* sprite = node().GetComponent<UISprite>()) return sprite->Alpha();
    return std::nullopt;
}

void SinAlpha::SetAlpha(float alpha) {
    if (!GetNode()) return;
    if (auto* sprite = node().GetComponent<SpriteRenderer>()) {
        // The renderer only takes a whole tint, so it is read first to keep red, green and blue.
        Color tint = sprite->Tint();
        tint.a = alpha;
        sprite->SetTint(tint);
    } else if (auto* sprite = node().GetComponent<UISprite>()) {
        sprite->SetAlpha(alpha);
    }
}

void SinAlpha::Init() {
    if (Alpha()) SetAlpha(_defaultAlpha);
}

void SinAlpha::OnEnable() {
    if (Alpha()) SetAlpha(_defaultColor);
    // Arms UpdateTime to leave the alpha alone until the wave rises past it, which avoids a jump
    // when the sprite appears.
    _bWaitingRisingEdge = true;
}

void SinAlpha::AddAction() {
    // Without a clock the pulse is not registered, and nothing retries later; AddAction has to be
    // called once a clock exists. DelAction builds an equal callback from the same object and
    // method to find the entry.
    if (SinGenerator* clock = SinGenerator::instance())
        clock->AddCheckAction(Callback<float>(this, &SinAlpha::UpdateTime));
}

void SinAlpha::DelAction() {
    if (SinGenerator* clock = SinGenerator::instance())
        clock->DelCheckAction(Callback<float>(this, &SinAlpha::UpdateTime));
}

void SinAlpha::UpdateTime(float t) {
    // An inactive object skips the call before any state changes.
    if (!node().ActiveInHierarchy()) return;
    std::optional<float> current = Alpha();
    if (!current) return;
    // One cycle is a full sine wave followed by a pause. With _period 2 and _delay 1, t = 7.5
    // folds to 1.5, three quarters through the wave, where the sine is -1 and the alpha is _height
    // - _peak. At t = 8.5 it folds to 2.5, inside the pause, and gives _defaultAlpha.
    float cycle = _period + _delay;
    _time = cycle > 0 ? std::fmod(t, cycle) : 0;
    float a;
    if (_time <= _period)
        a = _peak * std::sin(2 * std::numbers::pi_v<float> * _time / _period) + _height;
    else if (_time < _period + _delay)
        a = _defaultAlpha;
    else
        a = 0;
    // Rising means above the sprite's present alpha, not the slope of the wave. If the alpha is
    // held at 0.5 and the wave gives 0.4 and then 0.6, the second call ends the wait and is the
    // first to write. From then on each call writes until OnEnable arms the wait again.
    bool rising = a > *current;
    if (_bWaitingRisingEdge && rising && !_isRisingEdge) _bWaitingRisingEdge = false;
    if (!_bWaitingRisingEdge) SetAlpha(a);
    _isRisingEdge = rising;
}

// ---- child fade-in -------------------------------------------------------------------------------------

void ChildAlphaAnimHelper::Start() {
    for (auto& child : node().Children()) {
        auto* sprite = child->GetComponent<UISprite>();
        if (!sprite) continue;
        // The child is hidden at once, because its tween first waits out a delay.
        sprite->SetAlpha(0);
        m_ChildSpriteList.emplace_back(sprite);
        // A child that already has an alpha tween keeps its own settings.
        if (child->GetComponent<TweenAlpha>()) continue;
        auto* tween = child->AddComponent<TweenAlpha>();
        // With the quadratic ease the value follows 1.5 * t * t, so it passes 1 at about 82% of
        // the run; a 0.4 second run gets there after some 0.33 seconds.
        tween->from = 0, tween->to = 1.5f;
        tween->ease = Ease::InQuad;
        tween->style = static_cast<int>(TweenStyle::PingPong);
        // Duration and delay are drawn per child, so that the sprites don't blink together.
        tween->duration = Random::Range(0.3f, 0.5f);
        tween->delay = Random::Range(1.0f, 3.0f);
        tween->ResetToBeginning();  // the tween took its delay when it was added: it takes this one
        tween->PlayForward();
    }
}

// ---- frame player ---------------------------------------------------------------------------------------

void UIFrameAni::Describe(Type<UIFrameAni>& type) {
    type.Field("frames", &UIFrameAni::frameNames)
        .Field("intervals", &UIFrameAni::frameIntervals)
        .Field("LoopPoint", &UIFrameAni::LoopPoint);
}

void UIFrameAni::Awake() {
    // Frames filled in by code win over the template's lists.
    if (!m_FrameInfo.empty()) return;
    for (size_t i = 0; i < frameNames.size(); ++i) {
        UIFrameInfo info{frameNames[i]};
        // A missing or unreadable interval leaves the default of 0.03; intervals beyond the last
        // name are ignored.
        if (i < frameIntervals.size())
            info.fInterval = static_cast<float>(ParseDouble(frameIntervals[i]).value_or(info.fInterval));
        m_FrameInfo.push_back(info);
    }
}

// fCurTimeElpapsed is time owed: each advance subtracts the new frame's interval, and the sum may
// go below zero. At 0.016 per update and intervals of 0.03, the first update shows frame 0 and
// ends at 0.016; the second moves to frame 1, drops to -0.014 and ends at 0.002. A long update can
// skip several frames.
void UIFrameAni::Update() {
    const int count = static_cast<int>(m_FrameInfo.size());
    // Intervals that are not positive would never let the advance stop.
    for (int guard = 0; fCurTimeElpapsed > 0 && count > 0 && guard < 1024; ++guard) {
        ++m_nCurPointer;
        if (m_nCurPointer >= count) m_nCurPointer = LoopPoint;
        // A LoopPoint outside the list ends the advance, and the test below then leaves the
        // sprite's name as it was.
        if (m_nCurPointer < 0 || m_nCurPointer >= count) break;
        fCurTimeElpapsed -= m_FrameInfo[m_nCurPointer].fInterval;
    }
    if (auto* sprite = node().GetComponent<UISprite>(); sprite && m_nCurPointer >= 0 && m_nCurPointer < count)
        sprite->SetSpriteName(m_FrameInfo[m_nCurPointer].strSpriteName);
    // The frame time is added after the sprite is set, so the starting frame is shown before any
    // advance.
    fCurTimeElpapsed += engine::Time::Delta();
}

// ---- timed sprite list --------------------------------------------------------------------------------------

void VXUISpritePlayer::Describe(Type<VXUISpritePlayer>& type) {
    type.Field("isAuto", &VXUISpritePlayer::isAuto)
        .Field("isLoop", &VXUISpritePlayer::isLoop)
        .Field("sprites", &VXUISpritePlayer::spriteNames)
        .Field("frameDelay", &VXUISpritePlayer::frameDelay);
}

void VXUISpritePlayer::Awake() {
    // Entries set beforehand keep their own delays; the template form gives all sprites the same
    // one.
    if (_Infos.empty())
        for (auto& name : spriteNames) _Infos.push_back({name, frameDelay});
}

void VXUISpritePlayer::Start() {
    Reset();
    if (isAuto) Play();
}

void VXUISpritePlayer::Reset() {
    auto* sprite = node().GetComponent<UISprite>();
    if (!sprite || _Infos.empty()) return;
    sprite->SetSpriteName(_Infos.front().spriteName);
    // The size is fitted after the name is set, since it depends on the new sprite.
    sprite->MakePixelPerfect();
}

void VXUISpritePlayer::Play(Callback<> next) {
    // Stopping first keeps two playbacks from writing to the same sprite. The callback of the
    // interrupted run is dropped, not called.
    Stop();
    _playing = StartRoutine(Playback(std::move(next)));
}

void VXUISpritePlayer::Stop() {
    if (_playing.IsRunning()) Routines::Stop(_playing);
}

// The callback is taken by value so that it lives in the routine across its waits. It runs after
// the last sprite's delay: five sprites at 0.08 seconds end after about 0.4.
Routine VXUISpritePlayer::Playback(Callback<> next) {
    do {
        for (size_t i = 0; i < _Infos.size(); ++i) {
            if (auto* sprite = node().GetComponent<UISprite>()) {
                sprite->SetSpriteName(_Infos[i].spriteName);
                sprite->MakePixelPerfect();
            }
            co_await Seconds(_Infos[i].delayTime);
        }
    } while (isLoop && !_Infos.empty());
    if (next) next();
}

// ---- UV scroller -------------------------------------------------------------------------------------------------

void UIUVScroller::Describe(Type<UIUVScroller>& type) {
    type.Field("UV1_X", &UIUVScroller::UV1_X)
        .Field("UV1_Y", &UIUVScroller::UV1_Y)
        .Field("UV2_X", &UIUVScroller::UV2_X)
        .Field("UV2_Y", &UIUVScroller::UV2_Y)
        .Field("fFrom", &UIUVScroller::fFrom)
        .Field("fTo", &UIUVScroller::fTo)
        .Field("bLoop", &UIUVScroller::bLoop)
        .Field("fAccelValue", &UIUVScroller::fAccelValue)
        .Field("fSpeedMulti", &UIUVScroller::fSpeedMulti)
        .Field("fTimeDelay", &UIUVScroller::fTimeDelay);
}

void UIUVScroller::OnEnable() {
    _texture = Ref<UITexture>(node().GetComponent<UITexture>());
    Node* layer = node().Find(kEffTex);
    _effect = Ref<UITexture>(layer ? layer->GetComponent<UITexture>() : nullptr);
    // The direction comes from the two ends: the defaults 1 and -1 scroll downwards. It also
    // decides which comparison in Update means the end is not reached yet.
    fDir = fTo >= fFrom ? 1.0f : -1.0f;
    fCurValue = fFrom;
}

void UIUVScroller::Update() {
    UITexture* texture = _texture.Get();
    if (!texture) return;
    UITexture* effect = _effect.Get();
    float dt = engine::Time::Delta();
    bool shortOf = fDir > 0 ? fCurValue < fTo : fCurValue > fTo;
    if (shortOf) {
        // The value moves with the old speed before the speed grows. With the default settings and
        // steps of 0.1 it goes from 1 to 0.9 and then, at speed 1.1, to 0.79. The last step may
        // pass fTo, as the value is not clamped.
        fCurValue += fDir * dt * fSpeedMulti * fSpeed;
        fSpeed += fAccelValue * dt;
    } else if (bLoop) {
        // The pause at the end is scaled by fSpeedMulti as well: a delay of 0.2 at a multiplier of
        // 2 lasts 0.1 seconds. The restart also takes the speed back to 1.
        fDelayCount += dt * fSpeedMulti;
        if (fDelayCount >= fTimeDelay) fSpeed = 1, fCurValue = fFrom, fDelayCount = 0;
    } else {
        // A one-shot scroll leaves the effect rectangle at its end, on the main one's row.
        if (effect) {
            Rect main = texture->UvRect();
            effect->SetUvRect(Rect{fTo, main.y, main.width, main.height});
        }
        SetEnabled(false);
    }
    // Only the chosen axes are replaced; the other coordinate and the size keep what the layer
    // has.
    auto scroll = [this](UITexture& layer, bool x, bool y) {
        if (!x && !y) return;
        Rect uv = layer.UvRect();
        if (x) uv.x = fCurValue;
        if (y) uv.y = fCurValue;
        layer.SetUvRect(uv);
    };
    scroll(*texture, UV1_X, UV1_Y);
    if (effect) scroll(*effect, UV2_X, UV2_Y);
}

// ---- followers -----------------------------------------------------------------------------------------------------

void UIPanelAlphaFollower::Describe(Type<UIPanelAlphaFollower>& type) {
    type.Field("targetPanel", &UIPanelAlphaFollower::targetPanel);
}

void UIPanelAlphaFollower::Update() {
    UIPanel* target = targetPanel.Get();
    UIPanel* own = node().GetComponent<UIPanel>();
    // The alpha is copied, not multiplied, and written only when it differs, so a steady target
    // causes no panel changes.
    if (target && own && own->Alpha() != target->Alpha()) own->SetAlpha(target->Alpha());
}

void RenderQueueModifier::Describe(Type<RenderQueueModifier>& type) {
    type.Field("m_type", &RenderQueueModifier::m_type);
}

void RenderQueueModifier::Start() {
    // The list is gathered once, so drawables added below this node later are not sorted by it.
    for (auto* drawable : node().GetComponentsInChildren<Drawable>(false)) _renderers.emplace_back(drawable);
}

// The order is written again every frame, which overrides values set elsewhere and picks up a
// changed m_type. Drawables that are gone are skipped.
void RenderQueueModifier::LateUpdate() {
    _lastQueue = m_type == RenderType::BACK ? -1 : 1;
    for (auto& ref : _renderers)
        if (Drawable* d = ref.Get()) d->SetSortingOrder(_lastQueue);
}

void FollowFillAmount::Describe(Type<FollowFillAmount>& type) {
    type.Field("followWidget", &FollowFillAmount::followWidget);
}

void FollowFillAmount::Update() {
    UISprite* followed = followWidget.Get();
    auto* own = node().GetComponent<UISprite>();
    // As with the panel alpha, the sprite is touched only when the amounts differ.
    if (followed && own && own->FillAmount() != followed->FillAmount()) own->SetFillAmount(followed->FillAmount());
}

MABREL_COMPONENT(SinGenerator)
MABREL_COMPONENT(SinAlpha)
MABREL_COMPONENT(ChildAlphaAnimHelper)
MABREL_COMPONENT(UIFrameAni)
MABREL_COMPONENT(VXUISpritePlayer)
MABREL_COMPONENT(UIUVScroller)
MABREL_COMPONENT(UIPanelAlphaFollower)
MABREL_COMPONENT(RenderQueueModifier)
MABREL_COMPONENT(FollowFillAmount)

// The manager's currency flight: an icon flies between a reward and the currency's counter
// of the status bar, glows with the amount, and the counter is refreshed when it lands.
#include <cmath>

#include "engine/anim/animator.h"
#include "engine/anim/tween_component.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/reflect.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/sprite.h"
#include "engine/ui/ui_root.h"
#include "game/core/user_data_manager.h"
#include "game/ui/ui_hooks.h"
#include "game/ui/ui_manager.h"
#include "game/ui/ui_templates.h"
#include "game/ui/yu_utils.h"

using namespace engine;

namespace {
constexpr float kFadeInSeconds = 0.3f;
constexpr float kDefaultGlowSeconds = 0.3f;
constexpr const char* kGlowState = "MoneyEffectParticle_Glow";
constexpr const char* kEffectPath = "Assets/AssetBundles/UI_Prefabs/MoneyEffectParticle.prefab";
// The status bar of the COMMON layer: the lobby's screen, or the common one of its older name.
constexpr const char* kStatusBars[] = {"UI_MainStatus", "ui_commonstatus"};

std::string PriceSprite(E_PRICE_TYPE type) { return YUUtils::GetPriceTypeSpriteName(type); }

bool UnderUIRoot(const Node* node) {
    for (; node; node = node->Parent())
        if (node->GetComponent<UIRoot>()) return true;
    return false;
}

// What every end of a flight owes, however it ends (no glow, its copy gone, its routine
// stopped): the status bar's counts, which the caller froze for the flight, released once (at
// the glow, or on the way out), and no flying copy left on the screen.
class FlightEnd {
public:
    FlightEnd() = default;
    FlightEnd(const FlightEnd&) = delete;
    FlightEnd& operator=(const FlightEnd&) = delete;
    // Destroys the copy only if it still exists. On a full flight the routine has already
    // destroyed it, so the reference is empty by then.
    ~FlightEnd() {
        Thaw();
        if (copy) Destroy(copy.Get());
    }
    void Thaw() {
        if (_thawed) return;
        // Set before the call, so the counts are released at most once: after a release at the
        // glow, the destructor's own call does nothing.
        _thawed = true;
        if (UserDataManager* user = UserDataManager::instance()) user->SetGNBDisplayUpdate(true);
    }
    Ref<Node> copy;

private:
    bool _thawed = false;
};
}  // namespace

Node* UIManager::StatusBarObject() {
    // The order of the names is the priority: the first one found on the layer wins.
    for (const char* name : kStatusBars)
        if (Node* bar = GetUIObject(E_UI_LAYER_COMMON, name)) return bar;
    return nullptr;
}

void UIManager::Init() {
    // Running Init again replaces the template instead of adding a second one. If the lookup then
    // fails, the reference stays empty and the next flight tries Init again.
    if (MoneyEffectParticleObj) DestroyImmediate(MoneyEffectParticleObj.Get());
    std::shared_ptr<const Node> source = UITemplates::Lookup(kEffectPath);
    if (!source) {
        Log::Error("{}", "no template MoneyEffectParticle");
        return;
    }
    Node* obj = Instantiate(*source, GetNode());
    obj->SetLocalScale(1.0f);
    // The instance stays hidden under the manager and is never flown itself; each flight clones it
    // and activates the clone.
    obj->SetActive(false);
    MoneyEffectParticleObj = Ref<Node>(obj);
}

// emplace leaves an existing entry alone, so the first position stored for a type stays.
void UIManager::SetPricePos(E_PRICE_TYPE ePriceType, Vec3 vecPos) { m_dicPricePos.emplace(ePriceType, vecPos); }

// A stored position wins over the status bar. Otherwise the answer is the counter icon's present
// world position, or the zero vector when the bar, the icon or a case for the type is lacking;
// callers can't tell that from a real position at the origin.
Vec3 UIManager::GetPricePos(E_PRICE_TYPE ePriceType) {
    if (auto it = m_dicPricePos.find(ePriceType); it != m_dicPricePos.end()) return it->second;
    Node* bar = StatusBarObject();
    if (!bar) return {0, 0, 0};
    const char* name = nullptr;
    switch (ePriceType) {
        case E_PRICE_TYPE_HEART: name = "Sprite_Heart"; break;
        case E_PRICE_TYPE_GEM: name = "Sprite_Gem"; break;
        case E_PRICE_TYPE_PANKOROMEDAL: name = "Sprite_Coin"; break;
        case E_PRICE_TYPE_MATERIAL: name = "Sprite_Material"; break;
        case E_PRICE_TYPE_EXP: name = "Sprite_Thumb"; break;
        default: return {0, 0, 0};
    }
    Node* counter = YUUtils::FindGameObject(bar, name);
    if (!counter) return {0, 0, 0};
    if (ePriceType == E_PRICE_TYPE_HEART || ePriceType == E_PRICE_TYPE_GEM) Log::Info("{}", counter->Name());
    return counter->Position();
}

// A larger fSpeed makes the flight longer. Two root units at 0.64 take 2 * 1 * 0.5 = 1 second, and
// at 1.28 they take 2 seconds.
float UIManager::MoneyFlightSeconds(float pixels, float fSpeed) {
    const float units = pixels / kPixelsPerRootUnit;
    return units * (fSpeed / 0.64f) * 0.5f;
}

// Flies from the currency's counter to vecDest. The counter's position is read once, so a bar that
// moves later doesn't bend the flight.
Routine UIManager::MoveMoneyEffect(E_PRICE_TYPE ePriceType, Vec3 vecDest, int64_t nPrice, float fSpeed,
                                   UIAction onPlayAni, UIAction onComplete, std::function<void(Node*)> onCreated,
                                   bool bAddMoneyEff) {
    co_await MoveMoneyEffect(ePriceType, GetPricePos(ePriceType), vecDest, Vec2(0), Vec2(0), nPrice, fSpeed,
                             std::move(onPlayAni), std::move(onComplete), std::move(onCreated), bAddMoneyEff);
}

// Zero sizes mean "not given": the icon then keeps a scale of 0.5 from start to end.
Routine UIManager::MoveMoneyEffect(E_PRICE_TYPE ePriceType, Vec3 vecStart, Vec3 vecDest, int64_t nPrice, float fSpeed,
                                   UIAction onPlayAni, UIAction onComplete, std::function<void(Node*)> onCreated,
                                   bool bAddMoneyEff) {
    co_await MoveMoneyEffect(ePriceType, vecStart, vecDest, Vec2(0), Vec2(0), nPrice, fSpeed, std::move(onPlayAni),
                             std::move(onComplete), std::move(onCreated), bAddMoneyEff);
}

// The callbacks and values are taken by value because the routine outlives the call across its
// waits. onComplete runs on each path that reaches an end, even without a template or after losing
// the copy, but not when the routine is stopped midway.
Routine UIManager::MoveMoneyEffect(E_PRICE_TYPE ePriceType, Vec3 vecStart, Vec3 vecDest, Vec2 startSize, Vec2 endSize,
                                   int64_t nPrice, float fSpeed, UIAction onPlayAni, UIAction onComplete,
                                   std::function<void(Node*)> onCreated, bool bAddMoneyEff) {
    // Declared before the first exit, so its destructor covers each co_return and a routine
    // dropped while waiting. Without a glow, the counts are released only after onComplete has
    // run.
    FlightEnd end;
    if (!MoneyEffectParticleObj) Init();
    Node* source = MoneyEffectParticleObj.Get();
    if (!source) {
        if (onComplete) onComplete();
        co_return;
    }
    const std::string spriteName = PriceSprite(ePriceType);
    const float d = glm::length(vecDest - vecStart);

    Node* parent = _superPanel ? _superPanel.Get() : GetNode();
    Ref<Node> copy(Instantiate(*source, parent));
    // Handed over before the first wait; otherwise a routine stopped in flight would leave its
    // icon on the screen.
    end.copy = copy;
    copy->SetPosition(vecStart);
    copy->SetLocalScale(1.0f);
    copy->SetActive(true);
    auto* icon = YUUtils::FindComponent<UISprite>(copy.Get(), "SpriteMoney");
    if (icon) {
        icon->SetSpriteName(spriteName);
        icon->MakePixelPerfect();
    }

    // Under a UI root the world is already counted in root units (two to the visible height);
    // a tree without a root counts its world in UI pixels.
    const bool rootUnits = UnderUIRoot(parent);
    // MoneyFlightSeconds divides by kPixelsPerRootUnit, so root units are multiplied by it first
    // and the two cancel: a distance of 2 root units counts as 2.
    float T = MoneyFlightSeconds(rootUnits ? d * kPixelsPerRootUnit : d, fSpeed);
    // A NaN, infinite or negative time becomes zero, and the icon lands at once.
    if (!std::isfinite(T) || T < 0) T = 0;
    // A position tween that came with the template is reused, so that two tweens don't drive the
    // same position.
    auto* move = copy->GetComponent<TweenPosition>();
    if (!move) move = copy->AddComponent<TweenPosition>();
    move->worldSpace = true;
    move->from = vecStart;
    move->to = vecDest;
    move->duration = T;
    move->ResetToBeginning();
    move->PlayForward();
    auto* fade = copy->AddComponent<TweenAlpha>();
    fade->from = 0.5f;
    fade->to = 1;
    fade->duration = kFadeInSeconds;
    fade->PlayForward();

    if (icon) {
        // The scale is the wanted width over the sprite's own: 90 for a sprite 120 wide starts at
        // 0.75. The check on own.x keeps an empty sprite from dividing by zero.
        Vec2 own = icon->NativeSize();
        float startScale = 0.5f, endScale = 0.5f;
        if (startSize != Vec2(0) && own.x > 0) startScale = startSize.x / own.x;
        if (endSize != Vec2(0) && own.y > 0) endScale = endSize.x / own.y;  // height, as the effect always did
        auto* scale = icon->GetNode()->AddComponent<TweenScale>();
        scale->from = Vec3(startScale);
        scale->to = Vec3(endScale);
        scale->duration = T;
        scale->PlayForward();
        // Applied at once, so the icon isn't seen at its old scale before the tween's first step.
        icon->GetNode()->SetLocalScale(startScale);
    }
    if (onCreated) onCreated(copy.Get());
    co_await Seconds(T);
    // The copy can be destroyed during the wait, for instance with its parent, so it is tested
    // before its children are searched.
    if (!copy) {
        if (onComplete) onComplete();
        co_return;
    }

    Node* glow = YUUtils::FindGameObject(copy.Get(), "GlowAnim");
    Animator* animator = glow ? glow->GetComponent<Animator>() : nullptr;
    if (auto* cost = glow ? YUUtils::FindComponent<UILabel>(glow, "Label_Cost") : nullptr)
        cost->SetText(nPrice == 0 ? std::string() : std::to_string(nPrice));
    if (animator) {
        animator->Play(kGlowState);
        float glowTime = kDefaultGlowSeconds;
        // A negative event time means the state has no event, and the default stands. With an
        // event at 0.5 s in a 1.2 s state, the callbacks run at 0.5 s and the remaining 0.7 s is
        // waited out below.
        if (float event = animator->FirstEventTime(kGlowState); event >= 0) glowTime = event;
        co_await Seconds(glowTime);
        // animator and icon are plain pointers into the copy, valid only while it lives.
        if (copy) {
            if (nPrice == 0 && icon) icon->GetNode()->SetActive(false);
            if (onPlayAni) onPlayAni();
            // Released before the arrival handler runs, so a counter refresh made there isn't held
            // back by the freeze.
            end.Thaw();
            if (bAddMoneyEff && StatusBarObject()) s_onMoneyArrived(ePriceType);
            float rest = animator->CurrentStateLength() - glowTime;
            if (rest > 0) co_await Seconds(rest);
        }
    }
    // Destroyed immediately, so the icon is already gone when onComplete runs.
    if (copy) DestroyImmediate(copy.Get());
    if (onComplete) onComplete();
}

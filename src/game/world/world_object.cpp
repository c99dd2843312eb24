/*
 * Measures, orders, mirrors and highlights the objects standing in the town, and plays their
 * build, change and destroy presentations. For sprite objects CalcurateWorldObject has to run
 * first, since it fills the lists of sprites and animation units that depth, flip, colliders and
 * visibility then walk through. The presentations are coroutines: ShowBuildAnim, ShowChangeAnim
 * and ShowDestroyAnim unpack the record and hand over to Present, which chooses between a skeleton
 * effect and a scale tween. The mailbox builds on the sprite object with a badge that is drawn
 * from the cached mail push and redrawn when a new one arrives.
 */
#include "game/world/world_object.h"
#include "engine/anim/skeleton.h"
#include "game/platform/effects.h"

#include <cmath>

#include <fmt/format.h>

#include "content/Mail.pb.h"
#include "engine/anim/clip_player.h"
#include "engine/anim/frame_clip.h"
#include "engine/anim/tween.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/reflect.h"
#include "engine/render/drawable.h"
#include "engine/render/layers.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/sprite.h"
#include "engine/ui/ui_resources.h"
#include "engine/values/format.h"
#include "game/app/network_control.h"
#include "game/core/extension.h"
#include "game/core/player_place.h"
#include "game/core/push_cache.h"
#include "game/core/sound.h"
#include "game/ui/ui_base.h"
#include "game/world/world_assets.h"
#include "game/world/world_control.h"
#include "game/world/world_effects.h"
#include "game/world/world_input.h"
#include "game/world/world_object_info.h"
#include "game/world/world_sound.h"
#include "game/world/world_visit_info.h"

using namespace engine;

// ---- base ---------------------------------------------------------------------------------

void WorldObject::Describe(Type<WorldObject>& type) { (void)type; }
MABREL_COMPONENT(WorldObject)

WorldSound* WorldObject::sound() const { return node().GetComponent<WorldSound>(); }

// Wraps the angle into 0..359 first, then folds the upper half down. Floor rounds towards minus
// infinity, so negative input wraps too: -90 becomes 270 and then -90 again, while 540 becomes
// 180. The node's rotation and the quaternion are both derived from the wrapped value, so the
// three stay in step.
void WorldObject::set_objectAngle(int angle) {
    float a = static_cast<float>(angle) - 360.0f * std::floor(static_cast<float>(angle) / 360.0f);
    // The comparison is strict, so a half turn is kept as 180 and never becomes -180.
    if (a > 180) a -= 360;
    _objectAngle = static_cast<int>(a);
    node().SetLocalRotation(static_cast<float>(_objectAngle));
    _objectQuaternion = glm::angleAxis(glm::radians(static_cast<float>(_objectAngle)), glm::vec3(0, 0, 1));
}

void WorldObject::set_objectScale(float scale) {
    _objectScale = scale;
    node().SetLocalScale(scale);
}

// The base reaches just the "Anim" child; WorldSpriteObject extends this to its still sprites.
void WorldObject::SetRendererEnable(bool enable) {
    if (Node* anim = _goAnim.Get()) anim->SetActive(enable);
}

// The base has nothing to present and merely gives up one frame before it finishes, as do the
// change and destroy versions below.
Routine WorldObject::ShowBuildAnim(std::shared_ptr<WorldObjectInfo> info) {
    (void)info;
    co_await NextFrame();
}
Routine WorldObject::ShowChangeAnim(std::shared_ptr<WorldObjectInfo> info) {
    (void)info;
    co_await NextFrame();
}
Routine WorldObject::ShowDestroyAnim(std::shared_ptr<WorldObjectInfo> info) {
    (void)info;
    co_await NextFrame();
}

// Can be called again after the children change: the old units are dropped before "Anim" is looked
// up anew. Without such a child the list stays empty, and isSimpleObject then reports true for a
// base visual.
void WorldObject::CalcurateWorldObject() {
    ClearSubAnimations();
    _goAnim = node().FindDeep("Anim");
    Node* anim = _goAnim.Get();
    if (!anim) return;
    for (SpriteAnimator* clip : anim->GetComponentsInChildren<SpriteAnimator>(true))
        _lstSubAnim.push_back(std::make_shared<WorldAnimationUnit>(clip));
}

// Units are shared pointers, so emptying the list need not end them; Clear is called on each one
// while it can still be reached.
void WorldObject::ClearSubAnimations() {
    for (auto& unit : _lstSubAnim) unit->Clear();
    _lstSubAnim.clear();
}

// The reference to "Anim" survives here, so SetAnimEnable can still show or hide the node once its
// units are gone.
void WorldObject::ConvertWorldMipmapObject() { ClearSubAnimations(); }

void WorldObject::OnDestroy() { ClearSubAnimations(); }

// Either flag is enough to hide the animation, so an object that is unpicked while still scaled
// keeps it hidden.
void WorldObject::UpdateAnimNode() { SetAnimEnable(!_isPicked && !_isScaled); }

void WorldObject::SetAnimEnable(bool enable) {
    Node* anim = _goAnim.Get();
    if (!anim) return;
    if (enable && !anim->ActiveInHierarchy())
        anim->SetActive(true);
    else if (!enable && anim->ActiveInHierarchy())
        anim->SetActive(false);
}

void WorldObject::set_isPicked(bool picked) {
    _isPicked = picked;
    UpdateAnimNode();
}

// Switching off an object that was never highlighted returns early, so no component is added just
// to be disabled.
void WorldObject::ApplyHighlight(bool on) {
    auto* pika = node().GetComponent<SpritePikaCustom>();
    if (!pika) {
        if (!on) return;
        pika = node().AddComponent<SpritePikaCustom>();
        // Decided once, when the component is made; a skeleton added to the object later does not
        // change it.
        pika->isSpineObject = !node().GetComponentsInChildren<engine::SkeletonAnimation>().empty();
    }
    pika->SetEnabled(on);
}

// A world object inside a UI texture follows the texture's alpha.
const bool kFollowAlphaRegistered = [] {
    // The lambda runs during static initialisation and fills the hook without any explicit call;
    // the bool exists just to give it something to initialise. The node is passed on as the target
    // too, because SetColor starts from the children of the node it is given.
    SpriteFollowParentAlpha::s_setWorldColor = [](Node* obj, float alpha) {
        if (auto* visual = obj ? obj->GetComponent<WorldObject>() : nullptr) visual->SetColor(obj, alpha);
    };
    return true;
}();

// Highlight and pick flag change together here, and setting the flag also hides or shows "Anim"
// through UpdateAnimNode. Calling set_isPicked alone leaves the highlight as it was.
void WorldObject::SetSpritePikaCustom(bool on) {
    ApplyHighlight(on);
    set_isPicked(on);
}

// The stored flip gates the result: while _objectFlip is NONE, the answer is the identity whatever
// is asked for. A caller that wants a mirroring vector must therefore store the new flip first, as
// set_objectFlip does.
Vec3 WorldObject::GetFlipVector(WorldObjectFlip flip) const {
    if (_objectFlip == WorldObjectFlip::NONE) return Vec3(1);
    switch (flip) {
        case WorldObjectFlip::BOTH: return Vec3(-1, -1, 1);
        case WorldObjectFlip::HORIZON: return Vec3(-1, 1, 1);
        case WorldObjectFlip::VERTICAL: return Vec3(1, -1, 1);
        default: return Vec3(1);
    }
}

void WorldObject::OnEnable() { SetAnimEnable(true); }

// An object disabled while picked loses its highlight and its pick flag, so it does not come back
// looking picked.
void WorldObject::OnDisable() {
    if (Node* anim = _goAnim.Get()) anim->SetActive(false);
    if (_isPicked) SetSpritePikaCustom(false);
}

// Once a clip has started, `next` runs after the clip's length. With no parent, or with an effect
// that holds no ClipPlayer, the function returns early and `next` is not called.
void WorldObject::ShowAnimEffect(Node* parent, WorldBuildEffectType type, Vec2 position, float scale,
                                 std::function<void()> next) {
    if (!parent) return;
    // Dust is the fallback for every type the switch does not list.
    const char* name = "effect_common_dust";
    switch (type) {
        case WorldBuildEffectType::FLOWER: name = "effect_common_flower"; break;
        case WorldBuildEffectType::STAR: name = "effect_common_star"; break;
        case WorldBuildEffectType::LEAF: name = "effect_common_leaf"; break;
        case WorldBuildEffectType::WATER: name = "effect_common_water"; break;
        case WorldBuildEffectType::LIGHT: name = "effect_common_light"; break;
        default: break;
    }
    Node* made = InstantiateEffect(name, parent);
    ClipPlayer* clips = made ? made->GetComponentInChildren<ClipPlayer>(true) : nullptr;
    if (!clips) {
        if (made) Destroy(made);
        return;
    }
    Node* effect = &clips->node();
    // The player may sit deeper inside the instance. Its node is moved up to the parent before the
    // wrapper is destroyed, as it would otherwise go down with the wrapper. The placement below
    // then applies directly under the parent.
    if (effect != made) {
        effect->SetParent(parent);
        Destroy(made);
    }
    effect->SetLocalPosition(Vec3(position, 0));
    effect->SetLocalScale(scale);
    effect->SetLocalRotation(0);
    // The clip carries the same name as the effect, so one string selects the template, the clip
    // and the length to wait for.
    clips->Play(name);
    // The shared runner waits out the clip, so the effect ends even when the visual goes first.
    Ref<Node> ref(effect);
    Extension::DelayInvoke(
        [ref, next] {
            // The parent may have taken the effect with it during the wait, hence the check.
            // `next` does not depend on it and runs either way.
            if (ref) Destroy(ref.Get());
            if (next) next();
        },
        clips->Length(name));
}

// A bundled template wins, and the town art is the fallback. For "effect_common_dust" the path
// tried first is "Assets/AssetBundles/World_Effect/effect_common_dust.prefab".
Node* WorldObject::InstantiateEffect(const std::string& name, Node* parent) {
    if (const Node* loaded = WorldAssets::LoadEffectTemplate(Format(kEffectTemplatePath, name)))
        return engine::Instantiate(*loaded, parent, false);
    return WorldAssets::Instantiate(name, parent);
}

// ---- sprite visuals ----------------------------------------------------------------------------

void WorldWayPoint::Describe(Type<WorldWayPoint>& type) { type.Base<WorldObject>(); }
MABREL_COMPONENT(WorldWayPoint)
void CommonObject::Describe(Type<CommonObject>& type) { type.Base<WorldObject>(); }
MABREL_COMPONENT(CommonObject)

// The main sprite may be named by the object's template; a copy keeps it.
void WorldSpriteObject::Describe(Type<WorldSpriteObject>& type) {
    type.Base<WorldObject>().Field("_mainSprite", &WorldSpriteObject::_mainSprite);
}
MABREL_COMPONENT(WorldSpriteObject)

void WorldSpriteObject::Awake() { CalcurateWorldObject(); }

void WorldSpriteObject::OnDestroy() {
    WorldObject::OnDestroy();
    _mainSprite.Reset();
    _lstSubSprite.clear();
    _lstSubRenderer.clear();
}

// Rebuilds the sprite lists, then measures the object, then lines up the sprites' z with their
// sorting order. It is safe to repeat in that the lists are emptied first, while a main sprite
// that is already set is kept.
void WorldSpriteObject::CalcurateWorldObject() {
    // The base pass has to come first: the filter below asks its units which sprites belong to
    // them.
    WorldObject::CalcurateWorldObject();
    _lstSubSprite.clear();
    _lstSubRenderer.clear();
    for (SpriteRenderer* sprite : node().GetComponentsInChildren<SpriteRenderer>(true)) {
        // Copies keep the frame name only; look the frame up again.
        if (!sprite->Frame() && sprite->GetAtlas()) sprite->SetFrame(std::string(sprite->FrameName()));
        // The sprites of a sub-animation move with it, not with the object.
        bool animated = std::any_of(_lstSubAnim.begin(), _lstSubAnim.end(),
                                    [&](const auto& unit) { return unit->hasSprite(sprite); });
        if (animated) continue;
        _lstSubSprite.push_back(sprite);
        _lstSubRenderer.push_back(sprite);
    }
    // A main sprite named by the template is kept; otherwise the first still sprite found takes
    // the part.
    if (!_mainSprite && !_lstSubSprite.empty()) _mainSprite = _lstSubSprite.front();
    if (SpriteRenderer* main = _mainSprite.Get()) _spriteName = main->FrameName();
    // The bounds start at zero, so the box always takes in the object's own origin. A lone sprite
    // spanning x 20 to 60 gives a width of 60, not 40.
    float right = 0, left = 0, top = 0, bottom = 0;
    Vec2 origin = Vec2(node().Position());
    for (auto& ref : _lstSubSprite) {
        SpriteRenderer* sprite = ref.Get();
        Vec3 s = sprite->node().LocalScale();
        // A sprite without a frame counts as 100 by 100 before its scale. The scale is taken as an
        // absolute value because a mirrored sprite has a negative one, which would turn the box
        // inside out.
        Vec2 half = (sprite->Frame() ? sprite->LocalSize() : Vec2(100)) * Vec2(std::abs(s.x), std::abs(s.y)) * 0.5f;
        // The frame's pivot shifts its centre off the node.
        Vec2 pivot = sprite->Frame() ? sprite->Frame()->pivot : Vec2(0.5f);
        // For an 80 by 120 frame at scale 1 with its pivot at the foot (0.5, 0), half is (40, 60)
        // and the shift is (0, 60). The box then runs from y 0 to 120 above the node.
        Vec2 centre = Vec2(sprite->node().Position()) - origin + (Vec2(0.5f) - pivot) * half * 2.0f;
        right = std::max(right, centre.x + half.x);
        left = std::min(left, centre.x - half.x);
        top = std::max(top, centre.y + half.y);
        bottom = std::min(bottom, centre.y - half.y);
    }
    // The offset is the box's centre as seen from the node. The 80 by 120 frame above, standing on
    // the origin, gives size (80, 120) and offset (0, 60).
    _objectSize = Vec2(right - left, top - bottom);
    _objectOffset = Vec3(left + _objectSize.x / 2, bottom + _objectSize.y / 2, 0);
    if (SpriteRenderer* main = _mainSprite.Get()) {
        int root = main->SortingOrder();
        for (auto& ref : _lstSubSprite) {
            Vec3 p = ref->node().LocalPosition();
            // A higher sorting order gets a smaller z, matching set_objectDepth, which puts the
            // whole object at minus its depth. With the main sprite at order 10, a sprite at order
            // 12 lands at z -2.
            p.z = static_cast<float>(root - ref->SortingOrder());
            ref->node().SetLocalPosition(p);
        }
        for (auto& unit : _lstSubAnim) unit->set_rootDepth(root);
    }
}

// Returns the upright box around the scaled and turned object, found by rotating its four corners.
// A size of 80 by 120 becomes 120 by 80 at 90 degrees and about 141 by 141 at 45.
Vec2 WorldSpriteObject::objectSize() const {
    Vec2 size = _objectSize * _objectScale;
    if (_objectAngle == 0) return size;
    float a = glm::radians(static_cast<float>(_objectAngle));
    float c = std::cos(a), s = std::sin(a);
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (Vec2 corner : {Vec2(-0.5f, 0.5f), Vec2(0.5f, 0.5f), Vec2(-0.5f, -0.5f), Vec2(0.5f, -0.5f)}) {
        Vec2 p = corner * size;
        Vec2 r(p.x * c - p.y * s, p.x * s + p.y * c);
        minX = std::min(minX, r.x);
        maxX = std::max(maxX, r.x);
        minY = std::min(minY, r.y);
        maxY = std::max(maxY, r.y);
    }
    return Vec2(maxX - minX, maxY - minY);
}

// The centre turns about the node along with the drawing: an offset of (0, 60) at 90 degrees
// becomes (-60, 0).
Vec3 WorldSpriteObject::objectOffset() const {
    if (_objectAngle == 0) return _objectOffset;
    float a = glm::radians(static_cast<float>(_objectAngle));
    float c = std::cos(a), s = std::sin(a);
    return Vec3(_objectOffset.x * c - _objectOffset.y * s, _objectOffset.x * s + _objectOffset.y * c, 0);
}

// The main sprite's sorting order is the depth of this kind; the base's _objectDepth is neither
// read nor written by this getter and its setter.
int WorldSpriteObject::objectDepth() const { return _mainSprite ? _mainSprite->SortingOrder() : 0; }

void WorldSpriteObject::set_objectDepth(int depth) {
    SpriteRenderer* main = _mainSprite.Get();
    if (!main) return;
    // Shifts all still sprites by the same amount, so their order among themselves survives. With
    // the main sprite at 10 and another at 12, a new depth of 30 gives a delta of -20 and orders
    // of 30 and 32.
    int delta = main->SortingOrder() - depth;
    for (auto& ref : _lstSubSprite)
        if (ref) ref->SetSortingOrder(ref->SortingOrder() - delta);
    for (auto& unit : _lstSubAnim) unit->set_depth(depth);
    Vec3 p = node().LocalPosition();
    node().SetLocalPosition(Vec3(p.x, p.y, static_cast<float>(-depth)));
}

// The order of the three steps matters. From HORIZON to VERTICAL, the first SetFlip negates the x
// positions back while HORIZON is still stored; then the new flip is stored, and the second call
// negates y. Storing the flip earlier would break the undo, because GetFlipVector reads it.
void WorldSpriteObject::set_objectFlip(WorldObjectFlip flip) {
    if (flip == _objectFlip) return;
    SetFlip(_objectFlip);  // undo the current mirroring first
    _objectFlip = flip;
    SetFlip(flip);
}

// The scale is set outright from its absolute value, but the position is multiplied. Applying the
// same flip twice therefore leaves the scale mirrored and brings the position back, which is what
// set_objectFlip relies on to undo.
void WorldSpriteObject::SetFlip(WorldObjectFlip flip) {
    Vec3 v = GetFlipVector(flip);
    for (auto& ref : _lstSubSprite) {
        if (!ref) continue;
        Node& n = ref->node();
        Vec3 s = n.LocalScale();
        n.SetLocalScale(Vec3(std::abs(s.x) * v.x, std::abs(s.y) * v.y, s.z));
        Vec3 p = n.LocalPosition();
        n.SetLocalPosition(Vec3(v.x * p.x, v.y * p.y, p.z));
    }
}

void WorldSpriteObject::InitLayer(bool isChangable) {
    if (_isLayerInit) return;
    // Set before the changable test, so the first call decides for good: after a call with false,
    // a later one with true adds no colliders.
    _isLayerInit = true;
    if (!isChangable) return;
    int layer = Layers::NameToLayer("WorldObject");
    for (auto& ref : _lstSubSprite) {
        SpriteRenderer* sprite = ref.Get();
        if (!sprite || !sprite->Frame()) continue;
        Vec2 size = sprite->LocalSize();
        Vec2 pivot = sprite->Frame()->pivot;
        auto* collider = sprite->node().AddComponent<WorldObjectCollider>();
        // The collider's centre is moved from the pivot to the middle of the frame: with size (80,
        // 120) and a pivot at the foot, by (0, 60).
        collider->Init(this, size, (Vec2(0.5f) - pivot) * size, layer);
    }
}

// Changes the alpha of the target's direct children and leaves the target's own sprite alone. It
// goes deeper just through children that are sprite objects with children of their own; the red,
// green and blue of a tint are kept.
void WorldSpriteObject::SetColor(Node* target, float alpha) {
    if (!target) return;
    for (auto& child : target->Children()) {
        if (auto* sprite = child->GetComponent<SpriteRenderer>()) {
            Color t = sprite->Tint();
            t.a = alpha;
            sprite->SetTint(t);
        }
        if (auto* nested = child->GetComponent<WorldSpriteObject>(); nested && child->ChildCount() > 0)
            nested->SetColor(child.get(), alpha);
    }
}

void WorldSpriteObject::SetRendererEnable(bool enable) {
    WorldObject::SetRendererEnable(enable);
    for (auto& ref : _lstSubSprite)
        if (ref) ref->SetEnabled(enable);
}

// The strings are taken by value because the coroutine suspends, and a reference could outlive
// what it points to.
Routine WorldObject::PlaySkeletonEffect(std::string templateName, std::string clip, Vec2 offset) {
    const Node* loaded = templateName.empty() || clip.empty()
                             ? nullptr
                             : WorldAssets::LoadEffectTemplate(Format(kEffectTemplatePath, templateName));
    if (!loaded) {
        // With no name, no clip or no such template, the routine takes one frame and leaves the
        // visual showing.
        co_await NextFrame();
        co_return;
    }
    Node* made = engine::Instantiate(*loaded, &node(), false);
    if (!made) co_return;
    // The template's skeleton effect plays the clip; without one there is nothing to show.
    auto* effect = made->GetComponentInChildren<SpineEffect>(true);
    if (!effect || !effect->anim) {
        Destroy(made);
        co_return;
    }
    made->SetLocalPosition(Vec3(offset, 0));
    made->SetLocalScale(1);
    made->SetLocalRotation(0);
    effect->SetSortingOrder(objectDepth());
    // Hidden only after the template, the instance and its skeleton have all been found, so a
    // failed lookup never blanks the object.
    SetRendererEnable(false);
    Ref<Node> ref(made);
    // The instance lives under this object: whatever ends this routine ends the play with it.
    co_await effect->Play(clip);
    SetRendererEnable(true);
    // The instance may have been destroyed while the clip was playing, so it is checked again
    // after the wait.
    if (ref) Destroy(ref.Get());
}

Routine WorldSpriteObject::Present(std::string sound, std::string animation, WorldBuildEffectType effect,
                                   Vec2 effectOffset, float effectScale, float effectDelay, bool destroy) {
    // The sound starts before the animation is looked at, so a record without an animation name is
    // still heard. "None" counts as no sound, just like an empty name.
    if (!sound.empty() && sound != "None") Sound::Play(sound);
    if (animation.empty()) {
        co_await NextFrame();
        co_return;
    }
    // A skeleton effect of the building's own plays in place of its sprites when the
    // bundles have one; otherwise the sprites present themselves.
    const std::string spine = fmt::format("spine_{0}", _presentedPrefab);
    if (!_presentedPrefab.empty() && WorldAssets::LoadEffectTemplate(Format(kEffectTemplatePath, spine))) {
        co_await PlaySkeletonEffect(spine, animation, effectOffset);
        co_return;
    }
    // The sprite's own presentation: it rises out of the ground (or sinks back), with the effect.
    float target = _objectScale;
    // Flattened before the delay, so a new building does not stand at full height while its effect
    // is awaited. This writes to the node directly and leaves _objectScale, the value to return
    // to, untouched.
    if (!destroy) node().SetLocalScale(Vec3(target, 0.01f, 1));
    if (effectDelay > 0) co_await Seconds(effectDelay);
    // The effect sits 30 percent up the measured height, so 36 above the given offset for a height
    // of 120. Nothing waits for it: the routine ends with the tween.
    ShowAnimEffect(&node(), effect, effectOffset + Vec2(0, _objectSize.y * 0.3f), effectScale * 2, nullptr);
    TweenPtr tween = destroy ? Tweens::Scale(&node(), Vec3(target, 0.01f, 1), 0.35f)->SetEase(Ease::InBack)
                             : Tweens::Scale(&node(), Vec3(target), 0.45f)->SetEase(Ease::OutBack);
    co_await tween->Wait();
    // Puts back the even resting scale, after a destroy too. No wait lies between this and the
    // hiding below, so the sunken object is not drawn at full size again.
    node().SetLocalScale(target);
    if (destroy) SetRendererEnable(false);
}

// Holding the record by shared pointer keeps it alive across the waits. The prefab name must be
// stored before Present runs, as Present uses it to look for a "spine_" template.
Routine WorldSpriteObject::ShowBuildAnim(std::shared_ptr<WorldObjectInfo> info) {
    if (!info) co_return;
    _presentedPrefab = info->prefabName();
    co_await Present(info->strBuildSound(), info->buildAnimationName, info->buildEffectType(),
                     info->buildEffectOffset(), info->buildEffectScale(), info->buildEffectDelay(), false);
}

Routine WorldSpriteObject::ShowChangeAnim(std::shared_ptr<WorldObjectInfo> info) {
    if (!info) co_return;
    _presentedPrefab = info->prefabName();
    // An empty name falls back to "rise", so a change is always animated, whereas an unnamed build
    // or destroy plays its sound alone.
    co_await Present(info->strChangeSound(), info->changeAnimationName.empty() ? "rise" : info->changeAnimationName,
                     info->changeEffectType(), info->changeEffectOffset(), info->changeEffectScale(),
                     info->changeEffectDelay(), false);
}

Routine WorldSpriteObject::ShowDestroyAnim(std::shared_ptr<WorldObjectInfo> info) {
    if (!info) co_return;
    _presentedPrefab = info->prefabName();
    co_await Present(info->strDestroySound(), info->destroyAnimationName, info->destroyEffectType(),
                     info->destroyEffectOffset(), info->destroyEffectScale(), info->destroyEffectDelay(), true);
}

// Uses the parent's scale and not the object's own, so resizing one object does not move its
// shift. With the parent at 0.5, a shift of (0, 50) becomes (0, 25); z is passed through.
Vec3 WorldObject::TownOffset(Vec3 offset) const {
    const Node* parent = node().Parent();
    const Vec2 scale = parent ? parent->LossyScale() : Vec2(1);
    return Vec3(offset.x * scale.x, offset.y * scale.y, offset.z);
}

// A point in world space: the drawing's top and the object's own shift both scale with the
// town, which the camera zooms; an icon placed while the town is zoomed out keeps its place
// over the drawing when the town is zoomed back.
Vec3 WorldSpriteObject::GetRewardPos() const {
    SpriteRenderer* main = _mainSprite.Get();
    if (!main) return Vec3(0);
    // Town drawings stand on their foot: the top is the frame's height above its pivot.
    const float above = main->Frame() ? 1 - main->Frame()->pivot.y : 0.5f;
    // For a frame 120 high with its pivot at the foot and a world scale of 0.5, the top is 60
    // above the node. The absolute value keeps it above when the sprite is mirrored vertically.
    const float top = std::abs(main->node().LossyScale().y) * main->LocalSize().y * above;
    return main->node().Position() + Vec3(0, top, 0) +
           TownOffset(WorldModifyData::GetSpecialRewardAddPosition(_objectId));
}

// ---- the mailbox --------------------------------------------------------------------------------------

void WorldMailObject::Describe(Type<WorldMailObject>& type) {
    type.Base<WorldSpriteObject>()
        .Field("_root", &WorldMailObject::_root)
        .Field("_label", &WorldMailObject::_label)
        .Field("_sprite", &WorldMailObject::_sprite);
}
MABREL_COMPONENT(WorldMailObject)

namespace {
constexpr float kBadgeSide = 40;
// The plate's width around its text.
constexpr float kBadgePadding = 18, kBadgeGlyphWidth = 13;
// The badge's panel stands this far above the post's depth.
constexpr int kBadgeOverPost = 2;
}  // namespace

// The node names given here are the ones Bind searches for, so the two must be changed together.
void WorldMailObject::BuildBadge(Node* root, Vec2 postSize) {
    Node* badge = root->AddChild("Badge");
    // At the post's top right; town drawings stand on their foot.
    badge->SetLocalPosition(Vec3(postSize.x * 0.3f, postSize.y * 0.92f, 0));
    // A starting order that suits a post at depth 0; set_objectDepth moves the panel along with
    // the post afterwards.
    badge->AddComponent<UIPanel>()->SetSortingOrder(kBadgeOverPost);
    auto* plate = badge->AddChild("Sprite_Badge")->AddComponent<UISprite>();
    plate->SetAtlas(UIResources::AtlasOfSprite("gadget_badge_plain"));
    plate->SetSpriteName("gadget_badge_plain");
    plate->SetSize(Vec2(kBadgeSide));
    auto* count = badge->AddChild("Label_MailCount")->AddComponent<UILabel>();
    count->SetDepth(1);
    count->SetFontSize(kCountFontSize);
    count->SetColor(UIBase::GetColorFromString(kCountInk));
    count->SetOverflow(TextOverflow::ResizeFreely);
    count->SetMaxLineCount(1);
    count->SetText("0");
}

UILabel* WorldMailObject::label() const { return _label.Get(); }

// Called by every method that touches the badge, since the depth may be set before Start has run.
// Once _root is set, by a lookup or by the template's fields, the search is skipped; without a
// badge it is tried again on the next call.
void WorldMailObject::Bind() {
    if (_root) return;
    _root = Ref<Node>(node().Find("Badge"));
    if (!_root) return;
    if (Node* count = _root->FindDeep("Label_MailCount", true)) _label = Ref<UILabel>(count->GetComponent<UILabel>());
    if (Node* plate = _root->FindDeep("Sprite_Badge", true)) _sprite = Ref<UISprite>(plate->GetComponent<UISprite>());
}

void WorldMailObject::Start() {
    Bind();
    NetworkControl::AddMessageObserver<Velmor::Mail::MailCountSyncPush>(
        Callback<>(this, &WorldMailObject::OnMailCount));
    // Draws from the push cache straight away, so a count that came in before the observer was
    // added is shown too.
    UpdateMail();
    UpdateInfo();
}

void WorldMailObject::set_objectDepth(int depth) {
    WorldSpriteObject::set_objectDepth(depth);
    Bind();
    if (Node* badge = _root.Get())
        if (auto* panel = badge->GetComponent<UIPanel>()) panel->SetSortingOrder(depth + kBadgeOverPost);
}

void WorldMailObject::OnDestroy() {
    // The observer points at this object, so it has to be removed with the same object and method
    // before the object goes.
    NetworkControl::RemoveMessageObserver<Velmor::Mail::MailCountSyncPush>(
        Callback<>(this, &WorldMailObject::OnMailCount));
    WorldSpriteObject::OnDestroy();
}

void WorldMailObject::OnMailCount() {
    UpdateMail();
    UpdateInfo();
}

void WorldMailObject::UpdateMail() {
    Bind();
    auto push = PushCache::Get<Velmor::Mail::MailCountSyncPush>();
    // Three cases: no push yet reads "0", a new mail reads "NEW" whatever the total, and otherwise
    // the total is shown.
    _badgeText = !push ? "0" : push->isnew() ? "NEW" : std::to_string(push->totalmailcnt());
    UILabel* label = _label.Get();
    if (!label) return;
    label->SetText(_badgeText);
    // Without a count from the server the badge reads 0 in the ink it had.
    if (!push) return;
    label->SetColor(UIBase::GetColorFromString(push->isnew() ? kNewInk : kCountInk));
    label->SetFontSize(push->isnew() ? kNewFontSize : kCountFontSize);
    // The plate is round for a digit or two and grows into a pill for a longer word.
    if (UISprite* plate = _sprite.Get()) {
        // One digit gives 18 + 13 = 31, so the minimum side of 40 applies; "12" gives 44 and "NEW"
        // gives 57.
        const float wide = kBadgePadding + kBadgeGlyphWidth * static_cast<float>(_badgeText.size());
        plate->SetSize(Vec2(std::max(kBadgeSide, wide), kBadgeSide));
    }
}

void WorldMailObject::UpdateInfo() {
    Bind();
    if (Node* badge = _root.Get()) badge->SetActive(!PlayerPlace::Visiting());
}

void WorldMailObject::OnClicked() {
    int town = static_cast<int>(townType());
    // Towns 2 to 18 keep their number and everything else counts as town 1, so both 0 and 25
    // become 1.
    town = town >= 2 && town <= 18 ? town : 1;
    int selected = WorldControl::selectedTown();
    // The mailbox of town 5 does not open while town 4 is selected, nor does any mailbox during a
    // visit. The hook is tested as well, because calling an empty std::function throws.
    if (selected >= town && !PlayerPlace::Visiting() && WorldObjectHooks::openScreen)
        WorldObjectHooks::openScreen("UI_Post");
}

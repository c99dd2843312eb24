/*
 * Measures, sorts, mirrors, tints and animates a town object drawn by the skeletons under its
 * node. CalcurateWorldObject refills two lists, the skeletons and the renderers, and depth, flip,
 * colour, colliders and presentations all work on those lists, so it has to run before them and
 * again when parts change. References in the lists are checked at use, because a part can go away
 * in between. The presentations copy their settings from the object's info, walk the parts in list
 * order and wait for the last one. The event, quad and texture kinds at the end are small
 * variations.
 */
#include "game/world/world_simple_object.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/reflect.h"
#include "engine/core/routine.h"
#include "engine/render/layers.h"
#include "game/core/extension.h"
#include "game/core/sound.h"
#include "game/world/world_effects.h"
#include "game/world/world_input.h"
#include "game/world/world_object_info.h"
#include "game/world/world_sound.h"

using namespace engine;

namespace {
// A sprite name with "000" in it is a whole-area backdrop: it counts as this large.
const Vec2 kBackdropSize(2000, 1000);
constexpr const char* kIdle = "IDLE";
constexpr const char* kFirstPartSound = "sfx_047";

// An empty name and the literal "None" both mean silence.
bool PlaysSound(const std::string& name) { return !name.empty() && name != "None"; }

// Waits `seconds`, at least one frame.
Routine Delay(float seconds) {
    if (seconds <= 0)
        co_await NextFrame();
    else
        co_await Seconds(seconds);
}
}  // namespace

void WorldSimpleObject::Describe(Type<WorldSimpleObject>& type) { type.Base<WorldObject>(); }
MABREL_COMPONENT(WorldSimpleObject)

bool WorldSimpleObject::HasSkin(const SkeletonAnimation* anim, const std::string& skin) {
    // A missing component and one that has no skeleton yet both answer false, so callers can pass
    // the result of Get() without a check of their own.
    Skeleton* skeleton = anim ? anim->GetSkeleton() : nullptr;
    return skeleton && skeleton->Data().FindSkin(skin) != nullptr;
}

bool WorldSimpleObject::HasAnimation(const SkeletonAnimation* anim, const std::string& name) {
    return anim && anim->HasAnimation(name);
}

// ---- measuring ---------------------------------------------------------------------------------

void WorldSimpleObject::CalcurateWorldObject() {
    WorldObject::CalcurateWorldObject();
    // The lists are rebuilt from nothing, so a repeated call holds no part twice. Their order
    // matters: the front renderer carries the object's depth and the front skeleton its reward
    // point.
    _lstAnim.clear();
    _lstAnimRenderer.clear();
    for (auto* anim : node().GetComponentsInChildren<SkeletonAnimation>(true)) _lstAnim.emplace_back(anim);
    for (auto* renderer : node().GetComponentsInChildren<Drawable>(true)) _lstAnimRenderer.emplace_back(renderer);
    // This branch takes the fixed size without measuring and leaves _objectOffset as it is; the
    // other two branches write both.
    if (_spriteName.find("000") != std::string::npos) {
        _objectSize = kBackdropSize;
    } else if (_lstAnim.empty()) {
        _objectSize = Vec2(0);
        _objectOffset = Vec3(0);
    } else {
        // The extents start at 0, so the box always takes in the object's own origin. One part 100
        // wide standing at x = 80 reaches from 30 to 130, yet left stays 0: the width becomes 130
        // and the x offset 65.
        float right = 0, left = 0, top = 0, bottom = 0;
        Vec2 origin(node().Position());
        for (auto& ref : _lstAnim) {
            SkeletonAnimation* anim = ref.Get();
            // Just the size of the bounds is used, centred on the part's node. A part without data
            // counts as a point at its node, a lost part as a point at the origin.
            Vec2 half = anim && anim->HasData() ? anim->GetBounds().Size() * 0.5f : Vec2(0);
            Vec2 d = anim ? Vec2(anim->node().Position()) - origin : Vec2(0);
            right = std::max(right, d.x + half.x);
            left = std::min(left, d.x - half.x);
            top = std::max(top, d.y + half.y);
            bottom = std::min(bottom, d.y - half.y);
        }
        _objectSize = Vec2(right - left, top - bottom);
        _objectOffset = Vec3(left + _objectSize.x / 2, bottom + _objectSize.y / 2, 0);
    }
    if (!_lstAnimRenderer.empty() && _lstAnimRenderer.front()) {
        // Local z is derived from the sorting orders, relative to the first renderer, which lands
        // on 0. With a first order of 10, a renderer at 12 gets z = -2 and one at 9 gets z = 1, so
        // a higher order means a smaller z.
        int root = _lstAnimRenderer.front()->SortingOrder();
        for (auto& ref : _lstAnimRenderer)
            if (Drawable* renderer = ref.Get()) {
                Vec3 p = renderer->node().LocalPosition();
                renderer->node().SetLocalPosition(Vec3(p.x, p.y, static_cast<float>(root - renderer->SortingOrder())));
            }
        for (auto& unit : _lstSubAnim) unit->set_rootDepth(root);
    }
}

Vec3 WorldSimpleObject::objectOffset() const {
    // The stored offset is measured without the angle and turned here on reading, in degrees and
    // counterclockwise. An offset of (65, 0) at 90 degrees comes out as (0, 65), z unchanged.
    if (_objectAngle == 0) return _objectOffset;
    float radians = glm::radians(static_cast<float>(_objectAngle));
    float c = std::cos(radians), s = std::sin(radians);
    return Vec3(_objectOffset.x * c - _objectOffset.y * s, _objectOffset.x * s + _objectOffset.y * c, _objectOffset.z);
}

// ---- depth, flip, touch ---------------------------------------------------------------------------

int WorldSimpleObject::objectDepth() const {
    // The depth has no field of its own: it is read back from the first renderer, and is 0 when
    // that one is absent or gone.
    Drawable* first = _lstAnimRenderer.empty() ? nullptr : _lstAnimRenderer.front().Get();
    return first ? first->SortingOrder() : 0;
}

void WorldSimpleObject::set_objectDepth(int depth) {
    Drawable* first = _lstAnimRenderer.empty() ? nullptr : _lstAnimRenderer.front().Get();
    // Without a first renderer there is no order to measure the shift from, so the sub-animation
    // units and the node's z stay untouched too.
    if (!first) return;
    // One shift for the whole list keeps the distances between the renderers. Orders 10, 12 and 9
    // set to depth 30 give a delta of -20 and become 30, 32 and 29.
    int delta = first->SortingOrder() - depth;
    for (auto& ref : _lstAnimRenderer)
        if (Drawable* renderer = ref.Get()) renderer->SetSortingOrder(renderer->SortingOrder() - delta);
    for (auto& unit : _lstSubAnim) unit->set_depth(depth);
    // The node's z is the negated depth, matching the parts, where a higher order also means a
    // smaller z. The parts' own z values are differences of orders, so the common shift leaves
    // them valid.
    Vec3 p = node().LocalPosition();
    node().SetLocalPosition(Vec3(p.x, p.y, static_cast<float>(-depth)));
}

// The old mirroring is undone first (positions back, scale plain), so that a change from one
// flip to another never leaves the parts mirrored in place.
void WorldSimpleObject::set_objectFlip(WorldObjectFlip flip) {
    if (flip == _objectFlip) return;
    for (auto& ref : _lstAnim) {
        SkeletonAnimation* anim = ref.Get();
        if (!anim) continue;
        Node& n = anim->node();
        Vec3 p = n.LocalPosition();
        // The switch goes by the old flip, still held in _objectFlip. Negating the same axes a
        // second time brings the position back.
        switch (_objectFlip) {
            case WorldObjectFlip::VERTICAL: n.SetLocalPosition(Vec3(p.x, -p.y, p.z)); break;
            case WorldObjectFlip::HORIZON: n.SetLocalPosition(Vec3(-p.x, p.y, p.z)); break;
            case WorldObjectFlip::BOTH: n.SetLocalPosition(-p); break;
            default: break;
        }
        // The scale is set to one outright, not multiplied back, so a part's scale can carry
        // nothing but the mirroring.
        n.SetLocalScale(Vec3(1));
    }
    // Stored after the loop, which needs the old value to know what to undo.
    _objectFlip = flip;
    SetFlip(flip);
}

// Expects parts that are not mirrored yet and does not record the flip. HORIZON moves a part from
// x = 30 to -30 and sets its x scale to -1; a second call in a row would bring x back to 30 but
// keep the scale at -1. Changes therefore go through set_objectFlip, which undoes the old flip
// first.
void WorldSimpleObject::SetFlip(WorldObjectFlip flip) {
    for (auto& ref : _lstAnim) {
        SkeletonAnimation* anim = ref.Get();
        if (!anim) continue;
        Node& n = anim->node();
        Vec3 p = n.LocalPosition();
        Vec3 s = n.LocalScale();
        switch (flip) {
            case WorldObjectFlip::VERTICAL:
                n.SetLocalPosition(Vec3(p.x, -p.y, p.z));
                n.SetLocalScale(Vec3(s.x, -1, s.z));
                break;
            case WorldObjectFlip::HORIZON:
                n.SetLocalPosition(Vec3(-p.x, p.y, p.z));
                n.SetLocalScale(Vec3(-1, s.y, s.z));
                break;
            case WorldObjectFlip::BOTH:
                n.SetLocalPosition(-p);
                n.SetLocalScale(Vec3(-1, -1, 0));
                break;
            default: n.SetLocalScale(Vec3(1)); break;
        }
    }
}

void WorldSimpleObject::InitLayer(bool isChangable) {
    // The first call settles the matter, even one with isChangable false: the flag is set before
    // that test, so a later call with true adds no colliders.
    if (_isLayerInit) return;
    _isLayerInit = true;
    if (!isChangable) return;
    int layer = Layers::NameToLayer("WorldObject");
    for (auto& ref : _lstAnim) {
        SkeletonAnimation* anim = ref.Get();
        if (!anim) continue;
        // A part without data gets a default box. A collider that is already there is reused and
        // set up again, so a part does not end up with two.
        Bounds bounds = anim->HasData() ? anim->GetBounds() : Bounds{};
        auto* collider = anim->node().GetComponent<WorldObjectCollider>();
        if (!collider) collider = anim->node().AddComponent<WorldObjectCollider>();
        collider->Init(this, bounds.Size(), bounds.Center(), layer, E_COLLIDER_DEPTH_OBJECT);
    }
}

// ---- colour, reward, skins --------------------------------------------------------------------

void WorldSimpleObject::SetColor(Node* target, float alpha) {
    (void)target;
    // Alpha alone changes here; red, green and blue stay as the last SetVertexColor left them. The
    // node passed in plays no part.
    _color.a = alpha;
    SetVertexColor(_color);
}

void WorldSimpleObject::SetVertexColor(Color color) {
    _color = color;
    ApplyVertexColor(color);
}

void WorldSimpleObject::ApplyVertexColor(Color color) {
    // With no renderers nothing is painted, though SetVertexColor has already stored the colour in
    // _color.
    if (_lstAnimRenderer.empty()) return;
    for (auto& ref : _lstAnim)
        if (SkeletonAnimation* anim = ref.Get()) anim->SetMaterialColor("_Color", color);
}

void WorldSimpleObject::OnDisable() {
    WorldObject::OnDisable();
    // Paints the parts white through ApplyVertexColor rather than SetVertexColor, so _color still
    // holds the last tint and a later SetColor builds on it.
    ApplyVertexColor(Color(1, 1, 1, 1));
}

void WorldSimpleObject::OnDestroy() {
    WorldObject::OnDestroy();
    // Empty lists turn later calls into no-ops: objectDepth answers 0, set_objectDepth returns
    // early and the loops over parts run zero times.
    _lstAnim.clear();
    _lstAnimRenderer.clear();
}

Vec3 WorldSimpleObject::GetRewardPos() const {
    // The first part alone decides the point. When it is missing, the object's own position is
    // returned without the configured extra offset.
    SkeletonAnimation* first = _lstAnim.empty() ? nullptr : _lstAnim.front().Get();
    if (!first) return node().Position();
    // Half the height is scaled by the part's world scale: a height of 80 lifts the point by 20 at
    // a scale of 0.5 and lowers it by 20 at -0.5. No data means no lift.
    float height = first->HasData() ? first->GetBounds().Size().y : 0;
    // The world y scale keeps its sign: a part mirrored upside down has its drawing below it.
    return first->node().Position() + Vec3(0, first->node().LossyScale().y * height * 0.5f, 0) +
           TownOffset(WorldModifyData::GetSpecialRewardAddPosition(_objectId));
}

void WorldSimpleObject::set_spriteName(const std::string& name) {
    _spriteName = name;
    node().SetName(name);
    // The name picks a skin just for an object with a single skeleton. With several parts, or
    // none, it changes the names and the measuring, where "000" selects the backdrop size.
    if (_lstAnim.size() == 1) {
        SkeletonAnimation* anim = _lstAnim.front().Get();
        // For an unknown skin the method ends here: the sprite name and node name are already the
        // new ones, while skin, size and offset remain the old ones.
        if (!HasSkin(anim, name)) return;
        anim->SetSkin(name);
        // A step of zero time brings the skeleton up to date with the new skin before
        // CalcurateWorldObject reads its bounds.
        anim->UpdateBy(0);
    }
    CalcurateWorldObject();
}

void WorldSimpleObject::SetAutoObject() {
    auto anims = node().GetComponentsInChildren<SkeletonAnimation>(true);
    if (anims.empty()) return;
    std::vector<std::string> parts;
    const std::string& name = node().Name();
    // Cuts the name at underscores and keeps empty pieces: "deco_7_2b" gives "deco", "7" and "2b".
    // The last piece has no underscore after it and ends the loop.
    for (size_t start = 0;;) {
        size_t end = name.find('_', start);
        parts.push_back(name.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    std::string t = parts.size() >= 3 ? parts[2] : std::string();
    // With fewer than three pieces, or a third piece of a single character, the whole name is the
    // skin of every skeleton, and the object is not measured again.
    if (parts.size() < 3 || t.size() == 1) {
        for (auto* anim : anims) anim->skinName = name;
        return;
    }
    // The letters are tried in the order a to d, not in the order they stand in the piece: "2ca"
    // yields "a". A piece with none of them yields "x".
    std::string letter = "x";
    for (const char* l : {"a", "b", "c", "d"})
        if (t.find(l) != std::string::npos) {
            letter = l;
            break;
        }
    // The skins are numbered by the skeleton's place in the list; the number in the name itself is
    // not used. For "deco_7_2b" the first skeleton asks for "deco_7_1b" and falls back to
    // "deco_7_1", the second asks for "deco_7_2b" and falls back to "deco_7_2".
    int i = 1;
    for (auto* anim : anims) {
        std::string lettered = fmt::format("{0}_{1}_{2}{3}", parts[0], parts[1], i, letter);
        anim->skinName = HasSkin(anim, lettered) ? lettered : fmt::format("{0}_{1}_{2}", parts[0], parts[1], i);
        ++i;
    }
    CalcurateWorldObject();
}

// ---- presentations ------------------------------------------------------------------------------

Routine WorldSimpleObject::ShowBuildAnim(std::shared_ptr<WorldObjectInfo> info) {
    if (!info) co_return;
    // The values fill Presentation by position, so their order must match its fields. Delay, scale
    // and interval are all floats: two of them swapped would still compile.
    co_await PresentBuild({info->buildAnimationName, info->strBuildSound(), info->buildEffectType(),
                           info->buildEffectDelay(), info->buildEffectScale(), info->buildEffectInterval,
                           info->buildEffectOffset(), info->isBuildRespectively()});
}

Routine WorldSimpleObject::ShowChangeAnim(std::shared_ptr<WorldObjectInfo> info) {
    if (!info) co_return;
    // A change is presented like a new building: PresentBuild hides the parts and brings them back
    // one by one.
    co_await PresentBuild({info->changeAnimationName, info->strChangeSound(), info->changeEffectType(),
                           info->changeEffectDelay(), info->changeEffectScale(), info->changeEffectInterval,
                           info->changeEffectOffset(), info->isChangeRespectively()});
}

Routine WorldSimpleObject::ShowDestroyAnim(std::shared_ptr<WorldObjectInfo> info) {
    if (!info) co_return;
    co_await PresentDestroy({info->destroyAnimationName, info->strDestroySound(), info->destroyEffectType(),
                             info->destroyEffectDelay(), info->destroyEffectScale(), info->destroyEffectInterval,
                             info->destroyEffectOffset(), info->isDestroyRespectively()});
}

// The parts appear one after the other, each with the sound, the first with its own and the
// effect (every part's when asked), and the presentation ends with the last part's clip.
Routine WorldSimpleObject::PresentBuild(Presentation p) {
    // Works on a copy, because the routine is suspended between parts and CalcurateWorldObject may
    // refill _lstAnim in the meantime, which would upset the index and the test for the last part.
    std::vector<Ref<SkeletonAnimation>> parts = _lstAnim;
    for (auto& ref : parts)
        if (ref) ref->rendererEnabled = false;
    for (size_t i = 0; i < parts.size(); ++i) {
        SkeletonAnimation* anim = parts[i].Get();
        if (!anim) continue;
        anim->rendererEnabled = true;
        if (PlaysSound(p.sound)) Sound::Play(p.sound);
        // This extra sound belongs to the first part alone and comes after the effect's delay,
        // even when the presentation has no effect or no sound of its own.
        if (i == 0) Extension::DelayInvoke(Delay(p.delay), [] { Sound::Play(kFirstPartSound); });
        if (p.effect != WorldBuildEffectType::NONE && (p.respectively || i == 0)) {
            // The callback runs later, when the part may be gone, so it holds a reference it can
            // test and its own copy of the settings.
            Ref<Node> parent(&anim->node());
            Extension::DelayInvoke(Delay(p.delay), [parent, p] {
                if (parent) ShowAnimEffect(parent.Get(), p.effect, p.offset, p.scale, nullptr);
            });
        }
        // Earlier parts run on their own while this routine waits just for the interval; the last
        // clip is awaited. Three parts with clips of 1 s and an interval of 0.2 s start at 0, 0.2
        // and 0.4 s and end at 1.4 s. With an interval of 0 there is no wait between the starts.
        if (i + 1 == parts.size()) {
            co_await ShowBuildAnim(parts[i], p.animation);
        } else {
            StartRoutine(ShowBuildAnim(parts[i], p.animation));
            if (p.interval > 0) co_await Seconds(p.interval);
        }
    }
}

// Runs the parts as PresentBuild does, but hides none beforehand and adds no extra first sound. It
// shares _destroyPresentationsEnded with the per-part routines, which may still be running when
// the last part is done.
Routine WorldSimpleObject::PresentDestroy(Presentation p) {
    std::vector<Ref<SkeletonAnimation>> parts = _lstAnim;
    for (size_t i = 0; i < parts.size(); ++i) {
        SkeletonAnimation* anim = parts[i].Get();
        if (!anim) continue;
        if (PlaysSound(p.sound)) Sound::Play(p.sound);
        if (p.effect != WorldBuildEffectType::NONE && (p.respectively || i == 0)) {
            Ref<Node> parent(&anim->node());
            Extension::DelayInvoke(Delay(p.delay), [parent, p] {
                if (parent) ShowAnimEffect(parent.Get(), p.effect, p.offset, p.scale, nullptr);
            });
        }
        if (i + 1 == parts.size()) {
            co_await ShowDestroyAnim(parts[i], p.animation);
        } else {
            StartRoutine(ShowDestroyAnim(parts[i], p.animation));
            if (p.interval > 0) co_await Seconds(p.interval);
        }
    }
    // Parts whose clips end in this same frame, after the last one, see the presentation over
    // and stay awake.
    ++_destroyPresentationsEnded;
    for (auto& ref : parts)
        if (ref) ref->animationEnabled = true;
}

// The reference and the name are taken by value, since the routine goes on after the call that
// started it has returned. Without the named clip it ends at once, so a last part lacking it adds
// no waiting time.
Routine WorldSimpleObject::ShowBuildAnim(Ref<SkeletonAnimation> anim, std::string name) {
    if (!anim || !HasAnimation(anim.Get(), name)) co_return;
    // The old state is dropped and the new clip applied with a step of zero time, so the part,
    // whose renderer was switched on just before, starts from the clip's first pose.
    anim->ClearState();
    anim->SetAnimation(0, name, false);
    anim->UpdateBy(0);
    co_await Seconds(anim->AnimationDuration(name));
    // The reference is tested again because the part can be destroyed during the wait.
    if (anim && HasAnimation(anim.Get(), kIdle)) anim->SetAnimation(0, kIdle, true);
}

Routine WorldSimpleObject::ShowDestroyAnim(Ref<SkeletonAnimation> anim, std::string name) {
    if (!anim || !HasAnimation(anim.Get(), name)) co_return;
    // The count at the start tells whether the presentation ended meanwhile. Two clips of 1 s, 0.5
    // s apart: the first ends at 1 s, finds the count unchanged and freezes until 1.5 s. If the
    // first lasts 2 s, the count has already risen at 1.5 s and the part stays awake.
    const int endedBefore = _destroyPresentationsEnded;
    anim->SetAnimation(0, name, false);
    co_await Seconds(anim->AnimationDuration(name));
    if (!anim) co_return;
    if (HasAnimation(anim.Get(), kIdle))
        anim->SetAnimation(0, kIdle, true);
    else
        anim->ClearState();
    // Frozen in that pose until the presentation's end wakes every part again; a part that
    // ends after that end stays awake.
    if (_destroyPresentationsEnded == endedBefore) anim->animationEnabled = false;
}

// ---- event, quad and texture kinds -------------------------------------------------------------

void WorldEventObject::Describe(Type<WorldEventObject>& type) { type.Base<WorldSimpleObject>(); }
MABREL_COMPONENT(WorldEventObject)

void WorldEventObject::OnClicked() { Log::Debug("WorldEventObject OnClicked!!!"); }

// The renderers come from the object's template and go with every copy of it.
void WorldQuadObject::Describe(Type<WorldQuadObject>& type) {
    type.Base<WorldObject>().Field("_lstRenderer", &WorldQuadObject::_lstRenderer);
}
MABREL_COMPONENT(WorldQuadObject)

void WorldQuadObject::set_objectDepth(int depth) {
    // The depth is kept in a field here, not read back from a renderer. All renderers get the same
    // order, and the node's z is left alone, unlike in the texture kind.
    _objectDepth = depth;
    for (auto& ref : _lstRenderer)
        if (Drawable* renderer = ref.Get()) renderer->SetSortingOrder(depth);
}

void WorldTextureObject::Describe(Type<WorldTextureObject>& type) { type.Base<WorldObject>(); }
MABREL_COMPONENT(WorldTextureObject)

void WorldTextureObject::Awake() {
    // The renderers are collected once, at Awake; one added later is not moved by set_objectDepth.
    _lstRenderer.clear();
    for (auto* renderer : node().GetComponentsInChildren<Drawable>(true)) _lstRenderer.emplace_back(renderer);
}

int WorldTextureObject::objectDepth() const {
    Drawable* first = _lstRenderer.empty() ? nullptr : _lstRenderer.front().Get();
    return first ? first->SortingOrder() : 0;
}

void WorldTextureObject::set_objectDepth(int depth) {
    Drawable* first = _lstRenderer.empty() ? nullptr : _lstRenderer.front().Get();
    if (!first) return;
    // The delta runs from old to new and is added, the reverse of WorldSimpleObject's sign. Orders
    // 5 and 8 set to depth 20 get +15 and become 20 and 23.
    int delta = depth - first->SortingOrder();
    for (auto& ref : _lstRenderer)
        if (Drawable* renderer = ref.Get()) renderer->SetSortingOrder(renderer->SortingOrder() + delta);
    Vec3 p = node().LocalPosition();
    node().SetLocalPosition(Vec3(p.x, p.y, static_cast<float>(-depth)));
}

/*
 * Runs the town's season portal and two helpers for world visuals. While enabled, the portal takes
 * its glow from the ShowNewWorld list, and a tap passes a check and a confirm popup before
 * WorldSeasonControl changes the world. The effect sprite copies the look of a base sprite and
 * hangs itself under it: SetAtlas measures the size that set_anchor works from, and set_scale has
 * to come after both because they reset the sprite's scale. The animation unit gathers its sprites
 * once, sorted, and later shifts their orders by differences, so the gaps between them stay the
 * same.
 */
#include "game/world/world_effects.h"

#include <algorithm>

#include "content/World.pb.h"
#include "engine/anim/frame_clip.h"
#include "engine/core/node.h"
#include "engine/core/reflect.h"
#include "engine/render/layers.h"
#include "engine/render/sprite_renderer.h"
#include "game/app/network_control.h"
#include "game/core/player_place.h"
#include "game/ui/message_popup_manager.h"
#include "game/ui/tool_presence.h"
#include "game/ui/ui_manager.h"
#include "game/ui/yu_utils.h"
#include "game/world/world_assets.h"
#include "game/world/world_control.h"
#include "game/world/world_input.h"
#include "game/world/world_seasons.h"
#include "game/world/world_visit_info.h"

using namespace engine;

// ---- the season portal --------------------------------------------------------------------------

void WorldSeasonObject::Describe(Type<WorldSeasonObject>& type) { type.Base<WorldSpriteObject>(); }
MABREL_COMPONENT(WorldSeasonObject)

std::unique_ptr<Node> WorldSeasonObject::BuildTemplate() {
    // Without the portal sprite in the atlas there is no template, so callers have to accept null.
    if (!WorldAssets::HasSprite("world_portal")) return nullptr;
    auto root = std::make_unique<Node>("WorldSeasonPortal");
    Node* body = root->AddChild("Sprite");
    auto* sprite = body->AddComponent<SpriteRenderer>();
    sprite->SetFrame(WorldAssets::Atlas(), "world_portal");
    Node* effect = root->AddChild("Effect");
    effect->SetLocalPosition(Vec2(0, 100));
    auto* glow = effect->AddComponent<SpriteRenderer>();
    glow->SetFrame(WorldAssets::Atlas(), "world_portal_glow");
    glow->SetSortingOrder(1);
    effect->SetActive(false);
    root->AddComponent<WorldSeasonObject>();
    return root;
}

void WorldSeasonObject::InitLayer(bool isChangable) {
    // A repeated call must leave here, or the sprite would get a second collider. Nothing in this
    // method sets the flag itself.
    if (_isLayerInit) return;
    WorldSpriteObject::InitLayer(isChangable);
    if (SpriteRenderer* main = mainSprite())
        main->node().AddComponent<WorldObjectCollider>()->Init(this, kTouchSize, Vec2(0, kTouchSize.y / 2 - 12),
                                                               Layers::NameToLayer("WorldObject"));
}

void WorldSeasonObject::OnEnable() {
    WorldSpriteObject::OnEnable();
    // A notice may have come while the portal was disabled and not listening, so the glow starts
    // from the cached message and then follows the list.
    UpdateEffect(NetworkControl::IsCachedMessage<Velmor::World::NewWorldNotiPush>());
    Callback<bool> listener(this, &WorldSeasonObject::UpdateEffect);
    // Removing first keeps a single entry in the list even if OnEnable runs twice with no
    // OnDisable between.
    ShowNewWorld.Remove(listener);
    ShowNewWorld.Add(listener);
}

void WorldSeasonObject::OnDisable() {
    WorldSpriteObject::OnDisable();
    // This is a newly built callback, so the removal relies on callbacks comparing equal by object
    // and method.
    ShowNewWorld.Remove(Callback<bool>(this, &WorldSeasonObject::UpdateEffect));
}

void WorldSeasonObject::UpdateEffect(bool showEffect) {
    // Looked up on first use and kept; while the child is missing the call does nothing and the
    // next one searches again.
    if (!ObjEffect) ObjEffect = node().FindDeep("Effect");
    if (Node* effect = ObjEffect.Get()) effect->SetActive(showEffect);
}

void WorldSeasonObject::OnClicked() {
    if (ToolPresence::Has(ToolEditor::Town)) return;
    // TargetSeason turns 1 into 2 and any other value into 1. The target is fixed at the tap,
    // while the visit is looked up only when the popup is confirmed.
    int target = TargetSeason(WorldControl::worldType());
    WorldSeasonControl& seasons = WorldSeasonControl::instance();
    if (!seasons.CheckChangeWorld(target)) return;
    // The confirm action runs later, when the portal may be gone; the Ref lets it skip the glow
    // then.
    Ref<WorldSeasonObject> self(this);
    MessagePopupManager::instance()->PushMessage(
        YUUtils::GetText("TEXT_WORLD_MOVE_POP_" + std::to_string(target)),
        UIAction(this,
                 [self, target] {
                     if (self) self->UpdateEffect(true);
                     const WorldVisitInfo& visit = WorldVisitInfo::instance();
                     if (PlayerPlace::Visiting()) {
                         // The load has put up the visit bar of the new season already: only
                         // its town buttons follow.
                         WorldSeasonControl::instance().ChangeWorld(target, visit.targetUserKey, false, [](bool) {
                             if (updateNavigation) updateNavigation();
                         });
                     } else {
                         WorldSeasonControl::instance().ChangeWorld(target, "", false, nullptr);
                         if (UIManager::Exists()) UIManager::instance()->UpdateMoveTownIcon(false);
                     }
                 }),
        UIAction(), YUUtils::GetText("cm_bt_cancel"), YUUtils::GetText("cm_bt_ok"), false, E_MSG_POPUP_STATE_OKCANCEL);
}

// ---- the anchored effect ------------------------------------------------------------------------

void WorldAnimEffect::Describe(Type<WorldAnimEffect>& type) {
    type.Method("OnAnimationEvent", &WorldAnimEffect::OnAnimationEvent);
}
MABREL_COMPONENT(WorldAnimEffect)

void WorldAnimEffect::Awake() {
    // Any of these may stay empty when the template lacks the part. The other methods test each
    // one before use, so calls made before Awake have no visible effect.
    _sprite = node().GetComponentInChildren<SpriteRenderer>(true);
    _anim = node().GetComponentInChildren<SpriteAnimator>(true);
    _animWhiten = node().FindDeep("Whiten");
    _goAnchor = node().FindDeep("Anchor");
    _goScale = node().FindDeep("Scale");
}

void WorldAnimEffect::OnDestroy() {
    _sprite.Reset();
    _anim.Reset();
    _animWhiten.Reset();
    _goAnchor.Reset();
    _goScale.Reset();
}

// The sprite gets the inverse of its parent's scale: at s = 2 the offsets double while the sprite
// is drawn at 2 * 0.5 = 1. At s = 0 the inverse is skipped to avoid dividing by zero.
void WorldAnimEffect::set_scale(float s) {
    _scale = s;
    if (Node* scale = _goScale.Get()) scale->SetLocalScale(Vec3(s, s, 0));
    if (SpriteRenderer* sprite = _sprite.Get(); sprite && s != 0) sprite->node().SetLocalScale(Vec3(1 / s, 1 / s, 0));
}

// Assumes a sprite drawn around its centre. For a 100 by 60 sprite, LowerLeft gives (50, 30): the
// centre moves up and right until the lower left corner is at the origin.
Vec2 WorldAnimEffect::AnchorOffset(Anchor anchor, Vec2 size) {
    float w = size.x / 2, h = size.y / 2;
    switch (anchor) {
        case LowerLeft: return {w, h};
        case LowerCenter: return {0, h};
        case LowerRight: return {-w, h};
        case MiddleLeft: return {w, 0};
        case MiddleCenter: return {0, 0};
        case MiddleRight: return {-w, 0};
        case UpperLeft: return {w, -h};
        case UpperCenter: return {0, -h};
        case UpperRight: return {-w, -h};
    }
    return {0, 0};
}

// Works from the size SetAtlas stored; before that the size is zero and every anchor lands on the
// origin.
void WorldAnimEffect::set_anchor(Anchor anchor) {
    _anchorType = anchor;
    SpriteRenderer* sprite = _sprite.Get();
    if (!sprite) return;
    sprite->node().SetLocalPosition(AnchorOffset(anchor, _size));
    sprite->node().SetLocalScale(Vec3(1, 1, 1));
    sprite->node().SetLocalRotation(0);
}

void WorldAnimEffect::SetAtlas(SpriteRenderer* baseSprite, Anchor anchor) {
    SpriteRenderer* sprite = _sprite.Get();
    if (!baseSprite || !sprite) return;
    sprite->SetFrame(baseSprite->GetAtlas(), baseSprite->FrameName());
    sprite->SetTint(baseSprite->Tint());
    sprite->SetSortingOrder(baseSprite->SortingOrder());
    // Measured only after SetFrame, since the size depends on the frame, and before set_anchor,
    // which reads it.
    _size = sprite->LocalSize();
    set_anchor(anchor);
    node().SetParent(&baseSprite->node(), false);
    // Clears what the node carried over from its former parent, so that its origin falls on the
    // base sprite's origin.
    node().SetLocalPosition(Vec3(0));
    node().SetLocalScale(Vec3(1, 1, 1));
    node().SetLocalRotation(0);
    if (Node* a = _goAnchor.Get()) {
        a->SetLocalPosition(Vec3(0));
        a->SetLocalScale(Vec3(1, 1, 1));
        a->SetLocalRotation(0);
    }
}

void WorldAnimEffect::PlayAnimation(const std::string& clipName, std::function<void()> next) {
    SpriteAnimator* anim = _anim.Get();
    if (!anim) {
        // With no animator the follow-up runs at once, inside this call, so a chain of steps does
        // not stall.
        if (next) next();
        return;
    }
    // Set before Play, so that even a clip that ends at once reports to this handler and not to
    // the one of an earlier call.
    anim->SetCompletionHandler(Callback<const std::string&>(this, [next](const std::string&) {
        if (next) next();
    }));
    anim->Play(clipName);
}

void WorldAnimEffect::OnAnimationEvent() {
    // The action is taken out and the member cleared before the call, so each action runs once and
    // may itself set the next one through SetAnimationEvent without losing it.
    if (auto action = std::move(_onEventAction)) {
        _onEventAction = nullptr;
        action();
    }
}

// ---- the sprite group of an animation -------------------------------------------------------------

WorldAnimationUnit::WorldAnimationUnit(SpriteAnimator* animation) : _animation(animation) {
    if (!animation) return;
    std::vector<SpriteRenderer*> sprites = animation->GetNode()->GetComponentsInChildren<SpriteRenderer>();
    // Indices are sorted instead of pointers because std::sort is not stable and needs the
    // position as a tie-break: orders 5, 2, 5 give 1, 0, 2.
    std::vector<size_t> order(sprites.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    // By sorting order; equal orders keep the tree's order.
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        int oa = sprites[a]->SortingOrder(), ob = sprites[b]->SortingOrder();
        return oa != ob ? oa < ob : a < b;
    });
    for (size_t i : order) lstSubSprite.emplace_back(sprites[i]);
}

// Moves the node in z and leaves the sprites' orders alone: with r = 10 and a lowest order of 4, z
// becomes 6. It also changes the base from which the next set_depth counts.
void WorldAnimationUnit::set_rootDepth(int r) {
    _rootDepth = r;
    if (lstSubSprite.empty() || !_animation || !lstSubSprite.front()) return;
    Node* node = _animation->GetNode();
    Vec3 p = node->LocalPosition();
    node->SetLocalPosition(Vec3(p.x, p.y, static_cast<float>(r - lstSubSprite.front()->SortingOrder())));
}

void WorldAnimationUnit::set_depth(int d) {
    _depth = d;
    if (lstSubSprite.empty()) return;
    for (auto& sprite : lstSubSprite)
        if (sprite) sprite->SetSortingOrder(sprite->SortingOrder() + d - _rootDepth);
    // The new base for the next shift. Going from 10 to 15 adds 5 to each order, and a second call
    // with 15 adds 0; without this line it would add 5 again.
    _rootDepth = d;
}

bool WorldAnimationUnit::hasSprite(const SpriteRenderer* sprite) const {
    return !lstSubSprite.empty() &&
           std::any_of(lstSubSprite.begin(), lstSubSprite.end(), [&](const auto& s) { return s.Get() == sprite; });
}

// The animation's own clip (the one its template plays), so that a stopped unit starts again.
void WorldAnimationUnit::Play() {
    SpriteAnimator* anim = _animation.Get();
    if (!anim) return;
    // The clip name set on the animator wins; the current clip is the fallback, and with neither
    // nothing plays.
    if (!anim->clipName.empty())
        anim->Play(anim->clipName);
    else if (const FrameClip* clip = anim->CurrentClip())
        anim->Play(clip->name);
}

void WorldAnimationUnit::Stop() {
    if (SpriteAnimator* anim = _animation.Get()) anim->Stop();
}

// Only lets go of the references; the nodes stay in the scene. Later depth calls just record their
// numbers.
void WorldAnimationUnit::Clear() {
    _animation.Reset();
    lstSubSprite.clear();
}

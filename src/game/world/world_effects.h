#pragma once
// The season portal of the town, and two small parts of world visuals: an effect sprite
// anchored to a base sprite, and the sprite group of an animation.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/frame_clip.h"
#include "engine/core/callback.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/sprite_renderer.h"
#include "game/world/world_object.h"

// The portal to the other season: its "Effect" glows while a new-world notice waits; a tap
// asks whether to move to the other season (the visited player's, during a visit).
class WorldSeasonObject : public WorldSpriteObject {
public:
    static void Describe(engine::Type<WorldSeasonObject>& type);
    // Raised by the lobby's menu with whether a new-world notice waits; every enabled portal listens.
    static inline engine::CallbackList<bool> ShowNewWorld;
    // The lobby rebuilds its town buttons (UIMainNavigation.UpdateNavigation), after a move to
    // the other season during a visit.
    static inline std::function<void()> updateNavigation;
    static std::unique_ptr<engine::Node> BuildTemplate();

    void InitLayer(bool isChangable) override;
    bool isSimpleObject() const override { return false; }
    void OnEnable() override;
    void OnDisable() override;
    void OnClicked() override;
    void UpdateEffect(bool showEffect);
    // The season a tap moves to: the other one.
    static int TargetSeason(int loaded) { return loaded == 1 ? 2 : 1; }

    static constexpr engine::Vec2 kTouchSize{166, 210};

private:
    engine::Ref<engine::Node> ObjEffect;
};

// An effect sprite laid over a base sprite at one of its anchors; the "Scale" child grows the
// offsets while the sprite keeps its size.
class WorldAnimEffect : public engine::Component {
public:
    enum Anchor {
        LowerLeft,
        LowerCenter,
        LowerRight,
        MiddleLeft,
        MiddleCenter,
        MiddleRight,
        UpperLeft,
        UpperCenter,
        UpperRight
    };
    static void Describe(engine::Type<WorldAnimEffect>& type);

    void Awake() override;
    void OnDestroy() override;
    float scale() const { return _scale; }
    void set_scale(float s);
    void SetAtlas(engine::SpriteRenderer* baseSprite, Anchor anchor);
    void PlayAnimation(const std::string& clipName, std::function<void()> next);
    void SetAnimationEvent(std::function<void()> onEventAction) { _onEventAction = std::move(onEventAction); }
    void OnAnimationEvent();
    void set_anchor(Anchor anchor);
    // Where the sprite sits so that its anchor point lies at the origin.
    static engine::Vec2 AnchorOffset(Anchor anchor, engine::Vec2 size);

private:
    engine::Ref<engine::SpriteRenderer> _sprite;
    engine::Ref<engine::SpriteAnimator> _anim;
    engine::Ref<engine::Node> _animWhiten;
    engine::Ref<engine::Node> _goAnchor;
    engine::Ref<engine::Node> _goScale;
    engine::Vec2 _size{0, 0};
    Anchor _anchorType = MiddleCenter;
    std::function<void()> _onEventAction;
    float _scale = 1;
};

// The sprites of an animation, ordered by sorting order, moved together in depth.
class WorldAnimationUnit {
public:
    explicit WorldAnimationUnit(engine::SpriteAnimator* animation);
    engine::SpriteAnimator* animation() const { return _animation.Get(); }
    std::vector<engine::Ref<engine::SpriteRenderer>> lstSubSprite;

    int rootDepth() const { return _rootDepth; }
    void set_rootDepth(int r);
    int depth() const { return _depth; }
    void set_depth(int d);
    bool hasSprite(const engine::SpriteRenderer* sprite) const;
    void Play();
    void Stop();
    void Clear();

private:
    engine::Ref<engine::SpriteAnimator> _animation;
    int _rootDepth = 0;
    int _depth = 0;
};

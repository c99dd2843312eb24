#pragma once
// The town visuals drawn by skeletons and meshes.
//
// WorldSimpleObject is the skeleton kind: one or more skeleton instances under the object
// (a building's parts), measured from their bounds, mirrored by their node scale, drawn at
// the depth of its first renderer with the others keeping their distances, and presented
// part after part when it is built, changed or taken down. The factory makes one from a
// rig when a building has no template of its own (the town theme's default rig when the
// building has no rig either). WorldEventObject is a skeleton object that counts as not
// simple and only logs a tap. WorldQuadObject draws its renderers at one order;
// WorldTextureObject keeps their relative orders.

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/skeleton.h"
#include "engine/render/drawable.h"
#include "game/world/world_object.h"

class WorldSimpleObject : public WorldObject {
public:
    static void Describe(engine::Type<WorldSimpleObject>& type);

    // Every renderer under the object, in scene order (the first carries the depth).
    const std::vector<engine::Ref<engine::Drawable>>& renders() const { return _lstAnimRenderer; }
    const std::vector<engine::Ref<engine::SkeletonAnimation>>& skeletons() const { return _lstAnim; }
    static bool HasSkin(const engine::SkeletonAnimation* anim, const std::string& skin);
    static bool HasAnimation(const engine::SkeletonAnimation* anim, const std::string& name);
    void SetVertexColor(engine::Color color);

    engine::Vec3 objectOffset() const override;
    int objectDepth() const override;
    void set_objectDepth(int depth) override;
    void set_objectFlip(WorldObjectFlip flip) override;
    void set_spriteName(const std::string& name) override;
    void InitLayer(bool isChangable) override;
    void SetFlip(WorldObjectFlip flip) override;
    bool isSimpleObject() const override { return true; }
    void SetColor(engine::Node* node, float alpha) override;
    engine::Routine ShowBuildAnim(std::shared_ptr<WorldObjectInfo> info) override;
    engine::Routine ShowChangeAnim(std::shared_ptr<WorldObjectInfo> info) override;
    engine::Routine ShowDestroyAnim(std::shared_ptr<WorldObjectInfo> info) override;
    void CalcurateWorldObject() override;
    engine::Vec3 GetRewardPos() const override;
    // Gives each skeleton its start skin from the object's name ("<a>_<b>_<i><letter>").
    void SetAutoObject() override;

    void Awake() override { CalcurateWorldObject(); }
    void OnDisable() override;
    void OnDestroy() override;

    // The per-part routines of the presentations.
    engine::Routine ShowBuildAnim(engine::Ref<engine::SkeletonAnimation> anim, std::string name);
    engine::Routine ShowDestroyAnim(engine::Ref<engine::SkeletonAnimation> anim, std::string name);

private:
    struct Presentation {
        std::string animation, sound;
        WorldBuildEffectType effect = WorldBuildEffectType::NONE;
        float delay = 0, scale = 1, interval = 0;
        engine::Vec2 offset{0};
        bool respectively = false;
    };
    engine::Routine PresentBuild(Presentation p);
    engine::Routine PresentDestroy(Presentation p);
    void ApplyVertexColor(engine::Color color);

    std::vector<engine::Ref<engine::SkeletonAnimation>> _lstAnim;
    int _destroyPresentationsEnded = 0;  // counts the ends of destroy presentations
    std::vector<engine::Ref<engine::Drawable>> _lstAnimRenderer;
    engine::Color _color{1, 1, 1, 1};
};

// A skeleton object that is never simple; a tap only reaches the log.
class WorldEventObject : public WorldSimpleObject {
public:
    static void Describe(engine::Type<WorldEventObject>& type);
    bool isSimpleObject() const override { return false; }
    void OnClicked() override;
};

// Plain meshes drawn at one sorting order; the template lists its renderers.
class WorldQuadObject : public WorldObject {
public:
    static void Describe(engine::Type<WorldQuadObject>& type);
    std::vector<engine::Ref<engine::Drawable>>& renderers() { return _lstRenderer; }
    void set_objectDepth(int depth) override;
    void OnDestroy() override { _lstRenderer.clear(); }

private:
    std::vector<engine::Ref<engine::Drawable>> _lstRenderer;
};

// Textured meshes that keep their relative sorting orders.
class WorldTextureObject : public WorldObject {
public:
    static void Describe(engine::Type<WorldTextureObject>& type);
    const std::vector<engine::Ref<engine::Drawable>>& renderers() const { return _lstRenderer; }
    int objectDepth() const override;
    void set_objectDepth(int depth) override;
    void Awake() override;
    void OnDestroy() override {
        WorldObject::OnDestroy();
        _lstRenderer.clear();
    }

private:
    std::vector<engine::Ref<engine::Drawable>> _lstRenderer;
};

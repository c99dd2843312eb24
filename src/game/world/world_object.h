#pragma once
// The visual of a placed object: the scene object whose root carries a WorldObject. The
// record (WorldObjectInfo) pushes its placement into it (id, town, type, depth, flip, angle,
// scale, sprite name); the visual measures its size from its drawn parts, switches the
// pick highlight, and plays the build, change and destroy presentations.
//
// WorldSpriteObject is the kind built from 2D sprites: the town's houses, trees, fences,
// clouds and tiles. The mailbox (WorldMailObject) is a sprite object with a badge.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include "engine/core/component.h"

#include "engine/core/math.h"
#include "engine/core/routine.h"
#include "engine/render/sprite_renderer.h"
#include "game/world/world_types.h"

namespace engine {
class UILabel;
class UIPanel;
class UISprite;
}  // namespace engine

class WorldAnimationUnit;
class WorldObjectInfo;
class WorldSound;

// What a tapped object opens (a screen on the popup layer); the town's links fill it.
struct WorldObjectHooks {
    static inline std::function<void(const std::string& screen)> openScreen;
};

class WorldObject : public engine::Component {
public:
    static void Describe(engine::Type<WorldObject>& type);

    // ---- placement ---------------------------------------------------------------------
    int objectId() const { return _objectId; }
    void set_objectId(int id) { _objectId = id; }
    virtual WorldTownType townType() const { return _townType; }
    virtual void set_townType(WorldTownType t) { _townType = t; }
    virtual WorldObjectType objectType() const { return _objectType; }
    virtual void set_objectType(WorldObjectType t) { _objectType = t; }
    virtual engine::Vec2 objectSize() const { return _objectSize * _objectScale; }
    virtual engine::Vec3 objectOffset() const { return _objectOffset; }
    virtual int objectDepth() const { return _objectDepth; }
    virtual void set_objectDepth(int depth) { _objectDepth = depth; }
    virtual WorldObjectFlip objectFlip() const { return _objectFlip; }
    virtual void set_objectFlip(WorldObjectFlip flip) { _objectFlip = flip; }
    int objectAngle() const { return _objectAngle; }
    // The shortest signed angle, whole degrees in -179..180.
    virtual void set_objectAngle(int angle);
    float objectScale() const { return _objectScale; }
    virtual void set_objectScale(float scale);
    const std::string& spriteName() const { return _spriteName; }
    virtual void set_spriteName(const std::string& name) { _spriteName = name; }
    WorldSound* sound() const;

    // ---- hooks the record calls ----------------------------------------------------------
    virtual void UpdateWorldPosition(engine::Vec3 worldPosition, float worldScale) {
        (void)worldPosition;
        (void)worldScale;
    }
    virtual void InitLayer(bool isChangable) { (void)isChangable; }
    virtual void PostEquip(WorldObjectInfo* info) { (void)info; }
    virtual void SetFlip(WorldObjectFlip flip) { (void)flip; }
    virtual void UpdateInfo() {}
    virtual bool isSimpleObject() const { return _lstSubAnim.empty(); }
    // Hooks for the time of day, the wind and the weather; the town sends none of them yet.
    virtual void OnTimeChanged(float time) { (void)time; }
    virtual void OnWindBlowing() {}
    virtual void OnWeatherChanged() {}
    virtual void OnEquip() {}
    virtual void OnRemove() {}
    virtual void OnClicked() {}
    virtual void OnClicked(const std::string& name) { (void)name; }
    virtual void SetColor(engine::Node* node, float alpha) {
        (void)node;
        (void)alpha;
    }
    virtual void SetRendererEnable(bool enable);
    virtual engine::Routine ShowBuildAnim(std::shared_ptr<WorldObjectInfo> info);
    virtual engine::Routine ShowChangeAnim(std::shared_ptr<WorldObjectInfo> info);
    virtual engine::Routine ShowDestroyAnim(std::shared_ptr<WorldObjectInfo> info);
    virtual void CalcurateWorldObject();
    // Where an icon over the object stands, in world space.
    virtual engine::Vec3 GetRewardPos() const { return engine::Vec3(0); }
    // A shift in town units as a world-space shift at the object's place.
    engine::Vec3 TownOffset(engine::Vec3 offset) const;
    // Forgets the sub-animations (a low-detail copy keeps its "Anim" node still).
    virtual void ConvertWorldMipmapObject();
    // Gives the drawn parts their start look from the object's name; a plain visual has none.
    virtual void SetAutoObject() {}
    const glm::quat& objectQuaternion() const { return _objectQuaternion; }
    // One unit per frame animation under the "Anim" child.

    // ---- pick highlight --------------------------------------------------------------------
    bool isPicked() const { return _isPicked; }
    void set_isPicked(bool picked);
    // Scaled visuals hide their sub-animation like picked ones; nothing scales one yet.
    bool isScaled() const { return _isScaled; }
    void set_isScaled(bool scaled) {
        _isScaled = scaled;
        UpdateAnimNode();
    }
    // Switches the sub-animation node ("Anim") when it is not already as asked.
    void SetAnimEnable(bool enable);
    void SetSpritePikaCustom(bool on);
    engine::Vec3 GetFlipVector(WorldObjectFlip flip) const;

    // A one-shot effect under `parent` ("effect_common_dust" and kin); `next` when it ends.
    // A one-shot effect template (effect_common_*), from the bundles or the town art.
    static constexpr const char* kEffectTemplatePath = "Assets/AssetBundles/World_Effect/{0}.prefab";
    static engine::Node* InstantiateEffect(const std::string& name, engine::Node* parent);
    // A skeleton effect template in place of the visual: the visual hides while its clip plays.
    engine::Routine PlaySkeletonEffect(std::string templateName, std::string clip, engine::Vec2 offset);
    static void ShowAnimEffect(engine::Node* parent, WorldBuildEffectType type, engine::Vec2 position, float scale,
                               std::function<void()> next);

    void OnEnable() override;
    void OnDisable() override;

    void OnDestroy() override;

protected:
    void UpdateAnimNode();
    void ClearSubAnimations();
    std::vector<std::shared_ptr<WorldAnimationUnit>> _lstSubAnim;
    glm::quat _objectQuaternion{1, 0, 0, 0};
    // The pulse of a picked object: its pick highlight component, made at the first switch-on.
    void ApplyHighlight(bool on);

    engine::Ref<engine::Node> _goAnim;
    int _objectId = 0;
    WorldTownType _townType = WorldTownType::COMMON;
    WorldObjectType _objectType = WorldObjectType::TOWN;
    engine::Vec2 _objectSize{0, 0};
    engine::Vec3 _objectOffset{0, 0, 0};
    int _objectDepth = 0;
    WorldObjectFlip _objectFlip = WorldObjectFlip::NONE;
    int _objectAngle = 0;
    float _objectScale = 1;
    std::string _spriteName;
    bool _isLayerInit = false;
    bool _isPicked = false;
    bool _isScaled = false;
};

// The visual kind of way points: a plain object that adds nothing (the layout editor
// shows it through its marker).
class WorldWayPoint : public WorldObject {
public:
    static void Describe(engine::Type<WorldWayPoint>& type);
};

// A town object of the common kind: a plain object that adds nothing to the base.
class CommonObject : public WorldObject {
public:
    static void Describe(engine::Type<CommonObject>& type);
};

class WorldSpriteObject : public WorldObject {
public:
    static void Describe(engine::Type<WorldSpriteObject>& type);

    engine::SpriteRenderer* mainSprite() const { return _mainSprite.Get(); }
    const std::vector<engine::Ref<engine::SpriteRenderer>>& sprites() const { return _lstSubSprite; }

    engine::Vec2 objectSize() const override;
    engine::Vec3 objectOffset() const override;
    int objectDepth() const override;
    void set_objectDepth(int depth) override;
    void set_objectFlip(WorldObjectFlip flip) override;
    void SetFlip(WorldObjectFlip flip) override;
    void InitLayer(bool isChangable) override;
    bool isSimpleObject() const override { return _lstSubAnim.empty() && _lstSubSprite.size() == 1; }
    void SetColor(engine::Node* node, float alpha) override;
    void SetRendererEnable(bool enable) override;
    engine::Routine ShowBuildAnim(std::shared_ptr<WorldObjectInfo> info) override;
    engine::Routine ShowChangeAnim(std::shared_ptr<WorldObjectInfo> info) override;
    engine::Routine ShowDestroyAnim(std::shared_ptr<WorldObjectInfo> info) override;
    void CalcurateWorldObject() override;
    engine::Vec3 GetRewardPos() const override;

    void Awake() override;
    void OnDestroy() override;

protected:
    // The presentation of sprites: a pop of the scale with the effect and sound.
    engine::Routine Present(std::string sound, std::string animation, WorldBuildEffectType effect,
                            engine::Vec2 effectOffset, float effectScale, float effectDelay, bool destroy);

    engine::Ref<engine::SpriteRenderer> _mainSprite;
    std::vector<engine::Ref<engine::SpriteRenderer>> _lstSubSprite;
    std::vector<engine::Ref<engine::SpriteRenderer>> _lstSubRenderer;
    std::string _presentedPrefab;  // the template of the record being presented
};

// The mailbox: a badge with the number of mails or "NEW"; a tap opens the mail screen.
class WorldMailObject : public WorldSpriteObject {
public:
    static void Describe(engine::Type<WorldMailObject>& type);
    // Adds the badge to the mailbox's template: a plate with the count at the post's top, on a
    // panel of its own (its widgets take no part in the post's size or touch area).
    static void BuildBadge(engine::Node* root, engine::Vec2 postSize);

    void UpdateMail();
    void UpdateInfo() override;
    void OnClicked() override;
    void set_objectDepth(int depth) override;
    engine::UILabel* label() const;
    void Start() override;
    void OnDestroy() override;

    // The badge's ink and text size: a new mail in red and smaller, a count in brown.
    static constexpr const char* kNewInk = "ff3939";
    static constexpr const char* kCountInk = "9d6d26";
    static constexpr int kNewFontSize = 18;
    static constexpr int kCountFontSize = 20;

private:
    // A new mail count from the server redraws the badge.
    void OnMailCount();
    void Bind();

    engine::Ref<engine::Node> _root;  // the badge, hidden in a friend's town
    engine::Ref<engine::UILabel> _label;
    engine::Ref<engine::UISprite> _sprite;
    std::string _badgeText = "0";
};

#pragma once
// Touches on town objects: a press picks the deepest object under the finger (by the
// colliders on the layer "WorldObject"), a tap runs its click handler (post, door, heart
// tree, characters, portal), a long press on a building fills a gauge and opens its
// building settings. WorldModifyData holds the per-object tweaks of "world_modify.json".

#include <functional>
#include <map>
#include <set>
#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/physics/collider.h"

class WorldObject;

enum class E_COLLIDER_DEPTH { OBJECT = 0, SPRITE = 1, SKELETON = 2 };

class WorldObjectCollider : public engine::BoxCollider {
public:
    static void Describe(engine::Type<WorldObjectCollider>& type);
    void Init(WorldObject* owner, engine::Vec2 size, engine::Vec2 center, int layer,
              E_COLLIDER_DEPTH mode = E_COLLIDER_DEPTH::OBJECT);
    WorldObject* worldObject() const { return _owner.Get(); }
    // The drawing depth that orders hits; 0 without an owner.
    int depth() const;

private:
    engine::Ref<WorldObject> _owner;
    E_COLLIDER_DEPTH _mode = E_COLLIDER_DEPTH::OBJECT;
};

struct WorldModifyData {
    static void Load(std::string_view json);
    static engine::Vec3 GetSpecialRewardAddPosition(int objectId);
    static bool IsDontRemoveObect(const std::string& prefabName);

    static inline std::map<int, engine::Vec3> specialRewardPositions;
    static inline std::set<std::string> dontRemoveObjects;
};

// What the town input asks of the screens around it; empty hooks let input through.
struct WorldInputHooks {
    // TODO(game/lobby): UIMainMenu exists and is clickable; its expanded menu closes on a press.
    static inline std::function<bool()> mainMenuBlocks;
    // TODO(game/app): VXCommon's input lock.
    static inline std::function<bool()> commonInputLocked;
    // TODO(game/world): the building-setting screen (Part of town decoration) opens for a building
    // and calls back when it has closed; empty: the long press does nothing further.
    static inline std::function<void(int objectId, std::function<void()> closed)> openBuildSetting;
    static inline std::function<void(float value, bool shown)> gauge;
};

class WorldInput : public engine::Component {
public:
    static void Describe(engine::Type<WorldInput>& type);
    static WorldInput* instance();

    bool isTouchEnabled = true;
    WorldObjectCollider* pick() const { return _pick.Get(); }
    float pickingTime() const { return _pickingTime; }
    bool IsBuildSettingRunning() const { return _buildSettingRunning; }
    // Taps handled so far (for the checks of the town).
    int tapCount() const { return _tapCount; }
    const std::string& lastTapped() const { return _lastTapped; }

    // The building-setting sequence: input stays locked until the screen has closed and
    // the visual is back, and never longer when no visual comes.
    engine::Routine OpenBuildSettingAsync(int objectId);

    void Awake() override;
    void Update() override;
    void OnDisable() override;

private:
    bool Gate() const;
    void ClearPick();
    void OnPress();
    void OnTap(WorldObjectCollider* collider);
    void UpdateLongPress();

    engine::Ref<WorldObjectCollider> _pick;
    engine::Vec2 _pressScreen{0};
    float _pickingTime = 0;
    bool _gaugeShown = false;
    bool _buildSettingRunning = false;
    int _tapCount = 0;
    std::string _lastTapped;
};

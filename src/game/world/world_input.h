#pragma once
// Touches on town objects. WorldInputControl runs once a frame in the town scene: a press
// picks the frontmost object under the finger (the colliders on the layer "WorldObject"), a
// tap runs its click handler (post, door, heart tree, characters, portal), and a long press
// on a building fills the lobby's gauge and opens its building settings. WorldObjectCollider
// is the touch shape of every pickable visual (a box, or the polygons of the shared shape
// template), and WorldModifyData holds the per-object tweaks of "world_modify.json".

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/reflect.h"
#include "engine/core/routine.h"

namespace engine {
class AudioSource;
class Collider;
class Drawable;
}  // namespace engine
class WorldObject;
class WorldSpecialReward;
class UIVisitorReward;

enum E_COLLIDER_DEPTH { E_COLLIDER_DEPTH_OBJECT = 0, E_COLLIDER_DEPTH_SPRITE = 1, E_COLLIDER_DEPTH_SKELETON = 2 };

class WorldObjectCollider : public engine::Component {
public:
    static void Describe(engine::Type<WorldObjectCollider>& type);

    // Binds the visual and gives the node its touch shape: the custom polygons registered
    // for the visual's sprite name, else a box of `size` at `center`. A node that already
    // has a 2D collider keeps it.
    void Init(WorldObject* owner, engine::Vec2 size, engine::Vec2 center, int layer,
              E_COLLIDER_DEPTH mode = E_COLLIDER_DEPTH_OBJECT);
    void Init(WorldSpecialReward* icon, engine::Vec2 size, engine::Vec2 center, int layer);
    void Init(UIVisitorReward* mark, engine::Vec2 size, engine::Vec2 center, int layer);

    WorldObject* worldObject() const;
    WorldSpecialReward* specialReward() const;
    UIVisitorReward* visitorReward() const;
    // The drawing depth that orders hits: the renderer's sorting order in the sprite and
    // skeleton modes, else the object's depth; an icon's own depth; 0 when bound to nothing.
    int depth() const;

    // The polygon paths registered for a sprite name in the shape template, or null.
    static const std::vector<std::vector<engine::Vec2>>* GetCustomCollider(const std::string& spriteName);

private:
    void AddShape(engine::Vec2 size, engine::Vec2 center, const std::string& spriteName);

    engine::Ref<WorldObject> _worldObject;
    engine::Ref<WorldSpecialReward> _specialReward;
    engine::Ref<UIVisitorReward> _visitorReward;
    engine::Ref<engine::Drawable> _renderer;
    E_COLLIDER_DEPTH _eColliderDepth = E_COLLIDER_DEPTH_OBJECT;
};

struct WorldModifyData {
    static void Load(std::string_view json);
    // The text of "world_modify.json" through the game's resources, read once per scene.
    static std::string LoadText();
    static engine::Vec3 GetSpecialRewardAddPosition(int objectId);
    static bool IsDontRemoveObect(const std::string& prefabName);

    static inline std::map<int, engine::Vec3> specialRewardPositions;
    static inline std::set<std::string> dontRemoveObjects;
};

// The lobby lessons the town waits on (their tutorial index), and whether one runs now.
constexpr int kSpecialDecoLesson = 5, kRankingLesson = 7;
bool TownLessonRuns(int lesson);

// What the town input asks of the screens around it; empty hooks let input through.
struct WorldInputHooks {
    // The lobby's main menu: whether it is missing or not clickable (input stops), and a
    // press while its side menu is expanded (it closes and the press ends there).
    static inline std::function<bool()> mainMenuBlocks;
    static inline std::function<bool()> mainMenuPress;
    // The long-press gauge of the main menu: its value, whether it shows, and its place in
    // screen pixels (set on the press, before it shows).
    static inline std::function<void(float value, bool shown)> gauge;
    static inline std::function<void(engine::Vec2 screen)> placeGauge;
    // The building-setting screen: opened for a building; `closed` runs once it has gone.
    static inline std::function<void(int objectId, std::function<void()> closed)> openBuildSetting;
    // Whether that screen stands, whoever opened it (a lesson or a quest opens it too): the
    // town takes no touches under it.
    static inline std::function<bool()> buildSettingOpen;
};

// A widget of the screens lies under the pointer. The town's own touch area is a widget too,
// but it lies in the town's scene (that of `town`) and lets the town's touches through.
bool IsPointerOverScreens(const engine::Node& town);

class WorldInputControl : public engine::Component {
public:
    static void Describe(engine::Type<WorldInputControl>& type);
    static WorldInputControl* instance();

    // Picking while the lobby's special-decoration tutorial runs (set by the tutorial).
    bool isTutorialInputEnable = false;
    // Cleared by the screenshot screen while it exists.
    bool isTouchEnabled = true;

    WorldObject* GetCurrentObject() const;
    // Forgets the pick without clearing its highlight.
    void ClearCurrentObject() { _pickingCollider.Reset(); }
    WorldObjectCollider* pick() const { return _pickingCollider.Get(); }
    float pickingTime() const { return _pickingTime; }
    bool IsBuildSettingRunning() const { return _buildSettingRunning; }
    engine::AudioSource* pickingSound();
    // Taps handled so far (for the checks of the town).
    int tapCount() const { return _tapCount; }
    const std::string& lastTapped() const { return _lastTapped; }

    // The building-setting sequence; also started by the quest screen for special
    // decorations. Input stays locked until the screen has closed and the visual is back,
    // and never longer when no visual comes.
    static engine::Routine OpenBuildSettingAsync(int objectId);
    // Every renderer below `target` drawn white with that alpha.
    static void SetAlpha(engine::Node* target, float alpha);

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

    static constexpr float kTapPixels = 20;
    static constexpr float kGaugeStart = 0.2f, kSoundEnd = 0.9f, kGaugeFull = 0.98f;
    static constexpr float kGaugeMinY = -180, kGaugeMaxY = 250;

private:
    bool Gate() const;
    bool IsPointerOverScreens() const;
    void ClearPick();
    void OnPress();
    void OnPressed(WorldObjectCollider* collider);
    void OnTap(WorldObjectCollider* collider);
    void UpdateLongPress();
    void StopPickingSound();

    engine::Vec3 _mouseDownPosition{0};
    engine::Ref<WorldObjectCollider> _pickingCollider;
    float _pickingTime = 0;
    engine::Ref<engine::AudioSource> _pickingSound;
    bool _gaugeShown = false;
    bool _buildSettingRunning = false;
    int _tapCount = 0;
    std::string _lastTapped;
};

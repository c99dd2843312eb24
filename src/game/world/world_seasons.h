#pragma once
// Seasons, the sky with its clouds over closed towns, and the background tiles.
//
// A season is a world: season 1 (world 1001, towns 1-9), season 2 (world 1002, towns 10-18).
// WorldSeasonControl moves between them; WorldSkyControl holds the cloud objects (ids 4-21,
// the town number plus 3) and hides the cloud of every opened town; WorldBackgroundControl
// tiles the ground of the world and shows only the tiles on screen.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/render/rect.h"
#include "engine/render/sprite_renderer.h"
#include "game/core/singleton.h"
#include "game/world/world_object_control.h"

class WorldData;

class WorldSeasonControl : public Singleton<WorldSeasonControl> {
public:
    int currentWorld() const;
    // True when the server has opened `season`; otherwise a message is queued.
    bool CheckChangeWorld(int season);
    void ChangeWorld(int season, const std::string& player_id, bool updateQuest, std::function<void(bool)> onCompleted);

    // The quest runner replays, without waiting, the waiting pre-quest of the first episode not
    // yet begun (QuestUtils.DoPreQuestimmediately): a rebuilt own world lost its characters.
    static inline std::function<void()> replayPreQuest;
};

class WorldSkyControl : public WorldObjectControl {
public:
    static void Describe(engine::Type<WorldSkyControl>& type);
    bool isTownStarted() const { return _isTownStarted; }
    void set_isTownStarted(bool started) { _isTownStarted = started; }
    void UpdateCloud();
    void ClearCloud();
    void SetOpenTown(int town);
    void LoadCloud(int town);
    bool IsOpenTown(int town) const;
    WorldObjectInfo* GetCloudObject(int town) const;
    void Start() override;

    // The town a cloud covers.
    static int TownOfCloud(const WorldObjectInfo& cloud);

private:
    int _currentTown = 0;
    bool _isTownStarted = false;
};

struct WorldBackgroundObject {
    int level = 0;  // 0 full detail, 2 reduced
    std::string textureName;
    engine::Ref<engine::Node> gameObject;
    engine::Ref<engine::SpriteRenderer> sprite;
    engine::Rect rect;
    bool loaded = false;
};

class WorldBackgroundControl : public engine::Component {
public:
    static void Describe(engine::Type<WorldBackgroundControl>& type);
    void Init(const WorldData& worldData);
    void OnUpdateWorldPosition(engine::Vec2 position, float scale);
    const std::vector<WorldBackgroundObject>& objects() const { return _objects; }
    int ActiveCount() const;

private:
    void AddObject(bool isMipmap, int x, int y);
    std::vector<WorldBackgroundObject> _objects;
    int worldId = 1;
    int width = 0, height = 0;
    int mipmapSize = 0;
    std::string textureName = "worldbg{0}_{1}_{2}.png";
};

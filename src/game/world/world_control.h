#pragma once
// The root of the town scene "VXWorld" and the one entry through which the game reaches the
// town. It holds the layers (static, sky, town, common, characters), the background, the
// ambient sound, the camera panel and the touch area; it loads the layout file of the
// season, fills pools and layers, relays every camera move, switches roaming characters and
// input, and rebuilds the world for the other season or for a visit. Quest scripts, tutorials
// and screens drive camera, objects and characters through the facade below.

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/callback.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "game/core/player_place.h"
#include "game/world/world_object_control.h"
#include "game/world/world_object_info.h"
#include "game/world/world_types.h"

namespace engine {
class BoxCollider;
class Camera;
}  // namespace engine
namespace Velmor::Struct {
class World;
}
namespace Velmor::World {
class EnterWorldReq;
}
namespace Velmor::Social {
class VisitWorldReq;
class VisitWorldRes;
}  // namespace Velmor::Social

class WorldObjectControl;
class WorldSkyControl;
class WorldPlayerControl;
class WorldSoundControl;
class WorldBackgroundControl;
class WQWorldDragPanel;
class WorldObject;
class WorldData;
struct TownObjectBuildInfo;

// What the town needs of the shell, the network, the content and the lobby. The town's
// links fill all but the lobby's, which the town screens fill; a test of the town alone
// sets its own. Empty hooks: no overlay, no server (requests fail at once), no layout.
struct WorldControlHooks {
    // The common root's loading mark.
    static inline std::function<void(bool)> showLoading;
    // The network manager's request with a failure callback. `failed` runs when the request
    // ends without its response (error reply, refused, dropped).
    static inline std::function<void(const Velmor::World::EnterWorldReq&, std::function<void()> done,
                                     std::function<void()> failed)>
        enterWorld;
    static inline std::function<void(const Velmor::Social::VisitWorldReq&,
                                     std::function<void(const Velmor::Social::VisitWorldRes&)> done,
                                     std::function<void()> failed)>
        visitWorld;
    // A message box of a text key and its argument.
    static inline std::function<void(const std::string& key, int arg)> messageBox;
    // The lobby's menu confirms a newly opened world (UIMainMenu.RequestConfirmNewWorld) when
    // the player changes to a world of their own.
    static inline std::function<void()> confirmNewWorld;
    // The layout text of a season ("world_normal_{0}.txt") from the content's resources.
    static inline std::function<std::optional<std::string>(int season)> loadLayout;
};

class WorldControl : public engine::Component {
public:
    static void Describe(engine::Type<WorldControl>& type);
    static WorldControl* instance();

    // A town's view, as visits, double taps and the town map show it.
    static constexpr float DEFAULT_TOWN_SCALE = 0.8f;
    // The player's own town as the lobby shows it every day (entering, coming home, the lobby's
    // town buttons, the end of a quest's script). Our towns are laid out 1800 x 1000 around
    // their camera point, so this zoom shows the whole town at the design size and the town
    // around the lobby's buttons at every shape; it stays above the background's low-detail
    // zoom of 0.5.
    static constexpr float EVERYDAY_TOWN_SCALE = 0.6f;
    static inline float mipmapScale = 0.5f;
    static inline int preWorldType = 0;
    static inline int m_nSpecialDecoCount = 0;
    static int worldId() { return _worldId; }
    // The world type (1 or 2) is the player's place; the id is the world data's.
    static int worldType() { return PlayerPlace::World(); }
    static void set_worldType(int season) {
        _worldId = season == 1 ? kWorldIdSeason1 : season == 2 ? kWorldIdSeason2 : 1;
        PlayerPlace::SetWorld(season == 2 ? 2 : 1);
    }

    // ---- wiring (the scene builder sets these) -----------------------------------------------
    struct Wiring {
        WorldObjectControl *staticControl = nullptr, *townControl = nullptr, *commonControl = nullptr;
        WorldSkyControl* skyControl = nullptr;
        WorldPlayerControl* playerControl = nullptr;
        WorldSoundControl* soundControl = nullptr;
        WorldBackgroundControl* backgroundControl = nullptr;
        engine::Node *anchor = nullptr, *staticAnchor = nullptr, *skyAnchor = nullptr, *commonAnchor = nullptr,
                     *areaAnchor = nullptr, *playerAnchor = nullptr, *inputBlocker = nullptr;
        WQWorldDragPanel* dragPanel = nullptr;
        engine::BoxCollider* collider = nullptr;
    };
    void Wire(const Wiring& wiring);

    // ---- properties ----------------------------------------------------------------------------
    const std::string& worldName() const { return _worldName; }
    float worldWidth() const { return _worldWidth; }
    void set_worldWidth(float w) { _worldWidth = std::clamp(w, 1000.0f, 20000.0f); }
    float worldHeight() const { return _worldHeight; }
    void set_worldHeight(float h) { _worldHeight = std::clamp(h, 1000.0f, 20000.0f); }
    float screenWidth() const { return _screenWidth; }
    float screenHeight() const { return _screenHeight; }
    float screenHalfWidth() const { return _screenHalfWidth; }
    float screenHalfHeight() const { return _screenHalfHeight; }
    engine::Node* anchor() const;
    engine::Node* staticAnchor() const;
    engine::Node* skyAnchor() const;
    engine::Node* commonAnchor() const;
    engine::Node* areaAnchor() const;
    engine::Node* playerAnchor() const;
    WorldObjectControl* townControl() const;
    WorldSkyControl* skyControl() const;
    WorldPlayerControl* playerControl() const;
    WorldBackgroundControl* backgroundControl() const;
    WQWorldDragPanel* dragPanel() const;
    bool isStaticEnabled() const;
    void set_isStaticEnabled(bool on);
    bool isSkyEnabled() const;
    void set_isSkyEnabled(bool on);
    bool isTownEnabled() const;
    void set_isTownEnabled(bool on);
    bool isCommonEnabled() const;
    void set_isCommonEnabled(bool on);
    bool isRoamingFriendsEnabled() const { return _isRoamingFriendsEnabled; }
    void set_isRoamingFriendsEnabled(bool on);
    bool isQuestProcessing() const { return _isQuestProcessing; }
    void set_isQuestProcessing(bool q);
    bool isInputEnabled() const { return _isInputEnabled; }
    void set_isInputEnabled(bool on);
    bool isInitialized() const { return _isInitialized; }
    bool isTownSoundMute() const;
    void set_isTownSoundMute(bool mute);
    // The layout editor's position labels over the quest characters, kept by the character layer.
    bool isShowEventFriendsInfo() const;
    void set_isShowEventFriendsInfo(bool show);
    // The town the player has selected (the common root keeps it; the first without a shell).
    static int selectedTown();

    // ---- life cycle and loading -------------------------------------------------------------------
    void LoadWorld();
    void InitWorld();
    void StartWorld(int index);
    void StartWorld();
    void SetWorld(const WorldData* world, engine::Vec2 screenSize, bool useBatchedTile);
    void InitPools(int worldId);
    void InitDragPanel();
    void Resize();
    void UpdatePosition();
    void ReleaseInit() { _isInitialized = false; }
    void RemoveAll();
    // The live world as the layout's "Data" object (for the layout editor's writer).
    WorldJson GetWorld() const;
    const Velmor::Struct::World* GetWorldFormPush() const;
    bool CheckWorld(int worldType) const;
    void UpdateETC();
    void LoadFriendsGroupId();
    // `next` runs once the world stands; `onFailed` when the request was refused or failed.
    void RequestMyWorld(int season, bool updateQuest, std::function<void()> next,
                        std::function<void()> onFailed = nullptr);
    void RequestVisitWorld(int season, const std::string& userKey, std::function<void(bool)> next);
    void SetQuestInputEnable(bool on);
    bool IsQuestInputEnable() const { return m_bQuestInputEnable; }
    void SetTutorialInputEnable(bool on);
    bool IsTutorialInputEnable() const { return m_bTutorialInputEnable; }
    void SetWorldEnableForce(bool enable);
    template <class T>
    void UpdateInfoAll() {
        if (WorldObjectControl* town = townControl()) town->UpdateObjectInfo<T>(_areaAnchor.Get());
    }
    // Rebuilding, loading or idle (the loading overlay is up exactly while busy).
    bool isLoading() const { return _loading; }

    // ---- navigation -------------------------------------------------------------------------------
    float worldScale() const;
    float worldMinScale() const;
    engine::Vec2 worldPosition() const;
    engine::Vec2 worldScaledPosition() const;
    bool isFullyZoomedOut() const;
    static engine::Vec2 GetAreaFocusPosition(int town);
    static engine::Vec2 GetAreaFocusPosition(WorldTownType townType);
    static engine::Vec2 GetAreaFocusPosition(engine::Vec2 pickingPosition);
    static engine::Vec2 GetVisitTownPosition(int town);
    static float GetVisitTownScale(int town) { return (void)town, DEFAULT_TOWN_SCALE; }
    static int GetTownMainID(int town);
    engine::Vec3 GetTownAbsPosition(int town) const;
    // How far a town's first record lies from the camera's current place; -1 without one.
    float GetTownDistanceFromCenter(WorldTownType type) const;
    void GotoWorldPosition(engine::Vec3 position, float scale, engine::Vec3 offset = engine::Vec3(0));
    engine::Routine GotoWorldPosition(engine::Vec3 position, float scale, float duration, engine::Vec3 offset);
    void GotoCurrentTown();
    engine::Routine GotoTownAsync(int eIdx, float fDuration, bool bMyTown, bool isMinScale);
    // To the common root's selected town over `fDuration` seconds, at the everyday zoom.
    engine::Routine GotoCurrentTownAsync(float fDuration = 0.2f);
    void GotoEntireView();
    void GotoVisitTown(int town);
    void GoToWorldObject(int objectId, float scale, engine::Vec2 offset);
    engine::Routine GoToWorldObjectAsync(int objectId, float scale, float duration, engine::Vec2 offset);
    engine::Vec3 GetLocalMousePos() const;
    // The pointer's town-layout point, as GetLocalMousePos gives it.
    engine::Vec3 GetWorldMousePos() const { return GetLocalMousePos(); }
    // The tutorial's double tap: the panel zooms as a player's double tap would.
    void OnTutorialDoubleClicked();

    // ---- placed objects -------------------------------------------------------------------------
    WorldObjectInfo* GetWorldObjectInfo(int objectId) const;
    WorldObjectInfo* GetWorldObjectInfo(const WorldObject* visual) const;
    WorldObjectInfoList GetWorldObjectInfo(WorldObjectType type) const;
    WorldObject* GetWorldObject(int objectId) const;
    void GetWorldObject(int objectId, std::function<void(WorldObject*)> onComplete);
    void GetWorldNormalObject(int objectId, std::function<void(WorldObject*)> onComplete);
    WorldObjectType GetWorldObjectType(int objectId) const;
    engine::Routine WaitForWorldObject(int objectId);
    WorldObjectInfo* GetAreaInfo(engine::Vec3 pos) const;
    WorldObject* GetWorldSkyObject(int objectId) const;

    // ---- town state --------------------------------------------------------------------------------
    void SetTownBuildInfo(int objectId, const TownObjectBuildInfo& info);
    void SetTownVariation(int objectId, int variationId);
    void SetTownHidden(int objectId, bool bHidden);
    void UpdateTownHidden(const std::map<int, bool>& hidden);

    // ---- clouds -------------------------------------------------------------------------------------
    bool IsOpenTown(int town) const;
    void UpdateCloud();
    void SetOpenTown(int town);
    WorldObjectInfo* GetCloudObject(int town) const;

    // ---- characters -----------------------------------------------------------------------------------
    bool IsFriendsSlotUsed(int town, int friendType) const;
    void UseFriendsSlot(int town, int friendType);
    bool ReturnFriendsSlot(int town, int friendType, bool isUsingInQuest);
    int GetRandomFriendsSlot(int town) const;
    void ResetFriendsGroupId();
    void SetFriendsGroupId(int town, int groupId);
    int GetFriendsGroupId(int town) const;
    bool CheckFriendsGroupId(int town, int groupId) const;
    void RemoveRoamingCharacter();
    std::string GetDialog(int groupId, int friendsType) const;
    // A listener told which character indexes changed their equipped character (registered once).
    void AddUpdateFriends(engine::Callback<const std::vector<int>&> callback);
    void RemoveUpdateFriends(const engine::Callback<const std::vector<int>&>& callback);
    // An idle balloon: the layer opens it with `show`, keeps it up and closes it with `close`.
    void ShowBalloon(std::function<void()> show, std::function<void(bool)> close);
    // `state` is an E_WORLDPLAYER_STATE; index 0 names every quest character.
    void PlayFriendsAction(int friendIndex, int state);

    // ---- quest characters: forwarded to the character layer with the same arguments ------------
    // Positions are passed negated; `flip` is an E_WORLD_PLAYER_FLIP. The routines end when the
    // character has done the step (after one frame when it is not present).
    engine::Routine SummonQuestCharacter(int friendType, engine::Vec3 position, int flip, int depth);
    engine::Routine ExitQuestCharacter(int friendType);
    void MoveQuestCharacter(int friendType, engine::Vec3 position, int depth);
    engine::Routine MoveQuestCharacter(int friendType, engine::Vec3 position, int depth, float duration);
    void ActionQuestCharacter(int friendType, int state, int flip, int depth);
    engine::Routine ActionQuestCharacter(int friendType, int state, int flip, int depth, float duration);
    engine::Routine TalkQuestCharacter(int friendType, std::string text, float duration, bool doSkipAnim);
    void ShowBalloon(int friendType, const std::string& text, bool doSkipAnim);
    void CloseBalloon(int friendType);
    void RemoveAllQuestCharacter();
    // Keeps the quest characters that the given quest-step rows (type, character) name.
    void RemoveAllQuestCharacterExceptList(const std::vector<std::pair<int, std::string>>& lstData);
    // The layer refreshes its quest characters; ends in the frame it starts.
    engine::Routine UpdateQuestCharacter();
    void SetPlayerQuestMark(bool enable);
    void EnableQuestMark(bool isEnable);
    // Kept for the quest scripts' end: the layer saves nothing of its quest characters.
    void SaveQuestCharacter() {}
    void UpdateFriends(const std::vector<int>& changedIndexes);

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // Every town load starts by closing the screens over the town and the visit bar, and
    // ends with the lobby shown (own town) or hidden under the visit bar (a visit).
    static void CloseScreensBeforeLoad();
    static void ShowScreensAfterLoad(bool visiting);
    // A world of the other season is coming: the common root takes the one standing down (its
    // layers, pools and the quests' objects), its default rig goes and the next load builds.
    void RemoveWorldOfOtherSeason();

private:
    engine::Routine _loadWorld(std::shared_ptr<Velmor::Struct::World> world);
    void OnUpdateWorldPosition(engine::Vec3 worldPosition, float worldScale);
    void UpdateInputEnable();
    void ShowLoading(bool on);

    static inline int _worldId = 0;
    // The scene's parts, wired by the scene builder.
    engine::Ref<WorldObjectControl> _staticControl;
    engine::Ref<WorldSkyControl> _skyControl;
    engine::Ref<WorldObjectControl> _townControl;
    engine::Ref<WorldObjectControl> _commonControl;
    engine::Ref<WorldPlayerControl> _playerControl;
    engine::Ref<WorldSoundControl> _soundControl;
    engine::Ref<WorldBackgroundControl> _backgroundControl;
    engine::Ref<engine::Node> _anchor;
    engine::Ref<engine::Node> _staticAnchor;
    engine::Ref<engine::Node> _skyAnchor;
    engine::Ref<engine::Node> _commonAnchor;
    engine::Ref<engine::Node> _areaAnchor;
    engine::Ref<engine::Node> _playerAnchor;
    engine::Ref<engine::Node> _goInputBlocker;
    engine::Ref<WQWorldDragPanel> _dragPanel;
    engine::Ref<engine::BoxCollider> _collider;
    bool _isRoamingFriendsEnabled = false;
    bool _isQuestProcessing = false;
    int _prevWorldType = -1;
    bool _isInputEnabled = true;
    bool m_bQuestInputEnable = true;
    bool m_bTutorialInputEnable = true;
    std::string _worldName;
    float _screenWidth = 640, _screenHeight = 640, _screenHalfWidth = 320, _screenHalfHeight = 320;
    // The window's shape the built world was measured for (zero before the first build): the
    // window of the desktop can be resized under a standing town.
    engine::Vec2 _windowShape{0};
    float _worldWidth = 10000, _worldHeight = 4792;
    bool _isInitialized = false;
    bool _loading = false;
    bool _loadingWorld = false;
};

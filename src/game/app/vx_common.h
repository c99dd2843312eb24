#pragma once
// The persistent common root: made once, it survives every scene load and owns the game's
// service objects, the UI cameras, the loading overlay and busy icon, the four input
// locks, scene moves under the overlay, the town entry and the restart to login.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/callback.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/reflect.h"
#include "engine/core/routine.h"
#include "engine/core/scene.h"
#include "game/core/player_place.h"
#include "game/core/stage_type.h"
#include "game/core/user_types.h"

class UserDataManager;
class GameDataManager;
class GameOptionManager;
class TimeManager;
class SoundManager;
class CircleSceneChangeEffect;
class UIManager;
class UIAtlasPool;
class TownObjectManager;
namespace engine {
class Camera;
class UIRoot;
class SkeletonAnimation;
class Node;
}  // namespace engine

enum E_VISITOR_REWARD { NONE = 0, HEART = 1, SEND_HEART = 2, COIN = 3, ARROW = 4, REWARD = 5 };

class VXCommon : public engine::Component {
public:
    static constexpr int MAX_HEART_COUNT = 5;
    static constexpr float DEFAULT_SCREEN_WIDTH = 1136, DEFAULT_SCREEN_HEIGHT = 640, DEFAULT_SCREEN_RATIO = 1.775f;

    // The common root, made on first use from its template (built in code here).
    static void Describe(engine::Type<VXCommon>& type);
    static VXCommon* instance();
    // The root when it exists; never makes one.
    static VXCommon* Existing() { return s_instance.Get(); }
    static engine::Vec2 GetResolution();
    // The screen in UI units: the UI root's active height, and the width at the window's
    // aspect, truncated to a whole number.
    engine::Vec2 GetScreenSize() const;

    void Awake() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

    UserDataManager* GetUserData() const { return userDataManager; }
    GameDataManager* GetGameData() const { return gameDataManager.get(); }
    // The quest operations (a `QuestUtils`, registered by the quest library); null without it.
    engine::Component* GetQuestUtils() const { return questUtils.Get(); }
    ZELT_StageType selectMode() const { return _selectMode; }
    void setSelectMode(ZELT_StageType mode) { _selectMode = mode; }
    // The chosen town is the player's place.
    E_FRIENDS_TOWN_TYPE selectTown() const { return static_cast<E_FRIENDS_TOWN_TYPE>(PlayerPlace::Town()); }
    void setSelectTown(E_FRIENDS_TOWN_TYPE town) { PlayerPlace::SetTown(static_cast<int>(town)); }

    // ---- input locks ------------------------------------------------------------------
    void SetInputEnable(bool enable);
    void SetPacketInputEnable(bool enable);
    void SetUIInputEnable(bool enable);
    void SetQuestInputEnable(bool enable);
    void SetInputDiable(float duration);
    void InputLock(bool enable);
    bool IsInputEnable() const;

    // ---- overlay and busy icon -----------------------------------------------------------
    void ShowLoadingAni();
    void HideLoadingAni();
    bool IsOpenLoadnAni() const;
    void ShowLoadingIcon(bool show);

    // ---- counters and queries ------------------------------------------------------------
    int GetClearedHouseCount();
    void SetClearedHouseCount(int count);
    void AddClearedHouseCount() { SetClearedHouseCount(GetClearedHouseCount() + 1); }
    bool IsAllCleared(int worldType);
    void SetVisitorRewardType(E_VISITOR_REWARD type);
    E_VISITOR_REWARD GetVisitorRewardType() const { return _visitorRewardType; }
    void AddUpdateVisitorRewardAction(engine::Callback<E_VISITOR_REWARD, std::string> a) {
        _updateVisitorRewardAction.push_back(std::move(a));
    }
    void RemoveUpdateVisitorRewardAction(const engine::Callback<E_VISITOR_REWARD, std::string>& a) {
        RemoveListener(_updateVisitorRewardAction, a);
    }
    void UpdateVisitorRewardAction();
    E_VISITOR_REWARD visitorRewardType() const { return _visitorRewardType; }

    // ---- change listeners of the screens ---------------------------------------------------
    // Multicast: adding appends, removing takes the last equal one out, notifying calls a copy
    // of the list in the order of adding.
    void AddUpdateMailAction(engine::Callback<int, bool> a) { _updateMailAction.push_back(std::move(a)); }
    void RemoveUpdateMailAction(const engine::Callback<int, bool>& a) { RemoveListener(_updateMailAction, a); }
    void UpdateMailAction();
    // The unread mail count, stored under "UnReadMailCount"; 0 while visiting a friend's town.
    int unreadMailCount();
    void set_unreadMailCount(int count);
    bool isNew() const { return _isNew; }
    void set_isNew(bool isNew);
    void AddUpdateSpecialReward(engine::Callback<> a) { _updateSpecialReward.push_back(std::move(a)); }
    void RemoveUpdateSpecialReward(const engine::Callback<>& a) { RemoveListener(_updateSpecialReward, a); }
    void UpdateSpecialReward() { Notify(_updateSpecialReward); }
    void AddUpdateRefreshPhotosAction(engine::Callback<> a) { _updateRefreshPhotosAction.push_back(std::move(a)); }
    void RemoveUpdateRefreshPhotosAction(const engine::Callback<>& a) { RemoveListener(_updateRefreshPhotosAction, a); }
    void UpdateRefreshPhotosAction() { Notify(_updateRefreshPhotosAction); }
    void AddHeartTreeLevelAction(engine::Callback<int> a) { _setHeartTreeLevelAction.push_back(std::move(a)); }
    void RemoveHeartTreeLevelAction(const engine::Callback<int>& a) { RemoveListener(_setHeartTreeLevelAction, a); }
    void SetHeartTreeLevelAction(int level) { Notify(_setHeartTreeLevelAction, level); }

    void RemoveSpecialRewardPopState() { SpecialRewardPopState.clear(); }
    void SetInFriendsTown(bool flag) { m_bInFriendsTown = flag; }
    bool GetInFriendsTown() const { return m_bInFriendsTown; }
    // The first time the hearts run out, the server may give them back once (the game-start
    // popup asks); settled for good under "CheckFirstFreeHeart".
    void CheckFirstFreeHeart();
    // The visited player's key during a visit, else the player's own id.
    std::string GetCurrentPlayerId() const;
    static bool IsCJK(char32_t ch) { return ch >= 0x4E00 && ch <= 0x9FBF; }
    // The text with its escapes, backslashes and quotes each made "*" (a safe log name).
    static std::string GetMessageName(std::string text);
    void StartTimeLog();
    void AddTimeLog(const std::string& label);
    template <class T>
    static void Swap(T& a, T& b) {
        std::swap(a, b);
    }
    void InitFabric() {}
    void RemoveAllPopups() {}
    void UnlockGoogleGamesAchievement(const std::string&) {}
    void LoadSpecialRewardPopState();
    void SaveSpecialRewardPopState();
    void SetSpecialRewardPop(int objectId, bool doPop);
    bool GetSpecialRewardPopState(int objectId) const;
    static std::string GetSupportedString(const std::string& text, int length);
    // The text of a Base64 export of the stage editor; empty when the text is not one, or when
    // no stage editor is linked. The editor's library installs its cipher
    // (game/tools/stage/export_cipher.h) in `s_exportDecrypt` when it loads.
    static std::string AESDecrypt256(const std::string& text);
    static inline std::function<std::string(const std::string&)> s_exportDecrypt;

    // ---- scene moves (vx_common_scenes.cpp) ----------------------------------------------
    void MoveScene(std::string next, engine::LoadMode mode = engine::LoadMode::Single,
                   std::function<void()> done = nullptr);
    // The circle transition's end: the second half of the move in progress.
    void OnCircleFadeEnd() { OnFinishFade(); }
    // Drops the cached introduction push of the cartoon event.
    static void RemoveEventPush();
    // Removes the town: its objects, its pool and every running quest.
    void RemoveWorld();
    // The tip scene: remembers where to go next and whether that is the puzzle.
    enum class NextScene { None = -1, Lobby = 0, Game = 1 };
    void ChangeScene(NextScene scene);
    bool IsInGameScene() const { return _isInGameScene; }
    void SetIsInGameScene(bool flag) { _isInGameScene = flag; }
    NextScene nextScene() const { return _nextScene; }
    void CaptureNZApplicationResume();
    void ProcessReleaseNZApplicationResume();

    // The town camera of one world type, kept across scene moves and visits.
    struct CWorldPosition {
        int worldType = 1;
        engine::Vec2 worldPosition{0, 0};  // the town camera's scaled position
        float worldScale = 1;
    };
    // Stores the town's camera under its world type (when a town is open).
    void UpdateWorldPosition();
    void SetWorldPosition(const CWorldPosition& position) { dicPosition[position.worldType] = position; }
    const CWorldPosition* GetPrevPosition(int worldType) const;
    void ReseteWorldPosition() { dicPosition.clear(); }

    // What the town offers the scene moves; filled by the town when it loads, empty without one.
    struct WorldHooks {
        std::function<bool()> controllerExists;
        std::function<bool(CWorldPosition&)> currentView;       // false without a town
        std::function<void()> stopRoutines;                     // of the town controller
        std::function<bool()> fullyZoomedOut;                   // the camera shows the whole world
        std::function<engine::Routine(float)> gotoCurrentTown;  // over the given seconds
        std::function<void()> removeAll;                        // the town's objects
        std::function<bool()> poolExists;
        std::function<bool()> poolReserving;  // the pool still waits for templates
        std::function<void()> poolRemoveAll;
        // The key of the player whose town the scene shows (`PlayerPlace::Visiting`).
        std::function<std::string()> visitedUserKey;
    };
    static inline WorldHooks worldHooks;

    // A lost connection: retry (which does nothing more) or back to login.
    void OnDisconnect(const std::string& msg);
    void RetryPacket() {}
    const std::string& currentScene() const { return strCurrentScene; }
    const std::string& prevCurrentScene() const { return strPrevCurrentScene; }
    engine::Routine OnEnterWorld();
    // Starts the town's entry (the lobby over it once the pre-quests and lessons have gone);
    // a scene move ends it, so that it never opens the lobby over another scene.
    void StartEnterWorld();
    // True from the town's start until its entry has handed over to the pre-quests and the
    // tutorials: the lobby's login sequence lets them go first.
    bool IsEnteringWorld() const { return _enteringWorld; }
    void GotoIntroScene();
    void Reset();
    void OnLoginError(const std::string& msg);
    bool IsMoving() const { return _moving; }

    // ---- stage files (vx_common_stages.cpp, vx_common_stages.h) --------------------------
    // The number of stage files of a stage type, read once from its count file and cached
    // (0 for a type without files); throws when a type's count file is missing.
    int LoadMapCount(ZELT_StageType mode);
    int GetMaxStageCount() { return LoadMapCount(ZELT_StageType::NORMAL_STAGE); }
    // The "Stage" object of stage `index`; the one loaded last when that stage has no file.
    // Throws on a text that is not a stage, keeping what was loaded before.
    const nlohmann::ordered_json& GetStageData(ZELT_StageType mode, int index);
    const nlohmann::ordered_json& GetSelectStageData();
    // The stage that stage `index` of a type plays, for the start popup and the board alike:
    // its own file, or for a type without files (the space stages) the stage loaded last, and
    // the main stage of the same number when none was loaded yet. Throws as GetStageData.
    const nlohmann::ordered_json& GetPlayStageData(ZELT_StageType mode, int index);
    struct MissionInfo;
    class MissionData;
    // The mission summary of the stage loaded last, or null.
    MissionData* GetMissionData() const { return _missionData.get(); }
    MissionData* missionData() const { return _missionData.get(); }

    // ---- circle transition --------------------------------------------------------------
    using OnCompleteDelegate = std::function<void()>;
    // With the closing sound "sfx_006-01"; the timed form plays none.
    void ExecuteCircleSceneChangeEffect_FadeIn(OnCompleteDelegate onComplete);
    void ExecuteCircleSceneChangeEffect_FadeIn(float totalTime, OnCompleteDelegate onComplete);
    void ExecuteCircleSceneChangeEffect_FadeOut(OnCompleteDelegate onComplete);
    void ExecuteCircleSceneChangeEffect_FadeOut(float totalTime, OnCompleteDelegate onComplete);
    void InitCircleSceneChangeEffect_FadeIn();
    void InitCircleSceneChangeEffect_FadeOut();
    void ExecuteCircleSceneChangeEffect_FadeInOutSequentially(float waitingTime,
                                                              OnCompleteDelegate OnFadeInCompleteDelegate,
                                                              OnCompleteDelegate OnFadeOutCompleteDelegate);

    engine::Camera* UICamera() const { return _uiCamera; }
    // Nodes the shell's screens hang under: the main layer and the popup layer.
    engine::Node* MainLayer() const { return _mainLayer; }
    engine::Node* PopupLayer() const { return _popupLayer; }

    bool m_bLogined = false;
    bool m_bWorldLoaded = false;
    bool m_bWorldEntireViewSetting = true;
    // The hot deal's list is wanted; its screen clears it when made (nothing sets it yet).
    bool m_bComboHotDealList = false;
    // The lessons have taken the player to a friend's town (nothing reads it yet).
    bool m_bWasInFriendsTown = false;
    E_FRIENDS_INDEX currentQuestFriends = E_FRIENDS_INDEX_1;
    // The visited player, for a friends-town lesson; nothing fills it yet.
    PlayerFriendsInfo m_VisitPlayerFriendsInfo;
    // The quests' entry points, filled by the quest operations when the root makes them:
    // the pre-quest pass on entering the town, and the removal of every running quest.
    // Sets the lobby's winter look (its decorations and music) when the town is entered
    // with the winter-effect push cached; the lobby installs it.
    static inline std::function<void()> setLobbyXmas;
    // Opens the star map over the town after a stage replayed from it, and waits until the map
    // stands; the lobby installs it.
    static inline std::function<engine::Routine()> openStarMapAfterStarStage;
    static inline std::function<engine::Routine()> questEnterWorld;
    static inline std::function<void()> questRemoveAll;
    static inline std::function<void()> questEndScripts;

    UserDataManager* userDataManager = nullptr;
    UIManager* uiManager = nullptr;
    // The tutorial manager (registered by the tutorial library); an empty holder without it.
    engine::Ref<engine::Component> tutorialManager;
    SoundManager* soundManager = nullptr;
    // The parent of the quest objects, and the holder of the quest operations.
    engine::Node* questManagerObj = nullptr;
    engine::Node* questUtilsObj = nullptr;
    engine::Ref<engine::Component> questUtils;
    TimeManager* timeManager = nullptr;
    UIAtlasPool* uiAtlasPool = nullptr;
    // The town's build states (`TownObjectManager::Get()`), set by the world library when a
    // town starts; null before the first town.
    TownObjectManager* townObjectManager = nullptr;
    std::unique_ptr<GameOptionManager> gameOptionManager;
    std::unique_ptr<GameDataManager> gameDataManager;
    CircleSceneChangeEffect* _circleSceneChangeEffect = nullptr;

private:
    engine::Routine LoadRoutine(std::string next, engine::LoadMode mode, std::function<void()> done);
    engine::Routine PostMove(std::string next);
    void OnFinishFade();
    void BuildOverlay();
    void InstallUIHooks();
    // The player state's reads of the master data (profile decorations).
    static void InstallMasterHooks();

    static inline engine::Ref<VXCommon> s_instance;

    bool _inputOn = true;
    bool m_bNormalInputLock = false, m_bUIInputLock = false, m_bQuestLock = false, m_bPacketLock = false;
    engine::UIRoot* _uiRoot = nullptr;
    engine::Camera* _uiCamera = nullptr;
    engine::Camera* _uiPopupCamera = nullptr;
    engine::Camera* _uiCommonUICamera = nullptr;
    engine::Node* _loadingAni = nullptr;
    engine::Ref<engine::SkeletonAnimation> _loadingAniSkeleton;

public:
    // The rig of the loading overlay's runner.
    static constexpr const char* kLoadingAniRig = "chara_mini_rabbit";

private:
    static constexpr float kLoadingAniY = 70;
    static constexpr float kLoadingAniScale = 0.8f;
    engine::Node* _loadingIcon = nullptr;
    engine::Node* _mainLayer = nullptr;
    engine::Node* _popupLayer = nullptr;

    std::string strCurrentScene = "LoginScene";
    std::string strPrevCurrentScene = "LoginScene";
    std::string m_strNextSceneName;
    engine::LoadMode m_loadSceneMode = engine::LoadMode::Single;
    std::function<void()> sceneLoadNextAction;
    bool _moving = false;
    bool _enteringWorld = false;
    engine::RoutineHandle _enterWorld;
    std::map<int, CWorldPosition> dicPosition;
    NextScene _nextScene = NextScene::None;
    bool _isInGameScene = false;
    bool isCaptureNZApplicationResume = false;

    ZELT_StageType _selectMode = ZELT_StageType::NORMAL_STAGE;
    int clearHouseCount = -1;
    bool m_bAllClear = false;
    E_VISITOR_REWARD _visitorRewardType = COIN;
    std::vector<engine::Callback<E_VISITOR_REWARD, std::string>> _updateVisitorRewardAction;
    std::vector<int> SpecialRewardPopState;
    int _unreadMailCount = -1;
    bool _isNew = false;
    std::vector<engine::Callback<int, bool>> _updateMailAction;
    std::vector<engine::Callback<>> _updateSpecialReward;
    std::vector<engine::Callback<>> _updateRefreshPhotosAction;
    std::vector<engine::Callback<int>> _setHeartTreeLevelAction;
    double _startTime = 0, _currentTime = 0;  // real seconds, marked when the root is made

    template <class List, class Item>
    static void RemoveListener(List& list, const Item& item) {
        for (auto it = list.rbegin(); it != list.rend(); ++it)
            if (*it == item) {
                list.erase(std::next(it).base());
                return;
            }
    }
    template <class List, class... Args>
    static void Notify(const List& list, Args... args) {
        auto copy = list;
        for (auto& listener : copy)
            if (listener) listener(args...);
    }
    bool m_bInFriendsTown = false;

    std::map<ZELT_StageType, int> dicEventMapCount;
    int _normalMapCount = 0;
    int _event1MapCount = 0;
    std::shared_ptr<nlohmann::ordered_json> _mapData;
    std::shared_ptr<MissionData> _missionData;
    void BuildMissionData();
};

#pragma once
// The entry through which the game starts, skips and removes quests, and the keeper of the
// running quests. The common root makes it once for the process on its child "QuestUtils",
// beside the quest root "QuestManager" under which every quest object is created. It plays
// the pre-quests of the open episode group when the player enters the town, starts the
// quest the player picks on the board, replays the last finished quest in skip mode to
// rebuild the town after a login, and shows the building and removal animations of steps.

#include <functional>
#include <map>
#include <memory>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/reflect.h"
#include "engine/core/routine.h"
#include "game/content/masters.h"

class QuestManager;
class WorldObjectInfo;

class QuestUtils : public engine::Component {
public:
    static void Describe(engine::Type<QuestUtils>& type);
    static QuestUtils* instance() { return s_instance.Get(); }

    engine::Routine OnStartQuest(int questId);
    engine::Routine OnStartQuest(int questId, std::shared_ptr<EpisodequestdataSQLData> episodeData,
                                 bool bIsLast = false, bool doSkip = false);
    // Quest number `QuestIndex` of group `EpisodeID`, as the board starts it.
    engine::Routine OnStartQuest(int EpisodeID, int QuestIndex);
    engine::Routine ValidateAndStartQuest(std::shared_ptr<EpisodequestdataSQLData> episodeQuestData,
                                          int completedQuestID = -1);
    engine::Routine DoPreQuest(int friend_id, int completedQuestID = -1);
    void DoPreQuestimmediately();
    static int GetPreQuestID(const EpisodequestdataSQLData& episodeQuestData);
    // Rebuilds in skip mode the town's state at the group's last recorded quest (the replay of
    // a rebuilt town, or of the first town entered after a login).
    engine::Routine ReplayGroup(std::shared_ptr<EpisodequestdataSQLData> group);
    void OnSkipQuestAll();
    void OnSkipQuest(int questId);
    void OnRemoveQuestAll();
    // Ends every script this object runs (a restart to login).
    void EndAllScripts();
    int OnRemoveQuest(int questId);
    void DestroyQuestGameObject(int instanceID);
    void OnCancelQuest(engine::Vec3 vecInitialPos, float fInitialScale);
    engine::Routine OnCancelQuestAsync(engine::Vec3 vecInitialPos, float fInitialScale);
    engine::Routine RestoreCameraPos(engine::Vec3 vecInitialPos, float fInitialScale);
    engine::Routine BuildPrefab(int buildingId);
    engine::Routine DestroyPrefab(int buildingId, std::function<void()> next);
    engine::Routine DestroyPrefab(std::shared_ptr<WorldObjectInfo> info, std::function<void()> next);
    bool IsQuestOnProgress() const { return !m_QuestObjList.empty(); }
    bool IsQuestOnProgress(int questId) const { return m_QuestObjList.count(questId) > 0; }
    QuestManager* GetRunner(int questId) const;
    // True while a quest of the running set other than `besides` plays its script in earnest
    // (not a skip replay).
    bool IsScriptPlaying(const QuestManager* besides = nullptr) const;
    // Clears the town's quest-processing flag, unless another quest's script still plays: the
    // pass or quest that ends (`ending`) hands the flag on to the one it started or ran beside.
    static void EndQuestProcessing(const QuestManager* ending = nullptr);
    // A tap on the marked quest character (quest_starter.cpp).
    void OnQuestFriendsClicked(int friendType);

    // The common root's quest input switch (VXCommon.SetQuestInputEnable); set by the root.
    static inline std::function<void(bool)> commonQuestInput;
    // The quest root (the common root's "QuestManager"); set by whoever creates this.
    engine::Ref<engine::Node> questRoot;

    void Awake() override;
    void OnDestroy() override;
    // The board's new marks (UIQuestData) are written back at a pause, at quit and with the root.
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

private:
    static constexpr float kDestroyDelay = 10;
    engine::Routine EnterWorld();
    static engine::Routine Nothing();
    static inline engine::Ref<QuestUtils> s_instance;
    std::map<int, engine::Ref<engine::Node>> m_QuestObjList;
    std::map<int, engine::Ref<engine::Node>> removeGameObjDic;
    std::shared_ptr<EpisodequestdataSQLData> _lastQuestDataOnFirstExcution;
};

// The master rows the quests read, from the loaded master tables (none before a login).
struct QuestTables {
    static std::vector<std::shared_ptr<EpisodequestdataSQLData>> EpisodeGroups();
    static std::shared_ptr<EpisodequestdataSQLData> EpisodeGroup(int id);
    static std::shared_ptr<ClearepisodedataSQLData> ClearEpisode(int town, int episode);
    static bool HasQuestTable();
    static std::shared_ptr<QuestdataSQLData> Quest(int id);
    // The quest sheet's frame of a picture file the rows name ("episodepic/t1_ep1.png" is the
    // frame "t1_ep1"), or empty when the sheet has no such frame.
    static std::string SheetPicture(const std::string& path);
    // A building variation's picture on a board widget, through the town's picture loader at
    // the widget's size; the balloon picture "MsgBalloon.png" for a variation without one.
    static void ShowVariationPicture(engine::Node* widget, int variationId);
};

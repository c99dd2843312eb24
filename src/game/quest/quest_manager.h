#pragma once
// The runner of one quest: a component on the quest's own object "Quest_<id>" under the
// quest root, made by QuestUtils.OnStartQuest, which hands it the episode group and whether
// the quest is the group's last and runs its main routine. The runner loads the chain of
// script rows, lets its SubQuestManager play each step in the town (waiting for some, running
// the rest alongside), reports the completion with CompleteQuestReq, applies the buildings
// the script changed, then handles the end of an episode, a town or a world
// (quest_completion.cpp). It also cancels (the building-setting screen closed without a
// choice) and skips (the rest of the script is fast-forwarded to its end state).

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/reflect.h"
#include "engine/core/routine.h"
#include "game/content/masters.h"
#include "game/quest/quest_types.h"

class SubQuestManager;
class WorldQuestInfo;
class WorldSubQuestInfo;

using QuestRow = std::shared_ptr<QuestdataSQLData>;
using SubQuestRow = std::shared_ptr<QuestsubdataSQLData>;
using EpisodeQuestRowPtr = std::shared_ptr<EpisodequestdataSQLData>;

class QuestManager : public engine::Component {
public:
    static void Describe(engine::Type<QuestManager>& type);

    // ---- shared by every runner ------------------------------------------------------------
    static inline std::map<int, QuestRow> m_dicQuestData;                // "quest_data" by id
    static inline std::map<std::string, SubQuestRow> m_dicSubQuestData;  // "quest_sub_data" by key
    static inline std::map<int, int> m_questCompleteTracking;            // awaited quest id -> 0 waiting
    // Loads the two row maps from the master tables once (nothing while the quest map is filled).
    static void InitQuestData();
    // Forgets the rows (a new login loads the masters again).
    static void ClearQuestData();

    // ---- one quest ----------------------------------------------------------------------------
    void SetEpisodeData(EpisodeQuestRowPtr data, bool bIsLast);
    engine::Routine OnStartQuest(int questIndex, bool skip);
    bool SetActiveQuest(int id);
    void MakeSubQuestList();
    static std::vector<SubQuestRow> GetSubQuestList(const std::string& strNextSubQuest);
    engine::Routine QuestExecute();
    // Glides from the script's last shot to the everyday view of the town it ended in, so the
    // lobby, and the view the common root saves when the town is left, are the town's own.
    engine::Routine BackToTownView();
    engine::Routine QuestExecute(std::shared_ptr<WorldQuestInfo> info);
    engine::Routine ExecuteSubQuest(SubQuestRow sqlData, std::function<void()> next = {});
    static bool CheckWait(const QuestsubdataSQLData* subQuestData);
    SubQuestRow GetSubQuest(int index) const;
    SubQuestRow GetCurSubQuest() const { return GetSubQuest(curSubQuestIdx); }
    SubQuestRow GetNextSubQuest(int nCount = 1) const { return GetSubQuest(curSubQuestIdx + nCount); }
    void SetNextSubQuest() { ++curSubQuestIdx; }
    QuestRow GetCurQuestData() const { return activeQuestData; }
    void TrimQuestData();
    void AddQuestBuild(int destroyBuildID, int createBuildID, int variationID);
    void AddTutorialDialogCompleted(int tutorial_order) { m_TutorialDialogCompleted.push_back(tutorial_order); }
    engine::Routine SendCompleteQuestPacket(bool bQuestCutsceneFinished = false);
    engine::Routine WaitForQuestComplete(int questID);
    void CancelCurrentQuest();
    void OnCancelQuest();
    engine::Routine OnCancelQuestAsync();
    engine::Routine RestoreCameraPos();

    // ---- after the confirmation (quest_completion.cpp) ---------------------------------------------
    engine::Routine OnCompleteQuest();
    void ChangeNextTown();
    void OnCompleteEpisode();
    void CheckChangeWorld();
    static engine::Routine ShowSkipgate();
    static engine::Routine SwitchWorld(int season);
    engine::Routine QuestBeforeTutorial(int questIndex);
    engine::Routine QuestAfterTutorial(int questIndex);

    // ---- state ------------------------------------------------------------------------------------
    std::deque<QuestBuildData> m_questBuildQueue;
    EpisodeQuestRowPtr episodeQuestData;
    QuestRow activeQuestData;
    int curSubQuestIdx = -1;
    std::vector<SubQuestRow> subQuestDataList;
    bool bIsLastQuest = false;
    bool bCanceled = false;
    SubQuestManager* subQuestManager = nullptr;
    engine::Vec3 m_vecInitialWorldPos{0};
    float m_fInitialWorldScale = 1;
    bool doSkip = false;
    std::vector<int> m_TutorialDialogCompleted;

    void Awake() override;

private:
    static constexpr double kPollSeconds = 0.1;
    // The glide back to the town's own view when a quest's script has ended.
    static constexpr float kTownViewSeconds = 0.8f;
    // The key a cancel stored this object under in the removal set; -1 while running.
    int _removalKey = -1;
    bool _confirmed = false;
    engine::Routine EndOfScript(std::vector<std::pair<int, std::string>> steps);
    engine::Routine RunInfoStep(std::shared_ptr<WorldSubQuestInfo> step, E_SUBQUEST_TYPE next,
                                std::shared_ptr<int> parallel);
};

#pragma once
// The one tutorial manager of the process. It decides which tutorial runs, when, and
// whether it has been done; keeps the registry of the running tutorial scripts and passes
// the lobby, town and puzzle hooks to them; records completion on the device and on the
// game server; reports the first-play funnel; and owns the tutorial input lock and the
// swap gate through which an in-game lesson lets exactly one swap through.
//
// The common root creates it on its "TutorialManager" object; it lives for the process
// and is reached through instance(). It draws through the overlay UITutorial, created by
// Init(); the presentation operations that scripts use (dialogs, guide pages, focused
// copies of buttons, holes, ordering, measures) are members here too
// (tutorial_manager_present.cpp).
//
//   co_await TutorialManager::instance()->StartTutorial(E_TUTORIAL_LOBBY_RANKING);
//   if (TutorialManager::instance()->IsCompledted(E_TUTORIAL_INDEX_START_GACHA)) ...
//
// Progress: one plain preference per tutorial, the player's user key followed directly
// by the tutorial's name, 1 when done. The server's record is asked and written with
// GetTutorialStatusReq and RegisterTutorialStatusReq.

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "game/puzzle/board/match_list.h"
#include "game/tutorial/tutorial_types.h"
#include "game/ui/ui_dialog.h"
#include "game/ui/ui_types.h"

namespace game::puzzle {
class Block;
}
// The swap a lesson waits for, as the board records a matched one.
using MatchedBlockInfo = game::puzzle::MatchedBlockInfo;
class UITutorial;
class TutorialTask;
struct QuestdataSQLData;

// A quest condition that starts a tutorial (none exist unless added).
struct TutorialConditionInfo {
    int episodeNum = 0;
    int questOrder = 0;
    int clearedHouseCount = 0;
    E_TUTORIAL_INDEX eTutoIndex = E_TUTORIAL_INDEX_NONE;
};

class TutorialManager : public engine::Component {
public:
    static TutorialManager* instance() { return _instance.Get(); }

    // Where a lesson's arrow stands over one of the lobby's icon buttons (96 by 90, the
    // character and draw buttons of the bottom row): its tip at the button's top edge. Lower,
    // it lay over the button's icon.
    static inline const engine::Vec3 kMenuButtonArrow{0, 82, 0};

    void Awake() override;
    void OnDestroy() override;

    // ---- life and registry ---------------------------------------------------------------
    // Creates the overlay under the screen manager's top panel and frees tutorial input.
    void Init();
    UITutorial* uiTutorial() const;
    void SetUITutorial(UITutorial* overlay);
    // Replaces any entry of the index; objTask may be null (the index only marks as running).
    void RegisterTuto(E_TUTORIAL_INDEX eTutorialIndex, engine::Node* objTask);
    // Destroys the entry's object (when it has one) and removes the entry.
    void UnRegisterTuto(E_TUTORIAL_INDEX eTutorialIndex);
    void UnRegisterTutoAll();
    bool IsTutorialOnProgress() const { return !tutorialDic.empty(); }
    bool IsTutorialOnProgress(E_TUTORIAL_INDEX eIdx) const { return tutorialDic.contains(eIdx); }
    static bool IsInGameTutorial(E_TUTORIAL_INDEX eTutorial) { return IsInGameIndex(eTutorial); }
    // Only in normal and star stages, with some in-game index registered.
    bool IsInGameTutorialOnProgress() const;
    // The board waits for a swap or plays its start animation.
    bool IsReadyForNextSceneTutorial() const;
    // Ends every tutorial of a stage, storing nothing.
    void OnEndGame();
    // Back to the title: the lesson under way ends with the session. Its routines stop and
    // its overlay, holes and input lock go, so that nothing of it answers a tap at login.
    void StopAllTutorials();
    // The script object of a running tutorial, or null.
    engine::Node* GetTutorialObject(E_TUTORIAL_INDEX index) const;

    // ---- progress ----------------------------------------------------------------------------
    int IsCompleteTutorial(E_TUTORIAL_INDEX eIndex) const;
    bool IsCompledted(E_TUTORIAL_INDEX eIndex) const { return IsCompleteTutorial(eIndex) != 0; }
    void SetCompleteTutorial(E_TUTORIAL_INDEX eIndex);
    void OnRemoveTutorial(E_TUTORIAL_INDEX eTutorialIndex);
    // The device key of a tutorial's progress: the user key followed by the name.
    static std::string ProgressKey(E_TUTORIAL_INDEX index);
    engine::Routine StartTutorial(E_TUTORIAL_INDEX eTutorialIndex, std::function<void(bool)> onStarted = {},
                                  bool sendPacket = true);
    // Creates and runs the script without any check.
    engine::Routine DoTutorialTask(E_TUTORIAL_INDEX eTutorialIndex);
    void OnCompleteTutorial(E_TUTORIAL_INDEX eTutorialIndex, bool bUnregister = true);
    // The registration alone; its answer is not looked at.
    void RequestCompleteTutorial(E_TUTORIAL_INDEX eTutorialIndex);
    engine::Routine UpdateState();
    engine::Routine UpdateState(E_TUTORIAL_INDEX index, std::function<void()> complete = {});
    void GotoCharacterGachaTutorial();

    // ---- hooks (tutorial_manager_hooks) ------------------------------------------------------
    engine::Routine OnEnterGame();
    engine::Routine OnEnterWorld();
    engine::Routine OnBeforeNoticePopup();
    engine::Routine OnEnterWorldComplete();
    engine::Routine OnEnterFriendsTownComplete();
    engine::Routine OnCompleteQuest(const QuestdataSQLData* questData);
    engine::Routine OnInitUI(UIBase* uiBase);
    engine::Routine OnPreCompleteDialog(const QuestdataSQLData* questData);

    // ---- quest conditions ----------------------------------------------------------------------
    void AddTutorialConditionInfo(int episodeNum, int questOrder, int clearedHouseCount, E_TUTORIAL_INDEX eTutoIndex);
    E_TUTORIAL_INDEX GetQuestCondition(int episodeNum, int questOrder) const;
    bool IsCompleteQuestCondition(int episodeNum, int questOrder) const;

    // ---- the input lock --------------------------------------------------------------------------
    void SetTutorialInputLock(bool bLock);
    void SetTutorialInputLock(bool bLock, bool bDimming);
    bool GetTutorialInputLock() const { return m_bInputLock; }

    // ---- the swap gate (tutorial_manager_swap) ---------------------------------------------------
    engine::Routine WaitForPuzzleSwap(int firstX, int firstY, int secondX, int secondY);
    void BlockMatched(const game::puzzle::Block* firstBlock, const game::puzzle::Block* secondBlock);
    bool CanSwapBlockInTutorial(const game::puzzle::Block* block) const;
    const std::vector<MatchedBlockInfo>& WaitingMatchBlock() const { return waitingMatchBlock; }

    // ---- refused forced requests -----------------------------------------------------------------
    // A request that a lesson's forced click sent ended unanswered (or its screen refused the
    // step): `what` names the screen it should have opened or the refusal. The lessons
    // compare the count before and after their click and bring the button forward again.
    void NoteRefused(const std::string& what) { ++refusals[what]; }
    int RefusedCount(const std::string& what) const {
        auto it = refusals.find(what);
        return it == refusals.end() ? 0 : it->second;
    }

    // ---- other ---------------------------------------------------------------------------------
    static int GetConstantValueByInt(const std::string& strKey);
    engine::Routine WaitConditionTimeOut(bool condition, float timeout);

    // ---- presentation services (tutorial_manager_present) ----------------------------------------
    engine::Routine ShowDialog(int tutorial_order, int focusedIdx, std::string strText, bool bDimming = false,
                               int nLabelWidth = 472, std::string strButtonText = {},
                               E_DIALOG_TYPE eDialogType = E_DIALOG_TYPE_NORMAL, int depth = 1000,
                               int sortingOrder = 1000,
                               E_UI_CREATE_MODE eCreateMode = E_UI_CREATE_MODE_ADDITIVE_TRANSPARENT);
    void ShowDialogNow(int tutorial_order, int focusedIdx, const std::string& strText, bool bDimming = false,
                       int nLabelWidth = 472, const std::string& strButtonText = {},
                       E_DIALOG_TYPE eDialogType = E_DIALOG_TYPE_NORMAL);
    void ShowTutorialImage(int order);
    engine::Routine ShowTutorialGuide(std::string strPrefabName, int nCurPage, int nMaxPage);
    engine::Routine ShowCharacterDialog();
    void SetDimming(bool bDimmed);
    bool IsDimming() const;
    // A message popup stands under the veil: a refused forced request shows its message and
    // waits for the player's answer before the lesson hears of the refusal. Polled while a
    // lesson waits on such a request, the veil's darkening steps aside while a message stands
    // (the message brings the screens' own dimming) and comes back once it is answered.
    class MessageInSight {
    public:
        void Poll();
        void Done();  // the darkening back, if it stepped aside

    private:
        bool _lifted = false;
    };

    engine::Node* FocusUI(E_UI_LAYER layer, const std::string& strResName, const std::string& objName,
                          bool bDuplicate = true, bool bPop = false, std::function<void(engine::Node*)> action = {});
    engine::Routine FocusUIForClick(E_UI_LAYER layer, std::string strResName, std::string objName,
                                    std::string strWaitBtnName, engine::Vec3 vecOffset, bool bShowArrow,
                                    std::function<void(engine::Node*)> onComplete);
    engine::Routine FocusUIForClick(engine::Ref<engine::Node> objFocus, std::string strWaitBtnName,
                                    engine::Vec3 vecOffset, bool bShowArrow,
                                    std::function<void(engine::Node*)> onComplete);
    void ShowScaleAni(engine::Node* obj);
    engine::Node* AddArrowUI(engine::Vec3 vecOffset);
    engine::Node* AddArrowUI(engine::Node* objTarget, engine::Vec3 vecOffset);
    engine::Node* AddDoubleTouchUI(engine::Vec3 vecOffset);
    engine::Node* AddDoubleTouchUI(engine::Node* objTarget, engine::Vec3 vecOffset);
    engine::Node* AddLongTouchUI(engine::Vec3 vecOffset);
    void ClearUI();
    engine::Node* GetCreatedObjectRoot() const;
    engine::Node* GetCreatedObject(const std::string& strName) const;

    void ShowBoxHole(engine::Vec2 vecCenter, engine::Vec3 vecSize);
    void ChangeBoxHole(engine::Vec2 vecCenter, engine::Vec3 vecSize);
    void HideBoxHole();
    void ShowCircleHole(engine::Vec2 vecCenter, float fSize);
    void ChangeCircleHole(engine::Vec2 vecCenter, float fSize);
    void HideCircleHole();
    void ShowPuzzleHole(engine::Vec2 vecOffset, const std::string& strTextureName, bool bPuzzle = true);
    void MovePuzzleHole(engine::Vec2 vecOffset, bool bPuzzle = true);
    void HidePuzzleHole();
    void ClearInGameTutoCover();
    void AddInGameTutoCover(int nRow, int nColumn);
    void ShowInGameTutoCover(bool bShow);

    void ChangeSpriteOrder(const std::string& strRoot, int order);
    static void ChangeSpriteOrder(engine::Node* objRoot, const std::string& strRoot, int order);
    static void ChangeSpriteOrder(engine::Node* objRoot, int order, int layer);
    static void ChangeUIPanelOrder(engine::Node* objRoot, int order, int depth, int layer);
    static engine::Vec2 GetCurScreenVec();
    // The scale for the device's bottom safe-area inset (the screen's safe area, 1 without one).
    static float GetSafeAreaScale();

    engine::Routine WaitForTouch(engine::Vec2 vecCenter, engine::Vec2 vecSize);
    engine::Routine WaitForPickkingObject(int buildingID);

    // The script classes by index: the fixed creation table (tutorial_script_table.cpp).
    static TutorialTask* AddScript(E_TUTORIAL_INDEX index, engine::Node& node);
    // How the manager reaches the server; a test puts its own here.
    struct Server {
        std::function<void(const std::string& tutoId, std::function<void(bool isAlreadyRegistered)>)> getStatus;
        std::function<void(const std::string& tutoId, std::function<void(bool retry)>)> registerStatus;
        std::function<void(const std::string& step)> funnel;  // the analytics funnel step
    };
    static Server& server();

private:
    void SendMetrovaEvent(E_TUTORIAL_INDEX index);
    engine::Routine Broadcast(engine::Routine (TutorialTask::*hook)(), bool logMissing, bool removeEmpty);
    engine::Routine GuideToGacha();

    static inline engine::Ref<TutorialManager> _instance;

    bool m_bInputLock = true;
    engine::Ref<UITutorial> _uiTutorial;
    // Insertion-ordered by index number: the broadcast walks it in index order.
    std::map<E_TUTORIAL_INDEX, engine::Ref<engine::Node>> tutorialDic;
    std::vector<TutorialConditionInfo> tutorialConditionList;
    std::vector<MatchedBlockInfo> waitingMatchBlock;
    std::deque<MatchedBlockInfo> matchedBlockQueue;
    std::map<std::string, int> refusals;
};

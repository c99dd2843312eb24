#pragma once
// The base of every tutorial script. The manager creates an object named after the
// tutorial, adds the script class its table gives, registers it and runs DoTutorialTask;
// then it passes the town and puzzle events to every registered script through the hooks
// below. A script ends its tutorial itself, as a rule with
// TutorialManager::OnCompleteTutorial(m_eTutoIndex, true), whose accepted answer destroys
// the script's object and with it the routines the script started on itself.
//
// Every override runs the base hook first (co_await TutorialTask::OnEnterGame()). The base
// also offers what the scripts share: text and portrait variants by the home town, forced
// clicks, panel layering, guide pages, camera moves in the town, the building flow, a
// double-tap wait and the start of the tutorial stage.

#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/reflect.h"
#include "engine/core/routine.h"
#include "game/tutorial/tutorial_types.h"

class WorldObjectInfo;

class TutorialTask : public engine::Component {
public:
    static void Describe(engine::Type<TutorialTask>& type);

    // ---- hooks -------------------------------------------------------------------------
    virtual engine::Routine DoTutorialTask(E_TUTORIAL_INDEX eTutoIndex);
    virtual engine::Routine OnEnterWorld();
    virtual engine::Routine OnBeforeNoticePopup();
    virtual engine::Routine OnEnterWorldComplete();
    virtual engine::Routine OnEnterGame();
    virtual engine::Routine OnQuestComplete();

    void Update() override;  // the double-tap detector

    bool waitingForDoubleTap() const { return m_bWaitForDoubleTap; }

    // ---- shared operations (public) ------------------------------------------------------
    engine::Routine MoveToPostObjectAsync(float scale, float duration);
    engine::Routine MoveToHeartTreeObjectAsync(float scale, float duration);
    // The first VISITOR record of the selected town (every caller asks for that kind).
    static WorldObjectInfo* FindWorldObjectInfoByType(int eType);
    static int GetFirstSpecialDecoBuildingID();
    engine::Routine WaitForObjectPickking(int buildingID, float scale, float duration);
    engine::Routine WaitForBuildingUI(int buildingID);
    engine::Routine WaitForBuilding(int buildingID, std::function<void()> onEndCutScene = {});
    engine::Routine WaitForDoubleTap();

    // The text key for the home town: key + "_C" in town 8.
    static std::string GetSelectedCharDialog(const std::string& strBaseString);
    // The home town's guide name ("pelmie", "vix" / "zorri", ...); empty outside the table.
    static std::string GetSelectedCharName(bool bSelectedChar = false);
    static int GetSelectedTown();

    // The double-tap rules (seconds and screen pixels).
    static constexpr float kDoubleTapSeconds = 0.4f, kDoubleTapPixels = 30;
    // Feeds one pointer release to the detector (the frame step calls it; tests too).
    void OnPointerReleased(engine::Vec2 screen, double now);

protected:
    static void OnClicked(engine::Node* objUI, const std::string& strBtnFindObject, const std::string& strBtnName);
    static void OnClicked(engine::Node* objUI, const std::string& strBtnName);
    // Starts the tutorial stage game: seeds, frees input and moves to the puzzle scene.
    void GameStart();
    static void SetPanelDepthOrder(engine::Node* objRoot, const std::string& strPanelName, int layer, int depth,
                                   int sortingOrder);
    engine::Routine ShowTutorialGuide(std::string strPrefabName, int nCurPage = 1, int nMaxPage = 1);
    // True when a screen template exists: a lesson whose screens are not built ends cleanly.
    static bool ScreenExists(const std::string& resName);
    // Ends a lesson that cannot run here: unregisters it and frees input, storing nothing.
    void AbandonTutorial(const char* reason);

    bool m_bWaitForDoubleTap = false;
    bool m_bEnterWorldCompleted = false;
    double _prevClickedTimeStamp = 0;
    engine::Vec3 preButtonDownPos{0, 0, 0};
    engine::Vec3 buttonDownPos{0, 0, 0};
    E_TUTORIAL_INDEX m_eTutoIndex = E_TUTORIAL_INDEX_NONE;
};

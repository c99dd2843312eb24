#pragma once
// What the quests ask of subsystems that are built apart from them: the tutorials, the
// analytics funnel, the building-setting screen and the full-screen fade. Each owner fills
// its hooks when it starts; an empty hook answers as if the feature were idle (no tutorial
// runs, nothing is sent, the screen is absent, the fade is done at once), and the quest goes on.

#include <functional>
#include <string>

#include "engine/core/routine.h"

class QuestManager;
class UIBase;
struct QuestdataSQLData;

struct QuestHooks {
    // ---- tutorials --------------------------------------------------------------------------
    // Filled by the tutorial manager when it starts; empty: no tutorial runs.
    std::function<bool()> tutorialPresent;
    std::function<engine::Routine(int index)> startTutorial;  // StartTutorial(index, none, true)
    std::function<bool(int index)> isCompleteTutorial;
    std::function<bool(int episode, int questOrder)> isCompleteQuestCondition;
    std::function<engine::Routine(const QuestdataSQLData&)> onCompleteQuest;
    std::function<engine::Routine(const QuestdataSQLData&)> onPreCompleteDialog;
    std::function<engine::Routine()> onEnterWorldComplete;
    // ShowDialog(order, slot, text, no dimming, 472, "", normal, 1000, 1000, transparent).
    std::function<engine::Routine(int order, int slot, const std::string& text)> showTutorialDialog;
    std::function<void(bool)> setDimming;
    std::function<void()> clearUI;
    std::function<void(bool)> setTutorialInputLock;

    // ---- analytics ----------------------------------------------------------------------------
    // The analytics funnel (MetrovaManager.SendMetrovaEvent unless a test replaces it).
    std::function<void(const std::string&)> sendFunnelEvent;

    // ---- the building-setting screen --------------------------------------------------------------
    // UIBuildingSetting opened for a quest step (isQuest set), filled by the town screens: opens the
    // screen for the object and ends when the player has applied a variation (the screen
    // calls AddQuestBuild) or closed it (it calls CancelCurrentQuest). `skipBuildPrefab`
    // tells whether the screen asked for no build animation afterwards. Empty: the quest
    // builds the object's default variation itself.
    std::function<engine::Routine(QuestManager* runner, int objectId, bool* skipBuildPrefab)> buildSetting;

    // The status bar shows deco bells (while a town or episode clear screen is up). The town
    // screens fill it; unset, the bar keeps its bells.
    std::function<void()> showDecoBells;
    // The status bar shows its normal bells (a quest's start press); with `redraw` it also
    // writes their count again from the displayed bell count (the price's flight has landed).
    // The town screens fill it; unset, the bar is left as it is.
    std::function<void(bool redraw)> showNormalBells;

    // ---- the stage-entry popup -----------------------------------------------------------------
    // Fills "ui_gamestart" for the next stage once it is open (its SetInfo). The stage screens
    // fill it; unset, the popup shows what it drew when it was made.
    std::function<void(UIBase* popup)> fillStartPopup;

    // ---- the screen overlay ---------------------------------------------------------------------
    // The full-screen colour fade (white for scripts, black before a door): QuestScreenFade
    // unless a test replaces it. fadeIn true: the covering fades away; false: the screen fades to the colour.
    std::function<void(bool fadeIn, float seconds, float r, float g, float b, float a)> screenFade;

    static QuestHooks& Get();
};

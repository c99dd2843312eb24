#pragma once
// What the town screens ask of other parts of the game (quests, tutorials, the status bar's
// deco-bell counter); an empty hook answers as if the feature were idle.

#include <functional>
#include <string>

class QuestManager;

struct TownUiHooks {
    // TutorialManager.IsTutorialOnProgress (an index, or -1 for any), filled by the tutorials.
    static inline std::function<bool(int index)> tutorialOnProgress;
    // QuestManager.AddQuestBuild(-1, object, variation), CancelCurrentQuest and
    // UIQuestData.AddNewSpecialDeco, filled when this library loads.
    static inline std::function<void(QuestManager*, int objectId, int variationId)> addQuestBuild;
    static inline std::function<void(QuestManager*)> cancelQuest;
    static inline std::function<void(int variationId)> addNewSpecialDeco;
    // VXCommon.UpdateSpecialReward, filled when this library loads.
    static inline std::function<void()> updateSpecialReward;
    // The status bar's deco-bell counter: shown (bellType DECO), then redrawn with its pulse
    // after a purchase. Filled when this library loads.
    static inline std::function<void()> showDecoBells;
    static inline std::function<void()> decoBellsChanged;
    // The common layer shown (or hidden again) for quest mode's deco bells, and the lobby's
    // main interface back after a normal-mode close.
    static inline std::function<void(bool show)> showCommonLayer;
    static inline std::function<void()> showMainUi;

    // The room-decoration event's neighbours.
    // TODO(game/tutorial): the room-decoration lesson, StartTutorial(E_TUTORIAL_LOBBY_ROOMDECO),
    // once its steps are scripted past the screen's own taps.
    static inline std::function<void()> roomDecoTutorial;
    // "ui_gamestart" with UIGameStartRoomDeco for the event's stage, filled when this library loads.
    static inline std::function<void(int stageNo)> roomDecoGameStart;
    // UIRoomDecoRewardPopup.RequestEnter, filled when this library loads.
    static inline std::function<void()> openRoomDecoRewards;
    // The room-decoration screen closed: UIMainMenu.UpdateNewDeco, the event return's custom
    // type cleared and the status bar's bell type back to NORMAL. Filled when this library loads.
    static inline std::function<void()> roomDecoClosed;
};

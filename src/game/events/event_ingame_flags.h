#pragma once
// What the start popup tells the events that ride on normal play: their screens' shared
// state and the flags their in-puzzle widgets read when the stage starts. They sit below the
// stage screens, which write them, and the puzzle's widgets, which read them.

#include <cstdint>
#include <memory>

#include "game/events/ui_basket_event.h"

// The stage-clear-point pass as the stage screens see it: whether the stage being played earns
// its points and how many. The pass screen (UIStageClearPointNRoyalPassRewardEvent, above the
// stage screens) takes these over as its class-wide state.
struct StageClearPointPass {
    static inline int RewardPoint = 0;
    static inline bool isOpenEvent = false;
    // Whether the pass screen is open on the popup layer.
    static bool IsScreenOpen();
};

// ---- flags of the in-puzzle widgets --------------------------------------------------------------
// Written by the start popup and the event screens, read by the widgets when the puzzle starts.
struct UIEventBlockCollectNRoyalPassRewardIngameInfo {
    static inline bool isOpenEvent = false;
    // Whether the block pass screen is open on the popup layer.
    static bool IsEventScreenOpen();
};
struct UIChristmasIngameInfo {
    static inline bool isOpenChrismasEvent = false;
};
struct UISpecialBlockBattleIngameInfo {
    static inline int fromTargetStageNo = 0;
    static inline bool isOpenSpecialBlockEvent = false;
    // Set by the battle's screen while it is open: a stage started then returns to it.
    static inline bool eventPopupOpen = false;
    static bool IsEventPopupOpen() { return eventPopupOpen; }
};
struct UICloverEventIngameInfo {
    static inline bool isOpenEvent = false, hasBonus = false;
};
struct UIStampEventIngameInfo {
    static inline bool isOpenEvent = false;
};
struct UIRazorivEventIngameInfo {
    static inline bool isOpenEvent = false;
};
struct UIEventBlockCollectIngameInfo {
    static inline bool isOpenEvent = false;
};
struct UICakeCollectIngameInfo {
    static inline bool isOpenEvent = false;
};
// The new-year lottery in a stage: whether it counts and the points a clear gives, written
// from the top board's read of the start push. The lottery's screen (UINewYearLottery, above
// the stage screens) takes these over as its class-wide state.
struct NewYearLotteryStage {
    static inline bool isOpenEvent = false;
    static inline int RewardPoint = 0;
};

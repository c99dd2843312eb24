#pragma once
// The event screens a stage can be started from and that the town reopens afterwards
// (see EventStateManager). Each one's entry sends its enter request and opens the screen
// on the answer.

// The crown battle's end-contents screen.
struct UIEndContents {
    // TODO(game/events): the screen; its entry sends the enter request and opens it. Until
    // then no screen is on its way and the town entry goes on at once.
    static bool RequestEnter() { return false; }
};

// The space event's stage series.
struct UIEventSpaceStage {
    // TODO(game/events): the screen; its entry sends the enter request and opens it. Until
    // then no screen is on its way and the town entry goes on at once.
    static bool RequestEnter() { return false; }
};

// The Tilvi stage event.
struct UITilviEvent {
    // TODO(game/events): the screen; its entry sends the enter request and opens it. Until
    // then no screen is on its way and the town entry goes on at once.
    static bool RequestEnter() { return false; }
};

// The winter gift-collect event.
struct UIChristmasEventPopup {
    // TODO(game/events): the screen; its entry sends the enter request and opens it. Until
    // then no screen is on its way and the town entry goes on at once.
    static bool RequestEnter() { return false; }
};

// The special-block battle.
struct UISpecialBlockCollectBattleEventPopup {
    // TODO(game/events): the screen; its entry sends the enter request and opens it. Until
    // then no screen is on its way and the town entry goes on at once.
    static bool RequestEnter() { return false; }
};

// The concept event's stage series.
struct UIConceptStageEvent {
    // TODO(game/events): the screen; its entry sends the enter request and opens it. Until
    // then no screen is on its way and the town entry goes on at once.
    static bool RequestEnter() { return false; }
};

// The star tournament.
struct UIStarTournamentEvent {
    // TODO(game/events): the screen; its entry sends the enter request and opens it. Until
    // then no screen is on its way and the town entry goes on at once.
    static bool RequestEnter() { return false; }
};

// The dessert event: materials collected into sets.
struct UIDessertEvent {
    // TODO(game/events): the screen; its entry sends the enter request and opens it. Until
    // then no screen is on its way and the town entry goes on at once.
    static bool RequestEnter() { return false; }
};

// The tower event, with its state from the enter reply: the moves each floor after the
// first adds.
struct UIPankoroTowerEvent {
    // TODO(game/events): the screen; its entry sends the enter request and opens it. Until
    // then no screen is on its way and the town entry goes on at once, and the puzzle scene
    // asks the enter request once when a tower floor is set up.
    static bool RequestEnter() { return false; }
    static inline bool entered = false;
    static inline int clearPlusMoveCnt = 0;
};

// The secret-tool finding event.
struct UIFindSecretToolEvent {
    // TODO(game/events): the screen; its entry sends the enter request and opens it. Until
    // then no screen is on its way and the town entry goes on at once.
    static bool RequestEnter() { return false; }
};

// The group rank match (the race).
struct UIRacingEvent {
    // TODO(game/events): the screen; its entry sends the enter request and opens it. Until
    // then no screen is on its way and the town entry goes on at once.
    static bool RequestEnter() { return false; }
};

// The block-collect event that adds up its blocks.
struct UIEventBlockCollectAccumulateEvent {
    // TODO(game/events): the screen; its entry sends the enter request and opens it. Until
    // then no screen is on its way and the town entry goes on at once.
    static bool RequestEnter() { return false; }
};

// The cartoon event's stage series.
struct UICartoonStageEvent {
    // TODO(game/events): the screen; its entry sends the enter request and opens it. Until
    // then no screen is on its way and the town entry goes on at once.
    static bool RequestEnter() { return false; }
};

// The block-collect event with its royal pass.
struct UIEventBlockCollectNRoyalPassRewardEvent {
    // TODO(game/events): the screen; its entry sends the enter request and opens it. Until
    // then no screen is on its way and the town entry goes on at once.
    static bool RequestEnter() { return false; }
};

// The group stage-clear event.
struct UIGroupStageClearEvent {
    // TODO(game/events): the screen; its entry sends the enter request and opens it. Until
    // then no screen is on its way and the town entry goes on at once.
    static bool RequestEnter() { return false; }
};

// The birthday event's stage series.
struct UIBirthdayStageEvent {
    // TODO(game/events): the screen; its entry sends the enter request and opens it. Until
    // then no screen is on its way and the town entry goes on at once.
    static bool RequestEnter() { return false; }
};

// The block-collect exchange screen.
struct UIEventBlockCollect {
    // TODO(game/events): the screen; its entry sends the enter request and opens it. Until
    // then no screen is on its way and the town entry goes on at once.
    static bool RequestEnter() { return false; }
};

#pragma once
// The event screens a stage can be started from and that the town reopens afterwards
// (see EventStateManager). Each one's entry sends its enter request and opens the screen
// on the answer.

// The star tournament.
struct UIStarTournamentEvent {
    // TODO(game/events): the screen; its entry sends the enter request and opens it. Until
    // then no screen is on its way and the town entry goes on at once.
    static bool RequestEnter() { return false; }
};

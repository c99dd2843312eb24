#pragma once
// The bingo event's screen: a 5 x 5 board of stages, one board after another.

// TODO(game/events): the bingo screen itself; for now the two cells the town return and the
// start popup share.
struct UIBingoEvent {
    static constexpr int kCellsPerBoard = 25;
    // The board being played, counted from 1.
    static inline int bingoSetNum = 1;
    // The cell (1..25) of the stage just played, shown when the screen opens again; 0 for none.
    static inline int preStage = 0;
    // TODO(game/events): sends the enter request and opens the board on its answer. Until
    // then no screen is on its way.
    static bool RequestEnter() { return false; }
};

#pragma once
// The kinds of stage the entry, pause and result screens pick their request family by, the
// price and currency types the status bar and the currency flight are keyed by, and the
// play in progress the start popup writes and the puzzle reads.

#include <functional>
#include <string>

#include "game/core/user_types.h"  // E_PRICE_TYPE

class GameDataManager;

enum class ZELT_StageType : int {
    NONE = 0,
    NORMAL_STAGE = 1,
    STAR_STAGE = 2,  // a main stage replayed from the star map
    KOBTOWER_STAGE = 3,
    ENDCONTENTS_STAGE = 4,
    SPACE_STAGE = 5,
    TILVI_STAGE = 6,
    CARTOON_STAGE = 7,
    CONCEPT_STAGE = 8,
    BINGO_STAGE = 9,
    DESSERT_STAGE = 10,
    CONTINUOUSCLEAR_STAGE = 11,
    FINDSECRETTOOL_STAGE = 12,
    MARCHING_STAGE = 13,
    BIRTHDAY_STAGE = 14,
    ROOMDECO_STAGE = 15,
    SUCCESSVICTORY_STAGE = 16,
};

// The stage session of the process and the ways out of the entry screens.
// TODO(app): the common root owns the session, the selected mode and the scene moves; these
// stand in until it lands, and the game's main wires the scene moves.
struct StageSession {
    static GameDataManager& Data();
    static inline ZELT_StageType selectMode = ZELT_StageType::NORMAL_STAGE;
    // Moves into the puzzle scene (or rebuilds the board when already in it).
    static inline std::function<void()> startGame;
    // Moves to the town scene.
    static inline std::function<void()> moveToTown;
    // True while the puzzle scene is the active one.
    static inline std::function<bool()> inPuzzle;
    static bool InPuzzle() { return inPuzzle && inPuzzle(); }
};

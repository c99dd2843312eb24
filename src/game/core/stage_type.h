#pragma once
// The kinds of stage the entry, pause and result screens pick their request family by. The
// common root keeps the selected one and the turn controller ends a stage by it, so it
// lives beside the stage session data, below both.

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

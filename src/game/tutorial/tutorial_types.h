#pragma once
// The tutorials by number: each value names one tutorial, and its name (the value's
// identifier as text) is the tutorial's id towards the server, the tail of its local
// progress key, the name of its script object and its analytics event.

#include <string>
#include <string_view>

enum E_TUTORIAL_INDEX : int {
    E_TUTORIAL_INDEX_NONE = 0,
    E_TUTORIAL_S = 1,  // marks the start of the first-play series
    E_TUTORIAL_E = 2,  // marks its end
    E_TUTORIAL_LOBBY_START = 3,
    E_TUTORIAL_LOBBY_QUEST = 4,
    E_TUTORIAL_LOBBY_SPECIAL_DECO = 5,
    E_TUTORIAL_REQUEST_SPECIAL_DECO = 6,
    E_TUTORIAL_LOBBY_RANKING = 7,
    E_TUTORIAL_INDEX_GUIDE_TO_STAGE = 8,
    E_TUTORIAL_INDEX_BUILD_A_BUILDING = 9,
    E_TUTORIAL_INDEX_GOTO_GACHA = 10,
    E_TUTORIAL_INDEX_START_GACHA = 11,
    E_TUTORIAL_INDEX_CHARACTER_MANAGE = 12,
    E_TUTORIAL_INDEX_CHARACTER_LEVELUP = 13,
    E_TUTORIAL_INDEX_CHANGE_TOWN_OBJECT = 14,
    E_TUTORIAL_INDEX_WORLDMAP_DOUBLE_TAP = 15,
    E_TUTORIAL_INDEX_POST = 16,
    E_TUTORIAL_INDEX_SPECIAL_DECO = 17,
    E_TUTORIALINGAME_STAGE_1 = 18,
    E_TUTORIALINGAME_STAGE_2 = 19,
    E_TUTORIALINGAME_STAGE_3 = 20,
    E_TUTORIALINGAME_STAGE_4 = 21,
    E_TUTORIALINGAME_STAGE_5 = 22,
    E_TUTORIALINGAME_STAGE_6 = 23,
    E_TUTORIALINGAME_STAGE_7 = 24,
    E_TUTORIALINGAME_STAGE_8 = 25,
    E_TUTORIALINGAME_STAGE_9 = 26,
    E_TUTORIALINGAME_STAGE_10 = 27,  // no script; nothing starts it
    E_TUTORIALINGAME_STAGE_11 = 28,
    E_TUTORIALINGAME_STAGE_13 = 29,  // no script; nothing starts it
    E_TUTORIALINGAME_STAGE_21 = 30,
    E_TUTORIALINGAME_STAGE_41 = 31,
    E_TUTORIALINGAME_STAGE_101 = 32,
    E_TUTORIALINGAME_STAGE_151 = 33,
    E_TUTORIALINGAME_STAGE_201 = 34,
    E_TUTORIALINGAME_STAGE_261 = 35,
    E_TUTORIALINGAME_STAGE_1121 = 36,
    E_TUTORIALINGAME_STAGE_1661 = 37,
    E_TUTORIALINGAME_STAGE_FOOT = 38,
    E_TUTORIALINGAME_STAGE_DICE = 39,
    E_TUTORIALINGAME_STAGE_JEWELBOX = 40,
    E_TUTORIALINGAME_BONUS_ITEM_STAGE = 41,
    E_TUTORIALINGAME_BONUS_HAMMER_STAGE = 42,
    E_TUTORIALINGAME_BONUS_COLORBAT_STAGE = 43,
    E_TUTORIALINGAME_BONUS_REFRESH_STAGE = 44,
    E_TUTORIALUI_INDEX_FRIEND_LIST = 45,
    E_TUTORIALUI_INDEX_FRIEND_TOWN = 46,
    E_TUTORIALUI_INDEX_GUEST_BOOK = 47,
    E_TUTORIALUI_INDEX_USER_LEVEL_6 = 48,
    E_TUTORIALUI_FREE_TIME_HEART = 49,
    E_TUTORIAL_LOBBY_ROOMDECO = 50,
    E_TUTORIAL_INDEX_MAX = 51,  // bound of the enumeration; never registered
};

// The value's identifier as text; empty outside 0..51.
std::string_view TutorialName(E_TUTORIAL_INDEX index);

// Groups of the rules: in-game 18..44, of them the stage lessons 18..40 and the bonus-item
// lessons 41..44.
constexpr bool IsInGameIndex(E_TUTORIAL_INDEX i) {
    return i >= E_TUTORIALINGAME_STAGE_1 && i <= E_TUTORIALINGAME_BONUS_REFRESH_STAGE;
}
constexpr bool IsStageIndex(E_TUTORIAL_INDEX i) {
    return i >= E_TUTORIALINGAME_STAGE_1 && i <= E_TUTORIALINGAME_STAGE_JEWELBOX;
}
constexpr bool IsBonusItemIndex(E_TUTORIAL_INDEX i) {
    return i >= E_TUTORIALINGAME_BONUS_ITEM_STAGE && i <= E_TUTORIALINGAME_BONUS_REFRESH_STAGE;
}
// The nineteen tutorials of the first-play funnel, which report their completion.
bool IsFunnelIndex(E_TUTORIAL_INDEX index);
// The tutorial that a normal or star stage starts by its number; NONE for other stages.
E_TUTORIAL_INDEX StageTutorial(int stageNo);

#pragma once
// The tutorials' ids on the wire. The client registers a finished tutorial with the server,
// and asks whether one is registered, by its name (the identifier of its number as text:
// "E_TUTORIAL_LOBBY_START"); the server keeps only the names listed here. Indexed by the
// tutorial's number; the first and the last entry are the bounds of the numbering, no
// tutorial.

#include <algorithm>
#include <array>
#include <string_view>

namespace Velmor {

inline constexpr std::array<std::string_view, 52> kTutorialNames = {
    "E_TUTORIAL_INDEX_NONE",
    "E_TUTORIAL_S",
    "E_TUTORIAL_E",
    "E_TUTORIAL_LOBBY_START",
    "E_TUTORIAL_LOBBY_QUEST",
    "E_TUTORIAL_LOBBY_SPECIAL_DECO",
    "E_TUTORIAL_REQUEST_SPECIAL_DECO",
    "E_TUTORIAL_LOBBY_RANKING",
    "E_TUTORIAL_INDEX_GUIDE_TO_STAGE",
    "E_TUTORIAL_INDEX_BUILD_A_BUILDING",
    "E_TUTORIAL_INDEX_GOTO_GACHA",
    "E_TUTORIAL_INDEX_START_GACHA",
    "E_TUTORIAL_INDEX_CHARACTER_MANAGE",
    "E_TUTORIAL_INDEX_CHARACTER_LEVELUP",
    "E_TUTORIAL_INDEX_CHANGE_TOWN_OBJECT",
    "E_TUTORIAL_INDEX_WORLDMAP_DOUBLE_TAP",
    "E_TUTORIAL_INDEX_POST",
    "E_TUTORIAL_INDEX_SPECIAL_DECO",
    "E_TUTORIALINGAME_STAGE_1",
    "E_TUTORIALINGAME_STAGE_2",
    "E_TUTORIALINGAME_STAGE_3",
    "E_TUTORIALINGAME_STAGE_4",
    "E_TUTORIALINGAME_STAGE_5",
    "E_TUTORIALINGAME_STAGE_6",
    "E_TUTORIALINGAME_STAGE_7",
    "E_TUTORIALINGAME_STAGE_8",
    "E_TUTORIALINGAME_STAGE_9",
    "E_TUTORIALINGAME_STAGE_10",
    "E_TUTORIALINGAME_STAGE_11",
    "E_TUTORIALINGAME_STAGE_13",
    "E_TUTORIALINGAME_STAGE_21",
    "E_TUTORIALINGAME_STAGE_41",
    "E_TUTORIALINGAME_STAGE_101",
    "E_TUTORIALINGAME_STAGE_151",
    "E_TUTORIALINGAME_STAGE_201",
    "E_TUTORIALINGAME_STAGE_261",
    "E_TUTORIALINGAME_STAGE_1121",
    "E_TUTORIALINGAME_STAGE_1661",
    "E_TUTORIALINGAME_STAGE_FOOT",
    "E_TUTORIALINGAME_STAGE_DICE",
    "E_TUTORIALINGAME_STAGE_JEWELBOX",
    "E_TUTORIALINGAME_BONUS_ITEM_STAGE",
    "E_TUTORIALINGAME_BONUS_HAMMER_STAGE",
    "E_TUTORIALINGAME_BONUS_COLORBAT_STAGE",
    "E_TUTORIALINGAME_BONUS_REFRESH_STAGE",
    "E_TUTORIALUI_INDEX_FRIEND_LIST",
    "E_TUTORIALUI_INDEX_FRIEND_TOWN",
    "E_TUTORIALUI_INDEX_GUEST_BOOK",
    "E_TUTORIALUI_INDEX_USER_LEVEL_6",
    "E_TUTORIALUI_FREE_TIME_HEART",
    "E_TUTORIAL_LOBBY_ROOMDECO",
    "E_TUTORIAL_INDEX_MAX",
};

// Whether `id` names a tutorial (a bound of the numbering names none).
inline bool IsTutorialName(std::string_view id) {
    return id != kTutorialNames.front() && id != kTutorialNames.back() &&
           std::find(kTutorialNames.begin(), kTutorialNames.end(), id) != kTutorialNames.end();
}

}  // namespace Velmor

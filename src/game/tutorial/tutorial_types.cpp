/*
 * Holds the lookup tables behind the tutorial numbers and answers three questions from them: a
 * number's name, whether it belongs to the funnel, and which lesson a stage starts. The tables are
 * compile-time constants, so the functions keep no state and can be called in any order.
 */
#include "game/tutorial/tutorial_types.h"

#include <algorithm>
#include <array>

#include "game/wire/tutorial_names.h"

namespace {

// The names are the wire's (game/wire/tutorial_names.h), one a number.
constexpr const auto& kNames = Velmor::kTutorialNames;
// E_TUTORIAL_INDEX_MAX is itself a valid value with a name, hence the + 1: values 0 to 51 need 52
// names. A new value without a name stops the build here, before TutorialName could read past the
// table.
static_assert(std::size(kNames) == E_TUTORIAL_INDEX_MAX + 1);

// Only membership counts; IsFunnelIndex searches the whole list, so the order carries no meaning.
constexpr E_TUTORIAL_INDEX kFunnel[] = {
    E_TUTORIAL_LOBBY_QUEST,
    E_TUTORIAL_LOBBY_SPECIAL_DECO,
    E_TUTORIAL_LOBBY_RANKING,
    E_TUTORIAL_INDEX_CHARACTER_MANAGE,
    E_TUTORIALINGAME_STAGE_1,
    E_TUTORIALINGAME_STAGE_2,
    E_TUTORIALINGAME_STAGE_3,
    E_TUTORIALINGAME_STAGE_4,
    E_TUTORIALINGAME_STAGE_5,
    E_TUTORIALINGAME_STAGE_6,
    E_TUTORIALINGAME_STAGE_7,
    E_TUTORIALINGAME_STAGE_8,
    E_TUTORIALINGAME_STAGE_9,
    E_TUTORIALINGAME_STAGE_11,
    E_TUTORIALINGAME_BONUS_ITEM_STAGE,
    E_TUTORIALINGAME_BONUS_HAMMER_STAGE,
    E_TUTORIALINGAME_BONUS_COLORBAT_STAGE,
    E_TUTORIALINGAME_BONUS_REFRESH_STAGE,
    E_TUTORIAL_LOBBY_ROOMDECO,
};
static_assert(std::size(kFunnel) == 19);

struct StageLesson {
    int stage;
    E_TUTORIAL_INDEX index;
};
// Stage 10 gives the hammer, 12 the shuffle, 13 the colour bat and 14 all three.
constexpr StageLesson kStageLessons[] = {
    {1, E_TUTORIALINGAME_STAGE_1},
    {2, E_TUTORIALINGAME_STAGE_2},
    {3, E_TUTORIALINGAME_STAGE_3},
    {4, E_TUTORIALINGAME_STAGE_4},
    {5, E_TUTORIALINGAME_STAGE_5},
    {6, E_TUTORIALINGAME_STAGE_6},
    {7, E_TUTORIALINGAME_STAGE_7},
    {8, E_TUTORIALINGAME_STAGE_8},
    {9, E_TUTORIALINGAME_STAGE_9},
    {10, E_TUTORIALINGAME_BONUS_HAMMER_STAGE},
    {11, E_TUTORIALINGAME_STAGE_11},
    {12, E_TUTORIALINGAME_BONUS_REFRESH_STAGE},
    {13, E_TUTORIALINGAME_BONUS_COLORBAT_STAGE},
    {14, E_TUTORIALINGAME_BONUS_ITEM_STAGE},
    {21, E_TUTORIALINGAME_STAGE_21},
    {41, E_TUTORIALINGAME_STAGE_41},
    {101, E_TUTORIALINGAME_STAGE_101},
    {151, E_TUTORIALINGAME_STAGE_151},
    {201, E_TUTORIALINGAME_STAGE_201},
    {261, E_TUTORIALINGAME_STAGE_261},
    {1121, E_TUTORIALINGAME_STAGE_1121},
    {1371, E_TUTORIALINGAME_STAGE_FOOT},
    {1661, E_TUTORIALINGAME_STAGE_1661},
    {2151, E_TUTORIALINGAME_STAGE_DICE},
    {2641, E_TUTORIALINGAME_STAGE_JEWELBOX},
};

}  // namespace

std::string_view TutorialName(E_TUTORIAL_INDEX index) {
    const int i = static_cast<int>(index);
    // Both ends are tested before the cast to size_t, which would turn -1 into a huge index.
    return i >= 0 && i <= E_TUTORIAL_INDEX_MAX ? kNames[static_cast<size_t>(i)] : std::string_view{};
}

bool IsFunnelIndex(E_TUTORIAL_INDEX index) { return std::ranges::find(kFunnel, index) != std::end(kFunnel); }

E_TUTORIAL_INDEX StageTutorial(int stageNo) {
    // Stages must match exactly, with no ranges: 10 gives the hammer lesson, 1371 gives
    // E_TUTORIALINGAME_STAGE_FOOT, and 15 matches no row and gives NONE.
    for (const StageLesson& l : kStageLessons)
        if (l.stage == stageNo) return l.index;
    return E_TUTORIAL_INDEX_NONE;
}

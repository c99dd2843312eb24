// The fixed table of script classes by tutorial: what the manager adds to a new tutorial
// object. Indexes without a row have no script and end in the manager's error branch.

#include "engine/core/node.h"
#include "game/tutorial/tutorial_bonus_items.h"
#include "game/tutorial/tutorial_ingame.h"
#include "game/tutorial/tutorial_lobby.h"
#include "game/tutorial/tutorial_manager.h"

namespace {
// Adds the script and returns it as the base pointer, so T has to derive from TutorialTask or the
// return does not compile.
template <class T>
TutorialTask* Add(engine::Node& node) {
    return node.AddComponent<T>();
}
}  // namespace

// Picks the class by index and attaches a new instance to the given node on each call. A new
// lesson needs its own case here, with the class fully declared in one of the included headers.
// Two cases with the same index value are rejected by the compiler.
TutorialTask* TutorialManager::AddScript(E_TUTORIAL_INDEX index, engine::Node& n) {
    switch (index) {
        case E_TUTORIAL_LOBBY_START: return Add<TutorialTask_Lobby_Start>(n);
        case E_TUTORIAL_LOBBY_QUEST: return Add<TutorialTask_Lobby_Quest>(n);
        case E_TUTORIAL_LOBBY_SPECIAL_DECO: return Add<TutorialTask_Lobby_SpecialDeco>(n);
        case E_TUTORIAL_LOBBY_RANKING: return Add<TutorialTask_Lobby_Ranking>(n);
        case E_TUTORIAL_INDEX_POST: return Add<TutorialTask_Lobby_Post>(n);
        case E_TUTORIAL_LOBBY_ROOMDECO: return Add<TutorialTask_Lobby_RoomDeco>(n);
        case E_TUTORIAL_INDEX_START_GACHA: return Add<TutorialTask_Lobby_StartGacha>(n);
        case E_TUTORIAL_INDEX_CHARACTER_MANAGE: return Add<TutorialTask_Lobby_CharacterManage>(n);
        case E_TUTORIAL_INDEX_CHARACTER_LEVELUP: return Add<TutorialTask_Lobby_CharacterLevelUp>(n);
        // From here on the scripts are the in-game ones. The stage numbers run from 1 to 9 and
        // then jump, to 11, 21, 41 and on, so a script cannot be found by counting rows.
        case E_TUTORIALINGAME_STAGE_1: return Add<TutorialTaskInGame_Stage_1>(n);
        case E_TUTORIALINGAME_STAGE_2: return Add<TutorialTaskInGame_Stage_2>(n);
        case E_TUTORIALINGAME_STAGE_3: return Add<TutorialTaskInGame_Stage_3>(n);
        case E_TUTORIALINGAME_STAGE_4: return Add<TutorialTaskInGame_Stage_4>(n);
        case E_TUTORIALINGAME_STAGE_5: return Add<TutorialTaskInGame_Stage_5>(n);
        case E_TUTORIALINGAME_STAGE_6: return Add<TutorialTaskInGame_Stage_6>(n);
        case E_TUTORIALINGAME_STAGE_7: return Add<TutorialTaskInGame_Stage_7>(n);
        case E_TUTORIALINGAME_STAGE_8: return Add<TutorialTaskInGame_Stage_8>(n);
        case E_TUTORIALINGAME_STAGE_9: return Add<TutorialTaskInGame_Stage_9>(n);
        case E_TUTORIALINGAME_STAGE_11: return Add<TutorialTaskInGame_Stage_11>(n);
        case E_TUTORIALINGAME_STAGE_21: return Add<TutorialTaskInGame_Stage_21>(n);
        case E_TUTORIALINGAME_STAGE_41: return Add<TutorialTaskInGame_Stage_41>(n);
        case E_TUTORIALINGAME_STAGE_101: return Add<TutorialTaskInGame_Stage_101>(n);
        case E_TUTORIALINGAME_STAGE_151: return Add<TutorialTaskInGame_Stage_151>(n);
        case E_TUTORIALINGAME_STAGE_201: return Add<TutorialTaskInGame_Stage_201>(n);
        case E_TUTORIALINGAME_STAGE_261: return Add<TutorialTaskInGame_Stage_261>(n);
        case E_TUTORIALINGAME_STAGE_1121: return Add<TutorialTaskInGame_Stage_1121>(n);
        case E_TUTORIALINGAME_STAGE_1661: return Add<TutorialTaskInGame_Stage_1661>(n);
        // The next three rows are named after a feature instead of a stage number.
        case E_TUTORIALINGAME_STAGE_FOOT: return Add<TutorialTaskInGame_Stage_Foot>(n);
        case E_TUTORIALINGAME_STAGE_DICE: return Add<TutorialTaskInGame_Stage_Dice>(n);
        case E_TUTORIALINGAME_STAGE_JEWELBOX: return Add<TutorialTaskInGame_Stage_JewelBox>(n);
        // In these four rows the index and the class are named differently: the bonus item index
        // leads to the Stage_14 class, hammer to Stage_10, colorbat to Stage_13 and refresh to
        // Stage_12. Search by the class name to find which index starts it.
        case E_TUTORIALINGAME_BONUS_ITEM_STAGE: return Add<TutorialTaskInGame_Stage_14>(n);
        case E_TUTORIALINGAME_BONUS_HAMMER_STAGE: return Add<TutorialTaskInGame_Stage_10>(n);
        case E_TUTORIALINGAME_BONUS_COLORBAT_STAGE: return Add<TutorialTaskInGame_Stage_13>(n);
        case E_TUTORIALINGAME_BONUS_REFRESH_STAGE: return Add<TutorialTaskInGame_Stage_12>(n);
        // Nothing has been added to the node in this case, so the caller must test for null before
        // using the result.
        default: return nullptr;
    }
}

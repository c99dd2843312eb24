/*
 * Hands its callers one shared, mutable GameDataManager.
 */
#include "game/core/game_data_manager.h"
#include "game/screens/stage/stage_types.h"

GameDataManager& StageSession::Data() {
    // Constructed on the first call, then kept until program exit.
    static GameDataManager data;
    return data;
}

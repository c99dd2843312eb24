/*
 * Copies the server's level-up and grade-up replies into reusable records; each Set overwrites
 * every field and replaces whole lists, so nothing of the previously opened character remains.
 */
#include "game/core/character_growth.h"

void LevelUpInfo::Set(const Velmor::Character::EnterCharacterLevelUpRes& res) {
    charUUID = res.charitemuuid();
    lstGrowthInfo.assign(res.growthinfos().begin(), res.growthinfos().end());
    lstRewardExp.assign(res.expsbygrade().begin(), res.expsbygrade().end());
    lstCostCoin.assign(res.costpankoromedalsbygrade().begin(), res.costpankoromedalsbygrade().end());
}

void GradeUpInfo::Set(const Velmor::Character::EnterCharacterGradeUpRes& res) {
    charUUID = res.charitemuuid();
    nextGrowthInfo = res.nextgrowthinfo();
    costGem = res.costgem();
}

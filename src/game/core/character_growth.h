#pragma once
// What the server sends when the level-up or grade-up view of a character opens. The
// collection screen owns one of each and refills it on every entry.

#include <cstdint>
#include <vector>

#include "common/Struct.pb.h"
#include "content/Character.pb.h"

struct LevelUpInfo {
    int64_t charUUID = 0;
    // Entry n - 1 is level n; its total exp completes that level.
    std::vector<Velmor::Struct::CharacterGrowthInfo> lstGrowthInfo;
    // Entry g - 1 is a material of grade g; its `expsByLv` entry l - 1 the exp of level l.
    std::vector<Velmor::Character::EnterCharacterLevelUpRes::ExpsByGrade> lstRewardExp;
    // Entry g - 1 is the target's grade g; its entry l - 1 the medal price of a material of level l.
    std::vector<Velmor::Character::EnterCharacterLevelUpRes::CostsByGrade> lstCostCoin;

    void Set(const Velmor::Character::EnterCharacterLevelUpRes& res);
};

struct GradeUpInfo {
    int64_t charUUID = 0;
    Velmor::Struct::CharacterGrowthInfo nextGrowthInfo;
    int32_t costGem = 0;

    void Set(const Velmor::Character::EnterCharacterGradeUpRes& res);
};

#pragma once
// What a character's grade decides on the detail cards: the level row's experience and
// medal-price columns, the gem price key of its grade-up, and the silhouette colour of an
// uncollected kind. Grades outside C to S have none (-1, null).

#include "consts/Enum.pb.h"
#include "game/content/masters.h"

namespace grade_rules {

inline int ExpOfGrade(const CharacterleveldataSQLData& row, int grade) {
    switch (grade) {
        case Velmor::Enum::C: return row.exp_c;
        case Velmor::Enum::B: return row.exp_b;
        case Velmor::Enum::A: return row.exp_a;
        case Velmor::Enum::S: return row.exp_s;
        default: return -1;
    }
}

inline int CostOfGrade(const CharacterleveldataSQLData& row, int grade) {
    switch (grade) {
        case Velmor::Enum::C: return row.cost_coin_c;
        case Velmor::Enum::B: return row.cost_coin_b;
        case Velmor::Enum::A: return row.cost_coin_a;
        case Velmor::Enum::S: return row.cost_coin_s;
        default: return -1;
    }
}

inline const char* GradeUpCostKey(int grade) {
    switch (grade) {
        case Velmor::Enum::C: return "friends_gradeup_cost_c_b";
        case Velmor::Enum::B: return "friends_gradeup_cost_b_a";
        case Velmor::Enum::A: return "friends_gradeup_cost_a_s";
        default: return nullptr;
    }
}

inline const char* SilhouetteColour(int grade) {
    switch (grade) {
        case Velmor::Enum::S: return "#A24AA2FF";
        case Velmor::Enum::A: return "#824B01FF";
        case Velmor::Enum::B: return "#3E585FFF";
        case Velmor::Enum::C: return "#77400DFF";
        default: return nullptr;
    }
}

}  // namespace grade_rules

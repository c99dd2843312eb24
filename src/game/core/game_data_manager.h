#pragma once
// What the server granted for the stage about to be played, from the start response until
// the stage ends: the play id every later request of the stage quotes, the moves, the star
// thresholds, the boosters and character skills applied, and two attempt counters. The
// common root keeps one for the whole process; start popups write it, the puzzle reads it.

#include <cstdint>
#include <string>
#include <vector>

#include "consts/Enum.pb.h"

namespace Velmor::Struct {
class ActivatedCharacterSkill;
}
namespace google::protobuf {
template <class T>
class RepeatedField;
template <class T>
class RepeatedPtrField;
}  // namespace google::protobuf

struct ActivatedSkill {
    int charItemUId = 0;
    Velmor::Enum::CharacterSkillId charSkillId = Velmor::Enum::NONE_SKILL;
};

class GameDataManager {
public:
    int MoveCount() const { return moveCount; }
    void SetMoveCount(int v) { moveCount = v; }
    int GamePlayCount() const { return gamePlayCount; }
    void SetGamePlayCount(int v) { gamePlayCount = v; }
    int GameFailedCount() const { return gameFailCount; }
    void SetGameFailedCount(int v) { gameFailCount = v; }

    void SetEquipedItemList(const google::protobuf::RepeatedField<int>& lstEquiped);
    void SetEquipedItemList(const std::vector<Velmor::Enum::StageBuffItemSId>& lstEquiped);
    const std::vector<Velmor::Enum::StageBuffItemSId>& GetEquipedItemlist() const { return m_EquipedItemList; }
    void SetEquipedCharacterSkillList(
        const google::protobuf::RepeatedPtrField<Velmor::Struct::ActivatedCharacterSkill>& lstEquiped);
    const std::vector<ActivatedSkill>& GetEquipedCharacterSkillList() const { return m_EquipedCharacterSkillList; }
    void SetClearCharacterSkillList() { m_EquipedCharacterSkillList.clear(); }

    // The start response's copy, in the order every start popup applies it, for the reply of
    // any stage family. `Keep` leaves the thresholds (the families that do not send them),
    // `Clear` empties them, `Replace` takes the reply's.
    enum class Stars { Replace, Keep, Clear };
    template <class Res>
    void ApplyStart(const Res& res, Stars stars) {
        gameFailCount = 1;
        moveCount = res.movecnt();
        StageUniqueID = res.stageuid();
        if constexpr (requires { res.starterms(); })
            if (stars == Stars::Replace) m_lstStarLv.assign(res.starterms().begin(), res.starterms().end());
        if (stars == Stars::Clear) m_lstStarLv.clear();
        SetEquipedItemList(res.usedstagebuffitemsids());
        SetEquipedCharacterSkillList(res.activatedcharacterskills());
    }

    int moveCount = 0;
    int gamePlayCount = 0;
    int64_t StageUniqueID = 0;
    int gameFailCount = 1;
    std::string OvertakenUserKey;
    std::vector<int> m_lstStarLv;
    std::vector<Velmor::Enum::StageBuffItemSId> m_EquipedItemList;
    std::vector<ActivatedSkill> m_EquipedCharacterSkillList;
};

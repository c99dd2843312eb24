#pragma once
// The client's records of collectible characters: one CharacterCostumeInfo per owned copy
// (built from the server's Character and the character master row) or per template of a
// kind (from the master row alone). The player state owns the owned records, shared so
// that screens holding one see later changes; templates belong to whoever asked.

#include <memory>
#include <string>
#include <vector>

#include "consts/Enum.pb.h"
#include "game/core/date_time.h"
#include "game/core/master_source.h"

namespace Velmor::Struct {
class Character;
class CharacterSkill;
}  // namespace Velmor::Struct

struct CharacterSkillInfo {
    CharacterSkillInfo() = default;
    explicit CharacterSkillInfo(const Velmor::Struct::CharacterSkill& skill);
    // From a bare master skill id: type from the ten-thousands digit, value 0.
    static CharacterSkillInfo FromId(int skillId);

    Velmor::Enum::CharacterSkillType skillType = Velmor::Enum::NONE_SKILL_TYPE;
    Velmor::Enum::CharacterSkillId skillID = Velmor::Enum::NONE_SKILL;
    double skillValue = 0;
};

// The skill type of a master skill id: id / 10000 when that is 1 to 7, else none.
Velmor::Enum::CharacterSkillType GetSkillType(int skillID);

struct CharacterCostumeInfo {
    int64_t charUUID = 0;
    int costumeID = 0;
    int charLevel = 0;
    int charExp = 0;
    bool isEquippedNormalSlot = false;
    bool isEquippedActiveSlot = false;
    bool isEquippedMiniSlot = false;
    bool isNew = false;
    std::string charName;
    std::string spinePath;
    std::string charDesc;
    int upgradeID = 0;
    Velmor::Enum::CharacterType charType = Velmor::Enum::CHARACTER_TYPE_UNUSED;
    Velmor::Enum::CharacterGrade charGrade = Velmor::Enum::N;
    int charTotalExp = 0;
    CharacterSkillInfo mainSkill;
    CharacterSkillInfo subSkill;
    std::vector<CharacterSkillInfo> lstBonusSkill;
    bool isSecretCharacter = false;
    bool isLocked = false;
    bool isLevelUpMaterial = false;
    bool isSpecialCharacter = false;
    bool isMiniCharacter = false;
    bool needToPurchase = false;
    bool isClose = false;
    int costMiniCharacterTicket = 0;
    std::string storeId;
    DateTime expireDate = kDateTimeMin;

    // Reads the master-derived fields (name, skeleton, description, upgrade, flags) of a row.
    void ApplyRow(const CharacterRow& row, bool isSecret);
};

using CharacterRef = std::shared_ptr<CharacterCostumeInfo>;

struct CharacterEquipInfo {
    int64_t charUUID = 0;
    int costumeID = 0;
    DateTime rewardReceivedTime = kDateTimeMin;
};

// The simpler record of one owned costume, kept beside CharacterCostumeInfo for the other
// player's cached cards and the lesson's start check. A new record is empty; made from the
// master table it has the unique id -1, level 1 and no experience; stored, it carries the key
// it is stored under.
struct FriendsCostumeInfo {
    int64_t unique_id = 0;
    int friendsCostume_id = 0;
    std::shared_ptr<const CharacterRow> sqlData;  // null when the master has no such row
    int level = 0;
    int exp = 0;
    int remainTime = 0;  // of a timed effect
    bool isNew = false;
    DateTime timerEnd = kDateTimeMin;  // when the timed effect ends
};

// An equipped slot in the simpler model: who stands there, since when, and when its skill
// reward was last taken (both as the server wrote them).
struct FriendsEquipInfo {
    int64_t unique_id = 0;
    std::string equipped_time;
    std::string skill_reward_received_time;
};

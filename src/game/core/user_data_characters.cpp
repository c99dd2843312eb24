// Owned characters, equip slots, skill values and the secret character and tool sets.
#include "common/Struct.pb.h"
#include "content/Character.pb.h"
#include "engine/core/log.h"
#include "game/core/core_hooks.h"
#include "game/core/core_utils.h"
#include "game/core/master_source.h"
#include "game/core/player_changes.h"
#include "game/core/time_manager.h"
#include "game/core/user_data_manager.h"

namespace {
constexpr int kSuccessVictoryStage = 16;  // ZELT_StageType SUCCESSVICTORY_STAGE
// The id of a notice to cancel is this base plus the character type, so type 3 gives 10003.
constexpr int kProductionNotificationBase = 10000;
}  // namespace

// ---- records --------------------------------------------------------------------------

CharacterSkillInfo::CharacterSkillInfo(const Velmor::Struct::CharacterSkill& skill)
    : skillType(skill.type()), skillID(skill.id()), skillValue(skill.value()) {}

// The type is what remains of the id after division by 10000: 30012 gives 3. Results outside 1 to
// 7, such as 0 from 9999 or 8 from 80000, become NONE_SKILL_TYPE instead of an invalid enum value.
Velmor::Enum::CharacterSkillType GetSkillType(int skillID) {
    int type = skillID / 10000;
    return type >= 1 && type <= 7 ? static_cast<Velmor::Enum::CharacterSkillType>(type) : Velmor::Enum::NONE_SKILL_TYPE;
}

// Sets no skill value, because the id alone does not carry one; only records built from a server
// message get it.
CharacterSkillInfo CharacterSkillInfo::FromId(int skillId) {
    CharacterSkillInfo info;
    info.skillID = static_cast<Velmor::Enum::CharacterSkillId>(skillId);
    info.skillType = GetSkillType(skillId);
    return info;
}

// Writes only what the table row describes. Level, experience, lock and equip flags stay as they
// are, so it can run on a record already filled from a message.
void CharacterCostumeInfo::ApplyRow(const CharacterRow& row, bool isSecret) {
    charName = row.keyname;
    charDesc = row.desc;
    spinePath = row.spinepath;
    upgradeID = row.upgrade_id;
    isSecretCharacter = isSecret;
    // The column is inverted: 0 means the character can serve as level-up material.
    isLevelUpMaterial = row.lvup_material == 0;
    isSpecialCharacter = row.special_type == 1;
    isMiniCharacter = row.special_type == 2;
}

namespace {

// Fills the part the server sends and leaves the name, the table flags and isNew alone. Callers
// have to set those themselves through ApplyRow and their own assignments.
void CopyFromMessage(CharacterCostumeInfo& info, const Velmor::Struct::Character& c) {
    info.charUUID = c.itemuuid();
    info.costumeID = c.itemuid();
    info.charLevel = c.lv();
    info.charExp = c.exp();
    info.charTotalExp = c.totalexp();
    info.isEquippedNormalSlot = c.isequippednormalslot();
    info.isEquippedActiveSlot = c.isequippedactiveslot();
    info.isEquippedMiniSlot = c.isequippedminislot();
    info.isLocked = c.islocked();
    info.charType = c.type();
    info.charGrade = c.grade();
    info.mainSkill = CharacterSkillInfo(c.mainskill());
    info.subSkill = CharacterSkillInfo(c.subskill());
    // The same record is refilled on a change, so without this the old bonus skills would pile up
    // in front of the new ones.
    info.lstBonusSkill.clear();
    for (const auto& skill : c.bonusskills()) info.lstBonusSkill.emplace_back(skill);
}

// A main character's copy in its town slot names the slot equal to its type; a record
// without its table row may carry any type, which fills no slot.
bool FillsTownSlot(const CharacterCostumeInfo& info) {
    // The range check matters because callers index the slot map with the type, and indexing with
    // an unknown one would create a slot for it.
    return info.isEquippedNormalSlot && info.charType >= Velmor::Enum::KOBBLE_CHARACTER &&
           info.charType <= Velmor::Enum::BORVIK_CHARACTER;
}

}  // namespace

// ---- push side ------------------------------------------------------------------------

void UserDataManager::AddCharacterInventory(const Velmor::Struct::Character& character, bool isNew) {
    int64_t id = character.itemuuid();
    // A repeated push leaves the held record untouched and does not mark it new again. Changed
    // data has to come through UpdateChangeCharacter.
    if (m_CharacterCostumeDic.Contains(id)) return;
    auto info = std::make_shared<CharacterCostumeInfo>();
    CopyFromMessage(*info, character);
    info->isNew = isNew;
    if (auto row = MasterSource::Get().Character(character.itemuid()))
        info->ApplyRow(*row, IsSecretCharacter(row->id));
    else
        engine::Log::Error("Not Exist Character TableData : {}", character.itemuid());
    // The record is kept even when its table row is missing, so the character still counts as
    // owned, only without name and table flags.
    m_CharacterCostumeDic.Add(id, info);

    // Only the id is written, so a production time already stored in the slot survives.
    if (FillsTownSlot(*info)) m_CharacterEquippedDic[static_cast<E_FRIENDS_INDEX>(info->charType)].charUUID = id;
    if (info->isEquippedActiveSlot)
        puzzleCharUUID = id;
    else if (info->isEquippedMiniSlot)
        miniCharUUID = id;
}

void UserDataManager::UpdateCardDeck(const Velmor::Character::CharacterInventorySyncPush& res) {
    // AddCharacterInventory sets these two only when it meets an equipped character, so they start
    // from 0 in case the new set has none.
    puzzleCharUUID = 0;
    miniCharUUID = 0;
    // AddCharacterInventory skips ids it already holds, so the old records have to go first or the
    // sync would not refresh them. Whoever still holds a reference to an old record keeps that
    // object, now cut off from the inventory.
    m_CharacterCostumeDic.Clear();
    for (const auto& c : res.characters()) AddCharacterInventory(c, false);
    // Announced last, when the whole new set can be read.
    PlayerChanges::Get().charactersSynced();
}

void UserDataManager::IncreaseCharacter(const Velmor::Character::CharacterIncreasePush& res) {
    for (const auto& c : res.characters()) AddCharacterInventory(c, true);
}

void UserDataManager::IncreaseCharacter(const Velmor::Character::BuyMiniCharacterRes& res) {
    // An answer without a character changes nothing.
    if (res.has_character()) AddCharacterInventory(res.character(), true);
}

void UserDataManager::DecreaseCharacter(const Velmor::Character::CharacterDecreasePush& res) {
    // Only the inventory entry goes. The puzzle and mini ids may still name the removed character,
    // and their getters then answer null.
    for (int64_t id : res.charitemuuids()) m_CharacterCostumeDic.Erase(id);
}

void UserDataManager::UpdateChangeCharacter(const Velmor::Character::CharacterChangePush& res) {
    for (const auto& c : res.characters()) UpdateChangeCharacter(c);
}

void UserDataManager::UpdateChangeCharacter(const Velmor::Struct::Character& c) {
    int64_t id = c.itemuuid();
    CharacterRef* found = m_CharacterCostumeDic.Find(id);
    if (!found) {
        // An id not held yet is taken in as an addition, but without the new mark.
        AddCharacterInventory(c, false);
        return;
    }
    CharacterCostumeInfo& info = **found;
    // Has to be read before CopyFromMessage overwrites costumeID, or a change of kind could not be
    // noticed.
    int oldKind = info.costumeID;
    // The record is changed in place, so every holder of the shared reference sees the new state.
    CopyFromMessage(info, c);
    info.isNew = false;
    info.isSecretCharacter = IsSecretCharacter(c.itemuid());
    // The record always describes its kind: a grade-up that changes the kind reads the new row.
    // A kind missing from the table leaves no name or flags of the old kind behind.
    if (info.costumeID != oldKind) {
        if (auto row = MasterSource::Get().Character(info.costumeID)) {
            info.ApplyRow(*row, info.isSecretCharacter);
        } else {
            engine::Log::Error("Not Exist Character TableData : {}", info.costumeID);
            info.ApplyRow(CharacterRow{}, false);
            // ApplyRow reads a zero lvup_material as usable material, so the flag is cleared by
            // hand for a kind that has no row.
            info.isLevelUpMaterial = false;
        }
    }

    if (FillsTownSlot(info)) m_CharacterEquippedDic[static_cast<E_FRIENDS_INDEX>(info.charType)].charUUID = id;
    // With both flags off, a character gives up the id it held and no other: if the puzzle id is
    // 7, such a change to 7 sets it to 0, while one to 9 leaves it at 7.
    if (info.isEquippedActiveSlot)
        puzzleCharUUID = id;
    else if (info.isEquippedMiniSlot)
        miniCharUUID = id;
    else if (puzzleCharUUID == id)
        puzzleCharUUID = 0;
    else if (miniCharUUID == id)
        miniCharUUID = 0;
}

void UserDataManager::UpdateEquippedCharacterSkillValue(const Velmor::Character::CharacterSkillValueSyncPush& res) {
    // Values are matched by position: index 0 belongs to slot 1, index 1 to slot 2, and so on. The
    // sender's order therefore decides which slot gets which time.
    m_CharacterSkillValues.assign(res.equippedskillvalues().begin(), res.equippedskillvalues().end());
    // Production instants are on the device's UTC clock, as the slots and the lobby read them.
    DateTime now = DeviceUtcNow();
    auto& hooks = CoreHooks::Get();
    for (size_t i = 0; i < m_CharacterSkillValues.size(); ++i) {
        double value = m_CharacterSkillValues[i];
        // Looked up with find so that a value for a slot without an entry is skipped and does not
        // create one.
        auto slot = m_CharacterEquippedDic.find(static_cast<E_FRIENDS_INDEX>(i + 1));
        if (slot == m_CharacterEquippedDic.end()) continue;
        // The value is a number of milliseconds from now, so 90000 makes the product ready in a
        // minute and a half. A fraction of a millisecond is cut off.
        DateTime ready = now + TimeSpan(static_cast<int64_t>(value));
        // Stored for every slot found, before the filter below, which only concerns notices.
        slot->second.rewardReceivedTime = ready;
        CharacterRef info = GetEquippedCostumeInfo(slot->first);
        // A product ready now (0 or less) neither schedules nor takes back a notice.
        if (value <= 0 || !info || info->mainSkill.skillType != Velmor::Enum::PRODUCTION_SKILL) continue;
        engine::Log::Info("skill {} ready {} now {} value {}", static_cast<int>(info->mainSkill.skillID),
                          FormatDateTime(ready), FormatDateTime(now), value);
        // Only gem and heart production schedule a notice. Another production skill with a value
        // above 1 takes neither branch and leaves notices alone.
        bool gem = info->mainSkill.skillID == Velmor::Enum::GEM_PRODUCTION;
        bool heart = info->mainSkill.skillID == Velmor::Enum::HP_PRODUCTION;
        if (value > 1 && (gem || heart)) {
            if (hooks.addSkillNotification) {
                std::string item = hooks.itemName ? hooks.itemName(gem ? Velmor::Enum::GEM_ITEM : Velmor::Enum::HP_ITEM)
                                                  : std::string();
                hooks.addSkillNotification(info->charType, CoreUtils::GetText(info->charName), item, value);
            }
        } else if (value <= 1) {  // all but ready: the notice would come too late
            if (hooks.cancelNotification) hooks.cancelNotification(kProductionNotificationBase + info->charType);
        }
    }
}

// ---- queries --------------------------------------------------------------------------

CharacterRef UserDataManager::GetCharacterCostumeInfoByUUID(int64_t uniqueIdx) const {
    // Hands out the inventory's own shared record, not a copy, so edits by the caller change the
    // owned character. Use GetCopyCostumeInfo for a detached one.
    const CharacterRef* found = m_CharacterCostumeDic.Find(uniqueIdx);
    return found ? *found : nullptr;
}

CharacterRef UserDataManager::GetCostumeInfo(int64_t UUID, int costumeID) const {
    // The owned record wins; the costume id matters only when the UUID is not in the inventory,
    // and then gives a fresh record with table data.
    if (CharacterRef owned = GetCharacterCostumeInfoByUUID(UUID)) return owned;
    return GetTabelCostumeInfo(costumeID);
}

CharacterRef UserDataManager::GetTabelCostumeInfo(int costumeID) const {
    // No table at all answers null quietly, while a loaded table that lacks the row also logs an
    // error.
    if (!MasterSource::Get().Characters()) return nullptr;
    auto row = MasterSource::Get().Character(costumeID);
    if (!row) {
        engine::Log::Error("GetTabelCostumeInfo is not found. {}", costumeID);
        return nullptr;
    }
    return GetTabelCostumeInfo(*row);
}

CharacterRef UserDataManager::GetTabelCostumeInfo(const CharacterRow& row) const {
    // Each call builds a new record outside the inventory, so changing it affects no owned
    // character.
    auto info = std::make_shared<CharacterCostumeInfo>();
    info->costumeID = row.id;
    info->charType = static_cast<Velmor::Enum::CharacterType>(row.char_type);
    info->charGrade = static_cast<Velmor::Enum::CharacterGrade>(row.rarity);
    info->charTotalExp = 0;
    info->isLocked = false;
    info->ApplyRow(row, IsSecretCharacter(row.id));
    info->mainSkill = CharacterSkillInfo::FromId(row.main_skill);
    info->subSkill = CharacterSkillInfo::FromId(row.sub_skill);
    // An id of 0 or less means no skill. A row with only the second one yields a list of one
    // entry, so a position in the list does not tell the column.
    if (row.bonus_skill_1 > 0) info->lstBonusSkill.push_back(CharacterSkillInfo::FromId(row.bonus_skill_1));
    if (row.bonus_skill_2 > 0) info->lstBonusSkill.push_back(CharacterSkillInfo::FromId(row.bonus_skill_2));
    return info;
}

CharacterRef UserDataManager::GetCharacterCostumeInfo(const Velmor::Struct::Character& c) const {
    // Type, grade and name come from the table, level, experience and skills from the message.
    // Unlike AddCharacterInventory, a missing row yields null here.
    CharacterRef info = GetTabelCostumeInfo(c.itemuid());
    if (!info) return nullptr;
    // A fixed id, not the one in the message, so this record cannot be used to look up the owned
    // character.
    info->charUUID = 1;
    info->charLevel = c.lv();
    info->mainSkill = CharacterSkillInfo(c.mainskill());
    info->subSkill = CharacterSkillInfo(c.subskill());
    info->lstBonusSkill.clear();
    for (const auto& skill : c.bonusskills()) info->lstBonusSkill.emplace_back(skill);
    info->charExp = c.exp();
    info->charTotalExp = c.totalexp();
    return info;
}

CharacterRef UserDataManager::GetCopyCostumeInfo(const CharacterCostumeInfo& src) {
    auto copy = std::make_shared<CharacterCostumeInfo>();
    copy->charUUID = src.charUUID;
    copy->costumeID = src.costumeID;
    copy->charLevel = src.charLevel;
    copy->charExp = src.charExp;
    copy->charTotalExp = src.charTotalExp;
    copy->isEquippedNormalSlot = src.isEquippedNormalSlot;
    copy->isNew = src.isNew;
    copy->charType = src.charType;
    copy->charGrade = src.charGrade;
    copy->isSecretCharacter = src.isSecretCharacter;
    copy->isMiniCharacter = src.isMiniCharacter;
    copy->isLocked = src.isLocked;
    copy->isLevelUpMaterial = src.isLevelUpMaterial;
    copy->isSpecialCharacter = src.isSpecialCharacter;
    copy->mainSkill = src.mainSkill;  // plain values: a deep copy
    copy->subSkill = src.subSkill;
    copy->lstBonusSkill = src.lstBonusSkill;
    return copy;
}

std::vector<CharacterRef> UserDataManager::GetFriendsCostumeInfoList(
    bool bCollection, const engine::OrderedMap<int64_t, CharacterRef>* costumeDic) const {
    std::vector<CharacterRef> out;
    if (!bCollection) {
        // Every owned copy is listed, duplicates of a kind included; costumeDic is not consulted
        // in this mode.
        for (auto& [id, info] : m_CharacterCostumeDic) out.push_back(info);
        return out;
    }
    const auto& source = costumeDic ? *costumeDic : m_CharacterCostumeDic;
    // Collection mode keeps one copy for each costume id, chosen in the loop below.
    std::map<int, CharacterRef> kept;
    for (auto& [id, info] : source) {
        auto it = kept.find(info->costumeID);
        if (it == kept.end()) {
            kept.emplace(info->costumeID, info);
            continue;
        }
        auto slot = m_CharacterEquippedDic.find(static_cast<E_FRIENDS_INDEX>(info->charType));
        bool equipped = slot != m_CharacterEquippedDic.end() && slot->second.charUUID == info->charUUID;
        // The copy in its town slot replaces the one kept so far; any other needs both level and
        // experience at least as high. Of two unequipped copies at level 3 with 20 experience, the
        // later one is kept.
        if (equipped || (info->charLevel >= it->second->charLevel && info->charExp >= it->second->charExp))
            it->second = info;
    }
    // The table decides content and order: one entry per row, with a table-built record for kinds
    // not owned. Owned kinds without a row drop out, and without a table the list is empty.
    if (const auto* table = MasterSource::Get().Characters()) {
        for (const auto& row : table->rows) {
            auto it = kept.find(row->id);
            out.push_back(it != kept.end() ? it->second : GetTabelCostumeInfo(*row));
        }
    }
    return out;
}

bool UserDataManager::IsExistCard(Velmor::Enum::CharacterType type) const {
    // Grade N does not count here: owning only N characters of the type answers false. The
    // overload by costume id accepts any grade.
    for (auto& [id, info] : m_CharacterCostumeDic)
        if (info->charType == type && info->charGrade > Velmor::Enum::N) return true;
    return false;
}

bool UserDataManager::IsExistCard(int costumeID) const {
    for (auto& [id, info] : m_CharacterCostumeDic)
        if (info->costumeID == costumeID) return true;
    return false;
}

const CharacterEquipInfo* UserDataManager::GetEquipInfo(E_FRIENDS_INDEX idx) const {
    auto it = m_CharacterEquippedDic.find(idx);
    // The pointer leads into the slot map itself, so read it at once and do not store it.
    return it == m_CharacterEquippedDic.end() ? nullptr : &it->second;
}

int64_t UserDataManager::GetEquippedFriendsUUID(E_FRIENDS_INDEX idx) const {
    const CharacterEquipInfo* slot = GetEquipInfo(idx);
    // -1 means the slot has no entry. GetEquippedCostumeInfo treats ids below 1 as empty, so that
    // case reads as null there.
    return slot ? slot->charUUID : -1;
}

CharacterRef UserDataManager::GetEquippedCostumeInfo(E_FRIENDS_INDEX idx) const {
    const CharacterEquipInfo* slot = GetEquipInfo(idx);
    if (!slot || slot->charUUID < 1) return nullptr;
    // A slot may still name a copy that a sync or decrease removed: that reads as none.
    return GetCharacterCostumeInfoByUUID(slot->charUUID);
}

CharacterRef UserDataManager::GetEquippedPuzzleCostumeInfo(bool bCheckMode) const {
    auto& stageType = CoreHooks::Get().selectedStageType;
    // In this stage type the character picked for the stage counts. If none is supplied the answer
    // is null, with no fallback to the equipped one.
    if (bCheckMode && stageType && stageType() == kSuccessVictoryStage)
        return s_ingameSelectedCostume ? s_ingameSelectedCostume() : nullptr;
    return GetCharacterCostumeInfoByUUID(puzzleCharUUID);
}

CharacterRef UserDataManager::GetEquippedMiniCostumeInfo() const { return GetCharacterCostumeInfoByUUID(miniCharUUID); }

bool UserDataManager::IsSecretCharacter(int characterId) const {
    // The set is filled on the first question that finds the table. Until then the answer is false
    // and the next call tries again; once filled, the set is not read anew.
    if (m_SecretCharaterIds.empty())
        if (const auto* table = MasterSource::Get().SecretInventory())
            for (const auto& row : table->rows)
                if (row->tool_type == 0) m_SecretCharaterIds.insert(row->tool_id);
    // Drops the last digit and compares the four before it: 1234567 becomes 123456, then 3456.
    return m_SecretCharaterIds.contains((characterId / 10) % 10000);
}

bool UserDataManager::IsSecretTool(int toolId) const {
    if (m_SecretToolIds.empty())
        if (const auto* table = MasterSource::Get().SecretInventory())
            for (const auto& row : table->rows)
                if (row->tool_type == 1) m_SecretToolIds.insert(row->tool_id);
    // Tool ids are compared whole, without the digit cutting used for characters.
    return m_SecretToolIds.contains(toolId);
}

void UserDataManager::SetEquippedCharacgter(E_FRIENDS_INDEX idx, int64_t equipFriendsUniqueIdx) {
    CharacterEquipInfo info;
    // Starts from the present entry so that its production time is kept and only the character
    // changes.
    if (const CharacterEquipInfo* slot = GetEquipInfo(idx)) info = *slot;
    info.charUUID = equipFriendsUniqueIdx;
    SetEquipInfo(idx, info);
}

void UserDataManager::SetEquipInfo(E_FRIENDS_INDEX idx, CharacterEquipInfo equipInfo) {
    // Replaces the whole entry, so a caller that wants to keep some fields has to read them first,
    // as SetEquippedCharacgter does.
    m_CharacterEquippedDic[idx] = equipInfo;
    PlayerChanges::Get().equipSlotChanged();
}

void UserDataManager::ClearNewCardValue() {
    for (auto& [id, info] : m_CharacterCostumeDic)
        if (info->charUUID > 0) info->isNew = false;
}

std::shared_ptr<FriendsCostumeInfo> UserDataManager::GetFriendsCostumeInfo(int64_t uniqueIdx, bool bIsTypeID) const {
    // With bIsTypeID set, the stored records are passed over and the number is taken as a costume
    // id straight away.
    if (!bIsTypeID)
        if (auto it = m_FriendsCostumeDic.find(uniqueIdx); it != m_FriendsCostumeDic.end()) return it->second;
    // A miss also ends here: the caller gets a level 1 record with unique_id -1, built from the
    // number as costume id. It is not stored, so changes to it are lost unless passed to
    // SetFriendsCostume.
    auto info = std::make_shared<FriendsCostumeInfo>();
    info->unique_id = -1;
    info->friendsCostume_id = static_cast<int>(uniqueIdx);
    info->sqlData = MasterSource::Get().Character(static_cast<int>(uniqueIdx));
    info->remainTime = 0;
    info->level = 1;
    info->exp = 0;
    return info;
}

std::shared_ptr<FriendsCostumeInfo> UserDataManager::GetEquippedFriendsInfo(E_FRIENDS_INDEX idx) const {
    // The slot index itself serves as the key, so a slot without a stored record reads as level 1
    // in GetFriendsLevel.
    return GetFriendsCostumeInfo(idx, false);
}

int UserDataManager::GetFriendsLevel(E_FRIENDS_INDEX idx) const {
    auto info = GetEquippedFriendsInfo(idx);
    return info ? info->level : 1;
}

void UserDataManager::SetFriendsCostume(int64_t uniqueIdx, std::shared_ptr<FriendsCostumeInfo> costumeInfo) {
    if (!costumeInfo) return;
    // The id inside the record is forced to match its key. The object is shared with the caller,
    // who sees this change too.
    costumeInfo->unique_id = uniqueIdx;
    m_FriendsCostumeDic[uniqueIdx] = std::move(costumeInfo);
}

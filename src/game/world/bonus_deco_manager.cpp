/*
 * Keeps the records of the heart tree's decorations and moves them between free, reserved and
 * equipped. Init fills the list from the master table, UpdatePush then overwrites the own tree's
 * state with the server's, and UpdateFriendBonusDeco does the same for the friend's. In between,
 * the selection screen's path is SetBonusDecoSelect, which reserves a slot, then
 * SetBonusDecoApply, which equips the record there. Slots count from 1, and 0 means none.
 */
#include "game/world/bonus_deco_manager.h"

#include "content/World.pb.h"
#include "game/app/sound_manager.h"
#include "game/app/vx_common.h"
#include "game/content/masters.h"
#include "game/content/sqlite_data_manager.h"

namespace {
void PlaySound(const char* name) {
    if (VXCommon* root = VXCommon::Existing())
        if (root->soundManager) root->soundManager->PlayEffSound(name);
}
}  // namespace

int BonusDecoManager::BonusDecoData::id() const { return tableData ? tableData->id : 0; }
BonusDecoType BonusDecoManager::BonusDecoData::bonusDecoType() const {
    return static_cast<BonusDecoType>(tableData ? tableData->buildtype : 0);
}

void BonusDecoManager::Init() {
    // A filled list is never rebuilt, so handed-out records stay the ones in use. When the master
    // is still missing the list stays empty, and a later call tries again.
    if (!_list.empty()) return;
    auto* master = SQLiteDataManager::instance().GetMasterData<BonusdecodataMaster>();
    if (!master) return;
    std::vector<std::shared_ptr<const BonusdecodataSQLData>> rows;
    for (const auto& [id, data] : master->GetDataList())
        if (auto row = std::dynamic_pointer_cast<BonusdecodataSQLData>(data)) rows.push_back(row);
    Init(rows);
}

void BonusDecoManager::Init(const std::vector<std::shared_ptr<const BonusdecodataSQLData>>& rows) {
    if (!_list.empty()) return;
    for (const auto& row : rows) {
        auto record = std::make_shared<BonusDecoData>();
        record->tableData = row;
        _list.push_back(std::move(record));
    }
}

// Clears every record first, so a decoration absent from the push ends up unequipped. The position
// in the push is the slot: ids 7, 4 put record 7 in slot 1 and record 4 in slot 2. An id without a
// record is skipped, but its position still counts. isSelected and isAnimate are left as they
// were.
void BonusDecoManager::UpdatePush(const Velmor::World::HeartTreeDecoPush& push) {
    for (auto& r : _list) {
        r->isEquiped = r->isPurchased = false;
        r->inventoryNo = 0;
    }
    for (int k = 0; k < push.hearttreedecoids_size(); ++k)
        for (auto& r : _list)
            if (r->id() == push.hearttreedecoids(k)) {
                r->isEquiped = r->isPurchased = true;
                r->inventoryNo = k + 1;
                break;
            }
}

void BonusDecoManager::UpdateFriendBonusDeco(const std::vector<int>& decoIds) {
    for (auto& r : _list) {
        r->isFriendEquiped = false;
        r->friendInventoryNo = 0;
    }
    for (size_t k = 0; k < decoIds.size(); ++k)
        for (auto& r : _list)
            if (r->id() == decoIds[k]) {
                r->isFriendEquiped = true;
                r->friendInventoryNo = static_cast<int>(k) + 1;
                break;
            }
}

std::vector<BonusDecoManager::Record> BonusDecoManager::GetBonusDecos(BonusDecoType type) const {
    std::vector<Record> out;
    for (const auto& r : _list)
        if (r->bonusDecoType() == type) out.push_back(r);
    return out;
}

// Looks at inventoryNo alone, not at isEquiped, so a slot reserved by a mere candidate counts as
// taken too.
bool BonusDecoManager::Held(BonusDecoType type, int slot) const {
    for (const auto& r : _list)
        if (r->bonusDecoType() == type && r->inventoryNo == slot) return true;
    return false;
}

int BonusDecoManager::GetCurrentEmptyIndex(BonusDecoType type) const {
    for (int s = 1; s <= HEARTTREE_DECO_INVENTORY_COUNT; ++s)
        if (!Held(type, s)) return s;
    return 0;
}

bool BonusDecoManager::IsEmptySlot(BonusDecoType type) const { return !Held(type, 1) && !Held(type, 2); }

// Asks for isEquiped as well, so a candidate that has only reserved the slot isn't returned.
BonusDecoManager::Record BonusDecoManager::GetEquipedBonusDecoData(BonusDecoType type, int inventoryNo) const {
    for (const auto& r : _list)
        if (r->bonusDecoType() == type && r->inventoryNo == inventoryNo && r->isEquiped) return r;
    return nullptr;
}

void BonusDecoManager::SetBonusDecoSelect(BonusDecoType type, const Record& record, bool select) {
    if (!record) return;
    if (select) {
        // A record that already has a slot keeps it. Otherwise it gets the lowest free one: 2 when
        // slot 1 is held, 0 when both are.
        if (record->inventoryNo == 0) record->inventoryNo = GetCurrentEmptyIndex(type);
        record->isSelected = true;
        return;
    }
    // Dropping a candidate frees its reserved slot, unless an equipped record of this type stands
    // there. An equipped record finds itself here and so keeps its number.
    Record equipped = GetEquipedBonusDecoData(type, record->inventoryNo);
    record->inventoryNo = equipped ? equipped->inventoryNo : 0;
    record->isSelected = false;
}

void BonusDecoManager::SetBonusDecoApply(BonusDecoType type, const Record& record) {
    if (!record) return;
    Record equipped = GetEquipedBonusDecoData(type, record->inventoryNo);
    // The slot comes from the earlier select step. A different record equipped there must give up
    // its number before this one is marked equipped, or two would claim the same slot.
    if (equipped && equipped->id() != record->id()) equipped->inventoryNo = 0;
    record->isSelected = false;
    record->isEquiped = record->isPurchased = record->isAnimate = true;
    PlaySound("sfx_060");
}

void BonusDecoManager::SetBonusDecoUnequip(const Record& record) {
    if (!record) return;
    record->inventoryNo = 0;
    record->isSelected = record->isEquiped = false;
    record->isAnimate = true;
    PlaySound("sfx_061");
}

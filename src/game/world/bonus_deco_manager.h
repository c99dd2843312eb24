#pragma once
// The table of the heart tree's bonus decorations: one record per row of "bonus_deco_data",
// with where it stands on the own tree (equipped, or the candidate just picked in the
// selection screen and its reserved slot) and where on the visited friend's tree. The
// server's HeartTreeDecoPush is the authority on what is equipped and in which slot.

#include <memory>
#include <vector>

#include "game/core/singleton.h"

namespace Velmor::World {
class HeartTreeDecoPush;
}
struct BonusdecodataSQLData;

enum class BonusDecoType { None = 0, HeartTree = 1, Max = 2 };

class BonusDecoManager : public Singleton<BonusDecoManager> {
public:
    static constexpr int HEARTTREE_DECO_INVENTORY_COUNT = 2;

    struct BonusDecoData {
        bool isSelected = false;
        bool isEquiped = false;
        bool isFriendEquiped = false;
        int friendInventoryNo = 0;
        int inventoryNo = 0;
        bool isPurchased = false;
        bool isAnimate = false;
        std::shared_ptr<const BonusdecodataSQLData> tableData;

        int id() const;
        BonusDecoType bonusDecoType() const;
    };
    using Record = std::shared_ptr<BonusDecoData>;

    BonusDecoManager() { Init(); }

    // Fills the list once the master exists; later calls change nothing.
    void Init();
    // Tests and tools fill the list from their own rows.
    void Init(const std::vector<std::shared_ptr<const BonusdecodataSQLData>>& rows);
    void UpdatePush(const Velmor::World::HeartTreeDecoPush& push);
    void UpdateFriendBonusDeco(const std::vector<int>& decoIds);
    std::vector<Record> GetBonusDecos(BonusDecoType type) const;
    int GetCurrentEmptyIndex(BonusDecoType type) const;
    bool IsEmptySlot(BonusDecoType type) const;
    Record GetEquipedBonusDecoData(BonusDecoType type, int inventoryNo) const;
    void SetBonusDecoSelect(BonusDecoType type, const Record& record, bool select);
    void ReserveBonusDecoData(BonusDecoType type, const Record& record) { SetBonusDecoSelect(type, record, false); }
    void SetBonusDecoApply(BonusDecoType type, const Record& record);
    void SetBonusDecoUnequip(const Record& record);

    const std::vector<Record>& bonusDecoDataList() const { return _list; }
    bool isAnimate = false;

private:
    bool Held(BonusDecoType type, int slot) const;
    std::vector<Record> _list;
};

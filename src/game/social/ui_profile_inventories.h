#pragma once
// The two grids that decorate the own profile, opened from the own profile card:
// UIBadgeInventory ("UI_BadgeInventory") picks the decoration drawn over the badge,
// UIProfileInventory ("UI_ProfileInventory") the photo decoration shown instead of the
// messenger picture, and switches whether the profile is public. Each opens through its
// class-wide RequestEnter with the server's inventory; after an equip both redraw the open
// ranking list and profile card. Slots are recycled cells of a scroll view; each equip
// button reports its slot index.

#include <map>
#include <memory>
#include <vector>

#include "content/Social.pb.h"
#include "game/ui/ui_base.h"

class VXUIScrollView;
class VXUIListItem;
struct BadgedecodataSQLData;

// Gives a recycled cell's buttons the screen's click relay and the cell's index as slot.
void BindSlotButtons(UIBase* screen, engine::Node* cell, int slot);

class UIBadgeInventory : public UIBaseOf<UIBadgeInventory> {
public:
    static void Describe(engine::Type<UIBadgeInventory>& type);
    static constexpr int kMinSlots = 15;
    static constexpr int kAlwaysShown = 2;  // "buildtype" of a decoration shown even when not owned
    static constexpr int kLimitedTime = 1;

    static void RequestEnter();
    void SetInfo(const Velmor::Social::GetBadgeDecoInventoryRes& res);
    void RequestEquipBadge(int badgeDecoItemUId);

    void InitUI() override;
    void OnClicked(engine::Node* obj, int SlotNum) override;

    // What a slot holds, by index: the bare badge, a locked or an owned decoration, or nothing.
    enum class SlotKind { Bare, Locked, Owned, Empty };
    struct Slot {
        SlotKind kind = SlotKind::Empty;
        int decoId = 0;
    };
    Slot SlotAt(int index) const;
    // The slot of an index, for these locked and owned decorations: locked ones first.
    static Slot SlotOf(int index, const std::vector<int>& locked, const std::vector<int>& owned);
    // The always-shown decorations the player lacks, in their order.
    static std::vector<int> LockedOf(const std::vector<int>& alwaysShown, const std::vector<int>& owned);
    int SlotCount() const;
    const Velmor::Social::GetBadgeDecoInventoryRes& res() const { return _res; }

private:
    void UpdateListItem(VXUIListItem* item, int index);

    Velmor::Social::GetBadgeDecoInventoryRes _res;
    std::map<int, std::shared_ptr<const BadgedecodataSQLData>> dicBadge;
    std::vector<int> lstAlwaysDisplay;
    std::vector<int> lstLockBadge;
    int inventoryCount = 1;
    engine::Ref<VXUIScrollView> _scroll;
};

class UIProfileInventory : public UIBaseOf<UIProfileInventory> {
public:
    static void Describe(engine::Type<UIProfileInventory>& type);
    static constexpr int kMinSlots = 15;

    static void RequestEnter();
    void SetInfo(const Velmor::Social::GetProfilePhotoDecoInventoryRes& res);
    void RequestEquipProfile(int profileDecoId);
    void RequestSetProfilePublic(bool enable);

    void InitUI() override;
    void OnClicked(engine::Node* obj, int SlotNum) override;

    int SlotCount() const;
    const Velmor::Social::GetProfilePhotoDecoInventoryRes& res() const { return _res; }

private:
    void UpdateListItem(VXUIListItem* item, int index);
    void ShowPublic(bool isPublic);

    Velmor::Social::GetProfilePhotoDecoInventoryRes _res;
    engine::Ref<VXUIScrollView> _scroll;
};

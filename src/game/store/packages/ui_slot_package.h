#pragma once
// The coupon packages: three real-money offers side by side, each a main item (draw tickets,
// a heart time pass) with a bonus, built when the screen is made from the product tables and
// the kit's prices. The lobby's post-login sequence opens them while their coupon notice is
// cached, the mailbox when the coupon mail is taken. One class for both; the template's name
// picks its row (SlotPackageMember). Each offer buys through RealMoneyPurchase.

#include <map>
#include <string>
#include <vector>

#include "game/ui/ui_base.h"

struct PurchaseRow;

struct ProductpackagedataSQLData;

struct SlotPackageMember {
    const char* member;                 // the member's own class name, which names its purchase in the log
    const char* screen;                 // template name
    std::vector<const char*> packages;  // the offers' package ids, in slot order
    int mainItemType;                   // the item type of each offer's main row; every other row is its bonus
    std::vector<std::pair<const char*, const char*>> labels;  // fixed labels at creation
    const char* nameKey;  // "Label_PackageName", {0} from `nameBase`: the slot plus this
    int nameBase;
    const char* spriteFormat;  // "Sprite_Pack", {0} the slot from 1
    const char* mainName;      // the row's labels and sprite of the main item
    const char* mainCount;
    const char* mainSprite;
    const char* confirmName;  // {0} of the confirmation: a text key, or null for the gem's name
    const char* successKey;   // {0} the bonus count, {1} the main count
    const char* push;         // the cached notice the post-login sequence opens it for
};

class UISlotPackage : public UIBaseOf<UISlotPackage> {
public:
    static void Describe(engine::Type<UISlotPackage>& type) { type.Base<UIBase>(); }

    static const std::vector<SlotPackageMember>& Members();
    static const SlotPackageMember* MemberOfScreen(const std::string& screen);

    // One offer: its package, price and the counts of its main item (the draw tickets, the
    // heart time pass) and bonus.
    struct Offer {
        std::string packageId;  // the main row's key; empty without one
        std::string strSprName;
        std::string displayRealPrice;
        int itemType = 0, itemId = 0, itemCount = 0;
        int bonusItemTye = 0, bonusItemID = 0, bonusItemCount = 0;
        std::string productId;

        // The main row of the package.
        void SetItem(const ProductpackagedataSQLData& row);
        // Any other row; a later one replaces an earlier one.
        void SetBonusItem(const ProductpackagedataSQLData& row);
    };

    void InitUI() override;
    void OnClicked(engine::Node* obj, int slot) override;

    const std::map<int, Offer>& offers() const { return _offers; }
    // The success message's counts, of the offer the finished package is: its bonus count as
    // {0}, its main count as {1}; 0 and 0 when it is none of them.
    static void SetSuccessCounts(PurchaseRow& row, const std::map<int, Offer>& offers);

    // The offers' rows: 209 apart from x = -218, under the screen's root.
    static constexpr float kRowStep = 209, kFirstRowX = -218, kRowY = -95;
    // The first three offers' pictures sit a little differently on their rows: at x = 1 and
    // these heights over the row.
    static constexpr float kPictureY[] = {143, 150, 137};

private:
    void SetPackageInfo();
    void ShowPackageInfo();
    void Buy(int slot);

    const SlotPackageMember* _member = nullptr;
    std::map<int, Offer> _offers;
    std::map<int, engine::Ref<engine::Node>> m_dicBuyObj;
    engine::Ref<engine::Node> packageOri;  // the offer's row, kept hidden
};

// The small label panel of a limited heart-ticket offer: its tag, its line and its dates. The
// dates are the carrier's to give (start month and day, end month and day); until then the
// period line stays empty rather than show the date text's bare placeholders.
class UIHPTimePassTicketLimitedEvent : public UIBase {
public:
    static void Describe(engine::Type<UIHPTimePassTicketLimitedEvent>& type) { type.Base<UIBase>(); }

    void InitUI() override;
    void SetPeriod(int startMonth, int startDay, int endMonth, int endDay);
};

#pragma once
// The shop of one stage item ("UI_PopupItemPurchase", popup layer): the single item ("Single")
// and the bundle ("Pack"), each with its price in gems or snack medals and its discount. It
// sells the in-stage items (hammer 201 .. claw 204) while a puzzle runs, and the boosts
// (101 .. 104) from the start popup; either only while the player holds none. The goods arrive
// as inventory pushes. In a puzzle, where no status bar stands, the popup brings one with it.
//
// The openers (the board's item button, the start popup's item slot) set `_itemKey`, send the
// store's enter request and open the popup on its answer (`Open`); a bought boost reaches the
// start popup as `PlayerChanges::stageItemBought`.

#include <optional>
#include <string>
#include <utility>

#include "common/Struct.pb.h"
#include "engine/core/routine.h"
#include "game/ui/ui_base.h"

struct ItemdataSQLData;

class UIPopupItemPurchase : public UIBaseOf<UIPopupItemPurchase> {
public:
    static void Describe(engine::Type<UIPopupItemPurchase>& type);

    // The item of the popup, set by the opener before the popup is created.
    static inline int _itemKey = 0;

    void InitUI() override;
    void OnDestroy() override;
    void OnClicked(engine::Node* obj, int SlotNum) override;
    void OnCloseUI() override;

    // Opens the popup on an offer unless one stands or is being made: created the screen
    // manager's way (its load, the popup's animation), then filled. False when one is there.
    static bool Open(int itemKey, const Velmor::Struct::Product& singleProduct,
                     const Velmor::Struct::Product& bundleProduct, const std::string& storeId, bool bInGameItem);
    void SetInfo(int itemKey, const Velmor::Struct::Product& singleProduct,
                 const Velmor::Struct::Product& bundleProduct, const std::string& storeId, bool bInGameItem);
    // Fetches the offer again for the same item (after a reload answer).
    void RequestItemInfo();
    // Drops the offer's cached pushes; `bEnter` drops the stamp event's too.
    void ClearCachedInfo(bool bEnter);
    void RequestBuyItem(bool buySingle);
    // Fetches the boost's offer for `_itemKey` and opens the popup when none is open: the
    // back action the medal shortage popup keeps.
    static void AddBackButton();
    void OnPopupJewelShop();
    void SmoothClose();

    // The price a part sells at now: its discount when it has one.
    int PriceOf(bool single) const;
    const std::string& StoreId() const { return storeID; }
    // Takes the stamp event's banner off the popup and gives the message its own place back.
    void DropStampBanner();

private:
    static constexpr float kSmoothCloseSeconds = 0.3f;
    static constexpr float kStatusRemoveDelay = 0.1f;

    // The two parts' discounts from the cached discount push of the item's kind.
    void ReadDiscounts();
    void SetItemInfo();
    void ShowItemInfo(const Velmor::Struct::DiscountCost* discount, engine::Node* part,
                      const Velmor::Struct::Product& product, int cost);
    void ShowLimitedTag();
    void ShowStampBanner();
    // The message stands under the title, or a step lower and a little shorter under the stamp
    // banner, which then has the place between the title ribbon and the message.
    void PlaceMessage(bool underBanner);
    int HeldCount() const;
    void Buy(bool buySingle);
    void RequestBuyInGameItem(bool buySingle);
    void RequestBuyLobbyItem(bool buySingle);
    // The purchase's answer: OK, a reload, or anything else; every end gives input back.
    void OnBought(int result);
    void ReleaseInput();
    std::string ItemName() const;
    engine::Routine SmoothCloseRoutine();
    engine::Routine CloseRoutine();

    bool m_bMadeMainStatus = false;
    Velmor::Struct::Product singleProductInfo, bundleProductInfo;
    std::shared_ptr<ItemdataSQLData> itemSqlData;
    bool hasDiscountSingle = false, hasDiscountPack = false;
    Velmor::Struct::DiscountCost itemDiscountInfo_Single, itemDiscountInfo_Pack;
    int costSingle = 0, costBundle = 0;
    bool ingameItem = false;
    engine::Ref<engine::Node> _objSingle, _objPack;
    std::string storeID;
    // The normal input lock this popup took (the confirmation's OK, SmoothClose); released at
    // every end of the purchase and when the popup goes.
    bool _holdsInputLock = false;
    bool _closing = false;
    // The message's place and size in the template, read at the first placing.
    std::optional<std::pair<engine::Vec3, engine::Vec2>> _messageHome;
};

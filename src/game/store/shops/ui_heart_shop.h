#pragma once
// The heart shop ("UI_HeartShop", popup layer). It shows the player's hearts and the time to
// the next one, refills the hearts for gems once none is left, grants hearts for a watched
// advert, sells a heart time pass for gems (the limited sale before the daily one, each
// announced by its push) and shows the heart bonus event's end. The goods never come from the
// screen: hearts and passes arrive as inventory pushes, and the status bar redraws the open
// shop (RefreshStatus) whenever it redraws its hearts.
//
// Three callers open it, each by the shop's enter request: the status bar's "Heart", the start
// popup's play button without hearts (Open), and the lobby's heart-pass sale button.

#include <memory>
#include <string>

#include "engine/core/routine.h"
#include "game/ui/ui_base.h"

namespace Velmor::Event {
class HPTimePassSaleEvent_NotiPush;
class HPTimePassDailySaleEvent_NotiPush;
class HpBonusEvent_NotiPush;
}  // namespace Velmor::Event

class UIHeartShop : public UIBaseOf<UIHeartShop> {
public:
    static void Describe(engine::Type<UIHeartShop>& type);

    enum E_HEART_STATUS {
        E_HEART_STATUS_TIME_COUPON = 0,       // a heart time coupon is in use
        E_HEART_STATUS_HEART_CHARGEABLE = 1,  // no heart left: a refill can be bought
        E_HEART_STATUS_HAVE_HEART = 2,        // one heart or more
        E_HEART_STATUS_UNLIMITED_EVENT = 3,   // the unlimited-heart event runs (and no coupon)
    };
    // The player's status, in the order of precedence above (coupon, event, hearts).
    static E_HEART_STATUS CurrentStatus();
    // The clock's text for a time left: "hh:mm:ss" with the total hours from one hour on,
    // else "mm:ss".
    static std::string RemainTimeText(int64_t remainMillis);

    // Sends the enter request and opens the shop on its answer, over what stands; a shop
    // already open is brought to the top. `popupAni` plays its opening clip.
    static void Open(bool popupAni = false);

    void InitUI() override;
    void OnDestroy() override;
    void OnClicked(engine::Node* obj, int SlotNum) override;
    void OnCloseUI() override;

    // The offer of this visit; the heart count is not used, the hearts come from the player.
    void SetHeartShopInfo(int heartCount, int costGem, const std::string& storeId);
    // Redraws the whole shop from the kept pushes and the player's state.
    void RefreshStatus();
    void UpdateClockStart();
    // Shows the advert offer when one is cached, taking it from the cache.
    void UpdateAdvertisement();

    void OnClickedAdvertisement();
    void OnConfirmBuy();
    // Enters again after the server reloaded its events: the limited sale and the bonus are
    // dropped until the shop opens anew.
    void RequestEnterHP();
    void OnConfirmBuyHPTimePassSale();
    void OnConfirmBuyHPTimePassDaily();
    // Closes after a short pause with input locked.
    void SmoothClose();
    void OnPopupJewelShop();

    int CostGem() const { return m_nCostGem; }
    const std::string& StoreId() const { return strStoreID; }

private:
    static constexpr float kShowRemainDelay = 0.1f;
    static constexpr float kSmoothCloseSeconds = 0.3f;

    void OnCharge();
    void OnBuyLimited();
    // The coupon or event message that refuses a purchase; false when neither holds.
    bool RefusedByPass();
    bool SaleActive() const;
    bool DailyActive() const;
    void DrawTimePassOffer();
    void DrawHeartBlock(E_HEART_STATUS status);
    // The mailbox and the friends' screens open over the shop, on its render layer; one open
    // already comes to the top, and a shop closed while one loads opens none.
    void OpenSideScreen(const std::string& name);
    void ReleaseInput();
    void StopCountdowns();
    engine::Routine Clock();
    engine::Routine ShowRemainTime();
    engine::Routine SmoothCloseRoutine();

    E_HEART_STATUS m_eCurHeartStatus = E_HEART_STATUS_HAVE_HEART;
    int m_nCostGem = 0;
    std::string strStoreID;
    std::string adID;
    std::shared_ptr<Velmor::Event::HPTimePassSaleEvent_NotiPush> pushHPTimePassSale;
    std::shared_ptr<Velmor::Event::HpBonusEvent_NotiPush> pushHPBonusEvent;
    std::shared_ptr<Velmor::Event::HPTimePassDailySaleEvent_NotiPush> pushHPTimePassDaily;
    // The input lock SmoothClose holds, released by the destroy hook if the screen goes first.
    bool _holdsInputLock = false;
};

#pragma once
// The status bar of hearts and currencies over the town, the start popup, the continue offer
// and the result screens. It shows the displayed counts of the player state (hearts always
// the owned count), counts the next heart down once a second and asks the server again when
// the countdown runs out. Its items are its buttons: hearts open the heart shop, gems and
// medals the store, the bell item switches between bells and deco bells, silver bells
// explain themselves. The screen that first needs it creates it on the common layer; the
// static instance is empty while none is open.

#include <array>

#include "engine/core/routine.h"
#include "game/ui/ui_base.h"

namespace engine {
class TweenAnchorOffset;
}

enum E_COMMONUI_STATE : int {
    E_COMMONUI_STATE_SHOW = 0,
    E_COMMONUI_STATE_HIDE = 1,
    E_COMMONUI_STATE_IDLE = 2,
};

// Which of the three bell items the bar shows.
enum class E_MAIN_BELL_TYPE : int { NORMAL = 0, DECO = 1, SILVER = 2, MAX = 3 };

class UIMainStatus : public UIBaseOf<UIMainStatus> {
public:
    static void Describe(engine::Type<UIMainStatus>& type);

    // ---- life cycle ----------------------------------------------------------------------------
    void InitUI() override;
    void Start() override;  // the flight targets and the event-icon observer
    void OnDestroy() override;
    void Update() override;
    void OnClicked(engine::Node* obj, int SlotNum) override;
    void OnBackButtonClicked() override {}

    // ---- the items -----------------------------------------------------------------------------
    void RefreshUI();
    void UpdateHeart();
    void UpdateGem();
    void UpdatePankoroMedal();
    void UpdateBell();
    void UpdateDecoBell();
    void UpdateSilverBell();
    // The gem bonus and the heart event marks.
    void UpdateEventIcons();
    // Touch on all seven items.
    void SetEnableCollider(bool enable);
    E_MAIN_BELL_TYPE bellType() const { return _bellType; }
    void set_bellType(E_MAIN_BELL_TYPE type);
    bool showPankoroMenu() const;
    void set_showPankoroMenu(bool show);

    // ---- sliding -------------------------------------------------------------------------------
    // SHOW slides the bar in (and shows plain bells again), HIDE out; IDLE only records.
    void SetState(E_COMMONUI_STATE state);
    E_COMMONUI_STATE commonUIState() const { return _commonUIState; }
    void set_commonUIState(E_COMMONUI_STATE state) { _commonUIState = state; }

    // ---- the currency flight -------------------------------------------------------------------
    // The item of a currency (an E_PRICE_TYPE), where flying icons land; null for others.
    engine::Node* GetMoneyTransform(int priceType) const;
    // A landed icon's pulse: the item's count swells to 1.4 and back.
    void ShowAddMoney(int priceType);

    // ---- the rest ------------------------------------------------------------------------------
    // The gift-box column, when a gift-box event's push is cached.
    void UpdateEvent();
    // Counts the heart timer on by `seconds`; once a second it rewrites the time or, at 0,
    // asks for the heart state.
    void TickHeart(float seconds);
    bool IsRequestingHeartInfo() const { return m_bRequestHeartInfo; }
    bool IsInfoPopupOpen() const { return isInfoPopupOpen; }
    // "MM:SS", or "HH:MM:SS" from an hour on (whole total hours or minutes).
    static std::string FormatHeartTime(double seconds);

private:
    struct Item {
        const char* name;  // the button name (the snack blocks take no tap)
        int priceType;
        const char* countLabel;
        engine::Ref<engine::Node> UIMainStatus::* object;
    };
    static const std::array<Item, 7> kItems;

    // The item of a currency (an E_PRICE_TYPE), or null.
    engine::Node* ItemOf(int priceType) const;
    void RequestRefreshHeartInventory();
    void OpenHeartShop();
    engine::Routine OpenHeartShopAsync(int hpCnt, int costGem, std::string storeId);
    void OpenIntegratedStore(const std::string& button, int tab);
    // Closes the shop that the other button opened.
    void OnRemoveMainUIPopup(const std::string& openPopup);
    void PlayAnimateInfoPopup(bool isOpen);
    void PlaceInfoPopup(engine::Node* popup);
    void ShowInGameWarning();
    void SetItemTouch(const char* name, bool on);

    // ---- set in the template -------------------------------------------------------------------
    // Where flying currency lands, one per item in the order of kItems.
    std::vector<engine::Ref<engine::Node>> _pricePosition;
    engine::Ref<engine::Node> _objHeart, _objGem, _objCoin, _objBell, _objDecoBell, _objSilverBell, _objPankoro;
    // Slides the bar in (forward) and out (reverse); its two offsets are the template's.
    engine::Ref<engine::TweenAnchorOffset> _tweenAnchorOffset;
    std::vector<engine::Ref<engine::TweenAnchorOffset>> _anchorTweens;  // the bar's first, then the corners'

    E_MAIN_BELL_TYPE _bellType = E_MAIN_BELL_TYPE::NORMAL;
    bool m_bRequestHeartInfo = false;
    bool isInfoPopupOpen = false;
    float m_fUpdateTime = 0;
    E_COMMONUI_STATE _commonUIState = E_COMMONUI_STATE_IDLE;
    std::vector<engine::Callback<>> _observers;
};

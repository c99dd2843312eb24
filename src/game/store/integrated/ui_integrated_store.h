#pragma once
// The integrated store: the package, gem and medal groups side by side in one horizontal list,
// with three tabs that jump to a group and follow the scroll. Everything it offers comes with
// the pushes of its enter reply; gems sell through the real-money purchase.

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "common/Struct.pb.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "game/store/integrated/gem_products.h"
#include "game/store/integrated/package_banners.h"
#include "game/ui/ui_base.h"

namespace engine {
class UIButton;
class UIScrollView;
class UITable;
}  // namespace engine
namespace Velmor::Store {
class EnterIntegratedStoreRes;
class PackageStorePush;
class PankoroMedalStorePush;
}  // namespace Velmor::Store
namespace Velmor::Struct {
class Cost;
}

class UIIntegratedStore : public UIBaseOf<UIIntegratedStore> {
public:
    static void Describe(engine::Type<UIIntegratedStore>& type);

    enum E_STORE_TAB { E_STORE_TAB_PACKAGE = 0, E_STORE_TAB_GEM = 1, E_STORE_TAB_PANKORO = 2 };
    static constexpr float kBannerWidth = 248;

    // Sends the enter request and opens the store on `tab`; `onClosed` runs once it has left
    // (or at once when it could not open), `onOpened` once the store, new or already open, stands
    // filled on `tab`.
    static void Open(int tab, std::function<void()> onClosed, std::function<void()> onOpened = {});

    void InitUI() override;
    void Start() override;
    // The list takes the dark backing's width, less the safe area's margins.
    void OnDimensionChanged();
    void Update() override;
    void OnDestroy() override;
    void OnClicked(engine::Node* obj, int SlotNum) override;

    void SetInfo(const Velmor::Store::EnterIntegratedStoreRes& res);
    void SetTab(E_STORE_TAB tab);
    // Re-enters the store in place; the store takes no taps until the contents have come.
    void RefreshIntegratedSore();

    void SetGemStoreInfo(const std::vector<std::string>& packageIds);
    void SetGemInfo();
    void ShowGemInfo();
    void UpdateStarterPackage();
    void CalculateScrollValue();
    void FitPackagesToGemTab();

    // ---- the package banners (package_banners.cpp) ---------------------------------------------
    void SetPackageStoreInfo(const Velmor::Store::PackageStorePush& push);
    void ShowPackageInfo();
    void OnClickedEventPackage(engine::Node* obj, int slot);
    void OnClickedNormalPackage(engine::Node* obj, int slot);
    void OnClickedHPTimePassDailyPackage(engine::Node* obj, int slot);
    void RequestHPTimePassDailySaleEventBuy();
    void OnClickedRandomTimePassPackage(engine::Node* obj, int slot);
    void RequestRandomTimePassPackageEventBuy();
    const std::map<int, PackageProductInfo>& EventPackages() const { return m_dicBuyEventPackageInfo; }
    const std::map<int, PackageProductInfo>& NormalPackages() const { return m_dicBuyNormalPackageInfo; }
    int EventPackageCount() const { return eventPackageCount; }

    // ---- the medal shop (medal_shop.cpp) ---------------------------------------------------
    // One shown product of the medal shop and what the player may do with it.
    struct UIPankoroMedalShopProduct {
        Velmor::Struct::Product product;
        std::optional<Velmor::Struct::PankoroMedalProductDetail> detail;
        bool isPurchasePossible = false;
        bool hasItem = false;
        bool hasMoney = false;
        bool isSoldout = false;
        bool isDayItem = false;
        bool isLimited = false;
    };
    static constexpr int kMedalShopSlots = 6;
    void SetPankoroMedalStoreInfo(const Velmor::Store::PankoroMedalStorePush& push);
    void UpdateListItem(engine::Node* slot, UIPankoroMedalShopProduct& info);
    // The sale price of the cached discount, 0 without one.
    static int GetSaleCost(const std::string& productId);
    void UpdateEventItemPositions(engine::Node* slot, const Velmor::Struct::Cost& cost, int saleCost);
    engine::Routine UpdateRemainTime(int64_t remainMills);
    void UpdateLimitProfile();
    void OnClickedPankoroStore(engine::Node* obj, int slot);
    void OnClickPurchase(const UIPankoroMedalShopProduct& info);
    void RequestPurchase(const UIPankoroMedalShopProduct& info);
    void RequestGachaPankoroMedal();
    void PlayAnimateInfoPopup(bool open);
    void KeepTermsClearOfBanner(bool bannerShown);
    // "hh:mm:ss" of the hours of the day part, minutes and seconds: 25 h shows 01:00:00.
    static std::string ResetTimeText(int64_t remainMillis);

    const std::string& StoreId() const { return _storeId; }
    E_STORE_TAB Tab() const { return m_eStoreTab; }

private:
    void OnClickedBuyGem(engine::Node* obj, int slot);
    engine::Node* CopyGroup(const char* templateName);
    void ShowTab(E_STORE_TAB tab);
    // The tabs' looks with `selected` chosen; -1: none.
    void ShowTabLooks(int selected);
    // The width W of the list's content and the half clip width h; false when W <= 0.
    bool Measure(float& contentWidth, float& halfClip);
    int PackageCount() const { return eventPackageCount + normalPackageCount; }
    // A banner's button: true when `obj` belongs to a package banner.
    bool OnClickedPackageBanner(engine::Node* obj, int slot);
    void OpenBanner(engine::Node* obj, int slot, bool event);
    engine::Node* AddBanner(const char* bannerTemplate);
    // "Label_Period" of the banner counts down to the period's end, or from now for
    // `fromNow`; a period with nothing left empties it.
    void StartBannerCountdown(engine::Node* banner, const Velmor::Struct::Period& period, bool fromNow);

    E_STORE_TAB m_eStoreTab = E_STORE_TAB_PACKAGE;
    engine::Ref<engine::UIButton> m_buttonPackage, m_buttonGem, m_buttonPankoro;
    engine::Ref<engine::Node> objListViewRoot, objListView;  // the clipped list and its root
    engine::Ref<engine::UITable> shopTable;
    engine::Ref<engine::UIScrollView> uiScrollView;
    engine::Ref<engine::Node> objPackageGroup, objGemGroup, objPankoroMedalGroup;
    float m_fWidthSize = 1136;
    float m_fGemScrollMinValue = 0;
    float m_fPankoroScrollMinValue = 1;
    bool m_doUpdate = false;
    int eventPackageCount = 0;
    int normalPackageCount = 0;
    std::map<int, PackageProductInfo> m_dicBuyEventPackageInfo, m_dicBuyNormalPackageInfo;
    std::string randomTimePassName;
    std::vector<engine::RoutineHandle> _bannerCountdowns;
    std::string _storeId;
    std::vector<std::string> _lstGemStoreId;
    GemProducts m_dicBuyGemInfo;
    bool bBonusEvent = false;
    std::function<void()> _onClosed;

    std::vector<UIPankoroMedalShopProduct> _listProduct;
    int _gachaCost = 0;
    bool isInfoPopupOpen = false;
    // Where the purchase-terms pills and names stand in the template, taken before the banner
    // moves them.
    static constexpr int kTermsNodes = 4;
    std::optional<std::array<engine::Vec3, kTermsNodes>> _termsHome;
};

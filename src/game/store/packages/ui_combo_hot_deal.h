#pragma once
// "UI_ComboHotDeal": a row of packages sold in steps, the current step's package buyable, the
// earlier ones done and the later ones locked. The screen lays out and confirms what it is
// given; no offer is built yet (SetBuyInfo adds none), so it shows its caution and an empty row.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "game/ui/ui_base.h"

struct ComboHotDealReward {
    int reward_type = 0, reward_id = 0, reward_value = 0;
    static constexpr int kGems = 2, kHeartCoupon = 10;  // a coupon's id is its length in minutes
};

struct PackagepricedataSQLData;
struct ItempackagedataSQLData;

struct ComboHotDealBuyInfo {
    ComboHotDealBuyInfo() = default;
    // An offer made from its price row and the shop's currency; neither is read yet, and the
    // offer starts with no reward.
    ComboHotDealBuyInfo(const PackagepricedataSQLData& priceRow, const std::string& currencyCode);
    // Takes a row of the item packages; no reward is made from it yet.
    void AddReward(const ItempackagedataSQLData& packageRow);

    std::string packageId;
    std::string strPackageName;  // text key
    std::string display_real_price, display_original_price, display_discount_prop;
    int64_t real_price = 0;
    std::vector<ComboHotDealReward> lstReward;
};

class UIComboHotDeal : public UIBaseOf<UIComboHotDeal> {
public:
    static void Describe(engine::Type<UIComboHotDeal>& type) { type.Base<UIBase>(); }

    void InitUI() override;
    void OnDestroy() override;
    void OnClicked(engine::Node* obj, int slot) override;

    void SetBuyInfo();
    // The rows for the offers, the one of `curStep` buyable.
    void RefreshBuyInfo(int curStep);
    void OnCompleteBuyComboHotDeal(const std::string& packageId, bool showFinishPopup);
    // Neither has anything to do while no offer is sold.
    void UpdatePackage() {}
    void OnBuyComboHotDeal(const ComboHotDealBuyInfo&) {}

    std::map<int, ComboHotDealBuyInfo> m_dicBuyInfo;  // by step number
    static constexpr float kRowStep = 213;

private:
    engine::Ref<engine::Node> _buyBtnOri, objCurStepMark;
    std::map<int, engine::Ref<engine::Node>> m_dicBuyBtn;
    std::vector<std::string> _lstPackageId;
    std::string _currencyCode;
    int m_nCurSelectedPackage = 0;
};

#pragma once
// The gem store: a stand-alone screen of up to five gem products, opened by its template name
// and filled with a list of package ids. It sells through the real-money purchase like the
// integrated store's gem group, without the starter offer.

#include <map>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "game/store/integrated/gem_products.h"
#include "game/ui/ui_base.h"

class UIGemStore : public UIBaseOf<UIGemStore> {
public:
    static void Describe(engine::Type<UIGemStore>& type);

    // The development entry's packages.
    static const std::vector<std::string>& TestPackageIds();
    // Opens the store with the development entry's packages.
    static void Open();

    void InitUI() override;
    void UninitUI() override;
    void OnClicked(engine::Node* obj, int SlotNum) override;

    void SetGemStorePackageIds(const std::vector<std::string>& ids);
    void SetGemStoreInfo();
    void TestCode() { SetGemStorePackageIds(TestPackageIds()); }

    const GemProducts& BuyInfo() const { return m_dicBuyInfo; }

private:
    engine::Routine WaitForCatalogue();
    void SetLoading(bool on);
    void SetPackageInfo();
    void ShowGemInfo();

    engine::Ref<engine::Node> buyBtnOri;
    std::vector<std::string> _lstPackageId;
    GemProducts m_dicBuyInfo;
    std::map<int, engine::Ref<engine::Node>> m_dicBuyObj;
    bool bBonusEvent = false;
    engine::RoutineHandle _waitingBillingInfo;
    bool _loadingShown = false;  // the wait for the catalogue shows the loading icon, which locks input
};

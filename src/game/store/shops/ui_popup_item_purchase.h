#pragma once
// The shop of one item, opened from the start popup's boost slots: the store's single and
// bundle offers side by side, each bought with gems once per tap. A bought boost is chosen on
// the start popup at once; the counts themselves arrive as inventory pushes. Without gems
// enough the gem shop opens instead of a purchase.

#include <functional>
#include <string>

#include "common/Struct.pb.h"
#include "game/ui/ui_base.h"

class UIPopupItemPurchase : public UIBase {
public:
    static void Describe(engine::Type<UIPopupItemPurchase>& type);
    void InitUI() override;
    void OnClicked(engine::Node* obj, int SlotNum) override;

    // `item` is the boost's id of the start popup's slots (101 to 104) or an in-stage item's.
    // `bought` runs with the item once a purchase went through and the shop has closed.
    void SetInfo(int item, const Velmor::Struct::Product& single, const Velmor::Struct::Product& bundle,
                 const std::string& storeId, bool isInGameItem, std::function<void(int)> bought = {});

    // The item the shop was opened for, kept while its store request is under way.
    static inline int _itemKey = 0;

private:
    void ShowOffer(const char* group, const Velmor::Struct::Product& product);
    void Buy(const Velmor::Struct::Product& product);

    int _item = 0;
    bool _inGameItem = false;
    bool _buying = false;
    std::string _storeId;
    std::function<void(int)> _bought;
    Velmor::Struct::Product _single, _bundle;
};

#pragma once
// The heart shop, opened when a stage cannot start for want of hearts (and from the status
// bar): one full charge of hearts for gems, bought once per tap. Without gems enough the gem
// shop opens instead. The hearts themselves arrive as the purchase's inventory push.

#include <string>

#include "game/ui/ui_base.h"

class UIHeartShop : public UIBase {
public:
    static void Describe(engine::Type<UIHeartShop>& type);
    // Sends the heart shop's enter request and opens the shop with the offer of its answer,
    // above whatever stands. Registered as the opening of "UI_HeartShop".
    static void Open();
    void InitUI() override;
    void OnClicked(engine::Node* obj, int SlotNum) override;
    // The offer of this visit: the hearts a charge gives, its price and the visit's id.
    void SetHeartShopInfo(int hpCnt, int costGem, const std::string& storeId);

private:
    void Buy();

    int _costGem = 0;
    std::string _storeId;
    bool _buying = false;
};

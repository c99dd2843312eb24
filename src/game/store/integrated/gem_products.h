#pragma once
// The gem products the integrated store's gem group and the gem store sell: built from the
// product tables for a list of package ids, drawn into a slot, and sold through the real-money
// purchase with the row both screens share.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "game/store/purchase/real_money_purchase.h"

namespace engine {
class Node;
}

struct GemProductInfo {
    std::string packageId;
    std::string strSprName;
    int salesType = 0;
    std::string displayRealPrice;
    int64_t displayRealValue = 0;
    std::string displayDiscountProp;
    int64_t displayOrigValue = 0;
    std::string displayValueProp;
    std::string productId;
};

using GemProducts = std::map<int, GemProductInfo>;

// The products of `ids` by position; an id without a package row leaves its position empty.
GemProducts BuildGemProducts(const std::vector<std::string>& ids);
// The gem count of the first product of the package, 0 when none.
int64_t GemCountOf(const GemProducts& products, const std::string& packageId);
// The bonus arrow's place against the count before the bonus: the integrated store's, and the
// gem store's a unit lower.
inline constexpr float kBonusArrowShiftX = 2, kStoreBonusArrowShiftY = 0, kGemStoreBonusArrowShiftY = 1;
// The square a cell leaves its picture, inside the card's rim and clear of the bonus pill: the
// larger piles are drawn bigger than that. The gem store's cells are the smaller.
inline constexpr float kStorePictureBox = 84, kGemStorePictureBox = 64;
// Fills one slot: its picture, counts, bonus marks and price. `bonusEvent` shows the count
// before the bonus with its arrow, moved by `arrowShiftY` above the count's own place. A
// `pictureBox` above 0 fits a larger picture into that square, keeping its shape.
void FillGemSlot(engine::Node* slot, const GemProductInfo& product, bool bonusEvent,
                 float arrowShiftY = kStoreBonusArrowShiftY, float pictureBox = 0);
// The purchase row of a gem product: the end-of-billing warning, the gem's name in the
// confirmation and the success popup, the count bought from `products`.
PurchaseRow GemPurchaseRow(const GemProductInfo& product, const GemProducts& products);
// The gem's item name.
std::string GemName();

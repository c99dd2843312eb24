/*
 * Turns a list of package ids into gem products keyed by their place in that list, draws one
 * product into a store slot, and builds the purchase row that sells it. BuildGemProducts reads a
 * package's table row and asks the purchase code for the product id and price text; the resulting
 * map feeds the other functions. FillGemSlot sets its bonus marks off before it decides which to
 * show, so a slot can be filled again with another product. GemPurchaseRow carries a copy of the
 * map, from which GemCountOf later gives the count bought.
 */
#include "game/store/integrated/gem_products.h"

#include <algorithm>

#include "consts/Enum.pb.h"
#include "engine/core/node.h"
#include "engine/ui/label.h"
#include "engine/ui/layout.h"
#include "engine/ui/sprite.h"
#include "engine/values/format.h"
#include "game/content/item_util.h"
#include "game/content/masters.h"
#include "game/content/sqlite_data_manager.h"
#include "game/ui/ui_base.h"
#include "game/ui/yu_utils.h"

namespace {
// Added to the printed width of the count before the bonus, so the arrow reaches past the digits
// it crosses: a text 60 wide gets an arrow 77 wide.
constexpr float kBonusArrowExtraWidth = 17;

engine::Node* Find(engine::Node* root, std::string_view name) { return YUUtils::FindGameObject(root, name); }

// A name the slot does not have is passed over, so cells with fewer marks can go through the same
// fill.
void Show(engine::Node* root, std::string_view name, bool on) {
    if (engine::Node* node = Find(root, name)) node->SetActive(on);
}
}  // namespace

GemProducts BuildGemProducts(const std::vector<std::string>& ids) {
    GemProducts products;
    auto& masters = SQLiteDataManager::instance();
    auto* packages = masters.GetMasterData<ProductpackagedataMaster>();
    if (!packages) return products;
    // The position in `ids` is the map key, and a skipped id does not close the gap: with the
    // second of three ids unknown, the map holds keys 0 and 2.
    for (size_t i = 0; i < ids.size(); ++i) {
        // The first row of a repeated key is the gem row of the package.
        auto row = packages->Get<ProductpackagedataSQLData>(std::string_view(ids[i]));
        if (!row) continue;
        GemProductInfo info;
        info.packageId = row->keyname;
        info.strSprName = row->item_icon;
        info.salesType = row->sales_type;
        info.displayRealValue = row->display_real_value;
        info.displayOrigValue = row->display_original_value;
        info.displayDiscountProp = row->display_discount_prop;
        info.displayValueProp = row->display_value_prop;
        // The order matters here: the product id is derived from the package id set above, and the
        // price text is then looked up by that product id.
        info.productId = RealMoneyPurchase::ProductIdOf(info.packageId);
        info.displayRealPrice = RealMoneyPurchase::PriceText(info.productId);
        products.emplace(static_cast<int>(i), std::move(info));
    }
    return products;
}

// The map is walked in slot order, so a package listed twice answers with the product at the lower
// position. A result of 0 does not tell a missing package from a product whose count is 0.
int64_t GemCountOf(const GemProducts& products, const std::string& packageId) {
    for (const auto& [slot, product] : products)
        if (product.packageId == packageId) return product.displayRealValue;
    return 0;
}

void FillGemSlot(engine::Node* slot, const GemProductInfo& product, bool bonusEvent, float arrowShiftY,
                 float pictureBox) {
    if (!slot) return;
    if (auto* picture = YUUtils::FindComponent<engine::UISprite>(slot, "Sprite_Product")) {
        picture->SetSpriteName(product.strSprName);
        // Back to the picture's own size before measuring. Without this a refilled slot would be
        // judged by the size the previous product was shrunk to.
        picture->MakePixelPerfect();
        // The larger piles are drawn bigger than a small cell leaves room for.
        const engine::Vec2 drawn = picture->Size();
        const float longest = std::max(drawn.x, drawn.y);
        // One factor for both sides keeps the shape: a 120 by 90 picture in a box of 84 is scaled
        // by 0.7 to 84 by 63. Pictures that already fit are not enlarged, and a box of 0 switches
        // the fitting off.
        if (pictureBox > 0 && longest > pictureBox) picture->SetSize(drawn * (pictureBox / longest));
    }
    UIBase::SetLabelText(slot, "Label_CurCount", engine::Format("{0:n0}", product.displayRealValue));
    Show(slot, "Label_CurCount", true);
    Show(slot, "Label_OrgCount", false);
    Show(slot, "Sprite_BonusArrow", false);
    Show(slot, "Bonus_Count", false);
    Show(slot, "Discount_Price", false);
    Show(slot, "Normal_Price", true);
    UIBase::SetLabelText(slot, "Label_Price", product.displayRealPrice);
    // The larger real count is what the player gets, and the difference is the bonus. With equal
    // counts there is none, and the marks hidden above stay hidden.
    const bool bonus = product.displayOrigValue < product.displayRealValue;
    Show(slot, "Label_Bonus_Count", bonus);
    if (bonus) {
        Show(slot, "Bonus_Count", true);
        // Grouped as the count above it is ("1,200 + 300 bonus" under "1,500").
        UIBase::SetLabelText(
            slot, "Label_Bonus_Count",
            engine::Format(YUUtils::GetText("text_gem_shop_10"), engine::Format("{0:n0}", product.displayOrigValue),
                           engine::Format("{0:n0}", product.displayRealValue - product.displayOrigValue)));
        if (bonusEvent) {
            Show(slot, "Label_OrgCount", true);
            UIBase::SetLabelText(slot, "Label_OrgCount", engine::Format("{0:n0}", product.displayOrigValue));
            // The table has to lay out its labels again after the new text is set, because the
            // arrow below is placed from where the label then stands.
            if (auto* table = YUUtils::FindComponent<engine::UITable>(slot, "Gem_Count")) table->Reposition();
            auto* original = YUUtils::FindComponent<engine::UILabel>(slot, "Label_OrgCount");
            auto* arrow = YUUtils::FindComponent<engine::UISprite>(slot, "Sprite_BonusArrow");
            if (original && arrow) {
                arrow->GetNode()->SetActive(true);
                arrow->SetSize({original->PrintedSize().x + kBonusArrowExtraWidth, arrow->Height()});
                // Across the middle of the count before the bonus, wherever the count table put
                // it (the label stands inside that table, the arrow beside it).
                engine::Node* line = arrow->GetNode();
                // The label's place is taken over in world coordinates, since the two nodes have
                // different parents; the small shift is then added in the arrow's own local units.
                line->SetPosition(original->GetNode()->Position());
                line->SetLocalPosition(line->LocalPosition() + engine::Vec3(kBonusArrowShiftX, arrowShiftY, 0));
            }
        }
    }
    Show(slot, "Bonus_Rate", product.salesType == 2);
    UIBase::SetLabelText(slot, "Label_Bonus_Rate", YUUtils::GetText("text_status_bonus"));
    slot->SetLocalScale(1);
    slot->SetActive(true);
}

std::string GemName() { return ItemUtil::GetItemName(Velmor::Enum::GEM_ITEM, 0); }

PurchaseRow GemPurchaseRow(const GemProductInfo& product, const GemProducts& products) {
    PurchaseRow row;
    row.packageId = product.packageId;
    row.productId = product.productId;
    row.priceText = product.displayRealPrice;
    row.endOfBillingWarning = true;
    row.confirmName = row.successName = GemName();
    // The lambda holds its own copy of the products, so the count can still be looked up after the
    // caller has rebuilt or dropped its map.
    row.successCount = [products](const std::string& packageId) { return GemCountOf(products, packageId); };
    return row;
}

#include "game/store/shops/ui_popup_item_purchase.h"

#include <utility>

#include "content/Store.pb.h"
#include "engine/core/node.h"
#include "engine/values/format.h"
#include "game/content/item_util.h"
#include "game/core/user_data_manager.h"
#include "game/net/network_manager.h"
#include "game/ui/ui_manager.h"
#include "game/ui/yu_utils.h"

void UIPopupItemPurchase::Describe(engine::Type<UIPopupItemPurchase>& type) { type.Base<UIBase>(); }

void UIPopupItemPurchase::InitUI() {
    UIBase::InitUI();
    SetLabelText("Label_Title", YUUtils::GetText("text_item_purchase"));
}

void UIPopupItemPurchase::SetInfo(int item, const Velmor::Struct::Product& single,
                                  const Velmor::Struct::Product& bundle, const std::string& storeId, bool isInGameItem,
                                  std::function<void(int)> bought) {
    _item = item;
    _bought = std::move(bought);
    _single = single;
    _bundle = bundle;
    _storeId = storeId;
    _inGameItem = isInGameItem;
    const auto& pack = single.itempack();
    SetLabelText("Label_ItemName", ItemUtil::GetItemName(&pack));
    SetSpriteName("Sprite_Item", ItemUtil::GetBigSpriteName(&pack));
    ShowOffer("Offer_Single", single);
    ShowOffer("Offer_Bundle", bundle);
}

void UIPopupItemPurchase::ShowOffer(const char* group, const Velmor::Struct::Product& product) {
    engine::Node* offer = GetControl(group);
    if (!offer) return;
    const bool offered = !product.productid().empty();
    offer->SetActive(offered);
    if (!offered) return;
    SetLabelText(offer, "Label_Qty", engine::Format("x{0}", product.itempack().itemqty()));
    SetSprite(offer, "Sprite_OfferItem", ItemUtil::GetSpriteName(&product.itempack()));
    SetLabelText(offer, "Label_Price", engine::Format("{0:n0}", product.cost().itemqty()));
}

void UIPopupItemPurchase::OnClicked(engine::Node* obj, int SlotNum) {
    UIBase::OnClicked(obj, SlotNum);
    const std::string& name = obj->Name();
    if (name == "Button_Close") return OnCloseUI();
    if (name == "Button_Buy_Single") return Buy(_single);
    if (name == "Button_Buy_Bundle") return Buy(_bundle);
}

void UIPopupItemPurchase::Buy(const Velmor::Struct::Product& product) {
    if (_buying || product.productid().empty()) return;
    auto* user = UserDataManager::instance();
    if (user && user->GetGemCount() < product.cost().itemqty()) {
        if (UIManager::Exists()) UIManager::instance()->OnPopupJewelShop();
        return;
    }
    _buying = true;
    engine::Ref<UIPopupItemPurchase> self(this);
    auto done = [self](bool bought) {
        if (!self) return;
        self->_buying = false;
        if (!bought) return;
        const int item = self->_item;
        auto onBought = self->_bought;
        self->OnCloseUI();
        if (onBought) onBought(item);
    };
    auto& net = Velmor::NetworkManager::Instance();
    // A refused or lost purchase lets the player choose again.
    Velmor::OnUnanswered refused{this, [done](Velmor::RequestEnd) { done(false); }};
    if (_inGameItem) {
        Velmor::Store::BuyStageGameItemReq req;
        req.set_storeid(_storeId);
        req.set_productid(product.productid());
        net.Request<Velmor::Store::BuyStageGameItemRes>(
            req,
            {this,
             [done](const Velmor::Store::BuyStageGameItemRes& res) {
                 done(res.result() == Velmor::Store::BuyStageGameItemRes::OK);
             }},
            refused);
    } else {
        Velmor::Store::BuyStageBuffItemReq req;
        req.set_storeid(_storeId);
        req.set_productid(product.productid());
        net.Request<Velmor::Store::BuyStageBuffItemRes>(
            req,
            {this,
             [done](const Velmor::Store::BuyStageBuffItemRes& res) {
                 done(res.result() == Velmor::Store::BuyStageBuffItemRes::OK);
             }},
            refused);
    }
}

MABREL_COMPONENT(UIPopupItemPurchase)

#include "game/store/shops/ui_heart_shop.h"

#include "content/Store.pb.h"
#include "engine/core/node.h"
#include "engine/values/format.h"
#include "game/core/user_data_manager.h"
#include "game/core/yu_utils.h"
#include "game/net/network_manager.h"
#include "game/ui/screens.h"
#include "game/ui/ui_hooks.h"
#include "game/ui/ui_manager.h"

void UIHeartShop::Describe(engine::Type<UIHeartShop>& type) { type.Base<UIBase>(); }

namespace {
constexpr const char* kTemplate = "UI_HeartShop";
const bool kRegistered = [] {
    Screens::Register(kTemplate, [](const Screens::Request&) { UIHeartShop::Open(); });
    return true;
}();
}  // namespace

void UIHeartShop::Open() {
    Velmor::NetworkManager::Instance().Request<Velmor::Store::EnterHPStoreRes>(
        Velmor::Store::EnterHPStoreReq(),
        Velmor::Response<Velmor::Store::EnterHPStoreRes>::Dispatch([](const Velmor::Store::EnterHPStoreRes& res) {
            if (!UIManager::Exists()) return;
            UIBase* shop = UIManager::instance()->OpenStoreScreen(kTemplate, false);
            if (auto* hearts = dynamic_cast<UIHeartShop*>(shop))
                hearts->SetHeartShopInfo(res.hpcnt(), res.costgem(), res.storeid());
        }));
}

void UIHeartShop::InitUI() {
    UIBase::InitUI();
    SetLabelText("Label_Title", YUUtils::GetText("text_heart_shop_title"));
}

void UIHeartShop::SetHeartShopInfo(int hpCnt, int costGem, const std::string& storeId) {
    _costGem = costGem;
    _storeId = storeId;
    SetLabelText("Label_Desc", YUUtils::GetTextFormat("text_heart_shop_desc", hpCnt));
    SetLabelText("Label_HeartCount", engine::Format("x{0}", hpCnt));
    SetLabelText("Label_Price", engine::Format("{0:n0}", costGem));
}

void UIHeartShop::OnClicked(engine::Node* obj, int SlotNum) {
    UIBase::OnClicked(obj, SlotNum);
    if (obj->Name() == "Button_Close") return OnCloseUI();
    if (obj->Name() == "Button_Buy") Buy();
}

void UIHeartShop::Buy() {
    if (_buying || _storeId.empty()) return;
    auto* user = UserDataManager::instance();
    if (user && user->GetGemCount() < _costGem) {
        if (UIManager::Exists()) UIManager::instance()->OnPopupJewelShop();
        return;
    }
    _buying = true;
    engine::Ref<UIHeartShop> self(this);
    Velmor::Store::BuyHPReq req;
    req.set_storeid(_storeId);
    Velmor::NetworkManager::Instance().Request<Velmor::Store::BuyHPRes>(
        req,
        {this,
         [self](const Velmor::Store::BuyHPRes& res) {
             if (!self) return;
             self->_buying = false;
             if (res.result() == Velmor::Store::BuyHPRes::OK) self->OnCloseUI();
         }},
        {this, [self](Velmor::RequestEnd) {
             if (self) self->_buying = false;  // refused or lost: the player may try again
         }});
}

MABREL_COMPONENT(UIHeartShop)

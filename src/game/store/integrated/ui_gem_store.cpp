/*
 * Shows gem products as cloned cells and hands a clicked one to the real-money purchase. Open
 * creates the screen with the development packages; SetGemStorePackageIds settles the id list,
 * waits if need be for the platform's catalogue, then builds the products and draws them. The slot
 * number ties the parts together: it keys the product and cell maps, picks the cell's position and
 * comes back from the buy button in OnClicked. InitUI has to run before a filling, since cells are
 * cloned from the node it stores.
 */
#include "game/store/integrated/ui_gem_store.h"
#include "game/core/player_changes.h"

#include "content/Event.pb.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "game/app/network_control.h"
#include "game/app/vx_common.h"
#include "game/platform/platform_manager.h"
#include "game/store/purchase/purchase_terms.h"
#include "game/store/shops/ui_heart_shop.h"
#include "game/store/shops/ui_popup_item_purchase.h"
#include "game/ui/screens.h"
#include "game/ui/ui_button_base.h"
#include "game/ui/ui_manager.h"
#include "game/ui/yu_utils.h"

MABREL_COMPONENT(UIGemStore)

void UIGemStore::Describe(engine::Type<UIGemStore>& type) { type.Base<UIBase>(); }

namespace {
constexpr const char* kTemplate = "UI_GemStore";
// The checks are a second apart: a platform ready at the second one costs a wait of two seconds,
// one that is not ready costs three.
constexpr int kCatalogueChecks = 3;

// Slots 0 and 1 form the upper row, 2 to 4 the lower one. Other slots share the centre.
engine::Vec3 CellPosition(int slot) {
    switch (slot) {
        case 0: return {-102, 36, 0};
        case 1: return {102, 36, 0};
        case 2: return {-206, -150, 0};
        case 3: return {0, -150, 0};
        case 4: return {206, -150, 0};
        default: return {0, 0, 0};
    }
}

const bool kRegistered = [] {
    Screens::Register(kTemplate, [](const Screens::Request&) { UIGemStore::Open(); });
    // The back key is left to the shops that sell to the player: the heart shop, the item
    // popup and this store close only by their own buttons.
    UIManager::LeaveBackKeyTo(
        [] { return UIHeartShop::instance || UIPopupItemPurchase::instance || UIGemStore::instance; });
    return true;
}();

void ShowLoading(bool on) {
    if (auto* root = VXCommon::Existing()) root->ShowLoadingIcon(on);
}
}  // namespace

const std::vector<std::string>& UIGemStore::TestPackageIds() {
    static const std::vector<std::string> ids = {"qzmvta_01_s1", "qzmvta_02_s1", "qzmvta_03_s1", "qzmvta_04_s1",
                                                 "qzmvta_05_s1"};
    return ids;
}

void UIGemStore::Open() {
    if (!UIManager::Exists()) return;
    UIBase* screen = UIManager::instance()->OpenStoreScreen(kTemplate, true);
    // The cast gives null when no screen was opened or it is of another class, and then nothing is
    // filled.
    if (auto* store = dynamic_cast<UIGemStore*>(screen)) store->TestCode();
}

void UIGemStore::InitUI() {
    UIBase::InitUI();
    SetLabelText("Label_Title", YUUtils::GetText("text_gem_shop_11"));
    SetLabelText("Label_Caution_01", YUUtils::GetText("text_gem_shop_12"));
    SetLabelText("Label_Caution_02", YUUtils::GetText("text_gem_shop_13"));
    SetActive("Bonus_Tag", false);
    buyBtnOri = engine::Ref<engine::Node>(GetControl("ProductGroup"));
    if (engine::Node* cell = buyBtnOri.Get()) cell->SetActive(false);
}

// Empties the ids and products but not the drawn cells; a buy click then finds no product and does
// nothing.
void UIGemStore::SetGemStoreInfo() {
    _lstPackageId.clear();
    m_dicBuyInfo.clear();
}

void UIGemStore::SetGemStorePackageIds(const std::vector<std::string>& ids) {
    _lstPackageId.clear();
    // While a bonus push is cached, its ids replace the caller's list; the two are not merged.
    if (auto bonus = NetworkControl::GetCachedMessage<Velmor::Event::GemBonusEvent_NotiPush>()) {
        bBonusEvent = true;
        _lstPackageId.assign(bonus->packageids().begin(), bonus->packageids().end());
    } else {
        bBonusEvent = false;
        _lstPackageId = ids;
    }
    SetActive("Bonus_Panel", bBonusEvent);
    SetActive("Sprite_Gems", !bBonusEvent);  // the bonus panel stands in its place
    // A wait from an earlier filling is stopped, or it would fill the store beside the new one. A
    // stopped routine cannot take its loading icon down, so the next line does.
    if (_waitingBillingInfo) StopRoutine(_waitingBillingInfo);
    SetLoading(false);
    auto* platform = PlatformManager::Existing();
    if (platform && platform->readyToPurcase()) {
        SetPackageInfo();
        ShowGemInfo();
        return;
    }
    _waitingBillingInfo = StartRoutine(WaitForCatalogue());
}

// The loading icon and its input lock go with the wait however it ends: the catalogue, the last
// check, a new filling or the screen's end.
void UIGemStore::SetLoading(bool on) {
    if (on == _loadingShown) return;
    _loadingShown = on;
    ShowLoading(on);
}

void UIGemStore::UninitUI() {
    SetLoading(false);
    UIBase::UninitUI();
}

engine::Routine UIGemStore::WaitForCatalogue() {
    SetLoading(true);
    for (int check = 0; check < kCatalogueChecks; ++check) {
        co_await engine::Seconds(1);
        auto* platform = PlatformManager::Existing();
        if (platform && platform->readyToPurcase()) break;
    }
    SetLoading(false);
    // Reached after the last check too, ready or not, so a late catalogue does not leave the
    // screen without its filling.
    SetPackageInfo();
    ShowGemInfo();
}

void UIGemStore::SetPackageInfo() {
    m_dicBuyInfo = BuildGemProducts(_lstPackageId);
    for (const auto& [slot, product] : m_dicBuyInfo)
        engine::Log::Debug("SetPackageInfo  productId = {}", product.productId);
}

void UIGemStore::ShowGemInfo() {
    engine::Node* source = buyBtnOri.Get();
    if (!source) return;
    for (const auto& [slot, product] : m_dicBuyInfo) {
        engine::Node* cell = m_dicBuyObj[slot].Get();
        // A cell is cloned the first time its slot is filled and reused afterwards, so a second
        // filling rewrites it instead of stacking another clone on it.
        if (!cell) {
            cell = YUUtils::MakeCloneObject(source, GetNode(), true);
            if (!cell) continue;
            cell->SetName("ProductGroup_" + std::to_string(slot));
            m_dicBuyObj[slot] = engine::Ref<engine::Node>(cell);
            RegisterChildren(cell);
        }
        // The clones' buttons share one name, so OnClicked tells them apart by this number.
        if (engine::Node* buy = YUUtils::FindGameObject(cell, "Button_Buy"))
            if (auto* relay = buy->GetComponent<UIButtonBase>()) relay->SlotNumber = slot;
        FillGemSlot(cell, product, bBonusEvent, kGemStoreBonusArrowShiftY, kGemStorePictureBox);
        cell->SetLocalPosition(CellPosition(slot));
    }
}

void UIGemStore::OnClicked(engine::Node* obj, int SlotNum) {
    UIBase::OnClicked(obj, SlotNum);
    const std::string& name = obj->Name();
    if (name == "Button_Close") return OnCloseUI();
    if (PurchaseTerms::Open(name)) return;
    if (name != "Button_Buy") return;
    auto found = m_dicBuyInfo.find(SlotNum);
    if (found == m_dicBuyInfo.end()) return;
    PurchaseRow row = GemPurchaseRow(found->second, m_dicBuyInfo);
    row.seller = "UIGemStore";
    // No starter offer here, and the gem store does not re-enter itself.
    row.onFinished = [](const std::string&) {
        // The callback holds nothing of the screen, so it can run after the store has closed. The
        // second signal makes an open integrated store request its contents again.
        PlayerChanges::Get().firstPurchaseMade();
        PlayerChanges::Get().storeOffersChanged();
    };
    RealMoneyPurchase::instance().Buy(engine::Ref<UIBase>(this), std::move(row));
}

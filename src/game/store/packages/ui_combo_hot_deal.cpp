// The combo hot deal's screen.
#include "game/store/packages/ui_combo_hot_deal.h"

#include "engine/core/node.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "engine/values/format.h"
#include "game/app/vx_common.h"
#include "game/content/masters.h"
#include "game/content/sqlite_data_manager.h"
#include "game/core/josa.h"
#include "game/ui/message_popup_manager.h"
#include "game/ui/screens.h"
#include "game/ui/ui_button_base.h"
#include "game/ui/ui_manager.h"
#include "game/ui/yu_utils.h"

// Shows a row of step offers, each cloned from a template row that InitUI hides and keeps. The
// registered opener creates the screen, then calls SetBuyInfo to reset the offers and
// RefreshBuyInfo to draw them for step 1. The step number ties everything together: it keys the
// offers and their rows, sets a row's place, and comes back as the slot of a buy click.
// RefreshBuyInfo draws nothing without the template, so InitUI has to come first.
MABREL_COMPONENT(UIComboHotDeal)

namespace {
constexpr const char* kCurrency = "WON";
constexpr int kMinutesPerHour = 60;
constexpr float kStepMarkY = -2.6f;
constexpr float kSaleArrowPad = 10;
// The colours are written as 0 to 255 and divided into the 0 to 1 range, so 91 becomes about
// 0.357.
const engine::Color kCurrentTint = engine::Color(0, 91, 107, 255) / 255.0f;
const engine::Color kCurrentOutline = engine::Color(97, 254, 255, 255) / 255.0f;
const engine::Color kOtherTint = engine::Color(136, 126, 108, 255) / 255.0f;
const engine::Color kOtherOutline = engine::Color(221, 208, 186, 255) / 255.0f;
constexpr int kBlueLook = 3, kGreyLook = 2;
constexpr const char* kTemplate = "UI_ComboHotDeal";

// No button of the game opens the hot deal; it opens by name, with no offer built.
const bool kRegistered = [] {
    Screens::Register(kTemplate, [](const Screens::Request&) {
        if (!UIManager::Exists()) return;
        // The cast yields null both when nothing was created and when the created screen is of
        // another type; either way there is nothing to fill.
        auto* deal = dynamic_cast<UIComboHotDeal*>(
            UIManager::instance()->CreateUINow(E_UI_LAYER_POPUP, kTemplate, E_UI_CREATE_MODE_ADDITIVE, true, false));
        if (!deal) return;
        deal->SetBuyInfo();
        deal->RefreshBuyInfo(1);
    });
    return true;
}();

// Centres three steps on x = 0: step 1 stands at 213 * 0 - 213 = -213, step 2 at 0 and step 3 at
// 213. The rows and the current-step mark both use it, which keeps the mark in line with its row.
float RowX(int step) { return UIComboHotDeal::kRowStep * static_cast<float>(step - 1) - UIComboHotDeal::kRowStep; }

void Tint(engine::Node* row, const char* name, engine::Color tint, engine::Color outline) {
    if (auto* label = YUUtils::FindComponent<engine::UILabel>(row, name)) {
        label->SetColor(tint);
        label->SetEffectColor(outline);
    }
}
}  // namespace

ComboHotDealBuyInfo::ComboHotDealBuyInfo(const PackagepricedataSQLData&, const std::string&) {}

void ComboHotDealBuyInfo::AddReward(const ItempackagedataSQLData&) {}

void UIComboHotDeal::InitUI() {
    UIBase::InitUI();
    if (VXCommon* root = VXCommon::Existing(); root && root->m_bComboHotDealList) root->m_bComboHotDealList = false;
    SetLabelText(GetNode(), "Label_Caution", GetText("TEXT_CRYSTAL_SHOP_2"), false);
    // The mark stays hidden until RefreshBuyInfo meets an offer whose step is the current one.
    if (engine::Node* mark = GetControl("CurrentStepMark")) {
        objCurStepMark = engine::Ref<engine::Node>(mark);
        mark->SetActive(false);
    }
    if (engine::Node* row = GetControl("ProductGroup")) {
        _buyBtnOri = engine::Ref<engine::Node>(row);
        row->SetActive(false);
    }
    _currencyCode = kCurrency;
}

void UIComboHotDeal::OnDestroy() {
    _lstPackageId.clear();
    UIBaseOf<UIComboHotDeal>::OnDestroy();
}

void UIComboHotDeal::SetBuyInfo() {
    // Cleared before the tables are checked, so a missing table leaves no offers from an earlier
    // call.
    m_dicBuyInfo.clear();
    auto& data = SQLiteDataManager::instance();
    auto* prices = data.GetMasterData<PackagepricedataMaster>();
    if (!prices || !data.GetMasterData<ItempackagedataMaster>()) return;
    // Each offer's price row is looked up, yet no offer is kept: the hot deal sells nothing
    // yet, and its screen shows only its caution and an empty row.
    for (const std::string& packageId : _lstPackageId)
        if (auto row = prices->Find(packageId)) ComboHotDealBuyInfo(*row, _currencyCode);
}

// May run again for another step: a row already made for a step is reused and refilled, and a new
// one is cloned only when there is none or its node is gone.
void UIComboHotDeal::RefreshBuyInfo(int curStep) {
    if (!_buyBtnOri) return;
    engine::Node* list = GetControl("ProductList");
    for (const auto& [k, offer] : m_dicBuyInfo) {
        engine::Node* row = nullptr;
        if (auto found = m_dicBuyBtn.find(k); found != m_dicBuyBtn.end() && found->second) row = found->second.Get();
        if (!row) {
            // Without a "ProductList" node the rows hang directly under the screen's own node.
            row = engine::Instantiate(*_buyBtnOri, list ? list : GetNode());
            row->SetName(engine::Format("ProductGroup_{0}", k));
            RegisterChildren(row);
            m_dicBuyBtn[k] = engine::Ref<engine::Node>(row);
        }
        engine::Node* buy = YUUtils::FindGameObject(row, "Button_Buy");
        // The button carries its step as the slot number, the key by which OnClicked finds the
        // offer.
        if (buy)
            if (auto* relay = buy->GetComponent<UIButtonBase>()) relay->SlotNumber = k;
        // With curStep 2, row 1 is grey without a lock, row 2 is blue and takes taps, and row 3 is
        // grey with the lock shown.
        const bool current = k == curStep;
        if (buy) SetButtonPreset(buy, current ? kBlueLook : kGreyLook);
        SetEnableCollider(row, "Button_Buy", current);
        if (engine::Node* lock = YUUtils::FindGameObject(row, "Sprite_Lock")) lock->SetActive(k > curStep);
        Tint(row, "Label_Org_Price", current ? kCurrentTint : kOtherTint, current ? kCurrentOutline : kOtherOutline);
        Tint(row, "Label_Sale_Price", current ? kCurrentTint : kOtherTint, current ? kCurrentOutline : kOtherOutline);
        // There is one mark for all rows, so it is moved to the current row instead of being
        // switched on per row.
        if (current && objCurStepMark) {
            objCurStepMark->SetLocalPosition(engine::Vec2(RowX(k), kStepMarkY));
            objCurStepMark->SetActive(true);
        }
        // The step is padded to two digits: step 1 uses img_comboHotDeal_01.
        SetSprite(row, "Combo_Icon", engine::Format("img_comboHotDeal_{0:00}", k));
        SetLabelText(row, "Label_Step", YUUtils::GetTextFormat("TEXT_COMBO_HOTDEAL_STEP", k), false);
        // Each reward writes straight to the label of its type, so of two with the same type the
        // later one shows; other types show nothing. A coupon id of 45 gives the minute text with
        // 45, while 60 and 90 both give the hour text with 1.
        for (const ComboHotDealReward& reward : offer.lstReward) {
            if (reward.reward_type == ComboHotDealReward::kGems) {
                SetLabelText(row, "Label_Gem", engine::Format("x{0}", reward.reward_value), false);
            } else if (reward.reward_type == ComboHotDealReward::kHeartCoupon) {
                // Whole hours: the minutes past the hour are dropped.
                SetLabelText(
                    row, "Label_HeartCoupon",
                    reward.reward_id < kMinutesPerHour
                        ? YUUtils::GetTextFormat("TEXT_ITEM_HEARTCOUPON_MINUTE", reward.reward_id)
                        : YUUtils::GetTextFormat("TEXT_ITEM_HEARTCOUPON_HOUR", reward.reward_id / kMinutesPerHour),
                    false);
            }
        }
        // The text must be set before the arrow is sized, since the arrow follows the label's
        // resulting width: a price 80 wide gives an arrow 90 wide. Without the label the arrow
        // keeps its size.
        auto* org = SetLabelText(row, "Label_Org_Price", offer.display_original_price, false);
        SetLabelText(row, "Label_Sale_Price", offer.display_real_price, false);
        if (auto* arrow = YUUtils::FindComponent<engine::UISprite>(row, "Sale_Arrow"); arrow && org)
            arrow->SetSize({org->Width() + kSaleArrowPad, arrow->Height()});
        SetLabelText(row, "Label_ItemDCRate",
                     YUUtils::GetTextFormat("TEXT_COMBO_HOTDEAL_DISCOUNT_PROP", offer.display_discount_prop), false);
        SetLabelText(row, "Label_Sale", GetText("TEXT_COMBO_HOTDEAL_SALE"), false);
        row->SetLocalScale(engine::Vec3(1, 1, 1));
        row->SetLocalPosition(engine::Vec2(RowX(k), 0));
        // Shown last, once the row is filled and placed; its template was hidden in InitUI.
        row->SetActive(true);
    }
}

void UIComboHotDeal::OnClicked(engine::Node* obj, int slot) {
    UIBase::OnClicked(obj, slot);
    const std::string& name = obj->Name();
    if (name == "Button_Close") {
        OnCloseUI();
    } else if (name == "Button_Buy") {
        // Looked up with find, because indexing the map would add an empty offer for an unknown
        // slot.
        auto found = m_dicBuyInfo.find(slot);
        if (found == m_dicBuyInfo.end()) return;
        m_nCurSelectedPackage = slot;
        // The confirmation's OK starts nothing: the hot deal has no purchase of its own.
        MessagePopupManager::instance()->PushMessage(Josa::ReplaceJosa(YUUtils::GetTextFormat(
            "TEXT_CRYSTAL_SHOP_3", GetText(found->second.strPackageName), found->second.display_real_price)));
    }
}

void UIComboHotDeal::OnCompleteBuyComboHotDeal(const std::string& packageId, bool showFinishPopup) {
    // Offers are keyed by step, so the package id has to be searched for. The first match in step
    // order ends the search, with or without the popup, and an unknown id does nothing.
    for (const auto& [k, offer] : m_dicBuyInfo)
        if (offer.packageId == packageId) {
            if (showFinishPopup)
                MessagePopupManager::instance()->PushMessage(
                    YUUtils::GetTextFormat("TEXT_PACKAGEBUY_NOTICE", GetText(offer.strPackageName)));
            return;
        }
}

// The coupon packages: their rows, the offers and buying.
#include "game/store/packages/ui_slot_package.h"
#include "game/core/player_changes.h"

#include <memory>

#include "consts/Enum.pb.h"
#include "content/Store.pb.h"
#include "engine/core/node.h"
#include "engine/ui/sprite.h"
#include "engine/values/format.h"
#include "game/content/item_util.h"
#include "game/content/masters.h"
#include "game/content/sqlite_data_manager.h"
#include "game/store/packages/ui_sale_package.h"
#include "game/store/purchase/purchase_terms.h"
#include "game/store/purchase/real_money_purchase.h"
#include "game/ui/lobby_actions.h"
#include "game/ui/screens.h"
#include "game/ui/ui_button_base.h"
#include "game/ui/ui_hooks.h"
#include "game/ui/ui_manager.h"
#include "game/ui/yu_utils.h"

// Fills a coupon package popup from a static table and sells its offers for real money. InitUI
// picks the table entry by the screen's name, SetPackageInfo gathers the offers from the product
// table, and ShowPackageInfo draws each into a clone of one hidden row. The slot number put on a
// row's buy button is the offer's key in _offers, and comes back through OnClicked to Buy.
// Purchase callbacks can run after the screen has closed, so they own their data or hold a Ref. At
// program load each table entry also registers the login step that opens its screen.
MABREL_COMPONENT(UISlotPackage)
MABREL_COMPONENT(UIHPTimePassTicketLimitedEvent)

namespace {
constexpr const char* kMailbox = "UI_Post";
// The third offer is the best: it alone carries the sparkle.
constexpr int kSparkleSlot = 2;
}  // namespace

// The table is built on the first call, so the initialiser at the end of the file can read it
// while the program is still loading. It is const from then on, and that matters: _member and the
// login steps keep pointers to its elements for as long as they run.
const std::vector<SlotPackageMember>& UISlotPackage::Members() {
    namespace en = Velmor::Enum;
    static const std::vector<SlotPackageMember> members = {
        {.member = "UIGachaTicketPackage",
         .screen = "UI_GachaTicketPackagePopup",
         .packages = {"qzmvta_p1_08", "qzmvta_p1_18", "qzmvta_p1_19"},
         .mainItemType = en::CHARACTER_GACHA_TICKET_ITEM,
         .labels = {{"Label_Title", "text_140_pack_gachaticket_1"},
                    {"Label_Desc", "1.1.0_package_heartticket_4"},
                    {"Label_Desc_03", "text_140_pack_gachaticket_5"},
                    {"Label_Ticket_Info", "text_character_gacha_prob"}},
         .nameKey = "text_pack_list",
         .nameBase = 1,
         .spriteFormat = "icon_110_shop_gachaPackage_product_0{0}",
         .mainName = "Label_GachaTicketName",
         .mainCount = "Label_GachaTicketCount",
         .mainSprite = "Sprite_GachaTicket",
         .confirmName = "text_140_pack_gachaticket_7",
         .successKey = "text_140_pack_gachaticket_8",
         .push = "Velmor.Event.GachaTicketDiscountCouponEvent_PopupNotiPush"},
        {.member = "UIHPTimePassPackage",
         .screen = "UI_HPTimePassPackage",
         .packages = {"qzmvta_p1_02", "qzmvta_p1_03", "qzmvta_p1_04"},
         .mainItemType = en::HP_TIME_PASS_ITEM,
         .labels = {{"Label_Title", "1.1.0_package_heartticket_3"},
                    {"Label_Desc", "1.1.0_package_heartticket_4"},
                    {"Label_Desc_03", "package_common_desc_3"}},
         .nameKey = "1.1.0_package_heartticket_{0}",
         .nameBase = 5,
         .spriteFormat = "icon_110_shop_heartPackage_product_0{0}",
         .mainName = "Label_HPTimePassName",
         .mainCount = "Label_HPTimePassCount",
         .mainSprite = "Sprite_HPTimePass",
         .confirmName = nullptr,
         .successKey = "1.1.0_package_heartticket_8",
         .push = "Velmor.Event.HPTimePassDiscountCouponEvent_PopupNotiPush"},
    };
    return members;
}

// Compares by content, not by pointer. A name outside the table gives null, which InitUI takes as
// nothing to show.
const SlotPackageMember* UISlotPackage::MemberOfScreen(const std::string& screen) {
    for (const auto& member : Members())
        if (screen == member.screen) return &member;
    return nullptr;
}

// Only this setter writes packageId, so an empty one later tells that no main row was found.
// ShowPackageInfo and SetSuccessCounts both test for that.
void UISlotPackage::Offer::SetItem(const ProductpackagedataSQLData& row) {
    packageId = row.keyname;
    strSprName = row.item_icon;
    itemType = row.item_type;
    itemId = row.item_item_id;
    itemCount = row.display_real_value;
}

void UISlotPackage::Offer::SetBonusItem(const ProductpackagedataSQLData& row) {
    bonusItemTye = row.item_type;
    bonusItemID = row.item_item_id;
    bonusItemCount = row.display_real_value;
}

void UISlotPackage::InitUI() {
    UIBase::InitUI();
    _member = MemberOfScreen(Name());
    // SetPackageInfo and ShowPackageInfo use _member without a check of their own, so an unknown
    // screen has to stop here.
    if (!_member) return;
    if (engine::Node* row = GetControl("Package_Item")) {
        // The template's row serves only as the pattern for the clones. It is hidden here, and
        // ShowPackageInfo switches each clone on itself.
        packageOri = engine::Ref<engine::Node>(row);
        row->SetActive(false);
    }
    for (const auto& [child, key] : _member->labels) SetLabelText(GetNode(), child, GetText(key, true, false), false);
    SetLabelText(GetNode(), "Label_Caution_01", GetText("text_gem_shop_12", true, false), false);
    SetLabelText(GetNode(), "Label_Caution_02", GetText("text_gem_shop_13", true, false), false);
    PurchaseTerms::ShowButtons(*this);
    // The offers have to be gathered before they are shown, as ShowPackageInfo draws just what
    // _offers holds.
    SetPackageInfo();
    ShowPackageInfo();
}

void UISlotPackage::SetPackageInfo() {
    _offers.clear();
    auto* master = SQLiteDataManager::instance().GetMasterData<ProductpackagedataMaster>();
    // Without the product table _offers stays empty: no rows are drawn, and Buy finds no offer for
    // any slot.
    if (!master) return;
    for (size_t k = 0; k < _member->packages.size(); ++k) {
        const std::string package = _member->packages[k];
        Offer offer;
        // The price hangs on the product id, so the id is looked up first. Neither depends on the
        // table rows read below.
        offer.productId = RealMoneyPurchase::ProductIdOf(package);
        offer.displayRealPrice = RealMoneyPurchase::PriceText(offer.productId);
        // A later row of a kind replaces an earlier one.
        for (const auto& [id, data] : master->GetDataList()) {
            // The list holds base pointers, so a row that is null or of another type is passed
            // over along with the rows of other packages.
            auto row = std::dynamic_pointer_cast<ProductpackagedataSQLData>(data);
            if (!row || row->keyname != package) continue;
            // One package spans several rows that share its keyname, told apart by item type. In
            // the heart package, a row of HP_TIME_PASS_ITEM becomes the main item and a row of any
            // other type becomes the bonus.
            if (row->item_type == _member->mainItemType)
                offer.SetItem(*row);
            else
                offer.SetBonusItem(*row);
        }
        // The offer is stored even when no row matched, so the slots keep their places: the keys
        // run 0, 1, 2 in the order of the package list.
        _offers[static_cast<int>(k)] = offer;
    }
}

void UISlotPackage::ShowPackageInfo() {
    if (!packageOri) return;
    for (const auto& [k, offer] : _offers) {
        engine::Node* row = nullptr;
        // A second call reuses the clones of the first. A clone is made only when the slot has
        // none yet or its Ref no longer holds a node.
        if (auto found = m_dicBuyObj.find(k); found != m_dicBuyObj.end() && found->second) row = found->second.Get();
        if (!row) {
            row = engine::Instantiate(*packageOri, GetNode());
            row->SetName(engine::Format("Package_Item_{0}", k + 1));
            RegisterChildren(row);
            m_dicBuyObj[k] = engine::Ref<engine::Node>(row);
        }
        // The zero-based key goes on the button unchanged, because Buy looks the offer up by that
        // same number. The names and sprites below count from 1 or from nameBase instead.
        if (auto* buy = YUUtils::FindGameObject(row, "Button_Buy"))
            if (auto* relay = buy->GetComponent<UIButtonBase>()) relay->SlotNumber = k;
        row->SetLocalScale(engine::Vec3(1, 1, 1));
        // Slots 0, 1 and 2 land at x = -218, -9 and 200, all at the same height.
        row->SetLocalPosition(engine::Vec2(kRowStep * static_cast<float>(k) + kFirstRowX, kRowY));
        row->SetActive(true);
        // The number serves twice, in the key and as the text's argument. Slot 0 of the heart
        // package has base 5 and reads "1.1.0_package_heartticket_5". The ticket package's key has
        // no placeholder, so all its slots read "text_pack_list" with 1, 2 or 3 as the argument.
        SetLabelText(
            row, "Label_PackageName",
            YUUtils::GetTextFormat(engine::Format(_member->nameKey, k + _member->nameBase), k + _member->nameBase),
            false);
        SetLabelText(row, "Label_Price", offer.displayRealPrice, false);
        if (auto* sprite = SetSprite(row, "Sprite_Pack", engine::Format(_member->spriteFormat, k + 1))) {
            sprite->MakePixelPerfect();
            // The bound keeps a slot beyond the height table from reading past its end; such a
            // picture stays where the template has it.
            if (k < static_cast<int>(std::size(kPictureY)))
                sprite->GetNode()->SetLocalPosition(engine::Vec2(1, kPictureY[k]));
        }
        // Slots 0 and 1 switch the sparkle off and slot 2 switches it on. Any later slot would
        // keep the template's state.
        if (k <= kSparkleSlot)
            if (auto* sparkle = YUUtils::FindGameObject(row, "PackageAni")) sparkle->SetActive(k == kSparkleSlot);
        // Zero is the default, left when no main row was found. The main labels and sprite then
        // keep what the template gave them.
        if (offer.itemType) {
            const auto type = static_cast<Velmor::Enum::ItemType>(offer.itemType);
            SetLabelText(row, _member->mainName, ItemUtil::GetItemName(type, offer.itemId), false);
            SetLabelText(row, _member->mainCount, engine::Format("x{0}", offer.itemCount), false);
            YUUtils::SetPriceTypeSprite(row, _member->mainSprite, type, offer.itemId, false);
        }
        // The rows shown are those of the offer's own package: an offer without its main row
        // has none, and shows no bonus either.
        if (!offer.packageId.empty() && offer.bonusItemTye) {
            YUUtils::SetPriceTypeSprite(row, "Sprite_Gem", static_cast<Velmor::Enum::ItemType>(offer.bonusItemTye),
                                        offer.bonusItemID, false);
            SetLabelText(row, "Label_GemCount", engine::Format("x{0}", offer.bonusItemCount), false);
        }
    }
}

void UISlotPackage::OnClicked(engine::Node* obj, int slot) {
    UIBase::OnClicked(obj, slot);
    const std::string& name = obj->Name();
    if (name == "Button_Close") {
        OnCloseUI();
    } else if (name == "Button_Buy") {
        Buy(slot);
    } else if (name == "Button_Ticket_Info") {
        UISalePackage::OpenOdds(*this);
    } else {
        // Any other button is handed on by its name, which is how the terms buttons that InitUI
        // shows are answered.
        PurchaseTerms::Open(name);
    }
}

void UISlotPackage::SetSuccessCounts(PurchaseRow& row, const std::map<int, Offer>& offers) {
    // By the finished package, not the tapped slot: a package that none of the offers is
    // gives 0 and 0.
    auto counts = std::make_shared<std::map<std::string, std::pair<int, int>>>();
    // The pair is bonus first, main second. Were two slots to share a package id, emplace would
    // keep the lower slot's counts, since the map is walked in ascending order.
    for (const auto& [k, o] : offers)
        if (!o.packageId.empty()) counts->emplace(o.packageId, std::make_pair(o.bonusItemCount, o.itemCount));
    // Both functions share ownership of the counts and take nothing from the screen, so they still
    // answer after it has closed. An offer with 30 bonus and 10 main items gives the text "30"
    // here and the number 10 from successCount.
    row.successNameOf = [counts](const std::string& packageId) {
        auto it = counts->find(packageId);
        return std::to_string(it == counts->end() ? 0 : it->second.first);
    };
    row.successCount = [counts](const std::string& packageId) -> int64_t {
        auto it = counts->find(packageId);
        return it == counts->end() ? 0 : it->second.second;
    };
}

void UISlotPackage::Buy(int slot) {
    auto found = _offers.find(slot);
    // A slot that was never filled ends here with no order placed.
    if (!_member || found == _offers.end()) return;
    const Offer& offer = found->second;
    PurchaseRow row;
    row.seller = _member->member;
    // The order and the charge name the offer's own package (its main row's key), which the
    // success message then finds the counts of.
    row.packageId = offer.packageId;
    row.productId = offer.productId;
    row.priceText = offer.displayRealPrice;
    row.endOfBillingWarning = false;
    // A null key means the bonus gems name the purchase in the confirmation. The null has to be
    // caught here, before GetText.
    row.confirmName =
        _member->confirmName ? GetText(_member->confirmName) : ItemUtil::GetItemName(Velmor::Enum::GEM_ITEM, 0);
    row.successKey = _member->successKey;
    SetSuccessCounts(row, _offers);
    // Captures nothing, so these two signals go out whether or not the screen is still open.
    row.onFinished = [](const std::string&) {
        PlayerChanges::Get().firstPurchaseMade();
        PlayerChanges::Get().storeOffersChanged();
    };
    // The player may confirm the success message after the screen has gone, so the callback holds
    // a Ref and tests it instead of keeping a bare pointer.
    engine::Ref<UISlotPackage> self(this);
    row.onSuccessOk = [self] {
        // Taken from the mailbox's coupon mail, the mailbox goes too.
        if (UIManager::Exists() && Screens::IsOpen(kMailbox))
            UIManager::instance()->RemoveUI(E_UI_LAYER_POPUP, kMailbox);
        if (self) self->OnCloseUI();
    };
    RealMoneyPurchase::instance().Buy(engine::Ref<UIBase>(this), std::move(row));
}

// The period is blanked here, so SetPeriod has to be called after this or its text is lost.
void UIHPTimePassTicketLimitedEvent::InitUI() {
    SetLabelText(GetNode(), "Label_LimitedTicketDesc", GetText("text_item_heartticket_purchase_4", true, false), false);
    SetLabelText(GetNode(), "Label_LimitedTag", GetText("text_item_heartticket_purchase_3", true, false), false);
    SetLabelText(GetNode(), "Label_LimitedTicketPeriod", std::string(), false);
}

void UIHPTimePassTicketLimitedEvent::SetPeriod(int startMonth, int startDay, int endMonth, int endDay) {
    SetLabelText(GetNode(), "Label_LimitedTicketPeriod",
                 YUUtils::GetTextFormat("text_event_date", startMonth, startDay, endMonth, endDay), false);
}

namespace {
// Runs once while the program loads; the constant exists only for that effect. Each step is filed
// under its notice's name, opens the popup and returns the screen's name, or returns an empty
// string when there is no UI manager.
const bool kLinked = [] {
    for (const SlotPackageMember& member : UISlotPackage::Members()) {
        // Points at the element in the static table, not at a loop copy, so the step can still use
        // it long after the loop has ended.
        const SlotPackageMember* m = &member;
        LobbyActions::LoginSteps()[member.push] = [m]() -> std::string {
            if (!UIManager::Exists()) return {};
            UIManager::instance()->CreateUI(E_UI_LAYER_POPUP, m->screen, E_UI_CREATE_MODE_ADDITIVE, true);
            return m->screen;
        };
    }
    return true;
}();
}  // namespace

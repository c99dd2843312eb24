/*
 * Sells one item in two offers, a single and a pack, in a popup that is created asynchronously and
 * filled once it stands. Open starts the creation and SetInfo fills in the offer; a tap then runs
 * through Buy (checks and question), RequestBuyItem (the request) and OnBought (the answer). The
 * `ingameItem` flag decides which of two message families serves the held count, the discounts and
 * the requests. Discounts, the limited sale and the stamp banner depend on cached pushes, so the
 * order of clearing and rereading them matters. An input lock taken here is noted in
 * `_holdsInputLock`, so that destruction can give it back.
 */
#include "game/store/shops/ui_popup_item_purchase.h"
#include "game/core/player_changes.h"

#include <optional>

#include "content/Event.pb.h"
#include "content/Store.pb.h"
#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/core/reflect.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "engine/values/format.h"
#include "game/app/network_control.h"
#include "game/app/vx_common.h"
#include "game/content/item_util.h"
#include "game/content/masters.h"
#include "game/content/sqlite_data_manager.h"
#include "game/core/core_hooks.h"
#include "game/core/user_data_manager.h"
#include "game/net/network_manager.h"
#include "game/puzzle/board/game_ui_control.h"
#include "game/store/shops/ui_popup_not_enough_vix.h"
#include "game/ui/ui_button_base.h"
#include "game/ui/ui_hooks.h"
#include "game/ui/ui_manager.h"
#include "game/ui/ui_templates.h"
#include "game/ui/yu_utils.h"

MABREL_COMPONENT(UIPopupItemPurchase)

void UIPopupItemPurchase::Describe(engine::Type<UIPopupItemPurchase>& type) { type.Base<UIBase>(); }

namespace {
using namespace Velmor::Event;
using Velmor::Struct::DiscountCost;
using Velmor::Struct::Product;

// One name creates the popup, finds it after the load and tests whether one is already reserved,
// so the three uses cannot drift apart.
constexpr const char* kTemplate = "UI_PopupItemPurchase";
constexpr const char* kStatusBar = "UI_MainStatus";
constexpr const char* kStampBanner = "UI_ItemStampBanner";
// Under the stamp banner the message's box steps down and loses height at its top, so the
// banner has the room between the title ribbon and the message's first line.
constexpr float kMessageDropUnderBanner = 26, kMessageShrinkUnderBanner = 12;
constexpr int kClaw = 204;
constexpr int kMirror = 104;
// InitUI writes these numbers into the buttons and OnClicked gets them back as SlotNum; they are
// the only thing that tells a tap on the single from one on the pack.
constexpr int kSingleSlot = 0;
constexpr int kPackSlot = 1;
constexpr int64_t kMillisPerHour = 3600LL * 1000;
constexpr int64_t kMillisPerDay = 24 * kMillisPerHour;

// Null when the manager does not exist, so callers test the result, and ask again after a wait
// instead of keeping the pointer.
UIManager* Ui() { return UIManager::Exists() ? UIManager::instance() : nullptr; }

// Does nothing when no root exists. It keeps no count or owner itself; `_holdsInputLock` does that
// for the popup.
void InputEnable(bool on) {
    if (VXCommon* root = VXCommon::Existing()) root->SetInputEnable(on);
}

// The limited-sale tag of the two items that have one: its picture and label colours.
struct LimitedLook {
    int item;
    const char* sprite;
    const char* color;
    const char* effect;
};
// An item without a row here never shows the limited tag, even with a notice cached. A new row
// also needs its push in LimitedRemain, or the tag stays hidden.
constexpr LimitedLook kLimitedLooks[] = {
    {kClaw, "img_150_item_dinoFoot_limitedPop", "#FFEA61FF", "#E1421FFF"},
    {kMirror, "img_ingame_itemBuy_limited", "#FFEA61FF", "#F173A2FF"},
};

// The time left of the item's limited sale, when its notice is cached.
std::optional<int64_t> LimitedRemain(int item) {
    // The two items are announced by different pushes, one from the in-stage family and one from
    // the boosts. An item whose push is not cached falls through to the empty result, which
    // ShowLimitedTag treats like a time that has run out.
    if (item == kClaw)
        if (auto push = NetworkControl::GetCachedMessage<LimitedStageGameItemInfo_NotiPush>())
            return push->remainmillis();
    if (item == kMirror)
        if (auto push = NetworkControl::GetCachedMessage<LimitedStageBuffItemInfo_NotiPush>())
            return push->remainmillis();
    return std::nullopt;
}

// A discount of the product from the map of its kind's push; false when the map has none.
template <class Map>
bool FindDiscount(const Map& map, const Product& product, DiscountCost& out) {
    // On a miss `out` keeps what it held before, so callers must go by the returned flag and not
    // by the discount's contents.
    auto it = map.find(product.productid());
    if (it == map.end()) return false;
    out = it->second;
    return true;
}
}  // namespace

// ---- creation and filling ---------------------------------------------------------------------------

void UIPopupItemPurchase::InitUI() {
    UIBase::InitUI();
    UIManager* ui = Ui();
    // In a puzzle no status bar stands: the popup brings one, so the player sees the purse.
    if (ui && !ui->GetUIObject(E_UI_LAYER_COMMON, kStatusBar)) {
        ui->CreateUINow(E_UI_LAYER_COMMON, kStatusBar, E_UI_CREATE_MODE_SINGLE, true, false);
        // Remembers that the bar belongs to this popup. Only then do CloseRoutine and OnDestroy
        // remove it; a bar that stood before is left alone.
        m_bMadeMainStatus = true;
    }
    _objSingle = engine::Ref<engine::Node>(GetControl("Single"));
    _objPack = engine::Ref<engine::Node>(GetControl("Pack"));
    // The part's buttons tell the part by their slot.
    auto slot = [](engine::Node* part, int number) {
        // Both parts name their buttons alike, so the number is set on each. A missing part or
        // button is skipped.
        for (const char* name : {"Buy_Button", "Sale_Button"})
            if (engine::Node* button = part ? YUUtils::FindGameObject(part, name) : nullptr)
                if (auto* relay = button->GetComponent<UIButtonBase>()) relay->SlotNumber = number;
    };
    slot(_objSingle.Get(), kSingleSlot);
    slot(_objPack.Get(), kPackSlot);

    auto* master = SQLiteDataManager::instance().GetMasterData<ItemdataMaster>();
    // May stay null. SetInfo then writes the title from the offer, and ItemName does the same for
    // the messages.
    itemSqlData = master ? master->Find(_itemKey) : nullptr;
    if (itemSqlData) {
        SetLabelText("Label_Title", YUUtils::GetText(itemSqlData->item_name));
        SetLabelText("Label_Message", YUUtils::GetText(itemSqlData->item_desc));
        for (engine::Node* part : {_objSingle.Get(), _objPack.Get()}) {
            if (!part) continue;
            SetSprite(part, "Sprite_Item",
                      YUUtils::GetPriceTypeSpriteName(E_PRICE_TYPE_INGAME_ITEM, false, itemSqlData->id));
            SetEnable(part, "Sale_Tag", false);
            // Stays off until ShowItemInfo has a price to put on it.
            SetEnable(part, "Buy_Button", false);
        }
        SetLabelText(_objPack.Get(), "Label_Pack", YUUtils::GetText("text_item_sale"));
    }
    ShowLimitedTag();
}

void UIPopupItemPurchase::ShowLimitedTag() {
    const LimitedLook* look = nullptr;
    for (const LimitedLook& l : kLimitedLooks)
        if (l.item == _itemKey) look = &l;
    const std::optional<int64_t> remain = look ? LimitedRemain(_itemKey) : std::nullopt;
    // Set before the early return, so that the tag is also switched off when there is no sale or
    // its time is over.
    SetActive("Limited", remain && *remain > 0);
    if (!remain || *remain <= 0) return;
    engine::Node* root = GetNode();
    SetSprite(root, "Sprite_Limited_Tag", look->sprite);
    SetLabelTint(root, "Label_Limited", look->color, look->effect);
    SetLabelText(root, "Label_Limited_Desc", YUUtils::GetText("text_item_sale_notice_1"));
    // Whole units, rounded down. 200,000,000 ms gives 2 days and 7 hours and uses the day text;
    // 5,400,000 ms gives 0 days, 1 hour and 30 minutes and uses the hour text. In the day text the
    // minutes are dropped.
    const int64_t days = *remain / kMillisPerDay, hours = *remain % kMillisPerDay / kMillisPerHour;
    const int64_t minutes = *remain % kMillisPerHour / 60000;
    // Written once: the period does not count down.
    SetLabelText(root, "Label_Limited_Period",
                 days >= 1 ? YUUtils::GetTextFormat("text_post_desc_14", days, hours)
                           : YUUtils::GetTextFormat("text_post_desc_15", hours, minutes));
}

namespace {
// The parameters are taken by value because the routine outlives the call that starts it;
// references to the caller's products could dangle after the first wait.
engine::Routine OpenRoutine(int itemKey, Product single, Product bundle, std::string storeId, bool inGameItem) {
    co_await UIManager::instance()->CreateUIAsync(E_UI_LAYER_POPUP, kTemplate, E_UI_CREATE_MODE_ADDITIVE, true, false);
    // Filled even when its opener went away meanwhile.
    UIManager* ui = Ui();
    // Looked up afresh after the wait, since the manager or the popup may not be there any more;
    // in that case the offer is dropped.
    engine::Node* made = ui ? ui->GetUIObject(E_UI_LAYER_POPUP, kTemplate) : nullptr;
    if (auto* popup = made ? made->GetComponent<UIPopupItemPurchase>() : nullptr)
        popup->SetInfo(itemKey, single, bundle, storeId, inGameItem);
}
}  // namespace

// True means only that the creation was started, not that the popup is on screen. The routine runs
// on the manager and not on the opener, so it goes on if the opener is destroyed. False means the
// offer was not taken and nothing was changed.
bool UIPopupItemPurchase::Open(int itemKey, const Product& singleProduct, const Product& bundleProduct,
                               const std::string& storeId, bool bInGameItem) {
    UIManager* ui = Ui();
    // A popup on screen (its close clip included) or on its way takes this offer's place.
    if (!ui || instance || ui->GetUIObject(E_UI_LAYER_POPUP, kTemplate) ||
        ui->IsUIReserved(E_UI_LAYER_POPUP, kTemplate))
        return false;
    ui->StartRoutine(OpenRoutine(itemKey, singleProduct, bundleProduct, storeId, bInGameItem));
    return true;
}

// Runs for the first offer and again for each refill from RequestItemInfo, so each step must
// replace what the last offer left. The order counts: ReadDiscounts looks up the ids of the
// products stored just before, and SetItemInfo draws from the flags it sets.
void UIPopupItemPurchase::SetInfo(int itemKey, const Product& singleProduct, const Product& bundleProduct,
                                  const std::string& storeId, bool bInGameItem) {
    _itemKey = itemKey;
    ingameItem = bInGameItem;
    storeID = storeId;
    singleProductInfo = singleProduct;
    bundleProductInfo = bundleProduct;
    costSingle = singleProduct.cost().itemqty();
    costBundle = bundleProduct.cost().itemqty();
    SetLabelText(_objSingle.Get(), "Label_Count", engine::Format("x{0}", singleProduct.itempack().itemqty()));
    SetLabelText(_objPack.Get(), "Label_Count", engine::Format("x{0}", bundleProduct.itempack().itemqty()));
    ReadDiscounts();
    // With a master row the title was already written by InitUI.
    if (!itemSqlData) SetLabelText("Label_Title", ItemName());
    ShowStampBanner();
    SetItemInfo();
}

void UIPopupItemPurchase::ReadDiscounts() {
    // Cleared first because a refill may find no push at all, and a flag left over would show and
    // check the former discount.
    hasDiscountSingle = hasDiscountPack = false;
    if (ingameItem) {
        if (auto push = NetworkControl::GetCachedMessage<StageGameItemDiscount_NotiPush>()) {
            // The map is keyed by product id, so the single and the pack can be discounted
            // independently of each other.
            hasDiscountSingle =
                FindDiscount(push->stagegameitemdiscountcostmap(), singleProductInfo, itemDiscountInfo_Single);
            hasDiscountPack =
                FindDiscount(push->stagegameitemdiscountcostmap(), bundleProductInfo, itemDiscountInfo_Pack);
        }
    } else if (auto push = NetworkControl::GetCachedMessage<StageBuffItemDiscount_NotiPush>()) {
        hasDiscountSingle =
            FindDiscount(push->stagebuffitemdiscountcostmap(), singleProductInfo, itemDiscountInfo_Single);
        hasDiscountPack = FindDiscount(push->stagebuffitemdiscountcostmap(), bundleProductInfo, itemDiscountInfo_Pack);
    }
}

void UIPopupItemPurchase::PlaceMessage(bool underBanner) {
    engine::Node* message = GetControl("Label_Message");
    auto* label = message ? message->GetComponent<engine::UILabel>() : nullptr;
    if (!label) return;
    // The home place and size are taken once, before the first shift, and later calls start from
    // them, so repeated calls do not add up. With a home y of 100 and a height of 60, the banner
    // gives 74 and 48, and its removal gives 100 and 60 again.
    if (!_messageHome) _messageHome.emplace(message->LocalPosition(), label->Size());
    const auto& [at, size] = *_messageHome;
    const float drop = underBanner ? kMessageDropUnderBanner : 0;
    message->SetLocalPosition({at.x, at.y - drop, at.z});
    label->SetSize({size.x, size.y - (underBanner ? kMessageShrinkUnderBanner : 0)});
}

// Also called from the event hook at the end of the file. Without a banner it only puts the
// message back in its home place.
void UIPopupItemPurchase::DropStampBanner() {
    if (engine::Node* old = GetNode()->FindDeep(kStampBanner, true)) engine::Destroy(old);
    PlaceMessage(false);
}

// Drops any earlier banner first, so a refill neither stacks a second one nor keeps one whose
// notice is gone. When the notice or the template is missing, the message therefore already stands
// in its home place.
void UIPopupItemPurchase::ShowStampBanner() {
    DropStampBanner();
    if (!NetworkControl::IsCachedMessage<ItemStampEvent_NotiPush>() || _itemKey == kClaw) return;
    std::shared_ptr<const engine::Node> source = UITemplates::Lookup(kStampBanner);
    if (!source) return;
    engine::Node* banner = engine::Instantiate(*source, GetNode());
    // DropStampBanner finds the copy by this name.
    banner->SetName(kStampBanner);
    banner->SetLocalPosition({0, 0, 0});
    banner->SetLocalScale(1.0f);
    PlaceMessage(true);
}

void UIPopupItemPurchase::SetItemInfo() {
    // A null discount is the sign for the plain price; the stored discount may be an old one and
    // must not be passed without its flag.
    ShowItemInfo(hasDiscountSingle ? &itemDiscountInfo_Single : nullptr, _objSingle.Get(), singleProductInfo,
                 costSingle);
    ShowItemInfo(hasDiscountPack ? &itemDiscountInfo_Pack : nullptr, _objPack.Get(), bundleProductInfo, costBundle);
}

// `cost` is the price before any discount. Without a discount it is the current price; with one it
// moves to the original price and the discount's own cost becomes the current one. Every tag is
// set on or off, so a refill can go from one look to the other.
void UIPopupItemPurchase::ShowItemInfo(const DiscountCost* discount, engine::Node* part, const Product& product,
                                       int cost) {
    if (!part) return;
    SetLabelText(part, "Label_Count", engine::Format("x{0}", product.itempack().itemqty()));
    SetEnable(part, "Buy_Button", true);
    engine::Node* button = YUUtils::FindGameObject(part, "Buy_Button");
    const int currency = product.cost().itemtype();
    // A currency other than these two leaves the icon as it is; Buy refuses such a product anyway.
    if (currency == Velmor::Enum::PANKORO_MEDAL_ITEM) SetSprite(button, "Sprite_Gem", "icon_coin_small");
    if (currency == Velmor::Enum::GEM_ITEM) SetSprite(button, "Sprite_Gem", "icon_gem_small");
    SetEnable(part, "Sale_Tag", discount != nullptr);
    SetEnable(part, "Label_Org_Price", discount != nullptr);
    SetEnable(part, "Sale_Arrow", discount != nullptr);
    if (!discount) {
        SetLabelText(button, "Label_Cur_Price", engine::Format("{0:n0}", cost));
        RefreshCustomTable(part, "Price_Table", 1);
        return;
    }
    engine::UILabel* original = SetLabelText(button, "Label_Org_Price", engine::Format("{0:n0}", cost));
    SetLabelText(button, "Label_Cur_Price", engine::Format("{0:n0}", discount->discountcost().itemqty()));
    // The strike line below reads the label's position straight away, so the table has to be laid
    // out by then.
    RefreshCustomTableNow(part, "Price_Table", 8);
    // The strike line across the price before the discount.
    if (engine::Node* arrow = YUUtils::FindGameObject(part, "Sale_Arrow"); arrow && original) {
        // The line is 15 wider than the printed price and keeps its own height: a price 120 wide
        // gets a line of 135.
        if (auto* sprite = arrow->GetComponent<engine::UISprite>())
            sprite->SetSize({original->PrintedSize().x + 15, sprite->Size().y});
        engine::Vec3 at = original->GetNode()->LocalPosition();
        arrow->SetLocalPosition({at.x, at.y + 1, at.z});
    }
}

// ---- buying --------------------------------------------------------------------------------------------

int UIPopupItemPurchase::HeldCount() const {
    // The same key is read as an in-stage item or as a boost, depending on `ingameItem`, so the
    // flag and the key must always be set together. Without user data the count is 0, and Buy
    // stops on the missing user by itself.
    const UserDataManager* user = UserDataManager::instance();
    if (!user) return 0;
    return ingameItem ? user->GetStageGameItemCount(static_cast<Velmor::Enum::StageGameItemSId>(_itemKey))
                      : user->GetStageBuffItemCount(static_cast<Velmor::Enum::StageBuffItemSId>(_itemKey));
}

// Gives the price the part shows, for the purse check in Buy. With a cost of 100 and a discount
// cost of 70 it returns 70.
int UIPopupItemPurchase::PriceOf(bool single) const {
    if (single) return hasDiscountSingle ? itemDiscountInfo_Single.discountcost().itemqty() : costSingle;
    return hasDiscountPack ? itemDiscountInfo_Pack.discountcost().itemqty() : costBundle;
}

std::string UIPopupItemPurchase::ItemName() const {
    // An item without a master row is named by its offer.
    if (!itemSqlData) return ItemUtil::GetItemName(&singleProductInfo.itempack());
    return YUUtils::GetText(itemSqlData->item_name);
}

void UIPopupItemPurchase::OnClicked(engine::Node* obj, int SlotNum) {
    UIBase::OnClicked(obj, SlotNum);
    const std::string& name = obj->Name();
    if (name == "Button_Close") return OnCloseUI();
    // Other slot numbers are ignored, so a button that was never given its part cannot buy by
    // accident.
    if ((name == "Buy_Button" || name == "Sale_Button") && (SlotNum == kSingleSlot || SlotNum == kPackSlot))
        Buy(SlotNum == kSingleSlot);
}

// Runs the refusals first and asks the question last. Nothing is locked before the question, so
// each early return leaves the popup usable with nothing to undo.
void UIPopupItemPurchase::Buy(bool buySingle) {
    // A question or a purchase under way takes no second one.
    if (!GetClickable() || HeldCount() >= 1) return;
    const Product& product = buySingle ? singleProductInfo : bundleProductInfo;
    // The id is empty before an offer has come and while RequestItemInfo waits for a new one.
    if (product.productid().empty()) return;
    const int price = PriceOf(buySingle);
    const int currency = product.cost().itemtype();
    UIManager* ui = Ui();
    const UserDataManager* user = UserDataManager::instance();
    if (!ui || !user) return;
    if (currency == Velmor::Enum::PANKORO_MEDAL_ITEM) {
        // A purse that holds exactly the price is enough: 500 against a price of 500 goes on to
        // the question.
        if (user->GetMoney(Velmor::Enum::PANKORO_MEDAL_ITEM) < price) {
            UIPopupNotEnoughVix::Open(YUUtils::GetText("TEXT_GACHA_6"), this, &UIPopupItemPurchase::AddBackButton);
            return;
        }
    } else if (currency == Velmor::Enum::GEM_ITEM) {
        if (user->GetGemCount() < price) {
            StartRoutine(ui->PushPopupMessage(YUUtils::GetText("TEXT_HEARTSHOP_9"),
                                              {this, &UIPopupItemPurchase::OnPopupJewelShop}));
            return;
        }
    } else {
        return;  // a price in anything else is not sold here
    }
    // Off from the question on. Cancel turns it on again at once; after a confirm it stays off
    // until the answer or the failure of the request.
    SetClickable(false);
    // The callbacks may run after the popup is gone, so they hold a checked reference and test it
    // before touching a member.
    engine::Ref<UIPopupItemPurchase> self(this);
    UIAction confirm(this, [self, buySingle] {
        if (!self) return;
        // The lock and its flag are set together, before the request. If the popup is destroyed
        // while the request is under way, OnDestroy sees the flag and gives the input back.
        InputEnable(false);
        self->_holdsInputLock = true;
        self->RequestBuyItem(buySingle);
    });
    UIAction cancel(this, [self] {
        if (self) self->SetClickable(true);
    });
    StartRoutine(ui->PushPopupMessage(YUUtils::GetTextFormat("TEXT_BUY_ITEM_CONFIRM", ItemName()), confirm, cancel,
                                      YUUtils::GetText("cm_bt_cancel"), YUUtils::GetText("cm_bt_ok"), false,
                                      E_MSG_POPUP_STATE_OKCANCEL));
}

// Expects the input locked and the popup not clickable, as Buy's confirm leaves them. Each way on
// from here, whether already held, answered or failed, has to restore both.
void UIPopupItemPurchase::RequestBuyItem(bool buySingle) {
    // Held by now (a push since the question): nothing to buy, and the lock goes.
    if (HeldCount() >= 1) {
        ReleaseInput();
        SetClickable(true);
        return;
    }
    if (ingameItem)
        RequestBuyInGameItem(buySingle);
    else
        RequestBuyLobbyItem(buySingle);
}

// The request names the product and the store id of the offer but carries no price, so the store
// id must come from the same offer as the products.
void UIPopupItemPurchase::RequestBuyInGameItem(bool buySingle) {
    Velmor::Store::BuyStageGameItemReq req;
    req.set_productid((buySingle ? singleProductInfo : bundleProductInfo).productid());
    req.set_storeid(storeID);
    engine::Ref<UIPopupItemPurchase> self(this);
    Velmor::NetworkManager::Instance().Request<Velmor::Store::BuyStageGameItemRes>(
        req,
        {this,
         [self](const Velmor::Store::BuyStageGameItemRes& res) {
             if (self) self->OnBought(res.result());
         }},
        // Refused or lost: the player may choose again.
        {this, [self](Velmor::RequestEnd) {
             if (!self) return;
             self->ReleaseInput();
             self->SetClickable(true);
         }});
}

// The boosts' counterpart of RequestBuyInGameItem. Only the message types differ, so a change to
// how an answer or a failure is handled belongs in both.
void UIPopupItemPurchase::RequestBuyLobbyItem(bool buySingle) {
    Velmor::Store::BuyStageBuffItemReq req;
    req.set_productid((buySingle ? singleProductInfo : bundleProductInfo).productid());
    req.set_storeid(storeID);
    engine::Ref<UIPopupItemPurchase> self(this);
    Velmor::NetworkManager::Instance().Request<Velmor::Store::BuyStageBuffItemRes>(
        req,
        {this,
         [self](const Velmor::Store::BuyStageBuffItemRes& res) {
             if (self) self->OnBought(res.result());
         }},
        {this, [self](Velmor::RequestEnd) {
             if (!self) return;
             self->ReleaseInput();
             self->SetClickable(true);
         }});
}

// Gives the input and the buttons back before looking at the result, so no result and no missing
// manager can leave the screen locked. A result without a branch below does only that, and the
// popup stays open.
void UIPopupItemPurchase::OnBought(int result) {
    ReleaseInput();
    SetClickable(true);
    UIManager* ui = Ui();
    if (!ui) return;
    // The in-stage and boost answers share their result values.
    if (result == Velmor::Store::BuyStageGameItemRes::OK) {
        // Passed for both answers of the message, so the popup closes whichever way the player
        // leaves it.
        UIAction close(this, &UIPopupItemPurchase::SmoothClose);
        StartRoutine(ui->PushPopupMessage(YUUtils::GetTextFormat("TEXT_ITEM_PURCHASED", ItemName()), close, close, "",
                                          "", false, E_MSG_POPUP_STATE_OKCANCEL));
        if (!ingameItem) PlayerChanges::Get().stageItemBought(_itemKey);
        return;
    }
    // The events changed after this offer was fetched. Its message leads to RequestItemInfo, which
    // fetches the offer again instead of closing the popup.
    if (result == Velmor::Store::BuyStageGameItemRes::RELOAD_EVENT_OPEN ||
        result == Velmor::Store::BuyStageGameItemRes::RELOAD_EVENT_CLOSE)
        StartRoutine(ui->PushPopupMessage(YUUtils::GetText("text_event_itemshop_reset"),
                                          {this, &UIPopupItemPurchase::RequestItemInfo}));
}

void UIPopupItemPurchase::RequestItemInfo() {
    // Must come before the enter request: the notices that arrive with the answer are the ones
    // SetInfo reads, and clearing later would drop them.
    ClearCachedInfo(true);
    // A sale began or ended: the boosts' discount of before is stale too, and the store's
    // answer brings the one that holds now.
    if (!ingameItem) NetworkControl::RemoveCachedMessage<StageBuffItemDiscount_NotiPush>();
    SetClickable(true);
    // The popup is clickable again while the request runs, but Buy returns on an empty product id,
    // so the old offer cannot be bought in the meantime.
    singleProductInfo.Clear();
    bundleProductInfo.Clear();
    engine::Ref<UIPopupItemPurchase> self(this);
    // The new offer fills the popup as the first did: the purchase quotes its store id, the
    // price shown and checked is the one the store charges now, the counts are the ones it
    // sells now, and the stamp card's banner stays only when its notice came again.
    auto refill = [self](const Product& single, const Product& bundle, const std::string& storeId) {
        if (self) self->SetInfo(self->_itemKey, single, bundle, storeId, self->ingameItem);
    };
    if (ingameItem) {
        Velmor::Store::EnterStageGameItemStoreReq req;
        req.set_stagegameitemsid(static_cast<Velmor::Enum::StageGameItemSId>(_itemKey));
        Velmor::NetworkManager::Instance().Request<Velmor::Store::EnterStageGameItemStoreRes>(
            req, {this, [refill](const Velmor::Store::EnterStageGameItemStoreRes& res) {
                      refill(res.singleproduct(), res.bundleproduct(), res.storeid());
                      if (auto* board = game::puzzle::GameUIControl::instance) board->UpdateItemSaleMark();
                  }});
        return;
    }
    Velmor::Store::EnterStageBuffItemStoreReq req;
    req.set_stagebuffitemsid(static_cast<Velmor::Enum::StageBuffItemSId>(_itemKey));
    Velmor::NetworkManager::Instance().Request<Velmor::Store::EnterStageBuffItemStoreRes>(
        req, {this, [refill](const Velmor::Store::EnterStageBuffItemStoreRes& res) {
                  refill(res.singleproduct(), res.bundleproduct(), res.storeid());
                  PlayerChanges::Get().stageItemOffersChanged();
              }});
}

// `bEnter` is true before the store is entered again and then drops the stamp notice too. On
// closing it is false, and the stamp notice stays cached for the next popup.
void UIPopupItemPurchase::ClearCachedInfo(bool bEnter) {
    if (ingameItem) {
        if (NetworkControl::IsCachedMessage<StageGameItemDiscount_NotiPush>())
            NetworkControl::RemoveCachedMessage<StageGameItemDiscount_NotiPush>();
        else
            NetworkControl::RemoveCachedMessage<StageBuffItemDiscount_NotiPush>();
    }
    NetworkControl::RemoveCachedMessage<LimitedStageBuffItemInfo_NotiPush>();
    NetworkControl::RemoveCachedMessage<LimitedStageGameItemInfo_NotiPush>();
    if (bEnter) NetworkControl::RemoveCachedMessage<ItemStampEvent_NotiPush>();
}

void UIPopupItemPurchase::AddBackButton() {
    NetworkControl::RemoveCachedMessage<StageBuffItemDiscount_NotiPush>();
    // The key is copied because the answer is handled without the popup: the callback captures no
    // reference to it and calls only the static Open.
    const int item = _itemKey;
    Velmor::Store::EnterStageBuffItemStoreReq req;
    req.set_stagebuffitemsid(static_cast<Velmor::Enum::StageBuffItemSId>(item));
    Velmor::NetworkManager::Instance().Request<Velmor::Store::EnterStageBuffItemStoreRes>(
        req, Velmor::Response<Velmor::Store::EnterStageBuffItemStoreRes>::Dispatch(
                 [item](const Velmor::Store::EnterStageBuffItemStoreRes& res) {
                     Open(item, res.singleproduct(), res.bundleproduct(), res.storeid(), false);
                 }));
}

void UIPopupItemPurchase::OnPopupJewelShop() {
    if (UIManager* ui = Ui()) ui->OnPopupJewelShop();
}

// ---- closing -------------------------------------------------------------------------------------------

void UIPopupItemPurchase::SmoothClose() { StartRoutine(SmoothCloseRoutine()); }

// Locks the input for the pause so that no tap lands on a popup about to close. The lock is given
// back before OnCloseUI, whose own routine may wait once more for the status bar.
engine::Routine UIPopupItemPurchase::SmoothCloseRoutine() {
    InputEnable(false);
    _holdsInputLock = true;
    co_await engine::Seconds(kSmoothCloseSeconds);
    ReleaseInput();
    OnCloseUI();
}

// Can be called any number of times: only the first call after a lock has an effect, and a lock
// held by some other screen is not lifted by a popup that took none.
void UIPopupItemPurchase::ReleaseInput() {
    if (!_holdsInputLock) return;
    _holdsInputLock = false;
    InputEnable(true);
}

void UIPopupItemPurchase::OnCloseUI() {
    // CloseRoutine may wait before the popup goes, and a second tap on the close button in that
    // time would otherwise start it again.
    if (_closing) return;
    _closing = true;
    StartRoutine(CloseRoutine());
}

engine::Routine UIPopupItemPurchase::CloseRoutine() {
    if (m_bMadeMainStatus) {
        // Puts the bar in its hidden state first and removes it only after the delay. The manager
        // is asked for again after the wait, as it may have gone.
        if (UIManager* ui = Ui()) ui->ChangeCommonUIState(UIManager::kCommonHide);
        co_await engine::Seconds(kStatusRemoveDelay);
        if (UIManager* ui = Ui()) ui->RemoveUI(E_UI_LAYER_COMMON, kStatusBar);
        // Tells OnDestroy that the bar is already removed, so it does not take away one that
        // another screen has brought since.
        m_bMadeMainStatus = false;
    }
    ClearCachedInfo(false);
    // Comes last, after the bar and the cached notices have been dealt with, because it closes the
    // popup this routine works on.
    UIBase::OnCloseUI();
}

void UIPopupItemPurchase::OnDestroy() {
    // Gone before its purchase ended (a scene move): the lock it took goes with it, and so
    // does the status bar it brought.
    ReleaseInput();
    // Still set only when CloseRoutine did not get as far as removing the bar; there is no time
    // for a hide delay here.
    if (m_bMadeMainStatus)
        if (UIManager* ui = Ui()) ui->RemoveUI(E_UI_LAYER_COMMON, kStatusBar);
    UIBaseOf<UIPopupItemPurchase>::OnDestroy();
}

namespace {
// The item-use stamp event ended: its banner leaves the open popup.
const bool kStampHook = [] {
    // Registered once for the whole run and not per popup, so it looks up the open instance each
    // time and does nothing without one.
    PlayerChanges::Get().eventEnded.Add([](int type) {
        if (type != Velmor::Enum::ITEM_STAMP || !UIPopupItemPurchase::instance) return;
        UIPopupItemPurchase::instance->DropStampBanner();
    });
    // The value itself carries nothing; initialising the constant is what runs the registration at
    // program start.
    return true;
}();
}  // namespace

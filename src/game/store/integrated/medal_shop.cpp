// The integrated store's medal group: up to six products bought with snack medals, their tags
// and sale prices, the countdown to the assortment's reset, the lucky box and the banner of
// the limited decoration the box can give. The server decides every exchange; the client
// only refuses what it can already see and asks.
#include <chrono>

#include "content/Event.pb.h"
#include "content/Store.pb.h"
#include "engine/anim/clip_player.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/ui/label.h"
#include "engine/ui/widget.h"
#include "engine/values/format.h"
#include "game/app/network_control.h"
#include "game/app/vx_common.h"
#include "game/characters/gacha/ui_receive_gacha_ticket.h"
#include "game/content/item_util.h"
#include "game/core/date_time.h"
#include "game/core/extension_protobuf.h"
#include "game/core/sound.h"
#include "game/core/user_data_manager.h"
#include "game/net/network_manager.h"
#include "game/store/integrated/ui_integrated_store.h"
#include "game/ui/message_popup_manager.h"
#include "game/ui/screens.h"
#include "game/ui/side_screens.h"
#include "game/ui/ui_button_base.h"
#include "game/ui/ui_hooks.h"
#include "game/ui/ui_manager.h"
#include "game/ui/yu_utils.h"

namespace {
using namespace Velmor::Store;
using Velmor::Struct::PankoroMedalProductDetail;

// The names the two countdowns run under. Stopping by name before starting again keeps a refill
// from leaving two routines writing to the same label.
constexpr const char* kResetCountdown = "medal_shop_reset";
constexpr const char* kLimitCountdown = "medal_shop_limit_deco";
constexpr int kLuckyBox = 3;                // the result popup's box type of the lucky box
constexpr const char* kGrey = "#ACACACFF";  // the shared grey text colour

// Without a popup manager the text is not shown and `ok` does not run, so a refresh that a caller
// hangs on it does not happen either.
void Say(const std::string& text, UIAction ok = {}) {
    if (MessagePopupManager::Exists()) MessagePopupManager::instance()->MessageBox(text, std::move(ok));
}

// A null root is accepted: the loop over the empty slots passes its cell on without checking that
// it was found.
void Show(engine::Node* root, std::string_view name, bool on) {
    if (engine::Node* node = root ? YUUtils::FindGameObject(root, name) : nullptr) node->SetActive(on);
}

// Whole minutes are split for the text's three places, and negative time counts as zero: 1,565
// minutes give 1 day, 2 hours and 5 minutes.
std::string DaysHoursMinutes(const char* key, TimeSpan left) {
    const int64_t minutes = std::max<int64_t>(0, std::chrono::duration_cast<std::chrono::minutes>(left).count());
    return YUUtils::GetTextFormat(key, minutes / (24 * 60), minutes / 60 % 24, minutes % 60);
}

bool HeartPassRunning() {
    const UserDataManager* user = UserDataManager::instance();
    return user && user->GetUsingHeartTimeCoupon();
}

// Anything that is not a stage buff is counted as a stage game item, so callers have to pass one
// of these two types. Without user data the answer is 0.
int OwnedItems(const Velmor::Struct::ItemPack& pack) {
    const UserDataManager* user = UserDataManager::instance();
    if (!user) return 0;
    if (pack.itemtype() == Velmor::Enum::STAGE_BUFF_ITEM)
        return user->GetStageBuffItemCount(static_cast<Velmor::Enum::StageBuffItemSId>(pack.itemsid()));
    return user->GetStageGameItemCount(static_cast<Velmor::Enum::StageGameItemSId>(pack.itemsid()));
}
}  // namespace

// Parts of a second are cut off and a negative remainder counts as 0. For example 90,061,999 ms
// are 90,061 s, or 25 h 1 min 1 s, which reads "01:01:01".
std::string UIIntegratedStore::ResetTimeText(int64_t remainMillis) {
    const int64_t seconds = std::max<int64_t>(0, remainMillis / 1000);
    // The day part is not shown.
    return engine::Format("{0:00}:{1:00}:{2:00}", seconds / 3600 % 24, seconds / 60 % 60, seconds % 60);
}

// The result is the reduced price itself, not the amount taken off. 0 stands for no sale, whether
// no sale push is cached or the push does not name the product, and the callers test for that.
int UIIntegratedStore::GetSaleCost(const std::string& productId) {
    auto sale = NetworkControl::GetCachedMessage<Velmor::Event::PankoroMedalStoreDiscountEvent_NotiPush>();
    if (!sale) return 0;
    auto it = sale->codepankoromedals().find(productId);
    return it == sale->codepankoromedals().end() ? 0 : it->second;
}

// Refills the whole group from one push: texts, reset countdown, lucky box cost, product slots and
// banner. The group reference is stored before the countdown starts, because UpdateRemainTime
// writes through it. When there is no group, the product list and the box cost keep their earlier
// values.
void UIIntegratedStore::SetPankoroMedalStoreInfo(const PankoroMedalStorePush& push) {
    engine::Node* group = CopyGroup("PankoroMedalGroup");
    objPankoroMedalGroup = engine::Ref<engine::Node>(group);
    if (!group) return;
    const std::pair<const char*, const char*> labels[] = {
        {"Label_MedalShopDesc", "text_kobshop_desc"},
        {"Label_ResetDesc", "text_kobshop_desc_3"},
        {"Label_LuckyBoxTitle", "text_kobshop_desc_4"},
        {"Label_LuckyBoxSummary", "text_kobshop_desc_5"},
        {"Label_LuckyBoxDesc", "text_pankoroshop_textadd"},
        {"Label_LuckyBoxTalkboxDesc", "text_pankoro_shop_text"},
        {"Label_14Day", "text_14day_unlimited"},
        {"LabeL_Info", "text_profile_fizzno_3"},
    };
    for (const auto& [label, key] : labels) SetLabelText(group, label, YUUtils::GetText(key));
    SetLabelText(GetNode(), "LabeL_Info", YUUtils::GetText("text_profile_fizzno_3"));
    // Hidden and shown again, the grid lays itself out anew.
    Show(group, "Grid", false);
    Show(group, "Grid", true);
    // An earlier countdown still running would go on to write its own time into the label and to
    // raise its own reset popup.
    StopRoutine(std::string(kResetCountdown));
    StartRoutine(kResetCountdown, UpdateRemainTime(push.refrashremainmillis()));
    SetLabelText(group, "Label_Cost_Count", std::to_string(push.gachacostpankoromedal()));
    // Kept as a number beside the label, since the lucky box button compares the player's medals
    // with it.
    _gachaCost = push.gachacostpankoromedal();

    _listProduct.clear();
    // Products beyond the number of slots are dropped.
    for (int slot = 0; slot < push.product_size() && slot < kMedalShopSlots; ++slot) {
        UIPankoroMedalShopProduct info;
        info.product = push.product(slot);
        // Details come in a separate map keyed by product id. A product without an entry keeps an
        // empty `detail`, which UpdateListItem reads as no tags, no time limit and not bought.
        if (auto it = push.details().find(info.product.productid()); it != push.details().end())
            info.detail = it->second;
        // Cells are named from 1 while slots count from 0, so slot 0 is "Button_List (1)". The
        // cell's purchase button gets the zero-based number, which comes back as `slot` in
        // OnClickedPankoroStore.
        engine::Node* cell = YUUtils::FindGameObject(group, engine::Format("Button_List ({0})", slot + 1));
        if (engine::Node* buy = cell ? YUUtils::FindGameObject(cell, "Button_Purchase") : nullptr)
            if (auto* relay = buy->GetComponent<UIButtonBase>()) relay->SlotNumber = slot;
        // Added even when the cell was not found, so that the list index stays equal to the
        // button's slot number. UpdateListItem gets the stored element and not `info`, because it
        // writes the flags that OnClickPurchase reads later.
        _listProduct.push_back(info);
        if (cell) UpdateListItem(cell, _listProduct.back());
    }
    // The slots the push leaves empty say that more comes soon.
    for (int slot = static_cast<int>(_listProduct.size()); slot < kMedalShopSlots; ++slot) {
        engine::Node* cell = YUUtils::FindGameObject(group, engine::Format("Button_List ({0})", slot + 1));
        Show(cell, "Product_ComingSoon", true);
        Show(cell, "Product_Normal", false);
    }
    UpdateLimitProfile();
}

// Draws one product and records in `info` whether and why it can be bought. An empty product id
// shows the coming-soon face and returns before the flags are set.
void UIIntegratedStore::UpdateListItem(engine::Node* slot, UIPankoroMedalShopProduct& info) {
    const bool has = !info.product.productid().empty();
    Show(slot, "Product_ComingSoon", !has);
    Show(slot, "Product_Normal", has);
    if (!has) return;
    const auto& detail = info.detail;
    // A period that has already run out counts as no time limit: neither the tag nor the countdown
    // appears.
    const bool timed = detail && detail->has_period() && detail->period().remainmills() > 0;
    Show(slot, "Sprite_Limited", detail && detail->limited());
    Show(slot, "Sprite_SoldoutBG", detail && detail->bought());
    // The one-day tag gives way to the sold-out cover, while the limited tag stays on beside it.
    Show(slot, "Sprite_1Day", detail && detail->oneday() && !detail->bought());
    Show(slot, "Sprite_TimeLimited", timed);
    Show(slot, "Sprite_14Day", detail && detail->tagtype() == PankoroMedalProductDetail::UNLIMITED_14_DAYS_TAG);
    // One countdown per slot, whichever fill started it last.
    const std::string countdown = "medal_shop_" + slot->Name();
    // Stopped before `timed` is tested, so that refilling the slot with an untimed product also
    // ends the countdown of the one before it.
    StopRoutine(countdown);
    if (timed) {
        // The callbacks hold a checked reference, since the cell may be destroyed while its
        // countdown is still running.
        engine::Ref<engine::Node> cell(slot);
        StartRoutine(countdown, ExtensionProtoBuf::UpdateTime(
                                    detail->period(), 1.0f,
                                    [cell](TimeSpan left) {
                                        if (cell)
                                            SetLabelText(cell.Get(), "Label_TimeLimited",
                                                         DaysHoursMinutes("text_event_date_4", left));
                                    },
                                    [cell] {
                                        if (cell)
                                            SetLabelText(cell.Get(), "Label_TimeLimited",
                                                         DaysHoursMinutes("text_event_date_4", {}));
                                    }));
    }
    info.isSoldout = detail && detail->bought();
    info.isDayItem = detail && detail->oneday();
    info.isLimited = detail && detail->limited();

    // Looked up again at each fill, so a sale push that arrives later shows once the slot is
    // filled anew.
    const int saleCost = GetSaleCost(info.product.productid());
    Show(slot, "Sprite_Sale", saleCost >= 1);
    UpdateEventItemPositions(slot, info.product.cost(), saleCost);
    std::string item = ItemUtil::GetSpriteName(&info.product.itempack());
    // The small icon's name is turned into the big one's, as in "item_small_01" to "item_big_01".
    // The search goes on at `at + 3`, just behind the inserted "big".
    for (size_t at = item.find("small"); at != std::string::npos; at = item.find("small", at + 3))
        item.replace(at, 5, "big");
    SetSprite(slot, "Sprite_Item", item);
    SetLabelText(slot, "Label_ItemCount", engine::Format("x{0}", info.product.itempack().itemqty()));

    SetSprite(slot, "Sprite_Cost", ItemUtil::GetSpriteName(&info.product.cost()));
    const int regular = info.product.cost().itemqty();
    // The price to pay stands in the sale label whether or not there is a sale. With a regular
    // price of 30 and a sale price of 20 the labels read "30" and "20"; without a sale they read
    // empty and "30".
    SetLabelText(slot, "Label_CostCount", saleCost > 0 ? std::to_string(regular) : std::string());
    SetLabelText(slot, "Label_CostSaleCount", std::to_string(saleCost > 0 ? saleCost : regular));
    const int price = saleCost > 0 ? saleCost : regular;
    const UserDataManager* user = UserDataManager::instance();
    // A snapshot from the moment of filling: OnClickPurchase goes by these flags and does not
    // count the money again. Without user data it is false, and with it isPurchasePossible in each
    // case below.
    info.hasMoney = user && user->GetMoney(info.product.cost().itemtype()) >= price;

    const auto& pack = info.product.itempack();
    // Money is needed for every type. Hearts are also refused while a heart pass runs or any heart
    // is left, a pass while another runs, and stage items while the player still owns one. hasItem
    // is kept so that the click can name the reason.
    switch (pack.itemtype()) {
        case Velmor::Enum::HP_ITEM:
            info.hasItem = user && user->GetHeartCount() > 0;
            info.isPurchasePossible = info.hasMoney && !HeartPassRunning() && !info.hasItem;
            break;
        case Velmor::Enum::HP_TIME_PASS_ITEM: info.isPurchasePossible = info.hasMoney && !HeartPassRunning(); break;
        case Velmor::Enum::STAGE_BUFF_ITEM:
        case Velmor::Enum::STAGE_GAME_ITEM:
            info.hasItem = OwnedItems(pack) > 0;
            info.isPurchasePossible = info.hasMoney && !info.hasItem;
            break;
        default: info.isPurchasePossible = info.hasMoney; break;
    }

    // This changes the look and leaves the button on. A tap on a sold-out product is answered by
    // OnClickPurchase.
    if (info.isSoldout) {
        SetSprite(slot, "Sprite_Button", "btn_dim_small");
        SetLabelTint(slot, "Label_CostCount", kGrey, "#00000000");
        SetLabelTint(slot, "Label_CostSaleCount", "#FFFFFFFF", kGrey);
    } else {
        SetSprite(slot, "Sprite_Button", "btn_blue_small");
        SetLabelTint(slot, "Label_CostCount", saleCost > 0 ? "#ADE6FFFF" : "#FFFFFFFF",
                     saleCost > 0 ? "#4AB1E1FF" : "#258EC0FF");
    }
}

// Sets every place on each fill, so a slot that leaves a sale returns to its plain layout. In a
// sale the regular price stands above at y 14 and the reduced one below at y -8; otherwise the
// single price sits at y 2, level with the cost icon.
void UIIntegratedStore::UpdateEventItemPositions(engine::Node* slot, const Velmor::Struct::Cost& cost, int saleCost) {
    (void)cost;
    auto place = [slot](std::string_view name, engine::Vec3 at) {
        if (engine::Node* node = slot ? YUUtils::FindGameObject(slot, name) : nullptr) node->SetLocalPosition(at);
    };
    Show(slot, "Sprite_Sale_Arrow", saleCost > 0);
    place("Sprite_Cost", {-35, 2, 0});
    place("Label_CostCount", {17, 14, 0});
    place("Sprite_Sale_Arrow", {18, 13, 0});
    place("Label_CostSaleCount", saleCost > 0 ? engine::Vec3{18, -8, 0} : engine::Vec3{17, 2, 0});
}

engine::Routine UIIntegratedStore::UpdateRemainTime(int64_t remainMills) {
    // On the device's own clock: the game clock set to another time meanwhile neither
    // shortens nor stretches the wait the server gave.
    const DateTime end = DeviceUtcNow() + TimeSpan(remainMills);
    // The time left is worked out anew from the fixed end and not counted down tick by tick, so a
    // late tick does not add up: the next text is simply lower by the delay. A wait of zero or
    // less skips the loop and goes straight to the popup.
    while (DeviceUtcNow() < end) {
        SetLabelText(objPankoroMedalGroup.Get(), "Label_ResetTime", ResetTimeText((end - DeviceUtcNow()).count()));
        co_await engine::Seconds(1);
    }
    SetLabelText(objPankoroMedalGroup.Get(), "Label_ResetTime", std::string("00:00:00"));
    // The popup can outlast the store, so its action checks the reference before it asks for a
    // refresh.
    engine::Ref<UIIntegratedStore> self(this);
    Say(YUUtils::GetText("text_kobshop_check_3"), UIAction(this, [self] {
            if (self) self->RefreshIntegratedSore();
        }));
}

// Shows the limited decoration's banner for as long as the cached push's period runs, and hides it
// when there is no push.
void UIIntegratedStore::UpdateLimitProfile() {
    using Velmor::Event::PankoroMedalGachaLimitedProfilePhotoDecoEvent_NotiPush;
    engine::Ref<UIIntegratedStore> self(this);
    // One closing for both ends: it runs at once when no push is cached, and it is also handed to
    // the countdown. It puts the terms names back along with hiding the banner.
    auto close = [self] {
        if (!self) return;
        if (self->isInfoPopupOpen) self->SetActive("Button_FullTouch", false);
        self->SetActive("Anchor_Limit", false);
        self->KeepTermsClearOfBanner(false);
    };
    // Before the push is looked up, so that a countdown from an earlier call cannot write into the
    // banner or close it after this one has set it.
    StopRoutine(std::string(kLimitCountdown));
    auto push = NetworkControl::GetCachedMessage<PankoroMedalGachaLimitedProfilePhotoDecoEvent_NotiPush>();
    if (!push) return close();
    SetActive("Anchor_Limit", true);
    KeepTermsClearOfBanner(true);
    SetLabelText("Label_Limit_RemainTime_Desc", YUUtils::GetText("text_profile_fizzno_1"));
    StartRoutine(kLimitCountdown, ExtensionProtoBuf::UpdateTime(
                                      push->period(), 1.0f,
                                      [self](TimeSpan left) {
                                          if (self)
                                              self->SetLabelText("Label_Limit_RemainTime",
                                                                 DaysHoursMinutes("text_profile_fizzno_2", left));
                                      },
                                      close));
    // The push is used up here. A later call finds none and closes the banner, unless a new push
    // has arrived by then.
    NetworkControl::RemoveCachedMessage<PankoroMedalGachaLimitedProfilePhotoDecoEvent_NotiPush>();
}

void UIIntegratedStore::KeepTermsClearOfBanner(bool bannerShown) {
    // The purchase-terms names, and the pills some markets show under them, share the bottom
    // row with the banner: while it stands they move right, the first clear of its ribbon, and
    // go back when it closes. The names show in every market, so they move with or without pills.
    constexpr const char* kTerms[kTermsNodes] = {"Button_Info_01", "Button_Info_02", "Label_Caution_01",
                                                 "Label_Caution_02"};
    engine::Node* nodes[kTermsNodes];
    // All four nodes or none: with one missing the method returns before anything is moved or
    // remembered, so the row is not pulled apart.
    for (int i = 0; i < kTermsNodes; ++i)
        if (!(nodes[i] = GetControl(kTerms[i]))) return;
    engine::Node* first = nodes[0];
    engine::Node* banner = GetControl("Anchor_Limit");
    if (!banner) return;
    // The home places are taken once, before the first shift. Later moves are counted from them
    // and not from where the nodes stand, so repeated calls do not add up and closing the banner
    // restores the exact places.
    if (!_termsHome) {
        _termsHome.emplace();
        for (int i = 0; i < kTermsNodes; ++i) (*_termsHome)[i] = nodes[i]->LocalPosition();
    }
    float shift = 0;
    if (bannerShown) {
        auto width = [](engine::Node* node, std::string_view part = {}) {
            engine::Node* at = part.empty() ? node : YUUtils::FindGameObject(node, part);
            auto* widget = at ? at->GetComponent<engine::UIWidget>() : nullptr;
            return widget ? widget->Width() : 0.0f;
        };
        constexpr float kGap = 10;
        // Edges are reckoned as half a width from the node's own place, which holds for centred
        // widgets whose parents share an origin. The ribbon may be wider than the banner node, so
        // the wider counts; a node without a widget counts as 0 wide.
        const float bannerRight =
            banner->LocalPosition().x + std::max(width(banner), width(banner, "Sprite_LimitBack")) / 2;
        // The pill is the wider of the first pair, shown or not.
        const float firstLeft = (*_termsHome)[0].x - width(first) / 2;
        // With the banner's right edge at -40 and the first name's left edge at -100, the shift is
        // -40 + 10 + 100 = 70, which puts that edge at -30, the gap of 10 clear. A name that is
        // already clear gives a negative sum and is not moved.
        shift = std::max(0.0f, bannerRight + kGap - firstLeft);
    }
    for (int i = 0; i < kTermsNodes; ++i) nodes[i]->SetLocalPosition((*_termsHome)[i] + engine::Vec3(shift, 0, 0));
}

void UIIntegratedStore::PlayAnimateInfoPopup(bool open) {
    // The explanation grows in and shrinks away; its clips switch it on and off themselves.
    if (engine::Node* popup = GetControl("Popup_Info")) {
        popup->SetActive(true);
        auto* clips = popup->GetComponent<engine::ClipPlayer>();
        // If there is no clip player or the clip does not play, the popup is switched directly, so
        // closing still hides it.
        if (!clips || !clips->Play(open ? "UIRazorivInfoPopupOpen" : "UIRazorivInfoPopupClose")) popup->SetActive(open);
    }
    // While the explanation is open, the full-screen button takes the closing tap and the info
    // button's collider is off, so it cannot be opened a second time. The flag tells
    // OnClickedPankoroStore that such a tap is meant for the popup.
    isInfoPopupOpen = open;
    SetActive("Button_FullTouch", open);
    SetColliderEnabled("Button_Limit_Info", !open);
    Sound::Play(open ? "sfx_001" : "sfx_002");
}

// Sorts the taps of the medal group by the node's name; `slot` matters for the product buttons
// alone.
void UIIntegratedStore::OnClickedPankoroStore(engine::Node* obj, int slot) {
    const std::string& name = obj->Name();
    if (name == "Button_Purchase") {
        // The number was set when the cell was filled, and a later push may have brought fewer
        // products, so it is checked against the present list.
        if (slot >= 0 && slot < static_cast<int>(_listProduct.size())) OnClickPurchase(_listProduct[slot]);
        return;
    }
    if (name == "Button_PurchaseLuckyBox") {
        const UserDataManager* user = UserDataManager::instance();
        // The medals are counted at the tap here, unlike those for the products, whose hasMoney
        // dates from the last fill. Missing user data is answered like a lack of medals.
        if (user && user->GetMoney(Velmor::Enum::PANKORO_MEDAL_ITEM) >= _gachaCost)
            RequestGachaPankoroMedal();
        else
            Say(YUUtils::GetText("text_kobshop_lack"));
        return;
    }
    if (name == "Button_Limit_Info") return PlayAnimateInfoPopup(true);
    if (name == "Button_FullTouch" && isInfoPopupOpen) PlayAnimateInfoPopup(false);
}

// Refusals come first, from the flags of the last fill, and then the question to the player. The
// exchange itself is sent from the confirmation.
void UIIntegratedStore::OnClickPurchase(const UIPankoroMedalShopProduct& info) {
    const auto& pack = info.product.itempack();
    const std::string itemName = ItemUtil::GetItemName(&pack);
    if (info.isSoldout && info.isLimited) return Say(YUUtils::GetText("text_kobshop_result_10"));
    if (info.isSoldout && info.isDayItem) return Say(YUUtils::GetText("text_kobshop_result_11"));
    // The reasons are tried in a fixed order, with the lack of medals as what remains. A player
    // with a running heart pass and too few medals is told about the pass.
    if (!info.isPurchasePossible) {
        switch (pack.itemtype()) {
            case Velmor::Enum::HP_ITEM:
                return Say(YUUtils::GetText(HeartPassRunning() ? "text_post_pop_3"
                                            : info.hasItem     ? "TEXT_HEARTSHOP_5"
                                                               : "text_kobshop_lack"));
            case Velmor::Enum::HP_TIME_PASS_ITEM:
                return Say(YUUtils::GetText(HeartPassRunning() ? "text_svr_err_already_buff_hp_time_pass"
                                                               : "text_kobshop_lack"));
            case Velmor::Enum::STAGE_BUFF_ITEM:
            case Velmor::Enum::STAGE_GAME_ITEM:
                return Say(info.hasItem ? YUUtils::GetTextFormat("text_kobshop_result_07", itemName)
                                        : YUUtils::GetText("text_kobshop_lack"));
            default: return Say(YUUtils::GetText("text_kobshop_lack"));
        }
    }
    const char* question = info.isLimited && pack.itemtype() == Velmor::Enum::HP_TIME_PASS_ITEM ? "text_kobshop_check_2"
                                                                                                : "text_kobshop_check";
    engine::Ref<UIIntegratedStore> self(this);
    const std::string message = YUUtils::GetTextFormat(question, itemName, pack.itemqty());
    // Holds a copy of the product, because a new push clears _listProduct while the question may
    // still be open.
    auto purchase = [self, info] {
        if (self) self->RequestPurchase(info);
    };
    // A draw ticket asks on its own popup, which also shows the ticket's rates.
    // It is the store's own: a store closed while it loads opens none, as nothing is left to
    // exchange with.
    if (pack.itemtype() == Velmor::Enum::CHARACTER_GACHA_TICKET_ITEM) {
        const auto ticketId = static_cast<Velmor::Enum::CharacterGachaTicketItemSId>(pack.itemsid());
        SideScreens::Open(
            *this, E_UI_LAYER_POPUP, "UI_ReceiveGachaTicket",
            [self, ticketId, purchase, message](UIBase*) {
                if (!self) return;
                // If the ticket popup is not there after loading, the plain message box asks the
                // same question with the same action, so the ticket can still be exchanged.
                if (UIReceiveGachaTicket* ticket = UIReceiveGachaTicket::instance)
                    ticket->SetInfo(ticketId, purchase, message);
                else if (MessagePopupManager::Exists())
                    MessagePopupManager::instance()->MessageBox(message, UIAction(self.Get(), purchase), UIAction());
            },
            false);
        return;
    }
    if (MessagePopupManager::Exists())
        MessagePopupManager::instance()->MessageBox(message, UIAction(this, purchase), UIAction());
}

// Sends the exchange and keeps the packet input locked until it ends. Both the reply and the
// failure handler have to unlock it.
void UIIntegratedStore::RequestPurchase(const UIPankoroMedalShopProduct& info) {
    ExchangePankoroMedalForItemReq req;
    req.set_storeid(_storeId);
    req.set_productid(info.product.productid());
    // The common root is looked up at each call and not captured, so locking and unlocking do
    // nothing when it does not exist.
    auto packet = [](bool on) {
        if (VXCommon* root = VXCommon::Existing()) root->SetPacketInputEnable(on);
    };
    packet(false);
    engine::Ref<UIIntegratedStore> self(this);
    // The result popup states the quantity the player agreed to, while the item's name is taken
    // from the reply.
    const int shownQty = info.product.itempack().itemqty();
    // The lock belongs to the exchange, not to the store: the common root owns both ends, so
    // that a store closed before the answer (a fatal error's way back, the scene's end) does not
    // leave the input locked.
    engine::Object* owner = VXCommon::Existing();
    Velmor::NetworkManager::Instance().Request<ExchangePankoroMedalForItemRes>(
        req,
        {owner,
         [self, packet, shownQty](const ExchangePankoroMedalForItemRes& res) {
             // Unlocked first, because the reload results return early further down.
             packet(true);
             Sound::Play("sfx_048");
             // Shared by both outcomes: the store is refreshed once the player confirms the popup,
             // and not at all if it has closed by then.
             UIAction reenter(self.Get(), [self] {
                 if (self) self->RefreshIntegratedSore();
             });
             // The assortment changed under the player: the popup speaks of the reset and names no
             // item.
             if (res.result() == ExchangePankoroMedalForItemRes::RELOAD_EVENT_OPEN ||
                 res.result() == ExchangePankoroMedalForItemRes::RELOAD_EVENT_CLOSE)
                 return Say(YUUtils::GetText("text_event_itemshop_reset"), reenter);
             const auto& pack = res.product().itempack();
             const bool stageItem =
                 pack.itemtype() == Velmor::Enum::STAGE_BUFF_ITEM || pack.itemtype() == Velmor::Enum::STAGE_GAME_ITEM;
             Say(YUUtils::GetTextFormat(stageItem ? "text_kobshop_result_08" : "text_kobshop_result_09",
                                        ItemUtil::GetItemName(&pack), shownQty),
                 reenter);
         }},
        // Refused or lost: the lock the exchange took goes with it.
        {owner, [packet](Velmor::RequestEnd) { packet(true); }});
}

void UIIntegratedStore::RequestGachaPankoroMedal() {
    engine::Ref<UIIntegratedStore> self(this);
    // The box's rewards are the player's once drawn: they are shown even when the store has gone.
    Velmor::NetworkManager::Instance().Request<PlayGachaPankoroMedalRes>(
        PlayGachaPankoroMedalReq(), {VXCommon::Existing(), [self](const PlayGachaPankoroMedalRes& res) {
                                         // The refresh depends on the store still being there; the
                                         // result popup below does not.
                                         if (self) self->RefreshIntegratedSore();
                                         Screens::Request box;
                                         box.item = kLuckyBox;
                                         // The rewards are copied into a shared list of their own,
                                         // so the popup can use them after the reply is gone.
                                         box.rewards = std::make_shared<std::vector<Velmor::Struct::Reward>>(
                                             res.rewards().begin(), res.rewards().end());
                                         Screens::Open("UI_GiftBoxEventResultPopup", box);
                                     }});
}

/*
 * Sells a refill of hearts for gems, offers a time pass while a sale runs, and gives a reward for
 * a watched advert. Open asks the server first and creates or reuses the popup in the answer,
 * whose price and store id SetHeartShopInfo stores before anything is drawn. InitUI takes the
 * cached event notices into members that the later drawing and the purchases read. A clock routine
 * then ticks once a second and redraws the shop when the heart status changes. A purchase runs
 * from a click through its checks and a question popup to a request, and its success ends in a
 * delayed close.
 */
#include "game/store/shops/ui_heart_shop.h"

#include <chrono>

#include "content/Event.pb.h"
#include "content/Store.pb.h"
#include "content/System.pb.h"
#include "engine/anim/clip_player.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/values/format.h"
#include "game/app/network_control.h"
#include "game/app/vx_common.h"
#include "game/content/item_util.h"
#include "game/core/extension.h"
#include "game/core/extension_protobuf.h"
#include "game/core/sound.h"
#include "game/core/user_data_manager.h"
#include "game/net/network_manager.h"
#include "game/platform/admob_manager.h"
#include "game/platform/platform_manager.h"
#include "game/puzzle/turn/game_control.h"
#include "game/social/ui_ranking_list.h"
#include "game/ui/message_popup_manager.h"
#include "game/ui/screens.h"
#include "game/ui/side_screens.h"
#include "game/ui/ui_manager.h"
#include "game/ui/ui_templates.h"
#include "game/ui/yu_utils.h"

MABREL_COMPONENT(UIHeartShop)

void UIHeartShop::Describe(engine::Type<UIHeartShop>& type) { type.Base<UIBase>(); }

namespace {
using Velmor::Event::HpBonusEvent_NotiPush;
using Velmor::Event::HPTimePassDailySaleEvent_NotiPush;
using Velmor::Event::HPTimePassSaleEvent_NotiPush;

constexpr const char* kTemplate = "UI_HeartShop";
constexpr const char* kClock = "heart_shop_clock";
constexpr const char* kSalePeriod = "heart_shop_sale_period";
constexpr const char* kShowRemain = "heart_shop_show_remain";

// The offer button's looks: dimmed while the player cannot buy, blue otherwise.
struct ButtonLook {
    // Used for the button and, in the charge block, for the background sprite behind it as well.
    const char* sprite;
    const char* label;
    // The label's second colour, handed over together with its main colour in one tint call.
    const char* effect;
    const char* money;
};
constexpr ButtonLook kDimmed{"btn_dim_big", "#ACACACFF", "#FFFFFF00", "#FFFFFF41"};
constexpr ButtonLook kBuyable{"btn_blue_big", "#FFFFFFFF", "#258EC0FF", "#FFFFFFFF"};

// The heart block of each status: texts and the big picture.
struct HeartRow {
    const char* status;
    const char* remainDesc;
    // When false the big count is left blank, since the number of hearts does not matter while a
    // pass or an unlimited event runs.
    bool showsCount;
    // Dims the look of the charge button only. The button still takes clicks, and OnCharge answers
    // them with the reason for the refusal.
    bool dimmed;
    const char* bigHeart;
};
// The chargeable status leaves the switch and shares the final return, so a value outside the enum
// also yields a complete row.
HeartRow RowOf(UIHeartShop::E_HEART_STATUS status) {
    switch (status) {
        case UIHeartShop::E_HEART_STATUS_TIME_COUPON:
            return {"TEXT_HEARTSHOP_10", "text_heartshop_11", false, true, "icon_heartTime_big"};
        case UIHeartShop::E_HEART_STATUS_UNLIMITED_EVENT:
            return {"text_event_heart_1", "text_event_heart_2", false, true, "icon_heartTime_big"};
        case UIHeartShop::E_HEART_STATUS_HAVE_HEART:
            return {"TEXT_HEARTSHOP_5", "TEXT_HEARTSHOP_3", true, true, "icon_heart_big"};
        case UIHeartShop::E_HEART_STATUS_HEART_CHARGEABLE: break;
    }
    return {"TEXT_HEARTSHOP_2", "TEXT_HEARTSHOP_3", true, false, "icon_heart_big"};
}

// The constant exists for its initialiser, which registers the shop by name at start-up. A request
// by that name therefore goes through Open and its server request instead of creating an unfilled
// popup.
const bool kRegistered = [] {
    Screens::Register(kTemplate, [](const Screens::Request&) { UIHeartShop::Open(true); });
    return true;
}();

UIManager* Ui() { return UIManager::Exists() ? UIManager::instance() : nullptr; }

void PacketInput(bool on) {
    if (VXCommon* root = VXCommon::Existing()) root->SetPacketInputEnable(on);
}

void Say(const std::string& key, E_MSG_POPUP_STATE size) {
    if (MessagePopupManager::Exists())
        MessagePopupManager::instance()->PushMessage(YUUtils::GetText(key), {}, {}, "", "", false, size);
}

// Judged by the remaining time stored in the notice; the device's clock is not consulted.
bool Active(const Velmor::Struct::Period& period) { return period.remainmills() > 0; }

// Changes the sprite, the label and the money icon together, so that a button never mixes the two
// looks.
void SetLook(engine::Node* root, const char* button, const char* label, const char* money, const ButtonLook& look) {
    UIBase::SetButtonSprite(root, button, look.sprite);
    UIBase::SetLabelTint(root, label, look.label, look.effect);
    UIBase::SetSpriteTint(root, money, UIBase::GetColorFromString(look.money));
}
}  // namespace

UIHeartShop::E_HEART_STATUS UIHeartShop::CurrentStatus() {
    const UserDataManager* user = UserDataManager::instance();
    // Without user data the shop reports hearts in hand, a status whose row dims the charge
    // button.
    if (!user) return E_HEART_STATUS_HAVE_HEART;
    // The order of the tests is the priority. A player with a running coupon, an unlimited event
    // and 3 hearts gets the coupon status, and the count decides only when neither pass is active.
    if (user->GetUsingHeartTimeCoupon()) return E_HEART_STATUS_TIME_COUPON;
    if (user->GetUnlimitedHeartEvent()) return E_HEART_STATUS_UNLIMITED_EVENT;
    return user->GetHeartCount() > 0 ? E_HEART_STATUS_HAVE_HEART : E_HEART_STATUS_HEART_CHARGEABLE;
}

// Drops the part below a second and treats negative time as zero. 3,725,900 ms gives 3725 s and
// "01:02:05"; 125,000 ms gives "02:05"; -5 ms gives "00:00". Hours are not folded into days, so
// 90,000,000 ms reads "25:00:00".
std::string UIHeartShop::RemainTimeText(int64_t remainMillis) {
    const int64_t seconds = std::max<int64_t>(0, remainMillis / 1000);
    const int64_t hours = seconds / 3600, minutes = seconds / 60 % 60, rest = seconds % 60;
    if (hours >= 1) return engine::Format("{0:00}:{1:00}:{2:00}", hours, minutes, rest);
    return engine::Format("{0:00}:{1:00}", minutes, rest);
}

void UIHeartShop::Open(bool popupAni) {
    // The request is not tied to a screen, since the shop may not exist yet; what the answer needs
    // is looked up when it arrives.
    Velmor::NetworkManager::Instance().Request<Velmor::Store::EnterHPStoreRes>(
        Velmor::Store::EnterHPStoreReq(),
        Velmor::Response<Velmor::Store::EnterHPStoreRes>::Dispatch(
            [popupAni](const Velmor::Store::EnterHPStoreRes& res) {
                UIManager* ui = Ui();
                if (!ui) return;
                // A shop that is already open is reused and refilled with the new answer instead
                // of being stacked a second time.
                UIBase* shop = ui->GetUIBase(E_UI_LAYER_POPUP, kTemplate);
                if (!shop)
                    shop = ui->CreateUINow(E_UI_LAYER_POPUP, kTemplate, E_UI_CREATE_MODE_ADDITIVE, popupAni, false);
                if (auto* hearts = dynamic_cast<UIHeartShop*>(shop)) {
                    hearts->SetHeartShopInfo(res.hpcnt(), res.costgem(), res.storeid());
                    ui->OnPopupButtonClicked(hearts);
                }
            }));
}

void UIHeartShop::InitUI() {
    UIBase::InitUI();
    SetLabelText("Label_Title", YUUtils::GetText("TEXT_HEARTSHOP_1"));
    SetLabelText("Label_ChargeHeartDesc", YUUtils::GetText("TEXT_HEARTSHOP_4"));
    SetLabelText("Label_HeartBonusEventInfo", YUUtils::GetText("hp_bonuse"));
    // The notices stay cached until the shop is destroyed.
    pushHPTimePassSale = NetworkControl::GetCachedMessage<HPTimePassSaleEvent_NotiPush>();
    pushHPBonusEvent = NetworkControl::GetCachedMessage<HpBonusEvent_NotiPush>();
    pushHPTimePassDaily = NetworkControl::GetCachedMessage<HPTimePassDailySaleEvent_NotiPush>();
}

void UIHeartShop::OnDestroy() {
    // The routines and the input lock are given up before the base tears the shop down.
    // ReleaseInput matters when the shop goes in the middle of its delayed close, because the
    // input of the common root would otherwise stay off.
    StopCountdowns();
    ReleaseInput();
    // The shop uses up its notices: removing them here keeps the next shop from showing an offer
    // left over from this one.
    NetworkControl::RemoveCachedMessage<HPTimePassSaleEvent_NotiPush>();
    NetworkControl::RemoveCachedMessage<HpBonusEvent_NotiPush>();
    NetworkControl::RemoveCachedMessage<HPTimePassDailySaleEvent_NotiPush>();
    UIBaseOf<UIHeartShop>::OnDestroy();
}

// The heart count of the answer is ignored; the drawing reads the count from the user data, which
// is also what the clock and the purchase checks use.
void UIHeartShop::SetHeartShopInfo(int /*heartCount*/, int costGem, const std::string& storeId) {
    // Price and store id are stored first because RefreshStatus prints the price. RefreshStatus in
    // turn has to precede the clock, whose first pass compares against the status it records.
    m_nCostGem = costGem;
    strStoreID = storeId;
    RefreshStatus();
    UpdateClockStart();
    UpdateAdvertisement();
}

void UIHeartShop::UpdateClockStart() {
    // One clock per shop, whoever restarts it.
    StopRoutine(std::string(kClock));
    StartRoutine(kClock, Clock());
}

// A missing notice and one whose time has run out count the same: no sale.
bool UIHeartShop::SaleActive() const { return pushHPTimePassSale && Active(pushHPTimePassSale->period()); }
bool UIHeartShop::DailyActive() const { return pushHPTimePassDaily && Active(pushHPTimePassDaily->period()); }

// Redraws everything that depends on the heart status or the notices. It runs for each server
// answer and from the clock when the status changes, so it must not restart the clock itself.
void UIHeartShop::RefreshStatus() {
    DrawTimePassOffer();
    engine::Node* root = GetNode();
    const bool bonus = pushHPBonusEvent && Active(pushHPBonusEvent->period());
    SetActive("HeartBonusEvent", bonus);
    if (bonus) {
        using namespace std::chrono;
        const DateTime end = Extension::ToEpochDateTime(pushHPBonusEvent->period().endepochmills());
        // Splits the end into a calendar day and the time within it. An end on 12 May at 18:30
        // floors to 12 May and leaves 18 h 30 min, so the text receives 5, 12, 18 and 30.
        const auto day = floor<days>(end);
        const year_month_day date{day};
        const hh_mm_ss clock{end - day};
        SetLabelText(
            root, "Label_HeartBonusPeriod",
            YUUtils::GetTextFormat("gacha_5add1_data", static_cast<unsigned>(date.month()),
                                   static_cast<unsigned>(date.day()), clock.hours().count(), clock.minutes().count()));
    }
    SetActive("HeartCharge", true);
    // Recording the status is what keeps the clock from redrawing on every tick; it calls back
    // only when a fresh CurrentStatus differs from this value.
    m_eCurHeartStatus = CurrentStatus();
    DrawHeartBlock(m_eCurHeartStatus);
    SetLabelText(root, "Label_ChargeValue", std::to_string(m_nCostGem));
    // The tables are laid out after their labels and sprites have been set, so that the layout
    // works on the final contents.
    RefreshCustomTable(root, "RemainTime");
    RefreshCustomTable(root, "ChargeGroup");
    // A redraw within the delay starts the wait anew instead of leaving two reveals pending.
    StopRoutine(std::string(kShowRemain));
    StartRoutine(kShowRemain, ShowRemainTime());
}

// Draws at most one offer. The limited sale wins over the pass of the day when both are active,
// and OnBuyLimited picks in the same order, so that the button sells what is shown.
void UIHeartShop::DrawTimePassOffer() {
    engine::Node* root = GetNode();
    // Stopped on every path, including the one without an offer, so that an old countdown cannot
    // write over the label drawn below.
    StopRoutine(std::string(kSalePeriod));
    const bool sale = SaleActive(), daily = !sale && DailyActive();
    engine::Node* charge = GetControl("HeartCharge");
    if (!sale && !daily) {
        SetActive("LimitedBuyHPTimePass", false);
        SetActive("CurHeartInfo", true);
        // Without an offer the charge block returns to its base position; an offer shifts it by
        // 116 to make room for its own block.
        if (charge) charge->SetLocalPosition({0, 0, 0});
        return;
    }
    SetActive("LimitedBuyHPTimePass", true);
    SetActive("CurHeartInfo", false);
    // Past the return above, exactly one of the two flags is set, so the notice chosen here is
    // present. The same holds for the type and the id below.
    const int costGem = sale ? pushHPTimePassSale->costgem() : pushHPTimePassDaily->costgem();
    const auto itemType = sale ? pushHPTimePassSale->itemtype() : pushHPTimePassDaily->itemtype();
    const int sid = sale ? pushHPTimePassSale->hptimepasssid() : pushHPTimePassDaily->hptimepasssid();
    SetLabelText(root, "Label_LimitedTicketDesc",
                 YUUtils::GetText(sale ? "text_item_heartticket_purchase_4" : "text_package_todayheart_3"));
    // The limited sale wears its tag (the tag labels itself); the pass of the day does not.
    SetActive("Sprite_LimitedTag", sale);
    engine::Node* button = GetControl("Button_BuyLimited");
    SetLabelText(button, "Label_CurPrice", std::to_string(costGem));
    std::string ticket = ItemUtil::GetSpriteName(itemType, sid);
    // The ticket picture is the large variant of the item's sprite. The 6 is the length of
    // "_small": a name such as "pass_small" becomes "pass_big", and a name without that part is
    // used as it is.
    if (auto at = ticket.find("_small"); at != std::string::npos) ticket.replace(at, 6, "_big");
    SetSprite(root, "Sprite_HPTimePassTicket", ticket);
    if (charge) charge->SetLocalPosition({0, 116, 0});
    RefreshCustomTable(root, "LimitedBuyGroup");
    if (sale) {
        engine::Ref<UIHeartShop> self(this);
        StartRoutine(kSalePeriod,
                     ExtensionProtoBuf::UpdateTime(
                         static_cast<double>(pushHPTimePassSale->period().remainmills()), 1.0f,
                         [self](TimeSpan left) {
                             if (!self) return;
                             // The minutes are split by integer division. With 1565 minutes left,
                             // 1565 / 1440 is 1 day, 1565 / 60 % 24 is 2 hours and 1565 % 60 is 5
                             // minutes.
                             const int64_t minutes = std::chrono::duration_cast<std::chrono::minutes>(left).count();
                             self->SetLabelText("Label_LimitedTicketPeriod",
                                                YUUtils::GetTextFormat("text_event_date_4", minutes / (24 * 60),
                                                                       minutes / 60 % 24, minutes % 60));
                         },
                         [self] {
                             // The end of the countdown replaces just the period's text; the rest
                             // of the offer stays as it was drawn.
                             if (self)
                                 self->SetLabelText("Label_LimitedTicketPeriod",
                                                    YUUtils::GetText("1.1.0_event_common_15"));
                         }));
    } else {
        SetLabelText(root, "Label_LimitedTicketPeriod", YUUtils::GetText("text_package_todayheart_2"));
    }
    // Asked afresh because RefreshStatus draws the offer before it updates m_eCurHeartStatus,
    // which may still hold the previous status here.
    const E_HEART_STATUS status = CurrentStatus();
    // Only a running pass dims the offer. Hearts in hand do not, since unlike the single charge a
    // time pass can be bought with hearts left.
    const bool blocked = status == E_HEART_STATUS_TIME_COUPON || status == E_HEART_STATUS_UNLIMITED_EVENT;
    SetLook(root, "Button_BuyLimited", "Label_CurPrice", "Sprite_LimitedMoney", blocked ? kDimmed : kBuyable);
}

void UIHeartShop::DrawHeartBlock(E_HEART_STATUS status) {
    engine::Node* root = GetNode();
    const HeartRow row = RowOf(status);
    SetLabelText(root, "Label_HeartStatus", YUUtils::GetText(row.status));
    const UserDataManager* user = UserDataManager::instance();
    // The count is left empty for a status that hides it, and also when there is no user data to
    // read.
    SetLabelText(root, "Label_BigHeartCount", row.showsCount && user ? std::to_string(user->GetHeartCount()) : "");
    SetLabelText(root, "Label_RemainTimeDesc", YUUtils::GetText(row.remainDesc));
    const ButtonLook& look = row.dimmed ? kDimmed : kBuyable;
    SetLook(root, "Button_Charge", "Label_ChargeValue", "Sprite_ChargeMoney", look);
    SetSprite(root, "Sprite_ChargeBG", look.sprite);
    SetSprite(root, "Sprite_BigHeart", row.bigHeart);
}

// Only reveals the remaining-time controls after the delay; the time itself is written by Clock,
// which does not wait before its first text.
engine::Routine UIHeartShop::ShowRemainTime() {
    co_await engine::Seconds(kShowRemainDelay);
    SetActive("Label_RemainTimeDesc", true);
    SetActive("Sprite_Clock", true);
    SetActive("Label_RemainTime", true);
}

engine::Routine UIHeartShop::Clock() {
    for (;;) {
        // Catches changes that no click of this shop caused, such as a coupon running out or the
        // last heart being spent. RefreshStatus restarts the sale countdown and the reveal but not
        // this routine, so calling it from here does not stop the clock.
        if (CurrentStatus() != m_eCurHeartStatus) RefreshStatus();
        const UserDataManager* user = UserDataManager::instance();
        const bool pass = user && (user->GetUsingHeartTimeCoupon() || user->GetUnlimitedHeartEvent());
        std::string text = "--:--";
        // A running pass shows its time even with full hearts. Without a pass, a full stock has
        // nothing to wait for and keeps the dashes, as does missing user data.
        if (user && (pass || user->GetHeartCount() < UserDataManager::MAX_HEART_COUNT))
            text = RemainTimeText(user->GetHeartChargeTime().count());
        SetLabelText("Label_RemainTime", text);
        // The wait comes last, so the first pass writes the label as soon as the clock starts.
        co_await engine::Seconds(1);
    }
}

// Shows the advert block only if an offer is waiting in the cache, and takes it out. A further
// call needs a new offer there to show the block, which is why the reward's answer stores the next
// one before calling this.
void UIHeartShop::UpdateAdvertisement() {
    auto offer = NetworkControl::GetCachedMessage<Velmor::System::AdHPStoreNotiPush>();
    SetActive("Advertisement", offer != nullptr);
    if (!offer) return;
    // The id outlives the cached message, so that a later click still knows which offer it is for.
    adID = offer->adid();
    SetLabelText(GetControl("Advertisement"), "Label_AdButton", YUUtils::GetText("text_ad_common_1"));
    NetworkControl::RemoveCachedMessage<Velmor::System::AdHPStoreNotiPush>();  // the shop takes the offer
}

void UIHeartShop::OnClicked(engine::Node* obj, int SlotNum) {
    UIBase::OnClicked(obj, SlotNum);
    const std::string& name = obj->Name();
    if (name == "Button_Close") {
        // A shop without its closing clip closes at once, with the sound the clip would play.
        if (!GetNode()->GetComponent<engine::ClipPlayer>()) Sound::Play("sfx_002");
        return OnCloseUI();
    }
    if (name == "Button_Charge") return OnCharge();
    if (name == "Button_BuyLimited") return OnBuyLimited();
    if (name == "Button_Ad") return OnClickedAdvertisement();
    if (name == "Button_Post") return OpenSideScreen("UI_Post");
    // These three lead to friend features and need a linked account, so they share the guest check
    // below; the post box above does not.
    const bool guest = name == "Button_HeartReq" || name == "Button_FriendsInvite" || name == "Button_FriendsRanking";
    if (!guest) return;
    // During a puzzle the ranking is refused with a warning. This is tested before the guest
    // check, so a guest in a puzzle gets the warning and no offer to link an account.
    if (name == "Button_FriendsRanking" && game::puzzle::GameControl::instance) {
        if (UIManager* ui = Ui())
            StartRoutine(ui->PushPopupMessage(YUUtils::GetText("TEXT_INGAME_WARNING_1"), {}, {}, "", "", false,
                                              E_MSG_POPUP_STATE_OKCANCEL));
        return;
    }
    if (PlatformManager::instance().IsGuestLogin(true)) return;  // offers account linking itself
    if (name == "Button_HeartReq") return OpenSideScreen("UI_RequestHeart");
    if (name == "Button_FriendsInvite") return OpenSideScreen("UI_FriendsInvite");
    // The tab is a static of the ranking screen and is set before the opening, so that it is in
    // place when the screen is built.
    UIRankingList::m_eFriendsListTab = E_FRIENDSLIST_TAB_STAGE;
    OpenSideScreen("UI_RankingList");
}

void UIHeartShop::OpenSideScreen(const std::string& name) {
    UIManager* ui = Ui();
    if (!ui) return;
    // An open side screen is handed to the manager as a clicked popup instead of being loaded a
    // second time.
    if (UIBase* open = ui->GetUIBase(E_UI_LAYER_POPUP, name)) return ui->OnPopupButtonClicked(open);
    if (ui->IsUIReserved(E_UI_LAYER_POPUP, name)) return;  // on its way already
    // A name without a template is logged and dropped, so its button does nothing visible.
    if (!UITemplates::Lookup(name)) {
        engine::Log::Info("heart shop: no screen \"{}\" in this build", name);
        return;
    }
    // The shop's own load: a shop closed meanwhile opens nothing over what shows then. The side
    // screen is drawn with the shop it was opened from.
    engine::Ref<UIHeartShop> self(this);
    SideScreens::Open(*this, E_UI_LAYER_POPUP, name, [self](UIBase* opened) {
        UIManager* ui = Ui();
        if (!ui || !self) return;
        if (opened) opened->GetNode()->SetLayerRecursive(self->GetNode()->Layer());
        ui->RefreshDimming();
    });
}

// Shared gate of both purchases: buying is pointless while a coupon or an unlimited event already
// covers the hearts. It tells the player which of the two applies, in the priority of
// CurrentStatus. Missing user data also refuses, but without a message.
bool UIHeartShop::RefusedByPass() {
    const UserDataManager* user = UserDataManager::instance();
    if (!user) return true;
    if (user->GetUsingHeartTimeCoupon()) {
        Say("TEXT_POST_POP_3", E_MSG_POPUP_STATE_OKCANCEL);
        return true;
    }
    if (user->GetUnlimitedHeartEvent()) {
        Say("text_event_heart_3", E_MSG_POPUP_STATE_OKCANCEL);
        return true;
    }
    return false;
}

// Checks run from the cheapest answer to the purchase itself: no open question, no running pass,
// no hearts left, enough gems. Only then is the player asked.
void UIHeartShop::OnCharge() {
    // A question under way takes no second one.
    if (!GetClickable() || RefusedByPass()) return;
    UIManager* ui = Ui();
    const UserDataManager* user = UserDataManager::instance();
    if (!ui || !user) return;
    if (user->GetHeartCount() > 0) {
        // Hearts are sold only once none is left.
        if (MessagePopupManager::Exists())
            MessagePopupManager::instance()->MessageBox(YUUtils::GetText("TEXT_HEARTSHOP_5"));
        return;
    }
    // The price is the one from the last server answer. With 50 gems and a price of 60 the player
    // is offered the gem shop; with exactly 60 the purchase goes on.
    if (user->GetGemCount() < m_nCostGem) {
        StartRoutine(
            ui->PushPopupMessage(YUUtils::GetText("TEXT_HEARTSHOP_9"), {this, &UIHeartShop::OnPopupJewelShop}));
        return;
    }
    // Off while the question is open. Both of its actions, OnConfirmBuy and the cancel below, have
    // to turn the flag on again, or the two purchase buttons would stay dead.
    SetClickable(false);
    engine::Ref<UIHeartShop> self(this);
    StartRoutine(ui->PushPopupMessage(YUUtils::GetText("TEXT_HEARTSHOP_8"), {this, &UIHeartShop::OnConfirmBuy},
                                      UIAction(this, [self] {
                                          if (self) self->SetClickable(true);
                                          PacketInput(true);
                                      })));
}

void UIHeartShop::OnConfirmBuy() {
    // Confirming does not run the cancel action, so the flag is restored here too.
    SetClickable(true);
    Velmor::Store::BuyHPReq req;
    // The purchase names the store entry from the last entry answer, the same one that supplied
    // the price shown.
    req.set_storeid(strStoreID);
    engine::Ref<UIHeartShop> self(this);
    Velmor::NetworkManager::Instance().Request<Velmor::Store::BuyHPRes>(
        req, {this, [self](const Velmor::Store::BuyHPRes& res) {
                  if (!self) return;
                  UIManager* ui = Ui();
                  if (!ui) return;
                  // An event opened or closed since the shop was entered, so the price and store
                  // id held here are out of date. The OK of the notice enters the store again
                  // instead of reporting a purchase.
                  if (res.result() == Velmor::Store::BuyHPRes::RELOAD_EVENT_OPEN ||
                      res.result() == Velmor::Store::BuyHPRes::RELOAD_EVENT_CLOSE) {
                      self->StartRoutine(ui->PushPopupMessage(YUUtils::GetText("text_event_itemshop_reset"),
                                                              {self.Get(), &UIHeartShop::RequestEnterHP}));
                      return;
                  }
                  PacketInput(true);
                  // Given as both actions of the popup, so that the shop closes whichever way the
                  // player dismisses the message.
                  UIAction close(self.Get(), &UIHeartShop::SmoothClose);
                  self->StartRoutine(ui->PushPopupMessage(YUUtils::GetText("TEXT_POST_TIMER_4"), close, close, "", "",
                                                          false, E_MSG_POPUP_STATE_OKCANCEL));
              }});
}

// Enters the store again for an open shop. Unlike Open it creates no popup, and it drops the sale
// and bonus notices, both cached and held, before asking.
void UIHeartShop::RequestEnterHP() {
    NetworkControl::RemoveCachedMessage<HPTimePassSaleEvent_NotiPush>();
    NetworkControl::RemoveCachedMessage<HpBonusEvent_NotiPush>();
    pushHPTimePassSale.reset();
    pushHPBonusEvent.reset();
    engine::Ref<UIHeartShop> self(this);
    Velmor::NetworkManager::Instance().Request<Velmor::Store::EnterHPStoreRes>(
        Velmor::Store::EnterHPStoreReq(), {this, [self](const Velmor::Store::EnterHPStoreRes& res) {
                                               // The count is passed as 0 because SetHeartShopInfo
                                               // ignores it; the new price and store id are what
                                               // the call is for.
                                               if (self) self->SetHeartShopInfo(0, res.costgem(), res.storeid());
                                           }});
}

// Same gate and gem check as OnCharge, but without the test for remaining hearts.
void UIHeartShop::OnBuyLimited() {
    if (!GetClickable() || RefusedByPass()) return;
    UIManager* ui = Ui();
    const UserDataManager* user = UserDataManager::instance();
    if (!ui || !user) return;
    // Decided again at the click, since the offer drawn earlier may have ended; then the click
    // does nothing.
    const bool sale = SaleActive(), daily = !sale && DailyActive();
    if (!sale && !daily) return;
    const int costGem = sale ? pushHPTimePassSale->costgem() : pushHPTimePassDaily->costgem();
    if (user->GetGemCount() < costGem) {
        StartRoutine(
            ui->PushPopupMessage(YUUtils::GetText("TEXT_HEARTSHOP_9"), {this, &UIHeartShop::OnPopupJewelShop}));
        return;
    }
    const std::string question =
        sale ? YUUtils::GetTextFormat(
                   "text_item_heartticket_purchase_1",
                   ItemUtil::GetItemName(pushHPTimePassSale->itemtype(), pushHPTimePassSale->hptimepasssid()))
             : YUUtils::GetText("text_package_todayheart_popup");
    SetClickable(false);
    engine::Ref<UIHeartShop> self(this);
    // The action is chosen together with the question, so that the confirmation sends the request
    // for the offer the player was asked about, whatever the notices say by then.
    UIAction confirm = sale ? UIAction(this, &UIHeartShop::OnConfirmBuyHPTimePassSale)
                            : UIAction(this, &UIHeartShop::OnConfirmBuyHPTimePassDaily);
    StartRoutine(ui->PushPopupMessage(question, confirm, UIAction(this, [self] {
                                          if (self) self->SetClickable(true);
                                          PacketInput(true);
                                      })));
}

void UIHeartShop::OnConfirmBuyHPTimePassSale() {
    SetClickable(true);
    // The notice can be gone by the time the player confirms, since RequestEnterHP empties it, and
    // the name below is read from it.
    if (!pushHPTimePassSale) return;
    // The name is worked out before the request and copied into the callback, so the success
    // message does not depend on the notice still being held.
    const std::string itemName =
        ItemUtil::GetItemName(pushHPTimePassSale->itemtype(), pushHPTimePassSale->hptimepasssid());
    engine::Ref<UIHeartShop> self(this);
    Velmor::NetworkManager::Instance().Request<Velmor::Event::HPTimePassSaleEvent_BuyRes>(
        Velmor::Event::HPTimePassSaleEvent_BuyReq(),
        {this, [self, itemName](const Velmor::Event::HPTimePassSaleEvent_BuyRes&) {
             // Packet input comes back before the early return, so that it is restored even when
             // the message cannot be shown.
             PacketInput(true);
             UIManager* ui = Ui();
             if (!self || !ui) return;
             UIAction close(self.Get(), &UIHeartShop::SmoothClose);
             self->StartRoutine(
                 ui->PushPopupMessage(YUUtils::GetTextFormat("text_item_heartticket_purchased", itemName), close, close,
                                      "", "", false, E_MSG_POPUP_STATE_OKCANCEL));
         }});
}

// Unlike the limited sale it reads nothing from the notice and shows no success message; the
// answer closes the shop directly.
void UIHeartShop::OnConfirmBuyHPTimePassDaily() {
    SetClickable(true);
    engine::Ref<UIHeartShop> self(this);
    Velmor::NetworkManager::Instance().Request<Velmor::Event::HPTimePassDailySaleEvent_BuyRes>(
        Velmor::Event::HPTimePassDailySaleEvent_BuyReq(),
        {this, [self](const Velmor::Event::HPTimePassDailySaleEvent_BuyRes&) {
             PacketInput(true);
             if (self) self->SmoothClose();
         }});
}

void UIHeartShop::OnClickedAdvertisement() {
    engine::Log::Info("OnClickedAdvertisement");
    engine::Ref<UIHeartShop> self(this);
    // A watched advert earns its heart whatever became of the shop meanwhile: the claim is sent
    // with the offer's id as it was when the advert began.
    AdmobManager::instance()->Show(AdmobType::HeartShop, [self, ad = adID] {
        Velmor::System::AdHPStoreRewardReq req;
        req.set_adid(ad);
        // The next offer is kept even when the shop has closed before the answer, so that it
        // shows at the shop's next opening.
        Velmor::NetworkManager::Instance().Request<Velmor::System::AdHPStoreRewardRes>(
            req, engine::Callback<const Velmor::System::AdHPStoreRewardRes&>(
                     [self](const Velmor::System::AdHPStoreRewardRes& res) {
                         // An empty id means that no further advert follows. Nothing is cached
                         // then, and UpdateAdvertisement hides the block.
                         if (!res.nextadid().empty()) {
                             Velmor::System::AdHPStoreNotiPush next;
                             next.set_adid(res.nextadid());
                             PushCache::Set(next);
                         }
                         // Runs after the next offer has been cached, because that is where it
                         // looks for one.
                         if (self) self->UpdateAdvertisement();
                         Say("text_ad_common_popup_1", E_MSG_POPUP_STATE_SMALL);
                     }));
    });
}

void UIHeartShop::OnPopupJewelShop() {
    if (UIManager* ui = Ui()) ui->OnPopupJewelShop();
}

// A plain method around the routine, so that popup actions can be bound to it.
void UIHeartShop::SmoothClose() { StartRoutine(SmoothCloseRoutine()); }

engine::Routine UIHeartShop::SmoothCloseRoutine() {
    if (VXCommon* root = VXCommon::Existing()) {
        // The common root's input is off during the wait, so that nothing can be clicked between
        // the purchase and the close.
        root->SetInputEnable(false);
        // Set only when a root was there to lock, so that ReleaseInput undoes exactly what was
        // done.
        _holdsInputLock = true;
    }
    co_await engine::Seconds(kSmoothCloseSeconds);
    // Released before the close, while the shop is certain to be there to do it.
    ReleaseInput();
    // Goes through the static instance, so that a shop that is no longer the current one closes
    // nothing.
    if (instance) instance->OnCloseUI();
}

// Called from the end of the delayed close and from OnDestroy. The flag makes the second call do
// nothing, so input that someone else has turned off since is not turned on by it.
void UIHeartShop::ReleaseInput() {
    if (!_holdsInputLock) return;
    _holdsInputLock = false;
    if (VXCommon* root = VXCommon::Existing()) root->SetInputEnable(true);
}

void UIHeartShop::StopCountdowns() {
    StopRoutine(std::string(kClock));
    StopRoutine(std::string(kSalePeriod));
}

void UIHeartShop::OnCloseUI() {
    // The countdowns end when the close begins, not only in OnDestroy, so that they do not go on
    // redrawing a shop that is on its way out.
    StopCountdowns();
    UIBase::OnCloseUI();
}

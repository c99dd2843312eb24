/*
 * Shows the player's hearts, gems, medals and bells on one bar, with event marks, shop buttons and
 * a refill countdown. Counter texts are read from UserDataManager, so a change in player data
 * reaches the screen only when one of the Update methods runs, mostly by way of RefreshUI. The
 * kItems table ties a price type, a button name, a count label and a node together, and taps,
 * touch locks, flight targets and arrival pulses go through it. InitUI subscribes and fills the
 * bar, then Start places it and reports where flying currencies land. Opening a shop locks its
 * button until the answer comes back.
 */
#include "game/lobby/ui_main_status.h"

#include <algorithm>
#include <cmath>

#include "content/Event.pb.h"
#include "content/Item.pb.h"
#include "content/Store.pb.h"
#include "engine/anim/clip_player.h"
#include "engine/anim/tween_component.h"
#include "engine/core/log.h"
#include "engine/core/reflect.h"
#include "engine/core/time.h"
#include "engine/ui/button.h"
#include "engine/ui/layout.h"
#include "engine/ui/ui_root.h"
#include "engine/ui/widget.h"
#include "engine/values/format.h"
#include "game/app/network_control.h"
#include "game/app/vx_common.h"
#include "game/characters/gacha/ui_gacha.h"
#include "game/core/date_time.h"
#include "game/core/player_changes.h"
#include "game/core/sound.h"
#include "game/core/tutorial_hooks.h"
#include "game/core/user_data_manager.h"
#include "game/core/user_types.h"
#include "game/lobby/lobby_clips.h"
#include "game/lobby/ui_main_menu.h"
#include "game/net/network_manager.h"
#include "game/puzzle/turn/game_control.h"
#include "game/screens/stage/stage_types.h"
#include "game/screens/stage/ui_game_start.h"
#include "game/screens/stage/ui_game_start_component.h"
#include "game/social/post/ui_post.h"
#include "game/store/integrated/ui_integrated_store.h"
#include "game/store/shops/ui_heart_shop.h"
#include "game/ui/ui_hooks.h"
#include "game/ui/ui_manager.h"
#include "game/ui/ui_templates.h"
#include "game/ui/yu_utils.h"
#include "game/world/world_control.h"

namespace {
using Velmor::Enum::EventType;
// Where the gift-box rows start in the puzzle, from the widget's place under the top-right corner.
constexpr engine::Vec3 kPuzzleGiftBoxColumn{130, -80, 0};
// The hearts the regular refill holds: the player state's own bound.
constexpr int kMaxHeart = UserDataManager::MAX_HEART_COUNT;
constexpr float kTickSeconds = 1;
// Input is locked this long after a tap on the bar, including taps that OnClicked then ignores.
constexpr float kTapLockSeconds = 0.3f;
constexpr float kCloseMenuDelay = 1;
// Length of one direction of the pulse: growing to 1.4 and shrinking back take 0.15 s each, 0.3 s
// together.
constexpr float kPulseSeconds = 0.15f;
constexpr float kPulseScale = 1.4f;
// The silver bells' explanation keeps this far from the screen's sides.
constexpr float kInfoMargin = 8;
constexpr const char* kGiftBoxWidget = "UI_MainStatus_GiftBoxEvent";
// Both are local positions under different anchors: the puzzle one hangs from Anchor_TopRight, so
// its x is negative, and the town one from Anchor_TopLeft, so its x is positive.
const engine::Vec3 kGiftBoxInPuzzle(-206, -61, 0), kGiftBoxInTown(720, -61, 0);

void PlaySound(const char* name) { Sound::Play(name); }
}  // namespace

// The items in the order of the flight targets.
const std::array<UIMainStatus::Item, 7> UIMainStatus::kItems = {{
    {"Heart", E_PRICE_TYPE_HEART, "Label_Heart", &UIMainStatus::_objHeart},
    {"Gem", E_PRICE_TYPE_GEM, "Label_Gem", &UIMainStatus::_objGem},
    {"Coin", E_PRICE_TYPE_PANKOROMEDAL, "Label_Medal", &UIMainStatus::_objCoin},
    {"Bell", E_PRICE_TYPE_MATERIAL, "Label_Bell", &UIMainStatus::_objBell},
    {"DecoBell", E_PRICE_TYPE_DECO_MARBLE, "Label_DecoBell", &UIMainStatus::_objDecoBell},
    {"Pankoro", E_PRICE_TYPE_PANKOROBLOCK, "Label_Pankoro", &UIMainStatus::_objPankoro},
    {"SilverBell", E_PRICE_TYPE_SILVER_MARBLE, "Label_SilverBell", &UIMainStatus::_objSilverBell},
}};

// kItems reaches the seven _obj members through member pointers. If one has no node, ItemOf gives
// null for it and its marks, taps and pulses are skipped.
void UIMainStatus::Describe(engine::Type<UIMainStatus>& type) {
    type.Base<UIBase>()
        .Field("_pricePosition", &UIMainStatus::_pricePosition)
        .Field("_objHeart", &UIMainStatus::_objHeart)
        .Field("_objGem", &UIMainStatus::_objGem)
        .Field("_objCoin", &UIMainStatus::_objCoin)
        .Field("_objBell", &UIMainStatus::_objBell)
        .Field("_objDecoBell", &UIMainStatus::_objDecoBell)
        .Field("_objSilverBell", &UIMainStatus::_objSilverBell)
        .Field("_objPankoro", &UIMainStatus::_objPankoro);
}

namespace {
// The room-decoration stage's start popup counts silver bells on the bar.
const bool kBarLinked = [] {
    // These hooks are set while the program's statics are built, long before a bar need exist, so
    // each tests the instance when it is called.
    UIGameStartRoomDeco::showSilverBells = [] {
        if (UIMainStatus::instance) UIMainStatus::instance->set_bellType(E_MAIN_BELL_TYPE::SILVER);
    };
    // The mailbox counts decoration bells, and a ticket draw from it leaves the music alone.
    UIPost::onMailboxOpen = [](bool open) {
        // Set ahead of the instance test, so the music flag follows the mailbox even when no bar
        // is up.
        UIGacha::isLobbyBGM = open;
        if (UIMainStatus::instance)
            UIMainStatus::instance->set_bellType(open ? E_MAIN_BELL_TYPE::DECO : E_MAIN_BELL_TYPE::NORMAL);
    };
    // The value has no use of its own; initialising the constant is what makes the lambda run
    // once.
    return true;
}();
}  // namespace

// ---- life cycle ------------------------------------------------------------------------------

void UIMainStatus::InitUI() {
    UIBase::InitUI();
    // The screen manager's lobby states and arriving currencies reach the bar while it lives.
    UIManager::s_onCommonUIState.Add(
        engine::Callback<int>(this, [this](int state) { SetState(static_cast<E_COMMONUI_STATE>(state)); }));
    UIManager::s_onMoneyArrived.Add(engine::Callback<int>(this, [this](int type) { ShowAddMoney(type); }));
    // Released display counts (the result screens' flight) refresh the bar at once.
    PlayerChanges::Get().statusChanged.Add({this, [this] { RefreshUI(); }});
    // A dropped offer announcement (the starter gems bought) takes its mark away, over the town
    // or over a puzzle's start popup alike.
    PlayerChanges::Get().offerMarksChanged.Add({this, [this] { UpdateEventIcons(); }});
    RefreshUI();
    // Has to come before the tweens are collected below: it creates the gift-box widget, whose
    // slide tweens would otherwise be left out of the list and stay put when the bar leaves.
    UpdateEvent();
    // The bar's own slide, and the gift-box corners that leave and come back with it.
    _anchorTweens.clear();
    for (auto* tween : GetNode()->GetComponentsInChildren<engine::TweenAnchorOffset>(true))
        _anchorTweens.emplace_back(tween);
    // The first tween found counts as the bar's own; the member stays empty when there is none.
    _tweenAnchorOffset = _anchorTweens.empty() ? engine::Ref<engine::TweenAnchorOffset>() : _anchorTweens.front();
    for (const auto& tween : _anchorTweens) tween->Sample(1);  // created in place
    LobbyClips::Bind(GetNode());
    // The silver bells' explanation starts closed.
    if (engine::Node* popup = GetControl("Popup_Info"))
        if (auto* clips = popup->GetComponent<engine::ClipPlayer>())
            clips->Sample("UIRazorivInfoPopupClose", clips->Length("UIRazorivInfoPopupClose"));
    SetLabelText("LabeL_Info", YUUtils::GetText("text_kobroom_main_3"));
    // Leaves exactly one of the three bell counters showing, whatever the template had switched
    // on.
    set_bellType(E_MAIN_BELL_TYPE::NORMAL);
}

void UIMainStatus::Start() {
    UIBase::Start();
    // The currency flight lands on the items (the manager keeps the first place of a type):
    // the bar is placed and its rows laid out first, or every counter would stand where the
    // bar's rows begin.
    for (auto* anchor : GetNode()->GetComponentsInChildren<engine::UIAnchor>()) anchor->Apply();
    // The order matters: anchors place the containers, layouts then spread the items inside them,
    // and only after both are the positions below worth reading.
    for (auto* layout : GetNode()->GetComponentsInChildren<engine::UILayoutBase>()) layout->Reposition();
    // _pricePosition is matched to kItems by index, so entry 0 is the heart's place and entry 2
    // the coin's. A shorter list or an empty entry just leaves that currency without a target from
    // this bar.
    if (auto* ui = UIManager::instance())
        for (size_t i = 0; i < kItems.size() && i < _pricePosition.size(); ++i)
            if (_pricePosition[i])
                ui->SetPricePos(static_cast<E_PRICE_TYPE>(kItems[i].priceType), _pricePosition[i]->Position());
    // The callback is kept so that OnDestroy can hand the same object back when it removes the
    // observer.
    _observers = {engine::Callback<>(this, &UIMainStatus::UpdateEventIcons)};
    NetworkControl::AddMessageObserver("Velmor.Event.EventIconRefreshPush", _observers[0]);
}

void UIMainStatus::OnDestroy() {
    // Unregistered before the base class tears the bar down, so a later push cannot reach it
    // through this observer.
    for (const auto& observer : _observers)
        NetworkControl::RemoveMessageObserver("Velmor.Event.EventIconRefreshPush", observer);
    _observers.clear();
    UIBaseOf<UIMainStatus>::OnDestroy();
}

// ---- the items -------------------------------------------------------------------------------

void UIMainStatus::RefreshUI() {
    // UpdateHeart also refreshes the event marks and an open heart shop, so a full refresh reaches
    // that shop as well.
    UpdateHeart();
    UpdatePankoroMedal();
    UpdateGem();
    UpdateBell();
    UpdateDecoBell();
    UpdateSilverBell();
    UpdateEventIcons();
}

// Drops fractions and shows hours only from 3600 seconds up: 3725.9 becomes 01:02:05, while 3599
// stays 59:59 and 90 gives 01:30.
std::string UIMainStatus::FormatHeartTime(double seconds) {
    const auto total = static_cast<int64_t>(seconds);
    if (total >= 3600) return engine::Format("{0:00}:{1:00}:{2:00}", total / 3600, total / 60 % 60, total % 60);
    return engine::Format("{0:00}:{1:00}", total / 60, total % 60);
}

void UIMainStatus::UpdateHeart() {
    auto* user = UserDataManager::instance();
    if (!user) return;
    const double remain = TotalSeconds(user->GetHeartChargeTime());
    // With a time coupon or the unlimited event hearts are not counted, so the number is hidden
    // and only the time left is shown. With no time left the label keeps its last text.
    if (user->GetUsingHeartTimeCoupon() || user->GetUnlimitedHeartEvent()) {
        SetSprite(GetNode(), "Item", "icon_heartTime_small");
        SetActive("Label_Heart", false);
        if (remain > 0) SetLabelText("Label_HeartTime", FormatHeartTime(remain));
    } else {
        SetSprite(GetNode(), "Item", "icon_heart_small");
        // Undoes the hiding done by the branch above, for when a coupon or event has run out.
        SetActive("Label_Heart", true);
        SetLabelText("Label_Heart", std::to_string(user->GetHeartCount()));
        if (user->GetHeartCount() == kMaxHeart)
            SetLabelText("Label_HeartTime", "MAX");
        else if (remain > 0)
            SetLabelText("Label_HeartTime", engine::Format("{0:00}:{1:00}", static_cast<int64_t>(remain) / 60,
                                                           static_cast<int64_t>(remain) % 60));
    }
    // The heart's mark depends on the same unlimited event, so it is brought up to date along with
    // the count.
    UpdateEventIcons();
    // The open heart shop redraws with the hearts and their mark.
    if (UIHeartShop::instance) UIHeartShop::instance->RefreshStatus();
}

// The counters use the display counts, which can be held back while currencies are still flying;
// statusChanged brings the bar here again on release. The n0 pattern groups thousands, so 12345
// reads 12,345.
void UIMainStatus::UpdateGem() {
    if (auto* user = UserDataManager::instance())
        SetLabelText("Label_Gem", engine::Format("{0:n0}", user->GetGemDisplayCount()));
}
void UIMainStatus::UpdatePankoroMedal() {
    if (auto* user = UserDataManager::instance())
        SetLabelText("Label_Medal", engine::Format("{0:n0}", user->GetPankoroMedalDisplayCount()));
}
void UIMainStatus::UpdateBell() {
    if (auto* user = UserDataManager::instance())
        SetLabelText("Label_Bell", engine::Format("{0:n0}", user->GetBellDisplayCount()));
}
void UIMainStatus::UpdateDecoBell() {
    if (auto* user = UserDataManager::instance())
        SetLabelText("Label_DecoBell", engine::Format("{0:n0}", user->GetDecoBellDisplayCount()));
}
void UIMainStatus::UpdateSilverBell() {
    if (auto* user = UserDataManager::instance())
        SetLabelText("Label_SilverBell", engine::Format("{0:n0}", user->GetSilverBellDisplayCount()));
}

// Sets the marks afresh from the current event data. The heart tag has one owner at a time: the
// unlimited event comes first, then the heart bonus, and with neither it is hidden.
void UIMainStatus::UpdateEventIcons() {
    auto* user = UserDataManager::instance();
    if (!user) return;
    engine::Node* gem = _objGem.Get();
    engine::Node* heart = _objHeart.Get();
    engine::Node* bonus = gem ? gem->FindDeep("Bonus_Tag", true) : nullptr;
    engine::Node* tag = heart ? heart->FindDeep("Event_Tag", true) : nullptr;
    // Two labels carry the tag's text, and both are written so that they cannot disagree.
    auto mark = [&](const char* text) {
        if (!tag) return;
        SetLabelText(tag, "Label_Sale_Yellow", std::string(text));
        SetLabelText(tag, "Label_Sale_Red", std::string(text));
    };
    // This plain assignment must stay ahead of the starter offer check at the end, which only ever
    // switches the mark on; the other way round it would wipe out the offer's mark.
    if (bonus) bonus->SetActive(user->GetEventIcons().Contains(EventType::GEM_BONUS));
    const bool unlimited = user->GetUnlimitedHeartEvent();
    if (unlimited) {
        if (tag) tag->SetActive(true);
        mark("FREE");
    } else if (const auto* icon = user->m_EventIcons.Find(EventType::HP_BONUS); icon && *icon) {
        // The bonus entry can outlast its time, so being listed is not enough: with no
        // milliseconds left the tag is hidden.
        if (tag) tag->SetActive((*icon)->remainmills() > 0);
        mark("EVENT");
    } else if (tag) {
        tag->SetActive(false);
    }
    // The starter gem offer marks the gems (read, never removed here).
    if (!unlimited && bonus && NetworkControl::IsCachedMessage<Velmor::Event::StartGemEvent_NotiPush>())
        bonus->SetActive(true);
}

// Gives null both for a price type that is not in the table and for an item whose node is not set,
// so callers need a single test.
engine::Node* UIMainStatus::ItemOf(int priceType) const {
    for (const Item& item : kItems)
        if (item.priceType == priceType) return (this->*item.object).Get();
    return nullptr;
}

// Only the button is switched; the item stays visible with its counter. Unknown names, unset nodes
// and items without a button are passed over silently. The string_view makes this a comparison of
// text, not of pointers.
void UIMainStatus::SetItemTouch(const char* name, bool on) {
    for (const Item& item : kItems)
        if (std::string_view(item.name) == name)
            if (engine::Node* node = (this->*item.object).Get())
                if (auto* button = node->GetComponent<engine::UIButton>()) button->SetEnabled(on);
}

// The names must match those in kItems, since SetItemTouch ignores one it does not find. A new
// item in the table needs adding here too.
void UIMainStatus::SetEnableCollider(bool enable) {
    for (const char* name : {"Heart", "Gem", "Coin", "Bell", "DecoBell", "SilverBell", "Pankoro"})
        SetItemTouch(name, enable);
}

// MAX wraps round to NORMAL, which lets the tap handler simply add one to the current type. The
// node switches follow the stored type, so at most one bell counter shows.
void UIMainStatus::set_bellType(E_MAIN_BELL_TYPE type) {
    _bellType = type == E_MAIN_BELL_TYPE::MAX ? E_MAIN_BELL_TYPE::NORMAL : type;
    if (_objBell) _objBell->SetActive(_bellType == E_MAIN_BELL_TYPE::NORMAL);
    if (_objDecoBell) _objDecoBell->SetActive(_bellType == E_MAIN_BELL_TYPE::DECO);
    if (_objSilverBell) _objSilverBell->SetActive(_bellType == E_MAIN_BELL_TYPE::SILVER);
}

// The node's own active flag is the only record of this setting, so there is no second copy to
// keep in step; without the node the answer is false.
bool UIMainStatus::showPankoroMenu() const { return _objPankoro && _objPankoro->ActiveSelf(); }
void UIMainStatus::set_showPankoroMenu(bool show) {
    if (_objPankoro) _objPankoro->SetActive(show);
}

// ---- taps ------------------------------------------------------------------------------------

void UIMainStatus::OnClicked(engine::Node* obj, int SlotNum) {
    if (!obj) return;
    if (auto* root = VXCommon::Existing()) root->SetInputDiable(kTapLockSeconds);
    // The node's name picks the action, so renaming a button in the template disconnects it from
    // the branches below.
    const std::string name = obj->Name();
    engine::Log::Error("********** OnClicked : {}", name);
    UIBase::OnClicked(obj, SlotNum);
    // The hook is a function that may not have been set, so it is tested before it is called.
    const auto& onProgress = TutorialHooks::Get().isTutorialOnProgress;
    if (onProgress && onProgress()) return;
    engine::Log::Error("********** OnClicked 1");
    if (WorldControl::instance() && WorldControl::instance()->isQuestProcessing()) return;
    engine::Log::Error("********** OnClicked 2");
    if ((name == "Heart" || name == "Gem") && UIMainMenu::instance) UIMainMenu::CloseOpendMenu(kCloseMenuDelay);
    // The package popups are closed before a shop is opened, so that they do not stay up beside
    // it.
    if (name == "Heart" || name == "Gem" || name == "Coin")
        if (auto* ui = UIManager::instance())
            for (const char* package : {"UI_BeginnerPackage", "UI_ExamplePackage"})
                if (UIBase* screen = ui->GetUIBase(E_UI_LAYER_POPUP, package)) screen->OnCloseUINow();
    // A running puzzle blocks the shops, except while its start popup is up: then they open as
    // they do in town.
    const bool inPuzzle = game::puzzle::GameControl::instance != nullptr && !UIGameStart::instance;
    if (name == "Heart" || name == "Gem" || name == "Coin") {
        if (inPuzzle) return ShowInGameWarning();
        if (name == "Heart") return OpenHeartShop();
        if (name == "Coin") {
            auto* ui = UIManager::instance();
            // Tested before the discount notice is removed, so a tap that does nothing because the
            // store is already open does not use the notice up.
            if (ui && ui->GetUIObject(E_UI_LAYER_POPUP, "UI_IntegratedStore")) return;
            NetworkControl::RemoveCachedMessage<Velmor::Event::PankoroMedalStoreDiscountEvent_NotiPush>();
        }
        // The name goes along because it says which button to lock now and which shop to keep when
        // the others are closed.
        return OpenIntegratedStore(name, name == "Gem" ? UIManager::E_STORE_TAB_GEM : UIManager::E_STORE_TAB_PANKORO);
    }
    if (name == "Bell" || name == "DecoBell") {
        // Plain bells step on to decoration bells. The step after those lands on SILVER or MAX,
        // and either one ends at plain bells again.
        auto next = static_cast<E_MAIN_BELL_TYPE>(static_cast<int>(_bellType) + 1);
        set_bellType(next);
        // Silver bells are not reached by tapping: on to plain bells.
        if (_bellType == E_MAIN_BELL_TYPE::SILVER) set_bellType(E_MAIN_BELL_TYPE::NORMAL);
    } else if (name == "SilverBell") {
        PlayAnimateInfoPopup(true);
    } else if (name == "Button_FullTouch") {
        // The flag keeps a stray tap on the full-screen button from playing the closing clip and
        // sound on a popup that is already closed.
        if (isInfoPopupOpen) PlayAnimateInfoPopup(false);
    }
}

void UIMainStatus::ShowInGameWarning() {
    if (auto* ui = UIManager::instance())
        StartRoutine(ui->PushPopupMessage(YUUtils::GetText("TEXT_INGAME_WARNING_1"), {}, {}, "", "", false,
                                          E_MSG_POPUP_STATE_OKCANCEL));
}

void UIMainStatus::OpenHeartShop() {
    auto* ui = UIManager::instance();
    if (!ui || ui->GetUIObject(E_UI_LAYER_POPUP, "UI_HeartShop")) return;
    // Locked until the shop stands or the request ends, so that quick taps cannot send a second
    // request while the first is out.
    SetItemTouch("Heart", false);
    // The answer may arrive after the bar is gone; the reference then tests false and the
    // callbacks do nothing.
    engine::Ref<UIMainStatus> self(this);
    Velmor::NetworkManager::Instance().Request<Velmor::Store::EnterHPStoreRes>(
        Velmor::Store::EnterHPStoreReq(),
        {this,
         [self](const Velmor::Store::EnterHPStoreRes& res) {
             if (!self) return;
             self->StartRoutine(self->OpenHeartShopAsync(res.hpcnt(), res.costgem(), res.storeid()));
         }},
        // A refused shop leaves the item tappable.
        {this, [self](Velmor::RequestEnd) {
             if (self) self->SetItemTouch("Heart", true);
         }});
}

// The store id is taken by value because the routine goes on after the reply that held it is gone;
// a reference would dangle past the first co_await.
engine::Routine UIMainStatus::OpenHeartShopAsync(int hpCnt, int costGem, std::string storeId) {
    auto* ui = UIManager::instance();
    if (ui && UITemplates::Lookup("UI_HeartShop"))
        co_await ui->CreateUIAsync(E_UI_LAYER_POPUP, "UI_HeartShop", E_UI_CREATE_MODE_ADDITIVE, true, true);
    else if (ui)
        ui->OpenStoreScreen("UI_HeartShop", true);  // without its screen the player is told it opens soon
    // Fetched again because the manager may have changed or gone while the screen was loading.
    ui = UIManager::instance();
    engine::Ref<UIBase> opened(ui ? ui->GetUIBase(E_UI_LAYER_POPUP, "UI_HeartShop") : nullptr);
    if (opened) {
        if (auto* hearts = dynamic_cast<UIHeartShop*>(opened.Get())) hearts->SetHeartShopInfo(hpCnt, costGem, storeId);
        UIManager::instance()->OnPopupButtonClicked(opened.Get());
    }
    // Reached with or without an opened shop, so the button is never left locked by a screen that
    // did not appear.
    SetItemTouch("Heart", true);
    OnRemoveMainUIPopup("Heart");
}

void UIMainStatus::OpenIntegratedStore(const std::string& button, int tab) {
    auto* ui = UIManager::instance();
    if (!ui || ui->GetUIObject(E_UI_LAYER_POPUP, "UI_IntegratedStore")) return;
    // Both callbacks below undo this lock; the second one also closes the other shops. They hold
    // their own copy of the button's name, because the caller's string may be gone by the time
    // they run.
    SetItemTouch(button.c_str(), false);
    // The item takes taps again once the store stands, and the other shops close under it; a
    // store that could not open (refused, or not in this build) gives the item back as well.
    engine::Ref<UIMainStatus> self(this);
    UIIntegratedStore::Open(
        tab,
        [self, button] {
            if (self) self->SetItemTouch(button.c_str(), true);
        },
        [self, button] {
            if (!self) return;
            self->SetItemTouch(button.c_str(), true);
            self->OnRemoveMainUIPopup(button);
        });
}

// Closes the shops other than the one named: "Heart" spares the heart shop, "Gem" spares the gem
// store, and "Coin" matches neither, so both are closed.
void UIMainStatus::OnRemoveMainUIPopup(const std::string& openPopup) {
    auto* ui = UIManager::instance();
    if (!ui) return;
    if (openPopup != "Heart")
        if (UIBase* shop = ui->GetUIBase(E_UI_LAYER_POPUP, "UI_HeartShop")) shop->OnCloseUINow();
    if (openPopup != "Gem")
        if (UIBase* store = ui->GetUIBase(E_UI_LAYER_POPUP, "UI_GemStore")) store->OnCloseUINow();
}

void UIMainStatus::PlayAnimateInfoPopup(bool isOpen) {
    engine::Log::Error("************************* PlayAnimateInfoPopup : {}", isOpen ? "True" : "False");
    isInfoPopupOpen = isOpen;
    // The explanation grows in and shrinks away; its clips switch it on and off themselves.
    if (engine::Node* popup = GetControl("Popup_Info")) {
        if (isOpen) PlaceInfoPopup(popup);
        // Switched on for closing as well, since the closing clip has to play on an active node.
        popup->SetActive(true);
        auto* clips = popup->GetComponent<engine::ClipPlayer>();
        // Without a clip player, or when the clip cannot start, the popup is simply shown or
        // hidden, so it cannot get stuck open.
        if (!clips || !clips->Play(isOpen ? "UIRazorivInfoPopupOpen" : "UIRazorivInfoPopupClose"))
            popup->SetActive(isOpen);
    }
    // While the popup is open the full-screen button takes the next tap and the silver bell's own
    // button is off, so a tap on the bell cannot open it a second time.
    SetActive("Button_FullTouch", isOpen);
    SetItemTouch("SilverBell", !isOpen);
    PlaySound(isOpen ? "sfx_001" : "sfx_002");
}

// The explanation hangs under the counter it explains, wherever the row has put it, and stays
// whole on the screen.
void UIMainStatus::PlaceInfoPopup(engine::Node* popup) {
    auto* anchor = popup->GetComponent<engine::UIAnchor>();
    engine::Node* item = _objSilverBell.Get();
    engine::Node* parent = popup->Parent();
    if (!anchor || !item || !parent) return;
    // An earlier opening may have left an offset behind. It is cleared and applied first, so that
    // the measurement below starts from the popup's natural place.
    anchor->pixelOffset.x = 0;
    anchor->Apply();
    const float centre = popup->LocalPosition().x;
    // The shift that brings the popup under the item, in the parent's own units, because the item
    // sits elsewhere in the tree.
    float x = parent->WorldToLocal(engine::Vec2(item->Position())).x - centre;
    const engine::UIRoot* root = engine::UIRoot::Find(GetNode());
    auto* back = popup->FindDeep("InfoBack");
    auto* widget = back ? back->GetComponent<engine::UIWidget>() : nullptr;
    if (root && widget) {
        // How far the popup may move from the centre to either side. On a width of 720 with a back
        // 400 wide that is 160 - 8 = 152, so a wanted shift of 300 becomes 152. A back wider than
        // the screen gives 0, which keeps the popup centred and the clamp's bounds in order.
        const float room = std::max(0.0f, (root->ActiveWidth() - widget->Size().x) / 2 - kInfoMargin);
        x = std::clamp(x, -room, room);
    }
    anchor->pixelOffset.x = x;
    anchor->Apply();
}

// ---- sliding ---------------------------------------------------------------------------------

void UIMainStatus::SetState(E_COMMONUI_STATE state) {
    _commonUIState = state;
    // Idle is only recorded; the bar stays where its last slide left it.
    if (state == E_COMMONUI_STATE_IDLE) return;
    // A returning bar starts from plain bells, whatever a popup or a tap had chosen before it
    // left.
    if (state == E_COMMONUI_STATE_SHOW) set_bellType(E_MAIN_BELL_TYPE::NORMAL);
    // The bar and the gift-box corners slide together: in forward, out in reverse.
    for (const auto& tween : _anchorTweens)
        if (tween) tween->Play(state == E_COMMONUI_STATE_SHOW);
}

// ---- the currency flight ----------------------------------------------------------------------

engine::Node* UIMainStatus::GetMoneyTransform(int priceType) const { return ItemOf(priceType); }

// Makes the counter of an arriving currency swell and shrink once. Only the count label moves, not
// the whole item, and a type without an item or label is ignored.
void UIMainStatus::ShowAddMoney(int priceType) {
    engine::Node* item = ItemOf(priceType);
    const Item* row = nullptr;
    for (const Item& candidate : kItems)
        if (candidate.priceType == priceType) row = &candidate;
    engine::Node* counter = item && row ? item->FindDeep(row->countLabel, true) : nullptr;
    if (!counter) return;
    // A pulse still running takes the new settings and goes on.
    auto* tween = counter->GetComponent<engine::TweenScale>();
    const bool added = !tween;
    if (added) tween = counter->AddComponent<engine::TweenScale>();
    tween->from = engine::Vec3(1);
    tween->to = engine::Vec3(kPulseScale);
    tween->duration = kPulseSeconds;
    tween->ease = engine::Ease::OutQuad;
    tween->style = static_cast<int>(engine::TweenStyle::Once);
    // A reused tween still has the handler from the last arrival; without clearing it, the end of
    // the pulse would be handled twice.
    tween->onFinished.Clear();
    engine::Ref<engine::TweenScale> weak(tween);
    // Called at the end of both halves. After growing, the tween is sent back; after shrinking, it
    // removes itself, so the next arrival adds a fresh one.
    tween->onFinished.Add(engine::Callback<>(counter, [weak] {
        if (!weak) return;
        if (weak->IsForward())
            weak->PlayReverse();
        else
            engine::Destroy(weak.Get());
    }));
    // A reused tween may be on its way back, so it is turned round to grow again.
    if (!added) tween->PlayForward();
}

// Adds the gift-box widget when at least one of the three box events has been announced. It does
// not look for an earlier widget, so a second call on the same bar would add a second one; InitUI
// calls it once.
void UIMainStatus::UpdateEvent() {
    namespace ev = Velmor::Event;
    if (!NetworkControl::IsCachedMessage<ev::StageGiftBoxEvent_NotiPush>() &&
        !NetworkControl::IsCachedMessage<ev::StarGiftBoxEvent_NotiPush>() &&
        !NetworkControl::IsCachedMessage<ev::StarTournamentEvent_NotiPush>())
        return;
    auto proto = UITemplates::Lookup("UI_MainStatus_GiftBoxEvent.prefab");
    if (!proto) return;
    // Decides both the corner and the layout. Unlike the shop check in OnClicked, the start popup
    // makes no difference here.
    bool puzzle = game::puzzle::GameControl::instance != nullptr;
    engine::Node* anchor = GetControl(puzzle ? "Anchor_TopRight" : "Anchor_TopLeft");
    if (!anchor) return;
    engine::Node* widget = engine::Instantiate(*proto, anchor);
    widget->SetName(kGiftBoxWidget);
    widget->SetLocalScale(engine::Vec3(1, 1, 1));
    widget->SetLocalPosition(puzzle ? kGiftBoxInPuzzle : kGiftBoxInTown);
    // The boxes' own panel takes its place among the open screens (under a result screen).
    if (UIManager::Exists()) UIManager::instance()->RefreshCommonOrder();
    if (!puzzle) return;
    // Over the board the rows stack down the right-hand edge, below the pause button, so the
    // result screens' banners and the board's goal stay clear of them.
    if (engine::Node* gridNode = widget->FindDeep("Grid_GiftBox"))
        if (auto* grid = gridNode->GetComponent<engine::UIGrid>()) {
            // Set before Reposition, which is what lays the rows out by the new arrangement.
            grid->arrangement = engine::UIArrangement::Vertical;
            gridNode->SetLocalPosition(kPuzzleGiftBoxColumn);
            grid->Reposition();
        }
}

// ---- the heart timer ---------------------------------------------------------------------------

void UIMainStatus::Update() { TickHeart(engine::Time::UnscaledDelta()); }

// Refreshes the countdown about once a second and asks for new hearts when it runs out. Full
// hearts with no coupon or event leave nothing to count, so it stops early.
void UIMainStatus::TickHeart(float seconds) {
    auto* user = UserDataManager::instance();
    if (!user) return;
    if (user->GetHeartCount() >= kMaxHeart && !user->GetUsingHeartTimeCoupon() && !user->GetUnlimitedHeartEvent())
        return;
    m_fUpdateTime += seconds;
    if (m_fUpdateTime < kTickSeconds) return;
    // The part beyond a second is dropped, yet the countdown does not drift: the time left is read
    // anew at each tick rather than counted down here.
    m_fUpdateTime = 0;
    const double remain = TotalSeconds(user->GetHeartChargeTime());
    if (remain <= 0) {
        // The label is left alone until the answer comes. If no time is left after that either, a
        // later tick asks again.
        RequestRefreshHeartInventory();
        return;
    }
    SetLabelText("Label_HeartTime", FormatHeartTime(remain));
}

void UIMainStatus::RequestRefreshHeartInventory() {
    // One ask at a time: the next expiry waits for this one's end.
    if (m_bRequestHeartInfo) return;
    // Raised before the request goes out, so that however soon the answer comes, it is the answer
    // that has the last word on the flag.
    m_bRequestHeartInfo = true;
    Velmor::NetworkManager::Instance().Request<Velmor::Item::RefreshHPInventoryRes>(
        Velmor::Item::RefreshHPInventoryReq(),
        {this,
         [this](const Velmor::Item::RefreshHPInventoryRes&) {
             // The reply's own content is not read here; UpdateHeart takes the hearts from the
             // player data.
             m_bRequestHeartInfo = false;
             UpdateHeart();
         }},
        // A failed ask clears the flag too, or the hearts would stop refilling for good.
        {this, [this](Velmor::RequestEnd) { m_bRequestHeartInfo = false; }});
}

MABREL_COMPONENT(UIMainStatus)

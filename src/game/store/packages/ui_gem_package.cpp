// The gem-priced bundles: their rows, entering, the gem check and the buy.
#include "game/store/packages/ui_gem_package.h"
#include "game/core/player_changes.h"

#include "common/Struct.pb.h"
#include "consts/Enum.pb.h"
#include "content/Event.pb.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/values/format.h"
#include "engine/values/text.h"
#include "game/content/item_util.h"
#include "game/core/extension_protobuf.h"
#include "game/core/user_data_manager.h"
#include "game/net/network_manager.h"
#include "game/store/packages/ui_sale_package.h"
#include "game/store/purchase/purchase_terms.h"
#include "game/ui/lobby_actions.h"
#include "game/ui/message_popup_manager.h"
#include "game/ui/screens.h"
#include "game/ui/ui_hooks.h"
#include "game/ui/ui_manager.h"
#include "game/ui/ui_templates.h"
#include "game/ui/yu_utils.h"

// Sells bundles for gems, with one class serving every row of a static member table. A row's
// `enter` asks the server, and the answer creates the screen and hands it the period, the rewards
// and the price; InitUI has by then found the row by the screen's name. A click on buy checks the
// gems, asks for confirmation, turns input off and calls the row's `buy`. From there each way out
// has to turn input on again, through Unlock or Purchased. Purchased also shows the message,
// removes the lobby's icon and runs the opener's callback.
MABREL_COMPONENT(UIGemPackage)

namespace {
namespace ev = Velmor::Event;
constexpr const char* kExpiredKey = "text_svr_err_expired_event";
constexpr float kCountdownSeconds = 1;
constexpr int kRainbowPass = 2030, kRandomPass = 3030;  // 30 minutes of free rainbows, of random items
constexpr const char* kCartoonStage = "UI_CartoonStageEvent";

// Undoes the SetInputEnable(false) of the confirmation in OnClicked. A path of the buy that misses
// this call would leave the whole UI without input.
void Unlock() { UIManager::SetInputEnable(true); }

template <const char* Screen, class Req, class Res>
void Enter(std::function<void()> onBought) {
    // Without a network manager the package doesn't open, and `onBought` is dropped without being
    // called.
    auto* net = Velmor::NetworkManager::Find();
    if (!net) return;
    // The callback is moved into the answer's handler, since the caller's copy may be gone by the
    // time the server replies.
    net->Request<Res>(Req(), [onBought = std::move(onBought)](const Res& res) {
        if (!UIManager::Exists() || !UITemplates::Lookup(Screen)) return;
        auto* screen = dynamic_cast<UIGemPackage*>(
            UIManager::instance()->CreateUINow(E_UI_LAYER_POPUP, Screen, E_UI_CREATE_MODE_ADDITIVE, true, false));
        if (!screen) return;
        // The screen has been through CreateUINow here. The server's price goes in with the
        // rewards, so the label and the later gem check use the same number.
        screen->SetInfo(res.period(), {res.rewards().begin(), res.rewards().end()}, res.costgem());
        screen->SetOnBought(onBought);
    });
}

// The buy's answer ends the lock of the confirmation; so does a buy that ends without it. A
// package bought after its screen has gone still leaves the lobby's bar.
template <class Req, class Res, int EventType>
void BuyOf(engine::Ref<UIBase> screen) {
    auto* net = Velmor::NetworkManager::Find();
    // Input was turned off before this function was called, so even a buy that can't be sent has
    // to release it.
    if (!net) return Unlock();
    net->Request<Res>(
        Req(),
        [screen](const Res&) {
            // Purchased releases the input and reports the package as sold by itself, hence the
            // return: the two lines below are for a screen that has closed in the meantime.
            if (auto* package = screen ? dynamic_cast<UIGemPackage*>(screen.Get()) : nullptr)
                return package->Purchased();
            Unlock();
            PlayerChanges::Get().packageSoldOut(EventType);
        },
        [](Velmor::RequestEnd) { Unlock(); });
}

// The names are arrays of their own because a string literal can't be a template argument, and
// Enter takes the screen's name as one.
constexpr char kTimePass[] = "UI_TimePassPackageEvent";
constexpr char kDessert[] = "UI_DessertEventPackage";
}  // namespace

const std::vector<GemPackageMember>& UIGemPackage::Members() {
    namespace en = Velmor::Enum;
    // Built on the first call, so the initializer at the end can use it while static objects are
    // still being set up. The vector is const and lives until the program ends, which is why
    // screens and lobby callbacks may keep pointers to its rows.
    static const std::vector<GemPackageMember> members = {
        {.member = "UITimePassPackageEvent",
         .screen = kTimePass,
         .eventType = en::TIME_PASS_PACKAGE,
         .button = "Button_UITimePassPackage",
         .push = "Velmor.Event.TimePassPackageEvent_PopupNotiPush",
         .titleKey = "text_package_timeitem_title",
         .labels = {{"Label_Title", "text_package_timeitem_title"},
                    {"Label_Desc", "text_package_timeitem_desc"},
                    {"Label_Info", "text_140_pack_30m_rainbowkob_3"},
                    {"Label_Tag", "text_140_pack_30m_rainbowkob_4"},
                    {"Label_Caution_01", "text_gem_shop_12"},
                    {"Label_Caution_02", "text_gem_shop_13"}},
         .infoButtons = true,
         .secondRowNameOnly = -1,
         .namesTimePasses = true,
         .enter = &Enter<kTimePass, ev::TimePassPackageEvent_EnterReq, ev::TimePassPackageEvent_EnterRes>,
         .buy = &BuyOf<ev::TimePassPackageEvent_BuyReq, ev::TimePassPackageEvent_BuyRes, en::TIME_PASS_PACKAGE>},
        {.member = "UIDessertEventPackage",
         .screen = kDessert,
         .eventType = en::COLLECT_MATERIALS_N_CREATE_SET_PACKAGE,
         .button = "Button_DessertShopPackage",
         .push = nullptr,
         .titleKey = "text_140_pack_30m_rainbowkob_1",
         .labels = {{"Label_Desc", "text_140_pack_30m_rainbowkob_2"},
                    {"Label_Info", "text_140_pack_30m_rainbowkob_3"},
                    {"Label_Tag", "text_140_pack_30m_rainbowkob_4"}},
         .infoButtons = false,
         .secondRowNameOnly = 1,
         .namesTimePasses = false,
         .enter = &Enter<kDessert, ev::CollectMaterialsNCreateSetPackageEvent_EnterReq,
                         ev::CollectMaterialsNCreateSetPackageEvent_EnterRes>,
         .buy = &BuyOf<ev::CollectMaterialsNCreateSetPackageEvent_BuyReq,
                       ev::CollectMaterialsNCreateSetPackageEvent_BuyRes, en::COLLECT_MATERIALS_N_CREATE_SET_PACKAGE>},
    };
    return members;
}

// Gives null for a name outside the table; callers have to test for it.
const GemPackageMember* UIGemPackage::MemberOfScreen(const std::string& screen) {
    for (const auto& member : Members())
        if (screen == member.screen) return &member;
    return nullptr;
}

void UIGemPackage::InitUI() {
    UIBase::InitUI();
    // The row hangs on the name of the template the screen was made from. Without a row the screen
    // gets no texts or entry contents, and its buy button does nothing here.
    _member = MemberOfScreen(Name());
    if (!_member) return;
    for (const auto& [child, key] : _member->labels) SetLabelText(GetNode(), child, GetText(key, true, false), false);
    // The time-pass package is paid in gems: its legal notices' buttons stay hidden.
    if (_member->infoButtons) {
        SetActive(PurchaseTerms::kFundsButton, false);
        SetActive(PurchaseTerms::kTradeButton, false);
    }
}

void UIGemPackage::Start() {
    UIBaseOf<UIGemPackage>::Start();
    if (UIManager::Exists()) UIManager::instance()->ChangeCommonUIState(UIManager::kCommonShow);
}

void UIGemPackage::OnDestroy() {
    // Over the cartoon-stage event the status bar goes away again.
    if (UIManager::Exists() && Screens::IsOpen(kCartoonStage))
        UIManager::instance()->SetCommonUIState(UIManager::kCommonHide, true);
    UIBaseOf<UIGemPackage>::OnDestroy();
}

// The rewards' order decides their place: the first goes to "Item_Pack_1", the second to
// "Item_Pack_2". Entries beyond the last reward keep what the template shows, and rewards beyond
// the last entry are skipped.
void UIGemPackage::SetInfo(const Velmor::Struct::Period& period, const std::vector<Velmor::Struct::Reward>& rewards,
                           int costGem) {
    // Kept for OnClicked, which compares the player's gems with it.
    _costGem = costGem;
    engine::Node* root = GetNode();
    // Stopped even when the new period has already ended, or the old countdown would write over
    // the expired text.
    if (_countdown) StopRoutine(_countdown);
    if (period.remainmills() < 1) {
        SetLabelText(root, "Label_Period", GetText(kExpiredKey), false);
    } else {
        engine::Ref<UIGemPackage> self(this);
        _countdown = StartRoutine(ExtensionProtoBuf::UpdateTime(
            static_cast<double>(period.remainmills()), kCountdownSeconds,
            [self](TimeSpan left) {
                // PeriodText takes seconds, so the milliseconds left are divided by 1000.
                if (self)
                    SetLabelText(self->GetNode(), "Label_Period",
                                 UISalePackage::PeriodText(static_cast<int64_t>(left.count() / 1000)), false);
            },
            [self] {
                if (self) SetLabelText(self->GetNode(), "Label_Period", GetText(kExpiredKey), false);
            }));
    }
    SetLabelText(root, "Label_Price", std::to_string(costGem), false);
    for (size_t i = 0; i < rewards.size(); ++i) {
        engine::Node* entry = YUUtils::FindGameObject(root, engine::Format("Item_Pack_{0}", static_cast<int>(i) + 1));
        if (!entry || !_member) continue;
        const auto& reward = rewards[i];
        // The item's sprite name is the small picture's; swapping the suffix gives the big one, so
        // "x_small" turns into "x_big".
        SetSprite(entry, "Sprite_Pack", engine::ReplaceAll(ItemUtil::GetSpriteName(&reward), "_small", "_big"));
        // Each entry shows its reward by picture and name; the counts are not shown.
        if (engine::Node* count = YUUtils::FindGameObject(entry, "Label_Count")) count->SetActive(false);
        std::string name = ItemUtil::GetItemName(&reward);
        // The later lines override the earlier name. The index is zero-based: the dessert row's 1
        // means "Item_Pack_2", while the time-pass row's -1 matches no entry.
        if (static_cast<int>(i) == _member->secondRowNameOnly) name = GetText("text_kobpack_item_1");
        // The time passes are told by item id and not by position, so the server may send them in
        // any order.
        if (_member->namesTimePasses && reward.itemsid() == kRainbowPass) name = GetText("text_kobpack_item_1");
        if (_member->namesTimePasses && reward.itemsid() == kRandomPass) name = GetText("text_kobpack_item_2");
        SetLabelText(entry, "Label_Name", name, false);
    }
}

void UIGemPackage::OnClicked(engine::Node* obj, int slot) {
    UIBase::OnClicked(obj, slot);
    const std::string& name = obj->Name();
    if (name == "Button_Close") {
        OnCloseUI();
    } else if (name == "Button_Buy" && _member) {
        auto* user = UserDataManager::instance();
        // Missing user data counts as too few gems. A player with exactly the price passes: 100
        // gems are enough for a price of 100.
        if (!user || user->GetMoney(Velmor::Enum::GEM_ITEM) < _costGem) {
            // Too few gems: the way to the store's gem tab, and nothing is sent.
            MessagePopupManager::instance()->PushMessage(GetText("TEXT_HEARTSHOP_9"),
                                                         {this, [] {
                                                              if (UIManager::Exists())
                                                                  UIManager::instance()->OnPopupJewelShop();
                                                          }});
            return;
        }
        // Keeps a second press from stacking another confirmation on this one. Both answers of the
        // message make the screen clickable again.
        SetClickable(false);
        engine::Ref<UIGemPackage> self(this);
        MessagePopupManager::instance()->PushMessage(
            YUUtils::GetTextFormat("TEXT_BUY_ITEM_CONFIRM", GetText(_member->titleKey)),
            {this,
             [self] {
                 // The lock on all input replaces the one on this screen, and it holds until the
                 // buy's answer or its end.
                 UIManager::SetInputEnable(false);
                 // The request goes at once; the screen takes clicks again meanwhile.
                 self->SetClickable(true);
                 engine::Log::Debug("{} buy for {} gems", self->_member->member, self->_costGem);
                 // The table's function pointer knows just the base class; BuyOf casts back to
                 // UIGemPackage when the answer arrives.
                 self->_member->buy(engine::Ref<UIBase>(self.Get()));
             }},
            {this, [self] { self->SetClickable(true); }}, GetText("cm_bt_cancel"), GetText("cm_bt_ok"), false,
            E_MSG_POPUP_STATE_OKCANCEL);
    } else {
        PurchaseTerms::Open(name);
    }
}

void UIGemPackage::Purchased() {
    // Comes before the test of the row and before the message: with input still off the player
    // could not press the message's buttons.
    Unlock();
    if (!_member) return;
    engine::Ref<UIGemPackage> self(this);
    auto close = [self] {
        if (self) self->OnCloseUI();
    };
    // Both buttons get the same action, so either one closes the package.
    MessagePopupManager::instance()->PushMessage(
        YUUtils::GetTextFormat("TEXT_ITEM_PURCHASED", GetText(_member->titleKey)), {this, close}, {this, close}, {}, {},
        false, E_MSG_POPUP_STATE_OKCANCEL);
    // The icon goes first: the cartoon-stage screen's mark follows the player's icons.
    PlayerChanges::Get().packageSoldOut(_member->eventType);
    // Runs right after the icon has gone and doesn't wait for the message to be answered. It is
    // empty when the lobby opened the package, hence the test.
    if (_onBought) _onBought();
}

namespace {
const bool kLinked = [] {
    for (const GemPackageMember& member : UIGemPackage::Members()) {
        // The callbacks outlive the loop, so they hold a pointer to the row in the static table
        // and not the loop's reference.
        const GemPackageMember* m = &member;
        LobbyActions::EventButtons()[member.button] = [m] { m->enter({}); };
        // The dessert row has no notice, so it gets its lobby button but no login step.
        if (!member.push) continue;
        LobbyActions::LoginSteps()[member.push] = [m]() -> std::string {
            m->enter({});
            return m->screen;
        };
    }
    // The dessert and cartoon-stage event screens open the dessert package by name; what they
    // hand as done redraws their offer after a purchase.
    Screens::Register(kDessert, [](const Screens::Request& request) {
        // What the opener passed as onDone travels through Enter to SetOnBought and is called at
        // the end of Purchased.
        if (const GemPackageMember* dessert = UIGemPackage::MemberOfScreen(kDessert)) dessert->enter(request.onDone);
    });
    return true;
}();
}  // namespace

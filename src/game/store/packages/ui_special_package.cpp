// The special package: its entry, its packs and its bonus.
#include "game/store/packages/ui_special_package.h"
#include "game/core/player_changes.h"

#include "consts/Enum.pb.h"
#include "content/Event.pb.h"
#include "engine/core/node.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "engine/values/format.h"
#include "engine/values/text.h"
#include "game/content/item_util.h"
#include "game/core/extension_protobuf.h"
#include "game/core/josa.h"
#include "game/core/user_data_manager.h"
#include "game/net/network_manager.h"
#include "game/store/packages/ui_sale_package.h"
#include "game/ui/lobby_actions.h"
#include "game/ui/message_popup_manager.h"
#include "game/ui/screens.h"
#include "game/ui/ui_button_base.h"
#include "game/ui/ui_hooks.h"
#include "game/ui/ui_manager.h"
#include "game/ui/ui_templates.h"
#include "game/ui/yu_utils.h"

// Runs the special package popup, where packs are got one by one and a bonus can be claimed once
// all are taken. RequestEnter asks the server first and creates the screen only from the answer,
// which SetInfo keeps in _res and draws. A tap brings back the slot, the index into the products
// of _res. Buying runs from OnClicked through RequestBuyItem to PurchasedItem, and the bonus from
// RequestReward to ShowRewardPopup, which closes the screen. A confirmed buy switches input off,
// and each way out of it has to call Unlock. Answers may arrive after the screen has closed, so
// their callbacks test a Ref.
MABREL_COMPONENT(UISpecialPackage)

namespace {
namespace ev = Velmor::Event;
constexpr const char* kScreen = "UI_SpecialPackage";
constexpr const char* kExpiredKey = "text_svr_err_expired_event";
constexpr float kCountdownSeconds = 1;
constexpr int kEventType = Velmor::Enum::SPECIAL_PACKAGE;
constexpr int kPackPlaces = 3;  // the item places of an entry in the template

// Slots count from 0 and the template's names from 1, so slot 0 is "Item_Pack_1". Callers have to
// expect null for an entry the template doesn't have.
engine::Node* Entry(engine::Node* root, int slot) {
    return YUUtils::FindGameObject(root, engine::Format("Item_Pack_{0}", slot + 1));
}

// Undoes the input switch-off of the buy confirmation. A path out of the buy that missed this
// would leave the player unable to tap anything.
void Unlock() { UIManager::SetInputEnable(true); }

constexpr const char* kRewardPopup = "UI_ChristmasEventRewardPopup";

// The bonus in the event reward popup, under the bonus's title.
bool OpenBonusPopup(const Velmor::Struct::Reward& reward) {
    // The popup takes a list of rewards, so the single bonus is copied into a list of one. The
    // result tells ShowRewardPopup whether there is a popup to wait for.
    Screens::Request bonus;
    bonus.rewards = std::make_shared<std::vector<Velmor::Struct::Reward>>(1, reward);
    bonus.title = YUUtils::GetText("text_140_pack_special_3");
    return Screens::Open(kRewardPopup, bonus);
}
}  // namespace

void UISpecialPackage::RequestEnter() {
    auto* net = Velmor::NetworkManager::Find();
    if (!net || !UIManager::Exists()) return;
    net->Request<ev::SpecialPackageEvent_EnterRes>(
        ev::SpecialPackageEvent_EnterReq(), [](const ev::SpecialPackageEvent_EnterRes& res) {
            // Checked again because time has passed since the request: the UI manager may be gone
            // by the time the answer comes.
            if (!UIManager::Exists() || !UITemplates::Lookup(kScreen)) return;
            // The screen is needed at once, as SetInfo fills it in the same step. The cast gives
            // null if creation failed or made another class, and the answer is then dropped.
            auto* screen = dynamic_cast<UISpecialPackage*>(
                UIManager::instance()->CreateUINow(E_UI_LAYER_POPUP, kScreen, E_UI_CREATE_MODE_ADDITIVE, true, false));
            if (screen) screen->SetInfo(res);
        });
}

std::string UISpecialPackage::PackTitle(int slot) const { return YUUtils::GetTextFormat("text_pack_list", slot + 1); }

// Sets only the texts that don't depend on the server; SetInfo does the rest when RequestEnter
// hands over the answer.
void UISpecialPackage::InitUI() {
    UIBase::InitUI();
    engine::Node* root = GetNode();
    SetLabelText(root, "Label_Desc", GetText("text_140_pack_special_2"), false);
    SetLabelText(root, "Label_Info", GetText("text_140_pack_special_4"), false);
    SetLabelText(root, "Label_Receive", GetText("text_receive"), false);
}

void UISpecialPackage::SetInfo(const ev::SpecialPackageEvent_EnterRes& res) {
    // A copy, since the answer belongs to the request and later taps still read the products from
    // here.
    _res = std::make_shared<ev::SpecialPackageEvent_EnterRes>(res);
    engine::Node* root = GetNode();
    // Without this a second call would leave two countdowns writing to the same label.
    if (_countdown) StopRoutine(_countdown);
    // With less than one millisecond left the event counts as over, and no countdown is started.
    if (res.period().remainmills() < 1) {
        SetLabelText(root, "Label_Period", GetText(kExpiredKey), false);
    } else {
        // To the period's end on the game clock.
        engine::Ref<UISpecialPackage> self(this);
        _countdown = StartRoutine(ExtensionProtoBuf::UpdateTime(
            res.period(), kCountdownSeconds,
            [self](TimeSpan left) {
                // The whole-number division drops the part second: a count of 61999 is shown as 61
                // seconds.
                if (self)
                    SetLabelText(self->GetNode(), "Label_Period",
                                 UISalePackage::PeriodText(static_cast<int64_t>(left.count() / 1000)), false);
            },
            [self] {
                if (self) SetLabelText(self->GetNode(), "Label_Period", GetText(kExpiredKey), false);
            }));
    }
    SetProgress(res.purchasedcnt());
    for (int i = 0; i < res.products_size(); ++i) {
        // The product's index doubles as its entry number and as the slot its buttons report. A
        // product without an entry in the template is skipped.
        engine::Node* entry = Entry(root, i);
        if (!entry) continue;
        const auto& product = res.products(i);
        // The packs take the indexes below kPacks; the product at kPacks itself is the bonus, so
        // it gets the bonus title instead of a number.
        SetLabelText(entry, "Label_PackageNum", i == kPacks ? GetText("text_140_pack_special_3") : PackTitle(i), false);
        for (int j = 0; j < product.itempacks_size(); ++j) {
            const auto& pack = product.itempacks(j);
            // The item's icon name is turned into that of the large picture by swapping the
            // suffix. A name without "_small" goes through unchanged.
            SetSprite(entry, engine::Format("Sprite_Pack_{0}", j + 1),
                      engine::ReplaceAll(ItemUtil::GetSpriteName(&pack), "_small", "_big"));
            SetLabelText(entry, engine::Format("Label_Count_{0}", j + 1), engine::Format("x{0}", pack.itemqty()),
                         false);
        }
        // Places past the product's packs stay empty.
        for (int j = product.itempacks_size(); j < kPackPlaces; ++j) {
            // A product with one pack leaves j = 1 and 2, which hides the second and third sprite
            // and count.
            if (auto* sprite = YUUtils::FindGameObject(entry, engine::Format("Sprite_Pack_{0}", j + 1)))
                sprite->SetActive(false);
            if (auto* count = YUUtils::FindGameObject(entry, engine::Format("Label_Count_{0}", j + 1)))
                count->SetActive(false);
        }
        // A product that costs no gems leaves the price label as the template has it.
        if (product.costgem() > 0) SetLabelText(entry, "Label_Price", std::to_string(product.costgem()), false);
        // The entry's buttons tell the click handler which product they belong to.
        for (const char* button : {"Button_Buy", "Button_Free", "Button_Receive"})
            if (engine::Node* node = YUUtils::FindGameObject(entry, button))
                if (auto* relay = node->GetComponent<UIButtonBase>()) relay->SlotNumber = i;
        if (product.ispurchased()) ShowBuyUsed(entry);
        // The two free nodes are a pair of which one shows at a time. Entries without them are
        // left alone, so the same code serves every product.
        if (auto* free = YUUtils::FindGameObject(entry, "Button_Free")) free->SetActive(!product.ispurchased());
        if (auto* done = YUUtils::FindGameObject(entry, "Button_Free_Disable")) done->SetActive(product.ispurchased());
        if (auto* receive = YUUtils::FindGameObject(entry, "Button_Receive"))
            SetReceiveUsable(receive, res.purchasedcnt() == kPacks && !product.ispurchased());
    }
}

// The label spells out its total while the bar divides by kPacks, so a change to the number of
// packs has to touch both. The cast comes before the division; whole numbers would keep the bar at
// 0 until the last pack.
void UISpecialPackage::SetProgress(int purchasedCnt) {
    SetLabelText(GetNode(), "Label_Progress", engine::Format("{0}/3", purchasedCnt), false);
    SetProgressBarValue(GetNode(), "Progress_itemCount", static_cast<float>(purchasedCnt) / kPacks);
}

void UISpecialPackage::ShowBuyUsed(engine::Node* entry) {
    engine::Node* buy = YUUtils::FindGameObject(entry, "Button_Buy");
    if (!buy) return;
    // Turning the collider off is what stops further taps; the sprite and colours below only show
    // it. Nothing here turns it back on.
    SetEnableCollider(entry, "Button_Buy", false);
    SetSprite(buy, "Sprite_Buy", "btn_dim_small");
    if (auto* gem = YUUtils::FindComponent<engine::UISprite>(buy, "Sprite_Gem")) gem->SetColor({1, 1, 1, 0.5f});
    if (auto* price = YUUtils::FindComponent<engine::UILabel>(buy, "Label_Price")) {
        price->SetColor(ColorHex::ToColor("acacac"));
        price->SetEffectColor(ColorHex::ToColor("dcdcdc"));
    }
}

void UISpecialPackage::SetReceiveUsable(engine::Node* button, bool usable) {
    engine::Node* parent = button->Parent();
    // SetEnableCollider is given a node and the name of the button under it, so the search starts
    // from the parent. A button without a parent is passed itself.
    SetEnableCollider(parent ? parent : button, "Button_Receive", usable);
    SetSprite(button, "Sprite_Receive", usable ? "btn_yellow_small" : "btn_dim_small");
    if (auto* label = YUUtils::FindComponent<engine::UILabel>(button, "Label_Receive"))
        label->SetColor(ColorHex::ToColor(usable ? "a0471d" : "acacac"));
}

void UISpecialPackage::OnClicked(engine::Node* obj, int slot) {
    UIBase::OnClicked(obj, slot);
    const std::string& name = obj->Name();
    if (name == "Button_Close") {
        OnCloseUI();
    } else if (name == "Button_Buy" && _res && slot >= 0 && slot < _res->products_size()) {
        auto* user = UserDataManager::instance();
        const int cost = _res->products(slot).costgem();
        // Missing user data is treated like too few gems. An equal amount is enough: with 100 gems
        // a pack costing 100 goes on to the confirmation.
        if (!user || user->GetMoney(Velmor::Enum::GEM_ITEM) < cost) {
            // Too few gems: the way to the store's gem tab, and nothing is sent.
            MessagePopupManager::instance()->PushMessage(GetText("TEXT_HEARTSHOP_9"),
                                                         {this, [] {
                                                              if (UIManager::Exists())
                                                                  UIManager::instance()->OnPopupJewelShop();
                                                          }});
            return;
        }
        engine::Ref<UISpecialPackage> self(this);
        MessagePopupManager::instance()->PushMessage(YUUtils::GetTextFormat("TEXT_BUY_ITEM_CONFIRM", PackTitle(slot)),
                                                     {this,
                                                      [self, slot] {
                                                          // Input goes off before the request is sent, so a
                                                          // second tap can't order the pack again. If the
                                                          // screen closed while the question was open, nothing
                                                          // is sent and input comes straight back.
                                                          UIManager::SetInputEnable(false);
                                                          if (self)
                                                              self->RequestBuyItem(slot);
                                                          else
                                                              Unlock();
                                                      }},
                                                     {}, GetText("cm_bt_cancel"), GetText("cm_bt_ok"), false,
                                                     E_MSG_POPUP_STATE_OKCANCEL);
    } else if (name == "Button_Free" && _res && slot >= 0 && slot < _res->products_size()) {
        // The free pack skips the gem check and the confirmation, and so sends its request without
        // switching input off.
        RequestBuyItem(slot);
    } else if (name == "Button_Receive") {
        RequestReward();
    }
}

void UISpecialPackage::RequestBuyItem(int slot) {
    auto* net = Velmor::NetworkManager::Find();
    // A confirmed buy arrives here with input already off, so even this early way out has to give
    // it back.
    if (!net || !_res) return Unlock();
    ev::SpecialPackageEvent_BuyReq req;
    // The server knows the pack by its product number; the slot is only the screen's own index.
    req.set_productno(_res->products(slot).productno());
    engine::Ref<UISpecialPackage> self(this);
    // A refused buy ends without its answer: the lock of the confirmation goes there too.
    net->Request<ev::SpecialPackageEvent_BuyRes>(
        req,
        [self, slot](const ev::SpecialPackageEvent_BuyRes& res) {
            // PurchasedItem unlocks input itself, so only the branch without a screen does it
            // here.
            if (self)
                self->PurchasedItem(slot, res.purchasedcnt());
            else
                Unlock();
        },
        [](Velmor::RequestEnd) { Unlock(); });
}

// Updates the widgets from the answer's count without asking for the whole state again. _res stays
// as it was on entry and goes on serving product numbers and prices.
void UISpecialPackage::PurchasedItem(int slot, int purchasedCnt) {
    Unlock();
    SetProgress(purchasedCnt);
    MessagePopupManager::instance()->PushMessage(YUUtils::GetTextFormat("TEXT_ITEM_PURCHASED", PackTitle(slot)), {}, {},
                                                 {}, {}, false, E_MSG_POPUP_STATE_OKCANCEL);
    if (engine::Node* entry = Entry(GetNode(), slot)) {
        // Slot 0 is the free pack, which swaps its free button for the disabled one. The other
        // packs have a gem price and grey out their buy button.
        if (slot == 0) {
            if (auto* free = YUUtils::FindGameObject(entry, "Button_Free")) free->SetActive(false);
            if (auto* done = YUUtils::FindGameObject(entry, "Button_Free_Disable")) done->SetActive(true);
        } else {
            ShowBuyUsed(entry);
        }
    }
    // The purchase that completes the set opens the bonus right away, without the screen having to
    // be entered again.
    if (purchasedCnt == kPacks)
        if (auto* receive = YUUtils::FindGameObject(GetNode(), "Button_Receive")) SetReceiveUsable(receive, true);
}

// Only a usable button starts a claim, so one that ends unanswered leaves it usable again.
void UISpecialPackage::SetClaiming(bool claiming) {
    _claiming = claiming;
    if (auto* receive = YUUtils::FindGameObject(GetNode(), "Button_Receive")) SetReceiveUsable(receive, !claiming);
}

void UISpecialPackage::RequestReward() {
    auto* net = Velmor::NetworkManager::Find();
    // A tap that arrives while a claim is under way ends here, even if it was made before the
    // button went off.
    if (!net || _claiming) return;
    // The button is off from the tap: the server grants the bonus once and refuses a second claim.
    SetClaiming(true);
    engine::Ref<UISpecialPackage> self(this);
    net->Request<ev::SpecialPackageEvent_RewardRes>(
        ev::SpecialPackageEvent_RewardReq(),
        [self](const ev::SpecialPackageEvent_RewardRes& res) {
            if (self) {
                // The reward is copied because the routine goes on after this callback and its
                // answer have ended. The claiming state stays set on success, so no second claim
                // can start while the popup is up.
                self->StartRoutine(self->ShowRewardPopup(std::make_shared<Velmor::Struct::Reward>(res.reward())));
                return;
            }
            // The screen went while the bonus was on its way: the bonus is granted all the same,
            // so the player still sees it and the lobby's button still goes.
            OpenBonusPopup(res.reward());
            PlayerChanges::Get().packageSoldOut(kEventType);
        },
        Velmor::OnUnanswered([self](Velmor::RequestEnd) {
            // Refused, dropped or never answered: the bonus can be claimed again.
            if (self) self->SetClaiming(false);
        }));
}

// A coroutine that may pause for as long as the popup is open. It takes the pointer by value so
// that it owns the reward for all that time.
engine::Routine UISpecialPackage::ShowRewardPopup(std::shared_ptr<Velmor::Struct::Reward> reward) {
    // The event reward popup shows the bonus; the screen closes once the player has seen it.
    if (OpenBonusPopup(*reward) && Screens::IsOpen(kRewardPopup))
        co_await UIManager::instance()->WaitForUIClose(E_UI_LAYER_POPUP, kRewardPopup);
    // Reached also when the popup didn't open, as the bonus is granted by then either way. The
    // close comes last because the routine runs on the very screen it closes.
    PlayerChanges::Get().packageSoldOut(kEventType);
    OnCloseUI();
}

namespace {
// Runs while the program loads and ties RequestEnter to the lobby button and to the login notice.
// The login step returns the screen's name at once, though the screen is created only when the
// server has answered.
const bool kLinked = [] {
    LobbyActions::EventButtons()["Button_SpecialPackage"] = [] { UISpecialPackage::RequestEnter(); };
    LobbyActions::LoginSteps()["Velmor.Event.SpecialPackageEvent_PopupNotiPush"] = []() -> std::string {
        UISpecialPackage::RequestEnter();
        return kScreen;
    };
    return true;
}();
}  // namespace

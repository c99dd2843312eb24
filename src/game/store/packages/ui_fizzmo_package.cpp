// The Fizzmo package's screen.
#include "game/store/packages/ui_fizzmo_package.h"
#include "game/core/player_changes.h"

#include "common/Struct.pb.h"
#include "consts/Enum.pb.h"
#include "content/Event.pb.h"
#include "engine/anim/clip_player.h"
#include "engine/core/node.h"
#include "engine/values/format.h"
#include "game/content/masters.h"
#include "game/content/sqlite_data_manager.h"
#include "game/core/extension_protobuf.h"
#include "game/net/network_manager.h"
#include "game/store/packages/ui_sale_package.h"
#include "game/store/purchase/purchase_terms.h"
#include "game/store/purchase/real_money_purchase.h"
#include "game/ui/lobby_actions.h"
#include "game/ui/ui_button_base.h"
#include "game/ui/ui_hooks.h"
#include "game/ui/ui_manager.h"
#include "game/ui/ui_templates.h"
#include "game/ui/yu_utils.h"

// Enters, fills and sells from the popup that offers three real-money boxes. RequestEnter asks the
// server first, and its answer creates the screen and calls SetInfo, which starts the countdown
// and completes the offers with product ids and prices. Until SetInfo has run, an offer holds just
// its package id and the name of its box. SetInfo also writes each offer's index into its buy
// button, so that a click comes back with the slot that picks the offer for OnClickPurchase. The
// initializer at the end ties RequestEnter to the lobby's button and to the login sequence.
MABREL_COMPONENT(UIFizzmoPackage)

namespace {
namespace ev = Velmor::Event;
constexpr const char* kScreen = "UI_FizzmoPackage";
constexpr const char* kEndedKey = "1.1.0_event_common_15";
constexpr float kCountdownSeconds = 1;
// The box index is added to this: boxes 0, 1 and 2 take the texts main_3, main_4 and main_5. Those
// are the numbers that the fixed labels in SetInfo leave out, so a fourth box would run into
// main_6, the description.
constexpr int kFirstProductKey = 3;  // "text_fizznopack_main_3" names the first box
constexpr const char* kHelp = "Sprite_InfoPopup";

// `show` counts just when the clip can't be played; otherwise the clip alone decides how the panel
// ends. A screen without the panel is left as it is.
void PlayHelp(engine::Node* root, const char* clip, bool show) {
    engine::Node* help = YUUtils::FindGameObject(root, kHelp);
    if (!help) return;
    auto* player = help->GetComponent<engine::ClipPlayer>();
    // Without its clip the panel just appears or goes.
    if (!player || !player->Play(clip)) help->SetActive(show);
}
}  // namespace

// Nothing opens until the answer arrives, and without a network manager the call ends silently. It
// is static because no screen exists yet.
void UIFizzmoPackage::RequestEnter() {
    auto* net = Velmor::NetworkManager::Find();
    if (!net) return;
    net->Request<ev::FizzmoPackageEvent_EnterRes>(
        ev::FizzmoPackageEvent_EnterReq(), [](const ev::FizzmoPackageEvent_EnterRes& res) {
            // The UI may have gone between the request and its answer, so the manager and the
            // template are looked up here and not before the request.
            if (!UIManager::Exists() || !UITemplates::Lookup(kScreen)) return;
            auto* screen = dynamic_cast<UIFizzmoPackage*>(
                UIManager::instance()->CreateUINow(E_UI_LAYER_POPUP, kScreen, E_UI_CREATE_MODE_ADDITIVE, true, false));
            if (screen) screen->SetInfo(res.period().remainmills());
        });
}

// The comparison is by text, not by pointer. The banner's id stands for the sale as a whole and is
// no entry of kPackages, hence its own test.
bool UIFizzmoPackage::Sells(const std::string& packageId) {
    if (packageId == kBannerId) return true;
    for (const char* id : kPackages)
        if (packageId == id) return true;
    return false;
}

void UIFizzmoPackage::InitUI() {
    UIBase::InitUI();
    if (engine::Node* help = YUUtils::FindGameObject(GetNode(), kHelp)) help->SetActive(false);
}

// Runs after InitUI, with the time left in milliseconds. An ended period changes just the period
// label: the texts, prices and buy buttons below are filled in either case.
void UIFizzmoPackage::SetInfo(int64_t remainMills) {
    engine::Node* root = GetNode();
    // A countdown from an earlier call would go on writing to the same label as the new one.
    if (_countdown) StopRoutine(_countdown);
    if (remainMills < 1) {
        SetLabelText(root, "Label_Period", GetText(kEndedKey), false);
    } else {
        engine::Ref<UIFizzmoPackage> self(this);
        _countdown = StartRoutine(ExtensionProtoBuf::UpdateTime(
            static_cast<double>(remainMills), kCountdownSeconds,
            [self](TimeSpan left) {
                // The time left is divided by 1000 because PeriodText takes seconds: 90,061,000 ms
                // become 90,061 s, shown as 1 day, 1 hour and 1 minute.
                if (self)
                    SetLabelText(self->GetNode(), "Label_Period",
                                 UISalePackage::PeriodText(static_cast<int64_t>(left.count() / 1000)), false);
            },
            [self] {
                if (self) SetLabelText(self->GetNode(), "Label_Period", GetText(kEndedKey), false);
            }));
    }
    static constexpr std::pair<const char*, const char*> kLabels[] = {
        {"Label_Title", "text_fizznopack_main_1"},        {"Label_Default_Main", "text_fizznopack_main_2"},
        {"Label_Desc", "text_fizznopack_main_6"},         {"Label_TitleButton", "text_fizznopack_main_7"},
        {"Label_Default_Card", "text_fizznopack_main_8"}, {"Label_Default_Message", "text_fizznopack_main_9"},
        {"Label_Caution_01", "text_fizznopack_main_10"},  {"Label_Caution_02", "text_fizznopack_main_11"},
        {"Label_InfoPopup", "text_fizznopack_main_12"},
    };
    for (const auto& [child, key] : kLabels) SetLabelText(root, child, GetText(key, true, false), false);
    PurchaseTerms::ShowButtons(*this, "Button_Info (1)", "Button_Info (2)");
    for (size_t i = 0; i < _offers.size(); ++i) {
        Offer& offer = _offers[i];
        // Product id and price are stored before the box is looked up, so an offer has them even
        // when the template lacks its box.
        offer.productId = RealMoneyPurchase::ProductIdOf(offer.packageId);
        offer.price = RealMoneyPurchase::PriceText(offer.productId);
        engine::Node* box = YUUtils::FindGameObject(root, offer.box);
        if (!box) continue;
        SetLabelText(box, "Label_Product",
                     GetText(engine::Format("text_fizznopack_main_{0}", static_cast<int>(i) + kFirstProductKey)),
                     false);
        SetLabelText(box, "Label_CurPrice", offer.price, false);
        // What the box holds, from its package's rows: the gems and the random items.
        if (auto* master = SQLiteDataManager::instance().GetMasterData<ProductpackagedataMaster>())
            for (const auto& [id, data] : master->GetDataList()) {
                auto row = std::dynamic_pointer_cast<ProductpackagedataSQLData>(data);
                // The master holds the rows of other packages too; those, and data of another
                // type, are passed over.
                if (!row || row->keyname != offer.packageId) continue;
                // A box has one label for gems and one for everything else, so a second row of the
                // same kind would overwrite the first one's count.
                const char* label = row->item_type == Velmor::Enum::GEM_ITEM ? "Label_GemCount" : "Label_RandomCount";
                SetLabelText(box, label, engine::Format("x{0:n0}", row->display_real_value), false);
            }
        // The box's button buys this offer.
        if (engine::Node* buy = YUUtils::FindGameObject(box, "Button_Buy"))
            if (auto* relay = buy->GetComponent<UIButtonBase>()) relay->SlotNumber = static_cast<int>(i);
    }
}

void UIFizzmoPackage::OnClicked(engine::Node* obj, int slot) {
    UIBase::OnClicked(obj, slot);
    const std::string& name = obj->Name();
    if (name == "Button_Close") {
        OnCloseUI();
    } else if (name == "Button_Buy" && slot >= 0 && slot < static_cast<int>(_offers.size())) {
        // The slot was checked against the array just above, so the index is valid. A buy button
        // with another slot falls through to the last branch.
        OnClickPurchase(_offers[slot]);
    } else if (name == "Button_Help") {
        PlayHelp(GetNode(), "UIFizzmoPopupAnimationOpen", true);
    } else if (name == "Button_InfoPopupClose") {
        PlayHelp(GetNode(), "UIFizzmoPopupAnimationClose", false);
    } else if (name == "Button_TitleButton") {
        UISalePackage::OpenOdds(*this);
    } else {
        // The two names must match those given to ShowButtons in SetInfo, or the notices' buttons
        // would show and not open.
        PurchaseTerms::Open(name, "Button_Info (1)", "Button_Info (2)");
    }
}

void UIFizzmoPackage::OnClickPurchase(const Offer& offer) {
    PurchaseRow row;
    row.seller = "UIFizzmoPackage";
    row.packageId = offer.packageId;
    row.productId = offer.productId;
    row.priceText = offer.price;
    row.endOfBillingWarning = false;
    // The confirmation names only the price: {0} of its text.
    row.confirmKey = "text_fizznopack_popup_1";
    row.confirmName = offer.price;
    row.billingTakesOrderPackageId = true;
    row.successName = GetText("text_fizznopack_shop_1");
    // The callback uses neither its argument nor the screen, so it works after the screen has
    // closed.
    row.onFinished = [](const std::string&) { PlayerChanges::Get().firstPurchaseMade(); };
    engine::Ref<UIFizzmoPackage> self(this);
    row.onSuccessOk = [self] {
        // The lobby's icon and the store's offers are updated whether or not the screen still
        // stands; closing it is the one step that needs `self`.
        PlayerChanges::Get().packageSoldOut(Velmor::Enum::FIZZMO_PACKAGE);
        PlayerChanges::Get().storeOffersChanged();
        if (self) self->OnCloseUI();
    };
    RealMoneyPurchase::instance().Buy(engine::Ref<UIBase>(this), std::move(row));
}

namespace {
// The constant exists for its initializer, which fills the lobby's tables when the program's
// static objects are set up.
const bool kLinked = [] {
    LobbyActions::EventButtons()["Button_package_fizzmo"] = [] { UIFizzmoPackage::RequestEnter(); };
    LobbyActions::LoginSteps()["Velmor.Event.FizzmoPackageEvent_PopupNotiPush"] = []() -> std::string {
        UIFizzmoPackage::RequestEnter();
        // The name is returned at once, while the screen itself is made later, when the server's
        // answer comes in.
        return kScreen;
    };
    return true;
}();
}  // namespace

// The step packages: their rows, entering, the step display and buying.
#include "game/store/packages/ui_step_package.h"
#include "game/core/player_changes.h"

#include "common/Struct.pb.h"
#include "consts/Enum.pb.h"
#include "content/Event.pb.h"
#include "content/Store.pb.h"
#include "engine/core/node.h"
#include "engine/values/format.h"
#include "engine/values/text.h"
#include "game/content/item_util.h"
#include "game/content/masters.h"
#include "game/content/sqlite_data_manager.h"
#include "game/core/extension_protobuf.h"
#include "game/net/network_manager.h"
#include "game/store/packages/ui_sale_package.h"
#include "game/store/purchase/purchase_terms.h"
#include "game/store/purchase/real_money_purchase.h"
#include "game/ui/lobby_actions.h"
#include "game/ui/ui_hooks.h"
#include "game/ui/ui_manager.h"
#include "game/ui/ui_templates.h"
#include "game/ui/yu_utils.h"

// Runs the step sales from one table of rows, a row holding the texts, positions and request of
// its sale. A row's enter function asks the server; the answer creates the popup, InitUI picks the
// row by the screen's name, and SetInfo fills in the price, the countdown and the step's contents.
// Buy hands the shown package to RealMoneyPurchase with callbacks that report the sale to
// PlayerChanges. An initializer at the end links the rows to the lobby's buttons and the login
// steps. Screens and callbacks keep plain pointers to rows, so the table must not change once
// built.
MABREL_COMPONENT(UIStepPackage)

namespace {

namespace ev = Velmor::Event;
constexpr float kCountdownSeconds = 1;
// Also the length of a sale's id list below, so raising it leaves null ids there until they are
// filled in.
constexpr int kLastStep = 3;
constexpr const char* kEndedKey = "1.1.0_event_common_15";
const engine::Vec2 kFirstBesideCharacter{-144.2f, -16.9f};
const engine::Vec2 kFirstBesideItem{-137.5f, -4.1f};

// Named arrays, because a string literal cannot be a template argument and Enter takes the
// screen's name as one.
constexpr char kZapron[] = "UI_ZapronPackage";
constexpr char kMecklo[] = "UI_MeckloPackage";
constexpr char kNewYearDay[] = "UI_NewYearDayPackageEvent";

// One instance per sale, so that a row can hold it as a plain function pointer. Res must offer
// curstep, packageid and period, or the instance does not compile. The popup is created only in
// the answer; a request without one opens nothing here.
template <const char* Screen, class Req, class Res>
void Enter() {
    auto* net = Velmor::NetworkManager::Find();
    if (!net) return;
    net->Request<Res>(Req(), [](const Res& res) {
        // Checked when the answer arrives, not before sending: the interface may have changed
        // while the request was under way.
        if (!UIManager::Exists() || !UITemplates::Lookup(Screen)) return;
        auto* screen = dynamic_cast<UIStepPackage*>(
            UIManager::instance()->CreateUINow(E_UI_LAYER_POPUP, Screen, E_UI_CREATE_MODE_ADDITIVE, true, false));
        if (screen) screen->SetInfo(res.curstep(), res.packageid(), res.period().remainmills());
    });
}

// The three packages of each sale, in step order, for the store's banners.
struct StepIds {
    const char* screen;
    const char* ids[kLastStep];
};
// The order within a sale does not matter to the lookup. A banner for "qzmvta_p1_23" opens the
// Zapron screen at the step the server reports, even if that is step 1.
constexpr StepIds kStepIds[] = {
    {kZapron, {"qzmvta_p1_21", "qzmvta_p1_22", "qzmvta_p1_23"}},
    {kMecklo, {"qzmvta_p1_33", "qzmvta_p1_34", "qzmvta_p1_35"}},
    {kNewYearDay, {"qzmvta_p1_29", "qzmvta_p1_30", "qzmvta_p1_31"}},
};

void SetNodePosition(engine::Node* node, engine::Vec2 at) {
    if (node) node->SetLocalPosition(at);
}

}  // namespace

// Built at the first call, so the initializer at the end of this file can use it during static
// initialization. A new sale needs a row here and, for the store's banners, its ids in kStepIds.
const std::vector<StepPackageMember>& UIStepPackage::Members() {
    namespace en = Velmor::Enum;
    // The named fields must stay in the order StepPackageMember declares them; C++ rejects any
    // other order.
    static const std::vector<StepPackageMember> members = {
        {.member = "UIZapronPackage",
         .screen = kZapron,
         .eventType = en::ZAPRON_PACKAGE,
         .button = "Button_ZapronPackage",
         .push = nullptr,
         .nameKey = "text_shop_zapron_1",
         .labels = {{"Label_Title", "text_shop_zapron_1"},
                    {"Label_Tag", "text_package_zapron_main_1"},
                    {"Label_Info", "text_package_zapron_main_6"},
                    {"Label_NextBuyInfo", "text_package_zapron_main_3"},
                    {"Label_Skill", "text_shop_zapron_3"}},
         .buyCountKey = "text_package_zapron_main_4",
         .firstDescKey = "text_package_zapron_main_2",
         .laterDescKey = "text_package_zapron_main_5",
         .characterSkillKey = nullptr,
         .odds = false,
         .movesRows = false,
         .plusBesideCharacter = {},
         .plusBesideItem = {},
         .removesAbove = false,
         .enter = &Enter<kZapron, ev::ZapronPackageEvent_EnterReq, ev::ZapronPackageEvent_EnterRes>},
        {.member = "UIMeckloPackage",
         .screen = kMecklo,
         .eventType = en::MECKLOU_PACKAGE,
         .button = "Button_UIMecklouPackage",
         .push = "Velmor.Event.MecklouPackageEvent_PopupNotiPush",
         .nameKey = "text_package_mecklou_name",
         .labels = {{"Label_Title", "text_package_mecklou_name"},
                    {"Label_Tag", "text_package_new_year_day_main_1"},
                    {"Label_Info", "text_package_new_year_day_main_6"},
                    {"Label_NextBuyInfo", "text_package_new_year_day_main_3"},
                    {"Label_Percentage", "text_character_gacha_prob"},
                    {"Label_Desc", "text_package_mecklou_desc_1"}},
         .buyCountKey = "text_package_new_year_day_main_4",
         .firstDescKey = "text_package_mecklou_desc_1",
         .laterDescKey = "text_package_mecklou_desc_2",
         .characterSkillKey = "text_package_skillname",
         .odds = true,
         .movesRows = true,
         .plusBesideCharacter = {-51.3f, 55},
         .plusBesideItem = {0.2f, 55},
         .removesAbove = true,
         .enter = &Enter<kMecklo, ev::MecklouPackageEvent_EnterReq, ev::MecklouPackageEvent_EnterRes>},
        {.member = "UINewYearDayPackageEvent",
         .screen = kNewYearDay,
         .eventType = en::NEW_YEAR_DAY_PACKAGE,
         .button = "Button_NewYearDayPackage",
         .push = "Velmor.Event.NewYearDayPackageEvent_PopupNotiPush",
         .nameKey = "text_shop_new_year_day_1",
         .labels = {{"Label_Title", "text_package_new_year_day_title"},
                    {"Label_Tag", "text_package_new_year_day_main_1"},
                    {"Label_Info", "text_package_new_year_day_main_6"},
                    {"Label_NextBuyInfo", "text_package_new_year_day_main_3"},
                    {"Label_Percentage", "text_character_gacha_prob"},
                    {"Label_Desc", "text_package_new_year_day_desc"}},
         .buyCountKey = "text_package_new_year_day_main_4",
         .firstDescKey = "text_package_new_year_day_desc",
         .laterDescKey = "text_package_new_year_day_main_5",
         .characterSkillKey = "text_package_new_year_day_main_7",
         .odds = true,
         .movesRows = true,
         .plusBesideCharacter = {-27.2f, -32.5f},
         .plusBesideItem = {0.2f, -25.9f},
         .removesAbove = false,
         .enter = &Enter<kNewYearDay, ev::NewYearDayPackageEvent_EnterReq, ev::NewYearDayPackageEvent_EnterRes>},
    };
    return members;
}

// Compares the characters, not the pointers. The result points into the static table and stays
// valid for the run; null means that no row has this screen.
const StepPackageMember* UIStepPackage::MemberOfScreen(const std::string& screen) {
    for (const auto& member : Members())
        if (screen == member.screen) return &member;
    return nullptr;
}

// True means that a sale was matched and its enter function called, not that a screen opened: the
// request may not be sent, or may go unanswered.
bool UIStepPackage::OpenByPackageId(const std::string& packageId) {
    for (const StepIds& sale : kStepIds)
        for (const char* id : sale.ids)
            if (packageId == id)
                if (const StepPackageMember* member = MemberOfScreen(sale.screen)) {
                    member->enter();
                    return true;
                }
    return false;
}

void UIStepPackage::InitUI() {
    UIBase::InitUI();
    // A screen without a row stays inert: no labels here, no step display, and Buy returns at
    // once.
    _member = MemberOfScreen(Name());
    if (!_member) return;
    // For the rows that list "Label_Desc", this text stands only until UpdatePackageInfo sets it
    // by the step.
    for (const auto& [child, key] : _member->labels) SetLabelText(GetNode(), child, GetText(key, true, false), false);
    // The same two keys title the documents in PurchaseTerms::Open, so a caution label and the
    // window behind its button read alike.
    SetLabelText(GetNode(), "Label_Caution_01", GetText("text_gem_shop_12", true, false), false);
    SetLabelText(GetNode(), "Label_Caution_02", GetText("text_gem_shop_13", true, false), false);
    PurchaseTerms::ShowButtons(*this);
}

void UIStepPackage::SetInfo(int curStep, const std::string& packageId, int64_t remainMills) {
    _packageId = packageId;
    _curStep = curStep;
    _productId = RealMoneyPurchase::ProductIdOf(_packageId);
    // A product the platform does not list, or a platform not ready yet, gives the general
    // purchase text instead of a price. Buy passes this same string on, so the confirmation
    // repeats what the label shows.
    _displayRealPrice = RealMoneyPurchase::PriceText(_productId);
    SetLabelText(GetNode(), "Label_CurPrice", _displayRealPrice, false);
    // Without this, a second SetInfo would leave two countdowns writing to "Label_Period" in turn.
    if (_countdown) StopRoutine(_countdown);
    // Zero and negative times count as ended and start no routine.
    if (remainMills < 1) {
        SetLabelText(GetNode(), "Label_Period", GetText(kEndedKey), false);
    } else {
        engine::Ref<UIStepPackage> self(this);
        _countdown = StartRoutine(ExtensionProtoBuf::UpdateTime(
            static_cast<double>(remainMills), kCountdownSeconds,
            [self](TimeSpan left) {
                // The division drops the fraction: a count of 61,999 is passed on as 61.
                if (self)
                    SetLabelText(self->GetNode(), "Label_Period",
                                 UISalePackage::PeriodText(static_cast<int64_t>(left.count() / 1000)), false);
            },
            [self] {
                if (self) SetLabelText(self->GetNode(), "Label_Period", GetText(kEndedKey), false);
            }));
    }
    // Comes last because it reads the package id and the step stored above.
    UpdatePackageInfo();
}

void UIStepPackage::UpdatePackageInfo() {
    if (!_member) return;
    engine::Node* root = GetNode();
    SetLabelText(root, "Label_BuyCount", YUUtils::GetTextFormat(_member->buyCountKey, _curStep), false);
    // Anything but step 1 takes the later text, a step of 0 included.
    SetLabelText(root, "Label_Desc", GetText(_curStep == 1 ? _member->firstDescKey : _member->laterDescKey), false);
    if (engine::Node* next = YUUtils::FindGameObject(root, "NextBuyInfo")) next->SetActive(_curStep == 1);
    engine::Node* first = YUUtils::FindGameObject(root, "Item_Pack_1");
    engine::Node* plus = YUUtils::FindGameObject(root, "Sprite_Plus");
    engine::Node* second = YUUtils::FindGameObject(root, "Item_Pack_2");
    engine::Node* third = YUUtils::FindGameObject(root, "Item_Pack_3");
    auto* master = SQLiteDataManager::instance().GetMasterData<ProductpackagedataMaster>();
    if (!master) return;
    // Later rows of a kind overwrite earlier ones, in the table's order.
    for (const auto& [id, data] : master->GetDataList()) {
        auto row = std::dynamic_pointer_cast<ProductpackagedataSQLData>(data);
        // A package has one table row per item, all under the same keyname, so the loop goes on
        // after a match. With a gem row and a character row, the gems fill the first entry and the
        // character the second.
        if (!row || row->keyname != _packageId) continue;
        const auto type = static_cast<Velmor::Enum::ItemType>(row->item_type);
        const std::string name = ItemUtil::GetItemName(type, row->item_item_id);
        if (row->item_type == Velmor::Enum::CHARACTER_ITEM && second) {
            SetLabelText(second, "Label_Type", GetText("character_card_name"), false);
            // The card shows the step's own character, not the template's generic portrait.
            SetSprite(second, "Sprite_Pack", ItemUtil::GetSpriteName(type, row->item_item_id));
            SetLabelText(second, "Label_Name", name, false);
            if (_member->characterSkillKey) {
                SetLabelText(second, "Label_Character_Name", name, false);
                SetLabelText(second, "Label_Character_Skill", GetText("text_shop_new_year_day_2"), false);
                SetLabelText(second, "Label_Skill", GetText(_member->characterSkillKey), false);
            }
            second->SetActive(true);
            // The second and third entries take turns in the same layout: a character hides the
            // third, another item hides the second. If a package holds both kinds, the later row
            // decides which one is seen.
            if (third) third->SetActive(false);
            if (_member->movesRows) {
                SetNodePosition(first, kFirstBesideCharacter);
                SetNodePosition(plus, _member->plusBesideCharacter);
            }
        } else if (row->item_type == Velmor::Enum::GEM_ITEM && first) {
            SetLabelText(first, "Label_Count", std::to_string(row->display_real_value), false);
            SetLabelText(first, "Label_Name", name, false);
        } else if (row->item_type != Velmor::Enum::GEM_ITEM && row->item_type != Velmor::Enum::CHARACTER_ITEM &&
                   third) {
            // The entry takes the large picture: a name ending in "_small" becomes one ending in
            // "_big", and a name without "_small" is used unchanged.
            SetSprite(third, "Sprite_Pack",
                      engine::ReplaceAll(ItemUtil::GetSpriteName(type, row->item_item_id), "_small", "_big"));
            SetLabelText(third, "Label_Count", std::to_string(row->display_real_value), false);
            SetLabelText(third, "Label_Name", name, false);
            if (second) second->SetActive(false);
            third->SetActive(true);
            if (_member->movesRows) {
                SetNodePosition(first, kFirstBesideItem);
                SetNodePosition(plus, _member->plusBesideItem);
            }
        }
    }
}

void UIStepPackage::OnClicked(engine::Node* obj, int slot) {
    UIBase::OnClicked(obj, slot);
    const std::string& name = obj->Name();
    if (name == "Button_Close") {
        OnCloseUI();
    } else if (name == "Button_Buy") {
        Buy();
    } else if (name == "Button_Percentage" && _member && _member->odds) {
        // In a sale without odds this button falls to the last branch, where PurchaseTerms::Open
        // ignores names that are not its own.
        UISalePackage::OpenOdds(*this);
    } else {
        PurchaseTerms::Open(name);
    }
}

void UIStepPackage::Buy() {
    // The package id is empty until SetInfo has run, so an earlier tap orders nothing.
    if (!_member || _packageId.empty()) return;
    PurchaseRow row;
    row.seller = _member->member;
    row.packageId = _packageId;
    row.productId = _productId;
    row.priceText = _displayRealPrice;
    // Skips the platform's end-date check; the purchase goes straight to its confirmation.
    row.endOfBillingWarning = false;
    row.confirmName = row.successName = GetText(_member->nameKey);
    // The charge is made for the package named in the server's order answer, not the one held by
    // this screen.
    row.billingTakesOrderPackageId = true;
    row.onFinished = [](const std::string&) { PlayerChanges::Get().firstPurchaseMade(); };
    const StepPackageMember* member = _member;
    // Copied now, because the callback runs after the purchase and the screen may be gone by then.
    const int step = _curStep;
    engine::Ref<UIStepPackage> self(this);
    // Runs on the success popup's OK, and also when a scene move wipes that popup unanswered.
    row.onSuccessOk = [self, member, step] {
        // At step 3 both forms are true and at step 2 both are false. They differ only above: at
        // step 4 a row with removesAbove still removes the icon, the others do not.
        const bool last = member->removesAbove ? step >= kLastStep : step == kLastStep;
        if (last) PlayerChanges::Get().packageSoldOut(member->eventType);
        PlayerChanges::Get().storeOffersChanged();
        if (self) self->OnCloseUI();
    };
    RealMoneyPurchase::instance().Buy(engine::Ref<UIBase>(this), std::move(row));
}

namespace {
// The constant exists only for its initializer, which fills the lobby's tables at program start.
const bool kLinked = [] {
    for (const StepPackageMember& member : UIStepPackage::Members()) {
        const StepPackageMember* m = &member;
        LobbyActions::EventButtons()[member.button] = [m] { m->enter(); };
        // A row without a notice, such as Zapron's, gets the lobby button but no login step.
        if (!member.push) continue;
        LobbyActions::LoginSteps()[member.push] = [m]() -> std::string {
            m->enter();
            // Returned at once, before the server's answer has created the screen, so the name
            // does not prove that the screen is open.
            return m->screen;
        };
    }
    return true;
}();
}  // namespace

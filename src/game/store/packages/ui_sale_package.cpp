// The sale-package screens: the member table, entering, filling and buying.
#include "game/store/packages/ui_sale_package.h"
#include "game/core/player_changes.h"

#include <charconv>

#include "common/Struct.pb.h"
#include "consts/Enum.pb.h"
#include "content/Event.pb.h"
#include "content/Store.pb.h"
#include "engine/core/node.h"
#include "engine/values/format.h"
#include "engine/values/text.h"
#include "game/characters/gacha/ui_gacha_rates.h"
#include "game/content/item_util.h"
#include "game/content/masters.h"
#include "game/content/sqlite_data_manager.h"
#include "game/core/extension_protobuf.h"
#include "game/core/push_cache.h"
#include "game/core/user_data_manager.h"
#include "game/net/network_manager.h"
#include "game/store/purchase/purchase_terms.h"
#include "game/store/purchase/real_money_purchase.h"
#include "game/ui/lobby_actions.h"
#include "game/ui/message_popup_manager.h"
#include "game/ui/screens.h"
#include "game/ui/side_screens.h"
#include "game/ui/ui_hooks.h"
#include "game/ui/ui_manager.h"
#include "game/ui/ui_templates.h"
#include "game/ui/yu_utils.h"

// Runs the real-money packages from one static table, whose rows say how a screen is opened,
// labelled, filled and sold. RequestEnter picks the way in: the server's enter request, a loading
// routine for a lobby icon, or creation at once. InitUI then finds the row by the screen's name,
// fetches the price and fills the entries from the product master, and the period follows from
// whoever opened the screen. Buy turns the row into a PurchaseRow whose callbacks update the lobby
// and the store and close the screen. The last initializer registers the rows with the lobby and
// the screen registry, so it depends on the table staying in place.
MABREL_COMPONENT(UISalePackage)

namespace {

namespace ev = Velmor::Event;
using Velmor::Enum::EventType;

constexpr float kCountdownSeconds = 1;
constexpr const char* kEndedKey = "1.1.0_event_common_15";
constexpr const char* kPeriodStrip = "Period";  // the template's strip behind "Label_Period"
constexpr const char* kOddsScreen = "UI_GachaPercentageByType";
constexpr int kGemItem = Velmor::Enum::GEM_ITEM;
constexpr int kCharacterItem = Velmor::Enum::CHARACTER_ITEM;

// The enter request of a member; the answer opens its screen and hands it the period (and the
// stage-achievement package its stage).
template <class Req, class Res>
void Enter(const char* screen) {
    auto* net = Velmor::NetworkManager::Find();
    if (!net) return;
    // The handler runs after this function has returned, so it holds its own copy of the name and
    // looks the row up again with it.
    std::string name = screen;
    net->Request<Res>(Req(), [name](const Res& res) {
        const SalePackageMember* member = UISalePackage::MemberOfScreen(name);
        UISalePackage* screen = member ? UISalePackage::Create(*member) : nullptr;
        // Null covers an unknown name, a missing template, a UI that has gone and a screen of
        // another class.
        if (!screen) return;
        // Decided at compile time, so stageno() is compiled just for the answer type named here.
        // An ordinary `if` would demand it of each answer type the template is used with.
        if constexpr (std::is_same_v<Res, ev::AchieveStagePackageEvent_EnterRes>)
            screen->SetStageInfo(res.stageno(), res.period().remainmills());
        else
            screen->SetPeriodInfo(res.period().remainmills());
    });
}

// Each member's template is its own; `enter` must name the same screen as its row.
template <const char* Screen, class Req, class Res>
void EnterOf() {
    // Binds the screen's name at compile time, which leaves a plain function without arguments for
    // the table's `enter` to point to.
    Enter<Req, Res>(Screen);
}
// These are named arrays because a string literal can't be a template argument. The rows without
// an enter request have no need of one and write their names out in the table.
constexpr char kCheerUp[] = "UI_PuzzleCheerUpPackage";
constexpr char kRainbow[] = "UI_RainbowKobblePackage";
constexpr char kMovie[] = "UI_MovieOpeningPackageEvent";
constexpr char kRenewal[] = "UI_RenewalPackage";
constexpr char kExample[] = "UI_ExamplePackage";
constexpr char kNewYear[] = "UI_NewYearPackage";
constexpr char kAnniversary[] = "UI_1YearAnniversaryPackage";
constexpr char kAchieveStage[] = "UI_AchieveStagePackage";

// The time left that a member's cached notice carries.
template <class Push>
int64_t NoticeRemain() {
    // Gives 0 when the notice is no longer cached; SetPeriodInfo then shows the ended text instead
    // of a countdown.
    auto push = PushCache::Get<Push>();
    return push ? push->period().remainmills() : 0;
}

// Null when the UI doesn't exist. Routines call it again after a wait, because the manager they
// started with may be gone.
UIManager* Manager() { return UIManager::Exists() ? UIManager::instance() : nullptr; }

}  // namespace

// The table is built on the first call and stays unchanged until the program ends, so pointers to
// its rows remain valid; screens, routines and lobby callbacks keep such pointers. A new row has
// to name its fields in the order in which SalePackageMember declares them, or it won't compile.
// Fields that a row leaves out take the struct's defaults.
const std::vector<SalePackageMember>& UISalePackage::Members() {
    using E = SaleEntries;
    namespace en = Velmor::Enum;
    // The event packages first, in the post-login sequence's order, then those made at once.
    static const std::vector<SalePackageMember> members = {
        {.member = "UINewYearPackage",
         .screen = kNewYear,
         .packageId = "qzmvta_p1_28",
         .titleKey = "text_2021pack_title",
         .labels = {{"Label_Title", "text_2021pack_title"},
                    {"Label_Desc", "pkg_2020_desc"},
                    {"Label_Info", "package_common_desc_4"},
                    {"Label_ItemPack_02", "package2_desc_2"},
                    {"Label_ItemPack_01", "package1_desc_3"},
                    {"Label_Percentage", "text_character_gacha_prob"}},
         .gemSprite = "icon_gem_lv_04",
         .odds = true,
         .enter = &EnterOf<kNewYear, ev::NewYearPackageEvent_EnterReq, ev::NewYearPackageEvent_EnterRes>,
         .button = "Button_NewYearPackage",
         .push = "Velmor.Event.NewYearPackageEvent_PopupNotiPush",
         .loginCreates = true,
         .noticeRemain = &NoticeRemain<ev::NewYearPackageEvent_PopupNotiPush>,
         .eventType = en::NEW_YEAR_PACKAGE,
         .refreshBeforeMessage = true},
        {.member = "UIMovieOpeningPackage",
         .screen = kMovie,
         .packageId = "qzmvta_p1_11",
         .titleKey = "package_150_dinor_title",
         .labels = {{"Label_Desc", "package_150_dinor_text"},
                    {"Label_Tag", "text_140_pack_30m_rainbowkob_4"},
                    {"Label_Info", "package_150_dinor_subtext"}},
         .entries = E::Movie,
         .enter = &EnterOf<kMovie, ev::MovieOpeningPackageEvent_EnterReq, ev::MovieOpeningPackageEvent_EnterRes>,
         .button = "Button_MovieOpen",
         .push = "Velmor.Event.MovieOpeningPackageEvent_NotiPush",
         .loginCreates = true,
         .noticeRemain = &NoticeRemain<ev::MovieOpeningPackageEvent_NotiPush>,
         .eventType = en::MOVIE_OPENING_PACKAGE},
        {.member = "UI1YearAnniversaryPackage",
         .screen = kAnniversary,
         .packageId = "qzmvta_p1_20",
         .titleKey = "text_mail_package_1st_anniv",
         .labels = {{"Label_Title", "text_mail_package_1st_anniv"},
                    {"Label_Desc", "text_package_1st_anniv_2"},
                    {"Label_Post", "text_package_1st_anniv_8"},
                    {"Label_StartItem", "text_package_1st_anniv_3"},
                    {"Label_PuzzleItem", "text_package_1st_anniv_4"},
                    {"Label_Character_Name", "text_package_1st_anniv_5"},
                    {"Label_Character_Card", "text_package_1st_anniv_6"},
                    {"Label_Character_Desc", "text_package_1st_anniv_7"},
                    {"Label_Tag", "text_package_1st_anniv_1"}},
         .priceLabel = "Label_Price",
         .entries = E::Anniversary,
         .enter = &EnterOf<kAnniversary, ev::HighPricePackageEvent_EnterReq, ev::HighPricePackageEvent_EnterRes>,
         .button = "Button_HighPricePackage",
         .push = "Velmor.Event.HighPricePackageEvent_NotiPush",
         .loginCreates = true,
         .noticeRemain = &NoticeRemain<ev::HighPricePackageEvent_NotiPush>,
         .eventType = en::HIGH_PRICE_PACKAGE},
        {.member = "UIPuzzleCheerUpPackage",
         .screen = kCheerUp,
         .packageId = "qzmvta_p1_06",
         .titleKey = "pkg_puzzle_fighting_title",
         .labels = {{"Label_Desc", "pkg_puzzle_fighting_desc"},
                    {"Label_Info", "package_common_desc_5"},
                    {"Label_ItemPack", "package1_desc_3"}},
         .enter = &EnterOf<kCheerUp, ev::PuzzleCheerUpPackageEvent_EnterReq, ev::PuzzleCheerUpPackageEvent_EnterRes>,
         .button = "Button_PuzzleCheerUpPackage",
         .push = "Velmor.Event.PuzzleCheerUpPackageEvent_PopupNotiPush",
         .loginCreates = true,
         .noticeRemain = &NoticeRemain<ev::PuzzleCheerUpPackageEvent_PopupNotiPush>,
         .eventType = en::PUZZLE_CHEER_UP_PACKAGE},
        {.member = "UIAchieveStagePackage",
         .screen = kAchieveStage,
         .packageId = "qzmvta_p1_32",
         .titleKey = nullptr,
         .labels = {{"Label_Info", "text_package_achieve_stage_desc_2"},
                    {"Label_Ribbon", "1.1.0_event_333_19"},
                    {"Label_ItemPack", "package1_desc_3"}},
         .enter = &EnterOf<kAchieveStage, ev::AchieveStagePackageEvent_EnterReq, ev::AchieveStagePackageEvent_EnterRes>,
         .button = "Button_AchieveStagePackage",
         .push = "Velmor.Event.AchieveStagePackageEvent_NotiPush",
         .eventType = en::ACHIEVE_STAGE_PACKAGE},
        {.member = "UIRainbowKobblePackage",
         .screen = kRainbow,
         .packageId = "qzmvta_p1_07",
         .titleKey = "pkg_rainbowkob_title",
         .labels = {{"Label_Desc", "pkg_rainbowkob_desc"}, {"Label_Info", "package_common_desc_6"}},
         .priceLabel = "Label_Price",
         .entries = E::NoNames,
         .gemSprite = "icon_gem_lv_05",
         .enter = &EnterOf<kRainbow, ev::RainbowPackageEvent_EnterReq, ev::RainbowPackageEvent_EnterRes>,
         .button = "Button_RainbowPackage",
         .push = "Velmor.Event.RainbowPackageEvent_PopupNotiPush",
         .loginCreates = true,
         .noticeRemain = &NoticeRemain<ev::RainbowPackageEvent_PopupNotiPush>,
         .eventType = en::RAINBOW_PACKAGE},
        {.member = "UIRenewalPackage",
         .screen = kRenewal,
         .packageId = "qzmvta_p1_12",
         .titleKey = "qzmvta_p1_12_title",
         .labels = {{"Label_Title", "qzmvta_p1_12_title"},
                    {"Label_Desc", "text_180_package_renewal_main1"},
                    {"Label_Tag", "text_140_pack_30m_rainbowkob_4"},
                    {"Label_Info", "text_180_package_renewal_warning"}},
         .entries = E::Renewal,
         .enter = &EnterOf<kRenewal, ev::RenewalPackageEvent_EnterReq, ev::RenewalPackageEvent_EnterRes>,
         .button = "Button_RenewalPackage",
         .push = "Velmor.Event.RenewalPackageEvent_PopupNotiPush",
         .eventType = en::RENEWAL_PACKAGE},
        // Its lobby button goes with the first-purchase icons.
        {.member = "UIExamplePackage",
         .screen = kExample,
         .packageId = "qzmvta_p1_13",
         .titleKey = "qzmvta_p1_13_title",
         .labels = {{"Label_Title", "qzmvta_p1_13_title"},
                    {"Label_Desc", "text_180_pacakge_example_main1"},
                    {"Label_Info", "text_180_pacakge_example_warning"},
                    {"Label_Percentage", "text_character_gacha_prob"}},
         .entries = E::ItemSprites,
         .odds = true,
         .enter = &EnterOf<kExample, ev::ExamplePackageEvent_EnterReq, ev::ExamplePackageEvent_EnterRes>,
         .button = "Button_ExamplePackage",
         .push = "Velmor.Event.ExamplePackageEvent_PopupNotiPush"},
        // The lobby's own buttons open these two, counting down to their icons.
        {.member = "UIOpeningCeremonyPackage",
         .screen = "UI_OpeningCeremonyPackage",
         .packageId = "qzmvta_p1_01",
         .titleKey = "package1_title",
         .labels = {{"Label_Title", "package1_title"},
                    {"Label_Desc", "package1_desc_1"},
                    {"Label_Post", "package_common_desc"},
                    {"Label_ItemPackName", "package1_desc_3"}},
         .priceLabel = "Label_Price",
         .gemSprite = "icon_gem_lv_02",
         .timePassName = "package1_desc_4",
         .iconType = en::GAME_OPENING_PACKAGE,
         .push = "Velmor.Event.GameOpeningPackageEvent_PopupNotiPush",
         .loginCreates = true,
         .noticeRemain = &NoticeRemain<ev::GameOpeningPackageEvent_PopupNotiPush>,
         .eventType = en::GAME_OPENING_PACKAGE,
         .refreshBeforeMessage = true},
        {.member = "UIBeginnerPackage",
         .screen = "UI_BeginnerPackage",
         .packageId = "qzmvta_p2_01",
         .titleKey = "package2_title",
         .labels = {{"Label_Title", "package2_title"},
                    {"Label_Desc", "package2_desc_1"},
                    {"Label_Post", "package_common_desc_2"},
                    {"Label_ItemPackName", "package1_desc_3"}},
         .priceLabel = "Label_Price",
         .gemSprite = "icon_gem_lv_02",
         // Its heart time pass goes by the item's own name: the pack's second line of text
         // names the draw tickets of the new-year pack.
         .iconType = en::BEGINNER_PACKAGE,
         .push = "Velmor.Event.BeginnerPackageEvent_PopupNotiPush",
         .loginCreates = true,
         .noticeRemain = &NoticeRemain<ev::BeginnerPackageEvent_PopupNotiPush>},
        // The store's normal packages, without a period.
        {.member = "UIYelkoPackage",
         .screen = "UI_YelkoPackage",
         .packageId = "qzmvta_p1_14",
         .titleKey = "qzmvta_p1_14_title",
         .labels = {{"Label_Title", "qzmvta_p1_14_title"},
                    {"Label_Desc", "text_180_basicset_main1"},
                    {"Label_Info", "text_180_basicset_warning"}},
         .entries = E::ItemSprites},
        {.member = "UIRelievedPackage",
         .screen = "UI_RelievedPackage",
         .packageId = "qzmvta_p1_15",
         .titleKey = "qzmvta_p1_15_title",
         .labels = {{"Label_Title", "qzmvta_p1_15_title"},
                    {"Label_Desc", "text_180_basicset_main1"},
                    {"Label_Info", "text_180_basicset_warning"}},
         .entries = E::ItemSprites,
         .gemSprite = "icon_gem_lv_01"},
        {.member = "UIEnormousPackage",
         .screen = "UI_EnormousPackage",
         .packageId = "qzmvta_p1_16",
         .titleKey = "qzmvta_p1_16_title",
         .labels = {{"Label_Title", "qzmvta_p1_16_title"},
                    {"Label_Desc", "text_180_basicset_main1"},
                    {"Label_Info", "text_180_basicset_warning"}},
         .entries = E::ItemSprites,
         .gemSprite = "icon_gem_lv_03"},
        {.member = "UI10GachaPackage",
         .screen = "UI_10GachaPackage",
         .packageId = "qzmvta_p1_17",
         .titleKey = "qzmvta_p1_17_title",
         .labels = {{"Label_Title", "qzmvta_p1_17_title"},
                    {"Label_Desc", "text_180_pacakge_10gacha_main1"},
                    {"Label_Info", "text_180_pacakge_10gacha_warning"},
                    {"Label_Percentage", "text_character_gacha_prob"},
                    {"Label_Tag", "text_140_pack_30m_rainbowkob_4"}},
         .entries = E::CountsOnly,
         .odds = true},
        // The stage screens offer it after failures, by its template.
        {.member = "UIConsecutiveFailuresUserPackage",
         .screen = "UI_ConsecutiveFailuresUserPackage",
         .packageId = "qzmvta_g1_01",
         .titleKey = "1.1.0_package_fighting_1",
         .labels = {{"Label_Desc", "1.1.0_package_fighting_2"}, {"Button_Label_Confirm", "cm_bt_ok"}},
         .priceLabel = "Label_Price",
         .entries = E::BaseAndBonus,
         .closeQuestion = "1.1.0_package_fighting_4",
         .requestLock = true,
         .refreshBeforeMessage = true},
    };
    return members;
}

// The name compared is the template's, such as "UI_RenewalPackage", and not the `member` name,
// which differs by its underscore. Null means that no row has it.
const SalePackageMember* UISalePackage::MemberOfScreen(const std::string& screen) {
    for (const auto& member : Members())
        if (screen == member.screen) return &member;
    return nullptr;
}

// The rows' package ids all differ, so the first match is the one match. A row added with an id
// already in use would never be found here.
const SalePackageMember* UISalePackage::MemberOfPackage(const std::string& packageId) {
    for (const auto& member : Members())
        if (packageId == member.packageId) return &member;
    return nullptr;
}

namespace {
// A package of a lobby icon is made over its loading frames, as its lobby button makes it, and
// counts down to the icon's end once it stands; without the icon it shows no countdown.
engine::Routine MakeWithIcon(const SalePackageMember* member) {
    // The row is passed as a pointer and not by reference to a local, since this routine sleeps
    // across frames; the static table keeps the row alive meanwhile.
    UIManager* ui = Manager();
    if (!ui || !UITemplates::Lookup(member->screen)) co_return;
    co_await ui->CreateUIAsync(E_UI_LAYER_POPUP, member->screen, E_UI_CREATE_MODE_ADDITIVE, true, true);
    auto* user = UserDataManager::instance();
    // The screen is looked up by layer and name after the wait. The manager is fetched again for
    // it, and a missing or different screen ends the routine.
    auto* screen =
        (ui = Manager()) ? dynamic_cast<UISalePackage*>(ui->GetUIBase(E_UI_LAYER_POPUP, member->screen)) : nullptr;
    if (!screen || !user) co_return;
    const auto* icon = user->m_EventIcons.Find(static_cast<Velmor::Enum::EventType>(member->iconType));
    // Two tests: whether the map has an entry for this type, and whether that entry holds an icon.
    if (icon && *icon)
        screen->SetPeriodInfo(**icon);
    else if (engine::Node* strip = YUUtils::FindGameObject(screen->GetNode(), kPeriodStrip))
        strip->SetActive(false);  // no time to count down to: no empty strip either
}
}  // namespace

// The order of the tests matters: an enter request wins over an icon, and a row with neither is
// made at once. The new-year package asks the server, the beginner package has an iconType and
// loads over several frames, and the Yelko package goes straight to Create.
void UISalePackage::RequestEnter(const SalePackageMember& member) {
    if (member.enter) return member.enter();
    if (member.iconType) {
        // The routine runs on the manager because the package's own screen doesn't exist yet.
        if (UIManager* ui = Manager()) ui->StartRoutine(MakeWithIcon(&member));
        return;
    }
    // The store's packages without a period are made at once.
    Create(member);
}

// True says that the id belongs to this table, not that a screen has opened. The request may still
// end without one, for example when there is no network manager.
bool UISalePackage::OpenByPackageId(const std::string& packageId) {
    const SalePackageMember* member = MemberOfPackage(packageId);
    if (!member) return false;
    RequestEnter(*member);
    return true;
}

// Makes the screen within the call, so the caller can fill it right away. The result is null
// without a manager, without the template or when the template carries another class, and callers
// that use it must test it.
UISalePackage* UISalePackage::Create(const SalePackageMember& member) {
    UIManager* ui = Manager();
    if (!ui || !UITemplates::Lookup(member.screen)) return nullptr;
    return dynamic_cast<UISalePackage*>(
        ui->CreateUINow(E_UI_LAYER_POPUP, member.screen, E_UI_CREATE_MODE_ADDITIVE, true, false));
}

std::string UISalePackage::PeriodText(int64_t remainSeconds) {
    // A time that has run out counts as zero, so no negative parts are shown.
    const int64_t s = std::max<int64_t>(0, remainSeconds);
    // Whole days, then the hours and minutes left over, with the seconds dropped. 93,784 s give 1
    // day; 93,784 / 3600 is 26, and 26 % 24 leaves 2 hours; 93,784 / 60 is 1563, and 1563 % 60
    // leaves 3 minutes. The last 59 seconds read as 0, 0, 0.
    return YUUtils::GetTextFormat("text_event_date_4", s / 86400, s / 3600 % 24, s / 60 % 60);
}

// The achieve-stage row is the one without a title key, because its title contains the stage
// number. Its text comes from packageName, which SetStageInfo has to set before the player buys.
std::string UISalePackage::TitleText() const {
    if (!_member || !_member->titleKey) return packageName;
    return GetText(_member->titleKey, true, false);
}

// ---- filling ---------------------------------------------------------------------------------------

void UISalePackage::InitUI() {
    UIBase::InitUI();
    _member = MemberOfScreen(Name());
    // A name outside the table leaves the screen as its template has it. The methods below that
    // can run without a row test for it again.
    if (!_member) return;
    engine::Node* root = GetNode();
    auto setLabel = [root](const char* child, const std::string& text) { SetLabelText(root, child, text, false); };
    // These come from the row, while the two caution texts that follow are the same for all
    // packages.
    for (const auto& [child, key] : _member->labels) setLabel(child, GetText(key, true, false));
    setLabel("Label_Caution_01", GetText("text_gem_shop_12", true, false));
    setLabel("Label_Caution_02", GetText("text_gem_shop_13", true, false));
    PurchaseTerms::ShowButtons(*this);

    _productId = RealMoneyPurchase::ProductIdOf(_member->packageId);
    // Product id and price are kept for Buy, so the purchase is started with the price that the
    // label shows.
    _displayRealPrice = RealMoneyPurchase::PriceText(_productId);
    setLabel(_member->priceLabel, _displayRealPrice);
    // This style alone fills a second price label, for the price before the reduction.
    if (_member->entries == SaleEntries::Renewal) {
        const std::string original = RealMoneyPurchase::OriginalPriceText(_member->packageId, _displayRealPrice);
        // No whole original price: it stays as the template has it.
        if (!original.empty()) setLabel("Label_OrgPrice", original);
    }
    FillEntries();
}

// Needs `_member`, so InitUI calls it after its test. Without the product master the entries keep
// the template's contents.
void UISalePackage::FillEntries() {
    auto* master = SQLiteDataManager::instance().GetMasterData<ProductpackagedataMaster>();
    if (!master) return;
    int n = 0;
    // The rows in load order: a package's rows are numbered among themselves.
    for (const auto& [id, data] : master->GetDataList()) {
        auto row = std::dynamic_pointer_cast<ProductpackagedataSQLData>(data);
        // The master lists the rows of the other packages as well, and the row's key name tells
        // whose it is.
        if (!row || row->keyname != _member->packageId) continue;
        // Counted before the entry is looked up, so a missing entry doesn't shift the rest: if the
        // template has no "Item_Pack_2", the third row still goes to "Item_Pack_3".
        ++n;
        // One row fills two entries here: the base amount, and what is added on top. An original
        // value of 10 and a real value of 13 give "x10" and "x3". The return ends the loop, so
        // later rows of the package are not read.
        if (_member->entries == SaleEntries::BaseAndBonus) {
            if (auto* base = YUUtils::FindGameObject(GetNode(), "Item_Pack_1"))
                SetLabelText(base, "Label_Count", engine::Format("x{0}", row->display_original_value), false);
            if (auto* bonus = YUUtils::FindGameObject(GetNode(), "Item_Pack_2"))
                SetLabelText(bonus, "Label_Count",
                             engine::Format("x{0}", row->display_real_value - row->display_original_value), false);
            return;
        }
        engine::Node* entry = YUUtils::FindGameObject(GetNode(), engine::Format("Item_Pack_{0}", n));
        if (!entry) continue;
        // The last argument marks the package's first row; the anniversary style alone makes use
        // of it.
        FillEntry(entry, row->item_type, row->item_item_id, row->display_real_value, row->display_original_value,
                  n == 1);
    }
}

// Writes one row into one entry, in the style that the member's row names. Gems are told apart
// from the start because several styles give them a picture or a name of their own.
void UISalePackage::FillEntry(engine::Node* entry, int itemType, int itemId, int realValue, int originalValue,
                              bool first) {
    const auto type = static_cast<Velmor::Enum::ItemType>(itemType);
    const bool gem = itemType == kGemItem;
    const std::string count = engine::Format("x{0}", realValue);
    // A row may rename its heart time pass, as the opening ceremony does; the other items, and
    // packages without that name, take the item's own.
    const std::string name = _member->timePassName && itemType == Velmor::Enum::HP_TIME_PASS_ITEM
                                 ? GetText(_member->timePassName, true, false)
                                 : ItemUtil::GetItemName(type, itemId);
    switch (_member->entries) {
        case SaleEntries::Plain:
        case SaleEntries::NoNames:
        case SaleEntries::ItemSprites:
            // These three styles share one path and differ in two points. A gem takes the row's
            // gemSprite if there is one; otherwise ItemSprites uses the item's big picture and the
            // other two the price icon. NoNames then skips the name label.
            if (gem && _member->gemSprite)
                SetSprite(entry, "Sprite_Pack", _member->gemSprite);
            else if (_member->entries == SaleEntries::ItemSprites)
                SetSprite(entry, "Sprite_Pack",
                          engine::ReplaceAll(ItemUtil::GetSpriteName(type, itemId), "_small", "_big"));
            else
                YUUtils::SetPriceTypeSprite(entry, "Sprite_Pack", type, itemId, true);
            SetLabelText(entry, "Label_Count", count, false);
            if (_member->entries != SaleEntries::NoNames) SetLabelText(entry, "Label_Name", name, false);
            break;
        case SaleEntries::Movie:
        case SaleEntries::Renewal:
            // Only gems and the character show; other rows stay empty.
            if (gem) {
                // Gems are shown as base plus bonus: an original value of 500 and a real value of
                // 600 read "500+100".
                SetLabelText(entry, "Label_Count", engine::Format("{0}+{1}", originalValue, realValue - originalValue),
                             false);
                SetLabelText(entry, "Label_Name", name, false);
            } else if (itemType == kCharacterItem && _member->entries == SaleEntries::Movie) {
                // The two styles put the character's texts into different labels: the movie
                // package writes the card text to "Label_Type", the renewal package to
                // "Label_Count".
                SetLabelText(entry, "Label_Type", GetText("character_card_name", true, false), false);
                SetLabelText(entry, "Label_Name", GetText("char_set_27_kob", true, false), false);
            } else if (itemType == kCharacterItem) {
                SetLabelText(entry, "Label_Count", GetText("character_card_name", true, false), false);
                SetLabelText(entry, "Label_Name", GetText("text_180_package_renewal_main2", true, false), false);
            }
            break;
        case SaleEntries::Anniversary:
            // A character shows its card's picture; the price icons know no characters.
            if (itemType == kCharacterItem)
                SetSprite(entry, "Sprite_Pack",
                          engine::ReplaceAll(ItemUtil::GetSpriteName(type, itemId), "_small", "_big"));
            else if (!gem)
                YUUtils::SetPriceTypeSprite(entry, "Sprite_Pack", type, itemId, true);
            // The first row's amount stands without the "x": 3000 is shown as "3000" there and as
            // "x3000" in a later entry. A gem row matched neither picture branch above, so it
            // keeps the template's picture.
            SetLabelText(entry, "Label_Count", first ? std::to_string(realValue) : count, false);
            if (gem) SetLabelText(entry, "Label_Name", name, false);
            break;
        case SaleEntries::CountsOnly:
            // Despite the style's name the item's name is written as well; it is the picture that
            // stays as the template has it.
            SetLabelText(entry, "Label_Count", count, false);
            SetLabelText(entry, "Label_Name", name, false);
            break;
        // Not reached from FillEntries, which returns before it calls this function for that
        // style. The case keeps the switch complete.
        case SaleEntries::BaseAndBonus: break;  // filled from the package's one row
    }
}

// Both SetPeriodInfo overloads start their countdown here, so an earlier one is stopped first and
// two routines don't write to the same label in turn. The routine is moved in, so the caller can't
// use it again.
void UISalePackage::StartCountdown(engine::Routine countdown) {
    if (_countdown) StopRoutine(_countdown);
    _countdown = StartRoutine(std::move(countdown));
}

namespace {
// Builds the callback for each step of a countdown. It holds a reference to the screen and tests
// it before use, and it turns the milliseconds left into the seconds that PeriodText expects.
ExtensionProtoBuf::OnUpdate ShowLeft(engine::Ref<UISalePackage> self) {
    return [self](TimeSpan left) {
        if (self)
            UIBase::SetLabelText(self->GetNode(), "Label_Period",
                                 UISalePackage::PeriodText(static_cast<int64_t>(left.count() / 1000)), false);
    };
}
// The counterpart for the end of a countdown; it writes the same text that SetPeriodInfo shows for
// a period already over.
ExtensionProtoBuf::OnFinish ShowEnded(engine::Ref<UISalePackage> self) {
    return [self] {
        if (self) UIBase::SetLabelText(self->GetNode(), "Label_Period", UIBase::GetText(kEndedKey), false);
    };
}
}  // namespace

// Takes the time left in milliseconds, as the enter answers and the notices carry it. Zero and
// negative values mean that the period is over.
void UISalePackage::SetPeriodInfo(int64_t remainMills) {
    if (remainMills < 1) {
        // Without this a countdown from an earlier call would replace the ended text at its next
        // step.
        if (_countdown) StopRoutine(_countdown);
        SetLabelText(GetNode(), "Label_Period", GetText(kEndedKey), false);
        return;
    }
    engine::Ref<UISalePackage> self(this);
    StartCountdown(ExtensionProtoBuf::UpdateTime(static_cast<double>(remainMills), kCountdownSeconds, ShowLeft(self),
                                                 ShowEnded(self)));
}

void UISalePackage::SetPeriodInfo(const Velmor::Struct::EventIcon& icon) {
    // To the icon's end on the game clock, not to a time left that was true when it arrived.
    engine::Ref<UISalePackage> self(this);
    // The icon itself is handed on instead of a number; the callbacks are the same as for a time
    // in milliseconds.
    StartCountdown(ExtensionProtoBuf::UpdateTime(icon, kCountdownSeconds, ShowLeft(self), ShowEnded(self)));
}

// Takes the place of a bare SetPeriodInfo for the achieve-stage package, whose title, subtitle and
// description depend on the stage. InitUI can't write them, because the stage number arrives with
// the enter answer.
void UISalePackage::SetStageInfo(int stageNo, int64_t remainMills) {
    const std::string title = YUUtils::GetTextFormat("text_package_achieve_stage_title_1", stageNo);
    const std::string subtitle = GetText("text_package_achieve_stage_title_2", true, false);
    SetLabelText(GetNode(), "Label_Title", title, false);
    SetLabelText(GetNode(), "Label_SubTitle", subtitle, false);
    SetLabelText(GetNode(), "Label_Desc", YUUtils::GetTextFormat("text_package_achieve_stage_desc_1", stageNo), false);
    // Title and subtitle are joined without a separator. TitleText returns this for the row
    // without a title key, so the purchase's confirmation and success texts use it.
    packageName = title + subtitle;
    SetPeriodInfo(remainMills);
}

// ---- buttons -----------------------------------------------------------------------------------------

void UISalePackage::OnClicked(engine::Node* obj, int slot) {
    UIBase::OnClicked(obj, slot);
    const std::string& name = obj->Name();
    if (name == "Button_Close" && _member && _member->closeQuestion) {
        // Turning the offer down is asked first; cancel leaves it open.
        engine::Ref<UISalePackage> self(this);
        MessagePopupManager::instance()->PushMessage(GetText(_member->closeQuestion),
                                                     {this,
                                                      [self] {
                                                          if (self) self->OnCloseUI();
                                                      }},
                                                     {}, GetText("cm_bt_cancel"), GetText("cm_bt_ok"), false,
                                                     E_MSG_POPUP_STATE_OKCANCEL);
    } else if (name == "Button_Close") {
        // Reached by packages without a question, and also by a screen that found no row, so it
        // can still be closed.
        OnCloseUI();
    } else if (name == "Button_Buy") {
        Buy();
    } else if (name == "Button_Percentage" && _member && _member->odds) {
        // The odds open just for rows marked with `odds`; on others a click on this button goes on
        // to the last branch.
        OpenOdds(*this);
    } else {
        // Names not handled above are passed on, which is how the buttons that InitUI showed
        // through PurchaseTerms get their action.
        PurchaseTerms::Open(name);
    }
}

// Gathers what the purchase needs and hands it over. The screen does nothing after that by itself:
// what follows comes through the two callbacks.
void UISalePackage::Buy() {
    if (!_member) return;
    PurchaseRow row;
    row.seller = _member->member;
    row.packageId = _member->packageId;
    row.productId = _productId;
    row.priceText = _displayRealPrice;
    // A package screen refuses once billing has ended; it gives no warning ahead.
    row.endOfBillingWarning = false;
    // The title is read now and copied, so the success text doesn't depend on the screen still
    // being open.
    row.confirmName = row.successName = TitleText();
    row.holdsRequestLock = _member->requestLock;
    row.billingTakesOrderPackageId = true;
    // The callbacks take the row's pointer instead of going through the screen, which may have
    // closed when they run; the static table keeps the row valid.
    const SalePackageMember* member = _member;
    row.onFinished = [member](const std::string&) {
        PlayerChanges::Get().firstPurchaseMade();
        // The store's refresh sits in one of the two callbacks, never in both: here for rows with
        // refreshBeforeMessage, in onSuccessOk for the rest.
        if (member->refreshBeforeMessage) PlayerChanges::Get().storeOffersChanged();
    };
    engine::Ref<UISalePackage> self(this);
    row.onSuccessOk = [self, member] {
        // An event type of 0 stands for none, and then there is no sold-out report to the lobby.
        if (member->eventType != 0) PlayerChanges::Get().packageSoldOut(member->eventType);
        if (!member->refreshBeforeMessage) PlayerChanges::Get().storeOffersChanged();
        // Just the closing needs the screen. The reports above it are made even if it has already
        // gone.
        if (self) self->OnCloseUI();
    };
    // `row` is moved from here, so nothing may read it afterwards.
    RealMoneyPurchase::instance().Buy(engine::Ref<UIBase>(this), std::move(row));
}

// Static and open to any package screen; the Fizzmo package uses it for its own odds button. The
// request asks for the premium draw whatever the package is.
void UISalePackage::OpenOdds(UIBase& package) {
    auto* net = Velmor::NetworkManager::Find();
    if (!net) return;
    Velmor::Store::GetCharacterGachaRatiosReq req;
    req.add_charactergachatype(Velmor::Enum::PREMIUM_GACHA);
    req.set_pure(false);
    // The popup is the package's own: a package closed before the answer or while the popup
    // loads opens none. It is made over its loading frames and filled once it stands.
    engine::Ref<UIBase> self(&package);
    net->Request<Velmor::Store::GetCharacterGachaRatiosRes>(
        req, [self](const Velmor::Store::GetCharacterGachaRatiosRes& res) {
            // Tested when the answer arrives, since the package may have closed while the request
            // was under way.
            if (!self || !UITemplates::Lookup(kOddsScreen)) return;
            // The answer is copied into the callback because the popup is filled later, when the
            // reference given to this handler may no longer be valid.
            SideScreens::Open(*self, E_UI_LAYER_POPUP, kOddsScreen, [res](UIBase*) {
                if (UIGachaPercentageByType* odds = UIGachaPercentageByType::instance)
                    odds->SetInfo(res, Velmor::Enum::PREMIUM_TICKET);
            });
        });
}

// ---- the lobby's openers ----------------------------------------------------------------------------

namespace {
// The post-login sequence makes a package itself, over its loading frames, and hands the live
// screen its notice's period.
engine::Routine MakeWithPeriod(const SalePackageMember* member, int64_t remainMills) {
    // The counterpart of MakeWithIcon for a period read from a notice. It runs on the manager,
    // with the time left handed in as a plain number, so it needs neither the push cache nor an
    // icon while it loads.
    UIManager* ui = Manager();
    if (!ui) co_return;
    co_await ui->CreateUIAsync(E_UI_LAYER_POPUP, member->screen, E_UI_CREATE_MODE_ADDITIVE, true, false);
    // The screen is fetched by name after loading. If it isn't there or is of another class, the
    // period is dropped.
    if (auto* screen = dynamic_cast<UISalePackage*>(ui->GetUIBase(E_UI_LAYER_POPUP, member->screen)))
        screen->SetPeriodInfo(remainMills);
}

// The constant is there for its initializer, which runs during static setup. Members() builds its
// table on first use, so it is ready even this early.
const bool kLinked = [] {
    for (const SalePackageMember& member : UISalePackage::Members()) {
        // The callbacks are kept long after the loop has ended, so they hold the row's address in
        // the static table.
        const SalePackageMember* m = &member;
        // Rows without a button, such as the store's normal packages, get no entry in the lobby's
        // bar but are still registered by name below.
        if (member.button) LobbyActions::EventButtons()[member.button] = [m] { UISalePackage::RequestEnter(*m); };
        // The screens below the store (the stage-clear result) open a package by its screen's name.
        Screens::Register(member.screen, [m](const Screens::Request&) { UISalePackage::RequestEnter(*m); });
        // The lobby can pass its icon's period to a screen without knowing its class; a screen
        // that is no sale package is ignored.
        LobbyActions::PackagePeriods()[member.screen] = [](UIBase* screen, const Velmor::Struct::EventIcon& icon) {
            if (auto* package = dynamic_cast<UISalePackage*>(screen)) package->SetPeriodInfo(icon);
        };
        // Placed after the other registrations, so a row without a notice misses just its login
        // step.
        if (!member.push) continue;
        LobbyActions::LoginSteps()[member.push] = [m]() -> std::string {
            // Rows without loginCreates go through their enter request even at login. The
            // achieve-stage package depends on it, because its stage number comes with that
            // answer. The screen's name is returned before the answer has arrived.
            if (!m->loginCreates) {
                UISalePackage::RequestEnter(*m);
                return m->screen;
            }
            // The notice's period: the screen, once made, counts down from it.
            UIManager* ui = Manager();
            // An empty name is returned when no screen can be made; in the other cases the step
            // returns the name of the screen it has set going.
            if (!ui || !UITemplates::Lookup(m->screen)) return {};
            // The notice is read now, before loading starts, and its time left travels with the
            // routine. A row without a reader passes 0, which shows the ended text.
            ui->StartRoutine(MakeWithPeriod(m, m->noticeRemain ? m->noticeRemain() : 0));
            return m->screen;
        };
    }
    return true;
}();
}  // namespace

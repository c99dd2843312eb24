// The integrated store's package group: a row of banners, one per offer. First the two time
// passes of the day sold for gems, then the running package events, then the packages always
// on sale. A banner shows the offer's title, contents, price and time left; its button opens
// the package's own screen, where the purchase runs, or buys a time pass for gems at once.
#include "game/store/integrated/package_banners.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <memory>
#include <vector>

#include "consts/Enum.pb.h"
#include "content/Event.pb.h"
#include "content/Store.pb.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/reflect.h"
#include "engine/ui/layout.h"
#include "engine/ui/sprite.h"
#include "engine/values/format.h"
#include "engine/values/text.h"
#include "game/app/network_control.h"
#include "game/content/item_util.h"
#include "game/content/masters.h"
#include "game/content/sqlite_data_manager.h"
#include "game/core/date_time.h"
#include "game/core/extension_protobuf.h"
#include "game/core/user_data_manager.h"
#include "game/net/network_manager.h"
#include "game/platform/platform_manager.h"
#include "game/store/integrated/ui_integrated_store.h"
#include "game/store/packages/package_routes.h"
#include "game/store/packages/ui_fizzmo_package.h"
#include "game/store/purchase/real_money_purchase.h"
#include "game/ui/message_popup_manager.h"
#include "game/ui/ui_button_base.h"
#include "game/ui/ui_templates.h"
#include "game/ui/yu_utils.h"

namespace {
using namespace Velmor::Enum;
using Velmor::Struct::EventPackageGroup;
using Velmor::Struct::Period;

// The first three ids stand in for the pushed id of their event type in the PackageProductInfo
// constructor, and the fill functions read the same constants. The monthly id instead picks a
// banner template and a one-row layout.
constexpr const char* kNewYearPackage = "qzmvta_p1_28";
constexpr const char* kMoviePackage = "qzmvta_p1_11";
constexpr const char* kAnniversaryPackage = "qzmvta_p1_20";
constexpr const char* kMonthlyPackage = "qzmvta_p1_17";
// These template names are also node names: AddBanner names a banner after its template, and
// OnClickedPackageBanner compares that name to pick the handler. A renamed template has to change
// here too, or its clicks go to another handler.
constexpr const char* kHeartPassBanner = "UI_EventPackage_HPTimePassDaily";
constexpr const char* kRandomPassBanner = "UI_EventPackage_RandomTimePass";
constexpr const char* kFizzmoBanner = "UI_EventPackage_Fizzmo";
constexpr const char* kEventBannerPrefix = "UI_EventPackage_";
// No trailing underscore here, because the plain banner is named exactly "UI_NormalPackage" and
// the monthly one adds "_Monthly" to it. Both have to match this prefix.
constexpr const char* kNormalBannerPrefix = "UI_NormalPackage";
constexpr int kSteps = 3;

// What an event banner shows besides its title, price and countdown.
enum class BannerContents { Rewards, Movie, Renewal, Anniversary, Step, Fizzmo, Generic };
// FillStep treats Zapron as the special case; the other two values share one behaviour there and
// differ in their table entries alone.
enum class StepLook { Zapron, NewYearDay, Mecklo };

// One table entry says how an event type is shown, so a new event that fits an existing
// BannerContents needs a new entry and no new code. The title is taken from titleKey first, then
// titleOf, then the package's own id.
struct EventBannerKind {
    EventType type;
    const char* banner;
    const char* titleKey;  // null: "{0}_title" of `titleOf`, else of the package
    const char* titleOf;   // the package whose title and rows the banner shows; null: its own
    BannerContents contents;
    StepLook step = StepLook::Zapron;
    // A Step entry must give both names: FillStep hands one of them on as a std::string, which
    // must not be built from a null pointer. Entries with other contents may leave them null, as
    // nothing else reads them.
    const char* stepIcons[2] = {nullptr, nullptr};  // the first step's icon, the later steps'
};

// KindOf takes the first entry whose type matches, so a type should appear once; the order of the
// entries has no other effect.
const EventBannerKind kEventKinds[] = {
    {NEW_YEAR_PACKAGE, "UI_EventPackage_NewYear", "text_2021pack_title", nullptr, BannerContents::Rewards},
    {MOVIE_OPENING_PACKAGE, "UI_EventPackage_MovieOpening", nullptr, kMoviePackage, BannerContents::Movie},
    {RENEWAL_PACKAGE, "UI_EventPackage_Renewal", nullptr, nullptr, BannerContents::Renewal},
    {HIGH_PRICE_PACKAGE, "UI_EventPackage_1Year", nullptr, kAnniversaryPackage, BannerContents::Anniversary},
    {ZAPRON_PACKAGE,
     "UI_EventPackage_Zapron",
     nullptr,
     nullptr,
     BannerContents::Step,
     StepLook::Zapron,
     {"icon_210_shop_product_zapron_01", "icon_210_shop_product_zapron_02"}},
    {FIZZMO_PACKAGE, kFizzmoBanner, "text_fizznopack_shop_1", nullptr, BannerContents::Fizzmo},
    {NEW_YEAR_DAY_PACKAGE,
     "UI_EventPackage_NewYearDay",
     "text_shop_new_year_day_1",
     nullptr,
     BannerContents::Step,
     StepLook::NewYearDay,
     {"icon_240_shop_product_newyear_01", "icon_240_shop_product_newyear_02"}},
    {MECKLOU_PACKAGE,
     "UI_EventPackage_Mecklo",
     "text_mail_package_mecklou",
     nullptr,
     BannerContents::Step,
     StepLook::Mecklo,
     {"icon_250_shop_product_mecklous_01", "icon_250_shop_product_mecklous_02"}},
};
// Its type is a zero value that is never compared, because this entry stands outside the table
// that KindOf searches.
const EventBannerKind kGenericKind{EventType(), "UI_EventPackage_Normal", nullptr, nullptr, BannerContents::Generic};

// Always yields an entry. The reference points to a constant of static lifetime, so a caller may
// keep it.
const EventBannerKind& KindOf(EventType type) {
    for (const EventBannerKind& kind : kEventKinds)
        if (kind.type == type) return kind;
    return kGenericKind;
}

// The package's rows in the master's order; none without the master.
std::vector<std::shared_ptr<ProductpackagedataSQLData>> PackageRows(const std::string& packageId) {
    std::vector<std::shared_ptr<ProductpackagedataSQLData>> rows;
    // Each call walks the whole master and compares key names, so a caller that needs the rows
    // twice should keep the list, as FillStep does.
    auto* master = SQLiteDataManager::instance().GetMasterData<ProductpackagedataMaster>();
    if (!master) return rows;
    for (const auto& [id, data] : master->GetDataList())
        if (auto row = std::dynamic_pointer_cast<ProductpackagedataSQLData>(data); row && row->keyname == packageId)
            rows.push_back(std::move(row));
    return rows;
}

// Accepts a null root and then gives null, so lookups below a banner or group that does not exist
// need no check of their own.
engine::Node* Find(engine::Node* root, std::string_view name) {
    return root ? YUUtils::FindGameObject(root, name) : nullptr;
}

// A name the banner does not have is passed over silently, which lets one fill function serve
// templates with different children.
void Show(engine::Node* root, std::string_view name, bool on) {
    if (engine::Node* node = Find(root, name)) node->SetActive(on);
}

void SetLabel(engine::Node* root, std::string_view name, const std::string& text) {
    UIBase::SetLabelText(root, name, text, false);
}

// The picture at the template's size.
void SetSprite(engine::Node* root, std::string_view name, const std::string& sprite) {
    if (auto* picture = YUUtils::FindComponent<engine::UISprite>(root, name)) picture->SetSpriteName(sprite);
}

// The picture at its own size.
void SetIcon(engine::Node* root, std::string_view name, const std::string& sprite) {
    if (auto* picture = YUUtils::FindComponent<engine::UISprite>(root, name)) {
        picture->SetSpriteName(sprite);
        // Sizing comes after the name is set, since the size is taken from the sprite then in
        // place.
        picture->MakePixelPerfect();
    }
}

// For example, package "qzmvta_p1_17" gets the text stored under "qzmvta_p1_17_title".
std::string TitleOf(const std::string& packageId) { return UIBase::GetText(engine::Format("{0}_title", packageId)); }

std::string CharacterName(int itemId) { return ItemUtil::GetItemName(CHARACTER_ITEM, itemId); }

// Whether the costume's character has its template record.
bool KnownCharacter(int itemId) {
    auto* user = UserDataManager::instance();
    // Without the user data the answer is false, and the callers then leave the character's label
    // as the template has it.
    return user && user->GetTabelCostumeInfo(ItemUtil::GetItemId(CHARACTER_ITEM, itemId));
}

// "text_event_date_4": whole days, the hours part and the minutes part.
std::string TimeLeftText(TimeSpan left) {
    // Seconds are cut off and a negative time counts as zero. With 93784 seconds left, minutes is
    // 1563, which gives 1 day (1563 / 1440), 2 hours (26 % 24) and 3 minutes (1563 % 60). The last
    // minute shows as 0, 0, 0.
    const int64_t minutes = std::max<int64_t>(0, std::chrono::duration_cast<std::chrono::minutes>(left).count());
    return YUUtils::GetTextFormat("text_event_date_4", minutes / (24 * 60), minutes / 60 % 24, minutes % 60);
}

// A package of more rows than one line holds: its rows are smaller and its lines a little
// further apart, so that a second line clears the first line's counts and the buy button.
constexpr float kWrappedRowScale = 0.85f;
// Added to the cell height before the grid is scaled, so on screen it shrinks with the rows: 6
// becomes 5.1 at a scale of 0.85.
constexpr float kWrappedLineGap = 6;

// Centres a short last line under the full ones, each time the grid lays its rows out.
void CentreLastLine(engine::UIGrid& layout) {
    // The shift is added to the current positions, so this must run once after each fresh layout;
    // a second run without a layout between them would push the line further right.
    const std::vector<engine::Node*> rows = layout.GetChildList();
    const int perLine = layout.maxPerLine;
    const int count = static_cast<int>(rows.size());
    // Nothing to centre when the line length is unlimited, when there is a single line, or when
    // the last line is full.
    if (perLine <= 0 || count <= perLine || count % perLine == 0) return;
    // Half the width of the empty cells. With 5 rows, 3 per line and cells 100 wide, the last line
    // has 2 rows and one empty cell, so rows 3 and 4 move right by 50.
    const float shift = layout.cellWidth * static_cast<float>(perLine - count % perLine) / 2;
    for (int i = count - count % perLine; i < count; ++i) {
        const engine::Vec3 at = rows[static_cast<size_t>(i)]->LocalPosition();
        rows[static_cast<size_t>(i)]->SetLocalPosition({at.x + shift, at.y, at.z});
    }
}

// Lays the rows out again, a short line centred under the picture.
void LayOutRows(engine::Node* grid, int rows) {
    // A null grid is accepted, because FillStep passes on whatever its lookup found.
    auto* layout = grid ? grid->GetComponent<engine::UIGrid>() : nullptr;
    if (!layout) return;
    const bool wraps = layout->maxPerLine > 0 && rows > layout->maxPerLine;
    if (wraps) {
        // This changes the grid itself, and the callback below is added to it as well, so a grid
        // should come through here once. Each refill builds new banners with new grids.
        layout->cellHeight += kWrappedLineGap;
        // The callback runs at later layouts too, so it goes through a Ref and checks it each time
        // rather than keeping the raw pointer.
        engine::Ref<engine::UIGrid> self(layout);
        layout->onReposition.Add(engine::Callback<>([self] {
            if (auto* live = self.Get()) CentreLastLine(*live);
        }));
    }
    // Runs after the callback is added, so that the first layout is centred like the later ones.
    layout->Reposition();
    const float scale = wraps ? kWrappedRowScale : 1.0f;
    grid->SetLocalScale(scale);
    // The number of cells in the widest line. No rows counts as one, which puts the grid at x 0,
    // and the upper bound is never below 1, as std::clamp requires.
    const int perLine = std::clamp(rows, 1, layout->maxPerLine > 0 ? layout->maxPerLine : std::max(rows, 1));
    engine::Vec3 at = grid->LocalPosition();
    // Moves the grid left by half the distance between the first and last cell, measured after
    // scaling. With 3 per line, cells 100 wide and a scale of 0.85, x is -85 and the cells stand
    // at -85, 0 and 85.
    grid->SetLocalPosition({-layout->cellWidth * scale * static_cast<float>(perLine - 1) / 2, at.y, at.z});
}

using PackageRowList = std::vector<std::shared_ptr<ProductpackagedataSQLData>>;

// Reward rows: one shown copy of the row template per given row, the template hidden.
void FillRewardRows(engine::Node* banner, const char* gridName, const char* rowName, const PackageRowList& list) {
    engine::Node* grid = Find(banner, gridName);
    engine::Node* source = Find(banner, rowName);
    // Leaves the banner as the template has it when either node is missing; the row template is
    // then not hidden.
    if (!grid || !source) return;
    int rows = 0;
    for (const auto& row : list) {
        engine::Node* copy = YUUtils::MakeCloneObject(source, grid, true);
        if (!copy) continue;
        // Counts the copies really made, not the rows given, so that the centring in LayOutRows
        // matches what is in the grid.
        ++rows;
        copy->SetLocalScale(1);
        copy->SetActive(true);
        YUUtils::SetReward(copy, static_cast<ItemType>(row->item_type), row->item_item_id, row->display_real_value,
                           "Texture_Char", "Sprite_BonusIcon", "", false);
        SetLabel(copy, "Label_BonusCount", engine::Format("x{0}", row->display_real_value));
    }
    // Hidden even when the list is empty, so a package without rows shows no row instead of the
    // bare template.
    source->SetActive(false);
    LayOutRows(grid, rows);
}

void FillRewardRows(engine::Node* banner, const char* gridName, const char* rowName, const std::string& packageId) {
    FillRewardRows(banner, gridName, rowName, PackageRows(packageId));
}

// Each kind of row has one label, so if the package held two rows of a kind, the later one would
// stand.
void FillMovie(engine::Node* banner) {
    for (const auto& row : PackageRows(kMoviePackage)) {
        if (row->item_type == CHARACTER_ITEM) {
            if (KnownCharacter(row->item_item_id))
                SetLabel(banner, "Label_BonusCount", CharacterName(row->item_item_id));
        } else {
            // Splits the count into the base amount and the extra: an original value of 100 and a
            // real value of 130 show as "100+30".
            SetLabel(banner, "Label_RewardCount",
                     engine::Format("{0}+{1}", row->display_original_value,
                                    row->display_real_value - row->display_original_value));
        }
    }
}

void FillRenewal(engine::Node* banner, const std::string& packageId) {
    for (const auto& row : PackageRows(packageId)) {
        if (row->item_type == CHARACTER_ITEM) {
            SetLabel(banner, "Label_BonusCount", CharacterName(row->item_item_id));
        } else {
            SetLabel(banner, "Label_RewardCount", engine::Format("x{0}", row->display_real_value));
        }
    }
    // The original price is worked out from the package and the text of its current price. An
    // empty result leaves the label's template text in place.
    const std::string original = RealMoneyPurchase::OriginalPriceText(
        packageId, RealMoneyPurchase::PriceText(RealMoneyPurchase::ProductIdOf(packageId)));
    if (!original.empty()) SetLabel(banner, "Label_OrgPrice", original);
}

// A shown copy of the row template in the grid: the row's item picture and "x{count}".
bool AddIconRow(engine::Node* grid, engine::Node* source, const ProductpackagedataSQLData& row) {
    // Tells the caller whether a copy was made, so that it counts only rows that exist. Hiding the
    // template is left to the caller.
    engine::Node* copy = YUUtils::MakeCloneObject(source, grid, true);
    if (!copy) return false;
    copy->SetLocalScale(1);
    copy->SetActive(true);
    SetSprite(copy, "Sprite_BonusIcon",
              ItemUtil::GetSpriteName(static_cast<ItemType>(row.item_type), row.item_item_id));
    SetLabel(copy, "Label_BonusCount", engine::Format("x{0}", row.display_real_value));
    return true;
}

// The gems' count and the character's words.
void FillAnniversary(engine::Node* banner) {
    // Reads the fixed anniversary package, which is also the id the constructor gives this event's
    // product. Rows of other item types are not shown.
    for (const auto& row : PackageRows(kAnniversaryPackage)) {
        if (row->item_type == GEM_ITEM)
            SetLabel(banner, "Label_RewardCount", std::to_string(row->display_real_value));
        else if (row->item_type == CHARACTER_ITEM)
            SetLabel(banner, "Label_BonusCount", UIBase::GetText("text_package_1st_anniv_5"));
    }
}

// The three-step banners: the step bought next of three, its icon, and its rows: the first
// step names its character (or its one count), the later ones list their rows.
void FillStep(engine::Node* banner, const EventBannerKind& kind, const PackageProductInfo& product) {
    // The second step reads "2/3".
    SetLabel(banner, "Label_BuyCount", engine::Format("{0}/{1}", product.packageSeq, kSteps));
    // The new-year's-day and Mecklo steps name the skill their character brings, at every step.
    if (kind.step != StepLook::Zapron)
        SetLabel(banner, "Label_Bonus_Skill", UIBase::GetText("text_shop_new_year_day_2"));
    // A step number of 0 counts as the first step, here and in the choice of layout below.
    SetIcon(banner, "Sprite_PackageIcon", product.packageSeq <= 1 ? kind.stepIcons[0] : kind.stepIcons[1]);
    engine::Node* grid = Find(banner, "BonusGrid");
    engine::Node* source = Find(banner, "BonusItem");
    const bool listed = kind.step != StepLook::Zapron;
    const PackageRowList packageRows = PackageRows(product.packageId);
    // The first step's two tables hold one character and one other row; a first step with
    // more than that lists its rows like the later steps, so that none goes unshown.
    const auto others = std::count_if(packageRows.begin(), packageRows.end(),
                                      [](const auto& row) { return row->item_type != CHARACTER_ITEM; });
    // One character and one gem row on the first step give others = 1 and one character, so the
    // tables are used. A second gem row makes others = 2 and the rows are listed instead. From
    // step 2 on they are listed whatever their number.
    const bool tables =
        product.packageSeq <= 1 && others <= 1 && static_cast<std::ptrdiff_t>(packageRows.size()) - others <= 1;
    int rows = 0;
    for (const auto& row : packageRows) {
        if (tables) {
            if (row->item_type == CHARACTER_ITEM) {
                // A table is turned on when its row turns up, so the first step does not turn on a
                // table for a row it lacks.
                Show(banner, "BonusTable", true);
                if (KnownCharacter(row->item_item_id)) {
                    if (kind.step == StepLook::Zapron) {
                        SetLabel(banner, "Label_BonusCount", UIBase::GetText("text_shop_zapron_2"));
                    } else {
                        SetLabel(banner, "Label_Bonus_Name", CharacterName(row->item_item_id));
                        SetLabel(banner, "Label_BonusCount", UIBase::GetText("text_shop_new_year_day_2"));
                    }
                }
            } else {
                Show(banner, "RewardTable", true);
                SetLabel(banner, "Label_RewardCount", engine::Format("x{0}", row->display_real_value));
            }
        } else if (grid && source) {
            if (AddIconRow(grid, source, *row)) ++rows;
            // The list takes the place of the two tables. Repeating this for later rows changes
            // nothing.
            Show(banner, "BonusTable", false);
            Show(banner, "RewardTable", false);
        }
        // Hiding the template inside the loop does not hide later copies, because AddIconRow turns
        // each copy on itself.
        if (listed && source) source->SetActive(false);
    }
    if (!tables) LayOutRows(grid, rows);
}

// The banner's button opens the Fizzmo screen itself, with no end-of-billing warning.
void FillFizzmo(engine::Node* banner) {
    // The price label gets a fixed text here, so ShowPackageInfo must not write a store price over
    // it and leaves this banner before that step.
    SetLabel(banner, "Label_Fizzmo", UIBase::GetText("text_fizznopack_main_8"));
    SetLabel(banner, "Label_Desc", UIBase::GetText("text_fizznopack_shop_2"));
    SetLabel(banner, "Label_Price", UIBase::GetText("text_fizznopack_shop_3"));
}

// The banner a button of the package group belongs to, or null for any other button.
engine::Node* BannerOf(engine::Node* obj) {
    // The search starts at the node itself and climbs through its parents, so a click on the
    // banner or on something deep inside it finds the same banner.
    for (engine::Node* node = obj; node; node = node->Parent())
        if (node->Name().starts_with(kEventBannerPrefix) || node->Name().starts_with(kNormalBannerPrefix)) return node;
    return nullptr;
}

// The slot is the product's key in its map, and OpenBanner looks the product up by the slot that
// comes with the click. Event and normal products are numbered separately, so a slot means
// something only together with its kind of banner.
void SetSlot(engine::Node* banner, int slot) {
    if (engine::Node* buy = Find(banner, "Button_Buy"))
        if (auto* relay = buy->GetComponent<UIButtonBase>()) relay->SlotNumber = slot;
}
}  // namespace

// ---- the products --------------------------------------------------------------------------------

PackageProductInfo::PackageProductInfo(const EventPackageGroup& group)
    : period(group.period()), eventType(group.eventtype()), packageSeq(group.packageseq()) {
    // For the three fixed events the pushed id is ignored here; the constant decides the rows, the
    // title and the screen that opens. BuildPackageProducts still takes the market product from
    // the pushed id when there is one.
    switch (eventType) {
        case NEW_YEAR_PACKAGE: packageId = kNewYearPackage; break;
        case MOVIE_OPENING_PACKAGE: packageId = kMoviePackage; break;
        case HIGH_PRICE_PACKAGE: packageId = kAnniversaryPackage; break;
        default: packageId = group.packageid(); break;
    }
}

PackageProducts BuildPackageProducts(const Velmor::Store::PackageStorePush& push) {
    PackageProducts products;
    // Counts only the groups that are kept, so slots have no gaps: a new year group, a time pass
    // group and a Zapron group give slots 0 and 1.
    int n = 0;
    for (const EventPackageGroup& group : push.eventpackagegroups()) {
        if (group.eventtype() == TIME_PASS_PACKAGE) continue;  // sold by its own screen
        PackageProductInfo product(group);
        if (!group.packageid().empty()) {
            product.SetMarketInfo(RealMoneyPurchase::ProductIdOf(group.packageid()));
        } else {
            // Only the events that sell one fixed package may leave its id out.
            switch (group.eventtype()) {
                case NEW_YEAR_PACKAGE:
                case MOVIE_OPENING_PACKAGE:
                case HIGH_PRICE_PACKAGE:
                    // The constructor has already filled in the fixed id for these three types.
                    product.SetMarketInfo(RealMoneyPurchase::ProductIdOf(product.packageId));
                    break;
                default: break;
            }
            // Logged for each group without an id, including the three that are allowed to leave
            // it out. The product is added in either case.
            engine::Log::Error("eventPackageGroup.EventType : {}", EventType_Name(group.eventtype()));
        }
        // The price is looked up by the market product, so this has to come after SetMarketInfo.
        product.displayRealPrice = RealMoneyPurchase::PriceText(product.productId);
        products.events.emplace(n++, std::move(product));
    }
    // The slot is the position in the push, as no entry is skipped.
    for (int i = 0; i < push.alwaysonpackageids_size(); ++i) {
        PackageProductInfo product(push.alwaysonpackageids(i));
        product.SetMarketInfo(RealMoneyPurchase::ProductIdOf(product.packageId));
        product.displayRealPrice = RealMoneyPurchase::PriceText(product.productId);
        products.normals.emplace(i, std::move(product));
    }
    return products;
}

const char* EventBannerTemplate(EventType type) { return KindOf(type).banner; }

const char* NormalBannerTemplate(const std::string& packageId) {
    // Both names begin with kNormalBannerPrefix, which BannerOf and the click handling rely on.
    return packageId == kMonthlyPackage ? "UI_NormalPackage_Monthly" : "UI_NormalPackage";
}

// ---- the group -----------------------------------------------------------------------------------

void UIIntegratedStore::SetPackageStoreInfo(const Velmor::Store::PackageStorePush& push) {
    // Replaces both maps completely, so slots from an earlier push no longer apply. This happens
    // even if the group cannot be made; ShowPackageInfo comes last because it reads the maps and
    // the group.
    PackageProducts products = BuildPackageProducts(push);
    m_dicBuyEventPackageInfo = std::move(products.events);
    m_dicBuyNormalPackageInfo = std::move(products.normals);
    engine::Node* group = CopyGroup("PackageGroup");
    objPackageGroup = engine::Ref<engine::Node>(group);
    if (!group) return;
    SetLabel(group, "Label_GroupTitle", GetText("text_180_shop_main_ui_1"));
    ShowPackageInfo();
}

// Gives null when the grid, the template or the copy is missing. Callers then skip that one banner
// and go on with the next.
engine::Node* UIIntegratedStore::AddBanner(const char* bannerTemplate) {
    engine::Node* grid = Find(objPackageGroup.Get(), "PackageGrid");
    // Holding the shared pointer keeps the template alive while it is copied.
    std::shared_ptr<const engine::Node> source = UITemplates::Lookup(bannerTemplate);
    if (!grid || !source) {
        engine::Log::Error("no package banner \"{}\"", bannerTemplate);
        return nullptr;
    }
    engine::Node* banner = engine::Instantiate(*source, grid);
    if (!banner) return nullptr;
    // The click handlers recognise a banner by this name, so it must stay equal to the template's
    // name.
    banner->SetName(bannerTemplate);
    banner->SetLocalScale(1);
    banner->SetLocalPosition({0, 0, 0});
    banner->SetActive(true);
    RegisterChildren(banner);
    return banner;
}

void UIIntegratedStore::StartBannerCountdown(engine::Node* banner, const Period& period, bool fromNow) {
    // A period with nothing left clears the label and starts no routine.
    if (period.remainmills() < 1) return SetLabel(banner, "Label_Period", "");
    // The routine runs on after this call, so its callbacks hold a Ref to the label and do nothing
    // once the label is gone.
    engine::Ref<engine::Node> label(Find(banner, "Label_Period"));
    auto update = [label](TimeSpan left) {
        if (label) UIBase::SetLabelText(label.Get(), TimeLeftText(left), false);
    };
    auto finish = [label] {
        if (label) UIBase::SetLabelText(label.Get(), std::string(), false);
    };
    // With fromNow the countdown gets just the remaining milliseconds; otherwise it gets the whole
    // period. The handle is kept so that the next refill can stop the routine.
    _bannerCountdowns.push_back(StartRoutine(
        fromNow ? ExtensionProtoBuf::UpdateTime(static_cast<double>(period.remainmills()), 1.0f, update, finish)
                : ExtensionProtoBuf::UpdateTime(period, 1.0f, update, finish)));
}

void UIIntegratedStore::ShowPackageInfo() {
    using namespace Velmor::Event;
    // A refill builds new banners: the old ones' countdowns end with them.
    for (engine::RoutineHandle& countdown : _bannerCountdowns)
        if (countdown) StopRoutine(countdown);
    _bannerCountdowns.clear();
    // Both counts are built up again from zero, or each refill would add to the last.
    eventPackageCount = normalPackageCount = 0;

    if (auto sale = NetworkControl::GetCachedMessage<HPTimePassDailySaleEvent_NotiPush>()) {
        // Counted before the banner is made, so the offer counts even if its template is missing.
        // Normal packages below count only once their banner exists.
        ++eventPackageCount;
        if (engine::Node* banner = AddBanner(kHeartPassBanner)) {
            SetLabel(banner, "Label_PackageTitle", GetText("text_mail_package_todayheart"));
            SetLabel(banner, "Label_Limited", GetText("text_package_todayheart_1"));
            StartBannerCountdown(banner, sale->period(), false);
            // One of the two buttons is shown, never both: the buy button while today's purchase
            // is open, otherwise the disabled one.
            Show(banner, "Button_Buy", sale->isablepurchasetoday());
            Show(banner, "Button_BuyDisable", !sale->isablepurchasetoday());
            SetLabel(banner, "Label_Price", std::to_string(sale->costgem()));
            SetLabel(banner, "Label_PackageIconName",
                     ItemUtil::GetItemName(HP_TIME_PASS_ITEM, static_cast<int>(sale->hptimepasssid())));
            // The pass's handler ignores the slot, so 0 does not clash with the event product in
            // slot 0; the banner's name tells them apart.
            SetSlot(banner, 0);
        }
        // The notice is used up here, so a later refill shows this pass again only if a new notice
        // has been cached.
        NetworkControl::RemoveCachedMessage<HPTimePassDailySaleEvent_NotiPush>();
    }
    if (auto sale = NetworkControl::GetCachedMessage<RandomTimePassPackageEvent_NotiPush>()) {
        ++eventPackageCount;
        // Kept in a member because the confirmation box needs the name at click time, when the
        // cached notice is already gone.
        randomTimePassName =
            ItemUtil::GetItemName(sale->itemtype(), static_cast<int>(sale->stagebufftimepassitemsid()));
        if (engine::Node* banner = AddBanner(kRandomPassBanner)) {
            SetLabel(banner, "Label_PackageTitle", GetText("text_mail_package_random_time_pass"));
            SetLabel(banner, "Label_Desc", GetText("text_package_daillyitem_period"));
            StartBannerCountdown(banner, sale->period(), true);
            // The item's sprite name is turned into that of its large picture by replacing "small"
            // with "big"; a name without "small" stays as it is.
            SetIcon(banner, "Sprite_PackageIcon",
                    engine::ReplaceAll(
                        ItemUtil::GetSpriteName(sale->itemtype(), static_cast<int>(sale->stagebufftimepassitemsid())),
                        "small", "big"));
            SetLabel(banner, "Label_Price", std::to_string(sale->costgem()));
            SetLabel(banner, "Label_PackageIconName", randomTimePassName);
            SetSlot(banner, 0);
        }
        NetworkControl::RemoveCachedMessage<RandomTimePassPackageEvent_NotiPush>();
    }

    eventPackageCount += static_cast<int>(m_dicBuyEventPackageInfo.size());
    for (const auto& [slot, product] : m_dicBuyEventPackageInfo) {
        const EventBannerKind& kind = KindOf(product.eventType);
        engine::Node* banner = AddBanner(kind.banner);
        if (!banner) continue;
        // Used for the title when the entry has no titleKey. The rows come from the fill functions
        // below.
        const std::string shown = kind.titleOf ? kind.titleOf : product.packageId;
        SetLabel(banner, "Label_PackageTitle", kind.titleKey ? GetText(kind.titleKey) : TitleOf(shown));
        StartBannerCountdown(banner, product.period, false);
        switch (kind.contents) {
            case BannerContents::Rewards: FillRewardRows(banner, "RewardGrid", "RewardItem", product.packageId); break;
            case BannerContents::Movie: FillMovie(banner); break;
            case BannerContents::Renewal: FillRenewal(banner, product.packageId); break;
            case BannerContents::Anniversary: FillAnniversary(banner); break;
            case BannerContents::Step: FillStep(banner, kind, product); break;
            case BannerContents::Fizzmo: FillFizzmo(banner); break;
            case BannerContents::Generic:
                SetSprite(banner, "Sprite_PackageIcon", engine::Format("{0}_icon", product.packageId));
                FillRewardRows(banner, "BonusGrid", "BonusItem", product.packageId);
                break;
        }
        // Its price label is already filled, and its click opens a screen without looking up a
        // product, so it needs neither price nor slot.
        if (kind.contents == BannerContents::Fizzmo) continue;
        SetLabel(banner, "Label_Price", product.displayRealPrice);
        SetSlot(banner, slot);
    }

    for (const auto& [slot, product] : m_dicBuyNormalPackageInfo) {
        engine::Node* banner = AddBanner(NormalBannerTemplate(product.packageId));
        if (!banner) continue;
        ++normalPackageCount;
        SetLabel(banner, "Label_PackageTitle", TitleOf(product.packageId));
        SetSprite(banner, "Sprite_PackageIcon", engine::Format("{0}_icon", product.packageId));
        if (product.packageId == kMonthlyPackage) {
            // The package's first row.
            const auto rows = PackageRows(product.packageId);
            // With no rows the reward icon, count and name stay as the template has them.
            if (!rows.empty()) {
                const auto& row = rows.front();
                const auto type = static_cast<ItemType>(row->item_type);
                SetSprite(banner, "Sprite_RewardIcon", ItemUtil::GetSpriteName(type, row->item_item_id));
                SetLabel(banner, "Label_RewardCount", engine::Format("x{0}", row->display_real_value));
                SetLabel(banner, "Label_RewardName", ItemUtil::GetItemName(type, row->item_item_id));
            }
        } else {
            FillRewardRows(banner, "BonusGrid", "BonusItem", product.packageId);
        }
        SetLabel(banner, "Label_Price", product.displayRealPrice);
        SetSlot(banner, slot);
    }
    // AddBanner puts each banner at the origin, so they lie on top of each other until this one
    // layout after the last is added.
    if (auto* grid = YUUtils::FindComponent<engine::UIGrid>(objPackageGroup.Get(), "PackageGrid")) grid->Reposition();
}

// ---- the banners' buttons ------------------------------------------------------------------------

bool UIIntegratedStore::OnClickedPackageBanner(engine::Node* obj, int slot) {
    // False means the button is not in a package banner, so the caller can handle it otherwise.
    // True means the click belongs here, even if the handler then ignores it.
    engine::Node* banner = BannerOf(obj);
    if (!banner) return false;
    const std::string& name = banner->Name();
    // The exact names come first: these three banners also carry the event prefix and would
    // otherwise end up in the last branch, which looks for a product by slot.
    if (name == kHeartPassBanner) {
        OnClickedHPTimePassDailyPackage(obj, slot);
    } else if (name == kRandomPassBanner) {
        OnClickedRandomTimePassPackage(obj, slot);
    } else if (name == kFizzmoBanner) {
        if (obj->Name() == "Button_Buy") UIFizzmoPackage::RequestEnter();
    } else if (name.starts_with(kNormalBannerPrefix)) {
        OnClickedNormalPackage(obj, slot);
    } else {
        OnClickedEventPackage(obj, slot);
    }
    return true;
}

void UIIntegratedStore::OpenBanner(engine::Node* obj, int slot, bool event) {
    if (!obj || obj->Name() != "Button_Buy") return;
    auto& products = event ? m_dicBuyEventPackageInfo : m_dicBuyNormalPackageInfo;
    auto found = products.find(slot);
    // A slot that is not in the current map is ignored.
    if (found == products.end()) return;
    // Copied, not referenced: the answer to the date check arrives through a callback, and a new
    // push could have replaced the map by then.
    const std::string packageId = found->second.packageId;
    // A passed end of billing still opens the screen: its own buy refuses the purchase.
    const auto route = event ? StorePackages::Banner::Event : StorePackages::Banner::Normal;
    PlatformManager::instance().CheckEndDate([packageId, route](bool go) {
        if (go) StorePackages::OpenByPackageId(packageId, route);
    });
}

void UIIntegratedStore::OnClickedEventPackage(engine::Node* obj, int slot) { OpenBanner(obj, slot, true); }

void UIIntegratedStore::OnClickedNormalPackage(engine::Node* obj, int slot) { OpenBanner(obj, slot, false); }

void UIIntegratedStore::OnClickedHPTimePassDailyPackage(engine::Node* obj, int) {
    // Other nodes of the banner do nothing. Without the popup manager nothing is bought, as the
    // request is sent only from the box's first action.
    if (!obj || obj->Name() != "Button_Buy" || !MessagePopupManager::Exists()) return;
    MessagePopupManager::instance()->MessageBox(GetText("text_package_todayheart_popup"),
                                                UIAction(this, &UIIntegratedStore::RequestHPTimePassDailySaleEventBuy),
                                                UIAction());
}

void UIIntegratedStore::RequestHPTimePassDailySaleEventBuy() {
    // Blocks further clicks while the request runs, so that a second tap does not send a second
    // purchase. Both handlers below turn clicks on again; a new way out of this request must do so
    // too.
    SetClickable(false);
    Velmor::NetworkManager::Instance().Request<Velmor::Event::HPTimePassDailySaleEvent_BuyRes>(
        Velmor::Event::HPTimePassDailySaleEvent_BuyReq(),
        {this,
         [this](const Velmor::Event::HPTimePassDailySaleEvent_BuyRes&) {
             SetClickable(true);
             // Refreshes the store after the purchase so that the banners follow the new state.
             RefreshIntegratedSore();
         }},
        {this, [this](Velmor::RequestEnd) { SetClickable(true); }});
}

void UIIntegratedStore::OnClickedRandomTimePassPackage(engine::Node* obj, int) {
    if (!obj || obj->Name() != "Button_Buy" || !MessagePopupManager::Exists()) return;
    MessagePopupManager::instance()->MessageBox(
        YUUtils::GetTextFormat("text_package_daillyitem_buy", randomTimePassName),
        UIAction(this, &UIIntegratedStore::RequestRandomTimePassPackageEventBuy), UIAction());
}

void UIIntegratedStore::RequestRandomTimePassPackageEventBuy() {
    using Velmor::Event::RandomTimePassPackageEvent_BuyRes;
    // Clicks are blocked for the length of the request, as for the heart pass.
    SetClickable(false);
    Velmor::NetworkManager::Instance().Request<RandomTimePassPackageEvent_BuyRes>(
        Velmor::Event::RandomTimePassPackageEvent_BuyReq(),
        {this,
         [this](const RandomTimePassPackageEvent_BuyRes& res) {
             SetClickable(true);
             // The name comes from the answer, not from randomTimePassName, so the message names
             // the item the server reports.
             const std::string name =
                 ItemUtil::GetItemName(res.itemtype(), static_cast<int>(res.stagebufftimepassitemsid()));
             // Checked again because the answer comes later than the click. Without the manager
             // the message is left out, but the refresh still runs.
             if (MessagePopupManager::Exists())
                 MessagePopupManager::instance()->MessageBox(
                     YUUtils::GetTextFormat("text_item_heartticket_purchased", name));
             RefreshIntegratedSore();
         }},
        {this, [this](Velmor::RequestEnd) { SetClickable(true); }});
}

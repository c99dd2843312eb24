/*
 * Reads the package catalogue from the master image and applies a package's contents to the
 * player's JSON state. The catalogue is shared and read-only, while purchases and shop visits live
 * under keys of `ctx.player`. The order queries only read `marketOrders`, and granting a package
 * neither consults nor changes it, so the caller must settle the order state around the grant.
 * Visit ids come from a counter in the same player state.
 */
#include "local/server/handlers/store_rules.h"

#include <algorithm>

#include "common/Struct.pb.h"
#include "consts/Enum.pb.h"
#include "content/Item.pb.h"
#include "local/server/handler.h"
#include "local/server/handlers/event_rules.h"
#include "local/server/handlers/mail_rules.h"
#include "local/server/handlers/master_image.h"
#include "local/server/handlers/stage_rules.h"

namespace local::store {

namespace {

// Calls `each` with the package id of every order the player has been granted.
template <class F>
void ForEachGrantedOrder(const HandlerContext& ctx, F each) {
    // A player without this key, or with a value that is no object, simply has no orders, and the
    // callback is not called. Entries that are not objects are skipped for the same reason.
    const auto orders = ctx.player.find("marketOrders");
    if (orders == ctx.player.end() || !orders->is_object()) return;
    for (const Json& order : *orders)
        if (order.is_object() && order.value("state", "") == "granted") each(order.value("packageId", std::string()));
}
}  // namespace

// The events' own period (event_rules.h), relative starts and ends included, so that a package
// sells exactly while its lobby button stands.
const Json* RunningEvent(const HandlerContext& ctx, Velmor::Enum::EventType type) {
    return local::events::Running(ctx, type);
}

void FillPeriod(const HandlerContext& ctx, const Json& e, Velmor::Struct::Period* period) {
    local::events::FillPeriod(ctx, e, period);
}

int StepsBought(const HandlerContext& ctx, const StepPackages& packages) {
    int bought = 0;
    ForEachGrantedOrder(ctx, [&](const std::string& id) {
        // The array holds C strings but the comparison is with a std::string, so contents are
        // compared and not pointers.
        if (std::find(packages.begin(), packages.end(), id) != packages.end()) ++bought;
    });
    return bought;
}

bool PackagePaid(const HandlerContext& ctx, const std::string& packageId) {
    const auto orders = ctx.player.find("marketOrders");
    if (orders == ctx.player.end() || !orders->is_object()) return false;
    // Only the exact state "paid" matches. An order that has moved on to "granted" no longer
    // counts here and is found by PackageGranted instead.
    for (const Json& order : *orders)
        if (order.is_object() && order.value("state", "") == "paid" && order.value("packageId", "") == packageId)
            return true;
    return false;
}

bool PackageGranted(const HandlerContext& ctx, const std::string& packageId) {
    bool granted = false;
    // The walk has no early exit, so the flag is or-ed to keep a match when later orders are of
    // other packages.
    ForEachGrantedOrder(ctx, [&](const std::string& id) { granted = granted || id == packageId; });
    return granted;
}

const std::map<std::string, Package>& Packages(const std::filesystem::path& contentDir) {
    using Catalogue = std::map<std::string, Package>;
    return ReadOncePerContent<Catalogue>(contentDir, [](const MasterImage& db, Catalogue& packages) {
        // This query must run first: it creates the entries that the second one fills.
        db.Select("select keyname, aos_item_id from product_market_data",
                  [&](sqlite3_stmt* s) { packages[MasterImage::Text(s, 0)].productId = MasterImage::Text(s, 1); });
        // The rows in the order the table holds them, as the client lists them.
        db.Select(
            "select keyname, item_type, item_item_id, display_real_value, mail_title from product_package_data "
            "order by id",
            [&](sqlite3_stmt* s) {
                // Looked up with find and not with [], so contents of a package the market table
                // lacks are dropped and do not create an entry without a product id.
                auto found = packages.find(MasterImage::Text(s, 0));
                if (found == packages.end()) return;
                found->second.items.push_back({sqlite3_column_int(s, 1), sqlite3_column_int(s, 2),
                                               sqlite3_column_int64(s, 3), MasterImage::Text(s, 4)});
            });
    });
}
// The variable exists for its initialiser, which registers the catalogue's loading as a warm-up
// when the program starts.
[[maybe_unused]] const bool kWarmed = AddTableWarmUp([](const std::filesystem::path& dir) { (void)Packages(dir); });

const Package* FindPackage(const HandlerContext& ctx, const std::string& packageId) {
    const auto& packages = Packages(ctx.contentDir);
    auto found = packages.find(packageId);
    // The pointer leads into the shared catalogue, so the caller must not delete it.
    return found == packages.end() ? nullptr : &found->second;
}

void GrantPackage(HandlerContext& ctx, const Package& package) {
    using namespace Velmor::Enum;
    // Every key is made before a reference is taken: a key added later moves the values there.
    for (const char* key : {"purse", "gameItems", "buffItems"})
        if (!ctx.player.contains(key) || !ctx.player[key].is_object()) ctx.player[key] = Json::object();
    // The flags gather what changed, so that several rows of one kind cause one push, sent after
    // the loop with the final amounts.
    bool gems = false, bells = false, medals = false, hearts = false, gameItems = false, buffItems = false;
    bool mails = false;
    for (const PackageItem& item : package.items) {
        if (item.count <= 0) continue;
        // Taken anew for each item, since the helpers called for an earlier item also work on the
        // player and may have added keys.
        Json& purse = ctx.player["purse"];
        auto add = [&](const char* key) { purse[key] = stage::Int(purse, key) + static_cast<int>(item.count); };
        switch (item.itemType) {
            case GEM_ITEM:
                // Both balances rise by the same count: 100 gems with 20 paid become 160 and 80
                // after a bundle of 60.
                add("gem");
                add("paidGem");
                gems = true;
                break;
            case BELL_ITEM: add("bell"), bells = true; break;
            case DECO_BELL_ITEM: add("decoBell"); break;
            case SILVER_BELL_ITEM: add("silverBell"); break;
            case PANKORO_MEDAL_ITEM: add("pankoroMedal"), medals = true; break;
            case HP_ITEM: add("hp"), hearts = true; break;
            // An itemId of 300012 gives 12, and a plain 12 stays 12. The count is added to what
            // the bag holds, so 2 held and 3 granted are stored as 5.
            case STAGE_GAME_ITEM:
            case STAGE_BUFF_ITEM: {
                // The id within the type; a combined id (type x 100000 + id) is read as its id.
                const int sid = item.itemId >= 100000 ? item.itemId % 100000 : item.itemId;
                const char* bag = item.itemType == STAGE_GAME_ITEM ? "gameItems" : "buffItems";
                stage::SetItemCount(ctx, bag, sid, stage::ItemCount(ctx, bag, sid) + static_cast<int>(item.count));
                (item.itemType == STAGE_GAME_ITEM ? gameItems : buffItems) = true;
                break;
            }
            // Two passes of 30 minutes are added as one stretch of 60.
            case HP_TIME_PASS_ITEM:
                // The id within the type is the pass's minutes.
                stage::AddHeartPass(ctx, item.itemId * static_cast<int>(item.count));
                hearts = true;
                break;
            case CHARACTER_ITEM:
            case CHARACTER_GACHA_TICKET_ITEM: {
                // A draw ticket opens as one draw of its own mail; a character mail brings them all.
                const bool ticket = item.itemType == CHARACTER_GACHA_TICKET_ITEM;
                // A ticket row with count 3 sends three mails of one ticket, while a character row
                // with count 3 sends one mail of three.
                const int64_t letters = ticket ? item.count : 1;
                for (int64_t i = 0; i < letters; ++i)
                    mail::Send(ctx, item.mailTitle, item.itemType, item.itemId,
                               ticket ? 1 : static_cast<int>(item.count));
                mails = true;
                break;
            }
            default: break;  // goods of other kinds are granted by the screens' own replies
        }
    }
    if (gems) stage::PushGems(ctx);
    if (bells) stage::PushBells(ctx);
    if (medals) stage::PushMedals(ctx);
    if (hearts) stage::PushHearts(ctx);
    if (gameItems) stage::PushGameItems(ctx);
    if (buffItems) stage::PushBuffItems(ctx);
    if (mails) mail::PushMailCount(ctx);
}

// The counter is stored before the id is returned and is shared by all kinds: the first visit gets
// 1 and leaves 2 for the next, whichever shop that is.
std::string NextStoreId(HandlerContext& ctx, const char* kind) {
    const int next = stage::Int(ctx.player, "nextStoreVisit", 1);
    ctx.player["nextStoreVisit"] = next + 1;
    return std::string(kind) + "-" + std::to_string(next);
}

bool IsLatestStoreId(const HandlerContext& ctx, const char* kind, const std::string& storeId) {
    // The counter holds the next number, so the latest visit is one below it. Before any visit
    // this is 0, which the check below refuses. Because kinds share the counter, a visit to
    // another shop also outdates this id.
    const int visit = stage::Int(ctx.player, "nextStoreVisit", 1) - 1;
    return visit >= 1 && storeId == std::string(kind) + "-" + std::to_string(visit);
}

}  // namespace local::store

// Decorating the town: the variations a building offers with what the player owns and what
// the others cost, and changing a building's variation (paid when not owned yet).

#include "local/server/handlers/town_rules.h"

#include <map>

#include "common/Error.pb.h"
#include "consts/Enum.pb.h"
#include "content/Item.pb.h"
#include "content/World.pb.h"
#include "local/server/handlers/master_image.h"
#include "local/server/handlers/quest_rules.h"
#include "local/server/handlers/social_rules.h"
#include "local/server/handlers/stage_rules.h"

namespace local::town {
namespace {

// World and town are held as requests number them, not as the table does; Load converts them once,
// so every comparison elsewhere can use them directly.
struct ObjectRow {
    std::vector<int> variations;
    int world = 0, town = 0;
};
// The price stays as the table's text here. VariationsOf parses it, and an empty or unknown price
// type makes it fall back to the price by place.
struct VariationRow {
    int variType = 1;
    std::string priceType, priceValue;
};
// The map sorts objects by id, so objectOrder keeps the table's own row order beside it for
// ObjectsOf.
struct Masters {
    std::map<int, ObjectRow> objects;
    std::vector<int> objectOrder;
    std::map<int, VariationRow> variations;
    std::vector<BonusDeco> bonusDecos;
    std::vector<VisitorReward> visitorRewards;
    std::vector<RoomDecoRow> roomDecos;
};

// A building's variation ids; the zero of an empty slot is left out.
std::vector<int> SplitIds(const std::string& text) {
    std::vector<int> ids;
    for (int id : MasterImage::Numbers(text))
        if (id != 0) ids.push_back(id);
    return ids;
}

std::string Text(sqlite3_stmt* s, int column) { return MasterImage::Text(s, column); }

// The master image the client loads, read from the served game_data bundle once per folder.
const Masters& Load(const std::filesystem::path& contentDir) {
    return ReadOncePerContent<Masters>(contentDir, [](const MasterImage& db, Masters& masters) {
        db.Select("select id, variations, world_id, towntype from worldtown_data", [&](sqlite3_stmt* s) {
            // The rows number the second season's towns 10 to 18; a request names them 1 to 9
            // within their world.
            const int world = sqlite3_column_int(s, 2) == 1002 ? 2 : 1, town = sqlite3_column_int(s, 3);
            // World id 1002 with town type 12 becomes world 2, town 3. A second-season town
            // already numbered 9 or lower is kept as it is, and any other world id counts as world
            // 1.
            ObjectRow row{SplitIds(Text(s, 1)), world, world == 2 && town > 9 ? town - 9 : town};
            masters.objectOrder.push_back(sqlite3_column_int(s, 0));
            masters.objects[sqlite3_column_int(s, 0)] = std::move(row);
        });
        db.Select("select id, vari_type, install_price_type, install_price_value from worldtownvariation_data",
                  [&](sqlite3_stmt* s) {
                      masters.variations[sqlite3_column_int(s, 0)] = {sqlite3_column_int(s, 1), Text(s, 2), Text(s, 3)};
                  });
        db.Select("select id, install_price_type, install_price_value, itemsid from bonus_deco_data",
                  [&](sqlite3_stmt* s) {
                      BonusDeco deco{sqlite3_column_int(s, 0)};
                      deco.itemSId = sqlite3_column_int(s, 3);
                      Velmor::Enum::ItemType type;
                      // A price type that is no item name leaves costType and costQty at 0, which
                      // the rest of the code reads as free.
                      if (Velmor::Enum::ItemType_Parse(Text(s, 1), &type)) {
                          deco.costType = type;
                          deco.costQty = std::atoi(Text(s, 2).c_str());
                      }
                      masters.bonusDecos.push_back(deco);
                  });
        db.Select(
            "select id, heart_tree_reward_get_count, heart_tree_reward_type, "
            "heart_tree_reward_value from heart_tree_reward_data order by id",
            [&](sqlite3_stmt* s) {
                masters.visitorRewards.push_back({sqlite3_column_int(s, 0), sqlite3_column_int(s, 1),
                                                  sqlite3_column_int(s, 2), sqlite3_column_int(s, 3)});
            });
        db.Select("select id, deco_id, book_type, cost from room_deco_data", [&](sqlite3_stmt* s) {
            masters.roomDecos.push_back({sqlite3_column_int(s, 0), sqlite3_column_int(s, 1), sqlite3_column_int(s, 2),
                                         sqlite3_column_int(s, 3)});
        });
    });
}

// Every world entry lists the town's articles.
[[maybe_unused]] const bool kWarmed = AddTableWarmUp([](const std::filesystem::path& dir) { (void)Load(dir); });

// Read-only view of the built articles that never adds to the player's record. A missing or
// malformed "town" yields the shared empty object, which is static so that the returned reference
// outlives the call.
const Json& Articles(const HandlerContext& ctx) {
    static const Json empty = Json::object();
    const Json& town = ctx.player.contains("town") ? ctx.player["town"] : empty;
    return town.is_object() && town.contains("articles") && town["articles"].is_object() ? town["articles"] : empty;
}

// The writing counterpart of Articles: it creates the town, the article list and the entry as
// needed, and replaces anything that is not an object. Merely calling it changes the player's
// record, so ChangeDeco does so only after its last refusal.
Json& Article(HandlerContext& ctx, int articleId) {
    Json& articles = ctx.player["town"]["articles"];
    if (!articles.is_object()) articles = Json::object();
    Json& article = articles[std::to_string(articleId)];
    if (!article.is_object()) article = Json::object();
    return article;
}

}  // namespace

// Prices come from the variation's row when it names a known item type, otherwise from the place
// in the object's list. An unknown object gives an empty list, which both handlers answer with
// INVALID_ARTICLE_ID.
std::vector<Variation> VariationsOf(const HandlerContext& ctx, int articleId) {
    const Masters& masters = Load(ctx.contentDir);
    std::vector<Variation> out;
    auto object = masters.objects.find(articleId);
    if (object == masters.objects.end()) return out;
    int place = 0;
    for (int id : object->second.variations) {
        // An id without a row of its own keeps the defaults, a normal variation, and is priced by
        // its place below.
        Variation v{id};
        if (auto row = masters.variations.find(id); row != masters.variations.end()) {
            v.variType = row->second.variType;
            Velmor::Enum::ItemType type;
            if (!row->second.priceType.empty() && Velmor::Enum::ItemType_Parse(row->second.priceType, &type)) {
                v.costType = type;
                v.costQty = std::atoi(row->second.priceValue.c_str());
            }
        }
        // Places count from 0, so the third normal variation costs 2 * 100 = 200 bells, while a
        // special one costs 30 deco bells at any later place. A reward variation matches neither
        // case and keeps cost 0; ChangeDeco must therefore refuse it by kind, not by price.
        if (v.costType == 0 && place > 0) {
            if (v.variType == 1) v = {id, 1, Velmor::Enum::BELL_ITEM, kBellsPerPlace * place};
            if (v.variType == 2) v = {id, 2, Velmor::Enum::DECO_BELL_ITEM, kSpecialDecoBells};
        }
        out.push_back(v);
        ++place;
    }
    return out;
}

std::pair<int, int> PlaceOf(const HandlerContext& ctx, int articleId) {
    const Masters& masters = Load(ctx.contentDir);
    auto object = masters.objects.find(articleId);
    // World 0 and town 0 fail the lower bounds in TownReached, so an unknown object never counts
    // as standing in a reached town.
    if (object == masters.objects.end()) return {0, 0};
    return {object->second.world, object->second.town};
}

bool Owns(const HandlerContext& ctx, int articleId, int decoId) {
    const Json& articles = Articles(ctx);
    auto it = articles.find(std::to_string(articleId));
    if (it == articles.end() || !it->is_object()) return false;
    // The standing variation counts as owned even when the "owned" list does not name it. A
    // missing "built" reads as 0, an id no object offers because SplitIds drops zeros.
    if (it->value("built", 0) == decoId) return true;
    if (it->contains("owned") && (*it)["owned"].is_array())
        for (const Json& id : (*it)["owned"])
            if (id.is_number_integer() && id.get<int>() == decoId) return true;
    return false;
}

bool TownReached(const HandlerContext& ctx, int world, int town) {
    const auto place = ctx.player.find("town");
    // A player without a town record is taken to be at world 1, town 1, so only that first town is
    // reached.
    const bool known = place != ctx.player.end() && place->is_object();
    const int openWorld = known ? stage::Int(*place, "world", 1) : 1;
    const int openTown = known ? stage::Int(*place, "town", 1) : 1;
    // Worlds compare first, towns only within the same world. With world 2, town 3 opened, every
    // town of world 1 and towns 1 to 3 of world 2 are reached, but town 4 of world 2 is not.
    return world >= 1 && town >= 1 && (world < openWorld || (world == openWorld && town <= openTown));
}

void AddArticles(const HandlerContext& ctx, int world, int town, Velmor::Struct::Town& out) {
    for (const auto& [key, article] : Articles(ctx).items()) {
        int id = std::atoi(key.c_str());
        auto [w, t] = PlaceOf(ctx, id);
        // An entry can exist without "built"; it is skipped, because only a variation that was
        // actually set is reported as built.
        if (w != world || t != town || !article.is_object() || !article.contains("built")) continue;
        auto* a = out.add_articles();
        a->set_articleid(id);
        a->set_decoid(article.value("built", 0));
        a->set_status(Velmor::Enum::BUILD_STATUS);
        a->set_takendecobelluserkey(DecoBellTaker(ctx, id, a->decoid()));
    }
}

// Kinds 2 and 3 both count. An object or variation the tables do not know gives false, and so no
// taker in DecoBellTaker.
bool IsSpecialVariation(const HandlerContext& ctx, int articleId, int decoId) {
    for (const Variation& v : VariationsOf(ctx, articleId))
        if (v.id == decoId) return v.variType == 2 || v.variType == 3;
    return false;
}

std::string DecoBellTaker(const HandlerContext& ctx, int articleId, int decoId) {
    if (!IsSpecialVariation(ctx, articleId, decoId)) return {};
    // Today's visitors of the player's town are the scenario's friends (as at its heart tree):
    // one of them, picked by the object's id, took the decoration's bells.
    const std::vector<social::Friend> visitors = social::Friends(ctx);
    // The remainder gives the same friend for the same object as long as the friend list is
    // unchanged: object 1007 with 4 friends gives 1007 % 4 = 3, the fourth. The empty check also
    // keeps the division from having a zero divisor.
    return visitors.empty() ? std::string() : visitors[static_cast<size_t>(articleId) % visitors.size()].key;
}

std::vector<int> ObjectsOf(const HandlerContext& ctx, int world, int town) {
    const Masters& masters = Load(ctx.contentDir);
    std::vector<int> out;
    for (int id : masters.objectOrder) {
        // Load fills objectOrder and objects from the same rows, so at() finds every id listed.
        const ObjectRow& row = masters.objects.at(id);
        // An object with a single variation offers nothing to change and is left out.
        if (row.world == world && row.town == town && row.variations.size() > 1) out.push_back(id);
    }
    return out;
}

std::vector<BonusDeco> BonusDecos(const HandlerContext& ctx) { return Load(ctx.contentDir).bonusDecos; }

std::vector<RoomDecoRow> RoomDecos(const HandlerContext& ctx) { return Load(ctx.contentDir).roomDecos; }

std::vector<VisitorReward> VisitorRewards(const HandlerContext& ctx) {
    const auto& rows = Load(ctx.contentDir).visitorRewards;
    if (!rows.empty()) return rows;
    // Without a master image (a server alone, tests): the same steps as the table's.
    return {{1, 1, Velmor::Enum::HP_ITEM, 1},
            {2, 3, Velmor::Enum::BELL_ITEM, 100},
            {3, 5, Velmor::Enum::DECO_BELL_ITEM, 1},
            {4, 10, Velmor::Enum::GEM_ITEM, 5},
            {5, 20, Velmor::Enum::DECO_BELL_ITEM, 3}};
}

namespace {

// The first variation stands free before anything is bought.
bool IsFree(const HandlerContext& ctx, int articleId, const Variation& v, size_t place) {
    // Being first is not enough: a first variation with a price in its row, or of the special or
    // reward kind, is free only once owned.
    return Owns(ctx, articleId, v.id) || (place == 0 && v.costType == 0 && v.variType == 1);
}

void GetDecoInventory(HandlerContext& ctx, const Velmor::World::GetDecoInventoryReq& req,
                      Velmor::World::GetDecoInventoryRes& res) {
    auto variations = VariationsOf(ctx, req.articleid());
    if (variations.empty()) return ctx.Fail(Velmor::Error::INVALID_ARTICLE_ID);
    res.set_worldtype(req.worldtype());
    res.set_towntype(req.towntype());
    res.set_articleid(req.articleid());
    const Json& articles = Articles(ctx);
    auto standing = articles.find(std::to_string(req.articleid()));
    // Zero stands for never changed; the reply then names the first variation as the one standing.
    int built = standing != articles.end() && standing->is_object() ? standing->value("built", 0) : 0;
    for (size_t i = 0; i < variations.size(); ++i) {
        const Variation& v = variations[i];
        auto* deco = res.add_decos();
        deco->set_decoid(v.id);
        deco->set_isfree(IsFree(ctx, req.articleid(), v, i));
        // The price is sent for owned variations as well, with isfree telling that it is not due.
        if (v.costType != 0) {
            deco->mutable_cost()->set_itemtype(static_cast<Velmor::Enum::ItemType>(v.costType));
            deco->mutable_cost()->set_itemqty(v.costQty);
        }
    }
    res.set_builtdecoid(built ? built : variations.front().id);
}

// Refusals for the object, variation, town, kind and price all come before the bells are taken and
// the article is written, so a refused request neither charges nor changes the building. The steps
// after payment rely on the old "built" value until it is overwritten near the end.
void ChangeDeco(HandlerContext& ctx, const Velmor::World::ChangeDecoReq& req, Velmor::World::ChangeDecoRes& res) {
    auto variations = VariationsOf(ctx, req.articleid());
    if (variations.empty()) return ctx.Fail(Velmor::Error::INVALID_ARTICLE_ID);
    size_t place = 0;
    while (place < variations.size() && variations[place].id != req.decoid()) ++place;
    if (place == variations.size()) return ctx.Fail(Velmor::Error::INVALID_DECO_ID);
    // A building stands in a town the player has come to; one further on is not theirs to dress.
    if (const auto [world, town] = PlaceOf(ctx, req.articleid()); !TownReached(ctx, world, town))
        return ctx.Fail(Velmor::Error::INVALID_ARTICLE_ID);
    const Variation& v = variations[place];
    bool free = IsFree(ctx, req.articleid(), v, place);
    // A reward decoration is won, never bought.
    if (!free && v.variType == 3) return ctx.Fail(Velmor::Error::NOT_ENOUGH_SPECIAL_DECO_COLLECTION);
    Json& purse = ctx.player["purse"];
    // The first letter of the key tells the two wallets apart further down: 'd' for deco bells,
    // 'b' for bells. A new wallet key has to keep those tests true.
    const char* wallet = v.costType == Velmor::Enum::DECO_BELL_ITEM ? "decoBell"
                         : v.costType == Velmor::Enum::BELL_ITEM    ? "bell"
                                                                    : nullptr;
    if (!free && v.costQty > 0) {
        // Only bells and deco bells can be paid from here; a price in another item kind is
        // refused.
        if (!wallet) return ctx.Fail(Velmor::Error::NOT_ENOUGH_COST_ITEM);
        int have = stage::Int(purse, wallet);
        // With 250 bells and a price of 200 the purse keeps 50; with 150 the change is refused and
        // nothing is taken.
        if (have < v.costQty)
            return ctx.Fail(wallet[0] == 'd' ? Velmor::Error::NOT_ENOUGH_DECO_BELL : Velmor::Error::NOT_ENOUGH_BELL);
        purse[wallet] = have - v.costQty;
    }
    Json& article = Article(ctx, req.articleid());
    Json& owned = article["owned"];
    if (!owned.is_array()) owned = Json::array();
    // Owns also accepts the standing variation, so setting the same look again adds no second
    // entry.
    if (!Owns(ctx, req.articleid(), v.id)) owned.push_back(v.id);
    // The variation standing before stays owned.
    if (article.contains("built") && article["built"].get<int>() != v.id) {
        int before = article["built"].get<int>();
        bool listed = false;
        // The list is searched directly, since Owns would answer true for the standing variation
        // whether or not it is listed.
        for (const Json& id : owned) listed = listed || id.get<int>() == before;
        if (!listed) owned.push_back(before);
    } else if (!article.contains("built") && place != 0) {
        // With nothing built yet, the first variation was the one standing, so it is recorded as
        // owned and going back to it costs nothing.
        owned.push_back(variations.front().id);
    }
    // Written after the ownership steps, which still need the previous value to keep the old
    // variation.
    article["built"] = v.id;
    // The push carries the whole balance after payment, not the difference. It depends on the
    // variation's price kind, so it also goes out when an owned variation was set without charge.
    if (wallet && wallet[0] == 'd') {
        Velmor::Item::DecoBellInventorySyncPush deco;
        deco.set_decobellqty(stage::Int(purse, "decoBell"));
        ctx.AddPush(deco);
    } else if (wallet) {
        stage::PushBells(ctx);
    }
    res.set_worldtype(req.worldtype());
    res.set_towntype(req.towntype());
    auto* changed = res.mutable_changedarticle();
    changed->set_articleid(req.articleid());
    changed->set_decoid(v.id);
    changed->set_status(Velmor::Enum::BUILD_STATUS);
    // The quest update uses the object's place from the tables, not the world and town types the
    // request sent.
    auto [world, town] = PlaceOf(ctx, req.articleid());
    quest::PushWorldChange(ctx, world, town, {req.articleid()});
}

// Runs during static initialisation; the second handler is added only if adding the first returned
// true.
const bool registered = Handlers::Add(&GetDecoInventory) && Handlers::Add(&ChangeDeco);

}  // namespace
}  // namespace local::town

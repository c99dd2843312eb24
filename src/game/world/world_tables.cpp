/*
 * Turns rows of column text into typed, shared rows and keeps one process-wide set of tables for
 * readers. A loader fills a WorldTables of its own through AddRows, one master table per call,
 * then hands it to Install, which swaps the whole set at once. Readers go through Get and see that
 * set as const. Missing or unreadable columns become zero or empty text instead of stopping the
 * load.
 */
#include "game/world/world_tables.h"

#include <charconv>

namespace {

// Returned by reference so that Install can replace the pointer itself. The local static is built
// on first use, so a call from another file's static initialiser still finds tables, and it starts
// with an empty set so that Get has something to dereference before any Install.
std::shared_ptr<const WorldTables>& Installed() {
    static std::shared_ptr<const WorldTables> tables = std::make_shared<WorldTables>();
    return tables;
}

// An absent column and a stored 0 give the same result, so callers can't tell them apart.
int Int(const WorldTables::TextRow& row, const char* column) {
    auto it = row.find(column);
    if (it == row.end()) return 0;
    int value = 0;
    // The error result is dropped because from_chars leaves value untouched when it fails: "abc",
    // an empty text or a number too large for int all give 0. It stops at the first character that
    // doesn't fit, so "12x" gives 12, while a leading space or plus sign gives 0.
    std::from_chars(it->second.data(), it->second.data() + it->second.size(), value);
    return value;
}

std::string Text(const WorldTables::TextRow& row, const char* column) {
    auto it = row.find(column);
    return it == row.end() ? std::string() : it->second;
}

}  // namespace

// Scans in table order, so the first row wins when an id occurs twice; an unknown id gives null.
// The returned pointer shares ownership, so the row outlives a later Install.
std::shared_ptr<const WorldTownRow> WorldTables::Town(int id) const {
    for (auto& row : town)
        if (row->id == id) return row;
    return nullptr;
}

// Appends without clearing or checking for duplicate ids: loading the same table twice into one
// WorldTables doubles its rows.
void WorldTables::AddRows(const std::string& table, const std::vector<TextRow>& rows) {
    for (const TextRow& r : rows) {
        if (table == "worldtown_data") {
            auto row = std::make_shared<WorldTownRow>();
            row->id = Int(r, "id");
            row->keyname = Text(r, "keyname");
            row->variations = Text(r, "variations");
            row->description = Text(r, "description");
            row->prefab_init = Text(r, "prefab_init");
            row->prefab_gizmo = Text(r, "prefab_gizmo");
            row->buildsound = Text(r, "buildsound");
            row->variation_a = Text(r, "variation_a");
            row->variation_b = Text(r, "variation_b");
            row->variation_c = Text(r, "variation_c");
            row->variation_d = Text(r, "variation_d");
            row->preset = Int(r, "preset");
            row->datatype = Int(r, "datatype");
            row->objecttype = Int(r, "objecttype");
            row->towntype = Int(r, "towntype");
            row->world_id = Int(r, "world_id");
            // The vector holds pointers to const, so a row has to be filled in before this point.
            town.push_back(row);
        } else if (table == "worldtownvariation_data") {
            auto row = std::make_shared<WorldVariationRow>();
            row->id = Int(r, "id");
            row->keyname = Text(r, "keyname");
            row->prefab_idle = Text(r, "prefab_idle");
            row->prefab_mipmap = Text(r, "prefab_mipmap");
            row->description = Text(r, "description");
            row->spritename = Text(r, "spritename");
            row->vari_type = Int(r, "vari_type");
            row->secret_description = Text(r, "secret_description");
            row->install_price_type = Text(r, "install_price_type");
            // The price value stays text, unlike the reward count below, so its reader has to
            // parse it.
            row->install_price_value = Text(r, "install_price_value");
            row->install_price_keyname = Text(r, "install_price_keyname");
            row->special_reward_type = Int(r, "special_reward_type");
            row->special_reward_count = Int(r, "special_reward_count");
            row->arg3 = Int(r, "arg3");
            row->world_id = Int(r, "world_id");
            variation.push_back(row);
        } else if (table == "worldplayer_data" || table == "worldstatic_data" || table == "worldcommon_data") {
            // Three tables share this row type, and the push at the end of the branch picks the
            // vector by name: "worldstatic_data" goes to statics. Its last case, common, takes
            // whatever is left, so a table name added to the condition above needs its own case
            // there.
            auto row = std::make_shared<WorldPlaceRow>();
            row->id = Int(r, "id");
            row->keyname = Text(r, "keyname");
            row->prefab = Text(r, "prefab");
            row->prefab_gizmo = Text(r, "prefab_gizmo");
            row->spritename = Text(r, "spritename");
            row->datatype = Int(r, "datatype");
            row->objecttype = Int(r, "objecttype");
            row->towntype = Int(r, "towntype");
            row->index = Int(r, "index");
            row->comment = Text(r, "comment");
            (table == "worldplayer_data" ? player : table == "worldstatic_data" ? statics : common).push_back(row);
        } else if (table == "worldpool_data") {
            auto row = std::make_shared<WorldPoolRow>();
            row->id = Int(r, "id");
            row->keyname = Text(r, "keyname");
            row->category = Text(r, "category");
            row->path = Text(r, "path");
            row->towntype = Int(r, "towntype");
            row->isassetbundle = Int(r, "isassetbundle");
            row->ismipmap = Int(r, "ismipmap");
            pool.push_back(row);
        } else if (table == "worldhierarchy_data") {
            auto row = std::make_shared<WorldHierarchyRow>();
            row->id = Int(r, "id");
            row->keyname = Text(r, "keyname");
            row->category = Text(r, "category");
            row->subcategory = Text(r, "subcategory");
            row->anchortype = Text(r, "anchortype");
            row->donotrelease = Int(r, "donotrelease");
            hierarchy.push_back(row);
        } else if (table == "worldballoon_data") {
            auto row = std::make_shared<WorldBalloonRow>();
            row->id = Int(r, "id");
            row->group_id = Int(r, "group_id");
            row->dialog_a = Text(r, "dialog_a");
            row->dialog_b = Text(r, "dialog_b");
            row->dialog_c = Text(r, "dialog_c");
            row->count = Int(r, "count");
            row->towntype = Int(r, "towntype");
            row->comment = Text(r, "comment");
            balloon.push_back(row);
        }
    }
}

// Null resets to empty tables, which keeps the stored pointer non-null.
void WorldTables::Install(std::shared_ptr<const WorldTables> tables) {
    Installed() = tables ? std::move(tables) : std::make_shared<WorldTables>();
}

// The reference doesn't keep the tables alive: after the next Install it is valid only if someone
// else still owns that set. Copy a row's shared pointer to hold it longer.
const WorldTables& WorldTables::Get() { return *Installed(); }

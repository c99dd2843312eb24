#pragma once
// The rows of the world master tables the town reads, and the source that serves them.
//
// The master data (the content's database image) fills a WorldTables and installs it at
// login; until then the town sees empty tables. Rows are shared and keep table order.
// The town's links to the shell build them from the world masters ("worldtown_data" ...
// "worldballoon_data") and install them after the login load.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct WorldTownRow {
    int id = 0;
    std::string keyname, variations, description, prefab_init, prefab_gizmo, buildsound;
    std::string variation_a, variation_b, variation_c, variation_d;
    int preset = 0, datatype = 0, objecttype = 0, towntype = 0, world_id = 0;
};

struct WorldVariationRow {
    int id = 0;
    std::string keyname, prefab_idle, prefab_mipmap, description, spritename;
    int vari_type = 0;
    std::string secret_description, install_price_type, install_price_value, install_price_keyname;
    int special_reward_type = 0, special_reward_count = 0, arg3 = 0, world_id = 0;
};

// "worldplayer_data", "worldstatic_data" and "worldcommon_data" share these columns.
struct WorldPlaceRow {
    int id = 0;
    std::string keyname, prefab, prefab_gizmo, spritename;
    int datatype = 0, objecttype = 0, towntype = 0, index = 0;
    std::string comment;
};

struct WorldPoolRow {
    int id = 0;
    std::string keyname, category, path;
    int towntype = 0, isassetbundle = 0, ismipmap = 0;
};

struct WorldHierarchyRow {
    int id = 0;
    std::string keyname, category, subcategory, anchortype;
    int donotrelease = 0;
};

struct WorldBalloonRow {
    int id = 0;
    int group_id = 0;
    std::string dialog_a, dialog_b, dialog_c;
    int count = 0;
    int towntype = 0;  // the index of the character who talks
    std::string comment;
};

template <class Row>
using WorldRows = std::vector<std::shared_ptr<const Row>>;

struct WorldTables {
    WorldRows<WorldTownRow> town;
    WorldRows<WorldVariationRow> variation;
    WorldRows<WorldPlaceRow> player, statics, common;
    WorldRows<WorldPoolRow> pool;
    WorldRows<WorldHierarchyRow> hierarchy;
    WorldRows<WorldBalloonRow> balloon;

    std::shared_ptr<const WorldTownRow> Town(int id) const;

    // Fills the tables from rows given as column -> text maps (the master image's rows, or a
    // test's); `table` is the master table's name. Unknown tables are ignored.
    using TextRow = std::map<std::string, std::string>;
    void AddRows(const std::string& table, const std::vector<TextRow>& rows);

    static void Install(std::shared_ptr<const WorldTables> tables);
    // The installed tables (empty ones when none is installed).
    static const WorldTables& Get();
};

/*
 * Turns the town master table into id-keyed rows and a second index that groups the same rows by
 * category. Awake publishes the manager and fills both, so lookups find nothing before it has run.
 * The id map owns the rows while the category index holds bare pointers into them, so the two are
 * cleared and rebuilt together. Lookups by id read the map, and the category and subcategory
 * answers build on them, giving an empty string for an unknown id.
 */
#include "game/world/world_hierarchy.h"

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/core/reflect.h"
#include "game/world/world_tables.h"

using namespace engine;

namespace {
Ref<WorldHierarchyDataManager> s_instance;
}

MABREL_COMPONENT(WorldHierarchyDataManager)

WorldHierarchyDataManager* WorldHierarchyDataManager::instance() {
    WorldHierarchyDataManager* live = s_instance.Get();
    if (!live) Log::Warning("WorldHierarchyDataManager.Instance is null");
    return live;
}

void WorldHierarchyDataManager::Awake() {
    s_instance = this;
    InitHierarchyData();
}

void WorldHierarchyDataManager::OnDestroy() {
    _lstHierarchy.Clear();
    _lstCategorizedHierachy.clear();
    // A manager that woke later has already taken the slot, so only the current holder empties it.
    if (s_instance.SameAs(this)) s_instance.Reset();
}

void WorldHierarchyDataManager::AddRow(WorldHierarchyData row) {
    // The id is copied out before the row is moved away. The first row for an id wins and later
    // duplicates are dropped.
    int id = row.objectId;
    if (!_lstHierarchy.Contains(id)) _lstHierarchy.Add(id, std::make_shared<WorldHierarchyData>(std::move(row)));
}

void WorldHierarchyDataManager::InitHierarchyData() {
    Log::Info("LoadHierarchyData");
    _lstHierarchy.Clear();
    _lstCategorizedHierachy.clear();
    for (auto& row : WorldTables::Get().town) {
        auto type = static_cast<WorldObjectType>(row->objecttype);
        if (type == WorldObjectType::EVENT) continue;
        WorldHierarchyData data{row->id, row->keyname, "", "NONE", WorldObjectAnchorType::AREA, false};
        std::string townName = EnumName(static_cast<WorldTownType>(row->towntype));
        // Decorations and clouds are matched before the "000" key test, so one with such a key
        // never becomes a group.
        if (type == WorldObjectType::DECO) {
            data.category = "AREA";
        } else if (type == WorldObjectType::CLOUD) {
            data.category = "SKY";
            data.anchorType = WorldObjectAnchorType::SKY;
        } else if (row->keyname.find("000") != std::string::npos) {
            // A town's area root: a group of that town's objects.
            Log::Error("data.keyname : {}", row->keyname);
            data.category = "AREA";
            data.subcategory = townName;
        } else {
            data.category = townName;
        }
        AddRow(std::move(data));
    }
    // Town 3, for example, gets id 123001 and key "VP_TOWN03_PLAYER".
    for (int n = 1; n <= 18; ++n)
        AddRow({PlayerPlaceId(n), fmt::format("VP_TOWN{:02}_PLAYER", n), EnumName(static_cast<WorldTownType>(n)),
                "WAYPOINT", WorldObjectAnchorType::PLAYER, true});
    AddRow({kWayPointId, "VP_WAY_POINT", "WAYPOINT", "WAYPOINT", WorldObjectAnchorType::PLAYER, true});
    // Rows without a category stay out of this index but are still found by id.
    for (auto& [id, row] : _lstHierarchy)
        if (!row->category.empty()) _lstCategorizedHierachy[row->category].push_back(row.get());
}

const WorldHierarchyData* WorldHierarchyDataManager::GetHierarchyData(int objectId) const {
    auto* row = _lstHierarchy.Find(objectId);
    return row ? row->get() : nullptr;
}

const WorldHierarchyData* WorldHierarchyDataManager::GetHierarchyData(const std::string& keyName) const {
    // The first key match decides; if its id has no row here, the answer is null.
    for (auto& row : WorldTables::Get().hierarchy)
        if (row->keyname == keyName) return GetHierarchyData(row->id);
    return nullptr;
}

std::string WorldHierarchyDataManager::GetCategory(int objectId) const {
    auto* row = GetHierarchyData(objectId);
    return row ? row->category : std::string();
}

std::string WorldHierarchyDataManager::GetSubcategory(int objectId) const {
    auto* row = GetHierarchyData(objectId);
    return row ? row->subcategory : std::string();
}

std::string WorldHierarchyDataManager::GetCategory(const std::string& keyName) const {
    auto* row = GetHierarchyData(keyName);
    return row ? row->category : std::string();
}

std::string WorldHierarchyDataManager::GetSubcategory(const std::string& keyName) const {
    auto* row = GetHierarchyData(keyName);
    return row ? row->subcategory : std::string();
}

// The returned list and its rows last only until the next InitHierarchyData or OnDestroy.
const std::vector<const WorldHierarchyData*>* WorldHierarchyDataManager::GetHierarchyDataByCategory(
    const std::string& category) const {
    auto it = _lstCategorizedHierachy.find(category);
    return it == _lstCategorizedHierachy.end() ? nullptr : &it->second;
}

bool WorldHierarchyDataManager::IsWayPoint(int objectId) const {
    auto* row = GetHierarchyData(objectId);
    return row && row->category == "WAYPOINT";
}

// The way point's own row passes too, since its subcategory is also a category, so IsWayPoint must
// be asked first to tell them apart.
bool WorldHierarchyDataManager::IsSubObjectAddible(int objectId) const {
    auto* row = GetHierarchyData(objectId);
    return row && !row->subcategory.empty() && _lstCategorizedHierachy.contains(row->subcategory);
}

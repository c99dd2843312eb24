#pragma once
// The world's hierarchy: the category of every object id (a town, the area, the sky, the
// character places, the way point), which layer node its visual hangs under, whether its
// visual stays off screen, and so which kind of record an id gets when a layout is read:
// a way point, a group that holds sub-objects, or a plain object. Built once from
// "worldtown_data" plus the eighteen character places and the one way point.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/values/ordered_map.h"
#include "game/world/world_types.h"

struct WorldHierarchyData {
    int objectId = 0;
    std::string keyName;
    std::string category;
    std::string subcategory;
    WorldObjectAnchorType anchorType = WorldObjectAnchorType::AREA;
    bool doNotRelease = false;
};

class WorldHierarchyDataManager : public engine::Component {
public:
    static constexpr int kWayPointId = 120001;
    // The character place of town n is 120001 + 1000 n.
    static int PlayerPlaceId(int town) { return kWayPointId + 1000 * town; }

    // The live manager, or null (logged).
    static WorldHierarchyDataManager* instance();

    void InitHierarchyData();
    const WorldHierarchyData* GetHierarchyData(int objectId) const;
    const WorldHierarchyData* GetHierarchyData(const std::string& keyName) const;
    std::string GetCategory(int objectId) const;
    std::string GetSubcategory(int objectId) const;
    // By key name, through the id the master "worldhierarchy_data" gives for it.
    std::string GetCategory(const std::string& keyName) const;
    std::string GetSubcategory(const std::string& keyName) const;
    const std::vector<const WorldHierarchyData*>* GetHierarchyDataByCategory(const std::string& category) const;
    bool IsWayPoint(int objectId) const;
    bool IsSubObjectAddible(int objectId) const;

    void Awake() override;
    void OnDestroy() override;

private:
    void AddRow(WorldHierarchyData row);
    engine::OrderedMap<int, std::shared_ptr<WorldHierarchyData>> _lstHierarchy;
    std::map<std::string, std::vector<const WorldHierarchyData*>> _lstCategorizedHierachy;
};

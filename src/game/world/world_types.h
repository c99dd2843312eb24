#pragma once
// The enumerations of the town, with their names both ways: the layout file stores flips and
// effects by member name, the hierarchy table uses town names as categories.

#include "engine/values/enum_names.h"
#include "game/core/user_types.h"

enum class WorldObjectType {
    TOWN = 1,
    PLAYER = 2,
    DECO = 3,
    POST = 4,
    VISITOR = 5,
    EVENT = 6,
    CLOUD = 7,
    DOOR = 8,
    REWARD = 9,
    SEASON = 10
};
MABREL_ENUM_NAMES(WorldObjectType, TOWN, PLAYER, DECO, POST, VISITOR, EVENT, CLOUD, DOOR, REWARD, SEASON)

enum class WorldTownType {
    COMMON = 0,
    TOWN1,
    TOWN2,
    TOWN3,
    TOWN4,
    TOWN5,
    TOWN6,
    TOWN7,
    TOWN8,
    TOWN9,
    TOWN1_SEASON2,
    TOWN2_SEASON2,
    TOWN3_SEASON2,
    TOWN4_SEASON2,
    TOWN5_SEASON2,
    TOWN6_SEASON2,
    TOWN7_SEASON2,
    TOWN8_SEASON2,
    TOWN9_SEASON2,
    TOWN_MAX,
};
MABREL_ENUM_NAMES(WorldTownType, COMMON, TOWN1, TOWN2, TOWN3, TOWN4, TOWN5, TOWN6, TOWN7, TOWN8, TOWN9, TOWN1_SEASON2,
                  TOWN2_SEASON2, TOWN3_SEASON2, TOWN4_SEASON2, TOWN5_SEASON2, TOWN6_SEASON2, TOWN7_SEASON2,
                  TOWN8_SEASON2, TOWN9_SEASON2, TOWN_MAX)

enum class WorldObjectAnchorType { AREA = 0, COMMON = 1, STATIC = 2, PLAYER = 3, SKY = 4 };
MABREL_ENUM_NAMES(WorldObjectAnchorType, AREA, COMMON, STATIC, PLAYER, SKY)

enum class WorldObjectFlip { NONE = 0, VERTICAL = 1, HORIZON = 2, BOTH = 3, MAX = 4 };
MABREL_ENUM_NAMES(WorldObjectFlip, NONE, VERTICAL, HORIZON, BOTH, MAX)

enum class WorldBuildEffectType { NONE = 0, DUST, FLOWER, STAR, LEAF, WATER, LIGHT, MAX };
MABREL_ENUM_NAMES(WorldBuildEffectType, NONE, DUST, FLOWER, STAR, LEAF, WATER, LIGHT, MAX)

enum E_GIZMO_TYPE { E_GIZMO_NORMAL = 0, E_GIZMO_SIMPLE = 1 };
MABREL_ENUM_NAMES(E_GIZMO_TYPE, E_GIZMO_NORMAL, E_GIZMO_SIMPLE)

// The variation kinds of "worldtownvariation_data" (shared with the player state).
using E_SPECIAL_VARIATION_TYPE = E_SPECIAL_VARIATION;

// Season 1 is world 1001 with towns 1-9, season 2 world 1002 with towns 10-18.
constexpr int kWorldIdSeason1 = 1001;
constexpr int kWorldIdSeason2 = 1002;
inline int SeasonOfTown(int town) { return town >= 10 && town <= 18 ? 2 : 1; }

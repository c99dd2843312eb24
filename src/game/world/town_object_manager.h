#pragma once
// The client's picture of what stands in the shown town: one build state per town object of
// "worldtown_data", each holding the state of every variation (not owned, owned, built) and
// whether the object is hidden. Rebuilt from the server's world at every town load (the
// player's own or a visited friend's); the world runtime draws it, the building-setting
// screen, the quest board and the deco-bell icons change it. One manager lives for the
// whole process (Get()); records are shared, since screens keep them while a load replaces
// them.
// Get() holds the manager, since the app library cannot name the world's types; the world
// library points the common root's `townObjectManager` at it when a town starts.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/values/ordered_map.h"
#include "game/core/user_types.h"
#include "game/world/world_types.h"

namespace Velmor::Struct {
class World;
class Article;
}  // namespace Velmor::Struct

// The world's own views of the "worldtown_data" and "worldtownvariation_data" rows.
struct WorldTownRow;
struct WorldVariationRow;

enum E_VARIATION_STATE { E_VARIATION_STATE_NONE = 0, E_VARIATION_STATE_PURCHASED = 1, E_VARIATION_STATE_BUILT = 2 };

// One variation of one town object: its state and what its master row says of it.
struct TownObjectVariationInfo {
public:
    TownObjectVariationInfo() = default;
    TownObjectVariationInfo(const WorldVariationRow& row, E_VARIATION_STATE state);

    int nVariationId = 0;
    E_VARIATION_STATE eVariationState = E_VARIATION_STATE_NONE;
    E_SPECIAL_VARIATION_TYPE eVariationType = E_SPECIAL_VARIATION_NORMAL;
    std::string strSpriteName;
    std::string strDescription;  // text key of the variation's name
    int specialRewardType = 0;   // E_PRICE_TYPE
    int specialRewardCount = 0;
};

// The build state of one town object. A variation id that is not the object's is never an
// error: queries answer none or false and changes do nothing.
struct TownObjectBuildInfo {
public:
    TownObjectBuildInfo(int objectId, const WorldTownRow& row);
    // specialInfo points into the own variations: records are shared, never copied.
    TownObjectBuildInfo(const TownObjectBuildInfo&) = delete;
    TownObjectBuildInfo& operator=(const TownObjectBuildInfo&) = delete;

    // Variations by id, in the order of the row's "variations" column.
    engine::OrderedMap<int, TownObjectVariationInfo> dicVariationInfo;
    // Who took the bell of this object's special decoration; empty when nobody did or the
    // server gave no article.
    std::string takenDecoBellUserKey;

    int townObjectId() const { return _townObjectId; }
    int townPreset() const { return _townPreset; }
    bool isHidden() const { return _isHidden; }
    void set_isHidden(bool hidden) { _isHidden = hidden; }
    E_FRIENDS_TOWN_TYPE townType() const { return _townType; }
    void set_townType(E_FRIENDS_TOWN_TYPE town) { _townType = town; }
    WorldObjectType townObjectType() const { return _townObjectType; }
    void set_townObjectType(WorldObjectType type) { _townObjectType = type; }

    // The special (or reward) variation: the last such one of "variations", or null.
    const TownObjectVariationInfo* specialInfo() const;
    int specialVariation() const { return _specialInfo ? _specialInfo->nVariationId : 0; }
    E_SPECIAL_VARIATION_TYPE specialType() const;
    std::string specialSpriteName() const;
    std::string specialDescription() const;
    int specialRewardType() const;
    int specialRewardCount() const;
    bool hasSpecial() const { return _specialInfo != nullptr; }
    bool hasSpecialPurchased() const;

    bool HasVariation(int variationId) const { return dicVariationInfo.Contains(variationId); }
    bool IsPurchased(int variationId) const;
    bool HasPurchased() const;
    TownObjectVariationInfo& AddVariationState(const WorldVariationRow& row, E_VARIATION_STATE state);
    bool SetVariationState(int variationId, E_VARIATION_STATE state);
    E_VARIATION_STATE GetVariationState(int variationId) const;
    int GetBuiltVariation() const;
    bool BuildVariation(int variationId);

    // From the server's article of this object, or null when it sent none.
    void LoadTownState(const Velmor::Struct::Article* article);
    // From a snapshot: Objects maps object id -> built variation, Specials object id -> text;
    // with Objects null, from the preferences.
    void LoadTownState(const std::map<int, int>* Objects, const std::map<int, std::string>* Specials);
    void SaveTownState() const;

    static std::string HiddenKey(int objectId);
    static std::string VariationStateKey(int objectId, int variationId);

private:
    void ApplyBuilt(int built);

    int _townObjectId = 0;
    int _townPreset = 0;
    bool _isHidden = false;
    E_FRIENDS_TOWN_TYPE _townType = E_FRIENDS_TOWN_TYPE_TOWN1;
    WorldObjectType _townObjectType = WorldObjectType::TOWN;
    TownObjectVariationInfo* _specialInfo = nullptr;  // points into dicVariationInfo (its nodes never move)
};

class TownObjectManager {
public:
    static constexpr int MAX_SPECIAL_DECO_OBJECT_COUNT = 9;

    static TownObjectManager& Get();

    // Rebuilds every record from the master and the server's world (null: none cached).
    void LoadVariationState(const Velmor::Struct::World* world);
    void RefreshTownObjects();
    void UpdateTownObject(int objectId);
    TownObjectBuildInfo* GetTownObjectBuildInfo(int objectId);
    std::shared_ptr<TownObjectBuildInfo> GetTownObjectBuildInfoShared(int objectId) const;
    int GetBuiltTownVariation(int objectId) const;
    bool GetTownHidden(int objectId, int groupId) const;

    // Preview (not owned) or build (owned) a variation.
    void SelectTownVariation(int objectId, int variationId);
    bool PurchaseVariation(int objectId, int variationId);
    bool PurchaseTownVariation(int objectId, int variationId);
    bool IsPurchased(int objectId, int variationId) const;
    bool HasPurchased(int objectId) const;
    void SetVariationState(int objectId, int variationId, E_VARIATION_STATE state);
    E_VARIATION_STATE GetVariationState(int objectId, int variationId) const;
    void SetTownHidden(int objectId, bool hidden, bool doNotSave);

    bool isEventShown() const { return _isEventShown; }
    void set_isEventShown(bool shown);

    // Town -> the objects that have a special variation; reward decorations first, then by id.
    std::map<E_FRIENDS_TOWN_TYPE, std::vector<std::shared_ptr<TownObjectBuildInfo>>> GetSpecialObjects() const;
    void UpdateSpecialCount();
    // The number of owned special decorations of a town, or of all towns for NONE.
    int GetPurchasedSpecialCount(E_FRIENDS_TOWN_TYPE town);
    void SaveVariationState() const;

    size_t Count() const { return m_dicTownObject.Size(); }
    const engine::OrderedMap<int, std::shared_ptr<TownObjectBuildInfo>>& Objects() const { return m_dicTownObject; }

private:
    void PreviewTownObject(int objectId, int variationId);
    void BuildTownObject(int objectId, int variationId);

    engine::OrderedMap<int, std::shared_ptr<TownObjectBuildInfo>> m_dicTownObject;  // in table order
    std::vector<std::shared_ptr<TownObjectBuildInfo>> m_lstEventObject;
    std::map<E_FRIENDS_TOWN_TYPE, int> dicSpecialCount;
    int totalSpceialCount = 0;
    bool _isEventShown = false;
};

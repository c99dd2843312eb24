#pragma once
// The client's picture of what stands in the shown town: one build state per town object of
// "worldtown_data", each holding the state of every variation (not owned, owned, built) and
// whether the object is hidden. Rebuilt from the server's world at every town load; the
// world runtime shows it, the building-setting screen and quests change it.
// TODO(game/app): the common root owns the manager (VXCommon.townObjectManager); until it
// does, Get() holds one for the process.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/world/world_types.h"

namespace Velmor::Struct {
class World;
class Article;
}  // namespace Velmor::Struct

enum E_VARIATION_STATE { E_VARIATION_STATE_NONE = 0, E_VARIATION_STATE_PURCHASED = 1, E_VARIATION_STATE_BUILT = 2 };

struct TownObjectVariationInfo {
    int nVariationId = 0;
    E_VARIATION_STATE eVariationState = E_VARIATION_STATE_NONE;
    E_SPECIAL_VARIATION_TYPE eVariationType = E_SPECIAL_VARIATION_NORMAL;
    std::string strSpriteName, strDescription;
    int specialRewardType = 0, specialRewardCount = 0;
};

struct TownObjectBuildInfo {
    std::vector<TownObjectVariationInfo> dicVariationInfo;  // in the order of "variations"
    int townObjectId = 0;
    int townPreset = 0;
    int townType = 1;  // E_FRIENDS_TOWN_TYPE
    WorldObjectType townObjectType = WorldObjectType::TOWN;
    int specialIndex = -1;  // the last special or reward variation, or -1
    std::string takenDecoBellUserKey;
    bool hidden = false;

    bool isHidden() const { return hidden; }
    bool hasSpecial() const { return specialIndex >= 0; }
    bool HasVariation(int id) const;
    int GetBuiltVariation() const;
    bool BuildVariation(int id);
    void LoadTownState(const Velmor::Struct::Article* article);
    TownObjectVariationInfo* Find(int id);
};

class TownObjectManager {
public:
    static TownObjectManager& Get();

    void LoadVariationState(const Velmor::Struct::World* world);
    void RefreshTownObjects();
    void UpdateTownObject(int objectId);
    TownObjectBuildInfo* GetTownObjectBuildInfo(int objectId);
    int GetBuiltTownVariation(int objectId) const;
    bool GetTownHidden(int objectId, int groupId) const;
    void SelectTownVariation(int objectId, int variationId);
    bool PurchaseVariation(int objectId, int variationId);
    bool PurchaseTownVariation(int objectId, int variationId);
    void SetTownHidden(int objectId, bool hidden, bool doNotSave);
    bool isEventShown() const { return _isEventShown; }
    void set_isEventShown(bool shown);
    size_t Count() const { return m_dicTownObject.size(); }
    // Town -> the town objects that have a special variation, in id order (the quest board's
    // special-deco collection).
    std::map<int, std::vector<std::shared_ptr<TownObjectBuildInfo>>> GetSpecialObjects() const;

private:
    void BuildTownObject(int objectId, int variationId);
    std::map<int, std::shared_ptr<TownObjectBuildInfo>> m_dicTownObject;
    std::vector<std::shared_ptr<TownObjectBuildInfo>> m_lstEventObject;
    bool _isEventShown = false;
};

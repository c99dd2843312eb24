#pragma once
// The object catalogue: one record per row of "worldtown_data", "worldplayer_data" and
// "worldstatic_data" (in that order), and the variations of "worldtownvariation_data".
// Lookups never fail: an unknown id or key name answers empty text, 0, false or none.
// One component of the town scene, reached through instance().

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/values/ordered_map.h"
#include "game/world/world_tables.h"
#include "game/world/world_types.h"

class WorldObjectData {
public:
    virtual ~WorldObjectData() = default;
    int objectId() const { return _objectId; }
    const std::string& keyName() const { return _keyName; }
    int objectType() const { return _objectType; }
    WorldTownType townType() const { return _townType; }

    // The argument is a variation id, or a negative number when no variation applies.
    virtual std::string GetDescription(int variation = 0) const { return _description; }
    virtual std::string GetPrefabName(int variation = 0) const { return _prefab; }
    virtual std::string GetPrefabMipmapName(int variation = 0) const { return _prefabMipmap; }
    virtual std::string GetPrefabGizmoName(int variation = 0) const { return _prefabGizmo; }
    virtual std::string GetSpriteName(int variation = 0) const { return _spriteName; }
    int variation_count() const { return _variation_count; }
    const std::string& buildSound() const { return _buildSound; }
    bool isChangable() const { return _variation_count > 0; }

protected:
    int _objectId = 0;
    std::string _keyName;
    int _objectType = 0;
    WorldTownType _townType = WorldTownType::COMMON;
    std::string _description, _prefab, _prefabMipmap, _prefabGizmo, _spriteName;
    int _variation_count = 0;
    std::string _buildSound;
};

class WorldTownObjectData : public WorldObjectData {
public:
    explicit WorldTownObjectData(const WorldTownRow& row);
    std::string GetDescription(int variation = 0) const override;
    std::string GetPrefabName(int variation = 0) const override;
    std::string GetPrefabMipmapName(int variation = 0) const override;
    std::string GetSpriteName(int variation = 0) const override;
    int townVariationCount() const { return static_cast<int>(_lstTownVariation.size()); }
    const std::vector<int>& variations() const { return _lstTownVariation; }
    // A negative request gives -1; a listed id itself; any other the first listed, or -1
    // when the list is empty (the record's own template is then used).
    int ConvertTypeToId(int variation) const;

private:
    std::vector<int> _lstTownVariation;
};

// The three place tables ("worldplayer_data", "worldstatic_data", "worldcommon_data") share
// one column set and fill their records alike.
class WorldPlaceObjectData : public WorldObjectData {
public:
    explicit WorldPlaceObjectData(const WorldPlaceRow& row);
};
class WorldPlayerObjectData : public WorldPlaceObjectData {
public:
    using WorldPlaceObjectData::WorldPlaceObjectData;
};
class WorldStaticObjectData : public WorldPlaceObjectData {
public:
    using WorldPlaceObjectData::WorldPlaceObjectData;
};
// Kept for the table's rows; the catalogue does not read "worldcommon_data".
class WorldCommonObjectData : public WorldPlaceObjectData {
public:
    using WorldPlaceObjectData::WorldPlaceObjectData;
};

// One look of a town object, from its "worldtownvariation_data" row.
class WorldTownVariationData {
public:
    explicit WorldTownVariationData(const WorldVariationRow& row);
    int variationId() const { return _variationId; }
    E_SPECIAL_VARIATION_TYPE variType() const { return _variType; }
    const std::string& keyName() const { return _keyName; }
    const std::string& prefabIdle() const { return _prefabIdle; }
    const std::string& prefabMipmap() const { return _prefabMipmap; }
    const std::string& description() const { return _description; }
    const std::string& spriteName() const { return _spriteName; }

private:
    int _variationId = 0;
    E_SPECIAL_VARIATION_TYPE _variType = E_SPECIAL_VARIATION_NONE;
    std::string _keyName, _prefabIdle, _prefabMipmap, _description, _spriteName;
};

class WorldObjectDataManager : public engine::Component {
public:
    // The component made last, or null (logged) when there is none.
    static WorldObjectDataManager* instance();

    void InitObjectData();
    std::shared_ptr<const WorldTownVariationData> GetVariationData(int variationId) const;
    std::shared_ptr<const WorldObjectData> GetObjectData(int objectId) const;
    std::shared_ptr<const WorldObjectData> GetObjectData(const std::string& keyName) const;
    std::string GetPrefabName(int objectId, int variation = 0) const;
    std::string GetMipmapPrefabName(int objectId, int variation = 0) const;
    std::string GetGizmoPrefabName(int objectId, int variation = 0) const;
    std::string GetDescription(int objectId, int variation = 0) const;
    std::string GetSpriteName(int objectId, int variation = 0) const;
    std::string GetSpriteNameByVariationId(int variationId) const;
    std::string GetBuildSound(int objectId) const;
    int GetObjectId(const std::string& keyName) const;
    bool GetChangable(int objectId) const;
    WorldTownType GetTownType(int objectId) const;
    WorldObjectType GetObjectType(int objectId) const;
    // The same lookups by key name (compared exactly): the first record that has it.
    std::string GetPrefabName(const std::string& keyName, int variation = 0) const;
    std::string GetMipmapPrefabName(const std::string& keyName, int variation = 0) const;
    std::string GetGizmoPrefabName(const std::string& keyName, int variation = 0) const;
    std::string GetDescription(const std::string& keyName, int variation = 0) const;
    std::string GetSpriteName(const std::string& keyName, int variation = 0) const;
    WorldTownType GetTownType(const std::string& keyName) const;
    WorldObjectType GetObjectType(const std::string& keyName) const;
    const std::vector<std::shared_ptr<const WorldObjectData>>& objects() const { return _lstObjectData; }

    void Awake() override;
    void OnDestroy() override;

private:
    std::vector<std::shared_ptr<const WorldObjectData>> _lstObjectData;
    // The list's places ordered by id and by key name, a row before a later one of the same (a
    // town's load asks for several rows of each of its records, among a few thousand): a lookup
    // takes the first row that has it, as a search of the list would.
    std::vector<uint32_t> _byId, _byKey;
    engine::OrderedMap<int, std::shared_ptr<const WorldTownVariationData>> _lstVariation;
};

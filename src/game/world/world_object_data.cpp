/*
 * Builds the object catalogue from the world tables and answers lookups by id or key name. Awake
 * makes the component reachable through instance() and loads the records; two index lists are then
 * sorted over the record list, and lookups binary-search them. A town record stores variation ids
 * and not their texts, so its getters go back through instance() for the variation's row. The
 * manager's getters find the record first, let it choose the value for the variation, and give a
 * fixed answer when no record is found.
 */
#include "game/world/world_object_data.h"

#include <algorithm>
#include <charconv>
#include <numeric>

#include "engine/core/log.h"
#include "engine/core/reflect.h"

using namespace engine;

namespace {

// Set by Awake and cleared by OnDestroy when it still refers to the component being destroyed.
Ref<WorldObjectDataManager> s_instance;

// A part of the variation text as an id; non-numeric parts are skipped.
bool ParseId(std::string_view part, int& id) {
    if (part.empty()) return false;
    auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), id);
    // The whole part has to be consumed: "12" passes, while "12a" and " 12" fail, as from_chars
    // skips no blanks and stops at the first foreign character. A number too large for int fails
    // through ec.
    return ec == std::errc() && end == part.data() + part.size();
}

}  // namespace

WorldTownVariationData::WorldTownVariationData(const WorldVariationRow& row)
    : _variationId(row.id),
      _variType(static_cast<E_SPECIAL_VARIATION_TYPE>(row.vari_type)),
      _keyName(row.keyname),
      _prefabIdle(row.prefab_idle),
      _prefabMipmap(row.prefab_mipmap),
      _description(row.description),
      _spriteName(row.spritename) {}

WorldTownObjectData::WorldTownObjectData(const WorldTownRow& row) {
    _objectId = row.id;
    _keyName = row.keyname;
    _objectType = row.objecttype;
    _townType = static_cast<WorldTownType>(row.towntype);
    _description = row.description;
    _prefab = row.prefab_init;
    _prefabGizmo = row.prefab_gizmo;
    _buildSound = row.buildsound;
    // Counts separators, not ids: "7;8;" gives 2, "7;8" gives 1 and a lone "7" gives 0.
    // isChangable() rests on this count, while townVariationCount() gives the number of ids parsed
    // below.
    _variation_count = static_cast<int>(std::count(row.variations.begin(), row.variations.end(), ';'));
    std::string_view text = row.variations;
    // Takes one part a turn. For "7;x;8" it stores 7, skips "x" and stores 8, then stops because
    // no separator follows. A closing ';' leaves an empty text, which ends the loop without an
    // extra part.
    while (!text.empty()) {
        size_t cut = text.find(';');
        int id = 0;
        if (ParseId(text.substr(0, cut), id)) _lstTownVariation.push_back(id);
        if (cut == std::string_view::npos) break;
        text.remove_prefix(cut + 1);
    }
}

int WorldTownObjectData::ConvertTypeToId(int variation) const {
    // With ids {101, 102}, a request for 102 gives 102 and a request for 5 gives 101. The getters'
    // default argument 0 therefore means the first listed look, unless 0 is itself listed.
    if (variation < 0 || _lstTownVariation.empty()) return -1;
    if (std::find(_lstTownVariation.begin(), _lstTownVariation.end(), variation) != _lstTownVariation.end())
        return variation;
    return _lstTownVariation.front();
}

namespace {

std::shared_ptr<const WorldTownVariationData> Variation(int id) {
    // Null both when there is no manager and when the id has no row, so the callers test the
    // result once.
    auto* manager = WorldObjectDataManager::instance();
    return manager ? manager->GetVariationData(id) : nullptr;
}

}  // namespace

std::string WorldTownObjectData::GetDescription(int variation) const {
    int id = ConvertTypeToId(variation);
    // The record's own text serves when no variation applies. When an id was chosen but its row is
    // absent, the answer is empty and does not fall back to the record's text.
    if (id == -1) return _description;
    auto v = Variation(id);
    return v ? v->description() : std::string();
}

std::string WorldTownObjectData::GetPrefabName(int variation) const {
    int id = ConvertTypeToId(variation);
    if (id == -1) return _prefab;
    auto v = Variation(id);
    return v ? v->prefabIdle() : std::string();
}

std::string WorldTownObjectData::GetPrefabMipmapName(int variation) const {
    int id = ConvertTypeToId(variation);
    // The constructor fills no mipmap template for a town record, so there is nothing of its own
    // to fall back on here. The sprite name below works the same way.
    if (id == -1) return {};
    auto v = Variation(id);
    return v ? v->prefabMipmap() : std::string();
}

std::string WorldTownObjectData::GetSpriteName(int variation) const {
    int id = ConvertTypeToId(variation);
    if (id == -1) return {};
    auto v = Variation(id);
    return v ? v->spriteName() : std::string();
}

// Description, mipmap template and build sound keep their empty defaults. The variation count
// stays 0, so these records are not changeable, and their getters ignore the variation argument.
WorldPlaceObjectData::WorldPlaceObjectData(const WorldPlaceRow& row) {
    _objectId = row.id;
    _keyName = row.keyname;
    _objectType = row.objecttype;
    _townType = static_cast<WorldTownType>(row.towntype);
    _prefab = row.prefab;
    _prefabGizmo = row.prefab_gizmo;
    _spriteName = row.spritename;
}

MABREL_COMPONENT(WorldObjectDataManager)

WorldObjectDataManager* WorldObjectDataManager::instance() {
    WorldObjectDataManager* live = s_instance.Get();
    // Logged on each call that finds no component, including those made through the town records'
    // getters.
    if (!live) Log::Warning("WorldObjectDataManager.Instance is null");
    return live;
}

void WorldObjectDataManager::Awake() {
    // The last component to awake becomes the shared one.
    s_instance = this;
    InitObjectData();
}

void WorldObjectDataManager::OnDestroy() {
    _lstObjectData.clear();
    // The index lists hold positions in the record list, so they have to be emptied together with
    // it.
    _byId.clear();
    _byKey.clear();
    _lstVariation.Clear();
    // A later component may have taken the place already; destroying an older one must not clear
    // that.
    if (s_instance.SameAs(this)) s_instance.Reset();
}

void WorldObjectDataManager::InitObjectData() {
    Log::Info("LoadWorldObjectData");
    const WorldTables& tables = WorldTables::Get();
    // Clearing before filling lets the load be repeated without doubling rows.
    _lstVariation.Clear();
    for (auto& row : tables.variation) {
        _lstVariation.Set(row->id, std::make_shared<WorldTownVariationData>(*row));
    }
    _lstObjectData.clear();
    // The table order decides who wins when an id or key name occurs twice: a town row comes
    // before a player row, and that before a static one.
    for (auto& row : tables.town) _lstObjectData.push_back(std::make_shared<WorldTownObjectData>(*row));
    for (auto& row : tables.player) _lstObjectData.push_back(std::make_shared<WorldPlayerObjectData>(*row));
    for (auto& row : tables.statics) _lstObjectData.push_back(std::make_shared<WorldStaticObjectData>(*row));
    _byId.resize(_lstObjectData.size());
    // Starts as 0, 1, 2 and so on, then gets sorted. Rows with the ids 30, 10, 20 give {1, 2, 0}.
    // The records must not be reordered afterwards without rebuilding both indexes.
    std::iota(_byId.begin(), _byId.end(), 0u);
    _byKey = _byId;
    // The stable sort leaves rows with equal ids in table order, so that lower_bound lands on the
    // earliest of them.
    std::stable_sort(_byId.begin(), _byId.end(), [&](uint32_t a, uint32_t b) {
        return _lstObjectData[a]->objectId() < _lstObjectData[b]->objectId();
    });
    std::stable_sort(_byKey.begin(), _byKey.end(), [&](uint32_t a, uint32_t b) {
        return _lstObjectData[a]->keyName() < _lstObjectData[b]->keyName();
    });
}

std::shared_ptr<const WorldTownVariationData> WorldObjectDataManager::GetVariationData(int variationId) const {
    auto* found = _lstVariation.Find(variationId);
    return found ? *found : nullptr;
}

std::shared_ptr<const WorldObjectData> WorldObjectDataManager::GetObjectData(int objectId) const {
    auto at = std::lower_bound(_byId.begin(), _byId.end(), objectId,
                               [&](uint32_t row, int id) { return _lstObjectData[row]->objectId() < id; });
    // lower_bound finds the first id not below the one asked for, so equality has to be checked.
    // With the ids 10, 20, 30, asking for 25 lands on 30 and gives null.
    return at != _byId.end() && _lstObjectData[*at]->objectId() == objectId ? _lstObjectData[*at] : nullptr;
}

std::shared_ptr<const WorldObjectData> WorldObjectDataManager::GetObjectData(const std::string& keyName) const {
    auto at = std::lower_bound(_byKey.begin(), _byKey.end(), keyName, [&](uint32_t row, const std::string& key) {
        return _lstObjectData[row]->keyName() < key;
    });
    return at != _byKey.end() && _lstObjectData[*at]->keyName() == keyName ? _lstObjectData[*at] : nullptr;
}

std::string WorldObjectDataManager::GetPrefabName(int objectId, int variation) const {
    auto d = GetObjectData(objectId);
    // The record's own override decides what the variation means: town records map it to a listed
    // id, place records ignore it.
    return d ? d->GetPrefabName(variation) : std::string();
}
std::string WorldObjectDataManager::GetMipmapPrefabName(int objectId, int variation) const {
    auto d = GetObjectData(objectId);
    return d ? d->GetPrefabMipmapName(variation) : std::string();
}
std::string WorldObjectDataManager::GetGizmoPrefabName(int objectId, int variation) const {
    auto d = GetObjectData(objectId);
    return d ? d->GetPrefabGizmoName(variation) : std::string();
}
std::string WorldObjectDataManager::GetDescription(int objectId, int variation) const {
    auto d = GetObjectData(objectId);
    return d ? d->GetDescription(variation) : std::string();
}
std::string WorldObjectDataManager::GetSpriteName(int objectId, int variation) const {
    auto d = GetObjectData(objectId);
    return d ? d->GetSpriteName(variation) : std::string();
}
std::string WorldObjectDataManager::GetSpriteNameByVariationId(int variationId) const {
    // Takes a variation id as it stands, without the fallback to a first listed variation that the
    // getters by object id have for town records.
    auto v = GetVariationData(variationId);
    return v ? v->spriteName() : std::string();
}
std::string WorldObjectDataManager::GetBuildSound(int objectId) const {
    auto d = GetObjectData(objectId);
    return d ? d->buildSound() : std::string();
}
int WorldObjectDataManager::GetObjectId(const std::string& keyName) const {
    auto d = GetObjectData(keyName);
    // 0 stands for an unknown key name.
    return d ? d->objectId() : 0;
}
bool WorldObjectDataManager::GetChangable(int objectId) const {
    auto d = GetObjectData(objectId);
    return d && d->isChangable();
}
WorldTownType WorldObjectDataManager::GetTownType(int objectId) const {
    auto d = GetObjectData(objectId);
    // COMMON is also a real town type, so the answer alone does not tell an unknown id from a
    // common object.
    return d ? d->townType() : WorldTownType::COMMON;
}
WorldObjectType WorldObjectDataManager::GetObjectType(int objectId) const {
    auto d = GetObjectData(objectId);
    // The table's number is cast without a range check. An unknown id counts as TOWN.
    return d ? static_cast<WorldObjectType>(d->objectType()) : WorldObjectType::TOWN;
}

std::string WorldObjectDataManager::GetPrefabName(const std::string& keyName, int variation) const {
    // Goes through the key index. Where several rows share the key name, the first in table order
    // answers.
    auto d = GetObjectData(keyName);
    return d ? d->GetPrefabName(variation) : std::string();
}
std::string WorldObjectDataManager::GetMipmapPrefabName(const std::string& keyName, int variation) const {
    auto d = GetObjectData(keyName);
    return d ? d->GetPrefabMipmapName(variation) : std::string();
}
std::string WorldObjectDataManager::GetGizmoPrefabName(const std::string& keyName, int variation) const {
    auto d = GetObjectData(keyName);
    return d ? d->GetPrefabGizmoName(variation) : std::string();
}
std::string WorldObjectDataManager::GetDescription(const std::string& keyName, int variation) const {
    auto d = GetObjectData(keyName);
    return d ? d->GetDescription(variation) : std::string();
}
std::string WorldObjectDataManager::GetSpriteName(const std::string& keyName, int variation) const {
    auto d = GetObjectData(keyName);
    return d ? d->GetSpriteName(variation) : std::string();
}
WorldTownType WorldObjectDataManager::GetTownType(const std::string& keyName) const {
    auto d = GetObjectData(keyName);
    return d ? d->townType() : WorldTownType::COMMON;
}
WorldObjectType WorldObjectDataManager::GetObjectType(const std::string& keyName) const {
    auto d = GetObjectData(keyName);
    return d ? static_cast<WorldObjectType>(d->objectType()) : WorldObjectType::TOWN;
}

/*
 * Keeps a layer's records in a list sorted by object id and passes layer-wide calls on to them.
 * Init empties the layer and refills it through SetData, which turns layout entries into records;
 * Add and Remove change it one record at a time, and GetData turns the list back into entries.
 * Flag changes and camera moves are handed straight to the records, while the lookups walk the
 * list in id order and let the records answer. The list is optional: once OnDestroy has dropped
 * it, loading and adding do nothing and lookups find nothing.
 */
#include "game/world/world_object_control.h"
#include "game/core/stable_sort.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/reflect.h"
#include "game/world/world_object.h"

using namespace engine;

void WorldObjectControl::Describe(Type<WorldObjectControl>& type) {
    type.Field("doNotRelease", &WorldObjectControl::_doNotRelease);
}
MABREL_COMPONENT(WorldObjectControl)

const WorldObjectInfoList& WorldObjectControl::objects() const {
    // A static empty list gives the returned reference something to point at after OnDestroy has
    // reset the real one, so loops over objects() need no null check.
    static const WorldObjectInfoList none;
    return _lstObjects ? *_lstObjects : none;
}

void WorldObjectControl::set_isGizmoShown(bool shown) {
    // Kept on the layer as well as passed on, because SetData and Add hand this value to the
    // records they create later.
    _isGizmoShown = shown;
    for (auto& r : objects()) r->set_isGizmoShown(shown);
}

void WorldObjectControl::set_isDisabled(bool disabled) {
    _isDisabled = disabled;
    for (auto& r : objects()) r->set_isDisabled(disabled);
}

void WorldObjectControl::set_gizmoType(E_GIZMO_TYPE type) {
    _gizmoType = type;
    for (auto& r : objects()) r->set_gizmoType(type);
}

void WorldObjectControl::Sort() {
    if (!_lstObjects) return;
    // Stable, so records that share an object id stay in the order they were read or added.
    StableSortBy(*_lstObjects, [](const WorldObjectInfoPtr& a, const WorldObjectInfoPtr& b) {
        return a->objectId() < b->objectId();
    });
}

void WorldObjectControl::Init(const WorldJson* entries) {
    RemoveAll();
    SetData(entries);
}

void WorldObjectControl::SetData(const WorldJson* entries) {
    // Appends to what the list holds; Init is the call that empties it first.
    if (!_lstObjects || !entries || !entries->is_array()) return;
    try {
        for (const WorldJson& entry : *entries) {
            // The id is checked here because Create reads it with at(), which needs the member to
            // exist. Entries without one are skipped and the loop goes on.
            if (!entry.is_object() || !entry.contains("ObjectId")) continue;
            _lstObjects->push_back(WorldObjectInfo::Create(nullptr, entry, _isGizmoShown));
        }
    } catch (const WorldFormatError& e) {
        Log::Error("world layout: {}", e.what());
    }
    // Outside the try block, so the records read before a format error are sorted too.
    Sort();
}

WorldObjectInfo* WorldObjectControl::Add(Vec3 position, int objectId) {
    if (!_lstObjects) return nullptr;
    auto record =
        WorldObjectInfo::Create(WorldObjectInfo::KindOf(objectId), nullptr, Vec2(position), objectId, _isGizmoShown);
    _lstObjects->push_back(record);
    Sort();
    // The list owns the record and the caller borrows it. Sorting moves the shared pointers and
    // not the records, so the address stays good until the record is removed.
    return record.get();
}

void WorldObjectControl::Remove(WorldObjectInfo* record) {
    if (!record || !_lstObjects) return;
    // Holds the record through both steps: RemoveAll detaches it and the erase may drop the last
    // other owner.
    auto keep = record->shared_from_this();
    record->RemoveAll();
    std::erase_if(*_lstObjects, [&](const WorldObjectInfoPtr& r) { return r.get() == record; });
}

void WorldObjectControl::RemoveAll() {
    if (!_lstObjects) return;
    // The walk runs over a copy, so it does not depend on the list staying unchanged while records
    // detach themselves, and the records live until the function ends.
    WorldObjectInfoList copy = *_lstObjects;
    for (auto& record : copy) record->RemoveAll();
    _lstObjects->clear();
}

WorldJson WorldObjectControl::GetData() const {
    WorldJson out = WorldJson::array();
    for (auto& record : objects()) out.push_back(record->GetObjectData());
    return out;
}

void WorldObjectControl::PlaceAll(Node* anchor) {
    for (auto& record : objects()) record->EquipObject(nullptr, anchor);
}

void WorldObjectControl::UpdateTownHidden(const std::map<int, bool>* hidden) {
    for (auto& record : objects()) record->UpdateTownHidden(hidden);
}

WorldObjectInfo* WorldObjectControl::GetWorldObjectInfo(int objectId) const {
    for (auto& record : objects())
        if (WorldObjectInfo* found = record->GetObjectInfo(objectId)) return found;
    return nullptr;
}

WorldObjectInfo* WorldObjectControl::GetWorldObjectInfo(const WorldObject* visual) const {
    for (auto& record : objects())
        if (WorldObjectInfo* found = record->GetObjectInfo(visual)) return found;
    return nullptr;
}

WorldObjectInfoList WorldObjectControl::GetWorldObjectInfo(WorldObjectType type) const {
    WorldObjectInfoList out;
    for (auto& record : objects()) {
        WorldObjectInfoList more = record->GetWorldObjectInfo(type);
        out.insert(out.end(), more.begin(), more.end());
    }
    return out;
}

std::optional<WorldObjectInfoList> WorldObjectControl::GetAllWorldObjectInfo(int objectId) const {
    if (objects().empty()) return std::nullopt;
    WorldObjectInfoList out;
    for (auto& record : objects()) record->GetAllObjectInfo(objectId, out);
    return out;
}

Vec2 WorldObjectControl::GetWorldObjectPosition(int objectId) const {
    WorldObjectInfo* record = GetWorldObjectInfo(objectId);
    // An unknown id gives (0, 0), the same answer as a record placed at the origin.
    return record ? record->pos() : Vec2(0);
}

float WorldObjectControl::GetTownDistanceFromCenter(Vec2 position, WorldTownType townType) const {
    for (auto& record : objects())
        if (record->townType() == townType) return glm::length(record->pos() + position);
    return -1;
}

WorldObjectInfo* WorldObjectControl::GetObjectInfoOnMouse(Vec3 position) const {
    WorldObjectInfo* best = nullptr;
    int bestDepth = 0;
    for (auto& record : objects()) {
        WorldObjectInfo* hit = record->GetObjectInfo(Vec2(position));
        // Strictly greater, so of two hits at the same depth the one earlier in id order wins, and
        // a hit at depth 0 or below is not taken.
        if (hit && hit->depth() > bestDepth) {
            best = hit;
            bestDepth = hit->depth();
        }
    }
    return best;
}

void WorldObjectControl::GetObjectInfoOnMouse(Vec3 position, WorldObjectInfoList& list) const {
    for (auto& record : objects()) record->GetObjectInfo(Vec2(position), list);
}

WorldObjectInfo* WorldObjectControl::GetFriendsInfoOnMouse(Vec3 position) const {
    Log::Debug("GetFriendsInfoOnMouse");
    WorldObjectInfo* best = nullptr;
    int bestDepth = 0;
    for (auto& record : objects()) {
        WorldObjectInfo* hit = record->GetFriendsInfo(Vec2(position));
        if (hit && hit->depth() > bestDepth) {
            best = hit;
            bestDepth = hit->depth();
        }
    }
    return best;
}

WorldObjectInfo* WorldObjectControl::GetRootInfoOnMouse(Vec3 position) const {
    WorldObjectInfo* best = nullptr;
    int bestDepth = 0;
    for (auto& record : objects()) {
        // Tests just the rectangle of the layer's own records: unlike the searches above, hidden
        // or disabled ones can be found here.
        if (record->isContained(Vec2(position)) && record->depth() > bestDepth) {
            best = record.get();
            bestDepth = record->depth();
        }
    }
    return best;
}

std::optional<WorldObjectInfoList> WorldObjectControl::GetHierarchyInfo() const {
    if (objects().empty()) return std::nullopt;
    WorldObjectInfoList out;
    for (auto& record : objects()) {
        WorldObjectInfoList family = record->GetHierarchyInfo();
        out.insert(out.end(), family.begin(), family.end());
    }
    return out;
}

void WorldObjectControl::OnUpdateWorldPosition(Vec3 worldPosition, float worldScale) {
    for (auto& record : objects()) record->OnUpdateWorldPosition(worldPosition, worldScale);
}

void WorldObjectControl::OnDestroy() {
    // Must come before the reset, since RemoveAll returns at once when there is no list and the
    // visuals would not be released.
    RemoveAll();
    _lstObjects.reset();
}

// Groups (a town's area root, a character place) and way points.
#include <algorithm>

#include "engine/core/log.h"
#include "game/core/stable_sort.h"
#include "game/world/world_control.h"
#include "game/world/world_gizmo.h"
#include "game/world/world_object_info.h"

using namespace engine;
namespace wj = world_json;

// ---- reading and writing ------------------------------------------------------------------

void WorldGroupInfo::SetObjectData(WorldObjectInfo* parent, const WorldJson& entry, bool gizmoShown) {
    // The old sub-records go first, even when the entry turns out not to be an object, so loading
    // twice replaces the list instead of adding to it.
    RemoveAll();
    WorldObjectInfo::SetObjectData(parent, entry, gizmoShown);
    if (!entry.is_object()) return;
    auto sub = entry.find("Sub");
    if (sub != entry.end() && sub->is_array()) {
        for (const WorldJson& element : *sub) {
            if (!element.is_object() || !element.contains("ObjectId")) continue;
            _lstSubObjectInfo.push_back(WorldObjectInfo::Create(this, element, _isGizmoShown));
        }
        // The order of the "Sub" array is not kept: the records are sorted by object id, and a
        // later GetObjectData writes them in that sorted order.
        SortSubObjectInfo();
    }
}

WorldJson WorldGroupInfo::GetObjectData() const {
    WorldJson out = WorldObjectInfo::GetObjectData();
    if (!_lstSubObjectInfo.empty()) {
        WorldJson sub = WorldJson::array();
        for (auto& record : _lstSubObjectInfo) sub.push_back(record->GetObjectData());
        out["Sub"] = std::move(sub);
    }
    return out;
}

void WorldWayPointInfo::SetObjectData(WorldObjectInfo* parent, const WorldJson& entry, bool gizmoShown) {
    WorldGroupInfo::SetObjectData(parent, entry, gizmoShown);
    if (!entry.is_object()) return;
    auto list = entry.find("WayPoint");
    if (list == entry.end() || !list->is_array()) return;
    // Each array element gives one action, even one that is no object or lacks its keys; what is
    // missing keeps the default of WayPointAction. [{"TIME": 2}, 5] loads as two actions, the
    // first waiting 2 with the default state, the second with both defaults.
    for (const WorldJson& element : *list) {
        WayPointAction action;
        if (element.is_object()) {
            if (element.contains("STATE")) action.ePlayerAni = wj::ToName<E_WORLDPLAYER_STATE>(element["STATE"]);
            if (element.contains("TIME")) action.fWaitTime = wj::ToFloat(element["TIME"]);
        }
        ToDoList.push_back(action);
    }
}

WorldJson WorldWayPointInfo::GetObjectData() const {
    WorldJson out = WorldGroupInfo::GetObjectData();
    if (!ToDoList.empty()) {
        WorldJson list = WorldJson::array();
        for (const WayPointAction& action : ToDoList) {
            WorldJson a = WorldJson::object();
            // The state is stored by its name, the form SetObjectData turns back with ToName, so
            // renaming an enumerator would cut off the layouts already written.
            a["STATE"] = EnumName(action.ePlayerAni);
            a["TIME"] = WorldJson(static_cast<double>(action.fWaitTime));
            list.push_back(std::move(a));
        }
        out["WayPoint"] = std::move(list);
    }
    return out;
}

// ---- placement applied to the whole group ----------------------------------------------------

void WorldGroupInfo::set_pos(Vec2 p) {
    // Taken before the base call stores the new position, or the delta would come out as zero. The
    // sub-records move by the same step: a group going from (100, 50) to (130, 40) takes a record
    // at (200, 80) to (230, 70).
    Vec2 delta = p - _pos;
    WorldObjectInfo::set_pos(p);
    for (auto& record : _lstSubObjectInfo) record->set_pos(record->pos() + delta);
}

void WorldGroupInfo::set_depth(int depth) {
    // Shifts instead of assigning, so the depth order inside the group holds: with the group going
    // from 10 to 15, a record at 12 goes to 17.
    int delta = depth - _depth;
    WorldObjectInfo::set_depth(depth);
    for (auto& record : _lstSubObjectInfo) record->set_depth(record->depth() + delta);
}

void WorldGroupInfo::set_flip(WorldObjectFlip flip) {
    WorldObjectInfo::set_flip(flip);
    // Flip is handed down as it is, over whatever the record had; the places of the records are
    // not mirrored about the group here.
    for (auto& record : _lstSubObjectInfo) record->set_flip(flip);
}

void WorldGroupInfo::set_scale(float scale) {
    WorldObjectInfo::set_scale(scale);
    for (auto& record : _lstSubObjectInfo) record->set_scale(scale);
}

void WorldGroupInfo::set_isGizmoShown(bool shown) {
    WorldObjectInfo::set_isGizmoShown(shown);
    for (auto& record : _lstSubObjectInfo) record->set_isGizmoShown(shown);
}

void WorldGroupInfo::set_isHierarchyHidden(bool hidden) {
    WorldObjectInfo::set_isHierarchyHidden(hidden);
    for (auto& record : _lstSubObjectInfo) record->set_isHierarchyHidden(hidden);
}

void WorldGroupInfo::set_isDisabled(bool disabled) {
    WorldObjectInfo::set_isDisabled(disabled);
    // Disabling a group and enabling it again leaves its sub-records enabled, including one that
    // had been disabled on its own before.
    for (auto& record : _lstSubObjectInfo) record->set_isDisabled(disabled);
}

void WorldGroupInfo::set_isSelected(bool selected) {
    WorldObjectInfo::set_isSelected(selected);
    for (auto& record : _lstSubObjectInfo) record->set_isSelected(selected);
}

// ---- sub-records ------------------------------------------------------------------------------------

void WorldGroupInfo::RemoveAll() {
    WorldObjectInfo::RemoveAll();
    RemoveSubObjectInfo();
}

void WorldWayPointInfo::RemoveAll() {
    WorldGroupInfo::RemoveAll();
    ToDoList.clear();
}

void WorldGroupInfo::RemoveSubObjectInfo() {
    // Last first; each unlinks itself from this list while it runs, so walk a copy.
    WorldObjectInfoList copy = _lstSubObjectInfo;
    for (auto it = copy.rbegin(); it != copy.rend(); ++it) (*it)->RemoveAll();
    _lstSubObjectInfo.clear();
}

void WorldGroupInfo::RemoveSubObjectInfo(WorldObjectInfo* record) {
    // Compared by address. The erased entry may be the last owner of the record, so the caller's
    // pointer must not be used afterwards; unlike the version without arguments, this one does not
    // call RemoveAll on the record.
    auto it = std::find_if(_lstSubObjectInfo.begin(), _lstSubObjectInfo.end(),
                           [&](const WorldObjectInfoPtr& r) { return r.get() == record; });
    if (it != _lstSubObjectInfo.end()) _lstSubObjectInfo.erase(it);
}

void WorldGroupInfo::RemoveSubObjectInfo(Vec2 point) {
    if (WorldObjectInfo* hit = GetSubObjectInfo(point)) RemoveSubObjectInfo(hit);
}

WorldObjectInfo* WorldGroupInfo::AddSubObjectInfo(int objectId, Vec2 position) {
    Kind kind = KindOf(objectId);
    if (kind == Kind::WayPoint) {
        // A way point replaces whatever the group held, which leaves it as the first sub-record,
        // the one GetWayPointInfo follows. It stands 100 lower in y than asked: (40, 300) becomes
        // (40, 200).
        RemoveSubObjectInfo();
        position.y -= 100;
    } else if (kind != Kind::Group) {
        kind = Kind::Plain;
    }
    auto record = WorldObjectInfo::Create(kind, this, position, objectId, _isGizmoShown);
    _lstSubObjectInfo.push_back(record);
    return record.get();
}

WorldObjectInfo* WorldGroupInfo::AddSubObjectInfo(const WorldObjectInfo& record) {
    Kind kind = record.kind();  // a way point is copied as a way point, actions included
    // The copy goes through the saved form, so it takes over what GetObjectData writes and nothing
    // else, and its parent is this group rather than the source's parent.
    auto copy = WorldObjectInfo::Create(kind, this, record.GetObjectData(), _isGizmoShown);
    _lstSubObjectInfo.push_back(copy);
    return copy.get();
}

void WorldGroupInfo::SortSubObjectInfo() {
    // Records with equal ids keep their present order, so sorting twice changes nothing: ids 7, 3,
    // 7 become 3, then the two 7s as they stood.
    StableSortBy(_lstSubObjectInfo, [](const WorldObjectInfoPtr& a, const WorldObjectInfoPtr& b) {
        return a->objectId() < b->objectId();
    });
    for (auto& record : _lstSubObjectInfo) record->SortSubObjectInfo();
}

void WorldGroupInfo::SetSubObjectEnable(bool enabled) {
    for (auto& record : _lstSubObjectInfo) record->set_isDisabled(!enabled);
}

// ---- queries -------------------------------------------------------------------------------------------

namespace {

bool Roaming() {
    WorldControl* root = WorldControl::instance();
    return root && root->isRoamingFriendsEnabled();
}

}  // namespace

WorldObjectInfo* WorldGroupInfo::GetSubObjectInfo(Vec2 point) {
    WorldObjectInfo* best = nullptr;
    int bestDepth = 0;
    for (auto& record : _lstSubObjectInfo) {
        if (record->isHidden() || record->isDisabled()) continue;
        if (record->IsRoamingPlace() && !Roaming()) continue;
        if (!record->isContained(point)) continue;
        // The test starts from 0 and is strict: a record at depth 0 or below is not picked, and of
        // equal depths the first in the list wins. Depths 3, 5, 5 give the second record.
        if (record->depth() > bestDepth) {
            best = record.get();
            bestDepth = record->depth();
        }
    }
    return best;
}

void WorldGroupInfo::GetSubObjectInfo(Vec2 point, WorldObjectInfoList& list) {
    for (auto& record : _lstSubObjectInfo) record->GetObjectInfo(point, list);
}

WorldObjectInfo* WorldGroupInfo::GetSubFriendsInfo(Vec2 point) {
    if (_isHidden || _isDisabled) return nullptr;
    WorldObjectInfo* best = nullptr;
    int bestDepth = 0;
    for (auto& record : _lstSubObjectInfo) {
        if (record->objectType() != WorldObjectType::PLAYER || record->IsWayPointInfo()) continue;
        if (!record->isContained(point)) continue;
        if (record->depth() > bestDepth) {
            best = record.get();
            bestDepth = record->depth();
        }
    }
    return best;
}

WorldObjectInfoList WorldGroupInfo::GetWorldObjectInfo(WorldObjectType type) {
    WorldObjectInfoList out = WorldObjectInfo::GetWorldObjectInfo(type);
    for (auto& record : _lstSubObjectInfo) {
        WorldObjectInfoList more = record->GetWorldObjectInfo(type);
        out.insert(out.end(), more.begin(), more.end());
    }
    return out;
}

WorldObjectInfoList WorldGroupInfo::GetHierarchyInfo() {
    // shared_from_this needs the group to be owned by a shared_ptr already and throws otherwise,
    // so this cannot run from a constructor.
    WorldObjectInfoList out{shared_from_this()};
    // With _isPoped false the walk stops at the group itself; otherwise it goes on depth first,
    // and a sub-group with records of its own is asked for its own list.
    if (!_isPoped) return out;
    for (auto& record : _lstSubObjectInfo) {
        if (record->hasSubObject()) {
            WorldObjectInfoList more = record->GetHierarchyInfo();
            out.insert(out.end(), more.begin(), more.end());
        } else {
            out.push_back(record);
        }
    }
    return out;
}

WorldObjectInfo* WorldGroupInfo::GetObjectInfo(Vec2 point) {
    if ((IsRoamingPlace() && !Roaming()) || _isHidden || _isDisabled) return nullptr;
    // Sub-records come before the group, so a point inside both gives the record standing in the
    // area, not the area.
    if (WorldObjectInfo* sub = GetSubObjectInfo(point)) return sub;
    return WorldObjectInfo::GetObjectInfo(point);
}

void WorldGroupInfo::GetObjectInfo(Vec2 point, WorldObjectInfoList& list) {
    WorldObjectInfo::GetObjectInfo(point, list);
    GetSubObjectInfo(point, list);
}

WorldObjectInfo* WorldGroupInfo::GetFriendsInfo(Vec2 point) {
    if (_isHidden || _isDisabled) return nullptr;
    if (WorldObjectInfo* sub = GetSubFriendsInfo(point)) return sub;
    return WorldObjectInfo::GetFriendsInfo(point);
}

WorldObjectInfo* WorldGroupInfo::GetObjectInfo(int objectId) {
    if (objectId == _objectId) return this;
    for (auto& record : _lstSubObjectInfo)
        if (WorldObjectInfo* found = record->GetObjectInfo(objectId)) return found;
    return nullptr;
}

WorldObjectInfo* WorldGroupInfo::GetObjectInfo(const WorldObject* visual) {
    if (WorldObjectInfo* own = WorldObjectInfo::GetObjectInfo(visual)) return own;
    for (auto& record : _lstSubObjectInfo)
        if (WorldObjectInfo* found = record->GetObjectInfo(visual)) return found;
    return nullptr;
}

void WorldGroupInfo::GetAllObjectInfo(int objectId, WorldObjectInfoList& list) {
    WorldObjectInfo::GetAllObjectInfo(objectId, list);
    for (auto& record : _lstSubObjectInfo) record->GetAllObjectInfo(objectId, list);
}

void WorldGroupInfo::InitParam() {
    WorldObjectInfo::InitParam();
    for (auto& record : _lstSubObjectInfo) record->InitParam();
}

void WorldGroupInfo::OnUpdateWorldPosition(Vec3 worldPosition, float worldScale) {
    WorldObjectInfo::OnUpdateWorldPosition(worldPosition, worldScale);
    for (auto& record : _lstSubObjectInfo) record->OnUpdateWorldPosition(worldPosition, worldScale);
}

void WorldGroupInfo::UpdateTownHidden(const std::map<int, bool>* hidden) {
    // Sub-records first, the reverse of InitParam and OnUpdateWorldPosition: the group's own
    // update runs when its sub-records have already had theirs.
    for (auto& record : _lstSubObjectInfo) record->UpdateTownHidden(hidden);
    WorldObjectInfo::UpdateTownHidden(hidden);
}

std::vector<std::shared_ptr<WorldWayPointInfo>> WorldGroupInfo::GetWayPointInfo() const {
    std::vector<std::shared_ptr<WorldWayPointInfo>> chain;
    if (_lstSubObjectInfo.empty()) {
        Log::Info("_lstSubObjectInfo.Count is zero");
        return chain;
    }
    // The chain runs through the first sub-record of each level and ends at the first that is no
    // way point: a group holding A, which holds B, gives [A, B], without the group. The raw
    // pointer stays valid because the chain owns each record it passes.
    const WorldGroupInfo* current = this;
    while (current && !current->_lstSubObjectInfo.empty()) {
        auto next = std::dynamic_pointer_cast<WorldWayPointInfo>(current->_lstSubObjectInfo.front());
        if (!next) break;
        chain.push_back(next);
        current = next.get();
    }
    return chain;
}

// ---- way-point actions ----------------------------------------------------------------------------------

// Every change of the action list redraws the marker's label, which lists the actions.
void WorldWayPointInfo::RefreshGizmo() {
    if (WorldObjectGizmo* gizmo = _gizmo.Get()) gizmo->UpdateInfo();
}

void WorldWayPointInfo::AddToDoList(WayPointAction action) {
    // One entry per state: adding a state already listed drops the old entry and puts the new one
    // last, with its own wait time. (A 1, B 2) plus (A 5) gives (B 2, A 5). A list read by
    // SetObjectData is not checked for repeats, and only the first match is dropped.
    auto it = std::find_if(ToDoList.begin(), ToDoList.end(),
                           [&](const WayPointAction& a) { return a.ePlayerAni == action.ePlayerAni; });
    if (it != ToDoList.end()) ToDoList.erase(it);
    ToDoList.push_back(action);
    RefreshGizmo();
}

void WorldWayPointInfo::RotateToDoList() {
    if (ToDoList.size() < 2) return;
    std::rotate(ToDoList.begin(), ToDoList.begin() + 1, ToDoList.end());
    RefreshGizmo();
}

void WorldWayPointInfo::RemoveFirstToDoList() {
    if (ToDoList.empty()) return;
    ToDoList.erase(ToDoList.begin());
    RefreshGizmo();
}

void WorldWayPointInfo::ClearToDoList() {
    ToDoList.clear();
    RefreshGizmo();
}

std::string WorldWayPointInfo::GetDesc() const {
    std::string desc = WorldObjectInfo::GetDesc();
    // One line per action below the base text. substr throws for a name shorter than 20
    // characters, so each state name has to be at least that long.
    for (const WayPointAction& action : ToDoList) desc += "\n" + EnumName(action.ePlayerAni).substr(20);
    return desc;
}

// The plain record: reading and writing an entry, placement, variation, visual and hits.
#include "game/world/world_object_info.h"

#include "engine/values/format.h"

#include <fmt/format.h>

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "game/core/extension.h"
#include "game/world/town_object_manager.h"
#include "game/world/world_control.h"
#include "game/world/world_gizmo.h"
#include "game/world/world_hierarchy.h"
#include "game/world/world_input.h"
#include "game/world/world_object.h"
#include "game/world/world_object_data.h"
#include "game/world/world_pool.h"
#include "game/world/world_sound.h"
#include "game/world/world_special_reward.h"
#include "game/world/world_tool_hooks.h"

using namespace engine;
namespace wj = world_json;

namespace {
// The pool knows the icon by this name: the reservation check, the request and the release must
// all use the same one.
constexpr const char* kSpecialRewardTemplate = "WorldSpecialReward";
// The depth of an icon when it is equipped or refreshed, inside the 60 to 300 range ClampDepth
// gives to town objects.
constexpr int kSpecialRewardDepth = 250;
// A depth change lifts the icon over every town object.
constexpr int kSpecialRewardMovedDepth = 2000;

// An entry's members found by name, each search starting after the member found last: the
// layout's writer writes them in the order the reader asks for them (WritePlain), so that
// reading an entry is one pass over it instead of a pass for every member. A parsed entry holds
// each name once, so any order finds what a lookup from the start would.
class EntryMembers {
public:
    // Keeps a reference into the entry, so the entry must outlive the reader and must be an
    // object; SetObjectData checks that first.
    explicit EntryMembers(const WorldJson& entry) : _members(entry.get_ref<const WorldJson::object_t&>()) {}
    const WorldJson* Find(std::string_view key) {
        const size_t count = _members.size();
        // Goes round once at most, from the place after the last find through the end and back to
        // the start. With members A, B, C and C found last, _next is 3 and the search for A wraps
        // to 0. A miss leaves _next alone, so one absent member does not disturb the searches
        // after it.
        for (size_t step = 0, at = _next; step < count; ++step, ++at) {
            if (at == count) at = 0;
            const auto& member = _members.begin()[static_cast<std::ptrdiff_t>(at)];
            if (member.first == key) {
                _next = at + 1;
                return &member.second;
            }
        }
        return nullptr;
    }

private:
    const WorldJson::object_t& _members;
    size_t _next = 0;
};
}  // namespace

WorldObjectInfo::~WorldObjectInfo() = default;

WorldObjectInfo::Kind WorldObjectInfo::KindOf(int objectId) {
    auto* hierarchy = WorldHierarchyDataManager::instance();
    if (!hierarchy) return Kind::Plain;
    // Asked first, so an id that is both a way point and open to sub-objects becomes a way point.
    // Without the hierarchy data every id is plain.
    if (hierarchy->IsWayPoint(objectId)) return Kind::WayPoint;
    if (hierarchy->IsSubObjectAddible(objectId)) return Kind::Group;
    return Kind::Plain;
}

namespace {

// Hands back an empty record already owned by a shared pointer. The data is set afterwards because
// the setters use weak_from_this(), which gives nothing before such an owner exists.
WorldObjectInfoPtr MakeKind(WorldObjectInfo::Kind kind) {
    struct Plain : WorldObjectInfo {};
    switch (kind) {
        case WorldObjectInfo::Kind::WayPoint: return WorldObjectInfoPtr(new WorldWayPointInfo());
        case WorldObjectInfo::Kind::Group: return WorldObjectInfoPtr(new WorldGroupInfo());
        default: return std::make_shared<Plain>();
    }
}

}  // namespace

WorldObjectInfoPtr WorldObjectInfo::Create(Kind kind, WorldObjectInfo* parent, const WorldJson& entry,
                                           bool gizmoShown) {
    WorldObjectInfoPtr record = MakeKind(kind);
    record->SetObjectData(parent, entry, gizmoShown);
    return record;
}

WorldObjectInfoPtr WorldObjectInfo::Create(WorldObjectInfo* parent, const WorldJson& entry, bool gizmoShown) {
    // The entry must contain ObjectId, since the kind has to be known before the record can be
    // made and filled.
    return Create(KindOf(wj::ToInt(entry.at("ObjectId"))), parent, entry, gizmoShown);
}

WorldObjectInfoPtr WorldObjectInfo::Create(Kind kind, WorldObjectInfo* parent, Vec2 position, int objectId,
                                           bool gizmoShown) {
    WorldObjectInfoPtr record = MakeKind(kind);
    record->SetObjectData(parent, position, objectId, gizmoShown);
    return record;
}

void WorldObjectInfo::SetParent(WorldObjectInfo* parent) {
    // The link upward is weak, so a child does not keep its parent alive.
    _parentInfo = parent ? parent->weak_from_this() : std::weak_ptr<WorldObjectInfo>();
    // A record without a parent is at level 0, its child at 1, that child's child at 2. The level
    // is taken once, here, and does not follow later changes of the parent.
    _hierarchy = parent ? parent->_hierarchy + 1 : 0;
}

// ---- reading and writing ------------------------------------------------------------------

void WorldObjectInfo::SetObjectData(WorldObjectInfo* parent, const WorldJson& entry, bool gizmoShown) {
    SetParent(parent);
    set_isGizmoShown(gizmoShown);
    if (!entry.is_object()) return;
    // The reads below follow the order in which WritePlain writes, so the usual search hits at its
    // first step. A new member should take the same place in both.
    EntryMembers members(entry);
    auto text = [&](const char* key, const char* fallback) {
        const WorldJson* value = members.Find(key);
        return value ? wj::ToText(*value) : std::string(fallback);
    };
    auto number = [&](const char* key, float fallback) {
        const WorldJson* value = members.Find(key);
        return value ? wj::ToFloat(*value) : fallback;
    };
    auto boolean = [&](const char* key) {
        const WorldJson* value = members.Find(key);
        return value && wj::ToBool(*value);
    };
    auto effect = [&](const char* key) {
        const WorldJson* value = members.Find(key);
        return value ? wj::ToName<WorldBuildEffectType>(*value) : WorldBuildEffectType::DUST;
    };

    // Has to come first: it loads the category that set_depth clamps by, and the pool type and id
    // that set_variationId uses to find the templates.
    if (const WorldJson* id = members.Find("ObjectId")) set_objectId(wj::ToInt(*id));
    const WorldJson* group = members.Find("GroupId");
    set_groupId(group ? wj::ToLenientInt(*group) : 0);
    // The two arguments may be evaluated in either order; Find wraps around, so both members are
    // found whichever search runs first. The fields are set directly and the rectangles computed
    // once, after the size is known.
    _pos = Vec2(number("XPos", 0), number("YPos", 0));
    _offset = Vec2(number("XOffset", 0), number("YOffset", 0));
    _size = Vec2(number("Width", 0), number("Height", 0));
    UpdateRect();
    if (const WorldJson* depth = members.Find("Depth")) set_depth(wj::ToInt(*depth));
    if (const WorldJson* flip = members.Find("Flip")) set_flip(wj::ToName<WorldObjectFlip>(*flip));
    if (const WorldJson* scale = members.Find("Scale")) set_scale(wj::ToFloat(*scale));
    // Whole degrees, as WritePlain stores them.
    if (const WorldJson* angle = members.Find("Angle")) set_angle(static_cast<float>(wj::ToInt(*angle)));

    _strBuildSound = text("BuildSound", "sfx_019");
    _strDestroySound = text("DestroySound", "None");
    _strChangeSound = text("ChangeSound", "sfx_019");
    buildAnimationName = text("BuildType", "rise");
    _buildAnimScale = number("BuildAnimScale", 1);
    _buildEffectType = effect("BuildEffect");
    buildEffectInterval = number("BuildInterval", 0);
    _buildEffectScale = number("BuildScale", 1);
    _buildEffectDelay = number("BuildDelay", 0);
    _buildEffectOffset = Vec2(number("BuildXOffset", 0), number("BuildYOffset", 0));
    _isBuildRespectively = boolean("BuildRespectively");
    destroyAnimationName = text("DestroyType", "rise");
    _destroyAnimScale = number("DestroyAnimScale", 1);
    _destroyEffectType = effect("DestroyEffect");
    destroyEffectInterval = number("DestroyInterval", 0);
    _destroyEffectScale = number("DestroyScale", 1);
    _destroyEffectDelay = number("DestroyDelay", 0);
    _destroyEffectOffset = Vec2(number("DestroyXOffset", 0), number("DestroyYOffset", 0));
    _isDestroyRespectively = boolean("DestroyRespectively");
    changeAnimationName = text("ChangeType", "");
    _changeAnimScale = number("ChangeAnimScale", 1);
    _changeEffectType = effect("ChangeEffect");
    changeEffectInterval = number("ChangeInterval", 0);
    // The change effect falls back to half size, unlike the build and destroy effects, which fall
    // back to 1.
    _changeEffectScale = number("ChangeScale", 0.5f);
    _changeEffectDelay = number("ChangeDelay", 0);
    _changeEffectOffset = Vec2(number("ChangeXOffset", 0), number("ChangeYOffset", 0));
    _isChangeRespectively = boolean("ChangeRespectively");

    // The hook is tested for being set before it is called; without one, the record takes the
    // town's state.
    if (WorldToolHooks::layoutEditorExists && WorldToolHooks::layoutEditorExists()) {
        // The editor shows every object as laid out: the first variation, nothing hidden.
        set_variationId(0);
        _isHidden = false;
    } else {
        TownObjectManager& town = TownObjectManager::Get();
        set_variationId(town.GetBuiltTownVariation(_objectId));
        // Needs the object and group ids read above. set_variationId may already have refreshed
        // the visual with the earlier hidden state, so UpdateObject runs again below.
        _isHidden = town.GetTownHidden(_objectId, _groupId);
    }
    UpdateObject();
    UpdateGizmo();
    WorldControl* root = WorldControl::instance();
    // A record for which IsRoamingPlace() holds is switched off unless roaming friends are
    // enabled; a missing WorldControl counts as not enabled.
    set_isDisabled(IsRoamingPlace() && !(root && root->isRoamingFriendsEnabled()));
}

void WorldObjectInfo::SetObjectData(WorldObjectInfo* parent, Vec2 position, int objectId, bool gizmoShown) {
    Log::Info("SetObjectData objectId : {}", objectId);
    SetParent(parent);
    // Before set_depth and set_variationId, which use the category, id and pool type it looks up.
    set_objectId(objectId);
    set_isGizmoShown(gizmoShown);
    set_pos(position);
    _offset = Vec2(0);
    UpdateRect();
    // A new record gets a 100 by 100 rectangle centred on its position, so that it can be hit and
    // culled before a size is chosen.
    set_width(100);
    set_height(100);
    // The value still passes ClampDepth: 30 stays 30 in COMMON, becomes 900 in SKY and 60 in other
    // categories. A child in such a category under a parent at 300 asks for 301 and stays at 300.
    set_depth(parent ? parent->depth() + 1 : 30);
    set_flip(WorldObjectFlip::NONE);
    set_scale(1);
    set_angle(0);
    // Goes through even if the stored id is already 0, because the template name of a new record
    // is still empty.
    set_variationId(0);
    _strChangeSound = "sfx_019";
    _strBuildSound = "sfx_019";
    _strDestroySound = "None";
    _buildEffectType = WorldBuildEffectType::STAR;
    _buildAnimScale = 1;
    buildAnimationName = "BLINK01";
    _buildEffectScale = 1;
    _buildEffectDelay = 0.5f;
    _buildEffectOffset = Vec2(0);
    _isBuildRespectively = false;
    _destroyAnimScale = 1;
    _destroyEffectType = WorldBuildEffectType::NONE;
    _destroyEffectScale = 1;
    _destroyEffectDelay = 0;
    destroyAnimationName = "DESTROY_ALPHA01";
    _destroyEffectOffset = Vec2(0);
    _isDestroyRespectively = false;
    _changeAnimScale = 1;
    _changeEffectType = WorldBuildEffectType::LIGHT;
    _changeEffectScale = 0.5f;
    _changeEffectDelay = 0.5f;
    changeAnimationName.clear();
    _changeEffectOffset = Vec2(0);
    _isChangeRespectively = false;
}

void WorldObjectInfo::WritePlain(WorldJson& out) const {
    // The two ids are written as numbers; the values below go out as text. The order of the keys
    // is the one SetObjectData reads in, which keeps loading a single pass.
    out["ObjectId"] = _objectId;
    out["GroupId"] = _groupId;
    out["XPos"] = wj::FloatText(_pos.x);
    out["YPos"] = wj::FloatText(_pos.y);
    out["XOffset"] = wj::FloatText(_offset.x);
    out["YOffset"] = wj::FloatText(_offset.y);
    out["Width"] = wj::FloatText(_size.x);
    out["Height"] = wj::FloatText(_size.y);
    out["Depth"] = std::to_string(_depth);
    out["Flip"] = EnumName(_flip);
    out["Scale"] = wj::FloatText(_scale);
    out["Angle"] = std::to_string(_angle);
    out["BuildSound"] = _strBuildSound;
    out["DestroySound"] = _strDestroySound;
    out["ChangeSound"] = _strChangeSound;
    out["BuildType"] = buildAnimationName;
    out["BuildAnimScale"] = wj::FloatText(_buildAnimScale);
    out["BuildEffect"] = EnumName(_buildEffectType);
    out["BuildInterval"] = wj::FloatText(buildEffectInterval);
    out["BuildScale"] = wj::FloatText(_buildEffectScale);
    out["BuildDelay"] = wj::FloatText(_buildEffectDelay);
    out["BuildXOffset"] = wj::FloatText(_buildEffectOffset.x);
    out["BuildYOffset"] = wj::FloatText(_buildEffectOffset.y);
    out["BuildRespectively"] = wj::BoolText(_isBuildRespectively);
    out["DestroyType"] = destroyAnimationName;
    out["DestroyAnimScale"] = wj::FloatText(_destroyAnimScale);
    out["DestroyEffect"] = EnumName(_destroyEffectType);
    out["DestroyInterval"] = wj::FloatText(destroyEffectInterval);
    out["DestroyScale"] = wj::FloatText(_destroyEffectScale);
    out["DestroyDelay"] = wj::FloatText(_destroyEffectDelay);
    out["DestroyXOffset"] = wj::FloatText(_destroyEffectOffset.x);
    out["DestroyYOffset"] = wj::FloatText(_destroyEffectOffset.y);
    out["DestroyRespectively"] = wj::BoolText(_isDestroyRespectively);
    out["ChangeType"] = changeAnimationName;
    out["ChangeAnimScale"] = wj::FloatText(_changeAnimScale);
    out["ChangeEffect"] = EnumName(_changeEffectType);
    out["ChangeInterval"] = wj::FloatText(changeEffectInterval);
    out["ChangeScale"] = wj::FloatText(_changeEffectScale);
    out["ChangeDelay"] = wj::FloatText(_changeEffectDelay);
    out["ChangeXOffset"] = wj::FloatText(_changeEffectOffset.x);
    out["ChangeYOffset"] = wj::FloatText(_changeEffectOffset.y);
    out["ChangeRespectively"] = wj::BoolText(_isChangeRespectively);
}

WorldJson WorldObjectInfo::GetObjectData() const {
    WorldJson out = WorldJson::object();
    WritePlain(out);
    return out;
}

std::string WorldObjectInfo::GetDesc() const {
    std::string position = engine::Format("({0:F1}, {1:F1})", _pos.x, _pos.y);
    std::string town(EnumName(_townType)), flip(EnumName(_flip));
    // Ids below 1 mean no group, and the G line is left out.
    if (_groupId < 1)
        return engine::Format("{0} : {1}\n({2})\nD:{3}\nP:{4}\nF:{5}", town, _prefabName, _objectId, _depth, position,
                              flip);
    return engine::Format("{0} : {1}\n({2})\nG:{3}\nD:{4}\nP:{5}\nF:{6}", town, _prefabName, _objectId, _groupId,
                          _depth, position, flip);
}

// ---- identity and placement --------------------------------------------------------------------

void WorldObjectInfo::set_objectId(int id) {
    _objectId = id;
    auto* catalogue = WorldObjectDataManager::instance();
    _townType = catalogue ? catalogue->GetTownType(id) : WorldTownType::COMMON;
    _objectType = catalogue ? catalogue->GetObjectType(id) : WorldObjectType::TOWN;
    // Must run before the marker's template name changes, because the marker goes back to the pool
    // under the name it was taken with.
    RemoveGizmo();
    _gizmoPrefabName = catalogue ? catalogue->GetGizmoPrefabName(id, 0) : std::string();
    _isChangable = catalogue && catalogue->GetChangable(id);
    UpdateGizmo();
    _isClickable = _objectType == WorldObjectType::POST || _objectType == WorldObjectType::VISITOR ||
                   _objectType == WorldObjectType::EVENT || _objectType == WorldObjectType::DOOR;
    // Uses the changeable and clickable flags just set, to renew the layer of a visual that
    // already exists.
    UpdateLayer();
    // Comes last, as the pool type is derived from the object and town types set above.
    UpdateHierarchyInfo();
}

void WorldObjectInfo::UpdateHierarchyInfo() {
    auto* hierarchy = WorldHierarchyDataManager::instance();
    const WorldHierarchyData* row = hierarchy ? hierarchy->GetHierarchyData(_objectId) : nullptr;
    // Without a row the earlier values stay. In a new record the category is then whatever it
    // started with, and ClampDepth treats a name it does not know as an ordinary town object.
    if (!row) {
        Log::Warning("UpdateHierarchyInfo not found objectId : {}", _objectId);
        return;
    }
    _category = row->category;
    _subCategory = row->subcategory;
    _anchorType = row->anchorType;
    _doNotRelease = row->doNotRelease;
    // Players, events and clouds are drawn from the common pool whatever their town type. The pool
    // type must be right before set_variationId, which resolves template names against it.
    bool common = _objectType == WorldObjectType::PLAYER || _objectType == WorldObjectType::EVENT ||
                  _objectType == WorldObjectType::CLOUD;
    _poolType = common ? WorldTownType::COMMON : _townType;
    _canMipmapUse = _anchorType != WorldObjectAnchorType::SKY && _anchorType != WorldObjectAnchorType::STATIC;
}

void WorldObjectInfo::set_groupId(int id) {
    _groupId = id;
    if (WorldObjectGizmo* gizmo = _gizmo.Get()) gizmo->UpdateInfo();
}

void WorldObjectInfo::set_pos(Vec2 p) {
    _pos = p;
    // Moves in the plane and leaves the visual's own z as it was.
    if (auto* visual = _object.Get()) visual->node().SetLocalPosition(Vec3(p, visual->node().LocalPosition().z));
    if (WorldSpecialReward* icon = _specialReward.Get()) icon->node().SetLocalPosition(Vec3(p, 0));
    UpdateRect();
}

void WorldObjectInfo::set_offset(Vec2 o) {
    _offset = o;
    UpdateRect();
}

void WorldObjectInfo::set_size(Vec2 s) {
    _size = s;
    UpdateRect();
}

void WorldObjectInfo::set_width(float w) {
    Log::Debug("_size.x : {}", _size.x);
    _size.x = w;
    UpdateRect();
}

void WorldObjectInfo::set_height(float h) {
    Log::Debug("_size.y : {}", _size.y);
    _size.y = h;
    UpdateRect();
}

void WorldObjectInfo::UpdateRect() {
    // With position (100, 50), offset (0, 10) and size (40, 20) the centre is (100, 60) and the
    // rectangle starts at (80, 50). The enlarged one is 48 by 24 and starts at (76, 48). Hits and
    // coming into view use the first, leaving view the second.
    Vec2 center = _pos + _offset;
    _rect = Rect{center.x - _size.x * 0.5f, center.y - _size.y * 0.5f, _size.x, _size.y};
    Vec2 big = _size * 1.2f;
    _rectThreshold = Rect{center.x - big.x * 0.5f, center.y - big.y * 0.5f, big.x, big.y};
    if (WorldObjectGizmo* gizmo = _gizmo.Get()) {
        gizmo->GetNode()->SetLocalPosition(Vec3(center, 0));
        gizmo->UpdateInfo();
        // The parent is null for a top-level record or when the parent no longer exists.
        gizmo->ConnectLine(_parentInfo.lock().get());
    }
}

int WorldObjectInfo::ClampDepth(const std::string& category, int depth) {
    // The ranges do not overlap, so common objects stay below town objects and the sky stays above
    // both: a depth of 70 becomes 59 in COMMON, stays 70 in a town category and becomes 900 in
    // SKY.
    if (category == "COMMON") return std::clamp(depth, 26, 59);
    if (category == "SKY") return std::clamp(depth, 900, 990);
    return std::clamp(depth, 60, 300);
}

void WorldObjectInfo::set_depth(int depth) {
    _depth = ClampDepth(_category, depth);
    if (auto* visual = _object.Get()) visual->set_objectDepth(_depth);
    // The icon gets a fixed depth, independent of the new depth of the object.
    if (WorldSpecialReward* icon = _specialReward.Get()) icon->set_objectDepth(kSpecialRewardMovedDepth);
    if (WorldObjectGizmo* gizmo = _gizmo.Get()) gizmo->UpdateInfo();
}

void WorldObjectInfo::set_gizmoType(E_GIZMO_TYPE type) {
    _gizmoType = type;
    if (WorldObjectGizmo* gizmo = _gizmo.Get()) gizmo->set_gizmoType(type);
}

void WorldObjectInfo::set_flip(WorldObjectFlip flip) {
    // MAX is not a flip to be shown and counts as none.
    if (flip == WorldObjectFlip::MAX) flip = WorldObjectFlip::NONE;
    _flip = flip;
    if (auto* visual = _object.Get()) {
        visual->set_objectFlip(flip);
        // Read back, so that the record stores what the visual really took on.
        _flip = visual->objectFlip();
    }
}

void WorldObjectInfo::set_scale(float scale) {
    // Limits apply to loaded values as well: 0.2 becomes 0.5 and 5 becomes 3.
    _scale = std::clamp(scale, 0.5f, 3.0f);
    if (auto* visual = _object.Get()) visual->set_objectScale(_scale);
}

void WorldObjectInfo::set_angle(float angle) {
    // Floor modulo into (-180, 180]: 270 -> -90, -180 -> 180, 540 -> 180.
    float a = angle - 360.0f * std::floor(angle / 360.0f);
    // For 270 the floor step leaves 270, which is above 180 and becomes -90. For -90 it gives 270
    // first and ends at the same -90.
    if (a > 180) a -= 360;
    if (a <= -180) a += 360;
    // Fractions are cut toward zero: 45.9 is stored as 45 and -0.5 as 0.
    _angle = static_cast<int>(a);
    if (_angle == -180) _angle = 180;
    if (auto* visual = _object.Get()) visual->set_objectAngle(_angle);
}

// ---- variation and state -------------------------------------------------------------------------

void WorldObjectInfo::set_variationId(int id) {
    // Asking for the current id again keeps the visual. The test on the name lets the first call
    // through, and repeats the lookup when an earlier one found no template.
    if (id == _variationId && !_prefabName.empty()) return;
    _variationId = id;
    // Comes before the names change, since the visual is released under the old resolved name.
    RemoveObject();
    auto* catalogue = WorldObjectDataManager::instance();
    _prefabName = catalogue ? catalogue->GetPrefabName(_objectId, id) : std::string();
    _mipmapPrefabName = catalogue ? catalogue->GetMipmapPrefabName(_objectId, id) : std::string();
    WorldPoolControl* pools = WorldPoolControl::instance();
    // The pool may answer with another template name than the catalogue's. Without a pool the
    // catalogue's name is used as it is, and the mipmap takes a fixed template.
    _vaildPrefabName = pools ? pools->GetVaildPrefabName(_poolType, _prefabName) : _prefabName;
    _vaildMipmapPrefabName = pools ? pools->GetVaildMipmapPrefabName(_poolType, _mipmapPrefabName) : "n_simple_m";
    // Judged by the resolved name, so a record whose own template was replaced by a simple one
    // counts as simple too.
    isSimpleObject = _vaildPrefabName.find("simple") != std::string::npos;
    UpdateObject();
    UpdateGizmo();
}

void WorldObjectInfo::SetTownBuildInfo(const TownObjectBuildInfo& info) {
    int built = info.GetBuiltVariation();
    // The hidden state is stored before the variation is compared. If just that state changed, a
    // refresh is enough; if neither changed, nothing happens; if the variation changed,
    // set_variationId does the refresh with the new hidden state already in place.
    if (info.isHidden() != _isHidden) {
        _isHidden = info.isHidden();
        if (built == _variationId) {
            UpdateObject();
            UpdateGizmo();
            return;
        }
    } else if (built == _variationId) {
        return;
    }
    set_variationId(built);
}

void WorldObjectInfo::set_vaildPrefabName(std::string name) {
    // Releases under the old name before it is overwritten; the other way round the copy would be
    // returned under a name it was not taken with.
    RemoveObject();
    _vaildPrefabName = std::move(name);
    UpdateObject();
}

void WorldObjectInfo::set_vaildMipmapPrefabName(std::string name) {
    _vaildMipmapPrefabName = std::move(name);
    UpdateObject();
}

void WorldObjectInfo::set_gizmoPrefabName(std::string name) {
    // As in set_objectId, the marker is released before its name changes.
    RemoveGizmo();
    _gizmoPrefabName = std::move(name);
    UpdateGizmo();
}

void WorldObjectInfo::set_isGizmoShown(bool shown) {
    _isGizmoShown = shown;
    UpdateGizmo();
}

void WorldObjectInfo::set_isObjectShown(bool shown) {
    _isObjectShown = shown;
    UpdateObject();
    UpdateGizmo();
}

void WorldObjectInfo::set_isMipmapShown(bool shown) {
    _isMipmapShown = shown;
    UpdateObject();
    UpdateGizmo();
}

void WorldObjectInfo::set_isHidden(bool hidden) {
    _isHidden = hidden;
    UpdateObject();
    UpdateGizmo();
}

void WorldObjectInfo::set_isHierarchyHidden(bool hidden) { set_isHidden(hidden); }

void WorldObjectInfo::set_isDisabled(bool disabled) {
    _isDisabled = disabled;
    UpdateObject();
    UpdateGizmo();
}

void WorldObjectInfo::set_isSelected(bool selected) {
    _isSelected = selected;
    // A selected record shows its marker even while markers are switched off, so the choice is
    // made again here.
    UpdateGizmo();
}

bool WorldObjectInfo::HasObject() const { return static_cast<bool>(_object); }
WorldObject* WorldObjectInfo::GetObject() const { return _object.Get(); }

Node* WorldObjectInfo::anchor() const {
    WorldControl* root = WorldControl::instance();
    // Null when there is no WorldControl; callers have to test for it.
    if (!root) return nullptr;
    switch (_anchorType) {
        case WorldObjectAnchorType::AREA: return root->areaAnchor();
        case WorldObjectAnchorType::STATIC: return root->staticAnchor();
        case WorldObjectAnchorType::PLAYER: return root->playerAnchor();
        case WorldObjectAnchorType::SKY: return root->skyAnchor();
        default: return root->commonAnchor();
    }
}

void WorldObjectInfo::UpdateTownHidden(const std::map<int, bool>* hidden) {
    // The town's hidden list overrides an earlier disabling.
    _isDisabled = false;
    if (!hidden) {
        _isHidden = false;
    } else if (auto it = hidden->find(_objectId); it != hidden->end()) {
        _isHidden = it->second;
    } else {
        // A record the map does not mention is shown if its town row has a non-zero preset, and
        // hidden if the preset is 0 or there is no row. With a map {5: true, 6: false}, id 5 is
        // hidden, 6 is shown and 7 depends on its row.
        auto row = WorldTables::Get().Town(_objectId);
        _isHidden = !(row && row->preset != 0);
    }
    UpdateObject();
    UpdateGizmo();
}

void WorldObjectInfo::InitParam() {
    set_flip(WorldObjectFlip::NONE);
    set_scale(1);
    set_angle(0);
}

// ---- visual ----------------------------------------------------------------------------------------

namespace {

// Holds the record weakly, so that waiting does not keep a removed record alive.
Routine WaitForLoading(std::weak_ptr<WorldObjectInfo> weak) {
    while (auto record = weak.lock()) {
        if (!record->isWaitingForLoading()) break;
        // Let go before the pause; a strong pointer held across the frame would defeat the weak
        // one.
        record.reset();
        co_await NextFrame();
    }
    // Locked anew, because the loop ends both when loading is over and when the record is gone.
    if (auto record = weak.lock()) record->UpdateEquipObject();
}

}  // namespace

void WorldObjectInfo::UpdateObject() {
    if (_isWaitingForLoading) {
        // One waiter serves all changes made during loading: it reads the flags when loading has
        // ended, so the last values count.
        if (!_coWait.IsRunning()) _coWait = Extension::StartCoroutine(WaitForLoading(weak_from_this()));
        return;
    }
    UpdateEquipObject();
}

void WorldObjectInfo::UpdateEquipObject() {
    bool wanted = _isObjectShown && !_isHidden && !_isDisabled;
    // EquipObject may return without a visual, for instance when there is no template name, hence
    // the test after it.
    if (wanted && !_object) EquipObject(nullptr, nullptr);
    WorldObject* visual = _object.Get();
    if (!visual) return;
    // These records keep their visual and tell it to equip or remove itself; the mipmap view
    // counts as removed. The others have their node switched on or off, except that certain
    // templates stay active even when not wanted. Neither path gives the visual back to the pool;
    // that is RemoveObject's part.
    if (_doNotRelease) {
        if (wanted && !_isMipmapShown)
            visual->OnEquip();
        else
            visual->OnRemove();
    } else {
        visual->node().SetActive(wanted || WorldModifyData::IsDontRemoveObect(_prefabName));
    }
}

void WorldObjectInfo::EquipObject(std::function<void()> next, Node* customAnchor) {
    // With a visual present or no template to make, the follow-up still runs, so callers can chain
    // on it.
    if (_object || _prefabName.empty()) {
        if (next) next();
        return;
    }
    // Set while the factory call runs: an UpdateObject arriving in that time starts the waiter and
    // does not equip a second time.
    _isWaitingForLoading = true;
    std::weak_ptr<WorldObjectInfo> weak = weak_from_this();
    // The record is held weakly, as it may be gone when the node arrives. The custom anchor is a
    // plain pointer and must outlive the request.
    WorldFactory::CreateWorldObject(_poolType, _prefabName, _objectType, [weak, customAnchor](Node* made) {
        auto self = weak.lock();
        if (!self || !made) return;
        WorldObject* visual = made->GetComponent<WorldObject>();
        if (!visual) {
            Destroy(made);
            return;
        }
        // Stored before anything else, because PostEquipObject and the icon code read the visual
        // from the record.
        self->_object = visual;
        visual->set_objectId(self->_objectId);
        visual->set_townType(self->_townType);
        visual->set_objectType(self->_objectType);
        visual->set_spriteName(self->_prefabName);
        Node* parent = customAnchor ? customAnchor : self->anchor();
        if (parent) made->SetParent(parent, false);
        // Keeps the z of the made node. The scale is set to 1 before set_objectScale applies the
        // record's own; values set while there was no visual take effect in this block.
        made->SetLocalPosition(Vec3(self->_pos, made->LocalPosition().z));
        made->SetLocalScale(1);
        visual->set_objectDepth(self->_depth);
        visual->set_objectFlip(self->_flip);
        visual->set_objectScale(self->_scale);
        visual->set_objectAngle(self->_angle);
        visual->InitLayer(self->_isChangable || self->_isClickable);
        if (WorldSound* sound = visual->sound()) sound->set_position(Vec3(self->_pos, 0));
        self->PostEquipObject();
        // Taken out and cleared before the call, so that it runs once and may itself register a
        // new callback. The explicit clearing is needed since a moved-from std::function has no
        // defined content.
        if (auto done = std::move(self->_onComplete)) {
            self->_onComplete = nullptr;
            done(visual);
        }
    });
    // Runs once the factory call has returned, whether or not it gave a visual.
    if (next) next();
    _isWaitingForLoading = false;
}

void WorldObjectInfo::PostEquipObject() {
    // The visual is prepared first; the icon is then placed by the visual's reward position.
    if (auto* visual = _object.Get()) visual->PostEquip(this);
    EquipSpecialReward();
}

// ---- special-reward icon -------------------------------------------------------------------------

WorldSpecialReward* WorldObjectInfo::GetSpecialReward() const { return _specialReward.Get(); }

void WorldObjectInfo::EquipSpecialReward() {
    if (WorldToolHooks::layoutEditorExists && WorldToolHooks::layoutEditorExists()) return;  // no icon in the editor
    TownObjectBuildInfo* build = TownObjectManager::Get().GetTownObjectBuildInfo(_objectId);
    WorldObject* visual = _object.Get();
    if (!build || !build->hasSpecial() || !visual) return;
    // An icon already there is refreshed, not asked for again.
    if (WorldSpecialReward* icon = _specialReward.Get()) {
        icon->set_objectDepth(kSpecialRewardDepth);
        icon->Init(visual);
        icon->UpdateInfo();
        return;
    }
    WorldPoolControl* pools = WorldPoolControl::instance();
    // One request at a time: either the record's own flag or a reservation under the visual stops
    // a second one.
    if (_isSpecialRewardPending || !pools ||
        pools->hasObjectReservation(visual, WorldTownType::COMMON, kSpecialRewardTemplate))
        return;
    // Set before asking, because the callback sends back an icon that arrives while this flag is
    // off.
    _isSpecialRewardPending = true;
    std::weak_ptr<WorldObjectInfo> weak = weak_from_this();
    // The visual asks on the record's behalf: a request dies with it.
    pools->GetObject(visual, WorldTownType::COMMON, kSpecialRewardTemplate, [weak](Node* made) {
        auto self = weak.lock();
        if (!made) {
            if (self) self->_isSpecialRewardPending = false;
            return;
        }
        WorldSpecialReward* icon = made->GetComponent<WorldSpecialReward>();
        WorldObject* owner = self ? self->_object.Get() : nullptr;
        // The icon came too late or is unusable: the record or its visual is gone, the request was
        // cancelled, or the component is missing. It goes back under the name it was asked for.
        if (!self || !self->_isSpecialRewardPending || !icon || !owner) {
            if (WorldPoolControl* p = WorldPoolControl::instance())
                p->ReleaseObject(self.get(), WorldTownType::COMMON, kSpecialRewardTemplate, made);
            else
                Destroy(made);
            if (self) self->_isSpecialRewardPending = false;
            return;
        }
        self->_isSpecialRewardPending = false;
        self->_specialReward = icon;
        if (Node* parent = self->anchor()) made->SetParent(parent, false);
        // After SetParent, which is told not to keep the world position; set earlier, the position
        // would shift with the new parent.
        made->SetPosition(owner->GetRewardPos());
        made->SetLocalScale(1);
        icon->set_objectDepth(kSpecialRewardDepth);
        icon->Init(owner);
        icon->UpdateInfo();
    });
}

// The icon is asked for by the visual on the record's behalf: its reservation goes with it.
void WorldObjectInfo::CancelSpecialRewardRequest() {
    if (!_isSpecialRewardPending) return;
    // Clearing the flag makes a late callback return its icon. The visual must still be set here,
    // since the reservation is held in its name.
    _isSpecialRewardPending = false;
    WorldObject* visual = _object.Get();
    if (WorldPoolControl* pools = WorldPoolControl::instance(); pools && visual)
        pools->ReleaseObject(static_cast<const Object*>(visual), WorldTownType::COMMON, kSpecialRewardTemplate,
                             nullptr);
}

// Covers both states of the icon: a request still open is cancelled, and an icon already placed
// goes back to the pool, or is destroyed when there is no pool.
void WorldObjectInfo::RemoveSpecialReward() {
    CancelSpecialRewardRequest();
    if (WorldSpecialReward* icon = _specialReward.Get()) {
        if (WorldPoolControl* pools = WorldPoolControl::instance())
            pools->ReleaseObject(this, WorldTownType::COMMON, kSpecialRewardTemplate, &icon->node());
        else
            Destroy(&icon->node());
    }
    _specialReward.Reset();
}

void WorldObjectInfo::RemoveObject() {
    // Has to run while the visual is still known, so it comes before the reset of _object below.
    CancelSpecialRewardRequest();
    if (!_vaildPrefabName.empty()) {
        WorldPoolControl* pools = WorldPoolControl::instance();
        if (auto* visual = _object.Get()) {
            // The visual cleans up after itself before the pool takes its node back.
            visual->OnRemove();
            if (pools)
                pools->ReleaseObject(this, _poolType, _vaildPrefabName, &visual->node());
            else
                Destroy(&visual->node());
        } else if (pools) {
            // No visual yet, but the record may have asked for one; releasing with a null node
            // gives up that request.
            pools->ReleaseObject(this, _poolType, _vaildPrefabName, nullptr);
        }
    } else if (auto* visual = _object.Get()) {
        Destroy(&visual->node());
    }
    _object.Reset();
    RemoveSpecialReward();
    // A waiter still running sees this in its next turn and calls UpdateEquipObject, which equips
    // again if the record is wanted.
    _isWaitingForLoading = false;
}

// The layout editor's marker: made while the editor shows gizmos (or the record is selected)
// and the record is on screen, neither hidden nor disabled; released otherwise.
void WorldObjectInfo::UpdateGizmo() {
    if (!_isObjectShown || _isHidden || _isDisabled || (!_isSelected && !_isGizmoShown)) {
        RemoveGizmo();
        return;
    }
    const bool made = !_gizmo;
    if (made) {
        // An object without a marker of its own takes the outline, and keeps its name. The
        // marker is one of the common pool's copies; nothing is made when the pool has none.
        if (_gizmoPrefabName.empty()) _gizmoPrefabName = kGizmoTemplate;
        WorldPoolControl* pools = WorldPoolControl::instance();
        Node* parent = anchor();
        // Leaves _gizmo empty, so the next UpdateGizmo tries again.
        if (!pools || !parent) return;
        Node* copy = pools->GetObject(WorldTownType::COMMON, _gizmoPrefabName);
        if (!copy) return;
        auto* gizmo = copy->GetComponent<WorldObjectGizmo>();
        if (!gizmo) {
            // A copy without the marker component goes back under the very name it was taken with.
            pools->ReleaseObject(this, WorldTownType::COMMON, _gizmoPrefabName, copy);
            return;
        }
        copy->SetName("Gizmo");
        copy->SetParent(parent, false);
        copy->SetLocalScale(1);
        _gizmo = gizmo;
    }
    WorldObjectGizmo* gizmo = _gizmo.Get();
    gizmo->GetNode()->SetLocalPosition(Vec3(_pos + _offset, 0));
    // Repeated for an existing marker too, so that position, text and line follow the record's
    // present state.
    gizmo->SetInfo(weak_from_this());
    gizmo->UpdateInfo();
    gizmo->ConnectLine(_parentInfo.lock().get());
    // A new marker shows its line to the group; an existing one takes the selection, which
    // shows or hides it.
    if (!made) gizmo->set_isSelected(_isSelected);
}

void WorldObjectInfo::RemoveGizmo() {
    // Unselected first, so that the object it marked loses its highlight with it.
    if (WorldObjectGizmo* gizmo = _gizmo.Get()) {
        gizmo->set_isSelected(false);
        if (WorldPoolControl* pools = WorldPoolControl::instance())
            pools->ReleaseObject(this, WorldTownType::COMMON, _gizmoPrefabName, gizmo->GetNode());
        else
            Destroy(gizmo->GetNode());
    }
    _gizmo.Reset();
}

WorldObjectGizmo* WorldObjectInfo::GetGizmo() const { return _gizmo.Get(); }

void WorldObjectInfo::SetOnComplete(std::function<void(WorldObject*)> callback) {
    if (!callback) return;
    // With a visual present the callback runs at once. Otherwise it waits for EquipObject, in a
    // single slot: a second one set before then replaces the first.
    if (auto* visual = _object.Get()) {
        callback(visual);
        return;
    }
    _onComplete = std::move(callback);
}

// Answers the callback once and then ends: with the visual, or with null when the record is gone
// or no visual can be made.
Routine WorldObjectInfo::GetNormalObject(std::function<void(WorldObject*)> callback) {
    std::weak_ptr<WorldObjectInfo> weak = weak_from_this();
    while (true) {
        auto self = weak.lock();
        if (!self) {
            if (callback) callback(nullptr);
            co_return;
        }
        // A record that is off screen or must not show its object gets an answer now, which may be
        // null, instead of a wait that might not end.
        if (!self->_isObjectShown || self->doNotShowObject() || self->_object) {
            if (callback) callback(self->_object.Get());
            co_return;
        }
        // Nothing on its way: the visual cannot be made, so answer with none at once.
        if (!self->_isWaitingForLoading) {
            self->UpdateObject();
            if (!self->_object && !self->_isWaitingForLoading) {
                if (callback) callback(nullptr);
                co_return;
            }
            // Goes round again: a visual just made is handed out at the test above, and one still
            // loading leads to the wait below.
            continue;
        }
        // As in WaitForLoading, the strong pointer is dropped so that the pause does not keep the
        // record alive.
        self.reset();
        co_await NextFrame();
    }
}

void WorldObjectInfo::OnUpdateWorldPosition(Vec3 worldPosition, float worldScale) {
    WorldControl* root = WorldControl::instance();
    float hw = root ? root->screenHalfWidth() : 320;
    float hh = root ? root->screenHalfHeight() : 320;
    bool mipmap = worldScale < WorldControl::mipmapScale;
    bool mipmapChanged = mipmap != _isMipmapShown;
    // Stored without a refresh, because set_isObjectShown below refreshes anyway; if the shown
    // state stays the same, the test on mipmapChanged does it.
    _isMipmapShown = mipmap;
    float cx = worldPosition.x, cy = worldPosition.y, z = worldScale;
    if (_isObjectShown) {
        const Rect& r = _rectThreshold;
        // Leaving uses the enlarged rectangle and returning the plain one, so an object at the
        // edge does not flicker. At scale 1 and half width 320, an object spanning x 300 to 340 is
        // hidden once cx passes 24, as its enlarged left edge is 296, and shown again at 20 or
        // less.
        if (cx + (r.x + r.width) * z < -hw || hw < cx + r.x * z || cy + (r.y + r.height) * z < -hh ||
            hh < cy + r.y * z) {
            set_isObjectShown(false);
            UpdateWorldPosition(worldPosition, worldScale);
            return;
        }
    } else {
        const Rect& r = _rect;
        if (cx + (r.x + r.width) * z >= -hw && hw >= cx + r.x * z && cy + (r.y + r.height) * z >= -hh &&
            hh >= cy + r.y * z) {
            set_isObjectShown(true);
            // After the change, since showing may just have made the visual that has to learn the
            // position.
            UpdateWorldPosition(worldPosition, worldScale);
            return;
        }
    }
    if (mipmapChanged) {
        UpdateObject();
        UpdateGizmo();
    }
    UpdateWorldPosition(worldPosition, worldScale);
}

void WorldObjectInfo::UpdateWorldPosition(Vec3 worldPosition, float worldScale) {
    if (auto* visual = _object.Get()) visual->UpdateWorldPosition(worldPosition, worldScale);
}

bool WorldObjectInfo::isContained(Vec2 point) const {
    // All four edges count as inside, so a point on a shared border hits both neighbours, and a
    // rectangle of size 0 still contains its own corner.
    return point.x >= _rect.x && point.x <= _rect.x + _rect.width && point.y >= _rect.y &&
           point.y <= _rect.y + _rect.height;
}

// ---- queries -----------------------------------------------------------------------------------------

WorldObjectInfoList WorldObjectInfo::GetWorldObjectInfo(WorldObjectType type) {
    if (_objectType == type) return {shared_from_this()};
    return {};
}

WorldObjectInfoList WorldObjectInfo::GetHierarchyInfo() { return {shared_from_this()}; }

bool WorldObjectInfo::IsHit(Vec2 point) const {
    WorldControl* root = WorldControl::instance();
    bool roaming = root && root->isRoamingFriendsEnabled();
    // Roaming places cannot be hit while roaming friends are off, even if their own flags would
    // allow it.
    if (IsRoamingPlace() && !roaming) return false;
    return !_isHidden && !_isDisabled && isContained(point);
}

WorldObjectInfo* WorldObjectInfo::GetObjectInfo(Vec2 point) { return IsHit(point) ? this : nullptr; }

void WorldObjectInfo::GetObjectInfo(Vec2 point, WorldObjectInfoList& list) {
    if (IsHit(point)) list.push_back(shared_from_this());
}

WorldObjectInfo* WorldObjectInfo::GetFriendsInfo(Vec2 point) {
    // Does not ask for the roaming setting as IsHit does; it takes player objects that are not way
    // points.
    if (!_isHidden && !_isDisabled && isContained(point) && _objectType == WorldObjectType::PLAYER && !IsWayPointInfo())
        return this;
    return nullptr;
}

WorldObjectInfo* WorldObjectInfo::GetObjectInfo(int objectId) { return objectId == _objectId ? this : nullptr; }

WorldObjectInfo* WorldObjectInfo::GetObjectInfo(const WorldObject* visual) {
    // A null argument is ruled out first, so it cannot match a record that has no visual.
    return visual && _object.SameAs(visual) ? this : nullptr;
}

void WorldObjectInfo::GetAllObjectInfo(int objectId, WorldObjectInfoList& list) {
    if (objectId == _objectId) list.push_back(shared_from_this());
}

void WorldObjectInfo::RemoveAll() {
    // The parent may hold the last owning pointer, and RemoveSubObjectInfo may drop it; without
    // this copy the record could be destroyed in the middle of its own method.
    auto keep = shared_from_this();
    if (WorldObjectInfo* parent = parentInfo()) parent->RemoveSubObjectInfo(this);
    // Cut before the visual and marker go, so that nothing below reaches the former parent.
    _parentInfo.reset();
    RemoveObject();
    RemoveGizmo();
}

void WorldObjectInfo::UpdateLayer() {
    // The same condition as in EquipObject: an object that can be changed or clicked gets the
    // interactive layer. Without a visual there is nothing to do, as equipping applies it later.
    if (auto* visual = _object.Get()) visual->InitLayer(_isChangable || _isClickable);
}

#pragma once
// Placed-object records: the model half of every town object, read from an entry of the
// layout file or made for a new placement. A record knows where its object stands, how deep
// it is drawn, how it is mirrored, scaled and turned, which variation is built and whether it
// is hidden or disabled. It decides when its visual must exist (on screen, not hidden, not
// disabled), gets it from the factory, keeps it in step and gives it back to the pools. It
// answers hit tests and writes itself back as a layout entry.
//
// Three kinds: WorldObjectInfo (plain), WorldGroupInfo (holds sub-records: a town's area
// root, a character place) and WorldWayPointInfo (a group with actions for walkers).
// Records are shared: layers and groups own them, walkers and routines keep them alive.
// Make them with Create, never with a constructor, so that reading runs on a whole object.

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/render/rect.h"
#include "game/characters/world_character.h"
#include "game/world/world_json.h"
#include "game/world/world_types.h"

namespace engine {
class Node;
}
class WorldObject;
class WorldSpecialReward;
class WorldObjectGizmo;
struct TownObjectBuildInfo;

struct WayPointAction {
    E_WORLDPLAYER_STATE ePlayerAni = E_WORLDPLAYER_STATE_IDLE_1;
    float fWaitTime = 1;  // seconds, kept with the action; walking does not use it
};

class WorldObjectInfo;
using WorldObjectInfoPtr = std::shared_ptr<WorldObjectInfo>;
using WorldObjectInfoList = std::vector<WorldObjectInfoPtr>;

class WorldObjectInfo : public std::enable_shared_from_this<WorldObjectInfo> {
public:
    enum class Kind { Plain, Group, WayPoint };
    virtual ~WorldObjectInfo();

    // The kind an object id gets from the hierarchy table.
    static Kind KindOf(int objectId);
    // A record read from a layout entry; throws WorldFormatError on a rejected value.
    static WorldObjectInfoPtr Create(Kind kind, WorldObjectInfo* parent, const WorldJson& entry, bool gizmoShown);
    static WorldObjectInfoPtr Create(WorldObjectInfo* parent, const WorldJson& entry, bool gizmoShown);
    // A new placement at a position.
    static WorldObjectInfoPtr Create(Kind kind, WorldObjectInfo* parent, engine::Vec2 position, int objectId,
                                     bool gizmoShown);
    virtual Kind kind() const { return Kind::Plain; }
    bool IsGroup() const { return kind() != Kind::Plain; }
    bool IsWayPointInfo() const { return kind() == Kind::WayPoint; }

    // ---- identity ------------------------------------------------------------------------
    int objectId() const { return _objectId; }
    void set_objectId(int id);
    int groupId() const { return _groupId; }
    void set_groupId(int id);
    WorldTownType townType() const { return _townType; }
    WorldTownType poolType() const { return _poolType; }
    WorldObjectType objectType() const { return _objectType; }
    WorldObjectInfo* parentInfo() const { return _parentInfo.lock().get(); }
    const std::string& category() const { return _category; }
    const std::string& subCategory() const { return _subCategory; }
    WorldObjectAnchorType anchorType() const { return _anchorType; }
    int hierarchy() const { return _hierarchy; }

    // ---- placement -----------------------------------------------------------------------
    engine::Vec2 pos() const { return _pos; }
    virtual void set_pos(engine::Vec2 p);
    engine::Vec2 offset() const { return _offset; }
    void set_offset(engine::Vec2 o);
    engine::Vec2 size() const { return _size; }
    void set_size(engine::Vec2 s);
    void set_width(float w);
    void set_height(float h);
    const engine::Rect& rect() const { return _rect; }
    const engine::Rect& rectThreshold() const { return _rectThreshold; }
    int depth() const { return _depth; }
    virtual void set_depth(int depth);
    WorldObjectFlip flip() const { return _flip; }
    virtual void set_flip(WorldObjectFlip flip);
    float scale() const { return _scale; }
    virtual void set_scale(float scale);
    int angle() const { return _angle; }
    void set_angle(float angle);
    // The depth range of a category: "COMMON" 26-59, "SKY" 900-990, any other 60-300.
    static int ClampDepth(const std::string& category, int depth);

    // ---- variation and state ---------------------------------------------------------------
    int variationId() const { return _variationId; }
    void set_variationId(int id);
    const std::string& prefabName() const { return _prefabName; }
    void set_prefabName(std::string name) { _prefabName = std::move(name); }
    const std::string& vaildPrefabName() const { return _vaildPrefabName; }
    // A new valid template gives the visual of the old one back first.
    void set_vaildPrefabName(std::string name);
    bool isSimpleObject = false;
    bool isChangable() const { return _isChangable; }
    void set_isChangable(bool changable) { _isChangable = changable; }
    void set_isClickable(bool clickable) { _isClickable = clickable; }
    bool isClickable() const { return _isClickable; }
    bool isGizmoShown() const { return _isGizmoShown; }
    virtual void set_isGizmoShown(bool shown);
    bool isObjectShown() const { return _isObjectShown; }
    void set_isObjectShown(bool shown);
    bool isMipmapShown() const { return _isMipmapShown; }
    void set_isMipmapShown(bool shown);
    // Whether the low-detail visual may serve: kept for the layout, nothing consults it.
    bool canMipmapUse() const { return _canMipmapUse; }
    void set_canMipmapUse(bool use) {
        _canMipmapUse = use;
        UpdateObject();
        UpdateGizmo();
    }
    const std::string& mipmapPrefabName() const { return _mipmapPrefabName; }
    void set_mipmapPrefabName(std::string name) { _mipmapPrefabName = std::move(name); }
    const std::string& vaildMipmapPrefabName() const { return _vaildMipmapPrefabName; }
    void set_vaildMipmapPrefabName(std::string name);
    const std::string& gizmoPrefabName() const { return _gizmoPrefabName; }
    // A new marker template takes the place of the marker made from the old one.
    void set_gizmoPrefabName(std::string name);
    E_GIZMO_TYPE gizmoType() const { return _gizmoType; }
    virtual void set_gizmoType(E_GIZMO_TYPE type);
    // Unfolded in the layout editor's hierarchy list.
    bool isPoped() const { return _isPoped; }
    void set_isPoped(bool poped) { _isPoped = poped; }
    bool doNotRelease() const { return _doNotRelease; }
    void set_doNotRelease(bool keep) { _doNotRelease = keep; }
    bool isHidden() const { return _isHidden; }
    void set_isHidden(bool hidden);
    bool isHierarchyHidden() const { return _isHidden; }
    virtual void set_isHierarchyHidden(bool hidden);
    bool isDisabled() const { return _isDisabled; }
    virtual void set_isDisabled(bool disabled);
    bool doNotShowObject() const { return _isHidden || _isDisabled; }
    bool isSelected() const { return _isSelected; }
    virtual void set_isSelected(bool selected);
    bool HasObject() const;
    bool isWaitingForLoading() const { return _isWaitingForLoading; }
    engine::Node* anchor() const;
    bool IsRoamingPlace() const { return _objectType == WorldObjectType::PLAYER; }

    // ---- presentations -----------------------------------------------------------------------
    std::string buildAnimationName, destroyAnimationName, changeAnimationName;
    float buildEffectInterval = 0, destroyEffectInterval = 0, changeEffectInterval = 0;
    float buildAnimScale() const { return _buildAnimScale; }
    void set_buildAnimScale(float value) { _buildAnimScale = value; }
    WorldBuildEffectType buildEffectType() const { return _buildEffectType; }
    void set_buildEffectType(WorldBuildEffectType value) { _buildEffectType = value; }
    float buildEffectScale() const { return _buildEffectScale; }
    void set_buildEffectScale(float value) { _buildEffectScale = value; }
    float buildEffectDelay() const { return _buildEffectDelay; }
    void set_buildEffectDelay(float value) { _buildEffectDelay = value; }
    const engine::Vec2& buildEffectOffset() const { return _buildEffectOffset; }
    void set_buildEffectOffset(engine::Vec2 value) { _buildEffectOffset = value; }
    bool isBuildRespectively() const { return _isBuildRespectively; }
    void set_isBuildRespectively(bool value) { _isBuildRespectively = value; }
    const std::string& strBuildSound() const { return _strBuildSound; }
    void set_strBuildSound(std::string value) { _strBuildSound = std::move(value); }
    float destroyAnimScale() const { return _destroyAnimScale; }
    void set_destroyAnimScale(float value) { _destroyAnimScale = value; }
    WorldBuildEffectType destroyEffectType() const { return _destroyEffectType; }
    void set_destroyEffectType(WorldBuildEffectType value) { _destroyEffectType = value; }
    float destroyEffectScale() const { return _destroyEffectScale; }
    void set_destroyEffectScale(float value) { _destroyEffectScale = value; }
    float destroyEffectDelay() const { return _destroyEffectDelay; }
    void set_destroyEffectDelay(float value) { _destroyEffectDelay = value; }
    const engine::Vec2& destroyEffectOffset() const { return _destroyEffectOffset; }
    void set_destroyEffectOffset(engine::Vec2 value) { _destroyEffectOffset = value; }
    bool isDestroyRespectively() const { return _isDestroyRespectively; }
    void set_isDestroyRespectively(bool value) { _isDestroyRespectively = value; }
    const std::string& strDestroySound() const { return _strDestroySound; }
    void set_strDestroySound(std::string value) { _strDestroySound = std::move(value); }
    float changeAnimScale() const { return _changeAnimScale; }
    void set_changeAnimScale(float value) { _changeAnimScale = value; }
    WorldBuildEffectType changeEffectType() const { return _changeEffectType; }
    void set_changeEffectType(WorldBuildEffectType value) { _changeEffectType = value; }
    float changeEffectScale() const { return _changeEffectScale; }
    void set_changeEffectScale(float value) { _changeEffectScale = value; }
    float changeEffectDelay() const { return _changeEffectDelay; }
    void set_changeEffectDelay(float value) { _changeEffectDelay = value; }
    const engine::Vec2& changeEffectOffset() const { return _changeEffectOffset; }
    void set_changeEffectOffset(engine::Vec2 value) { _changeEffectOffset = value; }
    bool isChangeRespectively() const { return _isChangeRespectively; }
    void set_isChangeRespectively(bool value) { _isChangeRespectively = value; }
    const std::string& strChangeSound() const { return _strChangeSound; }
    void set_strChangeSound(std::string value) { _strChangeSound = std::move(value); }
    bool hasBuildAnimation() const { return !buildAnimationName.empty(); }
    bool hasDestroyAnimation() const { return !destroyAnimationName.empty(); }
    bool hasChangeAnimation() const { return !changeAnimationName.empty(); }

    // ---- layout ------------------------------------------------------------------------------
    virtual WorldJson GetObjectData() const;
    virtual std::string GetDesc() const;

    // ---- visual --------------------------------------------------------------------------------
    WorldObject* GetObject() const;
    void UpdateObject();
    void UpdateEquipObject();
    void EquipObject(std::function<void()> next, engine::Node* customAnchor);
    void RemoveObject();
    void UpdateGizmo();
    void RemoveGizmo();
    static constexpr const char* kGizmoTemplate = "WorldObjectOutLine";
    // The marker while the editor shows it, else null.
    WorldObjectGizmo* GetGizmo() const;
    // Low-detail visuals are never built, so there is nothing to give back.
    void RemoveMipmapObject() {}
    // The special-reward icon over a special decoration, while the visual stands.
    void EquipSpecialReward();
    void RemoveSpecialReward();
    void CancelSpecialRewardRequest();
    WorldSpecialReward* GetSpecialReward() const;
    // Calls back once the visual exists (at once when it does).
    void SetOnComplete(std::function<void(WorldObject*)> callback);
    // A routine: off screen, hidden or disabled calls back at once with the current visual;
    // otherwise with the visual once there is one, or with none when no load is pending.
    engine::Routine GetNormalObject(std::function<void(WorldObject*)> callback);
    void SetTownBuildInfo(const TownObjectBuildInfo& info);
    virtual void UpdateTownHidden(const std::map<int, bool>* hidden);
    virtual void InitParam();
    virtual void OnUpdateWorldPosition(engine::Vec3 worldPosition, float worldScale);
    void UpdateWorldPosition(engine::Vec3 worldPosition, float worldScale);
    bool isContained(engine::Vec2 point) const;

    // ---- queries -------------------------------------------------------------------------------
    virtual WorldObjectInfoList GetWorldObjectInfo(WorldObjectType type);
    virtual WorldObjectInfoList GetHierarchyInfo();
    virtual WorldObjectInfo* GetObjectInfo(engine::Vec2 point);
    virtual void GetObjectInfo(engine::Vec2 point, WorldObjectInfoList& list);
    virtual WorldObjectInfo* GetFriendsInfo(engine::Vec2 point);
    virtual WorldObjectInfo* GetObjectInfo(int objectId);
    virtual WorldObjectInfo* GetObjectInfo(const WorldObject* visual);
    virtual void GetAllObjectInfo(int objectId, WorldObjectInfoList& list);

    // ---- sub-records (groups) --------------------------------------------------------------------
    virtual bool hasSubObject() const { return false; }
    virtual WorldObjectInfo* AddSubObjectInfo(int objectId, engine::Vec2 position) {
        (void)objectId;
        (void)position;
        return nullptr;
    }
    virtual void RemoveSubObjectInfo(WorldObjectInfo* record) { (void)record; }
    virtual void SetSubObjectEnable(bool enabled) { (void)enabled; }
    virtual void SortSubObjectInfo() {}
    virtual WorldObjectInfoList* GetAllSubObjectInfo() { return nullptr; }

    // Unlinks from the parent, gives back the visual and the marker.
    virtual void RemoveAll();

    // ---- editor moves ------------------------------------------------------------------------------
    void OnStartMove(engine::Vec2 point) { _dragOffset = _pos - point; }
    void OnUpdateMove(engine::Vec2 point) { set_pos(point + _dragOffset); }
    void OnEndMove() { _dragOffset = engine::Vec2(0); }

protected:
    WorldObjectInfo() = default;
    virtual void SetObjectData(WorldObjectInfo* parent, const WorldJson& entry, bool gizmoShown);
    void SetObjectData(WorldObjectInfo* parent, engine::Vec2 position, int objectId, bool gizmoShown);
    void SetParent(WorldObjectInfo* parent);
    void UpdateRect();
    void UpdateLayer();
    void UpdateHierarchyInfo();
    void PostEquipObject();
    bool IsHit(engine::Vec2 point) const;
    void WritePlain(WorldJson& out) const;

    engine::Ref<WorldObject> _object;
    engine::Ref<WorldSpecialReward> _specialReward;
    engine::Ref<WorldObjectGizmo> _gizmo;
    bool _isSpecialRewardPending = false;  // asked of the common pool, not yet delivered
    std::function<void(WorldObject*)> _onComplete;
    engine::RoutineHandle _coWait;
    int _objectId = 0;
    int _groupId = 0;
    WorldTownType _townType = WorldTownType::COMMON;
    WorldTownType _poolType = WorldTownType::COMMON;
    WorldObjectType _objectType = WorldObjectType::TOWN;
    std::weak_ptr<WorldObjectInfo> _parentInfo;
    int _angle = 0;
    engine::Rect _rect{0, 0, 0, 0};
    engine::Rect _rectThreshold{0, 0, 0, 0};
    engine::Vec2 _pos{0}, _offset{0}, _size{0};
    int _depth = 0;
    WorldObjectFlip _flip = WorldObjectFlip::NONE;
    float _scale = 1;
    std::string _category, _subCategory;
    bool _isWaitingForLoading = false;
    WorldObjectAnchorType _anchorType = WorldObjectAnchorType::AREA;
    int _variationId = 0;
    std::string _prefabName, _vaildPrefabName, _mipmapPrefabName, _vaildMipmapPrefabName, _gizmoPrefabName;
    bool _isChangable = false, _isClickable = false, _isGizmoShown = false, _isObjectShown = false;
    bool _canMipmapUse = false, _isMipmapShown = false, _doNotRelease = false, _isHidden = false;
    bool _isDisabled = false, _isSelected = false;
    E_GIZMO_TYPE _gizmoType = E_GIZMO_NORMAL;
    int _hierarchy = 0;
    bool _isPoped = false;
    // Build, destroy and change presentations (the animation names and intervals above are
    // plain fields).
    float _buildAnimScale = 1;
    WorldBuildEffectType _buildEffectType = WorldBuildEffectType::DUST;
    float _buildEffectScale = 1;
    float _buildEffectDelay = 0;
    engine::Vec2 _buildEffectOffset = engine::Vec2(0);
    bool _isBuildRespectively = false;
    std::string _strBuildSound;
    float _destroyAnimScale = 1;
    WorldBuildEffectType _destroyEffectType = WorldBuildEffectType::DUST;
    float _destroyEffectScale = 1;
    float _destroyEffectDelay = 0;
    engine::Vec2 _destroyEffectOffset = engine::Vec2(0);
    bool _isDestroyRespectively = false;
    std::string _strDestroySound;
    float _changeAnimScale = 1;
    WorldBuildEffectType _changeEffectType = WorldBuildEffectType::DUST;
    float _changeEffectScale = 1;
    float _changeEffectDelay = 0;
    engine::Vec2 _changeEffectOffset = engine::Vec2(0);
    bool _isChangeRespectively = false;
    std::string _strChangeSound;
    engine::Vec2 _dragOffset{0};
};

class WorldGroupInfo : public WorldObjectInfo {
public:
    Kind kind() const override { return Kind::Group; }
    void set_pos(engine::Vec2 p) override;
    void set_depth(int depth) override;
    void set_flip(WorldObjectFlip flip) override;
    void set_scale(float scale) override;
    void set_isGizmoShown(bool shown) override;
    void set_isHierarchyHidden(bool hidden) override;
    void set_isDisabled(bool disabled) override;
    void set_isSelected(bool selected) override;
    void set_gizmoType(E_GIZMO_TYPE type) override {
        WorldObjectInfo::set_gizmoType(type);
        for (auto& sub : _lstSubObjectInfo) sub->set_gizmoType(type);
    }

    WorldJson GetObjectData() const override;
    void RemoveAll() override;
    void RemoveSubObjectInfo();
    void RemoveSubObjectInfo(WorldObjectInfo* record) override;
    void RemoveSubObjectInfo(engine::Vec2 point);
    WorldObjectInfo* AddSubObjectInfo(int objectId, engine::Vec2 position) override;
    // Appends a copy of a record (a way point stays a way point, with its actions).
    WorldObjectInfo* AddSubObjectInfo(const WorldObjectInfo& record);
    void SortSubObjectInfo() override;
    void SetSubObjectEnable(bool enabled) override;
    bool hasSubObject() const override { return !_lstSubObjectInfo.empty(); }
    WorldObjectInfoList* GetAllSubObjectInfo() override { return &_lstSubObjectInfo; }
    WorldObjectInfo* GetSubObjectInfo(engine::Vec2 point);
    void GetSubObjectInfo(engine::Vec2 point, WorldObjectInfoList& list);
    WorldObjectInfo* GetSubFriendsInfo(engine::Vec2 point);

    WorldObjectInfoList GetWorldObjectInfo(WorldObjectType type) override;
    WorldObjectInfoList GetHierarchyInfo() override;
    WorldObjectInfo* GetObjectInfo(engine::Vec2 point) override;
    void GetObjectInfo(engine::Vec2 point, WorldObjectInfoList& list) override;
    WorldObjectInfo* GetFriendsInfo(engine::Vec2 point) override;
    WorldObjectInfo* GetObjectInfo(int objectId) override;
    WorldObjectInfo* GetObjectInfo(const WorldObject* visual) override;
    void GetAllObjectInfo(int objectId, WorldObjectInfoList& list) override;
    void InitParam() override;
    void OnUpdateWorldPosition(engine::Vec3 worldPosition, float worldScale) override;
    void UpdateTownHidden(const std::map<int, bool>* hidden) override;
    // The way-point chain: each first sub-record that is a way point, in order; empty (logged)
    // without sub-records.
    std::vector<std::shared_ptr<class WorldWayPointInfo>> GetWayPointInfo() const;

protected:
    void SetObjectData(WorldObjectInfo* parent, const WorldJson& entry, bool gizmoShown) override;
    WorldObjectInfoList _lstSubObjectInfo;
};

class WorldWayPointInfo : public WorldGroupInfo {
public:
    Kind kind() const override { return Kind::WayPoint; }
    bool HasToDoList() const { return !ToDoList.empty(); }
    std::deque<WayPointAction> GetQueue() const { return {ToDoList.begin(), ToDoList.end()}; }
    void AddToDoList(WayPointAction action);
    void RotateToDoList();
    void RemoveFirstToDoList();
    void ClearToDoList();
    std::string GetDesc() const override;
    void RemoveAll() override;
    WorldJson GetObjectData() const override;

    std::vector<WayPointAction> ToDoList;

protected:
    void SetObjectData(WorldObjectInfo* parent, const WorldJson& entry, bool gizmoShown) override;
    void RefreshGizmo();
};

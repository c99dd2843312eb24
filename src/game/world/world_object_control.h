#pragma once
// One layer of placed objects: owns the records read from one section of the layout, keeps
// them in ascending object-id order, places their visuals, finds objects under a touch,
// forwards camera moves and hidden states to every record, and writes the records back out.
// The town root holds a static, a sky, a town and a common layer and the character layer.

#include <map>
#include <optional>
#include "engine/core/node.h"

#include "engine/core/component.h"
#include "game/world/world_object_info.h"

class WorldObjectControl : public engine::Component {
public:
    static void Describe(engine::Type<WorldObjectControl>& type);

    bool isGizmoShown() const { return _isGizmoShown; }
    void set_isGizmoShown(bool shown);
    bool isDisabled() const { return _isDisabled; }
    void set_isDisabled(bool disabled);
    E_GIZMO_TYPE gizmoType() const { return _gizmoType; }
    void set_gizmoType(E_GIZMO_TYPE type);
    bool doNotRelease() const { return _doNotRelease; }
    bool HasObject() const { return _lstObjects && !_lstObjects->empty(); }
    const WorldObjectInfoList& objects() const;

    // Fills from a section of the layout (null: empties). A format error stops at the faulty
    // entry; the records read before it stay.
    void Init(const WorldJson* entries);
    void SetData(const WorldJson* entries);
    WorldObjectInfo* Add(engine::Vec3 position, int objectId);
    void Remove(WorldObjectInfo* record);
    virtual void RemoveAll();
    WorldJson GetData() const;
    void PlaceAll(engine::Node* anchor);
    // UpdateInfo on every visual of kind T the layer placed under `anchor`, inactive ones too.
    template <class T>
    void UpdateObjectInfo(engine::Node* anchor) const {
        if (anchor)
            for (T* visual : anchor->GetComponentsInChildren<T>(true)) visual->UpdateInfo();
    }
    void UpdateTownHidden(const std::map<int, bool>* hidden);

    WorldObjectInfo* GetWorldObjectInfo(int objectId) const;
    WorldObjectInfo* GetWorldObjectInfo(const class WorldObject* visual) const;
    WorldObjectInfoList GetWorldObjectInfo(WorldObjectType type) const;
    // Null when the layer has no records; an empty list when nothing matches.
    std::optional<WorldObjectInfoList> GetAllWorldObjectInfo(int objectId) const;
    engine::Vec2 GetWorldObjectPosition(int objectId) const;
    float GetTownDistanceFromCenter(engine::Vec2 position, WorldTownType townType) const;
    WorldObjectInfo* GetObjectInfoOnMouse(engine::Vec3 position) const;
    void GetObjectInfoOnMouse(engine::Vec3 position, WorldObjectInfoList& list) const;
    WorldObjectInfo* GetFriendsInfoOnMouse(engine::Vec3 position) const;
    WorldObjectInfo* GetRootInfoOnMouse(engine::Vec3 position) const;
    // The editor's hierarchy rows: every record with its unfolded sub-records; none when empty.
    std::optional<WorldObjectInfoList> GetHierarchyInfo() const;

    virtual void OnUpdateWorldPosition(engine::Vec3 worldPosition, float worldScale);
    void OnDestroy() override;

protected:
    void Sort();
    std::optional<WorldObjectInfoList> _lstObjects = WorldObjectInfoList{};
    bool _isGizmoShown = false;
    E_GIZMO_TYPE _gizmoType = E_GIZMO_NORMAL;
    bool _isDisabled = false;
    bool _doNotRelease = false;
};

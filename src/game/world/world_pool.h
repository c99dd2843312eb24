#pragma once
// The world pools and the factory.
//
// WorldPoolControl keeps one WorldPool per town type; a pool is a template pool whose
// templates are the "worldpool_data" rows of its town. Pools load in the background,
// favouring the selected town, hand out visuals by template key, take them back, and unload
// a town's templates once nothing of it is in use. WorldFactory builds single visuals
// outside the pools: the post, door and heart tree by fixed names, any other object by its
// template name.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>
#include "engine/anim/skeleton.h"

#include "engine/core/component.h"
#include "engine/core/reflect.h"
#include "engine/core/routine.h"
#include "game/core/pools.h"
#include "game/world/world_types.h"

struct WorldPoolRow;

class WorldPool : public Flyweight {
public:
    static void Describe(engine::Type<WorldPool>& type);
    WorldTownType townType() const { return _townType; }
    bool unloadNotUsed() const { return _unloadNotUsed; }
    void InitWorldPool(WorldTownType townType, bool unloadNotUsed, bool preload);
    void InitTemplate(FlyWeightType type) override;
    // Starts the pool's loading; the town art's templates are taken as it starts.
    engine::RoutineHandle LoadTemplates(std::function<void()> completer);
    bool HasNoReferance() const;
    bool isLoaded() const { return _loaded; }
    void MarkLoaded() { _loaded = true; }
    void Unload();
    // Takes a copy back; a visual the pool never handed out (made by the factory) is destroyed.
    void Take(engine::Node* copy);
    int OutCount() const { return _outCount; }
    void CountOut(int delta) { _outCount += delta; }

private:
    // Lists one "worldpool_data" row of this town, with the template object when one is given.
    void Register(const WorldPoolRow& row, const engine::Node* obj);

    WorldTownType _townType = WorldTownType::COMMON;
    bool _unloadNotUsed = false;
    bool _loaded = false;
    int _outCount = 0;
};

class WorldPoolControl : public engine::Component {
public:
    static void Describe(engine::Type<WorldPoolControl>& type);
    static WorldPoolControl* instance();

    void AddWorldPool(WorldTownType townType, bool unloadNotUsed, bool preLoad);
    void RemoveAll();
    bool isLoaded(WorldTownType townType) const;
    WorldPool* Pool(WorldTownType townType) const;
    // Synchronous: a visual when the town's pool is loaded, else null.
    engine::Node* GetObject(WorldTownType townType, const std::string& key);
    // Asynchronous: the completer receives the visual (or null for an unknown key) at once
    // or when the template has loaded; never for a town without a pool.
    void GetObject(engine::Object* requester, WorldTownType townType, const std::string& key,
                   std::function<void(engine::Node*)> completer);
    // Takes a visual back (none: only the requester's reservation goes) and drops the
    // requester's reservation of that template, so a late load calls it back no more.
    void ReleaseObject(const engine::Object* requester, WorldTownType townType, const std::string& key,
                       engine::Node* visual);
    // A requester that is no engine object (a placed-object record) holds no reservation.
    void ReleaseObject(const void* requester, WorldTownType townType, const std::string& key, engine::Node* visual) {
        (void)requester;
        ReleaseObject(static_cast<const engine::Object*>(nullptr), townType, key, visual);
    }
    bool hasTemplateReservation() const;
    // Whether the town's pool holds a reservation of that requester for that template.
    bool hasObjectReservation(const engine::Object* requester, WorldTownType townType, const std::string& key) const;
    // The order pools load in: the lower load type first, then one with reservations.
    static bool CompareTownPriarity(const engine::Ref<WorldPool>& a, const engine::Ref<WorldPool>& b);
    std::string GetVaildPrefabName(WorldTownType townType, const std::string& name) const;
    std::string GetVaildMipmapPrefabName(WorldTownType townType, const std::string& name) const {
        (void)townType;
        (void)name;
        return "n_simple_m";
    }

    void Awake() override;
    void OnDestroy() override;

private:
    void AddTemplateReservation(WorldPool* pool);
    engine::Routine LoadTemplateRoutine();

    std::map<WorldTownType, engine::Ref<WorldPool>> _dictWorldPool;
    std::vector<engine::Ref<WorldPool>> _lstReserved;
    engine::RoutineHandle _coLoadTemplate;
};

// Builds single visuals outside the pools: the post, door and heart tree by their fixed
// names, any other object by its template, and without a template a skeleton visual from the
// object's rig, or from its town theme's default rig.
class WorldFactory {
public:
    // Calls `onCompleted` before it returns, with the new visual or null.
    static void CreateWorldObject(WorldTownType townType, const std::string& assetName, WorldObjectType type,
                                  const std::function<void(engine::Node*)>& onCompleted);
    // The skeleton visual of an asset without a template; null without rig and default.
    static engine::Node* CreateSkeletonObject(WorldTownType townType, const std::string& assetName);
    // The town theme's default rig, cached per town (a missing one too); null for towns
    // without a theme of their own.
    static std::shared_ptr<const engine::SkeletonData> GetDefaultSkeletonDataAsset(WorldTownType townType);
    static void Clear();

    // Loads a skeleton data asset ("<name>_SkeletonData.asset") from the content; none: no rigs.
    static inline std::function<std::shared_ptr<const engine::SkeletonData>(const std::string& asset)> loadSkeleton;

private:
    static std::map<WorldTownType, std::shared_ptr<const engine::SkeletonData>>& DefaultAssets();
};

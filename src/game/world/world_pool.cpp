/*
 * Hands out the visuals of each town from a pool of its own, takes them back, and can also build a
 * visual outright. A single routine loads queued pools in order of priority, while a request for a
 * template not yet loaded is kept as a reservation and answered later through its completer.
 * Handing out a visual raises its pool's out count and returning it lowers the count; a pool
 * marked to unload when unused is emptied once nothing is out and nothing is reserved. The factory
 * tries a prefab first, then a skeleton of the same name, then the town's default skeleton.
 */
#include "game/world/world_pool.h"
#include "engine/anim/skeleton_draw.h"
#include "engine/core/scene.h"
#include "game/core/stable_sort.h"
#include "game/world/world_simple_object.h"

#include <algorithm>

#include "engine/content/file_util.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/reflect.h"
#include "game/content/resource_manager.h"
#include "game/world/world_assets.h"
#include "game/world/world_control.h"
#include "game/world/world_object.h"
#include "game/world/world_tables.h"

using namespace engine;

namespace {
Ref<WorldPoolControl> s_instance;
}

// ---- one town's pool ----------------------------------------------------------------------

void WorldPool::Describe(Type<WorldPool>& type) { (void)type; }
MABREL_COMPONENT(WorldPool)

void WorldPool::InitWorldPool(WorldTownType townType, bool unloadNotUsed, bool preload) {
    // The town type must be set before InitTemplate, because Register uses it to drop the rows of
    // other towns.
    _townType = townType;
    _unloadNotUsed = unloadNotUsed;
    InitTemplate(preload ? FlyWeightType::SEMI_ASYNC : FlyWeightType::ASYNC);
}

void WorldPool::InitTemplate(FlyWeightType type) {
    Flyweight::InitTemplate(type);
    // A pool that is not loaded is put in the load queue by the next request made with a
    // completer.
    _loaded = false;
    // The development tool scenes hold every template in their asset table, so there every
    // row of the town is registered with the object the table has; elsewhere only the rows
    // the bundles carry, each loaded when the pool loads.
    if (ToolResourceManager::instance()) {
        for (auto& row : WorldTables::Get().pool) Register(*row, ResourceManager::LoadTemplate(row->path + ".prefab"));
        return;
    }
    for (auto& row : WorldTables::Get().pool)
        if (row->isassetbundle > 0 && row->ismipmap == 0) Register(*row, nullptr);
}

// Filters for both callers: rows of another town and mipmap rows are dropped here, so the tool
// branch may pass the whole table.
void WorldPool::Register(const WorldPoolRow& row, const Node* obj) {
    if (row.towntype != static_cast<int>(_townType) || row.ismipmap >= 1) return;
    if (FindTemplate(row.keyname)) return;  // the first row of a key wins
    auto tmpl = AddTemplate(row.keyname, row.path, 0);
    tmpl->obj = obj;
    // An object supplied by the caller is not the pool's to destroy; with nullptr the pool loads
    // the template itself.
    tmpl->doNotDestroyObj = obj != nullptr;
}

RoutineHandle WorldPool::LoadTemplates(std::function<void()> completer) {
    // The town art's templates are the game's own, named as their path's file: each one not
    // loaded yet is taken from it now; the others load from their paths in the pool's loading.
    for (auto& tmpl : _lstTemplate)
        if (!tmpl->isLoaded()) tmpl->obj = WorldAssets::LoadTemplate(std::string(FileNameOf(tmpl->path)));
    return Flyweight::LoadTemplates(std::move(completer));
}

// A waiting request counts as a use just like a visual that is out, so the pool isn't emptied
// under a requester still expecting its answer.
bool WorldPool::HasNoReferance() const {
    if (_outCount > 0) return false;
    for (auto& tmpl : _lstTemplate)
        if (tmpl->hasReservation()) return false;
    return true;
}

void WorldPool::Unload() {
    UnloadAll();
    _loaded = false;
    _outCount = 0;
}

void WorldPool::Take(Node* copy) {
    if (!copy) return;
    // Read before Release, which can move the copy under the pool's node. Comparing both parents
    // shows whether this call brought it home, so a copy already lying in the pool does not lower
    // the count again.
    Node* before = copy->Parent();
    Release(copy);
    if (before != GetNode() && copy->Parent() == GetNode()) {
        --_outCount;
    } else if (!copy->IsDestroying() && copy->Parent() != GetNode()) {
        // A visual the factory made: the pool never handed it out, so it does not keep it.
        Destroy(copy);
    }
}

// ---- the control ----------------------------------------------------------------------------

void WorldPoolControl::Describe(Type<WorldPoolControl>& type) { (void)type; }
MABREL_COMPONENT(WorldPoolControl)

WorldPoolControl* WorldPoolControl::instance() { return s_instance.Get(); }

void WorldPoolControl::Awake() { s_instance = this; }

void WorldPoolControl::OnDestroy() {
    // This runs while the pools are still in the map, so a ReleaseObject it leads to can still
    // find its pool.
    if (WorldControl* root = WorldControl::instance()) root->RemoveAll();
    for (auto& [type, pool] : _dictWorldPool)
        if (pool) pool->Unload();
    _dictWorldPool.clear();
    _lstReserved.clear();
    // Only the current instance clears the reference; if another control has since awoken, it
    // stays registered.
    if (s_instance.SameAs(this)) s_instance.Reset();
}

void WorldPoolControl::AddWorldPool(WorldTownType townType, bool unloadNotUsed, bool preLoad) {
    // The town's node carries the pool and is also the parent by which Take recognises returned
    // copies.
    Node* node = GetNode()->AddChild(EnumName(townType));
    auto* pool = node->AddComponent<WorldPool>();
    pool->InitWorldPool(townType, unloadNotUsed, preLoad);
    _dictWorldPool[townType] = pool;
    // A pool that is not preloaded stays out of the queue until the first request made with a
    // completer.
    if (preLoad) AddTemplateReservation(pool);
}

void WorldPoolControl::RemoveAll() {
    _dictWorldPool.clear();
    _lstReserved.clear();
    std::vector<Node*> children;
    // The children are gathered first because DestroyImmediate changes the list being walked.
    for (auto& child : GetNode()->Children()) children.push_back(child.get());
    for (Node* child : children) DestroyImmediate(child);
}

// Gives nullptr for an unknown town and also for a pool that has since been destroyed, so callers
// need one test for both.
WorldPool* WorldPoolControl::Pool(WorldTownType townType) const {
    auto it = _dictWorldPool.find(townType);
    return it == _dictWorldPool.end() ? nullptr : it->second.Get();
}

bool WorldPoolControl::isLoaded(WorldTownType townType) const {
    WorldPool* pool = Pool(townType);
    return pool && pool->isLoaded();
}

void WorldPoolControl::AddTemplateReservation(WorldPool* pool) {
    // A pool stands in the queue at most once, however many requests ask for it.
    for (auto& r : _lstReserved)
        if (r.SameAs(pool)) return;
    _lstReserved.push_back(pool);
    // One routine serves the whole queue. If it is already running, it finds the new entry on a
    // later pass.
    if (!_coLoadTemplate.IsRunning() && CanHostRoutines()) _coLoadTemplate = StartRoutine(LoadTemplateRoutine());
}

// Live pools come before dead references, then the lower load type, then a pool with waiting
// requests. Of two ASYNC pools, the one with a request goes first; if both or neither have one,
// the result is false either way and the stable sort keeps their queue order.
bool WorldPoolControl::CompareTownPriarity(const Ref<WorldPool>& a, const Ref<WorldPool>& b) {
    if (!a || !b) return static_cast<bool>(a) && !b;
    if (a->flyweightType() != b->flyweightType()) return a->flyweightType() < b->flyweightType();
    bool ar = false, br = false;
    for (auto& t : a->templates()) ar = ar || t->hasReservation();
    for (auto& t : b->templates()) br = br || t->hasReservation();
    return ar && !br;
}

bool WorldPoolControl::hasObjectReservation(const Object* requester, WorldTownType townType,
                                            const std::string& key) const {
    WorldPool* pool = Pool(townType);
    FlyTemplateObj* tmpl = pool ? pool->FindTemplate(key) : nullptr;
    return tmpl && tmpl->hasReservation(requester);
}

Routine WorldPoolControl::LoadTemplateRoutine() {
    // Waiting a frame lets pools added in the same frame join the queue before the first one is
    // picked.
    co_await NextFrame();
    // The queue is sorted on each pass, since pools and requests can arrive while the routine
    // waits.
    while (!_lstReserved.empty()) {
        // The preloaded pool (and one with reservations) first.
        StableSortBy(_lstReserved, &WorldPoolControl::CompareTownPriarity);
        Ref<WorldPool> pool = _lstReserved.front();
        _lstReserved.erase(_lstReserved.begin());
        if (!pool) continue;
        // The completer may run after the pool is gone, so it holds a Ref and tests it.
        Ref<WorldPool> target = pool;
        pool->LoadTemplates([target] {
            if (target) target->MarkLoaded();
        });
        // A preloaded pool holds the queue while requests wait on it; its other templates,
        // and an ASYNC pool's, go on loading by themselves while the next pool starts.
        while (pool && pool->WaitForReservation()) co_await NextFrame();
    }
    // With the handle cleared, the next AddTemplateReservation starts a new routine.
    _coLoadTemplate = {};
}

Node* WorldPoolControl::GetObject(WorldTownType townType, const std::string& key) {
    WorldPool* pool = Pool(townType);
    if (!pool) {
        Log::Warning("Can't find townType : {}", EnumName(townType));
        return nullptr;
    }
    // This form neither queues nor waits: until the whole pool is loaded it gives nullptr. The
    // overload with a completer is the one that starts loading.
    if (!pool->isLoaded()) return nullptr;
    Node* node = pool->Get(key);
    if (node) pool->CountOut(1);
    return node;
}

void WorldPoolControl::GetObject(Object* requester, WorldTownType townType, const std::string& key,
                                 std::function<void(Node*)> completer) {
    WorldPool* pool = Pool(townType);
    if (!pool) {
        Log::Warning("Can't find townType : {}", EnumName(townType));
        return;
    }
    // Done before the key is looked up, so even a request for an unknown key gets the pool
    // loading.
    if (!pool->isLoaded()) AddTemplateReservation(pool);
    FlyTemplateObj* tmpl = pool->FindTemplate(key);
    // An unknown key is answered at once with nullptr, whereas an unknown town returns above
    // without calling the completer.
    if (!tmpl) {
        if (completer) completer(nullptr);
        return;
    }
    // The template's own state decides here, not the pool's, so a template that is ready can be
    // served, within this call, while the rest still load.
    if (tmpl->isLoaded()) {
        Node* node = pool->Get(key);
        if (node) pool->CountOut(1);
        if (completer) completer(node);
        return;
    }
    // A requester that asks again for the same key first drops its earlier reservation.
    tmpl->RemoveReservation(requester);
    Ref<WorldPool> ref(pool);
    pool->Request(key, requester, [ref, completer = std::move(completer)](Node* made) {
        // Counted when the visual arrives and not when it is requested, so a request cancelled
        // before that has nothing to undo.
        if (ref && made) ref->CountOut(1);
        if (completer) completer(made);
    });
}

// Serves two cases in one call: with a requester it cancels a waiting request, with a visual it
// takes that back. Either may be null, and both kinds of release can lead to the unloading below.
void WorldPoolControl::ReleaseObject(const Object* requester, WorldTownType townType, const std::string& key,
                                     Node* visual) {
    WorldPool* pool = Pool(townType);
    if (!pool) return;
    if (requester)
        if (FlyTemplateObj* tmpl = pool->FindTemplate(key)) tmpl->RemoveReservation(requester);
    if (visual) pool->Take(visual);
    // With two visuals out, the first release leaves a count of 1 and the pool stays; the second
    // brings it to 0 and, if no request is waiting, the pool unloads.
    if (pool->unloadNotUsed() && pool->HasNoReferance() && pool->OutCount() <= 0) {
        // Taken out of the queue so that the routine does not load the pool again straight after
        // it is emptied. A later request queues it anew.
        std::erase_if(_lstReserved, [&](const Ref<WorldPool>& r) { return r.SameAs(pool); });
        pool->Unload();
    }
}

// Tells whether loading that matters is still pending: a SEMI_ASYNC pool with a request waiting,
// or a DEFAULT pool not yet loaded. ASYNC pools are left out even when requests wait on them.
bool WorldPoolControl::hasTemplateReservation() const {
    for (auto& [type, pool] : _dictWorldPool) {
        if (!pool) continue;
        if (pool->flyweightType() == FlyWeightType::SEMI_ASYNC)
            for (auto& t : pool->templates())
                if (t->hasReservation()) return true;
        if (pool->flyweightType() == FlyWeightType::DEFAULT && !pool->isLoaded()) return true;
    }
    return false;
}

std::string WorldPoolControl::GetVaildPrefabName(WorldTownType townType, const std::string& name) const {
    WorldPool* pool = Pool(townType);
    if (pool && pool->FindTemplate(name)) return name;
    // The fallback name is returned without being looked up, so it can be a key the pool lacks.
    return "n_simple";
}

// ---- the factory -------------------------------------------------------------------------------

void WorldFactory::CreateWorldObject(WorldTownType townType, const std::string& assetName, WorldObjectType type,
                                     const std::function<void(Node*)>& onCompleted) {
    // Posts, doors and visitors use a fixed prefab name; for them the given asset name appears
    // only in the error text.
    std::string name = assetName;
    if (type == WorldObjectType::POST) name = "WorldPost";
    if (type == WorldObjectType::DOOR) name = "WorldDoor";
    if (type == WorldObjectType::VISITOR) name = "WorldHeartTree";
    Node* made = nullptr;
    try {
        made = WorldAssets::Instantiate(name, nullptr);
        if (made) {
            if (auto* visual = made->GetComponent<WorldSimpleObject>()) visual->CalcurateWorldObject();
        } else {
            made = CreateSkeletonObject(townType, name);
        }
    } catch (const std::exception& e) {
        // The failure is passed on with the asset name added, and in that case the completer does
        // not run.
        throw std::runtime_error("assetName : " + assetName + "\n" + e.what() + "\n\n");
    }
    if (!made) Log::Missing("world template", name);
    // The completer runs before this call returns and receives nullptr when neither a prefab nor a
    // skeleton could be made.
    if (onCompleted) onCompleted(made);
}

Node* WorldFactory::CreateSkeletonObject(WorldTownType townType, const std::string& assetName) {
    // A skeleton of the asset's own name is preferred. If there is none, or no loader is set, the
    // town's default is used.
    std::shared_ptr<const SkeletonData> data = loadSkeleton ? loadSkeleton(assetName + "_SkeletonData.asset") : nullptr;
    if (!data) data = GetDefaultSkeletonDataAsset(townType);
    Scene* scene = Scenes::Active();
    if (!data || !scene) return nullptr;
    Log::Info("{} is drawn by the rig {}", assetName, data->name);
    Node* root = scene->CreateRoot(assetName);
    // The rig sits on a child, while WorldSimpleObject goes on the root that is returned.
    Node* part = root->AddChild(assetName);
    auto* anim = part->AddComponent<SkeletonAnimation>();
    anim->SetData(data);
    auto* renderer = part->AddComponent<SkeletonRenderer>();
    renderer->SetAtlas(WorldAssets::Atlas());
    // The pick highlight tints skeleton visuals through the added ("_Black") colour.
    anim->SetMaterialColor("_Black", Color(0, 0, 0, 0));
    if (anim->HasAnimation("IDLE")) {
        anim->SetAnimation(0, "IDLE", true);
        // A step of zero time applies the first frame's pose now, before CalcurateWorldObject runs
        // below.
        anim->UpdateBy(0);
    }
    root->AddComponent<WorldSimpleObject>()->CalcurateWorldObject();
    return root;
}

std::map<WorldTownType, std::shared_ptr<const SkeletonData>>& WorldFactory::DefaultAssets() {
    static std::map<WorldTownType, std::shared_ptr<const SkeletonData>> cache;
    return cache;
}

// Each town with a theme is looked up once and then served from the cache. TOWN3, for example,
// loads "museum_simple_SkeletonData.asset" on the first call and reuses the result afterwards.
std::shared_ptr<const SkeletonData> WorldFactory::GetDefaultSkeletonDataAsset(WorldTownType townType) {
    auto& cache = DefaultAssets();
    if (auto it = cache.find(townType); it != cache.end()) return it->second;
    // The theme of each town with a look of its own.
    static const std::map<WorldTownType, const char*> kThemes = {
        {WorldTownType::COMMON, "world_simple_SkeletonData.asset"},
        {WorldTownType::TOWN1, "harlo_simple_SkeletonData.asset"},
        {WorldTownType::TOWN2, "skyland_simple_SkeletonData.asset"},
        {WorldTownType::TOWN3, "museum_simple_SkeletonData.asset"},
        {WorldTownType::TOWN4, "space_simple_SkeletonData.asset"},
        {WorldTownType::TOWN5, "edo_simple_SkeletonData.asset"},
        {WorldTownType::TOWN6, "cookie_simple_SkeletonData.asset"},
        {WorldTownType::TOWN7, "dinosaur_simple_SkeletonData.asset"},
        {WorldTownType::TOWN8, "amusementpark_simple_SkeletonData.asset"},
        {WorldTownType::TOWN9, "pirate_simple_SkeletonData.asset"},
        {WorldTownType::TOWN1_SEASON2, "music_simple_SkeletonData.asset"},
        {WorldTownType::TOWN2_SEASON2, "mirazel_simple_SkeletonData.asset"},
        {WorldTownType::TOWN3_SEASON2, "toy_simple_SkeletonData.asset"},
    };
    auto theme = kThemes.find(townType);
    if (theme == kThemes.end()) return nullptr;
    auto data = loadSkeleton ? loadSkeleton(theme->second) : nullptr;
    // A null result is cached too, so a theme that gave no data is not tried again until Clear.
    cache[townType] = data;
    return data;
}

// Drops only the cache's shared pointers; data that another shared_ptr still holds stays alive.
void WorldFactory::Clear() { DefaultAssets().clear(); }

#include "engine/core/scene.h"

#include <algorithm>
#include <map>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace engine {

namespace {

#ifdef __GLIBC__
// Big blocks (decoded pictures before their upload, sounds, inflated assets) are mapped on
// their own and unmapped when freed. The allocator's default raises that limit after the
// first such block is freed, and later ones then stay in the heap, which cannot shrink past
// the highest block still in use.
const bool bigBlocksMapped = [] { return mallopt(M_MMAP_THRESHOLD, 256 * 1024) == 1; }();
// Eight heaps in all, whatever the number of threads. By default each thread that allocates
// gets a heap of its own, kept when the thread ends and handed to the next one: the start's
// reading threads left the tables they made in one, among the holes of what the threads after
// them freed there, and every other thread a part-filled heap. Fewer than eight make the main
// thread share its heap's lock with the threads that read ahead at the start, and wait for it
// whenever one of them is preempted while it holds it.
const bool fewHeaps = [] { return mallopt(M_ARENA_MAX, 8) == 1; }();
#endif

struct PendingLoad {
    std::string name;
    LoadMode mode;
    bool unload = false;
    std::shared_ptr<AsyncOperation> op;
};

struct SceneState {
    std::map<std::string, Scenes::Builder> builders;
    std::vector<std::unique_ptr<Scene>> loaded;  // in load order
    std::unique_ptr<Scene> persistent;
    Scene* active = nullptr;
    int64_t generation = 0;
    std::vector<PendingLoad> pending;
};

SceneState& State() {
    static SceneState state;
    return state;
}

void UnloadScene(std::unique_ptr<Scene> scene) {
    std::vector<Node*> roots;
    for (auto& root : scene->Roots()) roots.push_back(root.get());
    Engine::DestroyTrees(roots);
    if (State().active == scene.get()) State().active = nullptr;
}

}  // namespace

// ---- Scene ---------------------------------------------------------------------------------

Scene::~Scene() = default;

Node* Scene::CreateRoot(std::string name) { return AdoptRoot(std::make_unique<Node>(std::move(name))); }

Node* Scene::AdoptRoot(std::unique_ptr<Node> node) {
    Node* raw = node.get();
    raw->_parent = nullptr;
    raw->_scene = this;
    raw->MarkDirty();
    _roots.push_back(std::move(node));
    if (raw->ActiveInHierarchy()) raw->PropagateActivation();
    return raw;
}

Node* Scene::FindRoot(std::string_view name) const {
    for (auto& root : _roots)
        if (root->Name() == name && !root->IsDestroying()) return root.get();
    return nullptr;
}

// ---- Scenes --------------------------------------------------------------------------------

void Scenes::Register(std::string name, Builder builder) { State().builders[std::move(name)] = std::move(builder); }

bool Scenes::IsRegistered(const std::string& name) { return State().builders.count(name) > 0; }

std::shared_ptr<AsyncOperation> Scenes::Load(std::string name, LoadMode mode) {
    auto op = std::make_shared<AsyncOperation>();
    State().pending.push_back({std::move(name), mode, false, op});
    return op;
}

std::shared_ptr<AsyncOperation> Scenes::Unload(std::string name) {
    auto op = std::make_shared<AsyncOperation>();
    State().pending.push_back({std::move(name), LoadMode::Additive, true, op});
    return op;
}

Scene& Scenes::LoadNow(const std::string& name, LoadMode mode) {
    auto& state = State();
    // The process's first scene lets nothing go: the free lists then hold only what the
    // preparation freed, which the scenes reuse, and a trim would wait for the arenas of the
    // threads still reading ahead.
    const bool letGo = mode == LoadMode::Single && !state.loaded.empty();
    if (mode == LoadMode::Single) {
        ++state.generation;
        auto old = std::move(state.loaded);
        state.loaded.clear();
        state.active = nullptr;
        for (auto& scene : old) {
            scene->_loaded = false;
        }
        for (auto& scene : old) UnloadScene(std::move(scene));
    }
    state.loaded.push_back(std::make_unique<Scene>(name));
    Scene* scene = state.loaded.back().get();
    if (mode == LoadMode::Single || !state.active) state.active = scene;
    auto it = state.builders.find(name);
    if (it == state.builders.end()) {
        Log::Error("scene '{}' is not registered; it is loaded empty", name);
    } else {
        try {
            it->second(*scene);
        } catch (const std::exception& e) {
            Log::Exception("building scene " + name, e.what());
        }
    }
#ifdef __GLIBC__
    // What the old scene let go goes back to the system, not only to the allocator's free
    // lists: a scene change is the one moment when much is freed at once.
    if (letGo) malloc_trim(0);
#else
    (void)letGo;
#endif
    return *scene;
}

Scene* Scenes::Active() { return State().active; }
int64_t Scenes::Generation() { return State().generation; }
std::string Scenes::ActiveName() { return State().active ? State().active->Name() : std::string(); }
void Scenes::SetActive(Scene* scene) { State().active = scene; }

Scene* Scenes::Find(const std::string& name) {
    for (auto& scene : State().loaded)
        if (scene->Name() == name) return scene.get();
    if (name == Persistent().Name()) return &Persistent();
    return nullptr;
}

std::vector<Scene*> Scenes::Loaded() {
    std::vector<Scene*> out;
    for (auto& scene : State().loaded) out.push_back(scene.get());
    out.push_back(&Persistent());
    return out;
}

Scene& Scenes::Persistent() {
    auto& state = State();
    if (!state.persistent) state.persistent = std::make_unique<Scene>("DontDestroyOnLoad");
    return *state.persistent;
}

void Scenes::KeepAlive(Node* node) {
    if (!node) return;
    Node* root = node->Root();
    if (root->GetScene() == &Persistent()) return;
    bool was = root->ActiveInHierarchy();
    std::unique_ptr<Node> owned = root->Detach();
    if (!owned) return;
    owned->_scene = &Persistent();
    Persistent()._roots.push_back(std::move(owned));
    if (!was && root->ActiveInHierarchy()) root->PropagateActivation();
}

namespace {

// The first active node of that name below `node`, in the order of Node::FindDeep (each level's
// children before their own children); an inactive node hides its whole subtree, so an inactive
// namesake found first does not shadow an active one further on.
Node* FindActiveBelow(const Node& node, std::string_view name) {
    for (size_t i = 0; i < node.ChildCount(); ++i)
        if (Node* child = node.Child(i); child->ActiveSelf() && !child->IsDestroying() && child->Name() == name)
            return child;
    for (size_t i = 0; i < node.ChildCount(); ++i)
        if (Node* child = node.Child(i); child->ActiveSelf() && !child->IsDestroying())
            if (Node* hit = FindActiveBelow(*child, name)) return hit;
    return nullptr;
}

}  // namespace

Node* Scenes::FindNode(std::string_view name) {
    for (Scene* scene : Loaded()) {
        for (auto& root : scene->Roots()) {
            if (!root->ActiveSelf()) continue;
            if (root->Name() == name) return root.get();
            if (Node* hit = FindActiveBelow(*root, name)) return hit;
        }
    }
    return nullptr;
}

void Scenes::Step() {
    auto& state = State();
    if (state.pending.empty()) return;
    auto pending = std::move(state.pending);
    state.pending.clear();
    for (auto& load : pending) {
        if (load.unload) {
            auto it =
                std::find_if(state.loaded.begin(), state.loaded.end(), [&](auto& s) { return s->Name() == load.name; });
            if (it != state.loaded.end()) {
                std::unique_ptr<Scene> scene = std::move(*it);
                state.loaded.erase(it);
                scene->_loaded = false;
                UnloadScene(std::move(scene));
                if (!state.active && !state.loaded.empty()) state.active = state.loaded.back().get();
            }
        } else {
            LoadNow(load.name, load.mode);
        }
        load.op->Complete();
    }
}

void Scenes::UnloadAll() {
    auto& state = State();
    state.pending.clear();
    auto old = std::move(state.loaded);
    state.loaded.clear();
    if (state.persistent) old.push_back(std::move(state.persistent));
    for (auto& scene : old) scene->_loaded = false;
    std::vector<Node*> roots;
    for (auto& scene : old)
        for (auto& root : scene->Roots()) roots.push_back(root.get());
    Engine::DestroyTrees(roots);
    state.active = nullptr;
}

}  // namespace engine

/*
 * Runs the frame loop and owns the lists behind it. Tick drains posted work, steps the scenes,
 * starts waiting components, then calls Update and LateUpdate between routines and registered
 * stages, and ends with destruction and list compaction. Components enter and leave the lists
 * through RegisterUpdate and UnregisterUpdate, which Node calls on enable and disable. Destroyed
 * objects pass through Bury into a graveyard, so their memory outlives the hooks that destroyed
 * them. Only the posted work is guarded by a lock; all other state belongs to the main thread.
 */
#include "engine/core/engine.h"

#include <algorithm>
#include <map>
#include <mutex>

#include "engine/core/log.h"
#include "engine/core/routine.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"

namespace engine {

namespace {

struct Delayed {
    std::shared_ptr<ObjectHandle> target;
    double at;  // scaled time
};

struct EngineState {
    std::mutex postMutex;
    std::vector<std::function<void()>> posted;
    // Keyed by ids that only grow, so steps of one stage run in the order they were added.
    std::map<int, std::pair<FrameStage, std::function<void()>>> stages;
    int nextStage = 1;
    std::vector<Component*> updates;  // enable order; null where a component left
    // The enabled components whose types may have an Update or a LateUpdate of their own, in
    // enable order; null where a component left or turned out to have neither.
    std::vector<Component*> frameCalls;
    std::vector<std::shared_ptr<ObjectHandle>> pendingStart;
    std::vector<Delayed> destroyQueue;
    std::vector<std::unique_ptr<Object>> graveyard;
};

EngineState& State() {
    static EngineState state;
    return state;
}

void RunStage(FrameStage stage) {
    // Copy: a stage may remove itself or add others.
    std::vector<std::function<void()>> steps;
    for (auto& [id, entry] : State().stages)
        if (entry.first == stage) steps.push_back(entry.second);
    // A step removed by an earlier step of the same pass still runs this once, and one added waits
    // for the next pass.
    for (auto& step : steps) {
        try {
            step();
        } catch (const std::exception& e) {
            Log::Exception("frame stage", e.what());
        }
    }
}

// Keeps one failing hook from ending the frame: exceptions derived from std::exception are logged
// with the node's path, or "?" without a node.
template <class F>
void Guarded(Component* c, const char* hook, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        Log::Exception(std::string(hook) + " of " + (c->GetNode() ? c->GetNode()->Path() : "?"), e.what());
    }
}

// Searches the whole subtree, since freeing a node frees everything below it; one pin anywhere
// holds back the entire tree.
bool Pinned(const Node& node) {
    if (node.Handle()->pins > 0) return true;
    for (auto& c : node.Components())
        if (c->Handle()->pins > 0) return true;
    for (auto& child : node.Children())
        if (Pinned(*child)) return true;
    return false;
}

bool PinnedObject(const Object& object) {
    if (auto* node = dynamic_cast<const Node*>(&object)) return Pinned(*node);
    return object.Handle()->pins > 0;
}

}  // namespace

int64_t Engine::Frame() { return Time::FrameCount(); }

void Engine::Post(std::function<void()> work) {
    std::lock_guard lock(State().postMutex);
    State().posted.push_back(std::move(work));
}

int Engine::AddStage(FrameStage stage, std::function<void()> step) {
    int id = State().nextStage++;
    State().stages[id] = {stage, std::move(step)};
    return id;
}

void Engine::RemoveStage(int id) { State().stages.erase(id); }

void Engine::RegisterUpdate(Component* component) {
    auto& state = State();
    if (component->_updateSlot >= 0) return;
    component->_updateSlot = static_cast<int>(state.updates.size());
    state.updates.push_back(component);
    if (component->_frameCalls) {
        component->_frameSlot = static_cast<int>(state.frameCalls.size());
        state.frameCalls.push_back(component);
    }
    // A component disabled and enabled again before its start is queued twice; Tick skips the
    // second entry by `_started`.
    if (!component->_started) state.pendingStart.push_back(component->Handle());
}

// Nulls the slot instead of erasing it, so a loop in Tick is not shifted and the other slots stay
// right. The range check covers slots left over after Shutdown emptied the lists: a slot of 3 with
// an empty list is just reset to -1.
void Engine::UnregisterUpdate(Component* component) {
    auto& state = State();
    if (component->_updateSlot >= 0 && component->_updateSlot < static_cast<int>(state.updates.size()))
        state.updates[component->_updateSlot] = nullptr;
    component->_updateSlot = -1;
    if (component->_frameSlot >= 0 && component->_frameSlot < static_cast<int>(state.frameCalls.size()))
        state.frameCalls[component->_frameSlot] = nullptr;
    component->_frameSlot = -1;
}

void Engine::Tick(float realDelta) {
    auto& state = State();
    Time::BeginFrame(realDelta);

    // Main-thread queue.
    std::vector<std::function<void()>> posted;
    {
        // Only the swap is done under the lock. Work that calls Post itself therefore does not
        // deadlock, and what it posts runs next frame.
        std::lock_guard lock(state.postMutex);
        posted.swap(state.posted);
    }
    for (auto& work : posted) {
        try {
            work();
        } catch (const std::exception& e) {
            Log::Exception("main-thread work", e.what());
        }
    }

    Scenes::Step();
    RunStage(FrameStage::Input);

    // Starts, before the first update; those still inactive wait for their activation.
    if (!state.pendingStart.empty()) {
        // Taken out first, because a Start that enables another component adds to `pendingStart`;
        // that one starts next frame.
        auto pending = std::move(state.pendingStart);
        state.pendingStart.clear();
        for (auto& handle : pending) {
            auto* c = static_cast<Component*>(handle->target);
            if (!c || c->_started) continue;
            if (!c->IsActiveAndEnabled()) {
                continue;  // re-queued when it is enabled again
            }
            // Set before the call, so a Start that turns its component off and on does not queue
            // it again.
            c->_started = true;
            Guarded(c, "Start", [&] { c->Start(); });
        }
    }

    // The count is fixed here, so components enabled during the loop wait for a later pass; the
    // second bound covers a list emptied by Shutdown meanwhile.
    size_t count = state.frameCalls.size();
    for (size_t i = 0; i < count && i < state.frameCalls.size(); ++i) {
        Component* c = state.frameCalls[i];
        if (c && c->_started && (c->_frameCalls & Component::kUpdateCall)) Guarded(c, "Update", [&] { c->Update(); });
    }

    Routines::RunUpdateStep();
    RunStage(FrameStage::Animation);

    count = state.frameCalls.size();
    for (size_t i = 0; i < count && i < state.frameCalls.size(); ++i) {
        Component* c = state.frameCalls[i];
        if (c && c->_started && (c->_frameCalls & Component::kLateUpdateCall))
            Guarded(c, "LateUpdate", [&] { c->LateUpdate(); });
    }

    RunStage(FrameStage::Draw);
    Routines::RunEndOfFrameStep();

    // Deferred destruction.
    if (!state.destroyQueue.empty()) {
        double now = Time::Now();
        std::vector<Delayed> due;
        std::vector<Delayed> later;
        for (auto& d : state.destroyQueue) (d.at <= now ? due : later).push_back(d);
        // The queue is replaced before anything is destroyed, so a Destroy called from a hook
        // lands in the new queue and is handled next frame.
        state.destroyQueue = std::move(later);
        for (auto& d : due)
            if (d.target->target) DestroyImmediate(d.target->target);
    }
    FreeGraveyard(false);

    // Compact the lists; a component found to have no per-frame call of its own leaves the
    // second for good.
    std::erase(state.updates, nullptr);
    // Slots must match positions again: with [A, null, B], B moves from 2 to 1. A stale slot would
    // make UnregisterUpdate null another component's entry.
    for (size_t i = 0; i < state.updates.size(); ++i) state.updates[i]->_updateSlot = static_cast<int>(i);
    std::erase_if(state.frameCalls, [](Component* c) {
        if (c && c->_frameCalls) return false;
        if (c) c->_frameSlot = -1;
        return true;
    });
    for (size_t i = 0; i < state.frameCalls.size(); ++i) state.frameCalls[i]->_frameSlot = static_cast<int>(i);
}

void Engine::Destroy(Object* object, float delaySeconds) {
    if (!object || object->IsDestroyed()) return;
    // Without a delay the object counts as destroying from now on; with one it is left unmarked
    // until due.
    if (delaySeconds <= 0) object->MarkDestroying();
    State().destroyQueue.push_back({object->Handle(), Time::Now() + std::max(0.0f, delaySeconds)});
}

void Engine::DestroyImmediate(Object* object) {
    if (!object || object->IsDestroyed()) return;
    if (auto* node = dynamic_cast<Node*>(object)) {
        DestroyTrees({node});
    } else if (auto* component = dynamic_cast<Component*>(object)) {
        DestroyComponentNow(component);
    }
}

// Works in passes over all trees: collect, disable, OnDestroy, mark dead, detach. Nodes come
// parent first, but the stack reverses siblings: a root with children A and B gives root, B, A.
void Engine::DestroyTrees(const std::vector<Node*>& roots) {
    std::vector<Node*> all;
    std::vector<Ref<Node>> tops;
    for (Node* root : roots) {
        if (!root || root->IsDestroyed()) continue;
        tops.push_back(root);
        std::vector<Node*> stack{root};
        while (!stack.empty()) {
            Node* n = stack.back();
            stack.pop_back();
            if (n->IsDestroyed()) continue;
            n->MarkDestroying();
            all.push_back(n);
            for (auto& child : n->Children()) stack.push_back(child.get());
        }
    }
    // Every hook of every tree runs before anything is marked dead or freed.
    for (Node* n : all) {
        for (size_t i = 0; i < n->_components.size(); ++i) {
            Component* c = n->_components[i].get();
            c->MarkDestroying();
            c->StopAllRoutines();
            Node::DisableComponent(*c);
        }
    }
    for (Node* n : all) {
        for (size_t i = 0; i < n->_components.size(); ++i) {
            Component* c = n->_components[i].get();
            if (c->_awoken && !c->IsDestroyed()) Guarded(c, "OnDestroy", [&] { c->OnDestroy(); });
        }
    }
    for (Node* n : all) {
        for (auto& c : n->_components) {
            // Again, because OnDisable or OnDestroy may have started new routines.
            c->StopAllRoutines();
            UnregisterUpdate(c.get());
            c->MarkDestroyed();
        }
        n->MarkDestroyed();
    }
    for (auto& top : tops) {
        (void)top;
    }
    for (Node* root : roots) {
        if (!root) continue;
        std::unique_ptr<Node> owned = root->Detach();
        if (owned) Bury(std::move(owned));
    }
}

void Engine::DestroyComponentNow(Component* c) {
    if (c->IsDestroyed()) return;
    c->MarkDestroying();
    c->StopAllRoutines();
    Node::DisableComponent(*c);
    if (c->_awoken) Guarded(c, "OnDestroy", [&] { c->OnDestroy(); });
    c->StopAllRoutines();
    UnregisterUpdate(c);
    c->MarkDestroyed();
    Node* node = c->_node;
    if (!node) return;
    auto& list = node->_components;
    auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == c; });
    if (it != list.end()) {
        // Taken out of the list but not freed, as the call may come from one of the component's
        // own methods.
        std::unique_ptr<Component> owned = std::move(*it);
        list.erase(it);
        Bury(std::move(owned));
    }
}

void Engine::Bury(std::unique_ptr<Object> object) { State().graveyard.push_back(std::move(object)); }

void Engine::FreeGraveyard(bool force) {
    auto& graveyard = State().graveyard;
    if (graveyard.empty()) return;
    // The list is moved out so that pinned objects, and any buried by a destructor, go into a
    // fresh one for a later pass. `force` ignores pins.
    auto dead = std::move(graveyard);
    graveyard.clear();
    for (auto& object : dead) {
        if (!force && PinnedObject(*object))
            graveyard.push_back(std::move(object));  // a member routine still runs on it
        else
            object.reset();
    }
}

void Engine::SendPause(bool paused) {
    // A copy, since a hook may enable components and grow the list. One destroyed by an earlier
    // hook is still allocated in the graveyard, so IsDestroyed can be asked.
    auto updates = State().updates;
    for (Component* c : updates)
        if (c && !c->IsDestroyed()) Guarded(c, "OnApplicationPause", [&] { c->OnApplicationPause(paused); });
}

void Engine::SendQuit() {
    auto updates = State().updates;
    for (Component* c : updates)
        if (c && !c->IsDestroyed()) Guarded(c, "OnApplicationQuit", [&] { c->OnApplicationQuit(); });
}

void Engine::Shutdown() {
    Scenes::UnloadAll();
    Routines::Clear();
    auto& state = State();
    // The update lists hold raw component pointers, so they are emptied before the graveyard is
    // freed by force. Stages stay registered.
    state.destroyQueue.clear();
    state.pendingStart.clear();
    state.updates.clear();
    state.frameCalls.clear();
    FreeGraveyard(true);
    {
        std::lock_guard lock(state.postMutex);
        state.posted.clear();
    }
}

}  // namespace engine

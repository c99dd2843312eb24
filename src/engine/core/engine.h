#pragma once
// The frame loop and the engine's deferred work.
//
// One frame: main-thread queue, pending scene loads, input, starts, updates, routines,
// tweens and animation, late updates, drawing, end-of-frame routines, deferred
// destruction. Modules outside the core (input, tweens, animation, drawing) hook into
// their step with AddStage, so the core knows nothing of them.

#include <functional>
#include <memory>
#include <string>

#include "engine/core/node.h"

namespace engine {

enum class FrameStage { Input, Animation, Draw };

class Engine {
public:
    // Runs one frame with the given real step in seconds.
    static void Tick(float realDelta);
    // Queues work for the main thread's next frame; safe from any thread.
    static void Post(std::function<void()> work);
    static int AddStage(FrameStage stage, std::function<void()> step);
    static void RemoveStage(int id);

    // Destroys at the end of this frame, or after `delaySeconds` of scaled time.
    static void Destroy(Object* object, float delaySeconds = 0);
    // Runs the destroy hooks now; the memory is freed at the end of the frame.
    static void DestroyImmediate(Object* object);

    // Application pause (minimised) and quit, sent to every enabled component.
    static void SendPause(bool paused);
    static void SendQuit();

    // Ends everything: scenes, routines, deferred work (process end, tests).
    static void Shutdown();

    // Frames run so far; the same as Time::FrameCount.
    static int64_t Frame();

    // Destroys several trees at once: every hook of every tree runs before any is marked dead.
    static void DestroyTrees(const std::vector<Node*>& roots);

private:
    friend class Node;
    friend class Component;
    friend class Scenes;
    friend class Scene;
    static void RegisterUpdate(Component* component);
    static void UnregisterUpdate(Component* component);
    static void DestroyComponentNow(Component* component);
    static void Bury(std::unique_ptr<Object> object);
    static void FreeGraveyard(bool force);
};

inline void Destroy(Object* object, float delaySeconds = 0) { Engine::Destroy(object, delaySeconds); }
inline void DestroyImmediate(Object* object) { Engine::DestroyImmediate(object); }

}  // namespace engine

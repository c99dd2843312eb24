#pragma once
// The base of all behaviour: a component lives on a node and gets the engine's callbacks.
//
// Life cycle: Awake when its node first becomes active in a scene (or at once when added
// to an active node); OnEnable at every activation while enabled; Start later, before its
// first Update; Update and LateUpdate each frame while enabled and active; OnDisable;
// OnDestroy before any memory of its tree is freed. A disabled component gets no
// per-frame call. A component hosts routines; they end when its node is deactivated or
// destroyed.

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace engine {

class Node;
struct TypeInfo;

class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    Node* GetNode() const { return _node; }
    Node& node() const { return *_node; }

    bool Enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    // Enabled, on a node that is active in a live scene.
    bool IsActiveAndEnabled() const;
    // Routines may run only while the node is active in a live scene.
    bool CanHostRoutines() const;

    // ---- routines --------------------------------------------------------------------
    RoutineHandle StartRoutine(Routine routine) { return Routines::Start(this, std::move(routine)); }
    // A named routine can be stopped by name; only routines started by name are hit.
    RoutineHandle StartRoutine(std::string name, Routine routine) {
        return Routines::Start(this, std::move(routine), std::move(name));
    }
    void StopRoutine(const RoutineHandle& handle) { Routines::Stop(handle); }
    void StopRoutine(const std::string& name) { Routines::StopHostedBy(Handle(), &name); }
    void StopAllRoutines() { Routines::StopHostedBy(Handle()); }

    // ---- calls by name ----------------------------------------------------------------
    // Calls a method described by this type (see reflect.h) after a delay in scaled
    // seconds; 0 waits one frame. An unknown name is harmless.
    void Invoke(std::string method, float delaySeconds);
    // The reflected type of this component, or null when it was never described.
    const TypeInfo* GetTypeInfo() const;

    // ---- engine callbacks -------------------------------------------------------------
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool paused) {}
    virtual void OnApplicationQuit() {}

private:
    friend class Node;
    friend class Engine;
    // The per-frame calls. The base ones only note that this type has none of its own, so
    // the engine stops making them; being private, no override can reach them by mistake.
    virtual void Update() { _frameCalls &= ~kUpdateCall; }
    virtual void LateUpdate() { _frameCalls &= ~kLateUpdateCall; }
    static constexpr unsigned char kUpdateCall = 1, kLateUpdateCall = 2;

    Node* _node = nullptr;
    bool _enabled = true;
    bool _awoken = false;
    bool _started = false;
    bool _onEnabledCalled = false;                              // OnEnable ran without a matching OnDisable
    unsigned char _frameCalls = kUpdateCall | kLateUpdateCall;  // those this type may have
    int _updateSlot = -1;                                       // place in the engine's list of enabled components
    int _frameSlot = -1;                                        // place in its list of those with per-frame calls
};

}  // namespace engine

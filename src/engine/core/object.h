#pragma once
// The base of everything the engine owns (nodes and components) and the weak handle
// through which everything else refers to them.
//
// An object is owned by exactly one parent (a scene owns its root nodes, a node its
// children and components). Others hold a Ref<T>, which tests false once the object is
// destroyed, keeps its identity for comparing and hashing, and throws when a dead one is
// dereferenced. Memory is freed only at a safe point of the frame, and never while a
// routine that belongs to the object (a member routine) is still alive.

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

namespace engine {

class Object;

// The shared record behind every Ref: the target while it lives, its identity always.
struct ObjectHandle {
    Object* target = nullptr;
    uint64_t id = 0;
    int pins = 0;  // member routines still running on the object keep its memory
};

class DeadReferenceError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    uint64_t InstanceId() const { return _handle->id; }
    const std::shared_ptr<ObjectHandle>& Handle() const { return _handle; }

    // True once Destroy has been asked for (the object may still be alive until the frame ends).
    bool IsDestroying() const { return _destroying; }
    // True once the object's destroy hooks have run; every Ref to it tests false from then on.
    bool IsDestroyed() const { return _handle->target == nullptr; }

protected:
    friend class Node;
    friend class Engine;
    void MarkDestroying() { _destroying = true; }
    void MarkDestroyed() { _handle->target = nullptr; }

private:
    std::shared_ptr<ObjectHandle> _handle;
    bool _destroying = false;
};

// A weak handle to an engine object.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : _handle(target ? target->Handle() : nullptr) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : _handle(other.RawHandle()) {}

    explicit operator bool() const { return _handle && _handle->target; }
    bool IsAlive() const { return static_cast<bool>(*this); }

    // The target, or nullptr once destroyed.
    T* Get() const { return IsAlive() ? static_cast<T*>(static_cast<Object*>(_handle->target)) : nullptr; }
    T* operator->() const { return &operator*(); }
    T& operator*() const {
        if (!IsAlive()) throw DeadReferenceError("dereferenced a destroyed object");
        return *static_cast<T*>(static_cast<Object*>(_handle->target));
    }

    // Identity survives the target: two refs to one object stay equal after it dies.
    bool operator==(const Ref& other) const { return _handle == other._handle; }
    bool operator==(std::nullptr_t) const { return !IsAlive(); }
    bool SameAs(const Object* object) const { return object && _handle == object->Handle(); }
    uint64_t Id() const { return _handle ? _handle->id : 0; }

    const std::shared_ptr<ObjectHandle>& RawHandle() const { return _handle; }
    void Reset() { _handle.reset(); }

    // A checked downcast; empty when the target is not a U.
    template <class U>
    Ref<U> As() const {
        return Ref<U>(dynamic_cast<U*>(Get()));
    }

private:
    std::shared_ptr<ObjectHandle> _handle;
};

}  // namespace engine

template <class T>
struct std::hash<engine::Ref<T>> {
    size_t operator()(const engine::Ref<T>& ref) const noexcept { return std::hash<uint64_t>{}(ref.Id()); }
};

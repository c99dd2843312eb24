#pragma once
// Callbacks bound to an owner: skipped once the owner is destroyed, compared by owner and
// method so that they can be removed again, and collected in lists that call a snapshot
// of themselves (a callee may add or remove entries, itself included).
//
//   _onClick.Add(Callback<>(this, &UIGameStart::OnPlay));
//   _onClick.Remove(Callback<>(this, &UIGameStart::OnPlay));

#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <typeinfo>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/object.h"

namespace engine {

template <class... Args>
class Callback {
public:
    Callback() = default;
    Callback(std::nullptr_t) {}

    // A method of an engine object; skipped once the object is destroyed.
    template <class T, class R>
        requires std::is_base_of_v<Object, T>
    Callback(T* owner, R (T::*method)(Args...)) : _owner(owner->Handle()), _owned(true) {
        _fn = [owner, method](Args... args) { (owner->*method)(std::forward<Args>(args)...); };
        static_assert(sizeof(method) <= sizeof(_key));
        std::memcpy(_key.data(), &method, sizeof(method));
        _type = &typeid(T);
    }

    // Any callable, tied to the life of an owner. Such callbacks compare equal only to copies of themselves.
    template <class F>
        requires std::is_invocable_v<F, Args...>
    Callback(const Object* owner, F fn) : _owner(owner ? owner->Handle() : nullptr), _owned(owner != nullptr) {
        _fn = std::move(fn);
        Unique();
    }

    // A free callable that lives as long as the callback.
    template <class F>
        requires(std::is_invocable_v<F, Args...> && !std::is_same_v<std::decay_t<F>, Callback>)
    Callback(F fn) : _fn(std::move(fn)) {
        Unique();
    }

    explicit operator bool() const { return _fn && (!_owned || Alive()); }
    bool Alive() const { return !_owned || (_owner && _owner->target); }

    void operator()(Args... args) const {
        if (!_fn || !Alive()) return;
        try {
            _fn(std::forward<Args>(args)...);
        } catch (const std::exception& e) {
            Log::Exception("callback", e.what());
        }
    }

    bool operator==(const Callback& other) const {
        return _owner == other._owner && _type == other._type && _key == other._key;
    }
    bool SameOwner(const Object* object) const { return object && _owner == object->Handle(); }

private:
    void Unique() {
        static uint64_t next = 1;
        uint64_t id = next++;
        std::memcpy(_key.data(), &id, sizeof(id));
        _type = nullptr;
    }

    std::function<void(Args...)> _fn;
    std::shared_ptr<ObjectHandle> _owner;
    bool _owned = false;
    std::array<unsigned char, 16> _key{};
    const std::type_info* _type = nullptr;
};

template <class... Args>
class CallbackList {
public:
    // Adds a callback unless an equal one is listed already. A one-shot entry removes itself when called.
    void Add(Callback<Args...> callback, bool oneShot = false) {
        for (auto& e : _entries)
            if (e.callback == callback) return;
        _entries.push_back({std::move(callback), oneShot});
    }
    void AddOnce(Callback<Args...> callback) { Add(std::move(callback), true); }
    void Remove(const Callback<Args...>& callback) {
        std::erase_if(_entries, [&](const Entry& e) { return e.callback == callback; });
    }
    void RemoveOwner(const Object* owner) {
        std::erase_if(_entries, [&](const Entry& e) { return e.callback.SameOwner(owner); });
    }
    void Clear() { _entries.clear(); }
    bool Empty() const { return _entries.empty(); }
    size_t Size() const { return _entries.size(); }

    // Calls a snapshot; entries whose owner is gone are dropped.
    void Invoke(Args... args) {
        std::vector<Entry> snapshot = _entries;
        std::erase_if(_entries, [](const Entry& e) { return e.oneShot || !e.callback.Alive(); });
        for (auto& e : snapshot) e.callback(args...);
    }
    void operator()(Args... args) { Invoke(args...); }

private:
    struct Entry {
        Callback<Args...> callback;
        bool oneShot = false;
    };
    std::vector<Entry> _entries;
};

}  // namespace engine

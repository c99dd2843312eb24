#pragma once
// The singleton bases of the managers.
//
// MonoSingleton<T> is a component reached through T::instance(): the held component while
// it lives; otherwise the first active T found in the loaded scenes; otherwise a new node
// named after T's type name carrying a new T. A destroyed component reads as absent, and
// the destruction of any T (also a second copy) clears the held one, so the next read
// searches again. The base does not keep the node across scene loads: a manager that
// must survive does so itself when it is created.
//
// Singleton<T> is a plain object made on first use; Destroy() forgets it and the next read
// makes a new one.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/node.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"

std::string SingletonTypeName(const char* mangled);

template <class T>
class MonoSingleton : public engine::Component {
public:
    static T* instance() {
        if (T* held = _instance.Get()) return held;
        if (T* found = engine::Scenes::FindObjectOfType<T>()) {
            _instance = found;
            return found;
        }
        engine::Scene* scene = engine::Scenes::Active();
        if (!scene) scene = &engine::Scenes::Persistent();
        engine::Node* node = scene->CreateRoot(SingletonTypeName(typeid(T).name()));
        T* made = node->AddComponent<T>();
        _instance = made;
        return made;
    }
    // True when no live component is held; never searches or creates.
    static bool IsInstanceNull() { return !_instance; }

protected:
    // Derived classes that override this call the base version.
    void OnDestroy() override { _instance.Reset(); }

private:
    static inline engine::Ref<T> _instance;
};

template <class T>
class Singleton {
public:
    virtual ~Singleton() = default;
    static T& instance() {
        if (!_instance) _instance = std::make_unique<T>();
        return *_instance;
    }
    static bool IsInstanceNull() { return !_instance; }
    // Forgets the shared object; the next instance() makes a new one, distinct from it. The
    // old one is kept, not freed: Destroy runs on it, and its holders may still read it.
    virtual void Destroy() {
        if (_instance) _retired.push_back(std::move(_instance));
    }

private:
    static inline std::unique_ptr<T> _instance;
    static inline std::vector<std::unique_ptr<T>> _retired;
};

template <class T, class U>
struct Pair {
    Pair() = default;
    Pair(T first, U second) : First(std::move(first)), Second(std::move(second)) {}
    T First{};
    U Second{};
};

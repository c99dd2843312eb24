#pragma once
// Animatable properties of components that the animation module does not know: a drawing
// module registers, for its own types, how to read and write "color" (RGBA), and a widget
// module "anchorOffset" (x, y) and the like. Tweens and clip tracks reach them by name,
// so this module needs none of their headers.
//
//   Properties::Register<SpriteRenderer>("color", [](auto& s) { return s.GetColor(); },
//                                        [](auto& s, Vec4 c) { s.SetColor(c); });
//
// Values travel as Vec4 whatever their size (a float in x, a Vec2 in x and y).

#include <functional>
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/node.h"

namespace engine {

// A property bound to one component; empty when nothing on the node has it.
struct PropertyAccess {
    Ref<Component> target;
    std::function<Vec4(Component&)> get;
    std::function<void(Component&, Vec4)> set;

    explicit operator bool() const { return target && get && set; }
    Vec4 Get() const { return target ? get(*target) : Vec4(0); }
    void Set(Vec4 v) const {
        if (target) set(*target, v);
    }
};

class Properties {
public:
    template <class T>
    static void Register(std::string name, std::function<Vec4(T&)> get, std::function<void(T&, Vec4)> set) {
        Add(
            std::move(name), [](Component& c) { return dynamic_cast<T*>(&c) != nullptr; },
            [get](Component& c) { return get(static_cast<T&>(c)); },
            [set](Component& c, Vec4 v) { set(static_cast<T&>(c), v); });
    }

    // The property on this component, when its type (or a base) registered it.
    static PropertyAccess Find(Component& component, std::string_view name);
    // The property on the first component of the node that has it.
    static PropertyAccess Find(Node& node, std::string_view name);

    // Text properties ("frame": the atlas frame a sprite shows), for frame clips.
    template <class T>
    static void RegisterText(std::string name, std::function<void(T&, const std::string&)> set) {
        AddText(
            std::move(name), [](Component& c) { return dynamic_cast<T*>(&c) != nullptr; },
            [set](Component& c, const std::string& v) { set(static_cast<T&>(c), v); });
    }
    // Sets a text property on the first component of the node that has it; false when none has.
    static bool SetText(Node& node, std::string_view name, const std::string& value);

    static void AddText(std::string name, std::function<bool(Component&)> matches,
                        std::function<void(Component&, const std::string&)> set);
    static void Add(std::string name, std::function<bool(Component&)> matches, std::function<Vec4(Component&)> get,
                    std::function<void(Component&, Vec4)> set);
};

}  // namespace engine

#pragma once
// Reflection of components: each component type describes its fields and its methods
// callable by name once, beside its code. The one table serves template loading (fields
// set from text, references bound by path), deep copies of live subtrees (fields copied,
// references inside the copied tree remapped) and calls by name (clip events, delayed
// invokes, template-bound handlers).
//
//   class RewardCounter : public Component {
//   public:
//       static void Describe(Type<RewardCounter>& type) {
//           type.Field("label", &RewardCounter::_label).Method("Skip", &RewardCounter::Skip);
//       }
//   ...
//   MABREL_COMPONENT(RewardCounter)   // in the .cpp
//
// A type names its described base with type.Base<UIBase>() so that its methods and
// fields are found too; methods dispatch virtually.
//
// Registration before main only links a constant entry into a list: a type's table is
// built the first time the type is looked up (by name, by type or as another's base), so
// the hundreds of types a run never meets cost neither start time nor memory.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <variant>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/node.h"

namespace engine {

// The argument of a call by name.
using CallArg = std::variant<std::monostate, int, float, std::string, Object*>;

// Maps objects of a copied tree to their copies.
using CopyMap = std::unordered_map<const Object*, Object*>;

// Text conversions for reflected fields; specialise FieldText<T> for more types.
template <class T>
struct FieldText;

struct FieldInfo {
    std::string name;
    // Sets the field from its text form; false when the text does not fit the type.
    std::function<bool(Component&, std::string_view)> setText;
    // Binds a reference field to an object (template references); null for value fields.
    std::function<bool(Component&, Object*)> setRef;
    // Appends to a list-of-references field.
    std::function<bool(Component&, Object*)> addRef;
    // Copies the field from one component to another, remapping references.
    std::function<void(const Component&, Component&, const CopyMap&)> copy;
};

struct MethodInfo {
    std::string name;
    std::function<void(Component&, const CallArg&)> call;
};

struct TypeInfo {
    std::string name;
    std::function<std::unique_ptr<Component>()> create;
    const TypeInfo* base = nullptr;
    std::vector<FieldInfo> fields;
    std::map<std::string, MethodInfo, std::less<>> methods;

    const FieldInfo* FindField(std::string_view field) const;
    const MethodInfo* FindMethod(std::string_view method) const;
};

// A component type as registered before main: its name, its type and how to describe it.
// Constant data linked into the registry's list; `info` is its table once described.
struct TypeEntry {
    const char* name;
    const std::type_info* type;
    void (*describe)(TypeInfo&);
    TypeEntry* next = nullptr;
    TypeInfo* info = nullptr;
};

class TypeRegistry {
public:
    // Links a type's entry into the registry; nothing is built until the type is looked up.
    static bool Enter(TypeEntry& entry);
    // The described table of a type; for a type that has no entry, an empty unnamed slot,
    // so that a type naming a base nobody registered still has a base to point at.
    static TypeInfo& Slot(std::type_index type);
    static const TypeInfo* Find(std::string_view name);
    static const TypeInfo* Find(std::type_index type);
    static const TypeInfo* Of(const Component& component) { return Find(std::type_index(typeid(component))); }
    template <class T>
    static const TypeInfo* Of() {
        return Find(std::type_index(typeid(T)));
    }
};

namespace detail {
template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
    using Target = T;
};
template <class T>
struct IsRefList : std::false_type {};
template <class T>
struct IsRefList<std::vector<Ref<T>>> : std::true_type {
    using Target = T;
};
template <class T>
concept HasFieldText = requires(T& v, std::string_view s) { FieldText<T>::Parse(s, v); };

template <class T>
T* CastTarget(Object* object) {
    if (auto* t = dynamic_cast<T*>(object)) return t;
    // A reference to a component type may name its node in a template.
    if constexpr (std::is_base_of_v<Component, T>) {
        if (auto* node = dynamic_cast<Node*>(object)) return node->GetComponent<T>();
    }
    return nullptr;
}

template <class T>
Ref<T> Remap(const Ref<T>& ref, const CopyMap& map) {
    if (!ref) return ref;
    auto it = map.find(static_cast<const Object*>(ref.Get()));
    return it == map.end() ? ref : Ref<T>(dynamic_cast<T*>(it->second));
}
}  // namespace detail

template <class C>
class Type {
public:
    explicit Type(TypeInfo& info) : _info(info) {}

    template <class B>
    Type& Base() {
        _info.base = &TypeRegistry::Slot(std::type_index(typeid(B)));
        return *this;
    }

    template <class F>
    Type& Field(std::string name, F C::* member) {
        FieldInfo field;
        field.name = std::move(name);
        field.copy = [member](const Component& from, Component& to, const CopyMap& map) {
            auto& src = static_cast<const C&>(from).*member;
            auto& dst = static_cast<C&>(to).*member;
            if constexpr (detail::IsRef<F>::value) {
                dst = detail::Remap(src, map);
            } else if constexpr (detail::IsRefList<F>::value) {
                dst.clear();
                for (auto& r : src) dst.push_back(detail::Remap(r, map));
            } else if constexpr (std::is_copy_assignable_v<F>) {
                dst = src;
            }
        };
        if constexpr (detail::IsRef<F>::value) {
            using T = typename detail::IsRef<F>::Target;
            field.setRef = [member](Component& c, Object* target) {
                T* t = detail::CastTarget<T>(target);
                static_cast<C&>(c).*member = Ref<T>(t);
                return t != nullptr || target == nullptr;
            };
        } else if constexpr (detail::IsRefList<F>::value) {
            using T = typename detail::IsRefList<F>::Target;
            field.addRef = [member](Component& c, Object* target) {
                T* t = detail::CastTarget<T>(target);
                if (t) (static_cast<C&>(c).*member).push_back(Ref<T>(t));
                return t != nullptr;
            };
        } else if constexpr (detail::HasFieldText<F>) {
            field.setText = [member](Component& c, std::string_view text) {
                return FieldText<F>::Parse(text, static_cast<C&>(c).*member);
            };
        }
        _info.fields.push_back(std::move(field));
        return *this;
    }

    // A method callable by name, with no argument or one int, float, string or object.
    Type& Method(std::string name, void (C::*method)()) {
        return Add(std::move(name), [method](Component& c, const CallArg&) { (static_cast<C&>(c).*method)(); });
    }
    Type& Method(std::string name, void (C::*method)(int)) {
        return Add(std::move(name), [method](Component& c, const CallArg& a) {
            int v = std::holds_alternative<int>(a)     ? std::get<int>(a)
                    : std::holds_alternative<float>(a) ? static_cast<int>(std::get<float>(a))
                                                       : 0;
            (static_cast<C&>(c).*method)(v);
        });
    }
    Type& Method(std::string name, void (C::*method)(float)) {
        return Add(std::move(name), [method](Component& c, const CallArg& a) {
            float v = std::holds_alternative<float>(a) ? std::get<float>(a)
                      : std::holds_alternative<int>(a) ? static_cast<float>(std::get<int>(a))
                                                       : 0.0f;
            (static_cast<C&>(c).*method)(v);
        });
    }
    Type& Method(std::string name, void (C::*method)(std::string)) {
        return Add(std::move(name), [method](Component& c, const CallArg& a) {
            (static_cast<C&>(c).*method)(std::holds_alternative<std::string>(a) ? std::get<std::string>(a) : "");
        });
    }
    Type& Method(std::string name, void (C::*method)(const std::string&)) {
        return Add(std::move(name), [method](Component& c, const CallArg& a) {
            (static_cast<C&>(c).*method)(std::holds_alternative<std::string>(a) ? std::get<std::string>(a) : "");
        });
    }
    Type& Method(std::string name, void (C::*method)(Object*)) {
        return Add(std::move(name), [method](Component& c, const CallArg& a) {
            (static_cast<C&>(c).*method)(std::holds_alternative<Object*>(a) ? std::get<Object*>(a) : nullptr);
        });
    }

private:
    Type& Add(std::string name, std::function<void(Component&, const CallArg&)> call) {
        _info.methods[name] = MethodInfo{name, std::move(call)};
        return *this;
    }
    TypeInfo& _info;
};

// Fills a type's table: how to make one and what its Describe names.
template <class C>
void DescribeType(TypeInfo& info) {
    if constexpr (std::is_default_constructible_v<C>) info.create = [] { return std::make_unique<C>(); };
    if constexpr (requires(Type<C>& t) { C::Describe(t); }) {
        Type<C> type(info);
        C::Describe(type);
    }
}

// Calls a described method by name on one component; false (and harmless) when unknown.
bool CallMethod(Component& component, std::string_view method, const CallArg& arg = {});
// Calls a method by name on every component of a node that describes it; the number of calls.
int SendMessage(Node& node, std::string_view method, const CallArg& arg = {});

// A deep copy of a node tree: nodes, components (through their described fields) and
// references inside the tree remapped to the copies. The copy is built whole, then
// attached under `parent` (or as a root of the active scene), which runs its creation
// and enable hooks before this returns. Components of types never described are skipped
// with an error.
Node* Instantiate(const Node& source, Node* parent, bool keepWorld = false);
// The same, handing over a detached copy (no hooks run until it is attached).
std::unique_ptr<Node> CloneDetached(const Node& source, CopyMap* map = nullptr);

// ---- text forms of the common field types ------------------------------------------------

template <>
struct FieldText<int> {
    static bool Parse(std::string_view s, int& v);
};
template <>
struct FieldText<float> {
    static bool Parse(std::string_view s, float& v);
};
template <>
struct FieldText<bool> {
    static bool Parse(std::string_view s, bool& v);
};
template <>
struct FieldText<std::string> {
    static bool Parse(std::string_view s, std::string& v) {
        v = std::string(s);
        return true;
    }
};
template <>
struct FieldText<Vec2> {
    static bool Parse(std::string_view s, Vec2& v);
};
template <>
struct FieldText<Vec3> {
    static bool Parse(std::string_view s, Vec3& v);
};
template <>
struct FieldText<Vec4> {
    // "r g b a" in 0..1, or "#RRGGBB" / "#RRGGBBAA".
    static bool Parse(std::string_view s, Vec4& v);
};
template <>
struct FieldText<std::vector<std::string>> {
    // Comma-separated.
    static bool Parse(std::string_view s, std::vector<std::string>& v);
};
template <>
struct FieldText<std::vector<int>> {
    static bool Parse(std::string_view s, std::vector<int>& v);
};

}  // namespace engine

#define MABREL_COMPONENT(T)                                                                            \
    constinit static ::engine::TypeEntry kMabrelEntry_##T{#T, &typeid(T), &::engine::DescribeType<T>}; \
    [[maybe_unused]] static const bool kMabrelRegistered_##T = ::engine::TypeRegistry::Enter(kMabrelEntry_##T);

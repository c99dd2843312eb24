#pragma once
// Text forms of the toolkit's enumerations and rectangles, for templates (reflect.h).
// Enumeration names compare ignoring case and dashes ("top-left" = "TopLeft").

#include <functional>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/reflect.h"
#include "engine/render/draw_list.h"
#include "engine/render/rect.h"

namespace engine {

bool SameName(std::string_view a, std::string_view b);

template <class E>
bool ParseEnumName(std::string_view s, E& v, std::initializer_list<std::pair<std::string_view, E>> names) {
    for (auto& [name, value] : names)
        if (SameName(name, s)) return v = value, true;
    return false;
}

template <>
struct FieldText<Rect> {
    // "x y width height"
    static bool Parse(std::string_view s, Rect& v);
};

template <>
struct FieldText<ShaderMode> {
    // A shader's name ("Unlit/Transparent Colored", "VXCustom/Transparent Gray", ...).
    static bool Parse(std::string_view s, ShaderMode& v) { return FindShader(s, v); }
};

// Records in templates: "key=value; key=value", each key parsed by its own field's text form.
// A record type gives itself a text form with it:
//
//   template <> struct FieldText<PricePosition> {
//       static bool Parse(std::string_view s, PricePosition& v) {
//           return ParseRecord(s, {{"x", Part(v.x)}, {"y", Part(v.y)}, {"label", Part(v.label)}});
//       }
//   };
using RecordPart = std::function<bool(std::string_view)>;
bool ParseRecord(std::string_view s, std::initializer_list<std::pair<std::string_view, RecordPart>> parts);
template <class T>
RecordPart Part(T& member) {
    return [&member](std::string_view text) { return FieldText<T>::Parse(text, member); };
}
// A list of records (or any values with a text form) separated by '|'.
template <class T>
bool ParseList(std::string_view s, std::vector<T>& out) {
    out.clear();
    while (!s.empty()) {
        size_t bar = s.find('|');
        std::string_view item = s.substr(0, bar);
        T value{};
        if (!FieldText<T>::Parse(item, value)) return false;
        out.push_back(std::move(value));
        if (bar == std::string_view::npos) break;
        s.remove_prefix(bar + 1);
    }
    return true;
}

}  // namespace engine

// Declares the text form of an enumeration from its names: MABREL_ENUM_TEXT(E, {"A", E::A}, ...)
#define MABREL_ENUM_TEXT(E, ...)                                                                      \
    namespace engine {                                                                                \
    template <>                                                                                       \
    struct FieldText<E> {                                                                             \
        static bool Parse(std::string_view s, E& v) { return ParseEnumName<E>(s, v, {__VA_ARGS__}); } \
    };                                                                                                \
    }

// Registers a described base type of the toolkit from its header.
#define MABREL_UI_BASE(T)                                                            \
    namespace engine {                                                               \
    inline constinit TypeEntry kUiBaseEntry_##T{#T, &typeid(T), &DescribeType<T>};   \
    inline const bool kUiBaseRegistered_##T = TypeRegistry::Enter(kUiBaseEntry_##T); \
    }

#pragma once
// Text forms of the toolkit's enumerations and rectangles, for templates (reflect.h).
// Enumeration names compare ignoring case and dashes ("top-left" = "TopLeft").

#include <string_view>
#include <utility>

#include "engine/core/reflect.h"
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

}  // namespace engine

// Declares the text form of an enumeration from its names: MABREL_ENUM_TEXT(E, {"A", E::A}, ...)
#define MABREL_ENUM_TEXT(E, ...)                                                                      \
    namespace engine {                                                                                \
    template <>                                                                                       \
    struct FieldText<E> {                                                                             \
        static bool Parse(std::string_view s, E& v) { return ParseEnumName<E>(s, v, {__VA_ARGS__}); } \
    };                                                                                                \
    }

// Registers a described base type of the toolkit from its header, so that it is known
// before any derived type's registration runs (inline variables defined earlier in a
// translation unit are initialised first).
#define MABREL_UI_BASE(T)                                                         \
    namespace engine {                                                            \
    inline const bool kUiBaseRegistered_##T = ::engine::RegisterComponent<T>(#T); \
    }

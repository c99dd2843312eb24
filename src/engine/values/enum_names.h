#pragma once
// Enumeration names both ways. An enumeration gets names by one table beside its
// declaration, at namespace scope of the global namespace:
//
//   enum class E_GAMEOPTION { E_GAMEOPTION_BGM_SOUND, E_GAMEOPTION_EFFECT_SOUND };
//   MABREL_ENUM_NAMES(E_GAMEOPTION, E_GAMEOPTION_BGM_SOUND, E_GAMEOPTION_EFFECT_SOUND)
//
// or by a specialisation of engine::EnumNames<E> with Name and Parse (the protocol's
// enumerations are named from their descriptors that way). Names are exact and
// case-sensitive unless asked otherwise; a value without a name prints as its number.

#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace engine {

// Specialise with:
//   static std::optional<std::string_view> Name(E value);
//   static std::optional<E> Parse(std::string_view name);
template <class E>
struct EnumNames;

template <class E>
concept HasEnumNames = requires(E e, std::string_view s) {
    { EnumNames<E>::Name(e) } -> std::convertible_to<std::optional<std::string_view>>;
    { EnumNames<E>::Parse(s) } -> std::convertible_to<std::optional<E>>;
};

class EnumParseError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

namespace detail {
bool EqualsIgnoreCaseAscii(std::string_view a, std::string_view b);
std::optional<int64_t> ParseEnumNumber(std::string_view text);
// Splits "A, B, C" (the stringised table) into names.
template <size_t N>
constexpr std::array<std::string_view, N> SplitNames(std::string_view list) {
    std::array<std::string_view, N> out{};
    size_t n = 0;
    size_t i = 0;
    while (n < N && i <= list.size()) {
        while (i < list.size() && (list[i] == ' ' || list[i] == ',' || list[i] == '\n')) ++i;
        size_t start = i;
        while (i < list.size() && list[i] != ',' && list[i] != ' ' && list[i] != '\n') ++i;
        out[n++] = list.substr(start, i - start);
    }
    return out;
}
}  // namespace detail

// The name of a value, or its decimal number when it has none.
template <class E>
    requires HasEnumNames<E>
std::string EnumName(E value) {
    if (auto name = EnumNames<E>::Name(value)) return std::string(*name);
    return std::to_string(static_cast<int64_t>(value));
}

// The member whose number is `number`, if there is one. A number that is no member is no value
// of the enumeration: held as one it would be undefined, and written back as a name it would
// not be one.
template <class E>
    requires HasEnumNames<E>
std::optional<E> EnumOfNumber(int64_t number) {
    if constexpr (requires { EnumNames<E>::kValues; }) {
        for (E v : EnumNames<E>::kValues)
            if (static_cast<int64_t>(v) == number) return v;
        return std::nullopt;
    } else {
        using U = std::underlying_type_t<E>;
        if (!std::in_range<U>(number)) return std::nullopt;
        auto v = static_cast<E>(number);
        if (EnumNames<E>::Name(v)) return v;
        return std::nullopt;
    }
}

// The value of a name, or of the decimal number of a member, as the data may store either.
template <class E>
    requires HasEnumNames<E>
std::optional<E> TryParseEnum(std::string_view text, bool ignoreCase = false) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    if (auto v = EnumNames<E>::Parse(text)) return v;
    if constexpr (requires { EnumNames<E>::kValues; }) {
        if (ignoreCase)
            for (E v : EnumNames<E>::kValues)
                if (auto name = EnumNames<E>::Name(v); name && detail::EqualsIgnoreCaseAscii(*name, text)) return v;
    }
    if (auto n = detail::ParseEnumNumber(text)) return EnumOfNumber<E>(*n);
    return std::nullopt;
}

// As TryParseEnum; throws EnumParseError for a text that names nothing.
template <class E>
    requires HasEnumNames<E>
E ParseEnum(std::string_view text, bool ignoreCase = false) {
    if (auto v = TryParseEnum<E>(text, ignoreCase)) return *v;
    throw EnumParseError("no enumeration value named \"" + std::string(text) + "\"");
}

}  // namespace engine

// Names an enumeration by listing its values; the names are the values' spellings.
#define MABREL_ENUM_NAMES(E, ...)                                                                \
    template <>                                                                                  \
    struct engine::EnumNames<E> {                                                                \
        static constexpr auto kValues = [] {                                                     \
            using enum E;                                                                        \
            return std::array{__VA_ARGS__};                                                      \
        }();                                                                                     \
        static constexpr auto kNames = engine::detail::SplitNames<kValues.size()>(#__VA_ARGS__); \
        static std::optional<std::string_view> Name(E value) {                                   \
            for (size_t i = 0; i < kValues.size(); ++i)                                          \
                if (kValues[i] == value) return kNames[i];                                       \
            return std::nullopt;                                                                 \
        }                                                                                        \
        static std::optional<E> Parse(std::string_view name) {                                   \
            for (size_t i = 0; i < kValues.size(); ++i)                                          \
                if (kNames[i] == name) return kValues[i];                                        \
            return std::nullopt;                                                                 \
        }                                                                                        \
    };

#pragma once
// One run-time formatter for the composite patterns that texts and tables carry:
// "{0}", "{1,-6}", "{0:D2}", "{0:n0}", "{0:P1}", "{1:0.}", "x#0", "0.00". It follows the
// invariant rules of the .NET-like composite format the game's data was written for, and
// never reads the process locale: the decimal point is ".", the group separator ",".
//
//   Format("{0:D2}:{1:D2}", 5, 7)     -> "05:07"
//   Format("{0:n0}", 1234567)         -> "1,234,567"
//   FormatValue(5, "x#0")             -> "x5"
//   Format("{0} {1}", true, Color::Red) -> "True Red"  (enums by their names table)
//
// Standard specifiers: D (integers, minimum digits), N (grouped, 2 decimals by default),
// F (fixed, 2 by default), P (percent, "12.3 %"), X (hex), G/R (shortest round trip) and E.
// Anything else is a custom pattern: "0" digit always shown, "#" digit when significant,
// "." decimal point, "," grouping (or scaling by 1000 just before the point), "%" percent,
// 'quoted' and \escaped literals, and up to three ";" sections (positive; negative; zero).
// Fractions round half away from zero on the exact value, as the data expects.
//
// A pattern that names a missing argument, or has an unmatched brace, throws FormatError.

#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/values/enum_names.h"

namespace engine {

class FormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One argument of a pattern: a number, a flag, a text or an enumeration's name.
class FormatArg {
public:
    enum class Kind { Signed, Unsigned, Float, Double, Bool, Text };

    FormatArg(bool v) : _kind(Kind::Bool), _i(v ? 1 : 0) {}
    FormatArg(float v) : _kind(Kind::Float), _d(v) {}
    FormatArg(double v) : _kind(Kind::Double), _d(v) {}
    FormatArg(long double v) : _kind(Kind::Double), _d(static_cast<double>(v)) {}
    template <class T>
        requires(std::is_integral_v<T> && !std::is_same_v<T, bool> && std::is_signed_v<T>)
    FormatArg(T v) : _kind(Kind::Signed), _i(static_cast<int64_t>(v)) {}
    template <class T>
        requires(std::is_integral_v<T> && !std::is_same_v<T, bool> && std::is_unsigned_v<T>)
    FormatArg(T v) : _kind(Kind::Unsigned), _u(static_cast<uint64_t>(v)) {}
    // Enumerations with a names table print their name; others print their number.
    template <class E>
        requires std::is_enum_v<E>
    FormatArg(E v) {
        if constexpr (HasEnumNames<E>) {
            _kind = Kind::Text;
            _text = EnumName(v);
            _enumNumber = static_cast<int64_t>(v);
            _isEnum = true;
        } else {
            _kind = Kind::Signed;
            _i = static_cast<int64_t>(v);
        }
    }
    FormatArg(std::string v) : _kind(Kind::Text), _text(std::move(v)) {}
    FormatArg(std::string_view v) : _kind(Kind::Text), _text(v) {}
    FormatArg(const char* v) : _kind(Kind::Text), _text(v ? v : "") {}

    Kind kind() const { return _kind; }
    // The argument written with a format specifier (empty: the default form).
    std::string ToString(std::string_view spec = {}) const;

private:
    Kind _kind = Kind::Text;
    int64_t _i = 0;
    uint64_t _u = 0;
    double _d = 0;
    std::string _text;
    int64_t _enumNumber = 0;  // an enum's number, for numeric specifiers such as "D"
    bool _isEnum = false;
};

// Replaces "{index[,alignment][:spec]}" items of a composite pattern; "{{" and "}}" are braces.
std::string FormatList(std::string_view pattern, const std::vector<FormatArg>& args);

template <class... A>
std::string Format(std::string_view pattern, A&&... args) {
    return FormatList(pattern, std::vector<FormatArg>{FormatArg(std::forward<A>(args))...});
}

// One value with one specifier, without braces: FormatValue(5, "x#0") is "x5".
inline std::string FormatValue(const FormatArg& value, std::string_view spec) { return value.ToString(spec); }

}  // namespace engine

#pragma once
// The value conversions and the writer of the town layout file. The reader is a plain JSON
// reader (insertion-ordered objects; a numeral without a point is an integer); the records
// convert each value with one of the conversions below, and a value a conversion rejects is a
// format error of the file (WorldFormatError). Numbers are read and written with a period,
// whatever the locale.

#include <nlohmann/json.hpp>

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/values/enum_names.h"

using WorldJson = nlohmann::ordered_json;

class WorldFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace world_json {

// A JSON number (halves to even) or a decimal integer string; else a format error.
int ToInt(const WorldJson& value);
// The text form parsed as a decimal integer, or 0.
int ToLenientInt(const WorldJson& value);
// A JSON number or a decimal string (exponent allowed); else a format error.
float ToFloat(const WorldJson& value);
// true/false, a number (not 0 is true), "True"/"False" in any case; else a format error.
bool ToBool(const WorldJson& value);
// The text form: a string unchanged, a number as its numeral, true as "True".
std::string ToText(const WorldJson& value);

// A member name in exact case or the decimal numeral of a member; else a format error.
template <class E>
E ToName(const WorldJson& value) {
    std::string text = ToText(value);
    if (auto v = engine::EnumNames<E>::Parse(text)) return *v;
    bool numeral = !text.empty();
    for (size_t i = 0; i < text.size(); ++i)
        if (!(std::isdigit(static_cast<unsigned char>(text[i])) || (i == 0 && text[i] == '-'))) numeral = false;
    if (numeral)
        if (auto member = engine::EnumOfNumber<E>(ToInt(WorldJson(text)))) return *member;
    throw WorldFormatError("no member named \"" + text + "\"");
}

// Written forms: floats with at most seven significant digits; booleans "True"/"False".
std::string FloatText(float value);
inline std::string BoolText(bool value) { return value ? "True" : "False"; }
// A float as a JSON number in its shortest exact form (10240, 0.5).
WorldJson FloatNumber(float value);

// The layout file's text: one member per row, tab indents, escapes outside 0x20-0x7E.
std::string Write(const WorldJson& value);
// Parses a layout text; throws WorldFormatError on malformed JSON.
WorldJson Parse(std::string_view text);

}  // namespace world_json

/*
 * Converts single JSON values into the integers, floats, booleans and texts that the town's
 * records hold, and writes a whole JSON tree as text. The strict conversions throw
 * WorldFormatError on a value they can't take, and Parse turns the JSON library's exceptions into
 * that same type. ToLenientInt instead goes through ToText and falls back to 0. Write recurses
 * through WriteValue, which passes keys and strings to WriteString for escaping. No state is kept
 * between calls.
 */
#include "game/world/world_json.h"

#include <fmt/format.h>

#include <charconv>
#include <climits>
#include <cmath>

namespace world_json {

namespace {

// A decimal integer numeral, with an optional sign.
std::optional<int64_t> ParseInteger(std::string_view text) {
    // from_chars takes a leading minus but no plus, so the plus of "+12" is dropped first.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    int64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The numeral must fill the whole text: "12a" and "1.5" stop early and give nothing, as does a
    // value beyond 64 bits.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

int CheckedInt(int64_t value) {
    if (value < INT_MIN || value > INT_MAX) throw WorldFormatError("integer out of range");
    return static_cast<int>(value);
}

}  // namespace

int ToInt(const WorldJson& value) {
    if (value.is_number_integer()) {
        // Tested before the signed read, which would wrap: 18446744073709551615 would turn into -1
        // and pass CheckedInt.
        if (value.is_number_unsigned() && value.get<uint64_t>() > static_cast<uint64_t>(INT_MAX))
            throw WorldFormatError("integer out of range");
        return CheckedInt(value.get<int64_t>());
    }
    if (value.is_number_float()) {
        double d = std::nearbyint(value.get<double>());  // the default rounding mode: halves to even
        // Written as a negated range so that NaN, which fails both comparisons, is rejected too;
        // the cast below is undefined outside the int range.
        if (!(d >= INT_MIN && d <= INT_MAX)) throw WorldFormatError("integer out of range");
        return static_cast<int>(d);
    }
    if (value.is_string()) {
        const std::string& text = value.get_ref<const std::string&>();
        // Strings are not rounded: the number 2.5 gives 2, but the string "2.5" is an error.
        if (auto n = ParseInteger(text)) return CheckedInt(*n);
        throw WorldFormatError("\"" + text + "\" is no integer");
    }
    throw WorldFormatError("value is no integer");
}

int ToLenientInt(const WorldJson& value) {
    // Going through the text means nothing is rounded or thrown for a wrong kind: 2.5, true and
    // null become "2.5", "True" and "", and all give 0.
    std::string text = ToText(value);
    auto n = ParseInteger(text);
    if (!n || *n < INT_MIN || *n > INT_MAX) return 0;
    return static_cast<int>(*n);
}

float ToFloat(const WorldJson& value) {
    if (value.is_number()) return value.get<float>();
    if (value.is_string()) {
        const std::string& text = value.get_ref<const std::string&>();
        std::string_view view = text;
        if (!view.empty() && view.front() == '+') view.remove_prefix(1);
        double d = 0;
        auto [end, ec] = std::from_chars(view.data(), view.data() + view.size(), d);
        // from_chars also reads "inf" and "nan", hence the finite test.
        if (!view.empty() && ec == std::errc() && end == view.data() + view.size() && std::isfinite(d))
            return static_cast<float>(d);
        throw WorldFormatError("\"" + text + "\" is no number");
    }
    throw WorldFormatError("value is no number");
}

bool ToBool(const WorldJson& value) {
    if (value.is_boolean()) return value.get<bool>();
    if (value.is_number()) return value.get<double>() != 0;
    // Only the two words count here: the number 1 is true, while the string "1" is an error.
    if (value.is_string()) {
        std::string text = value.get<std::string>();
        for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (text == "true") return true;
        if (text == "false") return false;
    }
    throw WorldFormatError("value is no boolean");
}

std::string ToText(const WorldJson& value) {
    if (value.is_string()) return value.get<std::string>();
    if (value.is_boolean()) return value.get<bool>() ? "True" : "False";
    if (value.is_number_integer()) return value.dump();
    if (value.is_number_float()) return fmt::format("{}", value.get<double>());
    if (value.is_null()) return "";
    return value.dump();
}

std::string FloatText(float value) {
    if (value == 0) return "0";  // no "-0"
    // Large values take an exponent: 10240 stays "10240", 16777216 becomes "1.677722e+07".
    return fmt::format("{:.7g}", value);
}

WorldJson FloatNumber(float value) {
    // Whole values become integers so they are written without a point. The bound keeps the cast
    // within 64 bits and stops infinity, which equals its own truncation.
    if (value == std::trunc(value) && std::fabs(value) < 1e15f) return WorldJson(static_cast<int64_t>(value));
    return WorldJson(static_cast<double>(value));
}

namespace {

void AppendCodePoint(std::string& out, uint32_t cp) {
    auto unit = [&](uint32_t u) { out += fmt::format("\\u{:04x}", u); };
    if (cp >= 0x10000) {
        cp -= 0x10000;
        unit(0xD800 + (cp >> 10));
        unit(0xDC00 + (cp & 0x3FF));
    } else {
        unit(cp);
    }
}

void WriteString(std::string& out, const std::string& text) {
    out += '"';
    for (size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        switch (c) {
            case '"':
                out += "\\\"";
                ++i;
                continue;
            case '\\':
                out += "\\\\";
                ++i;
                continue;
            case '\b':
                out += "\\b";
                ++i;
                continue;
            case '\f':
                out += "\\f";
                ++i;
                continue;
            case '\n':
                out += "\\n";
                ++i;
                continue;
            case '\r':
                out += "\\r";
                ++i;
                continue;
            case '\t':
                out += "\\t";
                ++i;
                continue;
            default: break;
        }
        if (c >= 0x20 && c <= 0x7E) {
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        // Decode one UTF-8 sequence; a stray byte stands for itself.
        uint32_t cp = c;
        int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        if (extra) {
            // Keeps the lead byte's payload bits: C3 A9 gives 3, then 3 << 6 | 0x29 = 0xE9.
            cp = c & (0x3F >> extra);
            bool ok = true;
            for (int k = 1; k <= extra; ++k) {
                if (i + k >= text.size()) {
                    ok = false;
                    break;
                }
                unsigned char cc = static_cast<unsigned char>(text[i + k]);
                if ((cc & 0xC0) != 0x80) ok = false;
                cp = (cp << 6) | (cc & 0x3F);
            }
            // A truncated or broken sequence falls back to its lead byte alone, and the bytes
            // after it are examined afresh.
            if (!ok) {
                cp = c;
                extra = 0;
            }
        } else {
            extra = 0;
        }
        AppendCodePoint(out, cp);
        i += 1 + extra;
    }
    out += '"';
}

// `level` is the depth of the container's closing bracket; its members sit one tab deeper. An
// empty container still spans several rows.
void WriteValue(std::string& out, const WorldJson& value, int level) {
    auto indent = [&](int n) { out.append(static_cast<size_t>(n), '\t'); };
    if (value.is_object() || value.is_array()) {
        bool object = value.is_object();
        out += object ? "{\n" : "[\n";
        bool first = true;
        for (auto it = value.begin(); it != value.end(); ++it) {
            if (!first) out += ",\n";
            first = false;
            indent(level + 1);
            if (object) {
                WriteString(out, it.key());
                out += ':';
            }
            WriteValue(out, *it, level + 1);
        }
        out += '\n';
        indent(level);
        out += object ? '}' : ']';
    } else if (value.is_string()) {
        WriteString(out, value.get_ref<const std::string&>());
    } else if (value.is_number_float()) {
        double d = value.get<double>();
        float f = static_cast<float>(d);
        // A double that came from a float prints in the float's short form: 0.1f widens to
        // 0.10000000149011612 but is written 0.1. Other doubles keep their full precision.
        out += static_cast<double>(f) == d ? fmt::format("{}", f) : fmt::format("{}", d);
    } else {
        out += value.dump();
    }
}

}  // namespace

std::string Write(const WorldJson& value) {
    std::string out;
    WriteValue(out, value, 0);
    return out;
}

WorldJson Parse(std::string_view text) {
    try {
        return WorldJson::parse(text);
    } catch (const nlohmann::json::exception& e) {
        throw WorldFormatError(e.what());
    }
}

}  // namespace world_json

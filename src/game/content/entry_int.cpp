/*
 * Turns one JSON member into an int by its stored kind, gathering numbers and texts in one wide
 * floating value so that a single range check serves them all.
 */
#include "game/content/entry_int.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>

int EntryInt(const nlohmann::ordered_json& entry, const char* key) {
    auto it = entry.find(key);
    if (it == entry.end() || it->is_null()) return 0;
    const nlohmann::ordered_json& v = *it;
    long double n = 0;
    if (v.is_boolean()) return v.get<bool>() ? 1 : 0;
    // is_number_integer is also true for unsigned values, so the unsigned test has to come first.
    if (v.is_number_unsigned())
        n = static_cast<long double>(v.get<uint64_t>());
    else if (v.is_number_integer())
        n = static_cast<long double>(v.get<int64_t>());
    else if (v.is_number_float())
        n = std::trunc(static_cast<long double>(v.get<double>()));
    else if (v.is_string()) {
        const std::string s = v.get<std::string>();
        size_t used = 0;
        n = static_cast<long double>(std::stoll(s, &used));
        // stoll stops at the first non-digit: "12a" uses 2 of 3 characters and throws.
        if (used != s.size()) throw std::invalid_argument(std::string(key) + ": not an integer: " + s);
    } else {
        throw std::invalid_argument(std::string(key) + ": not an integer");
    }
    // Written as a negation so that NaN, which fails both comparisons, throws too.
    if (!(n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max()))
        throw std::out_of_range(std::string(key) + ": out of range");
    return static_cast<int>(n);
}

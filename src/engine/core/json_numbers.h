#pragma once
// Whether the numbers of a JSON document fit the numbers a reader turns them into. The JSON
// library converts a number with a fraction or an exponent to a float or an integer by a
// plain cast, which is undefined for one beyond the target's range; a reader of outside data
// checks the document first and refuses it whole.

#include <cmath>

namespace engine {

// True when every number of `value` with a fraction or an exponent lies strictly within
// plus and minus `limit` (false for one that is not finite).
template <class Json>
bool NumbersWithin(const Json& value, double limit) {
    if (value.is_number_float()) return std::abs(value.template get<double>()) < limit;
    if (value.is_object() || value.is_array()) {
        for (const auto& element : value)
            if (!NumbersWithin(element, limit)) return false;
    }
    return true;
}

// The limit of a document whose numbers become floats and ints: an int's range, within a
// float's.
inline constexpr double kIntRange = 2147483648.0;

}  // namespace engine

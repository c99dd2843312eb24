#pragma once
// The numbers a player's state or a scenario may hold. The rules read the state's numbers
// as the integers they stand for (counts, stages, times, a random seed), and the server
// writes them as integers. A number with a fraction or an exponent converts to an integer
// by dropping its fraction, which is undefined for one beyond the integer's range: such a
// number (infinite, at least 2^31, or -1 and below, which no unsigned integer holds) makes
// the document unreadable as a whole, so that it is refused or set aside before any rule reads it.

#include "local/server/scenario.h"

namespace local {

inline bool NumbersFitIntegers(const Json& value) {
    switch (value.type()) {
        case Json::value_t::number_float: {
            const double number = value.get<double>();
            return number > -1.0 && number < 2147483648.0;  // false for NaN too
        }
        case Json::value_t::object:
        case Json::value_t::array:
            for (const Json& element : value)
                if (!NumbersFitIntegers(element)) return false;
            return true;
        default: return true;
    }
}

}  // namespace local

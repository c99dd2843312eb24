#pragma once
// The natural order of file names the editors sort imports by: the digits of each name (all
// of them, wherever they stand) read as one number; numbers compare by value and sort before
// names without one. Only the digits are ever compared, so names without a digit compare
// equal and are sorted stably, keeping the folder's order. So "mapfile_normal_2" comes before
// "mapfile_normal_10", and "b" stays before "a" when the folder lists it first.

#include <string_view>

namespace tools {

struct ComparerN {
    // Negative, zero or positive as `a` sorts before, with or after `b`.
    static int Compare(std::string_view a, std::string_view b);
    // A strict less-than for the standard sorts.
    bool operator()(std::string_view a, std::string_view b) const { return Compare(a, b) < 0; }
};

}  // namespace tools

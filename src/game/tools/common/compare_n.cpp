#include "game/tools/common/compare_n.h"

#include <charconv>
#include <optional>
#include <string>

namespace tools {

namespace {
std::string DigitsOf(std::string_view name) {
    std::string digits;
    for (char c : name)
        if (c >= '0' && c <= '9') digits += c;
    return digits;
}

// The digits as one 32-bit number; nothing when there are none or they overflow.
std::optional<int> NumberOf(const std::string& digits) {
    if (digits.empty()) return std::nullopt;
    int value = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return value;
}

}  // namespace

int ComparerN::Compare(std::string_view a, std::string_view b) {
    const std::string da = DigitsOf(a), db = DigitsOf(b);
    const auto na = NumberOf(da), nb = NumberOf(db);
    if (na && nb) return *na == *nb ? 0 : (*na < *nb ? -1 : 1);
    if (na) return -1;
    if (nb) return 1;
    // Neither is a number: what is left of them is digits or nothing, so names without any
    // digit compare equal and a stable sort keeps them in the folder's order.
    return da.compare(db) < 0 ? -1 : (da == db ? 0 : 1);
}

}  // namespace tools

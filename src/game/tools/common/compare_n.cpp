#include "game/tools/common/compare_n.h"

#include <cctype>
#include <charconv>
#include <optional>
#include <string>

namespace tools {

namespace {
// The name's digits as one 32-bit number; nothing when it has none or they overflow.
std::optional<int> NumberOf(std::string_view name) {
    std::string digits;
    for (char c : name)
        if (c >= '0' && c <= '9') digits += c;
    if (digits.empty()) return std::nullopt;
    int value = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return value;
}

int CompareIgnoringCase(std::string_view a, std::string_view b) {
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        const int ca = std::tolower(static_cast<unsigned char>(a[i]));
        const int cb = std::tolower(static_cast<unsigned char>(b[i]));
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}
}  // namespace

int ComparerN::Compare(std::string_view a, std::string_view b) {
    const auto na = NumberOf(a), nb = NumberOf(b);
    if (na && nb) return *na == *nb ? 0 : (*na < *nb ? -1 : 1);
    if (na) return -1;
    if (nb) return 1;
    return CompareIgnoringCase(a, b);
}

}  // namespace tools

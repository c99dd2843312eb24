/*
 * Forwards the enum templates' case-blind comparison and number parsing to the shared text
 * helpers.
 */
#include "engine/values/enum_names.h"

#include "engine/values/text.h"

namespace engine::detail {

bool EqualsIgnoreCaseAscii(std::string_view a, std::string_view b) { return EqualsIgnoreCase(a, b); }

std::optional<int64_t> ParseEnumNumber(std::string_view text) { return ParseInt64(text); }

}  // namespace engine::detail

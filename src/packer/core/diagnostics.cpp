/*
 * Builds the packer's error text and turns byte offsets into line numbers, clamping an offset
 * beyond the text to its end.
 */
#include "packer/core/diagnostics.h"

#include <algorithm>

namespace packer {

std::string Diagnostic::Text() const {
    std::string where = "assets/" + file;
    if (line > 0) where += ":" + std::to_string(line);
    return where + ": error: " + message;
}

// The base is initialised before the member, so Text() reads the diagnostic before it is moved
// from.
PackError::PackError(Diagnostic diagnostic)
    : std::runtime_error(diagnostic.Text()), _diagnostic(std::move(diagnostic)) {}

PackError::PackError(std::string file, int line, std::string message)
    : PackError(Diagnostic{std::move(file), line, std::move(message)}) {}

int LineOfOffset(std::string_view text, std::size_t offset) {
    offset = std::min(offset, text.size());
    return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(offset), '\n'));
}

}  // namespace packer

#pragma once
// Errors of the packer. Every refusal names the source file (relative to assets/) and the
// line, so that "assets/tables/item_data.csv:12: ..." leads straight to the fault.

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace packer {

struct Diagnostic {
    std::string file;
    int line = 0;  // 1-based; 0 when the fault is the file as a whole
    std::string message;

    std::string Text() const;
};

// Thrown by a step that refuses its input.
class PackError : public std::runtime_error {
public:
    explicit PackError(Diagnostic diagnostic);
    PackError(std::string file, int line, std::string message);
    const Diagnostic& Where() const { return _diagnostic; }

private:
    Diagnostic _diagnostic;
};

// The 1-based line of a byte offset in text.
int LineOfOffset(std::string_view text, std::size_t offset);

}  // namespace packer

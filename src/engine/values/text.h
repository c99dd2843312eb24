#pragma once
// Text helpers that count characters, not bytes: UTF-8 in, UTF-8 out. Case changes and
// number parsing are ASCII and invariant: nothing here reads the process locale.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Number of characters (code points); a malformed byte counts as one character.
size_t TextLength(std::string_view utf8);
// The first `count` characters.
std::string TextLeft(std::string_view utf8, size_t count);
// Characters [start, start + count).
std::string TextMid(std::string_view utf8, size_t start, size_t count = std::string::npos);
std::u32string ToUtf32(std::string_view utf8);
std::string ToUtf8(std::u32string_view text);
void AppendUtf8(std::string& out, char32_t c);

std::string ToLowerAscii(std::string_view text);
bool EqualsIgnoreCase(std::string_view a, std::string_view b);
// Every occurrence of `from` replaced by `to` (nothing for an empty `from`).
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to);
// Pieces between separators, empty pieces included ("a;;b" gives "a", "", "b").
std::vector<std::string> Split(std::string_view text, char separator);
std::string Join(const std::vector<std::string>& pieces, std::string_view separator);
std::string_view Trim(std::string_view text);

// A whole decimal integer, optional sign, surrounding spaces allowed; none otherwise.
std::optional<int64_t> ParseInt64(std::string_view text);
std::optional<int> ParseInt(std::string_view text);
// A decimal floating-point number ("1.5", "-2e3"), invariant; none otherwise.
std::optional<double> ParseDouble(std::string_view text);

}  // namespace engine

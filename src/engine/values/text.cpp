/*
 * Steps through UTF-8 by code point, and offers ASCII case, splitting and number parsing beside
 * it. Counting, slicing and decoding all advance by SequenceLength, so they agree on where a
 * character starts even in malformed text. The number parsers trim, drop one leading plus, and
 * then demand that the conversion consume everything that remains.
 */
#include "engine/values/text.h"

#include <charconv>
#include <cstdlib>

namespace engine {

namespace {

// Length of the UTF-8 sequence that starts with `c`; 1 for a malformed lead byte.
size_t SequenceLength(std::string_view s, size_t i) {
    // Plain char may be signed, which would make bytes from 0x80 up negative and defeat the
    // comparisons and shifts below.
    auto c = static_cast<unsigned char>(s[i]);
    // The lead byte's high bits give the length: 0xE2 >> 4 is 0xE, so three bytes. A stray
    // continuation byte such as 0x80 matches no pattern and counts as one.
    size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
    // A sequence cut off by the end of the text counts byte by byte, which also keeps the loop
    // below from reading past the end.
    if (i + n > s.size()) return 1;
    for (size_t k = 1; k < n; ++k)
        if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 1;
    return n;
}

}  // namespace

size_t TextLength(std::string_view utf8) {
    size_t count = 0;
    for (size_t i = 0; i < utf8.size(); i += SequenceLength(utf8, i)) ++count;
    return count;
}

std::string TextMid(std::string_view utf8, size_t start, size_t count) {
    size_t i = 0;
    // Both loops stop at the end of the text, so a start past the last character gives an empty
    // string and a count of npos means the rest.
    for (size_t k = 0; k < start && i < utf8.size(); ++k) i += SequenceLength(utf8, i);
    size_t end = i;
    for (size_t k = 0; k < count && end < utf8.size(); ++k) end += SequenceLength(utf8, end);
    return std::string(utf8.substr(i, end - i));
}

std::string TextLeft(std::string_view utf8, size_t count) { return TextMid(utf8, 0, count); }

std::u32string ToUtf32(std::string_view s) {
    std::u32string out;
    for (size_t i = 0; i < s.size();) {
        size_t n = SequenceLength(s, i);
        auto c = static_cast<unsigned char>(s[i]);
        // Keeps the payload bits of the lead byte; each continuation byte then adds six. E2 82 AC
        // goes 0x2, 0x82, 0x20AC. A malformed byte becomes the code point of its own value.
        char32_t cp = n == 1 ? c : n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
        for (size_t k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out.push_back(cp);
        i += n;
    }
    return out;
}

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

std::string ToUtf8(std::u32string_view text) {
    std::string out;
    for (char32_t c : text) AppendUtf8(out, c);
    return out;
}

std::string ToLowerAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) { return ToLowerAscii(a) == ToLowerAscii(b); }

std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
    // An empty pattern matches at every position without advancing, so the loop below would never
    // end.
    if (from.empty()) return std::string(text);
    std::string out;
    size_t i = 0;
    // The search resumes after the match in the source, so inserted text is not searched again:
    // "aaa" with "aa" replaced by "b" gives "ba".
    for (size_t hit; (hit = text.find(from, i)) != std::string_view::npos; i = hit + from.size()) {
        out.append(text.substr(i, hit - i));
        out.append(to);
    }
    out.append(text.substr(i));
    return out;
}

std::vector<std::string> Split(std::string_view text, char separator) {
    std::vector<std::string> out;
    size_t start = 0;
    // The index runs one past the last character so that the final piece is emitted. Empty text
    // therefore gives one empty piece, and "a;" gives "a" and "".
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == separator) {
            out.emplace_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    return out;
}

std::string Join(const std::vector<std::string>& pieces, std::string_view separator) {
    std::string out;
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (i) out.append(separator);
        out.append(pieces[i]);
    }
    return out;
}

// The result is a view into the caller's buffer and is valid only as long as that buffer is.
std::string_view Trim(std::string_view text) {
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!text.empty() && space(text.front())) text.remove_prefix(1);
    while (!text.empty() && space(text.back())) text.remove_suffix(1);
    return text;
}

std::optional<int64_t> ParseInt64(std::string_view text) {
    text = Trim(text);
    // from_chars accepts a leading minus but not a plus.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    int64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops quietly at the first character it can't use, so the end check is what
    // rejects "12a". A value outside int64 sets the error code and also gives none.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<int> ParseInt(std::string_view text) {
    auto v = ParseInt64(text);
    // The range is tested before narrowing: 3000000000 parses as int64 but gives none here.
    if (!v || *v < INT32_MIN || *v > INT32_MAX) return std::nullopt;
    return static_cast<int>(*v);
}

std::optional<double> ParseDouble(std::string_view text) {
    text = Trim(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    double value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace engine

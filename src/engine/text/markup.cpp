/*
 * Turns label text into a flat list of characters that each carry their own style. The text is
 * decoded to code points first, so every index counts characters, not bytes. ParseMarkup then
 * walks it once: a tag changes the running state (colour stack, counters, current link) and any
 * other character takes a copy of it. StripMarkup runs the same parse and encodes what is left, so
 * both agree on what counts as a tag.
 */
#include "engine/text/markup.h"

#include "engine/values/text.h"

#include <array>

namespace engine {

namespace {

int Hex(char32_t c) {
    if (c >= '0' && c <= '9') return static_cast<int>(c - '0');
    if (c >= 'a' && c <= 'f') return static_cast<int>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F') return static_cast<int>(c - 'A' + 10);
    return -1;
}

// "[RRGGBB]" or "[RRGGBBAA]" starting at `i`; the colour and the length, or 0.
size_t ParseColorCode(const std::u32string& s, size_t i, Color& out) {
    for (size_t digits : {8u, 6u}) {
        // The bracket must stand right after the digits, so at most one length can match. The
        // bounds test also covers the digit reads below.
        if (i + digits + 1 >= s.size() || s[i + digits + 1] != ']') continue;
        std::array<int, 8> v{};
        bool ok = true;
        for (size_t k = 0; k < digits && ok; ++k) ok = (v[k] = Hex(s[i + 1 + k])) >= 0;
        if (!ok) continue;
        // "ff8000" gives 255/255, 128/255 and 0, about (1, 0.5, 0), with alpha 1.
        out = {(v[0] * 16 + v[1]) / 255.0f, (v[2] * 16 + v[3]) / 255.0f, (v[4] * 16 + v[5]) / 255.0f,
               digits == 8 ? (v[6] * 16 + v[7]) / 255.0f : 1.0f};
        return digits + 2;
    }
    return 0;
}

bool StartsWith(const std::u32string& s, size_t i, std::u32string_view word) {
    // compare shortens the range at the end of the text, so a tag cut off there simply does not
    // match; `i` must not pass the size.
    return s.compare(i, word.size(), word) == 0;
}

}  // namespace

std::u32string DecodeUtf8(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        auto b = static_cast<unsigned char>(s[i]);
        // The count of continuation bytes from the lead byte's high bits: 0xE3 >> 4 is 14, so 2. A
        // stray continuation byte gives -1.
        int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
        if (extra < 0 || i + static_cast<size_t>(extra) >= s.size()) {
            out += U'\uFFFD';
            // Stepping one byte, not the whole announced sequence, keeps a valid character that
            // follows a broken lead byte.
            ++i;
            continue;
        }
        // The mask keeps the lead byte's payload bits. For E3 81 99 it leaves 3, and the loop
        // builds 0xC1, then 0x3059.
        char32_t c = extra == 0 ? b : b & (0x3F >> extra);
        bool bad = false;
        for (int k = 1; k <= extra; ++k) {
            auto n = static_cast<unsigned char>(s[i + k]);
            if ((n & 0xC0) != 0x80) bad = true;
            c = (c << 6) | (n & 0x3F);
        }
        if (bad) {
            out += U'\uFFFD';
            ++i;
            continue;
        }
        out += c;
        i += extra + 1;
    }
    return out;
}

std::string EncodeUtf8(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t c : text) AppendUtf8(out, c);
    return out;
}

Markup ParseMarkup(std::string_view text, Color base, bool encoding) {
    Markup m;
    std::u32string s = DecodeUtf8(text);
    m.chars.reserve(s.size());
    // The base colour is never popped, so back() below has an element to return.
    std::vector<Color> colors{base};
    int plain = 0, underline = 0, noBreak = 0, link = -1;
    for (size_t i = 0; i < s.size(); ++i) {
        if (encoding && s[i] == '[') {
            Color c;
            if (size_t n = ParseColorCode(s, i, c)) {
                colors.push_back(c);
                // The loop's own ++i takes the last step: "[ffeb33]" is 8 long, so 7 are skipped
                // here.
                i += n - 1;
                continue;
            }
            struct Tag {
                std::u32string_view text;
                int* counter;
                int delta;
            };
            const Tag tags[] = {{U"[-]", nullptr, 0},    {U"[c]", &plain, 1},       {U"[/c]", &plain, -1},
                                {U"[u]", &underline, 1}, {U"[/u]", &underline, -1}, {U"[b]", nullptr, 0},
                                {U"[/b]", nullptr, 0},   {U"[i]", nullptr, 0},      {U"[/i]", nullptr, 0},
                                {U"[s]", nullptr, 0},    {U"[/s]", nullptr, 0},     {U"[sub]", nullptr, 0},
                                {U"[/sub]", nullptr, 0}, {U"[sup]", nullptr, 0},    {U"[/sup]", nullptr, 0},
                                {U"[/url]", nullptr, 0}, {U"[nobr]", &noBreak, 1},  {U"[/nobr]", &noBreak, -1}};
            bool matched = false;
            for (auto& tag : tags) {
                if (!StartsWith(s, i, tag.text)) continue;
                if (tag.text == U"[-]" && colors.size() > 1) colors.pop_back();
                if (tag.text == U"[/url]") link = -1;
                // Stopping at zero keeps a stray "[/u]" from cancelling a later "[u]", while
                // nested pairs still count.
                if (tag.counter) *tag.counter = std::max(0, *tag.counter + tag.delta);
                i += tag.text.size() - 1;
                matched = true;
                break;
            }
            if (matched) continue;
            if (StartsWith(s, i, U"[url=")) {
                size_t close = s.find(U']', i);
                // Without a closing bracket the "[" falls through and is kept as text.
                if (close != std::u32string::npos) {
                    m.links.push_back(EncodeUtf8(std::u32string_view(s).substr(i + 5, close - i - 5)));
                    // Links do not nest: a second "[url=" replaces the current one, and a single
                    // "[/url]" ends it.
                    link = static_cast<int>(m.links.size()) - 1;
                    i = close;
                    continue;
                }
            }
        }
        StyledChar ch;
        ch.code = s[i];
        ch.color = colors.back();
        ch.ignoreTint = plain > 0;
        ch.underline = underline > 0;
        ch.noBreak = noBreak > 0;
        ch.link = link;
        m.chars.push_back(ch);
    }
    return m;
}

std::string StripMarkup(std::string_view text) {
    Markup m = ParseMarkup(text);
    std::u32string s;
    s.reserve(m.chars.size());
    for (auto& c : m.chars) s += c.code;
    return EncodeUtf8(s);
}

}  // namespace engine

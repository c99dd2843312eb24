/*
 * Rewrites particle markers in UTF-8 text and parses hexadecimal colours. Replace decodes to
 * UTF-32 so that one index is one character, walks left to right, and at a marker looks back in
 * the source text to choose between the two forms. The result is encoded again at the end.
 */
#include "game/core/josa.h"

#include <array>

#include "engine/values/text.h"

namespace {

struct JosaPair {
    std::u32string marker;
    std::u32string josa1;  // after a final consonant
    std::u32string josa2;
};

// Marker to forms, in the order the markers are tried at each position (the alternation the
// replacement scans for).
const std::array<JosaPair, 10>& _josaPatternPaird() {
    static const std::array<JosaPair, 10> pairs = {{
        {U"(이)가", U"이", U"가"},
        {U"(와)과", U"과", U"와"},
        {U"(을)를", U"을", U"를"},
        {U"(은)는", U"은", U"는"},
        {U"(아)야", U"아", U"야"},
        {U"(이)여", U"이여", U"여"},
        {U"(으)로", U"으로", U"로"},
        {U"(이)라", U"이라", U"라"},
        {U"(이)랑", U"이랑", U"랑"},
        {U"(이)도", U"이도", U"도"},
    }};
    // No marker is the beginning of another, so at most one can match at a position.
    return pairs;
}

constexpr char32_t kFirstSyllable = 0xAC00;
constexpr char32_t kLastSyllable = 0xD7A3;
constexpr int kRieul = 8;

int FinalConsonant(char32_t c) {
    if (c < kFirstSyllable || c > kLastSyllable) return 0;
    // Unicode lays out Hangul syllables in runs of 28, one per final consonant, with 0 for none: 가
    // gives 0, 각 gives 1 and 갈 gives 8, which is kRieul. Characters outside the block count as
    // having none.
    return static_cast<int>((c - kFirstSyllable) % 28);
}

bool IsMarkup(char32_t c) { return c == U'[' || c == U'-' || c == U']' || c == U' '; }

}  // namespace

bool Josa::HasJong(char32_t inChar) { return FinalConsonant(inChar) != 0; }

bool Josa::HasJongExceptRieul(char32_t inChar) {
    int jong = FinalConsonant(inChar);
    return jong != 0 && jong != kRieul;
}

std::string Josa::Replace(std::string_view src) {
    std::u32string text = engine::ToUtf32(src);
    std::u32string out;
    size_t i = 0;
    while (i < text.size()) {
        const JosaPair* hit = nullptr;
        for (const JosaPair& pair : _josaPatternPaird())
            if (text.compare(i, pair.marker.size(), pair.marker) == 0) {
                hit = &pair;
                break;
            }
        if (!hit) {
            out.push_back(text[i++]);
            continue;
        }
        bool consonant;
        if (i == 0) {
            // A marker that opens the text has no word before it and takes josa1.
            consonant = true;
        } else {
            // Skip the colour markup between the word and its particle, never reaching position 0:
            // when a step would, the character just before the marker decides after all.
            size_t p = i - 1;
            // In "사과[-](을)를" the walk passes "]", "-" and "[" and stops at 과, which has no final
            // consonant, so 를 is chosen.
            while (p > 0 && IsMarkup(text[p])) {
                if (p == 1) {
                    p = i - 1;
                    break;
                }
                --p;
            }
            char32_t c = text[p];
            // 서울 ends in ㄹ, so "서울(으)로" becomes "서울로".
            consonant = hit->marker == U"(으)로" ? HasJongExceptRieul(c) : HasJong(c);
        }
        out += consonant ? hit->josa1 : hit->josa2;
        // Jumping over the whole marker keeps the inserted form from being scanned again.
        i += hit->marker.size();
    }
    return engine::ToUtf8(out);
}

engine::Color ColorHex::ToColor(std::string_view hex) {
    auto pair = [&](size_t at, float& out) {
        auto nibble = [](char c) -> int {
            if (c >= '0' && c <= '9') return c - '0';
            if (c >= 'a' && c <= 'f') return c - 'a' + 10;
            if (c >= 'A' && c <= 'F') return c - 'A' + 10;
            return -1;
        };
        int hi = nibble(hex[at]), lo = nibble(hex[at + 1]);
        if (hi < 0 || lo < 0) return false;
        out = static_cast<float>(hi * 16 + lo) / 255.0f;
        return true;
    };
    engine::Color color(0, 0, 0, 0);
    // This length test must precede the first pair call, which indexes the text without checking.
    if (hex.size() < 6) return engine::Color(0, 0, 0, 0);
    float r, g, b, a = 1;
    if (!pair(0, r) || !pair(2, g) || !pair(4, b)) return engine::Color(0, 0, 0, 0);
    // A lone seventh digit is ignored and alpha stays 1; so is anything after the eighth.
    if (hex.size() >= 8 && !pair(6, a)) return engine::Color(0, 0, 0, 0);
    color = engine::Color(r, g, b, a);
    return color;
}

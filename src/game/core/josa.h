#pragma once
// Korean particle markers and hexadecimal colours.
//
// Josa replaces a marker such as "(이)가" with the form that suits the syllable before it:
// josa1 after a final consonant, josa2 otherwise ("(으)로" treats a final ㄹ as none).
// Colour markup ("[", "-", "]", spaces) between the word and the marker is skipped.

#include <string>
#include <string_view>

#include "engine/core/math.h"

class Josa {
public:
    static std::string ReplaceJosa(std::string_view src) { return Replace(src); }
    static std::string Replace(std::string_view src);
    static bool HasJong(char32_t inChar);
    static bool HasJongExceptRieul(char32_t inChar);
};

class ColorHex {
public:
    // "RRGGBB" (alpha 1) or "RRGGBBAA"; empty, shorter or non-hex text gives transparent black.
    static engine::Color ToColor(std::string_view hex);
    static engine::Color brownText() { return ToColor("a0471d"); }
    static engine::Color blueText() { return ToColor("055aa5"); }
    static engine::Color grayText() { return ToColor("acacac"); }
    static engine::Color blueStroke() { return ToColor("258ec0"); }
    static engine::Color grayStroke() { return ToColor("acacac"); }
};

#pragma once
// Label markup: colour codes, links and underlines inside a label's text.
//
//   [ffeb33]gold[-]     a colour until "[-]" pops it (or to the end, when never closed)
//   [ffeb3380]          the same with alpha
//   [c]..[/c]           the enclosed colours are used as they are, not tinted by the label
//   [u]..[/u]           underline
//   [url=https://..]..[/url]   a link; its characters report the link's index
//   [nobr]..[/nobr]     a run no line breaks inside (a word the wrapping must keep whole)
//   [b] [i] [s] [sub] [sup] and their closings are understood and dropped
//
// A bracket that is none of these stays in the text. A closing with nothing to close is
// dropped. Parsing is pure and cheap; the label keeps its result until the text changes.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace engine {

struct StyledChar {
    char32_t code = 0;
    Color color{1, 1, 1, 1};
    bool ignoreTint = false;  // inside [c]..[/c]
    bool underline = false;
    bool noBreak = false;  // inside [nobr]..[/nobr]
    int link = -1;         // index into Markup::links
};

struct Markup {
    std::vector<StyledChar> chars;
    std::vector<std::string> links;
};

// Parses `text` (UTF-8). With `encoding` false the text is taken literally.
Markup ParseMarkup(std::string_view text, Color base = colors::kWhite, bool encoding = true);
// The text without any markup.
std::string StripMarkup(std::string_view text);

// UTF-8 helpers.
std::u32string DecodeUtf8(std::string_view text);
std::string EncodeUtf8(std::u32string_view text);

}  // namespace engine

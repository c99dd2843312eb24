#pragma once
// Lays out styled text into glyph quads: wrapping, alignment, shrinking to fit, and the
// shadow, outline and gradient effects. The output is in pixels of the text's own frame:
// x to the right from the block's left edge, y up from the block's top edge (so lines go
// down into negative y). The label widget places the block inside its rectangle.
//
// LayoutCount() counts layouts since start; a frame in which no label changed adds none.

#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/draw_list.h"
#include "engine/render/rect.h"
#include "engine/text/markup.h"

namespace engine {

enum class TextOverflow {
    ShrinkContent,  // wrap inside the width, shrink until the height fits
    ClampContent,   // wrap inside the width, drop what passes the height
    ResizeFreely,   // one line per line break; the size follows the text
    ResizeHeight,   // wrap inside the width; the height follows the text
};
enum class TextAlign { Left, Center, Right };
enum class TextEffect { None, Shadow, Outline, Outline8 };

struct TextSettings {
    std::string font = "default";
    int fontSize = 24;
    float spacingX = 0;
    float spacingY = 0;
    float maxWidth = 0;   // 0: no limit
    float maxHeight = 0;  // 0: no limit
    int maxLines = 0;     // 0: no limit
    TextOverflow overflow = TextOverflow::ShrinkContent;
    TextAlign align = TextAlign::Left;
    Color color{1, 1, 1, 1};  // the label's tint, applied to all but [c] runs
    TextEffect effect = TextEffect::None;
    Color effectColor{0, 0, 0, 1};
    Vec2 effectDistance{1, 1};
    bool gradient = false;
    Color gradientTop{1, 1, 1, 1};
    Color gradientBottom{0.7f, 0.7f, 0.7f, 1};
};

struct LinkBox {
    int link = -1;
    Rect rect;  // in the text frame
};

struct TextLayout {
    std::vector<Vertex> quads;  // four vertices per quad, effects first
    Vec2 size{0, 0};            // printed size, after scaling
    float scale = 1;            // < 1 when shrunk to fit
    int lines = 0;
    bool fits = true;
    std::vector<LinkBox> links;
    std::vector<std::string> linkTargets;
};

TextLayout LayoutText(const Markup& markup, const TextSettings& settings);

// Whether a wrapped line may end between two neighbouring characters (a space is a break of its
// own). Japanese and Chinese break between most characters: never before a closing mark, a
// stop, a small kana or a long-vowel mark, never after an opening mark, never between a count
// and its counter, never inside a katakana word. Other scripts break only after a slash. No
// break falls inside a [nobr] run.
bool MayBreakBetween(const StyledChar& before, const StyledChar& after);
int64_t TextLayoutCount();

}  // namespace engine

#include "engine/text/text_layout.h"

#include <cmath>
#include <string_view>
#include <utility>

#include "engine/text/font.h"

namespace engine {

namespace {

int64_t s_layouts = 0;

bool IsHangul(char32_t c) {
    return (c >= 0x1100 && c <= 0x11FF) || (c >= 0x3130 && c <= 0x318F) || (c >= 0xA960 && c <= 0xA97F) ||
           (c >= 0xAC00 && c <= 0xD7FF);
}

// Japanese and Chinese set no spaces between words, so a line may break between most of their
// characters. Korean separates its words with spaces and breaks there, as Latin text does.
bool BreaksAnywhere(char32_t c) {
    return ((c >= 0x3000 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF)) &&
           !IsHangul(c);
}

bool IsIn(std::u32string_view set, char32_t c) { return set.find(c) != std::u32string_view::npos; }

// Never the first character of a line: closing brackets and quotes, stops, commas and the other
// punctuation, hyphens and wave dashes, iteration marks, the long-vowel marks, small kana and
// the voicing marks, and the signs that follow a number.
bool NeverStartsLine(char32_t c) {
    static constexpr std::u32string_view kSet =
        U")]},.!?:;%"
        U"）］｝」』】〕〉》〙〗〟’”｠»、。，．・：；！？‼⁇⁈⁉…‥"
        U"‐゠–〜～ヽヾゝゞ々〻ーｰ゛゜ﾞﾟ"
        U"ぁぃぅぇぉっゃゅょゎゕゖァィゥェォッャュョヮヵヶㇰㇱㇲㇳㇴㇵㇶㇷㇸㇹㇺㇻㇼㇽㇾㇿｧｨｩｪｫｬｭｮｯ"
        U"｡｣､･％‰℃°′″";
    return IsIn(kSet, c);
}

// Never the last character of a line: opening brackets and quotes, and the signs that go before
// a number.
bool NeverEndsLine(char32_t c) {
    static constexpr std::u32string_view kSet = U"([{（［｛「『【〔〈《〘〖〝‘“｟«｢＄￥￡＃$";
    return IsIn(kSet, c);
}

bool IsDigit(char32_t c) { return (c >= '0' && c <= '9') || (c >= 0xFF10 && c <= 0xFF19); }

// Katakana, its long-vowel mark and its small and half-width forms (the middle dot that joins
// two katakana words is not one of them).
bool IsKatakana(char32_t c) {
    return (c >= 0x30A1 && c <= 0x30FA) || c == 0x30FC || (c >= 0x31F0 && c <= 0x31FF) || (c >= 0xFF66 && c <= 0xFF9F);
}

// The end of a clause or sentence in Japanese or Chinese: a line that must break had better break
// right after it than in the middle of the next word.
bool EndsClause(char32_t c) {
    static constexpr std::u32string_view kEnds = U"、。，！？：；";
    return kEnds.find(c) != std::u32string_view::npos;
}

// A line breaks at the last clause end when that keeps at least this share of its width.
constexpr float kClauseBreakShare = 0.5f;

struct Line {
    size_t begin = 0, end = 0;  // characters [begin, end)
    float width = 0;
};

float Advance(const TextSettings& s, char32_t c) {
    const Glyph* g = Fonts::GetGlyph(s.font, s.fontSize, c);
    return g ? g->advance + s.spacingX : 0;
}

// Breaks the characters into lines no wider than `width` (0: only at line breaks). A word wider
// than the line is split where it overflows; `split` tells whether that happened.
std::vector<Line> BreakLines(const Markup& m, const TextSettings& s, float width, bool* split = nullptr) {
    if (split) *split = false;
    std::vector<Line> lines;
    Line line;
    size_t lastBreak = std::string::npos;  // index after which the line may break
    float widthAtBreak = 0;
    size_t clauseBreak = std::string::npos;  // the break just after the line's last clause end
    float widthAtClause = 0;
    for (size_t i = 0; i < m.chars.size(); ++i) {
        char32_t c = m.chars[i].code;
        if (c == '\n') {
            line.end = i;
            lines.push_back(line);
            line = Line{i + 1, i + 1, 0};
            lastBreak = clauseBreak = std::string::npos;
            continue;
        }
        // A break before this character, where the rules allow one.
        if (i > line.begin && c != ' ' && MayBreakBetween(m.chars[i - 1], m.chars[i])) {
            lastBreak = i;
            widthAtBreak = line.width;
        }
        float a = Advance(s, c);
        if (width > 0 && line.width + a - s.spacingX > width && i > line.begin && c != ' ') {
            if (clauseBreak != std::string::npos && clauseBreak > line.begin &&
                widthAtClause >= width * kClauseBreakShare) {
                lastBreak = clauseBreak;
                widthAtBreak = widthAtClause;
            }
            if (lastBreak != std::string::npos && lastBreak > line.begin) {
                line.end = lastBreak;
                float rest = line.width - widthAtBreak;
                lines.push_back({line.begin, lastBreak, widthAtBreak});
                size_t next = lastBreak;
                while (next < i && m.chars[next].code == ' ') {
                    rest -= Advance(s, ' ');
                    ++next;
                }
                line = Line{next, next, std::max(0.0f, rest)};
            } else {
                if (split) *split = true;
                line.end = i;
                lines.push_back(line);
                line = Line{i, i, 0};
            }
            lastBreak = clauseBreak = std::string::npos;
        }
        if (c == ' ' && !m.chars[i].noBreak) {
            lastBreak = i;
            widthAtBreak = line.width;
        }
        line.width += a;
        line.end = i + 1;
        if (EndsClause(c) && i + 1 < m.chars.size() && MayBreakBetween(m.chars[i], m.chars[i + 1])) {
            clauseBreak = i + 1;
            widthAtClause = line.width;
        }
    }
    line.end = m.chars.size();
    lines.push_back(line);
    // Trailing spaces do not count towards alignment.
    for (auto& l : lines) {
        while (l.end > l.begin && m.chars[l.end - 1].code == ' ') {
            l.width -= Advance(s, ' ');
            --l.end;
        }
        if (l.width > 0) l.width -= s.spacingX;
        l.width = std::max(0.0f, l.width);
    }
    return lines;
}

// A Japanese or Chinese paragraph that wraps should not leave a character or two alone on its
// last line ("す。"): its last line is short when it is under this share of the width.
constexpr float kShortLastLineShare = 0.2f;

// Whether a wrapped paragraph of the text ends in a short line of Japanese or Chinese.
bool EndsInAShortLine(const Markup& m, const std::vector<Line>& lines, float width) {
    for (size_t i = 1; i < lines.size(); ++i) {
        const Line& l = lines[i];
        const size_t prevEnd = lines[i - 1].end;
        const bool wrapped = prevEnd < m.chars.size() && m.chars[prevEnd].code != '\n';
        const bool lastOfParagraph = l.end >= m.chars.size() || m.chars[l.end].code == '\n';
        if (wrapped && lastOfParagraph && l.end > l.begin && BreaksAnywhere(m.chars[l.begin].code) &&
            l.width < width * kShortLastLineShare)
            return true;
    }
    return false;
}

// The lines as BreakLines makes them, but where a Japanese or Chinese paragraph would end in a
// short line the width narrows, a quarter of a character at a time, until that line is no longer
// short: the fewest characters move down, the other breaks stay where they were, and the text
// keeps its number of lines (and splits no word that the full width kept whole); where no such
// width is found the lines stay as they were. Every other text keeps its lines filled up to the
// width.
std::vector<Line> BreakLinesEvenly(const Markup& m, const TextSettings& s, float width, bool* split) {
    std::vector<Line> lines = BreakLines(m, s, width, split);
    if (width <= 0 || lines.size() < 2 || !EndsInAShortLine(m, lines, width)) return lines;
    const bool splitAtWidth = split && *split;
    const float step = std::max(1.0f, s.fontSize / 4.0f);
    for (float narrower = width - step; narrower >= width * 0.5f; narrower -= step) {
        bool narrowerSplit = false;
        std::vector<Line> evened = BreakLines(m, s, narrower, &narrowerSplit);
        if (evened.size() != lines.size() || (narrowerSplit && !splitAtWidth)) break;
        if (!EndsInAShortLine(m, evened, width)) return evened;
    }
    return lines;
}

struct Fit {
    std::vector<Line> lines;
    float scale = 1;
    Vec2 size{0, 0};
    bool fits = true;
};

// How far a text that shrinks to fit may shrink to keep its words whole before it splits the
// one that does not fit its line instead: below this a caption gets hard to read.
constexpr float kKeepWordsScale = 0.7f;

// The lines of the text at the largest scale at which they fit. With `keepWords`, a text that
// shrinks to fit counts a split word as not fitting, and gives up below kKeepWordsScale.
Fit FitLines(const Markup& m, const TextSettings& s, bool keepWords) {
    keepWords = keepWords && s.overflow == TextOverflow::ShrinkContent;
    float lineHeight = Fonts::LineHeight(s.font, s.fontSize);
    auto heightOf = [&](size_t n) { return n == 0 ? 0.0f : n * lineHeight + (n - 1) * s.spacingY; };
    bool wraps = s.overflow != TextOverflow::ResizeFreely && s.maxWidth > 0;
    Fit fit;
    for (float scale = 1;; scale -= 1.0f / s.fontSize) {
        fit.scale = scale;
        bool split = false;
        fit.lines = BreakLines(m, s, wraps ? s.maxWidth / scale : 0, &split);
        fit.fits = !(keepWords && split);
        if (s.maxLines > 0 && static_cast<int>(fit.lines.size()) > s.maxLines) fit.fits = false;
        if (s.maxHeight > 0 && heightOf(fit.lines.size()) * scale > s.maxHeight + 0.01f) fit.fits = false;
        float widest = 0;
        for (auto& l : fit.lines) widest = std::max(widest, l.width);
        if (s.maxWidth > 0 && widest * scale > s.maxWidth + 0.01f) fit.fits = false;
        if (fit.fits || s.overflow != TextOverflow::ShrinkContent || scale <= 2.0f / s.fontSize) break;
        if (keepWords && scale - 1.0f / s.fontSize < kKeepWordsScale) break;
    }
    // The lines are evened out once the scale is settled: that keeps their number and makes
    // none wider, so the text fits as it did.
    if (wraps && fit.lines.size() > 1 && EndsInAShortLine(m, fit.lines, s.maxWidth / fit.scale)) {
        bool split = false;
        fit.lines = BreakLinesEvenly(m, s, s.maxWidth / fit.scale, &split);
    }
    if (!fit.fits && s.overflow == TextOverflow::ClampContent) {
        size_t keep = fit.lines.size();
        if (s.maxLines > 0) keep = std::min(keep, static_cast<size_t>(s.maxLines));
        while (keep > 1 && s.maxHeight > 0 && heightOf(keep) > s.maxHeight + 0.01f) --keep;
        fit.lines.resize(keep);
    }
    float widest = 0;
    for (auto& l : fit.lines) widest = std::max(widest, l.width);
    fit.size = Vec2(widest, heightOf(fit.lines.size())) * fit.scale;
    return fit;
}

void PushQuad(std::vector<Vertex>& out, Vec2 min, Vec2 max, Vec4 uv, Color bottom, Color top) {
    out.push_back({{min.x, min.y}, {uv.x, uv.w}, bottom});
    out.push_back({{max.x, min.y}, {uv.z, uv.w}, bottom});
    out.push_back({{max.x, max.y}, {uv.z, uv.y}, top});
    out.push_back({{min.x, max.y}, {uv.x, uv.y}, top});
}

}  // namespace

bool MayBreakBetween(const StyledChar& before, const StyledChar& after) {
    const char32_t a = before.code, b = after.code;
    if (before.noBreak && after.noBreak) return false;
    if (a == ' ' || b == ' ' || a == '\n' || b == '\n') return false;
    // A path or an address may break after each of its slashes, rather than anywhere.
    if (!BreaksAnywhere(a) && !BreaksAnywhere(b)) return a == '/';
    if (NeverStartsLine(b) || NeverEndsLine(a)) return false;
    // A katakana word, most often a borrowed one, stays whole.
    if (IsKatakana(a) && IsKatakana(b)) return false;
    // A count stays with its counter word ("3つ", "5個").
    return !(IsDigit(a) && BreaksAnywhere(b));
}

TextLayout LayoutText(const Markup& m, const TextSettings& asked) {
    ++s_layouts;
    TextLayout out;
    out.linkTargets = m.links;
    if (!Fonts::Has(asked.font) || asked.fontSize <= 0) return out;
    TextSettings s = asked;
    // A word is split across lines only where shrinking cannot keep it whole at a readable size.
    bool keepWords = true;
    Fit fit = FitLines(m, s, keepWords);
    if (!fit.fits && s.overflow == TextOverflow::ShrinkContent) {
        keepWords = false;
        fit = FitLines(m, s, keepWords);
    }
    // A shrunk text is drawn with the glyphs of the pixel size it reached, not with full-size
    // glyphs scaled down: scaled down, their strokes and their outline lose weight beside the
    // texts that fit. Glyphs at a smaller size are not always a scaled copy, so the size steps
    // down until the text fits at it unscaled.
    if (s.overflow == TextOverflow::ShrinkContent && fit.fits && fit.scale < 1) {
        TextSettings small = asked;
        for (int px = static_cast<int>(std::lround(asked.fontSize * fit.scale)); px >= 2; --px) {
            const float share = static_cast<float>(px) / static_cast<float>(asked.fontSize);
            small.fontSize = px;
            small.spacingX = asked.spacingX * share;
            small.spacingY = asked.spacingY * share;
            Fit at = FitLines(m, small, keepWords);
            if (at.fits && at.scale >= 1) {
                s = small;
                fit = std::move(at);
                break;
            }
        }
    }
    out.scale = fit.scale * static_cast<float>(s.fontSize) / static_cast<float>(asked.fontSize);
    out.size = fit.size;
    out.fits = fit.fits;
    out.lines = static_cast<int>(fit.lines.size());
    float ascent = Fonts::Ascent(s.font, s.fontSize);
    float lineHeight = Fonts::LineHeight(s.font, s.fontSize);
    float blockWidth = fit.size.x / fit.scale;
    if (s.overflow != TextOverflow::ResizeFreely && s.maxWidth > 0) blockWidth = s.maxWidth / fit.scale;
    Vec2 white = Fonts::WhiteUv();
    Vec4 whiteUv{white.x, white.y, white.x, white.y};

    std::vector<Vertex> glyphs;
    std::vector<Vertex> underlines;
    for (size_t li = 0; li < fit.lines.size(); ++li) {
        const Line& line = fit.lines[li];
        float x = 0;
        if (s.align == TextAlign::Center) x = (blockWidth - line.width) * 0.5f;
        if (s.align == TextAlign::Right) x = blockWidth - line.width;
        x = std::round(x);
        float baseline = -(ascent + li * (lineHeight + s.spacingY));
        int runLink = -1;
        float runStart = 0;
        auto closeLink = [&](float end) {
            if (runLink >= 0)
                out.links.push_back({runLink, Rect{runStart * fit.scale, (baseline - (lineHeight - ascent)) * fit.scale,
                                                   (end - runStart) * fit.scale, lineHeight * fit.scale}});
            runLink = -1;
        };
        for (size_t i = line.begin; i < line.end; ++i) {
            const StyledChar& ch = m.chars[i];
            const Glyph* g = Fonts::GetGlyph(s.font, s.fontSize, ch.code);
            if (!g) continue;
            if (ch.link != runLink) {
                closeLink(x);
                if (ch.link >= 0) runLink = ch.link, runStart = x;
            }
            Color tint = ch.ignoreTint ? ch.color : ch.color * s.color;
            Color top = tint, bottom = tint;
            if (s.gradient) top = tint * s.gradientTop, bottom = tint * s.gradientBottom;
            if (!g->empty) {
                Vec2 min(x + g->left, baseline + g->top - g->size.y);
                Vec2 max = min + g->size;
                PushQuad(glyphs, min * fit.scale, max * fit.scale, g->uv, bottom, top);
            }
            if (ch.underline) {
                float y = baseline - std::max(1.0f, s.fontSize * 0.08f);
                float thick = std::max(1.0f, s.fontSize * 0.06f);
                PushQuad(underlines, Vec2(x, y - thick) * fit.scale, Vec2(x + g->advance + s.spacingX, y) * fit.scale,
                         whiteUv, tint, tint);
            }
            x += g->advance + s.spacingX;
        }
        closeLink(x);
    }
    glyphs.insert(glyphs.end(), underlines.begin(), underlines.end());

    // Effects go first so the text draws over them.
    std::vector<Vec2> offsets;
    Vec2 d = s.effectDistance;
    if (s.effect == TextEffect::Shadow) offsets = {{d.x, -d.y}};
    if (s.effect == TextEffect::Outline) offsets = {{d.x, -d.y}, {-d.x, d.y}, {d.x, d.y}, {-d.x, -d.y}};
    if (s.effect == TextEffect::Outline8)
        offsets = {{d.x, -d.y}, {-d.x, d.y}, {d.x, d.y}, {-d.x, -d.y}, {d.x, 0}, {-d.x, 0}, {0, d.y}, {0, -d.y}};
    out.quads.reserve(glyphs.size() * (offsets.size() + 1));
    for (Vec2 o : offsets)
        for (const Vertex& v : glyphs) {
            Vertex e = v;
            e.position += o;
            e.color = Color(Vec3(s.effectColor), s.effectColor.a * v.color.a);
            out.quads.push_back(e);
        }
    out.quads.insert(out.quads.end(), glyphs.begin(), glyphs.end());
    Fonts::Flush();
    return out;
}

int64_t TextLayoutCount() { return s_layouts; }

}  // namespace engine

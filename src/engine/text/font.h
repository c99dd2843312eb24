#pragma once
// Fonts and the shared glyph atlas.
//
// A font family is a primary face and fallback faces; a glyph comes from the first face
// that has it, so M PLUS carries Latin and kana while Noto Sans CJK fills in kanji, Hanzi
// and Hangul. Glyphs are rasterised once per family, pixel size and code point into one
// shared atlas texture (white, coverage in alpha) and kept there; a frame that meets no new
// glyph rasterises and uploads nothing (GlyphUploads counts them). When the atlas is full
// it is cleared and Generation() moves on, so that labels lay themselves out again.
//
// The family "default" is set up on first use from the installed M PLUS 2 and Noto Sans
// CJK faces. Labels register with OnFontChanged(); NotifyChanged() (a language or font
// change) makes each of them lay out and redraw.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/callback.h"
#include "engine/core/math.h"
#include "engine/render/texture.h"

namespace engine {

struct FontFace {
    std::string path;
    int index = 0;  // face inside a collection (.ttc)
};

struct Glyph {
    Vec4 uv{0, 0, 0, 0};  // (u0, v0) top left, (u1, v1) bottom right
    Vec2 size{0, 0};      // pixels of the raster
    float left = 0;       // from the pen to the raster's left edge
    float top = 0;        // from the baseline up to the raster's top edge
    float advance = 0;
    bool empty = true;  // nothing to draw (space, missing in every face)
};

class Fonts {
public:
    // Starts opening the glyph library on a thread of its own (engine/core/system_library.h);
    // the first family registered waits for it. Idempotent.
    static void OpenAhead();
    // Registers (or replaces) a family; false when no face could be opened.
    static bool Register(std::string family, std::vector<FontFace> faces);
    static bool Has(std::string_view family);
    // The installed faces the default family uses, in order; empty when none is found.
    static std::vector<FontFace> DefaultFaces();

    // The glyph of `code` in `family` at `pixelSize`; null for an unknown family.
    static const Glyph* GetGlyph(std::string_view family, int pixelSize, char32_t code);
    // Metrics of the family's primary face.
    static float Ascent(std::string_view family, int pixelSize);
    static float LineHeight(std::string_view family, int pixelSize);
    // Whether any face of the family has the character.
    static bool HasCharacter(std::string_view family, char32_t code);

    // The shared atlas texture and the texture coordinates of a white texel in it.
    static const TexturePtr& AtlasTexture();
    static Vec2 WhiteUv();
    // The atlas's height in pixels now: it starts low and doubles as glyphs fill it, to its
    // width at most.
    static int AtlasHeight();
    // Sends glyphs rasterised since the last flush to the texture.
    static void Flush();
    // Glyphs rasterised so far (an idle frame adds none).
    static int64_t GlyphUploads();
    // Faces opened so far: one per face of a family, whatever sizes its labels use.
    static int FacesOpened();
    // Changes whenever laid-out glyphs go stale: the atlas cleared, or grown.
    static int Generation();

    static CallbackList<>& OnFontChanged();
    static void NotifyChanged();

    // Closes every face and forgets the atlas (process end, tests).
    static void Shutdown();
};

}  // namespace engine

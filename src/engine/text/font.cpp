#include "engine/text/font.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <filesystem>
#include <map>
#include <optional>
#include <unordered_map>

#include "engine/core/log.h"
#include "engine/core/system_library.h"
#include "engine/render/renderer.h"
#include "engine/text/font_file.h"

namespace engine {

namespace {

// The glyph library is opened at run time (engine/core/system_library.h): with the shaping
// and outline libraries it needs, it is a tenth of what the loader would bind before `main`.
// The entries the fonts call:
// clang-format off
#define MABREL_TTF_ENTRIES(X)    \
    X(TTF_Init)                  \
    X(TTF_Quit)                  \
    X(TTF_OpenFontIndexRW)       \
    X(TTF_CloseFont)             \
    X(TTF_SetFontHinting)        \
    X(TTF_SetFontSize)           \
    X(TTF_FontAscent)            \
    X(TTF_FontHeight)            \
    X(TTF_GlyphIsProvided32)     \
    X(TTF_GlyphMetrics32)        \
    X(TTF_RenderGlyph32_Blended)
// clang-format on

MABREL_SYSTEM_ENTRIES(TtfEntries, MABREL_TTF_ENTRIES);

SystemLibrary& TtfLibrary() {
    static SystemLibrary library("libSDL2_ttf-2.0.so.0");
    return library;
}

// The glyph library's entries, once it is open; `complete` is false when it or one of them is
// missing (then no face opens, and every label is empty).
const TtfEntries& Ttf() {
    static const TtfEntries entries = TtfEntries::Read(TtfLibrary());
    return entries;
}

// The glyph sheet is as wide as it may grow, and starts a quarter as high: the idle town's
// labels fill under a quarter of it, and rows are added, the glyphs where they were, when a
// glyph finds no room.
constexpr int kAtlasSize = 1024;
constexpr int kFirstAtlasHeight = 256;
constexpr int kPadding = 1;
constexpr int kOpeningSize = 16;  // any size: a face is set to the size each use asks for

struct OpenFace {
    TTF_Font* font = nullptr;
    int size = 0;        // the pixel size the face is set to now
    bool tried = false;  // opened, or failed to open, once: never tried again
};

struct Family {
    std::vector<FontFace> faces;
    // One open face per face of the family, in fallback order, set to whichever pixel size
    // is asked for: each open face holds its own copy of the font's tables (several
    // megabytes for the ideographic ones), so a face is never opened again for another
    // size. A fallback face opens only when a character asks for it.
    std::vector<OpenFace> open;
    // The primary face's ascent and line height by pixel size, so that laying out a line
    // does not set the face to another size.
    struct Metrics {
        float ascent = 0, height = 0;
    };
    std::map<int, Metrics> metrics;
};

struct GlyphKey {
    const Family* family;
    int size;
    char32_t code;
    bool operator==(const GlyphKey&) const = default;
};
struct GlyphKeyHash {
    size_t operator()(const GlyphKey& k) const noexcept {
        return std::hash<const void*>{}(k.family) ^ (static_cast<size_t>(k.size) << 40) ^ k.code;
    }
};

struct State {
    bool ttfStarted = false;
    std::map<std::string, Family, std::less<>> families;
    std::unordered_map<GlyphKey, Glyph, GlyphKeyHash> glyphs;
    Coverage atlas;  // white glyphs: their coverage only
    TexturePtr texture;
    int penX = 0, penY = 0, rowHeight = 0;
    bool dirty = false;
    int64_t uploads = 0;
    int facesOpened = 0;
    int generation = 0;
    CallbackList<> changed;
};

State& S() {
    static State s;
    return s;
}

void ResetAtlas() {
    auto& s = S();
    // A sheet cleared when full keeps the height it grew to.
    s.atlas.height = s.atlas.Empty() ? kFirstAtlasHeight : s.atlas.height;
    s.atlas.width = kAtlasSize;
    s.atlas.alpha.assign(static_cast<size_t>(kAtlasSize) * s.atlas.height, 0);
    // A white 4 x 4 block at the top left for underlines and flat quads.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) s.atlas.alpha[static_cast<size_t>(y) * kAtlasSize + x] = 255;
    s.penX = 4 + kPadding;
    s.penY = 0;
    s.rowHeight = 4;
    s.glyphs.clear();
    s.dirty = true;
    ++s.generation;
    if (s.texture) s.texture->CoverageResized();
    // Labels already gathered for the frame being drawn hold quads of the old atlas.
    Renderer::CollectAgain();
}

// Doubles the sheet's height, every glyph where it was; false once it is as high as it grows.
// The glyphs' texture rows are fractions of the height: they are set again for the new one,
// and labels lay out again as after a clearing.
bool GrowAtlas() {
    auto& s = S();
    if (s.atlas.height >= kAtlasSize) return false;
    const int height = std::min(s.atlas.height * 2, kAtlasSize);
    const float scale = static_cast<float>(s.atlas.height) / static_cast<float>(height);
    s.atlas.alpha.resize(static_cast<size_t>(kAtlasSize) * height, 0);
    s.atlas.height = height;
    Log::Info("fonts: glyph atlas grown to {} rows", height);
    for (auto& [key, glyph] : s.glyphs) {
        glyph.uv.y *= scale;
        glyph.uv.w *= scale;
    }
    s.dirty = true;
    ++s.generation;
    if (s.texture) s.texture->CoverageResized();
    Renderer::CollectAgain();
    return true;
}

bool StartTtf() {
    auto& s = S();
    if (s.ttfStarted) return true;
    if (!Ttf().complete) {
        Log::Error("fonts: no glyph library: {}", TtfLibrary().Error());
        return false;
    }
    if (Ttf().TTF_Init() != 0) {
        Log::Error("fonts: {}", TTF_GetError());
        return false;
    }
    s.ttfStarted = true;
    return true;
}

Family* FindFamily(std::string_view name) {
    auto& s = S();
    auto it = s.families.find(name);
    if (it == s.families.end() && name == "default") {
        if (Fonts::Register("default", Fonts::DefaultFaces())) it = s.families.find(name);
    }
    return it == s.families.end() ? nullptr : &it->second;
}

// The face at `index` of the family, opened on first use at any size; null when it cannot open.
OpenFace* FaceAt(Family& family, size_t index) {
    family.open.resize(family.faces.size());
    if (index >= family.open.size()) return nullptr;
    OpenFace& slot = family.open[index];
    if (!slot.tried) {
        slot.tried = true;
        const FontFace& face = family.faces[index];
        SDL_RWops* file = OpenFontFile(face.path);
        // The glyph library closes the file, opened or not.
        slot.font = file ? Ttf().TTF_OpenFontIndexRW(file, 1, kOpeningSize, face.index) : nullptr;
        if (!slot.font) {
            Log::Error("fonts: cannot open {}: {}", face.path, TTF_GetError());
        } else {
            Ttf().TTF_SetFontHinting(slot.font, TTF_HINTING_LIGHT);
            slot.size = kOpeningSize;
            ++S().facesOpened;
        }
    }
    return slot.font ? &slot : nullptr;
}

// The face at `index` set to `size`; null when it cannot open.
OpenFace* FaceAt(Family& family, int size, size_t index) {
    OpenFace* face = FaceAt(family, index);
    if (face && face->size != size) {
        if (Ttf().TTF_SetFontSize(face->font, size) != 0) {
            Log::Error("fonts: cannot set {} to {} pixels: {}", family.faces[index].path, size, TTF_GetError());
            return nullptr;
        }
        face->size = size;
    }
    return face;
}

// The first face of the family that opens at `size`: the one whose metrics the lines use.
OpenFace* PrimaryAt(Family& family, int size) {
    for (size_t i = 0; i < family.faces.size(); ++i)
        if (OpenFace* face = FaceAt(family, size, i)) return face;
    return nullptr;
}

void CloseFaces(Family& family) {
    for (OpenFace& f : family.open)
        if (f.font) Ttf().TTF_CloseFont(f.font);
    family.open.clear();
}

// Finds room for a w x h raster; false when the atlas is full.
bool Place(int w, int h, int& x, int& y) {
    auto& s = S();
    if (s.penX + w + kPadding > kAtlasSize) {
        s.penX = 0;
        s.penY += s.rowHeight + kPadding;
        s.rowHeight = 0;
    }
    if (w > kAtlasSize) return false;
    while (s.penY + h > s.atlas.height)
        if (!GrowAtlas()) return false;
    x = s.penX;
    y = s.penY;
    s.penX += w + kPadding;
    s.rowHeight = std::max(s.rowHeight, h);
    return true;
}

// The byte of a four-byte pixel that holds its full eight bits of alpha; none for another layout.
std::optional<int> AlphaByte(const SDL_PixelFormat& format) {
    if (format.BytesPerPixel != 4 || format.Aloss != 0 || format.Ashift % 8 != 0) return std::nullopt;
    const int byte = format.Ashift / 8;
    return SDL_BYTEORDER == SDL_LIL_ENDIAN ? byte : 3 - byte;
}

Glyph Rasterise(Family& family, int size, char32_t code) {
    Glyph g;
    OpenFace* face = PrimaryAt(family, size);
    if (!face) return g;
    for (size_t i = 0; i < family.faces.size(); ++i)
        if (OpenFace* f = FaceAt(family, size, i); f && Ttf().TTF_GlyphIsProvided32(f->font, code)) {
            face = f;
            break;
        }
    int minx, maxx, miny, maxy, advance;
    if (Ttf().TTF_GlyphMetrics32(face->font, code, &minx, &maxx, &miny, &maxy, &advance) != 0) return g;
    g.advance = static_cast<float>(advance);
    if (code == ' ' || code == '\t' || code == 0x3000) return g;
    SDL_Surface* surface = Ttf().TTF_RenderGlyph32_Blended(face->font, code, SDL_Color{255, 255, 255, 255});
    if (!surface) return g;
    // Only the coverage is kept: it is read where the raster's own pixels hold their alpha,
    // and a raster of another layout is converted first.
    if (!AlphaByte(*surface->format)) {
        SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(surface);
        surface = converted;
        if (!surface) return g;
    }
    const int alpha = *AlphaByte(*surface->format);
    // Trim the raster to its inked part.
    int x0 = surface->w, y0 = surface->h, x1 = -1, y1 = -1;
    auto* px = static_cast<const uint8_t*>(surface->pixels);
    for (int y = 0; y < surface->h; ++y)
        for (int x = 0; x < surface->w; ++x)
            if (px[y * surface->pitch + x * 4 + alpha] > 0) {
                x0 = std::min(x0, x), x1 = std::max(x1, x);
                y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
    if (x1 >= x0) {
        int w = x1 - x0 + 1, h = y1 - y0 + 1, ax, ay;
        if (!Place(w, h, ax, ay)) {
            SDL_FreeSurface(surface);
            g.empty = true;
            g.advance = -1;  // tells the caller the atlas is full
            return g;
        }
        auto& s = S();
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                s.atlas.alpha[static_cast<size_t>(ay + y) * kAtlasSize + ax + x] =
                    px[(y0 + y) * surface->pitch + (x0 + x) * 4 + alpha];
            }
        s.dirty = true;
        ++s.uploads;
        g.empty = false;
        g.size = {static_cast<float>(w), static_cast<float>(h)};
        g.left = static_cast<float>(x0);
        g.top = static_cast<float>(Ttf().TTF_FontAscent(face->font) - y0);
        const float across = 1.0f / kAtlasSize, down = 1.0f / static_cast<float>(s.atlas.height);
        g.uv = {ax * across, ay * down, (ax + w) * across, (ay + h) * down};
    }
    SDL_FreeSurface(surface);
    return g;
}

}  // namespace

void Fonts::OpenAhead() { TtfLibrary().OpenAhead(); }

bool Fonts::Register(std::string family, std::vector<FontFace> faces) {
    if (!StartTtf()) return false;
    auto& s = S();
    std::erase_if(faces, [](const FontFace& f) { return !std::filesystem::exists(f.path); });
    if (faces.empty()) {
        Log::Error("fonts: no face found for {}", family);
        return false;
    }
    if (auto it = s.families.find(family); it != s.families.end()) {
        CloseFaces(it->second);
        s.families.erase(it);
        ResetAtlas();
    }
    s.families[family].faces = std::move(faces);
    return true;
}

bool Fonts::Has(std::string_view family) { return FindFamily(family) != nullptr; }

std::vector<FontFace> Fonts::DefaultFaces() {
    // The Debian packages fonts-mplus and fonts-noto-cjk.
    const std::vector<FontFace> candidates = {
        {"/usr/share/fonts/opentype/mplus/Mplus2-Medium.otf", 0},
        // Noto's Bold matches M PLUS Medium's weight; its Regular reads lighter beside it.
        {"/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc", 0},
        {"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", 0},
    };
    std::vector<FontFace> out;
    for (auto& c : candidates)
        if (std::filesystem::exists(c.path)) out.push_back(c);
    return out;
}

const Glyph* Fonts::GetGlyph(std::string_view familyName, int pixelSize, char32_t code) {
    Family* family = FindFamily(familyName);
    if (!family) return nullptr;
    auto& s = S();
    if (s.atlas.Empty()) ResetAtlas();
    GlyphKey key{family, pixelSize, code};
    if (auto it = s.glyphs.find(key); it != s.glyphs.end()) return &it->second;
    Glyph g = Rasterise(*family, pixelSize, code);
    if (g.advance < 0) {
        // Full: start a fresh atlas; labels see the new generation and lay out again.
        Log::Warning("fonts: glyph atlas full, clearing it");
        ResetAtlas();
        g = Rasterise(*family, pixelSize, code);
        if (g.advance < 0) g = Glyph{};
    }
    return &s.glyphs.emplace(key, g).first->second;
}

namespace {

// The primary face's metrics at a size; the size itself when no face opens.
Family::Metrics MetricsAt(std::string_view familyName, int pixelSize) {
    Family* family = FindFamily(familyName);
    if (!family) return {static_cast<float>(pixelSize), static_cast<float>(pixelSize)};
    if (auto it = family->metrics.find(pixelSize); it != family->metrics.end()) return it->second;
    const OpenFace* face = PrimaryAt(*family, pixelSize);
    if (!face) return {static_cast<float>(pixelSize), static_cast<float>(pixelSize)};
    const Family::Metrics metrics{static_cast<float>(Ttf().TTF_FontAscent(face->font)),
                                  static_cast<float>(Ttf().TTF_FontHeight(face->font))};
    return family->metrics[pixelSize] = metrics;
}

}  // namespace

float Fonts::Ascent(std::string_view familyName, int pixelSize) { return MetricsAt(familyName, pixelSize).ascent; }

float Fonts::LineHeight(std::string_view familyName, int pixelSize) { return MetricsAt(familyName, pixelSize).height; }

bool Fonts::HasCharacter(std::string_view familyName, char32_t code) {
    Family* family = FindFamily(familyName);
    if (!family) return false;
    for (size_t i = 0; i < family->faces.size(); ++i)
        if (OpenFace* f = FaceAt(*family, i); f && Ttf().TTF_GlyphIsProvided32(f->font, code)) return true;
    return false;
}

const TexturePtr& Fonts::AtlasTexture() {
    auto& s = S();
    if (s.atlas.Empty()) ResetAtlas();
    if (!s.texture) {
        s.texture = Texture::FromOwnedCoverage(&s.atlas, TextureFilter::Linear);
        s.texture->SetName("glyphs");
        s.dirty = false;
    }
    return s.texture;
}

Vec2 Fonts::WhiteUv() {
    auto& s = S();
    if (s.atlas.Empty()) ResetAtlas();
    return {2.0f / kAtlasSize, 2.0f / static_cast<float>(s.atlas.height)};
}

void Fonts::Flush() {
    auto& s = S();
    if (!s.dirty) return;
    if (!s.texture) {
        AtlasTexture();
        return;
    }
    s.texture->MarkChanged();
    s.dirty = false;
}

int Fonts::AtlasHeight() {
    auto& s = S();
    if (s.atlas.Empty()) ResetAtlas();
    return s.atlas.height;
}

int64_t Fonts::GlyphUploads() { return S().uploads; }
int Fonts::FacesOpened() { return S().facesOpened; }
int Fonts::Generation() { return S().generation; }
CallbackList<>& Fonts::OnFontChanged() { return S().changed; }
void Fonts::NotifyChanged() { S().changed.Invoke(); }

void Fonts::Shutdown() {
    auto& s = S();
    for (auto& [name, family] : s.families) CloseFaces(family);
    s.families.clear();
    s.glyphs.clear();
    s.atlas = Coverage{};
    s.texture.reset();
    s.changed.Clear();
    if (s.ttfStarted) Ttf().TTF_Quit();
    s.ttfStarted = false;
}

}  // namespace engine

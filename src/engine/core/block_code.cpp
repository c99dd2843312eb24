#include "engine/core/block_code.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace engine::block_code {
namespace {

// 5 and 6 bits widened to 8 as the driver widens them.
int Widen5(int v) { return v << 3 | v >> 2; }
int Widen6(int v) { return v << 2 | v >> 4; }

struct Rgb {
    int r, g, b;
};

Rgb Widen(uint16_t c) { return {Widen5(c >> 11), Widen6(c >> 5 & 63), Widen5(c & 31)}; }

// The four colours of a block's two ends, as the driver reads them for pictures with alpha.
std::array<Rgb, 4> Palette(uint16_t c0, uint16_t c1) {
    const Rgb a = Widen(c0), b = Widen(c1);
    return {a, b, Rgb{(2 * a.r + b.r) / 3, (2 * a.g + b.g) / 3, (2 * a.b + b.b) / 3},
            Rgb{(a.r + 2 * b.r) / 3, (a.g + 2 * b.g) / 3, (a.b + 2 * b.b) / 3}};
}

// The eight alphas of a block's two levels.
std::array<int, 8> Alphas(int a0, int a1) {
    std::array<int, 8> out{a0, a1};
    if (a0 > a1)
        for (int k = 2; k < 8; ++k) out[k] = ((8 - k) * a0 + (k - 1) * a1) / 7;
    else {
        for (int k = 2; k < 6; ++k) out[k] = ((6 - k) * a0 + (k - 1) * a1) / 5;
        out[6] = 0;
        out[7] = 255;
    }
    return out;
}

// For one channel of a flat colour: the two ends whose third of the way lies nearest each
// level of 8 bits, so that a block of one colour is coded within a level or so of it.
struct Flat {
    uint8_t a, b;
};
template <int Bits>
std::array<Flat, 256> FlatTable() {
    std::array<Flat, 256> table{};
    for (int v = 0; v < 256; ++v) {
        int best = 1 << 30;
        for (int a = 0; a < 1 << Bits; ++a)
            for (int b = 0; b < 1 << Bits; ++b) {
                const int wa = Bits == 5 ? Widen5(a) : Widen6(a), wb = Bits == 5 ? Widen5(b) : Widen6(b);
                const int e = std::abs((2 * wa + wb) / 3 - v) * 64 + std::abs(wa - wb);  // nearer ends first
                if (e < best) best = e, table[v] = {static_cast<uint8_t>(a), static_cast<uint8_t>(b)};
            }
    }
    return table;
}

struct Block {
    int rgba[16][4];
};

int ColourError(const Rgb& a, const int* p) {
    const int dr = a.r - p[0], dg = a.g - p[1], db = a.b - p[2];
    return dr * dr + dg * dg + db * db;
}

// A pixel's weight in the fit of the colours: its alpha, with a floor so that the colour of
// a clear pixel, which a linear sampling beside an opaque one still blends in, stays near.
int Weight(const int* p) { return p[3] + 16; }

uint16_t Pack565(float r, float g, float b) {
    const int ri = std::clamp(static_cast<int>(std::lround(r * 31.0f / 255.0f)), 0, 31);
    const int gi = std::clamp(static_cast<int>(std::lround(g * 63.0f / 255.0f)), 0, 63);
    const int bi = std::clamp(static_cast<int>(std::lround(b * 31.0f / 255.0f)), 0, 31);
    return static_cast<uint16_t>(ri << 11 | gi << 5 | bi);
}

struct ColourCode {
    uint16_t c0 = 0, c1 = 0;
    uint32_t indices = 0;
    int64_t error = -1;
};

// The nearest of the four colours for each pixel, and the weighted error.
ColourCode Index(const Block& block, uint16_t c0, uint16_t c1) {
    if (c0 < c1) std::swap(c0, c1);  // the ends in the order that reads four colours
    ColourCode code{c0, c1};
    const auto palette = Palette(c0, c1);
    code.error = 0;
    for (int i = 0; i < 16; ++i) {
        int best = 0, bestError = ColourError(palette[0], block.rgba[i]);
        for (int k = 1; k < 4; ++k)
            if (const int e = ColourError(palette[k], block.rgba[i]); e < bestError) best = k, bestError = e;
        code.indices |= static_cast<uint32_t>(best) << (2 * i);
        code.error += static_cast<int64_t>(bestError) * Weight(block.rgba[i]);
    }
    return code;
}

// The two ends that fit the pixels best for the choices already made (weighted least squares
// over where each choice lies between the ends).
bool Refit(const Block& block, const ColourCode& code, uint16_t& c0, uint16_t& c1) {
    static constexpr float kAt[4] = {1.0f, 0.0f, 2.0f / 3.0f, 1.0f / 3.0f};  // share of the first end
    float aa = 0, ab = 0, bb = 0, ax[3] = {}, bx[3] = {};
    for (int i = 0; i < 16; ++i) {
        const float w = static_cast<float>(Weight(block.rgba[i]));
        const float s = kAt[code.indices >> (2 * i) & 3], t = 1.0f - s;
        aa += w * s * s;
        ab += w * s * t;
        bb += w * t * t;
        for (int c = 0; c < 3; ++c) {
            ax[c] += w * s * static_cast<float>(block.rgba[i][c]);
            bx[c] += w * t * static_cast<float>(block.rgba[i][c]);
        }
    }
    const float det = aa * bb - ab * ab;
    if (std::fabs(det) < 1e-3f) return false;
    float e0[3], e1[3];
    for (int c = 0; c < 3; ++c) {
        e0[c] = std::clamp((ax[c] * bb - bx[c] * ab) / det, 0.0f, 255.0f);
        e1[c] = std::clamp((bx[c] * aa - ax[c] * ab) / det, 0.0f, 255.0f);
    }
    c0 = Pack565(e0[0], e0[1], e0[2]);
    c1 = Pack565(e1[0], e1[1], e1[2]);
    return true;
}

// A block of one colour: a third of the way between the two ends nearest it.
ColourCode CodeFlat(const Block& block, int r, int g, int b) {
    static const auto flat5 = FlatTable<5>();
    static const auto flat6 = FlatTable<6>();
    const uint16_t c0 = static_cast<uint16_t>(flat5[r].a << 11 | flat6[g].a << 5 | flat5[b].a);
    const uint16_t c1 = static_cast<uint16_t>(flat5[r].b << 11 | flat6[g].b << 5 | flat5[b].b);
    return Index(block, c0, c1);
}

ColourCode CodeColour(const Block& block) {
    const int* first = block.rgba[0];
    if (std::all_of(std::begin(block.rgba) + 1, std::end(block.rgba),
                    [&](const int* p) { return p[0] == first[0] && p[1] == first[1] && p[2] == first[2]; })) {
        ColourCode flat = CodeFlat(block, first[0], first[1], first[2]);
        if (flat.c0 == flat.c1) flat.indices = 0;
        return flat;
    }
    // The weighted mean and the axis along which the colours spread most.
    float sum = 0, mean[3] = {};
    for (const auto& p : block.rgba) {
        const float w = static_cast<float>(Weight(p));
        sum += w;
        for (int c = 0; c < 3; ++c) mean[c] += w * static_cast<float>(p[c]);
    }
    for (float& m : mean) m /= sum;
    float cov[6] = {};  // rr rg rb gg gb bb
    for (const auto& p : block.rgba) {
        const float w = static_cast<float>(Weight(p));
        const float d[3] = {p[0] - mean[0], p[1] - mean[1], p[2] - mean[2]};
        cov[0] += w * d[0] * d[0];
        cov[1] += w * d[0] * d[1];
        cov[2] += w * d[0] * d[2];
        cov[3] += w * d[1] * d[1];
        cov[4] += w * d[1] * d[2];
        cov[5] += w * d[2] * d[2];
    }
    float axis[3] = {1, 1, 1};
    for (int n = 0; n < 8; ++n) {
        const float x = cov[0] * axis[0] + cov[1] * axis[1] + cov[2] * axis[2];
        const float y = cov[1] * axis[0] + cov[3] * axis[1] + cov[4] * axis[2];
        const float z = cov[2] * axis[0] + cov[4] * axis[1] + cov[5] * axis[2];
        const float length = std::max({std::fabs(x), std::fabs(y), std::fabs(z)});
        if (length < 1e-6f) break;
        axis[0] = x / length, axis[1] = y / length, axis[2] = z / length;
    }
    float lo = 0, hi = 0;
    for (const auto& p : block.rgba) {
        const float t = (p[0] - mean[0]) * axis[0] + (p[1] - mean[1]) * axis[1] + (p[2] - mean[2]) * axis[2];
        lo = std::min(lo, t);
        hi = std::max(hi, t);
    }
    const float norm = axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2];
    if (norm > 0) lo /= norm, hi /= norm;
    ColourCode best = Index(block, Pack565(mean[0] + hi * axis[0], mean[1] + hi * axis[1], mean[2] + hi * axis[2]),
                            Pack565(mean[0] + lo * axis[0], mean[1] + lo * axis[1], mean[2] + lo * axis[2]));
    for (int round = 0; round < 2 && best.error > 0; ++round) {
        uint16_t c0, c1;
        if (!Refit(block, best, c0, c1)) break;
        const ColourCode next = Index(block, c0, c1);
        if (next.error >= best.error) break;
        best = next;
    }
    // The block's mean as one colour, coded a third of the way between two ends.
    if (best.error > 0)
        if (const ColourCode flat =
                CodeFlat(block, std::clamp<int>(std::lround(mean[0]), 0, 255),
                         std::clamp<int>(std::lround(mean[1]), 0, 255), std::clamp<int>(std::lround(mean[2]), 0, 255));
            flat.error < best.error)
            best = flat;
    if (best.c0 == best.c1) best.indices = 0;  // one colour: the first end, whatever the order reads
    return best;
}

struct AlphaCode {
    int a0 = 0, a1 = 0;
    uint64_t indices = 0;
    int64_t error = -1;
};

AlphaCode IndexAlpha(const Block& block, int a0, int a1) {
    AlphaCode code{a0, a1};
    const auto levels = Alphas(a0, a1);
    code.error = 0;
    for (int i = 0; i < 16; ++i) {
        int best = 0, bestError = 1 << 30;
        for (int k = 0; k < 8; ++k)
            if (const int e = std::abs(levels[k] - block.rgba[i][3]); e < bestError) best = k, bestError = e;
        code.indices |= static_cast<uint64_t>(best) << (3 * i);
        code.error += static_cast<int64_t>(bestError) * bestError;
    }
    return code;
}

AlphaCode CodeAlpha(const Block& block) {
    int lo = 255, hi = 0, innerLo = 255, innerHi = 0;
    for (const auto& p : block.rgba) {
        lo = std::min(lo, p[3]);
        hi = std::max(hi, p[3]);
        if (p[3] != 0 && p[3] != 255) innerLo = std::min(innerLo, p[3]), innerHi = std::max(innerHi, p[3]);
    }
    if (lo == hi) return AlphaCode{lo, lo, 0, 0};
    // Eight levels from the lowest to the highest, or six between the inner ones with clear
    // and opaque besides, whichever comes nearer.
    AlphaCode best = IndexAlpha(block, hi, lo);
    if (best.error > 0 && innerLo <= innerHi) {
        const AlphaCode ends = IndexAlpha(block, innerLo, innerHi);
        if (ends.error < best.error) best = ends;
    }
    return best;
}

void Put(uint8_t* out, uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out[i] = static_cast<uint8_t>(value >> (8 * i));
}

}  // namespace

size_t CodedSize(int width, int height) {
    if (width <= 0 || height <= 0) return 0;
    return static_cast<size_t>((width + 3) / 4) * static_cast<size_t>((height + 3) / 4) * kBlockBytes;
}

void Code(const uint8_t* rgba, int width, int rows, size_t stride, uint8_t* out) {
    Block block;
    for (int by = 0; by < rows; by += kSide)
        for (int bx = 0; bx < width; bx += kSide) {
            for (int i = 0; i < 16; ++i) {
                const int x = std::min(bx + i % 4, width - 1), y = std::min(by + i / 4, rows - 1);
                const uint8_t* p = rgba + static_cast<size_t>(y) * stride + static_cast<size_t>(x) * 4;
                for (int c = 0; c < 4; ++c) block.rgba[i][c] = p[c];
            }
            const AlphaCode alpha = CodeAlpha(block);
            const ColourCode colour = CodeColour(block);
            out[0] = static_cast<uint8_t>(alpha.a0);
            out[1] = static_cast<uint8_t>(alpha.a1);
            Put(out + 2, alpha.indices, 6);
            Put(out + 8, colour.c0, 2);
            Put(out + 10, colour.c1, 2);
            Put(out + 12, colour.indices, 4);
            out += kBlockBytes;
        }
}

std::vector<uint8_t> Decode(const uint8_t* blocks, int width, int height) {
    std::vector<uint8_t> rgba(static_cast<size_t>(std::max(width, 0)) * std::max(height, 0) * 4);
    for (int by = 0; by < height; by += kSide)
        for (int bx = 0; bx < width; bx += kSide, blocks += kBlockBytes) {
            uint64_t alphaIndices = 0;
            for (int i = 0; i < 6; ++i) alphaIndices |= static_cast<uint64_t>(blocks[2 + i]) << (8 * i);
            const auto alphas = Alphas(blocks[0], blocks[1]);
            const uint16_t c0 = static_cast<uint16_t>(blocks[8] | blocks[9] << 8);
            const uint16_t c1 = static_cast<uint16_t>(blocks[10] | blocks[11] << 8);
            const uint32_t indices = static_cast<uint32_t>(blocks[12]) | static_cast<uint32_t>(blocks[13]) << 8 |
                                     static_cast<uint32_t>(blocks[14]) << 16 | static_cast<uint32_t>(blocks[15]) << 24;
            const auto palette = Palette(c0, c1);
            for (int i = 0; i < 16; ++i) {
                const int x = bx + i % 4, y = by + i / 4;
                if (x >= width || y >= height) continue;
                uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
                const Rgb& c = palette[indices >> (2 * i) & 3];
                p[0] = static_cast<uint8_t>(c.r);
                p[1] = static_cast<uint8_t>(c.g);
                p[2] = static_cast<uint8_t>(c.b);
                p[3] = static_cast<uint8_t>(alphas[alphaIndices >> (3 * i) & 7]);
            }
        }
    return rgba;
}

}  // namespace engine::block_code

#pragma once
// The frame's draw list: everything drawable submits textured, coloured vertices into it
// with a sort key and a draw state, and the renderer sorts the items and merges runs of
// equal state into single draw calls.
//
// One draw order spans sprites, skeletons, particles and widgets. Within a camera, items
// are ordered by SortKey: sorting order first, then z (more negative is nearer, so drawn
// later), then depth (panel depth), then sub-depth (widget depth), then submission order.
// Widgets usually leave z at 0 and use depth and sub-depth; sprites and skeletons use z.
//
// Vertex colours are floats and may exceed 1 (a per-renderer multiply up to x2, alpha
// included); `add` is added to the texel colour after the multiply (the additive "_Black"
// colour of highlights). The shader decides what colour means (see ShaderMode).

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/color_matrix.h"
#include "engine/render/rect.h"
#include "engine/render/texture.h"

namespace engine {

struct Vertex {
    Vec2 position;  // world units
    Vec2 uv;        // (0, 0) top left of the texture
    Color color{1, 1, 1, 1};
    Color add{0, 0, 0, 0};
};

enum class ShaderMode : uint8_t {
    Normal,       // texel * colour + add       ("Unlit/Transparent Colored")
    DoubledTint,  // texel * colour * 2 + add   (sprite tint: 0.5 neutral, 1 a white flash)
    Grey,         // luminance * colour + add   ("VXCustom/Transparent Gray")
    Silhouette,   // colour, texel alpha        ("Unlit/TransparentCharColor 1")
};

// The mode of a named shader; Normal for an unknown name (and false from FindShader).
bool FindShader(std::string_view name, ShaderMode& mode);
ShaderMode ShaderByName(std::string_view name);
std::string_view ShaderName(ShaderMode mode);

enum class BlendMode : uint8_t {
    Alpha,     // straight alpha over
    Additive,  // colour * alpha added
};

// A clipping region in its own frame (a panel's local space): pixels outside `rect` are cut,
// with a linear fade of `softness` units inside each edge (0: hard). With a mask texture
// the region's alpha is also multiplied by the mask's alpha (mapped onto `rect`), or by
// one minus it when reversed (drawing only where the mask is clear).
struct ClipState {
    Affine2D worldToClip;  // world -> clip frame
    Rect rect;             // in the clip frame
    Vec2 softness{0, 0};
    TexturePtr mask;
    bool reversedMask = false;
    bool clipRect = true;  // false: mask only, no rectangle cut
};

// What must be equal for two items to share a draw call.
struct DrawState {
    Texture* texture = nullptr;  // null: white
    ShaderMode shader = ShaderMode::Normal;
    BlendMode blend = BlendMode::Alpha;
    int clip = -1;         // index from DrawList::AddClip; -1 none
    int colorMatrix = -1;  // index from DrawList::AddColorMatrix, applied to each pixel; -1 none
    bool operator==(const DrawState&) const = default;
};

struct SortKey {
    int order = 0;     // sorting order
    float z = 0;       // world depth: more negative is nearer
    int depth = 0;     // panel depth
    int subDepth = 0;  // widget depth
};

class DrawList {
public:
    // Appends quads: four vertices each, bottom left, bottom right, top right, top left.
    std::span<Vertex> AddQuads(const DrawState& state, const SortKey& key, int quadCount);
    // Copies ready vertices (quads in the order above).
    void AddQuads(const DrawState& state, const SortKey& key, std::span<const Vertex> quadVertices);
    // Registers a clipping region for this frame and returns its index for DrawState::clip.
    int AddClip(ClipState clip);
    // Registers a colour matrix for this frame and returns its index for DrawState::colorMatrix;
    // the same matrix as the last one registered shares its index, so runs still batch.
    int AddColorMatrix(const ColorMatrix& matrix);

    // ---- renderer side ----------------------------------------------------------------
    struct Item {
        DrawState state;
        SortKey key;
        uint32_t sequence;
        uint32_t firstVertex, vertexCount;
        uint32_t firstIndex, indexCount;  // into Indices(), which hold absolute vertex numbers
    };
    void Clear();
    // Sorts the items into draw order (stable).
    void Sort();
    // Moves items of the sorted list back to an earlier run of their draw state when they
    // overlap nothing drawn in between, so that the frame looks the same in fewer draw calls:
    // the buttons of a menu, each a frame of the widgets' sheet under a label of the glyph
    // sheet, become one run of frames and one of labels. Items that overlap keep their order.
    void MergeRuns();
    const std::vector<Item>& Items() const { return _items; }
    const std::vector<Vertex>& Vertices() const { return _vertices; }
    const std::vector<uint32_t>& Indices() const { return _indices; }
    const std::vector<ClipState>& Clips() const { return _clips; }
    const std::vector<ColorMatrix>& ColorMatrices() const { return _matrices; }
    size_t QuadCount() const { return _quads; }

private:
    // An item's extent in world units, from its vertices.
    struct Box {
        float minX, minY, maxX, maxY;
        bool Overlaps(const Box& o) const {
            return minX <= o.maxX && o.minX <= maxX && minY <= o.maxY && o.minY <= maxY;
        }
    };
    struct Run {
        DrawState state;
        Box box;  // the union of its items' boxes
    };
    Box BoxOf(const Item& item) const;

    std::vector<Item> _items;
    // MergeRuns' scratch, kept so that a frame makes no allocations.
    std::vector<Run> _runs;
    std::vector<std::vector<uint32_t>> _runMembers;  // each run's items, in draw order
    std::vector<Box> _boxes;
    std::vector<Item> _merged;
    std::vector<Vertex> _vertices;
    std::vector<uint32_t> _indices;  // absolute vertex indices
    std::vector<ClipState> _clips;
    std::vector<ColorMatrix> _matrices;
    size_t _quads = 0;
};

}  // namespace engine

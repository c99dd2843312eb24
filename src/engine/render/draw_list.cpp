/*
 * Collects a frame's quads as items over shared vertex and index arrays, then orders the items for
 * drawing. The calls go in a fixed order: AddQuads with the vertices filled in, Sort, MergeRuns,
 * and Clear before the next frame. Sort and MergeRuns rearrange only the items, which carry their
 * own offsets, so vertices and indices stay where they were submitted. The shader lookups at the
 * top map names to modes and back through one table.
 */
#include "engine/render/draw_list.h"

#include <algorithm>
#include <array>
#include <limits>

namespace engine {
namespace {

// How many runs back an item looks for one of its state: enough for the menus over a
// screen, and a bound on the work of a frame of many small runs.
constexpr int kMergeLookBack = 32;

struct NamedShader {
    std::string_view name;
    ShaderMode mode;
};
constexpr std::array kShaders{
    NamedShader{"Unlit/Transparent Colored", ShaderMode::Normal},
    NamedShader{"Unlit/TransparentCharColor 1", ShaderMode::Silhouette},
    NamedShader{"VXCustom/Transparent Gray", ShaderMode::Grey},
    NamedShader{"Sprite/Doubled Tint", ShaderMode::DoubledTint},
};

}  // namespace

// Writes the mode on both paths, which is why ShaderByName may pass in an uninitialised variable.
bool FindShader(std::string_view name, ShaderMode& mode) {
    for (auto& s : kShaders)
        if (s.name == name) {
            mode = s.mode;
            return true;
        }
    mode = ShaderMode::Normal;
    return false;
}

ShaderMode ShaderByName(std::string_view name) {
    ShaderMode mode;
    FindShader(name, mode);
    return mode;
}

std::string_view ShaderName(ShaderMode mode) {
    for (auto& s : kShaders)
        if (s.mode == mode) return s.name;
    return kShaders[0].name;
}

std::span<Vertex> DrawList::AddQuads(const DrawState& state, const SortKey& key, int quadCount) {
    uint32_t first = static_cast<uint32_t>(_vertices.size());
    _items.push_back({state, key, static_cast<uint32_t>(_items.size()), first, static_cast<uint32_t>(quadCount * 4),
                      static_cast<uint32_t>(_indices.size()), static_cast<uint32_t>(quadCount * 6)});
    _vertices.resize(_vertices.size() + static_cast<size_t>(quadCount) * 4);
    for (int q = 0; q < quadCount; ++q) {
        uint32_t v = first + q * 4;
        // Two triangles sharing the diagonal from the first to the third corner: a quad starting
        // at vertex 8 gets 8, 9, 10 and 8, 10, 11.
        _indices.insert(_indices.end(), {v, v + 1, v + 2, v, v + 2, v + 3});
    }
    _quads += quadCount;
    // The span points into the shared vertex array, so it must be filled before the next AddQuads,
    // which may reallocate that array.
    return {_vertices.data() + first, static_cast<size_t>(quadCount) * 4};
}

void DrawList::AddQuads(const DrawState& state, const SortKey& key, std::span<const Vertex> quadVertices) {
    // Rounds down to whole quads: of 10 vertices, 8 are copied and the last 2 dropped.
    auto out = AddQuads(state, key, static_cast<int>(quadVertices.size() / 4));
    std::copy_n(quadVertices.begin(), out.size(), out.begin());
}

int DrawList::AddClip(ClipState clip) {
    _clips.push_back(std::move(clip));
    return static_cast<int>(_clips.size()) - 1;
}

int DrawList::AddColorMatrix(const ColorMatrix& matrix) {
    // Compares with the last matrix only, so registering A, B, A gives the indices 0, 1, 2.
    if (_matrices.empty() || !(_matrices.back() == matrix)) _matrices.push_back(matrix);
    return static_cast<int>(_matrices.size()) - 1;
}

// Indices handed out by AddClip and AddColorMatrix end here, since both lists start again from 0.
// The vectors keep their capacity for the next frame.
void DrawList::Clear() {
    _items.clear();
    _matrices.clear();
    _vertices.clear();
    _indices.clear();
    _clips.clear();
    _quads = 0;
}

void DrawList::Sort() {
    std::sort(_items.begin(), _items.end(), [](const Item& a, const Item& b) {
        if (a.key.order != b.key.order) return a.key.order < b.key.order;
        if (a.key.z != b.key.z) return a.key.z > b.key.z;  // far (larger z) first
        if (a.key.depth != b.key.depth) return a.key.depth < b.key.depth;
        if (a.key.subDepth != b.key.subDepth) return a.key.subDepth < b.key.subDepth;
        // The submission number settles every tie, which gives a stable result from std::sort.
        return a.sequence < b.sequence;
    });
}

DrawList::Box DrawList::BoxOf(const Item& item) const {
    constexpr float kFar = std::numeric_limits<float>::max();
    Box box{kFar, kFar, -kFar, -kFar};  // no vertices: overlaps nothing
    for (uint32_t v = item.firstVertex; v < item.firstVertex + item.vertexCount; ++v) {
        const Vec2 p = _vertices[v].position;
        box.minX = std::min(box.minX, p.x);
        box.minY = std::min(box.minY, p.y);
        box.maxX = std::max(box.maxX, p.x);
        box.maxY = std::max(box.maxY, p.y);
    }
    return box;
}

// An item joins the latest run of its state when no run after that one holds an item that
// overlaps it: moving it back past pictures it does not touch changes no pixel, and every
// pair that overlaps keeps its order. Boxes that only touch count as overlapping.
void DrawList::MergeRuns() {
    const size_t count = _items.size();
    // A move needs at least three items, as in A B A; with two, equal states are neighbours
    // already.
    if (count < 3) return;
    _boxes.resize(count);
    for (size_t i = 0; i < count; ++i) _boxes[i] = BoxOf(_items[i]);
    _runs.clear();
    for (uint32_t i = 0; i < count; ++i) {
        const Box& box = _boxes[i];
        int target = -1;
        const int last = static_cast<int>(_runs.size()) - 1;
        // Walks from the newest run backwards. The state is compared before the overlap because
        // joining a run appends to its end, which keeps the order even if the item overlaps that
        // run's members.
        for (int r = last; r >= 0 && r > last - kMergeLookBack; --r) {
            if (_runs[r].state == _items[i].state) {
                target = r;
                break;
            }
            // The union box is a cheap first test and may cover gaps: members at x 0..10 and
            // 90..100 give 0..100, yet an item at 40..50 touches neither and may still move past
            // the run.
            if (_runs[r].box.Overlaps(box) &&
                std::ranges::any_of(_runMembers[r], [&](uint32_t m) { return _boxes[m].Overlaps(box); }))
                break;
        }
        if (target < 0) {
            target = static_cast<int>(_runs.size());
            _runs.push_back({_items[i].state, box});
            // The member lists outlive the runs and are only emptied, so their memory is reused
            // from frame to frame.
            if (_runMembers.size() < _runs.size()) _runMembers.emplace_back();
            _runMembers[target].clear();
        } else {
            Box& run = _runs[target].box;
            run = {std::min(run.minX, box.minX), std::min(run.minY, box.minY), std::max(run.maxX, box.maxX),
                   std::max(run.maxY, box.maxY)};
        }
        _runMembers[target].push_back(i);
    }
    if (_runs.size() == count) return;  // nothing moved
    _merged.clear();
    // Writes the items out run by run. Frame, label, frame, label of two buttons that do not
    // overlap becomes frame, frame, label, label.
    for (size_t r = 0; r < _runs.size(); ++r)
        for (uint32_t m : _runMembers[r]) _merged.push_back(_items[m]);
    _items.swap(_merged);
}

}  // namespace engine

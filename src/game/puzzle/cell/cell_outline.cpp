#include "game/puzzle/cell/cell_outline.h"

#include <cmath>

#include "engine/anim/draw_atlases.h"
#include "engine/core/node.h"
#include "engine/core/reflect.h"
#include "engine/render/sprite_renderer.h"
#include "game/puzzle/board/board_draw.h"
#include "game/puzzle/cell/cell.h"

namespace game::puzzle {

bool ShowBoardFrame(engine::SpriteRenderer& sprite, std::string_view frame) {
    if (sprite.GetAtlas() && sprite.GetAtlas()->Find(frame)) return sprite.SetFrame(frame);
    engine::DrawAtlases::Found found = engine::DrawAtlases::Find(frame);
    if (!found) return false;
    return sprite.SetFrame(found.atlas, frame);
}

namespace {

using P = BoardTileOutLine;
constexpr float kHalf = 33.5f;

// Each piece: its drawing, its turn from the drawn north-west / north pose (degrees,
// counter-clockwise), the centre of its rest place and its size in board units.
struct PieceInfo {
    const char* name;
    const char* frame;
    float rotation;
    engine::Vec2 centre, size;
};
constexpr float kEdgeCentre = kHalf + P::kRim - (P::kRim + P::kInset) / 2;  // 36 units out
constexpr float kEdgeDepth = P::kRim + P::kInset;
constexpr float kOutCentre = kHalf + P::kRim - P::kOuterCorner / 2;
constexpr float kInCentre = kHalf - P::kInnerCorner / 2;
// Where an outer corner piece's straight arm ends towards the cell's middle.
constexpr float kCornerReach = kHalf + P::kRim - P::kOuterCorner;
// How far an edge runs on into the corner piece or the neighbour's edge at its end.
constexpr float kSeamOverlap = 0.5f;
const PieceInfo kPieceInfo[P::kPieces] = {
    {"LBOut", P::kCornerOut, 90, {-kOutCentre, -kOutCentre}, {P::kOuterCorner, P::kOuterCorner}},
    {"LBIn", P::kCornerIn, 90, {-kInCentre, -kInCentre}, {P::kInnerCorner, P::kInnerCorner}},
    {"RBOut", P::kCornerOut, 180, {kOutCentre, -kOutCentre}, {P::kOuterCorner, P::kOuterCorner}},
    {"RBIn", P::kCornerIn, 180, {kInCentre, -kInCentre}, {P::kInnerCorner, P::kInnerCorner}},
    {"LTOut", P::kCornerOut, 0, {-kOutCentre, kOutCentre}, {P::kOuterCorner, P::kOuterCorner}},
    {"LTIn", P::kCornerIn, 0, {-kInCentre, kInCentre}, {P::kInnerCorner, P::kInnerCorner}},
    {"RTOut", P::kCornerOut, 270, {kOutCentre, kOutCentre}, {P::kOuterCorner, P::kOuterCorner}},
    {"RTIn", P::kCornerIn, 270, {kInCentre, kInCentre}, {P::kInnerCorner, P::kInnerCorner}},
    {"TOut", P::kEdge, 0, {0, kEdgeCentre}, {P::kEdgeUnit, kEdgeDepth}},
    {"BOut", P::kEdge, 180, {0, -kEdgeCentre}, {P::kEdgeUnit, kEdgeDepth}},
    {"ROut", P::kEdge, 270, {kEdgeCentre, 0}, {P::kEdgeUnit, kEdgeDepth}},
    {"LOut", P::kEdge, 90, {-kEdgeCentre, 0}, {P::kEdgeUnit, kEdgeDepth}},
};

enum End { Corner, Open, Diagonal };

// An edge's offset along its side and its length, by the kinds of its first and second end
// (west then east for the top and bottom edges, north then south for the side ones); the
// columns are TOut, BOut, LOut, ROut.
struct EdgeRow {
    End first, second;
    float offset[4], length[4];
};
constexpr EdgeRow kEdgeRows[] = {
    {Corner, Corner, {0, 0, 0, 0}, {1.53f, 1.53f, 1.53f, 1.335f}},
    {Open, Open, {0, 0, 0, 0}, {2.83f, 2.83f, 2.83f, 2.83f}},
    {Diagonal, Diagonal, {0, 0, 0, 0}, {0.95f, 0.95f, 0.95f, 0.95f}},
    {Corner, Open, {7.6f, 7.7f, -7.8f, -7.8f}, {2.12f, 2.17f, 2.17f, 2.17f}},
    {Open, Corner, {-7.6f, -7.7f, 7.8f, 7.8f}, {2.12f, 2.17f, 2.17f, 2.17f}},
    {Open, Diagonal, {-11, -11, 11, 11}, {1.85f, 1.87f, 1.85f, 1.85f}},
    {Diagonal, Open, {11, 11, -11, -11}, {1.85f, 1.87f, 1.85f, 1.85f}},
    {Corner, Diagonal, {-3.3f, -3.1f, 3.3f, 3.3f}, {1.23f, 1.23f, 1.23f, 1.23f}},
    {Diagonal, Corner, {3.3f, 3.1f, -3.3f, -3.3f}, {1.23f, 1.23f, 1.23f, 1.23f}},
};

int EdgeColumn(int piece) {
    switch (piece) {
        case P::TOut: return 0;
        case P::BOut: return 1;
        case P::LOut: return 2;
        default: return 3;
    }
}

}  // namespace

void BoardTileOutLine::Build(engine::Node& cell) {
    engine::Node* outline = cell.AddChild("BoardTileOutline");
    outline->SetLocalPosition(engine::Vec3(0, 0, 1));  // behind the cell's picture
    outline->AddComponent<BoardTileOutLine>();
}

engine::Node* BoardTileOutLine::Make(int piece) {
    if (engine::Node* made = Get(piece)) return made;
    // A piece is made the first time it shows: most cells of a board show none of their twelve.
    // It takes its place among those made before in the table's order, the order they draw in.
    const PieceInfo& info = kPieceInfo[piece];
    engine::Node* n = node().AddChild(info.name);
    int before = 0;
    for (int i = 0; i < piece; ++i) before += Get(i) ? 1 : 0;
    n->SetSiblingIndex(before);
    n->SetLocalPosition(engine::Vec3(info.centre.x, info.centre.y, 0));
    n->SetLocalRotation(info.rotation);
    auto* sprite = n->AddComponent<engine::SpriteRenderer>();
    sprite->SetSortingOrder(kBoardSortingOrder);
    sprite->SetShader(engine::ShaderMode::Normal);
    sprite->SetTint(engine::Color(1, 1, 1, 1));
    sprite->SetEnabled(false);
    this->*kFields[piece] = n;
    return n;
}

void BoardTileOutLine::Awake() {
    for (int i = 0; i < kPieces; ++i) this->*kFields[i] = node().Find(kPieceInfo[i].name);
}

void BoardTileOutLine::OnDestroy() {
    for (auto field : kFields) this->*field = nullptr;
}

bool BoardTileOutLine::IsPieceShown(int piece) const { return _visible[piece]; }
float BoardTileOutLine::EdgeOffset(int piece) const { return _offset[piece]; }
float BoardTileOutLine::EdgeLength(int piece) const { return _length[piece]; }
float BoardTileOutLine::DrawnLength(int piece) const { return _drawn[piece]; }

void BoardTileOutLine::Show(int piece, bool show) {
    _visible[piece] = show;
    engine::Node* n = show ? Make(piece) : Get(piece);
    auto* sprite = n ? n->GetComponent<engine::SpriteRenderer>() : nullptr;
    if (!sprite) return;
    const PieceInfo& info = kPieceInfo[piece];
    bool drawn = show && ShowBoardFrame(*sprite, info.frame) && sprite->Frame();
    sprite->SetEnabled(drawn);
    if (!drawn) return;
    // The drawing's size is its pixels; the piece is sized in board units (edges stretch
    // along their own x axis by their length).
    const engine::Vec2 size = sprite->Frame()->size;
    const float length = piece >= TOut ? _drawn[piece] : info.size.x;
    n->SetLocalScale(engine::Vec3(length / size.x, info.size.y / size.y, 1));
}

void BoardTileOutLine::PlaceEdge(int piece, int firstEnd, int secondEnd) {
    const int column = EdgeColumn(piece);
    for (const EdgeRow& row : kEdgeRows) {
        if (row.first != firstEnd || row.second != secondEnd) continue;
        _offset[piece] = row.offset[column];
        _length[piece] = row.length[column];
        break;
    }
    // The top and bottom edges move along x, the side ones along y; their first end is the
    // west one (x down) and the north one (y up).
    const bool alongX = piece == TOut || piece == BOut;
    const float toFirst = alongX ? -1.0f : 1.0f;
    const float half = _length[piece] * kEdgeUnit / 2;
    float first = _offset[piece] + toFirst * half, second = _offset[piece] - toFirst * half;
    // The drawn strip runs on a little into the straight arm of a corner piece, and past the
    // cell's side where the neighbour's edge goes on, so that no seam shows between pieces;
    // a diagonal end stays where the table puts it, at the neighbour's inner corner.
    const auto reach = [](float at, float towards, int end) {
        const float mark = (end == Corner ? kCornerReach : kHalf) + kSeamOverlap;
        return end == Diagonal || at * towards >= mark ? at : towards * mark;
    };
    first = reach(first, toFirst, firstEnd);
    second = reach(second, -toFirst, secondEnd);
    _drawn[piece] = std::abs(first - second);
    if (engine::Node* n = Make(piece)) {
        const PieceInfo& info = kPieceInfo[piece];
        const float centre = (first + second) / 2;
        n->SetLocalPosition(engine::Vec3(alongX ? centre : info.centre.x, alongX ? info.centre.y : centre, 0));
    }
}

void BoardTileOutLine::SetInfo(bool isNormal, bool hasNorth, bool hasSouth, bool hasWest, bool hasEast, bool hasNWest,
                               bool hasNEast, bool hasSWest, bool hasSEast) {
    _shown = isNormal;
    _offset.fill(0);
    _length.fill(0);
    _drawn.fill(0);
    if (!isNormal) {
        for (int piece : {LBOut, RBOut, LTOut, RTOut, TOut, BOut, ROut, LOut}) Show(piece, false);
        Show(LTIn, hasNorth && hasWest);
        Show(LBIn, hasSouth && hasWest);
        Show(RTIn, hasNorth && hasEast);
        Show(RBIn, hasSouth && hasEast);
        return;
    }
    for (int piece : {LBIn, RBIn, LTIn, RTIn}) Show(piece, false);
    // Outer corners first: the edges read whether they show.
    Show(LTOut, !hasNorth && !hasWest && !hasNWest);
    Show(LBOut, !hasSouth && !hasWest && !hasSWest);
    Show(RTOut, !hasNorth && !hasEast && !hasNEast);
    Show(RBOut, !hasSouth && !hasEast && !hasSEast);
    // The kind of one end of an edge: the corner piece there, a playable diagonal, or open.
    auto end = [&](int corner, bool diagonal) -> int {
        if (_visible[corner] && _shown) return Corner;
        return diagonal ? Diagonal : Open;
    };
    const struct {
        int piece;
        bool neighbour;
        int firstCorner;
        bool firstDiagonal;
        int secondCorner;
        bool secondDiagonal;
    } edges[] = {{TOut, hasNorth, LTOut, hasNWest, RTOut, hasNEast},
                 {BOut, hasSouth, LBOut, hasSWest, RBOut, hasSEast},
                 {LOut, hasWest, LTOut, hasNWest, LBOut, hasSWest},
                 {ROut, hasEast, RTOut, hasNEast, RBOut, hasSEast}};
    for (const auto& e : edges) {
        if (!e.neighbour)
            PlaceEdge(e.piece, end(e.firstCorner, e.firstDiagonal), end(e.secondCorner, e.secondDiagonal));
        Show(e.piece, !e.neighbour);
    }
}

MABREL_COMPONENT(BoardTileOutLine)

}  // namespace game::puzzle

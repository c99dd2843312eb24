#pragma once
// The border of the playing area around one cell.
//
// Each cell of the board carries one outline ("BoardTileOutline"), drawn just behind the
// cell's picture, of up to twelve pieces, made as they first show: four outer corners, four inner
// corners and four edges.
// The board controller tells it whether the cell belongs to the playing area and which of
// its eight neighbours do. A playing cell shows an edge on each side whose neighbour is out
// of the area and an outer corner where both sides and the diagonal between them are out;
// each edge is then placed and stretched by the kinds of its two ends, so that it meets the
// corner pieces, runs on into the neighbour's edge, or stops where the next cell's inner
// corner takes over. A cell out of the area shows an inner corner wherever two of its sides
// touch the area.
//
// Pieces are drawn for the north-west corner and the north edge and turned for the others.
// Edge lengths are in edge units of `kEdgeUnit` board units.

#include <array>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {
class Node;
}

namespace game::puzzle {

class BoardTileOutLine : public engine::Component {
public:
    static constexpr float kRim = 11;   // board units of frame beyond the cell's edge
    static constexpr float kInset = 6;  // and under the cell's own picture
    // Board units of an edge at length 1 (a hair over a cell / 2.83, so that edges overlap).
    static constexpr float kEdgeUnit = 24;
    static constexpr float kOuterCorner = 27;  // the outer corner piece's side
    static constexpr float kInnerCorner = 22.5f;
    static constexpr const char* kEdge = "outline_edge";
    static constexpr const char* kCornerOut = "outline_corner_out";
    static constexpr const char* kCornerIn = "outline_corner_in";

    // Adds the outline under a cell template; its pieces are made as they first show.
    static void Build(engine::Node& cell);

    void Awake() override;
    void OnDestroy() override;

    void SetInfo(bool isNormal, bool hasNorth, bool hasSouth, bool hasWest, bool hasEast, bool hasNWest, bool hasNEast,
                 bool hasSWest, bool hasSEast);
    // The cell belongs to the playing area (its edges and outer corners may show).
    bool isShown() const { return _shown; }

    // The pieces in field order, for the playtest's tree and tests.
    enum Piece { LBOut, LBIn, RBOut, RBIn, LTOut, LTIn, RTOut, RTIn, TOut, BOut, ROut, LOut, kPieces };
    bool IsPieceShown(int piece) const;
    // An edge's offset along its side and its length in edge units.
    float EdgeOffset(int piece) const;
    float EdgeLength(int piece) const;
    // An edge's drawn length in board units: its table length, reaching on to the pieces at
    // its ends where that falls short.
    float DrawnLength(int piece) const;

private:
    engine::Node* Get(int piece) const { return this->*kFields[piece]; }
    // The piece's node, made now if it was never shown.
    engine::Node* Make(int piece);
    void Show(int piece, bool show);
    void PlaceEdge(int piece, int firstEnd, int secondEnd);

    engine::Node *_goLBOut = nullptr, *_goLBIn = nullptr, *_goRBOut = nullptr, *_goRBIn = nullptr;
    engine::Node *_goLTOut = nullptr, *_goLTIn = nullptr, *_goRTOut = nullptr, *_goRTIn = nullptr;
    engine::Node *_goTOut = nullptr, *_goBOut = nullptr, *_goROut = nullptr, *_goLOut = nullptr;
    static constexpr engine::Node* BoardTileOutLine::* kFields[kPieces] = {
        &BoardTileOutLine::_goLBOut, &BoardTileOutLine::_goLBIn,  &BoardTileOutLine::_goRBOut,
        &BoardTileOutLine::_goRBIn,  &BoardTileOutLine::_goLTOut, &BoardTileOutLine::_goLTIn,
        &BoardTileOutLine::_goRTOut, &BoardTileOutLine::_goRTIn,  &BoardTileOutLine::_goTOut,
        &BoardTileOutLine::_goBOut,  &BoardTileOutLine::_goROut,  &BoardTileOutLine::_goLOut};
    std::array<bool, kPieces> _visible{};
    std::array<float, kPieces> _offset{}, _length{}, _drawn{};
    bool _shown = false;
};

}  // namespace game::puzzle

#pragma once
// The border of the playing area around one cell.
//
// Each cell of the board carries one outline ("BoardTileOutline"), drawn just behind the
// cell's picture. The board controller tells it whether the cell belongs to the playing
// area and which of its eight neighbours do; the outline then lays four quarter pieces of
// the board frame around the cell centre. A quarter reaches the neighbouring cell's centre
// where that side belongs to the area, so the pieces of neighbours overlap and hide each
// other's rounded corners; on an open side it stops a rim's width past the cell's edge.
// Where both sides of a corner belong to the area but the diagonal cell does not (an inner
// corner), the quarter keeps to the cell, so the frame follows the notch.

#include <array>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {
class SpriteRenderer;
}

namespace game::puzzle {

class BoardTileOutLine : public engine::Component {
public:
    static constexpr float kRim = 11;  // board units of frame beyond the cell's edge
    static constexpr const char* kFrame = "board_frame";

    // Adds the outline under a cell template.
    static void Build(engine::Node& cell);

    void SetInfo(bool isNormal, bool hasNorth, bool hasSouth, bool hasWest, bool hasEast, bool hasNWest, bool hasNEast,
                 bool hasSWest, bool hasSEast);
    bool isShown() const { return _shown; }
    // The rectangle of one quarter (0 north-east, 1 north-west, 2 south-west, 3 south-east),
    // in the cell's units: min x, min y, max x, max y.
    engine::Vec4 Quarter(int i) const { return _quarters[i]; }

    void Awake() override;

private:
    std::array<engine::SpriteRenderer*, 4> _pieces{};
    std::array<engine::Vec4, 4> _quarters{};
    bool _shown = false;
};

}  // namespace game::puzzle

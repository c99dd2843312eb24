/*
 * Draws the frame round one board cell from four sprites that all show the same drawing. Build
 * makes the piece nodes first and the component last, and Awake finds the pieces again by name.
 * SetInfo then turns the neighbour flags into one rectangle per quarter, and scales and clips each
 * sprite to it. The rectangles are stored even when the cell lies outside the area; only the
 * sprites are switched off.
 */
#include "game/puzzle/cell_outline.h"

#include <fmt/format.h>

#include "engine/anim/draw_atlases.h"
#include "engine/core/node.h"
#include "engine/render/sprite_renderer.h"
#include "game/puzzle/board_draw.h"
#include "game/puzzle/cell.h"

namespace game::puzzle {

// Keeps the sprite's current atlas when that already holds the frame, and searches DrawAtlases
// only otherwise. False from a failed search leaves the sprite as it was.
bool ShowBoardFrame(engine::SpriteRenderer& sprite, std::string_view frame) {
    if (sprite.GetAtlas() && sprite.GetAtlas()->Find(frame)) return sprite.SetFrame(frame);
    engine::DrawAtlases::Found found = engine::DrawAtlases::Find(frame);
    if (!found) return false;
    return sprite.SetFrame(found.atlas, frame);
}

void BoardTileOutLine::Build(engine::Node& cell) {
    engine::Node* outline = cell.AddChild("BoardTileOutline");
    outline->SetLocalPosition(engine::Vec3(0, 0, 1));  // behind the cell's picture
    for (int i = 0; i < 4; ++i) {
        engine::Node* piece = outline->AddChild(fmt::format("Piece{}", i));
        auto* sprite = piece->AddComponent<engine::SpriteRenderer>();
        sprite->SetSortingOrder(kBoardSortingOrder);
        sprite->SetShader(engine::ShaderMode::Normal);
        sprite->SetTint(engine::Color(1, 1, 1, 1));
        sprite->SetEnabled(false);
    }
    outline->AddComponent<BoardTileOutLine>();
}

void BoardTileOutLine::Awake() {
    // A piece that is not found leaves its slot null, and SetInfo skips it after storing its
    // rectangle.
    for (int i = 0; i < 4; ++i)
        if (engine::Node* piece = node().Find(fmt::format("Piece{}", i)))
            _pieces[i] = piece->GetComponent<engine::SpriteRenderer>();
}

void BoardTileOutLine::SetInfo(bool isNormal, bool hasNorth, bool hasSouth, bool hasWest, bool hasEast, bool hasNWest,
                               bool hasNEast, bool hasSWest, bool hasSEast) {
    _shown = isNormal;
    const float half = BoardTile::BASE_HALF_HEIGHT, full = BoardTile::BASE_POS_X, open = half + kRim;
    // Per quarter: its horizontal and vertical side, and the diagonal between them.
    const struct {
        float sx, sy;
        bool side, up, diagonal;
    } quarters[4] = {{1, 1, hasEast, hasNorth, hasNEast},
                     {-1, 1, hasWest, hasNorth, hasNWest},
                     {-1, -1, hasWest, hasSouth, hasSWest},
                     {1, -1, hasEast, hasSouth, hasSEast}};
    for (int i = 0; i < 4; ++i) {
        const auto& q = quarters[i];
        const bool inner = q.side && q.up && !q.diagonal;
        const float reachX = inner ? half : (q.side ? full : open);
        const float reachY = inner ? half : (q.up ? full : open);
        // Ordering against zero works for both directions: sx = -1 with a reach of 40 gives x from
        // -40 to 0.
        const float x0 = std::min(0.0f, q.sx * reachX), x1 = std::max(0.0f, q.sx * reachX);
        const float y0 = std::min(0.0f, q.sy * reachY), y1 = std::max(0.0f, q.sy * reachY);
        _quarters[i] = engine::Vec4(x0, y0, x1, y1);
        engine::SpriteRenderer* sprite = _pieces[i];
        if (!sprite) continue;
        sprite->SetEnabled(isNormal && ShowBoardFrame(*sprite, kFrame));
        if (!isNormal || !sprite->Frame()) continue;
        // A frame twice the quarter, centred on the cell, of which the quarter keeps its own corner.
        const engine::Vec2 size = sprite->Frame()->size;
        engine::Node& n = sprite->node();
        n.SetLocalPosition(engine::Vec3(0, 0, 0));
        // For a quarter 50 units wide and a drawing 200 wide the scale is 100 / 200 = 0.5, so the
        // clipped half covers exactly 50 units.
        n.SetLocalScale(engine::Vec3((x1 - x0) * 2 / size.x, (y1 - y0) * 2 / size.y, 1));
        sprite->SetClipRect(engine::Rect{q.sx > 0 ? 0.5f : 0.0f, q.sy > 0 ? 0.5f : 0.0f, 0.5f, 0.5f});
    }
}

}  // namespace game::puzzle

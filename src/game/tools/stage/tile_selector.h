#pragma once
// The stage editor's cell selection and cell inspector.
//
// TileSelector: a click on the board selects one cell, a drag draws a box that selects every
// cell inside it, Shift adds to the selection and Control toggles cells in and out of it
// (Control wins when both are held). Selected cells carry a highlighter; the selection is
// offered to the cell-editing tools (`enumerator`, `numberOfSelectedTiles`, `IsTileSelected`).
// Presses count only inside the detecting area (the board's part of the screen). The engine
// reports no trigger events, so the cells inside the box are found each frame and compared
// with the frame before: cells that enter in the same frame come in board order (x, then y).
//
// TileStateInfo: the state of one cell and, every frame, the board's broken-block counters.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/reflect.h"
#include "engine/render/rect.h"

namespace engine {
class Camera;
class Node;
class UILabel;
class UISprite;
class UIWidget;
}  // namespace engine

namespace game::puzzle {
class BoardTile;
}

namespace tools::stage {

using game::puzzle::BoardTile;

// The modifier a selection is made with, as the key code of the held key (the left Shift or
// the left Control; Control wins when both are held).
enum class SelectOption : int32_t { None = 0, Shift = 304, Control = 306 };

class TileSelector : public engine::Component {
public:
    static void Describe(engine::Type<TileSelector>& type);
    static TileSelector* instance() { return s_instance.Get(); }

    static constexpr int kHighlighters = 121;
    static constexpr const char* kHighlighterName = "TileHighlighter";

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // The selected cells in selection order, cells that no longer exist dropped first.
    std::vector<BoardTile*> enumerator();
    int numberOfSelectedTiles() const { return static_cast<int>(_selectedTiles.size()); }
    bool IsTileSelected(const BoardTile* tile) const;
    void DeselectAllTiles();
    void SelectTile(BoardTile* tile, SelectOption option);
    void AddTileHighlighter(BoardTile* tile);
    void RemoveTileHighlighter(BoardTile* tile);
    // The drag box's preview as a cell enters or leaves it.
    void OnTileEnterBox(BoardTile* tile);
    void OnTileExitBox(BoardTile* tile);

    // Geometry, in the selector's local space.
    bool IsInDetectingArea(engine::Vec2 localPos) const;
    engine::Vec2 ClampInDetectingArea(engine::Vec2 localPos) const;
    static engine::Rect ConvertTwoPointToRect(engine::Vec2 a, engine::Vec2 b);
    void RenewalBox(const engine::Rect& rect);

    // The pointer, as the selector reads it each frame (the scene gives the real one).
    struct Pointer {
        engine::Vec2 screen;
        bool leftDown = false, leftHeld = false, leftUp = false, rightUp = false;
        SelectOption option = SelectOption::None;
    };
    void Step(const Pointer& pointer);
    bool isDragging() const { return _isDragging; }

    float dragThreshold = 9;
    engine::Ref<engine::UISprite> boxSprite;
    engine::Ref<engine::UIWidget> detectingArea;
    engine::Ref<engine::Node> containerOfHighlighter;

private:
    engine::Vec2 ScreenToLocal(engine::Vec2 screen) const;
    // A point of a cell (in its own units from its centre) in the selector's space.
    engine::Vec2 TileToLocal(const BoardTile& tile, engine::Vec2 offset) const;
    engine::Node* HighlighterOf(const BoardTile& tile) const;
    void UpdateBox(const engine::Rect& rect);
    void EndDrag();
    void DropDeadTiles();

    static inline engine::Ref<TileSelector> s_instance;
    bool _isMouseLeftButtonDown = false, _needToCheckStartOfDrag = false, _isDragging = false;
    engine::Vec2 _startPosInScreen, _startPos, _endPos;
    SelectOption _option = SelectOption::None;
    std::vector<engine::Ref<BoardTile>> _selectedTiles, _tilesInBox;
};

class TileStateInfo : public engine::Component {
public:
    static void Describe(engine::Type<TileStateInfo>& type);
    static TileStateInfo* instance() { return s_instance.Get(); }

    void Awake() override;
    void OnDestroy() override;
    void LateUpdate() override;

    void UpdateTileInfo(BoardTile* tile);
    // The texts the labels show, for a cell (also read by the tests).
    struct Texts {
        std::string position, state, property, blockColor, blockState;
    };
    static Texts TextsOf(const BoardTile* tile);

    engine::Ref<engine::UILabel> _tilePos, _tileState, _tileProperty, _blockColor, _blockState;
    // One label per broken-block counter, found as "Label_Break_<n>" under this node.
    std::vector<engine::Ref<engine::UILabel>> _breakCount;

private:
    static inline engine::Ref<TileStateInfo> s_instance;
};

}  // namespace tools::stage

/*
 * Turns mouse input over the stage editor's board into a set of selected cells, and shows the
 * state of a cell as text. Each frame's pointer goes through one step, which tells a click from a
 * drag: a click picks the cell under the press, while a drag stretches a box whose cells are
 * previewed and join or leave the selection on release. Glows come from a fixed stock of
 * highlighter nodes that move between a hidden container and the cells, so a cell's glow is simply
 * a child node of it. The box lives in the selector's own space, and cells are brought into that
 * space through the screen because the board has a camera of its own. The inspector builds its
 * texts from a cell on request, but refreshes its break counters by itself.
 */
#include "game/tools/stage/tile_selector.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/core/node.h"
#include "engine/platform/input.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "engine/ui/widget.h"
#include "game/puzzle/blocks/block.h"
#include "game/puzzle/blocks/block_dice.h"
#include "game/puzzle/blocks/block_number.h"
#include "game/puzzle/blocks/block_switch.h"
#include "game/puzzle/board/board_draw.h"
#include "game/puzzle/board/game_ui_control.h"
#include "game/puzzle/cell/cell.h"
#include "game/puzzle/gimmicks/tile_feature_control.h"
#include "game/puzzle/gimmicks/tile_gift_box.h"
#include "game/puzzle/gimmicks/tile_gimmicks.h"
#include "game/puzzle/gimmicks/tile_lottery.h"
#include "game/puzzle/gimmicks/tile_rail.h"
#include "game/puzzle/turn/game_control.h"
#include "game/tools/stage/map_tool_list_control.h"

using game::puzzle::GameControl;
using game::puzzle::GameUIControl;

namespace tools::stage {

namespace {

// The highlighter: the cell's own picture in a warm glow over it.
constexpr float kHighlighterPixelsPerUnit = 128.0f / 67.0f;
const engine::Color kHighlighterTint(1.0f, 0.82f, 0.25f, 0.6f);

// An emptied reference means the cell is gone; the lists can hold such entries between two calls
// of DropDeadTiles.
bool Alive(const engine::Ref<BoardTile>& tile) { return static_cast<bool>(tile); }

}  // namespace

// ---- the selector -----------------------------------------------------------------------------

void TileSelector::Describe(engine::Type<TileSelector>& type) {
    type.Field("dragThreshold", &TileSelector::dragThreshold)
        .Field("boxSprite", &TileSelector::boxSprite)
        .Field("detectingArea", &TileSelector::detectingArea)
        .Field("containerOfHighlighter", &TileSelector::containerOfHighlighter);
}

void TileSelector::Awake() { s_instance = engine::Ref<TileSelector>(this); }

void TileSelector::OnDestroy() {
    // The shared instance is cleared only if it is still this one, so a selector that has since
    // taken its place stays registered.
    if (s_instance.Get() == this) s_instance.Reset();
}

void TileSelector::Start() {
    if (boxSprite) boxSprite->GetNode()->SetActive(false);
    if (!containerOfHighlighter) {
        containerOfHighlighter = engine::Ref<engine::Node>(GetNode()->AddChild("Highlighters"));
    }
    // Spare highlighters wait under an inactive node, so one shows only while it hangs under a
    // cell.
    containerOfHighlighter->SetActive(false);
    for (int i = 0; i < kHighlighters; ++i) {
        // They all carry the same name, and HighlighterOf recognises a cell's glow by it; a cell
        // must have no other child of that name.
        engine::Node* highlighter = containerOfHighlighter->AddChild(kHighlighterName);
        highlighter->SetLocalPosition(engine::Vec3(0, 0, -2));
        auto* sprite = highlighter->AddComponent<engine::SpriteRenderer>();
        sprite->SetPixelsPerUnit(kHighlighterPixelsPerUnit);
        // One step above the board's own order, so the glow is drawn over the cell's picture.
        sprite->SetSortingOrder(game::puzzle::kBoardSortingOrder + 1);
        sprite->SetTint(kHighlighterTint);
        game::puzzle::ShowBoardFrame(*sprite, "board_tile_light");
    }
}

// Only gathers the input; all decisions are in Step, which can therefore be driven with a made-up
// pointer. Control wins when Shift is held too.
void TileSelector::Update() {
    Pointer pointer;
    pointer.screen = engine::Input::MousePosition();
    pointer.leftDown = engine::Input::GetMouseButtonDown(0);
    pointer.leftHeld = engine::Input::GetMouseButton(0);
    pointer.leftUp = engine::Input::GetMouseButtonUp(0);
    pointer.rightUp = engine::Input::GetMouseButtonUp(1);
    if (engine::Input::GetKey(engine::Key::Control))
        pointer.option = SelectOption::Control;
    else if (engine::Input::GetKey(engine::Key::Shift))
        pointer.option = SelectOption::Shift;
    Step(pointer);
}

// Three flags carry a gesture from frame to frame. _isMouseLeftButtonDown marks a press that began
// on the board area and is not yet finished or cancelled, _needToCheckStartOfDrag says that it may
// still become a drag, and _isDragging says that the box is open. The checks run from the
// strongest to the weakest: a play test, then a blocked editor, then a press on a widget, and only
// then the gesture itself.
void TileSelector::Step(const Pointer& pointer) {
    MapToolListControl* editor = MapToolListControl::instance();
    if (editor && editor->IsPlaying()) {
        if (!_selectedTiles.empty()) DeselectAllTiles();
        if (_isDragging) EndDrag();
        return;
    }
    // A value being entered for the selected cells keeps the selection as it is, and so
    // does the file browser while it is open.
    if (editor && (editor->isEditPopupShown() || !editor->inputEnabled())) return;
    // A press on the editor's own widgets (a notice over the board, a button) is theirs; one
    // beside the board still ends the selection, as every press outside the area does.
    if (pointer.leftDown && !_isDragging && engine::Input::IsOverWidget(pointer.screen)) {
        // Clearing both flags keeps the coming release from counting as a click on the cell behind
        // the widget.
        _isMouseLeftButtonDown = false;
        _needToCheckStartOfDrag = false;
        if (!IsInDetectingArea(ScreenToLocal(pointer.screen))) DeselectAllTiles();
        return;
    }
    if (pointer.leftDown) {
        // The press is kept twice: in screen units for the drag threshold and for finding the
        // clicked cell, and in local units as the fixed corner of the box.
        _startPosInScreen = pointer.screen;
        const engine::Vec2 local = ScreenToLocal(pointer.screen);
        if (!IsInDetectingArea(local)) {
            DeselectAllTiles();
            // A press outside the area starts no gesture, so its release is ignored as well.
            _isMouseLeftButtonDown = false;
            return;
        }
        _startPos = local;
        _isMouseLeftButtonDown = true;
        _needToCheckStartOfDrag = true;
        _option = pointer.option;
        // Without a modifier each press starts a new selection. With Control or Shift the old one
        // stays, to be changed on release.
        if (pointer.option == SelectOption::None) DeselectAllTiles();
    } else if (_isMouseLeftButtonDown) {
        // The modifier held now decides what the box previews and what the release does.
        _option = pointer.option;
    }
    // The distance is measured from the press and must exceed the threshold. If the threshold were
    // 10, a move from (100,100) to (106,108) would be exactly 10 long and still a click.
    if (_needToCheckStartOfDrag && pointer.leftHeld &&
        glm::distance(pointer.screen, _startPosInScreen) > dragThreshold) {
        _needToCheckStartOfDrag = false;
        _isDragging = true;
        if (boxSprite) boxSprite->GetNode()->SetActive(true);
    }
    // Releasing the right button cancels everything. Closing the box first may give selected cells
    // their glow back, and the deselection after it takes those glows off again.
    if (pointer.rightUp) {
        _needToCheckStartOfDrag = false;
        _isMouseLeftButtonDown = false;
        if (_isDragging) EndDrag();
        DeselectAllTiles();
        return;
    }
    if (_isDragging) {
        // The moving corner is held inside the area, so a drag that runs past the edge keeps its
        // box at the edge.
        _endPos = ClampInDetectingArea(ScreenToLocal(pointer.screen));
        // The box is brought up to date before the release is looked at, so the cells selected are
        // those under the final box.
        RenewalBox(ConvertTwoPointToRect(_startPos, _endPos));
        if (pointer.leftUp && _isMouseLeftButtonDown) {
            // The box's cells, in the order they entered it; the preview highlighters give
            // way to the selection's own.
            std::vector<engine::Ref<BoardTile>> inBox = _tilesInBox;
            // The loop walks a copy because OnTileExitBox erases from _tilesInBox, and the same
            // cells are needed again for the selection below.
            for (auto it = inBox.rbegin(); it != inBox.rend(); ++it)
                if (Alive(*it)) OnTileExitBox(it->Get());
            // With Control every cell in the box is flipped: of a selected and an unselected cell,
            // the first leaves and the second joins. Otherwise cells are only added.
            for (const auto& tile : inBox)
                if (Alive(tile)) SelectTile(tile.Get(), _option);
            _tilesInBox.clear();
            EndDrag();
            _isMouseLeftButtonDown = false;
        }
        return;
    }
    // A press that never became a drag. The cell is looked up where the press began, so a small
    // slip of the hand before the release cannot pick its neighbour.
    if (pointer.leftUp && _isMouseLeftButtonDown) {
        _isMouseLeftButtonDown = false;
        _needToCheckStartOfDrag = false;
        GameControl* control = GameControl::instance;
        if (BoardTile* tile = control ? control->GetTileFromPos(_startPosInScreen) : nullptr) {
            SelectTile(tile, _option);
            // A click that takes a cell out of the selection with Control still shows it in the
            // inspector; a box selection leaves the inspector as it was.
            if (editor) editor->UpdateTileInfo(tile);
        }
    }
}

// Closes the box without selecting anything. After a completed drag the list is already empty, and
// what remains is resetting the flag and hiding the box.
void TileSelector::EndDrag() {
    for (auto it = _tilesInBox.rbegin(); it != _tilesInBox.rend(); ++it)
        if (Alive(*it)) OnTileExitBox(it->Get());
    _tilesInBox.clear();
    _isDragging = false;
    if (boxSprite) boxSprite->GetNode()->SetActive(false);
}

// After this call both lists hold live cells only, so the callers use the pointers without testing
// them.
void TileSelector::DropDeadTiles() {
    std::erase_if(_selectedTiles, [](const engine::Ref<BoardTile>& t) { return !t; });
    std::erase_if(_tilesInBox, [](const engine::Ref<BoardTile>& t) { return !t; });
}

// Gives a separate list in the order of selection, so a caller may change the selection while
// walking it. The pointers are plain ones and do not keep the cells alive.
std::vector<BoardTile*> TileSelector::enumerator() {
    DropDeadTiles();
    std::vector<BoardTile*> tiles;
    for (const auto& tile : _selectedTiles) tiles.push_back(tile.Get());
    return tiles;
}

bool TileSelector::IsTileSelected(const BoardTile* tile) const {
    // Without this test a null cell would match an emptied reference in the list.
    if (!tile) return false;
    return std::any_of(_selectedTiles.begin(), _selectedTiles.end(),
                       [tile](const engine::Ref<BoardTile>& t) { return t.Get() == tile; });
}

void TileSelector::DeselectAllTiles() {
    for (const auto& tile : _selectedTiles)
        if (tile) RemoveTileHighlighter(tile.Get());
    _selectedTiles.clear();
}

// Only Control can remove a cell here; None and Shift both add. Emptying the old selection is the
// business of the press in Step, so a direct call with None extends what is selected. A cell is
// never listed twice.
void TileSelector::SelectTile(BoardTile* tile, SelectOption option) {
    if (!tile) return;
    const bool selected = IsTileSelected(tile);
    if (option == SelectOption::Control && selected) {
        std::erase_if(_selectedTiles, [tile](const engine::Ref<BoardTile>& t) { return t.Get() == tile; });
        RemoveTileHighlighter(tile);
        return;
    }
    if (selected) return;  // Shift keeps it; without a modifier the selection was emptied
    _selectedTiles.emplace_back(tile);
    AddTileHighlighter(tile);
}

// Searches the direct children only, which is where AddTileHighlighter puts the glow.
engine::Node* TileSelector::HighlighterOf(const BoardTile& tile) const {
    engine::Node& node = *tile.GetNode();
    for (size_t i = 0; i < node.ChildCount(); ++i)
        if (node.Child(i)->Name() == kHighlighterName) return node.Child(i);
    return nullptr;
}

// A cell gets at most one glow, so asking again changes nothing. When the stock is used up the
// cell is still selected, but without a glow.
void TileSelector::AddTileHighlighter(BoardTile* tile) {
    if (!tile || !containerOfHighlighter || HighlighterOf(*tile) || containerOfHighlighter->ChildCount() == 0) return;
    engine::Node* highlighter = containerOfHighlighter->Child(0);
    // Moving the node out of the container also takes it out of the stock, which makes the next
    // spare the first child.
    highlighter->SetParent(tile->GetNode(), false);
    highlighter->SetLocalScale(engine::Vec3(1, 1, 1));
}

// Puts the glow back in stock; a cell that has none is left alone, so callers need not check
// first.
void TileSelector::RemoveTileHighlighter(BoardTile* tile) {
    if (!tile || !containerOfHighlighter) return;
    if (engine::Node* highlighter = HighlighterOf(*tile)) {
        highlighter->SetParent(containerOfHighlighter.Get(), false);
        highlighter->SetLocalScale(engine::Vec3(1, 1, 1));
    }
}

// This is a preview: only the glow changes, and _selectedTiles stays untouched until the button is
// released.
void TileSelector::OnTileEnterBox(BoardTile* tile) {
    _tilesInBox.emplace_back(tile);
    // With Control a selected cell shows it would leave; any other cell shows it would join
    // (with Shift a selected cell keeps its glow).
    if (_option == SelectOption::Control && IsTileSelected(tile))
        RemoveTileHighlighter(tile);
    else
        AddTileHighlighter(tile);
}

// Undoes the preview. A selected cell that lost its glow to a Control box gets it back when the
// box shrinks away from it.
void TileSelector::OnTileExitBox(BoardTile* tile) {
    std::erase_if(_tilesInBox, [tile](const engine::Ref<BoardTile>& t) { return t.Get() == tile; });
    // Out of the box a cell shows the selection again, whatever modifier its preview had.
    if (IsTileSelected(tile))
        AddTileHighlighter(tile);
    else
        RemoveTileHighlighter(tile);
}

// ---- geometry ---------------------------------------------------------------------------------

engine::Vec2 TileSelector::ScreenToLocal(engine::Vec2 screen) const {
    // Uses the camera belonging to this node, not the board's. Without one the screen position is
    // returned unchanged.
    engine::Camera* camera = engine::Camera::ForNode(*GetNode());
    if (!camera) return screen;
    return GetNode()->WorldToLocal(camera->ScreenToWorld(screen));
}

// The way goes from the cell's space to the world, through the board's camera to the screen, and
// from there into the selector's space. Comparing world positions directly would be wrong, since
// two cameras see the board and the box.
engine::Vec2 TileSelector::TileToLocal(const BoardTile& tile, engine::Vec2 offset) const {
    GameControl* control = GameControl::instance;
    engine::Camera* view = control ? control->viewCamera() : nullptr;
    if (!view) return engine::Vec2(0, 0);
    return ScreenToLocal(view->WorldToScreen(tile.GetNode()->LocalToWorld(offset)));
}

// Corners 0 and 2 serve as opposite corners, and min and max make their order irrelevant. The
// edges count as inside, and with no area set every position does.
bool TileSelector::IsInDetectingArea(engine::Vec2 localPos) const {
    if (!detectingArea) return true;
    const auto corners = detectingArea->WorldCorners();
    const engine::Vec2 a = GetNode()->WorldToLocal(corners[0]), b = GetNode()->WorldToLocal(corners[2]);
    return localPos.x >= std::min(a.x, b.x) && localPos.x <= std::max(a.x, b.x) && localPos.y >= std::min(a.y, b.y) &&
           localPos.y <= std::max(a.y, b.y);
}

engine::Vec2 TileSelector::ClampInDetectingArea(engine::Vec2 localPos) const {
    if (!detectingArea) return localPos;
    const auto corners = detectingArea->WorldCorners();
    const engine::Vec2 a = GetNode()->WorldToLocal(corners[0]), b = GetNode()->WorldToLocal(corners[2]);
    return engine::Vec2(std::clamp(localPos.x, std::min(a.x, b.x), std::max(a.x, b.x)),
                        std::clamp(localPos.y, std::min(a.y, b.y), std::max(a.y, b.y)));
}

// Accepts the corners in any order, so a drag may go in any direction: (30,80) and (10,20) give x
// 10, y 20, width 20 and height 60.
engine::Rect TileSelector::ConvertTwoPointToRect(engine::Vec2 a, engine::Vec2 b) {
    return engine::Rect{std::min(a.x, b.x), std::min(a.y, b.y), std::abs(a.x - b.x), std::abs(a.y - b.y)};
}

void TileSelector::RenewalBox(const engine::Rect& rect) {
    if (boxSprite) {
        boxSprite->GetNode()->SetLocalPosition(engine::Vec3(rect.Center().x, rect.Center().y, 0));
        // The picture is at least 2 units wide and high so that a flat box can still be seen; the
        // cells are tested against the real rectangle.
        boxSprite->SetSize(engine::Vec2(std::max(rect.width, 2.0f), std::max(rect.height, 2.0f)));
    }
    UpdateBox(rect);
}

// Compares the cells under the box with those of the last call, and only the differences enter or
// leave. Cells that stay keep their place in _tilesInBox, which later sets the order of selection.
void TileSelector::UpdateBox(const engine::Rect& rect) {
    // The cells the box overlaps now, as a cell's own square meets the box; those new to it
    // enter in board order.
    GameUIControl* board = GameUIControl::instance;
    if (!board) return;
    DropDeadTiles();
    // A cell's square reaches half a cell to each side of its node's origin.
    constexpr float kHalf = GameUIControl::kCellSize / 2;
    std::vector<BoardTile*> inside;
    for (int x = 0; x < board->BOARD_WIDTH; ++x)
        for (int y = 0; y < board->BOARD_HEIGHT; ++y) {
            BoardTile* tile = board->GetBoardTile(x, y);
            if (!tile) continue;
            const engine::Vec2 a = TileToLocal(*tile, engine::Vec2(-kHalf, -kHalf));
            const engine::Vec2 b = TileToLocal(*tile, engine::Vec2(kHalf, kHalf));
            const engine::Vec2 low = glm::min(a, b), high = glm::max(a, b);
            // The comparisons are strict, so touching edges do not count: a box from 0 to 10
            // misses a cell from 10 to 20. A box of zero width at 15 still catches that cell.
            if (low.x < rect.Max().x && high.x > rect.x && low.y < rect.Max().y && high.y > rect.y)
                inside.push_back(tile);
        }
    // The leaving cells are collected first because OnTileExitBox changes the list being searched.
    std::vector<BoardTile*> left;
    for (const auto& tile : _tilesInBox)
        if (std::find(inside.begin(), inside.end(), tile.Get()) == inside.end()) left.push_back(tile.Get());
    // Leaving cells go first, so their highlighters are back in stock before the entering ones ask
    // for theirs.
    for (BoardTile* tile : left) OnTileExitBox(tile);
    for (BoardTile* tile : inside)
        if (std::none_of(_tilesInBox.begin(), _tilesInBox.end(),
                         [tile](const engine::Ref<BoardTile>& t) { return t.Get() == tile; }))
            OnTileEnterBox(tile);
}

// ---- the inspector ----------------------------------------------------------------------------

void TileStateInfo::Describe(engine::Type<TileStateInfo>& type) {
    type.Field("tilePos", &TileStateInfo::_tilePos)
        .Field("tileState", &TileStateInfo::_tileState)
        .Field("tileProperty", &TileStateInfo::_tileProperty)
        .Field("blockColor", &TileStateInfo::_blockColor)
        .Field("blockState", &TileStateInfo::_blockState);
}

void TileStateInfo::Awake() {
    s_instance = engine::Ref<TileStateInfo>(this);
    for (size_t i = 0; i < GameUIControl::_arrBreakBlockCount.size(); ++i) {
        engine::Node* node = GetNode()->FindDeep(fmt::format("Label_Break_{}", i));
        // A missing label is stored as an empty reference, so that position i in the list still
        // belongs to counter i.
        _breakCount.emplace_back(node ? node->GetComponent<engine::UILabel>() : nullptr);
    }
}

void TileStateInfo::OnDestroy() {
    if (s_instance.Get() == this) s_instance.Reset();
}

void TileStateInfo::LateUpdate() {
    if (!GameUIControl::instance) return;
    const auto& counts = GameUIControl::_arrBreakBlockCount;
    for (size_t i = 0; i < _breakCount.size() && i < counts.size(); ++i)
        if (engine::UILabel* label = _breakCount[i].Get()) {
            const std::string text = std::to_string(counts[i]);
            // The label is written only when its number has changed.
            if (label->Text() != text) label->SetText(text);
        }
}

// Works from the cell alone and touches no label. A null cell gives empty texts.
TileStateInfo::Texts TileStateInfo::TextsOf(const BoardTile* tile) {
    using namespace game::puzzle;
    Texts texts;
    if (!tile) return texts;
    texts.position = fmt::format("Position [{},{}]", tile->x(), tile->y());
    // A cell that starts empty is reported as such, whatever its current state.
    texts.state = tile->startState() == StartState::Empty ? std::string("State : EmptyStart")
                                                          : fmt::format("State : {}", Name(tile->state()));
    texts.property = "Property : ";
    if (BoardTileFeatureControl* features = tile->featureControl()) {
        // The order of the features matters: the block creator appends a line, while the others
        // replace the whole text, including what earlier features wrote. A creator with 30, 10 and
        // 5 adds "(M:30/F:10)/B:5".
        for (const std::string& key : tile->GetTileFeatureCollection()) {
            if (key == "Rail") {
                // Both ends of a rail show their hole index, and the cells between show the
                // direction to the next one. If the feature cannot be fetched, the text stays as
                // it was.
                if (auto* rail = features->GetTileFeature<Rail>(key))
                    texts.property = rail->isStart() || rail->isEnd()
                                         ? fmt::format("Rail : {}", rail->holeIndex())
                                         : fmt::format("Rail : {}", Name(rail->nextDirection()));
            } else if (key == "BlockCreator") {
                if (auto* creator = features->GetTileFeature<BlockCreator>(key))
                    texts.property += fmt::format("\n(M:{}/F:{})/B:{}", creator->materialRatio(), creator->fakeRatio(),
                                                  creator->bubbleRatio());
            } else if (key == "Pinwheel" || key == "SubPinwheel") {
                texts.property = "Pinwheel";
            } else if (key == "JewelBox" || key == "SubJewelBox") {
                texts.property = "JewelBox";
            } else if (key == "Lottery") {
                if (auto* lottery = features->GetTileFeature<Lottery>(key))
                    texts.property = fmt::format("Group : {}", lottery->lotteryGroup);
            } else if (key == "Paper") {
                if (auto* paper = features->GetTileFeature<Paper>(key))
                    texts.property =
                        fmt::format("Paper Cnt : {}, Dur : {}", paper->remainBlock(), paper->remainDurability());
            }
        }
    }
    const Block* block = tile->block();
    // The captions are still set without a value, so nothing of a previously shown block remains.
    if (!block) {
        texts.blockColor = "Block Color :";
        texts.blockState = "Feature :";
        return texts;
    }
    texts.blockColor = fmt::format("Block Color : {}", Name(block->category()));
    texts.blockState = fmt::format("Feature : {}", Name(block->feature()));
    // The tests below form one chain, so at most one detail is added even if several of these bits
    // are set. Where the matching part is absent, the plain feature name stands alone.
    const int32_t feature = Bits(block->feature());
    if (feature & 0x100000) {
        if (const SwitchBlock* part = block->GetSwitch())
            texts.blockState += part->doNotMakeNeutral() ? "(No Neutral)" : "(Neutral)";
    } else if (feature & 0x200000) {
        if (const NumberBlock* part = block->blockNumber()) {
            std::string numbers;
            // The separator goes before every number but the first, so 3, 5 and 7 become "( 3;5;7
            // )".
            for (int n : part->lstNumber()) numbers += (numbers.empty() ? "" : ";") + std::to_string(n);
            texts.blockState += "( " + numbers + " )";
        }
    } else if (feature & 0x400000) {
        if (const Foot* part = block->footBlock()) {
            constexpr const char* kSet[] = {"NONE", "EMPTY", "FOOT"};
            const int set = static_cast<int>(part->setState());
            // The range test guards the name table: a value outside 0 to 2 shows as NONE instead
            // of reading past its end.
            texts.blockState += fmt::format("( {} )", set >= 0 && set < 3 ? kSet[set] : "NONE");
        }
    } else if (feature & 0x2000000) {
        if (const PopcornPot* part = block->GetPopcornPot()) {
            constexpr const char* kStat[] = {"EMPTY", "FILLED", "COVERED", "POP"};
            const int stat = static_cast<int>(part->stat());
            texts.blockState += fmt::format("({})", stat >= 0 && stat < 4 ? kStat[stat] : "EMPTY");
        }
    } else if (feature & 0x8000000) {
        if (const DiceBlock* part = block->diceBlock())
            texts.blockState += fmt::format("( {} )", Name(part->category()));
    }
    return texts;
}

// The texts are a snapshot and do not follow later changes of the cell until this is called again.
// A null cell leaves the last one on show, and labels that are not bound are skipped.
void TileStateInfo::UpdateTileInfo(BoardTile* tile) {
    if (!tile) return;
    const Texts texts = TextsOf(tile);
    if (_tilePos) _tilePos->SetText(texts.position);
    if (_tileState) _tileState->SetText(texts.state);
    if (_tileProperty) _tileProperty->SetText(texts.property);
    if (_blockColor) _blockColor->SetText(texts.blockColor);
    if (_blockState) _blockState->SetText(texts.blockState);
}

MABREL_COMPONENT(TileSelector)
MABREL_COMPONENT(TileStateInfo)

}  // namespace tools::stage

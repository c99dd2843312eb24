/*
 * Keeps one board cell, with its place, its state and the block standing in it, and passes blocks
 * on as they fall. Neighbours are looked up through the GameUIControl instance, so without a board
 * nothing is fed or handed on. The state governs the rest: clipping is derived from it, and
 * matching, breaking and bursting need Normal. CheckMoveBlock fills cells from an entrance and
 * moves resting blocks onward, while Burst empties a cell so that it can be filled again.
 */
#include "game/puzzle/cell.h"

#include <stdexcept>

#include "game/puzzle/block.h"
#include "game/puzzle/game_ui_control.h"

namespace game::puzzle {

Block* BoardTile::block() const { return _block.Get(); }
// Swaps the reference alone: a former block is not removed, and the new block's tile, index and
// parent are left to the caller, as in CheckMoveBlock.
void BoardTile::SetBlock(Block* block) { _block = engine::Ref<Block>(block); }

void BoardTile::SetState(TileState s) {
    _state = s;
    SetClipInfo();
}

void BoardTile::Initialize() {
    RemoveBlock();
    _state = TileState::None;
    _clipState = ClipState::None;
    _startState = StartState::None;
    _isLocked = false;
    _isMoleOut = false;
    _moveDirection = VXDirection::South;
    _curSpeed = 0;
}

// With a height of 11, row 0 becomes Empty, row 10 Enterance and rows 1 to 9 Normal. Without a
// board the last row cannot be told apart and is Normal too.
void BoardTile::InitTileState() {
    auto* board = GameUIControl::instance;
    if (_y == 0)
        _state = TileState::Empty;
    else if (board && _y == board->BOARD_HEIGHT - 1)
        _state = TileState::Enterance;
    else
        _state = TileState::Normal;
}

void BoardTile::SetPosition() { node().SetLocalPosition(engine::Vec3(BASE_POS_X * _x, BASE_POS_Y * _y, 0)); }

void BoardTile::SetClipInfo() {
    if (_state == TileState::Empty || _state == TileState::Enterance)
        _clipState = ClipState::Hide;
    else if (_state == TileState::Passage || HasState(_state, TileState::Exit))
        _clipState = ClipState::Clip;
    else if (_state == TileState::Normal) {
        // The result rests on the feeder's state at this moment, so a later change there shows
        // here only after another call. No feeder means no clipping.
        BoardTile* feeder = GetBoardTile(_reverseDirection);
        _clipState =
            feeder && (HasState(feeder->state(), TileState::Enterance) || feeder->state() == TileState::Passage)
                ? ClipState::Clip
                : ClipState::None;
    } else
        _clipState = ClipState::None;
}

// A block already present stays and the category is ignored; to recolour it, call SetCategory on
// the block, as the first arrangement does.
void BoardTile::AddBlock(Category category) {
    if (_block) return;
    engine::Node* n = node().AddChild("Block");
    Block* b = n->AddComponent<Block>();
    b->Initialize(this);
    b->SetIndex(_x, _y);
    b->SetCategory(category);
    _block = engine::Ref<Block>(b);
}

void BoardTile::RemoveBlock() {
    if (Block* b = _block.Get()) b->Remove();
    _block.Reset();
}

BoardTile* BoardTile::GetBoardTile(VXDirection direction) const {
    auto* board = GameUIControl::instance;
    if (!board) return nullptr;
    return board->GetBoardTile(_x, _y, direction);
}

// Compares coordinates one step away in each of the four directions, so this cell itself or a tile
// further off gives None.
VXDirection BoardTile::GetAdjacentDirection(const BoardTile* tile) const {
    if (!tile) return VXDirection::None;
    for (int d = 0; d < 4; ++d) {
        int x = _x, y = _y;
        GameUIControl::GetCoordinate(x, y, static_cast<VXDirection>(d));
        if (x == tile->x() && y == tile->y()) return static_cast<VXDirection>(d);
    }
    return VXDirection::None;
}

bool BoardTile::IsBubbled() const { return _block && _block->isBubbled(); }

// A Normal cell without a block passes, which lets the first arrangement count it as open.
bool BoardTile::IsMatchable() const {
    if (_state != TileState::Normal) return false;
    if (Block* b = _block.Get())
        if (b->category() == Category::None || b->category() == Category::Max) return false;
    return true;
}

// An empty Normal cell passes here too. Features are tested as bits, so PopcornPot or Switch
// refuses the block even when combined with others.
bool BoardTile::IsBreakable() const {
    if (_state != TileState::Normal) return false;
    if (Block* b = _block.Get()) {
        if (b->isBubbled() || b->category() == Category::None || b->category() == Category::Max) return false;
        if (HasBits(b->feature(), FeatureCategory::PopcornPot) || HasBits(b->feature(), FeatureCategory::Switch))
            return false;
        if (b->IsNumberBlockDisable()) return false;
    }
    return true;
}

bool BoardTile::IsEmptyBlock() const {
    return _state == TileState::Normal && !IsFixedProperty() && !_block && !_isLocked && !_isMoleOut;
}

// State, X and Y must be present, or at() throws. StartState and Direction may be missing and then
// become None and South, but an unknown name throws.
void BoardTile::SetTileData(const nlohmann::ordered_json& record) {
    auto state = ParseTileState(record.at("State").get<std::string>());
    if (!state) throw std::invalid_argument("unknown TileState " + record.at("State").get<std::string>());
    _state = *state;
    _x = record.at("X").get<int>();
    _y = record.at("Y").get<int>();
    _startState = StartState::None;
    if (auto it = record.find("StartState"); it != record.end()) {
        auto s = ParseStartState(it->get<std::string>());
        if (!s) throw std::invalid_argument("unknown StartState");
        _startState = *s;
    }
    _moveDirection = VXDirection::South;
    if (auto it = record.find("Direction"); it != record.end()) {
        auto d = ParseDirection(it->get<std::string>());
        if (!d) throw std::invalid_argument("unknown VXDirection");
        _moveDirection = *d;
    }
    SetClipInfo();
    if (auto it = record.find("Block"); it != record.end()) {
        // SetBlockData needs a block to work on, so a Random one is made first; if the cell
        // already has one, the record is applied to that.
        AddBlock(Category::Random);
        _block->SetBlockData(*it);
    }
}

nlohmann::ordered_json BoardTile::GetTileData() const {
    nlohmann::ordered_json r;
    r["X"] = _x;
    r["Y"] = _y;
    r["State"] = std::string(Name(_state));
    r["StartState"] = std::string(Name(_startState));
    r["Direction"] = std::string(Name(_moveDirection));
    r["TileFeature"] = nlohmann::ordered_json::array();
    // An empty cell writes no Block key, which SetTileData takes as nothing to add.
    if (_block) r["Block"] = _block->GetBlockData();
    return r;
}

// Returns true when a block was fed, moved or handed on in this call. The cell's own block either
// takes its step or, once at rest, goes to the next cell.
bool BoardTile::CheckMoveBlock(float deltaTime) {
    auto* board = GameUIControl::instance;
    bool moved = false;
    // An entrance feeds the empty cell next to it in its move direction.
    if (HasState(_state, TileState::Enterance) && board) {
        BoardTile* next = GetBoardTile(_moveDirection);
        if (next && next->IsEmptyBlock()) {
            next->AddBlock(board->GetRandomCategory(next, Category::None, false));
            next->block()->StartFallFrom(Reverse(_moveDirection), BASE_POS_Y);
            next->block()->SetPrevDirection(_moveDirection);
            moved = true;
        }
    }
    Block* b = _block.Get();
    // A lock holds this cell's own block, yet a feed made just above is still reported.
    if (!b || _isLocked) return moved;
    if (b->StepMove(deltaTime)) return true;
    // At rest: hand the block on when the cell below is free.
    if (_state == TileState::Normal) {
        BoardTile* next = GetBoardTile(_moveDirection);
        if (next && next->IsEmptyBlock()) {
            // Both cells and the block's tile, index and parent change together, so the block
            // belongs to one cell at a time.
            _block.Reset();
            next->SetBlock(b);
            b->SetTile(next);
            b->SetIndex(next->x(), next->y());
            b->node().SetParent(&next->node(), true);
            b->StartFallFrom(Reverse(_moveDirection), 0);
            b->SetPrevDirection(_moveDirection);
            return true;
        }
    }
    return moved;
}

// Mission and colour counts are taken while the block still exists, so RemoveBlock must stay last.
// An empty, locked or non-Normal cell returns false with nothing counted.
bool BoardTile::Burst() {
    Block* b = _block.Get();
    if (!b || _isLocked || _state != TileState::Normal) return false;
    b->UpdateMission(true);
    b->UpdateBrokenCategory();
    ++Block::burstCount;
    RemoveBlock();
    return true;
}

}  // namespace game::puzzle

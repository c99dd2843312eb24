// The fall step of a cell: entrance feeding, hand-over, gap crossing, slides and waiting.
#include "engine/core/random.h"
#include "game/puzzle/blocks/block.h"
#include "game/puzzle/blocks/block_move_control.h"
#include "game/puzzle/board/game_ui_control.h"
#include "game/puzzle/cell/cell.h"
#include "game/puzzle/cell/cell_parts.h"
#include "game/puzzle/gimmicks/tile_feature_control.h"
#include "game/puzzle/gimmicks/tile_gimmicks.h"

namespace game::puzzle {

namespace {

const Wormhole* HoleOf(const BoardTile* cell) {
    return cell && cell->featureControl() ? cell->featureControl()->GetTileFeature<Wormhole>("Wormhole") : nullptr;
}

// The wormhole pair whose Out end is `exit`'s, or null.
const WormholePair* PairOf(const BoardTile* cell) {
    auto* board = GameUIControl::instance;
    const Wormhole* hole = HoleOf(cell);
    if (!board || !hole) return nullptr;
    return board->dicWormhole.Find(hole->pairIndex());
}

}  // namespace

bool BoardTile::CheckMoveBlock(float deltaTime) {
    if (_isMoleOut) return false;
    if (_isLocked || (_impactMover && _impactMover->isImpacted())) return true;
    bool fed = false;
    if (HasState(_state, TileState::Enterance)) {
        const Wormhole* hole = HoleOf(this);
        BoardTile* next = GetBoardTile(_moveDirection);
        if ((!hole || hole->holeType() != WormholeType::In) && next && next != this && next->IsEmptyBlock()) {
            auto* board = GameUIControl::instance;
            const Category c = board ? board->GetRandomCategory(next, Category::None, false) : Category::Pink;
            next->AddBlock(c);
            if (Block* b = next->block()) {
                b->trans()->SetLocalPosition(node().LocalPosition() - next->node().LocalPosition() +
                                             engine::Vec3(0, 0, b->trans()->LocalPosition().z));
                b->SetState(BlockState::Move);
                if (BlockMoveControl* mover = b->moveControl()) mover->SetMove(_moveDirection, next->curSpeed());
                // A block creator on the entrance shapes the block, else it draws its own parts.
                if (_featureControl)
                    _featureControl->SetBlockComponent(this, b);
                else
                    b->SetRandomComponent();
                next->SetBlockClip(true);
                fed = true;
            }
        }
    }
    if (Block* b = block())
        if (BlockMoveControl* mover = b->moveControl()) return mover->CheckMoveBlock(this, deltaTime) || fed;
    return fed;
}

bool BoardTile::CheckBlockMovable(BlockMoveControl* mover) {
    if (_state != TileState::Normal || !mover || IsFixedProperty() || HasWall(_moveDirection)) return false;
    BoardTile* next = GetBoardTile(_moveDirection);
    if (!next || next == this) return false;
    VXDirection direction = VXDirection::None;
    BoardTile* target = GetNextBoardTile(direction);
    bool duplicated = false;
    if (target && target != next) {
        target->DuplicateBlock(mover, direction);
        duplicated = true;
    }
    if (!duplicated && !next->IsEmptyBlock()) return false;
    _curSpeed = mover->moveSpeed;
    next->SetBlock(mover->block(), BlockState::Move);
    mover->moveDirection = _moveDirection;
    mover->SetMove(_moveDirection, mover->moveSpeed);
    return true;
}

BoardTile* BoardTile::GetNextBoardTile(VXDirection& direction) const {
    if (HasWall(_moveDirection) || IsFixedProperty()) return nullptr;
    direction = _moveDirection;
    OrderedSet<const BoardTile*> visited;
    visited.Add(this);
    return NextBoardTile(GetBoardTile(_moveDirection), direction, visited);
}

BoardTile* BoardTile::GetNextBoardTile(BoardTile* tile, VXDirection& direction) const {
    OrderedSet<const BoardTile*> visited;
    return NextBoardTile(tile, direction, visited);
}

// The search goes on across passages and wormholes; a cell met twice ends it (a ring of
// passages or wormholes would otherwise never end).
BoardTile* BoardTile::NextBoardTile(BoardTile* tile, VXDirection& direction,
                                    OrderedSet<const BoardTile*>& visited) const {
    while (tile) {
        if (!visited.Add(tile)) return nullptr;
        if (tile->IsEmptyBlock()) return tile;
        if (tile->HasWall(tile->moveDirection()) || tile->IsFixedProperty() || tile->block()) return nullptr;
        if (HasState(tile->state(), TileState::Exit)) return NextFromExit(tile, direction, visited);
        if (tile->state() != TileState::Passage) return nullptr;
        direction = tile->moveDirection();
        BoardTile* next = tile->GetBoardTile(direction);
        tile = next == tile ? nullptr : next;
    }
    return nullptr;
}

BoardTile* BoardTile::NextFromExit(const BoardTile* exit, VXDirection& direction,
                                   OrderedSet<const BoardTile*>& visited) const {
    const WormholePair* pair = PairOf(exit);
    BoardTile* entrance = pair ? pair->_enterance.Get() : nullptr;
    if (!entrance) return nullptr;
    if (!visited.Add(entrance)) return nullptr;
    if (entrance->HasWall(entrance->moveDirection()) || entrance->IsFixedProperty()) return nullptr;
    direction = entrance->moveDirection();
    BoardTile* next = entrance->GetBoardTile(direction);
    return NextBoardTile(next == entrance ? nullptr : next, direction, visited);
}

void BoardTile::DuplicateBlock(BlockMoveControl* mover, VXDirection direction) {
    Block* source = mover ? mover->block() : nullptr;
    if (!source) return;
    AddBlock(source->category());
    Block* b = block();
    if (!b) return;
    b->SetFeature(source->feature());
    b->SetState(BlockState::Move);
    if (BlockMoveControl* m = b->moveControl()) m->SetMove(direction, mover->moveSpeed);
    b->DuplicateBlock(source);
    b->SetState(BlockState::Move);
    engine::Vec3 p = b->trans()->LocalPosition();
    b->trans()->SetLocalPosition(engine::Vec3(p.x, BASE_POS_Y, p.z));
    SetBlockClip(true);
}

void BoardTile::SetBlock(Block* b, BlockState blockState) {
    if (!b) return;
    if (BoardTile* old = b->tile(); old && old->block() == b) old->SetBlock(nullptr);
    b->SetTile(this);
    b->SetIndex(_x, _y);
    _block = engine::Ref<Block>(b);
    b->trans()->SetParent(_anchor, true);
    b->SetState(blockState);
}

bool BoardTile::CheckBlockSlidable(BlockMoveControl* mover) {
    if (_state != TileState::Normal || !mover || IsFixedProperty()) return false;
    const VXDirection leftSide = Left(_moveDirection), rightSide = Right(_moveDirection);
    BoardTile* left = GetBoardTileToSlide(leftSide, false);
    BoardTile* right = GetBoardTileToSlide(rightSide, false);
    if (!left && !right) return false;
    bool takeLeft = left && !right;
    if (left && right) takeLeft = engine::Random::Value() < 0.5f;
    BoardTile* chosen = takeLeft ? left : right;
    _curSpeed = mover->moveSpeed;
    mover->SetMove(takeLeft ? leftSide : rightSide, mover->moveSpeed);
    chosen->SetBlock(mover->block(), BlockState::Move);
    return true;
}

BoardTile* BoardTile::GetBoardTileToSlide(VXDirection side, bool dontCheckEmpty) const {
    if (side != Left(_moveDirection) && side != Right(_moveDirection)) return nullptr;
    auto real = [this](BoardTile* t) { return t == this ? nullptr : t; };
    BoardTile* ahead = real(GetBoardTile(_moveDirection));
    BoardTile* beside = real(GetBoardTile(side));
    BoardTile* target = ahead ? ahead->GetBoardTile(side) : (beside ? beside->GetBoardTile(_moveDirection) : nullptr);
    if (!target || target == ahead || target == beside) return nullptr;
    // Most targets are taken: that answer comes before the four walls are looked up.
    if (!target->CanSlide(dontCheckEmpty)) return nullptr;
    const bool a = ahead && HasWall(_moveDirection);
    const bool b = beside && HasWall(side);
    const bool c = ahead && ahead->HasWall(side);
    const bool d = beside && beside->HasWall(_moveDirection);
    if ((a && b) || (c && d) || (a && d) || (b && c)) return nullptr;
    return target;
}

bool BoardTile::CanSlide(bool dontCheckEmpty) const {
    if (!IsEmptyBlock() && !(dontCheckEmpty && _state == TileState::Normal && !IsFixedProperty())) return false;
    auto* board = GameUIControl::instance;
    OrderedSet<const BoardTile*> visited;
    const BoardTile* c = this;
    while (c) {
        // A cell nothing feeds, or one met before, ends the walk.
        if (!visited.Add(c)) return true;
        const VXDirection d = c->reverseDirection();
        if (static_cast<int>(d) < 0 || static_cast<int>(d) > 3) return true;
        if (c->HasWall(d)) return true;
        const BoardTile* up = c->GetBoardTile(d);
        if (!up || up == c) return true;
        if (up->block() && up->state() != TileState::Exit && !up->IsFixedProperty()) return false;
        const TileState s = up->state();
        if (s == TileState::None || s == TileState::Empty || s == TileState::Exit || up->IsFixedProperty()) return true;
        if (!HasState(s, TileState::Enterance)) {
            c = up;
            continue;
        }
        const Wormhole* hole = HoleOf(up);
        if (!hole) return false;
        const WormholePair* pair = board ? board->dicWormhole.Find(hole->pairIndex()) : nullptr;
        if (pair && pair->_exit) {
            c = pair->_exit.Get();
        } else {
            if (!visited.Add(up)) return true;
            c = up;
        }
    }
    return true;
}

bool BoardTile::CheckMovable() const {
    const Block* b = block();
    return b && b->state() == BlockState::Move;
}

bool BoardTile::CheckWaiting(VXDirection direction) const {
    auto movable = [](const BoardTile* t) { return t && t->CheckMovable(); };
    const BoardTile* ahead = GetBoardTile(_moveDirection);
    if (ahead == this) ahead = nullptr;
    if (direction == _moveDirection) {
        if (movable(ahead)) return true;
        return movable(GetBoardTileToSlide(Left(_moveDirection), true)) ||
               movable(GetBoardTileToSlide(Right(_moveDirection), true));
    }
    if (direction == Left(_moveDirection) || direction == Right(_moveDirection))
        return movable(ahead) || movable(GetBoardTileToSlide(direction, true));
    return false;
}

}  // namespace game::puzzle

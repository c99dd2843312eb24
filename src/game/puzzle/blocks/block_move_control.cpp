/*
 * Steps a block toward the centre of its cell, which is local position (0, 0), and decides on
 * arrival what happens next. Each frame CheckMoveBlock raises the speed, computes the next offset
 * and tests it against the direction of travel. A block that reaches the centre leaves through an
 * exit, is passed on, waits at the centre or stops, tried in that order.
 */
#include "game/puzzle/blocks/block_move_control.h"

#include <cmath>

#include "engine/core/reflect.h"
#include "game/puzzle/blocks/block.h"
#include "game/puzzle/blocks/block_sprite_control.h"
#include "game/puzzle/cell/cell.h"

namespace game::puzzle {

void BlockMoveControl::Awake() { _block = node().GetComponent<Block>(); }

void BlockMoveControl::SetIsMoving(bool moving) {
    if (moving == _isMoving) return;
    _isMoving = moving;
    if (!moving)
        if (auto* sprite = node().GetComponent<BlockSpriteControl>()) sprite->ShowArrivedAni();
}

void BlockMoveControl::Initialize() {
    moveDirection = VXDirection::None;
    moveSpeed = 0;
    SetIsMoving(false);
}

void BlockMoveControl::SetMove(VXDirection direction, float speed) {
    moveDirection = direction;
    moveSpeed = speed;
    _isMoving = true;
}

engine::Vec3 BlockMoveControl::GetNextMovePos(float distance) const {
    engine::Vec3 p = node().LocalPosition();
    // An offset on both axes means a diagonal move, which shrinks both in proportion. From (3, 4)
    // with distance 1, the length is 5 and the step 1.435, giving about (2.14, 2.85).
    if (p.x != 0 && p.y != 0) {
        const float len = std::sqrt(p.x * p.x + p.y * p.y);
        const float step = distance * kDiagonalFactor;
        return {p.x - p.x / len * step, p.y - p.y / len * step, 0};
    }
    if (p.x != 0) {
        p.x = p.x > 0 ? p.x - distance : p.x + distance;
        return p;
    }
    if (p.y > 0) {
        if (moveDirection == VXDirection::North)
            p.y = 0;
        else if (moveDirection == VXDirection::South)
            p.y -= distance;
    } else if (p.y < 0) {
        if (moveDirection == VXDirection::South)
            p.y = 0;
        else if (moveDirection == VXDirection::North)
            p.y += distance;
    }
    return p;
}

// Tests only the axis of travel and accepts an overshoot. None never arrives, so a moving block
// needs a direction to be able to stop.
bool BlockMoveControl::isArrived(engine::Vec3 p) const {
    switch (moveDirection) {
        case VXDirection::South: return p.y <= 0;
        case VXDirection::East: return p.x >= 0;
        case VXDirection::North: return p.y >= 0;
        case VXDirection::West: return p.x <= 0;
        default: return false;
    }
}

void BlockMoveControl::ClipInCell() {
    if (BoardTile* t = _block ? _block->tile() : nullptr) t->SetBlockClip(!t->isExit());
}

bool BlockMoveControl::CheckMoveBlock(BoardTile* tile, float deltaTime) {
    if (!_block || !tile) return false;
    if (!_isMoving) {
        if (tile->isExit()) {
            tile->RemoveBlock();
            return false;
        }
        if (tile->CheckBlockMovable(this) || tile->CheckBlockSlidable(this)) {
            _isMoving = true;
            return true;
        }
        return false;
    }
    // CalculateSpeed has already raised moveSpeed when the waiting branch is reached. Restoring
    // the old value there keeps a queued block from gathering speed while it stands still.
    const float oldSpeed = moveSpeed;
    const float speed = CalculateSpeed(deltaTime);
    const float distance = speed * deltaTime;
    engine::Vec3 next = GetNextMovePos(distance);
    if (!isArrived(next)) {
        node().SetLocalPosition(next);
        ClipInCell();
        return true;
    }
    node().SetLocalScale(1.0f);
    BoardTile* cell = _block->tile();
    if (!cell) return false;
    if (cell->isExit()) {
        cell->RemoveBlock();
        return false;
    }
    // The overshooting position was never stored, so the same distance is applied again from the
    // offset the block has after the hand-over. If that offset is y = 88 going south, a distance
    // of 33 leads to 55, and no travel is lost at the border.
    if (cell->CheckBlockMovable(this) || cell->CheckBlockSlidable(this)) {
        node().SetLocalPosition(GetNextMovePos(distance));
        ClipInCell();
        return true;
    }
    const float z = node().LocalPosition().z;
    if (cell->CheckWaiting(moveDirection)) {
        cell->SetCurSpeed(oldSpeed);
        moveSpeed = oldSpeed;
        node().SetLocalPosition(engine::Vec3(0, 0, z));
        ClipInCell();
        return true;
    }
    prevDirection = moveDirection;
    moveDirection = VXDirection::None;
    moveSpeed = 0;
    SetIsMoving(false);
    cell->SetCurSpeed(0);
    _block->SetState(BlockState::None);
    _block->UnClip();
    node().SetLocalPosition(engine::Vec3(0, 0, z));
    return false;
}

MABREL_COMPONENT(BlockMoveControl)

}  // namespace game::puzzle

#pragma once
// Moves one block from cell to cell while the board falls and refills.
//
// The cell that holds a moving block calls CheckMoveBlock each frame; the block
// accelerates toward its cell centre and, on arrival, asks the cell whether it goes on
// straight or sideways, waits behind a moving block, or stops. The cell does the hand-over
// itself; this component only works in the block's local offset from its current cell.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "game/puzzle/board/board_types.h"

namespace game::puzzle {

class Block;
class BoardTile;

class BlockMoveControl : public engine::Component {
public:
    // A diagonal step covers the diagonal distance between cells (BoardTile::BASE_DISTANCE_XY)
    // for each straight cell width it would cover.
    static constexpr float kDiagonalFactor = 1.4353284f;

    void Awake() override;

    Block* block() const { return _block; }
    // The block on the same node (it may be added after this component).
    void Bind(Block* block) { _block = block; }
    VXDirection moveDirection = VXDirection::None;
    VXDirection prevDirection = VXDirection::None;
    float moveSpeed = 0;  // board units per second
    bool isMoving() const { return _isMoving; }
    // From true to false plays the block's arrival animation.
    void SetIsMoving(bool moving);

    void Initialize();
    void SetMove(VXDirection direction, float speed);
    float CalculateSpeed(float delta) { return moveSpeed += _acceleration * delta; }
    engine::Vec3 GetNextMovePos(float distance) const;
    bool isArrived(engine::Vec3 position) const;
    // One frame of movement in `tile`, the block's current cell; true while moving.
    bool CheckMoveBlock(BoardTile* tile, float deltaTime);

private:
    void ClipInCell();
    Block* _block = nullptr;
    // Board units per second squared; every fall gathers speed at the same rate.
    float _acceleration = 2000;
    bool _isMoving = false;
};

}  // namespace game::puzzle

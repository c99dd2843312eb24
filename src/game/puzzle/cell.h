#pragma once
// A cell of the board grid: its state, fall direction, block and gimmicks.
//
// TODO(puzzle): stand-in for the board cell of the cell and block developer, with just the
// members the board controller calls; their cell.h replaces this file when it lands.

#include <nlohmann/json.hpp>

#include "engine/core/component.h"
#include "engine/core/node.h"
#include "game/puzzle/board_types.h"

namespace game::puzzle {

class Block;

class BoardTile : public engine::Component {
public:
    static constexpr float BASE_POS_X = 67, BASE_POS_Y = 67;

    int x() const { return _x; }
    int y() const { return _y; }
    Block* block() const;
    void SetBlock(Block* block);
    TileState state() const { return _state; }
    void SetState(TileState s);
    StartState startState() const { return _startState; }
    void SetStartState(StartState s) { _startState = s; }
    VXDirection moveDirection() const { return _moveDirection; }
    void SetMoveDirection(VXDirection d) { _moveDirection = d; }
    VXDirection reverseDirection() const { return _reverseDirection; }
    void SetReverseDirection(VXDirection d) { _reverseDirection = d; }
    ClipState clipState() const { return _clipState; }
    bool isLocked() const { return _isLocked; }
    void SetLocked(bool v) { _isLocked = v; }
    bool isMoleOut() const { return _isMoleOut; }
    void SetMoleOut(bool v) { _isMoleOut = v; }
    float curSpeed() const { return _curSpeed; }

    void Initialize();
    void InitTileState();
    void SetIndex(int x, int y) {
        _x = x;
        _y = y;
    }
    void SetPosition();
    void SetClipInfo();
    void AddBlock(Category category);
    void RemoveBlock();

    BoardTile* GetBoardTile(VXDirection direction) const;
    VXDirection GetAdjacentDirection(const BoardTile* tile) const;

    // TODO(puzzle): gimmick control; every cell answers as if it had no gimmick.
    bool HasTileFeature(TileProperty) const { return false; }
    bool HasWall(VXDirection) const { return false; }
    bool IsPrison() const { return false; }
    bool IsFixedProperty() const { return false; }
    bool IsReservedByMoleOnFirstTurn() const { return false; }
    bool IsBubbled() const;

    bool IsMatchable() const;
    bool IsBreakable() const;
    bool IsEmptyBlock() const;
    bool IsNormalTile() const { return _state == TileState::Normal && !IsFixedProperty(); }

    void SetTileData(const nlohmann::ordered_json& record);
    nlohmann::ordered_json GetTileData() const;
    int GetMinVersion() const { return 0; }

    // One frame of falling for this cell: feeds an entrance, moves its block.
    bool CheckMoveBlock(float deltaTime);
    // A hit on the cell: breaks its block.
    bool Burst();

private:
    int _x = 0, _y = 0;
    engine::Ref<Block> _block;
    TileState _state = TileState::None;
    StartState _startState = StartState::None;
    VXDirection _moveDirection = VXDirection::South;
    VXDirection _reverseDirection = VXDirection::None;
    ClipState _clipState = ClipState::None;
    bool _isLocked = false;
    bool _isMoleOut = false;
    float _curSpeed = 0;
};

}  // namespace game::puzzle

#pragma once
// A block on the board: colour, special kind, movement.
//
// TODO(puzzle): stand-in for the block of the cell and block developer, with just the
// members the board controller calls; their block.h replaces this file when it lands.

#include <nlohmann/json.hpp>

#include "engine/core/component.h"
#include "engine/core/node.h"
#include "game/puzzle/board_types.h"

namespace game::puzzle {

class BoardTile;

class Block : public engine::Component {
public:
    static inline int burstCount = 0;
    static inline int burstPopcornCount = 0;
    static constexpr float kFallSpeed = 900;      // board units per second at full speed
    static constexpr float kAcceleration = 4000;  // board units per second squared

    Category category() const { return _category; }
    void SetCategory(Category c);
    FeatureCategory feature() const { return _feature; }
    void SetFeature(FeatureCategory f);
    BoardTile* tile() const;
    void SetTile(BoardTile* tile);
    int x() const { return _x; }
    int y() const { return _y; }
    void SetIndex(int x, int y) {
        _x = x;
        _y = y;
    }
    BlockState state() const { return _state; }
    void SetState(BlockState s) { _state = s; }
    bool isBubbled() const { return false; }
    bool IsPopCategory() const { return IsPopFeature(_feature); }
    bool IsNumberBlockDisable() const { return false; }
    bool VaildCategory() const { return static_cast<int>(_category) >= 0 && static_cast<int>(_category) <= 6; }

    VXDirection prevDirection() const { return _prevDirection; }
    void SetPrevDirection(VXDirection d) { _prevDirection = d; }
    bool isMoving() const { return _moving; }
    float speed() const { return _speed; }

    void Initialize(BoardTile* parent);
    void Remove();
    void RemoveAllChild() {}
    void SwapBlock(Block* target);

    bool MakeFeatureStripe(VXDirection direction, bool bonusTime);
    bool MakeFeatureRibbon(bool bonusTime);
    bool MakeFeatureSpecial(bool bonusTime);

    void ShowHint() { _hinting = true; }
    void RemoveHint() { _hinting = false; }
    bool IsHinting() const { return _hinting; }
    void UpdateMission(bool showAni);
    void UpdateBrokenCategory();

    void SetBlockData(const nlohmann::ordered_json& record);
    nlohmann::ordered_json GetBlockData() const;

    // Movement: the block's node offset from its cell centre falls to zero.
    void StartFallFrom(VXDirection direction, float distance);
    bool StepMove(float deltaTime);

private:
    Category _category = Category::None;
    FeatureCategory _feature = FeatureCategory::None;
    engine::Ref<BoardTile> _tile;
    int _x = 0, _y = 0;
    BlockState _state = BlockState::None;
    VXDirection _prevDirection = VXDirection::None;
    VXDirection _moveDirection = VXDirection::None;
    bool _moving = false;
    bool _hinting = false;
    float _speed = 0;
};

}  // namespace game::puzzle

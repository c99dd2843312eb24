#pragma once
// Rails: a track of rail pieces over board cells. At the end of a turn every block on a
// movable, unjammed track moves one piece on; a block that leaves the track's last piece
// sinks into its exit hole and comes up at the entry hole of the next part of the track
// (the start piece with the same hole index, or the track's own first piece). Switch
// blocks on the track (SwitchBlock) set whether it runs forward, stands or runs back.
//
// A Rail is one piece, a tile gimmick under the child name "Rail"; a RailInfo is one track,
// built by the board when it arranges (GameUIControl::SetRailGroup) and stepped at the
// turn's end (GameUIControl::CheckMoveRail, board_rails.cpp).

#include <memory>
#include <string>
#include <vector>

#include "game/puzzle/blocks/block_switch.h"
#include "game/puzzle/gimmicks/tile_feature_control.h"

namespace engine {
class SpriteRenderer;
}

namespace game::puzzle {

class Rail : public TileFeature {
public:
    // The arrow stands this far from the centre toward the running direction.
    static constexpr float kArrowOffset = 33;

    void Initialize() override;
    void SetTile(BoardTile* parent) { _tile = parent; }
    BoardTile* tile() const { return _tile; }
    // The block on the piece's cell, or null.
    Block* block() const;

    VXDirection nextDirection() const { return _nextDirection; }
    // Stores the direction and chains the piece with its neighbours again.
    void SetNextDirection(VXDirection d);
    VXDirection prevDirection() const { return _prevDirection; }
    void SetPrevDirection(VXDirection d);
    bool isReversed() const { return _isReversed; }
    void SetIsReversed(bool reversed);
    int holeIndex() const { return _holeIndex; }
    void SetHoleIndex(int index) { _holeIndex = index; }

    // The direction a block leaves the piece in: back along the track while reversed.
    VXDirection curDirection() const { return _isReversed ? _prevDirection : _nextDirection; }
    // Where travel begins and ends, in the running direction.
    bool isStart() const;
    bool isEnd() const;
    bool isJammed() const;
    bool hasSwitch() const;
    // The switch's state, NORMAL without a switch.
    SwitchState switchState() const;
    // Reversed exactly when the state is REVERSED.
    void SetSwitchState(SwitchState state) { SetIsReversed(state == SwitchState::REVERSED); }
    bool isTriggered() const;
    void SetIsTriggered(bool triggered);
    // Toggles the cell's switch unless a hit already toggled it this turn.
    void ToggleState();
    // The piece on the cell in the running direction, or null.
    Rail* GetNextRail() const;

    void UpdateDirection();
    void UpdateSprite();
    void UpdateArrow();

    // What shows: the body sprite with its scale and turn, the arrow, the hole sprite.
    const std::string& bodySprite() const { return _body; }
    float bodyRotation() const { return _bodyRotation; }
    bool arrowShown() const { return _arrowShown; }
    const std::string& holeSprite() const { return _hole; }

private:
    Rail* RailAt(VXDirection d) const;
    engine::SpriteRenderer* Part(const char* name) const;

    BoardTile* _tile = nullptr;
    VXDirection _nextDirection = VXDirection::None;
    VXDirection _prevDirection = VXDirection::None;
    bool _isReversed = false;
    int _holeIndex = 0;
    std::string _body, _hole;
    engine::Vec2 _bodyScale{1, 1};
    float _bodyRotation = 0;
    bool _arrowShown = false;
};

// One track: its pieces in travel order (when not reversed).
class RailInfo {
public:
    std::vector<engine::Ref<Rail>> lstRail;

    // False when the piece is already on the track, which then comes back to itself.
    bool AddInfo(Rail* rail);
    void ClearInfo() {
        lstRail.clear();
        _isClosed = false;
    }
    // The track came back to a piece it already had: a loop.
    bool isClosed() const { return _isClosed; }

    bool hasSwitch() const;
    bool isReversed() const;
    bool isTriggered() const;
    void SetIsTriggered(bool triggered);
    // No pieces, or a piece on a jammed cell.
    bool isJammed() const;
    // No switch, or the first switch stands at NORMAL or REVERSED.
    bool isMovable() const;

    void SetState(SwitchState state);
    // The first switch's state, or NORMAL for a track without switch.
    void InitState();
    void ToggleState();

private:
    Rail* FirstSwitch() const;
    bool _isClosed = false;
};

}  // namespace game::puzzle

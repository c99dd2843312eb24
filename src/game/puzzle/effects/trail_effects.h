#pragma once
// The two trails that fly from a gimmick onto a block and change it on landing: the gift
// box's line, which turns the block into the special kind the stage's gift weights draw,
// and the popcorn pot's popcorn, which bounces in and turns the block into popcorn.
//
// Both are pooled objects ("GiftBoxTrailEff", "PopcornTrailEff") that the board controller
// takes, parents to the target cell, runs to the end of `SetEquipEff` and gives back. For
// the whole flight the trail is on the board's running-effect list, so the turn waits for
// it; a trail disabled in mid-flight leaves the list at once.

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/routine.h"

namespace engine {
class ClipPlayer;
}

namespace game::puzzle {

class Block;

class GiftBoxTrailEff : public engine::Component {
public:
    static constexpr const char* kPool = "GiftBoxTrailEff";
    static constexpr const char* kHaloClip = "GiftBox_BlockChange";
    static constexpr float kHold = 0.7f;  // after the change, before the trail is done

    void Awake() override;
    void OnDisable() override;

    // Seconds a line of `distance` units flies: clamp(distance * 0.0033 + 0.1, 0.1, 0.4).
    static float Duration(float distance);
    // Places the line on `target`'s cell, its head at the world position `start`, and gives
    // the flight: the head slides onto the block, the halo plays and the block changes.
    engine::Routine SetEquipEff(Block* target, engine::Vec3 start, float distance, float angle);
    float duration() const { return _duration; }

private:
    engine::Routine _fly(engine::Ref<Block> target);
    engine::Routine _slideHead();
    engine::Ref<Block> _target;
    engine::Ref<engine::ClipPlayer> _animHalo;
    engine::Ref<engine::Node> _anchorLine, _spriteLine;
    float _angle = 0, _duration = 0.1f;
};

class PopcornTrailEff : public engine::Component {
public:
    static constexpr const char* kPool = "PopcornTrailEff";
    static constexpr const char* kBounceClip = "popcorn_bounce";

    void Awake() override;
    void OnDisable() override;

    // Places the popcorn at (`start_x`, `start_y`) from the target's cell centre and gives the
    // flight: it bounces home over the clip's length and the block becomes popcorn.
    engine::Routine SetEquipEff(Block* target, float start_x, float start_y);
    float duration() const { return _duration; }

private:
    engine::Routine _fly(engine::Ref<Block> target);
    engine::Ref<Block> _target;
    engine::Ref<engine::ClipPlayer> _anim;
    engine::Ref<engine::Node> _anchor;
    float _duration = 0;
};

}  // namespace game::puzzle

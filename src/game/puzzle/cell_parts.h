#pragma once
// The cell's knock-back mover: blocks near a big burst are pushed away from its centre
// and sprung back; the push of one cell ends in its burster.
//
// TODO(puzzle): the knock-back motion itself; until it is built a push is over at once:
// the burster runs when the impact is added and the mover is never busy.

#include <functional>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace game::puzzle {

class ImpactMover : public engine::Component {
public:
    bool isImpacted() const { return false; }
    void AddImpact(engine::Vec3 center, int max, std::function<void()> burster, std::function<void()> completer,
                   bool bursting, float length);
    void StopImpact() {}
};

}  // namespace game::puzzle

#pragma once
// The cell's knock-back mover: the cell's picture (its anchor, with the block) is pushed away
// from a big burst's centre and springs back. Cells farther than `power` cells from the
// centre are not pushed; nearer ones start later the farther they are. While a push is
// pending or moving the cell is busy: it neither falls nor counts as empty.
//
// Distances are in the board's own units (67 a cell), whatever the board's scale on screen.

#include <functional>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/routine.h"

namespace game::puzzle {

class ImpactMover : public engine::Component {
public:
    static constexpr float IMPACT_RATIO = 0.3f;
    static constexpr float kMoveSeconds = 0.2f, kMaxPush = 100, kCell = 67;
    static inline const engine::Vec3 kRest{0, 0, -5};  // the anchor's place at rest

    void Awake() override;
    void OnDisable() override { StopImpact(); }

    bool isImpacted() const { return _delayedStart || _moving; }
    // `impactPos` a world position; `length` a delay in steps of 0.05 s, or 0 for one by distance.
    // `completer` gets the landing speed (magnitude / 0.2 s), or 0 when nothing was pushed.
    void AddImpact(engine::Vec3 impactPos, int power, std::function<void()> burster,
                   std::function<void(float)> completer, bool bursting, float length);
    void StopImpact();
    engine::Vec3 dest() const { return _dest; }

private:
    engine::Routine _impact(float delay, float magnitude, std::function<void()> burster,
                            std::function<void(float)> completer, bool bursting);
    engine::Node* Moved() const;
    engine::Vec3 _dest{0, 0, 0};
    engine::RoutineHandle _routine;
    // A start waits out its delay, then the push moves.
    bool _delayedStart = false, _moving = false;
};

}  // namespace game::puzzle

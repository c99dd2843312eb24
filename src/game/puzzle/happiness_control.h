#pragma once
// The stage's happiness count (the score): happiness blocks that break and the moves left at
// a clear add to it; the gauge label counts up towards it and the star thresholds of the
// stage (the board's three levels) turn it into zero to three stars. One per puzzle scene,
// reached as `instance` while it lives.
//
// TODO(characters): the flying happiness points, the gauge's sprites and its depth belong to
// the in-stage character panels; until they exist the gauge is the stage HUD's number.

#include <array>

#include "engine/core/math.h"

namespace game::puzzle {

class HappinessControl {
public:
    static inline HappinessControl* instance = nullptr;
    // Points the label counts up per second while it lags behind.
    static constexpr float kLabelSpeed = 120;

    HappinessControl() { instance = this; }
    ~HappinessControl() {
        if (instance == this) instance = nullptr;
    }
    HappinessControl(const HappinessControl&) = delete;
    HappinessControl& operator=(const HappinessControl&) = delete;

    int happiness = 0;       // the count reported with the stage end
    int labelHappiness = 0;  // the count the gauge shows
    int bonusHappiness = 0;  // of `happiness`, what the moves left brought
    int depth = 0;

    void AddHappiness(engine::Vec3 from, bool bonus, int amount) {
        (void)from;
        happiness += amount;
        if (bonus) bonusHappiness += amount;
    }
    // Shows `count`, at once or counting up.
    void UpdateHappiness(int count, bool countUp) {
        happiness = count;
        if (!countUp) labelHappiness = count;
    }
    void SetDepth(int d) { depth = d; }
    // One frame of the label's count-up.
    void Step(float seconds) {
        _carry += seconds * kLabelSpeed;
        const int step = static_cast<int>(_carry);
        _carry -= static_cast<float>(step);
        if (labelHappiness < happiness) labelHappiness = std::min(happiness, labelHappiness + std::max(step, 0));
        if (labelHappiness > happiness) labelHappiness = happiness;
    }
    // Stars earned by `count` against three rising thresholds.
    static int Stars(int count, std::array<int, 3> levels) {
        int stars = 0;
        for (int level : levels)
            if (count >= level) ++stars;
        return stars;
    }
    void Reset() {
        happiness = labelHappiness = bonusHappiness = depth = 0;
        _carry = 0;
    }

private:
    float _carry = 0;
};

}  // namespace game::puzzle

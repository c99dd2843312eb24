#pragma once
// The stage's happiness count (the score): happiness blocks that break and the moves left at
// a clear add to it. Each addition is a pickup that flies to the counter; pickups start one
// after another, a little apart, and the counter shows each one's total when it lands. The
// stage's three thresholds (the board's levels) light the gauge's stars: the reached level
// runs 1 (no star) to 4 (three stars) and never falls. One per puzzle scene, reached as
// `instance` while it lives.
//
// TODO(characters): the flying snack's sprite and the fireworks of the bonus belong to the
// in-stage character panels; the counter is the stage HUD's number and gauge meanwhile.

#include <algorithm>
#include <array>
#include <deque>
#include <functional>

#include "engine/core/math.h"

namespace game::puzzle {

class HappinessControl {
public:
    static inline HappinessControl* instance = nullptr;
    // The gauge's fill at its three stars.
    static constexpr float kStarFill[3] = {0.365f, 0.645f, 1.0f};
    // The flights of a plain pickup ("GetHappinessBounce") and of a bonus ("GetHappinessBonus1").
    static constexpr float kFlightSeconds = 0.5f;
    static constexpr float kBonusFlightSeconds = 0.6f;

    HappinessControl() { instance = this; }
    ~HappinessControl() {
        if (instance == this) instance = nullptr;
    }
    HappinessControl(const HappinessControl&) = delete;
    HappinessControl& operator=(const HappinessControl&) = delete;

    // The drawing of the pickups, when a counter exists: a flight starts (its start, whether it
    // is a bonus, its place in the queue) and a flight lands (the total it shows, bonus).
    std::function<void(engine::Vec3 from, bool bonus, int index)> onPickupStart;
    std::function<void(int total, bool bonus)> onPickupLanded;

    int happiness = 0;       // the count reported with the stage end
    int labelHappiness = 0;  // the count the counter shows
    int bonusHappiness = 0;  // of `happiness`, what the moves left brought
    int depth = 0;

    // A new stage: count 0, level 1, nothing in flight; `levels` are the board's thresholds.
    void Initialize(std::array<int, 3> levels) {
        Reset();
        _levels = levels;
    }
    void Reset() {
        happiness = labelHappiness = bonusHappiness = depth = 0;
        _prevConLevel = _curConLevel = 1;
        _received = {false, false, false};
        _queue.clear();
        _flights.clear();
        _queueCount = _effCount = 0;
        _sinceStart = 0;
        _progress = 0;
    }

    int GetHappiness() const { return happiness; }
    // Queues a pickup of `amount` from `from` (a block's cell or the moves counter).
    void AddHappiness(engine::Vec3 from, bool bonus, int amount) {
        happiness += amount;
        if (bonus) bonusHappiness += amount;
        _queue.push_back({happiness, bonus, _queueCount, from});
        ++_queueCount;
        ++_effCount;
    }
    // Shows `count` at once (`countUp` would count the label towards it) and lights the
    // stars it reaches.
    void UpdateHappiness(int count, bool countUp) {
        if (!countUp) labelHappiness = count;
        if (count < 1) return;
        if (_curConLevel == 1 && !_received[0]) {
            if (count >= _levels[0]) {
                _received[0] = true;
                _curConLevel = 2;
            }
        }
        if (_curConLevel == 2 && !_received[1] && count >= _levels[1]) {
            _received[1] = true;
            _curConLevel = 3;
        }
        if (_curConLevel == 3 && !_received[2] && count >= _levels[2]) {
            _received[2] = true;
            _curConLevel = 4;
        }
        ChangeLevel();
        UpdateProgress();
    }
    void SetDepth(int d) { depth = d; }
    // One frame: starts the next pickup when its delay after the last start has passed and
    // lands the flights that are done.
    void Step(float seconds) {
        _sinceStart += seconds;
        while (!_queue.empty() && _sinceStart >= StartDelay(_queue.front().index)) {
            Pickup p = _queue.front();
            _queue.pop_front();
            _sinceStart = 0;
            _flights.push_back({p, p.bonus ? kBonusFlightSeconds : kFlightSeconds});
            if (onPickupStart) onPickupStart(p.from, p.bonus, p.index);
        }
        if (_queue.empty()) _queueCount = 0;
        for (auto& f : _flights) f.left -= seconds;
        while (!_flights.empty() && _flights.front().left <= 0) {
            const Pickup landed = _flights.front().pickup;
            UpdateHappiness(landed.total, false);
            _flights.pop_front();
            if (onPickupLanded) onPickupLanded(landed.total, landed.bonus);
            _effCount = std::max(_effCount - 1, 0);
        }
    }
    // The delay before the pickup of this place in its queue starts.
    static float StartDelay(int index) {
        static constexpr float kDelays[] = {0.1f, 0.15f, 0.12f, 0.08f, 0.05f};
        return index >= 0 && index < 5 ? kDelays[index] : 0.01f;
    }

    // 1 no star .. 4 three stars.
    int curConLevel() const { return _curConLevel; }
    // Stars lit on the gauge (0..3).
    int litStars() const { return _prevConLevel - 1; }
    int star() const {
        return happiness >= _levels[2] ? 3 : happiness >= _levels[1] ? 2 : happiness >= _levels[0] ? 1 : 0;
    }
    float progress() const { return _progress; }
    int effCount() const { return _effCount; }

    // Stars earned by `count` against three rising thresholds.
    static int Stars(int count, std::array<int, 3> levels) {
        int stars = 0;
        for (int level : levels)
            if (count >= level) ++stars;
        return stars;
    }

private:
    struct Pickup {
        int total;
        bool bonus;
        int index;
        engine::Vec3 from;
    };
    struct Flight {
        Pickup pickup;
        float left;
    };
    void ChangeLevel() {
        if (_prevConLevel < _curConLevel) _prevConLevel = _curConLevel;
    }
    // The bar fills by level; the thresholds sit at the three stars.
    void UpdateProgress() {
        const float count = static_cast<float>(labelHappiness);
        const auto span = [&](int lo, int hi) { return static_cast<float>(std::max(hi - lo, 1)); };
        switch (_curConLevel) {
            case 1: _progress = std::clamp(count / span(0, _levels[0]) * kStarFill[0], 0.0f, kStarFill[0]); break;
            case 2:
                _progress = std::clamp(
                    (count - static_cast<float>(_levels[0])) / span(_levels[0], _levels[1]) * 0.28f + kStarFill[0],
                    kStarFill[0], kStarFill[1]);
                break;
            case 3:
                _progress = std::clamp(
                    (count - static_cast<float>(_levels[1])) / span(_levels[1], _levels[2]) * 0.355f + kStarFill[1],
                    kStarFill[1], kStarFill[2]);
                break;
            default: _progress = 1; break;
        }
    }

    std::array<int, 3> _levels{3, 30, 60};
    std::array<bool, 3> _received{false, false, false};
    int _prevConLevel = 1, _curConLevel = 1;
    int _queueCount = 0, _effCount = 0;
    float _sinceStart = 0, _progress = 0;
    std::deque<Pickup> _queue;
    std::deque<Flight> _flights;
};

}  // namespace game::puzzle

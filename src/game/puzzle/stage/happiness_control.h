#pragma once
// The stage's happiness count (the score): happiness blocks that break and the moves left at
// a clear add to it. Each addition is a pickup that flies to the counter; pickups start one
// after another, a little apart, and the counter shows each one's total when it lands. The
// stage's three thresholds (the board's levels) light the gauge's stars: the reached level
// runs 1 (no star) to 4 (three stars) and never falls. A bonus pickup sets off fireworks
// over the counter while bonus snacks are still flying.
//
// One per puzzle scene (the turn controller owns it), reached as `instance()` while it lives.
// The counter's widgets belong to the head-up display, which hands them over with `Bind`;
// without them (tests, the soak) the count, levels and timing run all the same. Its timers
// advance with `Step`, once a frame, so the count lands at the same moment with or without
// drawing.

#include <array>
#include <deque>
#include <functional>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {
class Node;
class UILabel;
class UIPanel;
class UISprite;
}  // namespace engine

namespace game::puzzle {

class HappinessControl {
public:
    // The gauge's fill at its three stars.
    static constexpr float kStarFill[3] = {0.365f, 0.645f, 1.0f};
    // The flights of a plain pickup ("GetHappinessBounce") and of a bonus ("GetHappinessBonus1").
    static constexpr float kFlightSeconds = 0.5f;
    static constexpr float kBonusFlightSeconds = 0.6f;
    // The label's count-up, the firework cadence and the clips that hide what they show.
    static constexpr float kCountUpSeconds = 0.3f, kFireworkEvery = 0.1f;
    static constexpr float kStarEffSeconds = 0.4f, kLightEffSeconds = 0.5f;
    static constexpr const char* kPool = "GetHappiness";

    HappinessControl();
    ~HappinessControl();
    HappinessControl(const HappinessControl&) = delete;
    HappinessControl& operator=(const HappinessControl&) = delete;

    // The singleton; logs "instance is null" when there is none.
    static HappinessControl* instance();
    // Whether a stage type's counter is a plain count, without gauge and stars; the popups'
    // copy of the counter follows it too.
    static bool PlainCounter(int stageType);
    // The singleton without the log (the board's hooks ask whether one exists).
    static HappinessControl* Find() { return _instance; }

    // The counter's widgets, found by name under `counter` (see the head-up display):
    // "Label_Happiness_Gauge" (in its own panel), "Sprite_Happiness" (the plate),
    // "Anchor_Happiness" (where pickups land), "Sprite_CountBG", "Gauge/Sprite_Progress",
    // "Stars/Star_1..3" with their "Eff" children, "LightEff", "FireWorkOrg", "Sprite_TopBG".
    // Null unbinds.
    void Bind(engine::Node* counter);

    // ---- properties ----------------------------------------------------------------------
    int happiness() const { return _happiness; }
    void SetHappiness(int value) { _happiness = value; }
    int GetHappiness() const { return _happiness; }
    int labelHappiness() const { return _labelHappiness; }
    // Stores the value and writes it on the label.
    void SetLabelHappiness(int value);
    int depthHappiness() const { return _depthHappiness; }
    // Stores it and sets the label panel's sorting order.
    void SetDepthHappiness(int value);
    int highlightCount() const { return _highlightCount; }
    // Stores it; a rise above 0 bounces the plate ("get_happniess_barrel") unless it is bouncing.
    void SetHighlightCount(int value);
    int curConLevel() const { return _curConLevel; }
    void SetCurConLevel(int value) {
        _curConLevel = value;
        ChangeLevel();
    }
    // 3 at the third threshold, 2 at the second, 1 at the first, else 0.
    int star() const;
    // Of `happiness`, what the moves left brought (the stage tests read it).
    int bonusHappiness() const { return _bonusHappiness; }
    bool isCleared() const { return _isCleared; }

    // ---- operations ----------------------------------------------------------------------
    // A new stage: count 0, level 1, nothing in flight; `levels` are the board's thresholds,
    // `stageType` the ZELT_StageType (hides or simplifies the counter).
    void Initialize(std::array<int, 3> levels, int stageType = 1);
    // Shows `count` (counted up over 0.3 s with `bCounter`), the plate by count, and the
    // stars it reaches.
    void UpdateHappiness(int count, bool bCounter);
    void UpdateProgress();
    void ChangeLevel();
    // Adds `count` from `pos` (a block's cell or the moves counter): a pickup is queued.
    void AddHappiness(engine::Vec3 pos, bool isBonus, int count);
    // Starts the next queued pickup, or notes that the queue ran dry.
    void CheckSequentialAction();
    // Shifts every sorting order under the counter by `depth` minus the current offset.
    void SetDepth(int depth);
    void ShowLightEffect(int count);
    void PlayStarEff(int index);
    void PlayFirework();
    // One frame: pickup delays, flights, the count-up, the fireworks and the effects' ends.
    void Step(float seconds);

    // The delay before the pickup of this place in its queue starts.
    static float StartDelay(int index);
    // The gauge's fill for a count at a reached level against three thresholds.
    static float Fill(int level, float count, std::array<int, 3> levels);
    // Stars earned by `count` against three rising thresholds.
    static int Stars(int count, std::array<int, 3> levels);

    // What tests and the popups' copy read.
    int litStars() const { return _prevConLevel - 1; }
    float progress() const { return _fill; }
    int effCount() const { return _effCount; }
    std::array<int, 3> levels() const { return _levels; }

private:
    struct Pickup {
        int total;
        bool bonus;
        int index;
        engine::Vec3 from;
        // The snack, taken from the pool and set at its start place as the pickup is queued
        // (none without a counter).
        engine::Ref<engine::Node> snack;
    };
    struct Flight {
        Pickup pickup;
        float left;
    };
    struct Timed {
        float left;
        std::function<void()> run;
    };
    engine::Ref<engine::Node> TakeSnack(engine::Vec3 from);
    static void GiveSnack(Pickup& p);
    void StartPickup(const Pickup& p);
    void Arrive(const Pickup& p);
    void ApplyMode();
    void After(float seconds, std::function<void()> run) { _timers.push_back({seconds, std::move(run)}); }
    void SpawnFirework();

    static inline HappinessControl* _instance = nullptr;

    // The counter's widgets (none without a head-up display).
    engine::Ref<engine::UILabel> _labelHappiness_Gauge;
    engine::Ref<engine::UIPanel> _labelHappinessPanel;
    engine::Ref<engine::UISprite> _spriteHappiness;
    engine::Ref<engine::Node> _root, _transHappniess, _objCountBG;
    std::vector<engine::Ref<engine::Node>> _objStars, _starEff;
    engine::Ref<engine::Node> _goFireWorkOrg, _animBarrel, _animEffect, _animCount;
    engine::Ref<engine::UISprite> _progress;
    engine::Ref<engine::Node> _objGauge, _objStar;
    engine::Ref<engine::UISprite> _spriteTopBG;

    std::deque<Pickup> _effectQueue;
    Pickup _next{};
    bool _hasNext = false;  // a pickup taken from the queue, waiting for its start delay
    float _sinceStart = 0;
    std::deque<Flight> _flights;
    std::vector<Timed> _timers;
    int _queueCount = 0, _effCount = 0;
    int _happiness = 0, _bonusHappiness = 0;
    int _depthHappiness = 0, _highlightCount = 0;
    int _prevConLevel = 1, _curConLevel = 1;
    int _labelHappiness = 0;
    bool _isCleared = false;
    bool _receivedLv1 = false, _receivedLv2 = false, _receivedLv3 = false;
    std::array<int, 3> _levels{3, 30, 60};
    int _stageType = 1;
    float _fill = 0;
    // The label's count-up: from, to and time left.
    int _countFrom = 0, _countTo = 0;
    float _countLeft = 0;
    bool _fireworkRunning = false;
    float _fireworkWait = 0;
    int _lastFirework = 0;
    float _barrelLeft = 0;
};

}  // namespace game::puzzle

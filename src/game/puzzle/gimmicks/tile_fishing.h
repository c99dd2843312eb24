#pragma once
// A fishing hole: a hit throws a bait; a turn later a fish bites and holds the bait for a
// few turns, in which a hit catches it; otherwise it escapes and the hole starts again. The
// hole closes when its last fish is caught. The Fishing goal counts the fish left.
//
// The turn end moves every hole on (GameUIControl::CheckFishingHoleAction) and, before the
// next swap, lets the fish that were not caught escape (RefreshMissedFish).

#include <string>

#include "engine/core/routine.h"
#include "game/puzzle/gimmicks/tile_feature_control.h"

namespace engine {
class SpriteRenderer;
}

namespace game::puzzle {

class GimmickDigits;

// Pictures: "Hole" (the water, `_objHole`, with its ready wave), the float and its wave, the
// splash, the escaping fish, the turn counter and the waiting and warning marks.

class FishingHole : public TileFeature {
public:
    // (The name is spelt as the stage tools spell it.)
    enum class FishigState : int32_t {
        FISHING_READY = 0,
        THROW_BAIT = 1,
        WAITING = 2,
        TAKE_BAIT = 3,
        MISS = 4,
        CATCH = 5,
        WAITING_TAKE_BAIT = 6,
    };
    // Holes whose last fish was caught and whose closing has not finished; the turn waits.
    static inline int fishingHoleAni = 0;

    static void Build(engine::Node& root);
    void Awake() override;
    void OnDisable() override;
    void Initialize() override;
    bool isFrozen() const override { return _isFrozen; }
    // A frozen hole shrinks away and ignores changes of state and turns.
    void SetFrozen(bool v) override;
    void SetBaseTile(BoardTile* tile) { _tile = tile; }

    FishigState state() const { return _state; }
    void SetState(FishigState s);
    int remainTurn() const { return _remainTurn; }
    void SetRemainTurn(int v);
    int biteTurn() const { return _biteTurn; }
    void SetBiteTurn(int v);
    int catchableFishCount() const { return _catchableFishCount; }
    void SetCatchableFishCount(int v) { _catchableFishCount = v; }
    // Copied from the stage's FishSkipWaiting when the hole is equipped: a thrown bait is
    // taken at once.
    bool skipWaiting() const { return _skipWaiting; }
    void SetSkipWaiting(bool v) { _skipWaiting = v; }

    void ResetFishingHole();
    void UpdateFishingState();
    void ShakingFishingFloat();
    void RefreshMissedFish();
    void ShowAlert();
    // Hides the water and plays the closing; `complete` runs when it ends.
    void DisappearFishingHole(std::function<void()> complete);

    // What shows: the float's clip, the turn counter, the alert.
    const std::string& floatClip() const { return _floatClip; }
    bool turnCountShown() const { return _turnCountShown; }
    bool alert() const { return _alert; }

private:
    engine::Routine _showThrowFloat(bool byItem);
    engine::Routine _showShakingFloat();
    engine::Routine _showMissFish();
    engine::Routine _disappear(std::function<void()> complete);
    void ShowTakeBait();
    void Show(engine::Node* part, bool shown);
    engine::Node* _wave = nullptr;
    engine::Node* _floatWave = nullptr;
    engine::Node* _waterDrop = nullptr;
    engine::Node* _missFish = nullptr;
    engine::Node* _fishingFloat = nullptr;
    engine::SpriteRenderer* _fishingHole = nullptr;
    engine::Node* _turnCountBG = nullptr;
    engine::Node* _waitingAni = nullptr;
    engine::Node* _warningAni = nullptr;
    engine::Node* _objHole = nullptr;
    // The clip players: the hole's closing, the last-turn alert and the float's motion.
    engine::Node* _fishingholeAni = nullptr;
    engine::Node* _turnCountAni = nullptr;
    engine::Node* _floatAni = nullptr;
    GimmickDigits* _turnCount = nullptr;
    engine::RoutineHandle _throw, _takeBait, _shaking, _miss;
    BoardTile* _tile = nullptr;
    FishigState _state = FishigState::FISHING_READY;
    int _remainTurn = 0, _biteTurn = 1, _catchableFishCount = 1;
    std::string _floatSprite, _floatClip;
    bool _turnCountShown = false, _alert = false;
    bool _skipWaiting = false;
};

// The fish that jumps out of a ready hole now and then, and in the fishing lessons.
class RandomFish : public engine::Component {
public:
    static void Build(engine::Node& root);
    void Awake() override;
    void ShowRandomFishEff();

private:
    engine::Routine _jump();
    engine::Node* _fish = nullptr;
    engine::Node* _waterDrop = nullptr;
};

// The splash of a caught fish; it gives itself back when its clip ends.
class CatchFishEff : public engine::Component {
public:
    static void Build(engine::Node& root);
    // Plays; `done` runs at the end, before the effect goes back to the pool.
    void Play(std::function<void()> done);

private:
    engine::Routine _play(std::function<void()> done);
};

}  // namespace game::puzzle

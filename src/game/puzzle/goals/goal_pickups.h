#pragma once
// The pickups that carry a collected goal item from its cell to the goal counter: a caught
// fish, a removed dice, a found foot and a made popcorn. Each is a pooled object ("CatchFish",
// "GetDice", "GetFoot", "GetPopcorn"). They do not count: the goal is told when the flight
// starts, and the counter is refreshed when it lands (fish, popcorn) or a second later (dice,
// feet). The turn never waits for them: the fish's wait is the goal's updating flag.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace engine {
class ClipPlayer;
class Node;
class SpriteRenderer;
}  // namespace engine

namespace game::puzzle {

// Sorting order of pickups: over the board and the head-up display's panels.
constexpr int kPickupSortingOrder = 60;

class CatchFish : public engine::Component {
public:
    static constexpr const char* kPool = "CatchFish";
    static constexpr const char* kClip = "FishFlopping";
    static constexpr float kFlight = 0.5f;
    static void Build(engine::Node& root);
    void Awake() override;
    void OnDestroy() override;
    // `startPos` is not used: the fish starts where `parent` is.
    void ShowCatchFish(engine::Node* parent, engine::Vec2 startPos, std::function<void()> moveStart,
                       std::function<void()> moveComplete);
    void ShowCurveAni();
    // The wait before the flop by the fishing-hole animations running.
    static float FlopDelay(int running);

private:
    engine::Routine _flop(std::function<void()> moveStart, std::function<void()> moveComplete);
    engine::Ref<engine::ClipPlayer> _moveFishAni;
    engine::Ref<engine::Node> _goMove, _goFishObj;
    engine::SpriteRenderer* _goFishSprite = nullptr;
};

// The shared shape of the dice, foot and popcorn pickups.
class GoalPickup : public engine::Component {
public:
    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    static void BuildPickup(engine::Node& root, const char* frame);
    void Show(engine::Node* parent, engine::Vec3 startPos, engine::Vec3 local, bool dim);
    void Play(const char* clip, std::function<void()> arrived, std::function<void()> completed);

private:
    engine::Routine _fly(float seconds, std::function<void()> arrived, std::function<void()> completed);
    engine::Ref<engine::Node> _anchor, _goBlock;
    engine::SpriteRenderer* _sprite = nullptr;
    engine::Ref<engine::ClipPlayer> _animBlock;
};

class GetDice : public GoalPickup {
public:
    static constexpr const char* kPool = "GetDice";
    static void Build(engine::Node& root);
    void ShowGetDice(engine::Node* parent, engine::Vec3 startPos) { Show(parent, startPos, {0, 0, -100}, true); }
    void PlayGetDice(std::function<void()> arrived, std::function<void()> completed);
};

class GetFoot : public GoalPickup {
public:
    static constexpr const char* kPool = "GetFoot";
    static void Build(engine::Node& root);
    void ShowGetFoot(engine::Node* parent, engine::Vec3 startPos) { Show(parent, startPos, {0, 0, -100}, true); }
    void PlayGetFoot(std::function<void()> arrived, std::function<void()> completed) {
        Play("GetFootBounce", std::move(arrived), std::move(completed));
    }
};

class GetPopcorn : public GoalPickup {
public:
    static constexpr const char* kPool = "GetPopcorn";
    static void Build(engine::Node& root);
    void ShowGetPopcorn(engine::Node* parent, engine::Vec3 startPos);
    void PlayGetPopcorn(std::function<void()> arrived, std::function<void()> completed) {
        Play("GetPopcornBounce", std::move(arrived), std::move(completed));
    }
};

// A happiness snack flying from a broken block (or the moves counter) to the happiness
// counter; a bonus one spins, sparkles and picks a random snack.
class GetHappiness : public engine::Component {
public:
    static constexpr const char* kPool = "GetHappiness";
    static void Build(engine::Node& root);
    void Awake() override;
    void OnDestroy() override;
    void ShowGetHappiness(engine::Node* parent, engine::Vec3 startPos);
    void PlayGetHappiness(int index, bool isBonus, std::function<void()> arrived, std::function<void()> completed);
    // The delay before a plain pickup flies, by its place in the queue.
    static float StartDelay(int index);

private:
    engine::Routine _fly(float delay, bool isBonus, std::function<void()> arrived, std::function<void()> completed);
    engine::Routine _sparkle(int i, float delay);
    engine::Ref<engine::Node> _anchor, _goBlock;
    engine::SpriteRenderer* _sprite = nullptr;
    // The five sparkles of a bonus flight ("StarA".."StarE"); E lights only half the time.
    engine::Ref<engine::ClipPlayer> _animStarA, _animStarB, _animStarC, _animStarD, _animStarE;
    engine::Ref<engine::ClipPlayer>* Star(int i) {
        engine::Ref<engine::ClipPlayer>* stars[] = {&_animStarA, &_animStarB, &_animStarC, &_animStarD, &_animStarE};
        return i >= 0 && i < kStars ? stars[i] : nullptr;
    }
    static constexpr int kStars = 5;
    engine::Ref<engine::ClipPlayer> _animBlock;
    std::vector<std::string> _spriteName{"img_ingame_snack_01", "img_ingame_snack_02", "img_ingame_snack_03"};
};

}  // namespace game::puzzle

/*
 * Plays the flights of collected fish, dice, feet, popcorn and happiness toward their goal. The
 * static Build functions lay out the nodes and Awake finds them again by name, so the names in
 * both must match. A caller places a pickup first, which also resets what the last flight left,
 * and then plays it; the fish does both in one call. The flight is a routine timed by the clip's
 * length that reports arrival and then completion through callbacks. The fish returns itself to
 * the pool at the end, while the other routines finish without doing so.
 */
#include "game/puzzle/goals/goal_pickups.h"

#include "engine/anim/clip_player.h"
#include "engine/anim/ease.h"
#include "engine/anim/tween.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/random.h"
#include "engine/core/reflect.h"
#include "engine/render/sprite_renderer.h"
#include "game/core/sound.h"
#include "game/puzzle/board/board_draw.h"
#include "game/puzzle/board/board_pool.h"
#include "game/puzzle/board/game_ui_control.h"
#include "game/puzzle/effects/effect_helpers.h"
#include "game/puzzle/gimmicks/tile_fishing.h"
#include "game/puzzle/goals/mission_control.h"
#include "game/puzzle/puzzle_hooks.h"

namespace game::puzzle {

using engine::Vec3;

namespace {

engine::SpriteRenderer* PickupPicture(engine::Node& parent, const char* name, const char* frame) {
    auto* s = AddEffectPicture(parent, name, frame, {0, 0, 0}, 1.0f);
    // Pickups and the happiness stars share one sorting order because they are all made through
    // here.
    s->SetSortingOrder(kPickupSortingOrder);
    return s;
}

const bool kRegistered = [] {
    BoardPool::Register(CatchFish::kPool, &CatchFish::Build);
    BoardPool::Register(GetDice::kPool, &GetDice::Build);
    BoardPool::Register(GetFoot::kPool, &GetFoot::Build);
    BoardPool::Register(GetPopcorn::kPool, &GetPopcorn::Build);
    BoardPool::Register(GetHappiness::kPool, &GetHappiness::Build);
    return true;
}();

// The effect's own position in world units: where the goal counter stands.
Vec3 GoalPosition() {
    // Without a board or a goal item the target falls back to the world origin.
    if (auto* board = GameUIControl::instance)
        if (engine::Node* item = board->missionItem()) return item->Position();
    return Vec3(0, 0, 0);
}

}  // namespace

// ---- fish ------------------------------------------------------------------------------------------

void CatchFish::Build(engine::Node& root) {
    root.AddComponent<engine::ClipPlayer>();
    // Move carries the flight to the goal and Fish the small hop of ShowCurveAni. As separate
    // nodes, the two motions add up instead of overwriting each other.
    engine::Node* move = root.AddChild("Move");
    engine::Node* fish = move->AddChild("Fish");
    PickupPicture(*fish, "Sprite", "fx_pick_fish");
    // Added after the children, because Awake looks them up by path.
    root.AddComponent<CatchFish>();
}

void CatchFish::Awake() {
    _moveFishAni = engine::Ref<engine::ClipPlayer>(EffectPlayer(&node()));
    _goMove = engine::Ref<engine::Node>(node().Find("Move"));
    _goFishObj = engine::Ref<engine::Node>(node().Find("Move/Fish"));
    engine::Node* s = node().Find("Move/Fish/Sprite");
    _goFishSprite = s ? s->GetComponent<engine::SpriteRenderer>() : nullptr;
}

void CatchFish::OnDestroy() {
    _moveFishAni = {};
    _goMove = _goFishObj = {};
    _goFishSprite = nullptr;
}

float CatchFish::FlopDelay(int running) {
    static constexpr float kDelays[] = {0.1f, 0.15f, 0.12f, 0.08f, 0.05f};
    // The number of running fish picks the wait: 0 gives 0.1 s and 4 gives 0.05 s, while 5 or
    // more, or a negative number, gives 0.01 s.
    return running >= 0 && running < 5 ? kDelays[running] : 0.01f;
}

void CatchFish::ShowCatchFish(engine::Node* parent, engine::Vec2 startPos, std::function<void()> moveStart,
                              std::function<void()> moveComplete) {
    (void)startPos;
    if (parent) node().SetParent(parent, false);
    node().SetLocalPosition(Vec3(0, 0, -20));
    node().SetLocalScale(1.0f);
    // Alpha 0 hides the picture's tint at the start; _flop brings it to opaque white on arrival.
    if (_goFishSprite) _goFishSprite->SetTint(engine::Color(0.5f, 0.5f, 0.5f, 0));
    if (_goMove) {
        _goMove->SetActive(true);
        _goMove->SetLocalRotation(0);
        // The last flight left Move at the goal, so a reused fish has to be put back at its root.
        _goMove->SetLocalPosition(Vec3(0, 0, 0));
    }
    if (_goFishObj) _goFishObj->SetLocalPosition(Vec3(0, 0, 0));
    // Where no routine can run, both callbacks fire before this call returns, in their usual
    // order, and the node goes straight back to the pool. The caller must be ready for that.
    if (!CanHostRoutines()) {
        if (moveStart) moveStart();
        if (moveComplete) moveComplete();
        BoardPool::Give(kPool, GetNode());
        return;
    }
    StartRoutine(_flop(std::move(moveStart), std::move(moveComplete)));
}

engine::Routine CatchFish::_flop(std::function<void()> moveStart, std::function<void()> moveComplete) {
    // The shared fishing count is read once, as the routine starts, and spreads out fish that are
    // caught together.
    co_await engine::Seconds(FlopDelay(FishingHole::fishingHoleAni));
    Sound::Play("sfx_mission_15_03");
    float length = 0;
    if (_moveFishAni) {
        _moveFishAni->Play(kClip);
        length = _moveFishAni->Length(kClip);
    }
    co_await engine::Seconds(length);
    if (moveStart) moveStart();
    // The goal is looked up after the flop has played, so the flight aims at where the counter
    // stands by then. Only x and y are taken; the fish keeps its own depth.
    const Vec3 goal = GoalPosition();
    if (_goMove) {
        auto t = engine::Tweens::Move(_goMove.Get(), Vec3(goal.x, goal.y, _goMove->Position().z), kFlight)
                     ->SetEase(engine::Ease::InOutCubic);
        co_await t->Wait();
    }
    // Sets the exact end point after the wait, with a fresh check that the node is still there.
    if (_goMove) _goMove->SetPosition(Vec3(goal.x, goal.y, _goMove->Position().z));
    if (_goFishSprite) {
        engine::Tweens::Color(_goFishSprite, engine::Color(1, 1, 1, 1), 0.2f);
    }
    // The caller hears of the arrival before the fade is over: the fish brightens for 0.2 s and
    // fades for 0.3 s, so the node is given back about 0.5 s after this call.
    if (moveComplete) moveComplete();
    co_await engine::Seconds(0.2f);
    if (_goFishSprite) engine::Tweens::Color(_goFishSprite, engine::Color(0.5f, 0.5f, 0.5f, 0), 0.3f);
    co_await engine::Seconds(0.3f);
    // Has to stay the last step, since the pool may hand the node to another fish from here on.
    BoardPool::Give(kPool, GetNode());
}

void CatchFish::ShowCurveAni() {
    if (!_goFishObj) return;
    engine::Ref<engine::Node> fish = _goFishObj;
    // Up and back down at an even pace, both ways.
    engine::Tweens::LocalMove(fish.Get(), Vec3(0, 30, 0), 0.4f)
        ->SetEase(engine::Ease::Linear)
        ->OnComplete(engine::Callback<>(fish.Get(), [fish] {
            if (fish) engine::Tweens::LocalMove(fish.Get(), Vec3(0, 0, 0), 0.3f)->SetEase(engine::Ease::Linear);
        }));
}

// ---- dice, foot, popcorn ---------------------------------------------------------------------------

void GoalPickup::BuildPickup(engine::Node& root, const char* frame) {
    root.AddComponent<engine::ClipPlayer>();
    // Anchor marks the target and Block is what flies. They are siblings, so moving Block does not
    // shift its own target.
    root.AddChild("Anchor");
    engine::Node* block = root.AddChild("Block");
    PickupPicture(*block, "Sprite", frame);
}

void GetDice::Build(engine::Node& root) {
    BuildPickup(root, "fx_pick_dice");
    root.AddComponent<GetDice>();
}
void GetFoot::Build(engine::Node& root) {
    BuildPickup(root, "fx_pick_foot");
    root.AddComponent<GetFoot>();
}
void GetPopcorn::Build(engine::Node& root) {
    BuildPickup(root, "blk_popcorn");
    root.AddComponent<GetPopcorn>();
}

void GoalPickup::Awake() {
    _anchor = engine::Ref<engine::Node>(node().Find("Anchor"));
    _goBlock = engine::Ref<engine::Node>(node().Find("Block"));
    engine::Node* s = node().Find("Block/Sprite");
    _sprite = s ? s->GetComponent<engine::SpriteRenderer>() : nullptr;
    _animBlock = engine::Ref<engine::ClipPlayer>(EffectPlayer(&node()));
}

void GoalPickup::OnDisable() {
    // Tied to disabling rather than destruction, so a pickup that is merely switched off also
    // leaves the board's effects.
    if (auto* board = GameUIControl::instance) board->RemoveEffect(this);
}

void GoalPickup::OnDestroy() {
    _anchor = _goBlock = {};
    _sprite = nullptr;
    _animBlock = {};
}

void GoalPickup::Show(engine::Node* parent, Vec3 startPos, Vec3 local, bool dim) {
    if (parent) node().SetParent(parent, false);
    // The root is placed before Block gets its world position; in the other order, moving the root
    // would drag Block away from the start point.
    node().SetLocalPosition(local);
    node().SetLocalScale(1.0f);
    if (_goBlock) {
        _goBlock->SetActive(true);
        // A start of (100, 50) puts Block at (100, 58), at the depth it already has under the
        // newly placed root.
        _goBlock->SetPosition(Vec3(startPos.x, startPos.y + 8, _goBlock->Position().z));
        _goBlock->SetLocalScale(1.0f);
    }
    if (_sprite) {
        _sprite->GetNode()->SetLocalRotation(0);
        // An alpha of 0.01 leaves the picture all but invisible. Without dim the tint is not
        // touched.
        if (dim) _sprite->SetTint(engine::Color(1, 1, 1, 0.01f));
    }
    // Stops a clip left from an earlier flight, so the pickup rests until Play is called.
    if (_animBlock) _animBlock->Stop();
}

void GoalPickup::Play(const char* clip, std::function<void()> arrived, std::function<void()> completed) {
    if (!_goBlock) return;
    float seconds = 0;
    if (_animBlock) {
        _animBlock->Play(clip);
        // The clip's length is also the flight time, so Block lands as the clip ends. Without a
        // player it is 0.
        seconds = _animBlock->Length(clip);
    }
    if (_anchor) {
        // The target is read once at the start; an anchor that moves later is not followed.
        const Vec3 to = _anchor->Position();
        engine::Tweens::Move(_goBlock.Get(), Vec3(to.x, to.y, _goBlock->Position().z), seconds)
            ->SetEase(engine::Ease::OutSine);
    }
    if (!CanHostRoutines()) {
        if (arrived) arrived();
        if (completed) completed();
        return;
    }
    StartRoutine(_fly(seconds, std::move(arrived), std::move(completed)));
}

engine::Routine GoalPickup::_fly(float seconds, std::function<void()> arrived, std::function<void()> completed) {
    co_await engine::Seconds(seconds);
    if (_goBlock) {
        // The tween is ended before the reset, as one still running would pull Block away from the
        // origin again. Block stays hidden until the next Show.
        engine::Tweens::Kill(_goBlock.Get());
        _goBlock->SetLocalPosition(Vec3(0, 0, 0));
        _goBlock->SetActive(false);
    }
    if (arrived) arrived();
    if (completed) completed();
}

void GetDice::PlayGetDice(std::function<void()> arrived, std::function<void()> completed) {
    Sound::Play("sfx_mission_23_2", true);
    Play("GetDiceBounce", std::move(arrived), std::move(completed));
}

void GetPopcorn::ShowGetPopcorn(engine::Node* parent, Vec3 startPos) {
    // Only places the popcorn, without dimming it; the flight needs a separate call to Play.
    Show(parent, startPos, {-16, -44, -200}, false);
    if (engine::Node* b = GetNode()->Find("Block")) {
        // This is the position relative to the root, so it differs from startPos, which is in
        // world units.
        const Vec3 p = b->LocalPosition();
        engine::Log::Info("ShowGetPopcorn localposition = ({}, {}, {})", p.x, p.y, p.z);
    }
}

// ---- happiness -------------------------------------------------------------------------------------

void GetHappiness::Build(engine::Node& root) {
    root.AddComponent<engine::ClipPlayer>();
    root.AddChild("Anchor");
    engine::Node* block = root.AddChild("Block");
    PickupPicture(*block, "Sprite", "img_ingame_snack_03");
    // Makes StarA to StarE. Awake builds the same names from the index, 0 for A and 4 for E, so
    // both loops must cover the same letters.
    for (char c = 'A'; c <= 'E'; ++c) {
        engine::Node* star = root.AddChild(std::string("Star") + c);
        star->AddComponent<engine::ClipPlayer>();
        PickupPicture(*star, "Sprite", "fx_sparkle")->GetNode()->SetLocalScale(0.4f);
        star->SetActive(false);
    }
    root.AddComponent<GetHappiness>();
}

void GetHappiness::Awake() {
    _anchor = engine::Ref<engine::Node>(node().Find("Anchor"));
    _goBlock = engine::Ref<engine::Node>(node().Find("Block"));
    engine::Node* s = node().Find("Block/Sprite");
    _sprite = s ? s->GetComponent<engine::SpriteRenderer>() : nullptr;
    _animBlock = engine::Ref<engine::ClipPlayer>(EffectPlayer(&node()));
    // Star(i) points at the slot for that star, hence the assignment through the pointer.
    for (int i = 0; i < kStars; ++i)
        *Star(i) = engine::Ref<engine::ClipPlayer>(EffectPlayer(node().Find(std::string("Star") + char('A' + i))));
}

void GetHappiness::OnDestroy() {
    _anchor = _goBlock = {};
    _sprite = nullptr;
    for (int i = 0; i < kStars; ++i) *Star(i) = {};
    _animBlock = {};
}

float GetHappiness::StartDelay(int index) {
    static constexpr float kDelays[] = {0.1f, 0.15f, 0.12f, 0.08f, 0.05f};
    // Index 2 waits 0.12 s; an index outside 0 to 4 waits 0.01 s.
    return index >= 0 && index < 5 ? kDelays[index] : 0.01f;
}

void GetHappiness::ShowGetHappiness(engine::Node* parent, Vec3 startPos) {
    if (parent) node().SetParent(parent, false);
    node().SetLocalPosition(Vec3(0, 0, -100));
    node().SetLocalScale(1.0f);
    if (_goBlock) {
        _goBlock->SetActive(true);
        // Set after the root's position for the same reason as in GoalPickup::Show: Block's place
        // is given in world units and must not be moved by its parent afterwards.
        _goBlock->SetPosition(Vec3(startPos.x, startPos.y + 8, _goBlock->Position().z));
        _goBlock->SetLocalScale(1.0f);
    }
    if (_sprite) {
        _sprite->GetNode()->SetLocalRotation(0);
        _sprite->SetTint(engine::Color(0.5f, 0.5f, 0.5f, 0.01f));
    }
    // A reused pickup may still have stars switched on from a flight that was cut short.
    for (int i = 0; i < kStars; ++i)
        if (*Star(i)) (*Star(i))->GetNode()->SetActive(false);
    if (_animBlock) _animBlock->Stop();
}

void GetHappiness::PlayGetHappiness(int index, bool isBonus, std::function<void()> arrived,
                                    std::function<void()> completed) {
    // Without routines there is no flight, and both callbacks fire before the call returns.
    if (!CanHostRoutines()) {
        if (arrived) arrived();
        if (completed) completed();
        return;
    }
    // The control's queue has served the wait between starts already: the flight goes now.
    (void)index;
    StartRoutine(_fly(0, isBonus, std::move(arrived), std::move(completed)));
}

engine::Routine GetHappiness::_fly(float delay, bool isBonus, std::function<void()> arrived,
                                   std::function<void()> completed) {
    if (delay > 0) co_await engine::Seconds(delay);
    float seconds = 0;
    if (!isBonus) {
        // Needs at least three sprite names; with fewer the picture stays as it was.
        if (_sprite && _spriteName.size() > 2) ShowBoardFrame(*_sprite, _spriteName[2]);
        if (_animBlock) {
            _animBlock->Play("GetHappinessBounce");
            seconds = _animBlock->Length("GetHappinessBounce");
        }
        if (_goBlock && _anchor) {
            const Vec3 to = _anchor->Position();
            engine::Tweens::Move(_goBlock.Get(), Vec3(to.x, to.y, _goBlock->Position().z), seconds)
                ->SetEase(engine::Ease::OutSine);
        }
    } else {
        const char* clip = engine::Random::Range(0, 2) == 0 ? "GetHappinessBonus1" : "GetHappinessBonus2";
        seconds = _animBlock ? _animBlock->Length("GetHappinessBonus1") : 0.0f;
        // Any of the names may come up, so bonus pieces vary in look. The range's upper end is
        // exclusive, which keeps the index inside the list.
        if (_sprite && !_spriteName.empty())
            ShowBoardFrame(*_sprite, _spriteName[engine::Random::Range(0, static_cast<int>(_spriteName.size()))]);
        // The first four stars always sparkle, the fifth on a roll of 0 to 49 out of 0 to 99, so
        // half the time. The delays fit inside the flight: 1.2 s gives 0.1 to 1.1 s. The inner max
        // keeps the upper bound from dropping below 0.1 for a very short clip.
        for (int i = 0; i < kStars; ++i)
            if (i < 4 || engine::Random::Range(0, 100) <= 49)
                StartRoutine(_sparkle(i, engine::Random::Range(0.1f, std::max(seconds - 0.1f, 0.1f))));
        if (_animBlock) _animBlock->Play(clip);
        // Turns the picture by a random whole number of degrees, up to two full turns either way.
        // It acts on the sprite's node while the flight moves Block, and ShowGetHappiness sets the
        // rotation back to 0.
        if (_sprite)
            engine::Tweens::Rotate(_sprite->GetNode(), static_cast<float>(engine::Random::Range(-720, 720)), seconds);
        if (_goBlock && _anchor) {
            const Vec3 to = _anchor->Position();
            engine::Tweens::Move(_goBlock.Get(), Vec3(to.x, to.y, _goBlock->Position().z), seconds);
        }
    }
    co_await engine::Seconds(seconds);
    if (_goBlock) {
        // Ends the flight tween first, so it cannot move Block again after the reset. Unlike
        // GoalPickup::_fly, this leaves Block active.
        engine::Tweens::Kill(_goBlock.Get());
        _goBlock->SetLocalPosition(Vec3(0, 0, 0));
    }
    if (arrived) arrived();
    if (completed) completed();
    Sound::Play("sfx_play_02", true);
}

engine::Routine GetHappiness::_sparkle(int i, float delay) {
    co_await engine::Seconds(delay);
    // Takes its own reference to the star, because OnDestroy empties the slots while a sparkle may
    // be waiting.
    engine::Ref<engine::ClipPlayer> star = *Star(i);
    if (!star || !_sprite) co_return;
    // Read after the delay, so the star appears where the picture has got to in its flight, up to
    // 35 units off on each axis. It hangs under the root, not under Block, and so stays in place
    // while the picture flies on.
    const Vec3 at = _sprite->GetNode()->Position();
    star->GetNode()->SetActive(true);
    star->GetNode()->SetPosition(
        Vec3(at.x + engine::Random::Range(-35.0f, 35.0f), at.y + engine::Random::Range(-35.0f, 35.0f), at.z - 1));
    star->Play("GetHappinessStar");
    co_await engine::Seconds(star->Length("GetHappinessStar"));
    if (star) star->GetNode()->SetActive(false);
}

MABREL_COMPONENT(CatchFish)
MABREL_COMPONENT(GetDice)
MABREL_COMPONENT(GetFoot)
MABREL_COMPONENT(GetHappiness)
MABREL_COMPONENT(GetPopcorn)

}  // namespace game::puzzle

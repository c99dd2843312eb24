/*
 * Handles hits on four pooled block parts and redraws them. The pool makes each part through its
 * registered Build function, and the parts with pictures find them again by name in Awake. A die's
 * hit either breaks the block or starts a roll, which stays listed as a board effect until the
 * block has its new colour; a foot or pot changes state within the hit itself. Die and bubble
 * share the tint tweens at the top, which take colours in the block's scale and double them for
 * the sprite.
 */
#include "game/puzzle/blocks/block_dice.h"

#include <fmt/format.h>

#include "engine/core/node.h"
#include "engine/core/random.h"
#include "engine/core/reflect.h"
#include "engine/core/time.h"
#include "engine/render/sprite_renderer.h"
#include "engine/values/format.h"
#include "game/core/sound.h"
#include "game/puzzle/blocks/block.h"
#include "game/puzzle/board/board_pool.h"
#include "game/puzzle/board/game_ui_control.h"
#include "game/puzzle/effects/gimmick_effect.h"
#include "game/puzzle/gimmicks/gimmick_art.h"
#include "game/puzzle/k_random.h"
#include "game/puzzle/puzzle_hooks.h"

namespace game::puzzle {

namespace {
// The lambda runs while globals are initialised, so registering the builders and burst effects is
// a side effect of this constant. The names are lookup keys and must match what callers ask for.
const bool kRegistered = [] {
    BoardPool::Register("DiceBlock", &DiceBlock::Build);
    BoardPool::Register("Bubble", &Bubble::Build);
    BoardPool::Register("Foot", &Foot::Build);
    BoardPool::Register("PopcornPot", &PopcornPot::Build);
    GimmickEffect::Register("Bubble_Burst", "block_bubble", 0.3f);
    GimmickEffect::Register("Popcorn_Burst", "blk_popcorn", 0.4f);
    return true;
}();

constexpr engine::Color kDefaultTint{0.5f, 0.5f, 0.5f, 1};

// The die's picture by colour, {0} its pips.
const char* DiceFormat(Category c) {
    // Category::Brown draws the green die, while the brown pictures serve every value not listed,
    // including the None that category() gives for a die without a block.
    switch (c) {
        case Category::Pink: return "block_dice_pink_{0}";
        case Category::Blue: return "block_dice_blue_{0}";
        case Category::Brown: return "block_dice_green_{0}";
        case Category::Yellow: return "block_dice_yellow_{0}";
        case Category::White: return "block_dice_white_{0}";
        case Category::Red: return "block_dice_red_{0}";
        default: return "block_dice_brown_{0}";
    }
}

// The part's sprites use the plain multiply shader, where the block's doubled-tint grey
// (0.5) is white.
engine::Color Doubled(engine::Color c) { return engine::Color(c.r * 2, c.g * 2, c.b * 2, c.a); }
}  // namespace

// ---- colour tweens -----------------------------------------------------------------------------------

void TintedPart::SetDefaultColor(bool bForced) {
    // An unforced call during a tween changes its target and returns, so the tween still runs its
    // full time and calls its next. A forced call stops the tween and sets the tint at once; the
    // stopped tween's next is not called.
    if (_tweenWhite && !bForced) {
        _tweenTarget = kDefaultTint;
        return;
    }
    if (_tweenWhite) StopRoutine(_tweenWhite);
    _tweenWhite = {};
    if (_tinted) _tinted->SetTint(Doubled(kDefaultTint));
}

void TintedPart::SetWhiteColor(float delay, float duration, std::function<void()> next) {
    SetColor(engine::colors::kWhite, delay, duration, std::move(next));
}

void TintedPart::SetDefaultColor(float delay, float duration, std::function<void()> next) {
    SetColor(kDefaultTint, delay, duration, std::move(next));
}

void TintedPart::SetColor(engine::Color color, float delay, float duration, std::function<void()> next) {
    if (_tweenWhite) StopRoutine(_tweenWhite);
    _tweenWhite = {};
    _tweenTarget = color;
    // Without routines the delay and duration are skipped, but next still runs, so a caller that
    // waits for it goes on.
    if (!CanHostRoutines()) {
        if (_tinted) _tinted->SetTint(Doubled(color));
        if (next) next();
        return;
    }
    _tweenWhite = StartRoutine(_tween(color, delay, duration, std::move(next)));
}

engine::Routine TintedPart::_tween(engine::Color to, float delay, float duration, std::function<void()> next) {
    if (delay > 0) co_await engine::Seconds(delay);
    // The start colour is read after the delay and is already in the sprite's doubled scale. From
    // the default (1 on the sprite) to white (2), a quarter of the way gives 1 + (2 - 1) * 0.25 =
    // 1.25. A duration of 0 skips the loop and sets the target directly.
    const engine::Color from = _tinted ? _tinted->Tint() : Doubled(to);
    for (float t = 0; t < duration; t += engine::Time::Delta()) {
        // A forced default while running retargets the tween.
        const engine::Color target = Doubled(_tweenTarget);
        if (_tinted) _tinted->SetTint(from + (target - from) * (t / duration));
        co_await engine::NextFrame();
    }
    if (_tinted) _tinted->SetTint(Doubled(_tweenTarget));
    // Cleared before next runs, so that a tween started by next keeps its own handle.
    _tweenWhite = {};
    if (next) next();
}

// ---- dice ------------------------------------------------------------------------------------------------

void DiceBlock::Build(engine::Node& root) {
    AddGimmickPicture(root, "Dice", engine::Vec3(0, 0, 0));
    AddGimmickPicture(root, "Effect", engine::Vec3(0, 0, -0.1f));
    root.AddComponent<DiceBlock>();
}

void DiceBlock::Awake() {
    _dice = FindGimmickPicture(node(), "Dice");
    _diceEff = FindGimmickPicture(node(), "Effect");
    SetTinted(_dice);
}

void DiceBlock::OnDisable() {
    // Takes back the effect that Burst added when the die is disabled before its roll has reported
    // the end.
    if (_isBursting)
        if (auto* board = GameUIControl::instance) board->RemoveEffect(this);
    _isBursting = false;
}

void DiceBlock::SetDurability(int pips) {
    _durability = std::clamp(pips, 0, kMaxPips);
    UpdateSprite();
}

Category DiceBlock::category() const { return _block ? _block->category() : Category::None; }

void DiceBlock::UpdateSprite() {
    ShowGimmickFrame(_dice, engine::Format(DiceFormat(category()), std::max(_durability, 1)));
}

// Init drops the block, so SetInfo has to come after it; until then the die draws in the fallback
// colour.
void DiceBlock::Init() {
    node().SetLocalScale(1.0f);
    if (_diceEff) _diceEff->SetEnabled(false);
    _block = nullptr;
    _durability = kMaxPips;
    _isBursting = false;
    UpdateSprite();
    SetDefaultColor(true);
}

bool DiceBlock::Burst() {
    // A hit during a roll takes no pip. On a full die, five hits take the pips from 6 to 1 with a
    // roll each, and the sixth reaches 0 and returns true without a roll.
    if (_isBursting) return false;
    --_durability;
    // The last pip: the block breaks, and the board's pick-up (GetDiceEff) sounds and counts it.
    if (_durability < 1) return true;
    // Flag and effect are set before ChangeCategory, which calls back at once when the part cannot
    // host routines; set afterwards, they would stay on with nothing left to clear them.
    _isBursting = true;
    if (auto* board = GameUIControl::instance) board->AddEffect(this);
    ChangeCategory([this] {
        if (auto* board = GameUIControl::instance) board->RemoveEffect(this);
        _isBursting = false;
    });
    return false;
}

void DiceBlock::ChangeCategory(std::function<void()> next) {
    Sound::Play("sfx_mission_23_1", true);
    if (_dice) _dice->SetEnabled(false);
    ShowGimmickFrame(_diceEff, "fx_glow");
    auto roll = [this, next = std::move(next)] {
        if (_diceEff) _diceEff->SetEnabled(false);
        // The category changes before UpdateSprite, which reads the colour back through the block.
        // The current colour is not excluded from the draw, so a roll can leave it unchanged.
        if (_block) {
            auto* board = GameUIControl::instance;
            // The board's generator: a roll shapes the board like any new block's colour.
            _block->SetCategory(static_cast<Category>(KRandom::Range(0, board ? board->maxCategory() : 7)));
        }
        UpdateSprite();
        if (next) next();
    };
    if (!CanHostRoutines()) {
        roll();
        return;
    }
    StartRoutine(_roll(std::move(roll)));
}

engine::Routine DiceBlock::_roll(std::function<void()> next) {
    // "BurstDice": the die spins in a flash of light.
    engine::Ref<engine::Node> eff(_diceEff ? _diceEff->GetNode() : nullptr);
    const float length = eff ? PlayGimmickClip(eff.Get(), "BurstDice") : 0.0f;
    co_await engine::Seconds(length > 0 ? length : kRollSeconds);
    // The node is tested again because it may have gone during the wait. Resetting the pose keeps
    // the clip's last rotation and scale out of the next roll.
    if (eff) {
        eff->SetLocalRotation(0);
        eff->SetLocalScale(1.0f);
    }
    next();
}

void DiceBlock::Clip(bool isShowing, float ypos, float) {
    if (!_dice) return;
    // With a = 0.25, a showing die keeps 0 to 0.25 of the picture's height, and a hiding one keeps
    // 0.75 to 1.
    const float a = ClipAlpha(isShowing, ypos - 2);
    _dice->SetClipRect(isShowing ? engine::Rect{0, 0, 1, a} : engine::Rect{0, 1 - a, 1, a});
}

void DiceBlock::UnClip() {
    if (_dice) _dice->SetClipRect(engine::Rect{0, 0, 1, 1});
}

void DiceBlock::Remove() {
    if (auto* board = GameUIControl::instance) board->RemoveEffect(this);
    UnClip();
}

// ---- bubble ----------------------------------------------------------------------------------------------

void Bubble::Build(engine::Node& root) {
    AddGimmickPicture(root, "Bubble", engine::Vec3(0, 0, 0));
    root.AddComponent<Bubble>();
}

void Bubble::Awake() {
    _bubble = FindGimmickPicture(node(), "Bubble");
    SetTinted(_bubble);
}

void Bubble::Init() {
    node().SetLocalScale(1.0f);
    ShowGimmickFrame(_bubble, "block_bubble");
    UnClip();
    SetDefaultColor(true);
}

void Bubble::Clip(bool isShowing, float ypos, float) {
    if (!_bubble) return;
    const float a = ClipAlpha(isShowing, ypos - 2);
    _bubble->SetClipRect(isShowing ? engine::Rect{0, 0, 1, a} : engine::Rect{0, 1 - a, 1, a});
}

void Bubble::UnClip() {
    if (_bubble) _bubble->SetClipRect(engine::Rect{0, 0, 1, 1});
}

void Bubble::Remove() {
    if (auto* board = GameUIControl::instance) board->RemoveEffect(this);
    UnClip();
}

// ---- foot ------------------------------------------------------------------------------------------------

void Foot::Build(engine::Node& root) { root.AddComponent<Foot>(); }

// COVERED and RIBBON leave _hasFoot alone, so what was decided for the block survives until Burst
// opens the cover.
void Foot::SetState(E_FOOT_STATE s) {
    _state = s;
    if (s == E_FOOT_STATE::FOOT) _hasFoot = true;
    if (s == E_FOOT_STATE::EMPTY) _hasFoot = false;
    if (_block) _block->UpdateBlockSprite();
}

// Only an open block changes state along with the flag; under ribbon or cover the flag waits for
// Burst. Unlike SetState, this does not redraw the block.
void Foot::SetHasFoot(bool has) {
    _hasFoot = has;
    if (_state == E_FOOT_STATE::EMPTY && has) _state = E_FOOT_STATE::FOOT;
    if (_state == E_FOOT_STATE::FOOT && !has) _state = E_FOOT_STATE::EMPTY;
}

void Foot::Init(Block* block) {
    _block = block;
    _setState = E_FOOT_SET::NONE;
}

void Foot::UpdateHasFoot() {
    switch (_setState) {
        case E_FOOT_SET::FOOT: SetHasFoot(true); break;
        case E_FOOT_SET::EMPTY: SetHasFoot(false); break;
        default: {
            auto* board = GameUIControl::instance;
            const int r = engine::Random::Range(0, 10001);
            // A draw equal to the ratio still counts, and a larger ratio gives more footprints.
            // This uses engine::Random, not the KRandom of the dice.
            SetHasFoot(r <= (board ? board->hasFootRatio : 0));
        }
    }
}

// From RIBBON, the first hit leads to COVERED, the second to FOOT or EMPTY by _hasFoot, and the
// third returns true.
bool Foot::Burst() {
    switch (_state) {
        case E_FOOT_STATE::EMPTY:
        case E_FOOT_STATE::FOOT: return true;
        case E_FOOT_STATE::COVERED: SetState(_hasFoot ? E_FOOT_STATE::FOOT : E_FOOT_STATE::EMPTY); return false;
        case E_FOOT_STATE::RIBBON: SetState(E_FOOT_STATE::COVERED); return false;
        default: return false;
    }
}

// ---- popcorn pot ---------------------------------------------------------------------------------------

void PopcornPot::Build(engine::Node& root) {
    AddGimmickPicture(root, "Pot", engine::Vec3(0, 4, -0.05f));
    root.AddComponent<PopcornPot>();
}

void PopcornPot::Awake() { _spritePot = FindGimmickPicture(node(), "Pot"); }

const char* PopcornPot::ClipName(E_POPCORNPOT_STAT s) {
    switch (s) {
        case E_POPCORNPOT_STAT::EMPTY: return "Popcorn_Burst_0";
        case E_POPCORNPOT_STAT::FILLED: return "Popcorn_Burst_1";
        case E_POPCORNPOT_STAT::COVERED: return "Popcorn_Burst_2";
        default: return "Popcorn_Burst_3";
    }
}

// The state's number indexes kFrames, so the enum must keep the order EMPTY, FILLED, COVERED, POP.
// The clamp limits the lookup, not the stored _stat.
void PopcornPot::SetStat(E_POPCORNPOT_STAT s) {
    _stat = s;
    static const char* const kFrames[] = {"block_popcornpot_empty", "block_popcornpot_filled",
                                          "block_popcornpot_covered", "block_popcornpot_pop"};
    ShowGimmickFrame(_spritePot, kFrames[std::clamp(static_cast<int>(s), 0, 3)]);
    // Each state plays its own bounce; a full pot hit again replays its own.
    if (_spritePot) PlayGimmickClip(_spritePot->GetNode(), ClipName(s));
}

// Three hits take EMPTY to POP, and the third still returns true. A further hit returns false
// without the sound and leaves the pot at POP until SetStat or ResetPopcornPot changes it.
bool PopcornPot::BurstPopcornPot() {
    switch (_stat) {
        case E_POPCORNPOT_STAT::EMPTY:
        case E_POPCORNPOT_STAT::FILLED:
        case E_POPCORNPOT_STAT::COVERED:
            Sound::Play("sfx_mission_20_1", true);
            SetStat(static_cast<E_POPCORNPOT_STAT>(static_cast<int>(_stat) + 1));
            return true;
        case E_POPCORNPOT_STAT::POP: SetStat(E_POPCORNPOT_STAT::POP); return false;
        default: return true;
    }
}

MABREL_COMPONENT(Bubble)
MABREL_COMPONENT(DiceBlock)
MABREL_COMPONENT(Foot)
MABREL_COMPONENT(PopcornPot)
MABREL_COMPONENT(TintedPart)

}  // namespace game::puzzle

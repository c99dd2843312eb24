#pragma once
// Four small block gimmicks, each a pooled part of its block:
// - DiceBlock ("DiceBlock"): a coloured die; each hit takes a pip and rolls the block to a
//   new colour, and the hit that takes the last pip breaks it (the RemoveDice goal).
// - Bubble ("Bubble"): a bubble round any block; the first hit only pops it.
// - Foot ("Foot"): a colourless block under a ribbon and a cover; hits take them off and
//   show whether a footprint is under it, the next hit breaks it (the FindFoot goal).
// - PopcornPot ("PopcornPot"): a colourless block that fills over three hits and, at the
//   next turn's end, pops popcorn onto other blocks (the MakePopcorn goal). It never breaks.

#include <functional>

#include "engine/core/math.h"
#include "engine/core/routine.h"
#include "game/puzzle/blocks/block_part.h"

namespace engine {
class SpriteRenderer;
}

namespace game::puzzle {

// The colour tweens that the block's white flash hands to a part that draws over it.
class TintedPart : public BlockPart {
public:
    void SetDefaultColor(bool bForced);
    void SetWhiteColor(float delay, float duration, std::function<void()> next);
    void SetDefaultColor(float delay, float duration, std::function<void()> next);
    void SetColor(engine::Color color, float delay, float duration, std::function<void()> next);

protected:
    engine::SpriteRenderer* tinted() const { return _tinted; }
    void SetTinted(engine::SpriteRenderer* s) { _tinted = s; }

private:
    engine::Routine _tween(engine::Color to, float delay, float duration, std::function<void()> next);
    engine::SpriteRenderer* _tinted = nullptr;
    engine::RoutineHandle _tweenWhite;
    engine::Color _tweenTarget{0.5f, 0.5f, 0.5f, 1};
};

class DiceBlock : public TintedPart {
public:
    static constexpr int kMaxPips = 6;
    static constexpr float kRollSeconds = 0.5f;
    static void Build(engine::Node& root);

    void Awake() override;
    void OnDisable() override;

    int durability() const { return _durability; }
    void SetDurability(int pips);
    Category category() const;
    bool isBursting() const { return _isBursting; }

    void Init();
    void SetInfo(Block* block) { _block = block; }
    void UpdateSprite();
    // One hit: true when it took the last pip and the block breaks.
    bool Burst();
    void ChangeCategory(std::function<void()> next);

    void Clip(bool isShowing, float ypos, float scale);
    void UnClip();
    void Remove();
    void ShowFeature(bool) {}
    void HideHint() {}

private:
    engine::Routine _roll(std::function<void()> next);

    engine::SpriteRenderer* _dice = nullptr;
    engine::SpriteRenderer* _diceEff = nullptr;
    Block* _block = nullptr;
    int _durability = kMaxPips;
    bool _isBursting = false;
};

class Bubble : public TintedPart {
public:
    static void Build(engine::Node& root);
    void Awake() override;
    void Init();
    void Clip(bool isShowing, float ypos, float scale);
    void UnClip();
    void Remove();
    void ShowFeature(bool) {}
    void HideHint() {}

private:
    engine::SpriteRenderer* _bubble = nullptr;
};

class Foot : public BlockPart {
public:
    static void Build(engine::Node& root);

    E_FOOT_STATE state() const { return _state; }
    // FOOT sets the footprint, EMPTY clears it; the block redraws.
    void SetState(E_FOOT_STATE s);
    bool hasFoot() const { return _hasFoot; }
    void SetHasFoot(bool has);
    E_FOOT_SET setState() const { return _setState; }
    void SetSetState(E_FOOT_SET s) { _setState = s; }

    void Init(Block* block);
    // The fixed set state decides, otherwise a draw against the stage's footprint ratio.
    void UpdateHasFoot();
    // One hit: true when the block breaks now.
    bool Burst();
    void Remove() { _block = nullptr; }

private:
    Block* _block = nullptr;
    E_FOOT_STATE _state = E_FOOT_STATE::RIBBON;
    E_FOOT_SET _setState = E_FOOT_SET::NONE;
    bool _hasFoot = false;
};

class PopcornPot : public BlockPart {
public:
    static void Build(engine::Node& root);
    void Awake() override;

    E_POPCORNPOT_STAT stat() const { return _stat; }
    void SetStat(E_POPCORNPOT_STAT s);

    void Init(E_POPCORNPOT_STAT s) { SetStat(s); }
    // One hit: the pot fills a step; false once it is full (POP).
    bool BurstPopcornPot();
    void ResetPopcornPot() { SetStat(E_POPCORNPOT_STAT::EMPTY); }
    // The clip of each state ("Popcorn_Burst_0".."3").
    static const char* ClipName(E_POPCORNPOT_STAT s);
    // Stage-placed and never made at an entrance: the pot draws whole at the board's edge.
    void Clip(bool, float, float) {}
    void UnClip() {}

private:
    engine::SpriteRenderer* _spritePot = nullptr;
    E_POPCORNPOT_STAT _stat = E_POPCORNPOT_STAT::EMPTY;
};

}  // namespace game::puzzle

#pragma once
// The three block gimmicks that act at every turn's end: bomb timers, star blocks and
// coolers. Each is a pooled part hung under its block's sprite anchor ("BombBlock",
// "StarBlock", "Cooler"); the block makes it, hands colour changes to it and clips it at
// the board's top edge. The turn-end steps that drive them are the board's
// (board_block_gimmicks.cpp).
//
// A bomb counts turns down and warns from 3; at 0 it explodes and the stage is lost unless
// the player continues. A star changes colour every turn's end by the stage's StarType, a
// bomb by its BombType. A cooler counts its own turns and, at 0, blows cold air along its
// direction: every cell on the way gets or thickens jelly until a wall or a cell that takes
// no jelly stops it.

#include <functional>

#include "engine/core/math.h"
#include "engine/core/routine.h"
#include "game/puzzle/blocks/block_part.h"
#include "game/puzzle/puzzle_hooks.h"

namespace engine {
class SpriteRenderer;
}

namespace game::puzzle {

class GimmickDigits;

class BombTimer : public BlockPart {
public:
    static constexpr int kWarnAt = 3;
    // Turns added: the number glows for kPlusTimeGlow and swells for kPlusTimeSeconds.
    static constexpr float kPlusTimeGlow = 0.2f, kPlusTimeSeconds = 0.4f;
    static void Build(engine::Node& root);

    void Awake() override;
    void OnDisable() override;

    int timer() const { return _timer; }
    // Clamps at 0, shows the number and the warning from 3, explodes at 0.
    void SetTimer(int value);
    Category category() const { return _category; }
    void SetCategory(Category c) { _category = c; }
    Category prevCategory() const { return _prevCategory; }
    void SetPrevCategory(Category c) { _prevCategory = c; }
    bool isWarnning() const { return _isWarnning; }

    void Init();
    void ShowFeature(bool show);
    void ShowWarning();
    void HideWarning();
    void ExplodeBomb();
    void ShowPlusTime(int plusTime);
    void HideHint();
    // The next colour by the stage's BombType.
    Category ToogleCategory(BoardTile* tile);
    // A colour-change show (no turn-end step uses it); `next` runs at its end.
    void Play(std::function<void()> next);

    void Clip(bool isShowing, float ypos, float scale);
    void UnClip();
    void Remove();

private:
    engine::Routine _pulseWarning();
    void Pulse(PuzzleHooks::WarningPulse step);
    engine::Routine _plusTime();
    engine::Routine _play(std::function<void()> next);
    void SetFrontAlpha(float alpha);

    GimmickDigits* _timerLabel = nullptr;
    engine::SpriteRenderer* _firework = nullptr;
    engine::SpriteRenderer* _warngingSpr = nullptr;
    engine::RoutineHandle _warningA, _addCountEff;
    bool _isWarnning = false;
    bool _pulsing = false;  // the warning pulses on the scene's clock
    Category _category = Category::None, _prevCategory = Category::None;
    int _timer = 10;
};

class StarBlock : public BlockPart {
public:
    static constexpr float kWipeSeconds = 0.4f, kTwinkleSeconds = 0.5f;
    static void Build(engine::Node& root);

    void Awake() override;

    Category category() const { return _category; }
    void SetCategory(Category c);
    Category prevCategory() const { return _prevCategory; }
    void SetPrevCategory(Category c) { _prevCategory = c; }

    void Init();
    void ShowBlink();
    // The wipe from bottom to top; `next` runs when it is done.
    void Play(std::function<void()> next);
    Category ToogleCategory(BoardTile* tile);

    void Clip(bool isShowing, float ypos, float scale);
    void UnClip();
    void Remove() { UnClip(); }

private:
    engine::Routine _play(std::function<void()> next);
    engine::Routine _idle();
    void HideOverlay();

    engine::SpriteRenderer* _effect = nullptr;
    engine::SpriteRenderer* _sprite = nullptr;
    engine::RoutineHandle _idleAni;
    Category _category = Category::None, _prevCategory = Category::None;
};

class Cooler : public BlockPart {
public:
    static constexpr float kShotWait = 0.3f, kCellWait = 0.1f, kWarnSeconds = 0.6f;
    static constexpr const char* kLabelColour = "052D4D";
    // Not used by the gimmick; kept for the board's counters.
    static inline int effCount = 0;
    static void Build(engine::Node& root);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    VXDirection direction() const { return _direction; }
    void SetDirection(VXDirection d);
    int initRemainTurn() const { return _intRemainTurn; }
    void SetInitRemainTurn(int turns);
    int remainTurn() const { return _remainTurn; }
    void SetRemainTurn(int turns);
    float alphaCooler() const { return _alphaCooler; }
    void SetAlphaCooler(float alpha);

    void Init(Block* block);
    void ShowFeature(bool) {}
    void PlayAlet();
    // The board's cooler step: counts down, and blows at 0.
    void UpdateCoolerCountCheck();
    void ShowCoolerLight(BoardTile* tile);

    void Clip(bool isShowing, float ypos, float scale);
    void UnClip() { SetAlphaCooler(1); }
    void Remove() { SetAlphaCooler(1); }

private:
    engine::Routine _warn();
    engine::Routine _shot();
    engine::Routine _blowRoutine();

    engine::SpriteRenderer* _sprite = nullptr;
    engine::Node* _anchorRotate = nullptr;
    engine::Node* _anchorLabel = nullptr;
    engine::Node* _animLabel = nullptr;  // plays "cooler_warnning"
    GimmickDigits* _labelRemainTurn = nullptr;
    engine::Color _adapter = engine::Color(1, 1, 1, 1);  // the warning colour on the count
    engine::RoutineHandle _coWarnning, _animShot, _blow;
    Block* _block = nullptr;
    VXDirection _direction = VXDirection::None;
    float _alphaCooler = 1;
    int _intRemainTurn = 5, _remainTurn = 5;
};

}  // namespace game::puzzle

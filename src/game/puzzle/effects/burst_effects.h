#pragma once
// The effect objects of the bursts: short pooled effects that the burst code takes by
// template name, sets up with one call and plays on the board. Each places itself under a
// cell's anchor (so it moves with the cell), picks its clip or picture by block colour, and
// either gives itself back to the pool when its clip ends or is given back by its caller.
//
// Those the turn waits for register in the board's running-effect list while they play
// (`BurstFootEff`, `BurstSpecialArea`, `BurstSpecialMain`) or hold the board's count of
// bursts in flight (`BurstRibbonArea`). `BurstSpecialArea` and `BurstSpecialMain` also
// record themselves in their cell's burst container; going back to the pool drops that
// record without releasing them a second time.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/reflect.h"
#include "engine/core/routine.h"
#include "game/puzzle/board/board_types.h"

namespace engine {
class ClipPlayer;
class Node;
class SpriteAnimator;
class SpriteRenderer;
}  // namespace engine

namespace game::puzzle {

// The pool of the swap trail and the new special's ring (clips by direction, "combine_effect").
inline constexpr const char* kBlockEffectPool = "block_effect";

class Block;
class BoardTile;

// The clip, picture and pattern names of the effects by block colour.
struct BurstArt {
    static std::string ColorStoneClip(Category category);
    static std::string FakeBell(Category category);
    static std::string NumberClip(Category category);
    // "sunglasses_<colour>_{0:00}"; empty outside Happiness..Red.
    static std::string StripePattern(Category category);
};

// A colour stone breaks: a coloured flash turned to the stone's half.
class BurstColorStone : public engine::Component {
public:
    static constexpr const char* kPool = "BurstColorStone";
    static void Build(engine::Node& root);
    void Awake() override;
    void OnDestroy() override { _burstTile = {}; }
    // `half` is not used: the rotation already turns the flash to the half.
    void Burst(Category category, bool half, float rotation);

private:
    engine::Routine _burst(std::string clip);
    engine::Ref<engine::ClipPlayer> _burstTile;
    std::string _clipPlayed;
};

// The Special with Special combination over the whole board: locks the cells that can
// burst, whitens them, shakes the camera and bursts them from the main cell.
class BurstCombiSS : public engine::Component {
public:
    static constexpr const char* kPool = "CombiSS_Burst";
    static constexpr const char* kClip = "block_combiss_burst";
    static void Describe(engine::Type<BurstCombiSS>& type);
    static void Build(engine::Node& root);
    void Awake() override;
    void OnDestroy() override;

    void SetBurstAni(BoardTile* mainTile, bool isMaterial, std::vector<BoardTile*> lstTiles);
    // Key moments of the combination's clip.
    void ShowParticle();
    void WhitenAllBlock();
    void ShakeCamera();
    void BreakAllBlock();
    void FadeInputBlocker() {}
    engine::ClipPlayer* burstAni() const;
    const std::vector<engine::Ref<BoardTile>>& tiles() const { return _lstTiles; }

private:
    engine::Routine _shakeCamera();
    engine::Ref<engine::ClipPlayer> _burstAni, _starAni;
    bool _isMaterial = false;
    engine::Ref<BoardTile> _mainTile;
    std::vector<engine::Ref<BoardTile>> _lstTiles;
};

// A fake block's bell rings out.
class BurstFake : public engine::Component {
public:
    static constexpr const char* kPool = "BurstFake";
    static constexpr const char* kClip = "fake_burst_eff";
    static void Build(engine::Node& root);
    void Awake() override;
    void OnDestroy() override;
    engine::Routine SetBurstAni(Block* block);
    std::string bell() const;

private:
    engine::SpriteRenderer* _sprite = nullptr;
    engine::Ref<engine::ClipPlayer> _animBurst;
};

// A foot found under a block jumps out of its cell (the turn waits for it).
class BurstFootEff : public engine::Component {
public:
    static void Build(engine::Node& root);
    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;
    engine::Routine SetBurstAni(BoardTile* tile, Block* block, bool isOpen);

private:
    engine::Ref<engine::ClipPlayer> _animBurst;
    engine::Ref<engine::Node> _anchor;
    engine::Ref<BoardTile> _tile;
    bool _registered = false;
};

// A beaten mole's stars.
class BurstMole : public engine::Component {
public:
    static constexpr const char* kPool = "BurstMole";
    static constexpr const char* kClip = "moe_burst_eff";
    static void Build(engine::Node& root);
    void Awake() override;
    void OnDestroy() override;
    void SetMole(int type) { (void)type; }
    void Burst();

private:
    engine::Routine _giveBack();
    engine::SpriteRenderer* _sprite = nullptr;
    engine::Ref<engine::ClipPlayer> _flyAnim;
};

// A number block's coloured pop.
class BurstNumberBlock : public engine::Component {
public:
    static constexpr const char* kPool = "BurstNumberBlock";
    static void Build(engine::Node& root);
    void Awake() override;
    void OnDestroy() override { _anim = {}; }
    void ShowBurstAni(Category category);

private:
    engine::Routine _giveBack(std::string clip);
    engine::Ref<engine::ClipPlayer> _anim;
};

// A random box bursts in a puff of dust.
class BurstRandomBox : public engine::Component {
public:
    static constexpr const char* kPool = "BurstRandomBox";
    static constexpr const char* kClip = "BurstRandomBox_Dust";
    static void Build(engine::Node& root);
    void Awake() override;
    void OnDestroy() override;
    void SetBurstRandom(BoardTile* tile, Block* block);

private:
    engine::Routine _play();
    engine::Ref<engine::ClipPlayer> _animDust;
    engine::Ref<BoardTile> _tile;
    engine::Ref<engine::Node> _anchor;
};

// The ribbon's area flash: one burst in flight until its clip ends.
class BurstRibbonArea : public engine::Component {
public:
    static constexpr const char* kPool = "Ribbon_Burst_Area";
    static constexpr const char* kClip = "Ribbon_Burst_Area";
    static void Build(engine::Node& root);
    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;
    void SetBurstRibbonArea(BoardTile* target);
    void ShowJumpAni() {}

private:
    engine::Routine _play();
    engine::Ref<engine::ClipPlayer> _Eff;
    engine::Ref<BoardTile> _target;
    bool _counted = false;
};

// A line of light from a Special block to a target cell, then a break mark on the target.
class BurstSpecialArea : public engine::Component {
public:
    static constexpr const char* kPool = "Special_Area_Eff";
    static constexpr float kLineHeight = 96;  // the line's height when its picture is missing
    static void Build(engine::Node& root);
    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;
    // The routine the caller runs: about 1.7 s.
    engine::Routine SetBurstEff(BoardTile* target, float distance, float angle, int index);

private:
    engine::Routine _burst(float lineScale);
    void Unregister();
    // The node the line's scale is set on: its foot, the picture's parent.
    engine::Node* LineNode() const;
    engine::Ref<engine::Node> _breakEff, _anchor, _anchorLine;
    engine::SpriteRenderer* _lineEff = nullptr;
    engine::Ref<BoardTile> _target;
    float _angle = 0;
    FeatureCategory _feature = FeatureCategory::None;
    bool _registered = false, _recorded = false;
};

// The Special block's own glow while its colour bursts.
class BurstSpecialMain : public engine::Component {
public:
    static constexpr const char* kPool = "BurstSpecialMain";
    static constexpr const char* kClip = "burst_special_main";
    static constexpr const char* kPostClip = "burst_special_main_post";
    static void Build(engine::Node& root);
    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;
    void SetBurstEff(BoardTile* target);
    void ShowPostSpecialMain();

private:
    engine::Routine _play();
    engine::Ref<engine::Node> _anchor;
    engine::Ref<engine::ClipPlayer> _animMain;
    engine::Ref<BoardTile> _target;
    bool _registered = false, _recorded = false;
};

// A stripe's sweep: a beam along the stripe, arrows and stars in the block's colour.
class BurstStripe : public engine::Component {
public:
    static constexpr const char* kPool = "BurstStripe";
    static void Build(engine::Node& root);
    void Awake() override;
    void OnDestroy() override;
    void SetCategory(Category category);
    void SetBurstAni(BoardTile* tile, FeatureCategory feature, std::function<void()> complete);
    float GetClipTime() const;
    // The pictures set by SetCategory (tests).
    std::vector<std::string> Pictures() const;
    // The clip stretches the beam's lights past any board; they are held to the line's cells.
    void LateUpdate() override;

private:
    engine::Routine _play(std::function<void()> complete);
    float _halfLine = 0;
    engine::Ref<engine::Node> _lineEff;
    engine::Ref<engine::ClipPlayer> _animlineEff, _animStar_01, _animStar_02, _animStar_03;
    engine::SpriteRenderer *_spriteArrowA = nullptr, *_spriteArrowB = nullptr, *_spriteLightA = nullptr,
                           *_spriteLightB = nullptr;
    std::vector<engine::SpriteRenderer*> _lstSpriteStar;
    engine::Ref<BoardTile> _tile;
};

// A coloured ribbon that keeps its second burst glows over itself until it goes off: its
// own picture again, added on top and breathing. The block's burst control holds it.
class ReadyToBurstMark : public engine::Component {
public:
    static constexpr const char* kPool = "ReadyToBurst";
    static constexpr float kPulseSeconds = 0.8f;
    static void Build(engine::Node& root);
    void Awake() override;
    void OnDisable() override;
    // Shows the block picture's clip `clip` and starts breathing.
    void Show(const std::string& clip);
    const std::string& clip() const { return _clip; }

private:
    engine::Routine _pulse();
    engine::SpriteRenderer* _renderer = nullptr;
    engine::SpriteAnimator* _animator = nullptr;
    std::string _clip;
    engine::RoutineHandle _breathing;
};

}  // namespace game::puzzle

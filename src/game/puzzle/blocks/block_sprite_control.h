#pragma once
// Draws one block: the picture's clip chosen from the block's colour and kind, its tint,
// its clipping at entrance and exit cells, and the block's small animations (hint, blink,
// jump, arrival, scale in and out, rail holes).
//
// The picture is the "Picture" node of the block template: a sprite renderer whose frames
// a sprite animator plays from the shared frame clips ("Normal_3", "StripeNS_2", ...). The
// control also keeps what it shows (clip name, first-frame hold, tint, clip rectangle,
// visibility), so the board's logic reads and tests the same with nothing drawn. The
// small animations (hint, arrival bounce, jump, scale in and out) move the "Sprite" node,
// whose origin is the foot of the picture. Animations that must finish before the turn
// goes on register in the board's running-effect list and leave it when they end.

#include <functional>
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/routine.h"
#include "engine/core/time.h"
#include "game/puzzle/board/board_types.h"

namespace engine {
class ClipPlayer;
class SpriteRenderer;
class SpriteAnimator;
}  // namespace engine

namespace game::puzzle {

class Block;

// Lengths of the block's named clips, in seconds: the shared clip library's, else one set
// here (tests); a clip that is not known lasts 0 and completes at once.
struct BlockClips {
    static float Length(std::string_view clip);
    static void SetLength(std::string clip, float seconds);
};

class BlockSpriteControl : public engine::Component {
public:
    static constexpr float SPRITE_POS_Y = -47.0f;
    // Rail holes and the blocked shudder when their clips have no length of their own.
    static constexpr float kRailHoleSeconds = 0.3f, kRailBlockedSeconds = 0.35f;
    static inline const engine::Vec4 kWhite{1, 1, 1, 1};
    static inline const engine::Vec4 kDefaultTint{0.5f, 0.5f, 0.5f, 1};
    // The picture's frames are drawn at this many atlas pixels per board unit (a 128-pixel
    // block spans about one 67-unit cell, its soft shadow a little beyond).
    static constexpr float kPixelsPerUnit = 1.85f;
    // Seconds of the arrival bounce and of one hint pulse.
    static constexpr float kArriveSeconds = 0.22f, kHintPulseSeconds = 0.9f;
    // How much a hinted block swells at the top of its pulse: enough to see, small enough that
    // it stays inside its cell, where the twinkle says it shines.
    static constexpr float kHintSwell = 0.06f;
    // The hint's twinkle: the 48-pixel sparkle over three fifths of a cell, golden, at the block's upper right and
    // in front of it.
    static constexpr float kHintShinePixelsPerUnit = 48.0f / (67.0f * 0.6f);
    static constexpr engine::Vec3 kHintShinePlace{16, 18, -1};
    // The hint's glow: the 64-pixel soft light a quarter wider than the cell, behind the block,
    // so that its rim shows round the picture and fades out at the cell's edges.
    static constexpr float kHintGlowPixelsPerUnit = 64.0f / (67.0f * 1.25f);
    static constexpr engine::Vec3 kHintGlowPlace{0, 0, 1};
    // Adds the picture (renderer and animator) under a block template's "Sprite" node.
    static void BuildPicture(engine::Node& sprite);

    void Awake() override;
    void OnDestroy() override;

    Block* block() const { return _block; }
    // The block on the same node (it may be added after this component).
    void Bind(Block* block) { _block = block; }
    // The node under which the block's parts and its ready-to-burst mark hang.
    engine::Node* anchor() const { return _anchor; }
    engine::Node* sprite() const { return _sprite; }
    engine::SpriteRenderer* renderer() const { return _randerer; }
    engine::SpriteAnimator* animator() const { return _animator; }
    int spriteId() const;
    // True without a renderer or while it is switched off.
    bool IsBlockHidden() const;
    void SetIsBlockHidden(bool hidden);

    // ---- what the picture shows -----------------------------------------------------------
    const std::string& clip() const { return _clip; }
    bool clipPlaying() const { return _clipPlaying; }
    bool clipHeldOnFirstFrame() const { return _clipHeld; }
    engine::Vec4 tint() const { return _tint; }
    engine::Vec4 clipRect() const { return _clipRect; }  // x, y, width, height in 0-1
    // The clips last started on the two animation players.
    const std::string& blockAni() const { return _blockAniClip; }
    const std::string& blockCenterAni() const { return _blockCenterAniClip; }

    // ---- operations ----------------------------------------------------------------------------
    void Initialize();
    void UpdateBlockSprite();
    void Clip(bool isShowing);
    void UnClip();
    void SetWhiteColor(float delay, float duration, std::function<void()> next);
    void SetDefaultColor(float delay, float duration, std::function<void()> next);
    void SetDefaultColor();
    void ShowFeature(bool show);
    void SetBlink();
    void ShowHint();
    void ShowTutorialHint() { ShowHint(); }
    void HideHint();
    void RemoveHint();
    bool IsHinting() const { return _blockAniClip == "block_hint_ani" && blockAniPlaying(); }
    // Whether the last clip started on the picture's player is still playing.
    bool blockAniPlaying() const { return engine::Time::Now() < _blockAniEnds; }
    void ShowFakeRandomAni();
    void ShowFakeSweat();
    void SetSpriteSurprise() {}

    // ---- small animations ------------------------------------------------------------------------
    void ShowJumpAni(std::function<void()> complete);
    void ShowArrivedAni();
    void ShowMoleAni();
    void ShowStarAni();
    void ShowPopBlockCreateAni();
    void ShowEquipItemAni();
    void SetMoveRailHole(bool scaleUp, std::function<void()> complete);
    void ShowRailBlockedAni();
    void ShowPressAni();
    void ShowOsilationAni();
    void ShowScaleUpAni(std::function<void()> complete);
    void ShowScaleDownAni(std::function<void()> complete);

private:
    // The gimmick parts follow the block across the top edge (clip) or show whole again.
    void ClipParts(bool clip, bool isShowing, float ypos);
    enum class Player { Block, Center };
    void PlayClip(std::string clip, bool holdFirstFrame = false);
    void StopClip();
    void SetTintNow(engine::Vec4 tint);
    void SetClipRectNow(engine::Vec4 rect);
    void PlayAni(Player player, const std::string& clip);
    void StopAni(Player player);
    void RestPose();
    void StartTint(engine::Vec4 target, float delay, float duration, bool white, std::function<void()> next);
    void KillTint();

    engine::Routine _timedAni(std::string clip, float wait, bool registered, std::function<void()> complete);
    engine::Routine _railHole(std::string clip, std::function<void()> complete);
    engine::Routine _railBlocked();
    engine::Routine _hintPulse();
    engine::SpriteRenderer* HintShine();
    engine::SpriteRenderer* HintGlow();
    engine::SpriteRenderer* HintLayer(engine::SpriteRenderer*& slot, const char* name, engine::Vec3 place,
                                      float pixelsPerUnit, const char* frame);
    engine::Routine _arriveBounce();
    engine::Routine _tintRoutine(engine::Vec4 from, engine::Vec4 to, float delay, float duration, bool white,
                                 std::function<void()> next);

    Block* _block = nullptr;
    engine::Node* _sprite = nullptr;
    engine::Node* _anchor = nullptr;
    engine::SpriteRenderer* _randerer = nullptr;
    engine::SpriteRenderer* _hintShine = nullptr;  // on a hinted block, made on the first hint
    engine::SpriteRenderer* _hintGlow = nullptr;   // behind it, made with it
    engine::SpriteAnimator* _animator = nullptr;
    engine::ClipPlayer* _blockAni = nullptr;
    engine::ClipPlayer* _blockCenterAni = nullptr;
    std::string _clip;
    bool _clipPlaying = false;
    bool _clipHeld = false;
    engine::Vec4 _tint = kDefaultTint;
    engine::Vec4 _clipRect{0, 0, 1, 1};
    std::string _blockAniClip, _blockCenterAniClip;
    // When the clips last started on the two players end (game time; 0 once stopped).
    double _blockAniEnds = 0, _blockCenterAniEnds = 0;
    engine::RoutineHandle _tweenWhite;
    engine::RoutineHandle _hint, _bounce;
    engine::RoutineHandle _jump, _arrive, _mole, _star, _popCreate, _equip;
};

}  // namespace game::puzzle

/*
 * Draws a block and plays its small animations. The block's category and feature choose a named
 * frame clip for the picture's animator, while coroutines and clip players move, scale, turn and
 * tint the nodes around it. Awake looks up the nodes that BuildPicture lays out, and Initialize
 * brings the whole set back to rest before the block is used again. Timed animations can register
 * the block with the board as a running effect and call a completion when their time is up.
 * Stopping such a routine early drops its completion, so callers must not rely on it after a
 * restart or a reset.
 */
#include "game/puzzle/blocks/block_sprite_control.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

#include <fmt/format.h>

#include "engine/anim/clip_player.h"
#include "engine/anim/frame_clip.h"
#include "engine/anim/library.h"
#include "engine/core/log.h"
#include "engine/core/reflect.h"
#include "engine/core/time.h"
#include "engine/render/sprite_renderer.h"
#include "game/core/extension.h"
#include "game/puzzle/blocks/block.h"
#include "game/puzzle/blocks/block_parts.h"
#include "game/puzzle/board/board_draw.h"
#include "game/puzzle/board/game_ui_control.h"
#include "game/puzzle/puzzle_hooks.h"
#include "game/puzzle/turn/game_control.h"

namespace game::puzzle {

namespace {
// Lengths set by hand for clips the animation library does not have. The map is created on first
// use, and std::less<> lets Length search it with a string_view without building a string.
std::map<std::string, float, std::less<>>& Lengths() {
    static std::map<std::string, float, std::less<>> lengths;
    return lengths;
}
}  // namespace

// The library's own length wins over one given through SetLength. An unknown clip has length 0, so
// an animation timed by it is over at once instead of failing.
float BlockClips::Length(std::string_view clip) {
    if (engine::ClipPtr c = engine::AnimationLibrary::FindClip(clip)) return c->length;
    auto it = Lengths().find(clip);
    return it == Lengths().end() ? 0.0f : it->second;
}
void BlockClips::SetLength(std::string clip, float seconds) { Lengths()[std::move(clip)] = seconds; }

void BlockSpriteControl::BuildPicture(engine::Node& sprite) {
    // The picture's centre sits half a block above the sprite node's origin (its foot), so
    // the rest pose (0, -47) puts it on the cell centre and squashes keep the foot down.
    engine::Node* picture = sprite.AddChild("Picture");
    // SPRITE_POS_Y is -47, so the picture stands 47 above the sprite node, which itself rests 47
    // below the cell centre; the two cancel out. RestPose uses the same pair of offsets, so they
    // have to change together.
    picture->SetLocalPosition(engine::Vec3(0, -SPRITE_POS_Y, 0));
    auto* renderer = picture->AddComponent<engine::SpriteRenderer>();
    renderer->SetPixelsPerUnit(kPixelsPerUnit);
    renderer->SetSortingOrder(kBoardSortingOrder);
    picture->AddComponent<engine::SpriteAnimator>();
    // There are two clip players: this one moves the sprite node, whose origin is the foot, and
    // the next moves the picture about its centre. Player::Block and Player::Center choose between
    // them.
    sprite.AddComponent<engine::ClipPlayer>();
    picture->AddComponent<engine::ClipPlayer>();
}

// Collects pointers to nodes and components of the block's own tree; nothing here is owned. The
// paths must match the names used when the tree is built, since a node that is not found leaves
// its pointers null.
void BlockSpriteControl::Awake() {
    _block = node().GetComponent<Block>();
    _sprite = node().Find("Scale/Sprite");
    _anchor = node().Find("Scale/Sprite/Anchor");
    if (_sprite) _blockAni = _sprite->GetComponent<engine::ClipPlayer>();
    if (engine::Node* picture = node().Find("Scale/Sprite/Picture")) {
        _randerer = picture->GetComponent<engine::SpriteRenderer>();
        _animator = picture->GetComponent<engine::SpriteAnimator>();
        _blockCenterAni = picture->GetComponent<engine::ClipPlayer>();
    }
}

void BlockSpriteControl::OnDestroy() {
    // The tint routine is stopped before the pointers are cleared, so that no fade goes on against
    // a picture that is being taken down.
    KillTint();
    _block = nullptr;
    _sprite = nullptr;
    _anchor = nullptr;
    _randerer = nullptr;
    _animator = nullptr;
    _blockAni = nullptr;
    _blockCenterAni = nullptr;
}

int BlockSpriteControl::spriteId() const {
    // The id is the hash of the clip name with the sign bit masked off, so it can't collide with
    // the -1 for a missing sprite. Equal names give equal ids within one run, but the value is not
    // fit for saving, as std::hash may differ between builds.
    return _sprite ? static_cast<int>(std::hash<std::string>{}(_clip) & 0x7fffffff) : -1;
}

// A block without a renderer counts as hidden.
bool BlockSpriteControl::IsBlockHidden() const { return !_randerer || !_randerer->Enabled(); }

void BlockSpriteControl::SetIsBlockHidden(bool hidden) {
    if (_randerer) _randerer->SetEnabled(!hidden);
}

void BlockSpriteControl::PlayClip(std::string clip, bool holdFirstFrame) {
    // The clip's name and flags are recorded even when there is no animator, so code that asks
    // what is shown does not depend on one being present.
    _clip = std::move(clip);
    _clipPlaying = !holdFirstFrame;
    _clipHeld = holdFirstFrame;
    if (!_animator) return;
    _animator->Play(_clip);
    // Playing and then pausing puts the first frame on the picture and keeps it there;
    // ShowFakeSweat later resumes from that point.
    if (holdFirstFrame) _animator->Pause();
}

void BlockSpriteControl::StopClip() {
    // The name in _clip is kept, so after a stop it still tells which clip was chosen last.
    _clipPlaying = false;
    if (_animator) _animator->Stop();
}

void BlockSpriteControl::SetTintNow(engine::Vec4 tint) {
    // The member is the starting point of the next fade, so tints should go through here and not
    // straight to the renderer.
    _tint = tint;
    if (_randerer) _randerer->SetTint(tint);
}

void BlockSpriteControl::SetClipRectNow(engine::Vec4 rect) {
    _clipRect = rect;
    if (_randerer) _randerer->SetClipRect(engine::Rect{rect.x, rect.y, rect.z, rect.w});
}

// ---- choosing the clip ----------------------------------------------------------------------

void BlockSpriteControl::UpdateBlockSprite() {
    if (!_block) return;
    // The old clip is stopped first because some branches below return without playing a new one.
    StopClip();
    const Category c = _block->category();
    // Clip names count from 1 while categories count from 0: a category of value 2 gives
    // "Normal_3". Random has no place in that row and is given 7, which leads to picture 8.
    const int n = (c == Category::Random ? 7 : static_cast<int>(c)) + 1;
    const auto normal = [n] { return fmt::format("Normal_{0}", n); };
    // Happiness has no ribbon or striped pictures of its own, so those branches fall back to its
    // normal one.
    const bool happy = c == Category::Happiness;
    // A number block waiting for its turn (colour Max) is drawn grey; every other picture in colour.
    const bool disabledNumber = _block->feature() == FeatureCategory::Number && c == Category::Max;
    // The shader is set on every update, not only for grey blocks, so a number block whose turn
    // comes, or a reused block, gets its colours back.
    if (_randerer) _randerer->SetShader(disabledNumber ? engine::ShaderMode::Grey : engine::ShaderMode::DoubledTint);
    switch (_block->feature()) {
        // Events change the look of one colour each and are tested in a fixed order. The first
        // three end the choice when open, even for colours they leave alone: while
        // blockCollectOpen is set, a pink block is drawn normal although christmasOpen may be set
        // too.
        case FeatureCategory::None:
            if (c == Category::None) return;
            if (PuzzleHooks::blockCollectOpen)
                PlayClip(c == Category::Blue ? "CoinCollectBlock" : normal());
            else if (PuzzleHooks::christmasOpen)
                PlayClip(c == Category::Pink ? "ChristmasEventBlock" : normal());
            else if (PuzzleHooks::cloverOpen)
                PlayClip(c == Category::Pink ? "CloverEventBlock" : normal());
            else if (PuzzleHooks::blockCollectRoyalPassOpen && c == Category::Yellow)
                PlayClip("EventBlockCollectNRoyalPassReward");
            else
                PlayClip(normal());
            return;
        case FeatureCategory::Ribbon: PlayClip(happy ? normal() : fmt::format("Ribbon_{0}", n)); return;
        case FeatureCategory::Special: PlayClip("GoldZelt"); return;
        case FeatureCategory::StripeNS: PlayClip(happy ? normal() : fmt::format("StripeNS_{0}", n)); return;
        case FeatureCategory::StripeEW: PlayClip(happy ? normal() : fmt::format("StripeEW_{0}", n)); return;
        case FeatureCategory::RandomBox: PlayClip(fmt::format("Random_{0}", n)); return;
        case FeatureCategory::Star: {
            static const char* kStar[] = {"block_star_material", "block_star_pink",   "block_star_blue",
                                          "block_star_green",    "block_star_orange", "block_star_white",
                                          "block_star_red"};
            // The table is indexed by the category's value and has seven entries, so
            // IsValidCategory has to reject whatever lies outside 0 to 6; those get the random
            // picture. The fake and event branches rely on the same check.
            PlayClip(IsValidCategory(c) ? kStar[static_cast<int>(c)] : "block_star_random");
            return;
        }
        case FeatureCategory::Fake: {
            static const char* kFake[] = {"block_star_material", "block_fake_pelmy", "block_fake_oxa",
                                          "block_fake_gimble",   "block_fake_zorri", "block_fake_gorp",
                                          "block_fake_quib"};
            // Held on the first frame: a fake block looks still until ShowFakeSweat lets the clip
            // run.
            PlayClip(IsValidCategory(c) ? kFake[static_cast<int>(c)] : "block_fake_random", true);
            return;
        }
        case FeatureCategory::Bomb: PlayClip(fmt::format("Bomb_{0}", n)); return;
        case FeatureCategory::Sushi: PlayClip("block_sushiRoll"); return;
        case FeatureCategory::Switch: PlayClip("rail_lever"); return;
        case FeatureCategory::Number: PlayClip(fmt::format("Number_{0}", n)); return;
        case FeatureCategory::Foot: {
            const Foot* f = _block->footBlock();
            // A missing foot part is treated as EMPTY. The picture number falls as the cover
            // grows: RIBBON is 1, COVERED 2, FOOT 3 and everything else 4.
            const E_FOOT_STATE s = f ? f->state() : E_FOOT_STATE::EMPTY;
            PlayClip(s == E_FOOT_STATE::FOOT      ? "Egg_lv_3"
                     : s == E_FOOT_STATE::COVERED ? "Egg_lv_2"
                     : s == E_FOOT_STATE::RIBBON  ? "Egg_lv_1"
                                                  : "Egg_lv_4");
            return;
        }
        case FeatureCategory::Event:
            PlayClip(IsValidCategory(c) ? fmt::format("block_point_{0}", n) : "block_point_2", true);
            return;
        case FeatureCategory::Popcorn: PlayClip("Popcorn"); return;
        case FeatureCategory::PopcornPot: PlayClip("popcornpot"); return;
        case FeatureCategory::Cooler:
        // The picture is left empty, for a die because its own part draws the face.
        case FeatureCategory::Dice: PlayClip("Empty"); return;
        default: return;
    }
}

void BlockSpriteControl::SetBlink() {
    // Only a block in state None blinks, so the blink does not replace the picture of one that is
    // busy.
    if (!_block || _block->state() != BlockState::None) return;
    if (_block->feature() == FeatureCategory::Star) {
        if (StarBlock* s = _block->GetStar()) s->ShowBlink();
        return;
    }
    // The category is clamped to 0 to 6 before 1 is added, so the clip number stays within 1 to 7;
    // a category above 6 blinks with picture 7.
    const int n = std::clamp(static_cast<int>(_block->category()), 0, 6) + 1;
    std::string clip;
    switch (_block->feature()) {
        case FeatureCategory::None: clip = fmt::format("Normal_Blink_{0}", n); break;
        case FeatureCategory::Ribbon: clip = fmt::format("Ribbon_Blink_{0}", n); break;
        case FeatureCategory::StripeNS: clip = fmt::format("Vertical_Blink_{0}", n); break;
        case FeatureCategory::StripeEW: clip = fmt::format("Horizontal_Blink_{0}", n); break;
        default: return;
    }
    // A blink already marked as playing is not started over. The mark is cleared by StopClip,
    // which UpdateBlockSprite calls before it chooses a picture.
    if (!(_clip == clip && _clipPlaying)) PlayClip(clip);
}

// ---- clipping ----------------------------------------------------------------------------------

void BlockSpriteControl::Clip(bool isShowing) {
    if (!_block) return;
    // The shared clip rule against the top edge of the block's cell: an entering block shows
    // what has crossed into the cell, a block going out through an exit what is still above it.
    const float y = _block->trans()->LocalPosition().y;
    const float scale = _block->trans()->LocalScale().y;
    if (_randerer) {
        // The clip rule writes its result to the renderer, so the rectangle is read back to keep
        // _clipRect equal to what is drawn.
        Extension::SetCliping(_randerer, isShowing, y, scale);
        const engine::Rect r = _randerer->ClipRect();
        _clipRect = engine::Vec4(r.x, r.y, r.width, r.height);
    }
    // The block's parts are clipped by the same height. For a number block, a height of 10.05
    // above the cell gives (33.5 - 10.05) / 33.5, about 0.7: its digits show at 0.7 when entering
    // and at 0.3 when leaving.
    ClipParts(true, isShowing, y);
}

void BlockSpriteControl::UnClip() {
    // The rectangle is in shares of the picture, so 0, 0, 1, 1 shows all of it.
    SetClipRectNow(engine::Vec4(0, 0, 1, 1));
    ClipParts(false, true, 0);
}

void BlockSpriteControl::ClipParts(bool clip, bool isShowing, float ypos) {
    const float scale = _block->trans()->LocalScale().y;
    // The lambda takes each part by its exact type because Clip and UnClip are not virtual.
    // Through a BlockPart pointer the empty base versions would run and the part would stay
    // unclipped.
    auto each = [&](auto* part) {
        if (!part) return;
        if (clip)
            part->Clip(isShowing, ypos, scale);
        else
            part->UnClip();
    };
    // Only the part of the block's own kind: a pooled block may still carry an idle one.
    switch (_block->feature()) {
        case FeatureCategory::Star: each(_block->GetStar()); break;
        case FeatureCategory::Bomb: each(_block->bombTimer()); break;
        case FeatureCategory::Sushi: each(_block->GetSushi()); break;
        case FeatureCategory::Switch: each(_block->GetSwitch()); break;
        case FeatureCategory::Number: each(_block->blockNumber()); break;
        case FeatureCategory::Foot: each(_block->footBlock()); break;
        case FeatureCategory::PopcornPot: each(_block->GetPopcornPot()); break;
        case FeatureCategory::Cooler: each(_block->cooler()); break;
        case FeatureCategory::Dice: each(_block->diceBlock()); break;
        default: break;
    }
    // The bubble is handled apart from the switch because it can be present together with any
    // feature.
    if (_block->isBubbled()) each(_block->bubble());
}

// ---- tints --------------------------------------------------------------------------------------

void BlockSpriteControl::KillTint() {
    // A stopped fade does not reach its last step, so its tint stays where it was and its `next`
    // is never called.
    if (_tweenWhite) StopRoutine(_tweenWhite);
    _tweenWhite = {};
}

engine::Routine BlockSpriteControl::_tintRoutine(engine::Vec4 from, engine::Vec4 to, float delay, float duration,
                                                 bool white, std::function<void()> next) {
    // A fade in three stages: the delay, the change of tint, and the finish. The parts that
    // ShowFeature covers are hidden only once the delay is over, and shown again only after a fade
    // back to the default tint is complete.
    if (delay > 0) co_await engine::Seconds(delay);
    if (white) ShowFeature(false);
    // Halfway through a 0.5 second fade, at t = 0.25, the tint is midway between the two. With a
    // duration of 0 the loop is skipped, so there is no division by zero.
    for (float t = 0; t < duration; t += engine::Time::Delta()) {
        SetTintNow(from + (to - from) * (t / duration));
        co_await engine::NextFrame();
    }
    // Frames rarely land exactly on the duration, so the target is set once more to end on it
    // precisely.
    SetTintNow(to);
    if (!white) ShowFeature(true);
    // The handle is cleared before `next` runs, because `next` may start another fade; StartTint
    // would otherwise try to stop the very routine that is calling it.
    _tweenWhite = {};
    if (next) next();
}

void BlockSpriteControl::StartTint(engine::Vec4 target, float delay, float duration, bool white,
                                   std::function<void()> next) {
    // One fade at a time: two running together would overwrite each other's tint every frame.
    KillTint();
    // When the component can't run routines, the target is applied at once and `next` still runs,
    // so a chain of fades is not broken.
    if (!CanHostRoutines()) {
        SetTintNow(target);
        if (next) next();
        return;
    }
    // The starting tint is taken now, before the delay, and not when the fade begins to move.
    _tweenWhite = StartRoutine(_tintRoutine(_tint, target, delay, duration, white, std::move(next)));
}

void BlockSpriteControl::SetWhiteColor(float delay, float duration, std::function<void()> next) {
    // A die draws the block's face, so the flash is its own.
    if (DiceBlock* dice = _block ? _block->diceBlock() : nullptr)
        return dice->SetWhiteColor(delay, duration, std::move(next));
    StartTint(kWhite, delay, duration, true, std::move(next));
}

void BlockSpriteControl::SetDefaultColor(float delay, float duration, std::function<void()> next) {
    if (DiceBlock* dice = _block ? _block->diceBlock() : nullptr)
        return dice->SetDefaultColor(delay, duration, std::move(next));
    StartTint(kDefaultTint, delay, duration, false, std::move(next));
}

// Puts the default colour back without a fade. A running fade is stopped before the tint is set,
// or its next frame would overwrite it.
void BlockSpriteControl::SetDefaultColor() {
    if (DiceBlock* dice = _block ? _block->diceBlock() : nullptr) return dice->SetDefaultColor(false);
    ShowFeature(true);
    KillTint();
    SetTintNow(kDefaultTint);
}

void BlockSpriteControl::ShowFeature(bool show) {
    if (!_block) return;
    // Only these three kinds have a display of their own to hide during a white flash; for the
    // others the call does nothing.
    switch (_block->feature()) {
        case FeatureCategory::Cooler:
            if (Cooler* c = _block->cooler()) c->ShowFeature(show);
            break;
        case FeatureCategory::Number:
            if (NumberBlock* n = _block->blockNumber()) n->ShowFeature(show);
            break;
        case FeatureCategory::Bomb:
            if (BombTimer* b = _block->bombTimer()) b->ShowFeature(show);
            break;
        default: break;
    }
}

// ---- rest pose and hints ------------------------------------------------------------------------

void BlockSpriteControl::RestPose() {
    // Resets the sprite node and the picture only. The block's own transform, which the rail hole
    // animation scales and turns, is not touched here.
    if (!_sprite) return;
    _sprite->SetLocalScale(1.0f);
    _sprite->SetLocalRotation(0);
    _sprite->SetLocalPosition(engine::Vec3(0, SPRITE_POS_Y, -5));
    // The centred clips leave the picture where they end (a scale-down ends at nothing).
    if (engine::Node* picture = _randerer ? &_randerer->node() : nullptr) {
        picture->SetLocalScale(1.0f);
        picture->SetLocalRotation(0);
        picture->SetLocalPosition(engine::Vec3(0, -SPRITE_POS_Y, 0));
    }
}

// Returns the block to a clean visible state: shown, unclipped, at rest, in its default colour and
// with no animation or hint.
void BlockSpriteControl::Initialize() {
    SetIsBlockHidden(false);
    // A timed animation takes the block off the board's effect list only when it finishes. The
    // routines are stopped below, so the block has to be removed here or the board would go on
    // counting it.
    if (auto* board = GameUIControl::instance) board->RemoveEffect(this);
    UnClip();
    RestPose();
    SetDefaultColor();
    StopAni(Player::Block);
    StopAni(Player::Center);
    RemoveHint();
    KillTint();
    // Needed besides the calls above because some animations keep no handle, such as the rail hole
    // and the scale clips. Their completions do not run after this.
    StopAllRoutines();
}

void BlockSpriteControl::PlayAni(Player player, const std::string& clip) {
    (player == Player::Block ? _blockAniClip : _blockCenterAniClip) = clip;
    // A clip plays for its length and then ends by itself.
    (player == Player::Block ? _blockAniEnds : _blockCenterAniEnds) = engine::Time::Now() + BlockClips::Length(clip);
    engine::ClipPlayer* p = player == Player::Block ? _blockAni : _blockCenterAni;
    // The name and end time are recorded above even if the player lacks the clip, so the timing
    // still works when there is nothing to show.
    if (p && p->FindClip(clip)) p->Play(clip);
}

void BlockSpriteControl::StopAni(Player player) {
    (player == Player::Block ? _blockAniEnds : _blockCenterAniEnds) = 0;
    // Only the end time and the player are reset; the clip name stays, and HideHint compares
    // against it.
    if (engine::ClipPlayer* p = player == Player::Block ? _blockAni : _blockCenterAni) p->Stop();
}

void BlockSpriteControl::ShowHint() {
    _blockAniClip = "block_hint_ani";
    _blockAniEnds = std::numeric_limits<double>::infinity();  // the hint loops until hidden
    // A hint shown again restarts from the beginning, so two pulses never scale the sprite at the
    // same time.
    if (_hint) StopRoutine(_hint);
    if (_sprite && CanHostRoutines()) _hint = StartRoutine(_hintPulse());
}

// A picture laid on the block for its hint, made the first time it is asked for and kept in
// `slot`: nothing when the block has no renderer or the board's sheet lacks the frame.
engine::SpriteRenderer* BlockSpriteControl::HintLayer(engine::SpriteRenderer*& slot, const char* name,
                                                      engine::Vec3 place, float pixelsPerUnit, const char* frame) {
    // `slot` is a reference to the member that keeps the layer: once filled it is returned
    // directly, which makes it cheap to ask every frame. Without a renderer the empty slot is
    // returned as null.
    if (slot || !_randerer) return slot;
    engine::Node* holder = _randerer->GetNode()->AddChild(name);
    // The layer hangs under the picture, so it follows the block and swells along with it.
    holder->SetLocalPosition(place);
    auto* layer = holder->AddComponent<engine::SpriteRenderer>();
    layer->SetPixelsPerUnit(pixelsPerUnit);
    layer->SetSortingOrder(_randerer->SortingOrder());
    if (!ShowBoardFrame(*layer, frame)) {
        // The holder is destroyed at once and the slot stays empty, so a later call can try again
        // without leaving unused children behind.
        engine::DestroyImmediate(holder);
        return nullptr;
    }
    slot = layer;
    return layer;
}

// The twinkle on a hinted block, made on its first hint: the lessons ask for the blocks that
// shine.
engine::SpriteRenderer* BlockSpriteControl::HintShine() {
    return HintLayer(_hintShine, "HintShine", kHintShinePlace, kHintShinePixelsPerUnit, "fx_sparkle");
}

// The soft golden light behind a hinted block, made with its twinkle: the block shines inside
// its own cell.
engine::SpriteRenderer* BlockSpriteControl::HintGlow() {
    return HintLayer(_hintGlow, "HintGlow", kHintGlowPlace, kHintGlowPixelsPerUnit, "fx_glow");
}

// The hint: the picture swells and settles, over and over, from its foot, a soft light glows
// behind it and a star twinkles on it as it swells.
engine::Routine BlockSpriteControl::_hintPulse() {
    for (float t = 0;; t += engine::Time::Delta()) {
        // The phase runs from 0 to 1 in each period. The swell peaks at phase 0.25, where the sine
        // is 1, is back to 0 at 0.5, and stays there for the second half as a pause between
        // pulses.
        const float phase = std::fmod(t, kHintPulseSeconds) / kHintPulseSeconds;
        const float swell = phase < 0.5f ? std::sin(phase * 2 * 3.14159265f) : 0.0f;
        if (_sprite) _sprite->SetLocalScale(engine::Vec3(1 + kHintSwell * swell, 1 + kHintSwell * swell, 1));
        if (engine::SpriteRenderer* shine = HintShine()) {
            // The layers are activated on every frame because HideHint only switches them off and
            // keeps them for the next hint.
            shine->GetNode()->SetActive(true);
            shine->GetNode()->SetLocalScale(engine::Vec3(0.4f + 0.6f * swell, 0.4f + 0.6f * swell, 1));
            // The twinkle grows and brightens with the swell: its alpha goes from 0.4 at rest to 1
            // at the peak. The glow below moves between 0.55 and 0.9.
            shine->SetTint(engine::Color(1, 0.84f, 0.3f, 0.4f + 0.6f * swell));
        }
        if (engine::SpriteRenderer* glow = HintGlow()) {
            glow->GetNode()->SetActive(true);
            glow->SetTint(engine::Color(1, 0.72f, 0.15f, 0.55f + 0.35f * swell));
        }
        // The loop has no end of its own; the hint lasts until its routine is stopped.
        co_await engine::NextFrame();
    }
}

void BlockSpriteControl::HideHint() {
    // The block animation is stopped only if it is the hint, so hiding a hint does not cut off a
    // different clip.
    if (_blockAniClip == "block_hint_ani") StopAni(Player::Block);
    if (_hint) StopRoutine(_hint);
    _hint = {};
    if (_hintShine) _hintShine->GetNode()->SetActive(false);
    if (_hintGlow) _hintGlow->GetNode()->SetActive(false);
    // The pulse can be stopped in mid swell, so the pose is reset here. This happens even when no
    // hint was running.
    RestPose();
}

// Hides the hint and also sets the game's hint timer to 0, which HideHint alone leaves as it is.
void BlockSpriteControl::RemoveHint() {
    HideHint();
    if (auto* control = GameControl::instance) control->SetHintTimer(0);
}

void BlockSpriteControl::ShowFakeRandomAni() {
    if (!blockAniPlaying()) PlayAni(Player::Block, "block_fake_random");
}

// A fake block waits on its first frame; the reminder plays its clip through.
void BlockSpriteControl::ShowFakeSweat() {
    // Nothing to resume if no clip has been chosen yet.
    if (_clip.empty()) return;
    _clipPlaying = true;
    _clipHeld = false;
    if (_animator) _animator->Resume();
}

// ---- small animations -------------------------------------------------------------------------------

engine::Routine BlockSpriteControl::_timedAni(std::string clip, float wait, bool registered,
                                              std::function<void()> complete) {
    // Waits out a clip's length and then reports. A registered animation is listed with the board
    // as an effect during the wait; an unregistered one runs without the board knowing.
    auto* board = GameUIControl::instance;
    if (registered && board) board->AddEffect(this);
    co_await engine::Seconds(wait);
    // The completion runs before the block leaves the effect list, so whatever it starts begins
    // while the board still counts this block as busy.
    if (complete) complete();
    // The board is looked up again because it may have gone away during the wait.
    if (registered && GameUIControl::instance) GameUIControl::instance->RemoveEffect(this);
}

namespace {
// Starts a timed clip routine, restarting the one held in `slot` when given.
void Run(BlockSpriteControl& self, engine::RoutineHandle* slot, engine::Routine routine) {
    // The earlier run in the same slot is stopped, so its completion is dropped. With a null slot
    // there is nothing to replace, and runs may overlap.
    if (slot && *slot) self.StopRoutine(*slot);
    if (!self.CanHostRoutines()) return;
    engine::RoutineHandle h = self.StartRoutine(std::move(routine));
    if (slot) *slot = h;
}
}  // namespace

void BlockSpriteControl::ShowJumpAni(std::function<void()> complete) {
    PlayAni(Player::Block, "block_jump");
    if (_jump) {
        StopRoutine(_jump);  // the stopped jump's completion never runs
    }
    // Without routines there is no wait, so the completion is called right away and the caller's
    // next step is not lost.
    if (!CanHostRoutines()) {
        if (complete) complete();
        return;
    }
    _jump = StartRoutine(_timedAni("block_jump", BlockClips::Length("block_jump"), true, std::move(complete)));
}

// The arrival: a squash on landing that springs back past rest and settles.
engine::Routine BlockSpriteControl::_arriveBounce() {
    for (float t = 0; t < kArriveSeconds; t += engine::Time::Delta()) {
        const float k = t / kArriveSeconds;
        // A sine wave that dies away. At k = 0.25 squash is 0.75, giving a width of 1.105 and a
        // height of 0.85; at k = 0.75 it is -0.25, so the block is stretched to 0.965 by 1.05
        // before it settles.
        const float squash = std::sin(k * 2 * 3.14159265f) * (1 - k);
        if (_sprite) _sprite->SetLocalScale(engine::Vec3(1 + 0.14f * squash, 1 - 0.2f * squash, 1));
        co_await engine::NextFrame();
    }
    // A hint that has started meanwhile drives the sprite's scale itself, so it is left alone.
    // ShowArrivedAni skips the bounce for the same reason.
    if (_sprite && !_hint) _sprite->SetLocalScale(1.0f);
}

void BlockSpriteControl::ShowArrivedAni() {
    PlayAni(Player::Block, "block_arrive");
    if (_sprite && !_hint) Run(*this, &_bounce, _arriveBounce());
    // Not registered as an effect, so the landing does not hold up the board; the wait runs 0.02
    // seconds past the clip.
    Run(*this, &_arrive, _timedAni("block_arrive", BlockClips::Length("block_arrive") + 0.02f, false, nullptr));
}

void BlockSpriteControl::ShowMoleAni() {
    PlayAni(Player::Block, "block_mole");
    Run(*this, &_mole, _timedAni("block_mole", BlockClips::Length("block_mole"), false, nullptr));
}

void BlockSpriteControl::ShowStarAni() {
    // Played about the picture's centre and registered with the board, unlike the creation clip
    // below, which uses the same player but is not registered.
    PlayAni(Player::Center, "popblock_star_01");
    Run(*this, &_star, _timedAni("popblock_star_01", BlockClips::Length("popblock_star_01"), true, nullptr));
}

void BlockSpriteControl::ShowPopBlockCreateAni() {
    PlayAni(Player::Center, "popblock_create");
    Run(*this, &_popCreate, _timedAni("popblock_create", BlockClips::Length("popblock_create"), false, nullptr));
}

void BlockSpriteControl::ShowEquipItemAni() {
    // The current block clip is stopped first so that the scaling starts from the beginning and
    // not on top of it.
    StopAni(Player::Block);
    PlayAni(Player::Block, "equip_item_scale");
    Run(*this, &_equip, _timedAni("equip_item_scale", BlockClips::Length("equip_item_scale"), true, nullptr));
}

// The block shrinks into a rail hole or grows out of one, turning as it goes; the clip's
// own length when it has one, else kRailHoleSeconds (under the rail step's 0.6 s wait).
engine::Routine BlockSpriteControl::_railHole(std::string clip, std::function<void()> complete) {
    const bool grow = clip == "block_moveHoleIn";
    const float length = BlockClips::Length(clip) > 0 ? BlockClips::Length(clip) : kRailHoleSeconds;
    // The block's whole transform is moved, not just its sprite, so its parts shrink and turn with
    // it.
    engine::Node* trans = _block ? _block->trans() : nullptr;
    for (float t = 0; t < length; t += engine::Time::Delta()) {
        const float k = t / length;
        if (trans) {
            // Going in with "block_moveHoleOut", k = 0.25 gives a scale of 0.75 and a turn of 45
            // degrees; "block_moveHoleIn" runs the same path backwards, from 0 and 180 degrees to
            // full size upright.
            trans->SetLocalScale(grow ? k : 1 - k);
            trans->SetLocalRotation((grow ? 1 - k : k) * 180.0f);
        }
        co_await engine::NextFrame();
    }
    if (trans) {
        // The end values are set exactly. After the shrink the block stays at scale 0 until
        // something scales it up again, but its rotation is already back at 0.
        trans->SetLocalScale(grow ? 1.0f : 0.0f);
        trans->SetLocalRotation(0);
    }
    if (complete) complete();
    co_await engine::NextFrame();
}

void BlockSpriteControl::SetMoveRailHole(bool scaleUp, std::function<void()> complete) {
    StopAni(Player::Center);
    // Set to nothing before the routine starts, so the block is not seen at full size at the hole
    // it is about to grow from.
    if (scaleUp && _block) _block->trans()->SetLocalScale(0.0f);
    const std::string clip = scaleUp ? "block_moveHoleIn" : "block_moveHoleOut";
    PlayAni(Player::Center, clip);
    // No handle is kept, so this run can be ended early only by stopping all of the component's
    // routines, as Initialize does.
    Run(*this, nullptr, _railHole(clip, std::move(complete)));
}

// A short shudder on the spot: the track could not move.
engine::Routine BlockSpriteControl::_railBlocked() {
    for (float t = 0; t < kRailBlockedSeconds; t += engine::Time::Delta()) {
        const float k = t / kRailBlockedSeconds;
        // Three swings to each side that fade out: the first peak, at k = 1/12, is about 7.3
        // degrees, and the factor 1 - k brings the last ones close to 0.
        if (_sprite) _sprite->SetLocalRotation(8.0f * std::sin(k * 6 * 3.14159265f) * (1 - k));
        co_await engine::NextFrame();
    }
    // Set to exactly 0, as the last frame may fall a little before the end of the wave.
    if (_sprite) _sprite->SetLocalRotation(0);
}

void BlockSpriteControl::ShowRailBlockedAni() {
    StopAni(Player::Center);
    // The shudder only turns the sprite, so a scale left by an interrupted animation is cleared
    // here.
    if (_sprite) _sprite->SetLocalScale(1.0f);
    PlayAni(Player::Center, "block_railBlocked");
    if (CanHostRoutines()) Run(*this, nullptr, _railBlocked());
}

void BlockSpriteControl::ShowPressAni() {
    StopAni(Player::Block);
    // A stopped clip can leave the sprite off its place, so it is put back before the press clip
    // moves it.
    if (_sprite) _sprite->SetLocalPosition(engine::Vec3(0, SPRITE_POS_Y, -5));
    PlayAni(Player::Block, "block_pressure");
}

void BlockSpriteControl::ShowOsilationAni() {
    engine::Log::Info("{}", "ShowOsilationAni");
    StopAni(Player::Block);
    PlayAni(Player::Block, "block_osilation");
}

void BlockSpriteControl::ShowScaleUpAni(std::function<void()> complete) {
    if (_randerer) {
        // Only the alpha is restored, in case the picture had been faded out; the colour part of
        // the tint stays as it was.
        _tint.a = 1;
        SetTintNow(_tint);
    }
    PlayAni(Player::Center, "block_scaleup");
    Run(*this, nullptr, _timedAni("block_scaleup", BlockClips::Length("block_scaleup"), true, std::move(complete)));
}

void BlockSpriteControl::ShowScaleDownAni(std::function<void()> complete) {
    // The picture keeps the clip's final size, which is nothing, until RestPose resets it; a block
    // used again therefore has to pass through Initialize or another call that restores the pose.
    PlayAni(Player::Center, "block_scaledown");
    Run(*this, nullptr, _timedAni("block_scaledown", BlockClips::Length("block_scaledown"), true, std::move(complete)));
}

MABREL_COMPONENT(BlockSpriteControl)

}  // namespace game::puzzle

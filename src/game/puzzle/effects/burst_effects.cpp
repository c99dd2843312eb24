// The burst effect objects: templates, set-up and their routines.
#include "game/puzzle/effects/burst_effects.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/anim/clip_player.h"
#include "engine/anim/ease.h"
#include "engine/anim/frame_clip.h"
#include "engine/anim/tween.h"
#include "engine/core/node.h"
#include "engine/core/reflect.h"
#include "engine/core/time.h"
#include "engine/render/sprite_renderer.h"
#include "engine/values/format.h"
#include "game/core/sound.h"
#include "game/puzzle/blocks/block.h"
#include "game/puzzle/blocks/block_sprite_control.h"
#include "game/puzzle/board/board_draw.h"
#include "game/puzzle/board/board_pool.h"
#include "game/puzzle/board/game_ui_control.h"
#include "game/puzzle/cell/cell.h"
#include "game/puzzle/cell/cell_burst_control.h"
#include "game/puzzle/effects/effect_helpers.h"
#include "game/puzzle/gimmicks/tile_art.h"
#include "game/puzzle/puzzle_hooks.h"

namespace game::puzzle {

using engine::Vec3;

namespace {

// The result can be null, so each caller tests it before use.
GameUIControl* Board() { return GameUIControl::instance; }

// Wraps the raw player in a Ref, which the effects test before they play anything on it.
engine::Ref<engine::ClipPlayer> PlayerOf(engine::Node* node) {
    return engine::Ref<engine::ClipPlayer>(EffectPlayer(node));
}

// Puts an effect under a cell's anchor.
void PlaceOn(engine::Node& effect, BoardTile* tile, Vec3 local, Vec3 scale = {1, 1, 1}) {
    // Without a tile or an anchor the effect keeps its present parent. The local pose is written
    // after the reparenting, so it is measured from the anchor.
    if (tile && tile->anchor()) effect.SetParent(tile->anchor(), false);
    effect.SetLocalPosition(local);
    effect.SetLocalScale(scale);
}

// T must offer a static Build that takes the root node. The pool name is separate from the type,
// so one type can stand behind several pools, as BurstFootEff does.
template <class T>
void RegisterTemplate(const char* pool) {
    BoardPool::Register(pool, [](engine::Node& root) { T::Build(root); });
}

// The swap's trail and a new special's gathering ring: one picture set, its clip chosen by use
// ("D_chainge", "R_chainge", "U_chainge", "L_chainge", "combine_effect").
void BuildBlockEffect(engine::Node& root) {
    root.AddComponent<engine::ClipPlayer>();
    AddEffectPicture(root, "Glow", "fx_glow", {0, 0, 0}, 1.2f)->SetBlend(engine::BlendMode::Additive);
    AddEffectPicture(root, "Spark", "fx_sparkle", {0, 0, -1}, 1.0f)->SetBlend(engine::BlendMode::Additive);
    AddEffectPicture(root, "Ring", "fx_ring", {0, 0, -2}, 1.4f)->SetTint(engine::Color(0.5f, 0.5f, 0.5f, 0));
}

// The whole-board clear once every pinwheel (or jewel box) is done: the finished gimmick
// over the board in a burst of rays ("pinwheel_clear", "jewelBox_clear").
void BuildWheelClear(engine::Node& root, std::string_view picture) {
    root.AddComponent<engine::ClipPlayer>();
    AddEffectPicture(root, "Rays", "fx_rays", {0, 0, 0}, 0.5f)->SetBlend(engine::BlendMode::Additive);
    // The icon is created with an empty frame name because its picture comes from the gimmick art,
    // which ShowGimmickFrame puts on it.
    ShowGimmickFrame(AddEffectPicture(root, "Icon", "", {0, 0, -1}, 0.5f), picture);
}

// The lambda runs once during static initialisation, and the bool exists only to give it something
// to initialise. Its order against static objects of other translation units is not fixed by the
// language. An effect that gives itself back must do so under the same pool name it is registered
// with here.
const bool kRegistered = [] {
    BoardPool::Register(kBlockEffectPool, &BuildBlockEffect);
    BoardPool::Register("PinwheelClear", [](engine::Node& root) { BuildWheelClear(root, "block_pinwheel_burst"); });
    BoardPool::Register("JewelBoxClear", [](engine::Node& root) { BuildWheelClear(root, "block_jewelbox"); });
    RegisterTemplate<BurstColorStone>(BurstColorStone::kPool);
    RegisterTemplate<BurstCombiSS>(BurstCombiSS::kPool);
    RegisterTemplate<BurstFake>(BurstFake::kPool);
    // Both foot pools build the same object. Which clip plays depends on the isOpen argument of
    // SetBurstAni, not on the pool the effect came from.
    RegisterTemplate<BurstFootEff>("Burst_Foot_B");
    RegisterTemplate<BurstFootEff>("Burst_Foot_C");
    RegisterTemplate<BurstMole>(BurstMole::kPool);
    RegisterTemplate<BurstNumberBlock>(BurstNumberBlock::kPool);
    RegisterTemplate<BurstRandomBox>(BurstRandomBox::kPool);
    RegisterTemplate<BurstRibbonArea>(BurstRibbonArea::kPool);
    RegisterTemplate<BurstSpecialArea>(BurstSpecialArea::kPool);
    RegisterTemplate<BurstSpecialMain>(BurstSpecialMain::kPool);
    RegisterTemplate<BurstStripe>(BurstStripe::kPool);
    RegisterTemplate<ReadyToBurstMark>(ReadyToBurstMark::kPool);
    return true;
}();

}  // namespace

// ---- names by colour --------------------------------------------------------------------------------

std::string BurstArt::ColorStoneClip(Category category) {
    // Each word that ClipColorWord can return needs a clip with the matching name, since the name
    // is put together here and not checked.
    return fmt::format("BurstColorStone_{}", ClipColorWord(category));
}

// The art's colours differ from the category names: Brown takes the green bell and Yellow the
// orange one. Pink, Happiness and any other category not listed fall through to the pink bell.
std::string BurstArt::FakeBell(Category category) {
    switch (category) {
        case Category::Blue: return "block_fakeBell_blue";
        case Category::Brown: return "block_fakeBell_green";
        case Category::Yellow: return "block_fakeBell_orange";
        case Category::White: return "block_fakeBell_white";
        case Category::Red: return "block_fakeBell_red";
        default: return "block_fakeBell_pink";
    }
}

// A category outside the seven listed gets clip 8, so the result is never empty.
std::string BurstArt::NumberClip(Category category) {
    // Yellow and White take 6 and 5: the numbering of the art, not of the colours.
    switch (category) {
        case Category::Happiness: return "Burst_Number_1";
        case Category::Pink: return "Burst_Number_2";
        case Category::Blue: return "Burst_Number_3";
        case Category::Brown: return "Burst_Number_4";
        case Category::Yellow: return "Burst_Number_6";
        case Category::White: return "Burst_Number_5";
        case Category::Red: return "Burst_Number_7";
        default: return "Burst_Number_8";
    }
}

// The result is a pattern, not a frame name: SetCategory fills the placeholder with a two-digit
// picture number, so Red with picture 2 gives "sunglasses_D_Brown_02". Any category not listed
// gives an empty pattern, which SetCategory must test before formatting.
std::string BurstArt::StripePattern(Category category) {
    switch (category) {
        case Category::Happiness: return "sunglasses_green_{0:00}";
        case Category::Pink: return "sunglasses_pink_{0:00}";
        case Category::Blue: return "sunglasses_blue_{0:00}";
        case Category::Brown: return "sunglasses_Y_Brown_{0:00}";
        case Category::Yellow: return "sunglasses_yellow_{0:00}";
        case Category::White: return "sunglasses_white_{0:00}";
        case Category::Red: return "sunglasses_D_Brown_{0:00}";
        default: return {};
    }
}

// ---- colour stone ------------------------------------------------------------------------------------

void BurstColorStone::Build(engine::Node& root) {
    // As in the other Build functions here, the children come first and the component last, so the
    // nodes that Awake looks up by name already exist. Renaming a child means changing the lookup
    // too.
    engine::Node* tile = root.AddChild("Tile");
    tile->AddComponent<engine::ClipPlayer>();
    AddEffectPicture(*tile, "Ring", "fx_ring", {0, 0, -1});
    AddEffectPicture(*tile, "Star", "fx_burst_star_white", {0, 0, -2});
    root.AddComponent<BurstColorStone>();
}

void BurstColorStone::Awake() { _burstTile = PlayerOf(node().Find("Tile")); }

// The rotation turns only the "Tile" child, so the root keeps the pose its caller gave it. The
// clip name is stored even when nothing can wait for the clip.
void BurstColorStone::Burst(Category category, bool half, float rotation) {
    (void)half;
    if (engine::Node* tile = node().Find("Tile")) tile->SetLocalRotation(rotation);
    _clipPlayed = BurstArt::ColorStoneClip(category);
    // Without a host for routines nobody would wait for the clip, so the effect goes straight back
    // to its pool. The return keeps the routine from being started on a node already given away.
    if (!CanHostRoutines()) {
        BoardPool::Give(kPool, GetNode());
        return;
    }
    StartRoutine(_burst(_clipPlayed));
}

// The clip name is taken by value, so the routine holds its own copy across the waits after Burst
// has returned.
engine::Routine BurstColorStone::_burst(std::string clip) {
    if (_burstTile) _burstTile->Play(clip);
    // The check on the clip starts a frame after Play, not in the same frame that started it.
    co_await engine::NextFrame();
    co_await WhileClipPlays(_burstTile, clip);
    BoardPool::Give(kPool, GetNode());
}

// ---- Special with Special ----------------------------------------------------------------------------

void BurstCombiSS::Build(engine::Node& root) {
    // The burst clip plays on the root (its events reach this component); "Burst" is its picture.
    root.AddComponent<engine::ClipPlayer>();
    engine::Node* burst = root.AddChild("Burst");
    AddEffectPicture(*burst, "Rays", "fx_rays", {0, 0, -1}, 0.5f)->SetBlend(engine::BlendMode::Additive);
    AddEffectPicture(*burst, "Ring", "fx_ring", {0, 0, -2}, 0.35f);
    AddEffectPicture(*burst, "Core", "fx_burst_star_gold", {0, 0, -3}, 0.5f);
    engine::Node* star = root.AddChild("Star");
    star->AddComponent<engine::ClipPlayer>();
    for (int i = 0; i < 6; ++i) {
        // The six stars stand 60 degrees apart on a circle of 150 units: i = 1 gives about (75,
        // 130) and i = 3 gives (-150, 0).
        const float a = static_cast<float>(i) * 60.0f * 3.14159265f / 180.0f;
        AddEffectPicture(*star, fmt::format("Star{}", i), "fx_sparkle", {std::cos(a) * 150, std::sin(a) * 150, -4},
                         1.2f);
    }
    root.AddComponent<BurstCombiSS>();
}

// These strings are the names by which the methods can be called, so renaming one here also breaks
// any clip event that uses it. BreakAllBlock is not among them and has to be called from code.
void BurstCombiSS::Describe(engine::Type<BurstCombiSS>& type) {
    type.Method("ShowParticle", &BurstCombiSS::ShowParticle)
        .Method("WhitenAllBlock", &BurstCombiSS::WhitenAllBlock)
        .Method("ShakeCamera", &BurstCombiSS::ShakeCamera)
        .Method("FadeInputBlocker", &BurstCombiSS::FadeInputBlocker);
}

void BurstCombiSS::Awake() {
    _burstAni = PlayerOf(&node());
    _starAni = PlayerOf(node().Find("Star"));
}

void BurstCombiSS::OnDestroy() {
    _burstAni = {};
    _starAni = {};
    _mainTile = {};
    _lstTiles.clear();
}

// Prepares the effect but starts no clip; the caller gets the player from burstAni. The tiles kept
// here are the ones that WhitenAllBlock and BreakAllBlock work on later, so this has to run before
// either of them.
void BurstCombiSS::SetBurstAni(BoardTile* mainTile, bool isMaterial, std::vector<BoardTile*> lstTiles) {
    _mainTile = engine::Ref<BoardTile>(mainTile);
    _isMaterial = isMaterial;
    _lstTiles.clear();
    for (BoardTile* t : lstTiles) {
        // Null tiles and tiles that can't burst are dropped before the lock, so only tiles that
        // will be handed to the board get locked.
        if (!t || t->CantBurst()) continue;
        t->SetLocked(true);
        _lstTiles.emplace_back(t);
    }
    // When isMaterial is set the burst picture stays hidden, while the clip on the root can still
    // play and send its events. The stars are hidden in both cases until ShowParticle.
    ShowNode(node().Find("Burst"), !isMaterial);
    if (_starAni) ShowNode(_starAni->GetNode(), false);
}

engine::ClipPlayer* BurstCombiSS::burstAni() const { return _burstAni.Get(); }

void BurstCombiSS::ShowParticle() {
    if (!_starAni) return;
    // SetBurstAni hid the star node, so it has to be shown again before its clip starts.
    ShowNode(_starAni->GetNode(), true);
    _starAni->Play("combiss_star");
}

void BurstCombiSS::WhitenAllBlock() {
    for (const auto& t : _lstTiles) {
        // The list was filled earlier, so each tile is tested again: it may be gone, caged or have
        // its mole out by now. Such tiles keep their colour but stay in the list for
        // BreakAllBlock.
        if (!t || t->IsPrison() || t->isMoleOut()) continue;
        if (Block* b = t->block()) b->SetWhiteColor(0, 0, nullptr);
    }
}

void BurstCombiSS::ShakeCamera() {
    if (CanHostRoutines()) StartRoutine(_shakeCamera());
}

// Shakes for six rounds of two 0.05 s steps, 0.6 s in all. The Ref to the camera is tested again
// after each wait because the camera may be destroyed in the meantime.
engine::Routine BurstCombiSS::_shakeCamera() {
    GameUIControl* board = Board();
    engine::Ref<engine::Node> cam = board ? board->_mainCamera : engine::Ref<engine::Node>();
    if (!cam) co_return;
    // The rest position is read once, before the first step. Each step is set from it and not from
    // the last position, so the offsets of 10 units never add up.
    const Vec3 p = cam->LocalPosition();
    for (int i = 0; i < 6; ++i) {
        if (!cam) co_return;
        cam->SetLocalPosition(p + Vec3(-10, 0, 0));
        // The effect's own node swings as well, between x = -30 and x = 70, and comes to rest at
        // 50 once the loop is over. Its z stays at -60 throughout.
        node().SetLocalPosition(Vec3(-30, 0, -60));
        co_await engine::Seconds(0.05f);
        if (!cam) co_return;
        cam->SetLocalPosition(p + Vec3(10, 0, 0));
        node().SetLocalPosition(Vec3(70, 0, -60));
        co_await engine::Seconds(0.05f);
    }
    if (cam) cam->SetLocalPosition(p);
    node().SetLocalPosition(Vec3(50, 0, -60));
    co_await engine::NextFrame();
}

// Tiles destroyed since SetBurstAni are left out, so the board gets only live pointers. Without a
// board nothing bursts.
void BurstCombiSS::BreakAllBlock() {
    std::vector<BoardTile*> tiles;
    for (const auto& t : _lstTiles)
        if (t) tiles.push_back(t.Get());
    if (GameUIControl* board = Board()) board->BurstAllTiles(_mainTile.Get(), _isMaterial, tiles);
}

// ---- fake block --------------------------------------------------------------------------------------

void BurstFake::Build(engine::Node& root) {
    root.AddComponent<engine::ClipPlayer>();
    AddEffectPicture(root, "Ring", "fx_ring", {0, 0, 0});
    AddEffectPicture(root, "Sprite", "block_fakeBell_pink", {0, 0, -1});
    root.AddComponent<BurstFake>();
}

// Both members may end up null or empty if a node or component is missing, and SetBurstAni then
// skips the matching step.
void BurstFake::Awake() {
    _animBurst = PlayerOf(&node());
    engine::Node* s = node().Find("Sprite");
    _sprite = s ? s->GetComponent<engine::SpriteRenderer>() : nullptr;
}

void BurstFake::OnDestroy() {
    _sprite = nullptr;
    _animBurst = {};
}

std::string BurstFake::bell() const { return _sprite ? _sprite->FrameName() : std::string(); }

// The caller has to wait on this routine to know when the bell has burst. The effect does not give
// itself back to a pool here. With a null block the bell keeps the picture it had.
engine::Routine BurstFake::SetBurstAni(Block* block) {
    if (_sprite && block) ShowBoardFrame(*_sprite, BurstArt::FakeBell(block->category()));
    engine::Ref<engine::ClipPlayer> anim = _animBurst;
    // Stays 0 without a player, so the wait below asks for no time and the routine still ends
    // normally.
    float length = 0;
    if (anim) {
        anim->Stop();
        anim->Play(kClip);
        length = anim->Length(kClip);
    }
    co_await engine::Seconds(length);
}

// ---- foot --------------------------------------------------------------------------------------------

void BurstFootEff::Build(engine::Node& root) {
    root.AddComponent<engine::ClipPlayer>();
    engine::Node* anchor = root.AddChild("Anchor");
    AddEffectPicture(*anchor, "Ring", "fx_ring", {0, 0, 0}, 1.2f);
    AddEffectPicture(*anchor, "Sprite", "fx_pick_foot", {0, 0, -1}, 1.1f);
    // Hidden in the template, so nothing shows between taking the effect from the pool and the
    // moment SetBurstAni starts it.
    anchor->SetActive(false);
    root.AddComponent<BurstFootEff>();
}

void BurstFootEff::Awake() {
    _animBurst = PlayerOf(&node());
    _anchor = engine::Ref<engine::Node>(node().Find("Anchor"));
}

// Covers an effect switched off before its routine has ended. The flag is shared with the end of
// SetBurstAni, so whichever comes first removes the effect from the board and the other does
// nothing.
void BurstFootEff::OnDisable() {
    if (_registered)
        if (GameUIControl* board = Board()) board->RemoveEffect(this);
    _registered = false;
}

void BurstFootEff::OnDestroy() {
    _animBurst = {};
    _anchor = {};
    _tile = {};
}

// Hides the anchor while it is being placed, shows it just before the clip starts and hides it
// again at the end. Giving the node back to a pool is left to the caller.
engine::Routine BurstFootEff::SetBurstAni(BoardTile* tile, Block* block, bool isOpen) {
    (void)block;
    _tile = engine::Ref<BoardTile>(tile);
    PlaceOn(node(), tile, Vec3(0, 0, -55));
    if (_anchor) {
        // An opened block gets the foot 46 units below the cell's anchor point, any other gets it
        // 10 units above.
        _anchor->SetLocalPosition(isOpen ? Vec3(0, -46, -30) : Vec3(0, 10, -30));
        _anchor->SetActive(false);
    }
    // The effect may be destroyed while the clip runs. This Ref lives in the routine, so it can be
    // tested after the wait before any member is touched.
    engine::Ref<BurstFootEff> self(this);
    if (GameUIControl* board = Board()) {
        board->AddEffect(this);
        _registered = true;
    }
    ShowNode(_anchor.Get(), true);
    // The clip has to match the anchor position chosen above, as both depend on isOpen.
    const char* clip = isOpen ? "burst_foot_eff_b" : "burst_foot_eff_a";
    float length = 0;
    if (_animBurst) {
        _animBurst->Play(clip);
        length = _animBurst->Length(clip);
    }
    co_await engine::Seconds(length);
    if (!self) co_return;
    ShowNode(_anchor.Get(), false);
    // OnDisable may already have removed the effect during the wait and cleared the flag, in which
    // case there is nothing left to do.
    if (_registered)
        if (GameUIControl* board = Board()) board->RemoveEffect(this);
    _registered = false;
}

// ---- mole --------------------------------------------------------------------------------------------

void BurstMole::Build(engine::Node& root) {
    // The player sits on "Fly" and not on the root, so the clip moves the child while the root
    // stays where the caller put it.
    engine::Node* fly = root.AddChild("Fly");
    fly->AddComponent<engine::ClipPlayer>();
    AddEffectPicture(*fly, "Sprite", "block_mole_burst", {0, 0, 0}, kGimmickPixelsPerUnit);
    for (int i = 0; i < 3; ++i)
        AddEffectPicture(*fly, fmt::format("Star{}", i), "fx_sparkle", {-20.0f + 20.0f * i, 24, -1}, 3.0f);
    root.AddComponent<BurstMole>();
}

// The sprite is looked up under "Fly", so without that node both members stay empty.
void BurstMole::Awake() {
    engine::Node* fly = node().Find("Fly");
    _flyAnim = PlayerOf(fly);
    engine::Node* s = fly ? fly->Find("Sprite") : nullptr;
    _sprite = s ? s->GetComponent<engine::SpriteRenderer>() : nullptr;
}

void BurstMole::OnDestroy() {
    _sprite = nullptr;
    _flyAnim = {};
}

// Fire and forget: the effect returns itself to the pool once the clip is over, so the caller must
// not give it back as well. If no routine can run it goes back at once, and the clip is not seen
// through.
void BurstMole::Burst() {
    if (_flyAnim) _flyAnim->Play(kClip);
    if (CanHostRoutines())
        StartRoutine(_giveBack());
    else
        BoardPool::Give(kPool, GetNode());
}

// Give comes last, as the node belongs to the pool from then on and may be taken for another
// burst.
engine::Routine BurstMole::_giveBack() {
    co_await engine::NextFrame();
    co_await WhileClipPlays(_flyAnim, kClip);
    BoardPool::Give(kPool, GetNode());
}

// ---- number block ------------------------------------------------------------------------------------

void BurstNumberBlock::Build(engine::Node& root) {
    root.AddComponent<engine::ClipPlayer>();
    AddEffectPicture(root, "Ring", "fx_ring", {0, 0, 0});
    AddEffectPicture(root, "Star", "fx_burst_star_white", {0, 0, -1});
    root.AddComponent<BurstNumberBlock>();
}

void BurstNumberBlock::Awake() { _anim = PlayerOf(&node()); }

// The clip is chosen by colour on each call, so one pooled object serves all colours. As with the
// mole, the effect gives itself back and the caller only has to start it.
void BurstNumberBlock::ShowBurstAni(Category category) {
    const std::string clip = BurstArt::NumberClip(category);
    if (_anim) _anim->Play(clip);
    if (CanHostRoutines())
        StartRoutine(_giveBack(clip));
    else
        BoardPool::Give(kPool, GetNode());
}

// Takes the name by value because the string in ShowBurstAni is gone once that call returns, while
// this routine still needs it to follow the clip.
engine::Routine BurstNumberBlock::_giveBack(std::string clip) {
    co_await engine::NextFrame();
    co_await WhileClipPlays(_anim, clip);
    BoardPool::Give(kPool, GetNode());
}

// ---- random box --------------------------------------------------------------------------------------

void BurstRandomBox::Build(engine::Node& root) {
    engine::Node* anchor = root.AddChild("Anchor");
    anchor->AddComponent<engine::ClipPlayer>();
    // The four dust pictures share one spot and differ only in depth, from z = 0 to -0.3, which
    // gives them distinct places in the stack.
    for (int i = 0; i < 4; ++i) AddEffectPicture(*anchor, fmt::format("Dust{}", i), "fx_dust", {0, 0, -0.1f * i}, 1.6f);
    AddEffectPicture(*anchor, "Flash", "fx_burst_star_white", {0, 0, -1});
    root.AddComponent<BurstRandomBox>();
}

void BurstRandomBox::Awake() {
    _anchor = engine::Ref<engine::Node>(node().Find("Anchor"));
    _animDust = PlayerOf(_anchor.Get());
}

void BurstRandomBox::OnDestroy() {
    _animDust = {};
    _tile = {};
    _anchor = {};
}

// Shows the anchor again because the end of _play hid it on the object's last use. The sound is
// started before the routine check, so it is asked for even when the effect goes straight back to
// the pool.
void BurstRandomBox::SetBurstRandom(BoardTile* tile, Block* block) {
    (void)block;
    _tile = engine::Ref<BoardTile>(tile);
    PlaceOn(node(), tile, Vec3(0, 0, -55));
    ShowNode(_anchor.Get(), true);
    if (_animDust) _animDust->Play(kClip);
    Sound::Play("sfx_gimmick_11-01", true);
    if (CanHostRoutines())
        StartRoutine(_play());
    else
        BoardPool::Give(kPool, GetNode());
}

engine::Routine BurstRandomBox::_play() {
    co_await engine::NextFrame();
    co_await WhileClipPlays(_animDust, kClip);
    // Hidden before the node goes back, so the next user gets it with the dust out of sight until
    // SetBurstRandom runs.
    ShowNode(_anchor.Get(), false);
    BoardPool::Give(kPool, GetNode());
}

// ---- ribbon area -------------------------------------------------------------------------------------

void BurstRibbonArea::Build(engine::Node& root) {
    root.AddComponent<engine::ClipPlayer>();
    AddEffectPicture(root, "Rays", "fx_rays", {0, 0, 0}, 0.7f)->SetBlend(engine::BlendMode::Additive);
    AddEffectPicture(root, "Ring", "fx_ring", {0, 0, -1}, 0.45f);
    AddEffectPicture(root, "Core", "fx_burst_star_pink", {0, 0, -2}, 0.8f);
    root.AddComponent<BurstRibbonArea>();
}

void BurstRibbonArea::Awake() { _Eff = PlayerOf(&node()); }

// Only an effect that still holds its count lowers it. After a normal end _play has cleared the
// flag, and going back to the pool does not lower the count a second time.
void BurstRibbonArea::OnDisable() {
    // Taken back early (a board reset): the burst in flight is over.
    if (_counted) GameUIControl::SetBurstCount(GameUIControl::burstCount() - 1);
    _counted = false;
}

void BurstRibbonArea::OnDestroy() {
    _Eff = {};
    _target = {};
}

// Raises the board's count of running bursts by one for as long as this effect is out. The
// matching decrease happens once, either at the end of _play or in OnDisable, and _counted records
// whether it is still owed.
void BurstRibbonArea::SetBurstRibbonArea(BoardTile* target) {
    GameUIControl::SetBurstCount(GameUIControl::burstCount() + 1);
    _counted = true;
    _target = engine::Ref<BoardTile>(target);
    if (_Eff) _Eff->Play(kClip);
    // On the path without routines _counted is still set when the node is given back, so the
    // decrease is left to OnDisable.
    if (CanHostRoutines())
        StartRoutine(_play());
    else
        BoardPool::Give(kPool, GetNode());
}

engine::Routine BurstRibbonArea::_play() {
    co_await engine::Seconds(0.1f);
    // The jump begins 0.1 s into the ribbon clip, not after it. The routine then waits for the
    // rest of the clip.
    ShowJumpAni();
    co_await WhileClipPlays(_Eff, kClip);
    // The count is lowered and the flag cleared before Give. In the other order OnDisable could
    // run while the flag is still set, and then both places might lower the count.
    if (_counted) GameUIControl::SetBurstCount(GameUIControl::burstCount() - 1);
    _counted = false;
    BoardPool::Give(kPool, GetNode());
}

// ---- Special's line to a target ----------------------------------------------------------------------

void BurstSpecialArea::Build(engine::Node& root) {
    engine::Node* anchor = root.AddChild("Anchor");
    // The nesting gives each step its own node: "Anchor" turns the whole line towards its target,
    // "AnchorLine" sets the end from which it grows, and "Line" takes the stretch.
    engine::Node* line = anchor->AddChild("AnchorLine");
    // The line stretches from its foot, the origin of "Line": its picture stands on it, half
    // its height above (SetBurstEff places it), and the line's scale runs it out from there.
    auto* beam = AddEffectPicture(*line->AddChild("Line"), "Picture", "fx_special_line", {0, 0, 0}, 1.0f);
    beam->SetBlend(engine::BlendMode::Additive);
    engine::Node* mark = root.AddChild("BreakEff");
    AddEffectPicture(*mark, "Mark", "fx_break_mark", {0, 0, 0});
    root.AddComponent<BurstSpecialArea>();
}

void BurstSpecialArea::Awake() {
    _anchor = engine::Ref<engine::Node>(node().Find("Anchor"));
    _anchorLine = engine::Ref<engine::Node>(node().Find("Anchor/AnchorLine"));
    // Finds the picture, not the "Line" node above it. LineNode climbs back to that parent when
    // the line has to be scaled.
    engine::Node* line = node().Find("Anchor/AnchorLine/Line/Picture");
    _lineEff = line ? line->GetComponent<engine::SpriteRenderer>() : nullptr;
    _breakEff = engine::Ref<engine::Node>(node().Find("BreakEff"));
}

// Returns the node that carries the stretch. Scaling the picture's own node instead would grow it
// about its centre and move the foot.
engine::Node* BurstSpecialArea::LineNode() const { return _lineEff ? _lineEff->GetNode()->Parent() : nullptr; }

// Undoes both registrations, the one with the board and the one with the target cell. Both flags
// are cleared, so a second call does nothing.
void BurstSpecialArea::Unregister() {
    if (_registered)
        if (GameUIControl* board = Board()) board->RemoveEffect(this);
    _registered = false;
    // Pooled by its caller: the cell's record goes, without a second release.
    if (_recorded && _target && _target->burstControl())
        if (_target->burstControl()->GetChild(kPool) == GetNode()) _target->burstControl()->RemoveChild(kPool, false);
    _recorded = false;
}

void BurstSpecialArea::OnDisable() { Unregister(); }

void BurstSpecialArea::OnDestroy() {
    _anchor = _anchorLine = _breakEff = {};
    _lineEff = nullptr;
    _target = {};
}

// Not a coroutine itself: all the placing below happens at the call, and only the animation sits
// in the routine it returns. The caller has to run that routine, and gives the node back to the
// pool afterwards.
engine::Routine BurstSpecialArea::SetBurstEff(BoardTile* target, float distance, float angle, int index) {
    _target = engine::Ref<BoardTile>(target);
    _angle = angle;
    if (_breakEff) {
        // The mark starts at a hundredth of its size and hidden. _burst switches it on when the
        // line arrives and grows it to full size.
        _breakEff->SetLocalScale(Vec3(0.01f, 0.01f, 1));
        _breakEff->SetActive(false);
    }
    // The index spreads several lines in depth: index 0 lies at z = -65 and index 3 at -68, so
    // lines of one burst don't share a plane.
    PlaceOn(node(), target, Vec3(0, 0, -static_cast<float>(index) - 65));
    // A cell keeps one record per pool name. When several lines hit the same cell only the first
    // is recorded, and only that one has to clear the record in Unregister.
    if (target && target->burstControl() && !target->burstControl()->ContainChild(kPool)) {
        target->burstControl()->AddChild(kPool, GetNode());
        _recorded = true;
    }
    if (_anchor) {
        _anchor->SetActive(true);
        _anchor->SetLocalRotation(angle + 180);
    }
    if (_anchorLine) {
        // Puts the foot of the line at the Special's end, at the full distance from the target.
        _anchorLine->SetLocalPosition(Vec3(0, distance, 0));
        _anchorLine->SetLocalRotation(0);
    }
    // The scale that stretches the line's picture (one pixel a unit) to the distance.
    const float size = _lineEff ? _lineEff->LocalSize().y : 0;
    // The height is a divisor below, so a missing sprite or one without a size falls back to a
    // fixed height.
    const float height = size > 0 ? size : kLineHeight;
    if (_lineEff) _lineEff->GetNode()->SetLocalPosition(Vec3(0, height * 0.5f, 0));
    // A tenth of its length to start with (stretched downwards: the sign of every scale here).
    if (engine::Node* line = LineNode()) line->SetLocalScale(Vec3(1, -0.1f, 1));
    // With a distance of 200 and a picture 100 high this gives 2, and _burst then scales the line
    // to y = -2.
    const float lineScale = distance / height;
    return _burst(lineScale);
}

// Runs for 1.7 s in all: 0.2 to reach the target, 0.8 to hold with the mark on, 0.15 to draw in,
// 0.4 of pause and 0.15 while the block turns white. After each wait the Ref to the effect is
// tested before its members are used.
engine::Routine BurstSpecialArea::_burst(float lineScale) {
    engine::Ref<BurstSpecialArea> self(this);
    if (GameUIControl* board = Board()) {
        board->AddEffect(this);
        _registered = true;
    }
    engine::Node* line = LineNode();
    // The line runs from its foot at the Special to the target (the anchor's up points from the
    // target to the Special, so the line is stretched downwards).
    if (line) {
        line->SetLocalPosition(Vec3(0, 0, 0));
        // The tween runs on its own, so the wait below has to be of the same 0.2 s for the mark to
        // appear just as the line arrives.
        engine::Tweens::Scale(line, Vec3(1, -lineScale, 1), 0.2f)->SetEase(engine::Ease::OutSine);
    }
    co_await engine::Seconds(0.2f);
    if (!self) co_return;
    if (_breakEff) {
        _breakEff->SetActive(true);
        engine::Tweens::Scale(_breakEff.Get(), Vec3(1, 1, 1), 0.2f)->SetEase(engine::Ease::OutSine);
    }
    co_await engine::Seconds(0.8f);
    if (!self) co_return;
    // Moves the foot from the Special to the target and turns the line round. It covers the same
    // stretch as before, but shrinking it now pulls it in towards the target and not back to the
    // Special.
    if (_anchorLine) {
        _anchorLine->SetLocalPosition(Vec3(0, 0, 0));
        _anchorLine->SetLocalRotation(180);
    }
    if (line) engine::Tweens::Scale(line, Vec3(1, -0.1f, 1), 0.2f)->SetEase(engine::Ease::OutSine);
    co_await engine::Seconds(0.15f);
    if (!self) co_return;
    ShowNode(_anchor.Get(), false);
    co_await engine::Seconds(0.4f);
    if (!self) co_return;
    // The block is read only now, 1.55 s after the start, because the cell may have lost or
    // changed it since then. A cell with its mole out is left alone.
    if (BoardTile* t = _target.Get(); t && !t->isMoleOut())
        if (Block* b = t->block()) b->SetWhiteColor(0, 0.15f, nullptr);
    co_await engine::Seconds(0.15f);
    if (!self) co_return;
    // Leaves the board's list at the normal end but keeps the cell's record, which goes when the
    // node is disabled.
    if (_registered)
        if (GameUIControl* board = Board()) board->RemoveEffect(this);
    _registered = false;
}

// ---- Special's main glow -----------------------------------------------------------------------------

void BurstSpecialMain::Build(engine::Node& root) {
    engine::Node* anchor = root.AddChild("Anchor");
    anchor->AddComponent<engine::ClipPlayer>();
    AddEffectPicture(*anchor, "Rays", "fx_rays", {0, 0, 0}, 1.6f)->SetBlend(engine::BlendMode::Additive);
    AddEffectPicture(*anchor, "Glow", "fx_glow", {0, 0, -1}, 0.9f)->SetBlend(engine::BlendMode::Additive);
    AddEffectPicture(*anchor, "Ring", "fx_ring", {0, 0, -2});
    root.AddComponent<BurstSpecialMain>();
}

// The player is taken from the anchor node, where Build put it, and not from the root.
void BurstSpecialMain::Awake() {
    _anchor = engine::Ref<engine::Node>(node().Find("Anchor"));
    _animMain = PlayerOf(_anchor.Get());
}

// Clears the board entry and the cell's record when the glow is switched off early or pooled. The
// cell's record goes only if it still names this node, as another glow may have taken the slot.
void BurstSpecialMain::OnDisable() {
    if (_registered)
        if (GameUIControl* board = Board()) board->RemoveEffect(this);
    _registered = false;
    if (_recorded && _target && _target->burstControl())
        if (_target->burstControl()->GetChild(kPool) == GetNode()) _target->burstControl()->RemoveChild(kPool, false);
    _recorded = false;
}

void BurstSpecialMain::OnDestroy() {
    _anchor = {};
    _animMain = {};
    _target = {};
}

// Sets up the glow and starts it without handing the caller anything to wait on. It does not
// return itself to the pool, so the caller has to keep track of it and give it back.
void BurstSpecialMain::SetBurstEff(BoardTile* target) {
    _target = engine::Ref<BoardTile>(target);
    PlaceOn(node(), target, Vec3(0, 0, -65));
    if (target && target->burstControl() && !target->burstControl()->ContainChild(kPool)) {
        target->burstControl()->AddChild(kPool, GetNode());
        _recorded = true;
    }
    // Stops whatever clip a former use left running; the main clip is started afresh in _play.
    if (_animMain) _animMain->Stop();
    if (CanHostRoutines()) StartRoutine(_play());
}

// Registers with the board only for the length of the main clip. The node stays in place
// afterwards, so that ShowPostSpecialMain can still play on it.
engine::Routine BurstSpecialMain::_play() {
    if (GameUIControl* board = Board()) {
        board->AddEffect(this);
        _registered = true;
    }
    float length = 0;
    if (_animMain) {
        _animMain->Play(kClip);
        length = _animMain->Length(kClip);
    }
    co_await engine::Seconds(length);
    if (_registered)
        if (GameUIControl* board = Board()) board->RemoveEffect(this);
    _registered = false;
}

// Second stage of the glow, started by the caller. Nothing here waits for this clip or cleans up
// after it.
void BurstSpecialMain::ShowPostSpecialMain() {
    if (_animMain) _animMain->Play(kPostClip);
}

// ---- stripe sweep ------------------------------------------------------------------------------------

void BurstStripe::Build(engine::Node& root) {
    // The pictures are made without frames because they depend on the colour; SetCategory has to
    // fill them in before the stripe is shown.
    engine::Node* line = root.AddChild("LineEff");
    line->AddComponent<engine::ClipPlayer>();
    // The beam runs along local y (north-south); arrows at both ends point outwards.
    AddEffectPicture(*line, "LightB", "", {0, 0, 0}, 0.3f)->GetNode()->SetLocalScale(Vec3(0.9f, 3.5f, 1));
    AddEffectPicture(*line, "LightA", "", {0, 0, -1}, 0.5f)->GetNode()->SetLocalScale(Vec3(0.8f, 3.5f, 1));
    AddEffectPicture(*line, "ArrowA", "", {0, 60, -2}, 1.2f);
    auto* arrowB = AddEffectPicture(*line, "ArrowB", "", {0, -60, -2}, 1.2f);
    arrowB->GetNode()->SetLocalRotation(180);
    for (int i = 1; i <= 3; ++i) {
        // The names run from Star_01 to Star_03 and have to match the paths that Awake looks up.
        engine::Node* stars = root.AddChild(fmt::format("Star_0{}", i));
        stars->AddComponent<engine::ClipPlayer>();
        AddEffectPicture(*stars, "Star", "", {0, 0, -3}, 2.0f);
    }
    // Stays hidden until _play shows it, after SetBurstAni has turned and fitted it to the board.
    line->SetActive(false);
    root.AddComponent<BurstStripe>();
}

void BurstStripe::Awake() {
    _lineEff = engine::Ref<engine::Node>(node().Find("LineEff"));
    _animlineEff = PlayerOf(_lineEff.Get());
    _animStar_01 = PlayerOf(node().Find("Star_01"));
    _animStar_02 = PlayerOf(node().Find("Star_02"));
    _animStar_03 = PlayerOf(node().Find("Star_03"));
    auto sprite = [&](const char* path) {
        engine::Node* n = node().Find(path);
        return n ? n->GetComponent<engine::SpriteRenderer>() : nullptr;
    };
    _spriteArrowA = sprite("LineEff/ArrowA");
    _spriteArrowB = sprite("LineEff/ArrowB");
    _spriteLightA = sprite("LineEff/LightA");
    _spriteLightB = sprite("LineEff/LightB");
    // Cleared first so that a repeated Awake would not list a star twice. Only sprites that were
    // found go in, which is why Pictures can read the entries without a null test.
    _lstSpriteStar.clear();
    for (const char* p : {"Star_01/Star", "Star_02/Star", "Star_03/Star"})
        if (auto* s = sprite(p)) _lstSpriteStar.push_back(s);
}

void BurstStripe::OnDestroy() {
    _lineEff = {};
    _animlineEff = _animStar_01 = _animStar_02 = _animStar_03 = {};
    _spriteArrowA = _spriteArrowB = _spriteLightA = _spriteLightB = nullptr;
    _lstSpriteStar.clear();
    _tile = {};
}

// Gives each part its numbered picture from the colour's set: 1 for both arrows, 2 for LightA, 3
// for LightB and 4 for the stars.
void BurstStripe::SetCategory(Category category) {
    const std::string pattern = BurstArt::StripePattern(category);
    // An empty pattern must not reach the formatter, so it gives an empty name, which show passes
    // on to SetFrame as it is.
    auto name = [&](int n) { return pattern.empty() ? std::string() : engine::Format(pattern, n); };
    auto show = [](engine::SpriteRenderer* s, const std::string& frame) {
        if (!s) return;
        // An empty name skips the atlas search. A name that no atlas holds also ends up in
        // SetFrame, so the sprite is still told its new name and not left on the last colour
        // without a word.
        if (frame.empty() || !ShowBoardFrame(*s, frame)) s->SetFrame(frame);
    };
    show(_spriteArrowA, name(1));
    show(_spriteArrowB, name(1));
    show(_spriteLightA, name(2));
    show(_spriteLightB, name(3));
    for (auto* s : _lstSpriteStar) show(s, name(4));
}

// The first four places are fixed as ArrowA, ArrowB, LightA and LightB, with an empty string for a
// missing sprite. Missing stars are left out, so the list can be shorter than seven.
std::vector<std::string> BurstStripe::Pictures() const {
    std::vector<std::string> out;
    for (auto* s : {_spriteArrowA, _spriteArrowB, _spriteLightA, _spriteLightB})
        out.push_back(s ? s->FrameName() : std::string());
    for (auto* s : _lstSpriteStar) out.push_back(s->FrameName());
    return out;
}

namespace {

// How far the stripe clip throws its arrows along the beam, in board units.
constexpr float kStripeReach = 420;

// The cells of the board along a stripe's line through `tile`: the first and last index of a
// cell that is part of the board (the frame runs round them), in the line's own direction.
std::pair<int, int> StripeLineExtent(const BoardTile& tile, bool northSouth) {
    GameUIControl* board = Board();
    const int at = northSouth ? tile.y() : tile.x();
    if (!board) return {at, at};
    const int count = northSouth ? board->BOARD_HEIGHT : board->BOARD_WIDTH;
    // Starting from the tile's own index keeps low <= at <= high, even if no cell on the line
    // counts.
    int low = at, high = at;
    for (int i = 0; i < count; ++i) {
        BoardTile* t = northSouth ? board->GetBoardTile(tile.x(), i) : board->GetBoardTile(i, tile.y());
        if (!t || t->state() == TileState::None || t->state() == TileState::Empty || t->state() == TileState::Enterance)
            continue;
        // Only the outermost cells matter, so a gap in the middle does not cut the line: with
        // cells 1, 2 and 5 on the board and the tile at 2, the result is 1 to 5.
        low = std::min(low, i);
        high = std::max(high, i);
    }
    return {low, high};
}

}  // namespace

// Places, turns and fits the line while it is hidden, then lets _play run it. The caller learns of
// the end through the callback, and the effect does not go back to the pool by itself.
void BurstStripe::SetBurstAni(BoardTile* tile, FeatureCategory feature, std::function<void()> complete) {
    _tile = engine::Ref<BoardTile>(tile);
    PlaceOn(node(), tile, Vec3(0, 0, -70));
    if (_lineEff) {
        // A north-south line stands upright and an east-west one lies across; any other kind
        // leaves the line as it was turned.
        if (feature == FeatureCategory::StripeNS)
            _lineEff->SetLocalRotation(0);
        else if (feature == FeatureCategory::StripeEW)
            _lineEff->SetLocalRotation(-90);
        // Read back from the node and not from the feature, so that a feature of another kind is
        // measured along the direction the line really has.
        const bool northSouth = _lineEff->LocalRotation() != -90;
        // The beam and its arrows run along the board's line and end at its frame: the line is
        // centred on the line's cells and shortened to them (the arrows keep their own shape).
        Vec3 centre(0, 0, -30);
        float fit = 1;
        if (tile) {
            const auto [low, high] = StripeLineExtent(*tile, northSouth);
            // Distance from the tile to the middle of the line's cells. With cells 2 to 8 and the
            // tile at 3 it is (5 - 3) cells, so the beam is centred two cells further on.
            const float offset =
                ((low + high) * 0.5f - (northSouth ? tile->y() : tile->x())) * GameUIControl::kCellSize;
            (northSouth ? centre.y : centre.x) = offset;
            // Half the line's length over the clip's reach, and never above 1, so the beam is
            // shortened but not stretched. With cells of 67 units, seven of them give 234.5 / 420,
            // about 0.56, while thirteen would give more than 1 and are held at 1. The extent is
            // at least one cell, so the division by fit below never meets zero.
            fit = std::min(1.0f, (high - low + 1) * GameUIControl::kCellSize * 0.5f / kStripeReach);
        }
        // A value above zero switches on the trimming in LateUpdate; a line at full length leaves
        // the lights as the clip sets them.
        _halfLine = fit < 1 ? kStripeReach : 0;
        _lineEff->SetLocalPosition(centre);
        _lineEff->SetLocalScale(Vec3(1, fit, 1));
        for (const char* arrow : {"ArrowA", "ArrowB"})
            if (engine::Node* a = _lineEff->Find(arrow)) a->SetLocalScale(Vec3(1, 1 / fit, 1));
        _lineEff->SetActive(false);
    }
    // Without routines nothing plays, but the callback still runs at once, so a caller that goes
    // on from it is not held up.
    if (CanHostRoutines())
        StartRoutine(_play(std::move(complete)));
    else if (complete)
        complete();
}

void BurstStripe::LateUpdate() {
    if (_halfLine <= 0) return;
    // In the line's own units the arrows end at the reach; a light whose picture runs further
    // is shortened to it (the clip sets the lights' scales afresh on every frame it plays).
    for (engine::SpriteRenderer* light : {_spriteLightA, _spriteLightB}) {
        if (!light) continue;
        engine::Node* n = light->GetNode();
        const float half = light->LocalSize().y * 0.5f;
        Vec3 scale = n->LocalScale();
        // A light with a half height of 300 at scale 3.5 would run 1050 units out, so with a reach
        // of 420 its scale becomes 1.4. Testing half first also keeps a sprite without a picture
        // from dividing by zero.
        if (half > 0 && half * scale.y > _halfLine) n->SetLocalScale(Vec3(scale.x, _halfLine / half, scale.z));
    }
}

// Covers the line's clip alone. The stars start 0.1 s later and their time is not counted here.
float BurstStripe::GetClipTime() const { return _animlineEff ? _animlineEff->Length("burst_stripe") : 0.0f; }

// Starts the line, follows with the stars after 0.1 s and calls back when the first star's clip
// should be over. The line stays active at the end.
engine::Routine BurstStripe::_play(std::function<void()> complete) {
    ShowNode(_lineEff.Get(), true);
    if (_animlineEff) _animlineEff->Play("burst_stripe");
    co_await engine::Seconds(0.1f);
    float length = 0;
    // Walks over the addresses of the members, so that each star can be matched to its own clip by
    // comparing pointers.
    for (auto* p : {&_animStar_01, &_animStar_02, &_animStar_03})
        if (*p)
            (*p)->Play(p == &_animStar_01   ? "burst_stripe_star_01"
                       : p == &_animStar_02 ? "burst_stripe_star_02"
                                            : "burst_stripe_star_03");
    // Only the first star's length sets the wait, so if one of the other two clips ran longer the
    // callback would come before its end. Without that star the wait is zero.
    if (_animStar_01) length = _animStar_01->Length("burst_stripe_star_01");
    co_await engine::Seconds(length);
    std::function<void()> done = std::move(complete);
    if (done) done();
}

MABREL_COMPONENT(BurstCombiSS)

// ---- the ready-to-burst mark --------------------------------------------------------------------

void ReadyToBurstMark::Build(engine::Node& root) {
    engine::Node* picture = root.AddChild("Picture");
    // The mark covers the block's picture, whose centre sits half a block above its foot.
    picture->SetLocalPosition(engine::Vec3(0, -BlockSpriteControl::SPRITE_POS_Y, 0));
    auto* renderer = picture->AddComponent<engine::SpriteRenderer>();
    renderer->SetPixelsPerUnit(BlockSpriteControl::kPixelsPerUnit);
    renderer->SetSortingOrder(kBoardSortingOrder);
    renderer->SetBlend(engine::BlendMode::Additive);
    // The animator sits on the same node as the renderer and plays the clip's frames, while _pulse
    // changes the tint and the root's scale. The two don't write to the same values.
    picture->AddComponent<engine::SpriteAnimator>();
    root.AddComponent<ReadyToBurstMark>();
}

void ReadyToBurstMark::Awake() {
    if (engine::Node* picture = node().Find("Picture")) {
        _renderer = picture->GetComponent<engine::SpriteRenderer>();
        _animator = picture->GetComponent<engine::SpriteAnimator>();
    }
}

// Drops the handle so that the next Show does not try to stop a pulse from an earlier use.
void ReadyToBurstMark::OnDisable() { _breathing = {}; }

// Can be called again while the mark is on show: the clip is replaced and the pulse starts over.
// An empty clip name leaves the animator as it is and only restarts the pulse.
void ReadyToBurstMark::Show(const std::string& clip) {
    _clip = clip;
    if (_animator && !clip.empty()) _animator->Play(clip);
    if (_renderer) _renderer->SetTint(engine::Color(1, 1, 1, 0.5f));
    // The old pulse has to go first, as it never ends by itself and two of them would overwrite
    // each other's tint and scale.
    if (_breathing) StopRoutine(_breathing);
    if (CanHostRoutines()) _breathing = StartRoutine(_pulse());
}

// Breathes without end until it is stopped from outside. One full breath takes kPulseSeconds.
engine::Routine ReadyToBurstMark::_pulse() {
    for (float t = 0;; t += engine::Time::Delta()) {
        // Shifts the sine into the range 0 to 1, so alpha moves between 0.25 and 0.7 and the scale
        // between 1 and 1.08. At t = 0 k is 0.5, which gives an alpha of 0.475, close to the 0.5
        // that Show sets.
        const float k = 0.5f + 0.5f * std::sin(t / kPulseSeconds * 2 * 3.14159265f);
        if (_renderer) _renderer->SetTint(engine::Color(1, 1, 1, 0.25f + 0.45f * k));
        node().SetLocalScale(1.0f + 0.08f * k);
        co_await engine::NextFrame();
    }
}

MABREL_COMPONENT(BurstColorStone)
MABREL_COMPONENT(BurstFake)
MABREL_COMPONENT(BurstFootEff)
MABREL_COMPONENT(BurstMole)
MABREL_COMPONENT(BurstNumberBlock)
MABREL_COMPONENT(BurstRandomBox)
MABREL_COMPONENT(BurstRibbonArea)
MABREL_COMPONENT(BurstSpecialArea)
MABREL_COMPONENT(BurstSpecialMain)
MABREL_COMPONENT(BurstStripe)
MABREL_COMPONENT(ReadyToBurstMark)

}  // namespace game::puzzle

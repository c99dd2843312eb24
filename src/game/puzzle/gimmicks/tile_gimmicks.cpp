/*
 * Registers the pool templates of the simple tile gimmicks, turns their state into pictures, and
 * decides what a block becomes at a block creator. A template builds the node, its sprite children
 * and the component; Initialize then sets the tile type, the fly type and the starting state. From
 * there the setters store a value, derive a frame name from it and show that frame on the node's
 * sprite, so state and picture change together. Dust plays clips instead, and the creator adds an
 * icon, a blink and a light. SetBlockFeature works on the block it is given and reads ratios from
 * both the creator and the board.
 */
#include "game/puzzle/gimmicks/tile_gimmicks.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/core/random.h"
#include "engine/core/reflect.h"
#include "engine/render/sprite_renderer.h"
#include "engine/values/format.h"
#include "game/core/sound.h"
#include "game/puzzle/blocks/block.h"
#include "game/puzzle/board/board_pool.h"
#include "game/puzzle/board/game_ui_control.h"
#include "game/puzzle/cell/cell.h"
#include "game/puzzle/effects/effect_helpers.h"
#include "game/puzzle/effects/gimmick_effect.h"
#include "game/puzzle/gimmicks/gimmick_art.h"
#include "game/puzzle/gimmicks/tile_art.h"
#include "game/puzzle/k_random.h"
#include "game/puzzle/puzzle_hooks.h"

namespace game::puzzle {

namespace {

// The heart path's floor: a cell on the path, and a free cell beside it that a hit joins.
constexpr const char* kHeartPath = "heart_path_on";
constexpr const char* kHeartPathOpen = "heart_path_open";

// A gimmick drawn as one picture over its cell, child "Sprite" (`frame` shown from the start).
template <class T>
void PictureTemplate(const char* name, const char* frame = "") {
    // The lambda keeps the `frame` pointer and not a copy of its text, so the name has to outlive
    // the registration. String literals do; the buffer of a temporary string would not.
    BoardPool::Register(name, [frame](engine::Node& root) {
        engine::SpriteRenderer* s = AddGimmickSprite(root, "Sprite", engine::Vec3(0, 0, 0));
        ShowGimmickFrame(s, frame);
        root.AddComponent<T>();
    });
}

// Shows `frame` on the gimmick's picture (nothing for a template without one).
void ShowPicture(engine::Component& feature, const std::string& frame) {
    // Setters may run on a component that has no node. The state is stored either way and just the
    // drawing is skipped.
    if (!feature.GetNode()) return;
    ShowGimmickFrame(GimmickSprite(feature.node(), "Sprite"), frame);
}

// The gimmick templates and their burst effects. A chain has no class of its own.
const bool kRegistered = [] {
    // The initialiser runs while the program's globals are set up, so the names are registered
    // without a call from elsewhere. Templates without a frame start blank and get their picture
    // from Initialize or a setter. The chain has its frame fixed here because the plain
    // TileFeature picks none in this code.
    PictureTemplate<Stone>("Stone");
    PictureTemplate<TileFeature>("Chain", "block_chain");
    PictureTemplate<Jelly>("Jelly");
    BoardPool::Register("Wall", [](engine::Node& root) {
        // The two sides are separate sprites, so a cell closed on both draws both pictures at
        // once. UpdateWall finds them by these child names.
        AddGimmickSprite(root, "North", engine::Vec3(0, 0, 0));
        AddGimmickSprite(root, "West", engine::Vec3(0, 0, 0));
        root.AddComponent<Wall>();
    });
    PictureTemplate<Dust>("Dust", "block_dust");
    PictureTemplate<Chimney>("Chimney");
    PictureTemplate<LonelyFriends>("LonelyFriends");
    PictureTemplate<HeartSignal>("HeartSignal");
    PictureTemplate<HeartTile>("HeartTile", kHeartPath);
    PictureTemplate<ConnectHeartTile>("ConnectHeartTile", kHeartPathOpen);
    BoardPool::Register("Wormhole", [](engine::Node& root) {
        AddGimmickSprite(root, "Sprite", engine::Vec3(0, 0, 0));
        AddGimmickSprite(root, "Front", engine::Vec3(0, 0, -2));
        root.AddComponent<Wormhole>();
    });
    // The creator's base picture, its light, its kind icon and the icon's blink.
    BoardPool::Register("BlockCreator", [](engine::Node& root) {
        AddGimmickSprite(root, "Light", engine::Vec3(0, -30, 1));
        AddGimmickSprite(root, "Sprite", engine::Vec3(0, -12, 0));
        AddGimmickSprite(root, "Blink", engine::Vec3(0, -12, -0.2f));
        AddGimmickSprite(root, "Icon", engine::Vec3(0, -12, -0.4f));
        root.AddComponent<BlockCreator>();
    });
    // The breaks of the simple gimmicks: their own picture bursts away.
    GimmickEffect::Register("Stone_Burst", "block_stone_01", 0.35f);
    GimmickEffect::Register("BurstChimney", "block_chimney_01", 0.35f);
    GimmickEffect::Register("BurstDust", "block_dust", 0.4f, "Burst_Dust");
    GimmickEffect::Register("Burst_Jelly", "block_jelly_01", 0.35f);
    // The jewel box borrows this burst by name in BoardTileFeatureControl::BurstJewelBox, so
    // renaming it affects both.
    GimmickEffect::Register("Chain_Burst", "block_chain", 0.35f);
    return true;
}();

// The draw starts at 0 and must be strictly below `ratio`, so a ratio of 0 never passes. A ratio
// of 2500 passes about one time in four.
bool RollBelow(int ratio) { return KRandom::Range(0, BlockCreator::kMaxRatio + 1) < ratio; }

}  // namespace

// ---- stone, chimney, heart signal ---------------------------------------------------------------

void Stone::Initialize() {
    _tileType = TileType::Breakable;
    _flyType = "Stone";
    SetDurability(1);
}

// The full value is stored while the picture is clamped to 1..6: durability 3 shows
// "block_stone_03", and 9 stays 9 but shows "block_stone_06". At 0 `_sprite` is left alone, so the
// last picture is shown again.
void Stone::SetDurability(int v) {
    durability = v;
    if (v >= 1) _sprite = engine::Format("block_stone_{0:00}", std::clamp(v, 1, 6));
    ShowPicture(*this, _sprite);
}

void Chimney::Initialize() {
    _tileType = TileType::Breakable;
    _flyType = "Chimney";
    SetDurability(1);
}

// Just 2 and 3 have pictures of their own. Any other value, 0 included, falls back to the first
// one.
void Chimney::SetDurability(int v) {
    durability = v;
    _sprite = v == 2 ? "block_chimney_02" : v == 3 ? "block_chimney_03" : "block_chimney_01";
    ShowPicture(*this, _sprite);
}

void HeartSignal::Initialize() {
    _tileType = TileType::Breakable;
    _flyType = "HeartSignal";
    SetDurability(3);
}

// Unlike the stone, 0 has its own frame here, "heart_signal_00". Values above 4 keep the picture
// of 4, though `durability` holds the real number.
void HeartSignal::SetDurability(int v) {
    durability = v;
    _sprite = engine::Format("heart_signal_{0:00}", std::clamp(v, 0, 4));
    ShowPicture(*this, _sprite);
}

// ---- jelly ----------------------------------------------------------------------------------------

void Jelly::Initialize() {
    _tileType = TileType::Breakable;
    _flyType = "Jelly";
    // Set back by hand because a flag left from an earlier use would otherwise decide what the
    // next hit does.
    doNotMakeBlock = false;
    SetDurability(1);
}

// The frame number is not clamped, so each durability in use needs its own "block_jelly_NN"
// picture. SetInfo has to come first for the cell to follow: without `_tile` nothing is frozen.
// Going from 2 to 1 unfreezes the cell, and so does Initialize when a cell is already set, since
// it passes 1.
void Jelly::SetDurability(int v) {
    durability = v;
    if (v > 0) _sprite = engine::Format("block_jelly_{0:00}", v);
    ShowPicture(*this, _sprite);
    if (_tile) _tile->SetFrozen(v > 1);
}

// ---- wall -----------------------------------------------------------------------------------------

void Wall::Initialize() {
    _tileType = TileType::UnBreakable;
    _flyType = "Wall";
    _lstDirection.clear();
    UpdateWall();
}

// None and a direction already stored are ignored, so the list holds each side at most once and
// its length is the number of closed sides.
void Wall::AddWall(VXDirection direction) {
    if (direction == VXDirection::None || HasWall(direction)) return;
    _lstDirection.push_back(direction);
    UpdateWall();
}

// Removing a side that is not stored changes nothing; the pictures are simply refreshed.
void Wall::RemoveWall(VXDirection direction) {
    std::erase(_lstDirection, direction);
    UpdateWall();
}

bool Wall::HasWall(VXDirection direction) const {
    return std::find(_lstDirection.begin(), _lstDirection.end(), direction) != _lstDirection.end();
}

// Derives the two flags, the combined frame name and the two pictures from the list, so it must
// run after each change to it. South and East are kept in the list and found by HasWall but leave
// `_sprite` empty. The flags and the name are set before the node check, so they are right even
// for a wall that has no node.
void Wall::UpdateWall() {
    _north = HasWall(VXDirection::North);
    _west = HasWall(VXDirection::West);
    _sprite = _north && _west ? "block_wall_north_west" : _north ? "block_wall_north" : _west ? "block_wall_west" : "";
    if (!GetNode()) return;
    // Looked up once and kept; the lookup is repeated only when the reference is empty, as after
    // OnDestroy.
    if (!_spriteNorth) _spriteNorth = engine::Ref<engine::SpriteRenderer>(GimmickSprite(node(), "North"));
    if (!_spriteWest) _spriteWest = engine::Ref<engine::SpriteRenderer>(GimmickSprite(node(), "West"));
    ShowGimmickFrame(_spriteNorth.Get(), _north ? "block_wall_north" : "");
    ShowGimmickFrame(_spriteWest.Get(), _west ? "block_wall_west" : "");
}

// ---- dust -----------------------------------------------------------------------------------------

void Dust::Initialize() {
    _tileType = TileType::Breakable;
    _flyType = "Dust";
}

void Dust::Appear(bool bSpread) {
    if (bSpread)
        AppearDust();
    else
        IdleDust();
}

// The idle clip is timed by the length that the appearing clip reports. A wait left from an
// earlier call is stopped first, or it would cut the new clip short. Where routines cannot run,
// the dust stays on the appearing clip until IdleDust is called.
void Dust::AppearDust() {
    _clip = kGenClip;
    Sound::Play("sfx_gimmick_15", true);
    const float length = PlayEffectClip(GetNode(), kGenClip);
    if (_dustAni) StopRoutine(_dustAni);
    if (CanHostRoutines()) _dustAni = StartRoutine(_idleAfter(length));
}

engine::Routine Dust::_idleAfter(float seconds) {
    co_await engine::Seconds(seconds);
    // The handle is dropped before going idle because this routine is about to end, so a later
    // AppearDust finds nothing to stop.
    _dustAni = {};
    IdleDust();
}

void Dust::IdleDust() {
    _clip = kIdleClip;
    PlayEffectClip(GetNode(), kIdleClip);
}

// ---- heart gimmicks -------------------------------------------------------------------------------

void LonelyFriends::Initialize() {
    _tileType = TileType::UnBreakable;
    _flyType = "LonelyFriends";
}

// None and Happiness share one picture. A category outside the table is still stored, but the
// previous picture stays.
void LonelyFriends::SetCategory(Category c) {
    _category = c;
    switch (c) {
        case Category::None:
        case Category::Happiness: _sprite = "heart_Mission_13"; break;
        case Category::Pink: _sprite = "heart_Mission_19"; break;
        case Category::Blue: _sprite = "heart_Mission_11"; break;
        case Category::Brown: _sprite = "heart_Mission_15"; break;
        case Category::Yellow: _sprite = "heart_Mission_07"; break;
        case Category::White: _sprite = "heart_Mission_18"; break;
        case Category::Red: _sprite = "heart_Mission_09"; break;
        default: break;
    }
    ShowPicture(*this, _sprite);
}

void HeartTile::Initialize() {
    _tileType = TileType::UnBreakable;
    _flyType = "HeartTile";
    _sprite = kHeartPath;
    ShowPicture(*this, _sprite);
}

void ConnectHeartTile::Initialize() {
    _tileType = TileType::Breakable;
    _flyType = "ConnectHeartTile";
    // Clears a reservation left over from an earlier use, so a fresh tile starts unreserved.
    reserve = false;
    _sprite = kHeartPathOpen;
    ShowPicture(*this, _sprite);
}

// ---- wormhole -------------------------------------------------------------------------------------

void Wormhole::Initialize() {
    _tileType = TileType::UnBreakable;
    _flyType = "Wormhole";
}

// Moves and turns the gimmick's whole node, so the back and front pictures follow together. It
// needs a node, unlike SetPairIndex, which checks for one.
void Wormhole::SetHoleType(WormholeType t) {
    _holeType = t;
    // An In hole opens downwards at the cell's foot; an Out hole at its head, turned round.
    if (t == WormholeType::In) {
        node().SetLocalPosition(engine::Vec3(0, -38, -3));
        node().SetLocalRotation(0);
    } else {
        node().SetLocalPosition(engine::Vec3(0, 38, -3));
        node().SetLocalRotation(180);
    }
}

// Both pictures carry the pair number, so the two ends of a pair look alike: index 3 gives
// "block_wormhole_back_03" and "block_wormhole_front_03".
void Wormhole::SetPairIndex(int i) {
    _pairIndex = i;
    _sprite = engine::Format("block_wormhole_back_{0:00}", i);
    _front = engine::Format("block_wormhole_front_{0:00}", i);
    ShowPicture(*this, _sprite);
    if (GetNode()) ShowGimmickFrame(GimmickSprite(node(), "Front"), _front);
}

// ---- block creator ----------------------------------------------------------------------------------

void BlockCreator::Initialize() {
    // The material ratio starts as an even share of the board's categories: with maxCategory 7 it
    // is 10000 / 7 = 1428, about one block in seven. No board or a count of 0 gives 0, which also
    // avoids dividing by zero. The create type is not reset, so the icon is redrawn for the type
    // already set.
    _tileType = TileType::UnBreakable;
    _flyType = "BlockCreator";
    _fakeRatio = _bubbleRatio = 0;
    const int maxCategory = GameUIControl::instance ? GameUIControl::instance->maxCategory() : 0;
    _materialRatio = maxCategory == 0 ? 0 : kMaxRatio / maxCategory;
    UpdateIcon();
}

void BlockCreator::SetCreateType(CreatorType t) {
    _createType = t;
    UpdateIcon();
}
void BlockCreator::SetMaterialRatio(int v) { _materialRatio = std::clamp(v, 0, kMaxRatio); }
void BlockCreator::SetFakeRatio(int v) { _fakeRatio = std::clamp(v, 0, kMaxRatio); }
void BlockCreator::SetBubbleRatio(int v) { _bubbleRatio = std::clamp(v, 0, kMaxRatio); }

// Picks icon, blink and base picture from the create type, then redraws. A star creator shows
// neither base nor icon, while None, Block and RandomBox keep the base and lose just the icon.
void BlockCreator::UpdateIcon() {
    using C = CreatorType;
    switch (_createType) {
        case C::None:
        case C::Block:
        case C::RandomBox: _icon.clear(), _blink = false; break;
        case C::StripeNS:
        case C::StripeEW:
        case C::Ribbon:
        case C::Special:
        case C::Feature: _icon = "icon_blockMaker", _blink = true; break;
        case C::Bomb: _icon = "icon_blockMaker_bomb", _blink = false; break;
        case C::Star: _icon.clear(), _blink = false; break;
        case C::Foot: _icon = "icon_blockMaker_egg", _blink = false; break;
        case C::Bubble: _icon = "icon_bubbleMaker", _blink = false; break;
        default: return;  // a kind the table does not know keeps the look it has
    }
    _sprite = _createType == C::Star ? "" : "block_creator";
    ShowCreator();
}

// The pointers are plain ones into child nodes, so they are dropped here instead of being left
// dangling.
void BlockCreator::OnDestroy() {
    _meshRenderer = _iconSprite = nullptr;
    _goBlink = _goLight = nullptr;
}

// The children are looked up again on each redraw. Each part is either shown or hidden explicitly,
// because the type can change on a creator that is already drawn.
void BlockCreator::ShowCreator() {
    if (!GetNode()) return;
    _meshRenderer = GimmickSprite(node(), "Sprite");
    _iconSprite = GimmickSprite(node(), "Icon");
    engine::SpriteRenderer* blink = GimmickSprite(node(), "Blink");
    engine::SpriteRenderer* light = GimmickSprite(node(), "Light");
    _goBlink = blink ? blink->GetNode() : nullptr;
    _goLight = light ? light->GetNode() : nullptr;
    const bool shown = _createType != CreatorType::Star;
    if (shown) {
        ShowGimmickFrame(_meshRenderer, _sprite);
        ShowGimmickFrame(light, "block_creator_light");
    } else {
        HideGimmickSprite(_meshRenderer);
        HideGimmickSprite(light);
    }
    if (_icon.empty())
        HideGimmickSprite(_iconSprite);
    else
        ShowGimmickFrame(_iconSprite, _icon);
    // The blink is a second copy of the icon's frame with its own clip. Its clip is stopped before
    // the sprite is hidden, so that it does not run on unseen.
    if (_blink) {
        ShowGimmickFrame(blink, _icon);
        if (_goBlink) PlayGimmickClip(_goBlink, "BlockCreatorBlink");
    } else {
        if (_goBlink) StopGimmickClip(_goBlink);
        HideGimmickSprite(blink);
    }
}

// Two paths lead through here. A Block creator settles colour, fake and bubble at once and
// returns. The other types first roll for their own feature; what follows picks the colour, tries
// a fake or dice for blocks that got no feature, and ends with the bubble. The order matters,
// since later steps read the feature the block has by then.
void BlockCreator::SetBlockFeature(Block* block) {
    using C = CreatorType;
    auto* board = GameUIControl::instance;
    // A creator of type None leaves the block exactly as it came.
    if (!block || !board || _createType == C::None) return;
    const MissionType goal = board->missionType();
    auto dice = [&] { block->MakeFeatureDice(board->RollDice()); };
    auto bubbleStep = [&] {
        // An already bubbled block skips the roll, so no random number is drawn for it.
        if (!block->isBubbled() && RollBelow(_bubbleRatio)) block->SetIsBubbled(true);
    };
    if (_createType == C::Block) {
        // Material comes first and excludes a fake: the fake roll is made just for normal blocks,
        // and just when the goal is FindFake.
        if (RollBelow(_materialRatio)) {
            block->SetCategory(Category::Happiness);
        } else {
            board->SetCreatorNormalBlockType(block);
            if (goal == MissionType::FindFake && RollBelow(_fakeRatio)) block->MakeFeatureFake();
        }
        bubbleStep();
        return;
    }
    // A provisional colour, so that the feature makers work on a coloured block. It is replaced
    // below unless the block turns out Special or Foot.
    block->SetCategory(Category::Pink);
    bool made = false;
    // `made` records whether the type's feature came about. Most types roll against the board's
    // ratios; Foot reuses the creator's fake ratio and Bubble its bubble ratio. Bubble leaves
    // `made` false, because a bubbled block still needs its colour and may still become a fake or
    // dice.
    switch (_createType) {
        case C::StripeNS:
            if ((made = RollBelow(board->stripeNSRatio))) (void)block->MakeFeatureStripe(VXDirection::North, false);
            break;
        case C::StripeEW:
            if ((made = RollBelow(board->stripeEWRatio))) (void)block->MakeFeatureStripe(VXDirection::East, false);
            break;
        case C::Ribbon:
            if ((made = RollBelow(board->ribbonRatio))) (void)block->MakeFeatureRibbon(false);
            break;
        case C::Special:
            if ((made = RollBelow(board->specialRatio))) (void)block->MakeFeatureSpecial(false);
            break;
        case C::Bomb:
            if ((made = RollBelow(board->bombBlockRatio)))
                (void)block->MakeFeatureBomb(board->bombBlockTimer, Category::None);
            break;
        case C::Star:
            if ((made = RollBelow(board->starBlockRatio))) (void)block->MakeFeatureStar(Category::None);
            break;
        case C::RandomBox:
            if ((made = RollBelow(board->randomBoxBlockRatio))) (void)block->MakeFeatureRandomBox();
            break;
        case C::Foot:
            if (RollBelow(_fakeRatio)) {
                block->MakeFeatureFootBlock(E_FOOT_STATE::RIBBON, E_FOOT_SET::NONE, false, true);
                made = true;
            }
            break;
        case C::Feature: made = board->SetCreatorFeatureBlockType(block); break;
        case C::Bubble:
            if (RollBelow(_bubbleRatio)) block->SetIsBubbled(true);
            break;
        default: break;
    }
    // Special and Foot blocks keep the category they have now, so the colour step is skipped and
    // just the bubble roll remains.
    const FeatureCategory f = block->feature();
    if (f == FeatureCategory::Special || f == FeatureCategory::Foot) {
        if (_createType != C::Bubble) bubbleStep();
        return;
    }
    // A made feature skips the material roll through the short circuit, so it gets a colour and
    // not Happiness from this step. The range leaves out its upper end: maxCategory 7 gives 1 to
    // 6.
    if (made || !RollBelow(_materialRatio)) {
        block->SetCategory(static_cast<Category>(engine::Random::Range(1, board->maxCategory())));
        // Blocks without a feature get a second chance by the fake ratio, and the goal decides
        // between a fake and dice. Under other goals a passed roll has no effect.
        if (!made && RollBelow(_fakeRatio)) {
            if (goal == MissionType::FindFake)
                block->MakeFeatureFake();
            else if (goal == MissionType::RemoveDice)
                dice();
        }
    } else {
        // A material block can still carry dice, but it is not turned into a fake here.
        block->SetCategory(Category::Happiness);
        if (goal == MissionType::RemoveDice && RollBelow(_fakeRatio)) dice();
    }
    // The bubble creator has already rolled above; a second roll would raise its real chance.
    if (_createType == C::Bubble) return;
    const FeatureCategory g = block->feature();
    // These features are left without a bubble.
    if (g == FeatureCategory::PopcornPot || g == FeatureCategory::Cooler || g == FeatureCategory::Sushi ||
        g == FeatureCategory::Switch)
        return;
    bubbleStep();
}

// A plain tile gimmick (a chain) is the base class itself.
MABREL_COMPONENT(TileFeature)
MABREL_COMPONENT(BlockCreator)
MABREL_COMPONENT(Chimney)
MABREL_COMPONENT(ConnectHeartTile)
MABREL_COMPONENT(Dust)
MABREL_COMPONENT(HeartSignal)
MABREL_COMPONENT(HeartTile)
MABREL_COMPONENT(Jelly)
MABREL_COMPONENT(LonelyFriends)
MABREL_COMPONENT(Stone)
MABREL_COMPONENT(Wall)
MABREL_COMPONENT(Wormhole)

}  // namespace game::puzzle

// The item and skill effect objects: their pool templates and their routines.
#include "game/puzzle/effects/item_effects.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/anim/clip_player.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/random.h"
#include "engine/core/reflect.h"
#include "engine/core/time.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "game/core/sound.h"
#include "game/puzzle/blocks/block.h"
#include "game/puzzle/blocks/block_sprite_control.h"
#include "game/puzzle/board/board_draw.h"
#include "game/puzzle/board/board_pool.h"
#include "game/puzzle/board/game_ui_control.h"
#include "game/puzzle/cell/cell.h"
#include "game/puzzle/gimmicks/tile_feature_control.h"
#include "game/puzzle/gimmicks/tile_waffle.h"
#include "game/puzzle/puzzle_hooks.h"
#include "game/puzzle/stage/stage_items.h"
#include "game/puzzle/turn/game_control.h"
#include "game/ui/yu_utils.h"

namespace game::puzzle {

using engine::Vec3;

namespace {

// How much wider than tall the announcement windows' balloon is drawn.
constexpr float kWindowStretch = 2.6f;
// The announcement windows draw over every order of the board (its effects at 2, the plates
// raised over the curtain at 3); the head-up display stays above them.
constexpr int kWindowSortingOrder = kBoardSortingOrder + 4;
// The equip halo is a cell and a half across at scale 1; its clip swells it from 0.4 to 1.8,
// so that the light spreads well past the block it stands behind.
constexpr float kHaloPixelsPerUnit = 64.0f / (67.0f * 1.5f);
const engine::Color kHaloTint(1, 0.9f, 0.55f, 1);

// A picture child named "Sprite" under an effect (the clips move and fade it).
engine::SpriteRenderer* Picture(engine::Node& root, const char* name, const char* frame, float ppu, float z) {
    engine::Node* n = root.AddChild(name);
    n->SetLocalPosition(Vec3(0, 0, z));
    auto* sprite = n->AddComponent<engine::SpriteRenderer>();
    sprite->SetSortingOrder(kBoardSortingOrder);
    sprite->SetPixelsPerUnit(ppu);
    ShowBoardFrame(*sprite, frame);
    return sprite;
}

template <class T>
void RegisterEffect(const char* pool, const char* frame, float ppu) {
    // The lambda keeps the `frame` pointer, not a copy of the text, so callers must pass strings
    // that live as long as the template, as the literals below do. T is added last because the
    // Awake of these effects looks up the player, and for the plus moves also the "Sprite" child.
    BoardPool::Register(pool, [frame, ppu](engine::Node& root) {
        root.AddComponent<engine::ClipPlayer>();
        Picture(root, "Sprite", frame, ppu, 0);
        root.AddComponent<T>();
    });
}

// The templates are registered while this constant is initialised, so no function has to be called
// for it.
const bool kRegistered = [] {
    RegisterEffect<HammerItemEff>(HammerItemEff::kPool, "icon_hammer", 1.0f);
    RegisterEffect<ColorStickItemEff>(ColorStickItemEff::kPool, "icon_colorbat", 1.0f);
    RegisterEffect<CrawEff>(CrawEff::kPool, "icon_claw", 1.0f);
    RegisterEffect<PlusMoveItemEff>(PlusMoveItemEff::kPool, "fx_glow", 0.8f);
    BoardPool::Register(EquipItemEff::kPool, [](engine::Node& root) {
        // Each nested node has one job: the anchor is turned to the line's direction,
        // "Sprite_Line" is stretched and moved along the turned y axis, and "Streak" holds only
        // the fixed quarter turn of the drawing. Joining them would let the routine's scale and
        // position overwrite that turn.
        engine::Node* line = root.AddChild("Anchor_Line");
        engine::Node* sprite = line->AddChild("Sprite_Line");
        // The line runs along its y axis (it grows in y and slides down it onto the target);
        // the streak is drawn along x with its bright head at the right, so it is turned to
        // lie along the line with the head leading.
        engine::Node* streak = sprite->AddChild("Streak");
        streak->SetLocalRotation(-90);
        auto* beam = streak->AddComponent<engine::SpriteRenderer>();
        beam->SetSortingOrder(kBoardSortingOrder);
        ShowBoardFrame(*beam, "fx_trail");
        // The halo is a warm light that swells behind the block and fades. A pointed sparkle
        // there showed only its lower ray, as a pin under the block, which grows from its foot.
        engine::Node* halo = root.AddChild("Halo");
        // The player sits on the halo and not on the root, so the halo can be shown, played and
        // hidden apart from the line.
        halo->AddComponent<engine::ClipPlayer>();
        Picture(*halo, "Sprite", "fx_glow", kHaloPixelsPerUnit, 0)->SetTint(kHaloTint);
        root.AddComponent<EquipItemEff>();
    });
    BoardPool::Register("ItemBurstEff", [](engine::Node& root) {
        root.AddComponent<engine::ClipPlayer>();
        Picture(root, "Sprite", "fx_glow", 0.7f, 0);
    });
    BoardPool::Register("MirrorItemEff", [](engine::Node& root) {
        auto* player = root.AddComponent<engine::ClipPlayer>();
        player->defaultClip = "MirrorItemEff";
        Picture(root, "Sprite", "fx_sparkle", 1.0f, 0);
    });
    // Both windows get the same tree and differ only in the component added at the end. The child
    // names matter: SetWindowIcon and SetWindowText find their nodes by the paths "Window/Icon"
    // and "Window/Label".
    for (const char* window : {ContinueClearItemWindow::kPool, CharacterSkillWindow::kPool})
        BoardPool::Register(window, [window](engine::Node& root) {
            root.AddComponent<engine::ClipPlayer>();
            // A wide balloon: the icon on its left, the announcement beside it.
            engine::Node* frame = root.AddChild("Window");
            engine::SpriteRenderer* back = Picture(*frame, "Back", "gadget_balloon", 1.0f, 0);
            // Only the balloon is stretched. The same scale on "Window" would also widen the icon
            // and the words, which are its children.
            back->GetNode()->SetLocalScale(engine::Vec3(kWindowStretch, 1, 1));
            Picture(*frame, "Icon", "icon_question", 1.6f, -1)->GetNode()->SetLocalPosition(Vec3(-76, 6, -1));
            engine::Node* text = frame->AddChild("Label");
            text->SetLocalPosition(Vec3(28, 6, -2));
            text->AddComponent<engine::UIPanel>();
            auto* label = text->AddComponent<engine::UILabel>();
            // Size, line count and overflow mode work together: a long translation is shrunk to
            // fit two lines within 148 by 52 instead of running out of the balloon.
            label->SetOverflow(engine::TextOverflow::ShrinkContent);
            label->SetSize(engine::Vec2(148, 52));
            label->SetMaxLineCount(2);
            label->SetFontSize(20);
            label->SetColor(engine::Color(0.24f, 0.16f, 0.33f, 1));
            // Comparing through a string_view compares the text; two bare `const char*` would
            // compare addresses.
            if (std::string_view(window) == ContinueClearItemWindow::kPool)
                root.AddComponent<ContinueClearItemWindow>();
            else
                root.AddComponent<CharacterSkillWindow>();
        });
    return true;
}();

GameUIControl* Board() { return GameUIControl::instance; }

// Reports the item as finished to the game control, when there is one. The hammer and claw
// routines reach this call even if their target has gone in the meantime, so the report does not
// depend on a burst.
void UsedItem() {
    if (GameControl::instance) GameControl::instance->UsedItem();
}

// Every colour a colour stone may take from an item.
std::vector<Category> AllColours() {
    return {Category::Happiness, Category::Pink,  Category::Blue, Category::Brown,
            Category::Yellow,    Category::White, Category::Red};
}

// The pinwheel and jewel-box parts of a cell keep the colour they take now (hammer, claw).
void ReserveLastCategory(BoardTile* t) {
    if (t->featureControl()) t->featureControl()->AddReserveLastCategory();
}

void ShowIcon(engine::Node* effect, const char* frame) {
    if (auto* s = effect->Find("Sprite")) {
        if (auto* r = s->GetComponent<engine::SpriteRenderer>()) ShowBoardFrame(*r, frame);
    }
}

}  // namespace

// Ends at once when the player is null or is not playing `clip`, so Play has to come before the
// wait. The parameters are taken by value because the routine lives on across frames and a
// reference could outlast its argument.
engine::Routine WhilePlaying(engine::Ref<engine::ClipPlayer> player, std::string clip) {
    while (player && player->IsPlaying(clip)) co_await engine::NextFrame();
}

// ---- hammer ---------------------------------------------------------------------------------

void HammerItemEff::Awake() { _EffAni = engine::Ref<engine::ClipPlayer>(node().GetComponent<engine::ClipPlayer>()); }
void HammerItemEff::OnDestroy() {
    _EffAni.Reset();
    _target.Reset();
}

// The target is kept as a Ref because the routine bursts it half a second later, when the tile may
// no longer exist. The icon is set on each play, since the object is reused.
void HammerItemEff::ShowHammerEff(BoardTile* target) {
    _target = engine::Ref<BoardTile>(target);
    ShowIcon(&node(), "icon_hammer");
    StartRoutine(_showHammerEff());
}

void HammerItemEff::ShowBurstEffect() {
    if (auto* b = Board()) {
        b->ShowItemBurstEff(_target.Get());
        b->ShakeCamera();
    }
}

// Counted from the start of the clip, the flash and camera shake come at 0.2 s and the tile's
// burst at 0.5 s. Colours are reserved before Burst so that they are already in place when it
// runs.
engine::Routine HammerItemEff::_showHammerEff() {
    Sound::Play("sfx_item_01");
    if (_EffAni) _EffAni->Play(kClip);
    co_await engine::Seconds(0.2f);
    ShowBurstEffect();
    co_await engine::Seconds(0.3f);
    // A tile in prison skips this preparation, but the Burst after it still happens. The branches
    // exclude each other, so a tile with several of these features is prepared for the first match
    // only.
    if (BoardTile* t = _target.Get(); t && !t->IsPrison() && t->featureControl()) {
        BoardTileFeatureControl* f = t->featureControl();
        const std::vector<Category> colours = AllColours();
        if (t->HasTileFeature(TileProperty::ColorStone)) {
            // When either side is below 1, both sides get a reservation; otherwise a random draw
            // picks one. Durabilities 0 and 2 reserve both sides, 2 and 1 just one.
            if (f->lhsDurability() < 1 || f->rhsDurability() < 1) {
                f->AddReserveLhsCategory(colours, true);
                f->AddReserveRhsCategory(colours, true);
            } else if (engine::Random::Range(0, 2) == 0) {
                f->AddReserveLhsCategory(colours, true);
            } else {
                f->AddReserveRhsCategory(colours, true);
            }
        } else if (t->HasTileFeature(TileProperty::SquareColorStone)) {
            f->AddReserveCategory(colours);
        } else if (t->isPinwheel() || t->isJewelBox()) {
            f->AddReserveLastCategory();
        } else if (t->HasTileFeature(TileProperty::Waffle) && !t->IsFixedProperty()) {
            // A tile in the Waffle state is burst and an Empty one is turned to Mix; in other
            // states the waffle is left as it is here.
            if (f->waffleState() == static_cast<int>(Waffle::WaffleState::Waffle))
                f->BurstWaffle();
            else if (f->waffleState() == static_cast<int>(Waffle::WaffleState::Empty))
                f->SetWaffleInfo(static_cast<int>(Waffle::WaffleState::Mix), true);
        }
    }
    if (BoardTile* t = _target.Get()) t->Burst(nullptr, true, false);
    UsedItem();
    co_await WhilePlaying(_EffAni, kClip);
    // This has to be the last step: once given back, the node may be taken for another target, and
    // anything done to it here would disturb that use.
    BoardPool::Give(kPool, &node());
}

// ---- colour stick ---------------------------------------------------------------------------

void ColorStickItemEff::Awake() {
    _EffAni = engine::Ref<engine::ClipPlayer>(node().GetComponent<engine::ClipPlayer>());
}
void ColorStickItemEff::OnDestroy() {
    _EffAni.Reset();
    _targetTile.Reset();
    _dicTargets.clear();
}

// Picks the targets before the clip starts, by the colour the target has now. They are sorted into
// groups that _burst later plays one after another. Without a board, a target or its tile the
// groups stay empty, and the routine still runs to its end and reports the item as used.
void ColorStickItemEff::ShowColorStickEff(Block* target) {
    auto* b = Board();
    if (b) b->ResetAvailableItemArea();
    _targetTile = engine::Ref<BoardTile>(target ? target->tile() : nullptr);
    _dicTargets.clear();
    BoardTile* centre = _targetTile.Get();
    if (b && centre && target) {
        for (BoardTile* t : b->GetSameCategoryBlocks(target->category())) {
            Block* blk = t->block();
            if (!blk) continue;
            const FeatureCategory f = blk->feature();
            // Blocks with these features are neither highlighted nor put in a group, so the stick
            // does not burst them even when their colour matches.
            if (f == FeatureCategory::Sushi || f == FeatureCategory::Switch || f == FeatureCategory::Foot ||
                f == FeatureCategory::PopcornPot)
                continue;
            // The group is the smaller of the column and row distances, so group 0 is the whole
            // row and column of the centre and later groups lie further from that cross. With the
            // centre at (4, 4), tile (4, 8) gives min(0, 4) = 0, (6, 5) gives min(2, 1) = 1 and
            // (7, 7) gives 3.
            const int group = std::min(std::abs(t->x() - centre->x()), std::abs(t->y() - centre->y()));
            _dicTargets[group].push_back(engine::Ref<BoardTile>(t));
            // Highlight and group entry go together: _burst clears the highlight only on tiles it
            // finds in the groups.
            t->SetHighlight(true);
        }
    }
    ShowIcon(&node(), "icon_colorbat");
    StartRoutine(_showColorStickEff());
}

void ColorStickItemEff::ShowBurstEffect() {
    if (auto* b = Board()) {
        b->ShowItemBurstEff(_targetTile.Get());
        b->ShakeCamera();
    }
}

engine::Routine ColorStickItemEff::_showColorStickEff() {
    Sound::Play("sfx_item_02");
    if (_EffAni) _EffAni->Play(kClip);
    co_await engine::Seconds(0.2f);
    ShowBurstEffect();
    co_await engine::Seconds(0.3f);
    // The bursts run as a routine of their own beside the rest of the clip, so the object is
    // returned after whichever of the two ends later.
    engine::RoutineHandle burst = StartRoutine(_burst());
    co_await WhilePlaying(_EffAni, kClip);
    // The bursts belong to this object: it goes back to the pool once they are done too.
    co_await burst;
    BoardPool::Give(kPool, &node());
}

engine::Routine ColorStickItemEff::_burst() {
    // The rings burst outwards, a step apart; the board goes on when the last has gone.
    std::map<int, std::vector<engine::Ref<BoardTile>>> targets = _dicTargets;
    // A group without tiles costs neither a sound nor a wait. With tiles in groups 0 and 3 only,
    // the second burst follows the first by 0.1 s. The loop reads a local copy of the groups, so a
    // change to the member during the waits does not upset it.
    for (int group = 0; group <= kLastGroup; ++group) {
        auto it = targets.find(group);
        if (it == targets.end()) continue;
        for (auto& t : it->second)
            if (t) t->Burst(nullptr, false, false);
        Sound::Play("sfx_block_01");
        co_await engine::Seconds(0.1f);
    }
    co_await engine::NextFrame();
    // Highlights are taken off after the last group and not ring by ring. Each Ref is tested again
    // because a tile may have gone during the waits.
    for (auto& [group, cells] : targets)
        for (auto& t : cells)
            if (t) t->SetHighlight(false);
    _dicTargets.clear();
    // Reported here and not after the clip, so the game can go on as soon as the last ring is
    // done, even if the stick is still moving.
    UsedItem();
}

// ---- claw -------------------------------------------------------------------------------------

void CrawEff::Awake() { _EffAni = engine::Ref<engine::ClipPlayer>(node().GetComponent<engine::ClipPlayer>()); }
void CrawEff::OnDestroy() {
    _EffAni.Reset();
    _target.Reset();
}

void CrawEff::ShowCrawEff(BoardTile* target) {
    _target = engine::Ref<BoardTile>(target);
    ShowIcon(&node(), "icon_claw");
    StartRoutine(_showCrawEff());
}

void CrawEff::ShowBurstEffect() {
    if (auto* b = Board()) {
        b->ShowItemBurstEff(_target.Get());
        b->ShakeCamera();
    }
}

// The claw bursts its tile at 0.2 s, sooner than the hammer's 0.5 s, and then lets the clip run
// out before the object goes back to the pool.
engine::Routine CrawEff::_showCrawEff() {
    Sound::Play("sfx_item_01");
    if (_EffAni) _EffAni->Play(kClip);
    co_await engine::Seconds(0.2f);
    if (BoardTile* t = _target.Get()) {
        // Reserved before the burst, so that the parts hold on to their present colour when Burst
        // changes the tile.
        if (t->isPinwheel() || t->isJewelBox()) ReserveLastCategory(t);
        // The flag is cleared ahead of Burst, so this burst runs with it off.
        t->SetBurstCrossStripe(false);
        t->Burst(nullptr, true, false);
    }
    UsedItem();
    co_await WhilePlaying(_EffAni, kClip);
    BoardPool::Give(kPool, &node());
}

// ---- plus moves -----------------------------------------------------------------------------

void PlusMoveItemEff::Awake() {
    _animTurn = engine::Ref<engine::ClipPlayer>(node().GetComponent<engine::ClipPlayer>());
    engine::Node* glow = node().Find("Sprite");
    _effectSprite = engine::Ref<engine::SpriteRenderer>(glow ? glow->GetComponent<engine::SpriteRenderer>() : nullptr);
}
void PlusMoveItemEff::OnDestroy() {
    _animTurn.Reset();
    _effectSprite.Reset();
}

// Announces the extra moves, then counts them onto the board one by one. Unlike the hammer, stick
// and claw routines it does not call Give, so the object is still out of the pool when this ends.
// With a count of 0 the text and highlight appear for the clip's length and no move is added.
engine::Routine PlusMoveItemEff::ShowPlusMove(int moveCount) {
    auto* b = Board();
    _moveCount = moveCount;
    if (b) b->HighlightRemainTurn(true);
    _moveCountText = "+" + std::to_string(moveCount);
    if (b) b->SetPlusMoveText(_moveCountText);
    Sound::Play("sfx_item_04");
    if (_effectSprite) _effectSprite->GetNode()->SetActive(true);  // a pooled copy may come back hidden
    // Without a player the length is 0, and the counting starts with no wait for the clip.
    const float length = _animTurn ? _animTurn->Length(kClip) : 0;
    if (_animTurn) _animTurn->Play(kClip);
    co_await engine::Seconds(length);
    for (int i = 0; i < moveCount; ++i) {
        // The board is looked up again after each wait, because the pointer from the start may be
        // stale by then. The count is also read afresh at each step, so changes made in between
        // are kept: 3 moves on 12 show 13, 14 and 15, kStepSeconds apart.
        if (auto* board = Board()) {
            board->SetTurnCount(board->turnCount() + 1);
            board->moveCountChanged++;
            board->ShowTurnCountAni();
        }
        Sound::Play("sfx_item_04_02");
        co_await engine::Seconds(kStepSeconds);
    }
    if (auto* board = Board()) {
        // Undoes the text and highlight set at the start; leaving this out would keep both on the
        // board after the effect.
        board->SetPlusMoveText({});
        board->HighlightRemainTurn(false);
    }
}

// Adds one move immediately, with the same three board updates as a single step of ShowPlusMove.
// `_plusCount` counts the calls, including those made while there is no board.
void PlusMoveItemEff::PlusTurn() {
    if (auto* b = Board()) {
        b->SetTurnCount(b->turnCount() + 1);
        b->moveCountChanged++;
        b->ShowTurnCountAni();
    }
    ++_plusCount;
}

// ---- equip line ---------------------------------------------------------------------------------

void EquipItemEff::Awake() {
    if (engine::Node* halo = node().Find("Halo"))
        _animHalo = engine::Ref<engine::ClipPlayer>(halo->GetComponent<engine::ClipPlayer>());
    // The line is looked up under the anchor, so without an anchor both Refs stay empty; _line
    // tests each of them before use.
    _anchorLine = engine::Ref<engine::Node>(node().Find("Anchor_Line"));
    if (_anchorLine) _spriteLine = engine::Ref<engine::Node>(_anchorLine->Find("Sprite_Line"));
}
void EquipItemEff::OnDestroy() {
    _target.Reset();
    _animHalo.Reset();
    _anchorLine.Reset();
    _spriteLine.Reset();
}

// Time grows with distance between two limits: 0 gives 0.1 s, 300 gives 0.199 s, and from about
// 909 on it stays at 0.4 s. The lower limit also keeps _line from dividing by zero.
float EquipItemEff::LineSeconds(float distance) { return std::clamp(distance * 0.00033f + 0.1f, 0.1f, 0.4f); }

// The block may have gone while the line was flying, so null is accepted. Features other than
// these four leave the block unchanged.
void EquipItemEff::ApplyFeature(Block* block, FeatureCategory feature) {
    if (!block) return;
    switch (feature) {
        case FeatureCategory::Ribbon: block->MakeFeatureRibbon(false); break;
        case FeatureCategory::Special: block->MakeFeatureSpecial(false); break;
        case FeatureCategory::StripeNS: block->MakeFeatureStripe(VXDirection::North, false); break;
        case FeatureCategory::StripeEW: block->MakeFeatureStripe(VXDirection::East, false); break;
        default: break;
    }
}

// The flight shared by the three SetEquipEff overloads that take a distance. A null parent leaves
// the node where it already hangs.
engine::Routine EquipItemEff::_line(engine::Node* parent, float distance, float angle) {
    _angle = angle;
    _duration = LineSeconds(distance);
    // The halo belongs to the arrival, so it is hidden for the flight; a reused object could still
    // show it.
    if (engine::Node* halo = node().Find("Halo")) halo->SetActive(false);
    if (parent) node().SetParent(parent, false);
    // Centres the node on its parent but keeps its z, so its depth does not change.
    node().SetLocalPosition(Vec3(0, 0, node().LocalPosition().z));
    node().SetLocalScale(1.0f);
    if (_anchorLine) {
        _anchorLine->SetActive(true);
        // The line starts at y = distance and slides to 0, so the turned axis must point from the
        // target back to the source. The half turn does this: with angle 0 the line starts below
        // the target and moves up.
        _anchorLine->SetLocalRotation(angle + 180);
    }
    // The line grows in 0.1 s while it slides from the source onto the target.
    for (float t = 0;; t += engine::Time::Delta()) {
        // With distance 300, `_duration` is 0.199 s. At t = 0.05 the line has grown to 0.505 of
        // its length and stands at about y = 225, a quarter of the way.
        const float grow = std::min(t / 0.1f, 1.0f), slide = std::min(t / _duration, 1.0f);
        if (_spriteLine) {
            _spriteLine->SetLocalScale(Vec3(1, 0.01f + 0.99f * grow, 1));
            _spriteLine->SetLocalPosition(Vec3(0, distance * (1 - slide), 0));
        }
        // Tested after the line is placed, so the last pass puts it exactly on the target before
        // it is hidden.
        if (t >= _duration) break;
        co_await engine::NextFrame();
    }
    if (_anchorLine) _anchorLine->SetActive(false);
}

// Shows the halo for the length of its clip while the block plays its own equip animation. Without
// a halo player the length is 0, so the halo is hidden again without a clip's wait.
engine::Routine EquipItemEff::_halo() {
    engine::Node* halo = node().Find("Halo");
    if (halo) halo->SetActive(true);
    const float length = _animHalo ? _animHalo->Length(kHaloClip) : 0;
    if (_animHalo) _animHalo->Play(kHaloClip);
    if (Block* b = _target.Get(); b && b->spriteControl()) b->spriteControl()->ShowEquipItemAni();
    co_await engine::Seconds(length);
    if (halo) halo->SetActive(false);
}

// Flies the line to a node instead of a block: nothing is applied on arrival and no halo follows.
// Resetting `_target` keeps a reused object from holding its earlier block.
engine::Routine EquipItemEff::SetEquipEff(engine::Node* parent, float distance, float angle) {
    _target.Reset();
    co_await _line(parent, distance, angle);
}

// The feature appears when the line arrives, not when the call is made. After the wait the block
// is read from `_target`, because the raw `block` pointer may be stale by then.
engine::Routine EquipItemEff::SetEquipEff(Block* block, FeatureCategory feature, float distance, float angle) {
    _target = engine::Ref<Block>(block);
    co_await _line(nullptr, distance, angle);
    ApplyFeature(_target.Get(), feature);
    co_await _halo();
}

// Takes the same course as the feature overload but gives the block a new colour on arrival; a
// block that has gone is skipped.
engine::Routine EquipItemEff::SetEquipEff(Block* block, Category category, float distance, float angle) {
    _target = engine::Ref<Block>(block);
    co_await _line(nullptr, distance, angle);
    if (Block* b = _target.Get()) b->SetCategory(category);
    co_await _halo();
}

// Equips on the spot with no flight. As _line does not run, the node's parent, position and scale
// stay as they were, and the anchor has to be hidden here.
engine::Routine EquipItemEff::SetEquipEff(Block* block, FeatureCategory feature) {
    _target = engine::Ref<Block>(block);
    if (_anchorLine) _anchorLine->SetActive(false);
    ApplyFeature(_target.Get(), feature);
    co_await _halo();
}

// ---- windows --------------------------------------------------------------------------------------

namespace {
// `scale` makes up for icons drawn small in their sheet.
void SetWindowIcon(engine::Node& root, const std::string& frame, float scale = 1.0f) {
    if (engine::Node* icon = root.Find("Window/Icon")) {
        // The scale is written on every call, also when it is 1, so a reused window does not keep
        // the size of its last icon.
        icon->SetLocalScale(scale);
        if (auto* s = icon->GetComponent<engine::SpriteRenderer>()) ShowBoardFrame(*s, frame);
    }
}
void SetWindowText(engine::Node& root, const std::string& text) {
    if (engine::Node* n = root.Find("Window/Label"))
        if (auto* l = n->GetComponent<engine::UILabel>()) l->SetText(text);
}
}  // namespace

// Each later window lies wholly over the earlier ones. Counted from kWindowSortingOrder, window 0
// uses orders 0 and 1 and window 1 uses 2 and 3. With a step of one, the words of one window would
// share an order with the next balloon. A negative count is treated as 0.
void StackWindow(engine::Node& window, int count) {
    // Two orders a window, its balloon and icon, then its words.
    const int order = kWindowSortingOrder + 2 * std::max(count, 0);
    for (auto* sprite : window.GetComponentsInChildren<engine::SpriteRenderer>(true)) sprite->SetSortingOrder(order);
    for (auto* panel : window.GetComponentsInChildren<engine::UIPanel>(true)) panel->SetSortingOrder(order + 1);
}

void ContinueClearItemWindow::Awake() {
    _windowAni = engine::Ref<engine::ClipPlayer>(node().GetComponent<engine::ClipPlayer>());
}
void ContinueClearItemWindow::OnDestroy() { _windowAni.Reset(); }

// Fills in the icon and the words first, then starts the opening clip, so the window never opens
// with the content of its last use. It stays open until HideWindow is run.
void ContinueClearItemWindow::SetContinueClearItem() {
    _spriteIcon = "icon_190_treasureBasket_ingameskill";
    _labelText = YUUtils::GetText("text_treasure_basket_lobby_2");
    SetWindowIcon(node(), _spriteIcon, 1.6f);
    SetWindowText(node(), _labelText);
    if (_windowAni) {
        _windowAni->Stop();
        _windowAni->Play("SkillWindowAppear");
    }
}

// Closes the window and returns it to the pool after the closing clip. Without a player the wait
// ends at once and the window goes straight back.
engine::Routine ContinueClearItemWindow::HideWindow() {
    if (_windowAni) _windowAni->Play("SkillWindowDisappear");
    co_await WhilePlaying(_windowAni, "SkillWindowDisappear");
    BoardPool::Give(kPool, &node());
}

void CharacterSkillWindow::Awake() {
    _windowAni = engine::Ref<engine::ClipPlayer>(node().GetComponent<engine::ClipPlayer>());
}
void CharacterSkillWindow::OnDestroy() { _windowAni.Reset(); }

void CharacterSkillWindow::SetSkillWindow(int skillId) {
    namespace id = CharacterSkillId;
    _labelText = YUUtils::GetText("character_skill_text_001");
    // Skills of one kind share an icon name, and the picture is then chosen from `_itemIcon`, not
    // from the id. An id without a case therefore repeats the picture of the name already held,
    // and a name outside the list below gives "icon_question".
    switch (skillId) {
        case id::Line1Active:
        case id::Line2Active:
        case id::LinePuzzle: _itemIcon = "icon_block_line_small"; break;
        case id::Twinkle1Active:
        case id::Twinkle2Active:
        case id::TwinklePuzzle: _itemIcon = "icon_block_wide_small"; break;
        case id::Rainbow1Active:
        case id::Rainbow2Active:
        case id::RainbowPuzzle: _itemIcon = "icon_rainbowBlock_small"; break;
        case id::Move2Puzzle: _itemIcon = "icon_move_small"; break;
        default: break;  // the window keeps its icon
    }
    // The drawn pictures of those icons, at the window's size.
    const std::string frame = _itemIcon == "icon_move_small"           ? "icon_skill_move_big"
                              : _itemIcon == "icon_rainbowBlock_small" ? "icon_rainbow"
                              : _itemIcon == "icon_block_line_small"   ? "icon_skill_line_big"
                              : _itemIcon == "icon_block_wide_small"   ? "icon_skill_wide_big"
                                                                       : "icon_question";
    // The skill pictures are drawn at half size in their sheet.
    SetWindowIcon(node(), frame, frame.starts_with("icon_skill_") ? 2.0f : 1.0f);
    SetWindowText(node(), _labelText);
    ShowWindow();
}

// Starts the opening clip from the beginning. Without a player nothing is animated, but
// SetSkillWindow has already set the icon and words.
void CharacterSkillWindow::ShowWindow() {
    if (!_windowAni) return;
    _windowAni->Stop();
    _windowAni->Play("SkillWindowAppear");
}

// The wait covers only the closing clip, and Give comes after it; given back earlier, the window
// could be reused while still closing.
engine::Routine CharacterSkillWindow::HideWindow() {
    if (_windowAni) _windowAni->Play("SkillWindowDisappear");
    co_await WhilePlaying(_windowAni, "SkillWindowDisappear");
    BoardPool::Give(kPool, &node());
}

MABREL_COMPONENT(CharacterSkillWindow)
MABREL_COMPONENT(ColorStickItemEff)
MABREL_COMPONENT(ContinueClearItemWindow)
MABREL_COMPONENT(CrawEff)
MABREL_COMPONENT(EquipItemEff)
MABREL_COMPONENT(HammerItemEff)
MABREL_COMPONENT(PlusMoveItemEff)

}  // namespace game::puzzle

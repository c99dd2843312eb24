// The board's stage items: buttons and modes, target areas, the counted curtain, the launch
// of each item's effect and the puzzle character's bat skill.
#include <algorithm>
#include <charconv>

#include <fmt/format.h>

#include <nlohmann/json.hpp>
#include "content/Event.pb.h"
#include "engine/anim/clip_player.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "game/core/push_cache.h"
#include "game/core/sound.h"
#include "game/core/user_data_manager.h"
#include "game/puzzle/blocks/block.h"
#include "game/puzzle/blocks/block_bomb.h"
#include "game/puzzle/board/board_pool.h"
#include "game/puzzle/cell/cell.h"
#include "game/puzzle/turn/game_control.h"
#include "game/ui/yu_utils.h"

#include "game/core/extension.h"
#include "game/puzzle/blocks/block_sushi.h"
#include "game/puzzle/board/game_ui_control.h"
#include "game/puzzle/effects/item_effects.h"
#include "game/puzzle/gimmicks/tile_feature_control.h"
#include "game/puzzle/gimmicks/tile_fishing.h"
#include "game/puzzle/gimmicks/tile_gift_box.h"
#include "game/puzzle/gimmicks/tile_mole.h"
#include "game/puzzle/gimmicks/tile_waffle.h"
#include "game/puzzle/puzzle_hooks.h"
#include "game/puzzle/stage/puzzle_characters.h"
#include "game/ui/screens.h"
#include "game/ui/ui_manager.h"

namespace game::puzzle {

using engine::Vec3;

// The default branch covers Unused as well as any id outside the four items, so the result is
// never empty.
std::string_view Name(StageGameItemSId item) {
    switch (item) {
        case StageGameItemSId::Hammer: return "HAMMER";
        case StageGameItemSId::Bat: return "BAT";
        case StageGameItemSId::Shuffle: return "SHUFFLE";
        case StageGameItemSId::Claw: return "CLAW";
        default: return "UNUSED";
    }
}

// Reads the count live from the user data on each call, so nothing here can go stale. Without a
// user data manager the answer is 0, which OnItemButtonClicked treats the same as owning none.
int OwnedCount(StageGameItemSId item) {
    const UserDataManager* user = UserDataManager::instance();
    return user ? user->GetStageGameItemCount(static_cast<Velmor::Enum::StageGameItemSId>(item)) : 0;
}

// Overwrites the stored count and does not add to it. Without a user data manager the call does
// nothing.
void SetOwnedCount(StageGameItemSId item, int count) {
    if (UserDataManager* user = UserDataManager::instance())
        user->SetStageGameItemCount(static_cast<Velmor::Enum::StageGameItemSId>(item), count);
}

// Splits the number into a family (the hundred thousands) and a variant (the rest). Family 1 gives
// moves, 2 bombs and 3 both; variant 2 adds the rainbow, and 3 adds the rainbow and the random
// one. So 100002 is moves plus rainbow, 200001 is bombs alone and 300003 has all four.
ContinuePackage ContinuePackage::Of(int continueType) {
    ContinuePackage p;
    const int family = continueType / 100000, variant = continueType % 100000;
    // Both parts must lie in 1 to 3. Numbers such as 0, 400001 or 100004 return the package as
    // default built.
    if (family < 1 || family > 3 || variant < 1 || variant > 3) return p;
    p.moves = family == 1 || family == 3;
    p.bombs = family == 2 || family == 3;
    p.rainbow = variant >= 2;
    p.random = variant == 3;
    return p;
}

// Gives the lowest timer among the bomb blocks on the board, or -1 when none has a timer. Callers
// must keep -1 apart from 0, which stands for a bomb that has run down.
int GameUIControl::GetBombCount() const {
    // A negative value marks that no timer has been found yet, so the first one found is taken
    // whatever its size.
    int smallest = -1;
    for (int x = 0; x < BOARD_WIDTH; ++x)
        for (int y = 0; y < BOARD_HEIGHT; ++y) {
            const BoardTile* t = GetBoardTile(x, y);
            const Block* b = t ? t->block() : nullptr;
            if (!b || b->feature() != FeatureCategory::Bomb || !b->bombTimer()) continue;
            const int timer = b->bombTimer()->timer();
            if (smallest < 0 || timer < smallest) smallest = timer;
        }
    return smallest;
}

// The combined case has to be tested first, since the two single tests below would also match it.
// With 3 moves left and a bomb at 0 the result is MoveBombStageFail, while 5 moves and a bomb at 0
// give BombStageFail. With 0 moves a bomb at 4 still gives the combined fail, but a bomb at 5, or
// the -1 for no bomb, gives MoveStageFail.
StageFailType FailTypeOf(int movesLeft, int smallestBomb) {
    if ((smallestBomb == 0 && movesLeft < 5) || (smallestBomb >= 1 && smallestBomb <= 4 && movesLeft == 0))
        return StageFailType::MoveBombStageFail;
    if (movesLeft == 0) return StageFailType::MoveStageFail;
    if (smallestBomb == 0) return StageFailType::BombStageFail;
    return StageFailType::None;
}

namespace {

// Indexed by ItemIndex, so the order must stay hammer, bat, shuffle, claw, the same as the log
// names in OnItemButtonClicked.
const char* const kHintKeys[] = {"TEXT_ITEM_DESC_HAMMER_USE", "TEXT_ITEM_DESC_COLORBAT_USE",
                                 "TEXT_ITEM_DESC_SHUFFLE_USE", "text_item_desc_claw"};

// Accepts a null block and answers false, which lets the area checks ask about empty cells.
bool Is(const Block* b, FeatureCategory f) { return b && b->feature() == f; }

// Switch and cooler blocks, and disabled number blocks, stand in the way of the hammer and claw.
bool BlockedKind(const Block* b) {
    return Is(b, FeatureCategory::Switch) || Is(b, FeatureCategory::Cooler) || (b && b->IsNumberBlockDisable());
}

// True as soon as one of the properties is on the cell. The cell itself must not be null.
bool HasAny(const BoardTile* t, std::initializer_list<TileProperty> properties) {
    for (TileProperty p : properties)
        if (t->HasTileFeature(p)) return true;
    return false;
}

// An absent feature reads as 0, the same as one whose durability is used up.
int FeatureState(const BoardTile* t, TileProperty p) {
    const TileFeature* f = t->GetTileFeature(p);
    return f ? f->durability : 0;
}

}  // namespace

// ---- buttons ------------------------------------------------------------------------------------

void GameUIControl::OnItemButtonClicked(StageGameItemSId item) {
    static const char* const kLogs[] = {"OnHammerButtonClicked", "OnColorStickButtonClicked", "OnRefreshButtonClicked",
                                        "OnCrawButtonClicked"};
    engine::Log::Info("{}", kLogs[ItemIndex(item)]);
    auto* control = GameControl::instance;
    if (!control) return;
    // In item mode the chosen item's own button is the one left live: a second press puts
    // the item back, as the cancel button does (the other buttons wait for play mode).
    // Once a target is touched every button is off until the item has done its work.
    if (_selectItemType == item && control->CurrentState() == TurnState::Using_Item && !miniSkillInUse &&
        IsItemButtonEnabled(ItemIndex(item))) {
        if (auto& blocked = ItemHooks::Get().inputBlocked; blocked && blocked()) return;
        if (!control->stageEditorPresent) Sound::Play("sfx_003-01");
        control->CancelItem(item);
        return;
    }
    // Past this point the press can only come while the board waits for a swap, with no cancel
    // button live and no character skill running.
    if (!IsAvailableClickButton()) return;
    // In the stage editor items are free: neither the owned count nor the sound applies. In play,
    // a press on an item the player does not own leads to the item offer and selects nothing.
    if (!control->stageEditorPresent) {
        if (OwnedCount(item) < 1) {
            RequestItemInfo(static_cast<int>(item));
            return;
        }
        Sound::Play("sfx_003-01");
    }
    if (_selectItemType == item)
        control->CancelItem(item);
    else
        control->SelectItem(item);
}

void GameUIControl::OnCancelButtonClicked() {
    Sound::Play("sfx_003-01");
    if (GameControl::instance) GameControl::instance->CancelItem(_selectItemType);
}

// The shared gate for the item and mission info buttons. All conditions must hold: the turn waits
// for a swap, cancel is not live, the input hook does not block and no character skill is in use.
// An unset hook counts as not blocking.
bool GameUIControl::IsAvailableClickButton() const {
    auto* control = GameControl::instance;
    if (!control || !control->IsWaitingSwap()) return false;
    // ApplyButtonState turns cancel on exactly while an item or skill can be put back, so this
    // flag shuts out a second item during item mode.
    if (itemButtons.cancelEnabled) return false;
    if (auto& blocked = ItemHooks::Get().inputBlocked; blocked && blocked()) return false;
    return !miniSkillInUse;
}

// Works in two steps: ApplyButtonState settles the flags in itemButtons, then ShowItemWidgets is
// called once they are complete.
void GameUIControl::UpdateButtonState(bool bDisable) {
    engine::Log::Debug("UpdateButtonState bDisable = {}", bDisable);
    ApplyButtonState(bDisable);
    ShowItemWidgets();
}

void GameUIControl::ApplyButtonState(bool bDisable) {
    // Pause is allowed from the player's second stage on.
    const UserDataManager* user = UserDataManager::instance();
    // With no user data manager the pause is allowed.
    const bool pauseAllowed = !user || user->GetCurStage() >= 2;
    auto& ib = itemButtons;
    // Negative when no item is selected. Every use of it as an index below is guarded by a check
    // for that.
    const int chosen = ItemIndex(_selectItemType);
    auto hint = [&] { return chosen >= 0 ? YUUtils::GetText(kHintKeys[chosen]) : std::string(); };
    // A running character skill is handled apart and returns early, so the item buttons' enabled
    // flags and sorting order stay as they were.
    if (miniSkillInUse) {
        if (bDisable) {
            ib.pauseShown = pauseAllowed;
            ib.cancelShown = false;
            HideBallon();
        } else {
            ib.pauseShown = ib.pauseEnabled = false;
            // Cancel takes the pause button's place here and follows the same stage rule, so on
            // the first stage neither one is shown.
            ib.cancelShown = ib.cancelEnabled = pauseAllowed;
            if (chosen >= 0) ShowBallon(hint());
        }
        return;
    }
    // In a tutorial everything starts out disabled. With no item chosen it ends there; with one
    // chosen the general rules below run as well and can enable that item's button and cancel.
    if (PuzzleHooks::InGameTutorial()) {
        ib.pauseShown = pauseAllowed;
        ib.cancelShown = false;
        ib.pauseEnabled = ib.cancelEnabled = false;
        ib.enabled.fill(false);
        if (chosen < 0) return;
    }
    // Puts all buttons back on the same order first, so a button raised for an earlier choice does
    // not stay raised.
    ib.sortingOrder.fill(1);
    if (bDisable) {
        ib.enabled.fill(false);
        ib.pauseShown = pauseAllowed;
        ib.cancelShown = false;
        ib.pauseEnabled = ib.cancelEnabled = false;
        HideBallon();
    } else if (chosen >= 0) {
        ib.pauseShown = ib.pauseEnabled = false;
        ib.cancelShown = ib.cancelEnabled = true;
        ib.enabled.fill(false);
        ib.sortingOrder[chosen] = 3;
        ib.enabled[chosen] = true;
        // Goes up by one on each pass through item mode, so a repeated update with the same item
        // still changes the value.
        ++ib.animPlays;
        ShowBallon(hint());
    } else {
        ib.pauseShown = ib.pauseEnabled = pauseAllowed;
        ib.cancelShown = ib.cancelEnabled = false;
        ib.enabled.fill(true);
        HideBallon();
    }
}

// Which balloon is used depends on miniSkillInUse at this moment: the skill has its own balloon,
// the items share the other. The flag and text in itemButtons are set along with the widget and
// must stay in step with it.
void GameUIControl::ShowBallon(const std::string& text) {
    if (miniSkillInUse)
        itemButtons.miniBalloonShown = true;
    else
        itemButtons.balloonShown = true;
    itemButtons.balloonText = text;
    if (miniSkillInUse)
        ShowBallonWidget(_animMiniBallon, _labelMiniBallon, true);
    else
        ShowBallonWidget(_animItemBallon, _labelItemBallon, true);
}

// Clears both balloons whatever miniSkillInUse says now, because it may have changed since the
// balloon was shown.
void GameUIControl::HideBallon() {
    itemButtons.balloonShown = itemButtons.miniBalloonShown = false;
    ShowBallonWidget(_animItemBallon, _labelItemBallon, false);
    ShowBallonWidget(_animMiniBallon, _labelMiniBallon, false);
}

// ---- target areas ------------------------------------------------------------------------------

bool GameUIControl::CheckAvailableItemArea(StageGameItemSId item) {
    switch (item) {
        case StageGameItemSId::Hammer: return CheckAvailableHammerItemArea();
        case StageGameItemSId::Bat: return CheckAvailableColorStickItemArea();
        case StageGameItemSId::Shuffle: return CheckAvailableShuffleItemArea();
        case StageGameItemSId::Claw: return CheckAvailableCrawItemArea();
        default: return false;
    }
}

// Rebuilds _lstMove with every cell the hammer may hit, highlights those cells and tells whether
// there is at least one. A cell qualifies through its block or, failing that, through a feature on
// the cell. Only cells in the Normal state are looked at.
bool GameUIControl::CheckAvailableHammerItemArea() {
    ResetAvailableItemArea();
    int count = 0;
    for (int x = 0; x < BOARD_WIDTH; ++x)
        for (int y = 0; y < BOARD_HEIGHT; ++y) {
            BoardTile* t = GetBoardTile(x, y);
            if (!t || t->state() != TileState::Normal) continue;
            Block* b = t->block();
            bool target = false;
            // A block that is not of a blocked kind makes the cell a target at once, before any
            // feature is looked at, so paper does not rule out such a cell.
            if (b && !BlockedKind(b)) {
                // Reached only for an empty cell or a blocked kind of block. Paper then rules the
                // cell out, even if a stone, chain or pinwheel is there too.
                target = true;
            } else if (!t->HasTileFeature(TileProperty::Paper)) {
                // Pinwheels and jewel boxes, with their sub cells, count on their own. The
                // branches below add this to their own test, so a spent waffle or mole on such a
                // cell does not hide it.
                const bool mark = HasAny(t, {TileProperty::Pinwheel, TileProperty::SubPinwheel, TileProperty::JewelBox,
                                             TileProperty::SubJewelBox});
                const bool chain = t->HasTileFeature(TileProperty::Chain);
                if (HasAny(t, {TileProperty::Stone, TileProperty::ColorStone, TileProperty::SquareColorStone,
                               TileProperty::Jelly, TileProperty::Dust, TileProperty::Chimney})) {
                    target = true;
                } else if (chain) {
                    target = true;
                } else if (b) {
                    target = mark;
                } else if (auto* waffle = t->GetTileFeature(TileProperty::Waffle)) {
                    // Only the Empty and Waffle states take a hit; in its other states a waffle
                    // counts only through the mark.
                    const auto s = static_cast<Waffle*>(waffle)->state();
                    target = mark || s == Waffle::WaffleState::Empty || s == Waffle::WaffleState::Waffle;
                } else if (t->HasTileFeature(TileProperty::Mole)) {
                    // The mole counts while it has durability left.
                    target = mark || FeatureState(t, TileProperty::Mole) > 0;
                } else if (auto* hole = dynamic_cast<FishingHole*>(t->GetTileFeature(TileProperty::FishingHole))) {
                    // The fishing hole counts only when ready or when the bait is taken; during
                    // its other states the cell is left out.
                    target = mark || hole->state() == FishingHole::FishigState::FISHING_READY ||
                             hole->state() == FishingHole::FishigState::TAKE_BAIT;
                } else {
                    target = mark;
                }
            }
            if (!target || ContainsItemTarget(t)) continue;
            _lstMove.push_back(TileRef(t));
            t->SetHighlight(true);
            ++count;
        }
    return count > 0;
}

// Rebuilds _lstMove for the bat, which needs a block to aim at: empty cells and cells with a mole
// out are never targets. Here features only exclude, so a pinwheel or jewel box that makes a cell
// a hammer target takes it away from the bat.
bool GameUIControl::CheckAvailableColorStickItemArea() {
    ResetAvailableItemArea();
    int count = 0;
    for (int x = 0; x < BOARD_WIDTH; ++x)
        for (int y = 0; y < BOARD_HEIGHT; ++y) {
            BoardTile* t = GetBoardTile(x, y);
            if (!t || t->state() != TileState::Normal) continue;
            Block* b = t->block();
            if (!b || t->isMoleOut()) continue;
            if (HasAny(t, {TileProperty::Jelly, TileProperty::Chain, TileProperty::Pinwheel, TileProperty::SubPinwheel,
                           TileProperty::JewelBox, TileProperty::SubJewelBox}))
                continue;
            // These blocks are refused for what they are, whatever lies on the cell, and so is any
            // block with a foot block.
            if (Is(b, FeatureCategory::Sushi) || Is(b, FeatureCategory::Switch) || Is(b, FeatureCategory::PopcornPot) ||
                Is(b, FeatureCategory::Cooler) || b->IsNumberBlockDisable() || b->footBlock())
                continue;
            if (ContainsItemTarget(t)) continue;
            _lstMove.push_back(TileRef(t));
            t->SetHighlight(true);
            ++count;
        }
    return count > 0;
}

// Rebuilds _lstMove for the claw by two opposite rules. An empty cell or a block of a pop category
// counts only if a pinwheel or chimney is on the cell. Other blocks count by default and are ruled
// out by jelly, a chain, a mole that is out or one of the refused block kinds.
bool GameUIControl::CheckAvailableCrawItemArea() {
    ResetAvailableItemArea();
    int count = 0;
    for (int x = 0; x < BOARD_WIDTH; ++x)
        for (int y = 0; y < BOARD_HEIGHT; ++y) {
            BoardTile* t = GetBoardTile(x, y);
            if (!t || t->state() != TileState::Normal) continue;
            Block* b = t->block();
            bool target;
            if (!b || b->IsPopCategory())
                target = HasAny(t, {TileProperty::Pinwheel, TileProperty::SubPinwheel, TileProperty::Chimney});
            else
                target = !HasAny(t, {TileProperty::Jelly, TileProperty::Chain}) && !t->isMoleOut() &&
                         !Is(b, FeatureCategory::Sushi) && !Is(b, FeatureCategory::Switch) &&
                         !Is(b, FeatureCategory::Cooler) && !b->IsNumberBlockDisable();
            if (!target || ContainsItemTarget(t)) continue;
            _lstMove.push_back(TileRef(t));
            t->SetHighlight(true);
            ++count;
        }
    return count > 0;
}

// Highlights the whole board whatever the cells hold or their state, and always succeeds. It does
// not reset first, so cells already in _lstMove stay there and the check for doubles keeps them
// from being added twice.
bool GameUIControl::CheckAvailableShuffleItemArea() {
    for (int x = 0; x < BOARD_WIDTH; ++x)
        for (int y = 0; y < BOARD_HEIGHT; ++y)
            if (BoardTile* t = GetBoardTile(x, y); t && !ContainsItemTarget(t)) {
                _lstMove.push_back(TileRef(t));
                t->SetHighlight(true);
            }
    return true;
}

// Compares references to the cell, so it answers by identity and not by position. It keeps
// _lstMove free of doubles.
bool GameUIControl::ContainsItemTarget(BoardTile* t) const {
    return std::find(_lstMove.begin(), _lstMove.end(), TileRef(t)) != _lstMove.end();
}

// The highlights must go off before the list is cleared, since _lstMove is the only record here of
// which cells were lit. A reference can have gone empty in the meantime and is passed over.
void GameUIControl::ResetAvailableItemArea() {
    for (auto& t : _lstMove)
        if (t) t->SetHighlight(false);
    _lstMove.clear();
}

// ---- the curtain ----------------------------------------------------------------------------------

void GameUIControl::SetHighlight(bool show, float alpha) { SetHighlight(show, 0, true, alpha); }

// Shows and hides are counted, so the curtain goes away only when every show has had its hide. Two
// shows and one hide leave the count at 1 and the curtain up, now heading for the alpha passed
// with that hide.
void GameUIControl::SetHighlight(bool bShow, float time, bool, float alpha) {
    _hightlightCount += bShow ? 1 : -1;
    engine::Log::Debug("SetHighlight : {}", _hightlightCount);
    // A hide without a show is forgotten, so it cannot swallow the next show.
    if (_hightlightCount < 0) _hightlightCount = 0;
    // The running fade must stop first, or two routines would write highlightAlpha in turn. The
    // new fade starts from the alpha reached so far, so the change does not jump.
    if (_tweenCurtain) StopRoutine(_tweenCurtain);
    _tweenCurtain = {};
    // Hiding takes 0.08 seconds whatever time was passed; only a show uses the caller's time.
    const float seconds = bShow ? time : 0.08f;
    if (seconds > 0 && CanHostRoutines()) {
        if (_hightlightCount <= 0) {
            // A curtain that is already off needs no fade to zero.
            if (curtainActive) _tweenCurtain = StartRoutine(_tweenCurtainTo(0, seconds, true));
        } else {
            curtainActive = true;
            curtainTarget = alpha;
            _tweenCurtain = StartRoutine(_tweenCurtainTo(alpha, seconds, false));
        }
        return;
    }
    // Without a duration, or where no routine can run, the end state is set at once. It matches
    // what the fade would leave behind.
    if (_hightlightCount <= 0) {
        curtainActive = false;
        highlightAlpha = 0;
    } else {
        curtainActive = true;
        curtainTarget = highlightAlpha = alpha;
    }
}

// Moves highlightAlpha in a straight line from its present value. From 0 to 0.58 over 0.2 seconds,
// it stands at 0.29 after 0.1 seconds.
engine::Routine GameUIControl::_tweenCurtainTo(float alpha, float seconds, bool deactivate) {
    const float from = highlightAlpha;
    for (float t = 0; t < seconds; t += engine::Time::Delta()) {
        highlightAlpha = from + (alpha - from) * (t / seconds);
        co_await engine::NextFrame();
    }
    // The loop ends before writing the last value, so the exact target is set here. The curtain is
    // turned off only after that, at the end of a hide.
    highlightAlpha = alpha;
    if (deactivate) {
        curtainActive = false;
        highlightAlpha = 0;
    }
    // Forgets its own handle, so a later SetHighlight does not try to stop a routine that has
    // ended.
    _tweenCurtain = {};
}

// Drops all outstanding shows at once, without a fade. A hide that still arrives for one of them
// is caught by the clamp at zero in SetHighlight.
void GameUIControl::ResetHighlight() {
    if (_tweenCurtain) StopRoutine(_tweenCurtain);
    _tweenCurtain = {};
    _hightlightCount = 0;
    curtainTarget = 0.58f;
    highlightAlpha = 0;
    curtainActive = false;
}

// ---- launches -----------------------------------------------------------------------------------

namespace {
// A pooled effect on the cell's anchor at the cell's position, 60 nearer the viewer.
engine::Node* TakeEffect(const char* pool, BoardTile* target) {
    // Null covers a missing cell, a cell without an anchor and a pool that gives nothing. The
    // launches below answer it by putting the item back.
    if (!target || !target->anchor()) return nullptr;
    engine::Node* obj = BoardPool::Take(pool, target->anchor());
    if (!obj) return nullptr;
    obj->SetLocalPosition(Vec3(0, 0, -60));
    return obj;
}
}  // namespace

void GameUIControl::UseItemHammer(BoardTile* target) {
    engine::Log::Info("UseItemHammer");
    if (!target) return;
    // A mole that is out is hit directly, without the hammer effect. UsedItem is therefore called
    // here, as no effect is there to carry the item on.
    if (target->isMoleOut()) {
        target->Burst(nullptr, true, false);
        if (GameControl::instance) GameControl::instance->UsedItem();
        return;
    }
    engine::Node* obj = TakeEffect(HammerItemEff::kPool, target);
    auto* eff = obj ? obj->GetComponent<HammerItemEff>() : nullptr;
    if (!eff) {
        // No effect to play: the item is given back untouched.
        if (GameControl::instance) GameControl::instance->CancelItem(_selectItemType);
        return;
    }
    // The effect is mirrored on the right half of the board. The scale is set for both halves,
    // because a pooled node can still carry the mirror from its last use.
    obj->SetLocalScale(target->x() < BOARD_WIDTH / 2 ? Vec3(1, 1, 1) : Vec3(-1, 1, 1));
    eff->ShowHammerEff(target);
}

// Takes the block and finds the cell through it. A null block, or one without a cell, makes
// TakeEffect return null, so it ends in the same cancel as a missing effect and cell is valid
// afterwards.
void GameUIControl::UseItemColorStick(Block* target) {
    engine::Log::Info("UseItemColorStick");
    BoardTile* cell = target ? target->tile() : nullptr;
    engine::Node* obj = TakeEffect(ColorStickItemEff::kPool, cell);
    auto* eff = obj ? obj->GetComponent<ColorStickItemEff>() : nullptr;
    if (!eff) {
        if (GameControl::instance) GameControl::instance->CancelItem(_selectItemType);
        return;
    }
    obj->SetLocalScale(cell->x() < BOARD_WIDTH / 2 ? Vec3(1, 1, 1) : Vec3(-1, 1, 1));
    eff->ShowColorStickEff(target);
}

// Follows the same steps as the hammer, but the claw is not mirrored by side.
void GameUIControl::UseItemCraw(BoardTile* target) {
    engine::Node* obj = TakeEffect(CrawEff::kPool, target);
    auto* eff = obj ? obj->GetComponent<CrawEff>() : nullptr;
    if (!eff) {
        if (GameControl::instance) GameControl::instance->CancelItem(_selectItemType);
        return;
    }
    obj->SetLocalScale(Vec3(1, 1, 1));
    eff->ShowCrawEff(target);
}

// Plays a one-off clip on the cell and returns the node to its pool when the clip ends. It has no
// influence on the item's turn: if no effect can be had, it simply shows nothing.
void GameUIControl::ShowItemBurstEff(BoardTile* target) {
    engine::Node* obj = TakeEffect("ItemBurstEff", target);
    if (!obj) return;
    auto* player = obj->GetComponent<engine::ClipPlayer>();
    if (!player) {
        BoardPool::Give("ItemBurstEff", obj);
        return;
    }
    // The callback runs later, when the node may be gone, so it holds a reference it can test and
    // not the bare pointer.
    engine::Ref<engine::Node> ref(obj);
    // The node comes back from the pool with its player. Without this, callbacks from earlier uses
    // would pile up and give the same node back several times.
    player->onFinished.Clear();
    player->onFinished.Add(engine::Callback<const std::string&>(obj, [ref](const std::string&) {
        if (ref) BoardPool::Give("ItemBurstEff", ref.Get());
    }));
    player->Play("Item_Burst_Eff");
}

// ---- the puzzle character's bat -----------------------------------------------------------------

int GameUIControl::GetSubSkillCount(int mainSkillID, const CharacterSkillInfo& subSkill) {
    namespace id = CharacterSkillId;
    // No chance, no draw: the random number is only taken when the sub skill has a value above
    // zero.
    if (subSkill.skillValue <= 0) return 0;
    const int r = engine::Random::Range(1, 101);
    // The value is a fraction compared with a draw in percent. A value of 0.25 becomes 25, so a
    // draw of 25 still passes and 26 gives 0.
    if (subSkill.skillValue * 100 < r) return 0;
    // The bat bonuses named as a main skill give their count whatever the sub skill is, but
    // only once the chance has come up.
    if (mainSkillID == id::Bat2MoreSubActive) return 2;
    if (mainSkillID == id::Bat3MoreSubActive) return 3;
    const int sub = subSkill.skillID;
    // The main skill picks the family and the sub skill must belong to it. Line1Active with
    // Line2MoreSubActive gives 2, while the same main skill with a rainbow or bat bonus gives 0.
    switch (mainSkillID) {
        case id::Line1Active:
        case id::Line2Active: return sub == id::Line1MoreSubActive ? 1 : sub == id::Line2MoreSubActive ? 2 : 0;
        case id::Twinkle1Active:
        case id::Twinkle2Active: return sub == id::Twinkle1MoreSubActive ? 1 : sub == id::Twinkle2MoreSubActive ? 2 : 0;
        case id::Rainbow1Active:
        case id::Rainbow2Active: return sub == id::Rainbow1MoreSubActive ? 1 : sub == id::Rainbow2MoreSubActive ? 2 : 0;
        case id::Bat4Active:
        case id::Bat5Active: return sub == id::Bat3MoreSubActive ? 3 : sub == id::Bat2MoreSubActive ? 2 : 0;
        default: return 0;
    }
}

// The block is handed over as a reference, since the routine runs over many frames and the block
// may disappear meanwhile.
void GameUIControl::UsePuzzleSkillBatActive(Block* target, int burstCount) {
    engine::Log::Info("UsePuzzleSkillBatActive");
    if (CanHostRoutines()) StartRoutine(_usePuzzleSkillBat(BlockRef(target), burstCount));
}

// UsedItem waits until all hits are done. It also runs when the target was already gone and the
// inner routine left at once, so the turn goes on in that case too.
engine::Routine GameUIControl::_usePuzzleSkillBat(BlockRef target, int burstCount) {
    co_await _userPuzzleSkillBatActive(target, burstCount);
    if (GameControl::instance) GameControl::instance->UsedItem();
    if (auto* m = IngamePuzzleCharacterManager::instance) {
        m->Reset();
        // The count is read after Reset, so one is added to whatever Reset leaves.
        m->SetUsedCount(m->usedCount() + 1);
    }
}

// Hits the target first and then up to burstCount - 1 other blocks of its category in random
// order, 0.1 seconds apart. With a burstCount of 4 and only two others available, three blocks are
// hit in all.
engine::Routine GameUIControl::_userPuzzleSkillBatActive(BlockRef target, int burstCount) {
    if (!target || !target->tile()) co_return;
    // The cell and the list of same-category cells must be taken before the first burst, since the
    // block they are read from may not outlast it.
    TileRef targetTile(target->tile());
    std::vector<TileRef> cells;
    for (BoardTile* t : GetSameCategoryBlocks(target->category())) cells.push_back(TileRef(t));
    Extension::RandomSort(cells);
    // Asked again at each hit and not once when the list is built, because the board can change
    // during the waits. A skipped cell does not use up one of the hits.
    auto skipped = [](BoardTile* t) {
        return !t || !t->block() || Is(t->block(), FeatureCategory::Sushi) || Is(t->block(), FeatureCategory::Switch);
    };
    targetTile->SetHighlight(true);
    targetTile->Burst(nullptr, false, false);
    // Every hit sounds, however close together.
    Sound::Play("sfx_item_05");
    int burst = 0;
    for (auto& t : cells) {
        if (burst >= burstCount - 1) break;
        if (skipped(t.Get())) continue;
        ++burst;
        t->SetHighlight(true);
        t->Burst(nullptr, false, false);
        Sound::Play("sfx_block_01");
        co_await engine::Seconds(0.1f);
    }
    int lowered = 0;
    for (auto& t : cells) {
        if (lowered >= burst) break;
        if (skipped(t.Get())) continue;
        t->SetHighlight(false);
        ++lowered;
    }
    if (targetTile) targetTile->SetHighlight(false);
    // Leaves a short pause before control returns to _usePuzzleSkillBat, which then reports the
    // item as used.
    co_await engine::Seconds(0.2f);
    co_await engine::NextFrame();
}

void GameUIControl::UsePuzzleSkillHammerActive(BoardTile*, const CharacterSkillInfo&) {
    engine::Log::Info("UsePuzzleSkillHammerActive");
    if (CanHostRoutines()) StartRoutine(_userPuzzleSkillHammerActive());
}

engine::Routine GameUIControl::_userPuzzleSkillHammerActive() {
    co_await engine::NextFrame();
    if (GameControl::instance) GameControl::instance->UsedItem();
}

// ---- the turn end of an item -----------------------------------------------------------------------

void GameUIControl::UsedItemRemainAction() {
    if (CanHostRoutines()) StartRoutine("_usedItemRemainAction", _usedItemRemainAction());
}

// Settles what an item set off before the turn may end: first the waffles, then the animations of
// the stage's goal. If there was something to wait for, the board is checked for falling blocks;
// otherwise the turn ends here.
engine::Routine GameUIControl::_usedItemRemainAction() {
    co_await CheckWaffleMixed();
    bool waited = false;
    // Only the counter of the current goal is asked, and other goals never hold up the turn. It is
    // read anew each frame until it drops to zero.
    auto busy = [this] {
        switch (missionType()) {
            case MissionType::Fishing: return FishingHole::fishingHoleAni > 0;
            case MissionType::MakeSushi: return SushiBlock::sushiMakeAni() > 0;
            case MissionType::FindMole: return Mole::moleActionCount() > 0;
            default: return false;
        }
    };
    while (busy()) {
        waited = true;
        co_await engine::NextFrame();
    }
    if (auto* control = GameControl::instance) {
        if (waited) {
            // The selected item is kept on this path; it is cleared only on the other one, just
            // before EndTurn.
            control->CheckFallBlock();
        } else {
            _selectItemType = StageGameItemSId::Unused;
            control->EndTurn();
        }
    }
    co_await engine::NextFrame();
}

// ---- counts and marks --------------------------------------------------------------------------------

void GameUIControl::UpdateItemInfo() {
    HammerCount(OwnedCount(StageGameItemSId::Hammer));
    ColorStickCount(OwnedCount(StageGameItemSId::Bat));
    RefreshCount(OwnedCount(StageGameItemSId::Shuffle));
    ClawCount(OwnedCount(StageGameItemSId::Claw));
    CheckEvent();
    UpdateItemSaleMark();
}

// Shows count on top of what is owned: with 3 owned and a count of 2 the button reads 5. The
// stored count is left as it is, and an id that is no item is ignored.
void GameUIControl::UpdateItemDisplayCount(StageGameItemSId type, int count) {
    const int i = ItemIndex(type);
    if (i >= 0) SetItemCount(i, count + OwnedCount(type));
}

void GameUIControl::CheckEvent() {
    // Only a limited sale of the claw shows its button unowned: a sale of another item is as no
    // sale, and the claw shows when the player owns one.
    const auto salePush = PushCache::Get<Velmor::Event::LimitedStageGameItemSaleEvent_NotiPush>();
    // The two enums are different types, so the ids are compared as plain numbers.
    const bool clawOnSale =
        salePush && static_cast<int>(salePush->stagegameitemsid()) == static_cast<int>(StageGameItemSId::Claw);
    const bool shown = clawOnSale || OwnedCount(StageGameItemSId::Claw) > 0;
    // The frame and the claw's button must change together, so both follow the same flag.
    itemButtons.groupSprite = shown ? "frm_150_item_dinoFoot_right" : "frm_ingameUI_right";
    itemButtons.clawShown = shown;
    // The stamp event marks all items or none; it does not depend on which are owned or on sale.
    itemButtons.eventMark.fill(PushCache::Get<Velmor::Event::ItemStampEvent_NotiPush>() != nullptr);
    ShowItemWidgets();
}

void GameUIControl::UpdateItemSaleMark() {
    // Cleared before anything is read, so marks from an event that is over, or whose data cannot
    // be read, do not linger.
    itemButtons.saleMark.fill(false);
    // The extra data of the stage-item discount event's icon names the items on sale.
    const UserDataManager* user = UserDataManager::instance();
    const auto type = Velmor::Enum::EventType::STAGE_GAME_ITEM_DISCOUNT;
    const auto* icon = user ? user->GetEventIcons().Find(type) : nullptr;
    // Find gives a pointer to the stored icon, so both the entry and the icon behind it are
    // checked before the data is read.
    if (icon && *icon && !(*icon)->extradata().empty()) ReadSaleMarks((*icon)->extradata());
    ShowItemWidgets();
}

void GameUIControl::ReadSaleMarks(const std::string& data) {
    // The hammer, bat and shuffle badges. Data that is no list of item ids marks nothing and
    // does not stop the stage.
    const auto json = nlohmann::ordered_json::parse(data, nullptr, false);
    if (!json.is_object() || !json.contains("itemSIds") || !json["itemSIds"].is_array()) return;
    for (const auto& element : json["itemSIds"]) {
        // Ids may come as numbers or as text. Text with no leading digits leaves this 0, and
        // elements of other types do as well; "2" and 2 mean the same.
        int id = 0;
        if (element.is_number_integer()) {
            id = element.get<int>();
        } else if (element.is_string()) {
            const std::string text = element.get<std::string>();
            std::from_chars(text.data(), text.data() + text.size(), id);
        }
        const int i = ItemIndex(static_cast<StageGameItemSId>(id));
        // The claw has index 3 and gets no badge, even when its id is in the list.
        if (i >= 0 && i < 3) itemButtons.saleMark[i] = true;
    }
}

std::vector<std::string> GameUIControl::MissionGuidePages(MissionType type) {
    // The lessons' pages serve the goals they explain. The campaign brings most goals in at
    // another stage than the lesson that owns the goal's page (the chained blocks, the friends'
    // skills, the pattern, the happiness gauge, a gimmick of no name), so those goals have a
    // page of their own and keep only the lessons' "check the goal" page after it.
    switch (type) {
        case MissionType::Fishing: return {"Tutorial_5015102", "Tutorial_5015103"};
        case MissionType::MakeSushi: return {"Tutorial_Goal_Sushi"};
        case MissionType::MakeWaffle: return {"Tutorial_Goal_Waffle", "Tutorial_5026103"};
        case MissionType::RemoveNumber: return {"Tutorial_Goal_Number", "Tutorial_5112103"};
        case MissionType::FindFoot: return {"Tutorial_Foot_A", "Tutorial_Foot_B"};
        case MissionType::MakePopcorn: return {"Tutorial_Goal_Popcorn", "Tutorial_5166103"};
        case MissionType::RemoveDice: return {"Tutorial_Dice_A", "Tutorial_Dice_B"};
        case MissionType::RemoveColorStone: return {"Tutorial_Goal_ColorStone"};
        case MissionType::CollectBlock: return {"Tutorial_Goal_Collect"};
        case MissionType::FindFake: return {"Tutorial_5000602"};
        case MissionType::FindMole: return {"Tutorial_Goal_Mole"};
        case MissionType::MatchLottery: return {"Tutorial_Goal_Lottery"};
        // An empty list means the goal has no guide, and OnMissionInfoButtonClicked then opens
        // nothing.
        default: return {};
    }
}

void GameUIControl::OnMissionInfoButtonClicked() {
    if (!IsAvailableClickButton()) return;
    auto* control = GameControl::instance;
    if (!control) return;
    Screens::Request guide;
    guide.pages = MissionGuidePages(control->missionControl.type());
    if (!guide.pages.empty()) Screens::Open("UI_GuideBook", guide);
}

// The offer itself lies behind a hook. When none is set, pressing an unowned item has no effect.
void GameUIControl::RequestItemInfo(int itemKey) {
    if (auto& offer = ItemHooks::Get().requestItemInfo) offer(static_cast<StageGameItemSId>(itemKey));
}

}  // namespace game::puzzle

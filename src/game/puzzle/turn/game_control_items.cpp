// Items and puzzle skills in the turn: the Using_Item and Using_PuzzleSkill states, the item
// requests and the pre-game show's hand-back.
#include <fmt/format.h>

#include "engine/core/log.h"
#include "game/puzzle/blocks/block.h"
#include "game/puzzle/board/game_ui_control.h"
#include "game/puzzle/cell/cell.h"
#include "game/puzzle/stage/puzzle_characters.h"
#include "game/puzzle/turn/game_control.h"
#include "game/ui/message_popup_manager.h"
#include "game/ui/yu_utils.h"

namespace game::puzzle {

using S = TurnState;
using Sig = VXQSignals;

// The board's selected type is set before the dispatch, because HandleUsingItem reads it from the
// board for SELECT_ITEM_SIG and not from the event.
void GameControl::SelectItem(StageGameItemSId itemType) {
    if (!IsIn(S::Managing_Game)) return;
    if (auto* b = board()) b->SetSelectItemType(itemType);
    VXEvent e{Sig::SELECT_ITEM_SIG};
    e.item = static_cast<int>(itemType);
    Dispatch(e);
}

// The board forgets its selection first, so the event has to carry the id for the cancel handling
// to read.
void GameControl::CancelItem(StageGameItemSId itemType) {
    if (_state != S::Using_Item) return;
    if (auto* b = board()) b->SetSelectItemType(StageGameItemSId::Unused);
    VXEvent e{Sig::CANCEL_ITEM_SIG};
    e.item = static_cast<int>(itemType);
    Dispatch(e);
}

void GameControl::RequestUseGameItem(StageGameItemSId itemType) {
    if (stageEditorPresent) return;
    engine::Log::Info("RequestUseGameItem itemType = {}", Name(itemType));
    if (auto& send = ItemHooks::Get().requestUseItem) send(itemType);
}

// ---- Using_Item -----------------------------------------------------------------------------------

void GameControl::ItemInput() {
    if (!InputEnabled) return;
    // One touch a use: the press taken stays taken until the state is left, so a second tap
    // while the effect plays cannot launch the item again.
    const Pointer p = pointer ? pointer() : Pointer{};
    if (!p.down || _touch) return;
    auto* b = board();
    BoardTile* tile = GetTileFromPos(p.screen);
    // Refused taps return before _touch is set, so they do not use up the press: a finger held
    // down can still slide on to a valid cell.
    if (!tile || tile->state() != TileState::Normal) return;
    const StageGameItemSId item = b->selectItemType();
    engine::Log::Info("selectItem : {}", Name(item));
    if (ItemIndex(item) < 0) return;
    // The shuffle has no target cell. A press on a cell in the Normal state uses it at once,
    // skipping BURST_ITEM_SIG and the target check.
    if (item == StageGameItemSId::Shuffle) {
        _touch = true;
        UsedItem();
        return;
    }
    if (!b->ContainsItemTarget(tile)) return;
    _touch = true;
    VXEvent e{Sig::BURST_ITEM_SIG};
    e.tile = engine::Ref<BoardTile>(tile);
    e.item = static_cast<int>(item);
    Dispatch(e);
}

// Returns true when the signal was dealt with in this state and false for the rest, so the caller
// can tell the two apart.
bool GameControl::HandleUsingItem(const VXEvent& e) {
    auto* b = board();
    switch (e.sig) {
        case Sig::SELECT_ITEM_SIG: UseItemEvent(e.sig, b->selectItemType()).ReadyForUseItem(); return true;
        case Sig::BURST_ITEM_SIG:
            BurstItemEvent(e.sig, e.tile, static_cast<StageGameItemSId>(e.item)).Burst();
            return true;
        case Sig::USED_ITEM_SIG: {
            _swapable = _touch = false;
            // The id is kept now: entering Waiting_Swap forgets the chosen item.
            const StageGameItemSId item = b->selectItemType();
            // Kept in a local because the flag is needed both for the count here and for the
            // request below, with state changes in between. A mini character's skill takes nothing
            // from the owned items and is not entered in the use record.
            const bool mini = b->miniSkillInUse;
            if (!mini) {
                // The owned count stops at 0: 3 becomes 2, and 0 stays 0 instead of going
                // negative.
                SetOwnedCount(item, std::max(OwnedCount(item) - 1, 0));
                const std::string key = std::to_string(static_cast<int>(item));
                ++_dicUsedItemInfo[key];
                engine::Log::Info("_dicUsedItemInfo key = {}", key);
                b->UpdateItemInfo();
            }
            b->ResetAvailableItemArea();
            b->SetHighlight(false, 0, true, 0.58f);
            b->UpdateButtonState(true);
            if (item == StageGameItemSId::Shuffle) {
                // The state changes before the signal goes out, so that Shuffle_Block is the state
                // that receives it.
                TransitionTo(S::Shuffle_Block);
                Dispatch(Sig::SHUFFLE_ITEM_START_SIG);
            } else {
                TransitionTo(S::Bursting);
            }
            if (mini) {
                // The use is reported once, through the mini character or through the item
                // request, after the board has moved on to its next state.
                if (auto* m = IngameMiniCharacterManager::instance) m->RequestUseSkill();
                b->miniSkillInUse = false;
            } else {
                RequestUseGameItem(item);
            }
            return true;
        }
        // The id comes from the event here, since CancelItem and InvaildItem have already set the
        // board's selection to Unused.
        case Sig::CANCEL_ITEM_SIG:
            UseItemEvent(e.sig, static_cast<StageGameItemSId>(e.item)).CancelItem();
            _swapable = _touch = false;
            b->ResetAvailableItemArea();
            b->SetHighlight(false, 0, true, 0.58f);
            if (auto* m = IngameMiniCharacterManager::instance) m->CancelSkill();
            b->miniSkillInUse = false;
            TransitionTo(S::Waiting_Swap);
            return true;
        case Sig::WAIT_SWAP_SIG: TransitionTo(S::Waiting_Swap); return true;
        case Sig::MATCHING_SIG:
            TransitionTo(S::Waiting_Match);
            // The same event is sent again after the transition, so Waiting_Match handles the
            // match with its blocks intact.
            Dispatch(e);
            return true;
        default: return false;
    }
}

// ---- the item events ----------------------------------------------------------------------------

void GameControl::UseItemEvent::ReadyForUseItem() {
    engine::Log::Info("ReadyForUseItem");
    auto* b = GameUIControl::instance;
    if (!b) return;
    // Only the four board items have targets; any other id does nothing.
    if (_item != StageGameItemSId::Hammer && _item != StageGameItemSId::Bat && _item != StageGameItemSId::Shuffle &&
        _item != StageGameItemSId::Claw)
        return;
    // With no cell to aim at, the item is cancelled before the buttons are disabled or the board
    // is highlighted, so there is nothing to undo.
    if (!b->CheckAvailableItemArea(_item)) {
        InvaildItem();
        return;
    }
    // The buttons stay off while the item waits for its target. BurstItemEvent::Burst and the used
    // and cancel handling turn them back on or reset the board.
    b->UpdateButtonState(false);
    b->SetHighlight(true, 0, false, 0.8f);
}

void GameControl::UseItemEvent::InvaildItem() {
    const StageGameItemSId item = _item;
    // The message may be dismissed long after this event, a temporary of HandleUsingItem, is gone.
    // The action therefore copies the id and looks up the board and the controller anew when it
    // runs.
    auto cancel = [item] {
        if (auto* board = GameUIControl::instance) board->SetSelectItemType(StageGameItemSId::Unused);
        if (GameControl* control = GameControl::instance) {
            VXEvent c{Sig::CANCEL_ITEM_SIG};
            c.item = static_cast<int>(item);
            control->Dispatch(c);
        }
    };
    // A small message says why; the item is put back however it is dismissed.
    const bool editor = GameControl::instance && GameControl::instance->stageEditorPresent;
    // Without a message to dismiss, the cancel has to run right away, or the turn would stay in
    // Using_Item with nothing to aim at.
    if (editor || !MessagePopupManager::Exists())
        cancel();
    else
        MessagePopupManager::instance()->PushMessage(YUUtils::GetText("INGAME_ITEM_USELESS"), UIAction(cancel),
                                                     UIAction(cancel));
}

void GameControl::BurstItemEvent::Burst() {
    auto* b = GameUIControl::instance;
    if (!b) return;
    b->UpdateButtonState(true);
    BoardTile* tile = _target.Get();
    switch (_item) {
        case StageGameItemSId::Hammer: b->UseItemHammer(tile); break;
        // The bat works on a block, not a cell, so a missing tile is passed on as a null block.
        case StageGameItemSId::Bat: b->UseItemColorStick(tile ? tile->block() : nullptr); break;
        case StageGameItemSId::Claw: b->UseItemCraw(tile); break;
        default: break;  // the shuffle is used by the turn controller itself
    }
}

// ---- Using_PuzzleSkill ----------------------------------------------------------------------------

namespace {
bool IsBatSkill(int id) { return id == CharacterSkillId::Bat5Active || id == CharacterSkillId::Bat4Active; }
}  // namespace

void GameControl::UsingCharacterSkillItemEvent::Burst() {
    auto* b = GameUIControl::instance;
    if (!b) return;
    b->UpdateButtonState(true);
    b->HideBallon();
    // Blocks the bat turns: 5 or 4 by the skill, and the costume's sub skill adds to them.
    auto* m = IngamePuzzleCharacterManager::instance;
    const PuzzleCostume* costume = m ? m->GetSelectedCostumeInfo() : nullptr;
    const int base = _skillID == CharacterSkillId::Bat5Active ? 5 : _skillID == CharacterSkillId::Bat4Active ? 4 : 0;
    if (base == 0) return;
    // With the five-block skill and a sub skill count of 2, the bat turns 5 + 2 = 7 blocks.
    // Without a costume the extra is 0.
    const int extra = costume ? GameUIControl::GetSubSkillCount(_skillID, costume->subSkill) : 0;
    b->UsePuzzleSkillBatActive(_target ? _target->block() : nullptr, base + extra);
}

void GameControl::PuzzleSkillInput() {
    if (!InputEnabled) return;
    const Pointer p = pointer ? pointer() : Pointer{};
    if (!p.down || _touch) return;  // as for items: one touch a use
    auto* m = IngamePuzzleCharacterManager::instance;
    BoardTile* tile = GetTileFromPos(p.screen);
    // The manager is tested before its skill is read below, and a tile off the marked target area
    // leaves the press free for another try.
    if (!m || !tile || tile->state() != TileState::Normal || !board()->ContainsItemTarget(tile)) return;
    const int skill = m->GetSelectedSkillID();
    if (!IsBatSkill(skill)) return;
    _touch = true;
    VXEvent e{Sig::USING_PUZZLESKILL_SIG};
    e.tile = engine::Ref<BoardTile>(tile);
    e.item = skill;
    Dispatch(e);
}

bool GameControl::HandleUsingPuzzleSkill(const VXEvent& e) {
    auto* b = board();
    auto* m = IngamePuzzleCharacterManager::instance;
    // A press that cannot be used hands the player back the swap.
    auto leave = [this, b, m] {
        if (m) m->bUsingSkill = false;
        b->ResetAvailableItemArea();
        TransitionTo(S::Waiting_Swap);
    };
    switch (e.sig) {
        case Sig::READY_PUZZLESKILL_SIG: {
            const PuzzleCostume* costume = m ? m->GetSelectedCostumeInfo() : nullptr;
            // The test order matters: costume is null when there is no manager, so the
            // missing-costume test returns before m is used. Passive skills and a skill already in
            // use also go back to the swap.
            if (!costume || costume->mainSkill.skillType != CharacterSkillType::ActiveSkill || m->bUsingSkill) {
                leave();
                return true;
            }
            const int skill = costume->mainSkill.skillID;
            m->bUsingSkill = true;
            if (IsBatSkill(skill)) {
                // The bat needs at least one cell to aim at. Otherwise leave undoes the
                // bUsingSkill flag set just above.
                if (!b->CheckAvailableColorStickItemArea()) {
                    leave();
                    return true;
                }
                // The item buttons show as usable again while the bat waits for its block; they
                // take no press until the swap is back (IsAvailableClickButton).
                b->EnableItemButtons();
                b->SetHighlight(true, 0, true, 0.8f);
                // The text comes from the language table at run time, so it needs fmt::runtime in
                // place of a compile-time format check. The number shown is the skill's base,
                // without the costume's extra blocks.
                b->ShowBallon(fmt::format(fmt::runtime(YUUtils::GetText("text_skill_colorbat_desc")),
                                          skill == CharacterSkillId::Bat5Active ? 5 : 4));
                return true;
            }
            // A skill that needs no target goes straight to its show, handled by this same method.
            Dispatch(Sig::SHOW_PUZZLESKILL_SIG);
            return true;
        }
        case Sig::SHOW_PUZZLESKILL_SIG:
            if (m) {
                m->bUsingSkill = true;
                m->SetPuzzleCharacterState(WorldPlayerState::Happy, m->selectedSlot);
            }
            // The state is not changed here. The routine moves the turn on when the show has
            // ended.
            StartRoutine(_showPuzzleSkill());
            return true;
        case Sig::USING_PUZZLESKILL_SIG: UsingCharacterSkillItemEvent(e.sig, e.tile, e.item).Burst(); return true;
        // Unlike the item handling, this lowers no owned count and sends no item request.
        case Sig::USED_ITEM_SIG:
            _swapable = _touch = false;
            if (m) {
                m->SetPuzzleCharacterState(WorldPlayerState::Happy, m->selectedSlot);
                m->ResetDepth();
            }
            b->ResetAvailableItemArea();
            b->SetHighlight(false, 0, true, 0.58f);
            b->UpdateButtonState(true);
            TransitionTo(S::Bursting);
            return true;
        case Sig::CANCEL_ITEM_SIG:
        case Sig::WAIT_SWAP_SIG: leave(); return true;
        default: return false;
    }
}

engine::Routine GameControl::_showPuzzleSkill() {
    auto* b = board();
    co_await b->ShowPuzzleCharacterSKill();
    // The manager is fetched after the wait, since it may have changed or gone during the show.
    auto* m = IngamePuzzleCharacterManager::instance;
    if (m) {
        m->Reset();
        m->SetUsedCount(m->usedCount() + 1);
    }
    if (!m || !m->bShowComboLevelSkill) {
        TransitionTo(S::Waiting_Swap);
        co_return;
    }
    // The callback writes to this local by reference. That holds because it lives in the routine's
    // frame, which stays in place while SetSkillComboItem is awaited.
    bool burst = false;
    co_await b->SetSkillComboItem([&burst](bool placed) { burst = placed; });
    // Placed combo items have to burst, so the turn goes to Bursting; if none were placed, the
    // player gets the swap back.
    TransitionTo(burst ? S::Bursting : S::Waiting_Swap);
}

// ---- the pre-game show ----------------------------------------------------------------------------

void GameControl::RunEquipShow() {
    // A second request during the show is dropped, so START_SIG is not sent twice for one show.
    if (_equipShowRunning) return;
    _equipShowRunning = true;
    StartRoutine(_showEquipItem());
}

engine::Routine GameControl::_showEquipItem() {
    co_await board()->ShowEquipItem();
    // The flag is cleared before the dispatch, so whatever START_SIG sets off finds the show
    // already over.
    _equipShowRunning = false;
    Dispatch(Sig::START_SIG);
}

}  // namespace game::puzzle

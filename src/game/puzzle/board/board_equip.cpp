// What a stage brings before its first swap, and a bought continue: boosts, the treasure
// basket's bonus, the equipped characters' skills, the puzzle character's skills and combos,
// with the placement of their specials and the per-cell effects that show them.
#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/anim/clip_player.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "game/core/extension.h"
#include "game/core/sound.h"
#include "game/puzzle/blocks/block.h"
#include "game/puzzle/blocks/block_parts.h"
#include "game/puzzle/blocks/block_sprite_control.h"
#include "game/puzzle/board/board_pool.h"
#include "game/puzzle/board/game_ui_control.h"
#include "game/puzzle/cell/cell.h"
#include "game/puzzle/effects/item_effects.h"
#include "game/puzzle/gimmicks/tile_fishing.h"
#include "game/puzzle/puzzle_hooks.h"
#include "game/puzzle/stage/puzzle_characters.h"
#include "game/puzzle/turn/game_control.h"

namespace game::puzzle {

using engine::Vec2;
using engine::Vec3;
using TileRef = GameUIControl::TileRef;

namespace {

// The last argument of each board-wide SetHighlight call below, raising and lowering alike, so one
// change here reaches them all. The one-argument SetHighlight in _equipOnCell works on a single
// cell and does not use it.
constexpr float kCurtain = 0.58f;
// Compared with stageType in ShowEquipItem, so they must stay equal to the values the stage data
// uses. They choose which info panel comes up, and the tower value also brings the floor's extra
// moves.
constexpr int kKobTowerStage = 3, kNormalStage = 1, kStarStage = 2, kEndContentsStage = 4, kTilviStage = 6,
              kCartoonStage = 7, kConceptStage = 8, kDessertStage = 10, kSecretToolStage = 12, kRoomDecoStage = 15;

bool Contains(const std::vector<StageBuffItemSId>& list, StageBuffItemSId item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

// Distance and angle (degrees about z, turning "up" towards the target) from a source to the
// node the trail hangs under, in that node's units: the trail reaches back that far in them.
struct Trail {
    float distance = 0, angle = 0;
};
// Only x and y of the source's world position count; its depth is dropped. A null source or holder
// gives a zero trail, so callers may pass an anchor that is not there.
Trail TrailTo(engine::Node* source, engine::Node* holder) {
    if (!source || !holder) return {};
    const Vec3 w = source->Position();
    const Vec2 local = holder->WorldToLocal(Vec2(w.x, w.y));
    // In its own space the holder sits at (0, 0), so the direction from the source to it is the
    // source's local position negated.
    const Vec2 dir(-local.x, -local.y);  // from the source to the cell
    Trail t;
    t.distance = std::sqrt(dir.x * dir.x + dir.y * dir.y);
    // A source straight below, at local (0, -100), gives dir (0, 100): distance 100, angle 0,
    // pointing up. A source to the left, at (-100, 0), gives dir (100, 0) and atan2(-100, 0),
    // which is -90 degrees, so "up" turns to the right.
    t.angle = t.distance > 0 ? std::atan2(-dir.x, dir.y) * 180.0f / 3.14159265f : 0;
    return t;
}
// Measures to the cell's anchor because _equipOnCell hangs the effect there; distance and angle
// are then in the units the effect itself is drawn in.
Trail TrailTo(engine::Node* source, BoardTile* cell) { return TrailTo(source, cell ? cell->anchor() : nullptr); }

}  // namespace

// Only the directionless Stripe is changed; other kinds pass through untouched. The draw is made
// anew on each call, so two stripes of one list may end up in different directions.
FeatureCategory GameUIControl::ResolveStripe(FeatureCategory kind) {
    if (kind != FeatureCategory::Stripe) return kind;
    return engine::Random::Value() < 0.5f ? FeatureCategory::StripeEW : FeatureCategory::StripeNS;
}

// A quick test for at least one plain coloured block outside a prison. It does not look at hidden
// blocks or moles as CollectEquipCells can, so true here does not promise that a placement finds a
// cell, and the placement routines still handle an empty list. Star blocks do not count: a board
// with nothing but stars gives false.
bool GameUIControl::HasEquipableTile() const {
    for (int x = 0; x < BOARD_WIDTH; ++x)
        for (int y = 0; y < BOARD_HEIGHT; ++y) {
            BoardTile* t = GetBoardTile(x, y);
            Block* b = t ? t->block() : nullptr;
            if (b && b->category() != Category::Happiness && b->feature() == FeatureCategory::None && !t->IsPrison())
                return true;
        }
    return false;
}

// The open plain cells of a placement (a visible coloured plain block, outside a prison, no
// mole out); star blocks go to `reserve` (or join the list when `allowStar`).
std::vector<TileRef> GameUIControl::CollectEquipCells(bool allowStar, bool visibleOnly,
                                                      std::vector<TileRef>* reserve) const {
    // Cells are gathered column by column, so the front of the list is not a random cell; callers
    // shuffle before taking it. With visibleOnly false, hidden blocks are kept as well.
    std::vector<TileRef> out;
    for (int x = 0; x < BOARD_WIDTH; ++x)
        for (int y = 0; y < BOARD_HEIGHT; ++y) {
            BoardTile* t = GetBoardTile(x, y);
            Block* b = t ? t->block() : nullptr;
            if (!b || (visibleOnly && b->IsBlockHidden()) || b->category() == Category::Happiness || t->IsPrison() ||
                t->isMoleOut())
                continue;
            // Star cells have three outcomes: with allowStar they join the main list and reserve
            // is left alone, else they are appended to reserve if one was passed, else they are
            // dropped. Blocks with another feature are never taken, so a placement does not
            // overwrite an existing special.
            if (b->feature() == FeatureCategory::None)
                out.push_back(TileRef(t));
            else if (b->feature() == FeatureCategory::Star && allowStar)
                out.push_back(TileRef(t));
            else if (b->feature() == FeatureCategory::Star && reserve)
                reserve->push_back(TileRef(t));
        }
    return out;
}

// ---- the sequence ---------------------------------------------------------------------------------

engine::Routine GameUIControl::ShowEquipItem() {
    auto& hooks = ItemHooks::Get();
    // The hooks are asked once per object. A later run works with whatever the earlier one left in
    // the two lists, which is how boosts held back by the mirror are still there, and spent ones
    // do not return.
    if (!equipListsRead) {
        equipListsRead = true;
        m_EquipedItemList.clear();
        if (hooks.equipedItems)
            for (int id : hooks.equipedItems()) m_EquipedItemList.push_back(static_cast<StageBuffItemSId>(id));
        // A hook that is not set counts as nothing equipped, for the items above as well as for
        // the skills here.
        m_EquipedCharacterSkillList =
            hooks.equipedSkills ? hooks.equipedSkills() : std::vector<ActivatedCharacterSkill>{};
    }
    auto* control = GameControl::instance;
    if (Contains(m_EquipedItemList, StageBuffItemSId::Mirror)) {
        // The mirror first: every plain block turns happy, the board bursts, and the other
        // boosts follow once it has settled.
        isMirrorImpacked = true;
        // Mirror is taken out before the first wait so that the next run goes down the other
        // branch. The remaining items stay listed, since this branch neither clears the lists nor
        // calls clearEquiped.
        std::erase(m_EquipedItemList, StageBuffItemSId::Mirror);
        co_await SetEquipLobbyLimitedItem();
        // Must come after the wait above: SetEquipLobbyLimitedItem returns only when each
        // collected cell has finished its flash, so the burst meets blocks that have already
        // turned happy. It also runs when no plain cell was found to turn.
        BurstAllBlocks(nullptr, nullptr, true);
        Sound::Play("sfx_block_22");
        co_await engine::Seconds(0.1f);
    } else {
        // Set before any boost is shown, and read back further down to decide whether
        // SetNumberState runs. The mirror branch does not set it.
        if (control) control->SetSkillActivated(true);
        if (stageType == kKobTowerStage) {
            // The count is recorded on each tower stage, but the effect that hands out the moves
            // is shown only from selectedStage 2 on.
            usedPlusMoveCount = towerPlusMoveCount;
            if (selectedStage >= 2) co_await ShowPlusMoveEff(towerPlusMoveCount, false);
        }
        // The three steps are awaited one after the other. Each looks at the board when its own
        // turn comes, so blocks that already carry a special by then are no longer plain and are
        // passed over.
        co_await SetContinuousClearItem();
        co_await SetEquipLobbyItem();
        co_await SetEquipCharacterItem();
        // Both of the play's lists are spent now, also when it had no skills: a board built
        // again for the same play (the tower's next floor) finds nothing left to apply.
        if (hooks.clearEquiped) hooks.clearEquiped();
    }
    if (control && control->isSkillActivated() && missionType() == MissionType::RemoveNumber) SetNumberState();
    // The steps above raise the highlight only if it is not up yet and leave it up, so that it
    // does not flicker between them. This is the one place in the sequence that lowers it.
    if (IsHighlighting()) SetHighlight(false, 0, true, kCurtain);
    ResetAvailableItemArea();
    if (auto* p = IngamePuzzleCharacterManager::instance) p->ShowPuzzleCharacter();
    if (auto* m = IngameMiniCharacterManager::instance) m->ShowMiniCharacter();
    // The panels of the events riding on play come up once the boosts have been shown.
    if (stageType == kNormalStage || stageType == kStarStage) {
        if (PuzzleHooks::cloverOpen) ShowIngameInfo(IngameInfoKind::Clover);
        if (PuzzleHooks::blockCollectOpen) ShowIngameInfo(IngameInfoKind::EventBlockCollect);
        if (PuzzleHooks::blockCollectRoyalPassOpen) ShowIngameInfo(IngameInfoKind::EventBlockCollectNRoyalPass);
        if (PuzzleHooks::cakeCollectOpen) ShowIngameInfo(IngameInfoKind::CakeCollect);
        // The panels made hidden at the lower right come up with them (a strip without a
        // reward keeps itself hidden).
        if (PuzzleHooks::christmasOpen) ShowIngameInfo(IngameInfoKind::Christmas);
        if (PuzzleHooks::specialBlockBattleOpen) ShowIngameInfo(IngameInfoKind::SpecialBlock);
        if (PuzzleHooks::stampOpen) ShowIngameInfo(IngameInfoKind::Stamp);
        if (PuzzleHooks::razorivOpen) ShowIngameInfo(IngameInfoKind::Razoriv);
    } else if (stageType == kKobTowerStage) {
        ShowIngameInfo(IngameInfoKind::PankoroTower);  // names the floor now played
    } else if (stageType == kEndContentsStage) {
        ShowIngameInfo(IngameInfoKind::EndContents);
    } else if (stageType == kCartoonStage) {
        ShowIngameInfo(IngameInfoKind::Cartoon);  // only with the stage's reward to show
    } else if (stageType == kConceptStage) {
        ShowIngameInfo(IngameInfoKind::Concept);
    } else if (stageType == kTilviStage) {
        ShowIngameInfo(IngameInfoKind::Tilvi);
    } else if (stageType == kDessertStage) {
        ShowIngameInfo(IngameInfoKind::Dessert);
    } else if (stageType == kSecretToolStage) {
        ShowIngameInfo(IngameInfoKind::SecretTool);
    } else if (stageType == kRoomDecoStage) {
        ShowIngameInfo(IngameInfoKind::RoomDeco);
    }
    // Undoes what SetEquipCharacterItem sets for each skill. The hook is called even if no friend
    // was shown in this run, so it has to cope with having nothing to hide.
    friendsSkillShown = 0;
    if (PuzzleHooks::hideFriendsSkill) co_await PuzzleHooks::hideFriendsSkill();
}

// Returns without a highlight when no plain block is left to turn; ShowEquipItem goes on with the
// burst either way.
engine::Routine GameUIControl::SetEquipLobbyLimitedItem() {
    if (HasEquipableTile()) {
        SetHighlight(true, 0, true, kCurtain);
        co_await ShowMirrorItemEff();
    }
}

engine::Routine GameUIControl::SetContinuousClearItem() {
    // The scene reads the basket's cached push when the stage starts: its step, once.
    const int n = basketStep;
    if (n < 1) co_return;
    // Zeroed before the first wait, so a second run, even one begun while this is still suspended,
    // finds no step and gives no bonus.
    basketStep = 0;
    std::vector<FeatureCategory> list;
    // The tiers add up, highest first. Step 1 gives Special; step 2 gives Ribbon, Stripe, Special;
    // step 3 the same plus three moves; step 4 puts another Special in front; step 5 makes it
    // Ribbon, Special, Ribbon, Stripe, Special. The order matters when cells run short, since
    // ShowContinuousClearEff places from the front and drops the rest.
    if (n >= 5) list.push_back(FeatureCategory::Ribbon);
    if (n >= 4) list.push_back(FeatureCategory::Special);
    if (n >= 2) list.insert(list.end(), {FeatureCategory::Ribbon, FeatureCategory::Stripe});
    if (n >= 1) list.push_back(FeatureCategory::Special);
    const bool equipable = HasEquipableTile();
    // Without a plain cell, steps 1 and 2 have nothing to show and end before the window opens.
    // From step 3 on the three moves are still due, so the routine continues.
    if (n < 3 && (!equipable || list.empty())) co_return;
    engine::Node* window = ShowContinueClearItemWindow(0);
    if (!IsHighlighting()) SetHighlight(true, 0, true, kCurtain);
    if (n >= 3) co_await ShowPlusMoveEff(3, false);
    if (equipable && !list.empty()) co_await ShowContinuousClearEff(list);
    // ShowContinuousClearEff only starts its placements and returns a frame later; this wait gives
    // them time on screen before the window goes and the next step begins.
    co_await engine::Seconds(1.2f);
    // The window may be null when there is no anchor or the pool gave none. Hiding is started but
    // not awaited, so the next boost need not wait for it.
    if (auto* w = window ? window->GetComponent<ContinueClearItemWindow>() : nullptr) StartRoutine(w->HideWindow());
}

engine::Routine GameUIControl::SetEquipLobbyItem() {
    co_await engine::Seconds(0.5f);
    // Tested after the pause, so it sees the board as the basket's placements have left it by
    // then.
    const bool equipable = HasEquipableTile();
    if (m_EquipedItemList.empty()) co_return;
    const bool move3 = Contains(m_EquipedItemList, StageBuffItemSId::Move3);
    const bool rainbow = Contains(m_EquipedItemList, StageBuffItemSId::Rainbow);
    const bool random = Contains(m_EquipedItemList, StageBuffItemSId::Random);
    // The highlight goes up only if something will be shown. Rainbow alone on a board without a
    // plain cell, for example, leaves it as it is, while Move3 needs no cell.
    if ((move3 || (equipable && (rainbow || random))) && !IsHighlighting()) SetHighlight(true, 0, true, kCurtain);
    if (move3) {
        engine::Log::Info("ItemType.AddMove3");
        co_await ShowPlusMoveEff(3, false);
    }
    if (equipable) {
        // With both boosts equipped the rainbow one runs alongside the mix, and only the mix is
        // awaited. Alone, it is awaited itself, so the step does not end right after starting it.
        if (rainbow) {
            engine::Log::Info("ItemType.RainbowTobbo");
            if (random)
                StartRoutine(ShowTobboItemEff());
            else
                co_await ShowTobboItemEff();
        }
        if (random) {
            engine::Log::Info("ItemType.RandomBlockGen");
            co_await ShowMixItemEff();
        }
    }
    // Emptied whether or not each item found a cell; a boost that could not be placed is not kept
    // for a later run.
    m_EquipedItemList.clear();
}

engine::Routine GameUIControl::SetEquipCharacterItem() {
    if (m_EquipedCharacterSkillList.empty()) {
        co_await engine::NextFrame();
        co_return;
    }
    co_await engine::Seconds(0.5f);
    if (!IsHighlighting()) SetHighlight(true, 0, true, kCurtain);
    std::vector<TileRef> reserve;
    // Shared by all the skill effects started below. They are not awaited and may outlive their
    // turn of the loop, so shared ownership keeps the list alive, and cells erased by one skill
    // are gone for the next.
    auto targets = std::make_shared<std::vector<TileRef>>();
    for (int x = 0; x < BOARD_WIDTH; ++x)
        for (int y = 0; y < BOARD_HEIGHT; ++y) {
            BoardTile* t = GetBoardTile(x, y);
            Block* b = t ? t->block() : nullptr;
            // Stricter than CollectEquipCells about moles: a cell with the Mole property is left
            // out altogether, not just while isMoleOut is true.
            if (!b || b->category() == Category::Happiness || t->IsPrison() || t->HasTileFeature(TileProperty::Mole))
                continue;
            if (b->feature() == FeatureCategory::None) targets->push_back(TileRef(t));
            if (b->feature() == FeatureCategory::Star) reserve.push_back(TileRef(t));
        }
    // Stars stand in only if there was no plain cell at the start. If plain cells run out during
    // the skills, the remaining skills do not fall back on stars.
    if (targets->empty()) *targets = reserve;
    int number = 0;
    // Walks a copy, so a change to the member list during one of the waits cannot invalidate the
    // loop's iterators.
    for (const ActivatedCharacterSkill skill : std::vector<ActivatedCharacterSkill>(m_EquipedCharacterSkillList)) {
        ++number;
        // Numbering starts at 1, so the first skill's window already stands one step nearer than
        // the basket's window, which uses 0.
        engine::Node* window = ShowCharacterSkillWindow(skill.charSkillId, number);
        friendsSkillShown = skill.charItemUId;  // the background shows the friend character
        if (PuzzleHooks::showFriendsSkill) co_await PuzzleHooks::showFriendsSkill(skill.charItemUId);
        namespace id = CharacterSkillId;
        // A skill id not listed here still shows its window and friend and takes its full time,
        // but places nothing.
        switch (skill.charSkillId) {
            case id::Move2Puzzle: StartRoutine(ShowPlusMoveEff(2, true)); break;
            case id::RainbowPuzzle: StartRoutine(ShowFriendsSkillEff(FeatureCategory::Special, 1, targets)); break;
            case id::LinePuzzle:
                StartRoutine(ShowFriendsSkillEff(
                    engine::Random::Value() < 0.5f ? FeatureCategory::StripeEW : FeatureCategory::StripeNS, 1,
                    targets));
                break;
            case id::TwinklePuzzle: StartRoutine(ShowFriendsSkillEff(FeatureCategory::Ribbon, 1, targets)); break;
            default: break;
        }
        // The effect runs beside this fixed wait, so skills follow each other at the pace of their
        // windows, not of their trails.
        co_await engine::Seconds(1.2f);
        if (auto* w = window ? window->GetComponent<CharacterSkillWindow>() : nullptr) StartRoutine(w->HideWindow());
    }
    m_EquipedCharacterSkillList.clear();
    // ShowEquipItem calls this hook again once this routine returns, so with skills equipped it
    // runs twice and must tolerate that.
    if (auto& clear = ItemHooks::Get().clearEquiped) clear();
    co_await engine::NextFrame();
}

// ---- continue packages ------------------------------------------------------------------------------

void GameUIControl::SetEquipContinueItem(int continueType) {
    // Without a running host nothing is started, so neither the package nor the
    // CompleteEquipItemEff call at its end takes place.
    if (CanHostRoutines()) StartRoutine("_setEquipContinueItem", _setEquipContinueItem(continueType));
}

engine::Routine GameUIControl::_setEquipContinueItem(int continueType) {
    const ContinuePackage p = ContinuePackage::Of(continueType);
    // A package is a set of flags handled in a fixed order: moves, bombs, rainbow, random. The
    // moves here are five, against three for the Move3 boost.
    if (p.moves) {
        co_await engine::Seconds(0.5f);
        co_await ShowPlusMoveEff(5, false);
    }
    if (p.bombs) AddBombCount();
    // Unlike SetEquipLobbyItem there is no test for plain cells first; both effect routines
    // collect their own cells and simply wait a frame when there are none.
    if (p.rainbow) {
        engine::Log::Info("ItemType.RainbowTobbo");
        if (p.random)
            StartRoutine(ShowTobboItemEff());
        else
            co_await ShowTobboItemEff();
    }
    if (p.random) {
        engine::Log::Info("ItemType.RandomBlockGen");
        co_await ShowMixItemEff();
    }
    // The highlight is lowered and the item area reset before CompleteEquipItemEff reports the
    // end, so both are done by the time the turn control takes over.
    SetHighlight(false, 0, true, kCurtain);
    ResetAvailableItemArea();
    if (auto* control = GameControl::instance) control->CompleteEquipItemEff();
    co_await engine::NextFrame();
}

void GameUIControl::AddBombCount() {
    // Every bomb the countdown reaches, wormhole ends and passages included.
    for (int x = 0; x < BOARD_WIDTH; ++x)
        for (int y = 0; y < BOARD_HEIGHT; ++y)
            if (BoardTile* t = GetBoardTile(x, y))
                if (Block* b = t->block(); b && b->feature() == FeatureCategory::Bomb && b->bombTimer())
                    b->bombTimer()->ShowPlusTime(5);
    // The package goes on with its specials: only its end lets play go on, else the player
    // could swap under a flying trail.
}

// ---- the puzzle character ---------------------------------------------------------------------------

engine::Routine GameUIControl::ShowPuzzleCharacterSKill() {
    auto* m = IngamePuzzleCharacterManager::instance;
    const PuzzleCostume* costume = m ? m->GetSelectedCostumeInfo() : nullptr;
    if (!costume) {
        SetHighlight(false, 0, true, kCurtain);
        co_await engine::NextFrame();
        co_return;
    }
    // Copied because the costume is needed again after several waits, when the manager's pointer
    // may no longer be valid.
    const PuzzleCostume info = *costume;
    // A costume without an active main skill still holds for the same 1.2 seconds as one with it,
    // then lowers the highlight, but places nothing.
    if (info.mainSkill.skillType != CharacterSkillType::ActiveSkill) {
        co_await engine::Seconds(1.2f);
        SetHighlight(false, 0, true, kCurtain);
        co_await engine::NextFrame();
        co_return;
    }
    std::vector<TileRef> reserve;
    // visibleOnly is false, so hidden blocks can be chosen too. Stars are used only when there is
    // no plain cell at all.
    auto targets = std::make_shared<std::vector<TileRef>>(CollectEquipCells(false, false, &reserve));
    if (targets->empty()) *targets = reserve;
    co_await engine::Seconds(0.2f);
    if (!IsHighlighting()) SetHighlight(true, 0, true, kCurtain);
    // A bonus on top of the main skill's own 1 or 2. Line2Active with a sub skill count of 1, for
    // example, places 2 + 1 = 3 stripes.
    const int extra = info.subSkill.skillType == CharacterSkillType::ActiveSubSkill
                          ? GetSubSkillCount(info.mainSkill.skillID, info.subSkill)
                          : 0;
    namespace id = CharacterSkillId;
    FeatureCategory kind = FeatureCategory::None;
    int count = 0;
    switch (info.mainSkill.skillID) {
        case id::Line1Active:
        case id::Line2Active:
            // Drawn once for the whole skill: all its stripes share one direction, unlike lists
            // that go through ResolveStripe piece by piece.
            kind = engine::Random::Value() < 0.5f ? FeatureCategory::StripeEW : FeatureCategory::StripeNS;
            count = (info.mainSkill.skillID == id::Line1Active ? 1 : 2) + extra;
            break;
        case id::Twinkle1Active:
        case id::Twinkle2Active:
            kind = FeatureCategory::Ribbon;
            count = (info.mainSkill.skillID == id::Twinkle1Active ? 1 : 2) + extra;
            break;
        case id::Rainbow1Active:
        case id::Rainbow2Active:
            kind = FeatureCategory::Special;
            count = (info.mainSkill.skillID == id::Rainbow1Active ? 1 : 2) + extra;
            break;
        default: break;
    }
    // An unknown skill id leaves count at 0 and starts nothing; the timing below is unchanged. The
    // effect is not awaited, so the highlight falls after 1.2 seconds even if trails are still
    // under way.
    if (count > 0) StartRoutine(ShowPuzzleCharacterSkillEff(kind, count, targets));
    co_await engine::Seconds(1.2f);
    SetHighlight(false, 0, true, kCurtain);
    co_await engine::NextFrame();
}

// Calls next once on each path that runs to its end: true after a burst of the whole board, false
// when specials were placed or there was nothing to do.
engine::Routine GameUIControl::SetSkillComboItem(std::function<void(bool)> next) {
    auto* m = IngamePuzzleCharacterManager::instance;
    if (!m || !m->bShowComboLevelSkill) {
        if (next) next(false);
        co_return;
    }
    // Brings the character forward for the show. The two paths below set it back to 0 and fetch
    // the manager again first, as it may have gone during the waits or inside next.
    m->SetDepth(2);
    m->SetPuzzleCharacterState(WorldPlayerState::Happy, 0);
    // Step 3 bursts the board, moves on to 4 and leaves bShowComboLevelSkill set. The next call
    // therefore gets past the check above and, at step 4, places a ribbon and a stripe before the
    // flag is cleared.
    if (m->combostep() == 3) {
        m->SetCombostep(4);
        BurstAllBlocks(nullptr, nullptr, true);
        Sound::Play("sfx_block_22");
        co_await engine::Seconds(0.5f);
        if (next) next(true);
        if (auto* again = IngamePuzzleCharacterManager::instance) again->SetDepth(0);
        co_return;
    }
    // Cleared before any wait, so a call arriving while the specials are being placed returns at
    // once with false.
    m->bShowComboLevelSkill = false;
    std::vector<FeatureCategory> list;
    if (m->combostep() == 1 || m->combostep() == 4) list = {FeatureCategory::Ribbon, FeatureCategory::Stripe};
    if (m->combostep() == 2) list = {FeatureCategory::Special, FeatureCategory::Special};
    // A level with nothing to place (or no plain cell for it) hands back at once.
    if (HasEquipableTile() && !list.empty()) {
        if (!IsHighlighting()) SetHighlight(true, 0, true, kCurtain);
        co_await ShowSkillComboEff(list);
        co_await engine::Seconds(1.2f);
        SetHighlight(false, 0, true, kCurtain);
    }
    if (next) next(false);
    if (auto* again = IngamePuzzleCharacterManager::instance) again->SetDepth(0);
}

// ---- placements ----------------------------------------------------------------------------------------

engine::Routine GameUIControl::ShowContinuousClearEff(std::vector<FeatureCategory> lstFeature) {
    // Taken by value because the loop consumes the list. Stars gathered in reserve are touched
    // only after the last plain cell is used.
    std::vector<TileRef> reserve;
    std::vector<TileRef> plain = CollectEquipCells(false, true, &reserve);
    while (!lstFeature.empty()) {
        const FeatureCategory kind = ResolveStripe(lstFeature.front());
        lstFeature.erase(lstFeature.begin());
        // With two plain cells and one star, a step 5 list puts its Ribbon and Special on the
        // plain cells and the second Ribbon on the star, then stops; the Stripe and last Special
        // are dropped.
        std::vector<TileRef>* list = !plain.empty() ? &plain : !reserve.empty() ? &reserve : nullptr;
        if (!list) break;
        Extension::RandomSort(*list);
        StartRoutine(ShowEquipEff(remainTurn(), list->front(), kind));
        // Removing the cell at once is what keeps two specials of the same list off one block,
        // since the started effect may not have set its feature yet.
        list->erase(list->begin());
    }
    co_await engine::NextFrame();
}

engine::Routine GameUIControl::ShowTobboItemEff() {
    // No reserve is passed, so stars are not an option: on a board without a visible plain block
    // the routine just waits a frame.
    std::vector<TileRef> cells = CollectEquipCells(false, true, nullptr);
    if (!cells.empty()) {
        Extension::RandomSort(cells);
        co_await ShowEquipEff(remainTurn(), cells.front(), FeatureCategory::Special);
    }
    co_await engine::NextFrame();
}

engine::Routine GameUIControl::ShowMixItemEff() {
    static constexpr FeatureCategory kKinds[] = {FeatureCategory::Ribbon, FeatureCategory::StripeEW,
                                                 FeatureCategory::StripeNS};
    std::vector<TileRef> cells = CollectEquipCells(false, true, nullptr);
    if (!cells.empty()) Extension::RandomSort(cells);
    for (int i = 0; i < 3 && !cells.empty(); ++i) {
        // Each of the up to three specials draws its kind separately, so repeats are possible. The
        // index has to stay within 0 to 2, the bounds of kKinds.
        const FeatureCategory kind = kKinds[engine::Random::Range(0, 3)];
        // The first two run in parallel and the third is awaited, so with three cells the routine
        // lasts as long as the last effect. With fewer cells it returns after one frame while the
        // effects play on.
        if (i < 2)
            StartRoutine(ShowEquipEff(remainTurn(), cells.front(), kind));
        else
            co_await ShowEquipEff(remainTurn(), cells.front(), kind);
        cells.erase(cells.begin());
    }
    co_await engine::NextFrame();
}

engine::Routine GameUIControl::ShowSkillComboEff(std::vector<FeatureCategory> lstFeature) {
    std::vector<TileRef> cells = CollectEquipCells(true, true, nullptr);
    std::vector<std::pair<TileRef, TileRef>> pairs;
    // Lists neighbouring cells that can both take a special, so the two can land side by side.
    // Stars count as full candidates here. A pair may be listed from either end, which lets each
    // special fall on either cell.
    for (auto& c : cells)
        for (BoardTile* n : c->GetAdjacentList())
            if (n && std::find(cells.begin(), cells.end(), TileRef(n)) != cells.end())
                pairs.emplace_back(c, TileRef(n));
    // Without a neighbouring pair, or with fewer than two specials, each goes to a random cell of
    // its own, and any left over when the cells run out are dropped. The pair branch uses only the
    // first two entries.
    if (pairs.empty() || lstFeature.size() < 2) {
        for (FeatureCategory f : lstFeature) {
            if (cells.empty()) break;
            Extension::RandomSort(cells);
            StartRoutine(ShowEquipEff(remainTurn(), cells.front(), ResolveStripe(f)));
            cells.erase(cells.begin());
        }
    } else {
        Extension::RandomSort(pairs);
        StartRoutine(ShowEquipEff(remainTurn(), pairs.front().first, ResolveStripe(lstFeature[0])));
        StartRoutine(ShowEquipEff(remainTurn(), pairs.front().second, ResolveStripe(lstFeature[1])));
    }
    co_await engine::NextFrame();
}

engine::Routine GameUIControl::ShowFriendsSkillEff(FeatureCategory category, int count,
                                                   std::shared_ptr<std::vector<TileRef>> lstTile) {
    // The list is tested on each pass because effects of other skills draw from the same one and
    // may have emptied it during a wait.
    for (int i = 0; i < count && !lstTile->empty(); ++i) {
        Extension::RandomSort(*lstTile);
        const TileRef cell = lstTile->front();
        if (i < count - 1) {
            StartRoutine(ShowEquipLineEff(anchorFriends(), cell, category));
            lstTile->erase(lstTile->begin());
            co_await engine::Seconds(0.3f);
        } else {
            co_await ShowEquipLineEff(anchorFriends(), cell, category);
            // Erased by value, not from the front: during the wait another effect may have
            // shuffled or shortened the shared list, so the front may now be a different cell.
            std::erase(*lstTile, cell);
        }
    }
    co_await engine::NextFrame();
}

engine::Routine GameUIControl::ShowPuzzleCharacterSkillEff(FeatureCategory category, int count,
                                                           std::shared_ptr<std::vector<TileRef>> lstTile) {
    // The trails start at the selected puzzle character's skill gauge.
    engine::Node* source = _puzzleSkillAnchor.Get();
    if (auto* characters = IngamePuzzleCharacterManager::instance)
        if (engine::Node* anchor = characters->GetPuzzleSkillAnchor()) source = anchor;
    // Read again for each trail instead of keeping the bare pointer; TrailTo answers a null source
    // with a zero trail.
    engine::Ref<engine::Node> from(source);
    for (int i = 0; i < count && !lstTile->empty(); ++i) {
        Extension::RandomSort(*lstTile);
        const TileRef cell = lstTile->front();
        // There is no pause between trails as in ShowFriendsSkillEff, so all of them leave in the
        // same frame and only the last one is awaited.
        if (i < count - 1) {
            StartRoutine(ShowEquipLineEff(from.Get(), cell, category));
            lstTile->erase(lstTile->begin());
        } else {
            co_await ShowEquipLineEff(from.Get(), cell, category);
            std::erase(*lstTile, cell);
        }
    }
    co_await engine::NextFrame();
}

engine::Routine GameUIControl::ShowFriendsSkillEff(Category category, int count) {
    std::vector<TileRef> cells;
    for (int x = 0; x < BOARD_WIDTH; ++x)
        for (int y = 0; y < BOARD_HEIGHT; ++y) {
            BoardTile* t = GetBoardTile(x, y);
            Block* b = t ? t->block() : nullptr;
            // This overload recolours blocks instead of adding a special, so blocks already of the
            // wanted category are skipped. Hidden blocks and moles are not checked. The list is
            // local, so each cell can be removed before its effect starts.
            if (b && b->category() != category && !t->IsPrison() && b->feature() == FeatureCategory::None)
                cells.push_back(TileRef(t));
        }
    for (int i = 0; i < count && !cells.empty(); ++i) {
        if (cells.size() > 1) Extension::RandomSort(cells);
        const TileRef cell = cells.front();
        cells.erase(cells.begin());
        if (i < count - 1) {
            StartRoutine(ShowEquipLineEff(anchorFriends(), cell, category));
            co_await engine::Seconds(0.3f);
        } else {
            co_await StartRoutine(ShowEquipLineEff(anchorFriends(), cell, category));
        }
    }
    co_await engine::NextFrame();
}

engine::Routine GameUIControl::ShowMirrorItemEff() {
    std::vector<TileRef> cells = CollectEquipCells(false, true, nullptr);
    if (cells.empty()) {
        co_await engine::NextFrame();
        co_return;
    }
    // Shared between the per-cell routines and the loop at the end, which waits until the count
    // reaches the number of cells.
    auto done = std::make_shared<int>(0);
    const size_t total = cells.size();
    for (auto& cell : cells) {
        // The flashes sweep diagonally from low x and high y to high x and low y. On a 9 x 11
        // board cell (0, 10) waits (11 + 0 - 10) * 0.05 + 0.05 = 0.1 seconds and cell (8, 0) waits
        // 1.0.
        const float delay = static_cast<float>(BOARD_HEIGHT + cell->x() - cell->y()) * 0.05f + 0.05f;
        // The values come in as parameters, not captures: a coroutine copies its parameters into
        // its frame, whereas captures live in the lambda object, which is gone once this statement
        // ends.
        StartRoutine([](TileRef c, float wait, std::shared_ptr<int> counter) -> engine::Routine {
            co_await engine::Seconds(wait);
            if (c && c->block()) {
                // The flash plays on the block itself, in front of it.
                engine::Ref<engine::Node> obj(BoardPool::Take("MirrorItemEff", c->block()->GetNode()));
                engine::Ref<engine::ClipPlayer> player;
                if (obj) {
                    obj->SetLocalPosition(Vec3(0, 0, -80));
                    player = engine::Ref<engine::ClipPlayer>(obj->GetComponent<engine::ClipPlayer>());
                    if (player) player->Play();
                }
                Sound::Play("sfx_block_026");
                // The block turns happy as its flash starts, so the change is hidden behind it,
                // and even without a pooled flash the block still changes.
                c->block()->SetCategory(Category::Happiness);
                if (player) co_await WhilePlaying(player, player->CurrentClip());
                if (obj) BoardPool::Give("MirrorItemEff", obj.Get());
            }
            // Counted outside the check on the cell, so one whose block vanished during the delay
            // still counts; otherwise the waiting loop would never finish.
            ++*counter;
        }(cell, delay, done));
    }
    while (static_cast<size_t>(*done) < total) co_await engine::NextFrame();
}

// ---- per-cell effects --------------------------------------------------------------------------------------

engine::Routine GameUIControl::_equipOnCell(engine::Node* parent, TileRef target, int feature, int category, bool line,
                                            bool lift) {
    // Shared by the four wrappers below. A feature of 0 or more is the special to give; -1 means
    // the block takes category instead. line asks for a trail from parent, lift highlights the
    // cell. A missing target ends it before anything is counted.
    if (!target) co_return;
    Sound::Play("sfx_item_05", !line && feature >= 0);
    _lstMove.push_back(target);
    if (lift) target->SetHighlight(true);
    const Trail trail = TrailTo(parent, target.Get());
    BlockRef block(target->block());
    if (block) {
        // More negative is nearer, so the block stands forward of its neighbours while the effect
        // plays. The last line of this routine puts it back.
        block->GetNode()->SetLocalPosition(Vec3(0, 0, -55));
        if (line && feature >= 0 && block->spriteControl() && block->spriteControl()->anchor())
            block->spriteControl()->anchor()->SetLocalRotation(0);
    }
    engine::Node* obj = target->anchor() ? BoardPool::Take(EquipItemEff::kPool, target->anchor()) : nullptr;
    auto* eff = obj ? obj->GetComponent<EquipItemEff>() : nullptr;
    // Counts each placement on a valid target, also when no pooled effect is available to show it.
    ++equipPlacements;
    if (eff) {
        obj->SetLocalPosition(Vec3(0, 0, -51));
        // Three ways to show it: a special that appears on the spot, a special brought by a trail,
        // or a new category brought by a trail. The effect is returned to the pool only once its
        // routine has ended.
        if (feature >= 0 && !line)
            co_await eff->SetEquipEff(block.Get(), static_cast<FeatureCategory>(feature));
        else if (feature >= 0)
            co_await eff->SetEquipEff(block.Get(), static_cast<FeatureCategory>(feature), trail.distance, trail.angle);
        else
            co_await eff->SetEquipEff(block.Get(), static_cast<Category>(category), trail.distance, trail.angle);
        BoardPool::Give(EquipItemEff::kPool, obj);
    } else if (feature >= 0) {
        // With no effect to play, the change is made directly, so the player still gets the boost.
        EquipItemEff::ApplyFeature(block.Get(), static_cast<FeatureCategory>(feature));
    } else if (block) {
        block->SetCategory(static_cast<Category>(category));
    }
    // Only if the block still belongs to this cell. One that moved on during the effect has a
    // position set by its new place, and zeroing it would make it jump.
    if (block && block->tile() == target.Get()) block->GetNode()->SetLocalPosition(Vec3(0, 0, 0));
}

// line is false here, so the trail measured from parent goes unused and the special just appears
// on the cell. ShowEquipLineEff is the variant that makes it fly in.
engine::Routine GameUIControl::ShowEquipEff(engine::Node* parent, TileRef target, FeatureCategory feature) {
    co_await _equipOnCell(parent, target, static_cast<int>(feature), 0, false, false);
}
// Passes the same arguments as the Category overload of ShowEquipLineEff: a change of category has
// a trail in both.
engine::Routine GameUIControl::ShowEquipEff(engine::Node* parent, TileRef target, Category category) {
    co_await _equipOnCell(parent, target, -1, static_cast<int>(category), true, true);
}
engine::Routine GameUIControl::ShowEquipLineEff(engine::Node* parent, TileRef target, FeatureCategory feature) {
    co_await _equipOnCell(parent, target, static_cast<int>(feature), 0, true, false);
}
engine::Routine GameUIControl::ShowEquipLineEff(engine::Node* parent, TileRef target, Category category) {
    co_await _equipOnCell(parent, target, -1, static_cast<int>(category), true, true);
}

engine::Routine GameUIControl::ShowPlusMoveEff(int plusCount, bool bSkill) {
    engine::Node* counter = remainTurn();
    // The board's own node stands in when there is no turn counter, so the trail still has
    // something to hang under and aim at.
    engine::Node* holder = counter ? counter : &node();
    // For a friend's skill a trail first flies from the friends' anchor to the counter. It is
    // awaited, so the plus sign shows only after the trail has arrived.
    if (bSkill) {
        Sound::Play("sfx_item_05");
        if (engine::Node* obj = BoardPool::Take(EquipItemEff::kPool, holder)) {
            obj->SetLocalPosition(Vec3(0, 0, -51));
            const Trail trail = TrailTo(anchorFriends(), holder);
            if (auto* eff = obj->GetComponent<EquipItemEff>())
                co_await eff->SetEquipEff(holder, trail.distance, trail.angle);
            BoardPool::Give(EquipItemEff::kPool, obj);
        }
    }
    engine::Node* obj = BoardPool::Take(PlusMoveItemEff::kPool, &node());
    auto* eff = obj ? obj->GetComponent<PlusMoveItemEff>() : nullptr;
    // Without a pooled effect the moves are added straight to the turn count, so they are not
    // lost.
    if (!eff) {
        SetTurnCount(turnCount() + plusCount);
        co_return;
    }
    if (counter) {
        // The effect hangs under the board, not the counter, so the counter's world position is
        // converted to the board's space. Without a counter the effect keeps the position it came
        // with.
        const Vec3 w = counter->Position();
        const Vec2 local = node().WorldToLocal(Vec2(w.x, w.y));
        obj->SetLocalPosition(Vec3(local.x, local.y, -70));
    }
    co_await eff->ShowPlusMove(plusCount);
    BoardPool::Give(PlusMoveItemEff::kPool, obj);
}

// The announcement windows stand over the top middle of the grid, each later one nearer: on a
// 9 x 11 board that is the local place (271, 604). The scene fits every board to the screen,
// so that place, kept for a lower board, would stand off the screen.
Vec3 GameUIControl::WindowPosition(int count) const {
    // The 9 x 11 figures follow from a cell size of 67: 8 * 67 / 2 + 3 = 271 and 9 * 67 + 1 = 604.
    // Depth is -71 for count 0, -76 for 1 and -81 for 2.
    return Vec3((BOARD_WIDTH - 1) * kCellSize * 0.5f + 3, (BOARD_HEIGHT - 2) * kCellSize + 1,
                -5.0f * static_cast<float>(count) - 71);
}

// Returns null without an anchor or a pooled window, so callers must check. Otherwise the window
// stays up until the caller starts its HideWindow.
engine::Node* GameUIControl::ShowContinueClearItemWindow(int count) {
    engine::Node* obj = _anchor ? BoardPool::Take(ContinueClearItemWindow::kPool, _anchor) : nullptr;
    if (!obj) return nullptr;
    obj->SetLocalPosition(WindowPosition(count));
    StackWindow(*obj, count);
    if (auto* w = obj->GetComponent<ContinueClearItemWindow>()) w->SetContinueClearItem();
    return obj;
}

// Same contract as ShowContinueClearItemWindow, with type being the skill id to announce and count
// the skill's place in the sequence, which sets both its depth and its stacking.
engine::Node* GameUIControl::ShowCharacterSkillWindow(int type, int count) {
    engine::Node* obj = _anchor ? BoardPool::Take(CharacterSkillWindow::kPool, _anchor) : nullptr;
    if (!obj) return nullptr;
    obj->SetLocalPosition(WindowPosition(count));
    StackWindow(*obj, count);
    if (auto* w = obj->GetComponent<CharacterSkillWindow>()) w->SetSkillWindow(type);
    return obj;
}

engine::Routine GameUIControl::_equipItemSound() { co_await engine::NextFrame(); }

}  // namespace game::puzzle

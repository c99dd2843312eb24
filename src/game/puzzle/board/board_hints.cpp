// Hints: one available move, found from a random start and shown on its blocks.
#include "engine/core/random.h"
#include "engine/ui/panel.h"
#include "game/core/sound.h"
#include "game/core/tutorial_hooks.h"
#include "game/puzzle/blocks/block.h"
#include "game/puzzle/board/game_ui_control.h"
#include "game/puzzle/cell/cell.h"
#include "game/puzzle/gimmicks/tile_feature_control.h"
#include "game/puzzle/gimmicks/tile_fishing.h"
#include "game/puzzle/gimmicks/tile_mole.h"
#include "game/puzzle/puzzle_hooks.h"
#include "game/ui/popup_anchor.h"

namespace game::puzzle {

// Finds one available move and lights up its blocks, and runs the small idle and lesson effects
// that walk the board. A hint goes from FindHint, which fills _lstHint with candidate groups, to
// ShowHint, which lights one group picked at random, and ends in HideHint, which empties the list.
// The effects scan the tiles, collect the blocks or tiles that qualify, and let routines act on
// them over several frames. Whatever is used after a wait is held in refs and tested again, since
// the board can change meanwhile.
void GameUIControl::ShowHint() {
    // No hint over a common popup, nor while a lesson points at its own move.
    if (PopupAnchor::Exists() && PopupAnchor::instance()->IsPopupOpen()) return;
    if (PuzzleHooks::LessonRunning()) return;
    // HideHint first, so that the old groups stop before the list is refilled.
    HideHint();
    if (!FindHint()) return;
    // Range leaves out its upper bound, so three groups give an index from 0 to 2. FindHint
    // returned true, so the list has at least one group.
    const auto& group = _lstHint[engine::Random::Range(0, static_cast<int>(_lstHint.size()))];
    Sound::Play("sfx_block_24");
    for (auto& b : group)
        if (b) b->ShowHint();
}

// Stops at the first pair of neighbours that yields anything, so _lstHint holds the choices of a
// single pair: at most the pair itself, a north-south run and a west-east run.
bool GameUIControl::FindHint() {
    _lstHint.clear();
    // Only the starting point is random. The modulo below wraps the scan, so each tile is visited
    // once: on a board 9 wide, x0 = 7 gives columns 7, 8, 0, 1 and so on to 6.
    const int x0 = engine::Random::Range(1, BOARD_WIDTH), y0 = engine::Random::Range(1, BOARD_HEIGHT);
    for (int i = 0; i < BOARD_WIDTH; ++i)
        for (int j = 0; j < BOARD_HEIGHT; ++j) {
            BoardTile* cell = GetBoardTile((x0 + i) % BOARD_WIDTH, (y0 + j) % BOARD_HEIGHT);
            Block* b = cell ? cell->block() : nullptr;
            if (!b || cell->IsFixedProperty() || cell->IsBubbled()) continue;
            for (int d = 0; d < 4; ++d) {
                BoardTile* n = cell->GetBoardTile(static_cast<VXDirection>(d));
                Block* nb = n ? n->block() : nullptr;
                if (!nb || n->IsFixedProperty()) continue;
                // Two blocks of one category count only as a direct pair. When that pair fails,
                // the run search is skipped for this neighbour.
                if (b->category() == nb->category()) {
                    if (b->IsPopCategory() && nb->IsPopCategory() && !CheckHasWall(cell, n) && !nb->isBubbled()) {
                        _lstHint.push_back({BlockRef(b), BlockRef(nb)});
                        return true;
                    }
                    continue;
                }
                if (CheckHasWall(cell, n)) continue;
                // Only b is tested for Special here. A Special neighbour gets its turn when the
                // scan reaches its own tile and looks back.
                if ((b->feature() == FeatureCategory::Special || (b->IsPopCategory() && nb->IsPopCategory())) &&
                    !nb->isBubbled())
                    _lstHint.push_back({BlockRef(b), BlockRef(nb)});
                for (auto [d1, d2] : {std::pair{VXDirection::North, VXDirection::South},
                                      std::pair{VXDirection::West, VXDirection::East}}) {
                    // Looks for what b would line up with through n, once along each axis. The
                    // length test counts tiles, and 3 is the shortest run accepted.
                    auto run = FindMatchableBlocks(cell, n, d1, d2);
                    if (run.size() >= 3) {
                        std::vector<BlockRef> group;
                        for (Block* rb : GetBlockList(run)) group.push_back(BlockRef(rb));
                        _lstHint.push_back(std::move(group));
                    }
                }
                if (!_lstHint.empty()) return true;
            }
        }
    // Each successful pair has already returned above, so coming here means that the list is empty
    // and the answer is false.
    return !_lstHint.empty();
}

// Clears the hint on all the groups, not just the one ShowHint picked, because the choice is not
// stored. A second call finds an empty list and does nothing.
void GameUIControl::HideHint() {
    for (auto& group : _lstHint)
        for (auto& b : group)
            if (b) b->RemoveHint();
    _lstHint.clear();
}

// Keeps the order of the tiles but drops null and blockless ones, so the result can be shorter
// than the input.
std::vector<Block*> GameUIControl::GetBlockList(const std::vector<BoardTile*>& lstTile) const {
    std::vector<Block*> out;
    for (BoardTile* t : lstTile)
        if (t && t->block()) out.push_back(t->block());
    return out;
}

}  // namespace game::puzzle

namespace game::puzzle {

void GameUIControl::ShowFakeMissionBlock() {
    for (int x = 0; x < BOARD_WIDTH; ++x)
        for (int y = 0; y < BOARD_HEIGHT; ++y) {
            BoardTile* t = GetBoardTile(x, y);
            Block* b = t ? t->block() : nullptr;
            if (!b || b->feature() != FeatureCategory::Fake) continue;
            // A Fake block sweats on a tile without jelly or with jelly at durability 1. At
            // durability 2 it is passed over.
            const TileFeature* jelly = t->GetTileFeature(TileProperty::Jelly);
            if (jelly && jelly->durability != 1) continue;
            b->ShowFakeSweat();
        }
}

// ---- the idle blink --------------------------------------------------------------------------

void GameUIControl::ShowBlinkBlockEff() {
    // Stopping by name before starting under the same name keeps at most one pass alive. It comes
    // before the host check, so an old pass ends even when no new one can start.
    StopRoutine(std::string("_showBlinkPopBlockEff"));
    if (!CanHostRoutines()) return;
    StartRoutine("_showBlinkPopBlockEff", _showBlinkPopBlockEff());
}

engine::Routine GameUIControl::_showBlinkPopBlockEff() {
    std::vector<BlockRef> lstBlock;
    for (int x = 0; x < BOARD_WIDTH; ++x)
        for (int y = 0; y < BOARD_HEIGHT; ++y) {
            BoardTile* t = GetBoardTile(x, y);
            Block* b = t ? t->block() : nullptr;
            if (b && (b->IsPopCategory() || b->category() == Category::Happiness)) lstBlock.emplace_back(b);
        }
    // Passes against the shrinking list: min(4, ceil(n / 2)) blocks blink.
    for (int i = 0; i < 4; ++i) {
        // With 5 blocks, passes 0, 1 and 2 see 5, 4 and 3 left and blink one each. Pass 3 sees 2
        // left and is skipped.
        if (i >= static_cast<int>(lstBlock.size())) continue;
        // Draws of 81 to 99 wait, about one pass in five. The other passes go on at once, so
        // several blocks can start blinking in the same frame.
        if (engine::Random::Range(0, 100) >= 81) co_await engine::Seconds(engine::Random::Range(0.5f, 1.0f));
        const int index = engine::Random::Range(0, static_cast<int>(lstBlock.size()));
        if (Block* b = lstBlock[index].Get()) b->SetBlink();
        // Erased even if the block is gone, so no entry is drawn twice.
        lstBlock.erase(lstBlock.begin() + index);
    }
    co_await engine::NextFrame();
}

engine::Routine GameUIControl::_showBlinkBlockEff() {
    std::vector<BlockRef> lstBlock;
    // Raw pointers are enough here because the holes are used before the first co_await. The
    // blocks and moles are used after waits and need refs.
    std::vector<BoardTile*> holes;
    std::vector<engine::Ref<BoardTile>> moles;  // a mole may go back under while the pass waits
    for (int x = 0; x < BOARD_WIDTH; ++x)
        for (int y = 0; y < BOARD_HEIGHT; ++y) {
            BoardTile* t = GetBoardTile(x, y);
            if (!t) continue;
            Block* b = t->block();
            if (b && (b->feature() == FeatureCategory::None || b->feature() == FeatureCategory::Star))
                lstBlock.emplace_back(b);
            BoardTileFeatureControl* fc = t->featureControl();
            if (!fc) continue;
            const FishingHole* h = fc->GetTileFeature<FishingHole>("FishingHole");
            if (h && h->state() == FishingHole::FishigState::FISHING_READY && !t->HasTileFeature(TileProperty::Jelly) &&
                !t->HasTileFeature(TileProperty::Stone))
                holes.push_back(t);
            if (t->isMoleOut() && fc->GetTileFeature<Mole>("Mole")) moles.emplace_back(t);
        }
    if (missionType() == MissionType::Fishing && !holes.empty())
        holes[engine::Random::Range(0, static_cast<int>(holes.size()))]->featureControl()->ShowRandomFish();
    // The same shrinking test with ten passes: 7 blocks give 4 blinks. A pass without a blink does
    // not wait either, so with one block and three moles the second and third mole follow the
    // first at once.
    for (int i = 0; i < 10; ++i) {
        if (i < static_cast<int>(lstBlock.size())) {
            co_await engine::Seconds(engine::Random::Range(0.5f, 1.0f));
            const int index = engine::Random::Range(0, static_cast<int>(lstBlock.size()));
            if (Block* b = lstBlock[index].Get()) b->SetBlink();
            lstBlock.erase(lstBlock.begin() + index);
        }
        if (missionType() == MissionType::FindMole && i < 3 && !moles.empty()) {
            const int index = engine::Random::Range(0, static_cast<int>(moles.size()));
            if (BoardTile* t = moles[index].Get())
                if (BoardTileFeatureControl* fc = t->featureControl()) fc->ShowRandomMole();
            moles.erase(moles.begin() + index);
        }
    }
    co_await engine::NextFrame();
}

// ---- the lessons' blink and fish ---------------------------------------------------------------

void GameUIControl::ShowBlinkBlock(Category category, bool repeat, int repeatTime) {
    // Ends the previous loop first, so that _blinkBlockRoutine refers to the only one running.
    HideBlinkBlock();
    if (CanHostRoutines()) _blinkBlockRoutine = StartRoutine(_showBlinkBlock(category, repeat, repeatTime));
}

void GameUIControl::HideBlinkBlock() {
    if (_blinkBlockRoutine) StopRoutine(_blinkBlockRoutine);
    _blinkBlockRoutine = {};
}

// The first pass runs even when repeat is false. With repeat true the loop has no end of its own
// and goes on until HideBlinkBlock stops it. The board is read again on each pass, so blocks that
// arrived since are included.
engine::Routine GameUIControl::_showBlinkBlock(Category category, bool repeat, int repeatTime) {
    do {
        for (int x = 0; x < BOARD_WIDTH; ++x)
            for (int y = 0; y < BOARD_HEIGHT; ++y) {
                BoardTile* t = GetBoardTile(x, y);
                if (Block* b = t ? t->block() : nullptr; b && b->category() == category) b->ShowTutorialHint();
            }
        co_await engine::Seconds(static_cast<float>(repeatTime));
    } while (repeat);
    co_await engine::NextFrame();
    // Drops the handle after a natural end, so that HideBlinkBlock does not try to stop a finished
    // routine.
    _blinkBlockRoutine = {};
}

void GameUIControl::ShowAllJumpFish(int repeatCount) {
    std::vector<TileRef> holes;
    for (int x = 0; x < BOARD_WIDTH; ++x)
        for (int y = 0; y < BOARD_HEIGHT; ++y) {
            BoardTile* t = GetBoardTile(x, y);
            if (!t || !t->HasTileFeature(TileProperty::FishingHole)) continue;
            holes.emplace_back(t);
            // This round happens even if no routine can be hosted. The routine adds repeatCount
            // more, so a count of 3 calls for fish four times per hole.
            if (t->featureControl()) t->featureControl()->ShowRandomFish();
        }
    if (CanHostRoutines()) StartRoutine(_showAllJumpFish(std::move(holes), repeatCount));
}

// Takes the list by value because the routine outlives ShowAllJumpFish, whose local list is gone
// by the second round.
engine::Routine GameUIControl::_showAllJumpFish(std::vector<TileRef> lstFishingHole, int repeatCount) {
    for (int r = 0; r < repeatCount; ++r) {
        for (const TileRef& t : lstFishingHole)
            if (t && t->featureControl()) t->featureControl()->ShowRandomFish();
        co_await engine::Seconds(1.2f);
    }
}

}  // namespace game::puzzle

// The rail tracks of the board: built once the board is arranged, stepped at the turn's end.
#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/node.h"
#include "game/core/sound.h"
#include "game/puzzle/blocks/block.h"
#include "game/puzzle/blocks/block_sprite_control.h"
#include "game/puzzle/board/board_pool.h"
#include "game/puzzle/board/game_ui_control.h"
#include "game/puzzle/cell/cell.h"
#include "game/puzzle/gimmicks/tile_feature_control.h"
#include "game/puzzle/gimmicks/tile_rail.h"
#include "game/puzzle/puzzle_hooks.h"

namespace game::puzzle {

namespace {
// Seconds that _checkMoveRail waits after a switch has toggled, after a track has moved, and after
// a jam when no track moved.
constexpr double kSwitchWait = 0.5, kMoveWait = 0.6, kJammedWait = 0.5;

// Takes the piece out of the list without destroying it; a piece that is not in the list changes
// nothing.
void Drop(std::vector<Rail*>& list, Rail* rail) { list.erase(std::remove(list.begin(), list.end(), rail), list.end()); }
}  // namespace

// Rebuilds _lstRail from the tiles as they stand now. Start pieces are kept apart from the rest,
// because a track must be walked from its start; whatever no walk reaches is left in `rest` for
// the second loop.
void GameUIControl::SetRailGroup() {
    _lstRail.clear();
    std::vector<Rail*> starts, rest;
    for (int x = 0; x < BOARD_WIDTH; ++x)
        for (int y = 0; y < BOARD_HEIGHT; ++y) {
            BoardTile* t = GetBoardTile(x, y);
            Rail* r = t && t->featureControl() ? t->featureControl()->GetTileFeature<Rail>("Rail") : nullptr;
            if (r) (r->isStart() ? starts : rest).push_back(r);
        }
    // Tracks from their first piece; an end piece leads on through its hole to the start
    // piece of the same hole index.
    while (!starts.empty()) {
        auto info = std::make_shared<RailInfo>();
        Rail* t = starts.front();
        starts.erase(starts.begin());
        info->AddInfo(t);
        // The hole index of the first piece is kept to notice when the chain of holes comes back
        // to it.
        const int h = t->holeIndex();
        for (;;) {
            if (!t->isEnd()) {
                Rail* next = t->GetNextRail();
                // A false from AddInfo ends the walk as a missing next piece does; without that
                // exit a track leading back into itself would be followed forever.
                if (!next || !info->AddInfo(next)) break;
                t = next;
                // A piece reached here must leave `rest`, or the loop below would build a second
                // track from it.
                Drop(rest, next);
                continue;
            }
            // With start pieces of holes 1 and 2, a track from hole 1 that ends at hole 2 goes on
            // from the start piece of hole 2; if that stretch ends at hole 1, the circle is closed
            // and the track is complete.
            if (t->holeIndex() == h) break;
            // Searches just the start pieces no track has used yet, so a start belongs to one
            // track at most.
            auto it =
                std::find_if(starts.begin(), starts.end(), [&](Rail* s) { return s->holeIndex() == t->holeIndex(); });
            if (it == starts.end()) break;
            t = *it;
            starts.erase(it);
            info->AddInfo(t);
        }
        info->InitState();
        _lstRail.push_back(std::move(info));
    }
    // Closed loops and stray pieces.
    while (!rest.empty()) {
        auto info = std::make_shared<RailInfo>();
        Rail* t = rest.front();
        rest.erase(rest.begin());
        info->AddInfo(t);
        for (Rail* next = t->GetNextRail(); next && info->AddInfo(next); next = next->GetNextRail()) Drop(rest, next);
        _lstRail.push_back(std::move(info));
    }
}

void GameUIControl::CheckMoveRail(std::function<void(bool)> completer) {
    StartRoutine(_checkMoveRail(std::move(completer)));
}

// Clears the tile's block on the next frame, not at once. The routine runs on the tile's feature
// control if that can host one, otherwise on the board; a null tile is ignored.
void GameUIControl::SetEmptyRail(BoardTile* tile) {
    if (BoardTileFeatureControl* fc = tile ? tile->featureControl() : nullptr; fc && fc->CanHostRoutines())
        fc->SetEmptyRail();
    else if (tile)
        StartRoutine(_setEmptyRail(TileRef(tile)));
}

// The tile is held by reference and tested after the wait, since it may be gone by the next frame.
engine::Routine GameUIControl::_setEmptyRail(TileRef tile) {
    co_await engine::NextFrame();
    if (tile) tile->SetBlock(nullptr);
}

void BoardTileFeatureControl::SetEmptyRail() { StartRoutine(_emptyRail()); }

void BoardTileFeatureControl::EmptyRail() {
    if (tile()) tile()->SetBlock(nullptr);
}

engine::Routine BoardTileFeatureControl::_emptyRail() {
    co_await engine::NextFrame();
    EmptyRail();
}

// Moves the blocks of one track a single piece along, the last piece feeding the first. The caller
// has already ruled out a jammed or immovable track.
void GameUIControl::MoveRailGroup(RailInfo& info) {
    const int n = static_cast<int>(info.lstRail.size());
    const bool reversed = info.isReversed();
    for (int k = 0; k < n; ++k) {
        const int i = reversed ? n - 1 - k : k;
        // With four pieces the forward order is 0 to 1, 1 to 2, 2 to 3, 3 to 0; reversed it is 3
        // to 2, 2 to 1, 1 to 0, 0 to 3. The target of one step is thus the source of the next.
        const int j = reversed ? (i == 0 ? n - 1 : i - 1) : (i == n - 1 ? 0 : i + 1);
        Rail* s = info.lstRail[i].Get();
        Rail* target = info.lstRail[j].Get();
        if (!s || !target || !s->tile() || !target->tile()) continue;
        BoardTile* from = s->tile();
        BoardTile* to = target->tile();
        Block* b = s->block();
        if (s->isEnd() && b) {
            // Down through the exit hole, up through the entry hole as a copy.
            engine::Node* obj = BoardPool::Take("Block", to->anchor());
            Block* copy = obj ? obj->GetComponent<Block>() : nullptr;
            from->SetBlock(nullptr);
            BlockRef leaving(b);
            if (copy) {
                copy->Initialize(to);
                copy->SetIndex(to->x(), to->y());
                copy->DuplicateBlock(b);
                copy->SetState(b->state());
                copy->SetMoveDirection(b->moveDirection());
                copy->SetPrevDirection(b->prevDirection());
                copy->trans()->SetLocalScale(1.0f);
                BlockRef arriving(copy);
                TileRef into(to);
                if (BlockSpriteControl* sc = copy->spriteControl())
                    sc->SetMoveRailHole(true, [arriving, into] {
                        // The copy enters the cell when the animation calls back, and just if it
                        // still belongs to that cell; it may have gone or been given another tile
                        // meanwhile.
                        if (arriving && into && arriving->tile() == into.Get()) into->SetBlock(arriving.Get());
                    });
                else
                    to->SetBlock(copy);
            }
            if (BlockSpriteControl* sc = b->spriteControl())
                sc->SetMoveRailHole(false, [leaving] {
                    if (leaving) leaving->Remove();
                });
            else
                b->Remove();
        } else if (b) {
            b->SetMoveRail(to, s->curDirection());
            from->SetBlock(nullptr);
        } else {
            // An empty piece passes its emptiness on. The target's own block is read in the next
            // step of this loop, so clearing the target at once would lose that block; the
            // one-frame delay lets it move on first.
            SetEmptyRail(to);
        }
    }
}

// Runs two stages, switches and then movement, so a track moves in the state its switch has just
// taken. The skip flags are set on entry to a stage, and that stage is passed over until they are
// reset. The completer learns whether a track moved.
engine::Routine GameUIControl::_checkMoveRail(std::function<void(bool)> completer) {
    bool moveRail = false, jammedRail = false;
    if (!skipSwitchProcess()) {
        engine::Log::Error("------------------------ CheckSwitch");
        SetSkipSwitchProcess(true);
        bool toggled = false;
        for (auto& info : _lstRail) {
            if (!info->hasSwitch()) {
                info->SetState(SwitchState::NORMAL);
            } else if (info->isTriggered()) {
                info->ToggleState();
                // The trigger is used up here, so one trigger toggles the track once.
                info->SetIsTriggered(false);
                toggled = true;
            }
        }
        if (toggled) co_await engine::Seconds(kSwitchWait);
    }
    if (!skipRailProcess()) {
        engine::Log::Error("------------------------ CheckMoveRail");
        SetSkipRailProcess(true);
        for (auto& info : _lstRail) {
            if (!info->isMovable()) continue;
            // A jam stops its own track alone; the other tracks still move in the same pass.
            if (info->isJammed()) {
                Sound::Play("sfx_gimmick_19", true);
                for (auto& r : info->lstRail)
                    if (Block* b = r ? r->block() : nullptr)
                        if (BlockSpriteControl* sprite = b->spriteControl()) sprite->ShowRailBlockedAni();
                jammedRail = true;
            } else {
                moveRail = true;
                Sound::Play("sfx_gimmick_18", true);
                MoveRailGroup(*info);
            }
        }
    }
    // One wait covers all tracks, as they move together. A move takes precedence over a jam, so
    // the two waits are not added up.
    if (moveRail) {
        Sound::Play("sfx_019");
        co_await engine::Seconds(kMoveWait);
    } else if (jammedRail) {
        co_await engine::Seconds(kJammedWait);
    }
    // Reached also when both stages were skipped, then without a wait and with false.
    if (completer) completer(moveRail);
}

}  // namespace game::puzzle

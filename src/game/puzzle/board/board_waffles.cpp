// Waffle plates seen from the board: lookups, pouring from bursts and its spread.
#include <cstdlib>

#include "game/puzzle/blocks/block.h"
#include "game/puzzle/board/game_ui_control.h"
#include "game/puzzle/cell/cell.h"
#include "game/puzzle/gimmicks/tile_waffle.h"

namespace game::puzzle {

namespace {
using WS = Waffle::WaffleState;

std::vector<BoardTile*> Unbubbled(const std::vector<BoardTile*>& tiles) {
    std::vector<BoardTile*> out;
    for (BoardTile* t : tiles)
        if (t && !t->IsBubbled()) out.push_back(t);
    return out;
}

void Pour(Waffle* w) {
    if (w && w->state() == WS::Empty) w->SetWaffleInfo(WS::Mix, true);
}
}  // namespace

Waffle* GameUIControl::GetWaffle(BoardTile* tile) const {
    Waffle* w = tile && tile->featureControl() ? tile->featureControl()->GetTileFeature<Waffle>("Waffle") : nullptr;
    return w && !w->isFixed() ? w : nullptr;
}

std::vector<Waffle*> GameUIControl::GetWaffle(const std::vector<BoardTile*>& lstTiles) const {
    std::vector<Waffle*> out;
    for (BoardTile* t : lstTiles)
        if (Waffle* w = GetWaffle(t)) out.push_back(w);
    return out;
}

Waffle* GameUIControl::GetWaffle(BoardTile* tile, int state) const {
    Waffle* w = GetWaffle(tile);
    return w && static_cast<int>(w->state()) == state ? w : nullptr;
}

std::vector<Waffle*> GameUIControl::GetWaffle(const std::vector<BoardTile*>& lstTiles, int state) const {
    std::vector<Waffle*> out;
    for (BoardTile* t : lstTiles)
        if (Waffle* w = GetWaffle(t, state)) out.push_back(w);
    return out;
}

std::vector<Waffle*> GameUIControl::GetEmptyWaffle(const std::vector<BoardTile*>& lstTile) const {
    return GetWaffle(lstTile, static_cast<int>(WS::Empty));
}

int GameUIControl::GetWaffleCount() const { return static_cast<int>(_lstWaffle.size()); }

void GameUIControl::CheckWaffle(const std::vector<BoardTile*>& lstTiles) {
    for (Waffle* w : GetEmptyWaffle(Unbubbled(lstTiles))) Pour(w);
}

// Every match of the step pours on the plates under its blocks.
void GameUIControl::CheckWaffle() {
    if (_lstWaffle.empty()) return;
    for (const MatchList& m : _lstBreakable) {
        std::vector<BoardTile*> cells;
        for (const BlockRef& b : m._lstBlock)
            if (b && b->tile() && !b->isBubbled()) cells.push_back(b->tile());
        CheckWaffle(cells);
    }
}

void GameUIControl::CheckWaffle(BoardTile* lhs, BoardTile* rhs) { CheckWaffle(std::vector<BoardTile*>{lhs, rhs}); }

// Each target the spread can reach turns Mix unseen and keeps its smallest distance to a
// source; the board then shows the batter ring by ring.
void GameUIControl::SpreadWaffle(BoardTile* from, const std::vector<Waffle*>& targets) {
    if (from) from->SpreadWaffle(targets);
}

void GameUIControl::CheckWaffle(const std::vector<BoardTile*>& lstTiles, BoardTile* lhs, BoardTile* rhs) {
    CheckWaffle(lhs, rhs);
    const std::vector<BoardTile*> kept = Unbubbled(lstTiles);
    if (kept.empty()) return;
    const std::vector<Waffle*> targets = GetEmptyWaffle(kept);
    if (lhs) SpreadWaffle(lhs, targets);
    if (rhs) SpreadWaffle(rhs, targets);
    StartUpdateWaffle(targets);
}

void GameUIControl::CheckWaffle(const std::vector<BoardTile*>& lstTiles, const std::vector<BoardTile*>& lstTrigger) {
    const std::vector<BoardTile*> kept = Unbubbled(lstTiles), triggers = Unbubbled(lstTrigger);
    if (kept.empty() || triggers.empty()) return;
    const std::vector<Waffle*> targets = GetEmptyWaffle(kept);
    for (BoardTile* t : triggers) {
        Pour(GetWaffle(t, static_cast<int>(WS::Empty)));
        SpreadWaffle(t, targets);
    }
    StartUpdateWaffle(targets);
}

void GameUIControl::StartUpdateWaffle(const std::vector<Waffle*>& lstWaffle) {
    if (lstWaffle.empty()) return;
    std::vector<engine::Ref<Waffle>> refs(lstWaffle.begin(), lstWaffle.end());
    if (CanHostRoutines()) {
        StartRoutine(UpdateWaffle(std::move(refs)));
        return;
    }
    for (auto& w : refs)
        if (w) w->PlayMix(w->step());
}

// One ring a frame, nearest first, while some plate is still ahead.
engine::Routine GameUIControl::UpdateWaffle(std::vector<engine::Ref<Waffle>> lstWaffle) {
    for (int step = 1;; ++step) {
        bool hasNext = false;
        for (auto& w : lstWaffle)
            if (w && w->PlayMix(step)) hasNext = true;
        co_await engine::NextFrame();
        if (!hasNext) break;
    }
}

// At the start of a MakeWaffle stage every plate draws the edges of its group.
void GameUIControl::ArrangeWaffleMission() {
    for (auto& w : _lstWaffle)
        if (w) w->InitWaffleConnect();
}

}  // namespace game::puzzle

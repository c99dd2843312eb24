// The board's moles: where they come out at the start, and their rhythm at the turn's end.
#include <vector>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "game/core/sound.h"
#include "game/puzzle/board/game_ui_control.h"
#include "game/puzzle/cell/cell.h"
#include "game/puzzle/gimmicks/tile_mole.h"
#include "game/puzzle/puzzle_hooks.h"

namespace game::puzzle {

// Walks the board column by column, so a given board yields its holes in the same order. Tiles
// with no feature control, or whose CantMoleDigOut() holds, add nothing, and the result may be
// empty.
std::vector<Mole*> GameUIControl::GetMoleHoles() const {
    std::vector<Mole*> holes;
    for (int x = 0; x < BOARD_WIDTH; ++x)
        for (int y = 0; y < BOARD_HEIGHT; ++y) {
            BoardTile* t = GetBoardTile(x, y);
            BoardTileFeatureControl* fc = t ? t->featureControl() : nullptr;
            if (!fc || fc->CantMoleDigOut()) continue;
            if (Mole* m = fc->GetTileFeature<Mole>("Mole")) holes.push_back(m);
        }
    return holes;
}

// Returns positions in _lstMole, not the moles themselves: durabilities 2, 0, 1 give 0 and 2.
// PlaceMoles hands these numbers to the holes as their index, with -1 for a hole left empty.
std::vector<int> GameUIControl::GetLiveMoles() const {
    std::vector<int> live;
    for (int i = 0; i < static_cast<int>(_lstMole.size()); ++i)
        if (_lstMole[i].durability > 0) live.push_back(i);
    return live;
}

// k moles (from the minimum to the maximum) go to random holes; a hole that may not take a
// mole is passed over without using one up, and the other holes stay empty.
void GameUIControl::PlaceMoles(std::vector<Mole*> holes, bool show) {
    const std::vector<int> live = GetLiveMoles();
    // A maximum below the minimum is raised to it, so the draw has at least one value. The upper
    // bound is exclusive, hence the + 1: 2 and 4 give 2, 3 or 4 moles.
    const int top = std::max(_maxMoleCount, _minMoleCount);
    const int k = engine::Random::Range(_minMoleCount, top + 1);
    int j = 0;
    bool placing = k > 0;
    auto set = [show](Mole* m, int index) { show ? m->ChangeIndex(index) : m->SetIndex(index); };
    while (!holes.empty()) {
        const int pick = engine::Random::Range(0, static_cast<int>(holes.size()));
        Mole* hole = holes[pick];
        holes.erase(holes.begin() + pick);
        // The live list may be shorter than k: with k = 4 and two live moles, two holes are filled
        // and the rest get -1.
        if (placing && j < static_cast<int>(live.size())) {
            if (hole->cantMoleOut()) {
                set(hole, -1);
                continue;
            }
            set(hole, live[j]);
        } else {
            set(hole, -1);
        }
        ++j;
        placing = j < k;
    }
}

// Uses the quiet form of PlaceMoles, which sets the index through SetIndex instead of ChangeIndex.
// With no live mole or no hole, the holes keep the index they had.
void GameUIControl::CreateStartMole() {
    std::vector<Mole*> holes = GetMoleHoles();
    if (GetLiveMoles().empty() || holes.empty()) return;
    PlaceMoles(std::move(holes), false);
}

void GameUIControl::ShowMole() {
    for (Mole* m : GetMoleHoles()) m->UpdateIndexState();
}

bool GameUIControl::CheckMoleAction() {
    const std::vector<int> live = GetLiveMoles();
    if (live.empty()) return false;
    const int cycle = totalMoleTurn();
    std::vector<Mole*> holes = GetMoleHoles();
    int phase = curMoleTurn() % cycle;
    bool restarted = false;
    // Phases 1 to showMoleTurn() are those with moles out. If none of the moles out has durability
    // left, there is no point in waiting for the cycle to end.
    if (phase != 0 && phase <= showMoleTurn()) {
        bool anyAlive = false;
        for (Mole* m : holes) {
            if (m->index() < 0) continue;
            engine::Log::Info("mole.index = {} mole.durability = {}", m->index(), m->GetDurability());
            if (m->GetDurability() > 0) {
                anyAlive = true;
                break;
            }
        }
        if (!anyAlive) {
            // A full cycle makes the phase computed again below come out as 0, so new moles are
            // placed in this same call. With a cycle of 5, a counter of 2 becomes 5, and 5 % 5 is
            // 0.
            _curMoleTurn = cycle;
            restarted = true;
        }
    }
    engine::Log::Info("lstMole.Count : {}", live.size());
    engine::Log::Info("lastMole : {}", restarted);
    if (holes.empty()) return false;
    phase = curMoleTurn() % cycle;
    engine::Log::Info("extra = {}", phase);
    if (phase != 0) {
        // Between the two events nothing happens: with a cycle of 5 and a show turn of 3, phase 3
        // pulls the moles in, phase 0 places new ones, and 1, 2 and 4 return false.
        if (phase != showMoleTurn()) return false;
        for (Mole* m : holes) {
            m->ChangeIndex(-1);
            Sound::Play("sfx_mission_07");
        }
        return true;
    }
    PlaceMoles(std::move(holes), true);
    return true;
}

}  // namespace game::puzzle

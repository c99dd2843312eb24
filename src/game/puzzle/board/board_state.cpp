// Board state: instance, accessors with rules, effects and broken-block bookkeeping.
#include <fmt/format.h>

#include "engine/core/log.h"
#include "game/puzzle/blocks/block.h"
#include "game/puzzle/board/game_ui_control.h"
#include "game/puzzle/cell/cell.h"
#include "game/puzzle/goals/mission_control.h"

namespace game::puzzle {

// Holds the board's shared state and the small rules around it: the current instance, cell lookup,
// turn and mission settings, pending moves, running effects and broken-block counts. Awake
// publishes the instance and builds the anchor that absorbed blocks are parented to, and OnDestroy
// undoes this. Other board code reaches the working sets through these accessors, which keep
// duplicates out of the move and effect lists. ProcessTurn advances the counters for a used turn.
void GameUIControl::Awake() {
    instance = this;
    // An anchor that is already set is kept, so no second BoardRoot is added.
    if (!_anchor) {
        engine::Node* root = node().AddChild("BoardRoot");
        _anchor = root->AddChild("Anchor");
    }
}

void GameUIControl::OnDestroy() {
    _tiles.clear();
    ResetWorkingSets();
    dicCreatorInfo.Clear();
    dicRandomBoxInfo.Clear();
    dicWormhole.Clear();
    RemoveAllMove();
    DestroyBottomBoard();
    DestroyTopBoard();
    // Cleared only if it still points here, so another board that has since registered stays
    // current.
    if (instance == this) instance = nullptr;
}

// Any coordinate outside the grid gives nullptr, so callers can probe neighbours without checking
// the edges first.
BoardTile* GameUIControl::GetBoardTile(int x, int y) const {
    if (x < 0 || y < 0 || x >= static_cast<int>(_tiles.size())) return nullptr;
    if (y >= static_cast<int>(_tiles[x].size())) return nullptr;
    return _tiles[x][y].Get();
}

// x and y are copies, so the caller's values do not change. From (0,3) going West the lookup is
// (-1,3), which gives nullptr.
BoardTile* GameUIControl::GetBoardTile(int x, int y, VXDirection direction) const {
    GetCoordinate(x, y, direction);
    return GetBoardTile(x, y);
}

// y grows to the North. A direction outside the four cases leaves the coordinates as they are.
void GameUIControl::GetCoordinate(int& x, int& y, VXDirection direction) {
    switch (direction) {
        case VXDirection::South: --y; break;
        case VXDirection::East: ++x; break;
        case VXDirection::North: ++y; break;
        case VXDirection::West: --x; break;
        default: break;
    }
}

void GameUIControl::SetTurnCount(int v) {
    _turnCount = std::max(v, 0);
    ShowRemainTurn();
}

void GameUIControl::SetMissionType(MissionType t) {
    _missionType = t;
    // The board's own mission control wins; the shared instance is the fallback.
    if (MissionControl* goal = _missionControl ? _missionControl : MissionControl::instance) goal->SetMissionType(t);
    if (engine::Node* button = _objMissionInfoButton.Get()) button->SetActive(t != MissionType::CollectBlock);
}

void GameUIControl::SetMissionInfoButton(engine::Node* button) {
    _objMissionInfoButton = engine::Ref<engine::Node>(button);
    // Applies the current mission type at once, so the button and the type can be set in either
    // order.
    if (button) button->SetActive(_missionType != MissionType::CollectBlock);
}

void GameUIControl::SetSkipRailProcess(bool v) {
    _skipRailProcess = v;
    engine::Log::Info("******************* _skipRailProcess : {}", v ? "True" : "False");
}

void GameUIControl::SetSkipSwitchProcess(bool v) {
    _skipSwitchProcess = v;
    engine::Log::Info("******************* _skipSwitchProcess : {}", v ? "True" : "False");
}

void GameUIControl::SetHeartMissCount(int v) {
    _heartMissCount = v;
    engine::Log::Info("_heartMissCount = {}", v);
}

// Gives one value per row and column parity, with odd columns below even ones: (3,3) gives 6 and
// (2,3) gives 7. Tiles of equal parity in a row share a value. Null gives 0, the same as (1,0).
int GameUIControl::GetPriority(BoardTile* tile) const {
    if (!tile) return 0;
    return 2 * tile->y() + ((tile->x() + 1) % 2);
}

void GameUIControl::AddMove(BoardTile* tile) {
    if (!tile) return;
    // The key comes from the tile's present coordinates; ContainMove computes it again and would
    // miss a tile whose coordinates had changed.
    auto& group = _dicMove[GetPriority(tile)];
    TileRef ref(tile);
    if (std::find(group.begin(), group.end(), ref) == group.end()) group.push_back(ref);
}

bool GameUIControl::ContainMove(BoardTile* tile) const {
    if (!tile) return false;
    // Uses find, not the index operator, so that asking does not create an empty group.
    auto it = _dicMove.find(GetPriority(tile));
    return it != _dicMove.end() && std::find(it->second.begin(), it->second.end(), TileRef(tile)) != it->second.end();
}

void GameUIControl::RemoveAllMove() {
    for (auto& [k, v] : _dicMove) v.clear();
    _dicMove.clear();
}

void GameUIControl::AddEffect(engine::Object* object) {
    engine::Ref<engine::Object> ref(object);
    if (std::find(_lstEffect.begin(), _lstEffect.end(), ref) == _lstEffect.end()) _lstEffect.push_back(ref);
}

void GameUIControl::RemoveEffect(engine::Object* object) {
    engine::Ref<engine::Object> ref(object);
    std::erase(_lstEffect, ref);
}

// Prunes dead references before answering, so an object destroyed without RemoveEffect does not
// keep this true.
bool GameUIControl::hasEffect() {
    std::erase_if(_lstEffect, [](const engine::Ref<engine::Object>& r) { return !r; });
    return !_lstEffect.empty();
}

// True for blocks MakeFeature has just created and for those in the burst-twice set; null gives
// false.
bool GameUIControl::CheckCantBurst(Block* block) const {
    if (!block) return false;
    BlockRef ref(block);
    return _hashBlockJustMade.Contains(ref) || _hashBlockToBurstTwice.Contains(ref);
}

bool GameUIControl::AddBurstTile(BoardTile* t) { return _hashTileToBurst.Add(TileRef(t)); }
bool GameUIControl::AddBurstAdjacentTileFeature(BoardTile* t) { return _hashAdjacentTileFeature.Add(TileRef(t)); }
bool GameUIControl::AddBurstIgnoreTileFeature(BoardTile* t) { return _hashIgoreTileFeature.Add(TileRef(t)); }

void GameUIControl::InitArrayBreakBlockCount() {
    _arrBreakBlockCount.fill(0);
    popcornCount = 0;
    lastBrokenCount = 0;
    _lstBrokenMaterial.clear();
}

void GameUIControl::UpdateBrokenMaterialCount() {
    lastBrokenCount = _arrBreakBlockCount[0];
    // While turnUsedCount() is 0 only lastBrokenCount changes and nothing joins the list.
    if (turnUsedCount() >= 1) _lstBrokenMaterial.push_back(std::to_string(lastBrokenCount));
}

// Joins the recorded counts in order, such as "3,0,5"; an empty list gives an empty string.
std::string GameUIControl::GetBrokenMaterialCount() const {
    std::string out;
    for (size_t i = 0; i < _lstBrokenMaterial.size(); ++i) {
        if (i) out += ",";
        out += _lstBrokenMaterial[i];
    }
    return out;
}

void GameUIControl::ProcessTurn() {
    _lstRearrange.clear();
    // SetTurnCount stops at 0 and refreshes the display, while the two counters below keep rising
    // even when no turns remain.
    SetTurnCount(_turnCount - 1);
    ++_turnUsedCount;
    ++_curMoleTurn;
}

}  // namespace game::puzzle

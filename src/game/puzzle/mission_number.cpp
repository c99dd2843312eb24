/*
 * Runs a goal in which numbered blocks must be cleared in their dealt order. InitMissionNumberList
 * takes the orders with the mission stopped, SetMissionNumberList starts it, and EnableNextNumber
 * opens the front order. UpdateMission removes the front order when its block is cleared, and the
 * goal is met once a started list is empty.
 */
#include "game/puzzle/mission_number.h"

#include "game/puzzle/block.h"
#include "game/puzzle/game_ui_control.h"
#include "game/puzzle/puzzle_hooks.h"

namespace game::puzzle {

NumberMission* NumberMission::Current() {
    auto* goals = MissionControl::instance;
    // The cast gives null when the running mission is of another kind, so callers must test the
    // result.
    return goals ? dynamic_cast<NumberMission*>(goals->mission()) : nullptr;
}

void NumberMission::SetMissionData(const Json& info) {
    DestroyMission();
    _missionClear = false;
    _goal = 0;
    // Counts are summed over the entries, so 3 and 4 give a goal of 7. Entries without a numeric
    // "Count" add nothing.
    if (auto it = info.find("MissionList"); it != info.end())
        for (const auto& e : *it)
            if (auto c = e.find("Count"); c != e.end() && c->is_number()) _goal += c->get<int>();
}

NumberMission::Json NumberMission::GetMissionData() const {
    // The goal is written as a single entry holding the total, which SetMissionData reads back to
    // the same sum.
    return Json{{"MissionCount", 1}, {"MissionList", Json::array({Json{{"Category", "None"}, {"Count", _goal}}})}};
}

void NumberMission::InitMissionNumberList(std::vector<NumberBlockOrder> list) {
    _lstNumber = std::move(list);
    _started = false;
    // The dealt order is the goal's count: a stage whose "Count" disagrees counts the board.
    _goal = static_cast<int>(_lstNumber.size());
    for (auto it = _lstNumber.rbegin(); it != _lstNumber.rend(); ++it) it->SetNumberState(NumberState::Disable);
}

void NumberMission::SetMissionNumberList() {
    std::erase_if(_lstNumber, [](const NumberBlockOrder& o) { return o.block() == nullptr; });
    _started = true;
    if (_lstNumber.empty()) return;
    PuzzleHooks::PlayEffSound("sfx_mission_18_2", true);
    EnableNextNumber();
}

bool NumberMission::EnableNextNumber() {
    if (!_started || _lstNumber.empty()) return false;
    NumberBlockOrder& first = _lstNumber.front();
    Block* b = first.block();
    // An order that is already enabled returns false, so repeated calls do not set up the block
    // twice.
    if (!b || first.GetNumberState() == NumberState::Enable) return false;
    first.SetNumberState(NumberState::Enable);
    b->SetNextNumberCategory();
    return true;
}

void NumberMission::UpdateMission(Block* block) {
    // Only the block at the front counts; clearing a later block leaves the list alone.
    if (_lstNumber.empty() || _lstNumber.front().block() != block) return;
    _lstNumber.erase(_lstNumber.begin());
    // If the same block also holds a later order, the first such order is disabled so that it can
    // be enabled again in its turn.
    for (auto& o : _lstNumber)
        if (o.block() == block) {
            o.SetNumberState(NumberState::Disable);
            break;
        }
    MissionClearCheck();
}

void NumberMission::ArrangeMission() {
    if (auto* board = GameUIControl::instance) board->InitNumberState();
}

bool NumberMission::HasNumberBlock(const Block* block) const {
    for (auto& o : _lstNumber)
        if (o.block() == block) return true;
    return false;
}

const NumberBlockOrder* NumberMission::GetNextEnableNumber() const {
    if (_lstNumber.empty() || _lstNumber.front().GetNumberState() != NumberState::Disable) return nullptr;
    // The pointer refers into the list and is good only until the list next changes.
    return &_lstNumber.front();
}

void NumberMission::SetChangeNumberBlock(Block* orgBlock, Block* changeBlock) {
    for (auto& o : _lstNumber)
        if (o.block() == orgBlock) o.SetBlock(changeBlock);
}

bool NumberMission::MissionClearCheck() {
    // The started flag keeps a list that is still empty before the start from counting as a win.
    if (!_started || !_lstNumber.empty()) return false;
    _missionClear = true;
    return true;
}

std::vector<MissionCounter> NumberMission::Counters() const {
    return {MissionCounter{"icon_mission_017", Category::None, _goal, static_cast<int>(_lstNumber.size())}};
}

}  // namespace game::puzzle

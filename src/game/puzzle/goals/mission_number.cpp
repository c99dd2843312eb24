#include "game/puzzle/goals/mission_number.h"

#include <algorithm>
#include <string>

#include "engine/core/node.h"
#include "game/core/sound.h"
#include "game/puzzle/blocks/block.h"
#include "game/puzzle/blocks/block_number.h"
#include "game/puzzle/board/game_ui_control.h"
#include "game/puzzle/cell/cell.h"
#include "game/puzzle/goals/mission_goals.h"
#include "game/puzzle/puzzle_hooks.h"

namespace game::puzzle {

NumberMission* NumberMission::Current() {
    auto* goals = MissionControl::instance;
    return goals ? dynamic_cast<NumberMission*>(goals->mission()) : nullptr;
}

void NumberMission::SetMissionData(const Json& info) {
    DestroyMission();
    _missionClear = false;
    _count = LastEntryCount(info);
    _curNumber = 0;
}

// The record follows the board: every number its number blocks carry, hidden ones too,
// those not dealt yet and those of the dealt order still to break.
NumberMission::Json NumberMission::GetMissionData() const {
    int count = _count;
    if (auto* board = GameUIControl::instance) {
        count = static_cast<int>(std::count_if(_lstNumbers.begin(), _lstNumbers.end(), [](const NumberBlockOrder& o) {
            return o.block() && o.block()->blockNumber();
        }));
        count += board->GetNumberCount();
    }
    return Json{{"MissionCount", 1}, {"MissionList", Json::array({Json{{"Category", "None"}, {"Count", count}}})}};
}

void NumberMission::InitMissionNumberList(std::vector<NumberBlockOrder> list) {
    _lstNumbers = std::move(list);
    _started = false;
    // The dealt order is the goal's count: a stage whose "Count" disagrees counts the board.
    _count = static_cast<int>(_lstNumbers.size());
    for (auto it = _lstNumbers.rbegin(); it != _lstNumbers.rend(); ++it) it->SetNumberState(NumberState::Disable);
    // The counter shows the dealt order from the start, not the empty list it was made with.
    SyncMissionItems();
}

void NumberMission::SetMissionNumberList() {
    std::erase_if(_lstNumbers, [](const NumberBlockOrder& o) { return o.block() == nullptr; });
    _started = true;
    if (_lstNumbers.empty()) return;
    Sound::Play("sfx_mission_18_2");
    EnableNextNumber();
}

bool NumberMission::EnableNextNumber() {
    if (!_started || _lstNumbers.empty()) return false;
    // A place whose block no longer carries a number (it left the board some other way, its
    // block pooled and perhaps reused) can never be enabled: waiting for it would hold the
    // fall for ever, so it leaves the order.
    const size_t before = _lstNumbers.size();
    std::erase_if(_lstNumbers, [](const NumberBlockOrder& o) { return !o.block() || !o.block()->blockNumber(); });
    if (_lstNumbers.size() != before) {
        MissionClearCheck();
        SyncMissionItems();
        if (_lstNumbers.empty()) return false;
    }
    NumberBlockOrder& first = _lstNumbers.front();
    Block* b = first.block();
    if (!b || first.GetNumberState() == NumberState::Enable) return false;
    first.SetNumberState(NumberState::Enable);
    b->SetNextNumberCategory();
    return true;
}

void NumberMission::UpdateMission(Block* block) {
    if (_lstNumbers.empty() || _lstNumbers.front().block() != block) return;
    _lstNumbers.erase(_lstNumbers.begin());
    for (auto& o : _lstNumbers)
        if (o.block() == block) {
            // The block keeps a later place: it stays, back at its cell's centre.
            o.SetNumberState(NumberState::Disable);
            const engine::Vec3 at = block->GetNode()->LocalPosition();
            block->GetNode()->SetLocalPosition(engine::Vec3(0, 0, at.z));
            break;
        }
    MissionClearCheck();
}

bool NumberMission::HasNumberBlock(const Block* block) const {
    for (auto& o : _lstNumbers)
        if (o.block() == block) return true;
    return false;
}

const NumberBlockOrder* NumberMission::GetNextEnableNumber() const {
    if (_lstNumbers.empty() || _lstNumbers.front().GetNumberState() != NumberState::Disable) return nullptr;
    return &_lstNumbers.front();
}

void NumberMission::SetChangeNumberBlock(Block* orgBlock, Block* changeBlock) {
    for (auto& o : _lstNumbers)
        if (o.block() == orgBlock) o.SetBlock(changeBlock);
}

bool NumberMission::MissionClearCheck() {
    if (!_started || !_lstNumbers.empty()) return false;
    _missionClear = true;
    return true;
}

std::vector<MissionCounter> NumberMission::Counters() const {
    return {MissionCounter{"icon_mission_017", Category::None, _count, static_cast<int>(_lstNumbers.size())}};
}

}  // namespace game::puzzle

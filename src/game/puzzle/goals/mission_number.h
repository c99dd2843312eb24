#pragma once
// The RemoveNumber goal: the number blocks' order. The board deals it at the start
// (GameUIControl::InitNumberState); the goal disables every place, then enables the first
// when play starts. Breaking the enabled block takes its place off the order; a later place
// of the same block turns it grey at once with its next number. What is left is the number
// of places still in the order.

#include <memory>
#include <vector>

#include "game/puzzle/blocks/block_number.h"
#include "game/puzzle/goals/mission_control.h"

namespace game::puzzle {

class NumberMission : public Mission {
public:
    static NumberMission* Current();

    void SetMissionData(const Json& info) override;
    Json GetMissionData() const override;
    bool CheckMissionData() const override { return true; }
    // The enabled block broke: its place leaves the order.
    void UpdateMission(Block* block) override;
    int GetMissionCount() const override { return static_cast<int>(_lstNumbers.size()); }
    bool MissionClearCheck() override;
    std::vector<MissionCounter> Counters() const override;

    // The dealt order: every place disabled, from the last to the first.
    void InitMissionNumberList(std::vector<NumberBlockOrder> list);
    // Play starts: places without a block drop out and the first is enabled.
    void SetMissionNumberList();
    // After a fall: the first place is enabled when it is not yet; true when it was.
    bool EnableNextNumber();
    // A block with a place still in the order stays on the board.
    bool HasNumberBlock(const Block* block) const;
    // The first place while it still waits to be enabled; null otherwise.
    const NumberBlockOrder* GetNextEnableNumber() const;
    // A number block was replaced by a copy: its places follow the copy.
    void SetChangeNumberBlock(Block* orgBlock, Block* changeBlock);
    void DestroyMission() override {
        Mission::DestroyMission();
        _lstNumbers.clear();
    }
    const std::vector<NumberBlockOrder>& lstNumbers() const { return _lstNumbers; }

private:
    std::vector<NumberBlockOrder> _lstNumbers;
    int _count = 0;
    int _curNumber = 0;  // kept at 0: the order list is the count
    bool _started = false;
};

}  // namespace game::puzzle

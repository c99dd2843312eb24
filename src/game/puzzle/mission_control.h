#pragma once
// The stage goal, as far as the turn controller asks it.
//
// TODO(puzzle): the goal developer's MissionControl replaces this. Until then it counts the
// CollectBlock goal only: "MissionData" {"MissionList": [{"Category": "Pink", "Count": 12}]}
// is met when that many blocks of each listed colour have broken. Other goals are never met.

#include <nlohmann/json.hpp>
#include <vector>

#include "game/puzzle/board_types.h"

namespace game::puzzle {

class MissionControl {
public:
    void SetMissionType(MissionType type) { _type = type; }
    void SetMissionData(const nlohmann::ordered_json& data);
    nlohmann::ordered_json GetMissionData() const { return _data; }
    void ArrangeMission() {}
    void ShowMission() {}
    bool IsMissionClear() const;
    bool IsMissionClearEff() const { return _clearEffShown; }
    void SetMissionClearEff(bool shown) { _clearEffShown = shown; }

private:
    struct Entry {
        Category category;
        int count;
    };
    MissionType _type = MissionType::CollectBlock;
    nlohmann::ordered_json _data = nlohmann::ordered_json::object();
    std::vector<Entry> _entries;
    bool _clearEffShown = false;
};

}  // namespace game::puzzle

#include "game/puzzle/mission_control.h"

#include <stdexcept>

#include "game/puzzle/game_ui_control.h"

namespace game::puzzle {

void MissionControl::SetMissionData(const nlohmann::ordered_json& data) {
    _data = data;
    _entries.clear();
    _clearEffShown = false;
    if (auto it = data.find("MissionList"); it != data.end())
        for (const auto& e : *it) {
            auto c = ParseCategory(e.at("Category").get<std::string>());
            if (!c) throw std::invalid_argument("unknown goal colour");
            _entries.push_back({*c, e.at("Count").get<int>()});
        }
}

bool MissionControl::IsMissionClear() const {
    if (_type != MissionType::CollectBlock || _entries.empty()) return false;
    for (auto& e : _entries) {
        const int i = static_cast<int>(e.category);
        if (i < 0 || i > 6 || GameUIControl::_arrBreakBlockCount[i] < e.count) return false;
    }
    return true;
}

}  // namespace game::puzzle

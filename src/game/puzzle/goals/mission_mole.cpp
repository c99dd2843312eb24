// FindMole: beat every mole of the stage; the counter shows the moles still standing.
#include <algorithm>
#include <string>

#include "engine/core/random.h"
#include "game/content/entry_int.h"
#include "game/puzzle/board/game_ui_control.h"
#include "game/puzzle/goals/mission_goals.h"

namespace game::puzzle {

namespace {

int CountOf(const Mission::Json& e, const char* key) { return ::EntryInt(e, key); }

class MoleMission : public Mission {
public:
    using Mission::UpdateMission;
    // The counts by kind ("TobboCount", or "Count", "OxaCount", "PelmyCount"); the board gets
    // one mole of three hit points for each, in random order.
    void SetMissionData(const Json& info) override {
        DestroyMission();
        _missionClear = false;
        _tobboCount = _oxaCount = _pelmyCount = 0;
        if (auto it = info.find("MissionList"); it != info.end())
            for (const auto& e : *it) {
                _tobboCount += e.contains("TobboCount") ? CountOf(e, "TobboCount") : CountOf(e, "Count");
                if (e.contains("OxaCount")) _oxaCount = CountOf(e, "OxaCount");
                if (e.contains("PelmyCount")) _pelmyCount = CountOf(e, "PelmyCount");
            }
        _totalCount = _curNumber = _tobboCount + _oxaCount + _pelmyCount;
        auto* board = GameUIControl::instance;
        if (!board) return;
        auto& list = board->_lstMole;
        list.clear();
        for (auto [n, type] : {std::pair{_tobboCount, MoleType::Tobbo}, std::pair{_oxaCount, MoleType::Oxa},
                               std::pair{_pelmyCount, MoleType::Pelmy}})
            for (int i = 0; i < n; ++i) list.push_back(MoleState{3, type});
        // For n from the length down to 1, the entry at a random place below n goes last.
        for (int n = static_cast<int>(list.size()); n >= 1 && list.size() > 1; --n) {
            const int pick = engine::Random::Range(0, n);
            MoleState m = list[pick];
            list.erase(list.begin() + pick);
            list.push_back(m);
        }
    }
    Json GetMissionData() const override {
        return Json{{"MissionCount", 1},
                    {"MissionList", Json::array({Json{{"Category", "Mole"},
                                                      {"Count", _totalCount},
                                                      {"TobboCount", _tobboCount},
                                                      {"OxaCount", _oxaCount},
                                                      {"PelmyCount", _pelmyCount}}})}};
    }
    bool CheckMissionData() const override { return _tobboCount != 0 || _oxaCount != 0 || _pelmyCount != 0; }
    void ArrangeMission() override {
        if (auto* board = GameUIControl::instance) board->CreateStartMole();
    }
    // Every change of a mole's hit points: recount the moles still standing.
    void UpdateMission() override {
        auto* board = GameUIControl::instance;
        _curNumber = board ? static_cast<int>(board->GetLiveMoles().size()) : 0;
        MissionClearCheck();
    }
    int GetMissionCount() const override { return std::max(_curNumber, 0); }
    // Each check stores its result.
    bool MissionClearCheck() override { return _missionClear = _curNumber <= 0; }
    std::vector<MissionCounter> Counters() const override {
        return {MissionCounter{"icon_mission_010", Category::None, _totalCount, std::max(_curNumber, 0)}};
    }

private:
    int _totalCount = 0, _curNumber = 0;
    int _tobboCount = 0, _oxaCount = 0, _pelmyCount = 0;
};

}  // namespace

std::unique_ptr<Mission> MakeMoleMission() { return std::make_unique<MoleMission>(); }

}  // namespace game::puzzle

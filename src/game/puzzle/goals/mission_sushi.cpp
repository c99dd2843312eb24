// MakeSushi: finish a number of sushi of each colour found on the board's sushi plates; one
// counter shows the total still to make.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/random.h"
#include "game/content/entry_int.h"
#include "game/puzzle/blocks/block.h"
#include "game/puzzle/blocks/block_sushi.h"
#include "game/puzzle/board/game_ui_control.h"
#include "game/puzzle/cell/cell.h"
#include "game/puzzle/goals/mission_goals.h"
#include "game/puzzle/goals/mission_item.h"
#include "game/puzzle/ordered.h"

namespace game::puzzle {

namespace {

int IntOf(const Mission::Json& e, const char* key) { return ::EntryInt(e, key); }

// Progress for one colour: `goal` is fixed when the board is arranged and `count` rises towards
// it.
struct MakeSushiUnit {
    Category category = Category::None;
    int goal = 0;
    int count = 0;
    // The unit's own widget; the goal gives none, so only the one counter shows progress.
    engine::Ref<SushiMissionItem> sushiItem;
    bool isClear() const { return goal - count < 1; }
    // Clamped to 0..goal, so goal 6 and count 2 give 4. The clamp needs a goal that is not
    // negative.
    int left() const { return std::clamp(goal - count, 0, goal); }
    void ShowCount() const {
        if (sushiItem) sushiItem->SetMissionCount(left());
    }
    void DestroyMission() {
        if (sushiItem) engine::DestroyImmediate(sushiItem->GetNode());
        // Dropping the reference makes a second call do nothing, which matters because a unit
        // stays in the goal's list after its widget is gone.
        sushiItem = {};
    }
};

class SushiMission : public Mission {
public:
    using Mission::UpdateMission;
    void SetMissionData(const Json& info) override {
        engine::Log::Info("SetMissionData");
        DestroyMission();
        _items.clear();
        _missionClear = false;
        _totalCount = _sushiCount = 0;
        // The presence of "SushiCount", at the top or in an entry, decides how "Count" is read
        // below: as the stage's total when it is there, as the yield of one plate when it is not.
        bool perPlate = info.contains("SushiCount");
        int count = 0;
        if (auto it = info.find("MissionList"); it != info.end())
            for (const auto& e : *it) {
                if (e.contains("SushiCount")) {
                    _sushiCount = IntOf(e, "SushiCount");
                    perPlate = true;
                }
                if (e.contains("Count")) count = IntOf(e, "Count");  // the last entry's
            }
        // Read after the list, so a top-level value overrides one from an entry.
        if (info.contains("SushiCount")) _sushiCount = IntOf(info, "SushiCount");
        if (perPlate) {
            _totalCount = count;
            return;
        }
        // An older record gives only "Count": the sushi each plate yields, for every plate.
        _sushiCount = count;
        // For example, "Count" 3 with 4 plates on the board gives a total of 12. Without a board
        // the total stays 0 and `CheckMissionData` fails.
        if (auto* board = GameUIControl::instance) _totalCount = board->GetSushiPlate() * _sushiCount;
    }
    Json GetMissionData() const override {
        // The plates on the board; without a board, those the goal was dealt.
        int plates = 0;
        // The fallback undoes the multiplication in `ArrangeMission`: a goal of 12 at 3 sushi a
        // plate is 4 plates. The test for a positive `_sushiCount` keeps the division from being
        // by zero.
        if (auto* board = GameUIControl::instance)
            plates = board->GetSushiPlate();
        else
            for (const MakeSushiUnit& u : _items) plates += _sushiCount > 0 ? u.goal / _sushiCount : 0;
        // Writing "SushiCount" makes `SetMissionData` take "Count" as the finished total when it
        // reads this record back.
        return Json{
            {"MissionCount", 1},
            {"MissionList",
             Json::array({Json{{"Category", "Sushi"}, {"Count", plates * _sushiCount}, {"SushiCount", _sushiCount}}})}};
    }
    bool CheckMissionData() const override { return _totalCount > 0; }
    void ShowMission() override {
        engine::Log::Info("CollectSushi : ShowMission");
        if (MissionItem* item = MakeMissionItem()) item->SetSushi(_totalCount);
    }
    // Removes the widgets but leaves the units with their goals and counts; `SetMissionData` and
    // `ArrangeMission` clear the list themselves.
    void DestroyMission() override {
        for (MakeSushiUnit& u : _items) u.DestroyMission();
        if (_objMissionBoard) engine::DestroyImmediate(_objMissionBoard.Get());
        _objMissionBoard = {};
        Mission::DestroyMission();
    }
    // Replaces the total read from the record with what the board holds. Two blocks of a colour at
    // 3 sushi each make a unit with goal 6, and the total is the sum of those goals. `_sushiCount`
    // must be set before this runs.
    void ArrangeMission() override {
        _totalCount = 0;
        for (MakeSushiUnit& u : _items) u.DestroyMission();
        _items.clear();
        auto* board = GameUIControl::instance;
        if (!board) return;
        for (auto& [category, blocks] : board->SetSushiMissionInfo(_sushiCount)) {
            MakeSushiUnit unit{category, blocks * _sushiCount, 0};
            _totalCount += unit.goal;
            engine::Log::Info("unit.category : {}, unit.goal : {}", Name(category), unit.goal);
            _items.push_back(unit);
        }
        _shown = _totalCount;
    }
    // Progress counts at once, but the display may wait. From a total of 6, one sushi makes
    // `_totalCount` 5 while `_shown` stays 6 until `UpdateMissionCount` runs, unless
    // `bImmediately` is set. A name that matches no unit changes no count, yet the clear check
    // still runs.
    void UpdateMission(const std::string& category, bool bImmediately) override {
        const auto c = ParseCategory(category);
        auto it =
            std::find_if(_items.begin(), _items.end(), [&](const MakeSushiUnit& u) { return c && u.category == *c; });
        if (it != _items.end()) {
            it->count = std::min(it->goal, it->count + 1);
            --_totalCount;
            if (bImmediately) {
                it->ShowCount();
                _shown = _totalCount;
            }
        }
        MissionClearCheck();
    }
    // The sushi reached the panel: the counter follows.
    void UpdateMissionCount(const std::string& category) override {
        if (const MakeSushiUnit* u = Unit(category)) u->ShowCount();
        // Takes the current total instead of stepping down by one, so it also catches up with
        // sushi counted since the last update.
        _shown = _totalCount;
    }
    int GetMissionCount() const override { return std::max(_totalCount, 0); }
    int GetMissionCount(const std::string& category) const override {
        const MakeSushiUnit* u = Unit(category);
        return u ? u->left() : 0;
    }
    // False for a colour without a unit, although `GetMissionCount` returns 0 for it; a count of 0
    // alone does not mean the colour is clear.
    bool IsMissionClear(const std::string& category) const override {
        const MakeSushiUnit* u = Unit(category);
        return u && u->isClear();
    }
    // Judged by the units, not by `_totalCount` or `_shown`, so the goal can be clear before the
    // counter reaches 0. A false result leaves `_missionClear` as it was.
    bool MissionClearCheck() override {
        if (std::any_of(_items.begin(), _items.end(), [](const MakeSushiUnit& u) { return u.goal - u.count > 0; }))
            return false;
        _missionClear = true;
        return true;
    }
    std::vector<MissionCounter> Counters() const override {
        return {MissionCounter{"icon_mission_009", Category::None, _goalShown(), std::max(_shown, 0)}};
    }

private:
    // The pointer is into `_items`, so it must not be kept across a call that refills the list.
    const MakeSushiUnit* Unit(const std::string& category) const {
        const auto c = ParseCategory(category);
        for (const MakeSushiUnit& u : _items)
            if (c && u.category == *c) return &u;
        return nullptr;
    }
    // Summed from the units because `_totalCount` falls as sushi are made and no longer gives the
    // starting goal.
    int _goalShown() const {
        int goal = 0;
        for (const MakeSushiUnit& u : _items) goal += u.goal;
        return goal;
    }
    int _totalCount = 0, _sushiCount = 0, _shown = 0;
    std::vector<MakeSushiUnit> _items;
    engine::Ref<engine::Node> _objMissionBoard;  // nothing sets it
};

}  // namespace

std::unique_ptr<Mission> MakeSushiMission() { return std::make_unique<SushiMission>(); }

}  // namespace game::puzzle

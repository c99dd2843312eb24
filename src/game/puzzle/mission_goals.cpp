/*
 * Implements the colour stone and lottery goals, whose remainder is read back from the board
 * instead of being lowered report by report. SetMissionData gives a first number, ArrangeMission
 * completes the stones or lottery groups and replaces it with what the board holds, and each
 * UpdateMission reads it again before testing for the clear. Both depend on
 * GameUIControl::instance and do without it when it is null.
 */
#include "game/puzzle/mission_goals.h"

#include <algorithm>
#include <string>

#include "game/puzzle/cell.h"
#include "game/puzzle/game_ui_control.h"
#include "game/puzzle/k_random.h"
#include "game/puzzle/tile_color_stone.h"
#include "game/puzzle/tile_feature_control.h"

namespace game::puzzle {

namespace {

// Calls f once for each tile that has a feature control, passing both stone kinds; callers test
// each pointer for null. The scan order, y within x, also decides which stone gets which random
// draw, so changing it changes the board a seed gives.
template <class F>
void ForEachStone(F f) {
    auto* board = GameUIControl::instance;
    if (!board) return;
    for (int x = 0; x < board->BOARD_WIDTH; ++x)
        for (int y = 0; y < board->BOARD_HEIGHT; ++y) {
            BoardTile* t = board->GetBoardTile(x, y);
            BoardTileFeatureControl* fc = t ? t->featureControl() : nullptr;
            if (!fc) continue;
            f(fc->GetTileFeature<ColorStone>("ColorStone"), fc->GetTileFeature<SquareColorStone>("SquareColorStone"));
        }
}

class ColorStoneMission : public Mission {
public:
    void SetMissionData(const Json& info) override {
        DestroyMission();
        _missionClear = false;
        _goal = 0;
        if (auto it = info.find("MissionList"); it != info.end())
            for (const auto& e : *it)
                if (auto c = e.find("Count"); c != e.end())
                    _goal += c->is_number() ? c->get<int>() : std::stoi(c->get<std::string>());
        // Stands in until the first recount, so the counter starts at the stage's number.
        _left = _goal;
    }
    Json GetMissionData() const override {
        return Json{{"MissionCount", 1}, {"MissionList", Json::array({Json{{"Category", "None"}, {"Count", _goal}}})}};
    }
    bool CheckMissionData() const override { return _goal > 0; }
    void ArrangeMission() override {
        auto* board = GameUIControl::instance;
        const int colours = board ? board->maxCategory() : 1;
        // Range excludes its upper bound: with 5 colours the draw is 0 to 4. A maxCategory of 0 or
        // less would make Range throw once a stone needs a colour.
        auto draw = [&] { return static_cast<Category>(KRandom::Range(0, colours)); };
        ForEachStone([&](ColorStone* c, SquareColorStone* s) {
            // Only sides still at None are drawn, so colours already set stay and use up no random
            // numbers.
            if (c && c->categoryLhs() == Category::None) c->SetCategoryLhs(draw());
            if (c && c->categoryRhs() == Category::None) c->SetCategoryRhs(draw());
            if (s && s->category() == Category::None) s->SetCategory(draw());
        });
        _left = Recount();
    }
    // The report is only a signal. Recounting the whole board means a repeated report cannot lower
    // the number twice.
    void UpdateMission() override {
        _left = Recount();
        MissionClearCheck();
    }
    int GetMissionCount() const override { return std::max(_left, 0); }
    bool MissionClearCheck() override {
        if (_left > 0) return false;
        _missionClear = true;
        return true;
    }
    std::vector<MissionCounter> Counters() const override {
        return {MissionCounter{"icon_mission_013", Category::None, _goal, std::max(_left, 0)}};
    }

private:
    static int Recount() {
        int n = 0;
        // Adds units of work, not stones: a ColorStone with total 2 and a SquareColorStone with
        // durability 5 give 7.
        ForEachStone([&](ColorStone* c, SquareColorStone* s) { n += (c ? c->total() : 0) + (s ? s->durability : 0); });
        return n;
    }
    int _goal = 0, _left = 0;
};

// MatchLottery: what is left is the matched lottery groups that still have a cover.
class LotteryMission : public Mission {
public:
    void SetMissionData(const Json& info) override {
        DestroyMission();
        _missionClear = false;
        (void)info;
        // The stage list is not read; the number comes from the board, which must therefore have
        // lotteryMatchingCount set before this runs.
        _count = GameUIControl::instance ? GameUIControl::instance->lotteryMatchingCount : 0;
    }
    Json GetMissionData() const override {
        return Json{{"MissionCount", 1}, {"MissionList", Json::array({Json{{"Category", "None"}, {"Count", _count}}})}};
    }
    bool CheckMissionData() const override { return _count > 0; }
    void ArrangeMission() override {
        if (auto* board = GameUIControl::instance) {
            // Must run before the list is read: the size of _lstMatchedLottery becomes both the
            // goal and the remainder.
            board->ArrangeLottery();
            _count = static_cast<int>(board->_lstMatchedLottery.size());
            _goal = _count;
        }
    }
    void UpdateMission() override {
        // Without a board the last count stands, and the clear check below uses it.
        if (auto* board = GameUIControl::instance) _count = board->CheckLottery();
        MissionClearCheck();
    }
    int GetMissionCount() const override { return std::max(_count, 0); }
    bool MissionClearCheck() override {
        if (_count > 0) return false;
        _missionClear = true;
        return true;
    }
    std::vector<MissionCounter> Counters() const override {
        return {MissionCounter{"icon_mission_011", Category::None, _goal, std::max(_count, 0)}};
    }

private:
    int _count = 0, _goal = 0;
};

}  // namespace

// The goal classes stay local to this file; the caller receives and owns a plain Mission.
std::unique_ptr<Mission> MakeLotteryMission() { return std::make_unique<LotteryMission>(); }

std::unique_ptr<Mission> MakeColorStoneMission() { return std::make_unique<ColorStoneMission>(); }

}  // namespace game::puzzle

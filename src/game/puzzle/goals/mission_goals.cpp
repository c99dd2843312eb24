/*
 * Runs two goals whose remaining count is read back from the board rather than stepped down per
 * report. SetMissionData resets the state, ArrangeMission has the board prepare its pieces and
 * then takes the count, and UpdateMission recounts before checking for a clear. Both reach the
 * board through GameUIControl::instance and test it for null first, so a record can also be read
 * or written with no board up.
 */
#include "game/puzzle/goals/mission_goals.h"

#include <algorithm>
#include <string>

#include "engine/core/log.h"
#include "game/puzzle/board/game_ui_control.h"
#include "game/puzzle/cell/cell.h"
#include "game/puzzle/gimmicks/tile_color_stone.h"
#include "game/puzzle/gimmicks/tile_feature_control.h"
#include "game/puzzle/k_random.h"

namespace game::puzzle {

namespace {

// `_goal` stays at the record's number while `_left` follows the board, so the two may differ: a
// record of 10 on a board whose stones sum to 12 shows goal 10 with 12 left after arranging.
class ColorStoneMission : public Mission {
public:
    void SetMissionData(const Json& info) override {
        DestroyMission();
        _missionClear = false;
        _goal = _left = LastEntryCount(info);
    }
    // The durability left in the board's stones, which the goal must wear down.
    Json GetMissionData() const override {
        const int count = GameUIControl::instance ? Recount() : _goal;
        return Json{{"MissionCount", 1},
                    {"MissionList", Json::array({Json{{"Category", "ColorStone"}, {"Count", count}}})}};
    }
    bool CheckMissionData() const override { return (GameUIControl::instance ? Recount() : _goal) > 0; }
    void ArrangeMission() override {
        if (auto* board = GameUIControl::instance) board->SetColorStoneCategory();
        _left = Recount();
    }
    void UpdateMission() override {
        _left = Recount();
        MissionClearCheck();
    }
    int GetMissionCount() const override { return std::max(_left, 0); }
    // Each check stores its result.
    bool MissionClearCheck() override { return _missionClear = _left <= 0; }
    std::vector<MissionCounter> Counters() const override {
        return {MissionCounter{"icon_mission_013", Category::None, _goal, std::max(_left, 0)}};
    }

private:
    // Gives 0 without a board, which would read as a cleared goal; GetMissionData and
    // CheckMissionData therefore test for the board themselves and fall back to `_goal`.
    static int Recount() {
        auto* board = GameUIControl::instance;
        return board ? board->GetColorStoneCount() : 0;
    }
    int _goal = 0, _left = 0;
};

// MatchLottery: what is left is the matched lottery groups that still have a cover.
class LotteryMission : public Mission {
public:
    // The record is ignored: the count comes from the board, and `_goal` keeps its old value until
    // ArrangeMission or GetMissionData sets it.
    void SetMissionData(const Json& info) override {
        DestroyMission();
        _missionClear = false;
        (void)info;
        _count = GameUIControl::instance ? GameUIControl::instance->lotteryMatchingCount() : 0;
    }
    // The stage's number of groups to match, which also becomes the goal.
    Json GetMissionData() const override {
        if (auto* board = GameUIControl::instance) _goal = board->lotteryMatchingCount();
        return Json{{"MissionCount", 1},
                    {"MissionList", Json::array({Json{{"Category", "Lottery"}, {"Count", _goal}}})}};
    }
    bool CheckMissionData() const override {
        auto* board = GameUIControl::instance;
        return board ? board->CheckLotteryCount() : _count > 0;
    }
    void ArrangeMission() override {
        if (auto* board = GameUIControl::instance) {
            board->InitLotteryGroup();
            // Read only after InitLotteryGroup, so the goal matches the groups as just dealt.
            _count = static_cast<int>(board->_lstMatchedLottery.size());
            _goal = _count;
        }
    }
    void UpdateMission() override {
        engine::Log::Debug("UpdateMission");
        // Without a board the last count stands, so such a report cannot clear the goal by itself.
        if (auto* board = GameUIControl::instance) _count = board->UpdateLotteryGroup();
        MissionClearCheck();
    }
    int GetMissionCount() const override { return std::max(_count, 0); }
    // The flag latches: a count above 0 returns false but leaves an earlier true in place until
    // SetMissionData resets it.
    bool MissionClearCheck() override {
        if (_count > 0) return false;
        _missionClear = true;
        return true;
    }
    std::vector<MissionCounter> Counters() const override {
        return {MissionCounter{"icon_mission_011", Category::None, _goal, std::max(_count, 0)}};
    }

private:
    int _count = 0;
    // Mutable because the const GetMissionData overwrites it with the board's number.
    mutable int _goal = 0;
};

}  // namespace

std::unique_ptr<Mission> MakeLotteryMission() { return std::make_unique<LotteryMission>(); }

std::unique_ptr<Mission> MakeColorStoneMission() { return std::make_unique<ColorStoneMission>(); }

}  // namespace game::puzzle

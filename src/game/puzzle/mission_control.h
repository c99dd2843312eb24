#pragma once
// The stage goal. `MissionControl` owns the one goal of the stage, made by its type, and
// forwards every query to it: the board, the gimmicks and the pickups report progress here,
// and the turn controller asks at each turn end whether the goal is met.
//
// `Mission` is the contract between the board and a goal type; a type overrides what it
// counts. The collect goal keeps one unit per listed colour; the counting goals (feet, dice,
// popcorn, fakes) one number. The goal popup and the counters' widgets are the stage HUD's:
// it reads `Counters()`.
//
// TODO(puzzle): the goals whose gimmicks do not exist yet (fishing, sushi, heart signals,
// waffles, numbers, colour stones, moles, lottery) are made as a counting goal that only the
// gimmick's own report lowers.

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/puzzle/board_types.h"

namespace game::puzzle {

class Block;

// One counter of the goal area: an icon, what is left, and the tick once nothing is.
struct MissionCounter {
    std::string icon;
    Category category = Category::None;
    int goal = 0;
    int left = 0;
    bool complete() const { return left <= 0; }
};

class Mission {
public:
    using Json = nlohmann::ordered_json;
    virtual ~Mission() = default;

    virtual void InitMission() { _missionClear = _shownMissionClearEff = _missionUpdating = false; }
    virtual void SetMissionData(const Json& info) { (void)info; }
    virtual Json GetMissionData() const { return Json(); }
    virtual bool CheckMissionData() const { return true; }
    virtual void UpdateMission() {}
    virtual void UpdateMission(int count) { (void)count; }
    virtual void UpdateMission(const std::string& category, int count) { (void)category, (void)count; }
    virtual void UpdateMission(const std::string& category, bool bImmediately) { (void)category, (void)bImmediately; }
    virtual void UpdateMission(Block* block) { (void)block; }
    virtual int GetMissionCount() const { return 0; }
    // A pickup reached the goal panel: goals that count on arrival refresh their counter.
    virtual void UpdateMissionCount(const std::string& key) { (void)key; }
    virtual bool MissionClearCheck() { return false; }
    virtual void ArrangeMission() {}
    virtual std::vector<MissionCounter> Counters() const { return {}; }

    bool IsMissionClear() const { return _missionClear; }
    void SetMissionClearEff(bool shown) { _shownMissionClearEff = shown; }
    bool IsMissionClearEff() const { return _shownMissionClearEff; }
    void SetMissionUpdating(bool v) { _missionUpdating = v; }
    bool IsMissionUpdating() const { return _missionUpdating; }

protected:
    bool _missionClear = false;
    bool _shownMissionClearEff = false;
    bool _missionUpdating = false;
};

class MissionControl {
public:
    using Json = nlohmann::ordered_json;
    static inline MissionControl* instance = nullptr;
    MissionControl() { instance = this; }
    ~MissionControl() {
        if (instance == this) instance = nullptr;
    }
    MissionControl(const MissionControl&) = delete;
    MissionControl& operator=(const MissionControl&) = delete;

    // Makes the goal of the type; true when the type changed.
    bool SetMissionType(MissionType type);
    MissionType type() const { return _type; }
    Mission* mission() const { return _mission.get(); }
    void SetMissionData(const Json& data);
    Json GetMissionData() const;
    bool CheckMissionData() const { return _mission && _mission->CheckMissionData(); }
    void ArrangeMission() {
        if (_mission) _mission->ArrangeMission();
    }
    void ShowMission() {}
    void InitMission() {
        if (_mission) _mission->InitMission();
    }

    // ---- progress ------------------------------------------------------------------------
    void UpdateMission() {
        if (_mission) _mission->UpdateMission();
    }
    void UpdateMission(int count) {
        if (_mission) _mission->UpdateMission(count);
    }
    void UpdateMission(const std::string& category, int count) {
        if (_mission) _mission->UpdateMission(category, count);
    }
    void UpdateMission(const std::string& category, bool bImmediately) {
        if (_mission) _mission->UpdateMission(category, bImmediately);
    }
    void UpdateMission(Block* block) {
        if (_mission) _mission->UpdateMission(block);
    }

    // ---- queries of the turn ----------------------------------------------------------------
    bool IsMissionClear() const { return _mission && _mission->IsMissionClear(); }
    bool IsMissionClearEff() const { return _mission && _mission->IsMissionClearEff(); }
    void SetMissionClearEff(bool shown) {
        if (_mission) _mission->SetMissionClearEff(shown);
    }
    bool IsMissionUpdating() const { return _mission && _mission->IsMissionUpdating(); }
    // Holds the stage-clear check while a last pickup is still on its way.
    void SetMissionUpdating(bool v) {
        if (_mission) _mission->SetMissionUpdating(v);
    }
    // What is left to do; the key names the counter of goals that keep several ("FishingHole").
    int GetMissionCount(const std::string& key) const {
        (void)key;
        return _mission ? _mission->GetMissionCount() : 0;
    }
    void UpdateMissionCount(const std::string& key) {
        if (_mission) _mission->UpdateMissionCount(key);
    }
    std::vector<MissionCounter> Counters() const {
        return _mission ? _mission->Counters() : std::vector<MissionCounter>{};
    }

private:
    MissionType _type = MissionType::None;
    std::unique_ptr<Mission> _mission;
};

}  // namespace game::puzzle

#pragma once
// The stage goal. `MissionControl` owns the one goal of the stage, made by its type, and
// forwards every query to it: the board, the gimmicks and the pickups report progress here,
// and the turn controller asks at each turn end whether the goal is met.
//
// `Mission` is the contract between the board and a goal type; a type overrides what it
// counts. The collect goal keeps one unit per listed colour; the others one number. Each
// goal shows its counters (`MissionItem`, copied from the template the HUD hands over) under
// its own goal object in the HUD's goal area, and keeps them up to date as it counts.
// `Counters()` tells the same numbers to the bot.

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/object.h"
#include "game/puzzle/board/board_types.h"

namespace engine {
class Node;
}

namespace game::puzzle {

class Block;
class MissionItem;
class NumberBlockOrder;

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
    virtual ~Mission();

    // Raised while pickups reach the goal counter, so that its number is drawn above them.
    virtual int highlightCount() const { return _highlightCount; }
    virtual void SetHighlightCount(int value);
    virtual void InitMission() { _missionClear = _shownMissionClearEff = _missionUpdating = false; }
    virtual void SetMissionData(const Json& info) { (void)info; }
    virtual Json GetMissionData() const { return Json(); }
    virtual bool CheckMissionData() const { return true; }
    // Makes the counters under the goal object: one per entry of `Counters()`, set by the
    // goal type's setter, at (0, 0.5) and scale 1 unless the type lays them out itself.
    virtual void ShowMission();
    // Destroys the shown counters and forgets them.
    virtual void DestroyMission();
    virtual void UpdateMission() {}
    virtual void UpdateMission(int count) { (void)count; }
    virtual void UpdateMission(const std::string& category, int count) { (void)category, (void)count; }
    virtual void UpdateMission(const std::string& category, bool bImmediately) { (void)category, (void)bImmediately; }
    virtual void UpdateMission(Block* block) { (void)block; }
    // A pickup reached the goal panel: goals that count on arrival refresh their counter.
    virtual void UpdateMissionCount(const std::string& key) { (void)key; }
    // The counter of a colour (collect goals); null otherwise.
    virtual MissionItem* GetMissionItem(const std::string& category) const {
        (void)category;
        return nullptr;
    }
    // The one counter of a single-counter goal.
    virtual MissionItem* GetMissionItem() const;
    // What is left of the counter named by `category`; 0 for goals that keep no named counter.
    virtual int GetMissionCount(const std::string& category) const {
        (void)category;
        return 0;
    }
    virtual int GetMissionCount() const { return 0; }
    virtual bool IsMissionClear(const std::string& category) const {
        (void)category;
        return false;
    }
    // No goal type hands out rewards or counts achievements: these stay 0.
    virtual void UpdateMissionRewardCount(const std::string& category) { (void)category; }
    virtual int GetMissionRewardCount(const std::string& category) const {
        (void)category;
        return 0;
    }
    virtual int GetMissionRewardTotalCount() const { return 0; }
    virtual int GetAchievementCount() const { return _achievementCount; }
    virtual bool MissionClearCheck() { return false; }
    virtual void ArrangeMission() {}
    virtual std::vector<MissionCounter> Counters() const { return {}; }

    bool IsMissionClear() const { return _missionClear; }
    void SetMissionClearEff(bool shown) { _shownMissionClearEff = shown; }
    bool IsMissionClearEff() const { return _shownMissionClearEff; }
    void SetMissionUpdating(bool v);
    bool IsMissionUpdating() const { return _missionUpdating; }

    // The shown counters follow `Counters()` (after every report and pickup).
    void SyncMissionItems();
    // The goal object the counters stand under (made by `MissionControl`).
    void SetGoalObject(engine::Node* node);
    const std::vector<engine::Ref<MissionItem>>& missionItems() const { return _missionItems; }

protected:
    // A new counter from the template under the goal object at (0, 0.5), scale 1; null when
    // there is no goal area (a board with no HUD).
    MissionItem* MakeMissionItem();

    bool _missionClear = false;
    bool _shownMissionClearEff = false;
    bool _missionUpdating = false;
    int _achievementCount = 0;  // never written
    int _highlightCount = 0;
    engine::Ref<engine::Node> _goalObject;
    std::vector<engine::Ref<MissionItem>> _missionItems;
};

class MissionControl {
public:
    using Json = nlohmann::ordered_json;
    static inline MissionControl* instance = nullptr;
    MissionControl() { instance = this; }
    ~MissionControl();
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
        Forward([](Mission& m) { m.ArrangeMission(); });
    }
    // Resets the goal's flags and shows its counters.
    void ShowMission();
    void InitMissionData() {
        if (_mission) _mission->InitMission();
    }
    void InitMission() { InitMissionData(); }
    // The HUD's goal area and the counter template the goals copy (the area keeps the goal
    // objects); the goal shown now moves there.
    void SetGoalArea(engine::Node* area, engine::Node* missionItemTemplate);
    engine::Node* missionItemTemplate() const { return _missionItem.Get(); }
    // Whether this goal runs inside the stage editor (its object stands aside).
    bool inStageEditor = false;
    int highlightCount() const { return _highlightCount; }
    void SetHighlightCount(int value) {
        _highlightCount = value;
        if (_mission) _mission->SetHighlightCount(value);
    }

    // ---- progress ------------------------------------------------------------------------
    void UpdateMission() {
        Forward([](Mission& m) { m.UpdateMission(); });
    }
    void UpdateMission(int count) {
        Forward([count](Mission& m) { m.UpdateMission(count); });
    }
    void UpdateMission(const std::string& category, int count) {
        Forward([&](Mission& m) { m.UpdateMission(category, count); });
    }
    void UpdateMission(const std::string& category, bool bImmediately) {
        Forward([&](Mission& m) { m.UpdateMission(category, bImmediately); });
    }
    void UpdateMission(Block* block) {
        Forward([block](Mission& m) { m.UpdateMission(block); });
    }

    // ---- queries of the turn ----------------------------------------------------------------
    bool IsMissionClear() const;
    bool IsMissionClear(const std::string& category) const;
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
    int GetMissionCount(const std::string& key) const { return _mission ? _mission->GetMissionCount(key) : 0; }
    int GetMissionCount() const { return _mission ? _mission->GetMissionCount() : 0; }
    void UpdateMissionCount(const std::string& key) {
        Forward([&](Mission& m) { m.UpdateMissionCount(key); });
    }
    MissionItem* GetMissionItem(const std::string& category) const {
        return _mission ? _mission->GetMissionItem(category) : nullptr;
    }
    MissionItem* GetMissionItem() const { return _mission ? _mission->GetMissionItem() : nullptr; }
    // The sushi goal's counter, whatever the colour; null for other goals.
    MissionItem* GetSushiMissionItem(Category category) const;
    bool MissionClearCheck() { return _mission && _mission->MissionClearCheck(); }
    void UpdateMissionRewardCount(const std::string& category) {
        if (_mission) _mission->UpdateMissionRewardCount(category);
    }
    int GetMissionRewardCount(const std::string& category) const {
        return _mission ? _mission->GetMissionRewardCount(category) : 0;
    }
    int GetMissionRewardTotalCount() const { return _mission ? _mission->GetMissionRewardTotalCount() : 0; }
    int GetAchievementCount(MissionType type) const {
        return _mission && type == _type ? _mission->GetAchievementCount() : 0;
    }

    // ---- the number order of a RemoveNumber goal (nothing for other goals) -----------------------
    // The place to break next, or null.
    const NumberBlockOrder* GetNextEnableNumber() const;
    bool CanNumberBurst(const Block* block) const;
    void SetChangeNumberBlock(Block* orgBlock, Block* changeBlock);
    void InitMissionNumberList(std::vector<NumberBlockOrder> lstNumbers);
    void SetMissionNumberList();
    // The foot placement of a FindFoot goal.
    void EnsureMissionFootCount(std::vector<Block*>& lstBlocks);
    std::vector<MissionCounter> Counters() const {
        return _mission ? _mission->Counters() : std::vector<MissionCounter>{};
    }

private:
    template <class F>
    void Forward(F f) {
        if (!_mission) return;
        f(*_mission);
        if (_mission) _mission->SyncMissionItems();
    }
    // Makes the goal object of the current goal under the goal area.
    void MakeGoalObject();

    engine::Ref<engine::Node> _area;
    engine::Ref<engine::Node> _missionItem;  // the counter template
    engine::Ref<engine::Node> _goalObject;   // "missionType", the current goal's object
    MissionType _type = MissionType::None;
    std::unique_ptr<Mission> _mission;
    int _highlightCount = 0;
};

}  // namespace game::puzzle

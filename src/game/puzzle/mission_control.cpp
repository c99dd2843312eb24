/*
 * Turns a stage's goal type and its JSON into a live goal and defines two kinds of goal: one count
 * per listed colour, and a single number lowered by reports. MissionControl must get the type
 * before the data, because data that arrives with no goal is logged and dropped. Progress then
 * comes in through the UpdateMission overloads; a goal reacts to those it overrides, and the
 * others fall to empty base methods. Each handled report ends in MissionClearCheck, which latches
 * _missionClear until the goal is initialised or loaded again.
 */
#include "game/puzzle/mission_control.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/log.h"
#include "game/puzzle/block.h"
#include "game/puzzle/game_ui_control.h"
#include "game/puzzle/mission_goals.h"
#include "game/puzzle/mission_number.h"

namespace game::puzzle {

namespace {

using Json = nlohmann::ordered_json;

// Accepts 12 as well as "12". A missing key or another JSON type gives 0, while text that does not
// start with a number makes std::stoi throw.
int ReadInt(const Json& e, const char* key) {
    auto it = e.find(key);
    if (it == e.end()) return 0;
    if (it->is_number()) return it->get<int>();
    if (it->is_string()) return std::stoi(it->get<std::string>());
    return 0;
}

// A missing key means None, and a number is cast straight to the enum. Text must be known to
// ParseCategory: an unknown colour throws instead of quietly becoming None.
Category ReadCategory(const Json& e) {
    auto it = e.find("Category");
    if (it == e.end()) return Category::None;
    if (it->is_number()) return static_cast<Category>(it->get<int>());
    auto c = ParseCategory(it->get<std::string>());
    if (!c) throw std::invalid_argument("unknown goal colour: " + it->get<std::string>());
    return *c;
}

std::string CollectIcon(Category c) {
    switch (c) {
        case Category::Happiness: return "icon_mission_001";
        case Category::Pink: return "icon_mission_006";
        case Category::Blue: return "icon_mission_007";
        case Category::Brown: return "icon_mission_002";
        case Category::Yellow: return "icon_mission_005";
        case Category::White: return "icon_mission_003";
        case Category::Red: return "icon_mission_004";
        // Categories without an icon of their own share the Happiness one.
        default: return "icon_mission_001";
    }
}

// Blocks of listed colours: one unit per entry, met when every unit has its count.
class CollectBlock : public Mission {
public:
    void SetMissionData(const Json& info) override {
        engine::Log::Debug("SetMissionData");
        _items.clear();
        _missionClear = false;
        if (auto it = info.find("MissionList"); it != info.end())
            for (const auto& e : *it) _items.push_back({ReadCategory(e), ReadInt(e, "Count"), 0});
    }
    // Writes the goals as they were set; progress is not included.
    Json GetMissionData() const override {
        Json list = Json::array();
        for (auto& u : _items) list.push_back({{"Category", std::string(Name(u.category))}, {"Count", u.goal}});
        return Json{{"MissionCount", _items.size()}, {"MissionList", list}};
    }
    // False for an empty list or one with no positive count. MissionClearCheck would call such a
    // goal met at once, so this is the test for whether there is anything to collect.
    bool CheckMissionData() const override {
        return std::any_of(_items.begin(), _items.end(), [](auto& u) { return u.goal > 0; });
    }
    // Only the first unit of the colour takes the count. A colour that is unknown or not listed
    // changes nothing, though the clear check still runs. The count may pass the goal: 9 of 10
    // plus 3 gives 12, which Counters shows as 0 left.
    void UpdateMission(const std::string& category, int count) override {
        auto c = ParseCategory(category);
        for (auto& u : _items)
            if (c && u.category == *c) {
                u.count += count;
                break;
            }
        MissionClearCheck();
    }
    bool MissionClearCheck() override {
        for (auto& u : _items)
            if (u.goal - u.count > 0) return false;
        _missionClear = true;
        return true;
    }
    std::vector<MissionCounter> Counters() const override {
        std::vector<MissionCounter> out;
        for (auto& u : _items)
            out.push_back({CollectIcon(u.category), u.category, u.goal, std::clamp(u.goal - u.count, 0, u.goal)});
        return out;
    }

private:
    struct Unit {
        Category category;
        int goal, count;
    };
    std::vector<Unit> _items;
};

// One number to bring to 0: each report of the type's own kind lowers it by one.
class CountingGoal : public Mission {
public:
    // Names the UpdateMission overload a goal listens to. Lower ignores reports of another kind,
    // so the board may send them without knowing the goal's type.
    enum class Report { None, Int, Text, Block };
    CountingGoal(Report report, std::string icon) : _report(report), _icon(std::move(icon)) {}

    // Adds up all entries whatever their category: counts 3 and 4 make a goal of 7, which
    // GetMissionData writes back as a single entry.
    void SetMissionData(const Json& info) override {
        _missionClear = false;
        _goal = 0;
        if (auto it = info.find("MissionList"); it != info.end())
            for (const auto& e : *it) _goal += ReadInt(e, "Count");
        _count = _shown = _goal;
    }
    Json GetMissionData() const override {
        return Json{{"MissionCount", 1}, {"MissionList", Json::array({Json{{"Category", "None"}, {"Count", _goal}}})}};
    }
    bool CheckMissionData() const override { return _goal > 0; }
    void UpdateMission() override { Lower(Report::None); }
    // The amount is ignored: a report of 5 still lowers the count by one.
    void UpdateMission(int) override { Lower(Report::Int); }
    void UpdateMission(const std::string&, bool) override { Lower(Report::Text); }
    // Null and blocks without the Popcorn feature are ignored. The count goes down before the
    // board's effect is started, so an UpdateMissionCount that follows copies the new number.
    void UpdateMission(Block* block) override {
        if (_report != Report::Block || !block || block->feature() != FeatureCategory::Popcorn) return;
        Lower(Report::Block);
        if (auto* board = GameUIControl::instance) board->GetPopcornEff(block);
    }
    int GetMissionCount() const override { return std::max(_count, 0); }
    // A pickup landed (fish, popcorn) or a second passed (dice, feet): the counter catches up.
    void UpdateMissionCount(const std::string& key) override {
        (void)key;
        // Jumps straight to the real count: if two reports took 5 to 3 before the first arrival,
        // that arrival shows 3.
        _shown = _count;
    }
    // Tests _count and not _shown, so the goal can be met while the displayed counter still lags
    // behind.
    bool MissionClearCheck() override {
        if (_count > 0) return false;
        _missionClear = true;
        return true;
    }
    std::vector<MissionCounter> Counters() const override {
        return {MissionCounter{_icon, Category::None, _goal, std::max(_shown, 0)}};
    }

private:
    // _count is the true remainder and stops at 0; _shown is what Counters displays. A Text report
    // at 5 leaves _count 4 and _shown 5, while an Int report sets both to 4.
    void Lower(Report r) {
        if (r != _report) return;
        if (_count > 0) --_count;
        // Reports with no pickup show at once; the others when their pickup says so.
        if (r == Report::None || r == Report::Int) _shown = _count;
        MissionClearCheck();
    }
    Report _report;
    std::string _icon;
    int _goal = 0, _count = 0, _shown = 0;
};

// The Report value given to each CountingGoal must match the overload its gimmick calls, or the
// count never moves. None gives no goal at all, which MissionControl treats as nothing to forward
// to.
std::unique_ptr<Mission> MakeMission(MissionType type) {
    using R = CountingGoal::Report;
    switch (type) {
        case MissionType::None: return nullptr;
        case MissionType::CollectBlock: return std::make_unique<CollectBlock>();
        case MissionType::FindFake: return std::make_unique<CountingGoal>(R::Int, "icon_mission_012");
        case MissionType::FindFoot: return std::make_unique<CountingGoal>(R::Text, "icon_mission_018");
        case MissionType::RemoveDice: return std::make_unique<CountingGoal>(R::Text, "icon_mission_021");
        case MissionType::MakePopcorn: return std::make_unique<CountingGoal>(R::Block, "icon_mission_020");
        case MissionType::RemoveNumber: return std::make_unique<NumberMission>();
        case MissionType::Fishing: return std::make_unique<CountingGoal>(R::Text, "icon_mission_014");
        case MissionType::MakeSushi: return MakeSushiMission();
        case MissionType::ConnectHeartSignal: return std::make_unique<CountingGoal>(R::None, "icon_mission_18");
        case MissionType::MakeWaffle: return std::make_unique<CountingGoal>(R::None, "icon_mission_015");
        case MissionType::RemoveColorStone: return MakeColorStoneMission();
        case MissionType::FindMole: return MakeMoleMission();
        case MissionType::MatchLottery: return MakeLotteryMission();
    }
    return nullptr;
}

}  // namespace

bool MissionControl::SetMissionType(MissionType type) {
    // The same type keeps the existing goal with its progress. After None there is no goal to
    // keep, so setting None again still returns true.
    if (_mission && type == _type) return false;
    _type = type;
    // Destroys the former goal, so a pointer taken earlier from mission() is no longer valid.
    _mission = MakeMission(type);
    return true;
}

void MissionControl::SetMissionData(const Json& data) {
    if (!_mission) {
        engine::Log::Debug("mission is null");
        return;
    }
    // Needed when the same goal object is loaded again: InitMission also clears the effect and
    // updating flags, which the goals' own SetMissionData here leaves alone.
    _mission->InitMission();
    _mission->SetMissionData(data);
}

Json MissionControl::GetMissionData() const {
    if (!_mission) {
        engine::Log::Debug("mission is null");
        // An empty object, unlike the null JSON a goal without its own GetMissionData returns.
        return Json::object();
    }
    return _mission->GetMissionData();
}

}  // namespace game::puzzle

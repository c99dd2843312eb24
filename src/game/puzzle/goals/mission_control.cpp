/*
 * Builds the stage goal, feeds it progress and shows what is left as counters. SetMissionType
 * makes the goal object, SetMissionData fills the goal, and ShowMission then puts its counters
 * under the goal node. Data that arrives before there is a goal is dropped, so the type has to
 * come first. Progress reaches the goal through Forward, which afterwards writes Counters() into
 * the shown items by position. IsMissionClear() only reads a flag, which the collect goal raises
 * in MissionClearCheck, so that check has to run before the answer can turn true.
 */
#include "game/puzzle/goals/mission_control.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/random.h"
#include "engine/core/reflect.h"
#include "game/content/entry_int.h"
#include "game/puzzle/blocks/block.h"
#include "game/puzzle/blocks/block_dice.h"
#include "game/puzzle/board/game_ui_control.h"
#include "game/puzzle/goals/mission_goals.h"
#include "game/puzzle/goals/mission_item.h"
#include "game/puzzle/goals/mission_number.h"

namespace game::puzzle {

namespace {

using Json = nlohmann::ordered_json;

// Accepts a colour as a number or a name. A missing key gives None, a number is cast without a
// range check, and an unknown name throws invalid_argument. GetMissionData writes names, so saved
// goals come back through the string branch.
Category ReadCategory(const Json& e) {
    auto it = e.find("Category");
    if (it == e.end()) return Category::None;
    if (it->is_number()) return static_cast<Category>(it->get<int>());
    auto c = ParseCategory(it->get<std::string>());
    if (!c) throw std::invalid_argument("unknown goal colour: " + it->get<std::string>());
    return *c;
}

// Blocks of listed colours: one unit per entry, met when every unit has its count.
class CollectBlock : public Mission {
public:
    // Starts the goal afresh: old counters go while the units still hold their icons, then the
    // units are replaced with counts of 0. If an entry throws, the units read before it stay in
    // the list. Nothing is shown until ShowMission.
    void SetMissionData(const Json& info) override {
        engine::Log::Debug("SetMissionData");
        DestroyMission();
        _items.clear();
        _missionClear = false;
        if (auto it = info.find("MissionList"); it != info.end()) {
            engine::Log::Debug("MissionList Count : {}", it->size());
            for (const auto& e : *it) {
                CollectBlockUnit unit{ReadCategory(e), EntryInt(e, "Count"), 0};
                engine::Log::Debug("unit.category : {}, unit.goal : {}", Name(unit.category), unit.goal);
                _items.push_back(unit);
            }
        }
    }
    // One counter per unit, scaled and laid out by how many there are: side by side for two,
    // two rows for three or four, with a larger tick and number. The lower row stands at -18
    // rather than -32: lower, its numbers, under the icons, would run into the goal card's
    // bottom edge.
    void ShowMission() override {
        engine::Log::Debug("CollectHappiness : ShowMission");
        const size_t n = _items.size();
        const float scale = n > 2 ? 0.55f : (n == 2 ? 0.8f : 1.0f);
        for (size_t i = 0; i < n; ++i) {
            CollectBlockUnit& u = _items[i];
            // MakeMissionItem also appends to _missionItems, so items and units share one order.
            // SyncMissionItems relies on that to match them with Counters().
            MissionItem* item = MakeMissionItem();
            // Without a goal area no counter can be made for the later units either; the goal
            // still counts, with empty icons.
            if (!item) return;
            // What is left stays within 0 and the goal: with a goal of 10 and 12 collected, -2 is
            // shown as 0.
            item->SetCollectBlock(u.category, std::clamp(u.goal - u.count, 0, u.goal));
            item->GetNode()->SetLocalScale(engine::Vec3(scale, scale, 1));
            u.icon = engine::Ref<MissionItem>(item);
            if (n >= 2 && n <= 4) {
                static constexpr engine::Vec2 kTwo[] = {{-28, 0.5f}, {28, 0.5f}};
                static constexpr float kLowerRow = -18;
                static constexpr engine::Vec2 kFour[] = {{-28, 18}, {28, 18}, {-28, kLowerRow}, {28, kLowerRow}};
                // Two units use kTwo. Three fill the upper row and centre the third below at (0,
                // -18); four fill both rows of kFour.
                const engine::Vec2 at = n == 2 ? kTwo[i] : (n == 3 && i == 2 ? engine::Vec2(0, kLowerRow) : kFour[i]);
                item->GetNode()->SetLocalPosition(GoalLayout(at));
                if (n > 2) item->SetForm(1.2f, 30);
            }
        }
    }
    // The units drop their icons first, so none refers to a counter after the base class has
    // cleared the goal object's children and the item list.
    void DestroyMission() override {
        for (auto& u : _items) u.DestroyMission();
        Mission::DestroyMission();
    }
    void SetHighlightCount(int value) override {
        _highlightCount = value;
        for (auto& u : _items)
            if (u.icon) u.icon->SetHighlightCount(value);
    }
    // An unparsable name matches no unit, not even one whose colour is None, because the parsed
    // value is tested before the comparison.
    MissionItem* GetMissionItem(const std::string& category) const override {
        auto c = ParseCategory(category);
        for (auto& u : _items)
            if (c && u.category == *c) return u.icon.Get();
        return nullptr;
    }
    // With one counter per colour there is no single counter to hand out, so callers have to ask
    // by colour.
    MissionItem* GetMissionItem() const override { return nullptr; }
    Json GetMissionData() const override {
        Json list = Json::array();
        // Saves the goal amount, not the progress; loading this data starts again from 0.
        for (auto& u : _items) list.push_back({{"Category", std::string(Name(u.category))}, {"Count", u.goal}});
        return Json{{"MissionCount", _items.size()}, {"MissionList", list}};
    }
    // One unit with a positive goal is enough; an empty list is not a valid goal.
    bool CheckMissionData() const override {
        return std::any_of(_items.begin(), _items.end(), [](auto& u) { return u.goal > 0; });
    }
    // The running count is kept unclamped and only the shown number is limited. The clear check
    // runs on every report, even when no unit matched.
    void UpdateMission(const std::string& category, int count) override {
        auto c = ParseCategory(category);
        for (auto& u : _items)
            if (c && u.category == *c) {
                u.count += count;
                if (u.icon) u.icon->UpdateSingleCount(std::clamp(u.goal - u.count, 0, u.goal));
                break;
            }
        MissionClearCheck();
    }
    // One unit with something left ends the check. An empty list passes it. The flag is only
    // raised here; SetMissionData and InitMission lower it.
    bool MissionClearCheck() override {
        for (auto& u : _items)
            if (u.goal - u.count > 0) return false;
        _missionClear = true;
        return true;
    }
    std::vector<MissionCounter> Counters() const override {
        std::vector<MissionCounter> out;
        for (auto& u : _items)
            out.push_back(
                {MissionItem::CollectIcon(u.category), u.category, u.goal, std::clamp(u.goal - u.count, 0, u.goal)});
        return out;
    }

private:
    struct CollectBlockUnit {
        Category category = Category::None;
        int goal = 0, count = 0;
        engine::Ref<MissionItem> icon;
        bool isClear() const { return goal - count < 1; }
        void DestroyMission() {
            if (icon) engine::DestroyImmediate(icon->GetNode());
            icon = {};
        }
    };
    std::vector<CollectBlockUnit> _items;
};

// None yields no goal, which MissionControl handles as a null pointer. Types without a case of
// their own share the counting goal.
std::unique_ptr<Mission> MakeMission(MissionType type) {
    switch (type) {
        case MissionType::None: return nullptr;
        case MissionType::CollectBlock: return std::make_unique<CollectBlock>();
        case MissionType::RemoveNumber: return std::make_unique<NumberMission>();
        case MissionType::MakeSushi: return MakeSushiMission();
        case MissionType::RemoveColorStone: return MakeColorStoneMission();
        case MissionType::FindMole: return MakeMoleMission();
        case MissionType::MatchLottery: return MakeLotteryMission();
        default: return MakeCountingMission(type);
    }
}

}  // namespace

// ---- Mission -------------------------------------------------------------------------------------

Mission::~Mission() {
    // Only the counters are destroyed here; the goal object they stand under belongs to
    // MissionControl.
    for (auto& item : _missionItems)
        if (item) engine::DestroyImmediate(item->GetNode());
}

void Mission::SetHighlightCount(int value) {
    _highlightCount = value;
    for (auto& item : _missionItems)
        if (item) item->SetHighlightCount(value);
}

void Mission::SetMissionUpdating(bool v) {
    engine::Log::Debug("_missionUpdating = {}", v);
    _missionUpdating = v;
}

void Mission::SetGoalObject(engine::Node* node) { _goalObject = engine::Ref<engine::Node>(node); }

MissionItem* Mission::MakeMissionItem() {
    MissionControl* control = MissionControl::instance;
    engine::Node* tmpl = control ? control->missionItemTemplate() : nullptr;
    if (!tmpl || !_goalObject) return nullptr;
    engine::Node* copy = engine::Instantiate(*tmpl, _goalObject.Get());
    copy->SetName("MissionItem");
    // Makes the copy visible even if the template itself is kept inactive.
    copy->SetActive(true);
    copy->SetLocalPosition(GoalLayout(engine::Vec2(0, 0.5f)));
    copy->SetLocalScale(engine::Vec3(1, 1, 1));
    auto* item = copy->GetComponent<MissionItem>();
    if (!item) {
        // A template without the component would leave a stray node in the goal area, so the copy
        // is removed again.
        engine::DestroyImmediate(copy);
        return nullptr;
    }
    // A highlight set before the counter existed still applies to it.
    item->SetHighlightCount(_highlightCount);
    _missionItems.emplace_back(item);
    return item;
}

void Mission::ShowMission() {
    // One counter per entry of the goal's counters, set by the goal type's setter.
    using Setter = void (MissionItem::*)(int);
    struct Row {
        MissionType type;
        Setter setter;
    };
    static constexpr Row kSetters[] = {
        {MissionType::Fishing, &MissionItem::SetFishCount},
        {MissionType::MakeSushi, &MissionItem::SetSushi},
        {MissionType::ConnectHeartSignal, &MissionItem::SetHeartSignal},
        {MissionType::MakeWaffle, &MissionItem::SetMakeWaffle},
        {MissionType::RemoveNumber, &MissionItem::SetRemoveNumber},
        {MissionType::FindFoot, &MissionItem::SetFindFoot},
        {MissionType::MakePopcorn, &MissionItem::SetMakePopcorn},
        {MissionType::RemoveDice, &MissionItem::SetRemoveDice},
        {MissionType::RemoveColorStone, &MissionItem::SetRemoveColorStone},
        {MissionType::FindFake, &MissionItem::SetFindFake},
        {MissionType::FindMole, &MissionItem::SetFindMole},
        {MissionType::MatchLottery, &MissionItem::SetLottery},
    };
    // The type comes from the control, so it must already be set when counters are shown;
    // SetMissionType stores it before making the goal.
    const MissionType type = MissionControl::instance ? MissionControl::instance->type() : MissionType::None;
    for (const MissionCounter& c : Counters()) {
        MissionItem* item = MakeMissionItem();
        if (!item) return;
        // A type with no row still gets its counter, left as the template has it until the next
        // sync.
        for (const Row& row : kSetters)
            if (row.type == type) (item->*row.setter)(std::max(c.left, 0));
    }
}

void Mission::DestroyMission() {
    if (_goalObject) {
        std::vector<engine::Node*> children;
        // Destroying a child changes the node's child list, so the pointers are copied before the
        // loop that destroys them.
        for (const auto& child : _goalObject->Children()) children.push_back(child.get());
        for (engine::Node* child : children) engine::DestroyImmediate(child);
    }
    _missionItems.clear();
}

MissionItem* Mission::GetMissionItem() const {
    for (const auto& item : _missionItems)
        if (item) return item.Get();
    return nullptr;
}

void Mission::SyncMissionItems() {
    const auto counters = Counters();
    size_t i = 0;
    for (auto& item : _missionItems) {
        // Stops at the first counter that is gone, since items and numbers are paired by position.
        // Surplus items keep their number.
        if (!item || i >= counters.size()) break;
        item->UpdateSingleCount(counters[i++].left);
    }
}

// ---- MissionControl ------------------------------------------------------------------------------

MissionControl::~MissionControl() {
    // The goal goes first and takes its counters with it, then the object they stood under. The
    // instance pointer is cleared only if it still points here, so a newer control stays
    // registered.
    _mission.reset();
    if (_goalObject) engine::DestroyImmediate(_goalObject.Get());
    if (instance == this) instance = nullptr;
}

void MissionControl::MakeGoalObject() {
    if (_goalObject) engine::DestroyImmediate(_goalObject.Get());
    _goalObject = {};
    // The old goal object is already gone at this point, so switching to no goal also empties the
    // area.
    if (!_mission || !_area) return;
    engine::Node* obj = _area->AddChild("missionType");
    obj->SetLocalPosition(inStageEditor ? engine::Vec3(1363, 57, 0) : engine::Vec3(0, 0, 0));
    _goalObject = engine::Ref<engine::Node>(obj);
    _mission->SetGoalObject(obj);
}

void MissionControl::SetGoalArea(engine::Node* area, engine::Node* missionItemTemplate) {
    const bool same = _area.Get() == area && _missionItem.Get() == missionItemTemplate;
    _area = engine::Ref<engine::Node>(area);
    _missionItem = engine::Ref<engine::Node>(missionItemTemplate);
    // Handing over the same area and template again leaves the shown counters untouched.
    if (same || !_mission) return;
    // The goal shown without an area comes over with its counters as they stand.
    _mission->DestroyMission();
    MakeGoalObject();
    // Calls the goal directly rather than the control's ShowMission, which would also reset the
    // clear and updating flags.
    _mission->ShowMission();
    _mission->SyncMissionItems();
}

void MissionControl::ShowMission() {
    engine::Log::Debug("MissionControl : ShowMission");
    if (!_mission) return;
    _mission->InitMission();
    // Removes counters from an earlier call, which would otherwise be doubled. The collect goal's
    // counts survive, as InitMission resets only flags.
    _mission->DestroyMission();
    _mission->ShowMission();
}

bool MissionControl::IsMissionClear() const {
    if (!_mission) {
        engine::Log::Debug("_mission is null!!");
        return false;
    }
    return _mission->IsMissionClear();
}

bool MissionControl::IsMissionClear(const std::string& category) const {
    if (!_mission) {
        engine::Log::Debug("_mission is null!!");
        return false;
    }
    return _mission->IsMissionClear(category);
}

MissionItem* MissionControl::GetSushiMissionItem(Category category) const {
    (void)category;
    return _mission && _type == MissionType::MakeSushi ? _mission->GetMissionItem() : nullptr;
}

const NumberBlockOrder* MissionControl::GetNextEnableNumber() const {
    // The cast gives null both for another goal type and for no goal at all, so one test covers
    // both.
    auto* goal = dynamic_cast<NumberMission*>(_mission.get());
    return goal ? goal->GetNextEnableNumber() : nullptr;
}

bool MissionControl::CanNumberBurst(const Block* block) const {
    auto* goal = dynamic_cast<NumberMission*>(_mission.get());
    // False for goals of other types; for a number goal, true only if the block is not one of its
    // number blocks.
    return goal && !goal->HasNumberBlock(block);
}

void MissionControl::SetChangeNumberBlock(Block* orgBlock, Block* changeBlock) {
    if (auto* goal = dynamic_cast<NumberMission*>(_mission.get())) goal->SetChangeNumberBlock(orgBlock, changeBlock);
}

void MissionControl::InitMissionNumberList(std::vector<NumberBlockOrder> lstNumbers) {
    if (auto* goal = dynamic_cast<NumberMission*>(_mission.get())) goal->InitMissionNumberList(std::move(lstNumbers));
}

void MissionControl::SetMissionNumberList() {
    // Goes through Forward so that the shown counters are synced afterwards.
    Forward([](Mission& m) {
        if (auto* goal = dynamic_cast<NumberMission*>(&m)) goal->SetMissionNumberList();
    });
}

void MissionControl::EnsureMissionFootCount(std::vector<Block*>& lstBlocks) {
    if (_type != MissionType::FindFoot) return;
    // The qualified name is needed: inside the class the member of the same name hides the free
    // function.
    if (_mission) game::puzzle::EnsureMissionFootCount(*_mission, lstBlocks);
}

bool MissionControl::SetMissionType(MissionType type) {
    engine::Log::Debug("SetMissionType : {}", Name(type));
    // Asking for the current type keeps the goal together with its data and progress.
    if (type == _type) return false;
    _type = type;
    _mission.reset();
    _mission = MakeMission(type);
    MakeGoalObject();
    // The new goal starts with a highlight of 0, so the control's stored value is passed on.
    if (_mission) _mission->SetHighlightCount(_highlightCount);
    return true;
}

void MissionControl::SetMissionData(const Json& data) {
    if (!_mission) {
        engine::Log::Debug("mission is null");
        return;
    }
    _mission->SetMissionData(data);
}

Json MissionControl::GetMissionData() const {
    if (!_mission) {
        engine::Log::Debug("mission is null");
        return Json();
    }
    return _mission->GetMissionData();
}

}  // namespace game::puzzle

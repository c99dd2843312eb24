// The goals that count one thing on the board behind one counter: fish, lonely friends,
// waffles, feet, dice and popcorn, and the fake-block goal with its units.
#include <algorithm>
#include <deque>
#include <string>

#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/random.h"
#include "game/content/entry_int.h"
#include "game/puzzle/blocks/block.h"
#include "game/puzzle/blocks/block_parts.h"
#include "game/puzzle/board/game_ui_control.h"
#include "game/puzzle/cell/cell.h"
#include "game/puzzle/gimmicks/tile_feature_control.h"
#include "game/puzzle/goals/mission_goals.h"
#include "game/puzzle/goals/mission_item.h"

namespace game::puzzle {

namespace {

int ReadCount(const Mission::Json& e) { return ::EntryInt(e, "Count"); }

// The sum of the record's "Count" entries: the waffle goal's.
int ReadGoal(const Mission::Json& info) {
    int goal = 0;
    if (auto it = info.find("MissionList"); it != info.end())
        for (const auto& e : *it) goal += ReadCount(e);
    return goal;
}

Mission::Json OneEntry(int goal, const char* category = "None") {
    return Mission::Json{
        {"MissionCount", 1},
        {"MissionList", Mission::Json::array({Mission::Json{{"Category", category}, {"Count", goal}}})}};
}

int CountTiles(TileProperty property) {
    auto* board = GameUIControl::instance;
    if (!board) return 0;
    int n = 0;
    for (int x = 0; x < board->BOARD_WIDTH; ++x)
        for (int y = 0; y < board->BOARD_HEIGHT; ++y)
            if (BoardTile* t = board->GetBoardTile(x, y); t && t->featureControl())
                n += t->featureControl()->HasTileFeature(property) ? 1 : 0;
    return n;
}

// One counter with an icon; `_shown` is what it shows, which may lag the count until a
// pickup lands.
class SingleCounterMission : public Mission {
public:
    using Mission::UpdateMission;
    explicit SingleCounterMission(const char* icon) : _icon(icon) {}
    std::vector<MissionCounter> Counters() const override {
        return {MissionCounter{_icon, Category::None, Goal(), std::max(_shown, 0)}};
    }

protected:
    virtual int Goal() const = 0;
    const char* _icon;
    int _shown = 0;
};

// Fishing: what is left is the fish still catchable over every hole, recounted at each
// catch; the counter follows when the caught fish lands (or at once when asked).
class FishingMission : public SingleCounterMission {
public:
    FishingMission() : SingleCounterMission("icon_mission_014") {}
    void SetMissionData(const Json& info) override {
        DestroyMission();
        _missionClear = false;
        _count = _curNumber = _shown = LastEntryCount(info);
    }
    // The record follows the board: the fish still to catch over its holes.
    Json GetMissionData() const override {
        auto* board = GameUIControl::instance;
        return OneEntry(board ? board->GetFishMissionCount() : _count, "FishingHole");
    }
    bool CheckMissionData() const override {
        return GameUIControl::instance && GameUIControl::instance->GetFishMissionCount() != 0;
    }
    // The text is not looked at: every report recounts the holes.
    void UpdateMission(const std::string& category, bool bImmediately) override {
        (void)category;
        if (auto* board = GameUIControl::instance) _curNumber = board->GetFishMissionCount();
        if (bImmediately) _shown = _curNumber;
        MissionClearCheck();
    }
    void UpdateMissionCount(const std::string& category) override {
        if (category == "FishingHole") _shown = _curNumber;
    }
    int GetMissionCount(const std::string& category) const override {
        return ParseTileProperty(category) == TileProperty::FishingHole ? _curNumber : 0;
    }
    int GetMissionCount() const override { return _curNumber; }
    bool MissionClearCheck() override { return _missionClear = _curNumber <= 0; }

private:
    int Goal() const override { return _count; }
    int _count = 0, _curNumber = 0;
};

// ConnectHeartSignal: one report per lonely friend reached (and, untested for their kind,
// lottery-cover and mole hits); each takes one off.
class HeartSignalMission : public SingleCounterMission {
public:
    HeartSignalMission() : SingleCounterMission("icon_mission_18") {}
    void SetMissionData(const Json& info) override {
        DestroyMission();
        _missionClear = false;
        _count = _curNumber = _shown = LastEntryCount(info);
    }
    Json GetMissionData() const override {
        return OneEntry(GameUIControl::instance ? CountTiles(TileProperty::LonelyFriends) : _count, "LonelyFriends");
    }
    bool CheckMissionData() const override { return CountTiles(TileProperty::LonelyFriends) != 0; }
    void UpdateMission() override {
        _curNumber = std::max(_curNumber - 1, 0);
        _shown = _curNumber;
        MissionClearCheck();
    }
    int GetMissionCount() const override { return _curNumber; }
    bool MissionClearCheck() override { return _missionClear = _curNumber <= 0; }

private:
    int Goal() const override { return _count; }
    int _count = 0, _curNumber = 0;
};

// MakeWaffle: what is left is the waffles still on the board, recounted at each bake.
class WaffleMission : public SingleCounterMission {
public:
    WaffleMission() : SingleCounterMission("icon_mission_015") {}
    void SetMissionData(const Json& info) override {
        DestroyMission();
        _missionClear = false;
        _waffleCount = _curNumber = _shown = ReadGoal(info);
    }
    // The waffles on the board, which also become the goal.
    Json GetMissionData() const override {
        if (auto* board = GameUIControl::instance) _waffleCount = board->GetWaffleCount();
        return OneEntry(_waffleCount, "Waffle");
    }
    bool CheckMissionData() const override {
        return GameUIControl::instance && GameUIControl::instance->GetWaffleCount() > 0;
    }
    // The plates draw the edges of their groups before the first arrangement.
    void ArrangeMission() override {
        if (auto* board = GameUIControl::instance) board->ArrangeWaffleMission();
    }
    void UpdateMission() override {
        if (auto* board = GameUIControl::instance) _curNumber = board->GetWaffleCount();
        _shown = _curNumber;
        MissionClearCheck();
    }
    int GetMissionCount() const override { return _curNumber; }
    bool MissionClearCheck() override { return _missionClear = _curNumber <= 0; }

private:
    int Goal() const override { return _waffleCount; }
    int _curNumber = 0;
    mutable int _waffleCount = 0;
};

// FindFoot and RemoveDice: each pickup of the goal's own kind ("Foot", "Dice") counts one;
// the counter shows what was left at that report a second later (the board's pickup asks
// for it then), so two quick finds still step down one by one.
class PickupCountMission : public SingleCounterMission {
public:
    PickupCountMission(const char* kind, const char* icon, int GameUIControl::* stageCount)
        : SingleCounterMission(icon), _kind(kind), _stageCount(stageCount) {}
    void SetMissionData(const Json& info) override {
        DestroyMission();
        _missionClear = false;
        _count = _shown = LastEntryCount(info);
        _curNumber = 0;
        _pending.clear();
    }
    // The stage's own number of feet or dice.
    Json GetMissionData() const override {
        auto* board = GameUIControl::instance;
        return OneEntry(board ? board->*_stageCount : _count);
    }
    bool CheckMissionData() const override {
        return GameUIControl::instance && GameUIControl::instance->*_stageCount != 0;
    }
    void UpdateMission(const std::string& type, bool bImmediately) override {
        (void)bImmediately;
        if (type != _kind) return;
        ++_curNumber;
        MissionClearCheck();
        _pending.push_back(std::max(0, _count - _curNumber));
    }
    void UpdateMissionCount(const std::string& key) override {
        if (key != _kind || _pending.empty()) return;
        _shown = _pending.front();
        _pending.pop_front();
    }
    int GetMissionCount() const override { return std::max(_count - _curNumber, 0); }
    bool MissionClearCheck() override {
        if (_curNumber >= _count) _missionClear = true;
        return _curNumber >= _count;
    }

    // The feet the stage fixes, topped up from the blocks it left free until the goal's
    // number of them carries one.
    void EnsureMissionFootCount(std::vector<Block*>& lstBlocks) {
        std::vector<Block*> found, candidates;
        for (Block* b : lstBlocks) {
            Foot* f = b ? b->footBlock() : nullptr;
            if (!f) continue;
            if (f->hasFoot())
                found.push_back(b);
            else if (f->setState() == E_FOOT_SET::NONE)
                candidates.push_back(b);
        }
        while (static_cast<int>(found.size()) < _count && !candidates.empty()) {
            // For n from the length down to 1, the entry at a random place below n goes last.
            for (int n = static_cast<int>(candidates.size()); n >= 1; --n) {
                const int pick = engine::Random::Range(0, n);
                Block* m = candidates[static_cast<size_t>(pick)];
                candidates.erase(candidates.begin() + pick);
                candidates.push_back(m);
            }
            Block* b = candidates.front();
            candidates.erase(candidates.begin());
            Foot* f = b->footBlock();
            f->SetHasFoot(true);
            if (f->state() == E_FOOT_STATE::EMPTY) f->SetState(E_FOOT_STATE::FOOT);
            b->UpdateBlockSprite();
            found.push_back(b);
        }
    }

private:
    int Goal() const override { return _count; }
    std::string _kind;
    int GameUIControl::* _stageCount;
    int _count = 0, _curNumber = 0;
    std::deque<int> _pending;  // what is left after each report, until its counter update
};

// MakePopcorn: every popcorn block used up counts at once; its pickup flies to the counter,
// which shows on landing what was left when it was made.
class PopcornMission : public SingleCounterMission {
public:
    PopcornMission() : SingleCounterMission("icon_mission_020") {}
    void SetMissionData(const Json& info) override {
        DestroyMission();
        _missionClear = false;
        _count = _shown = LastEntryCount(info);
        _curCount = 0;
        _pending.clear();
    }
    Json GetMissionData() const override { return OneEntry(_count); }
    bool CheckMissionData() const override { return true; }
    void UpdateMission(Block* block) override {
        if (!block || block->feature() != FeatureCategory::Popcorn) return;
        ++_curCount;
        MissionClearCheck();
        // Each flight carries what its popcorn left; one that never takes off is forgotten,
        // or every later landing would show the popcorn before it.
        _pending.push_back(std::max(_count - _curCount, 0));
        auto* board = GameUIControl::instance;
        const auto landed = [] {
            if (auto* goals = MissionControl::instance) goals->UpdateMissionCount("Popcorn");
        };
        if (!board || !board->GetPopcornEff(block, landed)) _pending.pop_back();
    }
    void UpdateMissionCount(const std::string& key) override {
        if (key != "Popcorn" || _pending.empty()) return;
        _shown = _pending.front();
        _pending.pop_front();
    }
    int GetMissionCount() const override { return std::max(_count - _curCount, 0); }
    bool MissionClearCheck() override { return _missionClear = _curCount >= _count; }

private:
    int Goal() const override { return _count; }
    int _count = 0, _curCount = 0;
    std::deque<int> _pending;
};

// FindFake: one unit per entry, but only the first ever counts (fake blocks and jewels).
class FindFakeMission : public Mission {
public:
    using Mission::UpdateMission;
    void SetMissionData(const Json& info) override {
        engine::Log::Debug("SetMissionData");
        DestroyMission();
        _items.clear();
        _missionClear = false;
        if (auto it = info.find("MissionList"); it != info.end()) {
            engine::Log::Debug("MissionList Count : {}", it->size());
            for (const auto& e : *it) _items.push_back(CollectBlockUnit{Category::None, ReadCount(e), 0, {}});
        }
    }
    Json GetMissionData() const override {
        Json list = Json::array();
        for (const auto& u : _items) list.push_back({{"Category", "None"}, {"Count", u.goal}});
        return Json{{"MissionCount", _items.size()}, {"MissionList", list}};
    }
    bool CheckMissionData() const override {
        return std::any_of(_items.begin(), _items.end(), [](const auto& u) { return u.goal > 0; });
    }
    void ShowMission() override {
        engine::Log::Debug("CollectHappiness : ShowMission");
        for (auto& u : _items) {
            MissionItem* item = MakeMissionItem();
            if (!item) return;
            item->SetFindFake(u.left());
            u.icon = engine::Ref<MissionItem>(item);
        }
    }
    void DestroyMission() override {
        for (auto& u : _items) {
            if (u.icon) engine::DestroyImmediate(u.icon->GetNode());
            u.icon = {};
        }
        Mission::DestroyMission();
    }
    void SetHighlightCount(int value) override {
        _highlightCount = value;
        for (auto& u : _items)
            if (u.icon) u.icon->SetHighlightCount(value);
    }
    MissionItem* GetMissionItem() const override { return _items.empty() ? nullptr : _items.front().icon.Get(); }
    void UpdateMission(int count) override {
        if (_items.empty()) return;
        CollectBlockUnit& first = _items.front();
        first.count += count;
        if (first.icon) first.icon->UpdateSingleCount(first.left());
        MissionClearCheck();
    }
    int GetMissionCount() const override { return _items.empty() ? 0 : _items.front().left(); }
    bool MissionClearCheck() override {
        for (const auto& u : _items)
            if (!u.isClear()) return false;
        _missionClear = true;
        return true;
    }
    std::vector<MissionCounter> Counters() const override {
        std::vector<MissionCounter> out;
        for (const auto& u : _items) out.push_back({"icon_mission_012", Category::None, u.goal, u.left()});
        return out;
    }

private:
    struct CollectBlockUnit {
        Category category = Category::None;
        int goal = 0, count = 0;
        engine::Ref<MissionItem> icon;
        int left() const { return std::clamp(goal - count, 0, std::max(goal, 0)); }
        bool isClear() const { return goal - count < 1; }
    };
    std::vector<CollectBlockUnit> _items;
};

}  // namespace

int LastEntryCount(const Mission::Json& info) {
    int goal = 0;
    if (auto it = info.find("MissionList"); it != info.end())
        for (const auto& e : *it)
            if (e.contains("Count")) goal = ReadCount(e);
    return goal;
}

std::unique_ptr<Mission> MakeCountingMission(MissionType type) {
    switch (type) {
        case MissionType::Fishing: return std::make_unique<FishingMission>();
        case MissionType::ConnectHeartSignal: return std::make_unique<HeartSignalMission>();
        case MissionType::MakeWaffle: return std::make_unique<WaffleMission>();
        case MissionType::FindFoot:
            return std::make_unique<PickupCountMission>("Foot", "icon_mission_018", &GameUIControl::footBlockCount);
        case MissionType::RemoveDice:
            return std::make_unique<PickupCountMission>("Dice", "icon_mission_021", &GameUIControl::diceBlockCount);
        case MissionType::MakePopcorn: return std::make_unique<PopcornMission>();
        case MissionType::FindFake: return std::make_unique<FindFakeMission>();
        default: return nullptr;
    }
}

void EnsureMissionFootCount(Mission& mission, std::vector<Block*>& lstBlocks) {
    if (auto* goal = dynamic_cast<PickupCountMission*>(&mission)) goal->EnsureMissionFootCount(lstBlocks);
}

}  // namespace game::puzzle

#pragma once
// Shows the popups and rewards due at one moment one after another in priority order:
// each step receives a "next" callback and calls it when done, which starts the step of
// the next priority. Lobby, result and start priorities share one map keyed by number.

#include <functional>
#include <map>
#include <vector>

#include "game/core/singleton.h"

enum class LobbyActionPriority {
    CheckParam = 0,
    Notice,
    ComebackRewardPopup,
    CloseDailyPopup,
    DailyPopup,
    DailyReward,
    AttendanceReward,
    InviteReward,
    LuckyBagReward,
    EmoticonReward,
    GachaStampEventPopup,
    LimitedProductPopup,
    FailComboProductPopup,
    UnbeatableComboItemPopup,
    OpenCharacter,
    OpenLevel,
    Max,
};
enum class ResultActionPriority {
    NewbieReward = 0,
    TwelveLevelReward,
    EmoticonReward,
    LuckyBagReward,
    FailComboProductPopup,
    UnbeatableComboItemPopup,
    Max,
};
enum class StartActionPriority {
    NewbieReward = 0,
    FailComboProductPopup,
    UnbeatableComboItemPopup,
    TodayChallengeInfoPopup,
    Max
};

using NextAction = std::function<void()>;
using SequentialStep = std::function<void(NextAction next)>;

class SequentialActionContoller : public engine::Component {
public:
    // The queue; logs "instance is null" when none exists.
    static SequentialActionContoller* instance();

    void Awake() override;
    void OnDestroy() override;

    void AddAction(int priority, SequentialStep action);
    void AddAction(LobbyActionPriority p, SequentialStep action) { AddAction(static_cast<int>(p), std::move(action)); }
    void AddAction(ResultActionPriority p, SequentialStep action) { AddAction(static_cast<int>(p), std::move(action)); }
    void AddAction(StartActionPriority p, SequentialStep action) { AddAction(static_cast<int>(p), std::move(action)); }
    void AddIgnorePriority(int priority);
    bool HasNextAction() const { return !_dic.empty(); }
    void CheckNextAction();
    void Clear();

private:
    static inline engine::Ref<SequentialActionContoller> s_instance;
    std::map<int, std::function<void()>> _dic;
    std::vector<int> _lstIgnore;
};

// Puts the first lobby step, a parameter check that passes straight on.
class ParamChecker : public engine::Component {
public:
    void Start() override;
    void CheckParam(NextAction next);
    std::string GetParam() const { return {}; }
};

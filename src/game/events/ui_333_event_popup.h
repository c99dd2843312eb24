#pragma once
// The triple-victories event's two popups. The event popup ("UI_333EventPopup") tells the
// rules, counts down the period, shows the victories paid so far against the most the event
// pays (three victories a reward) and the highest stage that counts; the lobby's event button
// opens it from the event's enter reply and fills it. The reward popup
// ("UI_333EventRewardPopup") follows a clear that completed a triple: the clear result opens
// it from the victories notice. Neither sends a request.

#include <cstdint>
#include <memory>

#include "game/ui/ui_base.h"

namespace engine {
class RoutineHandle;
}

class UI333EventPopup : public UIBaseOf<UI333EventPopup> {
public:
    static void Describe(engine::Type<UI333EventPopup>& type);

    static constexpr int kVictoriesPerReward = 3;

    void InitUI() override;
    void OnClicked(engine::Node* obj, int slot) override;
    void OnCloseUI() override;

    // Counts the remaining time down on "Label_Period"; the end text at once when it is over.
    void SetPeriodInfo(int64_t remainMills);
    // The victories paid so far of the most the event pays, both counted in victories.
    void SetRewardInfo(int curRewardCnt, int maxRewardCnt);
    void SetMaxStageNo(int maxStageNo);

private:
    engine::Routine CountDown(int64_t endMillis);

    std::shared_ptr<engine::RoutineHandle> _period;
};

class UI333EventRewardPopup : public UIBaseOf<UI333EventRewardPopup> {
public:
    static void Describe(engine::Type<UI333EventRewardPopup>& type);

    // Creates the popup on the common layer and, once it stands, hands it the counts of the
    // notice; run under the opener's routine.
    static engine::Routine Open(int curRewardCnt, int maxRewardCnt);

    void InitUI() override;
    void Start() override;
    void OnClicked(engine::Node* obj, int slot) override;
    // The last reward of the event says so; any other names the victories of the next one.
    void SetRewardInfo(int curRewardCount, int maxRewardCount);
};

#pragma once
// The hub over the cartoon event and the continuous-clear ladder: both events' periods and
// progress side by side, the way into either, and the combined reward once both are complete.
// The cartoon screen opens above it and leaves it standing; the town never reopens the hub.

#include <memory>

#include "content/Event.pb.h"
#include "game/events/screens/event_screen.h"

namespace Velmor::Struct {
class Period;
}

class UICartoonStageNStageContinuousClearEvent : public EventScreen {
public:
    using EnterRes = Velmor::Event::CartoonStageNStageContinuousClearEvent_EnterRes;

    static void Describe(engine::Type<UICartoonStageNStageContinuousClearEvent>& type);
    const EventRow& Row() const override;

    static bool RequestEnter();

    void InitUI() override;
    void SetInfo(const EnterRes& res);
    void OnClicked(engine::Node* obj, int SlotNum) override;

    // One event's panel: its texts by index (1 the cartoon, 2 the ladder), its count, its
    // period's countdown, or the coming-soon face before it starts.
    void UpdateEvent(engine::Node* go, int index, const Velmor::Struct::Period& period, int curCount, int maxCount);
    void UpdateButton();
    void RequestGetReward();

    // Both events at their maximum stage counts.
    static bool AllCompleted(const EnterRes& res);

    bool isRewarded = false;
    bool isAllCompleted = false;

private:
    engine::Routine CountPanel(engine::Ref<engine::Node> panel, int64_t endMillis);
};

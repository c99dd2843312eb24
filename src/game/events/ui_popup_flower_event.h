#pragma once
// The flower growing event's two popups. The progress popup ("UI_PopupFlowerEvent") shows the
// flower of the grade reached, the clears so far against the last goal on a rising bar, the
// time left and each reward tier as reached, next or later; the start popup's flower button
// opens it with the event's cached notice. The reward popup ("UI_PopupFlowerEventReward")
// shows what a tier just paid; the clear result opens it with the tier's notice.

#include <memory>

#include "game/ui/ui_base.h"

namespace engine {
class RoutineHandle;
}
namespace Velmor::Event {
class StageClearNGrowUpEvent_NotiPush;
class StageClearNGrowUpEvent_RewardNotiPush;
}  // namespace Velmor::Event

class UIPopupFlowerEvent : public UIBase {
public:
    static void Describe(engine::Type<UIPopupFlowerEvent>& type);

    static constexpr int kTopGrade = 3;
    static constexpr int kBarTravel = 284;    // the marker's climb from an empty to a full bar
    static constexpr int kMarkerFloor = -16;  // the marker's place under an empty bar

    // The grade a count of clears has reached: one more than the tiers reached, 1 to 3.
    static int Grade(const Velmor::Event::StageClearNGrowUpEvent_NotiPush& push);
    // Creates the popup on the popup layer and fills it.
    static void Open(const std::shared_ptr<Velmor::Event::StageClearNGrowUpEvent_NotiPush>& push);

    void OnClicked(engine::Node* obj, int slot) override;
    void SetInfo(const Velmor::Event::StageClearNGrowUpEvent_NotiPush& push);

private:
    void SetProgress(int cleared, int lastGoal);
    void SetPeriod(int64_t remainMillis, int64_t endMillis);
    engine::Routine CountDown(int64_t endMillis);

    std::shared_ptr<engine::RoutineHandle> _period;
    float _barHeight = -1;  // the bar's height in the template, read once
};

class UIPopupFlowerEventReward : public UIBase {
public:
    static void Describe(engine::Type<UIPopupFlowerEventReward>& type);

    // Creates the popup on the main layer, over the clear screen, and fills it; null when it
    // could not be made.
    static UIPopupFlowerEventReward* Open(
        const std::shared_ptr<Velmor::Event::StageClearNGrowUpEvent_RewardNotiPush>& push);

    void OnClicked(engine::Node* obj, int slot) override;
    void SetInfo(const Velmor::Event::StageClearNGrowUpEvent_RewardNotiPush& push);
};

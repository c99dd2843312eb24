/*
 * Turns a remaining time into a fixed end time and redraws a label from it until it has passed.
 * SetExpireDate arms the timer and draws once; Update then measures the time left again about once
 * a second and reports the end through onFinishTimer. UpdateTime only formats the value that
 * GetRemainTime last stored, so GetRemainTime has to run first.
 */
#include "game/events/event_timer.h"

#include <chrono>

#include "engine/core/node.h"
#include "engine/core/time.h"
#include "engine/ui/label.h"
#include "engine/values/format.h"

void EventTimer::SetExpireDate(Velmor::Enum::EventType type, engine::Node* obj, int64_t remainMSec, bool displayHour) {
    eventType = type;
    objEvent = engine::Ref<engine::Node>(obj);
    _displayHour = displayHour;
    timeExpire = DeviceUtcNow() + TimeSpan(remainMSec);
    if (RemainTimeDisplayLabel) {
        // The call also refreshes remainTime, which UpdateTime draws in the other branch.
        if (GetRemainTime() < TimeSpan(0))
            RemainTimeDisplayLabel->SetText("");
        else
            UpdateTime();
    }
    bReadyToStart = true;
}

TimeSpan EventTimer::GetRemainTime() {
    remainTime = std::chrono::duration_cast<TimeSpan>(timeExpire - DeviceUtcNow());
    return remainTime;
}

void EventTimer::UpdateTime() {
    if (!RemainTimeDisplayLabel) return;
    const int64_t minutes = std::chrono::duration_cast<std::chrono::minutes>(remainTime).count();
    // Hours are not wrapped at a day here: 1505 minutes show as "25:05" with _displayHour, and as
    // "01:01:05" without it.
    const int64_t hours = minutes / 60;
    if (_displayHour)
        RemainTimeDisplayLabel->SetText(engine::Format("{0:D2}:{1:D2}", hours, minutes % 60));
    else
        RemainTimeDisplayLabel->SetText(engine::Format("{0:D2}:{1:D2}:{2:D2}", hours / 24, hours % 24, minutes % 60));
}

void EventTimer::Update() {
    if (!bReadyToStart) return;
    // A check on the first frame, then each time the counted time passes one more second.
    if (m_fCurTimeElapsed == 0 || m_fCurTimeElapsed > static_cast<float>(m_nLastSeconds + 1)) {
        ++m_nLastSeconds;
        if (RemainTimeDisplayLabel) {
            if (GetRemainTime() < TimeSpan(0)) {
                RemainTimeDisplayLabel->SetText(_displayHour ? "00:00" : "00:00:00");
                // Runs before the timer switches itself off, with the type and node given to
                // SetExpireDate.
                if (onFinishTimer) onFinishTimer(eventType, objEvent.Get());
                SetEnabled(false);
                m_fCurTimeElapsed += engine::Time::Delta();
                return;
            }
            UpdateTime();
        }
    }
    m_fCurTimeElapsed += engine::Time::Delta();
}

MABREL_COMPONENT(EventTimer)

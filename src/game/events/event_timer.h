#pragma once
// Counts a label down to a fixed end time on the device's UTC clock, redrawing it about once
// a second; at the end it shows zeros, tells the lobby once and switches itself off. The
// lobby puts one on the period label of every event icon with an end time; event screens
// use it for their own countdowns.

#include <cstdint>
#include <functional>

#include "consts/Enum.pb.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/reflect.h"
#include "game/core/date_time.h"

namespace engine {
class UILabel;
class Node;
}  // namespace engine

class EventTimer : public engine::Component {
public:
    static void Describe(engine::Type<EventTimer>& type) { (void)type; }

    // `displayHour`: hours and minutes ("{0:D2}:{1:D2}"); otherwise days, hours and minutes.
    void SetExpireDate(Velmor::Enum::EventType type, engine::Node* obj, int64_t remainMSec, bool displayHour);
    TimeSpan GetRemainTime();
    void UpdateTime();
    void Update() override;

    // The lobby's main menu, told once when a countdown ends (OnFinishTimer); empty without it.
    static inline std::function<void(Velmor::Enum::EventType, engine::Node*)> onFinishTimer;

    engine::Ref<engine::UILabel> RemainTimeDisplayLabel;
    bool displayHour() const { return _displayHour; }

private:
    DateTime timeExpire{};
    TimeSpan remainTime{0};
    Velmor::Enum::EventType eventType = Velmor::Enum::NONE;
    engine::Ref<engine::Node> objEvent;
    bool bReadyToStart = false;
    float m_fCurTimeElapsed = 0;
    int m_nLastSeconds = 0;
    bool _displayHour = false;
};

#pragma once
// Remembers which event the player left the town for, so that entering the town again
// reopens that event's screen. The start popups of event stages set it; the town entry reads
// and clears it.

#include <string>

#include "consts/Enum.pb.h"

struct EventStateManager {
    // TODO(game/events): the town entry reopens the event's screen by this and clears it.
    static inline Velmor::Enum::EventType eventType = Velmor::Enum::NONE;
    // A screen key for events without an event type of their own ("UIRoomDeco").
    static inline std::string customEventType;
};

#pragma once
// A holder for the state of the last touch (pressed, its phase, the device that sent it).
// It is made on first use and kept for the process; the frame step does no work and nothing
// of the game reads the fields yet: the engine's own input answers every query.

#include "engine/core/reflect.h"
#include "game/core/singleton.h"

class InputSystemManager : public MonoSingleton<InputSystemManager> {
public:
    // The phases of one touch, as a touch screen reports them.
    enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

    static void Describe(engine::Type<InputSystemManager>& type) {
        type.Field("isPressed", &InputSystemManager::isPressed).Field("deviceId", &InputSystemManager::deviceId);
    }
    void Update() override {}

    bool isPressed = false;
    TouchPhase touchPhase = TouchPhase::Began;
    int deviceId = 0;
};

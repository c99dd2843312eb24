#pragma once
// Pointer and keys, polled by the game once a frame.
//
// The mouse is the finger (button 0 is the touch; 1 and 2 are the other mouse buttons for
// tools), the wheel is the pinch of the desktop, two fingers on a touch screen pinch too,
// Escape is the back key. Events are latched: a press and
// release within one frame show as "down" this frame and "up" the next, so a click shorter
// than a frame is never lost. Positions are screen pixels from the bottom left of the
// window. The platform layer and the playtest driver feed events through the same Inject*
// calls; they take effect at the next Input stage of the frame.

#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/math.h"

namespace engine {

enum class Key : int32_t {
    None = 0,
    Backspace = 8,
    Tab = 9,
    Return = 13,
    Escape = 27,  // the back key
    Space = 32,
    // '0'..'9' and 'a'..'z' are their ASCII codes.
    Delete = 127,
    Left = 1000,
    Right,
    Up,
    Down,
    Home,
    End,
    Shift,    // the left Shift
    Control,  // the left Control
    Alt,
    RightShift,
    RightControl,
    SysReq = 317,  // the system-request (print-screen) key
    F1 = 1100,
};
constexpr Key KeyOf(char c) { return static_cast<Key>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); }

class Input {
public:
    // ---- pointer ---------------------------------------------------------------------------
    static bool GetMouseButtonDown(int button = 0);
    static bool GetMouseButton(int button = 0);
    static bool GetMouseButtonUp(int button = 0);
    static Vec2 MousePosition();
    // Movement since the last frame, in pixels.
    static Vec2 MouseDelta();
    // Wheel steps this frame (positive away from the user): the pinch of the desktop.
    static float WheelDelta();
    // Sideways wheel steps this frame (positive to the right): a tilted wheel or a touchpad.
    static float WheelDeltaX();
    // How much the distance between two fingers on a touch screen grew this frame (2 is twice
    // as far apart, 1 when no pinch moved).
    static float PinchRatio();
    // One of the two fingers of a pinch was lifted this frame.
    static bool GetPinchEnded();

    // ---- keys -------------------------------------------------------------------------------
    static bool GetKeyDown(Key key);
    static bool GetKey(Key key);
    static bool GetKeyUp(Key key);
    // Text typed this frame (UTF-8).
    static const std::string& TextTyped();
    // Whether text input events are wanted (an on-screen keyboard on devices).
    static void SetTextInputActive(bool active);

    // ---- "is the pointer over a widget" -------------------------------------------------------
    // Answered by the UI toolkit; false when no one answers.
    static void SetWidgetHitQuery(std::function<bool(Vec2 screen)> query);
    static bool IsPointerOverWidget();
    static bool IsOverWidget(Vec2 screen);

    // ---- feeding -------------------------------------------------------------------------------
    static void InjectPointerMove(Vec2 screen);
    static void InjectPointerButton(int button, bool down, Vec2 screen);
    // `sideways` is the horizontal part of the same turn (positive to the right).
    static void InjectWheel(float steps, float sideways = 0);
    static void InjectKey(Key key, bool down);
    static void InjectText(std::string utf8);
    // A finger of a touch screen, told apart by `finger`: placed, moved or lifted. The first
    // finger also comes as the pointer (the platform sends both); two fingers make the pinch.
    enum class Touch { Down, Move, Up };
    static void InjectFinger(int64_t finger, Touch phase, Vec2 screen);
    // Latches this frame's events (the Input stage calls it).
    static void BeginFrame();
    // Installs the Input stage into the engine's frame (idempotent).
    static void Install();
    // Forgets all state and queued events (tests, focus changes).
    static void Reset();
};

}  // namespace engine

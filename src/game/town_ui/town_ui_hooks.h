#pragma once
// What the town screens ask of a lesson still to come. An empty hook answers as if the
// feature were idle.

#include <functional>

struct TownUiHooks {
    // TODO(events): the room-decoration lesson, StartTutorial(E_TUTORIAL_LOBBY_ROOMDECO),
    // once its steps are scripted past the screen's own taps.
    static inline std::function<void()> roomDecoTutorial;
};

#pragma once
// What the town screens ask of a lesson still to come. An empty hook answers as if the
// feature were idle.

#include <functional>

struct TownUiHooks {
    // The room decoration's guide (its lesson's pages), on the first visit and whenever the
    // screen's info button is tapped; the lessons fill it. False when it did not start (another
    // lesson holds the screen): the first visit's guide is then still to show.
    static inline std::function<bool()> roomDecoTutorial;
};

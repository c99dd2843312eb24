#pragma once

// The quests' full-screen colour fade: one covering over every screen (in the UI's super
// panel), white for the scripts' fades, black before a door or the all-clear. It takes no
// touches, so a fade never holds the game's input, whichever way its script ends.

namespace QuestScreenFade {

// fadeIn true: the covering, in the colour given, fades away over `seconds`; false: the
// screen fades to the colour (r, g, b at opacity a) and stays covered until the next fade in.
void Play(bool fadeIn, float seconds, float r, float g, float b, float a);

// The covering's opacity now (0 when there is none), for tests.
float Opacity();

// The covering's colour and opacity now (all 0 when there is none).
struct Rgba {
    float r = 0, g = 0, b = 0, a = 0;
};
Rgba CurrentColor();

}  // namespace QuestScreenFade

namespace QuestDoor {

// The season's door (the template "UIDoorAnimation") over every screen; it removes itself at
// the end of its clip "APPEAR". Returns the clip's length in seconds, 0 when the door is missing.
float Show();

}  // namespace QuestDoor

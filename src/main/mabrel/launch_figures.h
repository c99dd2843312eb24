#pragma once
// `mabrel --launch-figures`: the program as a player starts it (its own libraries, its local
// server, the player's data folder), timed from outside by `mabrel-playtest measure`. The
// window is hidden and the game runs on a virtual clock, so the logo's and the scenes' waits
// cost a frame's work each and not their seconds; a frame runs the platform kit's jobs and
// waits for the server's answers in flight, so their work is counted in full. The town is
// idle when its scene stands, the lobby's login steps are done and its buttons have slid in;
// then its first frame is drawn and finished (into the picture MABREL_LAUNCH_PICTURE names,
// when set), the line `town` is written and one JSON line of the process's figures
// (`peak_rss_mb`), and the program ends.

#include "engine/platform/application.h"

namespace launch {

// The window's and the clock's settings of the timed start.
engine::ApplicationConfig Config();
// Puts the virtual clock at the real wall clock in the zone `zoneMinutes` (the system clock's,
// read before the window opened), as the local server tells the time.
void SetWallClock(int zoneMinutes);
// Runs frames to the idle town; 0 once there, 1 when the game ended or never got there.
int RunToTown(engine::Application& app);

}  // namespace launch

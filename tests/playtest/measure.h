#pragma once
// The `measure` form of the playtest driver: the whole game's figures, with drawing on, for
// the release build at the design size on the software renderer. They are benchmarks, not
// timed tests: the form fails only when the game itself fails on the way.
//
//   mabrel-playtest measure [--stage N] [--trips N] [--launches N]
//
// Each figure comes from a program of its own, so that what this one reads to prepare the
// player (every stage file, a probe of the server) is not counted: the starts are `mabrel
// --launch-figures` on the player's data (src/main/mabrel/launch_figures.h), the play is this
// program again as `measure --session-child DIR`, and the floor is `mabrel-floor`.
//
//   launch_ms         median wall time of `launches` second starts of `mabrel` with its local
//                     server, from the spawn to the first frame, drawn and finished, of the idle
//                     town with its lobby, on the virtual clock (the logo's and the scenes'
//                     waits cost a frame each); launch_runs_ms lists them
//   launch_peak_rss_mb  that program's peak resident memory at the idle town
//   board_cpu_p99_ms  update and batching of a frame without rasterising, on the stage
//   town_cpu_p99_ms   the same in the town, every building of the scenario standing
//   board_frame_ms    median whole frame, rasterised and finished, on the stage
//   town_frame_ms     the same in the town
//   board_draw_calls  the most draw calls of one frame on the stage
//   town_draw_calls   the same in the town
//   peak_rss_mb       the play's peak resident memory (town, board and trips), the local
//                     server inside
//   growth_mb         resident memory added over `trips` trips between town and stage, after
//                     5 to warm up
//   speedup           game seconds per wall second of bot play with nothing drawn
//   floor_*           the floor's first frame from its spawn, frame and peak memory (medians
//                     of the runs beside the starts)
//   *_to_floor        the figures over the floor's; launch_to_floor is the median of each
//                     start over the floor run just before it
//
// Output: one JSON line with those keys.

#include <string>

namespace engine {
class Application;
}

namespace playtest {

struct SessionOptions;

struct MeasureOptions {
    int stage = 0;     // 0: the heaviest of the built stages (see measure.cpp)
    int trips = 50;    // town-stage trips for the growth, after the warm-up
    int launches = 5;  // timed starts of `mabrel`, each beside a run of the floor
    // Frames drawn in the town and on the board for their frame figures; a profile of the play
    // under valgrind draws a few, since the software driver's rasterising is most of its time.
    int drawnFrames = 240;
    std::string launchChild;   // internal: the driver's first start, making the player
    std::string sessionChild;  // internal: the town, the board and the trips, reporting on stdout
};

int RunMeasure(engine::Application& app, SessionOptions session, const MeasureOptions& options);

}  // namespace playtest

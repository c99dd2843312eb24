#pragma once
// The `measure` form of the playtest driver: the whole game's figures, with drawing on, for
// the release build at the design size on the software renderer. They are benchmarks, not
// timed tests: the form fails only when the game itself fails on the way.
//
//   mabrel-playtest measure [--stage N] [--trips N]
//
//   launch_ms         wall time of a second start, from the process's start to the idle town,
//                     on the virtual clock (the logo's and the scenes' waits cost nothing)
//   board_cpu_p99_ms  update and batching of a frame without rasterising, on the stage
//   town_cpu_p99_ms   the same in the town, every building of the scenario standing
//   board_frame_ms    median whole frame, rasterised and finished, on the stage
//   town_frame_ms     the same in the town
//   board_draw_calls  the most draw calls of one frame on the stage
//   town_draw_calls   the same in the town
//   peak_rss_mb       the process's peak resident memory, the local server inside
//   growth_mb         resident memory added over `trips` trips between town and stage, after
//                     5 to warm up
//   speedup           game seconds per wall second of bot play with nothing drawn
//
// Output: one JSON line with those keys.

#include <string>

namespace engine {
class Application;
}

namespace playtest {

struct SessionOptions;

struct MeasureOptions {
    int stage = 0;            // 0: the heaviest of the built stages (see measure.cpp)
    int trips = 50;           // town-stage trips for the growth, after the warm-up
    std::string launchChild;  // internal: run as the timed second start, reporting on stdout
};

int RunMeasure(engine::Application& app, SessionOptions session, const MeasureOptions& options);

}  // namespace playtest

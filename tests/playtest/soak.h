#pragma once
// The `soak` form of the playtest driver: a goal-seeking bot plays stages many times over,
// each play through the pointer (press, drag onto the neighbour, release), and counts the
// clears, the stalls and the errors.
//
// The bot plays the puzzle scene "VXGame" directly on the driver's virtual clock: no
// login and no server. The stage-end requests are answered in place, as a server would
// answer a clear or a loss, so the scene ends each play as it does in the game.
//
//   mabrel-playtest soak --stages 1-10 --plays 10 --seed 3
//   mabrel-playtest soak --stages 1-91,151-155 --plays 1 --shots DIR   (DIR/stage_N.png, a family DIR/bingo_N.png)
//   mabrel-playtest soak --family bingo --stages 1-50 --plays 20
//
// An event family ("bingo", "cartoon", "tower", "roomdeco" ...: the stage series' progress
// keys, and "roomdeco" and "continuousclear") plays its own stage files, read as the game
// reads them through the common root, and its stage-end reports are answered in place.
// Without --stages a family plays every stage its count file gives.
//
// Output: one line per stage ({"stage","plays","cleared","stalls","errors","moves_left",
// "lowest_score", "starless": main-stage clears below the first star}),
// then {"plays","cleared","never_cleared":[],"cleared_without_a_star":[],"stalls","errors"};
// non-zero exit on any stall, error or main stage cleared without a star.

#include <cstdint>
#include <string>

namespace engine {
class Application;
}

namespace playtest {

struct SoakOptions {
    std::string stages;  // "A-B", "A", or several of them: "1-30,151,2641"; empty: 1-10, or a family's all
    std::string family;  // an event family's stages; empty: the main stages
    int plays = 10;
    uint64_t seed = 1;
    bool verbose = false;         // one line per play on stderr
    std::string shots;            // a folder: a picture of each stage's board as its first play opens
    std::string language = "EN";  // the text column the pictured head-up display reads
};

// Runs the soak in the opened application; returns the exit code.
int RunSoak(engine::Application& app, const SoakOptions& options);

}  // namespace playtest

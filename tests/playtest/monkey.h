#pragma once
// The `monkey` form of the playtest driver: a careless player. From the first start it
// taps, drags, turns the wheel, leaves the game a moment (pause) and presses the back key
// at random over what is on screen, preferring what
// answers a tap (buttons first, then other widgets) and the board's swaps, so that play
// moves on through the login, the town, the stages and their screens.
//
//   mabrel-playtest monkey --inputs 3000 --seed 7 [--faults] [--scenario FILE]
//
// With --faults the local server also drops, delays, damages and refuses a share of its
// replies (local/server/reply_faults.h). A stall is 60 game seconds in which the player
// cannot act: the input locked, or nothing on screen that takes a tap and no board taking
// a swap. Each stall and error is told on stderr with the inputs that led to it (a stall with a
// picture of the screen in the temporary folder). At the end,
// once every reply is in, the client may show no more gems or bells than the server stored:
// more is a reward it never granted (or one shown twice), and counts as an error.
//
// Output: {"inputs","screens","stalls","errors"}, where screens counts the distinct screens
// and scenes seen; non-zero exit on any stall or error.

#include <cstdint>

namespace engine {
class Application;
}

namespace playtest {

struct SessionOptions;

struct MonkeyOptions {
    int inputs = 1000;
    bool faults = false;
    double faultRate = 0.08;  // the share of the server's replies that go wrong under --faults
    uint64_t seed = 1;
    bool verbose = false;  // one line per input on stderr
};

int RunMonkey(engine::Application& app, SessionOptions session, const MonkeyOptions& options);

}  // namespace playtest

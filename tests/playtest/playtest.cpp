// mabrel-playtest: the real game on a virtual clock, driven only by pointer and key events.
//   mabrel-playtest script FILE|-   one command a line: login, wait NAME, tap NAME, back,
//       drag X Y X Y (a flick between design points from the bottom left), drag NAME DX DY
//       (a finger on a node, moved by DX DY), swap COL ROW COL ROW (board cells from the
//       bottom left), bot [weak] [N] [buy] [until NAME TEXT] (play the stage to its end, or only N
//       swaps; weak: as a careless player; buy: take the offer of more moves once when they run
//       out; until: stop on the resting board once the label NAME reads TEXT), seconds N,
//       expect NAME TEXT, shot FILE, tree,
//       home (close every popup and wait for the idle town), hold SECONDS NAME (a long press),
//       tool KIND DIR (a content editor on the tool folder DIR), type TEXT (into the selected
//       field), key Return|Backspace|Escape|SysReq, keydown|keyup Shift|Control, rtap NAME (a right click),
//       open NAME (a screen no button opens, by its registered opener),
//       pause (the game minimised and brought back), die (the game killed at once with SIGKILL),
//       die-inside MS (killed within MS ms of wall time after the next request goes out),
//       film SECONDS DIR (a picture every SECONDS of game time from then on; film off pauses it, the same DIR again
//       goes on), over NAME OTHER (both on one spot of the screen). A NAME may be "Parent/Child", and "NAME#N" is the
//       Nth shown copy of NAME in the top-most popup that has one, else in the scenes.
//   mabrel-playtest gallery DIR     one picture of every screen, filled with real data: runs
//       the tour (gallery.txt beside this source, or --list FILE), whose `screen NAME` lines
//       save DIR/NAME.png; a failed step counts as an error and the tour goes on.
//   mabrel-playtest soak            a bot plays stages many times (soak.h)
//   mabrel-playtest monkey          random inputs over what is on screen (monkey.h)
//   mabrel-playtest measure         the whole game's figures (measure.h)
//   mabrel-playtest kill            the game killed at random moments and started again (kill.h)
// Common options: --scenario FILE --seed N --size WxH --language en|jp|tw|kr --data-dir
// DIR --safe-left PX (a notch's inset of PX window pixels on the left and on the right, as a
// phone held sideways reports its safe area).
// `--window script FILE` plays in a shown window on the real clock, the pointer moved and
// pressed through the window system (xdotool), as under tests/playtest/window_road.sh.
// The last line printed is JSON: {"errors": N} for a script; the exit code is non-zero on any error.
#include <fstream>
#include <iostream>

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include "driver.h"
#include "engine/core/random.h"
#include "engine/ui/ui_root.h"
#include "kill.h"
#include "measure.h"
#include "monkey.h"
#include "soak.h"

namespace {

std::string Upper(std::string s) {
    for (auto& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App cli{"Mabrel playtest driver"};
    std::string size = "1136x640", language = "en", script;
    uint64_t seed = 1;
    playtest::SessionOptions session;
    cli.add_option("--scenario", session.scenario);
    cli.add_option("--seed", seed);
    cli.add_option("--size", size);
    cli.add_option("--language", language);
    float safeLeft = 0;
    cli.add_option("--safe-left", safeLeft, "the safe area's inset from each side, in window pixels");
    cli.add_option("--data-dir", session.keepData,
                   "a data folder kept between runs (default: a fresh one, removed after)");
    cli.add_option("--server", session.server, "a game server to play against instead of the in-process one");
    auto* scriptCmd = cli.add_subcommand("script", "run a script of commands");
    scriptCmd->add_option("file", script)->required();
    scriptCmd->fallthrough();
    playtest::SoakOptions soak;
    std::string galleryDir, galleryList = MABREL_GALLERY_LIST;
    auto* galleryCmd = cli.add_subcommand("gallery", "one picture of every screen, filled with real data");
    galleryCmd->add_option("dir", galleryDir)->required();
    galleryCmd->add_option("--list", galleryList,
                           "the tour of the screens (a script whose `screen NAME` lines take the pictures)");
    galleryCmd->fallthrough();
    auto* soakCmd = cli.add_subcommand("soak", "a bot plays stages many times (see soak.h)");
    soakCmd->add_option("--stages", soak.stages, "A-B, or several: 1-30,151 (default 1-10, or a family's all)");
    soakCmd->add_option("--family", soak.family, "an event family's stages: bingo, tower, roomdeco ...");
    soakCmd->add_option("--plays", soak.plays);
    soakCmd->add_flag("--verbose", soak.verbose, "one line per play");
    soakCmd->add_option("--shots", soak.shots, "a folder for a picture of each stage's board");
    soakCmd->fallthrough();  // the common options may follow the form
    playtest::MonkeyOptions monkey;
    auto* monkeyCmd = cli.add_subcommand("monkey", "random inputs over what is on screen (see monkey.h)");
    monkeyCmd->add_option("--inputs", monkey.inputs);
    monkeyCmd->add_flag("--faults", monkey.faults, "dropped, late, corrupt and refused replies too");
    monkeyCmd->add_option("--fault-rate", monkey.faultRate, "the share of replies that go wrong (0.08)");
    monkeyCmd->add_flag("--verbose", monkey.verbose, "one line per input");
    monkeyCmd->fallthrough();
    playtest::MeasureOptions measure;
    auto* measureCmd = cli.add_subcommand("measure", "the whole game's figures (see measure.h)");
    measureCmd->add_option("--stage", measure.stage, "the stage played for the board's figures");
    measureCmd->add_option("--trips", measure.trips, "trips between town and stage for the growth");
    measureCmd->add_option("--launches", measure.launches, "timed starts of the game, each beside the floor's");
    measureCmd->add_option("--drawn-frames", measure.drawnFrames, "frames drawn in the town and on the board (240)");
    measureCmd->add_option("--launch-child", measure.launchChild)->group("");    // the first start's own run
    measureCmd->add_option("--session-child", measure.sessionChild)->group("");  // the play's own run
    measureCmd->fallthrough();
    playtest::KillOptions kill;
    auto* killCmd =
        cli.add_subcommand("kill", "the game killed at random moments of play and started again (see kill.h)");
    killCmd->add_option("--kills", kill.kills);
    killCmd->add_option("--min-seconds", kill.minSeconds, "the shortest wall time of play before a kill");
    killCmd->add_option("--max-seconds", kill.maxSeconds, "the longest");
    killCmd->add_option("--inside", kill.inside, "rounds aimed inside a purchase, a claim or a mail receipt");
    killCmd->add_option("--aims", kill.aims, "the aims of those rounds (default: tests/playtest/kill_inside.txt)");
    killCmd->fallthrough();
    auto* restartCmd = cli.add_subcommand("restart-check", "a start after a kill, against the ledger (see kill.h)");
    restartCmd->group("");
    restartCmd->fallthrough();
    cli.add_flag("--window", session.window,
                 "a shown window on the real clock, played with the window system's own pointer (xdotool); "
                 "for scripts");
    cli.add_option("--ledger", session.ledger, "note the acknowledged state there while playing (see kill.h)")
        ->group("");
    cli.require_subcommand(1);
    CLI11_PARSE(cli, argc, argv);

    session.language = Upper(language);
    kill.seed = seed;
    if (*killCmd) return playtest::RunKill(session, kill);

    int width = 1136, height = 640;
    std::sscanf(size.c_str(), "%dx%d", &width, &height);
    engine::ApplicationConfig config;
    config.hidden = !session.window;
    config.virtualClock = !session.window;
    config.audio = false;
    config.width = width;
    config.height = height;
    engine::Application app(config);
    if (!app.Open()) {
        std::cout << R"({"errors": 1})" << "\n";
        return 1;
    }
    if (safeLeft > 0)
        engine::UIRoot::SetSafeArea(
            {safeLeft, 0, static_cast<float>(width) - 2 * safeLeft, static_cast<float>(height)});
    engine::Random::Seed(seed);
    soak.seed = seed;
    soak.language = session.language;
    if (*soakCmd) return playtest::RunSoak(app, soak);
    session.language = Upper(language);
    monkey.seed = seed;
    if (*monkeyCmd) return playtest::RunMonkey(app, session, monkey);
    if (*measureCmd) return playtest::RunMeasure(app, session, measure);
    if (*restartCmd) return playtest::RunRestartCheck(app, session);

    playtest::Session game(app);
    if (!game.Start(session)) {
        std::cout << R"({"errors": 1})" << "\n";
        return 1;
    }
    playtest::Driver& driver = game.driver;
    if (*galleryCmd) {
        script = galleryList;
        driver.galleryDir = galleryDir;
        std::filesystem::create_directories(galleryDir);
    }
    std::ifstream file;
    std::istream* in = &std::cin;
    if (script != "-") {
        file.open(script);
        if (!file) {
            std::cerr << "cannot read " << script << "\n";
            std::cout << R"({"errors": 1})" << "\n";
            return 1;
        }
        in = &file;
    }
    std::string line;
    int lineNo = 0;
    // A script stops at its first failed line, since each line after it stands on it; the
    // gallery goes on, each of its screens a tour of its own.
    while (std::getline(*in, line)) {
        if (!driver.Command(line, ++lineNo) && !*galleryCmd) break;
    }
    const int errors = game.Errors();
    game.Stop();
    if (*galleryCmd)
        std::cout << nlohmann::json{{"screens", driver.screens}, {"errors", errors}}.dump() << "\n";
    else
        std::cout << nlohmann::json{{"errors", errors}}.dump() << "\n";
    return errors == 0 ? 0 : 1;
}

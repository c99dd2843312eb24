#include "measure.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>

#include <nlohmann/json.hpp>

#include "driver.h"
#include "engine/content/bundle.h"
#include "engine/content/file_util.h"
#include "game/tutorial/tutorial_types.h"
#include "local/server/handler.h"
#include "local/server/handlers/quest_rules.h"
#include "local/server/handlers/town_rules.h"

extern char** environ;

namespace playtest {

namespace {

namespace gp = game::puzzle;
using Clock = std::chrono::steady_clock;
using Json = nlohmann::ordered_json;

// While a transfer is in flight a frame waits this long for the server in this process,
// which answers within a few of them: the game's waits stay virtual, the server's are real.
constexpr int kServerFrameMicros = 1000;
constexpr int kWarmUpTrips = 5;
constexpr int kCpuFrames = 600;  // ten game seconds of update and batching
constexpr int kTowns = 9;        // towns of a world the server knows
constexpr int kOpenAhead = 10;   // stages open past the measured one, so that its clear leads on
constexpr std::string_view kStagePrefix = "mapfile_normal_";

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double Percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t at = std::min(values.size() - 1, static_cast<size_t>(p * static_cast<double>(values.size())));
    return values[at];
}

double Round(double value, int places) {
    const double scale = std::pow(10.0, places);
    return std::round(value * scale) / scale;
}

// A figure of /proc/self/status in megabytes ("VmRSS", "VmHWM").
double StatusMb(const std::string& key) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.starts_with(key + ":")) return std::stod(line.substr(key.size() + 1)) / 1024.0;
    return 0;
}

// The heaviest stage: the one whose file, written compactly, holds the most (cells, layers
// and gimmicks), read from the content bundles the server serves.
int HeaviestStage(const std::filesystem::path& content) {
    int best = 1;
    size_t bestSize = 0;
    for (const auto& entry : std::filesystem::directory_iterator(content / "cdn" / "1.0" / "AOS")) {
        if (!entry.is_regular_file()) continue;
        auto bytes = engine::ReadFileBytes(entry.path());
        auto bundle = bytes ? engine::Bundle::FromBytes(entry.path().filename().string(), *bytes) : nullptr;
        if (!bundle) continue;
        for (const std::string& name : bundle->AssetNames()) {
            const std::string file = std::filesystem::path(name).filename().string();
            if (!file.starts_with(kStagePrefix)) continue;
            const auto asset = bundle->Asset(name);
            const int stage = std::atoi(file.c_str() + kStagePrefix.size());
            if (!asset || stage < 1) continue;
            const auto json = Json::parse(asset->begin(), asset->end(), nullptr, false);
            const size_t size = json.is_discarded() ? 0 : json.dump().size();
            if (size > bestSize) best = stage, bestSize = size;
        }
    }
    return best;
}

// The measuring player: every lesson done, at the heaviest stage, hearts for every trip,
// every object of the world's towns built at its last variation (the fully built town) and
// the quests that built them confirmed, so that no quest's scene plays over the town.
Json MeasureScenario(const std::filesystem::path& content, const std::filesystem::path& scratch, int stage,
                     int hearts) {
    local::ServerOptions options;
    options.dataDir = scratch;
    options.contentDir = content / "cdn";
    local::GameServer probe(options);
    local::HandlerContext ctx{probe.GetDatabase(), probe.GetScenario(), "", Json::object(), 0, options.contentDir};
    Json articles = Json::object();
    int lastTown = 1;
    for (int town = 1; town <= kTowns; ++town)
        for (int article : local::town::ObjectsOf(ctx, 1, town)) {
            auto variations = local::town::VariationsOf(ctx, article);
            if (variations.empty()) continue;
            Json owned = Json::array();
            for (const auto& v : variations) owned.push_back(v.id);
            articles[std::to_string(article)] = {{"built", variations.back().id}, {"owned", owned}};
            lastTown = town;
        }
    Json quests = Json::array();
    for (const auto& group : local::quest::Masters(options.contentDir).groups)
        if (group.town >= 1 && group.town <= lastTown)
            for (int quest : group.quests)
                quests.push_back({{"world", 1}, {"town", group.town}, {"group", group.id}, {"quest", quest}});
    Json tutorials = Json::array();
    for (int i = E_TUTORIAL_S; i < E_TUTORIAL_INDEX_MAX; ++i)
        tutorials.push_back(std::string(TutorialName(static_cast<E_TUTORIAL_INDEX>(i))));
    Json stars = Json::object();
    for (int s = 1; s < stage; ++s) stars[std::to_string(s)] = 3;
    return Json{{"player",
                 {{"stage", stage},
                  {"mainStageCount", stage + kOpenAhead},
                  {"stars", stars},
                  {"purse", {{"gem", 500}, {"bell", 50000}, {"decoBell", 500}, {"hp", hearts}}},
                  {"tutorials", tutorials},
                  {"town", {{"world", 1}, {"town", lastTown}, {"articles", articles}}},
                  {"quests", quests}}}};
}

// ---- the launch ---------------------------------------------------------------------------

// A program run to its end: the milliseconds from its spawn to its output line `marker`
// (negative when that line never came), its last line of output, and whether it ended well.
struct Run {
    bool ok = false;
    double markerMs = -1;
    std::string last;
};

// Runs a program with its output on a pipe; its errors go to /dev/null unless `showErrors`.
Run RunProgram(std::vector<std::string> args, std::string_view marker, bool showErrors = false) {
    Run run;
    int out[2];
    if (pipe(out) != 0) return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    if (!showErrors) posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const auto start = Clock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned == 0) {
        std::string line;
        char c = 0;
        while (read(out[0], &c, 1) == 1) {
            if (c != '\n') {
                line += c;
                continue;
            }
            if (line == marker && run.markerMs < 0) run.markerMs = Ms(Clock::now() - start);
            run.last = line;
            line.clear();
        }
        int status = 0;
        waitpid(pid, &status, 0);
        run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    close(out[0]);
    return run;
}

// The measuring player's first start, by the driver (it answers the language and the guest
// login): it makes the player and fills the caches. Its data is left in the layout of
// `mabrel --data-dir DIR/game`, the local server's folder inside the game's.
bool FirstStart(const std::filesystem::path& self, const std::filesystem::path& dataDir, const std::string& scenario) {
    const Run run =
        RunProgram({self.string(), "--scenario", scenario, "measure", "--launch-child", dataDir.string()}, "town");
    if (!run.ok || run.markerMs < 0) return false;
    std::error_code ec;
    std::filesystem::rename(dataDir / "server", dataDir / "game" / "server", ec);
    return !ec;
}

// A start of the game as a player runs it, `mabrel` with its local server, on the first
// start's data: the milliseconds from the spawn to the idle town's first frame, and the
// program's peak memory by then.
struct Launch {
    double ms = -1, peakMb = 0;
};
Launch TimedLaunch(const std::filesystem::path& self, const std::filesystem::path& dataDir) {
    const Run run = RunProgram(
        {(self.parent_path() / "mabrel").string(), "--launch-figures", "--data-dir", (dataDir / "game").string()},
        "town");
    const Json figures = Json::parse(run.last, nullptr, false);
    if (!run.ok || run.markerMs < 0 || !figures.is_object()) return {};
    return {run.markerMs, figures.value("peak_rss_mb", 0.0)};
}

// The floor program beside this one: its first frame from the spawn, its median frame and its
// peak memory.
struct Floor {
    double firstMs = -1, frameMs = 0, peakMb = 0;
};
Floor RunFloor(const std::filesystem::path& self) {
    Floor floor;
    const Run run = RunProgram({(self.parent_path() / "mabrel-floor").string(), "--frames", "240"}, "first");
    const Json figures = Json::parse(run.last, nullptr, false);
    if (!run.ok || run.markerMs < 0 || !figures.is_object()) return Floor{};
    floor.firstMs = run.markerMs;
    floor.frameMs = figures.value("frame_ms", 0.0);
    floor.peakMb = figures.value("peak_rss_mb", 0.0);
    return floor;
}

int LaunchChild(engine::Application& app, SessionOptions options, const std::string& dataDir) {
    options.keepData = dataDir;
    engine::Log::SetConsole(false);
    Session session(app);
    session.driver.realFrameMicros = kServerFrameMicros;
    session.driver.onTown = [] { std::cout << "town" << std::endl; };
    const bool ok = session.Start(options) && session.driver.Login(options.language);
    session.Stop();
    return ok ? 0 : 1;
}

// ---- the game in this process ----------------------------------------------------------------

class Measure {
public:
    Measure(Session& session, int drawnFrames) : _d(session.driver), _drawnFrames(drawnFrames) {}

    struct Figures {
        std::vector<double> cpu;    // update and batching per frame, ms
        std::vector<double> whole;  // whole rasterised frames, ms
        int drawCalls = 0;
    };

    // Frames of update and batching, timed; `batchMs` sums the batching.
    void TimeCpu(Figures& f) {
        _d.stepper = [this, &f] {
            const auto t0 = Clock::now();
            _d.app->Step(false);
            const auto t1 = Clock::now();
            engine::Renderer::Batch();
            const auto t2 = Clock::now();
            f.cpu.push_back(Ms(t2 - t0));
            _batchMs += Ms(t2 - t1);
        };
    }
    // Whole frames, drawn and finished by GL, timed.
    void TimeWhole(Figures& f) {
        _d.stepper = [this, &f] {
            const auto t0 = Clock::now();
            _d.app->Step(true);
            engine::Renderer::Finish();
            f.whole.push_back(Ms(Clock::now() - t0));
            f.drawCalls = std::max(f.drawCalls, engine::Renderer::Stats().drawCalls);
        };
    }
    void Untimed() { _d.stepper = nullptr; }

    bool Town(Figures& f) {
        if (!_d.Home()) return Fail("the town never stood idle");
        TimeCpu(f);
        _d.Frames(kCpuFrames / 2);
        // The camera dragged across the town and back, as a player looks around.
        const engine::Vec2 centre = _d.app->WindowSize() * 0.5f;
        _d.Drag(centre, centre + engine::Vec2(-300, 60));
        _d.Frames(kCpuFrames / 4);
        _d.Drag(centre, centre + engine::Vec2(300, -60));
        _d.Frames(kCpuFrames / 4);
        TimeWhole(f);
        _d.Frames(_drawnFrames);
        Untimed();
        return true;
    }

    // From the idle town through the start popup to a board that takes swaps.
    bool EnterStage() {
        if (!_d.Home()) return Fail("the town never stood idle");
        // The start popup takes its taps once it has grown to its size.
        if (!_d.Tap("Button_GameStart") || !_d.WaitFor("Button_Play", 10)) return Fail("the stage's start popup");
        _d.Seconds(1);
        if (!_d.Tap("Button_Play")) return Fail("the stage's start popup");
        if (!_d.WaitFor("GameHUD", 30)) return Fail("the board never came");
        if (!_d.Settle()) return Fail("the board never took a swap");
        return true;
    }

    // Back to the town from a board, a pause or a result screen.
    bool LeaveStage() {
        for (int i = 0; i < 60 * 60; ++i) {
            if (_d.InTown() && !game::puzzle_scene::PuzzleScene::instance) return _d.Home();
            if (i % 30 == 0) {
                if (Driver::MayPlay())
                    _d.Tap("Button_Pause");
                else
                    for (const char* name :
                         {"Button_GotoLobby", "Button_Home_Wide", "Button_Home", "Button_Close", "Confirm_Button"})
                        if (_d.Find(name)) {
                            _d.Tap(name);
                            break;
                        }
            }
            _d.Frames(1);
        }
        return Fail("the stage never led back to the town");
    }

    bool Board(Figures& f, double& speedup) {
        if (!EnterStage()) return false;
        TimeWhole(f);
        for (int i = 0; i < _drawnFrames && !Driver::StageOver(); ++i) PlayOneFrame();
        TimeCpu(f);
        _batchMs = 0;
        const size_t before = f.cpu.size();
        const auto start = Clock::now();
        const bool played = _d.Bot();
        const double wall = Ms(Clock::now() - start) - _batchMs;
        const double frames = static_cast<double>(f.cpu.size() - before);
        speedup = wall > 0 ? frames * _d.app->Config().fixedStep * 1000.0 / wall : 0;
        Untimed();
        if (!played) return Fail("the bot did not finish the stage");
        return LeaveStage();
    }

    // Town to stage and back, `count` times.
    bool Trips(int count) {
        for (int i = 0; i < count; ++i)
            if (!EnterStage() || !LeaveStage()) return false;
        return true;
    }

private:
    // The bot's next swap, or a frame of waiting.
    void PlayOneFrame() {
        auto* scene = game::puzzle_scene::PuzzleScene::instance;
        if (Driver::MayPlay())
            if (auto move = gp::FindBestMove(*scene->board(), scene->control())) {
                _d.DragCells(move->from.x, move->from.y, move->to.x, move->to.y);
                return;
            }
        _d.Frames(1);
    }

    // The reason, with a picture of the screen where it happened.
    bool Fail(const std::string& why) {
        const auto picture = std::filesystem::temp_directory_path() / "mabrel-measure-failed.png";
        _d.Shot(picture.string());
        std::cerr << "measure: " << why << " (the screen: " << picture.string() << ")\n";
        return false;
    }

    Driver& _d;
    const int _drawnFrames;
    double _batchMs = 0;
};

}  // namespace

namespace {

double Median(std::vector<double> values) { return Percentile(std::move(values), 0.5); }

// The game's session in this process, as `measure --session-child DIR`: the town, the board
// and the trips, then one JSON line of their figures with this process's peak memory.
int SessionChild(engine::Application& app, SessionOptions options, const MeasureOptions& measure) {
    engine::Log::SetConsole(false);
    options.keepData = measure.sessionChild;
    Session session(app);
    session.driver.realFrameMicros = kServerFrameMicros;
    auto fail = [&](const char* why) {
        std::cerr << "measure: " << why << "\n";
        return 1;
    };
    if (!session.Start(options) || !session.driver.Login(options.language)) return fail("the game did not start");
    Measure m(session, measure.drawnFrames);
    Measure::Figures town, board;
    double speedup = 0;
    if (!m.Town(town) || !m.Board(board, speedup)) return fail("the town or the board could not be measured");
    if (!m.Trips(kWarmUpTrips)) return fail("a trip failed");
    const double rssBefore = StatusMb("VmRSS");
    if (!m.Trips(measure.trips)) return fail("a trip failed");
    const double growth = StatusMb("VmRSS") - rssBefore;
    const double peak = StatusMb("VmHWM");
    const int errors = session.Errors();
    session.Stop();
    if (errors) std::cerr << "measure: " << errors << " errors on the way\n";
    std::cout << Json{{"board_cpu_p99_ms", Percentile(board.cpu, 0.99)},
                      {"town_cpu_p99_ms", Percentile(town.cpu, 0.99)},
                      {"board_frame_ms", Percentile(board.whole, 0.5)},
                      {"town_frame_ms", Percentile(town.whole, 0.5)},
                      {"board_draw_calls", board.drawCalls},
                      {"town_draw_calls", town.drawCalls},
                      {"peak_rss_mb", peak},
                      {"growth_mb", growth},
                      {"speedup", speedup}}
                     .dump()
              << "\n";
    return errors == 0 ? 0 : 1;
}

}  // namespace

int RunMeasure(engine::Application& app, SessionOptions options, const MeasureOptions& measure) {
    if (!measure.launchChild.empty()) return LaunchChild(app, options, measure.launchChild);
    if (!measure.sessionChild.empty()) return SessionChild(app, options, measure);
    const std::filesystem::path self = std::filesystem::canonical("/proc/self/exe");
    const std::filesystem::path content = self.parent_path().parent_path() / "content";
    const std::filesystem::path scratch =
        std::filesystem::temp_directory_path() / ("mabrel-measure-" + std::to_string(::getpid()));
    std::filesystem::remove_all(scratch);
    std::filesystem::create_directories(scratch);
    auto fail = [&](const char* why) {
        std::cerr << "measure: " << why << "\n";
        std::filesystem::remove_all(scratch);
        std::cout << R"({"errors": 1})" << "\n";
        return 1;
    };

    // What this process reads here is not counted: every figure comes from a program of its own.
    const int stage = measure.stage > 0 ? measure.stage : HeaviestStage(content);
    std::cerr << "measure: stage " << stage << "\n";
    if (options.scenario.empty()) {
        const Json scenario = MeasureScenario(content, scratch / "probe", stage, 2 * (measure.trips + kWarmUpTrips));
        options.scenario = (scratch / "scenario.json").string();
        std::ofstream(options.scenario) << scenario.dump();
    }

    // The launch: a first start makes the player and fills the caches, an untimed second one
    // warms the system's file cache as the floor's first run does; then the game's starts and
    // the floor's alternate, in the same minutes of the shared machine, and each start is read
    // against the floor run just before it.
    const std::filesystem::path launchData = scratch / "launch";
    if (!FirstStart(self, launchData, options.scenario)) return fail("the first start did not reach the town");
    if (TimedLaunch(self, launchData).ms < 0) return fail("mabrel did not reach the town");
    RunFloor(self);
    std::vector<double> launches, floorFirst, floorFrame, floorPeak, launchPeak, launchRatio;
    for (int i = 0; i < measure.launches; ++i) {
        const Floor floor = RunFloor(self);
        if (floor.firstMs < 0 || floor.frameMs <= 0) return fail("the floor program did not run");
        const Launch launch = TimedLaunch(self, launchData);
        if (launch.ms < 0) return fail("mabrel did not reach the town");
        launches.push_back(launch.ms);
        launchPeak.push_back(launch.peakMb);
        floorFirst.push_back(floor.firstMs);
        floorFrame.push_back(floor.frameMs);
        floorPeak.push_back(floor.peakMb);
        launchRatio.push_back(launch.ms / floor.firstMs);
    }

    // The play: the town, the heaviest board and the trips, in a process of their own.
    std::vector<std::string> args{self.string(),     "--scenario",
                                  options.scenario,  "--language",
                                  options.language,  "measure",
                                  "--stage",         std::to_string(stage),
                                  "--trips",         std::to_string(measure.trips),
                                  "--drawn-frames",  std::to_string(measure.drawnFrames),
                                  "--session-child", (scratch / "game").string()};
    const Run run = RunProgram(args, "", true);
    const Json play = Json::parse(run.last, nullptr, false);
    std::filesystem::remove_all(scratch);
    if (!play.is_object()) return fail("the game's session did not end");

    Json runs = Json::array();
    for (double ms : launches) runs.push_back(Round(ms, 0));
    const double floorMs = Median(floorFrame), floorMb = Median(floorPeak);
    const double peak = play.value("peak_rss_mb", 0.0);
    std::cout << Json{{"launch_ms", Round(Median(launches), 0)},
                      {"launch_runs_ms", runs},
                      {"launch_peak_rss_mb", Round(Median(launchPeak), 1)},
                      {"board_cpu_p99_ms", Round(play.value("board_cpu_p99_ms", 0.0), 2)},
                      {"town_cpu_p99_ms", Round(play.value("town_cpu_p99_ms", 0.0), 2)},
                      {"board_frame_ms", Round(play.value("board_frame_ms", 0.0), 2)},
                      {"town_frame_ms", Round(play.value("town_frame_ms", 0.0), 2)},
                      {"board_draw_calls", play.value("board_draw_calls", 0)},
                      {"town_draw_calls", play.value("town_draw_calls", 0)},
                      {"peak_rss_mb", Round(peak, 1)},
                      {"growth_mb", Round(play.value("growth_mb", 0.0), 1)},
                      {"speedup", Round(play.value("speedup", 0.0), 0)},
                      {"floor_first_frame_ms", Round(Median(floorFirst), 0)},
                      {"floor_frame_ms", Round(floorMs, 2)},
                      {"floor_peak_rss_mb", Round(floorMb, 1)},
                      {"launch_to_floor", Round(Median(launchRatio), 2)},
                      {"board_frame_to_floor", Round(play.value("board_frame_ms", 0.0) / floorMs, 2)},
                      {"town_frame_to_floor", Round(play.value("town_frame_ms", 0.0) / floorMs, 2)},
                      {"launch_peak_rss_to_floor", Round(Median(launchPeak) / floorMb, 2)},
                      {"peak_rss_to_floor", Round(peak / floorMb, 2)}}
                     .dump()
              << "\n";
    return run.ok ? 0 : 1;
}

}  // namespace playtest

#include "launch_figures.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/http/http.h"
#include "engine/render/renderer.h"
#include "game/app/vx_common.h"
#include "game/kit/kit_tables.h"

namespace launch {

namespace {

constexpr int kMostFrames = 60 * 120;  // two minutes of game time
constexpr int kKitJobsPerFrame = 64;
// A frame waits at most this long for the answers in flight before the game's clock moves
// on, so that a lost answer still ends in the game's own time-out.
constexpr auto kAnswerWait = std::chrono::seconds(2);

// The process's peak resident memory in megabytes ("VmHWM" of /proc/self/status).
double PeakMb() {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.starts_with("VmHWM:")) return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

void AwaitAnswers() {
    const auto end = std::chrono::steady_clock::now() + kAnswerWait;
    while (engine::Http::Active() > 0 && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        engine::Http::Poll();
    }
}

bool TownIdle() {
    auto* root = VXCommon::Existing();
    return engine::Scenes::ActiveName() == "VXWorld" && root && !root->IsMoving() && !root->IsOpenLoadnAni();
}

}  // namespace

engine::ApplicationConfig Config() {
    engine::ApplicationConfig config;
    config.hidden = true;
    config.virtualClock = true;
    return config;
}

void SetWallClock(int zoneMinutes) {
    const int64_t now =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    engine::Time::SetClock(std::make_unique<engine::VirtualClock>(now, zoneMinutes));
}

int RunToTown(engine::Application& app) {
    // The kit's jobs run in the frames, as the answers are awaited in them: its thread would
    // answer in real time while the clock raced past the login's time-out.
    Orvane::OrvanePINVOKE::Desktop_setManualPump(1);
    for (int frame = 0; frame < kMostFrames; ++frame) {
        for (int job = 0; job < kKitJobsPerFrame && Orvane::OrvanePINVOKE::Desktop_pump() != 0; ++job) {
        }
        AwaitAnswers();
        if (!app.Step(false)) return 1;
        if (!TownIdle()) continue;
        app.Step(true);
        engine::Renderer::Finish();
        std::printf("town\n{\"peak_rss_mb\": %.1f, \"frames\": %d}\n", PeakMb(), frame + 1);
        std::fflush(stdout);
        return 0;
    }
    return 1;
}

}  // namespace launch

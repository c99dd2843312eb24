#include "launch_figures.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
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
#include "game/lobby/ui_main_menu.h"

namespace launch {

namespace {

constexpr int kMostFrames = 60 * 120;  // two minutes of game time
constexpr int kKitJobsPerFrame = 64;
// The lobby's buttons slide in once its login steps are done: a second of game time.
constexpr int kOpeningFrames = 60;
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

// The lobby's Play button, which its opening shows last.
bool PlayShown() {
    engine::Node* play = UIMainMenu::instance->GetNode()->FindDeep("Button_GameStart", true);
    return play && play->ActiveInHierarchy();
}

bool TownIdle() {
    auto* root = VXCommon::Existing();
    return engine::Scenes::ActiveName() == "VXWorld" && root && !root->IsMoving() && !root->IsOpenLoadnAni() &&
           UIMainMenu::instance && !UIMainMenu::instance->IsLoginProcess() && PlayShown();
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
    int frames = 0;
    auto step = [&] {
        for (int job = 0; job < kKitJobsPerFrame && Orvane::OrvanePINVOKE::Desktop_pump() != 0; ++job) {
        }
        AwaitAnswers();
        ++frames;
        return app.Step(false);
    };
    while (frames < kMostFrames) {
        if (!step()) return 1;
        if (!TownIdle()) continue;
        for (int i = 0; i < kOpeningFrames; ++i)
            if (!step()) return 1;
        if (const char* picture = std::getenv("MABREL_LAUNCH_PICTURE"); picture && *picture)
            engine::Renderer::CaptureAtEndOfFrame(
                [path = std::string(picture)](const engine::Image& image) { image.SavePng(path); });
        app.Step(true);
        engine::Renderer::Finish();
        std::printf("town\n{\"peak_rss_mb\": %.1f, \"frames\": %d}\n", PeakMb(), frames + 1);
        std::fflush(stdout);
        return 0;
    }
    return 1;
}

}  // namespace launch

// The fully built first world, zoomed out and panned across: the CPU cost of a frame
// (update, culling, batching and submission; the swap is not counted) at the 99th
// percentile, the draw calls, and how many town visuals are active (what is off screen is
// not drawn). Run with SDL_VIDEODRIVER=offscreen where there is no display.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include "engine/platform/application.h"
#include "engine/render/renderer.h"
#include "game/world/world_drag_panel.h"
#include "game/world/world_object.h"
#include "game_world/world_fixture.h"

using namespace engine;

namespace {

void BuildWorld(UserDataManager* user) {
    std::vector<std::pair<int, int>> built;
    for (int t = 1; t <= 9; ++t) {
        user->SetOpenCloud(static_cast<E_FRIENDS_TOWN_TYPE>(t), t <= 6);
        user->SetClearedHouse(static_cast<E_FRIENDS_TOWN_TYPE>(t));
    }
    for (auto& row : WorldTables::Get().town)
        if (row->objecttype == 1 && !row->variations.empty())
            built.push_back({row->id, std::atoi(row->variations.c_str())});
    world_test::PushWorld(1, built);
}

int ActiveVisuals() {
    int n = 0;
    for (auto* v : WorldControl::instance()->areaAnchor()->GetComponentsInChildren<WorldObject>()) n += v ? 1 : 0;
    return n;
}

void BM_WorldZoomedOut(benchmark::State& state) {
    ApplicationConfig config;
    config.hidden = true;
    config.virtualClock = true;
    config.audio = false;
    Application app(config);
    if (!app.Open()) {
        state.SkipWithError("no GL window");
        return;
    }
    world_test::InstallWorld();
    auto* user = Scenes::Persistent().CreateRoot("Common")->AddComponent<UserDataManager>();
    BuildWorld(user);
    Scenes::LoadNow(WorldScene::kName);
    for (int i = 0; i < 10; ++i) app.Step(true);
    WorldControl* root = WorldControl::instance();
    WQWorldDragPanel* panel = root->dragPanel();
    panel->SetScale(panel->minScale());
    // Visit every town once so that every visual exists, then settle zoomed out.
    for (int t = 1; t <= 9; ++t) {
        root->GotoWorldPosition(Vec3(-WorldControl::GetAreaFocusPosition(t), 0), panel->minScale());
        for (int i = 0; i < 3; ++i) app.Step(true);
    }
    int allVisuals = ActiveVisuals();
    Renderer::SetFrameDrawing(true);
    std::vector<double> frames;
    int maxCalls = 0, visibleTowns = 0;
    float x = -3000;
    for (auto _ : state) {
        x += 12;
        if (x > 3000) x = -3000;
        root->GotoWorldPosition(Vec3(x, std::sin(x * 0.001f) * 600, 0), panel->minScale());
        auto start = std::chrono::steady_clock::now();
        Engine::Tick(1.0f / 60);
        double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        frames.push_back(ms);
        maxCalls = std::max(maxCalls, Renderer::Stats().drawCalls);
        visibleTowns = std::max(visibleTowns, Renderer::Stats().quads);
    }
    std::sort(frames.begin(), frames.end());
    state.counters["p99_ms"] = frames[static_cast<size_t>(frames.size() * 0.99)];
    state.counters["p50_ms"] = frames[frames.size() / 2];
    state.counters["max_draw_calls"] = maxCalls;
    state.counters["max_quads"] = visibleTowns;
    int active = 0, total = 0;
    for (auto* v : root->areaAnchor()->GetComponentsInChildren<WorldObject>(true)) {
        ++total;
        active += v->node().ActiveInHierarchy() ? 1 : 0;
    }
    state.counters["visuals_made"] = allVisuals;
    state.counters["visuals_total"] = total;
    state.counters["visuals_active"] = active;
    Scenes::UnloadAll();
    Engine::Shutdown();
}
BENCHMARK(BM_WorldZoomedOut)->Iterations(1200)->Unit(benchmark::kMillisecond);

}  // namespace

// Frame costs of sleeping routines and running tweens, measured through the real frame loop.
#include <benchmark/benchmark.h>

#include "engine/anim/tween.h"
#include "engine/core/engine.h"
#include "engine/core/routine.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"

using namespace engine;

namespace {

struct Sleeper : Component {
    Routine Sleep() { co_await Seconds(1e6); }
};

Scene& FreshScene() {
    Engine::Shutdown();
    Time::Reset();
    Scenes::Register("Bench", [](Scene&) {});
    return Scenes::LoadNow("Bench");
}

// One frame with 10,000 routines all waiting on a long timer.
void BM_SleepingRoutinesFrame(benchmark::State& state) {
    Scene& scene = FreshScene();
    auto* host = scene.CreateRoot("Host")->AddComponent<Sleeper>();
    for (int i = 0; i < state.range(0); ++i) host->StartRoutine(host->Sleep());
    Engine::Tick(1.0f / 60);
    for (auto _ : state) Engine::Tick(1.0f / 60);
    state.counters["routines"] = static_cast<double>(Routines::Count());
    Engine::Shutdown();
}
BENCHMARK(BM_SleepingRoutinesFrame)->Arg(10000)->Unit(benchmark::kMillisecond);

// One frame with 1,000 tweens moving 1,000 nodes (restarted as they finish).
void BM_RunningTweensFrame(benchmark::State& state) {
    Scene& scene = FreshScene();
    std::vector<Node*> nodes;
    for (int i = 0; i < state.range(0); ++i) nodes.push_back(scene.CreateRoot("Block"));
    auto start = [](Node* n) { Tweens::LocalMove(n, {100, 50, 0}, 1e5f)->SetEase(Ease::OutQuad); };
    for (Node* n : nodes) start(n);
    Engine::Tick(1.0f / 60);
    for (auto _ : state) Engine::Tick(1.0f / 60);
    state.counters["tweens"] = Tweens::ActiveCount();
    Tweens::Clear();
    Engine::Shutdown();
}
BENCHMARK(BM_RunningTweensFrame)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

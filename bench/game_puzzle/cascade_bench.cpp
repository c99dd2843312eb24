// The heaviest turn of a full 9 x 11 board: two Specials swapped burst every block, then
// the refill falls and cascades until the board waits again. Each iteration is one frame
// of that turn through the real turn machine; the p99 frame is reported as "p99_ms".
#include <benchmark/benchmark.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include "game_puzzle_board/board_fixture.h"

namespace {

class CascadeRun : public BoardTest {
public:
    void TestBody() override {}
    void Start() {
        SetUp();
        engine::Log::SetMinimumLevel(engine::LogLevel::Error);
        std::vector<std::string> rows(10, "b y w y b y w y b");
        for (int r = 0; r < 10; r += 2) rows[r] = "y w b w y w b w y";
        Load(rows);
    }
    void Arm() {
        BlockAt({4, 4})->SetFeature(gp::FeatureCategory::Special);
        BlockAt({4, 5})->SetFeature(gp::FeatureCategory::Special);
        pointerNow = {true, ScreenOf({4, 4})};
        Frames(1);
        pointerNow = {true, ScreenOf({4, 5})};
        Frames(1);
        pointerNow = {false, ScreenOf({4, 5})};
    }
    void Stop() { TearDown(); }
    bool Waiting() const { return Settled(); }
};

void BM_HeaviestCascadeFrame(benchmark::State& state) {
    CascadeRun run;
    run.Start();
    std::vector<double> frames;
    run.Arm();
    for (auto _ : state) {
        if (run.Waiting()) {
            state.PauseTiming();
            run.Arm();
            state.ResumeTiming();
        }
        const auto t0 = std::chrono::steady_clock::now();
        engine::Engine::Tick(1.0f / 60);
        frames.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    std::sort(frames.begin(), frames.end());
    if (!frames.empty()) {
        state.counters["p99_ms"] = frames[static_cast<size_t>(frames.size() * 0.99)];
        state.counters["max_ms"] = frames.back();
    }
    run.Stop();
}
BENCHMARK(BM_HeaviestCascadeFrame)->Iterations(3000);

}  // namespace

BENCHMARK_MAIN();

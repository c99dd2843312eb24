// The wire and the send loop under load: framing and reading back a 64 KB reply (budget
// 0.2 ms each way), and a frame of the engine while a request waits on a slow server (the
// transfer runs in the HTTP client's poll, so a frame must stay short however long the
// server takes).

#include <benchmark/benchmark.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "content/Auth.pb.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/http/http.h"
#include "game/net/network_manager.h"
#include "game/wire/frame.h"

namespace {

constexpr size_t kReplyBytes = 64 * 1024;
constexpr int32_t kCode = 1550599172;

// A reply of about 64 KB: a few pushes and a large response, as a login reply might be.
std::vector<Velmor::CodedMessage> LargeReply() {
    std::vector<Velmor::CodedMessage> messages;
    size_t total = 0;
    for (int i = 0; total < kReplyBytes - 4096; ++i) {
        Velmor::Bytes bytes(i == 0 ? 40000 : 2000);
        for (size_t b = 0; b < bytes.size(); ++b) bytes[b] = static_cast<uint8_t>(b * 31 + i);
        total += bytes.size() + 8;
        messages.push_back({1553195038 + i, std::move(bytes)});
    }
    return messages;
}

void BM_BuildReplyFrame64K(benchmark::State& state) {
    auto messages = LargeReply();
    Velmor::Bytes error;
    size_t size = 0;
    for (auto _ : state) {
        Velmor::Bytes reply = Velmor::BuildReplyFrame(kCode, 12345, messages, error);
        size = reply.size();
        benchmark::DoNotOptimize(reply.data());
    }
    state.counters["bytes"] = static_cast<double>(size);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
}
BENCHMARK(BM_BuildReplyFrame64K)->Unit(benchmark::kMicrosecond);

void BM_ReadReplyFrame64K(benchmark::State& state) {
    const Velmor::Bytes reply = Velmor::BuildReplyFrame(kCode, 12345, LargeReply(), {});
    Velmor::Bytes work;
    for (auto _ : state) {
        state.PauseTiming();
        work = reply;  // the reader unscrambles in place
        state.ResumeTiming();
        auto frame = Velmor::ReadReplyFrame(kCode, work);
        if (!frame || frame->serverChecksum != frame->clientChecksum) state.SkipWithError("reply not read back");
        benchmark::DoNotOptimize(frame);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * reply.size()));
}
BENCHMARK(BM_ReadReplyFrame64K)->Unit(benchmark::kMicrosecond);

// One engine frame with the send loop holding a request that the server answers after 3 s.
void BM_FrameWhileRequestInFlight(benchmark::State& state) {
    httplib::Server server;
    std::atomic<bool> stopping = false;
    server.Post(R"(/game/(-?\d+))", [&](const httplib::Request&, httplib::Response& res) {
        for (int i = 0; i < 300 && !stopping; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        res.status = 503;
    });
    int port = server.bind_to_any_port("127.0.0.1");
    std::thread thread([&] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));

    engine::Time::Reset();
    engine::Scenes::Register("Bench", [](engine::Scene&) {});
    engine::Scene& scene = engine::Scenes::LoadNow("Bench");
    auto* net = scene.CreateRoot("Net")->AddComponent<Velmor::NetworkManager>();
    net->SetURL("http://127.0.0.1:" + std::to_string(port) + "/game");
    net->SetRequestTimeoutSec(30);
    net->SetWaitBarTimeoutSec(1000);
    engine::Engine::Tick(1.0f / 60);
    net->Request<Velmor::Auth::LoginRes>(Velmor::Auth::LoginReq());

    double worst = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        engine::Engine::Tick(1.0f / 60);
        double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        worst = std::max(worst, ms);
    }
    if (!net->IsSending()) state.SkipWithError("the request finished during the benchmark");
    state.counters["worst_frame_ms"] = worst;

    stopping = true;
    engine::Engine::Shutdown();
    engine::Http::CloseConnections();
    server.stop();
    thread.join();
}
BENCHMARK(BM_FrameWhileRequestInFlight)->Unit(benchmark::kMicrosecond)->Iterations(2000);

}  // namespace

// The local server over real HTTP on loopback, as the game and as attackers speak to it:
//
// - a game request on a kept-alive connection from the game's own HTTP client (budget:
//   2 ms at the median; the counters give the median and the 99th percentile);
// - game requests from 16 clients at once, each on its own kept-alive connection (budget:
//   2,000 a second in all);
// - attacks of many byte ranges of an 8 MB bundle and of bodies far past the limit, chunked
//   and compressed, from 8 attackers at once (budget: the server's peak memory within
//   100 MB of where it started).
//
// The player database lives in the folder MABREL_BENCH_DIR names, else the system's
// temporary folder.

#include <benchmark/benchmark.h>
#include <httplib.h>
#include <zlib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "content/Auth.pb.h"
#include "engine/http/http.h"
#include "game/wire/frame.h"
#include "game/wire/protocol.h"
#include "local/kit/kit_token.h"
#include "local/server/game_server.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr size_t kBundleBytes = 8 << 20;

std::filesystem::path BenchDir(const std::string& name) {
    const char* root = std::getenv("MABREL_BENCH_DIR");
    return std::filesystem::path(root && *root ? root : std::filesystem::temp_directory_path().string()) /
           ("mabrel_bench_" + name + "_" + std::to_string(::getpid()));
}

// One server for the whole run, with an 8 MB bundle among its content.
struct Server {
    std::filesystem::path dir = BenchDir("server");
    std::unique_ptr<local::GameServer> server;
    Server() {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "cdn");
        std::string bundle(kBundleBytes, '\0');
        for (size_t i = 0; i < bundle.size(); ++i) bundle[i] = static_cast<char>(i * 131 + (i >> 12));
        std::ofstream(dir / "cdn" / "sound.bundle", std::ios::binary) << bundle;
        server = std::make_unique<local::GameServer>(local::ServerOptions{0, dir});
        if (!server->Start()) std::abort();
    }
    ~Server() {
        server->Stop();
        std::filesystem::remove_all(dir);
    }
    static Server& Get() {
        static Server instance;
        return instance;
    }
    std::string LoginPath() const {
        return "/game/v1_0/" + std::to_string(Velmor::GetMsgCode<Velmor::Auth::LoginReq>());
    }
    // A login of `key` with its sequence number: a whole game request, read, checked, run and stored.
    Velmor::Bytes Login(const std::string& key, int32_t seq) const {
        Velmor::Auth::LoginReq req;
        req.set_ovvousertoken(kit::MintToken(server->KitTokenKey(), key));
        req.set_appver("1.0.0");
        const std::string body = req.SerializeAsString();
        return Velmor::BuildRequestFrame(Velmor::GetMsgCode<Velmor::Auth::LoginReq>(), seq,
                                         Velmor::Bytes(body.begin(), body.end()));
    }
};

double Percentile(std::vector<double> values, double share) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, static_cast<size_t>(share * static_cast<double>(values.size())))];
}

// The game's own client: one request, polled as the engine polls it, on the connection the
// earlier ones left open.
void BM_GameRequestOnAKeptAliveConnection(benchmark::State& state) {
    Server& s = Server::Get();
    const std::string url = s.server->BaseUrl() + s.LoginPath();
    int32_t seq = 0;
    std::vector<double> millis;
    auto once = [&] {
        auto request = engine::HttpRequest::Post(url, s.Login("kept", ++seq), {{"UserKey", "kept"}}, 8);
        request->Send();
        while (!request->IsDone()) {
            engine::Http::Poll();
            std::this_thread::sleep_for(std::chrono::microseconds(20));
        }
        return request->ResponseCode() == 200 && !request->Data().empty();
    };
    if (!once()) state.SkipWithError("the first request failed");  // opens the connection
    for (auto _ : state) {
        const auto start = Clock::now();
        if (!once()) state.SkipWithError("a request failed");
        millis.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    state.counters["median_ms"] = Percentile(millis, 0.5);
    state.counters["p99_ms"] = Percentile(millis, 0.99);
    engine::Http::CloseConnections();
}
BENCHMARK(BM_GameRequestOnAKeptAliveConnection)->Unit(benchmark::kMillisecond)->Iterations(500);

// Sixteen clients at once, each a player of its own on its own kept-alive connection.
void BM_GameRequestsFromSixteenClients(benchmark::State& state) {
    Server& s = Server::Get();
    httplib::Client client("127.0.0.1", s.server->Port());
    client.set_keep_alive(true);
    client.set_tcp_nodelay(true);
    const std::string key = "client-" + std::to_string(state.thread_index());
    const std::string path = s.LoginPath();
    int32_t seq = 0;
    int64_t served = 0;
    for (auto _ : state) {
        const Velmor::Bytes frame = s.Login(key, ++seq);
        auto res = client.Post(path.c_str(), {{"UserKey", key}}, std::string(frame.begin(), frame.end()),
                               "application/octet-stream");
        if (!res || res->status != 200) {
            state.SkipWithError("a request failed");
            break;
        }
        ++served;
    }
    state.SetItemsProcessed(served);  // items_per_second: the requests served each second, summed over clients
}
BENCHMARK(BM_GameRequestsFromSixteenClients)
    ->Threads(16)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(400);

// The process's peak resident memory so far, in MB.
double PeakMb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

std::string Gzip(size_t zeros) {
    z_stream z{};
    deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY);
    std::string in(1 << 20, '\0'), out;
    char buffer[1 << 16];
    for (size_t fed = 0; fed < zeros; fed += in.size()) {
        z.next_in = reinterpret_cast<Bytef*>(in.data());
        z.avail_in = static_cast<uInt>(in.size());
        const int flush = fed + in.size() >= zeros ? Z_FINISH : Z_NO_FLUSH;
        do {
            z.next_out = reinterpret_cast<Bytef*>(buffer);
            z.avail_out = sizeof buffer;
            deflate(&z, flush);
            out.append(buffer, sizeof buffer - z.avail_out);
        } while (z.avail_out == 0);
    }
    deflateEnd(&z);
    return out;
}

// Sends `request`, then `piece` up to `repeats` times as long as the server takes it (a body
// far larger than the attacker keeps in memory), and reads what comes back until the
// server closes.
void Attack(int port, const std::string& request, const std::string& piece, size_t repeats) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    timeval wait{2, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        ::send(fd, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size())) {
        for (size_t i = 0; i < repeats; ++i)
            if (::send(fd, piece.data(), piece.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(piece.size())) break;
        ::shutdown(fd, SHUT_WR);
        char buffer[1 << 16];
        while (::recv(fd, buffer, sizeof buffer, 0) > 0) {
        }
    }
    ::close(fd);
}

void BM_RangeAndBodyAttacks(benchmark::State& state) {
    Server& s = Server::Get();
    const int port = s.server->Port();
    std::string many = "bytes=", whole = "bytes=";
    for (int i = 0; i < 400; ++i)
        many += (i ? "," : "") + std::to_string(i * 20000) + "-" + std::to_string(i * 20000 + 19999);
    for (int i = 0; i < 200; ++i) whole += i ? ",0-" : "0-";
    std::string sixteen = "bytes=";
    for (int i = 0; i < 16; ++i)
        sixteen += (i ? "," : "") + std::to_string(i * (kBundleBytes / 16)) + "-" +
                   std::to_string((i + 1) * (kBundleBytes / 16) - 1);
    const std::string bomb = Gzip(300u << 20);  // 300 MB of zeros, about 300 KB sent
    const std::string chunk = "10000\r\n" + std::string(0x10000, '7') + "\r\n";
    struct Kind {
        std::string request, piece;
        size_t repeats;
    };
    const std::vector<Kind> attacks = {
        {"GET /cdn/sound.bundle HTTP/1.1\r\nRange: " + many + "\r\n\r\n", {}, 0},
        {"GET /cdn/sound.bundle HTTP/1.1\r\nRange: " + whole + "\r\n\r\n", {}, 0},
        {"GET /cdn/sound.bundle HTTP/1.1\r\nRange: " + sixteen + "\r\n\r\n", {}, 0},
        {"POST " + s.LoginPath() + " HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n", chunk, 4800},  // 300 MB
        {"POST " + s.LoginPath() + " HTTP/1.1\r\nContent-Encoding: gzip\r\nContent-Length: " +
             std::to_string(bomb.size()) + "\r\n\r\n" + bomb,
         {},
         0},
    };
    const double start = PeakMb();
    for (auto _ : state) {
        std::vector<std::thread> attackers;
        for (int a = 0; a < 8; ++a)
            attackers.emplace_back([&, a] {
                for (size_t i = 0; i < attacks.size(); ++i) {
                    const Kind& kind = attacks[(i + a) % attacks.size()];
                    Attack(port, kind.request, kind.piece, kind.repeats);
                }
            });
        for (auto& attacker : attackers) attacker.join();
    }
    state.counters["peak_growth_mb"] = PeakMb() - start;
    // Still serving the game afterwards.
    httplib::Client client("127.0.0.1", port);
    const Velmor::Bytes frame = s.Login("after", 1);
    auto res = client.Post(s.LoginPath().c_str(), {{"UserKey", "after"}}, std::string(frame.begin(), frame.end()),
                           "application/octet-stream");
    if (!res || res->status != 200) state.SkipWithError("the game is not served after the attacks");
}
BENCHMARK(BM_RangeAndBodyAttacks)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace

/*
 * Starts a local game server and a NetworkManager for each test, and offers a scripted HTTP server
 * for replies the real one would not give. Tests queue requests on the manager and then run frames
 * through RunUntil or Idle, because the send loop moves only with the engine. Callbacks write into
 * one list of events, so a test can compare the order of pushes, responses, errors and ended
 * requests in a single check. The scripted server answers on its own threads, so a test takes it
 * into use by pointing the manager's URL at it.
 */
#pragma once
// A network manager on a live engine, talking over loopback to the local server or to a
// scripted fake, with the five error and delay callbacks recorded and answered by policy.

#include <httplib.h>

#include <chrono>
#include <deque>
#include <filesystem>
#include <functional>
#include <thread>

#include "engine_core/engine_fixture.h"
#include "game/net/network_manager.h"
#include "local/kit/kit_token.h"
#include "local/server/game_server.h"

// An HTTP server whose answers a test writes.
class FakeServer {
public:
    using Handler = std::function<void(int32_t code, const Velmor::RequestFrame& frame, httplib::Response& res)>;
    explicit FakeServer(Handler handler) : _handler(std::move(handler)) {
        _http.Post(R"(/game/(-?\d+))", [this](const httplib::Request& req, httplib::Response& res) {
            int32_t code = std::stoi(req.matches[1].str());
            Velmor::Bytes body(req.body.begin(), req.body.end());
            {
                // The body is stored before the handler runs and the lock is released first. An
                // attempt is thus counted even while its handler sleeps, and Attempts does not
                // have to wait for it.
                std::lock_guard lock(_mutex);
                bodies.push_back(body);
            }
            auto frame = Velmor::ReadRequestFrame(code, body);
            _handler(code, *frame, res);
        });
        _http.set_keep_alive_max_count(1);  // no kept-alive connection holds up the stop
        // Binding happens before the thread starts, so the port is known to Url. The loop below
        // then waits until the server is really listening before a test can send to it.
        port = _http.bind_to_any_port("127.0.0.1");
        _thread = std::thread([this] { _http.listen_after_bind(); });
        while (!_http.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~FakeServer() {
        // The stop must come before the join, since listen_after_bind returns only once the server
        // is stopped.
        _http.stop();
        _thread.join();
    }
    size_t Attempts() {
        std::lock_guard lock(_mutex);
        return bodies.size();
    }
    static void Reply(httplib::Response& res, const Velmor::Bytes& bytes) {
        res.set_content(reinterpret_cast<const char*>(bytes.data()), bytes.size(), "application/octet-stream");
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port) + "/game"; }

    int port = 0;
    std::vector<Velmor::Bytes> bodies;

private:
    Handler _handler;
    httplib::Server _http;
    std::thread _thread;
    std::mutex _mutex;
};

class NetTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The process id and the test name keep test processes that run side by side out of each
        // other's data. It is emptied first in case an earlier run left something behind.
        dataDir =
            std::filesystem::temp_directory_path() / ("mabrel_net_" + std::to_string(::getpid()) + "_" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dataDir);
        server = std::make_unique<local::GameServer>(local::ServerOptions{0, dataDir});
        ASSERT_TRUE(server->Start());
        net = Root("Net")->AddComponent<Velmor::NetworkManager>();
        net->SetURL(server->BaseUrl() + "/game/v1_0");
        net->SetRequestTimeoutSec(3);
        net->SetDupMsgIgnoreSec(2);
        // Far above the 3 second time-out, so delays are not reported unless a test lowers it.
        net->SetWaitBarTimeoutSec(100);
        net->RegisterOnFatalError(Velmor::Error::OnFatalError(
            [this](int32_t code, const std::string& key, const std::string& sys, std::function<void()> answer) {
                events.push_back("fatal " + std::to_string(code) + " " + key);
                answer();
            }));
        net->RegisterOnError(Velmor::Error::OnError(
            [this](int32_t code, const std::string& key, const std::string& sys, std::function<void()> answer) {
                events.push_back("plain " + std::to_string(code) + " " + key);
                answer();
            }));
        net->RegisterOnRetryableError(Velmor::Error::OnRetryableError(
            [this](int32_t code, const std::string& key, const std::string& sys, std::function<void(bool)> answer) {
                events.push_back("retryable " + std::to_string(code) + " " + key);
                systemMessages.push_back(sys);
                // Takes the next scripted answer, or no when none is left. With {true}, the first
                // question resends the request and a second one gives up, so a request that keeps
                // failing still comes to an end.
                bool retry = !retryAnswers.empty() && retryAnswers.front();
                if (!retryAnswers.empty()) retryAnswers.pop_front();
                answer(retry);
            }));
        net->RegisterOnInputEnable(engine::Callback<bool>([this](bool enable) { inputLocks += enable ? -1 : 1; }));
        Frames(1);  // starts the send loop
    }
    void TearDown() override {
        // The engine goes first and the client's connections next, so the server is stopped with
        // no client left, and its data directory is removed last.
        engine::Engine::Shutdown();
        engine::Http::CloseConnections();
        server.reset();
        std::filesystem::remove_all(dataDir);
        EngineTest::TearDown();
    }

    // Runs frames, with real time passing, until `done` holds; false after `seconds`.
    bool RunUntil(const std::function<bool()>& done, double seconds = 10) {
        auto start = std::chrono::steady_clock::now();
        // The condition is asked before the first frame, so one that already holds runs no frame
        // at all.
        while (!done()) {
            if (std::chrono::steady_clock::now() - start > std::chrono::duration<double>(seconds)) return false;
            Frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    // Relies on IsSending being true as soon as a request is queued, because no frame runs before
    // it is asked.
    bool Idle(double seconds = 10) {
        return RunUntil([this] { return !net->IsSending(); }, seconds);
    }

    // Logs in as `userKey` and keeps the token.
    void Login(const std::string& userKey) {
        net->SetUserKey(userKey);
        Velmor::Auth::LoginReq req;
        req.set_ovvousertoken(kit::MintToken(server->KitTokenKey(), userKey));  // as the kit mints it
        req.set_appver("1.0.0");
        net->Request<Velmor::Auth::LoginRes>(
            req, Velmor::Response<Velmor::Auth::LoginRes>::Dispatch(
                     [this](const Velmor::Auth::LoginRes& res) { net->SetToken(res.token()); }));
        ASSERT_TRUE(Idle());
        ASSERT_FALSE(net->Token().empty());
    }

    // The name is captured by value, because the callback runs frames later, when the argument is
    // gone.
    template <class Res>
    typename Velmor::Response<Res>::Dispatch Record(std::string name) {
        return typename Velmor::Response<Res>::Dispatch([this, name](const Res&) { events.push_back(name); });
    }
    Velmor::OnUnanswered Ended(std::string name) {
        return Velmor::OnUnanswered(
            [this, name](Velmor::RequestEnd why) { events.push_back(name + " ended: " + Velmor::ToString(why)); });
    }

    std::filesystem::path dataDir;
    std::unique_ptr<local::GameServer> server;
    Velmor::NetworkManager* net = nullptr;
    std::vector<std::string> events;
    std::vector<std::string> systemMessages;
    std::deque<bool> retryAnswers;
    // Disables minus enables: 0 means that input is free, and a negative number would mean an
    // enable without its disable.
    int inputLocks = 0;
};

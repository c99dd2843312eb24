// The engine's HTTP client on its own: local files, HTTP status apart from network errors.

#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>

#include "content/Tutorial.pb.h"
#include "engine/http/http.h"
#include "game/wire/frame.h"
#include "game/wire/protocol.h"
#include "local/server/game_server.h"

using engine::Http;
using engine::HttpRequest;

namespace {

bool Finish(const std::shared_ptr<HttpRequest>& r, int maxPolls = 5000) {
    for (int i = 0; i < maxPolls && !r->IsDone(); ++i) {
        Http::Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return r->IsDone();
}

}  // namespace

TEST(Http, ReadsFileUrlsAndLocalPaths) {
    auto path = std::filesystem::temp_directory_path() / ("mabrel_http_" + std::to_string(::getpid()) + ".bin");
    std::ofstream(path, std::ios::binary) << "picture";
    for (std::string url : {"file://" + path.string(), path.string()}) {
        auto r = HttpRequest::Get(url);
        r->Send();
        EXPECT_FALSE(r->IsDone()) << "completes in a later poll, never inside Send";
        ASSERT_TRUE(Finish(r));
        EXPECT_FALSE(r->IsNetworkError()) << url;
        EXPECT_EQ(std::string(r->Data().begin(), r->Data().end()), "picture");
        // A HEAD answers the length alone.
        auto head = HttpRequest::Head(url);
        head->Send();
        ASSERT_TRUE(Finish(head));
        EXPECT_FALSE(head->IsNetworkError()) << url;
        EXPECT_TRUE(head->Data().empty());
        EXPECT_EQ(head->ResponseHeader("content-length"), "7");
    }
    // A POST is never answered from disk, whatever its address looks like.
    for (std::string url : {"file://" + path.string(), path.string()}) {
        auto post = HttpRequest::Post(url, {1, 2, 3}, {}, 2);
        post->Send();
        ASSERT_TRUE(Finish(post));
        EXPECT_TRUE(post->IsNetworkError()) << url;
        EXPECT_NE(std::string(post->Data().begin(), post->Data().end()), "picture") << url;
    }
    auto missing = HttpRequest::Get("file://" + path.string() + ".none");
    missing->Send();
    ASSERT_TRUE(Finish(missing));
    EXPECT_TRUE(missing->IsNetworkError());
    std::filesystem::remove(path);
}

TEST(Http, StatusErrorsAreNotNetworkErrors) {
    httplib::Server server;
    server.set_keep_alive_max_count(1);
    server.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
        res.set_content(req.get_header_value("UserKey") + ":" + req.body, "text/plain");
    });
    int port = server.bind_to_any_port("127.0.0.1");
    std::thread thread([&] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const std::string base = "http://127.0.0.1:" + std::to_string(port);

    auto ok = HttpRequest::Post(base + "/echo", {'h', 'i'}, {{"UserKey", "k"}}, 5);
    ok->Send();
    ASSERT_TRUE(Finish(ok));
    EXPECT_EQ(ok->ResponseCode(), 200);
    EXPECT_EQ(ok->UploadProgress(), 1.0f);
    EXPECT_EQ(std::string(ok->Data().begin(), ok->Data().end()), "k:hi");

    auto notFound = HttpRequest::Post(base + "/nowhere", {'x'}, {}, 5);
    notFound->Send();
    ASSERT_TRUE(Finish(notFound));
    EXPECT_TRUE(notFound->IsHttpError());
    EXPECT_FALSE(notFound->IsNetworkError());
    EXPECT_EQ(notFound->ResponseCode(), 404);

    server.stop();
    thread.join();
    auto refused = HttpRequest::Post(base + "/echo", {'x'}, {}, 5);
    refused->Send();
    ASSERT_TRUE(Finish(refused));
    EXPECT_TRUE(refused->IsNetworkError());
    EXPECT_EQ(refused->ResponseCode(), 0);
    EXPECT_FALSE(refused->IsTimeoutError());
}

// A request goes on the wire as it is sent: the frame that sends it goes on with its own work
// while the server answers, and the answer is there for the next poll, not sent by it.
TEST(Http, ARequestLeavesAtItsSendNotAtTheNextPoll) {
    httplib::Server server;
    std::atomic<int> posts{0};
    server.Post("/game", [&posts](const httplib::Request&, httplib::Response& res) {
        ++posts;
        res.set_content("answer", "text/plain");
    });
    const int port = server.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port, 0);
    std::thread serving([&server] { server.listen_after_bind(); });
    const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/game";
    // The first opens the connection; the second goes on it, as the game's requests do.
    auto first = HttpRequest::Post(url, {1, 2, 3}, {}, 8);
    first->Send();
    ASSERT_TRUE(Finish(first));
    ASSERT_EQ(first->ResponseCode(), 200);
    auto second = HttpRequest::Post(url, {4, 5, 6}, {}, 8);
    second->Send();
    EXPECT_FALSE(second->IsDone()) << "completes in a later poll, never inside Send";
    for (int i = 0; i < 4000 && posts < 2; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(posts, 2) << "the server had the second request before any poll after its Send";
    ASSERT_TRUE(Finish(second));
    EXPECT_EQ(second->ResponseCode(), 200);
    EXPECT_EQ(std::string(second->Data().begin(), second->Data().end()), "answer");
    Http::CloseConnections();
    server.stop();
    serving.join();
}

// The game reuses its connection to the server: a request on it must cost a loopback round
// trip, not a wait for a delayed acknowledgement of an answer written in pieces.
TEST(Http, ARequestOnAKeptAliveConnectionTakesARoundTrip) {
    const auto dir = std::filesystem::temp_directory_path() / ("mabrel_http_keep_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    local::GameServer server(local::ServerOptions{0, dir});
    ASSERT_TRUE(server.Start());
    // A request without a session: a whole reply frame carrying the refusal.
    const std::string body = Velmor::Tutorial::TutoFirstZeroHPReq().SerializeAsString();
    const int32_t code = Velmor::GetMsgCode<Velmor::Tutorial::TutoFirstZeroHPReq>();
    std::vector<double> millis;
    for (int i = 0; i < 15; ++i) {
        const auto start = std::chrono::steady_clock::now();
        auto r = HttpRequest::Post(server.BaseUrl() + "/game/v1_0/" + std::to_string(code),
                                   Velmor::BuildRequestFrame(code, i + 1, Velmor::Bytes(body.begin(), body.end())),
                                   {{"UserKey", "alice"}}, 8);
        r->Send();
        while (!r->IsDone()) {
            Http::Poll();
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
        ASSERT_EQ(r->ResponseCode(), 200);
        ASSERT_FALSE(r->Data().empty());
        if (i > 0)
            millis.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(millis.begin(), millis.end());
    EXPECT_LT(millis[millis.size() / 2], 20.0) << "the median of requests on a reused connection, in ms";
    Http::CloseConnections();
    server.Stop();
    std::filesystem::remove_all(dir);
}

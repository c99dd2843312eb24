// The kit's own HTTP client against a small server on this machine.
#include <httplib.h>

#include <atomic>

#include "game/kit/kit_network.h"
#include "local_kit/kit_fixture.h"

namespace {

using Orvane::Bytes;
using Orvane::NetworkManager;
using Orvane::NetworkRequest;
using Orvane::NetworkResponse;
using Orvane::Ptr;

class NetworkTest : public mabrel_test::KitTest {
protected:
    void SetUp() override {
        KitTest::SetUp();
        server.Get("/hello", [](const httplib::Request& req, httplib::Response& res) {
            res.set_header("X-Echo", req.get_header_value("X-Name"));
            res.set_content("hello " + req.get_param_value("n"), "text/plain");
        });
        server.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(req.body, "application/octet-stream");
        });
        server.Get("/flaky", [this](const httplib::Request&, httplib::Response& res) {
            if (flakyCalls++ == 0)
                res.set_content("fresh", "text/plain");
            else
                res.status = 500;
        });
        port = server.bind_to_any_port("127.0.0.1");
        listener = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        Configure();
    }
    void TearDown() override {
        server.stop();
        listener.join();
        KitTest::TearDown();
    }
    std::string Url(const std::string& path) { return "http://127.0.0.1:" + std::to_string(port) + path; }
    static std::string Text(const Bytes& body) { return body ? std::string(body->begin(), body->end()) : "<none>"; }
    // Sends and waits for the answer on the main thread.
    Ptr<NetworkResponse> Fetch(const Ptr<NetworkRequest>& request) {
        Ptr<NetworkResponse> got;
        bool answered = false;
        NetworkManager::getSharedNetworkManager()->send(request, [&](Ptr<NetworkResponse> r) {
            got = std::move(r);
            answered = true;
        });
        Wait([&] { return answered; });
        return got;
    }

    httplib::Server server;
    std::thread listener;
    int port = 0;
    std::atomic<int> flakyCalls{0};
};

TEST_F(NetworkTest, AChainSetsTheFirstRequestAndItsViewsOwnNothing) {
    auto request = std::make_shared<NetworkRequest>(Url("/echo"));
    auto last = request->setMethod(NetworkRequest::POST)->appendHeader("X-Name", "Rin")->setTimeout(10);
    EXPECT_FALSE(last->ownsNative());
    EXPECT_EQ(Orvane::Wrapper::getCPtr(last), Orvane::Wrapper::getCPtr(request));
    last->Dispose();  // a view: nothing is deleted
    EXPECT_EQ(request->getMethod(), NetworkRequest::POST);
    EXPECT_EQ(request->getHeader("X-Name"), "Rin");
    EXPECT_EQ(request->getHeader("X-Other"), std::nullopt);
    EXPECT_EQ(request->getTimeout(), 10);
    EXPECT_EQ(request->getUrl(), Url("/echo"));

    // The header map is the caller's own copy.
    auto headers = request->getHeaders();
    ASSERT_TRUE(headers && headers->ownsNative());
    headers->setitem("X-Name", std::string("Tavi"));
    EXPECT_EQ(request->getHeader("X-Name"), "Rin");

    // No bytes: the same wrapper, the body untouched; an empty array is bytes all the same (it
    // reaches the library as an address, which refuses a null one) and empties the body, which
    // then reads as none.
    EXPECT_EQ(request->getBody(), std::nullopt);
    request->setBody(std::vector<uint8_t>{'a', 'b'});
    EXPECT_EQ(request->setBody(std::nullopt), request);
    EXPECT_EQ(Text(request->getBody()), "ab");
    auto emptied = request->setBody(std::vector<uint8_t>{});
    EXPECT_NE(emptied, request);
    EXPECT_EQ(Orvane::Wrapper::getCPtr(emptied), Orvane::Wrapper::getCPtr(request));
    EXPECT_FALSE(emptied->ownsNative());
    EXPECT_EQ(request->getBody(), std::nullopt);
    EXPECT_EQ(NetworkResponse().getBody(), std::nullopt);

    // The cache key falls back to the address.
    EXPECT_FALSE(request->hasCustomCacheKey());
    EXPECT_EQ(request->getPreferedCacheKey(), Url("/echo"));
    request->setCustomCacheKey("echo");
    EXPECT_EQ(request->getPreferedCacheKey(), "echo");

    // An owned copy is independent of its original.
    NetworkRequest copy(*request);
    copy.setUrl(Url("/hello"));
    EXPECT_EQ(request->getUrl(), Url("/echo"));
}

// A body buffer's length is read as a signed number: only 1 or more gives bytes, so a
// length past the signed range never reads beyond the buffer.
TEST(NetworkBody, OnlyALengthOfOneOrMoreAsASignedNumberGivesBytes) {
    const uint8_t bytes[] = {'a', 'b', 'c'};
    struct Case {
        const uint8_t* buffer;
        uint32_t length;
        const char* body;
    };
    for (const Case& c :
         {Case{bytes, 3, "abc"}, Case{bytes, 1, "a"}, Case{bytes, 0, "<none>"}, Case{nullptr, 3, "<none>"},
          Case{bytes, 0x80000000u, "<none>"}, Case{bytes, 0xffffffffu, "<none>"}}) {
        Bytes body = Orvane::BodyOf(c.buffer, c.length);
        EXPECT_EQ(body ? std::string(body->begin(), body->end()) : "<none>", c.body) << c.length;
    }
}

TEST_F(NetworkTest, EachAnswerReachesItsOwnCallbackOnce) {
    auto manager = NetworkManager::getSharedNetworkManager();
    std::vector<std::string> answers;
    auto first = std::make_shared<NetworkRequest>(Url("/hello?n=1"));
    first->appendHeader("X-Name", "Rin");
    auto second = std::make_shared<NetworkRequest>(Url("/echo"));
    second->setMethod(NetworkRequest::POST)->setChunkedUpload(true)->setBody(std::vector<uint8_t>(10000, 'z'));
    Ptr<NetworkResponse> kept;
    size_t before = NetworkManager::registry().PendingCount();
    manager->send(first, [&](Ptr<NetworkResponse> r) {
        answers.push_back(Text(r->getBody()) + "|" + Orvane::OrEmpty(r->getHeader("X-Echo")));
        kept = r;
    });
    manager->send(second, [&](Ptr<NetworkResponse> r) { answers.push_back(std::to_string(r->getBody()->size())); });
    // The kit's thread may answer the first before this line: at most both are still waiting.
    EXPECT_LE(NetworkManager::registry().PendingCount(), before + 2);
    Wait([&] { return answers.size() == 2; });
    for (int i = 0; i < 10; ++i) engine::Engine::Tick(1.0f / 60);
    EXPECT_EQ(answers, (std::vector<std::string>{"hello 1|Rin", "10000"}));
    EXPECT_EQ(NetworkManager::registry().PendingCount(), before);
    // Through the dispatcher the callback gets an owned copy it may keep.
    ASSERT_TRUE(kept);
    EXPECT_TRUE(kept->ownsNative());
    EXPECT_TRUE(kept->isSucceed());
    EXPECT_EQ(kept->getStatus(), 200);
    EXPECT_EQ(kept->getConnectionType(), NetworkResponse::HTTP1);

    // Without it the callback runs on the kit's thread, with the kit's own record.
    std::atomic<bool> direct{false}, owned{true};
    std::thread::id caller = std::this_thread::get_id(), answeredOn = caller;
    manager->send(
        first,
        [&](Ptr<NetworkResponse> r) {
            owned = r->ownsNative();
            answeredOn = std::this_thread::get_id();
            direct = true;
        },
        false);
    Wait([&] { return direct.load(); });
    EXPECT_FALSE(owned);
    EXPECT_NE(answeredOn, caller);
}

TEST_F(NetworkTest, CachePoliciesAndOutsideHosts) {
    auto Request = [&](Orvane::CacheLoadControl policy) {
        auto request = std::make_shared<NetworkRequest>(Url("/flaky"));
        request->setCacheLoadControl(policy);
        return request;
    };
    auto miss = Fetch(Request(Orvane::AlwaysCache));
    EXPECT_FALSE(miss->isSucceed());
    EXPECT_EQ(flakyCalls, 0);

    auto fresh = Fetch(Request(Orvane::AlwaysNetwork));
    EXPECT_TRUE(fresh->isSucceed());
    EXPECT_FALSE(fresh->isCached());
    auto cached = Fetch(Request(Orvane::PreferCache));
    EXPECT_TRUE(cached->isCached());
    EXPECT_EQ(Text(cached->getBody()), "fresh");
    EXPECT_EQ(flakyCalls, 1);
    // The server now fails: PreferNetwork falls back to the cache, AlwaysNetwork does not.
    EXPECT_TRUE(Fetch(Request(Orvane::PreferNetwork))->isCached());
    auto failed = Fetch(Request(Orvane::AlwaysNetwork));
    EXPECT_FALSE(failed->isSucceed());
    EXPECT_EQ(failed->getStatus(), 500);

    // Nothing leaves this machine.
    auto outside = Fetch(std::make_shared<NetworkRequest>(std::string("http://example.com/")));
    EXPECT_FALSE(outside->isSucceed());
    EXPECT_TRUE(outside->getErrorMessage().has_value());
}

// A receiver the game extends, called on the kit's thread.
class Receiver : public Orvane::NetworkManagerDataDelegate {
public:
    void onResponse(int32_t, const Ptr<NetworkResponse>& response) override {
        std::lock_guard lock(mutex);
        statuses.push_back(response ? response->getStatus() : -1);
    }
    void onStream(int32_t, const Bytes& data) override {
        std::lock_guard lock(mutex);
        if (data)
            body.append(data->begin(), data->end());
        else
            ends++;
    }
    std::mutex mutex;
    std::string body;
    int ends = 0;
    std::vector<int32_t> statuses;
};

TEST_F(NetworkTest, AStreamReachesTheReceiverInPiecesThenEnds) {
    auto manager = NetworkManager::getSharedNetworkManager();
    auto live = std::make_shared<Receiver>();
    manager->setDataDelegate(live);
    live->Dispose();  // deletes nothing: the kit still knows it and still calls it
    std::string big(9000, 'q');
    auto request = std::make_shared<NetworkRequest>(Url("/echo"));
    request->setMethod(NetworkRequest::POST)
        ->setStreamResponse(true)
        ->setBody(std::vector<uint8_t>(big.begin(), big.end()));
    auto response = Fetch(request);
    EXPECT_TRUE(response->isSucceed());
    EXPECT_EQ(response->getBody(), std::nullopt);  // the body went to the receiver
    std::lock_guard lock(live->mutex);
    EXPECT_EQ(live->body, big);
    EXPECT_EQ(live->ends, 1);
    EXPECT_EQ(live->statuses, std::vector<int32_t>{200});
    manager->setDataDelegate(nullptr);
}

}  // namespace

// The server's HTTP front under hostile clients, spoken to byte by byte over loopback:
// byte ranges, bodies that are chunked or compressed, malformed heads, and clients that
// are slow, idle or many. Whatever comes, the front answers within fixed bounds and goes on
// serving the game.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "common/Error.pb.h"
#include "content/Auth.pb.h"
#include "game/wire/frame.h"
#include "game/wire/protocol.h"
#include "local/server/game_server.h"
#include "server_fixture.h"

using namespace Velmor;
using Clock = std::chrono::steady_clock;

namespace {

constexpr size_t kFileBytes = 64 * 1024;

std::string Pattern(size_t size) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + i / 251) % 251);
    return bytes;
}

// What came back on a connection: the status (0: nothing, the connection closed), the
// head's fields and the body of its announced length.
struct Answer {
    int status = 0;
    std::string head;
    std::string body;
    std::string Field(const std::string& name) const {
        std::string lower = head;
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        std::string key = "\r\n" + name + ":";
        for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        size_t at = lower.find(key);
        if (at == std::string::npos) return {};
        size_t from = at + key.size();
        while (from < head.size() && head[from] == ' ') ++from;
        return head.substr(from, head.find("\r\n", from) - from);
    }
};

// One TCP connection to the server, read and written by hand.
class Wire {
public:
    explicit Wire(int port) {
        _fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(static_cast<uint16_t>(port));
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        _connected = ::connect(_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    }
    ~Wire() { ::close(_fd); }
    Wire(const Wire&) = delete;
    Wire& operator=(const Wire&) = delete;

    bool Connected() const { return _connected; }
    // False once the server has closed its side.
    bool Send(std::string_view bytes) {
        while (!bytes.empty()) {
            ssize_t sent = ::send(_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            if (sent <= 0) return false;
            bytes.remove_prefix(static_cast<size_t>(sent));
        }
        return true;
    }
    // One answer, waiting at most `millis` for each piece of it; the answer to a HEAD has
    // no body, whatever length it announces.
    Answer Read(int millis = 5000, bool headOnly = false) {
        Answer answer;
        size_t headEnd;
        while ((headEnd = _buffer.find("\r\n\r\n")) == std::string::npos)
            if (!Fill(millis)) return answer;
        answer.head = _buffer.substr(0, headEnd + 2);
        _buffer.erase(0, headEnd + 4);
        if (answer.head.size() > 12) answer.status = std::atoi(answer.head.c_str() + 9);
        const std::string length = answer.Field("Content-Length");
        const size_t want = length.empty() || headOnly ? 0 : std::stoul(length);
        while (_buffer.size() < want)
            if (!Fill(millis)) break;
        answer.body = _buffer.substr(0, std::min(want, _buffer.size()));
        _buffer.erase(0, answer.body.size());
        return answer;
    }
    Answer Ask(const std::string& request, int millis = 5000) {
        Send(request);
        return Read(millis);
    }
    // Whether the server closes the connection within `millis`.
    bool ClosedWithin(int millis) {
        const auto end = Clock::now() + std::chrono::milliseconds(millis);
        while (Clock::now() < end) {
            pollfd p{_fd, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            char sink[4096];
            ssize_t got = ::recv(_fd, sink, sizeof sink, 0);
            if (got <= 0) return true;
        }
        return false;
    }

private:
    bool Fill(int millis) {
        pollfd p{_fd, POLLIN, 0};
        if (::poll(&p, 1, millis) <= 0) return false;
        char chunk[65536];
        ssize_t got = ::recv(_fd, chunk, sizeof chunk, 0);
        if (got <= 0) return false;
        _buffer.append(chunk, static_cast<size_t>(got));
        return true;
    }
    int _fd = -1;
    bool _connected = false;
    std::string _buffer;
};

std::string Gzip(const std::string& text) {
    z_stream z{};
    deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&z, text.size()) + 64, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    z.avail_in = static_cast<uInt>(text.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

std::string Chunked(const std::string& body, size_t piece) {
    std::string out;
    char size[32];
    for (size_t at = 0; at < body.size(); at += piece) {
        const std::string part = body.substr(at, piece);
        std::snprintf(size, sizeof size, "%zx\r\n", part.size());
        out += size + part + "\r\n";
    }
    return out + "0\r\n\r\n";
}

class HttpFrontTest : public mabrel_test::ServerFixture {
protected:
    void SetUp() override {
        std::filesystem::create_directories(dir / "cdn");
        file = Pattern(kFileBytes);
        std::ofstream(dir / "cdn" / "sound.bundle", std::ios::binary) << file;
    }
    void Open(local::ServerOptions options = {}) {
        options.maxBodyBytes = 64 * 1024;
        OpenServer(options);
        ASSERT_TRUE(server->Start());
    }
    std::string Get(const std::string& path, const std::string& fields = {}) {
        return "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + fields + "\r\n";
    }
    // A login frame for `key`, as the game sends it.
    std::string LoginFrame(const std::string& key, int32_t seq = 1) {
        Bytes frame = Frame(LoginOf(key), seq);
        return std::string(frame.begin(), frame.end());
    }
    std::string LoginPath() const { return "/game/v1_0/" + std::to_string(GetMsgCode<Auth::LoginReq>()); }
    std::string Post(const std::string& path, const std::string& body, const std::string& fields = {}) {
        return "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nUserKey: alice\r\n" + fields +
               "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    }
    // Whether `body` is a reply frame to a login with no error.
    static bool LoggedIn(const Answer& answer) {
        if (answer.status != 200) return false;
        Bytes body(answer.body.begin(), answer.body.end());
        auto reply = ReadReplyFrame(GetMsgCode<Auth::LoginReq>(), body);
        if (!reply || reply->messages.empty()) return false;
        Error::ErrorDetail detail;
        detail.ParseFromArray(reply->errorBlock.data(), static_cast<int>(reply->errorBlock.size()));
        return detail.errcode() == Error::OK;
    }

    std::string file;
};

}  // namespace

// Many ranges of a file used to build the whole multi-part answer in memory; now a range
// request is either served from the file as it is written out, or refused.
TEST_F(HttpFrontTest, RangesAreServedFromTheFileAndTheExcessIsRefused) {
    Open();
    std::string many, overlapping;
    for (int i = 0; i < 400; ++i) many += (i ? "," : "") + std::to_string(i * 2) + "-" + std::to_string(i * 2);
    for (int i = 0; i < 200; ++i) overlapping += i ? ",0-" : "0-";
    struct Case {
        const char* name;
        std::string range;
        int status;
        std::string body;          // for a single part; empty: not checked
        std::string contentRange;  // empty: not checked
    };
    const std::string size = std::to_string(kFileBytes);
    const Case cases[] = {
        {"one range", "bytes=10-19", 206, file.substr(10, 10), "bytes 10-19/" + size},
        {"a suffix", "bytes=-5", 206, file.substr(kFileBytes - 5), "bytes 65531-65535/" + size},
        {"open-ended", "bytes=65530-", 206, file.substr(65530), "bytes 65530-65535/" + size},
        {"past the end is cut to it", "bytes=65000-99999", 206, file.substr(65000), "bytes 65000-65535/" + size},
        {"beyond the file", "bytes=70000-", 416, "", "bytes */" + size},
        {"four hundred ranges", "bytes=" + many, 416, "", "bytes */" + size},
        {"the whole file two hundred times", "bytes=" + overlapping, 416, "", "bytes */" + size},
        {"another unit is ignored", "items=0-5", 200, file, ""},
        {"a malformed range is ignored", "bytes=5-1", 200, file, ""},
    };
    for (const Case& c : cases) {
        Wire wire(server->Port());
        Answer a = wire.Ask(Get("/cdn/sound.bundle", "Range: " + c.range + "\r\n"));
        EXPECT_EQ(a.status, c.status) << c.name;
        if (!c.body.empty()) EXPECT_TRUE(a.body == c.body) << c.name << ": " << a.body.size() << " bytes";
        if (!c.contentRange.empty()) EXPECT_EQ(a.Field("Content-Range"), c.contentRange) << c.name;
    }

    // Two ranges: one multi-part answer whose parts hold the file's bytes.
    Wire wire(server->Port());
    Answer parts = wire.Ask(Get("/cdn/sound.bundle", "Range: bytes=0-3,100-103\r\n"));
    EXPECT_EQ(parts.status, 206);
    EXPECT_EQ(parts.Field("Content-Type").rfind("multipart/byteranges; boundary=", 0), 0u);
    EXPECT_NE(parts.body.find("Content-Range: bytes 0-3/" + size + "\r\n\r\n" + file.substr(0, 4)), std::string::npos);
    EXPECT_NE(parts.body.find("Content-Range: bytes 100-103/" + size + "\r\n\r\n" + file.substr(100, 4)),
              std::string::npos);
    // A HEAD tells the length alone, and the same connection goes on serving.
    wire.Send("HEAD /cdn/sound.bundle HTTP/1.1\r\nHost: x\r\n\r\n");
    Answer head = wire.Read(5000, true);
    EXPECT_EQ(head.status, 200);
    EXPECT_EQ(head.Field("Content-Length"), size);
    Answer whole = wire.Ask(Get("/cdn/sound.bundle"));
    EXPECT_EQ(whole.status, 200);
    EXPECT_TRUE(whole.body == file);
}

// The body limit holds for every way a body can come, and is kept while reading: a body
// past it is refused before the rest of it is read.
TEST_F(HttpFrontTest, TheBodyLimitHoldsForChunkedAndCompressedBodies) {
    Open();
    const std::string login = LoginFrame("alice");
    const std::string big(2 << 20, 'a');
    struct Case {
        const char* name;
        std::string request;
        int status;
    };
    const Case cases[] = {
        {"chunked past the limit",
         "POST " + LoginPath() + " HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n" + Chunked(big, 8192),
         413},
        {"gzip that inflates past the limit",
         "POST " + LoginPath() + " HTTP/1.1\r\nHost: x\r\nContent-Encoding: gzip\r\nContent-Length: " +
             std::to_string(Gzip(big).size()) + "\r\n\r\n" + Gzip(big),
         413},
        {"a length past the limit", Post(LoginPath(), big), 413},
        {"an encoding not spoken", Post(LoginPath(), login, "Content-Encoding: zstd\r\n"), 415},
        {"gzip that is not gzip", Post(LoginPath(), login, "Content-Encoding: gzip\r\n"), 400},
    };
    for (const Case& c : cases) {
        Wire wire(server->Port());
        wire.Send(c.request);  // the server may close before it has all
        EXPECT_EQ(wire.Read().status, c.status) << c.name;
    }
    // Within the limit, both forms reach the game.
    Wire wire(server->Port());
    Answer chunked = wire.Ask("POST " + LoginPath() + " HTTP/1.1\r\nHost: x\r\nUserKey: alice\r\n" +
                              "Transfer-Encoding: chunked\r\n\r\n" + Chunked(login, 7));
    EXPECT_TRUE(LoggedIn(chunked)) << chunked.status;
    const std::string packed = Gzip(LoginFrame("alice", 2));
    EXPECT_TRUE(LoggedIn(wire.Ask(Post(LoginPath(), packed, "Content-Encoding: gzip\r\n"))));
}

// Malformed heads are refused, and a client that expects a go-ahead for a body it may not
// send gets the refusal at once.
TEST_F(HttpFrontTest, MalformedHeadsAreRefusedAndAnOversizeBodyGetsNoGoAhead) {
    Open();
    struct Case {
        const char* name;
        std::string request;
        int status;
    };
    const Case cases[] = {
        {"a field without a colon", "GET /cdn/sound.bundle HTTP/1.1\r\nHost: x\r\nNoColonHere\r\n\r\n", 400},
        {"a space before the colon", "GET /cdn/sound.bundle HTTP/1.1\r\nHost : x\r\n\r\n", 400},
        {"a folded field", "GET /cdn/sound.bundle HTTP/1.1\r\nHost: x\r\n  folded\r\n\r\n", 400},
        {"no version", "GET /cdn/sound.bundle\r\nHost: x\r\n\r\n", 400},
        {"another version", "GET /cdn/sound.bundle HTTP/2.0\r\nHost: x\r\n\r\n", 505},
        {"two lengths", "POST /game/1 HTTP/1.1\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\nab", 400},
        {"a length and chunks",
         "POST /game/1 HTTP/1.1\r\nContent-Length: 5\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n", 400},
        {"a negative length", "POST /game/1 HTTP/1.1\r\nContent-Length: -1\r\n\r\n", 400},
        {"an unknown transfer coding", "POST /game/1 HTTP/1.1\r\nTransfer-Encoding: gzip\r\n\r\n", 501},
        {"a bad chunk size", "POST /game/1 HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n", 400},
        {"a head past its bound", "GET /cdn/x HTTP/1.1\r\nX-Long: " + std::string(70000, 'a') + "\r\n\r\n", 431},
        {"a huge expected body",
         "POST " + LoginPath() + " HTTP/1.1\r\nExpect: 100-continue\r\nContent-Length: 10000000000\r\n\r\n", 413},
        {"an expectation not known", "POST /game/1 HTTP/1.1\r\nExpect: wonders\r\nContent-Length: 1\r\n\r\n", 417},
    };
    for (const Case& c : cases) {
        Wire wire(server->Port());
        wire.Send(c.request);
        Answer a = wire.Read();
        EXPECT_EQ(a.status, c.status) << c.name;
    }
    // A body within the limit gets its go-ahead, then its answer.
    Wire wire(server->Port());
    const std::string login = LoginFrame("alice");
    wire.Send("POST " + LoginPath() + " HTTP/1.1\r\nHost: x\r\nUserKey: alice\r\nExpect: 100-continue\r\n" +
              "Content-Length: " + std::to_string(login.size()) + "\r\n\r\n");
    EXPECT_EQ(wire.Read().status, 100);
    wire.Send(login);
    EXPECT_TRUE(LoggedIn(wire.Read()));
}

// Clients that send a byte now and then, or nothing at all, hold no worker: the game's
// requests are answered at once, well within its time-out, while they hang on.
TEST_F(HttpFrontTest, SlowAndIdleClientsHoldNoWorkerAndTheGameIsServed) {
    Open();
    std::vector<std::unique_ptr<Wire>> idle, slow;
    for (int i = 0; i < 50; ++i) idle.push_back(std::make_unique<Wire>(server->Port()));
    for (int i = 0; i < 20; ++i) {
        slow.push_back(std::make_unique<Wire>(server->Port()));
        slow.back()->Send("POST " + LoginPath() + " HTTP/1.1\r\nContent-Length: 100\r\n\r\n");
    }
    std::atomic<bool> dripping = true;
    std::thread drip([&] {
        while (dripping) {
            for (auto& wire : slow) wire->Send("a");
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    for (int i = 0; i < 5; ++i) {
        const auto start = Clock::now();
        Wire game(server->Port());
        Answer a = game.Ask(Post(LoginPath(), LoginFrame("alice", 10 + i)), 8000);
        const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
        EXPECT_TRUE(LoggedIn(a)) << a.status;
        EXPECT_LT(took, 2000) << "request " << i;
    }
    dripping = false;
    drip.join();
}

// Slow and idle connections are dropped after their bound, and the connections one client
// may hold are bounded too.
TEST_F(HttpFrontTest, SlowAndIdleConnectionsAreDroppedAfterTheirBounds) {
    local::ServerOptions options;
    options.http.idleMillis = 300;
    options.http.requestMillis = 600;
    Open(options);
    Wire idle(server->Port()), slowHead(server->Port()), slowBody(server->Port()), kept(server->Port());
    slowHead.Send("GET /cdn/sound.bundle HTTP/1.1\r\n");
    slowBody.Send("POST " + LoginPath() + " HTTP/1.1\r\nContent-Length: 100\r\n\r\n");
    EXPECT_EQ(kept.Ask(Get("/cdn/sound.bundle")).status, 200);
    const auto start = Clock::now();
    for (int i = 0; i < 6; ++i) {  // a byte every 150 ms keeps each read short, but not the request
        slowHead.Send("X");
        slowBody.Send("a");
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
    }
    EXPECT_TRUE(idle.ClosedWithin(2000));
    EXPECT_TRUE(slowHead.ClosedWithin(2000));
    EXPECT_TRUE(slowBody.ClosedWithin(2000));
    EXPECT_TRUE(kept.ClosedWithin(2000));  // idle after its answer
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count(), 3000);

    // A client of many connections: past its share, the oldest idle ones make room.
    std::vector<std::unique_ptr<Wire>> crowd;
    for (int i = 0; i < 600; ++i) crowd.push_back(std::make_unique<Wire>(server->Port()));
    Wire game(server->Port());
    EXPECT_TRUE(LoggedIn(game.Ask(Post(LoginPath(), LoginFrame("alice")))));
}

// Clients that each begin a request and send the rest slowly, more of them than the front
// keeps connections for: the oldest of them makes room, and the game is served at once.
TEST_F(HttpFrontTest, SlowSendersPastTheConnectionBoundMakeRoomForTheGame) {
    local::ServerOptions options;
    options.http.maxConnections = 16;
    Open(options);
    std::vector<std::unique_ptr<Wire>> slow;
    for (int i = 0; i < 24; ++i) {
        slow.push_back(std::make_unique<Wire>(server->Port()));
        slow.back()->Send("POST " + LoginPath() + " HTTP/1.1\r\nContent-Length: 100\r\n\r\n");
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    for (int i = 0; i < 3; ++i) {
        Wire game(server->Port());
        EXPECT_TRUE(LoggedIn(game.Ask(Post(LoginPath(), LoginFrame("alice", 20 + i)), 2000))) << "request " << i;
        slow.front()->Send("a");  // the slow keep sending
    }
    EXPECT_TRUE(slow.front()->ClosedWithin(1000));  // the oldest made room
}

// Requests one after another on a kept-alive connection each cost a round trip on loopback,
// not a wait on the client's delayed acknowledgement (about 40 ms a request when an answer
// goes out in pieces with Nagle's algorithm on). The median holds on a loaded machine.
TEST_F(HttpFrontTest, EachRequestOnAKeptAliveConnectionIsAnsweredAtOnce) {
    Open();
    Wire wire(server->Port());
    ASSERT_TRUE(LoggedIn(wire.Ask(Post(LoginPath(), LoginFrame("alice", 1)))));
    std::vector<double> millis;
    for (int i = 0; i < 31; ++i) {
        const auto start = Clock::now();
        Answer a = wire.Ask(Post(LoginPath(), LoginFrame("alice", 2 + i)));
        millis.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        ASSERT_TRUE(LoggedIn(a)) << "request " << i;
        EXPECT_TRUE(wire.Ask(Get("/cdn/sound.bundle", "Range: bytes=0-9\r\n")).body == file.substr(0, 10));
    }
    std::sort(millis.begin(), millis.end());
    EXPECT_LT(millis[millis.size() / 2], 20.0);
}

#include "local/server/http_front.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <random>
#include <regex>
#include <thread>
#include <vector>

#include "local/server/http_reader.h"

namespace local::http {

namespace {

using Clock = std::chrono::steady_clock;

constexpr size_t kReadStep = 64 * 1024;   // one read from a socket
constexpr size_t kWriteStep = 64 * 1024;  // the answer bytes held ready for a socket
constexpr int kAcceptPauseMillis = 100;   // when no descriptor is left for a new connection
constexpr int kMaxWaitMillis = 1000;

Clock::duration Millis(int64_t millis) { return std::chrono::milliseconds(millis); }

void Log(const std::string& line) { std::fprintf(stderr, "[server] %s\n", line.c_str()); }

std::string Boundary() {
    thread_local std::mt19937_64 random{std::random_device{}()};
    char text[40];
    std::snprintf(text, sizeof text, "part-%016llx", static_cast<unsigned long long>(random()));
    return text;
}

struct RouteEntry {
    std::string method;
    std::regex pattern;
    HttpFront::Handler handler;
};

struct Connection {
    enum class State { Reading, Working, Waiting, Writing };

    Connection(uint64_t id, int fd, const Limits& limits, Clock::time_point now)
        : id(id), fd(fd), reader(limits), idleSince(now) {}
    ~Connection() { ::close(fd); }

    uint64_t id;
    int fd;
    State state = State::Reading;
    std::string in;
    RequestReader reader;
    Clock::time_point idleSince;     // ready for a request since
    Clock::time_point requestStart;  // its first byte
    bool begun = false;
    bool sentContinue = false;

    // The answer being written.
    Response response;
    std::string out;
    size_t outAt = 0;
    size_t piece = 0;
    int64_t pieceAt = 0;
    int64_t bodySent = 0;  // body bytes put in `out`
    int64_t bodyEnd = 0;   // how many of them are written before the end
    bool closeAfter = false;
    Clock::time_point lastProgress;
    Clock::time_point writeAt;
};

}  // namespace

struct HttpFront::Loop {
    explicit Loop(const FrontOptions& options) : options(options) { wake = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC); }
    ~Loop() {
        if (listener >= 0) ::close(listener);
        if (wake >= 0) ::close(wake);
    }

    const FrontOptions& options;
    std::vector<RouteEntry> routes;
    int listener = -1;
    int wake = -1;
    std::atomic<bool> stopping = false;

    // Work for the workers, and what they have answered.
    struct Job {
        uint64_t id;
        Request request;
    };
    std::mutex mutex;
    std::condition_variable ready;
    std::deque<Job> jobs;
    std::vector<std::pair<uint64_t, Response>> answered;
    bool workersEnd = false;

    std::map<uint64_t, std::unique_ptr<Connection>> connections;
    std::map<uint64_t, std::pair<bool, bool>> pending;  // id -> (keep alive, head only) of a request at work
    uint64_t nextId = 1;
    Clock::time_point acceptPausedUntil{};

    void Wake() {
        const uint64_t one = 1;
        [[maybe_unused]] ssize_t written = ::write(wake, &one, sizeof one);
    }

    void Work() {
        for (;;) {
            Job job;
            {
                std::unique_lock lock(mutex);
                ready.wait(lock, [&] { return workersEnd || !jobs.empty(); });
                if (workersEnd) return;
                job = std::move(jobs.front());
                jobs.pop_front();
            }
            Response response = Run(job.request);
            {
                std::lock_guard lock(mutex);
                answered.emplace_back(job.id, std::move(response));
            }
            Wake();
        }
    }

    Response Run(Request& request) {
        Response response;
        const std::string method = request.method == "HEAD" ? "GET" : request.method;
        bool pathKnown = false;
        for (const RouteEntry& route : routes) {
            std::smatch match;
            if (!std::regex_match(request.path, match, route.pattern)) continue;
            pathKnown = true;
            if (route.method != method) continue;
            for (const auto& part : match) request.matches.push_back(part.str());
            try {
                route.handler(request, response);
            } catch (const std::exception& e) {
                Log(request.method + " " + request.path + " failed: " + e.what());
                response = Response();
                response.status = 500;
            } catch (...) {
                response = Response();
                response.status = 500;
            }
            return response;
        }
        response.status = pathKnown ? 405 : 404;
        return response;
    }

    // ---- the connections ------------------------------------------------------------------------

    void Accept(Clock::time_point now) {
        for (;;) {
            const int fd = ::accept4(listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (fd < 0) {
                if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
                    if (!EvictIdle()) acceptPausedUntil = now + Millis(kAcceptPauseMillis);
                }
                return;
            }
            const int on = 1;
            ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
            if (connections.size() >= options.maxConnections && !EvictIdle() && !EvictSlowest()) {
                ::close(fd);  // every connection is at work: this one must come back later
                continue;
            }
            const uint64_t id = nextId++;
            connections.emplace(id, std::make_unique<Connection>(id, fd, options.limits, now));
        }
    }

    // Closes the connection that has waited longest without beginning a request.
    bool EvictIdle() {
        Connection* oldest = nullptr;
        for (auto& [id, c] : connections)
            if (c->state == Connection::State::Reading && !c->begun && (!oldest || c->idleSince < oldest->idleSince))
                oldest = c.get();
        if (!oldest) return false;
        connections.erase(oldest->id);
        return true;
    }

    // When none is idle: closes the connection whose request has been coming in the longest,
    // so that clients that send slowly cannot keep every other one out.
    bool EvictSlowest() {
        Connection* oldest = nullptr;
        for (auto& [id, c] : connections)
            if (c->state == Connection::State::Reading && c->begun &&
                (!oldest || c->requestStart < oldest->requestStart))
                oldest = c.get();
        if (!oldest) return false;
        connections.erase(oldest->id);
        return true;
    }

    // Reads what the socket holds and acts on each request it completes; false when the
    // connection is done with.
    bool Readable(Connection& c, Clock::time_point now) {
        char buffer[kReadStep];
        const ssize_t got = ::recv(c.fd, buffer, sizeof buffer, 0);
        if (got == 0) return false;
        if (got < 0) return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
        c.in.append(buffer, static_cast<size_t>(got));
        if (!c.begun) {
            c.begun = true;
            c.requestStart = now;
        }
        return Parse(c, now);
    }

    bool Parse(Connection& c, Clock::time_point now) {
        if (c.state != Connection::State::Reading || (c.in.empty() && !c.begun)) return true;
        switch (c.reader.Read(c.in)) {
            case RequestReader::Step::More: return true;
            case RequestReader::Step::Head:
                if (c.reader.ExpectsContinue() && !c.sentContinue) {
                    // Nothing else is being written to it now: these few bytes go at once.
                    static constexpr std::string_view kContinue = "HTTP/1.1 100 Continue\r\n\r\n";
                    c.sentContinue = true;
                    if (::send(c.fd, kContinue.data(), kContinue.size(), MSG_NOSIGNAL) !=
                        static_cast<ssize_t>(kContinue.size()))
                        return false;
                }
                return true;
            case RequestReader::Step::Refused: {
                Response refusal;
                refusal.status = c.reader.Status();
                Answer(c, std::move(refusal), false, false, now);
                return true;
            }
            case RequestReader::Step::Done: break;
        }
        Request request = c.reader.Take();
        c.state = Connection::State::Working;
        pending[c.id] = {request.keepAlive, request.method == "HEAD"};
        {
            std::lock_guard lock(mutex);
            jobs.push_back({c.id, std::move(request)});
        }
        ready.notify_one();
        return true;
    }

    // Starts writing an answer: its head and the first of its body go out together.
    void Answer(Connection& c, Response response, bool keepAlive, bool headOnly, Clock::time_point now) {
        c.response = std::move(response);
        Response& r = c.response;
        const int64_t size = r.BodySize();
        c.closeAfter = !keepAlive || r.cutAfter != Response::kWhole;
        std::string head = "HTTP/1.1 " + std::to_string(r.status) + " " + StatusText(r.status) + "\r\n";
        for (const auto& [name, value] : r.fields) head += name + ": " + value + "\r\n";
        head += "Content-Length: " + std::to_string(size) + "\r\n";
        if (c.closeAfter) head += "Connection: close\r\n";
        head += "\r\n";
        c.out = std::move(head);
        c.outAt = 0;
        c.piece = 0;
        c.pieceAt = 0;
        c.bodySent = 0;
        c.bodyEnd = headOnly ? 0 : (r.cutAfter == Response::kWhole ? size : std::min(size, r.cutAfter));
        c.lastProgress = now;
        c.sentContinue = false;
        if (r.delayMillis > 0) {
            c.state = Connection::State::Waiting;
            c.writeAt = now + Millis(r.delayMillis);
        } else {
            c.state = Connection::State::Writing;
            Fill(c);
        }
    }

    // Tops the bytes ready for the socket up from the body's pieces.
    void Fill(Connection& c) {
        if (c.outAt > 0 && c.outAt == c.out.size()) {
            c.out.clear();
            c.outAt = 0;
        }
        Response& r = c.response;
        while (c.out.size() - c.outAt < kWriteStep && c.bodySent < c.bodyEnd && c.piece < r.body.size()) {
            const Piece& piece = r.body[c.piece];
            const int64_t left = std::min(piece.Size() - c.pieceAt, c.bodyEnd - c.bodySent);
            const size_t take = static_cast<size_t>(std::min<int64_t>(left, static_cast<int64_t>(kWriteStep)));
            const size_t at = c.out.size();
            if (take > 0) {
                if (piece.file) {
                    c.out.resize(at + take);
                    const ssize_t got = ::pread(piece.file->fd, c.out.data() + at, take, piece.offset + c.pieceAt);
                    if (got <= 0) {  // the file shrank under us: end the answer short
                        c.out.resize(at);
                        c.bodyEnd = c.bodySent;
                        c.closeAfter = true;
                        return;
                    }
                    c.out.resize(at + static_cast<size_t>(got));
                } else {
                    c.out.append(piece.bytes, static_cast<size_t>(c.pieceAt), take);
                }
                const int64_t added = static_cast<int64_t>(c.out.size() - at);
                if (r.damageAt >= c.bodySent && r.damageAt < c.bodySent + added)
                    c.out[at + static_cast<size_t>(r.damageAt - c.bodySent)] ^= static_cast<char>(r.damageMask);
                c.pieceAt += added;
                c.bodySent += added;
            }
            if (c.pieceAt >= piece.Size()) {
                ++c.piece;
                c.pieceAt = 0;
            }
        }
    }

    // Writes what the socket takes; false when the connection is done with.
    bool Writable(Connection& c, Clock::time_point now) {
        while (c.outAt < c.out.size()) {
            const ssize_t sent = ::send(c.fd, c.out.data() + c.outAt, c.out.size() - c.outAt, MSG_NOSIGNAL);
            if (sent < 0) return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
            c.outAt += static_cast<size_t>(sent);
            c.lastProgress = now;
            if (c.outAt == c.out.size()) Fill(c);
        }
        if (c.bodySent < c.bodyEnd) return true;
        if (c.closeAfter) return false;
        // Done: ready for the next request, which may already be here.
        c.response = Response();
        c.out.clear();
        c.outAt = 0;
        c.state = Connection::State::Reading;
        c.idleSince = now;
        c.begun = !c.in.empty();
        c.requestStart = now;
        return Parse(c, now);
    }

    void TakeAnswers(Clock::time_point now) {
        uint64_t drained = 0;
        [[maybe_unused]] ssize_t got = ::read(wake, &drained, sizeof drained);
        std::vector<std::pair<uint64_t, Response>> done;
        {
            std::lock_guard lock(mutex);
            done.swap(answered);
        }
        for (auto& [id, response] : done) {
            auto info = pending.find(id);
            if (info == pending.end()) continue;
            const auto [keepAlive, headOnly] = info->second;
            pending.erase(info);
            auto it = connections.find(id);
            if (it == connections.end()) continue;  // the client went away meanwhile
            Answer(*it->second, std::move(response), keepAlive, headOnly, now);
            if (!Writable(*it->second, now)) connections.erase(it);
        }
    }

    // Applies the time bounds; answers how long the loop may sleep.
    int Deadlines(Clock::time_point now) {
        Clock::time_point next = now + Millis(kMaxWaitMillis);
        for (auto it = connections.begin(); it != connections.end();) {
            Connection& c = *it->second;
            bool drop = false;
            Clock::time_point due = Clock::time_point::max();
            switch (c.state) {
                case Connection::State::Reading:
                    due = c.begun ? c.requestStart + Millis(options.requestMillis)
                                  : c.idleSince + Millis(options.idleMillis);
                    if (now >= due) {
                        if (!c.begun) {
                            drop = true;
                        } else {
                            Response late;
                            late.status = 408;
                            Answer(c, std::move(late), false, false, now);
                            drop = !Writable(c, now);
                            due = c.lastProgress + Millis(options.requestMillis);
                        }
                    }
                    break;
                case Connection::State::Waiting:
                    due = c.writeAt;
                    if (now >= due) {
                        c.state = Connection::State::Writing;
                        c.lastProgress = now;
                        Fill(c);
                        drop = !Writable(c, now);
                        due = now + Millis(options.requestMillis);
                    }
                    break;
                case Connection::State::Writing:
                    due = c.lastProgress + Millis(options.requestMillis);
                    drop = now >= due;
                    break;
                case Connection::State::Working: break;
            }
            if (drop) {
                it = connections.erase(it);
                continue;
            }
            next = std::min(next, due);
            ++it;
        }
        if (acceptPausedUntil > now) next = std::min(next, acceptPausedUntil);
        const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(next - now).count();
        return static_cast<int>(std::clamp<int64_t>(wait + 1, 1, kMaxWaitMillis));
    }

    void Serve() {
        std::vector<std::thread> workers;
        for (int i = 0; i < std::max(1, options.workers); ++i) workers.emplace_back([this] { Work(); });
        std::vector<pollfd> polled;
        std::vector<uint64_t> ids;
        int wait = 0;
        while (!stopping) {
            polled.clear();
            ids.clear();
            Clock::time_point now = Clock::now();
            polled.push_back({wake, POLLIN, 0});
            polled.push_back({now >= acceptPausedUntil ? listener : -1, POLLIN, 0});
            for (auto& [id, c] : connections) {
                short events = 0;
                if (c->state == Connection::State::Reading) events = POLLIN;
                if (c->state == Connection::State::Writing) events = POLLOUT;
                if (!events) continue;
                polled.push_back({c->fd, events, 0});
                ids.push_back(id);
            }
            if (::poll(polled.data(), polled.size(), wait) < 0 && errno != EINTR) {
                Log(std::string("poll failed: ") + std::strerror(errno));
                break;
            }
            now = Clock::now();
            if (polled[0].revents) TakeAnswers(now);
            if (polled[1].revents) Accept(now);
            for (size_t i = 0; i < ids.size(); ++i) {
                const short revents = polled[i + 2].revents;
                if (!revents) continue;
                auto it = connections.find(ids[i]);
                if (it == connections.end()) continue;
                Connection& c = *it->second;
                bool keep = true;
                if (c.state == Connection::State::Reading && (revents & (POLLIN | POLLHUP | POLLERR)))
                    keep = Readable(c, now);
                else if (c.state == Connection::State::Writing && (revents & (POLLOUT | POLLHUP | POLLERR)))
                    keep = Writable(c, now);
                if (!keep) connections.erase(it);
            }
            wait = Deadlines(now);
        }
        {
            std::lock_guard lock(mutex);
            workersEnd = true;
            jobs.clear();
        }
        ready.notify_all();
        for (auto& worker : workers) worker.join();
        connections.clear();
        pending.clear();
        answered.clear();
    }
};

HttpFront::HttpFront(FrontOptions options) : _options(options), _loop(std::make_unique<Loop>(_options)) {}

HttpFront::~HttpFront() = default;

void HttpFront::Route(std::string method, const std::string& pattern, Handler handler) {
    _loop->routes.push_back({std::move(method), std::regex(pattern), std::move(handler)});
}

int HttpFront::Bind(const std::string& host, int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return 0;
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    socklen_t length = sizeof addr;
    if (::inet_pton(AF_INET, host.c_str(), &addr.sin_addr) != 1 ||
        ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, SOMAXCONN) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &length) != 0) {
        ::close(fd);
        return 0;
    }
    if (_loop->listener >= 0) ::close(_loop->listener);
    _loop->listener = fd;
    return ntohs(addr.sin_port);
}

bool HttpFront::Serve() {
    if (_loop->listener < 0 || _loop->wake < 0) return false;
    _serving = true;
    _loop->Serve();
    _serving = false;
    return true;
}

void HttpFront::Stop() {
    _loop->stopping = true;
    _loop->Wake();
}

void ServeFile(const Request& request, Response& response, int fd, int64_t size, const std::string& type,
               size_t maxRanges) {
    auto file = std::make_shared<OpenFile>(fd);
    response.body.clear();
    response.SetField("Accept-Ranges", "bytes");
    const std::string& field = request.Field("Range");
    const RangeAsk ask = field.empty() ? RangeAsk{} : ParseRanges(field, size, maxRanges);
    const std::string total = "/" + std::to_string(size);
    auto span = [&](const ByteRange& r) { return std::to_string(r.first) + "-" + std::to_string(r.last) + total; };
    switch (ask.kind) {
        case RangeAsk::Kind::Whole:
            response.status = 200;
            response.SetField("Content-Type", type);
            response.body.push_back({{}, file, 0, size});
            return;
        case RangeAsk::Kind::Unsatisfiable:
            response.status = 416;
            response.SetField("Content-Range", "bytes */" + std::to_string(size));
            return;
        case RangeAsk::Kind::Parts: break;
    }
    response.status = 206;
    if (ask.ranges.size() == 1) {
        response.SetField("Content-Type", type);
        response.SetField("Content-Range", "bytes " + span(ask.ranges[0]));
        response.body.push_back({{}, file, ask.ranges[0].first, ask.ranges[0].Length()});
        return;
    }
    const std::string boundary = Boundary();
    response.SetField("Content-Type", "multipart/byteranges; boundary=" + boundary);
    for (size_t i = 0; i < ask.ranges.size(); ++i) {
        response.body.push_back({(i ? "\r\n--" : "--") + boundary + "\r\nContent-Type: " + type +
                                 "\r\nContent-Range: bytes " + span(ask.ranges[i]) + "\r\n\r\n"});
        response.body.push_back({{}, file, ask.ranges[i].first, ask.ranges[i].Length()});
    }
    response.body.push_back({"\r\n--" + boundary + "--\r\n"});
}

}  // namespace local::http

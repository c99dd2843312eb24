#pragma once
// The server's HTTP front: its own connections, read and written by one loop, and a few
// workers that run the routes.
//
// The loop reads each request whole, within the bounds of `Limits`, before a worker sees it,
// and writes each answer as the client takes it, a file piece by piece from disk. So a
// worker is held only while a route runs: a client that sends slowly, sends nothing or
// reads slowly holds none, and a connection holds at most one. What a client may cost is
// bounded in time too: a connection that has begun no request is closed after
// `idleMillis`, a request not received whole within `requestMillis` is refused, and an
// answer that makes no progress for `requestMillis` is given up. Past `maxConnections`, the
// connection idle the longest makes room for a new one, else the one whose request has been
// coming in the longest.
//
// Every socket has Nagle's algorithm off and every answer's head goes out with its body in
// one write, so a request on a kept-alive connection costs one round trip.

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "local/server/http_message.h"

namespace local::http {

struct FrontOptions {
    int workers = 8;
    int idleMillis = 5000;
    int requestMillis = 10000;
    size_t maxConnections = 256;
    size_t maxRanges = 16;  // in one request for parts of a file
    Limits limits;
};

class HttpFront {
public:
    using Handler = std::function<void(const Request&, Response&)>;

    explicit HttpFront(FrontOptions options);
    ~HttpFront();
    HttpFront(const HttpFront&) = delete;
    HttpFront& operator=(const HttpFront&) = delete;

    // A route: a method and a pattern the whole decoded path must match (its captures go to
    // `Request::matches`). A HEAD takes the GET route and its answer loses the body.
    void Route(std::string method, const std::string& pattern, Handler handler);

    // Binds `host`:`port` (0: any free port); the port bound, or 0 when it cannot.
    int Bind(const std::string& host, int port);
    // Serves on the calling thread until Stop; false when nothing is bound.
    bool Serve();
    // Ends Serve; safe from any thread and from a signal handler.
    void Stop();
    bool Serving() const { return _serving; }
    const FrontOptions& Options() const { return _options; }

private:
    struct Loop;
    FrontOptions _options;
    std::unique_ptr<Loop> _loop;
    std::atomic<bool> _serving = false;
};

// Answers a GET or HEAD with the open file `fd` of `size` bytes: whole, or the ranges its
// "Range" field asks for (one part or a multi-part answer), or 416 when they cannot be
// served. The file is read only as the answer is written.
void ServeFile(const Request& request, Response& response, int fd, int64_t size, const std::string& type,
               size_t maxRanges);

}  // namespace local::http

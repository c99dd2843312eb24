#pragma once
// The engine's HTTP client: transfers run inside libcurl's multi interface, which the
// engine polls once a frame (its Input stage), so that no transfer ever blocks a frame.
//
//   auto request = HttpRequest::Post(url, body, {{"UserKey", key}}, 8);
//   request->Send();
//   co_await Until([request] { return request->IsDone(); });
//   if (request->IsNetworkError()) ...
//
// A finished transfer reports a network error (no connection, a time-out, a cut reply:
// `IsNetworkError`) apart from an HTTP error status (`IsHttpError`, a status of 400 or
// more). A time-out's error text is "Request timeout". For a GET, "file://" addresses and
// plain local paths are read from disk (downloads that may come from a local folder); a
// POST never reads a file. A HEAD asks for the reply's headers alone (a size without the
// body); for a local file it answers the file's length as its "Content-Length".
//
// Requests are shared: the client keeps one alive while it is in flight. Everything runs
// on the main thread.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class HttpRequest : public std::enable_shared_from_this<HttpRequest> {
public:
    using Headers = std::vector<std::pair<std::string, std::string>>;
    static constexpr const char* kTimeoutText = "Request timeout";

    // A POST of raw bytes, sent in one piece with its length (never chunked, no 100 Continue).
    static std::shared_ptr<HttpRequest> Post(std::string url, std::vector<uint8_t> body, Headers headers,
                                             int timeoutSec);
    static std::shared_ptr<HttpRequest> Get(std::string url, Headers headers = {}, int timeoutSec = 0);
    // The headers of a GET's reply without its body: `Data` stays empty.
    static std::shared_ptr<HttpRequest> Head(std::string url, Headers headers = {}, int timeoutSec = 0);
    ~HttpRequest();

    // Begins the transfer; it completes in a later poll.
    void Send();
    // Ends the transfer now; it then reports a network error "Request aborted".
    void Abort();

    bool IsDone() const { return _done; }
    bool IsNetworkError() const { return _networkError; }
    bool IsHttpError() const { return _httpError; }
    bool IsTimeoutError() const { return _error == kTimeoutText; }
    const std::string& Error() const { return _error; }
    // The HTTP status, 0 when none came.
    int64_t ResponseCode() const { return _responseCode; }
    // 0 to 1.
    float UploadProgress() const;
    float DownloadProgress() const;
    const std::vector<uint8_t>& Data() const { return _data; }
    std::vector<uint8_t>& Data() { return _data; }
    const std::string& Url() const { return _url; }
    // A header of the final reply (after redirects), by name in any case; none when absent.
    std::optional<std::string> ResponseHeader(std::string_view name) const;

    struct Internal;

private:
    friend class Http;
    HttpRequest() = default;
    void Finish(int curlCode, int64_t status);
    void ReadLocalFile();

    std::string _url;
    std::string _method = "GET";
    std::vector<uint8_t> _body;
    Headers _headers;
    Headers _responseHeaders;
    int _timeoutSec = 0;
    std::vector<uint8_t> _data;
    std::string _error;
    int64_t _responseCode = 0;
    double _upTotal = 0, _upNow = 0, _downTotal = 0, _downNow = 0;
    bool _sent = false, _done = false, _networkError = false, _httpError = false;
    std::unique_ptr<Internal> _internal;
};

// The client behind every request, polled by the engine each frame.
class Http {
public:
    // Advances every transfer without waiting; completed ones are marked done. The engine
    // calls this in its Input stage; tests may call it directly.
    static void Poll();
    // Starts opening libcurl on a thread of its own, so that the first request finds it
    // open (the first request opens it itself otherwise).
    static void OpenAhead();
    // Transfers in flight.
    static size_t Active();
    // Requests sent since the start, finished or not: a transfer begun and ended between two
    // looks at Active() still moves it.
    static size_t Sent();
    // Called as each request is sent, before any byte leaves (a test harness's ledger); null
    // for none.
    static void WatchSends(void (*watcher)(void* context), void* context);
    // Aborts every transfer and closes the kept-alive connections (tests, shutdown).
    static void CloseConnections();

private:
    friend class HttpRequest;
    static void Start(std::shared_ptr<HttpRequest> request);
    static void Remove(HttpRequest* request);
};

}  // namespace engine

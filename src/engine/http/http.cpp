#include "engine/http/http.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/system_library.h"

namespace engine {

struct HttpRequest::Internal {
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
};

namespace {

// libcurl is opened at run time (system_library.h): with its protocols' libraries it is a
// fifth of what the loader would bind before `main`. The entries the client calls:
// clang-format off
#define MABREL_CURL_ENTRIES(X)  \
    X(curl_global_init)         \
    X(curl_multi_init)          \
    X(curl_multi_cleanup)       \
    X(curl_multi_add_handle)    \
    X(curl_multi_remove_handle) \
    X(curl_multi_perform)       \
    X(curl_multi_info_read)     \
    X(curl_easy_init)           \
    X(curl_easy_cleanup)        \
    X(curl_easy_setopt)         \
    X(curl_easy_getinfo)        \
    X(curl_easy_strerror)       \
    X(curl_slist_append)        \
    X(curl_slist_free_all)
// clang-format on

MABREL_SYSTEM_ENTRIES(CurlEntries, MABREL_CURL_ENTRIES);

// Among libcurl's libraries is a TLS library that only its streaming protocol uses, which the
// game never speaks (its own TLS is another), and which sets itself up as it is loaded: its
// ciphers and its system settings, most of a megabyte kept for the life of the process. It
// is told not to; whatever used it would set it up itself first. Set before `main`, while
// the process has one thread, and kept if the environment set it already.
const bool g_tlsUnsetUp = [] { return setenv("GNUTLS_NO_IMPLICIT_INIT", "1", 0) == 0; }();

SystemLibrary& CurlLibrary() {
    static SystemLibrary library("libcurl.so.4");
    return library;
}

std::string NoClientText();

// libcurl's entries, once it is open; `complete` is false when it or one of them is missing
// (then every request fails as a network error).
const CurlEntries& Curl() {
    static const CurlEntries entries = [] {
        CurlLibrary().Handle();
        CurlEntries e = CurlEntries::Read(CurlLibrary());
        if (e.complete)
            e.curl_global_init(CURL_GLOBAL_DEFAULT);
        else
            Log::Error("{}", NoClientText());
        return e;
    }();
    return entries;
}

std::string NoClientText() { return "no HTTP client: " + CurlLibrary().Error(); }

struct ClientState {
    CURLM* multi = nullptr;  // made at the first request sent, once libcurl is open
    std::map<CURL*, std::shared_ptr<HttpRequest>> inFlight;
    std::vector<std::shared_ptr<HttpRequest>> localReads;  // finished in the next poll
    std::vector<std::shared_ptr<HttpRequest>> unsent;      // failed in the next poll: no libcurl
    size_t sent = 0;                                       // every request ever sent
    void (*sendWatcher)(void*) = nullptr;
    void* sendWatcherContext = nullptr;
    bool stageInstalled = false;

    CURLM* Multi() {
        if (!multi) multi = Curl().curl_multi_init();
        return multi;
    }
};

ClientState& State() {
    static ClientState* state = new ClientState();  // lives to the process end: curl must not outlive it
    return *state;
}

void InstallStage() {
    auto& s = State();
    if (s.stageInstalled) return;
    s.stageInstalled = true;
    Engine::AddStage(FrameStage::Input, [] { Http::Poll(); });
}

size_t OnData(char* data, size_t size, size_t count, void* user) {
    auto* out = static_cast<std::vector<uint8_t>*>(user);
    out->insert(out->end(), data, data + size * count);
    return size * count;
}

bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// One header line of a reply. A status line begins the next reply (after a redirect or a
// 100 Continue): only the last reply's headers are kept.
size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    auto* out = static_cast<HttpRequest::Headers*>(user);
    std::string_view line(data, size * count);
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
    if (line.starts_with("HTTP/")) {
        out->clear();
        return size * count;
    }
    size_t colon = line.find(':');
    if (colon == std::string_view::npos) return size * count;
    std::string_view value = line.substr(colon + 1);
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
    out->emplace_back(std::string(line.substr(0, colon)), std::string(value));
    return size * count;
}

bool IsLocal(const std::string& url, std::string* path) {
    constexpr std::string_view kFile = "file://";
    if (url.starts_with(kFile)) {
        *path = url.substr(kFile.size());
        return true;
    }
    if (url.find("://") == std::string::npos) {
        *path = url;
        return true;
    }
    return false;
}

}  // namespace

std::shared_ptr<HttpRequest> HttpRequest::Post(std::string url, std::vector<uint8_t> body, Headers headers,
                                               int timeoutSec) {
    std::shared_ptr<HttpRequest> r(new HttpRequest());
    r->_url = std::move(url);
    r->_method = "POST";
    r->_body = std::move(body);
    r->_headers = std::move(headers);
    r->_timeoutSec = timeoutSec;
    return r;
}

std::shared_ptr<HttpRequest> HttpRequest::Get(std::string url, Headers headers, int timeoutSec) {
    std::shared_ptr<HttpRequest> r(new HttpRequest());
    r->_url = std::move(url);
    r->_headers = std::move(headers);
    r->_timeoutSec = timeoutSec;
    return r;
}

std::shared_ptr<HttpRequest> HttpRequest::Head(std::string url, Headers headers, int timeoutSec) {
    auto r = Get(std::move(url), std::move(headers), timeoutSec);
    r->_method = "HEAD";
    return r;
}

std::optional<std::string> HttpRequest::ResponseHeader(std::string_view name) const {
    for (const auto& [key, value] : _responseHeaders)
        if (SameName(key, name)) return value;
    return std::nullopt;
}

HttpRequest::~HttpRequest() {
    if (_internal) {
        if (_internal->easy) Curl().curl_easy_cleanup(_internal->easy);
        if (_internal->headers) Curl().curl_slist_free_all(_internal->headers);
    }
}

float HttpRequest::UploadProgress() const {
    if (_upTotal > 0) return static_cast<float>(std::min(1.0, _upNow / _upTotal));
    // Nothing to upload: complete once the server has answered.
    return _responseCode > 0 || (_done && !_networkError) ? 1.0f : 0.0f;
}

float HttpRequest::DownloadProgress() const {
    if (_done && !_networkError) return 1.0f;
    if (_downTotal > 0) return static_cast<float>(std::min(1.0, _downNow / _downTotal));
    return 0.0f;
}

void HttpRequest::Send() {
    if (_sent) return;
    _sent = true;
    ++State().sent;
    if (State().sendWatcher) State().sendWatcher(State().sendWatcherContext);
    InstallStage();
    std::string path;
    // Only a download may come from a local folder: a POST always goes to a server.
    if (_method != "POST" && IsLocal(_url, &path)) {
        State().localReads.push_back(shared_from_this());
        return;
    }
    if (!Curl().complete) {
        State().unsent.push_back(shared_from_this());
        return;
    }
    _internal = std::make_unique<Internal>();
    CURL* easy = Curl().curl_easy_init();
    _internal->easy = easy;
    Curl().curl_easy_setopt(easy, CURLOPT_URL, _url.c_str());
    Curl().curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // A request is small and waits for its answer: sent at once, never held back for an
    // acknowledgement of the one before it on a reused connection.
    Curl().curl_easy_setopt(easy, CURLOPT_TCP_NODELAY, 1L);
    // Local files are read above; a transfer speaks HTTP only, redirects included.
    Curl().curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    Curl().curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    Curl().curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &OnData);
    Curl().curl_easy_setopt(easy, CURLOPT_WRITEDATA, &_data);
    Curl().curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &OnHeader);
    Curl().curl_easy_setopt(easy, CURLOPT_HEADERDATA, &_responseHeaders);
    if (_method == "HEAD") Curl().curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
    Curl().curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    Curl().curl_easy_setopt(easy, CURLOPT_XFERINFODATA, this);
    Curl().curl_easy_setopt(
        easy, CURLOPT_XFERINFOFUNCTION,
        +[](void* user, curl_off_t dlTotal, curl_off_t dlNow, curl_off_t ulTotal, curl_off_t ulNow) {
            auto* r = static_cast<HttpRequest*>(user);
            r->_downTotal = static_cast<double>(dlTotal);
            r->_downNow = static_cast<double>(dlNow);
            if (ulTotal > 0) r->_upTotal = static_cast<double>(ulTotal);
            r->_upNow = static_cast<double>(ulNow);
            return 0;
        });
    if (_timeoutSec > 0) Curl().curl_easy_setopt(easy, CURLOPT_TIMEOUT, static_cast<long>(_timeoutSec));
    if (_method == "POST") {
        Curl().curl_easy_setopt(easy, CURLOPT_POST, 1L);
        Curl().curl_easy_setopt(easy, CURLOPT_POSTFIELDS, reinterpret_cast<const char*>(_body.data()));
        Curl().curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(_body.size()));
        _upTotal = static_cast<double>(_body.size());
        // The body goes out at once, in one piece.
        _internal->headers = Curl().curl_slist_append(_internal->headers, "Expect:");
        _internal->headers = Curl().curl_slist_append(_internal->headers, "Transfer-Encoding:");
    }
    for (auto& [name, value] : _headers) {
        // "Name;" is how libcurl sends a header with an empty value ("Name:" would remove it).
        std::string line = value.empty() ? name + ";" : name + ": " + value;
        _internal->headers = Curl().curl_slist_append(_internal->headers, line.c_str());
    }
    if (_internal->headers) Curl().curl_easy_setopt(easy, CURLOPT_HTTPHEADER, _internal->headers);
    Http::Start(shared_from_this());
}

void HttpRequest::Abort() {
    if (_done) return;
    Http::Remove(this);
    _done = true;
    _networkError = true;
    _error = "Request aborted";
}

void HttpRequest::ReadLocalFile() {
    std::string path;
    IsLocal(_url, &path);
    _done = true;
    if (_method == "HEAD") {
        std::error_code ec;
        auto size = std::filesystem::file_size(path, ec);
        if (ec) {
            _networkError = true;
            _error = "Cannot open file " + path;
            return;
        }
        _responseHeaders = {{"Content-Length", std::to_string(size)}};
        return;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        _networkError = true;
        _error = "Cannot open file " + path;
        return;
    }
    _data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void HttpRequest::Finish(int curlCode, int64_t status) {
    _done = true;
    _responseCode = status;
    if (curlCode == CURLE_OPERATION_TIMEDOUT) {
        _networkError = true;
        _error = kTimeoutText;
    } else if (curlCode != CURLE_OK) {
        _networkError = true;
        _error = Curl().complete ? Curl().curl_easy_strerror(static_cast<CURLcode>(curlCode)) : NoClientText();
    } else if (status >= 400) {
        _httpError = true;
        _error = "HTTP/1.1 " + std::to_string(status);
    }
}

void Http::Start(std::shared_ptr<HttpRequest> request) {
    auto& s = State();
    CURL* easy = request->_internal->easy;
    s.inFlight[easy] = std::move(request);
    Curl().curl_multi_add_handle(s.Multi(), easy);
    // Sent now, not at the next poll: the server works on it while the frame that asked goes
    // on, where the request would otherwise wait for the next frame's poll to leave.
    int running = 0;
    Curl().curl_multi_perform(s.multi, &running);
}

void Http::Remove(HttpRequest* request) {
    auto& s = State();
    std::erase_if(s.localReads, [&](auto& r) { return r.get() == request; });
    std::erase_if(s.unsent, [&](auto& r) { return r.get() == request; });
    if (!request->_internal || !request->_internal->easy) return;
    auto it = s.inFlight.find(request->_internal->easy);
    if (it == s.inFlight.end()) return;
    Curl().curl_multi_remove_handle(s.multi, request->_internal->easy);
    auto keep = std::move(it->second);  // freed after the map entry is gone
    s.inFlight.erase(it);
}

void Http::Poll() {
    auto& s = State();
    if (!s.localReads.empty()) {
        auto reads = std::move(s.localReads);
        s.localReads.clear();
        for (auto& r : reads) r->ReadLocalFile();
    }
    if (!s.unsent.empty()) {
        auto failed = std::move(s.unsent);
        s.unsent.clear();
        for (auto& r : failed) r->Finish(CURLE_FAILED_INIT, 0);
    }
    if (s.inFlight.empty()) return;
    const CurlEntries& curl = Curl();
    int running = 0;
    curl.curl_multi_perform(s.multi, &running);
    int left = 0;
    while (CURLMsg* msg = curl.curl_multi_info_read(s.multi, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        CURL* easy = msg->easy_handle;
        CURLcode code = msg->data.result;
        auto it = s.inFlight.find(easy);
        if (it == s.inFlight.end()) continue;
        auto request = std::move(it->second);
        s.inFlight.erase(it);
        curl.curl_multi_remove_handle(s.multi, easy);
        long status = 0;
        curl.curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        request->Finish(code, status);
    }
}

void Http::CloseConnections() {
    auto& s = State();
    std::vector<std::shared_ptr<HttpRequest>> active;
    for (auto& [easy, request] : s.inFlight) active.push_back(request);
    for (auto& request : s.unsent) active.push_back(request);
    for (auto& request : active) request->Abort();
    s.localReads.clear();
    if (s.multi) Curl().curl_multi_cleanup(s.multi);
    s.multi = nullptr;  // made again at the next request
}

size_t Http::Sent() { return State().sent; }

void Http::WatchSends(void (*watcher)(void* context), void* context) {
    State().sendWatcher = watcher;
    State().sendWatcherContext = context;
}

size_t Http::Active() { return State().inFlight.size() + State().localReads.size() + State().unsent.size(); }

void Http::OpenAhead() { CurlLibrary().OpenAhead(); }

}  // namespace engine

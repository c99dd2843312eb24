// The kit's own HTTP client as the desktop offers it: requests and responses as plain
// records, one shared client that transfers on the kit's worker thread, a small cache and
// the data receivers the game may connect.
//
// Only the loopback host is contacted, as for purchases: any other address answers a
// failed response without a transfer. The cache keeps the last successful GET answer per
// cache key; the policies read it as their names say (PreferNetwork falls back to it when
// the transfer fails). A stream request hands its body to the data receiver in chunks,
// then one chunk of length 0 to end it, and the callback gets the response without body.
#include <httplib.h>

#include <strings.h>
#include <algorithm>
#include <atomic>
#include <cstring>

#include "local/kit/kit_state.h"
#include "local/kit/native.h"

#define ORVANE_PROTOTYPE(name, R, params, args, tests) extern "C" ORVANE_EXPORT R Orvane_##name params;
ORVANE_NETWORK_ENTRIES(ORVANE_PROTOTYPE)
#undef ORVANE_PROTOTYPE

using namespace kit;

namespace {

constexpr int32_t kDefaultTimeoutSeconds = 30;
constexpr size_t kStreamChunk = 4096;
constexpr size_t kCacheEntries = 64;
enum Method { kHead = 1, kGet = 2, kPut = 3, kPost = 4, kDelete = 5 };
enum Cache { kAlwaysNetwork = 0, kPreferNetwork = 1, kPreferCache = 2, kAlwaysCache = 3 };
enum Connection { kUnknown = 0, kHttp1 = 1 };

struct NetworkRequest {
    int32_t method = kGet;
    std::string url;
    StringStringMap headers;
    std::vector<uint8_t> body;
    int64_t timeout = kDefaultTimeoutSeconds;
    Text customCacheKey;
    int32_t cacheControl = kPreferNetwork;
    bool stream = false;
    bool chunked = false;

    std::string PreferedCacheKey() const { return customCacheKey ? *customCacheKey : url; }
};

struct NetworkResponse {
    int32_t status = 0;
    StringStringMap headers;
    std::vector<uint8_t> body;
    Text errorMessage;
    bool cached = false;
    bool succeed = false;
    int32_t connectionType = kUnknown;
};

struct DataDelegate {
    uint32_t id = 0;
    std::atomic<OrvaneDataResponseRoutine> onResponse{nullptr};
    std::atomic<OrvaneDataStreamRoutine> onStream{nullptr};
};

struct NetworkManager {
    std::mutex lock;
    int32_t timeout = 0;  // 0: each request's own
    int32_t debugLevel = 6;
    DataDelegate* receiver = nullptr;
    int32_t nextRequestId = 1;
    std::map<std::string, NetworkResponse> cache;
    std::deque<std::string> cacheOrder;  // oldest first
};

NetworkManager& Shared() {
    static NetworkManager shared;  // lives as long as the library
    return shared;
}

std::atomic<uint32_t> g_nextDelegateId{1};

std::string Need(const char* text, const char* param) {
    if (!text) throw Raised{Kind::ArgumentNull, std::string(param) + " is null", param};
    return text;
}

const uint8_t* BodyBuffer(std::vector<uint8_t>& body, uint32_t* length) {
    if (length) *length = static_cast<uint32_t>(body.size());
    return body.empty() ? nullptr : body.data();
}

// "http://127.0.0.1:8080/game/x?y" -> base "http://127.0.0.1:8080", path "/game/x?y".
bool SplitLoopback(const std::string& url, std::string& base, std::string& path) {
    for (const char* prefix : {"http://127.0.0.1", "http://localhost"}) {
        std::string p = prefix;
        if (url.rfind(p, 0) != 0) continue;
        if (url.size() > p.size() && url[p.size()] != ':' && url[p.size()] != '/') continue;
        size_t slash = url.find('/', p.size());
        base = url.substr(0, slash);
        path = slash == std::string::npos ? "/" : url.substr(slash);
        return true;
    }
    return false;
}

NetworkResponse Failed(const std::string& message) {
    NetworkResponse response;
    response.errorMessage = message;
    return response;
}

NetworkResponse Transfer(const NetworkRequest& request, int32_t managerTimeout) {
    std::string base, path;
    if (!SplitLoopback(request.url, base, path)) return Failed("the desktop kit reaches only this machine");
    httplib::Client client(base);
    int64_t seconds = managerTimeout > 0 ? managerTimeout : request.timeout;
    if (seconds <= 0) seconds = kDefaultTimeoutSeconds;
    client.set_connection_timeout(static_cast<time_t>(seconds));
    client.set_read_timeout(static_cast<time_t>(seconds));
    client.set_write_timeout(static_cast<time_t>(seconds));
    httplib::Headers headers;
    std::string contentType = "application/octet-stream";
    for (const auto& [name, value] : request.headers.items) {
        if (strcasecmp(name.c_str(), "Content-Type") == 0)
            contentType = value;
        else
            headers.emplace(name, value);
    }
    std::string body(request.body.begin(), request.body.end());
    if (request.method < kHead || request.method > kDelete)
        return Failed("unknown method " + std::to_string(request.method));
    auto run = [&]() -> httplib::Result {
        switch (request.method) {
            case kHead: return client.Head(path, headers);
            case kGet: return client.Get(path, headers);
            case kDelete: return client.Delete(path, headers, body, contentType);
            default: break;
        }
        const bool put = request.method == kPut;
        if (request.chunked) {
            // Sent in pieces without a length: the server reads a chunked body.
            auto provider = [&body, sent = size_t(0)](size_t, httplib::DataSink& sink) mutable {
                if (sent < body.size()) {
                    size_t n = std::min(kStreamChunk, body.size() - sent);
                    sink.write(body.data() + sent, n);
                    sent += n;
                }
                if (sent >= body.size()) sink.done();
                return true;
            };
            return put ? client.Put(path, headers, provider, contentType)
                       : client.Post(path, headers, provider, contentType);
        }
        return put ? client.Put(path, headers, body, contentType) : client.Post(path, headers, body, contentType);
    };
    httplib::Result result = run();
    if (!result) return Failed(httplib::to_string(result.error()));
    NetworkResponse response;
    response.status = result->status;
    response.succeed = result->status >= 200 && result->status < 300;
    response.connectionType = kHttp1;
    for (const auto& [name, value] : result->headers) response.headers.items[name] = value;
    response.body.assign(result->body.begin(), result->body.end());
    if (!response.succeed) response.errorMessage = "HTTP " + std::to_string(result->status);
    return response;
}

std::optional<NetworkResponse> FromCache(const std::string& key) {
    std::lock_guard lock(Shared().lock);
    auto it = Shared().cache.find(key);
    if (it == Shared().cache.end()) return std::nullopt;
    NetworkResponse hit = it->second;
    hit.cached = true;
    hit.connectionType = kUnknown;
    return hit;
}

void Remember(const std::string& key, const NetworkResponse& response) {
    std::lock_guard lock(Shared().lock);
    auto& shared = Shared();
    if (!shared.cache.count(key)) shared.cacheOrder.push_back(key);
    shared.cache[key] = response;
    while (shared.cacheOrder.size() > kCacheEntries) {
        shared.cache.erase(shared.cacheOrder.front());
        shared.cacheOrder.pop_front();
    }
}

NetworkResponse Answer(const NetworkRequest& request, int32_t managerTimeout) {
    const std::string key = request.PreferedCacheKey();
    const bool cacheable = request.method == kGet;
    if (cacheable && (request.cacheControl == kPreferCache || request.cacheControl == kAlwaysCache))
        if (auto hit = FromCache(key)) return *hit;
    if (request.cacheControl == kAlwaysCache) return Failed("not in the cache");
    NetworkResponse response = Transfer(request, managerTimeout);
    if (cacheable && response.succeed) Remember(key, response);
    if (cacheable && !response.succeed && request.cacheControl == kPreferNetwork)
        if (auto hit = FromCache(key)) return *hit;
    return response;
}

// Runs on the worker: the transfer, the receiver's chunks, then the callback.
void Deliver(NetworkRequest request, int32_t requestId, OrvaneResponseCallback done, intptr_t context) {
    int32_t managerTimeout;
    DataDelegate* receiver;
    {
        std::lock_guard lock(Shared().lock);
        managerTimeout = Shared().timeout;
        receiver = Shared().receiver;
    }
    NetworkResponse response = Answer(request, managerTimeout);
    if (receiver && request.stream) {
        if (auto onStream = receiver->onStream.load()) {
            for (size_t at = 0; at < response.body.size(); at += kStreamChunk) {
                size_t n = std::min(kStreamChunk, response.body.size() - at);
                onStream(receiver, requestId, response.body.data() + at, static_cast<uint32_t>(n));
            }
            onStream(receiver, requestId, nullptr, 0);
        }
        response.body.clear();
    }
    if (receiver)
        if (auto onResponse = receiver->onResponse.load()) onResponse(receiver, requestId, &response);
    if (done) done(&response, context);
}

}  // namespace

// ---- requests -------------------------------------------------------------------------------------------------------
void* Orvane_new_NetworkRequest__SWIG_0() { return new NetworkRequest(); }
void* Orvane_new_NetworkRequest__SWIG_1(const char* url) {
    return Guard<void*>(Mod::Core, [&]() -> void* {
        auto* request = new NetworkRequest();
        request->url = Need(url, "url");
        return request;
    });
}
void* Orvane_new_NetworkRequest__SWIG_2(void* other) {
    return Guard<void*>(Mod::Core, [&]() -> void* { return new NetworkRequest(*Obj<NetworkRequest>(other, "other")); });
}
void Orvane_delete_NetworkRequest(void* self) { delete static_cast<NetworkRequest*>(self); }

#define KIT_REQUEST(self) Obj<NetworkRequest>(self)
#define KIT_CHAIN(...)                              \
    return Guard<void*>(Mod::Core, [&]() -> void* { \
        auto* r = KIT_REQUEST(self);                \
        __VA_ARGS__;                                \
        return r;                                   \
    })

void* Orvane_NetworkRequest_setMethod(void* self, int32_t method) { KIT_CHAIN(r->method = method); }
int32_t Orvane_NetworkRequest_getMethod(void* self) {
    return Guard<int32_t>(Mod::Core, [&] { return KIT_REQUEST(self)->method; });
}
void* Orvane_NetworkRequest_setUrl(void* self, const char* url) { KIT_CHAIN(r->url = Need(url, "url")); }
char* Orvane_NetworkRequest_getUrl(void* self) {
    return Guard<char*>(Mod::Core, [&] { return MakeText(Mod::Core, KIT_REQUEST(self)->url); });
}
void* Orvane_NetworkRequest_appendHeader(void* self, const char* name, const char* value) {
    KIT_CHAIN(r->headers.items[Need(name, "name")] = Need(value, "value"));
}
void Orvane_NetworkRequest_removeHeader(void* self, const char* name) {
    Guard<void>(Mod::Core, [&] { KIT_REQUEST(self)->headers.items.erase(Need(name, "name")); });
}
void Orvane_NetworkRequest_clearHeaders(void* self) {
    Guard<void>(Mod::Core, [&] { KIT_REQUEST(self)->headers.items.clear(); });
}
char* Orvane_NetworkRequest_getHeader(void* self, const char* name) {
    return Guard<char*>(Mod::Core, [&]() -> char* {
        auto& items = KIT_REQUEST(self)->headers.items;
        auto it = items.find(Need(name, "name"));
        return it == items.end() ? nullptr : MakeText(Mod::Core, it->second);
    });
}
void* Orvane_NetworkRequest__getHeaders(void* self) {
    return Guard<void*>(Mod::Core, [&]() -> void* { return new StringStringMap(KIT_REQUEST(self)->headers); });
}
void* Orvane_NetworkRequest_setCustomCacheKey(void* self, const char* key) {
    KIT_CHAIN(r->customCacheKey = Need(key, "key"));
}
char* Orvane_NetworkRequest_getCustomCacheKey(void* self) {
    return Guard<char*>(Mod::Core, [&] { return MakeText(Mod::Core, KIT_REQUEST(self)->customCacheKey); });
}
char* Orvane_NetworkRequest_getPreferedCacheKey(void* self) {
    return Guard<char*>(Mod::Core, [&] { return MakeText(Mod::Core, KIT_REQUEST(self)->PreferedCacheKey()); });
}
int32_t Orvane_NetworkRequest_hasCustomCacheKey(void* self) {
    return Guard<int32_t>(Mod::Core, [&] { return KIT_REQUEST(self)->customCacheKey ? 1 : 0; });
}
void* Orvane_NetworkRequest_setCacheLoadControl(void* self, int32_t control) { KIT_CHAIN(r->cacheControl = control); }
int32_t Orvane_NetworkRequest_getCacheLoadControl(void* self) {
    return Guard<int32_t>(Mod::Core, [&] { return KIT_REQUEST(self)->cacheControl; });
}
int32_t Orvane_NetworkRequest_DEFAULT_TIMEOUT_SECONDS_get() { return kDefaultTimeoutSeconds; }
void* Orvane_NetworkRequest__setTimeout(void* self, int64_t seconds) { KIT_CHAIN(r->timeout = seconds); }
int64_t Orvane_NetworkRequest__getTimeout(void* self) {
    return Guard<int64_t>(Mod::Core, [&] { return KIT_REQUEST(self)->timeout; });
}
void* Orvane_NetworkRequest_setStreamResponse(void* self, int32_t stream) { KIT_CHAIN(r->stream = stream != 0); }
int32_t Orvane_NetworkRequest_isStreamResponse(void* self) {
    return Guard<int32_t>(Mod::Core, [&] { return KIT_REQUEST(self)->stream ? 1 : 0; });
}
void* Orvane_NetworkRequest_setChunkedUpload(void* self, int32_t chunked) { KIT_CHAIN(r->chunked = chunked != 0); }
int32_t Orvane_NetworkRequest_isChunkedUpload(void* self) {
    return Guard<int32_t>(Mod::Core, [&] { return KIT_REQUEST(self)->chunked ? 1 : 0; });
}
void* Orvane_NetworkRequest__setBody(void* self, const uint8_t* data, uint32_t length) {
    KIT_CHAIN({
        // A present array crosses as its address, also when it is empty: null is no array.
        if (!data) throw Raised{Kind::ArgumentNull, "data is null", "data"};
        r->body.assign(data, data + length);
    });
}
const uint8_t* Orvane_NetworkRequest__getBodyBuffer(void* self, uint32_t* length) {
    if (length) *length = 0;
    return Guard<const uint8_t*>(Mod::Core, [&] { return BodyBuffer(KIT_REQUEST(self)->body, length); });
}
#undef KIT_CHAIN
#undef KIT_REQUEST

// ---- responses ------------------------------------------------------------------------------------------------------
void* Orvane_new_NetworkResponse__SWIG_0() { return new NetworkResponse(); }
void* Orvane_new_NetworkResponse__SWIG_1(void* other) {
    return Guard<void*>(Mod::Core,
                        [&]() -> void* { return new NetworkResponse(*Obj<NetworkResponse>(other, "other")); });
}
void Orvane_delete_NetworkResponse(void* self) { delete static_cast<NetworkResponse*>(self); }

#define KIT_RESPONSE(self) Obj<NetworkResponse>(self)
#define KIT_CHAIN(...)                              \
    return Guard<void*>(Mod::Core, [&]() -> void* { \
        auto* r = KIT_RESPONSE(self);               \
        __VA_ARGS__;                                \
        return r;                                   \
    })
#define KIT_GET(R, EXPR) return Guard<R>(Mod::Core, [&]() -> R { return EXPR; })

int32_t Orvane_NetworkResponse_getStatus(void* self) { KIT_GET(int32_t, KIT_RESPONSE(self)->status); }
char* Orvane_NetworkResponse_getHeader(void* self, const char* name) {
    return Guard<char*>(Mod::Core, [&]() -> char* {
        auto& items = KIT_RESPONSE(self)->headers.items;
        auto it = items.find(Need(name, "name"));
        return it == items.end() ? nullptr : MakeText(Mod::Core, it->second);
    });
}
char* Orvane_NetworkResponse_getErrorMessage(void* self) {
    KIT_GET(char*, MakeText(Mod::Core, KIT_RESPONSE(self)->errorMessage));
}
int32_t Orvane_NetworkResponse_isCached(void* self) { KIT_GET(int32_t, KIT_RESPONSE(self)->cached ? 1 : 0); }
int32_t Orvane_NetworkResponse_isSucceed(void* self) { KIT_GET(int32_t, KIT_RESPONSE(self)->succeed ? 1 : 0); }
int32_t Orvane_NetworkResponse_getConnectionType(void* self) { KIT_GET(int32_t, KIT_RESPONSE(self)->connectionType); }
void* Orvane_NetworkResponse__getHeaders(void* self) {
    KIT_GET(void*, new StringStringMap(KIT_RESPONSE(self)->headers));
}
const uint8_t* Orvane_NetworkResponse__getBodyBuffer(void* self, uint32_t* length) {
    if (length) *length = 0;
    KIT_GET(const uint8_t*, BodyBuffer(KIT_RESPONSE(self)->body, length));
}
void* Orvane_NetworkResponse_setStatus(void* self, int32_t status) { KIT_CHAIN(r->status = status); }
void* Orvane_NetworkResponse_addHeader(void* self, const char* name, const char* value) {
    KIT_CHAIN(r->headers.items[Need(name, "name")] = Need(value, "value"));
}
void* Orvane_NetworkResponse_setErrorMessage(void* self, const char* message) {
    KIT_CHAIN(r->errorMessage = Need(message, "message"));
}
void* Orvane_NetworkResponse_setIsCached(void* self, int32_t cached) { KIT_CHAIN(r->cached = cached != 0); }
void* Orvane_NetworkResponse_setIsSucceed(void* self, int32_t succeed) { KIT_CHAIN(r->succeed = succeed != 0); }
void* Orvane_NetworkResponse_setConnectionType(void* self, int32_t type) { KIT_CHAIN(r->connectionType = type); }
#undef KIT_GET
#undef KIT_CHAIN
#undef KIT_RESPONSE

// ---- the shared client and its receivers ---------------------------------------------------------------------------
void* Orvane_NetworkManager_getSharedNetworkManager() { return &Shared(); }
void Orvane_NetworkManager_setDebugLevel(void* self, int32_t level) {
    Guard<void>(Mod::Core, [&] {
        std::lock_guard lock(Obj<NetworkManager>(self)->lock);
        Shared().debugLevel = level;
    });
}
void Orvane_NetworkManager__setTimeout(void* self, int32_t seconds) {
    Guard<void>(Mod::Core, [&] {
        std::lock_guard lock(Obj<NetworkManager>(self)->lock);
        Shared().timeout = seconds;
    });
}
// Queues the transfer and answers the request's id at once; -1 when it cannot be sent.
int32_t Orvane_NetworkManager__send(void* self, void* request, OrvaneResponseCallback done, intptr_t context) {
    int32_t id = -1;
    Guard<void>(Mod::Core, [&] {
        auto* manager = Obj<NetworkManager>(self);
        NetworkRequest copy = *Obj<NetworkRequest>(request, "request");
        if (copy.url.empty()) throw Raised{Kind::Argument, "the request has no URL", "request"};
        {
            std::lock_guard lock(manager->lock);
            id = manager->nextRequestId++;
            if (manager->nextRequestId <= 0) manager->nextRequestId = 1;
        }
        Kit::Get().Post([copy = std::move(copy), id, done, context]() mutable {
            try {
                Deliver(std::move(copy), id, done, context);
            } catch (...) {  // nothing leaves the worker
            }
        });
    });
    return id;
}
void Orvane_NetworkManager_setDataDelegate(void* self, void* receiver) {
    Guard<void>(Mod::Core, [&] {
        std::lock_guard lock(Obj<NetworkManager>(self)->lock);
        Shared().receiver = static_cast<DataDelegate*>(receiver);
    });
}

// Receivers are never deleted by the game's side; the entry exists for completeness.
void* Orvane_new_NetworkManagerDataDelegate() {
    auto* receiver = new DataDelegate();
    receiver->id = g_nextDelegateId.fetch_add(1);
    return receiver;
}
void Orvane_delete_NetworkManagerDataDelegate(void* self) {
    Guard<void>(Mod::Core, [&] {
        std::lock_guard lock(Shared().lock);
        if (Shared().receiver == self) Shared().receiver = nullptr;
        delete static_cast<DataDelegate*>(self);
    });
}
uint32_t Orvane_NetworkManagerDataDelegate__getId(void* self) {
    return Guard<uint32_t>(Mod::Core, [&] { return Obj<DataDelegate>(self)->id; });
}
void Orvane_NetworkManagerDataDelegate_director_connect(void* self, OrvaneDataResponseRoutine onResponse,
                                                        OrvaneDataStreamRoutine onStream) {
    Guard<void>(Mod::Core, [&] {
        auto* receiver = Obj<DataDelegate>(self);
        receiver->onResponse = onResponse;
        receiver->onStream = onStream;
    });
}
// The base versions do nothing.
void Orvane_NetworkManagerDataDelegate_onResponse(void*, int32_t, void*) {}
void Orvane_NetworkManagerDataDelegate_onStream(void*, int32_t, void*, uint32_t) {}

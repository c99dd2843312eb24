#pragma once
// The kit's own HTTP client: its shared client, the request and response records and the
// receiver through which the kit can hand over a response or a body in pieces.
//
// The game's traffic to its server never goes this way (it has its own client); these
// wrappers exist so that anything built on the kit can use the kit's transport. A request
// is built owned and set up through its chain, whose links are views of the same request
// that keep the first wrapper alive. A response handed to a callback directly is the
// kit's and valid only during the call; one handed through a dispatcher is an owned copy.

#include "game/kit/kit_enums.h"
#include "game/kit/kit_record_base.h"

namespace Orvane {

// Bytes at the boundary. What the kit hands over is none rather than an empty array; an empty
// array handed to the kit is bytes all the same (no bytes at all is none).
using Bytes = std::optional<std::vector<uint8_t>>;

// A record's body as its body-buffer entry gives it: a copy of the bytes, or none unless
// the length, read as a signed 32-bit number, is 1 or more.
Bytes BodyOf(const uint8_t* buffer, uint32_t length);

class NetworkRequest : public Wrapper, public std::enable_shared_from_this<NetworkRequest> {
public:
    enum Method { HEAD = 1, GET = 2, PUT = 3, POST = 4, DELETE_ = 5 };

    NetworkRequest() : NetworkRequest(OrvanePINVOKE::new_NetworkRequest__SWIG_0(), true) {}
    explicit NetworkRequest(const std::string& url)
        : NetworkRequest(Deferred([&] { return OrvanePINVOKE::new_NetworkRequest__SWIG_1(url.c_str()); }), true) {
        RaiseDeferred();
    }
    // An owned native copy.
    explicit NetworkRequest(const NetworkRequest& other)
        : NetworkRequest(Deferred([&] { return OrvanePINVOKE::new_NetworkRequest__SWIG_2(other.swigCPtr); }), true) {
        RaiseDeferred();
    }
    NetworkRequest(void* cPtr, bool own, std::shared_ptr<const void> keepAlive = nullptr)
        : Wrapper(cPtr, own, &Delete, std::move(keepAlive)) {}

    // Chained setters: each answers a new view of this same request.
    Ptr<NetworkRequest> setMethod(Method method) {
        return View(OrvanePINVOKE::NetworkRequest_setMethod(swigCPtr, method));
    }
    Ptr<NetworkRequest> setUrl(const std::string& url) {
        return View(OrvanePINVOKE::NetworkRequest_setUrl(swigCPtr, url.c_str()));
    }
    Ptr<NetworkRequest> appendHeader(const std::string& name, const std::string& value) {
        return View(OrvanePINVOKE::NetworkRequest_appendHeader(swigCPtr, name.c_str(), value.c_str()));
    }
    Ptr<NetworkRequest> setCustomCacheKey(const std::string& key) {
        return View(OrvanePINVOKE::NetworkRequest_setCustomCacheKey(swigCPtr, key.c_str()));
    }
    Ptr<NetworkRequest> setCacheLoadControl(CacheLoadControl cacheControl) {
        return View(OrvanePINVOKE::NetworkRequest_setCacheLoadControl(swigCPtr, cacheControl));
    }
    Ptr<NetworkRequest> setStreamResponse(bool isStreamResponse) {
        return View(OrvanePINVOKE::NetworkRequest_setStreamResponse(swigCPtr, isStreamResponse ? 1 : 0));
    }
    Ptr<NetworkRequest> setChunkedUpload(bool isChunkedUpload) {
        return View(OrvanePINVOKE::NetworkRequest_setChunkedUpload(swigCPtr, isChunkedUpload ? 1 : 0));
    }
    Ptr<NetworkRequest> setTimeout(int64_t seconds) {
        return View(OrvanePINVOKE::NetworkRequest__setTimeout(swigCPtr, seconds));
    }
    // No bytes (none): this same wrapper, and the body stays as it was; an empty array empties it.
    Ptr<NetworkRequest> setBody(const Bytes& data);
    void removeHeader(const std::string& name) { OrvanePINVOKE::NetworkRequest_removeHeader(swigCPtr, name.c_str()); }
    void clearHeaders() { OrvanePINVOKE::NetworkRequest_clearHeaders(swigCPtr); }

    Method getMethod() const { return static_cast<Method>(OrvanePINVOKE::NetworkRequest_getMethod(swigCPtr)); }
    Text getUrl() const { return OrvanePINVOKE::NetworkRequest_getUrl(swigCPtr); }
    // An owned copy: changing it leaves the request as it is.
    Ptr<StringStringMap> getHeaders() const {
        return WrapOrNone<StringStringMap>(OrvanePINVOKE::NetworkRequest__getHeaders(swigCPtr), true);
    }
    Text getHeader(const std::string& name) const {
        return OrvanePINVOKE::NetworkRequest_getHeader(swigCPtr, name.c_str());
    }
    Bytes getBody() const;
    int64_t getTimeout() const { return OrvanePINVOKE::NetworkRequest__getTimeout(swigCPtr); }
    Text getCustomCacheKey() const { return OrvanePINVOKE::NetworkRequest_getCustomCacheKey(swigCPtr); }
    bool hasCustomCacheKey() const { return OrvanePINVOKE::NetworkRequest_hasCustomCacheKey(swigCPtr) != 0; }
    Text getPreferedCacheKey() const { return OrvanePINVOKE::NetworkRequest_getPreferedCacheKey(swigCPtr); }
    CacheLoadControl getCacheLoadControl() const {
        return static_cast<CacheLoadControl>(OrvanePINVOKE::NetworkRequest_getCacheLoadControl(swigCPtr));
    }
    bool isStreamResponse() const { return OrvanePINVOKE::NetworkRequest_isStreamResponse(swigCPtr) != 0; }
    bool isChunkedUpload() const { return OrvanePINVOKE::NetworkRequest_isChunkedUpload(swigCPtr) != 0; }
    static int32_t DEFAULT_TIMEOUT_SECONDS() { return OrvanePINVOKE::NetworkRequest_DEFAULT_TIMEOUT_SECONDS_get(); }

private:
    Ptr<NetworkRequest> View(void* p);
    static void Delete(void* p) { OrvanePINVOKE::delete_NetworkRequest(p); }
};

class NetworkResponse : public Wrapper, public std::enable_shared_from_this<NetworkResponse> {
public:
    enum ConnectionType {
        UNKNOWN = 0,
        HTTP1 = 1,
        DEPRECATED_SPDY2 = 2,
        SPDY3 = 3,
        HTTP2 = 4,
        QUIC1_SDPY3 = 5,
        HTTP2_14 = 6,
        HTTP2_15 = 7
    };

    NetworkResponse() : NetworkResponse(OrvanePINVOKE::new_NetworkResponse__SWIG_0(), true) {}
    explicit NetworkResponse(const NetworkResponse& other)
        : NetworkResponse(Deferred([&] { return OrvanePINVOKE::new_NetworkResponse__SWIG_1(other.swigCPtr); }), true) {
        RaiseDeferred();
    }
    NetworkResponse(void* cPtr, bool own, std::shared_ptr<const void> keepAlive = nullptr)
        : Wrapper(cPtr, own, &Delete, std::move(keepAlive)) {}

    int32_t getStatus() const { return OrvanePINVOKE::NetworkResponse_getStatus(swigCPtr); }
    Ptr<StringStringMap> getHeaders() const {
        return WrapOrNone<StringStringMap>(OrvanePINVOKE::NetworkResponse__getHeaders(swigCPtr), true);
    }
    Text getHeader(const std::string& name) const {
        return OrvanePINVOKE::NetworkResponse_getHeader(swigCPtr, name.c_str());
    }
    Bytes getBody() const;
    Text getErrorMessage() const { return OrvanePINVOKE::NetworkResponse_getErrorMessage(swigCPtr); }
    bool isCached() const { return OrvanePINVOKE::NetworkResponse_isCached(swigCPtr) != 0; }
    bool isSucceed() const { return OrvanePINVOKE::NetworkResponse_isSucceed(swigCPtr) != 0; }
    ConnectionType getConnectionType() const {
        return static_cast<ConnectionType>(OrvanePINVOKE::NetworkResponse_getConnectionType(swigCPtr));
    }

    Ptr<NetworkResponse> setStatus(int32_t status) {
        return View(OrvanePINVOKE::NetworkResponse_setStatus(swigCPtr, status));
    }
    Ptr<NetworkResponse> addHeader(const std::string& name, const std::string& value) {
        return View(OrvanePINVOKE::NetworkResponse_addHeader(swigCPtr, name.c_str(), value.c_str()));
    }
    Ptr<NetworkResponse> setErrorMessage(const std::string& message) {
        return View(OrvanePINVOKE::NetworkResponse_setErrorMessage(swigCPtr, message.c_str()));
    }
    Ptr<NetworkResponse> setIsCached(bool cached) {
        return View(OrvanePINVOKE::NetworkResponse_setIsCached(swigCPtr, cached ? 1 : 0));
    }
    Ptr<NetworkResponse> setIsSucceed(bool succeed) {
        return View(OrvanePINVOKE::NetworkResponse_setIsSucceed(swigCPtr, succeed ? 1 : 0));
    }
    Ptr<NetworkResponse> setConnectionType(ConnectionType type) {
        return View(OrvanePINVOKE::NetworkResponse_setConnectionType(swigCPtr, type));
    }

private:
    Ptr<NetworkResponse> View(void* p);
    static void Delete(void* p) { OrvanePINVOKE::delete_NetworkResponse(p); }
};

// A receiver the game extends. The kit may hand it a response or the body of a stream
// request in pieces (a piece of no data ends the stream), on the kit's thread: overrides
// that touch the game's state must hand their work to the main-thread dispatcher. A
// receiver stays known to the kit until it is destroyed; the kit's object is never deleted.
class NetworkManagerDataDelegate : public Wrapper {
public:
    NetworkManagerDataDelegate();
    NetworkManagerDataDelegate(void* cPtr, bool own) : Wrapper(cPtr, own, &Delete) {}
    ~NetworkManagerDataDelegate() override;

    virtual void onResponse(int32_t request_id, const Ptr<NetworkResponse>& response) {}
    virtual void onStream(int32_t request_id, const Bytes& data) {}

    uint32_t getId() const { return OrvanePINVOKE::NetworkManagerDataDelegate__getId(swigCPtr); }

private:
    static void Delete(void* p) { OrvanePINVOKE::delete_NetworkManagerDataDelegate(p); }
    bool _registered = false;
    uint32_t _id = 0;
};

class NetworkManager : public Wrapper {
public:
    using NetworkResponseCallbackDelegate = std::function<void(Ptr<NetworkResponse> response)>;
    // The native-facing shape of the answer routine.
    using WrapperNetworkResponseCallbackDelegate = OrvaneResponseCallback;

    NetworkManager(void* cPtr, bool own) : Wrapper(cPtr, own, nullptr) {}
    // A new view of the kit's one client per call; none when the kit has none.
    static Ptr<NetworkManager> getSharedNetworkManager() {
        return WrapOrNone<NetworkManager>(OrvanePINVOKE::NetworkManager_getSharedNetworkManager(), false);
    }

    // The callback is called at most once, with the response or none; the result is the
    // kit's id of the request (-1 when it could not be sent).
    int32_t send(const Ptr<NetworkRequest>& request, NetworkResponseCallbackDelegate callback,
                 bool dispatchCallbackOnMainThread = true) {
        return send(request, std::move(callback), DispatcherFor(dispatchCallbackOnMainThread));
    }
    int32_t send(const Ptr<NetworkRequest>& request, NetworkResponseCallbackDelegate callback,
                 IThreadDispatcher* dispatcher);
    void setTimeout(int32_t timeoutSeconds) { OrvanePINVOKE::NetworkManager__setTimeout(swigCPtr, timeoutSeconds); }
    void setDebugLevel(DebugLevel level) { OrvanePINVOKE::NetworkManager_setDebugLevel(swigCPtr, level); }
    void setDataDelegate(const Ptr<NetworkManagerDataDelegate>& receiver) {
        OrvanePINVOKE::NetworkManager_setDataDelegate(swigCPtr, Wrapper::getCPtr(receiver));
    }

    static CallbackRegistry& registry();
    // The routine through which the kit answers a send.
    static void WrapperNetworkResponseCallback(void* response, intptr_t context);
};

}  // namespace Orvane

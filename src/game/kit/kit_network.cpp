// The kit's HTTP client: sending, the answer routine and the data receivers.
#include "game/kit/kit_network.h"

#include <cstring>

#include "engine/core/log.h"

namespace Orvane {
namespace {

Bytes CopyBytes(const uint8_t* buffer, uint32_t length) {
    if (length < 1 || !buffer) return std::nullopt;
    return std::vector<uint8_t>(buffer, buffer + length);
}

// The receivers by the kit's id. A receiver's override runs under this lock, so one being
// destroyed on another thread waits until its call has ended.
struct Receivers {
    std::recursive_mutex lock;
    std::map<uint32_t, NetworkManagerDataDelegate*> byId;
};
Receivers& TheReceivers() {
    static Receivers receivers;
    return receivers;
}

template <class F>
void WithReceiver(void* self, F&& call) {
    try {
        NetworkManagerDataDelegate view(self, false);
        uint32_t id = view.getId();
        std::lock_guard lock(TheReceivers().lock);
        auto it = TheReceivers().byId.find(id);
        if (it == TheReceivers().byId.end()) return;  // not one of ours
        call(*it->second);
    } catch (const std::exception& e) {
        engine::Log::Error("platform kit receiver failed: {}", e.what());
    } catch (...) {
    }
}

void OnDataResponse(void* self, int32_t requestId, void* response) {
    WithReceiver(self, [&](NetworkManagerDataDelegate& receiver) {
        receiver.onResponse(requestId, WrapOrNone<NetworkResponse>(response, false));
    });
}

void OnDataStream(void* self, int32_t requestId, void* stream, uint32_t stream_len) {
    WithReceiver(self, [&](NetworkManagerDataDelegate& receiver) {
        receiver.onStream(requestId, CopyBytes(static_cast<const uint8_t*>(stream), stream_len));
    });
}

}  // namespace

Bytes BodyOf(const uint8_t* buffer, uint32_t length) {
    // The length is read as a signed number: one past the signed range is no body.
    if (static_cast<int32_t>(length) < 1) return std::nullopt;
    return CopyBytes(buffer, length);
}

Ptr<NetworkRequest> NetworkRequest::View(void* p) {
    return WrapOrNone<NetworkRequest>(p, false, weak_from_this().lock());
}

Ptr<NetworkRequest> NetworkRequest::setBody(const Bytes& data) {
    if (!data) {
        if (auto self = weak_from_this().lock()) return self;
        return Ptr<NetworkRequest>(Ptr<NetworkRequest>(), this);  // not shared: the same object, unowned
    }
    // The array crosses as its first byte's address, uncopied; an empty array has an address
    // too (an empty vector's data() may be null, which would say no array at all).
    static constexpr uint8_t kNoByte = 0;
    const uint8_t* bytes = data->empty() ? &kNoByte : data->data();
    void* p = OrvanePINVOKE::NetworkRequest__setBody(swigCPtr, bytes, static_cast<uint32_t>(data->size()));
    return View(p);
}

Bytes NetworkRequest::getBody() const {
    uint32_t length = 0;
    const uint8_t* buffer = OrvanePINVOKE::NetworkRequest__getBodyBuffer(swigCPtr, &length);
    return BodyOf(buffer, length);
}

Ptr<NetworkResponse> NetworkResponse::View(void* p) {
    return WrapOrNone<NetworkResponse>(p, false, weak_from_this().lock());
}

Bytes NetworkResponse::getBody() const {
    uint32_t length = 0;
    const uint8_t* buffer = OrvanePINVOKE::NetworkResponse__getBodyBuffer(swigCPtr, &length);
    return BodyOf(buffer, length);
}

NetworkManagerDataDelegate::NetworkManagerDataDelegate()
    : Wrapper(OrvanePINVOKE::new_NetworkManagerDataDelegate(), false, &Delete) {
    _id = getId();
    {
        std::lock_guard lock(TheReceivers().lock);
        TheReceivers().byId[_id] = this;  // replaces an earlier receiver of the same id
        _registered = true;
    }
    // Both routines always: whether an override exists is not asked.
    OrvanePINVOKE::NetworkManagerDataDelegate_director_connect(swigCPtr, &OnDataResponse, &OnDataStream);
}

NetworkManagerDataDelegate::~NetworkManagerDataDelegate() {
    if (!_registered) return;
    std::lock_guard lock(TheReceivers().lock);
    auto it = TheReceivers().byId.find(_id);
    if (it != TheReceivers().byId.end() && it->second == this) TheReceivers().byId.erase(it);
}

CallbackRegistry& NetworkManager::registry() {
    static CallbackRegistry shared;
    return shared;
}

int32_t NetworkManager::send(const Ptr<NetworkRequest>& request, NetworkResponseCallbackDelegate callback,
                             IThreadDispatcher* dispatcher) {
    intptr_t context = registry().Add(std::move(callback), dispatcher);
    return OrvanePINVOKE::NetworkManager__send(swigCPtr, Wrapper::getCPtr(request), &WrapperNetworkResponseCallback,
                                               context);
}

void NetworkManager::WrapperNetworkResponseCallback(void* response, intptr_t context) {
    using Cb = NetworkResponseCallbackDelegate;
    try {
        registry().Complete<Cb>(
            context, [&](Cb& cb) { cb(WrapOrNone<NetworkResponse>(response, false)); },
            [&]() -> std::function<void(Cb&)> {
                Ptr<NetworkResponse> copy;
                if (response) {
                    NetworkResponse view(response, false);
                    copy = std::make_shared<NetworkResponse>(view);
                }
                return [copy](Cb& cb) { cb(copy); };
            });
    } catch (...) {  // nothing may cross back into the library
    }
}

}  // namespace Orvane

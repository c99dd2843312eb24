#pragma once
// The request client as the shell calls it: one request at a time, each reply's pushes
// handed to the registered push dispatchers, then the response to its callback.
//
// TODO(game/net): the real client (frame, scramble, HTTP send loop, retries, error
// classes) replaces this stand-in. Until it lands, a request is answered one frame later
// by an idle server: an empty response and no pushes.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <google/protobuf/message.h>

#include "engine/core/callback.h"
#include "engine/core/engine.h"

namespace Velmor {

template <class T>
struct Response {
    using Dispatch = engine::Callback<const T&>;
};
template <class T>
struct Push {
    using Dispatch = engine::Callback<const T&>;
};

namespace Error {
using OnStartDelay = engine::Callback<float, float>;
using OnEndDelay = engine::Callback<float, float>;
using OnRetryableError = engine::Callback<int32_t, const std::string&, const std::string&, std::function<void(bool)>>;
using OnFatalError = engine::Callback<int32_t, const std::string&, const std::string&, std::function<void()>>;
using OnError = engine::Callback<int32_t, const std::string&, const std::string&, std::function<void()>>;
}  // namespace Error

class NetworkManager {
public:
    static NetworkManager& instance() {
        static NetworkManager manager;
        return manager;
    }

    std::string URL;
    std::string UserKey;
    std::string Token;
    float DupMsgIgnoreSec = 2;
    int RequestTimeoutSec = 8;
    float WaitBarTimeoutSec = 2;

    template <class RES>
    void Request(const google::protobuf::Message& req, typename Response<RES>::Dispatch callback) {
        (void)req;
        engine::Engine::Post([callback] {
            if (callback) callback(RES());
        });
    }

    template <class T>
    void RegisterPushDispatcher(typename Push<T>::Dispatch dispatch) {
        _pushes[T::descriptor()->full_name()] = [dispatch](const google::protobuf::Message& m) {
            dispatch(static_cast<const T&>(m));
        };
    }
    // Hands one parsed push to its dispatcher; false when none is registered.
    bool DispatchPush(const google::protobuf::Message& message) {
        auto it = _pushes.find(message.GetDescriptor()->full_name());
        if (it == _pushes.end()) return false;
        it->second(message);
        return true;
    }
    size_t PushDispatcherCount() const { return _pushes.size(); }

    void RegisterOnRetryableError(Error::OnRetryableError f) { onRetryableError = std::move(f); }
    void RegisterOnError(Error::OnError f) { onError = std::move(f); }
    void RegisterOnFatalError(Error::OnFatalError f) { onFatalError = std::move(f); }
    void RegisterOnStartDelay(Error::OnStartDelay f) { onStartDelay = std::move(f); }
    void RegisterOnEndDelay(Error::OnEndDelay f) { onEndDelay = std::move(f); }
    void ClearQueue() {}

    Error::OnRetryableError onRetryableError;
    Error::OnError onError;
    Error::OnFatalError onFatalError;
    Error::OnStartDelay onStartDelay;
    Error::OnEndDelay onEndDelay;

private:
    std::map<std::string, std::function<void(const google::protobuf::Message&)>> _pushes;
};

}  // namespace Velmor

#pragma once
// The message registry by code, and the push dispatch table.
//
// GameProtocol knows every response and push type of the protocol by its code and parses
// their bytes. PushGameProtocolDispatcher holds at most one callback per push code; the
// network glue registers them, through NetworkManager::RegisterPushDispatcher, when it is
// created. A reply's coded message is looked up in the push table first, then in the
// response table; a code neither holds (a request code, say) is not parsed at all.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>

#include <google/protobuf/message.h>

#include "engine/core/log.h"
#include "game/net/request_context.h"
#include "game/wire/protocol.h"

namespace Velmor {

class GameProtocol {
public:
    // Fills both tables from every file of the protocol.
    GameProtocol();

    static int32_t GetMsgCode(const google::protobuf::Descriptor* descriptor) { return Velmor::GetMsgCode(descriptor); }
    static int32_t GetMsgCode(const google::protobuf::Message& msg) { return Velmor::GetMsgCode(msg); }

    // A new message parsed from exactly `length` bytes at `offset`; null when the code is
    // not in the table or the bytes are rejected (`rejected` is then set).
    std::unique_ptr<google::protobuf::Message> ParsePush(int32_t msgCode, std::span<const uint8_t> bytes,
                                                         bool* rejected = nullptr) const;
    std::unique_ptr<google::protobuf::Message> ParseRes(int32_t msgCode, std::span<const uint8_t> bytes,
                                                        bool* rejected = nullptr) const;

    size_t ResponseCount() const { return _resParserDic.size(); }
    size_t PushCount() const { return _pushParserDic.size(); }

private:
    std::map<int32_t, const google::protobuf::Message*> _resParserDic;
    std::map<int32_t, const google::protobuf::Message*> _pushParserDic;
};

class PushGameProtocolDispatcher {
public:
    // Registers the callback of push type T; false for a type without code or not a push.
    // A live earlier registration for the code stays in place.
    template <class T>
    bool Register(typename Push<T>::Dispatch dispatcher) {
        const google::protobuf::Descriptor* d = T::descriptor();
        int32_t code = Velmor::GetMsgCode(d);
        if (code < 0) {
            engine::Log::Error("can't register push dispatcher(unknown) - msgCode: {}, msgName: {}", code,
                               d->full_name());
            return false;
        }
        if (!d->name().ends_with("Push")) {
            engine::Log::Error("can't register push dispatcher(no push type) - msgCode: {}, msgName: {}", code,
                               d->full_name());
            return false;
        }
        auto it = _pushDispatcherDic.find(code);
        if (it != _pushDispatcherDic.end() && it->second.alive()) return true;
        _pushDispatcherDic[code] = {
            [dispatcher](const google::protobuf::Message& m) { dispatcher(static_cast<const T&>(m)); },
            [dispatcher] { return dispatcher.Alive(); }};
        return true;
    }

    // Calls the callback registered for the code; logs and drops a push nobody takes.
    void Dispatch(int32_t msgCode, const google::protobuf::Message& pushMsg) const;
    bool IsRegistered(int32_t msgCode) const { return _pushDispatcherDic.contains(msgCode); }

private:
    struct Entry {
        std::function<void(const google::protobuf::Message&)> call;
        std::function<bool()> alive;
    };
    std::map<int32_t, Entry> _pushDispatcherDic;
};

}  // namespace Velmor

#pragma once
// The protocol's message types, reached by their message codes. Shared by the client's
// registry and the local server.
//
// The code of a type is its descriptor's option `msgCode`; -1 when the type has none.
// Every generated file is listed by one of its types, so that no linker drops a file
// whose classes nobody names.

#include <cstdint>
#include <map>
#include <vector>

namespace google::protobuf {
class Descriptor;
class FileDescriptor;
class Message;
}  // namespace google::protobuf

namespace Velmor {

enum class MessageKind { Request, Response, Push, Other };

// Every file of the protocol.
const std::vector<const google::protobuf::FileDescriptor*>& ProtocolFiles();

// The value of option `msgCode`, or -1 when absent.
int32_t GetMsgCode(const google::protobuf::Descriptor* descriptor);
int32_t GetMsgCode(const google::protobuf::Message& message);
template <class T>
int32_t GetMsgCode() {
    return GetMsgCode(T::descriptor());
}

// Request, response or push, from the short name's suffix.
MessageKind KindOf(const google::protobuf::Descriptor* descriptor);

// Every coded top-level message of the protocol, by code.
struct MessageIndex {
    struct Entry {
        const google::protobuf::Descriptor* descriptor = nullptr;
        const google::protobuf::Message* prototype = nullptr;  // the generated default instance
        MessageKind kind = MessageKind::Other;
    };
    std::map<int32_t, Entry> byCode;

    const Entry* Find(int32_t code) const {
        auto it = byCode.find(code);
        return it == byCode.end() ? nullptr : &it->second;
    }
    static const MessageIndex& Get();
};

}  // namespace Velmor

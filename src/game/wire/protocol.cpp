/*
 * Links the protocol's generated message types to their numeric codes and kinds. ProtocolFiles
 * names a type from each file, which also forces those files to be linked; MessageIndex::Get walks
 * these files once, asks KindOf and GetMsgCode about each top-level message, and keeps the coded
 * ones for lookup by code. Both tables are function-local statics, built on first use and only
 * read afterwards.
 */
#include "game/wire/protocol.h"

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>

#include "common/Error.pb.h"
#include "common/Option.pb.h"
#include "common/Struct.pb.h"
#include "consts/Enum.pb.h"
#include "content/Auth.pb.h"
#include "content/Character.pb.h"
#include "content/Event.pb.h"
#include "content/Game.pb.h"
#include "content/Item.pb.h"
#include "content/Mail.pb.h"
#include "content/Mission.pb.h"
#include "content/Social.pb.h"
#include "content/Store.pb.h"
#include "content/System.pb.h"
#include "content/Tutorial.pb.h"
#include "content/World.pb.h"

namespace gp = google::protobuf;

namespace Velmor {

const std::vector<const gp::FileDescriptor*>& ProtocolFiles() {
    // Option.proto is looked up by name in the generated pool. That lookup gives null when the
    // file isn't registered, so a reader of this list must allow for a null entry.
    static const std::vector<const gp::FileDescriptor*> files = {
        Velmor::Error::ErrorDetail::descriptor()->file(),
        Velmor::Struct::Notice::descriptor()->file(),
        Velmor::Enum::OSType_descriptor()->file(),
        gp::DescriptorPool::generated_pool()->FindFileByName("common/Option.proto"),
        Velmor::Auth::LoginReq::descriptor()->file(),
        Velmor::Character::CharacterInventorySyncPush::descriptor()->file(),
        Velmor::Event::CartoonStageEvent_EnterReq::descriptor()->file(),
        Velmor::Game::ReadyMainStageReq::descriptor()->file(),
        Velmor::Item::HPInventorySyncPush::descriptor()->file(),
        Velmor::Mail::EnterMailBoxReq::descriptor()->file(),
        Velmor::Mission::QuestSyncPush::descriptor()->file(),
        Velmor::Social::MyProfileSyncPush::descriptor()->file(),
        Velmor::Store::EnterIntegratedStoreReq::descriptor()->file(),
        Velmor::System::NoticePush::descriptor()->file(),
        Velmor::Tutorial::TutoFirstZeroHPReq::descriptor()->file(),
        Velmor::World::WorldSyncPush::descriptor()->file(),
    };
    return files;
}

int32_t GetMsgCode(const gp::Descriptor* descriptor) {
    // Without the HasExtension test, GetExtension would give the option's default value for a type
    // that has no code, and that could pass for a real one.
    if (!descriptor || !descriptor->options().HasExtension(Velmor::msgCode)) return -1;
    return descriptor->options().GetExtension(Velmor::msgCode);
}

int32_t GetMsgCode(const gp::Message& message) { return GetMsgCode(message.GetDescriptor()); }

// Goes by the case-sensitive end of the short name: CartoonStageEvent_EnterReq is a Request,
// ErrorDetail is Other. The descriptor must not be null.
MessageKind KindOf(const gp::Descriptor* descriptor) {
    const std::string& name = descriptor->name();
    if (name.ends_with("Push")) return MessageKind::Push;
    if (name.ends_with("Res")) return MessageKind::Response;
    if (name.ends_with("Req")) return MessageKind::Request;
    return MessageKind::Other;
}

const MessageIndex& MessageIndex::Get() {
    static const MessageIndex index = [] {
        MessageIndex out;
        for (const gp::FileDescriptor* file : ProtocolFiles()) {
            if (!file) continue;
            for (int i = 0; i < file->message_type_count(); ++i) {
                const gp::Descriptor* d = file->message_type(i);
                MessageKind kind = KindOf(d);
                int32_t code = GetMsgCode(d);
                // Drops the -1 of uncoded types as well as a code of 0.
                if (kind == MessageKind::Other || code < 1) continue;
                const gp::Message* prototype = gp::MessageFactory::generated_factory()->GetPrototype(d);
                // emplace keeps the first message when two share a code. The generated factory
                // owns the prototype: use it to make new messages, never delete it.
                out.byCode.emplace(code, Entry{d, prototype, kind});
            }
        }
        return out;
    }();
    return index;
}

}  // namespace Velmor

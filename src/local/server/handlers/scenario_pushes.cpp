#include "local/server/handlers/scenario_pushes.h"

#include <memory>
#include <string>

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>
#include <google/protobuf/util/json_util.h>

#include "game/wire/protocol.h"

namespace local {

namespace {

bool Running(const Json& e, int64_t now) {
    int64_t start = e.value("startMillis", int64_t{0});
    int64_t end = e.value("endMillis", int64_t{0});
    return start <= now && (end <= 0 || end > now);
}

bool At(const Json& push, const char* moment) {
    if (!push.contains("on") || !push["on"].is_array()) return false;
    for (const Json& m : push["on"])
        if (m.is_string() && m.get<std::string>() == moment) return true;
    return false;
}

}  // namespace

void AddScenarioPushes(HandlerContext& ctx, const char* moment) {
    for (const Json& e : ctx.scenario.Events()) {
        if (!e.is_object() || !e.contains("pushes") || !e["pushes"].is_array() || !Running(e, ctx.nowMillis)) continue;
        for (const Json& push : e["pushes"]) {
            if (!push.is_object() || !At(push, moment) || !push.contains("type") || !push["type"].is_string()) continue;
            const auto* type = google::protobuf::DescriptorPool::generated_pool()->FindMessageTypeByName(
                push["type"].get<std::string>());
            if (!type) continue;
            const google::protobuf::Message* prototype =
                google::protobuf::MessageFactory::generated_factory()->GetPrototype(type);
            if (!prototype) continue;
            std::unique_ptr<google::protobuf::Message> message(prototype->New());
            std::string body = push.contains("body") ? push["body"].dump() : "{}";
            if (!google::protobuf::util::JsonStringToMessage(body, message.get()).ok()) continue;
            std::string bytes = message->SerializeAsString();
            ctx.pushes.push_back({Velmor::GetMsgCode(type), Velmor::Bytes(bytes.begin(), bytes.end())});
        }
    }
}

}  // namespace local

#include "local/server/handlers/scenario_pushes.h"

#include <algorithm>
#include <memory>
#include <string>

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>
#include <google/protobuf/util/json_util.h>

#include "common/Struct.pb.h"
#include "game/wire/protocol.h"
#include "local/server/handlers/event_rules.h"
#include "local/server/handlers/store_rules.h"

namespace local {

namespace {

// An event without an end runs a week from now, as its lobby icon says.
constexpr int64_t kOpenEndedMillis = 7LL * 24 * 3600 * 1000;

// Dates are the entry's own, or counted from the player's first request ("startInMillis",
// "endInMillis"), so that a script can have an event begin or end while it plays.
bool Running(const Json& e, const HandlerContext& ctx) {
    const int64_t now = ctx.nowMillis;
    const int64_t start = events::StartOf(ctx, e), end = events::EndOf(ctx, e);
    return start <= now && (end <= 0 || end > now);
}

bool ListsType(const Json& e, const std::string& type) {
    if (!e.is_object() || !e.contains("pushes") || !e["pushes"].is_array()) return false;
    for (const Json& push : e["pushes"])
        if (push.is_object() && push.value("type", std::string()) == type) return true;
    return false;
}

// The period at this moment: the client counts `remainMills` down from the reply, so a figure
// written in the scenario would be wrong by the time it is read, or already over. Dates the
// body gives stand; the rest are the event's (one without an end runs a week from now). False
// when the period has ended: such a notice is not sent.
bool SetPeriod(const Json& e, const HandlerContext& ctx, google::protobuf::Message& message) {
    const int64_t now = ctx.nowMillis;
    const auto* field = message.GetDescriptor()->FindFieldByName("period");
    if (!field || field->type() != google::protobuf::FieldDescriptor::TYPE_MESSAGE ||
        field->message_type() != Velmor::Struct::Period::descriptor() || field->is_repeated())
        return true;
    auto* period = static_cast<Velmor::Struct::Period*>(message.GetReflection()->MutableMessage(&message, field));
    int64_t end = events::EndOf(ctx, e);
    if (end <= 0) end = now + kOpenEndedMillis;
    if (period->endepochmills() > 0) end = period->endepochmills();
    if (period->startepochmills() <= 0) period->set_startepochmills(events::StartOf(ctx, e));
    period->set_endepochmills(end);
    if (period->closeepochmills() <= 0) period->set_closeepochmills(end);
    period->set_startremainmills(std::max<int64_t>(0, period->startepochmills() - now));
    period->set_remainmills(end - now);
    return end > now;
}

// A notice of one moment (the end of billing) carries it both ways, as the server sends it:
// one that a scenario gives only as the time left gets the moment too, counted from now.
void SetMoment(const HandlerContext& ctx, google::protobuf::Message& message) {
    using Field = google::protobuf::FieldDescriptor;
    const auto* end = message.GetDescriptor()->FindFieldByName("endEpochMills");
    const auto* remain = message.GetDescriptor()->FindFieldByName("remainMills");
    if (!end || !remain || end->cpp_type() != Field::CPPTYPE_INT64 || remain->cpp_type() != Field::CPPTYPE_INT64 ||
        end->is_repeated() || remain->is_repeated())
        return;
    const auto* reflection = message.GetReflection();
    if (reflection->GetInt64(message, end) <= 0)
        reflection->SetInt64(&message, end, ctx.nowMillis + reflection->GetInt64(message, remain));
}

bool At(const Json& push, const char* moment) {
    if (!push.contains("on") || !push["on"].is_array()) return false;
    for (const Json& m : push["on"])
        if (m.is_string() && m.get<std::string>() == moment) return true;
    return false;
}

}  // namespace

void AddScenarioPushes(HandlerContext& ctx, const char* moment, const AdjustPush& adjust) {
    const Json& events = ctx.scenario.Events();
    for (size_t place = 0; place < events.size(); ++place) {
        const Json& e = events[place];
        if (!e.is_object() || !e.contains("pushes") || !e["pushes"].is_array() || !Running(e, ctx)) continue;
        // A package the player can buy no more sends no notice (its popup would sell it again).
        if (!local::store::PackageEventOnOffer(ctx, e)) continue;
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
            if (!SetPeriod(e, ctx, *message)) continue;
            SetMoment(ctx, *message);
            if (adjust) adjust(static_cast<int>(place), *message);
            std::string bytes = message->SerializeAsString();
            ctx.pushes.push_back({Velmor::GetMsgCode(type), Velmor::Bytes(bytes.begin(), bytes.end())});
        }
    }
}

const Json* RunningPushBody(const HandlerContext& ctx, const std::string& type, int* place) {
    const Json& events = ctx.scenario.Events();
    for (size_t i = 0; i < events.size(); ++i) {
        const Json& e = events[i];
        if (!ListsType(e, type) || !Running(e, ctx)) continue;
        if (place) *place = static_cast<int>(i);
        for (const Json& push : e["pushes"])
            if (push.is_object() && push.value("type", std::string()) == type) {
                static const Json kEmpty = Json::object();
                return push.contains("body") && push["body"].is_object() ? &push["body"] : &kEmpty;
            }
    }
    return nullptr;
}

std::vector<int> RunningEventsWith(const HandlerContext& ctx, const std::vector<std::string>& types) {
    std::vector<int> places;
    const Json& events = ctx.scenario.Events();
    for (size_t i = 0; i < events.size(); ++i) {
        if (!events[i].is_object() || !Running(events[i], ctx)) continue;
        for (const std::string& type : types)
            if (ListsType(events[i], type)) {
                places.push_back(static_cast<int>(i));
                break;
            }
    }
    return places;
}

}  // namespace local

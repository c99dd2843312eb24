// The events that only show a page: the cartoon introduction names its page in the scenario
// ("url" of its event entry) and is announced by its notice at the town entry.

#include "common/Error.pb.h"
#include "content/Event.pb.h"
#include "local/server/handler.h"

namespace {

using local::HandlerContext;
using local::Json;

constexpr const char* kDefaultPage = "https://example.invalid/cartoon";

const Json* Running(const HandlerContext& ctx, const std::string& type) {
    for (const Json& e : ctx.scenario.Events()) {
        if (!e.is_object() || e.value("type", std::string()) != type) continue;
        int64_t start = e.value("startMillis", int64_t{0}), end = e.value("endMillis", int64_t{0});
        if (start <= ctx.nowMillis && (end <= 0 || end > ctx.nowMillis)) return &e;
    }
    return nullptr;
}

void IntroduceCartoonEnter(HandlerContext& ctx, const Velmor::Event::IntroduceCartoonEvent_EnterReq&,
                           Velmor::Event::IntroduceCartoonEvent_EnterRes& res) {
    const Json* e = Running(ctx, "INTRODUCE_CARTOON");
    if (!e) return ctx.Fail(Velmor::Error::EXPIRED_EVENT);
    res.set_imgurl(e->value("url", std::string(kDefaultPage)));
    res.mutable_period()->set_startepochmills(e->value("startMillis", int64_t{0}));
    res.mutable_period()->set_endepochmills(e->value("endMillis", int64_t{0}));
}

const bool registered = local::Handlers::Add(&IntroduceCartoonEnter);

}  // namespace

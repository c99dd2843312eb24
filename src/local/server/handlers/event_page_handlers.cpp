// The events that only show a page: the cartoon introduction names its page in the scenario
// ("url" of its event entry) and is announced by its notice at the town entry.

#include "common/Error.pb.h"
#include "content/Event.pb.h"
#include "local/server/handler.h"
#include "local/server/handlers/event_rules.h"

namespace {

using local::HandlerContext;
using local::Json;

constexpr const char* kDefaultPage = "https://example.invalid/cartoon";

void IntroduceCartoonEnter(HandlerContext& ctx, const Velmor::Event::IntroduceCartoonEvent_EnterReq&,
                           Velmor::Event::IntroduceCartoonEvent_EnterRes& res) {
    const Json* e = local::events::Running(ctx, Velmor::Enum::INTRODUCE_CARTOON);
    if (!e) return ctx.Fail(Velmor::Error::EXPIRED_EVENT);
    res.set_imgurl(e->value("url", std::string(kDefaultPage)));
    local::events::FillPeriod(ctx, *e, res.mutable_period());
}

// While the introduction runs every town entry brings its notice: the lobby drops it whenever
// the player leaves the town, and offers the introduction in its menu only while it holds one.
void AnnounceIntroduction(HandlerContext& ctx) {
    if (local::events::Running(ctx, Velmor::Enum::INTRODUCE_CARTOON))
        ctx.AddPush(Velmor::Event::IntroduceCartoonEvent_NotiPush());
}

const bool registered =
    local::Handlers::Add(&IntroduceCartoonEnter) && local::events::AddEntryListener(&AnnounceIntroduction);

}  // namespace

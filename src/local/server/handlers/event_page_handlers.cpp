// The events that only show a page: the cartoon introduction names its page in the scenario
// ("url" of its event entry) and is announced by its notice at the town entry; the triple
// victories' page shows its rules and counts ("rewards", "maxRewards", "maxStage" of its entry).

#include "common/Error.pb.h"
#include "content/Event.pb.h"
#include "local/server/handler.h"

namespace {

using local::HandlerContext;
using local::Json;

constexpr int64_t kWeekMillis = 7LL * 24 * 3600 * 1000;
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

void FillPeriod(const HandlerContext& ctx, const Json& e, Velmor::Struct::Period* period) {
    // An event without an end runs a week from now, as its icon says.
    int64_t end = e.value("endMillis", int64_t{0});
    if (end <= 0) end = ctx.nowMillis + kWeekMillis;
    period->set_startepochmills(e.value("startMillis", int64_t{0}));
    period->set_endepochmills(end);
    period->set_remainmills(end > ctx.nowMillis ? end - ctx.nowMillis : 0);
}

constexpr int kTripleMaxRewards = 5, kTripleMaxStage = 300;

void TripleVictoriesEnter(HandlerContext& ctx, const Velmor::Event::TripleVictoriesEvent_EnterReq&,
                          Velmor::Event::TripleVictoriesEvent_EnterRes& res) {
    const Json* e = Running(ctx, "TRIPLE_VICTORIES");
    if (!e) return ctx.Fail(Velmor::Error::EXPIRED_EVENT);
    FillPeriod(ctx, *e, res.mutable_period());
    res.set_currewardcnt(e->value("rewards", 0));
    res.set_maxrewardcnt(e->value("maxRewards", kTripleMaxRewards));
    res.set_maxstageno(e->value("maxStage", kTripleMaxStage));
}

const bool registered = local::Handlers::Add(&IntroduceCartoonEnter) && local::Handlers::Add(&TripleVictoriesEnter);

}  // namespace

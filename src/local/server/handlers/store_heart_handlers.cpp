// The heart shop: its offer with the running heart sales, the refill for gems once no heart is
// left, the rewarded advert's hearts, and the two heart time passes on sale (the limited one
// and the daily one), each announced by a scenario event's push at the shop's entry.
//
// Player fields: "hpAdViews" (today's list of watched advert ids), "hpDailyPassDay" (the game
// day the daily pass was last bought), "hpVisitEvents" (the heart events running at the last
// entry); the pass itself is stage_rules' "hpPassEndMillis".
// A pass's push body in a scenario gives "costGem" and "hpTimePassSId" (its minutes).

#include <algorithm>
#include <string>

#include <google/protobuf/util/json_util.h>

#include "common/Error.pb.h"
#include "content/Event.pb.h"
#include "content/Store.pb.h"
#include "content/System.pb.h"
#include "local/server/handler.h"
#include "local/server/handlers/event_rules.h"
#include "local/server/handlers/scenario_pushes.h"
#include "local/server/handlers/social_rules.h"
#include "local/server/handlers/stage_rules.h"
#include "local/server/handlers/store_rules.h"

namespace {

using namespace Velmor::Store;
namespace st = local::stage;
using local::HandlerContext;
using local::Json;

constexpr const char* kVisit = "hp";
// Gems for one full charge of hearts.
constexpr int kHeartChargeGems = 10;
// Adverts a day, each worth one heart.
constexpr int kAdvertsPerDay = 3;
constexpr int kAdvertHearts = 1;
constexpr const char* kAdViews = "hpAdViews";
constexpr const char* kVisitEvents = "hpVisitEvents";
constexpr const char* kSalePush = "Velmor.Event.HPTimePassSaleEvent_NotiPush";
constexpr const char* kDailyPush = "Velmor.Event.HPTimePassDailySaleEvent_NotiPush";

int AdvertsWatched(HandlerContext& ctx) { return static_cast<int>(local::social::DayList(ctx, kAdViews).size()); }

// The id of the advert on offer: today's next one, empty once the day's are watched.
std::string NextAdvertId(HandlerContext& ctx) {
    const int watched = AdvertsWatched(ctx);
    if (watched >= kAdvertsPerDay) return {};
    return "hp_ad_" + local::social::DayKey(ctx.nowMillis) + "_" + std::to_string(watched + 1);
}

// A pass or the unlimited-heart event running: neither a refill nor another pass is sold.
bool Blocked(const HandlerContext& ctx) { return st::HeartsFree(ctx); }

constexpr const char* kDailyDay = "hpDailyPassDay";
bool DailyBoughtToday(const HandlerContext& ctx) { return local::store::DailyHeartPassBoughtToday(ctx); }

// The heart events that bear on the refill, one bit each: the unlimited-heart event (no refill
// sold) and the heart bonus (shown with the offer).
int HeartEvents(const HandlerContext& ctx) {
    return (st::UnlimitedHeartsRunning(ctx) ? 1 : 0) | (local::events::Running(ctx, Velmor::Enum::HP_BONUS) ? 2 : 0);
}

void EnterHPStore(HandlerContext& ctx, const EnterHPStoreReq&, EnterHPStoreRes& res) {
    st::RefillHearts(ctx);
    ctx.player[kVisitEvents] = HeartEvents(ctx);
    // The daily sale tells whether today's pass is still to be had.
    const bool dailyOpen = !DailyBoughtToday(ctx);
    local::AddScenarioPushes(ctx, "heart_shop", [dailyOpen](int, google::protobuf::Message& push) {
        if (auto* daily = dynamic_cast<Velmor::Event::HPTimePassDailySaleEvent_NotiPush*>(&push))
            daily->set_isablepurchasetoday(dailyOpen);
    });
    if (const std::string ad = NextAdvertId(ctx); !ad.empty()) {
        Velmor::System::AdHPStoreNotiPush offer;
        offer.set_adid(ad);
        ctx.AddPush(offer);
    }
    res.set_hpcnt(st::HeartMax(ctx));
    res.set_costgem(kHeartChargeGems);
    res.set_storeid(local::store::NextStoreId(ctx, kVisit));
}

// A full charge of hearts for the gems of the visit's offer, sold only with no heart left and
// no pass running; only the last visit's id is good.
void BuyHP(HandlerContext& ctx, const BuyHPReq& req, BuyHPRes& res) {
    if (!local::store::IsLatestStoreId(ctx, kVisit, req.storeid())) return ctx.Fail(Velmor::Error::INVALID_PRODUCT);
    st::RefillHearts(ctx);
    // A heart event began or ended since the shop was entered: nothing is sold, the shop enters
    // again, and the heart push tells it how the hearts stand now.
    const int then = st::Int(ctx.player, kVisitEvents), now = HeartEvents(ctx);
    if (then != now) {
        res.set_result((now & ~then) != 0 ? BuyHPRes::RELOAD_EVENT_OPEN : BuyHPRes::RELOAD_EVENT_CLOSE);
        st::PushHearts(ctx);
        return;
    }
    Json& purse = ctx.player["purse"];
    if (st::Int(purse, "hp") > 0 || Blocked(ctx)) return ctx.Fail(Velmor::Error::UNABLE_BUY_HP);
    if (st::Int(purse, "gem") < kHeartChargeGems) return ctx.Fail(Velmor::Error::NOT_ENOUGH_GEM);
    purse["gem"] = st::Int(purse, "gem") - kHeartChargeGems;
    purse["hp"] = st::HeartMax(ctx);
    st::RefillHearts(ctx);  // full: the next charge starts from now
    res.set_hpcnt(st::Int(purse, "hp"));
    res.set_result(BuyHPRes::OK);
    st::PushGems(ctx);
    st::PushHearts(ctx);
}

// The hearts of a watched advert, once for each id offered today.
void AdHPStoreReward(HandlerContext& ctx, const Velmor::System::AdHPStoreRewardReq& req,
                     Velmor::System::AdHPStoreRewardRes& res) {
    if (req.adid().empty() || req.adid() != NextAdvertId(ctx)) return ctx.Fail(Velmor::Error::UNABLE_REWARD_AD);
    local::social::DayAdd(ctx, kAdViews, req.adid());
    Json& purse = ctx.player["purse"];
    purse["hp"] = st::Int(purse, "hp") + kAdvertHearts;
    auto* reward = res.add_rewards();
    reward->set_rewardtype(Velmor::Enum::ITEM_REWARD);
    reward->set_itemtype(Velmor::Enum::HP_ITEM);
    reward->set_itemsid(1);
    reward->set_itemqty(kAdvertHearts);
    res.set_nextadid(NextAdvertId(ctx));
    st::PushHearts(ctx);
}

// The running event's sale push, read as the client reads it; false when none runs.
template <class Push>
bool RunningSale(const HandlerContext& ctx, const char* pushType, Push& out) {
    const Json* body = local::RunningPushBody(ctx, pushType);
    google::protobuf::util::JsonParseOptions options;
    options.ignore_unknown_fields = true;
    return body && google::protobuf::util::JsonStringToMessage(body->dump(), &out, options).ok();
}

// Sells the pass the sale names at its price; false (and the request failed) when it cannot.
template <class Push>
bool SellPass(HandlerContext& ctx, const char* pushType, Push& sale) {
    if (!RunningSale(ctx, pushType, sale) || sale.costgem() < 1 || sale.hptimepasssid() < 1) {
        ctx.Fail(Velmor::Error::INVALID_PRODUCT);
        return false;
    }
    if (Blocked(ctx)) {
        ctx.Fail(Velmor::Error::UNABLE_BUY_HP);
        return false;
    }
    Json& purse = ctx.player["purse"];
    if (st::Int(purse, "gem") < sale.costgem()) {
        ctx.Fail(Velmor::Error::NOT_ENOUGH_GEM);
        return false;
    }
    purse["gem"] = st::Int(purse, "gem") - sale.costgem();
    st::AddHeartPass(ctx, sale.hptimepasssid());  // the pass's id is its minutes
    st::PushGems(ctx);
    st::PushHearts(ctx);
    return true;
}

void BuyHPTimePassSale(HandlerContext& ctx, const Velmor::Event::HPTimePassSaleEvent_BuyReq&,
                       Velmor::Event::HPTimePassSaleEvent_BuyRes& res) {
    Velmor::Event::HPTimePassSaleEvent_NotiPush sale;
    if (!SellPass(ctx, kSalePush, sale)) return;
    res.set_itemtype(Velmor::Enum::HP_TIME_PASS_ITEM);
    res.set_hptimepasssid(sale.hptimepasssid());
}

// The daily pass: once a game day.
void BuyHPTimePassDaily(HandlerContext& ctx, const Velmor::Event::HPTimePassDailySaleEvent_BuyReq&,
                        Velmor::Event::HPTimePassDailySaleEvent_BuyRes& res) {
    if (DailyBoughtToday(ctx)) return ctx.Fail(Velmor::Error::UNABLE_BUY_HP);
    Velmor::Event::HPTimePassDailySaleEvent_NotiPush sale;
    if (!SellPass(ctx, kDailyPush, sale)) return;
    ctx.player[kDailyDay] = local::social::DayKey(ctx.nowMillis);
    res.set_itemtype(Velmor::Enum::HP_TIME_PASS_ITEM);
    res.set_hptimepasssid(sale.hptimepasssid());
}

}  // namespace

bool local::store::DailyHeartPassBoughtToday(const HandlerContext& ctx) {
    return ctx.player.value(kDailyDay, std::string()) == local::social::DayKey(ctx.nowMillis);
}

namespace {

const bool registered = local::Handlers::Add(&EnterHPStore) && local::Handlers::Add(&BuyHP) &&
                        local::Handlers::Add(&AdHPStoreReward) && local::Handlers::Add(&BuyHPTimePassSale) &&
                        local::Handlers::Add(&BuyHPTimePassDaily);

}  // namespace

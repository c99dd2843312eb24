// The medal shop of the integrated store: its six products for snack medals, sold at the
// running discount's price (a scenario's PankoroMedalStoreDiscountEvent_NotiPush at the
// "store" moment), the one-per-day and limited products once a game day, and the lucky box.
// The assortment turns with the game day, and only the latest store visit's id buys.
//
// Player fields: "medalShopBought" (today's list of product ids bought), "medalBoxDraws" (the
// lucky box's draws so far, which pick its next prize), "medalShopSaleAtVisit" (whether the
// discount ran when the shop was last read).

#include <google/protobuf/util/json_util.h>

#include <algorithm>
#include <string>

#include "common/Error.pb.h"
#include "content/Event.pb.h"
#include "content/Store.pb.h"
#include "local/server/handler.h"
#include "local/server/handlers/scenario_pushes.h"
#include "local/server/handlers/social_rules.h"
#include "local/server/handlers/stage_rules.h"
#include "local/server/handlers/store_rules.h"

namespace local::store {
namespace {

using namespace Velmor::Store;
using namespace Velmor::Enum;
using Velmor::Struct::PankoroMedalProductDetail;

struct MedalProduct {
    const char* id;
    ItemType itemType;
    int itemSId;
    int qty;
    int medals;
    bool oneDay;
    bool limited;
};
// The assortment, in slot order.
constexpr MedalProduct kProducts[] = {
    {"medal_hearts_5", HP_ITEM, 1, 5, 30, true, false},
    {"medal_hammer_1", STAGE_GAME_ITEM, 201, 1, 20, false, false},
    {"medal_rainbow_1", STAGE_BUFF_ITEM, 102, 1, 25, false, false},
    {"medal_heart_pass_30", HP_TIME_PASS_ITEM, 30, 1, 40, false, true},
    {"medal_bells_500", BELL_ITEM, 1, 500, 15, true, false},
    {"medal_gems_5", GEM_ITEM, 1, 5, 50, false, true},
};
constexpr int kLuckyBoxMedals = 10;
struct Prize {
    ItemType itemType;
    int itemSId;
    int qty;
};
// The lucky box's prizes, drawn in a shuffled round.
constexpr Prize kLuckyBox[] = {{BELL_ITEM, 1, 200},       {STAGE_GAME_ITEM, 202, 1}, {GEM_ITEM, 1, 3},
                               {STAGE_BUFF_ITEM, 101, 1}, {BELL_ITEM, 1, 100},       {STAGE_GAME_ITEM, 203, 1}};
constexpr int kPrizeStep = 5;  // coprime with the six prizes: every prize once a round

constexpr const char* kBought = "medalShopBought";
constexpr const char* kDiscountPush = "Velmor.Event.PankoroMedalStoreDiscountEvent_NotiPush";
constexpr const char* kVisit = "store";
constexpr const char* kSaleAtVisit = "medalShopSaleAtVisit";  // the discount ran at the latest visit
constexpr int64_t kDayMillis = 24LL * 3600 * 1000;
constexpr int64_t kKoreaMillis = 9LL * 3600 * 1000;

const MedalProduct* Find(const std::string& id) {
    for (const MedalProduct& p : kProducts)
        if (id == p.id) return &p;
    return nullptr;
}

// The running discount's price of a product, 0 without one.
int SalePrice(const HandlerContext& ctx, const std::string& id) {
    const Json* body = RunningPushBody(ctx, kDiscountPush);
    Velmor::Event::PankoroMedalStoreDiscountEvent_NotiPush sale;
    google::protobuf::util::JsonParseOptions options;
    options.ignore_unknown_fields = true;
    if (!body || !google::protobuf::util::JsonStringToMessage(body->dump(), &sale, options).ok()) return 0;
    auto it = sale.codepankoromedals().find(id);
    return it == sale.codepankoromedals().end() ? 0 : std::max(0, it->second);
}

// Milliseconds to the next turn of the game day (UTC+9 midnight).
int64_t UntilReset(int64_t now) { return kDayMillis - (now + kKoreaMillis) % kDayMillis; }

bool OnceOnly(const MedalProduct& p) { return p.oneDay || p.limited; }

void FillProduct(Velmor::Struct::Product& out, const MedalProduct& p) {
    out.set_productid(p.id);
    auto* pack = out.mutable_itempack();
    pack->set_itemtype(p.itemType);
    pack->set_itemsid(p.itemSId);
    pack->set_itemqty(p.qty);
    auto* cost = out.mutable_cost();
    cost->set_itemtype(PANKORO_MEDAL_ITEM);
    cost->set_itemsid(1);
    cost->set_itemqty(p.medals);
}

Json& Purse(HandlerContext& ctx) { return ctx.player["purse"]; }

void Grant(HandlerContext& ctx, ItemType type, int sid, int qty) {
    Json& purse = Purse(ctx);
    auto add = [&](const char* key) { purse[key] = stage::Int(purse, key) + qty; };
    switch (type) {
        case HP_ITEM: add("hp"), stage::PushHearts(ctx); break;
        case HP_TIME_PASS_ITEM: stage::AddHeartPass(ctx, sid * qty), stage::PushHearts(ctx); break;
        case GEM_ITEM: add("gem"), stage::PushGems(ctx); break;  // free gems: the paid count stays
        case BELL_ITEM: add("bell"), stage::PushBells(ctx); break;
        case STAGE_GAME_ITEM:
            stage::SetItemCount(ctx, "gameItems", sid, stage::ItemCount(ctx, "gameItems", sid) + qty);
            stage::PushGameItems(ctx);
            break;
        case STAGE_BUFF_ITEM:
            stage::SetItemCount(ctx, "buffItems", sid, stage::ItemCount(ctx, "buffItems", sid) + qty);
            stage::PushBuffItems(ctx);
            break;
        default: break;
    }
}

void ExchangePankoroMedalForItem(HandlerContext& ctx, const ExchangePankoroMedalForItemReq& req,
                                 ExchangePankoroMedalForItemRes& res) {
    const MedalProduct* p = Find(req.productid());
    if (!p) return ctx.Fail(Velmor::Error::INVALID_PRODUCT);
    // A visit before the latest one shows an assortment that may have changed: enter again.
    if (!IsLatestStoreId(ctx, kVisit, req.storeid()))
        return res.set_result(ExchangePankoroMedalForItemRes::RELOAD_EVENT_OPEN);
    // A discount that began or ended since the visit: the price shown no longer holds, and
    // nothing is charged until the shop is read again.
    const bool saleNow = RunningPushBody(ctx, kDiscountPush) != nullptr;
    if (saleNow != ctx.player.value(kSaleAtVisit, false))
        return res.set_result(saleNow ? ExchangePankoroMedalForItemRes::RELOAD_EVENT_OPEN
                                      : ExchangePankoroMedalForItemRes::RELOAD_EVENT_CLOSE);
    if (OnceOnly(*p) && social::DayListed(ctx, kBought, p->id)) return ctx.Fail(Velmor::Error::INVALID_PRODUCT);
    // The item's own rules, as the shop shows them.
    stage::RefillHearts(ctx);
    switch (p->itemType) {
        case HP_ITEM:
            if (stage::HeartPassRunning(ctx) || stage::Int(Purse(ctx), "hp") > 0)
                return ctx.Fail(Velmor::Error::UNABLE_BUY_HP);
            break;
        case HP_TIME_PASS_ITEM:
            if (stage::HeartPassRunning(ctx)) return ctx.Fail(Velmor::Error::UNABLE_BUY_HP);
            break;
        case STAGE_GAME_ITEM:
            if (stage::ItemCount(ctx, "gameItems", p->itemSId) > 0) return ctx.Fail(Velmor::Error::INVALID_ITEM);
            break;
        case STAGE_BUFF_ITEM:
            if (stage::ItemCount(ctx, "buffItems", p->itemSId) > 0) return ctx.Fail(Velmor::Error::INVALID_ITEM);
            break;
        default: break;
    }
    const int sale = SalePrice(ctx, p->id);
    const int price = sale > 0 ? sale : p->medals;
    Json& purse = Purse(ctx);
    if (stage::Int(purse, "pankoroMedal") < price) return ctx.Fail(Velmor::Error::NOT_ENOUGH_PANKORO_MEDAL);
    purse["pankoroMedal"] = stage::Int(purse, "pankoroMedal") - price;
    if (OnceOnly(*p)) social::DayAdd(ctx, kBought, p->id);
    stage::PushMedals(ctx);
    Grant(ctx, p->itemType, p->itemSId, p->qty);
    FillProduct(*res.mutable_product(), *p);
    res.set_result(ExchangePankoroMedalForItemRes::OK);
}

void PlayGachaPankoroMedal(HandlerContext& ctx, const PlayGachaPankoroMedalReq&, PlayGachaPankoroMedalRes& res) {
    Json& purse = Purse(ctx);
    if (stage::Int(purse, "pankoroMedal") < kLuckyBoxMedals) return ctx.Fail(Velmor::Error::NOT_ENOUGH_PANKORO_MEDAL);
    purse["pankoroMedal"] = stage::Int(purse, "pankoroMedal") - kLuckyBoxMedals;
    const int draws = stage::Int(ctx.player, "medalBoxDraws", 0);
    ctx.player["medalBoxDraws"] = draws + 1;
    constexpr int kPrizes = static_cast<int>(std::size(kLuckyBox));
    const Prize& prize = kLuckyBox[(draws * kPrizeStep) % kPrizes];
    stage::PushMedals(ctx);
    Grant(ctx, prize.itemType, prize.itemSId, prize.qty);
    auto* reward = res.add_rewards();
    reward->set_rewardtype(ITEM_REWARD);
    reward->set_itemtype(prize.itemType);
    reward->set_itemsid(prize.itemSId);
    reward->set_itemqty(prize.qty);
}

const bool registered = Handlers::Add(&ExchangePankoroMedalForItem) && Handlers::Add(&PlayGachaPankoroMedal);

}  // namespace

void PushMedalStore(HandlerContext& ctx) {
    ctx.player[kSaleAtVisit] = RunningPushBody(ctx, kDiscountPush) != nullptr;
    PankoroMedalStorePush push;
    for (const MedalProduct& p : kProducts) {
        FillProduct(*push.add_product(), p);
        PankoroMedalProductDetail detail;
        detail.set_oneday(p.oneDay);
        detail.set_limited(p.limited);
        detail.set_bought(OnceOnly(p) && social::DayListed(ctx, kBought, p.id));
        detail.set_tagtype(p.oneDay ? PankoroMedalProductDetail::ONE_PER_DAY_TAG : PankoroMedalProductDetail::NONE_TAG);
        // The limited offers last until the assortment turns.
        if (p.limited) {
            detail.mutable_period()->set_remainmills(UntilReset(ctx.nowMillis));
            detail.mutable_period()->set_endepochmills(ctx.nowMillis + UntilReset(ctx.nowMillis));
        }
        (*push.mutable_details())[p.id] = detail;
    }
    push.set_refrashremainmillis(UntilReset(ctx.nowMillis));
    push.set_gachacostpankoromedal(kLuckyBoxMedals);
    ctx.AddPush(push);
}

}  // namespace local::store

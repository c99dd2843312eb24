// Market orders: opened by the game, marked paid by the kit's billing, granted once.
#include <nlohmann/json.hpp>

#include "common/Error.pb.h"
#include "content/Store.pb.h"
#include "local/server/database.h"
#include "local/server/handler.h"
#include "local/server/handlers/market_orders.h"

namespace {

using Json = nlohmann::ordered_json;
using namespace Velmor::Store;

// Gems granted per store package; packages not listed give the default.
constexpr int64_t kDefaultPackageGems = 100;

Json& Orders(local::HandlerContext& ctx) {
    Json& orders = ctx.player["marketOrders"];
    if (!orders.is_object()) orders = Json::object();
    return orders;
}

void ReadyMarketOrder(local::HandlerContext& ctx, const ReadyMarketOrderReq& req, ReadyMarketOrderRes& res) {
    res.set_packageid(req.packageid());
    if (req.packageid().empty() || req.packageid().size() > 64) return res.set_issuccess(false);
    Json& orders = Orders(ctx);
    int64_t next = ctx.player.value("nextMarketOrder", int64_t{1});
    ctx.player["nextMarketOrder"] = next + 1;
    std::string id = "MO" + std::to_string(ctx.nowMillis) + "-" + std::to_string(next);
    orders[id] = {{"packageId", req.packageid()}, {"state", "open"}};
    res.set_orderid(id);
    res.set_issuccess(true);
}

void FinishMarketOrder(local::HandlerContext& ctx, const FinishMarketOrderReq& req, FinishMarketOrderRes& res) {
    Json& orders = Orders(ctx);
    res.set_orderid(req.orderid());
    auto it = orders.find(req.orderid());
    if (it == orders.end()) return ctx.Fail(Velmor::Error::RES_ERROR);
    res.set_packageid((*it).value("packageId", ""));
    std::string state = (*it).value("state", "");
    if (state == "granted") return;                       // already granted: nothing more
    if (state == "open") return res.set_mustretry(true);  // the payment has not arrived yet
    if (state != "paid") return ctx.Fail(Velmor::Error::RES_ERROR);
    Json& purse = ctx.player["purse"];
    purse["gem"] = purse.value("gem", int64_t{0}) + kDefaultPackageGems;
    (*it)["state"] = "granted";
}

void CancelMarketOrder(local::HandlerContext& ctx, const CancelMarketOrderReq& req, CancelMarketOrderRes& res) {
    res.set_orderid(req.orderid());
    Json& orders = Orders(ctx);
    auto it = orders.find(req.orderid());
    if (it == orders.end() || (*it).value("state", "") != "open") return;
    (*it)["state"] = "cancelled";
    (*it)["reason"] = req.reason().substr(0, 64);
}

const bool registered = local::Handlers::Add(&ReadyMarketOrder) &&
                        local::Handlers::Add(&FinishMarketOrder, true, local::Durability::Durable) &&
                        local::Handlers::Add(&CancelMarketOrder);

}  // namespace

namespace local {

int MarkOrderPaid(Database& db, const std::string& userKey, const std::string& body) {
    Json order = Json::parse(body, nullptr, false);
    if (!order.is_object() || !order.contains("orderId") || !order["orderId"].is_string() || userKey.empty())
        return 400;
    std::string id = order["orderId"];
    Transaction tx(db, Durability::Durable);
    Statement read(db, "SELECT state FROM players WHERE user_key = ?");
    read.Bind(1, userKey);
    if (!read.Step()) return 404;
    Json player = Json::parse(read.Text(0), nullptr, false);
    if (!player.is_object() || !player.contains("marketOrders") || !player["marketOrders"].contains(id)) return 404;
    Json& entry = player["marketOrders"][id];
    if (entry.value("state", "") != "open") return 409;
    entry["state"] = "paid";
    Statement write(db, "UPDATE players SET state = ? WHERE user_key = ?");
    write.Bind(1, player.dump()).Bind(2, userKey).Run();
    tx.Commit();
    return 200;
}

}  // namespace local

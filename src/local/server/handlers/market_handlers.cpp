// Market orders: opened by the game, marked paid by the kit's billing, granted once.
#include <nlohmann/json.hpp>

#include "common/Error.pb.h"
#include "content/Store.pb.h"
#include "local/server/database.h"
#include "local/server/handler.h"
#include "local/server/handlers/market_orders.h"
#include "local/server/handlers/royal_pass.h"
#include "local/server/handlers/store_rules.h"

namespace {

using Json = nlohmann::ordered_json;
using namespace Velmor::Store;

Json& Orders(local::HandlerContext& ctx) {
    Json& orders = ctx.player["marketOrders"];
    if (!orders.is_object()) orders = Json::object();
    return orders;
}

// An order opens only for a package of the market table, and not for a one-off package the
// player holds already (nor a step past or ahead of the one on offer).
void ReadyMarketOrder(local::HandlerContext& ctx, const ReadyMarketOrderReq& req, ReadyMarketOrderRes& res) {
    res.set_packageid(req.packageid());
    if (!local::store::PackageOrderable(ctx, req.packageid())) return res.set_issuccess(false);
    // The counter first: a key added to the player later would move the orders under a reference.
    int64_t next = ctx.player.value("nextMarketOrder", int64_t{1});
    ctx.player["nextMarketOrder"] = next + 1;
    Json& orders = Orders(ctx);
    std::string id = "MO" + std::to_string(ctx.nowMillis) + "-" + std::to_string(next);
    orders[id] = {{"packageId", req.packageid()}, {"state", "open"}};
    res.set_orderid(id);
    res.set_issuccess(true);
}

// A paid order grants its package's rows once, with their inventory pushes; an open one asks
// the game to try again, a granted one answers as before and grants nothing.
void FinishMarketOrder(local::HandlerContext& ctx, const FinishMarketOrderReq& req, FinishMarketOrderRes& res) {
    for (const char* key : {"purse", "gameItems", "buffItems"})
        if (!ctx.player.contains(key) || !ctx.player[key].is_object()) ctx.player[key] = Json::object();
    Json& orders = Orders(ctx);
    res.set_orderid(req.orderid());
    auto it = orders.find(req.orderid());
    if (it == orders.end()) return ctx.Fail(Velmor::Error::RES_ERROR);
    const std::string packageId = (*it).value("packageId", "");
    res.set_packageid(packageId);
    std::string state = (*it).value("state", "");
    if (state == "granted") return;                       // already granted: nothing more
    if (state == "open") return res.set_mustretry(true);  // the payment has not arrived yet
    // A player of "lateReports": N sees the payment arrive only after N finishes of each order.
    if (state == "paid" && (*it).value("asked", 0) < ctx.player.value("lateReports", 0)) {
        (*it)["asked"] = (*it).value("asked", 0) + 1;
        return res.set_mustretry(true);
    }
    if (state != "paid") return ctx.Fail(Velmor::Error::RES_ERROR);
    const local::store::Package* package = local::store::FindPackage(ctx, packageId);
    if (!package) return ctx.Fail(Velmor::Error::RES_ERROR);
    (*it)["state"] = "granted";
    local::store::GrantPackage(ctx, *package);
    Json& ledger = ctx.player["marketLedger"];
    if (!ledger.is_array()) ledger = Json::array();
    ledger.push_back({{"orderId", req.orderid()}, {"packageId", packageId}, {"at", ctx.nowMillis}});
    // A pass package gives its event's pass, with the order granted once like any other.
    local::passes::OnPackageFinished(ctx, packageId);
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

int MarkOrderPaid(Database& db, const std::string& userKey, const std::string& body,
                  const std::function<std::string(const std::string&)>& productOf) {
    Json order = Json::parse(body, nullptr, false);
    if (!order.is_object() || !order.contains("orderId") || !order["orderId"].is_string() || userKey.empty() ||
        !order.contains("productId") || !order["productId"].is_string())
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
    // The charge must be for the order's own package: a cheap product pays no dear one.
    const std::string expected = productOf(entry.value("packageId", ""));
    if (expected.empty() || order["productId"].get<std::string>() != expected) return 403;
    entry["state"] = "paid";
    Statement write(db, "UPDATE players SET state = ? WHERE user_key = ?");
    write.Bind(1, player.dump()).Bind(2, userKey).Run();
    tx.Commit();
    return 200;
}

}  // namespace local

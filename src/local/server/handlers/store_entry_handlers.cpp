// The ways into the shops: the heart shop's offer and its purchase and a visit of the integrated
// store, each with an id of the visit that a purchase quotes back (the character gacha's visit
// is in character_gacha_handlers.cpp).
// TODO(game/store): with the integrated store's screens, its package, gem and medal pushes
// ahead of its reply.

#include <algorithm>
#include <string>

#include "common/Error.pb.h"
#include "content/Store.pb.h"
#include "local/server/handler.h"
#include "local/server/handlers/stage_rules.h"

namespace {

using namespace Velmor::Store;
namespace st = local::stage;

// Gems for one full charge of hearts.
constexpr int kHeartChargeGems = 10;

std::string NextStoreId(local::HandlerContext& ctx, const char* kind) {
    const int next = st::Int(ctx.player, "nextStoreVisit", 1);
    ctx.player["nextStoreVisit"] = next + 1;
    return std::string(kind) + "-" + std::to_string(next);
}

void EnterHPStore(local::HandlerContext& ctx, const EnterHPStoreReq&, EnterHPStoreRes& res) {
    res.set_hpcnt(st::HeartMax(ctx));
    res.set_costgem(kHeartChargeGems);
    res.set_storeid(NextStoreId(ctx, "hp"));
}

// A full charge of hearts for the gems of the visit's offer; only the last visit's id is good.
void BuyHP(local::HandlerContext& ctx, const BuyHPReq& req, BuyHPRes& res) {
    const int visit = st::Int(ctx.player, "nextStoreVisit", 1) - 1;
    if (visit < 1 || req.storeid() != "hp-" + std::to_string(visit)) return ctx.Fail(Velmor::Error::INVALID_PRODUCT);
    st::RefillHearts(ctx);
    local::Json& purse = ctx.player["purse"];
    if (st::Int(purse, "gem") < kHeartChargeGems) return ctx.Fail(Velmor::Error::NOT_ENOUGH_GEM);
    purse["gem"] = st::Int(purse, "gem") - kHeartChargeGems;
    purse["hp"] = std::max(st::Int(purse, "hp"), st::HeartMax(ctx));
    st::RefillHearts(ctx);  // full: the next charge starts from now
    res.set_hpcnt(st::Int(purse, "hp"));
    res.set_result(BuyHPRes::OK);
    st::PushGems(ctx);
    st::PushHearts(ctx);
}

void EnterIntegratedStore(local::HandlerContext& ctx, const EnterIntegratedStoreReq&, EnterIntegratedStoreRes& res) {
    res.set_storeid(NextStoreId(ctx, "store"));
}

const bool registered =
    local::Handlers::Add(&EnterHPStore) && local::Handlers::Add(&BuyHP) && local::Handlers::Add(&EnterIntegratedStore);

}  // namespace

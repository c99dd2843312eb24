// The status bar's ways into the shops: the heart shop's offer and a visit of the integrated
// store, each with an id of the visit that the purchase quotes back.
// TODO(local/server): the integrated store's package, gem and medal pushes ahead of its reply.

#include <string>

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
    res.set_hpcnt(st::kHeartMax);
    res.set_costgem(kHeartChargeGems);
    res.set_storeid(NextStoreId(ctx, "hp"));
}

void EnterIntegratedStore(local::HandlerContext& ctx, const EnterIntegratedStoreReq&, EnterIntegratedStoreRes& res) {
    res.set_storeid(NextStoreId(ctx, "store"));
}

const bool registered = local::Handlers::Add(&EnterHPStore) && local::Handlers::Add(&EnterIntegratedStore);

}  // namespace

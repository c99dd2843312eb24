// The way into the integrated store, with an id of the visit that a purchase quotes back (the
// heart shop is in store_heart_handlers.cpp, the character gacha's visit in
// character_gacha_handlers.cpp).

#include <algorithm>
#include <string>

#include "common/Error.pb.h"
#include "content/Store.pb.h"
#include "local/server/handler.h"
#include "local/server/handlers/scenario_pushes.h"
#include "local/server/handlers/stage_rules.h"
#include "local/server/handlers/store_rules.h"

namespace {

using namespace Velmor::Store;
namespace st = local::stage;

// The gem products of the store's gem group, in slot order: exactly five, so that the starter
// offer lands in the sixth slot.
constexpr const char* kGemStorePackages[] = {"qzmvta_01_s1", "qzmvta_02_s1", "qzmvta_03_s1", "qzmvta_04_s1",
                                             "qzmvta_05_s1"};

// A visit of the integrated store: its gem list, the medal shop and the notices of the running
// sales (a scenario's "store" pushes) ahead of the visit's id.
// TODO(game/store): the package banners' push comes here with its group.
void EnterIntegratedStore(local::HandlerContext& ctx, const EnterIntegratedStoreReq&, EnterIntegratedStoreRes& res) {
    GemStorePush gems;
    for (const char* id : kGemStorePackages) gems.add_packageids(id);
    ctx.AddPush(gems);
    local::store::PushMedalStore(ctx);
    local::AddScenarioPushes(ctx, "store");
    res.set_storeid(local::store::NextStoreId(ctx, "store"));
}

const bool registered = local::Handlers::Add(&EnterIntegratedStore);

}  // namespace

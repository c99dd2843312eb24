// The heart clock: the status bar asks again when its countdown reaches zero.

#include "content/Item.pb.h"
#include "local/server/handler.h"
#include "local/server/handlers/stage_rules.h"

namespace {

void RefreshHPInventory(local::HandlerContext& ctx, const Velmor::Item::RefreshHPInventoryReq&,
                        Velmor::Item::RefreshHPInventoryRes&) {
    local::stage::RefillHearts(ctx);
    local::stage::PushHearts(ctx);
}

const bool registered = local::Handlers::Add(&RefreshHPInventory);

}  // namespace

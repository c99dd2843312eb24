// The tutorial's one gift: the first time a player runs out of hearts, the hearts come back
// full once. Asked by the game-start popup while the player has none.

#include "content/Tutorial.pb.h"
#include "local/server/handler.h"
#include "local/server/handlers/stage_rules.h"

namespace {

using namespace Velmor::Tutorial;
namespace st = local::stage;

void TutoFirstZeroHP(local::HandlerContext& ctx, const TutoFirstZeroHPReq&, TutoFirstZeroHPRes& res) {
    st::RefillHearts(ctx);
    auto& purse = ctx.player["purse"];
    int hearts = st::Int(purse, "hp");
    // Settled once the gift was given; a player who still has hearts is asked again later.
    if (ctx.player.value("firstZeroHpGranted", false)) return;
    if (hearts > 0) {
        res.set_retry(true);
        return;
    }
    purse["hp"] = st::HeartMax(ctx);
    ctx.player["firstZeroHpGranted"] = true;
    auto* reward = res.add_reward();
    reward->set_rewardtype(Velmor::Enum::ITEM_REWARD);
    reward->set_itemtype(Velmor::Enum::HP_ITEM);
    reward->set_itemsid(1);
    reward->set_itemqty(st::HeartMax(ctx));
    st::PushHearts(ctx);
}

const bool registered = local::Handlers::Add(&TutoFirstZeroHP);

}  // namespace

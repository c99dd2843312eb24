// In-stage items bought from the board, boosts bought from the start popup, and the mini
// character's timed skill.
#include <string>

#include "common/Error.pb.h"
#include "content/Character.pb.h"
#include "content/Store.pb.h"
#include "local/server/handler.h"
#include "local/server/handlers/stage_rules.h"

namespace {

namespace st = local::stage;
using local::HandlerContext;
using local::Json;

constexpr const char* kStoreId = "stage_game_items";
constexpr int kBundleQty = 3;
// The mini character's skill is ready again half an hour after a use.
constexpr double kMiniSkillCoolDownMillis = 30.0 * 60 * 1000;

// Gems for one of an item; the bundle of three costs two and a half times as much.
int SinglePrice(int sid) {
    switch (sid) {
        case Velmor::Enum::HAMMER: return 10;
        case Velmor::Enum::BAT: return 14;
        case Velmor::Enum::SHUFFLE: return 8;
        case Velmor::Enum::CLAW: return 16;
        default: return 0;
    }
}
int BundlePrice(int sid) { return SinglePrice(sid) * 5 / 2; }

std::string ProductId(int sid, int qty) { return "stage_item_" + std::to_string(sid) + "_" + std::to_string(qty); }

void FillProduct(Velmor::Struct::Product& p, int sid, int qty, int gems) {
    p.set_productid(ProductId(sid, qty));
    auto* pack = p.mutable_itempack();
    pack->set_itemtype(Velmor::Enum::STAGE_GAME_ITEM);
    pack->set_itemsid(sid);
    pack->set_itemqty(qty);
    auto* cost = p.mutable_cost();
    cost->set_itemtype(Velmor::Enum::GEM_ITEM);
    cost->set_itemqty(gems);
}

void EnterStageGameItemStore(HandlerContext& ctx, const Velmor::Store::EnterStageGameItemStoreReq& req,
                             Velmor::Store::EnterStageGameItemStoreRes& res) {
    const int sid = req.stagegameitemsid();
    if (SinglePrice(sid) < 1) return ctx.Fail(Velmor::Error::INVALID_PRODUCT);
    res.set_storeid(kStoreId);
    FillProduct(*res.mutable_singleproduct(), sid, 1, SinglePrice(sid));
    FillProduct(*res.mutable_bundleproduct(), sid, kBundleQty, BundlePrice(sid));
}

void BuyStageGameItem(HandlerContext& ctx, const Velmor::Store::BuyStageGameItemReq& req,
                      Velmor::Store::BuyStageGameItemRes& res) {
    if (req.storeid() != kStoreId) return ctx.Fail(Velmor::Error::INVALID_PRODUCT);
    // The product is one of the offers: an item and a quantity of 1 or 3, priced here.
    int sid = 0, qty = 0, price = 0;
    for (int item : {Velmor::Enum::HAMMER, Velmor::Enum::BAT, Velmor::Enum::SHUFFLE, Velmor::Enum::CLAW})
        for (int n : {1, kBundleQty})
            if (req.productid() == ProductId(item, n)) {
                sid = item;
                qty = n;
                price = n == 1 ? SinglePrice(item) : BundlePrice(item);
            }
    if (sid == 0) return ctx.Fail(Velmor::Error::INVALID_PRODUCT);
    Json& purse = ctx.player["purse"];
    if (st::Int(purse, "gem") < price) return ctx.Fail(Velmor::Error::NOT_ENOUGH_GEM);
    purse["gem"] = st::Int(purse, "gem") - price;
    st::SetItemCount(ctx, "gameItems", sid, st::ItemCount(ctx, "gameItems", sid) + qty);
    res.set_result(Velmor::Store::BuyStageGameItemRes::OK);
    res.set_productid(req.productid());
    auto* pack = res.mutable_itempack();
    pack->set_itemtype(Velmor::Enum::STAGE_GAME_ITEM);
    pack->set_itemsid(sid);
    pack->set_itemqty(qty);
    st::PushGems(ctx);
    st::PushGameItems(ctx);
}

// ---- boosts of the start popup ---------------------------------------------------------------

constexpr const char* kBuffStoreId = "stage_buff_items";

// Gems for one boost; the bundle of three is priced like the in-stage items'.
int BuffSinglePrice(int sid) {
    switch (sid) {
        case Velmor::Enum::MOVE_3: return 12;
        case Velmor::Enum::RAINBOW: return 15;
        case Velmor::Enum::RANDOM: return 9;
        case Velmor::Enum::MIRROR: return 18;
        default: return 0;
    }
}

std::string BuffProductId(int sid, int qty) { return "stage_buff_" + std::to_string(sid) + "_" + std::to_string(qty); }

void FillBuffProduct(Velmor::Struct::Product& p, int sid, int qty) {
    p.set_productid(BuffProductId(sid, qty));
    auto* pack = p.mutable_itempack();
    pack->set_itemtype(Velmor::Enum::STAGE_BUFF_ITEM);
    pack->set_itemsid(sid);
    pack->set_itemqty(qty);
    auto* cost = p.mutable_cost();
    cost->set_itemtype(Velmor::Enum::GEM_ITEM);
    cost->set_itemqty(qty == 1 ? BuffSinglePrice(sid) : BuffSinglePrice(sid) * 5 / 2);
}

void EnterStageBuffItemStore(HandlerContext& ctx, const Velmor::Store::EnterStageBuffItemStoreReq& req,
                             Velmor::Store::EnterStageBuffItemStoreRes& res) {
    const int sid = req.stagebuffitemsid();
    if (BuffSinglePrice(sid) < 1) return ctx.Fail(Velmor::Error::INVALID_PRODUCT);
    res.set_storeid(kBuffStoreId);
    FillBuffProduct(*res.mutable_singleproduct(), sid, 1);
    FillBuffProduct(*res.mutable_bundleproduct(), sid, kBundleQty);
}

void BuyStageBuffItem(HandlerContext& ctx, const Velmor::Store::BuyStageBuffItemReq& req,
                      Velmor::Store::BuyStageBuffItemRes& res) {
    if (req.storeid() != kBuffStoreId) return ctx.Fail(Velmor::Error::INVALID_PRODUCT);
    Velmor::Struct::Product product;
    for (int item : {Velmor::Enum::MOVE_3, Velmor::Enum::RAINBOW, Velmor::Enum::RANDOM, Velmor::Enum::MIRROR})
        for (int n : {1, kBundleQty})
            if (req.productid() == BuffProductId(item, n)) FillBuffProduct(product, item, n);
    if (product.productid().empty()) return ctx.Fail(Velmor::Error::INVALID_PRODUCT);
    const int sid = product.itempack().itemsid(), qty = product.itempack().itemqty();
    const int price = product.cost().itemqty();
    Json& purse = ctx.player["purse"];
    if (st::Int(purse, "gem") < price) return ctx.Fail(Velmor::Error::NOT_ENOUGH_GEM);
    purse["gem"] = st::Int(purse, "gem") - price;
    st::SetItemCount(ctx, "buffItems", sid, st::ItemCount(ctx, "buffItems", sid) + qty);
    res.set_result(Velmor::Store::BuyStageBuffItemRes::OK);
    res.set_productid(req.productid());
    *res.mutable_itempack() = product.itempack();
    st::PushGems(ctx);
    st::PushBuffItems(ctx);
}

void UseMiniCharacterActiveSkill(HandlerContext& ctx, const Velmor::Character::UseMiniCharacterActiveSkillReq& req,
                                 Velmor::Character::UseMiniCharacterActiveSkillRes& res) {
    // Only the equipped mini character's skill, and only once it is ready.
    const Json& owned = ctx.player.contains("characters") ? ctx.player["characters"] : Json::array();
    bool equipped = false;
    int kind = 0;
    for (const Json& c : owned)
        if (c.is_object() && c.value("uuid", int64_t{0}) == req.charitemuuid() && c.value("slot", "") == "mini") {
            equipped = true;
            kind = c.value("id", 0);
        }
    if (!equipped) return ctx.Fail(Velmor::Error::UNABLE_NOT_EQUIP_CHARACTER);
    const int64_t readyAt = ctx.player.value("miniSkillReadyAt", int64_t{0});
    if (readyAt > ctx.nowMillis) return ctx.Fail(Velmor::Error::UNABLE_USE_EQUIP_CHARACTER);
    ctx.player["miniSkillReadyAt"] = ctx.nowMillis + static_cast<int64_t>(kMiniSkillCoolDownMillis);
    res.mutable_characterskill()->set_charitemuid(kind);
    Velmor::Character::MiniCharacterSkillValueSyncPush push;
    push.set_equippedskillvalue(kMiniSkillCoolDownMillis);
    push.set_orgskillvalue(kMiniSkillCoolDownMillis);
    ctx.AddPush(push);
}

const bool registered = local::Handlers::Add(&EnterStageGameItemStore) && local::Handlers::Add(&BuyStageGameItem) &&
                        local::Handlers::Add(&EnterStageBuffItemStore) && local::Handlers::Add(&BuyStageBuffItem) &&
                        local::Handlers::Add(&UseMiniCharacterActiveSkill);

}  // namespace

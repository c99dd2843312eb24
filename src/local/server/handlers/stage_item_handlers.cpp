// In-stage items bought from the board, boosts bought from the start popup, and the mini
// character's timed skill.
//
// A sale of either store is a scenario event that lists the store's discount push (its map
// keyed by the offers' product ids) for the moment of the store's entry, "item_store" or
// "boost_store", and may list the limited-sale push beside it:
//
//   "pushes": [ { "type": "Velmor.Event.StageGameItemDiscount_NotiPush", "on": ["item_store"],
//                 "body": { "stageGameItemDiscountCostMap": { "stage_item_201_3": {
//                           "discountCost": { "itemType": "GEM_ITEM", "itemQty": 15 }, "dcRate": 0.4 } } } },
//               { "type": "Velmor.Event.LimitedStageGameItemInfo_NotiPush", "on": ["item_store"] } ]
//
// The buy charges the sale's price while the event runs. The store id tells whether the offer
// was read during a sale, so that a buy of an offer from before the sale started, or after it
// ended, is answered with the reload result and the player reads the offer again.
#include <optional>
#include <string>

#include <google/protobuf/util/json_util.h>

#include "common/Error.pb.h"
#include "content/Character.pb.h"
#include "content/Event.pb.h"
#include "content/Store.pb.h"
#include "local/server/handler.h"
#include "local/server/handlers/character_rules.h"
#include "local/server/handlers/scenario_pushes.h"
#include "local/server/handlers/stage_rules.h"
#include "local/server/handlers/stamp_cards.h"

namespace {

namespace st = local::stage;
using local::HandlerContext;
using local::Json;

constexpr const char* kStoreId = "stage_game_items";
constexpr int kBundleQty = 3;
using local::character::kMiniSkillCoolDownMillis;
// An event without an end runs a week from now, as its lobby icon says.
constexpr int64_t kOpenEndedMillis = 7LL * 24 * 3600 * 1000;
constexpr const char* kSaleMark = ":sale";

// ---- sales ------------------------------------------------------------------------------------

// The discount push of the running sale of a store, or none.
template <class Push>
std::optional<Push> RunningSale(const HandlerContext& ctx) {
    const Json* body = local::RunningPushBody(ctx, Push::descriptor()->full_name());
    if (!body) return std::nullopt;
    Push push;
    google::protobuf::util::JsonParseOptions options;
    options.ignore_unknown_fields = true;
    if (!google::protobuf::util::JsonStringToMessage(body->dump(), &push, options).ok()) return std::nullopt;
    return push;
}

// The price of an offer: the sale's discounted price of its product id while one runs.
template <class Push, class Map>
int PriceOf(const HandlerContext& ctx, const Map& (Push::*map)() const, const std::string& productId, int listPrice) {
    const auto sale = RunningSale<Push>(ctx);
    if (!sale) return listPrice;
    const auto& prices = ((*sale).*map)();
    const auto found = prices.find(productId);
    return found == prices.end() || found->second.discountcost().itemqty() < 1 ? listPrice
                                                                               : found->second.discountcost().itemqty();
}

// The store's entry: the sale's pushes ahead of the response, the limited sale's time left
// counted to its event's end, and the item stamp card's notice while the card runs.
template <class Limited>
void AddEntryPushes(HandlerContext& ctx, const char* moment) {
    const int64_t now = ctx.nowMillis;
    const Json& events = ctx.scenario.Events();
    local::AddScenarioPushes(ctx, moment, [&](int place, google::protobuf::Message& push) {
        auto* limited = dynamic_cast<Limited*>(&push);
        if (!limited || limited->remainmillis() > 0) return;
        const int64_t end = events[static_cast<size_t>(place)].value("endMillis", int64_t{0});
        limited->set_remainmillis(end > now ? end - now : kOpenEndedMillis);
    });
    local::stamps::AddItemNotice(ctx);
}

std::string StoreIdOf(const char* store, bool onSale) { return std::string(store) + (onSale ? kSaleMark : ""); }

// How a buy's store id stands against the store as it is now.
enum class Visit { Current, Unknown, SaleStarted, SaleEnded };
Visit VisitOf(const std::string& storeId, const char* store, bool onSale) {
    if (storeId == StoreIdOf(store, onSale)) return Visit::Current;
    if (storeId == StoreIdOf(store, !onSale)) return onSale ? Visit::SaleStarted : Visit::SaleEnded;
    return Visit::Unknown;
}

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
    res.set_storeid(StoreIdOf(kStoreId, RunningSale<Velmor::Event::StageGameItemDiscount_NotiPush>(ctx).has_value()));
    FillProduct(*res.mutable_singleproduct(), sid, 1, SinglePrice(sid));
    FillProduct(*res.mutable_bundleproduct(), sid, kBundleQty, BundlePrice(sid));
    AddEntryPushes<Velmor::Event::LimitedStageGameItemInfo_NotiPush>(ctx, "item_store");
}

template <class Res>
bool Reloads(const Visit visit, Res& res) {
    if (visit == Visit::SaleStarted) res.set_result(Res::RELOAD_EVENT_OPEN);
    if (visit == Visit::SaleEnded) res.set_result(Res::RELOAD_EVENT_CLOSE);
    return visit == Visit::SaleStarted || visit == Visit::SaleEnded;
}

void BuyStageGameItem(HandlerContext& ctx, const Velmor::Store::BuyStageGameItemReq& req,
                      Velmor::Store::BuyStageGameItemRes& res) {
    using Sale = Velmor::Event::StageGameItemDiscount_NotiPush;
    const Visit visit = VisitOf(req.storeid(), kStoreId, RunningSale<Sale>(ctx).has_value());
    if (visit == Visit::Unknown) return ctx.Fail(Velmor::Error::INVALID_PRODUCT);
    if (Reloads(visit, res)) return;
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
    price = PriceOf(ctx, &Sale::stagegameitemdiscountcostmap, req.productid(), price);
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
    res.set_storeid(
        StoreIdOf(kBuffStoreId, RunningSale<Velmor::Event::StageBuffItemDiscount_NotiPush>(ctx).has_value()));
    FillBuffProduct(*res.mutable_singleproduct(), sid, 1);
    FillBuffProduct(*res.mutable_bundleproduct(), sid, kBundleQty);
    AddEntryPushes<Velmor::Event::LimitedStageBuffItemInfo_NotiPush>(ctx, "boost_store");
}

void BuyStageBuffItem(HandlerContext& ctx, const Velmor::Store::BuyStageBuffItemReq& req,
                      Velmor::Store::BuyStageBuffItemRes& res) {
    using Sale = Velmor::Event::StageBuffItemDiscount_NotiPush;
    const Visit visit = VisitOf(req.storeid(), kBuffStoreId, RunningSale<Sale>(ctx).has_value());
    if (visit == Visit::Unknown) return ctx.Fail(Velmor::Error::INVALID_PRODUCT);
    if (Reloads(visit, res)) return;
    Velmor::Struct::Product product;
    for (int item : {Velmor::Enum::MOVE_3, Velmor::Enum::RAINBOW, Velmor::Enum::RANDOM, Velmor::Enum::MIRROR})
        for (int n : {1, kBundleQty})
            if (req.productid() == BuffProductId(item, n)) FillBuffProduct(product, item, n);
    if (product.productid().empty()) return ctx.Fail(Velmor::Error::INVALID_PRODUCT);
    const int sid = product.itempack().itemsid(), qty = product.itempack().itemqty();
    const int price = PriceOf(ctx, &Sale::stagebuffitemdiscountcostmap, req.productid(), product.cost().itemqty());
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

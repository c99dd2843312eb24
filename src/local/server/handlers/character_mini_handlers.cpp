// Mini characters: the ticket shop, the mini slot, the golden ticket, and the growth paid with
// tickets. A shop offers the first kind of every mini chain the player does not own yet; a
// kind that a limited-sale notice of the scenario names is sold only while that sale runs.
//
// Player fields: "purse"."miniTicket" (tickets held), "goldenTicketEnd" (UTC ms), "miniShop"
// ({"storeId", "visits", "events"}: the last visit and the sales running at it).
// Prices are rows of "game_constants": "mini_character_buy_ticket", "mini_character_levelup_ticket"
// (times the level reached so far), "mini_character_gradeup_ticket" (times the grade),
// "mini_golden_ticket_gem" and "mini_golden_ticket_minutes".

#include <algorithm>
#include <string>
#include <vector>

#include "common/Error.pb.h"
#include "content/Character.pb.h"
#include "content/Item.pb.h"
#include "local/server/handler.h"
#include "local/server/handlers/character_rules.h"
#include "local/server/handlers/scenario_pushes.h"

namespace {

namespace ch = local::character;
namespace err = Velmor::Error;
using local::HandlerContext;
using local::Json;
using namespace Velmor::Character;

// Compared as text with the "type" of the scenario's pushes, so it must match that spelling
// exactly.
constexpr const char* kSaleType = "Velmor.Event.LimitedMiniCharacterSaleEvent_NotiPush";
constexpr int kTicket = Velmor::Enum::MINI_CHARACTER_TICKET;

int BuyPrice(const HandlerContext& ctx) { return ch::Tables(ctx).Constant("mini_character_buy_ticket", 30); }
// The price rises with the level being left: at 5 tickets per level, going from 4 to 5 costs 20.
int LevelUpPrice(const HandlerContext& ctx, int level) {
    return ch::Tables(ctx).Constant("mini_character_levelup_ticket", 5) * level;
}
int GradeUpPrice(const HandlerContext& ctx, int grade) {
    // The grade counts as at least 1, so a lower value can't make the step free. At 40 tickets per
    // grade, leaving grade 2 costs 80.
    return ch::Tables(ctx).Constant("mini_character_gradeup_ticket", 40) * std::max(1, grade);
}
int GoldenTicketGems(const HandlerContext& ctx) { return ch::Tables(ctx).Constant("mini_golden_ticket_gem", 20); }
int64_t GoldenTicketMillis(const HandlerContext& ctx) {
    // Widened to 64 bits before multiplying. 60 minutes give 3,600,000 ms, but in 32-bit
    // arithmetic anything above 35,791 minutes would overflow.
    return int64_t{ch::Tables(ctx).Constant("mini_golden_ticket_minutes", 60)} * 60 * 1000;
}

// The kind at the start of a mini chain that `kind` belongs to.
int ChainStart(const ch::Masters& m, int kind) {
    // Walks backwards, since a kind stores only its successor. With 11 upgrading to 12 and 12 to
    // 13, starting from 13 finds 12, then 11, and stops because no mini upgrades into 11. A kind
    // without a mini predecessor is returned unchanged. The chains must not form a ring, or the
    // walk would not end.
    for (bool moved = true; moved;) {
        moved = false;
        for (const ch::Kind& k : m.kinds)
            if (k.IsMini() && k.upgradeId == kind) {
                kind = k.id;
                moved = true;
                break;
            }
    }
    return kind;
}

// Kinds a limited sale names: sold only while one of them runs.
bool Limited(const HandlerContext& ctx, int kind) {
    // Goes through all the events of the scenario, whether or not they are running, so a limited
    // kind stays limited before and after its sale. OnSale answers the other half of the question.
    for (const Json& e : ctx.scenario.Events()) {
        if (!e.is_object() || !e.contains("pushes") || !e["pushes"].is_array()) continue;
        for (const Json& push : e["pushes"])
            if (push.is_object() && push.value("type", std::string()) == kSaleType && push.contains("body") &&
                push["body"].contains("charItemUIds") && std::ranges::count(push["body"]["charItemUIds"], Json(kind)))
                return true;
    }
    return false;
}

bool OnSale(const HandlerContext& ctx, int kind) {
    // The pointer is tested before use: without a running sale there is no body to look in, and
    // the kind is not on sale.
    const Json* sale = local::RunningPushBody(ctx, kSaleType);
    return sale && sale->contains("charItemUIds") && std::ranges::count((*sale)["charItemUIds"], Json(kind)) > 0;
}

bool OwnsChain(HandlerContext& ctx, int start) {
    const ch::Masters& m = ch::Tables(ctx);
    // Compares chain starts rather than kinds, so owning a later grade counts as owning the chain.
    // Otherwise a mini that has been graded up would return to the shop as its first kind.
    for (const Json& c : ch::List(ctx))
        if (c.is_object() && ChainStart(m, ch::KindOf(c)) == start) return true;
    return false;
}

// The products a visit lists: first kinds of the chains not owned.
std::vector<int> Products(HandlerContext& ctx) {
    std::vector<int> kinds;
    const ch::Masters& m = ch::Tables(ctx);
    // A kind is the first of its chain when ChainStart gives it back unchanged. Limited kinds are
    // included here; callers decide with Limited and OnSale how to treat them.
    for (const ch::Kind& k : m.kinds)
        if (k.IsMini() && !k.closed && ChainStart(m, k.id) == k.id && !OwnsChain(ctx, k.id)) kinds.push_back(k.id);
    return kinds;
}

void PushGoldenTicket(HandlerContext& ctx) {
    Velmor::Item::MiniCharacterGoldenTicketInventorySyncPush push;
    // Sends the time left, not the end time. An expired ticket, or none at all, gives 0 instead of
    // a negative number.
    push.set_remainmills(std::max<int64_t>(0, ctx.player.value("goldenTicketEnd", int64_t{0}) - ctx.nowMillis));
    ctx.AddPush(push);
}

void EnterShop(HandlerContext& ctx, const EnterMiniCharacterShopReq&, EnterMiniCharacterShopRes& res) {
    ch::Prepare(ctx);
    Json& shop = ctx.player["miniShop"];
    // Each visit gets a new number and therefore a new store id, for example "mini-3" on the
    // third. The previous id stops matching, so a purchase from an older shop page is told to
    // reload.
    const int visit = shop.value("visits", 0) + 1;
    shop["visits"] = visit;
    shop["storeId"] = "mini-" + std::to_string(visit);
    // Remembers which sales were running when the page was shown; BuyMini compares this with the
    // sales running at the time of purchase.
    shop["events"] = local::RunningEventsWith(ctx, {kSaleType});
    res.set_storeid(shop["storeId"].get<std::string>());
    for (int kind : Products(ctx)) {
        auto* product = res.add_minicharacterproducts();
        product->set_charitemuid(kind);
        product->set_costminicharacterticket(BuyPrice(ctx));
        // A limited kind is listed but marked as not open, even during its sale; the sale notice
        // added at the end of the reply is what tells the client about the sale.
        product->set_isopen(!Limited(ctx, kind));
    }
    res.set_minicharactergoldenticketcostgem(GoldenTicketGems(ctx));
    res.set_minicharactergoldenticketmillis(GoldenTicketMillis(ctx));
    // The sale notice rides on every shop reply while it runs: the shop consumes it each time.
    local::AddScenarioPushes(ctx, "mini_shop");
}

void BuyMini(HandlerContext& ctx, const BuyMiniCharacterReq& req, BuyMiniCharacterRes& res) {
    ch::Prepare(ctx);
    const Json& shop = ctx.player["miniShop"];
    // Stale pages are answered with a result code in a normal reply, not with Fail, so the client
    // can reload the shop. A request without a store id is turned away too, which covers a player
    // who has not visited yet.
    if (req.storeid().empty() || req.storeid() != shop.value("storeId", std::string()))
        return res.set_result(BuyMiniCharacterRes::RELOAD_EVENT_CLOSE);
    const std::vector<int> now = local::RunningEventsWith(ctx, {kSaleType});
    std::vector<int> then;
    if (shop.contains("events") && shop["events"].is_array())
        for (const Json& e : shop["events"]) then.push_back(e.get<int>());
    // A sale that started since the visit is tested before one that ended. If the visit saw sale 7
    // and now only 8 is running, both tests would hold and the answer is RELOAD_EVENT_OPEN.
    if (std::ranges::any_of(now, [&](int e) { return !std::ranges::count(then, e); }))
        return res.set_result(BuyMiniCharacterRes::RELOAD_EVENT_OPEN);
    if (std::ranges::any_of(then, [&](int e) { return !std::ranges::count(now, e); }))
        return res.set_result(BuyMiniCharacterRes::RELOAD_EVENT_CLOSE);

    const ch::Kind* kind = ch::Tables(ctx).Find(req.charitemuid());
    const std::vector<int> products = Products(ctx);
    if (!kind || !kind->IsMini()) return ctx.Fail(err::INVALID_PRODUCT);
    // Must come before the product check: owned chains are already missing from the products, so
    // an owned mini would otherwise be reported as an invalid product.
    if (OwnsChain(ctx, ChainStart(ch::Tables(ctx), kind->id))) return ctx.Fail(err::ALREADY_OWNED);
    // Being in the list rules out closed kinds and the later grades of a chain. A limited kind
    // also needs a running sale that names it.
    if (!std::ranges::count(products, kind->id) || (Limited(ctx, kind->id) && !OnSale(ctx, kind->id)))
        return ctx.Fail(err::INVALID_PRODUCT);
    // Minis share the character list with all other friends and count towards the same limit.
    if (static_cast<int>(ch::List(ctx).size()) >= ch::MaxInventory(ctx))
        return ctx.Fail(err::EXCEED_CHARACTER_INVENTORY);
    // All refusals are behind this point, so tickets are taken only when the mini is certain to be
    // granted.
    if (ch::Holding(ctx, kTicket) < BuyPrice(ctx)) return ctx.Fail(err::NOT_ENOUGH_MINI_CHARACTER_TICKET);
    ch::Spend(ctx, kTicket, BuyPrice(ctx));
    ch::Fill(ch::Grant(ctx, *kind, 1), 0, res.mutable_character());
    res.set_result(BuyMiniCharacterRes::OK);
    ch::PushHolding(ctx, kTicket);
}

void BuyGoldenTicket(HandlerContext& ctx, const BuyMiniCharacterGoldenTicketReq&, BuyMiniCharacterGoldenTicketRes&) {
    if (ch::Holding(ctx, Velmor::Enum::GEM_ITEM) < GoldenTicketGems(ctx)) return ctx.Fail(err::NOT_ENOUGH_GEM);
    ch::Spend(ctx, Velmor::Enum::GEM_ITEM, GoldenTicketGems(ctx));
    // A second ticket adds its time to the one running.
    const int64_t from = std::max(ctx.nowMillis, ctx.player.value("goldenTicketEnd", int64_t{0}));
    ctx.player["goldenTicketEnd"] = from + GoldenTicketMillis(ctx);
    ch::PushHolding(ctx, Velmor::Enum::GEM_ITEM);
    PushGoldenTicket(ctx);
}

void EquipMini(HandlerContext& ctx, const EquipMiniCharacterSlotReq& req, EquipMiniCharacterSlotRes& res) {
    Json* c = ch::Find(ctx, req.charitemuuid());
    if (!c) return ctx.Fail(err::NOT_ENOUGH_CHARACTER);
    const ch::Kind* kind = ch::Tables(ctx).Find(ch::KindOf(*c));
    if (!kind || !kind->IsMini()) return ctx.Fail(err::UNABLE_EQUIP_DIFFERENT_TYPE_CHARACTER);
    if (ch::InSlot(*c, "mini")) return ctx.Fail(err::ALREADY_EQUIPPED_CHARACTER);
    // There is one mini slot, so whoever holds it is displaced. A null holder is passed on to
    // PushChanged as it is.
    Json* former = ch::SlotHolder(ctx, "mini");
    if (former) former->erase("slot");
    (*c)["slot"] = "mini";
    res.set_charitemuuid(req.charitemuuid());
    ch::PushChanged(ctx, {former, c});
}

void UnequipMini(HandlerContext& ctx, const UnequipMiniCharacterSlotReq&, UnequipMiniCharacterSlotRes&) {
    // The request names no character; the slot's holder is found instead, and an empty slot is an
    // error.
    Json* former = ch::SlotHolder(ctx, "mini");
    if (!former) return ctx.Fail(err::UNABLE_NOT_EQUIP_CHARACTER);
    former->erase("slot");
    ch::PushChanged(ctx, {former});
}

// ---- growth ----------------------------------------------------------------------------------

// The owned mini character of a growth request, or null with the request failed.
Json* Mini(HandlerContext& ctx, int64_t uuid, const ch::Kind** kind) {
    // The kind is handed back through the pointer and may be null or not a mini when the function
    // returns null, so callers must test the returned character before using it.
    Json* c = ch::Find(ctx, uuid);
    if (!c) {
        ctx.Fail(err::NOT_ENOUGH_CHARACTER);
        return nullptr;
    }
    *kind = ch::Tables(ctx).Find(ch::KindOf(*c));
    if (!*kind || !(*kind)->IsMini()) {
        ctx.Fail(err::UNABLE_LEVEL_UP_CHARACTER);
        return nullptr;
    }
    return c;
}

// A mini character climbs levels 1 to 10 in each grade; at 10 it grades up to level 1 of the next.
Json* LevelUpTarget(HandlerContext& ctx, int64_t uuid, const ch::Kind** kind) {
    Json* c = Mini(ctx, uuid, kind);
    // A null from Mini has already failed the request, so it is passed through without a second
    // error.
    if (c && ch::Level(*c) >= ch::kMiniMaxLevel) {
        ctx.Fail(err::ALREADY_MAX_LV_CHARACTER);
        return nullptr;
    }
    return c;
}

const ch::Kind* GradeUpTarget(HandlerContext& ctx, int64_t uuid, Json** c) {
    // Returns the kind to become, while the character goes out through c. The present kind is
    // needed only to find its successor.
    const ch::Kind* kind = nullptr;
    *c = Mini(ctx, uuid, &kind);
    if (!*c) return nullptr;
    const ch::Kind* next = ch::Tables(ctx).Find(kind->upgradeId);
    // The last kind of a chain has no successor to find and is refused, as is a mini still below
    // the maximum level.
    if (!next || ch::Level(**c) < ch::kMiniMaxLevel) {
        ctx.Fail(err::UNABLE_GRADE_UP_CHARACTER);
        return nullptr;
    }
    return next;
}

void EnterMiniLevelUp(HandlerContext& ctx, const EnterMiniCharacterLevelUpReq& req, EnterMiniCharacterLevelUpRes& res) {
    const ch::Kind* kind = nullptr;
    Json* c = LevelUpTarget(ctx, req.charitemuuid(), &kind);
    if (!c) return;
    res.set_charitemuuid(req.charitemuuid());
    // Sends the whole curve of the present grade, including levels already passed. Experience is 0
    // throughout, since minis are paid for with tickets.
    for (int level = 1; level <= ch::kMiniMaxLevel; ++level)
        ch::FillGrowth(ch::Tables(ctx), *kind, level, 0, res.add_growthinfos());
    res.set_costminicharacterticket(LevelUpPrice(ctx, ch::Level(*c)));
}

void LevelUpMini(HandlerContext& ctx, const LevelUpMiniCharacterReq& req, LevelUpMiniCharacterRes& res) {
    const ch::Kind* kind = nullptr;
    Json* c = LevelUpTarget(ctx, req.charitemuuid(), &kind);
    if (!c) return;
    // Taken from the level before Become raises it, so it equals the price that EnterMiniLevelUp
    // showed.
    const int price = LevelUpPrice(ctx, ch::Level(*c));
    if (ch::Holding(ctx, kTicket) < price) return ctx.Fail(err::NOT_ENOUGH_MINI_CHARACTER_TICKET);
    ch::Spend(ctx, kTicket, price);
    ch::Fill(*c, 0, res.mutable_beforecharacter());
    // One request climbs exactly one level. LevelUpTarget has refused a mini at the maximum, so
    // the result can't exceed it.
    ch::Become(ctx, *c, *kind, ch::Level(*c) + 1);
    ch::Fill(*c, 0, res.mutable_aftercharacter());
    ch::PushHolding(ctx, kTicket);
}

void EnterMiniGradeUp(HandlerContext& ctx, const EnterMiniCharacterGradeUpReq& req, EnterMiniCharacterGradeUpRes& res) {
    Json* c = nullptr;
    const ch::Kind* next = GradeUpTarget(ctx, req.charitemuuid(), &c);
    if (!next) return;
    res.set_charitemuuid(req.charitemuuid());
    // Level 1, because a graded-up mini starts over in its new grade.
    ch::FillGrowth(ch::Tables(ctx), *next, 1, 0, res.mutable_nextgrowthinfo());
    res.set_costminicharacterticket(GradeUpPrice(ctx, ch::Grade(*c)));
}

void GradeUpMini(HandlerContext& ctx, const GradeUpMiniCharacterReq& req, GradeUpMiniCharacterRes& res) {
    Json* c = nullptr;
    const ch::Kind* next = GradeUpTarget(ctx, req.charitemuuid(), &c);
    if (!next) return;
    // Uses the grade being left and is read before Become changes it, so the charge agrees with
    // the preview.
    const int price = GradeUpPrice(ctx, ch::Grade(*c));
    if (ch::Holding(ctx, kTicket) < price) return ctx.Fail(err::NOT_ENOUGH_MINI_CHARACTER_TICKET);
    ch::Spend(ctx, kTicket, price);
    ch::Fill(*c, 0, res.mutable_beforecharacter());
    res.set_isnewcollection(ch::Collect(ctx, next->id));
    // Unlike the main characters, which keep their level on a grade-up, a mini goes back to level
    // 1.
    ch::Become(ctx, *c, *next, 1);
    ch::Fill(*c, 0, res.mutable_aftercharacter());
    ch::PushHolding(ctx, kTicket);
}

// Runs during static initialisation, so no other code has to call it. A false from one Add skips
// the registrations after it.
const bool registered =
    local::Handlers::Add(&EnterShop) && local::Handlers::Add(&BuyMini) && local::Handlers::Add(&BuyGoldenTicket) &&
    local::Handlers::Add(&EquipMini) && local::Handlers::Add(&UnequipMini) && local::Handlers::Add(&EnterMiniLevelUp) &&
    local::Handlers::Add(&LevelUpMini) && local::Handlers::Add(&EnterMiniGradeUp) && local::Handlers::Add(&GradeUpMini);

}  // namespace

namespace local::character {

// The mini corner's state at the town entry: tickets held and the golden ticket's time.
void PushMiniState(HandlerContext& ctx) {
    // Sent whatever the amounts are, zero included, so the client starts from known values rather
    // than leftovers.
    PushHolding(ctx, kTicket);
    PushGoldenTicket(ctx);
    // A cool-down still running (a use before the game was closed) keeps the skill waiting.
    const int64_t left = ctx.player.value("miniSkillReadyAt", int64_t{0}) - ctx.nowMillis;
    // Nothing is sent when the cool-down is over or was never started, as the difference is then
    // zero or negative.
    if (left > 0) {
        MiniCharacterSkillValueSyncPush push;
        // Both values are in milliseconds: the time still left and the full cool-down it is
        // measured against. If the skill is ready 45 seconds from now, the first is 45,000.
        push.set_equippedskillvalue(static_cast<double>(left));
        push.set_orgskillvalue(kMiniSkillCoolDownMillis);
        ctx.AddPush(push);
    }
}

void AddGoldenTickets(HandlerContext& ctx, int count) {
    // A count of zero or less is ignored; a negative one would otherwise shorten the time already
    // running.
    if (count < 1) return;
    const int64_t from = std::max(ctx.nowMillis, ctx.player.value("goldenTicketEnd", int64_t{0}));
    // Tickets given together are added in one step, and no gems are charged here: three tickets of
    // 60 minutes extend the end by 10,800,000 ms.
    ctx.player["goldenTicketEnd"] = from + GoldenTicketMillis(ctx) * count;
    PushGoldenTicket(ctx);
}

}  // namespace local::character

// The sale packages' enters, and the gem-priced special package's buys and reward.
//
// A package's enter answers while a scenario event of its type runs (its "type" the
// `EventType` name): the period to the event's end, and for the stage-achievement package the
// stage of its "stageNo" (else the player's current stage). The packages themselves are sold
// through market orders.
//
// The step packages sell one package per step of three: the step on offer is one past the
// steps whose market order the player has been granted (the market orders' own record), so a
// granted order moves it on and nothing else does.
//
// The special package sells three packs, the first free, and gives a reward once all three
// are bought. The event may give its own list in "products" (each {"productNo", "costGem",
// "items": [{"itemType", "itemSId", "itemQty"}]}, the fourth the reward); the player keeps
//   "specialPackage": { "<event start>": { "bought": [productNo...], "rewarded": bool } }
// so that each pack is sold once and the reward given once in each run of the event.

#include <algorithm>
#include <array>
#include <string>
#include <utility>
#include <vector>

#include <google/protobuf/util/json_util.h>

#include "common/Error.pb.h"
#include "content/Event.pb.h"
#include "content/Game.pb.h"
#include "content/Store.pb.h"
#include "local/server/handler.h"
#include "local/server/handlers/scenario_pushes.h"
#include "local/server/handlers/stage_rules.h"
#include "local/server/handlers/store_rules.h"

namespace {

using local::HandlerContext;
using local::Json;
using Velmor::Enum::EventType;
using Velmor::Enum::ItemType;
namespace err = Velmor::Error;

using local::store::FillPeriod;
using local::store::RunningEvent;

// ---- the packages sold for money: their enters ---------------------------------------------------

template <EventType Type, class Req, class Res>
void PackageEnter(HandlerContext& ctx, const Req&, Res& res) {
    const Json* e = RunningEvent(ctx, Type);
    if (!e) return ctx.Fail(err::EXPIRED_EVENT);
    FillPeriod(ctx, *e, res.mutable_period());
}

void AchieveStageEnter(HandlerContext& ctx, const Velmor::Event::AchieveStagePackageEvent_EnterReq&,
                       Velmor::Event::AchieveStagePackageEvent_EnterRes& res) {
    const Json* e = RunningEvent(ctx, Velmor::Enum::ACHIEVE_STAGE_PACKAGE);
    if (!e) return ctx.Fail(err::EXPIRED_EVENT);
    FillPeriod(ctx, *e, res.mutable_period());
    res.set_stageno(e->value("stageNo", local::stage::CurrentStage(ctx)));
}

// ---- the step packages ---------------------------------------------------------------------------

template <EventType Type, class Req, class Res>
void StepEnter(HandlerContext& ctx, const Req&, Res& res, const local::store::StepPackages& packages) {
    const Json* e = RunningEvent(ctx, Type);
    if (!e) return ctx.Fail(err::EXPIRED_EVENT);
    FillPeriod(ctx, *e, res.mutable_period());
    const int bought = local::store::StepsBought(ctx, packages);
    // Past the last step the last one stays on offer; the lobby takes the icon away.
    const int step = std::min(bought + 1, local::store::kSteps);
    res.set_curstep(bought >= local::store::kSteps ? bought : step);
    res.set_packageid(packages[step - 1]);
}

void ZapronEnter(HandlerContext& ctx, const Velmor::Event::ZapronPackageEvent_EnterReq& req,
                 Velmor::Event::ZapronPackageEvent_EnterRes& res) {
    StepEnter<Velmor::Enum::ZAPRON_PACKAGE>(ctx, req, res, local::store::kZapronSteps);
}
void MecklouEnter(HandlerContext& ctx, const Velmor::Event::MecklouPackageEvent_EnterReq& req,
                  Velmor::Event::MecklouPackageEvent_EnterRes& res) {
    StepEnter<Velmor::Enum::MECKLOU_PACKAGE>(ctx, req, res, local::store::kMecklouSteps);
}
void NewYearDayEnter(HandlerContext& ctx, const Velmor::Event::NewYearDayPackageEvent_EnterReq& req,
                     Velmor::Event::NewYearDayPackageEvent_EnterRes& res) {
    StepEnter<Velmor::Enum::NEW_YEAR_DAY_PACKAGE>(ctx, req, res, local::store::kNewYearDaySteps);
}

// ---- the special package ------------------------------------------------------------------------

struct PackItem {
    ItemType type;
    int sid, qty;
};
struct SpecialProduct {
    int productNo, costGem;
    std::vector<PackItem> items;
};

// The three packs and the reward when the event names none.
const std::vector<SpecialProduct>& DefaultSpecialProducts() {
    using namespace Velmor::Enum;
    static const std::vector<SpecialProduct> products = {
        {1, 0, {{STAGE_BUFF_ITEM, 101, 1}, {STAGE_GAME_ITEM, 201, 1}}},
        {2, 30, {{STAGE_BUFF_ITEM, 102, 2}, {STAGE_GAME_ITEM, 202, 2}, {BELL_ITEM, 1, 500}}},
        {3, 60, {{STAGE_BUFF_ITEM, 103, 3}, {STAGE_GAME_ITEM, 203, 3}, {BELL_ITEM, 1, 1000}}},
        {4, 0, {{GEM_ITEM, 1, 50}}},
    };
    return products;
}
constexpr size_t kSpecialPacks = 3;  // the fourth product is the reward

std::vector<SpecialProduct> SpecialProducts(const Json& e) {
    if (!e.contains("products") || !e["products"].is_array()) return DefaultSpecialProducts();
    std::vector<SpecialProduct> out;
    for (const Json& p : e["products"]) {
        if (!p.is_object()) continue;
        SpecialProduct product{p.value("productNo", static_cast<int>(out.size()) + 1), p.value("costGem", 0), {}};
        if (p.contains("items") && p["items"].is_array())
            for (const Json& item : p["items"]) {
                ItemType type{};
                if (!item.is_object()) continue;
                if (item.contains("itemType") && item["itemType"].is_string())
                    Velmor::Enum::ItemType_Parse(item["itemType"].get<std::string>(), &type);
                else
                    type = static_cast<ItemType>(item.value("itemType", 0));
                product.items.push_back({type, item.value("itemSId", 0), item.value("itemQty", 0)});
            }
        out.push_back(std::move(product));
    }
    // A list without its reward is no offer the screen can show: the default stands in.
    return out.size() == kSpecialPacks + 1 ? out : DefaultSpecialProducts();
}

Json& SpecialState(HandlerContext& ctx, const Json& e) {
    Json& all = ctx.player["specialPackage"];
    if (!all.is_object()) all = Json::object();
    Json& mine = all[std::to_string(e.value("startMillis", int64_t{0}))];
    if (!mine.is_object()) mine = {{"bought", Json::array()}, {"rewarded", false}};
    return mine;
}

bool Bought(const Json& state, int productNo) {
    const Json& bought = state["bought"];
    return std::find(bought.begin(), bought.end(), productNo) != bought.end();
}

// Adds the goods to the player and pushes each inventory that changed. The player's state is an
// ordered map: a key added anywhere in it moves its members, so no reference into it is held
// across a change.
void GrantItems(HandlerContext& ctx, const std::vector<PackItem>& items) {
    using namespace local::stage;
    bool gems = false, bells = false, buffs = false, games = false, passes = false;
    for (const PackItem& item : items) {
        switch (item.type) {
            case Velmor::Enum::GEM_ITEM:
                ctx.player["purse"]["gem"] = Int(ctx.player["purse"], "gem") + item.qty;
                gems = true;
                break;
            case Velmor::Enum::BELL_ITEM:
                ctx.player["purse"]["bell"] = Int(ctx.player["purse"], "bell") + item.qty;
                bells = true;
                break;
            case Velmor::Enum::STAGE_BUFF_ITEM:
                SetItemCount(ctx, "buffItems", item.sid, ItemCount(ctx, "buffItems", item.sid) + item.qty);
                buffs = true;
                break;
            case Velmor::Enum::STAGE_GAME_ITEM:
                SetItemCount(ctx, "gameItems", item.sid, ItemCount(ctx, "gameItems", item.sid) + item.qty);
                games = true;
                break;
            case Velmor::Enum::STAGE_BUFF_TIME_PASS_ITEM: {
                // Each pass bought runs at once, one after another of the same boost.
                bool ran = false;
                for (int n = 0; n < item.qty; ++n) ran = AddBoostPass(ctx, item.sid) || ran;
                passes = passes || ran;
                if (ran) break;
                [[fallthrough]];
            }
            default: {
                // Goods without an inventory of their own here are kept by kind and sub-id.
                Json& goods = ctx.player["packageGoods"];
                if (!goods.is_object()) goods = Json::object();
                const std::string key = std::to_string(item.type) + ":" + std::to_string(item.sid);
                goods[key] = goods.value(key, 0) + item.qty;
            }
        }
    }
    if (gems) PushGems(ctx);
    if (bells) PushBells(ctx);
    if (buffs) PushBuffItems(ctx);
    if (games) PushGameItems(ctx);
    if (passes) PushBoostPasses(ctx);
}

void SpecialEnter(HandlerContext& ctx, const Velmor::Event::SpecialPackageEvent_EnterReq&,
                  Velmor::Event::SpecialPackageEvent_EnterRes& res) {
    const Json* e = RunningEvent(ctx, Velmor::Enum::SPECIAL_PACKAGE);
    if (!e) return ctx.Fail(err::EXPIRED_EVENT);
    FillPeriod(ctx, *e, res.mutable_period());
    const Json& state = SpecialState(ctx, *e);
    const auto products = SpecialProducts(*e);
    int count = 0;
    for (size_t i = 0; i < products.size(); ++i) {
        auto* out = res.add_products();
        out->set_productno(products[i].productNo);
        out->set_costgem(products[i].costGem);
        const bool done = i < kSpecialPacks ? Bought(state, products[i].productNo) : state.value("rewarded", false);
        out->set_ispurchased(done);
        if (i < kSpecialPacks && done) ++count;
        for (const PackItem& item : products[i].items) {
            auto* pack = out->add_itempacks();
            pack->set_itemtype(item.type);
            pack->set_itemsid(item.sid);
            pack->set_itemqty(item.qty);
        }
    }
    res.set_purchasedcnt(count);
}

void SpecialBuy(HandlerContext& ctx, const Velmor::Event::SpecialPackageEvent_BuyReq& req,
                Velmor::Event::SpecialPackageEvent_BuyRes& res) {
    const Json* e = RunningEvent(ctx, Velmor::Enum::SPECIAL_PACKAGE);
    if (!e) return ctx.Fail(err::EXPIRED_EVENT);
    const auto products = SpecialProducts(*e);
    const auto end = products.begin() + kSpecialPacks;
    auto product =
        std::find_if(products.begin(), end, [&](const SpecialProduct& p) { return p.productNo == req.productno(); });
    if (product == end) return ctx.Fail(err::INVALID_PRODUCT);
    if (Bought(SpecialState(ctx, *e), product->productNo)) return ctx.Fail(err::ALREADY_BUY_PRODUCT);
    if (local::stage::Int(ctx.player["purse"], "gem") < product->costGem) return ctx.Fail(err::NOT_ENOUGH_GEM);
    ctx.player["purse"]["gem"] = local::stage::Int(ctx.player["purse"], "gem") - product->costGem;
    Json& bought = SpecialState(ctx, *e)["bought"];
    bought.push_back(product->productNo);
    res.set_purchasedcnt(static_cast<int>(bought.size()));
    GrantItems(ctx, product->items);
    if (product->costGem > 0) local::stage::PushGems(ctx);
}

void SpecialReward(HandlerContext& ctx, const Velmor::Event::SpecialPackageEvent_RewardReq&,
                   Velmor::Event::SpecialPackageEvent_RewardRes& res) {
    const Json* e = RunningEvent(ctx, Velmor::Enum::SPECIAL_PACKAGE);
    if (!e) return ctx.Fail(err::EXPIRED_EVENT);
    const Json& state = SpecialState(ctx, *e);
    if (state.value("rewarded", false)) return ctx.Fail(err::ALREADY_REWARDED);
    if (state["bought"].size() < kSpecialPacks) return ctx.Fail(err::INVALID_PRODUCT);
    const auto products = SpecialProducts(*e);
    const SpecialProduct& reward = products[kSpecialPacks];
    SpecialState(ctx, *e)["rewarded"] = true;
    GrantItems(ctx, reward.items);
    if (!reward.items.empty()) {
        res.mutable_reward()->set_rewardtype(Velmor::Enum::ITEM_REWARD);
        res.mutable_reward()->set_itemtype(reward.items.front().type);
        res.mutable_reward()->set_itemsid(reward.items.front().sid);
        res.mutable_reward()->set_itemqty(reward.items.front().qty);
    }
}

// ---- the bundles sold for gems ---------------------------------------------------------------------
// The event may give its bundle in "rewards" ([{"itemType", "itemSId", "itemQty"}]) and its price
// in "costGem"; each is sold once in each run of its event ("gemPackages": {"<type>:<start>"}).

std::vector<PackItem> BundleOf(const Json& e, const std::vector<PackItem>& fallback) {
    if (!e.contains("rewards") || !e["rewards"].is_array()) return fallback;
    std::vector<PackItem> out;
    for (const Json& item : e["rewards"]) {
        if (!item.is_object()) continue;
        ItemType type{};
        if (item.contains("itemType") && item["itemType"].is_string())
            Velmor::Enum::ItemType_Parse(item["itemType"].get<std::string>(), &type);
        else
            type = static_cast<ItemType>(item.value("itemType", 0));
        out.push_back({type, item.value("itemSId", 0), item.value("itemQty", 0)});
    }
    return out;
}

struct GemBundle {
    EventType type;
    int costGem;
    std::vector<PackItem> items;
};
const GemBundle& TimePassBundle() {
    using namespace Velmor::Enum;
    static const GemBundle bundle{
        TIME_PASS_PACKAGE,
        50,
        {{STAGE_BUFF_TIME_PASS_ITEM, 2030, 1}, {STAGE_BUFF_TIME_PASS_ITEM, 3030, 1}, {STAGE_GAME_ITEM, 201, 2}}};
    return bundle;
}
const GemBundle& DessertBundle() {
    using namespace Velmor::Enum;
    static const GemBundle bundle{
        COLLECT_MATERIALS_N_CREATE_SET_PACKAGE,
        40,
        {{STAGE_BUFF_ITEM, 101, 2}, {STAGE_BUFF_TIME_PASS_ITEM, 2030, 1}, {BELL_ITEM, 1, 800}}};
    return bundle;
}

std::string BundleKey(const GemBundle& bundle, const Json& e) {
    return std::to_string(bundle.type) + ":" + std::to_string(e.value("startMillis", int64_t{0}));
}

template <class Res>
void BundleEnter(HandlerContext& ctx, const GemBundle& bundle, Res& res) {
    const Json* e = RunningEvent(ctx, bundle.type);
    if (!e) return ctx.Fail(err::EXPIRED_EVENT);
    FillPeriod(ctx, *e, res.mutable_period());
    res.set_costgem(e->value("costGem", bundle.costGem));
    for (const PackItem& item : BundleOf(*e, bundle.items)) {
        auto* reward = res.add_rewards();
        reward->set_rewardtype(Velmor::Enum::ITEM_REWARD);
        reward->set_itemtype(item.type);
        reward->set_itemsid(item.sid);
        reward->set_itemqty(item.qty);
    }
}

bool BundleBought(const HandlerContext& ctx, const GemBundle& bundle, const Json& e) {
    if (!ctx.player.contains("gemPackages") || !ctx.player["gemPackages"].is_object()) return false;
    return ctx.player["gemPackages"].value(BundleKey(bundle, e), false);
}

void BundleBuy(HandlerContext& ctx, const GemBundle& bundle) {
    const Json* e = RunningEvent(ctx, bundle.type);
    if (!e) return ctx.Fail(err::EXPIRED_EVENT);
    if (BundleBought(ctx, bundle, *e)) return ctx.Fail(err::ALREADY_BUY_PRODUCT);
    if (!ctx.player["gemPackages"].is_object()) ctx.player["gemPackages"] = Json::object();
    const std::string key = BundleKey(bundle, *e);
    const int cost = e->value("costGem", bundle.costGem);
    if (local::stage::Int(ctx.player["purse"], "gem") < cost) return ctx.Fail(err::NOT_ENOUGH_GEM);
    ctx.player["purse"]["gem"] = local::stage::Int(ctx.player["purse"], "gem") - cost;
    ctx.player["gemPackages"][key] = true;
    GrantItems(ctx, BundleOf(*e, bundle.items));
    local::stage::PushGems(ctx);
}

// The random time pass is sold once in each run of its event.
std::string RandomPassKey(const Json& e) {
    return std::to_string(Velmor::Enum::RANDOM_TIME_PASS_PACKAGE) + ":" +
           std::to_string(e.value("startMillis", int64_t{0}));
}

bool RandomPassBought(const HandlerContext& ctx, const Json& e) {
    return ctx.player.contains("gemPackages") && ctx.player["gemPackages"].is_object() &&
           ctx.player["gemPackages"].value(RandomPassKey(e), false);
}

// The store's random time pass of the day: the pass its notice (a scenario's "store" push)
// names, for its gems, once in each run of its event.
void RandomTimePassBuy(HandlerContext& ctx, const Velmor::Event::RandomTimePassPackageEvent_BuyReq&,
                       Velmor::Event::RandomTimePassPackageEvent_BuyRes& res) {
    using Velmor::Event::RandomTimePassPackageEvent_NotiPush;
    const Json* e = RunningEvent(ctx, Velmor::Enum::RANDOM_TIME_PASS_PACKAGE);
    const Json* body = local::RunningPushBody(ctx, RandomTimePassPackageEvent_NotiPush::descriptor()->full_name());
    RandomTimePassPackageEvent_NotiPush sale;
    google::protobuf::util::JsonParseOptions options;
    options.ignore_unknown_fields = true;
    if (!e || !body || !google::protobuf::util::JsonStringToMessage(body->dump(), &sale, options).ok())
        return ctx.Fail(err::EXPIRED_EVENT);
    if (sale.costgem() < 1 || sale.stagebufftimepassitemsid() == 0) return ctx.Fail(err::INVALID_PRODUCT);
    if (RandomPassBought(ctx, *e)) return ctx.Fail(err::ALREADY_BUY_PRODUCT);
    if (!ctx.player["gemPackages"].is_object()) ctx.player["gemPackages"] = Json::object();
    const std::string key = RandomPassKey(*e);
    Json& purse = ctx.player["purse"];
    if (local::stage::Int(purse, "gem") < sale.costgem()) return ctx.Fail(err::NOT_ENOUGH_GEM);
    purse["gem"] = local::stage::Int(purse, "gem") - sale.costgem();
    ctx.player["gemPackages"][key] = true;
    GrantItems(ctx, {{Velmor::Enum::STAGE_BUFF_TIME_PASS_ITEM, static_cast<int>(sale.stagebufftimepassitemsid()), 1}});
    local::stage::PushGems(ctx);
    res.set_itemtype(Velmor::Enum::STAGE_BUFF_TIME_PASS_ITEM);
    res.set_stagebufftimepassitemsid(sale.stagebufftimepassitemsid());
}

void TimePassEnter(HandlerContext& ctx, const Velmor::Event::TimePassPackageEvent_EnterReq&,
                   Velmor::Event::TimePassPackageEvent_EnterRes& res) {
    BundleEnter(ctx, TimePassBundle(), res);
}
void TimePassBuy(HandlerContext& ctx, const Velmor::Event::TimePassPackageEvent_BuyReq&,
                 Velmor::Event::TimePassPackageEvent_BuyRes&) {
    BundleBuy(ctx, TimePassBundle());
}
void DessertEnter(HandlerContext& ctx, const Velmor::Event::CollectMaterialsNCreateSetPackageEvent_EnterReq&,
                  Velmor::Event::CollectMaterialsNCreateSetPackageEvent_EnterRes& res) {
    BundleEnter(ctx, DessertBundle(), res);
}
void DessertBuy(HandlerContext& ctx, const Velmor::Event::CollectMaterialsNCreateSetPackageEvent_BuyReq&,
                Velmor::Event::CollectMaterialsNCreateSetPackageEvent_BuyRes&) {
    BundleBuy(ctx, DessertBundle());
}

// ---- the comeback welcome ----------------------------------------------------------------------------
// Its rewards are those its notice names (the scenario push's "rewards"); the claim grants them
// once in each run of the event and answers a repeated claim with nothing more.

void ComebackReward(HandlerContext& ctx, const Velmor::Event::ComebackRewardEvent_RewardReq&,
                    Velmor::Event::ComebackRewardEvent_RewardRes&) {
    int place = -1;
    const Json* body = local::RunningPushBody(ctx, "Velmor.Event.ComebackRewardEvent_NotiPush", &place);
    if (!body) return ctx.Fail(err::EXPIRED_EVENT);
    const Json& e = ctx.scenario.Events()[static_cast<size_t>(place)];
    if (!ctx.player["comebackClaimed"].is_object()) ctx.player["comebackClaimed"] = Json::object();
    const std::string key = std::to_string(place) + ":" + std::to_string(e.value("startMillis", int64_t{0}));
    if (ctx.player["comebackClaimed"].value(key, false)) return;
    ctx.player["comebackClaimed"][key] = true;
    GrantItems(ctx, BundleOf(*body, {}));
}

namespace ev = Velmor::Event;
const bool registered =
    local::Handlers::Add(&PackageEnter<Velmor::Enum::PUZZLE_CHEER_UP_PACKAGE, ev::PuzzleCheerUpPackageEvent_EnterReq,
                                       ev::PuzzleCheerUpPackageEvent_EnterRes>) &&
    local::Handlers::Add(&PackageEnter<Velmor::Enum::RAINBOW_PACKAGE, ev::RainbowPackageEvent_EnterReq,
                                       ev::RainbowPackageEvent_EnterRes>) &&
    local::Handlers::Add(&PackageEnter<Velmor::Enum::MOVIE_OPENING_PACKAGE, ev::MovieOpeningPackageEvent_EnterReq,
                                       ev::MovieOpeningPackageEvent_EnterRes>) &&
    local::Handlers::Add(&PackageEnter<Velmor::Enum::RENEWAL_PACKAGE, ev::RenewalPackageEvent_EnterReq,
                                       ev::RenewalPackageEvent_EnterRes>) &&
    local::Handlers::Add(&PackageEnter<Velmor::Enum::EXAMPLE_PACKAGE, ev::ExamplePackageEvent_EnterReq,
                                       ev::ExamplePackageEvent_EnterRes>) &&
    local::Handlers::Add(&PackageEnter<Velmor::Enum::NEW_YEAR_PACKAGE, ev::NewYearPackageEvent_EnterReq,
                                       ev::NewYearPackageEvent_EnterRes>) &&
    local::Handlers::Add(&PackageEnter<Velmor::Enum::HIGH_PRICE_PACKAGE, ev::HighPricePackageEvent_EnterReq,
                                       ev::HighPricePackageEvent_EnterRes>) &&
    local::Handlers::Add(&PackageEnter<Velmor::Enum::FIZZMO_PACKAGE, ev::FizzmoPackageEvent_EnterReq,
                                       ev::FizzmoPackageEvent_EnterRes>) &&
    local::Handlers::Add(&AchieveStageEnter) && local::Handlers::Add(&ZapronEnter) &&
    local::Handlers::Add(&MecklouEnter) && local::Handlers::Add(&NewYearDayEnter) &&
    local::Handlers::Add(&SpecialEnter) && local::Handlers::Add(&SpecialBuy) && local::Handlers::Add(&SpecialReward) &&
    local::Handlers::Add(&TimePassEnter) && local::Handlers::Add(&TimePassBuy) && local::Handlers::Add(&DessertEnter) &&
    local::Handlers::Add(&DessertBuy) && local::Handlers::Add(&ComebackReward) &&
    local::Handlers::Add(&RandomTimePassBuy);

}  // namespace

namespace {

constexpr const char* kFailureCarePackage = "qzmvta_g1_01";

// The loss in a row of one stage at which each boost becomes free for the rest of the run.
constexpr std::array<std::pair<int, Velmor::Enum::StageBuffItemSId>, 3> kFreeBoostLadder{
    {{2, Velmor::Enum::MOVE_3}, {4, Velmor::Enum::RAINBOW}, {6, Velmor::Enum::RANDOM}}};

const Json* CareRun(const HandlerContext& ctx, int stage) {
    const Json* care = ctx.player.contains("failureCare") ? &ctx.player["failureCare"] : nullptr;
    if (!care || !care->is_object() || care->value("stage", 0) != stage) return nullptr;
    if (!care->contains("free") || !(*care)["free"].is_array()) return nullptr;
    return care;
}

}  // namespace

void local::store::PushFailureCare(HandlerContext& ctx, int stage) {
    if (Json* care = ctx.player.contains("failureCare") ? &ctx.player["failureCare"] : nullptr;
        care && care->is_object() && care->value("stage", 0) == stage && care->value("packageDue", false)) {
        care->erase("packageDue");
        if (!PackageGranted(ctx, kFailureCarePackage))
            ctx.AddPush(Velmor::Store::NeverGiveUpComboPackageEvent_NotiPush());
    }
    if (!CareRun(ctx, stage)) return;
    Json& care = ctx.player["failureCare"];
    Velmor::Game::MainStageConsecutiveFailuresCareNotiPush push;
    for (const Json& sid : care["free"])
        if (sid.is_number_integer() && Velmor::Enum::StageBuffItemSId_IsValid(sid.get<int>()))
            push.add_freestagebuffitemsids(static_cast<Velmor::Enum::StageBuffItemSId>(sid.get<int>()));
    // The newly free boost is named by one ready only: its notice shows once.
    const int fresh = care.value("announce", 0);
    if (Velmor::Enum::StageBuffItemSId_IsValid(fresh))
        push.set_newfreestagebuffitemsid(static_cast<Velmor::Enum::StageBuffItemSId>(fresh));
    care.erase("announce");
    ctx.AddPush(push);
}

bool local::store::FreeBoost(const HandlerContext& ctx, int stage, int boostSId) {
    const Json* care = CareRun(ctx, stage);
    if (!care) return false;
    const Json& free = (*care)["free"];
    return std::any_of(free.begin(), free.end(),
                       [boostSId](const Json& sid) { return sid.is_number_integer() && sid.get<int>() == boostSId; });
}

int local::store::LossesInARow(const HandlerContext& ctx, int stage) {
    const Json* care = ctx.player.contains("failureCare") ? &ctx.player["failureCare"] : nullptr;
    if (!care || !care->is_object() || care->value("stage", 0) != stage) return 0;
    const auto losses = care->find("losses");
    return losses != care->end() && losses->is_number_integer() ? std::max(losses->get<int>(), 0) : 0;
}

void local::store::OnMainStageEnd(HandlerContext& ctx, int stage, bool cleared) {
    // The player keeps "failureCare": {"stage": n, "losses": n, "free": [boost...], "announce": boost,
    // "packageDue": true}, the free boosts only once the run has made one free, the package's
    // mark from the third loss to the next ready.
    constexpr int kLossesToOffer = 3;
    Json& care = ctx.player["failureCare"];
    if (cleared || !care.is_object() || care.value("stage", 0) != stage) care = {{"stage", stage}, {"losses", 0}};
    if (cleared) return;
    const int losses = care.value("losses", 0) + 1;
    care["losses"] = losses;
    for (const auto& [at, boost] : kFreeBoostLadder)
        if (losses == at) {
            care["free"].push_back(static_cast<int>(boost));
            care["announce"] = static_cast<int>(boost);
        }
    if (losses == kLossesToOffer && !PackageGranted(ctx, kFailureCarePackage)) care["packageDue"] = true;
}

bool local::store::SpecialPackageOnOffer(const HandlerContext& ctx) {
    const Json* e = RunningEvent(ctx, Velmor::Enum::SPECIAL_PACKAGE);
    if (!e) return false;
    if (!ctx.player.contains("specialPackage") || !ctx.player["specialPackage"].is_object()) return true;
    const Json& all = ctx.player["specialPackage"];
    auto mine = all.find(std::to_string(e->value("startMillis", int64_t{0})));
    return mine == all.end() || !mine->is_object() || !mine->value("rewarded", false);
}

bool local::store::GemPackageOnOffer(const HandlerContext& ctx, Velmor::Enum::EventType type) {
    if (type == Velmor::Enum::RANDOM_TIME_PASS_PACKAGE) {
        const Json* e = RunningEvent(ctx, type);
        return e && !RandomPassBought(ctx, *e);
    }
    for (const GemBundle* bundle : {&TimePassBundle(), &DessertBundle()})
        if (bundle->type == type) {
            const Json* e = RunningEvent(ctx, type);
            return e && !BundleBought(ctx, *bundle, *e);
        }
    return false;
}

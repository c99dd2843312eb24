// The new-year lottery: a cleared main or star stage pays lottery points by how often the
// player has started it (the first try, the second, the third or later) or, for a stage
// cleared before, the re-clear amount; the points buy draws of three lotteries, each with its
// price and its purchase limit, and the server draws the reward of each.
//
// The scenario entry ("type": "NEW_YEAR_LOTTERY") may give
//   "maxPoint"                 the most points held (3000 when absent)
//   "firstTryClearPoint", "secondTryClearPoint", "after3TriesClearPoint", "reclearPoint"
//   "lotteries"  [ { "type": "BRONZE_LOTTERY" or 10, "pointPrice", "maxPurchaseCnt",
//                    "rewards": [ { "itemType", "itemSId", "itemQty" } ] } ] in list order
//   "state"      { "points": N, "bought": { "<type>": N }, "tries": { "<stage>": N } }
// Every request outside the period is refused as expired.

#include <algorithm>
#include <string>
#include <vector>

#include "common/Struct.pb.h"
#include "content/Event.pb.h"
#include "local/server/handler.h"
#include "local/server/handlers/character_gacha.h"
#include "local/server/handlers/event_rules.h"
#include "local/server/handlers/stage_rules.h"

namespace {

using namespace Velmor::Event;
namespace ev = local::events;
namespace st = local::stage;
using local::HandlerContext;
using local::Json;
using LotteryType = NewYearLotteryEvent::LotteryType;

constexpr auto kLottery = Velmor::Enum::NEW_YEAR_LOTTERY;
constexpr int kDefaultMaxPoint = 3000;
constexpr int kDefaultFirstTry = 100, kDefaultSecondTry = 70, kDefaultLaterTry = 50, kDefaultReclear = 20;
constexpr uint64_t kDefaultSeed = 2026;

struct DefaultReward {
    Velmor::Enum::ItemType type;
    int sid, qty;
};
struct DefaultLottery {
    LotteryType type;
    int price, limit;
    std::vector<DefaultReward> rewards;
};
const std::vector<DefaultLottery>& Defaults() {
    static const std::vector<DefaultLottery> lotteries = {
        {NewYearLotteryEvent::BRONZE_LOTTERY,
         100,
         10,
         {{Velmor::Enum::BELL_ITEM, 0, 300},
          {Velmor::Enum::HP_ITEM, 0, 1},
          {Velmor::Enum::STAGE_GAME_ITEM, 201, 1},
          {Velmor::Enum::STAGE_BUFF_ITEM, 101, 1}}},
        {NewYearLotteryEvent::SILVER_LOTTERY,
         300,
         5,
         {{Velmor::Enum::GEM_ITEM, 0, 5},
          {Velmor::Enum::BELL_ITEM, 0, 1000},
          {Velmor::Enum::HP_ITEM, 0, 3},
          {Velmor::Enum::STAGE_GAME_ITEM, 203, 2},
          {Velmor::Enum::STAGE_BUFF_ITEM, 103, 1}}},
        {NewYearLotteryEvent::GOLD_LOTTERY,
         800,
         2,
         {{Velmor::Enum::GEM_ITEM, 0, 30},
          {Velmor::Enum::BELL_ITEM, 0, 5000},
          {Velmor::Enum::PANKORO_MEDAL_ITEM, 0, 10},
          {Velmor::Enum::STAGE_GAME_ITEM, 202, 3},
          {Velmor::Enum::HP_ITEM, 0, 5},
          {Velmor::Enum::STAGE_BUFF_ITEM, 102, 2}}},
    };
    return lotteries;
}

Velmor::Struct::Reward MakeReward(int type, int sid, int qty) {
    Velmor::Struct::Reward r;
    r.set_rewardtype(Velmor::Enum::ITEM_REWARD);
    r.set_itemtype(static_cast<Velmor::Enum::ItemType>(type));
    r.set_itemsid(sid);
    r.set_itemqty(qty);
    return r;
}

int TypeOf(const Json& row) {
    const Json& t = row.contains("type") ? row["type"] : Json();
    LotteryType type = NewYearLotteryEvent::NONE;
    if (t.is_string() && NewYearLotteryEvent::LotteryType_Parse(t.get<std::string>(), &type)) return type;
    return t.is_number_integer() ? t.get<int>() : 0;
}

// The lotteries of the entry without the player's purchases, in the entry's order.
std::vector<NewYearLotteryEvent::Lottery> Lotteries(const Json& event) {
    std::vector<NewYearLotteryEvent::Lottery> out;
    if (auto rows = event.find("lotteries"); rows != event.end() && rows->is_array()) {
        for (const Json& row : *rows) {
            if (!row.is_object()) continue;
            auto& l = out.emplace_back();
            l.set_lotterytype(static_cast<LotteryType>(TypeOf(row)));
            l.set_pointprice(row.value("pointPrice", 0));
            l.set_maxpurchasecnt(row.value("maxPurchaseCnt", 0));
            if (auto rewards = row.find("rewards"); rewards != row.end() && rewards->is_array())
                for (const Json& r : *rewards)
                    if (r.is_object())
                        *l.add_rewards() =
                            MakeReward(r.value("itemType", 100), r.value("itemSId", 0), r.value("itemQty", 1));
        }
        return out;
    }
    for (const DefaultLottery& d : Defaults()) {
        auto& l = out.emplace_back();
        l.set_lotterytype(d.type);
        l.set_pointprice(d.price);
        l.set_maxpurchasecnt(d.limit);
        for (const DefaultReward& r : d.rewards) *l.add_rewards() = MakeReward(r.type, r.sid, r.qty);
    }
    return out;
}

int Bought(const Json& state, int type) {
    auto it = state.find("bought");
    return it != state.end() && it->is_object() ? st::Int(*it, std::to_string(type).c_str()) : 0;
}

// What a clear of `stage` pays on its try `tries` (counted at its start).
int PointsOf(const Json& event, int tries, bool reclear) {
    if (reclear) return event.value("reclearPoint", kDefaultReclear);
    if (tries <= 1) return event.value("firstTryClearPoint", kDefaultFirstTry);
    if (tries == 2) return event.value("secondTryClearPoint", kDefaultSecondTry);
    return event.value("after3TriesClearPoint", kDefaultLaterTry);
}

int Tries(const Json& state, int stage) {
    auto it = state.find("tries");
    return it != state.end() && it->is_object() ? st::Int(*it, std::to_string(stage).c_str()) : 0;
}

void Enter(HandlerContext& ctx, const NewYearLotteryEvent_EnterReq&, NewYearLotteryEvent_EnterRes& res) {
    const Json* e = ev::Running(ctx, kLottery);
    if (!e) return ev::FailExpired(ctx);
    Json& state = ev::State(ctx, kLottery, *e);
    ev::FillPeriod(ctx, *e, res.mutable_period());
    for (auto lottery : Lotteries(*e)) {
        lottery.set_curpurchasecnt(Bought(state, lottery.lotterytype()));
        *res.add_lotterys() = lottery;
    }
    res.set_curpoint(st::Int(state, "points"));
    res.set_maxpoint(e->value("maxPoint", kDefaultMaxPoint));
    res.set_firsttryclearpoint(e->value("firstTryClearPoint", kDefaultFirstTry));
    res.set_secondtryclearpoint(e->value("secondTryClearPoint", kDefaultSecondTry));
    res.set_after3triesclearpoint(e->value("after3TriesClearPoint", kDefaultLaterTry));
    res.set_reclearpoint(e->value("reclearPoint", kDefaultReclear));
}

void Exchange(HandlerContext& ctx, const NewYearLotteryEvent_ExchangeReq& req, NewYearLotteryEvent_ExchangeRes& res) {
    const Json* e = ev::Running(ctx, kLottery);
    if (!e) return ev::FailExpired(ctx);
    Json& state = ev::State(ctx, kLottery, *e);
    const auto lotteries = Lotteries(*e);
    auto lottery = std::ranges::find_if(lotteries, [&](const auto& l) { return l.lotterytype() == req.lottertype(); });
    if (lottery == lotteries.end() || lottery->rewards_size() == 0) return ev::FailProduct(ctx);
    const int bought = Bought(state, lottery->lotterytype());
    if (bought >= lottery->maxpurchasecnt()) return ev::FailTaken(ctx);
    const int points = st::Int(state, "points");
    if (points < lottery->pointprice()) return ev::FailShort(ctx);

    local::gacha::Random random{state.contains("rng") && state["rng"].is_number_unsigned()
                                    ? state["rng"].get<uint64_t>()
                                    : static_cast<uint64_t>(ctx.player.value("gachaSeed", kDefaultSeed))};
    const auto& reward =
        lottery->rewards(static_cast<int>(random.Below(static_cast<uint64_t>(lottery->rewards_size()))));
    state["rng"] = random.state;
    state["points"] = points - lottery->pointprice();
    state["bought"][std::to_string(lottery->lotterytype())] = bought + 1;
    Velmor::Struct::ItemPack pack;
    pack.set_itemtype(reward.itemtype());
    pack.set_itemsid(reward.itemsid());
    pack.set_itemqty(reward.itemqty());
    ev::GrantPack(ctx, pack);
    *res.mutable_reward() = reward;
}

// The ready of a main stage says the lottery runs; nothing in the game reads it.
void Notice(HandlerContext& ctx, int) {
    if (ev::Running(ctx, kLottery)) ctx.AddPush(NewYearLotteryEvent_NotiPush{});
}

// Each start counts a try of the stage and says what its clear will pay.
void Start(HandlerContext& ctx, int stage) {
    const Json* e = ev::Running(ctx, kLottery);
    if (!e) return;
    Json& state = ev::State(ctx, kLottery, *e);
    const int tries = Tries(state, stage) + 1;
    state["tries"][std::to_string(stage)] = tries;
    NewYearLotteryEvent_StartPush push;
    push.set_point(PointsOf(*e, tries, stage < st::CurrentStage(ctx)));
    ctx.AddPush(push);
}

void Clear(HandlerContext& ctx, int stage, bool cleared, bool wasCurrent,
           const google::protobuf::Map<std::string, int32_t>&) {
    const Json* e = ev::Running(ctx, kLottery);
    if (!e || !cleared) return;
    Json& state = ev::State(ctx, kLottery, *e);
    const int paid = PointsOf(*e, Tries(state, stage), !wasCurrent);
    const int max = e->value("maxPoint", kDefaultMaxPoint);
    const int before = st::Int(state, "points");
    state["points"] = std::max(before, std::min(max, before + paid));
    NewYearLotteryEvent_ClearPush push;
    push.set_point(st::Int(state, "points") - before);
    ctx.AddPush(push);
}

const bool registered = local::Handlers::Add(&Enter) && local::Handlers::Add(&Exchange) &&
                        ev::AddStageListener({&Notice, &Start, &Clear, nullptr});

}  // namespace

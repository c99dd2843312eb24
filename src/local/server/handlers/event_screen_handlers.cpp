// The screens of the stage-series events: what each enter answers from the player's record of
// the series (event_rules.h, `eventStages.<family>`), and the claims, each granted once. The
// stage cycle itself (ready, start, clear, fail, exit) is event_stage_handlers.cpp; the clear
// hooks here add what a family's clear grants beyond it.
//
// A scenario's event entry may give:
//   "stageRewards"  [ {itemType, itemSId, itemQty}, ... ]  the first-clear reward of stage 1, 2, ...
//   "bonusReward"   {itemType, itemSId, itemQty}           the series' bonus
//   "cartoonUrls"   { "<stageNo>": url }                    the cartoon pages (cartoon)
//   "rewards"       [ {itemType, itemSId, itemQty}, ... ]  the birthday's rewards, shown and paid by
//                                                          each stage's first clear
//   "targetMedals"  the birthday's medal target
//   "stageBreads"   [ n, ... ] the melon breads each Tilvi stage pays
//   "products"      [ {productId, itemType, itemSId, itemQty, cost}, ... ] Tilvi's rewards, bought in order
//   "attendance"    [ n, ... ] the melon breads of Tilvi's seven attendance days

#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "common/Error.pb.h"
#include "common/Struct.pb.h"
#include "content/Event.pb.h"
#include "local/server/handler.h"
#include "local/server/handlers/event_rules.h"
#include "local/server/handlers/social_rules.h"
#include "local/server/handlers/stage_rules.h"

namespace {

using namespace Velmor::Event;
namespace events = local::events;
namespace series = local::events::series;
namespace st = local::stage;
using local::HandlerContext;
using local::Json;

constexpr int kFullStars = 3;
constexpr const char* kBonusClaim = "bonus";
// The birthday counts three medals a clear, so that six clears make 18; the bonus asks for 12
// unless the scenario says otherwise.
constexpr int kBirthdayTargetMedals = 12;
constexpr int kBirthdayClearRewards = 3;
// The cartoon pages of the series when the scenario names none: after stages 3 and 6, and 9
// (whose button stays shut: only the first two open).
constexpr int kCartoonPageStages[] = {3, 6, 9};
constexpr const char* kCartoonPage = "https://example.invalid/cartoon/";

void FillReward(const Json& item, Velmor::Struct::Reward* reward) {
    reward->set_rewardtype(Velmor::Enum::ITEM_REWARD);
    reward->set_itemtype(static_cast<Velmor::Enum::ItemType>(item.value("itemType", 0)));
    reward->set_itemsid(item.value("itemSId", 0));
    reward->set_itemqty(item.value("itemQty", 0));
}

// The first-clear reward of a stage: the scenario's, else gems on every other stage and bells
// on the rest, the last stage's a larger one.
void StageReward(const Json& event, int stage, int stageCount, Velmor::Struct::Reward* reward) {
    if (auto it = event.find("stageRewards"); it != event.end() && it->is_array()) {
        if (stage >= 1 && static_cast<size_t>(stage) <= it->size())
            FillReward((*it)[static_cast<size_t>(stage - 1)], reward);
        return;
    }
    const bool last = stage == stageCount;
    FillReward(stage % 2 == 0 || last ? Json{{"itemType", Velmor::Enum::GEM_ITEM}, {"itemQty", last ? 20 : 3}}
                                      : Json{{"itemType", Velmor::Enum::BELL_ITEM}, {"itemQty", 100}},
               reward);
}

void BonusReward(const Json& event, Velmor::Struct::Reward* reward) {
    FillReward(event.value("bonusReward", Json{{"itemType", Velmor::Enum::GEM_ITEM}, {"itemQty", 30}}), reward);
}

void Grant(HandlerContext& ctx, const Velmor::Struct::Reward& reward) {
    Velmor::Struct::ItemPack pack;
    pack.set_itemtype(reward.itemtype());
    pack.set_itemsid(reward.itemsid());
    pack.set_itemqty(reward.itemqty());
    events::GrantPack(ctx, pack);
}

bool AllStarred(const Json& record, int stageCount) {
    for (int s = 1; s <= stageCount; ++s)
        if (series::Stars(record, s) < kFullStars) return false;
    return true;
}

// ---- cartoon and concept -----------------------------------------------------------------------

std::string CartoonUrl(const Json& event, int stage) {
    if (auto it = event.find("cartoonUrls"); it != event.end() && it->is_object())
        return it->value(std::to_string(stage), std::string());
    if (std::ranges::count(kCartoonPageStages, stage) == 0) return {};
    return kCartoonPage + std::to_string(stage);
}

// The stage list the two series share: stars, clear, free, first-clear reward (none once
// cleared).
template <class Res>
void FillStageInfos(const Json& event, const Json& record, int stageCount, int freeStages, Res& res) {
    for (int s = 1; s <= stageCount; ++s) {
        auto* info = res.add_stageinfos();
        info->set_stageno(s);
        info->set_starcnt(series::Stars(record, s));
        info->set_clear(series::Clears(record, s) > 0);
        info->set_free(s <= freeStages);
        StageReward(event, s, stageCount, info->mutable_reward());
        if constexpr (requires { info->set_cartoonurl(std::string()); }) info->set_cartoonurl(CartoonUrl(event, s));
    }
}

void CartoonEnter(HandlerContext& ctx, const CartoonStageEvent_EnterReq&, CartoonStageEvent_EnterRes& res) {
    const Json* event = events::Running(ctx, Velmor::Enum::CARTOON_STAGE);
    if (!event) return events::FailExpired(ctx);
    events::FillPeriod(ctx, *event, res.mutable_period());
    const Json& record = series::Record(ctx, "cartoon");
    FillStageInfos(*event, record, series::kCartoonStages, series::kCartoonFreeStages, res);
    BonusReward(*event, res.mutable_bonusreward());
    res.set_isrewardedbonus(series::Claimed(record, kBonusClaim));
}

void ConceptEnter(HandlerContext& ctx, const ConceptStageEvent_EnterReq&, ConceptStageEvent_EnterRes& res) {
    const Json* event = events::Running(ctx, Velmor::Enum::CONCEPT_STAGE);
    if (!event) return events::FailExpired(ctx);
    events::FillPeriod(ctx, *event, res.mutable_period());
    const Json& record = series::Record(ctx, "concept");
    FillStageInfos(*event, record, series::kConceptStages, series::kConceptFreeStages, res);
    BonusReward(*event, res.mutable_bonusreward());
    res.set_isrewardedbonus(series::Claimed(record, kBonusClaim));
}

// The bonus of a series whose every stage has three stars, once.
template <class Res>
void StarBonus(HandlerContext& ctx, Velmor::Enum::EventType type, const char* family, int stageCount, Res& res) {
    const Json* event = events::Running(ctx, type);
    if (!event) return events::FailExpired(ctx);
    Json& record = series::Record(ctx, family);
    if (series::Claimed(record, kBonusClaim)) return events::FailTaken(ctx);
    if (!AllStarred(record, stageCount)) return events::FailShort(ctx);
    BonusReward(*event, res.mutable_reward());
    series::MarkClaimed(record, kBonusClaim);
    Grant(ctx, res.reward());
}

void CartoonBonus(HandlerContext& ctx, const CartoonStageEvent_BonusRewardReq&, CartoonStageEvent_BonusRewardRes& res) {
    StarBonus(ctx, Velmor::Enum::CARTOON_STAGE, "cartoon", series::kCartoonStages, res);
}

void ConceptBonus(HandlerContext& ctx, const ConceptStageEvent_BonusRewardReq&, ConceptStageEvent_BonusRewardRes& res) {
    StarBonus(ctx, Velmor::Enum::CONCEPT_STAGE, "concept", series::kConceptStages, res);
}

// A first clear pays the stage's reward, once, and names it in the clear reply.
template <Velmor::Enum::EventType Type, int Stages, class ClearRes>
void FirstClearReward(HandlerContext& ctx, Json&, int stage, bool firstClear, google::protobuf::Message& res) {
    if (!firstClear) return;
    const Json* event = events::Running(ctx, Type);
    if (!event) return;
    Velmor::Struct::Reward reward;
    StageReward(*event, stage, Stages, &reward);
    if (reward.itemtype() == Velmor::Enum::ItemType{} || reward.itemqty() < 1) return;
    Grant(ctx, reward);
    if (auto* clear = dynamic_cast<ClearRes*>(&res)) *clear->mutable_reward() = reward;
}

// The start of a stage whose first clear is still to come names, in a push, the reward that
// clear pays, for the board's reward panel.
template <Velmor::Enum::EventType Type, int Stages, class StartRes, class Push>
void StageRewardNotice(HandlerContext& ctx, Json& record, int stage, google::protobuf::Message& res) {
    if (!dynamic_cast<StartRes*>(&res) || series::Clears(record, stage) > 0) return;
    const Json* event = events::Running(ctx, Type);
    if (!event) return;
    Push push;
    StageReward(*event, stage, Stages, push.mutable_reward());
    if (push.reward().itemtype() == Velmor::Enum::ItemType{} || push.reward().itemqty() < 1) return;
    ctx.AddPush(push);
}

// ---- the hub -----------------------------------------------------------------------------------

constexpr const char* kHubClaim = "hub";

// The ladder's progress as its own handlers keep it: the stages cleared in a row.
int LadderCleared(const HandlerContext& ctx, int max) {
    auto it = ctx.player.find("continuousClear");
    if (it == ctx.player.end() || !it->is_object()) return 0;
    return std::clamp(st::Int(*it, "cleared"), 0, max);
}

// The ladder's regular stages (continuous_clear_handlers.cpp).
constexpr int kLadderStages = 4;

struct HubCounts {
    int cartoon, cartoonMax, ladder, ladderMax;
};

HubCounts CountHub(HandlerContext& ctx) {
    const Json& record = series::Record(ctx, "cartoon");
    return {std::min(series::ClearedCount(record), series::kCartoonStages), series::kCartoonStages,
            LadderCleared(ctx, kLadderStages), kLadderStages};
}

// A joined event's period; one the scenario gives no start runs from now, so that its panel
// opens rather than waits.
void FillHubPeriod(const HandlerContext& ctx, Velmor::Enum::EventType type, Velmor::Struct::Period* period) {
    const Json* event = events::Running(ctx, type);
    if (!event) return;
    events::FillPeriod(ctx, *event, period);
    if (period->startepochmills() < 1) period->set_startepochmills(ctx.nowMillis);
}

void HubEnter(HandlerContext& ctx, const CartoonStageNStageContinuousClearEvent_EnterReq&,
              CartoonStageNStageContinuousClearEvent_EnterRes& res) {
    const Json* hub = events::Running(ctx, Velmor::Enum::CARTOON_STAGE_N_STAGE_CONTINUOUS_CLEAR);
    if (!hub) return events::FailExpired(ctx);
    const HubCounts c = CountHub(ctx);
    FillHubPeriod(ctx, Velmor::Enum::CARTOON_STAGE, res.mutable_cartoonperiod());
    FillHubPeriod(ctx, Velmor::Enum::STAGE_CONTINUOUS_CLEAR, res.mutable_stagecontinuousclearperiod());
    res.set_cartooncurstagecnt(c.cartoon);
    res.set_cartoonmaxstagecnt(c.cartoonMax);
    res.set_stagecontinuouscurstagecnt(c.ladder);
    res.set_stagecontinuousmaxstagecnt(c.ladderMax);
    BonusReward(*hub, res.mutable_reward());
    res.set_rewarded(series::Claimed(series::Record(ctx, "cartoon"), kHubClaim));
}

void HubReward(HandlerContext& ctx, const CartoonStageNStageContinuousClearEvent_RewardReq&,
               CartoonStageNStageContinuousClearEvent_RewardRes& res) {
    const Json* hub = events::Running(ctx, Velmor::Enum::CARTOON_STAGE_N_STAGE_CONTINUOUS_CLEAR);
    if (!hub) return events::FailExpired(ctx);
    Json& record = series::Record(ctx, "cartoon");
    if (series::Claimed(record, kHubClaim)) return events::FailTaken(ctx);
    const HubCounts c = CountHub(ctx);
    if (c.cartoon < c.cartoonMax || c.ladder < c.ladderMax) return events::FailShort(ctx);
    BonusReward(*hub, res.mutable_reward());
    series::MarkClaimed(record, kHubClaim);
    Grant(ctx, res.reward());
}

// ---- birthday ----------------------------------------------------------------------------------

int BirthdayTarget(const Json& event) { return std::max(0, event.value("targetMedals", kBirthdayTargetMedals)); }

// The rewards the event screen shows beside its stages: what the first clear of each stage pays.
Json BirthdayRewards(const Json& event) {
    Json rewards = event.value("rewards", Json::array({Json{{"itemType", Velmor::Enum::GEM_ITEM}, {"itemQty", 10}},
                                                       Json{{"itemType", Velmor::Enum::BELL_ITEM}, {"itemQty", 500}},
                                                       Json{{"itemType", Velmor::Enum::HP_ITEM}, {"itemQty", 3}}}));
    return rewards.is_array() ? rewards : Json::array();
}

void BirthdayEnter(HandlerContext& ctx, const BirthdayStageEvent_EnterReq&, BirthdayStageEvent_EnterRes& res) {
    const Json* event = events::Running(ctx, Velmor::Enum::BIRTHDAY_STAGE);
    if (!event) return events::FailExpired(ctx);
    events::FillPeriod(ctx, *event, res.mutable_period());
    const Json& record = series::Record(ctx, "birthday");
    for (int s = 1; s <= series::kBirthdayStages; ++s) {
        auto* info = res.add_stageinfos();
        info->set_stageno(s);
        info->set_starcnt(series::Stars(record, s));
        info->set_free(s <= series::kBirthdayFreeStages);
        info->set_clear(series::Clears(record, s) > 0);
    }
    for (const Json& item : BirthdayRewards(*event)) FillReward(item, res.add_reward());
    BonusReward(*event, res.mutable_bonusreward());
    res.set_isrewardedbonus(series::Claimed(record, kBonusClaim));
    res.set_targetpankoromedalqty(BirthdayTarget(*event));
    res.set_pankoromedalqty(series::Count(record, "medals"));
}

void BirthdayBonus(HandlerContext& ctx, const BirthdayStageEvent_BonusRewardReq&,
                   BirthdayStageEvent_BonusRewardRes& res) {
    const Json* event = events::Running(ctx, Velmor::Enum::BIRTHDAY_STAGE);
    if (!event) return events::FailExpired(ctx);
    Json& record = series::Record(ctx, "birthday");
    if (series::Claimed(record, kBonusClaim)) return events::FailTaken(ctx);
    if (series::Count(record, "medals") < BirthdayTarget(*event)) return events::FailShort(ctx);
    BonusReward(*event, res.mutable_reward());
    series::MarkClaimed(record, kBonusClaim);
    Grant(ctx, res.reward());
}

// Every birthday clear, replays included, adds the stars it earned to the event's count, the
// player's star total over the series. A stage's first clear pays the event's rewards, once,
// and lists them in the clear reply (at most the three the clear screen has room for).
void BirthdayClear(HandlerContext& ctx, Json& record, int, bool firstClear, google::protobuf::Message& res) {
    auto* clear = dynamic_cast<BirthdayStageEvent_ClearStageRes*>(&res);
    if (!clear) return;
    series::AddCount(record, "medals", clear->rewardstarqty());
    const Json* event = firstClear ? events::Running(ctx, Velmor::Enum::BIRTHDAY_STAGE) : nullptr;
    if (!event) return;
    for (const Json& item : BirthdayRewards(*event)) {
        if (clear->rewards_size() >= kBirthdayClearRewards) break;
        Velmor::Struct::Reward reward;
        FillReward(item, &reward);
        if (reward.itemtype() == Velmor::Enum::ItemType{} || reward.itemqty() < 1) continue;
        Grant(ctx, reward);
        *clear->add_rewards() = reward;
    }
}

// ---- space -------------------------------------------------------------------------------------

void UniverseEnter(HandlerContext& ctx, const UniverseStageEvent_EnterReq&, UniverseStageEvent_EnterRes& res) {
    const Json* event = events::Running(ctx, Velmor::Enum::UNIVERSE_STAGE);
    if (!event) return events::FailExpired(ctx);
    events::FillPeriod(ctx, *event, res.mutable_period());
    const Json& record = series::Record(ctx, "universe");
    res.set_clearstageno(std::min(series::HighestCleared(record), series::kUniverseStages));
    res.set_laststageno(series::kUniverseStages);
    res.set_tofreestageno(series::kUniverseFreeStages);
    for (int s = 1; s <= series::kUniverseStages; ++s)
        StageReward(*event, s, series::kUniverseStages, &(*res.mutable_stagereward())[s]);
}

// ---- Tilvi -------------------------------------------------------------------------------------

constexpr int kTilviStageBreads[] = {5, 5, 6, 6, 8, 8, 10, 10, 12, 15};
constexpr int kTilviAttendance[] = {3, 3, 5, 5, 5, 8, 15};
constexpr int kTilviDays = 7;

std::vector<int> IntList(const Json& event, const char* key, std::span<const int> fallback) {
    std::vector<int> out;
    if (auto it = event.find(key); it != event.end() && it->is_array()) {
        for (const Json& v : *it)
            if (v.is_number_integer()) out.push_back(std::max(0, v.get<int>()));
        return out;
    }
    return {fallback.begin(), fallback.end()};
}

Json TilviProducts(const Json& event) {
    if (auto it = event.find("products"); it != event.end() && it->is_array()) return *it;
    Json out = Json::array();
    const int items[][3] = {{Velmor::Enum::GEM_ITEM, 0, 5},    {Velmor::Enum::BELL_ITEM, 0, 300},
                            {Velmor::Enum::HP_ITEM, 0, 3},     {Velmor::Enum::GEM_ITEM, 0, 10},
                            {Velmor::Enum::BELL_ITEM, 0, 800}, {Velmor::Enum::GEM_ITEM, 0, 30}};
    int cost = 10;
    for (int i = 0; i < 6; ++i, cost += 10)
        out.push_back({{"productId", "tilvi_" + std::to_string(i + 1)},
                       {"itemType", items[i][0]},
                       {"itemSId", items[i][1]},
                       {"itemQty", items[i][2]},
                       {"cost", cost}});
    return out;
}

// The breads the player holds: earned by clears and attendance, less what the rewards cost.
int TilviBalance(const Json& record) { return series::Count(record, "earned") - series::Count(record, "spent"); }

void FillProduct(const Json& row, const Json& record, Velmor::Struct::EventProduct* product) {
    product->set_productid(row.value("productId", std::string()));
    product->mutable_itempack()->set_itemtype(static_cast<Velmor::Enum::ItemType>(row.value("itemType", 0)));
    product->mutable_itempack()->set_itemsid(row.value("itemSId", 0));
    product->mutable_itempack()->set_itemqty(row.value("itemQty", 0));
    product->set_cost(row.value("cost", 0));
    product->set_isrewarded(series::Claimed(record, product->productid()));
}

void TilviEnter(HandlerContext& ctx, const TilviStageEvent_EnterReq&, TilviStageEvent_EnterRes& res) {
    const Json* event = events::Running(ctx, Velmor::Enum::TILVI_STAGE);
    if (!event) return events::FailExpired(ctx);
    events::FillPeriod(ctx, *event, res.mutable_period());
    const Json& record = series::Record(ctx, "tilvi");
    res.set_mymelonbreadcnt(TilviBalance(record));
    for (const Json& row : TilviProducts(*event)) FillProduct(row, record, res.add_rewards());
    const std::vector<int> breads = IntList(*event, "stageBreads", kTilviStageBreads);
    for (int n : breads) res.add_stagemelonbreadcnts(n);
    res.set_clearstageno(std::min(series::HighestCleared(record), static_cast<int>(breads.size())));
}

// Only the first product not yet bought may be bought, its cost charged once.
void TilviReward(HandlerContext& ctx, const TilviStageEvent_RewardReq& req, TilviStageEvent_RewardRes& res) {
    const Json* event = events::Running(ctx, Velmor::Enum::TILVI_STAGE);
    if (!event) return events::FailExpired(ctx);
    Json& record = series::Record(ctx, "tilvi");
    const Json products = TilviProducts(*event);
    const Json* next = nullptr;
    for (const Json& row : products)
        if (!series::Claimed(record, row.value("productId", std::string()))) {
            next = &row;
            break;
        }
    if (series::Claimed(record, req.rewardproductid())) return events::FailTaken(ctx);
    if (!next || next->value("productId", std::string()) != req.rewardproductid()) return events::FailProduct(ctx);
    const int cost = next->value("cost", 0);
    if (TilviBalance(record) < cost) return events::FailShort(ctx);
    series::AddCount(record, "spent", cost);
    series::MarkClaimed(record, req.rewardproductid());
    FillProduct(*next, record, res.mutable_reward());
    events::GrantPack(ctx, res.reward().itempack());
}

// The breads stage s pays.
int TilviStageBreads(const HandlerContext& ctx, int stage) {
    const Json* event = events::Running(ctx, Velmor::Enum::TILVI_STAGE);
    if (!event) return 0;
    const std::vector<int> breads = IntList(*event, "stageBreads", kTilviStageBreads);
    return stage >= 1 && static_cast<size_t>(stage) <= breads.size() ? breads[static_cast<size_t>(stage - 1)] : 0;
}

// The first clear of stage s pays that stage's breads; a replay of a cleared stage pays none,
// or one stage would buy every reward.
void TilviClear(HandlerContext& ctx, Json& record, int stage, bool firstClear, google::protobuf::Message& res) {
    const int paid = firstClear ? TilviStageBreads(ctx, stage) : 0;
    series::AddCount(record, "earned", paid);
    if (auto* clear = dynamic_cast<TilviStageEvent_ClearStageRes*>(&res)) clear->set_melonbreadcnts(paid);
}

// The ready and start replies name what the stage will pay: nothing once it is cleared.
void TilviPlay(HandlerContext& ctx, Json& record, int stage, google::protobuf::Message& res) {
    const int breads = series::Clears(record, stage) > 0 ? 0 : TilviStageBreads(ctx, stage);
    if (auto* ready = dynamic_cast<TilviStageEvent_ReadyStageRes*>(&res)) ready->set_melonbreadcnts(breads);
    if (auto* start = dynamic_cast<TilviStageEvent_StartStageRes*>(&res)) start->set_melonbreadcnts(breads);
}

// The attendance board at the first town entry of a game day: the day's breads, once a day, up
// to the seventh day. A full card brings no board: it would stamp its last day again and pay
// nothing for it.
void TilviAttendance(HandlerContext& ctx) {
    const Json* event = events::Running(ctx, Velmor::Enum::TILVI_STAGE);
    if (!event) return;
    Json& record = series::Record(ctx, "tilvi");
    const std::string today = local::social::DayKey(ctx.nowMillis);
    if (record.value("attendedOn", std::string()) == today) return;  // the board came today already
    int day = std::max(0, st::Int(record, "attendanceDay"));
    if (day >= kTilviDays) return;
    record["attendedOn"] = today;
    const std::vector<int> breads = IntList(*event, "attendance", kTilviAttendance);
    record["attendanceDay"] = ++day;
    if (static_cast<size_t>(day) <= breads.size())
        series::AddCount(record, "earned", breads[static_cast<size_t>(day - 1)]);
    TilviStageEvent_DailyStampAttendanceNotiPush push;
    events::FillPeriod(ctx, *event, push.mutable_period());
    for (int n : breads) push.add_melonbreadcnts(n);
    push.set_curdayseq(day);
    ctx.AddPush(push);
}

const bool registered =
    local::Handlers::Add(&CartoonEnter) && local::Handlers::Add(&CartoonBonus) && local::Handlers::Add(&ConceptEnter) &&
    local::Handlers::Add(&ConceptBonus) && local::Handlers::Add(&HubEnter) && local::Handlers::Add(&HubReward) &&
    local::Handlers::Add(&BirthdayEnter) && local::Handlers::Add(&BirthdayBonus) &&
    local::Handlers::Add(&UniverseEnter) &&
    series::SetClearHook(
        "cartoon",
        &FirstClearReward<Velmor::Enum::CARTOON_STAGE, series::kCartoonStages, CartoonStageEvent_ClearStageRes>) &&
    series::SetClearHook(
        "concept",
        &FirstClearReward<Velmor::Enum::CONCEPT_STAGE, series::kConceptStages, ConceptStageEvent_ClearStageRes>) &&
    series::SetPlayHook("cartoon",
                        &StageRewardNotice<Velmor::Enum::CARTOON_STAGE, series::kCartoonStages,
                                           CartoonStageEvent_StartStageRes, CartoonStageEvent_StageRewardPush>) &&
    series::SetPlayHook("concept",
                        &StageRewardNotice<Velmor::Enum::CONCEPT_STAGE, series::kConceptStages,
                                           ConceptStageEvent_StartStageRes, ConceptStageEvent_StageRewardPush>) &&
    series::SetClearHook(
        "universe",
        &FirstClearReward<Velmor::Enum::UNIVERSE_STAGE, series::kUniverseStages, UniverseStageEvent_ClearStageRes>) &&
    series::SetClearHook("birthday", &BirthdayClear) && local::Handlers::Add(&TilviEnter) &&
    local::Handlers::Add(&TilviReward) && series::SetClearHook("tilvi", &TilviClear) &&
    series::SetPlayHook("tilvi", &TilviPlay) && events::AddLoginListener(&TilviAttendance);

}  // namespace

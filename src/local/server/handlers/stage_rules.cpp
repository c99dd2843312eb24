#include "local/server/handlers/stage_rules.h"

#include <algorithm>

#include "common/Error.pb.h"
#include "content/Game.pb.h"
#include "content/Item.pb.h"

namespace local::stage {

int Int(const Json& j, const char* key, int fallback) {
    auto it = j.find(key);
    return it != j.end() && it->is_number() ? it->get<int>() : fallback;
}

namespace {
int64_t Int64(const Json& j, const char* key, int64_t fallback) {
    auto it = j.find(key);
    return it != j.end() && it->is_number() ? it->get<int64_t>() : fallback;
}
Json& Purse(HandlerContext& ctx) { return ctx.player["purse"]; }
}  // namespace

// ---- hearts ----------------------------------------------------------------------------------

void RefillHearts(HandlerContext& ctx) {
    Json& purse = Purse(ctx);
    int hp = Int(purse, "hp");
    int64_t start = Int64(ctx.player, "hpChargeStartMillis", ctx.nowMillis);
    if (hp >= kHeartMax) {
        ctx.player["hpChargeStartMillis"] = ctx.nowMillis;
        return;
    }
    int64_t elapsed = std::max<int64_t>(0, ctx.nowMillis - start);
    int64_t gained = elapsed / kHeartChargeMillis;
    if (hp + gained >= kHeartMax) {
        purse["hp"] = kHeartMax;
        ctx.player["hpChargeStartMillis"] = ctx.nowMillis;
        return;
    }
    purse["hp"] = hp + static_cast<int>(gained);
    ctx.player["hpChargeStartMillis"] = start + gained * kHeartChargeMillis;
}

int64_t HeartRemainMillis(const HandlerContext& ctx) {
    if (Int(ctx.player["purse"], "hp") >= kHeartMax) return 0;
    int64_t start = Int64(ctx.player, "hpChargeStartMillis", ctx.nowMillis);
    // Never 0 below the maximum: the bar asks again whenever it reaches 0.
    return std::max<int64_t>(1, kHeartChargeMillis - (ctx.nowMillis - start));
}

void PushHearts(HandlerContext& ctx) {
    Velmor::Item::HPInventorySyncPush push;
    push.set_hpqty(Int(Purse(ctx), "hp"));
    push.set_remainmills(HeartRemainMillis(ctx));
    ctx.AddPush(push);
}

// ---- purse and items -------------------------------------------------------------------------

void PushGems(HandlerContext& ctx) {
    Velmor::Item::GemInventorySyncPush push;
    int gems = Int(Purse(ctx), "gem");
    push.set_gemqty(gems);
    push.set_freeqty(gems);
    ctx.AddPush(push);
}

void PushBells(HandlerContext& ctx) {
    Velmor::Item::BellInventorySyncPush push;
    push.set_bellqty(Int(Purse(ctx), "bell"));
    ctx.AddPush(push);
}

void PushMedals(HandlerContext& ctx) {
    Velmor::Item::PankoroMedalInventorySyncPush push;
    push.set_pankoromedalqty(Int(Purse(ctx), "pankoroMedal"));
    ctx.AddPush(push);
}

int ItemCount(const HandlerContext& ctx, const char* bag, int sid) {
    auto it = ctx.player.find(bag);
    if (it == ctx.player.end() || !it->is_object()) return 0;
    return Int(*it, std::to_string(sid).c_str());
}

void SetItemCount(HandlerContext& ctx, const char* bag, int sid, int count) {
    ctx.player[bag][std::to_string(sid)] = count;
}

void PushBuffItems(HandlerContext& ctx) {
    Velmor::Item::StageBuffItemInventorySyncPush push;
    for (auto sid : {Velmor::Enum::MOVE_3, Velmor::Enum::RAINBOW, Velmor::Enum::RANDOM, Velmor::Enum::MIRROR}) {
        push.add_stagebuffitemsids(sid);
        push.add_stagebuffitemqtys(ItemCount(ctx, "buffItems", sid));
    }
    ctx.AddPush(push);
}

void PushGameItems(HandlerContext& ctx) {
    Velmor::Item::StageGameItemInventorySyncPush push;
    for (auto sid : {Velmor::Enum::HAMMER, Velmor::Enum::BAT, Velmor::Enum::SHUFFLE, Velmor::Enum::CLAW}) {
        push.add_stagegameitemsids(sid);
        push.add_stagegameitemqtys(ItemCount(ctx, "gameItems", sid));
    }
    ctx.AddPush(push);
}

// ---- stages -----------------------------------------------------------------------------------

int MainStageCount(const HandlerContext& ctx) { return Int(ctx.player, "mainStageCount", kMainStageCount); }
int CurrentStage(const HandlerContext& ctx) { return Int(ctx.player, "stage", 1); }
int LastStage(const HandlerContext& ctx) { return Int(ctx.player, "lastStage", 1); }

int StarsOf(const HandlerContext& ctx, int stage) {
    auto it = ctx.player.find("stars");
    if (it == ctx.player.end() || !it->is_object()) return 0;
    return Int(*it, std::to_string(stage).c_str());
}

int StarTotal(const HandlerContext& ctx) {
    int total = 0;
    if (auto it = ctx.player.find("stars"); it != ctx.player.end() && it->is_object())
        for (auto& [k, v] : it->items())
            if (v.is_number()) total += v.get<int>();
    return total;
}

std::vector<int> StarTerms(const HandlerContext& ctx, int stage) {
    if (auto it = ctx.player.find("starTerms"); it != ctx.player.end() && it->is_object())
        if (auto row = it->find(std::to_string(stage)); row != it->end() && row->is_array() && row->size() == 3)
            return {(*row)[0].get<int>(), (*row)[1].get<int>(), (*row)[2].get<int>()};
    const int n = std::max(stage, 1);
    std::vector<int> terms;
    for (const StarTermRule& rule : kStarTerms) terms.push_back(rule.base + rule.step * n);
    return terms;
}

int RateStars(const std::vector<int>& terms, int happiness) {
    int stars = 0;
    for (int term : terms)
        if (happiness >= term) ++stars;
    return stars;
}

void PushMainStage(HandlerContext& ctx, bool isNew) {
    Velmor::Game::MainStageSyncPush push;
    push.set_stageno(CurrentStage(ctx));
    push.set_lasstageno(LastStage(ctx));
    push.set_isnew(isNew);
    ctx.AddPush(push);
}

// ---- plays ------------------------------------------------------------------------------------

int64_t OpenPlay(HandlerContext& ctx, const std::string& family, int stage) {
    int64_t uid = Int64(ctx.player, "nextPlayUId", 1);
    ctx.player["nextPlayUId"] = uid + 1;
    ctx.player["play"] = Json{{"uid", uid}, {"family", family}, {"stage", stage}, {"continues", 0}};
    return uid;
}

Json* MatchPlay(HandlerContext& ctx, const std::string& family, int64_t uid, int stage) {
    auto it = ctx.player.find("play");
    if (it == ctx.player.end() || !it->is_object() || Int64(*it, "uid", 0) != uid || Int(*it, "stage") != stage ||
        it->value("family", "") != family) {
        ctx.Fail(Velmor::Error::INVALID_STAGE_NO);
        return nullptr;
    }
    return &*it;
}

void ClosePlay(HandlerContext& ctx) { ctx.player["play"] = nullptr; }

}  // namespace local::stage

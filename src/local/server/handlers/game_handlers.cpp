// The main-stage round trip: ready, start (a heart and the chosen boosts charged), clear
// (stars, bells and medals earned, the next stage opened, the start's heart given back), fail
// and exit (the heart stays spent), the mini-character tickets of a cleared or failed play;
// the continue offer bought with gems, in-stage items and the star map.

#include <algorithm>
#include <string>

#include "common/Error.pb.h"
#include "common/Struct.pb.h"
#include "content/Game.pb.h"
#include "content/Social.pb.h"
#include "local/server/handler.h"
#include "local/server/handlers/character_rules.h"
#include "local/server/handlers/event_rules.h"
#include "local/server/handlers/gift_box_handlers.h"
#include "local/server/handlers/overtake_handlers.h"
#include "local/server/handlers/reported_counts.h"
#include "local/server/handlers/scenario_pushes.h"
#include "local/server/handlers/stage_rules.h"
#include "local/server/handlers/stamp_cards.h"
#include "local/server/handlers/store_rules.h"
#include "local/server/handlers/town_rules.h"
#include "local/server/handlers/treasure_basket.h"

namespace {

using namespace Velmor::Game;
namespace st = local::stage;
using local::HandlerContext;
using local::Json;

constexpr const char* kMainFamily = "main";
constexpr const char* kContinueDiscount = "Velmor.Event.StageContinueDiscount_NotiPush";

int32_t NotEnoughBuff(int sid) {
    switch (sid) {
        case Velmor::Enum::MOVE_3: return Velmor::Error::NOT_ENOUGH_STAGE_BUFF_MOVE_3;
        case Velmor::Enum::RAINBOW: return Velmor::Error::NOT_ENOUGH_STAGE_BUFF_RAINBOW;
        case Velmor::Enum::RANDOM: return Velmor::Error::NOT_ENOUGH_STAGE_BUFF_RANDOM;
        case Velmor::Enum::MIRROR: return Velmor::Error::NOT_ENOUGH_STAGE_BUFF_MIRROR;
        default: return Velmor::Error::INVALID_ITEM;
    }
}

int32_t NotEnoughGameItem(int sid) {
    switch (sid) {
        case Velmor::Enum::HAMMER: return Velmor::Error::NOT_ENOUGH_STAGE_GAME_HAMMER;
        case Velmor::Enum::BAT: return Velmor::Error::NOT_ENOUGH_STAGE_GAME_BAT;
        case Velmor::Enum::SHUFFLE: return Velmor::Error::NOT_ENOUGH_STAGE_GAME_SHUFFLE;
        case Velmor::Enum::CLAW: return Velmor::Error::NOT_ENOUGH_STAGE_GAME_CLAW;
        default: return Velmor::Error::INVALID_ITEM;
    }
}

// The open play of any family that the id names; null when none is open or the id is
// another's. The id is read as the rules write it: a record whose play holds no whole id
// matches no request.
Json* OpenPlayOf(HandlerContext& ctx, int64_t uid) {
    auto it = ctx.player.find("play");
    if (it == ctx.player.end() || !it->is_object()) return nullptr;
    auto id = it->find("uid");
    if (id == it->end() || !id->is_number_integer() || id->get<int64_t>() != uid) return nullptr;
    return &*it;
}

// Whether a continue discount runs now (its notice goes with the offer).
const Json* ContinueSale(const HandlerContext& ctx) { return local::RunningPushBody(ctx, kContinueDiscount); }

// A stage the player may start: open, and not beyond the current one.
bool Playable(const HandlerContext& ctx, int stage) {
    return stage >= 1 && stage <= st::LastStage(ctx) && stage <= st::CurrentStage(ctx);
}

// The first stage behind a leading quest, from a scenario event's "leadQuestStage"; 0 for none.
int LeadQuestStage(const HandlerContext& ctx) {
    for (const Json& e : ctx.scenario.Events())
        if (e.is_object() && e.contains("leadQuestStage") && e["leadQuestStage"].is_number_integer())
            return e["leadQuestStage"].get<int>();
    return 0;
}

void ReadyMainStage(HandlerContext& ctx, const ReadyMainStageReq& req, ReadyMainStageRes& res) {
    local::events::LeaveOpenPlay(ctx);
    int stage = req.stageno();
    res.set_stageno(stage);
    if (stage < 1) return ctx.Fail(Velmor::Error::INVALID_STAGE_NO);
    // Every open stage cleared: the current stage stands one above the last one.
    if (stage > st::LastStage(ctx) && st::CurrentStage(ctx) > st::LastStage(ctx))
        return res.set_result(ReadyMainStageRes::ALL_MAIN_STAGE_CLEAR);
    // Every way in, the star map's included (it shows the current stage with no stars yet),
    // may start any open stage up to the current one.
    if (!Playable(ctx, stage)) return ctx.Fail(Velmor::Error::UNABLE_NOT_OPENED_STAGE);
    // A leading quest waits from this stage on: the client offers the town for it first.
    if (int lead = LeadQuestStage(ctx); lead > 0 && stage >= lead) return res.set_result(ReadyMainStageRes::LEAD_QUEST);
    st::RefillHearts(ctx);
    st::PushHearts(ctx);
    st::PushBoostPasses(ctx);
    local::AddScenarioPushes(ctx, "ready");
    local::events::OnMainReady(ctx, stage);
    local::basket::PushReady(ctx);
    local::store::PushFailureCare(ctx, stage);
    local::character::GiveStarterPal(ctx, stage);
    res.set_result(ReadyMainStageRes::OK);
}

// The mini-character tickets the ended play earned ("MINI_TICKET" of its bounded report,
// doubled by the client while the golden ticket ran) go to the player, and the result screen
// hears of them. Called once per play: its end closes the play.
void GrantMiniTickets(HandlerContext& ctx, const st::Report& report) {
    const int tickets = local::events::ClearCount(report, "MINI_TICKET");
    if (tickets == 0) return;
    local::counts::Add(ctx, ctx.player["purse"], "miniTicket", tickets);
    local::character::PushHolding(ctx, Velmor::Enum::MINI_CHARACTER_TICKET);
    MiniCharacterTicketAcquisitionPush earned;
    earned.set_minicharacterticketcount(tickets);
    ctx.AddPush(earned);
}

void StartMainStage(HandlerContext& ctx, const StartMainStageReq& req, StartMainStageRes& res) {
    local::events::LeaveOpenPlay(ctx);
    int stage = req.stageno();
    if (!Playable(ctx, stage)) return ctx.Fail(Velmor::Error::UNABLE_NOT_OPENED_STAGE);
    st::RefillHearts(ctx);
    Json& purse = ctx.player["purse"];
    int hp = st::Int(purse, "hp");
    // A heart time pass or the unlimited-heart event lets the stage start without a heart.
    const bool heartSpent = !st::HeartsFree(ctx);
    if (heartSpent) {
        if (hp < 1) return ctx.Fail(Velmor::Error::NOT_ENOUGH_HP);
        // A full bar starts charging with the heart spent now.
        if (hp >= st::HeartMax(ctx)) ctx.player["hpChargeStartMillis"] = ctx.nowMillis;
        purse["hp"] = hp - 1;
    }

    std::vector<int> granted, freeUsed;
    for (int sid : req.equipstagebuffitemsids()) {
        if (std::find(granted.begin(), granted.end(), sid) != granted.end()) continue;  // one of each
        // A boost the failure care made free costs nothing of the player's stock.
        if (local::store::FreeBoost(ctx, stage, sid)) {
            freeUsed.push_back(sid);
            granted.push_back(sid);
            continue;
        }
        if (!st::SpendBoost(ctx, sid)) return ctx.Fail(NotEnoughBuff(sid));
        granted.push_back(sid);
    }
    res.set_stageno(stage);
    res.set_stageuid(st::OpenPlay(ctx, kMainFamily, stage));
    local::events::MarkRunPlay(ctx, kMainFamily);
    // A clear gives this heart back; only a failed or abandoned play costs one.
    if (heartSpent) ctx.player["play"]["heartsBefore"] = hp;
    res.set_movecnt(st::Int(ctx.player, "moveCount", 0));  // 0: the stage file's move limit
    for (int sid : granted) res.add_usedstagebuffitemsids(static_cast<Velmor::Enum::StageBuffItemSId>(sid));
    for (int term : st::StarTerms(ctx, stage)) res.add_starterms(term);
    // The friends in the normal slots bring their puzzle skills (moves, a rainbow, a stripe,
    // a ribbon) into every main stage.
    if (ctx.player.contains("characters") && ctx.player["characters"].is_array())
        for (const Json& c : ctx.player["characters"]) {
            if (!c.is_object() || c.value("slot", "") != "normal" || !c.contains("mainSkill")) continue;
            const int skill = c["mainSkill"].is_object() ? c["mainSkill"].value("id", 0) : 0;
            if (skill < Velmor::Enum::MOVE_2_PUZZLE || skill > Velmor::Enum::TWINKLE_PUZZLE) continue;
            auto* activated = res.add_activatedcharacterskills();
            activated->set_charitemuid(c.value("id", 0));
            activated->set_charskillid(static_cast<Velmor::Enum::CharacterSkillId>(skill));
        }
    st::PushHearts(ctx);
    if (granted.size() > freeUsed.size()) st::PushBuffItems(ctx);
    local::AddScenarioPushes(ctx, "start");
    local::stamps::OnItemsUsed(ctx, static_cast<int>(granted.size()));
    local::events::OnMainStart(ctx, stage);
    local::basket::PushActive(ctx, stage);
    // Blocks per mini-character ticket, read by the stage once.
    MiniCharacterTicketConfigPush tickets;
    tickets.set_blockcount(st::kMiniTicketBlocks);
    ctx.AddPush(tickets);
}

// Every 30th main stage cleared for the first time earns a gift of gems, once; the notice is
// kept by the client for its next game-start popup.
constexpr int kManyStagesStep = 30, kManyStagesGems = 10;

void GrantManyStagesCare(HandlerContext& ctx, int stage) {
    if (stage <= 0 || stage % kManyStagesStep != 0 || st::Int(ctx.player, "manyStagesCare") >= stage) return;
    ctx.player["manyStagesCare"] = stage;
    Json& purse = ctx.player["purse"];
    purse["gem"] = st::Int(purse, "gem") + kManyStagesGems;
    Velmor::Game::ClearManyStageCareNotiPush push;
    Velmor::Struct::Reward* reward = push.mutable_reward();
    reward->set_rewardtype(Velmor::Enum::ITEM_REWARD);
    reward->set_itemtype(Velmor::Enum::GEM_ITEM);
    reward->set_itemqty(kManyStagesGems);
    ctx.AddPush(push);
    st::PushGems(ctx);
}

void ClearMainStage(HandlerContext& ctx, const ClearMainStageReq& req, ClearMainStageRes& res) {
    int stage = req.stageno();
    const Json* play = st::MatchPlay(ctx, kMainFamily, req.stageuid(), stage);
    if (!play) return;
    const int heartsBefore = play->value("heartsBefore", -1);  // -1: the start spent none
    const st::Report report = st::BoundReport(ctx, *play, req.clearblockmap());
    local::events::EndRunPlay(ctx, kMainFamily);  // the play is not read past here: the player's keys may move
    int rating = st::RateStars(st::StarTerms(ctx, stage), local::events::ClearCount(report, "PANKORO"));
    int before = st::StarsOf(ctx, stage);
    int starsBefore = st::StarTotal(ctx);
    bool firstClear = stage >= st::CurrentStage(ctx);
    ctx.player["stars"][std::to_string(stage)] = std::max(before, rating);

    int bells = st::kClearBells + st::kBellsPerStar * rating;
    int medals = st::kMedalsPerNewStar * std::max(0, rating - before);
    Json& purse = ctx.player["purse"];
    purse["bell"] = st::Int(purse, "bell") + bells;
    purse["pankoroMedal"] = st::Int(purse, "pankoroMedal") + medals;
    const int leaderBonus = st::GrantLeaderMedalBonus(ctx, medals);

    // The next stage is open already (every main stage is): it becomes the current one.
    if (firstClear) ctx.player["stage"] = stage + 1;
    if (firstClear) GrantManyStagesCare(ctx, stage);
    local::basket::OnCleared(ctx, stage);
    local::store::OnMainStageEnd(ctx, stage, true);
    local::town::OnMainStageCleared(ctx, stage, firstClear);
    local::events::OnMainEnd(ctx, stage, true, firstClear, report);
    GrantMiniTickets(ctx, report);
    st::ClosePlay(ctx);  // the play is gone: a repeated clear matches nothing and gives nothing
    st::RefillHearts(ctx);
    // The heart spent at the start comes back, up to a full bar or the count the play started
    // with (a heart that charged while the stage was played already stands in for it).
    // (The purse is looked up again: the player's keys added since may have moved it.)
    if (Json& hearts = ctx.player["purse"];
        heartsBefore >= 0 && st::Int(hearts, "hp") < std::max(heartsBefore, st::HeartMax(ctx))) {
        hearts["hp"] = st::Int(hearts, "hp") + 1;
        st::RefillHearts(ctx);  // a full bar stops charging
    }
    // Pushes stand ahead of the response: the stage, then the purse. A clear adds no stage to
    // the game, so it announces none.
    st::PushMainStage(ctx, false);
    if (firstClear && stage == st::MainStageCount(ctx)) {
        Velmor::Social::StageMasterPush master;  // the last main stage is cleared
        master.set_stageno(stage);
        ctx.AddPush(master);
    }
    st::PushBells(ctx);
    st::PushMedals(ctx);
    st::PushHearts(ctx);
    local::PushGiftBoxes(ctx, starsBefore);
    local::AddScenarioPushes(ctx, "clear");
    res.set_stageno(stage);
    res.set_prestarqty(before);
    res.set_rewardstarqty(rating);
    res.set_rewardbellqty(bells);
    res.set_rewardpankoromedalqty(medals);
    res.set_rewardskillbonuspankoromedalqty(leaderBonus);
    res.set_isfirstclear(firstClear);
    if (firstClear) res.set_overtakenuserkey(local::OvertakeFriend(ctx, stage));
}

void FailMainStage(HandlerContext& ctx, const FailMainStageReq& req, FailMainStageRes& res) {
    int stage = req.stageno();
    const Json* play = st::MatchPlay(ctx, kMainFamily, req.stageuid(), stage);
    if (!play) return;
    const st::Report report = st::BoundReport(ctx, *play, req.clearblockmap());
    local::events::EndRunPlay(ctx, kMainFamily);
    local::events::OnMainEnd(ctx, stage, false, stage >= st::CurrentStage(ctx), report);
    GrantMiniTickets(ctx, report);
    st::ClosePlay(ctx);
    local::basket::OnFailed(ctx);
    local::store::OnMainStageEnd(ctx, stage, false);
    st::RefillHearts(ctx);
    st::PushHearts(ctx);
    local::AddScenarioPushes(ctx, "fail");
    res.set_stageno(stage);
    res.set_prestarqty(st::StarsOf(ctx, stage));
}

// A main play left unfinished (its exit, or a play asked for over it) is lost to what a run of
// wins builds: the player who walks away from a stage being lost keeps no more than its fail
// would have left. The heart stays spent, as a fail's does.
void LeftMainStage(HandlerContext& ctx, int stage) {
    local::basket::OnFailed(ctx);
    local::events::OnMainLeft(ctx, stage);
}

void ExitMainStage(HandlerContext& ctx, const ExitMainStageReq& req, ExitMainStageRes& res) {
    int stage = req.stageno();
    if (!st::MatchPlay(ctx, kMainFamily, req.stageuid(), stage)) return;
    local::events::EndRunPlay(ctx, kMainFamily);
    st::ClosePlay(ctx);
    LeftMainStage(ctx, stage);
    st::RefillHearts(ctx);
    st::PushHearts(ctx);
    res.set_stageno(stage);
}

// Continue types are family * 100000 + variant (1 the moves or bomb turns alone, 2 with a
// rainbow block as well).
constexpr int kContinueFamily = 100000, kRainbowVariant = 2;
// The losses in a row of a main stage after which its continues come with the care offer.
constexpr int kCareContinueLosses = 2;

Velmor::Enum::StageContinueType ContinueTypeFor(Velmor::Enum::StageFailType fail) {
    switch (fail) {
        case Velmor::Enum::BOMB_STAGE_FAIL: return Velmor::Enum::BOMB5_CONTINUE;
        case Velmor::Enum::MOVE_BOMB_STAGE_FAIL: return Velmor::Enum::MOVE5_BOMB5_CONTINUE;
        default: return Velmor::Enum::MOVE5_CONTINUE;
    }
}

void GetStageContinueInfo(HandlerContext& ctx, const GetStageContinueInfoReq& req, GetStageContinueInfoRes& res) {
    // The play may be of any family; the continue repeats its id and stage.
    Json* open = OpenPlayOf(ctx, req.stageuid());
    if (!open) return ctx.Fail(Velmor::Error::INVALID_STAGE_NO);
    Json& play = *open;
    int bought = st::Int(play, "continues");
    int cost = st::kContinueBaseGems + st::kContinueStepGems * bought;
    // An event may make a main stage's continue free (the notice goes with this reply).
    if (play.value("family", std::string()) == kMainFamily &&
        local::events::OnMainContinueOffer(ctx, st::Int(play, "stage")))
        cost = 0;
    // A refresh (no fail type) keeps the offered type.
    // A running continue discount sets what the offer takes, and its notice goes ahead of the
    // answer, which keeps the regular price for the client to strike through.
    int price = cost;
    const Json* sale = cost > 0 ? ContinueSale(ctx) : nullptr;
    if (sale) {
        auto gems = sale->find("costGem");
        if (gems != sale->end() && gems->is_number_integer()) price = std::max(0, gems->get<int>());
        local::AddScenarioPushes(ctx, "continue");
    }
    // (The type is kept apart from the offer: an offer withdrawn by a sale's boundary still
    // leaves its type to the refresh that follows.)
    int type = req.stagefailtype() != Velmor::Enum::STAGE_FAIL_TYPE_UNUSED
                   ? ContinueTypeFor(req.stagefailtype())
                   : st::Int(play, "offerType", Velmor::Enum::MOVE5_CONTINUE);
    play["offerType"] = type;
    // A main stage lost twice in a row and failed again gets the care offer with each first
    // offer of a continue: the same price buys the package with a rainbow block as well. Its
    // notice goes ahead of the answer; the care type stays with the play until the continue is
    // bought, so a refreshed offer still sells it (the client keeps it shown).
    if (req.stagefailtype() != Velmor::Enum::STAGE_FAIL_TYPE_UNUSED) {
        play.erase("careType");
        if (play.value("family", std::string()) == kMainFamily && price > 0 &&
            local::store::LossesInARow(ctx, st::Int(play, "stage")) >= kCareContinueLosses) {
            const int care = type / kContinueFamily * kContinueFamily + kRainbowVariant;
            play["careType"] = care;
            Velmor::Game::MainStageConsecutiveFailuresCareContinueNotiPush push;
            push.set_stagecontinuetype(static_cast<Velmor::Enum::StageContinueType>(care));
            push.set_costgem(price);
            ctx.AddPush(push);
        }
    }
    std::string id = std::to_string(req.stageuid()) + "-" + std::to_string(bought) + "-" +
                     std::to_string(st::Int(play, "offers") + 1);
    play["offers"] = st::Int(play, "offers") + 1;
    // The offer remembers whether a sale set its price: a sale that begins or ends before the
    // purchase calls for a new offer.
    play["offer"] = Json{{"id", id}, {"type", type}, {"cost", price}, {"sale", sale != nullptr}};
    res.set_continueid(id);
    res.set_stageno(req.stageno());
    res.set_stagecontinuetype(static_cast<Velmor::Enum::StageContinueType>(type));
    res.set_costgem(cost);
}

void ContinueStage(HandlerContext& ctx, const ContinueStageReq& req, ContinueStageRes& res) {
    Json* open = OpenPlayOf(ctx, req.stageuid());
    if (!open) return ctx.Fail(Velmor::Error::INVALID_STAGE_NO);
    Json& play = *open;
    // Only the latest offer of this play, and only once: a repeated purchase is refused.
    if (!play.contains("offer") || !play["offer"].is_object() || play["offer"].value("id", "") != req.continueid() ||
        req.continuecnt() != st::Int(play, "continues"))
        return ctx.Fail(Velmor::Error::INVALID_STAGE_NO);
    // The care type is the one this play was offered, or none: a richer package is not had by
    // naming it.
    const int care = req.carestagecontinuetype();
    if (care != Velmor::Enum::STAGE_CONTINUE_TYPE_UNUSED && care != st::Int(play, "careType"))
        return ctx.Fail(Velmor::Error::INVALID_STAGE_NO);
    res.set_stageno(req.stageno());
    // A sale on continues began or ended since the offer: its price no longer holds. Nothing
    // is taken, the offer is withdrawn and the client asks for a new one.
    // (A free continue stays free whatever sale begins.)
    const bool offeredOnSale = play["offer"].value("sale", false);
    const bool freeOffer = !offeredOnSale && st::Int(play["offer"], "cost") == 0;
    const bool saleNow = !freeOffer && ContinueSale(ctx) != nullptr;
    if (offeredOnSale != saleNow) {
        play.erase("offer");
        return res.set_result(saleNow ? ContinueStageRes::RELOAD_EVENT_OPEN : ContinueStageRes::RELOAD_EVENT_CLOSE);
    }
    int cost = st::Int(play["offer"], "cost");
    Json& purse = ctx.player["purse"];
    if (st::Int(purse, "gem") < cost) return ctx.Fail(Velmor::Error::NOT_ENOUGH_GEM);
    purse["gem"] = st::Int(purse, "gem") - cost;
    play["continues"] = st::Int(play, "continues") + 1;
    res.set_result(ContinueStageRes::OK);
    res.set_stagecontinuetype(static_cast<Velmor::Enum::StageContinueType>(
        care != Velmor::Enum::STAGE_CONTINUE_TYPE_UNUSED ? care : st::Int(play["offer"], "type")));
    play.erase("offer");
    play.erase("careType");
    st::PushGems(ctx);
}

void UseStageGameItem(HandlerContext& ctx, const UseStageGameItemReq& req, UseStageGameItemRes& res) {
    // The play's id names it: the stage the board shows may differ from the one its start
    // asked for (a tower climb's later floors, a bingo board's tile across the boards).
    Json* play = OpenPlayOf(ctx, req.stageuid());
    if (!play) return ctx.Fail(Velmor::Error::INVALID_STAGE_NO);
    int sid = req.usestagegameitemsid();
    int held = st::ItemCount(ctx, "gameItems", sid);
    if (held < 1) return ctx.Fail(NotEnoughGameItem(sid));
    st::CountItemUsed(*play);
    st::SetItemCount(ctx, "gameItems", sid, held - 1);
    st::PushGameItems(ctx);
    local::stamps::OnItemsUsed(ctx, 1);
    res.set_stageno(req.stageno());
    res.set_usedstagegameitemsid(req.usestagegameitemsid());
}

void EnterMainStageStarMap(HandlerContext& ctx, const EnterMainStageStarMapReq& req, EnterMainStageStarMapRes& res) {
    // The window looks into the cleared stages; offset 0 and size 0 ask for all of them.
    const int cleared = std::clamp(st::CurrentStage(ctx) - 1, 0, st::LastStage(ctx));
    const auto window = local::counts::WindowOf(req.offset(), req.size(), cleared);
    if (!window) return ctx.Fail(Velmor::Error::INVALID_STAGE_NO);
    for (int stage = window->first; stage <= window->last; ++stage) {
        auto* row = res.add_mainstages();
        row->set_stageno(stage);
        row->set_starqty(st::StarsOf(ctx, stage));
    }
    res.set_badgeid(st::Int(ctx.player, "badgeId", 1));
    res.set_starqty(st::StarTotal(ctx));
}

const bool registered = local::Handlers::Add(&ReadyMainStage) && local::Handlers::Add(&StartMainStage) &&
                        local::Handlers::Add(&ClearMainStage) && local::Handlers::Add(&FailMainStage) &&
                        local::Handlers::Add(&ExitMainStage) && local::Handlers::Add(&GetStageContinueInfo) &&
                        local::Handlers::Add(&ContinueStage) && local::Handlers::Add(&UseStageGameItem) &&
                        local::Handlers::Add(&EnterMainStageStarMap) &&
                        local::events::AddLeaveListener(kMainFamily, &LeftMainStage);

}  // namespace

// The stage series of the events: one ready, start, clear, fail and exit cycle for every
// family, told by a row of the table below. The families' messages share their field names
// (stageNo, stageUId, moveCnt, isFree, melonBreadCnts, ...), so one set of handlers fills
// whichever of them a family's message has.
//
// The player's record of each family is `eventStages.<family>` (event_rules.h): a clear
// advances "stage" and writes the stage's stars and clears there, and each family unlocks its
// stages by its own rule. A family plays only while the scenario runs its event.

#include <algorithm>
#include <string>
#include <type_traits>

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>
#include <google/protobuf/reflection.h>

#include "common/Error.pb.h"
#include "common/Struct.pb.h"
#include "content/Event.pb.h"
#include "content/Mission.pb.h"
#include "content/System.pb.h"
#include "local/server/handler.h"
#include "local/server/handlers/character_rules.h"
#include "local/server/handlers/event_rules.h"
#include "local/server/handlers/stage_rules.h"

namespace {

using namespace Velmor::Event;
namespace st = local::stage;
using google::protobuf::FieldDescriptor;
using google::protobuf::Message;
using local::HandlerContext;
using local::Json;
namespace series = local::events::series;
using Unlock = series::Unlock;

struct Family {
    const char* key;                // the play family and the player's progress key
    Velmor::Enum::EventType event;  // the event that must run; none for the room decoration, always open
    int lastStage;                  // 0: no end (a tower's floors, a challenge's rounds)
    int freeStages;                 // stages up to this one cost no heart
    int clearMedals;                // snack medals of a clear
    int clearReward;                // the event's own reward of a clear (melon breads, trophies)
    bool streak;                    // counts wins in a row, reset by a fail or a left stage
    Unlock unlock;                  // which stages a ready or start accepts
};

// Last stages: Tilvi 10, dessert 8, secret tool 12, birthday 6, group clear 5; bingo 25
// tiles a board.
constexpr Family kCartoon{
    "cartoon", Velmor::Enum::CARTOON_STAGE, series::kCartoonStages, series::kCartoonFreeStages, 2, 0,
    false,     Unlock::FirstUnstarred};
constexpr Family kConcept{
    "concept", Velmor::Enum::CONCEPT_STAGE, series::kConceptStages, series::kConceptFreeStages, 2, 0,
    false,     Unlock::FirstUnstarred};
constexpr Family kUniverse{
    "universe",        Velmor::Enum::UNIVERSE_STAGE, series::kUniverseStages, series::kUniverseFreeStages, 2, 0, false,
    Unlock::Sequential};
constexpr Family kTilvi{"tilvi", Velmor::Enum::TILVI_STAGE, series::kTilviStages, 0, 2, 1, false, Unlock::Sequential};
constexpr Family kBirthday{
    "birthday", Velmor::Enum::BIRTHDAY_STAGE, series::kBirthdayStages, series::kBirthdayFreeStages, 2, 0,
    false,      Unlock::UpToHighestNext};
constexpr Family kBingo{"bingo", Velmor::Enum::BINGO, 25, 0, 2, 0, false, Unlock::AnyUncleared};
constexpr Family kSecretTool{"secretTool", Velmor::Enum::FIND_SECRET_TOOL, 12, 0, 2, 1, false, Unlock::AnyOpen};
constexpr Family kGroup{"group", Velmor::Enum::GROUP_STAGE_CLEAR, 5, 0, 2, 0, false, Unlock::AnyAwake};
constexpr Family kDessert{"dessert", Velmor::Enum::COLLECT_MATERIALS_N_CREATE_SET, 8, 0, 2, 1, false, Unlock::AnyOpen};
constexpr Family kVictories{"victories",      Velmor::Enum::CHALLENGE_SUCCESSIVE_VICTORIES, 0, 0, 0, 0, true,
                            Unlock::Unbounded};
constexpr Family kTower{"tower", Velmor::Enum::PANKORO_TOWER, 0, 0, 3, 0, false, Unlock::Unbounded};
constexpr Family kCrown{"crown", Velmor::Enum::BATTLE_FOR_CLOUD_KINGDOM_CROWN, 0, 0, 3, 1, true, Unlock::Unbounded};

// ---- fields by name ----------------------------------------------------------------------------

const FieldDescriptor* Field(const Message& m, const char* name) {
    const FieldDescriptor* f = m.GetDescriptor()->FindFieldByName(name);
    return f && !f->is_repeated() ? f : nullptr;
}

bool Has(const Message& m, const char* name) { return Field(m, name) != nullptr; }

int64_t Get(const Message& m, const char* name) {
    const FieldDescriptor* f = Field(m, name);
    if (!f) return 0;
    const auto* r = m.GetReflection();
    switch (f->cpp_type()) {
        case FieldDescriptor::CPPTYPE_INT32: return r->GetInt32(m, f);
        case FieldDescriptor::CPPTYPE_INT64: return r->GetInt64(m, f);
        case FieldDescriptor::CPPTYPE_BOOL: return r->GetBool(m, f) ? 1 : 0;
        case FieldDescriptor::CPPTYPE_ENUM: return r->GetEnumValue(m, f);
        default: return 0;
    }
}

// Sets the field when the message has it; a family without the field ignores the value.
void Set(Message& m, const char* name, int64_t value) {
    const FieldDescriptor* f = Field(m, name);
    if (!f) return;
    const auto* r = m.GetReflection();
    switch (f->cpp_type()) {
        case FieldDescriptor::CPPTYPE_INT32: r->SetInt32(&m, f, static_cast<int32_t>(value)); break;
        case FieldDescriptor::CPPTYPE_INT64: r->SetInt64(&m, f, value); break;
        case FieldDescriptor::CPPTYPE_BOOL: r->SetBool(&m, f, value != 0); break;
        case FieldDescriptor::CPPTYPE_ENUM: r->SetEnumValue(&m, f, static_cast<int>(value)); break;
        default: break;
    }
}

void AddInts(Message& m, const char* name, const std::vector<int>& values) {
    const FieldDescriptor* f = m.GetDescriptor()->FindFieldByName(name);
    if (!f || !f->is_repeated()) return;
    for (int v : values) {
        if (f->cpp_type() == FieldDescriptor::CPPTYPE_INT32)
            m.GetReflection()->AddInt32(&m, f, v);
        else if (f->cpp_type() == FieldDescriptor::CPPTYPE_ENUM)
            m.GetReflection()->AddEnumValue(&m, f, v);
    }
}

std::vector<int> Ints(const Message& m, const char* name) {
    std::vector<int> out;
    const FieldDescriptor* f = m.GetDescriptor()->FindFieldByName(name);
    if (!f || !f->is_repeated()) return out;
    const auto* r = m.GetReflection();
    for (int i = 0; i < r->FieldSize(m, f); ++i)
        out.push_back(f->cpp_type() == FieldDescriptor::CPPTYPE_ENUM ? r->GetRepeatedEnumValue(m, f, i)
                                                                     : r->GetRepeatedInt32(m, f, i));
    return out;
}

constexpr int kTodayPasses = 2;  // the ready replies' result for a rolled-over day
constexpr int kFullStars = 3;

// The stars of a clear, as the board's happiness bar showed them: the happiness the play
// reports, bounded by what the play could make, against the terms its start answered. A clear
// earns at least one, so that a cleared stage counts as reached where the first stage without
// a star bounds the series.
template <class Req>
int ClearStars(HandlerContext& ctx, const Json& play, const Req& req, int stage) {
    int happiness = 0;
    if constexpr (requires { req.clearblockmap(); }) {
        st::Report reported;
        if (auto it = req.clearblockmap().find("PANKORO"); it != req.clearblockmap().end())
            reported["PANKORO"] = it->second;
        happiness = local::events::ClearCount(st::BoundReport(ctx, play, reported), "PANKORO");
    }
    return std::clamp(st::RateStars(st::StarTerms(ctx, stage), happiness), 1, kFullStars);
}

// ---- the family's state -----------------------------------------------------------------------

// The scenario's entry of the family's running event; null for none (or no event needed). The
// period is the events' own (event_rules.h), relative starts and ends included, so that a
// stage plays exactly while its screen says the event runs.
const Json* RunningEntry(const HandlerContext& ctx, const Family& family) {
    if (family.event == Velmor::Enum::EventType{}) return nullptr;
    return local::events::Running(ctx, family.event);
}

bool Running(const HandlerContext& ctx, const Family& family) {
    return family.event == Velmor::Enum::EventType{} || RunningEntry(ctx, family);
}

// An event whose day has rolled over (its day's end passed) asks the client to refresh first.
bool DayRolledOver(const HandlerContext& ctx, const Family& family) {
    const Json* e = RunningEntry(ctx, family);
    const int64_t dayEnd = e ? local::events::DayEndOf(ctx, *e) : 0;
    return dayEnd > 0 && ctx.nowMillis >= dayEnd;
}

Json& Progress(HandlerContext& ctx, const Family& family) { return series::Record(ctx, family.key); }

// The stage a request asks for; a family whose messages carry no stage plays its next one.
// A series without stage numbers (a challenge's rounds) leaves the stage to the server even
// where its message has the field: 0 asks for the next one.
int AskedStage(HandlerContext& ctx, const Family& family, const Message& req) {
    const bool picked = family.unlock == Unlock::Unbounded && Get(req, "stageNo") == 0;
    return Has(req, "stageNo") && !picked ? static_cast<int>(Get(req, "stageNo"))
                                          : st::Int(Progress(ctx, family), "stage", 1);
}

bool Playable(HandlerContext& ctx, const Family& family, int stage) {
    return series::Playable(Progress(ctx, family), family.unlock, stage, family.lastStage, ctx.nowMillis);
}

void FillCounts(HandlerContext& ctx, const Family& family, Message& res) {
    Json& p = Progress(ctx, family);
    Set(res, "melonBreadCnts", st::Int(p, "collected"));
    Set(res, "nowSuccessiveVictories", st::Int(p, "streak"));
    Set(res, "myTrySuccessiveVictories", st::Int(p, "streak"));
    Set(res, "myBestSuccessiveVictories", st::Int(p, "best"));
}

// The successive-victories squad: "team" under the family's progress holds the owned
// character in each of the five positions (0: empty). Only an owned character is placed.
constexpr int kTeamPositions = 5;

// The squad a challenge play takes: each placed position with its character.
void AddTeam(HandlerContext& ctx, ChallengeSuccessiveVictoriesEvent_StartStageRes& res) {
    const Json& team = Progress(ctx, kVictories)["team"];
    if (!team.is_array()) return;
    for (size_t i = 0; i < team.size() && i < kTeamPositions; ++i) {
        const int64_t uuid = team[i].is_number_integer() ? team[i].get<int64_t>() : 0;
        const Json* owned = uuid != 0 ? local::character::Owned(ctx.player, uuid) : nullptr;
        if (!owned) continue;
        auto* entry = res.add_equippedcharacters();
        entry->set_position(static_cast<int>(i) + 1);
        local::character::Fill(*owned, uuid, entry->mutable_character());
    }
}

// ---- the cycle ---------------------------------------------------------------------------------

template <const Family& F, class Req, class Res>
void Ready(HandlerContext& ctx, const Req& req, Res& res) {
    if (!Running(ctx, F)) return ctx.Fail(Velmor::Error::EXPIRED_EVENT);
    local::events::LeaveOpenPlay(ctx);
    if (series::Complete(ctx, F.key, Progress(ctx, F))) return local::events::FailExpired(ctx);
    int stage = AskedStage(ctx, F, req);
    if (!Playable(ctx, F, stage)) return ctx.Fail(Velmor::Error::UNABLE_NOT_OPENED_STAGE);
    st::RefillHearts(ctx);
    st::PushHearts(ctx);
    Set(res, "result", DayRolledOver(ctx, F) ? kTodayPasses : 0);
    Set(res, "stageNo", stage);
    Set(res, "isFree", stage <= F.freeStages);
    FillCounts(ctx, F, res);
    series::OnPlay(ctx, F.key, Progress(ctx, F), stage, res);
}

template <const Family& F, class Req, class Res>
void Start(HandlerContext& ctx, const Req& req, Res& res) {
    if (!Running(ctx, F)) return ctx.Fail(Velmor::Error::EXPIRED_EVENT);
    local::events::LeaveOpenPlay(ctx);
    if (series::Complete(ctx, F.key, Progress(ctx, F))) return local::events::FailExpired(ctx);
    int stage = AskedStage(ctx, F, req);
    if (!Playable(ctx, F, stage)) return ctx.Fail(Velmor::Error::UNABLE_NOT_OPENED_STAGE);
    st::RefillHearts(ctx);
    Json& purse = ctx.player["purse"];
    // A running heart pass or unlimited-heart event plays every stage without a heart, as the
    // main stages do.
    bool free = stage <= F.freeStages || st::HeartsFree(ctx);
    if (!free) {
        int hp = st::Int(purse, "hp");
        if (hp < 1) return ctx.Fail(Velmor::Error::NOT_ENOUGH_HP);
        if (hp >= st::HeartMax(ctx)) ctx.player["hpChargeStartMillis"] = ctx.nowMillis;
        purse["hp"] = hp - 1;
    }
    std::vector<int> granted;
    for (int sid : Ints(req, "equipStageBuffItemSIds")) {
        if (std::ranges::count(granted, sid)) continue;  // one of each
        if (!st::SpendBoost(ctx, sid)) return ctx.Fail(Velmor::Error::INVALID_ITEM);
        granted.push_back(sid);
    }
    Set(res, "stageNo", stage);
    Set(res, "stageUId", st::OpenPlay(ctx, F.key, stage));
    local::events::MarkRunPlay(ctx, F.key);
    Set(res, "moveCnt", st::Int(ctx.player, "moveCount", 0));
    AddInts(res, "usedStageBuffItemSIds", granted);
    AddInts(res, "starTerms", st::StarTerms(ctx, stage));
    FillCounts(ctx, F, res);
    series::OnPlay(ctx, F.key, Progress(ctx, F), stage, res);
    if constexpr (std::is_same_v<Res, ChallengeSuccessiveVictoriesEvent_StartStageRes>) AddTeam(ctx, res);
    st::PushHearts(ctx);
    if (!granted.empty()) st::PushBuffItems(ctx);
}

// The open play of this family, matched by id and, where the message has one, by stage.
Json* OpenPlayOf(HandlerContext& ctx, const Family& family, const Message& req) {
    auto it = ctx.player.find("play");
    if (it != ctx.player.end() && it->is_object() && !Has(req, "stageNo"))
        return st::MatchPlay(ctx, family.key, Get(req, "stageUId"), st::Int(*it, "stage"));
    return st::MatchPlay(ctx, family.key, Get(req, "stageUId"), static_cast<int>(Get(req, "stageNo")));
}

template <const Family& F, class Req, class Res>
void Clear(HandlerContext& ctx, const Req& req, Res& res) {
    Json* play = OpenPlayOf(ctx, F, req);
    if (!play) return;
    int stage = st::Int(*play, "stage");
    const int stars = ClearStars(ctx, *play, req, stage);
    local::events::EndRunPlay(ctx, F.key);  // the play is not read past here: the player's keys may move
    Json& p = Progress(ctx, F);
    int next = st::Int(p, "stage", 1);
    if (stage >= next) p["stage"] = F.lastStage > 0 ? std::min(stage + 1, F.lastStage) : stage + 1;
    const bool firstClear = series::Clears(p, stage) == 0;
    series::RecordStars(p, stage, stars);
    series::AddClear(p, stage);
    p["collected"] = st::Int(p, "collected") + F.clearReward;
    if (F.streak) {
        p["streak"] = st::Int(p, "streak") + 1;
        p["best"] = std::max(st::Int(p, "best"), st::Int(p, "streak"));
    }
    Json& purse = ctx.player["purse"];
    purse["pankoroMedal"] = st::Int(purse, "pankoroMedal") + F.clearMedals;
    st::ClosePlay(ctx);
    st::PushMedals(ctx);
    st::PushHearts(ctx);
    Set(res, "stageNo", stage);
    Set(res, "rewardStarQty", stars);
    Set(res, "rewardPankoroMedalQty", F.clearMedals);
    Set(res, "melonBreadCnts", st::Int(p, "collected"));
    Set(res, "lastClearFloor", stage);
    Set(res, "rewardTrophyQty", F.clearReward);
    Set(res, "nowSuccessiveVictories", st::Int(p, "streak"));
    series::OnClear(ctx, F.key, p, stage, firstClear, res);
}

// A fail or a left stage ends a streak. A fail offers the challenge's lost streak back after an
// advert (the crown has no such offer); a leaving offers nothing and withdraws an earlier offer.
template <const Family& F>
void EndStreak(HandlerContext& ctx, bool failed) {
    Json& p = Progress(ctx, F);
    const int lost = st::Int(p, "streak");
    p["streak"] = 0;
    if (F.event == Velmor::Enum::CHALLENGE_SUCCESSIVE_VICTORIES)
        local::events::OfferAdContinue(ctx, F.event, std::string("/eventStages/") + F.key + "/streak",
                                       failed ? lost : 0);
}

template <const Family& F>
void LeftStreak(HandlerContext& ctx, int) {
    EndStreak<F>(ctx, false);
}

template <const Family& F, class Req, class Res>
void Fail(HandlerContext& ctx, const Req& req, Res& res) {
    Json* play = OpenPlayOf(ctx, F, req);
    if (!play) return;
    int stage = st::Int(*play, "stage");
    local::events::EndRunPlay(ctx, F.key);
    if (F.streak) EndStreak<F>(ctx, true);
    st::ClosePlay(ctx);
    st::RefillHearts(ctx);
    st::PushHearts(ctx);
    Set(res, "stageNo", stage);
    Set(res, "nowSuccessiveVictories", 0);
}

template <const Family& F, class Req, class Res>
void Exit(HandlerContext& ctx, const Req& req, Res& res) {
    Json* play = OpenPlayOf(ctx, F, req);
    if (!play) return;
    int stage = st::Int(*play, "stage");
    local::events::EndRunPlay(ctx, F.key);
    if (F.streak) EndStreak<F>(ctx, false);
    st::ClosePlay(ctx);
    st::RefillHearts(ctx);
    st::PushHearts(ctx);
    Set(res, "stageNo", stage);
}

template <const Family& F, class RdQ, class RdS, class StQ, class StS, class ClQ, class ClS, class FaQ, class FaS,
          class ExQ, class ExS>
bool Register() {
    return local::Handlers::Add(&Ready<F, RdQ, RdS>) && local::Handlers::Add(&Start<F, StQ, StS>) &&
           local::Handlers::Add(&Clear<F, ClQ, ClS>) && local::Handlers::Add(&Fail<F, FaQ, FaS>) &&
           local::Handlers::Add(&Exit<F, ExQ, ExS>) &&
           (!F.streak || local::events::AddLeaveListener(F.key, &LeftStreak<F>));
}

#define MABREL_EVENT_FAMILY(F, P)                                                                              \
    Register<F, P##_ReadyStageReq, P##_ReadyStageRes, P##_StartStageReq, P##_StartStageRes, P##_ClearStageReq, \
             P##_ClearStageRes, P##_FailStageReq, P##_FailStageRes, P##_ExitStageReq, P##_ExitStageRes>()

void EquipVictoriesCharacter(HandlerContext& ctx, const ChallengeSuccessiveVictoriesEvent_EquipCharacterReq& req,
                             ChallengeSuccessiveVictoriesEvent_EquipCharacterRes& res) {
    if (!Running(ctx, kVictories)) return ctx.Fail(Velmor::Error::EXPIRED_EVENT);
    if (req.position() < 1 || req.position() > kTeamPositions)
        return ctx.Fail(Velmor::Error::INVALID_EQUIPPED_CHARACTER);
    if (req.charitemuuid() != 0 && !local::character::Owned(ctx.player, req.charitemuuid()))
        return ctx.Fail(Velmor::Error::INVALID_EQUIPPED_CHARACTER);
    Json& team = Progress(ctx, kVictories)["team"];
    if (!team.is_array() || team.size() != kTeamPositions) team = Json::array({0, 0, 0, 0, 0});
    // A character stands in one position at a time.
    for (Json& uid : team)
        if (req.charitemuuid() != 0 && uid.get<int64_t>() == req.charitemuuid()) uid = 0;
    team[static_cast<size_t>(req.position() - 1)] = req.charitemuuid();
    res.set_charitemuuid(req.charitemuuid());
    res.set_position(req.position());
}

// The advert retry of a failed challenge or ladder stage: the run its fail took comes back,
// once per offer and only while its event runs.
void AdEventStageContinue(HandlerContext& ctx, const Velmor::System::AdEventStageContinueReq& req,
                          Velmor::System::AdEventStageContinueRes&) {
    const Velmor::Enum::EventType type = req.eventtype();
    if (type != Velmor::Enum::CHALLENGE_SUCCESSIVE_VICTORIES && type != Velmor::Enum::STAGE_CONTINUOUS_CLEAR)
        return ctx.Fail(Velmor::Error::EXPIRED_EVENT);
    if (!local::events::Running(ctx, type)) return ctx.Fail(Velmor::Error::EXPIRED_EVENT);
    if (!local::events::TakeAdContinue(ctx, type)) return ctx.Fail(Velmor::Error::ALREADY_REWARDED);
}

// The tower ends a run with its clear message alone (event_challenge_handlers.cpp, with its
// floors); the exit message is answered as well, for a client that sends it.
bool RegisterTower() {
    return local::Handlers::Add(&Ready<kTower, PankoroTowerEvent_ReadyStageReq, PankoroTowerEvent_ReadyStageRes>) &&
           local::Handlers::Add(&Start<kTower, PankoroTowerEvent_StartStageReq, PankoroTowerEvent_StartStageRes>) &&
           local::Handlers::Add(&Exit<kTower, PankoroTowerEvent_ExitStageReq, PankoroTowerEvent_ExitStageRes>);
}

const bool registered =
    MABREL_EVENT_FAMILY(kCartoon, CartoonStageEvent) && MABREL_EVENT_FAMILY(kConcept, ConceptStageEvent) &&
    MABREL_EVENT_FAMILY(kUniverse, UniverseStageEvent) && MABREL_EVENT_FAMILY(kTilvi, TilviStageEvent) &&
    MABREL_EVENT_FAMILY(kBirthday, BirthdayStageEvent) && MABREL_EVENT_FAMILY(kBingo, BingoEvent) &&
    MABREL_EVENT_FAMILY(kSecretTool, FindSecretToolEvent) && MABREL_EVENT_FAMILY(kGroup, GroupStageClearEvent) &&
    MABREL_EVENT_FAMILY(kDessert, CollectMaterialsNCreateSetEvent) &&
    MABREL_EVENT_FAMILY(kVictories, ChallengeSuccessiveVictoriesEvent) &&
    MABREL_EVENT_FAMILY(kCrown, BattleForCloudKingdomCrownEvent) && RegisterTower() &&
    local::Handlers::Add(&EquipVictoriesCharacter) && local::Handlers::Add(&AdEventStageContinue);

}  // namespace

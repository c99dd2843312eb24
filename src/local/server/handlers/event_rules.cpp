/*
 * Holds the rules that event handlers share: when an entry of the scenario runs, what the player
 * has done in it, and who is told when a stage, a login or a town entry happens. Times come from
 * the entry, absolute or relative to an origin that Anchor stores once in the player's record.
 * Event state, the ad continue offer, the open run and the stage records of each family all live
 * as JSON in ctx.player. Listeners and hooks sit in static registries, filled by the Add and Set
 * functions and called later by the On functions. For a run, MarkRunPlay notes the family, then
 * either EndRunPlay drops the note or LeaveOpenPlay hands the leave to that family's listener.
 */
#include "local/server/handlers/event_rules.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "common/Error.pb.h"
#include "common/Struct.pb.h"
#include "content/System.pb.h"
#include "local/server/handlers/reported_counts.h"
#include "local/server/handlers/stage_rules.h"

namespace local::events {

namespace st = local::stage;

namespace {

// The entry's type by name or number; 0 when it names none.
int TypeOf(const Json& e) {
    auto it = e.find("type");
    if (it == e.end()) return 0;
    // A name has to match the enum's own spelling exactly; one that does not parse gives 0, like a
    // missing type.
    if (it->is_string()) {
        Velmor::Enum::EventType parsed;
        return Velmor::Enum::EventType_Parse(it->get<std::string>(), &parsed) ? parsed : 0;
    }
    return it->is_number_integer() ? it->get<int>() : 0;
}

// The moment relative ends count from: the player's first request, kept in the record.
int64_t Origin(const HandlerContext& ctx) {
    // Until Anchor has stored an origin this falls back to the current time, so a relative end
    // would slide forward with each request and never be reached.
    auto it = ctx.player.find("eventsOriginMillis");
    return it != ctx.player.end() && it->is_number_integer() ? it->get<int64_t>() : ctx.nowMillis;
}

}  // namespace

// Writes the origin once and leaves it alone afterwards, so later calls cannot move the ends that
// were already counted from it.
void Anchor(HandlerContext& ctx) {
    if (!ctx.player.contains("eventsOriginMillis")) ctx.player["eventsOriginMillis"] = ctx.nowMillis;
}

// A relative end wins over an absolute one when the entry has both. With the origin at 1,000,000
// and endInMillis at 3,600,000 the end is 4,600,000. An entry with neither gives 0, which Running
// and FillPeriod read as no end.
int64_t EndOf(const HandlerContext& ctx, const Json& event) {
    if (auto rel = event.find("endInMillis"); rel != event.end() && rel->is_number_integer())
        return Origin(ctx) + rel->get<int64_t>();
    return event.value("endMillis", int64_t{0});
}

// Follows the same order as EndOf: the relative value from the origin first, then the absolute
// one, then 0.
int64_t DayEndOf(const HandlerContext& ctx, const Json& event) {
    if (auto rel = event.find("dayEndInMillis"); rel != event.end() && rel->is_number_integer())
        return Origin(ctx) + rel->get<int64_t>();
    return event.value("dayEndMillis", int64_t{0});
}

// An entry without a start gives 0, which lies before any current time, so Running takes it as
// already started.
int64_t StartOf(const HandlerContext& ctx, const Json& event) {
    if (auto rel = event.find("startInMillis"); rel != event.end() && rel->is_number_integer())
        return Origin(ctx) + rel->get<int64_t>();
    return event.value("startMillis", int64_t{0});
}

// An event without an end has no close either, and its closeMillis is then not looked at.
// Otherwise an explicit closeMillis wins, and it is absolute. Without one, the crown event stays
// claimable three days past its end: an end of 1,000,000,000 closes at 1,259,200,000. Other types
// close at their end.
int64_t ClaimCloseOf(const HandlerContext& ctx, const Json& event) {
    constexpr int64_t kCrownClaimMillis = 3LL * 24 * 3600 * 1000;
    const int64_t end = EndOf(ctx, event);
    if (end <= 0) return 0;
    const int64_t fallback =
        TypeOf(event) == Velmor::Enum::BATTLE_FOR_CLOUD_KINGDOM_CROWN ? end + kCrownClaimMillis : end;
    return event.value("closeMillis", fallback);
}

// Returns the first entry of the type whose time has come, in scenario order, or null. Several
// entries may share a type, since one outside its time is passed over and the search goes on.
const Json* Running(const HandlerContext& ctx, Velmor::Enum::EventType type) {
    for (const Json& e : ctx.scenario.Events()) {
        if (!e.is_object() || TypeOf(e) != type) continue;
        const int64_t start = StartOf(ctx, e), end = EndOf(ctx, e);
        // The start is inclusive and the end exclusive: at exactly the end millisecond the event
        // is over.
        if (start <= ctx.nowMillis && (end <= 0 || end > ctx.nowMillis)) return &e;
    }
    return nullptr;
}

void FillPeriod(const HandlerContext& ctx, const Json& event, Velmor::Struct::Period* period) {
    const int64_t start = StartOf(ctx, event);
    int64_t end = EndOf(ctx, event);
    // An open end is shown as a fixed distance from now, so the end sent moves on with each
    // request and the remaining time stays the same.
    if (end <= 0) end = ctx.nowMillis + kOpenEndMillis;
    period->set_startepochmills(start);
    period->set_endepochmills(end);
    period->set_closeepochmills(end);
    // Remaining times are held at 0 or above. With start 5,000, end 10,000 and now 8,000, 2,000
    // remain to the end and 0 to the start.
    period->set_remainmills(std::max<int64_t>(0, end - ctx.nowMillis));
    period->set_startremainmills(std::max<int64_t>(0, start - ctx.nowMillis));
}

// Returns a reference into the player's record, so what the caller changes there is kept. It
// anchors the origin first, which ties relative times to the first use of the state at the latest.
Json& State(HandlerContext& ctx, Velmor::Enum::EventType type, const Json& event) {
    Anchor(ctx);
    Json& all = ctx.player["eventState"];
    if (!all.is_object()) all = Json::object();
    const std::string name = Velmor::Enum::EventType_Name(type);
    if (!all.contains(name) || !all[name].is_object()) {
        // The entry's "state" seeds the record only when the player has none for this type; a seed
        // changed later does not reach a state that already exists.
        Json fresh = Json::object();
        if (auto seed = event.find("state"); seed != event.end() && seed->is_object()) fresh.update(*seed);
        all[name] = fresh;
    }
    return all[name];
}

// A missing or damaged "taken" list reads as nothing taken.
bool Taken(const Json& state, const std::string& key) {
    auto it = state.find("taken");
    return it != state.end() && it->is_array() && std::ranges::find(*it, Json(key)) != it->end();
}

// Marking a key twice leaves one copy in the list. A "taken" that is not an array is replaced by
// an empty one first.
void MarkTaken(Json& state, const std::string& key) {
    if (!state.contains("taken") || !state["taken"].is_array()) state["taken"] = Json::array();
    if (!Taken(state, key)) state["taken"].push_back(key);
}

void FailExpired(HandlerContext& ctx) { ctx.Fail(Velmor::Error::EXPIRED_EVENT, "text_svr_err_expired_event"); }
void FailTaken(HandlerContext& ctx) { ctx.Fail(Velmor::Error::ALREADY_REWARDED, "text_svr_err_already_rewarded"); }
void FailShort(HandlerContext& ctx) {
    ctx.Fail(Velmor::Error::NOT_ENOUGH_COST_ITEM, "text_svr_err_not_enough_cost_item");
}

void FailProduct(HandlerContext& ctx) { ctx.Fail(Velmor::Error::INVALID_PRODUCT, "text_svr_err_invalid_product"); }

int64_t BoostRemain(const HandlerContext& ctx, const Json& state) {
    return std::max<int64_t>(0, state.value("boostEndMillis", int64_t{0}) - ctx.nowMillis);
}

// Returns the length bought, or 0 with the failure already set on ctx. Both checks come before the
// first write, so a refused purchase changes neither the purse nor the boost.
int64_t BuyBoost(HandlerContext& ctx, Json& state, int costGem, int64_t lengthMillis) {
    // A running boost is refused rather than extended, so the new end can be counted from now
    // without losing time already paid for.
    if (BoostRemain(ctx, state) > 0) {
        ctx.Fail(Velmor::Error::ALREADY_OWNED, "text_svr_err_boost_running");
        return 0;
    }
    Json& purse = ctx.player["purse"];
    if (st::Int(purse, "gem") < costGem) {
        ctx.Fail(Velmor::Error::NOT_ENOUGH_GEM);
        return 0;
    }
    purse["gem"] = st::Int(purse, "gem") - costGem;
    state["boostEndMillis"] = ctx.nowMillis + lengthMillis;
    // The push follows the write to the purse, so that it can carry the new count.
    st::PushGems(ctx);
    return lengthMillis;
}

void GrantPack(HandlerContext& ctx, const Velmor::Struct::ItemPack& pack) {
    Json& purse = ctx.player["purse"];
    // A negative quantity is taken as 0, so a pack can never take items away.
    const int qty = std::max(0, pack.itemqty());
    auto add = [&](const char* key) { counts::Add(ctx, purse, key, qty); };
    switch (pack.itemtype()) {
        // The comma keeps the order: the count is changed first, then pushed.
        case Velmor::Enum::GEM_ITEM: add("gem"), st::PushGems(ctx); break;
        case Velmor::Enum::BELL_ITEM: add("bell"), st::PushBells(ctx); break;
        case Velmor::Enum::PANKORO_MEDAL_ITEM: add("pankoroMedal"), st::PushMedals(ctx); break;
        case Velmor::Enum::HP_ITEM: add("hp"), st::PushHearts(ctx); break;
        // Stage items are counted per item sid, so the amount held is read and written back with
        // the quantity added.
        case Velmor::Enum::STAGE_BUFF_ITEM:
            st::SetItemCount(ctx, "buffItems", pack.itemsid(), st::ItemCount(ctx, "buffItems", pack.itemsid()) + qty);
            st::PushBuffItems(ctx);
            break;
        case Velmor::Enum::STAGE_GAME_ITEM:
            st::SetItemCount(ctx, "gameItems", pack.itemsid(), st::ItemCount(ctx, "gameItems", pack.itemsid()) + qty);
            st::PushGameItems(ctx);
            break;
        // A pack of another item type changes nothing and pushes nothing.
        default: break;
    }
}

// A block the client did not report counts as 0, and so does a negative report.
int ClearCount(const google::protobuf::Map<std::string, int32_t>& clearBlockMap, const std::string& key) {
    auto it = clearBlockMap.find(key);
    return it == clearBlockMap.end() ? 0 : std::max(0, it->second);
}

}  // namespace local::events

namespace local::events {

namespace {
// The list is built on first call, so static initialisers in other source files can register
// before this file's own statics have been set up. The other registries below rely on the same
// thing.
std::vector<StageListener>& Listeners() {
    static std::vector<StageListener> listeners;
    return listeners;
}
}  // namespace

std::vector<void (*)(HandlerContext&)>& LoginListeners() {
    static std::vector<void (*)(HandlerContext&)> listeners;
    return listeners;
}

// Always returns true, so that a registration can initialise a namespace-level constant and run at
// program start.
bool AddLoginListener(void (*listener)(HandlerContext& ctx)) {
    LoginListeners().push_back(listener);
    return true;
}

// Listeners run in the order they were added. Across source files that order is not fixed, so no
// listener should count on another having run before it.
void OnLogin(HandlerContext& ctx) {
    for (auto* listener : LoginListeners()) listener(ctx);
}

namespace {
std::vector<void (*)(HandlerContext&)>& EntryListeners() {
    static std::vector<void (*)(HandlerContext&)> listeners;
    return listeners;
}
}  // namespace

bool AddEntryListener(void (*listener)(HandlerContext& ctx)) {
    EntryListeners().push_back(listener);
    return true;
}

void OnTownEntry(HandlerContext& ctx) {
    for (auto* listener : EntryListeners()) listener(ctx);
}

// A listener may leave callbacks null; the On functions below skip those.
bool AddStageListener(StageListener listener) {
    Listeners().push_back(listener);
    return true;
}

void OnMainReady(HandlerContext& ctx, int stage) {
    for (const StageListener& l : Listeners())
        if (l.ready) l.ready(ctx, stage);
}

void OnMainStart(HandlerContext& ctx, int stage) {
    for (const StageListener& l : Listeners())
        if (l.start) l.start(ctx, stage);
}

void OnMainEnd(HandlerContext& ctx, int stage, bool cleared, bool wasCurrent,
               const google::protobuf::Map<std::string, int32_t>& clearBlockMap) {
    for (const StageListener& l : Listeners())
        if (l.end) l.end(ctx, stage, cleared, wasCurrent, clearBlockMap);
}

// There is no early return once a listener answers true: the later ones are still asked, so each
// can do its own work for the offer. One yes is enough to make the continue free.
bool OnMainContinueOffer(HandlerContext& ctx, int stage) {
    bool free = false;
    for (const StageListener& l : Listeners())
        if (l.continueOffer && l.continueOffer(ctx, stage)) free = true;
    return free;
}

void OnMainLeft(HandlerContext& ctx, int stage) {
    for (const StageListener& l : Listeners())
        if (l.left) l.left(ctx, stage);
}

namespace {
constexpr const char* kAdContinueKey = "adStageContinue";

// The count an offer names, or null when its pointer is not one the player holds.
Json* AdContinueCount(HandlerContext& ctx, const Json& offer) {
    // The path is a JSON pointer into the player's record. A malformed one throws while being
    // parsed, which the catch turns into null, and one that leads nowhere is ruled out by contains
    // before at is called.
    auto path = offer.find("path");
    if (path == offer.end() || !path->is_string()) return nullptr;
    try {
        const Json::json_pointer at(path->get<std::string>());
        return ctx.player.contains(at) ? &ctx.player.at(at) : nullptr;
    } catch (const Json::exception&) {
        return nullptr;  // a damaged record
    }
}
}  // namespace

// The record has room for one offer, so a new one replaces the last, whatever its event. A lost
// count below 1 withdraws the pending offer and sends no notice.
void OfferAdContinue(HandlerContext& ctx, Velmor::Enum::EventType type, const std::string& path, int lost) {
    if (lost < 1) {
        ctx.player.erase(kAdContinueKey);
        return;
    }
    ctx.player[kAdContinueKey] = Json{{"event", static_cast<int>(type)}, {"path", path}, {"lost", lost}};
    ctx.AddPush(Velmor::System::AdEventStageContinueNotiPush());
}

// Puts the lost count back and returns true when the pending offer belongs to this event. An offer
// of another event is left in place for its own handler.
bool TakeAdContinue(HandlerContext& ctx, Velmor::Enum::EventType type) {
    auto it = ctx.player.find(kAdContinueKey);
    if (it == ctx.player.end() || !it->is_object() || st::Int(*it, "event") != static_cast<int>(type)) return false;
    // Copied because the erase below invalidates the iterator, while the path and the lost count
    // are still needed.
    const Json offer = *it;
    // The offer is spent here, before the checks that follow, so it cannot be used twice even when
    // the count turns out not to be restorable.
    ctx.player.erase(kAdContinueKey);
    Json* count = AdContinueCount(ctx, offer);
    const int lost = st::Int(offer, "lost");
    // The count is restored only while it still stands at 0. With lost 4 and a count of 0 it
    // becomes 4; if play has since raised it to 1, it stays 1 and the answer is false.
    if (!count || !count->is_number_integer() || count->get<int>() != 0 || lost < 1) return false;
    *count = lost;
    return true;
}

namespace {
constexpr const char* kRunPlayKey = "runPlay";
std::map<std::string, void (*)(HandlerContext&, int)>& LeaveListeners() {
    static std::map<std::string, void (*)(HandlerContext&, int)> listeners;
    return listeners;
}
}  // namespace

// One listener per family: a second registration returns false and the first stays.
bool AddLeaveListener(const char* family, void (*listener)(HandlerContext& ctx, int stage)) {
    return LeaveListeners().emplace(family, listener).second;
}

// A family without a leave listener is not noted, as nobody would have to be told of its leave.
void MarkRunPlay(HandlerContext& ctx, const char* family) {
    if (LeaveListeners().contains(family)) ctx.player[kRunPlayKey] = family;
}

// Removes the note only if it names this family, so ending one play does not drop the open run of
// another.
void EndRunPlay(HandlerContext& ctx, const char* family) {
    if (auto run = ctx.player.find(kRunPlayKey); run != ctx.player.end() && *run == family) ctx.player.erase(run);
}

// Treats a run that is still noted as left by the player. Without a note it does nothing.
void LeaveOpenPlay(HandlerContext& ctx) {
    auto run = ctx.player.find(kRunPlayKey);
    if (run == ctx.player.end()) return;
    const std::string family = run->is_string() ? run->get<std::string>() : std::string();
    // The note goes before the listener is called, so a leave is reported once. The family was
    // copied above because this erase ends the life of the value it came from.
    ctx.player.erase(run);
    auto listener = LeaveListeners().find(family);
    if (listener == LeaveListeners().end()) return;
    // The play left is closed first, when no other play was opened over it since.
    int stage = 0;
    if (auto play = ctx.player.find("play");
        play != ctx.player.end() && play->is_object() && play->value("family", std::string()) == family) {
        // The stage is read before the play is closed. If the open play belongs to another family
        // it is left alone and the listener gets stage 0.
        stage = st::Int(*play, "stage");
        st::ClosePlay(ctx);
    }
    listener->second(ctx, stage);
}

}  // namespace local::events

namespace local::events::series {

namespace {

constexpr int kFullStars = 3;

// Gives a member ready for writing: a missing one or one of the wrong type is replaced by the
// empty value passed in. The readers do not use it, since they take a const record and must not
// create members.
Json& Member(Json& record, const char* key, Json empty) {
    Json& m = record[key];
    if (m.type() != empty.type()) m = std::move(empty);
    return m;
}

// Missing or wrongly typed data reads as 0 at either level.
int IntAt(const Json& record, const char* key, const std::string& sub) {
    auto it = record.find(key);
    if (it == record.end() || !it->is_object()) return 0;
    auto v = it->find(sub);
    return v != it->end() && v->is_number_integer() ? v->get<int>() : 0;
}

}  // namespace

// A family's record is created on first use with stage 1, the first that can be played. The
// reference leads into the player's record, so changes are kept.
Json& Record(HandlerContext& ctx, const char* family) {
    Json& all = ctx.player["eventStages"];
    if (!all.is_object()) all = Json::object();
    Json& mine = all[family];
    if (!mine.is_object()) mine = Json{{"stage", 1}};
    return mine;
}

int Stars(const Json& record, int stage) { return IntAt(record, "stars", std::to_string(stage)); }

// Keeps the best result, within 0 to 3. With 2 held, a new 1 leaves 2 and a new 5 gives 3.
void RecordStars(Json& record, int stage, int stars) {
    Json& all = Member(record, "stars", Json::object());
    all[std::to_string(stage)] = std::clamp(std::max(Stars(record, stage), stars), 0, kFullStars);
}

int Clears(const Json& record, int stage) { return IntAt(record, "clears", std::to_string(stage)); }

// Stages are keyed by their number as text, because JSON object keys are strings.
void AddClear(Json& record, int stage) {
    const int before = Clears(record, stage);
    Member(record, "clears", Json::object())[std::to_string(stage)] = before + 1;
}

// Keys are compared as numbers, since as text "9" would come after "10". Clears of {"2": 1, "10":
// 1, "11": 0} give 10: an entry of 0 is no clear. Nothing cleared gives 0.
int HighestCleared(const Json& record) {
    int highest = 0;
    if (auto it = record.find("clears"); it != record.end() && it->is_object())
        for (const auto& [key, count] : it->items())
            if (count.is_number_integer() && count.get<int>() > 0) highest = std::max(highest, std::atoi(key.c_str()));
    return highest;
}

// Counts different stages, not clears: {"2": 3, "5": 1} gives 2.
int ClearedCount(const Json& record) {
    int cleared = 0;
    if (auto it = record.find("clears"); it != record.end() && it->is_object())
        for (const auto& [key, count] : it->items())
            if (count.is_number_integer() && count.get<int>() > 0) ++cleared;
    return cleared;
}

int Count(const Json& record, const std::string& kind) { return IntAt(record, "counts", kind); }

// The amount is added as it is, with no limit at either end, so a negative one lowers the count.
void AddCount(Json& record, const std::string& kind, int amount) {
    const int before = Count(record, kind);
    Member(record, "counts", Json::object())[kind] = before + amount;
}

// Does not go through IntAt, because a time in milliseconds does not fit an int.
int64_t RestUntil(const Json& record, int stage) {
    auto it = record.find("restUntil");
    if (it == record.end() || !it->is_object()) return 0;
    auto v = it->find(std::to_string(stage));
    return v != it->end() && v->is_number_integer() ? v->get<int64_t>() : 0;
}

void SetRestUntil(Json& record, int stage, int64_t untilMillis) {
    Member(record, "restUntil", Json::object())[std::to_string(stage)] = untilMillis;
}

bool Claimed(const Json& record, const std::string& key) {
    auto it = record.find("claimed");
    return it != record.end() && it->is_array() && std::ranges::find(*it, Json(key)) != it->end();
}

// Each key is listed once, however often it is marked.
void MarkClaimed(Json& record, const std::string& key) {
    if (Claimed(record, key)) return;
    Member(record, "claimed", Json::array()).push_back(key);
}

// The set is held to 1 or more both here and in SetBoardSet, so callers never see 0 or a negative
// set.
int BoardSet(const Json& record) { return std::max(1, st::Int(record, "boardSet", 1)); }

void SetBoardSet(Json& record, int boardSet) { record["boardSet"] = std::max(1, boardSet); }

namespace {
// One hook per family, looked up by the family's name.
std::map<std::string, ClearHook>& ClearHooks() {
    static std::map<std::string, ClearHook> hooks;
    return hooks;
}
std::map<std::string, PlayHook>& PlayHooks() {
    static std::map<std::string, PlayHook> hooks;
    return hooks;
}
std::map<std::string, CompleteHook>& CompleteHooks() {
    static std::map<std::string, CompleteHook> hooks;
    return hooks;
}
}  // namespace

// The three setters return false when the family already has a hook of that kind, and the earlier
// one stays.
bool SetClearHook(const char* family, ClearHook hook) { return ClearHooks().emplace(family, hook).second; }
bool SetPlayHook(const char* family, PlayHook hook) { return PlayHooks().emplace(family, hook).second; }
bool SetCompleteHook(const char* family, CompleteHook hook) { return CompleteHooks().emplace(family, hook).second; }

// A family without a hook is never complete.
bool Complete(HandlerContext& ctx, const char* family, const Json& record) {
    auto it = CompleteHooks().find(family);
    return it != CompleteHooks().end() && it->second(ctx, record);
}

// The hook gets the record and the response by reference, so it can change both before the handler
// answers. Without a hook nothing happens, and the same holds for OnClear.
void OnPlay(HandlerContext& ctx, const char* family, Json& record, int stage, google::protobuf::Message& res) {
    if (auto it = PlayHooks().find(family); it != PlayHooks().end()) it->second(ctx, record, stage, res);
}

void OnClear(HandlerContext& ctx, const char* family, Json& record, int stage, bool firstClear,
             google::protobuf::Message& res) {
    if (auto it = ClearHooks().find(family); it != ClearHooks().end()) it->second(ctx, record, stage, firstClear, res);
}

// Decides whether a stage may be played under the family's rule. It reads the record without
// changing it, so asking twice gives the same answer.
bool Playable(const Json& record, Unlock rule, int stage, int stageCount, int64_t nowMillis) {
    // A stageCount of 0 or less means there is no known last stage, and then only stages below 1
    // are refused here.
    if (stage < 1 || (stageCount > 0 && stage > stageCount)) return false;
    switch (rule) {
        // Stages already passed stay open: with stage 5 in the record, 1 to 5 can be played.
        case Unlock::Sequential: return stage <= st::Int(record, "stage", 1);
        // With stars 3, 2, 0, 0 over four stages, stage 1 is refused as full, 2 and 3 are open,
        // and 4 is refused because stage 3 is the first without a star.
        case Unlock::FirstUnstarred: {
            if (Stars(record, stage) >= kFullStars) return false;
            // The first stage without a star bounds the play; with every stage starred, none does.
            for (int s = 1; stageCount > 0 && s <= stageCount; ++s)
                if (Stars(record, s) == 0) return stage <= s;
            return true;
        }
        // Gaps do not matter: with only stage 4 cleared, 1 to 5 are open.
        case Unlock::UpToHighestNext: return stage <= HighestCleared(record) + 1;
        case Unlock::AnyOpen: return true;
        case Unlock::AnyUncleared: return Clears(record, stage) == 0;
        // A stage is awake again at the exact millisecond its rest ends, and one without a rest
        // time reads as 0 and is awake.
        case Unlock::AnyAwake: return RestUntil(record, stage) <= nowMillis;
        // No end, and the round played is the next one, the one the ready answered: a number
        // the client made up ahead of it would be counted on from, and an easier round behind
        // it would add to a streak.
        case Unlock::Unbounded: return stage == st::Int(record, "stage", 1);
    }
    // Reached only by a value outside the listed rules, which opens nothing.
    return false;
}

}  // namespace local::events::series

// Builds the reward ranges of a ranking from the event entry, or from the defaults when the entry
// has no list of its own.
std::vector<Velmor::Struct::RewardRange> local::events::RankingTiers(const Json& event,
                                                                     std::span<const RankingTier> defaults) {
    std::vector<Velmor::Struct::RewardRange> out;
    auto add = [&](int from, int to, int type, int sid, int qty) {
        auto& r = out.emplace_back();
        r.set_from(from);
        r.set_to(to);
        r.mutable_reward()->set_rewardtype(Velmor::Enum::ITEM_REWARD);
        r.mutable_reward()->set_itemtype(static_cast<Velmor::Enum::ItemType>(type));
        r.mutable_reward()->set_itemsid(sid);
        r.mutable_reward()->set_itemqty(qty);
    };
    // A list in the entry replaces the defaults as a whole, even when it is empty; the two are
    // never mixed. Rows that are not objects are skipped.
    if (auto rows = event.find("rankingRewards"); rows != event.end() && rows->is_array()) {
        for (const Json& r : *rows)
            if (r.is_object())
                add(r.value("from", 0), r.value("to", 0), r.value("itemType", 100), r.value("itemSId", 0),
                    r.value("itemQty", 1));
        return out;
    }
    // The defaults carry no item sid, so 0 is sent for it.
    for (const RankingTier& t : defaults) add(t.from, t.to, t.type, 0, t.qty);
    return out;
}

#pragma once
// The rules the events that ride on normal play share: which scenario event runs now, its
// period, the player's own record of it, the goods it grants and the stage results it counts.
//
// A scenario event entry may give, beside "type", "startMillis" and "endMillis":
//   "endInMillis"  an end relative to the player's first request, so that an event can end
//                  while one of its screens is open (wins over "endMillis")
//   "dayEndInMillis" the same for the end of the event's day (wins over "dayEndMillis")
//   "state"        the player's starting record of the event (its balance, ...), merged
//                  over an empty one the first time the event is read
// and whatever the event's own handlers read ("rewards", "boostCostGem", ...).
//
// The player's record of every event is `player["eventState"][<type name>]`; what it grants
// once is listed in its "taken" array, so a repeated claim finds it there and is refused.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include <google/protobuf/map.h>
#include <google/protobuf/message.h>

#include "consts/Enum.pb.h"
#include "local/server/handler.h"

namespace Velmor::Struct {
class ItemPack;
class Period;
class RewardRange;
}  // namespace Velmor::Struct

namespace local::events {

// A week: the end of an event whose entry gives none, counted from now.
constexpr int64_t kOpenEndMillis = 7LL * 24 * 3600 * 1000;

// Fixes the moment relative ends count from, at the player's first town entry or event request.
void Anchor(HandlerContext& ctx);
// The event entry's end in epoch milliseconds, with a relative end resolved; 0 when none.
int64_t EndOf(const HandlerContext& ctx, const Json& event);
// The end of the event's day in epoch milliseconds: "dayEndMillis", or "dayEndInMillis" counted
// from the same moment as a relative end; 0 when none.
int64_t DayEndOf(const HandlerContext& ctx, const Json& event);
// The start of the event: the entry's "startInMillis" after the player's first request, else
// its "startMillis" (0 when none).
int64_t StartOf(const HandlerContext& ctx, const Json& event);
// The end of the event's claim phase, after its play period: the entry's "closeMillis", else
// three days after the end for the crown battle, else the end itself (0 when none).
int64_t ClaimCloseOf(const HandlerContext& ctx, const Json& event);
// The first entry of that type whose period holds now, or null.
const Json* Running(const HandlerContext& ctx, Velmor::Enum::EventType type);
// The period of a running entry, counted from now.
void FillPeriod(const HandlerContext& ctx, const Json& event, Velmor::Struct::Period* period);

// Whether an event's lobby button stays after its end (`endMillis`), so that its screen shows
// the final rank's reward: the leaderboard events, for a week (rank_event_handlers.cpp).
bool ShownAfterEnd(const HandlerContext& ctx, int type, int64_t endMillis);
// The first entry of that type that runs now, or whose end lies less than that week back
// (`over` says which); null for none.
const Json* RunningOrShown(const HandlerContext& ctx, Velmor::Enum::EventType type, bool& over);

// A place range's reward that a leaderboard event gives when its entry lists none.
struct RankingTier {
    int from, to;
    Velmor::Enum::ItemType type;
    int qty;
};
// The entry's "rankingRewards" ([{"from", "to", "itemType", "itemSId", "itemQty"}], items, in
// list order) as reward ranges; the family's defaults when the entry has no such list.
std::vector<Velmor::Struct::RewardRange> RankingTiers(const Json& event, std::span<const RankingTier> defaults);

// The player's record of the event, created from the entry's "state" on first use.
Json& State(HandlerContext& ctx, Velmor::Enum::EventType type, const Json& event);
bool Taken(const Json& state, const std::string& key);
void MarkTaken(Json& state, const std::string& key);

// The refusals the events share, each with the message the client shows.
void FailExpired(HandlerContext& ctx);
void FailTaken(HandlerContext& ctx);
void FailShort(HandlerContext& ctx);
// A product the event does not offer now (unknown, or not the next in order).
void FailProduct(HandlerContext& ctx);

// The gem boost of an event: the time it still runs, and its purchase (refused while one runs
// or when the gems are short; else charged, with the gems pushed). Returns its length, or 0
// after a refusal.
int64_t BoostRemain(const HandlerContext& ctx, const Json& state);
int64_t BuyBoost(HandlerContext& ctx, Json& state, int costGem, int64_t lengthMillis);

// Adds one pack to the player's goods and sends the inventory push of its kind. Kinds the
// local server keeps no count of are granted as nothing beyond the answer that names them.
void GrantPack(HandlerContext& ctx, const Velmor::Struct::ItemPack& pack);

// The count a stage result carries for the event under `key` ("EVENT_BLOCK", ...); 0 when absent
// or negative.
int ClearCount(const google::protobuf::Map<std::string, int32_t>& clearBlockMap, const std::string& key);

// The main-stage moments the events hear, called by the main-stage handlers before their
// own pushes end; each event adds its notices and credits.
void OnMainReady(HandlerContext& ctx, int stage);
void OnMainStart(HandlerContext& ctx, int stage);
void OnMainEnd(HandlerContext& ctx, int stage, bool cleared, bool wasCurrent,
               const google::protobuf::Map<std::string, int32_t>& clearBlockMap);
// The continue offered when a main stage's moves run out: true when a family makes it free.
bool OnMainContinueOffer(HandlerContext& ctx, int stage);
// A main play left unfinished, by its exit or unreported (see AddLeaveListener): it ends what a
// run of wins builds as its fail would. `stage` is 0 when the play left is not known.
void OnMainLeft(HandlerContext& ctx, int stage);

// The advert continue of a failed run. A fail that took the player's run (`lost` steps, the
// count at the JSON pointer `path` of the player now being 0) holds it and offers the advert
// with the fail's reply; a fail or a leaving that took nothing withdraws an earlier offer.
void OfferAdContinue(HandlerContext& ctx, Velmor::Enum::EventType type, const std::string& path, int lost);
// Gives the held run of `type` back, once, and only while nothing has been played since the
// fail (the count still 0); false when there is nothing to give.
bool TakeAdContinue(HandlerContext& ctx, Velmor::Enum::EventType type);

// A run of plays that a loss ends (a streak, a ladder) ends as well when its stage is left: by
// the stage's exit, or unreported, when the game asks for a stage again before the play's end
// was reported (a ready or a start over it). A client that walks away from a stage it is losing
// keeps no more than its fail would have left. The family's listener ends its run; it hears the
// stage of the play left, or 0 when a play of another family was opened over it since.
bool AddLeaveListener(const char* family, void (*listener)(HandlerContext& ctx, int stage));
// The family's start marks its play as the run's; its clear, fail and exit end the mark. Every
// ready and start calls LeaveOpenPlay before it looks at the player's progress: a mark still
// there is a play left unreported, whatever opened a play over it since.
void MarkRunPlay(HandlerContext& ctx, const char* family);
void EndRunPlay(HandlerContext& ctx, const char* family);
void LeaveOpenPlay(HandlerContext& ctx);

}  // namespace local::events

namespace local::events {

// What one family does at the main-stage moments; any member may be empty. Families register
// theirs from a static initialiser of their handler file, and are heard in that order.
struct StageListener {
    void (*ready)(HandlerContext& ctx, int stage) = nullptr;
    void (*start)(HandlerContext& ctx, int stage) = nullptr;
    void (*end)(HandlerContext& ctx, int stage, bool cleared, bool wasCurrent,
                const google::protobuf::Map<std::string, int32_t>& clearBlockMap) = nullptr;
    bool (*continueOffer)(HandlerContext& ctx, int stage) = nullptr;  // true: this continue is free
    void (*left)(HandlerContext& ctx, int stage) = nullptr;           // the play was left unfinished
};
bool AddStageListener(StageListener listener);

// What a family adds at the player's first town entry of a login (its gifts of the day);
// heard in the order of registration.
bool AddLoginListener(void (*listener)(HandlerContext& ctx));
void OnLogin(HandlerContext& ctx);

// What an event announces at every town entry (a notice the lobby holds only while the player
// stays in the town); heard in the order of registration.
bool AddEntryListener(void (*listener)(HandlerContext& ctx));
void OnTownEntry(HandlerContext& ctx);

}  // namespace local::events

namespace local::events::series {

// The player's record of one stage-series event, `player["eventStages"][<family>]`, which the
// stage cycle (event_stage_handlers.cpp) and the events' screen handlers
// (event_screen_handlers.cpp) share:
//   "stage"      the next stage of a family played in order (1 before any clear)
//   "stars"      { "<stageNo>": the best stars of the stage }
//   "clears"     { "<stageNo>": how often the stage was cleared }
//   "counts"     { "<kind>": a count the event gathers (medals, tools, materials, ...) }
//   "restUntil"  { "<stageNo>": epoch milliseconds until which the stage rests }
//   "claimed"    [ "<key>", ... ] what was granted once (a bonus, a tier, a board's line)
//   "boardSet"   the board being played, from 1 (bingo)
//   "collected", "streak", "best", "team" as the stage cycle keeps them
// Every member is created on first use, so an older record reads as empty.

// The record of `family`, created on first use.
Json& Record(HandlerContext& ctx, const char* family);

int Stars(const Json& record, int stage);
// Keeps the better of the stage's stars and `stars`.
void RecordStars(Json& record, int stage, int stars);
int Clears(const Json& record, int stage);
void AddClear(Json& record, int stage);
// The highest stage cleared at least once; 0 for none.
int HighestCleared(const Json& record);
// The number of stages cleared at least once.
int ClearedCount(const Json& record);

int Count(const Json& record, const std::string& kind);
void AddCount(Json& record, const std::string& kind, int amount);

int64_t RestUntil(const Json& record, int stage);
void SetRestUntil(Json& record, int stage, int64_t untilMillis);

bool Claimed(const Json& record, const std::string& key);
void MarkClaimed(Json& record, const std::string& key);

int BoardSet(const Json& record);
void SetBoardSet(Json& record, int boardSet);

// Which stages of a family a ready or start accepts.
enum class Unlock {
    Sequential,       // up to the next stage ("stage"), as it advanced by clears
    FirstUnstarred,   // with fewer than 3 stars, up to the first stage without a star
    UpToHighestNext,  // up to 1 + the highest cleared, replays allowed
    AnyOpen,          // any stage of the series (the screen picks freely)
    AnyUncleared,     // any stage not yet cleared, by its number on the current board
    AnyAwake,         // any stage that is not resting
    Unbounded,        // no last stage (a tower's floors, a challenge's rounds): the next one only
};

// Whether `stage` of a series of `stageCount` stages (0: no end) may be played now.
bool Playable(const Json& record, Unlock rule, int stage, int stageCount, int64_t nowMillis);

// The stage counts and free stages of the series both the cycle and the screens answer for.
constexpr int kCartoonStages = 10, kCartoonFreeStages = 3;
constexpr int kConceptStages = 10, kConceptFreeStages = 3;
constexpr int kBirthdayStages = 6, kBirthdayFreeStages = 6;
constexpr int kUniverseStages = 10, kUniverseFreeStages = 2;
constexpr int kTilviStages = 10;

// What a family adds to a clear of its stage, after the cycle has written the stars and the
// clear (`firstClear`: the stage's first); `res` is the family's clear reply. One per family.
using ClearHook = void (*)(HandlerContext& ctx, Json& record, int stage, bool firstClear,
                           google::protobuf::Message& res);
bool SetClearHook(const char* family, ClearHook hook);
// What a family adds to its ready and start replies of `stage` (what the stage will pay).
using PlayHook = void (*)(HandlerContext& ctx, Json& record, int stage, google::protobuf::Message& res);
bool SetPlayHook(const char* family, PlayHook hook);
void OnPlay(HandlerContext& ctx, const char* family, Json& record, int stage, google::protobuf::Message& res);
// Whether a family's event is complete for the player, so that its stages no longer start
// (the secret-tool hunt once its exchanges are used up). A family without one never is.
using CompleteHook = bool (*)(HandlerContext& ctx, const Json& record);
bool SetCompleteHook(const char* family, CompleteHook hook);
bool Complete(HandlerContext& ctx, const char* family, const Json& record);
void OnClear(HandlerContext& ctx, const char* family, Json& record, int stage, bool firstClear,
             google::protobuf::Message& res);

}  // namespace local::events::series

#pragma once
// The rules the game and item handlers share: the heart clock, the purse, owned items, the
// stage progress and the play in progress, all kept in the player's JSON state.
//
// Player fields (beside those of the starting state):
//   "stage"              current stage, the furthest one to play next
//   "stagesAnnounced"    the main stage count the lobby last announced (its stage-open alert);
//                        a count grown past it is new once, at the next town entry
//   "stars"              { "<stage>": best star rating }
//   "hpChargeStartMillis" when the heart being charged began to charge (UTC ms)
//   "hpPassEndMillis"    when the heart time pass bought last runs out (UTC ms)
//   "buffItems"          { "<StageBuffItemSId>": count }
//   "gameItems"          { "<StageGameItemSId>": count }
//   "play"               the open play: uid, family, stage, continues, offer; null when none
//   "nextPlayUId"        the next play id
//   "leaderMedalCarry"   the fraction of a medal the leader's medal skill has earned so far
//
// Every value a rule reads is a named constant here or a scenario override in the player
// state ("mainStageCount", "starTerms", "moveCount": the moves every start grants in place
// of the stage file's), so tests and scenarios reach any case.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <google/protobuf/map.h>

#include "local/server/handler.h"

namespace local::stage {

// Hearts: the rows heart_max and heart_charge_seconds of the master image's "game_constants",
// read once per content folder (handlers/master_image.h); a server without content, or
// content without the rows, keeps these.
constexpr int kDefaultHeartMax = 5;
constexpr int64_t kDefaultHeartChargeMillis = 1800LL * 1000;
int HeartMax(const HandlerContext& ctx);
int64_t HeartChargeMillis(const HandlerContext& ctx);
// Main stages published by the content (stage files 1..count): the count the served bundle's
// "MapInfo_Normal.bytes" gives, this one when the server runs without content.
constexpr int kMainStageCount = 2650;
// Happiness thresholds of one, two and three stars, sent with every start so that the board
// and the server rate a play alike. They rise with the stage on the scale the board scores
// on (a few points a happiness block, more for moves left), as the stage files are made:
// stage n asks base + n x step for each star (stage 1: 4, 28, 55).
struct StarTermRule {
    int base, step;
};
constexpr StarTermRule kStarTerms[3] = {{3, 1}, {25, 3}, {50, 5}};
// Rewards of a clear: bells for the clear plus per star of the rating; a medal per star won
// above the stage's earlier best.
constexpr int kClearBells = 30;
constexpr int kBellsPerStar = 10;
constexpr int kMedalsPerNewStar = 1;
// Continue prices in gems: the first offer, then this much more for each one bought.
constexpr int kContinueBaseGems = 9;
constexpr int kContinueStepGems = 5;

int Int(const Json& j, const char* key, int fallback = 0);

// ---- hearts ----------------------------------------------------------------------------------
// Adds the hearts charged since the charge began (never above the maximum) and moves the charge
// start on by the hearts added.
void RefillHearts(HandlerContext& ctx);
// A heart time pass runs: stages start without spending a heart until it ends.
bool HeartPassRunning(const HandlerContext& ctx);
// The unlimited-heart event runs (UNLIMITED_HP): stages start without spending a heart.
bool UnlimitedHeartsRunning(const HandlerContext& ctx);
// Stages start without a heart, and the heart shop sells none: a pass or the unlimited-heart
// event runs.
bool HeartsFree(const HandlerContext& ctx);
// Starts a pass of `minutes`, or lengthens the running one by as much.
void AddHeartPass(HandlerContext& ctx, int minutes);
// Milliseconds to the next heart; 0 when full.
int64_t HeartRemainMillis(const HandlerContext& ctx);
void PushHearts(HandlerContext& ctx);

// ---- purse and items -------------------------------------------------------------------------
void PushGems(HandlerContext& ctx);
void PushBells(HandlerContext& ctx);
void PushMedals(HandlerContext& ctx);
// The snack medals the leader (the puzzle pal in the active slot) adds to a clear's `medals`
// with its medal skill, credited to the purse. The skill's share is kept to the fraction and
// the fractions carry over to later clears, so the leader brings its percentage over time.
int GrantLeaderMedalBonus(HandlerContext& ctx, int medals);
void PushBuffItems(HandlerContext& ctx);
void PushGameItems(HandlerContext& ctx);
int ItemCount(const HandlerContext& ctx, const char* bag, int sid);
void SetItemCount(HandlerContext& ctx, const char* bag, int sid, int count);

// ---- boost time passes -----------------------------------------------------------------------
// A boost time pass (`StageBuffTimePassItemSId`: the boost's last digit in its thousands, the
// minutes in the rest, 2030 a rainbow for 30 minutes) plays its boost free until it ends; a
// second pass of the same boost lengthens the running one. False for an id naming no boost.
bool AddBoostPass(HandlerContext& ctx, int passSId);
// Whether the id names a boost and some minutes (what AddBoostPass accepts).
bool IsBoostPass(int passSId);
bool BoostPassRunning(const HandlerContext& ctx, int boostSId);
// Every running boost pass with its time left; it replaces all the client knows.
void PushBoostPasses(HandlerContext& ctx);
// A boost chosen for a start: free while its pass runs, else one held is spent. False when
// there is neither.
bool SpendBoost(HandlerContext& ctx, int boostSId);

// ---- stages -----------------------------------------------------------------------------------
int MainStageCount(const HandlerContext& ctx);
int CurrentStage(const HandlerContext& ctx);
// The last main stage that exists (MainStageCount): every stage up to it is open, and once
// all of them are cleared the current stage stands one above it.
int LastStage(const HandlerContext& ctx);
int StarsOf(const HandlerContext& ctx, int stage);
int StarTotal(const HandlerContext& ctx);
std::vector<int> StarTerms(const HandlerContext& ctx, int stage);
int RateStars(const std::vector<int>& terms, int happiness);
// A block a stage's "CollectBlock" mission asks for, by the key a play's report counts it
// under ("PANKORO" for happiness), and how many.
struct Goal {
    const char* key;
    int count;
};
// What a tower floor's file asks a play to collect; nothing when the floor's file is not
// served or its mission asks for what no report counts.
std::optional<std::vector<Goal>> TowerFloorGoals(const HandlerContext& ctx, int floor);
void PushMainStage(HandlerContext& ctx, bool isNew);
// At a town entry: whether stages were added to the game since the lobby last announced them
// (never for a player's first count), and that count is taken as announced.
bool TakeStagesOpened(HandlerContext& ctx);

// ---- plays ------------------------------------------------------------------------------------
// Opens a play of a family on a stage and returns its id.
int64_t OpenPlay(HandlerContext& ctx, const std::string& family, int stage);
// The open play when it matches the id, family and stage; else fails the request and returns null.
Json* MatchPlay(HandlerContext& ctx, const std::string& family, int64_t uid, int stage);
void ClosePlay(HandlerContext& ctx);
// An in-stage item used in the open play (it breaks blocks without a move).
void CountItemUsed(Json& play);

// ---- what one play can give -------------------------------------------------------------------
// A play ends with the client's report of what it broke (the keys the board writes: the
// happiness gathered "PANKORO", the blocks of each colour, the special blocks burst, the event
// blocks collected and "MINI_TICKET"). The server believes each count up to what one play of
// the stage can give: every move may at most clear the whole board and the refill it brings
// (two boards), and so may every in-stage item used. The moves are the stage file's (or the
// start's own), the boost's, the friends' skills' and a beginner's extras, and five for each
// continue bought; the board is the stage file's.
constexpr int kFallbackMoves = 50;          // a stage whose file is not served
constexpr int kMostExtraMoves = 30;         // the move boost, five friends' move skills, a beginner's extras
constexpr int kContinueMoves = 5;           // the moves a continue adds
constexpr int kLargestBoardCells = 9 * 11;  // the largest board the stage files draw; also a board with no file
constexpr int kBoardsPerMove = 2;
// Happiness beyond the happiness blocks: the bonus of the moves left at the end, three a move,
// and as much again for the bursts of the end's special blocks.
constexpr int kHappinessPerMove = 6;
// A ticket takes a hundred broken blocks (two while the golden ticket runs), and no play
// earns more than this many.
constexpr int kMiniTicketBlocks = 100;
constexpr int kMaxMiniTicketsPerPlay = 50;

struct PlayLimits {
    int64_t moves = 0;   // every move the play may have had
    int cells = 0;       // the cells of its board
    int64_t blocks = 0;  // the most blocks of one kind it can break
};
// The limits of the open play `play` (a main stage's: its "stage", "continues" and "items").
PlayLimits LimitsOf(const HandlerContext& ctx, const Json& play);
// A play's report with each count bounded by LimitsOf (clamped and logged) and the keys no
// board writes dropped (logged). The events and the tickets read only the bounded report.
using Report = google::protobuf::Map<std::string, int32_t>;
Report BoundReport(const HandlerContext& ctx, const Json& play, const Report& reported);

}  // namespace local::stage

#pragma once
// Owned characters as the player state keeps them, and the master rows their rules read.
//
// Player fields:
//   "characters"        [{"uuid", "id", "type", "grade", "lv", "exp", "totalExp", "locked",
//                         "slot", "mainSkill", "subSkill", "bonusSkills"}], skills as
//                         {"id", "value"}; "slot" is "normal", "active", "mini" or absent. A
//                         character holds one slot at most: the town takes no active skill.
//   "nextCharacterUuid" the id the next new character gets
//   "collected"         every kind the player has owned, kept after the copy is gone
//   "slotReady"         {"<type>": UTC ms}: when the normal slot's product is ready (absent: now)
//   "gacha", "miniShop" the last visit of each shop (character_gacha.h, the mini handlers)
//   "characterMaxInventory", "closedCharacters": scenario overrides
//
// The tables are those the client reads: "character_data" (kinds), "character_level_data"
// (experience, rewards and medal costs per level and grade), "character_skill_value" (a
// skill's value by grade and level), "secret_inventory_data" and "game_constants".

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "common/Struct.pb.h"
#include "local/server/handler.h"
#include "local/server/handlers/secret_tools.h"

namespace local::character {

// Grades as the protocol numbers them; the level tables have columns for C to S.
constexpr int kGradeN = 0, kGradeC = 1, kGradeS = 4;
constexpr int kFirstMainType = 1, kLastMainType = 5, kMiniType = 7, kMaterialType = 9;
constexpr int kMiniMaxLevel = 10;
constexpr int kDefaultMaxInventory = 100;

struct Kind {
    int id = 0;
    int type = 0;
    int grade = 0;
    int special = 0;        // 1 special, 2 mini
    bool material = false;  // may be consumed by a level-up
    int upgradeId = 0;
    int mainSkill = 0, subSkill = 0, bonus1 = 0, bonus2 = 0;
    int setNo = 0;
    bool closed = false;  // published for a newer app version: left out of the book and the draws
    bool secret = false;

    bool IsMini() const { return special == 2; }
    bool IsSpecial() const { return special == 1; }
};

struct LevelRow {
    int exp[4] = {};        // experience that fills the level, grades C..S; 0: the grade's last
    int rewardExp[4] = {};  // what a material of the grade at this level gives
    int cost[4] = {};       // medals for consuming a material of this level, by the target's grade
};

// A secret tool that a secret character brings ("secret_inventory_data", tool type 0).
using local::SecretToolRow;

struct Masters {
    std::vector<Kind> kinds;                      // master order
    std::map<int, SecretToolRow> characterTools;  // by tool number
    std::map<int, size_t> byId;
    std::vector<LevelRow> levels;                             // entry l - 1 for level l
    std::map<std::tuple<int, int, int>, double> skillValues;  // (skill, grade, level)
    std::map<std::string, std::string> constants;

    const Kind* Find(int id) const;
    // The grade's last level (where its experience column is 0); 1 for grade N.
    int LastLevel(int grade) const;
    double SkillValue(int skill, int grade, int level) const;
    int Constant(const std::string& key, int fallback) const;
};

const Masters& Tables(const HandlerContext& ctx);

// ---- owned characters ----------------------------------------------------------------------
// Makes every member of the player state that these rules write, so that writing one later
// moves none of the others: the state is an ordered object, and a new member may move the rest.
// List calls it; a handler that keeps a member across writes calls it (or List) first.
void Prepare(HandlerContext& ctx);
// The owned list, with every entry given a stored id and the fields its kind implies that a
// scenario left out. Call before looking characters up.
Json& List(HandlerContext& ctx);
// The owned character of that id, or null.
Json* Find(HandlerContext& ctx, int64_t uuid);
const Json* Owned(const Json& player, int64_t uuid);
// A new character of a kind at a level, with a fresh id and its skills from the tables; it is
// added to the owned list and the collection. Returns it.
Json& Grant(HandlerContext& ctx, const Kind& kind, int level);
// Sets the kind, grade, level and the skills the tables give them; experience starts afresh.
void Become(HandlerContext& ctx, Json& c, const Kind& kind, int level);

int KindOf(const Json& c);
int Grade(const Json& c);
int Level(const Json& c);
int MainSkill(const Json& c);
bool InSlot(const Json& c, const char* slot);
// The owned character in the normal slot of a type, or null.
Json* NormalHolder(HandlerContext& ctx, int type);
Json* SlotHolder(HandlerContext& ctx, const char* slot);

// ---- collection ----------------------------------------------------------------------------
// Adds a kind to the collection; true when it was new.
bool Collect(HandlerContext& ctx, int kind);
std::vector<int> Collected(HandlerContext& ctx);
// The kinds the books never list: those the tables close, and a scenario's own.
std::vector<int> ClosedKinds(const HandlerContext& ctx);
int MaxInventory(const HandlerContext& ctx);

// ---- messages ------------------------------------------------------------------------------
// Fills the message of one owned character; `fallbackUuid` when the entry has no "uuid".
void Fill(const Json& c, int64_t fallbackUuid, Velmor::Struct::Character* out);
// The growth row of a kind at a grade and level, with the skills the tables give.
void FillGrowth(const Masters& m, const Kind& kind, int level, int totalExp, Velmor::Struct::CharacterGrowthInfo* out);
void PushChanged(HandlerContext& ctx, const std::vector<const Json*>& changed);
// The five normal slots' milliseconds to their product, value i for type i + 1.
void PushSkillValues(HandlerContext& ctx);
// The mini character's skill is ready again half an hour after a use; the player's
// "miniSkillReadyAt" holds the moment it is ready.
inline constexpr double kMiniSkillCoolDownMillis = 30.0 * 60 * 1000;
// Tickets held, the golden ticket's time left and the mini skill's cool-down while it runs
// (character_mini_handlers.cpp).
void PushMiniState(HandlerContext& ctx);
// Lengthens the golden ticket by `count` tickets' time (from now when none runs) and pushes it.
void AddGoldenTickets(HandlerContext& ctx, int count);
// Seconds between two products of the character in a normal slot; 0 when it makes none.
double ProductionSeconds(const Json& c);

// ---- purse ---------------------------------------------------------------------------------
// The player's holding of a currency the gacha or growth may charge; -1 for others.
int Holding(HandlerContext& ctx, int itemType);
void Spend(HandlerContext& ctx, int itemType, int amount);
void PushHolding(HandlerContext& ctx, int itemType);

// ---- the first puzzle pal ------------------------------------------------------------------
// The stage-11 lesson shows a friend on the board and its skill gauge, and the first draw's
// friend lives in the town: a player who readies stage 11 with that lesson not yet done and
// nobody in the puzzle slot is given a first pal of the lowest grade, put in the puzzle slot,
// once ("starterPal" marks it) (tutorial_handlers.cpp).
void GiveStarterPal(HandlerContext& ctx, int stage);

}  // namespace local::character

/*
 * Joins the owned characters in the player's JSON state to rules read from the master tables. The
 * first part turns database rows into a Masters value, which Tables gives to the rest of the code.
 * Nearly every lookup of an owned character goes through List, which repairs the state and fills
 * in missing fields before anything is searched; Owned is the read-only exception. Grant and
 * Become write characters, Collect records their kinds, and the fill and push functions turn the
 * result into protocol messages. References into the state are held across calls, which works
 * because Prepare creates the shared members first.
 */
#include "local/server/handlers/character_rules.h"

#include <algorithm>
#include <cstdlib>

#include "content/Character.pb.h"
#include "content/Item.pb.h"
#include "local/server/handlers/master_image.h"
#include "local/server/handlers/stage_rules.h"

namespace local::character {

namespace {

// The app version the kinds are compared with: a kind published for a later one is closed.
constexpr int kAppMajor = 1, kAppMinor = 0;

// Compares major and minor as whole numbers and ignores anything after them. Against 1.0, "1.2" is
// newer, while "1.0.5" is not, since the second strtol stops at the next dot. An empty text reads
// as 0.0 and so leaves the kind open.
bool NewerThanApp(const std::string& version) {
    char* end = nullptr;
    const long major = std::strtol(version.c_str(), &end, 10);
    const long minor = end && *end == '.' ? std::strtol(end + 1, nullptr, 10) : 0;
    return major > kAppMajor || (major == kAppMajor && minor > kAppMinor);
}

// The fallback also covers a value that is not a number, where Json's own value() would throw on
// the mismatch.
int64_t Int64(const Json& j, const char* key, int64_t fallback = 0) {
    auto it = j.find(key);
    return it != j.end() && it->is_number() ? it->get<int64_t>() : fallback;
}

Json Skill(const Masters& m, int id, int grade, int level) {
    // An id of 0 means no skill; the entry is still written, with value 0.0, so main and sub skill
    // keep the same shape for every kind.
    return Json{{"id", id}, {"value", id > 0 ? m.SkillValue(id, grade, level) : 0.0}};
}

// Values are looked up by the kind's grade, not by the grade stored in the character entry.
void SetSkills(const Masters& m, Json& c, const Kind& kind, int level) {
    c["mainSkill"] = Skill(m, kind.mainSkill, kind.grade, level);
    c["subSkill"] = Skill(m, kind.subSkill, kind.grade, level);
    // The array is written even when it stays empty, so a character that becomes another kind does
    // not keep the old kind's bonus skills.
    Json bonus = Json::array();
    for (int id : {kind.bonus1, kind.bonus2})
        if (id > 0) bonus.push_back(Skill(m, id, kind.grade, level));
    c["bonusSkills"] = bonus;
}

// Takes the larger of the stored counter and one past the highest id in the list, so ids a
// scenario wrote by hand are not given out again. With a counter of 3 and a character numbered 7,
// it returns 8 and stores 9.
int64_t NextUuid(HandlerContext& ctx) {
    int64_t next = Int64(ctx.player, "nextCharacterUuid", 1);
    for (const Json& c : ctx.player["characters"])
        if (c.is_object()) next = std::max(next, Int64(c, "uuid") + 1);
    ctx.player["nextCharacterUuid"] = next + 1;
    return next;
}

void FillSkill(const Json& skill, Velmor::Struct::CharacterSkill* out) {
    if (!skill.is_object()) return;
    const int id = skill.value("id", 0);
    // An id or type the protocol does not know leaves that field unset, while the value below is
    // still sent.
    if (Velmor::Enum::CharacterSkillId_IsValid(id)) out->set_id(static_cast<Velmor::Enum::CharacterSkillId>(id));
    // The skill's kind is its id's ten-thousands digit.
    if (Velmor::Enum::CharacterSkillType_IsValid(id / 10000))
        out->set_type(static_cast<Velmor::Enum::CharacterSkillType>(id / 10000));
    out->set_value(skill.value("value", 0.0));
}

}  // namespace

// ---- masters ---------------------------------------------------------------------------------

const Kind* Masters::Find(int id) const {
    // Returns a pointer into the shared tables, or null for an id without a row, which a
    // scenario's character may have.
    auto it = byId.find(id);
    return it == byId.end() ? nullptr : &kinds[it->second];
}

int Masters::LastLevel(int grade) const {
    // Grades outside C to S have no experience column, and grade - 1 would index outside the
    // array.
    if (grade < kGradeC || grade > kGradeS) return 1;
    // If a grade's column reads 10, 20, 0, the zero is at index 2 and the last level is 3. A
    // column without a zero runs to the end of the table.
    for (size_t l = 0; l < levels.size(); ++l)
        if (levels[l].exp[grade - 1] == 0) return static_cast<int>(l) + 1;
    return static_cast<int>(levels.size());
}

double Masters::SkillValue(int skill, int grade, int level) const {
    auto it = skillValues.find({skill, grade, level});
    return it == skillValues.end() ? 0.0 : it->second;
}

// The fallback serves only a missing key. A stored text goes through atoi, so one that does not
// start with a number gives 0.
int Masters::Constant(const std::string& key, int fallback) const {
    auto it = constants.find(key);
    return it == constants.end() ? fallback : std::atoi(it->second.c_str());
}

namespace {
const Masters& TablesOf(const std::filesystem::path& contentDir) {
    return ReadOncePerContent<Masters>(contentDir, [](const MasterImage& db, Masters& m) {
        std::set<int> secretNumbers;
        // This query has to run before the one on character_data, which tests each kind against
        // the numbers gathered here.
        db.Select("select id, tool_id, tool_str_id, ribbon_type, url from secret_inventory_data where tool_type = 0",
                  [&](sqlite3_stmt* s) {
                      SecretToolRow row{.id = sqlite3_column_int(s, 0),
                                        .toolId = sqlite3_column_int(s, 1),
                                        .strId = MasterImage::Text(s, 2),
                                        .ribbonType = sqlite3_column_int(s, 3),
                                        .url = MasterImage::Text(s, 4)};
                      secretNumbers.insert(row.toolId);
                      m.characterTools[row.toolId] = row;
                  });
        db.Select(
            "select id, char_type, rarity, special_type, lvup_material, upgrade_id, main_skill, sub_skill, "
            "bonus_skill_1, bonus_skill_2, set_no, version from character_data",
            [&](sqlite3_stmt* s) {
                Kind k;
                k.id = sqlite3_column_int(s, 0);
                k.type = sqlite3_column_int(s, 1);
                k.grade = sqlite3_column_int(s, 2);
                k.special = sqlite3_column_int(s, 3);
                // The column is inverted: 0 marks a kind that may be consumed. A NULL also reads
                // as 0 and so counts as material.
                k.material = sqlite3_column_int(s, 4) == 0;
                k.upgradeId = sqlite3_column_int(s, 5);
                k.mainSkill = sqlite3_column_int(s, 6);
                k.subSkill = sqlite3_column_int(s, 7);
                k.bonus1 = sqlite3_column_int(s, 8);
                k.bonus2 = sqlite3_column_int(s, 9);
                k.setNo = sqlite3_column_int(s, 10);
                k.closed = NewerThanApp(MasterImage::Text(s, 11));
                // Drops the last digit of the id and keeps the four before it: 1234567 gives
                // 123456, then 3456, which is looked up among the tool numbers.
                k.secret = secretNumbers.contains((k.id / 10) % 10000);
                // Stores an index rather than a pointer, because kinds is still growing and may
                // move its elements.
                m.byId[k.id] = m.kinds.size();
                m.kinds.push_back(k);
            });
        db.Select(
            "select level, exp_c, exp_b, exp_a, exp_s, rwd_exp_c, rwd_exp_b, rwd_exp_a, rwd_exp_s, cost_coin_c, "
            "cost_coin_b, cost_coin_a, cost_coin_s from character_level_data order by level",
            [&](sqlite3_stmt* s) {
                LevelRow row;
                for (int g = 0; g < 4; ++g) {
                    // The select lists three groups of four columns, each from C to S, after the
                    // level. For grade A, g is 2, so the columns are 3, 7 and 11; changing the
                    // select means changing these offsets.
                    row.exp[g] = sqlite3_column_int(s, 1 + g);
                    row.rewardExp[g] = sqlite3_column_int(s, 5 + g);
                    row.cost[g] = sqlite3_column_int(s, 9 + g);
                }
                // Rows are placed by position, so the query's order by level is what makes entry l
                // - 1 belong to level l.
                m.levels.push_back(row);
            });
        db.Select("select skillid, rarity, level, value from character_skill_value", [&](sqlite3_stmt* s) {
            m.skillValues[{sqlite3_column_int(s, 0), sqlite3_column_int(s, 1), sqlite3_column_int(s, 2)}] =
                sqlite3_column_double(s, 3);
        });
        db.Select("select keyname, value from game_constants",
                  [&](sqlite3_stmt* s) { m.constants[MasterImage::Text(s, 0)] = MasterImage::Text(s, 1); });
    });
}

// Every world entry lists the characters.
[[maybe_unused]] const bool kWarmed = AddTableWarmUp([](const std::filesystem::path& dir) { (void)TablesOf(dir); });
}  // namespace

const Masters& Tables(const HandlerContext& ctx) { return TablesOf(ctx.contentDir); }

// ---- owned characters ------------------------------------------------------------------------

void Prepare(HandlerContext& ctx) {
    Json& player = ctx.player;
    // A member of the wrong type is replaced too, so later code can index these without testing
    // them again.
    for (const char* key : {"collected", "characters"})
        if (!player.contains(key) || !player[key].is_array()) player[key] = Json::array();
    for (const char* key : {"slotReady", "gacha", "miniShop", "purse"})
        if (!player.contains(key) || !player[key].is_object()) player[key] = Json::object();
    if (!player.contains("nextCharacterUuid")) player["nextCharacterUuid"] = 1;
}

Json& List(HandlerContext& ctx) {
    Prepare(ctx);
    Json& list = ctx.player["characters"];
    if (!list.is_array()) list = Json::array();
    const Masters& m = Tables(ctx);
    for (Json& c : list) {
        // Entries that are not objects stay in the list untouched, which is why the searches below
        // test is_object again.
        if (!c.is_object()) continue;
        // An id given once is the character's for good, whatever the order of the list.
        if (Int64(c, "uuid") < 1) c["uuid"] = NextUuid(ctx);
        const Kind* kind = m.Find(c.value("id", 0));
        // A character of an unknown kind gets its id but none of the fields that need a master
        // row.
        if (!kind) continue;
        if (!c.contains("type")) c["type"] = kind->type;
        if (!c.contains("grade")) c["grade"] = kind->grade;
        // The level has to be set before the skills and the total experience, as both are derived
        // from it.
        if (!c.contains("lv")) c["lv"] = 1;
        // A missing main skill causes all three skill fields to be rebuilt, replacing any sub or
        // bonus skills the entry already had.
        if (!c.contains("mainSkill")) SetSkills(m, c, *kind, Level(c));
        // The total is taken from the character's own level row: level 3 of grade B reads
        // levels[2].exp[1]. Grade N or a level outside the table gives 0.
        if (!c.contains("totalExp")) {
            const int level = Level(c), grade = Grade(c);
            c["totalExp"] =
                grade >= kGradeC && grade <= kGradeS && level >= 1 && level <= static_cast<int>(m.levels.size())
                    ? m.levels[static_cast<size_t>(level - 1)].exp[grade - 1]
                    : 0;
        }
    }
    return list;
}

// The pointer refers into the list itself, so it must not be used after a character is added or
// removed.
Json* Find(HandlerContext& ctx, int64_t uuid) {
    for (Json& c : List(ctx))
        if (c.is_object() && Int64(c, "uuid") == uuid) return &c;
    return nullptr;
}

// Reads the state as it stands and repairs nothing, so it works on a const player. An entry that
// List has not yet numbered counts as id 0 here.
const Json* Owned(const Json& player, int64_t uuid) {
    auto it = player.find("characters");
    if (it == player.end() || !it->is_array()) return nullptr;
    for (const Json& c : *it)
        if (c.is_object() && c.value("uuid", int64_t{0}) == uuid) return &c;
    return nullptr;
}

// Leaves "uuid", "slot" and "locked" alone, so a character that changes kind keeps its identity
// and its place.
void Become(HandlerContext& ctx, Json& c, const Kind& kind, int level) {
    const Masters& m = Tables(ctx);
    c["id"] = kind.id;
    c["type"] = kind.type;
    c["grade"] = kind.grade;
    c["lv"] = level;
    c["exp"] = 0;
    const bool hasRow = kind.grade >= kGradeC && level >= 1 && level <= static_cast<int>(m.levels.size());
    c["totalExp"] = hasRow ? m.levels[static_cast<size_t>(level - 1)].exp[kind.grade - 1] : 0;
    SetSkills(m, c, kind, level);
}

Json& Grant(HandlerContext& ctx, const Kind& kind, int level) {
    // This reference stays valid through Collect and NextUuid because List has already created the
    // members they write.
    Json& list = List(ctx);
    Collect(ctx, kind.id);
    Json c = {{"uuid", NextUuid(ctx)}};
    Become(ctx, c, kind, level);
    // Appending may move the whole array, so pointers obtained earlier from Find or the slot
    // searches are invalid after a grant.
    list.push_back(std::move(c));
    return list.back();
}

int KindOf(const Json& c) { return c.value("id", 0); }
int Grade(const Json& c) { return c.value("grade", 0); }
int Level(const Json& c) { return c.value("lv", 1); }
int MainSkill(const Json& c) {
    auto it = c.find("mainSkill");
    return it != c.end() && it->is_object() ? it->value("id", 0) : 0;
}

bool InSlot(const Json& c, const char* slot) {
    auto it = c.find("slot");
    return it != c.end() && it->is_string() && it->get<std::string>() == slot;
}

Json* NormalHolder(HandlerContext& ctx, int type) {
    for (Json& c : List(ctx))
        if (c.is_object() && InSlot(c, "normal") && c.value("type", 0) == type) return &c;
    return nullptr;
}

Json* SlotHolder(HandlerContext& ctx, const char* slot) {
    for (Json& c : List(ctx))
        if (c.is_object() && InSlot(c, slot)) return &c;
    return nullptr;
}

// ---- collection ------------------------------------------------------------------------------

std::vector<int> Collected(HandlerContext& ctx) {
    std::vector<int> kinds;
    if (ctx.player.contains("collected") && ctx.player["collected"].is_array())
        for (const Json& k : ctx.player["collected"])
            if (k.is_number_integer()) kinds.push_back(k.get<int>());
    // What the player owns now was collected as well, scenario characters included.
    for (const Json& c : List(ctx))
        if (c.is_object() && !std::ranges::count(kinds, KindOf(c))) kinds.push_back(KindOf(c));
    return kinds;
}

// A kind counts as new only if it is neither recorded nor owned. With [101] recorded and a 205
// owned, collecting 205 returns false, yet the list written back is [101, 205].
bool Collect(HandlerContext& ctx, int kind) {
    std::vector<int> kinds = Collected(ctx);
    const bool fresh = !std::ranges::count(kinds, kind);
    if (fresh) kinds.push_back(kind);
    ctx.player["collected"] = kinds;
    return fresh;
}

std::vector<int> ClosedKinds(const HandlerContext& ctx) {
    std::vector<int> kinds;
    for (const Kind& kind : Tables(ctx).kinds)
        if (kind.closed) kinds.push_back(kind.id);
    // The player is const here, and indexing a const object requires the key to exist, so contains
    // has to come first.
    if (ctx.player.contains("closedCharacters") && ctx.player["closedCharacters"].is_array())
        for (const Json& k : ctx.player["closedCharacters"])
            if (k.is_number_integer() && !std::ranges::count(kinds, k.get<int>())) kinds.push_back(k.get<int>());
    return kinds;
}

int MaxInventory(const HandlerContext& ctx) {
    return stage::Int(ctx.player, "characterMaxInventory", kDefaultMaxInventory);
}

// ---- messages --------------------------------------------------------------------------------

void Fill(const Json& c, int64_t fallbackUuid, Velmor::Struct::Character* character) {
    character->set_itemuuid(c.value("uuid", fallbackUuid));
    character->set_itemuid(c.value("id", 0));
    int type = c.value("type", 1);
    // A number outside the enum would not be a valid protocol value, so the field keeps its
    // default instead.
    if (Velmor::Enum::CharacterType_IsValid(type)) character->set_type(static_cast<Velmor::Enum::CharacterType>(type));
    int grade = c.value("grade", 0);
    if (Velmor::Enum::CharacterGrade_IsValid(grade))
        character->set_grade(static_cast<Velmor::Enum::CharacterGrade>(grade));
    character->set_lv(c.value("lv", 1));
    character->set_exp(c.value("exp", 0));
    character->set_totalexp(c.value("totalExp", 0));
    if (c.contains("mainSkill")) FillSkill(c["mainSkill"], character->mutable_mainskill());
    if (c.contains("subSkill")) FillSkill(c["subSkill"], character->mutable_subskill());
    if (c.contains("bonusSkills") && c["bonusSkills"].is_array())
        for (const Json& b : c["bonusSkills"]) FillSkill(b, character->add_bonusskills());
    // All three flags come from the one "slot" string, so at most one of them can be true.
    character->set_isequippednormalslot(InSlot(c, "normal"));
    character->set_isequippedactiveslot(InSlot(c, "active"));
    character->set_isequippedminislot(InSlot(c, "mini"));
    character->set_islocked(c.value("locked", false));
}

void FillGrowth(const Masters& m, const Kind& kind, int level, int totalExp, Velmor::Struct::CharacterGrowthInfo* out) {
    out->set_charitemuid(kind.id);
    if (Velmor::Enum::CharacterGrade_IsValid(kind.grade))
        out->set_grade(static_cast<Velmor::Enum::CharacterGrade>(kind.grade));
    out->set_lv(level);
    out->set_totalexp(totalExp);
    FillSkill(Skill(m, kind.mainSkill, kind.grade, level), out->mutable_mainskill());
    FillSkill(Skill(m, kind.subSkill, kind.grade, level), out->mutable_subskill());
    for (int id : {kind.bonus1, kind.bonus2})
        if (id > 0) FillSkill(Skill(m, id, kind.grade, level), out->add_bonusskills());
}

// Null entries are skipped, so results of Find or a slot search can be passed unchecked. The
// pointers must still be valid, which means collecting them after any grant.
void PushChanged(HandlerContext& ctx, const std::vector<const Json*>& changed) {
    Velmor::Character::CharacterChangePush push;
    for (const Json* c : changed)
        if (c) Fill(*c, 0, push.add_characters());
    ctx.AddPush(push);
}

double ProductionSeconds(const Json& c) {
    const int skill = MainSkill(c);
    if (skill / 10000 != Velmor::Enum::PRODUCTION_SKILL) return 0;
    return c["mainSkill"].value("value", 0.0);
}

void PushSkillValues(HandlerContext& ctx) {
    Velmor::Character::CharacterSkillValueSyncPush push;
    // One branch is a temporary, so this is a copy of the member, and the writes List may make
    // during the loop do not affect it.
    const Json& ready = ctx.player.contains("slotReady") ? ctx.player["slotReady"] : Json::object();
    for (int type = kFirstMainType; type <= kLastMainType; ++type) {
        const Json* holder = NormalHolder(ctx, type);
        // An empty slot, or one whose character makes no product, still sends 0, because the
        // client's values are matched to types by position.
        int64_t left = 0;
        // With "2" ready at 10000 and the time at 4000, the second value is 6000. At 12000 the
        // difference is negative and is raised to 0, as happens for a missing entry.
        if (holder && ProductionSeconds(*holder) > 0 && ready.is_object())
            left = std::max<int64_t>(0, Int64(ready, std::to_string(type).c_str()) - ctx.nowMillis);
        push.add_equippedskillvalues(static_cast<double>(left));
    }
    ctx.AddPush(push);
}

// ---- purse -----------------------------------------------------------------------------------

namespace {
// A currency added here also needs a case in PushHolding, or its changes are stored without being
// pushed.
const char* PurseKey(int itemType) {
    switch (itemType) {
        case Velmor::Enum::GEM_ITEM: return "gem";
        case Velmor::Enum::BELL_ITEM: return "bell";
        case Velmor::Enum::PANKORO_MEDAL_ITEM: return "pankoroMedal";
        case Velmor::Enum::HP_ITEM: return "hp";
        case Velmor::Enum::MINI_CHARACTER_TICKET: return "miniTicket";
        default: return nullptr;
    }
}
}  // namespace

int Holding(HandlerContext& ctx, int itemType) {
    const char* key = PurseKey(itemType);
    // The -1 tells an unsupported currency from an empty purse, which gives 0.
    return key ? stage::Int(ctx.player["purse"], key) : -1;
}

void Spend(HandlerContext& ctx, int itemType, int amount) {
    // The balance is not tested: spending 5 of 3 stores -2, so comparing with Holding is left to
    // the caller. Unsupported types change nothing.
    if (const char* key = PurseKey(itemType)) ctx.player["purse"][key] = Holding(ctx, itemType) - amount;
}

// Sends the holding as it is at the time of the call, so it belongs after Spend.
void PushHolding(HandlerContext& ctx, int itemType) {
    switch (itemType) {
        case Velmor::Enum::GEM_ITEM: return stage::PushGems(ctx);
        case Velmor::Enum::BELL_ITEM: return stage::PushBells(ctx);
        case Velmor::Enum::PANKORO_MEDAL_ITEM: return stage::PushMedals(ctx);
        case Velmor::Enum::HP_ITEM: return stage::PushHearts(ctx);
        case Velmor::Enum::MINI_CHARACTER_TICKET: {
            Velmor::Item::MiniCharacterTicketInventorySyncPush push;
            push.set_ticketqty(Holding(ctx, itemType));
            return ctx.AddPush(push);
        }
        default: return;
    }
}

}  // namespace local::character

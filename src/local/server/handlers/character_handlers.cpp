// The character room and book, the slots, the lock, the harvest of a production skill, and the
// level-up and grade-up of the main characters. Each request names owned characters by their
// stored ids; the changed ones go back as pushes ahead of the answer.

#include <algorithm>
#include <string>
#include <vector>

#include "common/Error.pb.h"
#include "content/Character.pb.h"
#include "local/server/handler.h"
#include "local/server/handlers/character_rules.h"
#include "local/server/handlers/stage_rules.h"

namespace {

namespace ch = local::character;
namespace err = Velmor::Error;
using local::HandlerContext;
using local::Json;
using namespace Velmor::Character;

// At most this many of the five town slots may hold a producing friend; a level-up takes up to
// three materials.
constexpr int kMaxProducers = 3;
constexpr int kMaxMaterials = 3;
// What one harvest gives: a heart or a gem.
constexpr int kHarvestQty = 1;

// The integer division drops the last four digits, so the whole range of ids sharing the leading
// part counts as active: 20015 / 10000 is 2, as is 29999 / 10000.
bool ActiveSkill(int skill) { return skill / 10000 == Velmor::Enum::ACTIVE_SKILL; }
bool MiniSkill(int skill) { return skill / 10000 == Velmor::Enum::COOL_TIME_ACTIVE_SKILL; }
// A null pointer counts as not producing, so the result of a slot lookup can be passed in directly
// when the slot is empty.
bool Producing(const Json* c) { return c && ch::MainSkill(*c) / 10000 == Velmor::Enum::PRODUCTION_SKILL; }
int64_t Uuid(const Json& c) { return c.value("uuid", int64_t{0}); }
// Json object keys are strings, so the type number is turned into text to index "slotReady".
std::string TypeKey(const Json& c) { return std::to_string(c.value("type", 0)); }

void EnterCharacterRoom(HandlerContext& ctx, const EnterCharacterRoomReq&, EnterCharacterRoomRes& res) {
    res.set_charactermaxinventory(ch::MaxInventory(ctx));
}

void EnterCharacterCollection(HandlerContext& ctx, const EnterCharacterCollectionReq&,
                              EnterCharacterCollectionRes& res) {
    for (int kind : ch::Collected(ctx)) res.add_charuids(kind);
    for (int kind : ch::ClosedKinds(ctx)) res.add_closedcharuid(kind);
    res.set_charactermaxinventory(ch::MaxInventory(ctx));
}

// The next product of a town slot is due one production period after now.
void StartProduction(HandlerContext& ctx, const Json& c) {
    // Due times are kept per character type, not per character. Putting another friend of the same
    // type in the town therefore overwrites the old due time, and progress towards the former
    // friend's product is lost.
    Json& ready = ctx.player["slotReady"];
    // The period is converted to whole milliseconds after the multiplication, so fractions of a
    // second survive: 1.5 seconds becomes 1500. A friend that produces nothing has the entry
    // removed, so no due time of its predecessor stays behind.
    const double seconds = ch::ProductionSeconds(c);
    if (seconds > 0)
        ready[TypeKey(c)] = ctx.nowMillis + static_cast<int64_t>(seconds * 1000);
    else
        ready.erase(TypeKey(c));
}

void EquipNormalSlot(HandlerContext& ctx, const EquipCharacterNormalSlotReq& req, EquipCharacterNormalSlotRes& res) {
    Json* c = ch::Find(ctx, req.charitemuuid());
    if (!c) return ctx.Fail(err::NOT_ENOUGH_CHARACTER);
    // The type also decides which town slot is meant: the request names no slot, and each main
    // type has one holder.
    const int type = c->value("type", 0), skill = ch::MainSkill(*c);
    // The town takes the five main characters, without an active or a mini skill.
    if (type < ch::kFirstMainType || type > ch::kLastMainType || ActiveSkill(skill) || MiniSkill(skill))
        return ctx.Fail(err::UNABLE_EQUIP_DIFFERENT_TYPE_CHARACTER);
    if (ch::InSlot(*c, "normal")) return ctx.Fail(err::ALREADY_EQUIPPED_CHARACTER);
    // The holder of this type's slot is looked up before anything changes. It may be null, which
    // the producer count, the erase and the push below all allow for.
    Json* former = ch::NormalHolder(ctx, type);
    // Counts the newcomer and the holders of the other four types. The present holder of this type
    // is left out because it is about to be displaced: with two producers elsewhere, swapping one
    // producer for another gives 3 and passes, while three elsewhere plus a producing newcomer
    // gives 4 and is refused.
    int producers = Producing(c) ? 1 : 0;
    for (int t = ch::kFirstMainType; t <= ch::kLastMainType; ++t)
        if (t != type && Producing(ch::NormalHolder(ctx, t))) ++producers;
    if (producers > kMaxProducers) return ctx.Fail(err::EXCEED_SELECT_CHARACTER);
    // "slot" is a single field of the character, so the former holder must lose it before the
    // newcomer gets it; otherwise two friends of one type would claim the same place.
    if (former) former->erase("slot");
    (*c)["slot"] = "normal";
    // Runs on every successful equip, so a producer moved in starts a full period and can't be
    // harvested at once.
    StartProduction(ctx, *c);
    res.set_charitemuuid(req.charitemuuid());
    ch::PushChanged(ctx, {former, c});
    ch::PushSkillValues(ctx);
}

void EquipActiveSlot(HandlerContext& ctx, const EquipCharacterActiveSlotReq& req, EquipCharacterActiveSlotRes& res) {
    Json* c = ch::Find(ctx, req.charitemuuid());
    if (!c) return ctx.Fail(err::NOT_ENOUGH_CHARACTER);
    if (!ActiveSkill(ch::MainSkill(*c))) return ctx.Fail(err::UNABLE_EQUIP_DIFFERENT_TYPE_CHARACTER);
    if (ch::InSlot(*c, "active")) return ctx.Fail(err::ALREADY_EQUIPPED_CHARACTER);
    // Unlike the town, which has a holder per type, there is one active slot for all types, so the
    // former holder may be of a different type.
    Json* former = ch::SlotHolder(ctx, "active");
    if (former) former->erase("slot");
    (*c)["slot"] = "active";
    res.set_charitemuuid(req.charitemuuid());
    ch::PushChanged(ctx, {former, c});
}

void LockCharacter(HandlerContext& ctx, const LockCharacterReq& req, LockCharacterRes& res) {
    Json* c = ch::Find(ctx, req.charitemuuid());
    if (!c) return ctx.Fail(err::NOT_ENOUGH_CHARACTER);
    // Asking for the state the character already has is an error, not a silent success; the error
    // code tells the client which state that is. A character without the field counts as unlocked.
    if (c->value("locked", false) == req.lock()) return ctx.Fail(req.lock() ? err::ALREADY_LOCK : err::ALREADY_UNLOCK);
    (*c)["locked"] = req.lock();
    ch::Fill(*c, 0, res.mutable_aftercharacter());
    ch::PushChanged(ctx, {c});
}

// A town slot's product, once it is due: a heart (while the hearts are not full) or a gem.
void HarvestProduct(HandlerContext& ctx, const HarvestCharacterSkillProductReq& req,
                    HarvestCharacterSkillProductRes& res) {
    // Comes before every check, so the hearts are refilled even when the harvest is then refused,
    // and the comparison with the maximum further down works on the refilled count.
    local::stage::RefillHearts(ctx);
    Json* c = ch::Find(ctx, req.charitemuuid());
    if (!c) return ctx.Fail(err::NOT_ENOUGH_CHARACTER);
    if (!ch::InSlot(*c, "normal")) return ctx.Fail(err::UNABLE_NOT_EQUIP_CHARACTER);
    const int skill = ch::MainSkill(*c);
    // Compared as whole skill ids, not by the leading part as in Producing, because the id also
    // decides which item is given.
    if (skill != Velmor::Enum::HP_PRODUCTION && skill != Velmor::Enum::GEM_PRODUCTION)
        return ctx.Fail(err::UNABLE_NOT_PRODUCT_SKILL);
    const Json& ready = ctx.player["slotReady"];
    // A due time equal to the present moment is already ripe. A type without an entry reads as 0
    // and is ripe as well.
    if (ready.value(TypeKey(*c), int64_t{0}) > ctx.nowMillis) return ctx.Fail(err::UNABLE_NOT_PRODUCT_HARVEST_TIME);
    const bool hearts = skill == Velmor::Enum::HP_PRODUCTION;
    const int itemType = hearts ? Velmor::Enum::HP_ITEM : Velmor::Enum::GEM_ITEM;
    // Only hearts have this cap; a gem can be harvested however many are held. The refusal comes
    // before the timer restarts, so the ripe product stays available until there is room for it.
    if (hearts && ch::Holding(ctx, itemType) >= local::stage::HeartMax(ctx)) return ctx.Fail(err::EXCEED_HP);
    // Spending a negative quantity adds to the holding.
    ch::Spend(ctx, itemType, -kHarvestQty);
    // The next period counts from the moment of harvest, not from when the product became due, so
    // waiting does not pile up products.
    StartProduction(ctx, *c);
    res.set_charitemuuid(req.charitemuuid());
    auto* reward = res.mutable_reward();
    reward->set_rewardtype(Velmor::Enum::ITEM_REWARD);
    reward->set_itemtype(static_cast<Velmor::Enum::ItemType>(itemType));
    reward->set_itemqty(kHarvestQty);
    ch::PushHolding(ctx, itemType);
    ch::PushSkillValues(ctx);
}

// ---- level-up ------------------------------------------------------------------------------

// The target of a level-up or grade-up, or null with the request failed.
const ch::Kind* GrowthTarget(HandlerContext& ctx, int64_t uuid, Json** out) {
    // Callers get two results: the kind as the return value and the stored character through out,
    // which is written only on success. The character points into the player's list, so it must
    // not be used once entries are removed.
    Json* c = ch::Find(ctx, uuid);
    if (!c) {
        ctx.Fail(err::NOT_ENOUGH_CHARACTER);
        return nullptr;
    }
    const ch::Kind* kind = ch::Tables(ctx).Find(ch::KindOf(*c));
    // Grade N has no levels to climb; minis grow with tickets, materials not at all.
    if (!kind || ch::Grade(*c) < ch::kGradeC || kind->IsMini() || kind->type == ch::kMaterialType) {
        ctx.Fail(err::UNABLE_LEVEL_UP_CHARACTER);
        return nullptr;
    }
    *out = c;
    return kind;
}

// Levels count from 1 and rows from 0, so level 1 is row 0. A level outside the table gives null.
const ch::LevelRow* LevelRowOf(const ch::Masters& m, int level) {
    return level >= 1 && level <= static_cast<int>(m.levels.size()) ? &m.levels[static_cast<size_t>(level - 1)]
                                                                    : nullptr;
}

void EnterLevelUp(HandlerContext& ctx, const EnterCharacterLevelUpReq& req, EnterCharacterLevelUpRes& res) {
    Json* c = nullptr;
    const ch::Kind* kind = GrowthTarget(ctx, req.charitemuuid(), &c);
    if (!kind) return;
    const ch::Masters& m = ch::Tables(ctx);
    const int grade = ch::Grade(*c);
    res.set_charitemuuid(req.charitemuuid());
    // The row is used without a null check, so the level table must reach at least the last level
    // of each grade. Grade columns count from 0, hence grade - 1.
    for (int level = 1; level <= m.LastLevel(grade); ++level)
        ch::FillGrowth(m, *kind, level, LevelRowOf(m, level)->exp[grade - 1], res.add_growthinfos());
    // Sends the full tables for all growable grades, not just the target's: materials may be of
    // any of these grades, and their reward depends on their own grade and level.
    for (int g = ch::kGradeC; g <= ch::kGradeS; ++g) {
        auto* exps = res.add_expsbygrade();
        auto* costs = res.add_costpankoromedalsbygrade();
        for (const ch::LevelRow& row : m.levels) {
            exps->add_expsbylv(row.rewardExp[g - 1]);
            costs->add_costpankoromedalbylv(row.cost[g - 1]);
        }
    }
}

bool InVictoriesSquad(const HandlerContext& ctx, int64_t uuid) {
    // The player is const here, and indexing a const Json with an absent key is not allowed, so
    // each key is tested first. The conditional yields a temporary copy, which the const reference
    // keeps alive.
    const Json& stages = ctx.player.contains("eventStages") ? ctx.player["eventStages"] : Json::object();
    if (!stages.is_object() || !stages.contains("victories") || !stages["victories"].is_object()) return false;
    const Json& team = stages["victories"].contains("team") ? stages["victories"]["team"] : Json::array();
    return team.is_array() && std::ranges::count(team, Json(uuid)) > 0;
}

// Why a material may not feed the target, or 0.
int MaterialRefusal(HandlerContext& ctx, const Json& target, const ch::Kind& targetKind, const Json& m) {
    if (m.value("locked", false)) return err::UNABLE_USE_LOCK_CHARACTER;
    // Any slot at all protects a character from being consumed, and so does a place in the team
    // stored under "victories", which is not recorded in the "slot" field.
    if (m.contains("slot") || InVictoriesSquad(ctx, Uuid(m))) return err::UNABLE_USE_EQUIP_CHARACTER;
    const ch::Kind* kind = ch::Tables(ctx).Find(ch::KindOf(m));
    if (!kind || !kind->material || kind->IsMini() || ch::Grade(m) < ch::kGradeC)
        return err::UNABLE_USE_DIFFERENT_TYPE_CHARACTER;
    // A material kind feeds anyone; other friends feed their own kind of friend.
    if (kind->type == ch::kMaterialType) return 0;
    // Special friends feed any special friend whatever its type. Ordinary ones must share the
    // target's type, and the two groups never mix.
    const bool sameKind = kind->IsSpecial() == targetKind.IsSpecial() &&
                          (kind->IsSpecial() || m.value("type", 0) == target.value("type", 0));
    return sameKind ? 0 : err::UNABLE_USE_DIFFERENT_TYPE_CHARACTER;
}

void LevelUp(HandlerContext& ctx, const LevelUpCharacterReq& req, LevelUpCharacterRes& res) {
    const auto& chosen = req.selectedcharitemuuids();
    if (chosen.empty()) return ctx.Fail(err::NOT_ENOUGH_CHARACTER);
    if (chosen.size() > kMaxMaterials) return ctx.Fail(err::EXCEED_SELECT_CHARACTER);
    Json* target = nullptr;
    const ch::Kind* kind = GrowthTarget(ctx, req.charitemuuid(), &target);
    if (!kind) return;
    const ch::Masters& m = ch::Tables(ctx);
    // Both are read once, before any change: the grade picks the column for experience and price,
    // and last bounds the climb.
    const int grade = ch::Grade(*target), last = m.LastLevel(grade);
    int level = ch::Level(*target);
    if (level >= last) return ctx.Fail(err::ALREADY_MAX_LV_CHARACTER);

    int gained = 0, price = 0;
    for (int i = 0; i < chosen.size(); ++i) {
        const int64_t uuid = chosen[i];
        // Looks only at the entries before this one, so an id repeated in the list is caught at
        // its second appearance. Without this, one material would be paid out several times but
        // removed once.
        if (uuid == req.charitemuuid() || std::count(chosen.begin(), chosen.begin() + i, uuid))
            return ctx.Fail(err::DUP_SELECT_CHARACTER);
        const Json* material = ch::Find(ctx, uuid);
        if (!material) return ctx.Fail(err::NOT_ENOUGH_CHARACTER);
        if (int refusal = MaterialRefusal(ctx, *target, *kind, *material)) return ctx.Fail(refusal);
        // Experience by the material's grade and level, the price by the target's grade.
        if (const ch::LevelRow* row = LevelRowOf(m, ch::Level(*material))) {
            // With a grade B target and a grade C material at level 5, the reward comes from row
            // 5, column C, and the price from row 5, column B.
            gained += row->rewardExp[ch::Grade(*material) - 1];
            price += row->cost[grade - 1];
        }
    }
    // The last check that can refuse the request. Nothing above it alters the target, the medals
    // or the materials, so a refusal costs the player nothing.
    if (ch::Holding(ctx, Velmor::Enum::PANKORO_MEDAL_ITEM) < price) return ctx.Fail(err::NOT_ENOUGH_PANKORO_MEDAL);

    // The walk the client previews: whole levels while the experience fills them.
    int exp = target->value("exp", 0) + gained;
    int need = LevelRowOf(m, level) ? LevelRowOf(m, level)->exp[grade - 1] : 0;
    if (exp != 0)
        while (exp >= need && level < last) {
            // Say a target at level 3 has 170 experience in total, level 3 needs 100 and level 4
            // needs 150: one pass leaves 70 at level 4, and 70 < 150 ends the walk. Reaching the
            // last level also ends it, and what is left over is dropped below.
            exp -= need;
            ++level;
            need = LevelRowOf(m, level)->exp[grade - 1];
        }
    // Must be filled before Become, which changes the same stored entry.
    ch::Fill(*target, 0, res.mutable_beforecharacter());
    ch::Become(ctx, *target, *kind, level);
    (*target)["exp"] = level >= last ? 0 : exp;
    ch::Fill(*target, 0, res.mutable_aftercharacter());
    ch::Spend(ctx, Velmor::Enum::PANKORO_MEDAL_ITEM, price);

    CharacterDecreasePush decrease;
    for (int64_t uuid : chosen) decrease.add_charitemuuids(uuid);
    // Takes a pointer into the list, so it has to run before the materials are erased.
    ch::PushChanged(ctx, {target});
    // The target is not used past here: removing the materials moves the list's entries.
    Json& list = ch::List(ctx);
    // Erasing returns the iterator to the following entry, so the loop steps forward only when it
    // keeps one.
    for (auto it = list.begin(); it != list.end();)
        it = std::count(chosen.begin(), chosen.end(), Uuid(*it)) ? list.erase(it) : it + 1;
    ctx.AddPush(decrease);
    ch::PushHolding(ctx, Velmor::Enum::PANKORO_MEDAL_ITEM);
    // The slot is taken from the reply filled earlier, because the target pointer may no longer
    // refer to the same character.
    if (res.aftercharacter().isequippednormalslot()) ch::PushSkillValues(ctx);
}

// ---- grade-up ------------------------------------------------------------------------------

constexpr const char* kGradeUpCosts[] = {"friends_gradeup_cost_c_b", "friends_gradeup_cost_b_a",
                                         "friends_gradeup_cost_a_s"};

// The kind a top-level character becomes and its gem price; null with the request failed.
const ch::Kind* NextGrade(HandlerContext& ctx, int64_t uuid, Json** target, int* costGem) {
    const ch::Kind* kind = GrowthTarget(ctx, uuid, target);
    if (!kind) return nullptr;
    const ch::Masters& m = ch::Tables(ctx);
    const int grade = ch::Grade(**target);
    const ch::Kind* next = m.Find(kind->upgradeId);
    // The grade test also protects the price lookup below: grades C, B and A map to indexes 0, 1
    // and 2, and S would run past the array. GrowthTarget has already refused anything under C.
    if (!next || grade >= ch::kGradeS || ch::Level(**target) < m.LastLevel(grade)) {
        ctx.Fail(err::UNABLE_GRADE_UP_CHARACTER);
        return nullptr;
    }
    *costGem = m.Constant(kGradeUpCosts[grade - ch::kGradeC], 0);
    return next;
}

void EnterGradeUp(HandlerContext& ctx, const EnterCharacterGradeUpReq& req, EnterCharacterGradeUpRes& res) {
    Json* target = nullptr;
    int cost = 0;
    const ch::Kind* next = NextGrade(ctx, req.charitemuuid(), &target, &cost);
    if (!next) return;
    const ch::Masters& m = ch::Tables(ctx);
    const int level = ch::Level(*target);
    const ch::LevelRow* row = LevelRowOf(m, level);
    res.set_charitemuuid(req.charitemuuid());
    // The preview uses the current level with the next grade's kind and experience column,
    // matching GradeUp, which keeps the level.
    ch::FillGrowth(m, *next, level, row ? row->exp[next->grade - 1] : 0, res.mutable_nextgrowthinfo());
    res.set_costgem(cost);
}

// The copy keeps its id and level and becomes the next grade's kind.
void GradeUp(HandlerContext& ctx, const GradeUpCharacterReq& req, GradeUpCharacterRes& res) {
    Json* target = nullptr;
    int cost = 0;
    const ch::Kind* next = NextGrade(ctx, req.charitemuuid(), &target, &cost);
    if (!next) return;
    if (ch::Holding(ctx, Velmor::Enum::GEM_ITEM) < cost) return ctx.Fail(err::NOT_ENOUGH_GEM);
    ch::Spend(ctx, Velmor::Enum::GEM_ITEM, cost);
    ch::Fill(*target, 0, res.mutable_beforecharacter());
    // Collect is called for its effect as well as its answer: it records the new kind and tells
    // whether it was new to the collection.
    res.set_isnewcollection(ch::Collect(ctx, next->id));
    // The level is at its maximum for the old grade here. LevelUp stores 0 experience on reaching
    // that maximum, so the climb in the new grade starts without a remainder.
    ch::Become(ctx, *target, *next, ch::Level(*target));
    ch::Fill(*target, 0, res.mutable_aftercharacter());
    ch::PushChanged(ctx, {target});
    ch::PushHolding(ctx, Velmor::Enum::GEM_ITEM);
    if (ch::InSlot(*target, "normal")) ch::PushSkillValues(ctx);
}

// Initialised when the program starts, which is what makes these handlers known. The && chain
// stops at the first Add that returns false, leaving the ones after it unregistered.
const bool registered = local::Handlers::Add(&EnterCharacterRoom) && local::Handlers::Add(&EnterCharacterCollection) &&
                        local::Handlers::Add(&EquipNormalSlot) && local::Handlers::Add(&EquipActiveSlot) &&
                        local::Handlers::Add(&LockCharacter) && local::Handlers::Add(&HarvestProduct) &&
                        local::Handlers::Add(&EnterLevelUp) && local::Handlers::Add(&LevelUp) &&
                        local::Handlers::Add(&EnterGradeUp) && local::Handlers::Add(&GradeUp);

}  // namespace

// The character requests played through the real server on the packed tables: the town
// entry's characters, slots, lock, harvest, level-up and grade-up, the gacha with its notices,
// the mini-character shop and growth, and the gacha lesson's friend.

#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "common/Error.pb.h"
#include "content/Auth.pb.h"
#include "content/Character.pb.h"
#include "content/Event.pb.h"
#include "content/Game.pb.h"
#include "content/Item.pb.h"
#include "content/Social.pb.h"
#include "content/Store.pb.h"
#include "content/Tutorial.pb.h"
#include "content/World.pb.h"
#include "local/server/database.h"
#include "local/server/game_server.h"
#include "local/server/handlers/character_gacha.h"
#include "server_fixture.h"

using namespace Velmor;
using local::Json;

namespace {

// Scenario times are written as offsets from this epoch time in milliseconds. The remaining times
// the tests expect hold because the fixture's clock, now, starts here: an event ending at kStart +
// 2 * kHour must report 2 * kHour left.
constexpr int64_t kStart = 1'700'000'000'000;
constexpr int64_t kHour = 3600 * 1000;

using mabrel_test::Answer;

// Each test opens a server on a scenario written as JSON, sends typed requests with Call, and then
// checks three places: the reply, the pushes that came with it, and the state read back through
// State(). Advancing now moves the server's time, so periods run out without waiting.
class CharacterServerTest : public mabrel_test::ServerFixture {
protected:
    // kKey is declared further down but may be used here, and being a static constant it has its
    // value before the base class is constructed.
    CharacterServerTest() : ServerFixture(kKey) {}

    void Start(const Json& scenario) { OpenAndLogIn(scenario); }
    // Reads the state afresh at every call, so the figure is what the server holds after the last
    // request. A currency without an entry in the purse reads as 0.
    int Purse(const char* key) { return State()["purse"].value(key, 0); }
    // Searches the stored characters by uuid and returns a copy, or a null Json when nobody has
    // that uuid. Tests use the null to prove that a material was consumed.
    Json Character(int64_t uuid) {
        const Json state = State();
        // Iterates over the named copy of the state, which stays alive for the whole loop.
        for (const Json& c : state["characters"])
            if (c.value("uuid", int64_t{0}) == uuid) return c;
        return Json();
    }

    // The one player's key. It logs the player in, builds the handler context for the rate test,
    // and is the user key with which the last test asks for the player's own book, so these uses
    // must agree.
    static constexpr const char* kKey = "chara";
};

// Builds a request whose one filled field is the friend's uuid; everything else keeps its protobuf
// default. It fits any request type that has a charitemuuid field and fails to compile for the
// others.
template <class Req>
Req WithUuid(int64_t uuid) {
    Req req;
    req.set_charitemuuid(uuid);
    return req;
}

// A town whose friends came from a scenario without ids: the ids given at the first entry are
// stored, so every later entry and request names the same friend; the skill values are one per
// town slot, by the slot's type, whichever slots hold someone.
TEST_F(CharacterServerTest, TownEntryStoresTheIdsItGivesAndSendsFiveSlotValues) {
    // No friend here has a uuid, which makes the server assign them. The second and third stand in
    // the town, the first in no slot.
    Start({{"player",
            {{"characters",
              {{{"id", 90002842}, {"lv", 2}},
               {{"id", 90002811}, {"slot", "normal"}},
               {{"id", 90001031}, {"slot", "normal"}}}},  // Wenna makes hearts, in slot 3
             {"slotReady", {{"3", kStart + kHour}}}}}});
    auto first = Call<World::EnterWorldRes>(World::EnterWorldReq());
    auto second = Call<World::EnterWorldRes>(World::EnterWorldReq());
    // Lists the uuids in the order the inventory push sends them. The checks below count on that
    // order being the scenario's: index 2 is the heart maker, index 0 the friend outside the town.
    auto ids = [](const Answer<World::EnterWorldRes>& a) {
        std::vector<int64_t> out;
        const auto sync = a.Pushes<Character::CharacterInventorySyncPush>().at(0);
        for (auto& c : sync.characters()) out.push_back(c.itemuuid());
        return out;
    };
    // This must stop the test on failure, because the lines below index into the list.
    ASSERT_EQ(ids(first).size(), 3u);
    EXPECT_EQ(ids(first), ids(second));
    EXPECT_EQ(Character(ids(first)[2]).value("id", 0), 90001031);

    // Without a reference, auto copies the repeated field, so the values do not depend on the
    // lifetime of the push list they came from.
    const auto values = second.Pushes<Character::CharacterSkillValueSyncPush>().at(0).equippedskillvalues();
    ASSERT_EQ(values.size(), 5);
    // The list is indexed from 0, so slot 3 is at index 2. Its slotReady is kStart + kHour and the
    // clock still stands at kStart, which leaves kHour to wait.
    EXPECT_EQ(values[2], kHour);  // slot 3; slot 2 holds a puzzle skill, the rest are empty
    for (int i : {0, 1, 3, 4}) EXPECT_EQ(values[i], 0) << i;

    // A later request finds the friend by the id the town was given.
    EXPECT_EQ(Call<Character::LockCharacterRes>([&] {
                  // The friend is unlocked in the scenario, so OK needs the stored uuid to be
                  // found; a uuid the player does not own is answered with an error instead.
                  Character::LockCharacterReq lock;
                  lock.set_charitemuuid(ids(first)[0]);
                  lock.set_lock(true);
                  return lock;
              }())
                  .error,
              Error::OK);
}

// The requests run one after another on the same state, so each expected error depends on what the
// earlier requests changed. The second scenario then tests the limit on producers, the pushes of a
// swap, and the lock.
TEST_F(CharacterServerTest, SlotsLockAndHarvestFollowTheRulesAndAnswerWithPushes) {
    Start({{"player",
            {{"purse", {{"hp", 3}, {"gem", 0}}},
             {"characters",
              {{{"uuid", 1}, {"id", 90001031}, {"slot", "normal"}},        // hearts, ready now
               {{"uuid", 2}, {"id", 90001011}},                            // gems, type 1
               {{"uuid", 3}, {"id", 90002822}},                            // an active skill
               {{"uuid", 4}, {"id", 90007011}},                            // a mini
               {{"uuid", 5}, {"id", 90000411}, {"slot", "normal"}},        // hearts, type 1
               {{"uuid", 6}, {"id", 90001041}, {"slot", "normal"}},        // puzzle skill, type 4
               {{"uuid", 7}, {"id", 90001051}},                            // active skill, type 5
               {{"uuid", 8}, {"id", 90001021}, {"slot", "normal"}}}}}}});  // puzzle skill, type 2
    // The request is wrapped in a function so that it is sent when the loop reaches its row, not
    // while the table is being built; what names the row in a failure message.
    struct Case {
        const char* what;
        std::function<int32_t()> send;
        int32_t error;
    };
    // These three helpers send a request and keep just the error code, which is all the table
    // compares.
    auto normal = [&](int64_t uuid) {
        return Call<Character::EquipCharacterNormalSlotRes>(WithUuid<Character::EquipCharacterNormalSlotReq>(uuid))
            .error;
    };
    auto active = [&](int64_t uuid) {
        return Call<Character::EquipCharacterActiveSlotRes>(WithUuid<Character::EquipCharacterActiveSlotReq>(uuid))
            .error;
    };
    auto harvest = [&](int64_t uuid) {
        return Call<Character::HarvestCharacterSkillProductRes>(
                   WithUuid<Character::HarvestCharacterSkillProductReq>(uuid))
            .error;
    };
    // The order of rows matters. The first harvest must succeed before the second can be too
    // early, and friend 3 must take the puzzle slot before it can be refused as already there.
    // Friend 2 is harvested while still outside the town, before a later row places it.
    const Case cases[] = {
        {"not owned", [&] { return normal(99); }, Error::NOT_ENOUGH_CHARACTER},
        {"an active skill in town", [&] { return normal(3); }, Error::UNABLE_EQUIP_DIFFERENT_TYPE_CHARACTER},
        {"a mini in town", [&] { return normal(4); }, Error::UNABLE_EQUIP_DIFFERENT_TYPE_CHARACTER},
        {"already there", [&] { return normal(1); }, Error::ALREADY_EQUIPPED_CHARACTER},
        {"a puzzle skill as puzzle friend", [&] { return active(6); }, Error::UNABLE_EQUIP_DIFFERENT_TYPE_CHARACTER},
        {"harvest off the slot", [&] { return harvest(2); }, Error::UNABLE_NOT_EQUIP_CHARACTER},
        {"harvest a puzzle skill", [&] { return harvest(6); }, Error::UNABLE_NOT_PRODUCT_SKILL},
        {"harvest", [&] { return harvest(1); }, Error::OK},
        {"harvest again too early", [&] { return harvest(1); }, Error::UNABLE_NOT_PRODUCT_HARVEST_TIME},
        {"the gem maker replaces the heart maker of type 1", [&] { return normal(2); }, Error::OK},
        {"the puzzle friend", [&] { return active(3); }, Error::OK},
        {"the puzzle friend again", [&] { return active(3); }, Error::ALREADY_EQUIPPED_CHARACTER},
    };
    for (const Case& c : cases) EXPECT_EQ(c.send(), c.error) << c.what;
    // The purse began with 3 hearts and two harvests of friend 1 were sent. The refused one added
    // nothing, so 3 + 1 = 4.
    EXPECT_EQ(Purse("hp"), 4);  // one heart, once
    // Friends 2 and 5 share type 1 and therefore the same town slot. The one who is replaced loses
    // the slot entry altogether instead of keeping an empty one.
    EXPECT_FALSE(Character(5).contains("slot"));
    EXPECT_EQ(Character(2).value("slot", ""), "normal");

    // A fourth producer is refused: two make now (slots 1 and 3), slot 4 would make three, then
    // swapping slot 2's puzzle friend for a maker would make four.
    Start({{"player",
            {{"characters",
              {{{"uuid", 1}, {"id", 90001011}, {"slot", "normal"}},
               {{"uuid", 2}, {"id", 90001031}, {"slot", "normal"}},
               {{"uuid", 3}, {"id", 90001041}, {"slot", "normal"}},
               {{"uuid", 4}, {"id", 90001021}, {"slot", "normal"}},
               {{"uuid", 5}, {"id", 90000411}},
               {{"uuid", 6}, {"mainSkill", {{"id", 10001}, {"value", 60}}}, {"id", 90002811}},
               {{"uuid", 7}, {"mainSkill", {{"id", 10002}, {"value", 60}}}, {"id", 90001041}}}}}}});
    // Friend 7 is of the same kind as friend 3, a puzzle friend, but its own mainSkill makes it a
    // producer. The limit therefore goes by the skill the friend carries, not by its kind.
    EXPECT_EQ(normal(7), Error::OK);                       // slot 4 becomes a maker: three
    EXPECT_EQ(normal(6), Error::EXCEED_SELECT_CHARACTER);  // slot 2 would be the fourth
    // The limit counts producers as they would stand after the swap. Friend 5 takes the place of
    // friend 1, so the count stays at three and the request passes although the limit is already
    // reached.
    EXPECT_EQ(normal(5), Error::OK);                       // one maker for another in slot 1
    // The whole answer is kept this time, since the pushes are examined as well as the error.
    auto equipped = Call<Character::EquipCharacterNormalSlotRes>(WithUuid<Character::EquipCharacterNormalSlotReq>(3));
    ASSERT_EQ(equipped.error, Error::OK);  // back into slot 4: the maker there leaves
    auto changed = equipped.Pushes<Character::CharacterChangePush>().at(0).characters();
    // A swap changes two friends and both come in one push: first the one who leaves, then the one
    // who arrives.
    ASSERT_EQ(changed.size(), 2);
    EXPECT_EQ(changed[0].itemuuid(), 7);
    EXPECT_FALSE(changed[0].isequippednormalslot());
    EXPECT_TRUE(changed[1].isequippednormalslot());
    // The swap also sends the slot values again, with one entry for each of the five slots, as at
    // the town entry.
    EXPECT_EQ(equipped.Pushes<Character::CharacterSkillValueSyncPush>().at(0).equippedskillvalues_size(), 5);

    Character::LockCharacterReq lock;
    lock.set_charitemuuid(5);
    lock.set_lock(false);
    // Friend 5 was never locked, so asking for the state it already has is an error and not a
    // silent success.
    EXPECT_EQ(Call<Character::LockCharacterRes>(lock).error, Error::ALREADY_UNLOCK);
    lock.set_lock(true);
    auto locked = Call<Character::LockCharacterRes>(lock);
    EXPECT_EQ(locked.error, Error::OK);
    // The new lock state is in the reply and also in the change push, so both are checked.
    EXPECT_TRUE(locked.res.aftercharacter().islocked());
    EXPECT_TRUE(locked.Pushes<Character::CharacterChangePush>().at(0).characters(0).islocked());
}

// The client previews a level-up from the entry's tables; the server's result is that walk,
// and its price the preview's sum, charged once.
TEST_F(CharacterServerTest, LevelUpIsTheWalkThePreviewShowsAndRefusesWhatTheListHides) {
    // Friend 1 is the target, with 30 exp already collected. Friends 2 and 3 are the valid
    // materials, 4 to 8 each break one rule for materials, 9 is a target that cannot grow, and 10
    // serves to make the selection too long.
    Start({{"player",
            {{"purse", {{"pankoroMedal", 5000}}},
             {"characters",
              {{{"uuid", 1}, {"id", 90002812}, {"lv", 1}, {"exp", 30}},  // grade B Harlo
               {{"uuid", 2}, {"id", 90002811}, {"lv", 4}},               // Harlo C
               {{"uuid", 3}, {"id", 90009013}, {"lv", 3}},               // a material of grade A
               {{"uuid", 4}, {"id", 90002811}, {"locked", true}},
               {{"uuid", 5}, {"id", 90001021}, {"slot", "normal"}},
               {{"uuid", 6}, {"id", 90001011}},              // another type
               {{"uuid", 7}, {"id", 90001020}},              // grade N
               {{"uuid", 8}, {"id", 90007011}},              // a mini
               {{"uuid", 9}, {"id", 90002814}, {"lv", 30}},  // S at its top
               {{"uuid", 10}, {"id", 90002813}}}}}}});
    auto preview = Call<Character::EnterCharacterLevelUpRes>(WithUuid<Character::EnterCharacterLevelUpReq>(1));
    ASSERT_EQ(preview.error, Error::OK);
    const auto& p = preview.res;
    // One row per level, starting at level 1, so the row of level n is growthinfos(n - 1). The
    // walk below relies on this.
    EXPECT_EQ(p.growthinfos_size(), 15);  // grade B's last level
    // The checks for size stop the test, because the sums below index into these lists. Index 0
    // stands for grade C, 1 for B and 2 for A.
    ASSERT_EQ(p.expsbygrade_size(), 4);
    ASSERT_EQ(p.costpankoromedalsbygrade_size(), 4);

    // One selection of materials for target 1 with the error it must give.
    struct Refusal {
        std::vector<int64_t> materials;
        int32_t error;
    };
    // An empty selection counts as missing characters, and the target as its own material counts
    // as a duplicate. The row of four also holds friend 6, who is of another type, yet the answer
    // is the excess: the number is judged before the types.
    const Refusal refusals[] = {
        {{}, Error::NOT_ENOUGH_CHARACTER},
        {{2, 3, 10, 6}, Error::EXCEED_SELECT_CHARACTER},
        {{2, 2}, Error::DUP_SELECT_CHARACTER},
        {{1}, Error::DUP_SELECT_CHARACTER},
        {{4}, Error::UNABLE_USE_LOCK_CHARACTER},
        {{5}, Error::UNABLE_USE_EQUIP_CHARACTER},
        {{6}, Error::UNABLE_USE_DIFFERENT_TYPE_CHARACTER},
        {{7}, Error::UNABLE_USE_DIFFERENT_TYPE_CHARACTER},
        {{8}, Error::UNABLE_USE_DIFFERENT_TYPE_CHARACTER},
        {{99}, Error::NOT_ENOUGH_CHARACTER},
    };
    // Keeps the materials in the order given, which is the order in which the decrease push later
    // names them.
    auto levelUp = [&](int64_t target, const std::vector<int64_t>& materials) {
        Character::LevelUpCharacterReq req;
        req.set_charitemuuid(target);
        for (int64_t m : materials) req.add_selectedcharitemuuids(m);
        return Call<Character::LevelUpCharacterRes>(req);
    };
    for (const Refusal& r : refusals) EXPECT_EQ(levelUp(1, r.materials).error, r.error) << r.materials.size();
    // Material 2 is a valid one elsewhere in this test, so the refusal comes from the target,
    // which stands at its last level.
    EXPECT_EQ(levelUp(9, {2}).error, Error::ALREADY_MAX_LV_CHARACTER);
    // None of the refusals may have cost anything.
    EXPECT_EQ(Purse("pankoroMedal"), 5000);

    // The client's walk over the preview, for materials Harlo C level 4 and the grade-A material of level 3.
    const int gained = p.expsbygrade(0).expsbylv(3) + p.expsbygrade(2).expsbylv(2);
    // The two sums use different grades. Exp is looked up by the material's own grade, the price
    // by the target's, which is B at index 1. Both use the material's level less one: index 3 for
    // level 4 and index 2 for level 3.
    const int price =
        p.costpankoromedalsbygrade(1).costpankoromedalbylv(3) + p.costpankoromedalsbygrade(1).costpankoromedalbylv(2);
    // The walk starts from the 30 exp the target already has, and need is what its present level
    // asks for.
    int level = 1, exp = 30 + gained, need = p.growthinfos(level - 1).totalexp();
    // Exp beyond a level's need is carried into the next. If level 1 asked for 100 and level 2 for
    // 200, 130 exp would end at level 2 with 30 left. The bound on level keeps the row lookup in
    // range: at level 14 the loop reads row index 14, the last of 15, and at level 15 it stops.
    while (exp >= need && level < p.growthinfos_size()) {
        exp -= need;
        need = p.growthinfos(level).totalexp();
        ++level;
    }
    // Guards the test against proving nothing: if the materials did not lift the target at all,
    // the comparisons below would hardly test the walk.
    ASSERT_GT(level, 1);
    auto done = levelUp(1, {2, 3});
    ASSERT_EQ(done.error, Error::OK);
    EXPECT_EQ(done.res.aftercharacter().lv(), level);
    EXPECT_EQ(done.res.aftercharacter().exp(), exp);
    // Here totalexp is the exp the new level asks for, not a sum of everything collected so far.
    EXPECT_EQ(done.res.aftercharacter().totalexp(), p.growthinfos(level - 1).totalexp());
    EXPECT_EQ(done.res.aftercharacter().mainskill().value(), p.growthinfos(level - 1).mainskill().value());
    EXPECT_EQ(Purse("pankoroMedal"), 5000 - price);
    const auto gone = done.Pushes<Character::CharacterDecreasePush>().at(0).charitemuuids();
    // Comparing whole vectors checks the number and the order of the consumed friends together.
    EXPECT_EQ(std::vector<int64_t>(gone.begin(), gone.end()), (std::vector<int64_t>{2, 3}));
    EXPECT_EQ(done.Pushes<Character::CharacterChangePush>().at(0).characters(0).lv(), level);
    EXPECT_EQ(done.Pushes<Item::PankoroMedalInventorySyncPush>().at(0).pankoromedalqty(), 5000 - price);
    // The same frame again is answered as before and charges nothing more.
    Character::LevelUpCharacterReq same;
    // Builds the same request as levelUp(1, {2, 3}) did, field for field, so that it can be sent
    // as a repetition.
    same.set_charitemuuid(1);
    same.add_selectedcharitemuuids(2);
    same.add_selectedcharitemuuids(3);
    // Friends 2 and 3 are gone by now, so handling the request anew would be refused for missing
    // characters. OK with the same level can only come from the stored reply.
    auto repeated = Call<Character::LevelUpCharacterRes>(same, true);
    EXPECT_EQ(repeated.error, Error::OK);
    EXPECT_EQ(repeated.res.aftercharacter().lv(), level);
    EXPECT_EQ(Purse("pankoroMedal"), 5000 - price);
    EXPECT_EQ(Character(1).value("lv", 0), level);
    // The null result means that the material has left the state for good.
    EXPECT_TRUE(Character(2).is_null());

    // Too few medals: nothing is consumed.
    Start({{"player",
            {{"purse", {{"pankoroMedal", 1}}},
             {"characters", {{{"uuid", 1}, {"id", 90002812}}, {{"uuid", 2}, {"id", 90002811}}}}}}});
    // The selection is valid and one medal does not cover its price, so the purse alone causes
    // this refusal. The material must still be there afterwards.
    EXPECT_EQ(levelUp(1, {2}).error, Error::NOT_ENOUGH_PANKORO_MEDAL);
    EXPECT_FALSE(Character(2).is_null());
}

// The test first collects the refusals, then compares the preview with the real grade-up, and
// finally repeats the request both as the same frame and as a new one.
TEST_F(CharacterServerTest, GradeUpAtTheTopLevelChargesTheGemsOnceAndKeepsTheCopy) {
    // 600 gems cover one grade-up at 500 but not a second, so a double charge could not go
    // unnoticed.
    Start({{"player",
            {{"purse", {{"gem", 600}}},
             {"characters",
              {{{"uuid", 1}, {"id", 90002811}, {"lv", 10}, {"slot", "normal"}},  // grade C at its top
               {{"uuid", 2}, {"id", 90002811}, {"lv", 9}},
               {{"uuid", 3}, {"id", 90002864}, {"lv", 30}},  // the festival special: no next grade
               {{"uuid", 4}, {"id", 90001020}}}}}}});        // grade N
    // Friend 2 is one level below the top of grade C, and friend 3 is at its top but has no next
    // grade. Grade N gets a different error, the one for levelling, because that grade does not
    // grow at all.
    for (auto [uuid, error] : std::vector<std::pair<int64_t, int32_t>>{{2, Error::UNABLE_GRADE_UP_CHARACTER},
                                                                       {3, Error::UNABLE_GRADE_UP_CHARACTER},
                                                                       {4, Error::UNABLE_LEVEL_UP_CHARACTER},
                                                                       {99, Error::NOT_ENOUGH_CHARACTER}})
        EXPECT_EQ(Call<Character::EnterCharacterGradeUpRes>(WithUuid<Character::EnterCharacterGradeUpReq>(uuid)).error,
                  error)
            << uuid;
    // The preview must not charge: the purse check after the real grade-up leaves room for one
    // payment of 500.
    auto preview = Call<Character::EnterCharacterGradeUpRes>(WithUuid<Character::EnterCharacterGradeUpReq>(1));
    ASSERT_EQ(preview.error, Error::OK);
    EXPECT_EQ(preview.res.costgem(), 500);  // friends_gradeup_cost_c_b
    EXPECT_EQ(preview.res.nextgrowthinfo().charitemuid(), 90002812);
    EXPECT_EQ(preview.res.nextgrowthinfo().grade(), Enum::B);
    // The level is kept across the grade-up: level 10, the top of grade C, becomes level 10 of
    // grade B.
    EXPECT_EQ(preview.res.nextgrowthinfo().lv(), 10);

    auto done = Call<Character::GradeUpCharacterRes>(WithUuid<Character::GradeUpCharacterReq>(1));
    ASSERT_EQ(done.error, Error::OK);
    EXPECT_EQ(done.res.beforecharacter().grade(), Enum::C);
    EXPECT_EQ(done.res.aftercharacter().grade(), Enum::B);
    // The uuid stays while the kind id changes from 90002811 to 90002812. It is the same friend
    // with a new kind, which is why it also keeps its town slot.
    EXPECT_EQ(done.res.aftercharacter().itemuuid(), 1);
    EXPECT_EQ(done.res.aftercharacter().itemuid(), 90002812);
    EXPECT_EQ(done.res.aftercharacter().totalexp(), preview.res.nextgrowthinfo().totalexp());
    // The player owned nobody of the grade B kind before, so the grade-up adds a new entry to the
    // collection.
    EXPECT_TRUE(done.res.isnewcollection());
    EXPECT_TRUE(done.res.aftercharacter().isequippednormalslot());
    // 600 - 500 = 100, charged by the grade-up alone.
    EXPECT_EQ(Purse("gem"), 100);
    EXPECT_EQ(Call<Character::GradeUpCharacterRes>(WithUuid<Character::GradeUpCharacterReq>(1), true).error, Error::OK);
    EXPECT_EQ(Purse("gem"), 100);  // the repeated frame got the stored reply
    // Grade B ends at 15: level 10 is no longer the top.
    EXPECT_EQ(Call<Character::GradeUpCharacterRes>(WithUuid<Character::GradeUpCharacterReq>(1)).error,
              Error::UNABLE_GRADE_UP_CHARACTER);
}

// Builds an event with a single push, sent when the gacha store is entered and again at a draw.
// The notice name is appended to the package to give the full message type. With end left at 0 the
// event counts as running, as the sale and bonus tests below rely on.
Json GachaEvent(const char* notice, Json body, int64_t end = 0) {
    return {{"type", "CHARACTER_GACHA_BONUS"},
            {"endMillis", end},
            {"pushes",
             {{{"type", std::string("Velmor.Event.") + notice}, {"on", {"gacha", "gacha_draw"}}, {"body", body}}}}};
}

TEST_F(CharacterServerTest, GachaChargesItsPriceOnceAndRefusesStaleVisitsAndShortPurses) {
    // 29 gems are one short of a premium draw at 30, and ten places limit the inventory. Both
    // values are chosen for the refusals further down.
    Start({{"player", {{"purse", {{"bell", 3000}, {"gem", 29}}}, {"characterMaxInventory", 10}}}});
    auto store = Call<Store::EnterCharacterGachaStoreRes>(Store::EnterCharacterGachaStoreReq());
    ASSERT_EQ(store.error, Error::OK);
    const auto& r = store.res;
    EXPECT_EQ(r.normalgachainfo().cost().itemtype(), Enum::BELL_ITEM);
    EXPECT_EQ(r.normalgachainfo().cost().itemqty(), 300);
    // Ten cards cost as much as nine single draws: 9 * 300 = 2700 bells, and 9 * 30 = 270 gems for
    // the premium gacha.
    EXPECT_EQ(r.normalgacha10info().cost().itemqty(), 2700);
    EXPECT_EQ(r.premiumgachainfo().cost().itemtype(), Enum::GEM_ITEM);
    EXPECT_EQ(r.premiumgacha10info().cost().itemqty(), 270);
    EXPECT_EQ(r.normalgachainfo().mingrade(), Enum::N);
    EXPECT_EQ(r.premiumgacha10info().mingrade(), Enum::C);

    // A draw names the visit it belongs to by the store id from the entry's reply. The server
    // judges by that id whether the visit is still current.
    auto play = [&](const std::string& storeId, Enum::CharacterGachaType type, bool oneMore = false) {
        Store::PlayCharacterGachaReq req;
        req.set_storeid(storeId);
        req.set_gachatype(type);
        req.set_isonemore(oneMore);
        return Call<Store::PlayCharacterGachaRes>(req);
    };
    auto single = play(r.storeid(), Enum::NORMAL_GACHA);
    ASSERT_EQ(single.error, Error::OK);
    ASSERT_EQ(single.res.wincharacters_size(), 1);
    // isnewcollections runs parallel to wincharacters, one flag per card.
    EXPECT_EQ(single.res.isnewcollections_size(), 1);
    EXPECT_TRUE(single.res.isnewcollections(0));
    EXPECT_EQ(single.res.onemoregachainfo().gachatype(), Enum::NORMAL_GACHA);
    EXPECT_EQ(Purse("bell"), 2700);
    // The push, the reply and the stored state must all name the same new friend.
    EXPECT_EQ(single.Pushes<Character::CharacterIncreasePush>().at(0).characters(0).itemuuid(),
              single.res.wincharacters(0).itemuuid());
    EXPECT_EQ(single.Pushes<Item::BellInventorySyncPush>().at(0).bellqty(), 2700);
    EXPECT_EQ(Character(single.res.wincharacters(0).itemuuid()).value("id", 0), single.res.wincharacters(0).itemuid());
    {
        // isonemore stays at its default, false, which is also what play sent, so the request
        // equals the first draw.
        Store::PlayCharacterGachaReq same;
        same.set_storeid(r.storeid());
        same.set_gachatype(Enum::NORMAL_GACHA);
        // A second draw would create a friend with a new uuid. The same uuid, unchanged bells and
        // a single stored character show that the stored reply was sent.
        EXPECT_EQ(Call<Store::PlayCharacterGachaRes>(same, true).res.wincharacters(0).itemuuid(),
                  single.res.wincharacters(0).itemuuid());
        EXPECT_EQ(Purse("bell"), 2700);
        EXPECT_EQ(State()["characters"].size(), 1u);
    }

    // For a refusal the expected result is {}, the enum's zero value, because a reply with an
    // error leaves that field unfilled.
    struct Case {
        const char* what;
        std::string storeId;
        Enum::CharacterGachaType type;
        bool oneMore;
        int32_t error;
        Store::PlayCharacterGachaRes::Result result;
    };
    // An old visit is no error: the reply is OK with a result that tells the screen to reload. The
    // draw of ten has exactly its 2700 bells, so it fails for room alone, as 1 + 10 exceeds 10
    // places. The last row shows that the refusals before it did not use up the one-more offer.
    const Case cases[] = {
        {"an old visit", "gacha-0", Enum::NORMAL_GACHA, false, Error::OK,
         Store::PlayCharacterGachaRes::RELOAD_EVENT_CLOSE},
        {"a ticket's draw", r.storeid(), Enum::KOBBLE_FIX, false, Error::INVALID_CHARACTER_GACHA, {}},
        {"one more of another type", r.storeid(), Enum::NORMAL_10_GACHA, true, Error::INVALID_CHARACTER_GACHA, {}},
        {"too few gems", r.storeid(), Enum::PREMIUM_GACHA, false, Error::NOT_ENOUGH_GEM, {}},
        {"no room for ten", r.storeid(), Enum::NORMAL_10_GACHA, false, Error::EXCEED_CHARACTER_INVENTORY, {}},
        {"one more", r.storeid(), Enum::NORMAL_GACHA, true, Error::OK, Store::PlayCharacterGachaRes::OK},
    };
    for (const Case& c : cases) {
        auto a = play(c.storeId, c.type, c.oneMore);
        EXPECT_EQ(a.error, c.error) << c.what;
        EXPECT_EQ(a.res.result(), c.result) << c.what;
    }
    // Of all the rows, just the final one charged: 2700 - 300 = 2400.
    EXPECT_EQ(Purse("bell"), 2400);
    EXPECT_EQ(Purse("gem"), 29);
    EXPECT_EQ(State()["characters"].size(), 2u);
    // A new visit ends the one-more offer.
    auto next = Call<Store::EnterCharacterGachaStoreRes>(Store::EnterCharacterGachaStoreReq());
    // The store id is current and the bells suffice, so the refusal is due to the missing offer.
    EXPECT_EQ(play(next.res.storeid(), Enum::NORMAL_GACHA, true).error, Error::INVALID_CHARACTER_GACHA);
}

// The gacha's notices carry their event's period as it stands at the reply, and an event that
// has ended sends nothing: a notice whose written period has run out would make the screen ask
// again at once, for ever.
TEST_F(CharacterServerTest, GachaNoticesCarryTheirLivePeriodAndStopWithTheirEvent) {
    // The notice is written with remainMills 0 on purpose. The server has to replace it with the
    // time left until the event's end, or the first check below would read 0.
    Start({{"player", {{"purse", {{"bell", 1000}}}}},
           {"events",
            {GachaEvent("CharacterGachaRatioUpEvent_NotiPush", {{"normal", true}, {"period", {{"remainMills", 0}}}},
                        kStart + 2 * kHour)}}});
    auto store = Call<Store::EnterCharacterGachaStoreRes>(Store::EnterCharacterGachaStoreReq());
    auto notices = store.Pushes<Event::CharacterGachaRatioUpEvent_NotiPush>();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].period().remainmills(), 2 * kHour);
    EXPECT_EQ(notices[0].period().endepochmills(), kStart + 2 * kHour);
    // The reply is the last message of the answer, after its pushes, so the client has the notices
    // by the time the reply arrives.
    EXPECT_EQ(store.messages.back().first, GetMsgCode<Store::EnterCharacterGachaStoreRes>());

    // Two hours less one hour and one millisecond leaves kHour - 1, which shows that the period is
    // computed for each reply and not stored at the first visit.
    now += kHour + 1;
    EXPECT_EQ(Call<Store::EnterCharacterGachaStoreRes>(Store::EnterCharacterGachaStoreReq())
                  .Pushes<Event::CharacterGachaRatioUpEvent_NotiPush>()
                  .at(0)
                  .period()
                  .remainmills(),
              kHour - 1);
    // The event ends between the visit and the draw: nothing is drawn, the store is read again.
    auto visit = Call<Store::EnterCharacterGachaStoreRes>(Store::EnterCharacterGachaStoreReq());
    // The clock is now one millisecond past the event's end, while the visit was made during the
    // event. Its store id no longer matches what the store offers.
    now += kHour;
    Store::PlayCharacterGachaReq draw;
    draw.set_storeid(visit.res.storeid());
    draw.set_gachatype(Enum::NORMAL_GACHA);
    EXPECT_EQ(Call<Store::PlayCharacterGachaRes>(draw).res.result(), Store::PlayCharacterGachaRes::RELOAD_EVENT_CLOSE);
    // The reload answer comes before any payment, so the bells are untouched.
    EXPECT_EQ(Purse("bell"), 1000);
    EXPECT_TRUE(Call<Store::EnterCharacterGachaStoreRes>(Store::EnterCharacterGachaStoreReq())
                    .Pushes<Event::CharacterGachaRatioUpEvent_NotiPush>()
                    .empty());
}

// A draw event's banner that names no picture of its own points at the one the server draws,
// which the server serves; a banner with its own picture keeps it.
TEST_F(CharacterServerTest, ABannerWithoutAPictureShowsTheOneTheServerDraws) {
    // servers tells whether the banner is expected to point at the server's own picture.
    struct Case {
        const char* imgUrl;
        bool servers;
    };
    for (const Case& c : {Case{"", true}, Case{"https://pictures.example/event.png", false}}) {
        SCOPED_TRACE(c.imgUrl);
        // Calls OpenAndLogIn directly because Start has no way to pass options. The server must
        // listen on a real port here, since the picture is fetched over HTTP.
        OpenAndLogIn({{"events",
                       {GachaEvent("CharacterGachaEvent_BannerPush",
                                   {{"imgUrl", c.imgUrl}, {"linkUrl", "https://pages.example/event"}})}}},
                     {.listening = true});
        auto banner = Call<Store::EnterCharacterGachaStoreRes>(Store::EnterCharacterGachaStoreReq())
                          .One<Event::CharacterGachaEvent_BannerPush>();
        // The link is the event's own in both cases; just the picture's address is filled in by
        // the server.
        EXPECT_EQ(banner.linkurl(), "https://pages.example/event");
        if (!c.servers) {
            EXPECT_EQ(banner.imgurl(), c.imgUrl);
            continue;
        }
        ASSERT_EQ(banner.imgurl(), server->BaseUrl() + "/gacha_event/picture.svg");
        // The port is asked from the server instead of being fixed, and the client connects over
        // the loopback address.
        httplib::Client http("127.0.0.1", server->Port());
        auto picture = http.Get("/gacha_event/picture.svg");
        // The result is empty when no response arrived, so it must be checked before it is
        // dereferenced.
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->status, 200);
        EXPECT_EQ(picture->get_header_value("Content-Type"), "image/svg+xml");
        // rfind with position 0 can match at the very start only, so this tests that the body
        // begins with the tag.
        EXPECT_EQ(picture->body.rfind("<svg", 0), 0u);
        EXPECT_NE(picture->body.find(R"(width="642" height="466")"), std::string::npos);
    }
}

TEST_F(CharacterServerTest, ASaleChargesItsPriceAndTheBonusGivesEveryThirdSingleDrawFree) {
    // The sale's map is keyed by the gacha type's number written as text; 10002 is PREMIUM_GACHA,
    // as the lookup below shows. The bonus starts with two paid normal draws to go.
    Start({{"player", {{"purse", {{"bell", 10000}, {"gem", 100}}}}},
           {"events",
            {GachaEvent("CharacterGachaDiscount_NotiPush",
                        {{"gachaDiscountCostMap",
                          {{"10002", {{"discountCost", {{"itemType", "GEM_ITEM"}, {"itemQty", 20}}}}}}}}),
             GachaEvent("CharacterGachaBonusEvent_NotiPush", {{"normalRemainCnt", 2}})}}});
    auto store = Call<Store::EnterCharacterGachaStoreRes>(Store::EnterCharacterGachaStoreReq());
    // The offer keeps its list price, which the screen strikes through; the sale price comes
    // with the sale's notice, and the draw charges it.
    EXPECT_EQ(store.res.premiumgachainfo().cost().itemqty(), 30);
    EXPECT_EQ(store.Pushes<Event::CharacterGachaDiscount_NotiPush>()
                  .at(0)
                  .gachadiscountcostmap()
                  .at(Enum::PREMIUM_GACHA)
                  .discountcost()
                  .itemqty(),
              20);
    auto bonus = store.Pushes<Event::CharacterGachaBonusEvent_NotiPush>().at(0);
    EXPECT_EQ(bonus.normalremaincnt(), 2);
    // With a count of 2 the next draw must still be paid; the flag turns true when the count
    // reaches 0.
    EXPECT_FALSE(bonus.isnormalfree());
    auto play = [&](Enum::CharacterGachaType type) {
        Store::PlayCharacterGachaReq req;
        req.set_storeid(store.res.storeid());
        req.set_gachatype(type);
        return Call<Store::PlayCharacterGachaRes>(req);
    };
    EXPECT_EQ(play(Enum::PREMIUM_GACHA).error, Error::OK);
    // 100 - 20 = 80. At the list price of 30 it would be 70.
    EXPECT_EQ(Purse("gem"), 80);
    // Two paid normal draws, then a free one; each reply says where the count stands.
    const std::pair<int, bool> after[] = {{1, false}, {0, true}, {2, false}};
    // Each paid draw takes 300 bells: 9700, then 9400. The third is free and leaves 9400.
    const int bells[] = {9700, 9400, 9400};
    // The count goes from 2 to 1 to 0, and the free draw sets it back to 2. That the first reply
    // says 1 also shows that the premium draw above did not count towards the normal bonus.
    for (int i = 0; i < 3; ++i) {
        auto a = play(Enum::NORMAL_GACHA);
        ASSERT_EQ(a.error, Error::OK);
        auto n = a.Pushes<Event::CharacterGachaBonusEvent_NotiPush>().at(0);
        EXPECT_EQ(n.normalremaincnt(), after[i].first) << i;
        EXPECT_EQ(n.isnormalfree(), after[i].second) << i;
        EXPECT_EQ(Purse("bell"), bells[i]) << i;
    }
}

// The one-more offer after a ten-draw is the family's single draw at its retry price, and a
// sale prices it by the single draw's entry, as the screen shows it.
TEST_F(CharacterServerTest, TheOneMoreAfterATenDrawIsTheSingleDrawAtItsSalePrice) {
    // Makes one entry of the sale's map, a price in gems.
    auto sale = [](int gems) { return Json{{"discountCost", {{"itemType", "GEM_ITEM"}, {"itemQty", gems}}}}; };
    // The single draw and the draw of ten have different sale prices, so the purse reveals which
    // entry was charged.
    Start({{"player", {{"purse", {{"gem", 400}}}}},
           {"events",
            {GachaEvent("CharacterGachaDiscount_NotiPush",
                        {{"gachaDiscountCostMap", {{"10002", sale(20)}, {"11002", sale(250)}}}})}}});
    auto store = Call<Store::EnterCharacterGachaStoreRes>(Store::EnterCharacterGachaStoreReq());
    Store::PlayCharacterGachaReq req;
    req.set_storeid(store.res.storeid());
    req.set_gachatype(Enum::PREMIUM_10_GACHA);
    auto ten = Call<Store::PlayCharacterGachaRes>(req);
    ASSERT_EQ(ten.error, Error::OK);
    // 400 - 250 = 150, the sale price of the draw of ten.
    EXPECT_EQ(Purse("gem"), 150);
    EXPECT_EQ(ten.res.onemoregachainfo().gachatype(), Enum::PREMIUM_GACHA);
    // The offer names the list price of 30, as the store's own offers do during a sale. The draw
    // itself charges the 20 of the single draw's entry.
    EXPECT_EQ(ten.res.onemoregachainfo().cost().itemqty(), 30);
    // The request is reused with the same store id. The type must change to the single draw,
    // because that is what the offer after ten is for.
    req.set_gachatype(Enum::PREMIUM_GACHA);
    req.set_isonemore(true);
    auto more = Call<Store::PlayCharacterGachaRes>(req);
    ASSERT_EQ(more.error, Error::OK);
    EXPECT_EQ(more.res.wincharacters_size(), 1);
    // 150 - 20 = 130.
    EXPECT_EQ(Purse("gem"), 130);
}

// The server draws what its rates say, and its rates are the tables': each grade's share of
// 100,000 cards from each gacha, the five character tickets' included, lies within sampling
// error of the rate.
TEST_F(CharacterServerTest, EachGachaDrawsEveryGradeAtItsRate) {
    Start({{"player", Json::object()}});
    const std::vector<Enum::CharacterGachaType> types = {
        Enum::NORMAL_GACHA, Enum::PREMIUM_GACHA, Enum::NORMAL_10_GACHA, Enum::PREMIUM_10_GACHA, Enum::KOBBLE_FIX,
        Enum::HARLO_FIX,    Enum::WENNA_FIX,     Enum::QUENBY_FIX,      Enum::BORVIK_FIX};
    // One request asks for all the types, and the reply is a map keyed by type.
    Store::GetCharacterGachaRatiosReq ask;
    for (auto t : types) ask.add_charactergachatype(t);
    auto rates = Call<Store::GetCharacterGachaRatiosRes>(ask);
    ASSERT_EQ(rates.res.charactergacharatio_size(), static_cast<int>(types.size()));

    // The grade rates as the tables give them: a single draw's weights out of their sum, a
    // ten-draw's sets by their weights with each set's cards a tenth (every grade these tables
    // name has kinds, so none hands its share on).
    auto csv = [](const char* file) {
        // Reads a table as rows of integers. A file that cannot be opened gives no rows, hence an
        // empty rate map, and the comparison of sizes below then fails.
        std::ifstream in(std::string(MABREL_ASSETS) + "/tables/" + file);
        std::vector<std::vector<int>> rows;
        std::string line;
        // Drops the header line, whose column names could not be converted to integers.
        std::getline(in, line);
        while (std::getline(in, line)) {
            std::vector<int>& row = rows.emplace_back();
            std::stringstream cells(line);
            for (std::string cell; std::getline(cells, cell, ',');) row.push_back(std::stoi(cell));
        }
        return rows;
    };
    // Column 1 is the grade and column 2 its weight. Rows of one grade are added up, so weights of
    // 1 and 3 give shares of 0.25 and 0.75. A weight of zero is left out so that the grade does
    // not enter the map and spoil the comparison of sizes.
    auto singleRates = [&](const char* file) {
        std::map<int, double> out;
        double total = 0;
        for (const auto& row : csv(file)) total += row[2];
        for (const auto& row : csv(file))
            if (row[2] > 0) out[row[1]] += row[2] / total;
        return out;
    };
    // A row is a set of ten: three pairs of grade and number of cards in columns 1 to 6, and the
    // set's weight in column 7. A set with weight 1 out of 4 that holds three cards of a grade
    // adds 1/4 * 3/10 = 0.075 to that grade.
    auto tenRates = [&](const char* file) {
        std::map<int, double> out;
        double total = 0;
        for (const auto& row : csv(file)) total += row[7];
        for (const auto& row : csv(file))
            for (int i = 0; i < 3; ++i)
                if (row[2 + 2 * i] > 0) out[row[1 + 2 * i]] += row[7] / total * row[2 + 2 * i] / 10;
        return out;
    };
    // The tickets have no entry here. For them the test checks that the reported rates add up to
    // 100 and that the draws follow those rates.
    const std::map<int, std::map<int, double>> expected = {
        {Enum::NORMAL_GACHA, singleRates("gacha_vik_data.csv")},
        {Enum::PREMIUM_GACHA, singleRates("gacha_gem_data.csv")},
        {Enum::NORMAL_10_GACHA, tenRates("gacha_vik_set_data.csv")},
        {Enum::PREMIUM_10_GACHA, tenRates("gacha_gem_set_data.csv")}};

    local::Scenario scenario;
    // The draws below call the gacha code directly instead of sending requests, which would need
    // currency and room for 100,000 cards. The context uses the running server's database, so the
    // tables are the same ones.
    local::HandlerContext ctx{server->GetDatabase(), scenario, kKey,
                              Json::object(),        now,      std::filesystem::path(MABREL_CONTENT) / "cdn"};
    for (auto& [type, list] : rates.res.charactergacharatio()) {
        SCOPED_TRACE(type);
        // The reply lists kinds with their chance in percent. Kinds of one grade are added up, and
        // dividing by 100 makes them comparable with the shares from the tables.
        std::map<int, double> rate;
        double total = 0;
        for (const auto& row : list.ratios()) {
            rate[row.grade()] += row.ratio() / 100;
            total += row.ratio();
        }
        EXPECT_NEAR(total, 100, 1e-9);
        if (expected.contains(type)) {
            // Equal sizes together with the lookups below mean that both sides name the same
            // grades.
            EXPECT_EQ(rate.size(), expected.at(type).size());
            for (auto [grade, r] : expected.at(type)) EXPECT_NEAR(rate[grade], r, 1e-9) << grade;
        }

        // A ticket's kinds are its own character's only: a kind outside the reported list fails
        // the look-up below.
        const local::gacha::Model model = local::gacha::ModelOf(ctx, type);
        // The seed is the type's number, a fixed value, so the sample does not depend on the time
        // or the machine's entropy.
        local::gacha::Random random{static_cast<uint64_t>(type)};
        std::map<int, int> kindGrade;
        for (const auto& row : list.ratios()) kindGrade[row.charitemuid()] = row.grade();
        std::map<int, int> drawn;
        int cards = 0;
        // Counts cards, not draws: 100,000 single draws or 10,000 draws of ten reach the same
        // total.
        while (cards < 100000) {
            const std::vector<int> kinds = local::gacha::Draw(model, random);
            ASSERT_EQ(kinds.size(), model.ten ? 10u : 1u);
            for (int kind : kinds) {
                // Stops the test before at() would throw for a kind that the reported list does
                // not name.
                ASSERT_TRUE(kindGrade.contains(kind)) << kind;
                ++drawn[kindGrade.at(kind)];
                ++cards;
            }
        }
        for (auto [grade, r] : rate) {
            // The standard deviation of a share over this many cards. For a rate of 0.5 it is
            // about 0.0016, so five of them allow a deviation of about 0.008. The small constant
            // keeps a tolerance for a rate of exactly 1, where sigma is 0.
            const double sigma = std::sqrt(r * (1 - r) / cards);
            EXPECT_NEAR(double(drawn[grade]) / cards, r, 5 * sigma + 1e-12) << "grade " << grade;
        }
        EXPECT_EQ(drawn.size(), rate.size());
    }
}

TEST_F(CharacterServerTest, MiniShopSellsForTicketsAndGrowsItsFriendsToTheTopGrade) {
    // The tickets pay for the purchase and all the growth below. 25 gems buy one golden ticket but
    // not a second.
    Start({{"player", {{"purse", {{"miniTicket", 2000}, {"gem", 25}}}}},
           {"events",
            {{{"type", "LIMITED_MINI_CHARACTER_SALE"},
              {"endMillis", kStart + kHour},
              {"pushes",
               {{{"type", "Velmor.Event.LimitedMiniCharacterSaleEvent_NotiPush"},
                 {"on", {"mini_shop"}},
                 {"body", {{"charItemUIds", {90007041}}}}}}}}}}});
    auto shop = Call<Character::EnterMiniCharacterShopRes>(Character::EnterMiniCharacterShopReq());
    ASSERT_EQ(shop.res.minicharacterproducts_size(), 4);
    // The kind on limited sale is listed but not marked open; the sale is announced by the notice
    // checked below.
    EXPECT_FALSE(shop.res.minicharacterproducts(3).isopen());  // the sale's kind
    EXPECT_TRUE(shop.res.minicharacterproducts(0).isopen());
    EXPECT_EQ(shop.Pushes<Event::LimitedMiniCharacterSaleEvent_NotiPush>().at(0).period().remainmills(), kHour);
    // Taken from the shop's reply, so the check follows the tables if the price changes.
    const int price = shop.res.minicharacterproducts(0).costminicharacterticket();

    auto buy = [&](const std::string& store, int kind) {
        Character::BuyMiniCharacterReq req;
        req.set_storeid(store);
        req.set_charitemuid(kind);
        return Call<Character::BuyMiniCharacterRes>(req);
    };
    EXPECT_EQ(buy(shop.res.storeid(), 90002811).error, Error::INVALID_PRODUCT);
    EXPECT_EQ(buy(shop.res.storeid(), 90007012).error, Error::INVALID_PRODUCT);  // not a chain's start
    // As in the gacha, an out-of-date visit is not an error but a result that makes the screen
    // reload. The kind itself is on sale, so the store id alone decides this.
    EXPECT_EQ(buy("mini-0", 90007011).res.result(), Character::BuyMiniCharacterRes::RELOAD_EVENT_CLOSE);
    auto bought = buy(shop.res.storeid(), 90007011);
    ASSERT_EQ(bought.error, Error::OK);
    EXPECT_EQ(bought.res.character().lv(), 1);
    EXPECT_EQ(Purse("miniTicket"), 2000 - price);
    EXPECT_EQ(bought.Pushes<Item::MiniCharacterTicketInventorySyncPush>().at(0).ticketqty(), 2000 - price);
    // The purse still holds tickets; a mini can be owned once.
    EXPECT_EQ(buy(shop.res.storeid(), 90007011).error, Error::ALREADY_OWNED);
    // The sale ends: its kind is no longer sold, and the visit of the sale is out of date.
    now += kHour;
    // The clock stands exactly at the sale's endMillis, so that moment already lies outside the
    // sale. With the old store id the answer is a reload; with the new one, further down, the same
    // kind is refused as a product.
    EXPECT_EQ(buy(shop.res.storeid(), 90007041).res.result(), Character::BuyMiniCharacterRes::RELOAD_EVENT_CLOSE);
    auto later = Call<Character::EnterMiniCharacterShopRes>(Character::EnterMiniCharacterShopReq());
    EXPECT_TRUE(later.Pushes<Event::LimitedMiniCharacterSaleEvent_NotiPush>().empty());
    EXPECT_EQ(buy(later.res.storeid(), 90007041).error, Error::INVALID_PRODUCT);

    // The uuid is kept because it stays the same through every grade-up, while the kind id
    // changes.
    const int64_t mini = bought.res.character().itemuuid();
    EXPECT_EQ(Call<Character::EquipMiniCharacterSlotRes>(WithUuid<Character::EquipMiniCharacterSlotReq>(mini)).error,
              Error::OK);
    EXPECT_EQ(Character(mini).value("slot", ""), "mini");
    // Levels 1 to 10, then the next grade from level 1, up to S at 10.
    int grades = 0;
    // A grade takes nine level-ups from 1 to 10. Four grades make 36 steps, with three grade-ups
    // and the final refusal 40, so 60 is enough and still ends the loop if growth never stops.
    for (int step = 0; step < 60; ++step) {
        // The preview decides the step: if it gives a price the mini can level up, otherwise it
        // must be at the top level and the next grade is tried.
        auto cost =
            Call<Character::EnterMiniCharacterLevelUpRes>(WithUuid<Character::EnterMiniCharacterLevelUpReq>(mini));
        if (cost.error == Error::OK) {
            // The price differs between steps, so the purse is compared with its value just before
            // this one.
            const int before = Purse("miniTicket");
            auto up = Call<Character::LevelUpMiniCharacterRes>(WithUuid<Character::LevelUpMiniCharacterReq>(mini));
            ASSERT_EQ(up.error, Error::OK);
            EXPECT_EQ(up.res.aftercharacter().lv(), up.res.beforecharacter().lv() + 1);
            EXPECT_EQ(Purse("miniTicket"), before - cost.res.costminicharacterticket());
            continue;
        }
        EXPECT_EQ(cost.error, Error::ALREADY_MAX_LV_CHARACTER);
        auto next =
            Call<Character::EnterMiniCharacterGradeUpRes>(WithUuid<Character::EnterMiniCharacterGradeUpReq>(mini));
        // No next grade is the expected way out of the loop.
        if (next.error != Error::OK) {
            EXPECT_EQ(next.error, Error::UNABLE_GRADE_UP_CHARACTER);
            break;
        }
        auto up = Call<Character::GradeUpMiniCharacterRes>(WithUuid<Character::GradeUpMiniCharacterReq>(mini));
        ASSERT_EQ(up.error, Error::OK);
        EXPECT_EQ(up.res.aftercharacter().itemuid(), next.res.nextgrowthinfo().charitemuid());
        // A mini starts the new grade at level 1, unlike the town friends, who keep their level.
        // It does stay in its slot.
        EXPECT_EQ(up.res.aftercharacter().lv(), 1);
        EXPECT_TRUE(up.res.aftercharacter().isequippedminislot());
        ++grades;
    }
    EXPECT_EQ(grades, 3);
    EXPECT_EQ(Character(mini).value("grade", 0), Enum::S);
    EXPECT_EQ(Character(mini).value("lv", 0), 10);

    // The first request empties the slot, so the second has nothing to remove and is refused.
    EXPECT_EQ(Call<Character::UnequipMiniCharacterSlotRes>(Character::UnequipMiniCharacterSlotReq()).error, Error::OK);
    EXPECT_EQ(Call<Character::UnequipMiniCharacterSlotRes>(Character::UnequipMiniCharacterSlotReq()).error,
              Error::UNABLE_NOT_EQUIP_CHARACTER);
    EXPECT_EQ(Call<Character::BuyMiniCharacterGoldenTicketRes>(Character::BuyMiniCharacterGoldenTicketReq()).error,
              Error::OK);
    EXPECT_EQ(Call<Character::BuyMiniCharacterGoldenTicketRes>(Character::BuyMiniCharacterGoldenTicketReq()).error,
              Error::NOT_ENOUGH_GEM);
    // The time has not moved since the purchase, so the full hour of the golden ticket remains,
    // and the town entry reports it.
    EXPECT_EQ(Call<World::EnterWorldRes>(World::EnterWorldReq())
                  .Pushes<Item::MiniCharacterGoldenTicketInventorySyncPush>()
                  .at(0)
                  .remainmills(),
              kHour);
}

TEST_F(CharacterServerTest, TheGachaLessonGrantsItsFriendOnce) {
    Start({{"player", Json::object()}});
    Tutorial::RegisterTutorialStatusReq reg;
    reg.set_tutoid("E_TUTORIAL_INDEX_START_GACHA");
    auto first = Call<Tutorial::RegisterTutorialStatusRes>(reg);
    ASSERT_EQ(first.error, Error::OK);
    ASSERT_EQ(first.Pushes<Character::CharacterIncreasePush>().at(0).characters(0).itemuid(), 90000411);
    // The repeated frame is answered with the stored reply; the request after it is a new one and
    // must be recognised by the lesson already being recorded.
    EXPECT_EQ(Call<Tutorial::RegisterTutorialStatusRes>(reg, true).error, Error::OK);  // the same frame
    auto second = Call<Tutorial::RegisterTutorialStatusRes>(reg);                      // asked once more
    EXPECT_TRUE(second.Pushes<Character::CharacterIncreasePush>().empty());
    // Three requests were sent and one friend exists.
    ASSERT_EQ(State()["characters"].size(), 1u);
    // The lesson puts it into the first town slot, where it makes hearts.
    const int64_t uuid = State()["characters"][0]["uuid"];
    EXPECT_EQ(
        Call<Character::EquipCharacterNormalSlotRes>(WithUuid<Character::EquipCharacterNormalSlotReq>(uuid)).error,
        Error::OK);
    // Index 0 is the first town slot. A value above 0 is the time until the new friend's first
    // hearts.
    EXPECT_GT(Call<World::EnterWorldRes>(World::EnterWorldReq())
                  .Pushes<Character::CharacterSkillValueSyncPush>()
                  .at(0)
                  .equippedskillvalues(0),
              0);
}

// The stage-11 lesson speaks of a friend on the board: its ready gives a player with an empty
// puzzle slot a first pal there, once, and nobody who has the lesson behind them or a pal.
TEST_F(CharacterServerTest, TheFriendLessonsStageFindsAPalInThePuzzleSlot) {
    auto ready = [this](int stage) {
        Game::ReadyMainStageReq req;
        req.set_stageno(stage);
        return Call<Game::ReadyMainStageRes>(req);
    };
    Start({{"player", {{"stage", 11}, {"lastStage", 20}}}});
    // Stage 10 is asked first, with the puzzle slot empty, to show that the gift depends on the
    // stage and not just on the empty slot.
    EXPECT_TRUE(ready(10).Pushes<Character::CharacterIncreasePush>().empty());
    auto first = ready(11);
    ASSERT_EQ(first.error, Error::OK);
    ASSERT_EQ(first.Pushes<Character::CharacterIncreasePush>().size(), 1u);
    // The gift takes two pushes: the increase brings the new friend, and the change puts it into
    // the puzzle slot.
    const auto changed = first.Pushes<Character::CharacterChangePush>();
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_TRUE(changed.at(0).characters(0).isequippedactiveslot());
    EXPECT_EQ(State()["characters"].size(), 1u);
    EXPECT_TRUE(ready(11).Pushes<Character::CharacterIncreasePush>().empty());  // once
    EXPECT_EQ(State()["characters"].size(), 1u);

    // The two players who must get nobody: one has the lesson recorded as done, the other already
    // has a friend in the puzzle slot.
    struct Case {
        const char* why;
        Json player;
    } cases[] = {
        {"lesson done", {{"stage", 11}, {"tutorials", {"E_TUTORIALINGAME_STAGE_11"}}}},
        {"a pal already", {{"stage", 11}, {"characters", {{{"id", 90002822}, {"slot", "active"}}}}}},
    };
    for (const Case& c : cases) {
        server.reset();
        // Every case opens a new player, so the gift made above cannot influence it.
        Start({{"player", c.player}});
        EXPECT_TRUE(ready(11).Pushes<Character::CharacterIncreasePush>().empty()) << c.why;
    }
}

// Both books hear of the same closed kinds: the collection's entry and the own profile's book
// leave out the kinds the tables close and those the player's record closes.
TEST_F(CharacterServerTest, BothBooksHearOfTheSameClosedKinds) {
    // The two closed kinds come from the player's record and are not kinds the player owns.
    Start(
        {{"player", {{"characters", {{{"uuid", 1}, {"id", 90000411}}}}, {"closedCharacters", {90001031, 90002822}}}}});
    auto entry = Call<Character::EnterCharacterCollectionRes>(Character::EnterCharacterCollectionReq());
    ASSERT_EQ(entry.error, Error::OK);
    Social::GetUserCharacterCollectionReq mine;
    // The profile request is made with the player's own key, so it returns the own book.
    mine.set_userkey(kKey);
    auto profile = Call<Social::GetUserCharacterCollectionRes>(mine);
    ASSERT_EQ(profile.error, Error::OK);
    // The two replies use different message fields, so both lists are copied into vectors to be
    // compared.
    const std::vector<int> fromEntry(entry.res.closedcharuid().begin(), entry.res.closedcharuid().end());
    const std::vector<int> fromProfile(profile.res.closedcharuids().begin(), profile.res.closedcharuids().end());
    // Checks that the kinds are contained, not that the list equals them, because the kinds closed
    // by the tables are in it too.
    for (int kind : {90001031, 90002822}) EXPECT_TRUE(std::ranges::count(fromEntry, kind)) << kind;
    // Comparing vectors also demands the same order in both books.
    EXPECT_EQ(fromProfile, fromEntry);
}

}  // namespace

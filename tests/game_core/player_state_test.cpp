#include <gtest/gtest.h>

#include "common/Struct.pb.h"
#include "content/Character.pb.h"
#include "content/Event.pb.h"
#include "content/Game.pb.h"
#include "content/Item.pb.h"
#include "content/Mission.pb.h"
#include "content/World.pb.h"
#include "core_fixture.h"
#include "engine/values/ordered_map.h"
#include "game/core/game_data_manager.h"
#include "game/core/player_changes.h"
#include "game/core/user_data_manager.h"

using namespace Velmor;

class PlayerStateTest : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        user = Root("Common")->AddComponent<UserDataManager>();
    }
    static Struct::Character Char(int64_t uuid, int kind, int type, int lv = 1) {
        Struct::Character c;
        c.set_itemuuid(uuid);
        c.set_itemuid(kind);
        c.set_type(static_cast<Enum::CharacterType>(type));
        c.set_grade(Enum::C);
        c.set_lv(lv);
        return c;
    }
    void AddEpisode(int id, int town, int episode, int pre, std::vector<int> quests) {
        auto row = std::make_shared<EpisodeQuestRow>();
        row->id = id;
        row->friend_id = town;
        row->episode = episode;
        row->prequest_id = pre;
        quests.resize(4, 0);
        row->quest_id_1 = quests[0];
        row->quest_id_2 = quests[1];
        row->quest_id_3 = quests[2];
        row->quest_id_4 = quests[3];
        master->episodeQuests.loaded = true;
        master->episodeQuests.rows.push_back(row);
    }

    UserDataManager* user = nullptr;
};

TEST_F(PlayerStateTest, InventoryPushesMoveCountsAndDisplaysTogetherUntilDisplayIsFrozen) {
    int refreshes = 0;
    PlayerChanges::Get().statusChanged.Add([&] { ++refreshes; });
    Item::BellInventorySyncPush bells;
    bells.set_bellqty(120);
    user->SetBellCount(bells.bellqty());
    EXPECT_EQ(user->GetBellDisplayCount(), 120);

    user->SetGNBDisplayUpdate(false);
    EXPECT_EQ(refreshes, 0);
    user->SetBellCount(300);
    user->SetGemInfo(50, 20, 30);
    EXPECT_EQ(user->GetBellCount(), 300);
    EXPECT_EQ(user->GetBellDisplayCount(), 120);
    EXPECT_EQ(user->GetGemDisplayCount(), 0);
    user->SetMiniKobTicketCount(7);  // never a display count

    user->SetGNBDisplayUpdate(true);
    EXPECT_EQ(user->GetBellDisplayCount(), 300);
    EXPECT_EQ(user->GetGemDisplayCount(), 50);
    EXPECT_EQ(refreshes, 1);
    user->IgnoreResultRewardInfo(0, 0, 100);  // a clear screen has 100 bells still to count up
    EXPECT_EQ(user->GetBellCount(), 300);
    EXPECT_EQ(user->GetBellDisplayCount(), 200);
    EXPECT_EQ(refreshes, 2);

    user->AddMoney(E_PRICE_TYPE_DECO_MARBLE, 10);  // only the confirmed counter
    EXPECT_EQ(user->GetDecoBellCount(), 0);
    EXPECT_EQ(user->m_nRealDecoMarbleCount, 10);
    EXPECT_EQ(user->GetMoney(Enum::HP_TIME_PASS_ITEM), 0);
    EXPECT_EQ(user->GetMoney(E_PRICE_TYPE_EXP), 0);
}

TEST_F(PlayerStateTest, HeartsAreClampedAndFullChargeCountsTheRest) {
    user->SetHeartInfo(7, false, 0, false);
    EXPECT_EQ(user->GetHeartCount(), 5);
    EXPECT_EQ(user->GetHeartFullChargeTime().count(), 0);
    user->SetHeartInfo(-1, false, 10 * 60 * 1000, false);
    EXPECT_EQ(user->GetHeartCount(), 0);
    EXPECT_EQ(std::chrono::duration_cast<std::chrono::minutes>(user->GetHeartFullChargeTime()).count(), 130);
    user->SetHeartInfo(4, false, 60 * 1000, false);
    EXPECT_EQ(user->GetHeartFullChargeTime(), std::chrono::minutes(1));
}

TEST_F(PlayerStateTest, BoosterTimePassesReplaceEarlierOnesAndRejectShortLists) {
    user->SetStageBuffTimePassItemInfo({Enum::MOVE_3, Enum::RAINBOW}, {600000, 1000});
    EXPECT_TRUE(user->GetUsingStageBuffTimePass(Enum::MOVE_3));
    user->SetStageBuffTimePassItemInfo({Enum::RAINBOW}, {600000});
    EXPECT_FALSE(user->GetUsingStageBuffTimePass(Enum::MOVE_3));
    EXPECT_TRUE(user->GetUsingStageBuffTimePass(Enum::RAINBOW));

    EXPECT_THROW(user->SetStageBuffTimePassItemInfo({Enum::MOVE_3, Enum::MIRROR}, {1000}), std::out_of_range);
    EXPECT_TRUE(user->GetUsingStageBuffTimePass(Enum::MOVE_3));  // stored before the fault stays
    EXPECT_THROW(user->SetStageBuffTimePassItemInfo({Enum::MOVE_3, Enum::MOVE_3}, {1000, 1000}), std::invalid_argument);
    EXPECT_EQ(user->GetStageGameItemCount(Enum::HAMMER), 0);
    EXPECT_FALSE(user->IsExistItemCount(Enum::HAMMER));
}

TEST_F(PlayerStateTest, CharacterPushesKeepOwnedCopiesSlotsAndFlags) {
    Character::CharacterInventorySyncPush sync;
    auto a = Char(11, 1001, 1);
    a.set_isequippednormalslot(true);
    a.set_isequippedactiveslot(true);
    *sync.add_characters() = a;
    *sync.add_characters() = Char(12, 2001, 2);
    user->UpdateCardDeck(sync);
    EXPECT_EQ(user->GetMyCharacterCount(), 2);
    EXPECT_EQ(user->GetEquippedPuzzleCharacterUUID(), 11);
    EXPECT_EQ(user->GetEquippedFriendsUUID(E_FRIENDS_INDEX_1), 11);
    CharacterRef held = user->GetCharacterCostumeInfoByUUID(11);

    Character::CharacterIncreasePush more;
    *more.add_characters() = Char(12, 9999, 2);  // owned already: untouched
    *more.add_characters() = Char(13, 3001, 3);
    user->IncreaseCharacter(more);
    EXPECT_FALSE(user->GetCharacterCostumeInfoByUUID(12)->isNew);
    EXPECT_TRUE(user->GetCharacterCostumeInfoByUUID(13)->isNew);

    Character::CharacterChangePush change;
    auto lost = Char(11, 1002, 1, 5);  // no longer the puzzle character, new kind
    *change.add_characters() = lost;
    user->UpdateChangeCharacter(change);
    EXPECT_EQ(user->GetEquippedPuzzleCharacterUUID(), -1);
    EXPECT_EQ(held->charLevel, 5);  // the record screens hold is changed in place
    EXPECT_EQ(held->costumeID, 1002);

    Character::CharacterDecreasePush drop;
    drop.add_charitemuuids(11);
    user->DecreaseCharacter(drop);
    EXPECT_EQ(user->GetEquippedFriendsUUID(E_FRIENDS_INDEX_1), 11);       // the slot keeps the id ...
    EXPECT_EQ(user->GetEquippedCostumeInfo(E_FRIENDS_INDEX_1), nullptr);  // ... which reads as none

    std::vector<int64_t> order;
    for (auto& info : user->GetFriendsCostumeInfoList(false)) order.push_back(info->charUUID);
    EXPECT_EQ(order, (std::vector<int64_t>{12, 13}));
}

TEST_F(PlayerStateTest, AChangedCopyDescribesItsNewKindOnly) {
    for (auto [id, name, upgrade] : {std::tuple{1001, "char_kobble_c", 1002}, {1002, "char_kobble_b", 0}}) {
        auto row = std::make_shared<CharacterRow>();
        row->id = id;
        row->keyname = name;
        row->spinepath = name;
        row->upgrade_id = upgrade;
        master->characters.rows.push_back(row);
    }
    master->characters.loaded = true;
    Character::CharacterInventorySyncPush sync;
    *sync.add_characters() = Char(11, 1001, 1);
    auto stray = Char(12, 7001, Enum::MINI_CHARACTER);
    *sync.add_characters() = stray;
    user->UpdateCardDeck(sync);
    CharacterRef held = user->GetCharacterCostumeInfoByUUID(11);
    ASSERT_TRUE(held->isLevelUpMaterial);

    user->UpdateChangeCharacter(Char(11, 1002, 1));  // a grade-up to the next kind
    EXPECT_EQ(held->charName, "char_kobble_b");
    EXPECT_EQ(held->upgradeID, 0);
    user->UpdateChangeCharacter(Char(11, 1003, 1));  // a kind the table lacks keeps nothing of the old one
    EXPECT_EQ(held->charName, "");
    EXPECT_EQ(held->spinePath, "");
    EXPECT_FALSE(held->isLevelUpMaterial);

    // Only a main character's type names a town slot, after a change as on arrival.
    stray.set_isequippednormalslot(true);
    user->UpdateChangeCharacter(stray);
    EXPECT_EQ(user->GetEquipInfo(static_cast<E_FRIENDS_INDEX>(Enum::MINI_CHARACTER)), nullptr);
}

// The collection shows one entry per table row: the copy equipped in its type's slot, else the
// furthest grown copy, else the row's own template. A secret character is named by its id's
// digits above the last, below the ten-thousands.
TEST_F(PlayerStateTest, TheCollectionKeepsOneCopyPerKindAndSecretsReadTheirIdDigits) {
    for (int id : {1001, 2001, 12345, 90000094}) {
        auto row = std::make_shared<CharacterRow>();
        row->id = id;
        row->char_type = id / 1000 % 10;
        master->characters.rows.push_back(row);
    }
    master->characters.loaded = true;
    for (int secret : {1234, 9}) {
        auto row = std::make_shared<SecretInventoryRow>();
        row->tool_id = secret;
        master->secretInventory.rows.push_back(row);
    }
    master->secretInventory.loaded = true;

    Character::CharacterInventorySyncPush sync;
    auto equipped = Char(21, 1001, 1, 2);
    equipped.set_isequippednormalslot(true);
    *sync.add_characters() = Char(20, 1001, 1, 9);
    *sync.add_characters() = equipped;  // lower, but in its slot
    *sync.add_characters() = Char(30, 2001, 2, 3);
    *sync.add_characters() = Char(31, 2001, 2, 1);  // less grown: the first stays
    user->UpdateCardDeck(sync);
    std::vector<std::pair<int, int64_t>> shown;
    for (auto& info : user->GetFriendsCostumeInfoList(true)) shown.emplace_back(info->costumeID, info->charUUID);
    EXPECT_EQ(shown, (std::vector<std::pair<int, int64_t>>{{1001, 21}, {2001, 30}, {12345, 0}, {90000094, 0}}));

    EXPECT_TRUE(user->IsSecretCharacter(12345));     // asks for 1234
    EXPECT_TRUE(user->IsSecretCharacter(90000094));  // asks for 9
    EXPECT_FALSE(user->IsSecretCharacter(1234));     // asks for 123
    EXPECT_TRUE(user->GetTabelCostumeInfo(12345)->isSecretCharacter);
}

TEST_F(PlayerStateTest, SkillValuesSetReadyInstantsAndProductionNotices) {
    auto row = std::make_shared<CharacterRow>();
    row->id = 3001;
    row->keyname = "char_wenna";
    master->characters.loaded = true;
    master->characters.rows.push_back(row);
    std::vector<int> cancelled;
    int scheduled = 0;
    CoreHooks::Get().cancelNotification = [&](int id) { cancelled.push_back(id); };
    CoreHooks::Get().addSkillNotification = [&](int, const std::string&, const std::string&, double) { ++scheduled; };

    auto c = Char(30, 3001, 3);
    c.set_isequippednormalslot(true);
    c.mutable_mainskill()->set_type(Enum::PRODUCTION_SKILL);
    c.mutable_mainskill()->set_id(Enum::GEM_PRODUCTION);
    Character::CharacterInventorySyncPush sync;
    *sync.add_characters() = c;
    user->UpdateCardDeck(sync);

    Character::CharacterSkillValueSyncPush values;
    for (double v : {0.0, 0.0, 0.5}) values.add_equippedskillvalues(v);
    user->UpdateEquippedCharacterSkillValue(values);
    EXPECT_EQ(cancelled, (std::vector<int>{10003}));
    cancelled.clear();
    values.set_equippedskillvalues(2, 60000);
    auto before = DeviceUtcNow();
    user->UpdateEquippedCharacterSkillValue(values);
    auto after = DeviceUtcNow();
    EXPECT_EQ(scheduled, 1);
    // The ready instant is one minute after the moment the value arrived (the clock is real).
    auto ready = user->GetEquipInfo(E_FRIENDS_INDEX_3)->rewardReceivedTime;
    EXPECT_GE(ready, before + std::chrono::minutes(1));
    EXPECT_LE(ready, after + std::chrono::minutes(1));
    // A remaining time above 0 and at most 1 ms takes the notice back; a product ready now
    // (0 or less) leaves it alone.
    for (auto [v, takenBack] : {std::pair{1.0, true}, {0.0, false}, {-5.0, false}}) {
        cancelled.clear();
        values.set_equippedskillvalues(2, v);
        user->UpdateEquippedCharacterSkillValue(values);
        EXPECT_EQ(cancelled, takenBack ? std::vector<int>{10003} : std::vector<int>{}) << v;
    }
    EXPECT_EQ(scheduled, 1);
}

TEST_F(PlayerStateTest, EventIconsRejectARepeatedTypeKeepingEarlierOnes) {
    Event::EventIconSyncPush push;
    auto* first = push.add_eventicons();
    first->set_eventtype(Enum::ITEM_STAMP);
    first->set_endepochmills(EpochMillis(DeviceUtcNow()) + 3600000);
    *push.add_eventicons() = *first;
    EXPECT_THROW(user->SetEventIcons(push), engine::DuplicateKeyError);
    EXPECT_TRUE(user->HasEventIcon(Enum::ITEM_STAMP));

    int buttons = 0, itemChecks = 0;
    std::vector<int> ended;
    auto& changes = PlayerChanges::Get();
    changes.eventIconsChanged.Add([&] { ++buttons; });
    changes.stageItemsChanged.Add([&] { ++itemChecks; });
    changes.eventEnded.Add([&](int type) { ended.push_back(type); });
    PushCache::Set(Event::ItemStampEvent_NotiPush());
    Event::EventIconRefreshPush hide;
    *hide.mutable_eventicon() = *first;
    hide.set_isvisible(false);
    user->UpdateEventIcons(hide);
    EXPECT_FALSE(user->HasEventIcon(Enum::ITEM_STAMP));
    EXPECT_EQ(PushCache::Get<Event::ItemStampEvent_NotiPush>(), nullptr);
    EXPECT_EQ(buttons, 1);
    EXPECT_EQ(itemChecks, 1);
    EXPECT_EQ(ended, std::vector<int>{Enum::ITEM_STAMP});

    // A refresh without its icon is refused whole: the list and its listeners stay as they were.
    user->SetEventIcons(Event::EventIconSyncPush());
    Event::EventIconRefreshPush bare;
    bare.set_isvisible(true);
    EXPECT_THROW(user->UpdateEventIcons(bare), std::invalid_argument);
    EXPECT_TRUE(user->GetEventIcons().Empty());
    EXPECT_EQ(buttons, 1);

    // An icon past its end stays readable in the map, but the event no longer counts as on.
    Event::EventIconSyncPush lapsed;
    auto* old = lapsed.add_eventicons();
    old->set_eventtype(Enum::ITEM_STAMP);
    old->set_endepochmills(EpochMillis(DeviceUtcNow()) - 1000);
    user->SetEventIcons(lapsed);
    EXPECT_TRUE(user->GetEventIcons().Contains(Enum::ITEM_STAMP));
    EXPECT_FALSE(user->HasEventIcon(Enum::ITEM_STAMP));
}

// A quest's state looks at the world the player is in, unless the caller names one: with
// every town of the second world cleared, its quests read complete there and only there.
TEST_F(PlayerStateTest, QuestStateChecksTheWorldThePlayerIsIn) {
    CoreHooks::Get().isAllCleared = [](int world) { return world == 2; };
    AddEpisode(100, 1, 1, 1000, {1001});
    struct Case {
        int place, asked;
        E_QUEST_LIST_TYPE expected;
    };
    for (auto [place, asked, expected] :
         {Case{1, 0, E_QUEST_LIST_TYPE_ADDED}, Case{2, 0, E_QUEST_LIST_TYPE_COMPLETEQUEST},
          Case{2, 1, E_QUEST_LIST_TYPE_ADDED}, Case{1, 2, E_QUEST_LIST_TYPE_COMPLETEQUEST}}) {
        PlayerPlace::SetWorld(place);
        EXPECT_EQ(user->GetQuestState(1001, E_QUEST_LIST_TYPE_ADDED, asked), expected) << place << " " << asked;
        EXPECT_EQ(user->GetEPQuestState(100, E_QUEST_LIST_TYPE_ADDED, asked), expected) << place << " " << asked;
    }
}

TEST_F(PlayerStateTest, QuestSyncCompletesEarlierTownsAndGroupsItsQuests) {
    AddEpisode(100, 1, 1, 1000, {1001, 1002});
    AddEpisode(200, 2, 1, 2000, {2001});
    AddEpisode(300, 3, 1, 3000, {3001, 3002});
    AddEpisode(301, 3, 2, 3100, {3101});

    Mission::QuestSyncPush push;
    push.set_worldtype(Enum::WORLD_1);
    push.set_towntype(Enum::TOWN_3);
    for (auto [group, quest] : {std::pair{300, 3000}, {300, 3001}, {300, 3002}, {301, 3100}}) {
        auto* q = push.add_completedquests();
        q->set_qstid(group);
        q->set_qstsubid(quest);
    }
    user->OnQuestSync(push);
    EXPECT_EQ(user->GetQuestState(1002, E_QUEST_LIST_TYPE_ADDED), E_QUEST_LIST_TYPE_COMPLETEQUEST);
    EXPECT_EQ(user->GetEPQuestState(200, E_QUEST_LIST_TYPE_ADDED), E_QUEST_LIST_TYPE_COMPLETEQUEST);
    EXPECT_TRUE(user->IsOpenCloud(E_FRIENDS_TOWN_TYPE_TOWN2));
    EXPECT_TRUE(user->GetClearedHouse(E_FRIENDS_TOWN_TYPE_TOWN1));
    EXPECT_EQ(user->GetEPQuestState(300, E_QUEST_LIST_TYPE_ADDED), E_QUEST_LIST_TYPE_COMPLETEQUEST);
    EXPECT_EQ(user->GetEPQuestState(301, E_QUEST_LIST_TYPE_ADDED), E_QUEST_LIST_TYPE_STARTQUEST);
    EXPECT_TRUE(user->IsOpenCloud(E_FRIENDS_TOWN_TYPE_TOWN3));
    EXPECT_FALSE(user->GetClearedHouse(E_FRIENDS_TOWN_TYPE_TOWN3));
    EXPECT_EQ(UserDataManager::GetCurrentEpisode(), 2);
    EXPECT_EQ(PlayerPlace::Town(), 3);

    // A completion in another town replaces the cached list.
    Mission::QuestComplatePush done;
    done.set_worldtype(Enum::WORLD_2);
    done.set_towntype(Enum::TOWN_1);
    done.add_completedquests()->set_qstid(5);
    user->OnQuestComplatePush(done);
    EXPECT_EQ(PushCache::Get<Mission::QuestSyncPush>()->completedquests_size(), 1);
    EXPECT_EQ(PlayerPlace::Town(), 10);

    // A town number 0 names no earlier towns: the sync ends instead of counting for ever.
    Mission::QuestSyncPush nowhere;
    user->Reset();
    user->OnQuestSync(nowhere);
    EXPECT_FALSE(user->IsOpenCloud(E_FRIENDS_TOWN_TYPE_TOWN1));
}

TEST_F(PlayerStateTest, ResetLeavesNothingOfTheAccountButStageCleared) {
    user->SetOpenCloud(E_FRIENDS_TOWN_TYPE_TOWN4, true);
    user->SetClearedHouse(E_FRIENDS_TOWN_TYPE_TOWN4);
    user->SetGemCount(90);
    user->SetSelectStage(7);
    user->SetHeartInfo(2, true, 600000, true);
    user->SetRealHeartCount(1);
    PlayerPrefsSecure::SetInt("UnReadMailCount", 3);
    user->SetDecoBellCount(40);
    user->Reset();
    // The hearts and deco bells stand until the next world entry pushes the new account's.
    EXPECT_EQ(user->GetHeartCount(), 2);
    EXPECT_TRUE(user->GetUsingHeartTimeCoupon());
    EXPECT_TRUE(user->GetUnlimitedHeartEvent());
    EXPECT_EQ(user->GetDecoBellCount(), 40);
    EXPECT_FALSE(user->IsOpenCloud(E_FRIENDS_TOWN_TYPE_TOWN4));
    EXPECT_FALSE(user->GetClearedHouse(E_FRIENDS_TOWN_TYPE_TOWN4));
    EXPECT_EQ(user->GetGemCount(), 0);
    EXPECT_FALSE(user->IsCurStage());
    EXPECT_FALSE(PlayerPrefsSecure::HasKey("UnReadMailCount"));
    EXPECT_EQ(PlayerPrefsSecure::GetInt("STAGE_CLEARED"), 1);
}

// The town clears the stored marks of the early lessons the current stage has not passed,
// and only marks stored as done (1).
TEST_F(PlayerStateTest, EarlyLessonMarksAreClearedUpToTheirStage) {
    const char* const keys[] = {"E_TUTORIAL_INDEX_BUILD_A_BUILDING",   "E_TUTORIAL_INDEX_CHANGE_TOWN_OBJECT",
                                "E_TUTORIAL_INDEX_START_GACHA",        "E_TUTORIAL_INDEX_CHARACTER_MANAGE",
                                "E_TUTORIAL_INDEX_CHARACTER_LEVELUP",  "E_TUTORIALUI_INDEX_FRIEND_LIST",
                                "E_TUTORIAL_INDEX_WORLDMAP_DOUBLE_TAP"};
    struct {
        int stage;
        int doubleTapStored;
        std::vector<int> after;
    } cases[] = {{12, 1, {1, 1, 1, 1, 1, 0, 0}},
                 {12, 2, {1, 1, 1, 1, 1, 0, 2}},
                 {1, 1, {0, 0, 0, 0, 0, 0, 0}},
                 {21, 1, {1, 1, 1, 1, 1, 1, 1}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stage);
        for (const char* key : keys) PlayerPrefsSecure::SetInt(key, 1);
        PlayerPrefsSecure::SetInt(keys[6], c.doubleTapStored);
        user->SetCurStage(c.stage);
        user->ResetTutorialData();
        for (size_t i = 0; i < std::size(keys); ++i)
            EXPECT_EQ(PlayerPrefsSecure::GetInt(keys[i]), c.after[i]) << keys[i];
    }
}

TEST_F(PlayerStateTest, LanguageCodesFallBackToJapanese) {
    struct {
        const char* code;
        const char* login;
        OrvaneLanguage kit;
    } cases[] = {{"JP", "ja", OrvaneJapanese}, {"EN", "en", OrvaneEnglish},  {"TW", "zh", OrvaneChineseTraditional},
                 {"KR", "ja", OrvaneKorean},   {"XX", "ja", OrvaneJapanese}, {"", "ja", OrvaneJapanese}};
    for (auto c : cases) {
        user->SetLocalization(c.code);
        EXPECT_EQ(user->GetLanguageCode(), c.login) << c.code;
        EXPECT_EQ(user->GetOrvaneLanguage(), c.kit) << c.code;
        EXPECT_EQ(CoreUtils::CurrentFontName(), std::string(c.code) == "TW" ? "NotoSansCJKtc-Bold" : "TBRGDE_0PH_MIX");
    }
    EXPECT_FLOAT_EQ(UserDataManager().GetCurEXPRate(), 15.0f / 35.0f);
}

// The simpler costume record: without a stored record each request makes a fresh one from
// the master table (unique id -1, level 1, no experience), null row for an unknown kind;
// a stored record answers with the key it is stored under.
TEST_F(PlayerStateTest, SimpleCostumeRecordsComeFromTheMasterUnlessStored) {
    auto row = std::make_shared<CharacterRow>();
    row->id = 3001;
    master->characters.loaded = true;
    master->characters.rows.push_back(row);
    auto first = user->GetFriendsCostumeInfo(3001, true);
    auto second = user->GetFriendsCostumeInfo(3001, true);
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    EXPECT_EQ(first->unique_id, -1);
    EXPECT_EQ(first->friendsCostume_id, 3001);
    EXPECT_EQ(first->level, 1);
    EXPECT_EQ(first->exp, 0);
    EXPECT_EQ(first->remainTime, 0);
    EXPECT_EQ(first->sqlData, row);
    EXPECT_EQ(user->GetFriendsCostumeInfo(4242, true)->sqlData, nullptr);

    auto stored = std::make_shared<FriendsCostumeInfo>();
    stored->level = 7;
    user->SetFriendsCostume(55, stored);
    EXPECT_EQ(user->GetFriendsCostumeInfo(55, false), stored);
    EXPECT_EQ(stored->unique_id, 55);
}

// A change of the world merges into the cached one town by town: the first cached article of
// each changed id goes, the changed ones follow at the end, a new town is appended. A change
// without a world, or with no world cached, changes nothing.
TEST_F(PlayerStateTest, WorldChangesMergeIntoTheCachedWorldByTownAndArticle) {
    auto article = [](Struct::Town* town, int id, int deco) {
        auto* a = town->add_articles();
        a->set_articleid(id);
        a->set_decoid(deco);
    };
    auto articles = [](const Struct::Town& town) {
        std::vector<std::pair<int, int>> out;
        for (const auto& a : town.articles()) out.emplace_back(a.articleid(), a.decoid());
        return out;
    };
    World::WorldChangePush change;
    change.mutable_world()->set_worldtype(Enum::WORLD_2);
    Struct::Town* first = change.mutable_world()->add_towns();
    first->set_towntype(Enum::TOWN_1);
    article(first, 1, 12);
    article(first, 3, 30);
    Struct::Town* second = change.mutable_world()->add_towns();
    second->set_towntype(Enum::TOWN_2);
    article(second, 5, 50);

    user->OnWorldChangePush(change);  // nothing cached: dropped
    EXPECT_EQ(PushCache::Get<World::WorldSyncPush>(), nullptr);

    World::WorldSyncPush sync;
    sync.mutable_world()->set_worldtype(Enum::WORLD_1);
    Struct::Town* mine = sync.mutable_world()->add_towns();
    mine->set_towntype(Enum::TOWN_1);
    article(mine, 1, 10);
    article(mine, 2, 20);
    article(mine, 1, 11);
    PushCache::Set(sync);
    user->OnWorldChangePush(change);
    auto cached = PushCache::Get<World::WorldSyncPush>();
    ASSERT_TRUE(cached);
    EXPECT_EQ(cached->world().worldtype(), Enum::WORLD_2);
    ASSERT_EQ(cached->world().towns_size(), 2);
    EXPECT_EQ(articles(cached->world().towns(0)),
              (std::vector<std::pair<int, int>>{{2, 20}, {1, 11}, {1, 12}, {3, 30}}));
    EXPECT_EQ(cached->world().towns(1).towntype(), Enum::TOWN_2);
    EXPECT_EQ(articles(cached->world().towns(1)), (std::vector<std::pair<int, int>>{{5, 50}}));

    user->OnWorldChangePush(World::WorldChangePush());  // no world: the cached one stays as it is
    EXPECT_EQ(cached->world().worldtype(), Enum::WORLD_2);
    EXPECT_EQ(cached->world().towns_size(), 2);
}

// A start reply overwrites the play's data in every family's way: the attempt counter starts
// at 1 again, the moves and the play id are the reply's, and the star thresholds are the
// reply's, kept from the stage before (the tower sends none) or emptied (the streak stages).
TEST(StagePlayData, EachStartReplyOverwritesThePlayAndTreatsTheStarsByItsFamily) {
    GameDataManager data;
    EXPECT_EQ(data.gameFailCount, 1);
    EXPECT_TRUE(data.m_lstStarLv.empty());

    Game::StartMainStageRes main;
    main.set_stageuid(77);
    main.set_movecnt(25);
    for (int s : {1000, 2000, 3000}) main.add_starterms(s);
    main.add_usedstagebuffitemsids(Enum::RAINBOW);
    auto* skill = main.add_activatedcharacterskills();
    skill->set_charitemuid(90000411);
    skill->set_charskillid(Enum::HAMMER_1_ACTIVE);
    data.gameFailCount = 3;  // two continues in the play before
    data.ApplyStart(main, GameDataManager::Stars::Replace);
    EXPECT_EQ(data.gameFailCount, 1);
    EXPECT_EQ(data.StageUniqueID, 77);
    EXPECT_EQ(data.MoveCount(), 25);
    EXPECT_EQ(data.m_lstStarLv, (std::vector<int>{1000, 2000, 3000}));
    EXPECT_EQ(data.GetEquipedItemlist(), (std::vector<Enum::StageBuffItemSId>{Enum::RAINBOW}));
    ASSERT_EQ(data.GetEquipedCharacterSkillList().size(), 1u);
    EXPECT_EQ(data.GetEquipedCharacterSkillList()[0].charSkillId, Enum::HAMMER_1_ACTIVE);

    // The tower's reply: no thresholds of its own, no moves (the stage file's count holds),
    // no boosts; the previous stage's thresholds stay.
    Event::PankoroTowerEvent_StartStageRes tower;
    tower.set_stageuid(78);
    data.ApplyStart(tower, GameDataManager::Stars::Keep);
    EXPECT_EQ(data.StageUniqueID, 78);
    EXPECT_EQ(data.MoveCount(), 0);
    EXPECT_EQ(data.m_lstStarLv, (std::vector<int>{1000, 2000, 3000}));
    EXPECT_TRUE(data.GetEquipedItemlist().empty());
    EXPECT_TRUE(data.GetEquipedCharacterSkillList().empty());

    // A family that clears them, even when its reply carries some.
    main.set_stageuid(79);
    data.ApplyStart(main, GameDataManager::Stars::Clear);
    EXPECT_TRUE(data.m_lstStarLv.empty());
    EXPECT_EQ(data.StageUniqueID, 79);
}

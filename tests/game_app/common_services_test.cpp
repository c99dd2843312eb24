// The small services of the common root: change listeners, the unread mail count, the
// visitor reward in a town of the game's own characters, and the text helpers.

#include <algorithm>

#include "app_fixture.h"
#include "content/World.pb.h"
#include "engine/ui/events.h"
#include "game/content/masters.h"
#include "game/content/sqlite_data_manager.h"
#include "game/core/data_control.h"
#include "game/core/player_place.h"
#include "game/core/push_cache.h"
#include "game/world/world_visit_info.h"

namespace app_test {
namespace {

// Keeps every call in the order it came, so a test can compare the whole history and notice an
// extra or missing announcement, not just a wrong last value.
struct Listener : engine::Component {
    std::vector<std::pair<int, bool>> mail;
    std::vector<E_VISITOR_REWARD> visitor;
    void OnMail(int count, bool isNew) { mail.emplace_back(count, isNew); }
    void OnVisitor(E_VISITOR_REWARD type, std::string) { visitor.push_back(type); }
};

class CommonServices : public AppTest {
protected:
    using Setter = void (VXCommon::*)(bool);
    // The visiting flag and the visited user's key are reached through statics, not through the
    // fixture. A flag left on would make the unread count read 0 in a later test.
    void TearDown() override {
        PlayerPlace::SetVisiting(false);
        WorldVisitInfo::instance().targetUserKey.clear();
        AppTest::TearDown();
    }
};

TEST_F(CommonServices, MailCountTellsListenersWhetherItRoseAndRemovedOnesHearNothing) {
    auto* listener = root->GetNode()->AddChild("Listener")->AddComponent<Listener>();
    // Kept in a variable because the same callback is handed over again to remove the listener.
    engine::Callback<int, bool> onMail(listener, &Listener::OnMail);
    root->AddUpdateMailAction(onMail);
    root->set_unreadMailCount(3);
    root->set_unreadMailCount(5);
    root->set_unreadMailCount(2);
    // The flag compares each count with the one before it: 5 after 3 is a rise, 2 after 5 is not.
    EXPECT_EQ(listener->mail, (std::vector<std::pair<int, bool>>{{3, true}, {5, true}, {2, false}}));
    EXPECT_EQ(PlayerPrefsSecure::GetInt("UnReadMailCount"), 2);
    PlayerPlace::SetVisiting(true);
    // Visiting only hides the count. The stored 2 is untouched and shows again once the visit
    // ends.
    EXPECT_EQ(root->unreadMailCount(), 0);  // a friend's town shows none of the player's mail
    PlayerPlace::SetVisiting(false);
    EXPECT_EQ(root->unreadMailCount(), 2);
    root->RemoveUpdateMailAction(onMail);
    root->set_isNew(true);
    EXPECT_EQ(listener->mail.size(), 3u);
}

TEST_F(CommonServices, TheSeenListsLiveWithTheCommonRootAndSurviveARestart) {
    ASSERT_FALSE(DataControl::IsInstanceNull());
    DataControl::instance()->AddData(DataControl::kRoomDeco, "31");
    // Saved before the restart, which ends the engine and boots it again on the same data folder.
    // The instance is fetched anew afterwards, since the root it lives with has been rebuilt.
    DataControl::instance()->SaveAll();
    Restart();
    ASSERT_FALSE(DataControl::IsInstanceNull());
    EXPECT_TRUE(DataControl::instance()->ContainData(DataControl::kRoomDeco, "31"));
}

TEST_F(CommonServices, AnArrowInATownOfTheGamesOwnCharactersBecomesNone) {
    auto* listener = root->GetNode()->AddChild("Listener")->AddComponent<Listener>();
    root->AddUpdateVisitorRewardAction({listener, &Listener::OnVisitor});
    root->SetVisitorRewardType(ARROW);
    PlayerPlace::SetVisiting(true);
    WorldVisitInfo::instance().targetUserKey = "NPC_Bakery";
    root->SetVisitorRewardType(ARROW);
    root->SetVisitorRewardType(HEART);
    root->SetVisitorRewardType(REWARD);  // never announced
    // The first ARROW, set at home, passes unchanged. The second, set while visiting NPC_Bakery,
    // arrives as NONE, and HEART passes even there.
    EXPECT_EQ(listener->visitor, (std::vector<E_VISITOR_REWARD>{ARROW, NONE, HEART}));
}

// Whether every town is cleared counts only the houses of the asked world (every world for 0)
// that are open yet; with no clear-house table there is nothing left to clear.
TEST_F(CommonServices, AllClearedCountsTheOpenHousesOfTheWorld) {
    auto& masters = SQLiteDataManager::instance();
    // Drops the tables loaded so far, so that the first check runs with no clear-house table at
    // all.
    masters.UnInit();
    EXPECT_TRUE(root->IsAllCleared(0));
    auto* houses = SQLiteDataManager::instance().RegistMasterData<ClearhousedataMaster>();
    EXPECT_TRUE(root->IsAllCleared(1));  // an empty table
    // As the cases below show, houses 1 to 3 belong to world 1 and house 10 to world 2.
    for (int town : {1, 2, 3, 10}) {
        auto row = std::make_shared<ClearhousedataSQLData>();
        row->id = town;
        houses->GetDataList().Set(town, row);
    }
    struct Case {
        // Clearings add up from row to row, so the rows depend on their order. By the third row
        // houses 1 and 2 are cleared; opening world 2 makes house 3 count, and world 1 is no
        // longer complete. The fourth row clears 3, which completes world 1, and the fifth clears
        // 10, which completes both.
        int openWorld, openTown, cleared;  // `cleared`: one more house cleared before the case
        // A world with no open house counts as cleared, which is why world2 is true in the first
        // two rows.
        bool all, world1, world2;
    } cases[] = {
        {1, 2, 1, false, false, true},   // house 2 is open and not cleared
        {1, 2, 2, true, true, true},     // houses 3 and 10 are not open yet
        {2, 1, 0, false, false, false},  // world 2 open: every house up to 10 counts
        {2, 1, 3, false, true, false},  {2, 1, 10, true, true, true},
    };
    for (const Case& c : cases) {
        Velmor::World::WorldSyncPush opened;
        opened.set_openedworldtype(static_cast<Velmor::Enum::WorldType>(c.openWorld));
        opened.set_openedtowntype(static_cast<Velmor::Enum::TownType>(c.openTown));
        // The open world and town are read from the cached push, so each row replaces it before
        // asking.
        NetworkControl::instance()->SetCache(opened);
        if (c.cleared) root->GetUserData()->SetClearedHouse(static_cast<E_FRIENDS_TOWN_TYPE>(c.cleared));
        const std::string label =
            std::to_string(c.openWorld) + "/" + std::to_string(c.openTown) + " +" + std::to_string(c.cleared);
        EXPECT_EQ(root->IsAllCleared(0), c.all) << label;
        EXPECT_EQ(root->IsAllCleared(1), c.world1) << label;
        EXPECT_EQ(root->IsAllCleared(2), c.world2) << label;
    }
    // The manager is a single shared instance; the hand-made table must not stay in it for later
    // tests.
    SQLiteDataManager::instance().UnInit();
}

// Input is on only while no lock is set: releasing one lock never lifts another's, the busy
// icon holds the normal lock, and the timed lock lifts itself.
TEST_F(CommonServices, InputComesBackOnlyWithTheLastLock) {
    struct Lock {
        const char* name;
        // A pointer to a member function, so that one loop can drive all four locks.
        Setter set;
    };
    const Lock locks[] = {{"normal", &VXCommon::SetInputEnable},
                          {"packet", &VXCommon::SetPacketInputEnable},
                          {"ui", &VXCommon::SetUIInputEnable},
                          {"quest", &VXCommon::SetQuestInputEnable}};
    // Releases every lock first, so that whatever the login left set cannot affect the pairs
    // below.
    for (const Lock& lock : locks) (root->*lock.set)(true);
    ASSERT_TRUE(root->IsInputEnable());
    // Goes through all twelve ordered pairs of different locks.
    for (const Lock& held : locks)
        for (const Lock& other : locks) {
            if (&held == &other) continue;
            SCOPED_TRACE(std::string(held.name) + " held, " + other.name + " released");
            (root->*held.set)(false);
            (root->*other.set)(false);
            (root->*other.set)(true);
            // If the locks shared a single flag, releasing the other one would already have turned
            // input on here.
            EXPECT_FALSE(root->IsInputEnable());
            (root->*held.set)(true);
            EXPECT_TRUE(root->IsInputEnable());
        }

    root->ShowLoadingIcon(true);
    EXPECT_FALSE(root->IsInputEnable());
    // Taken while the icon is up, so hiding the icon gives back its own lock and leaves this one.
    root->SetPacketInputEnable(false);
    root->ShowLoadingIcon(false);
    EXPECT_FALSE(root->IsInputEnable()) << "the packet lock still holds";
    root->SetPacketInputEnable(true);
    EXPECT_TRUE(root->IsInputEnable());

    root->SetInputDiable(0.5f);
    EXPECT_FALSE(root->IsInputEnable());
    // Each wait is 19 frames, about 0.32 seconds at sixty a second. One falls short of the half
    // second, and two together, about 0.63, pass it.
    Seconds(0.3f);
    EXPECT_FALSE(root->IsInputEnable());
    Seconds(0.3f);
    EXPECT_TRUE(root->IsInputEnable());
}

TEST_F(CommonServices, TextHelpers) {
    // The input holds backslashes as characters, not real line breaks. The pairs \n and \t turn
    // into one star each, and so do a lone backslash and either kind of quote.
    EXPECT_EQ(VXCommon::GetMessageName("a\\nb\\tc\\d'e\"f"), "a*b*c*d*e*f");
    // The limit counts the characters kept, and the dots come on top of it. Text that just fits
    // stays whole, and a negative limit cuts nothing.
    EXPECT_EQ(VXCommon::GetSupportedString("0123456789", 4), "0123...");
    EXPECT_EQ(VXCommon::GetSupportedString("0123456789", 10), "0123456789");
    EXPECT_EQ(VXCommon::GetSupportedString("0123456789", -1), "0123456789");
    EXPECT_EQ(VXCommon::GetSupportedString("かきくけこ", 2), "かき...");
    // Only the kanji counts as CJK here; hiragana does not.
    EXPECT_TRUE(VXCommon::IsCJK(U'町'));
    EXPECT_FALSE(VXCommon::IsCJK(U'か'));
}

TEST_F(CommonServices, CurrentTownAndTheOnePushHolder) {
    Velmor::World::WorldSyncPush world;
    world.mutable_world()->set_worldtype(Velmor::Enum::WORLD_2);
    for (auto town : {Velmor::Enum::TOWN_1, Velmor::Enum::TOWN_3, Velmor::Enum::TOWN_2})
        world.mutable_world()->add_towns()->set_towntype(town);
    // Clears any push cached since the login, so that the lookup without one can be checked.
    NetworkControl::RemoveCachedMessage<Velmor::World::WorldSyncPush>();
    EXPECT_EQ(NetworkControl::Towns(), nullptr);
    NetworkControl::instance()->SetCache(world);
    // World 2 starts at house 10, as in the cleared-house test, so its third town is 12. TOWN_2 is
    // sent last, so the answer does not simply follow the last entry.
    EXPECT_EQ(NetworkControl::CurrentTown(), 12);
    // The towns are the cached push's own list, in the order sent.
    auto towns = NetworkControl::Towns();
    ASSERT_NE(towns, nullptr);
    ASSERT_EQ(towns->size(), 3);
    EXPECT_EQ(towns->Get(2).towntype(), Velmor::Enum::TOWN_2);
    // Comparing addresses proves that the list is the cached message's own and not a copy.
    EXPECT_EQ(&towns->Get(0), &NetworkControl::GetCachedMessage<Velmor::World::WorldSyncPush>()->world().towns(0));

    PushCacher<Velmor::World::WorldSyncPush> holder;
    EXPECT_FALSE(holder.PopPush());
    EXPECT_FALSE(holder.HasPush());
    holder.DoCache(world);
    EXPECT_TRUE(holder.HasPush());
    // PopPush hands the push over and empties the holder, so GetPush finds nothing afterwards.
    EXPECT_EQ(holder.PopPush()->world().towns_size(), 3);
    EXPECT_FALSE(holder.GetPush());
}

TEST_F(CommonServices, TheRootMakesItsServicesInOrderOnItsOwnLayer) {
    // The services the shell links, in the order the root makes them; other children sit
    // between them.
    const std::vector<std::string> order = {"MessagePopupManager", "UIManager",   "SoundManager", "QuestManager",
                                            "QuestUtils",          "TimeManager", "UIAtlasPool"};
    std::vector<std::string> made;
    // Children come in the order they were added. Keeping only the listed names lets other
    // children sit between them, while a missing, repeated or misplaced service still makes the
    // lists differ.
    for (const auto& child : root->GetNode()->Children())
        if (std::find(order.begin(), order.end(), child->Name()) != order.end()) {
            made.push_back(child->Name());
            EXPECT_EQ(child->Layer(), root->GetNode()->Layer()) << child->Name();
        }
    EXPECT_EQ(made, order);
    EXPECT_NE(root->GetNode()->Find("SoundManager")->Find("BGMObject"), nullptr);  // initialised
    EXPECT_NE(root->GetUserData(), nullptr);
    EXPECT_NE(root->GetGameData(), nullptr);
    EXPECT_NE(root->gameOptionManager, nullptr);
}

}  // namespace
}  // namespace app_test

// The quest runner's report of a finished quest when nothing needs sending: a town's ending
// quest changes nothing, while an opening quest and one the server already holds as done are
// confirmed at once, so the building the script changed is built, its tutorial dialogs count
// as seen and the quest (and a group's last) waits for removal.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "game/content/masters.h"
#include "game/core/player_prefs_secure.h"
#include "game/core/user_data_manager.h"
#include "game/quest/quest_manager.h"
#include "game/world/town_object_manager.h"
#include "game/world/world_tables.h"

namespace {

// The fixture puts one house with two looks into the world tables, a player in the persistent
// scene and a quest runner in the town. Report queues a build and a seen dialog on that runner and
// plays its completion report to the end. The test then reads the outcome from the player's quest
// states, the runner's build queue, the house's built look and the secure preferences. Some of
// this state is static and outlives a scene, so each case starts from a fresh TearDown and SetUp.
constexpr int kQuest = 1000201, kGroup = 102, kHouse = 100, kLook = 12, kDialog = 7;

class QuestReport : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Time::Reset();
        PlayerPrefsSecure::ResetForTests();
        PlayerPrefsSecure::DeleteAll();
        auto tables = std::make_shared<WorldTables>();
        // The look the script builds, 12, has to be among the house's variations and have a
        // variation row of its own.
        tables->AddRows(
            "worldtown_data",
            {WorldTables::TextRow{
                {"id", std::to_string(kHouse)}, {"towntype", "1"}, {"objecttype", "1"}, {"variations", "11;12"}}});
        tables->AddRows("worldtownvariation_data", {WorldTables::TextRow{{"id", "11"}, {"vari_type", "1"}},
                                                    WorldTables::TextRow{{"id", "12"}, {"vari_type", "1"}}});
        WorldTables::Install(tables);
        TownObjectManager::Get().LoadVariationState(nullptr);
        engine::Scenes::Register("Town", [](engine::Scene&) {});
        engine::Scene& scene = engine::Scenes::LoadNow("Town");
        user = engine::Scenes::Persistent().CreateRoot("Player")->AddComponent<UserDataManager>();
        runner = scene.CreateRoot("Quest_" + std::to_string(kQuest))->AddComponent<QuestManager>();
    }
    void TearDown() override {
        QuestManager::ClearQuestData();
        TownObjectManager::Get().LoadVariationState(nullptr);
        WorldTables::Install(nullptr);
        PlayerPrefsSecure::DeleteAll();
        engine::Engine::Shutdown();
    }
    // The script built the house's look and showed a tutorial dialog; the report then runs.
    void Report(const std::string& keyname, bool lastOfGroup) {
        auto quest = std::make_shared<QuestdataSQLData>();
        quest->id = kQuest;
        quest->keyname = keyname;
        QuestManager::m_dicQuestData[kQuest] = quest;
        // Without a group the runner has no episode data, so the group's state must stay
        // untouched.
        if (lastOfGroup) {
            auto group = std::make_shared<EpisodequestdataSQLData>();
            group->id = kGroup;
            runner->SetEpisodeData(group, true);
        }
        ASSERT_TRUE(runner->SetActiveQuest(kQuest));
        runner->AddQuestBuild(-1, kHouse, kLook);
        runner->AddTutorialDialogCompleted(kDialog);
        auto handle = runner->StartRoutine(runner->SendCompleteQuestPacket(true));
        // The cap of 60 frames is one second of game time. A report that waited for a reply would
        // still be running then and fail the assertion below, which leaves only Report: the
        // caller's checks still run.
        for (int frame = 0; frame < 60 && handle.IsRunning(); ++frame) engine::Engine::Tick(1.0f / 60);
        ASSERT_FALSE(handle.IsRunning()) << keyname << ": nothing to send, so nothing to wait for";
    }
    UserDataManager* user = nullptr;
    QuestManager* runner = nullptr;
};

TEST_F(QuestReport, LocalAndDoneQuestsAreConfirmedAtOnceAndATownsEndingChangesNothing) {
    struct Case {
        const char* keyname;
        E_QUEST_LIST_TYPE before;
        bool lastOfGroup;
        bool confirmed;
    };
    // The same unfinished state gives opposite results for the first two rows, so there the key
    // name decides. The last two share a key name, so there the state decides: a quest already
    // waiting for removal stays so, but its build and dialog are still confirmed.
    const Case cases[] = {
        {"t1_ending", E_QUEST_LIST_TYPE_STARTQUEST, false, false},
        {"t1_start_opening", E_QUEST_LIST_TYPE_STARTQUEST, false, true},
        {"t1_e1_bakery", E_QUEST_LIST_TYPE_COMPLETEQUEST, true, true},
        {"t1_e1_bakery", E_QUEST_LIST_TYPE_WAIT_REMOVE, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.keyname) + " from state " + std::to_string(c.before));
        // The framework has already run SetUp once, so the first pass takes that down, and the
        // last pass's set-up is left to the framework's own TearDown.
        TearDown();
        SetUp();
        user->SetQuestState(kQuest, c.before);
        Report(c.keyname, c.lastOfGroup);
        EXPECT_EQ(user->GetQuestState(kQuest, E_QUEST_LIST_TYPE_STARTQUEST),
                  c.confirmed ? E_QUEST_LIST_TYPE_WAIT_REMOVE : c.before);
        // An unconfirmed build stays in the queue and the house keeps its former look; a confirmed
        // one leaves the queue as look 12.
        EXPECT_EQ(runner->m_questBuildQueue.empty(), c.confirmed);
        EXPECT_EQ(TownObjectManager::Get().GetBuiltTownVariation(kHouse) == kLook, c.confirmed);
        EXPECT_EQ(PlayerPrefsSecure::GetInt("TUTODLG_" + std::to_string(kDialog)), c.confirmed ? 1 : 0);
        // No case sets a state for the group beforehand, so without a group the lookup gives back
        // the fallback passed in.
        EXPECT_EQ(user->GetEPQuestState(kGroup, E_QUEST_LIST_TYPE_STARTQUEST),
                  c.lastOfGroup ? E_QUEST_LIST_TYPE_WAIT_REMOVE : E_QUEST_LIST_TYPE_STARTQUEST);
    }
}

}  // namespace

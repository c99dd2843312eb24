// Which quest the quest operations start: the one a group's board row picks, and the one a
// login replays to rebuild the town; and the removal of a running quest's object.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "game/content/masters.h"
#include "game/content/sqlite_data_manager.h"
#include "game/core/user_data_manager.h"
#include "game/quest/quest_manager.h"
#include "game/quest/quest_types.h"
#include "game/quest/quest_utils.h"

namespace {

constexpr int kGroup = 101, kPreQuest = 1000100, kA = 1000101, kB = 1000102, kC = 1000103;

class QuestOperations : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Time::Reset();
        engine::Scenes::Register("Town", [](engine::Scene&) {});
        scene = &engine::Scenes::LoadNow("Town");
        user = engine::Scenes::Persistent().CreateRoot("Player")->AddComponent<UserDataManager>();
        utils = scene->CreateRoot("Common")->AddComponent<QuestUtils>();
        auto& masters = SQLiteDataManager::instance();
        auto* groups = masters.GetMasterData<EpisodequestdataMaster>();
        if (!groups) groups = masters.RegistMasterData<EpisodequestdataMaster>();
        group = std::make_shared<EpisodequestdataSQLData>();
        group->id = kGroup;
        group->friend_id = 1;
        group->episode = 2;
        group->order = 2;
        group->prequest_id = kPreQuest;
        group->quest_id_1 = kA;
        group->quest_id_2 = kB;
        group->quest_ids = std::to_string(kA) + ";" + std::to_string(kB) + ";" + std::to_string(kC) + ";0;999";
        groups->GetDataList().Set(kGroup, group);
    }
    void TearDown() override {
        SQLiteDataManager::instance().UnInit();
        QuestManager::m_dicQuestData.clear();
        engine::Engine::Shutdown();
    }
    // The quest the board's start button runs for a pick, and whether it came as the last one.
    std::pair<int, bool> Pick(int index) {
        utils->StartRoutine(utils->OnStartQuest(kGroup, index));
        engine::Engine::Tick(1.0f / 60);
        for (int id : {kA, kB, kC, 11, 12, 13})
            if (QuestManager* runner = utils->GetRunner(id)) {
                const bool last = runner->bIsLastQuest;
                utils->OnRemoveQuestAll();
                return {id, last};
            }
        return {0, false};
    }
    engine::Scene* scene = nullptr;
    UserDataManager* user = nullptr;
    QuestUtils* utils = nullptr;
    std::shared_ptr<EpisodequestdataSQLData> group;
};

// The replay answers the last of the group's quests the server has recorded as done.
TEST_F(QuestOperations, TheReplayedQuestIsTheOneBeforeTheFirstNotDone) {
    constexpr auto Done = E_QUEST_LIST_TYPE_COMPLETEQUEST;
    constexpr auto Open = E_QUEST_LIST_TYPE_STARTQUEST;
    const struct {
        E_QUEST_LIST_TYPE a, b;
        int replayed;
    } cases[] = {
        {Done, Open, kA},
        {Open, Open, kPreQuest},
        {Open, Done, kPreQuest},
        // Past the last quest of the group nothing is open: the pre-quest is replayed.
        {Done, Done, kPreQuest},
    };
    for (const auto& c : cases) {
        user->SetQuestState(kA, c.a);
        user->SetQuestState(kB, c.b);
        EXPECT_EQ(QuestUtils::GetPreQuestID(*group), c.replayed) << c.a << " " << c.b;
    }
}

// A pick counts the listed quests up to the first "0"; a tutorial override whose condition is
// the count of cleared houses (none here) replaces the quest but not the last-quest flag.
TEST_F(QuestOperations, TheBoardsPickStartsItsQuestWithTheLastFlagOfItsPlace) {
    EXPECT_EQ(Pick(1), std::make_pair(kB, false));
    EXPECT_EQ(Pick(2), std::make_pair(kC, true));

    group->tuto_prequest_id = "1";
    group->tuto_prequest_condition = "many;4;0";
    group->tuto_quest_id = "11;12;13";
    EXPECT_EQ(Pick(0), std::make_pair(13, false));
    EXPECT_EQ(Pick(2), std::make_pair(13, true));
    // A condition met at a place the override's quest list lacks leaves the pick alone.
    group->tuto_quest_id = "11";
    EXPECT_EQ(Pick(1), std::make_pair(kB, false));
}

// The entry pass plays the open group's pre-quest and records it as done, with no opening
// quest for a group that is not the town's first; once the pre-quest is done it plays nothing,
// and the first pass after a sync replays the group's last recorded quest instead. The town's
// first group plays the town's opening quest before its pre-quest.
TEST_F(QuestOperations, TheEntryPassPlaysAnOpenPreQuestOnceAndOtherwiseReplaysTheLastDone) {
    constexpr auto Open = E_QUEST_LIST_TYPE_STARTQUEST;
    auto pass = [this] {
        utils->StartRoutine(utils->DoPreQuest(1));
        for (int i = 0; i < 5; ++i) engine::Engine::Tick(1.0f / 60);
    };
    user->m_bIsFirstPreQuest = false;
    pass();
    EXPECT_TRUE(utils->IsQuestOnProgress(kPreQuest));
    EXPECT_FALSE(utils->IsQuestOnProgress(QuestIds::TownOpening(1)));
    EXPECT_EQ(user->GetQuestState(kPreQuest, Open), E_QUEST_LIST_TYPE_COMPLETEQUEST);
    utils->OnRemoveQuestAll();

    pass();  // not the first pass: nothing
    EXPECT_FALSE(utils->IsQuestOnProgress());

    user->SetQuestState(kA, E_QUEST_LIST_TYPE_COMPLETEQUEST);
    user->m_bIsFirstPreQuest = true;
    pass();
    EXPECT_FALSE(utils->IsQuestOnProgress(kPreQuest));
    EXPECT_TRUE(utils->IsQuestOnProgress(kA));
    EXPECT_FALSE(user->m_bIsFirstPreQuest);
    utils->OnRemoveQuestAll();
    pass();  // the replay is the first pass's only
    EXPECT_FALSE(utils->IsQuestOnProgress());

    // The town's first group (episode 1, order 1) plays the town's opening quest first, then
    // its pre-quest.
    group->episode = 1;
    group->order = 1;
    user->SetQuestState(kPreQuest, Open);
    pass();
    QuestManager* opening = utils->GetRunner(QuestIds::TownOpening(1));
    QuestManager* pre = utils->GetRunner(kPreQuest);
    ASSERT_NE(opening, nullptr);
    ASSERT_NE(pre, nullptr);
    EXPECT_EQ(QuestIds::TownOpening(1), 1000001);
    EXPECT_LT(opening->GetNode()->SiblingIndex(), pre->GetNode()->SiblingIndex());
    EXPECT_EQ(user->GetQuestState(kPreQuest, Open), E_QUEST_LIST_TYPE_COMPLETEQUEST);
}

TEST_F(QuestOperations, ARunningQuestIsRemovedOnceAndItsObjectGoesTenSecondsLater) {
    utils->StartRoutine(utils->OnStartQuest(kGroup, 0));
    engine::Engine::Tick(1.0f / 60);
    QuestManager* runner = utils->GetRunner(kA);
    ASSERT_NE(runner, nullptr);
    engine::Ref<engine::Node> object(runner->GetNode());
    const int key = utils->OnRemoveQuest(kA);
    EXPECT_NE(key, -1);
    EXPECT_EQ(utils->OnRemoveQuest(kA), -1);
    EXPECT_FALSE(utils->IsQuestOnProgress(kA));
    utils->DestroyQuestGameObject(key);
    utils->DestroyQuestGameObject(key);  // no longer in the removal set: nothing
    for (int i = 0; i < 9 * 60; ++i) engine::Engine::Tick(1.0f / 60);
    EXPECT_TRUE(object);
    for (int i = 0; i < 2 * 60; ++i) engine::Engine::Tick(1.0f / 60);
    EXPECT_FALSE(object);
}

}  // namespace

// A restart to login ends the quests' scripts, also those the lasting quest runner hosts; the
// quest root writes the board's new marks back.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/engine.h"
#include "engine/core/routine.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "game/app/vx_common.h"
#include "game/content/masters.h"
#include "game/core/preferences.h"
#include "game/quest/quest_hooks.h"
#include "game/quest/quest_manager.h"
#include "game/quest/quest_types.h"
#include "game/quest/quest_utils.h"
#include "game/quest/ui_quest.h"

namespace {

class QuestRemoval : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Time::Reset();
        engine::Scenes::Register("Town", [](engine::Scene&) {});
        scene = &engine::Scenes::LoadNow("Town");
        auto row = std::make_shared<QuestdataSQLData>();
        row->id = QuestIds::kSpecialDecoQuest;
        QuestManager::m_dicQuestData[row->id] = row;
        auto& hooks = QuestHooks::Get();
        hooks.tutorialPresent = [] { return true; };
        // The lesson before the quest holds its script until it is let go.
        hooks.startTutorial = [this](int) -> engine::Routine { return Lesson(&released, &wentOn); };
        utils = scene->CreateRoot("Common")->AddComponent<QuestUtils>();
    }
    void TearDown() override {
        QuestHooks::Get() = {};
        QuestManager::m_dicQuestData.clear();
        engine::Engine::Shutdown();
    }
    static engine::Routine Lesson(bool* released, bool* wentOn) {
        co_await engine::Until([released] { return *released; });
        *wentOn = true;
    }
    engine::Scene* scene = nullptr;
    QuestUtils* utils = nullptr;
    bool released = false;
    bool wentOn = false;
};

TEST_F(QuestRemoval, AScriptRunByTheLastingRunnerEndsWithItsQuest) {
    auto script = utils->StartRoutine(utils->OnStartQuest(QuestIds::kSpecialDecoQuest));
    engine::Engine::Tick(1.0f / 60);
    ASSERT_TRUE(script.IsRunning());
    ASSERT_NE(utils->GetRunner(QuestIds::kSpecialDecoQuest), nullptr);

    // A restart to login ends the scripts and removes every quest: none goes on without it.
    VXCommon::questEndScripts();
    VXCommon::questRemoveAll();
    released = true;
    for (int i = 0; i < 5; ++i) engine::Engine::Tick(1.0f / 60);
    EXPECT_FALSE(script.IsRunning());
    EXPECT_FALSE(wentOn);
    EXPECT_EQ(utils->GetRunner(QuestIds::kSpecialDecoQuest), nullptr);
}

// The board's new marks set outside the board (a tool found, a deco applied) reach the
// preference store at a pause and at quit, though the board never opened.
TEST_F(QuestRemoval, NewMarksAreWrittenAtAPauseAndAtQuit) {
    UIQuestData& marks = UIQuestData::instance();
    marks.AddNewSecretTool(8101);
    engine::Engine::SendPause(true);
    EXPECT_NE(Preferences::GetString("SecretTool_New_ObjectIDs").find("8101,"), std::string::npos);
    marks.AddNewSpecialDeco(8102);
    engine::Engine::SendQuit();
    EXPECT_NE(Preferences::GetString("SpecialDeco_New_ObjectIDs").find("8102,"), std::string::npos);
    marks.RemoveNewSecretTool(8101);
}

}  // namespace

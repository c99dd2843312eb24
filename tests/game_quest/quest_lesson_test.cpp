// The lobby lesson that follows the town's lesson quest.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "game/quest/quest_hooks.h"
#include "game/quest/quest_manager.h"
#include "game/quest/quest_types.h"
#include "game/world/world_control.h"

namespace {

class QuestLesson : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Time::Reset();
        engine::Scenes::Register("Town", [](engine::Scene&) {});
        scene = &engine::Scenes::LoadNow("Town");
        auto& hooks = QuestHooks::Get();
        hooks.tutorialPresent = [] { return true; };
        hooks.startTutorial = [this](int index) -> engine::Routine {
            started.push_back(index);
            co_return;
        };
        runner = scene->CreateRoot("Quests")->AddComponent<QuestManager>();
    }
    void TearDown() override {
        QuestHooks::Get() = {};
        engine::Engine::Shutdown();
    }
    void AfterLessonQuest() {
        runner->StartRoutine(runner->QuestAfterTutorial(QuestIds::kLobbyTutorialQuest));
        engine::Engine::Tick(1.0f / 60);
    }
    engine::Scene* scene = nullptr;
    QuestManager* runner = nullptr;
    std::vector<int> started;
};

TEST_F(QuestLesson, StartsOnlyWhileTheTownIsUp) {
    // Skipped by the play button, the quest can end after the town has gone for the stage:
    // the lesson would point at town buttons over the board, so none starts.
    AfterLessonQuest();
    EXPECT_TRUE(started.empty());
    // The town replays the quest on return, and the lesson starts then.
    auto* world = scene->CreateRoot("World")->AddComponent<WorldControl>();
    world->SetEnabled(false);  // only its presence matters, not the town it would load
    ASSERT_EQ(WorldControl::instance(), world);
    AfterLessonQuest();
    EXPECT_EQ(started, std::vector<int>{3});  // the lobby's first lesson
}

}  // namespace

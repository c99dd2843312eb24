// Where a quest leaves the town's camera: the script's close-ups end on the everyday view of
// the town the script ended in, which is also what the common root saves when the player
// leaves for a stage and restores on the way home. And what a skipped script leaves of the
// town's quest marks.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "game/content/master_columns.h"
#include "game/quest/quest_hooks.h"
#include "game/quest/quest_manager.h"
#include "game/quest/quest_types.h"
#include "game/quest/sub_quest_manager.h"
#include "game/world/world_control.h"
#include "game/world/world_drag_panel.h"
#include "game/world/world_player.h"

namespace {

class QuestCamera : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Time::Reset();
        engine::Scenes::Register("Town", [](engine::Scene&) {});
        scene = &engine::Scenes::LoadNow("Town");
        engine::Node* worldNode = scene->CreateRoot("World");
        world = worldNode->AddComponent<WorldControl>();
        world->SetEnabled(false);  // the camera is all this needs, not the town it would load
        panel = worldNode->AddChild("Panel")->AddComponent<WQWorldDragPanel>();
        panel->Init(20000, 20000, 1136, 640, engine::Rect(0, 0, 0, 0));
        WorldControl::Wiring wiring;
        wiring.dragPanel = panel;
        players = worldNode->AddChild("Players")->AddComponent<WorldPlayerControl>();
        wiring.playerControl = players;
        world->Wire(wiring);
        WorldControl::set_worldType(1);
        runner = scene->CreateRoot("Quests")->AddComponent<QuestManager>();
    }
    void TearDown() override {
        QuestManager::ClearQuestData();
        QuestHooks::Get() = {};
        engine::Engine::Shutdown();
    }
    // A quest of one camera step, its key a town's opening so that nothing is sent.
    void AddCameraQuest(int id, const std::string& target, const std::string& zoom) {
        auto quest = std::make_shared<QuestdataSQLData>();
        quest->id = id;
        quest->keyname = "t9_start_camera";
        quest->start_subquest = "camera_" + std::to_string(id);
        QuestManager::m_dicQuestData[id] = quest;
        auto step = std::make_shared<QuestsubdataSQLData>();
        step->keyname = quest->start_subquest;
        step->type = E_SUBQUEST_TYPE_CAMERA;
        step->opt2 = target;
        step->opt3 = zoom;
        step->opt4 = "0.5";
        step->wait = 1;
        QuestManager::m_dicSubQuestData[step->keyname] = step;
    }
    void Play(int id) {
        auto handle = runner->StartRoutine(runner->OnStartQuest(id, false));
        for (int frame = 0; frame < 600 && handle.IsRunning(); ++frame) engine::Engine::Tick(1.0f / 60);
        ASSERT_FALSE(handle.IsRunning());
    }
    engine::Scene* scene = nullptr;
    WorldControl* world = nullptr;
    WQWorldDragPanel* panel = nullptr;
    WorldPlayerControl* players = nullptr;
    QuestManager* runner = nullptr;
};

TEST_F(QuestCamera, AScriptsCloseUpEndsOnItsTownsEverydayView) {
    struct Case {
        const char* target;  // the script's last shot, a layout point
        engine::Vec2 townFocus;
    };
    const Case cases[] = {
        {"-172x-206", {155, -66}},    // a close-up inside the first town
        {"2454x1215", {2563, 1390}},  // a town opening: the camera stays with the new town
    };
    int id = 900001;
    for (const Case& c : cases) {
        world->GotoWorldPosition(engine::Vec3(-155, 66, 0), WorldControl::EVERYDAY_TOWN_SCALE);
        AddCameraQuest(id, c.target, "1.1");
        Play(id++);
        EXPECT_FLOAT_EQ(world->worldScale(), WorldControl::EVERYDAY_TOWN_SCALE) << c.target;
        const engine::Vec2 centre = -world->worldScaledPosition();
        EXPECT_NEAR(centre.x, c.townFocus.x, 0.5f) << c.target;
        EXPECT_NEAR(centre.y, c.townFocus.y, 0.5f) << c.target;
    }
}

// A step that focuses a building in place (a position focus, a build) leaves the camera
// where it was, whatever place and zoom its row carries.
TEST_F(QuestCamera, AnInPlaceFocusLeavesTheCameraWhereItWas) {
    world->GotoWorldPosition(engine::Vec3(-155, 66, 0), WorldControl::EVERYDAY_TOWN_SCALE);
    const engine::Vec2 before = world->worldScaledPosition();
    QuestsubdataSQLData step;
    step.type = E_SUBQUEST_TYPE_POSITION_FOCUS;
    step.opt1 = "424242";  // no building of the town: only the camera could change
    step.opt2 = "-172x-206";
    step.opt3 = "1.6";
    step.opt4 = "0.5";
    auto handle =
        runner->StartRoutine(runner->subQuestManager->ExecuteSubQuest(std::make_shared<QuestsubdataSQLData>(step)));
    for (int frame = 0; frame < 120 && handle.IsRunning(); ++frame) engine::Engine::Tick(1.0f / 60);
    ASSERT_FALSE(handle.IsRunning());
    EXPECT_FLOAT_EQ(world->worldScale(), WorldControl::EVERYDAY_TOWN_SCALE);
    EXPECT_NEAR(world->worldScaledPosition().x, before.x, 0.01f);
    EXPECT_NEAR(world->worldScaledPosition().y, before.y, 0.01f);
}

// A skip fast-forwards only the rest of the script, yet the town ends as the whole script
// leaves it: a step that took the quest marks off before the skip keeps them off.
TEST_F(QuestCamera, ASkipKeepsTheMarksOffThatTheScriptTookOffBeforeIt) {
    auto quest = std::make_shared<QuestdataSQLData>();
    quest->id = 900101;
    quest->keyname = "t9_start_marks";
    quest->start_subquest = "marks_1";
    QuestManager::m_dicQuestData[quest->id] = quest;
    const std::pair<E_SUBQUEST_TYPE, const char*> script[] = {
        {E_SUBQUEST_TYPE_REMOVE_MAIN_QUEST, ""}, {E_SUBQUEST_TYPE_WAIT_TIME, "0.2"}, {E_SUBQUEST_TYPE_WAIT_TIME, "5"}};
    for (size_t i = 0; i < std::size(script); ++i) {
        auto step = std::make_shared<QuestsubdataSQLData>();
        step->keyname = "marks_" + std::to_string(i + 1);
        step->type = script[i].first;
        step->opt4 = script[i].second;
        step->wait = 1;
        if (i + 1 < std::size(script)) step->next_sub_quest = "marks_" + std::to_string(i + 2);
        QuestManager::m_dicSubQuestData[step->keyname] = step;
    }
    for (bool skip : {false, true}) {
        players->EnableQuestMark(true);
        auto handle = runner->StartRoutine(runner->OnStartQuest(quest->id, false));
        for (int frame = 0; frame < 60; ++frame) engine::Engine::Tick(1.0f / 60);  // into the long wait
        ASSERT_TRUE(handle.IsRunning());
        if (skip) runner->doSkip = true;
        for (int frame = 0; frame < 600 && handle.IsRunning(); ++frame) engine::Engine::Tick(1.0f / 60);
        ASSERT_FALSE(handle.IsRunning());
        EXPECT_FALSE(players->isQuestMarkEnabled()) << (skip ? "skipped" : "played");
    }
}

}  // namespace

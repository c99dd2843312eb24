// Where a quest leaves the town's camera: the script's close-ups end on the everyday view of
// the town the script ended in, which is also what the common root saves when the player
// leaves for a stage and restores on the way home.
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

}  // namespace

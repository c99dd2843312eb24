// The town in the real window (offscreen GL): built houses, clouds over closed towns,
// characters who walk and speak, dragging with inertia, wheel zoom within bounds, taps.
// With MABREL_SHOTS=<folder> the pictures are kept for a look.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "engine/physics/physics2d.h"
#include "engine/platform/application.h"
#include "engine/platform/input.h"
#include "engine/render/camera.h"
#include "engine/render/layers.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_renderer.h"
#include "game/ui/ui_hooks.h"
#include "game/ui/ui_manager.h"
#include "game/world/world_drag_panel.h"
#include "game/world/world_heart_tree.h"
#include "game/world/world_input.h"
#include "game/world/world_object.h"
#include "game/world/world_object_control.h"
#include "game/world/world_player.h"
#include "game/world/world_pool.h"
#include "game/world/world_seasons.h"
#include "game/world/world_simple_object.h"
#include "world_fixture.h"

using namespace engine;

class WorldWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ApplicationConfig config;
        config.hidden = true;
        config.virtualClock = true;
        config.audio = false;
        app = new Application(config);
        ASSERT_TRUE(app->Open());
    }
    static void TearDownTestSuite() {
        // The window stays until the process ends (as other GL tests keep theirs): closing it
        // unloads the driver, whose cached allocations then show as leaks without a name.
        Engine::Shutdown();
    }
    void SetUp() override {
        Log::ResetExceptionCount();
        world_test::InstallWorld();
        Node* common = Scenes::Persistent().CreateRoot("Common");
        user = common->AddComponent<UserDataManager>();
    }
    void TearDown() override {
        Scenes::UnloadAll();
        Tweens::Clear();
        Routines::Clear();
        Input::Reset();
        world_test::ResetHooks();
        TownObjectManager::Get().LoadVariationState(nullptr);
        EXPECT_EQ(Log::ExceptionCount(), 0);
    }
    // A player who has come `towns` towns far, with their houses built.
    void Player(int towns) {
        std::vector<std::pair<int, int>> built;
        for (int t = 1; t <= 9; ++t) {
            user->SetOpenCloud(static_cast<E_FRIENDS_TOWN_TYPE>(t), t <= towns);
            if (t < towns || (towns >= 2 && t == towns)) user->SetClearedHouse(static_cast<E_FRIENDS_TOWN_TYPE>(t));
        }
        for (auto& row : WorldTables::Get().town) {
            int t = row->towntype;
            if (t < 1 || t > towns || row->objecttype != 1 || row->variations.empty()) continue;
            int variation = std::atoi(row->variations.c_str());
            // Later houses carry their second and third looks.
            if (row->id % 3 == 1) variation += 1;
            if (row->id % 3 == 2 && row->variations.find(';') != std::string::npos) variation += 2;
            built.push_back({row->id, variation});
        }
        world_test::PushWorld(1, built);
    }
    void Load() {
        Scenes::LoadNow(WorldScene::kName);
        Frames(3);
        root = WorldControl::instance();
        ASSERT_NE(root, nullptr);
        panel = root->dragPanel();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) app->Step(false);
    }
    void Seconds(float s) { Frames(static_cast<int>(s * 60)); }
    Image Shot(const char* name) {
        app->Step(true);
        Image image = Renderer::CaptureNow();
        if (const char* dir = std::getenv("MABREL_SHOTS")) image.SavePng(std::string(dir) + "/" + name + ".png");
        return image;
    }
    Vec2 ScreenOf(Vec2 layout) const {
        Vec2 world = panel->position() + layout * panel->worldScale();
        return root->dragPanel()->camera()->WorldToScreen(world);
    }
    void Tap(Vec2 screen) {
        Input::InjectPointerMove(screen);
        Input::InjectPointerButton(0, true, screen);
        Frames(2);
        Input::InjectPointerButton(0, false, screen);
        Frames(2);
    }

    static inline Application* app = nullptr;
    UserDataManager* user = nullptr;
    WorldControl* root = nullptr;
    WQWorldDragPanel* panel = nullptr;
};

// A new player has finished no quest, so the player state opens no cloud yet: the first town
// has none of its own, and shows itself from the first frame.
TEST_F(WorldWindowTest, TownOneGreetsANewPlayer) {
    Player(0);
    Load();
    EXPECT_EQ(WorldControl::worldType(), 1);
    EXPECT_FLOAT_EQ(panel->worldScale(), WorldControl::EVERYDAY_TOWN_SCALE);
    EXPECT_EQ(WorldControl::GetAreaFocusPosition(panel->position() / -panel->worldScale()), Vec2(155, -66));
    // Before anything is built: ground, paths, trees, the well, two cottages, the mailbox.
    int shown = 0;
    for (auto& record : root->GetWorldObjectInfo(WorldObjectType::TOWN)) shown += record->HasObject() ? 1 : 0;
    EXPECT_GE(shown, 2);
    EXPECT_TRUE(root->GetWorldObjectInfo(111001)->HasObject());  // the island
    EXPECT_EQ(root->GetCloudObject(1), nullptr);                 // the first town has no cloud
    ASSERT_TRUE(root->GetCloudObject(2));
    EXPECT_FALSE(root->GetCloudObject(2)->isHidden());  // the next town is still covered
    Image image = Shot("town1_first_login");
    ASSERT_FALSE(image.Empty());
    // Not a blank screen: no white cloud over it, a good part of it the sunny green of the
    // ground and trees, the sky around the island.
    int green = 0, white = 0, all = 0;
    for (int y = 0; y < image.height; y += 8)
        for (int x = 0; x < image.width; x += 8, ++all) {
            Color c = image.Pixel(x, y);
            green += c.g > c.r && c.g > c.b ? 1 : 0;
            white += c.r > 0.93f && c.g > 0.93f && c.b > 0.93f ? 1 : 0;
        }
    EXPECT_GT(green * 5, all);
    EXPECT_LT(white * 10, all);
}

TEST_F(WorldWindowTest, ClearedTownsShowHousesAndCharactersWhoWalkAndSpeak) {
    Player(3);
    Load();
    Seconds(1);
    std::vector<WorldPlayerObject*> walkers;
    for (auto* object : root->playerAnchor()->GetComponentsInChildren<WorldPlayerObject>())
        if (object->worldCharacter()) walkers.push_back(object);
    ASSERT_GE(walkers.size(), 2u);
    Vec2 before = walkers[0]->manager()->GetCharacterLocalPos();
    Seconds(4);
    Vec2 after = walkers[0]->manager()->GetCharacterLocalPos();
    EXPECT_NE(before, after);
    EXPECT_GT(walkers[0]->manager()->arrivals(), 1);
    Shot("town1_cleared_walking");
    // After ten calm seconds one of the characters on screen speaks.
    bool spoke = false;
    for (int i = 0; i < 60 * 12 && !spoke; ++i) {
        Frames(1);
        for (auto* object : walkers) spoke = spoke || object->isBalloonShown();
    }
    EXPECT_TRUE(spoke);
    Frames(10);
    // The balloon has grown by its open clip.
    bool grown = false;
    for (auto* object : walkers)
        if (object->isBalloonShown())
            if (Node* b = object->node().Find("WayPointManager/WorldPlayerLogic/Scale/Pos/BalloonAnchor/Balloon"))
                grown = grown || b->LocalScale().x > 0.99f;
    EXPECT_TRUE(grown);
    Shot("town1_balloon");
}

TEST_F(WorldWindowTest, DragGlidesOnAfterReleaseAndTheWheelZoomsWithinBounds) {
    Player(3);
    Load();
    Vec2 start = panel->position();
    Vec2 p(700, 300);
    Input::InjectPointerMove(p);
    Input::InjectPointerButton(0, true, p);
    Frames(1);
    for (int i = 0; i < 12; ++i) {
        p.x -= 25;
        Input::InjectPointerMove(p);
        Frames(1);
    }
    Input::InjectPointerButton(0, false, p);
    Frames(1);
    Vec2 atRelease = panel->position();
    for (int i = 0; i < 6; ++i) {
        Frames(1);
        fprintf(stderr, "glide %f\n", panel->position().x);
    }
    EXPECT_LT(atRelease.x, start.x - 200);
    Frames(20);
    Vec2 glided = panel->position();
    EXPECT_LT(glided.x, atRelease.x - 50);  // inertia: it goes on after the finger is up
    Shot("town_dragged");

    for (int i = 0; i < 10; ++i) {
        Input::InjectWheel(1);
        Frames(1);
    }
    EXPECT_FLOAT_EQ(panel->worldScale(), panel->maxScale());
    for (int i = 0; i < 20; ++i) {
        Input::InjectWheel(-1);
        Frames(1);
    }
    EXPECT_FLOAT_EQ(panel->worldScale(), panel->minScale());
    Frames(2);
    // Zoomed out: the whole first world, clouds over the towns not reached yet.
    EXPECT_TRUE(root->GetCloudObject(5)->HasObject());
    EXPECT_FALSE(root->GetCloudObject(5)->isHidden());
    EXPECT_TRUE(root->GetCloudObject(2)->isHidden());
    Image zoomed = Shot("world_zoomed_out");
    EXPECT_LE(Renderer::Stats().drawCalls, 60);
    // The camera stays inside the world: the screen's edge is inside its bounds.
    float halfW = root->screenHalfWidth() / panel->worldScale();
    EXPECT_LE(std::abs(panel->position().x / panel->worldScale()), root->worldWidth() / 2 - halfW + 1);
    (void)zoomed;

    // A template that turns the wheel off keeps the zoom; the minimap hears the view once.
    panel->allowScrollWheel = false;
    Input::InjectWheel(1);
    Frames(1);
    EXPECT_FLOAT_EQ(panel->worldScale(), panel->minScale());
    int told = 0;
    Vec2 worldSize(0);
    panel->SetUpdateMinimap([&](Vec2, Vec2, Vec2 world) {
        ++told;
        worldSize = world;
    });
    panel->SetScale(1);
    EXPECT_EQ(told, 1);
    EXPECT_FLOAT_EQ(worldSize.x, root->worldWidth() * panel->minScale());
    panel->SetUpdateMinimap(nullptr);
}

TEST_F(WorldWindowTest, ADoubleTapOpensTheTownViewAndAPressOrAZoomIntoATownClosesIt) {
    Player(3);
    Load();
    std::vector<int> menuStates;
    int rebuilt = 0;
    // The lobby's side, as it listens: the town view rebuilds its town buttons on entry.
    UIManager::s_onMainUIState.Add(engine::Callback<int>(panel, [&](int state) {
        menuStates.push_back(state);
        if (state == UIManager::kMainMyTown) ++rebuilt;
    }));
    UIManager* ui = UIManager::instance();
    ui->SetMainUIState(UIManager::kMainShow);
    Seconds(0.5f);
    const Vec2 at = panel->camera()->WorldToScreen(Vec2(40, -60));
    auto doubleTap = [&] {
        Tap(at);
        Tap(at);
        Seconds(0.5f);
    };
    // Zoomed into a town: the double tap zooms out and the lobby shows its town buttons.
    ASSERT_GT(panel->worldScale(), panel->minScale());
    doubleTap();
    EXPECT_FLOAT_EQ(panel->worldScale(), panel->minScale());
    EXPECT_EQ(ui->GetMainUIState(), UIManager::kMainMyTown);
    EXPECT_EQ(rebuilt, 1);
    // Zoomed out, a double tap glides into the town under it and closes the view.
    doubleTap();
    EXPECT_GT(panel->worldScale(), panel->minScale());
    EXPECT_EQ(ui->GetMainUIState(), UIManager::kMainShow);
    // Open again, a single press on the town brings the lobby back.
    doubleTap();
    ASSERT_EQ(ui->GetMainUIState(), UIManager::kMainMyTown);
    EXPECT_EQ(rebuilt, 2);
    Tap(at);
    Seconds(0.5f);
    EXPECT_EQ(ui->GetMainUIState(), UIManager::kMainShow);
    // A lobby hidden for something else (a quest script) stays hidden under a press.
    ui->SetMainUIState(UIManager::kMainHide);
    Tap(at);
    Seconds(0.5f);
    EXPECT_EQ(ui->GetMainUIState(), UIManager::kMainHide);
    EXPECT_EQ(menuStates, (std::vector<int>{3, 4, 3, 4, 3, 2}));
    UIManager::s_onMainUIState.RemoveOwner(panel);
    UIHooks::Get() = {};
}

TEST_F(WorldWindowTest, AScriptedMoveTakesOverARunningGlideAndItsTouchLock) {
    Player(3);
    Load();
    UIManager::instance()->SetMainUIState(UIManager::kMainShow);
    Seconds(0.5f);
    const Vec2 at = panel->camera()->WorldToScreen(Vec2(40, -60));
    auto doubleTap = [&] {
        Tap(at);
        Tap(at);
    };
    auto glideTo = [&](int town, float seconds) {
        return root->StartRoutine(root->GotoWorldPosition(Vec3(-WorldControl::GetAreaFocusPosition(town), 0),
                                                          WorldControl::DEFAULT_TOWN_SCALE, seconds, Vec3(0)));
    };
    // The double tap's zoom-out locks touches until it completes; an instant move stops it
    // half way, and touches are taken again.
    ASSERT_GT(panel->worldScale(), panel->minScale());
    doubleTap();
    glideTo(1, 0);
    EXPECT_FLOAT_EQ(panel->worldScale(), WorldControl::DEFAULT_TOWN_SCALE);
    Seconds(0.5f);
    doubleTap();
    Seconds(0.5f);
    EXPECT_FLOAT_EQ(panel->worldScale(), panel->minScale());

    // A long glide taken over by a short one: the view never visits the first one's end, and
    // the second ends where it was sent, with touches taken again.
    const Vec2 first = -WorldControl::GetAreaFocusPosition(3), second = -WorldControl::GetAreaFocusPosition(2);
    RoutineHandle longGlide = glideTo(3, 1);
    Frames(10);
    RoutineHandle shortGlide = glideTo(2, 0.5f);
    for (int frame = 0; frame < 60; ++frame) {
        EXPECT_GT(glm::length(root->worldScaledPosition() - first), 300) << frame;
        Frames(1);
    }
    EXPECT_FALSE(longGlide.IsRunning());
    EXPECT_FALSE(shortGlide.IsRunning());
    EXPECT_LT(glm::length(root->worldScaledPosition() - second), 1);
    Seconds(0.5f);
    doubleTap();
    Seconds(0.5f);
    EXPECT_FLOAT_EQ(panel->worldScale(), panel->minScale());
}

TEST_F(WorldWindowTest, TapsReachTheMailboxAndTheCharacters) {
    Player(3);
    Load();
    WorldInputControl* input = WorldInputControl::instance();
    ASSERT_NE(input, nullptr);
    WorldObjectInfo* mailbox = nullptr;
    for (auto& r : root->GetWorldObjectInfo(WorldObjectType::POST))
        if (r->townType() == WorldTownType::TOWN1) mailbox = r.get();
    ASSERT_NE(mailbox, nullptr);
    ASSERT_TRUE(mailbox->HasObject());
    std::string opened;
    WorldObjectHooks::openScreen = [&](const std::string& s) { opened = s; };
    Tap(ScreenOf(mailbox->pos() + Vec2(0, 40)));
    EXPECT_EQ(input->lastTapped(), "WorldPost");
    EXPECT_EQ(opened, "UI_Post");
    WorldObjectHooks::openScreen = nullptr;

    // A character on screen that nothing else covers.
    WorldPlayerObject* walker = nullptr;
    Vec2 at(0);
    for (auto* object : root->playerAnchor()->GetComponentsInChildren<WorldPlayerObject>()) {
        if (!object->worldCharacter() || !object->isPosInScreen()) continue;
        Vec2 p = Vec2(object->node().LocalPosition()) + object->manager()->GetCharacterLocalPos() + Vec2(0, 40);
        Vec2 world = panel->position() + p * panel->worldScale();
        bool alone = true;
        for (Collider* hit : Physics2D::OverlapPointAll(world, Layers::Bit(Layers::NameToLayer("WorldObject"))))
            alone = alone && hit->GetNode()->IsChildOf(&object->node());
        if (alone) {
            walker = object;
            at = p;
        }
    }
    ASSERT_NE(walker, nullptr);
    int taps = input->tapCount();
    Tap(ScreenOf(at));
    EXPECT_EQ(input->tapCount(), taps + 1);
    EXPECT_EQ(input->lastTapped(), "WorldPlayer");
    auto state = walker->worldCharacter()->GetHighPriorityState();
    EXPECT_TRUE(state == E_WORLDPLAYER_STATE_TALK || state == E_WORLDPLAYER_STATE_SMILE);
    Frames(6);
    Shot("town1_tapped_character");

    // Under the building settings, whoever opened them (a lesson does), the town takes no tap.
    taps = input->tapCount();
    WorldInputHooks::buildSettingOpen = [] { return true; };
    Tap(ScreenOf(mailbox->pos() + Vec2(0, 40)));
    EXPECT_EQ(input->tapCount(), taps);
    EXPECT_EQ(input->pick(), nullptr);
    WorldInputHooks::buildSettingOpen = nullptr;
}

// A character standing beside the heart tree's trunk, under its crown, takes a tap on its
// body there and reacts; the same tap on the trunk would be the tree's.
TEST_F(WorldWindowTest, ACharacterBesideTheHeartTreeTrunkTakesTheTap) {
    Player(3);
    Load();
    WorldInputControl* input = WorldInputControl::instance();
    ASSERT_NE(input, nullptr);
    auto* tree = Scenes::FindObjectOfType<WorldHeartTreeObject>();
    ASSERT_NE(tree, nullptr);
    WorldPlayerObject* walker = nullptr;
    for (auto* object : root->playerAnchor()->GetComponentsInChildren<WorldPlayerObject>())
        if (!walker && object->worldCharacter() && !object->isMoving()) walker = object;
    ASSERT_NE(walker, nullptr);
    // Its feet on the ground left of the trunk; the tap lands on its body, in the tree's free
    // ground under the crown.
    const Vec2 feet = tree->node().LocalToWorld(Vec2(-50, -10));
    const Vec2 offset =
        walker->node().LocalToWorld(walker->manager()->GetCharacterLocalPos()) - Vec2(walker->node().Position());
    walker->node().SetPosition(Vec3(feet - offset, walker->node().Position().z));
    Frames(1);
    Tap(root->dragPanel()->camera()->WorldToScreen(tree->node().LocalToWorld(Vec2(-50, 30))));
    EXPECT_EQ(input->lastTapped(), "WorldPlayer");
    auto state = walker->worldCharacter()->GetHighPriorityState();
    EXPECT_TRUE(state == E_WORLDPLAYER_STATE_TALK || state == E_WORLDPLAYER_STATE_SMILE) << state;
}

// The tree's decoration choice hides the main screens while it stands, and gives them back
// when the tree goes before the choice has ended.
TEST_F(WorldWindowTest, ADecorationChoiceThatGoesWithItsTreeGivesTheMainScreensBack) {
    Player(1);
    Load();
    UIManager* ui = UIManager::instance();
    ui->SetMainUIState(UIManager::kMainShow);
    auto* tree = Scenes::FindObjectOfType<WorldHeartTreeObject>();
    ASSERT_NE(tree, nullptr);
    tree->OnClicked("BonusDeco");
    Frames(2);  // the camera is on its way to the tree
    EXPECT_EQ(ui->GetMainUIState(), UIManager::kMainHide);
    Engine::Destroy(&tree->node());
    Frames(2);
    EXPECT_EQ(ui->GetMainUIState(), UIManager::kMainShow);
}

// A decoration choice whose screen cannot be made gives the main screens (and the input) back
// once the camera has reached the tree, and the camera the player's own view: it once stayed
// on the tree, where on a wide window the lobby's left column stood over the friend door.
TEST_F(WorldWindowTest, ADecorationChoiceWithoutItsScreenGivesTheTownBack) {
    Player(1);
    Load();
    UIManager* ui = UIManager::instance();
    ui->SetMainUIState(UIManager::kMainShow);
    auto* tree = Scenes::FindObjectOfType<WorldHeartTreeObject>();
    ASSERT_NE(tree, nullptr);
    const Vec2 view = root->worldPosition();
    const float zoom = root->worldScale();
    tree->OnClicked("BonusDeco");
    Frames(2);
    EXPECT_EQ(ui->GetMainUIState(), UIManager::kMainHide);
    // The camera's glide to the tree and back, around the screen that is not there.
    float away = 0;
    for (int i = 0; i < 240; ++i) {
        Frames(1);
        away = std::max(away, glm::length(root->worldPosition() - view) + std::abs(root->worldScale() - zoom));
    }
    EXPECT_GT(away, 1);
    EXPECT_EQ(ui->GetMainUIState(), UIManager::kMainShow);
    EXPECT_LT(glm::length(root->worldPosition() - view), 1);
    EXPECT_NEAR(root->worldScale(), zoom, 1e-3f);
}

// The decoration choice frames the whole tree in the band the status bar and the choice's panel
// leave free: the balloon's top under the bar's counters, the decorations' feet above the panel.
TEST_F(WorldWindowTest, TheDecorationChoiceFramesTheTreeBetweenTheStatusBarAndThePanel) {
    Player(1);
    Load();
    UIManager::instance()->SetMainUIState(UIManager::kMainShow);
    auto* tree = Scenes::FindObjectOfType<WorldHeartTreeObject>();
    ASSERT_NE(tree, nullptr);
    tree->OnClicked("BonusDeco");
    Frames(60);  // the camera's glide onto the tree
    Camera* camera = root->dragPanel()->camera();
    Node* balloon = tree->node().FindDeep("Reward", true);
    ASSERT_TRUE(balloon);
    auto* sprite = balloon->GetComponent<SpriteRenderer>();
    ASSERT_TRUE(sprite);
    const float top = camera->WorldToViewport(balloon->LocalToWorld(Vec2(0, sprite->LocalSize().y / 2))).y;
    constexpr float kStatusBarBottom = 1 - 60.0f / 640, kPanelTop = 1 - 436.0f / 640;
    EXPECT_LT(top, kStatusBarBottom);
    for (const char* slot : {"BonusDeco (1)", "BonusDeco (2)"}) {
        Node* place = tree->node().FindDeep(slot, true);
        ASSERT_TRUE(place);
        EXPECT_GT(camera->WorldToViewport(Vec2(place->Position())).y, kPanelTop) << slot;
    }
}

// A character's depth goes to its drawing and to its place in the town, walking or not.
TEST_F(WorldWindowTest, ACharactersDepthReachesItsDrawingAndItsPlaceWhileItWalks) {
    Player(3);
    Load();
    WorldPlayerObject* walker = nullptr;
    for (auto* object : root->playerAnchor()->GetComponentsInChildren<WorldPlayerObject>())
        if (!walker && object->manager() && object->manager()->routeLength() > 0) walker = object;
    ASSERT_NE(walker, nullptr);
    walker->set_objectDepth(40);
    EXPECT_EQ(walker->objectDepth(), 40);
    EXPECT_EQ(walker->manager()->depth(), 40);
    EXPECT_EQ(walker->node().LocalPosition().z, -40);
}

TEST_F(WorldWindowTest, ALongPressOnAHouseFillsTheGaugeThenOpensItsSettingsAndAMoveCancelsIt) {
    Player(3);
    Load();
    WorldInputControl* input = WorldInputControl::instance();
    WorldObjectInfo* house = root->GetWorldObjectInfo(111008);
    ASSERT_TRUE(house && house->HasObject());
    std::vector<float> values;
    bool shown = false;
    int opened = 0;
    WorldInputHooks::gauge = [&](float v, bool on) {
        if (on) values.push_back(v);
        shown = on;
    };
    // The screen counts in deco marbles while it is open; the player's mode comes back after.
    E_MATERIAL_VALUE_MODE modeWhileOpen = E_MATERIAL_VALUE_MODE_MATERIAL;
    WorldInputHooks::openBuildSetting = [&](int id, std::function<void()> closed) {
        EXPECT_EQ(id, 111008);
        ++opened;
        modeWhileOpen = user->GetMaterialValueMode();
        closed();
    };
    Vec2 at = ScreenOf(house->pos() + Vec2(0, 60));
    Input::InjectPointerMove(at);
    Input::InjectPointerButton(0, true, at);
    Seconds(0.1f);
    EXPECT_TRUE(values.empty());  // nothing shows before 0.2 s
    Seconds(0.45f);
    ASSERT_FALSE(values.empty());
    EXPECT_NEAR(values.back(), 0.45f, 0.1f);
    EXPECT_TRUE(shown);
    EXPECT_TRUE(house->HasObject());
    Seconds(0.6f);
    EXPECT_EQ(opened, 1);
    EXPECT_FALSE(shown);  // the gauge goes as the settings open
    Input::InjectPointerButton(0, false, at);
    Frames(2);
    Seconds(1.5f);
    EXPECT_FALSE(input->IsBuildSettingRunning());
    EXPECT_EQ(input->tapCount(), 0);  // buildings answer the long press only
    EXPECT_EQ(modeWhileOpen, E_MATERIAL_VALUE_MODE_DECOMARBLE);
    EXPECT_EQ(user->GetMaterialValueMode(), E_MATERIAL_VALUE_MODE_MATERIAL);

    // Held and moved more than 20 pixels: the pick is gone and a release taps nothing.
    values.clear();
    Input::InjectPointerMove(at);
    Input::InjectPointerButton(0, true, at);
    Seconds(0.4f);
    EXPECT_TRUE(shown);
    Input::InjectPointerMove(at + Vec2(21, 0));
    Frames(2);
    EXPECT_FALSE(shown);
    EXPECT_EQ(input->pick(), nullptr);
    Input::InjectPointerButton(0, false, at + Vec2(21, 0));
    Seconds(1.2f);
    EXPECT_EQ(opened, 1);
    WorldInputHooks::gauge = nullptr;
    WorldInputHooks::openBuildSetting = nullptr;
}

// A building without a drawing of its own stands in the town drawn by its town theme's rig.
TEST_F(WorldWindowTest, ABuildingWithoutArtIsDrawnByItsTownsRig) {
    Player(1);
    Load();
    WorldFactory::loadSkeleton = [](const std::string& asset) -> std::shared_ptr<const SkeletonData> {
        const std::string suffix = "_SkeletonData.asset";
        auto path = world_test::Assets() / "rigs" / (asset.substr(0, asset.size() - suffix.size()) + ".json");
        return std::filesystem::exists(path) ? SkeletonData::Parse(world_test::ReadText(path)) : nullptr;
    };
    WorldFactory::Clear();
    Image before = Shot("town1_before_rig");
    Node* made = nullptr;
    WorldFactory::CreateWorldObject(WorldTownType::TOWN1, "house_without_art", WorldObjectType::TOWN,
                                    [&](Node* n) { made = n; });
    ASSERT_NE(made, nullptr);
    made->SetParent(root->areaAnchor(), false);
    // At the middle of the screen, over everything of the town.
    Vec2 centre = -panel->position() / panel->worldScale();
    made->SetLocalPosition(Vec3(centre.x, centre.y - 60, 0));
    auto* visual = made->GetComponent<WorldSimpleObject>();
    visual->set_objectDepth(280);
    Frames(2);
    Image after = Shot("town1_rig");
    int changed = 0;
    for (int y = 0; y < after.height; y += 4)
        for (int x = 0; x < after.width; x += 4)
            if (std::memcmp(before.PixelBytes(x, y), after.PixelBytes(x, y), 3) != 0) ++changed;
    EXPECT_GT(changed, 200);
    WorldFactory::loadSkeleton = nullptr;
    WorldFactory::Clear();
}

// The town scene headless: bad input never leaves the overlay up or input locked, a season
// change rebuilds the other world, and many trips between the town and a stage stay clean.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "content/Event.pb.h"
#include "content/Social.pb.h"
#include "engine/anim/frame_clip.h"
#include "engine/anim/skeleton.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics2d.h"
#include "engine/platform/input.h"
#include "engine/render/camera.h"
#include "engine/render/layers.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/sprite.h"
#include "game/app/vx_common.h"
#include "game/characters/world_character.h"
#include "game/content/resource_manager.h"
#include "game/core/extension.h"
#include "game/core/player_place.h"
#include "game/ui/tool_presence.h"
#include "game/world/world_assets.h"
#include "game/world/world_drag_panel.h"
#include "game/world/world_gizmo.h"
#include "game/world/world_heart_tree.h"
#include "game/world/world_input.h"
#include "game/world/world_object.h"
#include "game/world/world_object_control.h"
#include "game/world/world_player.h"
#include "game/world/world_pool.h"
#include "game/world/world_seasons.h"
#include "game/world/world_simple_object.h"
#include "game/world/world_sound.h"
#include "game/world/world_tool_hooks.h"
#include "game/world/world_visit_info.h"
#include "game_ui/sound_log.h"
#include "world_fixture.h"

using namespace engine;

class WorldSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        Time::Reset();
        Log::ResetExceptionCount();
        world_test::InstallWorld();
        WorldControlHooks::showLoading = [this](bool on) { overlay = on; };
        user = Scenes::Persistent().CreateRoot("Common")->AddComponent<UserDataManager>();
        user->SetOpenCloud(E_FRIENDS_TOWN_TYPE_TOWN1, true);
        world_test::PushWorld(1, {}, 2);
        Scenes::Register("Stage", [](Scene&) {});
    }
    void TearDown() override {
        Engine::Shutdown();
        world_test::ResetHooks();
        TownObjectManager::Get().LoadVariationState(nullptr);
        EXPECT_EQ(Log::ExceptionCount(), 0);
    }
    WorldControl* Load() {
        Scenes::LoadNow(WorldScene::kName);
        Frames(3);
        return WorldControl::instance();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Engine::Tick(1.0f / 60);
    }
    bool InputOpen(WorldControl* root) const {
        return root->isInputEnabled() && root->dragPanel()->InputEnabled() &&
               !WorldInputControl::instance()->IsBuildSettingRunning();
    }
    UserDataManager* user = nullptr;
    bool overlay = false;
};

TEST_F(WorldSceneTest, UnknownIdsAndMissingVisualsAnswerNoneAndLockNothing) {
    std::string layout = world_test::LayoutText(1);
    // An object no table knows, and a known house whose picture does not exist.
    layout.replace(layout.find("\"AreaInfo\": ["), 13,
                   "\"AreaInfo\": [{\"ObjectId\": 999999, \"XPos\": \"155\", \"YPos\": \"-66\", \"Width\": \"50\", "
                   "\"Height\": \"50\"},");
    auto tables = world_test::LoadTables();
    for (auto& row : tables->variation)
        if (row->id == 1110071) const_cast<WorldVariationRow&>(*row).prefab_idle = "house_missing";
    WorldTables::Install(tables);
    WorldControlHooks::loadLayout = [layout](int) -> std::optional<std::string> { return layout; };
    WorldControl* root = Load();
    ASSERT_NE(root, nullptr);
    WorldObjectInfo* unknown = root->GetWorldObjectInfo(999999);
    ASSERT_NE(unknown, nullptr);
    EXPECT_FALSE(unknown->HasObject());
    WorldObjectInfo* missing = root->GetWorldObjectInfo(111007);
    ASSERT_NE(missing, nullptr);
    EXPECT_TRUE(missing->isObjectShown());
    EXPECT_FALSE(missing->HasObject());

    for (int id : {999999, 111007, 4242424}) {
        bool answered = false;
        WorldObject* got = reinterpret_cast<WorldObject*>(1);
        root->GetWorldNormalObject(id, [&](WorldObject* v) {
            answered = true;
            got = v;
        });
        Frames(2);
        EXPECT_TRUE(answered) << id;
        EXPECT_EQ(got, nullptr) << id;
        // The building settings of it: input comes back once no visual comes.
        WorldInputControl::instance()->StartRoutine(WorldInputControl::instance()->OpenBuildSettingAsync(id));
        Frames(5);
        EXPECT_TRUE(InputOpen(root)) << id;
    }
    EXPECT_FALSE(overlay);
}

// A building that stands in its preset look, with no look built, shown another look on the
// building screen and closed without an apply: the town shows it as it stood, not the look
// tried. A hidden house tried the same way is hidden again.
TEST_F(WorldSceneTest, ABuildingScreenClosedWithoutAnApplyPutsBackTheLookThatStood) {
    constexpr int kPreset = 111008, kTried = 1110083;
    WorldControl* root = Load();
    ASSERT_NE(root, nullptr);
    auto& town = TownObjectManager::Get();
    ASSERT_EQ(town.GetBuiltTownVariation(kPreset), 0);
    WorldObjectInfo* record = root->GetWorldObjectInfo(kPreset);
    ASSERT_NE(record, nullptr);
    ASSERT_EQ(record->variationId(), 0);
    int hidden = 0, hiddenLook = 0;
    for (const auto& row : WorldTables::Get().town)
        if (row->objecttype == 1 && row->towntype == 1 && row->preset == 0 && !row->variations.empty() &&
            root->GetWorldObjectInfo(row->id)) {
            hidden = row->id;
            hiddenLook = std::atoi(row->variations.c_str());
            break;
        }
    ASSERT_NE(hidden, 0);
    ASSERT_TRUE(root->GetWorldObjectInfo(hidden)->isHidden());
    for (auto [id, look] : {std::pair{kPreset, kTried}, std::pair{hidden, hiddenLook}}) {
        // The screen: a look tried on the building, then closed, putting back the built look
        // (none here).
        int tried = -1;
        bool shownWhileTried = false;
        WorldInputHooks::openBuildSetting = [&, look](int objectId, std::function<void()> closed) {
            auto& manager = TownObjectManager::Get();
            manager.SelectTownVariation(objectId, look);
            tried = root->GetWorldObjectInfo(objectId)->variationId();
            shownWhileTried = !root->GetWorldObjectInfo(objectId)->isHidden();
            manager.SelectTownVariation(objectId, manager.GetBuiltTownVariation(objectId));
            closed();
        };
        WorldInputControl::instance()->StartRoutine(WorldInputControl::OpenBuildSettingAsync(id));
        Frames(90);
        EXPECT_EQ(tried, look) << id;
        EXPECT_TRUE(shownWhileTried) << id;
        EXPECT_TRUE(InputOpen(root)) << id;
        EXPECT_EQ(root->GetWorldObjectInfo(id)->variationId(), 0) << id;
        EXPECT_EQ(root->GetWorldObjectInfo(id)->isHidden(), id == hidden) << id;
        EXPECT_EQ(town.GetBuiltTownVariation(id), 0) << id;
    }
    WorldInputHooks::openBuildSetting = nullptr;
}

TEST_F(WorldSceneTest, RefusedAndFailedWorldRequestsTakeTheOverlayDownAndRestoreTheVisitFlags) {
    WorldControl* root = Load();
    WorldVisitInfo& visit = WorldVisitInfo::instance();
    // An error reply to the own-world request (after a visit was on).
    PlayerPlace::SetVisiting(true);
    visit.isNPC = true;
    WorldControlHooks::enterWorld = [](const Velmor::World::EnterWorldReq&, std::function<void()>,
                                       std::function<void()> failed) { failed(); };
    bool done = false, refused = false;
    root->RequestMyWorld(2, false, [&] { done = true; }, [&] { refused = true; });
    EXPECT_FALSE(overlay);
    EXPECT_FALSE(done);
    EXPECT_TRUE(refused) << "the caller hears of it";
    EXPECT_TRUE(PlayerPlace::Visiting());
    EXPECT_TRUE(visit.isNPC);
    // A visit refused because the friend has not come that far.
    PlayerPlace::SetVisiting(false);
    visit.isNPC = false;
    std::string message;
    WorldControlHooks::messageBox = [&](const std::string& key, int arg) { message = key + ":" + std::to_string(arg); };
    WorldControlHooks::visitWorld = [](const Velmor::Social::VisitWorldReq&,
                                       std::function<void(const Velmor::Social::VisitWorldRes&)> reply,
                                       std::function<void()>) {
        Velmor::Social::VisitWorldRes res;
        res.set_lastcompleteworldtype(Velmor::Enum::WORLD_1);
        reply(res);
    };
    int result = -1;
    root->RequestVisitWorld(2, "NPC_1", [&](bool ok) { result = ok ? 1 : 0; });
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(overlay);
    EXPECT_FALSE(PlayerPlace::Visiting());
    EXPECT_FALSE(visit.isNPC);
    EXPECT_EQ(message, "text_quest_world_fin_1:2");
    // No network at all: the same.
    WorldControlHooks::enterWorld = nullptr;
    root->RequestMyWorld(1, false, nullptr);
    EXPECT_FALSE(overlay);
    Frames(3);
    EXPECT_TRUE(InputOpen(root));
    WorldControlHooks::messageBox = nullptr;
}

// A visit answered after the town was left (a stage begun while the friend's town was on its
// way) never began: the flags come back and its caller hears of it, or the next town entry
// takes the player for a visitor and builds no lobby.
TEST_F(WorldSceneTest, AVisitAnsweredAfterTheTownWasLeftRestoresTheVisitFlags) {
    WorldControl* root = Load();
    std::function<void(const Velmor::Social::VisitWorldRes&)> answer;
    WorldControlHooks::visitWorld = [&answer](const Velmor::Social::VisitWorldReq&,
                                              std::function<void(const Velmor::Social::VisitWorldRes&)> reply,
                                              std::function<void()>) { answer = std::move(reply); };
    int result = -1;
    root->RequestVisitWorld(1, "NPC_1", [&](bool ok) { result = ok ? 1 : 0; });
    ASSERT_TRUE(answer);
    EXPECT_TRUE(PlayerPlace::Visiting());
    Scenes::LoadNow("Stage");
    Frames(2);
    ASSERT_EQ(WorldControl::instance(), nullptr);
    Velmor::Social::VisitWorldRes res;
    res.set_lastcompleteworldtype(Velmor::Enum::WORLD_2);
    res.set_worldtype(Velmor::Enum::WORLD_1);
    answer(res);
    EXPECT_FALSE(PlayerPlace::Visiting());
    EXPECT_FALSE(WorldVisitInfo::instance().isNPC);
    EXPECT_EQ(result, 0);
}

// A visited friend's current town has walkers of its episode's group (the towns before it those
// of a finished town), each with something to say: none stands there with an empty balloon.
TEST_F(WorldSceneTest, AVisitedFriendsTownHasWalkersInEveryEpisode) {
    WorldControl* root = Load();
    ASSERT_NE(root, nullptr);
    WorldVisitInfo& visit = WorldVisitInfo::instance();
    PlayerPlace::SetVisiting(true);
    auto shown = [&](int town) {
        std::vector<int> groups;
        for (auto& record : root->GetWorldObjectInfo(WorldObjectType::PLAYER))
            if (!record->IsWayPointInfo() && Extension::ToFriendsIndex(static_cast<int>(record->townType())) == town &&
                !record->isHidden())
                groups.push_back(record->groupId());
        return groups;
    };
    for (int town = 1; town <= 9; ++town)
        for (int episode = 1; episode <= 4; ++episode) {
            SCOPED_TRACE(testing::Message() << "town " << town << " episode " << episode);
            visit.friendTown = town;
            visit.friendEpisode = episode;
            root->LoadFriendsGroupId();
            const int group = town * 1000 + episode * 100 + 1;
            std::vector<int> here = shown(town);
            ASSERT_FALSE(here.empty());
            for (int g : here) EXPECT_EQ(g, group);
            for (int c = 1; c <= 5; ++c) EXPECT_NE(root->GetDialog(group, c), "");
            if (town > 1) EXPECT_FALSE(shown(town - 1).empty());
        }
    PlayerPlace::SetVisiting(false);
}

TEST_F(WorldSceneTest, SeasonChangeRebuildsTheOtherWorld) {
    WorldControl* root = Load();
    ASSERT_EQ(WorldControl::worldId(), 1001);
    EXPECT_NE(root->GetWorldObjectInfo(101000), nullptr);
    WorldControlHooks::enterWorld = [](const Velmor::World::EnterWorldReq& req, std::function<void()> done,
                                       std::function<void()>) {
        world_test::PushWorld(static_cast<int>(req.worldtype()), {}, 2);
        done();
    };
    // The cartoon event's introduction of the world left is dropped; the new-world notice is
    // confirmed once the world has been built, before the caller hears.
    PushCache::Set(Velmor::Event::IntroduceCartoonEvent_NotiPush());
    bool done = false;
    std::vector<std::string> order;
    WorldControlHooks::confirmNewWorld = [&] {
        order.push_back(root->GetWorldObjectInfo(110000) ? "confirmed after" : "confirmed early");
    };
    WorldSeasonControl::instance().ChangeWorld(2, "", false, [&](bool ok) {
        done = ok;
        order.push_back("done");
    });
    EXPECT_TRUE(overlay);
    Frames(10);
    EXPECT_TRUE(done);
    EXPECT_EQ(order, (std::vector<std::string>{"confirmed after", "done"}));
    EXPECT_FALSE(PushCache::Get<Velmor::Event::IntroduceCartoonEvent_NotiPush>());
    EXPECT_FALSE(overlay);
    EXPECT_EQ(WorldControl::worldId(), 1002);
    EXPECT_EQ(root->GetWorldObjectInfo(101000), nullptr);
    EXPECT_NE(root->GetWorldObjectInfo(110000), nullptr);  // town 10's area root
    EXPECT_TRUE(InputOpen(root));
    // Season 2's camera reaches its farthest town, town 14 on the right of the world.
    root->GotoWorldPosition(Vec3(-WorldControl::GetAreaFocusPosition(14), 0), 0.8f);
    EXPECT_NEAR(-root->worldScaledPosition().x, WorldControl::GetAreaFocusPosition(14).x, 50);
}

// Loading the clouds for a town opens every town up to it; a town of an earlier season opens
// only the first town of the season on show.
TEST_F(WorldSceneTest, CloudsOpenUpToTheTownAndOnlyTheSeasonsFirstForAnEarlierOne) {
    WorldControl* root = Load();
    ASSERT_NE(root, nullptr);
    WorldSkyControl* sky = root->skyControl();
    ASSERT_NE(sky, nullptr);
    sky->LoadCloud(E_FRIENDS_TOWN_TYPE_TOWN5);
    int covered = 0;
    for (int town = 1; town <= 9; ++town) {
        SCOPED_TRACE(town);
        EXPECT_EQ(user->IsOpenCloud(static_cast<E_FRIENDS_TOWN_TYPE>(town)), town <= 5);
        if (WorldObjectInfo* cloud = sky->GetCloudObject(town)) {
            EXPECT_EQ(cloud->objectId(), town + 3);
            EXPECT_EQ(cloud->isHidden(), town <= 5);
            covered += town > 5;
        }
    }
    EXPECT_GT(covered, 0);
    WorldControlHooks::enterWorld = [](const Velmor::World::EnterWorldReq& req, std::function<void()> done,
                                       std::function<void()>) {
        world_test::PushWorld(static_cast<int>(req.worldtype()), {}, 2);
        done();
    };
    WorldSeasonControl::instance().ChangeWorld(2, "", false, {});
    Frames(10);
    ASSERT_EQ(WorldControl::worldId(), 1002);
    sky = root->skyControl();
    sky->LoadCloud(E_FRIENDS_TOWN_TYPE_TOWN3);
    EXPECT_TRUE(user->IsOpenCloud(E_FRIENDS_TOWN_TYPE_TOWN1_SEASON2));
    // Every town of the season has its own cloud, a cloud of the catalogue drawn on the sky:
    // the season's first is lifted, the others stay over their towns.
    for (int town = 10; town <= 18; ++town) {
        SCOPED_TRACE(town);
        WorldObjectInfo* cloud = sky->GetCloudObject(town);
        ASSERT_NE(cloud, nullptr);
        EXPECT_EQ(cloud->objectType(), WorldObjectType::CLOUD);
        EXPECT_EQ(static_cast<int>(cloud->townType()), town);
        EXPECT_EQ(cloud->anchorType(), WorldObjectAnchorType::SKY);
        EXPECT_FALSE(cloud->prefabName().empty());
        EXPECT_EQ(cloud->isHidden(), town == 10);
        if (town > 10) EXPECT_FALSE(user->IsOpenCloud(static_cast<E_FRIENDS_TOWN_TYPE>(town)));
    }
}

// A rebuild plays the town's music of the season it built, or the winter theme while the
// lobby is dressed for Christmas, whichever season it is.
TEST_F(WorldSceneTest, ARebuildPlaysTheSeasonsOrTheWinterMusic) {
    WorldControl* root = Load();
    ASSERT_NE(root, nullptr);
    WorldControlHooks::enterWorld = [](const Velmor::World::EnterWorldReq& req, std::function<void()> done,
                                       std::function<void()>) {
        world_test::PushWorld(static_cast<int>(req.worldtype()), {}, 2);
        done();
    };
    struct Case {
        int season;
        bool winter;
        const char* music;
    };
    for (Case c : {Case{2, false, "bgm_lobby_S2"}, Case{1, false, "bgm_lobby"}, Case{2, true, "bgm_lobby_Xmas"},
                   Case{1, true, "bgm_lobby_Xmas"}}) {
        SoundLog sound;
        PlayerPlace::SetWinter(c.winter);
        root->RequestMyWorld(c.season, false, nullptr);
        Frames(10);
        ASSERT_FALSE(sound.music.empty()) << c.season << c.winter;
        EXPECT_EQ(sound.music.back(), c.music) << c.season << c.winter;
    }
    PlayerPlace::SetWinter(false);
}

// A rebuild of the own world that holds the selected town (town 1 here) brings the town's
// waiting pre-quest back at once; a world without it, a quest's switch of worlds and a visit
// do not.
TEST_F(WorldSceneTest, ARebuildOfTheSelectedTownsWorldReplaysItsPreQuest) {
    WorldControl* root = Load();
    ASSERT_NE(root, nullptr);
    WorldControlHooks::enterWorld = [](const Velmor::World::EnterWorldReq& req, std::function<void()> done,
                                       std::function<void()>) {
        world_test::PushWorld(static_cast<int>(req.worldtype()), {}, 2);
        done();
    };
    WorldControlHooks::visitWorld = [](const Velmor::Social::VisitWorldReq&,
                                       std::function<void(const Velmor::Social::VisitWorldRes&)> reply,
                                       std::function<void()>) {
        Velmor::Social::VisitWorldRes res;
        res.set_lastcompleteworldtype(Velmor::Enum::WORLD_2);
        res.set_worldtype(Velmor::Enum::WORLD_1);
        reply(res);
    };
    int replays = 0;
    WorldSeasonControl::replayPreQuest = [&] { ++replays; };
    struct Case {
        int season;
        bool changingWorld, visit;
        int replays;
    };
    for (Case c : {Case{1, false, false, 1}, Case{2, false, false, 0}, Case{1, true, false, 0}, Case{1, false, true, 0},
                   Case{1, false, false, 1}}) {
        replays = 0;
        PlayerPlace::SetChangingWorld(c.changingWorld);
        if (c.visit)
            root->RequestVisitWorld(c.season, "NPC_1", nullptr);
        else
            root->RequestMyWorld(c.season, false, nullptr);
        Frames(10);
        EXPECT_EQ(replays, c.replays) << c.season << c.changingWorld << c.visit;
        PlayerPlace::SetChangingWorld(false);
    }
    WorldSeasonControl::replayPreQuest = nullptr;
}

TEST_F(WorldSceneTest, FiftyTripsBetweenTownAndStageAreClean) {
    for (int trip = 0; trip < 50; ++trip) {
        WorldControl* root = Load();
        ASSERT_NE(root, nullptr);
        ASSERT_TRUE(root->isInitialized());
        Frames(5);
        Scenes::LoadNow("Stage");
        Frames(2);
        ASSERT_EQ(WorldControl::instance(), nullptr);
    }
}

// A quest character's balloon: it grows by its clip, a new text cancels a close still
// animating, the voices follow the character and the mirroring keeps only what faces.
TEST_F(WorldSceneTest, BalloonOpensByClipAndANewTextOutlivesAClosingOne) {
    WorldControl* root = Load();
    ASSERT_NE(root, nullptr);
    Node* made = WorldAssets::Instantiate("WorldPlayer", nullptr);
    ASSERT_NE(made, nullptr);
    auto* object = made->GetComponent<WorldPlayerObject>();
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->balloonDepth(), 500);
    EXPECT_FALSE(object->isBalloonShown());

    object->OpenBalloon("");
    EXPECT_EQ(object->balloonText(), "Empty");
    Frames(30);
    EXPECT_TRUE(object->isBalloonShown());
    Node* balloon = made->FindDeep("Balloon");
    EXPECT_NEAR(balloon->LocalScale().x, 1, 1e-3);

    // The body is the text's size plus 60, within 160..600 by 76..112, with the text at half
    // its height less 2: a short word gets the narrowest body, a long line the widest.
    Node* group = made->FindDeep("Label_Balloon");
    auto* body = group->FindDeep("Balloon")->GetComponent<UISprite>();
    Node* text = group->FindDeep("Text");
    for (std::string line : {std::string(), std::string(90, 'w')}) {
        object->OpenBalloon(line);
        Frames(30);
        const Vec2 size = body->Size();
        const Vec2 printed = text->GetComponent<UILabel>()->PrintedSize();
        EXPECT_FLOAT_EQ(size.x, std::clamp(printed.x + 60, 160.0f, 600.0f)) << line;
        EXPECT_FLOAT_EQ(size.y, std::clamp(printed.y + 60, 76.0f, 112.0f)) << line;
        EXPECT_GT(size.x, line.empty() ? 0 : 500) << line;
        EXPECT_FLOAT_EQ(text->LocalPosition().y, size.y * 0.5f - 2) << line;
        EXPECT_FLOAT_EQ(body->node().LocalPosition().y, size.y * 0.5f) << line;
    }

    object->CloseBalloon(false);
    Frames(2);
    object->OpenBalloon("again");
    Frames(30);
    EXPECT_TRUE(object->isBalloonShown());
    EXPECT_NEAR(balloon->LocalScale().x, 1, 1e-3);

    object->CloseBalloon(false);
    Frames(30);
    EXPECT_FALSE(object->isBalloonShown());
    object->OpenBalloon("gone at once");
    object->CloseBalloon(true);
    EXPECT_FALSE(object->isBalloonShown());

    object->set_objectFlip(WorldObjectFlip::HORIZON);
    EXPECT_EQ(object->objectFlip(), WorldObjectFlip::NONE);
    EXPECT_EQ(object->flipState(), E_WORLD_PLAYER_FLIP_LEFT);
    object->set_objectFlip(WorldObjectFlip::VERTICAL);
    EXPECT_EQ(object->flipState(), E_WORLD_PLAYER_FLIP_RIGHT);

    SoundLog sound;
    for (int c : {1, 4, 0}) {
        object->set_friendsType(c);
        object->PlayVoice(E_WORLDPLAYER_STATE_SMILE);
        object->PlayVoice(E_WORLDPLAYER_STATE_TALK);
    }
    EXPECT_EQ(sound.played, (std::vector<std::string>{"kob_4", "kob_15", "quenby_4", "quenby_14"}));
    Destroy(made);
    Frames(1);
}

// Without a template the factory draws a building from its rig or its town theme's default
// rig; towns without a theme of their own get nothing; fixed kinds keep their fixed names.
TEST_F(WorldSceneTest, FactoryFallsBackToTheTownThemesSkeleton) {
    ASSERT_NE(Load(), nullptr);
    int loads = 0;
    WorldFactory::loadSkeleton = [&](const std::string& asset) -> std::shared_ptr<const SkeletonData> {
        ++loads;
        const std::string suffix = "_SkeletonData.asset";
        std::string rig = asset.substr(0, asset.size() - suffix.size());
        auto path = world_test::Assets() / "rigs" / (rig + ".json");
        if (!std::filesystem::exists(path)) return nullptr;
        return SkeletonData::Parse(world_test::ReadText(path));
    };
    WorldFactory::Clear();
    Node* made = nullptr;
    WorldFactory::CreateWorldObject(WorldTownType::TOWN1, "house_without_art", WorldObjectType::TOWN,
                                    [&](Node* n) { made = n; });
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->Name(), "house_without_art");
    auto* visual = made->GetComponent<WorldSimpleObject>();
    ASSERT_NE(visual, nullptr);
    ASSERT_EQ(visual->skeletons().size(), 1u);
    auto entry = visual->skeletons().front()->State()->Current(0);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->Name(), "IDLE");
    EXPECT_GT(visual->objectSize().x, 100);
    EXPECT_GT(visual->objectSize().y, 100);

    // Depth and mirroring go to the skeleton's renderer and node.
    visual->set_objectDepth(40);
    EXPECT_EQ(visual->objectDepth(), 40);
    EXPECT_EQ(made->LocalPosition().z, -40);
    Node& part = visual->skeletons().front()->node();
    part.SetLocalPosition(Vec3(-10, 5, 2));
    visual->set_objectFlip(WorldObjectFlip::HORIZON);
    EXPECT_EQ(part.LocalScale().x, -1);
    EXPECT_EQ(part.LocalPosition(), Vec3(10, 5, 2));
    // From one flip to another the old one is undone first.
    visual->set_objectFlip(WorldObjectFlip::VERTICAL);
    EXPECT_EQ(part.LocalScale(), Vec3(1, -1, 1));
    EXPECT_EQ(part.LocalPosition(), Vec3(-10, -5, 2));
    visual->set_objectFlip(WorldObjectFlip::NONE);
    EXPECT_EQ(part.LocalScale(), Vec3(1));
    EXPECT_EQ(part.LocalPosition(), Vec3(-10, 5, 2));

    // The default is cached, a missing one too: a second building of the town asks only for its own rig.
    int before = loads;
    Node* second = nullptr;
    WorldFactory::CreateWorldObject(WorldTownType::TOWN1, "another", WorldObjectType::TOWN,
                                    [&](Node* n) { second = n; });
    EXPECT_NE(second, nullptr);
    EXPECT_EQ(loads, before + 1);
    Node* none = reinterpret_cast<Node*>(1);
    WorldFactory::CreateWorldObject(WorldTownType::TOWN5_SEASON2, "nothing", WorldObjectType::TOWN,
                                    [&](Node* n) { none = n; });
    EXPECT_EQ(none, nullptr);
    Node* door = nullptr;
    WorldFactory::CreateWorldObject(WorldTownType::TOWN1, "ignored", WorldObjectType::DOOR, [&](Node* n) { door = n; });
    ASSERT_NE(door, nullptr);
    EXPECT_EQ(door->Name(), "WorldDoor");
    for (Node* n : {made, second, door}) Destroy(n);
    WorldFactory::loadSkeleton = nullptr;
    WorldFactory::Clear();
    Frames(1);
}

// A townsfolk's frames are on a page of their own: its template's sprite and every clip of
// its states draw from that page.
TEST_F(WorldSceneTest, ATownsfolksClipsPlayTheFramesOfItsPage) {
    const AtlasPtr page = world_test::LoadAtlas("townkit_folk_3");
    ASSERT_TRUE(page);
    ASSERT_NE(Load(), nullptr);
    Node* made = WorldAssets::Instantiate("Normal_Character3", nullptr);
    ASSERT_NE(made, nullptr);
    auto* sprite = made->GetComponentInChildren<SpriteRenderer>();
    auto* animator = made->GetComponentInChildren<SpriteAnimator>();
    ASSERT_TRUE(sprite && animator);
    EXPECT_EQ(sprite->GetAtlas(), page);
    for (const char* state : {"WALK", "TALK", "IDLE_1", "HAPPY"}) {
        const FrameClip* clip = animator->FindClip(state);
        ASSERT_NE(clip, nullptr) << state;
        EXPECT_GE(clip->frames.size(), 2u) << state;
        for (const std::string& frame : clip->frames) EXPECT_NE(page->Find(frame), nullptr) << frame;
    }
    Engine::Destroy(made);
    Frames(1);
}

// A character template that yields nothing makes no character and calls nobody back: a
// costume the town cannot draw leaves its place empty.
TEST_F(WorldSceneTest, ACostumeWithoutItsRigMakesNoCharacter) {
    ASSERT_NE(Load(), nullptr);
    Node* made = WorldAssets::Instantiate("WorldPlayer", nullptr);
    ASSERT_NE(made, nullptr);
    auto* player = made->GetComponent<WorldPlayerObject>();
    ASSERT_NE(player, nullptr);
    player->set_friendsType(2);
    ASSERT_NE(player->worldCharacter(), nullptr);  // the index shows its character
    EXPECT_EQ(player->worldCharacter()->node().Name(), "Normal_Character2");
    player->RemoveCharacter();
    Log::ResetExceptionCount();
    bool called = false;
    player->EquipCharacter("Spine/Characters/nobody_costume", [&](WorldCharacter*) { called = true; });
    EXPECT_EQ(player->worldCharacter(), nullptr);
    EXPECT_FALSE(called);
    EXPECT_EQ(Log::MissingCount(), 1);
    Engine::Destroy(made);
    Frames(1);
}

// A balloon or a tap pauses the walk for the length of the reaction's clip, not for the two
// seconds an arrival gives the same talking state.
TEST_F(WorldSceneTest, AReactionPausesTheWalkForItsClipsLength) {
    Node* made = WorldAssets::Instantiate("WorldPlayer", nullptr);
    ASSERT_NE(made, nullptr);
    auto* player = made->GetComponent<WorldPlayerObject>();
    ASSERT_NE(player, nullptr);
    player->set_friendsType(2);
    auto* character = dynamic_cast<WorldSpriteCharacter*>(player->worldCharacter());
    ASSERT_TRUE(character && character->animator());
    const float length = character->animator()->ClipLength(character->GetClipName(E_WORLDPLAYER_STATE_TALK_LOOP));
    ASSERT_GT(std::abs(length - 2), 0.3f);
    WorldWayPointManager* manager = player->manager();
    ASSERT_TRUE(manager && manager->walker());
    manager->PlayAnimation(E_WORLDPLAYER_STATE_TALK_LOOP, false);
    EXPECT_TRUE(manager->walker()->isWaiting);
    Frames(static_cast<int>((length - 0.1f) * 60));
    EXPECT_TRUE(manager->walker()->isWaiting);
    Frames(12);
    EXPECT_FALSE(manager->walker()->isWaiting);
    Engine::Destroy(made);
    Frames(1);
}

// A decoration on the tree plays its clip once on its rig and then loops "IDLE"; the finish
// runs when the clip has played, not before. A decoration drawn as a sprite has no clips: it
// pops in and the finish runs all the same.
TEST_F(WorldSceneTest, TheTreesDecorationPlaysItsClipThenIdles) {
    ASSERT_NE(Load(), nullptr);
    auto* tree = Scenes::FindObjectOfType<WorldHeartTreeObject>();
    ASSERT_NE(tree, nullptr);
    Node* slot = tree->node().FindDeep("BonusDeco (1)", true);
    ASSERT_NE(slot, nullptr);
    auto* rig = slot->AddChild("Deco")->AddComponent<SkeletonAnimation>();
    rig->SetData(SkeletonData::Parse(R"({"name": "deco", "bones": [{"name": "root"}],
        "animations": {"IDLE": {"duration": 1}, "APPEAR": {"duration": 0.5}, "REMOVE": {"duration": 0.5}}})"));
    ASSERT_TRUE(rig->HasData());
    int finished = 0;
    tree->PlaySpineAnimation(slot, "APPEAR", [&] { ++finished; });
    Frames(15);
    ASSERT_NE(rig->State()->Current(0), nullptr);
    EXPECT_EQ(rig->State()->Current(0)->Name(), "APPEAR");
    EXPECT_EQ(finished, 0);
    Frames(30);
    EXPECT_EQ(finished, 1);
    ASSERT_NE(rig->State()->Current(0), nullptr);
    EXPECT_EQ(rig->State()->Current(0)->Name(), "IDLE");
    EXPECT_TRUE(rig->State()->Current(0)->loop);
    Frames(90);
    EXPECT_EQ(finished, 1);

    Engine::Destroy(&rig->node());
    Frames(1);
    bool popped = false;
    tree->PlaySpineAnimation(slot, "APPEAR", [&] { popped = true; });
    Frames(40);
    EXPECT_TRUE(popped);
    EXPECT_FLOAT_EQ(slot->LocalScale().x, 1);
}

// The heart tree takes taps where it is drawn: its trunk, its crown, its friends' frames, its
// balloon and its decoration button, each by its own part's name. Beside the narrow trunk,
// under the wide crown, the ground stays free, so a character standing there gets its taps.
TEST_F(WorldSceneTest, TheHeartTreeTakesTapsOnlyWhereItIsDrawn) {
    ASSERT_NE(Load(), nullptr);
    auto* tree = Scenes::FindObjectOfType<WorldHeartTreeObject>();
    ASSERT_NE(tree, nullptr);
    Camera* camera = Camera::Main();
    ASSERT_NE(camera, nullptr);
    const uint32_t mask = Layers::Bit(Layers::NameToLayer("WorldObject"));
    // The tree's part that a touch at `at` (the tree's units, from its foot) picks, as the
    // town's input picks: the deepest of the colliders hit; empty when none is the tree's.
    auto picked = [&](Vec2 at) {
        WorldObjectCollider* best = nullptr;
        for (Collider* hit : Physics2D::RaycastAll(*camera, camera->WorldToScreen(tree->node().LocalToWorld(at)), mask))
            if (auto* c = hit->node().GetComponent<WorldObjectCollider>(); c && (!best || c->depth() > best->depth()))
                best = c;
        return best && best->worldObject() == tree ? best->node().Name() : std::string();
    };
    struct Case {
        Vec2 at;
        const char* part;
    };
    const Case cases[] = {
        {{0, 40}, "Sprite"},
        {{2, 100}, "Sprite"},
        {{-60, 160}, "Sprite"},
        {{60, 150}, "Sprite"},
        {{-70, 122}, "Friend (4)"},
        {{0, 204}, "Friend (2)"},
        {{0, 283}, "Reward"},
        {{-58, -30}, "BonusDeco"},
        // beside the trunk, under the crown; above the crown's notch; outside the crown
        {{-50, 30}, ""},
        {{50, 30}, ""},
        {{-40, 70}, ""},
        {{0, 238}, ""},
        {{-95, 170}, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(picked(c.at), c.part) << c.at.x << ", " << c.at.y;
}

// The layout editor's markers: made while gizmos show or the record is selected, released when
// the record hides, red until selected and blue after, with the line to the group's point.
TEST_F(WorldSceneTest, GizmosFollowTheRecordAndPointAtTheirGroup) {
    WorldControl* root = Load();
    ASSERT_NE(root, nullptr);
    WorldObjectControl* town = root->townControl();
    WorldObjectInfo* house = root->GetWorldObjectInfo(111007);
    ASSERT_NE(house, nullptr);
    WorldObjectInfo* group = house->parentInfo();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(house->GetGizmo(), nullptr);

    town->set_isGizmoShown(true);
    WorldObjectGizmo* gizmo = house->GetGizmo();
    ASSERT_NE(gizmo, nullptr);
    EXPECT_EQ(gizmo->GetNode()->Name(), "Gizmo");
    EXPECT_EQ(gizmo->GetNode()->Parent(), house->anchor());
    EXPECT_EQ(Vec2(gizmo->GetNode()->LocalPosition()), house->pos() + house->offset());
    EXPECT_EQ(gizmo->outline().frame(), "RedOutLine");
    EXPECT_EQ(gizmo->outline().size(), house->size());
    EXPECT_EQ(gizmo->textDesc()->Text(), house->GetDesc());
    EXPECT_TRUE(gizmo->lineShown());  // joined to its group as it is made
    house->set_isSelected(true);
    house->set_isSelected(false);
    EXPECT_FALSE(gizmo->lineShown());  // from then on the selection shows or hides it

    house->set_isSelected(true);
    EXPECT_EQ(house->GetGizmo(), gizmo);
    EXPECT_EQ(gizmo->outline().frame(), "BlueOutLine");
    EXPECT_TRUE(gizmo->lineShown());
    const Vec2 v = house->pos() + house->offset() - (group->pos() + group->offset());
    EXPECT_FLOAT_EQ(gizmo->lineLength(), std::trunc(glm::length(v)) + 2);
    float expected = std::atan2(v.y, v.x) * 57.29578f;
    float drawn = gizmo->lineAngle();
    EXPECT_NEAR(std::fmod(drawn - expected + 720.0f, 360.0f), 0.0f, 0.01f) << drawn << " vs " << expected;

    // A group at its own point: no line. The top record has no parent: no line either.
    gizmo->ConnectLine(house);
    EXPECT_FALSE(gizmo->lineShown());
    group->set_isSelected(true);
    ASSERT_NE(group->GetGizmo(), nullptr);
    EXPECT_FALSE(group->GetGizmo()->lineShown());

    // The marker follows a move and takes a new style at once.
    const Vec2 moved = house->pos() + Vec2(40, -25);
    house->set_pos(moved);
    EXPECT_EQ(Vec2(gizmo->GetNode()->LocalPosition()), moved + house->offset());
    const Vec2 w = moved + house->offset() - (group->pos() + group->offset());
    EXPECT_FLOAT_EQ(gizmo->lineLength(), std::trunc(glm::length(w)) + 2);
    house->set_gizmoType(E_GIZMO_SIMPLE);
    EXPECT_EQ(gizmo->gizmoType(), E_GIZMO_SIMPLE);
    house->set_gizmoType(E_GIZMO_NORMAL);
    // Off screen: no marker, its copy back in the common pool; back on screen: that copy again.
    WorldPool* common = WorldPoolControl::instance()->Pool(WorldTownType::COMMON);
    ASSERT_NE(common, nullptr);
    const int out = common->OutCount();
    Node* copy = gizmo->GetNode();
    house->set_isObjectShown(false);
    EXPECT_EQ(house->GetGizmo(), nullptr);
    EXPECT_EQ(common->OutCount(), out - 1);
    EXPECT_EQ(copy->Parent(), common->GetNode());
    EXPECT_FALSE(copy->ActiveSelf());
    house->set_isObjectShown(true);
    gizmo = house->GetGizmo();
    ASSERT_NE(gizmo, nullptr);
    EXPECT_EQ(gizmo->GetNode(), copy);
    EXPECT_EQ(common->OutCount(), out);
    EXPECT_EQ(copy->Parent(), house->anchor());
    EXPECT_EQ(copy->Name(), "Gizmo");
    EXPECT_EQ(gizmo->textDesc()->Text(), house->GetDesc());

    // Hidden or no longer wanted: released.
    house->set_isHidden(true);
    EXPECT_EQ(house->GetGizmo(), nullptr);
    house->set_isHidden(false);
    EXPECT_NE(house->GetGizmo(), nullptr);
    town->set_isGizmoShown(false);
    EXPECT_NE(house->GetGizmo(), nullptr);  // still selected
    ASSERT_NE(house->GetObject(), nullptr);
    EXPECT_EQ(house->GetObject()->isPicked(), house->GetObject()->isSimpleObject());
    house->set_isSelected(false);
    EXPECT_EQ(house->GetGizmo(), nullptr);
    EXPECT_FALSE(house->GetObject()->isPicked());  // the marker took its highlight with it
    // A selected group selects its parts: all their markers go with it.
    EXPECT_NE(group->GetGizmo(), nullptr);
    group->set_isSelected(false);
    EXPECT_EQ(group->GetGizmo(), nullptr);
    Frames(2);
    int markers = 0;
    for (const auto& child : house->anchor()->Children()) markers += child->Name() == "Gizmo" ? 1 : 0;
    EXPECT_EQ(markers, 0);
}

// The second season's buildings live on the town art's second sheet, and what one town of
// the first season alone draws on that town's page: a building is drawn from the sheet that
// holds it, a copy of its template looks its frame up there again, and it is drawn as large
// as a first-season building. What several towns draw stays on the first sheet.
TEST_F(WorldSceneTest, ABuildingIsDrawnFromItsOwnSheetAtTheFirstSeasonsSize) {
    const AtlasPtr first = world_test::LoadAtlas(), second = world_test::LoadAtlas("townkit2"),
                   page = world_test::LoadAtlas("townkit_1");
    ASSERT_TRUE(first && second && page);
    EXPECT_EQ(WorldAssets::AtlasOf("town10_sheepfold_a"), second);
    EXPECT_EQ(WorldAssets::AtlasOf("house_red_a"), page);
    EXPECT_EQ(WorldAssets::AtlasOf("island_blossom"), world_test::LoadAtlas("townkit_9"));
    // What the town's code draws from the first sheet by name stays on it.
    for (const char* name : {"world_balloon_body", "world_balloon_tail", "world_quest_mark", "world_quest_exclamation",
                             "world_portal", "world_portal_glow", "BlueOutLine"})
        EXPECT_EQ(WorldAssets::AtlasOf(name), first) << name;
    EXPECT_EQ(WorldAssets::AtlasOf("no_such_picture"), first);
    EXPECT_EQ(WorldAssets::AtlasOf("town18_aurorapalace_r"), world_test::LoadAtlas("townkit2_18"));
    // What several towns draw, but not all, is on a page of its kind.
    EXPECT_EQ(WorldAssets::AtlasOf("shop_florist_b"), world_test::LoadAtlas("townkit_shop_florist"));
    EXPECT_EQ(WorldAssets::AtlasOf("world_cloud"), world_test::LoadAtlas("townkit_cloud"));
    // What every town sets out is a page of its own, so that an idle town holds no first sheet.
    EXPECT_EQ(WorldAssets::AtlasOf("world_lamp"), world_test::LoadAtlas("townkit_street"));
    EXPECT_EQ(WorldAssets::AtlasOf("hearttree_arrow"), world_test::LoadAtlas("townkit_street"));  // the door's
    // Two sheets; the first's nine town pages and twenty-two of its kinds, the second's eight.
    EXPECT_EQ(WorldAssets::Sheets().size(), 41u);
    ASSERT_NE(Load(), nullptr);
    for (const char* name : {"town10_sheepfold_a", "house_red_a"}) {
        Node* made = WorldAssets::Instantiate(name, nullptr);
        ASSERT_NE(made, nullptr) << name;
        auto* sprite = made->GetComponentInChildren<SpriteRenderer>();
        ASSERT_TRUE(sprite && sprite->Frame()) << name;
        EXPECT_EQ(sprite->GetAtlas(), WorldAssets::AtlasOf(name)) << name;
        EXPECT_EQ(sprite->Frame()->size, page->Find("house_red_a")->size) << name;
    }
}

// The places that sound carry their looping clip in their template (and in every copy), and
// a place drawn in the town has its sound at the place's own position.
TEST_F(WorldSceneTest, ThePondsTheHarbourAndTheMillsCarryTheirAmbientSound) {
    // The first town's house drawn as a pond, so that a sounding place stands in the town.
    auto tables = world_test::LoadTables();
    for (auto& row : tables->variation)
        if (row->id == 1110071) const_cast<WorldVariationRow&>(*row).prefab_idle = "pond_clear";
    WorldTables::Install(tables);
    ASSERT_NE(Load(), nullptr);
    struct Case {
        const char* picture;
        const char* clip;  // null: the place is silent
    };
    for (const Case& c : {Case{"pond_clear", "sfx_amb_water"}, Case{"town2_harbourwater", "sfx_amb_water"},
                          Case{"town3_windmill_a", "sfx_amb_mill"}, Case{"town16_watermill_b", "sfx_amb_mill"},
                          Case{"pond_ice", nullptr}, Case{"world_well", nullptr}, Case{"house_red_a", nullptr}}) {
        SCOPED_TRACE(c.picture);
        for (int copy = 0; copy < 2; ++copy) {
            Node* made = WorldAssets::Instantiate(c.picture, nullptr);
            ASSERT_NE(made, nullptr);
            auto* sound = made->GetComponent<WorldSound>();
            ASSERT_EQ(sound != nullptr, c.clip != nullptr);
            if (sound) EXPECT_EQ(sound->clipName(), c.clip);
            Destroy(made);
        }
    }
    // The drawn place: its sound stands where its record does.
    WorldControl* root = WorldControl::instance();
    WorldObject* pond = nullptr;
    root->GetWorldNormalObject(111007, [&](WorldObject* v) { pond = v; });
    Frames(3);
    ASSERT_NE(pond, nullptr);
    auto* sound = pond->node().GetComponent<WorldSound>();
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->clipName(), "sfx_amb_water");
    EXPECT_EQ(Vec2(sound->position()), Vec2(pond->node().LocalPosition()));
    EXPECT_NE(Vec2(sound->position()), Vec2(0, 0));
}

// A window narrower than the design shows the design's width of the town (more sky above and
// below), so the lobby's side buttons stand where they stand at the design size; a wider one
// shows the design's height.
TEST_F(WorldSceneTest, TheTownsCameraFitsTheDesignToTheWindow) {
    WorldControl* root = Load();
    ASSERT_NE(root, nullptr);
    Camera* camera = root->node().FindDeep("WorldCamera")->GetComponent<Camera>();
    ASSERT_NE(camera, nullptr);
    const struct {
        int width, height;
        float halfHeight;
    } shapes[] = {{1136, 640, 320}, {1024, 768, 426}, {2400, 1080, 320}};
    for (const auto& shape : shapes) {
        Renderer::SetScreenSize(shape.width, shape.height);
        Frames(1);
        EXPECT_NEAR(camera->OrthographicSize(), shape.halfHeight, 0.5f) << shape.width << "x" << shape.height;
    }
    Renderer::SetScreenSize(1136, 640);
}

// The desktop's window resized under a standing town: the town's culling and the camera's
// bounds take the new shape at once, so a wider view draws the buildings at its new edges and
// the camera stops where the view's edge meets the world's.
TEST_F(WorldSceneTest, AResizedWindowTakesTheTownsCullingAndBoundsWithIt) {
    WorldControl* root = Load();
    ASSERT_NE(root, nullptr);
    WQWorldDragPanel* panel = root->dragPanel();
    ASSERT_NE(panel, nullptr);
    const struct {
        int width, height;
    } shapes[] = {{2400, 1080}, {1024, 768}, {1136, 640}};
    for (const auto& shape : shapes) {
        Renderer::SetScreenSize(shape.width, shape.height);
        Frames(1);
        const Vec2 screen = VXCommon::GetResolution();
        SCOPED_TRACE(testing::Message() << shape.width << "x" << shape.height);
        EXPECT_FLOAT_EQ(root->screenHalfWidth(), screen.x / 2);
        EXPECT_FLOAT_EQ(root->screenHalfHeight(), screen.y / 2);
        root->GotoWorldPosition(Vec3(-100000, 0, 0), 1, Vec3(0));
        EXPECT_NEAR(panel->position().x, -root->worldWidth() / 2 + screen.x / 2, 0.5f);
        root->GotoWorldPosition(Vec3(0), 1, Vec3(0));
        int overlapping = 0, undrawn = 0;
        for (const auto& record : root->townControl()->objects()) {
            const Rect& r = record->rect();
            if (r.width <= 0 || r.height <= 0) continue;
            const Vec2 at = panel->position();
            if (at.x + r.x + r.width < -screen.x / 2 || screen.x / 2 < at.x + r.x ||
                at.y + r.y + r.height < -screen.y / 2 || screen.y / 2 < at.y + r.y)
                continue;
            ++overlapping;
            if (!record->isObjectShown()) ++undrawn;
        }
        EXPECT_GT(overlapping, 0);
        EXPECT_EQ(undrawn, 0);
    }
}

// Two fingers zoom by how far they spread, and when one is lifted the zoom glides on by twice
// the last step, never past the limits; a scripted move that holds the touches keeps its zoom.
TEST_F(WorldSceneTest, APinchZoomsWithTheFingersAndGlidesOnWhenTheyPart) {
    Input::Install();
    Input::Reset();
    WorldControl* root = Load();
    ASSERT_NE(root, nullptr);
    WQWorldDragPanel* panel = root->dragPanel();
    auto pinch = [&](float from, float spreadRatio) {
        panel->SetScale(from);
        Input::InjectFinger(1, Input::Touch::Down, {500, 300});
        Input::InjectFinger(2, Input::Touch::Down, {600, 300});
        Frames(1);
        Input::InjectFinger(2, Input::Touch::Move, {500 + 100 * spreadRatio, 300});
        Frames(1);
        const float during = panel->worldScale();
        Input::InjectFinger(2, Input::Touch::Up, {500 + 100 * spreadRatio, 300});
        Input::InjectFinger(1, Input::Touch::Up, {500, 300});
        Frames(30);
        return std::pair(during, panel->worldScale());
    };
    EXPECT_NEAR(pinch(1.0f, 1.1f).first, 1.1f, 1e-4f);
    EXPECT_NEAR(panel->worldScale(), 1.3f, 1e-4f);
    EXPECT_NEAR(pinch(2.3f, 1.05f).second, panel->maxScale(), 1e-4f);
    EXPECT_NEAR(pinch(1.0f, 0.5f).second, panel->minScale(), 1e-4f);
    EXPECT_FALSE(panel->isButtonDown());

    // A scripted glide up to 2 holds the touches: fingers closing in do not zoom out.
    root->StartRoutine(panel->GotoPositionAndScaleAsync(Vec2(0), 2.0f, 1.0f));
    Frames(10);
    const float before = panel->worldScale();
    Input::InjectFinger(1, Input::Touch::Down, {500, 300});
    Input::InjectFinger(2, Input::Touch::Down, {600, 300});
    Frames(1);
    Input::InjectFinger(2, Input::Touch::Move, {550, 300});
    Frames(1);
    EXPECT_GT(panel->worldScale(), before);
    Input::InjectFinger(2, Input::Touch::Up, {550, 300});
    Frames(70);
    EXPECT_NEAR(panel->worldScale(), 2.0f, 1e-4f);
    Input::Reset();
}

// The sky is one colour: the town's camera clears to it and its tiles, shown where the camera
// looks, draw nothing over it, so the sky's pixels are filled once, not twice.
TEST_F(WorldSceneTest, AFlatSkyIsTheCamerasClearingAndItsTilesDrawNothing) {
    WorldControl* root = Load();
    ASSERT_NE(root, nullptr);
    Camera* camera = root->node().FindDeep("WorldCamera")->GetComponent<Camera>();
    ASSERT_NE(camera, nullptr);
    const AtlasFrame* sky = WorldAssets::Atlas()->Find("worldbg1_0_0");
    ASSERT_TRUE(sky && sky->flat);
    EXPECT_EQ(camera->ClearColor(), *sky->flat);
    int shown = 0;
    for (const auto& tile : root->backgroundControl()->objects()) {
        if (!tile.gameObject || !tile.gameObject->ActiveSelf()) continue;
        ++shown;
        ASSERT_TRUE(tile.sprite);
        EXPECT_FALSE(tile.sprite->Enabled()) << tile.textureName;
    }
    EXPECT_GT(shown, 0);
}

TEST_F(WorldSceneTest, TownPointsAndTheMainBuildingsPlaceOutOfView) {
    WorldControl* root = Load();
    ASSERT_NE(root, nullptr);
    // Nearest town of the loaded season; nothing within reach keeps the point.
    struct Case {
        Vec2 p, expect;
    };
    for (const Case& c : {Case{{2563, 1390}, {2563, 1390}}, Case{{2500, 1300}, {2563, 1390}},
                          Case{{20000, 20000}, {20000, 20000}}, Case{{0, 0}, {155, -66}}})
        EXPECT_EQ(WorldControl::GetAreaFocusPosition(c.p), c.expect) << c.p.x << "," << c.p.y;
    EXPECT_EQ(WorldControl::GetAreaFocusPosition(WorldTownType::COMMON), Vec2(155, -66));
    EXPECT_EQ(WorldControl::GetAreaFocusPosition(19), Vec2(0));

    // A town's distance is its first record's from the camera's place; a town without one is -1.
    WorldObjectInfo* first = nullptr;
    for (auto& record : root->townControl()->objects())
        if (record->townType() == WorldTownType::TOWN2) {
            first = record.get();
            break;
        }
    ASSERT_NE(first, nullptr);
    root->GotoWorldPosition(Vec3(-first->pos() + Vec2(30, 40), 0), 1.0f);
    EXPECT_NEAR(root->GetTownDistanceFromCenter(WorldTownType::TOWN2), 50, 0.5f);
    EXPECT_EQ(root->GetTownDistanceFromCenter(WorldTownType::TOWN9_SEASON2), -1);

    // The main building of a town far from the camera has no visual yet, but its place is known.
    EXPECT_EQ(root->GetTownAbsPosition(1), Vec3(0));
    WorldObjectInfo* hall = root->GetWorldObjectInfo(WorldControl::GetTownMainID(8));
    ASSERT_NE(hall, nullptr);
    ASSERT_FALSE(hall->HasObject());
    Vec3 far = root->GetTownAbsPosition(8);
    EXPECT_NE(Vec2(far), Vec2(0));
    root->GotoWorldPosition(Vec3(-WorldControl::GetAreaFocusPosition(8), 0), 0.8f);
    Frames(3);
    ASSERT_TRUE(hall->HasObject());
    Vec3 near = root->GetTownAbsPosition(8);
    Vec3 drawn = root->GetWorldObject(WorldControl::GetTownMainID(8))->node().Position();
    EXPECT_NEAR(near.x, drawn.x, 0.5f);
    EXPECT_NEAR(near.y, drawn.y, 0.5f);
}

// The camera moves of quests and the lobby: a town's view takes the own town's everyday zoom,
// the fully zoomed-out view or the town zoom by its two flags, and a move to a building that
// times itself takes a tenth of a second per hundred units of the way, between 0.1 and 0.5 s.
TEST_F(WorldSceneTest, CameraMovesTakeTheirZoomAndTimeThemselves) {
    WorldControl* root = Load();
    ASSERT_NE(root, nullptr);
    auto run = [&](Routine routine) {
        RoutineHandle move = root->StartRoutine(std::move(routine));
        int frames = 0;
        for (; frames < 120 && move.IsRunning(); ++frames) Frames(1);
        EXPECT_FALSE(move.IsRunning());
        return frames;
    };
    struct Zoom {
        bool own, min;
        float zoom;
    };
    for (const Zoom& c : {Zoom{true, true, root->worldMinScale()}, Zoom{true, false, WorldControl::EVERYDAY_TOWN_SCALE},
                          Zoom{false, false, WorldControl::DEFAULT_TOWN_SCALE}}) {
        SCOPED_TRACE(c.zoom);
        run(root->GotoTownAsync(1, 0.2f, c.own, c.min));
        EXPECT_NEAR(root->worldScale(), c.zoom, 1e-4);
    }
    run(root->GotoTownAsync(1, 0.2f, false, false));
    EXPECT_NEAR(-root->worldScaledPosition().x, WorldControl::GetAreaFocusPosition(1).x, 1);
    EXPECT_NEAR(-root->worldScaledPosition().y, WorldControl::GetAreaFocusPosition(1).y, 1);

    const int hall = WorldControl::GetTownMainID(2);
    const Vec2 target = -root->townControl()->GetWorldObjectPosition(hall);
    struct Way {
        float units, seconds;
    };
    for (const Way& c : {Way{50, 0.1f}, Way{300, 0.3f}, Way{2000, 0.5f}}) {
        SCOPED_TRACE(c.units);
        root->GotoWorldPosition(Vec3(target + Vec2(c.units, 0), 0), 1.0f);
        ASSERT_NEAR(glm::length(root->worldPosition() - target), c.units, 1);
        const int frames = run(root->GoToWorldObjectAsync(hall, 1.0f, -1, Vec2(0)));
        EXPECT_NEAR(frames, c.seconds * 60, 2);
        EXPECT_NEAR(glm::length(root->worldPosition() - target), 0, 1);
    }
}

TEST_F(WorldSceneTest, UnderTheTownEditorTheTownTakesNoTaps) {
    for (bool editor : {false, true}) {
        ToolPresence::Set(ToolEditor::Town, editor);
        WorldControl* root = Load();
        ASSERT_NE(root, nullptr);
        ASSERT_NE(WorldInputControl::instance(), nullptr);
        EXPECT_EQ(WorldInputControl::instance()->Enabled(), !editor) << editor;
    }
    ToolPresence::Set(ToolEditor::Town, false);
}

// With the layout editor present the town builds no world of its own: its roaming characters
// read as switched on and its blocker lies over the world.
TEST_F(WorldSceneTest, UnderTheLayoutEditorTheTownLoadsNothingAndLaysItsBlocker) {
    auto previous = WorldToolHooks::layoutEditorExists;
    WorldToolHooks::layoutEditorExists = [] { return true; };
    WorldControl* root = Load();
    WorldToolHooks::layoutEditorExists = previous;
    ASSERT_NE(root, nullptr);
    EXPECT_FALSE(root->isInitialized());
    EXPECT_TRUE(root->isRoamingFriendsEnabled());
    Node* blocker = root->GetNode()->Find("InputBlocker");
    ASSERT_NE(blocker, nullptr);
    EXPECT_TRUE(blocker->ActiveSelf());
}

TEST_F(WorldSceneTest, QuestMarksAndBalloonsSoundOnceAndAMarkTakenBackNeverShows) {
    WorldControl* root = Load();
    ASSERT_NE(root, nullptr);
    Node* first = WorldAssets::Instantiate("WorldPlayer", nullptr);
    Node* second = WorldAssets::Instantiate("WorldPlayer", nullptr);
    ASSERT_TRUE(first && second);
    auto* a = first->GetComponent<WorldPlayerObject>();
    auto* b = second->GetComponent<WorldPlayerObject>();
    Node* markA = first->FindDeep("QuestAnchor");
    Node* markB = second->FindDeep("QuestAnchor");
    SoundLog sound;
    std::vector<std::pair<std::string, bool>> heard;
    sound.heard = [&](const std::string& name, bool once) { heard.push_back({name, once}); };

    // Taken back within 0.3 s: no mark and no sound.
    WorldPlayerObject::playQuestSound = true;
    a->set_isQuestFriends(true);
    Frames(10);
    a->set_isQuestFriends(false);
    Frames(30);
    EXPECT_FALSE(markA->ActiveSelf());
    EXPECT_TRUE(heard.empty());

    // Two marks with no quest run between them: the first one sounds, guarded against doubles.
    a->set_isQuestFriends(true);
    Frames(30);
    b->set_isQuestFriends(true);
    Frames(30);
    EXPECT_TRUE(markA->ActiveSelf());
    EXPECT_TRUE(markB->ActiveSelf());
    EXPECT_EQ(heard, (std::vector<std::pair<std::string, bool>>{{"sfx_042", true}}));
    // Each picture of the mark is found on the sheet or page that holds it.
    for (const char* part : {"QuestMark", "Exclamation", "Arrow"})
        EXPECT_NE(markA->FindDeep(part)->GetComponent<SpriteRenderer>()->Frame(), nullptr) << part;

    // A talking balloon sounds guarded; a voice is not.
    heard.clear();
    b->set_isQuestFriends(false);
    b->set_friendsType(2);
    RoutineHandle talk = b->StartRoutine(b->ShowBalloonRoutine("hello", 0.2f, true));
    b->PlayVoice(E_WORLDPLAYER_STATE_SMILE);
    for (int frame = 0; frame < 120 && talk.IsRunning(); ++frame) Frames(1);
    EXPECT_FALSE(talk.IsRunning());
    EXPECT_EQ(heard, (std::vector<std::pair<std::string, bool>>{{"sfx_015", true}, {"harlo_4", false}}));

    // A fade takes the mark's bubble, its exclamation and the balloon's text; the arrow keeps its ink.
    a->TweenAlpha(1, 0, nullptr);
    Frames(40);
    auto tint = [&](const char* name) { return first->FindDeep(name)->GetComponent<SpriteRenderer>()->Tint().a; };
    EXPECT_FLOAT_EQ(tint("QuestMark"), 0.0f);
    EXPECT_FLOAT_EQ(tint("Exclamation"), 0.0f);
    EXPECT_FLOAT_EQ(tint("Arrow"), 1.0f);
    EXPECT_FLOAT_EQ(first->FindDeep("Label_Balloon")->GetComponent<UIPanel>()->Alpha(), 0.0f);
    Destroy(first);
    Destroy(second);
    Frames(1);
}

TEST_F(WorldSceneTest, UnderTheTownEditorEveryCloudShowsAndThePlayersTownsStay) {
    user->SetOpenCloud(E_FRIENDS_TOWN_TYPE_TOWN2, true);
    user->SetOpenCloud(E_FRIENDS_TOWN_TYPE_TOWN3, false);
    ToolPresence::Set(ToolEditor::Town, true);
    WorldControl* root = Load();
    ASSERT_NE(root, nullptr);
    WorldObjectInfo* first = root->GetCloudObject(E_FRIENDS_TOWN_TYPE_TOWN2);
    WorldObjectInfo* second = root->GetCloudObject(E_FRIENDS_TOWN_TYPE_TOWN3);
    ASSERT_TRUE(first && second);
    EXPECT_FALSE(first->isHidden());  // open for the player, shown for the editor
    root->SetOpenTown(E_FRIENDS_TOWN_TYPE_TOWN3);
    EXPECT_TRUE(second->isHidden());
    EXPECT_FALSE(user->IsOpenCloud(E_FRIENDS_TOWN_TYPE_TOWN3));
    ToolPresence::Set(ToolEditor::Town, false);
    root->UpdateCloud();
    EXPECT_TRUE(first->isHidden());
    EXPECT_FALSE(second->isHidden());
}

TEST_F(WorldSceneTest, ASummonedQuestCharacterTakesTheCamerasZoomAtOnce) {
    WorldControl* root = Load();
    ASSERT_NE(root, nullptr);
    root->GotoWorldPosition(Vec3(-WorldControl::GetAreaFocusPosition(1), 0), 1.5f);
    ASSERT_FLOAT_EQ(root->worldScale(), 1.5f);
    RoutineHandle summon = root->StartRoutine(
        root->SummonQuestCharacter(E_FRIENDS_INDEX_1, Vec3(-155, 66, 0), E_WORLD_PLAYER_FLIP_LEFT, 40));
    for (int frame = 0; frame < 120 && summon.IsRunning(); ++frame) Frames(1);
    ASSERT_FALSE(summon.IsRunning());
    WorldPlayerObject* character = root->playerControl()->QuestCharacter(E_FRIENDS_INDEX_1);
    ASSERT_NE(character, nullptr);
    // Its marks and balloon show at 0.9 of their size at zoom 1.5, before the camera moves again.
    Node* scale = character->node().FindDeep("Scale");
    ASSERT_NE(scale, nullptr);
    EXPECT_NEAR(scale->LocalScale().x, 0.9f / 1.5f, 1e-4);
    root->RemoveAllQuestCharacter();
}

// Under the layout editor a quest character can carry its place and depth over its head; the
// label follows its moves and goes with its character, and outside the editor it never shows.
TEST_F(WorldSceneTest, TheEditorsPositionLabelShowsWhereAQuestCharacterStands) {
    for (bool editor : {true, false}) {
        ToolPresence::Set(ToolEditor::Town, editor);
        WorldControl* root = Load();
        ASSERT_NE(root, nullptr);
        root->set_isShowEventFriendsInfo(true);
        EXPECT_TRUE(root->isShowEventFriendsInfo());
        RoutineHandle summon = root->StartRoutine(
            root->SummonQuestCharacter(E_FRIENDS_INDEX_3, Vec3(-155, 66, 0), E_WORLD_PLAYER_FLIP_LEFT, 40));
        for (int frame = 0; frame < 120 && summon.IsRunning(); ++frame) Frames(1);
        WorldPlayerObject* character = root->playerControl()->QuestCharacter(E_FRIENDS_INDEX_3);
        ASSERT_NE(character, nullptr);
        ASSERT_NE(character->worldCharacter(), nullptr);
        Node* mesh = character->node().FindDeep("TextMesh");
        ASSERT_NE(mesh, nullptr);
        bool moved = false;
        character->MovePlayer(Vec3(12, -34.5f, 0), 0, [&] { moved = true; });
        EXPECT_TRUE(moved);
        EXPECT_EQ(mesh->ActiveSelf(), editor);
        // A tap on the character reacts in the town only: the editor places it, it plays nothing.
        {
            SoundLog sound;
            std::vector<std::string> heard;
            sound.heard = [&](const std::string& name, bool) { heard.push_back(name); };
            character->set_isQuestFriends(false);
            character->OnClicked();
            EXPECT_EQ(heard.empty(), editor);
        }
        if (editor) {
            auto* label = mesh->GetComponentInChildren<UILabel>(true);
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(label->Text(), "(12.0, -34.5)\n40");
            root->set_isShowEventFriendsInfo(false);
            EXPECT_FALSE(mesh->ActiveSelf());
            root->set_isShowEventFriendsInfo(true);
            EXPECT_TRUE(mesh->ActiveSelf());
            character->RemoveCharacter();
            EXPECT_FALSE(mesh->ActiveSelf());
        }
        root->RemoveAllQuestCharacter();
    }
    ToolPresence::Set(ToolEditor::Town, false);
}

// Quest characters speak the balloon group of the lobby's town, follow its changes, and fade
// out below the reduced view and back in above it.
TEST_F(WorldSceneTest, QuestCharactersTakeTheSelectedTownsGroupAndFadeWithTheZoom) {
    WorldControl* root = Load();
    ASSERT_NE(root, nullptr);
    WorldPlayerControl* layer = root->playerControl();
    const int town = WorldControl::selectedTown();
    layer->SetFriendsGroupId(town, town * 1000 + 501);
    root->GotoWorldPosition(Vec3(-WorldControl::GetAreaFocusPosition(1), 0), 1);
    RoutineHandle summon = root->StartRoutine(
        root->SummonQuestCharacter(E_FRIENDS_INDEX_2, Vec3(-155, 66, 0), E_WORLD_PLAYER_FLIP_LEFT, 40));
    for (int frame = 0; frame < 120 && summon.IsRunning(); ++frame) Frames(1);
    WorldPlayerObject* character = layer->QuestCharacter(E_FRIENDS_INDEX_2);
    ASSERT_NE(character, nullptr);
    EXPECT_EQ(character->groupId(), town * 1000 + 501);
    layer->SetFriendsGroupId(town, town * 1000 + 101);
    EXPECT_EQ(character->groupId(), town * 1000 + 101);
    layer->ResetFriendsGroupId();
    EXPECT_EQ(character->groupId(), 0);

    WorldCharacter* look = character->worldCharacter();
    ASSERT_NE(look, nullptr);
    layer->OnUpdateWorldPosition(Vec3(0), 0.49f);
    EXPECT_TRUE(character->node().ActiveSelf());  // fading, not gone at once
    Frames(40);
    EXPECT_FALSE(character->node().ActiveSelf());
    EXPECT_NEAR(look->color().a, 0.01f, 1e-4);
    layer->OnUpdateWorldPosition(Vec3(0), 0.5f);
    EXPECT_TRUE(character->node().ActiveSelf());
    Frames(15);
    EXPECT_GT(look->color().a, 0.01f);
    EXPECT_LT(look->color().a, 1);
    Frames(30);
    EXPECT_FLOAT_EQ(look->color().a, 1);

    // The quest editor shows every roaming place, whatever its group.
    EXPECT_FALSE(layer->CheckFriendsGroupId(1, 4242));
    ToolPresence::Set(ToolEditor::Quest, true);
    EXPECT_TRUE(layer->CheckFriendsGroupId(1, 4242));
    ToolPresence::Set(ToolEditor::Quest, false);
    root->RemoveAllQuestCharacter();
}

// The slots of a town: a character roams or acts in a quest at most once per town, and the
// two uses are given back apart. Quest characters turn toward where they go, keep or take the
// depth they are given, skip a talk while walking, and a script keeps the ones it names.
TEST_F(WorldSceneTest, SlotsAndQuestCharactersFollowTheirScripts) {
    WorldControl* root = Load();
    ASSERT_NE(root, nullptr);
    WorldPlayerControl* layer = root->playerControl();
    const int town = 3;
    for (int c : {1, 2, 3, 5}) layer->UseFriendsSlot(town, c, c % 2 == 0);
    EXPECT_EQ(layer->GetRandomFriendsSlot(town), E_FRIENDS_INDEX_4);
    layer->UseFriendsSlot(town, 4, false);
    EXPECT_EQ(layer->GetRandomFriendsSlot(town), E_FRIENDS_INDEX_NONE);
    layer->UseFriendsSlot(town, 3, true);  // roaming and in a quest at once
    EXPECT_TRUE(layer->ReturnFriendsSlot(town, 3, true));
    EXPECT_TRUE(layer->IsFriendsSlotUsed(town, 3));
    EXPECT_TRUE(layer->ReturnFriendsSlot(town, 3, false));
    EXPECT_FALSE(layer->IsFriendsSlotUsed(town, 3));
    EXPECT_FALSE(layer->ReturnFriendsSlot(19, 3, true));
    EXPECT_EQ(layer->GetRandomFriendsSlot(19), E_FRIENDS_INDEX_NONE);

    auto run = [&](Routine routine) {
        RoutineHandle handle = root->StartRoutine(std::move(routine));
        for (int frame = 0; frame < 600 && handle.IsRunning(); ++frame) Frames(1);
        EXPECT_FALSE(handle.IsRunning());
    };
    for (int c : {1, 2, 3}) run(layer->SummonQuestCharacter(c, Vec3(-100.0f * c, 0, 0), E_WORLD_PLAYER_FLIP_LEFT, 40));
    WorldPlayerObject* one = layer->QuestCharacter(1);
    WorldPlayerObject* two = layer->QuestCharacter(2);
    ASSERT_TRUE(one && two && layer->QuestCharacter(3));
    EXPECT_TRUE(layer->IsFriendsSlotUsed(WorldControl::selectedTown(), 2));

    layer->MoveQuestCharacter(1, Vec3(-100, -50, 0), 41);  // same x
    EXPECT_EQ(one->flipState(), E_WORLD_PLAYER_FLIP_CURRENT);
    EXPECT_EQ(one->node().LocalPosition(), Vec3(100, 50, 0));
    layer->MoveQuestCharacter(1, Vec3(-20, -50, 0), 42);  // smaller x
    EXPECT_EQ(one->flipState(), E_WORLD_PLAYER_FLIP_RIGHT);
    EXPECT_EQ(one->objectDepth(), 42);
    layer->ActionQuestCharacter(1, E_WORLDPLAYER_STATE_SMILE, E_WORLD_PLAYER_FLIP_LEFT, -1);
    EXPECT_EQ(one->objectDepth(), 42);
    EXPECT_EQ(one->friendsAni(), E_WORLDPLAYER_STATE_SMILE);
    run(layer->ActionQuestCharacter(1, E_WORLDPLAYER_STATE_SMILE, E_WORLD_PLAYER_FLIP_LEFT, -1, 0));
    EXPECT_EQ(one->objectDepth(), -1);
    EXPECT_EQ(one->friendsAni(), E_WORLDPLAYER_STATE_SMILE);
    run(layer->ActionQuestCharacter(1, E_WORLDPLAYER_STATE_HAPPY, E_WORLD_PLAYER_FLIP_LEFT, 40, 0.1f));
    EXPECT_EQ(one->friendsAni(), E_WORLDPLAYER_STATE_IDLE_1_LOOP);

    RoutineHandle walk = root->StartRoutine(layer->MoveQuestCharacter(2, Vec3(-400, 0, 0), 40, 5));
    Frames(2);
    ASSERT_EQ(two->friendsAni(), E_WORLDPLAYER_STATE_WALK);
    layer->PlayFriendsAction(E_FRIENDS_INDEX_NONE, E_WORLDPLAYER_STATE_TALK_LOOP);
    EXPECT_EQ(one->friendsAni(), E_WORLDPLAYER_STATE_TALK_LOOP);
    EXPECT_EQ(two->friendsAni(), E_WORLDPLAYER_STATE_WALK);
    layer->PlayFriendsAction(E_FRIENDS_INDEX_NONE, E_WORLDPLAYER_STATE_SMILE);
    EXPECT_EQ(two->friendsAni(), E_WORLDPLAYER_STATE_SMILE);
    // A later move completes the walk at once, and with it the walking routine.
    layer->MoveQuestCharacter(2, Vec3(-300, 0, 0), 40);
    Frames(1);
    EXPECT_FALSE(walk.IsRunning());

    // An exit of nobody keeps everyone; an action of nobody is skipped.
    layer->RemoveAllQuestCharacterExceptList({{7, "E_FRIENDS_INDEX_2"}, {8, "E_FRIENDS_INDEX_NONE"}});
    EXPECT_TRUE(layer->QuestCharacter(1) && layer->QuestCharacter(3));
    layer->RemoveAllQuestCharacterExceptList({{7, "E_FRIENDS_INDEX_2"}, {12, "E_FRIENDS_INDEX_NONE"}});
    EXPECT_FALSE(layer->QuestCharacter(1) || layer->QuestCharacter(3));
    EXPECT_EQ(layer->QuestCharacter(2), two);
    run(layer->ExitQuestCharacter(E_FRIENDS_INDEX_NONE));
    EXPECT_EQ(layer->QuestCharacter(2), nullptr);
}

// Ten calm seconds make a character on screen without a quest mark speak for three seconds;
// a press starts the count again, and the count restarts once the balloon has closed. A
// character whose town has no balloon group yet says nothing, and nothing is logged as wrong.
TEST_F(WorldSceneTest, TenCalmSecondsOpenAnIdleBalloonForThreeSeconds) {
    WorldControl* root = Load();
    ASSERT_NE(root, nullptr);
    WorldPlayerControl* layer = root->playerControl();
    const Vec2 focus = WorldControl::GetAreaFocusPosition(1);
    root->GotoWorldPosition(Vec3(-focus, 0), 1);
    RoutineHandle summon = root->StartRoutine(
        root->SummonQuestCharacter(E_FRIENDS_INDEX_2, Vec3(-focus, 0), E_WORLD_PLAYER_FLIP_LEFT, 40));
    for (int frame = 0; frame < 120 && summon.IsRunning(); ++frame) Frames(1);
    WorldPlayerObject* speaker = layer->QuestCharacter(E_FRIENDS_INDEX_2);
    ASSERT_NE(speaker, nullptr);
    ASSERT_FALSE(speaker->isQuestFriends());
    ASSERT_TRUE(speaker->isPosInScreen());
    int errors = 0;
    const int sink = Log::AddSink([&](LogLevel level, std::string_view) { errors += level >= LogLevel::Error; });

    layer->SetFriendsGroupId(1, 0);
    ASSERT_EQ(speaker->groupId(), 0);
    layer->ReserveBalloon();
    Frames(11 * 60);
    EXPECT_FALSE(speaker->isBalloonShown());
    EXPECT_EQ(speaker->groupId(), 0);

    layer->SetFriendsGroupId(1, 1501);
    ASSERT_EQ(speaker->groupId(), 1501);
    layer->ReserveBalloon();
    Frames(9 * 60);
    // The button held for a frame, let go without a release, so that nothing is tapped.
    Input::InjectPointerButton(0, true, Vec2(5, 5));
    Input::BeginFrame();  // the ticks here read no window events
    Frames(1);
    Input::Reset();
    Frames(1);
    EXPECT_LT(layer->waitingTime(), 0.1f);
    Frames(9 * 60);
    EXPECT_FALSE(speaker->isBalloonShown());
    Frames(60 + 10);
    EXPECT_TRUE(speaker->isBalloonShown());
    Frames(3 * 60 + 30);
    EXPECT_FALSE(speaker->isBalloonShown());
    EXPECT_GT(layer->waitingTime(), 0);
    EXPECT_LT(layer->waitingTime(), 1);
    Log::RemoveSink(sink);
    EXPECT_EQ(errors, 0);
    root->RemoveAllQuestCharacter();
}

// A request given back before its template has loaded is forgotten: the load calls nobody.
TEST_F(WorldSceneTest, AReservationGivenBackIsNotServedByTheLaterLoad) {
    WorldControl* root = Load();
    ASSERT_NE(root, nullptr);
    WorldPoolControl* pools = WorldPoolControl::instance();
    ASSERT_NE(pools, nullptr);
    WorldPool* pool = pools->Pool(WorldTownType::COMMON);
    ASSERT_NE(pool, nullptr);
    // A template the town art does not give whole: it waits for the pool's loader.
    const std::string key = "late_template";
    pool->AddTemplate(key, "World_Common/late_template", 0);
    Node* first = Scenes::Active()->CreateRoot("First");
    Node* second = Scenes::Active()->CreateRoot("Second");
    int served = 0;
    pools->GetObject(first, WorldTownType::COMMON, key, [&](Node*) { ++served; });
    pools->GetObject(second, WorldTownType::COMMON, key, [&](Node*) { ++served; });
    ASSERT_TRUE(pools->hasObjectReservation(first, WorldTownType::COMMON, key));
    pools->ReleaseObject(first, WorldTownType::COMMON, key, nullptr);
    EXPECT_FALSE(pools->hasObjectReservation(first, WorldTownType::COMMON, key));
    EXPECT_TRUE(pools->hasObjectReservation(second, WorldTownType::COMMON, key));
    pools->ReleaseObject(second, WorldTownType::COMMON, key, nullptr);
    EXPECT_FALSE(pools->hasObjectReservation(second, WorldTownType::COMMON, key));
    pool->LoadTemplates(nullptr);
    Frames(30);
    EXPECT_EQ(served, 0);
}

// A pool lists the rows of its own town, the first of a key in any letter case, and outside
// the development tool scenes only the rows the bundles carry; the low-detail rows never.
TEST_F(WorldSceneTest, APoolListsItsTownsRowsAndTheToolScenesTakeThoseOutsideTheBundles) {
    ASSERT_NE(Load(), nullptr);
    auto tables = std::make_shared<WorldTables>(WorldTables::Get());
    tables->pool.clear();
    auto row = [](const char* id, const char* key, const char* town, const char* bundled, const char* mipmap) {
        return WorldTables::TextRow{
            {"id", id},         {"keyname", key},           {"path", std::string("World/") + id},
            {"towntype", town}, {"isassetbundle", bundled}, {"ismipmap", mipmap}};
    };
    tables->AddRows("worldpool_data", {row("1", "Bakery", "1", "1", "0"), row("2", "bakery", "1", "1", "0"),
                                       row("3", "mill", "1", "0", "0"), row("4", "mill_m", "1", "1", "1"),
                                       row("5", "tower", "2", "1", "0")});
    WorldTables::Install(tables);
    auto listed = [] {
        auto* pool = Scenes::Active()->CreateRoot("Pool")->AddComponent<WorldPool>();
        pool->InitWorldPool(WorldTownType::TOWN1, true, false);
        std::vector<std::string> out;
        for (auto& t : pool->templates()) out.push_back(t->keyname + " " + t->path);
        return out;
    };
    EXPECT_EQ(listed(), (std::vector<std::string>{"bakery World/1"}));
    Node* assets = Scenes::Active()->CreateRoot("ToolAssets");
    assets->AddComponent<ToolResourceManager>();
    EXPECT_EQ(listed(), (std::vector<std::string>{"bakery World/1", "mill World/3"}));
    Destroy(assets);
}

// A town's pool lists its templates without loading them; the first request loads them and is
// served, the last visual given back unloads them again, and the next request loads them anew.
TEST_F(WorldSceneTest, AnUnusedTownsPoolLoadsOnItsFirstRequestAndUnloadsWithItsLastVisual) {
    ASSERT_NE(Load(), nullptr);
    WorldPoolControl* pools = WorldPoolControl::instance();
    ASSERT_NE(pools, nullptr);
    WorldPool* pool = pools->Pool(WorldTownType::TOWN2);
    ASSERT_NE(pool, nullptr);
    ASSERT_FALSE(pool->templates().empty());
    auto loadedTemplates = [&] {
        int n = 0;
        for (auto& t : pool->templates()) n += t->isLoaded();
        return n;
    };
    EXPECT_EQ(loadedTemplates(), 0);
    EXPECT_FALSE(pools->isLoaded(WorldTownType::TOWN2));
    for (auto& t : pool->templates()) EXPECT_FALSE(t->doNotDestroyObj) << t->keyname;

    const std::string key = pool->templates().front()->keyname;
    Node* requester = Scenes::Active()->CreateRoot("Requester");
    for (int round = 0; round < 2; ++round) {
        Node* served = nullptr;
        pools->GetObject(requester, WorldTownType::TOWN2, key, [&](Node* made) { served = made; });
        EXPECT_EQ(served, nullptr) << round;  // not loaded yet: it waits for the pool
        Frames(30);
        ASSERT_NE(served, nullptr) << round;
        served->SetParent(requester, false);  // placed in the town, as its users do
        EXPECT_TRUE(pools->isLoaded(WorldTownType::TOWN2));
        EXPECT_EQ(loadedTemplates(), static_cast<int>(pool->templates().size()));
        pools->ReleaseObject(requester, WorldTownType::TOWN2, key, served);
        EXPECT_FALSE(pools->isLoaded(WorldTownType::TOWN2));
        EXPECT_EQ(loadedTemplates(), 0);
    }
    // A town of the other season has no pool here: what is given back to it stays as it is.
    Node* stray = requester->AddChild("Stray");
    pools->ReleaseObject(requester, WorldTownType::TOWN2_SEASON2, key, stray);
    EXPECT_EQ(stray->Parent(), requester);
    EXPECT_FALSE(stray->IsDestroying());
    Destroy(requester);
    Frames(1);
}

// A preloaded pool that nobody waits on does not hold back the next one: both load side by
// side, so a long common pool does not delay the selected town's templates.
TEST_F(WorldSceneTest, APreloadedPoolWithoutRequestsLetsTheNextPoolStart) {
    ASSERT_NE(Load(), nullptr);
    WorldPoolControl* pools = WorldPoolControl::instance();
    ASSERT_NE(pools, nullptr);
    pools->RemoveAll();
    pools->AddWorldPool(WorldTownType::COMMON, false, true);
    WorldPool* common = pools->Pool(WorldTownType::COMMON);
    // Templates loaded at a measured pace: this pool takes many frames.
    for (int i = 0; i < 300; ++i) common->AddTemplate("slow_" + std::to_string(i), "World_Common/slow", 0);
    pools->AddWorldPool(WorldTownType::TOWN1, true, true);
    ASSERT_LT(pools->Pool(WorldTownType::TOWN1)->templates().size(), 100u);
    Frames(20);
    EXPECT_FALSE(pools->isLoaded(WorldTownType::COMMON));
    EXPECT_TRUE(pools->isLoaded(WorldTownType::TOWN1));
    Frames(60);
    EXPECT_TRUE(pools->isLoaded(WorldTownType::COMMON));
}

// The town's own records of decoration and visits, through their real code: the heart
// tree's bonus decorations and its name of the visited player, the visit record filled from a
// visit reply, the door's draw and the touch tweaks of "world_modify.json".
#include <gtest/gtest.h>

#include "common/Struct.pb.h"
#include "content/Social.pb.h"
#include "content/World.pb.h"
#include "game/content/masters.h"
#include "game/world/bonus_deco_manager.h"
#include "game/world/world_heart_tree.h"
#include "game/world/world_input.h"
#include "game/world/world_visit_info.h"

namespace {

std::shared_ptr<const BonusdecodataSQLData> Row(int id) {
    auto row = std::make_shared<BonusdecodataSQLData>();
    row->id = id;
    row->buildtype = static_cast<int>(BonusDecoType::HeartTree);
    return row;
}

class BonusDecoTest : public ::testing::Test {
protected:
    void SetUp() override {
        BonusDecoManager::instance().Destroy();
        manager().Init({Row(11), Row(12), Row(13), Row(14)});
    }
    void TearDown() override { BonusDecoManager::instance().Destroy(); }
    static BonusDecoManager& manager() { return BonusDecoManager::instance(); }
    static BonusDecoManager::Record Get(int id) {
        for (auto& r : manager().bonusDecoDataList())
            if (r->id() == id) return r;
        return nullptr;
    }
    static void Push(std::initializer_list<int> ids) {
        Velmor::World::HeartTreeDecoPush push;
        for (int id : ids) push.add_hearttreedecoids(id);
        manager().UpdatePush(push);
    }
};

TEST_F(BonusDecoTest, PushSetsSlotsByPositionAndSkipsUnknownIds) {
    Push({999, 12, 13, 11});
    EXPECT_FALSE(manager().GetEquipedBonusDecoData(BonusDecoType::HeartTree, 1));
    EXPECT_EQ(Get(12)->inventoryNo, 2);
    EXPECT_EQ(Get(13)->inventoryNo, 3);
    EXPECT_EQ(Get(11)->inventoryNo, 4);
    EXPECT_TRUE(Get(12)->isEquiped && Get(12)->isPurchased);
    EXPECT_EQ(manager().GetCurrentEmptyIndex(BonusDecoType::HeartTree), 1);
    // An empty push takes everything down; a candidate stays selected but loses its slot.
    manager().SetBonusDecoSelect(BonusDecoType::HeartTree, Get(14), true);
    EXPECT_EQ(Get(14)->inventoryNo, 1);
    Push({});
    for (int id : {11, 12, 13}) EXPECT_FALSE(Get(id)->isEquiped) << id;
    EXPECT_TRUE(Get(14)->isSelected);
    EXPECT_EQ(Get(14)->inventoryNo, 0);
}

TEST_F(BonusDecoTest, SelectingReservesTheLowestFreeSlotAndUnselectingGivesItBack) {
    Push({11});
    auto& m = manager();
    m.SetBonusDecoSelect(BonusDecoType::HeartTree, Get(12), true);
    EXPECT_EQ(Get(12)->inventoryNo, 2);
    EXPECT_FALSE(m.IsEmptySlot(BonusDecoType::HeartTree));
    EXPECT_EQ(m.GetCurrentEmptyIndex(BonusDecoType::HeartTree), 0);
    // Both slots held: another pick stays selected without a slot.
    m.SetBonusDecoSelect(BonusDecoType::HeartTree, Get(13), true);
    EXPECT_EQ(Get(13)->inventoryNo, 0);
    m.ReserveBonusDecoData(BonusDecoType::HeartTree, Get(12));
    EXPECT_EQ(Get(12)->inventoryNo, 0);
    // An equipped record finds itself and keeps its slot.
    m.ReserveBonusDecoData(BonusDecoType::HeartTree, Get(11));
    EXPECT_EQ(Get(11)->inventoryNo, 1);
}

TEST_F(BonusDecoTest, ApplyDisplacesTheHolderOfTheSlotAndUnequipMarksTheRemoval) {
    Push({11});
    auto& m = manager();
    Get(12)->inventoryNo = 1;  // the server put the new one where the old one stood
    m.SetBonusDecoApply(BonusDecoType::HeartTree, Get(12));
    EXPECT_TRUE(Get(12)->isEquiped && Get(12)->isAnimate);
    EXPECT_EQ(Get(11)->inventoryNo, 0);
    EXPECT_TRUE(Get(11)->isEquiped);
    m.SetBonusDecoUnequip(Get(12));
    EXPECT_FALSE(Get(12)->isEquiped);
    EXPECT_EQ(Get(12)->inventoryNo, 0);
    EXPECT_TRUE(Get(12)->isAnimate);
    // The server has the last word: a push that still lists it equips it again, and an id
    // listed twice takes its later place.
    Push({11, 99, 12, 12});
    EXPECT_TRUE(Get(12)->isEquiped);
    EXPECT_EQ(Get(12)->inventoryNo, 4);
    EXPECT_EQ(Get(11)->inventoryNo, 1);
}

Velmor::Social::VisitWorldRes Reply() {
    Velmor::Social::VisitWorldRes res;
    res.set_targetuserkey("pia");
    res.set_worldtype(Velmor::Enum::WORLD_2);
    res.set_towntype(Velmor::Enum::TOWN_3);
    res.set_ablegivehp(true);
    for (const char* key : {"pia", "olli"}) {
        auto* p = res.add_profiles();
        p->set_userkey(key);
        p->set_displayname(key);
    }
    for (const char* key : {"olli", "ghost"}) res.add_frienduserkeys(key);
    auto* gift = res.add_towndecobellgifts();
    gift->set_towntype(Velmor::Enum::TOWN_2);
    return res;
}

TEST(WorldVisitInfoTest, SetInfoFillsProfilesTownsAndGifts) {
    WorldVisitInfo& visit = WorldVisitInfo::instance();
    WorldVisitInfo::isKitFriend = nullptr;
    auto res = Reply();
    res.mutable_world()->set_worldtype(Velmor::Enum::WORLD_2);
    visit.SetInfo(res);
    ASSERT_EQ(visit.FriendProfiles.size(), 3u);  // the two non-player towns, then olli; no ghost
    EXPECT_EQ(visit.FriendProfiles[0]->userkey(), WorldVisitInfo::kNpc1);
    EXPECT_EQ(visit.FriendProfiles[1]->userkey(), WorldVisitInfo::kNpc2);
    EXPECT_EQ(visit.FriendProfiles[2]->userkey(), "olli");
    ASSERT_TRUE(visit.targetProfile);
    EXPECT_EQ(visit.targetProfile->displayname(), "pia");
    EXPECT_EQ(visit.focusTown, 12);
    EXPECT_EQ(visit.friendTown, 1);  // the world holds no town
    EXPECT_EQ(visit.friendEpisode, 1);
    EXPECT_FALSE(visit.isAbleSendHeart);  // not a messenger friend
    EXPECT_TRUE(visit.HasSpecialReward(11));
    EXPECT_EQ(visit.GetSpecialRewardCount(111007), 0);
    EXPECT_FALSE(visit.GetEquippedCharacter(1));
    EXPECT_NE(visit.GetEquippedCharacterTable(1), visit.GetEquippedCharacterTable(1));  // a new empty row each time

    WorldVisitInfo::isKitFriend = [](const std::string& key) { return key == "pia"; };
    res.mutable_world()->add_towns()->set_towntype(Velmor::Enum::TOWN_2);
    visit.SetInfo(res);
    EXPECT_TRUE(visit.isAbleSendHeart);
    EXPECT_EQ(visit.friendTown, 12);
    visit.ClearSpecialReward();
    EXPECT_FALSE(visit.HasSpecialReward(11));
    WorldVisitInfo::isKitFriend = nullptr;
}

// The tree's heart texts name the visited player as the friend lists do: a private profile by
// its first letter and stars, and the key alone when the reply brought no profile.
TEST(WorldHeartTreeTest, TheHeartTextsNameTheVisitedPlayerAsTheListsDo) {
    WorldVisitInfo& visit = WorldVisitInfo::instance();
    const auto keptProfile = visit.targetProfile;
    const std::string keptKey = visit.targetUserKey;
    auto profile = std::make_shared<Velmor::Struct::UserProfile>();
    profile->set_userkey("pia");
    profile->set_displayname("Pia");
    visit.targetUserKey = "pia";
    visit.targetProfile = profile;
    EXPECT_EQ(WorldHeartTreeObject::VisitedName(), "P***");
    profile->set_ispublicpi(true);
    EXPECT_EQ(WorldHeartTreeObject::VisitedName(), "Pia");
    visit.targetProfile = nullptr;
    EXPECT_EQ(WorldHeartTreeObject::VisitedName(), "pia");
    visit.targetProfile = keptProfile;
    visit.targetUserKey = keptKey;
}

TEST(WorldDoorTest, TheDoorNeverPicksTheTownBeingVisited) {
    EXPECT_EQ(WorldDoorObject::PickVisit({"pia"}, true, "pia"), "");
    EXPECT_EQ(WorldDoorObject::PickVisit({"NPC_1", "NPC_2"}, true, "NPC_1"), "NPC_2");
    EXPECT_EQ(WorldDoorObject::PickVisit({"pia"}, false, "pia"), "pia");
    EXPECT_EQ(WorldDoorObject::PickVisit({}, false, ""), "");
}

TEST(WorldModifyDataTest, RewardOffsetsArePairsAndTemplatesAreKept) {
    WorldModifyData::Load(R"({"special_reward_positions": {"111007": [12, -30], "5": "bad"},
                              "dont_remove_objects": {"WorldHeartTree": 1}})");
    EXPECT_EQ(WorldModifyData::GetSpecialRewardAddPosition(111007), engine::Vec3(12, -30, 0));
    EXPECT_EQ(WorldModifyData::GetSpecialRewardAddPosition(5), engine::Vec3(0));
    EXPECT_EQ(WorldModifyData::GetSpecialRewardAddPosition(42), engine::Vec3(0));
    EXPECT_TRUE(WorldModifyData::IsDontRemoveObect("WorldHeartTree"));
    EXPECT_FALSE(WorldModifyData::IsDontRemoveObect("WorldDoor"));
    WorldModifyData::Load("{}");
}

}  // namespace

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "game/world/world_player.h"

namespace {

TEST(WorldPlayerControlTest, GroupIdsAreStoredPerTownAndUnknownCharactersRefuseTheKeepList) {
    auto* layer = engine::Scenes::Persistent().CreateRoot("Players")->AddComponent<WorldPlayerControl>();
    layer->LoadFriendsGroupId({{1, 1501}, {2, 2501}});
    std::string expected = "1501;2501;";
    for (int i = 0; i < 16; ++i) expected += "0;";
    EXPECT_EQ(layer->FriendsGroupIdText(), expected);
    layer->LoadFriendsGroupId({{0, 1501}});  // key 0 writes town 1
    EXPECT_EQ(layer->GetFriendsGroupId(1), 1501);
    // Steps naming no character leave everything; a name that is none throws.
    EXPECT_NO_THROW(layer->RemoveAllQuestCharacterExceptList({{7, "E_FRIENDS_INDEX_2"}, {8, "E_FRIENDS_INDEX_NONE"}}));
    EXPECT_THROW(layer->RemoveAllQuestCharacterExceptList({{9, "nobody"}}), std::invalid_argument);
    engine::Engine::Shutdown();
}

}  // namespace

#include "game/world/world_effects.h"

namespace {

TEST(WorldEffectsTest, AnchorsPutTheAnchorPointAtTheOriginAndThePortalGoesToTheOtherSeason) {
    using A = WorldAnimEffect;
    const engine::Vec2 size(100, 40);
    EXPECT_EQ(A::AnchorOffset(A::UpperRight, size), engine::Vec2(-50, -20));
    EXPECT_EQ(A::AnchorOffset(A::LowerLeft, size), engine::Vec2(50, 20));
    EXPECT_EQ(A::AnchorOffset(A::MiddleCenter, size), engine::Vec2(0, 0));
    EXPECT_EQ(A::AnchorOffset(A::UpperCenter, size), engine::Vec2(0, -20));
    EXPECT_EQ(WorldSeasonObject::TargetSeason(1), 2);
    EXPECT_EQ(WorldSeasonObject::TargetSeason(2), 1);
}

TEST(WorldEffectsTest, AnAnimationsSpritesMoveTogetherInDepth) {
    auto* root = engine::Scenes::Persistent().CreateRoot("Effect");
    auto* anim = root->AddComponent<engine::SpriteAnimator>();
    int orders[] = {7, 3, 5};
    for (int order : orders) root->AddChild("Part")->AddComponent<engine::SpriteRenderer>()->SetSortingOrder(order);
    WorldAnimationUnit unit(anim);
    ASSERT_EQ(unit.lstSubSprite.size(), 3u);
    EXPECT_EQ(unit.lstSubSprite[0]->SortingOrder(), 3);
    unit.set_rootDepth(3);
    EXPECT_EQ(root->LocalPosition().z, 0);
    unit.set_depth(10);
    EXPECT_EQ(unit.lstSubSprite[0]->SortingOrder(), 10);
    EXPECT_EQ(unit.lstSubSprite[2]->SortingOrder(), 14);
    EXPECT_EQ(unit.rootDepth(), 10);
    EXPECT_TRUE(unit.hasSprite(unit.lstSubSprite[1].Get()));
    // Stopped, it starts its template's clip again.
    anim->AddClip(engine::FrameClip{"sway", {"a", "b"}, 12, true});
    anim->clipName = "sway";
    unit.Stop();
    EXPECT_FALSE(anim->IsPlaying());
    unit.Play();
    EXPECT_TRUE(anim->IsPlaying("sway"));
    unit.Clear();
    EXPECT_FALSE(unit.hasSprite(nullptr));
    engine::Engine::Shutdown();
}

}  // namespace

#include "game/world/world_hierarchy.h"
#include "game/world/world_object_info.h"

namespace {

// A character object as the town's template nests it: the object, its way-point manager and
// the walker below that. The route is a (no actions), b (IDLE_1 for "5" seconds, then WALK)
// and c (TALK_LOOP), with a leg of 100 to the right and one of 50 straight up.
TEST(WorldWalkTest, ARouteIsWalkedBackAndForthAtItsSpeedWithEachPointsWaits) {
    using engine::Vec2;
    auto* object = engine::Scenes::Persistent().CreateRoot("Character");
    object->AddComponent<WorldObject>();
    object->SetLocalPosition(engine::Vec3(5, 7, 0));
    engine::Node* holder = object->AddChild("WayPointManager");
    auto* walker = holder->AddChild("WorldPlayerLogic")->AddComponent<WorldPlayerLogic>();
    auto* manager = holder->AddComponent<WorldWayPointManager>();
    EXPECT_EQ(manager->friendsAni(), E_WORLDPLAYER_STATE_IDLE_1);
    EXPECT_EQ(walker->Speed, 10);  // handed over when the manager is made
    auto point = [](Vec2 at, std::vector<WayPointAction> actions) {
        auto made = WorldObjectInfo::Create(WorldObjectInfo::Kind::WayPoint, nullptr, at,
                                            WorldHierarchyDataManager::kWayPointId, false);
        auto way = std::static_pointer_cast<WorldWayPointInfo>(made);
        way->ToDoList = std::move(actions);
        return way;
    };
    manager->SetWayPoint({point(Vec2(0, 0), {}),
                          point(Vec2(100, 0), {{E_WORLDPLAYER_STATE_IDLE_1, 5}, {E_WORLDPLAYER_STATE_WALK, 1}}),
                          point(Vec2(100, 50), {{E_WORLDPLAYER_STATE_TALK_LOOP, 1}})});
    // Arrived at a at once, heading for b next.
    EXPECT_EQ(manager->arrivals(), 1);
    EXPECT_EQ(manager->currentIndex(), 1);
    EXPECT_EQ(manager->GetCharacterLocalPos(), Vec2(-5, -7));
    EXPECT_EQ(manager->friendsAni(), E_WORLDPLAYER_STATE_IDLE_1_LOOP);
    double now = 0;
    std::vector<int> heading{manager->currentIndex()};
    auto until = [&](double t) {
        for (; now < t; now += 1.0 / 60) {
            engine::Engine::Tick(1.0f / 60);
            if (manager->arrivals() > static_cast<int>(heading.size())) heading.push_back(manager->currentIndex());
        }
    };
    until(3.2);  // three idle seconds at a point without actions
    EXPECT_EQ(walker->state(), E_WORLDPLAYER_STATE_WALK);
    EXPECT_EQ(manager->flipState(), E_WORLD_PLAYER_FLIP_LEFT);  // toward larger x
    until(12.9);                                                // 100 units at 10 a second
    EXPECT_EQ(manager->arrivals(), 1);
    until(13.3);
    EXPECT_EQ(manager->arrivals(), 2);
    EXPECT_EQ(manager->GetCharacterLocalPos(), Vec2(95, -7));
    EXPECT_EQ(manager->friendsAni(), E_WORLDPLAYER_STATE_IDLE_1);
    until(15.4);  // IDLE_1 waits 2 seconds whatever its time says; WALK goes on at once
    EXPECT_EQ(manager->friendsAni(), E_WORLDPLAYER_STATE_WALK);
    EXPECT_GT(manager->GetCharacterLocalPos().y, -7);
    EXPECT_EQ(manager->flipState(), E_WORLD_PLAYER_FLIP_LEFT);  // a vertical leg turns nobody
    until(20.5);
    EXPECT_EQ(manager->arrivals(), 3);
    EXPECT_EQ(manager->friendsAni(), E_WORLDPLAYER_STATE_TALK_LOOP);
    until(40.5);  // c, back to b, then to a
    EXPECT_EQ((std::vector<int>{1, 2, 1, 0, 1}), heading);
    // The object moves while its character waits at a: the walk to b starts from where the
    // character now stands in the layer, 20 nearer, and still ends on b.
    object->SetLocalPosition(engine::Vec3(25, 7, 0));
    until(50.5);
    EXPECT_EQ(manager->arrivals(), 6);
    EXPECT_EQ(manager->GetCharacterLocalPos(), Vec2(75, -7));
    engine::Engine::Shutdown();
}

}  // namespace

#include "game/world/world_data.h"
#include "game/world/world_seasons.h"

namespace {

// The ground of a world: 640-unit tiles, and reduced tiles of the shorter side for far zoom.
TEST(WorldBackgroundTest, TilesFollowTheWorldsSizeAndTheZoomPicksTheirLevel) {
    auto* background = engine::Scenes::Persistent().CreateRoot("Background")->AddComponent<WorldBackgroundControl>();
    WorldData world;
    world.set_worldId(1001);
    world.set_worldWidth(10240);
    world.set_worldHeight(5120);
    background->Init(world);
    const auto& tiles = background->objects();
    ASSERT_EQ(tiles.size(), 16u * 8 + 2);
    EXPECT_EQ(tiles.front().textureName, "worldbg1_0_0.png");
    EXPECT_EQ(tiles[16 * 8 - 1].textureName, "worldbg1_15_7.png");
    EXPECT_EQ(tiles[16 * 8 - 1].gameObject->LocalPosition(), engine::Vec3(15 * 640 - 5120, 7 * 640 - 2560, 0));
    EXPECT_EQ(tiles[16 * 8].textureName, "worldbg3_0_0.png");
    EXPECT_EQ(tiles[16 * 8 + 1].textureName, "worldbg3_1_0.png");
    EXPECT_EQ(tiles[16 * 8 + 1].rect.width, 5120);
    EXPECT_EQ(tiles[16 * 8 + 1].level, 2);
    EXPECT_EQ(background->ActiveCount(), 0);  // nothing shows before the camera asks
    // Zoom 0.5 shows the reduced tiles, anything above it the full ones on screen.
    for (float zoom : {0.5f, 0.51f}) {
        SCOPED_TRACE(zoom);
        background->OnUpdateWorldPosition(engine::Vec2(0, 0), zoom);
        int shown = 0;
        for (const auto& tile : background->objects())
            if (tile.gameObject->ActiveSelf()) {
                ++shown;
                EXPECT_EQ(tile.level, zoom > 0.5f ? 0 : 2);
            }
        EXPECT_EQ(shown, zoom > 0.5f ? 4 : 2);
    }
    // The second season's names, and a world narrower than a tile: reduced tiles only.
    world.set_worldId(1002);
    world.set_worldWidth(600);
    world.set_worldHeight(2000);
    background->Init(world);
    ASSERT_EQ(background->objects().size(), 3u);
    EXPECT_EQ(background->objects()[2].textureName, "worldbg3_s2_0_2.png");
    EXPECT_EQ(background->objects()[2].rect.height, 600);
    engine::Engine::Shutdown();
}

}  // namespace

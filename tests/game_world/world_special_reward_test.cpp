// The deco-bell icon in the real town scene: nothing to tap in the own town without a taker,
// the bells' count in a visited town, the taker's picture once none wait, and a tap on the
// picture swapping it for the arrow and back; the visitor mark's children follow its kind.
#include <gtest/gtest.h>

#include "common/Struct.pb.h"
#include "content/Social.pb.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "game/core/player_place.h"
#include "game/core/tutorial_hooks.h"
#include "game/world/world_special_reward.h"
#include "world_fixture.h"

using namespace engine;
using State = WorldSpecialReward::State;

namespace {

constexpr int kSpecialObject = 1107010, kSpecialDeco = 1107040;

class SpecialRewardTest : public ::testing::Test {
protected:
    void SetUp() override {
        Time::Reset();
        Log::ResetExceptionCount();
        world_test::InstallWorld();
        auto* user = Scenes::Persistent().CreateRoot("Common")->AddComponent<UserDataManager>();
        user->SetOpenCloud(E_FRIENDS_TOWN_TYPE_TOWN1, true);
        world_test::PushWorld(1, {{kSpecialObject, kSpecialDeco}}, 1);
        Scenes::LoadNow(WorldScene::kName);
        Frames(5);
    }
    void TearDown() override {
        Engine::Shutdown();
        PlayerPlace::SetVisiting(false);
        world_test::ResetHooks();
        TownObjectManager::Get().LoadVariationState(nullptr);
        EXPECT_EQ(Log::ExceptionCount(), 0);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Engine::Tick(1.0f / 60);
    }
    WorldSpecialReward* Icon() {
        WorldControl* root = WorldControl::instance();
        WorldObjectInfo* info = root ? root->GetWorldObjectInfo(kSpecialObject) : nullptr;
        return info ? info->GetSpecialReward() : nullptr;
    }
    static bool Tappable(WorldSpecialReward* icon) {
        auto* collider = icon->node().GetComponentInChildren<Collider>(true);
        return collider && collider->Enabled();
    }
    // The door's mark on the town's own layer, under a town object as the door's stands, moved
    // to the view's middle.
    struct DoorMark {
        UIVisitorReward* mark = nullptr;
        Node* sign = nullptr;
        Node* word = nullptr;
        Camera* camera = nullptr;
    };
    DoorMark MarkInTheViewsMiddle() {
        DoorMark door;
        if (!Icon()) return door;
        Node* parent = Icon()->node().AddChild("Mark");
        door.mark = UIVisitorReward::Build(parent, Vec3(0))->GetComponent<UIVisitorReward>();
        if (!door.mark) return door;
        parent->SetLayerRecursive(Icon()->node().Layer());
        door.mark->set_type(ARROW);
        door.sign = door.mark->node().FindDeep("Sign", true);
        door.word = door.sign ? door.sign->FindDeep("Label_Sign", true) : nullptr;
        door.camera = door.sign ? Camera::ForNode(*door.sign) : nullptr;
        if (!door.word || !door.camera) return door;
        const Vec2 middle = door.camera->ViewportToWorld(Vec2(0.5f, 0.5f));
        parent->SetLocalPosition(parent->LocalPosition() + Vec3(middle - door.mark->node().LocalToWorld(Vec2(0)), 0));
        Frames(1);
        return door;
    }
    // A visit reply whose special decoration holds `bells`, with the profiles it shows.
    static void Visit(int bells, const std::vector<std::string>& profiles) {
        Velmor::Social::VisitWorldRes res;
        res.set_targetuserkey("friend-juno");
        res.set_worldtype(Velmor::Enum::WORLD_1);
        if (bells > 0) {
            auto* gift = res.add_towndecobellgifts();
            gift->set_towntype(Velmor::Enum::TOWN_1);
            (*gift->mutable_articledecobellqtymap())[kSpecialObject] = bells;
        }
        for (const auto& key : profiles) res.add_profiles()->set_userkey(key);
        WorldVisitInfo::instance().SetInfo(res);
        PlayerPlace::SetVisiting(true);
    }
};

TEST_F(SpecialRewardTest, TheStateFollowsTheWaitingBellsThenTheTaker) {
    WorldSpecialReward* icon = Icon();
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->state(), State::None) << "the own town, nobody took the bells";
    EXPECT_FALSE(Tappable(icon));
    icon->OnClicked();
    EXPECT_EQ(icon->state(), State::None);

    Visit(3, {"friend-juno", "visitor"});
    WorldControl::instance()->UpdateInfoAll<WorldSpecialReward>();
    EXPECT_EQ(icon->state(), State::Decobell);
    EXPECT_EQ(icon->rewardCount(), 3);
    EXPECT_TRUE(Tappable(icon));
    auto* count = icon->node().FindDeep("Label_Count", true)->GetComponent<UILabel>();
    EXPECT_EQ(count->Text(), "3");

    // The bells went to a visitor whose profile the visit carries: the picture, then the arrow.
    TownObjectManager::Get().GetTownObjectBuildInfo(kSpecialObject)->takenDecoBellUserKey = "visitor";
    WorldVisitInfo::instance().ClearSpecialReward();
    WorldControl::instance()->UpdateInfoAll<WorldSpecialReward>();
    EXPECT_EQ(icon->state(), State::Profile);
    EXPECT_EQ(count->Text(), "0") << "the count is written whatever it is";
    ASSERT_NE(icon->userVisitProfile(), nullptr);
    EXPECT_EQ(icon->userVisitProfile()->userkey(), "visitor");
    for (State expected : {State::Arrow, State::Profile, State::Arrow}) {
        icon->OnClicked();
        EXPECT_EQ(icon->state(), expected);
    }

    // A taker the visit does not know counts as none.
    TownObjectManager::Get().GetTownObjectBuildInfo(kSpecialObject)->takenDecoBellUserKey = "stranger";
    WorldControl::instance()->UpdateInfoAll<WorldSpecialReward>();
    EXPECT_EQ(icon->state(), State::None);
    EXPECT_FALSE(Tappable(icon));
}

TEST_F(SpecialRewardTest, TheVisitorMarkShowsTheChildrenOfItsKind) {
    Node* parent = Scenes::Active()->CreateRoot("Mark");
    UIVisitorReward* mark = UIVisitorReward::Build(parent, Vec3(0))->GetComponent<UIVisitorReward>();
    ASSERT_NE(mark, nullptr);
    struct Row {
        E_VISITOR_REWARD type;
        bool coin, arrow, heart, reward;
    } rows[] = {
        {NONE, false, false, false, false}, {HEART, false, false, true, false}, {SEND_HEART, false, false, true, false},
        {COIN, true, false, false, false},  {ARROW, false, true, false, false}, {REWARD, false, false, false, true},
    };
    auto on = [&](const char* name) { return mark->node().FindDeep(name, true)->ActiveSelf(); };
    for (const Row& r : rows) {
        mark->set_type(r.type);
        EXPECT_EQ(on("Reward_Coin"), r.coin) << r.type;
        EXPECT_EQ(on("Arrow"), r.arrow) << r.type;
        EXPECT_EQ(on("Reward_Heart"), r.heart) << r.type;
        EXPECT_EQ(on("Reward_Visit"), r.reward) << r.type;
    }
    mark->set_type(SEND_HEART);
    EXPECT_EQ(mark->node().FindDeep("Sprite_Heart", true)->GetComponent<SpriteRenderer>()->FrameName(),
              "icon_small_heartArrow");
}

// The door's arrow says where it leads, and its word stays drawn over the arrow when the
// town's depth pass moves the arrow's order (the word stood under the island before).
TEST_F(SpecialRewardTest, TheDoorArrowsWordFollowsTheArrowsOrder) {
    Node* parent = Scenes::Active()->CreateRoot("Mark");
    UIVisitorReward* mark = UIVisitorReward::Build(parent, Vec3(0))->GetComponent<UIVisitorReward>();
    ASSERT_NE(mark, nullptr);
    mark->set_type(ARROW);
    auto* arrow = mark->node().FindDeep("Arrow", true)->GetComponent<SpriteRenderer>();
    Node* sign = mark->node().FindDeep("Sign", true);
    ASSERT_TRUE(arrow && sign);
    EXPECT_EQ(sign->FindDeep("Label_Sign", true)->GetComponent<UILabel>()->Key(), "text_world_door_sign");
    arrow->SetSortingOrder(arrow->SortingOrder() + 240);
    Frames(1);
    EXPECT_EQ(sign->GetComponent<UIPanel>()->SortingOrder(), arrow->SortingOrder() + 1);
    EXPECT_TRUE(sign->ActiveInHierarchy());
}

// In a visited town the visit bar stands over the door: the door's word and its arrow go
// there and come back in the own town.
TEST_F(SpecialRewardTest, TheDoorsWordStaysOutOfAVisitedTown) {
    TutorialHooks::Get().isTutorialOnProgress = [] { return false; };
    Node* parent = Scenes::Active()->CreateRoot("Mark");
    UIVisitorReward* mark = UIVisitorReward::Build(parent, Vec3(0))->GetComponent<UIVisitorReward>();
    ASSERT_NE(mark, nullptr);
    mark->set_type(ARROW);
    Node* word = mark->node().FindDeep("Label_Sign", true);
    Node* arrow = mark->node().FindDeep("Arrow", true);
    ASSERT_TRUE(word && arrow);
    for (bool visiting : {true, false}) {
        PlayerPlace::SetVisiting(visiting);
        Frames(1);
        EXPECT_EQ(word->ActiveInHierarchy(), !visiting) << visiting;
        EXPECT_EQ(arrow->ActiveSelf(), !visiting) << visiting;
    }
    TutorialHooks::Get() = {};
}

// The lobby's left column stands over the town's left side: the door's word slides clear of it
// as of the view's edge, and a door under the column shows no word, until the column goes.
TEST_F(SpecialRewardTest, TheDoorsWordKeepsClearOfTheLobbysLeftColumn) {
    const DoorMark door = MarkInTheViewsMiddle();
    ASSERT_TRUE(door.word && door.camera);
    UIVisitorReward* mark = door.mark;
    Node* sign = door.sign;
    Node* word = door.word;
    Camera* camera = door.camera;
    // The word's half width as the mark measures it, with its margin from the edge.
    const float half = word->GetComponent<UILabel>()->PrintedSize().x * 0.5f + 8;
    const float y = sign->LocalPosition().y;
    auto coverAt = [&](float x) { return camera->WorldToViewport(mark->node().LocalToWorld(Vec2(x, y))).x; };
    float cover = 0;
    WorldSpecialRewardHooks::leftCover = [&cover](float) { return cover; };
    struct Case {
        float coverX;  // the column's right edge, in the mark's units from the door
        bool shown;
        float shift;
    } cases[] = {{-3 * half, true, 0},               // clear of the word: it stays under the door
                 {-half * 0.5f, true, half * 0.5f},  // over the word's left part: it slides right
                 {half * 0.5f, false, 0},            // over the door: no word
                 {-3 * half, true, 0}};              // the column folded back: the word returns
    for (const Case& c : cases) {
        SCOPED_TRACE(c.coverX);
        cover = coverAt(c.coverX);
        Frames(1);
        EXPECT_EQ(word->ActiveSelf(), c.shown);
        EXPECT_NEAR(sign->LocalPosition().x, c.shift, 0.5f);
    }
    WorldSpecialRewardHooks::leftCover = {};
}

// A panel over the town's lower part (the heart tree's decoration strip on a wide window)
// would cut the door's word: no word while any of its boxes touches it, the word back once
// none does.
TEST_F(SpecialRewardTest, TheDoorsWordHidesUnderAPanelOverTheTownsLowerPart) {
    const DoorMark door = MarkInTheViewsMiddle();
    ASSERT_TRUE(door.word && door.camera);
    UIVisitorReward* mark = door.mark;
    Node* sign = door.sign;
    Node* word = door.word;
    Camera* camera = door.camera;
    ASSERT_TRUE(word->ActiveSelf());
    // The word's box in the window, as the mark measures it.
    const Vec2 printed = word->GetComponent<UILabel>()->PrintedSize();
    const float y = sign->LocalPosition().y;
    const Vec2 low = camera->WorldToViewport(mark->node().LocalToWorld(Vec2(-printed.x / 2, y - printed.y / 2)));
    const Vec2 high = camera->WorldToViewport(mark->node().LocalToWorld(Vec2(printed.x / 2, y + printed.y / 2)));
    const float w = high.x - low.x, h = high.y - low.y;
    std::vector<Rect> boxes;
    WorldSpecialRewardHooks::lowerCover = [&boxes] { return boxes; };
    struct Case {
        const char* what;
        std::vector<Rect> boxes;
        bool shown;
    } cases[] = {
        {"a strip below the word", {{0, 0, 1, low.y - h}}, true},
        {"a strip over the word's lower half", {{0, 0, 1, low.y + h / 2}}, false},
        {"a card reaching the word's right end only", {{high.x - w / 4, 0, 0.5f, high.y}}, false},
        {"a card beside the word and a button above it", {{high.x + w, 0, 0.2f, 1}, {0, high.y + h, 1, h}}, true},
        {"the strip closed", {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        boxes = c.boxes;
        Frames(1);
        EXPECT_EQ(word->ActiveSelf(), c.shown);
    }
    WorldSpecialRewardHooks::lowerCover = {};
}

// The arrow stands with its kind in the own town whatever else runs there (a lesson's own
// arrows, later frames, a second notice of the kind); its word stays with the door.
TEST_F(SpecialRewardTest, TheDoorArrowFollowsItsKindInTheOwnTown) {
    TutorialHooks::Get().isTutorialOnProgress = [] { return true; };
    Node* parent = Scenes::Active()->CreateRoot("Mark");
    UIVisitorReward* mark = UIVisitorReward::Build(parent, Vec3(0))->GetComponent<UIVisitorReward>();
    ASSERT_NE(mark, nullptr);
    Node* arrow = mark->node().FindDeep("Arrow", true);
    Node* sign = mark->node().FindDeep("Sign", true);
    ASSERT_TRUE(arrow && sign);
    for (E_VISITOR_REWARD type : {ARROW, COIN, ARROW, ARROW}) {
        mark->set_type(type);
        Frames(2);
        EXPECT_EQ(arrow->ActiveSelf(), type == ARROW) << type;
        EXPECT_EQ(sign->ActiveInHierarchy(), type == ARROW) << type;
    }
    TutorialHooks::Get() = {};
}

}  // namespace

// The door's word, centred under the door, slides along the view's edge just far enough to show
// whole when the door stands at the edge of a narrow view, and back when the view moves on.
TEST_F(SpecialRewardTest, TheDoorsWordSlidesInsideTheView) {
    struct Case {
        float left, right, shift;
    };
    // A view from -512 to 512.
    for (Case c : {Case{-100, 100, 0},     // inside: stays under the door
                   Case{-560, -360, 48},   // cut at the left edge: in by what was cut
                   Case{400, 600, -88},    // cut at the right edge
                   Case{-700, -500, 188},  // the door off the view: the word along its edge
                   Case{-512, -312, 0},    // touching the edge is whole
                   Case{-600, 600, 0},     // wider than the view: centred on it
                   Case{-800, 400, 200}}) {
        SCOPED_TRACE(testing::Message() << c.left << ".." << c.right);
        EXPECT_FLOAT_EQ(UIVisitorReward::SignShift(c.left, c.right, -512, 512), c.shift);
    }
}

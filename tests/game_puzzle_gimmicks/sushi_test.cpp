#include <cmath>

#include "engine/render/sprite_renderer.h"
#include "game/puzzle/blocks/block.h"
#include "game/puzzle/blocks/block_sushi.h"
#include "game/puzzle/board/board_draw.h"
#include "game/puzzle/board/game_ui_control.h"
#include "game/puzzle/goals/goal_pickups.h"
#include "game/puzzle/goals/mission_control.h"
#include "game/puzzle/goals/mission_item.h"
#include "gimmick_fixture.h"

using Json = nlohmann::ordered_json;

class SushiTest : public GimmickTest {
protected:
    // A pink sushi plate on (3,1); the goal wants `perPlate` sushi from it.
    void LoadSushi(const char* goal, int perPlate) {
        Json stage = Stage({"n h n h n", "h b p n h", "p n b h p", "h p b p h", "n y h y n"}, 30, 4);
        stage["MapData"][3 * 6 + 1]["Block"] = {{"Category", "Pink"}, {"Feature", "Sushi"}};
        stage["MissionType"] = goal;
        if (std::string(goal) == "MakeSushi")
            stage["MissionData"] = {
                {"MissionList", {{{"Category", "Sushi"}, {"Count", perPlate}, {"SushiCount", perPlate}}}}};
        else
            stage["MissionData"] = {{"MissionList", {{{"Category", "Blue"}, {"Count", 500}}}}};
        LoadStage(stage);
    }
    gp::SushiBlock* Plate() const { return BlockAt({3, 1}) ? BlockAt({3, 1})->GetSushi() : nullptr; }
    void Hit() {
        TileAt({3, 1})->Burst(nullptr, false, false);
        RunUntil([&] { return gp::SushiBlock::sushiMakeAni() == 0 && !board->hasEffect(); });
    }
    int Left() const { return gp::MissionControl::instance->GetMissionCount(); }
};

// Rice, a topping, then the finished sushi: three hits make one, and the plate comes back
// for the second; after it the block leaves the board and the goal is met.
TEST_F(SushiTest, ThreeHitsMakeASushiAndThePlateLeavesAfterItsLast) {
    LoadSushi("MakeSushi", 2);
    ASSERT_NE(Plate(), nullptr);
    EXPECT_EQ(Plate()->sushiCount(), 2);
    EXPECT_EQ(Left(), 2);
    EXPECT_EQ(Plate()->plateSprite(), "block_breadMaking_plate_pink");
    EXPECT_TRUE(TileAt({3, 1})->IsFixedProperty());
    Hit();
    EXPECT_EQ(Plate()->state(), gp::SushiState::Rice);
    EXPECT_EQ(Plate()->riceSprite(), "block_breadMaking_pink");
    Hit();
    EXPECT_EQ(Plate()->riceSprite(), "block_breadMaking_pink_01");
    gp::Block* block = BlockAt({3, 1});
    gp::SushiBlock* first = Plate();
    // From the completing hit until its clip ends the block has no dish: matches pass it by.
    TileAt({3, 1})->Burst(nullptr, false, false);
    EXPECT_EQ(Plate(), nullptr);
    EXPECT_FALSE(TileAt({3, 1})->IsBreakable());
    RunUntil([&] { return gp::SushiBlock::sushiMakeAni() == 0 && !board->hasEffect(); });
    EXPECT_EQ(BlockAt({3, 1}), block) << "the block stays for its second sushi";
    EXPECT_EQ(first->state(), gp::SushiState::Complete) << "the finished dish goes back to the pool as it was";
    EXPECT_TRUE(TileAt({3, 1})->IsBreakable());
    ASSERT_NE(Plate(), nullptr);
    EXPECT_EQ(Plate()->state(), gp::SushiState::Empty);
    EXPECT_EQ(Plate()->sushiCount(), 1);
    EXPECT_EQ(Left(), 1);
    EXPECT_EQ(block->category(), gp::Category::Pink);
    Hit();
    Hit();
    // The last sushi holds the stage-clear check until it has reached the panel.
    TileAt({3, 1})->Burst(nullptr, false, false);
    EXPECT_EQ(Left(), 0);
    EXPECT_TRUE(gp::MissionControl::instance->IsMissionUpdating());
    RunUntil([&] { return gp::SushiBlock::sushiMakeAni() == 0 && !board->hasEffect(); });
    EXPECT_TRUE(gp::MissionControl::instance->IsMissionClear());
    EXPECT_EQ(TileAt({3, 1})->block() && TileAt({3, 1})->block()->feature() == gp::FeatureCategory::Sushi, false)
        << "the block left after its last sushi";
}

// A record without "SushiCount" gives the sushi per plate in "Count": the goal wants that many
// from every plate and is not met by the first happiness block.
TEST_F(SushiTest, ARecordWithoutSushiCountTakesCountAsTheSushiOfEachPlate) {
    Json stage = Stage({"n h n h n", "h b p n h", "p n b h p", "h p b p h", "n y h y n"}, 30, 4);
    for (int x : {1, 3}) stage["MapData"][x * 6 + 1]["Block"] = {{"Category", "Pink"}, {"Feature", "Sushi"}};
    stage["MissionType"] = "MakeSushi";
    stage["MissionData"] = {{"MissionList", {{{"Category", "Sushi"}, {"Count", 2}}}}};
    LoadStage(stage);
    EXPECT_EQ(Plate()->sushiCount(), 2);
    EXPECT_EQ(Left(), 4);
    EXPECT_EQ(gp::MissionControl::instance->GetMissionData()["MissionList"][0]["SushiCount"], 2);
    EXPECT_FALSE(gp::MissionControl::instance->MissionClearCheck());
    Hit();
    Hit();
    Hit();
    EXPECT_EQ(Left(), 3);
    EXPECT_FALSE(gp::MissionControl::instance->IsMissionClear());
}

// A sushi block in a stage of another goal has no sushi to make after the first: it leaves
// the board instead of standing plateless for good.
TEST_F(SushiTest, ASushiWithNoCountLeftLeavesTheBoard) {
    LoadSushi("CollectBlock", 0);
    ASSERT_NE(Plate(), nullptr);
    EXPECT_EQ(Plate()->sushiCount(), 0);
    Hit();
    Hit();
    Hit();
    const gp::Block* b = TileAt({3, 1})->block();
    EXPECT_FALSE(b && b->feature() == gp::FeatureCategory::Sushi);
}

// The finished sushi hops while it flies: its way to the goal panel curves above the straight
// line, it lands on the panel's icon, and the flight holds the turn for half a second only.
TEST_F(SushiTest, TheFinishedSushiHopsOnItsWayAndLandsInHalfASecond) {
    engine::Node* area = board->GetNode()->AddChild("GoalArea");
    area->SetLocalPosition(engine::Vec3(400, 900, 0));
    control->missionControl.SetGoalArea(area, gp::MissionItem::BuildTemplate(area));
    LoadSushi("MakeSushi", 2);
    Hit();
    Hit();
    engine::Ref<engine::Node> dish(Plate()->GetNode()->Find("Move/Sushi"));
    TileAt({3, 1})->Burst(nullptr, false, false);
    ASSERT_TRUE(RunUntil([] { return gp::SushiBlock::sushiMakeAni() > 0; }));
    ASSERT_TRUE(RunUntil([] { return gp::SushiBlock::sushiMakeAni() == 0; }));
    ASSERT_TRUE(dish);
    gp::MissionItem* item = gp::MissionControl::instance->GetSushiMissionItem(gp::Category::Pink);
    ASSERT_NE(item, nullptr);
    const engine::Vec3 to = item->GetMissionIconTransform()->Position();
    const engine::Vec3 from = dish->Position();
    float highest = 0, t = 0;
    int frames = 0;
    // In flight the dish passes over the head-up display's panels; the next plate on the board
    // sorts with the board again.
    auto* rice = dish->Find("Rice")->GetComponent<engine::SpriteRenderer>();
    EXPECT_EQ(rice->SortingOrder(), gp::kPickupSortingOrder);
    ASSERT_NE(Plate(), nullptr);
    EXPECT_EQ(Plate()->GetNode()->Find("Move/Sushi/Plate")->GetComponent<engine::SpriteRenderer>()->SortingOrder(),
              gp::kBoardSortingOrder);
    engine::Vec3 last = from;
    while (board->hasEffect() && frames < 120) {
        Frames(1);
        t += 1.0f / 60;
        ++frames;
        if (!board->hasEffect()) break;
        const float straight = from.y + (to.y - from.y) * std::min(t / 0.5f, 1.0f);
        highest = std::max(highest, dish->Position().y - straight);
        last = dish->Position();
    }
    EXPECT_LE(frames, 33) << "the hop and the flight run together";
    EXPECT_GT(highest, 0.2f * 30 * dish->LossyScale().y) << "the path curves";
    // Its last frame in flight is within a frame's way of the icon, and on arrival the dish
    // is back in the pool.
    const float reach = 0.1f * std::hypot(to.x - from.x, to.y - from.y);
    EXPECT_NEAR(last.x, to.x, reach);
    EXPECT_NEAR(last.y, to.y, reach);
    EXPECT_FALSE(dish->ActiveInHierarchy());
    control->missionControl.SetGoalArea(nullptr, nullptr);
}

// At the board's top edge the plate clips as the block's own picture does: entering it shows the
// part that has crossed in, going out the rest, and unclipped it shows whole again.
TEST_F(SushiTest, TheDishClipsAtTheTopEdgeLikeItsBlock) {
    LoadSushi("CollectBlock", 0);
    ASSERT_NE(Plate(), nullptr);
    {
        auto* sprite = Plate()->GetNode()->Find("Move/Sushi/Plate")->GetComponent<engine::SpriteRenderer>();
        ASSERT_NE(sprite, nullptr);
        Plate()->Clip(true, 20, 1);
        const engine::Rect in = sprite->ClipRect();
        Plate()->Clip(false, 20, 1);
        const engine::Rect out = sprite->ClipRect();
        EXPECT_GT(in.height, 0.0f);
        EXPECT_LT(in.height, 1.0f);
        EXPECT_FLOAT_EQ(out.y, in.height) << "going out keeps what entering hides";
        EXPECT_FLOAT_EQ(out.height, 1.0f);
        Plate()->UnClip();
        EXPECT_FLOAT_EQ(sprite->ClipRect().y, 0.0f);
        EXPECT_FLOAT_EQ(sprite->ClipRect().height, 1.0f);
    }
}

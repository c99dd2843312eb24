#include <algorithm>
#include <fstream>
#include <sstream>

#include "engine/anim/frame_clip.h"
#include "engine/anim/library.h"
#include "engine/render/sprite_renderer.h"
#include "game/puzzle/blocks/block.h"
#include "game/puzzle/board/board_pool.h"
#include "game/puzzle/board/game_ui_control.h"
#include "game/puzzle/gimmicks/tile_jewel_box.h"
#include "game/puzzle/gimmicks/tile_pinwheel.h"
#include "game/puzzle/goals/mission_control.h"
#include "game/puzzle/turn/game_control.h"
#include "gimmick_fixture.h"

using P = gp::TileProperty;
using Json = nlohmann::ordered_json;

namespace {
// A 2x2 gimmick on (1,1) covers (0,0)-(1,1); a blue run down column 2 lands beside it.
const std::vector<std::string> kBoard = {"n h n h n", "h b p n h", "p n b h p", ". . b n h", ". . y n y"};
}  // namespace

class SquareGimmickTest : public GimmickTest {
protected:
    void LoadWith(const Json& gimmick) {
        Json stage = WithFeatures(Stage(kBoard, 30, 4), {{{1, 1}, gimmick}});
        stage["MissionData"] = {{"MissionList", {{{"Category", "Blue"}, {"Count", 500}}}}};
        LoadStage(stage);
    }
    int CountFakes() const {
        int n = 0;
        for (int x = 0; x < board->BOARD_WIDTH; ++x)
            for (int y = 0; y < board->BOARD_HEIGHT - 1; ++y)
                if (const gp::Block* b = BlockAt({x, y})) n += b->feature() == gp::FeatureCategory::Fake;
        return n;
    }
};

// Each hit beside the box frees one jewel whatever the colours; at the turn's end each freed
// jewel hides in a plain block, which turns fake. The emptied box leaves with its sub boxes
// and the square refills before the next swap.
TEST_F(SquareGimmickTest, JewelBoxesFreeAJewelAHitTurnBlocksFakeAndLeaveWhenEmpty) {
    LoadWith({{"Property", "JewelBox"}, {"Durability", 3}});
    gp::JewelBox* box = Feature<gp::JewelBox>({1, 1}, "JewelBox");
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(Has({0, 0}, P::SubJewelBox) && Has({0, 1}, P::SubJewelBox) && Has({1, 0}, P::SubJewelBox));
    EXPECT_EQ(BlockAt({0, 0}), nullptr);
    ASSERT_EQ(box->jewels().size(), 3u);
    for (const auto& j : box->jewels())
        EXPECT_TRUE(j._category >= gp::Category::Pink && j._category <= gp::Category::Red);
    // Reservations made together release one jewel; a hit with nothing reserved releases none.
    FC({0, 1})->AddReserveLastCategory();
    FC({1, 0})->AddReserveLastCategory();
    FC({0, 1})->RemoveSubJewelBox();
    FC({1, 0})->RemoveSubJewelBox();
    EXPECT_EQ(box->remain(), 2);
    EXPECT_TRUE(box->jewels()[2]._isClear) << "the last slot goes first";
    ASSERT_EQ(box->waitBurst.size(), 1u);
    const int before = CountFakes();
    Swap({1, 3}, {2, 3});
    EXPECT_TRUE(box->waitBurst.empty());
    EXPECT_EQ(CountFakes() - before, 3 - box->remain()) << "every freed jewel became a fake";
    EXPECT_EQ(board->waitJewelBoxCount, 0);
    for (int i = 0; i < 30 && Has({1, 1}, P::JewelBox); ++i) ASSERT_TRUE(PlayTowards(P::JewelBox) || PlayHintedMove());
    EXPECT_FALSE(Has({1, 1}, P::JewelBox));
    for (gp::BoardTile* t : {TileAt({0, 0}), TileAt({0, 1}), TileAt({1, 0}), TileAt({1, 1})}) {
        EXPECT_FALSE(t->HasTileFeature(P::SubJewelBox));
        EXPECT_NE(t->block(), nullptr) << "the square refilled";
    }
    EXPECT_EQ(board->waitJewelBoxCompleteCount, 0);
}

// A box record without "Durability" holds six jewels; it is written back with what it holds,
// and its sub boxes as bare entries that its own record makes again.
TEST_F(SquareGimmickTest, AJewelBoxRecordWithoutJewelsGivenHoldsSix) {
    LoadWith({{"Property", "JewelBox"}});
    gp::JewelBox* box = Feature<gp::JewelBox>({1, 1}, "JewelBox");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->remain(), 6);
    EXPECT_EQ(TileAt({1, 1})->GetTileData()["TileFeature"],
              Json::parse(R"([{"Property": "JewelBox", "Durability": 6}])"));
    EXPECT_EQ(TileAt({0, 0})->GetTileData()["TileFeature"], Json::parse(R"([{"Property": "SubJewelBox"}])"));
}

// The jewel list is edited from any cell of the square: a sub box edits its main box's list,
// a text of colour names skipping what is not a colour; unlinked, it answers empty.
TEST_F(SquareGimmickTest, ASubBoxEditsItsMainBoxsJewels) {
    LoadWith({{"Property", "JewelBox"}, {"Durability", 2}});
    gp::JewelBox* box = Feature<gp::JewelBox>({1, 1}, "JewelBox");
    gp::SubJewelBox* sub = Feature<gp::SubJewelBox>({0, 0}, "SubJewelBox");
    ASSERT_TRUE(box && sub);
    sub->AddJewel(std::string("Pink;Nothing;Red"));
    EXPECT_EQ(box->GetJewel(), "Pink;Red");
    EXPECT_EQ(box->remain(), 2);
    sub->AddJewel(gp::Category::Blue);
    EXPECT_EQ(sub->GetJewel(), "Pink;Red;Blue");
    sub->ResetJewelCount(4);
    EXPECT_EQ(box->remain(), 4);
    sub->RemoveAllJewel();
    EXPECT_EQ(box->remain(), 0);
    sub->SetJewelBox(nullptr);
    EXPECT_EQ(sub->GetJewel(), "");
}

// A box written without jewels ("Durability": 0) takes a colour burst on its cells and
// releases nothing.
TEST_F(SquareGimmickTest, AJewelBoxWithoutJewelsTakesBurstsAndReleasesNothing) {
    LoadWith({{"Property", "JewelBox"}, {"Durability", 0}});
    gp::JewelBox* box = Feature<gp::JewelBox>({1, 1}, "JewelBox");
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->jewels().empty());
    for (Cell c : {Cell{0, 1}, Cell{1, 1}}) {
        FC(c)->AddReserveCategory({gp::Category::Blue});
        TileAt(c)->Burst(nullptr, false, false);
    }
    EXPECT_TRUE(box->waitBurst.empty());
    EXPECT_FALSE(box->isClear());
}

// A freed jewel makes the box swell to 1.2 and settle back, each half easing out: quick at
// the start of each half, slow at its end.
TEST_F(SquareGimmickTest, AFreedJewelSwellsTheBoxAndItSettlesBackEasingOut) {
    LoadWith({{"Property", "JewelBox"}, {"Durability", 2}});
    gp::JewelBox* box = Feature<gp::JewelBox>({1, 1}, "JewelBox");
    ASSERT_NE(box, nullptr);
    engine::Node* picture = box->node().Find("Picture");
    ASSERT_NE(picture, nullptr);
    FC({1, 1})->AddReserveLastCategory();
    ASSERT_TRUE(box->Damage());
    std::vector<float> scales;
    for (int i = 0; i < 25; ++i) {
        Frames(1, 0.02f);
        scales.push_back(picture->LocalScale().x);
    }
    const float peak = *std::max_element(scales.begin(), scales.end());
    EXPECT_NEAR(peak, 1.2f, 0.01f);
    // A quarter and three quarters through, an eased-out swell stands past half its way.
    EXPECT_GT(scales[4], 1.12f) << "a quarter through the swell";
    EXPECT_LT(scales[14], 1.09f) << "a quarter through the settling";
    EXPECT_GT(scales[14], 1.0f);
    EXPECT_FLOAT_EQ(scales.back(), 1.0f);
}

// A freed jewel flashes the case on the box's cell while the case's clip plays; the board
// gives the flash back to the pool when the clip stops, so every release takes one afresh.
TEST_F(SquareGimmickTest, TheCaseFlashStandsOnTheBoxWhileItsClipPlaysThenGoesBackToThePool) {
    std::ifstream in(std::string(MABREL_STAGES_DIR) + "/../art/gimmicks.clips.json");
    std::stringstream clips;
    clips << in.rdbuf();
    engine::AnimationLibrary::LoadClipFile(clips.str());
    struct Forget {
        ~Forget() { engine::AnimationLibrary::Clear(); }
    } forget;
    LoadWith({{"Property", "JewelBox"}, {"Durability", 3}});
    gp::JewelBox* box = Feature<gp::JewelBox>({1, 1}, "JewelBox");
    ASSERT_NE(box, nullptr);
    for (int release = 0; release < 2; ++release) {
        const size_t ready = gp::BoardPool::ReadyCount("JewelBoxCase");
        FC({1, 1})->AddReserveLastCategory();
        ASSERT_TRUE(box->Damage());
        engine::Ref<engine::Node> flash(TileAt({1, 1})->GetNode()->Find("jewelboxcase"));
        ASSERT_TRUE(flash) << "release " << release;
        EXPECT_TRUE(flash->ActiveSelf());
        EXPECT_EQ(flash->LocalPosition(), engine::Vec3(-44, -28, -66));
        Frames(5, 0.02f);
        EXPECT_TRUE(flash && flash->ActiveSelf()) << "still within its 0.3 s clip";
        Frames(20, 0.02f);
        const engine::Node* still = TileAt({1, 1})->GetNode()->Find("jewelboxcase");
        EXPECT_TRUE(!still || !still->ActiveInHierarchy()) << "the clip has stopped";
        EXPECT_GE(gp::BoardPool::ReadyCount("JewelBoxCase"), std::max<size_t>(ready, 1)) << "back in the pool";
    }
    // The last jewel empties the box, which leaves at once: its flash still plays out and goes.
    FC({1, 1})->AddReserveLastCategory();
    ASSERT_TRUE(box->Damage());
    ASSERT_EQ(box->remain(), 0);
    const engine::Vec3 square = box->node().Find("Picture")->Position();
    FC({1, 1})->RemoveJewelBoxAllLevel();
    // The removal stands on the box's cell and swells over the middle of the square it freed.
    engine::Ref<engine::Node> removal(TileAt({1, 1})->anchor()->Find("jewelbox_remove"));
    ASSERT_TRUE(removal);
    EXPECT_EQ(removal->LocalPosition(), engine::Vec3(0, 0, -51));
    for (int frame = 0; frame < 2; ++frame) {
        const engine::Node* picture = removal->Find("Sprite");
        ASSERT_NE(picture, nullptr);
        EXPECT_NEAR(picture->Position().x, square.x, 0.01f) << "frame " << frame;
        EXPECT_NEAR(picture->Position().y, square.y, 0.01f) << "frame " << frame;
        Frames(5, 0.02f);
    }
    Frames(15, 0.02f);
    const engine::Node* left = TileAt({1, 1})->GetNode()->Find("jewelboxcase");
    EXPECT_TRUE(!left || !left->ActiveInHierarchy()) << "no flash stays behind the emptied box";
}

// With no block to hide in, under a FindFake goal, the freed jewels burst out of the box and
// fly to the goal counter one after another, each counting one fake and lifting the counter
// over the curtain for a moment.
TEST_F(SquareGimmickTest, JewelsWithNoBlockToTakeThemCountForFindFakeAtTheGoalCounter) {
    Json stage = WithFeatures(Stage(kBoard, 30, 4), {{{1, 1}, {{"Property", "JewelBox"}, {"Durability", 3}}}});
    stage["MissionType"] = "FindFake";
    stage["MissionData"] = {{"MissionList", {{{"Category", "Fake"}, {"Count", 5}}}}};
    LoadStage(stage);
    engine::Node* counter = board->GetNode()->AddChild("MissionItem");
    board->SetMissionItem(counter);
    gp::JewelBox* box = Feature<gp::JewelBox>({1, 1}, "JewelBox");
    ASSERT_NE(box, nullptr);
    for (Cell c : {Cell{0, 1}, Cell{1, 0}}) {
        FC(c)->AddReserveLastCategory();
        FC(c)->RemoveSubJewelBox();
    }
    ASSERT_EQ(box->waitBurst.size(), 2u);
    for (int x = 0; x < board->BOARD_WIDTH; ++x)
        for (int y = 0; y < board->BOARD_HEIGHT; ++y)
            if (gp::BoardTile* t = board->GetBoardTile(x, y)) t->SetLocked(true);
    const int left = gp::MissionControl::instance->GetMissionCount();
    const size_t bursts = gp::BoardPool::ReadyCount("BurstJewelBox");
    auto& goals = control->missionControl;
    box->CheckJewelBoxBurstWaiting();
    EXPECT_EQ(board->waitJewelBoxCount, 1);
    EXPECT_TRUE(RunUntil([&] { return goals.highlightCount() > 0; }, 120)) << "the counter stands out";
    EXPECT_EQ(gp::MissionControl::instance->GetMissionCount(), left - 1) << "the second jewel waits 0.3 s";
    EXPECT_TRUE(RunUntil([&] { return board->waitJewelBoxCount == 0; }, 300));
    EXPECT_EQ(gp::MissionControl::instance->GetMissionCount(), left - 2);
    EXPECT_EQ(goals.highlightCount(), 0);
    EXPECT_TRUE(box->waitBurst.empty());
    EXPECT_GE(gp::BoardPool::ReadyCount("BurstJewelBox"), bursts + 1) << "the bursts went back to the pool";
    EXPECT_GE(gp::BoardPool::ReadyCount("JewelBoxTrailEff"), 1u) << "and so did the trails";
}

// Reserved colours clear the last uncleared wing of their colour, one wing a hit; the last
// wing takes the pinwheel and its subs off, and the whole board bursts.
TEST_F(SquareGimmickTest, PinwheelWingsClearByColourAndTheLastOneBurstsTheBoard) {
    LoadWith({{"Property", "Pinwheel"}, {"Category", "Red;Red;Blue"}});
    gp::Pinwheel* wheel = Feature<gp::Pinwheel>({1, 1}, "Pinwheel");
    ASSERT_NE(wheel, nullptr);
    EXPECT_EQ(wheel->GetWheel(), "Red;Red;Blue");
    EXPECT_EQ(FC({1, 1})->GetFeatureData()[0]["Category"], "Red;Red;Blue");
    EXPECT_EQ(wheel->wings()[0]._wing != nullptr, true);
    EXPECT_FALSE(FC({0, 0})->CanDamage({gp::Category::Pink}));
    EXPECT_TRUE(FC({0, 0})->CanDamage({gp::Category::Red}));
    // Two colours reserved before a hit clear one wing, not two.
    FC({0, 0})->AddReserveCategory({gp::Category::Red});
    FC({1, 0})->AddReserveCategory({gp::Category::Blue});
    TileAt({0, 0})->Burst(nullptr, false, false);
    EXPECT_TRUE(wheel->wings()[1]._isClear) << "the second red goes first";
    EXPECT_FALSE(wheel->wings()[0]._isClear);
    EXPECT_FALSE(wheel->wings()[2]._isClear);
    EXPECT_EQ(wheel->remain(), 2);
    // A hammer-like hit reserves every uncleared wing: the first in reservation order (Blue,
    // the last slot) goes.
    FC({1, 1})->AddReserveLastCategory();
    TileAt({1, 1})->Burst(nullptr, false, false);
    EXPECT_TRUE(wheel->wings()[2]._isClear);
    FC({0, 1})->AddReserveCategory({gp::Category::Red});
    TileAt({0, 1})->Burst(nullptr, false, false);
    EXPECT_TRUE(wheel->isClear());
    EXPECT_TRUE(board->hashPinwheelCompleted.Contains(gp::GameUIControl::TileRef(TileAt({1, 1}))));
    const int turns = board->turnCount();
    Swap({1, 3}, {2, 3});
    EXPECT_LT(board->turnCount(), turns);
    for (Cell c : {Cell{0, 0}, Cell{0, 1}, Cell{1, 0}, Cell{1, 1}}) {
        EXPECT_FALSE(Has(c, P::Pinwheel) || Has(c, P::SubPinwheel));
        EXPECT_NE(BlockAt(c), nullptr);
    }
    EXPECT_TRUE(board->hashPinwheelCompleted.Empty());
}

// A stripe down column 0 reaches the wheel's two parts there only when the wheel has a wing of
// the stripe's colour, and then clears one such wing (the parts share one reservation); the
// claw's cross stripe clears the last uncleared wing whatever the colours.
TEST_F(SquareGimmickTest, AStripeHitsAPinwheelByItsColoursTheClawsCrossStripeWhatever) {
    struct Case {
        const char* name;
        gp::Category colour;
        bool cross;
        int remain;
        bool blueLeft;
    };
    const Case cases[] = {
        {"a pink stripe passes a red and blue wheel by", gp::Category::Pink, false, 3, true},
        {"a red stripe clears a red wing", gp::Category::Red, false, 2, true},
        {"a blue stripe clears the blue wing", gp::Category::Blue, false, 2, false},
        {"a pink cross stripe clears the last wing", gp::Category::Pink, true, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoadWith({{"Property", "Pinwheel"}, {"Category", "Red;Red;Blue"}});
        gp::Pinwheel* wheel = Feature<gp::Pinwheel>({1, 1}, "Pinwheel");
        gp::Block* stripe = BlockAt({0, 3});
        ASSERT_TRUE(wheel && stripe);
        stripe->SetCategory(c.colour);
        if (c.cross) {
            TileAt({0, 3})->SetBurstCrossStripe(false);
        } else {
            stripe->SetFeature(gp::FeatureCategory::StripeNS);
            TileAt({0, 3})->Burst(nullptr, false, false);
        }
        ASSERT_TRUE(RunUntil([] { return gp::GameUIControl::burstCount() == 0; }, 120));
        EXPECT_EQ(wheel->remain(), c.remain);
        EXPECT_EQ(!wheel->wings()[2]._isClear, c.blueLeft);
        EXPECT_EQ(BlockAt({0, 4}), nullptr) << "the rest of the column is swept";
    }
}

TEST(PinwheelAngles, FiveWingsStandAt72DegreeSteps) {
    float first = 0, step = 0;
    gp::Pinwheel::WingAngles(5, first, step);
    EXPECT_EQ(first, -15);
    EXPECT_EQ(first + 4 * step, 273);
    gp::Pinwheel::WingAngles(2, first, step);
    EXPECT_EQ(first + step, 210);
}

// Each jewel's picture loops its colour's clip while it waits in the box; a freed jewel's
// picture goes and stops.
TEST_F(SquareGimmickTest, EachJewelLoopsItsColoursPictureUntilItIsFreed) {
    std::ifstream in(std::string(MABREL_STAGES_DIR) + "/../art/blocks.clips.json");
    std::stringstream clips;
    clips << in.rdbuf();
    engine::AnimationLibrary::LoadClipFile(clips.str());
    LoadWith({{"Property", "JewelBox"}, {"Durability", 3}});
    gp::JewelBox* box = Feature<gp::JewelBox>({1, 1}, "JewelBox");
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(box->jewels().size(), 3u);
    for (const auto& jewel : box->jewels()) {
        ASSERT_NE(jewel._jewel, nullptr);
        const auto* animator = jewel._jewel->node().GetComponent<engine::SpriteAnimator>();
        ASSERT_NE(animator, nullptr);
        const char* loop = gp::JewelBoxJewel::LoopOf(jewel._category);
        EXPECT_TRUE(animator->IsPlaying(loop)) << loop;
    }
    FC({0, 1})->AddReserveLastCategory();
    FC({0, 1})->RemoveSubJewelBox();
    const auto& freed = box->jewels()[2];
    ASSERT_TRUE(freed._isClear);
    EXPECT_FALSE(freed._jewel->node().GetComponent<engine::SpriteAnimator>()->IsPlaying());
}

// Block gimmicks on drawn boards through the real turn machine: bombs, stars, coolers,
// number blocks, dice, feet and popcorn pots.
#include <algorithm>
#include <cmath>

#include "engine/anim/library.h"
#include "game/puzzle/blocks/block.h"
#include "game/puzzle/blocks/block_bomb.h"
#include "game/puzzle/board/board_pool.h"
#include "game/puzzle/effects/trail_effects.h"
#include "game/puzzle/gimmicks/gimmick_art.h"
#include "game/puzzle/goals/mission_control.h"
#include "game/puzzle/goals/mission_item.h"
#include "game/puzzle/goals/mission_number.h"
#include "game_ui/sound_log.h"
#include "gimmick_fixture.h"

using Json = nlohmann::ordered_json;
using gp::Category;
using gp::FeatureCategory;

class BlockGimmickTest : public GimmickTest {
protected:
    // The swap (2,1)-(2,2) breaks three Pinks and three Yellows.
    static constexpr const char* kRows[] = {". . . . .", ". . . . .", "n y p y b", "p p y n b", "b n . n ."};
    Json Board(int turns = 30) {
        Json stage = Stage({kRows[0], kRows[1], kRows[2], kRows[3], kRows[4]}, turns, 5);
        stage["MissionData"] = {{"MissionList", {{{"Category", "Blue"}, {"Count", 500}}}}};
        return stage;
    }
    static void Put(Json& stage, Cell c, Json block) {
        stage["MapData"][c.x * stage["BoardHeight"].get<int>() + c.y]["Block"] = std::move(block);
    }
    // The goal panel as the HUD lays it out: the goal's counters in an area, and the pickups
    // aimed at the goal's one counter, or at the area when it has several.
    engine::Node* ShowGoalPanel() {
        engine::Node* area = board->GetNode()->AddChild("GoalArea");
        control->missionControl.SetGoalArea(area, gp::MissionItem::BuildTemplate(area));
        gp::MissionItem* item = control->missionControl.GetMissionItem();
        board->SetMissionItem(item ? item->GetMissionIconTransform() : area);
        return area;
    }
};

TEST_F(BlockGimmickTest, ABombCountsDownWarnsFromThreeAndEndsThePlayAtZero) {
    Json stage = Board();
    Put(stage, {4, 1}, {{"Category", "White"}, {"Feature", "Bomb"}, {"Timer", 4}});
    LoadStage(stage);
    gp::BombTimer* bomb = BlockAt({4, 1})->bombTimer();
    ASSERT_NE(bomb, nullptr);
    EXPECT_EQ(bomb->timer(), 4);
    EXPECT_FALSE(bomb->isWarnning());
    Swap({2, 1}, {2, 2});
    EXPECT_EQ(bomb->timer(), 3);
    EXPECT_TRUE(bomb->isWarnning());
    EXPECT_FALSE(board->IsBombExplode());
    for (int i = 0; i < 3 && control->result == gp::StageResult::Playing; ++i) ASSERT_TRUE(PlayHintedMove());
    RunUntil([&] { return control->result != gp::StageResult::Playing; });
    EXPECT_NE(control->result, gp::StageResult::Cleared);
    EXPECT_GT(board->turnCount(), 0) << "the bomb, not the moves, ended it";
}

TEST_F(BlockGimmickTest, ABombUnderThickJellyOrAMoleWaitsAndTwoColourBombsAlternate) {
    Json stage = Board();
    stage["BombType"] = "Two";
    Put(stage, {4, 1}, {{"Category", "White"}, {"Feature", "Bomb"}, {"Timer", 9}});
    Put(stage, {0, 4}, {{"Category", "Red"}, {"Feature", "Bomb"}, {"Timer", 9}});
    // A mole out holds a bomb on a bare cell; on thin jelly the jelly decides, and it ticks.
    Put(stage, {1, 0}, {{"Category", "White"}, {"Feature", "Bomb"}, {"Timer", 9}});
    Put(stage, {3, 0}, {{"Category", "White"}, {"Feature", "Bomb"}, {"Timer", 9}});
    stage = WithFeatures(stage, {{{0, 4}, Jelly(2)}, {{1, 0}, Jelly(1)}});
    LoadStage(stage);
    board->GetBoardTile(1, 0)->SetMoleOut(true);
    board->GetBoardTile(3, 0)->SetMoleOut(true);
    // The turn end's bomb pass, on the board as loaded: the thin jelly still lies under the mole.
    board->CheckBomb();
    for (auto [c, left] : {std::pair{Cell{1, 0}, 8}, std::pair{Cell{3, 0}, 9}, std::pair{Cell{0, 4}, 9}}) {
        ASSERT_NE(BlockAt(c), nullptr);
        ASSERT_NE(BlockAt(c)->bombTimer(), nullptr);
        EXPECT_EQ(BlockAt(c)->bombTimer()->timer(), left) << "the count at " << c.x << "," << c.y;
    }
    gp::Block* free = BlockAt({4, 1});
    ASSERT_NE(free, nullptr);
    ASSERT_NE(free->bombTimer(), nullptr);
    // Two colours in turn: the first change picks a second colour, later ones alternate.
    const Category a = free->category();
    free->ShowChangeBomb();
    const Category b = free->category();
    EXPECT_NE(b, a);
    free->ShowChangeBomb();
    EXPECT_EQ(free->category(), a);
    free->ShowChangeBomb();
    EXPECT_EQ(free->category(), b);
    Swap({2, 1}, {2, 2});
    ASSERT_NE(BlockAt({0, 4}), nullptr);
    ASSERT_NE(BlockAt({0, 4})->bombTimer(), nullptr);
    EXPECT_EQ(BlockAt({0, 4})->bombTimer()->timer(), 9) << "thick jelly holds the count";
    ASSERT_NE(BlockAt({3, 0}), nullptr);
    ASSERT_NE(BlockAt({3, 0})->bombTimer(), nullptr);
    EXPECT_EQ(BlockAt({3, 0})->bombTimer()->timer(), 9) << "a mole out on a bare cell holds the count";
}

TEST_F(BlockGimmickTest, AContinueGivesEveryBombFiveTurnsAndTheNewNumberGlowsThenSettles) {
    Json stage = Board();
    Put(stage, {4, 1}, {{"Category", "White"}, {"Feature", "Bomb"}, {"Timer", 2}});
    Put(stage, {0, 4}, {{"Category", "Red"}, {"Feature", "Bomb"}, {"Timer", 7}});
    Put(stage, {1, 4}, {{"Category", "Red"}, {"Feature", "Bomb"}, {"Timer", 1}});
    LoadStage(stage);
    // A wormhole's end is a cell in play that the countdown reaches: its bomb gets the turns too.
    gp::BoardTile* exit = board->GetBoardTile(1, 4);
    exit->SetState(static_cast<gp::TileState>(static_cast<int>(exit->state()) | static_cast<int>(gp::TileState::Exit)));
    gp::BombTimer* low = BlockAt({4, 1})->bombTimer();
    gp::BombTimer* high = BlockAt({0, 4})->bombTimer();
    gp::BombTimer* atExit = BlockAt({1, 4})->bombTimer();
    ASSERT_NE(low, nullptr);
    ASSERT_NE(high, nullptr);
    ASSERT_NE(atExit, nullptr);
    ASSERT_TRUE(low->isWarnning());
    auto* label = low->GetNode()->Find("Timer")->GetComponent<gp::GimmickDigits>();
    ASSERT_NE(label, nullptr);
    board->AddBombCount();
    EXPECT_EQ(low->timer(), 7);
    EXPECT_EQ(high->timer(), 12);
    EXPECT_EQ(atExit->timer(), 6);
    EXPECT_FALSE(low->isWarnning()) << "above 3 again, the warning goes out";
    EXPECT_EQ(label->text(), "7");
    EXPECT_LT(label->tint().b, 0.6f) << "the added turns glow";
    Frames(9);
    EXPECT_GT(label->GetNode()->LocalScale().x, 1.1f) << "the number swells";
    Frames(30);
    EXPECT_FLOAT_EQ(label->tint().b, 1.0f);
    EXPECT_FLOAT_EQ(label->GetNode()->LocalScale().x, 1.0f);
}

TEST_F(BlockGimmickTest, ACoolerBlowsJellyDownItsColumnUntilAWall) {
    Json stage = Board();
    Put(stage, {0, 5}, {{"Category", "Pink"}, {"Feature", "Cooler"}, {"Direction", "South"}, {"Turn", 1}});
    stage = WithFeatures(stage, {{{0, 2}, Wall({"North"})}});
    LoadStage(stage);
    gp::Cooler* cooler = BlockAt({0, 5})->cooler();
    ASSERT_NE(cooler, nullptr);
    TileAt({0, 5})->Burst(nullptr, false, false);
    EXPECT_NE(BlockAt({0, 5}), nullptr) << "a hit does not break a cooler";
    Swap({2, 1}, {2, 2});
    RunUntil([&] { return control->CurrentState() == gp::TurnState::Waiting_Swap && !board->hasEffect(); });
    EXPECT_TRUE(Has({0, 4}, gp::TileProperty::Jelly));
    EXPECT_TRUE(Has({0, 3}, gp::TileProperty::Jelly));
    EXPECT_FALSE(Has({0, 2}, gp::TileProperty::Jelly)) << "the wall on its north side stops the wind";
    EXPECT_EQ(cooler->remainTurn(), 1) << "it counts again from its turns";
}

// The count turns round with the cooler and stays in its mouth, on the side it blows to,
// and reads upright whichever way the cooler faces.
TEST_F(BlockGimmickTest, ACoolersCountSitsInItsMouthAndStaysUprightEveryWay) {
    struct Way {
        const char* name;
        float dx, dy;  // the side of the cooler its mouth is on
    };
    for (const Way& way : {Way{"South", 0, -1}, Way{"East", 1, 0}, Way{"North", 0, 1}, Way{"West", -1, 0}}) {
        SCOPED_TRACE(way.name);
        Json stage = Board();
        Put(stage, {2, 2}, {{"Category", "Pink"}, {"Feature", "Cooler"}, {"Direction", way.name}, {"Turn", 4}});
        LoadStage(stage);
        gp::Cooler* cooler = BlockAt({2, 2})->cooler();
        ASSERT_NE(cooler, nullptr);
        auto* count = cooler->GetNode()->GetComponentInChildren<gp::GimmickDigits>();
        ASSERT_NE(count, nullptr);
        const engine::Vec3 at = count->GetNode()->Position() - cooler->GetNode()->Position();
        EXPECT_GT(at.x * way.dx + at.y * way.dy, 15) << "the count stands in the mouth";
        EXPECT_LT(std::abs(at.x * way.dy - at.y * way.dx), 4) << "on the mouth's middle line";
        EXPECT_NEAR(std::remainder(count->GetNode()->Rotation(), 360.0f), 0, 0.01f) << "upright";
    }
}

TEST_F(BlockGimmickTest, NumbersAreDealtInOrderAndAFaultyListHidesTheRepeats) {
    Json stage = Board();
    stage["MissionType"] = "RemoveNumber";
    stage["MissionData"] = {{"MissionList", {{{"Category", "None"}, {"Count", 4}}}}};
    Put(stage, {0, 0}, {{"Category", "Random"}, {"Feature", "Number"}, {"BlockNumber", "2;4"}});
    Put(stage, {4, 4}, {{"Category", "Random"}, {"Feature", "Number"}, {"BlockNumber", "1"}});
    Put(stage, {1, 4}, {{"Category", "Random"}, {"Feature", "Number"}, {"BlockNumber", "2"}});
    engine::Node* area = board->GetNode()->AddChild("GoalArea");
    control->missionControl.SetGoalArea(area, gp::MissionItem::BuildTemplate(area));
    LoadStage(stage);
    auto* goal = gp::NumberMission::Current();
    ASSERT_NE(goal, nullptr);
    const auto& order = goal->lstNumbers();
    ASSERT_EQ(order.size(), 4u);
    ASSERT_EQ(goal->missionItems().size(), 1u);
    EXPECT_EQ(goal->missionItems()[0]->CountText(), "4") << "the counter shows the dealt order before play";
    EXPECT_FALSE(goal->missionItems()[0]->completeShown());
    EXPECT_EQ(order[0].block(), BlockAt({4, 4}));
    EXPECT_EQ(order[1].block(), BlockAt({0, 0}));
    EXPECT_EQ(order[2].block(), BlockAt({1, 4})) << "the repeated 2 became the hidden 3";
    EXPECT_FALSE(order[2].isNumberShown());
    EXPECT_EQ(order[3].block(), BlockAt({0, 0}));
    // Only the first is coloured; the others are grey and cannot match.
    EXPECT_NE(BlockAt({4, 4})->category(), Category::Max);
    EXPECT_TRUE(BlockAt({0, 0})->IsNumberBlockDisable());
    EXPECT_EQ(BlockAt({1, 4})->blockNumber()->shownText(), "");
    // Breaking 1 moves the order on after the fall.
    gp::Block* one = BlockAt({4, 4});
    TileAt({4, 4})->Burst(nullptr, false, false);
    RunUntil([&] { return !BlockAt({0, 0}) || !BlockAt({0, 0})->IsNumberBlockDisable(); }, 600);
    EXPECT_EQ(goal->GetMissionCount(), 3);
    EXPECT_EQ(goal->missionItems()[0]->CountText(), "3");
    EXPECT_FALSE(goal->HasNumberBlock(one));
    control->missionControl.SetGoalArea(nullptr, nullptr);
}

// A swapped number block that completes a run of four reports its place; it becomes the stripe
// only when that was its last place, else it keeps its number and no stripe is made.
TEST_F(BlockGimmickTest, ASwappedNumberInARunOfFourTurnsSpecialOnlyWithItsLastPlace) {
    struct Case {
        const char* numbers;
        int stripes, left;
    };
    for (const Case c : {Case{"1", 1, 1}, Case{"1;3", 0, 2}}) {
        SCOPED_TRACE(c.numbers);
        Json stage = Stage({". . . . .", ". . . . .", "r r p r n", "p p y n b", "b n . n ."}, 30, 5);
        stage["MissionType"] = "RemoveNumber";
        const int places = c.left + 1;
        stage["MissionData"] = {{"MissionList", {{{"Category", "None"}, {"Count", places + 1}}}}};
        Put(stage, {2, 1}, {{"Category", "Random"}, {"Feature", "Number"}, {"BlockNumber", c.numbers}});
        Put(stage, {4, 4}, {{"Category", "Random"}, {"Feature", "Number"}, {"BlockNumber", "2"}});
        LoadStage(stage);
        gp::Block* number = BlockAt({2, 1});
        number->SetCategory(Category::Red);  // the first place's colour completes the run
        Swap({2, 1}, {2, 2});
        EXPECT_EQ(CountStripes(), c.stripes);
        EXPECT_EQ(gp::NumberMission::Current()->GetMissionCount(), c.left);
        if (c.stripes == 0) {
            ASSERT_NE(number->blockNumber(), nullptr) << "it keeps its later place";
            EXPECT_TRUE(number->IsNumberBlockDisable()) << "grey until its turn comes again";
            EXPECT_EQ(number->blockNumber()->shownText(), "3") << "showing its next place";
        }
    }
}

TEST_F(BlockGimmickTest, APlaceWhoseBlockCarriesNoNumberLeavesTheOrderAndFreesTheFall) {
    Json stage = Board();
    stage["MissionType"] = "RemoveNumber";
    stage["MissionData"] = {{"MissionList", {{{"Category", "None"}, {"Count", 2}}}}};
    Put(stage, {4, 4}, {{"Category", "Random"}, {"Feature", "Number"}, {"BlockNumber", "1"}});
    Put(stage, {0, 0}, {{"Category", "Random"}, {"Feature", "Number"}, {"BlockNumber", "2"}});
    LoadStage(stage);
    auto* goal = gp::NumberMission::Current();
    ASSERT_NE(goal, nullptr);
    ASSERT_EQ(goal->lstNumbers().size(), 2u);
    // The first place now names a plain block (its own left the board some other way).
    gp::Block* plain = BlockAt({2, 2});
    ASSERT_EQ(plain->blockNumber(), nullptr);
    goal->SetChangeNumberBlock(BlockAt({4, 4}), plain);
    EXPECT_TRUE(goal->EnableNextNumber()) << "the next place is enabled";
    EXPECT_FALSE(goal->EnableNextNumber()) << "and the fall is free to end";
    EXPECT_EQ(goal->GetMissionCount(), 1);
    EXPECT_FALSE(BlockAt({0, 0})->IsNumberBlockDisable());
}

TEST_F(BlockGimmickTest, NumberListsReadAndWriteBack) {
    Json stage = Board();
    Put(stage, {0, 0}, {{"Category", "Random"}, {"Feature", "Number"}, {"BlockNumber", "3;7"}});
    LoadStage(stage);
    gp::NumberBlock* n = BlockAt({0, 0})->blockNumber();
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->lstNumber(), (std::vector<int>{3, 7}));
    EXPECT_EQ(BlockAt({0, 0})->GetBlockData()["BlockNumber"], "3;7");
    std::vector<int> seen{3};
    n->CheckNumberLimit(5, seen);
    EXPECT_EQ(n->lstNumber(), (std::vector<int>{0, 0})) << "3 is taken and 7 above the total";

    // A single number may be stored as a number rather than as text.
    Json single = Board();
    Put(single, {0, 0}, {{"Category", "Random"}, {"Feature", "Number"}, {"BlockNumber", 4}});
    LoadStage(single);
    ASSERT_NE(BlockAt({0, 0})->blockNumber(), nullptr);
    EXPECT_EQ(BlockAt({0, 0})->blockNumber()->lstNumber(), (std::vector<int>{4}));
}

TEST_F(BlockGimmickTest, ADieLosesAPipAHitRollsItsColourAndBreaksAtTheLast) {
    Json stage = Board();
    stage["MissionType"] = "RemoveDice";
    stage["MissionData"] = {{"MissionList", {{{"Category", "None"}, {"Count", 1}}}}};
    Put(stage, {4, 1}, {{"Category", "Red"}, {"Feature", "Dice"}, {"Durability", 2}});
    LoadStage(stage);
    engine::Node* panel = ShowGoalPanel();
    gp::Block* die = BlockAt({4, 1});
    ASSERT_NE(die->diceBlock(), nullptr);
    TileAt({4, 1})->Burst(nullptr, false, false);
    EXPECT_EQ(die->diceBlock()->durability(), 1);
    EXPECT_TRUE(die->diceBlock()->isBursting());
    TileAt({4, 1})->Burst(nullptr, false, false);
    EXPECT_EQ(die->diceBlock()->durability(), 1) << "a hit during the roll takes no pip";
    RunUntil([&] { return !die->diceBlock()->isBursting(); }, 600);
    EXPECT_FALSE(gp::MissionControl::instance->IsMissionClear());
    SoundLog sounds;
    int breakSounds = 0;  // started anew, not held back by the no-repeat guard
    sounds.heard = [&](const std::string& name, bool doNotDuplicate) {
        breakSounds += name == "sfx_mission_23_2" && !doNotDuplicate;
    };
    TileAt({4, 1})->Burst(nullptr, false, false);
    EXPECT_TRUE(gp::MissionControl::instance->IsMissionClear());
    EXPECT_EQ(breakSounds, 1) << "the last pip is heard once";
    EXPECT_NE(panel->FindDeep("getdice"), nullptr) << "the dice flies to the counter";
    EXPECT_EQ(gp::MissionControl::instance->Counters()[0].left, 1) << "the counter waits a second";
    Frames(66);
    EXPECT_EQ(gp::MissionControl::instance->Counters()[0].left, 0);
}

// A swapped dice that completes a run of four: the special is made on it only when this hit
// takes its last pip, and then the dice counts; a dice with pips to spare keeps them. A second
// dice keeps the goal open.
TEST_F(BlockGimmickTest, ASwappedDiceInARunOfFourGoesOnlyWithItsLastPipAndCounts) {
    for (const int pips : {1, 2}) {
        SCOPED_TRACE(pips);
        Json stage = Stage({". . . . .", ". . . . .", "r r p r n", "p p y n b", "b n . n ."}, 30, 5);
        stage["MissionType"] = "RemoveDice";
        stage["MissionData"] = {{"MissionList", {{{"Category", "None"}, {"Count", 2}}}}};
        Put(stage, {2, 1}, {{"Category", "Red"}, {"Feature", "Dice"}, {"Durability", pips}});
        Put(stage, {4, 4}, {{"Category", "White"}, {"Feature", "Dice"}, {"Durability", 6}});
        LoadStage(stage);
        ShowGoalPanel();
        Swap({2, 1}, {2, 2});
        EXPECT_EQ(CountStripes(), 1) << "the run of four still makes its stripe";
        Frames(66);
        const int left = gp::MissionControl::instance->Counters()[0].left;
        std::vector<int> pipsLeft;
        for (gp::BoardTile* t : board->GetBreakableBoardTiles())
            if (t->block() && t->block()->diceBlock() && t->block()->diceBlock()->durability() < 6)
                pipsLeft.push_back(t->block()->diceBlock()->durability());
        if (pips == 1) {
            EXPECT_EQ(left, 1) << "the last pip counts";
            EXPECT_TRUE(pipsLeft.empty());
        } else {
            EXPECT_EQ(left, 2);
            EXPECT_EQ(pipsLeft, std::vector<int>{1}) << "not stripped: one hit, from the step's burst";
        }
    }
}

TEST_F(BlockGimmickTest, ADiceOrFootGoalWithoutAGoalPanelCountsNothing) {
    Json stage = Board();
    stage["MissionType"] = "FindFoot";
    stage["MissionData"] = {{"MissionList", {{{"Category", "None"}, {"Count", 1}}}}};
    Put(stage, {4, 1}, {{"Category", "None"}, {"Feature", "Foot"}, {"SetState", "FOOT"}});
    LoadStage(stage);
    TileAt({4, 1})->Burst(nullptr, false, false);
    EXPECT_FALSE(gp::MissionControl::instance->IsMissionClear());
}

// A goal of several counters has no place for a pickup: a dice's or a foot's last hit sends
// nothing to the goal panel, though the dice is still heard.
TEST_F(BlockGimmickTest, ADiceOrFootFliesNowhereWhenTheGoalHasSeveralCounters) {
    for (const char* kind : {"Dice", "Foot"}) {
        SCOPED_TRACE(kind);
        Json stage = Board();
        stage["MissionData"] = {
            {"MissionList", {{{"Category", "Blue"}, {"Count", 9}}, {{"Category", "Red"}, {"Count", 9}}}}};
        if (std::string(kind) == "Dice")
            Put(stage, {4, 1}, {{"Category", "Red"}, {"Feature", "Dice"}, {"Durability", 1}});
        else
            Put(stage, {4, 1}, {{"Category", "None"}, {"Feature", "Foot"}, {"SetState", "FOOT"}});
        LoadStage(stage);
        engine::Node* panel = ShowGoalPanel();
        ASSERT_EQ(gp::MissionControl::instance->GetMissionItem(), nullptr);
        SoundLog sounds;
        int diceSounds = 0;
        sounds.heard = [&](const std::string& name, bool) { diceSounds += name == "sfx_mission_23_2"; };
        for (int hit = 0; hit < 3 && BlockAt({4, 1}) && BlockAt({4, 1})->feature() != FeatureCategory::None; ++hit) {
            TileAt({4, 1})->Burst(nullptr, false, false);
            Frames(30);
        }
        EXPECT_EQ(panel->FindDeep(std::string("Get") + kind), nullptr);
        if (std::string(kind) == "Dice") EXPECT_EQ(diceSounds, 1);
    }
}

TEST_F(BlockGimmickTest, AFootShowsItsPrintAfterTwoHitsAndCountsWhenBroken) {
    Json stage = Board();
    stage["MissionType"] = "FindFoot";
    stage["MissionData"] = {{"MissionList", {{{"Category", "None"}, {"Count", 1}}}}};
    Put(stage, {4, 1}, {{"Category", "None"}, {"Feature", "Foot"}, {"SetState", "FOOT"}});
    LoadStage(stage);
    ShowGoalPanel();
    gp::Foot* foot = BlockAt({4, 1})->footBlock();
    ASSERT_NE(foot, nullptr);
    EXPECT_TRUE(foot->hasFoot());
    // Each hit sounds by the state it meets, again and again (no 0.2 s guard on these).
    SoundLog sounds;
    std::vector<std::pair<std::string, bool>> heard;
    sounds.heard = [&](const std::string& name, bool doNotDuplicate) {
        if (name.starts_with("sfx_mission_19")) heard.emplace_back(name, doNotDuplicate);
    };
    TileAt({4, 1})->Burst(nullptr, false, false);
    EXPECT_EQ(foot->state(), gp::E_FOOT_STATE::COVERED);
    TileAt({4, 1})->Burst(nullptr, false, false);
    EXPECT_EQ(foot->state(), gp::E_FOOT_STATE::FOOT);
    EXPECT_FALSE(gp::MissionControl::instance->IsMissionClear());
    TileAt({4, 1})->Burst(nullptr, false, false);
    EXPECT_TRUE(gp::MissionControl::instance->IsMissionClear());
    const std::vector<std::pair<std::string, bool>> expected{
        {"sfx_mission_19_1", false}, {"sfx_mission_19_1", false}, {"sfx_mission_19_3", false}};
    EXPECT_EQ(heard, expected);
}

// The foot goal hides feet under the foot blocks the stage left free until its count carry
// one, never under a block the stage fixed empty, and adds none once the stage fixed enough.
TEST_F(BlockGimmickTest, TheFootGoalHidesFeetUnderFreeFootBlocksUpToItsCount) {
    struct Case {
        int goal, feet;  // the goal's count; the feet on the board after the deal
    };
    const Cell fixedFoot{4, 1}, fixedEmpty{0, 4}, free1{1, 4}, free2{3, 4};
    for (Case c : {Case{3, 3}, Case{1, 1}, Case{5, 3}}) {
        SCOPED_TRACE(c.goal);
        Json stage = Board();
        stage["MissionType"] = "FindFoot";
        stage["MissionData"] = {{"MissionList", {{{"Category", "None"}, {"Count", c.goal}}}}};
        Put(stage, fixedFoot, {{"Category", "None"}, {"Feature", "Foot"}, {"SetState", "FOOT"}});
        Put(stage, fixedEmpty, {{"Category", "None"}, {"Feature", "Foot"}, {"SetState", "EMPTY"}});
        for (Cell f : {free1, free2}) Put(stage, f, {{"Category", "None"}, {"Feature", "Foot"}});
        LoadStage(stage);
        int feet = 0;
        for (Cell f : {fixedFoot, fixedEmpty, free1, free2}) {
            ASSERT_NE(BlockAt(f), nullptr);
            ASSERT_NE(BlockAt(f)->footBlock(), nullptr);
            feet += BlockAt(f)->footBlock()->hasFoot() ? 1 : 0;
        }
        EXPECT_EQ(feet, c.feet);
        EXPECT_TRUE(BlockAt(fixedFoot)->footBlock()->hasFoot());
        EXPECT_FALSE(BlockAt(fixedEmpty)->footBlock()->hasFoot());
    }
}

TEST_F(BlockGimmickTest, AFullPotPopsOnceAtTheTurnsEndOntoThreeBlocks) {
    Json stage = Board();
    Put(stage, {4, 1}, {{"Category", "None"}, {"Feature", "PopcornPot"}});
    LoadStage(stage);
    gp::PopcornPot* pot = BlockAt({4, 1})->GetPopcornPot();
    ASSERT_NE(pot, nullptr);
    for (int i = 0; i < 4; ++i) TileAt({4, 1})->Burst(nullptr, false, false);
    EXPECT_EQ(pot->stat(), gp::E_POPCORNPOT_STAT::POP);
    EXPECT_NE(BlockAt({4, 1}), nullptr) << "a pot never breaks";
    // The kernels fly as the trail effects' own template, not as a bare picture.
    engine::Node* kernel = gp::BoardPool::Take(gp::PopcornTrailEff::kPool, TileAt({4, 1})->anchor());
    ASSERT_NE(kernel, nullptr);
    EXPECT_NE(kernel->GetComponent<gp::PopcornTrailEff>(), nullptr);
    gp::BoardPool::Give(gp::PopcornTrailEff::kPool, kernel);
    const int before = CountFeature(FeatureCategory::Popcorn);
    Swap({2, 1}, {2, 2});
    EXPECT_EQ(pot->stat(), gp::E_POPCORNPOT_STAT::EMPTY);
    EXPECT_EQ(CountFeature(FeatureCategory::Popcorn), before + 3);

    // In flight each target's block is lifted to -55 and its kernel flies in front of it at -60.
    engine::AnimationLibrary::LoadClipFile(R"({"clips": [{"name": "popcorn_bounce", "length": 0.5, "tracks": []}]})");
    ASSERT_TRUE(board->ShowPopcornEff(TileAt({4, 1})->anchor()));
    int flying = 0;
    for (int x = 0; x < board->BOARD_WIDTH; ++x)
        for (int y = 0; y < board->BOARD_HEIGHT; ++y) {
            gp::BoardTile* t = board->GetBoardTile(x, y);
            if (!t || !t->isLocked()) continue;
            ++flying;
            ASSERT_TRUE(t->block() && t->anchor());
            EXPECT_FLOAT_EQ(t->block()->GetNode()->LocalPosition().z, -55);
            auto* kernel = t->anchor()->GetComponentInChildren<gp::PopcornTrailEff>();
            ASSERT_NE(kernel, nullptr);
            EXPECT_FLOAT_EQ(kernel->GetNode()->LocalPosition().z, -60);
        }
    EXPECT_EQ(flying, 3);
    ASSERT_TRUE(RunUntil([&] { return !board->hasEffect(); }));
}

// A popcorn that lands turns any target into popcorn by the colour rule and leaves the rest of
// the block as it was: a bubbled block is still bubbled, with its bubble drawn around it.
TEST_F(BlockGimmickTest, APopcornLandingKeepsTheTargetsBubble) {
    engine::AnimationLibrary::LoadClipFile(R"({"clips": [{"name": "popcorn_bounce", "length": 0.3, "tracks": []}]})");
    Json stage = Board();
    Put(stage, {4, 1}, {{"Category", "Blue"}, {"Bubbled", true}});
    Put(stage, {0, 1}, {{"Category", "White"}, {"Feature", "Star"}});
    LoadStage(stage);
    for (Cell c : {Cell{4, 1}, Cell{0, 1}}) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        const bool bubbled = BlockAt(c)->isBubbled();
        board->StartRoutine(board->ShowPopcornEff(TileAt({2, 1})->anchor(), gp::GameUIControl::TileRef(TileAt(c))));
        ASSERT_TRUE(RunUntil([&] { return !TileAt(c)->isLocked() && !board->hasEffect(); }));
        gp::Block* b = BlockAt(c);
        EXPECT_EQ(b->category(), gp::Category::Popcorn);
        EXPECT_EQ(b->feature(), FeatureCategory::Popcorn);
        EXPECT_EQ(b->isBubbled(), bubbled);
        EXPECT_EQ(b->HasChild("Bubble"), bubbled) << "the bubble is drawn exactly when the block is bubbled";
    }
    EXPECT_TRUE(BlockAt({4, 1})->isBubbled());
}

// With no plain block, random box or star left, a pot's popcorn lands on the special blocks,
// never on a bomb.
TEST_F(BlockGimmickTest, APotWithNoPlainBlockLeftPopsOntoSpecialsAndSparesTheBombs) {
    const std::vector<std::string> rows = {"r b r b r", "b r b r b", "r b r b n"};
    Json stage = Stage(rows, 30, 5);
    stage["MissionData"] = {{"MissionList", {{{"Category", "Blue"}, {"Count", 500}}}}};
    const Cell pot{4, 0}, stripes[] = {{0, 2}, {2, 1}};
    for (int x = 0; x < 5; ++x)
        for (int y = 0; y < 3; ++y) {
            const Cell c{x, y};
            if (c.x == pot.x && c.y == pot.y) {
                Put(stage, c, {{"Category", "None"}, {"Feature", "PopcornPot"}});
            } else if (std::none_of(std::begin(stripes), std::end(stripes),
                                    [&](Cell s) { return s.x == x && s.y == y; })) {
                const std::string colour(gp::Name(Letter(rows[2 - y][2 * x])));
                Put(stage, c, {{"Category", colour}, {"Feature", "Bomb"}, {"Timer", 9}});
            }
        }
    LoadStage(stage);
    for (Cell c : stripes) ASSERT_TRUE(BlockAt(c)->MakeFeatureStripe(gp::VXDirection::East, false));
    ASSERT_EQ(CountFeature(FeatureCategory::Bomb), 12);
    for (int i = 0; i < 4; ++i) TileAt(pot)->Burst(nullptr, false, false);
    ASSERT_TRUE(board->CheckPopcornPotAction());
    RunUntil([&] { return CountFeature(FeatureCategory::Popcorn) == 2; }, 300);
    Frames(60);
    EXPECT_EQ(CountFeature(FeatureCategory::Popcorn), 2) << "both stripes, and only they";
    EXPECT_EQ(CountFeature(FeatureCategory::Bomb), 12);
}

// A star takes a new colour at each turn's end by the stage's star type; a star made this
// turn (its skip flag set) waits one turn end.
TEST_F(BlockGimmickTest, AStarChangesItsColourAtTheTurnsEndByTheStarType) {
    struct Case {
        const char* type;
        bool skip;
        bool changes;
    };
    for (const Case& c :
         {Case{"None", false, false}, Case{"All", false, true}, Case{"Two", false, true}, Case{"All", true, false}}) {
        SCOPED_TRACE(std::string(c.type) + (c.skip ? " skipped" : ""));
        Json stage = Board();
        stage["StarType"] = c.type;
        Put(stage, {4, 0}, {{"Category", "White"}, {"Feature", "Star"}});
        LoadStage(stage);
        gp::Block* star = BlockAt({4, 0});
        ASSERT_NE(star, nullptr);
        ASSERT_NE(star->GetStar(), nullptr);
        EXPECT_EQ(star->GetStar()->category(), Category::White);
        star->skipChangeAction = c.skip;
        Swap({2, 1}, {2, 2});
        ASSERT_EQ(BlockAt({4, 0}), star);
        EXPECT_EQ(star->category() != Category::White, c.changes);
        EXPECT_FALSE(star->skipChangeAction);
        EXPECT_EQ(star->GetStar()->category(), star->category()) << "the overlay follows the colour";
        EXPECT_NE(star->category(), Category::Happiness);
    }
}

// A star out of a random box sits out the turn's end it came in, and a stage whose stars kept
// their colour lets them alternate from then on.
TEST_F(BlockGimmickTest, AStarOutOfARandomBoxWaitsOneTurnEndAndStarsAlternateFromThen) {
    Json stage = Board();
    stage["RandomBoxBlockRatioInfo"] = {{"BlockInfo", {{{"BlockName", "Star"}, {"Ratio", 1}}}}, {"TotalRatio", 1}};
    Put(stage, {4, 0}, {{"Category", "White"}, {"Feature", "RandomBox"}});
    LoadStage(stage);
    ASSERT_EQ(board->starType, gp::StarType::None);
    TileAt({4, 0})->Burst(nullptr, false, false);
    Frames(60);
    gp::Block* star = BlockAt({4, 0});
    ASSERT_NE(star, nullptr);
    ASSERT_EQ(star->feature(), FeatureCategory::Star);
    EXPECT_TRUE(star->skipChangeAction);
    EXPECT_EQ(board->starType, gp::StarType::Two);
    const Category first = star->category();
    Swap({2, 1}, {2, 2});
    ASSERT_EQ(BlockAt({4, 0}), star);
    EXPECT_EQ(star->category(), first) << "the new star sits out its first turn's end";
    EXPECT_FALSE(star->skipChangeAction);
    EXPECT_TRUE(board->CheckStar()) << "the next turn's end changes it";
    Frames(60);
    EXPECT_NE(star->category(), first) << "then it changes like every star of a Two stage";
}

// A random box opens into what its table draws, walking the weights in order: a content
// that keeps the block turns it, a stone or dust stays on the cell while the box breaks, and
// an all-zero table lets the box simply break. Every way, the box counts once as a broken
// block of its colour.
TEST_F(BlockGimmickTest, ARandomBoxOpensIntoTheContentItsWeightsDraw) {
    struct Case {
        Json contents;
        bool blockStays;
        FeatureCategory feature;
        gp::TileProperty property;
        int durability;
    };
    using P = gp::TileProperty;
    const Case cases[] = {
        {{{"Stone_3", 1}}, false, FeatureCategory::None, P::Stone, 3},
        {{{"Special", 1}}, true, FeatureCategory::Special, P::None, 0},
        {{{"Dust", 1}}, false, FeatureCategory::None, P::Dust, 0},
        {{{"Stone_5", 0}, {"Ribbon", 5}}, true, FeatureCategory::Ribbon, P::None, 0},
        {{{"Happiness", 2}}, true, FeatureCategory::None, P::None, 0},
        {{{"Special", 0}, {"Stone_2", 0}}, false, FeatureCategory::None, P::None, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.contents.dump());
        Json stage = Board();
        Json info = Json::array();
        for (auto& [name, weight] : c.contents.items()) info.push_back({{"BlockName", name}, {"Ratio", weight}});
        stage["RandomBoxBlockRatioInfo"] = {{"BlockInfo", info}};
        Put(stage, {4, 0}, {{"Category", "White"}, {"Feature", "RandomBox"}});
        LoadStage(stage);
        gp::Block* box = BlockAt({4, 0});
        ASSERT_NE(box, nullptr);
        const int whites = gp::GameUIControl::_arrBreakBlockCount[static_cast<int>(Category::White)];
        TileAt({4, 0})->Burst(nullptr, false, false);
        EXPECT_EQ(gp::GameUIControl::_arrBreakBlockCount[static_cast<int>(Category::White)], whites + 1)
            << "the box counts once as a broken block of its colour";
        if (c.blockStays) {
            EXPECT_EQ(BlockAt({4, 0}), box) << "the box turned into its content on the spot";
            EXPECT_EQ(box->feature(), c.feature);
            if (c.contents.begin().key() == "Happiness") EXPECT_EQ(box->category(), Category::Happiness);
        } else {
            EXPECT_NE(BlockAt({4, 0}), box) << "the box left its cell";
        }
        if (c.property != P::None) {
            EXPECT_TRUE(Has({4, 0}, c.property));
            if (c.durability > 0) EXPECT_EQ(Durability({4, 0}, c.property), c.durability);
        }
        EXPECT_EQ(board->cleanDust(), c.property == P::Dust) << "dust from a box skips this move's spread";
        Frames(60);
        if (c.property != P::None) EXPECT_TRUE(Has({4, 0}, c.property)) << "the box's own burst spares what it left";
    }
}

// A box that opens into a coloured special draws its colour from Pink up; a stage whose only
// colour in play is Happiness has none to draw, and its box still opens, into a Pink one.
TEST_F(BlockGimmickTest, ARandomBoxOnAHappinessOnlyStageOpensIntoAPinkSpecial) {
    Json stage = Board();
    stage["RandomBoxBlockRatioInfo"] = {{"BlockInfo", Json::array({{{"BlockName", "Ribbon"}, {"Ratio", 1}}})}};
    Put(stage, {4, 0}, {{"Category", "White"}, {"Feature", "RandomBox"}});
    LoadStage(stage);
    board->SetMaxCategory(1);
    gp::Block* box = BlockAt({4, 0});
    ASSERT_NE(box, nullptr);
    TileAt({4, 0})->Burst(nullptr, false, false);
    EXPECT_EQ(BlockAt({4, 0}), box);
    EXPECT_EQ(box->feature(), FeatureCategory::Ribbon);
    EXPECT_EQ(box->category(), Category::Pink);
}

// A bubble takes the first hit for its block: the block stays, counts nothing, and only
// the next hit breaks it, counting then. A bubbled block is not matched.
TEST_F(BlockGimmickTest, ABubbleTakesTheFirstHitAndTheBlockCountsAtTheSecond) {
    Json stage = Board();
    stage["MissionData"] = {{"MissionList", {{{"Category", "Pink"}, {"Count", 2}}}}};
    Put(stage, {4, 0}, {{"Category", "Pink"}, {"Bubbled", true}});
    Put(stage, {1, 1}, {{"Category", "Pink"}, {"Bubbled", true}});
    LoadStage(stage);
    gp::Block* bubbled = BlockAt({4, 0});
    ASSERT_TRUE(bubbled->isBubbled());
    TileAt({4, 0})->Burst(nullptr, false, false);
    Frames(90);
    EXPECT_EQ(BlockAt({4, 0}), bubbled);
    EXPECT_FALSE(bubbled->isBubbled());
    EXPECT_EQ(bubbled->category(), Category::Pink);
    EXPECT_EQ(gp::MissionControl::instance->Counters()[0].left, 2) << "a popped bubble counts nothing";
    TileAt({4, 0})->Burst(nullptr, false, false);
    Frames(90);
    EXPECT_EQ(gp::MissionControl::instance->Counters()[0].left, 1);
    EXPECT_FALSE(gp::MissionControl::instance->IsMissionClear());

    // While bubbled a block takes no part in a run; once popped it does.
    gp::BoardTile* cell = TileAt({1, 1});
    ASSERT_TRUE(BlockAt({1, 1})->isBubbled());
    EXPECT_FALSE(cell->IsBreakable());
    cell->Burst(nullptr, false, false);
    EXPECT_FALSE(BlockAt({1, 1})->isBubbled());
    EXPECT_TRUE(cell->IsBreakable());
}

// A popcorn made while no pickup can fly (no goal panel yet) still counts, but its counter
// update is lost with the flight: the next landing shows what its own popcorn left.
TEST_F(BlockGimmickTest, APopcornWithoutAFlightLeavesTheNextLandingItsOwnCount) {
    Json stage = Board();
    stage["MissionType"] = "MakePopcorn";
    stage["MissionData"] = {{"MissionList", {{{"Category", "None"}, {"Count", 2}}}}};
    Put(stage, {4, 1}, {{"Category", "Blue"}, {"Feature", "Popcorn"}});
    Put(stage, {2, 1}, {{"Category", "Blue"}, {"Feature", "Popcorn"}});
    LoadStage(stage);
    auto* goals = gp::MissionControl::instance;
    TileAt({4, 1})->Burst(nullptr, false, false);
    EXPECT_EQ(goals->GetMissionCount(), 1);
    EXPECT_EQ(goals->Counters()[0].left, 2) << "no flight, no counter update";
    board->SetMissionItem(board->GetNode()->AddChild("MissionItem"));  // where the popcorn flies
    TileAt({2, 1})->Burst(nullptr, false, false);
    EXPECT_TRUE(goals->IsMissionClear());
    EXPECT_TRUE(RunUntil([&] { return goals->Counters()[0].left == 0; }, 600)) << "the landing shows 0, not 1";
}

// The board's popcorn flight counts nothing itself: its caller's action runs once, on landing,
// and never when there is no goal panel to fly to. It takes off from the block, also when the
// block stands off its cell's centre.
TEST_F(BlockGimmickTest, APopcornFlightRunsItsActionOnceOnLandingAndNeverWithoutAPanel) {
    Json stage = Board();
    Put(stage, {4, 1}, {{"Category", "Blue"}, {"Feature", "Popcorn"}});
    LoadStage(stage);
    int landed = 0;
    EXPECT_FALSE(board->GetPopcornEff(BlockAt({4, 1}), [&] { ++landed; }));
    RunUntil([] { return false; }, 120);
    EXPECT_EQ(landed, 0);
    engine::Node* panel = board->GetNode()->AddChild("MissionItem");
    board->SetMissionItem(panel);
    EXPECT_FALSE(board->GetPopcornEff(nullptr, [&] { ++landed; }));
    gp::Block* popcorn = BlockAt({4, 1});
    popcorn->trans()->SetLocalPosition(engine::Vec3(0, 40, 0));
    const engine::Vec3 from = popcorn->trans()->Position();
    ASSERT_TRUE(board->GetPopcornEff(popcorn, [&] { ++landed; }));
    const engine::Node* flight = panel->FindDeep("Block");
    ASSERT_NE(flight, nullptr);
    EXPECT_NEAR(flight->Position().x, from.x, 0.5f);
    EXPECT_NEAR(flight->Position().y, from.y + 8, 0.5f) << "from the block, not from its cell";
    popcorn->trans()->SetLocalPosition(engine::Vec3(0, 0, 0));
    EXPECT_EQ(landed, 0) << "not before it lands";
    EXPECT_TRUE(RunUntil([&] { return landed > 0; }, 600));
    RunUntil([] { return false; }, 120);
    EXPECT_EQ(landed, 1);
}

// Each kind's record is written back as it was read, with the part's current values: a
// bomb's timer as it stands, a cooler's first count however far it has run down. A kind
// without a name of its own goes out as its number and comes back whole.
TEST_F(BlockGimmickTest, BlockRecordsWriteBackWhatTheyRead) {
    LoadStage(Board());
    const std::vector<std::string> records = {
        R"({"Category":"Red","Feature":"Bomb","Timer":7,"Bubbled":false})",
        R"({"Category":"None","Feature":"Cooler","Direction":"West","Turn":3,"Bubbled":false})",
        R"({"Category":"Blue","Feature":"Dice","Durability":4,"Bubbled":true})",
        R"({"Category":"None","Feature":"PopcornPot","PopcornState":"FILLED","Bubbled":false})",
        // No rail under the cell: the kind stays, but no switch and the colour is kept.
        R"({"Category":"Pink","Feature":"Switch","Bubbled":false})",
        R"({"Category":"Yellow","Feature":"4194561","Bubbled":false})",
    };
    gp::Block* b = BlockAt({0, 0});
    for (const std::string& record : records) {
        b->SetBlockData(Json::parse(record));
        EXPECT_EQ(b->GetBlockData().dump(), record);
    }
    EXPECT_EQ(b->feature(), static_cast<FeatureCategory>(0x400101));

    b->SetBlockData(Json::parse(R"({"Category":"Red","Feature":"Bomb","Timer":7})"));
    ASSERT_NE(b->bombTimer(), nullptr);
    b->bombTimer()->SetTimer(2);
    EXPECT_EQ(b->GetBlockData()["Timer"], 2);
    b->SetBlockData(Json::parse(R"({"Category":"None","Feature":"Cooler","Turn":3})"));
    ASSERT_NE(b->cooler(), nullptr);
    b->cooler()->SetRemainTurn(1);
    EXPECT_EQ(b->GetBlockData()["Turn"], 3);
    EXPECT_EQ(b->GetBlockData()["Direction"], "South");

    // A number block put out of play takes the colour Max and counts as no colour.
    b->SetBlockData(Json::parse(R"({"Category":"Pink","Feature":"Number","BlockNumber":"2"})"));
    b->SetNumberState(0);
    b->UpdateCategory();
    EXPECT_EQ(b->category(), Category::Max);
    EXPECT_TRUE(b->GetBurstCategory().empty());
}

// Goals, the clear bonus, swapped specials and the stage-end requests, on drawn boards
// played through the real turn machine, with a server that answers in place.
#include <functional>

#include "../game_puzzle_board/board_fixture.h"
#include "content/Event.pb.h"
#include "content/Game.pb.h"
#include "engine/anim/tween_component.h"
#include "engine/ui/label.h"
#include "engine/ui/sprite.h"
#include "engine/ui/template.h"
#include "game/core/master_source.h"
#include "game/core/push_cache.h"
#include "game/core/stage_type.h"
#include "game/puzzle/board/best_move.h"
#include "game/puzzle/goals/mission_control.h"
#include "game/puzzle/goals/mission_item.h"
#include "game/puzzle/puzzle_hooks.h"
#include "game/puzzle/stage/ingame_event_info.h"
#include "game/puzzle/stage/stage_end_families.h"
#include "game_ui/sound_log.h"

namespace {

using Json = nlohmann::ordered_json;

class StageTest : public BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        saved = gp::GameControl::Server();
        auto& s = gp::GameControl::Server();
        s.clear = [this](const Velmor::Game::ClearMainStageReq& req, auto ok, auto) {
            clears.push_back(req);
            Velmor::Game::ClearMainStageRes res;
            res.set_stageno(req.stageno());
            res.set_rewardstarqty(2);
            ok(res);
        };
        s.fail = [this](const Velmor::Game::FailMainStageReq& req, auto ok, auto) {
            fails.push_back(req);
            Velmor::Game::FailMainStageRes res;
            res.set_prestarqty(1);
            ok(res);
        };
        s.exit = [](const Velmor::Game::ExitMainStageReq&, auto ok, auto) { ok(Velmor::Game::ExitMainStageRes()); };
    }
    void TearDown() override {
        gp::GameControl::Server() = saved;
        BoardTest::TearDown();
    }
    // A drawn board whose goal is to collect `count` blocks of `colour`.
    void LoadGoal(const std::vector<std::string>& rows, const char* colour, int count, int turns = 20) {
        Json stage = Stage(rows, turns);
        stage["MissionData"] = {{"MissionCount", 1},
                                {"MissionList", Json::array({Json{{"Category", colour}, {"Count", count}}})}};
        control->stageEditorPresent = true;
        LoadStage(stage);
        control->stageEditorPresent = false;  // the requests go to the server
    }
    int Left() const { return control->missionControl.Counters().at(0).left; }
    int Broken(gp::Category c) const { return gp::GameUIControl::_arrBreakBlockCount[static_cast<int>(c)]; }
    void PlayToEnd() {
        RunUntil([&] { return control->result != gp::StageResult::Playing; }, 20000);
    }

    gp::GameControl::StageEndServer saved;
    std::vector<Velmor::Game::ClearMainStageReq> clears;
    std::vector<Velmor::Game::FailMainStageReq> fails;
};

const std::vector<std::string> kThreePinks = {
    "b y w y b",
    "y b y b y",
    "b y p b y",
    "p p y w b",
};

TEST_F(StageTest, CollectGoalClearsAtItsCountAndNotBefore) {
    // Four pinks wanted, the swap breaks three: the counter shows what is left, no clear.
    LoadGoal(kThreePinks, "Pink", 4);
    EXPECT_EQ(Left(), 4);
    Swap({2, 1}, {2, 0});
    const int pinks = Broken(gp::Category::Pink);
    ASSERT_GE(pinks, 3);
    if (pinks < 4) {
        EXPECT_EQ(Left(), 4 - pinks);
        EXPECT_FALSE(control->missionControl.IsMissionClear());
        EXPECT_EQ(control->result, gp::StageResult::Playing);
        EXPECT_TRUE(clears.empty());
    }
    // Three wanted: the same swap meets it exactly and the stage clears.
    clears.clear();
    LoadGoal(kThreePinks, "Pink", 3);
    EXPECT_FALSE(control->missionControl.IsMissionClear());
    Swap({2, 1}, {2, 0});
    EXPECT_TRUE(control->missionControl.IsMissionClear());
    EXPECT_EQ(Left(), 0);
    PlayToEnd();
    EXPECT_EQ(control->result, gp::StageResult::Cleared);
    ASSERT_EQ(clears.size(), 1u);
    EXPECT_EQ(clears[0].clearblockmap().at("PINK"), Broken(gp::Category::Pink));
    EXPECT_EQ(clears[0].usedmovecnt(), 1);
}

TEST_F(StageTest, GoalCountersAreLaidOutByUnitsAndFollowTheCount) {
    engine::Node* area = board->GetNode()->AddChild("GoalArea");
    control->missionControl.SetGoalArea(area, gp::MissionItem::BuildTemplate(area));
    auto load = [&](std::vector<std::pair<const char*, int>> units) {
        Json list = Json::array();
        for (auto [colour, count] : units) list.push_back(Json{{"Category", colour}, {"Count", count}});
        Json stage = Stage(kThreePinks, 20);
        stage["MissionData"] = {{"MissionCount", list.size()}, {"MissionList", list}};
        control->stageEditorPresent = true;
        LoadStage(stage);
        control->stageEditorPresent = false;
        return control->missionControl.mission()->missionItems();
    };
    // Two units: side by side at 0.8, each with its colour's icon and count.
    auto items = load({{"Pink", 3}, {"Blue", 5}});
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0]->IconName(), "icon_mission_006");
    EXPECT_EQ(items[1]->IconName(), "icon_mission_007");
    EXPECT_LT(items[0]->GetNode()->LocalPosition().x, 0);
    EXPECT_GT(items[1]->GetNode()->LocalPosition().x, 0);
    EXPECT_FLOAT_EQ(items[0]->GetNode()->LocalScale().x, 0.8f);
    EXPECT_EQ(control->missionControl.GetMissionItem("Blue"), items[1].Get());
    EXPECT_EQ(control->missionControl.GetMissionItem(), nullptr);  // no single counter
    // The swap breaks the three pinks: the pink counter ticks, the blue one waits.
    Swap({2, 1}, {2, 0});
    EXPECT_EQ(items[0]->CountText(), "0");
    EXPECT_TRUE(items[0]->completeShown());
    EXPECT_EQ(items[1]->CountText(), "5");
    EXPECT_FALSE(items[1]->completeShown());
    EXPECT_FALSE(control->missionControl.IsMissionClear());

    // Three and four units stand in two rows at 0.55, each with a larger tick and number; the
    // lower row high enough for its numbers to stay on the goal card.
    for (size_t n : {3u, 4u}) {
        SCOPED_TRACE(n);
        std::vector<std::pair<const char*, int>> units = {{"Pink", 1}, {"Blue", 2}, {"Red", 3}, {"White", 4}};
        units.resize(n);
        items = load(units);
        ASSERT_EQ(items.size(), n);
        const engine::Vec2 grid[] = {{-28, 18}, {28, 18}, {n == 3 ? 0.0f : -28.0f, -18}, {28, -18}};
        for (size_t i = 0; i < n; ++i) {
            EXPECT_EQ(items[i]->GetNode()->LocalPosition(), gp::GoalLayout(grid[i])) << i;
            EXPECT_FLOAT_EQ(items[i]->GetNode()->LocalScale().x, 0.55f);
            EXPECT_EQ(items[i]->GetNode()->Find("Panel_Count/Label_Count")->GetComponent<engine::UILabel>()->FontSize(),
                      30);
            EXPECT_FLOAT_EQ(items[i]->GetNode()->Find("Sprite_Complete")->LocalScale().x, 1.2f);
        }
    }
    // Loading again rebuilds the counters; five units all stand on one spot at 0.55.
    items = load({{"Pink", 1}, {"Blue", 1}, {"Red", 1}, {"White", 1}, {"Yellow", 1}});
    ASSERT_EQ(items.size(), 5u);
    EXPECT_EQ(area->Find("missionType")->Children().size(), 5u);
    for (const auto& item : items) {
        EXPECT_EQ(item->GetNode()->LocalPosition(), items[0]->GetNode()->LocalPosition());
        EXPECT_FLOAT_EQ(item->GetNode()->LocalScale().x, 0.55f);
    }
    // A negative count shows as 0 with the tick.
    items[0]->UpdateSingleCount(-3);
    EXPECT_EQ(items[0]->CountText(), "0");
    EXPECT_TRUE(items[0]->completeShown());
    // Single-counter goals show one counter set by their own setter; it follows the reports.
    control->missionControl.SetMissionType(gp::MissionType::FindFake);
    control->missionControl.SetMissionData(Json{{"MissionList", Json::array({Json{{"Count", 2}}})}});
    control->missionControl.ShowMission();
    gp::MissionItem* fake = control->missionControl.GetMissionItem();
    ASSERT_NE(fake, nullptr);
    EXPECT_EQ(fake->IconName(), "icon_mission_012");
    EXPECT_EQ(fake->CountText(), "2");
    control->missionControl.UpdateMission(1);
    EXPECT_EQ(fake->CountText(), "1");
    EXPECT_EQ(control->missionControl.GetAchievementCount(gp::MissionType::FindFake), 0);
    EXPECT_EQ(control->missionControl.GetMissionRewardTotalCount(), 0);
    control->missionControl.SetGoalArea(nullptr, nullptr);
}

TEST_F(StageTest, SushiWidgetShowsItsColourAndCountsDownToItsTick) {
    gp::SushiMissionItem* item = gp::SushiMissionItem::Build(board->GetNode());
    EXPECT_FALSE(item->GetNode()->ActiveSelf());
    EXPECT_EQ(item->missionCount(), -1);
    item->SetInfo(gp::Category::Blue, 3);
    EXPECT_TRUE(item->GetNode()->ActiveSelf());
    EXPECT_EQ(item->riceSprite(), "block_sushi_oxa_02");
    EXPECT_EQ(item->plateSprite(), "block_sushiPlate_oxa");
    EXPECT_EQ(item->CountText(), "3");
    item->SetMissionCount(2);
    EXPECT_TRUE(item->GetNode()->Find("Sprite_Shine")->ActiveSelf());  // a lower count shines
    EXPECT_EQ(item->CountText(), "2");
    item->SetMissionCount(0);
    EXPECT_EQ(item->CountText(), "");  // the tick takes the number's place
    EXPECT_TRUE(item->completeShown());
    Frames(60);
    EXPECT_FALSE(item->GetNode()->Find("Sprite_Shine")->ActiveSelf());
    // Another colour keeps the rice and shows the empty plate.
    item->Init();
    item->SetInfo(gp::Category::Random, 1);
    EXPECT_EQ(item->plateSprite(), "block_sushi_none");
    EXPECT_EQ(item->riceSprite(), "block_sushi_oxa_02");
}

// The goal is made again only for another type; new data resets its counts and its clear
// flag, and only showing it resets the clear effect's flag.
TEST_F(StageTest, TheSameGoalTypeKeepsItsGoalAndItsDataKeepsTheClearEffect) {
    gp::MissionControl goals;
    EXPECT_FALSE(goals.SetMissionType(gp::MissionType::None)) << "no goal already";
    ASSERT_TRUE(goals.SetMissionType(gp::MissionType::FindFoot));
    gp::Mission* goal = goals.mission();
    EXPECT_FALSE(goals.SetMissionType(gp::MissionType::FindFoot));
    EXPECT_EQ(goals.mission(), goal);
    const Json one{{"MissionList", Json::array({Json{{"Count", 1}}})}};
    goals.SetMissionData(one);
    goals.UpdateMission(std::string("Foot"), false);
    ASSERT_TRUE(goals.IsMissionClear());
    goals.SetMissionClearEff(true);
    goals.SetMissionData(one);
    EXPECT_FALSE(goals.IsMissionClear());
    EXPECT_TRUE(goals.IsMissionClearEff());
    goals.ShowMission();
    EXPECT_FALSE(goals.IsMissionClearEff());
    EXPECT_TRUE(goals.SetMissionType(gp::MissionType::None));
    EXPECT_EQ(goals.mission(), nullptr);
    EXPECT_FALSE(goals.SetMissionType(gp::MissionType::None));
    EXPECT_TRUE(goals.GetMissionData().is_null()) << "a stage with no goal writes no goal data";
}

TEST_F(StageTest, CountingGoalsCountOnlyTheirOwnReport) {
    gp::MissionControl goals;
    goals.SetMissionType(gp::MissionType::FindFoot);
    goals.SetMissionData(Json{{"MissionList", Json::array({Json{{"Count", 2}}})}});
    goals.UpdateMission(1);                           // a fake's report: not this goal's
    goals.UpdateMission(std::string("None"), false);  // nor a text of another kind
    EXPECT_EQ(goals.GetMissionCount(), 2);
    EXPECT_EQ(goals.GetMissionCount("FishingHole"), 0) << "no counter of that name";
    goals.UpdateMission(std::string("Foot"), false);
    EXPECT_FALSE(goals.IsMissionClear());
    goals.UpdateMission(std::string("Foot"), false);
    EXPECT_TRUE(goals.IsMissionClear());
    // Written back, the count is the stage's number of feet, whatever the goal was.
    board->footBlockCount = 3;
    EXPECT_EQ(goals.GetMissionData()["MissionList"][0]["Count"], 3);
}

TEST_F(StageTest, BonusTimeTurnsMovesLeftIntoHappiness) {
    LoadGoal(kThreePinks, "Pink", 3, 13);
    const float start = control->playingTime();
    Swap({2, 1}, {2, 0});
    PlayToEnd();
    ASSERT_EQ(control->result, gp::StageResult::Cleared);
    EXPECT_EQ(board->remainTurnCount, 12);
    EXPECT_EQ(board->turnCount(), 0);
    EXPECT_EQ(control->happiness.bonusHappiness(), 36);  // three a move
    ASSERT_EQ(clears.size(), 1u);
    EXPECT_EQ(clears[0].remainmovecnt(), 12);
    EXPECT_EQ(clears[0].clearblockmap().at("PANKORO"), control->happiness.happiness());
    // Nine waits of 0.1 s, three of 0.05 s, then 1 s and 0.3 s.
    EXPECT_GE(control->playingTime() - start, 0.9f + 0.15f + 1.3f);
    EXPECT_FLOAT_EQ(gp::GameUIControl::BonusWait(9), 0.1f);
    EXPECT_FLOAT_EQ(gp::GameUIControl::BonusWait(10), 0.05f);

    // A successive-victories stage takes the same bonus at once: no move counter's show, no
    // effect holding the turn, no moves recorded for the report.
    LoadGoal(kThreePinks, "Pink", 99, 13);
    board->stageType = 16;
    const int bonus = control->happiness.bonusHappiness();
    board->BurstBonusBlocks();
    EXPECT_EQ(control->happiness.bonusHappiness() - bonus, 39);
    EXPECT_EQ(board->turnCount(), 0);
    EXPECT_EQ(board->effCount(), 0);
    EXPECT_EQ(board->remainTurnCount, 0);
    EXPECT_TRUE(board->moveCountClip.empty());
}

// The clear goes out once the gauge's label shows the count, polled every 0.1 s, and at the
// latest after ten polls, with the label set to the count.
TEST_F(StageTest, TheClearWaitsForTheGaugeLabelAtMostTenPolls) {
    constexpr float kFrame = 1.0f / 60;
    struct Case {
        const char* what;
        float catchUp;  // seconds after the settled clear when the label catches up; < 0 never
        float extraWait;
    };
    const Case cases[] = {{"settled", 0, 0}, {"caught up after 0.25 s", 0.25f, 0.3f}, {"never", -1, 1.0f}};
    float settled = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clears.clear();
        LoadGoal(kThreePinks, "Pink", 3, 1);  // the last move meets the goal: no bonus
        control->clearEffectShown = false;
        auto& h = control->happiness;
        const int count = h.labelHappiness() + 5;
        if (c.extraWait > 0) h.SetHappiness(count);  // five points the label has not shown yet
        Drag({2, 1}, {2, 0});
        ASSERT_TRUE(RunUntil([&] { return control->clearEffectShown; }, 20000));
        int frames = 0;
        for (; clears.empty() && frames < 600; ++frames) {
            if (c.catchUp > 0 && h.labelHappiness() != count && frames * kFrame >= settled + c.catchUp)
                h.SetLabelHappiness(count);
            Frames(1);
        }
        ASSERT_EQ(clears.size(), 1u);
        const float took = frames * kFrame;
        if (c.extraWait == 0) settled = took;
        EXPECT_NEAR(took - settled, c.extraWait, 0.05f);
        if (c.extraWait > 0) EXPECT_EQ(h.labelHappiness(), count);
    }
}
TEST_F(StageTest, AClearedTowerFloorBelowTheTenthBuildsTheNextFloorAndSendsNothing) {
    // Floor 1 of the tower with 4 moves: one swap meets the goal, three moves are carried up.
    board->stageType = 3;
    board->selectedStage = 1;
    control->stageNo = 1;
    std::vector<std::pair<int, int>> loaded;
    int failCountResets = 0;
    control->loadStageFile = [&](int mode, int stageNo) -> std::optional<Json> {
        loaded.emplace_back(mode, stageNo);
        Json next = Stage(kThreePinks, 20);
        next["MissionData"] = {{"MissionList", Json::array({Json{{"Category", "Pink"}, {"Count", 30}}})}};
        return next;
    };
    control->resetFailCount = [&] { ++failCountResets; };
    LoadGoal(kThreePinks, "Pink", 3, 4);
    control->stageEditorPresent = true;  // the next floor starts without the goal screen
    Swap({2, 1}, {2, 0});
    ASSERT_TRUE(RunUntil([&] { return control->stageNo == 2 && Settled(); }, 20000));
    EXPECT_EQ(loaded, (std::vector<std::pair<int, int>>{{3, 2}}));
    EXPECT_EQ(board->selectedStage, 2);
    EXPECT_EQ(board->levelText, "2F");
    EXPECT_EQ(failCountResets, 1);
    // The moves left come up as the floor's moves (the file's 20 are not used), the moves
    // used so far stay counted, and nothing was sent for floor 1.
    EXPECT_EQ(board->turnInitCount, 3);
    EXPECT_EQ(board->turnUsedCount(), 1);
    EXPECT_EQ(control->result, gp::StageResult::Playing);
    EXPECT_TRUE(clears.empty());
}

// The tenth floor ends the run as any stage ends: the moves left turn into happiness and the
// report names how many there were; a run left on the third floor names the second, and as no
// closing bonus began it names no moves left.
TEST_F(StageTest, ATowerRunReportsTheMovesItsClosingBonusBeganWith) {
    std::vector<gp::StageEndReport> sent;
    gp::GameControl::Server().event = [&](ZELT_StageType, const gp::StageEndReport& report, auto reply, auto) {
        sent.push_back(report);
        reply(gp::StageEndReply());
        return true;
    };
    auto floor = [&](int n) {
        board->stageType = 3;
        board->selectedStage = n;
        control->stageNo = n;
        control->serverTurnCount = 4;  // the moves carried up to the floor
        LoadGoal(kThreePinks, "Pink", 3, 4);
    };
    floor(10);
    const int bonusBefore = control->happiness.bonusHappiness();
    Swap({2, 1}, {2, 0});
    PlayToEnd();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].kind, gp::StageEndKind::Clear);
    EXPECT_EQ(sent[0].stageNo, 10);
    EXPECT_EQ(sent[0].remainMoveCnt, 3);
    EXPECT_EQ(board->turnCount(), 0);
    EXPECT_EQ(control->happiness.bonusHappiness() - bonusBefore, 9);  // three a move
    EXPECT_EQ(sent[0].usedMoveCnt, 1);

    floor(3);
    control->RequestClearPankoroTowerEventStage(true);  // the pause screen's way home
    Frames(10);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].kind, gp::StageEndKind::Clear);
    EXPECT_EQ(sent[1].stageNo, 2);
    EXPECT_EQ(sent[1].remainMoveCnt, 0);
    EXPECT_TRUE(clears.empty());
}

TEST_F(StageTest, ALostTowerFloorOffersTheContinueThreeTimesInARun) {
    for (int count : {1, 3, 4}) {
        SCOPED_TRACE(count);
        board->stageType = 3;
        board->selectedStage = 1;
        int offers = 0;
        control->screens.offerContinue = [&](int) { ++offers; };
        control->failCount = [count] { return count; };
        control->InputEnabled = true;  // the loss before locked the board for its offer
        LoadGoal(kThreePinks, "Pink", 50, 1);
        Swap({2, 1}, {2, 0});
        RunUntil([&] { return offers > 0; }, 600);
        EXPECT_EQ(offers, count <= 3 ? 1 : 0);
        EXPECT_TRUE(fails.empty());  // the tower never sends the main stage's fail
    }
}

TEST_F(StageTest, ATowerFloorThatCannotBeReadLeavesForTheTown) {
    board->stageType = 3;
    board->selectedStage = 1;
    control->loadStageFile = [](int, int) -> std::optional<Json> { return std::nullopt; };
    bool leftForTown = false;
    control->onMoveToLobby = [&] { leftForTown = true; };
    LoadGoal(kThreePinks, "Pink", 3, 4);
    Swap({2, 1}, {2, 0});
    EXPECT_TRUE(RunUntil([&] { return leftForTown; }, 20000));
    EXPECT_TRUE(clears.empty());
}

TEST_F(StageTest, SpecialsLeftAtClearBurstBeforeTheBonus) {
    LoadGoal(kThreePinks, "Pink", 3, 5);
    BlockAt({0, 3})->SetFeature(gp::FeatureCategory::StripeNS);
    BlockAt({4, 3})->SetFeature(gp::FeatureCategory::Ribbon);
    Swap({2, 1}, {2, 0});
    PlayToEnd();
    EXPECT_EQ(control->result, gp::StageResult::Cleared);
    EXPECT_GE(Broken(static_cast<gp::Category>(7)), 1);  // the stripe went off
    EXPECT_EQ(CountFeature(gp::FeatureCategory::Stripe), 0);
}

TEST_F(StageTest, TwoStripesSwappedSweepARowAndAColumn) {
    LoadGoal({"b y w y b", "y b y b y", "w y p b y", "b w y w b"}, "Red", 99);
    BlockAt({1, 1})->SetFeature(gp::FeatureCategory::StripeNS);
    BlockAt({2, 1})->SetFeature(gp::FeatureCategory::StripeEW);
    int before = 0;
    for (int c = 0; c < 7; ++c) before += gp::GameUIControl::_arrBreakBlockCount[c];
    Swap({1, 1}, {2, 1});
    int after = 0;
    for (int c = 0; c < 7; ++c) after += gp::GameUIControl::_arrBreakBlockCount[c];
    EXPECT_GE(after - before, 7);  // the row and the column through the first, less the pair
    EXPECT_EQ(board->turnCount(), 19);
    EXPECT_EQ(control->result, gp::StageResult::Playing);
}

TEST_F(StageTest, TwoSpecialsSwappedBurstTheWholeBoard) {
    LoadGoal({"b y w y b", "y b y b y", "w y p b y", "b w y w b"}, "Red", 99);
    BlockAt({1, 1})->SetFeature(gp::FeatureCategory::Special);
    BlockAt({1, 2})->SetFeature(gp::FeatureCategory::Special);
    int before = 0;
    for (int c = 0; c < 7; ++c) before += gp::GameUIControl::_arrBreakBlockCount[c];
    Swap({1, 1}, {1, 2});
    int after = 0;
    for (int c = 0; c < 7; ++c) after += gp::GameUIControl::_arrBreakBlockCount[c];
    EXPECT_GE(after - before, 18);  // every other cell of the 5 x 4 board
    EXPECT_EQ(board->turnCount(), 19);
}

// A swap bursts by the combination table only when neither block is bubbled and both are
// specials, or one is the Special and the other has a colour; else it is checked as a run.
TEST_F(StageTest, OnlySpecialPairsOfUnbubbledBlocksSwapAsSpecials) {
    using F = gp::FeatureCategory;
    struct Case {
        const char* what;
        F first, second;
        bool secondColourless, secondBubbled, special;
    };
    const Case cases[] = {
        {"two specials", F::Special, F::Special, false, false, true},
        {"special and a plain block", F::Special, F::None, false, false, true},
        {"plain block and a special", F::None, F::Special, false, false, true},
        {"stripe and ribbon", F::StripeNS, F::Ribbon, false, false, true},
        {"ribbon and stripe", F::Ribbon, F::StripeEW, false, false, true},
        {"special and a colourless block", F::Special, F::None, true, false, false},
        {"special onto a bubbled block", F::Special, F::None, false, true, false},
        {"two stripes, one bubbled", F::StripeNS, F::StripeEW, false, true, false},
        {"stripe and a plain block", F::StripeNS, F::None, false, false, false},
    };
    for (const Case& c : cases) {
        LoadGoal({"b y w y b", "y b y b y", "w y p b y", "b w y w b"}, "Red", 99);
        gp::Block* first = BlockAt({1, 1});
        gp::Block* second = BlockAt({2, 1});
        first->SetFeature(c.first);
        second->SetFeature(c.second);
        if (c.secondColourless) second->SetCategory(gp::Category::None);
        if (c.secondBubbled) second->SetIsBubbled(true);
        EXPECT_EQ(gp::GameControl::IsSpecialSwap(first, second), c.special) << c.what;
    }
    // A Special dragged onto a bubbled block makes no run there: it swaps back, no move spent.
    LoadGoal({"b y w y b", "y b y b y", "w y p b y", "b w y w b"}, "Red", 99);
    BlockAt({1, 1})->MakeFeatureSpecial(false);  // a Special has no colour
    BlockAt({2, 1})->SetIsBubbled(true);
    const auto picture = Picture();
    Swap({1, 1}, {2, 1});
    EXPECT_EQ(Picture(), picture);
    EXPECT_EQ(BlockAt({1, 1})->feature(), F::Special);
    EXPECT_EQ(board->turnCount(), 20);
}

TEST_F(StageTest, ABadSwapReturnsAndSpendsNoMove) {
    LoadGoal({"b y w y b", "y b y b y", "w y p b y", "b w y w b"}, "Red", 99);
    const auto picture = Picture();
    Swap({0, 0}, {1, 0});
    EXPECT_EQ(Picture(), picture);
    EXPECT_EQ(board->turnCount(), 20);
}

TEST_F(StageTest, LostStageSendsTheFailRequest) {
    LoadGoal(kThreePinks, "Pink", 50, 1);
    Swap({2, 1}, {2, 0});
    PlayToEnd();
    EXPECT_EQ(control->result, gp::StageResult::Failed);
    ASSERT_EQ(fails.size(), 1u);
    EXPECT_EQ(fails[0].usedmovecnt(), 1);
    EXPECT_TRUE(fails[0].clearblockmap().contains("MINI_TICKET"));
    EXPECT_EQ(control->preStarQty, 1);
}

TEST_F(StageTest, BestMoveGoesForTheWantedColour) {
    // Swapping (2,1) down makes a pink run; (1,3)-(2,3) a yellow one. Pink is wanted.
    LoadGoal(kThreePinks, "Pink", 10);
    auto move = gp::FindBestMove(*board, control);
    ASSERT_TRUE(move.has_value());
    gp::Block* a = BlockAt({move->from.x, move->from.y});
    gp::Block* b = BlockAt({move->to.x, move->to.y});
    EXPECT_TRUE(a->category() == gp::Category::Pink || b->category() == gp::Category::Pink);
    // The bot plays it through the pointer and the goal moves.
    Swap({move->from.x, move->from.y}, {move->to.x, move->to.y});
    EXPECT_LT(Left(), 10);
}

}  // namespace

namespace {

using Z = ZELT_StageType;

// The stage end of a mode without a server: the stage editor's play records, the numbers
// each mode reports, and the modes that send nothing.
class StageEndTest : public StageTest {
protected:
    void SetUp() override {
        StageTest::SetUp();
        LoadGoal(kThreePinks, "Pink", 50);
        control->screens.WritePlayRecordCSV = [this](bool isClear) { records.push_back(isClear); };
        control->screens.showFail = [this](int) { ++failScreens; };
        control->screens.setPacketInputEnable = [this](bool on) { locks.push_back(on); };
    }
    std::vector<bool> records, locks;
    int failScreens = 0;
};

TEST_F(StageEndTest, TheStageEditorKeepsPlayRecordsAndSendsNothing) {
    control->stageEditorPresent = true;
    struct Case {
        Z mode;
        bool fail;
        bool recorded;  // the record written: clear (true) or failed (false)
    };
    // A lost tower floor is recorded as failed, though the tower reports it with its clear.
    for (Case c : {Case{Z::NORMAL_STAGE, false, true}, Case{Z::NORMAL_STAGE, true, false},
                   Case{Z::TILVI_STAGE, false, true}, Case{Z::KOBTOWER_STAGE, true, false}}) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        records.clear();
        board->stageType = static_cast<int>(c.mode);
        if (c.fail)
            control->RequestFailStage();
        else
            control->RequestClearStage();
        Frames(120);
        EXPECT_EQ(records, std::vector<bool>{c.recorded});
        EXPECT_EQ(failScreens, 0);  // the failed effect plays with no result screen
    }
    // Leaving records nothing and never runs the completion.
    bool completed = false;
    records.clear();
    for (Z mode : {Z::NORMAL_STAGE, Z::CARTOON_STAGE}) {
        board->stageType = static_cast<int>(mode);
        control->RequestAbortStage(true, [&] { completed = true; });
    }
    EXPECT_TRUE(records.empty());
    EXPECT_FALSE(completed);
    EXPECT_TRUE(clears.empty());
    EXPECT_TRUE(fails.empty());
    EXPECT_TRUE(locks.empty());
}

TEST_F(StageEndTest, EachModeReportsItsOwnStageNumber) {
    struct Case {
        Z mode;
        int selected;
        bool towerFail;
        int reported;
    };
    control->bingoSetNum = 2;
    control->continuousBonusStage = true;
    for (Case c : {Case{Z::BINGO_STAGE, 31, false, 6}, Case{Z::CONTINUOUSCLEAR_STAGE, 5, false, 1},
                   Case{Z::KOBTOWER_STAGE, 10, false, 10}, Case{Z::KOBTOWER_STAGE, 4, true, 3},
                   Case{Z::TILVI_STAGE, 7, false, 7}}) {
        board->stageType = static_cast<int>(c.mode);
        control->stageNo = c.selected;
        EXPECT_EQ(control->StageNoOfMode(c.towerFail), c.reported) << static_cast<int>(c.mode);
    }
}

// An event mode's report goes to the stage-end server (the soak answers it in place), with the
// mode's own number, and its answer ends the play; a mode the server has no message for
// releases the lock it took.
TEST_F(StageEndTest, AnEventReportGoesToTheServerAndItsAnswerEndsThePlay) {
    std::vector<std::pair<Z, gp::StageEndReport>> sent;
    bool known = true;
    gp::GameControl::Server().event = [&](Z mode, const gp::StageEndReport& report, auto reply, auto) {
        sent.emplace_back(mode, report);
        if (!known) return false;
        gp::StageEndReply res;
        res.stageNo = report.stageNo;
        reply(res);
        return true;
    };
    board->stageType = static_cast<int>(Z::BINGO_STAGE);
    control->bingoSetNum = 2;
    control->stageNo = 31;
    known = false;
    control->RequestClearStage();
    Frames(10);
    EXPECT_EQ(locks, (std::vector<bool>{false, true}));
    EXPECT_EQ(control->result, gp::StageResult::Playing);
    known = true;
    locks.clear();
    control->RequestClearStage();
    Frames(120);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].first, Z::BINGO_STAGE);
    EXPECT_EQ(sent[1].second.kind, gp::StageEndKind::Clear);
    EXPECT_EQ(sent[1].second.stageNo, 6);
    EXPECT_EQ(locks, (std::vector<bool>{false, true}));
    EXPECT_EQ(control->result, gp::StageResult::Cleared);
}

// A main stage's report that ends without its answer (refused, or dropped as a repeat or with
// the queue before it went out) takes the player home and gives the report's lock back,
// whichever report it was.
TEST_F(StageEndTest, AnUnansweredMainReportGoesHomeAndGivesTheLockBack) {
    auto& s = gp::GameControl::Server();
    s.clear = [](const Velmor::Game::ClearMainStageReq&, auto, auto unanswered) { unanswered(); };
    s.fail = [](const Velmor::Game::FailMainStageReq&, auto, auto unanswered) { unanswered(); };
    s.exit = [](const Velmor::Game::ExitMainStageReq&, auto, auto unanswered) { unanswered(); };
    int home = 0;
    control->onMoveToLobby = [&] { ++home; };
    board->stageType = static_cast<int>(Z::NORMAL_STAGE);
    const std::vector<std::pair<const char*, std::function<void()>>> reports = {
        {"clear", [&] { control->RequestClearStage(); }},
        {"fail", [&] { control->RequestFailStage(); }},
        {"exit", [&] { control->RequestAbortStage(false, nullptr); }},
    };
    for (const auto& [name, send] : reports) {
        SCOPED_TRACE(name);
        locks.clear();
        home = 0;
        send();
        Frames(10);
        EXPECT_EQ(locks, (std::vector<bool>{false, true}));
        EXPECT_EQ(home, 1);
    }
}

// A main stage's answer: the clear screen stands before the curtain rises behind it, and the
// fail's achievement comes once its screen has opened after the board's effect.
TEST_F(StageEndTest, AMainAnswerOpensItsScreenBeforeTheCurtainAndTheAchievement) {
    std::vector<std::string> steps;
    control->screens.showClear = [&](const Velmor::Game::ClearMainStageRes&) {
        steps.push_back(board->IsHighlighting() ? "clear screen over curtain" : "clear screen");
    };
    control->screens.showFail = [&](int preStars) { steps.push_back("fail screen " + std::to_string(preStars)); };
    control->screens.unlockAchievement = [&](const std::string& name) { steps.push_back(name); };
    board->stageType = static_cast<int>(Z::NORMAL_STAGE);
    control->RequestClearStage();
    Frames(10);
    EXPECT_TRUE(board->IsHighlighting());
    EXPECT_EQ(steps, (std::vector<std::string>{"Achievement_Game_Clear", "clear screen"}));

    steps.clear();
    LoadGoal(kThreePinks, "Pink", 50);
    board->stageType = static_cast<int>(Z::NORMAL_STAGE);
    control->RequestFailStage();
    EXPECT_TRUE(steps.empty()) << "the board's effect plays first";
    Frames(600);
    EXPECT_EQ(steps, (std::vector<std::string>{"fail screen 1", "Achievement_Game_Fail"}));
}

TEST_F(StageEndTest, ModesWithoutMessagesSendNothing) {
    bool completed = false;
    for (Z mode : {Z::NONE, Z::KOBTOWER_STAGE}) {
        board->stageType = static_cast<int>(mode);
        control->RequestAbortStage(false, [&] { completed = true; });
    }
    board->stageType = static_cast<int>(Z::NONE);
    control->RequestClearStage();
    control->RequestFailStage();
    Frames(120);
    EXPECT_FALSE(completed);
    EXPECT_TRUE(locks.empty());
    EXPECT_EQ(failScreens, 0);
    EXPECT_EQ(control->result, gp::StageResult::Playing);
}

}  // namespace

namespace {

// A lost stage of any mode asks for the continue offer when its moves ran out or a bomb went
// off; with moves left and no bomb it reports the loss at once.
TEST_F(StageTest, TheContinueIsOfferedForALossByMovesOrByABomb) {
    struct Case {
        int stageType, turns;
        bool bomb;
        int offers;
    };
    for (const Case c : {Case{1, 1, false, 1}, Case{9, 1, false, 1}, Case{6, 1, false, 1}, Case{1, 10, true, 1}}) {
        SCOPED_TRACE(::testing::Message() << c.stageType << (c.bomb ? " bomb" : ""));
        board->stageType = c.stageType;
        int offers = 0;
        control->screens.offerContinue = [&](int) { ++offers; };
        control->InputEnabled = true;
        Json stage = Stage(kThreePinks, c.turns);
        stage["MissionData"] = {{"MissionCount", 1},
                                {"MissionList", Json::array({Json{{"Category", "Pink"}, {"Count", 50}}})}};
        if (c.bomb)
            stage["MapData"][4 * stage["BoardHeight"].get<int>() + 3]["Block"] = {
                {"Category", "Blue"}, {"Feature", "Bomb"}, {"Timer", 1}};
        control->stageEditorPresent = true;
        LoadStage(stage);
        control->stageEditorPresent = false;
        Swap({2, 1}, {2, 0});
        RunUntil([&] { return offers > 0 || control->result != gp::StageResult::Playing; }, 600);
        EXPECT_EQ(offers, c.offers);
        if (c.bomb) EXPECT_GT(board->turnCount(), 0);
    }
}

// The gift counter rings only when its count passes the highest it has shown; the count back
// at 0 (the next stage) lets the first gift ring again.
TEST_F(StageTest, TheGiftCounterRingsOnlyAboveItsHighestCount) {
    SoundLog sounds;
    auto* counter = scene->CreateRoot("ChristmasIngameInfo")->AddComponent<gp::UIChristmasIngameInfo>();
    auto& gifts = gp::PuzzleHooks::christmasEventBizCount;
    const std::vector<std::pair<int, bool>> steps = {{0, false}, {1, true},  {1, false}, {3, true},
                                                     {2, false}, {3, false}, {0, false}, {1, true}};
    for (const auto& [count, rings] : steps) {
        sounds.played.clear();
        gifts = count;
        counter->Update();
        EXPECT_EQ(sounds.played,
                  rings ? std::vector<std::string>{gp::UIChristmasIngameInfo::kCountSound} : std::vector<std::string>{})
            << "count " << count;
    }
    gifts = 0;
}

// The counters as their templates make them: the plain count takes the panel's colour where it has
// one and the template's own where not, and a new count pops. The accumulate pop runs on
// through a count that comes mid-pop; the gift and battle pops start again at each count.
TEST_F(StageTest, TheCountersTakeTheirColourAndPopOnEachNewCount) {
    engine::Templates::AddDirectory(MABREL_ASSETS "/templates");
    struct Case {
        const char* name;
        int* count;
        bool restarts;
        bool ownColour;
    };
    const std::vector<Case> cases = {
        {"EventBlockCollectIngameInfo", &gp::PuzzleHooks::blockCollectCount, false, true},
        {"CloverEventIngameInfo", &gp::PuzzleHooks::cloverEventBlockCount, false, false},
        {"ChristmasIngameInfo", &gp::PuzzleHooks::christmasEventBizCount, true, true},
        {"SpecialBlockBattleIngameInfo", &gp::PuzzleHooks::specialBlockCount, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Node* panel = engine::Templates::Instantiate(c.name, scene->CreateRoot("Panels"));
        ASSERT_NE(panel, nullptr);
        auto* info = panel->GetComponentInChildren<gp::IngameEventInfo>(true);
        engine::Node* labelNode = panel->FindDeep("Label_Count", true);
        ASSERT_TRUE(info && labelNode);
        auto* label = labelNode->GetComponent<engine::UILabel>();
        auto* pop = labelNode->GetComponent<engine::TweenScale>();
        ASSERT_TRUE(label && pop);
        const engine::Color before = label->GetColor();
        info->Start();
        EXPECT_EQ(label->GetColor() == before, !c.ownColour);
        EXPECT_FALSE(pop->Enabled()) << "no pop before a count";

        *c.count = 1;
        info->Update();
        EXPECT_EQ(label->Text(), "1");
        ASSERT_TRUE(pop->Enabled()) << "a new count pops";
        pop->Advance(pop->Duration() / 2, pop->Duration() / 2);
        const float midway = pop->Factor();
        ASSERT_GT(midway, 0.0f);
        *c.count = 2;
        info->Update();
        EXPECT_EQ(label->Text(), "2");
        if (c.restarts)
            EXPECT_LT(pop->Factor(), midway) << "the pop starts again";
        else
            EXPECT_EQ(pop->Factor(), midway) << "the pop under way runs on";
        pop->Advance(pop->Duration(), pop->Duration());
        EXPECT_FALSE(pop->Enabled()) << "a pop ends by itself";
        *c.count = 0;
    }
    engine::Templates::Clear();
}

// The comic and theme series' strips show what the stage's first clear pays, from the push of
// the stage's start, and take the push with them; with no push they stay hidden.
TEST_F(StageTest, TheSeriesRewardStripsShowTheStagesRewardFromItsPush) {
    engine::Templates::AddDirectory(MABREL_ASSETS "/templates");
    auto reward = [](Velmor::Struct::Reward* r) {
        r->set_rewardtype(Velmor::Enum::ITEM_REWARD);
        r->set_itemtype(Velmor::Enum::BELL_ITEM);
        r->set_itemqty(500);
    };
    struct Case {
        const char* name;
        std::function<void(bool)> cache;  // true: a push with a reward, false: none
        std::function<bool()> cached;
    };
    const std::vector<Case> cases = {
        {"CartoonEventIngameInfo",
         [&](bool with) {
             PushCache::Remove<Velmor::Event::CartoonStageEvent_StageRewardPush>();
             if (!with) return;
             Velmor::Event::CartoonStageEvent_StageRewardPush push;
             reward(push.mutable_reward());
             PushCache::Set(push);
         },
         [] { return PushCache::Get<Velmor::Event::CartoonStageEvent_StageRewardPush>() != nullptr; }},
        {"ConceptEventIngameInfo",
         [&](bool with) {
             PushCache::Remove<Velmor::Event::ConceptStageEvent_StageRewardPush>();
             if (!with) return;
             Velmor::Event::ConceptStageEvent_StageRewardPush push;
             reward(push.mutable_reward());
             PushCache::Set(push);
         },
         [] { return PushCache::Get<Velmor::Event::ConceptStageEvent_StageRewardPush>() != nullptr; }},
    };
    for (const auto& c : cases) {
        for (bool with : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (with ? " with a reward" : " without"));
            c.cache(with);
            engine::Node* panel = engine::Templates::Instantiate(c.name, scene->CreateRoot("Panels"));
            ASSERT_NE(panel, nullptr);
            auto* info = panel->GetComponentInChildren<gp::IngameEventInfo>(true);
            ASSERT_NE(info, nullptr);
            info->SetInfo();
            info->SetEnableEvent();
            EXPECT_EQ(panel->ActiveSelf(), with);
            if (with) {
                auto* count = panel->FindDeep("Text_RewardCount", true)->GetComponent<engine::UILabel>();
                EXPECT_EQ(count->Text(), "x500");
            }
            engine::Engine::DestroyImmediate(panel);
            EXPECT_FALSE(c.cached()) << "the push goes with the strip";
        }
    }
    engine::Templates::Clear();
}

// The strips' texts with their stage or count in place.
void InstallStripTexts() {
    auto source = std::make_shared<ListMasterSource>();
    source->texts.loaded = true;
    for (const char* key :
         {"event_stage_clear_stamp_3", "1.1.0_endcontent_16", "1.1.0_endcontent_17", "text_event_reward_1"}) {
        auto row = std::make_shared<TextRow>();
        row->keyname = key;
        row->kr = row->en = row->jp = row->tw = std::string(key) + " [{0}]";
        source->texts.rows.push_back(row);
    }
    MasterSource::Install(source);
}

// The stamp and sunrise strips take their push when made: the stage's reward with its stage
// number, hidden without one; the push goes with the strip.
TEST_F(StageTest, TheStageRewardStripsShowThePushOfTheStageAboutToBePlayed) {
    engine::Templates::AddDirectory(MABREL_ASSETS "/templates");
    InstallStripTexts();
    auto fill = [](auto& push) {
        push.set_stageno(21);
        push.mutable_reward()->set_rewardtype(Velmor::Enum::ITEM_REWARD);
        push.mutable_reward()->set_itemtype(Velmor::Enum::GEM_ITEM);
        push.mutable_reward()->set_itemqty(3);
    };
    struct Case {
        const char* name;
        std::function<void(bool)> cache;
        std::function<bool()> cached;
    };
    using Stamp = Velmor::Event::MainStageClearStampEvent_StagePush;
    using Sunrise = Velmor::Event::RazorivEvent_StageRewardNotiPush;
    const std::vector<Case> cases = {
        {"StampEventIngameInfo",
         [&](bool with) {
             PushCache::Remove<Stamp>();
             Stamp push;
             if (with) fill(push);
             PushCache::Set(push);  // without: a push that names no reward
         },
         [] { return PushCache::Get<Stamp>() != nullptr; }},
        {"RazorivEventIngameInfo",
         [&](bool with) {
             PushCache::Remove<Sunrise>();
             if (!with) return;
             Sunrise push;
             fill(push);
             PushCache::Set(push);
         },
         [] { return PushCache::Get<Sunrise>() != nullptr; }},
    };
    auto text = [](engine::Node* panel, const char* name) {
        return panel->FindDeep(name, true)->GetComponent<engine::UILabel>()->Text();
    };
    for (const auto& c : cases) {
        for (bool with : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (with ? " with a reward" : " without"));
            c.cache(with);
            engine::Node* panel = engine::Templates::Instantiate(c.name, scene->CreateRoot("Panels"));
            ASSERT_NE(panel, nullptr);
            // The board removes the push once the strip is made: the strip holds what it read.
            PushCache::Remove<Stamp>();
            PushCache::Remove<Sunrise>();
            auto* strip = panel->GetComponentInChildren<gp::UIStageRewardStrip>(true);
            ASSERT_NE(strip, nullptr);
            panel->SetActive(false);
            strip->SetInfo();
            strip->SetEnableEvent();
            EXPECT_EQ(panel->ActiveSelf(), with);
            EXPECT_EQ(strip->HasReward(), with);
            if (with) {
                EXPECT_EQ(strip->curStage(), 21);
                EXPECT_EQ(text(panel, "Text_RewardCount"), "x3");
                EXPECT_EQ(text(panel, "Text_RewardInfo"), "event_stage_clear_stamp_3 [21]");
                auto* icon = panel->FindDeep("Sprite_Reward", true)->GetComponent<engine::UISprite>();
                EXPECT_FALSE(icon->SpriteName().empty());
            }
            c.cache(with);  // cached again for the next start: the strip's end takes it too
            engine::Engine::DestroyImmediate(panel);
            EXPECT_FALSE(c.cached()) << "the push goes with the strip";
        }
    }
    MasterSource::Install(nullptr);
    engine::Templates::Clear();
}

// The Tilvi and crown strips show what their start popups copied from the start replies, the
// dessert and secret-tool strips what the selected stage gives.
TEST_F(StageTest, TheEventStageStripsShowTheirStartRepliesAndTheStagesGift) {
    engine::Templates::AddDirectory(MABREL_ASSETS "/templates");
    InstallStripTexts();
    gp::UITilviEventIngameInfo::melonBreadCnts = 7;
    gp::UIEndContentsIngameInfo::myTrySuccessiveVictories = 4;
    gp::UIEndContentsIngameInfo::myBestSuccessiveVictories = 9;
    ASSERT_EQ(gp::GameUIControl::instance, board);
    board->selectedStage = 3;
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, std::string>> labels;  // label, its text
        const char* sprite = nullptr;                             // "Sprite_Reward", when it shows one
    };
    const std::vector<Case> cases = {
        {"TilviEventIngameInfo", {{"Text_RewardCount", "x7"}}},
        {"EndContentsIngameInfo",
         {{"Label_WinningCount", "1.1.0_endcontent_17 [4]"}, {"Label_BestRecordCount", "1.1.0_endcontent_16 [9]"}}},
        {"DessertEventIngameInfo", {{"Text_RewardInfo", "text_event_reward_1 [{0}]"}}, "icon_140_bakeryItem_03"},
        {"FindSecretToolEventIngameInfo", {}, "secret_3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Node* panel = engine::Templates::Instantiate(c.name, scene->CreateRoot("Panels"));
        ASSERT_NE(panel, nullptr);
        auto* info = panel->GetComponentInChildren<gp::IngameEventInfo>(true);
        ASSERT_NE(info, nullptr);
        info->SetInfo();
        for (const auto& [label, want] : c.labels) {
            const std::string shown = panel->FindDeep(label, true)->GetComponent<engine::UILabel>()->Text();
            EXPECT_EQ(shown, want) << label;
        }
        if (c.sprite)
            EXPECT_EQ(panel->FindDeep("Sprite_Reward", true)->GetComponent<engine::UISprite>()->SpriteName(), c.sprite);
        engine::Engine::DestroyImmediate(panel);
    }
    gp::UITilviEventIngameInfo::melonBreadCnts = 0;
    gp::UIEndContentsIngameInfo::myTrySuccessiveVictories = gp::UIEndContentsIngameInfo::myBestSuccessiveVictories = 0;
    MasterSource::Install(nullptr);
    engine::Templates::Clear();
}

}  // namespace

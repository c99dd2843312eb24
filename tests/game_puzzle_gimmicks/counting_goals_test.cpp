// The goals that count one thing: reports of another kind are ignored, delayed counters step
// down in report order, the fake-block goal counts its first unit only, and the board-counted
// goals recount the board.
#include <map>

#include "game/puzzle/gimmicks/tile_fishing.h"
#include "game/puzzle/goals/mission_control.h"
#include "gimmick_fixture.h"

using Json = nlohmann::ordered_json;

namespace {

// Each number becomes one entry of Category None, in order, so Goal({2, 1}) gives two entries and
// a count's position is also its entry's.
Json Goal(std::vector<int> counts) {
    Json list = Json::array();
    for (int c : counts) list.push_back({{"Category", "None"}, {"Count", c}});
    return {{"MissionList", list}};
}

}  // namespace

TEST(CountingGoals, PickupGoalsTakeOnlyTheirOwnKindAndShowEachFindASecondLater) {
    struct Case {
        gp::MissionType type;
        const char* own;
        const char* other;
    };
    // Each type's own report is the other type's foreign one, so the two cases check the text test
    // from both sides.
    for (const Case& c :
         {Case{gp::MissionType::FindFoot, "Foot", "Dice"}, Case{gp::MissionType::RemoveDice, "Dice", "Foot"}}) {
        SCOPED_TRACE(c.own);
        gp::MissionControl goals;
        goals.SetMissionType(c.type);
        goals.SetMissionData(Goal({3}));
        goals.UpdateMission(std::string(c.other), true);
        EXPECT_EQ(goals.GetMissionCount(), 3) << "another kind's report is ignored";
        // With the flag true the two finds lower the mission count at once, 3 to 1, while the
        // counter still shows 3. The flag does not read the same for all goals: the fishing goal
        // below shows its counter at once when given true.
        goals.UpdateMission(std::string(c.own), true);
        goals.UpdateMission(std::string(c.own), true);
        EXPECT_EQ(goals.GetMissionCount(), 1);
        EXPECT_EQ(goals.Counters()[0].left, 3) << "the counter waits for the pickup's second";
        // Each call shows one waiting report, not the newest total. The mission count is already 1
        // here, yet the counter goes to 2 first and reaches 1 only with the second call. The
        // foreign kind in between must not use up a waiting step.
        goals.UpdateMissionCount(c.own);
        EXPECT_EQ(goals.Counters()[0].left, 2) << "the first find shows what it left";
        goals.UpdateMissionCount(c.other);
        EXPECT_EQ(goals.Counters()[0].left, 2);
        goals.UpdateMissionCount(c.own);
        EXPECT_EQ(goals.Counters()[0].left, 1);
        EXPECT_FALSE(goals.IsMissionClear());
        // The third find brings the mission count from 1 to 0, and the goal is clear without a
        // further UpdateMissionCount call.
        goals.UpdateMission(std::string(c.own), false);
        EXPECT_TRUE(goals.IsMissionClear());
    }
}

// Reports go to the first unit alone, but the clear test looks at every unit. Three reports
// against a goal of 2 overshoot by one and show 0, and the second unit's 1 keeps the mission open.
TEST(CountingGoals, FindFakeCountsItsFirstUnitAndNeedsEveryUnitMet) {
    gp::MissionControl goals;
    goals.SetMissionType(gp::MissionType::FindFake);
    goals.SetMissionData(Goal({2, 1}));
    goals.UpdateMission(1);
    goals.UpdateMission(1);
    goals.UpdateMission(1);
    const auto counters = goals.Counters();
    ASSERT_EQ(counters.size(), 2u);
    EXPECT_EQ(counters[0].left, 0) << "past its goal it shows 0";
    EXPECT_EQ(counters[1].left, 1) << "the second unit never counts";
    EXPECT_FALSE(goals.IsMissionClear());

    // The same control takes new data here. One report meets the first unit's 1 and the second has
    // nothing to wait for, so the mission clears although the second unit never counted.
    goals.SetMissionData(Goal({1, 0}));
    goals.UpdateMission(1);
    EXPECT_TRUE(goals.IsMissionClear()) << "a second unit of goal 0 is met from the start";
}

// These reports carry no argument, so nothing can filter them. The third one arrives with the goal
// of 2 already met, and the counter must stay at 0 instead of falling to -1.
TEST(CountingGoals, HeartSignalsCountDownAndStopAtZero) {
    gp::MissionControl goals;
    goals.SetMissionType(gp::MissionType::ConnectHeartSignal);
    goals.SetMissionData(Goal({2}));
    goals.UpdateMission();
    EXPECT_FALSE(goals.IsMissionClear());
    goals.UpdateMission();
    goals.UpdateMission();  // a mole hit reports with no type test
    EXPECT_TRUE(goals.IsMissionClear());
    EXPECT_EQ(goals.Counters()[0].left, 0);
}

// A record of several entries: the waffle goal adds them up, every other single-counter goal
// takes the last entry's count.
TEST(CountingGoals, SeveralEntriesGiveTheLastCountAndOnlyWafflesAddUp) {
    using T = gp::MissionType;
    // The entries 2 and 5 tell the two rules apart: a sum gives 7, the last entry gives 5. Either
    // way the record makes one counter, not one per entry.
    for (auto [type, goal] :
         {std::pair{T::Fishing, 5}, std::pair{T::MakeWaffle, 7}, std::pair{T::ConnectHeartSignal, 5},
          std::pair{T::FindFoot, 5}, std::pair{T::RemoveDice, 5}, std::pair{T::MakePopcorn, 5},
          std::pair{T::RemoveColorStone, 5}, std::pair{T::RemoveNumber, 5}}) {
        SCOPED_TRACE(std::string(gp::Name(type)));
        gp::MissionControl goals;
        goals.SetMissionType(type);
        goals.SetMissionData(Goal({2, 5}));
        ASSERT_EQ(goals.Counters().size(), 1u);
        EXPECT_EQ(goals.Counters()[0].goal, goal);
    }
    // An entry without a count leaves the one before it.
    gp::MissionControl goals;
    goals.SetMissionType(T::MakePopcorn);
    // The second entry has no Count key, so the 4 stands. This differs from a record whose only
    // entry lacks the key, which gives 0 as the end of the last test checks.
    goals.SetMissionData({{"MissionList", Json::array({{{"Count", 4}}, {{"Category", "None"}}})}});
    EXPECT_EQ(goals.Counters()[0].goal, 4);
    // The sushi goal's total too.
    gp::MissionControl sushi;
    sushi.SetMissionType(T::MakeSushi);
    // The total is the last entry's 5, not the sum 7.
    sushi.SetMissionData({{"MissionList", Json::array({{{"Count", 2}, {"SushiCount", 1}}, {{"Count", 5}}})}});
    EXPECT_EQ(sushi.GetMissionCount(), 5);
}

// These goals read the board, so they need the stage that GimmickTest loads, while the
// CountingGoals tests use a bare MissionControl. GoogleTest does not allow TEST and TEST_F in one
// suite, hence a suite of its own.
class BoardCountedGoalTest : public GimmickTest {};

TEST_F(BoardCountedGoalTest, FishingRecountsTheHolesAndShowsTheCatchWhenItLands) {
    Json hole = {{"Property", "FishingHole"}};
    Json stage = WithFeatures(Stage({". . . . .", "b y p y b", "p p y n b", "b n . n ."}, 20, 5),
                              {{{2, 0}, hole}, {{4, 0}, hole}});
    stage["MissionType"] = "Fishing";
    // Two holes of two fish each give the board's count of 4, which agrees with the goal of 4
    // below.
    stage["FishCountPerFishHole"] = 2;
    stage["MissionData"] = Goal({4});
    LoadStage(stage);
    auto* goals = gp::MissionControl::instance;
    ASSERT_EQ(board->GetFishMissionCount(), 4);
    auto* h = TileAt({2, 0})->featureControl()->GetTileFeature<gp::FishingHole>("FishingHole");
    ASSERT_NE(h, nullptr);
    // One fish left here and two in the other hole make 3. The report's text plays no part in the
    // recount, so a report that matches nothing still brings the total up to date.
    h->SetCatchableFishCount(1);
    goals->UpdateMission(std::string("any text"), false);
    EXPECT_EQ(goals->GetMissionCount("FishingHole"), 3) << "the holes are counted again";
    EXPECT_EQ(goals->GetMissionCount("Stone"), 0);
    EXPECT_EQ(goals->Counters()[0].left, 4) << "the counter waits for the fish";
    goals->UpdateMissionCount("FishingHole");
    EXPECT_EQ(goals->Counters()[0].left, 3);
    // Both holes are emptied before the report, because the goal takes its total from the holes as
    // they stand at that moment.
    h->SetCatchableFishCount(0);
    TileAt({4, 0})->featureControl()->GetTileFeature<gp::FishingHole>("FishingHole")->SetCatchableFishCount(0);
    goals->UpdateMission(std::string("FishingHole"), true);
    EXPECT_EQ(goals->Counters()[0].left, 0) << "shown at once when asked";
    EXPECT_TRUE(goals->IsMissionClear());
}

// The mole goal gives the board one mole of three hits for each of every kind it counts.
TEST_F(BoardCountedGoalTest, TheMoleGoalGivesTheBoardOneThreeHitMolePerMoleOfEachKind) {
    // The stage comes first: setting the goal's data afterwards puts the moles into this board's
    // list, 2 + 1 + 0 = 3 of them.
    LoadStage(Stage({"b y p y b", "p p y n b", "b n y n p"}, 20, 5));
    auto* goals = gp::MissionControl::instance;
    goals->SetMissionType(gp::MissionType::FindMole);
    goals->SetMissionData(
        {{"MissionList",
          Json::array({{{"Category", "Mole"}, {"TobboCount", 2}, {"OxaCount", 1}, {"PelmyCount", 0}}})}});
    ASSERT_EQ(board->_lstMole.size(), 3u);
    std::map<gp::MoleType, int> kinds;
    for (const gp::MoleState& m : board->_lstMole) {
        EXPECT_EQ(m.durability, 3);
        ++kinds[m.moleType];
    }
    EXPECT_EQ(kinds[gp::MoleType::Tobbo], 2);
    EXPECT_EQ(kinds[gp::MoleType::Oxa], 1);
    // count() is used because operator[] would insert Pelmy with 0 and hide whether a mole of that
    // kind had been made.
    EXPECT_EQ(kinds.count(gp::MoleType::Pelmy), 0u);
    EXPECT_EQ(goals->Counters()[0].left, 3);
    EXPECT_TRUE(goals->CheckMissionData());
}

// Every goal type reads its entries' counts by the one rule: a number or a decimal text, 0
// for a missing key or null; anything else stops the load rather than counting a guess.
TEST(CountingGoals, EveryGoalTypeReadsATextCountAndRefusesABadOne) {
    // The text count "4" must come out as the number 4 for types that otherwise count in different
    // ways, so a type with its own parsing would show up here.
    for (gp::MissionType type :
         {gp::MissionType::FindFoot, gp::MissionType::MakePopcorn, gp::MissionType::ConnectHeartSignal,
          gp::MissionType::RemoveNumber, gp::MissionType::CollectBlock, gp::MissionType::FindFake}) {
        SCOPED_TRACE(std::string(gp::Name(type)));
        gp::MissionControl goals;
        goals.SetMissionType(type);
        goals.SetMissionData({{"MissionList", Json::array({{{"Category", "Pink"}, {"Count", "4"}}})}});
        ASSERT_FALSE(goals.Counters().empty());
        EXPECT_EQ(goals.Counters()[0].goal, 4);
    }
    struct Case {
        Json count;
        int goal;  // -1: the load stops
    };
    // A fraction is cut, not rounded, so 7.9 gives 7, and true counts as 1. Text must be a number
    // to its end, which "7x" is not. 1e12 and "99999999999" are numbers but lie above 2147483647,
    // the largest 32-bit int, and must stop the load instead of wrapping round.
    const Case cases[] = {{7, 7},       {"7", 7},           {7.9, 7}, {true, 1},
                          {nullptr, 0}, {"7x", -1},         {"", -1}, {Json::array({7}), -1},
                          {1e12, -1},   {"99999999999", -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count.dump());
        // A new control for each case keeps a load that threw from leaving anything behind for the
        // next one.
        gp::MissionControl goals;
        goals.SetMissionType(gp::MissionType::MakePopcorn);
        const Json data = {{"MissionList", Json::array({{{"Category", "None"}, {"Count", c.count}}})}};
        if (c.goal < 0) {
            EXPECT_THROW(goals.SetMissionData(data), std::exception);
            continue;
        }
        goals.SetMissionData(data);
        EXPECT_EQ(goals.Counters()[0].goal, c.goal);
    }
    gp::MissionControl goals;
    goals.SetMissionType(gp::MissionType::MakePopcorn);
    goals.SetMissionData({{"MissionList", Json::array({{{"Category", "None"}}})}});
    EXPECT_EQ(goals.Counters()[0].goal, 0) << "a missing count is 0";
}

/*
 * Drives one fishing hole through its states: ready, bait thrown, bait taken, then a catch or a
 * miss and back to ready. LoadPond has to run first in each test; after it, swaps play whole turns
 * and Hit strikes the hole directly. Two numbers are watched apart: the board's fish count falls
 * at the catch, while the goal's counter follows when the fish lands. The last two tests check
 * that turns played with an item also let a hooked fish bite.
 */
#include "game/core/user_data_manager.h"
#include "game/puzzle/gimmicks/tile_fishing.h"
#include "game/puzzle/goals/mission_control.h"
#include "gimmick_fixture.h"

using P = gp::TileProperty;
using Json = nlohmann::ordered_json;
using FS = gp::FishingHole::FishigState;

class FishingTest : public GimmickTest {
protected:
    // A hole of two fish at (2,0) under the run that (2,1)-(2,2) makes; fish hold the bait
    // for two turns.
    void LoadPond(bool skipWaiting = false) {
        // Swapping (2,1) with (2,2) lines up three p in row 1, right above the hole. Swapping
        // (7,1) with (7,2) makes its runs beyond the # column, so it plays a turn without touching
        // the hole.
        Json stage = WithFeatures(Stage({". . . . . # . . .", ". . . . . # . . .", "n y p y b # y p y",
                                         "p p y n b # p y p", "b n . n p # n b n"},
                                        30, 5),
                                  {{{2, 0}, {{"Property", "FishingHole"}}}});
        stage["MissionType"] = "Fishing";
        stage["MissionData"] = {{"MissionList", {{{"Category", "None"}, {"Count", 2}}}}};
        stage["FishCountPerFishHole"] = 2;
        // Equal bounds leave nothing to chance: a fish that bites holds on for exactly 2 turns.
        stage["FishMissMin"] = 2;
        stage["FishMissMax"] = 2;
        stage["FishSkipWaiting"] = skipWaiting;
        LoadStage(stage);
    }
    // Looked up anew on each call, because the feature leaves the cell after the last catch and a
    // kept pointer could outlive its place there.
    gp::FishingHole* Hole() const { return Feature<gp::FishingHole>({2, 0}, "FishingHole"); }
    int Left() const { return gp::MissionControl::instance->Counters()[0].left; }
    // Bursts the hole's cell without a swap, so no turn is spent: the first test hits once between
    // two swaps and still has 28 of its 30 turns.
    void Hit() { TileAt({2, 0})->Burst(nullptr, false, false); }
    // The player owns one of each in-stage item.
    void OwnOneOfEachItem() {
        auto* user = engine::Scenes::Persistent().CreateRoot("User")->AddComponent<UserDataManager>();
        for (gp::StageGameItemSId item : gp::kStageGameItems)
            user->SetStageGameItemCount(static_cast<Velmor::Enum::StageGameItemSId>(item), 1);
    }
};

TEST_F(FishingTest, ABaitIsBittenATurnLaterAndAHitThenCatchesTheFish) {
    LoadPond();
    ASSERT_NE(Hole(), nullptr);
    EXPECT_EQ(BlockAt({2, 0}), nullptr);
    EXPECT_EQ(board->GetFishMissionCount(), 2);
    EXPECT_EQ(Hole()->state(), FS::FISHING_READY);
    Swap({2, 1}, {2, 2});  // the run beside the hole throws the bait; the turn's end waits
    EXPECT_EQ(Hole()->state(), FS::WAITING);
    Hit();  // a hit while waiting only shakes the float
    EXPECT_EQ(Hole()->state(), FS::WAITING);
    EXPECT_EQ(Hole()->floatClip(), "FloatAni_06");
    Swap({7, 1}, {7, 2});  // a run far from the hole; at this turn's end the fish bites
    ASSERT_EQ(board->turnCount(), 28);
    ASSERT_EQ(Hole()->state(), FS::TAKE_BAIT);
    EXPECT_EQ(Hole()->remainTurn(), 2);
    EXPECT_TRUE(Hole()->turnCountShown());
    Hit();
    EXPECT_EQ(board->GetFishMissionCount(), 1);
    EXPECT_EQ(Left(), 2) << "the counter changes when the fish lands";
    EXPECT_EQ(Hole()->catchableFishCount(), 1);
    EXPECT_EQ(Hole()->state(), FS::CATCH) << "the splash plays first";
    Frames(2);
    EXPECT_EQ(Hole()->state(), FS::FISHING_READY) << "a hole with fish left starts again";
    // The limit is in frames: 120 at 60 a second.
    EXPECT_TRUE(RunUntil([&] { return Left() == 1; }, 120)) << "the fish lands within two seconds";
    EXPECT_EQ(control->result, gp::StageResult::Playing);
}

TEST_F(FishingTest, AFrozenHoleLosesNoFishAndAnUncaughtFishEscapes) {
    LoadPond();
    Swap({2, 1}, {2, 2});
    Swap({7, 1}, {7, 2});
    ASSERT_EQ(Hole()->state(), FS::TAKE_BAIT);
    // While frozen, a hit must leave the state, the fish and the counter alone, even with a fish
    // on the hook that the same hit would otherwise catch.
    Hole()->SetFrozen(true);
    EXPECT_EQ(Hole()->node().Find("Hole")->LocalScale().x, 0.01f);
    Hit();
    EXPECT_EQ(Hole()->state(), FS::TAKE_BAIT);
    EXPECT_EQ(Hole()->catchableFishCount(), 2);
    EXPECT_EQ(Left(), 2);
    Hole()->SetFrozen(false);
    // The turn ends count the fish's turns down; it lets go at 0 and the hole is ready again.
    EXPECT_TRUE(board->CheckFishingHoleAction());
    // The two board calls stand in for a turn's end, so no swap is needed. The first pair takes
    // the fish from 2 turns to 1 and raises the alert, the second takes it to 0.
    board->RefreshMissedFish();
    EXPECT_EQ(Hole()->remainTurn(), 1);
    EXPECT_TRUE(Hole()->alert());
    EXPECT_EQ(Hole()->state(), FS::TAKE_BAIT);
    board->CheckFishingHoleAction();
    board->RefreshMissedFish();
    EXPECT_EQ(Hole()->state(), FS::MISS) << "the fish swims off first";
    Frames(2);
    EXPECT_EQ(Hole()->state(), FS::FISHING_READY);
    // A fish that got away can still be caught: the hole keeps both and the goal has not moved.
    EXPECT_EQ(Hole()->catchableFishCount(), 2);
    EXPECT_EQ(Left(), 2);
}

TEST_F(FishingTest, SkippingTheWaitTheFishBitesBeforeTheNextSwapAndTheLastCatchClosesTheHole) {
    LoadPond(true);
    Swap({2, 1}, {2, 2});
    ASSERT_EQ(Hole()->state(), FS::TAKE_BAIT);
    Hit();
    EXPECT_EQ(board->GetFishMissionCount(), 1);
    Frames(2);
    Hit();  // ready again: throws the next bait, which a skip-waiting hole takes at once
    ASSERT_EQ(Hole()->state(), FS::WAITING_TAKE_BAIT);
    // Called on the hole itself to make the fish bite without playing another turn.
    Hole()->RefreshMissedFish();
    ASSERT_EQ(Hole()->state(), FS::TAKE_BAIT);
    Hit();
    EXPECT_EQ(board->GetFishMissionCount(), 0);
    EXPECT_TRUE(gp::MissionControl::instance->IsMissionUpdating()) << "the turn waits for the last fish";
    // A static count, shared by all holes. It is 1 while the last fish is on its way, when the
    // mission reports itself as updating, and must be back at 0 once the hole is gone.
    EXPECT_EQ(gp::FishingHole::fishingHoleAni, 1);
    Frames(2);
    EXPECT_TRUE(Has({2, 0}, P::FishingHole)) << "the hole closes when the fish takes off";
    EXPECT_TRUE(RunUntil([&] { return !Has({2, 0}, P::FishingHole) && Left() == 0; }, 180));
    EXPECT_EQ(gp::FishingHole::fishingHoleAni, 0);
    EXPECT_FALSE(gp::MissionControl::instance->IsMissionUpdating());
}

TEST_F(FishingTest, TheLessonsFishJumpOutOfEveryHoleTwiceThenOnceMore) {
    LoadPond();
    auto fish = [&] {
        int n = 0;
        // Inactive children are left out, so a fish that has finished its jump is not counted even
        // if its node stays on the cell.
        for (const auto& c : TileAt({2, 0})->anchor()->Children())
            if (c->Name() == "randomfish" && c->ActiveSelf()) ++n;
        return n;
    };
    board->ShowAllJumpFish(2);
    EXPECT_EQ(fish(), 2) << "the starter's fish and the first pass's";
    Frames(40);  // 0.67 s: both have jumped back in
    EXPECT_EQ(fish(), 0);
    Frames(40);  // past 1.2 s: the second pass
    EXPECT_EQ(fish(), 1);
}

TEST_F(FishingTest, AShuffleThatLeavesNoRunLetsAHookedFishTakeTheBait) {
    LoadPond(true);
    Swap({2, 1}, {2, 2});
    // The first hit catches the fish, the two frames let the hole get ready, and the second hit
    // throws the next bait. That leaves a hooked fish that has not bitten yet.
    Hit();
    Frames(2);
    Hit();
    ASSERT_EQ(Hole()->state(), FS::WAITING_TAKE_BAIT);
    ASSERT_TRUE(RunUntil([&] { return Settled(); }));
    OwnOneOfEachItem();
    board->OnRefreshButtonClicked();
    // Press and release are set a frame apart so that the game sees both.
    pointerNow = {true, ScreenOf({0, 4})};
    Frames(1);
    pointerNow = {false, ScreenOf({0, 4})};
    const bool settled = RunUntil([&] { return Settled(); });
    ASSERT_TRUE(settled);
    ASSERT_EQ(control->CurrentState(), gp::TurnState::Waiting_Swap);
    EXPECT_EQ(Hole()->state(), FS::TAKE_BAIT);
}

TEST_F(FishingTest, AHammerTurnLetsAHookedFishTakeTheBaitOnce) {
    LoadPond(true);
    Swap({2, 1}, {2, 2});
    Hit();
    Frames(2);
    Hit();
    ASSERT_EQ(Hole()->state(), FS::WAITING_TAKE_BAIT);
    ASSERT_TRUE(RunUntil([&] { return Settled(); }));
    const int bite = Hole()->biteTurn();
    OwnOneOfEachItem();
    board->OnHammerButtonClicked();
    // The hammer falls on (8,4), far from the hole at (2,0), so the bite comes from the turn and
    // not from a hit.
    pointerNow = {true, ScreenOf({8, 4})};
    Frames(1);
    pointerNow = {false, ScreenOf({8, 4})};
    const bool settled = RunUntil([&] { return Settled(); });
    ASSERT_TRUE(settled);
    ASSERT_EQ(control->CurrentState(), gp::TurnState::Waiting_Swap);
    EXPECT_EQ(Hole()->state(), FS::TAKE_BAIT) << "an item's turn skips the gimmick pass, not the fish";
    // Exactly one less: a second pass in the same turn would already have used up another of the
    // fish's turns.
    EXPECT_EQ(Hole()->biteTurn(), bite - 1);
}

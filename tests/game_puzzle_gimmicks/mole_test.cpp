#include "engine/anim/clip_player.h"
#include "game/puzzle/blocks/block.h"
#include "game/puzzle/board/game_ui_control.h"
#include "game/puzzle/gimmicks/tile_mole.h"
#include "game/puzzle/goals/mission_control.h"
#include "gimmick_fixture.h"

using P = gp::TileProperty;
using Json = nlohmann::ordered_json;

class MoleTest : public GimmickTest {
protected:
    // One mole of three hit points and two holes; it stays out for `show` turns, then hides
    // for `hide`.
    void LoadMoles(int show, int hide, int moles = 1) {
        Json stage = WithFeatures(Stage({"n h n h n", "h b p n h", "p n b h p", "h p b n h", "n y h y n"}, 30, 4),
                                  {{{3, 1}, Json{{"Property", "Mole"}}}, {{0, 0}, Json{{"Property", "Mole"}}}});
        stage["MissionType"] = "FindMole";
        stage["MissionData"] = {{"MissionList", {{{"Category", "Mole"}, {"Count", moles}}}}};
        stage["ShowMoleTurn"] = show;
        stage["HideMoleTurn"] = hide;
        stage["MaxMoleCount"] = 1;
        stage["MinMoleCount"] = 1;
        LoadStage(stage);
    }
    gp::Mole* MoleAt(Cell c) const { return Feature<gp::Mole>(c, "Mole"); }
    gp::Mole* OutMole() const {
        for (Cell c : {Cell{3, 1}, Cell{0, 0}})
            if (TileAt(c)->isMoleOut()) return MoleAt(c);
        return nullptr;
    }
    int Left() const { return gp::MissionControl::instance->Counters()[0].left; }
    // The idle wobble the board asks of a mole that is out: its clip goes by hit points left.
    static bool Idles(gp::Mole* mole, const char* clip) {
        mole->ShowRandomAni();
        engine::Node* picture = mole->node().Find("Mole/Sprite");
        auto* player = picture ? picture->GetComponent<engine::ClipPlayer>() : nullptr;
        return mole->idleClip() == clip && player && player->IsPlaying(clip);
    }
};

// The mole comes out of one of the holes when play starts; each hit takes a point and
// changes its look, the third beats it, its block comes back and the goal is met.
TEST_F(MoleTest, AMoleComesOutTakesThreeHitsAndCountsWhenBeaten) {
    LoadMoles(5, 0);
    ASSERT_EQ(board->_lstMole.size(), 1u);
    EXPECT_EQ(Left(), 1);
    gp::Mole* mole = OutMole();
    ASSERT_NE(mole, nullptr) << "the start shows the placed mole";
    EXPECT_TRUE(RunUntil([&] { return gp::Mole::moleActionCount() == 0 && mole->moleShown(); }));
    EXPECT_EQ(mole->moleSprite(), "block_mission_lv01_01");
    EXPECT_TRUE(Idles(mole, "block_tobboFake_lv_01_idle"));
    EXPECT_TRUE(mole->tile()->block() == nullptr || mole->tile()->block()->IsBlockHidden());
    EXPECT_FALSE(mole->tile()->IsMatchable());
    mole->tile()->Burst(nullptr, false, false);
    EXPECT_EQ(mole->GetDurability(), 2);
    EXPECT_GT(gp::Mole::moleActionCount(), 0) << "the turn's end waits for the hammer";
    engine::Node* hammer = mole->node().Find("burstmolehammereff");
    ASSERT_NE(hammer, nullptr) << "the hammer is a pooled effect on the mole";
    EXPECT_TRUE(hammer->ActiveInHierarchy());
    EXPECT_TRUE(RunUntil([&] { return gp::Mole::moleActionCount() == 0; }));
    EXPECT_FALSE(hammer->ActiveInHierarchy()) << "the hammer gives itself back";
    EXPECT_EQ(mole->moleSprite(), "block_mission_lv02_01");
    EXPECT_TRUE(Idles(mole, "block_tobboFake_lv_02_idle"));
    EXPECT_EQ(Left(), 1);
    // A doubled hit takes the last two points.
    mole->tile()->burstControl()->overlap = true;
    mole->tile()->Burst(nullptr, false, false);
    EXPECT_EQ(mole->GetDurability(), 0);
    EXPECT_EQ(Left(), 0);
    EXPECT_FALSE(mole->tile()->isMoleOut());
    EXPECT_TRUE(RunUntil([&] { return gp::Mole::moleActionCount() == 0; }));
    ASSERT_NE(mole->tile()->block(), nullptr);
    EXPECT_FALSE(mole->tile()->block()->IsBlockHidden()) << "the block comes back";
    EXPECT_TRUE(PlayHintedMove());
    EXPECT_EQ(control->result, gp::StageResult::Cleared);
}

// With show 1 and hide 1 the mole goes down at the first turn's end and its block returns;
// at the second it comes out again (somewhere); a hole marked cantMoleOut is passed over.
TEST_F(MoleTest, MolesKeepTheirRhythmAndSkipHolesThatMayNotTakeOne) {
    LoadMoles(1, 1);
    EXPECT_TRUE(RunUntil([&] { return gp::Mole::moleActionCount() == 0; }));
    ASSERT_NE(OutMole(), nullptr);
    EXPECT_TRUE(PlayHintedMove());
    EXPECT_EQ(board->curMoleTurn(), 1);
    EXPECT_EQ(OutMole(), nullptr) << "hidden after its one turn out";
    for (Cell c : {Cell{3, 1}, Cell{0, 0}}) EXPECT_EQ(MoleAt(c)->index(), -1);
    // An empty hole emptied again still sinks for the hide's length: the turn's end waits for it.
    ASSERT_TRUE(RunUntil([&] { return gp::Mole::moleActionCount() == 0; }));
    MoleAt({0, 0})->ChangeIndex(-1);
    EXPECT_EQ(gp::Mole::moleActionCount(), 1);
    Frames(3);
    EXPECT_EQ(gp::Mole::moleActionCount(), 1) << "still sinking";
    EXPECT_TRUE(RunUntil([&] { return gp::Mole::moleActionCount() == 0; }));
    MoleAt({3, 1})->SetCantMoleOut(true);
    EXPECT_TRUE(PlayHintedMove());
    EXPECT_EQ(board->curMoleTurn(), 2);
    EXPECT_TRUE(TileAt({0, 0})->isMoleOut()) << "the only hole that may take it";
    EXPECT_FALSE(TileAt({3, 1})->isMoleOut());
}

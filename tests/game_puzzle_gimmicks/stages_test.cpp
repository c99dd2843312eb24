// The stage grids, expanded as the packer does and played by a bot: the gimmicks' stages, and
// the first stars of the first season's hand-made stages.
#include <fstream>
#include <sstream>

#include "content/Game.pb.h"
#include "engine/core/random.h"
#include "game/puzzle/board/best_move.h"
#include "game/puzzle/goals/mission_control.h"
#include "gimmick_fixture.h"
#include "packer/core/steps.h"

using P = gp::TileProperty;
using Json = nlohmann::ordered_json;

namespace {
struct StageCase {
    // Picks the grid file to read and names the test.
    int number;
    // The gimmick that must be on the loaded board and that the bot plays towards first.
    P gimmick;
};

// Reads the whole grid, lets the packer expand it to JSON text and returns the "Stage" object
// inside. A file that does not open hands the packer its path with an empty text.
Json ReadStage(int number) {
    const std::string path = std::string(MABREL_STAGES_DIR) + "/mapfile_normal_" + std::to_string(number) + ".grid";
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return Json::parse(packer::ExpandStageGrid({path, text.str()}))["Stage"];
}
}  // namespace

class GimmickStages : public GimmickTest, public ::testing::WithParamInterface<StageCase> {};

TEST_P(GimmickStages, LoadsWithItsGimmickAndPlaysToItsEnd) {
    const StageCase& c = GetParam();
    const Json stage = ReadStage(c.number);
    LoadStage(stage);
    int count = 0;
    for (int x = 0; x < board->BOARD_WIDTH; ++x)
        for (int y = 0; y < board->BOARD_HEIGHT; ++y) count += Has({x, y}, c.gimmick);
    // Without this a stage that had lost its gimmick could still be cleared, and the test would
    // prove nothing about it.
    EXPECT_GT(count, 0) << c.number;
    int moves = 0;
    while (control->result == gp::StageResult::Playing && moves < 80) {
        ASSERT_EQ(control->CurrentState(), gp::TurnState::Waiting_Swap) << c.number << " after " << moves;
        // Tried in order, stopping at the first that makes a move: one towards the gimmick, then
        // the hinted move, then a special block. If none can move, the stage is stuck and the test
        // ends.
        ASSERT_TRUE(PlayTowards(c.gimmick) || PlayHintedMove() || PlaySpecial()) << c.number << " after " << moves;
        ++moves;
    }
    // The loop may also end at 80 moves with no result yet, so a pending one gets time to arrive.
    ASSERT_TRUE(RunUntil([&] { return control->result != gp::StageResult::Playing; })) << c.number;
    std::string left;
    for (auto& counter : gp::MissionControl::instance->Counters()) left += " " + std::to_string(counter.left);
    EXPECT_EQ(control->result, gp::StageResult::Cleared) << c.number << " in " << moves << " moves, left" << left;
}

INSTANTIATE_TEST_SUITE_P(Campaign, GimmickStages,
                         ::testing::Values(StageCase{11, P::Stone}, StageCase{12, P::Jelly}, StageCase{13, P::Chain},
                                           StageCase{14, P::Wall}, StageCase{15, P::Dust}, StageCase{16, P::Chimney},
                                           StageCase{17, P::Wormhole}, StageCase{18, P::BlockCreator},
                                           StageCase{63, P::HeartSignal}, StageCase{64, P::Waffle},
                                           StageCase{151, P::FishingHole}, StageCase{65, P::ColorStone},
                                           StageCase{66, P::GiftBox}, StageCase{67, P::Paper},
                                           StageCase{68, P::LotteryCover}),
                         [](const auto& info) { return "Stage" + std::to_string(info.param.number); });

// The hand-made stages of the first season, each played by the goal-seeking bot the playtest
// soak plays with: every play it clears scores the stage's first star, moves left and all.
// Its seeds are fixed, so a stage that fails here fails the same way again.
class FirstStars : public GimmickTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        GimmickTest::SetUp();
        saved = gp::GameControl::Server();
        // Both replies come at once through the success callback, so a stage's end needs no real
        // server.
        gp::GameControl::Server().clear = [](const Velmor::Game::ClearMainStageReq& req, auto ok, auto) {
            Velmor::Game::ClearMainStageRes res;
            res.set_stageno(req.stageno());
            ok(res);
        };
        gp::GameControl::Server().fail = [](const Velmor::Game::FailMainStageReq&, auto ok, auto) {
            ok(Velmor::Game::FailMainStageRes());
        };
    }
    void TearDown() override {
        // Server() is shared state, so the saved callbacks go back before the base fixture is torn
        // down; otherwise later tests would get these replies.
        gp::GameControl::Server() = saved;
        GimmickTest::TearDown();
    }
    gp::GameControl::StageEndServer saved;
};

TEST_P(FirstStars, EveryClearScoresTheFirstStar) {
    const int number = GetParam();
    int clears = 0;
    for (int seed = 1; seed <= 3; ++seed) {
        // Both generators are seeded before the stage loads, so anything random in loading repeats
        // too. Stage 5 with seed 2 gives 157 and 657.
        gp::KRandom::InitState(number * 31 + seed);
        engine::Random::Seed(static_cast<uint64_t>(number * 131 + seed));
        LoadStage(ReadStage(number));
        control->stageEditorPresent = false;  // the clear goes to the server and its bonus time runs
        // Counts passes, not just swaps: one that finds no move and only lets a frame go by uses
        // up one of the 200 too.
        for (int swaps = 0; control->result == gp::StageResult::Playing && swaps < 200; ++swaps) {
            ASSERT_TRUE(RunUntil([&] {
                return control->result != gp::StageResult::Playing ||
                       control->CurrentState() == gp::TurnState::Waiting_Swap;
            })) << number;
            // The wait above ends on either condition, so the result is checked again before a
            // move is sought.
            if (control->result != gp::StageResult::Playing) break;
            if (auto move = gp::FindBestMove(*board, control))
                Swap({move->from.x, move->from.y}, {move->to.x, move->to.y});
            else if (!PlaySpecial())
                Frames(1);
        }
        ASSERT_TRUE(RunUntil([&] { return control->result != gp::StageResult::Playing; }, 20000)) << number;
        // A lost play is no failure by itself; the check after the loop asks for at least one
        // clear in three.
        if (control->result != gp::StageResult::Cleared) continue;
        // The score is final only when the leftover turns are spent and no effects run; read
        // earlier, it would miss what they add.
        ASSERT_TRUE(RunUntil([&] { return board->turnCount() == 0 && board->effCount() == 0; }, 20000)) << number;
        ++clears;
        // Reaching the threshold exactly is enough. The message prints remainTurnCount because
        // turnCount() is already 0 here.
        EXPECT_GE(control->happiness.happiness(), board->conLevel1)
            << "stage " << number << " seed " << seed << ": a clear with " << board->remainTurnCount
            << " moves left scores no star";
    }
    EXPECT_GT(clears, 0) << "stage " << number << " never cleared";
}

// The end of Range is exclusive, so this runs stages 1 to 62.
INSTANTIATE_TEST_SUITE_P(Campaign, FirstStars, ::testing::Range(1, 63),
                         [](const auto& info) { return "Stage" + std::to_string(info.param); });

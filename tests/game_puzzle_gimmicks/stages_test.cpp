// The stage grids of the gimmicks, expanded as the packer does and played by a bot.
#include <fstream>
#include <sstream>

#include "game/puzzle/goals/mission_control.h"
#include "gimmick_fixture.h"
#include "packer/core/steps.h"

using P = gp::TileProperty;
using Json = nlohmann::ordered_json;

namespace {
struct StageCase {
    int number;
    P gimmick;
};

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
    EXPECT_GT(count, 0) << c.number;
    int moves = 0;
    while (control->result == gp::StageResult::Playing && moves < 80) {
        ASSERT_EQ(control->CurrentState(), gp::TurnState::Waiting_Swap) << c.number << " after " << moves;
        ASSERT_TRUE(PlayTowards(c.gimmick) || PlayHintedMove() || PlaySpecial()) << c.number << " after " << moves;
        ++moves;
    }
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

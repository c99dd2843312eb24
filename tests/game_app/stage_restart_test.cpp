// A retry from the fail screen and the next stage from the clear screen, played on the whole
// game: the start popup that opens over the board starts the stage on the board that stands,
// with no scene load and no loading mark, and the board is as a fresh scene builds it.

#include <nlohmann/json.hpp>

#include "game/app/vx_common.h"
#include "game/core/game_data_manager.h"
#include "game/puzzle/board/best_move.h"
#include "game/puzzle/board/game_ui_control.h"
#include "game/puzzle/turn/game_control.h"
#include "game/puzzle_scene/game_hud.h"
#include "game/puzzle_scene/puzzle_scene.h"
#include "game/screens/stage/stage_types.h"
#include "game/screens/stage/ui_game_start.h"
#include "game/screens/stage/ui_result_clear.h"
#include "game/screens/stage/ui_result_fail.h"
#include "game_road.h"

namespace app_test {
namespace {

namespace gp = game::puzzle;
namespace ps = game::puzzle_scene;

class StageRestart : public GameRoad {
protected:
    // Into the current stage, and on until its board waits for the first swap.
    void EnterStage() {
        ASSERT_NO_FATAL_FAILURE(PlayIntoStage());
        ASSERT_TRUE(Settle());
        scene = engine::Ref<ps::PuzzleScene>(ps::PuzzleScene::instance);
        ASSERT_TRUE(scene);
    }
    gp::GameControl& Control() { return *scene->control(); }
    gp::GameUIControl& Board() { return *scene->board(); }
    // Until the board waits for the first swap, watching for a scene move or a loading mark.
    bool Settle() {
        for (int i = 0; i < 60 * 60; ++i) {
            auto* common = VXCommon::instance();
            moved = moved || common->IsMoving() || common->IsOpenLoadnAni();
            auto* control = gp::GameControl::instance;
            if (control && control->CurrentState() == gp::TurnState::Waiting_Swap && !UIGameStart::instance &&
                !common->IsMoving())
                return true;
            Step(1);
        }
        return false;
    }
    // Presses `button` of the screen until the start popup stands, then its play button.
    void PlayFrom(const char* button) {
        // The result card comes in and lays its row of buttons out: a tap waits for it to stand.
        for (int i = 0; i < 600 && !Find(button); ++i) Step(1);
        Step(30);
        for (int i = 0; i < 20 && !UIGameStart::instance; ++i) {
            Press(button);
            Step(30);
        }
        ASSERT_TRUE(UIGameStart::instance) << "no start popup from " << button;
        Step(30);
        moved = false;
        ASSERT_TRUE(Press("Button_Play"));
        ASSERT_TRUE(Settle());
    }
    // One swap that matches, so that the play is no longer fresh.
    void Swap() {
        const int moves = Board().turnCount();
        auto move = gp::FindBestMove(Board(), &Control());
        ASSERT_TRUE(move.has_value());
        const engine::Vec2 a = scene->BoardToScreen(engine::Vec2(67.0f * move->from.x, 67.0f * move->from.y));
        const engine::Vec2 b = scene->BoardToScreen(engine::Vec2(67.0f * move->to.x, 67.0f * move->to.y));
        engine::Input::InjectPointerMove(a);
        engine::Input::InjectPointerButton(0, true, a);
        Step(1);
        engine::Input::InjectPointerMove(b);
        Step(2);
        engine::Input::InjectPointerButton(0, false, b);
        for (int i = 0; i < 60 * 20 && Board().turnCount() == moves; ++i) Step(1);
        ASSERT_EQ(Board().turnCount(), moves - 1);
        ASSERT_TRUE(Settle());
    }
    // The board of stage `n` as its file and the start reply give it.
    void ExpectFresh(int n) {
        EXPECT_EQ(engine::Scenes::ActiveName(), "VXGame");
        EXPECT_EQ(ps::PuzzleScene::instance, scene.Get()) << "the puzzle scene was built again";
        EXPECT_FALSE(moved) << "the start went through a scene move or a loading mark";
        auto file = ps::PuzzleScene::ReadStageFile(n);
        ASSERT_TRUE(file);
        const int serverMoves = StageFlow::Data().moveCount;
        EXPECT_EQ(Board().selectedStage, n);
        EXPECT_EQ(Board().turnCount(), serverMoves > 0 ? serverMoves : (*file)["TurnCount"].get<int>());
        EXPECT_EQ(scene->hud()->MovesText(), std::to_string(Board().turnCount()));
        const auto& goals = (*file)["MissionData"]["MissionList"];
        auto counters = Control().missionControl.Counters();
        ASSERT_EQ(counters.size(), goals.size());
        std::vector<std::string> shown;
        for (size_t i = 0; i < goals.size(); ++i) {
            EXPECT_EQ(counters[i].goal, goals[i]["Count"].get<int>()) << i;
            EXPECT_EQ(counters[i].left, counters[i].goal) << i;
            shown.push_back(std::to_string(counters[i].goal));
        }
        EXPECT_EQ(scene->hud()->GoalTexts(), shown);
        EXPECT_EQ(Control().happiness.happiness(), 0);
        EXPECT_EQ(Control().result, gp::StageResult::Playing);
        EXPECT_TRUE(Control().InputEnabled);
        EXPECT_FALSE(Board().IsHighlighting()) << "the last play's curtain stays over the board";
        EXPECT_FALSE(UIResultFail::instance);
        EXPECT_FALSE(UIResultClear::instance);
    }

    engine::Ref<ps::PuzzleScene> scene;
    bool moved = false;
};

TEST_F(StageRestart, ARetryAndTheNextStageStartOnTheStandingBoard) {
    ASSERT_NO_FATAL_FAILURE(EnterStage());
    const int stage = User()->GetSelectStage();
    EXPECT_EQ(StageFlow::Data().gamePlayCount, 1);
    ASSERT_NO_FATAL_FAILURE(Swap());

    // Failed with a move spent and blocks collected: the retry gives the whole stage back.
    Control().RequestFailStage();
    ASSERT_NO_FATAL_FAILURE(PlayFrom("Button_Retry"));
    ExpectFresh(stage);
    EXPECT_EQ(StageFlow::Data().gamePlayCount, 1) << "a retry of the same stage is no stage more";

    // Cleared: the next stage, with its own goals, on the same board.
    ASSERT_NO_FATAL_FAILURE(Swap());
    Control().RequestClearStage();
    ASSERT_NO_FATAL_FAILURE(PlayFrom("Button_NextStage"));
    ExpectFresh(stage + 1);
    EXPECT_EQ(StageFlow::Data().gamePlayCount, 2);

    // The new board plays on.
    ASSERT_NO_FATAL_FAILURE(Swap());
}

}  // namespace
}  // namespace app_test

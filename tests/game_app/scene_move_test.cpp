// The way back from the board: the common root asks the server to enter the world and moves
// to the town with its answer. Whatever that answer is, the move ends, so that the next one
// (another stage, the town) is not refused.

#include "app_fixture.h"
#include "game/app/circle_scene_change_effect.h"
#include "local/server/scenario.h"

namespace app_test {
namespace {

class SceneMoves : public AppTest {
protected:
    static constexpr int32_t kPlain = 0x4000000 | 1;
    static constexpr int32_t kFatal = 0x1000000 | 1;

    // Answers every error popup that opens until the move has ended.
    bool MoveEnds() {
        return RunUntil(
            [this] {
                if (auto* top = TopMessage(); top && !top->GetNode()->IsDestroying())
                    Tap(top, "Confirm_Button") || Tap(top, "Rhs");
                return !root->IsMoving();
            },
            20);
    }
};

TEST_F(SceneMoves, TheWayBackFromTheBoardEndsWhateverTheWorldEntryAnswers) {
    struct Case {
        const char* name;
        int32_t error;  // 0: answered as usual
        const char* scene;
    };
    const Case cases[] = {
        {"answered", 0, "VXWorld"},
        {"plain error", kPlain, "VXWorld"},     // the board is over: the town all the same
        {"fatal error", kFatal, "LoginScene"},  // the restart to login takes over
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.name != cases[0].name) Restart();
        engine::Scenes::LoadNow("VXGame");
        Frames(2);
        local::Json errors = local::Json::array();
        if (c.error) errors.push_back({{"request", "Velmor.World.EnterWorldReq"}, {"error", c.error}, {"times", 1}});
        server->GetScenario() = local::Scenario::FromJson({{"errors", errors}});

        root->MoveScene("VXWorld");
        ASSERT_TRUE(MoveEnds());
        EXPECT_EQ(engine::Scenes::ActiveName(), c.scene);
        EXPECT_FALSE(root->IsOpenLoadnAni());

        // The next move is taken.
        root->MoveScene("VXGame");
        ASSERT_TRUE(MoveEnds());
        EXPECT_EQ(engine::Scenes::ActiveName(), "VXGame");
    }
}

// Leaving the town keeps its camera under its world type for the way back; the move names
// the scene left until the new one has settled, and that one after.
TEST_F(SceneMoves, TheTownsCameraIsKeptAndTheMoveNamesBothScenes) {
    const VXCommon::WorldHooks saved = VXCommon::worldHooks;
    struct Restore {
        const VXCommon::WorldHooks& saved;
        ~Restore() { VXCommon::worldHooks = saved; }
    } restore{saved};
    int stopped = 0;
    VXCommon::worldHooks.currentView = [](VXCommon::CWorldPosition& out) {
        out = {2, engine::Vec2(120, -45), 0.6f};
        return true;
    };
    VXCommon::worldHooks.stopRoutines = [&stopped] { ++stopped; };
    root->ReseteWorldPosition();
    engine::Scenes::LoadNow("VXWorld");
    Frames(2);

    root->MoveScene("VXGame");
    EXPECT_EQ(root->currentScene(), "VXWorld");
    EXPECT_EQ(root->prevCurrentScene(), "VXWorld");
    EXPECT_TRUE(root->IsOpenLoadnAni()) << "the overlay covers a move from the town at once";
    ASSERT_TRUE(MoveEnds());
    EXPECT_EQ(root->currentScene(), "VXGame");
    EXPECT_EQ(root->prevCurrentScene(), "VXWorld");
    EXPECT_EQ(stopped, 1);
    const VXCommon::CWorldPosition* kept = root->GetPrevPosition(2);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->worldPosition.x, 120);
    EXPECT_EQ(kept->worldPosition.y, -45);
    EXPECT_FLOAT_EQ(kept->worldScale, 0.6f);
    EXPECT_EQ(root->GetPrevPosition(1), nullptr);

    // From the board nothing of the town is read again.
    VXCommon::worldHooks.currentView = [](VXCommon::CWorldPosition&) {
        ADD_FAILURE() << "the board has no town camera";
        return false;
    };
    root->MoveScene("VXGame");
    ASSERT_TRUE(MoveEnds());
    EXPECT_EQ(root->currentScene(), "VXGame");
    EXPECT_EQ(root->prevCurrentScene(), "VXGame");
    EXPECT_EQ(stopped, 1);
}

// A restart to login (a fatal answer) while a move still waits in the town's steps: the move
// begun last has the last word, and the one it replaced neither names the scene nor runs its
// continuation.
TEST_F(SceneMoves, ARestartDuringAMoveHasTheLastWord) {
    bool continued = false;
    root->MoveScene("VXWorld", engine::LoadMode::Single, [&continued] { continued = true; });
    Seconds(0.5f);  // in the town's post-move wait
    ASSERT_TRUE(root->IsMoving());
    root->GotoIntroScene();
    ASSERT_TRUE(MoveEnds());
    Seconds(6);  // past the end of the town's steps (its controller waited for, the music wait)
    EXPECT_EQ(engine::Scenes::ActiveName(), "LoginScene");
    EXPECT_EQ(root->currentScene(), "LoginScene");
    EXPECT_FALSE(root->IsMoving());
    EXPECT_FALSE(continued);
}

// A restart to login while the iris closes over a screen about to open (an answer's
// continuation): the iris opens, input comes back, and the continuation never runs over the
// login, whose bundles no longer hold that screen.
TEST_F(SceneMoves, ARestartForgetsWhatTheIrisWasToOpen) {
    int opened = 0;
    root->ExecuteCircleSceneChangeEffect_FadeIn([&opened] { ++opened; });
    Frames(2, 0.05f);
    ASSERT_FALSE(root->IsInputEnable());
    root->GotoIntroScene();
    ASSERT_TRUE(MoveEnds());
    Seconds(2);
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(root->_circleSceneChangeEffect->fadeState, FadeState::FadeOut);
    EXPECT_FLOAT_EQ(root->_circleSceneChangeEffect->MaskScale(), CircleSceneChangeEffect::kOpenScale);
    EXPECT_TRUE(root->IsInputEnable());
    // The iris answers the next caller as before.
    root->ExecuteCircleSceneChangeEffect_FadeIn([&opened] { ++opened; });
    Seconds(1);
    EXPECT_EQ(opened, 1);
}

}  // namespace
}  // namespace app_test

// The iris transition of the common root, frame by frame on a steady clock, and its picture.

#include <cmath>
#include <string>
#include <utility>

#include "app_fixture.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/ui/panel.h"
#include "engine/ui/sprite.h"
#include "engine/ui/ui_root.h"
#include "game/app/circle_scene_change_effect.h"
#include "game/app/screen_transitions.h"

namespace app_test {
namespace {

class Transition : public AppTest {};

TEST_F(Transition, IrisClosesOnTheSmoothStepLocksInputAndOpensAgain) {
    CircleSceneChangeEffect* iris = root->_circleSceneChangeEffect;
    ASSERT_TRUE(iris);
    int closed = 0, opened = 0;
    Frames(1, 0.125f);  // a steady frame time of an eighth of a second
    // The routine takes its first step in the frame of the call.
    iris->Excute_FadeIn(0.5f, [&] { ++closed; });
    iris->Excute_FadeIn(0.5f, [&] { closed += 10; });  // already closing: ignored for good
    std::vector<float> scales{iris->MaskScale()};
    std::vector<float> centre{iris->CenterAlpha()};
    for (int i = 1; i < 6; ++i) {
        Frames(1, 0.125f);
        scales.push_back(iris->MaskScale());
        centre.push_back(iris->CenterAlpha());
        if (i == 1) {
            EXPECT_FALSE(root->IsInputEnable());
            Shot("ui_iris_closing.png");
        }
    }
    EXPECT_FLOAT_EQ(scales[0], 180.5f);
    EXPECT_FLOAT_EQ(scales[1], 57.09375f);
    EXPECT_FLOAT_EQ(scales[2], 1);
    EXPECT_FLOAT_EQ(scales[3], 1);
    EXPECT_EQ(centre[2], 0);  // clear while the iris moves, opaque once it has closed
    EXPECT_EQ(centre[4], 1);
    EXPECT_EQ(closed, 1);

    // A sequence's close is ignored while closed; the open restores input.
    iris->Excute_FadeOut(0.25f, [&] { ++opened; });
    Frames(8, 0.125f);
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(root->IsInputEnable());
    iris->Excute_FadeOut([&] { ++opened; });  // not closed: nothing
    // A sequence with a negative pause opens at once after closing.
    int in = 0, out = 0;
    root->ExecuteCircleSceneChangeEffect_FadeInOutSequentially(-1, [&] { ++in; }, [&] { ++out; });
    Seconds(1.5f);
    EXPECT_EQ(in, 1);
    EXPECT_EQ(out, 1);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(iris->fadeState, FadeState::FadeOut);
}

// Open, the iris clears the whole view on every shape of window, a wide one included.
TEST_F(Transition, OpenIrisClearsTheCornersOfEveryWindowShape) {
    CircleSceneChangeEffect* iris = root->_circleSceneChangeEffect;
    ASSERT_TRUE(iris);
    ASSERT_EQ(iris->MaskScale(), CircleSceneChangeEffect::kOpenScale);
    const engine::UIRoot* ui = engine::UIRoot::Find(iris->GetNode());
    ASSERT_TRUE(ui);
    for (auto [w, h] : {std::pair{1136, 640}, {2400, 1080}, {1024, 768}, {2340, 1000}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        engine::Renderer::SetScreenSize(w, h);
        const engine::Rect view = ui->VisibleRect();
        EXPECT_GE(iris->OpeningRadius(), std::hypot(view.width, view.height) * 0.5f);
    }
    engine::Renderer::SetScreenSize(kWidth, kHeight);
}

TEST_F(Transition, WhiteFadesInThenOutOnTheSmoothStepAndLeavesInputAlone) {
    engine::Node* node = engine::Scenes::Persistent().CreateRoot("WhiteSceneChange");
    auto* texture = node->AddComponent<engine::UITexture>();
    auto* white = node->AddComponent<WhiteSceneChangeEffect>();
    white->SetTexture(texture);
    // Hidden: setting it up as covered only sets its alpha, it does not show it.
    node->SetActive(false);
    white->Init_FadeOut();
    EXPECT_FALSE(node->ActiveSelf());
    EXPECT_FLOAT_EQ(texture->Alpha(), 1);
    white->Init_FadeIn();
    EXPECT_TRUE(node->ActiveSelf());
    EXPECT_FLOAT_EQ(texture->Alpha(), 0);

    white->Excute_FadeOut([] { ADD_FAILURE() << "open already"; });
    int done = 0;
    Frames(1, 0.1f);
    white->Excute_FadeInOutSequentially(5, [&] { ++done; });
    EXPECT_TRUE(white->ShouldFadeOut());
    EXPECT_FLOAT_EQ(texture->Alpha(), 0.5f);  // two frame times into 0.4 s, as the iris counts
    EXPECT_TRUE(root->IsInputEnable());
    // The waiting time is not used: the fade-out follows the fade-in at once.
    Frames(4, 0.1f);
    EXPECT_FALSE(white->ShouldFadeOut());
    EXPECT_FLOAT_EQ(texture->Alpha(), 0.5f);
    Frames(3, 0.1f);
    EXPECT_FLOAT_EQ(texture->Alpha(), 0);
    EXPECT_TRUE(node->ActiveSelf());
    EXPECT_EQ(done, 0);
    Frames(1, 0.1f);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(node->ActiveSelf());
    EXPECT_TRUE(root->IsInputEnable());
    engine::Engine::Destroy(node);
}

// The next-stage slide: the capture leaves downwards over 1.2 s and lives 1.7 s, with or
// without a board to bring in; a board node comes down from above into its own place.
TEST_F(Transition, NextStageSlideMovesTheCaptureAwayAndBringsTheBoardDown) {
    GameUIRoot* slide = GameUIRoot::instance();
    for (bool withBoard : {false, true}) {
        SCOPED_TRACE(withBoard ? "with a board background" : "without a board");
        engine::Node* board = nullptr;
        if (withBoard) {
            board = engine::Scenes::Persistent().CreateRoot("GameBG");
            board->SetLocalPosition(engine::Vec3(30, -20, 0));
        }
        int started = 0, finished = 0;
        slide->ShowNextStageScene([&] { ++started; }, [&] { ++finished; });
        Frames(2);
        engine::Node* shot = slide->GetNode()->Find("KobTowerScreenShot");
        ASSERT_TRUE(shot);
        EXPECT_EQ(started, 1);
        if (board) EXPECT_GT(board->LocalPosition().y, 900);
        Seconds(1.3f);
        EXPECT_FLOAT_EQ(shot->LocalPosition().y, -GameUIRoot::kSlideDistance);
        if (board) {
            EXPECT_FLOAT_EQ(board->LocalPosition().x, 30);
            EXPECT_FLOAT_EQ(board->LocalPosition().y, -20);
        }
        EXPECT_EQ(finished, 0);
        Seconds(0.5f);
        EXPECT_EQ(finished, 1);
        EXPECT_FALSE(slide->GetNode()->Find("KobTowerScreenShot"));
        if (board) engine::Engine::Destroy(board);
        Frames(1);
    }
}

// The puzzle's camera keeps the bottom of the design in view, so on a tall screen it stands
// above the origin: the picture stands at the centre of that camera's view and covers it whole,
// in a panel drawn over the board and the head-up display.
TEST_F(Transition, NextStageSlidePictureCoversTheViewOfACameraOffTheOrigin) {
    GameUIRoot* slide = GameUIRoot::instance();
    engine::Node* eye = engine::Scenes::Persistent().CreateRoot("Main Camera");
    eye->SetLocalPosition(engine::Vec3(0, 106, 0));
    auto* camera = eye->AddComponent<engine::Camera>();
    camera->SetOrthographicSize(426);
    camera->SetDepth(-100);  // first of every camera, so that it is the one that draws the root
    slide->ShowNextStageScene({}, {});
    Frames(2);
    engine::Node* shot = slide->GetNode()->Find("KobTowerScreenShot");
    ASSERT_TRUE(shot);
    const engine::UIPanel* panel = engine::UIPanel::Find(*shot);
    ASSERT_TRUE(panel);
    EXPECT_GT(panel->SortingOrder(), 100);
    EXPECT_FLOAT_EQ(slide->GetNode()->Position().y, 106);
    auto* picture = shot->GetComponent<engine::UITexture>();
    ASSERT_TRUE(picture);
    EXPECT_FLOAT_EQ(picture->Size().y, 852);
    EXPECT_FLOAT_EQ(picture->Size().x, 852 * camera->Aspect());
    Seconds(1.8f);
    engine::Engine::Destroy(eye);
    Frames(1);
}

}  // namespace
}  // namespace app_test

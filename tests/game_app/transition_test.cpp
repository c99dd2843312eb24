// The iris transition of the common root, frame by frame on a steady clock, and its picture.

#include "app_fixture.h"
#include "game/app/circle_scene_change_effect.h"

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

}  // namespace
}  // namespace app_test

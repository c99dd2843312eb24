// The design resolution the common root reports for a window shape: the 1136 x 640 design
// grows along the side that the window has to spare.

#include <gtest/gtest.h>

#include "engine/render/renderer.h"
#include "game/app/vx_common.h"

namespace {

TEST(Resolution, TheDesignGrowsAlongTheSpareSide) {
    struct Case {
        int width, height;
        float x, y;
    };
    for (Case c : {Case{1136, 640, 1136, 640}, Case{2048, 1536, 1136, 852}, Case{2960, 1440, 1315.56f, 640},
                   Case{1920, 1080, 1137.78f, 640}, Case{640, 1136, 1136, 2016.4f}}) {
        engine::Renderer::SetScreenSize(c.width, c.height);
        engine::Vec2 size = VXCommon::GetResolution();
        EXPECT_NEAR(size.x, c.x, 0.01f) << c.width << "x" << c.height;
        EXPECT_NEAR(size.y, c.y, 0.01f) << c.width << "x" << c.height;
    }
    engine::Renderer::SetScreenSize(1136, 640);
}

}  // namespace

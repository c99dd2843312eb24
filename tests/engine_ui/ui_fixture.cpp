/*
 * Paints the fixture's sprite atlas in memory, so the tests need no image file, and shuts the
 * fonts down when the test program ends. MakeAtlas draws the shapes into one RGBA buffer, makes a
 * texture of it and then names the regions. The rectangles given to add() must repeat those that
 * were painted.
 */
#include "engine_ui/ui_fixture.h"

#include <cmath>

using namespace engine;

namespace {

struct Painter {
    int width, height;
    std::vector<uint8_t> px;
    // The buffer starts as zeros, so whatever is not painted stays transparent.
    Painter(int w, int h) : width(w), height(h), px(static_cast<size_t>(w) * h * 4, 0) {}
    void Put(int x, int y, std::array<uint8_t, 4> c) {
        // Row 0 is the top, and the index is not checked: callers must stay within the buffer.
        uint8_t* p = &px[(static_cast<size_t>(y) * width + x) * 4];
        for (int i = 0; i < 4; ++i) p[i] = c[i];
    }
    // A rounded box with an edge, inside (x, y, w, h), y from the top.
    void Box(int x0, int y0, int w, int h, int radius, int edge, std::array<uint8_t, 4> fill,
             std::array<uint8_t, 4> line) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Measures from the pixel's centre to the nearest corner circle's centre, and
                // gives 0 between the circles. With w = 64 and radius 22, x = 0 gives 21.5 and x =
                // 32 gives 0.
                float dx = std::max({0.0f, radius - x - 0.5f, x + 0.5f - (w - radius)});
                float dy = std::max({0.0f, radius - y - 0.5f, y + 0.5f - (h - radius)});
                float d = std::sqrt(dx * dx + dy * dy);
                // In that box the corner pixel has 21.5 both ways, so d is about 30.4 and it is
                // left transparent.
                if (d > radius) continue;
                bool border = d > radius - edge || x < edge || y < edge || x >= w - edge || y >= h - edge;
                Put(x0 + x, y0 + y, border ? line : fill);
            }
    }
};

}  // namespace

AtlasPtr UiTest::MakeAtlas() {
    Painter p(256, 128);
    auto rect = [&](int x, int y, int w, int h, std::array<uint8_t, 4> c) {
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < w; ++i) p.Put(x + i, y + j, c);
    };
    rect(0, 0, 8, 8, {255, 255, 255, 255});                                    // white
    rect(8, 0, 32, 32, {255, 0, 0, 255});                                      // frame: red border...
    // Painted over the red square, so it must come second; 8 pixels of red remain on each side.
    rect(16, 8, 16, 16, {255, 255, 255, 255});                                 // ...round white
    p.Box(40, 0, 64, 64, 22, 5, {255, 246, 222, 255}, {140, 84, 46, 255});     // popup_frame
    p.Box(104, 0, 48, 48, 16, 3, {88, 190, 92, 255}, {38, 110, 48, 255});      // button
    p.Box(152, 0, 48, 48, 16, 3, {236, 226, 206, 255}, {150, 120, 90, 255});   // plain
    p.Box(200, 0, 48, 24, 12, 2, {190, 180, 170, 255}, {120, 110, 100, 255});  // switch_track
    p.Box(200, 24, 48, 24, 12, 2, {250, 170, 60, 255}, {170, 100, 30, 255});   // switch_on
    // Point filtering keeps colours exact and stops neighbours, packed without gaps, from bleeding
    // into each other.
    auto atlas = std::make_shared<Atlas>("test", Texture::FromPixels(256, 128, p.px, TextureFilter::Point));
    auto add = [&](const char* name, Rect r, Vec4 border) {
        AtlasFrame f;
        f.name = name;
        f.rect = r;
        f.size = r.Size();
        f.border = border;
        atlas->AddFrame(f);
    };
    add("white", {0, 0, 8, 8}, {0, 0, 0, 0});
    add("frame", {8, 0, 32, 32}, {8, 8, 8, 8});
    add("popup_frame", {40, 0, 64, 64}, {24, 24, 24, 24});
    // The border of 18 exceeds the corner radius of 16, so slicing never stretches the rounded
    // part.
    add("button", {104, 0, 48, 48}, {18, 18, 18, 18});
    add("plain", {152, 0, 48, 48}, {18, 18, 18, 18});
    add("switch_track", {200, 0, 48, 24}, {12, 12, 12, 12});
    add("switch_on", {200, 24, 48, 24}, {12, 12, 12, 12});
    return atlas;
}

namespace {
// Closes the font faces at the end of the program, so that their caches are not reported.
class FontEnvironment : public ::testing::Environment {
public:
    void TearDown() override { Fonts::Shutdown(); }
};
// The variable exists only to make this call before main runs; GoogleTest then owns the
// environment and deletes it.
[[maybe_unused]] const auto* const kFontEnvironment = ::testing::AddGlobalTestEnvironment(new FontEnvironment);
}  // namespace

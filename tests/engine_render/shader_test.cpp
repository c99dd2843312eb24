// Each shader mode and the per-renderer colours, read back from the screen.

#include "engine_render/gl_fixture.h"

using namespace engine;

// Runs one row at a time: a fresh sprite takes the row's mode and colours, one frame is drawn, and
// the pixel at its centre is compared within Near()'s tolerance of 3 per channel.
TEST_F(GlTest, ShaderModes) {
    struct Case {
        const char* what;
        ShaderMode mode;
        // Multiplies the texel and may exceed 1, the result being capped at 255: red 128 * 2 gives
        // 255, green 64 * 2 gives 128.
        Color tint;
        // Added after the tint, on a scale where 1 is 255: 128 + 0.25 * 255 is about 192.
        Color add;
        std::array<int, 4> want;
    };
    // Texel (128, 64, 255): lum = 0.299 * .502 + 0.587 * .251 + 0.114 = 0.412 -> 105.
    const Case cases[] = {
        {"normal, white tint", ShaderMode::Normal, {1, 1, 1, 1}, {0, 0, 0, 0}, {128, 64, 255, 255}},
        {"normal, colour multiply above 1", ShaderMode::Normal, {2, 2, 1, 1}, {0, 0, 0, 0}, {255, 128, 255, 255}},
        {"doubled tint, 0.5 is neutral",
         ShaderMode::DoubledTint,
         {0.5f, 0.5f, 0.5f, 1},
         {0, 0, 0, 0},
         {128, 64, 255, 255}},
        {"doubled tint, 1 is a white flash", ShaderMode::DoubledTint, {1, 1, 1, 1}, {0, 0, 0, 0}, {255, 128, 255, 255}},
        {"additive colour", ShaderMode::Normal, {1, 1, 1, 1}, {0.25f, 0.5f, 0, 0}, {192, 191, 255, 255}},
        {"grey", ShaderMode::Grey, {1, 1, 1, 1}, {0, 0, 0, 0}, {105, 105, 105, 255}},
        {"silhouette takes the colour", ShaderMode::Silhouette, {1, 0, 0, 1}, {0, 0, 0, 0}, {255, 0, 0, 255}},
        {"half alpha over black", ShaderMode::Normal, {1, 1, 1, 0.5f}, {0, 0, 0, 0}, {64, 32, 128, 255}},
    };
    auto texture = Flat(128, 64, 255);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* s = Sprite(texture, {0, 0, 0});
        s->SetShader(c.mode);
        s->SetTint(c.tint);
        s->SetAddColor(c.add);
        // At() keeps its capture until the frame count changes, so without a new frame it would
        // return the pixels of the row before.
        Frame();
        EXPECT_TRUE(Near(At(0, 0), c.want));
        // A sprite left here would show through the half-alpha row: over the red silhouette, red
        // would read 0.5 * 128 + 0.5 * 255 = 191 instead of 64.
        DestroyImmediate(s->GetNode());
    }
}

TEST_F(GlTest, SilhouetteKeepsTheShapeAndAdditiveBlendAdds) {
    // A texture clear on its left half: the silhouette is clear there too.
    std::vector<uint8_t> px(8 * 8 * 4, 255);
    // Only alpha is cleared and the colour stays white, so the shape can come from nothing but
    // alpha.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 4; ++x) px[(y * 8 + x) * 4 + 3] = 0;
    // At scale 1 the sprite spans x -4 to 4, so x = -2 falls in the clear half and x = 2 in the
    // opaque one.
    auto* s = Sprite(Texture::FromPixels(8, 8, px), {0, 0, 0});
    s->SetShader(ShaderMode::Silhouette);
    s->SetTint({0, 1, 0, 1});
    Frame();
    EXPECT_TRUE(Near(At(-2, 0), {0, 0, 0, 255}));
    EXPECT_TRUE(Near(At(2, 0), {0, 255, 0, 255}));

    // Spans x 16 to 24, clear of the silhouette.
    auto* base = Sprite(Flat(100, 0, 0), {20, 0, 0});
    auto* glow = Sprite(Flat(100, 50, 0), {20, 0, 0});
    // Both sprites are opaque, so alpha blending would leave the later one's (100, 50, 0); adding
    // gives 100 + 100 = 200 and 0 + 50 = 50.
    glow->SetBlend(BlendMode::Additive);
    (void)base;
    Frame();
    EXPECT_TRUE(Near(At(20, 0), {200, 50, 0, 255}));
}

TEST_F(GlTest, NamedShaders) {
    EXPECT_EQ(ShaderByName("Unlit/Transparent Colored"), ShaderMode::Normal);
    EXPECT_EQ(ShaderByName("Unlit/TransparentCharColor 1"), ShaderMode::Silhouette);
    EXPECT_EQ(ShaderByName("VXCustom/Transparent Gray"), ShaderMode::Grey);
    ShaderMode mode;
    // An unknown name returns false but still writes Normal; mode has no value before this call.
    EXPECT_FALSE(FindShader("Nothing/Such", mode));
    EXPECT_EQ(mode, ShaderMode::Normal);
    EXPECT_EQ(ShaderName(ShaderMode::Grey), "VXCustom/Transparent Gray");
}

TEST_F(GlTest, ColorMatrixPassOnACamera) {
    auto* s = Sprite(Flat(255, 0, 0), {0, 0, 0}, 2);
    (void)s;
    camera->SetColorMatrix(ColorMatrix::Saturation(0));
    Frame();
    // Red at saturation 0 is its luminance, 0.299 -> 76.
    EXPECT_TRUE(Near(At(0, 0), {76, 76, 76, 255}));
    // Outside the sprite's -8 to 8 span: the black background has no luminance and stays black
    // through the pass.
    EXPECT_TRUE(Near(At(-20, -20), {0, 0, 0, 255}));
    EXPECT_EQ(Renderer::Stats().drawCalls, 2);  // the sprite and the pass
    camera->SetColorMatrix(std::nullopt);
    Frame();
    EXPECT_TRUE(Near(At(0, 0), {255, 0, 0, 255}));
}

TEST_F(GlTest, AColorMatrixOverlayForgetsWhatItDrewBefore) {
    // An overlay camera clears nothing of its own; through a matrix its picture is composed
    // from a scratch texture, which must not keep a sprite that is gone.
    auto* s = Sprite(Flat(255, 0, 0), {0, 0, 0}, 2);
    camera->SetClear(CameraClear::Nothing);
    camera->SetColorMatrix(ColorMatrix::Saturation(0));
    // The sprite must be drawn through the matrix once, or the check after its removal would prove
    // nothing.
    Frame();
    EXPECT_TRUE(Near(At(0, 0), {76, 76, 76, 255}));
    DestroyImmediate(s->GetNode());
    Frame();
    // A reading of 76 here would be the destroyed sprite's grey, kept from the frame before.
    EXPECT_TRUE(Near(At(0, 0), {0, 0, 0, 255}));
}

// Soft and texture-mask clipping, through a drawable that clips like a panel.

#include "engine_render/gl_fixture.h"

using namespace engine;

namespace {

// A white quad over [-20, 20] clipped by one region in the node's own space.
class ClippedQuad : public Drawable {
public:
    ClipState clip;
    void Submit(DrawList& list, const Camera&) override {
        ClipState c = clip;
        c.worldToClip = GetNode()->WorldMatrix().Inverse();
        int index = list.AddClip(c);
        auto v = list.AddQuads({nullptr, ShaderMode::Normal, BlendMode::Alpha, index}, {}, 1);
        const Vec2 corners[4] = {{-20, -20}, {20, -20}, {20, 20}, {-20, 20}};
        for (int i = 0; i < 4; ++i) v[i] = {GetNode()->LocalToWorld(corners[i]), {0, 0}, {1, 1, 1, 1}, {0, 0, 0, 0}};
    }
};

}  // namespace

TEST_F(GlTest, RectangleClipHardAndSoft) {
    auto* q = scene->CreateRoot("Panel")->AddComponent<ClippedQuad>();
    q->clip.rect = {-10, -10, 20, 20};
    Frame();
    EXPECT_TRUE(Near(At(0, 0), {255, 255, 255, 255}));
    EXPECT_TRUE(Near(At(9.5f, 0), {255, 255, 255, 255}));
    EXPECT_TRUE(Near(At(12, 0), {0, 0, 0, 255}));
    EXPECT_TRUE(Near(At(0, -15), {0, 0, 0, 255}));

    // A fade of 8 units inside each edge: half way in is half bright.
    q->clip.softness = {8, 8};
    Frame();
    EXPECT_TRUE(Near(At(0, 0), {255, 255, 255, 255}));
    auto mid = At(-6, 0);  // pixel centre at -5.5: 4.5 of 8 units in
    EXPECT_NEAR(mid[0], 143, 6);

    // The clip follows the panel's transform (moved and scaled by 0.5).
    q->clip.softness = {0, 0};
    q->GetNode()->SetLocalPosition(Vec3(10, 0, 0));
    q->GetNode()->SetLocalScale(0.5f);
    Frame();
    EXPECT_TRUE(Near(At(10, 0), {255, 255, 255, 255}));
    EXPECT_TRUE(Near(At(16, 0), {0, 0, 0, 255}));  // beyond 10 + 5
}

TEST_F(GlTest, TextureMaskAndReversedMask) {
    // The mask is opaque on its left half.
    std::vector<uint8_t> px(8 * 8 * 4, 0);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 4; ++x) px[(y * 8 + x) * 4 + 3] = 255;
    auto* q = scene->CreateRoot("Panel")->AddComponent<ClippedQuad>();
    q->clip.rect = {-16, -16, 32, 32};
    q->clip.mask = Texture::FromPixels(8, 8, px);
    Frame();
    EXPECT_TRUE(Near(At(-8, 0), {255, 255, 255, 255}));
    EXPECT_TRUE(Near(At(8, 0), {0, 0, 0, 255}));
    EXPECT_TRUE(Near(At(-18, 0), {0, 0, 0, 255}));  // outside the region

    // Reversed, mask only: drawn where the mask is clear, and outside the region.
    q->clip.reversedMask = true;
    q->clip.clipRect = false;
    Frame();
    EXPECT_TRUE(Near(At(-8, 0), {0, 0, 0, 255}));
    EXPECT_TRUE(Near(At(8, 0), {255, 255, 255, 255}));
    EXPECT_TRUE(Near(At(-18, 0), {255, 255, 255, 255}));
}

TEST_F(GlTest, SpriteClipRectFlipAndNegativeScale) {
    // Left half red, right half blue.
    std::vector<uint8_t> px(8 * 8 * 4, 255);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            uint8_t* p = &px[(y * 8 + x) * 4];
            p[0] = x < 4 ? 255 : 0, p[1] = 0, p[2] = x < 4 ? 0 : 255;
        }
    auto texture = Texture::FromPixels(8, 8, px);
    auto* s = Sprite(texture, {0, 0, 0}, 2);  // 16 x 16 around the origin
    Frame();
    EXPECT_TRUE(Near(At(-4, 0), {255, 0, 0, 255}));
    EXPECT_TRUE(Near(At(4, 0), {0, 0, 255, 255}));

    s->SetFlip(true, false);
    Frame();
    EXPECT_TRUE(Near(At(-4, 0), {0, 0, 255, 255}));
    s->SetFlip(false, false);
    s->GetNode()->SetLocalScale(Vec3(-2, 2, 1));  // mirrored by the node
    Frame();
    EXPECT_TRUE(Near(At(-4, 0), {0, 0, 255, 255}));

    // Keep the lower half only.
    s->GetNode()->SetLocalScale(2.0f);
    s->SetClipRect({0, 0, 1, 0.5f});
    Frame();
    EXPECT_TRUE(Near(At(-4, -4), {255, 0, 0, 255}));
    EXPECT_TRUE(Near(At(-4, 4), {0, 0, 0, 255}));

    // Rotated a quarter turn: the red half is now at the bottom.
    s->SetClipRect({0, 0, 1, 1});
    s->GetNode()->SetLocalRotation(90);
    Frame();
    EXPECT_TRUE(Near(At(0, -4), {255, 0, 0, 255}));
    EXPECT_TRUE(Near(At(0, 4), {0, 0, 255, 255}));
}

TEST_F(GlTest, ClippedAndPlainDrawsInOneCameraKeepItsView) {
    // Unclipped draws and clipped ones take different programs: each must be given the
    // camera's view and its draw's mode, whichever comes first and however often they alternate.
    // The camera looks at world x 8, so a point shows 8 to the left of where At() would read it
    // with the camera at the origin.
    camera->GetNode()->SetLocalPosition(Vec3(8, 0, 0));
    auto* q = scene->CreateRoot("Panel")->AddComponent<ClippedQuad>();
    q->GetNode()->SetLocalPosition(Vec3(-8, 0, 0));
    q->clip.rect = {-6, -6, 12, 12};
    auto* below = Sprite(Flat(0, 255, 0), {20, 12, 0}, 0.5f, "Below");  // 4 x 4 of green
    below->SetSortingOrder(-1);
    auto* above = Sprite(Flat(128, 0, 0), {20, -12, 0}, 0.5f, "Above");
    above->SetSortingOrder(1);
    above->SetShader(ShaderMode::DoubledTint);  // its red doubled
    for (int frame = 0; frame < 2; ++frame) {
        SCOPED_TRACE(frame);
        Frame();
        EXPECT_TRUE(Near(At(-16, 0), {255, 255, 255, 255}));  // the quad inside its clip
        EXPECT_TRUE(Near(At(-16 + 9, 0), {0, 0, 0, 255}));    // beyond the clip's edge
        EXPECT_TRUE(Near(At(12, 12), {0, 255, 0, 255}));
        EXPECT_TRUE(Near(At(12, -12), {255, 0, 0, 255}));
        EXPECT_TRUE(Near(At(18, 12), {0, 0, 0, 255}));
    }
    // With the clipped draw gone, the plain ones keep their places.
    DestroyImmediate(q->GetNode());
    Frame();
    EXPECT_TRUE(Near(At(-16, 0), {0, 0, 0, 255}));
    EXPECT_TRUE(Near(At(12, -12), {255, 0, 0, 255}));
}

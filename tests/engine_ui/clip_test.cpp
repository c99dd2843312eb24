#include <gtest/gtest.h>

#include "engine/render/render_texture.h"
#include "engine/ui/scroll_view.h"
#include "engine_ui/ui_fixture.h"

using namespace engine;

namespace {
UISprite* Box(Node* parent, const char* name, Vec2 at, Vec2 size, Color color, int depth = 0) {
    Node* n = parent->AddChild(name);
    n->SetLocalPosition(at);
    auto* s = n->AddComponent<UISprite>();
    s->SetSpriteName("white");
    s->SetSize(size);
    s->SetColor(color);
    s->SetDepth(depth);
    return s;
}
}  // namespace

TEST_F(UiTest, SlicedSpriteKeepsItsBorderAtPixelSize) {
    UISprite* s = Box(&panel->node(), "Frame", {0, 0}, {400, 200}, {1, 1, 1, 1});
    s->SetSpriteName("frame");
    s->SetType(UISpriteType::Sliced);
    Frame();
    // Border 8 pixels of red at every edge (16 UI pixels = 8 screen pixels at half size).
    EXPECT_TRUE(Near(At(-196, 0), {255, 0, 0, 255}));
    EXPECT_TRUE(Near(At(0, 96), {255, 0, 0, 255}));
    EXPECT_TRUE(Near(At(-180, 0), {255, 255, 255, 255}));
    EXPECT_TRUE(Near(At(0, 0), {255, 255, 255, 255}));
    EXPECT_TRUE(Near(At(0, 110), {0, 0, 0, 255}));
}

TEST_F(UiTest, FilledSpriteShowsItsFillAmount) {
    UISprite* s = Box(&panel->node(), "Bar", {0, 0}, {400, 40}, {0, 0, 1, 1});
    s->SetType(UISpriteType::Filled);
    s->SetFillAmount(0.25f);
    Frame();
    EXPECT_TRUE(Near(At(-150, 0), {0, 0, 255, 255}));
    EXPECT_TRUE(Near(At(-50, 0), {0, 0, 0, 255}));
    s->SetFillAmount(0.75f);
    Frame();
    EXPECT_TRUE(Near(At(50, 0), {0, 0, 255, 255}));
    EXPECT_TRUE(Near(At(150, 0), {0, 0, 0, 255}));
}

TEST_F(UiTest, FilledSlicedSpriteKeepsItsBorderToTheFillEdge) {
    // A long bar's fill of a sliced frame: the corner stays at pixel size (not stretched to a
    // quarter of the bar), the middle runs to the fill edge, and the far end shows only once
    // the bar is full; from the right end the same.
    UISprite* s = Box(&panel->node(), "Bar", {0, 0}, {400, 200}, {1, 1, 1, 1});
    s->SetSpriteName("frame");
    s->SetType(UISpriteType::Filled);
    struct Case {
        float amount;
        bool invert;
        float x;
        std::array<int, 4> rgb;
    };
    const std::array<int, 4> red{255, 0, 0, 255}, white{255, 255, 255, 255}, none{0, 0, 0, 255};
    for (const Case& c : {Case{0.5f, false, -196, red}, Case{0.5f, false, -180, white}, Case{0.5f, false, -6, white},
                          Case{0.5f, false, 20, none}, Case{1, false, 180, white}, Case{1, false, 196, red},
                          Case{0.5f, true, 196, red}, Case{0.5f, true, 180, white}, Case{0.5f, true, -20, none}}) {
        s->SetFillAmount(c.amount);
        s->SetInvertFill(c.invert);
        Frame();
        EXPECT_TRUE(Near(At(c.x, 0), c.rgb))
            << "fill " << c.amount << (c.invert ? " from the right" : "") << " at x " << c.x;
    }
}

TEST_F(UiTest, ClippedPanelCutsItsChildren) {
    Node* clipNode = panel->node().AddChild("Clip");
    auto* clip = clipNode->AddComponent<UIPanel>();
    clip->SetClipping(UIClipping::SoftClip);
    clip->SetClipSoftness({0, 0});
    clip->SetBaseClipRegion({0, 0, 200, 200});
    Box(clipNode, "Wide", {0, 0}, {600, 100}, {0, 1, 0, 1});
    Frame();
    EXPECT_TRUE(Near(At(0, 0), {0, 255, 0, 255}));
    EXPECT_TRUE(Near(At(90, 0), {0, 255, 0, 255}));
    EXPECT_TRUE(Near(At(120, 0), {0, 0, 0, 255}));
    EXPECT_TRUE(Near(At(-250, 0), {0, 0, 0, 255}));

    // Soft clipping fades towards the edge.
    clip->SetClipSoftness({40, 40});
    Frame();
    auto edge = At(90, 0);
    EXPECT_GT(edge[1], 10);
    EXPECT_LT(edge[1], 200);
    EXPECT_TRUE(Near(At(0, 0), {0, 255, 0, 255}));

    // Moving the panel one way and the clip offset the other keeps the region in place.
    clip->SetClipSoftness({0, 0});
    clipNode->SetLocalPosition(Vec2(150, 0));
    clip->SetClipOffset({-150, 0});
    Frame();
    EXPECT_TRUE(Near(At(90, 0), {0, 255, 0, 255}));
    EXPECT_TRUE(Near(At(120, 0), {0, 0, 0, 255}));
}

TEST_F(UiTest, ReversedMaskDrawsOnlyWhereTheMaskIsClear) {
    // A mask opaque on its left half.
    std::vector<uint8_t> px(16 * 16 * 4, 0);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 8; ++x) px[(y * 16 + x) * 4 + 3] = 255;
    Node* maskNode = panel->node().AddChild("Mask");
    auto* masked = maskNode->AddComponent<UIPanel>();
    masked->SetClipping(UIClipping::TextureMask);
    masked->SetClipTexture(Texture::FromPixels(16, 16, px));
    masked->SetBaseClipRegion({0, 0, 200, 200});
    Box(maskNode, "Fill", {0, 0}, {200, 200}, {1, 1, 0, 1});
    Frame();
    EXPECT_TRUE(Near(At(-50, 0), {255, 255, 0, 255}));
    EXPECT_TRUE(Near(At(50, 0), {0, 0, 0, 255}));
    masked->SetReversedMask(true);
    Frame();
    EXPECT_TRUE(Near(At(-50, 0), {0, 0, 0, 255}));
    EXPECT_TRUE(Near(At(50, 0), {255, 255, 0, 255}));
    // A reversed mask is a hole: outside its region the panel draws everything.
    masked->SetBaseClipRegion({0, 0, 100, 100});
    Frame();
    EXPECT_TRUE(Near(At(-30, 0), {0, 0, 0, 255}));
    EXPECT_TRUE(Near(At(-80, 0), {255, 255, 0, 255}));
    EXPECT_TRUE(Near(At(80, 0), {255, 255, 0, 255}));
}

TEST_F(UiTest, DepthOrdersWidgetsWithinAPanelAndPanelsOverWidgets) {
    Box(&panel->node(), "Top", {0, 0}, {100, 100}, {1, 0, 0, 1}, 5);
    Box(&panel->node(), "Bottom", {0, 0}, {100, 100}, {0, 0, 1, 1}, 1);
    Frame();
    EXPECT_TRUE(Near(At(0, 0), {255, 0, 0, 255}));
    Node* overNode = uiRoot->node().AddChild("Over");
    overNode->AddComponent<UIPanel>()->SetDepth(1);
    Box(overNode, "Green", {0, 0}, {50, 50}, {0, 1, 0, 1}, 0);
    Frame();
    EXPECT_TRUE(Near(At(0, 0), {0, 255, 0, 255}));
}

TEST_F(UiTest, TiledSpriteRepeatsAtPixelSize) {
    UISprite* s = Box(&panel->node(), "Tiles", {0, 0}, {160, 64}, {1, 1, 1, 1});
    s->SetSpriteName("frame");
    s->SetType(UISpriteType::Tiled);
    Frame();
    // 32-pixel tiles from the left: red borders at 0..8 and 24..40 of each, white between.
    // Rows of 32 from the bottom: the middle of the lower row is y = -16.
    EXPECT_TRUE(Near(At(-80 + 4, -16), {255, 0, 0, 255}));
    EXPECT_TRUE(Near(At(-80 + 16, -16), {255, 255, 255, 255}));
    EXPECT_TRUE(Near(At(-80 + 32 + 16, 16), {255, 255, 255, 255}));
    EXPECT_TRUE(Near(At(-80 + 30, -16), {255, 0, 0, 255}));
    EXPECT_TRUE(Near(At(-80 + 16, 0), {255, 0, 0, 255}));  // where two rows meet
}

TEST_F(UiTest, TextureWidgetShowsARenderTexture) {
    // A second camera draws a magenta square on its own layer into a texture.
    const int layer = 9;
    Node* world = scene->CreateRoot("Character");
    world->SetLayer(layer);
    world->SetLocalPosition(Vec3(100, 0, 0));
    auto* picture = world->AddComponent<UISprite>();
    world->AddComponent<UIPanel>();
    picture->SetSpriteName("white");
    picture->SetSize({20, 20});
    picture->SetColor({1, 0, 1, 1});
    Node* camNode = scene->CreateRoot("Character Camera");
    camNode->SetLocalPosition(Vec3(100, 0, 0));
    auto* rtCamera = camNode->AddComponent<Camera>();
    rtCamera->SetCullingMask(Layers::Bit(layer));
    rtCamera->SetOrthographicSize(10);
    rtCamera->SetDepth(-1);
    rtCamera->SetClearColor({0, 0, 0, 0});
    auto target = RenderTexture::Create(32, 32);
    rtCamera->SetTarget(target);
    camera->SetCullingMask(~Layers::Bit(layer));
    Node* shown = panel->node().AddChild("Portrait");
    auto* texture = shown->AddComponent<UITexture>();
    texture->SetRenderTexture(target);
    texture->SetSize({200, 200});
    Frames(2);
    EXPECT_TRUE(Near(At(0, 0), {255, 0, 255, 255}));
    EXPECT_TRUE(Near(At(150, 0), {0, 0, 0, 255}));
}

TEST_F(UiTest, TextureWidgetDrawsThroughItsColourMatrixAndRenderCallbacks) {
    std::vector<uint8_t> px(8 * 8 * 4);
    for (size_t i = 0; i < px.size(); i += 4) px[i] = 255, px[i + 3] = 255;  // red
    auto red = Texture::FromPixels(8, 8, px);
    auto* filtered = panel->node().AddChild("Filtered")->AddComponent<UITexture>();
    filtered->SetTexture(red);
    filtered->SetSize({100, 100});
    filtered->node().SetLocalPosition({-100, 0, 0});
    auto* plain = panel->node().AddChild("Plain")->AddComponent<UITexture>();
    plain->SetTexture(red);
    plain->SetSize({100, 100});
    plain->node().SetLocalPosition({100, 0, 0});

    // Only the widget with a matrix is recoloured: red at saturation 0 is its luminance.
    filtered->SetColorMatrix(ColorMatrix::Saturation(0));
    Frame();
    EXPECT_TRUE(Near(At(-100, 0), {76, 76, 76, 255}));
    EXPECT_TRUE(Near(At(100, 0), {255, 0, 0, 255}));

    // A render callback runs each time the widget is drawn and may hand it a new matrix.
    struct Owner : Object {
        int calls = 0;
        void OnRender(UITexture& mat) {
            ++calls;
            mat.SetColorMatrix(ColorMatrix::Brightness(0.5f));
        }
    } owner;
    plain->onRender.Add(Callback<UITexture&>(&owner, &Owner::OnRender));
    Frames(2);
    EXPECT_EQ(owner.calls, 2);
    EXPECT_TRUE(Near(At(100, 0), {128, 0, 0, 255}));

    // Taking the matrix away draws the widget as it is again.
    plain->onRender.Clear();
    plain->SetColorMatrix(std::nullopt);
    filtered->SetColorMatrix(ColorMatrix::Identity());
    Frame();
    EXPECT_TRUE(Near(At(-100, 0), {255, 0, 0, 255}));
    EXPECT_TRUE(Near(At(100, 0), {255, 0, 0, 255}));
}

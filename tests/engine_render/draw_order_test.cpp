// One draw order across sprites and other drawables, and batching into draw calls.

#include "engine/core/reflect.h"
#include "engine_render/gl_fixture.h"

using namespace engine;

namespace {

// A stand-in for a widget panel: one flat quad at its own panel and widget depth.
class PanelQuad : public Drawable {
public:
    TexturePtr texture;
    SortKey key;
    void Submit(DrawList& list, const Camera&) override {
        auto v = list.AddQuads({texture.get(), ShaderMode::Normal, BlendMode::Alpha, -1}, key, 1);
        const Vec2 corners[4] = {{-4, -4}, {4, -4}, {4, 4}, {-4, 4}};
        for (int i = 0; i < 4; ++i) v[i] = {GetNode()->LocalToWorld(corners[i]), {0, 0}, {1, 1, 1, 1}, {0, 0, 0, 0}};
    }
};

constexpr std::array<int, 4> kRed{255, 0, 0, 255}, kBlue{0, 0, 255, 255};

}  // namespace

TEST_F(GlTest, SortingOrderThenZThenSubmission) {
    struct Case {
        const char* what;
        int orderA, orderB;
        float zA, zB;
        std::array<int, 4> top;
    };
    const Case cases[] = {
        {"higher order wins over nearer z", 2, 1, 5, -5, kRed},
        {"lower order loses", 0, 1, -5, 5, kBlue},
        {"same order: nearer (more negative) z on top", 1, 1, -0.01f, 0, kRed},
        {"same order: farther z below", 1, 1, 0.02f, 0.01f, kBlue},
        {"same order and z: the later one on top", 3, 3, 0, 0, kBlue},
    };
    auto red = Flat(255, 0, 0), blue = Flat(0, 0, 255);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* a = Sprite(red, {0, 0, c.zA});
        auto* b = Sprite(blue, {2, 0, c.zB});
        a->SetSortingOrder(c.orderA);
        b->SetSortingOrder(c.orderB);
        Frame();
        EXPECT_TRUE(Near(At(1, 1), c.top));
        EXPECT_TRUE(Near(At(-3, 0), kRed));  // only A covers this
        DestroyImmediate(a->GetNode());
        DestroyImmediate(b->GetNode());
        Frame();
    }
}

TEST_F(GlTest, PanelAndWidgetDepthShareTheOrderWithSprites) {
    auto red = Flat(255, 0, 0), blue = Flat(0, 0, 255), green = Flat(0, 255, 0);
    // A copied board sprite at order 1001 draws over a panel of order 1000 whatever the depths.
    auto* sprite = Sprite(red, {0, 0, 0});
    sprite->SetSortingOrder(1001);
    auto* panel = scene->CreateRoot("Panel")->AddComponent<PanelQuad>();
    panel->texture = blue;
    panel->key = {1000, 0, 50, 9};
    Frame();
    EXPECT_TRUE(Near(At(0, 0), kRed));

    // Within one order and z, panel depth then widget depth decide.
    sprite->SetSortingOrder(0);
    panel->key = {1000, 0, 1, 0};
    auto* other = scene->CreateRoot("Other")->AddComponent<PanelQuad>();
    other->texture = green;
    other->key = {1000, 0, 0, 99};
    Frame();
    EXPECT_TRUE(Near(At(0, 0), kBlue));
    other->key = {1000, 0, 1, 1};
    Frame();
    EXPECT_TRUE(Near(At(0, 0), {0, 255, 0, 255}));
}

TEST_F(GlTest, CamerasDrawByDepthAndMask) {
    auto red = Flat(255, 0, 0), blue = Flat(0, 0, 255);
    Layers::SetName(5, "CommonUI");
    auto* under = Sprite(red, {0, 0, 0});
    auto* over = Sprite(blue, {0, 0, 0});
    over->GetNode()->SetLayer(5);
    over->SetSortingOrder(-100);  // order counts only within a camera
    camera->SetCullingMask(Layers::kEverything & ~Layers::Bit(5));
    auto* ui = scene->CreateRoot("UICamera")->AddComponent<Camera>();
    ui->SetOrthographicSize(kSize / 2.0f);
    ui->SetCullingMask(Layers::Mask({"CommonUI"}));
    ui->SetClear(CameraClear::Nothing);
    ui->SetDepth(10);
    Frame();
    EXPECT_TRUE(Near(At(0, 0), kBlue));
    ui->SetDepth(-10);  // now drawn first, then the main camera clears over it
    Frame();
    EXPECT_TRUE(Near(At(0, 0), kRed));
    EXPECT_EQ(Camera::ForLayer(5), ui);
    // A camera kept to a subtree is not the camera of a node outside it.
    camera->SetCullingMask(Layers::kEverything);
    camera->SetSubtree(over->GetNode());
    EXPECT_EQ(Camera::ForLayer(0), camera);
    EXPECT_EQ(Camera::ForNode(*under->GetNode()), nullptr);
    EXPECT_EQ(Camera::ForNode(*over->GetNode()), ui);  // drawn first, and it sees layer 5
    (void)under;
}

TEST_F(GlTest, OneAtlasIsOneDrawCallAndTexturesSplitRuns) {
    auto red = Flat(255, 0, 0), blue = Flat(0, 0, 255);
    for (int i = 0; i < 50; ++i) Sprite(red, {float(i % 10), float(i / 10), 0});
    Frame();
    EXPECT_EQ(Renderer::Stats().drawCalls, 1);
    EXPECT_EQ(Renderer::Stats().quads, 50);
    // Batching alone, without GL, counts the calls the frame made.
    EXPECT_EQ(Renderer::Batch().drawCalls, 1);
    EXPECT_EQ(Renderer::Batch().quads, 50);

    // Another texture in the middle of the order makes three runs.
    Sprite(blue, {0, 0, 0})->SetSortingOrder(1);
    Sprite(red, {0, 0, 0})->SetSortingOrder(2);
    Frame();
    EXPECT_EQ(Renderer::Stats().drawCalls, 3);
    EXPECT_EQ(Renderer::Batch().drawCalls, 3);
}

// Pictures of two sheets in turn share one call per sheet where they do not overlap (a row
// of buttons, each a frame under a label); where they overlap, the later stays on top and
// the calls split again.
TEST_F(GlTest, SheetsInTurnShareTheirCallsUnlessTheyOverlap) {
    auto red = Flat(255, 0, 0), blue = Flat(0, 0, 255);
    for (int i = 0; i < 6; ++i) Sprite(i % 2 ? blue : red, {-25.0f + 10 * static_cast<float>(i), 0, 0});
    Frame();
    EXPECT_EQ(Renderer::Stats().drawCalls, 2);
    EXPECT_EQ(Renderer::Batch().drawCalls, 2);
    EXPECT_TRUE(Near(At(-25, 0), kRed));
    EXPECT_TRUE(Near(At(-15, 0), kBlue));

    // A red one over the first blue, then a blue one over that red: each must follow the
    // one it covers, so neither can join an earlier call.
    Sprite(red, {-13, 0, 0});
    Sprite(blue, {-11, 0, 0});
    Frame();
    EXPECT_EQ(Renderer::Stats().drawCalls, 4);
    EXPECT_EQ(Renderer::Batch().drawCalls, 4);
    EXPECT_TRUE(Near(At(-16, 0), kRed));   // the red over the first blue
    EXPECT_TRUE(Near(At(-10, 0), kBlue));  // the last blue over that red
}

TEST_F(GlTest, StillFrameRebuildsNothing) {
    auto red = Flat(255, 0, 0);
    auto* a = Sprite(red, {0, 0, 0});
    Sprite(red, {5, 0, 0});
    Frame();
    EXPECT_EQ(Renderer::Stats().rebuilds, 2);
    Frame();
    EXPECT_EQ(Renderer::Stats().rebuilds, 0);
    a->GetNode()->SetLocalPosition(Vec3(1, 0, 0));
    Frame();
    EXPECT_EQ(Renderer::Stats().rebuilds, 1);
    a->SetTint({1, 1, 1, 1});  // unchanged: no rebuild
    Frame();
    EXPECT_EQ(Renderer::Stats().rebuilds, 0);
}

TEST_F(GlTest, AnInstantiatedSpriteDrawsItsFrame) {
    // A template outside the scene, copied in: the copy finds its frame in the atlas again.
    auto red = Flat(255, 0, 0);
    Node source("Template");
    auto* sprite = source.AddComponent<SpriteRenderer>();
    sprite->SetFrame(Atlas::Single("t", red), "t");
    sprite->SetShader(ShaderMode::Normal);
    sprite->SetTint({1, 1, 1, 1});
    Node* copy = Instantiate(source, scene->CreateRoot("Parent"));
    ASSERT_NE(copy->GetComponent<SpriteRenderer>()->Frame(), nullptr);
    Frame();
    EXPECT_TRUE(Near(At(0, 0), kRed));
}

TEST_F(GlTest, ACameraKeptToItsSceneLeavesThePersistentTreesToTheirOwnCamera) {
    auto red = Flat(255, 0, 0), blue = Flat(0, 0, 255);
    Sprite(red, {0, 0, 0});
    Node* kept = Scenes::Persistent().CreateRoot("Screens");
    kept->SetLocalPosition({0, 0, -1});
    auto* sprite = kept->AddComponent<SpriteRenderer>();
    sprite->SetFrame(Atlas::Single("t", blue), "t");
    sprite->SetShader(ShaderMode::Normal);
    sprite->SetTint({1, 1, 1, 1});
    Frame();
    EXPECT_TRUE(Near(At(0, 0), kBlue));  // the persistent tree is seen by default
    camera->SetOwnSceneOnly(true);
    Frame();
    EXPECT_TRUE(Near(At(0, 0), kRed));
    EXPECT_FALSE(camera->Sees(*kept));
    DestroyImmediate(kept);
}

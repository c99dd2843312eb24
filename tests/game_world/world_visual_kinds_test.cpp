// The plainer visual kinds of the town: a sprite object's turned size, its mirroring and the
// place of the icon over it, a quad object's one sorting order from the renderers its template
// names, and a texture object's orders that keep their distances.

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/reflect.h"
#include "engine/core/scene.h"
#include "engine/render/atlas.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/texture.h"
#include "game/world/world_input.h"
#include "game/world/world_object.h"
#include "game/world/world_simple_object.h"

using namespace engine;

namespace {

class WorldVisualKindsTest : public ::testing::Test {
protected:
    void SetUp() override { Log::ResetExceptionCount(); }
    void TearDown() override {
        Engine::Shutdown();
        EXPECT_EQ(Log::ExceptionCount(), 0);
    }
    // A sprite object of one drawing of (w, h) town units: a sprite without a frame counts as
    // 100 by 100, scaled by its node.
    static WorldSpriteObject* SpriteObject(const char* name, Vec2 size) {
        Node* root = Scenes::Persistent().CreateRoot(name);
        Node* body = root->AddChild("Sprite");
        body->SetLocalScale(Vec3(size.x / 100, size.y / 100, 1));
        body->AddComponent<SpriteRenderer>();
        return root->AddComponent<WorldSpriteObject>();
    }
};

TEST_F(WorldVisualKindsTest, ASpriteObjectReportsTheBoxOfItsTurnedAndScaledDrawing) {
    struct Case {
        int angle;
        float scale;
        Vec2 expected;
    };
    for (const Case& c : {Case{0, 1, {100, 40}}, Case{90, 1, {40, 100}}, Case{-90, 2, {80, 200}},
                          Case{180, 1, {100, 40}}, Case{45, 1, {98.99f, 98.99f}}}) {
        WorldSpriteObject* visual = SpriteObject("house", Vec2(100, 40));
        visual->set_objectScale(c.scale);
        visual->set_objectAngle(c.angle);
        Vec2 size = visual->objectSize();
        EXPECT_NEAR(size.x, c.expected.x, 0.01f) << c.angle;
        EXPECT_NEAR(size.y, c.expected.y, 0.01f) << c.angle;
        Destroy(&visual->node());
    }
}

TEST_F(WorldVisualKindsTest, ChangingAFlipUndoesTheOldMirroringBeforeTheNew) {
    WorldSpriteObject* visual = SpriteObject("fence", Vec2(100, 100));
    Node& part = visual->sprites().front()->node();
    visual->set_objectFlip(WorldObjectFlip::HORIZON);
    part.SetLocalPosition(Vec3(-10, 5, 2));  // where it sits under the horizontal mirroring
    visual->set_objectFlip(WorldObjectFlip::VERTICAL);
    EXPECT_EQ(part.LocalPosition(), Vec3(10, -5, 2));
    EXPECT_EQ(part.LocalScale(), Vec3(1, -1, 1));

    // From no mirroring the undo step changes nothing; the new one mirrors both ways.
    WorldSpriteObject* other = SpriteObject("gate", Vec2(100, 100));
    Node& gate = other->sprites().front()->node();
    gate.SetLocalPosition(Vec3(-10, 5, 2));
    other->set_objectFlip(WorldObjectFlip::BOTH);
    EXPECT_EQ(gate.LocalPosition(), Vec3(10, -5, 2));
    EXPECT_EQ(gate.LocalScale(), Vec3(-1, -1, 1));
    other->set_objectFlip(WorldObjectFlip::BOTH);  // the same flip again does nothing
    EXPECT_EQ(gate.LocalPosition(), Vec3(10, -5, 2));
}

// The "Anim" child rests while the visual is picked or scaled, the visual's disabling rests it
// and takes the pick off, and its enabling wakes it.
TEST_F(WorldVisualKindsTest, TheSubAnimationNodeRestsWhilePickedOrScaledAndWakesWithTheVisual) {
    Node* root = Scenes::Persistent().CreateRoot("windmill");
    Node* anim = root->AddChild("Anim");
    auto* visual = root->AddComponent<CommonObject>();
    visual->CalcurateWorldObject();
    visual->set_isPicked(true);
    EXPECT_FALSE(anim->ActiveSelf());
    visual->set_isScaled(true);
    visual->set_isPicked(false);
    EXPECT_FALSE(anim->ActiveSelf());
    visual->set_isScaled(false);
    EXPECT_TRUE(anim->ActiveSelf());

    root->SetActive(false);
    EXPECT_FALSE(anim->ActiveSelf());
    visual->set_isPicked(true);  // picked while away
    root->SetActive(true);
    EXPECT_TRUE(anim->ActiveSelf());
    Destroy(root);
}

// The quad kind measures nothing at run time: its renderers are those its template lists, and
// every copy taken from the template must list its own.
TEST_F(WorldVisualKindsTest, ACopiedQuadObjectPutsItsOwnRenderersOnOneOrder) {
    auto template_ = std::make_unique<Node>("pond");
    auto* quad = template_->AddComponent<WorldQuadObject>();
    for (const char* name : {"water", "rim"}) {
        auto* renderer = template_->AddChild(name)->AddComponent<SpriteRenderer>();
        renderer->SetSortingOrder(3);
        quad->renderers().emplace_back(renderer);
    }
    template_->AddChild("reeds")->AddComponent<SpriteRenderer>()->SetSortingOrder(7);  // not listed

    Node* copy = Instantiate(*template_, Scenes::Persistent().CreateRoot("town"), false);
    auto* placed = copy->GetComponent<WorldQuadObject>();
    ASSERT_EQ(placed->renderers().size(), 2u);
    placed->set_objectDepth(30);
    EXPECT_EQ(placed->objectDepth(), 30);
    for (auto& ref : placed->renderers()) {
        ASSERT_TRUE(ref);
        EXPECT_EQ(ref->node().Parent(), copy);
        EXPECT_EQ(ref->SortingOrder(), 30);
    }
    EXPECT_EQ(copy->Find("reeds")->GetComponent<SpriteRenderer>()->SortingOrder(), 7);
    for (const char* name : {"water", "rim"})
        EXPECT_EQ(template_->Find(name)->GetComponent<SpriteRenderer>()->SortingOrder(), 3);
}

TEST_F(WorldVisualKindsTest, ATextureObjectMovesAllItsOrdersByOneStep) {
    Node* root = Scenes::Persistent().CreateRoot("billboard");
    for (int order : {4, 6}) root->AddChild("quad")->AddComponent<SpriteRenderer>()->SetSortingOrder(order);
    auto* visual = root->AddComponent<WorldTextureObject>();
    ASSERT_EQ(visual->renderers().size(), 2u);
    EXPECT_EQ(visual->objectDepth(), 4);
    visual->set_objectDepth(10);
    EXPECT_EQ(visual->renderers()[0]->SortingOrder(), 10);
    EXPECT_EQ(visual->renderers()[1]->SortingOrder(), 12);
    EXPECT_EQ(root->LocalPosition().z, -10);
    EXPECT_EQ(visual->objectDepth(), 10);
}

// The icon over a decoration stands at the top of its drawing (which stands on its foot), with
// the town's own shift for the object, at whatever zoom the town has when the icon is placed.
TEST_F(WorldVisualKindsTest, TheRewardPointIsTheDrawingsTopAtEveryZoom) {
    Image image;
    image.width = image.height = 4;
    image.rgba.assign(4 * 4 * 4, 200);
    auto atlas = std::make_shared<Atlas>("town", Texture::FromMemory(image.EncodePng()));
    AtlasFrame frame;
    frame.name = "house";
    frame.rect = {0, 0, 4, 4};
    frame.size = Vec2(60, 80);
    frame.pivot = Vec2(0.5f, 0);
    atlas->AddFrame(frame);
    WorldModifyData::Load(R"({"special_reward_positions": {"7": [6, 30]}})");
    for (float zoom : {1.0f, 0.5f, 2.0f}) {
        Node* town = Scenes::Persistent().CreateRoot("town");
        town->SetLocalScale(Vec3(zoom, zoom, 1));
        Node* root = town->AddChild("house");
        root->SetLocalPosition(Vec3(100, 50, 0));
        root->AddChild("Sprite")->AddComponent<SpriteRenderer>()->SetFrame(atlas, "house");
        auto* visual = root->AddComponent<WorldSpriteObject>();
        visual->set_objectId(7);
        const Vec3 at = visual->GetRewardPos();
        EXPECT_NEAR(at.x, zoom * (100 + 6), 0.01f) << zoom;
        EXPECT_NEAR(at.y, zoom * (50 + 80 + 30), 0.01f) << zoom;
        Destroy(town);
    }
    WorldModifyData::Load("{}");
}

}  // namespace

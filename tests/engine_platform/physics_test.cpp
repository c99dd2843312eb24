// Point and ray hit tests through scaled, mirrored and rotated parents.

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/physics/physics2d.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"

using namespace engine;

namespace {
// Checks 2D hit testing from single colliders up to whole-scene queries, each test building its
// nodes in a fresh scene. The first test asks box, circle and polygon colliders directly whether
// they cover a world point; the second goes through Physics2D, by point and mask and then by
// camera pixel. The layer named in the setup is the one the second test looks up, and the teardown
// shuts the engine down between tests.
class PhysicsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Time::Reset();
        Scenes::Register("Test", [](Scene&) {});
        scene = &Scenes::LoadNow("Test");
        Layers::SetName(9, "WorldObject");
    }
    void TearDown() override { Engine::Shutdown(); }
    Scene* scene = nullptr;
};
}  // namespace

TEST_F(PhysicsTest, ShapesUnderTransformedParents) {
    Node* parent = scene->CreateRoot("Parent");
    // With z scale 0 the full 3D transform has no inverse, so hits here must come from x and y
    // alone.
    parent->SetLocalScale(Vec3(-2, 3, 0));  // mirrored, stretched, z scale 0
    parent->SetLocalPosition(Vec3(10, 0, 0));
    Node* child = parent->AddChild("Box");
    child->SetLocalPosition(Vec3(1, 0, 0));  // world x = 10 - 2 = 8
    auto* box = child->AddComponent<BoxCollider>();
    box->SetSize({1, 1});  // world 2 x 3 around (8, 0)

    struct Case {
        Vec2 at;
        bool hit;
    };
    // The box spans x 7 to 9 and y -1.5 to 1.5, so the misses lie 0.2 past its left side and 0.1
    // above its top.
    for (const Case& c : {Case{{8, 0}, true}, Case{{7.1f, 1.4f}, true}, Case{{6.8f, 0}, false}, Case{{8, 1.6f}, false}})
        EXPECT_EQ(box->OverlapPoint(c.at), c.hit) << c.at.x << "," << c.at.y;

    Node* turned = scene->CreateRoot("Turned");
    turned->SetLocalRotation(90);
    auto* circle = turned->AddComponent<CircleCollider>();
    circle->SetRadius(1);
    circle->SetOffset({3, 0});  // a quarter turn puts it at (0, 3)
    EXPECT_TRUE(circle->OverlapPoint({0, 3.5f}));
    EXPECT_FALSE(circle->OverlapPoint({3, 0}));

    // Two paths: an outer square with a hole.
    auto* poly = scene->CreateRoot("Poly")->AddComponent<PolygonCollider>();
    // Both paths wind the same way, so the hole comes from (0, 0) lying inside two outlines, not
    // from opposite winding.
    poly->SetPaths({{{-4, -4}, {4, -4}, {4, 4}, {-4, 4}}, {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}});
    EXPECT_TRUE(poly->OverlapPoint({3, 3}));
    EXPECT_FALSE(poly->OverlapPoint({0, 0}));
    EXPECT_FALSE(poly->OverlapPoint({5, 0}));
}

TEST_F(PhysicsTest, AllHitsOnALayerNearestFirstAndSwitchable) {
    int layer = Layers::NameToLayer("WorldObject");
    auto make = [&](const char* name, float z, int onLayer) {
        Node* n = scene->CreateRoot(name);
        n->SetLocalPosition(Vec3(0, 0, z));
        n->SetLayer(onLayer);
        auto* b = n->AddComponent<BoxCollider>();
        b->SetSize({4, 4});
        return b;
    };
    auto* far = make("Far", 5, layer);
    auto* nearA = make("NearA", -1, layer);
    auto* nearB = make("NearB", -1, layer);
    // Lowest z of all, so it would come first if the mask let its layer through.
    make("Elsewhere", -9, 0);
    auto hits = Physics2D::OverlapPointAll({1, 1}, Layers::Mask({"WorldObject"}));
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0], nearA);  // equal z: enable order
    EXPECT_EQ(hits[1], nearB);
    EXPECT_EQ(hits[2], far);

    nearA->SetEnabled(false);  // switched off apart from anything drawn
    EXPECT_EQ(Physics2D::OverlapPoint({1, 1}, Layers::Bit(layer)), nearB);
    nearB->GetNode()->SetActive(false);
    EXPECT_EQ(Physics2D::OverlapPoint({1, 1}, Layers::Bit(layer)), far);

    // Through a camera: screen pixel -> world, within the camera's own mask.
    Renderer::SetScreenSize(200, 100);
    Node* camNode = scene->CreateRoot("Main Camera");
    camNode->SetLocalPosition(Vec3(10, 0, 0));
    auto* cam = camNode->AddComponent<Camera>();
    // The size is half the view's height: 100 units over 100 pixels.
    cam->SetOrthographicSize(50);  // one unit a pixel
    EXPECT_EQ(cam->ScreenToWorld({100, 50}), Vec2(10, 0));
    EXPECT_EQ(cam->WorldToScreen({0, 1}), Vec2(90, 51));
    // Pixel (91, 51) is world (1, 1); both near boxes are still switched off from above.
    EXPECT_EQ(Physics2D::RaycastAll(*cam, {91, 51}).size(), 2u);  // far and "Elsewhere"
    cam->SetCullingMask(Layers::Bit(layer));
    EXPECT_EQ(Physics2D::RaycastAll(*cam, {91, 51}).size(), 1u);
    EXPECT_TRUE(Physics2D::RaycastAll(*cam, {300, 51}).empty());  // outside the viewport
}

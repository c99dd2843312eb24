// Skeletons, frame clips and particles drawn offscreen, checked by their pixels. The camera
// maps one unit to one pixel around the origin of a 64 x 64 window.
#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/anim/draw_atlases.h"
#include "engine/anim/frame_clip.h"
#include "engine/anim/library.h"
#include "engine/anim/particle_draw.h"
#include "engine/anim/particles.h"
#include "engine/anim/skeleton.h"
#include "engine/anim/skeleton_draw.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine_render/gl_window.h"

namespace {

using engine::Vec2;
using engine::Vec3;
using Pixel = std::array<int, 4>;

constexpr int kSize = 64;

// Four flat 8 x 8 swatches side by side: red, blue, green, white.
const char* const kSwatches[] = {"red", "blue", "green", "white"};

::testing::AssertionResult Near(Pixel got, Pixel want, int tolerance = 4) {
    for (int i = 0; i < 3; ++i)
        if (std::abs(got[i] - want[i]) > tolerance)
            return ::testing::AssertionFailure() << "got (" << got[0] << "," << got[1] << "," << got[2] << ") want ("
                                                 << want[0] << "," << want[1] << "," << want[2] << ")";
    return ::testing::AssertionSuccess();
}

constexpr Pixel kRed{255, 0, 0, 255}, kBlue{0, 0, 255, 255}, kGreen{0, 255, 0, 255}, kWhite{255, 255, 255, 255},
    kBlack{0, 0, 0, 255};

// A rig: a body bone with a body part, a head bone above it with a head part, and an arm
// sticking out to the right; a "blue" costume swaps the head; "nod" turns the head bone.
constexpr const char* kRig = R"({
  "name": "test_rig",
  "bones": [{"name": "root"}, {"name": "body", "parent": "root", "y": -10},
            {"name": "head", "parent": "body", "y": 20}, {"name": "arm", "parent": "body", "x": 12}],
  "slots": [{"name": "body", "bone": "body", "attachment": "body"},
            {"name": "head", "bone": "head", "attachment": "head"},
            {"name": "arm", "bone": "arm", "attachment": "arm"}],
  "skins": {
    "default": {"body": {"body": {"image": "red", "width": 16, "height": 16}},
                "head": {"head": {"image": "green", "width": 12, "height": 12}},
                "arm": {"arm": {"image": "white", "x": 6, "width": 12, "height": 4}}},
    "blue": {"head": {"head": {"image": "blue", "width": 12, "height": 12}}}
  },
  "animations": {
    "nod": {"duration": 1, "bones": {"head": {"translate": [{"t": 0, "v": [0, 0]}, {"t": 1, "v": [-20, 0]}]}}},
    "hide": {"slots": {"head": {"attachment": [{"t": 0, "name": null}]}}}
  }
})";

class DrawTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(OpenHiddenGlWindow(window, context, "test", kSize, kSize));
        ASSERT_TRUE(engine::Renderer::Init());
        engine::Renderer::SetScreenSize(kSize, kSize);
        engine::Time::Reset();
        engine::Log::ResetExceptionCount();
        engine::Scenes::Register("Test", [](engine::Scene&) {});
        scene = &engine::Scenes::LoadNow("Test");
        auto* camera = scene->CreateRoot("Main Camera")->AddComponent<engine::Camera>();
        camera->SetOrthographicSize(kSize / 2.0f);
        camera->SetClearColor({0, 0, 0, 1});

        std::vector<uint8_t> px(32 * 8 * 4);
        const uint8_t colours[4][3] = {{255, 0, 0}, {0, 0, 255}, {0, 255, 0}, {255, 255, 255}};
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 32; ++x) {
                uint8_t* p = &px[(y * 32 + x) * 4];
                for (int c = 0; c < 3; ++c) p[c] = colours[x / 8][c];
                p[3] = 255;
            }
        atlas = std::make_shared<engine::Atlas>("swatches", engine::Texture::FromPixels(32, 8, px));
        for (int i = 0; i < 4; ++i) {
            engine::AtlasFrame frame;
            frame.name = kSwatches[i];
            // One pixel in from each side, so linear filtering never reaches a neighbour.
            frame.rect = {static_cast<float>(i * 8 + 1), 1, 6, 6};
            frame.size = {6, 6};
            atlas->AddFrame(frame);
        }
        engine::DrawAtlases::Clear();
        engine::DrawAtlases::Add(atlas);
        engine::AnimationLibrary::Clear();
        engine::AnimationLibrary::AddSkeleton("test_rig", engine::SkeletonData::Parse(kRig));
    }
    void TearDown() override {
        engine::Engine::Shutdown();
        engine::DrawAtlases::Clear();
        engine::Renderer::Shutdown();
        EXPECT_EQ(engine::Log::ExceptionCount(), 0);
    }

    void Frame(float seconds = 1.0f / 60) {
        engine::Engine::Tick(seconds);
        shot = engine::Renderer::CaptureNow();
    }

    Pixel At(float x, float y) const {
        int px = static_cast<int>(x + kSize / 2.0f), py = kSize - 1 - static_cast<int>(y + kSize / 2.0f);
        const uint8_t* p = shot.PixelBytes(px, py);
        return {p[0], p[1], p[2], p[3]};
    }

    engine::SkeletonAnimation* Character(Vec3 at = {0, 0, 0}) {
        engine::Node* node = scene->CreateRoot("Character");
        node->SetLocalPosition(at);
        auto* animation = node->AddComponent<engine::SkeletonAnimation>();
        animation->SetData(engine::AnimationLibrary::FindSkeleton("test_rig"));
        renderer = node->AddComponent<engine::SkeletonRenderer>();
        return animation;
    }

    static inline SDL_Window* window = nullptr;
    static inline SDL_GLContext context = nullptr;
    engine::Scene* scene = nullptr;
    engine::AtlasPtr atlas;
    engine::SkeletonRenderer* renderer = nullptr;
    engine::Image shot;
};

TEST_F(DrawTest, SkeletonDrawsEachPartOnItsBoneInSlotOrder) {
    Character();
    Frame();
    EXPECT_TRUE(Near(At(0, -14), kRed));     // body, around (0, -10)
    EXPECT_TRUE(Near(At(0, 12), kGreen));    // head, 20 above the body
    EXPECT_TRUE(Near(At(15, -10), kWhite));  // arm, drawn over the body's right edge
    EXPECT_TRUE(Near(At(-20, -10), kBlack));
    EXPECT_EQ(renderer->PartCount(), 3);
}

TEST_F(DrawTest, SkeletonFollowsClipsSkinsAndMirroring) {
    auto* animation = Character();
    animation->SetAnimation(0, "nod", false);
    Frame(0.5f);
    EXPECT_TRUE(Near(At(-10, 10), kGreen));  // head moved halfway left
    EXPECT_TRUE(Near(At(0, 5), kBlack));

    animation->ClearState();
    animation->SetSkin("blue");
    Frame();
    EXPECT_TRUE(Near(At(0, 12), kBlue));
    EXPECT_TRUE(Near(At(0, -14), kRed));  // the costume keeps the default body

    animation->GetNode()->SetLocalScale({-1, 1, 1});
    Frame();
    EXPECT_TRUE(Near(At(-15, -10), kWhite));  // the arm points left
    EXPECT_TRUE(Near(At(15, -10), kBlack));

    animation->SetAnimation(0, "hide", false);
    Frame();
    EXPECT_TRUE(Near(At(0, 12), kBlack));
    EXPECT_EQ(renderer->PartCount(), 2);
}

TEST_F(DrawTest, SkeletonColoursMultiplyAddAndHide) {
    auto* animation = Character();
    animation->SetMaterialColor("_Color", {0.5f, 0.5f, 0.5f, 1});
    Frame();
    EXPECT_TRUE(Near(At(0, -14), {128, 0, 0, 255}));
    animation->SetMaterialColor("_Color", {1, 1, 1, 1});
    animation->SetMaterialColor("_Black", {0, 0, 1, 0});
    Frame();
    EXPECT_TRUE(Near(At(0, -14), {255, 0, 255, 255}));  // the "_Black" flash adds
    animation->SetMaterialColor("_Black", {0, 0, 0, 0});
    animation->rendererEnabled = false;
    Frame();
    EXPECT_TRUE(Near(At(0, -14), kBlack));
}

TEST_F(DrawTest, SkeletonClipKeepsItsDrawingInsideAnotherNodesRectangle) {
    Character();
    engine::Node* frame = scene->CreateRoot("Frame");
    // Only the body's height, in the frame's own units: the head above it is cut away.
    renderer->SetClip(frame, engine::Rect{-30, -30, 60, 30});
    Frame();
    EXPECT_TRUE(Near(At(0, -14), kRed));
    EXPECT_TRUE(Near(At(0, 12), kBlack));
    EXPECT_TRUE(Near(At(15, -10), kWhite));

    // The region moves with its frame: raised by 25, it now holds the head and not the body.
    frame->SetLocalPosition({0, 25, 0});
    Frame();
    EXPECT_TRUE(Near(At(0, 12), kGreen));
    EXPECT_TRUE(Near(At(0, -14), kBlack));

    // A turned frame cuts along its own axes: turned by 45 degrees about the body's centre, it
    // keeps the half of the body below the diagonal through that centre.
    frame->SetLocalPosition({0, -10, 0});
    frame->SetLocalRotation(45);
    Frame();
    EXPECT_TRUE(Near(At(4, -15), kRed));
    EXPECT_TRUE(Near(At(3, -9), kRed));
    EXPECT_TRUE(Near(At(-4, -5), kBlack));
    EXPECT_TRUE(Near(At(1, -7), kBlack));
    EXPECT_TRUE(Near(At(0, 12), kBlack));
    // The cut is made before drawing: a clipped skeleton draws in one call with an unclipped one
    // on the same sheet.
    engine::SkeletonRenderer* clipped = renderer;
    Character({-24, 0, 0});
    EXPECT_FALSE(renderer->HasClip());
    Frame();
    EXPECT_EQ(engine::Renderer::Stats().drawCalls, 1);
    renderer = clipped;

    // A frame that goes away leaves the drawing whole, as does clearing the clip.
    engine::DestroyImmediate(frame);
    Frame();
    EXPECT_TRUE(Near(At(0, 12), kGreen));
    EXPECT_TRUE(Near(At(0, -14), kRed));
    EXPECT_FALSE(renderer->HasClip());
    renderer->SetClip(renderer->GetNode(), engine::Rect{-30, -30, 60, 30});
    renderer->ClearClip();
    Frame();
    EXPECT_TRUE(Near(At(0, 12), kGreen));
}

TEST_F(DrawTest, StillSkeletonRebuildsNothing) {
    auto* animation = Character();
    Frame();
    Frame();
    EXPECT_EQ(engine::Renderer::Stats().rebuilds, 0);
    animation->SetAnimation(0, "nod", false);
    Frame(0.1f);
    EXPECT_EQ(engine::Renderer::Stats().rebuilds, 1);
    animation->GetNode()->SetLocalPosition({3, 0, 0});
    Frame(2.0f);  // the clip has ended; only the move remains
    EXPECT_EQ(engine::Renderer::Stats().rebuilds, 1);
    Frame();
    EXPECT_EQ(engine::Renderer::Stats().rebuilds, 0);
}

TEST_F(DrawTest, MissingPartIsReportedOnceAndTheRestDraws) {
    constexpr const char* kBroken = R"({"name": "broken", "bones": [{"name": "root"}],
        "slots": [{"name": "a", "bone": "root", "attachment": "a"}, {"name": "b", "bone": "root", "attachment": "b"}],
        "skins": {"default": {"a": {"a": {"image": "no_such_part", "width": 10, "height": 10}},
                              "b": {"b": {"image": "blue", "x": 10, "width": 6, "height": 6}}}}})";
    engine::Node* node = scene->CreateRoot("Broken");
    auto* animation = node->AddComponent<engine::SkeletonAnimation>();
    animation->SetData(engine::SkeletonData::Parse(kBroken));
    node->AddComponent<engine::SkeletonRenderer>();
    int before = engine::Log::MissingCount();
    Frame();
    node->SetLocalPosition({1, 0, 0});
    Frame();
    EXPECT_EQ(engine::Log::MissingCount(), before + 1);
    EXPECT_TRUE(Near(At(11, 0), kBlue));
}

TEST_F(DrawTest, FrameClipChangesTheSpritePictureAcrossAtlases) {
    // A second sheet holds the last frame: the sprite moves to it and back.
    std::vector<uint8_t> px(8 * 8 * 4, 255);
    auto other = std::make_shared<engine::Atlas>("other", engine::Texture::FromPixels(8, 8, px));
    engine::AtlasFrame frame;
    frame.name = "flash";
    frame.rect = {0, 0, 8, 8};
    frame.size = {8, 8};
    other->AddFrame(frame);
    engine::DrawAtlases::Add(other);

    engine::Node* node = scene->CreateRoot("Block");
    node->SetLocalScale(3);
    auto* sprite = node->AddComponent<engine::SpriteRenderer>();
    sprite->SetFrame(atlas, "red");
    sprite->SetShader(engine::ShaderMode::Normal);
    sprite->SetTint({1, 1, 1, 1});
    auto* animator = node->AddComponent<engine::SpriteAnimator>();
    animator->AddClip({"blink", {"red", "blue", "flash", "green"}, 10, false});
    animator->Play("blink");
    Frame(0.01f);
    EXPECT_TRUE(Near(At(0, 0), kRed));
    Frame(0.1f);
    EXPECT_TRUE(Near(At(0, 0), kBlue));
    Frame(0.1f);
    EXPECT_TRUE(Near(At(0, 0), kWhite));
    EXPECT_EQ(sprite->GetAtlas(), other);
    Frame(0.1f);
    EXPECT_TRUE(Near(At(0, 0), kGreen));
    EXPECT_EQ(sprite->GetAtlas(), atlas);
}

TEST_F(DrawTest, ParticlesDrawWhereTheyLiveAndBlend) {
    engine::Node* back = scene->CreateRoot("Back");
    back->SetLocalScale(10);
    auto* sprite = back->AddComponent<engine::SpriteRenderer>();
    sprite->SetFrame(atlas, "red");
    sprite->SetShader(engine::ShaderMode::Normal);
    sprite->SetTint({1, 1, 1, 1});

    engine::Node* node = scene->CreateRoot("Sparkle");
    node->SetLocalPosition({0, 0, -1});
    auto* emitter = node->AddComponent<engine::ParticleEmitter>();
    emitter->burst = 1;
    emitter->speedMin = emitter->speedMax = 40;
    emitter->angle = 0;
    emitter->spread = 0;
    emitter->gravity = {0, 0};
    emitter->startColor = emitter->endColor = {0, 1, 0, 1};
    emitter->startSize = emitter->endSize = 8;
    emitter->frame = "white";
    emitter->lifetime = 1;
    auto* particles = node->AddComponent<engine::ParticleRenderer>();
    particles->SetBlend(engine::BlendMode::Additive);
    emitter->Play();
    Frame(0.25f);  // the particle flew about 10 units to the right
    ASSERT_EQ(emitter->Particles().size(), 1u);
    Vec2 at = emitter->Particles()[0].position;
    EXPECT_TRUE(Near(At(at.x, at.y), {255, 255, 0, 255}));  // green added over red
    EXPECT_TRUE(Near(At(-at.x, at.y), kRed));
    Frame(1.0f);
    EXPECT_TRUE(emitter->Particles().empty());
    EXPECT_TRUE(Near(At(at.x, at.y), kRed));
}

TEST_F(DrawTest, ParticlesWithoutAFrameAreSoftDots) {
    engine::Node* node = scene->CreateRoot("Glow");
    auto* emitter = node->AddComponent<engine::ParticleEmitter>();
    emitter->burst = 1;
    emitter->speedMin = emitter->speedMax = 0;
    emitter->gravity = {0, 0};
    emitter->startColor = emitter->endColor = {1, 1, 1, 1};
    emitter->startSize = emitter->endSize = 30;
    node->AddComponent<engine::ParticleRenderer>();
    emitter->Play();
    Frame();
    Pixel centre = At(0, 0), edge = At(13, 0), corner = At(13, 13);
    EXPECT_GT(centre[0], 240);
    EXPECT_LT(edge[0], centre[0]);
    EXPECT_LT(corner[0], 10);  // round, not square
}

}  // namespace

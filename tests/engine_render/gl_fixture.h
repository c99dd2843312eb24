#pragma once
// A fresh engine and a small hidden GL ES window per test: a camera at the origin that
// maps one world unit to one pixel, and helpers to make flat textures and sprites and to
// read back pixels (x, y from the bottom left, as the world is laid out).

#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/render/atlas.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine_render/gl_window.h"

class GlTest : public ::testing::Test {
protected:
    static constexpr int kSize = 64;

    void SetUp() override {
        // One window and context for the whole program (the driver keeps them to the end);
        // the renderer is set up afresh for each test.
        ASSERT_NO_FATAL_FAILURE(OpenHiddenGlWindow(window, context, "test", kSize, kSize));
        ASSERT_TRUE(engine::Renderer::Init());
        engine::Renderer::SetScreenSize(kSize, kSize);
        engine::Time::Reset();
        engine::Log::ResetExceptionCount();
        engine::Scenes::Register("Test", [](engine::Scene&) {});
        scene = &engine::Scenes::LoadNow("Test");
        camera = scene->CreateRoot("Main Camera")->AddComponent<engine::Camera>();
        camera->SetOrthographicSize(kSize / 2.0f);
        camera->SetClearColor({0, 0, 0, 1});
    }
    void TearDown() override {
        engine::Engine::Shutdown();
        engine::Renderer::Shutdown();
        EXPECT_EQ(engine::Log::ExceptionCount(), 0);
    }

    void Frame() { engine::Engine::Tick(1.0f / 60); }

    // A flat texture of one colour (bytes), size x size.
    static engine::TexturePtr Flat(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255, int size = 8) {
        std::vector<uint8_t> px(static_cast<size_t>(size) * size * 4);
        for (size_t i = 0; i < px.size(); i += 4) px[i] = r, px[i + 1] = g, px[i + 2] = b, px[i + 3] = a;
        return engine::Texture::FromPixels(size, size, px);
    }

    // A sprite of a whole texture, at a world position, with a Normal shader and white tint.
    engine::SpriteRenderer* Sprite(const engine::TexturePtr& texture, engine::Vec3 at, float scale = 1,
                                   const char* name = "Sprite") {
        engine::Node* node = scene->CreateRoot(name);
        node->SetLocalPosition(at);
        node->SetLocalScale(scale);
        auto* sprite = node->AddComponent<engine::SpriteRenderer>();
        sprite->SetFrame(engine::Atlas::Single("t", texture), "t");
        sprite->SetShader(engine::ShaderMode::Normal);
        sprite->SetTint({1, 1, 1, 1});
        return sprite;
    }

    // The pixel under world point (x, y), bytes.
    std::array<int, 4> At(float x, float y) {
        if (shot.Empty() || shotFrame != engine::Time::FrameCount()) {
            shot = engine::Renderer::CaptureNow();
            shotFrame = engine::Time::FrameCount();
        }
        int px = static_cast<int>(x + kSize / 2.0f), py = kSize - 1 - static_cast<int>(y + kSize / 2.0f);
        const uint8_t* p = shot.PixelBytes(px, py);
        return {p[0], p[1], p[2], p[3]};
    }

    static inline SDL_Window* window = nullptr;
    static inline SDL_GLContext context = nullptr;
    engine::Scene* scene = nullptr;
    engine::Camera* camera = nullptr;
    engine::Image shot;
    int64_t shotFrame = -1;
};

// Channels equal within a rounding step or two.
inline ::testing::AssertionResult Near(std::array<int, 4> got, std::array<int, 4> want, int tolerance = 3) {
    for (int i = 0; i < 4; ++i)
        if (std::abs(got[i] - want[i]) > tolerance)
            return ::testing::AssertionFailure()
                   << "got (" << got[0] << "," << got[1] << "," << got[2] << "," << got[3] << ") want (" << want[0]
                   << "," << want[1] << "," << want[2] << "," << want[3] << ")";
    return ::testing::AssertionSuccess();
}

#pragma once
// A UI on a hidden 568 x 320 GL window (half the design size): a UI camera with event
// input, a UI root and a panel, and a small atlas drawn in code. UI pixel (x, y) shows at
// screen pixel (284 + x / 2, 160 + y / 2), counted from the bottom left.

#include <SDL.h>
#include <gtest/gtest.h>

#include <array>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/platform/input.h"
#include "engine/render/atlas.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/text/font.h"
#include "engine/ui/events.h"
#include "engine/ui/panel.h"
#include "engine/ui/sprite.h"
#include "engine/ui/template.h"
#include "engine/ui/ui_resources.h"
#include "engine/ui/ui_root.h"
#include "engine_render/gl_window.h"

class UiTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 568;
    static constexpr int kHeight = 320;

    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(OpenHiddenGlWindow(window, context, "ui", kWidth, kHeight));
        ASSERT_TRUE(engine::Renderer::Init());
        engine::Renderer::SetScreenSize(kWidth, kHeight);
        engine::Time::Reset();
        engine::Log::ResetExceptionCount();
        engine::Input::Reset();
        engine::UICamera::Reset();
        engine::Scenes::Register("Test", [](engine::Scene&) {});
        scene = &engine::Scenes::LoadNow("Test");
        engine::UIResources::AddAtlas("test", MakeAtlas());

        uiRoot = scene->CreateRoot("UI Root")->AddComponent<engine::UIRoot>();
        engine::Node* camNode = uiRoot->node().AddChild("UI Camera");
        camera = camNode->AddComponent<engine::Camera>();
        uiRoot->SetupCamera(*camera);
        camera->SetClearColor({0, 0, 0, 1});
        camNode->AddComponent<engine::UICamera>();
        panel = uiRoot->node().AddChild("Panel")->AddComponent<engine::UIPanel>();
    }

    void TearDown() override {
        engine::Engine::Shutdown();
        engine::Renderer::Shutdown();
        engine::Templates::Clear();
        engine::UIResources::Clear();
        engine::UICamera::Reset();
        engine::Input::Reset();
        EXPECT_EQ(engine::Log::ExceptionCount(), 0);
    }

    void Frame(float dt = 1.0f / 60) { engine::Engine::Tick(dt); }
    void Frames(int n, float dt = 1.0f / 60) {
        for (int i = 0; i < n; ++i) Frame(dt);
    }

    static engine::Vec2 ScreenOf(engine::Vec2 ui) { return {kWidth / 2.0f + ui.x / 2, kHeight / 2.0f + ui.y / 2}; }

    // The pixel shown at UI pixel (x, y), bytes.
    std::array<int, 4> At(float x, float y) {
        if (shot.Empty() || shotFrame != engine::Time::FrameCount()) {
            shot = engine::Renderer::CaptureNow();
            shotFrame = engine::Time::FrameCount();
        }
        engine::Vec2 s = ScreenOf({x, y});
        const uint8_t* p = shot.PixelBytes(static_cast<int>(s.x), kHeight - 1 - static_cast<int>(s.y));
        return {p[0], p[1], p[2], p[3]};
    }

    // Press and release at a UI point, a frame each.
    void Click(engine::Vec2 ui) {
        engine::Input::InjectPointerMove(ScreenOf(ui));
        engine::Input::InjectPointerButton(0, true, ScreenOf(ui));
        Frame();
        engine::Input::InjectPointerButton(0, false, ScreenOf(ui));
        Frame();
    }
    void Press(engine::Vec2 ui) {
        engine::Input::InjectPointerMove(ScreenOf(ui));
        engine::Input::InjectPointerButton(0, true, ScreenOf(ui));
        Frame();
    }
    void MoveTo(engine::Vec2 ui) {
        engine::Input::InjectPointerMove(ScreenOf(ui));
        Frame();
    }
    void Release(engine::Vec2 ui) {
        engine::Input::InjectPointerButton(0, false, ScreenOf(ui));
        Frame();
    }

    // Frames: "white" 8 x 8; "frame" 32 x 32, a red 8-pixel border round white, sliced;
    // "button", "popup_frame", "plain", "switch_track", "switch_on" for sample screens.
    static engine::AtlasPtr MakeAtlas();

    static inline SDL_Window* window = nullptr;
    static inline SDL_GLContext context = nullptr;
    engine::Scene* scene = nullptr;
    engine::Camera* camera = nullptr;
    engine::UIRoot* uiRoot = nullptr;
    engine::UIPanel* panel = nullptr;
    engine::Image shot;
    int64_t shotFrame = -1;
};

inline ::testing::AssertionResult Near(std::array<int, 4> got, std::array<int, 4> want, int tolerance = 4) {
    for (int i = 0; i < 4; ++i)
        if (std::abs(got[i] - want[i]) > tolerance)
            return ::testing::AssertionFailure()
                   << "got (" << got[0] << "," << got[1] << "," << got[2] << "," << got[3] << ") want (" << want[0]
                   << "," << want[1] << "," << want[2] << "," << want[3] << ")";
    return ::testing::AssertionSuccess();
}

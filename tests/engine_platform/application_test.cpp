// The application runner with no display: a virtual clock, drawing on request, window
// events turned into pause and input, and a small picture saved as PNG.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/platform/application.h"
#include "engine/platform/input.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_renderer.h"

using namespace engine;

namespace {

class PauseProbe : public Component {
public:
    std::vector<bool> pauses;
    void OnApplicationPause(bool paused) override { pauses.push_back(paused); }
};

// An atlas of four round pieces in a row, 32 px each, drawn in code.
AtlasPtr PieceAtlas() {
    const Color colours[4] = {
        {0.9f, 0.2f, 0.25f, 1}, {0.2f, 0.6f, 0.95f, 1}, {0.95f, 0.8f, 0.2f, 1}, {0.3f, 0.8f, 0.35f, 1}};
    const char* names[4] = {"red", "blue", "yellow", "green"};
    Image image;
    image.width = 128;
    image.height = 32;
    image.rgba.assign(128 * 32 * 4, 0);
    for (int i = 0; i < 4; ++i)
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                float dx = x - 15.5f, dy = y - 15.5f, d = std::sqrt(dx * dx + dy * dy);
                if (d > 14.5f) continue;
                float shade = 1.0f - 0.35f * std::clamp((dx + dy) / 20.0f, 0.0f, 1.0f);
                uint8_t* p = &image.rgba[(y * 128 + i * 32 + x) * 4];
                Color c = colours[i] * shade;
                p[0] = static_cast<uint8_t>(c.r * 255), p[1] = static_cast<uint8_t>(c.g * 255);
                p[2] = static_cast<uint8_t>(c.b * 255),
                p[3] = static_cast<uint8_t>(std::clamp(14.5f - d, 0.0f, 1.0f) * 255);
            }
    auto atlas = std::make_shared<Atlas>("pieces", Texture::FromImage(std::move(image)));
    for (int i = 0; i < 4; ++i) atlas->AddFrame({names[i], {i * 32.0f, 0, 32, 32}});
    return atlas;
}

// Whether the renderer was without its context right after the window opened.
bool lentAtOpen = false;

class ApplicationTest : public ::testing::Test {
protected:
    void SetUp() override {
        Time::Reset();
        Log::ResetExceptionCount();
        // One application for the whole program: the GL driver keeps its window to the end.
        static Application* shared = [] {
            ApplicationConfig config;
            config.virtualClock = true;
            config.hidden = true;
            auto* a = new Application(config);
            a->Open();
            lentAtOpen = !Renderer::Ready();
            return a;
        }();
        app = shared;
        ASSERT_TRUE(app->IsOpen());
        Scenes::Register("Test", [](Scene&) {});
        scene = &Scenes::LoadNow("Test");
    }
    void TearDown() override {
        Engine::Shutdown();
        Input::Reset();
        EXPECT_EQ(Log::ExceptionCount(), 0);
    }
    Application* app = nullptr;
    Scene* scene = nullptr;
};

}  // namespace

// As the window opens, its context is lent to prepare the draw states: nothing may be drawn
// until it is back. It comes back within a few frames that ask for no picture, which run
// meanwhile without waiting for it. First of the program, so that it sees the lend: the other
// tests ask for pictures, and a picture asked for waits for the context.
TEST_F(ApplicationTest, TheContextComesBackWithoutAFrameWaiting) {
    EXPECT_TRUE(lentAtOpen);
    for (int frame = 0; frame < 200 && !Renderer::Ready(); ++frame) {
        ASSERT_TRUE(app->Step());
        SDL_Delay(10);
    }
    EXPECT_TRUE(Renderer::Ready());
    ASSERT_TRUE(app->Step(true));
    EXPECT_FALSE(Renderer::CaptureNow().Empty());
}

TEST_F(ApplicationTest, DrawsOnRequestAndSavesAPicture) {
    EXPECT_EQ(Renderer::ScreenSize(), Vec2(1136, 640));
    auto* camera = scene->CreateRoot("Main Camera")->AddComponent<Camera>();
    camera->SetOrthographicSize(320);
    camera->SetClearColor({0.16f, 0.12f, 0.22f, 1});
    auto atlas = PieceAtlas();
    const char* names[4] = {"red", "blue", "yellow", "green"};
    for (int row = 0; row < 5; ++row)
        for (int col = 0; col < 7; ++col) {
            Node* n = scene->CreateRoot("Piece");
            n->SetLocalPosition(Vec3((col - 3) * 80.0f, (row - 2) * 80.0f, 0));
            n->SetLocalScale(2.2f);
            auto* s = n->AddComponent<SpriteRenderer>();
            s->SetFrame(atlas, names[(row * 3 + col) % 4]);
            if (row == 2 && col == 3) s->SetTint({1, 1, 1, 1});  // a white flash in the middle
            if (row == 4) n->SetLocalRotation(col * 15.0f);
        }

    ASSERT_TRUE(app->Step());  // no drawing asked for
    EXPECT_EQ(Renderer::Stats().drawCalls, 0);
    EXPECT_EQ(Time::UnscaledDelta(), 1.0f / 60);  // the fixed step

    Image picture;
    Renderer::CaptureAtEndOfFrame([&](const Image& image) { picture = image; });
    ASSERT_TRUE(app->Step(true));
    EXPECT_EQ(Renderer::Stats().drawCalls, 1);
    EXPECT_EQ(Renderer::Stats().quads, 35);
    ASSERT_EQ(picture.width, 1136);
    const char* out = std::getenv("MABREL_DEMO_PNG");
    EXPECT_TRUE(picture.SavePng(out ? out : "render_demo.png"));
    // The centre piece is flashed: brighter than its neighbour of the same colour.
    Color centre = picture.Pixel(568, 320);
    EXPECT_GT(centre.r + centre.g + centre.b, 1.5f);
}

// An open window keeps the screen awake until the application follows the system's sleep
// setting; a window opened later follows it from the start.
TEST_F(ApplicationTest, TheScreenSleepsAsTheSystemSaysOnceAsked) {
    EXPECT_FALSE(Application::FollowsSystemSleep());
    Application::FollowSystemSleep();
    EXPECT_TRUE(Application::FollowsSystemSleep());
    EXPECT_EQ(SDL_IsScreenSaverEnabled(), SDL_TRUE);
}

TEST_F(ApplicationTest, MinimisePausesFocusDoesNotAndMouseIsTheFinger) {
    auto* probe = scene->CreateRoot("Probe")->AddComponent<PauseProbe>();
    auto push = [&](Uint8 event) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = event;
        e.window.windowID = SDL_GetWindowID(app->Window());
        SDL_PushEvent(&e);
    };
    push(SDL_WINDOWEVENT_FOCUS_LOST);
    app->Step();
    EXPECT_TRUE(probe->pauses.empty());
    push(SDL_WINDOWEVENT_MINIMIZED);
    app->Step();
    push(SDL_WINDOWEVENT_RESTORED);
    app->Step();
    EXPECT_EQ(probe->pauses, (std::vector<bool>{true, false}));

    // A press and release in one frame at window point (100, 40): seen down, then up, with
    // y counted from the bottom.
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 100;
    e.button.y = 40;
    SDL_PushEvent(&e);
    e.type = SDL_MOUSEBUTTONUP;
    SDL_PushEvent(&e);
    app->Step();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    Vec2 scale = Renderer::ScreenSize() / app->WindowSize();
    EXPECT_NEAR(Input::MousePosition().y, Renderer::ScreenSize().y - 40.5f * scale.y, 0.01f);
    app->Step();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_FALSE(app->Step());
}

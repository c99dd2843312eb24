/*
 * Opens a hidden GL window, loads the packed board atlases, draws single frames of a test's scene
 * and counts the drawn pixels in what it reads back. SetUp has to come first, since NewScene
 * resizes the window and renderer it made; Shoot then ticks and captures, and Measure reads the
 * image. The clear colour ties the two ends together: the camera clears to it, and Measure takes
 * pixels close to it as empty.
 */
#include "game_look/look_fixture.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/anim/draw_atlases.h"
#include "engine/content/bundle.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/render/atlas.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine_render/gl_window.h"

namespace look_test {

// A pale meadow green, like the town's ground, so outlines and shadows read.
constexpr int kClear[3] = {226, 238, 214};

std::string Read(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

Coverage Measure(const engine::Image& shot, int x, int y, int w, int h) {
    Coverage cover;
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i) {
            const uint8_t* p = shot.PixelBytes(i, j);
            // The three channel differences are summed and alpha is ignored. A pixel of 234, 246,
            // 222 is off by 8 + 8 + 8 = 24 and still counts as empty; one step more counts as
            // drawn.
            bool drawn = std::abs(p[0] - kClear[0]) + std::abs(p[1] - kClear[1]) + std::abs(p[2] - kClear[2]) > 24;
            if (!drawn) continue;
            ++cover.filled;
            if (i == x || j == y || i == x + w - 1 || j == y + h - 1) cover.edgesClear = false;
        }
    return cover;
}

LookFixture::LookFixture(int width, int height) : width(width), height(height) {}

void LookFixture::SetUp() {
    ASSERT_NO_FATAL_FAILURE(OpenHiddenGlWindow(window, context, "look", 2048, 2048));
    ASSERT_TRUE(engine::Renderer::Init());
    engine::Time::Reset();
    engine::Log::ResetExceptionCount();
    engine::DrawAtlases::Clear();
    // Every atlas of the art bundle, as the game loads them.
    std::filesystem::path bundle = std::filesystem::path(MABREL_CONTENT) / "cdn/1.0/AOS/board_atlas";
    std::string bytes = Read(bundle);
    auto art = engine::Bundle::FromBytes("board_atlas", engine::Bytes(bytes.begin(), bytes.end()));
    ASSERT_NE(art, nullptr) << "no packed art at " << bundle;
    for (const std::string& asset : art->AssetNames()) {
        if (!asset.ends_with(".atlas.json")) continue;
        auto json = art->Asset(asset);
        // 11 is the length of ".atlas.json", so "board.atlas.json" looks for "board.png" in the
        // same bundle.
        std::string image = asset.substr(0, asset.size() - 11) + ".png";
        auto png = art->Asset(image);
        ASSERT_NE(png, nullptr) << image;
        // The view points into json's own bytes, so json must stay held until Parse returns.
        auto atlas = engine::Atlas::Parse(std::string_view(reinterpret_cast<const char*>(json->data()), json->size()),
                                          "", engine::Texture::FromMemory(*png));
        engine::DrawAtlases::Add(atlas);
    }
}

void LookFixture::TearDown() {
    engine::Engine::Shutdown();
    engine::DrawAtlases::Clear();
    engine::Renderer::Shutdown();
    // Checked after the shutdowns so that exceptions logged during them count too; SetUp set the
    // count to zero.
    EXPECT_EQ(engine::Log::ExceptionCount(), 0);
}

engine::Scene& LookFixture::NewScene(int w, int h) {
    width = w;
    height = h;
    SDL_SetWindowSize(window, w, h);
    engine::Renderer::SetScreenSize(w, h);
    // Static because gtest builds a new fixture for each test, while scene names must stay
    // distinct across the run: Look1, Look2 and so on.
    static int count = 0;
    std::string name = "Look" + std::to_string(++count);
    engine::Scenes::Register(name, [](engine::Scene&) {});
    engine::Scene& scene = engine::Scenes::LoadNow(name);
    auto* camera = scene.CreateRoot("Main Camera")->AddComponent<engine::Camera>();
    // The orthographic size is half the view's height: a window 600 high gets 300 units above and
    // below the centre, one per pixel.
    camera->SetOrthographicSize(h / 2.0f);
    camera->SetClearColor({kClear[0] / 255.0f, kClear[1] / 255.0f, kClear[2] / 255.0f, 1});
    return scene;
}

engine::Image LookFixture::Shoot() {
    engine::Engine::Tick(1.0f / 600);
    return engine::Renderer::CaptureNow();
}

void LookFixture::SaveShot(const engine::Image& shot, const std::string& name) const {
    const char* folder = std::getenv("MABREL_LOOK_SHOTS");
    if (!folder) return;
    std::filesystem::create_directories(folder);
    shot.SavePng((std::filesystem::path(folder) / (name + ".png")).string());
}

}  // namespace look_test

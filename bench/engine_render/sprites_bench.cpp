// 2,000 moving sprites of one atlas: the CPU cost of a frame's update and batching, and the
// number of draw calls. Run with SDL_VIDEODRIVER=offscreen where there is no display.

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/render/atlas.h"
#include "engine/render/camera.h"
#include "engine/render/draw_list.h"
#include "engine/render/drawable.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_renderer.h"

using namespace engine;

namespace {

// Both benchmarks draw this many, so their times and quad counts can be compared.
constexpr int kSprites = 2000;

// The pointers are raw and World never deletes them. A node's index in the vector also sets its
// phase, frame and sorting order.
struct World {
    std::vector<Node*> nodes;
    Camera* camera = nullptr;
};

// BM_MoveAndBatch calls this with no GL context, so whatever is added here must work without one.
World Build() {
    Time::Reset();
    Scenes::Register("Bench", [](Scene&) {});
    Scene& scene = Scenes::LoadNow("Bench");
    World world;
    world.camera = scene.CreateRoot("Main Camera")->AddComponent<Camera>();
    std::vector<uint8_t> px(64 * 64 * 4, 255);
    auto atlas = std::make_shared<Atlas>("bench", Texture::FromPixels(64, 64, px));
    // Four 16 x 16 frames side by side: f0 starts at x 0 and f3 at 48, ending at the texture's
    // right edge at 64.
    for (int i = 0; i < 4; ++i) atlas->AddFrame({"f" + std::to_string(i), {i * 16.0f, 0, 16, 16}});
    for (int i = 0; i < kSprites; ++i) {
        Node* n = scene.CreateRoot("Sprite");
        auto* s = n->AddComponent<SpriteRenderer>();
        s->SetFrame(atlas, "f" + std::to_string(i % 4));
        // Frame and order cycle at different lengths (4 and 3), so neighbours differ in both and
        // the sort gets interleaved orders, not a list already in order.
        s->SetSortingOrder(i % 3);
        world.nodes.push_back(n);
    }
    return world;
}

// Sprites are one radian apart in phase, so they spread over x ±500 and y ±300 instead of moving
// as a block. The depth takes seven values, from 0 to -0.06.
void Move(World& world, int frame) {
    for (size_t i = 0; i < world.nodes.size(); ++i) {
        float t = frame * 0.016f + static_cast<float>(i);
        world.nodes[i]->SetLocalPosition(Vec3(std::sin(t) * 500, std::cos(t * 0.7f) * 300, -0.01f * (i % 7)));
        world.nodes[i]->SetLocalRotation(t * 10);
    }
}

// Moving every sprite and building the sorted draw list: all the CPU work of the
// renderer except the GL calls.
void BM_MoveAndBatch(benchmark::State& state) {
    World world = Build();
    DrawList list;
    int frame = 0;
    size_t runs = 0;
    for (auto _ : state) {
        Move(world, ++frame);
        list.Clear();
        for (Drawable* d : Drawable::Registered())
            if (d->IsActiveAndEnabled() && world.camera->Sees(d->node())) d->Submit(list, *world.camera);
        list.Sort();
        // A run is a stretch of neighbours with equal state: states A A B A give 1 + 2 changes =
        // 3. It restarts each frame, so the counter describes the last one.
        runs = 1;
        for (size_t i = 1; i < list.Items().size(); ++i) runs += !(list.Items()[i].state == list.Items()[i - 1].state);
        benchmark::DoNotOptimize(list.Vertices().data());
    }
    state.counters["quads"] = static_cast<double>(list.QuadCount());
    state.counters["batches"] = static_cast<double>(runs);
    Engine::Shutdown();
}
BENCHMARK(BM_MoveAndBatch)->Unit(benchmark::kMillisecond);

// The same through the real renderer and GL (software on Mesa), counting draw calls.
void BM_MoveBatchAndDraw(benchmark::State& state) {
    SDL_Init(SDL_INIT_VIDEO);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_Window* window = SDL_CreateWindow("bench", 0, 0, 1136, 640, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    // A failed window leaves gl null too, so the one check below covers both failures.
    SDL_GLContext gl = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!gl) {
        state.SkipWithError("no GL context");
        return;
    }
    Renderer::Init();
    Renderer::SetScreenSize(1136, 640);
    World world = Build();
    int frame = 0;
    for (auto _ : state) {
        Move(world, ++frame);
        Renderer::RenderFrame();
    }
    state.counters["draw_calls"] = Renderer::Stats().drawCalls;
    state.counters["quads"] = Renderer::Stats().quads;
    // The engine goes first, then the renderer while the GL context still exists, then the context
    // and its window. GL objects can only be deleted with a live context.
    Engine::Shutdown();
    Renderer::Shutdown();
    SDL_GL_DeleteContext(gl);
    SDL_DestroyWindow(window);
}
BENCHMARK(BM_MoveBatchAndDraw)->Unit(benchmark::kMillisecond);

}  // namespace

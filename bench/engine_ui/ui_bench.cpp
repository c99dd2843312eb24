// Instantiating a 200-node template, and the cost of a frame in which nothing changes.
//
//   SDL_VIDEODRIVER=offscreen build/release/bin/engine_ui_bench

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <sstream>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/render/renderer.h"
#include "engine/text/font.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/template.h"
#include "engine/ui/ui_root.h"

using namespace engine;

namespace {

// Counts the node itself plus its whole subtree: a leaf gives 1, an icon with its label 2.
int CountNodes(const Node& n) {
    int count = 1;
    for (auto& c : n.Children()) count += CountNodes(*c);
    return count;
}

// A screen of 200 nodes: a popup (2), 6 rows of 8 buttons with labels (6 + 96),
// 48 sprites with a label each (96).
std::string BigTemplate() {
    std::ostringstream xml;
    xml << "<popup name=\"ui_big\" size=\"1000 600\">\n";
    for (int r = 0; r < 6; ++r) {
        // Rows sit 90 apart, from y 250 for row 0 down to -200 for row 5.
        xml << "  <row name=\"Row" << r << "\" gap=\"8\" pos=\"0 " << 250 - r * 90 << "\">\n";
        for (int b = 0; b < 8; ++b)
            xml << "    <button name=\"Button_" << r << "_" << b << "\" size=\"110 70\" label=\"Label\" text=\"Item "
                << b << "\"/>\n";
        xml << "  </row>\n";
    }
    // Icons are 40 wide but only 20 apart, from x -480 to 460, so each overlaps its neighbour by
    // half.
    for (int s = 0; s < 48; ++s)
        xml << "  <sprite name=\"Icon" << s << "\" sprite=\"white\" size=\"40 40\" pos=\"" << -480 + s * 20
            << " -280\">\n    <label name=\"Count\" text=\"x" << s << "\" fontSize=\"18\"/>\n  </sprite>\n";
    xml << "</popup>\n";
    return xml.str();
}

// Leaves the new scene active, which both benchmarks rely on when they create their root through
// Scenes::Active().
void SetUpScene() {
    Time::Reset();
    Scenes::Register("Bench", [](Scene&) {});
    Scenes::LoadNow("Bench");
}

void BM_Instantiate200NodeTemplate(benchmark::State& state) {
    SetUpScene();
    std::string xml = BigTemplate();
    // The lambda holds xml by reference, so the string must outlive each lookup made through it.
    // Names other than ui_big are reported as not found.
    Templates::SetSource([&](std::string_view name) -> std::optional<std::string> {
        if (name == "ui_big") return xml;
        return std::nullopt;
    });
    // The template is loaded once, ahead of the loop, so the timing covers copying the prototype
    // and not reading the XML.
    Node* proto = Templates::Load("ui_big");
    if (!proto) {
        state.SkipWithError("template refused");
        return;
    }
    // Counted from the loaded tree, so a change to the template shows up in the report instead of
    // hiding behind the benchmark's name.
    state.counters["nodes"] = CountNodes(*proto);
    Node* parent = Scenes::Active()->CreateRoot("UI Root");
    for (auto _ : state) {
        Node* copy = Instantiate(*proto, parent);
        benchmark::DoNotOptimize(copy);
        // Removing the copy is untimed and keeps the parent from growing with each iteration. The
        // copy is gone before the tick, so its first frame is not part of the measured cost
        // either.
        state.PauseTiming();
        DestroyImmediate(copy);
        Engine::Tick(1.0f / 60);
        state.ResumeTiming();
    }
    Engine::Shutdown();
    Templates::Clear();
}
BENCHMARK(BM_Instantiate200NodeTemplate)->Unit(benchmark::kMicrosecond);

void BM_IdleFrameWithLabels(benchmark::State& state) {
    SDL_Init(SDL_INIT_VIDEO);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_Window* window = SDL_CreateWindow("bench", 0, 0, 568, 320, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    // The order of the test matters: Renderer::Init runs only once a context has been created,
    // which SDL also makes current.
    if (!context || !Renderer::Init()) {
        state.SkipWithError("no GL context");
        return;
    }
    Renderer::SetScreenSize(568, 320);
    SetUpScene();
    auto* root = Scenes::Active()->CreateRoot("UI Root")->AddComponent<UIRoot>();
    auto* camera = root->node().AddChild("UI Camera")->AddComponent<Camera>();
    root->SetupCamera(*camera);
    Node* panel = root->node().AddChild("Panel");
    panel->AddComponent<UIPanel>();
    const int labels = static_cast<int>(state.range(0));
    for (int i = 0; i < labels; ++i) {
        auto* l = panel->AddChild("Label")->AddComponent<UILabel>();
        l->SetSize({500, 30});
        // The numbers make the labels differ: label 2 shows 274 and 2. Latin and Japanese
        // characters are mixed.
        l->SetText("[ffeb33]" + std::to_string(i * 137) + "[-] coins ・ コイン " + std::to_string(i));
        // Two columns at x -280 and 280. The integer division i / 2 gives the row, so 50 labels
        // fill 25 rows, from y 300 down to -276.
        l->GetNode()->SetLocalPosition(Vec2((i % 2) * 560.0f - 280, 300.0f - (i / 2) * 24.0f));
    }
    // These frames run before the baselines are read, so first-time layouts and glyph uploads in
    // them do not count against the idle frames.
    Engine::Tick(1.0f / 60);
    Engine::Tick(1.0f / 60);
    int64_t layouts = UILabel::LayoutCount(), glyphs = Fonts::GlyphUploads();
    int64_t frames = 0, rebuilds = 0;
    for (auto _ : state) {
        Engine::Tick(1.0f / 60);
        rebuilds += Renderer::Stats().rebuilds;
        ++frames;
    }
    // The loop changes no label, so a value above zero means that idle frames are repeating work.
    // Layouts and uploads are running totals, hence the subtraction; rebuilds were summed frame by
    // frame.
    state.counters["layouts_per_frame"] = static_cast<double>(UILabel::LayoutCount() - layouts) / frames;
    state.counters["glyph_uploads_per_frame"] = static_cast<double>(Fonts::GlyphUploads() - glyphs) / frames;
    state.counters["rebuilds_per_frame"] = static_cast<double>(rebuilds) / frames;
    state.counters["draw_calls"] = Renderer::Stats().drawCalls;
    Engine::Shutdown();
    Renderer::Shutdown();
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
}
BENCHMARK(BM_IdleFrameWithLabels)->Arg(50)->Unit(benchmark::kMicrosecond);

}  // namespace

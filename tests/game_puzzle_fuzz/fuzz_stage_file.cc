// Any bytes as a stage file, read the way the puzzle scene reads one: the text parsed without
// throwing, its "Stage" object loaded onto the real board and turn controller, the blocks
// arranged and the stage readied, then played until it waits for the first swap. A file that
// does not load may only throw a std::exception (the scene then leaves for the town); one
// that loads must settle without a crash, a sanitizer report or an endless turn.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/anim/animation_step.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "game/puzzle/board/game_ui_control.h"
#include "game/puzzle/k_random.h"
#include "game/puzzle/turn/game_control.h"

namespace gp = game::puzzle;

namespace {

struct Setup {
    gp::GameUIControl* board = nullptr;
    gp::GameControl* control = nullptr;
    Setup() {
        engine::Log::SetConsole(false);
        engine::Log::SetMinimumLevel(engine::LogLevel::Exception);
        engine::Scenes::Register("VXGame", [](engine::Scene&) {});
        engine::Scene& scene = engine::Scenes::LoadNow("VXGame");
        engine::Node* root = scene.CreateRoot("Game");
        board = root->AddComponent<gp::GameUIControl>();
        control = root->AddComponent<gp::GameControl>();
        control->stageEditorPresent = true;  // no goal screen to wait through
        control->pointer = [] { return gp::GameControl::Pointer{}; };
        // The board's scene goes before the engine's statics when the run ends: a board of
        // defaults builds the statics a board draws with first, then the shutdown is
        // registered, so that it runs before their destructors.
        (void)engine::AnimationStep::AnimatedCount();
        control->LoadStageData(nullptr);
        control->StopGame();
        std::atexit([] { engine::Engine::Shutdown(); });
    }
};

bool Settled(const gp::GameControl& control) {
    return control.result != gp::StageResult::Playing || control.CurrentState() == gp::TurnState::Waiting_Swap;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Setup setup;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto file = nlohmann::ordered_json::parse(text, nullptr, false);
    if (file.is_discarded() || !file.is_object() || !file.contains("Stage") || !file["Stage"].is_object()) return 0;
    const nlohmann::ordered_json stage = file["Stage"];
    gp::KRandom::InitState(123);
    engine::Random::Seed(7);
    try {
        setup.control->StopGame();
        setup.control->LoadStageData(&stage);
        setup.control->ArrangeBlock();
        setup.control->ReadyForGame();
    } catch (const std::exception&) {
        setup.control->StopGame();
        return 0;
    }
    // Ten game minutes at a tenth of a second a frame: far past any start of a real stage.
    for (int frame = 0; frame < 6000 && !Settled(*setup.control); ++frame) engine::Engine::Tick(0.1f);
    if (!Settled(*setup.control)) {
        std::fprintf(stderr, "the stage never waits for a swap: stuck in turn state %d\n",
                     static_cast<int>(setup.control->CurrentState()));
        __builtin_trap();
    }
    setup.control->StopGame();
    return 0;
}

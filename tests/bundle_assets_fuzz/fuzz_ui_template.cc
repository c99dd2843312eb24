// libFuzzer target: a UI template a bundle carries ("prefabs_ui/<name>"), read by the game's
// template decoder as a screen's load does, with every component of the game known. A
// template that does not read is refused (null, with its file and line logged); nothing else
// leaves the decoder. A tree of the engine's own widgets is also copied into the scene, with
// its creation hooks, and destroyed again, as a screen's open and close do.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <typeinfo>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/reflect.h"
#include "engine/core/scene.h"
#include "engine/ui/template.h"
#include "game/ui/ui_templates.h"

namespace {

// True when every component of the tree is one of the engine's: the game's screens want
// the running game around them when they wake.
bool EngineOnly(const engine::Node& node) {
    for (const auto& component : node.Components())
        if (!std::string_view(typeid(*component).name()).starts_with("N6engine")) return false;
    for (const auto& child : node.Children())
        if (!EngineOnly(*child)) return false;
    return true;
}

struct Setup {
    engine::Node* parent = nullptr;
    Setup() {
        engine::Log::SetMinimumLevel(engine::LogLevel::Exception);
        engine::Scenes::Register("Fuzz", [](engine::Scene&) {});
        parent = engine::Scenes::LoadNow("Fuzz").CreateRoot("UI Root");
        // The templates it includes come from the game's own, as from the bundle.
        engine::Templates::AddDirectory(std::string(MABREL_ASSETS) + "/templates");
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Setup setup;
    const engine::Bytes bytes(data, data + size);
    engine::Log::ResetExceptionCount();
    if (const engine::Node* prototype = UITemplates::Decode("fuzz_template", bytes);
        prototype && EngineOnly(*prototype)) {
        engine::Node* copy = engine::Instantiate(*prototype, setup.parent);
        engine::Engine::Tick(1.0f / 60);
        engine::DestroyImmediate(copy);
        engine::Engine::Tick(1.0f / 60);
    }
    UITemplates::ClearDecoded();
    if (engine::Log::ExceptionCount() != 0) std::abort();
    return 0;
}

#pragma once
// The builder of the town scene "VXWorld"; registered when the library loads, so the shell
// loads the town by name.

namespace engine {
class Scene;
}

struct WorldScene {
    static constexpr const char* kName = "VXWorld";
    static void Build(engine::Scene& scene);
    static void Register();
};

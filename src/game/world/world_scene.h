#pragma once
// The builder of the town scene "VXWorld"; registered when the library loads, so the shell
// loads the town by name.

#include <functional>

namespace engine {
class Scene;
class Node;
class Camera;
}  // namespace engine

struct WorldScene {
    static constexpr const char* kName = "VXWorld";
    static void Build(engine::Scene& scene);
    static void Register();
    // Called with the town's root and camera once the scene is wired (the shell shares the
    // screen with the town's camera through it).
    static inline std::function<void(engine::Node* root, engine::Camera* camera)> onBuilt;
};

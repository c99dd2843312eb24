#pragma once
// The builder of the town scene "VXWorld"; registered when the library loads, so the shell
// loads the town by name.

namespace engine {
class Scene;
class Node;
class Camera;
}  // namespace engine

struct WorldScene {
    static constexpr const char* kName = "VXWorld";
    static void Build(engine::Scene& scene);
    static void Register();
    // Once the scene is wired: the shell's UI camera draws the screens over the town's
    // picture while the town's root lives (defined in the town's links).
    static void ShareScreen(engine::Node* root);
};

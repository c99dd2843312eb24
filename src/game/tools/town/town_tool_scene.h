#pragma once
// The town tool scene's parts, shared by the town layout editor and the quest-event editor:
// the live town (with no season loaded: the editor shows what it chooses) and the editor's
// screen over it on a camera of its own.

#include <string>

namespace engine {
class Node;
class Scene;
}  // namespace engine

namespace tools::town {

// Builds the town of the scene, its art ready; the town waits for a layout.
void BuildToolTown(engine::Scene& scene);
// The editor's screen from a template, drawn over the town; its root.
engine::Node* BuildToolScreen(engine::Scene& scene, const std::string& templateName);

}  // namespace tools::town

// The quest-event editor's scene: the live town with the editor's panel over it.
#include "engine/core/scene.h"
#include "game/tools/common/tool_scene.h"
#include "game/tools/town/town_tool_scene.h"

namespace tools::quest {

namespace {

void BuildQuestTool(engine::Scene& scene) {
    town::BuildToolScreen(scene, "ToolQuestEditor");
    town::BuildToolTown(scene);
}

const bool kRegistered = [] {
    ToolScenes::Register("quest", BuildQuestTool);
    return true;
}();

}  // namespace

}  // namespace tools::quest

#include "game/tools/town/town_tool_scene.h"

#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/render/layers.h"
#include "engine/ui/events.h"
#include "engine/ui/template.h"
#include "engine/ui/ui_root.h"
#include "game/tools/common/tool_scene.h"
#include "game/world/world_control.h"
#include "game/world/world_scene.h"
#include "game/world/world_tool_hooks.h"

namespace tools::town {

namespace {
constexpr int kToolUILayer = 5;

const bool kHooks = [] {
    WorldToolHooks::layoutEditorExists = [] {
        return ToolPresence::Has(ToolEditor::Town) || ToolPresence::Has(ToolEditor::Quest);
    };
    return true;
}();

void BuildTownTool(engine::Scene& scene) {
    // The editor first: the town asks at its start whether an editor shows the layouts.
    BuildToolScreen(scene, "ToolTownEditor");
    BuildToolTown(scene);
}

const bool kRegistered = [] {
    ToolScenes::Register("town", BuildTownTool);
    return true;
}();
}  // namespace

void BuildToolTown(engine::Scene& scene) {
    // The town's art loads with the layout text of a season; the text itself is not used.
    if (WorldControlHooks::loadLayout) (void)WorldControlHooks::loadLayout(1);
    WorldScene::Build(scene);
}

engine::Node* BuildToolScreen(engine::Scene& scene, const std::string& templateName) {
    engine::Node* ui = scene.CreateRoot("ToolUI");
    ui->SetLayer(kToolUILayer);
    auto* root = ui->AddComponent<engine::UIRoot>();
    engine::Node* uiCameraNode = ui->AddChild("Camera");
    uiCameraNode->SetLayer(kToolUILayer);
    auto* uiCamera = uiCameraNode->AddComponent<engine::Camera>();
    root->SetupCamera(*uiCamera);
    uiCamera->SetClear(engine::CameraClear::Nothing);
    uiCamera->SetDepth(10);
    uiCamera->SetCullingMask(engine::Layers::Bit(kToolUILayer));
    uiCamera->SetSubtree(ui);
    uiCameraNode->AddComponent<engine::UICamera>();
    engine::Node* editor = engine::Templates::Instantiate(templateName, ui);
    if (editor) editor->SetLayerRecursive(kToolUILayer);
    return editor;
}

}  // namespace tools::town

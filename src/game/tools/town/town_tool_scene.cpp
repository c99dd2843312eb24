#include "game/tools/town/town_tool_scene.h"

#include <algorithm>

#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/label.h"  // whole, before the input that holds one

#include "engine/ui/input_field.h"
#include "engine/ui/sprite.h"
#include "engine/ui/template.h"
#include "engine/ui/ui_root.h"
#include "game/platform/screen_shot.h"
#include "game/tools/common/tool_scene.h"
#include "game/world/world_assets.h"
#include "game/world/world_control.h"
#include "game/world/world_gizmo.h"
#include "game/world/world_scene.h"
#include "game/world/world_tool_hooks.h"

namespace tools::town {

namespace {

const bool kHooks = [] {
    WorldToolHooks::layoutEditorExists = [] {
        return ToolPresence::Has(ToolEditor::Town) || ToolPresence::Has(ToolEditor::Quest);
    };
    return true;
}();

// The guide beside the editor: the design's view framed by a left and a right edge, which the
// editor hangs under the town's anchor.
void BuildGuide(engine::Node* parent) {
    engine::Node* root = parent->AddChild("WorldGuideControl");
    engine::Node* guide = root->AddChild("Guide");
    auto edge = [&](const char* name, float x) {
        engine::Node* node = guide->AddChild(name);
        auto* sprite = node->AddComponent<engine::SpriteRenderer>();
        sprite->SetFrame(WorldAssets::Atlas(), "BlueOutLine");
        sprite->SetTint(engine::Color(0.5f, 0.5f, 0.5f, 0.6f));
        // The frame is 8 by 8: an edge 6 wide and the design's height tall.
        node->SetLocalScale(engine::Vec3(6.0f / 8, engine::UIRoot::kDesignHeight / 8.0f, 1));
        node->SetLocalPosition(engine::Vec3(x, 0, 0));
        return sprite;
    };
    auto* control = root->AddComponent<WorldGuideControl>();
    control->_meshLeftGuide = edge("LeftGuide", -engine::UIRoot::kDesignWidth * 0.5f);
    control->_meshRughtGuide = edge("RightGuide", engine::UIRoot::kDesignWidth * 0.5f);
    control->_goGuide = guide;
    control->Init();
}

// The development capture on the town's camera: the system-request key saves the design's view
// of the town's centre under "screenshots/".
void BuildCapture(engine::Scene& scene) {
    engine::Node* world = scene.FindRoot("VXWorld");
    engine::Node* eye = world ? world->Find("WorldCamera") : nullptr;
    auto* camera = eye ? eye->GetComponent<engine::Camera>() : nullptr;
    if (!camera) return;
    auto* capture = eye->AddComponent<ScreenCapture>();
    capture->_camera = engine::Ref<engine::Camera>(camera);
    capture->_resWidth = engine::UIRoot::kDesignWidth;
    capture->_resHeight = engine::UIRoot::kDesignHeight;
}

void BuildTownTool(engine::Scene& scene) {
    // The editor first: the town asks at its start whether an editor shows the layouts.
    engine::Node* editor = BuildToolScreen(scene, "ToolTownEditor");
    BuildToolTown(scene);
    if (editor && editor->Parent()) BuildGuide(editor->Parent());
    BuildCapture(scene);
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
    engine::Node* ui = BuildToolUIRoot(scene);
    engine::Node* editor = engine::Templates::Instantiate(templateName, ui);
    if (!editor) return nullptr;
    editor->SetLayerRecursive(kToolUILayer);
    // The editors' fields are small: their text fits the field, shrinking when it is long.
    for (engine::UIInput* input : editor->GetComponentsInChildren<engine::UIInput>(true)) {
        engine::UILabel* label = input->Label();
        auto* back = input->GetNode()->GetComponent<engine::UISprite>();
        if (!label || !back) continue;
        label->SetSize(engine::Vec2(back->Size().x - 10, back->Size().y - 6));
        label->SetFontSize(std::min(18, static_cast<int>(back->Size().y * 0.5f)));
        label->SetOverflow(engine::TextOverflow::ShrinkContent);
    }
    return editor;
}

}  // namespace tools::town

// The two test scenes "FirstScene" and "SecondScene", each with one button to the other.

#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/ui/ui_root.h"
#include "game/app/shell_widgets.h"
#include "game/core/tutorial_hooks.h"
#include "game/tools/dev/button_manager.h"

using engine::Color;
using engine::Node;
using engine::Vec2;

namespace {

void BuildTestScene(engine::Scene& scene, const char* name, bool first) {
    // No lesson of the town or the board goes on over a test scene (it ends storing nothing).
    if (const auto& stopLessons = TutorialHooks::Get().unregisterAll) stopLessons();
    Node* root = scene.CreateRoot(name);
    root->AddComponent<engine::UIRoot>();
    shell::AddPanel(root, 0);
    shell::AddBox(root->AddChild("Background"), Vec2(2400, 1400), Color(0.93f, 0.96f, 1.0f, 1), 0);
    auto* buttons = root->AddComponent<ButtonManager>();
    shell::AddLabel(root, "Label_Scene", name, Vec2(0, 80), 40);
    engine::Ref<ButtonManager> owner(buttons);
    shell::AddGadgetButton(root, first ? "Button_Next" : "Button_Back", first ? "Next" : "Back", Vec2(0, -60),
                           Vec2(240, 80), "primary", 10, [owner, first] {
                               if (!owner) return;
                               first ? owner->OnNextScene() : owner->OnBackScene();
                           });
}

const bool kRegistered = [] {
    engine::Scenes::Register("FirstScene", [](engine::Scene& scene) { BuildTestScene(scene, "FirstScene", true); });
    engine::Scenes::Register("SecondScene", [](engine::Scene& scene) { BuildTestScene(scene, "SecondScene", false); });
    return true;
}();

}  // namespace

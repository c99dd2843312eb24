// The town scene "VXWorld": the root with its managers, the camera, the moving world node
// and its layers, wired the way the town root expects them.
#include "game/world/world_scene.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/render/camera.h"
#include "engine/render/layers.h"
#include "game/world/world_control.h"
#include "game/world/world_drag_panel.h"
#include "game/world/world_hierarchy.h"
#include "game/world/world_input.h"
#include "game/world/world_object_control.h"
#include "game/world/world_object_data.h"
#include "game/world/world_player.h"
#include "game/world/world_pool.h"
#include "game/world/world_seasons.h"
#include "game/world/world_sound.h"

using namespace engine;

namespace {

// The layer of town touches; the shell may have named it already.
int WorldObjectLayer() {
    // A negative result means that no layer has this name yet; then the first unnamed layer from 8
    // up is claimed, and later calls find it by name.
    int layer = Layers::NameToLayer("WorldObject");
    if (layer >= 0) return layer;
    for (int i = 8; i < Layers::kCount; ++i)
        if (Layers::LayerToName(i).empty()) {
            Layers::SetName(i, "WorldObject");
            return i;
        }
    // With every layer named, touches share layer 0. The camera mask in Build then holds the same
    // bit twice and still draws the town.
    return 0;
}

}  // namespace

// Creates the whole tree under an inactive root, collects the parts in a Wiring, hands that to
// WorldControl and only then activates the root. New managers or layers belong before the Wire
// call, or they miss the common start.
void WorldScene::Build(Scene& scene) {
    int touchLayer = WorldObjectLayer();
    Node* root = scene.CreateRoot("VXWorld");
    root->SetActive(false);  // wired first, started together
    root->AddComponent<WorldObjectDataManager>();
    root->AddComponent<WorldHierarchyDataManager>();
    auto* control = root->AddComponent<WorldControl>();
    root->AddChild("WorldPool")->AddComponent<WorldPoolControl>();
    root->AddComponent<WorldInputControl>();

    Node* cameraNode = root->AddChild("WorldCamera");
    auto* camera = cameraNode->AddComponent<Camera>();
    // The same 320 that the background tiles fall back on as half the screen when there is no town
    // root.
    camera->SetOrthographicSize(320);
    camera->SetClearColor(Color(0.525f, 0.816f, 0.541f, 1));  // the meadow, so tile seams do not show
    // Anything under the root on a layer other than these two is not drawn by this camera.
    camera->SetCullingMask(Layers::Bit(0) | Layers::Bit(touchLayer));
    camera->SetDepth(-10);
    camera->SetSubtree(root);  // the town only: screens are drawn by their own camera

    Node* world = root->AddChild("World");
    auto* panel = world->AddComponent<WQWorldDragPanel>();
    panel->set_camera(camera);
    auto* touch = world->AddComponent<BoxCollider>();
    Node* background = world->AddChild("Background");
    Node* staticAnchor = world->AddChild("Static");
    Node* common = world->AddChild("Common");
    Node* area = world->AddChild("Area");
    Node* player = world->AddChild("Player");
    Node* sky = world->AddChild("Sky");
    // A child of the root, not of the world node, so it stays in place when the world is dragged.
    Node* blocker = root->AddChild("InputBlocker");

    // The static, common and area controls share one class; only the field each is stored in tells
    // them apart, so a swapped assignment would still compile.
    WorldControl::Wiring w;
    w.backgroundControl = background->AddComponent<WorldBackgroundControl>();
    w.staticControl = staticAnchor->AddComponent<WorldObjectControl>();
    w.commonControl = common->AddComponent<WorldObjectControl>();
    w.townControl = area->AddComponent<WorldObjectControl>();
    w.playerControl = player->AddComponent<WorldPlayerControl>();
    w.skyControl = sky->AddComponent<WorldSkyControl>();
    w.soundControl = root->AddChild("Sound")->AddComponent<WorldSoundControl>();
    w.anchor = world;
    w.staticAnchor = staticAnchor;
    w.skyAnchor = sky;
    w.commonAnchor = common;
    w.areaAnchor = area;
    w.playerAnchor = player;
    w.inputBlocker = blocker;
    w.dragPanel = panel;
    w.collider = touch;
    control->Wire(w);
    // Needs the finished wiring, so it comes after Wire, and before the components start.
    ShareScreen(root);
    root->SetActive(true);
}

void WorldScene::Register() {
    Scenes::Register(kName, [](Scene& scene) { Build(scene); });
}

namespace {
// Exists for its initialiser, which registers the scene during static initialisation, before
// anything asks for it by name.
[[maybe_unused]] const bool kRegistered = [] {
    WorldScene::Register();
    return true;
}();
}  // namespace

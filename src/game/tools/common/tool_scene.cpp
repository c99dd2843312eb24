/*
 * Turns an editor kind into a loadable scene and prepares what that scene needs. Start checks the
 * kind, makes the root folder, hands it to ToolPaths, mounts the bundles and only then loads the
 * scene by name. Builders and mounted assets live in static tables: MountBundles refills the
 * assets, and the callback given to the engine by Register puts them into the new scene's
 * ToolResourceManager before the editor's builder runs. A kind must therefore be registered before
 * Start is called. The two free functions serve the editor's screen: one builds its root and
 * camera, the other tests points against its panels.
 */
#include "game/tools/common/tool_scene.h"

#include <algorithm>
#include <map>

#include "engine/content/asset_library.h"
#include "engine/content/bundle.h"
#include "engine/content/file_util.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/render/layers.h"
#include "engine/ui/events.h"
#include "engine/ui/ui_root.h"
#include "engine/ui/widget.h"
#include "game/app/shell_resources.h"
#include "game/content/resource_manager.h"
#include "game/tools/common/tool_paths.h"

namespace fs = std::filesystem;

namespace tools {

namespace {
// The map is made on the first call, so a kind can be registered during static initialisation,
// whatever order the source files are initialised in.
std::map<std::string, ToolScenes::Builder>& Builders() {
    static std::map<std::string, ToolScenes::Builder> builders;
    return builders;
}

// The assets of the last mounted bundles, kept for every tool scene of this run.
std::vector<ToolResourceInfo>& Mounted() {
    static std::vector<ToolResourceInfo> assets;
    return assets;
}
}  // namespace

void ToolScenes::Register(const std::string& kind, Builder builder) {
    // Registering a kind again replaces its builder, while the engine scene is registered once.
    // The scene callback captures only the kind and looks the builder up at load time, so it runs
    // the latest one.
    Builders()[kind] = builder;
    const std::string name = SceneName(kind);
    if (!engine::Scenes::IsRegistered(name))
        engine::Scenes::Register(name, [kind](engine::Scene& scene) {
            // The scene's asset table first: everything the editor builds loads through it.
            engine::Node* assets = scene.CreateRoot("ToolResourceManager");
            auto* table = assets->AddComponent<ToolResourceManager>();
            table->lstObject() = Mounted();
            if (auto it = Builders().find(kind); it != Builders().end() && it->second) it->second(scene);
            // Cameras of the scenes kept alive (a common root made before the tool started)
            // draw only their own trees, over the editor's, and clear nothing.
            for (engine::Camera* camera : engine::Camera::All()) {
                engine::Node* top = camera->GetNode();
                while (top->Parent()) top = top->Parent();
                // A camera whose topmost node belongs to the new scene keeps the settings its
                // builder gave it.
                if (top->GetScene() == &scene) continue;
                camera->SetClear(engine::CameraClear::Nothing);
                camera->SetSubtree(top);
            }
        });
}

bool ToolScenes::IsRegistered(const std::string& kind) { return Builders().contains(kind); }

// The kinds come out in alphabetical order, since the map is sorted by key.
std::vector<std::string> ToolScenes::Kinds() {
    std::vector<std::string> kinds;
    for (const auto& [kind, builder] : Builders()) kinds.push_back(kind);
    return kinds;
}

std::string ToolScenes::SceneName(const std::string& kind) { return "Tool_" + kind; }

int ToolScenes::MountBundles(const fs::path& contentDir, const std::string& language) {
    std::vector<ToolResourceInfo>& assets = Mounted();
    // Each mount replaces the list, so a second call does not pile its assets on top of the first.
    assets.clear();
    std::error_code ec;
    std::vector<fs::path> files;
    // With the error code, a missing cdn folder gives an empty walk and a count of 0 instead of an
    // exception.
    for (const auto& entry : fs::recursive_directory_iterator(contentDir / "cdn", ec))
        if (entry.is_regular_file()) files.push_back(entry.path());
    // Directory iteration has no fixed order; sorting makes the bundles mount in the same order
    // for the same files.
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        const std::string name = file.filename().string();
        // One language's atlas, as the download takes; the manifest is no asset.
        if (name.starts_with("ui_atlas") && !name.ends_with(language)) continue;
        std::string error;
        auto bundle = engine::Bundle::FromFile(name, file, &error);
        if (!bundle) continue;  // the manifest and other files that are no bundle
        // Assets are listed under lower-cased names, and one whose bytes cannot be had is left out
        // of the list and the count.
        for (const std::string& asset : bundle->AssetNames())
            if (auto bytes = bundle->Asset(asset))
                assets.emplace_back(engine::ToLower(engine::FileNameOf(asset)), bytes);
        // Templates and sheets load through the asset library, as after a download.
        engine::AssetLibrary::Main().AddBundle(bundle);
    }
    shell::RegisterBundleAtlases();
    engine::Log::Info("tool scene: {} assets of the packed bundles", assets.size());
    return static_cast<int>(assets.size());
}

bool ToolScenes::Start(const Launch& launch, std::string* error) {
    if (!IsRegistered(launch.kind)) {
        if (error) *error = "unknown tool \"" + launch.kind + "\"";
        return false;
    }
    std::error_code ec;
    fs::create_directories(launch.root, ec);
    // The second test turns away a root that is still not a folder although no error was reported.
    if (ec || !fs::is_directory(launch.root)) {
        if (error) *error = "the tool folder " + launch.root.string() + " cannot be made";
        return false;
    }
    // The root is set once the folder exists, so links in its path can be resolved, and before the
    // load, so the builder can already use ToolPaths.
    ToolPaths::SetRoot(launch.root);
    MountBundles(launch.contentDir, launch.language);
    engine::Scenes::LoadNow(SceneName(launch.kind));
    return true;
}

engine::Node* BuildToolUIRoot(engine::Scene& scene) {
    engine::Node* ui = scene.CreateRoot("ToolUI");
    ui->SetLayer(kToolUILayer);
    auto* root = ui->AddComponent<engine::UIRoot>();
    engine::Node* cameraNode = ui->AddChild("Camera");
    cameraNode->SetLayer(kToolUILayer);
    auto* camera = cameraNode->AddComponent<engine::Camera>();
    root->SetupCamera(*camera);
    // Clearing nothing keeps the picture of the scene beneath the screen. The layer mask and the
    // subtree together limit this camera to nodes under "ToolUI" that are on its layer.
    camera->SetClear(engine::CameraClear::Nothing);
    camera->SetDepth(10);
    camera->SetCullingMask(engine::Layers::Bit(kToolUILayer));
    camera->SetSubtree(ui);
    cameraNode->AddComponent<engine::UICamera>();
    return ui;
}

bool IsOverToolPanels(const engine::Node* panels, float x, float y) {
    if (!panels) return false;
    const engine::Vec2 screen(x, y);
    // The raycast answers for widgets that take touches; a miss is not final, because the backs of
    // panels are found only by the rectangle test below.
    if (engine::Node* hit = engine::UICamera::Raycast(screen); hit && hit->IsChildOf(panels)) return true;
    engine::Camera* camera = engine::Camera::ForNode(*panels);
    // Without a camera for the panels the point cannot be brought into their world space, so the
    // answer is no.
    if (!camera) return false;
    const engine::Vec2 at = camera->ScreenToWorld(screen);
    for (const engine::UIWidget* widget : panels->GetComponentsInChildren<engine::UIWidget>()) {
        const auto corners = widget->WorldCorners();
        // Corners 0 and 2 serve as opposite ends, and min and max let either be the lower: x
        // values of 5 and -5 span -5 to 5. A point on the edge counts as inside.
        if (at.x >= std::min(corners[0].x, corners[2].x) && at.x <= std::max(corners[0].x, corners[2].x) &&
            at.y >= std::min(corners[0].y, corners[2].y) && at.y <= std::max(corners[0].y, corners[2].y))
            return true;
    }
    return false;
}

}  // namespace tools

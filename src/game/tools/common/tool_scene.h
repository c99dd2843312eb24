#pragma once
// The editors' scenes and their launch: `mabrel --tool stage|town|quest --tool-dir DIR`
// starts straight into the editor's scene, with no login and no download. The scene reads
// the built-in master image, takes the packed content bundles as its own asset table
// (ToolResourceManager) and keeps its files under the tool root DIR (ToolPaths).
//
// Each editor registers its scene builder under its kind from its own library; the
// program's main only names the kind. An editor's component marks itself present while it
// lives (ToolPresence, the screen framework's), and the game's back key, the lobby and the
// quest screens ask that.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "game/ui/tool_presence.h"

namespace engine {
class Node;
class Scene;
}  // namespace engine

namespace tools {

class ToolScenes {
public:
    using Builder = std::function<void(engine::Scene&)>;
    // Registers the scene of an editor kind ("stage", "town", "quest").
    static void Register(const std::string& kind, Builder builder);
    static bool IsRegistered(const std::string& kind);
    static std::vector<std::string> Kinds();
    // The engine scene's name of a kind ("Tool_stage").
    static std::string SceneName(const std::string& kind);

    struct Launch {
        std::string kind;
        std::filesystem::path root;        // the tool root
        std::filesystem::path contentDir;  // <bin>/../content, whose cdn holds the bundles
        std::string language = "en";       // which language's atlas bundle is mounted
    };
    // Sets the root (created when missing), mounts the bundles and loads the kind's scene.
    // False, with the reason, when the kind is unknown or the root cannot be made.
    static bool Start(const Launch& launch, std::string* error = nullptr);
    // Mounts the packed bundles under `contentDir` as the current scene's tool asset table;
    // the number of assets.
    static int MountBundles(const std::filesystem::path& contentDir, const std::string& language);
};

// The layer of an editor's screen, which only the screen's own camera sees.
constexpr int kToolUILayer = 5;
// The root of an editor's screen, "ToolUI" on that layer, with its UI root and a camera that
// draws it over the scene and takes its clicks; the editor's template goes beneath it.
engine::Node* BuildToolUIRoot(engine::Scene& scene);

// Whether a screen point (x, y) lies on the widgets under `panels`, their backs included (a
// back takes no touch, but the scene under it is hidden): a press there is the panels', not
// the scene's.
bool IsOverToolPanels(const engine::Node* panels, float x, float y);

}  // namespace tools

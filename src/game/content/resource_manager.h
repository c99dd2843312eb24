#pragma once
// The one way the game loads an asset of the content bundles: by its asset path
// ("Assets/AssetBundles/UI_Prefabs/UI_GamePause.prefab"), found by its lower-cased file
// name among the loaded bundles. In the development tool scenes the scene's own asset
// table answers instead. The loader never falls back from one source to the other and
// never reads the built-in resources (the master data and the language tables load those
// themselves). A missing asset answers null.
//
// Raw assets come back as bytes. Object templates come back as prototypes made by the
// toolkit's template loader (the screen framework may install its own decoder through
// `s_templateDecoder`), decoded once per asset and kept while their bundle stays loaded; a
// caller instantiates them. Atlases come back parsed with their picture, and each is added
// to the shared draw atlases, where skeletons, frame clips and particles find frames.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/content/bundle.h"
#include "engine/content/file_util.h"
#include "engine/core/component.h"
#include "engine/core/node.h"
#include "engine/render/atlas.h"
#include "engine/values/format.h"

class ToolResourceInfo {
public:
    ToolResourceInfo(std::string strKey, std::shared_ptr<const engine::Bytes> resource)
        : _key(std::move(strKey)), _resource(std::move(resource)) {}
    const std::string& key() const { return _key; }
    const std::shared_ptr<const engine::Bytes>& resource() const { return _resource; }

private:
    std::string _key;
    std::shared_ptr<const engine::Bytes> _resource;
};

// An entry of the map tool's tooltip list: a key and its description.
struct ToolTip {
    std::string key;
    std::string desc;
};

// Whether the editor runs against the unpacked assets: the stored preference
// "IsSimulationMode" (1 when never stored) equals 1. The loader and the bundle manager do
// not consult it; the development tools read it.
struct AssetBundleSimulateMode {
    static bool isSimulationMode();
};

// The asset table of a development tool scene, filled by the scene.
class ToolResourceManager : public engine::Component {
public:
    static ToolResourceManager* instance() { return s_instance.Get(); }
    std::vector<ToolResourceInfo>& lstObject() { return _lstObject; }
    // By the lower-cased file name of `strKey`; the table is built on the first lookup.
    std::shared_ptr<const engine::Bytes> GetObject(std::string_view strKey);

    void Awake() override;
    void OnDestroy() override;

private:
    static inline engine::Ref<ToolResourceManager> s_instance;
    std::vector<ToolResourceInfo> _lstObject;
    std::map<std::string, std::shared_ptr<const engine::Bytes>, std::less<>> _assets;
};

class ResourceManager : public engine::Component {
public:
    static ResourceManager* instance();

    // Null for an empty path or a missing asset.
    static std::shared_ptr<const engine::Bytes> Load(std::string_view path);
    template <class... A>
    static std::shared_ptr<const engine::Bytes> LoadFormat(std::string_view format, A&&... args) {
        return Load(engine::Format(format, std::forward<A>(args)...));
    }
    // Where an asset lies as it is in its bundle's file (AssetBundleManager::StoredAsset), for
    // a big one read as it is needed; nothing for the tools' assets or one deflated.
    static std::optional<engine::Bundle::Span> Stored(std::string_view path);
    // Calls back exactly once, with null for an empty path or a missing asset.
    static void LoadAsync(std::string_view path, std::function<void(std::shared_ptr<const engine::Bytes>)> onCompleted);
    // The object template at `path` (the template ending included), or null.
    static const engine::Node* LoadTemplate(std::string_view path);
    // Text assets as text.
    static std::optional<std::string> LoadText(std::string_view path);
    // The atlas of "<name>.atlas.json" and the picture its "image" names, added to the
    // shared draw atlases; kept while its bundle's bytes stay the same. Null (logged) when
    // either is missing or malformed.
    static engine::AtlasPtr LoadAtlas(std::string_view jsonPath);
    // LoadAtlas for a sheet that rigs read once draw their parts from by name (the characters'
    // sheet): the bundle check of every login takes each loaded atlas off the shared draw
    // atlases while the rigs stay in the animation library, so a standing atlas is loaded
    // again from every new set of bundles (ReloadStandingAtlases).
    static engine::AtlasPtr LoadStandingAtlas(std::string_view jsonPath);
    // Loads the standing atlases from the bundles now loaded, in the order first asked for.
    static void ReloadStandingAtlases();

    // Builds a prototype from template bytes, owned by the decoder; unset, the toolkit's
    // template loader reads them and the resource manager keeps the prototype.
    static inline std::function<engine::Node*(std::string_view name, const engine::Bytes&)> s_templateDecoder;
    // Drops the decoded templates (their bundles were unloaded).
    static void ClearTemplates();
    // Takes the loaded atlases off the shared draw atlases and forgets them (the standing ones
    // until they are loaded again).
    static void ClearAtlases();
    // The sheet of the character parts that every character rig draws. A rig read once stays
    // in the animation library while its sheet goes with the atlases (a restart to the login
    // unloads the bundles): whoever hands a rig out asks for the sheet too. It is a standing
    // atlas, so a new set of bundles loads it again.
    static engine::AtlasPtr LoadCharacterSheet();

protected:
    void OnDestroy() override;

private:
    static inline engine::Ref<ResourceManager> s_instance;
};

/*
 * Finds asset bytes by path, in the tool scene's manager when there is one and otherwise in the
 * asset bundles, and turns them into text, node prototypes or atlases. Prototypes and atlases are
 * cached by lower-case file name, so paths that differ only in directory share an entry. An entry
 * is reused only while Load returns the very same bytes object. Atlases are also registered with
 * DrawAtlases, so replacing or clearing one has to remove it there too.
 */
#include "game/content/resource_manager.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/anim/draw_atlases.h"
#include "engine/content/file_util.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/render/texture.h"
#include "engine/ui/template.h"
#include "game/content/asset_bundle_manager.h"
#include "game/core/preferences.h"

namespace {

// Decoded prototypes by asset file name, each with the bytes it was made from, so that a
// newer bundle's asset of the same name is decoded afresh.
struct DecodedTemplate {
    // Holding the bytes keeps their address from being reused, so comparing pointers is enough to
    // tell whether the asset is still the same one.
    std::shared_ptr<const engine::Bytes> source;
    engine::Ref<engine::Node> prototype;
    std::unique_ptr<engine::Node> owned;  // when the toolkit's loader made it here
};
std::map<std::string, DecodedTemplate, std::less<>>& Templates() {
    static std::map<std::string, DecodedTemplate, std::less<>> templates;
    return templates;
}

// Loaded atlases by name, each with the description it was made from: a newer bundle's atlas
// of the same name comes with a description of its own, and is made afresh. The picture is not
// held: its texture reads it again from the bundle when it must decode it.
struct LoadedAtlas {
    std::shared_ptr<const engine::Bytes> json;
    engine::AtlasPtr atlas;
};
std::map<std::string, LoadedAtlas, std::less<>>& Atlases() {
    static std::map<std::string, LoadedAtlas, std::less<>> atlases;
    return atlases;
}

// The asset paths of the standing atlases, in the order first asked for.
std::vector<std::string>& StandingAtlases() {
    // Paths are kept as they were passed in, so two spellings of one path make two entries.
    static std::vector<std::string> standing;
    return standing;
}

}  // namespace

// The manager that woke last becomes the instance, and from then on ResourceManager reads from it.
void ToolResourceManager::Awake() {
    engine::Log::Info("ToolResourceManager.Awake");
    s_instance = this;
}

// Only the current instance clears the reference; an older manager that is destroyed after a newer
// one woke must leave it alone.
void ToolResourceManager::OnDestroy() {
    // A town the tool scene built ends with the scene: its pool clears the town's records as it
    // goes (WorldPoolControl::OnDestroy).
    if (s_instance.Get() == this) s_instance.Reset();
}

// The lookup map is built from _lstObject while it is still empty, so entries added to the list
// after that are not seen. Lookups use the lower-case file name, which info.key() has to match;
// for duplicate keys the last entry wins.
std::shared_ptr<const engine::Bytes> ToolResourceManager::GetObject(std::string_view strKey) {
    if (_assets.empty())
        for (const ToolResourceInfo& info : _lstObject) _assets[info.key()] = info.resource();
    auto it = _assets.find(engine::ToLower(engine::FileNameOf(strKey)));
    return it == _assets.end() ? nullptr : it->second;
}

ResourceManager* ResourceManager::instance() {
    if (ResourceManager* held = s_instance.Get()) return held;
    // A manager already placed in a scene is adopted before one is made, which avoids a second
    // instance.
    if (auto* found = engine::Scenes::FindObjectOfType<ResourceManager>()) {
        s_instance = found;
        return found;
    }
    engine::Node* node = engine::Scenes::Persistent().CreateRoot("ResourceManager");
    engine::Scenes::KeepAlive(node);
    s_instance = node->AddComponent<ResourceManager>();
    return s_instance.Get();
}

void ResourceManager::OnDestroy() {
    if (s_instance.Get() == this) s_instance.Reset();
}

std::shared_ptr<const engine::Bytes> ResourceManager::Load(std::string_view path) {
    if (path.empty()) return nullptr;
    // The tool manager answers alone: an asset it lacks gives null, with no second try in the
    // bundles.
    if (ToolResourceManager* tool = ToolResourceManager::instance()) return tool->GetObject(path);
    return AssetBundleManager::instance()->LoadAsset(path);
}

std::optional<engine::Bundle::Span> ResourceManager::Stored(std::string_view path) {
    if (path.empty() || ToolResourceManager::instance()) return std::nullopt;
    AssetBundleManager* bundles = AssetBundleManager::instance();
    return bundles ? bundles->StoredAsset(path) : std::nullopt;
}

// For an empty path or under the tool manager the callback runs before this function returns, so
// the caller's state must be ready before the call.
void ResourceManager::LoadAsync(std::string_view path,
                                std::function<void(std::shared_ptr<const engine::Bytes>)> onCompleted) {
    if (path.empty()) {
        if (onCompleted) onCompleted(nullptr);
        return;
    }
    if (ToolResourceManager* tool = ToolResourceManager::instance()) {
        if (onCompleted) onCompleted(tool->GetObject(path));
        return;
    }
    AssetBundleManager::instance()->LoadAssetAsync(path, std::move(onCompleted));
}

// A missing asset gives nullopt, while an asset of no bytes gives an empty string.
std::optional<std::string> ResourceManager::LoadText(std::string_view path) {
    auto bytes = Load(path);
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

// The prototype belongs to the cache or to the decoder, not to the caller. Decoding a newer asset
// of the same name or calling ClearTemplates destroys a prototype the cache owns, so the pointer
// must not be kept beyond that.
const engine::Node* ResourceManager::LoadTemplate(std::string_view path) {
    auto bytes = Load(path);
    if (!bytes) return nullptr;
    std::string name = engine::ToLower(engine::FileNameOf(path));
    auto& templates = Templates();
    if (auto it = templates.find(name); it != templates.end() && it->second.source == bytes && it->second.prototype)
        return it->second.prototype.Get();
    // An installed decoder takes the place of the toolkit's parser entirely; its null result is
    // final, and its exceptions are not caught here.
    if (s_templateDecoder) {
        engine::Node* prototype = s_templateDecoder(name, *bytes);
        if (!prototype) return nullptr;
        templates[name] = DecodedTemplate{bytes, prototype, nullptr};
        return prototype;
    }
    try {
        auto owned = engine::Templates::Parse(
            std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), name);
        // Taken before the move below, which leaves owned empty.
        engine::Node* prototype = owned.get();
        templates[name] = DecodedTemplate{bytes, prototype, std::move(owned)};
        return prototype;
    } catch (const std::exception& error) {
        engine::Log::Error("template refused: {}", error.what());
        return nullptr;
    }
}

void ResourceManager::ClearTemplates() { Templates().clear(); }

engine::AtlasPtr ResourceManager::LoadAtlas(std::string_view jsonPath) {
    std::string name = engine::ToLower(engine::FileNameOf(jsonPath));
    auto json = Load(jsonPath);
    if (!json) return nullptr;
    auto& atlases = Atlases();
    auto it = atlases.find(name);
    if (it != atlases.end() && it->second.json == json) return it->second.atlas;
    try {
        std::string_view text(reinterpret_cast<const char*>(json->data()), json->size());
        // The description names its picture by asset path; a missing or non-text "image" throws
        // and ends in the handler below.
        auto image = nlohmann::json::parse(text).at("image").get<std::string>();
        auto picture = Load(image);
        if (!picture) {
            engine::Log::Error("ResourceManager: the picture {} of atlas {} is missing", image, name);
            return nullptr;
        }
        // The loader copies the path because the texture may call it long after this function has
        // returned.
        auto texture = engine::Texture::FromSource(*picture, [image] { return Load(image); });
        if (!texture) {
            engine::Log::Error("ResourceManager: the picture {} of atlas {} is no picture", image, name);
            return nullptr;
        }
        engine::AtlasPtr atlas = engine::Atlas::Parse(text, "", texture);
        // The capture copies the string although coded is a reference, so the loader does not
        // depend on the atlas staying alive.
        if (const std::string& coded = atlas->Coded(); !coded.empty())
            texture->SetCodedSource([coded] { return Load(coded); });
        // The old atlas is unregistered only once the new one is complete, so a failure above
        // returns null but leaves the old one cached and registered. It must also happen before
        // the assignment below, which overwrites the old pointer.
        if (it != atlases.end()) engine::DrawAtlases::Remove(it->second.atlas);  // a newer bundle's version
        engine::DrawAtlases::Add(atlas);
        atlases[name] = LoadedAtlas{json, atlas};
        return atlas;
    } catch (const std::exception& error) {
        engine::Log::Error("ResourceManager: atlas {} is malformed: {}", name, error.what());
        return nullptr;
    }
}

engine::AtlasPtr ResourceManager::LoadStandingAtlas(std::string_view jsonPath) {
    auto& standing = StandingAtlases();
    if (std::find(standing.begin(), standing.end(), jsonPath) == standing.end()) standing.emplace_back(jsonPath);
    return LoadAtlas(jsonPath);
}

void ResourceManager::ReloadStandingAtlases() {
    // Calls LoadAtlas, not LoadStandingAtlas, so the list is not changed during the walk. Atlases
    // whose description is unchanged come straight from the cache.
    for (const std::string& path : StandingAtlases()) LoadAtlas(path);
}

engine::AtlasPtr ResourceManager::LoadCharacterSheet() {
    return LoadStandingAtlas("Assets/AssetBundles/Board_Atlas/characters.atlas.json");
}

void ResourceManager::ClearAtlases() {
    // Unregistering needs the atlas pointers, so it comes before the map is cleared. The standing
    // list stays, and ReloadStandingAtlases can load those atlases again.
    for (auto& [name, loaded] : Atlases()) engine::DrawAtlases::Remove(loaded.atlas);
    Atlases().clear();
}

// The default of 1 means that simulation mode is on until the preference is set to another value.
bool AssetBundleSimulateMode::isSimulationMode() { return Preferences::GetInt("IsSimulationMode", 1) == 1; }

/*
 * Connects the localised pictures and texts to the running scene through components that register
 * themselves in a static s_instance on Awake. An atlas request goes from the pool through a
 * language template to its LocalizedAtlas, which asks ResourceManager for the atlas. The language
 * choice goes from the stored preference to UILocalization, and the text table is loaded after it.
 */
#include "game/content/atlas_pool.h"

#include <fmt/format.h>

#include "engine/content/asset_library.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "game/content/resource_manager.h"
#include "game/content/ui_localization.h"
#include "game/core/preferences.h"

namespace {
constexpr std::string_view kLocalizedAtlasPath = "Assets/AssetBundles/UI_Atlas_{0}/{1}.{2}.prefab";
}  // namespace

MABREL_COMPONENT(LocalizedAtlas)

UIAtlasPool* UIAtlasPool::instance() {
    if (!s_instance) engine::Log::Error("instance is null");
    return s_instance.Get();
}

void UIAtlasPool::Awake() { s_instance = this; }

void UIAtlasPool::OnDestroy() {
    // Only the registered instance clears the reference, so destroying an older one leaves a newer
    // one in place.
    if (s_instance.Get() == this) s_instance.Reset();
}

void UIAtlasPool::ClearAtlasPool() {
    // Reads s_instance directly, as instance() would log an error when no pool exists;
    // ResourceManager's atlases are cleared even then.
    if (UIAtlasPool* pool = s_instance.Get()) pool->dicLocalizedAtlasPool.clear();
    // Their bundles are unloaded: the frames are found again once loaded anew.
    ResourceManager::ClearAtlases();
}

engine::AtlasPtr LocalizedAtlas::Load() const {
    if (atlas.empty()) return nullptr;
    return ResourceManager::LoadAtlas(atlas + ".atlas.json");
}

engine::AtlasPtr UIAtlasPool::GetLocalizedAtlas(std::string_view strPrefabName, std::string_view strCountryCode) {
    // "Lobby" with "KR" gives the key "Lobby.KR", so each language variant has its own entry.
    std::string key = fmt::format("{}.{}", strPrefabName, strCountryCode);
    if (auto it = dicLocalizedAtlasPool.find(key); it != dicLocalizedAtlasPool.end()) return it->second;
    const engine::Node* prefab =
        ResourceManager::LoadTemplate(fmt::format(kLocalizedAtlasPath, strCountryCode, strPrefabName, strCountryCode));
    if (!prefab) return nullptr;
    const auto* holder = prefab->GetComponent<LocalizedAtlas>();
    engine::AtlasPtr atlas = holder ? holder->Load() : nullptr;
    if (atlas) dicLocalizedAtlasPool[key] = atlas;
    return atlas;
}

void TextureManager::Awake() {
    s_instance = this;
    engine::Scenes::KeepAlive(GetNode());
}

void TextureManager::OnDestroy() {
    _dictTexture.clear();
    if (s_instance.Get() == this) s_instance.Reset();
}

void TextureManager::RemoveTexture(std::string_view name) {
    // An unknown name is ignored.
    if (auto it = _dictTexture.find(name); it != _dictTexture.end()) _dictTexture.erase(it);
}

// The names are also the values matched against the stored preference and the last part of the
// table path, such as "Localization/Japanese", so they must agree with both. A value outside the
// enum gives "Korean".
const char* SystemLanguageName(SystemLanguage language) {
    switch (language) {
        case SystemLanguage::English: return "English";
        case SystemLanguage::Japanese: return "Japanese";
        case SystemLanguage::ChineseTraditional: return "ChineseTraditional";
        case SystemLanguage::Korean: break;
    }
    return "Korean";
}

VXLocalization* VXLocalization::instance() {
    if (!s_instance) engine::Log::Error("instance is null");
    return s_instance.Get();
}

void VXLocalization::Awake() {
    s_instance = this;
    engine::Scenes::KeepAlive(GetNode());
    std::string stored = Preferences::GetString(kLanguagePreference, "");
    // Stays Korean unless the stored text matches a name exactly: "Japanese" selects Japanese,
    // while "japanese" or an empty text does not.
    SystemLanguage chosen = SystemLanguage::Korean;
    for (SystemLanguage candidate : {SystemLanguage::English, SystemLanguage::Japanese, SystemLanguage::Korean,
                                     SystemLanguage::ChineseTraditional})
        if (stored == SystemLanguageName(candidate)) chosen = candidate;
    // Must come before LoadTextAsset, which builds the table's name from _language.
    language(chosen);
    LoadTextAsset();
}

void VXLocalization::OnDestroy() {
    if (s_instance.Get() == this) s_instance.Reset();
}

// Switches the language only; the text table changes when LoadTextAsset is called next.
void VXLocalization::language(SystemLanguage value) {
    _language = value;
    UILocalization::language(SystemLanguageName(value));
}

void VXLocalization::LoadTextAsset() {
    std::string name = SystemLanguageName(_language);
    auto table = engine::AssetLibrary::Main().BuiltIn("Localization/" + name);
    if (!table) {
        engine::Log::Error("VXLocalization: no built-in text table Localization/{}", name);
        return;
    }
    // _loaded names the last table that loaded successfully, so a failure leaves the earlier name.
    if (UILocalization::Load(name, *table)) _loaded = name;
}

#pragma once
// Language-dependent and shared pictures: the pool of localised UI atlases (emptied by
// every bundle check, as the bundles behind them are unloaded then), the registry of
// shared textures by name, and the choice of the UI toolkit's built-in text table.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/reflect.h"
#include "engine/render/atlas.h"
#include "engine/render/texture.h"

// The sprite-atlas component of a localised atlas template: it names the atlas (its
// "<atlas>.atlas.json" and picture) that the same language bundle carries.
class LocalizedAtlas : public engine::Component {
public:
    static void Describe(engine::Type<LocalizedAtlas>& type) { type.Field("atlas", &LocalizedAtlas::atlas); }
    // The atlas with its picture, added to the shared draw atlases; null when missing.
    engine::AtlasPtr Load() const;

    std::string atlas;
};

class UIAtlasPool : public engine::Component {
public:
    static UIAtlasPool* instance();
    // The atlas "<name>" in the variant of the country code, loaded once through the
    // template "Assets/AssetBundles/UI_Atlas_<code>/<name>.<code>.prefab" and its
    // LocalizedAtlas; null (not cached, so a later call tries again) when the template,
    // its component or the atlas is missing.
    engine::AtlasPtr GetLocalizedAtlas(std::string_view strPrefabName, std::string_view strCountryCode);
    // Empties the pool of every instance; the atlases live on with their users.
    static void ClearAtlasPool();
    size_t Count() const { return dicLocalizedAtlasPool.size(); }

    void Awake() override;
    void OnDestroy() override;

private:
    static inline engine::Ref<UIAtlasPool> s_instance;
    std::map<std::string, engine::AtlasPtr, std::less<>> dicLocalizedAtlasPool;
};

class TextureManager : public engine::Component {
public:
    static TextureManager* instance() { return s_instance.Get(); }
    void RemoveTexture(std::string_view name);
    void RemoveAll() { _dictTexture.clear(); }
    void Awake() override;
    void OnDestroy() override;

private:
    static inline engine::Ref<TextureManager> s_instance;
    std::map<std::string, engine::TexturePtr, std::less<>> _dictTexture;
};

// The engine's system-language numbers the preference "VXLang" names.
enum class SystemLanguage { English = 10, Japanese = 22, Korean = 23, ChineseTraditional = 41 };

class VXLocalization : public engine::Component {
public:
    static VXLocalization* instance();
    SystemLanguage language() const { return _language; }
    void language(SystemLanguage value);
    // Stores the language and makes its name the toolkit's current language.
    // Loads the built-in table "Localization/<language name>" into the toolkit's table.
    void LoadTextAsset();

    void Awake() override;
    void OnDestroy() override;

    // The stored language name, "VXLang" (empty when unset: Korean).
    static constexpr const char* kLanguagePreference = "VXLang";
    const std::string& LoadedTable() const { return _loaded; }

private:
    static inline engine::Ref<VXLocalization> s_instance;
    SystemLanguage _language = SystemLanguage::Korean;
    std::string _loaded;
};

const char* SystemLanguageName(SystemLanguage language);

#pragma once
// Finds assets by name across the built-in resources and the loaded bundles.
//
// Two name spaces, as the game uses them:
//  - Built-in resources ship with the program (one archive written by the packer, read at
//    start) and are named by a relative path without extension: "sql/doveziv", "version",
//    "prefabs_ui/inputblocker". They are what the game needs before any download.
//  - Bundle assets are named by their file name with extension, in lower case
//    ("ui_gamepause.prefab"). A lookup takes any path and keeps only its last part, so
//    "Assets/AssetBundles/UI_Prefabs/UI_GamePause.prefab" finds "ui_gamepause.prefab".
//    When two loaded bundles hold the same name, the bundle added last owns it.
//
// The library holds bundles by shared pointer; bytes handed out stay valid after an
// unload for as long as the caller keeps them (the master image is queried while its
// bundle is unloaded and reloaded).

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/content/bundle.h"

namespace engine {

class AssetLibrary {
public:
    // The process-wide library the game's loaders use.
    static AssetLibrary& Main();

    // Built-in resources.
    void SetBuiltIn(std::shared_ptr<const Bundle> builtIn) { _builtIn = std::move(builtIn); }
    // Reads the built-in archive from a file; false (and logged) when it is missing or bad.
    bool LoadBuiltIn(const std::filesystem::path& file);
    // A built-in resource by path, any letter case ('\\' taken as '/'), or null.
    std::shared_ptr<const Bytes> BuiltIn(std::string_view path) const;

    // Loaded bundles.
    void AddBundle(std::shared_ptr<const Bundle> bundle);
    void UnloadBundles();
    const std::vector<std::shared_ptr<const Bundle>>& Bundles() const { return _bundles; }
    // The bundle that owns the asset named by the last part of `path`, or null.
    std::shared_ptr<const Bundle> BundleOf(std::string_view path) const;
    // An asset of the loaded bundles by the last part of `path`, or null.
    std::shared_ptr<const Bytes> Load(std::string_view path) const;

    // Load(), then BuiltIn(): for engine code that does not care where an asset lives
    // (fonts, the loading screen before and after the download).
    std::shared_ptr<const Bytes> Find(std::string_view path) const;

private:
    // Names by a view of them, so that a lookup makes no string of the name.
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
    };
    std::shared_ptr<const Bundle> _builtIn;
    std::vector<std::shared_ptr<const Bundle>> _bundles;
    // The owner of each name: the bundles hold thousands of names between them, which a
    // tree sorted through again at every bundle added.
    std::unordered_map<std::string, std::shared_ptr<const Bundle>, NameHash, std::equal_to<>> _owners;
};

// Where the packer puts the built-in archive, beside the program: <bin>/../content/builtin.bundle.
inline constexpr std::string_view kBuiltInFileName = "builtin.bundle";

}  // namespace engine

/*
 * Resolves asset names to bytes from one built-in archive, searched by whole path, and from loaded
 * bundles, searched by file name through a map of owners. AddBundle fills that map, and Load and
 * Find look names up in it through BundleOf. Nothing here locks, so changes must not overlap
 * lookups on other threads.
 */
#include "engine/content/asset_library.h"

#include "engine/core/log.h"

namespace engine {

AssetLibrary& AssetLibrary::Main() {
    static AssetLibrary library;
    return library;
}

bool AssetLibrary::LoadBuiltIn(const std::filesystem::path& file) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        Log::Error("built-in resources not found: {}", file.string());
        return false;
    }
    // Read from the file as it is asked for, as the cached bundles are: the archive is not
    // held in memory beside what is inflated of it.
    std::string error;
    // The two flags read every entry through now, so damage fails here, and allow folders in entry
    // names.
    auto bundle = Bundle::FromFile("builtin", file, &error, true, true);
    if (!bundle) {
        Log::Error("built-in resources unreadable: {}", error);
        return false;
    }
    _builtIn = std::move(bundle);
    return true;
}

std::shared_ptr<const Bytes> AssetLibrary::BuiltIn(std::string_view path) const {
    if (!_builtIn) return nullptr;
    std::string key = ToLower(path);
    for (char& c : key)
        if (c == '\\') c = '/';
    return _builtIn->Asset(key);
}

void AssetLibrary::AddBundle(std::shared_ptr<const Bundle> bundle) {
    if (!bundle) return;
    _owners.reserve(_owners.size() + bundle->AssetNames().size());
    // A repeated name passes to the newer bundle; the older one keeps its other names.
    for (const std::string& name : bundle->AssetNames()) _owners.insert_or_assign(name, bundle);
    _bundles.push_back(std::move(bundle));
}

void AssetLibrary::UnloadBundles() {
    _owners.clear();
    _bundles.clear();
}

std::shared_ptr<const Bundle> AssetLibrary::BundleOf(std::string_view path) const {
    auto found = _owners.find(ToLower(FileNameOf(path)));
    return found == _owners.end() ? nullptr : found->second;
}

std::shared_ptr<const Bytes> AssetLibrary::Load(std::string_view path) const {
    auto bundle = BundleOf(path);
    return bundle ? bundle->Asset(FileNameOf(path)) : nullptr;
}

std::shared_ptr<const Bytes> AssetLibrary::Find(std::string_view path) const {
    // A damaged bundle entry also gives null, so the built-in archive is tried then too.
    if (auto bytes = Load(path)) return bytes;
    return BuiltIn(path);
}

}  // namespace engine

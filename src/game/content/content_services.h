#pragma once
// The content services as the shell calls them: the asset loader, the bundle check and
// download, and the master data.
//
// TODO(game/content): ResourceManager, AssetBundleManager (manifest, sizes, download,
// cache) and SQLiteDataManager (every master table) replace these stand-ins. Until they
// land, the check finds nothing to download, the download loads what the packer left in
// the content folder, and the master data holds the text table of the built-in image.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/callback.h"
#include "engine/core/routine.h"

class AssetBundleManager {
public:
    static AssetBundleManager& instance();

    std::function<void(float)> onUpdate;
    std::function<void(const std::string&, int)> onError;
    std::function<void(uint64_t)> onUserConfrim;

    // Where the packed bundles are (the content server's folder, for the stand-in).
    std::filesystem::path contentFolder;

    engine::Routine InitDownload();
    engine::Routine StartDownload();
};

class ResourceManager {
public:
    static ResourceManager& instance();
    // The bytes of an asset of the loaded bundles (by the lower-cased file name), else none.
    std::shared_ptr<const std::vector<uint8_t>> LoadBytes(std::string_view path) const;
};

class SQLiteDataManager {
public:
    static SQLiteDataManager& instance();
    void Init();
    void Reset();
    bool IsInitialised() const { return _initialised; }

private:
    bool _initialised = false;
};

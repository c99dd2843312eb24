#include "game/app/game_start.h"

#include <cstdlib>

#include "engine/content/asset_library.h"
#include "engine/content/preference_file.h"
#include "engine/core/log.h"
#include "game/app/shell_screens.h"
#include "game/content/content_services.h"
#include "game/core/player_prefs_secure.h"
#include "game/core/preferences.h"
#include "game/platform/platform_services.h"

namespace {
// The engine's preference file behind the game's plain preferences; saved at every flush.
class FilePreferences : public PreferenceBackend {
public:
    explicit FilePreferences(std::filesystem::path path) : _file(std::move(path)) {
        if (_file.Load() == engine::PreferenceFile::LoadResult::Corrupt)
            engine::Log::Warning("preference file was damaged; set aside, defaults used");
    }
    std::optional<std::string> Get(std::string_view key) const override {
        if (!_file.HasKey(key)) return std::nullopt;
        return _file.GetString(key);
    }
    void Set(std::string_view key, std::string_view value) override {
        _file.SetString(key, value);
        _file.Save();
    }
    void Delete(std::string_view key) override {
        _file.DeleteKey(key);
        _file.Save();
    }
    void Flush() override { _file.Save(); }

private:
    engine::PreferenceFile _file;
};
}  // namespace

namespace shell {

std::filesystem::path DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "mabrel";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "mabrel";
    return "mabrel-data";
}

bool PrepareGame(const StartOptions& options) {
    std::error_code ec;
    std::filesystem::create_directories(options.dataDir, ec);
    Preferences::Install(std::make_shared<FilePreferences>(options.dataDir / "preferences.json"));
    PlayerPrefsSecure::ResetForTests();
    bool ok = engine::AssetLibrary::Main().LoadBuiltIn(options.contentDir / "builtin.bundle");
    AssetBundleManager::instance().contentFolder = options.contentDir / "cdn" / "1.0" / "AOS";
    // TODO(local/server): start the local server in this process when no --server is given.
    PlatformManager::instance().GameServerUrl = options.serverUrl.empty() ? "local" : options.serverUrl;
    SQLiteDataManager::instance().Init();
    InstallShell();
    return ok;
}

}  // namespace shell

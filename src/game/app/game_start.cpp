#include "game/app/game_start.h"

#include "game/app/log_manager.h"

#include <cstdlib>
#include <fstream>
#include <future>
#include <optional>

#include <nlohmann/json.hpp>

#include "engine/content/asset_library.h"
#include "engine/content/preference_file.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/ui/ui_resources.h"
#include "game/app/engine_content_http.h"
#include "game/app/file_notice_teller.h"
#include "game/app/font_switch.h"
#include "game/app/my_application.h"
#include "game/app/network_control.h"
#include "game/app/setting_services.h"
#include "game/app/shell_resources.h"
#include "game/app/shell_screens.h"
#include "game/app/url_textures.h"
#include "game/app/vx_common.h"
#include "game/content/asset_bundle_manager.h"
#include "game/content/content_http.h"
#include "game/content/sqlite_data_manager.h"
#include "game/content/sqlite_handler.h"
#include "game/core/player_prefs_secure.h"
#include "game/core/preferences.h"
#include "game/core/user_data_manager.h"
#include "game/platform/attribution_manager.h"
#include "game/platform/device.h"
#include "game/platform/notification_manager.h"
#include "game/platform/oa_popup.h"
#include "game/platform/platform_manager.h"
#include "game/platform/promotion_glue.h"
#include "game/platform/ui_device_panel.h"
#include "game/ui/message_popup_manager.h"
#include "game/ui/yu_utils.h"

namespace {
// The built-in resources being read ahead (ReadBuiltInAhead): their content folder, and
// whether they loaded. Made after what the reading fills, so that a program that ends before
// PrepareGame waits for the reading before those go.
struct BuiltInAhead {
    std::filesystem::path contentDir;
    std::future<bool> loaded;
};
std::optional<BuiltInAhead>& Ahead() {
    static std::optional<BuiltInAhead> ahead;
    return ahead;
}

bool LoadBuiltIn(const std::filesystem::path& contentDir) {
    return engine::AssetLibrary::Main().LoadBuiltIn(contentDir / "builtin.bundle");
}
// The engine's preference file behind the game's plain preferences: every change is saved at
// once, and a flush writes what a failed save left unwritten.
class FilePreferences : public PreferenceBackend {
public:
    explicit FilePreferences(std::filesystem::path path) : _file(std::move(path)) {
        // A damaged file has been set aside and posted as a file notice, which the player is told.
        _file.Load();
    }
    std::optional<std::string> Get(std::string_view key) const override {
        if (!_file.HasKey(key)) return std::nullopt;
        return _file.GetString(key);
    }
    // A value set as it stands, a key deleted that is absent and a flush with nothing new
    // write nothing: the file already holds them, and each save waits for the disk.
    void Set(std::string_view key, std::string_view value) override {
        _file.SetString(key, value);
        Flush();
    }
    void Delete(std::string_view key) override {
        _file.DeleteKey(key);
        Flush();
    }
    void Flush() override {
        if (_file.Unsaved()) _file.Save();
    }

private:
    engine::PreferenceFile _file;
};
}  // namespace

namespace shell {

void InstallFilePreferences(const std::filesystem::path& dataDir) {
    Preferences::Install(std::make_shared<FilePreferences>(dataDir / "preferences.json"));
}

std::filesystem::path DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "mabrel";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "mabrel";
    return "mabrel-data";
}

void ReadBuiltInAhead(const std::filesystem::path& contentDir) {
    engine::AssetLibrary::Main();
    SQLiteDataManager::instance();
    YUSQLiteHandler::instance();
    auto& ahead = Ahead();
    if (ahead) return;
    try {
        ahead = BuiltInAhead{
            contentDir, std::async(std::launch::async, [contentDir] {
                if (!LoadBuiltIn(contentDir)) return false;
                // The image the first Init finds: no bundle is loaded yet.
                SQLiteDataManager::instance().LoadAhead(engine::AssetLibrary::Main().BuiltIn("sql/doveziv"));
                return true;
            })};
    } catch (const std::system_error&) {
        ahead.reset();  // read by PrepareGame
    }
}

bool PrepareGame(const StartOptions& options) {
    std::error_code ec;
    std::filesystem::create_directories(options.dataDir, ec);
    InstallFilePreferences(options.dataDir);
    LogManager::SetPersistentDataPath(options.dataDir);
    UrlTextures::s_cacheFolder = options.dataDir / "cache" / "pictures";
    LogManager::Init();
    PlayerPrefsSecure::ResetForTests();
    bool ok = false;
    if (auto& ahead = Ahead()) {
        ok = ahead->loaded.get();
        if (ahead->contentDir != options.contentDir) ok = LoadBuiltIn(options.contentDir);
        ahead.reset();
    } else {
        ok = LoadBuiltIn(options.contentDir);
    }
    if (!ok) engine::Log::Error("built-in resources missing in {}", options.contentDir.string());
    InstallResourceSources();
    InstallFontSwitch();

    // The server's base address: the game under "/game", the content under "/cdn". The kit
    // hands these to the game (the release phase takes its addresses from the kit).
    std::string base = options.serverUrl;
    while (!base.empty() && base.back() == '/') base.pop_back();
    PlatformManager::KitSettings kit{(options.dataDir / "kit").string()};
    FileNoticeTeller::s_watched = {{options.dataDir / "kit", ""}};
    if (!options.serverDir.empty()) FileNoticeTeller::s_watched.push_back({options.serverDir, "kit_token.key"});
    if (const char* file = std::getenv("MABREL_KIT_SETTINGS"); file && *file) {
        std::ifstream in(file);
        kit.settings = nlohmann::ordered_json::parse(in, nullptr, false);
        if (!kit.settings.is_object()) kit.settings = nlohmann::ordered_json::object();
    }
    if (!options.kitTokenKey.empty()) kit.settings["tokenKey"] = options.kitTokenKey;
    kit.settings["gameServer"] = base + "/game";
    kit.settings["cdnServer"] = base + "/cdn";
    PlatformManager::ConfigureKit(kit);
    PlatformHooks::Get().restartToLogin = [] {
        if (auto* root = VXCommon::Existing()) root->GotoIntroScene();
    };
    PlatformHooks::Get().showLoadingIcon = [](bool show) {
        if (auto* root = VXCommon::Existing()) root->ShowLoadingIcon(show);
    };
    PlatformManager::s_serverUrl = [] { return NetworkControl::url(); };
    device::AppFolders() = {options.dataDir, options.contentDir / "pages"};
    UIDevicePanel::Install();
    OvvoCorp::Fenwa::Promotion::CallbackRouter::Install();
    FenwaPromotion::s_appVersion = [] { return MyApplication::version(); };
    UIPopupStoreReview::s_openHelpBoard = [] { SettingServices::ShowBoardWindow(MZNoticeBoardHelp, "", ""); };
    NotificationManager::Install();
    // The attribution service starts with the process and sends "open".
    engine::Scenes::Persistent().CreateRoot("AttributionManager")->AddComponent<AttributionManager>();

    ContentHttp::Install(MakeEngineContentHttp());
    AssetBundleManager::CdnServerUrl = [] { return PlatformManager::instance().cdnServerUrl(); };
    AssetBundleManager::s_mainVersion = MyApplication::mainVersion();
    AssetBundleManager::s_cacheRoot = options.dataDir / "bundles";
    AssetBundleManager::s_workAhead = shell::ReadSheetsAhead;
    AssetBundleManager::ReadCacheAhead();
    AssetBundleManager::s_language = [] {
        auto* root = VXCommon::Existing();
        return root && root->GetUserData() ? root->GetUserData()->GetLocalization() : std::string();
    };
    AssetBundleManager::s_retryPopup = [](const std::string& text, const std::string& left, const std::string& right,
                                          std::function<void()> onLeft, std::function<void()> onRight) {
        // Queued as an ordinary message: a high-priority one is dropped while another is up,
        // and the download would then wait on a question nobody sees.
        MessagePopupManager::instance()->PushMessage(text, UIAction(std::move(onRight)), UIAction(std::move(onLeft)),
                                                     left, right, false, E_MSG_POPUP_STATE_OKCANCEL,
                                                     MessageTone::Error);
    };
    // The left button quits; should the quit be refused, the login starts again rather than
    // wait on a popup that is gone.
    AssetBundleManager::s_quit = [] {
        MyApplication::Quit();
        if (auto* root = VXCommon::Existing()) root->GotoIntroScene();
    };
    SQLiteDataManager::s_openTown = [] { return NetworkControl::openTown(); };
    SQLiteDataManager::s_activeScene = [] { return engine::Scenes::ActiveName(); };
    InstallContentServices();
    // Labels with a text key read it in the player's language.
    engine::UIResources::SetTextSource([](std::string_view key) { return YUUtils::GetText(key); });
    SQLiteDataManager::instance().Init();
    InstallShell();
    return ok;
}

}  // namespace shell

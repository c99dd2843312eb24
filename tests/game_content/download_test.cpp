// The bundle check and download against a content server laid out on disk.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <tuple>

#include "engine/content/asset_library.h"
#include "engine/content/bundle.h"
#include "engine/content/file_notices.h"
#include "engine/content/manifest.h"
#include "engine/core/log.h"
#include "engine_core/engine_fixture.h"
#include "game/content/asset_bundle_manager.h"
#include "game/content/content_http.h"
#include "game/content/resource_manager.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kPrefix = "http://content.test/cdn/";

engine::Bytes Of(std::string_view text) { return engine::Bytes(text.begin(), text.end()); }

class DownloadTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        root = fs::temp_directory_path() / ("mabrel_download_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root / "server/1.0/AOS");
        http = std::make_shared<FolderHttp>(root / "server", kPrefix);
        ContentHttp::Install(http);
        AssetBundleManager::CdnServerUrl = [] { return std::string("http://content.test/cdn"); };
        AssetBundleManager::s_cacheRoot = root / "cache";
        AssetBundleManager::s_language = [] { return std::string("EN"); };
        AssetBundleManager::s_retryPopup = nullptr;
        bundles = {{"ui_prefabs", {{"ui_gamepause.prefab", "<popup/>"}}},
                   {"game_data", {{"doveziv.bytes", "db"}, {"mapfile_normal_1.json", "{}"}}},
                   {"ui_atlas_en", {{"common.en.atlas.json", "{}"}}},
                   {"ui_atlas_kr", {{"common.kr.atlas.json", "{}"}}}};
        Publish();
    }
    void TearDown() override {
        ContentHttp::Install(nullptr);
        engine::AssetLibrary::Main().UnloadBundles();
        EngineTest::TearDown();
        fs::remove_all(root);
    }

    // Writes every bundle and the manifest bundle as the packer does.
    void Publish(const std::vector<std::string>& extraNames = {}) {
        engine::Manifest manifest;
        manifest.version = "1.0.0";
        for (const auto& [name, assets] : bundles) {
            engine::BundleWriter writer;
            for (const auto& [asset, text] : assets) writer.Add(asset, Of(text));
            engine::Bytes bytes = *writer.Finish();
            engine::WriteFileAtomically(root / "server/1.0/AOS" / name, bytes);
            engine::ManifestEntry entry{name, engine::Sha256Hex(bytes), bytes.size(), {}};
            for (const auto& [asset, text] : assets) entry.assets.push_back(asset);
            manifest.bundles.push_back(entry);
        }
        std::string json = manifest.ToJson();
        for (const std::string& name : extraNames) {
            // A name the manifest parser must refuse, spliced in after writing.
            json.replace(json.find("\"ui_prefabs\""), 12, "\"" + name + "\"");
        }
        engine::BundleWriter writer;
        writer.Add(engine::Manifest::kAssetName, Of(json));
        engine::WriteFileAtomically(root / "server/1.0/AOS/AOS", *writer.Finish());
    }

    // Runs the check and, when it asks, the download; returns the bytes the check counted.
    std::optional<std::uint64_t> Login() {
        AssetBundleManager* manager = AssetBundleManager::instance();
        std::optional<std::uint64_t> total;
        errors.clear();
        manager->onUserConfrim = [&](std::uint64_t bytes) { total = bytes; };
        manager->onError = [&](const std::string& message, int code) { errors.emplace_back(message, code); };
        manager->onUpdate = [&](float value) { progress.push_back(value); };
        Run(manager->InitDownload());
        if (!total) return std::nullopt;
        Run(manager->StartDownload());
        return total;
    }
    void Run(engine::Routine routine) {
        auto handle = AssetBundleManager::instance()->StartRoutine(std::move(routine));
        for (int i = 0; i < 2000 && handle.IsRunning(); ++i) Frames(1, 0.1f);
        ASSERT_FALSE(handle.IsRunning());
    }
    AssetBundleManagerDownload& Manager() {
        return *static_cast<AssetBundleManagerDownload*>(AssetBundleManager::instance());
    }
    std::vector<fs::path> FilesOutsideCacheAndServer() const {
        std::vector<fs::path> found;
        for (const auto& entry : fs::recursive_directory_iterator(root)) {
            auto relative = entry.path().lexically_relative(root);
            auto top = relative.begin()->string();
            if (top != "cache" && top != "server") found.push_back(relative);
        }
        return found;
    }

    fs::path root;
    std::shared_ptr<FolderHttp> http;
    std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>> bundles;
    std::vector<std::pair<std::string, int>> errors;
    std::vector<float> progress;
};

TEST_F(DownloadTest, FirstRunDownloadsSecondNoneAndAChangedAssetOnlyItsBundle) {
    auto total = Login();
    ASSERT_TRUE(total);
    EXPECT_GT(*total, 0u);
    // The other language's atlas is neither measured nor loaded.
    EXPECT_EQ(Manager().BundleSizes().size(), 3u);
    EXPECT_FALSE(Manager().BundleSizes().contains("ui_atlas_kr"));
    EXPECT_EQ(Manager().Downloads(), 4);  // manifest + three bundles
    EXPECT_TRUE(errors.empty());
    EXPECT_NE(std::find(progress.begin(), progress.end(), 1.0f), progress.end());  // end of the check
    auto pause = ResourceManager::Load("Assets/AssetBundles/UI_Prefabs/UI_GamePause.prefab");
    ASSERT_TRUE(pause);
    EXPECT_EQ(std::string(pause->begin(), pause->end()), "<popup/>");
    EXPECT_EQ(ResourceManager::Load("common.kr.atlas.json"), nullptr);

    // Second login: everything cached, only the manifest is fetched.
    int before = Manager().Downloads();
    total = Login();
    ASSERT_TRUE(total);
    EXPECT_EQ(*total, 0u);
    EXPECT_EQ(Manager().Downloads() - before, 1);
    EXPECT_TRUE(ResourceManager::Load("doveziv.bytes"));

    // One changed asset: only its bundle comes again, and its old version leaves the cache.
    bundles[1].second[1].second = "{\"changed\": true}";
    Publish();
    before = Manager().Downloads();
    total = Login();
    ASSERT_TRUE(total);
    EXPECT_EQ(Manager().BundleSizes().size(), 1u);
    EXPECT_TRUE(Manager().BundleSizes().contains("game_data"));
    EXPECT_EQ(Manager().Downloads() - before, 2);
    EXPECT_EQ(Manager().Cache().Versions("game_data").size(), 1u);
    auto map = ResourceManager::Load("mapfile_normal_1.json");
    EXPECT_EQ(std::string(map->begin(), map->end()), "{\"changed\": true}");
    EXPECT_TRUE(FilesOutsideCacheAndServer().empty());
}

TEST_F(DownloadTest, CutOrDamagedDownloadsAreRetriedAndNeverCached) {
    ASSERT_TRUE(Login());
    // New content; the first two downloads of game_data come cut, then damaged.
    bundles[1].second[0].second = "db v2";
    Publish();
    int faults = 0;
    http->fault = [&](const std::string& url, bool head) {
        if (!head && url.ends_with("/game_data") && faults < 2)
            return ++faults == 1 ? FolderHttp::Fault::Truncate : FolderHttp::Fault::Corrupt;
        return FolderHttp::Fault::None;
    };
    ASSERT_TRUE(Login());
    EXPECT_TRUE(errors.empty());
    auto db = ResourceManager::Load("doveziv.bytes");
    EXPECT_EQ(std::string(db->begin(), db->end()), "db v2");
    EXPECT_EQ(Manager().Cache().Versions("game_data").size(), 1u);

    // Damaged every time: the login reports it and the cache still holds a good version.
    bundles[1].second[0].second = "db v3";
    Publish();
    http->fault = [](const std::string& url, bool head) {
        return !head && url.ends_with("/game_data") ? FolderHttp::Fault::Corrupt : FolderHttp::Fault::None;
    };
    Login();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].first.find("\ncdn:game_data"), std::string::npos);
    http->fault = nullptr;
    ASSERT_TRUE(Login());
    EXPECT_TRUE(errors.empty());
    db = ResourceManager::Load("doveziv.bytes");
    EXPECT_EQ(std::string(db->begin(), db->end()), "db v3");

    // The manifest damaged once on a later login (every bundle is unloaded by then): it is
    // fetched again, and the screens' bundle comes back from the cache.
    faults = 0;
    http->fault = [&](const std::string& url, bool head) {
        return !head && url.ends_with("/AOS") && faults++ == 0 ? FolderHttp::Fault::Corrupt : FolderHttp::Fault::None;
    };
    ASSERT_TRUE(Login());
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(ResourceManager::Load("Assets/AssetBundles/UI_Prefabs/UI_GamePause.prefab"));
    // Damaged every time: the check reports it, and asks for no download.
    http->fault = [](const std::string& url, bool head) {
        return !head && url.ends_with("/AOS") ? FolderHttp::Fault::Corrupt : FolderHttp::Fault::None;
    };
    EXPECT_FALSE(Login());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].second, 0);
    http->fault = nullptr;
    EXPECT_TRUE(FilesOutsideCacheAndServer().empty());
}

TEST_F(DownloadTest, NetworkErrorsAskToRetryAndHttpErrorsReportAtOnce) {
    int failures = 4;
    http->fault = [&](const std::string& url, bool head) {
        if (!head && url.ends_with("/ui_prefabs") && failures > 0) {
            --failures;
            return FolderHttp::Fault::NetworkError;
        }
        return FolderHttp::Fault::None;
    };
    int asked = 0;
    AssetBundleManager::s_retryPopup = [&](const std::string& text, const std::string&, const std::string& right,
                                           std::function<void()>, std::function<void()> onRetry) {
        ++asked;
        EXPECT_NE(text.find("Connection refused"), std::string::npos);
        EXPECT_FALSE(right.empty());
        onRetry();
    };
    ASSERT_TRUE(Login());
    EXPECT_EQ(asked, 1);  // three failed attempts, the question, then two more
    EXPECT_TRUE(errors.empty());

    fs::remove(root / "server/1.0/AOS/AOS");
    EXPECT_FALSE(Login());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].second, 404);
    EXPECT_TRUE(errors[0].first.ends_with("\nhttp:404"));
}

TEST_F(DownloadTest, ManifestNamesHoldingPathsAreRefused) {
    for (const char* name : {"../../evil", "/etc/passwd", "sub/dir"}) {
        Publish({name});
        EXPECT_FALSE(Login()) << name;
        ASSERT_EQ(errors.size(), 1u) << name;
        EXPECT_EQ(errors[0].second, 0);
        EXPECT_TRUE(FilesOutsideCacheAndServer().empty());
    }
    EXPECT_FALSE(fs::exists(root / "evil"));
}

TEST_F(DownloadTest, LoadAssetFindsAnAssetByItsFileNameAlone) {
    bundles[0].second.emplace_back("moneyeffectparticle.prefab", "<widget/>");
    Publish();
    ASSERT_TRUE(Login());
    auto byPath = ResourceManager::Load("Assets/AssetBundles/UI_Prefabs/MoneyEffectParticle.prefab");
    ASSERT_TRUE(byPath);
    EXPECT_EQ(std::string(byPath->begin(), byPath->end()), "<widget/>");
    EXPECT_EQ(ResourceManager::Load("MONEYEFFECTPARTICLE.PREFAB"), byPath);
    // Another folder gives the same key: folders are not part of an asset's name.
    EXPECT_EQ(ResourceManager::Load("Assets/AssetBundles/Elsewhere/MoneyEffectParticle.prefab"), byPath);
    EXPECT_EQ(ResourceManager::Load("Assets/AssetBundles/UI_Prefabs/MoneyEffectParticle"), nullptr);
}

// The manifest bundle's own key never hides an asset whose file name reads the same in lower case.
TEST_F(DownloadTest, AnAssetNamedAsTheManifestBundleIsFound) {
    bundles[0].second.emplace_back("aos", "plain");
    Publish();
    ASSERT_TRUE(Login());
    auto found = AssetBundleManager::instance()->LoadAsset("AOS");
    ASSERT_TRUE(found);
    EXPECT_EQ(std::string(found->begin(), found->end()), "plain");
}

TEST_F(DownloadTest, LoadAsyncTakesTheWholeNameAsKey) {
    ASSERT_TRUE(Login());
    int calls = 0;
    std::shared_ptr<const engine::Bytes> got;
    // A miss is logged as an error naming the whole key, and still answered once.
    std::vector<std::string> errorLines;
    const int sink = engine::Log::AddSink([&](engine::LogLevel level, std::string_view text) {
        if (level == engine::LogLevel::Error) errorLines.emplace_back(text);
    });
    ResourceManager::LoadAsync("Assets/AssetBundles/UI_Prefabs/ui_gamepause.prefab",
                               [&](std::shared_ptr<const engine::Bytes> bytes) {
                                   ++calls;
                                   got = bytes;
                               });
    engine::Log::RemoveSink(sink);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(got, nullptr);
    ASSERT_EQ(errorLines.size(), 1u);
    EXPECT_NE(errorLines[0].find("LoadAssetAsync 2 assetName : assets/assetbundles/ui_prefabs/ui_gamepause.prefab"),
              std::string::npos);
    ResourceManager::LoadAsync("UI_GamePause.prefab", [&](std::shared_ptr<const engine::Bytes> bytes) {
        ++calls;
        got = bytes;
    });
    Frames(2);
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(got);
    ResourceManager::LoadAsync("", [&](std::shared_ptr<const engine::Bytes> bytes) {
        ++calls;
        got = bytes;
    });
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(ResourceManager::Load(""), nullptr);
}

// A tool scene's table answers alone while it stands, by the lower-cased file name, and never
// falls back to the bundles; once the scene is gone the bundles answer again.
TEST_F(DownloadTest, AToolTableAnswersAloneWhileItStands) {
    ASSERT_TRUE(Login());
    const auto bundled = ResourceManager::Load("UI_GamePause.prefab");
    ASSERT_TRUE(bundled);
    engine::Node* node = Root("ToolResourceManager");
    auto* table = node->AddComponent<ToolResourceManager>();
    auto first = std::make_shared<const engine::Bytes>(Of("first"));
    auto later = std::make_shared<const engine::Bytes>(Of("later"));
    table->lstObject() = {{"stage.json", first}, {"stage.json", later}, {"Upper.json", first}};
    EXPECT_EQ(ResourceManager::Load("Assets/AssetBundles/Maps/STAGE.json"), later);  // the later entry wins
    EXPECT_EQ(ResourceManager::Load("Upper.json"), nullptr);           // a key not in lower case is never found
    EXPECT_EQ(ResourceManager::Load("UI_GamePause.prefab"), nullptr);  // no fall back to the bundles
    std::shared_ptr<const engine::Bytes> got;
    int calls = 0;
    ResourceManager::LoadAsync("Maps/stage.json", [&](std::shared_ptr<const engine::Bytes> bytes) {
        ++calls;
        got = bytes;
    });
    EXPECT_EQ(calls, 1);  // at once
    EXPECT_EQ(got, later);
    engine::DestroyImmediate(node);
    EXPECT_EQ(ToolResourceManager::instance(), nullptr);
    EXPECT_EQ(ResourceManager::Load("UI_GamePause.prefab"), bundled);
}

}  // namespace

namespace {

// The bundles' base address follows the build phase.
TEST(AssetBundleUrl, EachPhaseHasItsServerAndFolder) {
    const auto saved = std::tuple(AssetBundleManager::s_phase, AssetBundleManager::CdnServerUrl,
                                  AssetBundleManager::s_devContentServer, AssetBundleManager::s_mainVersion);
    // The content address is the facade's as it stands when asked, not as it was at start.
    std::string facade = "http://cdn.test/content/";
    AssetBundleManager::CdnServerUrl = [&facade] { return facade; };
    AssetBundleManager::s_devContentServer = "http://dev.test:8080";
    AssetBundleManager::s_mainVersion = "1.0";
    const std::pair<int, std::string> cases[] = {{3, "http://cdn.test/content/1.0/AOS/"},
                                                 {2, "http://cdn.test/content/1.0/AOS/"},
                                                 {1, "http://dev.test:8080/cdn/inhouse/1.0/AOS/"},
                                                 {0, "http://dev.test:8080/cdn/dev/1.0/AOS/"}};
    for (const auto& [phase, url] : cases) {
        AssetBundleManager::s_phase = phase;
        EXPECT_EQ(AssetBundleManager::AssetBundleURL(), url) << phase;
    }
    facade = "http://moved.test/cdn";
    AssetBundleManager::s_phase = 3;
    EXPECT_EQ(AssetBundleManager::AssetBundleURL(), "http://moved.test/cdn/1.0/AOS/");
    std::tie(AssetBundleManager::s_phase, AssetBundleManager::CdnServerUrl, AssetBundleManager::s_devContentServer,
             AssetBundleManager::s_mainVersion) = saved;
}

}  // namespace

// A cache the disk refuses is no lost connection: the player is told what it is, once, and
// plays on with the bundles held in memory, with no round of downloads and failures.
TEST_F(DownloadTest, ACacheTheDiskRefusesIsToldAsSuchAndThePlayGoesOn) {
    fs::remove_all(root / "cache");
    std::ofstream(root / "cache") << "a file where the cache folder should be";
    engine::TakeFileNotices();
    auto total = Login();
    ASSERT_TRUE(total);
    EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors[0].first);
    EXPECT_EQ(Manager().Downloads(), 4);  // each bundle once
    EXPECT_TRUE(ResourceManager::Load("doveziv.bytes"));
    auto notices = engine::TakeFileNotices();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].kind, engine::FileNoticeKind::NotWritable);
    EXPECT_EQ(notices[0].file, root / "cache");
}

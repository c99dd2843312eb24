// The bundle check and download over HTTP against the real local server, serving the
// packed content folder, through the same HTTP layer the game installs.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "engine/content/asset_library.h"
#include "engine/content/bundle.h"
#include "engine/content/file_util.h"
#include "engine/content/manifest.h"
#include "engine/core/log.h"
#include "engine/http/http.h"
#include "engine/render/texture.h"
#include "engine/ui/sprite.h"
#include "engine_core/engine_fixture.h"
#include "game/app/engine_content_http.h"
#include "game/content/asset_bundle_manager.h"
#include "game/content/atlas_pool.h"
#include "game/content/content_http.h"
#include "game/content/resource_manager.h"
#include "game/content/vx_download.h"
#include "local/server/game_server.h"

namespace fs = std::filesystem;

namespace {

// Counts the GETs that go out, by bundle name, and passes them on.
class CountingHttp : public ContentHttp {
public:
    // Shares ownership of the wrapped layer, so it lives as long as this wrapper is installed.
    explicit CountingHttp(std::shared_ptr<ContentHttp> inner) : _inner(std::move(inner)) {}
    std::shared_ptr<ContentRequest> Get(const std::string& url, double timeoutSeconds) override {
        // The name is what follows the last slash: ".../1.0/AOS/game_data" is noted as
        // "game_data". An address without a slash is noted whole, since npos + 1 wraps to 0. It is
        // noted before the request goes out, so a GET that fails counts as well.
        gets.push_back(url.substr(url.rfind('/') + 1));
        return _inner->Get(url, timeoutSeconds);
    }
    std::shared_ptr<ContentRequest> Head(const std::string& url) override {
        // The request object itself is kept, not its name: a test reads its received byte count
        // long after the download has finished with it.
        heads.push_back(_inner->Head(url));
        return heads.back();
    }
    std::vector<std::string> gets;
    std::vector<std::shared_ptr<ContentRequest>> heads;

private:
    std::shared_ptr<ContentHttp> _inner;
};

class ServerDownloadTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The process id keeps test processes that run side by side out of each other's folders;
        // what an earlier process with the same id left behind is removed first.
        root = fs::temp_directory_path() / ("mabrel_server_download_" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "data");
        // The server gets a copy of the packed content because ChangeAsset rewrites bundles and
        // the manifest in place, and the packed folder is shared with other tests.
        fs::copy(fs::path(MABREL_CONTENT_DIR) / "cdn", root / "cdn", fs::copy_options::recursive);
        local::ServerOptions options;
        options.dataDir = root / "data";
        options.contentDir = root / "cdn";
        server = std::make_unique<local::GameServer>(options);
        // A fatal failure here skips the test body, but TearDown still runs.
        ASSERT_TRUE(server->Start());
        // The same object is installed and kept in the fixture, so the lists that Login reads are
        // those the game's requests fill.
        http = std::make_shared<CountingHttp>(MakeEngineContentHttp());
        ContentHttp::Install(http);
        // The address is worked out once, when the lambda is made, after the server has started;
        // later calls return that copy and don't touch the server.
        AssetBundleManager::CdnServerUrl = [url = server->BaseUrl() + "/cdn"] { return url; };
        // Lies under the fresh root, so each test begins with an empty bundle cache and its first
        // Login is a first run.
        AssetBundleManager::s_cacheRoot = root / "bundles";
        AssetBundleManager::s_language = [] { return std::string("EN"); };
    }
    // Goes down in the reverse sense of SetUp: the client side lets go of its layer, connections
    // and bundles while the server still runs, and the folder is removed last, when nothing serves
    // from it.
    void TearDown() override {
        ContentHttp::Install(nullptr);
        engine::Http::CloseConnections();
        engine::AssetLibrary::Main().UnloadBundles();
        server->Stop();
        EngineTest::TearDown();
        fs::remove_all(root);
    }

    // One login's check and download; the bundle GETs it made (the manifest left out).
    std::vector<std::string> Login() {
        auto* manager = AssetBundleManager::instance();
        bool confirmed = false;
        // The errors and both request lists are emptied first, so what a test reads after Login
        // belongs to that login alone.
        errors.clear();
        // Both handlers are set anew for every login, because this one refers to a local of the
        // current call.
        manager->onUserConfrim = [&](std::uint64_t) { confirmed = true; };
        manager->onError = [&](const std::string& message, int) { errors.push_back(message); };
        http->gets.clear();
        http->heads.clear();
        Run(manager->InitDownload());
        // Asked for on every login, also one that downloads nothing. It is an EXPECT because the
        // fatal ASSERT macros can't be used in a function that returns a value.
        EXPECT_TRUE(confirmed);
        Run(manager->StartDownload());
        std::vector<std::string> bundles;
        for (const auto& name : http->gets)
            if (name != engine::Manifest::kBundleName) bundles.push_back(name);
        // Sorted because bundles may be requested in any order, and because unique only drops
        // neighbours that are equal. The result tells which bundles were fetched, not how many
        // GETs each took.
        std::sort(bundles.begin(), bundles.end());
        bundles.erase(std::unique(bundles.begin(), bundles.end()), bundles.end());
        return bundles;
    }
    // Drives a manager routine to its end from the test's own thread: the routine moves on only as
    // frames are run here.
    void Run(engine::Routine routine) {
        auto handle = AssetBundleManager::instance()->StartRoutine(std::move(routine));
        // The server answers on its own thread, in real time.
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        // Each turn gives the game 0.02 s of frame time and the server thread about a millisecond
        // of real time. The limit is in real time, so a hung request fails the test after a minute
        // instead of blocking it.
        while (handle.IsRunning() && std::chrono::steady_clock::now() < until) {
            Frames(1, 0.02f);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // A fatal failure leaves only this function; Login goes on to its next step with the
        // failure recorded.
        ASSERT_FALSE(handle.IsRunning());
    }
    // Reads the manifest from the served folder on disk, not over HTTP, so it adds nothing to the
    // counted GETs. The manifest is itself an asset packed in a bundle named AOS.
    engine::Manifest ServedManifest() {
        auto bytes = engine::ReadFileBytes(root / "cdn/1.0/AOS/AOS");
        auto bundle = engine::Bundle::FromBytes("AOS", *bytes);
        auto text = bundle->Asset(engine::Manifest::kAssetName);
        // The view points into the asset's bytes, so they must stay alive until Parse returns.
        return *engine::Manifest::Parse(std::string_view(reinterpret_cast<const char*>(text->data()), text->size()));
    }
    // Rewrites one asset of one served bundle and the manifest, as a new pack would.
    void ChangeAsset(const std::string& bundleName, const std::string& asset, std::string_view text) {
        fs::path file = root / "cdn/1.0/AOS" / bundleName;
        auto old = engine::Bundle::FromBytes(bundleName, *engine::ReadFileBytes(file));
        ASSERT_TRUE(old);
        engine::BundleWriter writer;
        // The bundle is rebuilt with the same asset names, and only the named asset gets the new
        // text. If no asset has that name, the contents stay as they were.
        for (const std::string& name : old->AssetNames())
            writer.Add(name, name == asset ? engine::Bytes(text.begin(), text.end()) : *old->Asset(name));
        // Kept in a variable because the manifest's hash and size must describe exactly the bytes
        // that were written to the file.
        engine::Bytes bytes = *writer.Finish();
        ASSERT_TRUE(engine::WriteFileAtomically(file, bytes));
        engine::Manifest manifest = ServedManifest();
        for (auto& entry : manifest.bundles)
            if (entry.name == bundleName) {
                // Hash and size change together and for this entry only; the other entries keep
                // their values, which is why a later login is expected to leave those bundles
                // alone.
                entry.hash = engine::Sha256Hex(bytes);
                entry.size = bytes.size();
            }
        // The manifest goes back the way ServedManifest reads it: JSON as an asset of a bundle,
        // written over the old file.
        engine::BundleWriter aos;
        std::string json = manifest.ToJson();
        aos.Add(engine::Manifest::kAssetName, engine::Bytes(json.begin(), json.end()));
        ASSERT_TRUE(engine::WriteFileAtomically(root / "cdn/1.0/AOS/AOS", *aos.Finish()));
    }

    fs::path root;
    std::unique_ptr<local::GameServer> server;
    std::shared_ptr<CountingHttp> http;
    std::vector<std::string> errors;
};

TEST_F(ServerDownloadTest, FirstRunDownloadsTheBundlesSecondNoneAndAChangedAssetOnlyItsBundle) {
    engine::Manifest manifest = ServedManifest();
    // With a single bundle, fetching "only the changed one" would look the same as fetching
    // everything.
    ASSERT_GE(manifest.bundles.size(), 2u);
    std::vector<std::string> all;
    // The fixture's language is EN, so of the atlas bundles only ui_atlas_en is expected; every
    // bundle without that prefix is expected whatever the language.
    for (const auto& entry : manifest.bundles)
        if (!entry.name.starts_with("ui_atlas_") || entry.name == "ui_atlas_en") all.push_back(entry.name);
    std::sort(all.begin(), all.end());

    EXPECT_EQ(Login(), all);
    EXPECT_TRUE(errors.empty());
    // The sizes were asked for without the bodies: each bundle came down once.
    EXPECT_FALSE(http->heads.empty());
    for (const auto& head : http->heads) EXPECT_EQ(head->ReceivedBytes(), 0u);
    // Loading by name through the resource manager shows that the downloaded bundles are also
    // mounted, not just stored.
    ASSERT_TRUE(ResourceManager::Load("doveziv.bytes"));

    // Nothing on the server has changed, so the second login must be served wholly from the cache
    // under root.
    EXPECT_TRUE(Login().empty());
    EXPECT_TRUE(errors.empty());

    // A changed stage file in the game data: that bundle alone comes again.
    const engine::ManifestEntry* data = manifest.Find("game_data");
    // Points into the manifest read at the start of the test; ChangeAsset edits a copy of its own,
    // so the pointer and its asset list stay valid.
    ASSERT_TRUE(data);
    std::string changed;
    // Any JSON asset will do; the last one listed is taken.
    for (const std::string& asset : data->assets)
        if (asset.ends_with(".json")) changed = asset;
    ASSERT_FALSE(changed.empty());
    ChangeAsset("game_data", changed, "{\"changed\": true}");
    EXPECT_EQ(Login(), std::vector<std::string>{"game_data"});
    EXPECT_TRUE(errors.empty());
    // Read back through the game's loader, so a bundle that was fetched again but left unreplaced
    // in memory would show the old text here.
    auto text = ResourceManager::LoadText(changed);
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, "{\"changed\": true}");
    // After the update the new hash must count as cached, or the bundle would come again on every
    // login.
    EXPECT_TRUE(Login().empty());
}

// The atlas bundle of the player's language is the only one loaded; its atlas comes through
// its template once, and every check empties the pool.
TEST_F(ServerDownloadTest, TheLocalisedAtlasOfThePlayersLanguageLoadsOnceThroughItsTemplate) {
    std::vector<std::string> bundles = Login();
    EXPECT_TRUE(errors.empty());
    EXPECT_NE(std::find(bundles.begin(), bundles.end(), "ui_atlas_en"), bundles.end());
    EXPECT_EQ(std::find(bundles.begin(), bundles.end(), "ui_atlas_kr"), bundles.end());
    auto* pool = Root("Common")->AddComponent<UIAtlasPool>();
    engine::AtlasPtr words = pool->GetLocalizedAtlas("ui_words", "en");
    ASSERT_TRUE(words);
    EXPECT_NE(words->Find("word_new"), nullptr);
    EXPECT_NE(words->Find("word_event"), nullptr);
    // The second request must give the very same atlas object, not an equal copy.
    EXPECT_EQ(pool->GetLocalizedAtlas("ui_words", "en"), words);
    EXPECT_EQ(pool->GetLocalizedAtlas("ui_words", "kr"), nullptr);  // its bundle stays on the server
    // Neither the repeated request nor the failed one for "kr" adds an entry.
    EXPECT_EQ(pool->Count(), 1u);
    Login();
    EXPECT_EQ(pool->Count(), 0u);
    // Emptying the pool must not make the atlas unavailable: the next request loads it again.
    EXPECT_TRUE(pool->GetLocalizedAtlas("ui_words", "en"));
}

TEST_F(ServerDownloadTest, AHeadGivesTheSizeWithoutTheBody) {
    const std::string name = ServedManifest().bundles.front().name;
    const auto size = fs::file_size(root / "cdn/1.0/AOS" / name);
    ASSERT_GT(size, 0u);
    // One deadline covers both waits below, 20 seconds together.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Takes the condition as a callable, because the engine's request and the content layer's
    // request have differently named "done" methods.
    auto wait = [&](auto done) {
        while (!done() && std::chrono::steady_clock::now() < until) {
            Frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    };
    const std::string url = server->BaseUrl() + "/cdn/1.0/AOS/" + name;
    // Uses the engine's client directly, so a failure here lies below the game's content layer,
    // which is tried afterwards.
    auto head = engine::HttpRequest::Head(url);
    head->Send();
    wait([&] { return head->IsDone(); });
    ASSERT_TRUE(head->IsDone());
    EXPECT_FALSE(head->IsNetworkError()) << head->Error();
    EXPECT_EQ(head->ResponseCode(), 200);
    EXPECT_TRUE(head->Data().empty());
    EXPECT_EQ(head->ResponseHeader("Content-Length"), std::to_string(size));

    // The same through the game's content layer, and a missing bundle is an HTTP error.
    auto content = MakeEngineContentHttp();
    auto sized = content->Head(url);
    // No file has this name, so the server has to refuse it.
    auto missing = content->Head(url + ".none");
    wait([&] { return sized->Done() && missing->Done(); });
    ASSERT_TRUE(sized->Done() && missing->Done());
    EXPECT_EQ(sized->ReceivedBytes(), 0u);
    // Asked for in lower case, while the check above used capitals: HTTP header names don't depend
    // on case.
    EXPECT_EQ(sized->Header("content-length"), std::to_string(size));
    // A 404 is an answer from the server, so it arrives as a status and must not be reported as a
    // network failure.
    EXPECT_FALSE(missing->NetworkError());
    EXPECT_EQ(missing->Status(), 404);
}

TEST_F(ServerDownloadTest, NoticePicturesComeOverHttpAndAMissingOneIsLogged) {
    engine::Image image;
    image.width = 64;
    image.height = 32;
    // Four bytes a pixel: 64 * 32 * 4 = 8192 bytes, all 200.
    image.rgba.assign(64 * 32 * 4, 200);
    // Written into the served folder after the server has started, under the path that the address
    // below asks for.
    fs::create_directories(root / "cdn/notice");
    ASSERT_TRUE(image.SavePng((root / "cdn/notice/banner.png").string()));
    VXDownload::s_temporaryCachePath = root / "temp";
    auto* downloader = Root("VXDownload")->AddComponent<VXDownload>();
    auto* shown = Root("Shown")->AddComponent<engine::UITexture>();
    auto* missing = Root("Missing")->AddComponent<engine::UITexture>();
    std::vector<std::string> errorLines;
    // The sink writes into a local vector, so it is removed before the test ends.
    int sink = engine::Log::AddSink([&](engine::LogLevel level, std::string_view text) {
        if (level == engine::LogLevel::Error) errorLines.emplace_back(text);
    });
    bool arrived = false;
    // The missing picture is asked for first and the loop waits only for the second, so the 404
    // must neither hold up the next request nor still be unlogged when the banner arrives.
    downloader->DownloadNotice(1, server->BaseUrl() + "/cdn/notice/none.png", missing);
    downloader->DownloadNotice(2, server->BaseUrl() + "/cdn/notice/banner.png", shown,
                               DownloadCallback([&](bool ok) { arrived = ok; }));
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!arrived && std::chrono::steady_clock::now() < until) {
        Frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    engine::Log::RemoveSink(sink);
    // The path is static and would otherwise outlive this test and its folder.
    VXDownload::s_temporaryCachePath.clear();
    EXPECT_TRUE(arrived);
    ASSERT_TRUE(shown->GetTexture());
    EXPECT_EQ(shown->GetTexture()->Width(), 64);
    EXPECT_FALSE(missing->GetTexture());
    EXPECT_NE(std::find(errorLines.begin(), errorLines.end(), "VXDownload Error : HTTP 404"), errorLines.end());
}

}  // namespace

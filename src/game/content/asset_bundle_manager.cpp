/*
 * Brings the game's asset bundles from the content server or the disk cache into memory and finds
 * assets in them by file name. InitDownload must run first: it fetches the manifest, adds up the
 * sizes still to be downloaded and reports the sum through onUserConfrim. StartDownload then loads
 * the bundles one by one and fills the map from asset name to bundle that the lookups use. The
 * routines pass results to each other through shared members (_currentAssetBundle,
 * _currentAssetBundleSize, isError), so two of them must not download at the same time.
 */
#include "game/content/asset_bundle_manager.h"

#include <charconv>

#include "engine/content/asset_library.h"
#include "engine/content/file_notices.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/values/format.h"
#include "game/content/atlas_pool.h"
#include "game/content/content_http.h"
#include "game/content/resource_manager.h"
#include "game/core/core_utils.h"

namespace {

// Both limits count all tries, the first included.
constexpr int kDownloadRetries = 3;
constexpr int kSizeRetries = 2;
constexpr double kRetryWaitSeconds = 1.0;
// Bundles with this in their name exist per language; just the ones whose name ends with the
// current language are loaded.
constexpr std::string_view kAtlasMarker = "ui_atlas";

std::string Text(std::string_view key) { return CoreUtils::GetText(key); }

// The whole header must be a number: "1024" gives 1024, while "12a", a value too large for 64 bits
// or a missing header gives 0. A size of 0 simply adds nothing to the total.
std::uint64_t ParseLength(const std::optional<std::string>& header) {
    std::uint64_t value = 0;
    if (!header) return 0;
    auto [end, ec] = std::from_chars(header->data(), header->data() + header->size(), value);
    return ec == std::errc() && end == header->data() + header->size() ? value : 0;
}

}  // namespace

// Creates the manager on first use, on a persistent node that is kept alive, so the loaded bundles
// outlast scene changes.
AssetBundleManager* AssetBundleManager::instance() {
    if (AssetBundleManager* held = s_instance.Get()) return held;
    engine::Node* node = engine::Scenes::Persistent().CreateRoot("AssetBundleManager");
    engine::Scenes::KeepAlive(node);
    s_instance = node->AddComponent<AssetBundleManagerDownload>();
    return s_instance.Get();
}

// May be the call that creates the manager. The cast is needed because the cache belongs to the
// download class, not to the base.
void AssetBundleManager::ReadCacheAhead() {
    if (auto* manager = dynamic_cast<AssetBundleManagerDownload*>(instance())) manager->Cache().ReadAllAhead();
}

void AssetBundleManager::OnDestroy() {
    // Just the registered manager clears the pointer; destroying another one leaves it alone.
    if (s_instance.Get() == this) s_instance.Reset();
}

// The flag is set before the callback and stays set until the next InitDownload. The routines
// return no value, so their callers test it after waiting for them.
void AssetBundleManager::OnError(const std::string& message, int code) {
    isError = true;
    if (onError) onError(message, code);
}

// The result ends with a slash, so a bundle name can be appended directly. Trailing slashes of the
// base are cut first, so "cdn/" and "cdn" give the same address. Any phase other than the two
// named here uses the CDN.
std::string AssetBundleManager::AssetBundleURL() {
    constexpr int kInHouse = 1, kDev = 0;
    auto trimmed = [](std::string base) {
        while (!base.empty() && base.back() == '/') base.pop_back();
        return base;
    };
    const std::string platform(AssetBundleManifestName);
    if (s_phase == kInHouse)
        return trimmed(s_devContentServer) + engine::Format("/cdn/inhouse/{0}/{1}/", s_mainVersion, platform);
    if (s_phase == kDev)
        return trimmed(s_devContentServer) + engine::Format("/cdn/dev/{0}/{1}/", s_mainVersion, platform);
    return engine::Format("{0}/{1}/{2}/", trimmed(CdnServerUrl ? CdnServerUrl() : std::string()), s_mainVersion,
                          platform);
}

// Lower case, because it is compared letter for letter with the end of bundle names.
std::string AssetBundleManagerDownload::Language() { return engine::ToLower(s_language ? s_language() : ""); }

// Built on first use and again when s_cacheRoot has changed. That destroys the earlier cache, so a
// returned reference should not be kept.
engine::BundleCache& AssetBundleManagerDownload::Cache() {
    if (!_cache || _cache->Root() != s_cacheRoot) {
        _cache = std::make_unique<engine::BundleCache>(s_cacheRoot);
        _cache->Sweep();
        // The master image, which the login reads as soon as the bundles are loaded.
        _cache->InflateAhead({"doveziv.bytes"});
        _cache->WorkAhead(s_workAhead);
    }
    return *_cache;
}

// The map shares ownership of the bundles, so it must be emptied too before their memory can go.
// Clearing the sizes keeps a second InitDownload from counting the sizes of the first.
void AssetBundleManagerDownload::UnloadAll() {
    for (const auto& bundle : engine::AssetLibrary::Main().Bundles())
        engine::Log::Info("assetbundle unload name = {}", bundle->Name());
    engine::AssetLibrary::Main().UnloadBundles();
    _assetbundles.clear();
    _assetbundleSize.clear();
    UIAtlasPool::ClearAtlasPool();
}

engine::Routine AssetBundleManagerDownload::InitDownload() {
    const std::string base = AssetBundleURL();
    engine::Log::Info("Init AssetBundleURL : {}", base);
    const std::string language = Language();
    // Keeps Download from reporting progress for the manifest, while the total it would divide by
    // is still 0.
    _isUpdateProgress = false;
    isError = false;
    _progressContentSize = 0;
    _totalContentSize = 0;
    _assetBundleManifest.reset();

    UnloadAll();
    // Drops any cached manifest, so the one used below comes from the server.
    Cache().Clear(AssetBundleManifestName);

    co_await Download(base + std::string(AssetBundleManifestName), std::string(AssetBundleManifestName), "",
                      kDownloadRetries);
    // A failed HTTP status has already been reported. A download that merely ran out of tries sets
    // no error and is caught below by the missing manifest.
    if (isError) co_return;
    std::string failure = "no manifest bundle";
    if (_currentAssetBundle) {
        _assetbundles[std::string(AssetBundleManifestName)] = _currentAssetBundle;
        failure = "no manifest asset";
        if (auto text = _currentAssetBundle->Asset(engine::Manifest::kAssetName)) {
            _assetBundleManifest = engine::Manifest::Parse(
                std::string_view(reinterpret_cast<const char*>(text->data()), text->size()), &failure);
        }
    }
    if (!_assetBundleManifest) {
        engine::Log::Error("AssetBundleManager: the manifest is unusable: {}", failure);
        OnError(Text("err_etc") + "\n" + failure, 0);
        co_return;
    }
    if (onUpdate) onUpdate(0.2f);

    const auto& bundles = _assetBundleManifest->bundles;
    for (size_t i = 0; i < bundles.size(); ++i) {
        // The manifest counts for the first 0.2 and the bundles share the other 0.8: with 10
        // bundles, i = 5 shows 0.6.
        if (onUpdate) onUpdate(0.2f + 0.8f * static_cast<float>(i) / static_cast<float>(bundles.size()));
        const engine::ManifestEntry& entry = bundles[i];
        // What the cache holds in this exact version costs no download and stays out of the total.
        if (Cache().Has(entry.name, entry.hash)) continue;
        if (entry.name.find(kAtlasMarker) != std::string::npos && !entry.name.ends_with(language)) continue;
        co_await CheckFileSize(base + entry.name, kSizeRetries);
        if (isError) co_return;
        _assetbundleSize[entry.name] = _currentAssetBundleSize;
    }
    _totalContentSize = 0;
    for (const auto& [name, size] : _assetbundleSize) _totalContentSize += size;
    if (onUpdate) onUpdate(1.0f);
    // The total is 0 when nothing has to be fetched. This routine ends here; StartDownload is a
    // separate call.
    if (onUserConfrim) onUserConfrim(_totalContentSize);
}

// Leaves the size in _currentAssetBundleSize. Failures are retried at once, HTTP errors included,
// and the last one is reported with code 1. An answer without a usable length is a success of size
// 0.
engine::Routine AssetBundleManagerDownload::CheckFileSize(std::string url, int retryMax) {
    _currentAssetBundleSize = 0;
    for (int failed = 0; failed < retryMax;) {
        auto request = ContentHttp::Get().Head(url);
        while (!request->Done()) co_await engine::EndOfFrame();
        if (!request->NetworkError() && !request->HttpError()) {
            _currentAssetBundleSize = ParseLength(request->Header("Content-Length"));
            co_return;
        }
        ++failed;
    }
    OnError(Text("err_etc") + "\n" + url, 1);
}

// On success _currentAssetBundle holds the bundle, otherwise it is null. An HTTP error is reported
// through OnError, but running out of tries ends silently, so callers must test both isError and
// the pointer. An empty hash bypasses the cache for reading and for storing.
engine::Routine AssetBundleManagerDownload::Download(std::string url, std::string bundle, std::string hash,
                                                     int retryMax) {
    engine::Log::Info("Assetbundle download : {}", url);
    _currentAssetBundle = nullptr;
    int attempt = 0;
    while (attempt < retryMax) {
        const bool finalAttempt = attempt == retryMax - 1;
        std::string error;
        // A cached version is read from the cache, checked against its hash again.
        if (!hash.empty() && Cache().Has(bundle, hash)) {
            if (auto cached = Cache().Load(bundle, hash, &error)) {
                _currentAssetBundle = cached;
                co_return;
            }
            // A refused cache entry does not use up a try: the same round goes on to the network.
            engine::Log::Warning("Assetbundle cache refused {}: {}", bundle, error);
        }
        auto request = ContentHttp::Get().Get(url);
        std::uint64_t seen = 0;
        while (true) {
            std::uint64_t received = request->ReceivedBytes();
            // ReceivedBytes is a running sum, so just its growth is added: readings of 300 and
            // then 500 add 300 and 200. Done is tested after this, so the last bytes are counted
            // too.
            if (received > seen) _progressContentSize += received - seen;
            seen = received;
            if (_isUpdateProgress && onUpdate)
                onUpdate(static_cast<float>(_progressContentSize) / static_cast<float>(_totalContentSize));
            if (request->Done()) break;
            co_await engine::EndOfFrame();
        }
        // An HTTP status error is final, with no retry; its status becomes the error code.
        if (request->HttpError()) {
            OnError(Text("err_notconntected") + "\nhttp:" + std::to_string(request->Status()), request->Status());
            co_return;
        }
        if (request->Succeeded()) {
            ++_downloads;
            // The manifest bundle comes with the zero hash: never cached. A cached one is read
            // from its file, so that the downloaded archive does not stay in memory.
            std::shared_ptr<const engine::Bundle> loaded;
            engine::WriteFault fault = engine::WriteFault::None;
            if (hash.empty())
                loaded = engine::Bundle::FromBytes(bundle, request->Body(), &error);
            else if (Cache().Store(bundle, hash, request->Body(), &error, &fault))
                loaded = Cache().Load(bundle, hash, &error);
            else if (fault == engine::WriteFault::DiskFull || fault == engine::WriteFault::NotWritable) {
                // The download is sound but the disk will not keep it: the player is told so,
                // and plays on with it held in memory (it is downloaded again next time).
                engine::Log::Error("Assetbundle {} not stored: {}", bundle, error);
                engine::PostFileNotice({fault == engine::WriteFault::DiskFull ? engine::FileNoticeKind::DiskFull
                                                                              : engine::FileNoticeKind::NotWritable,
                                        Cache().Root(),
                                        {}});
                loaded = engine::Bundle::FromBytes(bundle, request->Body(), &error);
            }
            // Still empty if the bytes did not open or the store failed for a reason other than
            // the disk; then the error is logged and the next try downloads again.
            if (loaded) {
                _currentAssetBundle = loaded;
                co_return;
            }
            engine::Log::Error("Assetbundle {} refused: {}", bundle, error);
        } else if (request->NetworkError() && finalAttempt) {
            co_await MessagePopupRetry(request->Error());
            // Restarts at 1 rather than 0: with a limit of 3 the player gets two more tries before
            // the popup returns. The continue also skips the one-second wait.
            attempt = 1;
            continue;
        } else {
            engine::Log::Warning("Assetbundle {} attempt {} failed: {}", bundle, attempt + 1, request->Error());
        }
        co_await engine::Seconds(kRetryWaitSeconds);
        ++attempt;
    }
}

engine::Routine AssetBundleManagerDownload::MessagePopupRetry(std::string error) {
    engine::Log::Error("MessagePopupRetry {}", error);
    // Reset before the popup opens, so an answer given at once is not lost.
    _retryChosen = false;
    // Without a popup the retry counts as chosen, and Download carries on trying by itself.
    if (!s_retryPopup) {
        _retryChosen = true;
        co_return;
    }
    s_retryPopup(
        Text("err_notconntected") + "\n" + error, Text("bqn_btn_exit"), Text("err_timeout_retry"),
        [] {
            // Does not set _retryChosen, so the download stays paused while the game quits.
            if (s_quit) s_quit();
        },
        [self = engine::Ref<AssetBundleManagerDownload>(this)] {
            // The popup can outlive the manager, so the reference is tested before use.
            if (self) self->_retryChosen = true;
        });
    while (!_retryChosen) co_await engine::NextFrame();
}

engine::Routine AssetBundleManagerDownload::StartDownload() {
    const std::string language = Language();
    const std::string base = AssetBundleURL();
    // InitDownload leaves the manifest bundle in _currentAssetBundle. A failed bundle download
    // leaves it null, so after a failure InitDownload has to run again before this.
    if (!_currentAssetBundle || !_assetBundleManifest) {
        OnError(Text("err_notconntected") + "\ncdn:" + std::string(AssetBundleManifestName), 0);
        co_return;
    }
    // From here on Download reports received bytes as a share of the total InitDownload found: 25
    // of 100 shows 0.25.
    _isUpdateProgress = true;
    // A copy, so the entries walked below stay valid across the waits even if _assetBundleManifest
    // is reset meanwhile.
    const engine::Manifest manifest = *_assetBundleManifest;
    // The cached versions are checked against their hashes and opened side by side before
    // they are read (most of them since the start: ReadCacheAhead).
    std::vector<std::pair<std::string, std::string>> cached;
    for (const engine::ManifestEntry& entry : manifest.bundles)
        if (entry.name.find(kAtlasMarker) == std::string::npos || entry.name.ends_with(language))
            cached.emplace_back(entry.name, entry.hash);
    Cache().ReadAhead(cached);
    for (const engine::ManifestEntry& entry : manifest.bundles) {
        engine::Log::Info("StartDownload assetbundleName = {}", entry.name);
        if (entry.name.find(kAtlasMarker) != std::string::npos) {
            engine::Log::Error("*********** AssetBundleURL{}{}", base, entry.name);
            if (!entry.name.ends_with(language)) {
                // Another language's atlas is not loaded, but its outdated versions are removed;
                // the current one may stay for a switch back to that language.
                Cache().ClearAllBut(entry.name, entry.hash);
                continue;
            }
        }
        co_await Download(base + entry.name, entry.name, entry.hash, kDownloadRetries);
        if (isError) co_return;
        // This is where a download that ran out of tries becomes an error.
        if (!_currentAssetBundle) {
            OnError(Text("err_notconntected") + "\ncdn:" + entry.name, 0);
            co_return;
        }
        // Comes after the new version has loaded, so a failed download does not remove the older
        // ones.
        Cache().ClearAllBut(entry.name, entry.hash);
        engine::AssetLibrary::Main().AddBundle(_currentAssetBundle);
        _assetbundles.reserve(_assetbundles.size() + _currentAssetBundle->AssetNames().size());
        // Keys are lower-case file names without their folder, so "UI/Icon" is found as "icon". If
        // two bundles carry the same file name, the later one in the manifest wins.
        for (const std::string& asset : _currentAssetBundle->AssetNames())
            _assetbundles[engine::ToLower(engine::FileNameOf(asset))] = _currentAssetBundle;
    }
    // The sheets the rigs read at an earlier login draw from, out of the bundles just loaded.
    ResourceManager::ReloadStandingAtlases();
}

std::shared_ptr<const engine::Bytes> AssetBundleManagerDownload::LoadAsset(std::string_view assetName) {
    // Must build the key just as StartDownload does, or nothing is found.
    std::string key = engine::ToLower(engine::FileNameOf(assetName));
    auto it = _assetbundles.find(key);
    if (it == _assetbundles.end()) {
        engine::Log::Error("********************** LoadAsset 2 assetName : {}", key);
        return nullptr;
    }
    auto asset = it->second->Asset(key);
    UpdateShader(asset);
    return asset;
}

std::optional<engine::Bundle::Span> AssetBundleManagerDownload::StoredAsset(std::string_view assetName) {
    std::string key = engine::ToLower(engine::FileNameOf(assetName));
    auto it = _assetbundles.find(key);
    // A missing asset is an ordinary answer here and is not logged.
    if (it == _assetbundles.end()) return std::nullopt;
    return it->second->Stored(key);
}

void AssetBundleManagerDownload::LoadAssetAsync(std::string_view assetName,
                                                std::function<void(std::shared_ptr<const engine::Bytes>)> onLoaded) {
    // The folder is not cut off here, so callers must pass the bare file name: "UI/Icon" would
    // look for "ui/icon", which is no key of the map.
    std::string key = engine::ToLower(assetName);
    auto it = _assetbundles.find(key);
    if (it == _assetbundles.end()) {
        engine::Log::Error("********************** LoadAssetAsync 2 assetName : {}", key);
        // A missing asset calls back with null before this method returns, a found one in a later
        // frame; callers must cope with both.
        if (onLoaded) onLoaded(nullptr);
        return;
    }
    StartRoutine(LoadAsyncRoutine(key, it->second, std::move(onLoaded)));
}

// The parameters are taken by value because the routine runs on after LoadAssetAsync has returned.
// Its share of the bundle keeps the bundle alive even if UnloadAll runs during the wait.
engine::Routine AssetBundleManagerDownload::LoadAsyncRoutine(
    std::string key, std::shared_ptr<const engine::Bundle> bundle,
    std::function<void(std::shared_ptr<const engine::Bytes>)> onLoaded) {
    co_await engine::NextFrame();
    if (onLoaded) onLoaded(bundle->Asset(key));
}

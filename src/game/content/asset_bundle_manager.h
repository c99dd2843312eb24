#pragma once
// Keeps the local copies of the content bundles in step with the content server, and finds
// every asset of the game by its file name in the loaded bundles.
//
// At every login the login sequence runs InitDownload (fetch the manifest "AOS", measure
// the bundles whose version is not cached) and, once the player agreed, StartDownload
// (load every bundle, from the cache or the server, and register its assets). Bundles
// stay loaded until the next check. The cache (engine::BundleCache) keeps versions by name
// and SHA-256 and stores nothing that does not hash right, so a cut or damaged download is
// retried, never kept, and nothing is written outside the cache folder. Names from the
// manifest are refused unless they are plain content names.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/content/bundle.h"
#include "engine/content/bundle_cache.h"
#include "engine/content/manifest.h"
#include "engine/core/component.h"
#include "engine/core/routine.h"
#include "game/core/application_phase.h"

class AssetBundleManager : public engine::Component {
public:
    static AssetBundleManager* instance();

    // Progress 0..1; failure (message, code); end of the check (bytes to download).
    std::function<void(float)> onUpdate;
    std::function<void(const std::string&, int)> onError;
    std::function<void(std::uint64_t)> onUserConfrim;

    virtual engine::Routine InitDownload() = 0;
    virtual engine::Routine StartDownload() = 0;
    // The bytes of an asset by path or name (last part, any case), or null with an error log:
    // "Assets/AssetBundles/UI_Prefabs/MoneyEffectParticle.prefab" and
    // "moneyeffectparticle.prefab" find the same asset.
    virtual std::shared_ptr<const engine::Bytes> LoadAsset(std::string_view assetName) = 0;
    // As LoadAsset, but the whole name is the key (a path with folders finds nothing);
    // calls back exactly once, in a later frame when found.
    virtual void LoadAssetAsync(std::string_view assetName,
                                std::function<void(std::shared_ptr<const engine::Bytes>)> onLoaded) = 0;
    // Where an asset found as LoadAsset finds it lies as it is in its bundle's file, to be read
    // from there as it is needed (Bundle::Stored); nothing for one that is not so stored.
    virtual std::optional<engine::Bundle::Span> StoredAsset(std::string_view assetName) {
        (void)assetName;
        return std::nullopt;
    }
    void OnError(const std::string& message, int code);
    // Sees every asset LoadAsset hands out, before its caller does. Assets here carry no
    // shaders to rebind, so the base leaves them as they are.
    virtual void UpdateShader(const std::shared_ptr<const engine::Bytes>& asset) { (void)asset; }

    bool isError = false;

    // Settings of the process, set before the first check.
    // The content server's address in the staging and release phases, without the version
    // folder ("http://host:port/cdn"): the platform facade's content address, asked at every
    // check so that it follows the facade.
    static inline std::function<std::string()> CdnServerUrl;
    // The build phase (0 development, 1 in-house, 2 staging, 3 release), the application's
    // own, and the development content server the first two use ("http://host:port").
    static inline int s_phase = static_cast<int>(kApplicationPhase);
    static inline std::string s_devContentServer = "http://127.0.0.1:8080";
    // The main version folder ("1.0").
    static inline std::string s_mainVersion = "1.0";
    // Folder of the local bundle cache.
    static inline std::filesystem::path s_cacheRoot;
    // The player's language code ("KR", "EN", "JP", "TW" or empty).
    static inline std::function<std::string()> s_language;
    // The retry question of a failed download: text, left (quit) and right (retry) labels.
    // The shell shows it as an OK/cancel message popup; unset (tests), the download retries.
    static inline std::function<void(const std::string& text, const std::string& left, const std::string& right,
                                     std::function<void()> onLeft, std::function<void()> onRight)>
        s_retryPopup;
    // Quits the application (the shell's).
    static inline std::function<void()> s_quit;
    // What a cached bundle read ahead gets done on its own thread once it is open
    // (engine::BundleCache::WorkAhead): set before ReadCacheAhead.
    static inline std::function<void(const std::shared_ptr<const engine::Bundle>&)> s_workAhead;

    static constexpr std::string_view AssetBundleManifestName = "AOS";
    // The bundles' base address by phase: "{cdn}/{main version}/AOS/" when staging or
    // released, the development server's "/cdn/inhouse/..." or "/cdn/dev/..." before.
    static std::string AssetBundleURL();
    // Starts checking and opening the cached bundles on threads of their own, at the start of
    // the process, so that the download's loads of them find them ready (s_cacheRoot set).
    static void ReadCacheAhead();

protected:
    void OnDestroy() override;

private:
    static inline engine::Ref<AssetBundleManager> s_instance;
};

class AssetBundleManagerDownload : public AssetBundleManager {
public:
    engine::Routine InitDownload() override;
    engine::Routine StartDownload() override;
    std::shared_ptr<const engine::Bytes> LoadAsset(std::string_view assetName) override;
    void LoadAssetAsync(std::string_view assetName,
                        std::function<void(std::shared_ptr<const engine::Bytes>)> onLoaded) override;
    std::optional<engine::Bundle::Span> StoredAsset(std::string_view assetName) override;

    // Inspection.
    std::uint64_t TotalContentSize() const { return _totalContentSize; }
    const std::map<std::string, std::uint64_t>& BundleSizes() const { return _assetbundleSize; }
    int Downloads() const { return _downloads; }
    engine::BundleCache& Cache();

private:
    engine::Routine Download(std::string url, std::string bundle, std::string hash, int retryMax);
    engine::Routine CheckFileSize(std::string url, int retryMax);
    engine::Routine MessagePopupRetry(std::string error);
    engine::Routine LoadAsyncRoutine(std::string key, std::shared_ptr<const engine::Bundle> bundle,
                                     std::function<void(std::shared_ptr<const engine::Bytes>)> onLoaded);
    static std::string Language();
    void UnloadAll();

    // The bundle of each asset name (thousands of them), hashed: a tree of them was sorted
    // through at every name of every bundle loaded.
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
    };
    std::unordered_map<std::string, std::shared_ptr<const engine::Bundle>, NameHash, std::equal_to<>> _assetbundles;
    std::map<std::string, std::uint64_t> _assetbundleSize;
    std::optional<engine::Manifest> _assetBundleManifest;
    std::shared_ptr<const engine::Bundle> _currentAssetBundle;
    std::uint64_t _currentAssetBundleSize = 0;
    std::uint64_t _totalContentSize = 0;
    std::uint64_t _progressContentSize = 0;
    bool _isUpdateProgress = false;
    bool _retryChosen = false;
    int _downloads = 0;
    std::unique_ptr<engine::BundleCache> _cache;
};

#pragma once
// The content manifest: which bundles make up one version of the content, with each
// bundle's SHA-256 and size and the asset names it holds. It travels as the asset
// "AssetBundleManifest" inside the manifest bundle "AOS" and is JSON:
//
//   {"format": 1, "version": "1.0.0",
//    "bundles": [{"name": "ui_prefabs", "hash": "<64 hex>", "size": 1234,
//                 "assets": ["ui_gamepause.prefab", ...]}, ...]}
//
// Everything in it comes from the network, so parsing refuses any bundle or asset name
// that is not a safe content name (no "../x", no "/etc/passwd", no upper case) and any
// hash that is not 64 lower-case hex digits.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct ManifestEntry {
    std::string name;
    std::string hash;  // SHA-256 of the bundle file, lower-case hex
    std::uint64_t size = 0;
    std::vector<std::string> assets;
};

struct Manifest {
    static constexpr int kFormat = 1;
    // The file name of the manifest bundle and of the manifest asset inside it.
    static constexpr std::string_view kBundleName = "AOS";
    static constexpr std::string_view kAssetName = "assetbundlemanifest";

    std::string version;
    std::vector<ManifestEntry> bundles;

    // Null, with `error` set, for text that is not a valid manifest.
    static std::optional<Manifest> Parse(std::string_view text, std::string* error = nullptr);
    std::string ToJson() const;

    const ManifestEntry* Find(std::string_view bundle) const;
};

bool IsSha256Hex(std::string_view text);

}  // namespace engine

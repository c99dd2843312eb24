// libFuzzer target: a cached bundle and the content manifest inside the manifest bundle, read
// as the game reads them from its cache. Any bytes are refused or read within their bounds;
// a manifest that reads is written and read back the same.

#include <cstdint>
#include <cstdlib>

#include "engine/content/bundle.h"
#include "engine/content/manifest.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (auto manifest = engine::Manifest::Parse(text)) {
        auto again = engine::Manifest::Parse(manifest->ToJson());
        if (!again || again->bundles.size() != manifest->bundles.size() || again->version != manifest->version)
            std::abort();
        for (const auto& entry : manifest->bundles)
            if (!again->Find(entry.name)) std::abort();
    }
    engine::Bytes bytes(data, data + size);
    if (auto bundle = engine::Bundle::FromBytes("fuzz", bytes)) {
        for (const std::string& asset : bundle->AssetNames()) {
            auto content = bundle->Asset(asset);
            if (asset == engine::Manifest::kAssetName && content)
                engine::Manifest::Parse(
                    std::string_view(reinterpret_cast<const char*>(content->data()), content->size()));
        }
    }
    return 0;
}

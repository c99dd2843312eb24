#pragma once
// Pictures from addresses (profile photos, notice pictures) for texture widgets, through a
// file cache: one PNG per address in the cache folder, named by a hash of the whole address,
// so that outside text never chooses a path and two addresses never share a file. A cached
// picture is read from its file and not written again. Built-in addresses (the default and
// stand-in profile pictures) are read from the content and never fetched.
//
// The screen framework reaches these through its hooks (UIHooks::setTextureFromUrl and
// downloadTexture), which the common root fills.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/routine.h"

namespace engine {
class Node;
class Texture;
class UITexture;
}  // namespace engine

class UrlTextures {
public:
    // The object's texture widget shows the picture once it is loaded; the widget, or null.
    static engine::UITexture* SetTextureFromUrl(engine::Node* obj, const std::string& strUrl,
                                                bool bMakePixelPerfect = false);
    static engine::Routine SetTextureFromUrlAsync(engine::UITexture* uiTex, std::string strUrl,
                                                  bool bMakePixelPerfect = false);
    // A new texture of the picture at the address, or null on failure.
    static engine::Routine DownloadTextureAsync(std::string strUrl, int nWidth, int nHeight,
                                                std::function<void(std::shared_ptr<engine::Texture>)> done);
    // The cache file of an address.
    static std::filesystem::path CacheFile(const std::string& url);
    static inline std::filesystem::path s_cacheFolder;  // set at start: <data>/cache/pictures

    static constexpr int kTimeoutSeconds = 20;
    // Pictures this small are not pictures (a failed photo answers with a dot).
    static constexpr int kMinSide = 10;
};

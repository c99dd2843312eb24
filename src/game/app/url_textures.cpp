/*
 * Loads pictures by address, either into a texture widget or for a callback. SetTextureFromUrl
 * starts the widget routine on the resource manager, and that routine tries the built-in pictures,
 * then the cache file, and last the network. A download that passes the size test is written back
 * as PNG under the CacheFile name, so a later request for the same address can end before the
 * network step. DownloadTextureAsync shares the built-in lookup, the timeout and the size test,
 * but neither reads nor writes the cache.
 */
#include "game/app/url_textures.h"

#include <openssl/sha.h>

#include <fstream>

#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/http/http.h"
#include "engine/render/texture.h"
#include "engine/ui/sprite.h"
#include "game/app/profile_picture.h"
#include "game/content/resource_manager.h"
#include "game/platform/web_view.h"

namespace {
// A file that cannot be opened yields an empty vector, not an error.
std::vector<uint8_t> ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
// Both sides must exceed kMinSide: 11 x 11 passes, 10 x 200 does not.
bool IsPicture(const engine::Image& image) {
    return image.width > UrlTextures::kMinSide && image.height > UrlTextures::kMinSide;
}
}  // namespace

std::filesystem::path UrlTextures::CacheFile(const std::string& url) {
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(url.data()), url.size(), digest);
    static const char* kHex = "0123456789abcdef";
    std::string name;
    // Each byte gives two digits, high half first: 0x3f becomes "3f", so the 32 digest bytes make
    // a 64-character name.
    for (unsigned char b : digest) name += {kHex[b >> 4], kHex[b & 15]};
    return s_cacheFolder / (name + ".png");
}

engine::UITexture* UrlTextures::SetTextureFromUrl(engine::Node* obj, const std::string& strUrl,
                                                  bool bMakePixelPerfect) {
    auto* tex = obj ? obj->GetComponent<engine::UITexture>() : nullptr;
    if (!tex) return nullptr;
    // Without a resource manager no routine starts, yet the widget is still returned, so a
    // non-null result does not promise a picture.
    if (ResourceManager* loader = ResourceManager::instance())
        loader->StartRoutine(SetTextureFromUrlAsync(tex, strUrl, bMakePixelPerfect));
    return tex;
}

// The address is taken by value because the routine outlives the caller's string across the wait.
engine::Routine UrlTextures::SetTextureFromUrlAsync(engine::UITexture* uiTex, std::string strUrl, bool) {
    engine::Ref<engine::UITexture> target(uiTex);
    if (!target) co_return;
    // No address, no picture: cleared at once, nothing asked of the network.
    if (strUrl.empty()) {
        target->SetTexture(nullptr);
        co_return;
    }
    // The default and stand-in pictures live in the content, not behind an address.
    if (ProfilePicture::IsBuiltIn(strUrl)) {
        target->SetTexture(ProfilePicture::BuiltInPicture(strUrl));
        co_return;
    }
    std::filesystem::path file = CacheFile(strUrl);
    std::error_code ec;
    if (!s_cacheFolder.empty() && std::filesystem::is_regular_file(file, ec)) {
        engine::Image cached = engine::Image::Decode(ReadAll(file));
        if (IsPicture(cached)) {
            if (target) target->SetTexture(engine::Texture::FromImage(std::move(cached)));
            co_return;
        }
        std::filesystem::remove(file, ec);  // a damaged file is fetched again
    }
    auto request = engine::HttpRequest::Get(strUrl, {}, kTimeoutSeconds);
    request->Send();
    co_await engine::Until([request] { return request->IsDone(); });
    engine::Image image;
    if (!request->IsNetworkError() && !request->IsHttpError()) image = engine::Image::Decode(request->Data());
    // The widget may have gone during the wait; the download is then dropped before it reaches the
    // cache.
    if (!target) co_return;
    if (!IsPicture(image)) {
        engine::Log::Warning("picture not loaded: {}", strUrl);
        target->SetTexture(nullptr);
        co_return;
    }
    if (!s_cacheFolder.empty()) {
        std::filesystem::create_directories(s_cacheFolder, ec);
        // Encoding has to come before FromImage below, which moves the image away.
        std::vector<uint8_t> png = image.EncodePng();
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    }
    engine::TexturePtr picture = engine::Texture::FromImage(std::move(image));
    target->SetTexture(picture);
    // The downloaded picture is the object's: its keeper lets it go when the object goes.
    engine::Node& node = target->node();
    // One keeper per node is reused, so a later download into the same object hands its picture to
    // the existing one.
    auto* keeper = node.GetComponent<WWWTextureDestroyer>();
    if (!keeper) keeper = node.AddComponent<WWWTextureDestroyer>();
    keeper->SetWatchTexture(std::move(picture));
}

// Each path that runs to its end calls done once, if it is set; an empty address, a failed request
// or a too small picture gives it null.
engine::Routine UrlTextures::DownloadTextureAsync(std::string strUrl, int, int,
                                                  std::function<void(std::shared_ptr<engine::Texture>)> done) {
    if (strUrl.empty()) {
        if (done) done(nullptr);
        co_return;
    }
    if (ProfilePicture::IsBuiltIn(strUrl)) {
        if (done) done(ProfilePicture::BuiltInPicture(strUrl));
        co_return;
    }
    auto request = engine::HttpRequest::Get(strUrl, {}, kTimeoutSeconds);
    request->Send();
    co_await engine::Until([request] { return request->IsDone(); });
    std::shared_ptr<engine::Texture> texture;
    if (!request->IsNetworkError() && !request->IsHttpError()) {
        engine::Image image = engine::Image::Decode(request->Data());
        if (IsPicture(image)) texture = engine::Texture::FromImage(std::move(image));
    }
    if (!texture) engine::Log::Warning("picture not downloaded: {}", strUrl);
    if (done) done(std::move(texture));
}

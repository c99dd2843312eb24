/*
 * Turns picture requests into textures by two routes. Photos and notices pass through Queue to a
 * single Worker routine, which looks for the cache file, fetches and Stores it when absent, then
 * lets Apply decode it and serve the waiting textures and callbacks. Event buttons go through
 * MemoryRoute, which runs one routine per request and shares textures by address. The routes have
 * only the fetch counter, the size limit and the colour reduction in common. Photo views are also
 * registered in _dicCacheInfo at request time, and Apply later looks there for a texture it can
 * share.
 */
#include "game/content/vx_download.h"

#include <algorithm>
#include <cstdlib>
#include <system_error>

#include "engine/content/file_util.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/http/http.h"
#include "engine/ui/sprite.h"
#include "engine/values/format.h"
#include "game/content/asset_bundle_manager.h"

namespace fs = std::filesystem;

namespace {

// Limit on the encoded length, not the input's: 22 bytes that each need escaping already make 66
// characters and get hashed.
constexpr size_t kMaxComponentLength = 64;

// 16-bit colour as the pictures are held: 5 bits red, 6 green, 5 blue, no alpha.
engine::Image ToRgb565(engine::Image image) {
    for (size_t i = 0; i + 3 < image.rgba.size(); i += 4) {
        // Keeps the top bits and copies the highest of them into the emptied low bits, so that
        // full brightness stays 255 instead of dropping to 248. For 200 at 5 bits, top is 25 and
        // the result 200 | 6 = 206; at 6 bits, top is 50 and the result 200 | 3 = 203.
        auto expand = [](uint8_t value, int bits) {
            int top = value >> (8 - bits);
            return static_cast<uint8_t>((top << (8 - bits)) | (top >> (2 * bits - 8)));
        };
        image.rgba[i] = expand(image.rgba[i], 5);
        image.rgba[i + 1] = expand(image.rgba[i + 1], 6);
        image.rgba[i + 2] = expand(image.rgba[i + 2], 5);
        image.rgba[i + 3] = 255;
    }
    return image;
}

// Compares whole components after folding "." and "..", so "/c/temperature" is not inside
// "/c/temp". The second condition accepts a root written with a trailing slash, whose last
// component is empty and matches no file name. It works on the text of the paths alone, so neither
// has to exist.
bool Inside(const fs::path& root, const fs::path& path) {
    fs::path r = root.lexically_normal();
    fs::path p = path.lexically_normal();
    auto [end, _] = std::mismatch(r.begin(), r.end(), p.begin(), p.end());
    return end == r.end() || (std::next(end) == r.end() && end->empty());
}

}  // namespace

// ---- VXCacheInfo ----------------------------------------------------------------------

VXCacheInfo::VXCacheInfo() {
    ++totalcount;
    engine::Log::Info("VXCacheInfo.totalcount  : {}", totalcount);
}

// Delegates to the default constructor, so the instance is counted once there; the destructor
// takes it off again.
VXCacheInfo::VXCacheInfo(const engine::Object* view) : VXCacheInfo() { Add(view); }

VXCacheInfo::~VXCacheInfo() {
    --totalcount;
    engine::Log::Info("VXCacheInfo.totalcount  : {}", totalcount);
}

// A view is held at most once, so repeated requests from the same view don't inflate ViewCount and
// one Remove is enough. The cast is needed because the list's references take a non-const object.
void VXCacheInfo::Add(const engine::Object* view) {
    if (!view) return;
    for (const auto& held : profilePhotoList)
        if (held.SameAs(view)) return;
    profilePhotoList.emplace_back(const_cast<engine::Object*>(view));
}

// The answer depends on what is left, not on whether the view was found: a record that has no
// views also returns false for a stranger. RemoveCashInfo uses that answer to erase the record.
bool VXCacheInfo::Remove(const engine::Object* view) {
    std::erase_if(profilePhotoList, [&](const engine::Ref<engine::Object>& held) { return held.SameAs(view); });
    if (!profilePhotoList.empty()) return true;
    texture2D.reset();
    _textureUrl.clear();
    return false;
}

void VXCacheInfo::RemoveAll() {
    profilePhotoList.clear();
    texture2D.reset();
    _textureUrl.clear();
}

void VXCacheInfo::texture(engine::TexturePtr value, std::string url) {
    texture2D = std::move(value);
    _textureUrl = std::move(url);
}

// ---- paths ----------------------------------------------------------------------------

std::string VXDownload::SafeComponent(std::string_view text) {
    // Letters, digits, '-' and '_' stand as they are; every other byte is "%XX", so "." and
    // ".." and separators cannot survive. Long ids become their hash.
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    // A lone "%" cannot clash with an encoded id, since an escaped byte has two digits after it; a
    // literal percent sign becomes "%25".
    if (out.empty()) return "%";
    // "h" and 64 hex digits make 65 characters, one more than an unhashed result may have, so the
    // two forms never coincide. The hash is taken over the original text.
    if (out.size() > kMaxComponentLength) return "h" + engine::Sha256Hex(text);
    return out;
}

fs::path VXDownload::FilePath(const fs::path& folder, std::string_view url) {
    return folder / (engine::Sha256Hex(url) + ".png");
}

// The first source that is set wins, and an empty environment variable counts as unset. A bundle
// root of "/data/bundles" gives "/data/temp". The path is worked out anew on each call, so a
// changed setting affects later requests at once.
fs::path VXDownload::TemporaryCachePath() {
    if (!s_temporaryCachePath.empty()) return s_temporaryCachePath;
    if (!AssetBundleManager::s_cacheRoot.empty()) return AssetBundleManager::s_cacheRoot.parent_path() / "temp";
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg) return fs::path(xdg) / "mabrel";
    if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / ".cache" / "mabrel";
    return fs::temp_directory_path() / "mabrel";
}

fs::path VXDownload::Folder(std::string_view format, std::string_view playerId) {
    // The id comes from outside: it is encoded into one component before it meets the path.
    return fs::path(engine::Format(format, TemporaryCachePath().string(), SafeComponent(playerId)));
}

// The rectangle is in fractions of the texture: x, y, width, height. A 200 x 100 picture has
// aspect 2 and gives {0.25, 0, 0.5, 1}; 100 x 200 gives {0, 0.25, 1, 0.5}. Sizes of zero or less
// return the whole texture before the division.
engine::Rect VXDownload::TextureRect(int width, int height, bool fixedRatio) {
    if (!fixedRatio || width <= 0 || height <= 0) return {0, 0, 1, 1};
    float aspect = static_cast<float>(width) / static_cast<float>(height);
    if (aspect > 1) return {(1 - 1 / aspect) / 2, 0, 1 / aspect, 1};
    if (aspect < 1) return {0, (1 - aspect) / 2, 1, aspect};
    return {0, 0, 1, 1};
}

// ---- life ----------------------------------------------------------------------------

VXDownload* VXDownload::instance() {
    if (!s_instance) engine::Log::Info("instance is null");
    return s_instance.Get();
}

void VXDownload::Awake() {
    s_instance = this;
    engine::Scenes::KeepAlive(GetNode());
    // Folders of the earlier layout.
    std::error_code ec;
    // The error code overload doesn't throw on a file system error, and a folder that is already
    // gone is no error.
    fs::remove_all(Folder(kOldPhotoFolder), ec);
    fs::remove_all(Folder(kOldNoticeFolder), ec);
}

void VXDownload::OnDestroy() {
    _dicDownload.clear();
    _dicMemoryCachedTexture.clear();
    // Resets the shared reference only if it still points here, so a downloader that has since
    // taken over stays registered.
    if (s_instance.Get() == this) s_instance.Reset();
}

const VXCacheInfo* VXDownload::CacheInfo(const std::string& playerId) const {
    auto it = _dicCacheInfo.find(playerId);
    return it == _dicCacheInfo.end() ? nullptr : it->second.get();
}

// ---- requests --------------------------------------------------------------------------

VXDownloadInfo* VXDownload::Find(const std::string& key) {
    for (auto& [k, info] : _dicDownload)
        if (k == key) return info.get();
    return nullptr;
}

// A request whose key is already queued adds just its texture and callback; its own info is
// dropped, and the entry keeps the address and folder it was created with. Both are attached
// before the worker starts, so its first step already finds them.
void VXDownload::Queue(std::string key, VXDownloadInfo info, engine::UITexture* tex, DownloadCallback callback) {
    VXDownloadInfo* entry = Find(key);
    bool created = entry == nullptr;
    if (created) {
        _dicDownload.emplace_back(key, std::make_shared<VXDownloadInfo>(std::move(info)));
        entry = _dicDownload.back().second.get();
    }
    if (tex && std::none_of(entry->lstTex.begin(), entry->lstTex.end(), [&](auto& t) { return t.SameAs(tex); }))
        entry->lstTex.emplace_back(tex);
    if (callback && std::find(entry->OnDownloadCompleteCallback.begin(), entry->OnDownloadCompleteCallback.end(),
                              callback) == entry->OnDownloadCompleteCallback.end())
        entry->OnDownloadCompleteCallback.push_back(std::move(callback));
    // One worker takes the whole queue; it is started again only when none runs (its host
    // was switched off mid-queue, which ends its routines).
    if (created && !_worker.IsRunning()) _worker = StartRoutine(Worker());
}

void VXDownload::DownloadPhoto(const ProfilePhotoRequest& profilePhoto, DownloadCallback onDownloadCompleteCallback) {
    if (profilePhoto.playerId.empty() || !profilePhoto.photo) {
        engine::Log::Info("DownloadPhoto is failed");
        if (onDownloadCompleteCallback) onDownloadCompleteCallback(false);
        return;
    }
    const std::string& id = profilePhoto.playerId;
    // A recycled view that now shows another player stops waiting for the old one.
    for (auto& [key, info] : _dicDownload) {
        if (info->Id == id && info->isPhoto) continue;
        auto it = std::find_if(info->lstTex.begin(), info->lstTex.end(),
                               [&](auto& t) { return t.SameAs(profilePhoto.photo); });
        if (it == info->lstTex.end()) continue;
        engine::Log::Info("**********************downloadInfo.lstTex.Remove*******************");
        info->lstTex.erase(it);
        if (info->isPhoto) RemoveCashInfo(info->Id, profilePhoto.view);
        break;
    }
    VXDownloadInfo info;
    info.Id = id;
    info.url = profilePhoto.url;
    info.folderPath = Folder(kPhotoFolder, id);
    info.removeCash = true;
    info.fixedRatio = true;
    info.isPhoto = true;
    // The record is made before the fetch so that Apply can find it and put the decoded photo
    // there. A new key starts as a null pointer, hence the check.
    auto& cache = _dicCacheInfo[id];
    if (!cache) cache = std::make_unique<VXCacheInfo>();
    cache->Add(profilePhoto.view);
    Queue("photo:" + id, std::move(info), profilePhoto.photo, std::move(onDownloadCompleteCallback));
}

void VXDownload::DownloadNotice(int noticeSeq, const std::string& url, engine::UITexture* tex,
                                DownloadCallback onDownloadCompleteCallback) {
    std::string id = std::to_string(noticeSeq);
    fs::path folder = Folder(kNoticeFolder);
    // Captures the callback by reference, so it may only be used before the callback is moved into
    // Queue at the end.
    auto refuse = [&](std::string_view line, std::string_view value) {
        engine::Log::Info("{}{}", line, value);
        if (onDownloadCompleteCallback) onDownloadCompleteCallback(false);
    };
    if (url.empty()) return refuse("DownloadNotice URL is wrong : ", url);
    if (id.empty()) return refuse("DownloadNotice noticeId is wrong : ", id);
    if (folder.empty()) return refuse("DownloadNotice folderPath is wrong : ", folder.string());
    // removeCash stays false because all notices share one folder; emptying it would delete the
    // pictures of the others.
    VXDownloadInfo info;
    info.Id = id;
    info.url = url;
    info.folderPath = folder;
    Queue("notice:" + id, std::move(info), tex, std::move(onDownloadCompleteCallback));
}

void VXDownload::RemoveCashInfo(const std::string& userId, const engine::Object* profilePhoto) {
    if (!profilePhoto || userId.empty()) return;
    auto it = _dicCacheInfo.find(userId);
    if (it == _dicCacheInfo.end()) return;
    if (!it->second->Remove(profilePhoto)) _dicCacheInfo.erase(it);
}

void VXDownload::RemoveAll() {
    for (auto& [id, cache] : _dicCacheInfo) cache->RemoveAll();
    _dicCacheInfo.clear();
}

// ---- the worker ---------------------------------------------------------------------------

engine::Routine VXDownload::Worker() {
    for (;;) {
        // The count carries over between bursts until it exceeds the limit: after 10 files it
        // stays 10, and one more file in a later burst makes 11 and resets it.
        if (_dicDownload.empty()) {
            // The clean-up after a burst of pictures: the engine frees a texture with its
            // last holder, so no unused asset is left for it to unload.
            if (downloadCount > kUnloadAfterFiles) downloadCount = 0;
            co_return;
        }
        // The entry stays at the front during the fetch, so later requests for its key can still
        // join. The shared pointer keeps it alive across the waits even if OnDestroy clears the
        // queue.
        std::shared_ptr<VXDownloadInfo> info = _dicDownload.front().second;
        fs::path path = FilePath(info->folderPath, info->url);
        std::error_code ec;
        if (!fs::is_regular_file(path, ec)) {
            ++fetches;
            auto request = engine::HttpRequest::Get(info->url, {}, static_cast<int>(s_fetchTimeoutSeconds));
            request->Send();
            co_await engine::Until([request] { return request->IsDone(); });
            if (request->IsNetworkError() || request->IsHttpError()) {
                std::string error =
                    request->IsNetworkError() ? request->Error() : "HTTP " + std::to_string(request->ResponseCode());
                engine::Log::Error("VXDownload Error : {}", error);
            } else {
                Store(*info, path, request->Data());
                ++downloadCount;
            }
            co_await engine::NextFrame();
        }
        // Looked up again because Store may have kept nothing, for instance when the picture was
        // too small.
        if (fs::is_regular_file(path, ec) && !info->lstTex.empty()) Apply(*info, path);
        // Erased by identity rather than by position, since the queue may have changed while the
        // routine waited.
        std::erase_if(_dicDownload, [&](auto& entry) { return entry.second == info; });
        // Gives each further entry its own frame, so a run of pictures already on disk isn't
        // decoded all at once.
        if (!_dicDownload.empty()) co_await engine::NextFrame();
    }
}

// Decoding comes before the folder is touched, so a reply that is no picture leaves the player's
// previous photo file in place.
void VXDownload::Store(const VXDownloadInfo& info, const fs::path& path, const std::vector<uint8_t>& data) {
    engine::Image image = engine::Image::Decode(data);
    if (image.Empty()) {
        engine::Log::Error("VXDownload: {} is not a picture ({} bytes); nothing kept", info.url, data.size());
        return;
    }
    // Read afresh, while folderPath was fixed at request time: moving the cache to an unrelated
    // folder in between makes this check refuse the write.
    fs::path root = TemporaryCachePath();
    if (!Inside(root, path)) {  // cannot happen with encoded components; never write outside
        engine::Log::Error("VXDownload: refused to write outside the cache: {}", path.string());
        return;
    }
    std::error_code ec;
    if (fs::is_directory(info.folderPath, ec)) {
        if (info.removeCash)
            for (const auto& entry : fs::directory_iterator(info.folderPath, ec))
                if (entry.is_regular_file(ec)) fs::remove(entry.path(), ec);
    } else {
        fs::create_directories(info.folderPath, ec);
    }
    // Both sides must exceed the limit: 10 x 200 is not kept, 11 x 11 is.
    if (image.width <= kMinPictureSide || image.height <= kMinPictureSide) return;
    auto png = ToRgb565(std::move(image)).EncodePng();
    if (png.empty() || !engine::WriteFileAtomically(path, png))
        engine::Log::Error("VXDownload: cannot write {}", path.string());
}

// Uses the cache record only before the callbacks run, as a callback may call RemoveCashInfo and
// erase it. Without a record, because the views have left meanwhile, the texture is still made and
// shown but not shared.
void VXDownload::Apply(VXDownloadInfo& info, const fs::path& path) {
    VXCacheInfo* cache = nullptr;
    if (info.isPhoto)
        if (auto it = _dicCacheInfo.find(info.Id); it != _dicCacheInfo.end()) cache = it->second.get();
    engine::TexturePtr texture;
    // A decoded photo is shared, unless it came from another address (a new photo).
    if (cache && cache->texture() && cache->textureUrl() == info.url) texture = cache->texture();
    if (!texture) {
        engine::Image image = engine::Image::Load(path.string());
        if (image.Empty()) {
            // A damaged cache file: drop it, so that the next request fetches again.
            engine::Log::Error("VXDownload: cached picture {} is unreadable; removed", path.string());
            std::error_code ec;
            fs::remove(path, ec);
            return;
        }
        texture = engine::Texture::FromImage(std::move(image));
        if (cache) cache->texture(texture, info.url);
    }
    engine::Rect rect = TextureRect(texture->Width(), texture->Height(), info.fixedRatio);
    for (auto& tex : info.lstTex)
        if (engine::UITexture* target = tex.Get()) {
            target->SetTexture(texture);
            target->SetUvRect(rect);
        }
    // Callbacks may queue new requests; call a copy.
    auto callbacks = info.OnDownloadCompleteCallback;
    for (auto& callback : callbacks) callback(true);
}

// ---- the in-memory route ----------------------------------------------------------------

void VXDownload::DownloadEvtButtonUrl(const std::string& url, engine::UITexture* tex,
                                      DownloadCallback onDownloadCompleteCallback) {
    if (url.empty()) {
        engine::Log::Info("DownloadEvtButtonUrl URL is wrong : {}", url);
        if (onDownloadCompleteCallback) onDownloadCompleteCallback(false);
        return;
    }
    StartRoutine(MemoryRoute(url, engine::Ref<engine::UITexture>(tex), std::move(onDownloadCompleteCallback)));
}

// Address and callback are taken by value because the routine outlives the call that started it.
// The reference is asked for its target again after the wait, as the widget may be gone by then.
engine::Routine VXDownload::MemoryRoute(std::string url, engine::Ref<engine::UITexture> tex,
                                        DownloadCallback callback) {
    if (auto it = _dicMemoryCachedTexture.find(url); it != _dicMemoryCachedTexture.end()) {
        if (engine::UITexture* target = tex.Get()) target->SetTexture(it->second);
        if (callback) callback(true);
        co_return;
    }
    ++fetches;
    auto request = engine::HttpRequest::Get(url, {}, static_cast<int>(s_fetchTimeoutSeconds));
    request->Send();
    co_await engine::Until([request] { return request->IsDone(); });
    // Stays false for a failed request, an undecodable reply and a picture that is too small; the
    // callback at the end reports each of them.
    bool result = false;
    if (request->IsNetworkError() || request->IsHttpError()) {
        engine::Log::Error("VXDownload Error : {}", request->IsNetworkError()
                                                        ? request->Error()
                                                        : "HTTP " + std::to_string(request->ResponseCode()));
    } else {
        engine::Image image = engine::Image::Decode(request->Data());
        if (image.Empty()) {
            engine::Log::Error("VXDownload: {} is not a picture ({} bytes)", url, request->Data().size());
        } else if (image.width > kMinPictureSide && image.height > kMinPictureSide) {
            auto texture = engine::Texture::FromImage(ToRgb565(std::move(image)));
            // Two requests for one address can both miss the cache and fetch. The second emplace
            // then changes nothing, and showing it->second gives both widgets the same texture.
            auto [it, _] = _dicMemoryCachedTexture.emplace(url, texture);  // the first one stored stays
            if (engine::UITexture* target = tex.Get()) target->SetTexture(it->second);
            result = true;
        }
    }
    if (callback) callback(result);
}

#pragma once
// Pictures that come from outside the content bundles: players' profile photos and the
// images of notices, at addresses the server or the platform kit hands out.
//
// One VXDownload lives in the process (it keeps itself across scene changes). It fetches
// the queued addresses one at a time through the engine's HTTP client (http(s), "file://"
// and local paths), with a time-out so that a stalled fetch fails instead of holding the
// queue. Each picture is kept as a PNG file in the application's temporary cache folder,
// so that a later request for the same address needs no network, and is then decoded and
// put on the waiting UI textures. Photos are cropped to a centred square, and the decoded
// photo of a player is shared by every view that shows that player.
//
// Everything written stays inside the cache folder: the player id becomes one encoded path
// component, and a file is named by the hash of its whole address. A response that is not
// a picture is logged and written nowhere.
//
// The queue keeps insertion order; requests for a queued id join its entry. Main thread only.

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/callback.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/render/rect.h"
#include "engine/render/texture.h"

namespace engine {
class UITexture;
}

using DownloadCallback = engine::Callback<bool>;

// One queued picture.
struct VXDownloadInfo {
    std::string Id;  // player id, or the notice number in decimal
    std::string url;
    std::filesystem::path folderPath;
    bool removeCash = false;  // empty the folder before writing (photos: the newest only)
    bool fixedRatio = false;  // centred square crop (photos)
    bool isPhoto = false;
    std::vector<engine::Ref<engine::UITexture>> lstTex;        // each at most once
    std::vector<DownloadCallback> OnDownloadCompleteCallback;  // each distinct callback once
};

// One player's decoded photo and the views that show it.
class VXCacheInfo {
public:
    static inline int totalcount = 0;

    VXCacheInfo();
    explicit VXCacheInfo(const engine::Object* view);
    ~VXCacheInfo();
    VXCacheInfo(const VXCacheInfo&) = delete;
    VXCacheInfo& operator=(const VXCacheInfo&) = delete;

    void Add(const engine::Object* view);
    // False once no view is left (the texture is then dropped).
    bool Remove(const engine::Object* view);
    void RemoveAll();
    const engine::TexturePtr& texture() const { return texture2D; }
    // The photo and the address it was decoded from.
    void texture(engine::TexturePtr value, std::string url);
    const std::string& textureUrl() const { return _textureUrl; }
    size_t ViewCount() const { return profilePhotoList.size(); }

private:
    std::vector<engine::Ref<engine::Object>> profilePhotoList;
    engine::TexturePtr texture2D;
    std::string _textureUrl;
};

// What a profile-photo view hands the downloader: itself (compared by identity), its
// player, the photo address and the UI texture that shows the photo.
struct ProfilePhotoRequest {
    const engine::Object* view = nullptr;
    std::string playerId;
    std::string url;
    engine::UITexture* photo = nullptr;
};

class VXDownload : public engine::Component {
public:
    // The downloader the content services bring up with the process, or null (logged).
    static VXDownload* instance();
    // The same without the log line.
    static VXDownload* Existing() { return s_instance.Get(); }

    void DownloadPhoto(const ProfilePhotoRequest& profilePhoto, DownloadCallback onDownloadCompleteCallback = nullptr);
    void DownloadNotice(int noticeSeq, const std::string& url, engine::UITexture* tex,
                        DownloadCallback onDownloadCompleteCallback = nullptr);
    // Fetches, shows and keeps the picture in memory by address, without a file.
    void DownloadEvtButtonUrl(const std::string& url, engine::UITexture* tex,
                              DownloadCallback onDownloadCompleteCallback = nullptr);
    // The view no longer shows the player's photo; the photo goes with its last view.
    void RemoveCashInfo(const std::string& userId, const engine::Object* profilePhoto);
    // Forgets every decoded photo and the views that showed them (queue and files stay).
    void RemoveAll();

    // Inspection.
    size_t QueueSize() const { return _dicDownload.size(); }
    const VXCacheInfo* CacheInfo(const std::string& playerId) const;
    int downloadCount = 0;  // files fetched since the last release of unused assets
    int fetches = 0;        // network requests made (tests)

    // The cache file of an address in a folder (the name is derived from the whole address).
    static std::filesystem::path FilePath(const std::filesystem::path& folder, std::string_view url);
    // One path component that stands for `text` and cannot climb or split.
    static std::string SafeComponent(std::string_view text);
    // The application's temporary cache folder.
    static std::filesystem::path TemporaryCachePath();
    // The folders under it ({0} the cache folder, {1} the player id as one safe component):
    // a player's newest photo, the notice pictures, and the two of the earlier layout that
    // the downloader deletes when it comes up.
    static constexpr std::string_view kPhotoFolder = "{0}/.Photo/{1}/";
    static constexpr std::string_view kNoticeFolder = "{0}/.Notice/";
    static constexpr std::string_view kOldPhotoFolder = "{0}/Photo";
    static constexpr std::string_view kOldNoticeFolder = "{0}/Notice";
    static std::filesystem::path Folder(std::string_view format, std::string_view playerId = {});
    // The texture rectangle of a picture: the whole, or its centred square.
    static engine::Rect TextureRect(int width, int height, bool fixedRatio);

    // Settings of the process.
    static inline std::filesystem::path s_temporaryCachePath;  // empty: beside the bundle cache
    static inline double s_fetchTimeoutSeconds = 20;

    void Awake() override;
    void OnDestroy() override;

private:
    static constexpr int kUnloadAfterFiles = 10;
    static constexpr int kMinPictureSide = 10;  // pictures must be larger on both sides

    VXDownloadInfo* Find(const std::string& key);
    void Queue(std::string key, VXDownloadInfo info, engine::UITexture* tex, DownloadCallback callback);
    engine::Routine Worker();
    engine::Routine MemoryRoute(std::string url, engine::Ref<engine::UITexture> tex, DownloadCallback callback);
    void Store(const VXDownloadInfo& info, const std::filesystem::path& path, const std::vector<uint8_t>& data);
    void Apply(VXDownloadInfo& info, const std::filesystem::path& path);

    static inline engine::Ref<VXDownload> s_instance;
    // The queue in insertion order; keys are the kind and the id, so that a notice number
    // never merges with a player id.
    std::vector<std::pair<std::string, std::shared_ptr<VXDownloadInfo>>> _dicDownload;
    std::map<std::string, std::unique_ptr<VXCacheInfo>> _dicCacheInfo;
    std::map<std::string, engine::TexturePtr> _dicMemoryCachedTexture;
    engine::RoutineHandle _worker;
};

/*
 * Picks the picture for a player and puts it on a texture widget or hands it to a callback. Both
 * ways test in the same order: decoration id, empty address, built-in address, then download. The
 * first three end at once, with a content texture or with null, while a download runs as a
 * routine. Show keeps its download under one name on the widget, so that Cancel can stop it; Load
 * runs its download on ResourceManager and tests the owner when the result arrives.
 */
#include "game/app/profile_picture.h"

#include "common/Struct.pb.h"
#include "engine/core/node.h"
#include "engine/render/texture.h"
#include "engine/ui/sprite.h"
#include "game/app/url_textures.h"
#include "game/content/masters.h"
#include "game/content/resource_manager.h"
#include "game/core/user_data_manager.h"
#include "game/platform/user_profile_manager.h"

namespace {

// The one download a texture widget may hold.
constexpr const char* kDownload = "ProfilePicture";

// Only the part after the last slash is tested, so a dot in a folder name doesn't count:
// "a.b/icon" becomes "a.b/icon.png" and "a.b/icon.jpg" stays.
std::string WithExtension(std::string path) {
    std::string_view last = path;
    if (size_t slash = last.rfind('/'); slash != std::string_view::npos) last.remove_prefix(slash + 1);
    if (last.find('.') == std::string_view::npos) path += ".png";
    return path;
}

// "StreamingAssets/UserImages/icon_profile_npc_01/large" names "icon_profile_npc_01.png".
std::string BuiltInAsset(const std::string& url) {
    // The extra 1 skips the slash after the folder, so the address must have passed IsBuiltIn.
    std::string rest = url.substr(UserProfileUtility::s_streamingAssetsPath.size() + 1);
    for (const char* size : {"/large", "/small"})
        if (rest.ends_with(size)) rest.resize(rest.size() - std::string_view(size).size());
    // An ending already there is cut before one is added: "icon_profile_public.png/small" ends as
    // "icon_profile_public.png", without a doubled ".png".
    if (rest.ends_with(".png")) rest.resize(rest.size() - 4);
    return rest + ".png";
}

void Hide(engine::UITexture* texture) {
    texture->SetTexture(nullptr);
    texture->GetNode()->SetActive(false);
}

}  // namespace

std::string ProfilePicture::DecoThumbnailPath(int profilePhotoDecoId) {
    // Id 0 skips the lookup. A missing player state or an empty description also gives an empty
    // path.
    auto* user = profilePhotoDecoId != 0 ? UserDataManager::instance() : nullptr;
    auto row = user ? user->GetProfileDecoInfo(profilePhotoDecoId) : nullptr;
    if (!row || row->description.empty()) return {};
    return WithExtension(kDecoThumbnails + row->description);
}

bool ProfilePicture::IsBuiltIn(const std::string& url) {
    // The added slash keeps out a folder whose name merely begins the same way.
    return url.starts_with(UserProfileUtility::s_streamingAssetsPath + "/");
}

std::shared_ptr<engine::Texture> ProfilePicture::BuiltInPicture(const std::string& url) {
    return IsBuiltIn(url) ? FromContent(BuiltInAsset(url)) : nullptr;
}

std::shared_ptr<engine::Texture> ProfilePicture::FromContent(const std::string& path) {
    auto bytes = ResourceManager::Load(path);
    if (!bytes) return nullptr;
    return engine::Texture::FromMemory(std::span<const uint8_t>(bytes->data(), bytes->size()));
}

void ProfilePicture::Cancel(engine::UITexture* texture) {
    if (!texture) return;
    texture->StopRoutine(kDownload);
    texture->SetTexture(nullptr);
}

bool ProfilePicture::Show(engine::UITexture* texture, int profilePhotoDecoId, const std::string& largeImageUrl) {
    if (!texture) return false;
    // Comes before any choice, so that the old download stops even when the new picture is built
    // in or there is none.
    Cancel(texture);
    std::shared_ptr<engine::Texture> picture;
    if (profilePhotoDecoId != 0) {
        std::string path = DecoThumbnailPath(profilePhotoDecoId);
        picture = path.empty() ? nullptr : FromContent(path);
    } else if (largeImageUrl.empty()) {
        picture = nullptr;
    } else if (IsBuiltIn(largeImageUrl)) {
        picture = BuiltInPicture(largeImageUrl);
    } else {
        // An earlier call may have hidden the node, so it is switched on again before the download
        // starts.
        texture->GetNode()->SetActive(true);
        if (!texture->CanHostRoutines()) return false;
        texture->StartRoutine(kDownload, UrlTextures::SetTextureFromUrlAsync(texture, largeImageUrl));
        return true;
    }
    if (!picture) {
        Hide(texture);
        return false;
    }
    texture->GetNode()->SetActive(true);
    texture->SetTexture(std::move(picture));
    return true;
}

bool ProfilePicture::Show(engine::UITexture* texture, const Velmor::Struct::UserProfile& profile) {
    Velmor::Struct::UserProfile copy = profile;
    return Show(texture, profile.profilephotodecoid(), UserProfileUtility::LargeImageUrl(&copy));
}

void ProfilePicture::Load(int profilePhotoDecoId, const std::string& largeImageUrl, engine::Ref<engine::Node> owner,
                          std::function<void(std::shared_ptr<engine::Texture>)> done) {
    if (!done) return;
    // The immediate results below pass through this owner check too, not just the downloaded one.
    auto finish = [owner, done](std::shared_ptr<engine::Texture> texture) {
        if (owner) done(std::move(texture));
    };
    if (profilePhotoDecoId != 0) {
        std::string path = DecoThumbnailPath(profilePhotoDecoId);
        return finish(path.empty() ? nullptr : FromContent(path));
    }
    if (largeImageUrl.empty()) return finish(nullptr);
    if (IsBuiltIn(largeImageUrl)) return finish(BuiltInPicture(largeImageUrl));
    ResourceManager* host = ResourceManager::instance();
    if (!host) return finish(nullptr);
    host->StartRoutine(UrlTextures::DownloadTextureAsync(largeImageUrl, 0, 0, finish));
}

#pragma once
// The one way a player's picture reaches the screen: the equipped photo decoration's
// thumbnail ("Assets/AssetBundles/ProfileDeco_Thumbnail/" + its description) when one is
// set, else the profile's large picture address through the picture cache. Addresses under
// the built-in folder (the public, private and NPC pictures) are read from the content.
//
// A texture widget holds at most one download: showing another picture on a reused widget
// (a recycled row) first stops the one still running, so a late picture never lands on
// another player's row. Town sprites take the finished texture through Load.

#include <functional>
#include <memory>
#include <string>

#include "engine/core/object.h"

namespace engine {
class Node;
class Texture;
class UITexture;
}  // namespace engine
namespace Velmor::Struct {
class UserProfile;
}

class ProfilePicture {
public:
    static constexpr const char* kDecoThumbnails = "Assets/AssetBundles/ProfileDeco_Thumbnail/";

    // The thumbnail asset of a photo decoration; empty when the id is 0 or has no row of
    // "profile_photo_data".
    static std::string DecoThumbnailPath(int profilePhotoDecoId);

    // What a widget shows: with a decoration id its thumbnail (nothing when it has no row),
    // else the picture at the address (nothing when empty). The widget is hidden when there
    // is nothing to show; true when something is shown or on its way.
    static bool Show(engine::UITexture* texture, int profilePhotoDecoId, const std::string& largeImageUrl);
    // The same from a profile: its photo decoration, else its large picture address (the
    // profile is copied: the address lookup rewrites the record it is given).
    static bool Show(engine::UITexture* texture, const Velmor::Struct::UserProfile& profile);
    // Stops the widget's running download and clears its texture.
    static void Cancel(engine::UITexture* texture);

    // The texture for a town sprite; `done` runs once (null on failure) unless `owner` is gone.
    static void Load(int profilePhotoDecoId, const std::string& largeImageUrl, engine::Ref<engine::Node> owner,
                     std::function<void(std::shared_ptr<engine::Texture>)> done);

    // A picture from the content bundles or built-in resources by its path; null when missing.
    static std::shared_ptr<engine::Texture> FromContent(const std::string& path);
    // Whether an address names a built-in picture rather than one to download.
    static bool IsBuiltIn(const std::string& url);
    // The picture a built-in address names ("StreamingAssets/UserImages/icon_profile_public.png"
    // and its "/large" and "/small" forms), read from the content; null when missing.
    static std::shared_ptr<engine::Texture> BuiltInPicture(const std::string& url);
};

#pragma once
// The profiles of other players as the screens show them.
//
// UserProfileManager caches the player's own server profile, the friends' profiles the
// server pushes and the messenger profiles of the player's game friends from the kit, and
// offers two built-in NPC profiles for the rankings. UserProfileUtility turns a profile
// into what a screen shows: a name that respects the privacy flag and cannot break the
// fonts, names cut to a limit (in UTF-16 units, the kit's measure), and picture addresses
// in small or large size with built-in fallback icons.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "common/Struct.pb.h"
#include "consts/Enum.pb.h"
#include "engine/core/object.h"
#include "engine/values/ordered_map.h"
#include "game/core/singleton.h"

namespace engine {
class UITexture;
class UISprite;
}  // namespace engine

namespace Velmor::Social {
class FriendUserProfileSyncPush;
class MyProfileSyncPush;
}  // namespace Velmor::Social
struct ClientProfile;

class UserProfileManager : public Singleton<UserProfileManager> {
public:
    using Profile = Velmor::Struct::UserProfile;
    // Insertion-ordered: the random pick walks the push's order.
    using ProfileMap = engine::OrderedMap<std::string, Profile>;

    Profile NPC_1() const;
    Profile NPC_2() const;

    Profile* GetMyProfile() { return myFenwaProfile ? &*myFenwaProfile : nullptr; }
    std::optional<Profile> GetGameFriendsProfile(const std::string& userKey) const;
    ProfileMap& GetGameFriendsProfileList() { return fenwaFriends; }
    std::vector<std::string> GetGameFriendsUserKeys() const;
    Profile* GetUserProfile(const std::string& userKey);
    // A friend picked uniformly by the engine's random source; none without friends.
    Profile* GetRandomUserProfile();

    void InitFenwaProfile(const Velmor::Social::FriendUserProfileSyncPush& push);
    void InitFenwaProfile(const Velmor::Social::MyProfileSyncPush& push);
    void MyBadgeSync(int32_t badgeId, int32_t badgeDecoId);
    void MyProfileDecoSync(int32_t profileId);
    void MyTitleTagSync(int32_t titleTag);
    void InitOrvaneGameFriends(const std::vector<ClientProfile>& profiles);

    std::optional<Profile> myFenwaProfile;
    ProfileMap fenwaFriends;
    ProfileMap orvaneFriends;
};

class UserProfileUtility {
public:
    using Profile = Velmor::Struct::UserProfile;
    // The folder of the application's read-only built-in files.
    static inline std::string s_streamingAssetsPath = "StreamingAssets";
    static std::string PRIVATE_IMAGE_URL() { return s_streamingAssetsPath + "/UserImages/icon_profile_private.png"; }
    static std::string PUBLIC_IMAGE_URL() { return s_streamingAssetsPath + "/UserImages/icon_profile_public.png"; }

    // Every UTF-16 surrogate unit becomes "■", one for one.
    static std::string ValidateName(const std::string& name);
    // Messenger friends show their messenger name and picture: rewrites the record itself.
    static Profile* ToOrvaneInfo(Profile* profile);
    static bool IsPublic(Profile* profile);
    static std::optional<std::string> PrivateName(Profile* profile);
    static std::optional<std::string> DisplayName(Profile* profile);
    static std::optional<std::string> ToLimitedName(Profile* profile, int limit);
    static std::string ToLimitedName(const std::string& displayName, int limit);
    static std::string SmallImageUrl(Profile* profile);
    static std::string LargeImageUrl(Profile* profile);
    static std::string LargeImageUrl(const std::string& pictureUrl);
    static std::string OriginImageUrl(Profile* profile);
    static Profile* GetProfile(std::vector<Profile>& profiles, const std::string& userKey);
};

// The record behind the profile popup: what its opener learnt of the player.
struct UserProfileInfo {
    Velmor::Struct::UserProfile profile;
    int32_t stageNum = 0;
    int32_t starQty = 0;
    int32_t decoCount = 0;
    std::vector<bool> lstOpenTowns;             // one per town
    std::vector<int32_t> lstEquippedCharacter;  // character ids
    Velmor::Enum::HeartTreeGiftType heartTreeGiftType = Velmor::Enum::NONE_GIFT;
    int32_t badgeId = 0;
    int32_t badgeDecoItemUId = 0;
    int32_t profileDecoItemUId = 0;
    int32_t titleTagId = 0;
};

// A player's photo on a screen: the fallback picture, the texture the downloader fills and
// the emblem. The photo texture is the view the downloader keeps the picture for.
class ProfilePhoto {
public:
    ProfilePhoto(engine::UITexture* defaultPhoto, engine::UITexture* photo, engine::UISprite* photoEmblemSprite);

    // Shows this player's picture (fetched when the address is not empty).
    void Init(const std::string& id, const std::string& url);
    // Lets go of the shown picture.
    void Clear();
    // Clear, then forgets the scene objects.
    void Remove();
    // Shows or hides the fallback, the photo and the emblem together.
    void SetEnable(bool enable);

    engine::UITexture* photo() const;
    const std::string& playerId() const { return _playerId; }
    const std::string& profilePhotoURL() const { return _profilePhotoURL; }

private:
    engine::Ref<engine::UITexture> _defaultPhoto;
    engine::Ref<engine::UITexture> _photo;
    engine::Ref<engine::UISprite> _photoEmblemSprite;
    std::string _playerId;
    std::string _profilePhotoURL;
};

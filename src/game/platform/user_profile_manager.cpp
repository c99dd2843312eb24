// The profile cache and the display rules of names and pictures.
#include "game/platform/user_profile_manager.h"

#include "content/Social.pb.h"
#include "engine/core/node.h"
#include "engine/core/random.h"
#include "engine/ui/sprite.h"
#include "engine/values/text.h"
#include "game/content/vx_download.h"
#include "game/platform/platform_manager.h"
#include "game/ui/yu_utils.h"

namespace {

// Caches profiles from the server's pushes and the messenger kit, and works out which name and
// picture address a screen shows for them. The display rules that take a profile pointer first
// pass it through ToOrvaneInfo, which may overwrite the caller's record, and most then ask
// IsPublic whether to mask it. Names are measured and cut through Units, so every length counts
// UTF-16 units. ProfilePhoto passes a picture address to the downloader and tells it to let go
// before the texture is used for another player.
constexpr char32_t kBox = U'\u25A0';

// The name as UTF-16 units would count it, each surrogate unit already a box.
std::u32string Units(const std::string& name) {
    std::u32string units;
    for (char32_t c : engine::ToUtf32(name)) {
        // Such a code point takes two units in UTF-16: "A" followed by an emoji gives three
        // entries, the letter and two boxes. A cut at any index can then never leave half a
        // character.
        if (c > 0xFFFF) {
            units += kBox;
            units += kBox;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            // A surrogate on its own has no valid UTF-8 form, so it becomes one box.
            units += kBox;
        } else {
            units += c;
        }
    }
    return units;
}

UserProfileManager::Profile Npc(const char* key, const char* picture, const char* nameKey) {
    UserProfileManager::Profile npc;
    npc.set_userkey(key);
    npc.set_profileimgurl(UserProfileUtility::s_streamingAssetsPath + picture);
    npc.set_displayname(YUUtils::GetText(nameKey));
    // Marked public so that IsPublic lets the translated name through instead of the masked one.
    npc.set_ispublicpi(true);
    npc.set_decocount(-1);
    return npc;
}

}  // namespace

// ---- the cache ------------------------------------------------------------------------------

UserProfileManager::Profile UserProfileManager::NPC_1() const {
    return Npc("NPC_CLOUD_ROBOT", "/UserImages/icon_profile_npc_01", "text_rank_page_14");
}
UserProfileManager::Profile UserProfileManager::NPC_2() const {
    return Npc("NPC_ZIBZIB_CAT", "/UserImages/icon_profile_npc_02", "text_rank_page_15");
}

std::optional<UserProfileManager::Profile> UserProfileManager::GetGameFriendsProfile(const std::string& userKey) const {
    // A pushed friend with the same key wins over a built-in NPC. The result is a copy, so
    // changing it does not touch the cache.
    if (const Profile* p = fenwaFriends.Find(userKey)) return *p;
    if (userKey == "NPC_CLOUD_ROBOT") return NPC_1();
    if (userKey == "NPC_ZIBZIB_CAT") return NPC_2();
    return std::nullopt;
}

std::vector<std::string> UserProfileManager::GetGameFriendsUserKeys() const {
    std::vector<std::string> keys;
    for (const auto& [key, profile] : fenwaFriends) keys.push_back(key);
    return keys;
}

UserProfileManager::Profile* UserProfileManager::GetUserProfile(const std::string& userKey) {
    // The pointer leads into the cache, so edits through it stay. Do not keep a friend's pointer
    // across the next friends push, which clears the map.
    if (Profile* p = fenwaFriends.Find(userKey)) return p;
    if (myFenwaProfile && myFenwaProfile->userkey() == userKey) return &*myFenwaProfile;
    return nullptr;
}

UserProfileManager::Profile* UserProfileManager::GetRandomUserProfile() {
    int n = engine::Random::Range(0, static_cast<int>(fenwaFriends.Size()));
    // Entries are counted off in push order: n = 2 returns the third friend. Without friends the
    // loop body never runs and null comes back, whatever n is.
    int i = 0;
    for (auto& [key, profile] : fenwaFriends)
        if (i++ == n) return &profile;
    return nullptr;
}

void UserProfileManager::InitFenwaProfile(const Velmor::Social::FriendUserProfileSyncPush& push) {
    // A push replaces the whole list, so a friend it does not name is gone afterwards.
    fenwaFriends.Clear();
    for (const auto& profile : push.frienduserprofiles()) fenwaFriends.Set(profile.userkey(), profile);
}

void UserProfileManager::InitFenwaProfile(const Velmor::Social::MyProfileSyncPush& push) {
    myFenwaProfile = push.myprofile();
    // Texts that name the player ("$username") take the own profile's name.
    if (!YUUtils::s_userName)
        YUUtils::s_userName = [] {
            // The profile is looked up at each call and not captured, so the hook, set once, also
            // gives the name from later pushes.
            auto* me = UserProfileManager::instance().GetMyProfile();
            return me ? me->displayname() : std::string();
        };
}

void UserProfileManager::MyBadgeSync(int32_t badgeId, int32_t badgeDecoId) {
    // Without an own profile the update is dropped, not kept for later; the two syncs below do the
    // same.
    if (!myFenwaProfile) return;
    myFenwaProfile->set_badgeid(badgeId);
    myFenwaProfile->set_badgedecoitemuid(badgeDecoId);
}

void UserProfileManager::MyProfileDecoSync(int32_t profileId) {
    if (myFenwaProfile) myFenwaProfile->set_profilephotodecoid(profileId);
}

void UserProfileManager::MyTitleTagSync(int32_t titleTag) {
    if (myFenwaProfile) myFenwaProfile->set_titletagid(titleTag);
}

void UserProfileManager::InitOrvaneGameFriends(const std::vector<ClientProfile>& profiles) {
    orvaneFriends.Clear();
    for (const auto& friendProfile : profiles) {
        // Only key, name and picture are filled. The other fields keep their defaults, so these
        // records serve as overrides for ToOrvaneInfo, not as full profiles.
        Profile profile;
        profile.set_profileimgurl(friendProfile.pictureUrl);
        profile.set_userkey(friendProfile.userKey);
        profile.set_displayname(friendProfile.displayName);
        orvaneFriends.Set(friendProfile.userKey, profile);
    }
}

// ---- display rules ----------------------------------------------------------------------------

std::string UserProfileUtility::ValidateName(const std::string& name) { return engine::ToUtf8(Units(name)); }

UserProfileUtility::Profile* UserProfileUtility::ToOrvaneInfo(Profile* profile) {
    if (!profile) return nullptr;
    // Repeating this on the same record copies the same two fields again, so nested calls such as
    // DisplayName, IsPublic and PrivateName do no harm. An empty kit picture also replaces the
    // server's, and the fallback icon is then shown.
    if (const Profile* kit = UserProfileManager::instance().orvaneFriends.Find(profile->userkey())) {
        profile->set_displayname(kit->displayname());
        profile->set_profileimgurl(kit->profileimgurl());
    }
    return profile;
}

bool UserProfileUtility::IsPublic(Profile* profile) {
    if (!ToOrvaneInfo(profile)) return false;
    // A messenger friend counts as public even when the profile's own flag says otherwise.
    if (UserProfileManager::instance().orvaneFriends.Contains(profile->userkey())) return true;
    auto* facade = PlatformManager::Existing();
    // The empty key is ruled out first, or a profile without a key would match a facade whose key
    // is empty too and pass for the player's own.
    if (facade && !profile->userkey().empty() && profile->userkey() == facade->userKey()) return true;
    return profile->ispublicpi();
}

std::optional<std::string> UserProfileUtility::PrivateName(Profile* profile) {
    if (!ToOrvaneInfo(profile)) return std::nullopt;
    const std::string& name = profile->displayname();
    if (name.empty()) return std::string();
    // "Comet" becomes "C***", and a name that starts with an emoji becomes one box and "***". An
    // empty name has returned above as an empty string, without the stars.
    return engine::ToUtf8(Units(name).substr(0, 1)) + "***";
}

std::optional<std::string> UserProfileUtility::DisplayName(Profile* profile) {
    if (!ToOrvaneInfo(profile) || profile->displayname().empty()) return std::nullopt;
    if (IsPublic(profile)) return ValidateName(profile->displayname());
    return PrivateName(profile);
}

std::optional<std::string> UserProfileUtility::ToLimitedName(Profile* profile, int limit) {
    if (!ToOrvaneInfo(profile) || profile->displayname().empty()) return std::nullopt;
    // The limit does not apply to a masked name: it has four units at most, so "C***" comes back
    // even for a limit of 2.
    if (!IsPublic(profile)) return PrivateName(profile);
    return ToLimitedName(profile->displayname(), limit);
}

std::string UserProfileUtility::ToLimitedName(const std::string& displayName, int limit) {
    std::u32string units = Units(displayName);
    // The limit counts the units kept, and the dots come on top: "Comets" with limit 4 gives
    // "Come...", while a name of exactly 4 units stays whole. A negative limit turns the cut off.
    if (limit >= 0 && units.size() > static_cast<size_t>(limit))
        return engine::ToUtf8(units.substr(0, static_cast<size_t>(limit))) + "...";
    return engine::ToUtf8(units);
}

std::string UserProfileUtility::SmallImageUrl(Profile* profile) {
    if (!ToOrvaneInfo(profile)) return {};
    if (!IsPublic(profile)) return PRIVATE_IMAGE_URL();
    // The size suffix goes only on a stored address; the fallback icon is already a complete file
    // name.
    return profile->profileimgurl().empty() ? PUBLIC_IMAGE_URL() : profile->profileimgurl() + "/small";
}

std::string UserProfileUtility::LargeImageUrl(Profile* profile) {
    if (!ToOrvaneInfo(profile)) return {};
    if (!IsPublic(profile)) return PRIVATE_IMAGE_URL();
    return LargeImageUrl(profile->profileimgurl());
}

std::string UserProfileUtility::LargeImageUrl(const std::string& pictureUrl) {
    return pictureUrl.empty() ? PUBLIC_IMAGE_URL() : pictureUrl + "/large";
}

std::string UserProfileUtility::OriginImageUrl(Profile* profile) {
    // Neither the privacy check nor a fallback icon takes part here: the address comes back as
    // stored, empty included.
    if (!ToOrvaneInfo(profile)) return {};
    return profile->profileimgurl();
}

UserProfileUtility::Profile* UserProfileUtility::GetProfile(std::vector<Profile>& profiles,
                                                            const std::string& userKey) {
    for (auto& profile : profiles)
        if (profile.userkey() == userKey) return &profile;
    return nullptr;
}

// ---- a photo on a screen ---------------------------------------------------------------------------

ProfilePhoto::ProfilePhoto(engine::UITexture* defaultPhoto, engine::UITexture* photo,
                           engine::UISprite* photoEmblemSprite)
    : _defaultPhoto(defaultPhoto), _photo(photo), _photoEmblemSprite(photoEmblemSprite) {}

engine::UITexture* ProfilePhoto::photo() const { return _photo.Get(); }

void ProfilePhoto::Init(const std::string& id, const std::string& url) {
    // This must come before the new id is stored, because Clear names the old _playerId to the
    // downloader.
    Clear();
    _playerId = id;
    _profilePhotoURL = url;
    // Without an address the photo keeps the null texture that Clear gave it.
    if (url.empty() || !_photo) return;
    if (VXDownload* download = VXDownload::instance())
        download->DownloadPhoto({_photo.Get(), _playerId, _profilePhotoURL, _photo.Get()});
}

void ProfilePhoto::Clear() {
    if (!_photo) return;
    if (VXDownload* download = VXDownload::Existing()) download->RemoveCashInfo(_playerId, _photo.Get());
    _photo->SetTexture(nullptr);
}

void ProfilePhoto::Remove() {
    // Clear works through _photo, so it has to run before the references are dropped.
    Clear();
    if (_defaultPhoto) _defaultPhoto->SetTexture(nullptr);
    _defaultPhoto = {};
    _photo = {};
    _photoEmblemSprite = {};
}

void ProfilePhoto::SetEnable(bool enable) {
    if (_defaultPhoto) _defaultPhoto->GetNode()->SetActive(enable);
    if (_photo) _photo->GetNode()->SetActive(enable);
    if (_photoEmblemSprite) _photoEmblemSprite->GetNode()->SetActive(enable);
}

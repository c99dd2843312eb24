#pragma once
// Which town the scene shows: the player's own, or another player's during a visit, and what
// the visit reply brought: whose town, where the camera starts and how far that player has
// come, the characters they have equipped, the heart-tree lists of the visit, the deco bells
// a visitor may take and the profiles of their friends for the visit bar. One record for the
// process; the world runtime writes whether a visit runs (`PlayerPlace::Visiting`) and
// `isNPC`, SetInfo the rest.

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "game/core/singleton.h"

namespace Velmor::Social {
class VisitWorldRes;
}
namespace Velmor::Struct {
class Character;
class Town;
class UserProfile;
}  // namespace Velmor::Struct
struct CharacterdataSQLData;

class WorldVisitInfo : public Singleton<WorldVisitInfo> {
public:
    using Profile = std::shared_ptr<const Velmor::Struct::UserProfile>;

    bool isNPC = false;
    std::string targetUserKey;
    Profile targetProfile;
    int friendTown = 1;  // E_FRIENDS_TOWN_TYPE
    int focusTown = 1;
    int friendEpisode = 1;
    std::vector<Profile> Profiles;
    std::vector<Profile> FriendProfiles;
    std::vector<std::string> HeartTreeUserKeys;
    std::vector<std::string> NoHeartTreeGiftUserKeys;
    bool isAbleSendHeart = false;

    // Fills the record from a visit reply that allows the visit.
    void SetInfo(const Velmor::Social::VisitWorldRes& reply);
    void ClearSpecialReward();
    bool HasSpecialReward(int town) const { return _specialRewardTowns.contains(town); }
    int GetSpecialRewardCount(int articleId) const;
    // The visited player's equipped character row for a character index; a new empty row
    // when none (not stored).
    std::shared_ptr<const CharacterdataSQLData> GetEquippedCharacterTable(int friendsIndex) const;
    std::shared_ptr<const Velmor::Struct::Character> GetEquippedCharacter(int friendsIndex) const;
    Profile FindProfile(const std::string& userKey) const;

    // The two built-in non-player towns.
    static constexpr const char* kNpc1 = "NPC_CLOUD_ROBOT";
    static constexpr const char* kNpc2 = "NPC_ZIBZIB_CAT";
    // UserProfileManager's NPC profiles (built-in ones without it) and the kit's messenger friends.
    static Profile NpcProfile(int which);
    static inline std::function<Velmor::Struct::UserProfile(int which)> npcProfile;
    static inline std::function<bool(const std::string& userKey)> isKitFriend;

    // The episode of a town from its articles' key names ("town01_0801_house12": 8).
    static int EpisodeOf(const Velmor::Struct::Town& town);

private:
    std::map<int, std::shared_ptr<const CharacterdataSQLData>> _equipedCharacterTable;
    std::map<int, std::shared_ptr<const Velmor::Struct::Character>> _equipedCharacter;
    std::set<int> _specialRewardTowns;
    std::map<int, int> _specialRewardCount;
};

#pragma once
// The friends' rules on the server: who the player's friends are (the scenario's "friends"
// and the two built-in non-player towns), the game day that the daily lists follow, those
// lists, and what a profile carries (badge, title tag, photo decoration, points).
//
// Scenario friend fields: "userKey", "name", "picture", "providerKey", "stage", "world",
// "town", "decos", "articles", "badge", "badgeDeco", "titleTag", "photoDeco", "decoPoints",
// "stars", "characters" (equipped character ids), "giftsReceived" (daily gifts the friend holds
// today from other players).
//
// Player fields:
//   "social" { "day": "<day key>", "<list>": [user keys] }: the lists of the current day,
//            emptied when the day changes
//   "badgeDecos", "photoDecos"  owned decorations, in the order got
//   "badgeDeco", "photoDeco", "titleTag"  the equipped ones (0: none)

#include <string>
#include <vector>

#include "local/server/handler.h"

namespace Velmor::Struct {
class UserProfile;
}

namespace local::social {

// The lists that start empty every game day.
inline constexpr const char* kHeartsGiven = "heartsGiven";        // friends given a heart
inline constexpr const char* kGiftsTaken = "giftTaken";           // friends whose tree gift was taken
inline constexpr const char* kHeartsAsked = "heartsAsked";        // friends asked for a heart
inline constexpr const char* kDailyGifts = "dailyGifts";          // friends given the daily popup's gift
inline constexpr const char* kInvites = "invites";                // provider keys invited
inline constexpr const char* kDecoBellsTaken = "decoBellsTaken";  // "<friend>/<article>" whose bells were taken

// A player the rules know, as other players see them.
struct Friend {
    std::string key, name, picture, providerKey;
    int stage = 1, world = 1, town = 1;
    std::vector<int> decos;
    Json articles = Json::object();  // "<article>": variation
    int badge = 0, badgeDeco = 0, titleTag = 0, photoDeco = 0;
    int decoPoints = 0, stars = 0;
    std::vector<int> characters;  // the kinds in the friend's town slots
    int characterLevel = 1;
    int giftsReceived = 0;
    bool npc = false;
};

// The user keys of the two non-player towns.
inline constexpr const char* kNonPlayerKeys[] = {"NPC_CLOUD_ROBOT", "NPC_ZIBZIB_CAT"};

// A friend of the scenario or a non-player town; false for anyone else (the player too).
bool FindFriend(const HandlerContext& ctx, const std::string& key, Friend& out);
// The scenario's friends, in its order (no non-player town).
std::vector<Friend> Friends(const HandlerContext& ctx);

// The game day of a moment: the date at UTC+9, "YYYY-MM-DD"; it turns at 15:00 UTC.
std::string DayKey(int64_t nowMillis);
// Today's list of that name, emptied first when the stored day is not today.
Json& DayList(HandlerContext& ctx, const char* list);
bool DayListed(HandlerContext& ctx, const char* list, const std::string& key);
void DayAdd(HandlerContext& ctx, const char* list, const std::string& key);

// The badge that a star total earns: the last "badge_data" row it reaches, 0 below the first.
int BadgeOfStars(const HandlerContext& ctx, int stars);
// "badge_data" in id order: id and the stars it needs.
struct BadgeRow {
    int id = 0, stars = 0;
};
std::vector<BadgeRow> Badges(const HandlerContext& ctx);

// The player's own facts.
int OwnStars(const HandlerContext& ctx);
int OwnBadge(const HandlerContext& ctx);
int OwnDecoPoints(const HandlerContext& ctx);
int OwnInt(const HandlerContext& ctx, const char* field);
std::vector<int> OwnList(const HandlerContext& ctx, const char* field);

void FillProfile(const Friend& f, Velmor::Struct::UserProfile& out);
void FillOwnProfile(const HandlerContext& ctx, Velmor::Struct::UserProfile& out);

}  // namespace local::social

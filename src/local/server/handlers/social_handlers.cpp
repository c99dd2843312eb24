// The friends' leaderboards, any player's profile (the own one included), the badge profile,
// the badge and photo inventories with their equips, and a player's character collection.

#include <algorithm>

#include "common/Error.pb.h"
#include "common/Struct.pb.h"
#include "content/Social.pb.h"
#include "game/core/stable_sort.h"
#include "local/server/handlers/character_rules.h"
#include "local/server/handlers/social_rules.h"
#include "local/server/handlers/stage_rules.h"

namespace local::social {
namespace {

// Towns are numbered in one run through both worlds, so world 2, town 3 is number 9 + 3 = 12 of
// 18. The profile replies send one open flag for each of these numbers, in that order.
constexpr int kTownsPerWorld = 9;
constexpr int kWorlds = 2;

// Used for owned decorations and for dropping repeated kinds; the search is linear, and an empty
// list holds nothing.
bool Has(const std::vector<int>& ids, int id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

// One leaderboard: the player and the friends, best score first; ties keep the player's row
// first, then the scenario's order. Each key once, with its profile; the NPC rows are the
// client's own.
template <class Res, class Score>
void Leaderboard(HandlerContext& ctx, Res& res, Score score) {
    // Only what the ranking needs is sorted; the profiles go into the reply in the order they are
    // read, so the client has to match them to the rankings by user key.
    struct Entry {
        std::string key;
        int score = 0;
    };
    std::vector<Entry> entries;
    Velmor::Struct::UserProfile own;
    FillOwnProfile(ctx, own);
    // The score is read from the filled profile, so a row's score and the profile sent beside it
    // cannot differ. FillOwnProfile has to run before this.
    entries.push_back({own.userkey(), score(own)});
    *res.add_profiles() = own;
    // Starting with the player's own key also drops a scenario friend who carries that key, not
    // just a friend listed twice.
    std::vector<std::string> seen{own.userkey()};
    for (const Friend& f : Friends(ctx)) {
        if (std::find(seen.begin(), seen.end(), f.key) != seen.end()) continue;
        seen.push_back(f.key);
        Velmor::Struct::UserProfile p;
        FillProfile(f, p);
        entries.push_back({f.key, score(p)});
        *res.add_profiles() = p;
    }
    // The comparison looks at the score alone, so the order of ties rests on the sort being stable
    // and on the player having been added first.
    StableSortBy(entries, [](const Entry& a, const Entry& b) { return a.score > b.score; });
    // The rank is the place in the sorted list, so equal scores do not share one. With the player
    // at 50 and friends at 70 and 50, the ranks are 1 for the 70, 2 for the player and 3 for the
    // other 50.
    for (size_t i = 0; i < entries.size(); ++i) {
        auto* row = res.add_rankings();
        row->set_ranking(static_cast<int>(i) + 1);
        row->set_userkey(entries[i].key);
        row->set_score(entries[i].score);
    }
    // DayList may change the player's data even on this read: on the first call of a new game day
    // it empties the lists, so yesterday's hearts and gifts no longer block anyone.
    for (const Json& key : DayList(ctx, kHeartsGiven)) res.add_unablegivehpuserkeys(key.get<std::string>());
    for (const Json& key : DayList(ctx, kGiftsTaken)) res.add_nohearttreegiftuserkeys(key.get<std::string>());
    for (const char* npc : kNonPlayerKeys) res.add_nohearttreegiftuserkeys(npc);  // their trees hold no gift
    res.add_nohearttreegiftuserkeys(ctx.userKey);  // nor does the player's own, for the player
}

void EnterDecoLeaderboard(HandlerContext& ctx, const Velmor::Social::EnterDecoLeaderboardReq&,
                          Velmor::Social::EnterDecoLeaderboardRes& res) {
    // Scores by decoration points: OwnDecoPoints for the player, the scenario's figure or its
    // default for a friend.
    Leaderboard(ctx, res, [](const Velmor::Struct::UserProfile& p) { return p.decocount(); });
}

void EnterMainStageLeaderboard(HandlerContext& ctx, const Velmor::Social::EnterMainStageLeaderboardReq&,
                               Velmor::Social::EnterMainStageLeaderboardRes& res) {
    Leaderboard(ctx, res, [](const Velmor::Struct::UserProfile& p) { return p.mainstageno(); });
}

// Any friend's profile, a non-player town's, or the player's own.
void GetUserProfile(HandlerContext& ctx, const Velmor::Social::GetUserProfileReq& req,
                    Velmor::Social::GetUserProfileRes& res) {
    res.set_userkey(req.userkey());
    // The player is answered from the stored data before any search, because FindFriend knows only
    // the scenario's friends and the non-player towns.
    if (req.userkey() == ctx.userKey) {
        int stage = stage::CurrentStage(ctx);
        res.set_stageno(stage);
        // Without a town object an empty one stands in, and the defaults below give world 1, town
        // 1. The reference is bound to a temporary copy, which lives until the end of this branch.
        const Json& place =
            ctx.player.contains("town") && ctx.player["town"].is_object() ? ctx.player["town"] : Json::object();
        int world = std::clamp(place.value("world", 1), 1, kWorlds);
        int town = std::clamp(place.value("town", 1), 1, kTownsPerWorld);
        // The clamped values keep this between 1 and 18. World 2, town 3 gives 12: the first 12
        // flags are true and the last 6 false.
        int opened = (world - 1) * kTownsPerWorld + town;
        for (int t = 1; t <= kWorlds * kTownsPerWorld; ++t) res.add_isopentowns(t <= opened);
        for (const Json& c : character::List(ctx))
            if (c.is_object() && character::InSlot(c, "normal")) res.add_equippedcharitemuids(character::KindOf(c));
        res.set_badgeid(OwnBadge(ctx));
        res.set_badgedecoitemuid(OwnInt(ctx, "badgeDeco"));
        res.set_titletagid(OwnInt(ctx, "titleTag"));
        res.set_profilephotodecoid(OwnInt(ctx, "photoDeco"));
        res.set_starqty(OwnStars(ctx));
        res.set_decocount(OwnDecoPoints(ctx));
        // Agrees with the leaderboard, which lists the player's own key among the trees without a
        // gift.
        res.set_hearttreegift(false);
        return;
    }
    Friend f;
    if (!FindFriend(ctx, req.userkey(), f)) return ctx.Fail(Velmor::Error::INVALID_USER_KEY);
    res.set_stageno(f.stage);
    // No clamp is needed here: FromScenario has already limited both values, and a non-player town
    // keeps the default world 1.
    int opened = (f.world - 1) * kTownsPerWorld + f.town;
    for (int t = 1; t <= kWorlds * kTownsPerWorld; ++t) res.add_isopentowns(t <= opened);
    for (int id : f.characters) res.add_equippedcharitemuids(id);
    res.set_badgeid(f.badge);
    res.set_badgedecoitemuid(f.badgeDeco);
    res.set_titletagid(f.titleTag);
    res.set_profilephotodecoid(f.photoDeco);
    // A friend's tree offers its gift until the key is on today's list, and offers it again once
    // the game day turns. Non-player towns never offer one, as on the leaderboard.
    res.set_hearttreegift(!f.npc && !DayListed(ctx, kGiftsTaken, f.key));
    res.set_starqty(f.stars);
    res.set_decocount(f.decoPoints);
}

// The badge profile; the empty key asks for the player's own.
void GetUserBadgeProfile(HandlerContext& ctx, const Velmor::Social::GetUserBadgeProfileReq& req,
                         Velmor::Social::GetUserBadgeProfileRes& res) {
    if (req.userkey().empty() || req.userkey() == ctx.userKey) {
        res.set_userkey(ctx.userKey);
        res.set_stageno(stage::CurrentStage(ctx));
        res.set_laststageno(stage::LastStage(ctx));
        res.set_starqty(OwnStars(ctx));
        res.set_badgeid(OwnBadge(ctx));
        res.set_badgedecoitemuid(OwnInt(ctx, "badgeDeco"));
        return;
    }
    Friend f;
    if (!FindFriend(ctx, req.userkey(), f)) return ctx.Fail(Velmor::Error::INVALID_USER_KEY);
    res.set_userkey(f.key);
    res.set_stageno(f.stage);
    // Read from the context as in the player's own branch; it does not depend on the friend.
    res.set_laststageno(stage::LastStage(ctx));
    res.set_starqty(f.stars);
    // A badge of 0 means that the scenario named none, so it is worked out from the stars. With
    // steps at 30, 90 and 180, a friend with 100 stars shows badge 2.
    res.set_badgeid(f.badge ? f.badge : BadgeOfStars(ctx, f.stars));
    res.set_badgedecoitemuid(f.badgeDeco);
}

// Reads the decoration back from the player's data, so it must be called after the new value is
// stored, or the push would carry the old one.
void PushBadge(HandlerContext& ctx) {
    Velmor::Social::MyBadgeSyncPush push;
    push.set_badgeid(OwnBadge(ctx));
    push.set_badgedecoitemuid(OwnInt(ctx, "badgeDeco"));
    ctx.AddPush(push);
}

// Like PushBadge, it sends what is stored at the time of the call.
void PushPhoto(HandlerContext& ctx) {
    Velmor::Social::MyProfilePhotoDecoSyncPush push;
    push.set_decoid(OwnInt(ctx, "photoDeco"));
    ctx.AddPush(push);
}

void GetBadgeDecoInventory(HandlerContext& ctx, const Velmor::Social::GetBadgeDecoInventoryReq&,
                           Velmor::Social::GetBadgeDecoInventoryRes& res) {
    res.set_badgeid(OwnBadge(ctx));
    for (int id : OwnList(ctx, "badgeDecos")) res.add_badgedecoitemuids(id);
    res.set_equippedbadgedecoitemuid(OwnInt(ctx, "badgeDeco"));
}

// The id 0 takes the decoration off and needs no ownership. Both checks come before the write, so
// a refused request changes nothing and sends no push.
void EquipBadgeDeco(HandlerContext& ctx, const Velmor::Social::EquipBadgeDecoReq& req,
                    Velmor::Social::EquipBadgeDecoRes& res) {
    int id = req.badgedecoitemuid();
    if (id != 0 && !Has(OwnList(ctx, "badgeDecos"), id)) return ctx.Fail(Velmor::Error::NOT_ENOUGH_BADGE_DECO);
    // Also refuses 0 when nothing is equipped, since the stored value is then 0 too.
    if (id == OwnInt(ctx, "badgeDeco")) return ctx.Fail(Velmor::Error::ALREADY_EQUIPPED_BADGE_DECO);
    ctx.player["badgeDeco"] = id;
    res.set_badgedecoitemuid(id);
    PushBadge(ctx);
}

void GetProfilePhotoDecoInventory(HandlerContext& ctx, const Velmor::Social::GetProfilePhotoDecoInventoryReq&,
                                  Velmor::Social::GetProfilePhotoDecoInventoryRes& res) {
    for (int id : OwnList(ctx, "photoDecos")) res.add_profilephotodecoitemuids(id);
    res.set_equippedprofilephotodecoitemuid(OwnInt(ctx, "photoDeco"));
}

// Follows the same steps as EquipBadgeDeco, with the photo list, field and errors: 0 takes the
// decoration off, and the value is stored before PushPhoto reads it.
void EquipProfilePhotoDeco(HandlerContext& ctx, const Velmor::Social::EquipProfilePhotoDecoReq& req,
                           Velmor::Social::EquipProfilePhotoDecoRes& res) {
    int id = req.profilephotodecoitemuid();
    if (id != 0 && !Has(OwnList(ctx, "photoDecos"), id)) return ctx.Fail(Velmor::Error::NOT_ENOUGH_PROFILE_PHOTO_DECO);
    if (id == OwnInt(ctx, "photoDeco")) return ctx.Fail(Velmor::Error::ALREADY_EQUIPPED_PROFILE_PHOTO_DECO);
    ctx.player["photoDeco"] = id;
    res.set_profilephotodecoitemuid(id);
    PushPhoto(ctx);
}

// The player's own book, or a friend's: what the friend has equipped stands for what they own.
void GetUserCharacterCollection(HandlerContext& ctx, const Velmor::Social::GetUserCharacterCollectionReq& req,
                                Velmor::Social::GetUserCharacterCollectionRes& res) {
    res.set_userkey(req.userkey());
    if (req.userkey() == ctx.userKey) {
        // The player may hold several characters of one kind, while the book counts kinds: kinds
        // 3, 3 and 7 are sent as 3 and 7, in the order first met.
        std::vector<int> owned;
        for (const Json& c : character::List(ctx))
            if (c.is_object() && !Has(owned, character::KindOf(c))) owned.push_back(character::KindOf(c));
        for (int id : owned) res.add_curownedcharuids(id);
        for (int id : character::Collected(ctx)) res.add_collectioncharuids(id);
        for (int kind : character::ClosedKinds(ctx)) res.add_closedcharuids(kind);
        res.set_charactermaxinventory(character::MaxInventory(ctx));
        return;
    }
    Friend f;
    if (!FindFriend(ctx, req.userkey(), f)) return ctx.Fail(Velmor::Error::INVALID_USER_KEY);
    // The same ids fill both lists, so a friend's book never shows a kind as collected but no
    // longer owned. They are sent as the scenario lists them, repeats included.
    for (int id : f.characters) {
        res.add_curownedcharuids(id);
        res.add_collectioncharuids(id);
    }
    // The closed kinds and the inventory limit come from the context for a friend as well, as a
    // Friend carries neither.
    for (int kind : character::ClosedKinds(ctx)) res.add_closedcharuids(kind);
    res.set_charactermaxinventory(character::MaxInventory(ctx));
}

// The handlers are registered while this constant is initialized, before any code calls them by
// name. The chain stops at the first Add that returns false, leaving the later ones unregistered.
// A new handler in this namespace has to be added here too.
const bool registered = Handlers::Add(&EnterDecoLeaderboard) && Handlers::Add(&EnterMainStageLeaderboard) &&
                        Handlers::Add(&GetUserProfile) && Handlers::Add(&GetUserBadgeProfile) &&
                        Handlers::Add(&GetBadgeDecoInventory) && Handlers::Add(&EquipBadgeDeco) &&
                        Handlers::Add(&GetProfilePhotoDecoInventory) && Handlers::Add(&EquipProfilePhotoDeco) &&
                        Handlers::Add(&GetUserCharacterCollection);

}  // namespace
}  // namespace local::social

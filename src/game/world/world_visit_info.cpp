/*
 * Turns a visit reply into the record the town scene reads, and answers lookups on it. SetInfo
 * copies the reply once to the heap; the reply's profiles and the equipped characters point into
 * that copy and share its ownership, so holding one of them keeps the whole copy alive. The
 * profile list has to be filled before the friends and the target, since both are resolved by
 * FindProfile over it. Each SetInfo replaces what the previous visit left in the lists and maps it
 * fills.
 */
#include "game/world/world_visit_info.h"

#include <algorithm>
#include <charconv>

#include "content/Social.pb.h"
#include "engine/core/log.h"
#include "game/content/masters.h"
#include "game/content/sqlite_data_manager.h"
#include "game/core/extension.h"
#include "game/ui/yu_utils.h"
#include "game/world/bonus_deco_manager.h"
#include "game/world/world_tables.h"

namespace {

// The highest town index of a world, the first on a tie; null when none is valid.
const Velmor::Struct::Town* CurrentTown(const Velmor::Struct::World& world, int& index) {
    // Points into `world`, so the result is good only while that message lives unchanged.
    const Velmor::Struct::Town* best = nullptr;
    index = 0;
    for (const auto& town : world.towns()) {
        int i = Extension::ToFriendsIndex(static_cast<int>(world.worldtype()), static_cast<int>(town.towntype()));
        if (i > index) {
            index = i;
            best = &town;
        }
    }
    return best;
}

}  // namespace

WorldVisitInfo::Profile WorldVisitInfo::NpcProfile(int which) {
    // The hook is looked at on each call: until it is set the built-in records below are handed
    // out. Any `which` other than 2 counts as 1.
    if (npcProfile) {
        // One shared record per NPC for the process, as the profile manager's are.
        static std::map<int, Profile> made;
        auto& p = made[which == 2 ? 2 : 1];
        // The hook's first answer per NPC is kept, so a later change on its side does not show
        // here.
        if (!p) p = std::make_shared<Velmor::Struct::UserProfile>(npcProfile(which == 2 ? 2 : 1));
        return p;
    }
    static const Profile npc[2] = {[] {
                                       auto p = std::make_shared<Velmor::Struct::UserProfile>();
                                       p->set_userkey(kNpc1);
                                       p->set_displayname("Tobin");
                                       p->set_mainstageno(120);
                                       return p;
                                   }(),
                                   [] {
                                       auto p = std::make_shared<Velmor::Struct::UserProfile>();
                                       p->set_userkey(kNpc2);
                                       p->set_displayname("Hoot");
                                       p->set_mainstageno(80);
                                       return p;
                                   }()};
    return npc[which == 2 ? 1 : 0];
}

// Reads the number between the first and second underscore of each article's key name and keeps
// the highest: "0801" and "0712" give 801, and 801 / 100 is episode 8. Articles without a row or a
// readable number are passed over.
int WorldVisitInfo::EpisodeOf(const Velmor::Struct::Town& town) {
    int best = 0;
    for (const auto& article : town.articles()) {
        auto row = WorldTables::Get().Town(article.articleid());
        if (!row) continue;
        size_t a = row->keyname.find('_');
        if (a == std::string::npos) continue;
        size_t b = row->keyname.find('_', a + 1);
        // Without a second underscore the count stays npos, and the piece runs to the end of the
        // name.
        std::string_view piece = std::string_view(row->keyname).substr(a + 1, b == std::string::npos ? b : b - a - 1);
        int value = 0;
        auto [end, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
        // The whole piece must be a number: "08a1" stops at the "a" and is skipped, as is an empty
        // piece.
        if (ec != std::errc() || end != piece.data() + piece.size()) continue;
        best = std::max(best, value);
    }
    // A town with no usable article, or only values below 100, still counts as episode 1.
    return std::max(1, best / 100);
}

WorldVisitInfo::Profile WorldVisitInfo::FindProfile(const std::string& userKey) const {
    // The NPCs stand first in the list, and the first match wins.
    for (const auto& p : Profiles)
        if (p->userkey() == userKey) return p;
    return nullptr;
}

void WorldVisitInfo::SetInfo(const Velmor::Social::VisitWorldRes& reply) {
    BonusDecoManager::instance().UpdateFriendBonusDeco(
        {reply.hearttreedecoids().begin(), reply.hearttreedecoids().end()});
    Profiles = {NpcProfile(1), NpcProfile(2)};
    auto shared = std::make_shared<Velmor::Social::VisitWorldRes>(reply);  // the reply's profiles, shared
    // The aliasing constructor: each entry points at one profile but owns the whole copy.
    for (const auto& p : shared->profiles()) Profiles.push_back(Profile(shared, &p));
    FriendProfiles = {NpcProfile(1), NpcProfile(2)};
    // Friend keys the reply carries no profile for are left out.
    for (const auto& key : reply.frienduserkeys())
        if (Profile p = FindProfile(key)) FriendProfiles.push_back(p);
    HeartTreeUserKeys.assign(reply.hearttreeuserkeys().begin(), reply.hearttreeuserkeys().end());
    NoHeartTreeGiftUserKeys.assign(reply.nohearttreegiftuserkeys().begin(), reply.nohearttreegiftuserkeys().end());
    targetUserKey = reply.targetuserkey();
    targetProfile = FindProfile(targetUserKey);
    // Only a messenger friend of the kit may be sent a heart.
    isAbleSendHeart = reply.ablegivehp() && isKitFriend && isKitFriend(targetUserKey);
    // Emptied first, because the loop only adds towns and overwrites counts.
    ClearSpecialReward();
    int world = static_cast<int>(reply.worldtype());
    for (const auto& gift : reply.towndecobellgifts()) {
        _specialRewardTowns.insert(Extension::ToFriendsIndex(world, static_cast<int>(gift.towntype())));
        // Assigned, not summed: an article listed under two towns keeps the later quantity.
        for (const auto& [article, qty] : gift.articledecobellqtymap()) _specialRewardCount[article] = qty;
    }
    _equipedCharacterTable.clear();
    _equipedCharacter.clear();
    auto* master = SQLiteDataManager::instance().GetMasterData<CharacterdataMaster>();
    for (const auto& character : shared->equipcharters()) {
        // Without the master table every character is logged and skipped. Both maps are filled
        // together, so an index is in both or in neither.
        auto row = master ? master->Find(character.itemuid()) : nullptr;
        if (!row) {
            engine::Log::Error("dont find character table : {}", character.itemuid());
            continue;
        }
        _equipedCharacterTable[row->char_type] = row;
        _equipedCharacter[row->char_type] = std::shared_ptr<const Velmor::Struct::Character>(shared, &character);
    }
    focusTown = Extension::ToFriendsIndex(world, static_cast<int>(reply.towntype()));
    // These defaults stand when the world holds no town with an index above 0.
    friendTown = 1;
    friendEpisode = 1;
    int index = 0;
    if (const Velmor::Struct::Town* current = CurrentTown(reply.world(), index)) {
        friendTown = Extension::ToFriendsIndex(world, static_cast<int>(reply.towntype()));
        friendEpisode = EpisodeOf(*current);
    }
}

void WorldVisitInfo::ClearSpecialReward() {
    _specialRewardTowns.clear();
    _specialRewardCount.clear();
}

int WorldVisitInfo::GetSpecialRewardCount(int articleId) const {
    auto it = _specialRewardCount.find(articleId);
    // An article without a gift reads as 0, the same as one with a quantity of 0.
    return it == _specialRewardCount.end() ? 0 : it->second;
}

std::shared_ptr<const CharacterdataSQLData> WorldVisitInfo::GetEquippedCharacterTable(int friendsIndex) const {
    auto it = _equipedCharacterTable.find(friendsIndex);
    return it != _equipedCharacterTable.end() ? it->second : std::make_shared<CharacterdataSQLData>();
}

std::shared_ptr<const Velmor::Struct::Character> WorldVisitInfo::GetEquippedCharacter(int friendsIndex) const {
    auto it = _equipedCharacter.find(friendsIndex);
    // Null on a miss, unlike the row lookup above, so callers have to check.
    return it != _equipedCharacter.end() ? it->second : nullptr;
}

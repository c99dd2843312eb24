// Event icons, special decorations of towns.
#include <stdexcept>

#include "common/Struct.pb.h"
#include "content/Event.pb.h"
#include "engine/core/log.h"
#include "engine/values/enum_names.h"
#include "game/core/core_hooks.h"
#include "game/core/extension.h"
#include "game/core/extension_protobuf.h"
#include "game/core/player_changes.h"
#include "game/core/player_prefs_secure.h"
#include "game/core/push_cache.h"
#include "game/core/user_data_manager.h"

// Replaces the whole set with what the push carries, so an icon the push leaves out is gone
// afterwards. Each icon is copied into its own shared_ptr, since the map has to outlive the
// message.
void UserDataManager::SetEventIcons(const Velmor::Event::EventIconSyncPush& msg) {
    m_EventIcons.Clear();
    for (const auto& icon : msg.eventicons())
        m_EventIcons.Add(icon.eventtype(), std::make_shared<Velmor::Struct::EventIcon>(icon));
}

void UserDataManager::UpdateEventIcons(const Velmor::Event::EventIconRefreshPush& msg) {
    // A refresh that names no icon is a fault of the server: it changes nothing, and the push
    // handler is left before the push is cached.
    if (!msg.has_eventicon()) throw std::invalid_argument("EventIconRefreshPush without eventIcon");
    auto type = msg.eventicon().eventtype();
    // The type and visibility are logged before anything changes, so the line appears even when
    // the hidden type had no icon stored.
    engine::Log::Debug("UpdateEventIcons type = {} visible = {}", Velmor::Enum::EventType_Name(type), msg.isvisible());
    if (msg.isvisible()) {
        // Set adds the icon or replaces the one already there, unlike the Add of the full sync, so
        // repeated refreshes of one type are fine.
        m_EventIcons.Set(type, std::make_shared<Velmor::Struct::EventIcon>(msg.eventicon()));
    } else {
        m_EventIcons.Erase(type);
        // The stamp event also leaves a cached push behind. It is removed with the icon, or a
        // later reader of the cache would still find the ended event's stamps.
        if (type == Velmor::Enum::ITEM_STAMP) {
            PushCache::Remove<Velmor::Event::ItemStampEvent_NotiPush>();
            PlayerChanges::Get().stageItemsChanged();
        }
        // Sent for each hidden type, even when no icon of that type was stored.
        PlayerChanges::Get().eventEnded(type);
    }
    // Comes last in both branches so that listeners reading the map find the new state.
    PlayerChanges::Get().eventIconsChanged();
}

// An expired icon stays in the map until a push removes it, so presence alone is not enough: this
// returns false for it while GetEventIcons still lists it. Find gives a pointer to the stored
// shared_ptr, hence the double dereference.
bool UserDataManager::HasEventIcon(Velmor::Enum::EventType eventType) const {
    const auto* icon = m_EventIcons.Find(eventType);
    return icon && !ExtensionProtoBuf::IsExpired(**icon);
}

void UserDataManager::AddSpecialDeco(int objectId, int variationId, bool) {
    auto& hooks = CoreHooks::Get();
    VariationInfo variation;
    // Without the hook, or for a variation it cannot supply, nothing is stored or counted.
    if (!hooks.variationData || !hooks.variationData(variationId, variation)) return;
    if (variation.variType == E_SPECIAL_VARIATION_SPECIAL) {
        int townType = hooks.townTypeOfObject ? hooks.townTypeOfObject(objectId) : 0;
        // The same variation placed twice is stored twice, because the count per town is the
        // length of this list.
        m_dicSpecialDecoByTownID[Extension::ToFriendsIndex(townType)].push_back(variationId);
    }
    // Reward variations raise the overall count but enter no town list. Two special and one reward
    // decoration give three calls of the hook and two list entries.
    if (variation.variType == E_SPECIAL_VARIATION_SPECIAL || variation.variType == E_SPECIAL_VARIATION_REWARD)
        if (hooks.addSpecialDecoCount) hooks.addSpecialDecoCount(1);
}

// Lists and the overall count are emptied together; clearing just one would make the next rebuild
// add to stale numbers.
void UserDataManager::ClearSpecialDeco() {
    m_dicSpecialDecoByTownID.clear();
    if (auto& reset = CoreHooks::Get().resetSpecialDecoCount) reset();
}

// Rebuilds from nothing rather than adding, so it may be called repeatedly with the same objects.
// A null map leaves everything cleared.
void UserDataManager::UpdateSpecialDeco(const std::map<int, int>* objects) {
    ClearSpecialDeco();
    if (!objects) return;
    for (auto& [objectId, variationId] : *objects) AddSpecialDeco(objectId, variationId);
}

int UserDataManager::GetSpecialDecoCount(E_FRIENDS_TOWN_TYPE eTownType) const {
    auto it = m_dicSpecialDecoByTownID.find(eTownType);
    return it == m_dicSpecialDecoByTownID.end() ? 0 : static_cast<int>(it->second.size());
}

void UserDataManager::SaveFirstSpecialDecoBuildingID() {
    PlayerPrefsSecure::SetInt("TutorialDecoBuilding", m_nFirstSpecialDecoBuildingID, true);
}

// Only returns the stored id, or -1 when none is saved; m_nFirstSpecialDecoBuildingID is left as
// it is.
int UserDataManager::LoadFirstSpecialDecoBuildingID() const {
    return PlayerPrefsSecure::GetInt("TutorialDecoBuilding", -1);
}

// ---- profile decorations ----------------------------------------------------------------------

const std::vector<int>& UserDataManager::GetBadgeList() {
    // Emptiness is the sign of "not loaded", so while the hook is unset or returns nothing, each
    // call tries again.
    if (m_lstBadge.empty())
        if (auto& ids = CoreHooks::Get().badgeIds) m_lstBadge = ids();
    return m_lstBadge;
}

const std::map<int, std::shared_ptr<const BadgedecodataSQLData>>& UserDataManager::GetBadgeDecoList() {
    if (m_dicBadgeDeco.empty())
        if (auto& rows = CoreHooks::Get().badgeDecoRows)
            for (auto& [id, row] : rows()) m_dicBadgeDeco.emplace(id, row);
    return m_dicBadgeDeco;
}

const std::map<int, std::shared_ptr<const ProfilephotodataSQLData>>& UserDataManager::GetProfileDecoList() {
    if (m_dicProfileDeco.empty())
        if (auto& rows = CoreHooks::Get().profileDecoRows)
            for (auto& [id, row] : rows()) m_dicProfileDeco.emplace(id, row);
    return m_dicProfileDeco;
}

// Goes through GetBadgeDecoList so that the first lookup also loads the rows. An unknown id gives
// a null pointer.
std::shared_ptr<const BadgedecodataSQLData> UserDataManager::GetBadgeDecoInfo(int badgeDecoId) {
    const auto& list = GetBadgeDecoList();
    auto it = list.find(badgeDecoId);
    return it == list.end() ? nullptr : it->second;
}

std::shared_ptr<const ProfilephotodataSQLData> UserDataManager::GetProfileDecoInfo(int profileDecoId) {
    const auto& list = GetProfileDecoList();
    auto it = list.find(profileDecoId);
    return it == list.end() ? nullptr : it->second;
}

TitledataMaster* UserDataManager::GetTitledataMaster() {
    // The pointer is kept until Reset nulls it, after which the next call asks the hook again. It
    // stays null while no hook is set.
    if (!titleDataMaster)
        if (auto& master = CoreHooks::Get().titleMaster) titleDataMaster = master();
    return titleDataMaster;
}

bool PlayerFriendsInfo::isMyFriend(const std::string& playerId) {
    return UserDataManager::m_dicCachedPlayerFriendsInfo.contains(playerId);
}

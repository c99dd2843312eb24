// Quests, episode quests, clouds, cleared houses and the current episode.
#include <algorithm>

#include "common/Struct.pb.h"
#include "content/Mission.pb.h"
#include "content/World.pb.h"
#include "engine/core/log.h"
#include "engine/values/ordered_map.h"
#include "game/core/core_hooks.h"
#include "game/core/extension.h"
#include "game/core/extension_protobuf.h"
#include "game/core/master_source.h"
#include "game/core/player_place.h"
#include "game/core/push_cache.h"
#include "game/core/user_data_manager.h"

namespace {

// Turns the server's quest messages into quest, episode quest, cloud and cleared house states, and
// answers queries about them. OnQuestSync caches the push and UpdateQuestSync derives the states
// from that cache, so the push has to be cached first. OnQuestComplatePush and OnWorldChangePush
// only merge changes into cached pushes, and do nothing when none is cached. The state queries ask
// the all-cleared hook first, then the recorded states, and fall back to the caller's default.
std::vector<int> QuestIds(const EpisodeQuestRow& row) {
    return {row.quest_id_1, row.quest_id_2, row.quest_id_3, row.quest_id_4};
}

}  // namespace

// World type 0 stands for the world the player is in.
int UserDataManager::CurrentWorld(int currWorldType) const {
    return currWorldType != 0 ? currWorldType : PlayerPlace::World();
}

bool UserDataManager::AllCleared(int currWorldType) const {
    auto& allCleared = CoreHooks::Get().isAllCleared;
    // With no hook installed nothing counts as all cleared, and the recorded states decide.
    return allCleared && allCleared(CurrentWorld(currWorldType));
}

void UserDataManager::OnQuestSync(const Velmor::Mission::QuestSyncPush& push) {
    PushCache::Set(push);
    UpdateQuestSync();
}

void UserDataManager::UpdateQuestSync() {
    auto push = PushCache::Get<Velmor::Mission::QuestSyncPush>();
    if (!push) return;
    // Only the house list is emptied. The setters below write over quest states one by one, so
    // entries this push does not touch keep their earlier value.
    m_clearedHouseList.clear();
    int current = Extension::ToFriendsIndex(push->worldtype(), push->towntype());
    const MasterSource& master = MasterSource::Get();
    const auto* episodes = master.EpisodeQuests();

    // Towns before the current one are complete (none for town 1, and none for a town
    // number 0, which names no town).
    for (int town = 1; town < current; ++town) {
        if (episodes)
            for (const auto& row : episodes->rows) {
                // friend_id holds the town number the row belongs to. With current at 3, the rows
                // of towns 1 and 2 are completed here, and those of town 3 depend on the push.
                if (row->friend_id != town) continue;
                SetQuestState(row->prequest_id, E_QUEST_LIST_TYPE_COMPLETEQUEST);
                for (int id : QuestIds(*row)) SetQuestState(id, E_QUEST_LIST_TYPE_COMPLETEQUEST);
                SetEPQuestState(row->id, E_QUEST_LIST_TYPE_COMPLETEQUEST);
            }
        SetOpenCloud(static_cast<E_FRIENDS_TOWN_TYPE>(town), true);
        SetClearedHouse(static_cast<E_FRIENDS_TOWN_TYPE>(town));
    }

    engine::Log::Error("CompletedQuests : {}", push->completedquests_size());
    engine::OrderedMap<int, std::vector<int>> groups;
    for (const auto& quest : push->completedquests()) {
        SetQuestState(quest.qstsubid(), E_QUEST_LIST_TYPE_COMPLETEQUEST);
        // The qstid is the id of an episode quest row, the qstsubid one quest within it, so each
        // group gathers the finished quests of one episode quest.
        groups[quest.qstid()].push_back(quest.qstsubid());
    }

    int episode = 1;
    for (auto& [groupId, members] : groups) {
        auto row = master.EpisodeQuest(groupId);
        if (!row) continue;
        // The last group visited that has a master row sets the current episode. Without such a
        // group it stays 1.
        episode = row->episode;
        auto pre = std::find(members.begin(), members.end(), row->prequest_id);
        // The prequest is not among the four ids counted below, so it must leave the list before
        // the sizes are compared.
        if (pre != members.end()) members.erase(pre);
        auto ids = QuestIds(*row);
        // Unused quest slots hold no positive id and are not counted. For prequest 10 and quests
        // 11, 12, 13, 0 the count is 3: members 10, 11, 12, 13 shrink to 3 and complete the
        // episode quest, while 10, 11, 12 shrink to 2 and leave it started.
        size_t count = static_cast<size_t>(std::count_if(ids.begin(), ids.end(), [](int id) { return id > 0; }));
        SetEPQuestState(row->id,
                        members.size() == count ? E_QUEST_LIST_TYPE_COMPLETEQUEST : E_QUEST_LIST_TYPE_STARTQUEST);
    }

    auto town = static_cast<E_FRIENDS_TOWN_TYPE>(current);
    // A town with no finished quest yet gets neither its cloud opened nor its house cleared here.
    if (push->completedquests_size() > 0) {
        SetOpenCloud(town, true);
        if (IsClearTown(town, 0)) SetClearedHouse(town);
    }
    SetCurrentEpisode(episode);
    PlayerPlace::SetTown(current);
    m_bIsFirstPreQuest = true;
}

void UserDataManager::OnQuestComplatePush(const Velmor::Mission::QuestComplatePush& msg) {
    auto cached = PushCache::Get<Velmor::Mission::QuestSyncPush>();
    if (!cached) return;
    // The cached list covers one town only, since UpdateQuestSync takes earlier towns as complete.
    // On a move to another town or world the old entries are dropped before the new ones are
    // appended; within the same town the list grows.
    if (cached->worldtype() != msg.worldtype() || cached->towntype() != msg.towntype()) cached->clear_completedquests();
    cached->set_worldtype(msg.worldtype());
    cached->set_towntype(msg.towntype());
    for (const auto& quest : msg.completedquests()) *cached->add_completedquests() = quest;
    int town = Extension::ToFriendsIndex(msg.worldtype(), msg.towntype());
    PlayerPlace::SetTown(town);
}

void UserDataManager::OnWorldChangePush(const Velmor::World::WorldChangePush& msg) {
    auto cached = PushCache::Get<Velmor::World::WorldSyncPush>();
    // A change without a world changes nothing (its empty world would name world 0).
    if (!cached || !msg.has_world()) return;
    auto* world = cached->mutable_world();
    world->set_worldtype(msg.world().worldtype());
    for (const auto& town : msg.world().towns()) {
        Velmor::Struct::Town* match = nullptr;
        for (auto& mine : *world->mutable_towns())
            if (mine.towntype() == town.towntype()) {
                match = &mine;
                break;
            }
        if (match) {
            // RemoveAll gets the incoming articles before they are appended; in the reverse order
            // it would run on a list that already holds them. Nothing but the articles of a known
            // town is changed, while an unknown town is added whole.
            ExtensionProtoBuf::RemoveAll(*match->mutable_articles(), town.articles());
            for (const auto& article : town.articles()) *match->add_articles() = article;
        } else {
            *world->add_towns() = town;
        }
    }
}

E_QUEST_LIST_TYPE UserDataManager::GetQuestState(int questID, E_QUEST_LIST_TYPE eDefaultState,
                                                 int currWorldType) const {
    if (AllCleared(currWorldType)) return E_QUEST_LIST_TYPE_COMPLETEQUEST;
    // The recorded states are not split by world; currWorldType matters only to the all-cleared
    // check above.
    auto it = m_dicQuestCompleted.find(questID);
    return it == m_dicQuestCompleted.end() ? eDefaultState : it->second;
}

E_QUEST_LIST_TYPE UserDataManager::GetEPQuestState(int epQuestID, E_QUEST_LIST_TYPE eDefaultState,
                                                   int currWorldType) const {
    if (AllCleared(currWorldType)) return E_QUEST_LIST_TYPE_COMPLETEQUEST;
    if (auto it = m_dicEPQuestCompleted.find(epQuestID); it != m_dicEPQuestCompleted.end()) return it->second;
    auto row = MasterSource::Get().EpisodeQuest(epQuestID);
    if (!row) return eDefaultState;
    // The current episode says something only about the town the player is in, so rows of other
    // towns get the default.
    if (row->friend_id != PlayerPlace::Town()) return eDefaultState;
    // Episodes before the current one count as complete even when unrecorded. With m_nEpisodeNum
    // at 4, episode 3 is complete and episode 4 gets the default.
    return row->episode < m_nEpisodeNum ? E_QUEST_LIST_TYPE_COMPLETEQUEST : eDefaultState;
}

bool UserDataManager::IsOpenCloud(E_FRIENDS_TOWN_TYPE town) const {
    // A town with no entry counts as closed.
    auto it = _cloudInfoes.find(town);
    return it != _cloudInfoes.end() && it->second;
}

void UserDataManager::SetClearedHouse(E_FRIENDS_TOWN_TYPE eIndex) {
    engine::Log::Info("SetClearedHouse {}", static_cast<int>(eIndex));
    if (std::find(m_clearedHouseList.begin(), m_clearedHouseList.end(), eIndex) == m_clearedHouseList.end())
        m_clearedHouseList.push_back(eIndex);
    // Set even when the house was already listed, so it names the latest call, not the latest
    // addition.
    m_eLastClearedHouse = eIndex;
}

bool UserDataManager::GetClearedHouse(E_FRIENDS_TOWN_TYPE eIndex) const {
    return std::find(m_clearedHouseList.begin(), m_clearedHouseList.end(), eIndex) != m_clearedHouseList.end();
}

// A town is clear when none of its episode quests is unfinished, so a town without rows, or a
// missing table, also counts as clear. Passing ADDED as the default makes a quest with no known
// state count as unfinished.
bool UserDataManager::IsClearTown(E_FRIENDS_TOWN_TYPE type, int currWorldType) const {
    const auto* episodes = MasterSource::Get().EpisodeQuests();
    if (!episodes) return true;
    for (const auto& row : episodes->rows)
        if (row->friend_id == type &&
            GetEPQuestState(row->id, E_QUEST_LIST_TYPE_ADDED, currWorldType) != E_QUEST_LIST_TYPE_COMPLETEQUEST)
            return false;
    return true;
}

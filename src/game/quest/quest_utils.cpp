#include "game/quest/quest_utils.h"

#include <sstream>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/reflect.h"
#include "engine/ui/sprite.h"
#include "engine/ui/ui_resources.h"
#include "engine/ui/widget.h"
#include "engine/values/text.h"
#include "game/app/sound_manager.h"
#include "game/app/vx_common.h"
#include "game/content/sqlite_data_manager.h"
#include "game/core/user_data_manager.h"
#include "game/quest/quest_manager.h"
#include "game/quest/quest_screens.h"
#include "game/quest/ui_clear_screens.h"
#include "game/quest/ui_quest.h"
#include "game/ui/ui_hooks.h"
#include "game/ui/yu_utils.h"
#include "game/world/world_control.h"
#include "game/world/world_object.h"
#include "game/world/world_object_data.h"
#include "game/world/world_object_info.h"
#include "game/world/world_pic_loader.h"
#include "game/world/world_player.h"
#include "game/world/world_seasons.h"

using engine::NextFrame;
using engine::Routine;

MABREL_COMPONENT(QuestUtils)

// ---- master rows ---------------------------------------------------------------------------------

std::vector<std::shared_ptr<EpisodequestdataSQLData>> QuestTables::EpisodeGroups() {
    std::vector<std::shared_ptr<EpisodequestdataSQLData>> rows;
    if (auto* master = SQLiteDataManager::instance().GetMasterData<EpisodequestdataMaster>())
        for (const auto& [id, row] : master->GetDataList())
            if (auto typed = std::dynamic_pointer_cast<EpisodequestdataSQLData>(row)) rows.push_back(typed);
    return rows;
}

std::shared_ptr<EpisodequestdataSQLData> QuestTables::EpisodeGroup(int id) {
    auto* master = SQLiteDataManager::instance().GetMasterData<EpisodequestdataMaster>();
    return master ? master->Find(id) : nullptr;
}

std::shared_ptr<ClearepisodedataSQLData> QuestTables::ClearEpisode(int town, int episode) {
    return YUUtils::GetEpisodeData(town, episode);
}

std::string QuestTables::SheetPicture(const std::string& path) {
    std::string name = path.substr(path.find_last_of('/') + 1);
    if (auto dot = name.rfind('.'); dot != std::string::npos) name.resize(dot);
    return !name.empty() && engine::UIResources::AtlasOfSprite(name) ? name : std::string();
}

// The picture a board shows for a building variation that has none.
constexpr const char* kNoPicture = "MsgBalloon.png";

void QuestTables::ShowVariationPicture(engine::Node* widget, int variationId) {
    if (!widget) return;
    std::string sprite;
    if (WorldObjectDataManager* data = WorldObjectDataManager::instance())
        sprite = data->GetSpriteNameByVariationId(variationId);
    auto* loader = widget->GetComponent<WorldObjectPicLoader>();
    if (!sprite.empty() && engine::UIResources::AtlasOfSprite(sprite)) {
        auto* shape = widget->GetComponent<engine::UIWidget>();
        WorldObjectPicLoader::Attach(widget, sprite, shape ? shape->Size() : engine::Vec2(0));
        return;
    }
    if (loader) loader->spriteName.clear();  // an earlier row's picture must not come back
    if (auto* picture = widget->GetComponent<engine::UISprite>()) {
        std::string frame = kNoPicture;  // the sheet's frame of the picture file
        frame.erase(frame.rfind('.'));
        picture->SetAtlas(engine::UIResources::AtlasOfSprite(frame));
        picture->SetSpriteName(frame);
    }
}

bool QuestTables::HasQuestTable() { return SQLiteDataManager::instance().GetMasterData<QuestdataMaster>() != nullptr; }

std::shared_ptr<QuestdataSQLData> QuestTables::Quest(int id) {
    auto* master = SQLiteDataManager::instance().GetMasterData<QuestdataMaster>();
    return master ? master->Find(id) : nullptr;
}

// ---- life cycle --------------------------------------------------------------------------------------

void QuestUtils::Describe(engine::Type<QuestUtils>& type) {
    type.Method("OnSkipQuestAll", &QuestUtils::OnSkipQuestAll);
}

void QuestUtils::Awake() {
    s_instance = this;
    if (engine::Node* parent = GetNode()->Parent()) questRoot = parent->Find("QuestManager");
    engine::Ref<QuestUtils> self(this);
    VXCommon::questEnterWorld = [self]() -> Routine { return self ? self->EnterWorld() : QuestUtils::Nothing(); };
    VXCommon::questRemoveAll = [self] {
        if (self) self->OnRemoveQuestAll();
    };
    VXCommon::questEndScripts = [self] {
        if (self) self->EndAllScripts();
    };
    commonQuestInput = [](bool enable) {
        if (VXCommon* common = VXCommon::Existing()) common->SetQuestInputEnable(enable);
    };
    // The screen manager's automatic quest board locks quest input in the town and in the
    // common root while it opens, and asks whether a quest is switching worlds.
    UIHooks::Get().setQuestInputEnable = [](bool enable) {
        if (WorldControl* world = WorldControl::instance()) world->SetQuestInputEnable(enable);
        if (commonQuestInput) commonQuestInput(enable);
    };
    WorldPlayerObject::onQuestFriendsClicked = [self](int friendType) {
        if (self) self->OnQuestFriendsClicked(friendType);
    };
    WorldSeasonControl::replayPreQuest = [self] {
        if (self) self->DoPreQuestimmediately();
    };
}

void QuestUtils::OnApplicationPause(bool paused) {
    if (paused) UIQuestData::instance().Save();
}

void QuestUtils::OnApplicationQuit() { UIQuestData::instance().Save(); }

void QuestUtils::OnDestroy() {
    if (s_instance.Get() != this) return;
    UIQuestData::instance().Save();
    s_instance = nullptr;
    VXCommon::questEnterWorld = nullptr;
    VXCommon::questRemoveAll = nullptr;
    VXCommon::questEndScripts = nullptr;
    WorldSeasonControl::replayPreQuest = nullptr;
}

Routine QuestUtils::Nothing() { co_return; }

Routine QuestUtils::EnterWorld() {
    VXCommon* common = VXCommon::Existing();
    // The rows of a new login (the masters are loaded again at every login).
    if (QuestManager::m_dicQuestData.empty()) QuestManager::InitQuestData();
    co_await DoPreQuest(common ? static_cast<int>(common->selectTown()) : 1);
}

QuestManager* QuestUtils::GetRunner(int questId) const {
    auto it = m_QuestObjList.find(questId);
    if (it == m_QuestObjList.end() || !it->second) return nullptr;
    return it->second->GetComponent<QuestManager>();
}

bool QuestUtils::IsScriptPlaying(const QuestManager* besides) const {
    for (const auto& [id, node] : m_QuestObjList) {
        QuestManager* runner = node ? node->GetComponent<QuestManager>() : nullptr;
        if (runner && runner != besides && !runner->doSkip && runner->GetCurQuestData()) return true;
    }
    return false;
}

void QuestUtils::EndQuestProcessing(const QuestManager* ending) {
    WorldControl* world = WorldControl::instance();
    if (!world) return;
    QuestUtils* utils = instance();
    if (!utils || !utils->IsScriptPlaying(ending)) world->set_isQuestProcessing(false);
}

// ---- starting ------------------------------------------------------------------------------------------

Routine QuestUtils::OnStartQuest(int questId) { co_await OnStartQuest(questId, nullptr, false, false); }

Routine QuestUtils::OnStartQuest(int questId, std::shared_ptr<EpisodequestdataSQLData> episodeData, bool bIsLast,
                                 bool doSkip) {
    if (QuestTables::HasQuestTable() && !QuestTables::Quest(questId)) {
        engine::Log::Error("Not exist quest id : {}", questId);
        co_return;
    }
    if (m_QuestObjList.count(questId)) {
        engine::Log::Error("Already exist quest id in m_QuestObjList ID : {}", questId);
        co_return;
    }
    engine::Node* root = questRoot ? questRoot.Get() : GetNode();
    engine::Node* object = YUUtils::MakeEmptyGameObject("Quest_" + std::to_string(questId), root, true);
    QuestManager* runner = object->AddComponent<QuestManager>();
    runner->SetEpisodeData(std::move(episodeData), bIsLast);
    m_QuestObjList[questId] = object;
    co_await runner->OnStartQuest(questId, doSkip);
}

Routine QuestUtils::OnStartQuest(int EpisodeID, int QuestIndex) {
    auto row = QuestTables::EpisodeGroup(EpisodeID);
    if (!row) co_return;
    int questId = 0;
    if (!row->tuto_prequest_id.empty()) {
        auto conditions = engine::Split(row->tuto_prequest_condition, ';');
        int cleared = VXCommon::Existing() ? VXCommon::Existing()->GetClearedHouseCount() : 0;
        for (size_t i = 0; i < conditions.size(); ++i) {
            auto count = engine::ParseInt(conditions[i]);
            if (!count || *count != cleared) continue;
            auto ids = engine::Split(row->tuto_quest_id, ';');
            if (i < ids.size()) questId = engine::ParseInt(ids[i]).value_or(0);
            break;
        }
    }
    int n = 0;
    for (const auto& part : engine::Split(row->quest_ids, ';')) {
        if (part == "0") break;
        if (n == QuestIndex && questId == 0) questId = engine::ParseInt(part).value_or(0);
        ++n;
    }
    co_await OnStartQuest(questId, row, n - 1 == QuestIndex, false);
}

Routine QuestUtils::ValidateAndStartQuest(std::shared_ptr<EpisodequestdataSQLData> episodeQuestData,
                                          int completedQuestID) {
    (void)completedQuestID;
    UserDataManager* user = UserDataManager::instance();
    if (!user || !episodeQuestData) co_return;
    const int preQuest = episodeQuestData->prequest_id;
    if (user->GetQuestState(preQuest, E_QUEST_LIST_TYPE_STARTQUEST) == E_QUEST_LIST_TYPE_COMPLETEQUEST) {
        if (user->m_bIsFirstPreQuest) _lastQuestDataOnFirstExcution = episodeQuestData;
        co_return;
    }
    VXCommon* common = VXCommon::Existing();
    if (episodeQuestData->episode == 1 && episodeQuestData->order == 1) {
        int town = common ? static_cast<int>(common->selectTown()) : episodeQuestData->friend_id;
        co_await OnStartQuest(QuestIds::TownOpening(town));
    }
    if (episodeQuestData->order == 1) {
        if (common && common->soundManager) common->soundManager->PlayEffSound("sfx_013");
        UserDataManager::SetCurrentEpisode(episodeQuestData->episode);
        if (auto row = QuestTables::ClearEpisode(episodeQuestData->friend_id, episodeQuestData->episode)) {
            UIStartEpisode::sqlData = row;
            bool opened = false;
            co_await QuestScreens::Open(E_UI_LAYER_QUEST, "UI_StartEpisode", E_UI_CREATE_MODE_ADDITIVE_TRANSPARENT,
                                        true, &opened);
            if (opened) {
                if (WorldControl* world = WorldControl::instance()) world->set_isInputEnabled(false);
                co_await QuestScreens::WaitWhileOpen(E_UI_LAYER_QUEST, "UI_StartEpisode");
                if (WorldControl* world = WorldControl::instance()) world->set_isInputEnabled(true);
            }
        }
    }
    if (m_QuestObjList.count(preQuest)) co_return;
    co_await OnStartQuest(preQuest, episodeQuestData, false, false);
    if ((user = UserDataManager::instance())) user->SetQuestState(preQuest, E_QUEST_LIST_TYPE_COMPLETEQUEST);
}

Routine QuestUtils::DoPreQuest(int friend_id, int completedQuestID) {
    (void)friend_id;
    engine::Log::Info("DoPreQuest completed quest {}", completedQuestID);
    if (WorldControl* world = WorldControl::instance()) world->set_isQuestProcessing(true);
    UserDataManager* user = UserDataManager::instance();
    if (user)
        for (const auto& row : QuestTables::EpisodeGroups())
            if (user->GetEPQuestState(row->id, E_QUEST_LIST_TYPE_STARTQUEST) == E_QUEST_LIST_TYPE_STARTQUEST) {
                co_await ValidateAndStartQuest(row, completedQuestID);
                break;
            }
    user = UserDataManager::instance();
    bool first = user && user->m_bIsFirstPreQuest;
    if (user) user->m_bIsFirstPreQuest = false;
    if (first && _lastQuestDataOnFirstExcution) {
        auto group = _lastQuestDataOnFirstExcution;
        co_await ReplayGroup(group);
        _lastQuestDataOnFirstExcution = nullptr;
    }
    // A pass that waited on a lesson may end while the quest the lesson led to has started
    // the next group's pre-quest: that one keeps the flag.
    EndQuestProcessing();
}

void QuestUtils::DoPreQuestimmediately() {
    UserDataManager* user = UserDataManager::instance();
    if (!user) return;
    for (const auto& row : QuestTables::EpisodeGroups())
        if (user->GetEPQuestState(row->id, E_QUEST_LIST_TYPE_STARTQUEST) == E_QUEST_LIST_TYPE_STARTQUEST) {
            StartRoutine(ReplayGroup(row));
            return;
        }
}

Routine QuestUtils::ReplayGroup(std::shared_ptr<EpisodequestdataSQLData> group) {
    if (!group) co_return;
    const int quest = GetPreQuestID(*group);
    // A town's first group whose pre-quest has been played and brings in none of the characters
    // it speaks to: they came in with the town's opening quest, so the opening is replayed
    // first (a rebuilt world has lost them). Before that, the town's pre-quest pass plays both
    // for real.
    auto summonsItsCharacters = [](int questId) {
        auto row = QuestManager::m_dicQuestData.find(questId);
        if (row == QuestManager::m_dicQuestData.end() || !row->second) return true;
        for (const auto& step : QuestManager::GetSubQuestList(row->second->start_subquest))
            if (step->type == E_SUBQUEST_TYPE_QUEST_SUMMON) return true;
        return false;
    };
    UserDataManager* user = UserDataManager::instance();
    if (quest == group->prequest_id && group->episode == 1 && group->order == 1 && user &&
        user->GetQuestState(quest, E_QUEST_LIST_TYPE_STARTQUEST) == E_QUEST_LIST_TYPE_COMPLETEQUEST &&
        !summonsItsCharacters(quest)) {
        const int opening = QuestIds::TownOpening(group->friend_id);
        if (QuestTables::Quest(opening) && !m_QuestObjList.count(opening))
            co_await OnStartQuest(opening, nullptr, false, true);
    }
    // A quest that still runs keeps its own steps.
    if (!m_QuestObjList.count(quest)) co_await OnStartQuest(quest, group, false, true);
}

int QuestUtils::GetPreQuestID(const EpisodequestdataSQLData& row) {
    const int ids[] = {row.prequest_id, row.quest_id_1, row.quest_id_2, row.quest_id_3, row.quest_id_4};
    UserDataManager* user = UserDataManager::instance();
    for (int position = 1; position <= 4; ++position) {
        int id = ids[position];
        auto state = user ? user->GetQuestState(id, E_QUEST_LIST_TYPE_STARTQUEST) : E_QUEST_LIST_TYPE_STARTQUEST;
        if (id != 0 && state != E_QUEST_LIST_TYPE_COMPLETEQUEST) return ids[position - 1];
    }
    return row.prequest_id;
}

// ---- skipping and removing ------------------------------------------------------------------------

void QuestUtils::OnSkipQuestAll() {
    for (const auto& [id, object] : m_QuestObjList)
        if (QuestManager* runner = object ? object->GetComponent<QuestManager>() : nullptr) runner->doSkip = true;
}

void QuestUtils::OnSkipQuest(int questId) {
    if (QuestManager* runner = GetRunner(questId)) runner->doSkip = true;
}

void QuestUtils::EndAllScripts() {
    // A quest's script runs here, hosted by this lasting object, and would outlive its quest's
    // object: over a restart to login it went on opening its screens while the bundles they
    // come from were unloaded. Its lock on the common root's input goes with it.
    StopAllRoutines();
    if (commonQuestInput) commonQuestInput(true);
}

void QuestUtils::OnRemoveQuestAll() {
    for (const auto& [id, object] : m_QuestObjList)
        if (object) {
            object->SetActive(false);
            engine::Destroy(object.Get(), kDestroyDelay);
        }
    m_QuestObjList.clear();
}

int QuestUtils::OnRemoveQuest(int questId) {
    auto it = m_QuestObjList.find(questId);
    if (it == m_QuestObjList.end()) return -1;
    int key = it->second ? static_cast<int>(it->second->InstanceId()) : 0;
    removeGameObjDic[key] = it->second;
    m_QuestObjList.erase(it);
    return key;
}

void QuestUtils::DestroyQuestGameObject(int instanceID) {
    auto it = removeGameObjDic.find(instanceID);
    if (it == removeGameObjDic.end()) return;
    if (it->second) {
        engine::Log::Info("Remove Quest Object : {}", it->second->Name());
        engine::Destroy(it->second.Get(), kDestroyDelay);
    }
    removeGameObjDic.erase(it);
}

void QuestUtils::OnCancelQuest(engine::Vec3 vecInitialPos, float fInitialScale) {
    (void)vecInitialPos, (void)fInitialScale;
    if (WorldControl* world = WorldControl::instance()) {
        world->set_isQuestProcessing(false);
        world->SetQuestInputEnable(true);
    }
    if (commonQuestInput) commonQuestInput(true);
}

Routine QuestUtils::OnCancelQuestAsync(engine::Vec3 vecInitialPos, float fInitialScale) {
    if (WorldControl* world = WorldControl::instance()) world->SetQuestInputEnable(false);
    if (commonQuestInput) commonQuestInput(false);
    co_await RestoreCameraPos(vecInitialPos, fInitialScale);
    OnCancelQuest(vecInitialPos, fInitialScale);
}

Routine QuestUtils::RestoreCameraPos(engine::Vec3 vecInitialPos, float fInitialScale) {
    if (WorldControl* world = WorldControl::instance())
        co_await world->GotoWorldPosition(vecInitialPos, fInitialScale, 1.0f, engine::Vec3(0));
}

// ---- building and removal animations -------------------------------------------------------------------

Routine QuestUtils::BuildPrefab(int buildingId) {
    WorldControl* world = WorldControl::instance();
    if (!world) co_return;
    WorldObjectInfo* found = world->GetWorldObjectInfo(buildingId);
    std::shared_ptr<WorldObjectInfo> record = found ? found->shared_from_this() : nullptr;
    auto visual = std::make_shared<engine::Ref<WorldObject>>();
    auto done = std::make_shared<bool>(false);
    world->GetWorldNormalObject(buildingId, [visual, done](WorldObject* object) {
        *visual = object;
        *done = true;
    });
    while (!*done) co_await NextFrame();
    if (!*visual) co_return;
    (*visual)->SetSpritePikaCustom(false);
    if (record && record->hasBuildAnimation())
        co_await (*visual)->ShowBuildAnim(record);
    else
        co_await NextFrame();
}

Routine QuestUtils::DestroyPrefab(int buildingId, std::function<void()> next) {
    WorldControl* world = WorldControl::instance();
    WorldObjectInfo* found = world ? world->GetWorldObjectInfo(buildingId) : nullptr;
    co_await DestroyPrefab(found ? found->shared_from_this() : nullptr, std::move(next));
}

Routine QuestUtils::DestroyPrefab(std::shared_ptr<WorldObjectInfo> info, std::function<void()> next) {
    if (!info) {
        if (next) next();
        co_return;
    }
    auto visual = std::make_shared<engine::Ref<WorldObject>>();
    auto done = std::make_shared<bool>(false);
    co_await info->GetNormalObject([visual, done](WorldObject* object) {
        *visual = object;
        *done = true;
    });
    while (!*done) co_await NextFrame();
    if (*visual) {
        (*visual)->SetSpritePikaCustom(false);
        if (info->isHidden())
            co_await NextFrame();
        else if (info->hasDestroyAnimation())
            co_await (*visual)->ShowDestroyAnim(info);
        else
            co_await NextFrame();
    }
    if (next) next();
}

// A tap on the character with the quest mark opens the quest board on its quest tab, unless a
// tutorial runs or the board is already open or on its way.
#include "engine/core/log.h"
#include "engine/values/text.h"
#include "game/core/tutorial_hooks.h"
#include "game/core/user_data_manager.h"
#include "game/quest/quest_hooks.h"
#include "game/quest/quest_utils.h"
#include "game/quest/ui_quest.h"
#include "game/ui/ui_manager.h"
#include "game/world/world_control.h"

bool QuestUtils::NextQuestOfOpenGroup(std::shared_ptr<EpisodequestdataSQLData>& group, int& index, int& stage) {
    UserDataManager* user = UserDataManager::instance();
    stage = 0;
    if (!user) return false;
    for (const auto& row : QuestTables::EpisodeGroups()) {
        if (user->GetEPQuestState(row->id, E_QUEST_LIST_TYPE_STARTQUEST) != E_QUEST_LIST_TYPE_STARTQUEST) continue;
        if (user->GetQuestState(row->prequest_id, E_QUEST_LIST_TYPE_STARTQUEST) == E_QUEST_LIST_TYPE_STARTQUEST)
            return false;  // the group's introduction has not played yet
        int i = 0;
        for (const auto& part : engine::Split(row->quest_ids, ';')) {
            if (part == "0") break;
            int id = engine::ParseInt(part).value_or(0);
            if (user->GetQuestState(id, E_QUEST_LIST_TYPE_STARTQUEST) == E_QUEST_LIST_TYPE_STARTQUEST) {
                group = row;
                index = i;
                return true;
            }
            ++i;
        }
        return false;
    }
    return false;
}

void QuestUtils::OnQuestFriendsClicked(int friendType) {
    (void)friendType;
    WorldControl* world = WorldControl::instance();
    if (!world || world->isQuestProcessing() || IsQuestOnProgress()) return;
    if (auto& lesson = TutorialHooks::Get().isTutorialOnProgress; lesson && lesson()) return;
    UIManager* ui = UIManager::instance();
    if (!ui || ui->IsUIReserved(E_UI_LAYER_POPUP, "UI_Quest") || UIQuest::instance) return;
    engine::Log::Info("quest character: the board opens");
    ui->CreateUI(E_UI_LAYER_POPUP, "UI_Quest", E_UI_CREATE_MODE_ADDITIVE, true);
}

// The start of a group's next quest from the town: a tap on the character with the quest
// mark starts the first quest of the open group that is not done yet, once the group's
// condition is met (a stage cleared), and otherwise the character says which stage to clear.
// TODO(game/quest): the quest board "UI_Quest" lists the groups, costs and rewards; this is
// the road the board's start button takes (OnStartQuestOfGroup).
#include "engine/core/log.h"
#include "engine/values/text.h"
#include "game/core/user_data_manager.h"
#include "game/core/yu_utils.h"
#include "game/quest/quest_utils.h"
#include "game/world/world_control.h"
#include "game/world/world_player.h"

namespace {

constexpr float kHintBalloonSeconds = 2.5f;

// The stage a group waits for; 0 when it waits for nothing.
int StageCondition(const EpisodequestdataSQLData& group) {
    if (group.condition_type != "stage") return 0;
    return engine::ParseInt(group.condition_value).value_or(0);
}

}  // namespace

bool QuestUtils::NextQuestOfOpenGroup(std::shared_ptr<EpisodequestdataSQLData>& group, int& index, int& stage) {
    UserDataManager* user = UserDataManager::instance();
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
                stage = StageCondition(*row);
                return true;
            }
            ++i;
        }
        return false;
    }
    return false;
}

void QuestUtils::OnQuestFriendsClicked(int friendType) {
    WorldControl* world = WorldControl::instance();
    if (!world || world->isQuestProcessing() || IsQuestOnProgress()) return;
    std::shared_ptr<EpisodequestdataSQLData> group;
    int index = 0, stage = 0;
    if (!NextQuestOfOpenGroup(group, index, stage)) return;
    UserDataManager* user = UserDataManager::instance();
    if (stage > 0 && user && user->GetCurStage() <= stage) {
        if (WorldPlayerControl* players = world->playerControl())
            StartRoutine(players->TalkQuestCharacter(friendType, YUUtils::GetTextFormat("text_quest_next_stage", stage),
                                                     kHintBalloonSeconds, false));
        return;
    }
    engine::Log::Info("quest start: group {} quest {}", group->id, index);
    StartRoutine(OnStartQuestOfGroup(group->id, index));
}

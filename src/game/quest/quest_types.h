#pragma once
// The vocabulary the quest code shares: script step types, the queued building change of a
// running quest and the list item of the quest board. Quest ids are composed as
// town x 1000000 + episode x 10000 + episode order x 100 + quest order; town x 1000000 is
// a town's ending quest and town x 1000000 + 1 its opening quest, both local scenes.

#include <string>
#include <vector>

#include "engine/values/enum_names.h"
#include "game/core/user_types.h"
#include "game/ui/ui_list_base.h"

// Held as an int, so that a row's number outside the list (a newer step type) is still a
// value the interpreter can pass over.
enum E_SUBQUEST_TYPE : int {
    E_SUBQUEST_TYPE_NONE = -1,
    E_SUBQUEST_TYPE_WAIT_TIME = 0,
    E_SUBQUEST_TYPE_DIALOG = 1,
    E_SUBQUEST_TYPE_OBJECT_FOCUS = 2,
    E_SUBQUEST_TYPE_OPEN_UI = 3,
    E_SUBQUEST_TYPE_CLOSE_UI = 4,
    E_SUBQUEST_TYPE_WAIT_QUEST_COMPLETE = 5,
    E_SUBQUEST_TYPE_CAMERA = 6,
    E_SUBQUEST_TYPE_QUEST_SUMMON = 7,
    E_SUBQUEST_TYPE_QUEST_EXIT = 8,
    E_SUBQUEST_TYPE_QUEST_MOVE = 9,
    E_SUBQUEST_TYPE_BUILD = 10,
    E_SUBQUEST_TYPE_DESTROY = 11,
    E_SUBQUEST_TYPE_QUEST_ACTION = 12,
    E_SUBQUEST_TYPE_FADEIN = 13,
    E_SUBQUEST_TYPE_FADEOUT = 14,
    E_SUBQUEST_TYPE_DIALOG_ADD_CHARACTER = 15,
    E_SUBQUEST_TYPE_DIALOG_REMOVE_CHARACTER = 16,
    E_SUBQUEST_TYPE_DIALOG_SHOW = 17,
    E_SUBQUEST_TYPE_POSITION_FOCUS = 18,
    E_SUBQUEST_TYPE_OPEN_TOWN = 19,
    E_SUBQUEST_TYPE_BALLOON_SHOW = 20,
    E_SUBQUEST_TYPE_INPUT_ENABLE = 21,
    E_SUBQUEST_TYPE_INPUT_DISABLE = 22,
    E_SUBQUEST_TYPE_REMOVE_MAIN_QUEST = 23,
    E_SUBQUEST_TYPE_BRIDGE = 24,
    E_SUBQUEST_TYPE_CHANGE_QUEST_CHARACTER = 25,
    E_SUBQUEST_TYPE_END = 26,
    E_SUBQUEST_TYPE_ADD_MAIN_QUEST = 27,
};
MABREL_ENUM_NAMES(E_SUBQUEST_TYPE, E_SUBQUEST_TYPE_NONE, E_SUBQUEST_TYPE_WAIT_TIME, E_SUBQUEST_TYPE_DIALOG,
                  E_SUBQUEST_TYPE_OBJECT_FOCUS, E_SUBQUEST_TYPE_OPEN_UI, E_SUBQUEST_TYPE_CLOSE_UI,
                  E_SUBQUEST_TYPE_WAIT_QUEST_COMPLETE, E_SUBQUEST_TYPE_CAMERA, E_SUBQUEST_TYPE_QUEST_SUMMON,
                  E_SUBQUEST_TYPE_QUEST_EXIT, E_SUBQUEST_TYPE_QUEST_MOVE, E_SUBQUEST_TYPE_BUILD,
                  E_SUBQUEST_TYPE_DESTROY, E_SUBQUEST_TYPE_QUEST_ACTION, E_SUBQUEST_TYPE_FADEIN,
                  E_SUBQUEST_TYPE_FADEOUT, E_SUBQUEST_TYPE_DIALOG_ADD_CHARACTER,
                  E_SUBQUEST_TYPE_DIALOG_REMOVE_CHARACTER, E_SUBQUEST_TYPE_DIALOG_SHOW, E_SUBQUEST_TYPE_POSITION_FOCUS,
                  E_SUBQUEST_TYPE_OPEN_TOWN, E_SUBQUEST_TYPE_BALLOON_SHOW, E_SUBQUEST_TYPE_INPUT_ENABLE,
                  E_SUBQUEST_TYPE_INPUT_DISABLE, E_SUBQUEST_TYPE_REMOVE_MAIN_QUEST, E_SUBQUEST_TYPE_BRIDGE,
                  E_SUBQUEST_TYPE_CHANGE_QUEST_CHARACTER, E_SUBQUEST_TYPE_END, E_SUBQUEST_TYPE_ADD_MAIN_QUEST)

// Fixed quests that carry hooks of their own.
struct QuestIds {
    static constexpr int kFirstQuest = 1000001;          // analytics funnel before and after
    static constexpr int kLobbyTutorialQuest = 1010101;  // lobby tutorials after it
    static constexpr int kSpecialDecoQuest = 1010815;    // a tutorial before it
    static int Compose(int town, int episode, int episodeOrder, int questOrder) {
        return town * 1000000 + episode * 10000 + episodeOrder * 100 + questOrder;
    }
    static int TownEnding(int town) { return town * 1000000; }
    static int TownOpening(int town) { return town * 1000000 + 1; }
};

// One building change a script made, applied once the server has confirmed the quest.
struct QuestBuildData {
    int DestroyBuildingID = -1;
    int CreateBuildingID = -1;
    int VariationID = -1;
};

enum class QuestListItemType { None = 0, Quest = 1, Advertisement = 2 };

// One item of the quest board's list.
struct QuestInfoList : UIListBaseInfo {
    int nEpisodeQuestID = 0;
    std::vector<int> questList;      // the group's quests in order ("0" entries skipped)
    std::vector<int> nRewardIDList;  // building variations the group rewards
    int nCurQuestProgressIndex = 0;  // quests done, counted from the first
    E_QUEST_LIST_TYPE eQuestListType = E_QUEST_LIST_TYPE_STARTQUEST;
    std::string strQuestDesc;
    std::string strQuestMsg;
    int nRewardValue = 0;
    E_FRIENDS_INDEX questCharacter = E_FRIENDS_INDEX_1;
    QuestListItemType questListItemType = QuestListItemType::Quest;
    std::string questAdId;
};

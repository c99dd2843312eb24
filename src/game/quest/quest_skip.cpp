// Reducing the rest of a skipped script to the shortest list that still leaves the town as
// the full script would: the last camera move, the last appearance of each character, the
// last action of each character ending in the idle loop, the last change of each building.
#include <set>
#include <sstream>

#include "engine/values/enum_names.h"
#include "game/quest/quest_manager.h"
#include "game/quest/sub_quest_manager.h"

void QuestManager::TrimQuestData() {
    if (curSubQuestIdx > 0)
        subQuestDataList.erase(
            subQuestDataList.begin(),
            subQuestDataList.begin() + std::min<size_t>(static_cast<size_t>(curSubQuestIdx), subQuestDataList.size()));
    std::set<std::string> actors, movers, buildings;
    bool laterCamera = false;
    std::vector<SubQuestRow> kept;
    for (auto it = subQuestDataList.rbegin(); it != subQuestDataList.rend(); ++it) {
        SubQuestRow step = *it;
        const std::string& opt1 = step->opt1;
        switch (step->type) {
            case E_SUBQUEST_TYPE_CAMERA:
                if (laterCamera) continue;
                laterCamera = true;
                break;
            case E_SUBQUEST_TYPE_QUEST_SUMMON:
            case E_SUBQUEST_TYPE_QUEST_EXIT: {
                if (actors.count(opt1)) continue;
                int index = SubQuestManager::ParseFriend(opt1);
                if (index == E_FRIENDS_INDEX_NONE) {
                    if (step->type == E_SUBQUEST_TYPE_QUEST_SUMMON) continue;
                    for (int c = E_FRIENDS_INDEX_1; c <= E_FRIENDS_INDEX_5; ++c)
                        actors.insert(engine::EnumName(static_cast<E_FRIENDS_INDEX>(c)));
                } else {
                    actors.insert(opt1);
                }
                break;
            }
            case E_SUBQUEST_TYPE_QUEST_MOVE:
            case E_SUBQUEST_TYPE_QUEST_ACTION:
                if (actors.count(opt1) || movers.count(opt1)) continue;
                movers.insert(opt1);
                if (step->type == E_SUBQUEST_TYPE_QUEST_ACTION) {
                    // The only edit a runner makes to a row: the last action ends idle.
                    std::string rest;
                    if (auto slash = step->opt2.find('/'); slash != std::string::npos) rest = step->opt2.substr(slash);
                    auto edited = std::make_shared<QuestsubdataSQLData>(*step);
                    edited->opt2 = "E_WORLDPLAYER_STATE_IDLE_1_LOOP" + rest;
                    step = edited;
                }
                break;
            case E_SUBQUEST_TYPE_BUILD:
            case E_SUBQUEST_TYPE_DESTROY:
                if (buildings.count(opt1)) continue;
                buildings.insert(opt1);
                break;
            default: break;
        }
        kept.insert(kept.begin(), step);
    }
    subQuestDataList = std::move(kept);
    curSubQuestIdx = subQuestDataList.empty() ? -1 : 0;
}

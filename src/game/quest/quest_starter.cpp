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

void QuestUtils::OnQuestFriendsClicked(int friendType) {
    (void)friendType;
    if (auto& lesson = TutorialHooks::Get().isTutorialOnProgress; lesson && lesson()) return;
    UIManager* ui = UIManager::instance();
    if (!ui || ui->IsUIReserved(E_UI_LAYER_POPUP, "UI_Quest") || UIQuest::instance) return;
    engine::Log::Info("quest character: the board opens");
    ui->CreateUI(E_UI_LAYER_POPUP, "UI_Quest", E_UI_CREATE_MODE_ADDITIVE, true);
}

// What a runner does once a quest's completion is confirmed: the end of an episode (board,
// clear screen, store review), of a town (clear-house screen, ending quest, door to the next
// town) and of a world (switch worlds, or the all-clear popup), the next group's pre-quest,
// and the tutorial and analytics hooks around particular quests.
#include "consts/Enum.pb.h"
#include "engine/core/log.h"
#include "game/app/sound_manager.h"
#include "game/app/vx_common.h"
#include "game/core/extension.h"
#include "game/core/player_place.h"
#include "game/core/player_prefs_secure.h"
#include "game/core/preferences.h"
#include "game/core/tutorial_hooks.h"
#include "game/core/user_data_manager.h"
#include "game/platform/attribution_manager.h"
#include "game/quest/quest_hooks.h"
#include "game/quest/quest_manager.h"
#include "game/quest/quest_screen_fade.h"
#include "game/quest/quest_screens.h"
#include "game/quest/quest_utils.h"
#include "game/quest/ui_clear_screens.h"
#include "game/ui/ui_manager.h"
#include "game/world/world_control.h"
#include "game/world/world_player.h"
#include "game/world/world_seasons.h"

using engine::NextFrame;
using engine::Routine;
using engine::Seconds;

namespace {

constexpr int E_TUTORIAL_LOBBY_START = 3;
constexpr int E_TUTORIAL_LOBBY_QUEST = 4;
constexpr int E_TUTORIAL_LOBBY_SPECIAL_DECO = 5;

// The screen a town's ending quest opens for the choice of the next home (named by the quest's
// open-screen step).
constexpr const char* kHomeSelection = "UI_FriendsSelect";

bool TutorialPresent() {
    auto& h = QuestHooks::Get();
    return h.tutorialPresent && h.tutorialPresent();
}

}  // namespace

Routine QuestManager::OnCompleteQuest() {
    if (!activeQuestData) co_return;
    QuestRow quest = activeQuestData;
    const int questId = quest->id;
    const bool isPreQuest = quest->pre_quest == 1;
    VXCommon* common = VXCommon::Existing();
    UserDataManager* user = UserDataManager::instance();
    UIManager* ui = UIManager::instance();

    bool episodeEnds = false;
    if (bIsLastQuest && episodeQuestData) {
        episodeEnds = true;
        for (const auto& group : QuestTables::EpisodeGroups())
            if (group->friend_id == episodeQuestData->friend_id && group->episode == episodeQuestData->episode &&
                group->order > episodeQuestData->order) {
                episodeEnds = false;
                break;
            }
    }
    if (episodeEnds) {
        const int town = episodeQuestData->friend_id;
        const int episode = episodeQuestData->episode;
        if (ui) ui->ChangeCommonUIState(UIManager::kCommonShow);
        if (ui && !ui->IsUIReserved(E_UI_LAYER_POPUP, "UI_Quest") &&
            !QuestScreens::IsOpen(E_UI_LAYER_POPUP, "UI_Quest"))
            co_await QuestScreens::Open(E_UI_LAYER_POPUP, "UI_Quest", E_UI_CREATE_MODE_ADDITIVE, true, nullptr);
        while (QuestScreens::IsOpen(E_UI_LAYER_POPUP, "UI_Quest")) co_await Seconds(kPollSeconds);
        if (QuestTables::ClearEpisode(town, episode + 1)) {
            UserDataManager::SetCurrentEpisode(episode + 1);
            PlayerPrefsSecure::SetInt("StartEPCutscene_" + std::to_string(town) + "_" + std::to_string(episode + 1), 0,
                                      true);
            co_await QuestScreens::WaitWhileOpen(E_UI_LAYER_COMMON, "UI_ClearEpisode");
            if (Preferences::GetInt("StoreReview", 0) == 0) {
                co_await QuestScreens::Open(E_UI_LAYER_POPUP, "UI_ReviewEvent", E_UI_CREATE_MODE_ADDITIVE, true,
                                            nullptr);
                co_await QuestScreens::WaitWhileOpen(E_UI_LAYER_POPUP, "UI_ReviewEvent");
            }
        } else if (user && !user->GetClearedHouse(static_cast<E_FRIENDS_TOWN_TYPE>(town))) {
            user->SetClearedHouse(static_cast<E_FRIENDS_TOWN_TYPE>(town));
            if (common) common->AddClearedHouseCount();
            co_await QuestScreens::WaitWhileOpen(E_UI_LAYER_COMMON, "UI_ClearHouse");
            int selected = common ? static_cast<int>(common->selectTown()) : town;
            if (QuestUtils* utils = QuestUtils::instance())
                co_await utils->OnStartQuest(QuestIds::TownEnding(selected));
            int world = WorldSeasonControl::instance().currentWorld();
            auto& fade = QuestHooks::Get().screenFade;
            if (common && common->IsAllCleared(world)) {
                if (common->IsAllCleared(0)) {
                    // Whatever the ending quest left over the screen clears before the popup.
                    if (const auto cover = QuestScreenFade::CurrentColor(); fade && cover.a > 0)
                        fade(true, 1.0f, cover.r, cover.g, cover.b, cover.a);
                    co_await Seconds(1);
                    co_await QuestScreens::Open(E_UI_LAYER_POPUP, "UI_PopupAllClear", E_UI_CREATE_MODE_ADDITIVE, true,
                                                nullptr);
                    if (UIPopupAllClear::instance) UIPopupAllClear::instance->SetData(true);
                } else {
                    PlayerPlace::SetChangingWorld(true);
                }
            } else {
                ChangeNextTown();
                // The ending quest may leave the home selection over the town: the next town's
                // door and opening wait for the player's choice, so that no quest step takes
                // the selection's taps and no banner covers it.
                co_await QuestScreens::WaitWhileOpen(E_UI_LAYER_MAIN, kHomeSelection);
                // The ending quest's own close brought the lobby back over the standing town;
                // the door and the next town's opening play without it, as an opening does on
                // entering a town, and it comes back once this quest is done.
                if (UIManager* lobby = UIManager::instance())
                    lobby->SetMainUIState(UIManager::kMainHide, UIManager::kCommonHide, true);
                if (fade) fade(true, 0.1f, 0, 0, 0, 0);
                WorldControl* worldControl = WorldControl::instance();
                if (worldControl) worldControl->set_isInputEnabled(false);
                co_await ShowSkipgate();
                if ((worldControl = WorldControl::instance())) worldControl->set_isInputEnabled(true);
            }
            if (WorldControl* worldControl = WorldControl::instance()) {
                if (worldControl->playerControl()) worldControl->playerControl()->RemoveAllQuestCharacter();
                worldControl->LoadFriendsGroupId();
            }
        }
    }

    if (auto it = m_questCompleteTracking.find(questId); it != m_questCompleteTracking.end()) it->second = 1;
    if (QuestUtils* utils = QuestUtils::instance()) utils->OnRemoveQuest(questId);
    activeQuestData = nullptr;
    curSubQuestIdx = -1;
    if (PlayerPlace::ChangingWorld()) co_return;

    auto& hooks = QuestHooks::Get();
    if (bIsLastQuest)
        if (QuestUtils* utils = QuestUtils::instance()) co_await utils->DoPreQuest(0, questId);
    if (isPreQuest) {
        if (TutorialPresent() && hooks.onCompleteQuest) co_await hooks.onCompleteQuest(*quest);
    } else {
        if (ui && ui->GetMainUIState() != UIManager::kMainShow)
            ui->SetMainUIState(UIManager::kMainShow, UIManager::kCommonShow, false);
        if (hooks.isCompleteQuestCondition && hooks.isCompleteQuestCondition(quest->episode, quest->quest_order)) {
            if (hooks.onCompleteQuest) co_await hooks.onCompleteQuest(*quest);
        } else if (auto& lesson = TutorialHooks::Get().isTutorialOnProgress; lesson && lesson()) {
            if (hooks.onEnterWorldComplete) co_await hooks.onEnterWorldComplete();
        }
    }
    if (WorldControl* world = WorldControl::instance()) world->SetQuestInputEnable(true);
}

void QuestManager::ChangeNextTown() {
    VXCommon* common = VXCommon::Existing();
    if (!common) return;
    auto next = static_cast<E_FRIENDS_TOWN_TYPE>(static_cast<int>(common->selectTown()) + 1);
    common->setSelectTown(next);
    if (UserDataManager* user = UserDataManager::instance()) user->m_eCurMyHouse = next;
    UserDataManager::SetCurrentEpisode(1);
}

void QuestManager::OnCompleteEpisode() {
    bool* none = nullptr;
    StartRoutine(QuestScreens::Open(E_UI_LAYER_COMMON, "UI_ClearEpisode", E_UI_CREATE_MODE_ADDITIVE, true, none));
}

Routine QuestManager::ShowSkipgate() {
    // The season's door plays its clip "APPEAR" and ends itself; the switch waits the clip's
    // length less one second.
    const float doorSeconds = QuestDoor::Show();
    if (VXCommon* common = VXCommon::Existing(); common && common->soundManager)
        common->soundManager->PlayEffSound("kob_29");
    co_await Seconds(std::max(0.0f, doorSeconds - 1.0f));
}

void QuestManager::CheckChangeWorld() {
    if (!PlayerPlace::ChangingWorld()) return;
    WorldControl* world = WorldControl::instance();
    // The town's world is the player's place, kept also while no town stands.
    const int target = WorldControl::worldType() == 1 ? 2 : 1;
    if (!WorldSeasonControl::instance().CheckChangeWorld(target)) {
        PlayerPlace::SetChangingWorld(false);
        return;
    }
    // The town's ending quest brought the lobby back as it ended; the door and the other
    // season's opening play without it, as they do on the way to the next town.
    if (UIManager* lobby = UIManager::instance())
        lobby->SetMainUIState(UIManager::kMainHide, UIManager::kCommonHide, true);
    if (auto& fade = QuestHooks::Get().screenFade) fade(true, 0.1f, 0, 0, 0, 0);
    if (world) world->set_isInputEnabled(false);
    Extension::StartCoroutine(SwitchWorld(target));
}

Routine QuestManager::SwitchWorld(int season) {
    co_await ShowSkipgate();
    if (WorldControl* world = WorldControl::instance()) world->set_isInputEnabled(true);
    WorldSeasonControl::instance().ChangeWorld(season, "", true, [](bool moved) {
        PlayerPlace::SetChangingWorld(false);
        if (moved) {
            if (WorldControl* world = WorldControl::instance()) world->StartWorld();
            return;
        }
        // Refused or failed: the player stays in this season, and its lobby comes back.
        if (UIManager* lobby = UIManager::instance())
            lobby->SetMainUIState(UIManager::kMainShow, UIManager::kCommonShow, true);
    });
    if (UIManager* ui = UIManager::instance()) ui->UpdateMoveTownIcon(false);
}

Routine QuestManager::QuestBeforeTutorial(int questIndex) {
    auto& hooks = QuestHooks::Get();
    if (questIndex == QuestIds::kSpecialDecoQuest && TutorialPresent() && hooks.startTutorial)
        co_await hooks.startTutorial(E_TUTORIAL_LOBBY_SPECIAL_DECO);
    if (questIndex == QuestIds::kFirstQuest && hooks.sendFunnelEvent) hooks.sendFunnelEvent("INTRO_S");
}

Routine QuestManager::QuestAfterTutorial(int questIndex) {
    auto& hooks = QuestHooks::Get();
    // A quest skipped by the play button can end after the town has left for the stage; its
    // lobby lesson points at the town's buttons and would stand over the board. The town
    // plays the quest again on return, and the lesson comes then.
    const bool townUp = WorldControl::instance() != nullptr;
    if (questIndex == QuestIds::kLobbyTutorialQuest && townUp && TutorialPresent() && hooks.startTutorial) {
        UserDataManager* user = UserDataManager::instance();
        bool startDone = hooks.isCompleteTutorial && hooks.isCompleteTutorial(E_TUTORIAL_LOBBY_START);
        bool second = user && user->GetCurStage() == 2;
        co_await hooks.startTutorial(startDone && second ? E_TUTORIAL_LOBBY_QUEST : E_TUTORIAL_LOBBY_START);
    }
    if (questIndex == QuestIds::kFirstQuest && hooks.sendFunnelEvent) hooks.sendFunnelEvent("INTRO_E");
}

QuestHooks& QuestHooks::Get() {
    static QuestHooks hooks = [] {
        QuestHooks made;
        made.sendFunnelEvent = [](const std::string& step) { MetrovaManager::SendMetrovaEvent(step); };
        made.screenFade = QuestScreenFade::Play;
        return made;
    }();
    return hooks;
}

// The whole program, wired as it runs: every slot of every hook struct in the game's headers
// is filled by the time the player has been through the login, the town and a stage, except
// those on a short list, each waiting for the open work of a folder named beside it. A slot
// that a header adds is caught too: the headers are read, and each slot must have its probe
// here.

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "game/app/network_control.h"
#include "game/app/secret_tool_alert.h"
#include "game/app/sound_manager.h"
#include "game/app/ui_abuse_popups.h"
#include "game/app/ui_mini_game.h"
#include "game/app/ui_setting.h"
#include "game/app/vx_common.h"
#include "game/characters/character_timers.h"
#include "game/characters/gacha/ui_gacha.h"
#include "game/characters/screens/character_screen_links.h"
#include "game/characters/screens/ui_character_info_popup.h"
#include "game/characters/world_character.h"
#include "game/content/asset_bundle_manager.h"
#include "game/content/resource_manager.h"
#include "game/content/sqlite_data_manager.h"
#include "game/core/core_hooks.h"
#include "game/core/core_utils.h"
#include "game/core/pools.h"
#include "game/core/time_manager.h"
#include "game/core/tutorial_hooks.h"
#include "game/core/user_data_manager.h"
#include "game/events/event_stage_state.h"
#include "game/events/event_timer.h"
#include "game/events/star_tournament_screens.h"
#include "game/lobby/ui_main_navigation.h"
#include "game/platform/admob_manager.h"
#include "game/platform/effects.h"
#include "game/platform/oa_popup.h"
#include "game/platform/platform_manager.h"
#include "game/platform/promotion_glue.h"
#include "game/platform/reachability.h"
#include "game/platform/screen_shot.h"
#include "game/puzzle/board/game_ui_control.h"
#include "game/puzzle/puzzle_hooks.h"
#include "game/puzzle/stage/stage_items.h"
#include "game/puzzle_scene/game_bg_control.h"
#include "game/quest/quest_hooks.h"
#include "game/quest/quest_utils.h"
#include "game/screens/stage/ui_game_mission.h"
#include "game/screens/stage/ui_game_start_component.h"
#include "game/screens/stage/ui_happiness_box.h"
#include "game/screens/stage/ui_popup_moves_add.h"
#include "game/social/post/ui_post.h"
#include "game/social/ui_popup_user_profile.h"
#include "game/tools/dev/promotion_test_screens.h"
#include "game/town_ui/town_ui_hooks.h"
#include "game/ui/ui_base.h"
#include "game/ui/ui_character_render_texture.h"
#include "game/ui/ui_hooks.h"
#include "game/ui/yu_utils.h"
#include "game/world/world_control.h"
#include "game/world/world_effects.h"
#include "game/world/world_heart_tree.h"
#include "game/world/world_input.h"
#include "game/world/world_object.h"
#include "game/world/world_player.h"
#include "game/world/world_pool.h"
#include "game/world/world_seasons.h"
#include "game/world/world_special_reward.h"
#include "game/world/world_tool_hooks.h"
#include "game/world/world_visit_info.h"
#include "game_app/game_road.h"

namespace app_test {
namespace {

using SlotName = std::pair<std::string, std::string>;  // struct, slot

// The check is a function rather than a stored answer, so that one table can be asked again at
// several moments of a run while the slots change under it.
struct Probe {
    // Must be spelt exactly as DeclaredSlots spells it, since the two are compared as text: the
    // bare struct name and slot for a hook struct, the header's path under src/ and the member's
    // last name for any other class.
    SlotName name;
    // Looks at the slot at the moment of the call. An empty std::function converts to false, one
    // that holds a target to true; the slot itself is not called.
    std::function<bool()> filled;
};

// For slots reached through an object. `object` is pasted into the lambda's body, so a `Get()` in
// it runs at each probing and not when the table is built. `Struct` serves as text only:
// NextFloorHooks, for one, is reached through GameUIControl::nextFloorHooks but is still named
// after its struct.
#define SLOT(Struct, object, slot)                                      \
    Probe {                                                             \
        {#Struct, #slot}, [] { return static_cast<bool>(object.slot); } \
    }
// For slots that are static members of the hook struct. The type may carry its namespace while the
// name may not: game::puzzle::PuzzleHooks is listed as "PuzzleHooks", because the header scan sees
// just the word after "struct".
#define STATIC_SLOT(Struct, type, slot)                                \
    Probe {                                                            \
        {#Struct, #slot}, [] { return static_cast<bool>(type::slot); } \
    }
// A slot kept as a static member of the class that asks, outside any hook struct: named by
// its header (under src/) and its own name.
#define FIELD(header, member)                                                 \
    Probe {                                                                   \
        {header, LastName(#member)}, [] { return static_cast<bool>(member); } \
    }

// Turns the text of FIELD's member into the name that the header declares:
// "EventStageState::Victories::onSquadChanged" gives "onSquadChanged". With no colon in the text,
// rfind gives npos, npos + 1 wraps round to 0, and the whole text comes back.
std::string LastName(std::string_view qualified) { return std::string(qualified.substr(qualified.rfind(':') + 1)); }

// The one table that both tests walk, built on the first call and kept for the rest of the
// program, so the reference stays good. It holds no answers, just the means to ask, and so a test
// leaves nothing in it for the next.
const std::vector<Probe>& Probes() {
    // A new slot needs its row here, or the header test names it. A slot taken out of the program
    // stops its row from compiling, because the lambda names the member itself. The order of the
    // rows has no meaning, but a FIELD's path must be that of the header where the member is
    // declared, with forward slashes.
    static const std::vector<Probe> probes = {
        SLOT(CoreHooks, CoreHooks::Get(), badgeIds),
        SLOT(CoreHooks, CoreHooks::Get(), badgeDecoRows),
        SLOT(CoreHooks, CoreHooks::Get(), profileDecoRows),
        SLOT(CoreHooks, CoreHooks::Get(), titleMaster),
        SLOT(CoreHooks, CoreHooks::Get(), variationData),
        SLOT(CoreHooks, CoreHooks::Get(), townTypeOfObject),
        SLOT(CoreHooks, CoreHooks::Get(), addSpecialDecoCount),
        SLOT(CoreHooks, CoreHooks::Get(), resetSpecialDecoCount),
        SLOT(CoreHooks, CoreHooks::Get(), isAllCleared),
        SLOT(CoreHooks, CoreHooks::Get(), selectedStageType),
        SLOT(CoreHooks, CoreHooks::Get(), addSkillNotification),
        SLOT(CoreHooks, CoreHooks::Get(), cancelNotification),
        SLOT(CoreHooks, CoreHooks::Get(), itemName),
        SLOT(CoreHooks, CoreHooks::Get(), setFont),
        SLOT(ItemHooks, game::puzzle::ItemHooks::Get(), equipedItems),
        SLOT(ItemHooks, game::puzzle::ItemHooks::Get(), equipedSkills),
        SLOT(ItemHooks, game::puzzle::ItemHooks::Get(), clearEquiped),
        SLOT(ItemHooks, game::puzzle::ItemHooks::Get(), requestUseItem),
        SLOT(ItemHooks, game::puzzle::ItemHooks::Get(), requestItemInfo),
        SLOT(ItemHooks, game::puzzle::ItemHooks::Get(), inputBlocked),
        SLOT(ItemHooks, game::puzzle::ItemHooks::Get(), initCharacters),
        SLOT(ItemHooks, game::puzzle::ItemHooks::Get(), instantiate),
        SLOT(NextFloorHooks, game::puzzle::GameUIControl::nextFloorHooks, showNextStageScene),
        SLOT(NextFloorHooks, game::puzzle::GameUIControl::nextFloorHooks, towerStageData),
        SLOT(NextFloorHooks, game::puzzle::GameUIControl::nextFloorHooks, selectStage),
        SLOT(NextFloorHooks, game::puzzle::GameUIControl::nextFloorHooks, setPlayMoveCount),
        SLOT(NextFloorHooks, game::puzzle::GameUIControl::nextFloorHooks, setGameFailCount),
        SLOT(NextFloorHooks, game::puzzle::GameUIControl::nextFloorHooks, editorMapIndex),
        SLOT(PhotoHooks, PhotoHooks::Get(), setTownTouch),
        SLOT(PhotoHooks, PhotoHooks::Get(), storeSharingStatus),
        SLOT(PhotoHooks, PhotoHooks::Get(), leaveRoomCamera),
        SLOT(PlatformHooks, PlatformHooks::Get(), restartToLogin),
        SLOT(PlatformHooks, PlatformHooks::Get(), showLoadingIcon),
        STATIC_SLOT(PuzzleHooks, game::puzzle::PuzzleHooks, skillSprite),
        STATIC_SLOT(PuzzleHooks, game::puzzle::PuzzleHooks, renderCharacter),
        STATIC_SLOT(PuzzleHooks, game::puzzle::PuzzleHooks, showFriendsSkill),
        STATIC_SLOT(PuzzleHooks, game::puzzle::PuzzleHooks, hideFriendsSkill),
        STATIC_SLOT(PuzzleHooks, game::puzzle::PuzzleHooks, initBackground),
        STATIC_SLOT(PuzzleHooks, game::puzzle::PuzzleHooks, setStripeAni),
        STATIC_SLOT(PuzzleHooks, game::puzzle::PuzzleHooks, warningPulse),
        STATIC_SLOT(PuzzleHooks, game::puzzle::PuzzleHooks, characterState),
        STATIC_SLOT(PuzzleHooks, game::puzzle::PuzzleHooks, tutorialEnterGame),
        STATIC_SLOT(PuzzleHooks, game::puzzle::PuzzleHooks, inGameTutorialOnProgress),
        STATIC_SLOT(PuzzleHooks, game::puzzle::PuzzleHooks, canSwapBlockInTutorial),
        STATIC_SLOT(PuzzleHooks, game::puzzle::PuzzleHooks, tutorialBlockMatched),
        STATIC_SLOT(PuzzleHooks, game::puzzle::PuzzleHooks, tutorialEndGame),
        STATIC_SLOT(PuzzleHooks, game::puzzle::PuzzleHooks, openMissionPopup),
        STATIC_SLOT(PuzzleHooks, game::puzzle::PuzzleHooks, closeMissionPopup),
        SLOT(QuestHooks, QuestHooks::Get(), tutorialPresent),
        SLOT(QuestHooks, QuestHooks::Get(), startTutorial),
        SLOT(QuestHooks, QuestHooks::Get(), isCompleteTutorial),
        SLOT(QuestHooks, QuestHooks::Get(), isCompleteQuestCondition),
        SLOT(QuestHooks, QuestHooks::Get(), onCompleteQuest),
        SLOT(QuestHooks, QuestHooks::Get(), onPreCompleteDialog),
        SLOT(QuestHooks, QuestHooks::Get(), onEnterWorldComplete),
        SLOT(QuestHooks, QuestHooks::Get(), showTutorialDialog),
        SLOT(QuestHooks, QuestHooks::Get(), setDimming),
        SLOT(QuestHooks, QuestHooks::Get(), clearUI),
        SLOT(QuestHooks, QuestHooks::Get(), setTutorialInputLock),
        SLOT(QuestHooks, QuestHooks::Get(), sendFunnelEvent),
        SLOT(QuestHooks, QuestHooks::Get(), buildSetting),
        SLOT(QuestHooks, QuestHooks::Get(), showDecoBells),
        SLOT(QuestHooks, QuestHooks::Get(), showNormalBells),
        SLOT(QuestHooks, QuestHooks::Get(), screenFade),
        SLOT(QuestHooks, QuestHooks::Get(), fillStartPopup),
        STATIC_SLOT(TownUiHooks, TownUiHooks, roomDecoTutorial),
        SLOT(TutorialHooks, TutorialHooks::Get(), init),
        SLOT(TutorialHooks, TutorialHooks::Get(), unregisterAll),
        SLOT(TutorialHooks, TutorialHooks::Get(), updateState),
        SLOT(TutorialHooks, TutorialHooks::Get(), onEnterWorld),
        SLOT(TutorialHooks, TutorialHooks::Get(), onBeforeNoticePopup),
        SLOT(TutorialHooks, TutorialHooks::Get(), isTutorialOnProgress),
        SLOT(TutorialHooks, TutorialHooks::Get(), isTutorialOnProgressIndex),
        SLOT(TutorialHooks, TutorialHooks::Get(), guideToStageRunning),
        SLOT(TutorialHooks, TutorialHooks::Get(), inputLocked),
        SLOT(TutorialHooks, TutorialHooks::Get(), startGachaLesson),
        SLOT(TutorialHooks, TutorialHooks::Get(), lessonRequestRefused),
        SLOT(TutorialHooks, TutorialHooks::Get(), isLessonComplete),
        SLOT(TutorialHooks, TutorialHooks::Get(), updateLessonState),
        SLOT(TutorialHooks, TutorialHooks::Get(), gotoGachaLesson),
        SLOT(TutorialHooks, TutorialHooks::Get(), startScreenLesson),
        SLOT(TutorialHooks, TutorialHooks::Get(), onInitUI),
        SLOT(UIHooks, UIHooks::Get(), setInputEnable),
        SLOT(UIHooks, UIHooks::Get(), clearLeftoverScreenFade),
        SLOT(UIHooks, UIHooks::Get(), isInputEnable),
        SLOT(UIHooks, UIHooks::Get(), setPacketInputEnable),
        SLOT(UIHooks, UIHooks::Get(), hideLoading),
        SLOT(UIHooks, UIHooks::Get(), setUIInputEnable),
        SLOT(UIHooks, UIHooks::Get(), commonRootExists),
        SLOT(UIHooks, UIHooks::Get(), openLink),
        SLOT(UIHooks, UIHooks::Get(), setTownInputEnabled),
        SLOT(UIHooks, UIHooks::Get(), setTownSoundMute),
        SLOT(UIHooks, UIHooks::Get(), setPuzzleInputEnabled),
        SLOT(UIHooks, UIHooks::Get(), isInGameScene),
        SLOT(UIHooks, UIHooks::Get(), setWorldObjectRendererEnable),
        SLOT(UIHooks, UIHooks::Get(), worldCamera),
        SLOT(UIHooks, UIHooks::Get(), worldScale),
        SLOT(UIHooks, UIHooks::Get(), setTextureFromUrl),
        SLOT(UIHooks, UIHooks::Get(), downloadTexture),
        SLOT(UIHooks, UIHooks::Get(), stageBackKey),
        SLOT(UIHooks, UIHooks::Get(), pressStagePause),
        SLOT(UIHooks, UIHooks::Get(), quitGame),
        SLOT(UIHooks, UIHooks::Get(), setQuestInputEnable),
        SLOT(UIHooks, UIHooks::Get(), setTownObjectPika),
        SLOT(UIHooks, UIHooks::Get(), variationSpriteName),
        SLOT(UIHooks, UIHooks::Get(), setBuildingPicture),
        SLOT(UIHooks, UIHooks::Get(), visitedEquippedSpinePath),
        SLOT(UIHooks, UIHooks::Get(), updateNavigation),
        SLOT(WorldCharacterHooks, WorldCharacterHooks::Get(), isRoamingFriendsEnabled),
        SLOT(WorldCharacterHooks, WorldCharacterHooks::Get(), isQuestProcessing),
        SLOT(WorldCharacterHooks, WorldCharacterHooks::Get(), isPuzzleRunning),
        STATIC_SLOT(WorldControlHooks, WorldControlHooks, showLoading),
        STATIC_SLOT(WorldControlHooks, WorldControlHooks, enterWorld),
        STATIC_SLOT(WorldControlHooks, WorldControlHooks, visitWorld),
        STATIC_SLOT(WorldControlHooks, WorldControlHooks, messageBox),
        STATIC_SLOT(WorldControlHooks, WorldControlHooks, confirmNewWorld),
        STATIC_SLOT(WorldControlHooks, WorldControlHooks, loadLayout),
        STATIC_SLOT(WorldHeartTreeHooks, WorldHeartTreeHooks, openVisitorBook),
        STATIC_SLOT(WorldHeartTreeHooks, WorldHeartTreeHooks, visitBarChanged),
        STATIC_SLOT(WorldSpecialRewardHooks, WorldSpecialRewardHooks, navigationRewardsChanged),
        STATIC_SLOT(WorldSpecialRewardHooks, WorldSpecialRewardHooks, leftCover),
        STATIC_SLOT(WorldSpecialRewardHooks, WorldSpecialRewardHooks, lowerCover),
        SLOT(WorldHooks, VXCommon::worldHooks, controllerExists),
        SLOT(WorldHooks, VXCommon::worldHooks, currentView),
        SLOT(WorldHooks, VXCommon::worldHooks, stopRoutines),
        SLOT(WorldHooks, VXCommon::worldHooks, fullyZoomedOut),
        SLOT(WorldHooks, VXCommon::worldHooks, gotoCurrentTown),
        SLOT(WorldHooks, VXCommon::worldHooks, removeAll),
        SLOT(WorldHooks, VXCommon::worldHooks, poolExists),
        SLOT(WorldHooks, VXCommon::worldHooks, poolReserving),
        SLOT(WorldHooks, VXCommon::worldHooks, poolRemoveAll),
        SLOT(WorldHooks, VXCommon::worldHooks, visitedUserKey),
        STATIC_SLOT(WorldInputHooks, WorldInputHooks, mainMenuBlocks),
        STATIC_SLOT(WorldInputHooks, WorldInputHooks, mainMenuPress),
        STATIC_SLOT(WorldInputHooks, WorldInputHooks, gauge),
        STATIC_SLOT(WorldInputHooks, WorldInputHooks, placeGauge),
        STATIC_SLOT(WorldInputHooks, WorldInputHooks, openBuildSetting),
        STATIC_SLOT(WorldInputHooks, WorldInputHooks, buildSettingOpen),
        STATIC_SLOT(WorldObjectHooks, WorldObjectHooks, openScreen),
        FIELD("game/world/world_effects.h", WorldSeasonObject::updateNavigation),
        STATIC_SLOT(WorldToolHooks, WorldToolHooks, layoutEditorExists),
        FIELD("game/app/network_control.h", NetworkControl::s_onSecretToolAcquired),
        FIELD("game/app/network_control.h", NetworkControl::s_onHeartTreeDecoPush),
        FIELD("game/app/network_control.h", NetworkControl::s_onSuccessiveVictoriesSquadPush),
        FIELD("game/app/secret_tool_alert.h", SecretToolAlert::fill),
        FIELD("game/app/sound_manager.h", SoundManager::s_loadAsset),
        FIELD("game/app/ui_abuse_popups.h", UIAbuserSanctionPopup::s_quit),
        FIELD("game/app/ui_mini_game.h", UIMiniGame::_onCompleted),
        FIELD("game/app/ui_setting.h", UISetting::s_onMusicVolumeChanged),
        FIELD("game/app/vx_common.h", VXCommon::s_exportDecrypt),
        FIELD("game/app/vx_common.h", VXCommon::setLobbyXmas),
        FIELD("game/app/vx_common.h", VXCommon::openStarMapAfterStarStage),
        FIELD("game/app/vx_common.h", VXCommon::questEnterWorld),
        FIELD("game/app/vx_common.h", VXCommon::questRemoveAll),
        FIELD("game/app/vx_common.h", VXCommon::questEndScripts),
        FIELD("game/characters/character_timers.h", CharacterManageTimers::onTicketBuffCostChanged),
        FIELD("game/characters/gacha/ui_gacha.h", UIGacha::onClosed),
        FIELD("game/characters/screens/character_screen_links.h", UIGachaLink::setGachaInfo),
        FIELD("game/characters/screens/character_screen_links.h", UIGachaLink::stepAsideToBackList),
        FIELD("game/characters/screens/ui_character_info_popup.h", UICharacterInfoPopup::changeAction),
        FIELD("game/characters/screens/ui_character_info_popup.h", UICharacterInfoPopup::equipAction),
        FIELD("game/content/asset_bundle_manager.h", AssetBundleManager::s_language),
        FIELD("game/content/asset_bundle_manager.h", AssetBundleManager::s_retryPopup),
        FIELD("game/content/asset_bundle_manager.h", AssetBundleManager::s_quit),
        FIELD("game/content/asset_bundle_manager.h", AssetBundleManager::s_workAhead),
        FIELD("game/content/asset_bundle_manager.h", AssetBundleManager::CdnServerUrl),
        FIELD("game/content/resource_manager.h", ResourceManager::s_templateDecoder),
        FIELD("game/content/sqlite_data_manager.h", SQLiteDataManager::s_openTown),
        FIELD("game/content/sqlite_data_manager.h", SQLiteDataManager::s_activeScene),
        FIELD("game/core/core_utils.h", CoreUtils::s_languageSource),
        FIELD("game/core/core_utils.h", CoreUtils::s_fontExists),
        FIELD("game/core/core_utils.h", CoreUtils::s_userName),
        FIELD("game/core/pools.h", FlyTemplateObj::s_loader),
        FIELD("game/core/pools.h", FlyTemplateObj::s_builder),
        FIELD("game/core/pools.h", GamePool::s_rows),
        FIELD("game/core/time_manager.h", TimerUtil::s_characterManageOpen),
        FIELD("game/core/time_manager.h", TimerUtil::s_onFinishTimer),
        FIELD("game/core/user_data_manager.h", UserDataManager::s_ingameSelectedCostume),
        FIELD("game/events/event_stage_state.h", EventStageState::Victories::onSquadChanged),
        FIELD("game/events/event_timer.h", EventTimer::onFinishTimer),
        FIELD("game/events/star_tournament_screens.h", StarTournamentScreens::requestEnter),
        FIELD("game/events/star_tournament_screens.h", StarTournamentScreens::openWelcome),
        FIELD("game/events/star_tournament_screens.h", StarTournamentScreens::openStart),
        FIELD("game/lobby/ui_main_navigation.h", UIMainNavigation::visitBarUpdateNavigation),
        FIELD("game/lobby/ui_main_navigation.h", UIMainNavigation::visitBarUpdateAllRewards),
        FIELD("game/platform/admob_manager.h", AdmobManager::s_updateAdvertisementTime),
        FIELD("game/platform/effects.h", SpriteFollowParentAlpha::s_setWorldColor),
        FIELD("game/platform/oa_popup.h", UIPopupStoreReview::s_openHelpBoard),
        FIELD("game/platform/platform_manager.h", PlatformManager::s_serverUrl),
        FIELD("game/platform/promotion_glue.h", FenwaPromotion::s_appVersion),
        FIELD("game/platform/reachability.h", Reachability::s_source),
        FIELD("game/quest/quest_utils.h", QuestUtils::commonQuestInput),
        FIELD("game/screens/stage/ui_game_mission.h", UIGameMission::boardCentre),
        FIELD("game/screens/stage/ui_game_start_component.h", UIGameStartRoomDeco::themeNo),
        FIELD("game/screens/stage/ui_game_start_component.h", UIGameStartRoomDeco::silverNo),
        FIELD("game/screens/stage/ui_game_start_component.h", UIGameStartRoomDeco::showSilverBells),
        FIELD("game/screens/stage/ui_happiness_box.h", UIHappinessBox::counterPosition),
        FIELD("game/screens/stage/ui_popup_moves_add.h", UIPopupMovesAdd::onContinueBought),
        FIELD("game/screens/stage/ui_popup_moves_add.h", UIPopupMovesAdd::onGiveUp),
        FIELD("game/social/post/ui_post.h", UIPost::onMailboxOpen),
        FIELD("game/social/ui_popup_user_profile.h", UIPopupUserProfile::onCharacterTapped),
        FIELD("game/puzzle_scene/game_bg_control.h", game::puzzle_scene::GameBGControl::friendsSpot),
        FIELD("game/social/ui_popup_user_profile.h", UIPopupUserProfile::onCharacterBook),
        FIELD("game/tools/dev/promotion_test_screens.h", GameGontroller::s_showValuePopup),
        FIELD("game/ui/ui_base.h", UIBase::s_constantSource),
        FIELD("game/ui/ui_character_render_texture.h", UICharacterRenderTexture::s_templateLoader),
        FIELD("game/ui/ui_manager.h", UIManager::onNoticePicture),
        FIELD("game/ui/ui_character_render_texture.h", UICharacterRenderTexture::s_characterDisplay),
        FIELD("game/ui/ui_character_render_texture.h", UICharacterRenderTexture::s_addSkeletonDisplay),
        FIELD("game/ui/yu_utils.h", YUUtils::s_hasPermission),
        FIELD("game/ui/yu_utils.h", YUUtils::s_requestPermission),
        FIELD("game/ui/yu_utils.h", YUUtils::s_hasFocus),
        FIELD("game/world/world_heart_tree.h", WorldDoorObject::gameFriendsUserKeys),
        FIELD("game/world/world_player.h", WorldPlayerObject::onQuestFriendsClicked),
        FIELD("game/world/world_player.h", WorldPlayerObject::onVisitorCharacterClicked),
        FIELD("game/world/world_pool.h", WorldFactory::loadSkeleton),
        FIELD("game/world/world_seasons.h", WorldSeasonControl::replayPreQuest),
        FIELD("game/world/world_visit_info.h", WorldVisitInfo::npcProfile),
        FIELD("game/world/world_visit_info.h", WorldVisitInfo::isKitFriend),
    };
    return probes;
}

#undef SLOT
#undef STATIC_SLOT
#undef FIELD

// The slots still empty, each with the folder whose open issue fills or replaces it.
struct Waiting {
    // Spelt as in the slot's probe. The header test checks that it is declared, and the wiring
    // test that nothing has filled it.
    SlotName name;
    std::string folder;
};
// With the list empty, each slot outside kHanded and kTestStandIns must be filled during the run.
// An entry works both ways: it excuses an empty slot, but once something fills that slot the
// wiring test fails until the entry is taken off.
const std::vector<Waiting> kWaiting = {};
// Callbacks that the opener of a screen hands over as it opens it, and that the screen or
// the next opening clears: empty while no such screen stands. Each names the source that
// sets it, which the test reads.
struct Handed {
    // Spelt as in the slot's probe; its second half is also the text looked for in the opener's
    // source.
    SlotName name;
    // Read as plain text when the test runs, so a move or rename of that source must be followed
    // here.
    std::string opener;  // under src/
};
// Whether these slots are full depends on which screen stands when the slots are read, so the
// wiring test leaves them out altogether. What is checked instead is that the opener's source
// holds an assignment to the slot, written as its name, a space and an equals sign.
const std::vector<Handed> kHanded = {
    {{"game/characters/gacha/ui_gacha.h", "onClosed"}, "game/characters/gacha/ui_gacha.cpp"},
    {{"game/characters/screens/ui_character_info_popup.h", "changeAction"},
     "game/characters/screens/ui_character_info_popup.cpp"},
    {{"game/characters/screens/ui_character_info_popup.h", "equipAction"},
     "game/characters/screens/ui_character_info_popup.h"},
    // The stage hands the goal popup its board's centre while the board stands.
    {{"game/screens/stage/ui_game_mission.h", "boardCentre"}, "game/puzzle_scene/puzzle_scene.cpp"},
    {{"game/screens/stage/ui_popup_moves_add.h", "onContinueBought"}, "game/puzzle_scene/puzzle_scene.cpp"},
    {{"game/screens/stage/ui_popup_moves_add.h", "onGiveUp"}, "game/puzzle_scene/puzzle_scene.cpp"},
    {{"game/events/event_stage_state.h", "onSquadChanged"},
     "game/events/screens/ui_challenge_successive_victories_event.cpp"},
    // The stage editor names the floor on test as it starts a tower floor's play test.
    {{"NextFloorHooks", "editorMapIndex"}, "game/tools/stage/map_tool_list_control.cpp"},
    // The notice popup takes the late pictures of its notices while it stands.
    {{"game/ui/ui_manager.h", "onNoticePicture"}, "game/app/ui_notice.cpp"},
    // The quests' screen fade hands it over when it first covers the screen.
    {{"UIHooks", "clearLeftoverScreenFade"}, "game/quest/quest_screen_fade.cpp"},
};
// Stand-ins that only tests fill: empty, the game takes its own path. What only a phone's
// operating system answers (a desktop grants every permission, keeps its focus, is on the
// local network and plays no video), and where a test reads its clips, constants, language
// and portrait templates or counts a quit in place of the content and the real quit. The
// mini-game's introduction is opened by no flow (the login's entry reports at once), so only
// its test hands it a completion.
const std::set<SlotName> kTestStandIns = {
    {"game/ui/yu_utils.h", "s_hasPermission"},      {"game/ui/yu_utils.h", "s_requestPermission"},
    {"game/ui/yu_utils.h", "s_hasFocus"},           {"game/platform/reachability.h", "s_source"},
    {"game/app/sound_manager.h", "s_loadAsset"},    {"game/ui/ui_base.h", "s_constantSource"},
    {"game/core/core_utils.h", "s_languageSource"}, {"game/ui/ui_character_render_texture.h", "s_templateLoader"},
    {"game/app/ui_abuse_popups.h", "s_quit"},       {"game/app/ui_mini_game.h", "_onCompleted"},
};
// The folders of this round's open issues.
const std::set<std::string> kOpenFolders = {"characters", "store", "social", "events", "tools", "quest"};

// A game header with its comments taken out, and the bodies of its structs named "...Hooks"
// (the struct's name, where its body opens and ends).
struct Header {
    // Written with forward slashes on every platform (generic_string), since it is compared with
    // the paths typed in the FIELD rows.
    std::string path;  // under src/
    // Each line is cut at its first `//` but keeps its line break, so a slot or struct that is
    // merely mentioned in such a comment is not taken for a declaration.
    std::string text;
    struct Body {
        std::string name;
        // Positions in the header's `text`: `open` is that of the opening brace, `end` one past
        // the closing one. For "struct AHooks { int a; };" they are 14 and 24.
        size_t open = 0, end = 0;
    };
    // Empty for a header without a hook struct. Such a header is kept all the same, since its
    // other classes may hold static slots.
    std::vector<Body> hookBodies;
};

// Reads the headers from the source tree at MABREL_SOURCE each time it is called, so the tree has
// to be there when the test runs, not just when it is built. Going by the files and not by what is
// included here is what lets a slot in a brand new header be noticed.
std::vector<Header> GameHeaders() {
    std::vector<Header> headers;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(MABREL_SOURCE "/game")) {
        if (entry.path().extension() != ".h") continue;
        Header header{std::filesystem::relative(entry.path(), MABREL_SOURCE).generic_string(), {}, {}};
        std::ifstream file(entry.path());
        std::string line;
        while (std::getline(file, line)) header.text += line.substr(0, line.find("//")) + '\n';
        // The text is complete from here on. The positions found below are indices into it, so
        // nothing may be cut or added after this point.
        const std::string& text = header.text;
        // Goes on from one past the last find and not from the end of a body, so a struct nested
        // in another one is looked at too.
        for (size_t at = text.find("struct "); at != std::string::npos; at = text.find("struct ", at + 1)) {
            // The name ends at the first space, brace or line break. In "struct CoreHooks {" it
            // runs from 7 up to 16, nine letters. A forward declaration keeps its semicolon,
            // "CoreHooks;", and so fails the test for the ending below.
            size_t nameEnd = text.find_first_of(" {\n", at + 7);
            const std::string name = text.substr(at + 7, nameEnd - at - 7);
            size_t open = text.find_first_not_of(' ', nameEnd);
            // Takes a struct only where the brace follows its name with at most spaces between.
            // The check for npos has to come before `text[open]` is read, as the search may have
            // run off the end of the text.
            if (!name.ends_with("Hooks") || open == std::string::npos || text[open] != '{') continue;
            size_t end = open + 1;
            // Counts braces from the one already opened, so that a pair inside the body, such as
            // an initialiser `{}`, does not end it early. The step past each character also
            // follows the last brace, which is why `end` lies one beyond it. The size check stops
            // the walk if the braces never balance.
            for (int depth = 1; depth > 0 && end < text.size(); ++end) depth += (text[end] == '{') - (text[end] == '}');
            header.hookBodies.push_back({name, open, end});
        }
        // Comes last in the round because `text` refers into `header`, which gives up its contents
        // here.
        headers.push_back(std::move(header));
    }
    return headers;
}

// The names declared after each `std::function<...>` of `text` in [from, to), with where each stands.
std::vector<std::pair<size_t, std::string>> FunctionNames(const std::string& text, size_t from, size_t to,
                                                          std::string_view prefix) {
    // `prefix` has to end with the opening `<`, since the count of brackets below starts with that
    // one already open. A declaration belongs to the range if its prefix starts there.
    std::vector<std::pair<size_t, std::string>> names;
    // Each round leaves `pos` behind the name it has just read, and the next search starts from
    // there.
    for (size_t pos = text.find(prefix, from); pos != std::string::npos && pos < to; pos = text.find(prefix, pos)) {
        // Kept because `pos` moves on: the caller needs the place where the declaration starts to
        // tell whether it lies inside a hook struct.
        const size_t at = pos;
        pos += prefix.size();
        // Walks to the `>` that closes the template's arguments. For
        // `std::function<void(std::function<int()>)> run;` the depth goes 1, 2, 1, 0 and the name
        // read is `run`; stopping at the first `>` would end inside the arguments.
        for (int depth = 1; depth > 0; ++pos) depth += (text[pos] == '<') - (text[pos] == '>');
        while (std::isspace(static_cast<unsigned char>(text[pos]))) ++pos;
        // The name is the run of letters, digits and underscores after the type, so a semicolon,
        // an equals sign or a brace ends it.
        size_t idEnd = pos;
        while (std::isalnum(static_cast<unsigned char>(text[idEnd])) || text[idEnd] == '_') ++idEnd;
        names.emplace_back(at, text.substr(pos, idEnd - pos));
        // Skips the whole declaration. A std::function among the arguments of another is thus not
        // found a second time as a slot of its own.
        pos = idEnd;
    }
    return names;
}

// Every `std::function` member of every struct named "...Hooks" in the game's headers, and
// every static `std::function` member of any other class, named by its header.
std::set<SlotName> DeclaredSlots() {
    // A set, as the header test needs only to know which names exist; it looks for names on either
    // side that the other lacks.
    std::set<SlotName> slots;
    // Two passes over each header. The first looks inside hook structs with the short prefix,
    // which also finds static members, since it is contained in the longer one. The second goes
    // over the whole text for static members alone and names them by the header's path.
    for (const Header& header : GameHeaders()) {
        for (const Header::Body& body : header.hookBodies)
            for (const auto& [at, name] : FunctionNames(header.text, body.open, body.end, "std::function<"))
                slots.insert({body.name, name});
        for (const auto& [at, name] :
             FunctionNames(header.text, 0, header.text.size(), "static inline std::function<")) {
            // The second pass meets the static members of hook structs again. Without this check
            // they would be listed once more under the header's path, a name that no probe bears,
            // and the test would report them.
            const bool inHooks = std::ranges::any_of(
                header.hookBodies, [at](const Header::Body& body) { return at > body.open && at < body.end; });
            if (!inHooks) slots.insert({header.path, name});
        }
    }
    return slots;
}

// The folder named by the `TODO(<folder>)` of the comment above a slot's declaration in the
// game's headers (one comment may stand over a group of slots); empty when it has none.
std::string TodoFolderOf(const std::string& slot) {
    // Reads the raw files anew instead of using GameHeaders, which has cut away the very comments
    // that are wanted here. The slot is sought by its bare name, and the first declaration that
    // matches gives the answer.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(MABREL_SOURCE "/game")) {
        if (entry.path().extension() != ".h") continue;
        std::ifstream file(entry.path());
        std::string line, todo;
        while (std::getline(file, line)) {
            const size_t first = line.find_first_not_of(' ');
            // The check for npos covers a blank line, which has no first character to compare.
            // Such a line falls through and ends the group further down.
            if (first != std::string::npos && line.compare(first, 2, "//") == 0) {
                if (size_t at = line.find("TODO("); at != std::string::npos)
                    todo = line.substr(at + 5, line.find(')', at) - at - 5);
                continue;
            }
            // Drops a comment at the end of the line, and then the spaces before it, so that the
            // semicolon comes last for the match below.
            std::string code = line.substr(0, line.find("//"));
            while (code.ends_with(' ')) code.pop_back();
            if (line.find("std::function<") == std::string::npos) {
                todo.clear();
                continue;
            }
            if (code.ends_with(" " + slot + ";")) return todo;
        }
    }
    return {};
}

// Compares lists and source text only; no game runs and no probe is asked whether its slot is
// filled. It is what gives the wiring test its worth, since that one can report just the slots
// that have a row in the table.
TEST(HookSlots, EverySlotOfTheHeadersHasItsProbe) {
    std::set<SlotName> probed;
    // The insertion reports false for a name that is already there. This catches a row copied for
    // a new slot and left with its old name.
    for (const Probe& probe : Probes()) EXPECT_TRUE(probed.insert(probe.name).second) << "probed twice";
    const std::set<SlotName> declared = DeclaredSlots();
    // From the headers to the table: finds a slot that was added without a probe.
    for (const SlotName& slot : declared)
        EXPECT_TRUE(probed.contains(slot)) << slot.first << "::" << slot.second << " has no probe";
    // From the table to the headers: finds a probe whose slot was moved or is no longer a
    // std::function. A FIELD with a wrong path shows up in both loops, once as a slot without a
    // probe and once as a name not declared.
    for (const SlotName& slot : probed)
        EXPECT_TRUE(declared.contains(slot)) << slot.first << "::" << slot.second << " is no longer declared";
    // Does nothing while the list is empty; the checks bind as soon as an entry is added.
    for (const Waiting& waiting : kWaiting) {
        EXPECT_TRUE(declared.contains(waiting.name)) << waiting.name.second << " is no longer declared";
        EXPECT_TRUE(kOpenFolders.contains(waiting.folder)) << waiting.name.second << ": " << waiting.folder;
        EXPECT_EQ(TodoFolderOf(waiting.name.second), waiting.folder)
            << waiting.name.second << ": the TODO beside the slot names another folder than the list";
    }
    // Stands in for the check of the run, which passes over these slots.
    for (const Handed& handed : kHanded) {
        EXPECT_TRUE(declared.contains(handed.name)) << handed.name.second << " is no longer declared";
        // An opener that cannot be read leaves `source` empty, so the search below fails and the
        // entry is reported instead of passing unseen.
        std::ifstream file(std::string(MABREL_SOURCE "/") + handed.opener);
        std::stringstream source;
        source << file.rdbuf();
        // Looks for the member's own name, so whatever class or object stands before it makes no
        // difference: "UIPopupMovesAdd::onGiveUp = " is matched by "onGiveUp = ".
        EXPECT_NE(source.str().find(handed.name.second + " = "), std::string::npos)
            << handed.opener << " does not hand over " << handed.name.second;
    }
    // Keeps the list of exemptions in step with the headers: an entry whose slot was renamed would
    // no longer exempt anything, and the new name would have to be entered.
    for (const SlotName& slot : kTestStandIns)
        EXPECT_TRUE(declared.contains(slot)) << slot.second << " is no longer declared";
}

// Gathers the filled slots over the length of a run instead of judging them at its end. One look
// would not do, as a slot may be filled at one stage and empty at another; it counts as filled if
// any of the looks found it so.
class HookWiring : public GameRoad {
protected:
    // What the libraries' static initialisers filled, before the fixture's set-up resets the
    // framework's table.
    HookWiring() { Collect(); }
    // Only ever adds, so it may be called as often as wanted and at any point. A slot that is
    // emptied between two calls keeps its place in the set.
    void Collect() {
        for (const Probe& probe : Probes())
            if (probe.filled()) filled.insert(probe.name);
    }
    // The names seen filled so far. Google Test makes a new fixture for each test, so the set
    // starts out empty and is first added to by the constructor.
    std::set<SlotName> filled;
};

// Plays from the login through the town to a board, looking at the slots at each stop, and only
// then compares what was gathered with the lists.
TEST_F(HookWiring, TheTownAndABoardLeaveNoHookEmptyButTheWaitingOnes) {
    std::ifstream far(MABREL_ASSETS "/../tests/playtest/scenarios/far_into_game.json");
    // Put in place before PlayLogin, so that the login and all that follows it run with this
    // scenario on the server.
    server->GetScenario() = local::Scenario::FromJson(local::Json::parse(far));
    // The constructor looked before the fixture's set-up, this call looks after it, so what the
    // set-up itself fills is counted as well.
    Collect();
    // An ASSERT, as the rest of the test has nothing to stand on without a login; going on would
    // report slot after slot for that one cause.
    ASSERT_TRUE(PlayLogin());
    // Has to come before the loop below leaves the town, or a slot that is full only while the
    // town stands could be passed over.
    Collect();
    EXPECT_TRUE(PlayerPlace::InTown());
    // Tries up to 60 * 60 = 3600 rounds and stops as soon as the board's scene is the active one.
    // The limit keeps a road that is blocked from hanging the test.
    for (int i = 0; i < 60 * 60 && engine::Scenes::ActiveName() != "VXGame"; ++i) {
        // The names are tried in this order and the first one found is pressed. The test need not
        // know which popups or dialogs come up, or how many: it answers whatever stands in the
        // way.
        for (const char* name : {"Button_Play", "Confirm_Button", "Button_Dialog", "Button_GameStart"})
            if (Find(name)) {
                Press(name);
                // One press a round. The screen may change because of it, so the next button is
                // looked for afresh after the steps below.
                break;
            }
        // Runs whether or not a button was found, so that the game moves on and a screen still on
        // its way can arrive.
        Step(10);
    }
    // The loop also ends when its rounds run out. This tells the two endings apart and stops the
    // test if the board was not reached.
    ASSERT_TRUE(WaitScene("VXGame"));
    // Lets the stage run on for a while before the last look, so that slots filled after the scene
    // becomes active are counted too.
    Step(120);
    Collect();
    // The counterpart of the check made after the login: the same question must now have the other
    // answer, which shows that the player really left the town.
    EXPECT_FALSE(PlayerPlace::InTown());

    std::set<SlotName> waiting;
    for (const Waiting& entry : kWaiting) waiting.insert(entry.name);
    std::set<SlotName> unchecked = kTestStandIns;
    for (const Handed& handed : kHanded) unchecked.insert(handed.name);
    for (const Probe& probe : Probes()) {
        // Passes over the slot before either expectation is made: for these, full and empty are
        // both right.
        if (unchecked.contains(probe.name)) continue;
        const bool isFilled = filled.contains(probe.name);
        // Each remaining slot is held to one of two opposite rules. One on the waiting list must
        // not have been seen filled at any stop; one that is on no list, such as
        // CoreHooks::itemName, must have been seen filled at least once.
        if (waiting.contains(probe.name))
            EXPECT_FALSE(isFilled) << probe.name.first << "::" << probe.name.second
                                   << " is filled now: take it off the waiting list";
        else
            EXPECT_TRUE(isFilled) << probe.name.first << "::" << probe.name.second << " is filled by nothing";
    }
}

}  // namespace
}  // namespace app_test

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

#include "game/app/vx_common.h"
#include "game/characters/world_character.h"
#include "game/core/core_hooks.h"
#include "game/core/tutorial_hooks.h"
#include "game/platform/platform_manager.h"
#include "game/platform/screen_shot.h"
#include "game/puzzle/board/game_ui_control.h"
#include "game/puzzle/puzzle_hooks.h"
#include "game/puzzle/stage/stage_items.h"
#include "game/quest/quest_hooks.h"
#include "game/town_ui/town_ui_hooks.h"
#include "game/ui/ui_hooks.h"
#include "game/world/world_control.h"
#include "game/world/world_heart_tree.h"
#include "game/world/world_input.h"
#include "game/world/world_object.h"
#include "game/world/world_special_reward.h"
#include "game/world/world_tool_hooks.h"
#include "game_app/game_road.h"

namespace app_test {
namespace {

using SlotName = std::pair<std::string, std::string>;  // struct, slot

struct Probe {
    SlotName name;
    std::function<bool()> filled;
};

#define SLOT(Struct, object, slot)                                      \
    Probe {                                                             \
        {#Struct, #slot}, [] { return static_cast<bool>(object.slot); } \
    }
#define STATIC_SLOT(Struct, type, slot)                                \
    Probe {                                                            \
        {#Struct, #slot}, [] { return static_cast<bool>(type::slot); } \
    }

const std::vector<Probe>& Probes() {
    static const std::vector<Probe> probes = {
        SLOT(CoreHooks, CoreHooks::Get(), badgeIds),
        SLOT(CoreHooks, CoreHooks::Get(), badgeDecoRows),
        SLOT(CoreHooks, CoreHooks::Get(), profileDecoRows),
        SLOT(CoreHooks, CoreHooks::Get(), titleMaster),
        SLOT(CoreHooks, CoreHooks::Get(), statusChanged),
        SLOT(CoreHooks, CoreHooks::Get(), characterManageRefresh),
        SLOT(CoreHooks, CoreHooks::Get(), characterManageTickets),
        SLOT(CoreHooks, CoreHooks::Get(), friendsChanged),
        SLOT(CoreHooks, CoreHooks::Get(), eventsChanged),
        SLOT(CoreHooks, CoreHooks::Get(), eventIconRemoved),
        SLOT(CoreHooks, CoreHooks::Get(), stageOpened),
        SLOT(CoreHooks, CoreHooks::Get(), puzzleCheckEvent),
        SLOT(CoreHooks, CoreHooks::Get(), miniSkillValueSync),
        SLOT(CoreHooks, CoreHooks::Get(), miniGoldenTicketSync),
        SLOT(CoreHooks, CoreHooks::Get(), removeItemStampBanner),
        SLOT(CoreHooks, CoreHooks::Get(), resultClearRewards),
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
        SLOT(PhotoHooks, PhotoHooks::Get(), setTownTouch),
        SLOT(PhotoHooks, PhotoHooks::Get(), storeSharingStatus),
        SLOT(PhotoHooks, PhotoHooks::Get(), leaveRoomCamera),
        SLOT(PlatformHooks, PlatformHooks::Get(), restartToLogin),
        SLOT(PlatformHooks, PlatformHooks::Get(), showLoadingIcon),
        STATIC_SLOT(PuzzleHooks, game::puzzle::PuzzleHooks, skillSprite),
        STATIC_SLOT(PuzzleHooks, game::puzzle::PuzzleHooks, renderCharacter),
        STATIC_SLOT(PuzzleHooks, game::puzzle::PuzzleHooks, showFriendsSkill),
        STATIC_SLOT(PuzzleHooks, game::puzzle::PuzzleHooks, hideFriendsSkill),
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
        SLOT(QuestHooks, QuestHooks::Get(), screenFade),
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
        SLOT(UIHooks, UIHooks::Get(), setInputEnable),
        SLOT(UIHooks, UIHooks::Get(), isInputEnable),
        SLOT(UIHooks, UIHooks::Get(), setPacketInputEnable),
        SLOT(UIHooks, UIHooks::Get(), hideLoading),
        SLOT(UIHooks, UIHooks::Get(), setUIInputEnable),
        SLOT(UIHooks, UIHooks::Get(), commonRootExists),
        SLOT(UIHooks, UIHooks::Get(), setTownInputEnabled),
        SLOT(UIHooks, UIHooks::Get(), setTownSoundMute),
        SLOT(UIHooks, UIHooks::Get(), questEditorRunning),
        SLOT(UIHooks, UIHooks::Get(), isInGameScene),
        SLOT(UIHooks, UIHooks::Get(), minusBoardEffCount),
        SLOT(UIHooks, UIHooks::Get(), showClearStarEffect),
        SLOT(UIHooks, UIHooks::Get(), setWorldObjectRendererEnable),
        SLOT(UIHooks, UIHooks::Get(), worldCamera),
        SLOT(UIHooks, UIHooks::Get(), worldScale),
        SLOT(UIHooks, UIHooks::Get(), isChangingWorld),
        SLOT(UIHooks, UIHooks::Get(), setGuideBookPages),
        SLOT(UIHooks, UIHooks::Get(), setTextureFromUrl),
        SLOT(UIHooks, UIHooks::Get(), downloadTexture),
        SLOT(UIHooks, UIHooks::Get(), stageBackKey),
        SLOT(UIHooks, UIHooks::Get(), pressStagePause),
        SLOT(UIHooks, UIHooks::Get(), toolEditorExists),
        SLOT(UIHooks, UIHooks::Get(), screenTakesBackKey),
        SLOT(UIHooks, UIHooks::Get(), quitGame),
        SLOT(UIHooks, UIHooks::Get(), stageResultOpen),
        SLOT(UIHooks, UIHooks::Get(), showMainUI),
        SLOT(UIHooks, UIHooks::Get(), setQuestInputEnable),
        SLOT(UIHooks, UIHooks::Get(), removeFirstPurchaseIcon),
        SLOT(UIHooks, UIHooks::Get(), removeEventIcon),
        SLOT(UIHooks, UIHooks::Get(), updateStatusEventIcons),
        SLOT(UIHooks, UIHooks::Get(), refreshIntegratedStore),
        SLOT(UIHooks, UIHooks::Get(), gameStartPurchased),
        SLOT(UIHooks, UIHooks::Get(), gameStartUpdateEventIcons),
        SLOT(UIHooks, UIHooks::Get(), openBoxResult),
        SLOT(UIHooks, UIHooks::Get(), setTownObjectPika),
        SLOT(UIHooks, UIHooks::Get(), variationSpriteName),
        SLOT(UIHooks, UIHooks::Get(), setBuildingPicture),
        SLOT(UIHooks, UIHooks::Get(), visitedEquippedSpinePath),
        SLOT(UIHooks, UIHooks::Get(), redrawGameStartCharacters),
        SLOT(UIHooks, UIHooks::Get(), openEventRewardPopup),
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
        STATIC_SLOT(WorldInputHooks, WorldInputHooks, makeLoopSound),
        STATIC_SLOT(WorldObjectHooks, WorldObjectHooks, openScreen),
        STATIC_SLOT(WorldObjectHooks, WorldObjectHooks, loadEffectTemplate),
        STATIC_SLOT(WorldToolHooks, WorldToolHooks, layoutEditorExists),
    };
    return probes;
}

#undef SLOT
#undef STATIC_SLOT

// The slots still empty, each with the folder whose open issue fills or replaces it.
struct Waiting {
    SlotName name;
    std::string folder;
};
const std::vector<Waiting> kWaiting = {};
// The folders of this round's open issues.
const std::set<std::string> kOpenFolders = {"characters", "store", "social", "events", "tools", "quest"};

// Every `std::function` member of every struct named "...Hooks" in the game's headers.
std::set<SlotName> DeclaredSlots() {
    std::set<SlotName> slots;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(MABREL_SOURCE "/game")) {
        if (entry.path().extension() != ".h") continue;
        std::ifstream file(entry.path());
        std::string text, line;
        while (std::getline(file, line)) text += line.substr(0, line.find("//")) + '\n';
        for (size_t at = text.find("struct "); at != std::string::npos; at = text.find("struct ", at + 1)) {
            size_t nameEnd = text.find_first_of(" {\n", at + 7);
            const std::string name = text.substr(at + 7, nameEnd - at - 7);
            size_t open = text.find_first_not_of(' ', nameEnd);
            if (!name.ends_with("Hooks") || open == std::string::npos || text[open] != '{') continue;
            size_t end = open + 1;
            for (int depth = 1; depth > 0 && end < text.size(); ++end) depth += (text[end] == '{') - (text[end] == '}');
            const std::string body = text.substr(open + 1, end - open - 2);
            constexpr std::string_view kFunction = "std::function<";
            for (size_t pos = body.find(kFunction); pos != std::string::npos; pos = body.find(kFunction, pos)) {
                pos += kFunction.size();
                for (int depth = 1; depth > 0; ++pos) depth += (body[pos] == '<') - (body[pos] == '>');
                while (std::isspace(static_cast<unsigned char>(body[pos]))) ++pos;
                size_t idEnd = pos;
                while (std::isalnum(static_cast<unsigned char>(body[idEnd])) || body[idEnd] == '_') ++idEnd;
                slots.insert({name, body.substr(pos, idEnd - pos)});
                pos = idEnd;
            }
        }
    }
    return slots;
}

// The folder named by the `TODO(<folder>)` of the comment above a slot's declaration in the
// game's headers (one comment may stand over a group of slots); empty when it has none.
std::string TodoFolderOf(const std::string& slot) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(MABREL_SOURCE "/game")) {
        if (entry.path().extension() != ".h") continue;
        std::ifstream file(entry.path());
        std::string line, todo;
        while (std::getline(file, line)) {
            const size_t first = line.find_first_not_of(' ');
            if (first != std::string::npos && line.compare(first, 2, "//") == 0) {
                if (size_t at = line.find("TODO("); at != std::string::npos)
                    todo = line.substr(at + 5, line.find(')', at) - at - 5);
                continue;
            }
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

TEST(HookSlots, EverySlotOfTheHeadersHasItsProbe) {
    std::set<SlotName> probed;
    for (const Probe& probe : Probes()) EXPECT_TRUE(probed.insert(probe.name).second) << "probed twice";
    const std::set<SlotName> declared = DeclaredSlots();
    for (const SlotName& slot : declared)
        EXPECT_TRUE(probed.contains(slot)) << slot.first << "::" << slot.second << " has no probe";
    for (const SlotName& slot : probed)
        EXPECT_TRUE(declared.contains(slot)) << slot.first << "::" << slot.second << " is no longer declared";
    for (const Waiting& waiting : kWaiting) {
        EXPECT_TRUE(declared.contains(waiting.name)) << waiting.name.second << " is no longer declared";
        EXPECT_TRUE(kOpenFolders.contains(waiting.folder)) << waiting.name.second << ": " << waiting.folder;
        EXPECT_EQ(TodoFolderOf(waiting.name.second), waiting.folder)
            << waiting.name.second << ": the TODO beside the slot names another folder than the list";
    }
}

class HookWiring : public GameRoad {
protected:
    // What the libraries' static initialisers filled, before the fixture's set-up resets the
    // framework's table.
    HookWiring() { Collect(); }
    void Collect() {
        for (const Probe& probe : Probes())
            if (probe.filled()) filled.insert(probe.name);
    }
    std::set<SlotName> filled;
};

TEST_F(HookWiring, TheTownAndABoardLeaveNoHookEmptyButTheWaitingOnes) {
    std::ifstream far(MABREL_ASSETS "/../tests/playtest/scenarios/far_into_game.json");
    server->GetScenario() = local::Scenario::FromJson(local::Json::parse(far));
    Collect();
    ASSERT_TRUE(PlayLogin());
    Collect();
    EXPECT_TRUE(PlayerPlace::InTown());
    for (int i = 0; i < 60 * 60 && engine::Scenes::ActiveName() != "VXGame"; ++i) {
        for (const char* name : {"Button_Play", "Confirm_Button", "Button_Dialog", "Button_GameStart"})
            if (Find(name)) {
                Press(name);
                break;
            }
        Step(10);
    }
    ASSERT_TRUE(WaitScene("VXGame"));
    Step(120);
    Collect();
    EXPECT_FALSE(PlayerPlace::InTown());

    std::set<SlotName> waiting;
    for (const Waiting& entry : kWaiting) waiting.insert(entry.name);
    for (const Probe& probe : Probes()) {
        const bool isFilled = filled.contains(probe.name);
        if (waiting.contains(probe.name))
            EXPECT_FALSE(isFilled) << probe.name.first << "::" << probe.name.second
                                   << " is filled now: take it off the waiting list";
        else
            EXPECT_TRUE(isFilled) << probe.name.first << "::" << probe.name.second << " is filled by nothing";
    }
}

}  // namespace
}  // namespace app_test

// The tutorial manager's rules against a recording server: when a tutorial runs, what it
// asks and registers, the swap gate, the funnel, and the pure parts of the overlay and the
// task base (the board cover, the double-tap detector, the home-town variants).

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "content/Event.pb.h"
#include "engine/anim/clip_player.h"
#include "engine/anim/draw_atlases.h"
#include "engine/content/file_util.h"
#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/core/routine.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/physics/collider.h"
#include "engine/render/atlas.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/sprite.h"
#include "engine/ui/template.h"
#include "engine/ui/ui_resources.h"
#include "engine/ui/ui_root.h"
#include "engine/values/format.h"
#include "game/characters/gacha/ui_gacha.h"
#include "game/characters/screens/ui_character_manage.h"
#include "game/content/masters.h"
#include "game/content/resource_manager.h"
#include "game/content/sqlite_data_manager.h"
#include "game/core/preferences.h"
#include "game/core/push_cache.h"
#include "game/core/sound.h"
#include "game/core/tutorial_hooks.h"
#include "game/core/user_data_manager.h"
#include "game/events/event_ingame_flags.h"
#include "game/puzzle/blocks/block.h"
#include "game/puzzle/blocks/block_sprite_control.h"
#include "game/quest/quest_types.h"
#include "game/screens/stage/stage_types.h"
#include "game/town_ui/town_ui_hooks.h"
#include "game/tutorial/tutorial_bonus_items.h"
#include "game/tutorial/tutorial_ingame.h"
#include "game/tutorial/tutorial_lobby.h"
#include "game/tutorial/tutorial_manager.h"
#include "game/tutorial/tutorial_task.h"
#include "game/tutorial/tutorial_unattached.h"
#include "game/tutorial/ui_character_dialog.h"
#include "game/tutorial/ui_tutorial.h"
#include "game/ui/ui_dialog.h"
#include "game/ui/ui_manager.h"
#include "game/ui/ui_templates.h"
#include "game/ui/yu_utils.h"
#include "game_puzzle_board/board_fixture.h"

namespace {

class Tutorials : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Time::Reset();
        Preferences::Install(std::make_shared<MemoryPreferences>());
        engine::Scenes::Register("TutorialTest", [](engine::Scene&) {});
        engine::Scenes::LoadNow("TutorialTest");
        engine::Node* node = engine::Scenes::Active()->CreateRoot("TutorialManager");
        manager = node->AddComponent<TutorialManager>();
        saved = TutorialManager::server();
        auto& s = TutorialManager::server();
        s.getStatus = [this](const std::string& id, std::function<void(bool)> done) {
            asked.push_back(id);
            pending.push_back([this, id, done] { done(serverHas.count(id) > 0); });
        };
        s.registerStatus = [this](const std::string& id, std::function<void(bool)> done) {
            // As the request queue does: a registration sent while the answer to another is
            // being handled (that request still heads the queue) falls in the duplicate window
            // and is dropped unanswered.
            if (delivering) {
                dropped.push_back(id);
                if (done) done(true);
                return;
            }
            registered.push_back(id);
            pending.push_back([this, id, done] {
                if (done) done(refuse);
            });
        };
        s.funnel = [this](const std::string& step) { funnel.push_back(step); };
    }
    void TearDown() override {
        TutorialManager::server() = saved;
        engine::Engine::Shutdown();
    }
    // Delivers the answers the server has queued, then lets a few frames run.
    void Answer() {
        auto now = std::move(pending);
        pending.clear();
        for (auto& f : now) {
            delivering = true;
            f();
            delivering = false;
        }
        Frames(3);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine::Engine::Tick(1.0f / 60);
    }

    TutorialManager* manager = nullptr;
    TutorialManager::Server saved;
    std::vector<std::string> asked, registered, dropped, funnel;
    std::vector<std::function<void()>> pending;
    std::map<std::string, int> serverHas;
    bool refuse = false;
    bool delivering = false;
};

TEST(TutorialTypes, NamesStagesAndFunnel) {
    EXPECT_EQ(TutorialName(E_TUTORIAL_LOBBY_START), "E_TUTORIAL_LOBBY_START");
    EXPECT_EQ(TutorialName(E_TUTORIALINGAME_STAGE_1), "E_TUTORIALINGAME_STAGE_1");
    EXPECT_EQ(TutorialName(E_TUTORIALINGAME_BONUS_ITEM_STAGE), "E_TUTORIALINGAME_BONUS_ITEM_STAGE");
    EXPECT_EQ(TutorialName(E_TUTORIAL_INDEX_MAX), "E_TUTORIAL_INDEX_MAX");
    EXPECT_EQ(TutorialName(static_cast<E_TUTORIAL_INDEX>(52)), "");
    // The bonus-item lessons follow their stage numbers, not their index names.
    const std::pair<int, E_TUTORIAL_INDEX> stages[] = {
        {1, E_TUTORIALINGAME_STAGE_1},
        {10, E_TUTORIALINGAME_BONUS_HAMMER_STAGE},
        {11, E_TUTORIALINGAME_STAGE_11},
        {12, E_TUTORIALINGAME_BONUS_REFRESH_STAGE},
        {13, E_TUTORIALINGAME_BONUS_COLORBAT_STAGE},
        {14, E_TUTORIALINGAME_BONUS_ITEM_STAGE},
        {1371, E_TUTORIALINGAME_STAGE_FOOT},
        {2641, E_TUTORIALINGAME_STAGE_JEWELBOX},
        {15, E_TUTORIAL_INDEX_NONE},
        {61, E_TUTORIAL_INDEX_NONE},
    };
    for (auto [stage, index] : stages) EXPECT_EQ(StageTutorial(stage), index) << stage;
    int funnel = 0;
    for (int i = 0; i <= E_TUTORIAL_INDEX_MAX; ++i) funnel += IsFunnelIndex(static_cast<E_TUTORIAL_INDEX>(i));
    EXPECT_EQ(funnel, 19);
    EXPECT_FALSE(IsFunnelIndex(E_TUTORIAL_LOBBY_START));
}

// A lesson that points at a button of a popup lifts its veil over that popup and hides the
// button under its copy; stopped on the way (a scene move, a restart), it leaves neither
// behind, or the veil would stand over every later window and the button stay gone.
TEST_F(Tutorials, AFocusStoppedOnTheWayLowersTheVeilAndBringsTheButtonBack) {
    engine::Scene* scene = engine::Scenes::Active();
    engine::Node* overlayRoot = scene->CreateRoot("UI_Tutorial");
    overlayRoot->AddChild("CreatedObjects");
    auto* veil = overlayRoot->AddComponent<engine::UIPanel>();
    auto* overlay = overlayRoot->AddComponent<UITutorial>();
    overlay->InitUI();
    manager->SetUITutorial(overlay);
    UIManager* ui = UIManager::instance();
    engine::Node* board = scene->CreateRoot("UI_Quest");
    auto* boardPanel = board->AddComponent<engine::UIPanel>();
    engine::Node* row = board->AddChild("Button_QuestList");
    row->AddChild("Button_StartQuest");
    ui->AddUI(E_UI_LAYER_POPUP, board);
    const int veilDepth = veil->Depth();

    manager->StartRoutine(manager->FocusUIForClick(E_UI_LAYER_POPUP, "UI_Quest", "Button_QuestList",
                                                   "Button_StartQuest", engine::Vec3(0), false, nullptr));
    Frames(3);
    EXPECT_EQ(veil->Depth(), veilDepth + boardPanel->Depth() + 5) << "the veil over the popup";
    EXPECT_FALSE(row->ActiveSelf()) << "the copy stands in for the row";

    manager->StopAllRoutines();
    EXPECT_EQ(veil->Depth(), veilDepth);
    EXPECT_TRUE(row->ActiveSelf());
}

// A lesson's speech raises the dialog window's body from below to where the template lays it,
// as a script's speech does.
TEST_F(Tutorials, ALessonsSpeechRaisesTheDialogWindow) {
    engine::Templates::AddDirectory(MABREL_ASSETS "/templates");
    engine::Node* overlayRoot = engine::Scenes::Active()->CreateRoot("UI_Tutorial");
    overlayRoot->AddChild("CreatedObjects");
    auto* overlay = overlayRoot->AddComponent<UITutorial>();
    overlay->InitUI();
    manager->SetUITutorial(overlay);
    manager->StartRoutine(manager->ShowDialog(1, 1, "Hello", false, 472, "", E_DIALOG_TYPE_NORMAL, 1000, 1000,
                                              E_UI_CREATE_MODE_ADDITIVE_TRANSPARENT));
    for (int i = 0; i < 120 && !UIDialog::instance(); ++i) Frames(1);
    ASSERT_TRUE(UIDialog::instance());
    Frames(2);
    engine::Node* body = UIDialog::instance()->GetControl("Button_Dialog");
    ASSERT_TRUE(body);
    auto* player = body->GetComponent<engine::ClipPlayer>();
    ASSERT_TRUE(player);
    EXPECT_EQ(player->CurrentClip(), "UI_Dialog_up");
    EXPECT_LT(body->LocalPosition().y, -305) << "the rise starts below";
    Frames(30);
    EXPECT_FLOAT_EQ(body->LocalPosition().y, -205) << "the rise ends at the body's place";
    // The next speech goes to the window already standing: it does not drop and rise again.
    manager->ShowDialogNow(2, 1, "Again", false, 472, "hide");
    for (int i = 0; i < 6; ++i) {
        Frames(1);
        EXPECT_FLOAT_EQ(body->LocalPosition().y, -205) << "frame " << i;
    }
    manager->StopAllRoutines();
    engine::Templates::Clear();
}

// A guide page shown while the overlay does not darken (the room decoration's guide, opened
// from the room's info button over the open room) is lifted over the overlay: the screens'
// darkening moves with it and stands right under the page, on its layer, or the page stood
// over an undarkened screen.
TEST_F(Tutorials, AGuidePageOverAnUndarkenedOverlayTakesTheScreensDarkeningUnderIt) {
    engine::Templates::AddDirectory(MABREL_ASSETS "/templates");
    engine::Node* overlayRoot = engine::Scenes::Active()->CreateRoot("UI_Tutorial");
    overlayRoot->AddChild("CreatedObjects");
    overlayRoot->AddComponent<engine::UIPanel>();
    auto* overlay = overlayRoot->AddComponent<UITutorial>();
    overlay->InitUI();
    manager->SetUITutorial(overlay);
    UIManager* ui = UIManager::instance();
    ui->CreateUINow(E_UI_LAYER_POPUP, "UI_NRUMission", E_UI_CREATE_MODE_ADDITIVE);
    Frames(3);
    auto run = manager->StartRoutine(manager->ShowTutorialGuide("Tutorial_LobbyGuide_RoomDeco_A", 1, 3));
    for (int i = 0; i < 120 && !UITutorialGuide::instance(); ++i) Frames(1);
    ASSERT_TRUE(UITutorialGuide::instance());
    Frames(3);
    engine::Node* page = &UITutorialGuide::instance()->node();
    auto* pagePanel = page->GetComponent<engine::UIPanel>();
    ASSERT_TRUE(pagePanel);
    EXPECT_EQ(page->Parent(), overlayRoot) << "the page stands over the overlay";
    ASSERT_TRUE(ui->DimmingSprite());
    EXPECT_TRUE(ui->DimmingSprite()->Enabled());
    EXPECT_EQ(ui->DimmingPanelNode()->Layer(), page->Layer());
    EXPECT_EQ(ui->DimmingPanel()->SortingOrder(), pagePanel->SortingOrder());
    EXPECT_EQ(ui->DimmingPanel()->Depth(), pagePanel->Depth() - 1);
    manager->StopAllRoutines();
    engine::Templates::Clear();
}

// A lesson's guide page is a template of its own, whose depths count from its start: made
// under the guide screen, its picture slot stood under the screen's card and never showed.
TEST_F(Tutorials, AGuidePagesPictureAndItsSlotDrawOverTheGuidesCard) {
    engine::Templates::AddDirectory(MABREL_ASSETS "/templates");
    engine::Templates::AddDirectory(MABREL_ASSETS "/templates/tutorial");
    auto* content = engine::Scenes::Active()->CreateRoot("Content")->AddComponent<ToolResourceManager>();
    auto bytes = engine::ReadFileBytes(MABREL_ASSETS "/templates/tutorial/Tutorial_5010102.xml");
    ASSERT_TRUE(bytes);
    content->lstObject().emplace_back("tutorial_5010102.prefab",
                                      std::make_shared<const engine::Bytes>(std::move(*bytes)));
    UIManager::instance()->CreateUINow(E_UI_LAYER_QUEST, "UI_TutorialGuide", E_UI_CREATE_MODE_ADDITIVE);
    Frames(2);
    UITutorialGuide* guide = UITutorialGuide::instance();
    ASSERT_TRUE(guide);
    // The page keeps the placement of its template, wherever its holder stands.
    engine::Node* holder = guide->node().FindDeep("GuidePrefab");
    ASSERT_TRUE(holder);
    holder->SetLocalPosition(engine::Vec3(40, 77, 0));
    guide->ShowGuide("Tutorial_5010102", true);
    ASSERT_EQ(holder->ChildCount(), 1u);
    EXPECT_NEAR(holder->Child(0)->Position().x, 0, 1e-3);
    EXPECT_NEAR(holder->Child(0)->Position().y, 0, 1e-3);
    auto depth = [&](const char* name) {
        engine::Node* node = guide->node().FindDeep(name, true);
        EXPECT_TRUE(node && node->GetComponent<engine::UIWidget>()) << name;
        return node && node->GetComponent<engine::UIWidget>() ? node->GetComponent<engine::UIWidget>()->Depth() : -100;
    };
    EXPECT_GT(depth("Sprite_PageSlot"), depth("Background"));
    EXPECT_GT(depth("Sprite_PagePicture"), depth("Sprite_PageSlot")) << "the picture stands on its slot";
    engine::Templates::Clear();
}

// The friends' room is set up under the town's covering fade before it joins the popup layer.
// A character lesson led there from the town frames the room's slots only once the room
// stands on that layer; framed before, the hole had nothing to measure and never showed.
TEST_F(Tutorials, TheLevelUpLessonFramesTheSlotOnceTheRoomStands) {
    engine::Templates::AddDirectory(MABREL_ASSETS "/templates");  // the lesson's dialog window
    engine::Scene* scene = engine::Scenes::Active();
    UIManager* ui = UIManager::instance();
    engine::Node* root = scene->CreateRoot("UI_Tutorial");
    root->AddChild("CreatedObjects");
    root->AddChild("Panel_BlackScreen")->AddComponent<engine::UIPanel>();
    auto* frame = root->AddChild("Sprite_RoundBox")->AddComponent<engine::UISprite>();
    auto* overlay = root->AddComponent<UITutorial>();
    overlay->InitUI();
    manager->SetUITutorial(overlay);
    engine::Node* room = scene->CreateRoot("UI_CharacterManage");
    room->AddChild("EquippedFriends_1")->SetLocalPosition(engine::Vec3(-235, 73, 0));
    room->AddComponent<UICharacterManage>();
    ASSERT_EQ(UICharacterManage::instance, room->GetComponent<UICharacterManage>());

    manager->StartRoutine(manager->StartTutorial(E_TUTORIAL_INDEX_CHARACTER_LEVELUP, {}, false));
    Frames(30);
    EXPECT_FLOAT_EQ(frame->GetNode()->LocalPosition().y, UITutorial::kParkedY) << "the room is still under the fade";
    ui->AddUI(E_UI_LAYER_POPUP, room);
    for (int i = 0; i < 120 && !UIDialog::instance(); ++i) Frames(1);
    ASSERT_TRUE(UIDialog::instance()) << "the lesson's first line";
    EXPECT_NEAR(frame->GetNode()->LocalPosition().x, -235, 1) << "the frame stands over the first slot";
    EXPECT_GT(frame->GetNode()->LocalPosition().y, 73) << "and over the figure above it";
    manager->StopAllTutorials();
    engine::Templates::Clear();
}

// A refused forced request's message stands under the veil until it is answered: while the
// lesson waits, the veil's darkening steps aside for it and comes back once it is gone.
TEST_F(Tutorials, ARefusalsMessageIsReadOutsideTheVeil) {
    engine::Scene* scene = engine::Scenes::Active();
    UIManager* ui = UIManager::instance();
    engine::Node* root = scene->CreateRoot("UI_Tutorial");
    root->AddChild("CreatedObjects");
    root->AddChild("BlackScreen")->AddComponent<engine::UISprite>();
    auto* overlay = root->AddComponent<UITutorial>();
    overlay->InitUI();
    manager->SetUITutorial(overlay);
    manager->SetDimming(true);

    TutorialManager::MessageInSight sight;
    sight.Poll();
    EXPECT_TRUE(manager->IsDimming()) << "no message: the veil stays dark";
    engine::Node* message = scene->CreateRoot("UI_MessagePopup");
    ui->AddUI(E_UI_LAYER_POPUP, message);
    sight.Poll();
    EXPECT_FALSE(manager->IsDimming()) << "the message is read in the open";
    sight.Poll();
    EXPECT_FALSE(manager->IsDimming());
    message->SetActive(false);
    sight.Poll();
    EXPECT_TRUE(manager->IsDimming()) << "answered: the veil is dark again for the next focus";

    // A veil that was not dark stays so; a lesson done waiting with the message up gets its
    // darkening back.
    manager->SetDimming(false);
    message->SetActive(true);
    TutorialManager::MessageInSight light;
    light.Poll();
    light.Done();
    EXPECT_FALSE(manager->IsDimming());
    manager->SetDimming(true);
    TutorialManager::MessageInSight early;
    early.Poll();
    EXPECT_FALSE(manager->IsDimming());
    early.Done();
    EXPECT_TRUE(manager->IsDimming());
}

TEST_F(Tutorials, ADoneTutorialNeitherAsksNorRuns) {
    manager->SetCompleteTutorial(E_TUTORIAL_LOBBY_RANKING);
    bool called = false;
    manager->StartRoutine(manager->StartTutorial(E_TUTORIAL_LOBBY_RANKING, [&](bool) { called = true; }));
    Frames(2);
    EXPECT_TRUE(asked.empty());
    EXPECT_FALSE(called);
    EXPECT_FALSE(manager->IsTutorialOnProgress());
}

TEST_F(Tutorials, StageLessonsRunAtOnceAndBonusLessonsRegisterFirst) {
    // A stage lesson never asks the server, whatever sendPacket says.
    manager->StartRoutine(manager->StartTutorial(E_TUTORIALINGAME_STAGE_5, {}, true));
    EXPECT_TRUE(asked.empty());
    ASSERT_TRUE(manager->GetTutorialObject(E_TUTORIALINGAME_STAGE_5));
    EXPECT_EQ(manager->GetTutorialObject(E_TUTORIALINGAME_STAGE_5)->Name(), "E_TUTORIALINGAME_STAGE_5");
    EXPECT_TRUE(manager->GetTutorialInputLock());
    // Without the packet the bonus lesson runs its script at once, registered.
    manager->StartRoutine(manager->StartTutorial(E_TUTORIALINGAME_BONUS_HAMMER_STAGE, {}, false));
    EXPECT_TRUE(asked.empty());
    EXPECT_TRUE(manager->GetTutorialObject(E_TUTORIALINGAME_BONUS_HAMMER_STAGE));
    // With it, the index is registered empty while the server is asked.
    manager->StartRoutine(manager->StartTutorial(E_TUTORIALINGAME_BONUS_REFRESH_STAGE, {}, true));
    EXPECT_EQ(asked, std::vector<std::string>{"E_TUTORIALINGAME_BONUS_REFRESH_STAGE"});
    EXPECT_TRUE(manager->IsTutorialOnProgress(E_TUTORIALINGAME_BONUS_REFRESH_STAGE));
    EXPECT_FALSE(manager->GetTutorialObject(E_TUTORIALINGAME_BONUS_REFRESH_STAGE));
    // Ending the stage unregisters everything and stores nothing.
    manager->OnEndGame();
    EXPECT_FALSE(manager->IsTutorialOnProgress());
    EXPECT_FALSE(manager->IsCompledted(E_TUTORIALINGAME_STAGE_5));
    EXPECT_FALSE(manager->GetTutorialInputLock());
}

TEST_F(Tutorials, WhatTheServerAlreadyHasIsStoredAndNotRun) {
    serverHas["E_TUTORIAL_LOBBY_RANKING"] = 1;
    std::vector<bool> started;
    manager->StartRoutine(manager->StartTutorial(E_TUTORIAL_LOBBY_RANKING, [&](bool s) { started.push_back(s); }));
    Answer();
    EXPECT_EQ(started, std::vector<bool>{false});
    EXPECT_TRUE(manager->IsCompledted(E_TUTORIAL_LOBBY_RANKING));
    EXPECT_FALSE(manager->IsTutorialOnProgress(E_TUTORIAL_LOBBY_RANKING));
    // An index without a script is refused after the answer: it stays registered, empty.
    manager->StartRoutine(manager->StartTutorial(E_TUTORIAL_INDEX_BUILD_A_BUILDING));
    Answer();
    EXPECT_TRUE(manager->IsTutorialOnProgress(E_TUTORIAL_INDEX_BUILD_A_BUILDING));
    EXPECT_FALSE(manager->GetTutorialObject(E_TUTORIAL_INDEX_BUILD_A_BUILDING));
}

TEST_F(Tutorials, TheRoomsWayInStartsTheFirstDrawLessonOnce) {
    // Not done: the lesson asks the server, registers with its script and says it started.
    manager->SetTutorialInputLock(false);
    const auto& lesson = TutorialHooks::Get().startGachaLesson;
    ASSERT_TRUE(lesson);
    std::vector<bool> started;
    lesson([&](bool s) { started.push_back(s); });
    Answer();
    EXPECT_EQ(started, std::vector<bool>{true});
    ASSERT_TRUE(manager->IsTutorialOnProgress(E_TUTORIAL_INDEX_START_GACHA));
    engine::Node* script = manager->GetTutorialObject(E_TUTORIAL_INDEX_START_GACHA);
    ASSERT_TRUE(script);
    // A second way in while it runs (the room opened by the lesson itself) keeps the lesson:
    // no new question, the same script.
    asked.clear();
    started.clear();
    lesson([&](bool s) { started.push_back(s); });
    Answer();
    EXPECT_EQ(started, std::vector<bool>{true});
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(manager->GetTutorialObject(E_TUTORIAL_INDEX_START_GACHA), script);
    // Done: the room takes taps at once.
    manager->UnRegisterTuto(E_TUTORIAL_INDEX_START_GACHA);
    manager->SetCompleteTutorial(E_TUTORIAL_INDEX_START_GACHA);
    started.clear();
    lesson([&](bool s) { started.push_back(s); });
    EXPECT_EQ(started, std::vector<bool>{false});
    // A refused forced request is counted by what it was to open, for the lesson to retry.
    EXPECT_EQ(manager->RefusedCount("UI_Gacha"), 0);
    TutorialHooks::NoteRefused("UI_Gacha");
    EXPECT_EQ(manager->RefusedCount("UI_Gacha"), 1);
    EXPECT_EQ(manager->RefusedCount("Button_EquipVillage"), 0);
}

// At stage 11 the first-draw lesson waits for a quest's end in the town or the friends'
// button: the hook before the lobby's notices only passes itself on to the running lessons.
TEST_F(Tutorials, TheFirstDrawLessonStartsAtAQuestsEndNotBeforeTheNotices) {
    auto* user = engine::Scenes::Active()->CreateRoot("Player")->AddComponent<UserDataManager>();
    user->SetCurStage(11);
    manager->SetTutorialInputLock(false);
    manager->StartRoutine(manager->OnBeforeNoticePopup());
    Frames(3);
    EXPECT_TRUE(asked.empty());
    EXPECT_FALSE(manager->IsTutorialOnProgress());
    EXPECT_FALSE(manager->GetTutorialInputLock());
}

TEST_F(Tutorials, CompletionWaitsForAnAcceptedAnswerAndFeedsTheFunnel) {
    manager->RegisterTuto(E_TUTORIAL_LOBBY_START, nullptr);
    manager->SetTutorialInputLock(true);
    refuse = true;
    manager->OnCompleteTutorial(E_TUTORIAL_LOBBY_START, true);
    Answer();
    // A refused registration stores nothing and feeds no funnel, but the lesson that ended
    // with it lets go of the input and of its registration.
    EXPECT_FALSE(manager->IsCompledted(E_TUTORIAL_LOBBY_START));
    EXPECT_FALSE(manager->IsTutorialOnProgress(E_TUTORIAL_LOBBY_START));
    EXPECT_FALSE(manager->GetTutorialInputLock());
    EXPECT_TRUE(funnel.empty());
    // Without unregistering, a refusal leaves the lesson as it was: it ends itself later.
    manager->RegisterTuto(E_TUTORIAL_LOBBY_START, nullptr);
    manager->SetTutorialInputLock(true);
    manager->OnCompleteTutorial(E_TUTORIAL_LOBBY_START, false);
    Answer();
    EXPECT_TRUE(manager->IsTutorialOnProgress(E_TUTORIAL_LOBBY_START));
    EXPECT_TRUE(manager->GetTutorialInputLock());
    refuse = false;
    manager->OnCompleteTutorial(E_TUTORIAL_LOBBY_START, true);
    Answer();
    EXPECT_TRUE(manager->IsCompledted(E_TUTORIAL_LOBBY_START));
    EXPECT_FALSE(manager->IsTutorialOnProgress());
    EXPECT_EQ(funnel, std::vector<std::string>{"E_TUTORIAL_S"});
    EXPECT_EQ(registered.back(), "E_TUTORIAL_S");

    // All funnel tutorials but one done: completing it sends its own step only, as the series
    // check runs before it is stored; completed again (the room decoration's guide replays
    // from its button) with the whole series done, it closes the series.
    for (int i = 0; i < E_TUTORIAL_INDEX_MAX; ++i)
        if (auto t = static_cast<E_TUTORIAL_INDEX>(i); IsFunnelIndex(t) && t != E_TUTORIAL_LOBBY_ROOMDECO)
            manager->SetCompleteTutorial(t);
    funnel.clear();
    manager->OnCompleteTutorial(E_TUTORIAL_LOBBY_ROOMDECO, true);
    Answer();
    EXPECT_EQ(funnel, std::vector<std::string>{"E_TUTORIAL_LOBBY_ROOMDECO"});
    EXPECT_EQ(registered.back(), "E_TUTORIAL_LOBBY_ROOMDECO");
    EXPECT_TRUE(manager->IsCompledted(E_TUTORIAL_LOBBY_ROOMDECO));
    funnel.clear();
    manager->OnCompleteTutorial(E_TUTORIAL_LOBBY_ROOMDECO, true);
    Answer();
    EXPECT_EQ(funnel, (std::vector<std::string>{"E_TUTORIAL_LOBBY_ROOMDECO", "E_TUTORIAL_E"}));
    EXPECT_EQ(registered.back(), "E_TUTORIAL_E");
    EXPECT_TRUE(dropped.empty());
    // Unregistering keeps what is stored.
    manager->UnRegisterTutoAll();
    EXPECT_TRUE(manager->IsCompledted(E_TUTORIAL_LOBBY_ROOMDECO));
}

TEST_F(Tutorials, GoingBackToTheTitleEndsTheLessonUnderWay) {
    // A lesson waits for its button; the player goes back to the title meanwhile.
    bool resumed = false;
    manager->RegisterTuto(E_TUTORIAL_LOBBY_START, nullptr);
    manager->StartRoutine([](bool& flag) -> engine::Routine {
        co_await engine::Seconds(0.1);
        flag = true;
    }(resumed));
    manager->SetTutorialInputLock(true);
    manager->StopAllTutorials();
    Frames(30);
    EXPECT_FALSE(resumed);
    EXPECT_FALSE(manager->IsTutorialOnProgress());
    EXPECT_FALSE(manager->GetTutorialInputLock());
    // What is stored stays, and a lesson can start again in the next session.
    manager->RegisterTuto(E_TUTORIAL_LOBBY_START, nullptr);
    EXPECT_TRUE(manager->IsTutorialOnProgress(E_TUTORIAL_LOBBY_START));
}

TEST_F(Tutorials, AFirstDrawLessonEndedMidwayLeavesTheGachaDrawingForReal) {
    // The lesson has armed its free draw (the offer's press shows the lesson's friend) and
    // waits for that press when the game goes back to the title.
    const auto& lesson = TutorialHooks::Get().startGachaLesson;
    ASSERT_TRUE(lesson);
    lesson([](bool) {});
    Answer();
    ASSERT_TRUE(manager->GetTutorialObject(E_TUTORIAL_INDEX_START_GACHA));
    UIGacha::bTutorialPurchase = true;
    manager->StopAllTutorials();
    Frames(2);
    EXPECT_FALSE(manager->IsTutorialOnProgress(E_TUTORIAL_INDEX_START_GACHA));
    EXPECT_FALSE(UIGacha::bTutorialPurchase);
}

// The room's guide ends by clearing the overlay and giving input back: over the first draw's
// lesson, which waits for a tap on its copy of the friends button, it would leave that lesson
// under way for good (the pause refused in every later stage). It waits for a free moment.
TEST_F(Tutorials, TheRoomGuideNeverStartsOverAnotherLesson) {
    ASSERT_TRUE(TownUiHooks::roomDecoTutorial);
    manager->RegisterTuto(E_TUTORIAL_INDEX_START_GACHA, nullptr);
    manager->SetTutorialInputLock(true, false);
    EXPECT_FALSE(TownUiHooks::roomDecoTutorial());
    Frames(5);
    EXPECT_FALSE(manager->IsTutorialOnProgress(E_TUTORIAL_LOBBY_ROOMDECO));
    EXPECT_TRUE(manager->IsTutorialOnProgress(E_TUTORIAL_INDEX_START_GACHA));
    EXPECT_TRUE(manager->GetTutorialInputLock());
    // With no lesson under way the guide starts.
    manager->UnRegisterTutoAll();
    EXPECT_TRUE(TownUiHooks::roomDecoTutorial());
    EXPECT_TRUE(manager->IsTutorialOnProgress(E_TUTORIAL_LOBBY_ROOMDECO));
}

// The first lesson's stage skips the start popup, so it marks the gift-collect event open
// itself: only for a normal stage, and only while the event's notice is cached.
TEST_F(Tutorials, TheFirstLessonsStageMarksTheGiftCollectEventItself) {
    using Notice = Velmor::Event::XMasGiftCollectEvent_NotiPush;
    struct Case {
        bool cached;
        ZELT_StageType mode;
        bool open;
    };
    for (auto [cached, mode, open] :
         {Case{true, ZELT_StageType::NORMAL_STAGE, true}, Case{false, ZELT_StageType::NORMAL_STAGE, false},
          Case{true, ZELT_StageType::STAR_STAGE, false}}) {
        if (cached)
            PushCache::Set(Notice());
        else
            PushCache::Remove<Notice>();
        StageFlow::SetSelectMode(mode);
        UIChristmasIngameInfo::isOpenChrismasEvent = !open;
        TutorialTask_Lobby_Start::GameStart(1);
        EXPECT_EQ(UIChristmasIngameInfo::isOpenChrismasEvent, open) << cached << " " << static_cast<int>(mode);
        Frames(2);
    }
    PushCache::Remove<Notice>();
    UIChristmasIngameInfo::isOpenChrismasEvent = false;
}

TEST_F(Tutorials, TheSwapGateLetsOnlyTheAwaitedSwapThrough) {
    engine::Node* boardNode = engine::Scenes::Active()->CreateRoot("Blocks");
    auto block = [&](int x, int y) {
        auto* b = boardNode->AddChild("b")->AddComponent<game::puzzle::Block>();
        b->SetIndex(x, y);
        return b;
    };
    auto* a = block(3, 4);
    auto* b = block(3, 5);
    auto* c = block(4, 4);
    // Nothing awaited: no block may move.
    EXPECT_FALSE(manager->CanSwapBlockInTutorial(a));
    EXPECT_FALSE(manager->CanSwapBlockInTutorial(nullptr));
    auto wait = manager->StartRoutine(manager->WaitForPuzzleSwap(3, 4, 3, 5));
    EXPECT_TRUE(manager->CanSwapBlockInTutorial(a));
    EXPECT_TRUE(manager->CanSwapBlockInTutorial(b));
    EXPECT_FALSE(manager->CanSwapBlockInTutorial(c));
    // Another swap is dropped; the awaited one, reported backwards, ends the wait.
    manager->BlockMatched(a, c);
    engine::Time::Reset();
    for (int i = 0; i < 12; ++i) Frames(1);
    EXPECT_TRUE(wait.IsRunning());
    manager->BlockMatched(b, a);
    for (int i = 0; i < 12; ++i) Frames(1);
    EXPECT_FALSE(wait.IsRunning());
    EXPECT_TRUE(manager->WaitingMatchBlock().empty());
    EXPECT_FALSE(manager->CanSwapBlockInTutorial(a));
}

TEST_F(Tutorials, DoubleTapsByTimeAndDistance) {
    struct Case {
        double gap;
        float pixels;
        bool ends;
    };
    const Case cases[] = {{0.39, 10, true}, {0.41, 10, false}, {0.2, 40, false}, {0.2, 29, true}};
    for (const Case& c : cases) {
        auto* task = engine::Scenes::Active()->CreateRoot("Task")->AddComponent<TutorialTask>();
        auto wait = task->StartRoutine(task->WaitForDoubleTap());
        task->OnPointerReleased(engine::Vec2(100, 100), 10.0);
        EXPECT_TRUE(task->waitingForDoubleTap());
        task->OnPointerReleased(engine::Vec2(100 + c.pixels, 100), 10.0 + c.gap);
        Frames(1);
        EXPECT_EQ(!wait.IsRunning(), c.ends) << c.gap << " s, " << c.pixels << " px";
    }
}

TEST(TutorialOverlay, TheBoardCoverMarksCellsFromTheTop) {
    UITutorial overlay;
    overlay.Add_HighlightBlockInGameTutorialCover(1, 1);
    overlay.Add_HighlightBlockInGameTutorialCover(12, 3);  // outside the 9 x 9 window
    const auto px = overlay.CoverPixels();
    ASSERT_EQ(px.size(), 9u * 9 * 4);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x) {
            const uint8_t v = px[(static_cast<size_t>(y) * 9 + x) * 4];
            EXPECT_EQ(v, x == 0 && y == 8 ? 0 : 255) << x << "," << y;
        }
}

// The arrow points at a copied row from in front of it: over the row's widgets, in its own order.
TEST_F(Tutorials, TheArrowDrawsInFrontOfWhatItPointsAt) {
    engine::Node* root = engine::Scenes::Active()->CreateRoot("UI_Tutorial");
    engine::Node* arrow = root->AddChild("Sprite_Arrow");
    arrow->AddComponent<engine::UISprite>()->SetDepth(2);
    arrow->AddChild("Glow")->AddComponent<engine::UISprite>()->SetDepth(3);
    engine::Node* row = root->AddChild("Row");
    row->AddComponent<engine::UISprite>()->SetDepth(10);
    row->AddChild("Button_Start")->AddComponent<engine::UISprite>()->SetDepth(14);
    auto* overlay = root->AddComponent<UITutorial>();
    overlay->InitUI();
    engine::Node* mark = overlay->AddArrowUI(row, engine::Vec3(0, 60, 0));
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->GetComponent<engine::UISprite>()->Depth(), 15);
    EXPECT_EQ(mark->Find("Glow")->GetComponent<engine::UISprite>()->Depth(), 16);
}

// A copy on the overlay keeps the shown state of the object it copies: a hidden row's copy
// stays hidden until the row itself is shown.
TEST_F(Tutorials, AnOverlayCopyKeepsItsObjectsShownState) {
    engine::Node* root = engine::Scenes::Active()->CreateRoot("UI_Tutorial");
    root->AddChild("CreatedObjects");
    auto* overlay = root->AddComponent<UITutorial>();
    overlay->InitUI();
    for (bool shown : {true, false}) {
        engine::Node* row = engine::Scenes::Active()->CreateRoot("Row");
        row->SetActive(shown);
        engine::Node* copy = overlay->AttachUI(row);
        ASSERT_NE(copy, nullptr);
        EXPECT_NE(copy, row);
        EXPECT_EQ(copy->ActiveSelf(), shown) << (shown ? "shown" : "hidden");
    }
}

// The three holes share the darkening's one clipping: the box hole's frame takes whole units
// plus one, hiding any hole ends the clipping, and only the shaped hole takes the darkening
// with it. Orders 3-5 and 45-47 darken the screen even without a picture of their own.
TEST_F(Tutorials, HolesShareOneClippingAndSomeOrdersDarkenWithoutAPicture) {
    engine::Node* root = engine::Scenes::Active()->CreateRoot("UI_Tutorial");
    auto* clip = root->AddChild("Panel_BlackScreen")->AddComponent<engine::UIPanel>();
    auto* dark = clip->GetNode()->AddChild("BlackScreen")->AddComponent<engine::UITexture>();
    auto* frame = root->AddChild("Sprite_RoundBox")->AddComponent<engine::UISprite>();
    auto* overlay = root->AddComponent<UITutorial>();
    overlay->InitUI();
    EXPECT_FLOAT_EQ(frame->GetNode()->LocalPosition().y, UITutorial::kParkedY);
    auto darkened = [&] { return dark->GetColor().a > 0; };

    overlay->SetDimmingTuto(true);
    // The darkening is the black sheet tinted "#FFFFFFC8".
    EXPECT_EQ(dark->GetTexture(), engine::UIResources::FindTexture(UITemplates::kBlackScreen));
    EXPECT_EQ(dark->GetColor(), (engine::Color{1, 1, 1, 200.0f / 255}));
    overlay->ShowBoxHole({0, 0}, {100.7f, 50.2f});
    EXPECT_EQ(clip->Clipping(), engine::UIClipping::TextureMask);
    EXPECT_FLOAT_EQ(frame->Width(), 101);
    EXPECT_FLOAT_EQ(frame->Height(), 51);
    EXPECT_FLOAT_EQ(clip->BaseClipRegion().z, 100.7f);
    EXPECT_FLOAT_EQ(clip->BaseClipRegion().w, 50.2f);
    overlay->HideBoxHole();
    EXPECT_EQ(clip->Clipping(), engine::UIClipping::None);
    EXPECT_FLOAT_EQ(frame->GetNode()->LocalPosition().y, UITutorial::kParkedY);
    EXPECT_TRUE(darkened());

    overlay->ShowCircleHole({10, 20}, 200);
    EXPECT_EQ(clip->Clipping(), engine::UIClipping::TextureMask);
    overlay->HideCircleHole();
    EXPECT_EQ(clip->Clipping(), engine::UIClipping::None);
    EXPECT_TRUE(darkened());
    overlay->HidePuzzleHole();
    EXPECT_FALSE(darkened());

    overlay->SetTutorialImageByOrder(48, true);
    EXPECT_FALSE(darkened());
    for (int order : {3, 4, 5, 45, 46, 47}) {
        overlay->SetDimmingTuto(false);
        overlay->SetTutorialImageByOrder(order, true);
        EXPECT_TRUE(darkened()) << order;
    }
}

// Two taps awaited one after the other each take a tap of their own; a guide page that is not
// the last takes one confirm and stays, its button off until the next page, whose caption
// says it is the last.
TEST_F(Tutorials, EachTouchTakesItsOwnTapAndAGuidePageWaitsForTheNext) {
    engine::Node* root = engine::Scenes::Active()->CreateRoot("UI_Tutorial");
    engine::Node* touch = root->AddChild("Button_Transparent");
    touch->AddComponent<engine::BoxCollider>();
    auto* overlay = root->AddComponent<UITutorial>();
    overlay->InitUI();
    EXPECT_FALSE(touch->ActiveSelf());
    auto first = overlay->StartRoutine(overlay->WaitForTouch({10, 20}, {100, 50}));
    Frames(2);
    EXPECT_TRUE(first.IsRunning());
    EXPECT_TRUE(touch->ActiveSelf());
    overlay->OnClicked(touch, 0);
    Frames(10);
    EXPECT_FALSE(first.IsRunning());
    EXPECT_FALSE(touch->ActiveSelf());
    auto second = overlay->StartRoutine(overlay->WaitForTouch({10, 20}, {100, 50}));
    Frames(10);
    EXPECT_TRUE(second.IsRunning()) << "the first tap is spent";
    overlay->OnClicked(touch, 0);
    Frames(10);
    EXPECT_FALSE(second.IsRunning());

    engine::Node* page = engine::Scenes::Active()->CreateRoot("UI_TutorialGuide");
    page->AddChild("GuidePrefab");
    engine::Node* confirm = page->AddChild("Button_Confirm");
    auto* box = confirm->AddComponent<engine::BoxCollider>();
    page->AddChild("Button_Label_Confirm")->AddComponent<engine::UILabel>();
    auto* guide = page->AddComponent<UITutorialGuide>();
    guide->InitUI();
    auto caption = [page] { return page->FindDeep("Button_Label_Confirm")->GetComponent<engine::UILabel>()->Text(); };
    guide->ShowGuide("Tutorial_NoSuchPage_1", false);
    EXPECT_EQ(caption(), YUUtils::GetText("TEXT_TUTO_BUTTON_01"));
    auto wait = guide->StartRoutine(guide->WaitForConfirmNext(3));
    guide->OnClicked(confirm, 0);
    Frames(10);
    EXPECT_FALSE(wait.IsRunning());
    EXPECT_FALSE(box->Enabled()) << "no second confirm on the same page";
    EXPECT_EQ(UITutorialGuide::instance(), guide);
    guide->ShowGuide("Tutorial_NoSuchPage_2", true);
    EXPECT_TRUE(box->Enabled());
    EXPECT_FALSE(guide->confirmed());
    EXPECT_EQ(caption(), YUUtils::GetText("TEXT_TUTO_BUTTON_02"));
}

// A lesson's guide is the home town's character in one of five poses ("{0}_good"): every town's
// guide, either pick of the eighth town's pair, has a picture of its own in every pose, which
// the dialog reads by that name; a player with no town yet has no guide.
TEST_F(Tutorials, EveryHomeTownsGuideHasAPictureInEveryPose) {
    std::ifstream in(std::string(MABREL_ASSETS) + "/art/guide_portraits.art");
    const auto sheet = nlohmann::json::parse(in);
    auto* user = engine::Scenes::Active()->CreateRoot("Player")->AddComponent<UserDataManager>();
    std::set<std::string> guides;
    for (int town = E_FRIENDS_TOWN_TYPE_TOWN1; town <= E_FRIENDS_TOWN_TYPE_TOWN8; ++town)
        for (bool picked : {false, true}) {
            user->m_eCurMyHouse = static_cast<E_FRIENDS_TOWN_TYPE>(town);
            const std::string guide = TutorialTask::GetSelectedCharName(picked);
            ASSERT_FALSE(guide.empty()) << town;
            guides.insert(guide);
            for (const char* pose : {"idle", "smile", "question", "front", "good"}) {
                const std::string name = engine::Format(std::string("{0}_") + pose, guide);
                ASSERT_TRUE(sheet.at("pages").contains(name)) << town << ": " << name;
                EXPECT_EQ(sheet.at("pages").at(name), nlohmann::json::array({name}));
                const auto states = sheet.at("drawings").at(guide).value("states", std::vector<std::string>{});
                EXPECT_NE(std::find(states.begin(), states.end(), pose), states.end()) << name;
            }
        }
    EXPECT_EQ(guides.size(), 8u);  // zorri speaks for the fourth town and for the eighth's other pick
    user->m_eCurMyHouse = E_FRIENDS_TOWN_TYPE_NONE;
    EXPECT_EQ(TutorialTask::GetSelectedCharName(true), "");
}

// The variation lesson's building is the one that the home-town guide's first quest focuses on
// first ("pelmie" asks for "pelmy"), by an object or a position focus alike; a town without a
// guide asks for "_101s", and a missing quest or a chain that breaks before a focus gives 0.
TEST_F(Tutorials, TheVariationLessonTakesTheBuildingOfTheFirstQuestsFirstFocus) {
    auto& masters = SQLiteDataManager::instance();
    auto* quests = masters.GetMasterData<QuestdataMaster>();
    if (!quests) quests = masters.RegistMasterData<QuestdataMaster>();
    auto* steps = masters.GetMasterData<QuestsubdataMaster>();
    if (!steps) steps = masters.RegistMasterData<QuestsubdataMaster>();
    int next = 1;
    auto quest = [&](std::string key, std::string first) {
        auto row = std::make_shared<QuestdataSQLData>();
        row->id = next++, row->keyname = std::move(key), row->start_subquest = std::move(first);
        quests->GetDataList().Set(row->id, row);
    };
    auto step = [&](std::string key, int type, std::string opt1, std::string then) {
        auto row = std::make_shared<QuestsubdataSQLData>();
        row->id = next++, row->keyname = std::move(key), row->type = type, row->opt1 = std::move(opt1);
        row->next_sub_quest = std::move(then);
        steps->GetDataList().Set(row->id, row);
    };
    quest("pelmy_101s", "p1");
    step("p1", E_SUBQUEST_TYPE_CAMERA, "5", "p2");
    step("p2", E_SUBQUEST_TYPE_POSITION_FOCUS, "111009", "p3");
    step("p3", E_SUBQUEST_TYPE_OBJECT_FOCUS, "111010", "");
    quest("tobbo_101s", "t1");
    step("t1", E_SUBQUEST_TYPE_OBJECT_FOCUS, "111003", "");
    quest("gorp_101s", "g1");
    step("g1", E_SUBQUEST_TYPE_CAMERA, "", "no_such_step");
    quest("_101s", "n1");
    step("n1", E_SUBQUEST_TYPE_OBJECT_FOCUS, "111001", "");
    auto* user = engine::Scenes::Active()->CreateRoot("Player")->AddComponent<UserDataManager>();
    struct Case {
        E_FRIENDS_TOWN_TYPE town;
        const char* key;
        int building;
    };
    for (Case c :
         {Case{E_FRIENDS_TOWN_TYPE_TOWN2, "pelmy_101s", 111009}, Case{E_FRIENDS_TOWN_TYPE_TOWN1, "tobbo_101s", 111003},
          Case{E_FRIENDS_TOWN_TYPE_TOWN3, "gorp_101s", 0}, Case{E_FRIENDS_TOWN_TYPE_TOWN5, "gimble_101s", 0},
          Case{E_FRIENDS_TOWN_TYPE_NONE, "_101s", 111001}}) {
        SCOPED_TRACE(c.key);
        user->m_eCurMyHouse = c.town;
        EXPECT_EQ(TutorialTask_8_ChangeTownObject::FirstQuestKey(TutorialTask::GetSelectedCharName(true)), c.key);
        EXPECT_EQ(TutorialTask_8_ChangeTownObject::FindOutFirstBuildedID(), c.building);
    }
    masters.UnInit();
    EXPECT_EQ(TutorialTask_8_ChangeTownObject::FindOutFirstBuildedID(), 0) << "no quest master";
}

// Every stage lesson written as rows names content the game ships: a text for each speech,
// a picture for each portrait, a template for each guide page (whose title and text are text
// keys of their own), and a mask for each hole. A renamed key or file shows "Key not found",
// an empty guide window or no hole in the middle of a new player's first stages.
TEST_F(Tutorials, EveryStageLessonNamesTextsPagesPortraitsAndHolesThatExist) {
    const std::string assets = MABREL_ASSETS;
    std::set<std::string> keys;
    for (const auto& file : std::filesystem::directory_iterator(assets + "/tables"))
        if (file.path().filename().string().starts_with("text_data")) {
            std::ifstream in(file.path());
            for (std::string line; std::getline(in, line);) keys.insert(line.substr(0, line.find(',')));
        }
    auto hasText = [&](std::string key) {
        std::ranges::transform(key, key.begin(), [](unsigned char c) { return std::tolower(c); });
        return keys.contains(key);
    };
    auto exists = [&](const std::string& path) { return std::filesystem::exists(assets + path); };
    const std::regex pageKey(R"((title|desc)=\"([^\"]+)\")");
    // A mascot's portrait ("{0}_good") is a pose of the home town's guide, whose pictures the
    // guide test above checks town by town.
    const std::set<std::string> poses = {"{0}_idle", "{0}_smile", "{0}_question", "{0}_front", "{0}_good"};
    int lessons = 0;
    auto check = [&](TutorialTaskInGame* lesson, const std::string& name) {
        if (!lesson) return;  // no script: the index runs no lesson
        SCOPED_TRACE(name);
        const auto steps = lesson->Steps();
        ASSERT_FALSE(steps.empty());
        EXPECT_EQ(steps.back().kind, LessonStep::Close) << "a lesson ends with its closing sequence";
        ++lessons;
        for (const LessonStep& step : steps) switch (step.kind) {
                case LessonStep::Speech:
                case LessonStep::SpeechNow:
                    EXPECT_TRUE(hasText(step.key)) << step.key;
                    if (step.portrait.find("{0}") != std::string::npos)
                        EXPECT_TRUE(poses.contains(step.portrait)) << step.portrait;
                    else
                        EXPECT_TRUE(exists("/art/" + step.portrait + ".art")) << step.portrait;
                    break;
                case LessonStep::Guide: {
                    std::ifstream in(assets + "/templates/tutorial/" + step.key + ".xml");
                    ASSERT_TRUE(in) << step.key;
                    const std::string page((std::istreambuf_iterator<char>(in)), {});
                    int named = 0;
                    for (std::sregex_iterator m(page.begin(), page.end(), pageKey), end; m != end; ++m, ++named)
                        EXPECT_TRUE(hasText((*m)[2])) << step.key << ": " << (*m)[2];
                    EXPECT_EQ(named, 2) << step.key << " names its title and its text";
                    EXPECT_LE(step.number, step.pages);
                    break;
                }
                case LessonStep::Hole: EXPECT_TRUE(exists("/art/" + step.key + ".art")) << step.key; break;
                default: break;
            }
    };
    for (int i = E_TUTORIALINGAME_STAGE_2; i <= E_TUTORIALINGAME_STAGE_JEWELBOX; ++i) {
        const auto index = static_cast<E_TUTORIAL_INDEX>(i);
        engine::Node* node = engine::Scenes::Active()->CreateRoot(std::string(TutorialName(index)));
        check(dynamic_cast<TutorialTaskInGame*>(TutorialManager::AddScript(index, *node)),
              std::string(TutorialName(index)));
    }
    EXPECT_EQ(lessons, 20);  // stages 2 to 9, 11, 21, 41, 101, 151, 201, 261, 1121, 1661 and the three gimmicks
    // The fishing-hole lesson of stage 61 has no tutorial of its own to start it; what it
    // names must be there for the day one does.
    check(engine::Scenes::Active()->CreateRoot("Stage61")->AddComponent<TutorialTaskInGame_Stage_61>(), "stage 61");
    EXPECT_EQ(lessons, 21);
}

// The scale follows the screen's own safe area: its bottom inset in pixels.
TEST(TutorialTask, SafeAreaScale) {
    const engine::Vec2 screen = engine::UIRoot::ScreenSize();
    struct Case {
        float inset, scale;
    } cases[] = {{0, 1}, {20, (603 - 30.0f) / 603}, {60, 553.0f / 603}};
    for (const Case& c : cases) {
        engine::UIRoot::SetSafeArea({0, c.inset, screen.x, screen.y - c.inset});
        EXPECT_FLOAT_EQ(TutorialManager::GetSafeAreaScale(), c.scale) << c.inset;
    }
    engine::UIRoot::SetSafeArea({0, 0, screen.x, screen.y});
}

// Showing a bonus lesson's item button registers the lesson with the server at once (with or
// without a button to show): the server grants the lesson's bonus items then, which the tap on
// the button goes on to use.
TEST_F(Tutorials, TheBonusLessonsRegisterAsSoonAsTheirItemButtonShows) {
    engine::Node* lessons = engine::Scenes::Active()->CreateRoot("Lessons");
    const struct {
        TutorialTaskInGame_BonusItem* lesson;
        E_TUTORIAL_INDEX index;
    } cases[] = {
        {lessons->AddChild("hammer")->AddComponent<TutorialTaskInGame_Stage_10>(), E_TUTORIALINGAME_BONUS_HAMMER_STAGE},
        {lessons->AddChild("shuffle")->AddComponent<TutorialTaskInGame_Stage_12>(),
         E_TUTORIALINGAME_BONUS_REFRESH_STAGE},
        {lessons->AddChild("bat")->AddComponent<TutorialTaskInGame_Stage_13>(), E_TUTORIALINGAME_BONUS_COLORBAT_STAGE},
    };
    for (const auto& c : cases) {
        registered.clear();
        c.lesson->StartRoutine(c.lesson->DoTutorialTask(c.index));  // takes its index, nothing more
        c.lesson->CreateItemButton();
        EXPECT_EQ(registered, std::vector<std::string>{std::string(TutorialName(c.index))}) << TutorialName(c.index);
    }
}

// The bonus counts on the item buttons: owned plus reward, capped in its text from 100 on.
TEST(TutorialBonusItems, CountsShowNinetyNinePlusFromAHundred) {
    const struct {
        int owned, reward;
        const char* shown;
    } cases[] = {{0, 1, "1"}, {97, 2, "99"}, {98, 2, "99+"}, {250, 1, "99+"}};
    for (const auto& c : cases) EXPECT_EQ(TutorialBonusItemEff::CountText(c.owned + c.reward), c.shown) << c.owned;
    EXPECT_STREQ(LessonItemButtonName(StageGameItemSId::Hammer), "ButtonA");
    EXPECT_STREQ(LessonItemButtonName(StageGameItemSId::Bat), "ButtonB");
    EXPECT_STREQ(LessonItemButtonName(StageGameItemSId::Shuffle), "ButtonC");
    EXPECT_STREQ(LessonItemButtonName(StageGameItemSId::Claw), "");
}

// The stage-14 lesson counts its bonuses up on a copy of the item buttons, taken while the
// board's buttons rest switched off (grey): a button that receives its bonus lights up in its
// own colours with its new count; one whose reward is no number keeps its grey and its count.
TEST_F(Tutorials, TheAllItemsLessonLightsEachButtonAsItsBonusIsCounted) {
    engine::Node* group = engine::Scenes::Active()->CreateRoot("Items");
    struct Part {
        engine::UISprite *face, *icon;
        engine::UILabel* count;
    };
    auto button = [group](const char* name) {
        engine::Node* b = group->AddChild(name);
        Part p{b->AddComponent<engine::UISprite>(), b->AddChild("Sprite_Icon")->AddComponent<engine::UISprite>(),
               b->AddChild("Label_Count")->AddComponent<engine::UILabel>()};
        for (engine::UISprite* s : {p.face, p.icon}) {
            s->SetShader(engine::ShaderMode::Grey);
            s->SetColor(engine::UIButton::kDisabledFace);
        }
        p.count->SetText("0");
        p.count->SetDisabledLook(true);
        return p;
    };
    const Part hammer = button("Button_Hammer"), bat = button("Button_ColorStick");

    TutorialTaskInGame_Stage_14::SetRewardData(StageGameItemSId::Hammer, "2", group, "ButtonA_Text", "ButtonA");
    TutorialTaskInGame_Stage_14::SetRewardData(StageGameItemSId::Bat, "two", group, "ButtonB_Text", "ButtonB");

    for (engine::UISprite* s : {hammer.face, hammer.icon}) {
        EXPECT_EQ(s->Shader(), engine::ShaderMode::Normal);
        EXPECT_EQ(s->GetColor(), engine::Color(1, 1, 1, 1));
    }
    EXPECT_EQ(hammer.count->Text(), "2");
    EXPECT_FALSE(hammer.count->DisabledLook());
    for (engine::UISprite* s : {bat.face, bat.icon}) EXPECT_EQ(s->Shader(), engine::ShaderMode::Grey);
    EXPECT_EQ(bat.count->Text(), "0");
    EXPECT_TRUE(bat.count->DisabledLook());
}

// The first lessons point at a colour through the board's own blink: it takes the place of a
// blink still running and ends by itself after one showing.
class LessonBlink : public BoardTest {
protected:
    struct Lesson : TutorialTaskInGame {
        using TutorialTaskInGame::BlockHint;
    };
};

TEST_F(LessonBlink, TheLessonHintReplacesARunningBlinkAndEndsAfterOneShowing) {
    Load({"b y p y", "p p w p", "y w b w"});
    board->ShowBlinkBlock(gp::Category::Blue, true, 1);
    Frames(2);
    ASSERT_TRUE(board->blinkingBlocks());
    Lesson::BlockHint(static_cast<int>(gp::Category::Pink));
    EXPECT_TRUE(board->blinkingBlocks()) << "the lesson's blink runs on the board";
    Frames(3);
    EXPECT_FALSE(board->blinkingBlocks()) << "the repeating blink was replaced, the lesson's is over";
}

// "Collect the shining pink hearts": the hinted colour twinkles, the others do not, and the
// twinkle goes with the hint.
TEST_F(LessonBlink, TheHintedColourShinesUntilItsHintEnds) {
    auto atlas = std::make_shared<engine::Atlas>("lesson_shine", nullptr);
    atlas->AddFrame({"fx_sparkle", {0, 0, 48, 48}, {48, 48}});
    engine::DrawAtlases::Add(atlas);
    Load({"b p", "p b"});
    Lesson::BlockHint(static_cast<int>(gp::Category::Pink));
    Frames(2);
    auto shine = [&](Cell c) {
        engine::Node* node = BlockAt(c) ? BlockAt(c)->GetNode()->FindDeep("HintShine", true) : nullptr;
        return node && node->ActiveInHierarchy();
    };
    EXPECT_TRUE(shine({0, 0}) && shine({1, 1})) << "the pink blocks shine";
    EXPECT_FALSE(shine({1, 0}) || shine({0, 1})) << "the blue ones do not";
    BlockAt({0, 0})->spriteControl()->HideHint();
    EXPECT_FALSE(shine({0, 0})) << "the shine goes with the hint";
    engine::DrawAtlases::Remove(atlas);
}
// The hammer lesson's tap on its item button chooses the hammer on the board, which then
// waits for the tap on a block. A screen over the board at that moment (the popup of a
// registration that failed and may be retried) holds the board's input only while it
// stands: in whatever order the popup comes and goes, the hammer takes its block and the
// lesson ends with the board playable. The lesson releases the input it holds itself, without
// waiting for some other screen to open or close after the popup.
class BonusLessonOnBoard : public BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        Preferences::Install(std::make_shared<MemoryPreferences>());
        manager = scene->CreateRoot("TutorialManager")->AddComponent<TutorialManager>();
        savedServer = TutorialManager::server();
        auto& s = TutorialManager::server();
        s.getStatus = [](const std::string&, std::function<void(bool)> done) { done(false); };
        s.registerStatus = [this](const std::string& id, std::function<void(bool)> done) {
            registered.push_back(id);
            if (done) done(false);
        };
        s.funnel = [](const std::string&) {};
    }
    void TearDown() override {
        TutorialManager::server() = savedServer;
        BoardTest::TearDown();
    }
    void Tap(Cell c) {
        pointerNow = {true, ScreenOf(c)};
        Frames(1);
        pointerNow = {false, ScreenOf(c)};
        Frames(1);
    }

    TutorialManager* manager = nullptr;
    TutorialManager::Server savedServer;
    std::vector<std::string> registered;
};

TEST_F(BonusLessonOnBoard, TheHammerTakesItsBlockWhateverOrderThePopupComesIn) {
    enum Order { PopupStandsAtTheButtonTap, PopupOpensAfterTheButtonTap, NoPopup };
    for (Order order : {PopupStandsAtTheButtonTap, PopupOpensAfterTheButtonTap, NoPopup}) {
        SCOPED_TRACE(order);
        // A goal the stage cannot reach, so that play goes on after the hammer.
        Json stage = Stage({"b y w y b", "y b y b y", "w y p b y", "b w y w b"});
        stage["MissionData"] = {{"MissionCount", 1},
                                {"MissionList", Json::array({Json{{"Category", "Red"}, {"Count", 99}}})}};
        LoadStage(stage);
        ASSERT_TRUE(RunUntil([&] { return control->IsWaitingSwap(); }));
        registered.clear();
        auto* lesson = scene->CreateRoot("HammerLesson")->AddComponent<TutorialTaskInGame_Stage_10>();
        lesson->StartRoutine(lesson->DoTutorialTask(E_TUTORIALINGAME_BONUS_HAMMER_STAGE));
        control->InputEnabled = false;  // the lesson holds the board while it speaks
        UIManager* ui = UIManager::instance();
        engine::Node* popup = scene->CreateRoot("UI_MessagePopup");
        if (order == PopupStandsAtTheButtonTap) ui->AddUI(E_UI_LAYER_POPUP, popup);

        lesson->OnClicked(nullptr, 0);
        Frames(3);
        ASSERT_EQ(control->CurrentState(), gp::TurnState::Using_Item);
        if (order == PopupOpensAfterTheButtonTap) {
            ui->AddUI(E_UI_LAYER_POPUP, popup);
            Frames(3);
        }
        if (order == PopupStandsAtTheButtonTap) EXPECT_FALSE(control->InputEnabled) << "the popup holds the board";
        if (order != NoPopup) {
            ui->RemoveUI(E_UI_LAYER_POPUP, popup, true);  // the retry went out and was answered
            Frames(3);
        }
        ASSERT_TRUE(control->InputEnabled) << "the chosen hammer waits for a block the board can take";

        Tap({2, 1});
        EXPECT_TRUE(RunUntil([&] { return Settled(); }));
        EXPECT_EQ(control->CurrentState(), gp::TurnState::Waiting_Swap);
        Frames(3);
        EXPECT_EQ(registered, std::vector<std::string>{"E_TUTORIALINGAME_BONUS_HAMMER_STAGE"});
        EXPECT_TRUE(control->InputEnabled);
        engine::Destroy(lesson->GetNode());
        if (order == NoPopup) engine::Destroy(popup);
        Frames(1);
    }
}

// A second tap on the lesson's button before its window is gone puts the hammer back, as the
// board's own button does; the one end check still closes the lesson once the board waits for
// a swap, with a single registration.
TEST_F(BonusLessonOnBoard, ASecondTapPutsTheHammerBackAndTheLessonEndsOnce) {
    LoadStage(Stage({"b y w y b", "y b y b y", "w y p b y", "b w y w b"}));
    ASSERT_TRUE(RunUntil([&] { return control->IsWaitingSwap(); }));
    registered.clear();
    auto* lesson = scene->CreateRoot("HammerLesson")->AddComponent<TutorialTaskInGame_Stage_10>();
    lesson->StartRoutine(lesson->DoTutorialTask(E_TUTORIALINGAME_BONUS_HAMMER_STAGE));
    control->InputEnabled = false;
    lesson->OnClicked(nullptr, 0);
    Frames(1);
    EXPECT_EQ(gp::GameUIControl::instance->selectItemType(), StageGameItemSId::Hammer);
    EXPECT_TRUE(registered.empty()) << "the chosen hammer holds the lesson's end";
    lesson->OnClicked(nullptr, 0);
    Frames(3);
    EXPECT_NE(gp::GameUIControl::instance->selectItemType(), StageGameItemSId::Hammer);
    EXPECT_EQ(control->CurrentState(), gp::TurnState::Waiting_Swap);
    EXPECT_EQ(registered, std::vector<std::string>{"E_TUTORIALINGAME_BONUS_HAMMER_STAGE"});
    EXPECT_TRUE(control->InputEnabled);
    engine::Destroy(lesson->GetNode());
    Frames(1);
}

// The gift's flight hands its bonus to the item button it flies to: the button shows the owned
// count plus a bonus written as a number, and nothing changes for a bonus that is not one. An
// item outside the three lesson items flies to the board's origin and still counts.
TEST_F(BonusLessonOnBoard, TheGiftAddsANumericBonusToItsButtonAndNothingElse) {
    LoadStage(Stage({"b y w y b", "y b y b y", "w y p b y", "b w y w b"}));
    ASSERT_TRUE(RunUntil([&] { return control->IsWaitingSwap(); }));
    struct Case {
        StageGameItemSId item;
        const char* bonus;
        int button;
        int shownBonus;  // -1: the count stays
    };
    const Case cases[] = {
        {StageGameItemSId::Shuffle, "2", 2, 2},   {StageGameItemSId::Bat, "1", 1, 1},
        {StageGameItemSId::Hammer, "two", 0, -1}, {StageGameItemSId::Hammer, "", 0, -1},
        {StageGameItemSId::Claw, "3", 3, 3},
    };
    gp::GameUIControl* board = gp::GameUIControl::instance;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.bonus) + " for item " + std::to_string(static_cast<int>(c.item)));
        const std::array<void (gp::GameUIControl::*)(int), 4> reset{
            &gp::GameUIControl::SetHammerCount, &gp::GameUIControl::SetColorStickCount,
            &gp::GameUIControl::SetRefreshCount, &gp::GameUIControl::SetClawCount};
        (board->*reset[static_cast<size_t>(c.button)])(7);  // a count the bonus cannot give
        auto* gift = scene->CreateRoot("Tutorial_Bonus_ItemEff")->AddComponent<TutorialBonusItemEff>();
        gift->SetInfo(c.item);
        auto flight = gift->StartRoutine(gift->FlyItem(c.item, c.bonus));
        ASSERT_TRUE(RunUntil([&] { return !flight.IsRunning(); }));
        const UserDataManager* user = UserDataManager::instance();
        const int owned = user ? user->GetStageGameItemCount(static_cast<Velmor::Enum::StageGameItemSId>(c.item)) : 0;
        EXPECT_EQ(board->itemButtons.count[c.button], c.shownBonus < 0 ? "7" : std::to_string(owned + c.shownBonus));
        EXPECT_EQ(gift->target().x, 0);
        EXPECT_EQ(gift->target().y, 0);
        engine::Destroy(gift->GetNode());
        Frames(1);
    }
}

// The character dialog on a bare tree with its three children: the typing, the taps and the
// figure's choice.
class CharacterDialog : public Tutorials {
protected:
    void SetUp() override {
        Tutorials::SetUp();
        engine::Node* root = engine::Scenes::Active()->CreateRoot("UI_CharacterDialog");
        root->AddChild("CharacterPos");
        label = root->AddChild("Label_Dialog")->AddComponent<engine::UILabel>();
        root->AddChild("Anchor_Right");
        dialog = root->AddComponent<UICharacterDialog>();
    }
    // Runs the confirm wait as a caller would; `done` turns true when it returns.
    static engine::Routine Wait(UICharacterDialog* d, bool clear, bool* done) {
        co_await d->WaitForConfirmNext(clear);
        *done = true;
    }
    // The label is never left inside a markup tag while it types.
    static bool EndsInsideTag(const std::string& text) {
        const size_t open = text.rfind('[');
        return open != std::string::npos && text.find(']', open) == std::string::npos;
    }
    engine::UILabel* label = nullptr;
    UICharacterDialog* dialog = nullptr;
};

TEST_F(CharacterDialog, TypesCharactersOnePerStepSkippingTagsAndGoesOnAtTheSecondTap) {
    ASSERT_EQ(UICharacterDialog::instance(), dialog);
    EXPECT_FALSE(dialog->node().Find("Anchor_Right")->ActiveSelf()) << "the box waits for the first text";
    dialog->ShowDialog("Hi [FF0000]you[-]!", engine::Vec3(-370, 0, 0));
    EXPECT_TRUE(dialog->node().Find("Anchor_Right")->ActiveSelf());
    EXPECT_EQ(dialog->node().Find("CharacterPos")->LocalPosition(), engine::Vec3(-370, 0, 0));
    std::vector<int> counts;
    for (int i = 0; i < 40 && !dialog->coroutineEnded(); ++i) {
        Frames(1);
        counts.push_back(dialog->shownCount());
        EXPECT_FALSE(EndsInsideTag(label->Text())) << label->Text();
    }
    ASSERT_TRUE(dialog->coroutineEnded());
    EXPECT_GT(counts.size(), 6u) << "one character a step, not the whole text at once";
    EXPECT_NE(label->Text().find("Hi [FF0000]you[-]!"), std::string::npos) << label->Text();
    EXPECT_EQ(label->GetColor(), engine::colors::kWhite);
    bool done = false;
    dialog->StartRoutine(Wait(dialog, true, &done));
    Frames(12);
    EXPECT_FALSE(done) << "a typed text waits for the tap";
    dialog->OnClicked(nullptr, 0);
    Frames(12);
    EXPECT_TRUE(done);
    EXPECT_FALSE(dialog->node().Find("CharacterPos")->ActiveSelf()) << "cleared after the confirm";
}

TEST_F(CharacterDialog, ATapWhileTypingShowsAllAndGoesOnHalfASecondLater) {
    dialog->OnClicked(nullptr, 0);  // before any text: nothing to finish
    dialog->ShowDialog(std::string(200, 'a'));
    Frames(3);
    EXPECT_FALSE(dialog->textEnded()) << "the early tap was forgotten";
    dialog->OnClicked(nullptr, 0);
    bool done = false;
    dialog->StartRoutine(Wait(dialog, false, &done));
    Frames(2);
    EXPECT_NE(label->Text().find(std::string(200, 'a')), std::string::npos) << "the whole text at once";
    EXPECT_FALSE(dialog->confirmNext());
    Frames(36);
    EXPECT_TRUE(dialog->confirmNext());
    Frames(8);
    EXPECT_TRUE(done) << "no second tap needed";
    EXPECT_TRUE(dialog->node().Find("CharacterPos")->ActiveSelf());
}

TEST_F(CharacterDialog, ATextOfTagsAloneShowsInOneStepAndTheChoiceOfNpcIsSpent) {
    UICharacterDialog::eSelectedChar = E_FRIENDS_INDEX_3;
    dialog->ShowDialog("[b][i]");
    Frames(3);
    EXPECT_TRUE(dialog->coroutineEnded());
    EXPECT_EQ(UICharacterDialog::eSelectedChar, E_FRIENDS_INDEX_NONE);
}

TEST(CharacterDialogParts, FigureAndMarkup) {
    const struct {
        E_FRIENDS_INDEX chosen;
        int town, figure;
    } figures[] = {{E_FRIENDS_INDEX_NONE, 3, 3},
                   {E_FRIENDS_INDEX_NONE, 5, 1},
                   {E_FRIENDS_INDEX_5, 2, 1},
                   {E_FRIENDS_INDEX_2, 7, 2}};
    for (const auto& f : figures) EXPECT_EQ(UICharacterDialog::FigureNumber(f.chosen, f.town), f.figure) << f.town;
    EXPECT_EQ(UICharacterDialog::SkipMarkup(U"[a][bc]x", 0), 7u);
    EXPECT_EQ(UICharacterDialog::SkipMarkup(U"x[a]", 0), 0u);
    EXPECT_EQ(UICharacterDialog::SkipMarkup(U"[open", 0), 0u) << "a [ with no ] is typed as it stands";
}

}  // namespace

// The fake-block and hammer lessons light cells by copying them onto the overlay: the copies
// must be drawn by the overlay's own camera, over its darkening, so they stand on its layer.
class LessonCopies : public BoardTest {};

TEST_F(LessonCopies, CopiedCellsStandOnTheOverlaysLayer) {
    Load({"b y p y", "p p w p", "y w b w"});
    const int overlayLayer = 9;
    engine::Node* overlayRoot = scene->CreateRoot("UI_Tutorial");
    overlayRoot->AddChild("CreatedObjects");
    overlayRoot->SetLayerRecursive(overlayLayer);
    auto* overlay = overlayRoot->AddComponent<UITutorial>();
    overlay->InitUI();
    auto* manager = scene->CreateRoot("TutorialManager")->AddComponent<TutorialManager>();
    manager->SetUITutorial(overlay);
    ASSERT_EQ(TutorialManager::instance(), manager);
    auto* lesson = scene->CreateRoot("Lesson")->AddComponent<TutorialTaskInGame>();
    lesson->CreateBoardTile({engine::Vec2(1, 1), engine::Vec2(2, 0), engine::Vec2(40, 40)}, true);

    engine::Node* copies = overlay->CreatedObjects();
    ASSERT_EQ(copies->ChildCount(), 2u) << "a cell outside the board is skipped";
    std::vector<engine::Node*> stack{copies};
    int nodes = 0;
    while (!stack.empty()) {
        engine::Node* n = stack.back();
        stack.pop_back();
        ++nodes;
        EXPECT_EQ(n->Layer(), overlayLayer) << n->Name();
        for (size_t i = 0; i < n->ChildCount(); ++i) stack.push_back(n->Child(i));
    }
    EXPECT_GT(nodes, 4);
    // The bottom cell's copy leaves its piece of the board's border behind.
    for (size_t i = 0; i < copies->ChildCount(); ++i)
        if (engine::Node* outline = copies->Child(i)->Find("BoardTileOutline"))
            EXPECT_FALSE(outline->ActiveSelf()) << copies->Child(i)->Name();
    ASSERT_NE(board->GetBoardTile(2, 0)->node().Find("BoardTileOutline"), nullptr);
    EXPECT_TRUE(board->GetBoardTile(2, 0)->node().Find("BoardTileOutline")->ActiveSelf()) << "the board keeps its own";
}

// A forced swap waits for the board's report of a match; a swap of the two cells that can line
// up nothing would never be reported and hold the lesson, and the player on its board, for good.
TEST_F(LessonCopies, OnlyASwapThatLinesUpThreeIsAwaited) {
    Load({"b y p y", "p p y p", "y b p b"});
    EXPECT_TRUE(TutorialTaskInGame::SwapMatches(engine::Vec2(2, 1), engine::Vec2(3, 1))) << "p p p in the middle row";
    EXPECT_FALSE(TutorialTaskInGame::SwapMatches(engine::Vec2(0, 1), engine::Vec2(1, 1))) << "two of one colour";
    EXPECT_FALSE(TutorialTaskInGame::SwapMatches(engine::Vec2(0, 0), engine::Vec2(40, 40))) << "a cell off the board";
}

// A lesson's copies wait for the stage to lay out their cells. A fishing hole holds no block
// once laid out: the stage-151 lesson lights the two holes at once instead of after the wait's
// ten seconds, while a cell still to be filled keeps the lesson waiting.
TEST_F(LessonCopies, ACellWhoseGimmickTakesTheBlocksPlaceIsLaidOut) {
    Json stage = Stage({"b y p y", "p p y p", "y b . b"});
    Json& hole = stage["MapData"][2 * stage["BoardHeight"].get<int>() + 0];
    hole["TileFeature"] = Json::array({Json{{"Property", "FishingHole"}}});
    LoadStage(stage);
    ASSERT_EQ(BlockAt({2, 0}), nullptr);
    EXPECT_TRUE(TutorialTaskInGame::CellsLaidOut({engine::Vec2(2, 0)}));
    EXPECT_TRUE(TutorialTaskInGame::CellsLaidOut({engine::Vec2(0, 0), engine::Vec2(2, 0)}));
    EXPECT_FALSE(TutorialTaskInGame::CellsLaidOut({engine::Vec2(2, 0), engine::Vec2(40, 40)}))
        << "a cell outside the board is never laid out";
    board->GetBoardTile(1, 1)->RemoveBlock();
    EXPECT_FALSE(TutorialTaskInGame::CellsLaidOut({engine::Vec2(1, 1)})) << "a plain cell waits for its block";
}

// The press-and-hold on a building: the gauge sound starts once the hold passes its delay,
// loops without a second start while the gauge fills, and stops when the pointer strays more
// than 20 pixels (the pick stays armed) or when the hold is complete (the pick is over).
TEST_F(Tutorials, TheHoldGaugeSoundLoopsOnceAndStopsWithTheHold) {
    struct Recorder : Sound::Player {
        std::vector<std::string> calls;
        void PlayEffect(const std::string& n, bool) override { calls.push_back("play " + n); }
        void LoopEffect(const std::string& n) override { calls.push_back("loop " + n); }
        void StopEffect(const std::string& n) override { calls.push_back("stop " + n); }
        void PlayMusic(const std::string&, bool, float, float) override {}
        void FadeOutMusic(float) override {}
    } sound;
    Sound::Install(&sound);
    engine::Node* root = engine::Scenes::Active()->CreateRoot("UI_Tutorial");
    auto* overlay = root->AddComponent<UITutorial>();
    engine::Node* building = root->AddChild("Building");
    const std::vector<std::string> loopThenStop{"loop sfx_009-01", "stop sfx_009-01"};

    overlay->SetPickkingEnable(true);
    overlay->SetPicked(true, building);
    overlay->PickStep(false, true, engine::Vec2(0, 0), 0.1f);
    EXPECT_TRUE(sound.calls.empty()) << "nothing sounds within the delay";
    for (int i = 0; i < 3; ++i) overlay->PickStep(false, true, engine::Vec2(0, 0), 0.1f);
    overlay->PickStep(false, true, engine::Vec2(21, 0), 0.1f);
    EXPECT_EQ(sound.calls, loopThenStop);
    EXPECT_TRUE(overlay->GetPickkingEnable()) << "a stray pointer leaves the pick armed";

    sound.calls.clear();
    overlay->SetPicked(true, building);
    for (int i = 0; i < 11; ++i) overlay->PickStep(false, true, engine::Vec2(0, 0), 0.1f);
    EXPECT_EQ(sound.calls, loopThenStop);
    EXPECT_FALSE(overlay->GetPickkingEnable()) << "a full hold ends the pick";
    Sound::Uninstall(&sound);
}

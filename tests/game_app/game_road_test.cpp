// The whole game on the packed content of this build against the local server, from the
// logo scene, driven only by taps: a fatal error in the town returns to login, and the next
// login reaches the server again and keeps nothing of the first session.

#include "game_road.h"

#include <limits>

#include "engine/anim/draw_atlases.h"
#include "engine/anim/library.h"
#include "engine/platform/application.h"
#include "engine/ui/sprite.h"
#include "game/app/event_state_manager.h"
#include "game/content/asset_bundle_manager.h"
#include "game/core/player_place.h"
#include "game/core/tutorial_hooks.h"
#include "game/screens/stage/ui_star_map_popup.h"
#include "game/ui/message_popup_manager.h"
#include "game/ui/ui_character_render_texture.h"
#include "game/ui/ui_manager.h"
#include "local/server/database.h"

namespace app_test {
namespace {

// The first scene shows the publisher's mark, not the game's wordmark, for two seconds; the
// login scene follows.
TEST_F(GameRoad, TheSplashShowsThePublishersMarkForTwoSecondsThenTheLogin) {
    engine::Node* logo = Find("Logo");
    ASSERT_TRUE(logo);
    auto* mark = logo->GetComponent<engine::UISprite>();
    ASSERT_TRUE(mark);
    EXPECT_EQ(mark->SpriteName(), "corp_logo");
    EXPECT_TRUE(mark->GetAtlas()) << "the mark is packed with the title's art";
    Step(110);
    EXPECT_EQ(engine::Scenes::ActiveName(), "CorpLogoScene");
    // The game does not keep the screen awake: it sleeps as the desktop's setting says.
    EXPECT_TRUE(engine::Application::FollowsSystemSleep());
    EXPECT_TRUE(WaitScene("LoginScene"));
}

TEST_F(GameRoad, FatalErrorInTheTownReturnsToLoginAndTheNextLoginKeepsNothingOfTheFirst) {
    ASSERT_TRUE(PlayLogin());
    // The login made the currency flight's template from its bundles.
    engine::Ref<engine::Node> flight(UIManager::instance()->MoneyEffectTemplate());
    EXPECT_TRUE(flight);
    auto& client = Velmor::NetworkManager::Instance();
    EXPECT_EQ(User()->GetHeartCount(), 5);
    EXPECT_TRUE(NetworkControl::IsCachedMessage<Velmor::Mission::QuestSyncPush>());
    const std::string firstKey = client.UserKey();
    const std::string firstToken = client.Token();
    ASSERT_FALSE(firstKey.empty());
    ASSERT_FALSE(firstToken.empty());

    // A move from the town keeps its camera for the way back.
    VXCommon* common = VXCommon::instance();
    EXPECT_FALSE(common->GetPrevPosition(1));
    common->MoveScene("VXWorld");
    ASSERT_TRUE(PlayLogin());
    ASSERT_TRUE(common->GetPrevPosition(1));
    EXPECT_GT(common->GetPrevPosition(1)->worldScale, 0);
    EXPECT_EQ(common->currentScene(), "VXWorld");
    EXPECT_EQ(common->prevCurrentScene(), "VXWorld");

    // The return from a stage asks for the world again; the server answers with a fatal error.
    server->GetScenario() =
        local::Scenario::FromJson({{"errors", local::Json::array({{{"request", "Velmor.World.EnterWorldReq"},
                                                                   {"error", kFatal},
                                                                   {"key", "err_this_client_has_no_text_for"},
                                                                   {"times", 1}}})}});
    Velmor::World::EnterWorldReq req;
    req.set_worldtype(Velmor::Enum::WORLD_USER_LAST);
    bool answered = false;
    client.Request<Velmor::World::EnterWorldRes>(
        req, Velmor::Response<Velmor::World::EnterWorldRes>::Dispatch(
                 VXCommon::instance(), [&answered](const Velmor::World::EnterWorldRes&) { answered = true; }));
    // A key the text table lacks reads as the general message, not as the key.
    for (int i = 0; i < 10 * 60 && !Find("Label_Message"); ++i) Step(1);
    auto* message = Find("Label_Message") ? Find("Label_Message")->GetComponent<engine::UILabel>() : nullptr;
    ASSERT_TRUE(message);
    EXPECT_EQ(message->Text(), YUUtils::GetText("err_etc"));
    ASSERT_TRUE(Press("Confirm_Button")) << "the fatal error shows its message";
    ASSERT_TRUE(WaitScene("LoginScene"));
    EXPECT_FALSE(answered);
    // The restart forgets the player key and keeps the login token for the next login to replace.
    EXPECT_TRUE(client.UserKey().empty());
    EXPECT_EQ(client.Token(), firstToken);
    EXPECT_FALSE(VXCommon::instance()->m_bLogined);
    EXPECT_FALSE(NetworkControl::IsCachedMessage<Velmor::Mission::QuestSyncPush>());
    EXPECT_EQ(VXCommon::instance()->selectMode(), ZELT_StageType::NORMAL_STAGE);

    // The login screen signs the kept account in again, against the same server.
    ASSERT_TRUE(PlayLogin());
    EXPECT_EQ(client.UserKey(), firstKey);
    EXPECT_FALSE(client.Token().empty());
    EXPECT_FALSE(flight) << "every login makes the currency flight's template anew";
    EXPECT_NE(UIManager::instance()->MoneyEffectTemplate(), nullptr);
    EXPECT_EQ(User()->GetHeartCount(), 5);
    EXPECT_TRUE(NetworkControl::IsCachedMessage<Velmor::Mission::QuestSyncPush>());
    EXPECT_FALSE(client.IsSending());
}

TEST_F(GameRoad, FatalErrorOnTheBoardReturnsToLoginAndAnotherAccountFindsNothingOfTheFirst) {
    // The first account is far into the game, with gems, bells and its lessons done.
    std::ifstream far(MABREL_ASSETS "/../tests/playtest/scenarios/far_into_game.json");
    server->GetScenario() = local::Scenario::FromJson(local::Json::parse(far));
    ASSERT_TRUE(PlayLogin());
    auto& client = Velmor::NetworkManager::Instance();
    const std::string firstKey = client.UserKey();
    EXPECT_EQ(User()->GetGemCount(), 300);
    EXPECT_EQ(User()->GetCurStage(), 44);
    // Into the current stage, answering what the town shows on the way.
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

    // On the board the server fails for good; meanwhile the player has signed out, so the
    // login that follows is another account's.
    server->GetScenario() = local::Scenario::FromJson(
        {{"errors",
          local::Json::array(
              {{{"request", "Velmor.World.EnterWorldReq"}, {"error", kFatal}, {"key", "err_etc"}, {"times", 1}}})}});
    PlatformManager::instance().Signout(false);
    Velmor::World::EnterWorldReq req;
    req.set_worldtype(Velmor::Enum::WORLD_USER_LAST);
    client.Request<Velmor::World::EnterWorldRes>(req);
    ASSERT_TRUE(Press("Confirm_Button")) << "the fatal error shows its message";
    ASSERT_TRUE(WaitScene("LoginScene"));
    EXPECT_FALSE(NetworkControl::IsCachedMessage<Velmor::Mission::QuestSyncPush>());
    EXPECT_EQ(User()->GetGemCount(), 0);

    ASSERT_TRUE(PlayLogin("Start Button"));
    EXPECT_NE(client.UserKey(), firstKey);
    EXPECT_FALSE(client.Token().empty());
    // A new player: the first account's stage, purse and opened towns are gone.
    EXPECT_EQ(User()->GetCurStage(), 1);
    EXPECT_EQ(User()->GetGemCount(), 0);
    EXPECT_EQ(User()->GetBellCount(), 0);
    for (int town = 2; town <= 18; ++town)
        EXPECT_FALSE(User()->IsOpenCloud(static_cast<E_FRIENDS_TOWN_TYPE>(town))) << town;
    EXPECT_FALSE(client.IsSending());
}

// A town entry with the winter effect cached dresses the lobby and plays its winter tune,
// once: the push is dropped, so the next entry is a plain one.
TEST_F(GameRoad, TheWinterEffectDressesTheLobbyAtTheTownEntryOnce) {
    ASSERT_TRUE(PlayLogin());
    int dressed = 0;
    auto saved = VXCommon::setLobbyXmas;
    VXCommon::setLobbyXmas = [&dressed] { ++dressed; };
    NetworkControl::instance()->SetCache(Velmor::Event::XMasEffectEvent_NotiPush());
    VXCommon* common = VXCommon::instance();
    common->MoveScene("VXWorld");
    ASSERT_TRUE(PlayLogin());
    Step(60);
    EXPECT_EQ(dressed, 1);
    EXPECT_FALSE(NetworkControl::IsCachedMessage<Velmor::Event::XMasEffectEvent_NotiPush>());
    EXPECT_EQ(common->soundManager->CurrentBGM(), "bgm_lobby_Xmas");
    common->MoveScene("VXWorld");
    ASSERT_TRUE(PlayLogin());
    Step(60);
    EXPECT_EQ(dressed, 1);
    EXPECT_EQ(common->soundManager->CurrentBGM(), "bgm_lobby");
    // The dressing stays once put on, and a restart to login keeps it; the winter tune plays
    // only at the entry that brought the effect.
    PlayerPlace::SetWinter(true);
    common->MoveScene("VXWorld");
    ASSERT_TRUE(PlayLogin());
    Step(60);
    EXPECT_EQ(common->soundManager->CurrentBGM(), "bgm_lobby");
    common->Reset();
    EXPECT_TRUE(PlayerPlace::Winter());
    PlayerPlace::SetWinter(false);
    VXCommon::setLobbyXmas = saved;
}

// Back from a stage replayed from the star map, the map opens over the town before its entry
// goes on: the lobby is built only once the map is closed.
TEST_F(GameRoad, BackFromAStarStageTheStarMapComesBeforeTheLobby) {
    std::ifstream far(MABREL_ASSETS "/../tests/playtest/scenarios/far_into_game.json");
    server->GetScenario() = local::Scenario::FromJson(local::Json::parse(far));
    ASSERT_TRUE(PlayLogin());
    VXCommon* common = VXCommon::instance();
    auto menu = [] { return UIManager::instance()->GetUIObject(E_UI_LAYER_MAIN, "UI_MainMenu"); };
    // What the town shows on the way is answered, until the lobby stands.
    for (int i = 0; i < 60 * 60 && !menu(); ++i) {
        for (const char* name : {"Confirm_Button", "Button_Dialog"})
            if (Find(name)) {
                Press(name);
                break;
            }
        Step(10);
    }
    ASSERT_TRUE(menu());
    common->setSelectMode(ZELT_StageType::STAR_STAGE);
    common->MoveScene("VXWorld");
    for (int i = 0; i < 60 * 20 && !UIStarMapPopup::instance; ++i) Step(1);
    ASSERT_TRUE(UIStarMapPopup::instance);
    Step(120);
    EXPECT_FALSE(common->IsOpenLoadnAni());
    EXPECT_FALSE(menu());
    UIStarMapPopup::instance->OnCloseUI();
    for (int i = 0; i < 60 * 20 && !menu(); ++i) Step(1);
    EXPECT_TRUE(menu());
    // The lobby's own sequence does not open the map a second time.
    Step(300);
    EXPECT_FALSE(UIStarMapPopup::instance);
    common->setSelectMode(ZELT_StageType::NORMAL_STAGE);
}

// Each showing of the loading overlay starts its runner's appearance clip from the start.
TEST_F(GameRoad, TheLoadingOverlayHopsInAnewAtEveryShowing) {
    ASSERT_TRUE(PlayLogin());
    VXCommon* common = VXCommon::instance();
    common->ShowLoadingAni();
    engine::Node* node = common->GetNode()->FindDeep("LoadingAni");
    auto* runner = node ? node->GetComponent<engine::SkeletonAnimation>() : nullptr;
    ASSERT_TRUE(runner) << "the overlay has its runner once the rigs are downloaded";
    // The overlay's veil is drawn over the screen it covers, not only there to take touches.
    engine::Node* blocker = common->GetNode()->FindDeep("Loading")->FindDeep("InputBlocker");
    auto* veil = blocker ? blocker->GetComponent<engine::UITexture>() : nullptr;
    ASSERT_TRUE(veil);
    EXPECT_TRUE(veil->GetTexture());
    EXPECT_GT(veil->GetColor().a, 0.5f);
    Step(20);
    Shot("loading_overlay.png");
    auto clip = runner->State()->Current(0);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->Name(), "APPEAR");
    EXPECT_GT(clip->time, 0.2f);
    common->HideLoadingAni();
    common->ShowLoadingAni();
    EXPECT_EQ(common->GetNode()->FindDeep("LoadingAni"), node) << "one runner, kept";
    EXPECT_EQ(runner->State()->Current(0)->time, 0.0f);
    common->HideLoadingAni();
}

// The characters' rigs are read once, and the bundle check of every login takes every loaded
// sheet off the draw atlases: after a restart to login the parts of the overlay's runner and of
// a portrait are found again.
TEST_F(GameRoad, TheCharactersPartsAreFoundAfterARestartToLogin) {
    ASSERT_TRUE(PlayLogin());
    ASSERT_TRUE(UICharacterRenderTexture::LoadTemplate("chara_fox"));
    std::vector<std::shared_ptr<const engine::SkeletonData>> rigs;
    for (const char* name : {VXCommon::kLoadingAniRig, "chara_fox"})
        rigs.push_back(engine::AnimationLibrary::FindSkeleton(name));
    ASSERT_TRUE(rigs[0] && rigs[1]);
    VXCommon::instance()->GotoIntroScene();
    ASSERT_TRUE(WaitScene("LoginScene"));
    ASSERT_TRUE(PlayLogin());
    ASSERT_TRUE(UICharacterRenderTexture::LoadTemplate("chara_fox"));
    for (const auto& rig : rigs)
        for (const auto& skin : rig->skins)
            for (const auto& [slot, part] : skin.attachments)
                EXPECT_TRUE(engine::DrawAtlases::Find(part.image)) << rig->name << ": " << part.image;
}

// What a town entry waits on when the player is sent back to login: a lesson asking the server
// whether it was already played. The cleared queue ends that request, but the entry that asked
// must not take the end as its go-ahead and play on in the login scene.
engine::Routine WaitsOnItsAnswer(std::shared_ptr<bool> reached, std::shared_ptr<bool> answered,
                                 std::shared_ptr<int> after) {
    *reached = true;
    while (!*answered) co_await engine::NextFrame();
    ++*after;
}

TEST_F(GameRoad, ARestartToLoginEndsTheTownEntryBeforeWhatItWaitsOnAnswers) {
    ASSERT_TRUE(PlayLogin());
    auto reached = std::make_shared<bool>(false);
    auto answered = std::make_shared<bool>(false);
    auto after = std::make_shared<int>(0);
    auto& hooks = TutorialHooks::Get();
    auto kept = hooks.onEnterWorld;
    hooks.onEnterWorld = [reached, answered, after] { return WaitsOnItsAnswer(reached, answered, after); };
    VXCommon::instance()->StartEnterWorld();
    // The whole entry goes by before the lesson asks: a loaded machine may take more than the
    // usual bound for it.
    const bool waiting = RunUntil([&] { return *reached; }, 60);
    if (waiting) {
        VXCommon::instance()->GotoIntroScene();
        *answered = true;  // as the cleared queue's end does
        EXPECT_TRUE(WaitScene("LoginScene"));
    }
    hooks.onEnterWorld = kept;
    ASSERT_TRUE(waiting);
    EXPECT_EQ(*after, 0);
}

// A restart to login in the middle of a visit ends the visit: the next town entry builds the
// player's own lobby instead of waiting for a visit that is gone.
TEST_F(GameRoad, ARestartToLoginEndsAVisit) {
    ASSERT_TRUE(PlayLogin());
    PlayerPlace::SetVisiting(true);
    VXCommon::instance()->GotoIntroScene();
    ASSERT_TRUE(WaitScene("LoginScene"));
    EXPECT_FALSE(PlayerPlace::Visiting());
}

// The board goes back to the player's own town even when a visit was still marked as the stage
// began (a friend's town on its way as the player tapped a stage): the town entry builds the
// lobby, not a visit's bar.
TEST_F(GameRoad, TheWayBackFromTheBoardEndsAVisitAndBuildsTheLobby) {
    ASSERT_NO_FATAL_FAILURE(PlayIntoStage());
    Step(60);
    PlayerPlace::SetVisiting(true);
    VXCommon::instance()->MoveScene("VXWorld");
    ASSERT_TRUE(WaitScene("VXWorld"));
    auto menu = [] { return UIManager::instance()->GetUIObject(E_UI_LAYER_MAIN, "UI_MainMenu"); };
    for (int i = 0; i < 60 * 30 && !menu(); ++i) Step(1);
    EXPECT_FALSE(PlayerPlace::Visiting());
    EXPECT_TRUE(menu()) << "the lobby is built over the player's own town";
}

// A friend's town visited from the event screen the town entry reopens (its leaderboard)
// leaves the entry before its lobby; the entry goes on when the player comes home, and the
// lobby is built over the player's own town.
TEST_F(GameRoad, AVisitFromTheReopenedEventScreenGetsTheLobbyOnceHome) {
    ASSERT_TRUE(PlayLogin());
    const EventStateManager::Returns saved = EventStateManager::Registered();
    ASSERT_TRUE(EventStateManager::RegisterCustomReturn("UIRoomDeco", {[] {
                                                            PlayerPlace::SetVisiting(true);
                                                            return false;
                                                        }}));
    EventStateManager::instance().customEventType = "UIRoomDeco";
    VXCommon::instance()->MoveScene("VXWorld");
    ASSERT_TRUE(WaitScene("VXWorld"));
    auto menu = [] { return UIManager::instance()->GetUIObject(E_UI_LAYER_MAIN, "UI_MainMenu"); };
    Step(60 * 5);
    EXPECT_TRUE(PlayerPlace::Visiting());
    EXPECT_FALSE(menu()) << "no lobby over a friend's town";
    PlayerPlace::SetVisiting(false);
    for (int i = 0; i < 60 * 30 && !menu(); ++i) Step(1);
    EXPECT_TRUE(menu()) << "the lobby is built once the player is home";
    EventStateManager::Registered() = saved;
}

// Back at the login screen with the content loaded, the loading screen's tip shows its
// picture beside its text, and the two-picture tip its arrow between them.
TEST_F(GameRoad, TheLoginTipShowsItsPictures) {
    ASSERT_TRUE(PlayLogin());
    VXCommon::instance()->GotoIntroScene();
    ASSERT_TRUE(WaitScene("LoginScene"));
    // The kept sign-in starts the login by itself; else the player taps.
    for (int i = 0; i < 60 * 10 && !Find("ProgressBar"); ++i) {
        if (Find("Start Button (Guest)")) Press("Start Button (Guest)");
        Step(1);
    }
    engine::Node* group = Find("ProgressBar");
    auto* tips = group ? group->GetComponent<UILoading>() : nullptr;
    ASSERT_TRUE(tips);
    ASSERT_GE(tips->RowCount(), 4);
    auto texture = [group](const char* name) {
        engine::Node* node = group->FindDeep(name);
        auto* widget = node ? node->GetComponent<engine::UITexture>() : nullptr;
        return widget && widget->GetTexture();
    };
    for (int id = 1; id <= tips->RowCount(); ++id) {
        ASSERT_TRUE(tips->ShowTip(id));
        EXPECT_TRUE(texture("Texture_TipImg_1")) << id;
        EXPECT_EQ(texture("Texture_TipImg_2"), id == 4) << id;
        EXPECT_EQ(group->FindDeep("Sprite_Arrow")->ActiveSelf(), id == 4) << id;
    }
    Step(2);
    Shot("login_tip.png");
}

// The tip scene between two scenes shows the loading screen with one of the tips, then goes
// on to the scene it was told.
TEST_F(GameRoad, TheTipSceneShowsATipAndGoesOn) {
    ASSERT_TRUE(PlayLogin());
    VXCommon* common = VXCommon::instance();
    common->ChangeScene(VXCommon::NextScene::Lobby);
    EXPECT_FALSE(common->IsInGameScene());
    ASSERT_TRUE(WaitScene("VXTip"));
    Step(2);
    engine::Node* screen = UIManager::instance()->GetUIObject(E_UI_LAYER_MAIN, "UI_Loading");
    ASSERT_TRUE(screen) << "the loading screen comes from its template";
    auto* tips = screen->GetComponent<UILoading>();
    ASSERT_TRUE(tips);
    EXPECT_GT(tips->ShownTip(), 0);
    EXPECT_FALSE(shell::LabelText(screen->FindDeep("Label_Tip")).empty());
    auto* picture = screen->FindDeep("Texture_TipImg_1")->GetComponent<engine::UITexture>();
    EXPECT_TRUE(picture && picture->GetTexture());
    Shot("tip_scene.png");
    ASSERT_TRUE(WaitScene("VXWorld"));
}

// At the first start the tips show before anything is downloaded: their pictures and the
// arrow between two of them come with the program.
TEST_F(GameRoad, TheFirstStartsTipsShowTheirPicturesBeforeTheDownload) {
    ASSERT_TRUE(LoginUntilText("TEXT_FILEDOWNLOAD_CONFIRM"));
    engine::Node* group = Find("ProgressBar");
    auto* tips = group ? group->GetComponent<UILoading>() : nullptr;
    ASSERT_TRUE(tips);
    ASSERT_GE(tips->RowCount(), 4);
    auto texture = [group](const char* name) {
        engine::Node* node = group->FindDeep(name);
        auto* widget = node ? node->GetComponent<engine::UITexture>() : nullptr;
        return widget && widget->GetTexture();
    };
    for (int id = 1; id <= tips->RowCount(); ++id) {
        ASSERT_TRUE(tips->ShowTip(id));
        EXPECT_TRUE(texture("Texture_TipImg_1")) << id;
        EXPECT_EQ(texture("Texture_TipImg_2"), id == 4) << id;
        engine::Node* arrow = group->FindDeep("Sprite_Arrow");
        EXPECT_EQ(arrow->ActiveSelf(), id == 4) << id;
        if (id == 4) EXPECT_TRUE(arrow->GetComponent<engine::UISprite>()->GetAtlas()) << "the arrow is drawn";
    }
    // The table taken again while the screen shows keeps the tip on screen.
    ASSERT_TRUE(tips->ShowTip(2));
    const std::string text = shell::LabelText(group->FindDeep("Label_Tip"));
    for (int i = 0; i < 5; ++i) {
        tips->ReloadTips();
        EXPECT_EQ(tips->ShownTip(), 2);
        EXPECT_EQ(shell::LabelText(group->FindDeep("Label_Tip")), text);
    }
}

// The title's own sounds come with the program: the start, the taps on the start buttons and
// the opening and closing of its popups (the language question, the guest question, the
// download question) are heard before the content is loaded, at the first start as at every
// other.
TEST_F(GameRoad, TheTitlesSoundsPlayBeforeTheContentIsLoaded) {
    ASSERT_TRUE(LoginUntilText("TEXT_FILEDOWNLOAD_CONFIRM"));
    SoundManager* sound = SoundManager::instance();
    ASSERT_TRUE(sound);
    for (const char* name : {"sfx_login_start", "sfx_003-01", "sfx_001", "sfx_002"}) {
        engine::AudioSource* player = sound->PlayEffSound(name);
        ASSERT_TRUE(player) << name;
        EXPECT_GT(player->Clip()->Length(), 0) << name;
    }
}

// The login's percentage: one decimal place and the sign right after the number, a full bar
// beyond 1, and "0%" for a value that is no number.
TEST_F(GameRoad, TheLoginShowsItsProgressAsAPercentage) {
    ASSERT_TRUE(LoginUntilText("TEXT_FILEDOWNLOAD_CONFIRM"));
    UILogin* login = UILogin::instance();
    ASSERT_TRUE(login);
    auto* label = Find("Progress Label")->GetComponent<engine::UILabel>();
    const struct {
        float value;
        const char* shown;
        float bar;
    } cases[] = {{0.123f, "12.3%", 0.123f},
                 {0, "0.0%", 0},
                 {1.7f, "100.0%", 1},
                 {std::numeric_limits<float>::quiet_NaN(), "0%", -1},
                 {std::numeric_limits<float>::infinity(), "100.0%", 1}};
    for (const auto& c : cases) {
        login->setProgress(c.value);
        EXPECT_EQ(label->Text(), c.shown) << c.value;
        if (c.bar >= 0) EXPECT_NEAR(login->progress(), c.bar, 1e-4f) << c.value;
    }
}

// Over mobile data the size question is followed by the mobile-data one; refusing that starts
// the login over at the sign-in, and agreeing to both downloads and reaches the town.
TEST_F(GameRoad, OnMobileDataTheDownloadIsAskedTwiceAndARefusalStartsOver) {
    Reachability::s_source = [] { return NetworkReachability::ReachableViaCarrierDataNetwork; };
    struct Restore {
        ~Restore() { Reachability::s_source = nullptr; }
    } restore;
    ASSERT_TRUE(LoginUntilText("TEXT_FILEDOWNLOAD_CONFIRM"));
    ASSERT_TRUE(Press("Rhs"));
    ASSERT_TRUE(LoginUntilText("text_login_019"));
    ASSERT_TRUE(Press("Lhs"));
    ASSERT_TRUE(LoginUntilText("TEXT_FILEDOWNLOAD_CONFIRM")) << "a refusal asks again after a fresh sign-in";
    ASSERT_TRUE(Press("Rhs"));
    ASSERT_TRUE(LoginUntilText("text_login_019"));
    ASSERT_TRUE(Press("Rhs"));
    ASSERT_TRUE(PlayLogin());
    EXPECT_FALSE(NetworkControl::GetCachedMessage<Velmor::World::WorldSyncPush>() == nullptr);
}

// The download-complete message: once per installation for a new player, never for a player
// who has completed quests of the current town (the cached quest sync says so).
class FirstDownload : public GameRoad {
protected:
    // The login to the idle town as PlayLogin plays it, counting the download-complete
    // messages it shows on the way.
    int LoginCountingDownloadMessages() {
        int told = 0;
        bool shown = false;
        for (int i = 0; i < 60 * 120 && !InTown(); ++i) {
            const bool now = MessageText() == YUUtils::GetText("text_download");
            told += now && !shown;
            shown = now;
            if (Find("UI_SelectLanguagePopup") && !Find("UI_MessagePopup")) {
                Press("Button_English");
                Press("Confirm_Button");
            } else if (Find("Confirm_Button")) {
                Press("Confirm_Button");
            } else if (Find("Rhs")) {
                Press("Rhs");
            } else if (Find("Start Button (Guest)")) {
                Press("Start Button (Guest)");
            }
            Step(1);
        }
        return InTown() ? told : -1;
    }
};

TEST_F(FirstDownload, ANewPlayerIsToldOnceForTheInstallation) {
    EXPECT_EQ(LoginCountingDownloadMessages(), 1);
    EXPECT_EQ(Preferences::GetInt("IsFirstDownloadCompleted", 0), 1);
    Step(90);
    VXCommon::instance()->GotoIntroScene();
    EXPECT_EQ(LoginCountingDownloadMessages(), 0) << "the second login of the installation tells nothing";
}

TEST_F(FirstDownload, APlayerWithCompletedQuestsIsNeverTold) {
    std::ifstream returning(MABREL_ASSETS "/../tests/playtest/scenarios/town_decor.json");
    server->GetScenario() = local::Scenario::FromJson(local::Json::parse(returning));
    EXPECT_EQ(LoginCountingDownloadMessages(), 0);
    EXPECT_EQ(Preferences::GetInt("IsFirstDownloadCompleted", 0), 0) << "the mark stays unset";
}

// Signing out of the messenger account from the settings: the kit's report shows the
// signed-out message once, and its answer returns to the login screen once.
TEST_F(GameRoad, SigningOutInTheSettingsTellsItOnceAndRestartsOnce) {
    ASSERT_TRUE(PlayLogin("Start Button"));
    UIManager::instance()->CreateUINow(E_UI_LAYER_POPUP, "UI_Setting", E_UI_CREATE_MODE_ADDITIVE);
    Step(60);
    ASSERT_TRUE(Press("Button_Ovvo"));
    ASSERT_EQ(MessageText(), YUUtils::GetText("text_setting_18"));
    ASSERT_TRUE(Press("Rhs"));
    const std::string signedOut = YUUtils::GetText("text_setting_19");
    ASSERT_TRUE(LoginUntilMessage(signedOut));
    EXPECT_FALSE(PlatformManager::instance().isLogined()) << "the message waits for the kit's report";
    ASSERT_TRUE(Press("Confirm_Button"));
    ASSERT_TRUE(WaitScene("LoginScene"));
    for (int i = 0; i < 60 * 4; ++i) {
        ASSERT_NE(MessageText(), signedOut) << "a second signed-out message on the login screen";
        Step(1);
    }
    EXPECT_TRUE(Find("Start Button (Guest)")) << "the login screen is idle";
}

// A fatal error that says the sign-in itself is no longer good (a refused or lapsed session)
// signs out of the messenger account before its popup, without the signed-out message; any
// other fatal error, an out-of-order message among them, keeps the account for the next login.
TEST_F(GameRoad, OnlyAFatalErrorOfTheSignInSignsOut) {
    constexpr int32_t kInvalidMsgSeq = 17825793, kInvalidSession = 17825797;
    ASSERT_TRUE(PlayLogin("Start Button"));
    for (int32_t code : {kInvalidMsgSeq, kInvalidSession}) {
        SCOPED_TRACE(code);
        ASSERT_TRUE(PlatformManager::instance().isLogined());
        int answered = 0;
        NetworkControl::instance()->OnFatalError(code, "err_etc", "", [&answered] { ++answered; });
        Step(60);
        EXPECT_EQ(MessageText(), YUUtils::GetText("err_etc")) << "the error's own popup, not the signed-out one";
        EXPECT_EQ(PlatformManager::instance().isLogined(), code != kInvalidSession);
        ASSERT_TRUE(Press("Confirm_Button"));
        ASSERT_TRUE(WaitScene("LoginScene"));
        EXPECT_EQ(answered, 1);
        ASSERT_TRUE(PlayLogin("Start Button"));
    }
}

// Without the kit the sign-in error is the general error text, not the facade's own note.
// A guest's login names the game's language, not the device's (the kit reports Japanese),
// and carries no messenger profile: the server keeps the one and finds none of the other.
TEST_F(GameRoad, AGuestLoginSendsTheGamesLanguageAndNoProfile) {
    ASSERT_TRUE(PlayLogin());
    local::Statement s(server->GetDatabase(), "SELECT state FROM players WHERE user_key = ?");
    s.Bind(1, Velmor::NetworkManager::Instance().UserKey());
    ASSERT_TRUE(s.Step());
    const local::Json profile = local::Json::parse(s.Text(0)).value("profile", local::Json::object());
    EXPECT_EQ(profile.value("language", ""), "en");
    EXPECT_FALSE(profile.contains("displayName"));
    EXPECT_FALSE(profile.contains("profileImgUrl"));
}

// The download's retry question is queued behind a message already up, never dropped: the
// download waits on its answer. Its right button goes on, the left one is the way out.
TEST_F(GameRoad, TheDownloadsRetryQuestionWaitsOutAnotherMessage) {
    for (int i = 0; i < 600 && !(UIManager::Exists() && MessagePopupManager::Exists()); ++i) Step(1);
    ASSERT_TRUE(MessagePopupManager::Exists());
    MessagePopupManager::instance()->ShowHighPriorityMessage("connection lost", {}, {}, "", "");
    bool retried = false, quit = false;
    AssetBundleManager::s_retryPopup("retry question", "Exit", "Retry", [&] { quit = true; }, [&] { retried = true; });
    for (int i = 0; i < 120 && MessageText() != "connection lost"; ++i) Step(1);
    ASSERT_EQ(MessageText(), "connection lost");
    ASSERT_TRUE(Press("Confirm_Button"));
    for (int i = 0; i < 120 && MessageText() != "retry question"; ++i) Step(1);
    ASSERT_EQ(MessageText(), "retry question");
    ASSERT_TRUE(Press("Rhs"));
    EXPECT_TRUE(retried);
    EXPECT_FALSE(quit);
}

TEST_F(GameRoad, AnAbsentKitShowsTheGeneralError) {
    Orvane::KitLibrary::SetPath((dir / "no-such-kit.so").string());
    struct Restore {
        ~Restore() { Orvane::KitLibrary::SetPath(""); }
    } restore;
    ASSERT_TRUE(LoginUntilText("err_etc")) << MessageText();
    EXPECT_FALSE(YUUtils::GetText("err_etc").empty());
    EXPECT_EQ(MessageText().find(PlatformExtension::kKitAbsent), std::string::npos);
}

// A kit that never answers leaves no frozen title: the start buttons come after the time-out,
// a sign-in ends in the sign-in error whose button brings them back, and once the kit
// answers again the next try reaches the town (its late answers to the first go are dropped).
TEST_F(GameRoad, ASilentKitEndsInTheSignInErrorAndTheNextTryReachesTheTown) {
    Orvane::OrvanePINVOKE::Desktop_setManualPump(1);  // nothing the kit is asked runs until pumped
    struct AutoPump {
        bool manual = true;
        ~AutoPump() {
            if (manual) Orvane::OrvanePINVOKE::Desktop_setManualPump(0);
        }
    } pump;
    const int timeout = static_cast<int>(UILogin::kKitTimeoutSeconds * 60);
    // The first start's language question and its message are answered: the time-out
    // stands while a popup asks something of the player.
    auto answerPopups = [this] {
        if (Find("UI_SelectLanguagePopup") && !Find("UI_MessagePopup")) {
            Press("Button_English");
            Press("Confirm_Button");
        } else if (Find("Confirm_Button")) {
            Press("Confirm_Button");
        } else {
            return false;
        }
        return true;
    };
    int waited = 0;
    for (; waited < timeout + 60 * 10 && !Find("Start Button (Guest)"); ++waited)
        if (!answerPopups()) Step(1);
    ASSERT_TRUE(Find("Start Button (Guest)")) << "the title waits for the kit for ever";
    EXPECT_GT(waited, timeout / 2) << "the kit answered: the test did not keep it silent";

    ASSERT_TRUE(Press("Start Button (Guest)"));
    ASSERT_TRUE(Press("Confirm_Button"));  // the guest question
    Step(60);
    ASSERT_EQ(UILogin::instance()->StatusText(), "Platform Login...(0/4)");
    const std::string signInError = YUUtils::GetText("err_etc");
    for (int i = 0; i < timeout + 60 * 5 && MessageText() != signInError; ++i) Step(1);
    ASSERT_EQ(MessageText(), signInError) << "the sign-in waits for the kit for ever";
    ASSERT_TRUE(Press("Confirm_Button"));
    Step(30);
    EXPECT_TRUE(Find("Start Button (Guest)")) << "the sign-in error leaves the screen idle";

    Orvane::OrvanePINVOKE::Desktop_setManualPump(0);
    pump.manual = false;
    ASSERT_TRUE(PlayLogin());
    EXPECT_TRUE(PlatformManager::instance().isLogined());
}

// The local server's key file holds no key (a folder in its place): it is put aside and a new
// key made, the player is told where it was put, and the login signs in with the new key.
class GameRoadKeyless : public GameRoad {
protected:
    void Seed() override { std::filesystem::create_directories(dir / "server" / "kit_token.key" / "inner"); }
};

TEST_F(GameRoadKeyless, AKeyFileThatHoldsNoKeyIsToldAndTheLoginGoesOn) {
    std::vector<std::filesystem::path> aside;
    for (const auto& entry : std::filesystem::directory_iterator(dir / "server"))
        if (entry.path().filename().string().starts_with("kit_token.key.damaged-")) aside.push_back(entry.path());
    ASSERT_EQ(aside.size(), 1u);
    ASSERT_TRUE(LoginUntilMessage(aside[0].filename().string())) << "the player is not told of the key put aside";
    ASSERT_TRUE(PlayLogin());
    EXPECT_FALSE(Velmor::NetworkManager::Instance().Token().empty());
}

}  // namespace
}  // namespace app_test

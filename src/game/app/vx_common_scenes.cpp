// Scene moves under the loading overlay, the town entry and the restart to login.
#include "content/Event.pb.h"
#include "content/World.pb.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "game/app/circle_scene_change_effect.h"
#include "game/app/event_state_manager.h"
#include "game/app/network_control.h"
#include "game/app/sound_manager.h"
#include "game/app/vx_common.h"
#include "game/core/player_changes.h"
#include "game/core/player_place.h"
#include "game/core/tutorial_hooks.h"
#include "game/core/user_data_manager.h"
#include "game/net/network_manager.h"
#include "game/platform/platform_manager.h"
#include "game/ui/message_popup_manager.h"
#include "game/ui/ui_character_render_texture.h"
#include "game/ui/ui_hooks.h"
#include "game/ui/ui_manager.h"
#include "game/ui/ui_types.h"
#include "game/ui/yu_utils.h"

namespace {
// The moves begun (there is one common root), so that a late answer knows whether its move
// still stands.
int s_moveCount = 0;
}  // namespace

void VXCommon::MoveScene(std::string next, engine::LoadMode mode, std::function<void()> done) {
    std::string leaving = engine::Scenes::ActiveName();
    strCurrentScene = leaving;
    strPrevCurrentScene = leaving;
    m_strNextSceneName = next;
    m_loadSceneMode = mode;
    sceneLoadNextAction = std::move(done);
    _moving = true;
    const int move = ++s_moveCount;
    if (leaving == "CorpLogoScene" || leaving == "LoginScene") {
        OnFinishFade();
        return;
    }
    if (leaving == "VXGame") {
        if (next == "VXWorld") {
            RemoveEventPush();
            // The board goes back to the player's own world, whatever town it was started
            // over: a visit still marked (a stage begun while a friend's town was on its way)
            // ends here, or the town entry would wait for a visit that is gone and never build
            // the lobby.
            PlayerPlace::SetVisiting(false);
            Velmor::World::EnterWorldReq req;
            req.set_isfirstenterworld(false);
            req.set_worldtype(Velmor::Enum::WORLD_USER_LAST);
            req.set_ismoveworld(false);
            // The board is over whatever the server answers: a world entry that ends without
            // its response (a plain error, a reply without it, a duplicate) still takes the
            // player to the town, or the move would stand for good and refuse every later one.
            // A queue cleared by another request's failure, and a move begun since (the
            // restart to login after a fatal answer), go their own way.
            auto goOn = [this, move] {
                if (move != s_moveCount) return;
                ShowLoadingAni();
                OnFinishFade();
            };
            Velmor::NetworkManager::Instance().Request<Velmor::World::EnterWorldRes>(
                req, Velmor::Response<Velmor::World::EnterWorldRes>::Dispatch(this, [goOn](const auto&) { goOn(); }),
                Velmor::OnUnanswered(this, [this, move, goOn](Velmor::RequestEnd end) {
                    if (end != Velmor::RequestEnd::Cleared)
                        goOn();
                    else if (move == s_moveCount)
                        _moving = false;
                }));
            return;
        }
        ShowLoadingAni();
        OnFinishFade();
        return;
    }
    // Leaving the town: its camera is kept for the way back, and its routines end here.
    UpdateWorldPosition();
    if (worldHooks.stopRoutines) worldHooks.stopRoutines();
    ShowLoadingAni();
    OnFinishFade();
}

void VXCommon::OnFinishFade() {
    UIManager::instance()->OnSceneMove();
    StartRoutine(LoadRoutine(m_strNextSceneName, m_loadSceneMode, sceneLoadNextAction));
}

void VXCommon::RemoveEventPush() {
    NetworkControl::RemoveCachedMessage<Velmor::Event::IntroduceCartoonEvent_NotiPush>();
}

void VXCommon::RemoveWorld() {
    if (worldHooks.controllerExists && worldHooks.controllerExists() && worldHooks.removeAll) worldHooks.removeAll();
    if (worldHooks.poolExists && worldHooks.poolExists() && worldHooks.poolRemoveAll) worldHooks.poolRemoveAll();
    if (questRemoveAll) questRemoveAll();
}

void VXCommon::UpdateWorldPosition() {
    CWorldPosition position;
    if (worldHooks.currentView && worldHooks.currentView(position)) SetWorldPosition(position);
}

const VXCommon::CWorldPosition* VXCommon::GetPrevPosition(int worldType) const {
    auto it = dicPosition.find(worldType);
    return it == dicPosition.end() ? nullptr : &it->second;
}

void VXCommon::ChangeScene(NextScene scene) {
    _nextScene = scene;
    _isInGameScene = scene == NextScene::Game;
    engine::Scenes::Load("VXTip", engine::LoadMode::Single);
}

void VXCommon::CaptureNZApplicationResume() {
    engine::Log::Warning("Capture IsInGameScene: {}", _isInGameScene ? "True" : "False");
    isCaptureNZApplicationResume = true;
}

void VXCommon::ProcessReleaseNZApplicationResume() {
    if (!isCaptureNZApplicationResume) return;
    engine::Log::Warning("Release IsInGameScene: {}", _isInGameScene ? "True" : "False");
    isCaptureNZApplicationResume = false;
}

// A move begun while another still runs (the restart to login after a fatal answer) has the
// last word: the one it replaced stops at its next step, without naming the scene, hiding the
// overlay or running its continuation.
engine::Routine VXCommon::LoadRoutine(std::string next, engine::LoadMode mode, std::function<void()> done) {
    const int move = s_moveCount;
    co_await engine::NextFrame();
    if (move != s_moveCount) co_return;
    // The town's entry belongs to the town being left (a login moved to unloads the bundles
    // its lobby is made from).
    StopRoutine(_enterWorld);
    _enterWorld = {};
    RemoveWorld();
    if (strCurrentScene == next) {
        auto unload = engine::Scenes::Unload(next);
        while (!unload->IsDone()) co_await engine::NextFrame();
        if (move != s_moveCount) co_return;
    }
    engine::Log::Info("NextSceneName = {}", next);
    auto load = engine::Scenes::Load(next, mode);
    while (!load->IsDone()) co_await engine::NextFrame();
    if (move != s_moveCount) co_return;
    co_await PostMove(next);
    if (move != s_moveCount) co_return;
    _moving = false;
    if (done) done();
}

namespace {
// The town's controller and pool come with its scene; one without them (a stand-in scene)
// is waited for no longer than this, so that a scene move never strands the player.
constexpr int kWorldWaitFrames = 180;
}  // namespace

engine::Routine VXCommon::PostMove(std::string next) {
    const int move = s_moveCount;
    if (next == "VXWorld" && worldHooks.controllerExists) {
        for (int i = 0; i < kWorldWaitFrames && !worldHooks.controllerExists(); ++i) co_await engine::NextFrame();
        if (move != s_moveCount) co_return;
        if (const auto& townInput = UIHooks::Get().setTownInputEnabled) townInput(false);
    }
    co_await engine::NextFrame();
    if (move != s_moveCount) co_return;
    if (next == "VXWorld") {
        if (!EventStateManager::instance().isDefaultBGM()) {
            // The event's own screen plays its music.
        } else if (NetworkControl::IsCachedMessage<Velmor::Event::XMasEffectEvent_NotiPush>()) {
            if (setLobbyXmas) setLobbyXmas();
            soundManager->PlayBGMFadeInOut("bgm_lobby_Xmas", 1, 1);
            NetworkControl::RemoveCachedMessage<Velmor::Event::XMasEffectEvent_NotiPush>();
        } else {
            // The winter tune belongs to the entry that brought the winter effect; the
            // dressing it put on stays, the later entries play the world's own tune.
            soundManager->PlayBGMFadeInOut(NetworkControl::worldTown() == 1 ? "bgm_lobby" : "bgm_lobby_S2", 1, 1);
        }
        co_await engine::Seconds(1.5);
        if (move != s_moveCount) co_return;
        // Back from a star stage the star map opens over the town; the town's entry waits
        // until it is closed before the pre-quests, the lessons and the lobby.
        if (openStarMapAfterStarStage) co_await openStarMapAfterStarStage();
        if (move != s_moveCount) co_return;
        if (worldHooks.poolExists && worldHooks.poolReserving)
            while (worldHooks.poolExists() && worldHooks.poolReserving()) co_await engine::NextFrame();
        if (move != s_moveCount) co_return;
    }
    HideLoadingAni();
    strCurrentScene = next;
}

void VXCommon::StartEnterWorld() {
    StopRoutine(_enterWorld);
    _enterWorld = StartRoutine(OnEnterWorld());
}

engine::Routine VXCommon::OnEnterWorld() {
    engine::Log::Info("OnEnterWorld");
    const bool enteredAsVisit = PlayerPlace::Visiting();
    co_await EventStateManager::instance().ShowEventPopup();
    if (enteredAsVisit) co_return;
    // A visit begun from the reopened event screen (its leaderboard's towns) comes home without
    // a scene move, so nothing else builds this town's lobby: the entry goes on once home.
    while (PlayerPlace::Visiting()) co_await engine::Seconds(0.1);
    _enteringWorld = true;
    // Cleared however the routine ends (the town stops its routines when it is left).
    struct Entered {
        bool& flag;
        ~Entered() { flag = false; }
    } entered{_enteringWorld};
    if (worldHooks.poolExists) {
        for (int i = 0; i < kWorldWaitFrames && !worldHooks.poolExists(); ++i) co_await engine::NextFrame();
        while (worldHooks.poolExists() && worldHooks.poolReserving && worldHooks.poolReserving())
            co_await engine::NextFrame();
    }
    while (IsOpenLoadnAni()) co_await engine::NextFrame();
    if (m_bWorldEntireViewSetting) {
        co_await engine::Seconds(1);
        m_bWorldEntireViewSetting = false;
    }
    auto& tutorials = TutorialHooks::Get();
    if (tutorials.updateState) co_await tutorials.updateState();
    // Back from a star stage the star map may open over the town: the town waits for it.
    if (_selectMode == ZELT_StageType::STAR_STAGE) co_await engine::Seconds(1);
    UIManager* ui = UIManager::instance();
    while (ui->GetUIObject(E_UI_LAYER_MAIN, "UI_StarMapPopup")) co_await engine::Seconds(0.1);
    if (questEnterWorld) co_await questEnterWorld();
    engine::Log::Info("DoPreQuest Ready");
    if (tutorials.onEnterWorld) co_await tutorials.onEnterWorld();
    engine::Log::Info("TutorialManager Ready");
    if (worldHooks.fullyZoomedOut && worldHooks.fullyZoomedOut() && worldHooks.gotoCurrentTown)
        co_await worldHooks.gotoCurrentTown(2.0f);
    engine::Log::Info("GotoCurrentTownAsync Ready");
    // The lobby over the town: the main menu with its play button and town navigation on the
    // main layer, the status bar of hearts and currencies on the common layer. Each is made
    // once per entry (a scene move removes every screen).
    const bool guiding = tutorials.guideToStageRunning && tutorials.guideToStageRunning();
    if (!guiding && !ui->GetUIObject(E_UI_LAYER_MAIN, "ui_mainmenu"))
        co_await ui->CreateUIAsync(E_UI_LAYER_MAIN, "ui_mainmenu", E_UI_CREATE_MODE_SINGLE, true);
    if (!ui->GetUIObject(E_UI_LAYER_COMMON, "UI_MainStatus"))
        co_await ui->CreateUIAsync(E_UI_LAYER_COMMON, "UI_MainStatus", E_UI_CREATE_MODE_SINGLE, false);
    PlayerChanges::Get().townEntered();
    engine::Log::Info("UIMain Ready");
}

void VXCommon::Reset() {
    if (questEndScripts) questEndScripts();
    if (questRemoveAll) questRemoveAll();
    if (userDataManager) userDataManager->Reset();
    // A restart to login ends any visit: the next town entry is the player's own. The winter
    // dressing stays for the rest of the run.
    const bool winter = PlayerPlace::Winter();
    PlayerPlace::Reset();
    PlayerPlace::SetWinter(winter);
    SetClearedHouseCount(0);
    _selectMode = ZELT_StageType::NORMAL_STAGE;
}

void VXCommon::GotoIntroScene() {
    if (userDataManager) userDataManager->m_bReserveNextSync = true;
    ShowLoadingIcon(false);
    PlatformManager::DestroyInstance();
    // The town's entry ends before anything it waits on answers: a lesson it is starting would
    // otherwise take the cleared queue's end as its start and play on in the login scene.
    StopRoutine(_enterWorld);
    _enterWorld = {};
    // The requests still waiting end first: their failure paths put back what they had changed
    // (a visit's flags), and the reset below must have the last word, or the login's town entry
    // takes the player for a visitor and shows no lobby.
    auto& client = Velmor::NetworkManager::Instance();
    client.ClearQueue();
    Reset();
    if (!NetworkControl::IsInstanceNull()) NetworkControl::instance()->Clear();
    PushCache::Clear();
    // The player key goes; the login token stays until the next login's answer replaces it.
    client.SetUserKey("");
    if (engine::Node* quests = GetNode()->Find("QuestManager"))
        for (size_t i = 0; i < quests->ChildCount(); ++i) engine::Destroy(quests->Child(i));
    UICharacterRenderTexture::ClearTemplates();
    if (auto& unregister = TutorialHooks::Get().unregisterAll) unregister();
    m_bLogined = false;
    // An iris closed or closing over the game that ended opens, and what waited on it is
    // forgotten: a screen it was to open would ask for templates the login has unloaded.
    if (_circleSceneChangeEffect) _circleSceneChangeEffect->Reset();
    MoveScene("LoginScene");
    if (soundManager) soundManager->PlayBGMFadeOut(0.1f);
    EventStateManager::instance().Clear();
}

void VXCommon::OnDisconnect(const std::string& msg) {
    MessagePopupManager::instance()->ShowHighPriorityMessage(
        msg, UIAction([this] { RetryPacket(); }), UIAction([this] { GotoIntroScene(); }),
        YUUtils::GetText("TEXT_ONDISCONNECT_RESTART"), YUUtils::GetText("TEXT_ONDISCONNECT_RETRY"),
        E_MSG_POPUP_STATE_OKCANCEL);
}

void VXCommon::OnLoginError(const std::string& msg) {
    MessagePopupManager::instance()->ShowHighPriorityMessage(msg, UIAction([this] { GotoIntroScene(); }),
                                                             UIAction([this] { GotoIntroScene(); }), "", "",
                                                             E_MSG_POPUP_STATE_OKCANCEL);
}

void VXCommon::ExecuteCircleSceneChangeEffect_FadeIn(OnCompleteDelegate onComplete) {
    if (soundManager) soundManager->PlayEffSound("sfx_006-01");
    _circleSceneChangeEffect->Excute_FadeIn(std::move(onComplete));
}
void VXCommon::ExecuteCircleSceneChangeEffect_FadeIn(float totalTime, OnCompleteDelegate onComplete) {
    _circleSceneChangeEffect->Excute_FadeIn(totalTime, std::move(onComplete));
}
void VXCommon::ExecuteCircleSceneChangeEffect_FadeOut(OnCompleteDelegate onComplete) {
    _circleSceneChangeEffect->Excute_FadeOut(std::move(onComplete));
}
void VXCommon::ExecuteCircleSceneChangeEffect_FadeOut(float totalTime, OnCompleteDelegate onComplete) {
    _circleSceneChangeEffect->Excute_FadeOut(totalTime, std::move(onComplete));
}
void VXCommon::InitCircleSceneChangeEffect_FadeIn() { _circleSceneChangeEffect->Init_FadeIn(); }
void VXCommon::InitCircleSceneChangeEffect_FadeOut() { _circleSceneChangeEffect->Init_FadeOut(); }
void VXCommon::ExecuteCircleSceneChangeEffect_FadeInOutSequentially(float waitingTime,
                                                                    OnCompleteDelegate OnFadeInCompleteDelegate,
                                                                    OnCompleteDelegate OnFadeOutCompleteDelegate) {
    _circleSceneChangeEffect->Excute_FadeInOutSequentially(waitingTime, std::move(OnFadeInCompleteDelegate),
                                                           std::move(OnFadeOutCompleteDelegate));
}

// The common root's stage session and scene moves, and the one main-stage ready request.
#include "content/Event.pb.h"
#include "content/Game.pb.h"
#include "engine/core/reflect.h"
#include "engine/core/scene.h"
#include "engine/render/texture.h"
#include "engine/ui/template.h"
#include "engine/values/text.h"
#include "game/app/network_control.h"
#include "game/app/profile_picture.h"
#include "game/app/vx_common.h"
#include "game/content/masters.h"
#include "game/content/resource_manager.h"
#include "game/core/game_data_manager.h"
#include "game/core/player_changes.h"
#include "game/core/sound.h"
#include "game/core/user_data_manager.h"
#include "game/net/network_manager.h"
#include "game/puzzle/turn/game_control.h"
#include "game/quest/quest_hooks.h"
#include "game/screens/stage/event_stage_alerts.h"
#include "game/screens/stage/stage_types.h"
#include "game/screens/stage/ui_game_pause.h"
#include "game/screens/stage/ui_game_start.h"
#include "game/screens/stage/ui_game_start_component.h"
#include "game/screens/stage/ui_result_clear.h"
#include "game/screens/stage/ui_result_clear_event_stage.h"
#include "game/screens/stage/ui_result_clear_reward_list.h"
#include "game/screens/stage/ui_result_fail.h"
#include "game/screens/stage/ui_result_level_up.h"
#include "game/ui/message_popup_manager.h"
#include "game/ui/ui_hooks.h"
#include "game/ui/ui_manager.h"
#include "game/ui/ui_templates.h"
#include "game/ui/yu_utils.h"

namespace StageFlow {

// Gives the stage screens one place to read the session, change scenes and ask for a main stage.
// The session lives in VXCommon, whose instance has to exist before these functions are called.
// Restart and pause handlers are handed in as functions and kept in slots, which StartInPlace and
// the UI hooks read when they are used. RequestReadyMain turns the server's answer into a popup
// and reports the result to its caller, while SendReadyMain leaves the whole reply to the caller.
// Two further hooks are set while the program starts.
GameDataManager& Data() { return *VXCommon::instance()->GetGameData(); }
ZELT_StageType SelectMode() { return VXCommon::instance()->selectMode(); }
void SetSelectMode(ZELT_StageType mode) { VXCommon::instance()->setSelectMode(mode); }
bool InPuzzle() { return engine::Scenes::ActiveName() == "VXGame"; }

namespace {
std::function<void()>& PauseOpener() {
    // A function-local static is built on first use, so the slot can be filled at any time, even
    // during another file's static initialisation.
    static std::function<void()> open;
    return open;
}
std::function<bool()>& InPlaceStart() {
    static std::function<bool()> restart;
    return restart;
}
}  // namespace

// Handing over an empty function clears the slot, after which StartInPlace returns false.
void SetInPlaceStart(std::function<bool()> restart) { InPlaceStart() = std::move(restart); }

bool StartInPlace() {
    // False means that nothing was restarted here: the puzzle scene is not active, no handler is
    // set, or a scene move is under way. Otherwise the handler's own answer is returned.
    if (!InPuzzle() || !InPlaceStart() || VXCommon::instance()->IsMoving()) return false;
    // A copy: the restart may hand the slot over while it runs.
    auto restart = InPlaceStart();
    return restart();
}

void SetPauseOpener(std::function<void()> open) {
    PauseOpener() = std::move(open);
    // The hooks read the slot at each press, so an opener set later is picked up without any
    // change to them.
    InstallPuzzleBackKey();
}

void InstallPuzzleBackKey() {
    auto& hooks = UIHooks::Get();
    hooks.stageBackKey = [] {
        // Outside the puzzle the key is reported as not taken. Inside it the answer is true, even
        // if no screen or opener was there to act on it.
        if (!InPuzzle()) return false;
        // The order decides who gets the key: only the first open screen in the chain reacts, with
        // the pause screen ahead of the results. The pause opener comes last, so the key opens a
        // pause only when none of the six screens is up.
        if (UIGamePause::instance)
            UIGamePause::instance->OnBackButtonClicked();
        else if (UIResultClear::instance)
            UIResultClear::instance->OnBackButtonClicked();
        else if (UIResultLevelUp::instance)
            UIResultLevelUp::instance->OnBackButtonClicked();
        else if (UIResultClearEventStage::instance)
            UIResultClearEventStage::instance->OnBackButtonClicked();
        else if (UIResultClearRewardList::instance)
            UIResultClearRewardList::instance->OnBackButtonClicked();
        else if (UIResultFail::instance)
            UIResultFail::instance->OnBackButtonClicked();
        else if (PauseOpener())
            PauseOpener()();
        return true;
    };
    hooks.pressStagePause = [] {
        if (InPuzzle() && PauseOpener()) PauseOpener()();
    };
    hooks.setPuzzleInputEnabled = [](bool on) {
        // Looks the control up at each call, so the hook can be installed before a puzzle exists;
        // without one the call does nothing.
        if (auto* control = game::puzzle::GameControl::instance) control->InputEnabled = on;
    };
}

void StartGame() {
    auto* root = VXCommon::instance();
    // A request made during a scene move is dropped, not queued.
    if (root->IsMoving()) return;
    InstallPuzzleBackKey();
    root->MoveScene("VXGame");
}

void GotoLobby(std::function<void()> afterLoad) {
    auto* root = VXCommon::instance();
    // When a move is already running, `afterLoad` is dropped along with the request, so nothing
    // essential may depend on it being called.
    if (root->IsMoving()) return;
    root->MoveScene("VXWorld", engine::LoadMode::Single, std::move(afterLoad));
}

void SetInputEnable(bool on) { VXCommon::instance()->SetInputEnable(on); }
void SetPacketInputEnable(bool on) { VXCommon::instance()->SetPacketInputEnable(on); }

void PlaceEventAlert(engine::Node* parent, engine::Vec3 localPos, bool topArrow) {
    auto mode = SelectMode();
    // Only these two modes have an alert. For any other the name stays null and nothing is placed.
    const char* name = mode == ZELT_StageType::SUCCESSVICTORY_STAGE    ? "SuccessVictoryEventAlert"
                       : mode == ZELT_StageType::CONTINUOUSCLEAR_STAGE ? "StageContinuousClearEventAlert"
                                                                       : nullptr;
    if (!name || !parent) return;
    auto proto = UITemplates::Lookup(name);
    if (!proto) return;
    engine::Node* alert = engine::Instantiate(*proto, parent);
    alert->SetLocalScale(engine::Vec3(1, 1, 1));
    alert->SetLocalPosition(localPos);
    // Each component is looked for on the new alert and the one present is filled, so the mode
    // need not be tested a second time.
    if (auto* a = alert->GetComponent<SuccessVictoryEventAlert>()) a->SetInfo(topArrow);
    if (auto* a = alert->GetComponent<StageContinuousClearEventAlert>()) a->SetInfo(topArrow);
}

void ShowLeadQuestMessage(engine::Callback<> playAnyway) {
    // The first action leads to the lobby; `playAnyway` is the answer of a player who turns that
    // down.
    MessagePopupManager::instance()->PushMessage(
        YUUtils::GetText("text_next_stage_popup_01"), UIAction([] { GotoLobby(); }), std::move(playAnyway),
        YUUtils::GetText("text_next_stage_popup_02"), YUUtils::GetText("text_next_stage_popup_03"), false,
        E_MSG_POPUP_STATE_OKCANCEL);
}

void SendReadyMain(int stageNo, int spot, std::function<void(const Velmor::Game::ReadyMainStageRes&)> reply,
                   std::function<void()> unanswered) {
    Velmor::Game::ReadyMainStageReq req;
    req.set_stageno(stageNo);
    // The number is cast to the enum unchecked, so callers have to pass a valid EntrySpot value.
    req.set_entryspot(static_cast<Velmor::Game::ReadyMainStageReq::EntrySpot>(spot));
    Velmor::NetworkManager::Instance().Request<Velmor::Game::ReadyMainStageRes>(
        req, Velmor::Response<Velmor::Game::ReadyMainStageRes>::Dispatch(std::move(reply)),
        Velmor::OnUnanswered([unanswered](Velmor::RequestEnd) {
            // `unanswered` may be left empty; it is tested before the call.
            if (unanswered) unanswered();
        }));
}

void ShowResetAlert() {
    MessagePopupManager::instance()->MessageBox(YUUtils::GetText("text_event_reset_alert"),
                                                UIAction([] { GotoLobby(); }));
}

void AddChristmasVariant() {
    // Needs both the event's cached push and an open start popup; if either is missing, the popup
    // stays without the strip.
    if (!NetworkControl::IsCachedMessage<Velmor::Event::XMasGiftCollectEvent_NotiPush>() || !UIGameStart::instance)
        return;
    if (auto* m = UIGameStart::instance->GetNode()->AddComponent<UIGameStartEventChristmas>()) m->SetInfo();
}

namespace {
// A start popup that another screen opened gets the Christmas strip as the stage screens' own do.
const bool kStartPopupStrips = [] {
    PlayerChanges::Get().mainStagePopupOpened.Add([] { AddChristmasVariant(); });
    return true;
}();
// The quest board's stage button fills the start popup it opened for the next stage.
const bool kQuestBoardStartPopup = [] {
    QuestHooks::Get().fillStartPopup = [](UIBase* popup) {
        // The hook receives a general popup, so anything other than the main-stage start popup is
        // ignored.
        if (auto* start = dynamic_cast<UIGameStart*>(popup)) start->SetInfo();
    };
    return true;
}();
}  // namespace

namespace {
// The start popup of a main stage the ready reply named, over the board or the town. A restart
// or a retry plays the stage already selected.
void OpenMainStagePopup(int stageNo, int spot, ReadyOpener opener) {
    using Req = Velmor::Game::ReadyMainStageReq;
    // Selection and start time are written before the popup is created, so it finds them already
    // current. A retry keeps the selection but still gets a new start time.
    if (auto* user = UserDataManager::instance()) {
        if (spot != Req::PAUSE_RETRY && spot != Req::FAIL_STAGE) user->SetSelectStage(stageNo);
        user->SetGameStartTime();
    }
    Sound::Play("sfx_004");
    UIManager::instance()->CreateUINow(
        E_UI_LAYER_POPUP, "ui_gamestart",
        opener == ReadyOpener::PlayTransparent ? E_UI_CREATE_MODE_ADDITIVE_TRANSPARENT : E_UI_CREATE_MODE_ADDITIVE);
}
}  // namespace

// `done` can run twice for one request: with a leading quest it first gets that result, and then
// kReadyOk if the player chooses to play anyway. Callers have to cope with the second call.
void RequestReadyMain(int stageNo, int spot, engine::Callback<int> done, ReadyOpener opener) {
    // An open start popup gives way to the one this answer opens.
    if (UIGameStart::instance) UIGameStart::instance->OnCloseUINow();
    Velmor::Game::ReadyMainStageReq req;
    req.set_stageno(stageNo);
    req.set_entryspot(static_cast<Velmor::Game::ReadyMainStageReq::EntrySpot>(spot));
    // The reply, the unanswered handler and the quest message's cancel action all need the one
    // callback, and the last may run long after the reply is done. Shared ownership keeps it alive
    // for each of them.
    auto finished = std::make_shared<engine::Callback<int>>(std::move(done));
    Velmor::NetworkManager::Instance().Request<Velmor::Game::ReadyMainStageRes>(
        req,
        Velmor::Response<Velmor::Game::ReadyMainStageRes>::Dispatch(
            [finished, spot, opener](const Velmor::Game::ReadyMainStageRes& res) {
                using Res = Velmor::Game::ReadyMainStageRes;
                auto* manager = UIManager::instance();
                // Tested ahead of the opener, so the town shows this popup too.
                if (res.result() == Res::ALL_MAIN_STAGE_CLEAR) {
                    manager->CreateUINow(E_UI_LAYER_POPUP, "UI_PopupAllStageComplete", E_UI_CREATE_MODE_ADDITIVE);
                } else if (opener == ReadyOpener::Town) {
                    // The town answers neither a reset nor a leading quest: the quest board leads.
                } else if (res.result() == Res::TODAY_PASSES) {
                    ShowResetAlert();
                } else if (res.result() == Res::LEAD_QUEST) {
                    // The play has ended: the player is never left on a screen whose buttons
                    // repeat the same refusal. Cancel plays the stage anyway, as an OK would.
                    int stage = res.stageno();
                    // Takes a copy of the stage number, because the player answers after the reply
                    // object's handler has returned.
                    ShowLeadQuestMessage(engine::Callback<>([finished, spot, opener, stage] {
                        OpenMainStagePopup(stage, spot, opener);
                        if (*finished) (*finished)(kReadyOk);
                    }));
                }
                // Stands outside the chain above, so an OK opens the start popup for the town as
                // well, whose branch there does nothing.
                if (res.result() == Res::OK) OpenMainStagePopup(res.stageno(), spot, opener);
                // Reached for every answer, after the popup or message for it has been requested.
                if (*finished) (*finished)(static_cast<int>(res.result()));
            }),
        Velmor::OnUnanswered([finished](Velmor::RequestEnd) {
            // A request without an answer is reported through the same callback, with a value of
            // its own in place of a server result.
            if (*finished) (*finished)(kUnanswered);
        }));
}

std::shared_ptr<engine::Texture> ProfileDecoThumbnail(int profilePhotoDecoId) {
    // The same thumbnail every other screen shows for the decoration.
    const std::string path = ProfilePicture::DecoThumbnailPath(profilePhotoDecoId);
    // A decoration without a thumbnail path gives a null texture, which callers have to expect.
    return path.empty() ? nullptr : ProfilePicture::FromContent(path);
}

}  // namespace StageFlow

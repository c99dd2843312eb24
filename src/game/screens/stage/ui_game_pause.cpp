#include "game/screens/stage/ui_game_pause.h"

#include <array>

#include "content/Game.pb.h"
#include "engine/core/node.h"
#include "engine/ui/button.h"
#include "engine/ui/layout.h"
#include "game/app/sound_manager.h"
#include "game/app/vx_common.h"
#include "game/core/game_data_manager.h"
#include "game/core/game_option_manager.h"
#include "game/core/user_data_manager.h"
#include "game/events/event_ingame_flags.h"
#include "game/events/event_stage_state.h"
#include "game/net/network_manager.h"
#include "game/puzzle/board/game_ui_control.h"
#include "game/puzzle/puzzle_hooks.h"
#include "game/puzzle/turn/game_control.h"
#include "game/screens/stage/event_counter_alerts.h"
#include "game/screens/stage/stage_types.h"
#include "game/screens/stage/ui_game_start.h"
#include "game/screens/stage/ui_game_start_component.h"
#include "game/screens/stage/ui_happiness_box.h"
#include "game/ui/message_popup_manager.h"
#include "game/ui/ui_templates.h"
#include "game/ui/yu_utils.h"

using Z = ZELT_StageType;

namespace {

constexpr float kHalfVolume = 0.5f;
constexpr engine::Vec3 kTowerContinuePos{0, 70, 0};
constexpr engine::Vec3 kTowerLobbyPos{0, -26, 0};

// The notes of the events the running stage counts for: the first row that applies is shown,
// as a child of the screen. The first two rows test the stage type, the others the open flags
// of the in-puzzle counters; with the triple-victories event those are skipped.
struct EventNote {
    bool (*applies)();
    const char* templatePath;
    engine::Vec3 pos;
    bool counter;  // a counter's note, skipped while the triple-victories event counts the play
    void (*fill)(engine::Node* note) = nullptr;  // none: the note fills itself
};

// The collecting counters' notes, tail on the left of the note (no top arrow).
void FillCakeNote(engine::Node* note) {
    if (auto* alert = note->GetComponent<UICakeCollectAlert>())
        alert->SetInfo(YUUtils::GetText("coincollect_text_2"), game::puzzle::PuzzleHooks::cakeEventBlockCount, false);
}
void FillEventBlockNote(engine::Node* note) {
    if (auto* alert = note->GetComponent<UIEventBlockCollectAlert>())
        alert->SetInfo(YUUtils::GetText("coincollect_text_2"), game::puzzle::PuzzleHooks::blockCollectCount, false);
}
void FillCloverNote(engine::Node* note) {
    if (auto* alert = note->GetComponent<UICloverEventAlert>()) alert->SetInfo(false);
}
void FillSpecialBlockNote(engine::Node* note) {
    if (auto* alert = note->GetComponent<UISpecialBlockEventAlert>()) alert->SetInfo(false);
}

bool IsMode(Z mode) { return StageFlow::SelectMode() == mode; }

const std::array<EventNote, 9> kEventNotes{{
    {[] { return IsMode(Z::SUCCESSVICTORY_STAGE); },
     "Assets/AssetBundles/UI_Prefabs/SuccessVictoryEventAlert.prefab",
     {252, 0, 0},
     false},
    {[] { return IsMode(Z::CONTINUOUSCLEAR_STAGE); },
     "Assets/AssetBundles/UI_Prefabs/StageContinuousClearEventAlert.prefab",
     {252, 0, 0},
     false},
    {[] { return UICakeCollectIngameInfo::isOpenEvent; },
     "Assets/AssetBundles/UI_Prefabs/CakeCollectAccumulateEventAlert.prefab",
     {252, 0, 0},
     true,
     FillCakeNote},
    {[] { return UIEventBlockCollectIngameInfo::isOpenEvent; },
     "Assets/AssetBundles/UI_Prefabs/EventBlockCollectAccumulateEventAlert.prefab",
     {252, 0, 0},
     true,
     FillEventBlockNote},
    {[] { return UICloverEventIngameInfo::isOpenEvent; },
     "Assets/AssetBundles/UI_Prefabs/CloverEventAlert.prefab",
     {252, 0, 0},
     true,
     FillCloverNote},
    {[] { return UISpecialBlockBattleIngameInfo::isOpenSpecialBlockEvent; },
     "Assets/AssetBundles/UI_Prefabs/SpecialBlockEventAlert.prefab",
     {252, 0, 0},
     true,
     FillSpecialBlockNote},
    {[] { return UIEventBlockCollectNRoyalPassRewardIngameInfo::isOpenEvent; },
     "Assets/AssetBundles/UI_Prefabs/EventBlockCollectNRoyalPassRewardEventAlert.prefab",
     {275, 0, 0},
     true},
    {[] { return StageClearPointPass::isOpenEvent; },
     "Assets/AssetBundles/UI_Prefabs/EventStageClearPointNRoyalPassRewardEventAlert.prefab",
     {275, 0, 0},
     true},
    {[] { return NewYearLotteryStage::isOpenEvent; },
     "Assets/AssetBundles/UI_Prefabs/NewYearLotteryAlert.prefab",
     {275, 0, 0},
     true},
}};

// "Assets/.../Name.prefab" -> "Name", the name the object templates are kept by.
std::string TemplateName(std::string_view path) {
    if (auto slash = path.rfind('/'); slash != std::string_view::npos) path.remove_prefix(slash + 1);
    if (auto dot = path.rfind(".prefab"); dot != std::string_view::npos) path = path.substr(0, dot);
    return std::string(path);
}

int SelectedStage() {
    auto* user = UserDataManager::instance();
    return user ? user->GetSelectStage() : 0;
}

bool TripleVictories() {
    auto* user = UserDataManager::instance();
    return user && user->eventType == Velmor::Enum::TRIPLE_VICTORIES;
}

// The stage types and their restart routines.
struct RestartRow {
    Z mode;
    void (UIGamePause::*request)();
};
constexpr std::array<RestartRow, 14> kRestarts{{
    {Z::NORMAL_STAGE, &UIGamePause::RequestNormalRestart},
    {Z::STAR_STAGE, &UIGamePause::RequestNormalRestart},
    {Z::ENDCONTENTS_STAGE, &UIGamePause::RequestEndContentsRestart},
    {Z::TILVI_STAGE, &UIGamePause::RequestTilviEventRestart},
    {Z::BIRTHDAY_STAGE, &UIGamePause::RequestBirthdayEventRestart},
    {Z::CARTOON_STAGE, &UIGamePause::RequestCartoonEventRestart},
    {Z::CONCEPT_STAGE, &UIGamePause::RequestConceptEventRestart},
    {Z::DESSERT_STAGE, &UIGamePause::RequestDessertEventRestart},
    {Z::BINGO_STAGE, &UIGamePause::RequestBingoEventRestart},
    {Z::CONTINUOUSCLEAR_STAGE, &UIGamePause::RequestContinuousClearEventStage},
    {Z::FINDSECRETTOOL_STAGE, &UIGamePause::RequestFindSecretToolEventRestart},
    {Z::MARCHING_STAGE, &UIGamePause::RequestGroupStageClearEventStage},
    {Z::ROOMDECO_STAGE, &UIGamePause::RequestRoomDecoStage},
    {Z::SUCCESSVICTORY_STAGE, &UIGamePause::RequestSuccessVictoryStage},
}};

}  // namespace

void UIGamePause::Describe(engine::Type<UIGamePause>& type) {
    type.Base<UIBase>()
        .Method("OnContinueButtonClicked", &UIGamePause::OnContinueButtonClicked)
        .Method("OnRestartButtonClicked", &UIGamePause::OnRestartButtonClicked)
        .Method("OnGotoLobbyButtonClicked", &UIGamePause::OnGotoLobbyButtonClicked);
}

void UIGamePause::InitUI() {
    UIBase::InitUI();
    SetLabelText("Label_Title", YUUtils::GetText("text_pause_title"));
    SetLabelText("Label_Continue", YUUtils::GetText("TEXT_GAME_PAUSE_1"));
    SetLabelText("Label_Restart", YUUtils::GetText("TEXT_GAME_PAUSE_2"));
    SetLabelText("Label_GotoLobby", YUUtils::GetText("TEXT_GAME_PAUSE_3"));
    SetLabelText("Label_BGM", YUUtils::GetText("TEXT_SETTING_1"));
    SetLabelText("Label_EffectSound", YUUtils::GetText("TEXT_SETTING_2"));
    SetLabelText("Label_Caution", YUUtils::GetText("TEXT_POPUP_MOVEADD_3"));

    auto setToggle = [this](const char* name, bool on) {
        if (engine::Node* n = GetControl(name))
            if (auto* t = n->GetComponent<engine::UIToggle>()) t->Set(on, false);
    };
    auto* sound = SoundManager::instance();
    auto* options = VXCommon::instance()->gameOptionManager.get();
    setToggle("Toggle_BGM",
              sound ? sound->GetBGMVolume() > kHalfVolume : !options || options->GetOption(E_GAMEOPTION_BGM_SOUND) > 0);
    setToggle("Toggle_EffSnd", sound ? sound->GetEffVolume() > kHalfVolume
                                     : !options || options->GetOption(E_GAMEOPTION_EFFECT_SOUND) > 0);

    CreateHappinessBox();

    SetLabelText("Label_333Alert", YUUtils::GetText("1.1.0_event_common_13"));
    const bool triple = TripleVictories();
    SetActive("333EventAlert", triple);
    SetActive("ChristmasEventAlert", !triple && UIChristmasIngameInfo::isOpenChrismasEvent);

    SetActive("Button_Continue", true);
    if (StageFlow::SelectMode() == Z::KOBTOWER_STAGE) {
        // The tower has no restart: one end message reports the floor reached. Its two buttons
        // stand at the tower's places on the card, whatever column holds them.
        engine::Node* card = GetNode();
        auto place = [card](engine::Node* button, engine::Vec3 onCard) {
            if (!button) return;
            if (engine::Node* column = button->Parent(); column && column != card) {
                if (auto* layout = column->GetComponent<engine::UILayoutBase>()) layout->SetEnabled(false);
                onCard = onCard - column->LocalPosition();
            }
            button->SetLocalPosition(onCard);
        };
        place(GetControl("Button_Continue"), kTowerContinuePos);
        SetActive("Button_Restart", false);
        SetActive("Button_GotoLobby", true);
        place(GetControl("Button_GotoLobby"), kTowerLobbyPos);
    } else {
        SetActive("Button_Restart", true);
        SetActive("Button_GotoLobby", true);
    }
    PlaceEventNote();
}

void UIGamePause::Start() {
    UIBase::Start();
    // The pause button locked input to open this screen; a restart or a leave tapped in the
    // frame it opened keeps its own lock.
    if (!_ending) StageFlow::SetInputEnable(true);
}

void UIGamePause::CreateHappinessBox() {
    // The counter stands over the dimming where the board's screen shows it; the successive
    // victories have none.
    if (!game::puzzle::GameControl::instance || StageFlow::SelectMode() == Z::SUCCESSVICTORY_STAGE) return;
    _uiHappinessBox = engine::Ref<UIHappinessBox>(UIHappinessBox::CreateOverCounter(GetNode()));
}

void UIGamePause::PlaceEventNote() {
    const bool triple = TripleVictories();
    for (const EventNote& note : kEventNotes) {
        if (note.counter && triple) return;
        if (!note.applies()) continue;
        // Below the battle's first stage the special-block note, and every later one, stays away.
        if (note.applies == kEventNotes[5].applies &&
            SelectedStage() < UISpecialBlockBattleIngameInfo::fromTargetStageNo)
            return;
        if (!note.counter) {
            StageFlow::PlaceEventAlert(GetNode(), note.pos, false);
            return;
        }
        if (auto proto = UITemplates::Lookup(TemplateName(note.templatePath))) {
            engine::Node* alert = engine::Instantiate(*proto, GetNode());
            alert->SetLocalScale(engine::Vec3(1, 1, 1));
            alert->SetLocalPosition(note.pos);
            if (note.fill) note.fill(alert);
        }
        return;
    }
}

void UIGamePause::OnClicked(engine::Node* obj, int SlotNum) {
    UIBase::OnClicked(obj, SlotNum);
    const std::string& name = obj->Name();
    auto* options = VXCommon::instance()->gameOptionManager.get();
    auto* sound = SoundManager::instance();
    if (name == "Toggle_BGM") {
        if (options) options->SetOption(E_GAMEOPTION_BGM_SOUND, SlotNum);
        if (sound) sound->SetBGMVolume(static_cast<float>(SlotNum));
    } else if (name == "Toggle_EffSnd") {
        if (options) options->SetOption(E_GAMEOPTION_EFFECT_SOUND, SlotNum);
        if (sound) sound->SetEffVolume(static_cast<float>(SlotNum));
    }
}

void UIGamePause::OnCloseUI() {
    UIBase::OnCloseUI();
    if (_uiHappinessBox) _uiHappinessBox->ClearUI();
    _uiHappinessBox = {};
}

void UIGamePause::OnContinueButtonClicked() {
    if (_ending) return;
    OnCloseUI();
}

void UIGamePause::AbortStage(bool retry, std::function<void(bool)> done) {
    auto shared = std::make_shared<std::function<void(bool)>>(std::move(done));
    auto* control = game::puzzle::GameControl::instance;
    if (control && game::puzzle::GameUIControl::instance) {
        control->RequestAbortStage(retry, [shared] { (*shared)(true); });
        // The puzzle's request reports no failure; the queue's error popup answers it, and the
        // screen lets the player choose again once the queue is empty.
        return;
    }
    Velmor::Game::ExitMainStageReq req;
    req.set_stageno(SelectedStage());
    req.set_stageuid(StageFlow::Data().StageUniqueID);
    req.set_isretry(retry);
    Velmor::NetworkManager::Instance().Request<Velmor::Game::ExitMainStageRes>(
        req, {this, [shared](const Velmor::Game::ExitMainStageRes&) { (*shared)(true); }},
        {this, [shared](Velmor::RequestEnd) { (*shared)(false); }});
}

void UIGamePause::OnRestartButtonClicked() {
    if (_ending) return;
    _ending = true;
    StageFlow::SetInputEnable(false);
    // The exit report may outlive the screen: the input comes back all the same.
    engine::Ref<UIGamePause> self(this);
    AbortStage(true, [self](bool ended) {
        StageFlow::SetInputEnable(true);
        if (!self) return;
        if (!ended) {
            self->_ending = false;
            return;
        }
        self->RestartGame();
    });
}

void UIGamePause::RestartGame() {
    const Z mode = StageFlow::SelectMode();
    for (const RestartRow& row : kRestarts)
        if (row.mode == mode) return (this->*row.request)();
    // The tower hides the restart; the space stages have no ready of their own here, so the
    // ended attempt leads to the town rather than leaving input locked.
    GotoLobby();
}

void UIGamePause::GotoLobby() { StageFlow::GotoLobby(); }

void UIGamePause::RequestNormalRestart() {
    // The attempt has ended on the server: the pause screen closes whatever the answer; a
    // reset or a leading quest offers the town (no play goes on under the ended play id).
    // Without an answer the request's own message has told the player why, and the town is
    // the only way on.
    StageFlow::RequestReadyMain(SelectedStage(), Velmor::Game::ReadyMainStageReq::PAUSE_RETRY,
                                {this,
                                 [this](int result) {
                                     if (result == Velmor::Game::ReadyMainStageRes::OK)
                                         StageFlow::AddChristmasVariant();
                                     if (_uiHappinessBox) _uiHappinessBox->ClearUI();
                                     OnCloseUINow();
                                     if (result == StageFlow::kUnanswered) StageFlow::GotoLobby();
                                 }},
                                StageFlow::ReadyOpener::Play);
}

void UIGamePause::RequestEventRestart(Z mode, int stageNo, bool staysOnRefusal, bool anyResult) {
    StageFlow::RequestReadyEvent(mode, stageNo,
                                 {this,
                                  [this, mode, staysOnRefusal, anyResult](int result) {
                                      const bool opened = result == StageFlow::kReadyOk ||
                                                          (anyResult && result != StageFlow::kUnanswered);
                                      if (!opened && staysOnRefusal) {
                                          _ending = false;
                                          return;
                                      }
                                      // A reset shows the family's alert, whose OK goes to the town, or, in a
                                      // series that shows none, leads straight there: the ended play cannot go
                                      // on. A lost answer, told by the request's own message, leads there too.
                                      const bool reset = result == StageFlow::kReadyTodayPasses && !opened;
                                      if (_uiHappinessBox) _uiHappinessBox->ClearUI();
                                      OnCloseUINow();
                                      if (!opened && (!reset || !StageFlow::ShowsResetAlert(mode)))
                                          StageFlow::GotoLobby();
                                  }},
                                 false, "sfx_004", anyResult, StageFlow::ShowsResetAlertGoingOn(mode));
}

void UIGamePause::RequestEndContentsRestart() { RequestEventRestart(Z::ENDCONTENTS_STAGE, 0); }
void UIGamePause::RequestTilviEventRestart() { RequestEventRestart(Z::TILVI_STAGE, SelectedStage()); }
void UIGamePause::RequestBirthdayEventRestart() { RequestEventRestart(Z::BIRTHDAY_STAGE, SelectedStage()); }
// The cartoon, concept, dessert and group series read no result here: the popup opens even for a
// reset day.
void UIGamePause::RequestCartoonEventRestart() { RequestEventRestart(Z::CARTOON_STAGE, SelectedStage(), false, true); }
void UIGamePause::RequestConceptEventRestart() { RequestEventRestart(Z::CONCEPT_STAGE, SelectedStage(), false, true); }
void UIGamePause::RequestDessertEventRestart() { RequestEventRestart(Z::DESSERT_STAGE, SelectedStage(), false, true); }
void UIGamePause::RequestBingoEventRestart() {
    // The request names the tile of the current board; the reply's tile is selected back on it,
    // whatever the answer.
    RequestEventRestart(
        Z::BINGO_STAGE,
        SelectedStage() - EventStageState::Bingo::kCellsPerBoard * (EventStageState::Bingo::bingoSetNum - 1), false,
        true);
}
// The ladder's start screen opens whatever the answer.
void UIGamePause::RequestContinuousClearEventStage() { RequestEventRestart(Z::CONTINUOUSCLEAR_STAGE, 0, false, true); }
// The secret-tool hunt reads only the stage, as its other ready senders do.
void UIGamePause::RequestFindSecretToolEventRestart() {
    RequestEventRestart(Z::FINDSECRETTOOL_STAGE, SelectedStage(), false, true);
}
void UIGamePause::RequestGroupStageClearEventStage() {
    // The group series opens its start popup for the answer's stage whatever its result.
    RequestEventRestart(Z::MARCHING_STAGE, SelectedStage(), false, true);
}
// The sticker stages read no result here either: the popup opens for the answer's stage.
void UIGamePause::RequestRoomDecoStage() { RequestEventRestart(Z::ROOMDECO_STAGE, SelectedStage(), false, true); }
void UIGamePause::RequestSuccessVictoryStage() {
    StageFlow::SetSelectMode(Z::SUCCESSVICTORY_STAGE);
    RequestEventRestart(Z::SUCCESSVICTORY_STAGE, 0, true);
}

void UIGamePause::OnGotoLobbyButtonClicked() {
    if (_ending) return;
    auto* control = game::puzzle::GameControl::instance;
    if (StageFlow::SelectMode() == Z::KOBTOWER_STAGE && control && game::puzzle::GameUIControl::instance) {
        // Leaving the tower ends the run: its one end message reports the floor before this one.
        MessagePopupManager::instance()->MessageBox(YUUtils::GetText("pankoro_tower_text_4"),
                                                    UIAction(this,
                                                             [this] {
                                                                 if (_ending) return;
                                                                 _ending = true;
                                                                 if (auto* c = game::puzzle::GameControl::instance)
                                                                     c->RequestClearPankoroTowerEventStage(true);
                                                                 OnCloseUI();
                                                             }),
                                                    UIAction([] {}));
        return;
    }
    _ending = true;
    StageFlow::SetInputEnable(false);
    engine::Ref<UIGamePause> self(this);
    AbortStage(false, [self](bool ended) {
        StageFlow::SetInputEnable(true);
        if (!ended) {
            if (self) self->_ending = false;
            return;
        }
        // The play has ended on the server: the way to the town is taken with or without the screen.
        StageFlow::GotoLobby();
    });
}

MABREL_COMPONENT(UIGamePause)

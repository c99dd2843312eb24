#pragma once
// The pause screen over the running puzzle: the two sound switches, continue (play on),
// restart (end this attempt on the server, ready the stage again and open a fresh start
// popup over the board) and back to the town (end the attempt and leave). While open it
// shows a copy of the board's happiness counter and at most one note of an event the stage
// counts for. Restart and leave each end the attempt once however often they are tapped; a
// failed answer lets the player choose again rather than leaving a dead screen.

#include "engine/core/object.h"
#include "game/core/stage_type.h"
#include "game/ui/ui_base.h"

class UIHappinessBox;

class UIGamePause : public UIBaseOf<UIGamePause> {
public:
    static void Describe(engine::Type<UIGamePause>& type);

    void InitUI() override;
    void Start() override;
    void OnClicked(engine::Node* obj, int SlotNum) override;
    void OnBackButtonClicked() override { OnContinueButtonClicked(); }
    void OnCloseUI() override;

    void OnContinueButtonClicked();
    void OnRestartButtonClicked();
    void OnGotoLobbyButtonClicked();

    // The stage type's ready request, sent behind the exit of the attempt.
    void RestartGame();
    void GotoLobby();

    // One routine a stage type (the table in ui_game_pause.cpp).
    void RequestNormalRestart();
    void RequestEndContentsRestart();
    void RequestTilviEventRestart();
    void RequestBirthdayEventRestart();
    void RequestCartoonEventRestart();
    void RequestConceptEventRestart();
    void RequestDessertEventRestart();
    void RequestBingoEventRestart();
    void RequestContinuousClearEventStage();
    void RequestFindSecretToolEventRestart();
    void RequestGroupStageClearEventStage();
    void RequestRoomDecoStage();
    void RequestSuccessVictoryStage();

private:
    // Ends the attempt on the server (the puzzle's own exit request when a board runs),
    // then calls `done` with true on the answer, false when none came.
    void AbortStage(bool retry, std::function<void(bool)> done);
    // The event families' ready: `stageNo` as the request names it; a refusal closes the
    // screen unless `staysOnRefusal`.
    // `anyResult`: the family's start popup opens whatever the ready answer holds.
    void RequestEventRestart(ZELT_StageType mode, int stageNo, bool staysOnRefusal = false, bool anyResult = false);
    void CreateHappinessBox();
    void PlaceEventNote();

    engine::Ref<UIHappinessBox> _uiHappinessBox;
    bool _ending = false;
};

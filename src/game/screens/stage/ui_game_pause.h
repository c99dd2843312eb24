#pragma once
// The pause screen over the running puzzle: the two sound switches, continue (play on),
// restart (end this attempt on the server, ready the stage again and open a fresh start
// popup over the board) and back to the town (end the attempt and leave). Restart and leave
// each end the attempt once however often they are tapped; a failed answer lets the player
// choose again rather than leaving a dead screen.

#include "game/ui/ui_base.h"

class UIGamePause : public UIBaseOf<UIGamePause> {
public:
    static void Describe(engine::Type<UIGamePause>& type);

    void InitUI() override;
    void OnClicked(engine::Node* obj, int SlotNum) override;
    void OnBackButtonClicked() override { OnContinueButtonClicked(); }

    void OnContinueButtonClicked();
    void OnRestartButtonClicked();
    void OnGotoLobbyButtonClicked();
    bool IsEnding() const { return _ending; }

private:
    // Ends the attempt on the server (the puzzle's own exit request when a board runs),
    // then calls `done` with true on the answer, false when none came.
    void AbortStage(bool retry, std::function<void(bool)> done);
    void RestartGame();

    bool _ending = false;
};

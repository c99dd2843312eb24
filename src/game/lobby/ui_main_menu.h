#pragma once
// The lobby's heads-up screen over the town: the play button, the star map and the other
// shortcuts. The play button asks the server to ready the current stage and opens the
// game-start popup on its answer; one ready request is in flight at a time.

#include "game/ui/ui_base.h"

enum E_MAIN_UI_STATE : int {
    E_MAIN_UI_STATE_NONE = 0,
    E_MAIN_UI_STATE_IDLE = 1,
    E_MAIN_UI_STATE_HIDE = 2,
    E_MAIN_UI_STATE_SHOW = 3,
    E_MAIN_UI_STATE_MYTOWN = 4,
    E_MAIN_UI_STATE_RETURN_MYTOWN = 5,
};

class UIMainMenu : public UIBaseOf<UIMainMenu> {
public:
    static void Describe(engine::Type<UIMainMenu>& type);

    void InitUI() override;
    void OnClicked(engine::Node* obj, int SlotNum) override;
    // The lobby is the bottom of the town: the back key asks to quit, never closes it.
    void OnBackButtonClicked() override {}

    void SetState(E_MAIN_UI_STATE state);
    E_MAIN_UI_STATE GetState() const { return _uiState; }
    void OnClickedGameStart();
    void RefreshUI();

    static inline bool isOpenStage = false;

    void OnClickedStarMap();

private:
    E_MAIN_UI_STATE _uiState = E_MAIN_UI_STATE_NONE;
    bool _readyInFlight = false;
};

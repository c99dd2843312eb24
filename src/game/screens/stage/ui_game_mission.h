#pragma once
// The goal popup over the board as a stage starts: the goal's sentence and up to four goal
// slots (icon and count), laid out by how many there are. The turn control opens it,
// holds it two seconds and closes it; the lessons may ask for it again while the board
// waits for a swap. It reads the goal summary of the stage loaded last.

#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "game/ui/ui_base.h"

namespace engine {
class ClipPlayer;
}

class UIGameMission : public UIBaseOf<UIGameMission> {
public:
    static constexpr const char* kTemplate = "ui_gamemission";
    static constexpr const char* kInState = "UI_GameMission_In";
    static constexpr const char* kOutState = "UI_GameMission_Out";
    static void Describe(engine::Type<UIGameMission>& type);

    // Opens the popup on the main layer unless one is open; true when one shows.
    static bool Open();
    // Plays the closing state, then gives input back and removes the popup.
    static void Close();

    void InitUI() override;
    void UninitUI() override;
    void OnBackButtonClicked() override {}

    engine::Ref<engine::ClipPlayer> anim;

private:
    void ShowMissionData();
    engine::Routine _close();
    bool _closing = false;
};

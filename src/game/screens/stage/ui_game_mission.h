#pragma once
// The goal popup over the board as a stage starts: the goal's sentence and up to four goal
// slots (icon and count), laid out by how many there are. The turn control opens it,
// holds it two seconds and closes it; the lessons may ask for it again while the board
// waits for a swap. It reads the goal summary of the stage loaded last. It stands over the
// board's centre, which the board keeps right of the screen's centre at every shape.

#include <functional>
#include <optional>

#include "engine/core/math.h"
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
    // Where the board's centre stands on the screen (window pixels), while a board is shown;
    // unset or empty, the popup keeps the screen's centre.
    static inline std::function<std::optional<engine::Vec2>()> boardCentre;

    void InitUI() override;
    void UninitUI() override;
    void LateUpdate() override;
    void OnBackButtonClicked() override {}

    engine::Ref<engine::ClipPlayer> anim;

private:
    void ShowMissionData();
    // Puts the popup over the board's centre, its opening and closing clips with it.
    void PlaceOverBoard();
    engine::Routine _close();
    bool _closing = false;
    bool _placed = false;
};

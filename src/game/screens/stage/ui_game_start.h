#pragma once
// The game-start popup: the stage number, the four boost slots and the play button. Play
// spends a heart on the server and starts the puzzle; the popup sends one start request at a
// time however often the button is tapped, and lets the player try again when it fails.

#include <array>
#include <vector>

#include "consts/Enum.pb.h"
#include "game/ui/ui_base.h"

namespace Velmor::Game {
class StartMainStageRes;
}

class UIGameStart : public UIBaseOf<UIGameStart> {
public:
    static void Describe(engine::Type<UIGameStart>& type);

    void InitUI() override;
    void OnClicked(engine::Node* obj, int SlotNum) override;
    // In the puzzle scene the back key leaves for the town, as the close button does; a
    // finished or abandoned board has nothing to go back to.
    void OnBackButtonClicked() override;

    // The boosts in slot order, as the start request lists the switched-on ones.
    static constexpr std::array<Velmor::Enum::StageBuffItemSId, 4> kBoosts = {
        Velmor::Enum::MOVE_3, Velmor::Enum::RAINBOW, Velmor::Enum::RANDOM, Velmor::Enum::MIRROR};

    bool IsBoostOn(int slot) const { return _boostOn[slot]; }
    bool IsRequesting() const { return _requesting; }

    // ---- for the event variants (ui_game_start_component.h) ---------------------------------
    // The switched-on boosts, as every start request lists them.
    std::vector<Velmor::Enum::StageBuffItemSId> GetItemList() const;
    // The main stage's play (the Christmas variant keeps it).
    void OnPlayButtonClicked() { OnClickedPlay(); }
    // Not enough hearts: the heart shop.
    void OnPopupHeartShop();
    void PlayAnimationGameStart();
    // After a start reply: releases the request lock and moves into the puzzle.
    void StartGame();

private:
    void Refresh();
    void OnClickedPlay();
    void OnStart(const Velmor::Game::StartMainStageRes& res);
    void Leave();

    std::array<bool, 4> _boostOn{};
    bool _requesting = false;
    bool _leaving = false;
};

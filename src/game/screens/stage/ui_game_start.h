#pragma once
// The game-start popup: the stage number, the four boost slots and the play button. Play
// spends a heart on the server and starts the puzzle; the popup sends one start request at a
// time however often the button is tapped, and lets the player try again when it fails.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "consts/Enum.pb.h"
#include "engine/core/math.h"
#include "engine/core/routine.h"
#include "game/ui/ui_base.h"

namespace Velmor::Game {
class StartMainStageRes;
}
namespace Velmor::Event {
class ComebackRewardEvent_BoxNotiPush;
}

class UIGameStart : public UIBaseOf<UIGameStart> {
public:
    static void Describe(engine::Type<UIGameStart>& type);

    void InitUI() override;
    void Start() override;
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

    // ---- events riding on normal play (ui_game_start_events.cpp) ------------------------------
    void UpdateBasketEvent();
    void UpdateFlowerEvent();
    // The cached notices' strips and popups, on the first frame; at most one bottom strip.
    void UpdateEventInfo();
    // The in-puzzle flags of the events, from the pushes cached when the stage starts.
    void SetEventInfo();
    void PlayAnimateInfoPopup(bool open);
    bool IsInfoPopupOpen() const { return isInfoPopupOpen; }
    // "text_post_desc_14" (days, hours), "_16" (hours, minutes) or "_17" (minutes, seconds).
    static std::string RemainTimeText(int64_t remainMillis);
    // 1 + the goals reached, at most 3.
    static int FlowerGrade(const std::vector<int>& goals, int cleared);
    // The comeback box's plays, shown by its strip.
    static inline int nBoxGauge = 0;

private:
    void Refresh();
    void OnClickedPlay();
    void OnStart(const Velmor::Game::StartMainStageRes& res);
    void Leave();
    engine::Routine UpdateBasketTime();
    void PlayBasketEff();
    bool PlaceComebackStrip(const Velmor::Event::ComebackRewardEvent_BoxNotiPush& push);
    // An object template under the popup, its names registered; none when it is missing.
    engine::Node* PlaceStrip(const std::string& templateName, engine::Vec3 localPos, const char* name = nullptr);

    std::array<bool, 4> _boostOn{};
    bool _requesting = false;
    bool _leaving = false;
    bool isInfoPopupOpen = false;
};

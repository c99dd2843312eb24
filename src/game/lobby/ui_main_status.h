#pragma once
// The status bar of hearts and currencies over the town and the result screens. It shows
// the displayed counts (hearts always the owned count), counts the next heart down and asks
// the server again when the countdown runs out; a failed ask is cleared so that the bar asks
// again rather than stopping for good.

#include "engine/core/routine.h"
#include "game/ui/ui_base.h"

enum E_COMMONUI_STATE : int {
    E_COMMONUI_STATE_SHOW = 0,
    E_COMMONUI_STATE_HIDE = 1,
    E_COMMONUI_STATE_IDLE = 2,
};

class UIMainStatus : public UIBaseOf<UIMainStatus> {
public:
    static void Describe(engine::Type<UIMainStatus>& type);

    void InitUI() override;
    void Update() override;
    void OnBackButtonClicked() override {}

    void RefreshAll();
    // Shows or hides the bar (the lobby's HUD states and the town view).
    void ChangeState(E_COMMONUI_STATE state);
    E_COMMONUI_STATE State() const { return _state; }
    // Counts the heart timer down by the frame's real time; at 0 asks for the heart state.
    void TickHeart(float seconds);
    bool IsRequestingHeartInfo() const { return m_bRequestHeartInfo; }
    // The gift-box column, when a gift-box event's push is cached.
    void UpdateEvent();
    // The counter of a currency (an E_PRICE_TYPE), where flying icons land; null for others.
    engine::Node* GetMoneyTransform(int priceType) const;
    // A landed icon's pulse: the counter swells to 1.4 and back.
    void ShowAddMoney(int priceType);

private:
    void RequestHeartInfo();
    engine::Routine Pulse(engine::Ref<engine::Node> counter);

    bool m_bRequestHeartInfo = false;
    double _heartRemainSec = 0;
    E_COMMONUI_STATE _state = E_COMMONUI_STATE_SHOW;
};

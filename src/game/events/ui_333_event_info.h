#pragma once
// The triple-victories badge ("333Event"): the three wins of the current run, each lit once
// won, in a balloon whose tail points at the screen it stands by. The start popup, the clear
// and fail results and the continue offer place it from the event's pushes and fill it.

#include "game/ui/ui_base.h"

class UI333EventInfo : public UIBase {
public:
    static void Describe(engine::Type<UI333EventInfo>& type);

    static constexpr int kWins = 3;

    void InitUI() override;
    // `victories` of three lit; the win just reached plays its entrance and its sound when
    // `animateCurrent`; the tail on top (the continue offer) or on the left; a free continue
    // shows its note in place of the wins.
    void SetInfo(int victories, bool animateCurrent, bool arrowOnTop, bool freeContinue);
};

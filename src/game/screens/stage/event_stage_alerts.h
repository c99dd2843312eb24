#pragma once
// The speech-balloon notes the pause screen and the continue offer place on themselves during
// a continuous-clear or a successive-victories stage.

#include "game/ui/ui_base.h"

class StageContinuousClearEventAlert : public UIBase {
public:
    static void Describe(engine::Type<StageContinuousClearEventAlert>& type);
    void InitUI() override;
    void SetInfo(bool bTopArrow);
};

class SuccessVictoryEventAlert : public UIBase {
public:
    static void Describe(engine::Type<SuccessVictoryEventAlert>& type);
    void InitUI() override;
    void SetInfo(bool bTopArrow);
};

#pragma once
// The fail screen after a lost main stage: the stage number, the stars the stage holds and
// two ways on, try again (a fresh start popup) or home. Home leaves once, however often it
// is tapped; a refused or failed retry leaves both buttons usable.

#include "game/ui/ui_base.h"

class UIResultFail : public UIBaseOf<UIResultFail> {
public:
    static void Describe(engine::Type<UIResultFail>& type);
    static UIResultFail* Open(int preStars, int medals);

    void InitUI() override;
    void OnClicked(engine::Node* obj, int SlotNum) override;
    void OnBackButtonClicked() override { OnHome(); }

    void SetInfo(int preStars, int medals);

private:
    void OnHome();
    void OnRetry();

    bool _leaving = false;
    bool _retrying = false;
};

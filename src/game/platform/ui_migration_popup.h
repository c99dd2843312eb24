#pragma once

#include <functional>

#include "game/ui/ui_base.h"

// "UI_MigrationPopup": which data a guest keeps when linking a messenger account that
// already has a game. Only its three buttons act; the back key answers as the messenger
// button (the kit's own rule). Closing drops all three actions.
class UIMigrationPopup : public UIBaseOf<UIMigrationPopup> {
public:
    static void Describe(engine::Type<UIMigrationPopup>& type) { type.Base<UIBase>(); }
    void InitUI() override;
    void SetEventCallback(std::function<void()> ovvo, std::function<void()> guest, std::function<void()> cancel);
    void OnClicked(engine::Node* obj, int slot) override;
    void OnBackButtonClicked() override;
    void OnDestroy() override;

private:
    void Run(std::function<void()>& action);
    std::function<void()> _ovvoAction, _guestAction, _cancelAction;
};

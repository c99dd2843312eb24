// The migration question of the sign-in.
#include "game/platform/ui_migration_popup.h"

#include "engine/core/node.h"
#include "game/ui/yu_utils.h"

// Fills the popup's labels and hands the player's answer to one of three stored callbacks.
// SetEventCallback has to run first, or a button only closes the popup. The buttons and the back
// key go through Run, which empties all three slots before closing, so at most one answer is
// given.
MABREL_COMPONENT(UIMigrationPopup)

void UIMigrationPopup::InitUI() {
    SetLabelText("Label_Message", YUUtils::GetText("text_login_025"));
    SetLabelText("Label_OvvoButton", YUUtils::GetText("text_login_026"));
    SetLabelText("Label_GuestButton", YUUtils::GetText("text_login_027"));
}

void UIMigrationPopup::SetEventCallback(std::function<void()> ovvo, std::function<void()> guest,
                                        std::function<void()> cancel) {
    _ovvoAction = std::move(ovvo);
    _guestAction = std::move(guest);
    _cancelAction = std::move(cancel);
}

void UIMigrationPopup::Run(std::function<void()>& action) {
    // `action` refers to one of the three members, so it is moved out before they are cleared.
    // Empty slots also keep OnDestroy from adding a cancel.
    auto chosen = std::move(action);
    _ovvoAction = _guestAction = _cancelAction = nullptr;
    OnCloseUINow();
    if (chosen) chosen();
}

void UIMigrationPopup::OnClicked(engine::Node* obj, int slot) {
    const std::string& name = obj->Name();
    // Clicks on other nodes stop here, before the base handler.
    if (name != "Ovvo_Button" && name != "Guest_Button" && name != "Close_Button") return;
    UIBase::OnClicked(obj, slot);
    Run(name == "Ovvo_Button" ? _ovvoAction : name == "Guest_Button" ? _guestAction : _cancelAction);
}

void UIMigrationPopup::OnBackButtonClicked() { Run(_ovvoAction); }

// A popup that goes away without a choice still answers the kit, which would wait otherwise.
void UIMigrationPopup::OnDestroy() {
    if (_cancelAction) {
        auto cancel = std::move(_cancelAction);
        _ovvoAction = _guestAction = nullptr;
        cancel();
    }
    UIBaseOf<UIMigrationPopup>::OnDestroy();
}

/*
 * Sets the note's body text when the screen is set up and closes it on Button_Close.
 */
#include "game/lobby/ui_scratchpad.h"

#include "game/core/yu_utils.h"

void UIScratchpad::InitUI() { SetLabelText("Label_Body", YUUtils::GetText("text_scratchpad_body")); }

void UIScratchpad::OnClicked(engine::Node* obj, int slot) {
    UIBase::OnClicked(obj, slot);
    if (obj->Name() == "Button_Close") OnCloseUI();
}

MABREL_COMPONENT(UIScratchpad)

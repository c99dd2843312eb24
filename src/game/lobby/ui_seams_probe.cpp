/*
 * Passes clicks to the base class first, then closes the popup on Button_Ok.
 */
#include "game/lobby/ui_seams_probe.h"

void UISeamsProbe::OnClicked(engine::Node* obj, int slot) {
    UIBase::OnClicked(obj, slot);
    if (obj->Name() == "Button_Ok") OnCloseUI();
}

MABREL_COMPONENT(UISeamsProbe)

#pragma once
// The note that more content comes with a later update, in a town variant (every quest is
// played) and a general one (every stage is cleared). Either button closes it.

#include "game/ui/ui_base.h"

class UIPopupWaitForUpdate : public UIBaseOf<UIPopupWaitForUpdate> {
public:
    static void Describe(engine::Type<UIPopupWaitForUpdate>& type) { type.Base<UIBase>(); }
    void SetData(bool isTown);
    void OnClicked(engine::Node* obj, int SlotNum) override;
};

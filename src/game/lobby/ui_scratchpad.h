#pragma once
// A small note the lobby opens from its side column: a title, one line of text and a close button.

#include "game/ui/ui_base.h"

class UIScratchpad : public UIBaseOf<UIScratchpad> {
public:
    static void Describe(engine::Type<UIScratchpad>& type) { type.Base<UIBase>(); }
    void InitUI() override;
    void OnClicked(engine::Node* obj, int slot) override;
};

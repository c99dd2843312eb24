#pragma once
// A throwaway popup of the lobby: a title, a line and an OK button that closes it.

#include "game/ui/ui_base.h"

class UISeamsProbe : public UIBaseOf<UISeamsProbe> {
public:
    static void Describe(engine::Type<UISeamsProbe>& type) { type.Base<UIBase>(); }
    void OnClicked(engine::Node* obj, int slot) override;
};

#pragma once
// The note that the hearts were refilled as a gift, the first time they ran out
// (VXCommon::CheckFirstFreeHeart opens it when the server granted them).

#include "game/ui/ui_base.h"

class UIPopupUnlimitHeart : public UIBaseOf<UIPopupUnlimitHeart> {
public:
    static void Describe(engine::Type<UIPopupUnlimitHeart>& type) { type.Base<UIBase>(); }
    void InitUI() override;
    void OnClicked(engine::Node* obj, int SlotNum) override;
};

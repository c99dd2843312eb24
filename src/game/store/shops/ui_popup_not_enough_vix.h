#pragma once
// The snack-medal shortage notice ("UI_PopupNotEnoughVix"): a message and one button. The
// screen that opened it and that screen's back action are kept with it; its buttons only
// close it, and the kept action is not run.

#include <functional>
#include <string>

#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "game/ui/ui_base.h"

class UIPopupNotEnoughVix : public UIBaseOf<UIPopupNotEnoughVix> {
public:
    static void Describe(engine::Type<UIPopupNotEnoughVix>& type);

    // Opens the notice over what stands and fills it once it has loaded; the notice of an opener
    // that closes while it loads never opens.
    static void Open(std::string desc, UIBase* uiBase, std::function<void()> backButtonAction);

    void InitUI() override;
    void OnClicked(engine::Node* obj, int SlotNum) override;
    void SetDesc(const std::string& strDesc, UIBase* uiBase, std::function<void()> backButtonAction);

private:
    std::function<void()> _backButtonAction;
    engine::Ref<UIBase> _uiBase;
};

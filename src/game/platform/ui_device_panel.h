#pragma once
// "UI_DevicePanel": what the phone would show over the game (an advert, a web page) as a
// plain panel that the player confirms or closes. The facade registers it as the device
// services' presenter; the back key closes it.

#include <functional>

#include "game/platform/device.h"
#include "game/ui/ui_base.h"

class UIDevicePanel : public UIBaseOf<UIDevicePanel> {
public:
    static void Describe(engine::Type<UIDevicePanel>& type) { type.Base<UIBase>(); }
    static void Install();  // becomes the device services' presenter
    void Show(device::Panel panel);
    void OnClicked(engine::Node* obj, int slot) override;
    void OnBackButtonClicked() override { Finish(false); }
    void OnDestroy() override;

private:
    void Finish(bool confirmed);
    std::function<void(bool)> _done;
};

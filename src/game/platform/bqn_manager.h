#pragma once
// The kit's notices at login and before a purchase: the first notice that applies becomes
// a popup, and its answer tells the caller whether the game may go on.

#include <cstdint>
#include <functional>
#include <string>

#include "game/platform/kit_library.h"
#include "game/ui/ui_base.h"

class BQNManager {
public:
    // true: go on; false: the check failed (PlatformExtension holds the error). A forced
    // update or a maintenance notice for other devices never answers.
    static void UpdateNotice(std::function<void(bool)> onCompleted);
    // True the first time this revision of a notice is asked about on this device.
    static bool IsAvailableNotice(const Orvane::Json& notice);
    // Opens a link of a notice (a store page, a maintenance notice's page) in the device's
    // browser; anything but a web address is refused.
    static void OpenWebLink(const std::string& link);
    // Acts on one answer of the notice service (exposed for tests).
    static void HandleNotices(const Orvane::Json& payload, std::function<void(bool)> onCompleted);
};

// "UI_BqnUpdatePopup": a forced or optional update. The back key does nothing here.
class UIBqnUpdatePopup : public UIBaseOf<UIBqnUpdatePopup> {
public:
    static void Describe(engine::Type<UIBqnUpdatePopup>& type) { type.Base<UIBase>(); }
    void SetMessage(const std::string& message, const std::string& yesKey);
    void SetEventCallback(std::function<void()> onYes, std::function<void()> onNo);
    void OnClicked(engine::Node* obj, int slot) override;
    void OnBackButtonClicked() override {}

private:
    std::function<void()> _yesAction, _noAction;
};

#pragma once
// The message popup screen ("UI_MessagePopup"): takes the oldest queued message when it is
// built, shows one button ("Confirm_Button") or two ("Lhs" cancel, "Rhs" confirm) and a
// close button unless the size state is OKCANCEL, and runs the chosen action once. Its title
// ribbon tells the message's tone: pink for a notice, red for a warning or an error.

#include <memory>

#include "game/ui/ui_base.h"

class UIMessagePopup : public UIBaseOf<UIMessagePopup> {
public:
    static void Describe(engine::Type<UIMessagePopup>& type);

    void InitUI() override;
    void Start() override;
    void UninitUI() override;
    void OnClicked(engine::Node* obj, int SlotNum) override;
    void OnCloseUI() override;
    // The key answers like the cancel button, or like the only button.
    void OnBackButtonClicked() override;

    const std::shared_ptr<PopupData>& Data() const { return popupData; }
    bool IsHighPriority() const { return popupData && popupData->isHighPriority; }

    std::shared_ptr<PopupData> popupData;

private:
    // The ribbon, title and title outline of the message's kind.
    void ShowTone(MessageTone tone);
    void Answer(engine::Node* button, bool confirm);
    // A message with a marked link takes taps on its words: one on the link opens it.
    void EnableLinks();
    bool _linksListened = false;
};

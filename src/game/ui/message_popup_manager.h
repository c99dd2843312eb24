#pragma once
// The message popup service: every confirmation, warning, error and notice of the game
// goes through here into the screen manager's popup queue, which opens one
// "UI_MessagePopup" per message on the POPUP layer.
//
//   MessagePopupManager::instance()->MessageBox(YUUtils::GetText("text_saved"));
//   MessagePopupManager::instance()->MessageBox(question, Callback<>(this, &UIShop::Buy), {});
//
// A popup always answers: its buttons run the confirm or the cancel action once, and the
// back key counts as the cancel button (or as the only button when there is one).

#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/reflect.h"
#include "engine/core/routine.h"
#include "game/ui/ui_types.h"

class MessagePopupManager : public engine::Component {
public:
    static void Describe(engine::Type<MessagePopupManager>& type);
    static MessagePopupManager* instance();
    static bool Exists() { return static_cast<bool>(_instance); }

    void Awake() override;
    void OnDestroy() override;

    void PushMessage(const std::string& message = {}, UIAction confirmAction = {}, UIAction cancelAction = {},
                     const std::string& lhsText = {}, const std::string& rhsText = {}, bool isHighPriority = false,
                     E_MSG_POPUP_STATE eSizeState = E_MSG_POPUP_STATE_SMALL, MessageTone tone = MessageTone::Notice);
    void PushMessage(PopupType popupType, const std::string& message = {}, UIAction confirmAction = {},
                     UIAction cancelAction = {}, const std::string& lhsText = {}, const std::string& rhsText = {},
                     bool isHighPriority = false, E_MSG_POPUP_STATE eSizeState = E_MSG_POPUP_STATE_SMALL,
                     MessageTone tone = MessageTone::Notice);
    // Disconnection, login and download failures, on the error ribbon: takes touches while a
    // request is pending.
    void ShowHighPriorityMessage(const std::string& message, UIAction confirmAction = {}, UIAction cancelAction = {},
                                 const std::string& lhsText = {}, const std::string& rhsText = {},
                                 E_MSG_POPUP_STATE ePopupState = E_MSG_POPUP_STATE_SMALL);
    // One OK button, no close button.
    void MessageBox(const std::string& message, UIAction confirmAction = {});
    // Cancel on the left, OK on the right, no close button.
    void MessageBox(const std::string& message, UIAction confirmAction, UIAction cancelAction);
    // MessageBox's one OK, on the ribbon of a warning or an error.
    void AlertBox(const std::string& message, MessageTone tone, UIAction confirmAction = {});
    // MessageBox's one OK for news the player must read (what became of their files): it is
    // not lost to a scene move but opens again in the next scene until it is answered.
    void KeptMessageBox(const std::string& message, UIAction confirmAction = {});
    // The network's errors, on the error ribbon (or the one of `tone`): lifts every input
    // lock and lifts the popup above the super panel.
    // Such a message is never lost: it waits out another high-priority popup and a scene move.
    void PushErrorMessage(const std::string& message = {}, UIAction confirmAction = {}, UIAction cancelAction = {},
                          const std::string& lhsText = {}, const std::string& rhsText = {}, bool isHighPriority = false,
                          E_MSG_POPUP_STATE eSizeState = E_MSG_POPUP_STATE_SMALL,
                          MessageTone tone = MessageTone::Error);
    void RemoveAllPopup();

    bool IsPopupOpen() const { return _isPopupOpen; }
    static constexpr int kErrorPopupDepth = 1000;

private:
    engine::Routine ErrorRoutine(std::shared_ptr<PopupData> data);

    static inline engine::Ref<MessagePopupManager> _instance;
    bool _isPopupOpen = false;
    UIAction _confirmAction;
    UIAction _cancelAction;
    PopupType _popupType = PopupType::MessagePopup;
};

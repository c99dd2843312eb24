#pragma once
// The common popup for plain messages (the template of PopupType::MessagePopup): a message,
// an optional second line, and either one button ("cm_bt_ok" or a given text) or two. The
// chosen button's action becomes the close action and runs once the popup has closed.

#include <string>

#include "engine/core/object.h"
#include "game/ui/vx_common_popup.h"

namespace engine {
class UILabel;
}

class MessagePopup : public VXCommonPopup {
public:
    static void Describe(engine::Type<MessagePopup>& type);

    void Init(UIAction confirmAction = {}, UIAction cancelAction = {},
              E_MSG_POPUP_STATE eSizeState = E_MSG_POPUP_STATE_NORMAL);
    void Init(const std::string& message, UIAction confirmAction = {}, UIAction cancelAction = {},
              E_MSG_POPUP_STATE eSizeState = E_MSG_POPUP_STATE_NORMAL);
    void Init(const std::string& message, const std::string& lhstext, UIAction confirmAction = {},
              UIAction cancelAction = {}, E_MSG_POPUP_STATE eSizeState = E_MSG_POPUP_STATE_NORMAL);
    void Init(const std::string& message, const std::string& lhstext, const std::string& rhstext,
              UIAction confirmAction = {}, UIAction cancelAction = {},
              E_MSG_POPUP_STATE eSizeState = E_MSG_POPUP_STATE_NORMAL);
    void SetSubMessage(const std::string& subMessage);

    bool isConfirmPopup() const { return _isConfirmPopup; }
    void SetConfirmPopup(bool confirm);

    void OnConfirmButtonClicked();
    void OnCloseButtonClicked() override;

    engine::Ref<engine::UILabel> _messageLabel, _subMessageLabel, _labelLhs, _labelRhs;
    engine::Ref<engine::Node> _goConfirm, _goSelect;

    static constexpr int kSmallWidth = 474, kSmallHeight = 286;
    static constexpr int kNormalWidth = 554, kNormalHeight = 396;

private:
    void InitSingle(const std::string* message, const std::string& buttonText, UIAction confirmAction,
                    UIAction cancelAction, E_MSG_POPUP_STATE eSizeState);
    void ApplySizeState(E_MSG_POPUP_STATE state);

    UIAction _confirmAction, _cancelAction;
    E_MSG_POPUP_STATE ePopupSizeState = E_MSG_POPUP_STATE_NORMAL;
    bool _isConfirmPopup = true;
};

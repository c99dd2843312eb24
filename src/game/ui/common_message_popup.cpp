/*
 * Fills a message popup and decides which action its closing will run. Each Init form stores a
 * confirm and a cancel action, picks the one-button or two-button layout and sets the background
 * size. The button handlers then copy the chosen action into _closeAction and hand over to the
 * base class's close.
 */
#include "game/ui/common_message_popup.h"

#include "engine/core/node.h"
#include "engine/ui/label.h"
#include "game/ui/yu_utils.h"

using namespace engine;

void MessagePopup::Describe(Type<MessagePopup>& type) {
    type.Base<VXCommonPopup>()
        .Field("_messageLabel", &MessagePopup::_messageLabel)
        .Field("_subMessageLabel", &MessagePopup::_subMessageLabel)
        .Field("_labelLhs", &MessagePopup::_labelLhs)
        .Field("_labelRhs", &MessagePopup::_labelRhs)
        .Field("_goConfirm", &MessagePopup::_goConfirm)
        .Field("_goSelect", &MessagePopup::_goSelect)
        .Method("OnConfirmButtonClicked", &MessagePopup::OnConfirmButtonClicked)
        .Method("OnCloseButtonClicked", &MessagePopup::OnCloseButtonClicked);
}

// The two button groups exclude each other: exactly one is switched on, as far as both are bound.
void MessagePopup::SetConfirmPopup(bool confirm) {
    _isConfirmPopup = confirm;
    if (_goConfirm) _goConfirm->SetActive(confirm);
    if (_goSelect) _goSelect->SetActive(!confirm);
}

// Shared by the one-button forms. A null message leaves the label's present text alone, which is
// how the form without a message keeps the wording already there.
void MessagePopup::InitSingle(const std::string* message, const std::string& buttonText, UIAction confirmAction,
                              UIAction cancelAction, E_MSG_POPUP_STATE eSizeState) {
    if (message && _messageLabel) _messageLabel->SetText(*message);
    _closeAction = {};
    _confirmAction = std::move(confirmAction);
    _cancelAction = std::move(cancelAction);
    SetConfirmPopup(true);
    if (_goConfirm)
        if (auto* label = YUUtils::FindComponent<UILabel>(_goConfirm.Get(), "UILabel")) label->SetText(buttonText);
    ApplySizeState(eSizeState);
}

void MessagePopup::Init(UIAction confirmAction, UIAction cancelAction, E_MSG_POPUP_STATE eSizeState) {
    InitSingle(nullptr, YUUtils::GetText("cm_bt_ok"), std::move(confirmAction), std::move(cancelAction), eSizeState);
}

void MessagePopup::Init(const std::string& message, UIAction confirmAction, UIAction cancelAction,
                        E_MSG_POPUP_STATE eSizeState) {
    InitSingle(&message, YUUtils::GetText("cm_bt_ok"), std::move(confirmAction), std::move(cancelAction), eSizeState);
}

// The second string is the caption of the single button here; only a third string brings up the
// two-button layout.
void MessagePopup::Init(const std::string& message, const std::string& lhstext, UIAction confirmAction,
                        UIAction cancelAction, E_MSG_POPUP_STATE eSizeState) {
    InitSingle(&message, lhstext, std::move(confirmAction), std::move(cancelAction), eSizeState);
}

void MessagePopup::Init(const std::string& message, const std::string& lhstext, const std::string& rhstext,
                        UIAction confirmAction, UIAction cancelAction, E_MSG_POPUP_STATE eSizeState) {
    if (_messageLabel) _messageLabel->SetText(message);
    _confirmAction = std::move(confirmAction);
    _cancelAction = std::move(cancelAction);
    SetConfirmPopup(false);
    if (_labelLhs) _labelLhs->SetText(lhstext);
    if (_labelRhs) _labelRhs->SetText(rhstext);
    ApplySizeState(eSizeState);
}

void MessagePopup::ApplySizeState(E_MSG_POPUP_STATE state) {
    ePopupSizeState = state;
    // Only SMALL gets 474 x 286; every other state falls to 554 x 396.
    if (state == E_MSG_POPUP_STATE_SMALL)
        SetBGSize(kSmallWidth, kSmallHeight);
    else
        SetBGSize(kNormalWidth, kNormalHeight);
}

// No Init form touches this label, so its text stays until it is set here.
void MessagePopup::SetSubMessage(const std::string& subMessage) {
    if (_subMessageLabel) _subMessageLabel->SetText(subMessage);
}

void MessagePopup::OnConfirmButtonClicked() {
    // The action has to be in place before the base close starts. The call names VXCommonPopup
    // because this class's own OnCloseButtonClicked would put the cancel action over it.
    _closeAction = _confirmAction;
    VXCommonPopup::OnCloseButtonClicked();
}

// Closing through this override counts as cancelling. With no cancel action given, _closeAction
// becomes empty, which also drops an earlier choice.
void MessagePopup::OnCloseButtonClicked() {
    _closeAction = _cancelAction;
    VXCommonPopup::OnCloseButtonClicked();
}

MABREL_COMPONENT(MessagePopup)

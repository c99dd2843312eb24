/*
 * Turns each request for a message box into a PopupData and hands it to the popup queue of
 * UIManager, which does the showing. The plain boxes are variations on PushMessage that fix the
 * button labels, the size and sometimes the tone. Network errors go through ErrorRoutine instead,
 * which lifts the input locks, waits for the popup to be made and then watches over it. Without a
 * UIManager no message is shown, though an error still lifts the locks.
 */
#include "game/ui/message_popup_manager.h"

#include "engine/core/log.h"
#include "engine/ui/panel.h"
#include "game/ui/ui_hooks.h"
#include "game/ui/ui_manager.h"
#include "game/ui/yu_utils.h"

using namespace engine;

void MessagePopupManager::Describe(Type<MessagePopupManager>&) {}

// Null until Awake has run and again after OnDestroy. A miss is logged as an error, so a caller
// that merely wants to know whether the service is there should ask Exists().
MessagePopupManager* MessagePopupManager::instance() {
    if (MessagePopupManager* held = _instance.Get()) return held;
    Log::Error("{}", "instance is null");
    return nullptr;
}

void MessagePopupManager::Awake() { _instance = Ref<MessagePopupManager>(this); }

void MessagePopupManager::OnDestroy() {
    // Clears the reference only if it still points here: a newer component that registered itself
    // in Awake must not be lost when an older one goes.
    if (_instance.SameAs(this)) _instance.Reset();
}

void MessagePopupManager::PushMessage(const std::string& message, UIAction confirmAction, UIAction cancelAction,
                                      const std::string& lhsText, const std::string& rhsText, bool isHighPriority,
                                      E_MSG_POPUP_STATE eSizeState, MessageTone tone) {
    Log::Info("{}", "PushMessage : " + message);
    PushMessage(PopupType::MessagePopup, message, std::move(confirmAction), std::move(cancelAction), lhsText, rhsText,
                isHighPriority, eSizeState, tone);
}

// The type argument is unnamed and does not reach the PopupData. With no UIManager the message and
// both its actions are dropped, so neither action runs.
void MessagePopupManager::PushMessage(PopupType, const std::string& message, UIAction confirmAction,
                                      UIAction cancelAction, const std::string& lhsText, const std::string& rhsText,
                                      bool isHighPriority, E_MSG_POPUP_STATE eSizeState, MessageTone tone) {
    UIManager* manager = UIManager::instance();
    if (!manager) return;
    auto data = std::make_shared<PopupData>();
    data->message = message;
    data->confirmAction = std::move(confirmAction);
    data->cancelAction = std::move(cancelAction);
    data->lhsText = lhsText;
    data->rhsText = rhsText;
    data->isHighPriority = isHighPriority;
    data->eSizeState = eSizeState;
    data->tone = tone;
    StartRoutine(manager->PushPopupData(std::move(data)));
}

void MessagePopupManager::ShowHighPriorityMessage(const std::string& message, UIAction confirmAction,
                                                  UIAction cancelAction, const std::string& lhsText,
                                                  const std::string& rhsText, E_MSG_POPUP_STATE ePopupState) {
    // The lock is lifted before the message is queued, and even if no UIManager is there to queue
    // it. The hook is optional, hence the test.
    if (auto& unlock = UIHooks::Get().setPacketInputEnable) unlock(true);
    Log::Info("{}", "PushMessage : " + message);
    PushMessage(PopupType::MessagePopup, message, std::move(confirmAction), std::move(cancelAction), lhsText, rhsText,
                true, ePopupState, MessageTone::Error);
}

void MessagePopupManager::MessageBox(const std::string& message, UIAction confirmAction) {
    // A single button carries its label in lhsText and leaves rhsText empty. In the overload with
    // a cancel action, lhsText is the cancel label and OK moves to rhsText.
    PushMessage(message, std::move(confirmAction), {}, YUUtils::GetText("cm_bt_ok"), {}, false,
                E_MSG_POPUP_STATE_OKCANCEL);
}

void MessagePopupManager::MessageBox(const std::string& message, UIAction confirmAction, UIAction cancelAction) {
    PushMessage(message, std::move(confirmAction), std::move(cancelAction), YUUtils::GetText("cm_bt_cancel"),
                YUUtils::GetText("cm_bt_ok"), false, E_MSG_POPUP_STATE_OKCANCEL);
}

void MessagePopupManager::AlertBox(const std::string& message, MessageTone tone, UIAction confirmAction) {
    PushMessage(message, std::move(confirmAction), {}, YUUtils::GetText("cm_bt_ok"), {}, false,
                E_MSG_POPUP_STATE_OKCANCEL, tone);
}

void MessagePopupManager::KeptMessageBox(const std::string& message, UIAction confirmAction) {
    Log::Info("{}", "PushMessage : " + message);
    UIManager* manager = UIManager::instance();
    if (!manager) return;
    auto data = std::make_shared<PopupData>();
    data->message = message;
    data->confirmAction = std::move(confirmAction);
    data->lhsText = YUUtils::GetText("cm_bt_ok");
    data->eSizeState = E_MSG_POPUP_STATE_OKCANCEL;
    data->tone = MessageTone::Notice;
    // PushMessage has no parameter for this flag, which is why the data is filled in here. Fields
    // not set here keep the defaults of PopupData.
    data->mustAnswer = true;
    StartRoutine(manager->PushPopupData(std::move(data)));
}

void MessagePopupManager::PushErrorMessage(const std::string& message, UIAction confirmAction, UIAction cancelAction,
                                           const std::string& lhsText, const std::string& rhsText, bool isHighPriority,
                                           E_MSG_POPUP_STATE eSizeState, MessageTone tone) {
    Log::Info("{}", "PushMessage : " + message);
    auto data = std::make_shared<PopupData>();
    data->message = message;
    data->confirmAction = std::move(confirmAction);
    data->cancelAction = std::move(cancelAction);
    data->lhsText = lhsText;
    data->rhsText = rhsText;
    data->isHighPriority = isHighPriority;
    data->eSizeState = eSizeState;
    data->tone = tone;
    data->mustAnswer = true;
    // There is no check for a UIManager at this point, because ErrorRoutine has to lift the input
    // locks first, whether or not the message can be shown.
    StartRoutine(ErrorRoutine(std::move(data)));
}

namespace {
// Each hook may be unset and is tested on its own, so one that is missing does not keep the others
// from running. SetInputEnable is static and needs no UIManager instance.
void ReleaseInputLocks() {
    auto& hooks = UIHooks::Get();
    if (hooks.setUIInputEnable) hooks.setUIInputEnable(true);
    if (hooks.setPacketInputEnable) hooks.setPacketInputEnable(true);
    if (hooks.hideLoading) hooks.hideLoading();
    UIManager::SetInputEnable(true);
}
}  // namespace

Routine MessagePopupManager::ErrorRoutine(std::shared_ptr<PopupData> data) {
    ReleaseInputLocks();
    UIManager* manager = UIManager::instance();
    if (!manager) co_return;
    // The manager can be destroyed while the routine waits for the popup, so after the wait it is
    // reached only through this reference, never through the raw pointer.
    Ref<UIManager> managerRef(manager);
    co_await manager->PushPopupData(std::move(data));
    if (!managerRef) co_return;
    // Once more now that it stands: a screen tapped while it was being made may have locked
    // input for a request of its own, which waits behind this answer.
    ReleaseInputLocks();
    // Above the super panel until the next depth pass of the POPUP layer.
    Node* popup = managerRef->GetUIObject(E_UI_LAYER_POPUP, "UI_MessagePopup");
    // The popup may already be gone by now, for instance answered at once; then there is nothing
    // to lift or to watch.
    if (!popup) co_return;
    if (auto* panel = popup->GetComponentInChildren<UIPanel>(true)) panel->SetDepth(kErrorPopupDepth);
    // A screen tapped as the message was being made may still go on to show the loading
    // overlay for a request that waits behind this answer: the overlay, with its blocker,
    // never stands over the message while the message waits for its answer.
    for (Ref<Node> shown(popup); shown && shown->ActiveInHierarchy(); co_await NextFrame()) {
        // The first pass runs at once, later ones once a frame, until the popup is destroyed or no
        // longer active. The hooks are fetched anew each time, so one set or cleared in the
        // meantime is respected.
        auto& hooks = UIHooks::Get();
        if (hooks.hideLoading) hooks.hideLoading();
    }
}

void MessagePopupManager::RemoveAllPopup() {
    _isPopupOpen = false;
    _confirmAction = {};
    _cancelAction = {};
    _popupType = PopupType::MessagePopup;
}

MABREL_COMPONENT(MessagePopupManager)

// The manager's message-popup queue: one message popup is created at a time, each takes
// the oldest queued message.
#include <algorithm>

#include "engine/core/log.h"
#include "game/ui/routine_guard.h"
#include "game/ui/screens.h"
#include "game/ui/ui_base.h"
#include "game/ui/ui_manager.h"
#include "game/ui/ui_message_popup.h"

using namespace engine;

Routine UIManager::PushPopupMessage(std::string message, UIAction confirmAction, UIAction cancelAction,
                                    std::string cancelText, std::string okText, bool isHighPriority,
                                    E_MSG_POPUP_STATE eSizeState) {
    auto data = std::make_shared<PopupData>();
    data->message = std::move(message);
    data->confirmAction = std::move(confirmAction);
    data->cancelAction = std::move(cancelAction);
    data->lhsText = std::move(cancelText);
    data->rhsText = std::move(okText);
    data->isHighPriority = isHighPriority;
    data->eSizeState = eSizeState;
    co_await PushPopupData(std::move(data));
}

Routine UIManager::PushPopupData(std::shared_ptr<PopupData> data) {
    while (isPopupOpening) co_await NextFrame();
    Log::Info("{}", "PushPopupMessage message = " + data->message);
    if (data->isHighPriority && IsExistHighPriorityPopup()) {
        if (!data->mustAnswer) co_return;  // dropped: another high-priority message is up
        // An error waits its turn instead: its sender waits for the answer.
        while (isPopupOpening || IsExistHighPriorityPopup()) co_await NextFrame();
    }
    AddPopupData(std::move(data));
    isPopupOpening = true;
    // The popup is made by the manager: a sender that goes away while it is being made (a
    // shop closed in that frame) neither loses its message nor leaves the queue shut.
    if (CanHostRoutines())
        co_await StartRoutine(MakePopupUI());
    else
        co_await MakePopupUI();
}

std::shared_ptr<PopupData> UIManager::GetPopupData() {
    if (m_PopupDataQueue.empty()) return nullptr;
    auto data = std::move(m_PopupDataQueue.front());
    m_PopupDataQueue.pop_front();
    return data;
}

bool UIManager::IsExistHighPriorityPopup() const {
    for (auto& data : m_PopupDataQueue)
        if (data && data->isHighPriority) return true;
    if (auto* list = List(E_UI_LAYER_POPUP))
        for (auto& ref : *list)
            if (Node* obj = ref.Get())
                if (auto* popup = obj->GetComponent<UIMessagePopup>(); popup && popup->IsHighPriority()) return true;
    return false;
}

namespace {
// The stage's result screens, which show the board through them: a message over one of
// them lets it show through too, instead of dimming it.
constexpr const char* kSeeThroughResults[] = {"UI_ResultClear",
                                              "UI_ResultFail",
                                              "UI_ResultLevelUp",
                                              "UI_ResultClear_EventStage",
                                              "UI_ResultClear_StageContinuousClearEvent",
                                              "UI_ResultClear_RewardList"};
bool StageResultOpen() {
    return std::ranges::any_of(kSeeThroughResults, [](const char* name) { return Screens::IsOpen(name); });
}
}  // namespace

Routine UIManager::MakePopupUI() {
    if (m_PopupDataQueue.empty()) {
        isPopupOpening = false;
        co_return;
    }
    // However it ends, the next message may open.
    RoutineGuard opening([this] { isPopupOpening = false; });
    E_UI_CREATE_MODE mode = StageResultOpen() ? E_UI_CREATE_MODE_ADDITIVE_TRANSPARENT : E_UI_CREATE_MODE_ADDITIVE;
    co_await CreateUIAsync(E_UI_LAYER_POPUP, "UI_MessagePopup", mode, true, false);
}

void UIManager::RequeueUnanswered(std::shared_ptr<PopupData> data) {
    if (!data || data->answered) return;
    m_PopupDataQueue.push_front(data);
    // The queued copy opens with the next popup; open one now unless one is being made.
    if (!isPopupOpening && CanHostRoutines()) {
        isPopupOpening = true;
        StartRoutine(MakePopupUI());
    }
}

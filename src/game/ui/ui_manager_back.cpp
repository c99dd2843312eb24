// The back key, the back-button stack of suspended screens and the screen queue.
#include "engine/core/log.h"
#include "engine/platform/input.h"
#include "engine/render/layers.h"
#include "engine/ui/panel.h"
#include "game/core/player_place.h"
#include "game/core/tutorial_hooks.h"
#include "game/ui/message_popup_manager.h"
#include "game/ui/popup_anchor.h"
#include "game/ui/tool_presence.h"
#include "game/ui/ui_base.h"
#include "game/ui/ui_hooks.h"
#include "game/ui/ui_manager.h"
#include "game/ui/ui_message_popup.h"
#include "game/ui/window_step.h"
#include "game/ui/yu_utils.h"

using namespace engine;

namespace {
// An unset hook counts as a plain no, so the back key still works when nobody has registered the
// query.
bool Holds(const std::function<bool()>& query) { return query && query(); }
}  // namespace

// Runs the window step first, then works out whether a lesson is on before it looks at the key.
// The key goes to one taker at a time: the screen that claims it, then the popup anchor, and only
// then RemoveTop.
void UIManager::Update() {
    StepWindowsUnderBar(node(), StatusBarObject(), m_dicUIObj[E_UI_LAYER_POPUP]);
    const auto& tutorials = TutorialHooks::Get();
    const bool lesson = Holds(tutorials.isTutorialOnProgress) || Holds(tutorials.inputLocked);
    // Done ahead of the key test, so a quit question already open goes away as soon as a lesson
    // starts, without a key press.
    if (lesson) WithdrawQuitQuestion();
    if (!Input::GetKeyUp(Key::Escape)) return;
    // A lesson leads the screens itself: the key neither closes what it points at nor asks a
    // question under its blocker.
    if (ToolPresence::EditorRuns() || lesson || ScreenTakesBackKey()) return;
    // The standing anchor of the common popups asks first: false when it took the key.
    if (PopupAnchor::Exists() && !PopupAnchor::instance()->OnBackButtonClicked()) return;
    RemoveTop();
}

// Tries the popup layer, then the main layer, then the stage's hook, and stops at the first that
// takes the key. The limits differ: 0 lets the last popup close, while 1 keeps the bottom main
// screen, so with one main screen and no popups the key goes on to the hook and then to the quit
// question.
void UIManager::RemoveTop() {
    if (!IsInputEnable()) return;
    if (CloseTopUI(E_UI_LAYER_POPUP, 0)) return;
    if (CloseTopUI(E_UI_LAYER_MAIN, 1)) return;
    if (Holds(UIHooks::Get().stageBackKey)) return;
    // The screens of the common and quest layers stay; the question is asked over them (a
    // lesson that begins under it takes it back, see Update).
    if (auto* popups = MessagePopupManager::instance())
        // One OK button that leaves the game, and the close button that stays.
        popups->PushMessage(YUUtils::GetText("TEXT_SYSTEM_QUIT"), Callback<>(this, &UIManager::QuitGame),
                            Callback<>(this, &UIManager::OnCancelQuit), {}, {}, false, E_MSG_POPUP_STATE_SMALL);
}

void UIManager::WithdrawQuitQuestion() {
    // The question has no name of its own; it is recognised by its confirm action, which must stay
    // the same object and method that RemoveTop passes.
    const UIAction quit(this, &UIManager::QuitGame);
    // Walks from the top index down, so a popup that leaves the list while being closed does not
    // shift the ones still to be visited.
    for (int i = GetUICount(E_UI_LAYER_POPUP) - 1; i >= 0; --i) {
        Node* node = GetUIObject(E_UI_LAYER_POPUP, i);
        auto* popup = node && !node->IsDestroying() ? node->GetComponent<UIMessagePopup>() : nullptr;
        if (popup && popup->Data() && !popup->Data()->answered && popup->Data()->confirmAction == quit)
            popup->OnBackButtonClicked();
    }
}

void UIManager::QuitGame() {
    if (auto& quit = UIHooks::Get().quitGame) quit();
}

// True means the key was used up, even if the screen's own back handler chooses to stay open. The
// list must hold more than minCount entries: with minCount 1, a list of one returns false and a
// list of two closes its top.
bool UIManager::CloseTopUI(E_UI_LAYER layer, int minCount) {
    auto* list = List(layer);
    if (!list || static_cast<int>(list->size()) <= minCount) return false;
    Node* top = TopOf(layer);
    if (!top) return false;
    if (auto* screen = top->GetComponent<UIBase>())
        screen->OnBackButtonClicked();
    else
        RemoveUI(layer, top, false);
    return true;
}

// Suspends a screen: what is needed to make it again by name is recorded first, then the screen is
// removed. An older entry of the same name is dropped, so each name is listed once, at its latest
// place.
void UIManager::AddBackButtonList(UIBase* uiBase, UIAction completeAction) {
    if (!uiBase) return;
    RemoveUIFromButtonList(uiBase);
    Log::Error("{}", "AddBackButtonList name = " + uiBase->Name());
    BackButtonUIInfo info;
    info.strUIName = uiBase->Name();
    info.eUILayer = uiBase->m_uiLayer;
    info.strLayerName = Layers::LayerToName(uiBase->node().Layer());
    info.bPopupAni = uiBase->m_bDoPopupAni;
    info.complete = std::move(completeAction);
    m_backButtonUIList.push_back(std::move(info));
    RemoveUI(uiBase->m_uiLayer, uiBase->GetNode(), false);
}

void UIManager::RemoveUIFromButtonList(UIBase* uiBase) {
    if (!uiBase) return;
    Log::Error("{}", "RemoveUIFromButtonList name = " + uiBase->Name());
    auto it = std::find_if(m_backButtonUIList.begin(), m_backButtonUIList.end(),
                           [&](const BackButtonUIInfo& e) { return e.strUIName == uiBase->Name(); });
    if (it != m_backButtonUIList.end()) m_backButtonUIList.erase(it);
}

// Closes a screen and brings back the one on top of the stack, either through its stored action or
// by creating it again by name. The revived entry stays listed until its own screen goes back or
// is suspended again.
void UIManager::OnBackButtonClicked(UIBase* uiBase) {
    if (!uiBase) return;
    RemoveUIFromButtonList(uiBase);
    // Name and layer are copied now because the steps below run other code, and the removal at the
    // end must not depend on the screen still being there.
    std::string name = uiBase->Name();
    E_UI_LAYER layer = uiBase->m_uiLayer;
    uiBase->node().SetActive(false);
    if (!m_backButtonUIList.empty()) {
        Log::Error("{}", "m_backButtonUIList.Count = " + std::to_string(m_backButtonUIList.size()));
        for (size_t i = 0; i < m_backButtonUIList.size(); ++i)
            Log::Error("{}", "m_backButtonUIList item" + std::to_string(i) + " : " + m_backButtonUIList[i].strUIName);
        BackButtonUIInfo& top = m_backButtonUIList.back();
        Log::Error("{}", "objRevive name = " + top.strUIName);
        if (top.complete) {
            Log::Error("{}", "reviveInfo.complete != null");
            // Moved out before the call, since the action may change the stack and leave `top`
            // dangling. The entry keeps no action, so a later return to it creates the screen by
            // name.
            UIAction complete = std::move(top.complete);
            top.complete = {};
            complete();
        } else {
            // A copy, because creating the screen may alter the list that `top` points into.
            BackButtonUIInfo revive = top;
            CreateUINow(revive.eUILayer, revive.strUIName, E_UI_CREATE_MODE_ADDITIVE, revive.bPopupAni, false);
        }
    } else {
        auto& hooks = UIHooks::Get();
        if (PlayerPlace::InTown() && hooks.setTownSoundMute) hooks.setTownSoundMute(false);
    }
    RemoveUI(layer, name);
}

// ---- the screen queue ---------------------------------------------------------------------------------

void UIManager::QueueUI(E_UI_LAYER layer, const std::string& resName, E_UI_CREATE_MODE createMode, bool bIsPopupAni,
                        bool bForcedToPopup, std::function<void(UIBase*)> next) {
    m_reservedUI.push_back({layer, resName, createMode, bIsPopupAni, bForcedToPopup, std::move(next)});
    // One routine drains the whole queue; a request made while it runs, even from a `next`
    // callback, just joins the end.
    if (!coReserved.IsRunning()) coReserved = StartRoutine(RunQueue());
}

Routine UIManager::RunQueue() {
    while (!m_reservedUI.empty()) {
        // Taken off the queue before the screen is made, so requests added meanwhile cannot
        // disturb it.
        ReservedUI request = std::move(m_reservedUI.front());
        m_reservedUI.pop_front();
        UIBase* created = CreateUINow(request.layer, request.resName, request.createMode, request.bIsPopupAni,
                                      request.bForcedToPopup);
        Ref<UIBase> screen(created);
        // Called even when creation failed, so `next` must accept null.
        if (request.next) request.next(created);
        // A screen that could not be made, or that `next` closed at once, is not waited for.
        if (!screen || screen->IsDestroying() || !GetUIObject(request.layer, request.resName)) continue;
        co_await WaitForUIClose(screen, {});
    }
    coReserved = {};
}

// Waits without a time limit for a screen of this name to appear, then for it to go. A new screen
// under the same name has another node, so the first one counts as closed.
Routine UIManager::WaitForUIClose(E_UI_LAYER layer, std::string name) {
    UIBase* found = GetUIBase(layer, name);
    while (!found) {
        co_await Seconds(kBackWaitSeconds);
        found = GetUIBase(layer, name);
    }
    Ref<UIBase> screen(found);
    Log::Info("{}", "layer = " + std::string(LayerName(layer)) + " name = " + name);
    while (screen && !screen->IsDestroying() && GetUIObject(layer, name) == screen->GetNode())
        co_await Seconds(kBackWaitSeconds);
}

Routine UIManager::WaitForUIClose(Ref<UIBase> uiBase, UIAction onClose) {
    while (!uiBase) co_await Seconds(kBackWaitSeconds);
    E_UI_LAYER layer = uiBase->m_uiLayer;
    std::string name = uiBase->Name();
    Log::Info("{}", "layer = " + std::string(LayerName(layer)) + " name = " + name);
    // Looks for this very node in its layer's list rather than for its name, so a namesake does
    // not prolong the wait.
    auto listed = [&] {
        if (!uiBase || uiBase->IsDestroying()) return false;
        auto* list = List(uiBase->m_uiLayer);
        return list &&
               std::any_of(list->begin(), list->end(), [&](const Ref<Node>& r) { return r.SameAs(uiBase->GetNode()); });
    };
    while (listed()) co_await Seconds(kBackWaitSeconds);
    Log::Info("{}", "Closed!");
    onClose();
}

void UIManager::WaitForUIQuestClose(UIAction next) { StartRoutine(QuestCloseWaiter(std::move(next))); }

Routine UIManager::QuestCloseWaiter(UIAction next) {
    // A quest screen that appears by the next frame is still waited for. With none open, `next`
    // runs after two frames.
    co_await NextFrame();
    while (IsQuestScreenOpen()) co_await NextFrame();
    co_await NextFrame();
    next();
}

bool UIManager::IsQuestScreenOpen() {
    Node* quest = GetUIObject(E_UI_LAYER_POPUP, kQuestScreen);
    // A screen being destroyed may still be listed but already counts as closed.
    return quest && !quest->IsDestroying();
}

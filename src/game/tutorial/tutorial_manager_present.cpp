// What the manager offers the scripts to draw with: dialogs, guide pages, focused copies
// of buttons, marks, holes, ordering below a root and two screen measures. Most forward
// to the overlay.

#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/physics/collider.h"
#include "engine/render/drawable.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/panel.h"
#include "engine/ui/ui_root.h"
#include "engine/ui/widget.h"
#include "engine/values/enum_names.h"
#include "game/lobby/ui_main_menu.h"
#include "game/lobby/ui_main_status.h"
#include "game/tutorial/tutorial_manager.h"
#include "game/tutorial/ui_character_dialog.h"
#include "game/tutorial/ui_tutorial.h"
#include "game/ui/ui_dialog.h"
#include "game/ui/ui_manager.h"
#include "game/ui/yu_utils.h"

using engine::Node;
using engine::Ref;
using engine::Routine;
using engine::Vec2;
using engine::Vec3;

namespace {
constexpr double kPoll = 0.1;
constexpr float kSafeAreaHalfHeight = 603, kSafeAreaPad = 40;

// Visits a node before its children. An inactive node ends the walk for its whole subtree, so
// active children below it are left untouched. A null root does nothing.
template <class F>
void ForEachActive(Node* root, F&& f) {
    if (!root || !root->ActiveSelf()) return;
    f(root);
    for (size_t i = 0; i < root->ChildCount(); ++i) ForEachActive(root->Child(i), f);
}
}  // namespace

// ---- dialogs and guide pages ----------------------------------------------------------------------

Routine TutorialManager::ShowDialog(int tutorial_order, int focusedIdx, std::string strText, bool bDimming,
                                    int nLabelWidth, std::string strButtonText, E_DIALOG_TYPE eDialogType, int depth,
                                    int sortingOrder, E_UI_CREATE_MODE eCreateMode) {
    (void)nLabelWidth;  // the window is always laid out at 472
    // The manager can be destroyed while this routine is suspended, so it is held by a Ref and
    // tested after the wait instead of relying on `this`.
    Ref<TutorialManager> self(this);
    // A line beside a focus step takes no taps; every other line is confirmed by a tap.
    if (UIDialog* dialog = UIDialog::instance()) {
        dialog->SetEnableInputBlocker(true);
        dialog->SetColliderEnabled("Button_Dialog", true);
    }
    // The window is created only when none stands; later lines of a lesson reuse it.
    if (!UIDialog::instance())
        if (UIManager* ui = UIManager::instance())
            co_await ui->CreateUIAsync(E_UI_LAYER_QUEST, "ui_dialog", eCreateMode, true, false);
    if (!self) co_return;
    if (UITutorial* overlay = uiTutorial()) {
        overlay->SetInputLock(true);
        overlay->SetDimmingTuto(bDimming);
        overlay->ShowDialog(focusedIdx, strText, strButtonText, eDialogType, depth, sortingOrder);
        overlay->SetTutorialImageByOrder(tutorial_order, true);
    }
    // The instance is fetched again because the window may have been created during the wait
    // above. The routine ends only once the line is confirmed, so a script can show its lines one
    // after another with co_await.
    if (UIDialog* dialog = UIDialog::instance()) co_await dialog->WaitForConfirmNext();
}

// The variant that returns at once: it neither creates the dialog window nor waits for a
// confirming tap, and it leaves the window's input blocker as it is. A script uses it when
// something else, such as a focused button, ends the step. Depth and sorting order are fixed at
// 1000, the defaults of ShowDialog.
void TutorialManager::ShowDialogNow(int tutorial_order, int focusedIdx, const std::string& strText, bool bDimming,
                                    int nLabelWidth, const std::string& strButtonText, E_DIALOG_TYPE eDialogType) {
    (void)nLabelWidth;
    UITutorial* overlay = uiTutorial();
    if (!overlay) return;
    overlay->SetInputLock(true);
    overlay->SetDimmingTuto(bDimming);
    overlay->ShowDialog(focusedIdx, strText, strButtonText, eDialogType, 1000, 1000);
    overlay->SetTutorialImageByOrder(tutorial_order, true);
}

void TutorialManager::ShowTutorialImage(int order) {
    if (UITutorial* overlay = uiTutorial()) overlay->SetTutorialImageByOrder(order, true);
}

Routine TutorialManager::ShowTutorialGuide(std::string strPrefabName, int nCurPage, int nMaxPage) {
    Ref<TutorialManager> self(this);
    // The guide window is kept between pages: the first page creates it, and the following ones
    // only change its content through the overlay.
    if (!UITutorialGuide::instance())
        if (UIManager* ui = UIManager::instance())
            co_await ui->CreateUIAsync(E_UI_LAYER_QUEST, "UI_TutorialGuide", E_UI_CREATE_MODE_ADDITIVE, true, true);
    if (!self) co_return;
    if (UITutorial* overlay = uiTutorial()) overlay->ShowTutorialGuide(strPrefabName, nCurPage, nMaxPage);
    if (UITutorialGuide* guide = UITutorialGuide::instance()) co_await guide->WaitForConfirmNext(3);
}

Routine TutorialManager::ShowCharacterDialog() {
    Ref<TutorialManager> self(this);
    if (UIManager* ui = UIManager::instance())
        co_await ui->CreateUIAsync(E_UI_LAYER_POPUP, "UI_CharacterDialog", E_UI_CREATE_MODE_ADDITIVE_NO_BLOCK, false,
                                   false);
    while (self && !UICharacterDialog::instance()) co_await engine::Seconds(kPoll);
    // The loop above ends either because the window exists or because the manager is gone. Past
    // this test the instance is therefore set, and nothing suspends before it is used.
    if (!self) co_return;
    UICharacterDialog::instance()->ShowDialog(YUUtils::GetText("TEXT_TUTO_8_049"), Vec3(-370, 0, 0));
}

void TutorialManager::SetDimming(bool bDimmed) {
    if (UITutorial* overlay = uiTutorial()) overlay->SetDimmingTuto(bDimmed);
}
bool TutorialManager::IsDimming() const { return uiTutorial() && uiTutorial()->IsDarkened(); }

// Meant to be called repeatedly. With a dark veil and a message standing, the first call lifts the
// darkening and sets _lifted; further calls change nothing while the message stands; the first
// call after it has gone restores the veil through Done. If the veil was not dark to begin with,
// _lifted stays false and nothing is darkened afterwards.
void TutorialManager::MessageInSight::Poll() {
    TutorialManager* manager = TutorialManager::instance();
    UIManager* ui = UIManager::Exists() ? UIManager::instance() : nullptr;
    if (!manager || !ui) return;
    const Node* message = ui->GetUIObject(E_UI_LAYER_POPUP, "UI_MessagePopup");
    const bool standing = message && message->ActiveInHierarchy();
    if (standing && !_lifted && manager->IsDimming()) {
        manager->SetDimming(false);
        _lifted = true;
    } else if (!standing) {
        Done();
    }
}

// Does nothing unless this object lifted the darkening, so it may be called twice. There is no
// destructor to do it: a lesson that stops polling while the message still stands has to call Done
// itself.
void TutorialManager::MessageInSight::Done() {
    if (!_lifted) return;
    _lifted = false;
    if (TutorialManager* manager = TutorialManager::instance()) manager->SetDimming(true);
}

// ---- focus and marks ----------------------------------------------------------------------------------

Node* TutorialManager::FocusUI(E_UI_LAYER layer, const std::string& strResName, const std::string& objName,
                               bool bDuplicate, bool bPop, std::function<void(Node*)> action) {
    // Looks once and does not wait: the result is null when the screen or the object is not there
    // at this moment. Otherwise it is the screen's own node, not the attached one, which only
    // `action` receives.
    UIManager* ui = UIManager::instance();
    Node* screen = ui ? ui->GetUIObject(layer, strResName) : nullptr;
    if (!screen) return nullptr;
    Node* found = YUUtils::FindGameObject(screen, objName);
    UITutorial* overlay = uiTutorial();
    if (!found || !overlay) return found;
    Node* attached = overlay->AttachUI(found, bDuplicate);
    // The original is hidden so that it does not show beside its copy. Nothing here switches it on
    // again, so the caller needs the returned node to do that when the step is over.
    if (bDuplicate) found->SetActive(false);
    if (action) action(attached);
    if (bPop) overlay->ShowScaleAni(attached);
    return found;
}

Routine TutorialManager::FocusUIForClick(E_UI_LAYER layer, std::string strResName, std::string objName,
                                         std::string strWaitBtnName, Vec3 vecOffset, bool bShowArrow,
                                         std::function<void(Node*)> onComplete) {
    Ref<TutorialManager> self(this);
    Ref<Node> screen;
    // The screen may still be opening when the lesson gets here, so it is polled for until it
    // exists or the manager goes.
    while (self && !(screen = Ref<Node>(UIManager::instance()->GetUIObject(layer, strResName))))
        co_await engine::Seconds(kPoll);
    if (!self || !screen) co_return;
    UIManager* ui = UIManager::instance();
    // The main menu and the status bar are asked to show before the button is looked up in them.
    // The names are compared without regard to case.
    if (engine::detail::EqualsIgnoreCaseAscii(strResName, "UI_MainMenu"))
        ui->SetMainUIState(E_MAIN_UI_STATE_SHOW, E_COMMONUI_STATE_IDLE, false);
    else if (engine::detail::EqualsIgnoreCaseAscii(strResName, "UI_MainStatus"))
        ui->SetCommonUIState(E_COMMONUI_STATE_SHOW, true);
    Ref<Node> target;
    // Content can be filled in after the screen opens, so the button is polled for as well. The
    // wait ends if the screen is destroyed meanwhile, and the test below then leaves the step.
    while (screen && !(target = Ref<Node>(YUUtils::FindGameObject(screen.Get(), objName))))
        co_await engine::Seconds(kPoll);
    if (!self || !target) co_return;
    // A popup draws over the veil's own depths: while it is focused the veil's panels rise above
    // it. They come down however the focus ends, also when the lesson is stopped on the way
    // (a scene move, a restart): left up, the veil would stand over every later window.
    struct Lift {
        // Each panel is kept with the depth it had before the lift. The Ref lets the destructor
        // skip a panel that was destroyed during the step.
        std::vector<std::pair<Ref<engine::UIPanel>, int>> panels;
        ~Lift() {
            for (auto& [panel, depth] : panels)
                if (panel) panel->SetDepth(depth);
        }
    } lift;
    engine::UIPanel* over = screen->GetComponent<engine::UIPanel>();
    // Each veil panel is raised by the popup's depth plus 5, which keeps their order among
    // themselves. With a popup at 40, veil panels at 10 and 12 go to 55 and 57, and back to 10 and
    // 12 at the end. On other layers the depths stay as they are.
    if (uiTutorial() && over && layer == E_UI_LAYER_POPUP)
        for (auto* panel : uiTutorial()->GetNode()->GetComponentsInChildren<engine::UIPanel>(true)) {
            lift.panels.emplace_back(Ref<engine::UIPanel>(panel), panel->Depth());
            panel->SetDepth(panel->Depth() + over->Depth() + 5);
        }
    // This must be awaited here: `lift` lives in this routine's frame, and leaving before the tap
    // would lower the veil too early.
    co_await FocusUIForClick(target, strWaitBtnName, vecOffset, bShowArrow, onComplete);
}

Routine TutorialManager::FocusUIForClick(Ref<Node> objFocus, std::string strWaitBtnName, Vec3 vecOffset,
                                         bool bShowArrow, std::function<void(Node*)> onComplete) {
    Ref<TutorialManager> self(this);
    // Held by a Ref because the overlay can disappear during the frame's wait below; it is tested
    // again before the final wait.
    Ref<UITutorial> overlay(uiTutorial());
    if (!overlay || !objFocus) co_return;
    Ref<Node> copy(overlay->AttachUI(objFocus.Get(), true));
    if (!copy) co_return;
    copy->SetActive(true);
    // The step waits for a tap on the copy: a button its screen had switched off (the tab that
    // is already shown, say) takes the tap all the same, or the lesson could never go on.
    if (Node* wait = copy->Name() == strWaitBtnName ? copy.Get() : copy->FindDeep(strWaitBtnName))
        if (auto* collider = wait->GetComponent<engine::Collider>()) collider->SetEnabled(true);
    if (bShowArrow) overlay->AddArrowUI(copy.Get(), vecOffset);
    // From here on the widget, the copy and the overlay may each be gone, which is why every one
    // is tested again before use.
    co_await engine::NextFrame();
    // The copy stands in for the screen's own widget until the tap, and the widget comes back
    // however the step ends: a lesson stopped on the way would leave its screen without it.
    struct Hidden {
        Ref<Node> node;
        ~Hidden() {
            if (node) node->SetActive(true);
        }
    } hidden{objFocus};
    if (objFocus) objFocus->SetActive(false);
    // Despite its name, the callback runs before the tap, as soon as the copy is in place. Scripts
    // can adjust or decorate the copy in it; what should follow the tap belongs after the co_await
    // of this routine.
    if (onComplete && copy) onComplete(copy.Get());
    // Waiting here keeps `hidden` alive until the tap; on return its destructor brings the
    // screen's widget back.
    if (overlay) co_await overlay->WaitForClickUI(strWaitBtnName);
}

void TutorialManager::ShowScaleAni(Node* obj) {
    if (UITutorial* overlay = uiTutorial()) overlay->ShowScaleAni(obj);
}
// The overloads without a target put the mark on the root of the overlay's created objects.
// Without an overlay all of these return null, so callers have to test the result.
Node* TutorialManager::AddArrowUI(Vec3 o) { return AddArrowUI(GetCreatedObjectRoot(), o); }
Node* TutorialManager::AddArrowUI(Node* t, Vec3 o) { return uiTutorial() ? uiTutorial()->AddArrowUI(t, o) : nullptr; }
Node* TutorialManager::AddDoubleTouchUI(Vec3 o) { return AddDoubleTouchUI(GetCreatedObjectRoot(), o); }
Node* TutorialManager::AddDoubleTouchUI(Node* t, Vec3 o) {
    return uiTutorial() ? uiTutorial()->AddDoubleTouchUI(t, o) : nullptr;
}
Node* TutorialManager::AddLongTouchUI(Vec3 o) {
    return uiTutorial() ? uiTutorial()->AddLongTouchUI(GetCreatedObjectRoot(), o) : nullptr;
}
void TutorialManager::ClearUI() {
    if (UITutorial* overlay = uiTutorial()) overlay->ClearUI();
}
Node* TutorialManager::GetCreatedObjectRoot() const { return uiTutorial() ? uiTutorial()->CreatedObjects() : nullptr; }
Node* TutorialManager::GetCreatedObject(const std::string& strName) const {
    return uiTutorial() ? uiTutorial()->GetCreatedObject(strName) : nullptr;
}

// ---- holes and covers ------------------------------------------------------------------------------------

void TutorialManager::ShowBoxHole(Vec2 c, Vec3 s) {
    // Only x and y of the size are used; z is dropped.
    if (auto* o = uiTutorial()) o->ShowBoxHole(c, Vec2(s.x, s.y));
}
void TutorialManager::ChangeBoxHole(Vec2 c, Vec3 s) {
    if (auto* o = uiTutorial()) o->ChangeBoxHole(c, Vec2(s.x, s.y));
}
void TutorialManager::HideBoxHole() {
    if (auto* o = uiTutorial()) o->HideBoxHole();
}
void TutorialManager::ShowCircleHole(Vec2 c, float f) {
    if (auto* o = uiTutorial()) o->ShowCircleHole(c, f);
}
void TutorialManager::ChangeCircleHole(Vec2 c, float f) {
    if (auto* o = uiTutorial()) o->ChangeCircleHole(c, f);
}
void TutorialManager::HideCircleHole() {
    if (auto* o = uiTutorial()) o->HideCircleHole();
}
void TutorialManager::ShowPuzzleHole(Vec2 o, const std::string& tex, bool bPuzzle) {
    if (auto* u = uiTutorial()) u->ShowPuzzleHole(Vec3(o.x, o.y, 0), tex, bPuzzle);
}
void TutorialManager::MovePuzzleHole(Vec2 o, bool bPuzzle) {
    if (auto* u = uiTutorial()) u->MovePuzzleHole(o, bPuzzle);
}
void TutorialManager::HidePuzzleHole() {
    if (auto* u = uiTutorial()) u->HidePuzzleHole();
}
void TutorialManager::ClearInGameTutoCover() {
    if (auto* u = uiTutorial()) u->Clear_HighlightBlockInGameTutorialCover();
}
void TutorialManager::AddInGameTutoCover(int r, int c) {
    if (auto* u = uiTutorial()) u->Add_HighlightBlockInGameTutorialCover(r, c);
}
void TutorialManager::ShowInGameTutoCover(bool b) {
    if (auto* u = uiTutorial()) u->Show_HighlightBlockInGameTutorialCover(b);
}

// Without an overlay this ends at once, just as after a touch, and the caller cannot tell the two
// apart. The same holds for WaitForPickkingObject.
Routine TutorialManager::WaitForTouch(Vec2 c, Vec2 s) {
    if (UITutorial* overlay = uiTutorial()) co_await overlay->WaitForTouch(c, s);
}
Routine TutorialManager::WaitForPickkingObject(int buildingID) {
    if (UITutorial* overlay = uiTutorial()) co_await overlay->WaitForPickkingObject(buildingID);
}

// ---- ordering and measures -------------------------------------------------------------------------------

void TutorialManager::ChangeSpriteOrder(const std::string& strRoot, int order) {
    // The name is searched below the overlay's own node. Without an overlay the root is null and
    // nothing changes.
    ChangeSpriteOrder(uiTutorial() ? &uiTutorial()->node() : nullptr, strRoot, order);
}

// Sets the order as an absolute value on every active sprite below the named node, so calling it
// again gives the same result. The overload below adds to the order instead.
void TutorialManager::ChangeSpriteOrder(Node* objRoot, const std::string& strRoot, int order) {
    Node* root = objRoot ? objRoot->FindDeep(strRoot, true) : nullptr;
    ForEachActive(root, [order](Node* n) {
        for (auto* sprite : n->GetComponents<engine::SpriteRenderer>()) sprite->SetSortingOrder(order);
    });
}

// Here `order` is added to what each sprite has, so calls accumulate: a sprite at 3 goes to 13
// with 10 and to 23 with a second call. A call with -10 takes one step back, provided the same
// nodes are active. The layer is absolute and is set on every active node, with or without a
// sprite.
void TutorialManager::ChangeSpriteOrder(Node* objRoot, int order, int layer) {
    ForEachActive(objRoot, [order, layer](Node* n) {
        n->SetLayer(layer);
        for (auto* sprite : n->GetComponents<engine::SpriteRenderer>())
            sprite->SetSortingOrder(sprite->SortingOrder() + order);
    });
}

// Depth and sorting order are both added, so this accumulates as well: a panel at depth 2 and
// order 5, given depth 100 and order 10, ends at 102 and 15. Unlike the sprite version, it changes
// the layer only of nodes that carry a panel.
void TutorialManager::ChangeUIPanelOrder(Node* objRoot, int order, int depth, int layer) {
    ForEachActive(objRoot, [order, depth, layer](Node* n) {
        for (auto* panel : n->GetComponents<engine::UIPanel>()) {
            n->SetLayer(layer);
            panel->SetDepth(panel->Depth() + depth);
            panel->SetSortingOrder(panel->SortingOrder() + order);
        }
    });
}

// Gives the screen's size in UI units: the height is the root's active height, and the width
// follows from the screen's proportions. For an active height of 1280 on a 1080 by 1920 screen
// that is 1280 / 1920 * 1080 = 720, so (720, 1280). Without a UI root or with a screen height of 0
// the result is (0, 0), which also avoids the division by zero.
Vec2 TutorialManager::GetCurScreenVec() {
    engine::UIRoot* root = engine::UIRoot::Find();
    const Vec2 screen = engine::UIRoot::ScreenSize();
    if (!root || screen.y <= 0) return Vec2(0, 0);
    const float h = root->ActiveHeight();
    const Vec2 result(h / screen.y * screen.x, h);
    engine::Log::Debug("GetCurScreenVec  = ({}, {}) root.activeHeight = {} Screen.height = {}", result.x, result.y, h,
                       screen.y);
    return result;
}

float TutorialManager::GetSafeAreaScale() {
    // The safe area's bottom edge, in pixels from the screen's bottom.
    const float y = engine::UIRoot::SafeArea().y;
    // The pad is added only when there is an inset; added always, it would shrink the layout on
    // screens without one. An inset of 34 gives v = 74 and a scale of (603 - 37) / 603, about
    // 0.94, while 0 gives exactly 1.
    const float v = y > 0 ? y + kSafeAreaPad : y;
    return (kSafeAreaHalfHeight - v / 2) / kSafeAreaHalfHeight;
}

/*
 * Drives a popup from showing to closed. ShowPopup settles the depth type, enters the popup with
 * the anchor, activates it and starts the opening clip; ClosePopup leaves the anchor, plays the
 * closing clip and ends in OnCloseCompleted, which hides the node and then runs the close action.
 * Both clips go through PlayClip, which holds input off while it waits. The anchor is optional
 * throughout: without one the popup still opens and closes, just unstacked.
 */
#include "game/ui/vx_common_popup.h"

#include "game/ui/ui_templates.h"

#include <algorithm>
#include <climits>

#include "engine/anim/clip_player.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/time.h"
#include "engine/ui/panel.h"
#include "engine/ui/sprite.h"
#include "game/ui/popup_anchor.h"
#include "game/ui/popup_fit.h"
#include "game/ui/routine_guard.h"
#include "game/ui/ui_manager.h"
#include "game/ui/yu_utils.h"

using namespace engine;

void VXCommonPopup::Describe(Type<VXCommonPopup>& type) {
    type.Field("_panel", &VXCommonPopup::_panel)
        .Field("_popupAni", &VXCommonPopup::_popupAni)
        .Field("isUseCommonSound", &VXCommonPopup::isUseCommonSound)
        .Field("closePopupDelay", &VXCommonPopup::closePopupDelay)
        .Field("depthType", &VXCommonPopup::_depthTypeSetting)
        .Field("isUseTransparentInputBlocker", &VXCommonPopup::_isUseTransparentInputBlocker)
        .Method("ClosePopup", &VXCommonPopup::ClosePopup)
        .Method("OnCloseButtonClicked", &VXCommonPopup::OnCloseButtonClicked);
}

// A close action still waiting here is dropped without being run.
void VXCommonPopup::OnDestroy() {
    _closeAction = {};
    _panel = {};
    _popupAni = {};
}

void VXCommonPopup::SetName(const std::string& name) { GetNode()->SetName(name); }

UIPanel* VXCommonPopup::MainPanel() {
    if (!_panel) _panel = Ref<UIPanel>(GetNode()->GetComponent<UIPanel>());
    return _panel.Get();
}

// Looks the player up on first use and returns null when the node has none. A popup's own clip
// wins over the shared one, which is only added under the own name when that name is free, so
// PlayClip needs to know just "popup_open" and "popup_close".
ClipPlayer* VXCommonPopup::Animation() {
    if (!_popupAni) _popupAni = Ref<ClipPlayer>(GetNode()->GetComponent<ClipPlayer>());
    ClipPlayer* ani = _popupAni.Get();
    // The shared screen clips serve as the popup's own when the template lists them.
    if (ani)
        for (auto [own, shared] :
             {std::pair{"popup_open", UITemplates::kPopupOpenClip}, {"popup_close", UITemplates::kPopupCloseClip}})
            if (!ani->HasClip(own) && ani->HasClip(shared)) ani->AddClip(ani->FindClip(shared), own);
    return ani;
}

void VXCommonPopup::ShowPopup(UIAction next) {
    // The template's number is read once the copy is live; later SetDepthType calls win.
    if (!_bLoaded && _depthType == PopupDepthType::OverTopMenu)
        _depthType = static_cast<PopupDepthType>(std::clamp(_depthTypeSetting, -1, 4));
    if (PopupAnchor* anchor = PopupAnchor::instance()) anchor->AddPopup(this);
    GetNode()->SetLocalPosition(Vec3(0, 0, 0));
    PopupFit::Fit(*GetNode());
    // Activation comes before StartRoutine because an inactive popup cannot host the clip's
    // routine; ClosePopup tests for the same condition.
    GetNode()->SetActive(true);
    StartRoutine(PlayClip("popup_open", false, std::move(next)));
}

void VXCommonPopup::ShowPopupMarkToHighPriority(UIAction next) {
    if (PopupAnchor* anchor = PopupAnchor::instance()) anchor->MarkToHighPriority(this);
    ShowPopup(std::move(next));
}

// The close is requested by name, so the string has to match the one registered in Describe.
void VXCommonPopup::OnCloseButtonClicked() { Invoke("ClosePopup", closePopupDelay); }

void VXCommonPopup::ClosePopup() {
    if (PopupAnchor* anchor = PopupAnchor::instance()) anchor->RemovePopup(this);
    // A popup closed while inactive still completes, from the anchor that outlives it.
    if (CanHostRoutines())
        StartRoutine(PlayClip("popup_close", true, {}));
    else
        OnCloseCompleted();
}

// The clip name and `next` are taken by value because the routine outlives the call that started
// it. Without a player or the clip there is no wait and no input lock, and completion follows
// straight away. The lock ends with the inner block, so input is back on before OnCloseCompleted
// or `next` runs.
Routine VXCommonPopup::PlayClip(std::string clip, bool thenComplete, UIAction next) {
    ClipPlayer* ani = Animation();
    if (ani && ani->HasClip(clip)) {
        UIManager::SetInputEnable(false);
        // Given back also when the popup goes mid-clip (its board or scene cleared).
        RoutineGuard held([] { UIManager::SetInputEnable(true); });
        ani->Play(clip);
        co_await Seconds(ani->Length(clip));
    }
    if (thenComplete) OnCloseCompleted();
    if (next) next();
}

void VXCommonPopup::OnCloseCompleted() {
    if (UIManager* manager = UIManager::instance()) manager->RemoveUI(E_UI_LAYER_POPUP, GetNode(), false);
    if (UIPanel* panel = MainPanel()) panel->SetDepth(0);
    GetNode()->SetActive(false);
    // The node is already inactive here, so an action that shows this popup again is not undone.
    // The action runs from a local, which keeps it intact if it calls SetCloseAction on the same
    // popup.
    if (_closeAction) {
        UIAction action = std::move(_closeAction);
        action();
        // An action set while it ran is dropped as well.
        _closeAction = {};
    }
}

// A null anchor or the present parent changes nothing. Otherwise local position and scale are
// saved before the move and written back after it.
void VXCommonPopup::SetAnchor(Node* anchor) {
    if (!anchor || GetNode()->Parent() == anchor) return;
    Vec3 local = GetNode()->LocalPosition();
    Vec3 scale = GetNode()->LocalScale();
    GetNode()->SetParent(anchor, false);
    GetNode()->SetLocalPosition(local);
    GetNode()->SetLocalScale(scale);
    // Widgets find their panel from the hierarchy at every draw; a refresh is enough.
    if (UIPanel* panel = MainPanel()) panel->Refresh();
}

void VXCommonPopup::SortUIPanelDepth(int depth) {
    UIPanel* main = MainPanel();
    if (main) main->SetDepth(depth);
    // The main panel's depth is read again for each panel, and the main panel is itself in the
    // list. With depth 10 and the main panel on the root, the root is set to 10, then to 11 as the
    // first in the loop, and the panels after it get 12.
    for (UIPanel* panel : GetNode()->GetComponentsInChildren<UIPanel>(true))
        panel->SetDepth((main ? main->Depth() : depth) + 1);
    SortUIPanelDepthCompleted();
}

int VXCommonPopup::GetTopUIPanelDepth() const {
    int top = 0;
    for (UIPanel* panel : GetNode()->GetComponentsInChildren<UIPanel>(true)) top = std::max(top, panel->Depth());
    return top;
}

int VXCommonPopup::GetBottomUIPanelDepth() const {
    auto panels = GetNode()->GetComponentsInChildren<UIPanel>(true);
    // Without this return an empty popup would report INT_MAX.
    if (panels.empty()) return 0;
    int bottom = INT_MAX;
    for (UIPanel* panel : panels) bottom = std::min(bottom, panel->Depth());
    return bottom;
}

// Listeners are told after the resize, so they can read the new size. Without a "Background" node
// that has a sprite, nothing is resized and nobody is told.
void VXCommonPopup::SetBGSize(int width, int height) {
    Node* bg = YUUtils::FindGameObject(GetNode(), "Background");
    auto* sprite = bg ? bg->GetComponent<UISprite>() : nullptr;
    if (!sprite) return;
    sprite->SetSize(Vec2(static_cast<float>(width), static_cast<float>(height)));
    ExecuteBGScaleNoti();
}

MABREL_COMPONENT(VXCommonPopup)

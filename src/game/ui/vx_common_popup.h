#pragma once
// The base of the common popups: the older family of popups that the popup factory makes
// once per PopupType from a template and keeps for reuse, and that the popup anchor stacks
// over the lobby's top and bottom menus. It is no screen of the screen manager. The base
// plays the "popup_open" and "popup_close" clips with input locked, registers the popup
// with the anchor while it shows, sorts its panel depths when the anchor asks, resizes its
// "Background" and tells listeners, and runs a completion action once it has closed.
//
//   auto* popup = PopupFactory::instance()->CreatePopup(PopupType::MessagePopup);
//   static_cast<MessagePopup*>(popup)->Init("Sure?", UIAction([] { ... }));
//   popup->ShowPopup();

#include "engine/core/callback.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/reflect.h"
#include "engine/core/routine.h"
#include "game/ui/popup_types.h"
#include "game/ui/ui_types.h"

namespace engine {
class ClipPlayer;
class Node;
class UIPanel;
}  // namespace engine

class VXCommonPopup : public engine::Component {
public:
    static void Describe(engine::Type<VXCommonPopup>& type);

    void Start() override { _bLoaded = true; }
    void OnDestroy() override;

    // ---- identity -------------------------------------------------------------------------------
    PopupType popupType() const { return _popupType; }
    PopupDepthType depthType() const { return _depthType; }
    bool isUseTransparentInputBlocker() const { return _isUseTransparentInputBlocker; }
    bool IsLoaded() const { return _bLoaded; }
    void SetName(const std::string& name);
    void SetPopupType(PopupType type) { _popupType = type; }
    void SetDepthType(PopupDepthType type) { _depthType = type; }

    // ---- showing and closing ------------------------------------------------------------------------
    // Registers with the anchor, activates, plays "popup_open"; `next` runs after it.
    virtual void ShowPopup(UIAction next = {});
    void ShowPopupMarkToHighPriority(UIAction next = {});
    // Closes after closePopupDelay seconds of game time.
    virtual void OnCloseButtonClicked();
    virtual void ClosePopup();
    virtual void OnCloseCompleted();
    virtual void SortUIPanelDepthCompleted() {}
    virtual void OnBackButtonClicked() { OnCloseButtonClicked(); }
    void SetCloseAction(UIAction action) { _closeAction = std::move(action); }

    // ---- stacking (the anchor's side) -----------------------------------------------------------------
    // Re-parents the popup under an anchor point, keeping its local place.
    void SetAnchor(engine::Node* anchor);
    // The main panel takes `depth`; every panel of the hierarchy (the popup's own first,
    // then depth-first, inactive ones too) then takes the main panel's depth + 1.
    void SortUIPanelDepth(int depth);
    int GetTopUIPanelDepth() const;     // 0 without panels or with only negative ones
    int GetBottomUIPanelDepth() const;  // 0 without panels

    // ---- background size ----------------------------------------------------------------------------------
    void SetBGSize(int width, int height);
    void AddBGScaleEventNoti(engine::Callback<> listener, bool oneShot = false) {
        onBGScaleChange.Add(std::move(listener), oneShot);
    }
    void ExecuteBGScaleNoti() { onBGScaleChange.Invoke(); }

    engine::CallbackList<> onBGScaleChange;
    engine::Ref<engine::UIPanel> _panel;        // template setting; the root's panel when unset
    engine::Ref<engine::ClipPlayer> _popupAni;  // template setting; the root's clip player when unset
    bool isUseCommonSound = false;              // read by nothing
    float closePopupDelay = 0.1f;

protected:
    UIAction _closeAction;
    bool _bLoaded = false;
    PopupType _popupType = PopupType::None;
    PopupDepthType _depthType = PopupDepthType::OverTopMenu;
    bool _isUseTransparentInputBlocker = false;
    int _depthTypeSetting = static_cast<int>(PopupDepthType::OverTopMenu);  // the template's number

private:
    engine::UIPanel* MainPanel();
    engine::ClipPlayer* Animation();
    engine::Routine PlayClip(std::string clip, bool thenComplete, UIAction next);
};

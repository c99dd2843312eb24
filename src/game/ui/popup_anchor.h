#pragma once
// Two components of the lobby scene that serve the common popups (VXCommonPopup).
//
// PopupAnchor keeps the open common popups in stacking order (the last is the top, one
// per type), attaches each to one of four anchor points (under or over the bottom menu,
// under or over the top menu), sorts their panel depths upwards from that point, and
// shows one shared input blocker right under the top popup. It answers whether popups are
// open, whether the top menu may show, and takes the back key while a popup is open.
//
// PopupFactory makes a common popup of a type from its template "Prefabs/Popup/<type>"
// once and keeps it for the next show.

#include <map>
#include <vector>

#include "engine/anim/tween.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/reflect.h"
#include "engine/core/routine.h"
#include "game/ui/popup_types.h"
#include "game/ui/ui_base.h"
#include "game/ui/ui_list_base.h"

class VXCommonPopup;
namespace engine {
class Node;
class UIPanel;
}  // namespace engine

class PopupAnchor : public engine::Component {
public:
    static void Describe(engine::Type<PopupAnchor>& type);
    // The registered anchor; logs "instance is null" when none exists.
    static PopupAnchor* instance();
    static bool Exists() { return static_cast<bool>(_instance); }
    // The anchor, made with its factory from the template "PopupAnchor" under `parent` when
    // none is up yet, so that a common popup opened anywhere (the settings' colour popup
    // over the popup layer) gets its dim and its back key; null without the template.
    static PopupAnchor* Ensure(engine::Node* parent);

    void Awake() override;
    void OnDestroy() override;

    void AddPopup(VXCommonPopup* popup);
    void MarkToHighPriority(VXCommonPopup* popup);
    // The popup that must stay on top, or null.
    VXCommonPopup* highPriorityPopup() const;
    void RemovePopup(VXCommonPopup* popup);
    void RemoveAllPopup();

    bool IsPopupOpen() const;
    bool IsOpen(PopupType popupType) const;
    PopupType GetCurrentPopupType() const;
    PopupType GetPrevPopupType() const;
    static bool canShowTopMenu(const VXCommonPopup* popup);
    bool canShowTopMenu() const;
    static bool canClosePopup(const VXCommonPopup* popup);
    // True when the key is left to the screen manager (no popup open).
    bool OnBackButtonClicked();
    bool IsActiveInputBlocker() const;

    engine::Node* GetAnchor(PopupDepthType t) const;
    int GetAnchorDepth(PopupDepthType t) const;
    static float GetInputBlockerTransparency(bool isUseTransparentInputBlocker) {
        return isUseTransparentInputBlocker ? kTransparentAlpha : kDimAlpha;
    }
    const std::vector<engine::Ref<VXCommonPopup>>& Popups() const { return _popups; }
    engine::UIPanel* InputBlocker() const { return _inputBlocker.Get(); }

    // Scene settings.
    engine::Ref<engine::UIPanel> _inputBlocker;
    engine::Ref<engine::Node> _anchor_UnderBottomMenu, _anchor_OverBottomMenu, _anchor_UnderTopMenu,
        _anchor_OverTopMenu;

    static constexpr float kTransparentAlpha = 0.01f;
    // The common popups' blocker: a little lighter than the screens' veil.
    static constexpr float kDimAlpha = 0.705f;
    static constexpr float kFadeSeconds = 0.1f;

private:
    void Purge();
    void RemoveType(PopupType type);
    void SortPopups();
    void TurnOnInputBlocker(PopupDepthType type, int depth, bool transparent);
    void TurnOffInputBlocker();
    engine::Routine DeactivateBlockerLater();
    void FadeBlocker(float to, bool logArrival);

    static inline engine::Ref<PopupAnchor> _instance;
    std::vector<engine::Ref<VXCommonPopup>> _popups;
    engine::Ref<VXCommonPopup> _highPriorityPopup;
    engine::TweenPtr _fade;
    engine::RoutineHandle _deactivate;
};

class PopupFactory : public engine::Component {
public:
    static void Describe(engine::Type<PopupFactory>& type) {}
    static PopupFactory* instance();
    static bool Exists() { return static_cast<bool>(_instance); }

    void Awake() override;
    void OnDestroy() override;

    VXCommonPopup* CreatePopup(PopupType type);
    VXCommonPopup* GetPopup(PopupType type) const;
    void RemovePopup(VXCommonPopup* popup);
    void RemoveAllPopup();

private:
    static inline engine::Ref<PopupFactory> _instance;
    std::map<PopupType, engine::Ref<VXCommonPopup>> _dicPopupList;
};

// A row of a paged list of popups; no list builds such rows.
struct PopupListInfo : UIListBaseInfo {
    int64_t nPopupListID = 0;
    engine::Ref<engine::Node> btnObject;  // the row's button
};

/*
 * Loads the snack-medal notice as a popup and fills it when the load ends. Open hands the message,
 * the opener and the back action to a callback; InitUI sets the fixed button text, and SetDesc
 * then writes the message and stores the other two. Other screens reach the same path by template
 * name through the registration.
 */
#include "game/store/shops/ui_popup_not_enough_vix.h"

#include <utility>

#include "engine/core/node.h"
#include "game/ui/screens.h"
#include "game/ui/side_screens.h"
#include "game/ui/ui_manager.h"
#include "game/ui/yu_utils.h"

MABREL_COMPONENT(UIPopupNotEnoughVix)

void UIPopupNotEnoughVix::Describe(engine::Type<UIPopupNotEnoughVix>& type) { type.Base<UIBase>(); }

namespace {
constexpr const char* kTemplate = "UI_PopupNotEnoughVix";

// The screens below the store (the gacha, the character screens) open the notice by name: it
// always tells them of too few medals.
const bool kRegistered = [] {
    Screens::Register(kTemplate, [](const Screens::Request&) {
        UIPopupNotEnoughVix::Open(YUUtils::GetText("TEXT_GACHA_6"), nullptr, nullptr);
    });
    return true;
}();
}  // namespace

// The opener may be null, as it is for the registered entry; the UI manager then owns the load.
void UIPopupNotEnoughVix::Open(std::string desc, UIBase* uiBase, std::function<void()> backButtonAction) {
    if (!UIManager::Exists()) return;
    // The notice is its opener's: an opener closed while it loads opens none.
    engine::Component& owner = uiBase ? static_cast<engine::Component&>(*uiBase) : *UIManager::instance();
    SideScreens::Open(owner, E_UI_LAYER_POPUP, kTemplate,
                      [desc = std::move(desc), opener = engine::Ref<UIBase>(uiBase),
                       action = std::move(backButtonAction)](UIBase*) mutable {
                          // The action is moved out of the callback, which therefore serves one
                          // call.
                          if (instance) instance->SetDesc(desc, opener.Get(), std::move(action));
                      });
}

// The message starts blank until SetDesc writes it; running this after SetDesc would wipe the
// text.
void UIPopupNotEnoughVix::InitUI() {
    UIBase::InitUI();
    SetLabelText("Label_Message", std::string());
    SetLabelText("Label_VixLab", YUUtils::GetText("cm_bt_ok"));
}

void UIPopupNotEnoughVix::SetDesc(const std::string& strDesc, UIBase* uiBase, std::function<void()> backButtonAction) {
    SetLabelText("Label_Message", strDesc);
    _uiBase = engine::Ref<UIBase>(uiBase);
    _backButtonAction = std::move(backButtonAction);
}

void UIPopupNotEnoughVix::OnClicked(engine::Node* obj, int SlotNum) {
    UIBase::OnClicked(obj, SlotNum);
    if (obj->Name() == "Button_VixLab" || obj->Name() == "Close_Button") OnCloseUI();
}

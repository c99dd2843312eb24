#include "game/store/shops/ui_popup_not_enough_vix.h"

#include <utility>

#include "engine/core/node.h"
#include "game/ui/screens.h"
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

void UIPopupNotEnoughVix::Open(std::string desc, UIBase* uiBase, std::function<void()> backButtonAction) {
    if (!UIManager::Exists()) return;
    UIManager::instance()->StartRoutine(
        OpenAsync(std::move(desc), engine::Ref<UIBase>(uiBase), std::move(backButtonAction)));
}

engine::Routine UIPopupNotEnoughVix::OpenAsync(std::string desc, engine::Ref<UIBase> uiBase,
                                               std::function<void()> backButtonAction) {
    co_await UIManager::instance()->CreateUIAsync(E_UI_LAYER_POPUP, kTemplate, E_UI_CREATE_MODE_ADDITIVE, true, false);
    if (instance) instance->SetDesc(desc, uiBase.Get(), std::move(backButtonAction));
}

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
